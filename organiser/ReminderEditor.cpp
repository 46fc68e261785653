/*
 * A single dialog edits an appointment, a to-do item or a note, each on its own tab page, and only
 * the page for the requested kind is visible. The constructor builds all three pages, fills the
 * visible one with defaults from the given date, and, for a change of an existing record, loads
 * the stored row through ReminderStore. Each page's 确定 button checks its fields, fills an input
 * struct, saves it through the store, tells a running alarm scheduler about the record and accepts
 * the dialog. done is the common exit: it drops the alarm token unless the dialog was accepted and
 * stops any preview sound. The free functions handle the note's HTML with embedded PNG pictures,
 * the Chinese font-size names and the completion bar's dragging.
 */
#include "organiser/ReminderEditor.h"
#include "core/widgets/BrowseEdit.h"
#include "core/platform/ProgramSounds.h"
#include "core/text/Gbk.h"
#include "core/db/DataModule.h"
#include "core/security/Login.h"
#include "core/widgets/ProgramIcons.h"
#include "core/db/RecordSet.h"
#include "core/platform/base/Clock.h"
#include "core/platform/FileDialog.h"
#include "core/platform/MessageBox.h"
#include "core/widgets/GbkLimit.h"
#include "organiser/base/AgendaStore.h"
#include "organiser/AlarmWindow.h"
#include "organiser/base/AlarmScheduler.h"
#include "organiser/DateBox.h"
#include "organiser/base/Recurrence.h"
#include "organiser/base/ReminderStore.h"

#include <QBuffer>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The text form of a Gregorian day as boxDay stores it.
const QString DayFormat = QStringLiteral("yyyy-MM-dd");
const QString ReadFailed = QStringLiteral("读取数据失败！");
const QString SaveFailed = QStringLiteral("保存失败！");
const QString RecordGone = QStringLiteral("该记录已被删除，无法保存！");
// The largest picture file insertPicture accepts, in bytes (100 × 1024).
constexpr qint64 kPictureLimit = 102400;

// The sounds offered in both sound boxes; the boxes are editable, so any other path can be typed
// or browsed in as well.
QStringList presetSounds()
{
    return {QStringLiteral("Birthday.wav"), QStringLiteral("Cuckoo.wav"), QStringLiteral("DayRemind.wav"),
            QStringLiteral("DefaultAlarm.wav"), QStringLiteral("MailArrived.wav"), QStringLiteral("Normal.wav")};
}

// Sets the object name and hands back the same widget, so a widget can be created and named in one
// expression.
template <class W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

QCheckBox *check(QWidget *parent, const QString &text, const QString &name)
{
    return named(new QCheckBox(text, parent), name);
}

QComboBox *pick(QWidget *parent, const QString &name, const QStringList &items, bool editable = false)
{
    auto *c = named(new QComboBox(parent), name);
    c->addItems(items);
    c->setEditable(editable);
    return c;
}

// The mask lets the user type only four digits around the colon; the width fits "00:000" plus 16
// pixels of padding.
QLineEdit *timeBox(QWidget *parent, const QString &name)
{
    auto *t = named(new QLineEdit(parent), name);
    t->setInputMask(QStringLiteral("99:99"));
    t->setMaximumWidth(t->fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 16);
    return t;
}

// Returns an invalid time for text that is not a real time, such as "25:00" or a half-filled mask;
// the save methods report that as bad input.
QTime readTime(const QLineEdit *box)
{
    return QTime::fromString(box->text(), QStringLiteral("HH:mm"));
}

// Dereferences DataModule1() without a check, so it may only be called while the data module
// exists.
Database &db()
{
    return DataModule1()->ADOConnectionMain;
}

// A box's day as stored: a lunar day's numbers beside its leap flag, a
// Gregorian one as the day.
ReminderDay boxDay(const DateBox *box)
{
    if (box->isLunar())
        return {LunarDateText(*box->lunar()), box->leap()};
    return {box->gregorian()->toString(DayFormat), box->leap()};
}

// The calendar is switched before the text is set, so the stored text is handed to a box that is
// already in the calendar it was stored in.
void setBox(DateBox *box, bool lunar, const QString &stored, bool leap)
{
    box->setCalendar(lunar);
    box->setText(stored, leap);
}

// Sets a page's calendar list from a loaded row without converting the page's
// dates (the row's dates are already in that calendar); true for lunar.
bool selectCalendar(QComboBox *list, const RecordSet &row)
{
    // DateClass 1 means lunar; every other value selects the Gregorian entry.
    const bool lunar = row.integer(QStringLiteral("DateClass")) == 1;
    // The list's currentIndexChanged handler is what switches the page's date boxes; blocking it
    // leaves the boxes alone, so setBox can set each one to the calendar and text of the row.
    list->blockSignals(true);
    list->setCurrentIndex(lunar ? 1 : 0);
    list->blockSignals(false);
    return lunar;
}

// A row that the page wants to show or hide as one.
void showRow(std::initializer_list<QWidget *> widgets, bool on)
{
    for (QWidget *w : widgets)
        w->setVisible(on);
}

} // namespace

// Maps a point of the bar to a percentage: value = round(x / (width / 100)). For example, width
// 200 and x 50 give 50 / 2 = 25. Points left of or right of the bar are ignored, so dragging past
// an end keeps the last value instead of clamping to 0 or 100.
void CompletionBar::setFromX(int x)
{
    if (x < 0 || x > width())
        return;
    setValue(int(std::lround(x / (width() / 100.0))));
}

void CompletionBar::mousePressEvent(QMouseEvent *event)
{
    // Both the left and the right button start a drag, and the press itself already sets the
    // value; other buttons do nothing.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        m_dragging = true;
        setFromX(int(event->position().x()));
    }
}

void CompletionBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        setFromX(int(event->position().x()));
}

// Any button release ends the drag.
void CompletionBar::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

// Builds 36 items: the 16 Chinese size names from largest to smallest, then the point sizes 5 to
// 12, 14 to 28 in steps of 2, and 36, 48, 72 and 100. Every name here has an entry in
// FontSizePoints' table.
QStringList FontSizeItems()
{
    QStringList items{QStringLiteral("初号"), QStringLiteral("小初"), QStringLiteral("一号"), QStringLiteral("小一号"),
                      QStringLiteral("二号"), QStringLiteral("小二号"), QStringLiteral("三号"), QStringLiteral("小三号"),
                      QStringLiteral("四号"), QStringLiteral("小四号"), QStringLiteral("五号"), QStringLiteral("小五号"),
                      QStringLiteral("六号"), QStringLiteral("小六号"), QStringLiteral("七号"), QStringLiteral("八号")};
    for (int p = 5; p <= 12; ++p)
        items << QString::number(p);
    for (int p = 14; p <= 28; p += 2)
        items << QString::number(p);
    for (int p : {36, 48, 72, 100})
        items << QString::number(p);
    return items;
}

