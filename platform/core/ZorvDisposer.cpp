/*
 * Runs posted jobs one at a time, in posting order, on a single background thread. Posting queues
 * a job under the mutex and wakes the thread; draining blocks until nothing is queued or running.
 */
#include "ZorvDisposer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {
struct Queue {
    std::mutex mutex;
    std::condition_variable ready;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    // A job leaves the deque before it runs, so an empty deque alone doesn't mean the work is
    // finished.
    bool busy = false;
};

// Made at the first hand-over and never destroyed: the thread runs until the process ends.
Queue &queue()
{
    static Queue *q = [] {
        auto *made = new Queue;
        std::thread([made] {
            for (;;) {
                std::function<void()> job;
                {
                    std::unique_lock lock(made->mutex);
                    made->ready.wait(lock, [made] { return !made->jobs.empty(); });
                    job = std::move(made->jobs.front());
                    made->jobs.pop_front();
                    made->busy = true;
                }
                // Runs without the lock, so a job may itself post another.
                job();
                // Destroys the job's captures on this thread while busy is still set, so drain()
                // waits for their destructors too.
                job = nullptr;
                std::lock_guard lock(made->mutex);
                made->busy = false;
                if (made->jobs.empty())
                    made->idle.notify_all();
            }
        }).detach();
        return made;
    }();
    return *q;
}
} // namespace

void ZorvDisposer::post(std::function<void()> job)
{
    Queue &q = queue();
    {
        std::lock_guard lock(q.mutex);
        q.jobs.push_back(std::move(job));
    }
    q.ready.notify_one();
}

void ZorvDisposer::drain()
{
    Queue &q = queue();
    std::unique_lock lock(q.mutex);
    // Calling this from within a job would never return, as busy stays true until that job ends.
    q.idle.wait(lock, [&q] { return q.jobs.empty() && !q.busy; });
}
