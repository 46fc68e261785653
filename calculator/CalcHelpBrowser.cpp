/*
 * Supplies a help opener that hands each page URL to the desktop's default handler, and installs
 * it as the default.
 */
#include "calculator/CalcHelpBrowser.h"

#include "calculator/base/CalcHelp.h"

#include <QDesktopServices>

namespace numdeck {

namespace {

class DesktopHelpOpener : public HelpOpener
{
public:
    bool open(const QUrl &page) override { return QDesktopServices::openUrl(page); }
};

} // namespace

void InstallDesktopHelpOpener()
{
    // Static, so the installed pointer stays valid after return.
    static DesktopHelpOpener opener;
    SetDefaultHelpOpener(&opener);
}

} // namespace numdeck
