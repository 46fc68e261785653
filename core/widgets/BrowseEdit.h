#pragma once

#include <QList>

class QWidget;
class QPushButton;

// The list windows' two states: browsing (list and its buttons enabled, edit
// panel hidden) and editing (list greyed and disabled, panel shown).
void SetBrowseEditState(bool editing, const QList<QWidget *> &browseButtons, QWidget *list, QWidget *panel,
                        QWidget *focusWhenEditing);

class QHBoxLayout;

// The row of a list window's buttons, left-aligned.
QHBoxLayout *ButtonRow(const QList<QPushButton *> &buttons);

// A push button that Enter does not press by default (Enter moves between fields).
QPushButton *NewButton(QWidget *parent, const QString &text, const QString &objectName);

class QTableView;
class QStandardItemModel;

// The read-only list of such a window: rows of texts, each carrying its record's
// key, in key order until the user sorts by a header.
class KeyedRows
{
public:
    KeyedRows(QTableView *view, const QStringList &headers);

    void clear();
    void append(qint64 key, const QStringList &texts);
    // After loading: keeps the user's header sort and selects the row of the key
    // (the first row when it is not there).
    void finish(qint64 selectKey = -1);
    int count() const;
    int currentRow() const;
    qint64 currentKey() const; // -1 when no row is current
    QString text(int row, int column) const;
    bool selectText(const QString &firstColumnText);
    void selectNear(int row);

private:
    QTableView *m_view;
    QStandardItemModel *m_model;
};

class QDateEdit;
class QDateTimeEdit;
class QString;

// A date picker in the long date format ("2024年10月3日 星期四"), with its calendar.
// One Tab enters it and one leaves it; the arrow keys and typing move between
// its parts (a full part, or a separator "-", "/", "." or a space after a part,
// goes on to the next). A digit typed while the caret is on the weekday, which
// takes no digits, starts the date again at the year.
QDateEdit *NewLongDateEdit(QWidget *parent, const QString &objectName);
// A date and time picker in the same format.
QDateTimeEdit *NewLongDateTimeEdit(QWidget *parent, const QString &objectName);
// Puts the caret on the year, selected, so that a date typed next replaces it.
void PutCaretOnYear(QDateTimeEdit *edit);
