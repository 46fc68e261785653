#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <stdexcept>
#include <string>

// The window's child of the given object name and type, as tests reach a
// window's widgets; throws (which fails the test) when there is none.
template <class T>
T *Child(const QObject *window, const QString &name)
{
    T *child = window->findChild<T *>(name);
    if (!child)
        throw std::runtime_error("no child named " + name.toStdString());
    return child;
}

template <class T, class Window>
T *Child(const std::unique_ptr<Window> &window, const QString &name)
{
    return Child<T>(window.get(), name);
}