// A size name is looked up in the table, so 五号 gives 10 and 小四号 gives 12. Otherwise the text must
// be a positive whole number, used as it is; anything else, such as "0", "abc" or empty text,
// falls back to 10, the size of 五号.
int FontSizePoints(const QString &item)
{
    static const QHash<QString, int> names{
        {QStringLiteral("初号"), 42}, {QStringLiteral("小初"), 36}, {QStringLiteral("一号"), 26},
        {QStringLiteral("小一号"), 24}, {QStringLiteral("二号"), 22}, {QStringLiteral("小二号"), 18},
        {QStringLiteral("三号"), 16}, {QStringLiteral("小三号"), 15}, {QStringLiteral("四号"), 14},
        {QStringLiteral("小四号"), 12}, {QStringLiteral("五号"), 10}, {QStringLiteral("小五号"), 9},
        {QStringLiteral("六号"), 7}, {QStringLiteral("小六号"), 6}, {QStringLiteral("七号"), 5},
        {QStringLiteral("八号"), 4}};
    if (names.contains(item))
        return names.value(item);
    bool ok = false;
    const int p = item.toInt(&ok);
    return ok && p > 0 ? p : 10;
}

// The note is stored as UTF-8 HTML. Pictures inserted by insertPicture are named by their own data
// URL, so the picture data travels inside the img tags' src attributes.
QByteArray NoteDocumentBytes(const QTextEdit *editor)
{
    return editor->document()->toHtml().toUtf8();
}

void SetNoteDocument(QTextEdit *editor, const QByteArray &stored)
{
    const QString html = QString::fromUtf8(stored);
    // Pictures travel inside the text as PNG data; the document is handed
    // their images before it lays the text out.
    static const QRegularExpression data(QStringLiteral("src=\"(data:image/png;base64,([A-Za-z0-9+/=]+))\""));
    auto it = data.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        QImage image;
        // Capture 1 is the whole data URL, which becomes the resource name just as in
        // insertPicture; capture 2 is the base64 payload. A payload that does not decode as PNG
        // gets no resource.
        if (image.loadFromData(QByteArray::fromBase64(m.captured(2).toLatin1()), "PNG"))
            editor->document()->addResource(QTextDocument::ImageResource, QUrl(m.captured(1)), image);
    }
    editor->setHtml(html);
}

// A kind outside 0 to 2 falls back to 0, the appointment page, and an invalid date falls back to
// the clock's current time.
ReminderEditor::ReminderEditor(Purpose purpose, DesktopListKind kind, qint64 recordId, const QDateTime &date,
                               QWidget *parent)
    : QDialog(parent)
    , m_purpose(purpose)
    , m_kind(int(kind) < 0 || int(kind) > 2 ? 0 : int(kind))
    , m_id(recordId)
    , m_date(date.isValid() ? date : AppClock().now())
{
    setObjectName(QStringLiteral("frmSetNote"));
    setWindowIcon(ProgramIcon());
    m_pages = named(new QTabWidget(this), QStringLiteral("AdvOfficePager1"));
    // The page index matches the kind index: 0 appointment, 1 to-do, 2 note.
    QWidget *pages[3];
    const QStringList titles{QStringLiteral("约会提醒"), QStringLiteral("待办事项"), QStringLiteral("记事便签")};
    const QStringList names{QStringLiteral("AdvOfficePage1"), QStringLiteral("AdvOfficePage2"),
                            QStringLiteral("AdvOfficePage3")};
    for (int i = 0; i < 3; ++i) {
        pages[i] = named(new QWidget(m_pages), names[i]);
        m_pages->addTab(pages[i], titles[i]);
    }
    buildAppointmentPage(pages[0]);
    buildToDoPage(pages[1]);
    buildNotePage(pages[2]);
    // Only the tab for the chosen kind stays visible, so one dialog edits one kind.
    for (int i = 0; i < 3; ++i)
        m_pages->setTabVisible(i, i == m_kind);
    m_pages->setCurrentIndex(m_kind);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);

    // A new record takes the time of day from the given date, on whichever page is shown.
    const QString hhmm = m_date.time().toString(QStringLiteral("HH:mm"));
    if (m_kind == 0) {
        setWindowTitle(QStringLiteral("新约会提醒 - 约会提醒"));
        m_appointmentTitle->setText(QStringLiteral("新约会提醒"));
        m_appointmentDate->setGregorian(m_date.date());
        m_appointmentTime->setText(hhmm);
        m_recurrenceEnd->setGregorian(m_date.date());
    } else if (m_kind == 1) {
        setWindowTitle(QStringLiteral("新待办事项 - 待办事项"));
        m_toDoTitle->setText(QStringLiteral("新待办事项"));
        m_toDoBegin->setGregorian(m_date.date());
        // A new to-do item ends one day after it begins and starts at 1 percent complete.
        m_toDoEnd->setGregorian(m_date.date().addDays(1));
        m_toDoCompletion->setValue(1);
        m_toDoAlarmDate->setGregorian(m_date.date());
        m_toDoAlarmTime->setText(hhmm);
    } else {
        setWindowTitle(QStringLiteral("新记事便签 - 记事便签"));
        m_noteTitle->setText(QStringLiteral("新记事便签"));
        m_noteDate->setGregorian(m_date.date());
        m_noteTime->setText(hhmm);
        // Merges the default size 五号 and the font box's family into the empty editor's current
        // format, so the first typed text is 10 point.
        applyFontSize();
    }
    // Runs for every kind, because the appointment widgets exist on every dialog; it sets the
    // first visibility of the sound, run-file and recurrence rows.
    applyClassRules();
    // The alarm boxes are open at first; afterwards they follow 需要提醒.
    showRow({m_toDoSoundOn, m_toDoSound, m_toDoPlay, m_toDoBrowse}, false);

    // A record is loaded only for a change of a positive id. When the row is missing, the load
    // method returns and the defaults stay; when the read fails, a notice is shown and the dialog
    // still opens with the defaults.
    if (m_purpose == Purpose::Change && m_id > 0) {
        try {
            if (m_kind == 0)
                loadAppointment();
            else if (m_kind == 1)
                loadToDo();
            else
                loadNote();
        } catch (const DbError &) {
            ShowNotice(this, ReadFailed);
        }
    }
    // The note page gets a fixed 640 × 520; the other pages are 520 wide and as tall as their
    // layout asks.
    resize(m_kind == 2 ? QSize(640, 520) : QSize(520, sizeHint().height()));
}

