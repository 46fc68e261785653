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

// What in a file no version of this program writes, one line naming each
// object: a trigger, a view (also one standing in for a table of the schema), a
// virtual table, and a table, index or column that the schema does not know.
// A file holding any of them is not opened for work: such an object would run
// its own statements on the program's writes. Reads only.
QStringList ForeignSchemaObjects(Database &db);

// True when the version text names a later program than program ("V9.0" after
// "V7.1"); a text that is no version ("", NULL) is not later.
bool IsNewerVersion(const QString &version, const QString &program);

// What a file written by a later program is refused with.
inline const QString NewerDatabaseMessage = QStringLiteral("数据库版本比程序新，请升级程序");

// Whether StartCheckProblems reads every page of the file.
enum class PageCheck {
    Now,  // PRAGMA quick_check first, over the whole file
    Later // the header and the catalogue only; the caller has every page read
          // afterwards (BookPageCheck) and stops writing when that fails
};

// What makes a file unfit to be opened at start, empty when it is fit: pages
// that do not read (PRAGMA quick_check), a file of a later version, objects of
// ForeignSchemaObjects and missing tables that every version of the database
// holds (the upgrade adds the others). The one check for every file the
// program is about to work on: at start, before a restore and before an
// upgrade. Reads only.
QStringList StartCheckProblems(Database &db, PageCheck pages = PageCheck::Now);

// The program's version, written into a new database.
inline const QString ProgramVersion = QStringLiteral("V7.1");
