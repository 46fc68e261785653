#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class QWidget;

// F1 in the calculator: its page of the user's guide, opened with the
// desktop's browser. Numdeck links nothing of Tallyhouse, so it finds the page
// itself and has its own seam for opening it; tests install a recorder and
// nothing opens.
namespace numdeck {

// The calculator's page of the guide for a program folder: help/ beside the
// program (a build or portable folder), else share/hearthbook/help/ beside
// bin/ (an installed program). Empty when neither holds the page.
QString HelpPagePath(const QString &programFolder);

class HelpOpener
{
public:
    virtual ~HelpOpener() = default;
    // Opens a page; false when no program could show it.
    virtual bool open(const QUrl &page) = 0;
};

// Installs an opener; nullptr restores the default.
void SetHelpOpener(HelpOpener *opener);
// The default opener: the window library installs the desktop's browser.
void SetDefaultHelpOpener(HelpOpener *opener);

// Opens the calculator's page of the guide found from the program folder;
// a missing page or a desktop that cannot show it is reported through the
// message seam (parent is the message's window).
bool OpenCalculatorHelp(QWidget *parent, const QString &programFolder);

// Records the pages asked for instead of opening them; installs itself while
// it lives.
class HelpRecorder : public HelpOpener
{
public:
    HelpRecorder() { SetHelpOpener(this); }
    ~HelpRecorder() override { SetHelpOpener(nullptr); }
    HelpRecorder(const HelpRecorder &) = delete;
    HelpRecorder &operator=(const HelpRecorder &) = delete;

    bool open(const QUrl &page) override
    {
        opened << page;
        return result;
    }

    QList<QUrl> opened;
    bool result = true;
};

} // namespace numdeck
