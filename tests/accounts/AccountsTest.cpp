/*
 * Tests the income and expense ledger end to end: the keyboard-driven list windows, the entry
 * cards, the search criteria and their SQL statements, the search windows with their totals,
 * sorting and pop-up menus, the link between gifts and the incomes or expenses they generate, the
 * hbtool command-line search, and the main window's commands. The fixture seeds a small category
 * tree and a second person, and installs a recording sound player and a fixed clock that the
 * windows use. Amounts are compared as Money, whose units are ten-thousandths (1234.56 is
 * 12345600). Modal windows are driven from single-shot timers that fire while their event loop
 * runs.
 */
#include "MdiHost.h"

#include "accounts/base/AccountStore.h"
#include "accounts/base/AccountSearch.h"
#include "accounts/base/CategoryStore.h"
#include "FindWidget.h"
#include "SearchModelCheck.h"
#include "accounts/AccountCard.h"
#include "accounts/AccountList.h"
#include "accounts/ExpenseSearchWindow.h"
#include "accounts/IncomeSearchWindow.h"
#include "core/settings/AppPaths.h"
#include "core/db/RecordSet.h"
#include "core/platform/base/Clock.h"
#include "core/platform/SoundPlayer.h"
#include "core/search/SearchGrid.h"
#include "core/widgets/AmountEdit.h"
#include "core/widgets/EntryGrid.h"
#include "ledger/base/GiftStore.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Both kinds are used by reference, and the windows are checked to carry the same object (see
// &card->kind() != &Income below).
const AccountKind &Income = AccountKind::income();
const AccountKind &Expense = AccountKind::expense();

// A small book: an income tree (工资, 奖金) and an expense tree with a parent
// (餐饮 over 早餐 and 午餐) beside 交通; two family members.
class AccountsTest : public DbTest
{
protected:
    // Parent id 1 holds the income categories and 2 the expense ones; food.id, filled in by the
    // third add, becomes the parent of 早餐 and 午餐.
    void SetUp() override
    {
        DbTest::SetUp();
        CategoryStore cats(db());
        CategoryStore::Node food;
        cats.add(1, QStringLiteral("工资"));
        cats.add(1, QStringLiteral("奖金"));
        cats.add(2, QStringLiteral("餐饮"), &food);
        cats.add(food.id, QStringLiteral("早餐"));
        cats.add(food.id, QStringLiteral("午餐"));
        cats.add(2, QStringLiteral("交通"));
        // A second person beside admin, with an empty password, for the person boxes and person
        // criteria.
        db().exec(QStringLiteral("INSERT INTO Operator (UserName, UserPw) VALUES ('妈妈', '')"));
        // Installed after the base setup and removed before its teardown, in reverse order, so no
        // window outlives the recorder or clock.
        SetAppSound(&sound);
        SetAppClock(&clock);
    }
    void TearDown() override
    {
        SetAppClock(nullptr);
        SetAppSound(nullptr);
        DbTest::TearDown();
    }

    // Counts every row of the kind's table, used to prove that a refused save stores nothing.
    qint64 count(const AccountKind &k) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + k.table).toLongLong(); }
    qint64 add(const AccountKind &k, const char *date, const char *amount, const char *type, const char *man,
               const char *note)
    {
        // Inserts straight into the table with the kind's own column names, bypassing the windows'
        // checks, so amounts arrive as the texts given.
        db().exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                      .arg(k.table, k.date, k.amount, k.type, k.man, k.note),
                  {QString::fromUtf8(date), QString::fromUtf8(amount), QString::fromUtf8(type),
                   QString::fromUtf8(man), QString::fromUtf8(note)});
        // The key of the inserted row.
        return db().lastInsertId();
    }

    RecordingSoundPlayer sound;
    // Every date the windows fill in from the clock is 2026-06-15 09:30.
    FixedClock clock{QDateTime(QDate(2026, 6, 15), QTime(9, 30))};
};

QWidget *focus()
{
    return QApplication::focusWidget();
}

void enter()
{
    QTest::keyClick(focus(), Qt::Key_Return);
}

// Types the cells from the current one on, each followed by Enter.
void typeCells(const QStringList &cells)
{
    // An empty cell is only confirmed with Enter, leaving whatever value the cell already has,
    // e.g. a carried category.
    for (const QString &c : cells) {
        if (!c.isEmpty())
            TypeText(c);
        enter();
    }
}

AccountListWindow *openList(const AccountKind &k)
{
    // Shown and activated so that the keystrokes sent to the focus widget reach the grid; the
    // caller owns the window.
    auto *w = new AccountListWindow(k);
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
}

} // namespace

