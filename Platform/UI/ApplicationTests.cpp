/*
 * Drives the application, its main loop, the screen and the display links, and checks mostly the
 * order of what they call. Fake delegates, controllers and views write lines through Log, which
 * the fixture points at its own vector, and each test compares that vector with the expected
 * sequence. The application, run loop and notification center are shared by the whole process, so
 * SetUp and TearDown put them back around each test. Ending the process is turned into a C++
 * exception through the exit hook, so that a test can go on after it.
 */
#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Exception.h"
#include "Platform/Core/queues/NotificationCenter.h"
#include "Platform/Core/Process.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ApplicationMain.h"
#include "Platform/UI/DisplayLink.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using namespace plat::ui;

// File-wide because delegates are made by class name and the log sink is a plain function, so
// neither can be handed the fixture. Null between tests, when lines are dropped.
std::vector<std::string>* s_Log = nullptr;

void Log(const std::string& line)
{
    if (s_Log != nullptr)
        s_Log->push_back(line);
}

// Logs the state number with most callbacks, which shows whether the state changed before or after
// the call: 0 is active, 1 inactive, 2 background.
struct Recorder : ApplicationDelegate
{
    bool WillFinishLaunching(Application&, const plat::PropertyValue&) override
    {
        Log("willFinish");
        return true;
    }
    bool DidFinishLaunching(Application& app, const plat::PropertyValue&) override
    {
        Log("didFinish state " + std::to_string(app.State()));
        return true;
    }
    void DidBecomeActive(Application& app) override { Log("active " + std::to_string(app.State())); }
    void WillResignActive(Application& app) override { Log("resign " + std::to_string(app.State())); }
    void DidEnterBackground(Application& app) override { Log("background " + std::to_string(app.State())); }
    void WillEnterForeground(Application& app) override { Log("foreground " + std::to_string(app.State())); }
    void WillChangeStatusBarOrientation(Application&, int orientation, double) override { Log("status bar " + std::to_string(orientation)); }
    void WillTerminate(Application& app) override { Log("terminate " + std::to_string(app.State())); }
};

// Overrides one callback only, so the other lines still come from Recorder and show that the rest
// of the launch is unchanged.
struct Replacement : Recorder
{
    bool DidFinishLaunching(Application&, const plat::PropertyValue&) override
    {
        Log("replacement didFinish");
        return true;
    }
};

struct RotatingController : ViewController
{
    // Tests narrow this to make the root refuse an orientation.
    uint32_t mask = kOrientationMaskAll;
    uint32_t SupportedInterfaceOrientations() const override { return mask; }
    void ViewWillAppear(bool) override { Log("will appear"); }
    void ViewDidAppear(bool) override { Log("did appear"); }
    void ViewWillDisappear(bool) override { Log("will disappear"); }
    void ViewDidDisappear(bool) override { Log("did disappear"); }
    void ViewWillTransitionToSize(Size size, TransitionCoordinator* coordinator) override
    {
        Log("transition to " + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)) + " b=" +
            std::to_string(int(coordinator->TargetTransform().b)));
        // The completion reads the live orientation and screen width instead of the arguments, so
        // its line proves that it ran after the turn was done.
        coordinator->AnimateAlongsideTransition(nullptr, [] {
            Log("completion, status bar " + std::to_string(Application::Shared().StatusBarOrientation()) + ", screen " +
                std::to_string(int(Screen::Main()->Bounds().size.width)));
        });
    }
    void WillRotateToInterfaceOrientation(int o, double) override { Log("will rotate " + std::to_string(o)); }
    void DidRotateFromInterfaceOrientation(int o) override { Log("did rotate from " + std::to_string(o)); }
};

