/*
 * Computes the top-left point for a new alarm window from the frames already open. It centres the
 * first window, puts each further one a step diagonally from the newest, and otherwise uses the
 * first free diagonal slot from the screen's corner.
 */
#include "organiser/base/AlarmPlacement.h"

QPoint AlarmWindowSpot(const QList<QRect> &open, const QSize &size, const QRect &screen)
{
    const QPoint centred = screen.topLeft()
        + QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2);
    if (open.isEmpty())
        return centred;
    QPoint spot = open.last().topLeft() + QPoint(kAlarmWindowStep, kAlarmWindowStep);
    if (!screen.contains(QRect(spot, size))) {
        // Begin again at the top left, one step further in than windows
        // already there.
        spot = screen.topLeft();
        for (int n = 1;; ++n) {
            const QPoint candidate = screen.topLeft() + QPoint(n * kAlarmWindowStep, n * kAlarmWindowStep);
            bool taken = false;
            for (const QRect &r : open)
                taken = taken || r.topLeft() == candidate;
            // Stops at the first slot no window uses or the first that no longer fits; the check
            // below then falls back to the bare corner.
            if (!taken || !screen.contains(QRect(candidate, size))) {
                spot = candidate;
                break;
            }
        }
        if (!screen.contains(QRect(spot, size)))
            spot = screen.topLeft();
    }
    return spot;
}
