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

#include <QApplication>
#include <QLocale>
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

int RunTallyhouse(QApplication &app)
{
    PrepareApplication(app);

    static DataModule module;
    SetDataModule1(&module);
    // The file is checked before any window shows; a file that fails is left
    // exactly as it was.
    // A folder that tests set up holds what they put there and is not seeded.
    PrepareDataFolder(DataFolder(), DataFolderOverridden() ? QString() : InitialDatabasePath());
    // A book with a password asks for it before the login (scripts give it in
    // HEARTHBOOK_DB_PASSWORD); a wrong one is asked again and opens nothing.
    const QString key = BookKey::UnlockKey(
        DatabasePath(), QString::fromUtf8(qgetenv("HEARTHBOOK_DB_PASSWORD")), [](const QString &error, QString *password) {
            return PromptPassword(nullptr, {BookPasswordCaption, QStringLiteral("请输入数据库密码："), error, false},
                                  password);
        });
    if (key.isEmpty())
        return 0;
    try {
        module.Connect(DatabasePath(), key);
    } catch (const DbError &e) {
        std::fprintf(stderr, "tallyhouse: %s\n", e.what());
        // A later program's file is the one refusal the family can act on.
        const bool newer = e.text().contains(NewerDatabaseMessage);
        ShowNotice(nullptr, QStringLiteral("数据库连接失败！")
                                + (newer ? QLatin1Char('\n') + NewerDatabaseMessage : QString()));
        return 1;
    }

    if (!ShowLogin(module))
        return 0;

    QWidget *main = CreateMainWindow();
    if (auto *window = qobject_cast<MainWindow *>(main)) {
        window->setRemindBackupAtExit(true);
        AutoBackupAtStart(*window);
    }
    main->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(main, &QObject::destroyed, &app, &QApplication::quit);
    main->show();
    const int rc = app.exec();
    module.ADOConnectionMain.close();
    return rc;
}
