/*
 * Reads and writes the debts of one register, the DebtClaims value of m_mode, across DebtRecord
 * (the debt), DebtRecord_Detail (its transactions), DebtRecord_JH (its plan), DebtPlanChange
 * (prepayments and rate changes) and DebtRecord_Accessories (attachments). Every write method
 * opens a Transaction and commits it as its last step; writePlan and movePlan open none, so the
 * methods that call them put their work in the same transaction. Amounts are rounded to cents on
 * the way in, and sums are taken in SQL as integers of Money units. A prepayment is both a
 * DebtPlanChange row and a repayment transaction, tied by DEDID and kept in step on edits and
 * deletes.
 */
#include "debts/base/DebtStore.h"

#include "core/db/Database.h"
#include "core/db/RecordSet.h"
#include "core/search/base/SearchQuery.h"

namespace {

// Values of DebtPlanChange.Kind; planChanges reads any Kind other than RateKind as a prepayment.
const QString PrepayKind = QStringLiteral("prepay");
const QString RateKind = QStringLiteral("rate");

// A NUMERIC column summed exactly: each value in ten-thousandths as an integer.
QString unitsOf(const QString &column)
{
    // Rounding to whole ten-thousandths before summing keeps the SUM in integers, and NULL counts
    // 0: 12.34 becomes 123400. The factor has to match the units optionalUnits hands to
    // Money::fromUnits.
    return QStringLiteral("CAST(ROUND(IFNULL(%1, 0) * 10000) AS INTEGER)").arg(column);
}

std::optional<Money> optionalUnits(const QVariant &v)
{
    // A SUM over a CASE that matched no row is NULL, so a debt with no transaction of that type
    // gets no value rather than 0.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return Money::fromUnits(v.toLongLong());
}

QDate dayOf(const QVariant &v)
{
    // Only the first ten characters are read, so a date-time text gives its day; text that does
    // not parse gives an invalid date.
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

// "yyyy-MM-dd HH:mm:ss" read by position: the ledger reads thousands of them.
// In local time for a value that goes back into an editor; the ledger's rows
// take it as a plain (UTC) date-time, the stored figures unconverted, which
// spares a time-zone look-up per row.
QDateTime timeOf(const QVariant &v, Qt::TimeSpec spec = Qt::LocalTime)
{
    const QString text = v.toString();
    // Year at 0, month at 5, day at 8, then hour, minute and second at 11, 14 and 17; a day that
    // fails this way falls back to dayOf at midnight, and an invalid time becomes midnight.
    const QDate day(QStringView(text).mid(0, 4).toInt(), QStringView(text).mid(5, 2).toInt(),
                    QStringView(text).mid(8, 2).toInt());
    if (!day.isValid())
        return QDateTime(dayOf(v), QTime(0, 0), spec);
    QTime time(QStringView(text).mid(11, 2).toInt(), QStringView(text).mid(14, 2).toInt(),
               QStringView(text).mid(17, 2).toInt());
    return QDateTime(day, time.isValid() ? time : QTime(0, 0), spec);
}

QVariant cents(Money m)
{
    // Amount columns hold two decimals.
    const qint64 step = Money::Scale / 100;
    qint64 u = m.units();
    // Integer division truncates toward zero, so half a step is added away from zero first: 1.005
    // becomes 1.01 and -1.005 becomes -1.01.
    const qint64 r = (u >= 0 ? u + step / 2 : u - step / 2) / step * step;
    return Money::fromUnits(r).toVariant();
}

// Fills the six texts that the debt list rows and the overview both carry.
void readTexts(const RecordSet &rs, DebtRecordTexts &t)
{
    t.name = rs.text(QStringLiteral("DebtClaimsName"));
    t.note = rs.text(QStringLiteral("DNote"));
    t.currency = rs.text(QStringLiteral("Currency"));
    t.debtMan = rs.text(QStringLiteral("DebtMan"));
    t.claimsMan = rs.text(QStringLiteral("ClaimsMan"));
    t.guaranteeMan = rs.text(QStringLiteral("GuaranteeMan"));
}

} // namespace

DebtListTotals TotalDebts(const QList<DebtListRow> &rows)
{
    DebtListTotals t;
    for (const DebtListRow &r : rows) {
        // A sum the debt has no value for counts as 0.
        t.repaid += r.repaid.value_or(Money());
        t.writtenOff += r.writtenOff.value_or(Money());
        t.remaining += r.remaining;
    }
    return t;
}

void DebtStore::EnsureIndex(Database &db)
{
    // Holds every column the grouped subquery of debts() reads from DebtRecord_Detail.
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS DebtRecord_Detail_DRID_JYType "
                           "ON DebtRecord_Detail (DRID, JYType, DMoneys, HKBJMoneys)"));
}

