/*
 * Checks, inside the MDI host, that the account card stores the date typed after 保存新添 rather than
 * dropping it. SetUp adds one income and one expense category and installs a fixed clock, so a
 * record saved without a typed date gets 2026-06-15. Each pass opens the income or the expense
 * card through a host action. It then drives the modal card from a timer callback and reads back
 * the stored rows in key order. TearDown removes the clock before the host fixture is torn down.
 */
#include "MdiHost.h"

#include "FindWidget.h"

#include "accounts/AccountCard.h"
#include "accounts/base/CategoryStore.h"
#include "core/db/RecordSet.h"
#include "core/platform/base/Clock.h"
#include "core/widgets/AmountEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class CardDateHostTest : public MdiHostTest
{
protected:
    // Parent 1 and parent 2 are the income and expense roots, so each card's category combo has
    // one entry to pick.
    void SetUp() override
    {
        MdiHostTest::SetUp();
        CategoryStore cats(db());
        cats.add(1, QStringLiteral("工资"));
        cats.add(2, QStringLiteral("交通"));
        SetAppClock(&clock);
    }
    void TearDown() override
    {
        SetAppClock(nullptr);
        MdiHostTest::TearDown();
    }
    // 2026-06-15 09:30 becomes the first record's date, because the first save happens before any
    // date is typed.
    FixedClock clock{QDateTime(QDate(2026, 6, 15), QTime(9, 30))};
};

// Picks the last entry of the category and person combos, whose object names come from the kind,
// and types the amount into edMoney1.
void fill(AccountCardWindow *card, const AccountKind &k, const char *amount)
{
    for (const QString &name : {k.categoryName(), k.personName()}) {
        auto *combo = card->findChild<QComboBox *>(name);
        combo->setCurrentIndex(combo->count() - 1);
    }
    Child<AmountEdit>(card, QStringLiteral("edMoney1"))->setText(QString::fromLatin1(amount));
}

// Puts the caret on the weekday, the last part of the long date.
void caretOnWeekday(QDateTimeEdit *date)
{
    // Key_End moves the caret to the last section; the assertion proves that section is the
    // weekday before the test relies on it.
    date->setFocus();
    QTest::keyClick(date, Qt::Key_End);
    ASSERT_EQ(date->currentSectionIndex(), date->sectionCount() - 1);
}

} // namespace

TEST_F(CardDateHostTest, DateTypedAfterSaveAndNewIsTheDateStored)
{
    // The action names are run by the host to open the card; each is paired with the kind whose
    // table and columns are read back.
    const std::pair<const char *, const AccountKind *> cards[] = {{"N100", &AccountKind::income()},
                                                                 {"N40", &AccountKind::expense()}};
    for (const auto &[action, kind] : cards) {
        const AccountKind &k = *kind;
        QDateTimeEdit::Section afterReset = QDateTimeEdit::NoSection;
        bool ran = false;
        // run(action) blocks while the card is modal, so the script is queued first and runs
        // inside the card's event loop; if no modal widget is found, ran stays false and the
        // assertion below fails.
        QTimer::singleShot(50, [&] {
            auto *card = qobject_cast<AccountCardWindow *>(QApplication::activeModalWidget());
            if (!card)
                return;
            ran = true;
            // The user worked in the date field last, its caret on the weekday,
            // and stored with 保存新添; the card is reset for the next record.
            fill(card, k, "10");
            caretOnWeekday(Child<QDateTimeEdit>(card, QStringLiteral("DateBegin")));
            Child<QPushButton>(card, QStringLiteral("rBtnSaveNew"))->click();
            // Records where the caret sits after the reset; the test expects YearSection, so the
            // digits typed next fill year, month and day in turn.
            afterReset = Child<QDateTimeEdit>(card, QStringLiteral("DateBegin"))->currentSection();
            QTest::keyClicks(Child<QDateTimeEdit>(card, QStringLiteral("DateBegin")), QStringLiteral("20261209"));
            fill(card, k, "20");
            Child<QPushButton>(card, QStringLiteral("rBtnSaveNew"))->click();

            // A date typed with the caret left on the weekday is not dropped either.
            caretOnWeekday(Child<QDateTimeEdit>(card, QStringLiteral("DateBegin")));
            QTest::keyClicks(Child<QDateTimeEdit>(card, QStringLiteral("DateBegin")), QStringLiteral("20270102"));
            fill(card, k, "30");
            // If 保存关闭 left the card open, reject it so run() returns and the checks still run.
            Child<QPushButton>(card, QStringLiteral("BtnSaveClose"))->click();
            if (card->isVisible())
                card->reject();
        });
        run(action);
        ASSERT_TRUE(ran) << action;
        EXPECT_EQ(afterReset, QDateTimeEdit::YearSection) << action;
        // left(10) keeps only the date part of the stored text, so the time of day does not affect
        // the comparison.
        RecordSet rs = db().query(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4").arg(k.date, k.amount, k.table, k.key));
        QStringList stored;
        for (; !rs.eof(); rs.next())
            stored << rs.text(k.date).left(10) + QLatin1Char('|') + rs.money(k.amount).toString();
        EXPECT_EQ(stored, (QStringList{"2026-06-15|10.00", "2026-12-09|20.00", "2027-01-02|30.00"})) << action;
        // Three saves, so three 保存成功！ messages are expected; clearing the recorder keeps the
        // second pass's count separate.
        EXPECT_EQ(recorder.texts(), (QStringList{"保存成功！", "保存成功！", "保存成功！"})) << action;
        recorder.clear();
    }
}
