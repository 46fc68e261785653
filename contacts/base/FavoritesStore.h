#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class Database;

// One folder or link of the favourites tree.
struct FavoriteRow
{
    qint64 id = 0;
    QString name;
    QString http;       // empty for a folder
    qint64 parentId = 0; // 0 at the top level
    bool isLink = false;
};

// A row with the rows it holds, folders before links, each group by name.
struct FavoriteNode
{
    FavoriteRow row;
    QList<FavoriteNode> children;
};

// Arranges rows (in the order they should keep among brothers) into a tree.
// A row whose parent is missing, or whose chain of parents loops back on
// itself, is put at the top level with what it holds: every row appears once.
QList<FavoriteNode> ArrangeFavorites(const QList<FavoriteRow> &rows);

// The favourites table: reading the tree and the editors' saves.
class FavoritesStore
{
public:
    explicit FavoritesStore(Database &db) : m_db(db) {}

    enum class Result { Ok, EmptyName, EmptyAddress, HasChildren, Failed };

    // Every row, folders before links, each group by name. Raises DbError.
    QList<FavoriteRow> rows();
    QList<FavoriteNode> tree() { return ArrangeFavorites(rows()); }
    // A link's address; empty when there is no such row. Raises DbError.
    QString address(qint64 id);

    // Adds a link or folder under the folder parentId (0: the top level). The
    // row, its depth and its path are written in one transaction with the
    // row's own new key; a parent that is gone fails the save.
    Result addLink(qint64 parentId, const QString &name, const QString &http, qint64 *newId = nullptr);
    Result addFolder(qint64 parentId, const QString &name, qint64 *newId = nullptr);
    Result updateLink(qint64 id, const QString &name, const QString &http);
    Result renameFolder(qint64 id, const QString &name);
    // Deletes a row unless something still lies under it (HasChildren); the
    // check is part of the statement, so no other window can slip a row in.
    Result remove(qint64 id);
    // Whether a folder or link lies under this row (a delete would be refused).
    bool hasChildren(qint64 id);

private:
    Result add(qint64 parentId, const QString &name, const QString &http, bool link, qint64 *newId);

    Database &m_db;
};

// The address a link opens: trimmed, https:// put in front when no scheme is
// given; nullopt for a blank address, a scheme other than http, https and ftp
// (file:, a program's path, javascript: ...) or an address without a host.
std::optional<QUrl> FavoriteUrl(const QString &address);
