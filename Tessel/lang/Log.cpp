/*
 * Formats log messages and broadcasts them to registered listeners on the calling thread. Both
 * entry points test an atomic flag first, then deliver() formats into a shared buffer under one
 * mutex, copies the listener list under another and calls the listeners with neither held. The
 * first listener allocates the buffer and raises the flag; removing the last lowers it and frees
 * the buffer.
 */
#include "Tessel/lang/Log.h"

#include "Tessel/lang/Mutex.h"
#include "Tessel/lang/Platform.h"
#include "Tessel/lang/Strings.h"
#include "Tessel/lang/System.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace lang
{
namespace detail
{

int64_t eventTimestamp()
{
    // The static is set on the first call. If the calendar then shows 1000 s and the reading is
    // 5000, the offset is 995000, and a later reading of 5250 gives 1000250. Later calendar
    // changes do not disturb the spacing of events.
    static const int64_t offset = platform::calendarSeconds() * 1000 -
                                  static_cast<int64_t>(System::currentTimeMillis());
    return static_cast<int64_t>(System::currentTimeMillis()) + offset;
}

} // namespace detail

namespace log
{
namespace
{

// The registry is "created" by the first listener and "destroyed" by removing the last. It is
// kept as one static so a thread that is still logging never touches freed memory.
struct Registry
{
    std::atomic<bool> active {false};
    std::mutex listenersMutex;
    std::vector<Listener*> listeners; // ascending address order
    Mutex bufferMutex;
    std::vector<char> buffer;
};

// Never destroyed: threads and static destructors may still log during exit.
Registry& registry()
{
    static Registry* instance = new Registry;
    return *instance;
}

void deliver(const std::string& tag, const char* file, const char* function, int line, int priority,
    const char* format, va_list args, bool trimNewline)
{
    Registry& r = registry();
    Event event;
    event.timestamp = detail::eventTimestamp();
    event.file = file;
    event.function = function;
    event.line = line;
    event.priority = priority;
    event.tag = tag;
    {
        std::lock_guard<Mutex> lock(r.bufferMutex);
        va_list again;
        // The first formatting pass uses up `args`, so a second pass needs its own copy.
        va_copy(again, args);
        int length = lang::vsnprintf(r.buffer.data(), r.buffer.size(), format, args);
        if (length < 0)
        {
            event.message = "encoding error";
        }
        else
        {
            // The returned length excludes the NUL: 3000 characters need 3001 bytes. The buffer
            // keeps its larger size for later messages.
            if (static_cast<size_t>(length) + 1 > r.buffer.size())
            {
                r.buffer.resize(static_cast<size_t>(length) + 1);
                lang::vsnprintf(r.buffer.data(), r.buffer.size(), format, again);
            }
            event.message.assign(r.buffer.data(), static_cast<size_t>(length));
        }
        va_end(again);
    }
    if (trimNewline && !event.message.empty() && event.message.back() == '\n')
        event.message.pop_back();

    // Calling from a copy lets a listener log or change the registry without locking a mutex its
    // own thread holds. The copy holds plain pointers, so a listener must outlive any delivery
    // under way.
    std::vector<Listener*> listeners;
    {
        std::lock_guard<std::mutex> lock(r.listenersMutex);
        listeners = r.listeners;
    }
    for (Listener* listener : listeners)
        listener->onLogEvent(event);
}

} // namespace

void log(const std::string& tag, const char* file, const char* function, int line, int priority,
    const char* format, ...)
{
    if (!registry().active.load(std::memory_order_acquire))
        return;
    va_list args;
    va_start(args, format);
    deliver(tag, file, function, line, priority, format, args, false);
    va_end(args);
}

void logInternal(const std::string& tag, const char* file, const char* function, int line, int priority,
    const char* format, va_list args)
{
    if (!registry().active.load(std::memory_order_acquire))
        return;
    deliver(tag, file, function, line, priority, format, args, true);
}

const char* priorityToString(int priority)
{
    static const char* const names[] = {"AUDIT", "ERROR", "WARNING", "INFO", "DEBUG", "VERBOSE"};
    return priority >= 0 && priority <= PRIORITY_VERBOSE ? names[priority] : "UNKNOWN";
}

void addListener(Listener* listener)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.listenersMutex);
    if (r.listeners.empty())
    {
        std::lock_guard<Mutex> bufferLock(r.bufferMutex);
        r.buffer.assign(512, 0);
    }
    // The address order makes the binary search valid here and in removeListener, and puts a
    // duplicate right at the insertion point.
    auto at = std::lower_bound(r.listeners.begin(), r.listeners.end(), listener);
    if (at == r.listeners.end() || *at != listener)
        r.listeners.insert(at, listener);
    // Raised last, so a thread that sees the flag also finds the buffer and list ready.
    r.active.store(true, std::memory_order_release);
}

void removeListener(Listener* listener)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.listenersMutex);
    auto at = std::lower_bound(r.listeners.begin(), r.listeners.end(), listener);
    if (at != r.listeners.end() && *at == listener)
        r.listeners.erase(at);
    if (r.listeners.empty())
    {
        r.active.store(false, std::memory_order_release);
        // A thread already past the flag test may still format after this. It finds an empty
        // buffer, and deliver() grows it again.
        std::lock_guard<Mutex> bufferLock(r.bufferMutex);
        // Swapping with a temporary gives the memory back, whereas clear() would keep the
        // capacity.
        std::vector<char>().swap(r.buffer);
    }
}

} // namespace log
} // namespace lang
