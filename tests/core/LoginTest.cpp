/*
 * Drives the login window, the operator editor and the password dialogs against the test book that
 * DbTest provides. The fixture reads Operator rows directly and adds operators through
 * OperatorStore. Messages are caught by the recorder, whose last() gives the latest text and whose
 * answers queue replies to questions. The tests cover login by name and password, the hint about
 * admin's empty password, and the recognised stored-password forms. They also cover the remembered
 * name, logging in while the book opens on its own thread, and hashing with the upgrade of old DES
 * values. The remaining tests cover editing, deleting and sorting operators, and the password
 * change and note lock.
 */
#include "TestSupport.h"
#include "core/security/Ciphers.h"
#include "core/security/Login.h"
#include "app/OperatorsDialog.h"
#include "core/widgets/PasswordDialogs.h"
#include "core/settings/Settings.h"
#include "app/LoginDialog.h"
#include "core/db/BookOpening.h"
#include "core/db/DataModule.h"
#include "core/db/RecordSet.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

// The helpers read an operator's stored password or ID straight from the table, so a name with no
// row gives an empty string or 0. They add operators the way the program stores them.
class LoginTest : public DbTest
{
protected:
    QString stored(const QString &name)
    {
        return db().scalar("SELECT UserPw FROM Operator WHERE UserName = ?", {name}).toString();
    }
    qint64 idOf(const QString &name)
    {
        return db().scalar("SELECT ID FROM Operator WHERE UserName = ?", {name}).toLongLong();
    }
    void addOperator(const QString &name, const QString &pw)
    {
        OperatorStore store(db());
        // ASSERT_EQ needs a void function; on failure it leaves only this helper, and the calling
        // test goes on.
        ASSERT_EQ(store.save(-1, name, pw), OperatorStore::SaveStatus::Ok);
    }
    // Types into the login dialog and presses 登录; returns what it said.
    QString loginWith(const QString &name, const QString &pw)
    {
        // Cleared first so last() holds only what this attempt said; a successful login says
        // nothing, giving an empty string.
        recorder.clear();
        // A fresh dialog per attempt, so nothing typed earlier carries over.
        LoginDialog dlg(*module);
        dlg.findChild<QComboBox *>(QStringLiteral("redName"))->setEditText(name);
        QTest::keyClicks(dlg.findChild<QLineEdit *>(QStringLiteral("redPw")), pw);
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("btnLogin")), Qt::LeftButton);
        return recorder.last();
    }
};

TEST_F(LoginTest, LoginPaths)
{
    addOperator(QStringLiteral("妈妈"), QStringLiteral("secret"));
    // Each case gives the name and password typed, the message expected (empty for none) and
    // whether the module ends up logged in.
    struct { QString name, pw, message; bool in; } cases[] = {
        {"admin", "", "", true},
        {"ADMIN", "", "", true},          // names are looked up without regard to case
        {"admin", "x", QStringLiteral("登录失败！密码不正确..."), false},
        {"nobody", "", QStringLiteral("登录失败！"), false},
        {"O'Brien", "", QStringLiteral("登录失败！"), false}, // a quote is just a name never seen
        {"", "", QStringLiteral("请输入用户名！"), false},
        {QStringLiteral("妈妈"), "secret", "", true},
        {QStringLiteral("妈妈"), "secret  ", "", true}, // passwords are trimmed
        {QStringLiteral("妈妈"), "Secret", QStringLiteral("登录失败！密码不正确..."), false},
    };
    for (const auto &c : cases) {
        // Reset before each case, so a success left by an earlier case cannot satisfy the check of
        // a refused one.
        module->LoggedIn = false;
        EXPECT_EQ(loginWith(c.name, c.pw), c.message) << c.name.toStdString() << "/" << c.pw.toStdString();
        EXPECT_EQ(module->LoggedIn, c.in) << c.name.toStdString();
    }
    // The stored name goes into CurrentLogin; qorn.ini remembers the name as typed.
    loginWith("ADMIN", "");
    // CurrentLogin takes the name as stored ('admin'), while the settings keep it as typed
    // ('ADMIN'), and this success shows no message.
    EXPECT_EQ(CurrentLogin().UserName, "admin");
    EXPECT_EQ(AppConfig().text(Settings::LastLoginName), "ADMIN");
    EXPECT_EQ(recorder.messages.size(), 0);
}

