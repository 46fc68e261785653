/*
 * Checks that AlarmWindowSpot centres the first alarm window and puts each later one a step down
 * and right of the newest open window. When that step would leave the screen, it starts again a
 * step in from the top left. The centre (190, 170) is ((800 − 420) / 2, (600 − 260) / 2).
 */
#include "organiser/base/AlarmPlacement.h"

#include <gtest/gtest.h>

TEST(AlarmPlacementTest, EachNewWindowStepsAsideAndStaysOnTheScreen)
{
    const QRect screen(0, 0, 800, 600);
    const QSize size(420, 260);
    const QPoint centre(190, 170);
    const int s = kAlarmWindowStep;
    // The newest window is the last one in open. In the last case, the top-left spot (s, s) is
    // already taken, so the new window goes one more step to (2s, 2s).
    const struct
    {
        const char *name;
        QList<QRect> open;
        QPoint expected;
    } cases[] = {
        {"the first in the middle", {}, centre},
        {"the second a step from the first", {QRect(centre, size)}, centre + QPoint(s, s)},
        {"the third from the newest", {QRect(centre, size), QRect(centre + QPoint(s, s), size)}, centre + QPoint(2 * s, 2 * s)},
        {"a step off the screen starts again at the top left", {QRect(QPoint(360, 320), size)}, QPoint(s, s)},
        {"past windows already at the top left", {QRect(QPoint(s, s), size), QRect(QPoint(360, 320), size)},
         QPoint(2 * s, 2 * s)},
    };
    for (const auto &c : cases) {
        const QPoint spot = AlarmWindowSpot(c.open, size, screen);
        EXPECT_EQ(spot, c.expected) << c.name;
        // Every returned spot must keep the whole window inside the screen.
        EXPECT_TRUE(screen.contains(QRect(spot, size))) << c.name;
    }
    // A window larger than the screen still gets a spot on it.
    EXPECT_EQ(AlarmWindowSpot({QRect(0, 0, 900, 700)}, QSize(900, 700), screen), QPoint(0, 0));
}
