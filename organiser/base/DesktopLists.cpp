/*
 * Loads the operator's appointments, to-do items and notes as display lines for the desktop
 * panels, and changes or deletes them by id. Each loader builds a query limited to the operator's
 * AddMan and, unless every record is wanted, to the chosen day. It then appends an ORDER BY taken
 * from the list's own sort keys and turns each row into a FillRec whose date text carries the
 * weekday. The captions join the list's prefix with either its "all" text or the long date, lunar
 * date and holiday mark. FillListModel holds the resulting lines for a view, with FillRole
 * returning the whole line.
 */
#include "organiser/base/DesktopLists.h"
#include "organiser/base/HolidayTable.h"

#include "core/calendar/ChineseCalendar.h"
#include "core/db/Database.h"
#include "core/db/RecordSet.h"
#include "organiser/base/AgendaStore.h"

namespace {

// The date part of a stored "yyyy-mm-dd[ hh:mm:ss]" text with the weekday of
// the Gregorian day it names.
QString FillDate(const QString &stored, int dateClass, bool leap)
{
    // Only the first ten characters, the yyyy-mm-dd part, are kept; any time after them is
    // dropped.
    const QString text = stored.left(10);
    QDate day;
    if (dateClass != 0) {
        // A lunar text is turned into its Gregorian day so that the weekday is the real one; leap
        // selects the leap month of that number.
        if (const auto l = ParseLunarDateText(text, leap))
            day = LunarDay(*l);
    } else {
        day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    }
    // When no day can be named, the text comes back without a weekday instead of being dropped.
    return day.isValid() ? text + QLatin1Char('(') + WeekdayName(0, day) + QLatin1Char(')') : text;
}

QString OrderClause(DesktopListKind kind, const ListOrder &order)
{
    const QStringList keys = DesktopSortKeys(kind);
    // Only a name from the list's own keys ever reaches the SQL text; an unknown or empty key
    // becomes the first one, so an appointment list given any other key sorts by SId.
    const QString key = keys.contains(order.key) ? order.key : keys.first();
    return QStringLiteral(" ORDER BY ") + key + (order.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

QString LunarText(const QDate &day)
{
    const auto l = GregorianToLunar(day);
    // A day with no lunar date gives an empty string.
    return l ? LunarDateText(*l) : QString();
}

} // namespace

QStringList DesktopSortKeys(DesktopListKind kind)
{
    // The first key of each list is its default, the one OrderClause falls back to.
    switch (kind) {
    case DesktopListKind::Appointments:
        return {QStringLiteral("SId"), QStringLiteral("YangLDate"), QStringLiteral("DateClass"), QStringLiteral("SClass"),
                QStringLiteral("sNote"), QStringLiteral("Title")};
    case DesktopListKind::ToDo:
        return {QStringLiteral("EndDate"), QStringLiteral("BeginDate"), QStringLiteral("Completion"),
                QStringLiteral("DateClass"), QStringLiteral("Priority"), QStringLiteral("Notes"), QStringLiteral("Title")};
    case DesktopListKind::Notes:
        return {QStringLiteral("NId"), QStringLiteral("CreateDate"), QStringLiteral("DateClass"), QStringLiteral("Title")};
    }
    return {};
}

QList<FillRec> LoadToDoRows(Database &db, const QString &op, const QDate &day, const ToDoFilter &filter,
                            const ListOrder &order)
{
    QString sql = QStringLiteral("SELECT TKLId, Completion, BeginDate, EndDate, Title, Notes, Complete, DateClass, "
                                 "LunarLeap FROM ToDoList WHERE AddMan = ?");
    QVariantList params{op};
    if (!filter.all) {
        // Dates are compared as the first ten characters of text, which for zero-padded yyyy-mm-dd
        // sort like the dates themselves. Gregorian items are matched against the Gregorian day
        // and lunar items against the same day's lunar text, so the parameters must be d, d, l, l
        // in that order.
        sql += QStringLiteral(" AND ((substr(BeginDate, 1, 10) <= ? AND substr(EndDate, 1, 10) >= ? AND DateClass = 0)"
                              " OR (substr(BeginDate, 1, 10) <= ? AND substr(EndDate, 1, 10) >= ? AND DateClass = 1))");
        const QString d = day.toString(QStringLiteral("yyyy-MM-dd"));
        const QString l = LunarText(day);
        params << d << d << l << l;
    }
    // A condition is added only when exactly one box is ticked: finished alone adds Complete = 1,
    // and both or neither add nothing.
    if (filter.finished != filter.unfinished)
        sql += filter.finished ? QStringLiteral(" AND Complete = 1") : QStringLiteral(" AND Complete = 0");
    sql += OrderClause(DesktopListKind::ToDo, order);

    RecordSet r(db);
    r.open(sql, params);
    QList<FillRec> rows;
    for (r.first(); !r.eof(); r.next()) {
        const int dateClass = int(r.integer(QStringLiteral("DateClass")));
        // The shown date is the item's end date in its own calendar, and number carries the
        // completion percentage.
        rows << FillRec{FillDate(r.text(QStringLiteral("EndDate")), dateClass,
                                 r.integer(QStringLiteral("LunarLeap")) & kLeapToDoEnd),
                        r.text(QStringLiteral("Title")),
                        r.text(QStringLiteral("Notes")),
                        int(r.integer(QStringLiteral("Completion"))),
                        dateClass,
                        r.integer(QStringLiteral("TKLId")),
                        0,
                        {}};
    }
    return rows;
}

QList<FillRec> LoadAppointmentRows(Database &db, const QString &op, bool all, const QDate &day,
                                   const ListOrder &order)
{
    RecordSet r(db);
    // Every appointment of the operator is read, because recurrence is not decided in the query;
    // the day filter is applied row by row below.
    r.open(QStringLiteral("SELECT SId, YangLDate, YinLDate, SClass, Title, sNote, IsRecurrence, RecurrenceClass, "
                          "RecurrenceEndDate, DateClass, Alarm, LunarLeap, AllDayEvent FROM SCHEDULES WHERE AddMan = ?")
               + OrderClause(DesktopListKind::Appointments, order),
           {op});
    QList<FillRec> rows;
    for (r.first(); !r.eof(); r.next()) {
        // This uses the same rule as the calendar marks, so a record listed for a day is one that
        // is marked on it.
        if (!all && !ScheduleRule(r).occursOn(day))
            continue;
        const int dateClass = int(r.integer(QStringLiteral("DateClass")));
        // Lunar appointments show their lunar date and Gregorian ones their Gregorian date; the
        // time text takes characters 11 to 15 of "yyyy-mm-dd hh:mm:ss", which is "hh:mm".
        rows << FillRec{dateClass != 0 ? FillDate(r.text(QStringLiteral("YinLDate")), dateClass,
                                                  r.integer(QStringLiteral("LunarLeap")) & kLeapScheduleDate)
                                       : FillDate(r.text(QStringLiteral("YangLDate")), 0, false),
                        r.text(QStringLiteral("Title")),
                        r.text(QStringLiteral("sNote")),
                        int(r.integer(QStringLiteral("SClass"))),
                        dateClass,
                        r.integer(QStringLiteral("SId")),
                        int(r.integer(QStringLiteral("Alarm"))),
                        r.integer(QStringLiteral("AllDayEvent")) == 1
                            ? QStringLiteral("整天")
                            : r.text(QStringLiteral("YangLDate")).mid(11, 5)};
    }
    return rows;
}

QList<FillRec> LoadNoteRows(Database &db, const QString &op, bool all, const QDate &day, const ListOrder &order)
{
    QString sql = QStringLiteral("SELECT NId, CreateDate, Title, DateClass, Flag, LunarLeap FROM Notes WHERE AddMan = ?");
    QVariantList params{op};
    if (!all) {
        const auto l = GregorianToLunar(day);
        // A lunar note must also have the same leap bit as the day, so a day in a leap month does
        // not pick up notes written in the ordinary month of that number.
        sql += QStringLiteral(" AND ((substr(CreateDate, 1, 10) = ? AND DateClass = 0)"
                              " OR (substr(CreateDate, 1, 10) = ? AND DateClass = 1 AND (LunarLeap & 1) = ?))");
        // When the day has no lunar date, the lunar branch gets an empty text and leap 0.
        params << day.toString(QStringLiteral("yyyy-MM-dd")) << (l ? LunarDateText(*l) : QString())
               << ((l && l->leap) ? 1 : 0);
    }
    sql += OrderClause(DesktopListKind::Notes, order);
    RecordSet r(db);
    r.open(sql, params);
    QList<FillRec> rows;
    for (r.first(); !r.eof(); r.next()) {
        const int dateClass = int(r.integer(QStringLiteral("DateClass")));
        // Bit 1 of LunarLeap is the note's leap flag, the same bit the day filter tests.
        rows << FillRec{FillDate(r.text(QStringLiteral("CreateDate")), dateClass,
                                 r.integer(QStringLiteral("LunarLeap")) & 1),
                        r.text(QStringLiteral("Title")),
                        QString(),
                        int(r.integer(QStringLiteral("Flag"))),
                        dateClass,
                        r.integer(QStringLiteral("NId")),
                        0,
                        {}};
    }
    return rows;
}

namespace {
// Both arrays are indexed by the DesktopListKind value, so their order must stay appointments,
// to-do, notes.
const char *const kCaptionPrefix[] = {"约会提醒[", "待办事项[", "记事便签["};
const char *const kCaptionAll[] = {"全部约会提醒]", "全部待办事项]", "全部记事便签]"};

// " 休" on a statutory day off, " 班" on a weekend day worked.
QString holidayMark(const QDate &day)
{
    const QString mark = HolidayMarkText(Holidays().mark(day));
    // The space is added only before a non-empty mark, so an ordinary day adds nothing to the
    // caption.
    return mark.isEmpty() ? mark : QLatin1Char(' ') + mark;
}
} // namespace

QString DesktopPanelCaption(DesktopListKind kind, bool all, const QDate &day)
{
    const int k = int(kind);
    // With all set, the list's "all" text replaces the date, the lunar date and the holiday mark.
    return QString::fromUtf8(kCaptionPrefix[k])
           + (all ? QString::fromUtf8(kCaptionAll[k]) : LongDateWithLunar(day) + holidayMark(day) + QLatin1Char(']'));
}

QString DesktopPanelShortCaption(DesktopListKind kind, const QDate &day)
{
    // Only the zero-padded Gregorian date is shown, without the lunar date.
    return QString::fromUtf8(kCaptionPrefix[int(kind)]) + day.toString(QStringLiteral("yyyy'年'MM'月'dd'日'"))
           + holidayMark(day) + QLatin1Char(']');
}

void ToggleToDoDone(Database &db, qint64 id, int completion)
{
    // A finished item (100) goes back to not complete at 90; any other value, including 90 itself,
    // becomes complete at 100.
    if (completion == 100)
        db.exec(QStringLiteral("UPDATE ToDoList SET Complete = 0, Completion = 90 WHERE TKLId = ?"), {id});
    else
        db.exec(QStringLiteral("UPDATE ToDoList SET Complete = 1, Completion = 100 WHERE TKLId = ?"), {id});
}

void DeleteDesktopRecord(Database &db, DesktopListKind kind, qint64 id)
{
    // Each kind deletes from its own table by that table's key column.
    switch (kind) {
    case DesktopListKind::Appointments: db.exec(QStringLiteral("DELETE FROM SCHEDULES WHERE SId = ?"), {id}); break;
    case DesktopListKind::ToDo: db.exec(QStringLiteral("DELETE FROM ToDoList WHERE TKLId = ?"), {id}); break;
    case DesktopListKind::Notes: db.exec(QStringLiteral("DELETE FROM Notes WHERE NId = ?"), {id}); break;
    }
}

int FillListModel::rowCount(const QModelIndex &parent) const
{
    // A list model has rows only under the invalid root index; any valid parent has none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FillListModel::data(const QModelIndex &index, int role) const
{
    // An index from another model, or a row past the end, gives an empty value.
    if (!index.isValid() || index.model() != this || index.row() >= m_rows.size())
        return {};
    const FillRec &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return r.title;
    // An empty content gives no tooltip at all rather than an empty one.
    case Qt::ToolTipRole: return r.content.isEmpty() ? QVariant() : QVariant(r.content);
    case FillRole: return QVariant::fromValue(r);
    default: return {};
    }
}

bool FillListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // Any span that does not lie wholly within the rows is refused; only the model's lines are
    // removed, and the database is not touched here.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows.size())
        return false;
    // Views are told an inclusive range, so a count of 2 at row 3 announces rows 3 to 4.
    beginRemoveRows({}, row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

void FillListModel::setRows(const QList<FillRec> &rows)
{
    // A reset rather than row inserts, so views reread every line.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}
