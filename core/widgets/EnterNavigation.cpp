#include "core/widgets/EnterNavigation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

EnterNavigation::EnterNavigation(QWidget *window)
    : QObject(window), m_window(window)
{
}

EnterNavigation *EnterNavigation::install(QWidget *window)
{
    auto *nav = new EnterNavigation(window);
    // The window is watched too: controls it gets after this call (a derived
    // window's fields) are taken on when they are first polished.
    window->installEventFilter(nav);
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *w : children)
        w->installEventFilter(nav);
    return nav;
}

bool EnterNavigation::inGrid(QWidget *widget) const
{
    for (QWidget *p = widget; p && p != m_window; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView *>(p))
            return true;
    return false;
}

void EnterNavigation::takeOn(QWidget *widget)
{
    // Grids keep their own Enter for what comes later: their cell editors and
    // a grid a window adds after this was installed.
    if (widget->isWindow() || inGrid(widget))
        return;
    widget->installEventFilter(this);
    const auto children = widget->findChildren<QWidget *>();
    for (QWidget *w : children)
        if (!w->isWindow() && !inGrid(w))
            w->installEventFilter(this);
}

void EnterNavigation::pressOnEnter(QWidget *field, QAbstractButton *button)
{
    m_press.insert(field, button);
}

// The next control in the tab chain after the one that has the key. Walked by
// hand rather than by sending Tab: a date editor takes Tab for its own sections.
void EnterNavigation::moveFocusOn(QWidget *from)
{
    // Keys of a combo box's or a date editor's inner line edit belong to the control.
    QWidget *owner = from;
    for (QWidget *p = from->parentWidget(); p && p != m_window; p = p->parentWidget())
        if (p->focusPolicy() != Qt::NoFocus && (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p)))
            owner = p;
    for (QWidget *next = owner->nextInFocusChain(); next && next != owner; next = next->nextInFocusChain()) {
        if (owner->isAncestorOf(next) || !m_window->isAncestorOf(next))
            continue;
        if ((next->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !next->isVisibleTo(m_window)
            || !next->isEnabled() || next->focusProxy())
            continue;
        next->setFocus(Qt::TabFocusReason);
        return;
    }
}

bool EnterNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildPolished) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            takeOn(child);
        return false;
    }
    if (event->type() != QEvent::KeyPress || watched == m_window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (key->modifiers() & ~(Qt::KeypadModifier))
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !w->isEnabled())
        return false;
    // A menu, a popup or a dialog of the window keeps its own Enter.
    for (QWidget *p = w; p && p != m_window; p = p->parentWidget())
        if (p->isWindow())
            return false;
    // Multi-line editors keep their Enter.
    if (qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w))
        return false;
    if (QAbstractButton *b = m_press.value(w)) {
        b->click();
        return true;
    }
    // Enter presses a push button; a check box or radio button is toggled with
    // Space and Enter goes on past it.
    if (auto *button = qobject_cast<QAbstractButton *>(w); button && !button->isCheckable()) {
        button->click();
        return true;
    }
    moveFocusOn(w);
    return true;
}
