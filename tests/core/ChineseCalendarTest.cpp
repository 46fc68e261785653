/*
 * Tests the lunar calendar module: its packed year table and the month and year lengths derived
 * from it, conversion both ways between Gregorian and lunar dates, Chinese names for dates and
 * ganzhi, and solar term days and moments. Expected values are published new year's days, leap
 * months and term dates. One test walks every day from FirstLunarDay to LastLunarDay.
 * LunarToGregorian is expected to return 0001-01-01 for impossible or out-of-range lunar dates,
 * while GregorianToLunar returns an empty optional. The file-scope PrintTo overloads let gtest
 * print QString, LunarDate and QDate readably in failure messages.
 */
#include "core/calendar/ChineseCalendar.h"

#include <QDate>
#include <gtest/gtest.h>
#include <ostream>

// gtest uses a PrintTo it can find for the type when reporting a failed value; without one it
// prints the object's raw bytes.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Prints, for example, "2023-leap 2-1" for the first day of the leap second month.
static void PrintTo(const LunarDate &d, std::ostream *os)
{
    *os << d.year << '-' << (d.leap ? "leap " : "") << d.month << '-' << d.day;
}

static void PrintTo(const QDate &d, std::ostream *os)
{
    *os << d.toString(Qt::ISODate).toStdString();
}

