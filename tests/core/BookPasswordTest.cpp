/*
 * Checks that a book (the database file) can be given, changed and cleared a password through
 * BackupService::changePassword. It checks that a book with a password opens only through BookKey
 * with that exact password, and that backups and restores leave the book under its own password.
 * The fixture lowers BookKey's derivation cost for every test and seeds one InMoney row, so a good
 * open shows up as the string "gifts=1". openWith turns any open into a comparable string: the
 * count, or the DbError text. reopenWith closes the fixture connection, so a test must reopen db()
 * with BookKey::KeyFor before using it again.
 */
#include "TestSupport.h"

#include "core/settings/AppPaths.h"
#include "core/db/BackupService.h"
#include "core/db/BookKey.h"
#include "core/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Books get cheap derivations here; the cost itself is measured by the bench.
class BookPasswordTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Set before any test body runs, so each key derivation in this fixture uses the small
        // cost; TearDown resets it with an empty cost so later suites don't inherit it.
        BookKey::SetCostForTest({1, 1});
        // Exactly one row, so the count read back after any successful open or restore is 1.
        db().exec(QStringLiteral("INSERT INTO InMoney (InClientName, InDate, InMoney) VALUES (?, ?, ?)"),
                  {QStringLiteral("张三"), QDate(2024, 4, 1), 200});
    }
    void TearDown() override
    {
        BookKey::SetCostForTest({});
        DbTest::TearDown();
    }
    // Built on each call around the live connection and the module's file lock, so it always acts
    // on whatever db() currently has open.
    BackupService service() { return BackupService(db(), module->FileLock); }
    QString book() const { return DatabasePath(); }

    // What opening the closed book with password gives: the gifts in it, or
    // the error.
    static QString openWith(const QString &path, const QString &password)
    {
        // A fresh Database is used so the fixture connection plays no part in whether the file
        // opens.
        try {
            Database d;
            BookKey::Open(d, path, password, Database::Journal::AsFound);
            return QStringLiteral("gifts=") + d.scalar(QStringLiteral("SELECT count(*) FROM InMoney")).toString();
        } catch (const DbError &e) {
            // A wrong password shows up here as text equal to BookKey::WrongPassword, which tests
            // compare directly.
            return e.text();
        }
    }
    QString reopenWith(const QString &password)
    {
        // The fixture connection stays closed afterwards; the caller reopens it with the key for
        // the password it expects.
        db().close();
        return openWith(book(), password);
    }
    // The engine's own command-line shell reading the file with a key, at
    // the page size the program writes (the shell's default is smaller).
    static QString shellRead(const QString &path, const QString &key)
    {
        // Looked up on PATH each call; without the shell the result is the text "no shell" rather
        // than a count.
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
        if (shell.isEmpty())
            return QStringLiteral("no shell");
        QProcess p;
        p.start(shell, {path});
        p.write(QStringLiteral("PRAGMA key = '%1';\nPRAGMA cipher_page_size = %2;\nSELECT count(*) FROM InMoney;\n")
                    .arg(key)
                    .arg(Database::PageSize)
                    .toUtf8());
        p.closeWriteChannel();
        // Waits at most 20 seconds; whatever stdout holds by then is returned trimmed.
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
};

TEST_F(BookPasswordTest, SetChangeAndRemoveEachLeaveABookThatOpensWithTheNewPasswordOnly)
{
    struct Step
    {
        // Empty removes the password, so that step has no refused list: the book is plain again.
        QString password; // the new one; empty removes it
        QStringList refused;
    };
    // Each step starts from the previous one's password, so this runs set, change, remove, set
    // again.
    const QList<Step> steps = {
        {QStringLiteral("家里的钥匙"), {QString(), QStringLiteral("wrong")}},
        {QStringLiteral("second one"), {QString(), QStringLiteral("家里的钥匙")}},
        {QString(), {}},
        {QStringLiteral("again"), {QString(), QStringLiteral("second one")}},
    };
    const QString gifts = QStringLiteral("gifts=1");
    for (const Step &step : steps) {
        SCOPED_TRACE(step.password.toStdString());
        const BackupOutcome out = service().changePassword(step.password);
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        // The connection goes on with the new key and writes.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM InMoney")).toInt(), 1);
        // HasPassword reads the book file itself, so it tracks each change: true, true, false,
        // true.
        EXPECT_EQ(BookKey::HasPassword(book()), !step.password.isEmpty());
        EXPECT_EQ(reopenWith(step.password), gifts);
        for (const QString &wrong : step.refused)
            EXPECT_EQ(openWith(book(), wrong), BookKey::WrongPassword) << wrong.toStdString();
        // No part file stays beside the book.
        EXPECT_EQ(QDir(dir->path()).entryList({QStringLiteral("*.part*")}, QDir::Files | QDir::Hidden), QStringList());
        // Reopened for the next step; for the empty password KeyFor gives the plain key from the
        // settings, as the last test shows for a book without a password.
        db().open(book(), BookKey::KeyFor(book(), step.password));
    }
}

