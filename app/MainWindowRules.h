#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class Shell;

// The upgrade button shows while the database is of another version than the
// program, or still has the small pages of older files.
bool UpgradeButtonVisible(const QString &programVersion, const QString &databaseVersion, bool oldPages = false);
// What the upgrade dialog tells about the same three facts.
QString UpgradeHint(const QString &programVersion, const QString &databaseVersion, bool oldPages);

// Top-left of a panel centred in a page (rounded).
QRect CentredIn(const QSize &page, const QSize &panel);

// Side by side (vertical tiling) or one above another (horizontal tiling):
// n equal slices of the area.
QList<QRect> TileRects(const QRect &area, int n, bool sideBySide);

// The tray animation: today's day icon, then the icons 32 to 35, one a second.
class TrayAnimation
{
public:
    // Index of the icon to show at this step (1..31 for the day, 32..35).
    int next(int dayOfMonth);
    int step() const { return m_step; }

private:
    int m_step = 0;
};

// What the calculator command starts: numdeck of the program folder, else a
// desktop calculator found on PATH; empty program when there is none.
struct Launch
{
    QString program;
    QString workingFolder;
};
Launch ChooseCalculator(const QString &programFolder, Shell &shell);
// The desktop's text editor; empty when none is installed.
Launch ChooseTextEditor(Shell &shell);
// The first page of the HTML help in the program folder.
QString HelpFile(const QString &programFolder);
// A page of the help in the program folder ("gifts.html"); the first page for
// an empty name.
QString HelpFile(const QString &programFolder, const QString &page);
// The help page of a window, from the class names of the window and its bases
// (most derived first); empty when none of them has a page of its own.
QString HelpPageForClasses(const QStringList &classNames);
// The help page of a page of the main window ("pageGifts"); empty for none.
QString HelpPageForMainPage(const QString &pageName);
// Every page of the guide, in the order of its contents.
QStringList HelpPages();
