#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class Database;
class SheetBook;

// One contact field of the import: its check box and drop-down, its TelNote
// column, how many characters are kept and what is said when it is ticked
// without a choice.
struct PhoneImportField
{
    QString box;     // CBClass
    QString combo;   // CMBClass
    QString caption; // "分类 ----------"
    QString column;  // Class
    int limit = 0;
    QString missing; // "请给分类选择数据!"
};

// The fields in screen order; the first two (class and name) must be ticked.
const QVector<PhoneImportField> &PhoneImportFields();

// What the import window (or hbtool) has chosen.
struct PhoneImportChoices
{
    bool bookOpen = false;
    bool sheetChosen = false;
    QString fromText;
    QString toText;
    // The chosen sheet's last row: the end row is cut to it (-1: not known).
    int lastRow = -1;
    // By TelNote column: ticked fields and their choice (the class text for
    // Class, column letters for the others; empty when nothing is chosen).
    QHash<QString, bool> ticked;
    QHash<QString, QString> choice;
};

// A checked import: rows from..to of the sheet (to no further than its last
// row, so from > to when the sheet ends before the start row), the class for every row, and
// the sheet column number of each ticked field but the class.
struct PhoneImportPlan
{
    int from = 0;
    int to = 0;
    QString className;
    QHash<QString, int> columns;
};

// The first failing check: its message and the widget that gets the focus
// (empty for none).
struct PhoneImportProblem
{
    QString message;
    QString focus;
};

// Checks the choices in the window's order; a plan, or the problem.
std::optional<PhoneImportPlan> CheckPhoneImport(const PhoneImportChoices &choices, PhoneImportProblem *problem);

struct PhoneImportCounts
{
    int rows = 0;     // rows in the range
    int imported = 0;
    int noName = 0;
    int noClass = 0;
    int alreadyThere = 0; // name and mobile already in the book
};

// Copies the rows of the plan from the book's chosen sheet into TelNote in one
// transaction: a row without a name (blanks removed) or without a class is
// skipped and counted, and so is a row whose name and mobile number (the
// mobile may be empty on both sides) a contact already in the book, or a row
// stored before it, has; values are cut to their field's length, empty cells
// stored as NULL; a row the database refuses is skipped. progress, when given,
// is told how many rows are done. Raises DbError (with nothing stored) when the
// import as a whole fails.
PhoneImportCounts RunPhoneImport(Database &db, const SheetBook &book, const PhoneImportPlan &plan,
                                 const std::function<void(int done)> &progress = {});

// A column as the import window's lists show it: its letters and the heading
// of its first row, cut to twelve characters ("A 姓名"); the letters alone when
// the column has no heading.
QString SheetColumnChoiceText(const QString &letters, const QString &heading);

// The result message for the user.
QString PhoneImportReport(const PhoneImportCounts &counts);
