/*
 * Runs an application inside the test process and turns whatever would end that process into a
 * recorded result. The constructor installs hooks that throw a ProcessEnd; each lifecycle method
 * hands its work to Step, which catches the throw and stores the exit status, abort reason or
 * check text. Log lines go to a file-wide list behind a mutex, while notifications and standard
 * output are kept by the harness. Since hooks, clock, device profile and log list are
 * process-wide, harnesses must not overlap in time.
 */
#include "Platform/Testing/LifecycleHarness.h"

#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/Exception.h"
#include "Platform/Core/Process.h"
#include "Platform/Core/threads/UnscannedStatic.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/Core/storage/UserDefaults.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Device.h"
#include "Platform/UI/Screen.h"

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>

namespace plat::testing
{
namespace
{
// How the process would have ended; thrown by the hooks to unwind out of the step.
struct ProcessEnd
{
    enum Kind
    {
        kExit,
        kAbort,
        kCheck,
    } kind;
    // The exit status for kExit, the line number for kCheck, 0 for kAbort; Step reads it for kExit
    // alone.
    int code;
    std::string text;
};

// Null while no harness is alive, so CaptureLine drops lines that arrive then. Read and written
// under s_SystemLogMutex.
std::vector<std::string>* s_SystemLog = nullptr;
// Worker threads log too (a web request's job): two lines at once must not grow the list
// together.
std::mutex s_SystemLogMutex;

void CaptureLine(const char* line)
{
    std::lock_guard lock(s_SystemLogMutex);
    if (s_SystemLog != nullptr)
        s_SystemLog->emplace_back(line);
}

void ThrowOnExit(int code)
{
    // The throw unwinds the application's frames up to Step, so it has to start on the thread that
    // runs the step.
    throw ProcessEnd {ProcessEnd::kExit, code, std::string()};
}

void ThrowOnAbort(const char* reason)
{
    throw ProcessEnd {ProcessEnd::kAbort, 0, reason != nullptr ? reason : ""};
}

void ThrowOnCheck(const char* file, int line, const char* text)
{
    throw ProcessEnd {ProcessEnd::kCheck, line, std::string(file != nullptr ? file : "") + ":" + std::to_string(line) + ": " + (text != nullptr ? text : "")};
}

// Filled by any thread that logs: the script runtime's walk of the statics never reads it.
std::vector<std::string> s_Lines PLAT_UNSCANNED_STATIC;

// Called at both ends of a harness, so that neither an earlier test's leftovers nor this one's
// carry over.
void ResetPlatform()
{
    ui::Application::Shared().Reset();
    RunLoop::Main().Reset();
    NotificationCenter::Default().RemoveAllObservers();
    ui::AlertView::DismissAll();
    ui::Device::Current().Reset();
    RemoveAddedMethods();
    UserDefaults::ResetStandard();
}
}

LifecycleHarness::LifecycleHarness(HarnessOptions options)
    : m_Options(std::move(options))
{
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char folder[] = "/tmp/cobble-home-XXXXXX";
    if (!m_Options.homeFolder.empty())
        SetHomeFolder(m_Options.homeFolder);
    else
    {
        // m_Home is set only for a folder made here. The destructor removes what m_Home names, so
        // a caller's homeFolder is left alone.
        if (mkdtemp(folder) != nullptr)
            m_Home = folder;
        SetHomeFolder(m_Home);
    }
    DeviceProfile profile = m_Options.profile;
    // Asked for after SetHomeFolder, so that the paths follow the home folder just chosen.
    profile.documentsPath = GetUserFolder(UserFolder::kDocuments);
    profile.cachesPath = GetUserFolder(UserFolder::kCaches);
    SetDeviceProfile(profile);
    SetClock(&m_Clock);
    if (!m_Options.bundlePath.empty())
    {
        // Stays empty when the bundle is not replaced, which tells the destructor to restore
        // nothing.
        m_SavedBundlePath = Bundle::Main().Path();
        Bundle::SetMainBundlePath(m_Options.bundlePath);
    }
    ResetPlatform();
    ui::Screen::Reset();
    {
        std::lock_guard lock(s_SystemLogMutex);
        s_Lines.clear();
        s_SystemLog = &s_Lines;
    }
    SetSystemLogSink(CaptureLine);
    SetExitHook(ThrowOnExit);
    SetAbortHook(ThrowOnAbort);
    SetAssertHook(ThrowOnCheck);
    // Added after ResetPlatform, which removes all observers and would take this one too. The
    // empty name and null sender name no particular notification or sender to listen for.
    m_Observer = NotificationCenter::Default().AddObserver("", nullptr, [this](const Notification& n) { m_Notifications.push_back(n); });
    if (m_Options.captureStdout)
        m_Stdout.Start();
}

LifecycleHarness::~LifecycleHarness()
{
    std::string output = m_Stdout.Text();
    // Has to come before the echo below, which would otherwise go into the capture.
    m_Stdout.Stop();
    // A harness a whole suite shares ends outside any test: the suite's failures count then, or
    // the failure messages its cases printed into the capture would be lost with it.
    bool failed = ::testing::Test::HasFailure();
    if (const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite(); !failed && suite != nullptr)
        failed = suite->Failed();
    if (failed && !output.empty())
        fprintf(stdout, "--- standard output of the application ---\n%s--- end ---\n", output.c_str());
    // The application is reset while the clock, home folder and log list are still in place for
    // whatever that sets off.
    ResetPlatform();
    ui::Screen::Reset();
    SetExitHook(nullptr);
    SetAbortHook(nullptr);
    SetAssertHook(nullptr);
    SetUncaughtExceptionHandler(nullptr);
    SetSystemLogSink(nullptr);
    {
        // With the lock held, a logging worker has either finished its append or finds null.
        std::lock_guard lock(s_SystemLogMutex);
        s_SystemLog = nullptr;
    }
    SetClock(nullptr);
    if (!m_SavedBundlePath.empty())
        Bundle::SetMainBundlePath(m_SavedBundlePath);
    SetHomeFolder("");
    ResetDeviceProfile();
    if (!m_Home.empty())
    {
        // With an error_code, a folder that cannot be removed is reported instead of thrown; an
        // exception leaving a destructor would end the whole test program.
        std::error_code error;
        std::filesystem::remove_all(m_Home, error);
        if (error)
            fprintf(stderr, "LifecycleHarness: could not remove %s: %s\n", m_Home.c_str(), error.message().c_str());
    }
}

// Work done by the body before a ProcessEnd stands, and the rest of it is skipped. Exceptions of
// other types pass through to the caller.
bool LifecycleHarness::Step(FunctionRef<void()> body)
{
    if (Ended())
        return false;
    try
    {
        body();
    }
    catch (const ProcessEnd& end)
    {
        switch (end.kind)
        {
        case ProcessEnd::kExit: m_ExitStatus = end.code; break;
        case ProcessEnd::kAbort: m_AbortReason = end.text; break;
        case ProcessEnd::kCheck: m_FailedCheck = end.text; break;
        }
        return false;
    }
    return true;
}

// A launch that fails is recorded as exit status 2: Exit reaches the hook, whose throw Step
// catches.
bool LifecycleHarness::Launch(const PropertyValue& launchOptions)
{
    return Step([&] {
        if (!ui::Application::Shared().Launch(m_Options.delegateClass, launchOptions))
            Exit(2);
    });
}

bool LifecycleHarness::BecomeActive()
{
    return Step([] { ui::Application::Shared().Activate(); });
}

bool LifecycleHarness::ResignActive()
{
    return Step([] { ui::Application::Shared().Deactivate(); });
}

bool LifecycleHarness::EnterBackground()
{
    return Step([] { ui::Application::Shared().EnterBackground(); });
}

bool LifecycleHarness::EnterForeground()
{
    return Step([] { ui::Application::Shared().EnterForeground(); });
}

bool LifecycleHarness::MemoryWarning()
{
    return Step([] { ui::Application::Shared().ReceiveMemoryWarning(); });
}

bool LifecycleHarness::Terminate()
{
    return Step([] { ui::Application::Shared().Terminate(); });
}

bool LifecycleHarness::RunTurns(int count)
{
    return Step([count] {
        for (int i = 0; i < count; ++i)
            ui::Application::Shared().RunTurn();
    });
}

bool LifecycleHarness::Frames(int count, double frameSeconds)
{
    return Step([this, count, frameSeconds] {
        for (int i = 0; i < count; ++i)
        {
            // The clock moves first, so the turn sees the new time; links fire last, so one
            // created in the turn already fires in this frame. Three default frames from 0 end
            // near 0.05 seconds. If the process ends midway, the remaining frames are dropped.
            m_Clock.Advance(frameSeconds);
            ui::Application::Shared().RunTurn();
            m_Fires += ui::Application::Shared().FireDisplayLinks();
        }
    });
}

bool LifecycleHarness::Touches(const std::vector<ui::TouchInput>& touches)
{
    return Step([&] { ui::Application::Shared().PostTouches(touches); });
}

bool LifecycleHarness::Rotate(int orientation)
{
    return Step([orientation] { ui::Application::Shared().RotateDevice(orientation); });
}

const std::vector<std::string>& LifecycleHarness::SystemLog() const
{
    // Handed out by reference without the lock, so read it when no worker is logging.
    // ClearObservations and the next harness empty the same list.
    return s_Lines;
}

std::string LifecycleHarness::StdoutText()
{
    return m_Stdout.Text();
}

std::vector<std::string> LifecycleHarness::StdoutLines()
{
    std::vector<std::string> lines;
    std::istringstream text(m_Stdout.Text());
    std::string line;
    // A final newline adds no empty entry: "a\nb\n" gives two lines, while blank lines in between
    // are kept.
    while (std::getline(text, line))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> LifecycleHarness::NotificationNames() const
{
    std::vector<std::string> names;
    for (const Notification& n : m_Notifications)
        names.push_back(n.name);
    return names;
}

void LifecycleHarness::ClearObservations()
{
    {
        std::lock_guard lock(s_SystemLogMutex);
        s_Lines.clear();
    }
    m_Notifications.clear();
    if (m_Stdout.IsCapturing())
    {
        // The echo must fall between Stop and Start to reach the real output. A harness that is
        // not capturing skips all this and is not switched to capturing.
        m_Stdout.Stop();
        std::string dropped = m_Stdout.Text();
        if (::testing::Test::HasFailure() && !dropped.empty())
            fprintf(stdout, "--- standard output of the application ---\n%s--- end ---\n", dropped.c_str());
        m_Stdout.Start();
    }
}
}
