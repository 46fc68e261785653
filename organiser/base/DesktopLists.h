#pragma once

#include <QAbstractListModel>
#include <QDate>
#include <QList>
#include <QString>

class Database;

enum class DesktopListKind { Appointments = 0, ToDo = 1, Notes = 2 };

// One line of a desktop panel's list.
struct FillRec
{
    QString dateText;  // "yyyy-mm-dd(星期X)" of the record's own calendar
    QString title;
    QString content;   // sNote or Notes; empty for notes
    int number = 0;    // SClass, Completion or Flag
    int dateClass = 0; // 0 Gregorian, 1 lunar
    qint64 id = 0;
    int alarm = 0;
    QString timeText = {};  // appointments: "HH:mm", or "整天" for an all-day event
};

// A sort order: the key is a column of the list's table, taken from the list's
// own keys (anything else falls back to the list's default).
struct ListOrder
{
    QString key;
    bool descending = true;
};

// The to-do filter menu: everyone's days or the selected one, finished and
// unfinished items (both or neither ticked: no condition).
struct ToDoFilter
{
    bool all = false;
    bool finished = true;
    bool unfinished = true;
};

// The sort keys a list accepts, the first being its default when none is chosen.
QStringList DesktopSortKeys(DesktopListKind kind);

// The operator's to-do items whose begin..end covers day in their own calendar
// (or all of them), filtered and sorted.
QList<FillRec> LoadToDoRows(Database &db, const QString &op, const QDate &day, const ToDoFilter &filter,
                            const ListOrder &order);
// The operator's appointments that occur on day by their recurrence rule (the
// same days the calendar marks and the alarms ring), or all of them.
QList<FillRec> LoadAppointmentRows(Database &db, const QString &op, bool all, const QDate &day,
                                   const ListOrder &order);
// The operator's notes written on day in their own calendar, or all of them.
QList<FillRec> LoadNoteRows(Database &db, const QString &op, bool all, const QDate &day, const ListOrder &order);

// "约会提醒[2024年4月8日 星期一(甲辰龙年 二月三十)]", or "...[全部约会提醒]".
QString DesktopPanelCaption(DesktopListKind kind, bool all, const QDate &day);
// The short form used when the caption does not fit: "约会提醒[2024年04月08日]".
QString DesktopPanelShortCaption(DesktopListKind kind, const QDate &day);

// The done box: a finished item goes back to 90 % and not done, any other is
// finished at 100 %.
void ToggleToDoDone(Database &db, qint64 id, int completion);
// Deletes one appointment, to-do item or note.
void DeleteDesktopRecord(Database &db, DesktopListKind kind, qint64 id);

// The lines of a panel's list; the display text is the title, FillRole the line.
class FillListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int FillRole = Qt::UserRole + 1;
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

    void setRows(const QList<FillRec> &rows);
    const QList<FillRec> &rows() const { return m_rows; }
    FillRec row(int index) const { return m_rows.value(index); }

private:
    QList<FillRec> m_rows;
};

Q_DECLARE_METATYPE(FillRec)
