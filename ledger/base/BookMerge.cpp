/*
 * Compares another book with this one, writes the chosen result into this book and can reverse
 * that write later. preview only reads both databases and fills a MergePlan: enumeration values
 * and people become MergeRows judged by name, gifts become MergeGifts matched by giftKey and
 * judged by sameGift, and organiser rows are compared by a text signature of all columns except
 * the key. apply takes a plan, possibly after chooseForConflicts, and writes it inside one
 * transaction. It writes enumeration values first, then people, gifts and organiser rows. Each
 * insert and each gift overwrite is logged in MergeRow under a single MergeBatch row. undo replays
 * that log newest first, and batches lists it.
 */
#include "ledger/base/BookMerge.h"

#include "core/db/BackupService.h"
#include "core/db/Database.h"
#include "core/db/RecordSet.h"
#include "core/db/Schema.h"
#include "ledger/base/BaseClientStore.h"
#include "ledger/base/EnumStore.h"
#include "ledger/base/GiftStore.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// The only tables copied column by column from their schema definition. Any other table reaches
// this book only through the enumeration, people or gift paths.
const QStringList OrganiserTables = {QStringLiteral("ToDoList"), QStringLiteral("SCHEDULES"), QStringLiteral("Notes")};

// Lets undo send logged gift rows back through GiftStore. It returns nullptr for any other table,
// which then falls to a plain DELETE.
const GiftKind *kindOfTable(const QString &table)
{
    for (const GiftKind *k : {&GiftKind::received(), &GiftKind::given()})
        if (k->table == table)
            return k;
    return nullptr;
}

// The match of a gift: the person, the day and the occasion.
QString giftKey(const GiftRecord &g)
{
    // Blanks are stripped from the name, so "A B" and "AB" give the same key. Only the date part
    // of the timestamp counts, so two entries on the same day at different hours match. The 0x1F
    // separator keeps field boundaries, so "ab"+"c" and "a"+"bc" differ.
    return GiftRules::withoutBlanks(g.enterName) + QChar(0x1F) + g.relation.trimmed() + QChar(0x1F)
           + g.date.date().toString(Qt::ISODate) + QChar(0x1F) + g.occasion.trimmed();
}

bool sameGift(const GiftRecord &a, const GiftRecord &b)
{
    // This is only asked once the keys already match, and it separates Same from Conflict. Amounts
    // compare as std::optional, so two gifts without an amount are equal. The present is compared
    // after trimming.
    return a.amount == b.amount && a.present.trimmed() == b.present.trimmed();
}

QString moneyText(const std::optional<Money> &m)
{
    // An absent amount becomes empty text, which moneyFrom reads back as nullopt.
    return m ? m->toString(2) : QString();
}

std::optional<Money> moneyFrom(const QJsonValue &v)
{
    // A missing, non-string or empty value means no amount; anything else is whatever Money::parse
    // returns.
    if (!v.isString() || v.toString().isEmpty())
        return std::nullopt;
    return Money::parse(v.toString());
}

