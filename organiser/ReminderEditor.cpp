#include "organiser/ReminderEditor.h"
#include "core/widgets/BrowseEdit.h"
#include "core/widgets/CommonRoutines.h"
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

const QString DayFormat = QStringLiteral("yyyy-MM-dd");
const QString ReadFailed = QStringLiteral("读取数据失败！");
const QString SaveFailed = QStringLiteral("保存失败！");
const QString RecordGone = QStringLiteral("该记录已被删除，无法保存！");
constexpr qint64 kPictureLimit = 102400;

QStringList presetSounds()
{
    return {QStringLiteral("Birthday.wav"), QStringLiteral("Cuckoo.wav"), QStringLiteral("DayRemind.wav"),
            QStringLiteral("DefaultAlarm.wav"), QStringLiteral("MailArrived.wav"), QStringLiteral("Normal.wav")};
}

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

QLineEdit *timeBox(QWidget *parent, const QString &name)
{
    auto *t = named(new QLineEdit(parent), name);
    t->setInputMask(QStringLiteral("99:99"));
    t->setMaximumWidth(t->fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 16);
    return t;
}

QTime readTime(const QLineEdit *box)
{
    return QTime::fromString(box->text(), QStringLiteral("HH:mm"));
}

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

void setBox(DateBox *box, bool lunar, const QString &stored, bool leap)
{
    box->setCalendar(lunar);
    box->setText(stored, leap);
}

// Sets a page's calendar list from a loaded row without converting the page's
// dates (the row's dates are already in that calendar); true for lunar.
bool selectCalendar(QComboBox *list, const RecordSet &row)
{
    const bool lunar = row.integer(QStringLiteral("DateClass")) == 1;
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

void CompletionBar::setFromX(int x)
{
    if (x < 0 || x > width())
        return;
    setValue(int(std::lround(x / (width() / 100.0))));
}

void CompletionBar::mousePressEvent(QMouseEvent *event)
{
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

void CompletionBar::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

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
        if (image.loadFromData(QByteArray::fromBase64(m.captured(2).toLatin1()), "PNG"))
            editor->document()->addResource(QTextDocument::ImageResource, QUrl(m.captured(1)), image);
    }
    editor->setHtml(html);
}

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
    AdvOfficePager1 = named(new QTabWidget(this), QStringLiteral("AdvOfficePager1"));
    QWidget *pages[3];
    const QStringList titles{QStringLiteral("约会提醒"), QStringLiteral("待办事项"), QStringLiteral("记事便签")};
    const QStringList names{QStringLiteral("AdvOfficePage1"), QStringLiteral("AdvOfficePage2"),
                            QStringLiteral("AdvOfficePage3")};
    for (int i = 0; i < 3; ++i) {
        pages[i] = named(new QWidget(AdvOfficePager1), names[i]);
        AdvOfficePager1->addTab(pages[i], titles[i]);
    }
    buildAppointmentPage(pages[0]);
    buildToDoPage(pages[1]);
    buildNotePage(pages[2]);
    for (int i = 0; i < 3; ++i)
        AdvOfficePager1->setTabVisible(i, i == m_kind);
    AdvOfficePager1->setCurrentIndex(m_kind);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(AdvOfficePager1);

    const QString hhmm = m_date.time().toString(QStringLiteral("HH:mm"));
    if (m_kind == 0) {
        setWindowTitle(QStringLiteral("新约会提醒 - 约会提醒"));
        SC_Title->setText(QStringLiteral("新约会提醒"));
        SC_YangLDate->setGregorian(m_date.date());
        SC_YangLTime->setText(hhmm);
        SC_RecurrenceEndDate->setGregorian(m_date.date());
    } else if (m_kind == 1) {
        setWindowTitle(QStringLiteral("新待办事项 - 待办事项"));
        TD_Title->setText(QStringLiteral("新待办事项"));
        TD_BeginDate->setGregorian(m_date.date());
        TD_EndDate->setGregorian(m_date.date().addDays(1));
        TD_Completion->setValue(1);
        TD_AlarmDate->setGregorian(m_date.date());
        TD_AlarmTime->setText(hhmm);
    } else {
        setWindowTitle(QStringLiteral("新记事便签 - 记事便签"));
        NO_Title->setText(QStringLiteral("新记事便签"));
        NO_CreateDate->setGregorian(m_date.date());
        NO_CreateTime->setText(hhmm);
        applyFontSize();
    }
    applyClassRules();
    // The alarm boxes are open at first; afterwards they follow 需要提醒.
    showRow({TD_SoundAlarm, TD_SoundPath, TD_Play, TD_Browse}, false);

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
    resize(m_kind == 2 ? QSize(640, 520) : QSize(520, sizeHint().height()));
}