TEST_F(LoginTest, TheHintAboutAdminsEmptyPasswordGoesOnceItIsChanged)
{
    {
        // Admin's password is still empty here, so the hint shows and names admin.
        LoginDialog dlg(*module);
        auto *hint = dlg.findChild<QLabel *>(QStringLiteral("lblHint"));
        EXPECT_FALSE(hint->isHidden());
        EXPECT_TRUE(hint->text().contains(QStringLiteral("admin")));
    }
    // After any password is stored for admin, a newly built dialog hides the hint.
    const qint64 admin = db().scalar(QStringLiteral("SELECT ID FROM Operator WHERE UserName = 'admin'")).toLongLong();
    ASSERT_EQ(OperatorStore(db()).save(admin, QStringLiteral("admin"), QStringLiteral("s3cret")),
              OperatorStore::SaveStatus::Ok);
    {
        LoginDialog dlg(*module);
        EXPECT_TRUE(dlg.findChild<QLabel *>(QStringLiteral("lblHint"))->isHidden());
    }
}

// The login window's hint asks this of admin's stored password at every start.
TEST(Passwords, EmptyIsToldForEveryFormOfStoredPassword)
{
    // Key of the older DES form. Blank text, whitespace and a DES encryption of nothing all count
    // as empty; a DES value or an argon2 hash of 'x' does not.
    const QString key = QStringLiteral("qorn071");
    struct {
        QString stored;
        bool empty;
    } cases[] = {
        {"", true},
        {"  ", true},
        {DesEncryptHex(QString(), key), true}, // an older database's empty password
        {DesEncryptHex("x", key), false},
        {Passwords::Hash("x"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Passwords::IsEmpty(c.stored, key), c.empty) << c.stored.toStdString();
}

TEST_F(LoginTest, RememberedNameIsSelected)
{
    addOperator("Dad", "");
    // The match is exact: 'Dad' selects the entry. 'dad' leaves none selected (index -1), although
    // logins ignore case. An empty setting shows admin.
    AppConfig().setText(Settings::LastLoginName, "Dad");
    {
        LoginDialog dlg(*module);
        EXPECT_EQ(dlg.findChild<QComboBox *>(QStringLiteral("redName"))->currentText(), "Dad");
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Hearthbook(家庭理财)V7.1--登录"));
    }
    AppConfig().setText(Settings::LastLoginName, "dad"); // exact, with case
    {
        LoginDialog dlg(*module);
        EXPECT_EQ(dlg.findChild<QComboBox *>(QStringLiteral("redName"))->currentIndex(), -1);
    }
    AppConfig().setText(Settings::LastLoginName, "");
    {
        LoginDialog dlg(*module);
        EXPECT_EQ(dlg.findChild<QComboBox *>(QStringLiteral("redName"))->currentText(), "admin");
    }
}

// At start the window shows while the book opens on its own thread: the
// names come once it is open, a name typed meanwhile stays, 登录 waits for
// the opening, and a refused book closes the window with nobody logged in.
TEST_F(LoginTest, TheWindowShowsWhileTheBookOpensAndLetsNobodyInBeforeIt)
{
    addOperator(QStringLiteral("妈妈"), QStringLiteral("secret"));
    AppConfig().setText(Settings::LastLoginName, QStringLiteral("妈妈"));
    // Path and key of the test book, reopened below by fresh DataModules through BookOpening, so
    // each dialog meets a book that is not open yet.
    const QString path = db().path();
    const QString key = db().key();
    {
        DataModule book;
        BookOpening opening;
        // Given the opening, the dialog fills its names only when the book is open, so the list is
        // still empty before start().
        LoginDialog dlg(book, &opening);
        dlg.show();
        auto *name = dlg.findChild<QComboBox *>(QStringLiteral("redName"));
        EXPECT_EQ(name->count(), 0);
        opening.start(book, path, key);
        // qWaitFor runs the event loop until both operators (admin and 妈妈) arrive. The remembered
        // name is then selected, and admin's empty-password hint shows.
        EXPECT_TRUE(QTest::qWaitFor([&] { return name->count() == 2; }));
        EXPECT_EQ(name->currentText(), QStringLiteral("妈妈"));
        EXPECT_FALSE(dlg.findChild<QLabel *>(QStringLiteral("lblHint"))->isHidden());
        EXPECT_TRUE(dlg.isVisible());
    }
    {
        DataModule book;
        BookOpening opening;
        LoginDialog dlg(book, &opening);
        dlg.show();
        auto *name = dlg.findChild<QComboBox *>(QStringLiteral("redName"));
        name->setEditText(QStringLiteral("admin"));
        opening.start(book, path, key);
        // Clicked right after start(): the login waits for the opening instead of failing, so
        // LoggedIn is already true when the click returns.
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("btnLogin")), Qt::LeftButton);
        EXPECT_TRUE(book.LoggedIn);
        EXPECT_EQ(CurrentLogin().UserName, "admin");
        // Handling the names' arrival afterwards must not replace the name typed before the book
        // opened.
        QCoreApplication::processEvents();
        EXPECT_EQ(name->currentText(), QStringLiteral("admin"));
    }
    {
        // Only the password typed: the remembered name is the one logging in.
        AppConfig().setText(Settings::LastLoginName, QStringLiteral("妈妈"));
        DataModule book;
        BookOpening opening;
        LoginDialog dlg(book, &opening);
        dlg.show();
        // Only the password is typed before the names arrive; the remembered name filled in later
        // is the one that logs in.
        QTest::keyClicks(dlg.findChild<QLineEdit *>(QStringLiteral("redPw")), QStringLiteral("secret"));
        opening.start(book, path, key);
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("btnLogin")), Qt::LeftButton);
        EXPECT_TRUE(book.LoggedIn);
        EXPECT_EQ(CurrentLogin().UserName, QStringLiteral("妈妈"));
    }
    QTemporaryDir dir;
    // 8192 bytes of 'z' that no key opens, so the opening ends Refused.
    const QString notABook = dir.filePath(QStringLiteral("sysdb.dll"));
    {
        QFile f(notABook);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'z'));
    }
    // Whether or not login was pressed while waiting, the refusal closes the dialog as Rejected.
    // It leaves an error text, nobody logged in and the connection closed.
    for (bool pressLogin : {false, true}) {
        DataModule book;
        BookOpening opening;
        LoginDialog dlg(book, &opening);
        dlg.show();
        opening.start(book, notABook, key);
        if (pressLogin)
            QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("btnLogin")), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg.isVisible(); })) << pressLogin;
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_EQ(opening.wait(), BookOpening::Outcome::Refused);
        EXPECT_FALSE(opening.error().isEmpty());
        EXPECT_FALSE(book.LoggedIn);
        EXPECT_FALSE(book.ADOConnectionMain.isOpen());
    }
    {
        // Ended before the window was made: the running window still closes.
        DataModule book;
        BookOpening refused;
        // Settled as Refused before the dialog exists. The 5 s timer would end exec with 99, so
        // Rejected shows the dialog closed itself on the outcome it found settled.
        refused.settle(BookOpening::Outcome::Refused);
        LoginDialog dlg(book, &refused);
        QTimer::singleShot(5000, &dlg, [&dlg] { dlg.done(99); });
        EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    }
    // None of these cases put a message through the recorder.
    EXPECT_EQ(recorder.messages.size(), 0);
}

