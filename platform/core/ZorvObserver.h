#pragma once

#include <memory>

// Base of every observer and delegate protocol. Whoever keeps a "not retained" observer keeps an
// ObserverRef: it answers nullptr once the observer has been destroyed, so no callback reaches it.
class ZorvObserver
{
public:
    ZorvObserver() : mAlive(std::make_shared<char>(0)) {}
    ZorvObserver(const ZorvObserver &) : mAlive(std::make_shared<char>(0)) {}
    ZorvObserver &operator=(const ZorvObserver &) { return *this; }
    virtual ~ZorvObserver() = default;

    std::weak_ptr<void> aliveToken() const { return mAlive; }

private:
    std::shared_ptr<char> mAlive;
};

// A guarded, non-owning reference to an observer.
template <class T = ZorvObserver>
class ObserverRef
{
public:
    ObserverRef() = default;
    ObserverRef(T *observer) { reset(observer); }

    void reset(T *observer = nullptr)
    {
        mPtr = observer;
        if (observer)
            mAlive = static_cast<const ZorvObserver *>(observer)->aliveToken();
        else
            mAlive.reset();
    }
    T *get() const { return mPtr && !mAlive.expired() ? mPtr : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T *operator->() const { return get(); }
    // The pointer as set, alive or not; for identity comparisons only.
    T *raw() const { return mPtr; }

private:
    T *mPtr = nullptr;
    std::weak_ptr<void> mAlive;
};
