/*
 * Turns the three festival lists into lookup tables and reports, for a date, its lunar, Gregorian
 * and weekday-in-month festivals, then formats these with solar terms, lunar and 干支 names and the
 * holiday table into a cell caption and a multi-line hint. FestivalTable::add parses each entry
 * into one of three hashes keyed by a number, and on() computes the same keys from a date.
 * DesktopFestivals builds one table from all three lists on first use, and callers pass its
 * DayFestivals to CalendarCellCaption, CalendarDayHint or DayFestivals::picture.
 */
#include "organiser/base/CalendarFestivals.h"
#include "organiser/base/HolidayTable.h"

#include "core/calendar/ChineseCalendar.h"

#include <QHash>

// Kind 0 entries. A name field may hold several names separated by blanks, and a cell caption
// shows only the part before the first blank.
QStringList GregorianFestivals()
{
    return {
        QStringLiteral("0101=0@新年元旦"),
        QStringLiteral("0202=0@世界湿地日"),
        QStringLiteral("0207=0@国际声援南非日"),
        QStringLiteral("0210=0@国际气象节"),
        QStringLiteral("0212=0@国际足球比赛日"),
        QStringLiteral("0214=0@西方情人节"),
        QStringLiteral("0301=0@国际海豹日"),
        QStringLiteral("0303=0@全国爱耳日"),
        QStringLiteral("0308=0@国际妇女节"),
        QStringLiteral("0312=0@植树节 孙中山逝世纪念日 复活节"),
        QStringLiteral("0314=0@国际警察日"),
        QStringLiteral("0315=0@国际消费者权益日"),
        QStringLiteral("0317=0@中国国医节 国际航海日"),
        QStringLiteral("0321=0@世界儿歌日"),
        QStringLiteral("0322=0@世界水日"),
        QStringLiteral("0323=0@世界气象日"),
        QStringLiteral("0324=0@世界防治结核病日"),
        QStringLiteral("0325=0@全国中小学生安全教育日"),
        QStringLiteral("0330=0@巴勒斯坦国土日"),
        QStringLiteral("0401=0@愚人节 全国爱国卫生运动月(四月) 税收宣传月(四月)"),
        QStringLiteral("0407=0@世界卫生日"),
        QStringLiteral("0422=0@世界地球日"),
        QStringLiteral("0423=0@世界图书和版权日"),
        QStringLiteral("0424=0@亚非新闻工作者日"),
        QStringLiteral("0501=0@国际劳动节"),
        QStringLiteral("0504=0@中国五四青年节"),
        QStringLiteral("0505=0@碘缺乏病防治日"),
        QStringLiteral("0508=0@世界红十字日"),
        QStringLiteral("0512=0@国际护士节"),
        QStringLiteral("0515=0@国际家庭日"),
        QStringLiteral("0517=0@世界电信日"),
        QStringLiteral("0518=0@国际博物馆日"),
        QStringLiteral("0520=0@全国学生营养日"),
        QStringLiteral("0523=0@国际牛奶日"),
        QStringLiteral("0531=0@世界无烟日"),
        QStringLiteral("0601=0@国际儿童节"),
        QStringLiteral("0605=0@世界环境日"),
        QStringLiteral("0606=0@全国爱眼日"),
        QStringLiteral("0617=0@防治荒漠化和干旱日"),
        QStringLiteral("0623=0@国际奥林匹克日"),
        QStringLiteral("0625=0@全国土地日"),
        QStringLiteral("0626=0@国际反毒品日"),
        QStringLiteral("0701=0@香港回归纪念 中国共产党建党日 世界建筑日"),
        QStringLiteral("0702=0@国际体育记者日"),
        QStringLiteral("0707=0@七七事变 中国人民抗日战争纪念日"),
        QStringLiteral("0711=0@世界人口日"),
        QStringLiteral("0730=0@非洲妇女日"),
        QStringLiteral("0801=0@中国建军节"),
        QStringLiteral("0808=0@中国男子节(爸爸节)"),
        QStringLiteral("0815=0@日本正式宣布无条件投降日"),
        QStringLiteral("0903=0@抗日战争胜利纪念日"),
        QStringLiteral("0908=0@国际扫盲日 国际新闻工作者日"),
        QStringLiteral("0909=0@毛泽东逝世纪念日"),
        QStringLiteral("0910=0@教师节"),
        QStringLiteral("0914=0@世界清洁地球日"),
        QStringLiteral("0916=0@国际臭氧层保护日"),
        QStringLiteral("0917=0@甲午海战(1894年)"),
        QStringLiteral("0918=0@国耻日 九·一八事变纪念日"),
        QStringLiteral("0920=0@国际爱牙日"),
        QStringLiteral("0927=0@世界旅游日"),
        QStringLiteral("0928=0@孔子诞辰"),
        QStringLiteral("1001=0@国际音乐日"),
        QStringLiteral("1002=0@国际和平与民主自由斗争日"),
        QStringLiteral("1004=0@世界动物日"),
        QStringLiteral("1008=0@世界视觉日"),
        QStringLiteral("1009=0@世界邮政日 万国邮联日"),
        QStringLiteral("1010=0@辛亥革命纪念日 世界精神卫生日"),
        QStringLiteral("1013=0@世界保健日 国际教师节"),
        QStringLiteral("1014=0@世界标准日"),
        QStringLiteral("1015=0@国际盲人节(白手杖节)"),
        QStringLiteral("1016=0@世界粮食日"),
        QStringLiteral("1017=0@世界消除贫困日"),
        QStringLiteral("1022=0@世界传统医药日"),
        QStringLiteral("1024=0@联合国日 世界发展信息日"),
        QStringLiteral("1031=0@世界勤俭日 万圣节"),
        QStringLiteral("1107=0@十月社会主义革命纪念日"),
        QStringLiteral("1108=0@中国记者日"),
        QStringLiteral("1109=0@全国消防安全宣传教育日"),
        QStringLiteral("1110=0@世界青年节"),
        QStringLiteral("1111=0@国际科学与和平周(本日所属的一周) 光棍节"),
        QStringLiteral("1112=0@孙中山诞辰纪念日"),
        QStringLiteral("1114=0@世界糖尿病日"),
        QStringLiteral("1117=0@国际大学生节 世界学生节"),
        QStringLiteral("1121=0@世界问候日 世界电视日"),
        QStringLiteral("1129=0@国际声援巴勒斯坦人民国际日"),
        QStringLiteral("1201=0@世界艾滋病日"),
        QStringLiteral("1203=0@世界残疾人日"),
        QStringLiteral("1205=0@国际经济和社会发展志愿人员日"),
        QStringLiteral("1208=0@国际儿童电视日"),
        QStringLiteral("1209=0@世界足球日"),
        QStringLiteral("1210=0@世界人权日"),
        QStringLiteral("1212=0@西安事变纪念日"),
        QStringLiteral("1213=0@南京大屠杀(1937年)纪念日！紧记血泪史！"),
        QStringLiteral("1220=0@澳门回归纪念日"),
        QStringLiteral("1221=0@国际篮球日"),
        QStringLiteral("1224=0@平安夜"),
        QStringLiteral("1225=0@圣诞节"),
        QStringLiteral("1226=0@毛泽东诞辰纪念日"),
        QStringLiteral("1229=0@国际生物多样性日"),
    };
}