TEST_F(LoginTest, EnterWalksToThePasswordAndLogsIn)
{
    LoginDialog dlg(*module);
    dlg.show();
    auto *name = dlg.findChild<QComboBox *>(QStringLiteral("redName"));
    name->setFocus();
    name->setEditText("admin");
    // Return in the name box moves the focus to the password instead of logging in; Return there
    // logs in.
    QTest::keyClick(name->lineEdit(), Qt::Key_Return);
    auto *password = dlg.findChild<QLineEdit *>(QStringLiteral("redPw"));
    EXPECT_EQ(dlg.focusWidget(), password);
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_TRUE(module->LoggedIn);
}

TEST_F(LoginTest, PasswordsAreStoredAsHashesOnly)
{
    addOperator("kid", "abc123");
    const QString s = stored("kid");
    // Stored as an argon2id hash, which is neither the plain text nor the DES form of it.
    EXPECT_TRUE(s.startsWith("$argon2id$")) << s.toStdString();
    EXPECT_FALSE(s.contains("abc123"));
    EXPECT_NE(s, DesEncryptHex("abc123", PasswordKey()));
    // Two stores of the same password differ (salted).
    addOperator("kid2", "abc123");
    // Each store is salted, so two hashes of one password differ.
    EXPECT_NE(stored("kid2"), s);
    // An empty password stays empty.
    addOperator("guest", "   ");
    // A whitespace-only password is trimmed to nothing and stored as an empty string, not a hash.
    EXPECT_EQ(stored("guest"), "");
}

