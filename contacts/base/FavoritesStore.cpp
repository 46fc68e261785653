/*
 * Keeps the favourites tree of folders and links in the Favorites table and turns its flat rows
 * into nested nodes. rows() reads the rows with folders first and then by name. ArrangeFavorites
 * hangs each row under its parent by ID, keeping that order among brothers and never dropping or
 * repeating a row. The add, update, rename and remove methods report problems as a Result instead
 * of raising DbError. Each new row also gets its depth (Leve) and a comma-separated Path of keys
 * from the top down to itself. FavoriteUrl turns a stored address into a URL to open.
 */
#include "contacts/base/FavoritesStore.h"
#include "core/db/RecordSet.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

QList<FavoriteNode> ArrangeFavorites(const QList<FavoriteRow> &rows)
{
    // Gives each row's position by key. It is used both to test whether a parent exists and to
    // restore the rows' order at the top level.
    QHash<qint64, int> indexOf;
    for (int i = 0; i < rows.size(); ++i)
        indexOf.insert(rows[i].id, i);
    QHash<qint64, QList<int>> childrenOf; // in the rows' order
    for (int i = 0; i < rows.size(); ++i)
        childrenOf[rows[i].parentId].append(i);

    QList<bool> placed(rows.size(), false);
    // Builds a node and everything under it; a row already placed is never
    // visited again, so a loop ends where it closes.
    auto build = [&](auto &&self, int i) -> FavoriteNode {
        // The row is marked before its children are walked, so a row that lists itself or an
        // ancestor as a child is skipped instead of recursing forever.
        placed[i] = true;
        FavoriteNode node{rows[i], {}};
        for (int c : childrenOf.value(rows[i].id))
            if (!placed[c])
                node.children.append(self(self, c));
        return node;
    };
    QList<int> roots;
    // Roots are rows at the top level, rows whose parent key matches no row, and rows that name
    // themselves as parent.
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].parentId == 0 || !indexOf.contains(rows[i].parentId) || rows[i].parentId == rows[i].id)
            roots.append(i);
    // Example: rows A (key 1, parent 2) and B (key 2, parent 1) form a loop with no root. The
    // second pass builds A at position 0 with B under it, and B's child A is already placed, so
    // the top level is just A holding B.
    QList<FavoriteNode> top;
    for (int i : roots)
        if (!placed[i])
            top.append(build(build, i));
    // What is left hangs in loops of parents: each loop is opened at its
    // first row in order and shown from there.
    for (int i = 0; i < rows.size(); ++i)
        if (!placed[i])
            top.append(build(build, i));

    // The top level keeps the rows' order (folders before links, by name),
    // whichever way a row got there.
    std::stable_sort(top.begin(), top.end(), [&](const FavoriteNode &a, const FavoriteNode &b) {
        // Sorting by each row's position puts a loop opened in the second pass among the roots
        // where its first row stands, not at the end.
        return indexOf.value(a.row.id) < indexOf.value(b.row.id);
    });
    return top;
}

QList<FavoriteRow> FavoritesStore::rows()
{
    QList<FavoriteRow> out;
    // Flag is 0 for a folder and non-zero for a link, so ordering by Flag puts folders first. ID
    // breaks ties between equal names.
    RecordSet rs = m_db.query(QStringLiteral("SELECT ID, Name, HTTP, ParentID, Flag FROM Favorites "
                                             "ORDER BY Flag, Name, ID"));
    for (; !rs.eof(); rs.next())
        out.append({rs.integer(QStringLiteral("ID")), rs.text(QStringLiteral("Name")),
                    rs.text(QStringLiteral("HTTP")), rs.integer(QStringLiteral("ParentID")),
                    rs.integer(QStringLiteral("Flag")) != 0});
    return out;
}

QString FavoritesStore::address(qint64 id)
{
    // When no row has the key, the invalid result converts to an empty string.
    return m_db.scalar(QStringLiteral("SELECT HTTP FROM Favorites WHERE ID = ?"), {id}).toString();
}

