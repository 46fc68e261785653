/*
 * Applies each field's input method policy. Number fields get hints for digits and Latin text and
 * turn a composing input method off. Name fields activate the input method named in the settings.
 * SetImeOnEnter attaches a filter, owned by the field, that applies one of the two on each
 * focus-in.
 */
#include "core/platform/InputMethodPolicy.h"
#include "core/settings/Settings.h"

#include "core/platform/InputMethod.h"

#include <QEvent>
#include <QWidget>

void SwitchImeOff(QWidget *window)
{
    if (window)
        window->setInputMethodHints(window->inputMethodHints() | Qt::ImhPreferNumbers
                                    | Qt::ImhNoPredictiveText | Qt::ImhPreferLatin);
    InputMethod &im = AppInputMethod();
    if (im.active())
        im.switchOff();
}

void ActivateIme(const QString &name)
{
    if (name.isEmpty())
        return;
    AppInputMethod().activate(name);
}

namespace {

class ImeOnEnter : public QObject
{
public:
    ImeOnEnter(QWidget *field, bool preferred) : QObject(field), m_field(field), m_preferred(preferred) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            if (m_preferred)
                ActivateIme(AppConfig().text(Settings::InputMethodName));
            else
                SwitchImeOff(m_field);
        }
        // The focus event is passed on, never consumed, so the field still gets its focus.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_field;
    bool m_preferred;
};

} // namespace

void SetImeOnEnter(QWidget *field, bool preferred)
{
    // The filter is a child of the field, so it is deleted together with the field.
    field->installEventFilter(new ImeOnEnter(field, preferred));
}
