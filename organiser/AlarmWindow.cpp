/*
 * Shows the ringing window of an appointment or to-do item, the shutdown countdown, and the
 * AlarmActions the scheduler calls, and OrganiserAlarms, which owns the scheduler and ticks it
 * each second. OrganiserAlarms builds the AlarmScheduler around its AlarmWindowActions, gives the
 * actions their back pointer, loads the alarm list, registers the scheduler as the running one and
 * starts the timer. On each tick the scheduler may call showHint, runProgram, shutDown or
 * announce. An AlarmWindow reads its record through ReminderStore, plays the record's sound, and
 * hands snooze or dismiss back to the same scheduler before it closes and deletes itself.
 */
#include "organiser/AlarmWindow.h"
#include "core/platform/ProgramSounds.h"
#include "core/db/DataModule.h"
#include "core/widgets/ProgramIcons.h"
#include "core/calendar/ChineseCalendar.h"
#include "core/db/Database.h"
#include "core/platform/base/Clock.h"
#include "core/platform/MessageBox.h"
#include "core/platform/Power.h"
#include "core/platform/Shell.h"
#include "core/settings/Settings.h"
#include "organiser/base/AlarmPlacement.h"
#include "organiser/base/ReminderStore.h"
#include "organiser/ReminderEditor.h"
#include "organiser/SpeakTime.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

// Out-of-range indexes return a null icon before any drawing is done. The tiles are painted once,
// on the first valid call, into a function-local static list that later calls index directly.
QIcon AppointmentClassIcon(int classIndex)
{
    if (classIndex < 0 || classIndex >= kClassCount)
        return {};
    static QList<QIcon> icons;
    if (icons.isEmpty()) {
        // A coloured tile with the class's first character, one hue per class.
        const QStringList names = AppointmentClassNames();
        for (int i = 0; i < kClassCount; ++i) {
            QPixmap pm(32, 32);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            // Hues are spread evenly around the colour wheel, i * 360 / kClassCount, so class 0
            // gets hue 0 and the last class stops short of 360.
            p.setBrush(QColor::fromHsv(i * 360 / kClassCount, 150, 210));
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
            p.setPen(Qt::white);
            QFont f = p.font();
            f.setPixelSize(18);
            f.setBold(true);
            p.setFont(f);
            // Needs AppointmentClassNames() to hold at least kClassCount names, since names[i] is
            // read for every class.
            p.drawText(pm.rect(), Qt::AlignCenter, names[i].left(1));
            p.end();
            icons << QIcon(pm);
        }
    }
    return icons[classIndex];
}

// The window is top-level and stays on top. With CustomizeWindowHint, only a title bar is
// requested from the window manager.
AlarmWindow::AlarmWindow(AlarmScheduler &scheduler, AgendaKind kind, qint64 id, const QDateTime &rang,
                             QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    , m_scheduler(scheduler)
    , m_kind(kind)
    , m_id(id)
    , m_rang(rang)
{
    setObjectName(QStringLiteral("frmAlarmHint"));
    setWindowIcon(ProgramIcon());
    // Each window frees itself when closed, so remindAgain and stopReminding must not touch
    // members after close(). The scheduler passed in must outlive every open window.
    setAttribute(Qt::WA_DeleteOnClose);
    auto label = [this](const QString &text, const QString &name = {}) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    m_titleLabel = label({}, QStringLiteral("LabelTitle"));
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);
    m_titleLabel->setWordWrap(true);
    m_timeLabel = label({}, QStringLiteral("LabelTime"));
    m_classPicture = label({}, QStringLiteral("Image1"));
    m_classPicture->setFixedSize(32, 32);
    m_textView = new QPlainTextEdit(this);
    m_textView->setObjectName(QStringLiteral("Memo1"));
    m_textView->setReadOnly(true);
    m_detailsButton = new QPushButton(QStringLiteral("查看详情"), this);
    m_detailsButton->setObjectName(QStringLiteral("SC_Save"));
    m_stopButton = new QPushButton(QStringLiteral("不再提醒"), this);
    m_stopButton->setObjectName(QStringLiteral("RzBitBtn2"));
    m_againButton = new QPushButton(QStringLiteral("再次提醒"), this);
    m_againButton->setObjectName(QStringLiteral("RzBitBtn1"));
    m_snoozeBox = new QComboBox(this);
    m_snoozeBox->setObjectName(QStringLiteral("SC_AlarmSound"));
    m_snoozeBox->addItems(SnoozeChoiceTexts());
    // The item is chosen by its text. If no item has that text, the combo box keeps its first
    // item.
    m_snoozeBox->setCurrentText(QStringLiteral("5分钟"));

    auto *grid = new QGridLayout;
    grid->addWidget(m_classPicture, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(label(QStringLiteral("约会提醒：")), 0, 1);
    grid->addWidget(m_titleLabel, 0, 2);
    grid->addWidget(label(QStringLiteral("提醒时间：")), 1, 1);
    grid->addWidget(m_timeLabel, 1, 2);
    grid->addWidget(label(QStringLiteral("提醒内容：")), 2, 1, Qt::AlignTop);
    grid->addWidget(m_textView, 2, 2);
    grid->setColumnStretch(2, 1);
    auto *snooze = new QHBoxLayout;
    snooze->addWidget(label(QStringLiteral("过一段时间再提醒：")));
    snooze->addWidget(m_snoozeBox);
    snooze->addWidget(m_againButton);
    snooze->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_detailsButton);
    buttons->addWidget(m_stopButton);
    auto *v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addLayout(snooze);
    v->addLayout(buttons);
    // A note of fixed size: the window manager offers no maximising.
    setFixedSize(sizeHint().expandedTo(QSize(420, 260)));

    connect(m_againButton, &QPushButton::clicked, this, &AlarmWindow::remindAgain);
    connect(m_stopButton, &QPushButton::clicked, this, &AlarmWindow::stopReminding);
    connect(m_detailsButton, &QPushButton::clicked, this, &AlarmWindow::showDetails);
    // The texts are filled after the size is fixed. The title wraps within the width already set.
    showRecord();
}