QList<DebtListRow> DebtStore::debts(const DebtFilter *filter)
{
    // One pass over the transactions, grouped by debt; the plan of each debt
    // (its first row when a file holds more) beside it.
    const QString start = QStringLiteral(
        "SELECT a.DRID, a.DebtClaimsName, a.DebtMan, a.ClaimsMan, a.GuaranteeMan, a.Currency, a.DNote, "
        "s.Moneys, s.DYHMoneys, s.DBadMoneys, j.EndDate, j.TXDay "
        "FROM DebtRecord a "
        "LEFT JOIN (SELECT DRID, "
        "SUM(CASE WHEN JYType = ? THEN %1 END) AS Moneys, "
        "SUM(CASE WHEN JYType = ? THEN %2 END) AS DYHMoneys, "
        "SUM(CASE WHEN JYType = ? THEN %2 END) AS DBadMoneys "
        "FROM DebtRecord_Detail WHERE DRID IN (SELECT DRID FROM DebtRecord WHERE DebtClaims = ?) "
        "GROUP BY DRID) s ON s.DRID = a.DRID "
        "LEFT JOIN (SELECT DRID, MIN(DRJHID) AS DRJHID, EndDate, TXDay FROM DebtRecord_JH GROUP BY DRID) j "
        "ON j.DRID = a.DRID "
        "WHERE a.DebtClaims = ?")
                              .arg(unitsOf(QStringLiteral("DMoneys")), unitsOf(QStringLiteral("HKBJMoneys")));
    // In placeholder order: the borrowing type for Moneys, the repayment type for DYHMoneys, 坏账
    // for DBadMoneys (which sums HKBJMoneys of write-off rows), then the mode for the subquery and
    // for the outer WHERE. In the plan subquery SQLite takes the bare EndDate and TXDay from the
    // row with the smallest DRJHID.
    QVariantList params{m_mode.borrowType(), m_mode.repayType(), WriteOffType, m_mode.mode, m_mode.mode};
    SearchConditions conditions(start);
    if (filter) {
        conditions.addMatch(QStringLiteral("a.DebtMan"), filter->debtMan.trimmed(), false);
        conditions.addMatch(QStringLiteral("a.ClaimsMan"), filter->claimsMan.trimmed(), false);
        conditions.addMatch(QStringLiteral("a.GuaranteeMan"), filter->guaranteeMan.trimmed(), false);
    }
    QString sql = conditions.sql();
    // The filter's parameters follow the base ones because their placeholders come after them in
    // the text.
    params += conditions.params();
    if (filter && filter->byDate) {
        // Any transaction of the debt in the period, both days included.
        sql += QStringLiteral(" and a.DRID in (SELECT b.DRID FROM DebtRecord_Detail b "
                              "WHERE b.DDate >= ? and b.DDate < ?)");
        // The day after `to` with a strict comparison takes in every time of the last day.
        params << filter->from.toString(QStringLiteral("yyyy-MM-dd"))
               << filter->to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    }
    // Newest debts first.
    sql += QStringLiteral(" ORDER BY a.DRID DESC");

    RecordSet rs = m_db.query(sql, params);
    QList<DebtListRow> rows;
    rows.reserve(rs.recordCount());
    for (rs.first(); !rs.eof(); rs.next()) {
        DebtListRow r;
        r.id = rs.integer(QStringLiteral("DRID"));
        readTexts(rs, r);
        r.borrowed = optionalUnits(rs.value(QStringLiteral("Moneys")));
        r.repaid = optionalUnits(rs.value(QStringLiteral("DYHMoneys")));
        r.writtenOff = optionalUnits(rs.value(QStringLiteral("DBadMoneys")));
        r.remaining = RemainingPrincipal(r.borrowed.value_or(Money()), r.repaid.value_or(Money()),
                                         r.writtenOff.value_or(Money()), m_mode);
        // A debt without a plan gets an invalid date and a reminder of 0.
        r.planNext = dayOf(rs.value(QStringLiteral("EndDate")));
        r.planReminderDays = rs.value(QStringLiteral("TXDay")).toInt();
        rows << r;
    }
    return rows;
}

