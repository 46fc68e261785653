/*
 * Holds the gift rules shared by the list and the card (checks, normalisation, carry-over to the
 * next row, message texts) and GiftStore, which reads and writes gifts in InMoney and their
 * generated income in InMoneyAccount. Income rows point back to the gift through LSInID, and the
 * gift points to its income through SZInID. store writes the gift and then applies the income
 * choice within one Transaction, reaching commit only after both succeed. remove clears both
 * tables for a gift.
 */
#include "ledger/GiftRules.h"

#include "core/db/Database.h"
#include "core/db/RecordSet.h"

namespace {

// A missing amount is written as a NULL parameter, not as zero.
QVariant moneyValue(const std::optional<Money> &m)
{
    return m ? m->toVariant() : QVariant();
}

// An invalid date is written as a NULL parameter.
QVariant dateValue(const QDateTime &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// A NULL column gives nullopt, so a present-only gift reads back with no amount instead of zero.
std::optional<Money> moneyField(const RecordSet &rs, const QString &column)
{
    if (rs.isNull(column))
        return std::nullopt;
    return rs.money(column);
}

// Accepts a native QDateTime or text. Text is tried as yyyy-MM-dd HH:mm:ss, then its first ten
// characters as a date at midnight; if both fail the result is invalid.
QDateTime dateField(const RecordSet &rs, const QString &column)
{
    if (rs.isNull(column))
        return {};
    const QVariant v = rs.value(column);
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString t = v.toString();
    QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid())
        d = QDateTime(QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return d;
}

} // namespace

namespace GiftRules {

// Drops every whitespace character, inner ones included, so "张 三 " becomes "张三".
QString withoutBlanks(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name)
        if (!c.isSpace())
            out.append(c);
    return out;
}

// The first failing check gives its message; an empty string means the row is accepted. A gift
// needs an amount or a present, and a present value needs a present.
QString checkListRow(const GiftRecord &g, const IncomeOption &income)
{
    if (isZeroOrEmpty(g.amount) && isBlank(g.present))
        return QStringLiteral("没有录入礼金！");
    if (isBlank(g.enterName))
        return QStringLiteral("没有录入姓名！");
    if (isBlank(g.receiver))
        return QStringLiteral("没有录入收礼人！");
    if (!isZeroOrEmpty(g.presentValue) && isBlank(g.present))
        return QStringLiteral("您录入了礼品价值，但没有录入礼品！");
    if (income.generate && isBlank(income.category))
        return QStringLiteral("您选择了自动生成收入，但没有选择收入类别，无法保存！");
    return {};
}

// Blank present and note become null strings. A missing present value becomes Money(), so LPJZ is
// never written NULL from the list, while a missing amount stays missing.
void normaliseListRow(GiftRecord &g)
{
    g.enterName = withoutBlanks(g.enterName);
    if (isBlank(g.present))
        g.present = QString();
    if (isBlank(g.note))
        g.note = QString();
    if (!g.presentValue)
        g.presentValue = Money();
}

// Occasion, date and receiver always carry over; name, present, value and note never do. When
// inheriting, a missing amount becomes Money(), so the next row shows a zero amount.
GiftRecord carryOver(const GiftRecord &stored, bool inheritAmount, bool inheritRelation)
{
    GiftRecord next;
    next.occasion = stored.occasion;
    next.date = stored.date;
    next.receiver = stored.receiver;
    if (inheritRelation)
        next.relation = stored.relation;
    if (inheritAmount)
        next.amount = stored.amount ? stored.amount : std::optional<Money>(Money());
    return next;
}

QString lockedEditMessage()
{
    return QStringLiteral("你此条收礼已自动生成了收入，你在修改前，必须先选中“自动生成收入”，才能进行修改。");
}

// field is set to None first, then to the field of the first failing check so the caller can focus
// it; a null field pointer is allowed. Generating needs an amount even when a present value is
// given.
QString checkCard(const CardFields &f, CardField *field)
{
    auto refuse = [field](CardField which, const char16_t *message) {
        if (field)
            *field = which;
        return QString::fromUtf16(message);
    };
    if (field)
        *field = CardField::None;
    if (isBlank(f.name))
        return refuse(CardField::Name, u"请输入姓名！");
    if (isBlank(f.amountText) && isBlank(f.presentValueText))
        return refuse(CardField::Amount, u"请输入礼金！");
    if (f.generate && isBlank(f.amountText))
        return refuse(CardField::Amount, u"你选择了自动生成收入，但没有录入礼金，请输入礼金！");
    if (isBlank(f.receiver))
        return refuse(CardField::Receiver, u"请选择收礼人！");
    if (f.generate && isBlank(f.category))
        return refuse(CardField::Category, u"请选择收入类别！");
    if (!isBlank(f.presentValueText) && isBlank(f.present))
        return refuse(CardField::Present, u"您录入了礼品价值，但没有录入礼品，请录入礼品！");
    return {};
}

QString incomeNote(const QString &enterName)
{
    return QStringLiteral("收礼生成收入，收：") + enterName;
}

} // namespace GiftRules

// A valid scalar means at least one income row refers to the gift.
bool GiftStore::hasIncome(qint64 inId)
{
    return m_db.scalar(QStringLiteral("SELECT 1 FROM InMoneyAccount WHERE LSInID = ? LIMIT 1"), {inId}).isValid();
}

QString GiftStore::incomeCategory(qint64 inId)
{
    return m_db.scalar(QStringLiteral("SELECT InType FROM InMoneyAccount WHERE LSInID = ? ORDER BY InID LIMIT 1"),
                       {inId})
        .toString();
}

