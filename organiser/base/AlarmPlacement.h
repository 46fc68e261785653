#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a new alarm window goes: the first in the middle of the screen, each
// further one a step down and to the right of the newest open one, so windows
// of alarms that ring close together never hide one another. A step that would
// leave the screen starts again at its top-left corner, a step in from the
// corners of the earlier ones. open holds the frames of the alarm windows
// already shown, oldest first.
QPoint AlarmWindowSpot(const QList<QRect> &open, const QSize &size, const QRect &screen);

// How far each new alarm window moves from the one before.
inline constexpr int kAlarmWindowStep = 32;
