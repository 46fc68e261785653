/*
 * Tests backup, restore, the backup reminder at exit and the initialisation dialog through the
 * main window. SetUp points XDG_CONFIG_HOME at a temporary folder whose user-dirs.dirs names a 文档
 * Documents folder, and installs a fixed clock before the host fixture is built. File dialogs are
 * answered by FileDialogRecorder and message boxes by the recorder's queued answers. TearDown
 * restores or unsets XDG_CONFIG_HOME.
 */
#include "MdiHost.h"

#include "core/settings/AppPaths.h"
#include "core/settings/Settings.h"
#include "app/BackupCommands.h"
#include "core/db/BackupService.h"
#include "app/InitialiseDialog.h"
#include "app/MainCommands.h"
#include "core/platform/base/Clock.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {

// The fixed time gives the expected timed names, such as sysdb2024-05-01@14-03-59.Dat.
const QDateTime Now(QDate(2024, 5, 1), QTime(14, 3, 59));

// The main window with its backup commands; the user's Documents folder is a
// temporary one named through XDG's user-dirs.dirs.
class BackupWindowTest : public MdiHostTest
{
protected:
    void SetUp() override
    {
        // Saved so TearDown can restore the old value, or unset it when there was none.
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        config = std::make_unique<QTemporaryDir>();
        documents = QDir(config->path()).filePath(QStringLiteral("文档"));
        QFile dirs(QDir(config->path()).filePath(QStringLiteral("user-dirs.dirs")));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"%1\"\n").arg(documents).toUtf8());
        dirs.close();
        // The variable and the clock are set before MdiHostTest::SetUp, so the main window is
        // built with them in place.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config->path()));
        SetAppClock(&clock);
        MdiHostTest::SetUp();
        // Turns on the exit reminder that the exit tests below rely on.
        main->setRemindBackupAtExit(true);
    }
    void TearDown() override
    {
        MdiHostTest::TearDown();
        SetAppClock(nullptr);
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    // Writes a backup straight through BackupService into the temporary folder, expects success
    // and returns the path.
    QString backupTo(const QString &name)
    {
        const QString path = QDir(config->path()).filePath(name);
        EXPECT_TRUE(BackupService(db(), module->FileLock).backup(path).ok);
        return path;
    }
    // Counts InMoney rows, the table the restore and initialisation checks watch.
    int gifts() { return db().scalar(QStringLiteral("SELECT count(*) FROM InMoney")).toInt(); }

    FixedClock clock{Now};
    QByteArray oldConfig;
    std::unique_ptr<QTemporaryDir> config;
    QString documents;
    FileDialogRecorder files;
};

TEST_F(BackupWindowTest, BackupOffersTheTimedNameInTheDocumentsFolderAndRemembersTheChoice)
{
    // An empty answer acts as a cancelled dialog.
    files.answers = {QString()};
    main->pageButton(QStringLiteral("btnN13"))->click();
    ASSERT_EQ(files.asked.size(), 1);
    const FileDialogRequest &ask = files.asked.first();
    EXPECT_EQ(ask.kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(ask.caption, QStringLiteral("数据备份"));
    EXPECT_EQ(ask.folder, QDir(documents).filePath(QStringLiteral("Hearthbook备份")));
    EXPECT_EQ(ask.fileName, QStringLiteral("sysdb2024-05-01@14-03-59.Dat"));
    EXPECT_TRUE(QFileInfo(ask.folder).isDir()) << "the default folder is made for the dialog";
    EXPECT_TRUE(recorder.messages.isEmpty()) << "a cancelled dialog does nothing";

    const QString chosen = QDir(config->path()).filePath(QStringLiteral("mine/book.dat"));
    QDir().mkpath(QFileInfo(chosen).path());
    files.answers = {chosen};
    main->action(QStringLiteral("N13"))->trigger();
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("数据已经成功备份！")});
    EXPECT_TRUE(QFileInfo(chosen).isFile());
    // The chosen file's folder is saved as BackupFolder, and the restore dialog below opens there.
    EXPECT_EQ(AppConfig().text(Settings::BackupFolder), QFileInfo(chosen).path());

    files.answers = {QString()};
    main->action(QStringLiteral("N14"))->trigger();
    EXPECT_EQ(files.asked.last().folder, QFileInfo(chosen).path()) << "restore opens in the remembered folder";
    EXPECT_EQ(files.asked.last().caption, QStringLiteral("数据恢复"));
    EXPECT_EQ(files.asked.last().kind, FileDialogRequest::Kind::Open);
}

