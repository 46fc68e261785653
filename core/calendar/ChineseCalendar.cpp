/*
 * Converts between Gregorian and lunar dates from the packed year words, works out solar-term days
 * through the astronomy layer, and builds the Chinese names of stems, branches, terms, months and
 * days. A table of each lunar year's first Julian day, built once on first use, lets
 * GregorianToLunar find a date's year. forEachMonth then walks that year's months in order, and
 * both conversion directions use it. Term days come from astro::SolarTermMoment in Beijing time
 * and are cached per year under a mutex. Stem-branch values are plain counts that StemName and
 * BranchName reduce with positiveMod.
 */
#include "core/calendar/ChineseCalendar.h"

#include "core/calendar/Astronomy.h"

#include <QLocale>
#include <QTimeZone>

#include <array>
#include <cmath>
#include <mutex>

using lunar_detail::kLunarYearWords;

namespace {

constexpr int kYearCount = kLastLunarYear - kFirstLunarYear + 1;

bool inTable(int year)
{
    return year >= kFirstLunarYear && year <= kLastLunarYear;
}

int wordOf(int year)
{
    return kLunarYearWords[year - kFirstLunarYear];
}

// Days of each lunar year from lunar 1900-01-01 (1900-01-31) to its new year's day.
struct YearStarts
{
    // Holds one slot more than there are years: entry i is the first day of lunar year
    // kFirstLunarYear + i, and the last entry is the day after lunar 2100 ends, which LastLunarDay
    // steps back from.
    std::array<qint64, kYearCount + 1> julian{};
    YearStarts()
    {
        qint64 day = QDate(1900, 1, 31).toJulianDay();
        for (int i = 0; i < kYearCount; ++i) {
            julian[i] = day;
            day += LunarYearDays(kFirstLunarYear + i);
        }
        julian[kYearCount] = day;
    }
};

const YearStarts &yearStarts()
{
    // A function-local static, so it is built on the first call, and the language makes that first
    // build thread-safe.
    static const YearStarts starts;
    return starts;
}

// The months of a year in order, the leap month after the month of its number.
template <typename F>
void forEachMonth(int year, F f)
{
    const int leapMonth = LunarLeapMonth(year);
    for (int m = 1; m <= 12; ++m) {
        // A callback that returns false stops the walk. The leap month comes right after the
        // ordinary month of the same number; when LunarLeapMonth gives 0, no m matches and no leap
        // month is visited.
        if (!f(m, false, LunarMonthDays(year, m)))
            return;
        if (m == leapMonth && !f(m, true, LunarLeapMonthDays(year)))
            return;
    }
}

const char16_t *const kDigits[] = {u"零", u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十"};
const char16_t *const kStems[] = {u"甲", u"乙", u"丙", u"丁", u"戊", u"己", u"庚", u"辛", u"壬", u"癸"};
const char16_t *const kBranches[] = {u"子", u"丑", u"寅", u"卯", u"辰", u"巳", u"午", u"未", u"申", u"酉", u"戌", u"亥"};
const char16_t *const kAnimals[] = {u"鼠", u"牛", u"虎", u"兔", u"龙", u"蛇", u"马", u"羊", u"猴", u"鸡", u"狗", u"猪"};
const char16_t *const kTerms[] = {u"小寒", u"大寒", u"立春", u"雨水", u"惊蛰", u"春分", u"清明", u"谷雨",
                                  u"立夏", u"小满", u"芒种", u"夏至", u"小暑", u"大暑", u"立秋", u"处暑",
                                  u"白露", u"秋分", u"寒露", u"霜降", u"立冬", u"小雪", u"大雪", u"冬至"};

int positiveMod(int k, int n)
{
    // The C++ % truncates toward zero, so -3 % 10 is -3; adding n gives 7, the index the name
    // tables need.
    const int r = k % n;
    return r < 0 ? r + n : r;
}

// Julian day numbers of the 24 term days of a year, worked out on first use.
// Years near the table are kept; others are computed each time.
constexpr int kTermCacheFirst = 1800;
constexpr int kTermCacheLast = 2200;

using TermDays = std::array<qint64, 24>;

TermDays computeTermDays(int year)
{
    TermDays days{};
    for (int n = 0; n < 24; ++n)
        days[n] = astro::BeijingDayNumber(astro::SolarTermMoment(year, n));
    return days;
}

const TermDays &termDays(int year)
{
    static std::mutex mutex;
    static std::array<std::optional<TermDays>, kTermCacheLast - kTermCacheFirst + 1> cache;
    // Per thread, so a caller's reference stays valid until the same thread asks for another year
    // outside 1800..2200, which overwrites it.
    thread_local TermDays uncached;
    if (year < kTermCacheFirst || year > kTermCacheLast) {
        uncached = computeTermDays(year);
        return uncached;
    }
    // The lock is held through the computation, so two first requests for a year compute it once;
    // a filled slot is never reassigned, so returned references stay valid.
    std::lock_guard lock(mutex);
    auto &slot = cache[year - kTermCacheFirst];
    if (!slot)
        slot = computeTermDays(year);
    return *slot;
}

qint64 termJulianDay(int year, int n)
{
    return termDays(year)[n];
}

} // namespace

int LunarLeapMonth(int year)
{
    if (!inTable(year))
        return 0;
    // The low four bits name the leap month; 0xF marks the year after a 30-day leap month rather
    // than a leap of its own, so it reads as none.
    const int leap = wordOf(year) & 0xF;
    return leap == 0xF ? 0 : leap;
}

int LunarLeapMonthDays(int year)
{
    if (LunarLeapMonth(year) == 0)
        return 0;
    // The next year's low bits tell the leap month's length; past the table's
    // end there is no leap month to tell about.
    return year < kLastLunarYear && (wordOf(year + 1) & 0xF) == 0xF ? 30 : 29;
}

int LunarMonthDays(int year, int month, bool leap)
{
    if (!inTable(year) || month < 1 || month > 12)
        return 0;
    if (leap)
        return LunarLeapMonth(year) == month ? LunarLeapMonthDays(year) : 0;
    // Month 1 is bit 15 and month 12 is bit 4: month 3 shifts by 13, and a set bit means 30 days.
    return (wordOf(year) >> (16 - month)) & 1 ? 30 : 29;
}

int LunarYearDays(int year)
{
    if (!inTable(year))
        return 0;
    // 348 is twelve 29-day months. The loop tests bits 0x8000 down to 0x10, the twelve month bits,
    // adding a day for each 30-day month, and stops before the leap nibble.
    int days = 348;
    for (int bit = 0x8000; bit > 0x8; bit >>= 1)
        if (wordOf(year) & bit)
            ++days;
    return days + LunarLeapMonthDays(year);
}

QDate FirstLunarDay()
{
    return QDate(1900, 1, 31);
}

QDate LastLunarDay()
{
    // The eve of the new year after the table's last year.
    return QDate::fromJulianDay(yearStarts().julian[kYearCount] - 1);
}

std::optional<LunarDate> GregorianToLunar(const QDate &date)
{
    if (!date.isValid() || date < FirstLunarDay() || date > LastLunarDay())
        return std::nullopt;
    const auto &starts = yearStarts().julian;
    const qint64 jd = date.toJulianDay();
    // Lunar years start within a day or two of the same place each year.
    int i = std::clamp(date.year() - kFirstLunarYear, 0, kYearCount - 1);
    // The guess is the Gregorian year's own slot. A January or early February date before that
    // lunar new year steps back one slot; the second loop moves forward only when a later year has
    // already begun.
    while (i > 0 && starts[i] > jd)
        --i;
    while (i + 1 < kYearCount && starts[i + 1] <= jd)
        ++i;
    LunarDate result;
    result.year = kFirstLunarYear + i;
    // The day's offset into its lunar year. The walk subtracts each month's length until the
    // offset fits, so offset 0 of a month is its day 1.
    int offset = int(jd - starts[i]);
    forEachMonth(result.year, [&](int month, bool leap, int days) {
        if (offset < days) {
            result.month = month;
            result.leap = leap;
            result.day = offset + 1;
            return false;
        }
        offset -= days;
        return true;
    });
    return result;
}

QDate LunarToGregorian(int year, int month, int day, bool leap)
{
    const QDate none(1, 1, 1);
    // LunarMonthDays gives 0 for a month out of range or a leap month the year lacks, so the day
    // check rejects those as well.
    if (!inTable(year) || day < 1 || day > LunarMonthDays(year, month, leap))
        return none;
    qint64 jd = yearStarts().julian[year - kFirstLunarYear];
    forEachMonth(year, [&](int m, bool l, int days) {
        // Stops before adding the requested month's length, so jd is that month's first day.
        if (m == month && l == leap)
            return false;
        jd += days;
        return true;
    });
    return QDate::fromJulianDay(jd + day - 1);
}

QDate LunarToGregorian(const LunarDate &date)
{
    return LunarToGregorian(date.year, date.month, date.day, date.leap);
}

QDateTime SolarTermMoment(int year, int n)
{
    if (n < 0 || n > 23)
        return {};
    const double jd = astro::SolarTermMoment(year, n);
    const double days = jd - 2440587.5; // since 1970-01-01 00:00 UTC
    // Rounded to the nearest millisecond.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(days * 86400000.0)), Qt::UTC);
}

QDate SolarTermDate(int year, int n)
{
    if (n < 0 || n > 23)
        return {};
    return QDate::fromJulianDay(termJulianDay(year, n));
}

int SolarTermOfDay(const QDate &date)
{
    if (!date.isValid())
        return -1;
    const qint64 jd = date.toJulianDay();
    const TermDays &days = termDays(date.year());
    // Term n lies in month n / 2 + 1, so only two terms can fall in a month: for May, terms 8 and
    // 9.
    const int first = 2 * (date.month() - 1);
    for (int n = first; n <= first + 1; ++n)
        if (days[n] == jd)
            return n;
    return -1;
}

QString SolarTermName(int n)
{
    return n >= 0 && n < 24 ? QString::fromUtf16(kTerms[n]) : QString();
}

int YearGanZhi(const QDate &date)
{
    const int y = date.year();
    const bool beforeSpring = date.month() == 1
        || (date.month() == 2 && date.toJulianDay() < termJulianDay(y, 2));
    // The year turns at 立春 (term 2). y - 1864 makes 1984 give 120, which names stem 0 (甲) and
    // branch 0 (子); before 立春 the previous year's number is used.
    return beforeSpring ? y - 1865 : y - 1864;
}

int MonthGanZhi(const QDate &date)
{
    const int y = date.year();
    const int m = date.month();
    // Counts months continuously. For May 2024: 12·2024 + 5 − 22789 = 1504 (戊辰) before 立夏, term 8,
    // and 1505 (己巳) from that day on.
    int k = 12 * y + m - 22789;
    if (date.toJulianDay() >= termJulianDay(y, 2 * m - 2))
        ++k;
    return k;
}

int DayGanZhi(const QDate &date)
{
    // 1900-01-01 gets 10, which is stem 0 (甲) and branch 10 (戌); each later day adds one.
    return int(date.toJulianDay() - QDate(1900, 1, 1).toJulianDay()) + 10;
}

int LunarYearGanZhi(int lunarYear)
{
    return lunarYear - 1864;
}

QString StemName(int k)
{
    return QString::fromUtf16(kStems[positiveMod(k, 10)]);
}

QString BranchName(int k)
{
    return QString::fromUtf16(kBranches[positiveMod(k, 12)]);
}

QString ZodiacName(int k)
{
    return QString::fromUtf16(kAnimals[positiveMod(k, 12)]);
}

QString GanZhiName(int k)
{
    return StemName(k) + BranchName(k);
}

QString LunarYearName(int year)
{
    QString text;
    // Each decimal digit maps to its character, so 2009 gives 二零零九; a minus sign is not a digit
    // and is dropped.
    for (const QChar c : QString::number(year))
        if (c.isDigit())
            text += QString::fromUtf16(kDigits[c.digitValue()]);
    return text + QStringLiteral("年");
}

QString LunarMonthName(int month, bool leap)
{
    QString name;
    // Months 11 and 12 are spelled out because kDigits ends at 十, and month 1 has its own name.
    if (month == 1)
        name = QStringLiteral("正");
    else if (month == 12)
        name = QStringLiteral("腊");
    else if (month == 11)
        name = QStringLiteral("十一");
    else if (month >= 2 && month <= 10)
        name = QString::fromUtf16(kDigits[month]);
    else
        return {};
    return (leap ? QStringLiteral("闰") : QString()) + name + QStringLiteral("月");
}

QString LunarDayName(int day)
{
    if (day < 1 || day > 30)
        return {};
    // Days 1..10 take 初, 11..19 take 十 plus a digit, and 21..29 take 廿 plus a digit: 21 gives 廿一.
    if (day <= 10)
        return QStringLiteral("初") + QString::fromUtf16(kDigits[day]);
    if (day < 20)
        return QStringLiteral("十") + QString::fromUtf16(kDigits[day - 10]);
    if (day == 20)
        return QStringLiteral("二十");
    if (day < 30)
        return QStringLiteral("廿") + QString::fromUtf16(kDigits[day - 20]);
    return QStringLiteral("三十");
}

QDate ConvertLunarDate(int direction, const QDate &date)
{
    if (direction == 0) {
        const auto lunar = GregorianToLunar(date);
        if (!lunar)
            return {};
        return QDate(lunar->year, lunar->month, lunar->day); // invalid for 2-30 and the like
    }
    if (!date.isValid())
        return QDate(1, 1, 1);
    return LunarToGregorian(date.year(), date.month(), date.day(), false);
}

QString WeekdayName(int lunarFlag, const QDate &date)
{
    static const char16_t *const names[] = {u"星期天", u"星期一", u"星期二", u"星期三",
                                            u"星期四", u"星期五", u"星期六"};
    const QDate day = lunarFlag == 1 ? ConvertLunarDate(1, date) : date;
    if (!day.isValid())
        return {};
    // dayOfWeek runs 1 (Monday) to 7 (Sunday), and % 7 turns Sunday into index 0 to match names.
    return QString::fromUtf16(names[day.dayOfWeek() % 7]);
}

QString LongDateWithLunar(const QDate &date)
{
    if (!date.isValid())
        return {};
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QString text = QStringLiteral("%1年%2月%3日 %4")
                       .arg(date.year())
                       .arg(date.month())
                       .arg(date.day())
                       .arg(chinese.dayName(date.dayOfWeek(), QLocale::LongFormat));
    const auto lunar = GregorianToLunar(date);
    if (!lunar)
        return text;
    // The cycle number is that of the lunar year, so a day before the lunar new year is named with
    // the previous year's stem, branch and animal.
    const int k = LunarYearGanZhi(lunar->year);
    return text + QStringLiteral("(") + GanZhiName(k) + ZodiacName(k) + QStringLiteral("年 ")
        + LunarMonthName(lunar->month, lunar->leap) + LunarDayName(lunar->day) + QStringLiteral(")");
}