FavoritesStore::Result FavoritesStore::add(qint64 parentId, const QString &nameIn, const QString &httpIn,
                                           bool link, qint64 *newId)
{
    // Name and address are trimmed before both the checks and the insert, so spaces alone count as
    // empty.
    const QString name = nameIn.trimmed();
    const QString http = httpIn.trimmed();
    if (name.isEmpty())
        return Result::EmptyName;
    if (link && http.isEmpty())
        return Result::EmptyAddress;
    try {
        Transaction t(m_db);
        // A top-level row starts from the path ",", and a parent with an empty Path is treated the
        // same way.
        QString path = QStringLiteral(",");
        qint64 level = 0;
        if (parentId != 0) {
            RecordSet parent = m_db.query(QStringLiteral("SELECT Path, Leve FROM Favorites WHERE ID = ?"), {parentId});
            // A parent key with no row fails the save before anything is inserted, and the
            // transaction is not committed.
            if (parent.eof())
                return Result::Failed;
            path = parent.text(QStringLiteral("Path"));
            if (path.isEmpty())
                path = QStringLiteral(",");
            level = parent.integer(QStringLiteral("Leve"));
        }
        // A folder stores NULL as its address. Its level is one more than its parent's, so 1 at
        // the top.
        m_db.exec(QStringLiteral("INSERT INTO Favorites (Name, HTTP, ParentID, Leve, Flag) VALUES (?, ?, ?, ?, ?)"),
                  {name, link ? QVariant(http) : QVariant(), parentId, level + 1, link ? 1 : 0});
        const qint64 id = m_db.lastInsertId();
        // The Path needs the row's own key, which is known only after the insert, hence the second
        // statement in the same transaction. A parent path ",3," and a new key 7 give ",3,7,".
        m_db.exec(QStringLiteral("UPDATE Favorites SET Path = ? WHERE ID = ?"),
                  {path + QString::number(id) + QLatin1Char(','), id});
        t.commit();
        if (newId)
            *newId = id;
        return Result::Ok;
    } catch (const DbError &) {
        return Result::Failed;
    }
}

FavoritesStore::Result FavoritesStore::addLink(qint64 parentId, const QString &name, const QString &http,
                                               qint64 *newId)
{
    return add(parentId, name, http, true, newId);
}

FavoritesStore::Result FavoritesStore::addFolder(qint64 parentId, const QString &name, qint64 *newId)
{
    return add(parentId, name, {}, false, newId);
}

FavoritesStore::Result FavoritesStore::updateLink(qint64 id, const QString &nameIn, const QString &httpIn)
{
    const QString name = nameIn.trimmed();
    const QString http = httpIn.trimmed();
    if (name.isEmpty())
        return Result::EmptyName;
    if (http.isEmpty())
        return Result::EmptyAddress;
    try {
        m_db.exec(QStringLiteral("UPDATE Favorites SET Name = ?, HTTP = ? WHERE ID = ?"), {name, http, id});
        return Result::Ok;
    } catch (const DbError &) {
        return Result::Failed;
    }
}

FavoritesStore::Result FavoritesStore::renameFolder(qint64 id, const QString &nameIn)
{
    const QString name = nameIn.trimmed();
    if (name.isEmpty())
        return Result::EmptyName;
    try {
        m_db.exec(QStringLiteral("UPDATE Favorites SET Name = ? WHERE ID = ?"), {name, id});
        return Result::Ok;
    } catch (const DbError &) {
        return Result::Failed;
    }
}

bool FavoritesStore::hasChildren(qint64 id)
{
    // A row that names itself as parent is not counted as its own child, matching how
    // ArrangeFavorites treats such a row.
    return m_db.scalar(QStringLiteral("SELECT 1 FROM Favorites WHERE ParentID = ? AND ID <> ?"), {id, id}).isValid();
}

FavoritesStore::Result FavoritesStore::remove(qint64 id)
{
    try {
        // The child check sits inside the DELETE itself, so the test and the delete run as one
        // statement.
        m_db.exec(QStringLiteral("DELETE FROM Favorites WHERE ID = ? "
                                 "AND NOT EXISTS (SELECT 1 FROM Favorites WHERE ParentID = ? AND ID <> ?)"),
                  {id, id, id});
        if (m_db.changes() > 0)
            return Result::Ok;
        // Nothing deleted: either something lies under the row, or it is gone already.
        const bool held = m_db.scalar(QStringLiteral("SELECT 1 FROM Favorites WHERE ParentID = ? AND ID <> ?"),
                                      {id, id}).isValid();
        // When nothing holds the row, it was already missing, and that is reported as Ok, so
        // deleting twice is not a failure.
        return held ? Result::HasChildren : Result::Ok;
    } catch (const DbError &) {
        return Result::Failed;
    }
}

std::optional<QUrl> FavoriteUrl(const QString &address)
{
    QString text = address.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // A scheme is letters before "://", or before a ":" that does not start a port number.
    static const QRegularExpression withSlashes(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
    static const QRegularExpression bare(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d)"));
    QString scheme;
    if (auto m = withSlashes.match(text); m.hasMatch())
        scheme = m.captured(1).toLower();
    else if (auto b = bare.match(text); b.hasMatch())
        scheme = b.captured(1).toLower();
    if (scheme.isEmpty())
        text.prepend(QStringLiteral("https://"));
    else if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("ftp"))
        return std::nullopt;
    // TolerantMode accepts common typing slips, but a result without a host is still refused
    // below.
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}
