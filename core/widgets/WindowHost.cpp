#include "core/widgets/WindowHost.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

namespace {
QPointer<QMdiArea> g_area;
QPointer<QWidget> g_lastTopLevel;
int g_width = 0;

QSize wantedSize(const QWidget *window)
{
    // The size the window gave itself, not its smaller size hint.
    return window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
}

// The last sub-window opened before this one that still stands where it was put.
std::optional<QPoint> lastSubWindowPos(QMdiArea *area, const QMdiSubWindow *except)
{
    const QList<QMdiSubWindow *> subs = area->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.crbegin(); it != subs.crend(); ++it) {
        const QMdiSubWindow *s = *it;
        if (s == except || !s->isVisible() || s->isMinimized() || s->isMaximized())
            continue;
        return s->pos();
    }
    return std::nullopt;
}

bool anyMaximised(QMdiArea *area)
{
    for (const QMdiSubWindow *s : area->subWindowList())
        if (s->isVisible() && s->isMaximized())
            return true;
    return false;
}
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
    return 1024;
}

bool TaskWindowsAsMdiChildren()
{
    return g_area && EffectiveScreenWidth() > 800;
}

QRect AvailableScreenRect()
{
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return QRect(0, 0, 800, 600);
}

QSize TopLevelFrameAllowance()
{
    // Two borders and a title bar of the usual desktop themes.
    return QSize(12, 36);
}

QRect CascadePlace(const QRect &area, const QSize &wanted, const std::optional<QPoint> &last, int step)
{
    const QSize size = wanted.boundedTo(area.size()).expandedTo(QSize(0, 0));
    QPoint at = area.topLeft();
    if (last) {
        at = *last + QPoint(step, step);
        // Past the area's edge the cascade starts again at the corner.
        if (at.x() + size.width() > area.right() + 1 || at.y() + size.height() > area.bottom() + 1)
            at = area.topLeft();
    }
    at.setX(qBound(area.left(), at.x(), area.right() + 1 - size.width()));
    at.setY(qBound(area.top(), at.y(), area.bottom() + 1 - size.height()));
    return QRect(at, size);
}

namespace {

// Ctrl+F4 closes the active child. The frame's window menu shows the key, but
// its action answers it only where the menu counts as active, which on a real
// desktop it never does while a control inside has the focus: the frame gets a
// shortcut of its own, and the menu's action keeps the key to show it only.
void addCloseKey(QMdiSubWindow *sub)
{
    const QKeySequence closeKey(Qt::CTRL | Qt::Key_F4);
    if (sub->systemMenu()) {
        for (QAction *action : sub->systemMenu()->actions()) {
            if (action->shortcuts().contains(closeKey))
                action->setShortcutContext(Qt::WidgetShortcut);
        }
    }
    auto *key = new QShortcut(closeKey, sub);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(key, &QShortcut::activated, sub, &QWidget::close);
}

} // namespace

void FocusFirstControl(QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && window->isAncestorOf(focus))
        return;
    // The keys of a window (Esc, Ctrl+S, typing) reach it only with the focus
    // inside: the first control that Tab reaches takes it, as on a dialog.
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (window->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window)
            && w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

QWidget *ShowTaskWindow(QWidget *window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (TaskWindowsAsMdiChildren()) {
        const QSize wanted = wantedSize(window);
        // While a window is maximised the new one opens maximised too, on top;
        // placing it by geometry would un-maximise the old one and leave the new
        // one without its frame.
        const bool maximised = anyMaximised(g_area);
        QMdiSubWindow *sub = g_area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(window->windowTitle());
        if (maximised) {
            sub->showMaximized();
            window->show();
        } else {
            sub->show();
            window->show();
            const QSize frame = sub->size() - window->size();
            const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub) + 4;
            const QRect area(QPoint(0, 0), g_area->viewport()->size());
            sub->setGeometry(CascadePlace(area, wanted + frame, lastSubWindowPos(g_area, sub), step));
        }
        g_area->setActiveSubWindow(sub);
        sub->raise();
        addCloseKey(sub);
        FocusFirstControl(window);
        return window;
    }
    window->setParent(nullptr);
    window->setWindowFlag(Qt::Window, true);
    if (g_lastTopLevel && g_lastTopLevel->isVisible() && g_lastTopLevel->isMaximized()) {
        g_lastTopLevel = window;
        window->showMaximized();
        window->raise();
        window->activateWindow();
        FocusFirstControl(window);
        return window;
    }
    const QSize frame = TopLevelFrameAllowance();
    std::optional<QPoint> last;
    if (g_lastTopLevel && g_lastTopLevel->isVisible() && !g_lastTopLevel->isMinimized())
        last = g_lastTopLevel->pos();
    const QRect outer = CascadePlace(AvailableScreenRect(), wantedSize(window) + frame, last, frame.height());
    window->resize(outer.size() - frame);
    window->move(outer.topLeft());
    g_lastTopLevel = window;
    window->show();
    window->activateWindow();
    FocusFirstControl(window);
    return window;
}

void FitToScreen(QWidget *window)
{
    const QSize frame = TopLevelFrameAllowance();
    const QRect avail = AvailableScreenRect();
    const QSize wanted = window->size() + frame;
    if (wanted.width() <= avail.width() && wanted.height() <= avail.height()
        && avail.contains(window->geometry()))
        return;
    const QRect outer = CascadePlace(avail, wanted, std::nullopt, 0);
    window->resize(outer.size() - frame);
    window->move(outer.topLeft());
}

QWidget *TaskWindowOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub;
        if (w->isWindow())
            return w;
    }
    return nullptr;
}

bool CloseTaskWindow(QWidget *widget)
{
    QWidget *w = TaskWindowOf(widget);
    return w && w->close();
}

void ExecTaskWindowModal(QWidget *parent, QWidget *window)
{
    QDialog dlg(parent);
    dlg.setObjectName(window->objectName() + QStringLiteral("Dialog"));
    dlg.setWindowTitle(window->windowTitle());
    auto *layout = new QVBoxLayout(&dlg);
    layout->setContentsMargins(0, 0, 0, 0);
    window->setParent(&dlg);
    layout->addWidget(window);
    dlg.resize(window->size());
    FitToScreen(&dlg);
    dlg.exec();
}