TEST_F(LoginTest, LegacyDesPasswordIsAcceptedOnceAndReplaced)
{
    // Written directly in the older DES form, without OperatorStore.
    db().exec("INSERT INTO Operator (UserName, UserPw) VALUES (?, ?)",
              {"old", DesEncryptHex("pass1", PasswordKey())});
    // A wrong password leaves the DES value untouched. Only a correct one rehashes it with
    // argon2id and puts the new hash into CurrentLogin, and the next login checks against that
    // hash.
    EXPECT_EQ(loginWith("old", "wrong"), QStringLiteral("登录失败！密码不正确..."));
    EXPECT_FALSE(stored("old").startsWith("$argon2"));
    EXPECT_EQ(loginWith("old", "pass1"), "");
    EXPECT_TRUE(module->LoggedIn);
    EXPECT_TRUE(stored("old").startsWith("$argon2id$"));
    EXPECT_EQ(CurrentLogin().UserPw, stored("old"));
    module->LoggedIn = false;
    EXPECT_EQ(loginWith("old", "pass1"), "");
    EXPECT_TRUE(module->LoggedIn);
}

TEST_F(LoginTest, OperatorEditorChecks)
{
    OperatorsDialog w;
    // Fills both boxes and presses Save; returns the last message, empty when the save said
    // nothing.
    auto save = [&](const QString &name, const QString &pw) {
        recorder.clear();
        w.findChild<QLineEdit *>(QStringLiteral("edName"))->setText(name);
        w.findChild<QLineEdit *>(QStringLiteral("edPw"))->setText(pw);
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btnSave")), Qt::LeftButton);
        return recorder.last();
    };
    auto *addWidget = w.findChild<QPushButton *>(QStringLiteral("btnAdd"));
    // Adding disables Add and the grid until Save or Cancel ends the editing.
    QTest::mouseClick(addWidget, Qt::LeftButton);
    EXPECT_TRUE(w.editing());
    EXPECT_FALSE(addWidget->isEnabled());
    auto *list = w.findChild<QTableView *>(QStringLiteral("DBGrid1"));
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(save("  ", "x"), QStringLiteral("人员名称不能为空！"));
    // A duplicate is found without regard to case ('Admin' clashes with admin), and the editor
    // stays in editing after the refusal.
    EXPECT_EQ(save("Admin", "x"), QStringLiteral("人员名称重复！"));
    EXPECT_TRUE(w.editing());
    // Quotes and a percent sign are kept as typed while the outer spaces are trimmed, as the
    // lookup by the trimmed name below shows.
    EXPECT_EQ(save(QStringLiteral(" 爸爸's \"100%\" "), "pw"), "");
    EXPECT_FALSE(w.editing());
    EXPECT_TRUE(addWidget->isEnabled());
    EXPECT_TRUE(stored(QStringLiteral("爸爸's \"100%\"")).startsWith("$argon2id$"));

    // Editing: the password box starts empty; empty keeps the stored password;
    // renaming to its own name is accepted, to another operator's is refused.
    ASSERT_TRUE(w.selectOperator(QStringLiteral("爸爸's \"100%\"")));
    // Editing with the password box left empty must leave this stored hash unchanged.
    const QString before = stored(QStringLiteral("爸爸's \"100%\""));
    auto *edit = w.findChild<QPushButton *>(QStringLiteral("btnEdit"));
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edPw"))->text(), "");
    EXPECT_EQ(save("ADMIN", ""), QStringLiteral("人员名称重复！"));
    EXPECT_EQ(save(QStringLiteral("爸爸's \"100%\""), ""), "");
    EXPECT_EQ(stored(QStringLiteral("爸爸's \"100%\"")), before);
    ASSERT_TRUE(w.selectOperator(QStringLiteral("爸爸's \"100%\"")));
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(save("Dad", "newpw"), "");
    // Both the rename and the new password took effect; the lookup by 'dad' ignores case.
    EXPECT_EQ(OperatorStore(db()).login("dad", "newpw").status, OperatorStore::LoginStatus::Ok);

    // Cancel drops the pending add.
    QTest::mouseClick(addWidget, Qt::LeftButton);
    w.findChild<QLineEdit *>(QStringLiteral("edName"))->setText("ghost");
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
    EXPECT_FALSE(w.editing());
    // idOf gives 0 for a name with no row, so the cancelled add was never written.
    EXPECT_EQ(idOf("ghost"), 0);
    // The grid never shows a stored password.
    EXPECT_EQ(list->model()->rowCount(), 2);
    for (int r = 0; r < 2; ++r)
        EXPECT_FALSE(list->model()->index(r, 1).data().toString().startsWith("$"));
}

