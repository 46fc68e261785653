/*
 * Keeps the main window's MDI area and a test width override in file-level state, and places task
 * windows by them. The area is held in a QPointer, so once it is destroyed every later window
 * opens top-level.
 */
#include "core/WindowHost.h"

#include <QDialog>
#include <QGuiApplication>
#include <QVBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {
QPointer<QMdiArea> g_area;
int g_width = 0;
} // namespace

void SetMdiArea(QMdiArea *area)
{
    g_area = area;
}

QMdiArea *MdiArea()
{
    return g_area.data();
}

void SetScreenWidthOverride(int width)
{
    g_width = width;
}

int EffectiveScreenWidth()
{
    if (g_width > 0)
        return g_width;
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s->geometry().width();
    // With no screen at all, 1024 counts as wider than 800, so children still go into the area.
    return 1024;
}

bool TaskWindowsAsMdiChildren()
{
    return g_area && EffectiveScreenWidth() > 800;
}

QWidget *ShowTaskWindow(QWidget *window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (TaskWindowsAsMdiChildren()) {
        // The size the window gave itself, not its smaller size hint, within the area.
        const QSize wanted = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
        QMdiSubWindow *sub = g_area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(window->windowTitle());
        sub->show();
        window->show();
        // The frame is measured only after both are shown. The resize adds the frame so the inner
        // window gets the wanted size, capped at the visible area.
        const QSize frame = sub->size() - window->size();
        sub->resize((wanted + frame).boundedTo(g_area->viewport()->size()));
        return window;
    }
    window->setParent(nullptr);
    window->setWindowFlag(Qt::Window, true);
    window->show();
    return window;
}

void ExecTaskWindowModal(QWidget *parent, QWidget *window)
{
    QDialog dlg(parent);
    dlg.setObjectName(window->objectName() + QStringLiteral("Dialog"));
    dlg.setWindowTitle(window->windowTitle());
    auto *layout = new QVBoxLayout(&dlg);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dialog becomes the window's parent, so the window is destroyed with dlg when exec
    // returns.
    window->setParent(&dlg);
    layout->addWidget(window);
    dlg.resize(window->size());
    dlg.exec();
}
