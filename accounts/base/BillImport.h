#pragma once

#include "core/db/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;

// The bills that WeChat Pay and Alipay export, read into one shape and booked
// as incomes and expenses.
//
// A file is recognised by its header row, wherever it stands: both apps put a
// preamble of changing length before it. Every booked row keeps its order
// number in BillImport, so a file imported twice, or two overlapping files,
// book each payment once. One import is one batch (BillBatch), stored in one
// transaction and undone as a whole. A refund is booked as a negative expense
// in the category of the purchase it refunds, so the expenses of a file add up
// to what it spent less what came back.
namespace BillImport {

enum class Kind { WeChat = 1, Alipay = 2 };
QString kindName(Kind kind); // 微信支付 / 支付宝

enum class Decision { Income, Expense, Refund, Skipped, Duplicate };
QString decisionText(Decision decision); // 收入 / 支出 / 退款 / 跳过 / 重复

// One row of the bill.
struct Row
{
    int line = 0;          // the file's line (csv) or the sheet's row (xlsx), from 1
    QDateTime time;        // 交易时间
    QString type;          // 交易类型 (WeChat) / 交易分类 (Alipay)
    QString counterparty;  // 交易对方
    QString item;          // 商品 / 商品说明
    QString direction;     // 收/支 as written: 收入, 支出, / or 不计收支
    Money amount;          // 金额(元) / 金额
    QString method;        // 支付方式 / 收/付款方式
    QString status;        // 当前状态 / 交易状态
    QString orderNo;       // 交易单号 / 交易订单号, blanks and tabs removed
    QString merchantOrderNo;
    QString note;          // 备注

    Decision decision = Decision::Skipped;
    QString reason;        // why a row is skipped or a duplicate
    QString category;      // the category it is booked under
    int refundOf = -1;     // a refund: the index of the purchase it refunds in this file
};

// The totals a file's preamble states for one direction.
struct StatedTotal
{
    int count = -1; // -1: the preamble does not say
    Money amount;
};

struct File
{
    Kind kind = Kind::WeChat;
    QString path;
    QStringList preamble;    // the lines before the header, as text
    int statedRows = -1;     // 共N笔记录, -1 when not stated
    StatedTotal statedIncome;  // 收入
    StatedTotal statedExpense; // 支出
    StatedTotal statedNeutral; // 中性交易 / 不计收支
    QList<Row> rows;
};

struct Counts
{
    int incomes = 0;
    int expenses = 0;
    int refunds = 0;
    int skipped = 0;
    int duplicates = 0;
    Money incomeTotal;
    Money expenseTotal; // purchases only
    Money refundTotal;
    // incomes|expenses|refunds|skipped|duplicates
    QString line() const;
};
Counts count(const File &file);

// Reads a bill: a .xlsx workbook (WeChat Pay since 2025) or a csv in UTF-8
// (with or without byte order mark) or GBK. Nothing with a message naming the
// file's line when the file is no bill of either app, lacks columns, is cut
// short, was re-saved by a spreadsheet (times without seconds, order numbers
// as powers of ten) or holds an amount or time that does not read.
std::optional<File> read(const QString &path, QString *error);
// The same for a csv's bytes (the name is used in messages only).
std::optional<File> readCsv(const QByteArray &bytes, const QString &name, QString *error);
// The same for the cells of a sheet, rows and columns counted from 1.
std::optional<File> readCells(const std::function<QString(int row, int column)> &cell, int rows, int columns,
                              const QString &name, QString *error);

// The category a new uncategorised row is booked under, below either root.
inline const QString Uncategorised = QStringLiteral("未分类");

// Decides every row against the book: income, expense, refund, skipped
// (neutral transfers, closed or failed trades) or duplicate (an order number
// already booked, or seen earlier in the file); pairs refunds with their
// purchases; gives each row the category of its purchase (refunds) or of the
// rule that matches it, else 未分类.
void decide(Database &db, File &file);

// Sets a row's category; refunds paired with the row follow it.
void setCategory(File &file, int index, const QString &category);
// Sets the category of every row of the same counterparty booked on the same
// side (incomes, or expenses with their refunds) as the row.
int applyToCounterparty(File &file, int index, const QString &category);

// Whether the row books an income (category type 0) or an expense (type 1).
int categoryType(const Row &row);

struct Result
{
    qint64 batchId = 0;
    Counts counts;
};

// Books the decided rows for the family member in one transaction: the
// records, their order numbers, the batch, the categories learned from the
// rows (the category of a counterparty's latest row) and 未分类 when a row
// needs it and the tree lacks it. progress(done, total) is called now and then
// and stops the import when it returns false. Raises DbError (or stops)
// with nothing stored.
Result store(Database &db, const File &file, const QString &member,
             const std::function<bool(int, int)> &progress = {});

// The first family member by name, empty when there is none.
QString firstMember(Database &db);

struct Batch
{
    qint64 id = 0;
    Kind kind = Kind::WeChat;
    QString fileName;
    QDateTime imported;
    QString member;
    Counts counts;
};
// The batches booked, latest first.
QList<Batch> history(Database &db);
// Removes the batch's records and order numbers in one transaction; the rules
// it taught stay. False when there is no such batch.
bool undo(Database &db, qint64 batchId);

// The category rules: a counterparty or item that contains the pattern is
// booked under the category.
struct Rule
{
    qint64 id = 0;
    int type = 1; // 0 incomes, 1 expenses
    QString pattern;
    QString category;
};
QList<Rule> rules(Database &db);
// Replaces the rules by these, in one transaction; rules with an empty
// pattern or category are dropped.
void saveRules(Database &db, const QList<Rule> &rules);
// The category of the matching rule with the longest pattern; empty when none
// matches.
QString matchRule(const QList<Rule> &rules, int type, const QString &counterparty, const QString &item);

} // namespace BillImport
