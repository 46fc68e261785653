#include "core/calendar/Astronomy.h"
#include "core/calendar/ChineseCalendar.h"
#include "tools/hbtool/Commands.h"

namespace {

QDate parseDay(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// One line per day: date|lunar year|lunar month (negative when leap)|lunar day|
// solar term or -|year, month and day stem-branch.
int lunar(const QStringList &args)
{
    const QDate from = args.size() == 2 ? parseDay(args[0]) : QDate();
    const QDate to = args.size() == 2 ? parseDay(args[1]) : QDate();
    if (!from.isValid() || !to.isValid()) {
        HbErr(QStringLiteral("usage: hbtool lunar FROM TO   (dates as yyyy-mm-dd, from %1 to %2)")
                  .arg(dayText(FirstLunarDay()), dayText(LastLunarDay())));
        return 2;
    }
    if (from > to) {
        HbErr(QStringLiteral("hbtool lunar: %1 is after %2").arg(args[0], args[1]));
        return 1;
    }
    // Outside the lunar table there is no lunar date, and solar terms far from
    // it are worked out afresh for every day.
    if (from < FirstLunarDay() || to > LastLunarDay()) {
        HbErr(QStringLiteral("hbtool lunar: the calendar covers %1 to %2 only")
                  .arg(dayText(FirstLunarDay()), dayText(LastLunarDay())));
        return 1;
    }
    const QString none = QStringLiteral("-");
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        QStringList fields{dayText(d)};
        if (const auto l = GregorianToLunar(d))
            fields << QString::number(l->year) << QString::number(l->leap ? -l->month : l->month)
                   << QString::number(l->day);
        else
            fields << none << none << none;
        const int term = SolarTermOfDay(d);
        fields << (term < 0 ? none : SolarTermName(term)) << GanZhiName(YearGanZhi(d))
               << GanZhiName(MonthGanZhi(d)) << GanZhiName(DayGanZhi(d));
        HbOut(fields.join(QLatin1Char('|')));
    }
    return 0;
}

// Works the lunar year words out afresh from the new moons and solar terms.
int lunarTable(const QStringList &args)
{
    bool ok1 = false, ok2 = false;
    const int first = args.size() == 2 ? args[0].toInt(&ok1) : 0;
    const int last = args.size() == 2 ? args[1].toInt(&ok2) : 0;
    if (!ok1 || !ok2 || first > last || first < 1000 || last > 3000) {
        HbErr(QStringLiteral("usage: hbtool lunar-table FIRST LAST   (lunar years)"));
        return 2;
    }
    const auto words = astro::DeriveLunarYearWords(first, last);
    for (int i = 0; i < int(words.size()); ++i)
        HbOut(QStringLiteral("%1 0x%2").arg(first + i).arg(QString::number(words[i], 16).rightJustified(4, QLatin1Char('0')).toUpper()));
    return 0;
}

HbCommandRegistrar r1("lunar", "FROM TO          lunar date, solar term and stem-branch of each day "
                              "(1900-01-31 to 2101-01-28)", lunar);
HbCommandRegistrar r2("lunar-table", "FIRST LAST  lunar year words worked out from new moons and terms", lunarTable);

} // namespace