TEST_F(AccountsTest, ListRowsTypedWithTheKeyboardCarryCategoryAndPerson)
{
    // Income and expense run the same steps, each in a fresh list window, with a category of its
    // own tree.
    for (const AccountKind *k : {&Income, &Expense}) {
        const QString category = k == &Income ? QStringLiteral("工资") : QStringLiteral("午餐");
        std::unique_ptr<AccountListWindow> w(openList(*k));
        EXPECT_EQ(w->windowTitle(), k->listCaption);
        EXPECT_EQ(Child<QCheckBox>(w, QStringLiteral("CBJEJC"))->text(), k->categoryText() + QStringLiteral("自动继承"));
        EXPECT_TRUE(Child<QCheckBox>(w, QStringLiteral("CBJEJC"))->isChecked());
        // Cleared so that only the sounds of this first row are counted below.
        sound.played.clear();
        //         日期          金额       类别       人                摘要
        typeCells({"2026-05-01", "1234.56", category, QStringLiteral("妈妈"), QStringLiteral("O'Neil 100%_x")});
        ASSERT_EQ(count(*k), 1) << recorder.texts().join(' ').toStdString();
        QStringList spoken;
        for (const QString &f : sound.played)
            spoken << QFileInfo(f).completeBaseName();
        // The test expects exactly seven sound files played while the first row was typed.
        EXPECT_EQ(spoken.size(), 7) << spoken.join(' ').toStdString();
        // The new row starts at its date with category and person carried, the date not.
        EXPECT_EQ(w->grid()->currentIndex(), w->model()->index(1, 0));
        EXPECT_FALSE(w->model()->value(1, k->date).isValid());
        EXPECT_EQ(w->model()->value(1, k->type).toString(), category);
        EXPECT_EQ(w->model()->value(1, k->man).toString(), QStringLiteral("妈妈"));
        // The category, person and summary cells are only confirmed, so this row is stored with
        // the carried category and person.
        typeCells({"2026-05-02", "10", {}, {}, {}});
        ASSERT_EQ(count(*k), 2);

        // Without inheritance the next row starts empty.
        Child<QCheckBox>(w, QStringLiteral("CBJEJC"))->setChecked(false);
        // This row was started before inheritance was turned off, so it still carries category and
        // person; only the row after it starts empty.
        typeCells({"2026-05-03", "7", {}, {}, {}});
        ASSERT_EQ(count(*k), 3);
        const int row = w->grid()->currentIndex().row();
        EXPECT_FALSE(w->model()->value(row, k->date).isValid());
        EXPECT_FALSE(w->model()->value(row, k->amount).isValid());
        for (const QString &field : {k->type, k->man, k->note})
            EXPECT_TRUE(w->model()->value(row, field).toString().isEmpty()) << field.toStdString();

        // No amount: Enter at the row's end goes back to 金额, nothing stored, nothing said.
        recorder.clear();
        typeCells({"2026-05-04", {}, category, QStringLiteral("admin"), QStringLiteral("x")});
        // Column 1 is the amount cell; the row stays the same because nothing was stored.
        EXPECT_EQ(w->grid()->currentIndex(), w->model()->index(row, 1));
        EXPECT_EQ(count(*k), 3);
        EXPECT_TRUE(recorder.messages.isEmpty());

        RecordSet rs = db().query(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(k->table, k->key));
        EXPECT_EQ(rs.text(k->date), QStringLiteral("2026-05-01 00:00:00"));
        // 1234.56 in ten-thousandths: 1234.56 × 10000 = 12345600.
        EXPECT_EQ(rs.money(k->amount), Money::fromUnits(12345600));
        // Stored as a number, never as text.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE typeof(%2) = 'text'").arg(k->table, k->amount))
                      .toInt(),
                  0);
        EXPECT_EQ(rs.text(k->type), category);
        EXPECT_EQ(rs.text(k->man), QStringLiteral("妈妈"));
        EXPECT_EQ(rs.text(k->note), QStringLiteral("O'Neil 100%_x"));
        // Rows are read in key order, so this is the 2026-05-02 row with the carried values.
        rs.next();
        EXPECT_EQ(rs.text(k->type), category);
        EXPECT_EQ(rs.text(k->man), QStringLiteral("妈妈"));
        // The 2026-05-03 row, carried from the row opened before inheritance was turned off.
        rs.next();
        EXPECT_EQ(rs.text(k->type), category);
    }
}

TEST_F(AccountsTest, ListRefusesRowsInItsCheckOrderAndAmountsThatAreNoNumbers)
{
    for (const AccountKind *k : {&Income, &Expense}) {
        std::unique_ptr<AccountListWindow> w(openList(*k));
        // Writes the model's first row directly, without an editor, so each step below changes one
        // field.
        auto set = [&](const QString &f, const QVariant &v) { w->model()->setValue(0, f, v); };
        w->grid()->commitEditor();
        // Each step adds one field and the next check in the window's order must fail: no amount,
        // amount 0, no category, no person. 50000 units is 5.00.
        const std::vector<std::pair<std::function<void()>, QString>> steps = {
            {[] {}, QStringLiteral("没有录入金额！")},
            {[&] { set(k->amount, Money::fromUnits(0).toVariant()); }, QStringLiteral("没有录入金额！")},
            {[&] { set(k->amount, Money::fromUnits(50000).toVariant()); }, QStringLiteral("没有录入%1类别！").arg(k->word)},
            {[&] { set(k->type, QStringLiteral("交通")); }, QStringLiteral("没有录入%1人！").arg(k->word)},
        };
        for (const auto &[change, message] : steps) {
            change();
            recorder.clear();
            // Every refused save leaves the button enabled and the table empty.
            w->saveButton()->click();
            EXPECT_EQ(recorder.texts(), QStringList{message});
            EXPECT_TRUE(w->saveButton()->isEnabled());
            EXPECT_EQ(count(*k), 0);
        }

        // Text pasted into the amount cell that is no amount is refused, when the
        // cell is left and again on 保存; the cursor stays in the cell.
        set(k->man, QStringLiteral("admin"));
        // Three decimals, exponents, two signs or two points, and a number of fourteen digits must
        // all be refused; the last valid amount set above is overwritten in the cell only.
        for (const char *bad : {"abc", "1e5", "--5", "1.2.3", "99999999999999", "12.345"}) {
            w->grid()->goToCell(0, 1);
            auto *edit = qobject_cast<QLineEdit *>(focus());
            ASSERT_NE(edit, nullptr) << bad;
            edit->setText(QString::fromLatin1(bad));
            recorder.clear();
            w->saveButton()->click();
            ASSERT_EQ(recorder.messages.size(), 1) << bad;
            // Which of the two messages appears depends on the text, so either is accepted.
            EXPECT_TRUE(recorder.last() == QStringLiteral("金额录入有误！") || recorder.last() == AmountLimitMessage())
                << bad << recorder.last().toStdString();
            EXPECT_EQ(w->grid()->currentIndex(), w->model()->index(0, 1)) << bad;
            EXPECT_EQ(focus(), edit) << bad;
            EXPECT_EQ(count(*k), 0) << bad;
            // Drops the bad text so the next case and the final save see the model's own amount,
            // 5.00.
            w->grid()->dropEditor();
        }
        recorder.clear();
        w->saveButton()->click();
        EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.texts().join(' ').toStdString();
        // With the editor dropped the row holds amount 5, 交通 and admin, and is stored.
        EXPECT_EQ(count(*k), 1);

        // 删除 asks, then deletes.
        w->grid()->setCurrentIndex(w->model()->index(0, 0));
        // The first delete is answered No and keeps the row; the second deletes it.
        recorder.answers = {MsgResult::No};
        w->deleteButton()->click();
        EXPECT_EQ(count(*k), 1);
        w->deleteButton()->click();
        EXPECT_EQ(recorder.last(), QStringLiteral("确定要删除吗？"));
        EXPECT_EQ(count(*k), 0);
    }
}

