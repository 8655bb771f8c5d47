/*
 * Passes named events to registered listeners, one after another on the thread that calls log(). A
 * mutex guards the listener list, while an atomic flag mirrors whether the list has entries. The
 * flag changes only under that mutex, so the two stay in step.
 */
#include "Tessel/lang/Analytics.h"

#include "Tessel/lang/Log.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace lang::analytics
{
namespace
{

struct Registry
{
    std::atomic<bool> active {false};
    std::mutex mutex;
    std::vector<Listener*> listeners; // ascending address order
};

// Never destroyed: threads and static destructors may still log during exit.
Registry& registry()
{
    static Registry* instance = new Registry;
    return *instance;
}

} // namespace

void log(const std::string& name, const std::map<std::string, std::string>& parameters)
{
    Registry& r = registry();
    // Without listeners this returns before taking the lock or copying the parameters.
    if (!r.active.load(std::memory_order_acquire))
        return;
    Event event;
    event.timestamp = lang::detail::eventTimestamp();
    event.name = name;
    event.parameters = parameters;
    std::vector<Listener*> listeners;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        // Calling from a copy lets a listener add or remove listeners without deadlock. An event
        // under way can still reach one just removed, so it must outlive such calls.
        listeners = r.listeners;
    }
    for (Listener* listener : listeners)
        listener->onAnalyticsEvent(event);
}

void addListener(Listener* listener)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto at = std::lower_bound(r.listeners.begin(), r.listeners.end(), listener);
    // Adding a listener twice keeps one entry, so a single removal is enough.
    if (at == r.listeners.end() || *at != listener)
        r.listeners.insert(at, listener);
    r.active.store(true, std::memory_order_release);
}

void removeListener(Listener* listener)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto at = std::lower_bound(r.listeners.begin(), r.listeners.end(), listener);
    if (at != r.listeners.end() && *at == listener)
        r.listeners.erase(at);
    if (r.listeners.empty())
        r.active.store(false, std::memory_order_release);
}

} // namespace lang::analytics
