/*
 * Checks that SelectComboItem makes current only the first item whose text matches exactly, case
 * included, and leaves no item current when nothing matches.
 */
#include "core/widgets/PickLists.h"

#include <QComboBox>
#include <gtest/gtest.h>

TEST(PickLists, SelectComboItemMatchesExactTextOnly)
{
    QComboBox combo;
    combo.addItems({QStringLiteral("Apple"), QStringLiteral("apple"), QStringLiteral("香蕉"), QStringLiteral("apple")});
    const struct
    {
        QString text;
        int index;
    } cases[] = {
        {QStringLiteral("apple"), 1}, // first exact match, not the later duplicate
        {QStringLiteral("香蕉"), 2},
        {QStringLiteral("APPLE"), -1},
        {QStringLiteral("appl"), -1},
        {QString(), -1},
    };
    for (const auto &c : cases) {
        // Each case starts from item 0, so an expected -1 shows that a miss clears the selection
        // rather than keeping the earlier item.
        combo.setCurrentIndex(0);
        SelectComboItem(&combo, c.text);
        EXPECT_EQ(combo.currentIndex(), c.index) << c.text.toStdString();
    }
}