TEST_F(AccountsTest, CardChecksInTheKindsOrderAndStoresMoney)
{
    struct Case
    {
        const AccountKind *kind;
        QStringList messages; // with nothing chosen, then after the first and the second field
    };
    // The card checks income in the order amount, category, person and expense in the order
    // category, amount, person.
    const Case cases[] = {
        {&Income, {"请输入金额！", "请选择收入类别！", "请选择收入人！"}},
        {&Expense, {"请选择支出类别！", "请输入金额！", "请选择支出人！"}},
    };
    for (const Case &c : cases) {
        const AccountKind &k = *c.kind;
        auto card = std::make_unique<AccountCardWindow>(k, 0);
        auto *category = card->findChild<QComboBox *>(k.categoryName());
        auto *person = card->findChild<QComboBox *>(k.personName());
        ASSERT_TRUE(category && person);
        EXPECT_EQ(card->windowTitle(), k.newCardCaption);
        EXPECT_EQ(category->currentIndex(), -1);
        EXPECT_EQ(person->currentIndex(), -1);
        EXPECT_EQ(Child<QDateTimeEdit>(card, QStringLiteral("DateBegin"))->dateTime(), clock.now());
        // Fills the first and then the second field of the kind's order, so after fill[0] the
        // second message appears and after fill[1] the person message.
        const std::function<void()> fill[] = {
            [&] { k.cardCategoryFirst ? category->setCurrentIndex(category->findText("交通")) : Child<AmountEdit>(card, QStringLiteral("edMoney1"))->setText("1"); },
            [&] { k.cardCategoryFirst ? Child<AmountEdit>(card, QStringLiteral("edMoney1"))->setText("1") : category->setCurrentIndex(category->findText("工资")); },
        };
        // Three presses: nothing filled, one field filled, two fields filled; no press stores a
        // row.
        for (int step = 0; step < 3; ++step) {
            recorder.clear();
            Child<QPushButton>(card, QStringLiteral("BtnSaveClose"))->click();
            EXPECT_EQ(recorder.texts(), QStringList{c.messages[step]}) << k.word.toStdString() << step;
            EXPECT_EQ(count(k), 0);
            if (step < 2)
                fill[step]();
        }
        person->setCurrentIndex(person->findText("妈妈"));

        // An amount that is no number is refused on 保存 even when the field was never left.
        for (const char *bad : {"abc", "1e5", "--5", "1.2.3", "99999999999999", "两两", "一万亿"}) {
            Child<AmountEdit>(card, QStringLiteral("edMoney1"))->setText(QString::fromUtf8(bad));
            recorder.clear();
            Child<QPushButton>(card, QStringLiteral("rBtnSaveNew"))->click();
            ASSERT_EQ(recorder.messages.size(), 1) << bad;
            EXPECT_TRUE(recorder.last() == QStringLiteral("金额录入有误！") || recorder.last() == AmountLimitMessage()) << bad;
            EXPECT_EQ(count(k), 0) << bad;
        }

        // 88.8 is stored as 888000 ten-thousandths and shown again as "88.80".
        Child<AmountEdit>(card, QStringLiteral("edMoney1"))->setText("88.8");
        Child<QLineEdit>(card, QStringLiteral("edNote"))->setText(QStringLiteral("it's 50%"));
        recorder.clear();
        Child<QPushButton>(card, QStringLiteral("rBtnSaveNew"))->click();
        EXPECT_EQ(recorder.texts(), QStringList{"保存成功！"});
        ASSERT_EQ(count(k), 1);
        // 保存新添 leaves the card on a new record, id 0.
        EXPECT_EQ(card->recordId(), 0);
        // 保存新添 clears the card but keeps the person and the date chosen.
        EXPECT_EQ(category->currentIndex(), -1);
        EXPECT_TRUE(Child<AmountEdit>(card, QStringLiteral("edMoney1"))->text().isEmpty());
        EXPECT_EQ(person->currentText(), QStringLiteral("妈妈"));

        RecordSet rs = db().query(QStringLiteral("SELECT * FROM ") + k.table);
        // The card took its date from the fixed clock, 09:30 included.
        EXPECT_EQ(rs.text(k.date), QStringLiteral("2026-06-15 09:30:00"));
        EXPECT_EQ(rs.money(k.amount), Money::fromUnits(888000));
        EXPECT_EQ(rs.text(k.man), QStringLiteral("妈妈"));
        EXPECT_EQ(rs.text(k.note), QStringLiteral("it's 50%"));

        // Opening the stored record shows it, its person selected, its date at midnight.
        const qint64 id = rs.integer(k.key);
        auto again = std::make_unique<AccountCardWindow>(k, id);
        EXPECT_EQ(again->windowTitle(), k.cardCaption);
        EXPECT_EQ(again->findChild<QComboBox *>(k.personName())->currentText(), QStringLiteral("妈妈"));
        EXPECT_EQ(again->findChild<QComboBox *>(k.categoryName())->currentText(), rs.text(k.type));
        EXPECT_EQ(Child<AmountEdit>(again, QStringLiteral("edMoney1"))->text(), QStringLiteral("88.80"));
        // Although 09:30 was stored, the reopened card shows the day at midnight.
        EXPECT_EQ(Child<QDateTimeEdit>(again, QStringLiteral("DateBegin"))->dateTime(), QDateTime(QDate(2026, 6, 15), QTime(0, 0)));

        // Deleted by another window meanwhile: the store fails and adds nothing.
        db().exec(QStringLiteral("DELETE FROM ") + k.table);
        recorder.clear();
        Child<QPushButton>(again, QStringLiteral("BtnSaveClose"))->click();
        EXPECT_EQ(recorder.texts(), QStringList{"保存失败！"});
        EXPECT_EQ(count(k), 0);
        // A failed store leaves the card open rather than accepted.
        EXPECT_NE(again->result(), QDialog::Accepted);
    }
}