void ReminderEditor::buildAppointmentPage(QWidget *page)
{
    m_appointmentTitle = named(new QLineEdit(page), QStringLiteral("SC_Title"));
    // The title is limited by its length in GBK bytes, not by its character count.
    LimitGbkBytes(m_appointmentTitle, ReminderStore::TitleBytes);
    m_appointmentClass = pick(page, QStringLiteral("SC_SClass"), AppointmentClassNames());
    m_appointmentCalendar = pick(page, QStringLiteral("SC_DateClass"), {QStringLiteral("阳历"), QStringLiteral("农历")});
    m_appointmentDate = new DateBox(QStringLiteral("SC_YangLDate"), page);
    m_appointmentTime = timeBox(page, QStringLiteral("SC_YangLTime"));
    m_appointmentNote = named(new QPlainTextEdit(page), QStringLiteral("SC_sNote"));
    m_appointmentNote->setMaximumHeight(90);
    m_allDay = check(page, QStringLiteral("节日/整天事件"), QStringLiteral("SC_AllDayEvent"));
    m_appointmentAlarm = check(page, QStringLiteral("需要提醒"), QStringLiteral("SC_Alarm"));
    m_appointmentSoundOn = check(page, QStringLiteral("声音"), QStringLiteral("SC_cbAlarmSound"));
    m_appointmentSound = pick(page, QStringLiteral("SC_AlarmSound"), presetSounds(), true);
    // Index -1 leaves the editable sound box empty, so a new appointment has no sound until one is
    // chosen or 声音 is ticked.
    m_appointmentSound->setCurrentIndex(-1);
    m_appointmentPlay = NewButton(page, QStringLiteral("播放"), QStringLiteral("SC_SoundPlay"));
    m_appointmentBrowse = NewButton(page, QStringLiteral("..."), QStringLiteral("SC_SoundBrowse"));
    m_runFileLabel = named(new QLabel(QStringLiteral("执行文件"), page), QStringLiteral("lblRunFile"));
    m_runFileEdit = named(new QLineEdit(page), QStringLiteral("redRunFile"));
    m_runFileBrowse = NewButton(page, QStringLiteral("..."), QStringLiteral("btnRunFileBrowse"));
    // Gives each class entry its icon; this needs the class list to have at least kClassCount
    // entries.
    for (int i = 0; i < kClassCount; ++i)
        m_appointmentClass->setItemIcon(i, AppointmentClassIcon(i));
    m_recurring = check(page, QStringLiteral("循环发生"), QStringLiteral("SC_IsRecurrence"));
    m_recurrenceKind = pick(page, QStringLiteral("SC_RecurrenceClass"),
                              {QStringLiteral("每日"), QStringLiteral("每周"), QStringLiteral("每月"), QStringLiteral("每年"),
                               QStringLiteral("每个工作日")});
    m_recurrenceEndOn = check(page, QStringLiteral("结束日期"), QStringLiteral("SC_cbRecurrenceEndDate"));
    m_recurrenceEnd = new DateBox(QStringLiteral("SC_RecurrenceEndDate"), page);
    m_appointmentSave = NewButton(page, QStringLiteral("确定"), QStringLiteral("SC_Save"));
    m_appointmentCancel = NewButton(page, QStringLiteral("取消"), QStringLiteral("SC_Cancel"));

    auto *grid = new QGridLayout(page);
    int r = 0;
    grid->addWidget(new QLabel(QStringLiteral("标题"), page), r, 0);
    grid->addWidget(m_appointmentTitle, r++, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("类别"), page), r, 0);
    grid->addWidget(m_appointmentClass, r, 1);
    grid->addWidget(m_appointmentCalendar, r++, 2);
    grid->addWidget(new QLabel(QStringLiteral("日期"), page), r, 0);
    grid->addWidget(m_appointmentDate, r, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("时间"), page), r, 3);
    grid->addWidget(m_appointmentTime, r++, 4);
    grid->addWidget(new QLabel(QStringLiteral("内容"), page), r, 0, Qt::AlignTop);
    grid->addWidget(m_appointmentNote, r++, 1, 1, 4);
    grid->addWidget(m_allDay, r, 1);
    grid->addWidget(m_appointmentAlarm, r, 2);
    grid->addWidget(m_recurring, r++, 3, 1, 2);
    grid->addWidget(m_appointmentSoundOn, r, 1);
    grid->addWidget(m_appointmentSound, r, 2, 1, 2);
    auto *soundButtons = new QHBoxLayout;
    soundButtons->addWidget(m_appointmentPlay);
    soundButtons->addWidget(m_appointmentBrowse);
    grid->addLayout(soundButtons, r++, 4);
    grid->addWidget(m_runFileLabel, r, 0);
    grid->addWidget(m_runFileEdit, r, 1, 1, 3);
    grid->addWidget(m_runFileBrowse, r++, 4);
    grid->addWidget(m_recurrenceKind, r, 1);
    grid->addWidget(m_recurrenceEndOn, r, 2);
    grid->addWidget(m_recurrenceEnd, r++, 3, 1, 2);
    // The stretching row pushes the 确定 and 取消 buttons to the bottom of the page.
    grid->setRowStretch(r++, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_appointmentSave);
    buttons->addWidget(m_appointmentCancel);
    grid->addLayout(buttons, r, 0, 1, 5);

    // A change of class, alarm, all-day or recurrence all rerun applyClassRules, which recomputes
    // which rows are shown.
    connect(m_appointmentClass, &QComboBox::currentIndexChanged, this, [this] { applyClassRules(); });
    connect(m_appointmentAlarm, &QCheckBox::toggled, this, [this] { applyClassRules(); });
    // An all-day event cannot alarm: ticking it unticks and disables the alarm box; unticking it
    // enables the box again but leaves it unticked.
    connect(m_allDay, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_appointmentAlarm->setChecked(false);
        m_appointmentAlarm->setEnabled(!on);
        applyClassRules();
    });
    connect(m_recurring, &QCheckBox::toggled, this, [this] { applyClassRules(); });
    // Ticking 声音 with an empty sound box fills in DefaultAlarm.wav, so saveAppointment's
    // empty-sound check does not stop the save; unticking leaves the text as it is.
    connect(m_appointmentSoundOn, &QCheckBox::toggled, this, [this](bool on) {
        if (on && m_appointmentSound->currentText().trimmed().isEmpty())
            m_appointmentSound->setCurrentText(QStringLiteral("DefaultAlarm.wav"));
    });
    connect(m_appointmentPlay, &QPushButton::clicked, this, [this] {
        if (!m_appointmentSound->currentText().trimmed().isEmpty())
            PlayAlarmSound(m_appointmentSound->currentText().trimmed());
    });
    // Shared by both ... buttons and chosen by the current class: for the run-file class a program
    // goes into the run-file box, for every other class a sound file from the wave folder goes
    // into the sound box. Cancelling the file dialog returns an empty name and changes nothing.
    const auto browse = [this] {
        if (m_appointmentClass->currentIndex() == kClassRunFile) {
            const QString f = AskOpenFileName(this, QStringLiteral("执行文件"), QString(),
                                              QStringLiteral("程序 (*);;all (*)"));
            if (!f.isEmpty())
                m_runFileEdit->setText(f);
        } else {
            const QString f = AskOpenFileName(this, QStringLiteral("声音文件"), WaveFolder(),
                                              QStringLiteral("声音文件(mp3,wav,mid) (*.mp3 *.wav *.mid)"));
            if (!f.isEmpty())
                m_appointmentSound->setCurrentText(f);
        }
    };
    connect(m_appointmentBrowse, &QPushButton::clicked, this, browse);
    connect(m_runFileBrowse, &QPushButton::clicked, this, browse);
    // Index 1 is 农历; switching the calendar switches both the appointment date box and the
    // recurrence end box.
    connect(m_appointmentCalendar, &QComboBox::currentIndexChanged, this, [this](int i) {
        m_appointmentDate->setCalendar(i == 1);
        m_recurrenceEnd->setCalendar(i == 1);
    });
    connect(m_appointmentSave, &QPushButton::clicked, this, &ReminderEditor::saveAppointment);
    connect(m_appointmentCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ReminderEditor::buildToDoPage(QWidget *page)
{
    m_toDoTitle = named(new QLineEdit(page), QStringLiteral("TD_Title"));
    LimitGbkBytes(m_toDoTitle, ReminderStore::TitleBytes);
    m_toDoNotes = named(new QPlainTextEdit(page), QStringLiteral("TD_Notes"));
    m_toDoNotes->setMaximumHeight(90);
    m_toDoCalendar = pick(page, QStringLiteral("TD_DateClass"), {QStringLiteral("阳历"), QStringLiteral("农历")});
    m_toDoBegin = new DateBox(QStringLiteral("TD_BeginDate"), page);
    m_toDoEnd = new DateBox(QStringLiteral("TD_EndDate"), page);
    m_toDoPriority = pick(page, QStringLiteral("TD_Priority"),
                       {QStringLiteral("最低"), QStringLiteral("低"), QStringLiteral("普通"), QStringLiteral("高"),
                        QStringLiteral("最高")});
    m_toDoPriority->setCurrentIndex(2);
    m_toDoComplete = check(page, QStringLiteral("已完成"), QStringLiteral("TD_Complete"));
    m_toDoCompletion = named(new CompletionBar(page), QStringLiteral("TD_Completion"));
    m_toDoCompletion->setRange(0, 100);
    m_toDoAlarm = check(page, QStringLiteral("需要提醒"), QStringLiteral("TD_Alarm"));
    m_toDoAlarmDate = new DateBox(QStringLiteral("TD_AlarmDate"), page);
    m_toDoAlarmTime = timeBox(page, QStringLiteral("TD_AlarmTime"));
    m_toDoAlarmRepeat = pick(page, QStringLiteral("TD_AlarmRecurrence"),
                             {QStringLiteral("仅一次"), QStringLiteral("每个工作日")});
    // The item data holds the stored AlarmRecurrence value: 0 for once and Workday + 1 for every
    // workday. loadToDo finds the entry by this data and saveToDo writes it back.
    m_toDoAlarmRepeat->setItemData(0, 0);
    m_toDoAlarmRepeat->setItemData(1, int(RecurrenceKind::Workday) + 1);
    m_toDoSoundOn = check(page, QStringLiteral("声音"), QStringLiteral("TD_SoundAlarm"));
    m_toDoSound = pick(page, QStringLiteral("TD_SoundPath"), presetSounds(), true);
    m_toDoSound->setCurrentIndex(-1);
    m_toDoPlay = NewButton(page, QStringLiteral("播放"), QStringLiteral("TD_Play"));
    m_toDoBrowse = NewButton(page, QStringLiteral("..."), QStringLiteral("TD_Browse"));
    m_toDoSave = NewButton(page, QStringLiteral("确定"), QStringLiteral("TD_Save"));
    m_toDoCancel = NewButton(page, QStringLiteral("取消"), QStringLiteral("TD_Cancel"));

    auto *grid = new QGridLayout(page);
    int r = 0;
    grid->addWidget(new QLabel(QStringLiteral("标题"), page), r, 0);
    grid->addWidget(m_toDoTitle, r++, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("开始日期"), page), r, 0);
    grid->addWidget(m_toDoBegin, r, 1, 1, 2);
    grid->addWidget(m_toDoCalendar, r++, 3);
    grid->addWidget(new QLabel(QStringLiteral("结束日期"), page), r, 0);
    grid->addWidget(m_toDoEnd, r, 1, 1, 2);
    grid->addWidget(m_toDoPriority, r++, 3);
    grid->addWidget(new QLabel(QStringLiteral("完成"), page), r, 0);
    grid->addWidget(m_toDoCompletion, r, 1, 1, 2);
    grid->addWidget(m_toDoComplete, r++, 3);
    grid->addWidget(new QLabel(QStringLiteral("内容"), page), r, 0, Qt::AlignTop);
    grid->addWidget(m_toDoNotes, r++, 1, 1, 4);
    grid->addWidget(m_toDoAlarm, r, 0);
    grid->addWidget(m_toDoAlarmDate, r, 1, 1, 2);
    grid->addWidget(m_toDoAlarmTime, r, 3);
    grid->addWidget(m_toDoAlarmRepeat, r++, 4);
    grid->addWidget(m_toDoSoundOn, r, 0);
    grid->addWidget(m_toDoSound, r, 1, 1, 2);
    auto *soundButtons = new QHBoxLayout;
    soundButtons->addWidget(m_toDoPlay);
    soundButtons->addWidget(m_toDoBrowse);
    grid->addLayout(soundButtons, r++, 3);
    grid->setRowStretch(r++, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_toDoSave);
    buttons->addWidget(m_toDoCancel);
    grid->addLayout(buttons, r, 0, 1, 5);

    // Uses clicked, not toggled, so only the user's click sets the completion: ticking gives 100,
    // unticking gives 90. The setChecked in loadToDo therefore keeps the stored completion.
    connect(m_toDoComplete, &QCheckBox::clicked, this, [this](bool on) { m_toDoCompletion->setValue(on ? 100 : 90); });
    connect(m_toDoAlarm, &QCheckBox::toggled, this, [this] { applyAlarmRules(); });
    connect(m_toDoSoundOn, &QCheckBox::toggled, this, [this](bool on) {
        if (on && m_toDoSound->currentText().trimmed().isEmpty())
            m_toDoSound->setCurrentText(QStringLiteral("DefaultAlarm.wav"));
    });
    connect(m_toDoPlay, &QPushButton::clicked, this, [this] {
        if (!m_toDoSound->currentText().trimmed().isEmpty())
            PlayAlarmSound(m_toDoSound->currentText().trimmed());
    });
    connect(m_toDoBrowse, &QPushButton::clicked, this, [this] {
        const QString f = AskOpenFileName(this, QStringLiteral("声音文件"), WaveFolder(),
                                          QStringLiteral("声音文件(mp3,wav,mid) (*.mp3 *.wav *.mid)"));
        if (!f.isEmpty())
            m_toDoSound->setCurrentText(f);
    });
    // Index 1 is 农历; the begin, end and alarm date boxes all switch together.
    connect(m_toDoCalendar, &QComboBox::currentIndexChanged, this, [this](int i) {
        for (DateBox *b : {m_toDoBegin, m_toDoEnd, m_toDoAlarmDate})
            b->setCalendar(i == 1);
    });
    connect(m_toDoSave, &QPushButton::clicked, this, &ReminderEditor::saveToDo);
    connect(m_toDoCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ReminderEditor::buildNotePage(QWidget *page)
{
    m_noteTitle = named(new QLineEdit(page), QStringLiteral("NO_Title"));
    LimitGbkBytes(m_noteTitle, ReminderStore::TitleBytes);
    m_noteCalendar = pick(page, QStringLiteral("NO_DateClass"), {QStringLiteral("阳历"), QStringLiteral("农历")});
    m_noteDate = new DateBox(QStringLiteral("NO_CreateDate"), page);
    m_noteTime = timeBox(page, QStringLiteral("NO_CreateTime"));
    m_noteLocked = check(page, QStringLiteral("加密"), QStringLiteral("NO_JM"));
    m_noteText = named(new QTextEdit(page), QStringLiteral("NO_sNote"));
    // Creates the auto-raised tool buttons of the note's format bar.
    auto tool = [page](const QString &text, const QString &name, bool checkable) {
        auto *b = named(new QToolButton(page), name);
        b->setText(text);
        b->setCheckable(checkable);
        b->setAutoRaise(true);
        return b;
    };
    m_pictureButton = tool(QStringLiteral("图片"), QStringLiteral("AdvGlowButton1"), false);
    m_boldButton = tool(QStringLiteral("B"), QStringLiteral("AdvGlowButton2"), false);
    m_italicButton = tool(QStringLiteral("I"), QStringLiteral("AdvGlowButton3"), false);
    m_underlineButton = tool(QStringLiteral("U"), QStringLiteral("AdvGlowButton4"), false);
    QFont f = m_boldButton->font();
    f.setBold(true);
    m_boldButton->setFont(f);
    f = m_italicButton->font();
    f.setItalic(true);
    m_italicButton->setFont(f);
    f = m_underlineButton->font();
    f.setUnderline(true);
    m_underlineButton->setFont(f);
    m_textColourButton = tool(QStringLiteral("字色"), QStringLiteral("AdvOfficeColorSelector2"), false);
    m_backgroundButton = tool(QStringLiteral("底色"), QStringLiteral("BackColor"), false);
    m_fontBox = named(new QFontComboBox(page), QStringLiteral("FontName"));
    m_fontBox->setMaximumWidth(160);
    m_fontSizeBox = pick(page, QStringLiteral("FontSize"), FontSizeItems());
    m_fontSizeBox->setCurrentText(QStringLiteral("五号"));
    m_noteSave = NewButton(page, QStringLiteral("确定"), QStringLiteral("NO_Save"));
    m_noteCancel = NewButton(page, QStringLiteral("取消"), QStringLiteral("NO_Cancel"));

    auto *v = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("标题"), page));
    top->addWidget(m_noteTitle, 1);
    top->addWidget(m_noteLocked);
    v->addLayout(top);
    auto *when = new QHBoxLayout;
    when->addWidget(new QLabel(QStringLiteral("日期"), page));
    when->addWidget(m_noteCalendar);
    when->addWidget(m_noteDate);
    when->addWidget(m_noteTime);
    when->addStretch();
    v->addLayout(when);
    auto *bar = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{m_fontBox, m_fontSizeBox, m_boldButton, m_italicButton,
                                                        m_underlineButton, m_textColourButton, m_backgroundButton,
                                                        m_pictureButton})
        bar->addWidget(w);
    bar->addStretch();
    v->addLayout(bar);
    v->addWidget(m_noteText, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_noteSave);
    buttons->addWidget(m_noteCancel);
    v->addLayout(buttons);

    // The number passed picks the style in toggleFormat: 0 bold, 1 italic, 2 underline.
    connect(m_boldButton, &QToolButton::clicked, this, [this] { toggleFormat(0); });
    connect(m_italicButton, &QToolButton::clicked, this, [this] { toggleFormat(1); });
    connect(m_underlineButton, &QToolButton::clicked, this, [this] { toggleFormat(2); });
    connect(m_textColourButton, &QToolButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(m_noteText->textColor(), this, QStringLiteral("字体颜色"));
        if (c.isValid())
            setSelectionColor(c);
    });
    connect(m_backgroundButton, &QToolButton::clicked, this, [this] {
        // The colour dialog starts from white, not from the editor's current background.
        const QColor c = QColorDialog::getColor(Qt::white, this, QStringLiteral("背景颜色"));
        if (c.isValid())
            setBackgroundColor(c);
    });
    // Only the family is merged, into the selection or, when nothing is selected, into the format
    // of the text typed next.
    connect(m_fontBox, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        QTextCharFormat fmt;
        fmt.setFontFamilies({font.family()});
        m_noteText->mergeCurrentCharFormat(fmt);
    });
    connect(m_fontSizeBox, &QComboBox::currentIndexChanged, this, [this] { applyFontSize(); });
    connect(m_pictureButton, &QToolButton::clicked, this, [this] {
        const QString file = AskOpenFileName(
            this, QStringLiteral("图片选择"), QString(),
            QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp *.png);;CompuServe GIF Image (*.gif);;JPEG Image File "
                           "(*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp);;PNG (*.png)"));
        if (!file.isEmpty())
            insertPicture(file);
    });
    connect(m_noteSave, &QPushButton::clicked, this, &ReminderEditor::saveNote);
    connect(m_noteCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The run-file and shutdown classes have no alarm, so their alarm box is unticked and hidden. The
// sound row shows only when the alarm is ticked and the event is not all-day, the run-file row
// only for the run-file class, and the recurrence details only while 循环发生 is ticked.
void ReminderEditor::applyClassRules()
{
    const int cls = m_appointmentClass->currentIndex();
    const bool runFile = cls == kClassRunFile;
    const bool shutdown = cls == kClassShutdown;
    // Unticking a ticked alarm box emits toggled, which reruns this method once; that inner run
    // finds the box already unticked and goes no deeper.
    if (runFile || shutdown)
        m_appointmentAlarm->setChecked(false);
    m_appointmentAlarm->setVisible(!runFile && !shutdown);
    const bool sound = !runFile && !shutdown && m_appointmentAlarm->isChecked() && !m_allDay->isChecked();
    showRow({m_appointmentSoundOn, m_appointmentSound, m_appointmentPlay}, sound);
    m_appointmentBrowse->setVisible(sound);
    showRow({m_runFileLabel, m_runFileEdit, m_runFileBrowse}, runFile);
    showRow({m_recurrenceKind, m_recurrenceEndOn, m_recurrenceEnd}, m_recurring->isChecked());
}

// The alarm date, time and repeat boxes are enabled, and the sound row is shown, exactly while
// 需要提醒 is ticked. saveToDo checks the alarm date only when its box is enabled.
void ReminderEditor::applyAlarmRules()
{
    const bool on = m_toDoAlarm->isChecked();
    m_toDoAlarmDate->setEnabled(on);
    m_toDoAlarmTime->setEnabled(on);
    m_toDoAlarmRepeat->setEnabled(on);
    showRow({m_toDoSoundOn, m_toDoSound, m_toDoPlay, m_toDoBrowse}, on);
}

// Reads the format at the cursor and merges its opposite. Bold is judged by a weight above Normal,
// so a DemiBold selection counts as bold and is set back to Normal.
void ReminderEditor::toggleFormat(int which)
{
    QTextCursor c = m_noteText->textCursor();
    const QTextCharFormat cur = c.charFormat();
    QTextCharFormat fmt;
    if (which == 0)
        fmt.setFontWeight(cur.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    else if (which == 1)
        fmt.setFontItalic(!cur.fontItalic());
    else
        fmt.setFontUnderline(!cur.fontUnderline());
    m_noteText->mergeCurrentCharFormat(fmt);
}

// Merges both the chosen size and the font box's family, so the two stay together after a picture
// is inserted or the size changes.
void ReminderEditor::applyFontSize()
{
    QTextCharFormat fmt;
    fmt.setFontPointSize(FontSizePoints(m_fontSizeBox->currentText()));
    fmt.setFontFamilies({m_fontBox->currentFont().family()});
    m_noteText->mergeCurrentCharFormat(fmt);
}

void ReminderEditor::setSelectionColor(const QColor &color)
{
    m_noteText->setTextColor(color);
}

// Changes the palette's Base colour, so the whole editing area takes the colour, not only the
// selected text.
void ReminderEditor::setBackgroundColor(const QColor &color)
{
    QPalette p = m_noteText->palette();
    p.setColor(QPalette::Base, color);
    m_noteText->setPalette(p);
}

// The picture must exist, be at most kPictureLimit bytes and decode; each failure shows its own
// notice and returns false. The image is re-encoded as PNG and named by its data URL, so the
// picture is written into the HTML and SetNoteDocument can rebuild it.
bool ReminderEditor::insertPicture(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists()) {
        ShowNotice(this, QStringLiteral("图片文件不存在！"));
        return false;
    }
    if (info.size() > kPictureLimit) {
        ShowNotice(this, QStringLiteral("图片大小超出100K，请把图片处理到小于100K后。再添加..."));
        return false;
    }
    QImageReader reader(file);
    // The format is taken from the file's content, so a picture with a wrong extension still
    // decodes.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        ShowNotice(this, QStringLiteral("图片无法读取！"));
        return false;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QString name = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    m_noteText->document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextCursor c = m_noteText->textCursor();
    QTextImageFormat fmt;
    fmt.setName(name);
    // Width and height are the image's pixel size, so the picture shows at its natural size.
    fmt.setWidth(image.width());
    fmt.setHeight(image.height());
    c.insertImage(fmt);
    m_noteText->setTextCursor(c);
    // Reapplies the chosen size and family at the cursor after the picture, so the text typed next
    // keeps them.
    applyFontSize();
    m_noteText->setFocus();
    return true;
}

void ReminderEditor::loadAppointment()
{
    const RecordSet r = store().appointmentRow(m_id);
    if (r.isEmpty())
        return;
    const bool lunar = selectCalendar(m_appointmentCalendar, r);
    const int leap = int(r.integer(QStringLiteral("LunarLeap")));
    const QString yang = r.text(QStringLiteral("YangLDate"));
    // A lunar record shows YinLDate and a Gregorian record YangLDate; the kLeapScheduleDate bit of
    // LunarLeap marks the date's leap month.
    setBox(m_appointmentDate, lunar, lunar ? r.text(QStringLiteral("YinLDate")) : yang, leap & kLeapScheduleDate);
    // The time is the five characters after a "yyyy-MM-dd " prefix of YangLDate, that is "HH:mm";
    // a lunar record also takes its time from YangLDate.
    m_appointmentTime->setText(yang.mid(11, 5));
    // The stored SClass is the list index plus 3, so a stored 3 selects the first entry; any value
    // that gives an index outside the list selects the first entry too.
    const int cls = int(r.integer(QStringLiteral("SClass"))) - 3;
    m_appointmentClass->setCurrentIndex(cls >= 0 && cls < kClassCount ? cls : 0);
    m_appointmentTitle->setText(r.text(QStringLiteral("Title")));
    m_appointmentNote->setPlainText(r.text(QStringLiteral("sNote")));
    m_allDay->setChecked(r.integer(QStringLiteral("AllDayEvent")) == 1);
    m_appointmentAlarm->setChecked(r.integer(QStringLiteral("Alarm")) == 1);
    // The AlarmSound column holds the program path for the run-file class and the sound for other
    // classes; for the shutdown class neither box is filled.
    if (m_appointmentClass->currentIndex() == kClassRunFile)
        m_runFileEdit->setText(r.text(QStringLiteral("AlarmSound")));
    else if (m_appointmentClass->currentIndex() != kClassShutdown)
        m_appointmentSound->setCurrentText(r.text(QStringLiteral("AlarmSound")));
    // Blocked so that the toggled handler does not put in DefaultAlarm.wav; the box is ticked
    // exactly when the sound box holds some text.
    m_appointmentSoundOn->blockSignals(true);
    m_appointmentSoundOn->setChecked(!m_appointmentSound->currentText().trimmed().isEmpty());
    m_appointmentSoundOn->blockSignals(false);
    m_recurring->setChecked(r.integer(QStringLiteral("IsRecurrence")) == 1);
    const int rc = int(r.integer(QStringLiteral("RecurrenceClass")));
    m_recurrenceKind->setCurrentIndex(rc >= 0 && rc < kRecurrenceKindCount ? rc : 0);
    // An end date counts only when the column is neither null nor empty. Without one, the end box
    // starts at the appointment date with its leap flag, so ticking 结束日期 later starts from the
    // first day.
    const bool hasEnd = !r.isNull(QStringLiteral("RecurrenceEndDate"))
        && !r.text(QStringLiteral("RecurrenceEndDate")).isEmpty();
    m_recurrenceEndOn->setChecked(hasEnd);
    if (hasEnd)
        setBox(m_recurrenceEnd, lunar, r.text(QStringLiteral("RecurrenceEndDate")), leap & kLeapScheduleEnd);
    else
        setBox(m_recurrenceEnd, lunar, m_appointmentDate->text(), m_appointmentDate->leap());
    // Keeps the alarm box disabled for all-day records; the alarm tick itself stays as stored.
    if (m_allDay->isChecked())
        m_appointmentAlarm->setEnabled(false);
    applyClassRules();
}

void ReminderEditor::loadToDo()
{
    const RecordSet r = store().toDoRow(m_id);
    if (r.isEmpty())
        return;
    const bool lunar = selectCalendar(m_toDoCalendar, r);
    const int leap = int(r.integer(QStringLiteral("LunarLeap")));
    m_toDoTitle->setText(r.text(QStringLiteral("Title")));
    m_toDoNotes->setPlainText(r.text(QStringLiteral("Notes")));
    setBox(m_toDoBegin, lunar, r.text(QStringLiteral("BeginDate")), leap & kLeapToDoBegin);
    setBox(m_toDoEnd, lunar, r.text(QStringLiteral("EndDate")), leap & kLeapToDoEnd);
    // The alarm time is the five characters after the day's "yyyy-MM-dd " prefix in AlarmDate.
    setBox(m_toDoAlarmDate, lunar, r.text(QStringLiteral("AlarmDate")), leap & kLeapToDoAlarm);
    m_toDoAlarmTime->setText(r.text(QStringLiteral("AlarmDate")).mid(11, 5));
    // A stored value with no matching entry selects 仅一次.
    const int repeat = m_toDoAlarmRepeat->findData(int(r.integer(QStringLiteral("AlarmRecurrence"))));
    m_toDoAlarmRepeat->setCurrentIndex(repeat < 0 ? 0 : repeat);
    m_toDoComplete->setChecked(r.integer(QStringLiteral("Complete")) == 1);
    m_toDoCompletion->setValue(int(r.integer(QStringLiteral("Completion"))));
    const int p = int(r.integer(QStringLiteral("Priority")));
    // A priority outside 0 to 4 selects 普通, index 2.
    m_toDoPriority->setCurrentIndex(p >= 0 && p <= 4 ? p : 2);
    m_toDoSound->setCurrentText(r.text(QStringLiteral("SoundPath")));
    // Blocked so that the stored sound flag is not changed by the default-sound handler.
    m_toDoSoundOn->blockSignals(true);
    m_toDoSoundOn->setChecked(r.integer(QStringLiteral("SoundAlarm")) == 1);
    m_toDoSoundOn->blockSignals(false);
    // Blocked so that toggled does not run applyAlarmRules; it runs only for a ticked alarm. With
    // the alarm off, the alarm date, time and repeat boxes stay enabled as the constructor left
    // them.
    m_toDoAlarm->blockSignals(true);
    m_toDoAlarm->setChecked(r.integer(QStringLiteral("Alarm")) == 1);
    m_toDoAlarm->blockSignals(false);
    if (m_toDoAlarm->isChecked())
        applyAlarmRules();
}

void ReminderEditor::loadNote()
{
    const RecordSet r = store().noteRow(m_id);
    if (r.isEmpty())
        return;
    const bool lunar = selectCalendar(m_noteCalendar, r);
    m_noteTitle->setText(r.text(QStringLiteral("Title")));
    const QString created = r.text(QStringLiteral("CreateDate"));
    // Bit 1 of LunarLeap marks the creation day's leap month, and bit 1 of Flag the 加密 tick.
    setBox(m_noteDate, lunar, created, r.integer(QStringLiteral("LunarLeap")) & 1);
    m_noteTime->setText(created.mid(11, 5));
    m_noteLocked->setChecked(r.integer(QStringLiteral("Flag")) & 1);
    SetNoteDocument(m_noteText, r.value(QStringLiteral("sNote")).toByteArray());
}

// A new store is built for each call, bound to the current login's user name.
ReminderStore ReminderEditor::store() const
{
    return ReminderStore(db(), CurrentLogin().UserName);
}

// 0 tells the store to insert a new record; a positive id updates that record.
qint64 ReminderEditor::editingId() const
{
    return m_purpose == Purpose::Change && m_id > 0 ? m_id : 0;
}

void ReminderEditor::saveAppointment()
{
    if (m_appointmentSoundOn->isChecked() && m_appointmentSound->currentText().trimmed().isEmpty()) {
        ShowNotice(this, QStringLiteral("请选择提醒声音！"));
        return;
    }
    if (m_appointmentTitle->text().trimmed().isEmpty()) {
        ShowNotice(this, QStringLiteral("请输入标题！"));
        return;
    }
    const bool lunar = m_appointmentCalendar->currentIndex() == 1;
    const QTime time = readTime(m_appointmentTime);
    const auto day = m_appointmentDate->day();
    const bool recurring = m_recurring->isChecked();
    const bool hasEnd = recurring && m_recurrenceEndOn->isChecked();
    // The lunar twin of a Gregorian day exists only inside the calendar's table.
    const auto lunarDay = day ? GregorianToLunar(*day) : std::nullopt;
    // Rejects a missing day, an invalid time, a day with no lunar twin, or a ticked end date with
    // no valid day.
    if (!day || !time.isValid() || !lunarDay || (hasEnd && !m_recurrenceEnd->day())) {
        ShowNotice(this, QStringLiteral("日期时间未能输入正确！"));
        return;
    }
    // The end date is compared with the start only when one is set, in the page's own calendar;
    // for lunar records the rule is built from the lunar days.
    if (hasEnd) {
        const auto kind = RecurrenceKind(m_recurrenceKind->currentIndex());
        const RecurrenceRule rule = lunar
            ? RecurrenceRule::lunar(*m_appointmentDate->lunar(), kind, m_recurrenceEnd->lunar())
            : RecurrenceRule::gregorian(*day, kind, m_recurrenceEnd->gregorian());
        if (rule.endsBeforeStart()) {
            ShowNotice(this, QStringLiteral("循环的结束日期不能早于开始日期！"));
            m_recurrenceEnd->setFocus();
            return;
        }
    }
    AppointmentInput in;
    in.lunar = lunar;
    in.day = *day;
    // For a lunar record the lunar day is taken from the box; for a Gregorian one it is the twin
    // computed from the Gregorian day.
    in.lunarDay = lunar ? *m_appointmentDate->lunar() : *lunarDay;
    in.time = time;
    const int cls = m_appointmentClass->currentIndex();
    in.classIndex = cls;
    in.title = m_appointmentTitle->text();
    in.note = m_appointmentNote->toPlainText();
    in.allDay = m_allDay->isChecked();
    in.alarm = m_appointmentAlarm->isChecked();
    in.soundWanted = m_appointmentSoundOn->isChecked();
    in.sound = m_appointmentSound->currentText();
    in.runFile = m_runFileEdit->text();
    in.recurring = recurring;
    in.recurrenceClass = m_recurrenceKind->currentIndex();
    if (hasEnd)
        in.recurrenceEnd = boxDay(m_recurrenceEnd);
    try {
        // An empty id means the record being changed no longer exists; the notice is shown and the
        // dialog stays open.
        const auto id = store().saveAppointment(editingId(), in);
        if (!id) {
            ShowNotice(this, RecordGone);
            return;
        }
        m_savedId = *id;
        // The saved record is read back so that the token is set only when the appointment alarms
        // and its rule occurs today; ShowReminderEditor hands the token to its caller.
        const auto saved = LoadAgendaRecord(db(), AgendaKind::Appointment, m_savedId);
        if (saved && saved->alarm && saved->rule.occursOn(AppClock().today()))
            m_token = AlarmTokenText({AgendaKind::Appointment, m_savedId, cls, time});
        // The scheduler, when one runs, is told about the saved record.
        if (AlarmScheduler *s = RunningAlarmScheduler())
            s->recordChanged(AgendaKind::Appointment, m_savedId);
    } catch (const DbError &) {
        ShowNotice(this, SaveFailed);
        return;
    }
    accept();
}

void ReminderEditor::saveToDo()
{
    if (m_toDoSoundOn->isChecked() && m_toDoSound->currentText().trimmed().isEmpty()) {
        ShowNotice(this, QStringLiteral("请选择提醒声音！"));
        return;
    }
    if (m_toDoTitle->text().trimmed().isEmpty()) {
        ShowNotice(this, QStringLiteral("请输入标题！"));
        return;
    }
    const QTime time = readTime(m_toDoAlarmTime);
    if (m_toDoAlarmDate->isEnabled() && (!m_toDoAlarmDate->day() || !time.isValid())) {
        ShowNotice(this, QStringLiteral("提醒日期未能输入正确！"));
        return;
    }
    if (!m_toDoBegin->day() || !m_toDoEnd->day()) {
        ShowNotice(this, QStringLiteral("日期时间未能输入正确！"));
        return;
    }
    ToDoInput in;
    in.lunar = m_toDoCalendar->currentIndex() == 1;
    in.title = m_toDoTitle->text();
    in.notes = m_toDoNotes->toPlainText();
    in.begin = boxDay(m_toDoBegin);
    in.end = boxDay(m_toDoEnd);
    in.complete = m_toDoComplete->isChecked();
    in.completion = m_toDoCompletion->value();
    in.priority = m_toDoPriority->currentIndex();
    in.alarm = m_toDoAlarm->isChecked();
    // The alarm day is passed whenever its box holds a valid day, even with the alarm off.
    if (m_toDoAlarmDate->day())
        in.alarmDay = boxDay(m_toDoAlarmDate);
    in.alarmTime = time;
    in.alarmRecurrence = m_toDoAlarmRepeat->currentData().toInt();
    in.soundAlarm = m_toDoSoundOn->isChecked();
    in.soundPath = m_toDoSound->currentText();
    try {
        const auto id = store().saveToDo(editingId(), in);
        if (!id) {
            ShowNotice(this, RecordGone);
            return;
        }
        m_savedId = *id;
        // The token is set only for a ticked alarm whose day is today.
        if (m_toDoAlarm->isChecked() && m_toDoAlarmDate->day() == AppClock().today())
            m_token = AlarmTokenText({AgendaKind::ToDo, m_savedId, 0, time});
        if (AlarmScheduler *s = RunningAlarmScheduler())
            s->recordChanged(AgendaKind::ToDo, m_savedId);
    } catch (const DbError &) {
        ShowNotice(this, SaveFailed);
        return;
    }
    accept();
}

void ReminderEditor::saveNote()
{
    if (m_noteTitle->text().trimmed().isEmpty()) {
        ShowNotice(this, QStringLiteral("请输入标题！"));
        return;
    }
    const QTime time = readTime(m_noteTime);
    if (!m_noteDate->day() || !time.isValid()) {
        ShowNotice(this, QStringLiteral("记事日期未能输入正确！"));
        return;
    }
    NoteInput in;
    in.lunar = m_noteCalendar->currentIndex() == 1;
    in.title = m_noteTitle->text();
    in.created = boxDay(m_noteDate);
    in.time = time;
    in.locked = m_noteLocked->isChecked();
    // The body is the note's HTML in UTF-8, with its pictures embedded.
    in.body = NoteDocumentBytes(m_noteText);
    try {
        // Notes have no alarm, so no token is set and no scheduler is told.
        const auto id = store().saveNote(editingId(), in);
        if (!id) {
            ShowNotice(this, RecordGone);
            return;
        }
        m_savedId = *id;
    } catch (const DbError &) {
        ShowNotice(this, SaveFailed);
        return;
    }
    accept();
}

// Every exit passes here, through accept, reject or closing the window. An exit without acceptance
// clears the token, so a cancelled dialog reports none, and any sound started by 播放 is stopped.
void ReminderEditor::done(int result)
{
    if (result != QDialog::Accepted)
        m_token.clear();
    StopAlarmSound();
    QDialog::done(result);
}

// Runs the dialog modally and returns true only when a record was saved. The token is written
// whenever a pointer is given, so after a cancel it receives the empty token.
bool ShowReminderEditor(ReminderEditor::Purpose purpose, DesktopListKind kind, qint64 recordId, QString *token,
                        const QDateTime &date, QWidget *parent)
{
    ReminderEditor editor(purpose, kind, recordId, date, parent);
    const bool saved = editor.exec() == QDialog::Accepted;
    if (token)
        *token = editor.token();
    return saved;
}
