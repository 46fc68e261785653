#include "ledger/base/GiftRules.h"

#include "core/db/Database.h"
#include "core/db/RecordSet.h"

namespace {

QVariant moneyValue(const std::optional<Money> &m)
{
    return m ? m->toVariant() : QVariant();
}

QVariant dateValue(const QDateTime &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

std::optional<Money> moneyField(const RecordSet &rs, const QString &column)
{
    if (rs.isNull(column))
        return std::nullopt;
    return rs.money(column);
}

} // namespace

namespace GiftRules {

QString withoutBlanks(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name)
        if (!c.isSpace())
            out.append(c);
    return out;
}

QString checkListRow(const GiftRecord &g, const IncomeOption &income, const GiftKind &kind)
{
    if (isZeroOrEmpty(g.amount) && isBlank(g.present))
        return QStringLiteral("没有录入礼金！");
    if (isBlank(g.enterName))
        return QStringLiteral("没有录入姓名！");
    if (isBlank(g.receiver))
        return QStringLiteral("没有录入%1！").arg(kind.person);
    if (!isZeroOrEmpty(g.presentValue) && isBlank(g.present))
        return QStringLiteral("您录入了礼品价值，但没有录入礼品！");
    if (income.generate && isBlank(income.category))
        return QStringLiteral("您选择了自动生成%1，但没有选择%1类别，无法保存！").arg(kind.accountWord);
    return {};
}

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

QString lockedEditMessage(const GiftKind &kind)
{
    return QStringLiteral("你此条%1已自动生成了%2，你在修改前，必须先选中“自动生成%2”，才能进行修改。")
        .arg(kind.gift, kind.accountWord);
}

QString noCategoryMessage(const GiftKind &kind)
{
    return QStringLiteral("您选择了自动生成%1，但没有选择%1类别，无法生成%1！").arg(kind.accountWord);
}

QString noAmountMessage(const GiftKind &kind)
{
    return QStringLiteral("您选择了自动生成%1，但没有输入礼金，无法生成%1！").arg(kind.accountWord);
}

QString checkCard(const CardFields &f, CardField *field, const GiftKind &kind)
{
    auto refuse = [field](CardField which, const QString &message) {
        if (field)
            *field = which;
        return message;
    };
    if (field)
        *field = CardField::None;
    if (isBlank(f.name))
        return refuse(CardField::Name, QStringLiteral("请输入姓名！"));
    if (isBlank(f.amountText) && isBlank(f.presentValueText))
        return refuse(CardField::Amount, QStringLiteral("请输入礼金！"));
    if (f.generate && isBlank(f.amountText))
        return refuse(CardField::Amount,
                      QStringLiteral("你选择了自动生成%1，但没有录入礼金，请输入礼金！").arg(kind.accountWord));
    if (isBlank(f.receiver))
        return refuse(CardField::Receiver, QStringLiteral("请选择%1！").arg(kind.person));
    if (f.generate && isBlank(f.category))
        return refuse(CardField::Category, QStringLiteral("请选择%1！").arg(kind.categoryText()));
    // A present value of 0 is no present value, as the list stores a gift without one.
    const std::optional<Money> presentValue = Money::parse(f.presentValueText.trimmed());
    const bool noPresentValue = isBlank(f.presentValueText) || (presentValue && presentValue->isZero());
    if (!noPresentValue && isBlank(f.present))
        return refuse(CardField::Present, QStringLiteral("您录入了礼品价值，但没有录入礼品，请录入礼品！"));
    return {};
}

QString incomeNote(const QString &enterName, const GiftKind &kind)
{
    return kind.notePrefix + enterName;
}

} // namespace GiftRules

bool GiftStore::hasGenerated(qint64 id)
{
    const GiftKind &k = m_kind;
    return m_db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(k.account, k.accountLink), {id})
        .isValid();
}

QString GiftStore::generatedCategory(qint64 id)
{
    const GiftKind &k = m_kind;
    return m_db
        .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4 LIMIT 1")
                    .arg(k.accountType, k.account, k.accountLink, k.accountKey),
                {id})
        .toString();
}

