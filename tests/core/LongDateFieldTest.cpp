#include "core/widgets/BrowseEdit.h"

#include <QApplication>
#include <QDateEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Typed
{
    const char *keys;     // typed after the field got the focus (caret on the year)
    QDate date;
    const char *why;
};

} // namespace

// Typing a whole date moves from part to part: a part that is full, or a
// separator typed after it, goes on to the next one.
TEST(LongDateField, TypingADateMovesBetweenItsParts)
{
    const QList<Typed> cases = {
        {"20240315", QDate(2024, 3, 15), "two-digit month and day"},
        {"2024315", QDate(2024, 3, 15), "a month that cannot take a second digit"},
        {"2024-1-5", QDate(2024, 1, 5), "dashes"},
        {"2024/12/25", QDate(2024, 12, 25), "slashes"},
        {"2024.1.15", QDate(2024, 1, 15), "points"},
        {"2024 1 15", QDate(2024, 1, 15), "spaces"},
        {"2024-1-", QDate(2024, 1, 3), "the day left as it was"},
    };
    for (const Typed &c : cases) {
        QWidget window;
        QDateEdit *date = NewLongDateEdit(&window, QStringLiteral("DDate"));
        date->setDate(QDate(2020, 10, 3));
        window.show();
        date->setFocus(Qt::TabFocusReason);
        PutCaretOnYear(date);
        QTest::keyClicks(date, QString::fromLatin1(c.keys));
        EXPECT_EQ(date->date().toString(Qt::ISODate).toStdString(), c.date.toString(Qt::ISODate).toStdString()) << c.why;
        EXPECT_EQ(date->text().count(QLatin1Char('-')) + date->text().count(QLatin1Char('/')), 0) << c.why;
    }
}

// A separator typed on the last part that takes digits leaves the caret where it is.
TEST(LongDateField, ASeparatorOnTheDayStaysOnTheDay)
{
    QWidget window;
    QDateEdit *date = NewLongDateEdit(&window, QStringLiteral("DDate"));
    date->setDate(QDate(2024, 10, 3));
    window.show();
    date->setFocus(Qt::TabFocusReason);
    date->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(date, Qt::Key_Minus);
    EXPECT_EQ(date->currentSection(), QDateTimeEdit::DaySection);
    EXPECT_EQ(date->date(), QDate(2024, 10, 3));
}