struct TouchView : View
{
    using View::View;
    void TouchesBegan(const TouchSet& touches, const Event& event) override { Record("began", touches, event); }
    void TouchesMoved(const TouchSet& touches, const Event& event) override { Record("moved", touches, event); }
    void TouchesEnded(const TouchSet& touches, const Event& event) override { Record("ended", touches, event); }
    // A line such as "began 2 of 3 at 10,10" gives the touches in this call, all the touches of
    // the event, and the first touch's place in this view. The set must not be empty, which holds
    // because DeliverTouches starts each group with a touch.
    void Record(const char* phase, const TouchSet& touches, const Event& event)
    {
        Point at = touches[0]->LocationInView(this);
        Log(std::string(phase) + " " + std::to_string(touches.size()) + " of " + std::to_string(event.AllTouches().size()) + " at " +
            std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
    }
};

void LogLine(const char* line)
{
    Log(std::string("log: ") + line);
}

struct Exited
{
    int code;
};
// Terminate does not return, so throwing is how a test gets control back. Exited is not a platform
// Exception, so Guard would not catch it either.
void ThrowOnExit(int code)
{
    throw Exited {code};
}

class ApplicationTests : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Log = &m_Log;
        plat::SetDeviceProfile(plat::FixedProfile());
        Screen::Reset();
        Application::Shared().Reset();
        plat::RunLoop::Main().Reset();
        plat::SetSystemLogSink(LogLine);
        // Registered anew for each test, because a test may have put another class under this name
        // and the later registration wins.
        plat::RegisterClass("Recorder", [] { return std::unique_ptr<plat::Object>(new Recorder); });
    }
    // The log pointer is cleared last, so lines written while the window and the delegate go away
    // still land in a live vector.
    void TearDown() override
    {
        m_Window.reset();
        Application::Shared().Reset();
        // Observers added by tests capture local variables by reference, which no longer exist by
        // now. One left behind would write to them at the next post.
        plat::NotificationCenter::Default().RemoveAllObservers();
        plat::SetSystemLogSink(nullptr);
        plat::ResetDeviceProfile();
        Screen::Reset();
        s_Log = nullptr;
    }

    // Shows a root view controller in a key window that fills the screen; rotation and touches
    // both go through the key window. Showing it may log appearance lines, so tests clear the log
    // afterwards.
    std::shared_ptr<RotatingController> ShowRoot()
    {
        m_Window = std::make_shared<Window>(Screen::Main()->Bounds());
        auto root = std::make_shared<RotatingController>();
        root->SetView(std::make_shared<View>(Screen::Main()->Bounds()));
        m_Window->SetRootViewController(root);
        m_Window->MakeKeyAndVisible();
        return root;
    }

    std::vector<std::string> m_Log;
    std::shared_ptr<Window> m_Window;
};

TEST_F(ApplicationTests, LaunchMakesTheDelegateByNameAndReportsEachStep)
{
    std::vector<std::string> posted;
    plat::NotificationCenter::Default().AddObserver("", nullptr, [&](const plat::Notification& n) { posted.push_back(n.name); });
    Application& app = Application::Shared();
    ASSERT_TRUE(app.Launch("Recorder"));
    app.Activate();
    app.Deactivate();
    app.EnterBackground();
    app.EnterForeground();
    // "resign 0" and "foreground 2" show the old state, since those two events change it after
    // telling the delegate. "active 0" and "background 2" show the new one.
    EXPECT_EQ((std::vector<std::string> {"willFinish", "didFinish state 1", "active 0", "resign 0", "background 2", "foreground 2"}), m_Log);
    EXPECT_EQ(kApplicationStateInactive, app.State());
    EXPECT_EQ((std::vector<std::string> {kDidFinishLaunchingNotification, kDidBecomeActiveNotification, kWillResignActiveNotification,
                  kDidEnterBackgroundNotification, kWillEnterForegroundNotification}),
        posted);
}