// "不修改请留空" speaks of a stored password: a new member has none.
TEST_F(LoginTest, KeepPasswordHintOnlyWhenEditingAMember)
{
    OperatorsDialog w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString hint = QStringLiteral("不修改请留空");
    struct Step
    {
        QPushButton *button;
        QString placeholder;
    };
    auto *add = w.findChild<QPushButton *>(QStringLiteral("btnAdd"));
    // Add, Edit, then Add again, with admin selected each time. Only Edit shows the keep-password
    // placeholder, and the second Add shows it is not left over from Edit.
    for (const Step &s : {Step{add, QString()}, Step{w.findChild<QPushButton *>(QStringLiteral("btnEdit")), hint}, Step{add, QString()}}) {
        ASSERT_TRUE(w.selectOperator(QStringLiteral("admin")));
        QTest::mouseClick(s.button, Qt::LeftButton);
        ASSERT_TRUE(w.editing());
        auto *password = w.findChild<QLineEdit *>(QStringLiteral("edPw"));
        EXPECT_TRUE(password->isVisible());
        EXPECT_EQ(password->placeholderText(), s.placeholder) << s.button->objectName().toStdString();
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
    }
}

TEST_F(LoginTest, DeletingKeepsTheLastOperator)
{
    addOperator("second", "");
    OperatorsDialog w;
    ASSERT_TRUE(w.selectOperator("second"));
    // One queued answer: the first confirmation gets No. The second, with the queue used up, is
    // taken as Yes, as the check after it shows.
    recorder.answers = {MsgResult::No};
    auto *deleteButton = w.findChild<QPushButton *>(QStringLiteral("btnDelete"));
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    EXPECT_EQ(recorder.last(), QStringLiteral("确定要删除吗？"));
    EXPECT_EQ(recorder.messages.last().defaultButton, MsgResult::No); // Enter keeps the member
    EXPECT_EQ(idOf("second") > 0, true);
    QTest::mouseClick(deleteButton, Qt::LeftButton); // answered Yes
    EXPECT_EQ(idOf("second"), 0);
    recorder.clear();
    // With one operator left, delete gives exactly one message and asks nothing.
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("只少保留一个人员，否则将无法登录系统！")});
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Operator").toInt(), 1);
}

TEST_F(LoginTest, PasswordChangeAndNoteLock)
{
    // Admin is logged in with an empty stored password, so the old password '' is the right one
    // below.
    CurrentLogin().SetUser(QString::number(idOf("admin")), "admin", "");
    auto change = [&](const QString &oldPw, const QString &n1, const QString &n2) {
        recorder.clear();
        PasswordChangeDialog dlg;
        dlg.findChild<QLineEdit *>(QStringLiteral("edOldPw"))->setText(oldPw);
        dlg.findChild<QLineEdit *>(QStringLiteral("edNewPw"))->setText(n1);
        dlg.findChild<QLineEdit *>(QStringLiteral("edNewPw2"))->setText(n2);
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("btnSave")), Qt::LeftButton);
        return recorder.texts();
    };
    EXPECT_EQ(change("x", "a", "a"), QStringList{QStringLiteral("原密码错误！")});
    EXPECT_EQ(change("", "a", "b"), QStringList{QStringLiteral("两次新密码不一致！")});
    // The trailing space in the second box is trimmed, so 'new1' and 'new1 ' match.
    EXPECT_EQ(change("", "new1", "new1 "), QStringList{QStringLiteral("密码已修改, 请牢记!")});
    EXPECT_TRUE(stored("admin").startsWith("$argon2id$"));

    // Runs the note-lock check and returns the dialog's result, nonzero only when accepted.
    auto lock = [&](const QString &pw) {
        recorder.clear();
        PasswordCheckDialog dlg;
        dlg.findChild<QLineEdit *>(QStringLiteral("edPw"))->setText(pw);
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        return dlg.result();
    };
    EXPECT_TRUE(lock("new1"));
    EXPECT_FALSE(lock(""));
    EXPECT_EQ(recorder.last(), QStringLiteral("密码不正确！"));

    // Back to an empty password.
    EXPECT_EQ(change("new1", "", ""), QStringList{QStringLiteral("密码已修改, 请牢记!")});
    // An empty new password is stored as an empty string, not as a hash of nothing.
    EXPECT_EQ(stored("admin"), "");
    EXPECT_TRUE(lock(""));

    // The member's own row deleted meanwhile.
    db().exec("UPDATE Operator SET ID = 99 WHERE UserName = 'admin'");
    EXPECT_EQ(change("", "a", "a"), QStringList{QStringLiteral("密码修改失败！")});
}