TEST_F(BackupWindowTest, TheFilterFindsBackupsInAnyLetterCase)
{
    const QString filter = QString::fromLatin1(BackupFileFilter);
    // The filter has the form "dat (pattern)"; the text between the parentheses is matched by
    // QDir, which must accept .dat in any case but not .txt or .data.
    ASSERT_TRUE(filter.startsWith(QStringLiteral("dat (")));
    const QString pattern = filter.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
    QDir folder(config->path());
    for (const char *name : {"a.dat", "b.DAT", "c.Dat", "d.txt", "e.data"}) {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(folder.entryList({pattern}, QDir::Files, QDir::Name), (QStringList{"a.dat", "b.DAT", "c.Dat"}));
}

TEST_F(BackupWindowTest, RestoreClosesTheOpenWindowsAndReopensTheBook)
{
    // The backup is taken before a row is added, so a completed restore takes the count from 1
    // back to 0.
    const QString backup = backupTo(QStringLiteral("before.dat"));
    db().exec(QStringLiteral("INSERT INTO InMoney (InClientName) VALUES ('之后')"));
    // Opens one sub-window, so the test can show that the restore closes it.
    run("N49");
    ASSERT_EQ(subs().size(), 1);

    // No at the question leaves everything as it was.
    files.answers = {backup};
    recorder.answers = {MsgResult::No};
    main->pageButton(QStringLiteral("btnN14"))->click();
    EXPECT_EQ(subs().size(), 1);
    EXPECT_EQ(gifts(), 1);

    recorder.clear();
    files.answers = {backup};
    recorder.answers = {MsgResult::Yes};
    main->pageButton(QStringLiteral("btnN14"))->click();
    EXPECT_EQ(recorder.texts(),
              (QStringList{QStringLiteral("你确定要恢复这个备份数据吗？恢复后，在备份数据日期之后的数据将丢失！是否继续？"),
                           QStringLiteral("数据已经成功恢复！")}));
    // Lets the posted closes run before the sub-windows are counted.
    QApplication::processEvents();
    EXPECT_TRUE(subs().isEmpty());
    EXPECT_EQ(gifts(), 0);
    // Before restoring, the book is copied to the data folder under a name built from the clock's
    // time.
    EXPECT_TRUE(QFileInfo::exists(dataPath(QStringLiteral("AutoBackUpsysdb2024-05-01@14-03-59.dat"))));
}

TEST_F(BackupWindowTest, ARefusedRestoreSaysWhy)
{
    // A file that is not a database, so the restore is refused after the first question.
    const QString text = QDir(config->path()).filePath(QStringLiteral("notes.dat"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello");
    f.close();
    files.answers = {text};
    main->action(QStringLiteral("N14"))->trigger();
    ASSERT_EQ(recorder.messages.size(), 2);
    EXPECT_TRUE(recorder.last().startsWith(QStringLiteral("数据恢复失败！\n所选文件不是本系统的数据库")))
        << recorder.last().toStdString();
    EXPECT_EQ(recorder.messages.last().caption, QStringLiteral("系统提示"));
}

TEST_F(BackupWindowTest, ExitRemindsByTheLastBackupAndClosesWhateverTheAnswer)
{
    // The last backup is seven days before Now. Yes answers the exit question and No declines the
    // backup reminder, so no file dialog opens and the window still closes.
    db().exec(QStringLiteral("UPDATE sysinfo SET LastBackTime = '2024-04-24 20:00:00'"));
    recorder.answers = {MsgResult::Yes, MsgResult::No};
    main->close();
    ASSERT_EQ(recorder.messages.size(), 2);
    EXPECT_EQ(recorder.messages[1].text, QStringLiteral("您很久没备份数据了，为了您数据库安全，请备份数据库！"));
    EXPECT_EQ(recorder.messages[1].defaultButton, MsgResult::No);
    EXPECT_EQ(recorder.messages[1].icon, MsgIcon::Question);
    EXPECT_TRUE(files.asked.isEmpty());
    // Deleting the window is deferred, so posted deletes are flushed before the QPointer is
    // checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.isNull());
}

TEST_F(BackupWindowTest, ExitOfABookNeverBackedUpOffersTheBackup)
{
    const QString chosen = QDir(config->path()).filePath(QStringLiteral("exit.Dat"));
    // Never backed up: Yes to the reminder opens the save dialog, which is answered with this
    // path, and the backup is written there.
    files.answers = {chosen};
    recorder.answers = {MsgResult::Yes, MsgResult::Yes};
    main->close();
    EXPECT_EQ(recorder.texts(), (QStringList{QStringLiteral(" 确认退出本系统吗？"), QStringLiteral("您从未备份过，请备份数据库！"),
                                             QStringLiteral("数据已经成功备份！")}));
    EXPECT_TRUE(QFileInfo(chosen).isFile());
}

TEST_F(BackupWindowTest, ExitRightAfterRestoringTheFirstBackupDoesNotAskForOne)
{
    // The copy is written before the book records the backup: it knows of none.
    const QString backup = backupTo(QStringLiteral("first.dat"));
    // The clock moves on, so a backup time written at restore would differ from the first backup's
    // time.
    clock.advance(120);
    files.answers = {backup};
    recorder.answers = {MsgResult::Yes};
    main->pageButton(QStringLiteral("btnN14"))->click();
    ASSERT_EQ(recorder.last(), QStringLiteral("数据已经成功恢复！"));
    // After the restore the book holds the first backup's time, not the clock's later time, so
    // exit asks only the confirmation.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT LastBackTime FROM sysinfo")).toString(),
              QStringLiteral("2024-05-01 14:03:59"));

    recorder.clear();
    recorder.answers = {MsgResult::Yes};
    main->close();
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral(" 确认退出本系统吗？")});
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.isNull());
}