DebtLedger DebtStore::ledger(qint64 debt)
{
    // Date then DEDID, so entries of one day keep the order they were added; the running balances
    // follow this order.
    RecordSet rs = m_db.query(QStringLiteral("SELECT DEDID, DDate, JYType, DMoneys, HKBJMoneys, HKLXMoneys, "
                                             "AffixNum, Collateral, Note FROM DebtRecord_Detail "
                                             "WHERE DRID = ? ORDER BY DDate, DEDID"),
                              {debt});
    DebtLedger out;
    QList<LedgerEntry> entries;
    out.rows.reserve(rs.recordCount());
    entries.reserve(rs.recordCount());
    // Columns by position, in the order selected above.
    enum { Id, Date, Type, Borrowed, Principal, Interest, Attachments, Collateral, Note };
    for (rs.first(); !rs.eof(); rs.next()) {
        DebtLedgerRow r;
        r.id = rs.value(Id).toLongLong();
        r.date = timeOf(rs.value(Date), Qt::UTC);
        r.type = rs.value(Type).toString();
        r.borrowed = Money::fromVariant(rs.value(Borrowed));
        r.principal = Money::fromVariant(rs.value(Principal));
        r.interest = Money::fromVariant(rs.value(Interest));
        r.attachments = rs.value(Attachments).toInt();
        r.collateral = rs.value(Collateral).toString();
        r.note = rs.value(Note).toString();
        entries << LedgerEntry{r.type, r.borrowed, r.principal, r.interest};
        out.rows << r;
    }
    // One running value per entry, in the same order as out.rows.
    const LedgerBalances b = DebtBalances(entries, m_mode);
    for (int i = 0; i < out.rows.size(); ++i)
        out.rows[i].remaining = b.running[i];
    out.principalSum = b.principalSum;
    out.interestSum = b.interestSum;
    return out;
}

DebtOverview DebtStore::overview(qint64 debt)
{
    DebtOverview o;
    RecordSet rs = m_db.query(QStringLiteral("SELECT * FROM DebtRecord WHERE DRID = ?"), {debt});
    // A missing debt leaves the texts empty and the other fields as their queries find them.
    if (!rs.isEmpty())
        readTexts(rs, o);
    if (const auto first = firstBorrowing(debt)) {
        o.firstAmount = first->first;
        o.firstDate = first->second;
    }
    // The first plan row, as plan() and writePlan use; IFNULL turns a missing term into 0, which
    // TermText shows as empty.
    RecordSet term = m_db.query(QStringLiteral("SELECT IFNULL(qx, 0) AS qx, IFNULL(qx2, 0) AS qx2 FROM DebtRecord_JH "
                                               "WHERE DRID = ? ORDER BY DRJHID LIMIT 1"),
                                {debt});
    if (!term.isEmpty())
        o.term = TermText(term.value(0).toInt(), term.value(1).toInt());
    // The transaction with the highest DEDID, not the latest DDate; a debt without transactions
    // gives an invalid date.
    o.lastEntryDate = dayOf(m_db.scalar(
        QStringLiteral("SELECT DDate FROM DebtRecord_Detail WHERE DRID = ? ORDER BY DEDID DESC LIMIT 1"), {debt}));
    return o;
}

std::optional<std::pair<Money, QDate>> DebtStore::firstBorrowing(qint64 debt)
{
    // The lowest DEDID, whatever its type or date; createDebt inserts the borrowing before
    // anything else.
    RecordSet rs = m_db.query(QStringLiteral("SELECT DMoneys, DDate FROM DebtRecord_Detail WHERE DRID = ? "
                                             "ORDER BY DEDID LIMIT 1"),
                              {debt});
    if (rs.isEmpty())
        return std::nullopt;
    return std::make_pair(rs.money(QStringLiteral("DMoneys")), dayOf(rs.value(QStringLiteral("DDate"))));
}

