/*
 * Reads and edits the income and expense category tree kept in the table InOutClass. all() loads
 * every row in order of ParentID, Type and Name. add takes the new category's Type and Leve from
 * its parent. It then writes the row and its Path inside one Transaction, because the path ends
 * with the row's own key, which exists only after the insert. rename and remove first pass through
 * changeable, which refuses unknown keys and roots. Each of add, rename and remove turns a DbError
 * into Result::Failed instead of letting it escape.
 */
#include "accounts/base/CategoryStore.h"
#include "core/db/RecordSet.h"

QList<CategoryStore::Node> CategoryStore::all()
{
    QList<Node> nodes;
    // Roots have ParentID 0, so they come first; each row is copied field by field, with the
    // column Leve holding the level.
    RecordSet rs = m_db.query(QStringLiteral("SELECT * FROM InOutClass ORDER BY ParentID, Type, Name"));
    for (; !rs.eof(); rs.next()) {
        Node n;
        n.id = rs.integer(QStringLiteral("IOCID"));
        n.type = int(rs.integer(QStringLiteral("Type")));
        n.name = rs.text(QStringLiteral("Name"));
        n.parentId = rs.integer(QStringLiteral("ParentID"));
        n.path = rs.text(QStringLiteral("Path"));
        n.level = int(rs.integer(QStringLiteral("Leve")));
        nodes << n;
    }
    return nodes;
}

CategoryStore::Result CategoryStore::add(qint64 parentId, const QString &nameIn, Node *added)
{
    const QString name = nameIn.trimmed();
    if (name.isEmpty())
        return Result::EmptyName;
    try {
        // The parent is read outside the transaction; a missing parent stops add before anything
        // is written.
        RecordSet parent = m_db.query(QStringLiteral("SELECT * FROM InOutClass WHERE IOCID = ?"), {parentId});
        if (parent.isEmpty())
            return Result::NoParent;
        Node n;
        // A new category takes its parent's Type, so it always stays on its root's side (income or
        // expense).
        n.type = int(parent.integer(QStringLiteral("Type")));
        n.name = name;
        n.parentId = parentId;
        // One below the parent: a child of a level-1 category gets level 2.
        n.level = int(parent.integer(QStringLiteral("Leve"))) + 1;
        // The insert and the path update are committed together at t.commit(); a DbError in
        // between skips the commit.
        Transaction t(m_db);
        m_db.exec(QStringLiteral("INSERT INTO InOutClass (Type, Name, ParentID, Leve) VALUES (?, ?, ?, ?)"),
                  {n.type, name, parentId, n.level});
        n.id = m_db.lastInsertId();
        // The parent's path plus the new key: a parent path ",1,5," and a new key 9 give
        // ",1,5,9,".
        n.path = parent.text(QStringLiteral("Path")) + QString::number(n.id) + QLatin1Char(',');
        m_db.exec(QStringLiteral("UPDATE InOutClass SET Path = ? WHERE IOCID = ?"), {n.path, n.id});
        t.commit();
        // The caller's node is filled in only on success.
        if (added)
            *added = n;
        return Result::Ok;
    } catch (const DbError &) {
        return Result::Failed;
    }
}

// A category the user may rename or delete: it exists and is no root.
CategoryStore::Result CategoryStore::changeable(qint64 id)
{
    // An invalid result is taken as "no such row".
    const QVariant parent = m_db.scalar(QStringLiteral("SELECT ParentID FROM InOutClass WHERE IOCID = ?"), {id});
    if (!parent.isValid())
        return Result::Failed;
    // ParentID 0 marks a root, which may not be renamed or deleted.
    return parent.toLongLong() == 0 ? Result::IsRoot : Result::Ok;
}

CategoryStore::Result CategoryStore::rename(qint64 id, const QString &nameIn)
{
    const QString name = nameIn.trimmed();
    if (name.isEmpty())
        return Result::EmptyName;
    try {
        if (const Result r = changeable(id); r != Result::Ok)
            return r;
        // Only Name changes; paths hold keys, so the paths of the descendants stay valid.
        m_db.exec(QStringLiteral("UPDATE InOutClass SET Name = ? WHERE IOCID = ?"), {name, id});
        return Result::Ok;
    } catch (const DbError &) {
        return Result::Failed;
    }
}

bool CategoryStore::hasChildren(qint64 id)
{
    return m_db.scalar(QStringLiteral("SELECT count(*) FROM InOutClass WHERE ParentID = ?"), {id}).toInt() > 0;
}

CategoryStore::Result CategoryStore::remove(qint64 id)
{
    try {
        if (const Result r = changeable(id); r != Result::Ok)
            return r;
        // A category with children is refused, so no row is left pointing at a removed parent.
        if (m_db.scalar(QStringLiteral("SELECT count(*) FROM InOutClass WHERE ParentID = ?"), {id}).toInt() > 0)
            return Result::HasChildren;
        m_db.exec(QStringLiteral("DELETE FROM InOutClass WHERE IOCID = ?"), {id});
        return Result::Ok;
    } catch (const DbError &) {
        return Result::Failed;
    }
}
