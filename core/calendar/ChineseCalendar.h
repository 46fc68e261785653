#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>

// The Chinese lunisolar calendar for 1900..2100: conversions between Gregorian
// and lunar dates, the 24 solar terms, the stem-branch (sexagenary) cycle and
// the Chinese names of lunar years, months and days.

constexpr int kFirstLunarYear = 1900;
constexpr int kLastLunarYear = 2100;

namespace lunar_detail {
extern const quint16 kLunarYearWords[kLastLunarYear - kFirstLunarYear + 1];
}

struct LunarDate
{
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..30
    bool leap = false;

    bool operator==(const LunarDate &) const = default;
};

// Year tables. Years outside 1900..2100 have no data: lengths 0, no leap month.
int LunarLeapMonth(int year);             // 0 when the year has none
int LunarLeapMonthDays(int year);         // 0 when the year has none
int LunarMonthDays(int year, int month, bool leap = false); // 0 for no such month
int LunarYearDays(int year);

// The first and last Gregorian days with a lunar date: 1900-01-31 and 2101-01-28,
// the first and last days of the lunar years 1900 and 2100.
QDate FirstLunarDay();
QDate LastLunarDay();

// Gregorian to lunar; none outside FirstLunarDay()..LastLunarDay().
std::optional<LunarDate> GregorianToLunar(const QDate &date);

// Lunar to Gregorian for lunar years 1900..2100, months 1..12 and days 1..the
// month's length; a leap month only where the year has it. Anything else gives
// 0001-01-01.
QDate LunarToGregorian(int year, int month, int day, bool leap = false);
QDate LunarToGregorian(const LunarDate &date);

// Solar terms: 0 = 小寒, 1 = 大寒, 2 = 立春 ... 23 = 冬至. Term n lies in
// Gregorian month n / 2 + 1. Its day is the date in Beijing time of the moment
// the Sun's apparent longitude reaches 285° + 15° n (worked out with libnova and
// kept per year once asked for).
QDate SolarTermDate(int year, int n);
QDateTime SolarTermMoment(int year, int n); // UTC
int SolarTermOfDay(const QDate &date);    // -1 when no term falls on the day
QString SolarTermName(int n);

// Stem-branch numbers; a number k names stem k mod 10 and branch k mod 12.
// The year changes at 立春 and the month at the month's first term (the even
// terms); the day counts from 1900-01-01 (甲戌, 10).
int YearGanZhi(const QDate &date);
int MonthGanZhi(const QDate &date);
int DayGanZhi(const QDate &date);
int LunarYearGanZhi(int lunarYear); // of the lunar year as a whole: 1984 gives 甲子
QString GanZhiName(int k);          // two characters, e.g. 甲辰
QString StemName(int k);
QString BranchName(int k);
QString ZodiacName(int k);          // the animal of branch k mod 12

// Names: 2009 gives 二零零九年; months 正月, 二月 ... 十一月, 腊月, with 闰 in front
// of a leap month; days 初一 ... 初十, 十一 ... 十九, 二十, 廿一 ... 廿九, 三十.
QString LunarYearName(int year);
QString LunarMonthName(int month, bool leap = false);
QString LunarDayName(int day);

// Direction 0: the lunar date of a Gregorian date, given as the date with the
// lunar year, month and day as its numbers (lunar 4th month, 8th day gives
// 8 April of that year); no mark of a leap month. An invalid date when the day
// has no lunar date or the numbers make no Gregorian date (the 30th day of the
// second month).
// Other directions: the date's year, month and day taken as a lunar date (not
// leap), converted to Gregorian; 0001-01-01 when there is no such lunar day.
QDate ConvertLunarDate(int direction, const QDate &date);

// 星期天, 星期一 ... 星期六; with lunarFlag 1 the date is first converted from
// lunar to Gregorian.
QString WeekdayName(int lunarFlag, const QDate &date);

// 2024年5月1日 星期三(甲辰龙年 三月廿三); without the part in brackets for a day
// that has no lunar date.
QString LongDateWithLunar(const QDate &date);