void ReminderEditor::buildAppointmentPage(QWidget *page)
{
    SC_Title = named(new QLineEdit(page), QStringLiteral("SC_Title"));
    LimitGbkBytes(SC_Title, ReminderStore::TitleBytes);
    SC_SClass = pick(page, QStringLiteral("SC_SClass"), AppointmentClassNames());
    SC_DateClass = pick(page, QStringLiteral("SC_DateClass"), {QStringLiteral("阳历"), QStringLiteral("农历")});
    SC_YangLDate = new DateBox(QStringLiteral("SC_YangLDate"), page);
    SC_YangLTime = timeBox(page, QStringLiteral("SC_YangLTime"));
    SC_sNote = named(new QPlainTextEdit(page), QStringLiteral("SC_sNote"));
    SC_sNote->setMaximumHeight(90);
    SC_AllDayEvent = check(page, QStringLiteral("节日/整天事件"), QStringLiteral("SC_AllDayEvent"));
    SC_Alarm = check(page, QStringLiteral("需要提醒"), QStringLiteral("SC_Alarm"));
    SC_cbAlarmSound = check(page, QStringLiteral("声音"), QStringLiteral("SC_cbAlarmSound"));
    SC_AlarmSound = pick(page, QStringLiteral("SC_AlarmSound"), presetSounds(), true);
    SC_AlarmSound->setCurrentIndex(-1);
    SC_SoundPlay = NewButton(page, QStringLiteral("播放"), QStringLiteral("SC_SoundPlay"));
    SC_SoundBrowse = NewButton(page, QStringLiteral("..."), QStringLiteral("SC_SoundBrowse"));
    lblRunFile = named(new QLabel(QStringLiteral("执行文件"), page), QStringLiteral("lblRunFile"));
    redRunFile = named(new QLineEdit(page), QStringLiteral("redRunFile"));
    btnRunFileBrowse = NewButton(page, QStringLiteral("..."), QStringLiteral("btnRunFileBrowse"));
    for (int i = 0; i < kClassCount; ++i)
        SC_SClass->setItemIcon(i, AppointmentClassIcon(i));
    SC_IsRecurrence = check(page, QStringLiteral("循环发生"), QStringLiteral("SC_IsRecurrence"));
    SC_RecurrenceClass = pick(page, QStringLiteral("SC_RecurrenceClass"),
                              {QStringLiteral("每日"), QStringLiteral("每周"), QStringLiteral("每月"), QStringLiteral("每年")});
    SC_cbRecurrenceEndDate = check(page, QStringLiteral("结束日期"), QStringLiteral("SC_cbRecurrenceEndDate"));
    SC_RecurrenceEndDate = new DateBox(QStringLiteral("SC_RecurrenceEndDate"), page);
    SC_Save = NewButton(page, QStringLiteral("确定"), QStringLiteral("SC_Save"));
    SC_Cancel = NewButton(page, QStringLiteral("取消"), QStringLiteral("SC_Cancel"));

    auto *grid = new QGridLayout(page);
    int r = 0;
    grid->addWidget(new QLabel(QStringLiteral("标题"), page), r, 0);
    grid->addWidget(SC_Title, r++, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("类别"), page), r, 0);
    grid->addWidget(SC_SClass, r, 1);
    grid->addWidget(SC_DateClass, r++, 2);
    grid->addWidget(new QLabel(QStringLiteral("日期"), page), r, 0);
    grid->addWidget(SC_YangLDate, r, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("时间"), page), r, 3);
    grid->addWidget(SC_YangLTime, r++, 4);
    grid->addWidget(new QLabel(QStringLiteral("内容"), page), r, 0, Qt::AlignTop);
    grid->addWidget(SC_sNote, r++, 1, 1, 4);
    grid->addWidget(SC_AllDayEvent, r, 1);
    grid->addWidget(SC_Alarm, r, 2);
    grid->addWidget(SC_IsRecurrence, r++, 3, 1, 2);
    grid->addWidget(SC_cbAlarmSound, r, 1);
    grid->addWidget(SC_AlarmSound, r, 2, 1, 2);
    auto *soundButtons = new QHBoxLayout;
    soundButtons->addWidget(SC_SoundPlay);
    soundButtons->addWidget(SC_SoundBrowse);
    grid->addLayout(soundButtons, r++, 4);
    grid->addWidget(lblRunFile, r, 0);
    grid->addWidget(redRunFile, r, 1, 1, 3);
    grid->addWidget(btnRunFileBrowse, r++, 4);
    grid->addWidget(SC_RecurrenceClass, r, 1);
    grid->addWidget(SC_cbRecurrenceEndDate, r, 2);
    grid->addWidget(SC_RecurrenceEndDate, r++, 3, 1, 2);
    grid->setRowStretch(r++, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SC_Save);
    buttons->addWidget(SC_Cancel);
    grid->addLayout(buttons, r, 0, 1, 5);

    connect(SC_SClass, &QComboBox::currentIndexChanged, this, [this] { applyClassRules(); });
    connect(SC_Alarm, &QCheckBox::toggled, this, [this] { applyClassRules(); });
    connect(SC_AllDayEvent, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            SC_Alarm->setChecked(false);
        SC_Alarm->setEnabled(!on);
        applyClassRules();
    });
    connect(SC_IsRecurrence, &QCheckBox::toggled, this, [this] { applyClassRules(); });
    connect(SC_cbAlarmSound, &QCheckBox::toggled, this, [this](bool on) {
        if (on && SC_AlarmSound->currentText().trimmed().isEmpty())
            SC_AlarmSound->setCurrentText(QStringLiteral("DefaultAlarm.wav"));
    });
    connect(SC_SoundPlay, &QPushButton::clicked, this, [this] {
        if (!SC_AlarmSound->currentText().trimmed().isEmpty())
            PlayAlarmSound(SC_AlarmSound->currentText().trimmed());
    });
    const auto browse = [this] {
        if (SC_SClass->currentIndex() == kClassRunFile) {
            const QString f = AskOpenFileName(this, QStringLiteral("执行文件"), QString(),
                                              QStringLiteral("程序 (*);;all (*)"));
            if (!f.isEmpty())
                redRunFile->setText(f);
        } else {
            const QString f = AskOpenFileName(this, QStringLiteral("声音文件"), WaveFolder(),
                                              QStringLiteral("声音文件(mp3,wav,mid) (*.mp3 *.wav *.mid)"));
            if (!f.isEmpty())
                SC_AlarmSound->setCurrentText(f);
        }
    };
    connect(SC_SoundBrowse, &QPushButton::clicked, this, browse);
    connect(btnRunFileBrowse, &QPushButton::clicked, this, browse);
    connect(SC_DateClass, &QComboBox::currentIndexChanged, this, [this](int i) {
        SC_YangLDate->setCalendar(i == 1);
        SC_RecurrenceEndDate->setCalendar(i == 1);
    });
    connect(SC_Save, &QPushButton::clicked, this, &ReminderEditor::SC_SaveClick);
    connect(SC_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ReminderEditor::buildToDoPage(QWidget *page)
{
    TD_Title = named(new QLineEdit(page), QStringLiteral("TD_Title"));
    LimitGbkBytes(TD_Title, ReminderStore::TitleBytes);
    TD_Notes = named(new QPlainTextEdit(page), QStringLiteral("TD_Notes"));
    TD_Notes->setMaximumHeight(90);
    TD_DateClass = pick(page, QStringLiteral("TD_DateClass"), {QStringLiteral("阳历"), QStringLiteral("农历")});
    TD_BeginDate = new DateBox(QStringLiteral("TD_BeginDate"), page);
    TD_EndDate = new DateBox(QStringLiteral("TD_EndDate"), page);
    TD_Priority = pick(page, QStringLiteral("TD_Priority"),
                       {QStringLiteral("最低"), QStringLiteral("低"), QStringLiteral("普通"), QStringLiteral("高"),
                        QStringLiteral("最高")});
    TD_Priority->setCurrentIndex(2);
    TD_Complete = check(page, QStringLiteral("已完成"), QStringLiteral("TD_Complete"));
    TD_Completion = named(new CompletionBar(page), QStringLiteral("TD_Completion"));
    TD_Completion->setRange(0, 100);
    TD_Alarm = check(page, QStringLiteral("需要提醒"), QStringLiteral("TD_Alarm"));
    TD_AlarmDate = new DateBox(QStringLiteral("TD_AlarmDate"), page);
    TD_AlarmTime = timeBox(page, QStringLiteral("TD_AlarmTime"));
    TD_SoundAlarm = check(page, QStringLiteral("声音"), QStringLiteral("TD_SoundAlarm"));
    TD_SoundPath = pick(page, QStringLiteral("TD_SoundPath"), presetSounds(), true);
    TD_SoundPath->setCurrentIndex(-1);
    TD_Play = NewButton(page, QStringLiteral("播放"), QStringLiteral("TD_Play"));
    TD_Browse = NewButton(page, QStringLiteral("..."), QStringLiteral("TD_Browse"));
    TD_Save = NewButton(page, QStringLiteral("确定"), QStringLiteral("TD_Save"));
    TD_Cancel = NewButton(page, QStringLiteral("取消"), QStringLiteral("TD_Cancel"));

    auto *grid = new QGridLayout(page);
    int r = 0;
    grid->addWidget(new QLabel(QStringLiteral("标题"), page), r, 0);
    grid->addWidget(TD_Title, r++, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("开始日期"), page), r, 0);
    grid->addWidget(TD_BeginDate, r, 1, 1, 2);
    grid->addWidget(TD_DateClass, r++, 3);
    grid->addWidget(new QLabel(QStringLiteral("结束日期"), page), r, 0);
    grid->addWidget(TD_EndDate, r, 1, 1, 2);
    grid->addWidget(TD_Priority, r++, 3);
    grid->addWidget(new QLabel(QStringLiteral("完成"), page), r, 0);
    grid->addWidget(TD_Completion, r, 1, 1, 2);
    grid->addWidget(TD_Complete, r++, 3);
    grid->addWidget(new QLabel(QStringLiteral("内容"), page), r, 0, Qt::AlignTop);
    grid->addWidget(TD_Notes, r++, 1, 1, 4);
    grid->addWidget(TD_Alarm, r, 0);
    grid->addWidget(TD_AlarmDate, r, 1, 1, 2);
    grid->addWidget(TD_AlarmTime, r++, 3);
    grid->addWidget(TD_SoundAlarm, r, 0);
    grid->addWidget(TD_SoundPath, r, 1, 1, 2);
    auto *soundButtons = new QHBoxLayout;
    soundButtons->addWidget(TD_Play);
    soundButtons->addWidget(TD_Browse);
    grid->addLayout(soundButtons, r++, 3);
    grid->setRowStretch(r++, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(TD_Save);
    buttons->addWidget(TD_Cancel);
    grid->addLayout(buttons, r, 0, 1, 5);

    connect(TD_Complete, &QCheckBox::clicked, this, [this](bool on) { TD_Completion->setValue(on ? 100 : 90); });
    connect(TD_Alarm, &QCheckBox::toggled, this, [this] { applyAlarmRules(); });
    connect(TD_SoundAlarm, &QCheckBox::toggled, this, [this](bool on) {
        if (on && TD_SoundPath->currentText().trimmed().isEmpty())
            TD_SoundPath->setCurrentText(QStringLiteral("DefaultAlarm.wav"));
    });
    connect(TD_Play, &QPushButton::clicked, this, [this] {
        if (!TD_SoundPath->currentText().trimmed().isEmpty())
            PlayAlarmSound(TD_SoundPath->currentText().trimmed());
    });
    connect(TD_Browse, &QPushButton::clicked, this, [this] {
        const QString f = AskOpenFileName(this, QStringLiteral("声音文件"), WaveFolder(),
                                          QStringLiteral("声音文件(mp3,wav,mid) (*.mp3 *.wav *.mid)"));
        if (!f.isEmpty())
            TD_SoundPath->setCurrentText(f);
    });
    connect(TD_DateClass, &QComboBox::currentIndexChanged, this, [this](int i) {
        for (DateBox *b : {TD_BeginDate, TD_EndDate, TD_AlarmDate})
            b->setCalendar(i == 1);
    });
    connect(TD_Save, &QPushButton::clicked, this, &ReminderEditor::TD_SaveClick);
    connect(TD_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ReminderEditor::buildNotePage(QWidget *page)
{
    NO_Title = named(new QLineEdit(page), QStringLiteral("NO_Title"));
    LimitGbkBytes(NO_Title, ReminderStore::TitleBytes);
    NO_DateClass = pick(page, QStringLiteral("NO_DateClass"), {QStringLiteral("阳历"), QStringLiteral("农历")});
    NO_CreateDate = new DateBox(QStringLiteral("NO_CreateDate"), page);
    NO_CreateTime = timeBox(page, QStringLiteral("NO_CreateTime"));
    NO_JM = check(page, QStringLiteral("加密"), QStringLiteral("NO_JM"));
    NO_sNote = named(new QTextEdit(page), QStringLiteral("NO_sNote"));
    auto tool = [page](const QString &text, const QString &name, bool checkable) {
        auto *b = named(new QToolButton(page), name);
        b->setText(text);
        b->setCheckable(checkable);
        b->setAutoRaise(true);
        return b;
    };
    AdvGlowButton1 = tool(QStringLiteral("图片"), QStringLiteral("AdvGlowButton1"), false);
    AdvGlowButton2 = tool(QStringLiteral("B"), QStringLiteral("AdvGlowButton2"), false);
    AdvGlowButton3 = tool(QStringLiteral("I"), QStringLiteral("AdvGlowButton3"), false);
    AdvGlowButton4 = tool(QStringLiteral("U"), QStringLiteral("AdvGlowButton4"), false);
    QFont f = AdvGlowButton2->font();
    f.setBold(true);
    AdvGlowButton2->setFont(f);
    f = AdvGlowButton3->font();
    f.setItalic(true);
    AdvGlowButton3->setFont(f);
    f = AdvGlowButton4->font();
    f.setUnderline(true);
    AdvGlowButton4->setFont(f);
    AdvOfficeColorSelector2 = tool(QStringLiteral("字色"), QStringLiteral("AdvOfficeColorSelector2"), false);
    BackColor = tool(QStringLiteral("底色"), QStringLiteral("BackColor"), false);
    FontName = named(new QFontComboBox(page), QStringLiteral("FontName"));
    FontName->setMaximumWidth(160);
    FontSize = pick(page, QStringLiteral("FontSize"), FontSizeItems());
    FontSize->setCurrentText(QStringLiteral("五号"));
    NO_Save = NewButton(page, QStringLiteral("确定"), QStringLiteral("NO_Save"));
    NO_Cancel = NewButton(page, QStringLiteral("取消"), QStringLiteral("NO_Cancel"));

    auto *v = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("标题"), page));
    top->addWidget(NO_Title, 1);
    top->addWidget(NO_JM);
    v->addLayout(top);
    auto *when = new QHBoxLayout;
    when->addWidget(new QLabel(QStringLiteral("日期"), page));
    when->addWidget(NO_DateClass);
    when->addWidget(NO_CreateDate);
    when->addWidget(NO_CreateTime);
    when->addStretch();
    v->addLayout(when);
    auto *bar = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{FontName, FontSize, AdvGlowButton2, AdvGlowButton3,
                                                        AdvGlowButton4, AdvOfficeColorSelector2, BackColor,
                                                        AdvGlowButton1})
        bar->addWidget(w);
    bar->addStretch();
    v->addLayout(bar);
    v->addWidget(NO_sNote, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(NO_Save);
    buttons->addWidget(NO_Cancel);
    v->addLayout(buttons);

    connect(AdvGlowButton2, &QToolButton::clicked, this, [this] { toggleFormat(0); });
    connect(AdvGlowButton3, &QToolButton::clicked, this, [this] { toggleFormat(1); });
    connect(AdvGlowButton4, &QToolButton::clicked, this, [this] { toggleFormat(2); });
    connect(AdvOfficeColorSelector2, &QToolButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(NO_sNote->textColor(), this, QStringLiteral("字体颜色"));
        if (c.isValid())
            setSelectionColor(c);
    });
    connect(BackColor, &QToolButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(Qt::white, this, QStringLiteral("背景颜色"));
        if (c.isValid())
            setBackgroundColor(c);
    });
    connect(FontName, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        QTextCharFormat fmt;
        fmt.setFontFamilies({font.family()});
        NO_sNote->mergeCurrentCharFormat(fmt);
    });
    connect(FontSize, &QComboBox::currentIndexChanged, this, [this] { applyFontSize(); });
    connect(AdvGlowButton1, &QToolButton::clicked, this, [this] {
        const QString file = AskOpenFileName(
            this, QStringLiteral("图片选择"), QString(),
            QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp *.png);;CompuServe GIF Image (*.gif);;JPEG Image File "
                           "(*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp);;PNG (*.png)"));
        if (!file.isEmpty())
            insertPicture(file);
    });
    connect(NO_Save, &QPushButton::clicked, this, &ReminderEditor::NO_SaveClick);
    connect(NO_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ReminderEditor::applyClassRules()
{
    const int cls = SC_SClass->currentIndex();
    const bool runFile = cls == kClassRunFile;
    const bool shutdown = cls == kClassShutdown;
    if (runFile || shutdown)
        SC_Alarm->setChecked(false);
    SC_Alarm->setVisible(!runFile && !shutdown);
    const bool sound = !runFile && !shutdown && SC_Alarm->isChecked() && !SC_AllDayEvent->isChecked();
    showRow({SC_cbAlarmSound, SC_AlarmSound, SC_SoundPlay}, sound);
    SC_SoundBrowse->setVisible(sound);
    showRow({lblRunFile, redRunFile, btnRunFileBrowse}, runFile);
    showRow({SC_RecurrenceClass, SC_cbRecurrenceEndDate, SC_RecurrenceEndDate}, SC_IsRecurrence->isChecked());
}

void ReminderEditor::applyAlarmRules()
{
    const bool on = TD_Alarm->isChecked();
    TD_AlarmDate->setEnabled(on);
    TD_AlarmTime->setEnabled(on);
    showRow({TD_SoundAlarm, TD_SoundPath, TD_Play, TD_Browse}, on);
}

void ReminderEditor::toggleFormat(int which)
{
    QTextCursor c = NO_sNote->textCursor();
    const QTextCharFormat cur = c.charFormat();
    QTextCharFormat fmt;
    if (which == 0)
        fmt.setFontWeight(cur.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    else if (which == 1)
        fmt.setFontItalic(!cur.fontItalic());
    else
        fmt.setFontUnderline(!cur.fontUnderline());
    NO_sNote->mergeCurrentCharFormat(fmt);
}

void ReminderEditor::applyFontSize()
{
    QTextCharFormat fmt;
    fmt.setFontPointSize(FontSizePoints(FontSize->currentText()));
    fmt.setFontFamilies({FontName->currentFont().family()});
    NO_sNote->mergeCurrentCharFormat(fmt);
}

void ReminderEditor::setSelectionColor(const QColor &color)
{
    NO_sNote->setTextColor(color);
}

void ReminderEditor::setBackgroundColor(const QColor &color)
{
    QPalette p = NO_sNote->palette();
    p.setColor(QPalette::Base, color);
    NO_sNote->setPalette(p);
}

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
    NO_sNote->document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextCursor c = NO_sNote->textCursor();
    QTextImageFormat fmt;
    fmt.setName(name);
    fmt.setWidth(image.width());
    fmt.setHeight(image.height());
    c.insertImage(fmt);
    NO_sNote->setTextCursor(c);
    applyFontSize();
    NO_sNote->setFocus();
    return true;
}

void ReminderEditor::loadAppointment()
{
    const RecordSet r = store().appointmentRow(m_id);
    if (r.isEmpty())
        return;
    const bool lunar = selectCalendar(SC_DateClass, r);
    const int leap = int(r.integer(QStringLiteral("LunarLeap")));
    const QString yang = r.text(QStringLiteral("YangLDate"));
    setBox(SC_YangLDate, lunar, lunar ? r.text(QStringLiteral("YinLDate")) : yang, leap & kLeapScheduleDate);
    SC_YangLTime->setText(yang.mid(11, 5));
    const int cls = int(r.integer(QStringLiteral("SClass"))) - 3;
    SC_SClass->setCurrentIndex(cls >= 0 && cls < kClassCount ? cls : 0);
    SC_Title->setText(r.text(QStringLiteral("Title")));
    SC_sNote->setPlainText(r.text(QStringLiteral("sNote")));
    SC_AllDayEvent->setChecked(r.integer(QStringLiteral("AllDayEvent")) == 1);
    SC_Alarm->setChecked(r.integer(QStringLiteral("Alarm")) == 1);
    if (SC_SClass->currentIndex() == kClassRunFile)
        redRunFile->setText(r.text(QStringLiteral("AlarmSound")));
    else if (SC_SClass->currentIndex() != kClassShutdown)
        SC_AlarmSound->setCurrentText(r.text(QStringLiteral("AlarmSound")));
    SC_cbAlarmSound->blockSignals(true);
    SC_cbAlarmSound->setChecked(!SC_AlarmSound->currentText().trimmed().isEmpty());
    SC_cbAlarmSound->blockSignals(false);
    SC_IsRecurrence->setChecked(r.integer(QStringLiteral("IsRecurrence")) == 1);
    const int rc = int(r.integer(QStringLiteral("RecurrenceClass")));
    SC_RecurrenceClass->setCurrentIndex(rc >= 0 && rc <= 3 ? rc : 0);
    const bool hasEnd = !r.isNull(QStringLiteral("RecurrenceEndDate"))
        && !r.text(QStringLiteral("RecurrenceEndDate")).isEmpty();
    SC_cbRecurrenceEndDate->setChecked(hasEnd);
    if (hasEnd)
        setBox(SC_RecurrenceEndDate, lunar, r.text(QStringLiteral("RecurrenceEndDate")), leap & kLeapScheduleEnd);
    else
        setBox(SC_RecurrenceEndDate, lunar, SC_YangLDate->text(), SC_YangLDate->leap());
    if (SC_AllDayEvent->isChecked())
        SC_Alarm->setEnabled(false);
    applyClassRules();
}

void ReminderEditor::loadToDo()
{
    const RecordSet r = store().toDoRow(m_id);
    if (r.isEmpty())
        return;
    const bool lunar = selectCalendar(TD_DateClass, r);
    const int leap = int(r.integer(QStringLiteral("LunarLeap")));
    TD_Title->setText(r.text(QStringLiteral("Title")));
    TD_Notes->setPlainText(r.text(QStringLiteral("Notes")));
    setBox(TD_BeginDate, lunar, r.text(QStringLiteral("BeginDate")), leap & kLeapToDoBegin);
    setBox(TD_EndDate, lunar, r.text(QStringLiteral("EndDate")), leap & kLeapToDoEnd);
    setBox(TD_AlarmDate, lunar, r.text(QStringLiteral("AlarmDate")), leap & kLeapToDoAlarm);
    TD_AlarmTime->setText(r.text(QStringLiteral("AlarmDate")).mid(11, 5));
    TD_Complete->setChecked(r.integer(QStringLiteral("Complete")) == 1);
    TD_Completion->setValue(int(r.integer(QStringLiteral("Completion"))));
    const int p = int(r.integer(QStringLiteral("Priority")));
    TD_Priority->setCurrentIndex(p >= 0 && p <= 4 ? p : 2);
    TD_SoundPath->setCurrentText(r.text(QStringLiteral("SoundPath")));
    TD_SoundAlarm->blockSignals(true);
    TD_SoundAlarm->setChecked(r.integer(QStringLiteral("SoundAlarm")) == 1);
    TD_SoundAlarm->blockSignals(false);
    TD_Alarm->blockSignals(true);
    TD_Alarm->setChecked(r.integer(QStringLiteral("Alarm")) == 1);
    TD_Alarm->blockSignals(false);
    if (TD_Alarm->isChecked())
        applyAlarmRules();
}

void ReminderEditor::loadNote()
{
    const RecordSet r = store().noteRow(m_id);
    if (r.isEmpty())
        return;
    const bool lunar = selectCalendar(NO_DateClass, r);
    NO_Title->setText(r.text(QStringLiteral("Title")));
    const QString created = r.text(QStringLiteral("CreateDate"));
    setBox(NO_CreateDate, lunar, created, r.integer(QStringLiteral("LunarLeap")) & 1);
    NO_CreateTime->setText(created.mid(11, 5));
    NO_JM->setChecked(r.integer(QStringLiteral("Flag")) & 1);
    SetNoteDocument(NO_sNote, r.value(QStringLiteral("sNote")).toByteArray());
}

ReminderStore ReminderEditor::store() const
{
    return ReminderStore(db(), CurrentLogin().UserName);
}

qint64 ReminderEditor::editingId() const
{
    return m_purpose == Purpose::Change && m_id > 0 ? m_id : 0;
}

void ReminderEditor::SC_SaveClick()
{
    if (SC_cbAlarmSound->isChecked() && SC_AlarmSound->currentText().trimmed().isEmpty()) {
        ShowNotice(this, QStringLiteral("请选择提醒声音！"));
        return;
    }
    if (SC_Title->text().trimmed().isEmpty()) {
        ShowNotice(this, QStringLiteral("请输入标题！"));
        return;
    }
    const bool lunar = SC_DateClass->currentIndex() == 1;
    const QTime time = readTime(SC_YangLTime);
    const auto day = SC_YangLDate->day();
    const bool recurring = SC_IsRecurrence->isChecked();
    const bool hasEnd = recurring && SC_cbRecurrenceEndDate->isChecked();
    // The lunar twin of a Gregorian day exists only inside the calendar's table.
    const auto lunarDay = day ? GregorianToLunar(*day) : std::nullopt;
    if (!day || !time.isValid() || !lunarDay || (hasEnd && !SC_RecurrenceEndDate->day())) {
        ShowNotice(this, QStringLiteral("日期时间未能输入正确！"));
        return;
    }
    if (hasEnd) {
        const auto kind = RecurrenceKind(SC_RecurrenceClass->currentIndex());
        const RecurrenceRule rule = lunar
            ? RecurrenceRule::lunar(*SC_YangLDate->lunar(), kind, SC_RecurrenceEndDate->lunar())
            : RecurrenceRule::gregorian(*day, kind, SC_RecurrenceEndDate->gregorian());
        if (rule.endsBeforeStart()) {
            ShowNotice(this, QStringLiteral("循环的结束日期不能早于开始日期！"));
            SC_RecurrenceEndDate->setFocus();
            return;
        }
    }
    AppointmentInput in;
    in.lunar = lunar;
    in.day = *day;
    in.lunarDay = lunar ? *SC_YangLDate->lunar() : *lunarDay;
    in.time = time;
    const int cls = SC_SClass->currentIndex();
    in.classIndex = cls;
    in.title = SC_Title->text();
    in.note = SC_sNote->toPlainText();
    in.allDay = SC_AllDayEvent->isChecked();
    in.alarm = SC_Alarm->isChecked();
    in.soundWanted = SC_cbAlarmSound->isChecked();
    in.sound = SC_AlarmSound->currentText();
    in.runFile = redRunFile->text();
    in.recurring = recurring;
    in.recurrenceClass = SC_RecurrenceClass->currentIndex();
    if (hasEnd)
        in.recurrenceEnd = boxDay(SC_RecurrenceEndDate);
    try {
        const auto id = store().saveAppointment(editingId(), in);
        if (!id) {
            ShowNotice(this, RecordGone);
            return;
        }
        m_savedId = *id;
        const auto saved = LoadAgendaRecord(db(), AgendaKind::Appointment, m_savedId);
        if (saved && saved->alarm && saved->rule.occursOn(AppClock().today()))
            m_token = AlarmTokenText({AgendaKind::Appointment, m_savedId, cls, time});
        if (AlarmScheduler *s = RunningAlarmScheduler())
            s->recordChanged(AgendaKind::Appointment, m_savedId);
    } catch (const DbError &) {
        ShowNotice(this, SaveFailed);
        return;
    }
    accept();
}

void ReminderEditor::TD_SaveClick()
{
    if (TD_SoundAlarm->isChecked() && TD_SoundPath->currentText().trimmed().isEmpty()) {
        ShowNotice(this, QStringLiteral("请选择提醒声音！"));
        return;
    }
    if (TD_Title->text().trimmed().isEmpty()) {
        ShowNotice(this, QStringLiteral("请输入标题！"));
        return;
    }
    const QTime time = readTime(TD_AlarmTime);
    if (TD_AlarmDate->isEnabled() && (!TD_AlarmDate->day() || !time.isValid())) {
        ShowNotice(this, QStringLiteral("提醒日期未能输入正确！"));
        return;
    }
    if (!TD_BeginDate->day() || !TD_EndDate->day()) {
        ShowNotice(this, QStringLiteral("日期时间未能输入正确！"));
        return;
    }
    ToDoInput in;
    in.lunar = TD_DateClass->currentIndex() == 1;
    in.title = TD_Title->text();
    in.notes = TD_Notes->toPlainText();
    in.begin = boxDay(TD_BeginDate);
    in.end = boxDay(TD_EndDate);
    in.complete = TD_Complete->isChecked();
    in.completion = TD_Completion->value();
    in.priority = TD_Priority->currentIndex();
    in.alarm = TD_Alarm->isChecked();
    if (TD_AlarmDate->day())
        in.alarmDay = boxDay(TD_AlarmDate);
    in.alarmTime = time;
    in.soundAlarm = TD_SoundAlarm->isChecked();
    in.soundPath = TD_SoundPath->currentText();
    try {
        const auto id = store().saveToDo(editingId(), in);
        if (!id) {
            ShowNotice(this, RecordGone);
            return;
        }
        m_savedId = *id;
        if (TD_Alarm->isChecked() && TD_AlarmDate->day() == AppClock().today())
            m_token = AlarmTokenText({AgendaKind::ToDo, m_savedId, 0, time});
        if (AlarmScheduler *s = RunningAlarmScheduler())
            s->recordChanged(AgendaKind::ToDo, m_savedId);
    } catch (const DbError &) {
        ShowNotice(this, SaveFailed);
        return;
    }
    accept();
}

void ReminderEditor::NO_SaveClick()
{
    if (NO_Title->text().trimmed().isEmpty()) {
        ShowNotice(this, QStringLiteral("请输入标题！"));
        return;
    }
    const QTime time = readTime(NO_CreateTime);
    if (!NO_CreateDate->day() || !time.isValid()) {
        ShowNotice(this, QStringLiteral("记事日期未能输入正确！"));
        return;
    }
    NoteInput in;
    in.lunar = NO_DateClass->currentIndex() == 1;
    in.title = NO_Title->text();
    in.created = boxDay(NO_CreateDate);
    in.time = time;
    in.locked = NO_JM->isChecked();
    in.body = NoteDocumentBytes(NO_sNote);
    try {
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

void ReminderEditor::done(int result)
{
    if (result != QDialog::Accepted)
        m_token.clear();
    StopAlarmSound();
    QDialog::done(result);
}

bool ShowReminderEditor(ReminderEditor::Purpose purpose, DesktopListKind kind, qint64 recordId, QString *token,
                        const QDateTime &date, QWidget *parent)
{
    ReminderEditor editor(purpose, kind, recordId, date, parent);
    const bool saved = editor.exec() == QDialog::Accepted;
    if (token)
        *token = editor.token();
    return saved;
}