// What an update took away, to put it back on undo.
QString giftJson(const GiftRecord &g, bool hadRecord, const QString &category)
{
    // Holds every field that store rewrites, plus the generated-record state, but not the key.
    // undo takes the key from MergeRow.RecordID instead.
    QJsonObject o;
    o[QStringLiteral("enterName")] = g.enterName;
    o[QStringLiteral("occasion")] = g.occasion;
    o[QStringLiteral("relation")] = g.relation;
    // An invalid date is saved as empty text, and giftFromJson turns that back into a null
    // QDateTime.
    o[QStringLiteral("date")] = g.date.isValid() ? g.date.toString(Qt::ISODate) : QString();
    o[QStringLiteral("amount")] = moneyText(g.amount);
    o[QStringLiteral("present")] = g.present;
    o[QStringLiteral("presentValue")] = moneyText(g.presentValue);
    o[QStringLiteral("receiver")] = g.receiver;
    o[QStringLiteral("note")] = g.note;
    o[QStringLiteral("hadRecord")] = hadRecord;
    o[QStringLiteral("category")] = category;
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Reverses giftJson; missing keys give empty strings and empty amounts. The id passed in is the
// logged key, so store writes over that existing gift.
GiftRecord giftFromJson(const QJsonObject &o, qint64 id)
{
    GiftRecord g;
    g.inId = id;
    g.enterName = o.value(QStringLiteral("enterName")).toString();
    g.occasion = o.value(QStringLiteral("occasion")).toString();
    g.relation = o.value(QStringLiteral("relation")).toString();
    const QString date = o.value(QStringLiteral("date")).toString();
    g.date = date.isEmpty() ? QDateTime() : QDateTime::fromString(date, Qt::ISODate);
    g.amount = moneyFrom(o.value(QStringLiteral("amount")));
    g.present = o.value(QStringLiteral("present")).toString();
    g.presentValue = moneyFrom(o.value(QStringLiteral("presentValue")));
    g.receiver = o.value(QStringLiteral("receiver")).toString();
    g.note = o.value(QStringLiteral("note")).toString();
    return g;
}

// Table and key names are spliced into the SQL, and the callers pass only GiftKind names.
// Ascending order makes the preview list gifts in the other book's key order.
QList<qint64> keys(Database &db, const QString &table, const QString &key)
{
    QList<qint64> ids;
    RecordSet rs = db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(key, table));
    for (; !rs.eof(); rs.next())
        ids << rs.integer(key);
    return ids;
}

// A row's columns (all but its key) in one comparable text.
QString signature(const RecordSet &rs, const QStringList &columns)
{
    // NULL becomes "\N" so it differs from an empty string. Blobs become hex so bytes compare as
    // text. For example, Title NULL and Body "x" give "\N", 0x1F, "x".
    QStringList parts;
    for (const QString &c : columns) {
        const QVariant v = rs.value(c);
        if (v.isNull())
            parts << QStringLiteral("\\N");
        else if (v.typeId() == QMetaType::QByteArray)
            parts << QString::fromLatin1(v.toByteArray().toHex());
        else
            parts << v.toString();
    }
    return parts.join(QChar(0x1F));
}

QStringList contentColumns(const QString &table)
{
    QStringList columns;
    // Starts at 1 to skip column 0, taken as the key. Rows that differ only in their key therefore
    // compare equal, and inserts leave the key to this book. An unknown table gives an empty list.
    const TableDef *def = FindSchemaTable(table);
    for (int i = 1; def && i < def->columns.size(); ++i)
        columns << def->columns[i].name;
    return columns;
}

QString keyColumn(const QString &table)
{
    const TableDef *def = FindSchemaTable(table);
    // Takes the first schema column as the key; an unknown table gives empty text.
    return def ? def->columns.first().name : QString();
}

QString organiserText(const QString &table, const RecordSet &rs)
{
    // The preview shows the first ten characters of the table's date column and then the title, so
    // "yyyy-MM-dd hh:mm" plus a title shows as "yyyy-MM-dd Title".
    const QString title = rs.text(QStringLiteral("Title"));
    QString day;
    if (table == QLatin1String("ToDoList"))
        day = rs.text(QStringLiteral("BeginDate"));
    else if (table == QLatin1String("SCHEDULES"))
        day = rs.text(QStringLiteral("YangLDate"));
    else
        day = rs.text(QStringLiteral("CreateDate"));
    return day.left(10) + QLatin1Char(' ') + title;
}

// People by their name: a book keeps one person per name (the relation is
// the gift's).
QString personKey(const QString &name)
{
    // The relation is left out, so a person filed under a different relation in the other book
    // still counts as Same.
    return GiftRules::withoutBlanks(name);
}

// The same query runs on both books. The LEFT JOINs keep people without a relation, whose names
// come back null. Ordering by BCID means the first of any repeated names in the other book is the
// one kept.
const char *PeopleSql = "SELECT c.ClientName, v.ValuesName AS Relation, i.EName AS ItemName FROM BaseClient c "
                        "LEFT JOIN EnumValues v ON v.ValueID = c.BaseClass "
                        "LEFT JOIN EnumItem i ON i.ItemID = v.ItemID ORDER BY c.BCID";

} // namespace

