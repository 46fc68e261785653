#pragma once

#include "NamedWidget.h"
#include "organiser/base/AlarmScheduler.h"

#include <QDateTime>

// A moment written "yyyy-MM-dd HH:mm:ss".
inline QDateTime T(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Alarm actions that do nothing, for a scheduler whose rings do not matter.
struct NoAlarmActions : AlarmActions
{
    void showHint(AgendaKind, qint64, const QDateTime &) override {}
    void runProgram(const QString &) override {}
    void shutDown() override {}
    void announce(const QTime &) override {}
};