TEST_F(AccountsTest, SearchStatementFindsByEachCriterionAndParentCategory)
{
    // Five expenses: three under the 餐饮 tree, one in 交通, and 早餐以外, whose name only starts like a
    // category; notes carry %, _ and a quote.
    add(Expense, "2026-03-01 08:00:00", "10", "早餐", "妈妈", "豆浆 100%");
    add(Expense, "2026-03-02 00:00:00", "20.5", "午餐", "admin", "面条_大碗");
    add(Expense, "2026-03-03 23:59:59", "5", "餐饮", "admin", "O'Neil");
    add(Expense, "2026-03-04 00:00:00", "7", "交通", "妈妈", "地铁");
    add(Expense, "2026-03-05 00:00:00", "3", "早餐以外", "妈妈", "不是早餐");
    struct Case
    {
        QStringList words;
        QString found; // the notes found, in key order
        QString total;
    };
    // Worked totals: all five give 10 + 20.5 + 5 + 7 + 3 = 45.50; 餐饮 takes itself and its two
    // children, 35.50, but not 早餐以外; % and _ match only the notes that hold them; exact search
    // matches O'Neil whatever its case but not the part O'; min 7 and max 20 give 10 + 7 = 17.00.
    const Case cases[] = {
        {{}, "豆浆 100%,面条_大碗,O'Neil,地铁,不是早餐", "45.50"},
        {{"category=餐饮"}, "豆浆 100%,面条_大碗,O'Neil", "35.50"},
        {{"category=早餐"}, "豆浆 100%", "10.00"},
        {{"category=早餐以外"}, "不是早餐", "3.00"},
        {{"person=妈妈"}, "豆浆 100%,地铁,不是早餐", "20.00"},
        {{"summary=%"}, "豆浆 100%", "10.00"},
        {{"summary=_"}, "面条_大碗", "20.50"},
        {{"summary='"}, "O'Neil", "5.00"},
        {{"summary=o'neil", "exact=1"}, "O'Neil", "5.00"},
        {{"summary=O'", "exact=1"}, "", "0.00"},
        {{"from=2026-03-02", "to=2026-03-03"}, "面条_大碗,O'Neil", "25.50"},
        {{"min=7", "max=20"}, "豆浆 100%,地铁", "17.00"},
        {{"min=20.5"}, "面条_大碗", "20.50"},
        {{"category=餐饮", "person=admin", "max=6"}, "O'Neil", "5.00"},
    };
    for (const Case &c : cases) {
        QString error;
        const auto criteria = ParseAccountCriteria(c.words, &error);
        ASSERT_TRUE(criteria) << error.toStdString();
        const auto statement = AccountSearchStatement(Expense, *criteria, &error);
        ASSERT_TRUE(statement);
        // The search returns the rows and the total of the amount column together.
        const SearchResult result = RunSearch(db(), *statement, Expense.amount);
        QStringList notes;
        for (int row = 0; row < result.count(); ++row)
            notes << result.rows->valueAt(row, Expense.note).toString();
        EXPECT_EQ(notes.join(','), c.found) << c.words.join(' ').toStdString();
        // Totals are compared as two-decimal text, "0.00" when nothing is found.
        EXPECT_EQ(result.total.toString(2), c.total) << c.words.join(' ').toStdString();
    }
    QString error;
    // The criterion parses, but the amount 1' is refused when the statement is built, with the
    // same message the windows show.
    EXPECT_FALSE(AccountSearchStatement(Expense, *ParseAccountCriteria({"min=1'"}, &error), &error));
    EXPECT_EQ(error, QStringLiteral("金额录入有误！"));
    // An unknown criterion name is refused by the parser itself.
    EXPECT_FALSE(ParseAccountCriteria({"colour=red"}, &error));
}