QString MergeStateText(MergeState state)
{
    switch (state) {
    case MergeState::New:
        return QStringLiteral("新增");
    case MergeState::Same:
        return QStringLiteral("已有");
    case MergeState::Conflict:
        return QStringLiteral("冲突");
    }
    // Reached only if state holds a value outside the enumeration.
    return {};
}

QVector<MergeCount> MergePlan::counts() const
{
    // The tables come in a fixed order, all listed even at zero: received gifts, given gifts,
    // people, enumeration values, then the organiser tables. at appends any other table at the
    // end. Rows have no conflict state, so every row that is not New counts as same.
    QVector<MergeCount> out;
    auto at = [&](const QString &table) -> MergeCount & {
        for (MergeCount &c : out)
            if (c.table == table)
                return c;
        out.append({table});
        return out.last();
    };
    for (const QString &table : {GiftKind::received().table, GiftKind::given().table, QStringLiteral("BaseClient"),
                                 QStringLiteral("EnumValues"), QStringLiteral("ToDoList"), QStringLiteral("SCHEDULES"),
                                 QStringLiteral("Notes")})
        at(table);
    for (const MergeGift &g : gifts) {
        MergeCount &c = at(g.kind->table);
        if (g.state == MergeState::New)
            ++c.added;
        else if (g.state == MergeState::Same)
            ++c.same;
        else
            ++c.conflicts;
    }
    for (const MergeRow &r : rows) {
        MergeCount &c = at(r.table);
        if (r.state == MergeState::New)
            ++c.added;
        else
            ++c.same;
    }
    return out;
}

void MergePlan::chooseForConflicts(MergeChoice choice)
{
    // Gifts that are New or Same keep their choice; apply reads choice only for conflicts.
    for (MergeGift &g : gifts)
        if (g.state == MergeState::Conflict)
            g.choice = choice;
}

QString BookMerge::SourceProblem(const QString &path, const QString &key)
{
    return BackupService::CandidateProblem(path, key);
}

