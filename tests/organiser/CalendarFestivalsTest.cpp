/*
 * Checks the festival tables and what is built from them: the size and stored form of the
 * Gregorian, lunar and weekday lists, which names DesktopFestivals().on() finds for a day and
 * which DayPicture that day gets, how a leap lunar month is kept apart from the ordinary one,
 * which caption CalendarCellCaption puts in a month cell, and the lines of the CalendarDayHint
 * text. Every expectation comes from fixed dates, so the results depend only on the calendar code
 * and not on the clock.
 */
#include "organiser/base/CalendarFestivals.h"

#include "core/calendar/ChineseCalendar.h"

#include <gtest/gtest.h>

TEST(CalendarFestivalsTest, ListsHoldEveryEntryInTheirForm)
{
    // These counts pin the lengths of the three tables, so adding or dropping an entry means
    // changing them here. The two string checks show the stored form of an entry, with the name
    // after '@': the eve is the first lunar entry and 感恩节 is the last weekday entry.
    EXPECT_EQ(GregorianFestivals().size(), 99);
    EXPECT_EQ(LunarFestivals().size(), 13);
    EXPECT_EQ(WeekdayFestivals().size(), 12);
    EXPECT_EQ(LunarFestivals().first(), QStringLiteral("0100=1@除夕"));
    EXPECT_EQ(WeekdayFestivals().last(), QStringLiteral("1144=2@感恩节"));
}

TEST(CalendarFestivalsTest, FestivalsFallOnTheirDays)
{
    struct Case
    {
        QDate day;
        const char *name;
        // The picture expected from picture(false). With false an empty day gives None, and with
        // true it gives Appointment.
        DayPicture picture;
    };
    // 2024-05-12 expects Gregorian and not Weekday because 国际护士节 from the Gregorian list falls on
    // the same day, and Gregorian entries rank above weekday ones.
    const Case cases[] = {
        // the eve is the day before lunar 01-01, whether the 12th month has 29 or 30 days
        {QDate(2024, 2, 9), "除夕", DayPicture::Lunar},
        {QDate(2025, 1, 28), "除夕", DayPicture::Lunar},
        {QDate(2026, 2, 16), "除夕", DayPicture::Lunar},
        {QDate(2009, 1, 25), "除夕", DayPicture::Lunar},
        {QDate(2024, 2, 10), "春节", DayPicture::Lunar},
        {QDate(2024, 6, 10), "端午节", DayPicture::Lunar},
        {QDate(2025, 5, 31), "端午节", DayPicture::Lunar},
        {QDate(2026, 6, 19), "端午节", DayPicture::Lunar},
        {QDate(2024, 9, 17), "中秋节", DayPicture::Lunar},
        {QDate(2025, 10, 6), "中秋节", DayPicture::Lunar},
        {QDate(2026, 9, 25), "中秋节", DayPicture::Lunar},
        {QDate(2025, 1, 1), "新年元旦", DayPicture::Gregorian},
        {QDate(2026, 12, 25), "圣诞节", DayPicture::Gregorian},
        // second Sunday of May, third Sunday of June, last Sunday of January,
        // fourth Thursday of November
        {QDate(2024, 5, 12), "国际母亲节", DayPicture::Gregorian}, // also 国际护士节
        {QDate(2025, 5, 11), "国际母亲节", DayPicture::Weekday},
        {QDate(2026, 5, 10), "国际母亲节", DayPicture::Weekday},
        {QDate(2024, 6, 16), "父亲节", DayPicture::Weekday},
        {QDate(2026, 6, 21), "父亲节", DayPicture::Weekday},
        {QDate(2024, 1, 28), "世界麻风日", DayPicture::Weekday},
        {QDate(2025, 1, 26), "世界麻风日", DayPicture::Weekday},
        {QDate(2024, 11, 28), "感恩节", DayPicture::Weekday},
        {QDate(2025, 11, 27), "感恩节", DayPicture::Weekday},
    };
    // Each case is checked three ways. The name must be in all() for that day, the picture must
    // match, and the name must be absent seven days before and after. The last check catches a
    // rule that matches a whole week or lands on the wrong week.
    for (const Case &c : cases) {
        const DayFestivals f = DesktopFestivals().on(c.day);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_TRUE(f.all().contains(name)) << c.day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(f.picture(false), c.picture) << c.day.toString(Qt::ISODate).toStdString();
        // the same names a week before and after are gone
        EXPECT_FALSE(DesktopFestivals().on(c.day.addDays(7)).all().contains(name));
        EXPECT_FALSE(DesktopFestivals().on(c.day.addDays(-7)).all().contains(name));
    }
    // The picture follows the first entry: lunar, Gregorian, weekday, appointment.
    DayFestivals both;
    // With only a Gregorian and a weekday name the Gregorian list decides. Adding a lunar name
    // afterwards takes over, so the rank does not depend on the order in which the lists were
    // filled.
    both.gregorian << QStringLiteral("国际音乐日");
    both.weekday << QStringLiteral("国际住房日");
    EXPECT_EQ(both.picture(true), DayPicture::Gregorian);
    both.lunar << QStringLiteral("重阳节");
    EXPECT_EQ(both.picture(true), DayPicture::Lunar);
    // An empty day is drawn as an appointment only when the flag is true. With false nothing is
    // drawn.
    EXPECT_EQ(DayFestivals().picture(true), DayPicture::Appointment);
    EXPECT_EQ(DayFestivals().picture(false), DayPicture::None);
}