namespace {

// Short builders keep each row of the case tables on one line; L defaults to a non-leap month.
QDate D(int y, int m, int d)
{
    return QDate(y, m, d);
}

LunarDate L(int y, int m, int d, bool leap = false)
{
    return LunarDate{y, m, d, leap};
}

TEST(ChineseCalendarTable, KnownYearWordsAndLengths)
{
    // Pins a few raw entries of the table, so an edit to the table fails here before any date
    // test.
    EXPECT_EQ(lunar_detail::kLunarYearWords[0], 0x4BD8);
    EXPECT_EQ(lunar_detail::kLunarYearWords[1], 0x4AE0);
    EXPECT_EQ(lunar_detail::kLunarYearWords[2], 0xA570);
    EXPECT_EQ(lunar_detail::kLunarYearWords[200], 0xD520);
    // 1900: leap eighth month of 29 days (1901's low bits are 0).
    EXPECT_EQ(LunarLeapMonth(1900), 8);
    EXPECT_EQ(LunarLeapMonthDays(1900), 29);
    // The thirteen-month year 1900 has 384 days; 2024 has no leap month and has 354.
    EXPECT_EQ(LunarYearDays(1900), 384);
    // 2023: leap second month of 29 days; 2017: leap sixth month of 30 days.
    EXPECT_EQ(LunarLeapMonthDays(2023), 29);
    EXPECT_EQ(LunarLeapMonthDays(2017), 30);
    EXPECT_EQ(LunarYearDays(2024), 354);
    EXPECT_EQ(LunarMonthDays(2024, 4, true), 0); // 2024 has no leap month
    // Years outside the table give 0 days instead of reading past its ends.
    EXPECT_EQ(LunarYearDays(1899), 0);
    EXPECT_EQ(LunarYearDays(2101), 0);
}

// Lunar new year's days as published, 1900-2050.
TEST(ChineseCalendarTable, NewYearsDaysMatchPublishedDates)
{
    // The 151 new year's days from 1900 to 2050, one per year.
    const char *days[] = {
        "1900-01-31", "1901-02-19", "1902-02-08", "1903-01-29", "1904-02-16", "1905-02-04", "1906-01-25",
        "1907-02-13", "1908-02-02", "1909-01-22", "1910-02-10", "1911-01-30", "1912-02-18", "1913-02-06",
        "1914-01-26", "1915-02-14", "1916-02-03", "1917-01-23", "1918-02-11", "1919-02-01", "1920-02-20",
        "1921-02-08", "1922-01-28", "1923-02-16", "1924-02-05", "1925-01-24", "1926-02-13", "1927-02-02",
        "1928-01-23", "1929-02-10", "1930-01-30", "1931-02-17", "1932-02-06", "1933-01-26", "1934-02-14",
        "1935-02-04", "1936-01-24", "1937-02-11", "1938-01-31", "1939-02-19", "1940-02-08", "1941-01-27",
        "1942-02-15", "1943-02-05", "1944-01-25", "1945-02-13", "1946-02-02", "1947-01-22", "1948-02-10",
        "1949-01-29", "1950-02-17", "1951-02-06", "1952-01-27", "1953-02-14", "1954-02-03", "1955-01-24",
        "1956-02-12", "1957-01-31", "1958-02-18", "1959-02-08", "1960-01-28", "1961-02-15", "1962-02-05",
        "1963-01-25", "1964-02-13", "1965-02-02", "1966-01-21", "1967-02-09", "1968-01-30", "1969-02-17",
        "1970-02-06", "1971-01-27", "1972-02-15", "1973-02-03", "1974-01-23", "1975-02-11", "1976-01-31",
        "1977-02-18", "1978-02-07", "1979-01-28", "1980-02-16", "1981-02-05", "1982-01-25", "1983-02-13",
        "1984-02-02", "1985-02-20", "1986-02-09", "1987-01-29", "1988-02-17", "1989-02-06", "1990-01-27",
        "1991-02-15", "1992-02-04", "1993-01-23", "1994-02-10", "1995-01-31", "1996-02-19", "1997-02-07",
        "1998-01-28", "1999-02-16", "2000-02-05", "2001-01-24", "2002-02-12", "2003-02-01", "2004-01-22",
        "2005-02-09", "2006-01-29", "2007-02-18", "2008-02-07", "2009-01-26", "2010-02-14", "2011-02-03",
        "2012-01-23", "2013-02-10", "2014-01-31", "2015-02-19", "2016-02-08", "2017-01-28", "2018-02-16",
        "2019-02-05", "2020-01-25", "2021-02-12", "2022-02-01", "2023-01-22", "2024-02-10", "2025-01-29",
        "2026-02-17", "2027-02-06", "2028-01-26", "2029-02-13", "2030-02-03", "2031-01-23", "2032-02-11",
        "2033-01-31", "2034-02-19", "2035-02-08", "2036-01-28", "2037-02-15", "2038-02-04", "2039-01-24",
        "2040-02-12", "2041-02-01", "2042-01-22", "2043-02-10", "2044-01-30", "2045-02-17", "2046-02-06",
        "2047-01-26", "2048-02-14", "2049-02-02", "2050-01-23"};
    for (const char *text : days) {
        const QDate day = QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
        SCOPED_TRACE(text);
        EXPECT_EQ(LunarToGregorian(day.year(), 1, 1), day);
        // The day before each new year must be the last day of the previous lunar year's twelfth
        // month. For 1900-01-31 the eve falls before the table, gives no value and is skipped.
        const auto eve = GregorianToLunar(day.addDays(-1));
        if (eve) {
            EXPECT_EQ(eve->year, day.year() - 1);
            EXPECT_EQ(eve->month, 12);
            EXPECT_EQ(eve->day, LunarMonthDays(day.year() - 1, 12));
        }
    }
}

TEST(ChineseCalendarTable, LeapMonthsMatchPublishedYears)
{
    // Years with a leap month and its number; 2024 and 2100 have none.
    const std::pair<int, int> leaps[] = {{1900, 8}, {1984, 10}, {1987, 6}, {1990, 5}, {1993, 3}, {1995, 8},
                                         {1998, 5}, {2001, 4}, {2004, 2}, {2006, 7}, {2009, 5}, {2012, 4},
                                         {2014, 9}, {2017, 6}, {2020, 4}, {2023, 2}, {2025, 6}, {2028, 5},
                                         {2031, 3}, {2033, 11}};
    for (auto [year, month] : leaps)
        EXPECT_EQ(LunarLeapMonth(year), month) << year;
    EXPECT_EQ(LunarLeapMonth(2024), 0);
    EXPECT_EQ(LunarLeapMonth(2100), 0);
}

TEST(ChineseCalendarConversion, BoundariesOfYearsAndLeapMonths)
{
    struct Case { QDate day; LunarDate lunar; };
    // Each case is checked in both directions: the day before and the first day of a year, and
    // both edges of several leap months.
    const Case cases[] = {
        {D(1900, 1, 31), L(1900, 1, 1)},
        {D(2009, 1, 25), L(2008, 12, 30)},      // lunar new year's eve
        {D(2009, 1, 26), L(2009, 1, 1)},
        {D(2009, 6, 15), L(2009, 5, 23)},
        {D(2009, 6, 23), L(2009, 5, 1, true)},
        {D(2023, 3, 21), L(2023, 2, 30)},
        {D(2023, 3, 22), L(2023, 2, 1, true)},  // 闰二月 begins
        {D(2023, 4, 19), L(2023, 2, 29, true)},
        {D(2023, 4, 20), L(2023, 3, 1)},
        {D(2020, 5, 23), L(2020, 4, 1, true)},
        {D(2020, 6, 20), L(2020, 4, 29, true)},
        {D(2020, 6, 21), L(2020, 5, 1)},
        {D(2017, 8, 21), L(2017, 6, 30, true)},
        {D(2017, 8, 22), L(2017, 7, 1)},
        {D(2033, 12, 22), L(2033, 11, 1, true)}, // 闰十一月
        {D(2100, 12, 31), L(2100, 12, 1)},
        {D(2101, 1, 1), L(2100, 12, 2)},        // the last lunar year runs on past the Gregorian one
        {D(2101, 1, 28), L(2100, 12, 29)},      // its last day
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        const auto lunar = GregorianToLunar(c.day);
        ASSERT_TRUE(lunar.has_value());
        EXPECT_EQ(*lunar, c.lunar);
        EXPECT_EQ(LunarToGregorian(c.lunar), c.day);
    }
    // One day before FirstLunarDay and one after LastLunarDay give no lunar date.
    EXPECT_FALSE(GregorianToLunar(D(1900, 1, 30)));
    EXPECT_FALSE(GregorianToLunar(D(2101, 1, 29)));
    EXPECT_EQ(FirstLunarDay(), D(1900, 1, 31));
    EXPECT_EQ(LastLunarDay(), D(2101, 1, 28));
    // Mode 0 returns the lunar date packed into a QDate: 2101-01-15 is lunar 2100, twelfth month,
    // 16th day.
    EXPECT_EQ(ConvertLunarDate(0, D(2101, 1, 15)), D(2100, 12, 16));
    // An invalid QDate also gives no lunar date.
    EXPECT_FALSE(GregorianToLunar(QDate()));
}

TEST(ChineseCalendarConversion, ImpossibleLunarDatesGiveYearOne)
{
    // Impossible lunar dates are reported by the year-one date, not by an invalid QDate.
    const QDate none(1, 1, 1);
    EXPECT_EQ(LunarToGregorian(2024, 1, 30), none);        // 正月 2024 has 29 days
    EXPECT_EQ(LunarMonthDays(2024, 1), 29);
    EXPECT_EQ(LunarToGregorian(2024, 13, 1), none);
    EXPECT_EQ(LunarToGregorian(2024, 0, 1), none);
    EXPECT_EQ(LunarToGregorian(2024, 3, 0), none);
    EXPECT_EQ(LunarToGregorian(2024, 4, 1, true), none);   // no leap month that year
    EXPECT_EQ(LunarToGregorian(2023, 3, 1, true), none);   // 2023 leaps the second
    EXPECT_EQ(LunarToGregorian(1899, 1, 1), none);
    EXPECT_EQ(LunarToGregorian(2101, 1, 1), none);
}

// Every day of the range, to lunar and back, and the lunar days run without gaps.
TEST(ChineseCalendarConversion, EveryDayRoundTrips)
{
    // Failures are reported per day; after the sixth the test stops so a broken table does not
    // flood the output.
    std::optional<LunarDate> previous;
    int failures = 0;
    for (QDate d = FirstLunarDay(); d <= LastLunarDay(); d = d.addDays(1)) {
        const auto lunar = GregorianToLunar(d);
        if (!lunar || LunarToGregorian(*lunar) != d) {
            ADD_FAILURE() << d.toString(Qt::ISODate).toStdString();
            if (++failures > 5)
                return;
            continue;
        }
        // Consecutive days must either move one day on in the same month, or start day 1 right
        // after the previous month's last day.
        if (previous) {
            const bool sameMonth = lunar->year == previous->year && lunar->month == previous->month
                && lunar->leap == previous->leap && lunar->day == previous->day + 1;
            const bool nextMonth = lunar->day == 1
                && previous->day == LunarMonthDays(previous->year, previous->month, previous->leap);
            EXPECT_TRUE(sameMonth || nextMonth) << d.toString(Qt::ISODate).toStdString();
        }
        previous = lunar;
    }
}

TEST(ChineseCalendarNames, MonthsDaysAndYears)
{
    EXPECT_EQ(LunarMonthName(1), QStringLiteral("正月"));
    EXPECT_EQ(LunarMonthName(2), QStringLiteral("二月"));
    EXPECT_EQ(LunarMonthName(10), QStringLiteral("十月"));
    EXPECT_EQ(LunarMonthName(11), QStringLiteral("十一月"));
    EXPECT_EQ(LunarMonthName(12), QStringLiteral("腊月"));
    EXPECT_EQ(LunarMonthName(4, true), QStringLiteral("闰四月"));
    // Out-of-range months and days give an empty name.
    EXPECT_EQ(LunarMonthName(13), QString());

    const std::pair<int, const char *> days[] = {{1, "初一"}, {10, "初十"}, {11, "十一"}, {19, "十九"},
                                                 {20, "二十"}, {21, "廿一"}, {29, "廿九"}, {30, "三十"}};
    for (auto [day, name] : days)
        EXPECT_EQ(LunarDayName(day), QString::fromUtf8(name)) << day;
    EXPECT_EQ(LunarDayName(31), QString());

    // The year is named digit by digit, so 2009 becomes 二零零九年.
    EXPECT_EQ(LunarYearName(2009), QStringLiteral("二零零九年"));
    EXPECT_EQ(LunarYearName(1900), QStringLiteral("一九零零年"));
}

TEST(ChineseCalendarNames, WorkedExamples)
{
    // 2009-06-15: 二零零九年五月廿三, a 己丑 year, the ox.
    const auto lunar = GregorianToLunar(D(2009, 6, 15));
    ASSERT_TRUE(lunar);
    EXPECT_EQ(LunarYearName(lunar->year) + LunarMonthName(lunar->month, lunar->leap) + LunarDayName(lunar->day),
              QStringLiteral("二零零九年五月廿三"));
    EXPECT_EQ(GanZhiName(LunarYearGanZhi(lunar->year)), QStringLiteral("己丑"));
    EXPECT_EQ(ZodiacName(LunarYearGanZhi(lunar->year)), QStringLiteral("牛"));

    // Lunar-range days get a parenthesised ganzhi, zodiac and lunar month and day; 1900-01-01 is
    // before the range and gets only the Gregorian date and weekday.
    EXPECT_EQ(LongDateWithLunar(D(2024, 5, 1)), QStringLiteral("2024年5月1日 星期三(甲辰龙年 三月廿三)"));
    EXPECT_EQ(LongDateWithLunar(D(2023, 3, 22)), QStringLiteral("2023年3月22日 星期三(癸卯兔年 闰二月初一)"));
    EXPECT_EQ(LongDateWithLunar(D(1900, 1, 1)), QStringLiteral("1900年1月1日 星期一"));

    // Mode 1 reads the QDate as a lunar date: lunar 2024-01-01 is Gregorian 2024-02-10.
    EXPECT_EQ(ConvertLunarDate(0, D(2024, 2, 10)), D(2024, 1, 1));
    EXPECT_EQ(ConvertLunarDate(1, D(2024, 1, 1)), D(2024, 2, 10));
    // A day in a leap month converts to a plain QDate month, so the leap flag is lost.
    EXPECT_EQ(ConvertLunarDate(0, D(2009, 6, 23)), D(2009, 5, 1)); // leap month: no mark
    EXPECT_EQ(ConvertLunarDate(1, D(2024, 1, 30)), QDate(1, 1, 1));
    // Lunar 2nd month, 30th day has no Gregorian twin to carry it.
    EXPECT_FALSE(ConvertLunarDate(0, D(2023, 3, 21)).isValid());
    EXPECT_FALSE(ConvertLunarDate(0, D(1800, 1, 1)).isValid());

    EXPECT_EQ(WeekdayName(0, D(2024, 5, 5)), QStringLiteral("星期天"));
    EXPECT_EQ(WeekdayName(0, D(2024, 5, 6)), QStringLiteral("星期一"));
    // Mode 1 takes the weekday of the lunar date's Gregorian day.
    EXPECT_EQ(WeekdayName(1, D(2024, 1, 1)), QStringLiteral("星期六")); // 2024-02-10
}

TEST(ChineseCalendarGanZhi, YearMonthAndDay)
{
    // Day ganzhi runs on past the table's edges: 1899-12-31 and 1900-01-01 are consecutive pairs.
    EXPECT_EQ(GanZhiName(DayGanZhi(D(1900, 1, 1))), QStringLiteral("甲戌"));
    EXPECT_EQ(GanZhiName(DayGanZhi(D(2000, 1, 1))), QStringLiteral("戊午"));
    EXPECT_EQ(GanZhiName(DayGanZhi(D(1899, 12, 31))), QStringLiteral("癸酉"));
    // LunarYearGanZhi goes by lunar year, while YearGanZhi below goes by date and changes at 立春.
    EXPECT_EQ(GanZhiName(LunarYearGanZhi(1984)), QStringLiteral("甲子"));
    // The year and the month change on 立春, 2024-02-04.
    EXPECT_EQ(GanZhiName(YearGanZhi(D(2024, 2, 3))), QStringLiteral("癸卯"));
    EXPECT_EQ(GanZhiName(YearGanZhi(D(2024, 2, 4))), QStringLiteral("甲辰"));
    // 2024-01-31 is still a 癸卯 year, because it comes before 立春 on 2024-02-04.
    EXPECT_EQ(GanZhiName(YearGanZhi(D(2024, 1, 31))), QStringLiteral("癸卯"));
    EXPECT_EQ(GanZhiName(MonthGanZhi(D(2024, 2, 3))), QStringLiteral("乙丑"));
    EXPECT_EQ(GanZhiName(MonthGanZhi(D(2024, 2, 4))), QStringLiteral("丙寅"));
    EXPECT_EQ(GanZhiName(MonthGanZhi(D(2024, 5, 1))), QStringLiteral("戊辰"));
    // 小寒 2008 fell on 6 January.
    EXPECT_EQ(GanZhiName(MonthGanZhi(D(2008, 1, 5))), QStringLiteral("壬子"));
    EXPECT_EQ(GanZhiName(MonthGanZhi(D(2008, 1, 6))), QStringLiteral("癸丑"));
    EXPECT_EQ(ZodiacName(YearGanZhi(D(2024, 6, 1))), QStringLiteral("龙"));
}

// Term days as published in Beijing time.
TEST(ChineseCalendarTerms, DaysMatchPublishedDates)
{
    // Term n falls in Gregorian month n / 2 + 1, so n = 5 is March; 2023's is 21 March, 春分.
    const int days2023[24] = {5, 20, 4, 19, 6, 21, 5, 20, 6, 21, 6, 21, 7, 23, 8, 23, 8, 23, 8, 24, 8, 22, 7, 22};
    const int days2024[24] = {6, 20, 4, 19, 5, 20, 4, 19, 5, 20, 5, 21, 6, 22, 7, 22, 7, 22, 8, 23, 7, 22, 6, 21};
    for (int n = 0; n < 24; ++n) {
        EXPECT_EQ(SolarTermDate(2023, n), D(2023, n / 2 + 1, days2023[n])) << n;
        EXPECT_EQ(SolarTermDate(2024, n), D(2024, n / 2 + 1, days2024[n])) << n;
    }
    struct Case { QDate day; int term; };
    // Terms near midnight check that the day is taken in Beijing time. 大寒 2008 at 00:43 falls on
    // the 21st, though in UTC it was still the 20th.
    const Case cases[] = {
        {D(2008, 1, 21), 1},  // 大寒 at 00:43
        {D(1990, 6, 21), 11}, // 夏至 at 23:33
        {D(2000, 12, 21), 23},
        {D(2008, 5, 21), 9},  // 小满 at 00:01
        {D(2021, 12, 21), 23}, // 冬至 at 23:59
        {D(1984, 7, 22), 13}, // 大暑 at 23:58
        {D(2015, 12, 22), 23}, {D(2016, 12, 21), 23}, {D(2019, 12, 22), 23},
        {D(2010, 4, 5), 6}, {D(2012, 4, 4), 6}, {D(2025, 4, 4), 6},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SolarTermOfDay(c.day), c.term) << c.day.toString(Qt::ISODate).toStdString();
    // Days without a term give -1, including the UTC day of 大寒 2008.
    EXPECT_EQ(SolarTermOfDay(D(2008, 1, 20)), -1);
    EXPECT_EQ(SolarTermOfDay(D(1990, 6, 22)), -1);
    EXPECT_EQ(SolarTermName(5), QStringLiteral("春分"));

    // The moment itself: 大寒 2008 at 00:43 Beijing time.
    const QDateTime dahan = SolarTermMoment(2008, 1);
    // 00:43 Beijing time on 21 January is 16:43 UTC on the 20th; the computed moment must fall
    // within a minute of it.
    const QDateTime published(D(2008, 1, 20), QTime(16, 43), Qt::UTC);
    EXPECT_LT(std::abs(dahan.secsTo(published)), 60);
}

} // namespace
