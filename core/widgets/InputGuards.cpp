#include "core/widgets/InputGuards.h"

#include "core/widgets/WindowKeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool typesText(QObject *o)
{
    return qobject_cast<QLineEdit *>(o) || qobject_cast<QAbstractSpinBox *>(o) || qobject_cast<QTextEdit *>(o)
        || qobject_cast<QPlainTextEdit *>(o)
        || (o->parent() && (qobject_cast<QTextEdit *>(o->parent()) || qobject_cast<QPlainTextEdit *>(o->parent())));
}

class InputGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            // The styles draw the focus mark only in windows marked as driven by
            // the keyboard, which the window keys and the program's own focus
            // moves never set.
            if (watched->isWidgetType()) {
                QWidget *window = static_cast<QWidget *>(watched)->window();
                if (!window->testAttribute(Qt::WA_KeyboardFocusChange))
                    window->setAttribute(Qt::WA_KeyboardFocusChange);
            }
            break;
        case QEvent::KeyPress: {
            // A key that reaches a field with Alt held was taken by no window or
            // menu key; it would type its letter.
            const auto *key = static_cast<QKeyEvent *>(event);
            // Shift+F10 opens the focused control's menu, as the menu key does
            // (keyboards without that key have only this).
            if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier && watched->isWidgetType()
                && watched == QApplication::focusWidget()) {
                auto *w = static_cast<QWidget *>(watched);
                const QPoint at = w->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
                QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, w->mapToGlobal(at), Qt::NoModifier);
                QApplication::sendEvent(w, &menu);
                event->accept();
                return true;
            }
            if ((key->modifiers() & Qt::AltModifier) && !key->text().isEmpty() && key->text().at(0).isPrint()
                && typesText(watched)) {
                event->accept();
                return true;
            }
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

class SingleTabStop : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const bool backward = key->key() == Qt::Key_Backtab
            || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if (!backward && key->key() != Qt::Key_Tab)
            return false;
        FocusNextOutside(static_cast<QWidget *>(watched), !backward);
        event->accept();
        return true;
    }
};

} // namespace

void InstallInputGuards()
{
    static InputGuard *guard = nullptr;
    if (guard || !qApp)
        return;
    guard = new InputGuard(qApp);
    qApp->installEventFilter(guard);
}

void MakeSingleTabStop(QAbstractSpinBox *field)
{
    field->installEventFilter(new SingleTabStop(field));
}
