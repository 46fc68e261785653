#pragma once

#include <QDate>
#include <QDateTime>

// The program's sense of now. Alarms, reminders and backups read it; tests set it.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

// The clock in use: the system clock unless a test installed another.
Clock &AppClock();
void SetAppClock(Clock *clock); // nullptr restores the system clock

// A clock that stands still until moved; for tests.
class FixedClock : public Clock
{
public:
    explicit FixedClock(const QDateTime &t) : m_now(t) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime &t) { m_now = t; }
    void advance(qint64 seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};