// The time line joins today's date from the program clock with the time of day of m_rang. It is
// filled before the record is read, so it shows even when the read fails.
void AlarmWindow::showRecord()
{
    const QDate today = AppClock().today();
    m_timeLabel->setText(today.toString(QStringLiteral("yyyy年MM月dd日")) + QStringLiteral(" (") + WeekdayName(0, today)
                       + QStringLiteral(") ") + m_rang.time().toString(QStringLiteral("HH:mm")));
    QString sound;
    setWindowTitle(m_kind == AgendaKind::Appointment ? QStringLiteral("约会提醒") : QStringLiteral("待办事项"));
    try {
        // Reads through the main connection of the data module, not the scheduler's database. A
        // missing record returns early, leaving the labels empty and playing no sound.
        const auto content = ReminderStore(DataModule1()->ADOConnectionMain).alarmContent(m_kind, m_id);
        if (!content)
            return;
        if (m_kind == AgendaKind::Appointment) {
            const QIcon icon = AppointmentClassIcon(content->classIndex);
            if (!icon.isNull())
                m_classPicture->setPixmap(icon.pixmap(32, 32));
        }
        m_titleLabel->setText(content->title);
        m_textView->setPlainText(content->text);
        // The sound path is kept and played only after the whole read succeeded. A DbError shows a
        // notice and stays silent.
        sound = content->sound;
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
        return;
    }
    // A missing file or one that is not audio stays silent; the window shows.
    if (!sound.isEmpty())
        PlayAlarmSound(sound);
}

void AlarmWindow::remindAgain()
{
    // The combo box's index is turned into minutes by SnoozeChoiceMinutes. Its items come from
    // SnoozeChoiceTexts, so both lists must stay in the same order.
    m_scheduler.snooze(m_kind, m_id, m_rang, SnoozeChoiceMinutes(m_snoozeBox->currentIndex()));
    // close() ends in done(), which stops the sound.
    close();
}

void AlarmWindow::stopReminding()
{
    // The scheduler is told before the window closes, so the dismissal happens even though the
    // window deletes itself.
    m_scheduler.dismiss(m_kind, m_id);
    close();
}

void AlarmWindow::showDetails()
{
    // The editor tells the running alarm list about what it saved.
    ShowReminderEditor(ReminderEditor::Purpose::Change,
                       m_kind == AgendaKind::ToDo ? DesktopListKind::ToDo : DesktopListKind::Appointments, m_id, nullptr,
                       {}, this);
}

// close() goes through reject, and every button path ends here, so the alarm sound stops however
// the window is closed.
void AlarmWindow::done(int result)
{
    StopAlarmSound();
    QDialog::done(result);
}

