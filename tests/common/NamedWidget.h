#pragma once

#include <QObject>
#include <QString>
#include <gtest/gtest.h>
#include <stdexcept>

// The one child of the window with that object name and type, as a window's
// widgets are found by the names they carry; the test fails and stops when
// there is none or more than one.
template <class T>
T *Named(const QObject &window, const char *name)
{
    const QList<T *> found = window.findChildren<T *>(QString::fromUtf8(name));
    if (found.size() != 1) {
        ADD_FAILURE() << found.size() << " widgets named " << name << " in " << window.objectName().toStdString();
        throw std::runtime_error(name);
    }
    return found.first();
}

template <class T>
T *Named(const QObject *window, const char *name)
{
    return Named<T>(*window, name);
}
