/*
 * Saves and deletes BaseClient rows and builds the SQL of the person picker, with values bound by
 * position. save checks the name and the relation before touching the database, rejects a name
 * that another row already uses, and stores pinyin initials with the name. Any DbError becomes
 * Failed or false. The query builders chain: base limits by relation, filtered adds text matching
 * on top of it, and sorted appends an order for an allowed column.
 */
#include "ledger/base/BaseClientStore.h"
#include "core/text/Pinyin.h"
#include "core/db/RecordSet.h"

#include <QStringList>

BaseClientStore::SaveStatus BaseClientStore::save(qint64 bcid, const QString &nameIn, qint64 relationId,
                                                  qint64 *storedId)
{
    const QString name = nameIn.trimmed();
    if (name.isEmpty())
        return SaveStatus::EmptyName;
    if (relationId <= 0)
        return SaveStatus::NoRelation;
    try {
        RecordSet same = m_db.query(QStringLiteral("SELECT BCID FROM BaseClient WHERE ClientName = ?"), {name});
        // For a new person any row with this name is a duplicate. When editing, only a row with
        // another BCID is, so saving a person under its own name passes.
        for (; !same.eof(); same.next())
            if (bcid < 0 || same.integer(QStringLiteral("BCID")) != bcid)
                return SaveStatus::Duplicate;
        // Initials are recomputed on every save, so a renamed person is found by the new ones.
        const QString initials = PinyinInitials(name);
        if (bcid < 0) {
            m_db.exec(QStringLiteral("INSERT INTO BaseClient (ClientName, BaseClass, ClientNamePY) VALUES (?, ?, ?)"),
                      {name, relationId, initials});
            bcid = m_db.lastInsertId();
        } else {
            m_db.exec(QStringLiteral("UPDATE BaseClient SET ClientName = ?, BaseClass = ?, ClientNamePY = ? "
                                     "WHERE BCID = ?"),
                      {name, relationId, initials, bcid});
        }
        // storedId is written only on success.
        if (storedId)
            *storedId = bcid;
        return SaveStatus::Ok;
    } catch (const DbError &) {
        return SaveStatus::Failed;
    }
}

bool BaseClientStore::remove(qint64 bcid)
{
    try {
        m_db.exec(QStringLiteral("DELETE FROM BaseClient WHERE BCID = ?"), {bcid});
        return true;
    } catch (const DbError &) {
        return false;
    }
}

namespace {

// LIKE pattern that finds the text literally, wildcards included.
QString containsPattern(const QString &text)
{
    QString t = text;
    // Backslashes are doubled first; doing this later would double the escapes added for % and _.
    // Example: 50%_off becomes %50\%\_off%.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

} // namespace

SqlQuery BaseClientQuery::base(qint64 relationId)
{
    // WHERE 1 = 1 lets each optional condition be appended with AND.
    SqlQuery q{QStringLiteral("SELECT * FROM BaseClient WHERE 1 = 1"), {}};
    if (relationId > 0) {
        q.sql += QStringLiteral(" AND BaseClass = ?");
        q.params << relationId;
    }
    return q;
}

SqlQuery BaseClientQuery::filtered(const QString &filter, qint64 relationId)
{
    const QString f = filter.trimmed();
    if (f.isEmpty())
        return base(relationId);
    // The filter narrows the relation the picker was opened for, never widens it.
    SqlQuery q = base(relationId);
    const QString pattern = containsPattern(f);
    // Besides the stored initials, initials from the other readings of a
    // character find the name too (曾国藩 by ZGF and by CGF).
    q.sql += QStringLiteral(" AND (ClientName LIKE ? ESCAPE '\\' OR ClientNamePY LIKE ? ESCAPE '\\'"
                            " OR pinyin_match(ClientName, ?))");
    // Values follow the order of the placeholders: the relation first when present, then the
    // pattern twice, then the plain trimmed text for pinyin_match.
    q.params << pattern << pattern << f;
    return q;
}

SqlQuery BaseClientQuery::sorted(const SqlQuery &base, const QString &column, bool descending)
{
    static const QStringList columns = {QStringLiteral("ClientName")};
    for (const QString &c : columns) {
        // Only the list's own spelling of the column goes into the SQL, never the caller's text.
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return {base.sql + QStringLiteral(" ORDER BY \"") + c + QStringLiteral("\" COLLATE PINYIN")
                        + (descending ? QStringLiteral(" DESC") : QString()),
                    base.params};
    }
    return base;
}

int PickerWidth(int targetWidth, int requested)
{
    if (requested >= 0)
        return requested;
    // Example: requested -1 with a 300-pixel box gives 370, and with a 500-pixel box gives 500;
    // requested 0 gives 0.
    return qMax(targetWidth, 370);
}