TEST_F(ApplicationTests, ARegisteredSubclassReplacesTheDelegate)
{
    // Takes the place of the fixture's registration, so the same name now makes the other class.
    plat::RegisterClass("Recorder", [] { return std::unique_ptr<plat::Object>(new Replacement); });
    ASSERT_TRUE(Application::Shared().Launch("Recorder"));
    EXPECT_EQ((std::vector<std::string> {"willFinish", "replacement didFinish"}), m_Log);
}

TEST_F(ApplicationTests, UnknownDelegateClassFailsTheLaunch)
{
    EXPECT_FALSE(Application::Shared().Launch("Nobody"));
    EXPECT_EQ(std::vector<std::string> {"log: Unable to instantiate the application delegate class 'Nobody'"}, m_Log);
}

TEST_F(ApplicationTests, TerminateTellsTheDelegateThenExitsWithZero)
{
    std::vector<std::string> posted;
    plat::NotificationCenter::Default().AddObserver(kWillTerminateNotification, nullptr, [&](const plat::Notification& n) {
        Log("posted");
        posted.push_back(n.name);
    });
    ASSERT_TRUE(Application::Shared().Launch("Recorder"));
    // Drops the launch lines, leaving only what Terminate causes.
    m_Log.clear();
    plat::ExitHook previous = plat::SetExitHook(ThrowOnExit);
    int code = -1;
    try
    {
        Application::Shared().Terminate();
    }
    catch (const Exited& exited)
    {
        code = exited.code;
    }
    plat::SetExitHook(previous);
    EXPECT_EQ(0, code);
    // The state is 1 because the application was launched but never activated. "posted" comes
    // second, as the delegate hears before the observers.
    EXPECT_EQ((std::vector<std::string> {"terminate 1", "posted"}), m_Log);
    EXPECT_EQ(std::vector<std::string> {kWillTerminateNotification}, posted);
}

TEST_F(ApplicationTests, RotationAsksTheRootAndRunsCompletionsAfterTheTurn)
{
    ASSERT_EQ(kOrientationLandscapeRight, Application::Shared().StatusBarOrientation()) << "the default screen is landscape";
    Application::Shared().Launch("Recorder");
    auto root = ShowRoot();
    m_Log.clear();
    Application::Shared().RotateDevice(kOrientationPortrait);
    // The 667 by 375 screen turns to 375 by 667. The controller is told first, then the status bar
    // changes, and the completion already sees the new width.
    EXPECT_EQ((std::vector<std::string> {"transition to 375x667 b=-1", "status bar 1", "completion, status bar 1, screen 375"}), m_Log);
    EXPECT_EQ(375.0, m_Window->Bounds().size.width);

    m_Log.clear();
    root->mask = OrientationMaskBit(kOrientationPortrait);
    // The interface stays in portrait, but the device orientation is remembered. That is why the
    // attempt below, with the mask widened and no new device turn, reaches landscape left, 4.
    Application::Shared().RotateDevice(kOrientationLandscapeLeft);
    EXPECT_TRUE(m_Log.empty()) << "an orientation the root does not support is refused";
    root->mask = kOrientationMaskAll;
    ViewController::AttemptRotationToDeviceOrientation();
    EXPECT_EQ(4, Application::Shared().StatusBarOrientation());
}

TEST_F(ApplicationTests, OlderSystemsRotateThroughWillAndDidRotate)
{
    plat::DeviceProfile profile = plat::FixedProfile();
    // Below 8.0, so Rotate takes the branch with the will and did calls instead of the size
    // transition.
    profile.systemVersion = "7.1";
    plat::SetDeviceProfile(profile);
    Application::Shared().Launch("Recorder");
    ShowRoot();
    m_Log.clear();
    Application::Shared().RotateDevice(kOrientationPortraitUpsideDown);
    // The turn goes from the initial landscape right, 3, to upside down, 2, and no "transition to"
    // line appears.
    EXPECT_EQ((std::vector<std::string> {"will rotate 2", "status bar 2", "did rotate from 3"}), m_Log);
}

