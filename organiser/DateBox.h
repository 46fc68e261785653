#pragma once

#include "core/calendar/ChineseCalendar.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QLineEdit;

// A day typed as "yyyy-mm-dd" in the Gregorian or the lunar calendar. A lunar
// day is kept as its own numbers with a leap-month box beside them, so the 30th
// of a month and leap months are held as typed and never pass through a
// Gregorian date.
class DateBox : public QWidget
{
    Q_OBJECT
public:
    explicit DateBox(const QString &objectName, QWidget *parent = nullptr);

    bool isLunar() const { return m_lunar; }
    QString text() const;             // "yyyy-mm-dd" as typed
    bool leap() const;
    void setText(const QString &text, bool leap = false);
    void setGregorian(const QDate &day);
    void setLunar(const LunarDate &day);

    // The day the text names in the box's calendar; none when it names none.
    std::optional<QDate> gregorian() const;     // Gregorian mode only
    std::optional<LunarDate> lunar() const;     // lunar mode only
    // The Gregorian day of the box in either calendar.
    std::optional<QDate> day() const;

    // Switches the calendar, converting the day; a day that cannot be
    // converted stays as typed. Switching to the calendar held changes nothing.
    void setCalendar(bool lunar);

    QLineEdit *edit() const { return m_edit; }
    QCheckBox *leapBox() const { return m_leap; }

private:
    QLineEdit *m_edit;
    QCheckBox *m_leap;
    bool m_lunar = false;
};