std::optional<DebtPlan> DebtStore::plan(qint64 debt)
{
    RecordSet rs = m_db.query(
        QStringLiteral("SELECT * FROM DebtRecord_JH WHERE DRID = ? ORDER BY DRJHID LIMIT 1"), {debt});
    if (rs.isEmpty())
        return std::nullopt;
    DebtPlan p;
    p.begin = dayOf(rs.value(QStringLiteral("BeginDate")));
    p.next = dayOf(rs.value(QStringLiteral("EndDate")));
    p.reminderDays = rs.value(QStringLiteral("TXDay")).toInt();
    p.cycle = rs.value(QStringLiteral("HKCycle")).toInt();
    // A NULL rate becomes an empty text; otherwise up to four decimals without trailing zeros, as
    // 5.1250 becomes 5.125.
    p.rate = rs.isNull(QStringLiteral("APR")) ? QString() : PlainNumber(rs.money(QStringLiteral("APR")), 4);
    p.method = rs.value(QStringLiteral("InterestSettlement")).toInt();
    p.principal = rs.money(QStringLiteral("HKBJMoneys"));
    p.interest = rs.money(QStringLiteral("BCHKLXMoneys"));
    p.years = rs.value(QStringLiteral("qx")).toInt();
    p.months = rs.value(QStringLiteral("qx2")).toInt();
    p.changes = planChanges(debt);
    return p;
}

std::optional<DebtTransaction> DebtStore::transaction(qint64 id)
{
    RecordSet rs = m_db.query(QStringLiteral("SELECT * FROM DebtRecord_Detail WHERE DEDID = ?"), {id});
    if (rs.isEmpty())
        return std::nullopt;
    DebtTransaction t;
    t.id = id;
    t.debt = rs.integer(QStringLiteral("DRID"));
    t.type = rs.text(QStringLiteral("JYType"));
    // Local time, since this value goes back into the editor.
    t.date = timeOf(rs.value(QStringLiteral("DDate")));
    t.borrowed = rs.money(QStringLiteral("DMoneys"));
    t.principal = rs.money(QStringLiteral("HKBJMoneys"));
    t.interest = rs.money(QStringLiteral("HKLXMoneys"));
    t.note = rs.text(QStringLiteral("Note"));
    return t;
}

QString DebtStore::proposedName()
{
    // Counts only this register's debts but checks names across both, so with three debts and 债务4
    // taken the proposal is 债务5.
    qint64 n = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM DebtRecord WHERE DebtClaims = ?"), {m_mode.mode})
                   .toLongLong();
    QString name;
    do
        name = m_mode.kind + QString::number(++n);
    while (nameInUse(name));
    return name;
}

bool DebtStore::nameInUse(const QString &name)
{
    // Compared trimmed on both sides; no row gives an invalid value, which counts as free.
    return m_db.scalar(QStringLiteral("SELECT 1 FROM DebtRecord WHERE TRIM(DebtClaimsName) = ? LIMIT 1"),
                       {name.trimmed()})
        .isValid();
}

qint64 DebtStore::createDebt(const NewDebt &d)
{
    Transaction tx(m_db);
    // The remaining principal (SYBJMoneys) starts equal to the amount, and repaid and written off
    // at 0.
    m_db.exec(QStringLiteral("INSERT INTO DebtRecord (DebtClaims, DebtClaimsName, Currency, DNote, DebtMan, "
                             "ClaimsMan, GuaranteeMan, DMoneys, YHMoneys, BadMoneys, SYBJMoneys) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?)"),
              {m_mode.mode, d.name.trimmed(), d.currency.trimmed(), d.note.trimmed(), d.debtMan.trimmed(),
               d.claimsMan.trimmed(), d.guaranteeMan.trimmed(), cents(d.amount), cents(d.amount)});
    // Read before the second insert, which would replace it.
    const qint64 id = m_db.lastInsertId();
    m_db.exec(QStringLiteral("INSERT INTO DebtRecord_Detail (DRID, DDate, JYType, DMoneys, Collateral, HKBJMoneys, "
                             "HKLXMoneys, AffixNum, Note, SYMoneys) VALUES (?, ?, ?, ?, ?, 0, 0, 0, ?, ?)"),
              {id, d.date, m_mode.borrowType(), cents(d.amount), d.collateral.trimmed(), d.note.trimmed(),
               cents(d.amount)});
    // Inside this method's transaction, so a plan that fails to write takes the new debt with it.
    if (d.plan)
        writePlan(id, *d.plan);
    tx.commit();
    return id;
}

