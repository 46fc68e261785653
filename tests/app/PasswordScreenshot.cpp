// The book password's dialogs and the restore list on a real window manager,
// saved as pictures to look at: only with HB_SCREENSHOT_DIR set (see
// tools/window-screenshots.sh); skipped otherwise.
#include "TestSupport.h"

#include "app/RestoreListDialog.h"
#include "core/platform/PasswordPrompt.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// Adds the primary screen's size to the name, such as restore-list-1280x800.png, so runs at
// different resolutions write different files.
QString ShotPath(const QString &name)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    return QDir(qEnvironmentVariable("HB_SCREENSHOT_DIR"))
        .filePath(QStringLiteral("%1-%2x%3.png").arg(name).arg(screen.width()).arg(screen.height()));
}

// Takes the picture of the screen once the modal window shows, then closes it.
void ShootModal(const QString &name, const std::function<void(QWidget *)> &before = {})
{
    // The timer is armed before the blocking modal call, so it fires inside the dialog's own event
    // loop: 700 ms for the window to appear, 500 ms more after before to settle. Closing the
    // widget then returns the modal call.
    QTimer::singleShot(700, [name, before] {
        QWidget *w = QApplication::activeModalWidget();
        if (before && w)
            before(w);
        QTest::qWait(500);
        // ImageMagick's import with -window root grabs the whole screen, frame and all, not just
        // the widget.
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), ShotPath(name)});
        if (w)
            w->close();
    });
}

TEST(PasswordScreenshot, DialogsAndTheRestoreList)
{
    if (qEnvironmentVariableIsEmpty("HB_SCREENSHOT_DIR"))
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    QString password;
    ShootModal(QStringLiteral("db-password-open"));
    // Each ShootModal comes before its PromptPassword, because the prompt blocks until its window
    // is closed.
    PromptPassword(nullptr, {BookPasswordCaption, QStringLiteral("请输入数据库密码："), QString(), false}, &password);
    ShootModal(QStringLiteral("db-password-wrong"));
    PromptPassword(nullptr,
                   {BookPasswordCaption, QStringLiteral("请输入数据库密码："), QStringLiteral("数据库密码不正确，请重新输入。"), false},
                   &password);
    // Puts one value in edtPassword and a different one in every other edit, then clicks btnOk,
    // before the picture is taken.
    ShootModal(QStringLiteral("db-password-set"), [](QWidget *w) {
        const QList<QLineEdit *> edits = w->findChildren<QLineEdit *>();
        for (QLineEdit *e : edits)
            e->setText(e->objectName() == QLatin1String("edtPassword") ? QStringLiteral("abc") : QStringLiteral("abd"));
        if (auto *ok = w->findChild<QPushButton *>(QStringLiteral("btnOk")))
            ok->click();
    });
    PromptPassword(nullptr,
                   {BookPasswordCaption,
                    QStringLiteral("请输入新的数据库密码（两次都不输入则取消数据库密码）。\n请记住它：忘记了密码，数据库和它的备份都无法打开。"),
                    QString(), true},
                   &password);

    QList<BackupCopy> copies;
    const QDate today(2026, 12, 14);
    // Fourteen copies three days apart: n % 4 == 1 (n = 1, 5, 9, 13) gives a manual copy at 20:15
    // and every other n an automatic one at midnight. n = 5 carries -1 counts, the value the
    // restore list is given for a copy it could not read.
    for (int n = 0; n < 14; ++n) {
        BackupCopy c;
        c.automatic = n % 4 != 1;
        c.path = QStringLiteral("/home/family/Documents/Hearthbook备份/%1")
                     .arg(c.automatic ? QStringLiteral("sysdb-auto-%1.dat").arg(today.addDays(-n * 3).toString(Qt::ISODate))
                                      : QStringLiteral("sysdb%1@20-15-00.Dat").arg(today.addDays(-n * 3).toString(Qt::ISODate)));
        c.date = QDateTime(today.addDays(-n * 3), c.automatic ? QTime(0, 0) : QTime(20, 15));
        c.size = 3 * 1024 * 1024 + n * 20000;
        c.gifts = n == 5 ? -1 : 1200 - n * 7;
        c.records = n == 5 ? -1 : 5400 - n * 30;
        copies << c;
    }
    // An empty chooser makes ChooseBackup show the real list; afterwards the OtherFile chooser is
    // put back.
    SetBackupChooser({});
    ShootModal(QStringLiteral("restore-list"));
    ChooseBackup(nullptr, copies);
    SetBackupChooser([](QWidget *, const QList<BackupCopy> &) { return BackupChoice{BackupChoice::Kind::OtherFile, {}}; });
}

} // namespace
