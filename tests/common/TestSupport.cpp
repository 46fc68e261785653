/*
 * Holds the shared test support. MessageRecorder stands in for every message box, and DbTest gives
 * each test a temporary data folder with a freshly created database connected as the program's
 * data module. FieldsThatSwitchImeOn probes a window's text boxes with a fake input method and
 * restores the saved setting afterwards.
 */
#include "TestSupport.h"

#include "core/settings/AppPaths.h"
#include "core/platform/InputMethodPolicy.h"
#include "core/security/Login.h"
#include "core/settings/Settings.h"
#include "core/db/Schema.h"
#include "core/platform/InputMethod.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>

MsgResult MessageRecorder::show(QWidget *, const MessageRequest &request)
{
    // Every request is recorded, including those answered from the queue.
    messages << request;
    // onShow runs before the queue is read, so a callback can push an answer that this same
    // request then receives.
    if (onShow)
        onShow(request);
    if (!answers.isEmpty())
        return answers.takeFirst();
    // With the queue empty, questions get Yes and everything else gets Ok.
    switch (request.buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgResult::Yes;
    default:
        return MsgResult::Ok;
    }
}

QStringList MessageRecorder::texts() const
{
    QStringList t;
    for (const auto &m : messages)
        t << m.text;
    return t;
}

void MakeDatabase(const QString &path)
{
    Database db;
    db.create(path, DatabaseKey());
    // The schema is created at the current ProgramVersion, unlike MakeOldDatabase, which leaves
    // the older layout.
    CreateSchema(db, ProgramVersion);
}

void DbTest::SetUp()
{
    dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir->isValid());
    SetDataFolderOverride(dir->path());
    MakeDatabase(DatabasePath());
    module = std::make_unique<DataModule>();
    module->Connect(DatabasePath(), DatabaseKey());
    SetDataModule1(module.get());
    // Logs in as user id "1", named admin, with an empty password.
    CurrentLogin().SetUser(QStringLiteral("1"), QStringLiteral("admin"), QString());
}

void DbTest::TearDown()
{
    // TearDown undoes SetUp in reverse order. The global pointer is cleared before the module it
    // points at is destroyed, and the temporary folder goes last.
    SetDataModule1(nullptr);
    module.reset();
    SetDataFolderOverride(QString());
    dir.reset();
}

QString DbTest::dataPath(const QString &name) const
{
    return QDir(dir->path()).filePath(name);
}

QByteArray FileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList FieldsThatSwitchImeOn(QWidget *window)
{
    FakeInputMethod im;
    im.names = {QStringLiteral("拼音")};
    // The fake lives on this stack frame, so it is uninstalled before the function returns.
    SetAppInputMethod(&im);
    const QString before = AppConfig().text(Settings::InputMethodName);
    AppConfig().setText(Settings::InputMethodName, QStringLiteral("拼音"));
    QStringList on;
    for (QLineEdit *field : window->findChildren<QLineEdit *>()) {
        // Unnamed boxes and Qt's internal "qt_" children are skipped.
        if (field->objectName().isEmpty() || field->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // The flag is cleared for each field, so each FocusIn is judged on its own.
        im.on = false;
        QFocusEvent enter(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(field, &enter);
        if (im.on)
            on << field->objectName();
    }
    AppConfig().setText(Settings::InputMethodName, before);
    SetAppInputMethod(nullptr);
    // Sorting makes the result independent of the order findChildren returns.
    on.sort();
    return on;
}
