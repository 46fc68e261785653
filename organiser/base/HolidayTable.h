#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The statutory holidays: the days off of each holiday and the weekend days
// that are working days instead (调休). A holiday file holds one day a line,
//   yyyy-mm-dd|休|name   a day off of the holiday name
//   yyyy-mm-dd|班|name   a weekend day worked for the holiday name
// with blank lines and lines starting with # left out.
enum class HolidayMark { None, Off, Work };

struct HolidayDay
{
    QDate day;
    HolidayMark mark = HolidayMark::None;
    QString name;
};

// 休 or 班; empty for HolidayMark::None.
QString HolidayMarkText(HolidayMark mark);
// One line of a holiday file, as hbtool holidays prints it.
QString HolidayLine(const HolidayDay &d);

// Reads a holiday file's text; source names the file in the message. None when
// a line is not in the form above, names no day, or repeats a day, or when the
// text has no day at all; error then says which line.
std::optional<QList<HolidayDay>> ParseHolidays(const QString &text, const QString &source, QString *error);

class HolidayTable
{
public:
    // A year in which days holds a day off is replaced by days' days of that
    // year; days of other years (a December day worked for the next year's
    // holiday) are added to what the table holds.
    void setYears(const QList<HolidayDay> &days);

    bool hasYear(int year) const { return m_years.contains(year); }
    QList<int> years() const;
    // The year's days in date order; empty for a year without data.
    QList<HolidayDay> year(int year) const;
    HolidayMark mark(const QDate &day) const;
    // The holiday's name of a listed day; empty otherwise.
    QString name(const QDate &day) const;
    // Monday to Friday unless a day off, and the weekend days worked.
    bool isWorkingDay(const QDate &day) const;

private:
    QHash<int, QList<HolidayDay>> m_years;
    QHash<QDate, HolidayDay> m_days;
};

// The days shipped with the program.
const QString &ShippedHolidayText();

// The shipped table with the files *.txt of folder read over it in name order:
// a year a file lists replaces the shipped one. A file that cannot be read is
// left out and its message added to errors.
HolidayTable LoadHolidayTable(const QString &folder, QStringList *errors = nullptr);

// The folder of the holiday files in a data folder.
QString HolidayFolder(const QString &dataFolder);

// The table the program uses: the shipped days with the data folder's
// holidays/ over them, read once; ReloadHolidays reads them again.
const HolidayTable &Holidays();
void ReloadHolidays();