MergePlan BookMerge::preview(Database &theirs, const QString &source)
{
    MergePlan plan;
    plan.source = source;

    // Values of the enumerations both books know, by the enumeration's name.
    QHash<QString, qint64> ourItems;
    QSet<QString> ourValues;
    {
        RecordSet rs = m_db.query(QStringLiteral("SELECT i.ItemID, i.EName, v.ValuesName FROM EnumItem i "
                                                 "LEFT JOIN EnumValues v ON v.ItemID = i.ItemID"));
        for (; !rs.eof(); rs.next()) {
            ourItems.insert(rs.text(QStringLiteral("EName")), rs.integer(QStringLiteral("ItemID")));
            if (!rs.isNull(QStringLiteral("ValuesName")))
                ourValues.insert(rs.text(QStringLiteral("EName")) + QChar(0x1F)
                                 + rs.text(QStringLiteral("ValuesName")).trimmed());
        }
    }
    {
        // Only their top-level values (ParentID null or 0) are read, in their display order. A
        // value is skipped when it is blank, when this book has no enumeration of that name (there
        // is nowhere to add it), or when this pass has seen it already. values holds this book's
        // ItemID and the trimmed name, ready for EnumStore::add.
        RecordSet rs = theirs.query(QStringLiteral(
            "SELECT i.EName, v.ValuesName FROM EnumValues v JOIN EnumItem i ON i.ItemID = v.ItemID "
            "WHERE COALESCE(v.ParentID, 0) = 0 ORDER BY i.ItemID, v.EnumValueOrder, v.ValueID"));
        QSet<QString> seen;
        for (; !rs.eof(); rs.next()) {
            const QString item = rs.text(QStringLiteral("EName"));
            const QString value = rs.text(QStringLiteral("ValuesName")).trimmed();
            const QString k = item + QChar(0x1F) + value;
            if (value.isEmpty() || !ourItems.contains(item) || seen.contains(k))
                continue;
            seen.insert(k);
            plan.rows.append({QStringLiteral("EnumValues"), item + QStringLiteral("：") + value,
                              ourValues.contains(k) ? MergeState::Same : MergeState::New,
                              {ourItems.value(item), value}});
        }
    }

    // People.
    {
        QSet<QString> ours;
        RecordSet rs = m_db.query(QString::fromLatin1(PeopleSql));
        for (; !rs.eof(); rs.next())
            ours.insert(personKey(rs.text(QStringLiteral("ClientName"))));
        RecordSet th = theirs.query(QString::fromLatin1(PeopleSql));
        QSet<QString> seen;
        for (; !th.eof(); th.next()) {
            const QString name = th.text(QStringLiteral("ClientName")).trimmed();
            const QString relation = th.text(QStringLiteral("Relation")).trimmed();
            const QString k = personKey(name);
            // Blank names are dropped, and repeated names collapse to the first. values holds the
            // name, the enumeration item name and the relation name, which apply turns into this
            // book's ValueID.
            if (name.isEmpty() || seen.contains(k))
                continue;
            seen.insert(k);
            plan.rows.append({QStringLiteral("BaseClient"),
                              relation.isEmpty() ? name : name + QStringLiteral("（") + relation + QStringLiteral("）"),
                              ours.contains(k) ? MergeState::Same : MergeState::New,
                              {name, th.text(QStringLiteral("ItemName")), relation}});
        }
    }

    // Gifts of both kinds with the categories of their generated records.
    for (const GiftKind *kind : {&GiftKind::received(), &GiftKind::given()}) {
        // This book's gifts grouped by key. Ids that read returns nothing for are skipped.
        QHash<QString, QList<GiftRecord>> ours;
        GiftStore ourStore(m_db, *kind);
        for (qint64 id : keys(m_db, kind->table, kind->key))
            if (auto g = ourStore.read(id))
                ours[giftKey(*g)].append(*g);
        GiftStore theirStore(theirs, *kind);
        for (qint64 id : keys(theirs, kind->table, kind->key)) {
            auto g = theirStore.read(id);
            if (!g)
                continue;
            MergeGift m;
            m.kind = kind;
            m.theirs = *g;
            m.theirCategory = theirStore.generatedCategory(id);
            const QList<GiftRecord> matches = ours.value(giftKey(*g));
            m.state = MergeState::New;
            // Same if any gift under the key matches; otherwise Conflict against the first one;
            // New if there is none. For example, with ours at 100 and 200 under one key, theirs at
            // 200 is Same with the second, and theirs at 300 conflicts with the first. Their gifts
            // are judged only against this book, so two equal gifts of theirs can both be New.
            for (const GiftRecord &o : matches) {
                if (sameGift(o, *g)) {
                    m.state = MergeState::Same;
                    m.ours = o;
                    break;
                }
            }
            if (m.state == MergeState::New && !matches.isEmpty()) {
                m.state = MergeState::Conflict;
                m.ours = matches.first();
            }
            plan.gifts.append(m);
        }
    }

    // The organiser's records, the same when every column but the key is.
    for (const QString &table : OrganiserTables) {
        // Skipped unless both books have the table.
        if (!m_db.hasTable(table) || !theirs.hasTable(table))
            continue;
        const QStringList columns = contentColumns(table);
        const QString list = columns.join(QStringLiteral(", "));
        QSet<QString> ours;
        RecordSet rs = m_db.query(QStringLiteral("SELECT %1 FROM %2").arg(list, table));
        for (; !rs.eof(); rs.next())
            ours.insert(signature(rs, columns));
        RecordSet th = theirs.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(list, table, keyColumn(table)));
        for (; !th.eof(); th.next()) {
            const QString sig = signature(th, columns);
            // values follow contentColumns order, which is the order apply's INSERT binds them in.
            MergeRow row{table, organiserText(table, th), ours.contains(sig) ? MergeState::Same : MergeState::New, {}};
            for (const QString &c : columns)
                row.values << th.value(c);
            // Adding their signature makes later identical rows of theirs Same, so a repeated row
            // is copied only once.
            ours.insert(sig);
            plan.rows.append(row);
        }
    }
    return plan;
}

