/*
 * Checks RecurrenceRule and the lunar date helpers against fixed tables of expected days. Each
 * rule is built through one of its three factories (once, gregorian, lunar), then asked about
 * single days with occursOn. The same rule is also asked for a whole range with occurrences, and
 * the two answers must agree. Further tests check that occurrences stays inside a partial range,
 * that lunar date text parses and formats both ways, and that endsBeforeStart flags an end lying
 * before the first occurrence.
 */
#include "organiser/base/Recurrence.h"

#include <gtest/gtest.h>

namespace {

// Reads only the "yyyy-MM-dd" form; any other text gives an invalid QDate, so every date in the
// tables must be written this way.
QDate D(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

// With the default leap of false the date names the ordinary month of that number, not the leap
// month.
LunarDate L(int y, int m, int d, bool leap = false)
{
    return LunarDate{y, m, d, leap};
}

using K = RecurrenceKind;

// One table row: a label shown through SCOPED_TRACE, the rule under test, and sample days paired
// with whether the rule must fall on them.
struct Case
{
    const char *name;
    RecurrenceRule rule;
    QList<std::pair<const char *, bool>> days;
};

} // namespace

TEST(RecurrenceRuleTest, EveryKindGregorianAndLunarWithAndWithoutEnd)
{
    // The samples pin the edge rules. A monthly rule from the 31st lands on each shorter month's
    // last day (2024-02-29, 2024-04-30). A yearly rule from 29 February lands on 28 February in
    // common years. A lunar once rule ignores its end. Workday follows a holiday calendar rather
    // than the weekday alone: 2026-01-01 is off, while 2026-01-04 and 2026-02-14 are worked.
    const QList<Case> cases = {
        {"once on 29 February", RecurrenceRule::once(D("2024-02-29")),
         {{"2024-02-28", false}, {"2024-02-29", true}, {"2024-03-01", false}, {"2025-02-28", false}}},
        {"daily across a month end, with end", RecurrenceRule::gregorian(D("2024-01-30"), K::Daily, D("2024-02-02")),
         {{"2024-01-29", false}, {"2024-01-30", true}, {"2024-01-31", true}, {"2024-02-02", true}, {"2024-02-03", false}}},
        {"daily for ever", RecurrenceRule::gregorian(D("2024-01-30"), K::Daily),
         {{"2024-01-29", false}, {"2099-06-30", true}, {"2100-12-31", true}}},
        {"weekly on its weekday", RecurrenceRule::gregorian(D("2024-01-31"), K::Weekly),
         {{"2024-01-24", false}, {"2024-02-07", true}, {"2024-02-08", false}, {"2024-02-28", true}}},
        {"weekly with end", RecurrenceRule::gregorian(D("2024-01-31"), K::Weekly, D("2024-02-14")),
         {{"2024-02-14", true}, {"2024-02-21", false}}},
        {"every working day around 2026's 元旦 and 春节", RecurrenceRule::gregorian(D("2025-12-31"), K::Workday),
         {{"2025-12-30", false}, {"2025-12-31", true}, {"2026-01-01", false}, {"2026-01-03", false},
          {"2026-01-04", true}, {"2026-01-05", true}, {"2026-01-10", false}, {"2026-02-14", true},
          {"2026-02-16", false}, {"2026-02-24", true}, {"2026-02-28", true}}},
        {"monthly on the 31st falls on month ends", RecurrenceRule::gregorian(D("2024-01-31"), K::Monthly),
         {{"2024-02-28", false}, {"2024-02-29", true}, {"2024-03-31", true}, {"2024-04-29", false},
          {"2024-04-30", true}, {"2025-02-28", true}, {"2024-03-30", false}}},
        {"monthly with end", RecurrenceRule::gregorian(D("2024-01-31"), K::Monthly, D("2024-03-15")),
         {{"2024-02-29", true}, {"2024-03-31", false}}},
        {"yearly on 29 February", RecurrenceRule::gregorian(D("2024-02-29"), K::Yearly),
         {{"2025-02-28", true}, {"2025-03-01", false}, {"2028-02-28", false}, {"2028-02-29", true},
          {"2024-08-29", false}}},
        {"yearly with end", RecurrenceRule::gregorian(D("2024-02-29"), K::Yearly, D("2026-12-31")),
         {{"2026-02-28", true}, {"2027-02-28", false}}},
        {"lunar once on 2-30", RecurrenceRule::lunar(L(2024, 2, 30), std::nullopt),
         {{"2024-04-07", false}, {"2024-04-08", true}, {"2025-03-28", false}}},
        {"lunar once ignores a stored end", RecurrenceRule::lunar(L(2024, 2, 30), std::nullopt, L(2024, 12, 1)),
         {{"2024-04-08", true}, {"2024-04-09", false}}},
        {"lunar daily to a lunar end", RecurrenceRule::lunar(L(2024, 2, 29), K::Daily, L(2024, 3, 1)),
         {{"2024-04-06", false}, {"2024-04-07", true}, {"2024-04-08", true}, {"2024-04-09", true},
          {"2024-04-10", false}}},
        {"lunar weekly", RecurrenceRule::lunar(L(2024, 2, 30), K::Weekly),
         {{"2024-04-15", true}, {"2024-04-16", false}}},
        {"lunar monthly on the 30th falls on a 29-day month's last day",
         RecurrenceRule::lunar(L(2024, 2, 30), K::Monthly),
         {{"2024-05-06", false}, {"2024-05-07", true}, {"2024-05-08", false}}},
        {"lunar monthly counts leap months", RecurrenceRule::lunar(L(2023, 1, 11), K::Monthly),
         {{"2023-03-02", true}, {"2023-04-01", true}, {"2023-04-02", false}}},
        {"lunar yearly on 2-30", RecurrenceRule::lunar(L(2024, 2, 30), K::Yearly),
         {{"2025-03-28", true}, {"2025-03-29", false}, {"2024-05-07", false}}},
        {"lunar yearly with end", RecurrenceRule::lunar(L(2024, 2, 30), K::Yearly, L(2024, 12, 30)),
         {{"2024-04-08", true}, {"2025-03-28", false}}},
        {"lunar yearly from an ordinary month skips the leap month", RecurrenceRule::lunar(L(2022, 2, 11), K::Yearly),
         {{"2023-03-02", true}, {"2023-04-01", false}}},
        {"lunar yearly from a leap month", RecurrenceRule::lunar(L(2023, 2, 11, true), K::Yearly),
         {{"2023-03-02", false}, {"2023-04-01", true}, {"2024-03-20", true}}},
    };
    // SCOPED_TRACE labels every failure inside this loop with the case name, so a failing day can
    // be traced to its rule.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &[day, expected] : c.days)
            EXPECT_EQ(c.rule.occursOn(D(day)), expected) << day;
        // The range answer is the same set as the day answer.
        const QDate from = D("2022-01-01"), to = D("2029-12-31");
        // A day-by-day scan of 2022 to 2029 gives the reference set. Days outside this span, such
        // as the 2099 samples, are covered only by occursOn.
        QList<QDate> byDay;
        for (QDate d = from; d <= to; d = d.addDays(1))
            if (c.rule.occursOn(d))
                byDay << d;
        // The reference list is built in ascending order, so occurrences must return the same
        // days, in the same order, with no duplicates.
        EXPECT_EQ(c.rule.occurrences(from, to), byDay);
    }
}