TEST_F(ApplicationTests, NewRootTurnsTheInterfaceToAnOrientationItSupportsAndAppears)
{
    Application::Shared().Launch("Recorder");
    auto first = ShowRoot();
    m_Log.clear();
    auto portraitOnly = std::make_shared<RotatingController>();
    portraitOnly->mask = OrientationMaskBit(kOrientationPortrait);
    m_Window->SetRootViewController(portraitOnly);
    // The old root leaves before the interface turns, and the new one has fully appeared only
    // after it. Neither controller gets a transition call: only the delegate's status bar line
    // marks the turn.
    EXPECT_EQ((std::vector<std::string> {"will disappear", "will appear", "did disappear", "status bar 1", "did appear"}), m_Log);
    EXPECT_EQ(375.0, m_Window->Bounds().size.width);
}

TEST_F(ApplicationTests, ScreenConvertsTheOriginIntoItsFixedSpace)
{
    Application::Shared().Launch("Recorder");
    ShowRoot();
    Screen* screen = Screen::Main();
    struct Case
    {
        int orientation;
        Point origin;
    } cases[] = {{1, {0, 0}}, {2, {375, 667}}, {3, {375, 0}}, {4, {0, 667}}};
    for (const Case& c : cases)
    {
        Application::Shared().SetStatusBarOrientation(c.orientation);
        EXPECT_EQ(c.origin, screen->ConvertPointToFixedCoordinateSpace(Point {})) << c.orientation;
    }
}

TEST_F(ApplicationTests, TouchesReachTheViewUnderTheFingerOnTheNextTurn)
{
    Application::Shared().Launch("Recorder");
    auto root = ShowRoot();
    auto target = std::make_shared<TouchView>(Rect {{100, 50}, {200, 100}});
    root->GetView()->AddSubview(target);
    m_Log.clear();
    Application& app = Application::Shared();
    // Fingers 1 and 2 fall inside the target, which spans 100 to 300 across and 50 to 150 down.
    // Finger 3 is outside it and is only counted among all the touches.
    app.PostTouches({{1, kTouchPhaseBegan, {110, 60}}, {2, kTouchPhaseBegan, {120, 70}}, {3, kTouchPhaseBegan, {5, 5}}});
    // Posting only queues the touches; nothing is delivered until RunTurn.
    EXPECT_TRUE(m_Log.empty());
    app.RunTurn();
    app.PostTouches({{1, kTouchPhaseMoved, {150, 90}}});
    app.PostTouches({{1, kTouchPhaseEnded, {150, 90}}, {2, kTouchPhaseEnded, {120, 70}}});
    app.RunTurn();
    // Locations are relative to the target: 110,60 less its origin 100,50 gives 10,10, and 150,90
    // gives 50,40. The last two posts arrive in one turn but stay separate events.
    EXPECT_EQ((std::vector<std::string> {"began 2 of 3 at 10,10", "moved 1 of 3 at 50,40", "ended 2 of 3 at 50,40"}), m_Log);
    m_Log.clear();
    // Finger 1 was dropped after its end, and a move cannot start a new touch, so this input
    // reaches no view.
    app.PostTouches({{1, kTouchPhaseMoved, {150, 90}}});
    app.RunTurn();
    EXPECT_TRUE(m_Log.empty()) << "an ended finger is forgotten";
}

TEST_F(ApplicationTests, ExceptionsFromEventsAreReportedAsUncaught)
{
    struct Throwing : ApplicationDelegate
    {
        void DidBecomeActive(Application&) override { throw plat::Exception("Boom", "bad state"); }
    };
    plat::RegisterClass("Throwing", [] { return std::unique_ptr<plat::Object>(new Throwing); });
    plat::SetUncaughtExceptionHandler([](const plat::Exception& e) { Log("uncaught " + e.Name() + ": " + e.Reason()); });
    // The hook throws a string, which Guard does not catch, so it leaves Activate and the test
    // process lives on.
    plat::AbortHook previous = plat::SetAbortHook([](const char* reason) { throw std::string(reason); });
    Application::Shared().Launch("Throwing");
    EXPECT_THROW(Application::Shared().Activate(), std::string);
    plat::SetAbortHook(previous);
    plat::SetUncaughtExceptionHandler(nullptr);
    EXPECT_EQ(std::vector<std::string> {"uncaught Boom: bad state"}, m_Log);
}

