#pragma once

#include <QObject>
#include <QPointer>

// A delegate that is not owned. When the delegate is a QObject it is guarded and reads as null
// once destroyed; any other delegate must outlive the holder or be cleared.
template <class T>
class ZorvWeakDelegate
{
public:
    void set(T *delegate)
    {
        mPtr = delegate;
        mGuard = dynamic_cast<QObject *>(delegate);
        mGuarded = !mGuard.isNull();
    }
    T *get() const { return mGuarded && mGuard.isNull() ? nullptr : mPtr; }

private:
    T *mPtr = nullptr;
    QPointer<QObject> mGuard;
    bool mGuarded = false;
};
