#pragma once

#include "Platform/Core/queues/RunLoop.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat::ui
{
// A timer tied to the screen's refresh. It fires once per refresh of the display while it is
// added to a run loop, valid and not paused; the system's main loop (or the lifecycle harness,
// by hand) makes the refreshes.
class DisplayLink
{
public:
    using Action = std::function<void(DisplayLink&)>;
    static std::shared_ptr<DisplayLink> Create(Action action);
    ~DisplayLink();

    void AddToRunLoop(RunLoop& loop, const char* mode);
    bool IsScheduled() const { return m_Scheduled; }
    const std::string& Mode() const { return m_Mode; }
    void Invalidate();
    bool IsValid() const { return m_Valid; }

    bool Paused() const { return m_Paused; }
    void SetPaused(bool paused) { m_Paused = paused; }

    // From the device when it has it ("CADisplayLink setPreferredFramesPerSecond:"), else the
    // method added at run time (void (*)(DisplayLink*, long)), else the call raises.
    void SetPreferredFramesPerSecond(long framesPerSecond);
    long PreferredFramesPerSecond() const { return m_PreferredFramesPerSecond; }
    int FrameInterval() const { return m_FrameInterval; }
    void SetFrameInterval(int interval) { m_FrameInterval = interval > 0 ? interval : 1; }
    // Seconds between two fires at the link's rate (a 60 Hz screen).
    double FramePeriod() const;
    double Timestamp() const { return m_Timestamp; }

    // Fires every link that may fire, in creation order; answers how many fired.
    static int FireAll();
    // The links that exist (tests).
    static std::vector<DisplayLink*> All();

private:
    explicit DisplayLink(Action action)
        : m_Action(std::move(action)) {}

    Action m_Action;
    bool m_Scheduled = false;
    bool m_Valid = true;
    bool m_Paused = false;
    std::string m_Mode;
    long m_PreferredFramesPerSecond = 0;
    int m_FrameInterval = 1;
    double m_Timestamp = 0.0;
};
}
