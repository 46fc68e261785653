#pragma once

#include "organiser/base/AlarmScheduler.h"

#include <QDateTime>
#include <QDialog>
#include <QIcon>
#include <QObject>
#include <QTimer>
#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The small picture of an appointment class (index 0..13); a null icon otherwise.
QIcon AppointmentClassIcon(int classIndex);

// The window of a ringing appointment or to-do item: always on top, plays the
// record's sound, offers to ring again later.
class AlarmWindow : public QDialog
{
    Q_OBJECT
public:
    AlarmWindow(AlarmScheduler &scheduler, AgendaKind kind, qint64 id, const QDateTime &rang,
                  QWidget *parent = nullptr);

    void remindAgain();
    void stopReminding();
    void showDetails();

protected:
    void done(int result) override;

private:
    void showRecord();

    AlarmScheduler &m_scheduler;
    AgendaKind m_kind;
    qint64 m_id;
    QDateTime m_rang;

    QLabel *m_titleLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_classPicture = nullptr;
    QPlainTextEdit *m_textView = nullptr;
    QPushButton *m_detailsButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QPushButton *m_againButton = nullptr;
    QComboBox *m_snoozeBox = nullptr;
};

// Asks before the computer is shut down: counts down and then powers off
// through the Power seam, unless 取消 is pressed.
class ShutdownCountdown : public QDialog
{
    Q_OBJECT
public:
    explicit ShutdownCountdown(int seconds = 30, QWidget *parent = nullptr);

    QLabel *lblCountdown;
    QPushButton *btnShutdownNow;
    QPushButton *btnCancel;

    // One second less; powers off at zero.
    void countDown();
    int remaining() const { return m_remaining; }

protected:
    void done(int result) override;

private:
    void updateText();
    void powerOff();

    QTimer m_timer;
    int m_remaining;
    bool m_done = false;
};

// What alarms do in the running program: the alarm window, the program started
// directly (no shell), the shutdown after its countdown, the spoken time.
class AlarmWindowActions : public AlarmActions
{
public:
    void setScheduler(AlarmScheduler *scheduler) { m_scheduler = scheduler; }
    void showHint(AgendaKind kind, qint64 id, const QDateTime &rang) override;
    void runProgram(const QString &path) override;
    void shutDown() override;
    void announce(const QTime &time) override;

private:
    AlarmScheduler *m_scheduler = nullptr;
};

// The main window's alarm list and its one-second timer. The time
// announcements are those of the settings, and follow them when they change.
class OrganiserAlarms : public QObject
{
    Q_OBJECT
public:
    explicit OrganiserAlarms(Database &db, QObject *parent = nullptr);
    ~OrganiserAlarms() override;
    AlarmScheduler &scheduler() { return *m_scheduler; }

private:
    void readAnnouncements();

    AlarmWindowActions m_actions;
    std::unique_ptr<AlarmScheduler> m_scheduler;
    QTimer m_timer;
};

