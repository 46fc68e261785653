#include "core/text/Gbk.h"

#include <gtest/gtest.h>

TEST(Gbk, LeftBytesNeverSplitsACharacter)
{
    const struct
    {
        QString text;
        int n;
        QString expected;
    } cases[] = {
        {QStringLiteral("abc"), 3, QStringLiteral("abc")},
        {QStringLiteral("abc"), 10, QStringLiteral("abc")},
        {QStringLiteral("中文字"), 4, QStringLiteral("中文")},
        {QStringLiteral("中文字"), 5, QStringLiteral("中文")}, // 5th byte starts 字
        {QStringLiteral("a中文"), 2, QStringLiteral("a")},
        {QStringLiteral("a中文"), 3, QStringLiteral("a中")},
        {QStringLiteral("中"), 1, QString()},
        {QStringLiteral("中"), 0, QString()},
        {QString::fromUtf8("a\xF0\x9F\x98\x80" "b"), 4, QStringLiteral("a")}, // four-byte character left out whole
        {QString::fromUtf8("a\xF0\x9F\x98\x80" "b"), 5, QString::fromUtf8("a\xF0\x9F\x98\x80")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeftBytes(c.text, c.n), c.expected) << c.text.toStdString() << " " << c.n;
}

TEST(Gbk, FitGbkLimitDropsWhatWasTypedLastBeforeTheCaret)
{
    const struct
    {
        const char *name;
        QString text;
        int pos;
        int limit;
        QString expected;
        int expectedPos;
    } cases[] = {
        {"within the limit", QStringLiteral("中文"), 2, 4, QStringLiteral("中文"), 2},
        {"a character typed at the end of a full field", QStringLiteral("中文字"), 3, 4, QStringLiteral("中文"), 2},
        {"typed in the middle: the tail stays", QStringLiteral("中字文"), 2, 4, QStringLiteral("中文"), 1},
        {"a paste cut to what fits", QStringLiteral("a一二三b"), 4, 6, QStringLiteral("a一二b"), 3},
        {"a Chinese character never split", QStringLiteral("abc中"), 4, 4, QStringLiteral("abc"), 3},
        {"an over-long tail alone is cut at its end", QStringLiteral("一二三四"), 0, 4, QStringLiteral("一二"), 0},
    };
    for (const auto &c : cases) {
        QString text = c.text;
        int pos = c.pos;
        FitGbkLimit(text, pos, c.limit);
        EXPECT_EQ(text, c.expected) << c.name;
        EXPECT_EQ(pos, c.expectedPos) << c.name;
    }
}
