#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class Database;

struct ColumnDef
{
    QString name;
    QString definition; // type and constraints as written in CREATE TABLE
};

struct TableDef
{
    QString name;
    QVector<ColumnDef> columns;
};

// Every table of the household database with every column.
const QVector<TableDef> &SchemaTables();

// The table of that name (any letter case); null when the schema has none.
const TableDef *FindSchemaTable(const QString &name);

// The statement that creates the table with all its columns.
QString CreateTableSql(const TableDef &table);
// The statement that adds one column of the table to an existing file.
QString AddColumnSql(const QString &table, const ColumnDef &column);

// Creates the tables and the content a new database holds.
void CreateSchema(Database &db, const QString &version);

// What an existing database lacks: "Table" or "Table.Column" per missing item.
QStringList MissingSchemaItems(Database &db);

// What makes a file unfit to be opened at start, empty when it is fit: pages
// that do not read (PRAGMA quick_check) and missing tables that every version of
// the database holds (the upgrade adds the others). Reads only.
QStringList StartCheckProblems(Database &db);

// The program's version, written into a new database.
inline const QString ProgramVersion = QStringLiteral("V7.1");
