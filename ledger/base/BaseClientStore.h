#pragma once

#include <QString>
#include <QVariantList>

class Database;

// The people the family deals with: the rules of saving and the picker's queries.
class BaseClientStore
{
public:
    explicit BaseClientStore(Database &db) : m_db(db) {}

    enum class SaveStatus { EmptyName, NoRelation, Duplicate, Ok, Failed };
    // bcid < 0 adds a person; relationId <= 0 means none chosen. Stores the
    // trimmed name and its pinyin initials.
    SaveStatus save(qint64 bcid, const QString &name, qint64 relationId, qint64 *storedId = nullptr);
    bool remove(qint64 bcid);

private:
    Database &m_db;
};

// A statement and its bound values.
struct SqlQuery
{
    QString sql;
    QVariantList params;
};

// The picker's list: every person, or those of one relation (relationId > 0),
// filtered by name or initials within that relation, sorted by one of the
// list's columns.
class BaseClientQuery
{
public:
    static SqlQuery base(qint64 relationId);
    static SqlQuery filtered(const QString &filter, qint64 relationId);
    // Only the list's own columns can be sorted by; anything else leaves the query
    // unsorted. Names sort in pinyin order (安 before 白 before 张).
    static SqlQuery sorted(const SqlQuery &base, const QString &column, bool descending);
};

// Width of the picker under a combo box: the given width when it is zero or
// more, else the box's width but at least 370 pixels.
int PickerWidth(int targetWidth, int requested);
