#pragma once

#include "Tessel/lang/Event.h"

#include <string>

namespace mln
{

// Process-wide set-up of the SDK.
class Cloud
{
public:
    // What the game tells about itself at set-up; the storage roots do not depend on it.
    struct AppMetaData
    {
        std::string first;
        std::string second;
        std::string path;
    };

    // Points the framework's storage roots at the platform's caches and documents folders and
    // the app bundle; only the first call in a process acts.
    static void initDefaultPaths(AppMetaData metaData);

    // Milliseconds; 0 or less stores 30000. 0 until first set.
    static void setRequestTimeout(int milliseconds);
    static int requestTimeout();
    // A server time (seconds since 1970) sets the offset to the device clock, unless it lies
    // behind the device clock. 0 while no offset is known.
    static void setServerTime(unsigned long long seconds);
    static unsigned long long getServerTime();

    // Lifecycle events the services hear on the global event processor.
    static lang::event::Event<void()> SIGNET_ACTIVATE;
    static lang::event::Event<void()> SIGNET_PRE_SUSPEND;
    static lang::event::Event<void()> SIGNET_SUSPEND;
    static lang::event::Event<void()> SIGNET_DESTROY;
};

} // namespace mln
