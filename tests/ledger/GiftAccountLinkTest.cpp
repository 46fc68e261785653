#include "TestSupport.h"

#include "accounts/base/AccountStore.h"
#include "core/db/RecordSet.h"
#include "ledger/base/GiftAccountLink.h"
#include "ledger/base/GiftStore.h"

namespace {

Money yuan(qint64 n) { return Money::fromUnits(n * Money::Scale); }

// Two gifts of a kind, stored without generated records; the link is driven by
// hand, as the gift and account stores drive it.
class GiftAccountLinkTest : public DbTest
{
protected:
    qint64 addGift(const GiftKind &k, const QString &name, std::optional<Money> amount)
    {
        GiftRecord g;
        g.enterName = name;
        g.date = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
        g.amount = amount;
        g.receiver = QStringLiteral("admin");
        GiftStore(db(), k).store(g, {});
        return g.inId;
    }
    GiftRecord gift(const GiftKind &k, qint64 id) { return *GiftStore(db(), k).read(id); }
    // The gift's link column: 0 when NULL.
    qint64 linkOf(const GiftKind &k, qint64 giftId)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(k.link, k.table, k.key), {giftId})
            .toLongLong();
    }
    // The keys of the records pointing back at the gift.
    QList<qint64> recordsOf(const GiftKind &k, qint64 giftId)
    {
        QList<qint64> keys;
        for (RecordSet rs = db().query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1")
                                           .arg(k.accountKey, k.account, k.accountLink),
                                       {giftId});
             !rs.eof(); rs.next())
            keys << rs.value(0).toLongLong();
        return keys;
    }
    qint64 recordCount(const GiftKind &k)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + k.account).toLongLong();
    }
};

const GiftKind *const Kinds[] = {&GiftKind::received(), &GiftKind::given()};

} // namespace

// Both ends of the tie are written together, and each kind ties its own tables.
TEST_F(GiftAccountLinkTest, AGeneratedRecordAndItsGiftPointAtEachOther)
{
    for (const GiftKind *k : Kinds) {
        SCOPED_TRACE(k->table.toStdString());
        const qint64 a = addGift(*k, QStringLiteral("甲"), yuan(200));
        const qint64 b = addGift(*k, QStringLiteral("乙"), yuan(300));
        GiftAccountLink link(db(), *k);
        EXPECT_FALSE(link.hasRecord(a));
        EXPECT_EQ(link.recordCategory(a), QString());

        ASSERT_EQ(link.follow(gift(*k, a), true, {true, QStringLiteral(" 人情 ")}), IncomeOutcome::Created);
        ASSERT_EQ(link.follow(gift(*k, b), true, {true, QStringLiteral("人情")}), IncomeOutcome::Created);
        const QList<qint64> recordA = recordsOf(*k, a);
        ASSERT_EQ(recordA.size(), 1);
        EXPECT_EQ(linkOf(*k, a), recordA.first());
        EXPECT_NE(linkOf(*k, b), recordA.first());
        EXPECT_TRUE(link.hasRecord(a));
        EXPECT_EQ(link.recordCategory(a), QStringLiteral("人情"));

        // An edit updates the same record; the tie stays.
        GiftRecord changed = gift(*k, a);
        changed.amount = yuan(250);
        EXPECT_EQ(link.follow(changed, false, {true, QStringLiteral("其他")}), IncomeOutcome::Updated);
        EXPECT_EQ(recordsOf(*k, a), recordA);
        EXPECT_EQ(linkOf(*k, a), recordA.first());
        EXPECT_EQ(link.recordCategory(a), QStringLiteral("其他"));
    }
}

// The options that generate nothing write nothing, on either end.
TEST_F(GiftAccountLinkTest, NothingToGenerateLeavesBothEndsAsTheyWere)
{
    struct Case
    {
        const char *what;
        std::optional<Money> amount;
        IncomeOption option;
        IncomeOutcome outcome;
    };
    const Case cases[] = {
        {"option off", yuan(100), {false, QStringLiteral("人情")}, IncomeOutcome::None},
        {"blank category", yuan(100), {true, QStringLiteral("  ")}, IncomeOutcome::NoCategory},
        {"no amount", std::nullopt, {true, QStringLiteral("人情")}, IncomeOutcome::NoAmount},
        {"zero amount", Money(), {true, QStringLiteral("人情")}, IncomeOutcome::NoAmount},
    };
    for (const GiftKind *k : Kinds) {
        for (const Case &c : cases) {
            SCOPED_TRACE(k->table.toStdString() + " " + c.what);
            const qint64 id = addGift(*k, QStringLiteral("丙"), c.amount);
            EXPECT_EQ(GiftAccountLink(db(), *k).follow(gift(*k, id), true, c.option), c.outcome);
            EXPECT_TRUE(recordsOf(*k, id).isEmpty());
            EXPECT_EQ(linkOf(*k, id), 0);
        }
    }
}

// A record dropped from either end leaves no half of the tie behind: the gift
// edited down to a present, the gift deleted, the record deleted on its own.
TEST_F(GiftAccountLinkTest, EitherEndGoingTakesTheTieWithIt)
{
    for (const GiftKind *k : Kinds) {
        SCOPED_TRACE(k->table.toStdString());
        GiftAccountLink link(db(), *k);
        qint64 ids[3];
        for (qint64 &id : ids) {
            id = addGift(*k, QStringLiteral("丁"), yuan(100));
            ASSERT_EQ(link.follow(gift(*k, id), true, {true, QStringLiteral("人情")}), IncomeOutcome::Created);
        }
        const qint64 others = recordCount(*k) - 3;
        const qint64 kept = linkOf(*k, ids[2]);

        GiftRecord present = gift(*k, ids[0]);
        present.amount.reset();
        present.present = QStringLiteral("花瓶");
        EXPECT_EQ(link.follow(present, false, {true, QStringLiteral("人情")}), IncomeOutcome::NoAmount);
        EXPECT_TRUE(recordsOf(*k, ids[0]).isEmpty());
        EXPECT_EQ(linkOf(*k, ids[0]), 0);

        link.giftRemoved(ids[1]);
        EXPECT_TRUE(recordsOf(*k, ids[1]).isEmpty());

        // The record deleted on its own, through the accounts: its gift stays, unlinked.
        const AccountKind &accounts = k == &GiftKind::received() ? AccountKind::income() : AccountKind::expense();
        EXPECT_EQ(&accounts.generatingGift(), k);
        AccountStore(db(), accounts).remove(kept);
        EXPECT_EQ(linkOf(*k, ids[2]), 0);
        EXPECT_FALSE(link.hasRecord(ids[2]));
        EXPECT_TRUE(GiftStore(db(), *k).read(ids[2]).has_value());
        EXPECT_EQ(recordCount(*k), others);
    }
}
