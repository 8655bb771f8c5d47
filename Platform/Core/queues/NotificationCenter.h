#pragma once

#include "Platform/Core/values/PropertyList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plat
{
// A posted notification: its name, the object that posted it (compared by identity only) and
// its user information.
struct Notification
{
    std::string name;
    const void* object = nullptr;
    PropertyValue userInfo;
};

using NotificationObserver = std::function<void(const Notification&)>;
using ObserverToken = uint64_t;

// The notification centre. Posting is synchronous: the observers run on the posting thread,
// in the order they were added. An observer added or removed while a notification is being
// delivered takes effect from the next post.
class NotificationCenter
{
public:
    static NotificationCenter& Default();

    NotificationCenter();
    ~NotificationCenter();

    // An empty name observes every notification; a null object observes every sender.
    ObserverToken AddObserver(const std::string& name, const void* object, NotificationObserver observer);
    void RemoveObserver(ObserverToken token);

    void Post(const std::string& name, const void* object, PropertyValue userInfo = PropertyValue());
    void Post(const Notification& notification);

    size_t ObserverCount() const;
    // Drops every observer (tests).
    void RemoveAllObservers();

private:
    struct State;
    std::unique_ptr<State> m_State;
};
}
