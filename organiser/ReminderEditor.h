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

    void saveAppointment();
    void saveToDo();
    void saveNote();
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

    QTabWidget *m_pages = nullptr;
    QLineEdit *m_appointmentTitle = nullptr;
    QComboBox *m_appointmentClass = nullptr;
    QComboBox *m_appointmentCalendar = nullptr;
    DateBox *m_appointmentDate = nullptr;
    QLineEdit *m_appointmentTime = nullptr;
    QPlainTextEdit *m_appointmentNote = nullptr;
    QCheckBox *m_allDay = nullptr;
    QCheckBox *m_appointmentAlarm = nullptr;
    QCheckBox *m_appointmentSoundOn = nullptr;
    QComboBox *m_appointmentSound = nullptr;
    QPushButton *m_appointmentPlay = nullptr;
    QPushButton *m_appointmentBrowse = nullptr;
    QLabel *m_runFileLabel = nullptr;
    QLineEdit *m_runFileEdit = nullptr;
    QPushButton *m_runFileBrowse = nullptr;
    QCheckBox *m_recurring = nullptr;
    QComboBox *m_recurrenceKind = nullptr;
    QCheckBox *m_recurrenceEndOn = nullptr;
    DateBox *m_recurrenceEnd = nullptr;
    QPushButton *m_appointmentSave = nullptr;
    QPushButton *m_appointmentCancel = nullptr;
    QLineEdit *m_toDoTitle = nullptr;
    QPlainTextEdit *m_toDoNotes = nullptr;
    QComboBox *m_toDoCalendar = nullptr;
    DateBox *m_toDoBegin = nullptr;
    DateBox *m_toDoEnd = nullptr;
    QComboBox *m_toDoPriority = nullptr;
    QCheckBox *m_toDoComplete = nullptr;
    CompletionBar *m_toDoCompletion = nullptr;
    QCheckBox *m_toDoAlarm = nullptr;
    DateBox *m_toDoAlarmDate = nullptr;
    QLineEdit *m_toDoAlarmTime = nullptr;
    QComboBox *m_toDoAlarmRepeat = nullptr;
    QCheckBox *m_toDoSoundOn = nullptr;
    QComboBox *m_toDoSound = nullptr;
    QPushButton *m_toDoPlay = nullptr;
    QPushButton *m_toDoBrowse = nullptr;
    QPushButton *m_toDoSave = nullptr;
    QPushButton *m_toDoCancel = nullptr;
    QLineEdit *m_noteTitle = nullptr;
    QComboBox *m_noteCalendar = nullptr;
    DateBox *m_noteDate = nullptr;
    QLineEdit *m_noteTime = nullptr;
    QCheckBox *m_noteLocked = nullptr;
    QTextEdit *m_noteText = nullptr;
    QToolButton *m_pictureButton = nullptr;
    QToolButton *m_boldButton = nullptr;
    QToolButton *m_italicButton = nullptr;
    QToolButton *m_underlineButton = nullptr;
    QToolButton *m_textColourButton = nullptr;
    QToolButton *m_backgroundButton = nullptr;
    QFontComboBox *m_fontBox = nullptr;
    QComboBox *m_fontSizeBox = nullptr;
    QPushButton *m_noteSave = nullptr;
    QPushButton *m_noteCancel = nullptr;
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
                        const QDateTime &date = {}, QWidget *parent = nullptr);