std::optional<GiftRecord> GiftStore::read(qint64 id)
{
    const GiftKind &k = m_kind;
    RecordSet rs = m_db.query(QStringLiteral("SELECT %1, EnterName, %2, %3, %4, %5, SLP, LPJZ, SLMan, %6 FROM %7 "
                                             "WHERE %1 = ?")
                                  .arg(k.key, k.occasion, k.relation, k.date, k.amount, k.note, k.table),
                              {id});
    if (rs.eof())
        return std::nullopt;
    GiftRecord g;
    g.inId = rs.integer(k.key);
    g.enterName = rs.text(QStringLiteral("EnterName"));
    g.occasion = rs.text(k.occasion);
    g.relation = rs.text(k.relation);
    g.date = rs.dateTime(k.date);
    g.amount = moneyField(rs, k.amount);
    g.present = rs.text(QStringLiteral("SLP"));
    g.presentValue = moneyField(rs, QStringLiteral("LPJZ"));
    g.receiver = rs.text(QStringLiteral("SLMan"));
    g.note = rs.text(k.note);
    return g;
}

IncomeOutcome GiftStore::store(GiftRecord &gift, const IncomeOption &income)
{
    const GiftKind &k = m_kind;
    const bool isNew = gift.inId <= 0;
    const QVariantList values{gift.enterName,  gift.occasion,  gift.relation,
                              dateValue(gift.date), moneyValue(gift.amount), gift.present,
                              moneyValue(gift.presentValue), gift.receiver, gift.note};
    Transaction t(m_db);
    qint64 id = gift.inId;
    if (isNew) {
        m_db.exec(QStringLiteral("INSERT INTO %1 (EnterName, %2, %3, %4, %5, SLP, LPJZ, SLMan, %6) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(k.table, k.occasion, k.relation, k.date, k.amount, k.note),
                  values);
        id = m_db.lastInsertId();
    } else {
        QVariantList params = values;
        params << id;
        m_db.exec(QStringLiteral("UPDATE %1 SET EnterName = ?, %2 = ?, %3 = ?, %4 = ?, %5 = ?, SLP = ?, LPJZ = ?, "
                                 "SLMan = ?, %6 = ? WHERE %7 = ?")
                      .arg(k.table, k.occasion, k.relation, k.date, k.amount, k.note, k.key),
                  params);
        if (m_db.changes() == 0)
            throw DbError(QStringLiteral("gift %1 no longer exists").arg(id));
    }
    GiftRecord stored = gift;
    stored.inId = id;
    const IncomeOutcome outcome = applyGenerated(stored, isNew, income);
    t.commit();
    gift.inId = id;
    return outcome;
}

IncomeOutcome GiftStore::applyGenerated(const GiftRecord &gift, bool isNew, const IncomeOption &income)
{
    const GiftKind &k = m_kind;
    if (!income.generate)
        return IncomeOutcome::None;
    if (GiftRules::isBlank(income.category))
        return IncomeOutcome::NoCategory;
    const QString setLink = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(k.table, k.link, k.key);
    if (GiftRules::isZeroOrEmpty(gift.amount)) {
        // A present alone (no money, or 0) makes no record of 0.00; a gift
        // edited down to a present alone keeps no record of its old amount.
        if (!isNew) {
            m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(k.account, k.accountLink), {gift.inId});
            m_db.exec(setLink, {QVariant(), gift.inId});
        }
        return IncomeOutcome::NoAmount;
    }
    const QString category = income.category.trimmed();
    if (!isNew) {
        const QVariant existing = m_db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1 LIMIT 1")
                                                  .arg(k.accountKey, k.account, k.accountLink),
                                              {gift.inId});
        if (existing.isValid()) {
            m_db.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ? WHERE %6 = ?")
                          .arg(k.account, k.accountDate, k.accountAmount, k.accountType, k.accountMan, k.accountKey),
                      {dateValue(gift.date), moneyValue(gift.amount), category, gift.receiver, existing});
            return IncomeOutcome::Updated;
        }
    }
    m_db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?)")
                  .arg(k.account, k.accountDate, k.accountAmount, k.accountType, k.accountMan, k.accountNote,
                       k.accountLink),
              {dateValue(gift.date), moneyValue(gift.amount), category, gift.receiver,
               GiftRules::incomeNote(gift.enterName, k), gift.inId});
    const qint64 recordId = m_db.lastInsertId();
    m_db.exec(setLink, {recordId, gift.inId});
    return IncomeOutcome::Created;
}

void GiftStore::remove(qint64 id)
{
    const GiftKind &k = m_kind;
    Transaction t(m_db);
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(k.account, k.accountLink), {id});
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(k.table, k.key), {id});
    t.commit();
}