qint64 DebtStore::saveTransaction(const DebtTransaction &t, bool byPlan)
{
    Transaction tx(m_db);
    qint64 id = t.id;
    const QVariantList values{t.date, t.type, cents(t.borrowed), cents(t.principal), cents(t.interest),
                              t.note.trimmed()};
    // An id of 0 inserts a new transaction.
    if (id) {
        m_db.exec(QStringLiteral("UPDATE DebtRecord_Detail SET DDate = ?, JYType = ?, DMoneys = ?, HKBJMoneys = ?, "
                                 "HKLXMoneys = ?, Note = ? WHERE DEDID = ?"),
                  values + QVariantList{id});
        // A prepayment's repayment changed in the ledger changes the prepayment.
        m_db.exec(QStringLiteral("UPDATE DebtPlanChange SET ChangeDate = ?, Amount = ? WHERE DEDID = ? AND Kind = ?"),
                  {t.date.date(), cents(t.principal), id, PrepayKind});
    } else {
        m_db.exec(QStringLiteral("INSERT INTO DebtRecord_Detail (DDate, JYType, DMoneys, HKBJMoneys, HKLXMoneys, "
                                 "Note, DRID, AffixNum) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
                  values + QVariantList{t.debt});
        id = m_db.lastInsertId();
    }
    // Steps the plan's next date in the same transaction; t.debt has to be set even for an edit.
    if (byPlan)
        movePlan(t.debt);
    tx.commit();
    return id;
}

QList<DebtPlanChange> DebtStore::planChanges(qint64 debt)
{
    RecordSet rs = m_db.query(QStringLiteral("SELECT ID, DEDID, ChangeDate, Kind, Amount, KeepTerm, Rate, Note "
                                             "FROM DebtPlanChange WHERE DRID = ? ORDER BY ChangeDate, ID"),
                              {debt});
    QList<DebtPlanChange> out;
    for (rs.first(); !rs.eof(); rs.next()) {
        DebtPlanChange c;
        c.id = rs.integer(QStringLiteral("ID"));
        c.entry = rs.integer(QStringLiteral("DEDID"));
        // Ordered by day, then by the order the changes were added.
        c.kind = rs.text(QStringLiteral("Kind")) == RateKind ? DebtPlanChange::Kind::Rate : DebtPlanChange::Kind::Prepayment;
        c.date = dayOf(rs.value(QStringLiteral("ChangeDate")));
        c.amount = rs.money(QStringLiteral("Amount"));
        c.keepTerm = rs.value(QStringLiteral("KeepTerm")).toInt() != 0;
        c.rate = rs.money(QStringLiteral("Rate"));
        c.note = rs.text(QStringLiteral("Note"));
        out << c;
    }
    return out;
}

qint64 DebtStore::addPlanChange(qint64 debt, const DebtPlanChange &c, const QTime &time)
{
    Transaction tx(m_db);
    QVariant entry; // NULL for a new rate
    // A prepayment is also booked as a repayment of its amount as principal at the change day and
    // the given time, with the prepayment word before the note and the note cut to 254 characters.
    if (c.isPrepayment()) {
        const QString note = c.note.trimmed().isEmpty()
                                 ? PrepaymentWord(m_mode)
                                 : PrepaymentWord(m_mode) + QStringLiteral("：") + c.note.trimmed();
        m_db.exec(QStringLiteral("INSERT INTO DebtRecord_Detail (DDate, JYType, DMoneys, HKBJMoneys, HKLXMoneys, "
                                 "Note, DRID, AffixNum) VALUES (?, ?, 0, ?, 0, ?, ?, 0)"),
                  {QDateTime(c.date, time), m_mode.repayType(), cents(c.amount), note.left(254), debt});
        entry = m_db.lastInsertId();
    }
    // A rate change has no DEDID and a zero Amount; a prepayment stores a zero Rate.
    m_db.exec(QStringLiteral("INSERT INTO DebtPlanChange (DRID, DEDID, ChangeDate, Kind, Amount, KeepTerm, Rate, Note) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {debt, entry, c.date, c.isPrepayment() ? PrepayKind : RateKind,
               c.isPrepayment() ? cents(c.amount) : Money().toVariant(), c.keepTerm ? 1 : 0,
               c.isPrepayment() ? Money().toVariant() : c.rate.toVariant(), c.note.trimmed().left(254)});
    // Read after the second insert, so this is the change's ID, not the transaction's.
    const qint64 id = m_db.lastInsertId();
    tx.commit();
    return id;
}

void DebtStore::deletePlanChange(qint64 id)
{
    Transaction tx(m_db);
    const QVariant entry = m_db.scalar(QStringLiteral("SELECT DEDID FROM DebtPlanChange WHERE ID = ?"), {id});
    // A rate change has a NULL DEDID and only its own row goes; an unknown id deletes nothing.
    if (entry.isValid() && !entry.isNull()) {
        // The attachments go before the transaction they belong to.
        m_db.exec(QStringLiteral("DELETE FROM DebtRecord_Accessories WHERE DEDID = ?"), {entry});
        m_db.exec(QStringLiteral("DELETE FROM DebtRecord_Detail WHERE DEDID = ?"), {entry});
    }
    m_db.exec(QStringLiteral("DELETE FROM DebtPlanChange WHERE ID = ?"), {id});
    tx.commit();
}

void DebtStore::savePlan(qint64 debt, const DebtPlan &p)
{
    Transaction tx(m_db);
    writePlan(debt, p);
    tx.commit();
}

void DebtStore::writePlan(qint64 debt, const DebtPlan &p)
{
    // A rate text that is no number is stored as 0.
    const QVariant rate = Money::parse(p.rate).value_or(Money()).toVariant();
    const QVariantList values{p.begin, p.next, p.reminderDays, p.cycle, rate, p.method,
                              cents(p.principal), cents(p.interest), p.years, p.months};
    const QVariant existing =
        m_db.scalar(QStringLiteral("SELECT DRJHID FROM DebtRecord_JH WHERE DRID = ? ORDER BY DRJHID LIMIT 1"), {debt});
    // Updates the first plan row only, the one plan() reads; a debt without a plan gets a new row.
    // Both statements take the shared values and then the key.
    if (existing.isValid()) {
        m_db.exec(QStringLiteral("UPDATE DebtRecord_JH SET BeginDate = ?, EndDate = ?, TXDay = ?, HKCycle = ?, "
                                 "APR = ?, InterestSettlement = ?, HKBJMoneys = ?, BCHKLXMoneys = ?, qx = ?, qx2 = ? "
                                 "WHERE DRJHID = ?"),
                  values + QVariantList{existing});
    } else {
        m_db.exec(QStringLiteral("INSERT INTO DebtRecord_JH (BeginDate, EndDate, TXDay, HKCycle, APR, "
                                 "InterestSettlement, HKBJMoneys, BCHKLXMoneys, qx, qx2, DRID) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  values + QVariantList{debt});
    }
}

void DebtStore::movePlan(qint64 debt)
{
    RecordSet rs = m_db.query(QStringLiteral("SELECT DRJHID, BeginDate, EndDate, HKCycle, InterestSettlement "
                                             "FROM DebtRecord_JH WHERE DRID = ?"),
                              {debt});
    // Every plan row of the debt is stepped, from its stored start and next date; an invalid next
    // date stays invalid.
    for (rs.first(); !rs.eof(); rs.next()) {
        const QDate next = NextPlanDate(dayOf(rs.value(QStringLiteral("BeginDate"))),
                                        dayOf(rs.value(QStringLiteral("EndDate"))),
                                        rs.value(QStringLiteral("HKCycle")).toInt(),
                                        rs.value(QStringLiteral("InterestSettlement")).toInt());
        m_db.exec(QStringLiteral("UPDATE DebtRecord_JH SET EndDate = ? WHERE DRJHID = ?"),
                  {next, rs.value(QStringLiteral("DRJHID"))});
    }
}

void DebtStore::skipPlan(qint64 debt)
{
    Transaction tx(m_db);
    movePlan(debt);
    tx.commit();
}

void DebtStore::deleteDebt(qint64 debt)
{
    Transaction tx(m_db);
    // Runs before the transactions are deleted, since the subquery finds the attachments through
    // them.
    m_db.exec(QStringLiteral("DELETE FROM DebtRecord_Accessories WHERE DEDID IN "
                             "(SELECT x.DEDID FROM DebtRecord_Detail x WHERE x.DRID = ?)"),
              {debt});
    m_db.exec(QStringLiteral("DELETE FROM DebtRecord_Detail WHERE DRID = ?"), {debt});
    m_db.exec(QStringLiteral("DELETE FROM DebtRecord_JH WHERE DRID = ?"), {debt});
    m_db.exec(QStringLiteral("DELETE FROM DebtPlanChange WHERE DRID = ?"), {debt});
    m_db.exec(QStringLiteral("DELETE FROM DebtRecord WHERE DRID = ?"), {debt});
    tx.commit();
}

void DebtStore::deleteTransaction(qint64 id)
{
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("DELETE FROM DebtRecord_Accessories WHERE DEDID = ?"), {id});
    m_db.exec(QStringLiteral("DELETE FROM DebtRecord_Detail WHERE DEDID = ?"), {id});
    // Removes the prepayment change tied to this transaction, if one is.
    m_db.exec(QStringLiteral("DELETE FROM DebtPlanChange WHERE DEDID = ?"), {id});
    tx.commit();
}