// Kind 1 entries. Key 0100 is never the lunar date of a day; on() uses it for the day whose next
// day is lunar 01-01, so the eve is found whether the last month has 29 or 30 days.
QStringList LunarFestivals()
{
    return {
        QStringLiteral("0100=1@除夕"),
        QStringLiteral("0101=1@春节"),
        QStringLiteral("0115=1@元宵节 中国情人节"),
        QStringLiteral("0202=1@龙抬头节"),
        QStringLiteral("0323=1@妈祖生辰 (天上圣母诞辰)"),
        QStringLiteral("0505=1@端午节"),
        QStringLiteral("0707=1@七夕中国情人节"),
        QStringLiteral("0715=1@中元节"),
        QStringLiteral("0815=1@中秋节"),
        QStringLiteral("0909=1@重阳节"),
        QStringLiteral("1208=1@腊八节"),
        QStringLiteral("1223=1@灶君(祭灶)节"),
        QStringLiteral("1224=1@小年"),
    };
}

// Kind 2 entries with key MMWD. For example, 1144 is November, fourth week, Thursday, and 0150 is
// January, last week, Sunday.
QStringList WeekdayFestivals()
{
    return {
        QStringLiteral("0110=2@黑人日"),
        QStringLiteral("0150=2@世界麻风日"),
        QStringLiteral("0520=2@国际母亲节"),
        QStringLiteral("0530=2@全国助残日"),
        QStringLiteral("0630=2@父亲节"),
        QStringLiteral("0911=2@劳动节"),
        QStringLiteral("0932=2@国际和平日"),
        QStringLiteral("0940=2@国际聋人节 世界儿童日"),
        QStringLiteral("0950=2@世界海事日"),
        QStringLiteral("1011=2@国际住房日"),
        QStringLiteral("1013=2@国际减轻自然灾害日(减灾日)"),
        QStringLiteral("1144=2@感恩节"),
    };
}

