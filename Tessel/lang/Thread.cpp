/*
 * Runs a function on its own std::thread and settles what becomes of that thread when its owner
 * goes. The constructor starts it at once in executeThread(); the destructor joins or detaches it
 * by the flag given at construction.
 */
#include "Tessel/lang/Thread.h"

#include "Tessel/lang/AutoreleasePool.h"
#include "Tessel/lang/Log.h"
#include "Tessel/lang/Platform.h"
#include "Tessel/lang/Throwable.h"

#include <cstdio>
#include <exception>

namespace lang
{
namespace
{
const char* const SOURCE = "modules/lang/source/Thread";
}

// executeThread is static and receives its own copy of the function, so a detached thread can go
// on after this object is destroyed.
Thread::Thread(std::function<void()> function, bool joinOnDestruction)
    : m_joinOnDestruction(joinOnDestruction), m_thread(&Thread::executeThread, std::move(function)) {}

Thread::~Thread()
{
    if (!m_thread.joinable())
        return;
    if (m_joinOnDestruction)
        m_thread.join();
    else
        m_thread.detach();
}

void Thread::executeThread(const std::function<void()>& function)
{
    AutoreleasePool pool;
    try
    {
        function();
    }
    catch (const ThreadInterruptedException&)
    {
    }
    catch (const std::exception& e)
    {
        log::log("", SOURCE, "executeThread", 45, log::PRIORITY_ERROR, "Unhandled exception, terminating. Exception message: %s", e.what());
        // std::terminate() normally aborts, which need not flush stdio buffers, so pending output
        // is written first.
        std::fflush(stdout);
        std::terminate();
    }
    catch (...)
    {
        log::log("", SOURCE, "executeThread", 51, log::PRIORITY_ERROR, "Unhandled exception, terminating");
        std::fflush(stdout);
        std::terminate();
    }
}

void Thread::setName(const char* name)
{
    platform::setCurrentThreadName(name ? name : "");
}

} // namespace lang
