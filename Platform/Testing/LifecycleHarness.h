#pragma once

#include "Platform/Core/queues/Clock.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/queues/NotificationCenter.h"
#include "Platform/Core/values/PropertyList.h"
#include "Platform/Testing/FunctionRef.h"
#include "Platform/Testing/StdoutCapture.h"
#include "Platform/UI/Application.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat::testing
{
inline DeviceProfile OnePixelPerPoint(DeviceProfile profile)
{
    if (profile.mainScreen)
        profile.mainScreen->scale = profile.mainScreen->nativeScale = 1.0;
    return profile;
}

struct HarnessOptions
{
    HarnessOptions(std::string delegate = std::string())
        : delegateClass(std::move(delegate)) {}

    // The application delegate's class name (ClassRegistry).
    std::string delegateClass;
    // The device the application runs on: the fixed device, its screen at one pixel per point.
    // Tests that boot the player draw every frame on the software rasterizer, which then spends
    // half the CPU time it does at the phone's two pixels per point.
    DeviceProfile profile = OnePixelPerPoint(FixedProfile());
    // The main bundle's folder; empty keeps it where it is.
    std::string bundlePath;
    // Catch standard output (the harness echoes it when the test fails).
    bool captureStdout = true;
    // A home folder of the caller's, kept afterwards (a second run of the application finds
    // what the first left); empty for a fresh one that is removed.
    std::string homeFolder;
};

// Runs an application through its lifecycle on a manual clock, the way the system would, and
// observes what it does: system-log lines, standard output, posted notifications, and how the
// process would have ended (exit status, abort, failed check).
//
// While a harness exists it owns the process-wide platform state: the clock, the device
// profile, a fresh home folder (removed afterwards), the system-log sink, the exit, abort and
// check hooks, the notification centre's observers and the application. Each step answers
// false once the process has ended (in that step or an earlier one); later steps do nothing.
class LifecycleHarness
{
public:
    explicit LifecycleHarness(HarnessOptions options);
    ~LifecycleHarness();
    LifecycleHarness(const LifecycleHarness&) = delete;
    LifecycleHarness& operator=(const LifecycleHarness&) = delete;

    bool Launch(const PropertyValue& launchOptions = PropertyValue());
    bool BecomeActive();
    bool ResignActive();
    bool EnterBackground();
    bool EnterForeground();
    bool MemoryWarning();
    bool Terminate();
    // Run-loop turns, each followed by the layout pass.
    bool RunTurns(int count = 1);
    // Frames: the clock moves on by frameSeconds, the run loop turns once, then the display
    // links fire (by hand).
    bool Frames(int count, double frameSeconds = 1.0 / 60.0);
    // Queues a touch event; it reaches the views on the next turn.
    bool Touches(const std::vector<ui::TouchInput>& touches);
    // The device turns to an orientation (1 to 4).
    bool Rotate(int orientation);
    // Any other entry, under the same observation.
    bool Step(FunctionRef<void()> body);

    ManualClock& Clock() { return m_Clock; }
    const std::string& HomeFolder() const { return m_Home; }

    const std::vector<std::string>& SystemLog() const;
    std::vector<std::string> StdoutLines();
    std::string StdoutText();
    const std::vector<Notification>& Notifications() const { return m_Notifications; }
    std::vector<std::string> NotificationNames() const;
    // Forgets what was observed so far.
    void ClearObservations();

    bool Ended() const { return m_ExitStatus || m_AbortReason || m_FailedCheck; }
    std::optional<int> ExitStatus() const { return m_ExitStatus; }
    std::optional<std::string> AbortReason() const { return m_AbortReason; }
    // "<file>:<line>: <text>" of a failed check (plat::AssertFailed).
    std::optional<std::string> FailedCheck() const { return m_FailedCheck; }
    int DisplayLinkFires() const { return m_Fires; }

private:
    HarnessOptions m_Options;
    ManualClock m_Clock {0.0};
    StdoutCapture m_Stdout;
    std::string m_Home;
    std::string m_SavedBundlePath;
    std::vector<Notification> m_Notifications;
    ObserverToken m_Observer = 0;
    std::optional<int> m_ExitStatus;
    std::optional<std::string> m_AbortReason;
    std::optional<std::string> m_FailedCheck;
    int m_Fires = 0;
};
}
