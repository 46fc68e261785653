#pragma once

#include <QList>
#include <QString>

class Database;

// The income and expense category tree: two roots, each category's path is the
// chain of keys from its root (",1,5,9,"), its level the depth below the root.
class CategoryStore
{
public:
    explicit CategoryStore(Database &db) : m_db(db) {}

    struct Node
    {
        qint64 id = 0;
        int type = 0;
        QString name;
        qint64 parentId = 0;
        QString path;
        int level = 0;
    };

    // Every row, parents before children (by parent, then name); the income
    // root before the expense root.
    QList<Node> all();

    enum class Result { Ok, EmptyName, IsRoot, HasChildren, NoParent, Failed };

    // The new category and its path are stored together or not at all.
    Result add(qint64 parentId, const QString &name, Node *added = nullptr);
    Result rename(qint64 id, const QString &name);
    Result remove(qint64 id);
    // Whether a category lies under this one (a delete would be refused).
    bool hasChildren(qint64 id);

private:
    Result changeable(qint64 id);
    Database &m_db;
};