// Tests lunar, then Gregorian, then weekday festivals, so a day with festivals of several kinds
// shows the lunar picture. An appointment shows only on a day with no festival.
DayPicture DayFestivals::picture(bool hasAppointment) const
{
    if (!lunar.isEmpty())
        return DayPicture::Lunar;
    if (!gregorian.isEmpty())
        return DayPicture::Gregorian;
    if (!weekday.isEmpty())
        return DayPicture::Weekday;
    return hasAppointment ? DayPicture::Appointment : DayPicture::None;
}

void FestivalTable::add(const QStringList &entries)
{
    for (const QString &e : entries) {
        // The '=' must sit at index 4, so the key is exactly four characters. The '@' is searched
        // only after it, so a '@' inside the key is not taken. In "0101=0@新年元旦", eq is 4 and at is
        // 6.
        const qsizetype eq = e.indexOf(QLatin1Char('='));
        const qsizetype at = e.indexOf(QLatin1Char('@'), eq + 1);
        if (eq != 4 || at < 0)
            continue;
        bool keyOk = false, kindOk = false;
        // "0101" reads as 101, the same month * 100 + day number that on() computes. Entries with
        // the same key append their names in the order added.
        const int key = e.left(4).toInt(&keyOk);
        const int kind = e.mid(eq + 1, at - eq - 1).toInt(&kindOk);
        if (!keyOk || !kindOk)
            continue;
        const QString name = e.mid(at + 1);
        // A readable kind other than 0, 1 or 2 is dropped without notice.
        if (kind == 0)
            m_gregorian[key] << name;
        else if (kind == 1)
            m_lunar[key] << name;
        else if (kind == 2)
            m_weekday[key] << name;
    }
}

DayFestivals FestivalTable::on(const QDate &day) const
{
    DayFestivals f;
    // An invalid date yields empty lists rather than a conversion of a bad day.
    if (!day.isValid())
        return f;
    // Looks one day ahead so the eve's names go first in lunar, before the day's own lunar
    // festivals. A next day in a leap first month does not count.
    if (const auto next = GregorianToLunar(day.addDays(1)); next && next->month == 1 && next->day == 1 && !next->leap)
        f.lunar << m_lunar.value(100);
    // A leap month repeats the number of the month before it; its days are not
    // that month's festivals.
    if (const auto l = GregorianToLunar(day); l && !l->leap)
        f.lunar << m_lunar.value(l->month * 100 + l->day);
    f.gregorian = m_gregorian.value(day.month() * 100 + day.day());
    // dayOfWeek gives 1 (Monday) to 7 (Sunday), and % 7 maps Sunday to 0 to match the key's D.
    const int weekday = day.dayOfWeek() % 7;
    // Days 1-7 are week 1, 8-14 week 2 and so on. For the 9th of May, a Sunday, the key is 500 +
    // 20 + 0 = 520.
    const int week = (day.day() - 1) / 7 + 1;
    f.weekday = m_weekday.value(day.month() * 100 + week * 10 + weekday);
    // A day within the last seven days of its month also matches the "last week" key W = 5. For 25
    // May, 25 + 7 = 32 > 31.
    if (day.day() + 7 > day.daysInMonth())
        f.weekday << m_weekday.value(day.month() * 100 + 50 + weekday);
    return f;
}

