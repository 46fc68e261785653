#pragma once

#include "organiser/base/DesktopLists.h"

#include <QWidget>
#include <optional>

class Database;
class QCalendarWidget;
class QLabel;
class QListView;
class QMenu;
class QSplitter;
class QTextBrowser;
class QToolButton;
class MonthCalendar;

// One of the three panels of the desktop page: caption, buttons, the list, the
// small calendar at its side (and for notes the preview).
class DesktopPanel : public QWidget
{
    Q_OBJECT
public:
    DesktopPanel(Database &db, DesktopListKind kind, QWidget *parent = nullptr);

    DesktopListKind kind() const { return m_kind; }
    // Reloads the list for day (its all flag and filters as they are); a
    // database error shows "读取数据失败！" and leaves the list empty.
    void load(const QDate &day);
    void reload() { load(date()); }
    QDate date() const;
    void setDate(const QDate &day); // the small calendar, without reloading
    // The day rolled over: the today link shows the new day, and a shown list
    // of today's day is read again.
    void todayChanged(const QDate &today);

    bool showAll() const { return m_all; }
    void setShowAll(bool all);
    ToDoFilter &toDoFilter() { return m_filter; }
    ListOrder &order() { return m_order; }

    // Opens the editor for a new record, dated at (by default the panel's day
    // at the present time).
    void newRecord(const QDateTime &at = {});
    void editSelected();
    void deleteSelected();
    // The done box of a to-do line.
    void toggleDone(int row);
    // The note preview of the selected line: asks for the password of a locked one.
    void previewSelected();

    FillListModel *model() const { return m_model; }
    QListView *list() const { return m_list; }
    QLabel *caption() const { return m_caption; }
    QTextBrowser *preview() const { return m_preview; }
    QWidget *sidePanel() const { return m_side; }
    QToolButton *winButton() const { return m_win; }

signals:
    // The day chosen in the small calendar.
    void dayChosen(const QDate &day);
    // Appointments were added, changed or deleted.
    void appointmentsChanged();
    void winClicked();

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    int selectedRow();
    // The selected line (the first when none is) when it names a record.
    std::optional<FillRec> selectedRecord(int *row = nullptr);
    void updateCaption();
    void setTodayText(const QDate &today);
    bool unlocked(const FillRec &r);
    void changed(const FillRec &r);

    Database &m_db;
    DesktopListKind m_kind;
    bool m_all = false;
    ToDoFilter m_filter;
    ListOrder m_order;
    QLabel *m_caption;
    QListView *m_list;
    FillListModel *m_model;
    QWidget *m_side;
    QCalendarWidget *m_calendar;
    QTextBrowser *m_preview = nullptr;
    QToolButton *m_win;
    QToolButton *m_todayLink;
};

// The desktop page: the big calendar, or one of the three panels beside it or
// over the whole page.
class DesktopPage : public QWidget
{
    Q_OBJECT
public:
    enum View { CalendarView, AppointmentView, ToDoView, NoteView };

    explicit DesktopPage(Database &db, QWidget *parent = nullptr);

    void showView(View view);
    View view() const { return m_view; }
    // The panel fills the page, or sits at the right of the big calendar.
    void toggleFull();
    bool panelFull() const;

    // Sets the day of all four calendars; the big calendar repaints unless the
    // change came from it.
    void SyncDesktopDates(bool fromBigCalendar, const QDate &day);

    MonthCalendar *calendar() const { return m_calendar; }
    DesktopPanel *panel(DesktopListKind kind) const { return m_panels[int(kind)]; }
    QMenu *calendarMenu() const { return m_menu; }
    QWidget *panelRight() const { return m_right; }

private:
    void addFromMenu(DesktopListKind kind);
    void showFromMenu(View view, bool all);
    // 导出日历 and 导入日历: iCalendar files for phones and other calendars.
    void exportCalendar();
    void importCalendar();

    Database &m_db;
    View m_view = CalendarView;
    bool m_full = true;
    MonthCalendar *m_calendar;
    QSplitter *m_splitter;
    QWidget *m_right;
    DesktopPanel *m_panels[3];
    QToolButton *m_viewButtons[4];
    QMenu *m_menu;
};
