/*
 * A masked line edit for a date plus a leap-month check box that is visible only in lunar mode.
 * m_lunar decides whether the text is read as a Gregorian or a lunar date, and setCalendar
 * rewrites the text from one calendar into the other.
 */
#include "organiser/DateBox.h"
#include "organiser/base/Recurrence.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>

DateBox::DateBox(const QString &objectName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(objectName + QStringLiteral("Text"));
    // Only digits fit the mask, and a partly typed date fails to parse and gives no day.
    m_edit->setInputMask(QStringLiteral("9999-99-99"));
    // Wide enough for one character more than a full date, plus room for the frame.
    m_edit->setMaximumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-000")) + 16);
    m_leap = new QCheckBox(QStringLiteral("闰月"), this);
    m_leap->setObjectName(objectName + QStringLiteral("Leap"));
    m_leap->setVisible(false);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_edit);
    row->addWidget(m_leap);
    row->addStretch();
}

QString DateBox::text() const
{
    return m_edit->text();
}

bool DateBox::leap() const
{
    // A ticked box counts only in lunar mode.
    return m_lunar && m_leap->isChecked();
}

void DateBox::setText(const QString &text, bool leap)
{
    // Longer text is cut to the ten characters the mask holds.
    m_edit->setText(text.left(10));
    m_leap->setChecked(leap);
}

void DateBox::setGregorian(const QDate &day)
{
    setText(day.toString(QStringLiteral("yyyy-MM-dd")));
}

void DateBox::setLunar(const LunarDate &day)
{
    setText(LunarDateText(day), day.leap);
}

std::optional<QDate> DateBox::gregorian() const
{
    const QDate d = QDate::fromString(text(), QStringLiteral("yyyy-MM-dd"));
    // Returns none in lunar mode even when the text is a valid Gregorian date.
    if (m_lunar || !d.isValid())
        return std::nullopt;
    return d;
}

std::optional<LunarDate> DateBox::lunar() const
{
    if (!m_lunar)
        return std::nullopt;
    return ParseLunarDateText(text(), m_leap->isChecked());
}

std::optional<QDate> DateBox::day() const
{
    if (!m_lunar)
        return gregorian();
    if (const auto l = lunar())
        return LunarDay(*l);
    return std::nullopt;
}

void DateBox::setCalendar(bool toLunar)
{
    // Without this early return, switching to the same calendar would reread the text and could
    // rewrite it.
    if (toLunar == m_lunar)
        return;
    if (toLunar) {
        // The day is read in the old calendar before m_lunar flips. gregorian() and lunar() each
        // return none outside their own mode.
        const auto g = gregorian();
        m_lunar = true;
        // When there is no valid day or no lunar equivalent, the text stays as typed and is now
        // read as a lunar date.
        if (g)
            if (const auto l = GregorianToLunar(*g))
                setLunar(*l);
    } else {
        const auto l = lunar();
        m_lunar = false;
        if (l)
            setGregorian(LunarDay(*l));
        // The leap box is cleared so that a stale tick does not come back on a later switch to
        // lunar.
        m_leap->setChecked(false);
    }
    m_leap->setVisible(m_lunar);
}