// A range that cuts into a rule's life must return only the days inside both the range and the
// rule.
TEST(RecurrenceRuleTest, OccurrencesOverAPartialRangeStayInside)
{
    const auto weekly = RecurrenceRule::gregorian(D("2024-01-31"), K::Weekly, D("2024-03-01"));
    // The rule starts on 2024-01-31, so 2024-02-01 to 2024-02-15 holds exactly the next two
    // Wednesdays.
    EXPECT_EQ(weekly.occurrences(D("2024-02-01"), D("2024-02-15")), (QList<QDate>{D("2024-02-07"), D("2024-02-14")}));
    // The whole range lies after the end day of 2024-03-01, so nothing comes back rather than the
    // last occurrence.
    EXPECT_EQ(weekly.occurrences(D("2024-03-02"), D("2024-04-01")), QList<QDate>{});
    const auto daily = RecurrenceRule::gregorian(D("2024-01-01"), K::Daily);
    // A rule with no end still yields every day of a far-off month: 30 for June 2099.
    EXPECT_EQ(daily.occurrences(D("2099-06-01"), D("2099-06-30")).size(), 30);
}

// ParseLunarDateText must keep the numbers as written. It takes the leap flag as a separate
// argument and returns nullopt for a day that does not exist in that lunar month.
TEST(LunarDateTextTest, KeepsTheNumbersAndRefusesImpossibleDays)
{
    struct Row
    {
        const char *text;
        bool leap;
        std::optional<LunarDate> parsed;
        const char *gregorian;
    };
    // A time after the date is accepted and dropped, and a one-digit month is accepted. Letters,
    // month 13, an empty text and a leap month the year lacks are refused.
    const QList<Row> rows = {
        {"2024-02-30", false, L(2024, 2, 30), "2024-04-08"},
        {"2025-02-29 14:30:00", false, L(2025, 2, 29), "2025-03-28"},
        {"2023-02-11", true, L(2023, 2, 11, true), "2023-04-01"},
        {"2023-02-11", false, L(2023, 2, 11), "2023-03-02"},
        {"2025-02-30", false, std::nullopt, ""}, // 2025's second month has 29 days
        {"2024-02-11", true, std::nullopt, ""},  // 2024 has no leap second month
        {"2024-13-01", false, std::nullopt, ""},
        {"2024-2-30", false, L(2024, 2, 30), "2024-04-08"},
        {"abcd-02-30", false, std::nullopt, ""},
        {"", false, std::nullopt, ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        // The same text gives different dates with and without the leap flag: 2023-02-11 is
        // 2023-03-02 in the ordinary month and 2023-04-01 in the leap one.
        const auto got = ParseLunarDateText(QString::fromLatin1(r.text), r.leap);
        EXPECT_EQ(got, r.parsed);
        if (got) {
            EXPECT_EQ(LunarDay(*got), D(r.gregorian));
            // Formatting and then parsing again with the same leap flag must give back the same
            // date.
            EXPECT_EQ(ParseLunarDateText(LunarDateText(*got), got->leap), got);
        }
    }
    // Output pads the month and day to two digits, even for input written as "2024-2-30".
    EXPECT_EQ(LunarDateText(L(2024, 2, 30)), QStringLiteral("2024-02-30"));
}

// endsBeforeStart compares the real days of start and end. An end on the first day is not early,
// and a once rule never is.
TEST(RecurrenceRuleTest, AnEndBeforeTheStartIsTold)
{
    const struct
    {
        const char *name;
        RecurrenceRule rule;
        bool early;
    } cases[] = {
        {"gregorian end the day before", RecurrenceRule::gregorian(D("2024-03-10"), K::Daily, D("2024-03-09")), true},
        {"gregorian end on the first day", RecurrenceRule::gregorian(D("2024-03-10"), K::Weekly, D("2024-03-10")), false},
        {"gregorian end after", RecurrenceRule::gregorian(D("2024-03-10"), K::Yearly, D("2025-03-10")), false},
        {"gregorian for ever", RecurrenceRule::gregorian(D("2024-03-10"), K::Monthly), false},
        // lunar 2024-02-30 is 2024-04-08; lunar 2024-02-29 the day before
        {"lunar end the day before", RecurrenceRule::lunar(L(2024, 2, 30), K::Monthly, L(2024, 2, 29)), true},
        {"lunar end a year before", RecurrenceRule::lunar(L(2024, 2, 30), K::Yearly, L(2023, 2, 30)), true},
        {"lunar end after", RecurrenceRule::lunar(L(2024, 2, 30), K::Yearly, L(2025, 1, 1)), false},
        // the leap sixth month of 2025 follows the ordinary sixth
        {"lunar leap end after the ordinary month", RecurrenceRule::lunar(L(2025, 6, 10), K::Daily, L(2025, 6, 1, true)), false},
        {"lunar ordinary end before the leap month", RecurrenceRule::lunar(L(2025, 6, 10, true), K::Daily, L(2025, 6, 20)), true},
        {"once", RecurrenceRule::once(D("2024-03-10")), false},
    };
    // For lunar rules a leap month counts as coming after the ordinary month of the same number,
    // so 2025 leap 6-1 is after ordinary 6-10.
    for (const auto &c : cases)
        EXPECT_EQ(c.rule.endsBeforeStart(), c.early) << c.name;
}