TEST(CalendarFestivalsTest, LeapMonthDaysAreNotTheOrdinaryMonthsFestivals)
{
    // 1995 has a leap 8th month, 2025 a leap 6th month.
    ASSERT_EQ(LunarLeapMonth(1995), 8);
    // The optional last argument chooses the leap month. The two calls give the ordinary and the
    // leap 8-15 of 1995, and the leap one is the later date.
    const QDate midAutumn = LunarToGregorian(1995, 8, 15);
    const QDate leapMidAutumn = LunarToGregorian(1995, 8, 15, true);
    EXPECT_TRUE(DesktopFestivals().on(midAutumn).lunar.contains(QStringLiteral("中秋节")));
    // No lunar entry matches a day in the leap month, so the leap 8-15 gets no 中秋节 and its cell
    // caption has to come from something else.
    EXPECT_TRUE(DesktopFestivals().on(leapMidAutumn).lunar.isEmpty());
    EXPECT_NE(CalendarCellCaption(leapMidAutumn, DesktopFestivals().on(leapMidAutumn)).text, QStringLiteral("中秋节"));

    // In 2025 the 7th month follows the leap 6th, so 七夕 lands on 29 August. A lookup that counted
    // the leap month as the 7th would miss this date.
    ASSERT_EQ(LunarLeapMonth(2025), 6);
    // 七夕 is in the 7th month that follows the leap 6th
    EXPECT_TRUE(DesktopFestivals().on(QDate(2025, 8, 29)).lunar.contains(QStringLiteral("七夕中国情人节")));
}

TEST(CalendarFestivalsTest, CellCaptionPrefersTraditionalFestivalThenTermThenOtherDaysThenLunarDay)
{
    struct Case
    {
        QDate day;
        const char *text;
        CellCaption::Tone tone;
    };
    // The cases walk down the caption ranks: traditional lunar festival, then solar term, then
    // other festival names, then the lunar day itself. Several dates hold two candidates to show
    // which one wins.
    const Case cases[] = {
        {QDate(2024, 9, 17), "中秋节", CellCaption::Festival},
        {QDate(2024, 10, 11), "重阳节", CellCaption::Festival},
        {QDate(2025, 3, 12), "植树节", CellCaption::Festival}, // the first of several names
        {QDate(2020, 10, 1), "中秋节", CellCaption::Festival}, // over 国际音乐日
        {QDate(2024, 4, 4), "清明", CellCaption::Term},
        {QDate(2033, 12, 21), "冬至", CellCaption::Term}, // over 国际篮球日
        {QDate(2024, 3, 20), "春分", CellCaption::Term},
        {QDate(2024, 12, 25), "圣诞节", CellCaption::Festival},
        {QDate(2024, 5, 12), "国际护士节", CellCaption::Festival}, // before the weekday list's 国际母亲节
        {QDate(2026, 4, 5), "清明", CellCaption::Term},
        {QDate(2024, 4, 9), "三月", CellCaption::Lunar},       // a month's first day
        {QDate(2024, 4, 8), "三十", CellCaption::Lunar},
        {QDate(2025, 7, 25), "闰六月", CellCaption::Lunar},
    };
    // Text and tone are checked separately, so a right text with the wrong colour class still
    // fails.
    for (const Case &c : cases) {
        const CellCaption caption = CalendarCellCaption(c.day, DesktopFestivals().on(c.day));
        EXPECT_EQ(caption.text, QString::fromUtf8(c.text)) << c.day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(caption.tone, c.tone) << c.day.toString(Qt::ISODate).toStdString();
    }
}

TEST(CalendarFestivalsTest, DayHintShowsDatesCycleFestivalsAndTitles)
{
    const QDate day(2009, 6, 15);
    // With no titles passed the hint holds only its three date lines: the Gregorian date with
    // weekday and week number, the lunar date in Chinese numerals, and the sexagenary year, month
    // and day.
    QStringList lines = CalendarDayHint(day, DesktopFestivals().on(day), {}).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("公元= 2009年06月15日 星期一  第25周"));
    EXPECT_EQ(lines[1], QStringLiteral("农历= 二零零九年五月廿三"));
    // Only the start and the end of the 干支 line are fixed, which leaves the day's stem and branch
    // unchecked.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("干支= 己丑(牛)年庚午月"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("日")));

    const QDate christmas(2024, 12, 25);
    // The day's festival names and two titles add two lines: 节日 lists the names, and 信息 joins the
    // titles with a space.
    lines = CalendarDayHint(christmas, DesktopFestivals().on(christmas), {QStringLiteral("聚餐"), QStringLiteral("送礼")})
                .split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[3], QStringLiteral("节日= 圣诞节"));
    EXPECT_EQ(lines[4], QStringLiteral("信息= 聚餐 送礼"));
}
