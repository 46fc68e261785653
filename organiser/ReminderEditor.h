#pragma once

#include "organiser/base/DesktopLists.h"

#include <QDateTime>
#include <QDialog>
#include <QProgressBar>

class DateBox;
class ReminderStore;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QToolButton;

// The to-do item's completion bar: a press or a drag inside it sets the
// percentage under the pointer.
class CompletionBar : public QProgressBar
{
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setFromX(int x);
    bool m_dragging = false;
};

// The record editor of the organiser: appointments, to-do items and notes.
class ReminderEditor : public QDialog
{
    Q_OBJECT
public:
    // A new record, or a change to the stored one (recordId), which is loaded.
    enum class Purpose { New, Change };

    ReminderEditor(Purpose purpose, DesktopListKind kind, qint64 recordId, const QDateTime &date,
                   QWidget *parent = nullptr);

    QString token() const { return m_token; }
    qint64 savedId() const { return m_savedId; }

    QTabWidget *AdvOfficePager1;
    // Appointments.
    QLineEdit *SC_Title;
    QComboBox *SC_SClass;
    QComboBox *SC_DateClass;
    DateBox *SC_YangLDate;
    QLineEdit *SC_YangLTime;
    QPlainTextEdit *SC_sNote;
    QCheckBox *SC_AllDayEvent;
    QCheckBox *SC_Alarm;
    QCheckBox *SC_cbAlarmSound;
    QComboBox *SC_AlarmSound;
    QPushButton *SC_SoundPlay;
    QPushButton *SC_SoundBrowse;
    QLabel *lblRunFile;
    QLineEdit *redRunFile;
    QPushButton *btnRunFileBrowse;
    QCheckBox *SC_IsRecurrence;
    QComboBox *SC_RecurrenceClass;
    QCheckBox *SC_cbRecurrenceEndDate;
    DateBox *SC_RecurrenceEndDate;
    QPushButton *SC_Save;
    QPushButton *SC_Cancel;
    // To-do items.
    QLineEdit *TD_Title;
    QPlainTextEdit *TD_Notes;
    QComboBox *TD_DateClass;
    DateBox *TD_BeginDate;
    DateBox *TD_EndDate;
    QComboBox *TD_Priority;
    QCheckBox *TD_Complete;
    CompletionBar *TD_Completion;
    QCheckBox *TD_Alarm;
    DateBox *TD_AlarmDate;
    QLineEdit *TD_AlarmTime;
    QCheckBox *TD_SoundAlarm;
    QComboBox *TD_SoundPath;
    QPushButton *TD_Play;
    QPushButton *TD_Browse;
    QPushButton *TD_Save;
    QPushButton *TD_Cancel;
    // Notes.
    QLineEdit *NO_Title;
    QComboBox *NO_DateClass;
    DateBox *NO_CreateDate;
    QLineEdit *NO_CreateTime;
    QCheckBox *NO_JM;
    QTextEdit *NO_sNote;
    QToolButton *AdvGlowButton1; // picture
    QToolButton *AdvGlowButton2; // bold
    QToolButton *AdvGlowButton3; // italic
    QToolButton *AdvGlowButton4; // underline
    QToolButton *AdvOfficeColorSelector2;
    QToolButton *BackColor;
    QFontComboBox *FontName;
    QComboBox *FontSize;
    QPushButton *NO_Save;
    QPushButton *NO_Cancel;

    void SC_SaveClick();
    void TD_SaveClick();
    void NO_SaveClick();
    // Puts a picture file at the caret of the note; false (with the message
    // shown) when it is too big or cannot be read.
    bool insertPicture(const QString &file);
    // Applies a colour chosen elsewhere (the colour buttons ask the user).
    void setSelectionColor(const QColor &color);
    void setBackgroundColor(const QColor &color);

protected:
    void done(int result) override;

private:
    void buildAppointmentPage(QWidget *page);
    void buildToDoPage(QWidget *page);
    void buildNotePage(QWidget *page);
    void loadAppointment();
    void loadToDo();
    void loadNote();
    void applyClassRules();
    void applyAlarmRules();
    void toggleFormat(int which);
    void applyFontSize();
    ReminderStore store() const;
    // The record being changed; 0 when a new one is written.
    qint64 editingId() const;

    Purpose m_purpose;
    int m_kind; // the page: DesktopListKind's value
    qint64 m_id;
    QDateTime m_date;
    QString m_token;
    qint64 m_savedId = 0;
};

// Points of the font size list's items: the Chinese size names and numbers.
int FontSizePoints(const QString &item);
QStringList FontSizeItems();

// The note body as stored: Qt rich text with its pictures embedded as PNG data.
QByteArray NoteDocumentBytes(const QTextEdit *editor);
void SetNoteDocument(QTextEdit *editor, const QByteArray &stored);

// Opens the editor modally. Returns true when it stored the record; token gets
// the alarm token ("17#3#14:30", "5#09:05", or empty). A date that is not valid
// means now.
bool ShowReminderEditor(ReminderEditor::Purpose purpose, DesktopListKind kind, qint64 recordId, QString *token,
                        const QDateTime &date = {},
                        QWidget *parent = nullptr);
