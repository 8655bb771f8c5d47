/*
 * Keeps a list of observers behind one mutex and delivers each notification to those whose name
 * and object filters both match. Adding an observer appends an entry and hands back a token, which
 * is the key for removing it. A post works in two steps: the matching callbacks are collected
 * under the lock, then called with it released, so a callback may itself add, remove, count or
 * post.
 */
#include "Platform/Core/queues/NotificationCenter.h"

#include <mutex>
#include <vector>

namespace plat
{
namespace
{
struct Entry
{
    ObserverToken token;
    std::string name;
    const void* object;
    // Shared so that a delivery under way keeps the callback alive after its entry is erased.
    std::shared_ptr<NotificationObserver> observer;
};
}

struct NotificationCenter::State
{
    mutable std::mutex mutex;
    std::vector<Entry> entries;
    // Only counts up, even across RemoveAllObservers, so an old token does not match a newer
    // entry.
    ObserverToken nextToken = 1;
};

NotificationCenter& NotificationCenter::Default()
{
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

NotificationCenter::NotificationCenter()
    : m_State(new State)
{
}

NotificationCenter::~NotificationCenter() = default;

ObserverToken NotificationCenter::AddObserver(const std::string& name, const void* object, NotificationObserver observer)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    ObserverToken token = m_State->nextToken++;
    m_State->entries.push_back({token, name, object, std::make_shared<NotificationObserver>(std::move(observer))});
    return token;
}

void NotificationCenter::RemoveObserver(ObserverToken token)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    auto& entries = m_State->entries;
    // Tokens are unique, so the search ends at the first match; an unknown token changes nothing.
    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if (it->token == token)
        {
            entries.erase(it);
            return;
        }
    }
}

void NotificationCenter::Post(const std::string& name, const void* object, PropertyValue userInfo)
{
    Post(Notification {name, object, std::move(userInfo)});
}

void NotificationCenter::Post(const Notification& notification)
{
    // Holds pointers rather than entries, because a callback may reallocate or shrink the entry
    // list.
    std::vector<std::shared_ptr<NotificationObserver>> matching;
    {
        std::lock_guard<std::mutex> lock(m_State->mutex);
        for (const Entry& entry : m_State->entries)
        {
            if ((entry.name.empty() || entry.name == notification.name) && (entry.object == nullptr || entry.object == notification.object))
                matching.push_back(entry.observer);
        }
    }
    for (const auto& observer : matching)
        (*observer)(notification);
}

size_t NotificationCenter::ObserverCount() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->entries.size();
}

void NotificationCenter::RemoveAllObservers()
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->entries.clear();
}
}
