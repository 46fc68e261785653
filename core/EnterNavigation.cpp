/*
 * Makes Enter act like Tab in a window. An event filter on the window's widgets does one of three
 * things: it clicks the button mapped to the field, clicks a focused button, or sends Tab to move
 * focus onward. pressOnEnter maps a field to the button Enter should press. Only the children
 * present when install runs are watched, so install must come after the window's widgets exist.
 */
#include "core/EnterNavigation.h"

#include <QAbstractButton>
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
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *w : children)
        w->installEventFilter(nav);
    return nav;
}

void EnterNavigation::pressOnEnter(QWidget *field, QAbstractButton *button)
{
    m_press.insert(field, button);
}

bool EnterNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Only the bare key or the keypad's Enter passes; Shift+Enter and the like reach the widget
    // untouched.
    if (key->modifiers() & ~(Qt::KeypadModifier))
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !w->isEnabled())
        return false;
    // Multi-line editors keep their Enter.
    if (qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w))
        return false;
    if (QAbstractButton *b = m_press.value(w)) {
        b->click();
        return true;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        button->click();
        return true;
    }
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(w, &tab);
    return true;
}