TEST_F(BookPasswordTest, ABookWithAPasswordDoesNotOpenWithTheKeySettingNorInTheShell)
{
    // Before any password the shell reads the book with the settings key and prints the count 1.
    EXPECT_EQ(shellRead(book(), DatabaseKey()).right(1), QStringLiteral("1"));
    ASSERT_TRUE(service().changePassword(QStringLiteral("pw")).ok);
    db().close();
    const QString shell = shellRead(book(), DatabaseKey());
    EXPECT_FALSE(shell.endsWith(QStringLiteral("1"))) << shell.toStdString();
    Database d;
    // After the change the settings key alone is refused by the engine too, not just by BookKey.
    EXPECT_THROW(d.open(book(), DatabaseKey(), Database::Journal::AsFound), DbError);
    // Neither the password nor the key is in qorn.ini or beside the book.
    const QString key = BookKey::KeyFor(book(), QStringLiteral("pw"));
    for (const QString &name : QDir(dir->path()).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(QDir(dir->path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Three bytes turn up by chance in the enciphered pages; the setting's form is looked for in
        // the other files only.
        const bool enciphered = name.startsWith(DatabaseFileName);
        EXPECT_FALSE((!enciphered && bytes.contains("pw=")) || bytes.contains(key.mid(2, 64).toLatin1()))
            << name.toStdString();
    }
}

TEST_F(BookPasswordTest, AWrongPasswordOpensNothingAndChangesNothing)
{
    ASSERT_TRUE(service().changePassword(QStringLiteral("right")).ok);
    db().close();
    // Hash and file list taken before the refused opens show that a failed open writes nothing and
    // leaves no file behind.
    const QByteArray before = FileHash(book());
    const QStringList filesBefore = QDir(dir->path()).entryList(QDir::Files | QDir::Hidden);
    // Empty, a different case and a trailing space: passwords are compared exactly, with no
    // trimming or case folding.
    for (const QString &wrong : {QString(), QStringLiteral("Right"), QStringLiteral("right ")}) {
        Database d;
        try {
            BookKey::Open(d, book(), wrong);
            ADD_FAILURE() << "opened with " << wrong.toStdString();
        } catch (const DbError &e) {
            EXPECT_EQ(e.text(), BookKey::WrongPassword);
        }
        // A refused open leaves the Database closed, not half open.
        EXPECT_FALSE(d.isOpen());
    }
    EXPECT_EQ(FileHash(book()), before);
    EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
}

TEST_F(BookPasswordTest, BackupsCarryTheBookKeyAndARestoreKeepsTheBookPassword)
{
    const QString out = QDir(dir->path()).filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    const QString plain = QDir(out).filePath(QStringLiteral("plain.dat"));
    // The plain backup is taken before any password is set, so it needs no password to restore.
    ASSERT_TRUE(service().backup(plain).ok);
    ASSERT_TRUE(service().changePassword(QStringLiteral("old")).ok);
    const QString withOld = QDir(out).filePath(QStringLiteral("old.dat"));
    ASSERT_TRUE(service().backup(withOld).ok);
    EXPECT_EQ(openWith(withOld, QStringLiteral("old")), QStringLiteral("gifts=1"));
    EXPECT_EQ(openWith(withOld, QString()), BookKey::WrongPassword);
    ASSERT_TRUE(service().changePassword(QStringLiteral("new")).ok);

    // The backup under the old password needs it; the plain one needs none.
    BackupOutcome r = service().restore(withOld);
    EXPECT_FALSE(r.ok);
    // Without a password, restoring a backup that has one fails and asks for it through
    // needsPassword.
    EXPECT_TRUE(r.needsPassword);
    r = service().restore(withOld, QStringLiteral("wrong"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.needsPassword);
    EXPECT_TRUE(r.message.contains(BookKey::WrongPassword));
    // The refused restores left the book as it was, still under "new".
    EXPECT_EQ(reopenWith(QStringLiteral("new")), QStringLiteral("gifts=1"));
    db().open(book(), BookKey::KeyFor(book(), QStringLiteral("new")));
    // The same password "old" is passed for both sources; the plain backup does not need it.
    for (const QString &source : {withOld, plain}) {
        r = service().restore(source, QStringLiteral("old"));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM InMoney")).toInt(), 1);
        // Whatever the backup's key, the book keeps its own password.
        EXPECT_EQ(reopenWith(QStringLiteral("new")), QStringLiteral("gifts=1"));
        // After either restore the backup's key is not carried over: "old" is refused on the book.
        EXPECT_EQ(openWith(book(), QStringLiteral("old")), BookKey::WrongPassword);
        db().open(book(), BookKey::KeyFor(book(), QStringLiteral("new")));
    }
}

TEST_F(BookPasswordTest, TheSaltRecordsTheCostAndAPlainBookHasNoPasswordMark)
{
    // The cost is encoded in the salt, and IsPasswordSalt reads it back out.
    const QByteArray salt = BookKey::NewSalt({3, 64});
    BookKey::Cost cost;
    ASSERT_TRUE(BookKey::IsPasswordSalt(salt, &cost));
    EXPECT_EQ(cost, (BookKey::Cost{3, 64}));
    // Two salts with the same cost differ, so each password change gets a new salt.
    EXPECT_NE(BookKey::NewSalt({3, 64}), salt);
    EXPECT_FALSE(BookKey::HasPassword(book()));
    // For a book without a password, KeyFor ignores the password given and returns the settings
    // key.
    EXPECT_EQ(BookKey::KeyFor(book(), QStringLiteral("anything")), DatabaseKey());
    // An empty password derives an empty key rather than one from the salt.
    EXPECT_TRUE(BookKey::Derive(QString(), salt).isEmpty());
    // The same password and salt give the same key; another salt another.
    EXPECT_EQ(BookKey::Derive(QStringLiteral("a"), BookKey::NewSalt({1, 1})).size(), 2 + 64 + 32 + 1);
    const QByteArray s1 = BookKey::NewSalt({1, 1});
    EXPECT_EQ(BookKey::Derive(QStringLiteral("a"), s1), BookKey::Derive(QStringLiteral("a"), s1));
    EXPECT_NE(BookKey::Derive(QStringLiteral("a"), s1), BookKey::Derive(QStringLiteral("b"), s1));
}

} // namespace