// Starts counting at construction. Cancel is the default button, so Enter cancels rather than
// shutting down.
ShutdownCountdown::ShutdownCountdown(int seconds, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , m_remaining(seconds)
{
    setObjectName(QStringLiteral("frmShutdownCountdown"));
    setWindowTitle(QStringLiteral("关机"));
    setWindowIcon(ProgramIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    lblCountdown = new QLabel(this);
    lblCountdown->setObjectName(QStringLiteral("lblCountdown"));
    btnShutdownNow = new QPushButton(QStringLiteral("立即关机"), this);
    btnShutdownNow->setObjectName(QStringLiteral("btnShutdownNow"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnShutdownNow);
    buttons->addWidget(btnCancel);
    auto *v = new QVBoxLayout(this);
    v->addWidget(lblCountdown);
    v->addLayout(buttons);
    updateText();
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnShutdownNow, &QPushButton::clicked, this, &ShutdownCountdown::powerOff);
    connect(&m_timer, &QTimer::timeout, this, &ShutdownCountdown::countDown);
    m_timer.start(1000);
}

void ShutdownCountdown::updateText()
{
    lblCountdown->setText(QStringLiteral("约会提醒：计算机将在 %1 秒后关机。").arg(m_remaining));
}

void ShutdownCountdown::countDown()
{
    if (m_done)
        return;
    // Clamped at zero. A countdown built with 0 seconds shows 0 and powers off on its first tick,
    // one second after it opens. With 30 seconds, the 30th tick powers off.
    m_remaining = std::max(0, m_remaining - 1);
    updateText();
    if (m_remaining == 0)
        powerOff();
}

void ShutdownCountdown::powerOff()
{
    if (m_done)
        return;
    // m_done is set and the timer stopped before the power-off call. Any tick arriving while the
    // failure notice is up then returns at once, and the power-off is asked for only once.
    m_done = true;
    m_timer.stop();
    if (!AppPower().powerOff())
        ShowNotice(this, QStringLiteral("关机失败！"));
    // accept() goes through done(), which sets m_done again and leaves the timer stopped.
    accept();
}

void ShutdownCountdown::done(int result)
{
    // Closed in any way: no shutdown follows.
    m_done = true;
    m_timer.stop();
    QDialog::done(result);
}

void AlarmWindowActions::showHint(AgendaKind kind, qint64 id, const QDateTime &rang)
{
    // Does nothing until OrganiserAlarms has called setScheduler.
    if (!m_scheduler)
        return;
    // Windows already ringing keep their places; the new one steps aside.
    static qint64 shown = 0;
    // Only visible alarm windows count. Hidden or already closed ones leave their places free for
    // the new window.
    QList<QWidget *> ringing;
    for (QWidget *other : QApplication::topLevelWidgets())
        if (qobject_cast<AlarmWindow *>(other) && other->isVisible())
            ringing << other;
    // AlarmWindowSpot receives the open frames sorted oldest first, whatever order topLevelWidgets
    // returns them in.
    std::sort(ringing.begin(), ringing.end(), [](const QWidget *a, const QWidget *b) {
        return a->property("alarmOrder").toLongLong() < b->property("alarmOrder").toLongLong();
    });
    QList<QRect> open;
    for (const QWidget *other : ringing)
        open << other->frameGeometry();
    auto *w = new AlarmWindow(*m_scheduler, kind, id, rang);
    w->setProperty("alarmOrder", ++shown);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a fixed 1024×768 area is used for placing the window.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The frame size of the new window is read before it is shown, so its size comes from the
    // constructor's fixed size.
    w->move(AlarmWindowSpot(open, w->frameGeometry().size(), area));
    w->show();
    w->raise();
}

void AlarmWindowActions::runProgram(const QString &path)
{
    // The stored text is one program: spaces, quotes and shell characters are
    // part of its name, and nothing is handed to a shell.
    const QFileInfo info(path);
    // Missing files, directories and files without execute permission are refused with a notice
    // before anything is started.
    if (!info.isFile() || !info.isExecutable()) {
        ShowNotice(nullptr, QStringLiteral("执行文件不存在：") + path);
        return;
    }
    // The program runs with no arguments and with its own directory as the working directory.
    if (!AppShell().startProgram(info.absoluteFilePath(), {}, info.absolutePath()))
        ShowNotice(nullptr, QStringLiteral("执行文件启动失败：") + path);
}

void AlarmWindowActions::shutDown()
{
    // Uses the default count of 30 seconds. The dialog has no parent and deletes itself when
    // closed.
    auto *w = new ShutdownCountdown;
    w->show();
    w->raise();
}

void AlarmWindowActions::announce(const QTime &time)
{
    // The spoken time is the given time of day placed on today's date from the program clock.
    SpeakTime(QDateTime(AppClock().today(), time));
}

OrganiserAlarms::OrganiserAlarms(Database &db, QObject *parent)
    : QObject(parent)
    , m_scheduler(std::make_unique<AlarmScheduler>(db, m_actions, AppClock()))
{
    // Must come before load() and the first tick, or showHint would return without showing
    // anything.
    m_actions.setScheduler(m_scheduler.get());
    readAnnouncements();
    connect(&AppConfig(), &Settings::changed, this, [this](Settings::Key key) {
        // Only the three announcement keys are re-read. Other setting changes do not touch the
        // scheduler.
        if (key == Settings::AnnounceHour || key == Settings::AnnounceHalfHour || key == Settings::AnnounceQuarter)
            readAnnouncements();
    });
    try {
        m_scheduler->load();
    } catch (const DbError &) {
        // The first tick tries again.
    }
    // Registers this scheduler so that editors, panels and imports can report changed records to
    // it.
    SetRunningAlarmScheduler(m_scheduler.get());
    connect(&m_timer, &QTimer::timeout, this, [this] { m_scheduler->tick(); });
    // The scheduler is ticked each second for as long as this object lives. The timer is a member,
    // so it stops when the object is destroyed.
    m_timer.start(1000);
}

void OrganiserAlarms::readAnnouncements()
{
    const Settings &s = AppConfig();
    m_scheduler->setAnnouncements(s.isOn(Settings::AnnounceHour), s.isOn(Settings::AnnounceHalfHour),
                                  s.isOn(Settings::AnnounceQuarter));
}

OrganiserAlarms::~OrganiserAlarms()
{
    // The global pointer is cleared only when it still names this scheduler. A scheduler
    // registered later stays registered.
    if (RunningAlarmScheduler() == m_scheduler.get())
        SetRunningAlarmScheduler(nullptr);
}

