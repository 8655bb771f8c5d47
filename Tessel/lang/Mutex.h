#pragma once

#include <mutex>

namespace lang
{

// Recursive lock: the owning thread may lock again and unlocks as often.
class Mutex
{
public:
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    bool try_lock() { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};

} // namespace lang
