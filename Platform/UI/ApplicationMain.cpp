/*
 * Runs the application from launch to process end, with one run-loop turn and one round of display
 * links per refresh, until the refresh limit or the afterRefresh hook stops the loop.
 */
#include "Platform/UI/ApplicationMain.h"

#include "Platform/Core/queues/Clock.h"
#include "Platform/Core/Process.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/DisplayLink.h"

#include <thread>

namespace plat::ui
{
namespace
{
MainLoopStats s_Stats;

// The first valid, scheduled link sets the pace for the whole loop; without one it is 60 refreshes
// a second.
double RefreshPeriod()
{
    for (DisplayLink* link : DisplayLink::All())
    {
        if (link->IsValid() && link->IsScheduled())
            return link->FramePeriod();
    }
    return 1.0 / 60.0;
}
}

const MainLoopStats& GetMainLoopStats()
{
    return s_Stats;
}

void ApplicationMain(int, char**, const char* delegateClassName, const MainLoopOptions& options)
{
    Application& app = Application::Shared();
    if (!app.Launch(delegateClassName != nullptr ? delegateClassName : ""))
        Exit(2);
    app.Activate();
    double next = Now();
    for (int64_t refresh = 0; options.maxRefreshes < 0 || refresh < options.maxRefreshes; ++refresh)
    {
        app.RunTurn();
        double period = RefreshPeriod();
        if (options.steppedClock != nullptr)
            options.steppedClock->Advance(period);
        else if (options.paced)
        {
            // A running deadline keeps the work time out of the period: at 1/60 s, a refresh that
            // took 5 ms sleeps about 11.7 ms more.
            next += period;
            double wait = next - Now();
            if (wait > 0.0)
                std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            else
                next = Now(); // a late refresh skips the ones it missed rather than catch up
        }
        s_Stats.refreshes = refresh + 1;
        s_Stats.displayLinkFires += app.FireDisplayLinks();
        if (options.afterRefresh && !options.afterRefresh())
            break;
    }
    app.Deactivate();
    app.EnterBackground();
    app.Terminate();
}
}
