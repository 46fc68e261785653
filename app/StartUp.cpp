#include "app/StartUp.h"
#include "core/settings/AppPaths.h"
#include "app/BackupCommands.h"
#include "core/db/BookKey.h"
#include "core/db/DataModule.h"
#include "core/platform/PasswordPrompt.h"
#include "app/MainCommands.h"
#include "app/MainWindow.h"
#include "core/widgets/ProgramIcons.h"
#include "core/settings/Settings.h"
#include "app/LoginDialog.h"
#include "core/db/Schema.h"
#include "core/platform/MessageBox.h"
#include "core/widgets/InputGuards.h"

#include "core/db/BookOpening.h"
#include "core/db/BookPageCheck.h"

#include <QApplication>
#include <QLocale>
#include <QPointer>
#include <QWidget>
#include <cstdio>

void InstallProgramLocale()
{
    // Dates are written and read with fixed patterns everywhere ("yyyy-MM-dd");
    // the locale only decides names of days and months and the number signs.
    QLocale locale(QLocale::Chinese, QLocale::China);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
}

void PrepareApplication(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Hearthbook"));
    // No display name: the window system would append it to every caption.
    app.setWindowIcon(ProgramIcon());
    app.setQuitOnLastWindowClosed(false);
    InstallProgramLocale();
    InstallInputGuards();
}

namespace {

DataModule &ProgramModule()
{
    static DataModule module;
    return module;
}

} // namespace

void BeginOpeningBook(BookOpening &opening)
{
    // A folder that tests set up holds what they put there and is not seeded.
    StartOpeningBook(opening, ProgramModule(), DataFolder(),
                     DataFolderOverridden() ? QString() : InitialDatabasePath());
}

int RunTallyhouse(QApplication &app)
{
    BookOpening opening;
    BeginOpeningBook(opening);
    return RunTallyhouse(app, opening);
}

int RunTallyhouse(QApplication &app, BookOpening &opening)
{
    PrepareApplication(app);

    DataModule &module = ProgramModule();
    SetDataModule1(&module);
    // A book with a password asks for it before the login (scripts give it in
    // HEARTHBOOK_DB_PASSWORD); a wrong one is asked again and opens nothing.
    if (opening.outcome() == BookOpening::Outcome::AsksPassword) {
        const QString key = BookKey::UnlockKey(
            DatabasePath(), QString::fromUtf8(qgetenv("HEARTHBOOK_DB_PASSWORD")),
            [](const QString &error, QString *password) {
                return PromptPassword(nullptr, {BookPasswordCaption, QStringLiteral("请输入数据库密码："), error, false},
                                      password);
            });
        if (key.isEmpty())
            return 0;
        opening.start(module, DatabasePath(), key);
    }
    if (opening.outcome() == BookOpening::Outcome::NoKey)
        return 0;

    // The login window shows while the book opens; it lets nobody in before
    // the cheap checks have passed (every page is read after the login). A
    // file that fails them is refused and left exactly as it was.
    const bool loggedIn = ShowLogin(module, &opening);
    if (opening.wait() == BookOpening::Outcome::Refused) {
        const QString error = opening.error();
        std::fprintf(stderr, "tallyhouse: %s\n", qPrintable(error));
        // A later program's file is the one refusal the family can act on.
        const bool newer = error.contains(NewerDatabaseMessage);
        ShowNotice(nullptr, QStringLiteral("数据库连接失败！")
                                + (newer ? QLatin1Char('\n') + NewerDatabaseMessage : QString()));
        return 1;
    }
    if (!loggedIn)
        return 0;

    QPointer<QWidget> main = CreateMainWindow();
    if (auto *window = qobject_cast<MainWindow *>(main)) {
        window->setRemindBackupAtExit(true);
        StartBookPageCheck(*window, module);
        AutoBackupAtStart(*window);
    }
    main->setAttribute(Qt::WA_DeleteOnClose);
    const QMetaObject::Connection quit = QObject::connect(main, &QObject::destroyed, &app, &QApplication::quit);
    main->show();
    const int rc = app.exec();
    // A refused book ends the loop with the main window still there.
    QObject::disconnect(quit);
    delete main;
    module.Close();
    return rc;
}

void StartBookPageCheck(MainWindow &main, DataModule &module)
{
    auto *check = new BookPageCheck(module, &main);
    QObject::connect(check, &BookPageCheck::finished, &main, [&main, &module, check](bool sound) {
        main.setBookCheckText(check->statusText());
        if (sound)
            return;
        std::fprintf(stderr, "tallyhouse: %s is damaged: %s\n", qPrintable(module.ADOConnectionMain.path()),
                     qPrintable(check->problems().join(QStringLiteral("; "))));
        ShowNotice(&main, QStringLiteral("数据库连接失败！"));
        QCoreApplication::exit(1);
    });
    check->start();
    main.setBookCheckText(check->statusText());
}
