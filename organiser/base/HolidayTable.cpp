/*
 * Reads holiday files into a table that tells, for each day, whether it is a day off, a weekend
 * day worked, or neither, and whether it is a working day. Each line of a file is a date, 休 or 班,
 * and a holiday name. ParseHolidays checks a whole text and returns either all of its days or
 * none, and setYears merges those days into the table year by year. LoadHolidayTable applies the
 * shipped resource first and then each *.txt of the holiday folder in name order, so later files
 * win. Holidays keeps a single table for the program, built on first use, and ReloadHolidays
 * rebuilds and replaces it.
 */
#include "organiser/base/HolidayTable.h"
#include "core/settings/AppPaths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>

QString HolidayMarkText(HolidayMark mark)
{
    switch (mark) {
    case HolidayMark::Off: return QStringLiteral("休");
    case HolidayMark::Work: return QStringLiteral("班");
    case HolidayMark::None: break;
    }
    return {};
}

QString HolidayLine(const HolidayDay &d)
{
    return d.day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('|') + HolidayMarkText(d.mark)
        + QLatin1Char('|') + d.name;
}

std::optional<QList<HolidayDay>> ParseHolidays(const QString &text, const QString &source, QString *error)
{
    // The name must start with a non-space character; the whole line has already been trimmed
    // before matching.
    static const QRegularExpression form(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})\\|(休|班)\\|(\\S.*)$"));
    const auto fail = [&](int line, const QString &why) {
        if (error)
            *error = QStringLiteral("%1 第 %2 行%3").arg(source).arg(line).arg(why);
        // The first bad line ends parsing, so a text with one bad line contributes no days at all.
        return std::nullopt;
    };
    QList<HolidayDay> days;
    QSet<QDate> seen;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const auto m = form.match(line);
        if (!m.hasMatch())
            return fail(i + 1, QStringLiteral("不是 yyyy-mm-dd|休|名称 或 yyyy-mm-dd|班|名称：%1").arg(line));
        const QDate day = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid())
            return fail(i + 1, QStringLiteral("的日期不存在：%1").arg(m.captured(1)));
        // A date repeated within one text is refused, whatever its mark.
        if (seen.contains(day))
            return fail(i + 1, QStringLiteral("的日期重复：%1").arg(m.captured(1)));
        seen.insert(day);
        days.append({day, m.captured(2) == QStringLiteral("休") ? HolidayMark::Off : HolidayMark::Work,
                     m.captured(3).trimmed()});
    }
    // A text of only blank lines and comments also fails, and so does the empty text returned for
    // an unreadable shipped resource.
    if (days.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 没有一天节假日").arg(source);
        return std::nullopt;
    }
    return days;
}

void HolidayTable::setYears(const QList<HolidayDay> &days)
{
    QHash<int, QList<HolidayDay>> byYear;
    QSet<int> withDaysOff;
    for (const HolidayDay &d : days) {
        byYear[d.day.year()].append(d);
        if (d.mark == HolidayMark::Off)
            withDaysOff.insert(d.day.year());
    }
    const auto earlier = [](const HolidayDay &a, const HolidayDay &b) { return a.day < b.day; };
    for (auto it = byYear.begin(); it != byYear.end(); ++it) {
        QList<HolidayDay> &year = m_years[it.key()];
        // A year that holds a day off is treated as complete: its old days leave m_days before the
        // new list replaces it.
        if (withDaysOff.contains(it.key())) {
            for (const HolidayDay &old : year)
                m_days.remove(old.day);
            year = *it;
        } else {
            // Only weekend days worked, such as the last days of December
            // worked for the next 元旦: added to the year, not replacing it.
            for (const HolidayDay &d : *it) {
                // Only an entry with the same date is replaced and the others are kept, so a file
                // whose only days in some year are 班 days leaves that year's 休 days in place.
                year.erase(std::remove_if(year.begin(), year.end(), [&](const HolidayDay &o) { return o.day == d.day; }),
                           year.end());
                year.append(d);
            }
        }
        // Sorting after the merge keeps year() in date order.
        std::sort(year.begin(), year.end(), earlier);
        // Insertion runs after the removal, and an entry already in m_days for the same date is
        // overwritten.
        for (const HolidayDay &d : *it)
            m_days.insert(d.day, d);
    }
}

QList<int> HolidayTable::years() const
{
    // QHash keys come in no set order, hence the sort.
    QList<int> out = m_years.keys();
    std::sort(out.begin(), out.end());
    return out;
}

QList<HolidayDay> HolidayTable::year(int year) const
{
    return m_years.value(year);
}

HolidayMark HolidayTable::mark(const QDate &day) const
{
    const auto it = m_days.constFind(day);
    return it == m_days.constEnd() ? HolidayMark::None : it->mark;
}

QString HolidayTable::name(const QDate &day) const
{
    const auto it = m_days.constFind(day);
    return it == m_days.constEnd() ? QString() : it->name;
}

bool HolidayTable::isWorkingDay(const QDate &day) const
{
    switch (mark(day)) {
    case HolidayMark::Off: return false;
    case HolidayMark::Work: return true;
    case HolidayMark::None: break;
    }
    // A listed mark overrides the weekday; otherwise dayOfWeek runs from 1 (Monday) to 7, so 1 to
    // 5 are working days. An invalid day without a mark is not a working day.
    return day.isValid() && day.dayOfWeek() <= 5;
}

const QString &ShippedHolidayText()
{
    // The resource is read once per run; one that cannot be opened gives empty text, which
    // ParseHolidays then reports.
    static const QString text = [] {
        QFile f(QStringLiteral(":/holidays/holidays.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }();
    return text;
}

HolidayTable LoadHolidayTable(const QString &folder, QStringList *errors)
{
    HolidayTable table;
    QString error;
    // If the shipped text fails to parse, the table starts empty, but loading still goes on to the
    // folder.
    if (const auto shipped = ParseHolidays(ShippedHolidayText(), QStringLiteral("holidays.txt"), &error))
        table.setYears(*shipped);
    else if (errors)
        errors->append(error);
    if (folder.isEmpty())
        return table;
    const QDir dir(folder);
    // Name order decides the winner when two files list days off in the same year: the later name
    // replaces that year.
    for (const QString &name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Readable, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) {
            if (errors)
                errors->append(QStringLiteral("%1 读不出来").arg(name));
            continue;
        }
        // A file that fails to parse leaves the table as it was; error is overwritten by each
        // failure before being appended.
        if (const auto days = ParseHolidays(QString::fromUtf8(f.readAll()), name, &error))
            table.setYears(*days);
        else if (errors)
            errors->append(error);
    }
    return table;
}

QString HolidayFolder(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("holidays"));
}

namespace {

std::unique_ptr<HolidayTable> &current()
{
    // This stays empty until the first call to Holidays or ReloadHolidays.
    static std::unique_ptr<HolidayTable> table;
    return table;
}

} // namespace

const HolidayTable &Holidays()
{
    if (!current())
        ReloadHolidays();
    return *current();
}

void ReloadHolidays()
{
    QStringList errors;
    // The new table is built completely before it replaces the old one, and problems go to the
    // warning log instead of stopping the load.
    auto table = std::make_unique<HolidayTable>(LoadHolidayTable(HolidayFolder(DataFolder()), &errors));
    for (const QString &e : errors)
        qWarning().noquote() << e;
    current() = std::move(table);
}
