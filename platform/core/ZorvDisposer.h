#pragma once

#include <functional>
#include <memory>
#include <utility>

// Destroys values on a thread of its own, in the order handed over: a large tree of parsed data
// costs its freeing there instead of on the thread that read it. Only for values that hold no
// object tied to a thread (strings, lists, maps of plain values); copies kept elsewhere stay valid.
class ZorvDisposer
{
public:
    template <class T>
    static void later(T &&value)
    {
        auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(value));
        post([held]() mutable { held.reset(); });
    }

    // Returns once every value handed over so far is destroyed (benchmarks: before timing anything else).
    static void drain();

private:
    static void post(std::function<void()> job);
};