// The grid's rows, read a page at a time, are those of the search read whole,
// in every sort; the fixture holds more records than a page.
TEST_F(AccountsTest, OnDemandModelGivesTheRowsCountAndTotalOfTheWholeSearch)
{
    const char *const categories[] = {"早餐", "午餐", "餐饮", "交通", "早餐以外"};
    const char *const people[] = {"妈妈", "admin"};
    const char *const notes[] = {"豆浆 100%", "面条_大碗", "O'Neil", "地铁", "不是早餐"};
    // All 700 inserts run in one transaction and are committed together.
    Transaction t(db());
    for (int i = 0; i < 700; ++i)
        add(Expense, QStringLiteral("2026-03-%1 08:00:00").arg(i % 9 + 1, 2, 10, QLatin1Char('0')).toUtf8().constData(),
            QByteArray::number(i % 13 * 2.5).constData(), categories[i % 5], people[i % 2], notes[i % 4]);
    t.commit();
    const QStringList cases[] = {{},
                                 {"category=餐饮"},
                                 {"person=妈妈"},
                                 {"summary=_"},
                                 {"from=2026-03-02", "to=2026-03-03"},
                                 {"min=7", "max=20"},
                                 {"category=餐饮", "person=admin", "max=6"}};
    const QVector<SearchColumn> columns = AccountSearchColumns(Expense);
    for (const QStringList &words : cases) {
        QString error;
        const auto statement = AccountSearchStatement(Expense, *ParseAccountCriteria(words, &error), &error);
        ASSERT_TRUE(statement) << error.toStdString();
        const std::string what = words.join(' ').toStdString();
        // First in the statement's own order, then for every column in both directions.
        ExpectModelGivesTheSearch(db(), *statement, columns, Expense.key, Expense.amount, what);
        for (int column = 0; column < columns.size(); ++column)
            for (const bool descending : {true, false})
                ExpectModelGivesTheSearch(db(), statement->orderedBy(columns, column, descending), columns, Expense.key,
                                          Expense.amount, what + " sorted by " + std::to_string(column));
    }
}

TEST_F(AccountsTest, ExpenseWindowFindsByEachOfItsBoxes)
{
    add(Expense, "2026-03-01 08:00:00", "10", "早餐", "妈妈", "豆浆 100%");
    add(Expense, "2026-03-02 00:00:00", "20.5", "午餐", "admin", "面条_大碗");
    add(Expense, "2026-03-03 23:59:59", "5", "餐饮", "admin", "O'Neil");
    add(Expense, "2026-03-04 00:00:00", "7", "交通", "妈妈", "地铁");
    // The window is not shown; its search button still runs the query.
    ExpenseSearchWindow w;
    EXPECT_EQ(w.objectName(), QStringLiteral("frmOutMoneyAccountSearch"));
    // Puts every box back to no restriction and fuzzy summary matching, so each case tests one box
    // alone.
    auto reset = [&] {
        w.dateCheck()->setChecked(false);
        Child<QComboBox>(&w, QStringLiteral("cmbOutType"))->setCurrentIndex(0);
        Child<QComboBox>(&w, QStringLiteral("ZCMan"))->setCurrentIndex(0);
        Child<QLineEdit>(&w, QStringLiteral("edNote"))->clear();
        w.amountFrom()->clear();
        w.amountTo()->clear();
        w.fuzzyButton()->setChecked(true);
    };
    struct Case
    {
        const char *what;
        std::function<void()> set;
        int rows;
        const char *total;
    };
    // Four expenses, totalling 10 + 20.5 + 5 + 7 = 42.50; the 23:59:59 row falls inside a range
    // ending on 2026-03-03.
    const Case cases[] = {
        {"nothing", [] {}, 4, "42.50"},
        {"parent category", [&] { Child<QComboBox>(&w, QStringLiteral("cmbOutType"))->setCurrentIndex(Child<QComboBox>(&w, QStringLiteral("cmbOutType"))->findText("餐饮")); }, 3, "35.50"},
        {"sub-category", [&] { Child<QComboBox>(&w, QStringLiteral("cmbOutType"))->setCurrentIndex(Child<QComboBox>(&w, QStringLiteral("cmbOutType"))->findText("午餐")); }, 1, "20.50"},
        {"person", [&] { Child<QComboBox>(&w, QStringLiteral("ZCMan"))->setCurrentIndex(Child<QComboBox>(&w, QStringLiteral("ZCMan"))->findText("妈妈")); }, 2, "17.00"},
        {"summary %", [&] { Child<QLineEdit>(&w, QStringLiteral("edNote"))->setText("%"); }, 1, "10.00"},
        {"summary _", [&] { Child<QLineEdit>(&w, QStringLiteral("edNote"))->setText("_"); }, 1, "20.50"},
        {"summary quote, exact", [&] { Child<QLineEdit>(&w, QStringLiteral("edNote"))->setText("O'Neil"); w.exactButton()->setChecked(true); }, 1, "5.00"},
        {"summary part, exact", [&] { Child<QLineEdit>(&w, QStringLiteral("edNote"))->setText("O'"); w.exactButton()->setChecked(true); }, 0, "0.00"},
        {"amounts", [&] { w.amountFrom()->setText("7"); w.amountTo()->setText("10"); }, 2, "17.00"},
        {"dates", [&] {
             w.dateCheck()->setChecked(true);
             w.dateFrom()->setDate(QDate(2026, 3, 2));
             w.dateTo()->setDate(QDate(2026, 3, 3));
         }, 2, "25.50"},
    };
    for (const Case &c : cases) {
        reset();
        c.set();
        w.searchButton()->click();
        EXPECT_EQ(w.model()->rowCount(), c.rows) << c.what;
        // The title carries the row count, 0 included.
        EXPECT_EQ(w.windowTitle(), QStringLiteral("支出查询 共有 %1 条数据").arg(c.rows)) << c.what;
        // The footer's second text is the amount total; printing is enabled only when rows were
        // found.
        EXPECT_EQ(w.footer()->texts().value(1), QString::fromLatin1(c.total)) << c.what;
        EXPECT_EQ(w.printButton()->isEnabled(), c.rows > 0) << c.what;
    }
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.texts().join(' ').toStdString();
}

