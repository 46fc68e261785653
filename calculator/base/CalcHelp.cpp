/*
 * Finds the calculator's help page near the program and opens it through a replaceable opener. Two
 * process-wide pointers hold the openers, and the one installed by SetHelpOpener wins over the
 * default. OpenCalculatorHelp reports a missing page or a failed opening through ShowError.
 */
#include "calculator/base/CalcHelp.h"

#include "calculator/base/CalcMessage.h"

#include <QDir>
#include <QFileInfo>

namespace numdeck {

namespace {

// When non-null, this takes precedence over g_default in OpenCalculatorHelp.
HelpOpener *g_opener = nullptr;
HelpOpener *g_default = nullptr;

const QString PageName = QStringLiteral("calculator.html");

} // namespace

QString HelpPagePath(const QString &programFolder)
{
    const QDir program(programFolder);
    // The folders are tried in this order, so a help folder beside the program wins over the
    // installed share folder.
    for (const QString &folder : {QStringLiteral("help"), QStringLiteral("../share/hearthbook/help")}) {
        // cleanPath folds the "../" step, e.g. "/opt/x/bin" with the second folder gives
        // "/opt/x/share/hearthbook/help/calculator.html".
        const QString page = QDir::cleanPath(program.filePath(folder + QLatin1Char('/') + PageName));
        if (QFileInfo(page).isFile())
            return page;
    }
    return {};
}

void SetHelpOpener(HelpOpener *opener)
{
    g_opener = opener;
}

void SetDefaultHelpOpener(HelpOpener *opener)
{
    g_default = opener;
}

bool OpenCalculatorHelp(QWidget *parent, const QString &programFolder)
{
    const QString page = HelpPagePath(programFolder);
    if (page.isEmpty()) {
        // The message names the help/ location beside the program, even though the share folder
        // was tried as well.
        ShowError(parent, QStringLiteral("没有找到帮助文件 %1，\n请检查程序是否完整安装。")
                              .arg(QDir(programFolder).filePath(QStringLiteral("help/") + PageName)));
        return false;
    }
    HelpOpener *opener = g_opener ? g_opener : g_default;
    // With neither opener installed, the opening counts as failed and the browser message is
    // shown.
    if (opener && opener->open(QUrl::fromLocalFile(page)))
        return true;
    ShowError(parent, QStringLiteral("没有找到浏览器，不能打开帮助：\n%1").arg(page));
    return false;
}

} // namespace numdeck
