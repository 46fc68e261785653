/*
 * Reads and edits the values of a single enumeration item in EnumValues. The writing methods turn
 * DbError into Result::Failed instead of passing it on. A Flag of 0 locks a value against rename
 * and remove, and add always creates values with Flag 1. duplicate is the shared case-insensitive
 * name check that add and rename use within one item.
 */
#include "ledger/base/EnumStore.h"
#include "core/db/RecordSet.h"

QList<EnumStore::Enumeration> EnumStore::enumerations()
{
    QList<Enumeration> list;
    RecordSet rs = m_db.query(QStringLiteral("SELECT ItemID, EName FROM EnumItem ORDER BY ItemID"));
    for (; !rs.eof(); rs.next())
        list.append({rs.integer(QStringLiteral("ItemID")), rs.text(QStringLiteral("EName"))});
    return list;
}

QList<EnumStore::Value> EnumStore::values(qint64 itemId)
{
    QList<Value> list;
    // Sorted by display order, with ValueID breaking ties.
    RecordSet rs = m_db.query(QStringLiteral("SELECT ValueID, ValuesName, EnumValueOrder, Flag FROM EnumValues "
                                             "WHERE ItemID = ? ORDER BY EnumValueOrder, ValueID"),
                              {itemId});
    for (; !rs.eof(); rs.next())
        list.append({rs.integer(QStringLiteral("ValueID")), rs.text(QStringLiteral("ValuesName")),
                     int(rs.integer(QStringLiteral("EnumValueOrder"))), int(rs.integer(QStringLiteral("Flag")))});
    return list;
}

bool EnumStore::duplicate(qint64 itemId, const QString &answer)
{
    // Case is ignored but blanks are not, so " a" and "a" are different values.
    for (const Value &v : values(itemId))
        if (v.name.compare(answer, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

EnumStore::Result EnumStore::add(qint64 itemId, const QString &answer, qint64 *newId)
{
    // A blank answer is refused before any query, though a non-blank one is stored untrimmed.
    if (answer.trimmed().isEmpty())
        return Result::Empty;
    try {
        if (duplicate(itemId, answer))
            return Result::Duplicate;
        Transaction t(m_db);
        // MAX over no rows is NULL, which toInt turns into 0, so the first value of an item gets
        // order 1. The read and the insert share one transaction.
        const int order =
            m_db.scalar(QStringLiteral("SELECT Max(EnumValueOrder) FROM EnumValues WHERE ItemID = ?"), {itemId}).toInt()
            + 1;
        m_db.exec(QStringLiteral("INSERT INTO EnumValues (ItemID, ValuesName, EnumValueOrder, Flag) VALUES (?, ?, ?, 1)"),
                  {itemId, answer, order});
        if (newId)
            *newId = m_db.lastInsertId();
        t.commit();
        return Result::Ok;
    } catch (const DbError &) {
        return Result::Failed;
    }
}

EnumStore::Result EnumStore::canEdit(qint64 valueId)
{
    try {
        const QVariant flag = m_db.scalar(QStringLiteral("SELECT Flag FROM EnumValues WHERE ValueID = ?"), {valueId});
        // An invalid QVariant means there is no such row.
        if (!flag.isValid())
            return Result::Failed;
        return flag.toInt() == 0 ? Result::Locked : Result::Ok;
    } catch (const DbError &) {
        return Result::Failed;
    }
}

EnumStore::Result EnumStore::rename(qint64 valueId, const QString &answer)
{
    try {
        RecordSet rs = m_db.query(QStringLiteral("SELECT ItemID, ValuesName, Flag FROM EnumValues WHERE ValueID = ?"),
                                  {valueId});
        // The checks run in order: missing, Locked, then Unchanged on exact equality. Renaming to
        // the current text therefore returns Unchanged instead of failing the duplicate check
        // against itself.
        if (rs.isEmpty())
            return Result::Failed;
        if (rs.integer(QStringLiteral("Flag")) == 0)
            return Result::Locked;
        if (answer == rs.text(QStringLiteral("ValuesName")))
            return Result::Unchanged;
        if (answer.trimmed().isEmpty())
            return Result::Empty;
        if (duplicate(rs.integer(QStringLiteral("ItemID")), answer))
            return Result::Duplicate;
        m_db.exec(QStringLiteral("UPDATE EnumValues SET ValuesName = ? WHERE ValueID = ?"), {answer, valueId});
        return Result::Ok;
    } catch (const DbError &) {
        return Result::Failed;
    }
}

EnumStore::Result EnumStore::remove(qint64 valueId)
{
    // Failed and Locked from canEdit are passed through, and nothing is deleted.
    const Result r = canEdit(valueId);
    if (r != Result::Ok)
        return r;
    try {
        m_db.exec(QStringLiteral("DELETE FROM EnumValues WHERE ValueID = ?"), {valueId});
        return Result::Ok;
    } catch (const DbError &) {
        return Result::Failed;
    }
}