TEST_F(AccountsTest, SearchWindowTotalsExactlyAndActsOnItsRows)
{
    // Four decimals each: the total is taken before rounding.
    for (const char *day : {"2026-04-01 00:00:00", "2026-04-02 00:00:00", "2026-04-03 00:00:00"})
        add(Income, day, "1.0049", "工资", "admin", "月薪");
    // Three amounts of four decimals and one of 10.5, for the total below.
    add(Income, "2026-04-09 00:00:00", "10.5", "奖金", "妈妈", "年终");
    IncomeSearchWindow w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("收入查询"));
    EXPECT_EQ(Child<QComboBox>(&w, QStringLiteral("cmbInType"))->itemText(0), QString());
    EXPECT_EQ(Child<QComboBox>(&w, QStringLiteral("SRMan"))->itemText(0), QString());
    EXPECT_TRUE(w.fuzzyButton()->isChecked());
    // With no box set, search finds all four rows.
    ASSERT_TRUE(w.search());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("收入查询 共有 4 条数据"));
    // 3 × 1.0049 + 10.5 = 13.5147, shown as 13.51; rounding each amount first would give 13.50.
    EXPECT_EQ(w.footer()->texts().value(1), QStringLiteral("13.51"));
    EXPECT_TRUE(w.printButton()->isEnabled());

    Child<QComboBox>(&w, QStringLiteral("cmbInType"))->setCurrentIndex(Child<QComboBox>(&w, QStringLiteral("cmbInType"))->findText("工资"));
    w.searchButton()->click();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("收入查询 共有 3 条数据"));
    // 3 × 1.0049 = 3.0147, shown as 3.01.
    EXPECT_EQ(w.footer()->texts().value(1), QStringLiteral("3.01"));

    // The date range takes the whole of its last day and not the next.
    Child<QComboBox>(&w, QStringLiteral("cmbInType"))->setCurrentIndex(0);
    w.dateCheck()->setChecked(true);
    w.dateFrom()->setDate(QDate(2026, 4, 2));
    w.dateTo()->setDate(QDate(2026, 4, 3));
    w.searchButton()->click();
    // The 2026-04-02 and 2026-04-03 rows; 2026-04-01 and 2026-04-09 lie outside.
    EXPECT_EQ(w.model()->rowCount(), 2);
    w.dateCheck()->setChecked(false);

    // Amounts that are no numbers are refused when 查询 is pressed.
    w.amountFrom()->setText(QStringLiteral("1.2.3"));
    recorder.clear();
    // The refused search keeps the rows of the previous one.
    EXPECT_FALSE(w.search());
    EXPECT_EQ(recorder.texts(), QStringList{"金额录入有误！"});
    EXPECT_EQ(w.model()->rowCount(), 2);
    w.amountFrom()->setText(QStringLiteral("10"));
    ASSERT_TRUE(w.search());
    // Only the 10.5 row reaches a minimum of 10.
    EXPECT_EQ(w.model()->rowCount(), 1);
    w.amountFrom()->clear();

    // Header clicks sort through the database, descending first.
    ASSERT_TRUE(w.search());
    // The first click on column 1 puts 年终 first of the four rows, the second puts it last.
    w.sortByColumn(1);
    EXPECT_EQ(w.model()->rowFields(0).value("InNote").toString(), QStringLiteral("年终"));
    w.sortByColumn(1);
    EXPECT_EQ(w.model()->rowFields(3).value("InNote").toString(), QStringLiteral("年终"));

    // The pop-up menu's items.
    QStringList items;
    for (QAction *a : w.popupMenu()->actions())
        if (!a->isSeparator())
            items << a->text();
    EXPECT_EQ(items, (QStringList{"收入录入", "收入修改", "删除收入", "导出到Excel"}));
    ExpenseSearchWindow out;
    items.clear();
    for (QAction *a : out.popupMenu()->actions())
        if (!a->isSeparator())
            items << a->text();
    EXPECT_EQ(items, (QStringList{"支出录入", "支出修改", "删除支出", "导出到Excel"}));

    // 收入修改 opens the card for the current row and returns to it afterwards.
    w.grid()->selectRow(0);
    const qint64 key = w.model()->keyAt(0);
    // Fires while editCurrent's modal card runs; it types 99, saves and closes, and skips any
    // other modal window.
    QTimer::singleShot(50, [] {
        auto *card = qobject_cast<AccountCardWindow *>(QApplication::activeModalWidget());
        if (card && &card->kind() != &Income)
            card = nullptr;
        if (!card)
            return;
        Child<AmountEdit>(card, QStringLiteral("edMoney1"))->setText(QStringLiteral("99"));
        Child<QPushButton>(card, QStringLiteral("BtnSaveClose"))->click();
        if (card->isVisible())
            card->reject();
    });
    w.editCurrent();
    EXPECT_EQ(w.model()->keyAt(w.grid()->currentRow()), key);
    // 99 in ten-thousandths is 990000.
    EXPECT_EQ(Money::fromVariant(db().scalar("SELECT InMoney FROM InMoneyAccount WHERE InID = ?", {key})),
              Money::fromUnits(990000));
}

