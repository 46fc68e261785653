/*
 * Registers holidays and holidays-add. holidays prints a year's days from the loaded table.
 * holidays-add parses a holiday file and, only when it parses, copies its bytes unchanged beside
 * the book, then prints the number of days and the years they cover.
 */
#include "organiser/base/HolidayTable.h"
#include "tools/hbtool/Commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// The days off and the weekend days worked of YEAR, in date order.
int holidays(const QStringList &args)
{
    static const QRegularExpression yearForm(QStringLiteral("^\\d{4}$"));
    // Exactly four digits, so the toInt below cannot fail.
    if (args.size() != 1 || !yearForm.match(args[0]).hasMatch()) {
        HbErr(QStringLiteral("usage: hbtool holidays YEAR"));
        return 2;
    }
    const int year = args[0].toInt();
    const HolidayTable &table = Holidays();
    if (!table.hasYear(year)) {
        HbErr(QStringLiteral("hbtool holidays: no holiday data for %1").arg(year));
        return 1;
    }
    for (const HolidayDay &d : table.year(year))
        HbOut(HolidayLine(d));
    return 0;
}

// Checks FILE and copies it into the holidays/ folder beside DB, where the
// program reads it over the shipped days.
int holidaysAdd(const QStringList &args)
{
    if (args.size() != 2) {
        HbErr(QStringLiteral("usage: hbtool holidays-add DB FILE"));
        return 2;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        HbErr(QStringLiteral("hbtool holidays-add: cannot read %1").arg(args[1]));
        return 1;
    }
    const QByteArray bytes = in.readAll();
    // The copy keeps the base name with a .txt ending, so adding a file of the same base name
    // again replaces the earlier copy.
    const QString name = QFileInfo(args[1]).completeBaseName() + QStringLiteral(".txt");
    QString error;
    const auto days = ParseHolidays(QString::fromUtf8(bytes), QFileInfo(args[1]).fileName(), &error);
    if (!days) {
        HbErr(QStringLiteral("hbtool holidays-add: %1").arg(error));
        return 1;
    }
    const QString folder = HolidayFolder(QFileInfo(args[0]).absolutePath());
    QSaveFile out(QDir(folder).filePath(name));
    // mkpath comes first because the folder may not exist yet; QSaveFile replaces the target only
    // on commit, so a failed write leaves an earlier copy as it was.
    if (!QDir().mkpath(folder) || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        HbErr(QStringLiteral("hbtool holidays-add: cannot write %1").arg(QDir(folder).filePath(name)));
        return 1;
    }
    // A throwaway table is filled only to list the distinct years of the parsed days.
    HolidayTable added;
    added.setYears(*days);
    QStringList years;
    for (int y : added.years())
        years << QString::number(y);
    HbOut(QStringLiteral("%1|%2").arg(days->size()).arg(years.join(QLatin1Char(','))));
    return 0;
}

HbCommandRegistrar r1("holidays", "YEAR             the year's holidays: yyyy-mm-dd|休|name, yyyy-mm-dd|班|name", holidays);
HbCommandRegistrar r2("holidays-add", "DB FILE      check a holiday file and read it over the shipped days", holidaysAdd);

} // namespace
