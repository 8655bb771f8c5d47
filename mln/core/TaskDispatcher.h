#pragma once

#include "mln/core/ErasedCall.h"

#include <functional>

namespace mln
{

// Runs jobs first in, first out on worker threads started on demand: up to `persistentLimit`
// of them stay waiting for work, the others end when the queue is empty.
class TaskDispatcher
{
public:
    class Impl;

    TaskDispatcher(bool joinOnDestruction, bool clearOnDestruction, unsigned long threadLimit,
        unsigned long persistentLimit);
    // With joinOnDestruction, returns once the workers have ended (after the queued jobs, or
    // only the running ones with clearOnDestruction); otherwise a disposal thread waits.
    ~TaskDispatcher();
    TaskDispatcher(const TaskDispatcher&) = delete;
    TaskDispatcher& operator=(const TaskDispatcher&) = delete;

    // From any thread; dropped once destruction has begun.
    void enqueue(core::ErasedCall<> job);
    // Drops the queued jobs; running ones finish.
    void clear();

    // Live workers (tests).
    unsigned long threadCount() const;

private:
    Impl* m_impl;
};

} // namespace mln
