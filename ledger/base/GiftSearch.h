#pragma once

#include "core/search/base/SearchQuery.h"

#include <QDate>
#include <QVariantMap>
#include <optional>

// Which gifts a search looks at: received (InMoney) or given (OutMoney). The
// two tables differ only in these names and texts.
struct GiftSearchKind
{
    QString table;      // InMoney / OutMoney
    QString key;        // InID / OutID
    QString occasion;   // InClientName / OutClientName
    QString relation;   // InClientStye / OutClientStye
    QString date;       // InDate / OutDate
    QString amount;     // InMoney / OutMoney
    QString note;       // InNote / OutNote
    QString caption;    // 收礼查询 / 送礼查询

    static const GiftSearchKind &received();
    static const GiftSearchKind &given();

    // The result columns in the window's order: 姓名 酒席类型 往来关系 日期 礼金
    // 礼品 礼品价值 收礼人/送礼人 说明.
    QVector<SearchColumn> columns() const;
    // Every column the windows use, over all gifts.
    QString startStatement() const;
    // "收礼查询 共有 N 条数据"
    QString countCaption(int count) const { return SearchCountCaption(caption, count); }
};

// The criteria of a gift search as the window's boxes hold them.
struct GiftCriteria
{
    std::optional<QDate> from;   // the date range, when its check box is on
    QDate to;
    QString relation;
    QString occasion;
    QString name;
    QString note;
    QString present;
    QString amountFrom;
    QString amountTo;
    QString receiver;
    bool exact = false;
};

// The statement for the criteria; empty (with *error set to the window's
// message) when a criterion cannot be searched for.
std::optional<SearchStatement> GiftSearchStatement(const GiftSearchKind &kind, const GiftCriteria &criteria,
                                                   QString *error);

// Reads criteria given as name=value words (name, exact, relation, banquet,
// note, present, receiver, from, to, min, max); *error tells what is wrong.
std::optional<GiftCriteria> ParseGiftCriteria(const QStringList &words, QString *error);

// The gift book's rows: the result's rows followed by empty ones up to the next
// multiple of the page's row count.
QVariantList PadToPages(QVariantList rows, int perPage = 12);

// The fields of the gift book: pages, one per perPage gifts, each {rows, Break}
// with its perPage rows (empty ones fill the last) and Break set on every page
// but the last; rows, the same rows in one list for templates without pages;
// Memo6, the total. The texts are cut to what two lines of their column hold
// on the shipped page, so that every page holds its rows whole.
QVariantMap GiftBookFields(const QVariantList &rows, const Money &total, int perPage = 12);
// The text cut to at most maxChars characters, the last of them "…" when cut.
QString ElidedText(const QString &text, int maxChars);
// "累计：" and the sum as a plain decimal number.
QString GiftBookTotal(const Money &sum);

// The fields of the vertical gift book: pages of perPage columns, one gift a
// column, laid right to left (the first gift of a page in its rightmost
// column), each text stacked one character a line: VName (EnterName),
// VMoney (InMoneyCapital, the amount in capitals), VPresent (SLP), VDate
// (InDate) and VOccasion (InClientName); empty columns fill the last page, and
// Break is set on every page but the last. A text too long for its cell takes
// more characters a line (see StackedText below) so that no row grows.
// The rows are the gift book's report fields; Memo6 is the total.
QVariantMap VerticalGiftBookFields(const QVariantList &rows, const Money &total, int perPage = 12);

// A text stacked one character a line, for the vertical layout.
QString StackedText(const QString &text);
// The same within a cell of maxLines lines: when one character a line does not
// fit, each line takes as many as needed up to maxPerLine; what still does not
// fit is cut, its last character "…".
QString StackedText(const QString &text, int maxLines, int maxPerLine);