TEST_F(LoginTest, NoteLockFollowsAPasswordChangedInTheOperatorEditor)
{
    addOperator("mum", "mumpw");
    CurrentLogin().SetUser(QString::number(idOf("admin")), "admin", "");
    auto lock = [&](const QString &pw) {
        PasswordCheckDialog dlg;
        dlg.findChild<QLineEdit *>(QStringLiteral("edPw"))->setText(pw);
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        return dlg.result();
    };
    struct Case
    {
        const char *what;
        QString row, newPw;
        QStringList accepted, refused;
    };
    // The cases run in order, each on the state the one before left. Admin's password set in the
    // editor is what the lock checks, trimmed (' first ' passes). Changing mum's does not touch
    // it, an empty box keeps 'first', and a later change replaces it.
    const Case cases[] = {
        {"own password set", "admin", "first", {"first", " first "}, {""}},
        {"another member's", "mum", "other", {"first"}, {"other", "mumpw"}},
        {"own row, empty box keeps it", "admin", "", {"first"}, {""}},
        {"own password changed again", "admin", "second", {"second"}, {"first", ""}},
    };
    OperatorsDialog w;
    for (const Case &c : cases) {
        ASSERT_TRUE(w.selectOperator(c.row)) << c.what;
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btnEdit")), Qt::LeftButton);
        w.findChild<QLineEdit *>(QStringLiteral("edPw"))->setText(c.newPw);
        recorder.clear();
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btnSave")), Qt::LeftButton);
        ASSERT_FALSE(w.editing()) << c.what;
        for (const QString &pw : c.accepted)
            EXPECT_TRUE(lock(pw)) << c.what << " " << pw.toStdString();
        for (const QString &pw : c.refused)
            EXPECT_FALSE(lock(pw)) << c.what << " " << pw.toStdString();
    }
    // Saving rows in the editor never switches the logged-in operator.
    EXPECT_EQ(CurrentLogin().UserName, "admin");
}

TEST_F(LoginTest, OperatorListKeepsTheHeaderSortAcrossSaves)
{
    addOperator("bob", "");
    OperatorsDialog w;
    auto names = [&] {
        QStringList n;
        auto *list = w.findChild<QTableView *>(QStringLiteral("DBGrid1"));
        for (int r = 0; r < list->model()->rowCount(); ++r)
            n << list->model()->index(r, 0).data().toString();
        return n;
    };
    // Rows start in key order. A descending sort stays in place after carol is saved, and the
    // saved row becomes the current one.
    EXPECT_EQ(names(), (QStringList{"admin", "bob"})); // key order at first
    w.findChild<QTableView *>(QStringLiteral("DBGrid1"))->sortByColumn(0, Qt::DescendingOrder);  // as a header click does
    EXPECT_EQ(names(), (QStringList{"bob", "admin"}));
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    w.findChild<QLineEdit *>(QStringLiteral("edName"))->setText("carol");
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btnSave")), Qt::LeftButton);
    EXPECT_EQ(names(), (QStringList{"carol", "bob", "admin"}));
    EXPECT_EQ(w.currentId(), idOf("carol")); // the stored row is the current one
}
