#include "core/widgets/InputGuards.h"

#include <QApplication>

namespace {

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
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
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
