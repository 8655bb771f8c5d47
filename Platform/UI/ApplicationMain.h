#pragma once

#include <cstdint>
#include <functional>

namespace plat
{
class ManualClock;
}

namespace plat::ui
{
struct MainLoopOptions
{
    // Screen refreshes before the system ends the application (-1: never).
    int64_t maxRefreshes = -1;
    // When set, each refresh moves this clock on by the display link's period instead of
    // waiting for time to pass (deterministic runs).
    ManualClock* steppedClock = nullptr;
    // Wait for each refresh on the real clock, at the display link's period; otherwise refreshes
    // follow each other at once.
    bool paced = false;
    // Called after each refresh's display links; false ends the main loop as its last refresh
    // would (a desktop window that was closed).
    std::function<bool()> afterRefresh;
};

struct MainLoopStats
{
    int64_t refreshes = 0;
    int64_t displayLinkFires = 0;
};

// The application main loop: makes the application with a delegate of the named class
// (ClassRegistry), launches it, makes it active, then turns the main run loop once per screen
// refresh and fires the display links. After the last refresh the application resigns active,
// enters the background and terminates, which ends the process with status 0. When no
// delegate can be made the process ends with status 2 (a platform set-up error).
[[noreturn]] void ApplicationMain(int argc, char** argv, const char* delegateClassName, const MainLoopOptions& options);

const MainLoopStats& GetMainLoopStats();
}