QVector<MergeCount> BookMerge::apply(const MergePlan &plan, const QDateTime &at)
{
    // Starts from the plan's figures with added zeroed, so added reports only what was actually
    // written. same and conflicts keep the plan's figures, and duplicates found while writing
    // raise same.
    QVector<MergeCount> counts = plan.counts();
    auto count = [&](const QString &table) -> MergeCount & {
        for (MergeCount &c : counts)
            if (c.table == table)
                return c;
        counts.append({table});
        return counts.last();
    };
    for (MergeCount &c : counts)
        c.added = 0;

    // The MergeBatch row is written inside the transaction too, so a failed apply leaves no empty
    // batch behind.
    Transaction t(m_db);
    m_db.exec(QStringLiteral("INSERT INTO MergeBatch (Source, MergedAt, Undone) VALUES (?, ?, 0)"), {plan.source, at});
    const qint64 batch = m_db.lastInsertId();
    // Every row logged here carries the batch id; undo finds them by it. OldValues is NULL except
    // on gift updates.
    auto note = [&](const QString &table, qint64 id, const QString &action, const QString &old = QString()) {
        m_db.exec(QStringLiteral("INSERT INTO MergeRow (BatchID, TableName, RecordID, Action, OldValues) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {batch, table, id, action, old.isEmpty() ? QVariant() : QVariant(old)});
    };

    // Enumeration values first: people and gifts name them.
    EnumStore enums(m_db);
    // preview compares exact trimmed text, but EnumStore::add rejects a value that matches
    // ignoring case. So "abc" shown as New beside an existing "ABC" ends up counted as same. Empty
    // or Failed results throw and abandon the whole apply.
    for (const MergeRow &r : plan.rows) {
        if (r.table != QLatin1String("EnumValues") || r.state != MergeState::New)
            continue;
        qint64 id = 0;
        const EnumStore::Result result = enums.add(r.values.value(0).toLongLong(), r.values.value(1).toString(), &id);
        if (result == EnumStore::Result::Ok) {
            note(r.table, id, QStringLiteral("added"));
            ++count(r.table).added;
        } else if (result == EnumStore::Result::Duplicate) {
            ++count(r.table).same;
        } else {
            throw DbError(QStringLiteral("the value %1 could not be added").arg(r.text));
        }
    }

    BaseClientStore people(m_db);
    for (const MergeRow &r : plan.rows) {
        if (r.table != QLatin1String("BaseClient") || r.state != MergeState::New)
            continue;
        const QString relation = r.values.value(2).toString();
        // Looked up by enumeration name and trimmed value name, taking the lowest ValueID. This
        // runs after the enumeration values, so values added just above are found. No match is
        // passed as 0.
        const QVariant relationId = m_db.scalar(
            QStringLiteral("SELECT v.ValueID FROM EnumValues v JOIN EnumItem i ON i.ItemID = v.ItemID "
                           "WHERE i.EName = ? AND TRIM(v.ValuesName) = ? ORDER BY v.ValueID LIMIT 1"),
            {r.values.value(1).toString(), relation});
        qint64 id = 0;
        const auto status = people.save(-1, r.values.value(0).toString(), relationId.isNull() ? 0 : relationId.toLongLong(), &id);
        if (status == BaseClientStore::SaveStatus::Ok) {
            note(r.table, id, QStringLiteral("added"));
            ++count(r.table).added;
        } else if (status == BaseClientStore::SaveStatus::Duplicate || status == BaseClientStore::SaveStatus::NoRelation) {
            // Known here under this name already, or under a relation this book lacks.
            ++count(r.table).same;
        } else {
            throw DbError(QStringLiteral("the person %1 could not be added").arg(r.text));
        }
    }

    for (const MergeGift &m : plan.gifts) {
        GiftStore store(m_db, *m.kind);
        // New gifts and conflicts set to Both are inserted, conflicts set to Theirs overwrite
        // ours, and the rest write nothing.
        const bool add = m.state == MergeState::New || (m.state == MergeState::Conflict && m.choice == MergeChoice::Both);
        if (add) {
            GiftRecord g = m.theirs;
            // Zero asks store for a new gift. The key logged next is whatever g.inId holds after
            // store.
            g.inId = 0;
            // A generated record is requested only when theirs had a non-blank category.
            store.store(g, IncomeOption{!m.theirCategory.trimmed().isEmpty(), m.theirCategory});
            note(m.kind->table, g.inId, QStringLiteral("added"));
            ++count(m.kind->table).added;
        } else if (m.state == MergeState::Conflict && m.choice == MergeChoice::Theirs && m.ours) {
            // Their amount and present on our gift; its generated record follows as a card's edit does.
            const bool had = store.hasGenerated(m.ours->inId);
            const QString category = store.generatedCategory(m.ours->inId);
            note(m.kind->table, m.ours->inId, QStringLiteral("updated"), giftJson(*m.ours, had, category));
            GiftRecord g = m.theirs;
            g.inId = m.ours->inId;
            store.store(g, IncomeOption{had, category});
        }
    }

    for (const MergeRow &r : plan.rows) {
        if (!OrganiserTables.contains(r.table) || r.state != MergeState::New)
            continue;
        // The key column is left out so this book assigns it. The new key is read with
        // lastInsertId for the log.
        const QStringList columns = contentColumns(r.table);
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        m_db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(r.table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  r.values);
        note(r.table, m_db.lastInsertId(), QStringLiteral("added"));
        ++count(r.table).added;
    }
    t.commit();
    return counts;
}

QVector<MergeBatchInfo> BookMerge::batches()
{
    QVector<MergeBatchInfo> out;
    // Newest first. Rows counts the logged actions, gift updates included.
    RecordSet rs = m_db.query(QStringLiteral("SELECT b.BatchID, b.Source, b.MergedAt, b.Undone, "
                                             "(SELECT COUNT(*) FROM MergeRow r WHERE r.BatchID = b.BatchID) AS Rows "
                                             "FROM MergeBatch b ORDER BY b.BatchID DESC"));
    for (; !rs.eof(); rs.next())
        out.append({rs.integer(QStringLiteral("BatchID")), rs.text(QStringLiteral("Source")),
                    rs.dateTime(QStringLiteral("MergedAt")), int(rs.integer(QStringLiteral("Rows"))),
                    rs.integer(QStringLiteral("Undone")) != 0});
    return out;
}

bool BookMerge::undo(qint64 batchId)
{
    const QVariant undone = m_db.scalar(QStringLiteral("SELECT Undone FROM MergeBatch WHERE BatchID = ?"), {batchId});
    // NULL means no such batch; any non-zero value means it was undone already.
    if (undone.isNull() || undone.toLongLong() != 0)
        return false;
    Transaction t(m_db);
    // Logged steps are reversed in reverse order, so gifts and people go before the enumeration
    // values written ahead of them.
    RecordSet rs = m_db.query(QStringLiteral("SELECT TableName, RecordID, Action, OldValues FROM MergeRow "
                                             "WHERE BatchID = ? ORDER BY ID DESC"),
                              {batchId});
    for (; !rs.eof(); rs.next()) {
        const QString table = rs.text(QStringLiteral("TableName"));
        const qint64 id = rs.integer(QStringLiteral("RecordID"));
        const bool added = rs.text(QStringLiteral("Action")) == QLatin1String("added");
        if (const GiftKind *kind = kindOfTable(table)) {
            GiftStore store(m_db, *kind);
            if (added) {
                store.remove(id);
            } else {
                // Rebuilds the gift from the saved JSON and stores it under its logged key, with
                // its saved generated-record state and category.
                const QJsonObject old = QJsonDocument::fromJson(rs.text(QStringLiteral("OldValues")).toUtf8()).object();
                GiftRecord g = giftFromJson(old, id);
                store.store(g, IncomeOption{old.value(QStringLiteral("hadRecord")).toBool(),
                                            old.value(QStringLiteral("category")).toString()});
            }
        } else if (added && FindSchemaTable(table)) {
            // For other tables only added rows are removed, by the schema's first column. Tables
            // the schema does not know are skipped.
            m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, keyColumn(table)), {id});
        }
    }
    // The batch is marked rather than deleted, so batches still lists it with its row count, and a
    // second undo returns false.
    m_db.exec(QStringLiteral("UPDATE MergeBatch SET Undone = 1 WHERE BatchID = ?"), {batchId});
    t.commit();
    return true;
}
