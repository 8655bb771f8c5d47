#pragma once

#include "Tessel/lang/Object.h"

#include <functional>
#include <thread>

namespace lang
{

// A framework thread: runs its function inside an autorelease pool; an escaping exception is
// logged and ends the process, except ThreadInterruptedException, which ends the thread quietly.
class Thread : public Object
{
public:
    Thread(std::function<void()> function, bool joinOnDestruction);
    ~Thread() override;

    static void executeThread(const std::function<void()>& function);
    // Names the calling thread.
    static void setName(const char* name);

private:
    bool m_joinOnDestruction;
    std::thread m_thread;
};

} // namespace lang