TEST_F(ApplicationTests, DisplayLinkRateFallsBackToAnAddedMethodThenRaises)
{
    auto link = DisplayLink::Create([](DisplayLink&) { Log("tick"); });
    link->AddToRunLoop(plat::RunLoop::Main(), plat::kRunLoopCommonModes);
    link->SetPreferredFramesPerSecond(30);
    EXPECT_EQ(30, link->PreferredFramesPerSecond());
    EXPECT_EQ(1, DisplayLink::FireAll());
    link->SetPaused(true);
    // A paused link does not fire, which leaves the single "tick" checked at the end.
    EXPECT_EQ(0, DisplayLink::FireAll());

    plat::DeviceProfile profile = plat::FixedProfile();
    // With the capability gone the setter depends on an added method, and raises as long as none
    // has been added.
    profile.capabilities.erase("CADisplayLink setPreferredFramesPerSecond:");
    plat::SetDeviceProfile(profile);
    auto old = DisplayLink::Create([](DisplayLink&) {});
    EXPECT_THROW(old->SetPreferredFramesPerSecond(20), plat::Exception);
    // The unary plus turns the lambda into a plain function pointer, which the cast needs. The
    // added method maps a rate to a frame interval: 60 / 20 is 3, and 3 frames at 60 a second last
    // 0.05 s.
    plat::AddMethod("CADisplayLink", "setPreferredFramesPerSecond:", "v24@0:8q16",
        reinterpret_cast<void*>(+[](DisplayLink* self, long rate) { self->SetFrameInterval(static_cast<int>(60 / rate)); }));
    old->SetPreferredFramesPerSecond(20);
    EXPECT_EQ(3, old->FrameInterval());
    EXPECT_DOUBLE_EQ(0.05, old->FramePeriod());
    // Added methods outlive the link, so they are removed here to keep them from reaching other
    // tests.
    plat::RemoveAddedMethods();
    EXPECT_EQ((std::vector<std::string> {"tick"}), m_Log);
}
}

namespace
{
TEST_F(ApplicationTests, AnAfterRefreshHookThatSaysNoEndsTheMainLoopAsItsLastRefreshWould)
{
    plat::ui::MainLoopOptions options;
    options.maxRefreshes = 100;
    int calls = 0;
    // Answers true on the first call and false on the second, so the loop stops after 2 refreshes,
    // far short of the limit of 100.
    options.afterRefresh = [&calls] { return ++calls < 2; };
    plat::ExitHook previous = plat::SetExitHook(ThrowOnExit);
    int code = -1;
    try
    {
        plat::ui::ApplicationMain(0, nullptr, "Recorder", options);
    }
    catch (const Exited& exited)
    {
        code = exited.code;
    }
    plat::SetExitHook(previous);
    EXPECT_EQ(0, code);
    EXPECT_EQ(2, calls);
    // The second refresh counts in full, because the statistics are updated before the hook is
    // asked.
    EXPECT_EQ(2, plat::ui::GetMainLoopStats().refreshes);
    // Stops the test here if the log is too short, since the range below steps back three entries
    // from its end.
    ASSERT_GE(m_Log.size(), 3u);
    // Only the tail is compared, as the launch and activation lines come before it. "terminate 2"
    // shows that the application was already in the background when it ended.
    EXPECT_EQ((std::vector<std::string> {"resign 0", "background 2", "terminate 2"}),
        std::vector<std::string>(m_Log.end() - 3, m_Log.end()));
}
}
