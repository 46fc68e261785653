#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The keyboard's input method. The real one talks to fcitx5 or IBus over D-Bus;
// without either (or without a session bus) every call does nothing.
class InputMethod
{
public:
    virtual ~InputMethod() = default;
    // Names of the installed input methods, in the framework's order; the names
    // are what the settings dialog offers and what activate() takes.
    virtual QStringList installed() = 0;
    // True while a composing input method (not plain keyboard input) is on.
    virtual bool active() = 0;
    // Leaves the input method for plain keyboard input.
    virtual void switchOff() = 0;
    // Makes the named input method current and switches it on; false when the
    // name is unknown.
    virtual bool activate(const QString &name) = 0;
};

InputMethod &AppInputMethod();
void SetAppInputMethod(InputMethod *im); // nullptr restores the D-Bus one

// An input method that remembers what it was asked; for tests.
class FakeInputMethod : public InputMethod
{
public:
    QStringList names;
    bool on = false;
    QString current;
    int switchOffCalls = 0;
    QStringList activated;

    QStringList installed() override { return names; }
    bool active() override { return on; }
    void switchOff() override
    {
        ++switchOffCalls;
        on = false;
    }
    bool activate(const QString &name) override
    {
        activated << name;
        if (!names.contains(name))
            return false;
        current = name;
        on = true;
        return true;
    }
};