TEST_F(AccountsTest, DeletingAGeneratedIncomeClearsTheGiftsLink)
{
    GiftRecord gift;
    gift.enterName = QStringLiteral("张三");
    gift.date = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
    gift.amount = Money::fromUnits(2000000);
    gift.receiver = QStringLiteral("admin");
    GiftStore gifts(db(), GiftKind::received());
    // A received gift of 200 (2000000 units) with the income option generates an income of
    // category 工资.
    ASSERT_EQ(gifts.store(gift, {true, QStringLiteral("工资")}), IncomeOutcome::Created);
    // The generated income points back to the gift through LSInID, and the gift points to it
    // through SZInID.
    const qint64 income = db().scalar("SELECT InID FROM InMoneyAccount WHERE LSInID = ?", {gift.inId}).toLongLong();
    ASSERT_GT(income, 0);
    EXPECT_EQ(db().scalar("SELECT SZInID FROM InMoney").toLongLong(), income);

    IncomeSearchWindow w;
    ASSERT_TRUE(w.search());
    ASSERT_EQ(w.model()->rowCount(), 1);
    w.grid()->selectRow(0);
    recorder.answers = {MsgResult::No};
    // The first delete is answered No and keeps the income; the second removes it.
    w.deleteCurrent();
    EXPECT_EQ(count(Income), 1);
    w.deleteCurrent();
    EXPECT_EQ(recorder.last(), QStringLiteral("确定要删除吗？"));
    EXPECT_EQ(count(Income), 0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("收入查询 共有 0 条数据"));
    // The gift stays, without a link to the deleted income.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM InMoney").toInt(), 1);
    EXPECT_TRUE(db().scalar("SELECT SZInID FROM InMoney").isNull());

    // Editing the gift afterwards: without the option nothing is generated, with it a new income is.
    EXPECT_FALSE(gifts.hasGenerated(gift.inId));
    gift.amount = Money::fromUnits(3000000);
    // Storing without the option generates nothing and throws nothing.
    EXPECT_NO_THROW(EXPECT_EQ(gifts.store(gift, {false, {}}), IncomeOutcome::None));
    EXPECT_EQ(count(Income), 0);
    // With the option on again a fresh income is created and linked.
    EXPECT_NO_THROW(EXPECT_EQ(gifts.store(gift, {true, QStringLiteral("奖金")}), IncomeOutcome::Created));
    const qint64 again = db().scalar("SELECT InID FROM InMoneyAccount WHERE LSInID = ?", {gift.inId}).toLongLong();
    EXPECT_EQ(db().scalar("SELECT SZInID FROM InMoney").toLongLong(), again);

    // Expenses generated by gifts given are treated alike.
    GiftRecord given = gift;
    given.inId = 0;
    GiftStore givenStore(db(), GiftKind::given());
    // A given gift generates an expense of category 交通; removing it through AccountStore clears
    // the gift's SZOutID.
    givenStore.store(given, {true, QStringLiteral("交通")});
    const qint64 expense = db().scalar("SELECT OutID FROM OutMoneyAccount").toLongLong();
    AccountStore(db(), Expense).remove(expense);
    EXPECT_TRUE(db().scalar("SELECT SZOutID FROM OutMoney").isNull());
    EXPECT_EQ(count(Expense), 0);
}

TEST_F(AccountsTest, HbtoolSearchesIncomesAndExpensesAsTheWindowDoes)
{
    add(Income, "2026-04-01 00:00:00", "1.0049", "工资", "admin", "月薪");
    add(Income, "2026-04-02 00:00:00", "1.0049", "工资", "admin", "月薪 'b'");
    add(Expense, "2026-03-01 00:00:00", "10", "早餐", "妈妈", "豆浆");
    add(Expense, "2026-03-02 00:00:00", "20.5", "午餐", "admin", "面条");
    const QString hbtool = QDir(ProgramFolder()).filePath(QStringLiteral("hbtool"));
    // Runs hbtool's search on the test database, waits up to 60 seconds, and returns standard
    // output and standard error together.
    auto run = [&](const QStringList &args, int *code) {
        QProcess p;
        p.start(hbtool, QStringList{QStringLiteral("search"), db().path()} + args);
        p.waitForFinished(60000);
        *code = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    };
    int code = -1;
    // Each found row is printed as a number, summary, day and amount separated by bars, and a last
    // line gives the count and total: 1.0049 shows as 1.00 but the two sum to 2.01.
    EXPECT_EQ(run({"incomes"}, &code), QStringLiteral("1|月薪|2026-04-01|1.00\n2|月薪 'b'|2026-04-02|1.00\n2|2.01\n"));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(run({"expenses", "category=餐饮", "person=妈妈"}, &code), QStringLiteral("1|豆浆|2026-03-01|10.00\n1|10.00\n"));
    EXPECT_EQ(run({"incomes", "summary='", "from=2026-04-02"}, &code), QStringLiteral("2|月薪 'b'|2026-04-02|1.00\n1|1.00\n"));
    // A bad amount prints the windows' message and exits with code 1.
    EXPECT_EQ(run({"expenses", "max=x"}, &code).trimmed(), QStringLiteral("金额录入有误！"));
    EXPECT_EQ(code, 1);
}

