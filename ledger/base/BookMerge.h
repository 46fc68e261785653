#pragma once

#include "ledger/base/GiftKind.h"
#include "ledger/base/GiftRules.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

class Database;

// Bringing the records of another book (a second laptop at the same banquet,
// a backup) into this one. The other book is only read. Gifts are matched by
// the person (name without blanks and relation), the day and the occasion:
// with the same amount and present a gift is already here, with another one
// it is in conflict and the user chooses; everything else is new. People,
// the values of the enumerations and the organiser's records come over when
// this book lacks them. Ids are this book's own.
enum class MergeState { New, Same, Conflict };
enum class MergeChoice { Ours, Theirs, Both };

struct MergeGift
{
    const GiftKind *kind = nullptr;
    GiftRecord theirs;          // inId: the other book's key
    QString theirCategory;      // the category of its generated record, empty without one
    MergeState state = MergeState::New;
    std::optional<GiftRecord> ours; // the gift here it matched (same or in conflict)
    MergeChoice choice = MergeChoice::Ours;
};

// A row of another table: people, enumeration values, organiser records.
struct MergeRow
{
    QString table;              // BaseClient, EnumValues, ToDoList, SCHEDULES, Notes
    QString text;               // what the preview shows
    MergeState state = MergeState::New;
    QVariantList values;        // the columns to insert (see BookMerge::apply)
};

struct MergeCount
{
    QString table;
    int added = 0;
    int same = 0;
    int conflicts = 0;
};

struct MergePlan
{
    QString source;
    QVector<MergeGift> gifts;
    QVector<MergeRow> rows;

    // Counts per table in the order of the preview, as the plan stands.
    QVector<MergeCount> counts() const;
    void chooseForConflicts(MergeChoice choice);
};

struct MergeBatchInfo
{
    qint64 id = 0;
    QString source;
    QDateTime mergedAt;
    int rows = 0;
    bool undone = false;
};

class BookMerge
{
public:
    explicit BookMerge(Database &ours) : m_db(ours) {}

    // Why the file cannot be merged (it does not open with the key, fails the
    // start check or lacks this book's tables); empty when it can. Reads only.
    static QString SourceProblem(const QString &path, const QString &key);

    // What merging the other book (opened, read only) would do.
    MergePlan preview(Database &theirs, const QString &source);
    // Writes the plan in one transaction as one batch; raises DbError with
    // nothing written when a step fails. The counts of what it did.
    QVector<MergeCount> apply(const MergePlan &plan, const QDateTime &at);

    QVector<MergeBatchInfo> batches();
    // Takes a batch's rows out again (and puts back what it changed); false
    // when the batch is unknown or undone already.
    bool undo(qint64 batchId);

private:
    Database &m_db;
};

// The preview's word for a state: 新增, 已有, 冲突.
QString MergeStateText(MergeState state);
