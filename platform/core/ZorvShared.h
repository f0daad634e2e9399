#pragma once

#include <QObject>
#include <memory>

// A QObject shared by reference count; the last reference deletes it on its own thread's event loop.
template <class T, class... Args>
std::shared_ptr<T> makeSharedQObject(Args &&...args)
{
    return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T *o) { o->deleteLater(); });
}