// An unknown key gives nullopt.
std::optional<GiftRecord> GiftStore::read(qint64 inId)
{
    RecordSet rs = m_db.query(QStringLiteral("SELECT InID, EnterName, InClientName, InClientStye, InDate, InMoney, "
                                             "SLP, LPJZ, SLMan, InNote FROM InMoney WHERE InID = ?"),
                              {inId});
    if (rs.eof())
        return std::nullopt;
    GiftRecord g;
    g.inId = rs.integer(QStringLiteral("InID"));
    g.enterName = rs.text(QStringLiteral("EnterName"));
    g.occasion = rs.text(QStringLiteral("InClientName"));
    g.relation = rs.text(QStringLiteral("InClientStye"));
    g.date = dateField(rs, QStringLiteral("InDate"));
    g.amount = moneyField(rs, QStringLiteral("InMoney"));
    g.present = rs.text(QStringLiteral("SLP"));
    g.presentValue = moneyField(rs, QStringLiteral("LPJZ"));
    g.receiver = rs.text(QStringLiteral("SLMan"));
    g.note = rs.text(QStringLiteral("InNote"));
    return g;
}

// The gift's key is set only after commit, so if anything throws the caller's record keeps its old
// key and a failed insert is not taken for stored.
IncomeOutcome GiftStore::store(GiftRecord &gift, const IncomeOption &income)
{
    const bool isNew = gift.inId <= 0;
    const QVariantList values{gift.enterName,  gift.occasion,  gift.relation,
                              dateValue(gift.date), moneyValue(gift.amount), gift.present,
                              moneyValue(gift.presentValue), gift.receiver, gift.note};
    Transaction t(m_db);
    qint64 id = gift.inId;
    if (isNew) {
        m_db.exec(QStringLiteral("INSERT INTO InMoney (EnterName, InClientName, InClientStye, InDate, InMoney, SLP, "
                                 "LPJZ, SLMan, InNote) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  values);
        id = m_db.lastInsertId();
    } else {
        QVariantList params = values;
        params << id;
        m_db.exec(QStringLiteral("UPDATE InMoney SET EnterName = ?, InClientName = ?, InClientStye = ?, InDate = ?, "
                                 "InMoney = ?, SLP = ?, LPJZ = ?, SLMan = ?, InNote = ? WHERE InID = ?"),
                  params);
        // No row changed means the gift was deleted meanwhile, so the store fails instead of
        // generating income for a missing gift.
        if (m_db.changes() == 0)
            throw DbError(QStringLiteral("gift %1 no longer exists").arg(id));
    }
    GiftRecord stored = gift;
    stored.inId = id;
    const IncomeOutcome outcome = applyIncome(stored, isNew, income);
    t.commit();
    gift.inId = id;
    return outcome;
}

// Generate off leaves income untouched; no category gives NoCategory. An existing gift with no
// amount loses its income and SZInID. Otherwise an existing gift's first income row is updated,
// keeping its note; a new gift, or one without income, gets an inserted row linked both ways.
IncomeOutcome GiftStore::applyIncome(const GiftRecord &gift, bool isNew, const IncomeOption &income)
{
    if (!income.generate)
        return IncomeOutcome::None;
    if (GiftRules::isBlank(income.category))
        return IncomeOutcome::NoCategory;
    if (!gift.amount) {
        // A gift edited down to a present alone keeps no income of its old amount.
        if (!isNew) {
            m_db.exec(QStringLiteral("DELETE FROM InMoneyAccount WHERE LSInID = ?"), {gift.inId});
            m_db.exec(QStringLiteral("UPDATE InMoney SET SZInID = NULL WHERE InID = ?"), {gift.inId});
        }
        return IncomeOutcome::NoAmount;
    }
    // Trimmed here, so a category with surrounding spaces, which passes isBlank, is stored without
    // them.
    const QString category = income.category.trimmed();
    if (!isNew) {
        const QVariant existing = m_db.scalar(
            QStringLiteral("SELECT InID FROM InMoneyAccount WHERE LSInID = ? ORDER BY InID LIMIT 1"), {gift.inId});
        if (existing.isValid()) {
            m_db.exec(QStringLiteral("UPDATE InMoneyAccount SET InDate = ?, InMoney = ?, InType = ?, SRMan = ? "
                                     "WHERE InID = ?"),
                      {dateValue(gift.date), moneyValue(gift.amount), category, gift.receiver, existing});
            return IncomeOutcome::Updated;
        }
    }
    m_db.exec(QStringLiteral("INSERT INTO InMoneyAccount (InDate, InMoney, InType, SRMan, InNote, LSInID) "
                             "VALUES (?, ?, ?, ?, ?, ?)"),
              {dateValue(gift.date), moneyValue(gift.amount), category, gift.receiver,
               GiftRules::incomeNote(gift.enterName), gift.inId});
    const qint64 incomeId = m_db.lastInsertId();
    m_db.exec(QStringLiteral("UPDATE InMoney SET SZInID = ? WHERE InID = ?"), {incomeId, gift.inId});
    return IncomeOutcome::Created;
}

// The income rows go first, then the gift, inside one transaction.
void GiftStore::remove(qint64 inId)
{
    Transaction t(m_db);
    m_db.exec(QStringLiteral("DELETE FROM InMoneyAccount WHERE LSInID = ?"), {inId});
    m_db.exec(QStringLiteral("DELETE FROM InMoney WHERE InID = ?"), {inId});
    t.commit();
}
