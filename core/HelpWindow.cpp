/*
 * Shows help pages in a text browser that follows local links itself and hands other links to the
 * desktop shell. ShowHelpWindow creates the window and passes it to the task-window host, which
 * places it and frees it on close.
 */
#include "core/HelpWindow.h"

#include "core/WindowHost.h"
#include "core/platform/MessageBox.h"
#include "core/platform/Shell.h"

#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TfrmHelp::TfrmHelp(const QString &file, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("帮助"));
    setAttribute(Qt::WA_DeleteOnClose);

    tbHelp = new QTextBrowser(this);
    tbHelp->setObjectName(QStringLiteral("tbHelp"));
    // The browser does not follow links by itself; linkClicked decides where each one goes.
    tbHelp->setOpenLinks(false);
    connect(tbHelp, &QTextBrowser::anchorClicked, this, &TfrmHelp::linkClicked);
    tbHelp->setSource(QUrl::fromLocalFile(file));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbHelp);
    resize(640, 520);

    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] { CloseTaskWindow(this); });
}

void TfrmHelp::linkClicked(const QUrl &url)
{
    // Relative links are resolved against the page shown, so a link to another page in the same
    // folder stays local.
    const QUrl target = tbHelp->source().resolved(url);
    if (target.isLocalFile()) {
        tbHelp->setSource(target);
        return;
    }
    if (!AppShell().openUrl(target))
        ShowNotice(this, QStringLiteral("没有找到浏览器，不能打开：\n%1").arg(target.toString()), MsgIcon::Warning);
}

TfrmHelp *ShowHelpWindow(const QString &file)
{
    auto *w = new TfrmHelp(file);
    ShowTaskWindow(w);
    return w;
}
