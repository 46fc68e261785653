#pragma once

#include <QList>
#include <QString>

class Database;

// The rules of the enumeration editor, on the database alone.
class EnumStore
{
public:
    explicit EnumStore(Database &db) : m_db(db) {}

    struct Enumeration
    {
        qint64 itemId;
        QString name;
    };
    struct Value
    {
        qint64 valueId;
        QString name;
        int order;
        int flag; // 0 came with the database (locked), 1 added by the user
    };

    QList<Enumeration> enumerations();
    QList<Value> values(qint64 itemId);

    enum class Result { Ok, Empty, Duplicate, Locked, Unchanged, Failed };

    // The answer is stored as typed; a blank answer adds nothing.
    Result add(qint64 itemId, const QString &answer, qint64 *newId = nullptr);
    Result rename(qint64 valueId, const QString &answer);
    Result remove(qint64 valueId);
    Result canEdit(qint64 valueId);

private:
    bool duplicate(qint64 itemId, const QString &answer);
    Database &m_db;
};