TEST_F(BackupWindowTest, InitialisationDialogEmptiesTheTickedTables)
{
    // One row in each table; only the first box, 清收礼数据, is ticked, so only InMoney may be emptied.
    db().exec(QStringLiteral("INSERT INTO InMoney (InClientName) VALUES ('甲')"));
    db().exec(QStringLiteral("INSERT INTO OutMoney (OutClientName) VALUES ('乙')"));
    InitialiseDialog dialog(main);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("初始化系统"));
    QStringList texts;
    for (QCheckBox *b : dialog.boxes()) {
        texts << b->text();
        EXPECT_FALSE(b->isChecked());
    }
    EXPECT_EQ(texts, (QStringList{"清收礼数据", "清送礼数据", "清收入数据", "清支出数据", "清我的日记本", "清待办事项",
                                  "清便签记事", "清约会提醒"}));
    EXPECT_TRUE(dialog.findChild<QLabel *>(QStringLiteral("lblNote"))->text().startsWith(QStringLiteral("说明：")));
    ASSERT_NE(dialog.findChild<QPushButton *>(QStringLiteral("btnInit")), nullptr);

    dialog.boxes()[0]->setChecked(true);
    recorder.answers = {MsgResult::No};
    auto *initialise = dialog.findChild<QPushButton *>(QStringLiteral("btnInit"));
    initialise->click();
    EXPECT_EQ(gifts(), 1) << "No at the question empties nothing";

    recorder.clear();
    initialise->click();
    EXPECT_EQ(recorder.texts(), (QStringList{QStringLiteral("确认要初始化吗？"), QStringLiteral("初始化成功！")}));
    EXPECT_EQ(gifts(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM OutMoney")).toInt(), 1);
    // The N12 command is registered with something to run.
    EXPECT_NE(FindMainCommand(QStringLiteral("N12"))->run, nullptr);
}

} // namespace

// A picture of the initialisation dialog for looking at, written only when
// HB_SCREENSHOT_DIR names a folder.
class InitSysScreenshot : public DbTest
{
};

// Saves a picture of the initialisation dialog, with its first box ticked, when HB_SCREENSHOT_DIR
// names a folder, and skips otherwise.
TEST_F(InitSysScreenshot, SaveDialog)
{
    const QString folder = qEnvironmentVariable("HB_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    InitialiseDialog dialog;
    dialog.boxes()[0]->setChecked(true);
    dialog.show();
    QTest::qWait(100);
    EXPECT_TRUE(dialog.grab().save(QDir(folder).filePath(QStringLiteral("hb-initsys.png"))));
}