const FestivalTable &DesktopFestivals()
{
    // A function-local static, so the table is built once, on the first call, and every later call
    // returns the same object.
    static const FestivalTable table = [] {
        FestivalTable t;
        t.add(LunarFestivals());
        t.add(GregorianFestivals());
        t.add(WeekdayFestivals());
        return t;
    }();
    return table;
}

CellCaption CalendarCellCaption(const QDate &day, const DayFestivals &festivals)
{
    // Takes the first blank-separated name of the first entry, skipping leading blanks. It is
    // called only after a check that the list is not empty.
    const auto firstName = [](const QStringList &names) {
        return names.first().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    };
    // The traditional festivals and the solar terms are what a Chinese
    // calendar is read for; the days of the Gregorian lists come after them.
    if (!festivals.lunar.isEmpty())
        return {firstName(festivals.lunar), CellCaption::Festival};
    // SolarTermOfDay returns a negative value on days that are not a solar term.
    if (const int term = SolarTermOfDay(day); term >= 0)
        return {SolarTermName(term), CellCaption::Term};
    // Gregorian names come before weekday names, so a day with both shows its Gregorian festival.
    const QStringList names = festivals.gregorian + festivals.weekday;
    if (!names.isEmpty())
        return {firstName(names), CellCaption::Festival};
    const auto l = GregorianToLunar(day);
    // When the date cannot be converted to a lunar date, the caption has empty text and the Lunar
    // tone.
    if (!l)
        return {};
    // The first lunar day shows the month name, which carries the leap flag. Other days show the
    // day name.
    return {l->day == 1 ? LunarMonthName(l->month, l->leap) : LunarDayName(l->day), CellCaption::Lunar};
}

QString CalendarDayHint(const QDate &day, const DayFestivals &festivals, const QStringList &titles)
{
    QStringList lines;
    // weekNumber is the ISO 8601 week, so early January days may belong to the previous year's
    // last week.
    lines << QStringLiteral("公元= ") + day.toString(QStringLiteral("yyyy'年'MM'月'dd'日' ")) + WeekdayName(0, day)
                 + QStringLiteral("  第") + QString::number(day.weekNumber()) + QStringLiteral("周");
    // The 农历 and 干支 lines appear only when lunar conversion succeeds. The 公元 line is always
    // present.
    if (const auto l = GregorianToLunar(day)) {
        lines << QStringLiteral("农历= ") + LunarYearName(l->year) + LunarMonthName(l->month, l->leap)
                     + LunarDayName(l->day);
        // The same year index gives both the stem-branch name and the zodiac animal in
        // parentheses.
        const int year = YearGanZhi(day);
        lines << QStringLiteral("干支= ") + GanZhiName(year) + QLatin1Char('(') + ZodiacName(year)
                     + QStringLiteral(")年") + GanZhiName(MonthGanZhi(day)) + QStringLiteral("月")
                     + GanZhiName(DayGanZhi(day)) + QStringLiteral("日");
    }
    // Only statutory days off and weekend days worked add a 假日 line, both named from the holiday
    // table.
    switch (Holidays().mark(day)) {
    case HolidayMark::Off: lines << QStringLiteral("假日= ") + Holidays().name(day) + QStringLiteral(" 放假（休）"); break;
    case HolidayMark::Work: lines << QStringLiteral("假日= ") + Holidays().name(day) + QStringLiteral(" 调休上班（班）"); break;
    case HolidayMark::None: break;
    }
    if (!festivals.isEmpty())
        lines << QStringLiteral("节日= ") + festivals.all().join(QLatin1Char(' '));
    if (!titles.isEmpty())
        lines << QStringLiteral("信息= ") + titles.join(QLatin1Char(' '));
    // Lines are joined by newlines with no trailing newline.
    return lines.join(QLatin1Char('\n'));
}