using AccountsHostTest = MdiHostTest;

TEST_F(AccountsHostTest, MainWindowCommandsOpenTheSixWindows)
{
    // Each command of the main window opens an MDI sub-window, recognised by its widget's object
    // name.
    const std::pair<const char *, const char *> mdi[] = {{"N37", "frmInMoneyAccount"},
                                                         {"N38", "frmInMoneyAccountSearch"},
                                                         {"N101", "frmOutMoneyAccountTable"},
                                                         {"N41", "frmOutMoneyAccountSearch"}};
    for (const auto &[action, name] : mdi) {
        run(action);
        ASSERT_FALSE(subs().isEmpty()) << action;
        EXPECT_EQ(subs().last()->widget()->objectName(), QString::fromLatin1(name)) << action;
    }
    const std::pair<const char *, const char *> modal[] = {{"N100", "frmInMoneyAccountCard"}, {"N40", "frmOutMoneyAccount"}};
    for (const auto &[action, name] : modal) {
        QString seen;
        // run blocks while the modal window is open, so the timer records its name and closes it
        // with 退出.
        QTimer::singleShot(50, [&seen] {
            QWidget *dlg = QApplication::activeModalWidget();
            if (!dlg)
                return;
            seen = dlg->objectName();
            dlg->findChild<QPushButton *>(QStringLiteral("rBtnExit"))->click();
        });
        run(action);
        EXPECT_EQ(seen, QString::fromLatin1(name)) << action;
    }
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.texts().join(' ').toStdString();
}

TEST_F(AccountsHostTest, OnANewIncomeCardAltKeysTypeNothingAndExitAlwaysCloses)
{
    // A recorder local to this test, installed for the card and removed at the end.
    RecordingSoundPlayer sound; // the digits typed are spoken
    SetAppSound(&sound);
    struct Seen
    {
        QString title, amount, note;
        bool closed = false;
    } seen;
    QTimer::singleShot(50, [&seen] {
        auto *card = qobject_cast<AccountCardWindow *>(QApplication::activeModalWidget());
        if (!card)
            return;
        seen.title = card->windowTitle();
        QLineEdit *note = Child<QLineEdit>(card, QStringLiteral("edNote"));
        Child<AmountEdit>(card, QStringLiteral("edMoney1"))->setFocus();
        QTest::keyClicks(Child<AmountEdit>(card, QStringLiteral("edMoney1")), QStringLiteral("12"));
        // Alt+A in the amount field adds nothing, so "12" stays.
        QTest::keyClick(Child<AmountEdit>(card, QStringLiteral("edMoney1")), Qt::Key_A, Qt::AltModifier);
        seen.amount = Child<AmountEdit>(card, QStringLiteral("edMoney1"))->text();
        note->setFocus();
        QTest::keyClick(note, Qt::Key_K, Qt::AltModifier);
        seen.note = note->text();
        // An amount that is no number: 退出 still closes the card, unasked.
        Child<AmountEdit>(card, QStringLiteral("edMoney1"))->setText(QStringLiteral("12a"));
        Child<AmountEdit>(card, QStringLiteral("edMoney1"))->setFocus();
        // A real mouse click, so the focus leaves the amount field with "12a" in it; the card must
        // still close without a message.
        QTest::mouseClick(Child<QPushButton>(card, QStringLiteral("rBtnExit")), Qt::LeftButton);
        seen.closed = !card->isVisible();
        if (!seen.closed)
            card->reject();
    });
    run("N100");
    EXPECT_EQ(seen.title, QStringLiteral("收入录入"));
    EXPECT_EQ(seen.amount, QStringLiteral("12"));
    EXPECT_EQ(seen.note, QString());
    EXPECT_TRUE(seen.closed);
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.texts().join(' ').toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM InMoneyAccount")).toInt(), 0);
    SetAppSound(nullptr);
}

// Only the summary is written in the preferred input method, on the cards and
// in the searches.
TEST_F(AccountsTest, OnlyTheSummarySwitchesThePreferredInputMethodOn)
{
    AccountCardWindow incomeCard(Income, 0);
    AccountCardWindow expenseCard(Expense, 0);
    IncomeSearchWindow incomeSearch;
    ExpenseSearchWindow expenseSearch;
    // Each card and search window reports only edNote among its fields.
    for (QWidget *w : std::initializer_list<QWidget *>{&incomeCard, &expenseCard, &incomeSearch, &expenseSearch})
        EXPECT_EQ(FieldsThatSwitchImeOn(w), QStringList{QStringLiteral("edNote")}) << w->metaObject()->className();
}
