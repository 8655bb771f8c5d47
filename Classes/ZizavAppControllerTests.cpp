/*
 * Plays platform events (launch, activation, touches, frames, termination) against the shell
 * through a harness and compares the engine calls, output lines and notifications they cause with
 * exact expected lists. Most tests bring the app up with Start(), drop what the engine has
 * recorded so far with ForgetCalls(), trigger one event and read Calls(), which can be narrowed to
 * calls beginning with given names. The shell's state is process-wide and the engine starts once,
 * so a test that needs another device, another delegate class or a second start calls Prepare()
 * first. Order matters in these lists: many of them check that one step precedes another.
 */
#include "Platform/Core/ClassRegistry.h"
#include "Classes/ShellTesting.h"

#include "Classes/AppDelegateListener.h"
#include "Classes/CrashReporter.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/ZizavView.h"
#include "Classes/FullScreenVideoPlayer.h"
#include "Classes/iPhone_Sensors.h"
#include "Libraries/ValmoNotifications/LaunchNotificationRecords.h"
#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Media/MediaClipWriter.h"
#include "Platform/UI/Device.h"
#include "Platform/UI/DisplayLink.h"
#include "Platform/UI/LocalNotification.h"
#include "Platform/UI/Window.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"

#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace
{
using Lines = std::vector<std::string>;

// The complete trace of the first start, compared in order, so an added, missing or swapped call
// fails. The surface is handed over before the first scene loads and again after the orientation
// request is cleared. Two frames then run, the second with the shell requests dispatched first as
// in a display link tick, and focus is given only after both.
const Lines kStartCalls = {
    "EngineStartGraphics()",
    "EngineDisplaySurfaceChanged()",
    "EngineSetRenderingSurface()",
    "EngineUpdateDisplayList(1)",
    "EngineLoadFirstScene()",
    "EngineClearOrientationRequest()",
    "EngineDisplaySurfaceChanged()",
    "EngineSetRenderingSurface()",
    "EngineUpdateInput()",
    "EngineFrameStep()",
    "EngineDispatchShellRequests()",
    "EngineUpdateInput()",
    "EngineFrameStep()",
    "EngineSetFocus(1)",
    "EngineUpdateScreenSize(1334, 750, 3) -> 3",
    "EngineUpdateSafeArea(0, 0, 1334, 750)",
};

// What a single display link tick asks of a running engine. Requests to the shell are dispatched
// before input and the frame step.
const Lines kFrameCalls = {"EngineDispatchShellRequests()", "EngineUpdateInput()", "EngineFrameStep()"};

// Every service the engine can ask of the shell is the shell's own once its classes are
// registered: a slot forgotten in its table would answer zero to the engine without a word.
TEST_F(ShellTests, TheEngineReachesEveryShellServiceAfterRegistration)
{
    // The table is read below as an array of pointer-sized slots. A size that is not a multiple of
    // a pointer's would leave a tail that the integer division drops and the loop never looks at.
    static_assert(sizeof(ShellServices) % sizeof(void*) == 0, "the table holds only function pointers");
    // Starts from a default table, so pointers left by an earlier registration cannot make the
    // check pass.
    SetShellServices(ShellServices());
    RegisterShellClasses();
    // Copying the raw bytes covers new services without listing them here. The index in a failure
    // message is the position in the struct: slot 3 begins at byte 24 where pointers take 8 bytes.
    uintptr_t slots[sizeof(ShellServices) / sizeof(void*)];
    std::memcpy(slots, &GetShellServices(), sizeof(slots));
    for (size_t i = 0; i < std::size(slots); ++i)
        EXPECT_NE(0u, slots[i]) << "slot " << i;
    // The cloud SDK finds the analytics client's adapter by its name.
    EXPECT_NE(nullptr, plat::LookupClass("FlurrySdk"));
    EXPECT_NE(nullptr, plat::FindAddedMethod("FlurrySdk", "startSession:"));

    // A filled slot can still hold the wrong function of the same signature, so a few services are
    // also called from the engine's side and their answers compared with the shell's own.
    ASSERT_TRUE(H().Launch());
    EXPECT_EQ(ZizavSelectedRenderingAPI(), shell::SelectedRenderingAPI());
    EXPECT_EQ(static_cast<plat::ui::View*>(App().zizavView()), shell::GameView());
    EXPECT_EQ(KeyboardExists(), shell::KeyboardExists());
}

// Launch without activation must stop halfway: the engine is loaded and a view exists, but
// graphics, the display link and the first scene wait for startZizav.
TEST_F(ShellTests, LaunchStartsTheEngineWithoutGraphicsAndShowsTheSplash)
{
    ASSERT_TRUE(H().Launch());
    EXPECT_EQ(Lines {"-> applicationDidFinishLaunching()"}, H().StdoutLines());
    // The whole list is compared, which also proves that EngineStartGraphics was not called. The
    // bundle path is asked for at run time because it depends on where the test runs.
    EXPECT_EQ((Lines {"EngineStartNoGraphics(" + plat::Bundle::Main().Path() + ")", "EngineSelectRenderingAPIs(3)", "EngineUpdateScreenSize(1334, 750, 0) -> 0",
                  "EngineUpdateSafeArea(0, 0, 1334, 750)", "EngineUpdateScreenSize(1334, 750, 3) -> 3"}),
        Calls());
    EXPECT_EQ(apiOpenGLES3, ZizavSelectedRenderingAPI()) << "Metal is absent, OpenGL ES 3 comes next";
    EXPECT_EQ("CAEAGLLayer", App().zizavView()->GetLayer()->ClassName());
    EXPECT_EQ(App().window()->RootViewController(), SplashScreenController::Instance()) << "the game view waits for the start";
    EXPECT_EQ(App().rootView(), App().zizavView());
    // With no display link, no tick can reach the engine between launch and the start of graphics.
    EXPECT_EQ(nullptr, App().zizavDisplayLink());
    EXPECT_TRUE(plat::ui::Device::Current().IsGeneratingDeviceOrientationNotifications());
    EXPECT_NE(nullptr, KeyboardDelegate::Instance());
    EXPECT_FALSE(engineStarted);
}

// Two activations arrive before the run loop turns. The second must not queue another start,
// because startZizav fails an assertion when the engine is already running.
TEST_F(ShellTests, FirstActivationSchedulesTheStartOnceForALaterTurn)
{
    ASSERT_TRUE(H().Launch());
    ForgetCalls();
    ASSERT_TRUE(H().BecomeActive());
    ASSERT_TRUE(H().BecomeActive());
    EXPECT_TRUE(Calls().empty()) << "nothing starts inside the activation";
    EXPECT_TRUE(startScheduled);

    // The start was queued by the activation, so a single turn of the run loop carries it out
    // completely.
    ASSERT_TRUE(H().RunTurns(1));
    EXPECT_EQ(kStartCalls, Calls());
    EXPECT_TRUE(engineStarted);
    EXPECT_TRUE(graphicsReady);
    EXPECT_EQ(App().window()->RootViewController(), App().rootViewController());
    EXPECT_EQ(nullptr, SplashScreen::Instance());
    ASSERT_NE(nullptr, App().zizavDisplayLink());
    EXPECT_TRUE(App().zizavDisplayLink()->IsScheduled());
    EXPECT_EQ(plat::kRunLoopCommonModes, App().zizavDisplayLink()->Mode());
    EXPECT_EQ(30, App().zizavDisplayLink()->PreferredFramesPerSecond()) << "no target frame rate gives 30";
    EXPECT_EQ(1, plat::CrashReportClientGameViewLoadedCount());

    // Further turns would expose a second queued start. The output still has two activation lines,
    // since each event is logged even when it schedules nothing.
    ForgetCalls();
    ASSERT_TRUE(H().RunTurns(3));
    EXPECT_TRUE(Calls({"EngineStartGraphics"}).empty());
    EXPECT_EQ((Lines {"-> applicationDidFinishLaunching()", "-> applicationDidBecomeActive()", "-> applicationDidBecomeActive()"}), H().StdoutLines());
}

TEST_F(ShellTests, EveryDisplayLinkTickRendersOneFrame)
{
    ASSERT_TRUE(Start());
    ForgetCalls();
    // The link's state has to be sampled from inside the frame step; after the tick it is running
    // again and would show nothing.
    bool pausedDuringFrame = false;
    Engine().onFrameStep = [&] { pausedDuringFrame = App().zizavDisplayLink()->Paused(); };
    ASSERT_TRUE(H().Frames(2));
    EXPECT_EQ((Lines {"EngineDispatchShellRequests()", "EngineUpdateInput()", "EngineFrameStep()", "EngineDispatchShellRequests()", "EngineUpdateInput()",
                  "EngineFrameStep()"}),
        Calls());
    EXPECT_TRUE(pausedDuringFrame) << "the link is paused while its frame runs";
    EXPECT_FALSE(App().zizavDisplayLink()->Paused());

    ForgetCalls();
    // A pause state of 2 counts as paused just as 1 does. Requests to the shell are still
    // dispatched, so they are served while input and the frame step are skipped.
    Engine().pauseState = 2;
    ASSERT_TRUE(H().Frames(1));
    EXPECT_EQ(Lines {"EngineDispatchShellRequests()"}, Calls()) << "a paused engine gets no frame";
}

// Touches are passed on when they arrive, not held until the tick. In the recorded counts the
// first number is the touches that changed and the second those known: lifting touch 1 while touch
// 2 stays down gives "1 of 2".
TEST_F(ShellTests, TouchesReachTheEngineBeforeTheNextFrame)
{
    ASSERT_TRUE(Start());
    ForgetCalls();
    ASSERT_TRUE(H().Touches({{1, plat::ui::kTouchPhaseBegan, {100, 100}}, {2, plat::ui::kTouchPhaseBegan, {200, 100}}}));
    ASSERT_TRUE(H().Frames(1));
    ASSERT_TRUE(H().Touches({{1, plat::ui::kTouchPhaseEnded, {100, 100}}}));
    ASSERT_TRUE(H().Frames(1));
    EXPECT_EQ((Lines {"EngineTouchesBegan(2 of 2)", "EngineDispatchShellRequests()", "EngineUpdateInput()", "EngineFrameStep()", "EngineTouchesEnded(1 of 2)",
                  "EngineDispatchShellRequests()", "EngineUpdateInput()", "EngineFrameStep()"}),
        Calls({"EngineTouches", "EngineDispatchShellRequests", "EngineUpdateInput", "EngineFrameStep"}));
}

// The last frame has to come between EngineWillResignActive and EnginePause(1), because a paused
// engine gets no frames.
TEST_F(ShellTests, ResignActiveRendersTheLastFrameThenPausesAndShowsASnapshot)
{
    ASSERT_TRUE(Start());
    ForgetCalls();
    ASSERT_TRUE(H().ResignActive());
    EXPECT_EQ((Lines {"EngineSetFocus(0)", "EngineWillResignActive()", "EngineDispatchShellRequests()", "EngineUpdateInput()", "EngineFrameStep()", "EnginePause(1)"}),
        Calls());
    EXPECT_EQ("-> applicationWillResignActive()", H().StdoutLines().back());
    EXPECT_TRUE(appInactive);
    // False records that the engine was running when the app resigned, so the next activation may
    // resume it with EnginePause(0).
    EXPECT_FALSE(pausedBeforeResign);

    ForgetCalls();
    ASSERT_TRUE(H().Frames(3));
    EXPECT_TRUE(Calls({"EngineDispatchShellRequests", "EngineUpdateInput", "EngineFrameStep"}).empty()) << "an inactive app renders nothing";
    ASSERT_NE(nullptr, App().snapshotView());
    EXPECT_EQ(App().rootView(), App().snapshotView()->Superview());

    ForgetCalls();
    ASSERT_TRUE(H().BecomeActive());
    EXPECT_EQ((Lines {"EngineDidBecomeActive()", "EnginePause(0)", "EngineSetFocus(1)"}), Calls());
    // The snapshot is checked only after another run loop turn, not straight after the activation.
    ASSERT_TRUE(H().RunTurns(1));
    EXPECT_EQ(nullptr, App().snapshotView());
    ForgetCalls();
    ASSERT_TRUE(H().Frames(1));
    EXPECT_EQ(kFrameCalls, Calls());
}

// An engine that was paused before the app resigned must not be resumed by the activation.
// pausedBeforeResign carries that fact across, and neither a last frame nor a snapshot is made.
// The video is handled separately: it plays again although the engine stays paused.
TEST_F(ShellTests, AnEngineAlreadyPausedStaysPausedAndTheVideoResumes)
{
    ASSERT_TRUE(Start());
    PlayerViewController::Register();
    // The device profile is process-wide, so a copy is kept here and put back at the end.
    const plat::DeviceProfile original = plat::GetDeviceProfile();
    plat::DeviceProfile withPlayerKit = original;
    withPlayerKit.frameworks.insert(PlayerViewController::kFramework);
    plat::SetDeviceProfile(withPlayerKit);
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's clip.
    const std::string clip = std::filesystem::temp_directory_path() / ("cobble-shell-video-" + std::to_string(getpid()) + ".mp4");
    std::string error;
    ASSERT_TRUE(plat::MediaClipWriter::WriteFile(plat::MediaClipLayout {}, clip, &error)) << error;
    ASSERT_TRUE(PlayFullScreenVideo("file://" + clip, 0, false, AVKitVideoPlayback::kGravityResizeAspect, false));
    ASSERT_TRUE(H().RunTurns(5));
    AVKitVideoPlayback* video = CurrentFullScreenVideo();
    ASSERT_NE(nullptr, video);
    ASSERT_TRUE(video->videoPlayer()->readyToPlay());
    // Paused by hand, so that playing after the activation can only come from the shell resuming
    // it.
    video->videoPlayer()->pause();
    Engine().pauseState = 2;
    ForgetCalls();
    ASSERT_TRUE(H().ResignActive());
    EXPECT_EQ(Lines {"EngineSetFocus(0)"}, Calls());
    EXPECT_TRUE(pausedBeforeResign);
    ASSERT_TRUE(H().RunTurns(1));
    EXPECT_EQ(nullptr, App().snapshotView());
    ASSERT_TRUE(H().BecomeActive());
    EXPECT_EQ((Lines {"EngineSetFocus(0)", "EngineSetFocus(1)"}), Calls());
    EXPECT_TRUE(video->videoPlayer()->isPlaying());
    EXPECT_TRUE(EngineIsPaused());
    std::filesystem::remove(clip);
    plat::SetDeviceProfile(original);
}

TEST_F(ShellTests, BackgroundBehaviourDecidesWhetherResigningPauses)
{
    // Pairs a value of the engine's background setting with the expected outcome: 0 and 1 pause,
    // while -1 and 2 leave the engine running.
    struct Case
    {
        int behaviour;
        bool pauses;
    } cases[] = {{-1, false}, {0, true}, {1, true}, {2, false}};
    for (const Case& c : cases)
    {
        // Each pass needs fresh shell state, since a second start in the same state ends in an
        // assertion failure.
        Prepare(plat::FixedProfile());
        ASSERT_TRUE(Start());
        Engine().appInBackgroundBehavior = c.behaviour;
        ForgetCalls();
        ASSERT_TRUE(H().ResignActive());
        ASSERT_TRUE(H().RunTurns(1));
        EXPECT_EQ(c.pauses, !Calls({"EnginePause(1)"}).empty()) << c.behaviour;
        EXPECT_EQ(c.pauses, App().snapshotView() != nullptr) << "the snapshot comes only with the pause, " << c.behaviour;
        EXPECT_EQ(c.pauses, EngineIsPaused()) << c.behaviour;
    }
}

// The app resigns after the start is queued but before the turn that runs it. An engine without
// graphics gets no calls for the resignation, and the queued start is not cancelled.
TEST_F(ShellTests, ResigningBeforeTheStartOnlyMarksTheAppInactive)
{
    ASSERT_TRUE(H().Launch());
    ASSERT_TRUE(H().BecomeActive());
    ForgetCalls();
    ASSERT_TRUE(H().ResignActive());
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(appInactive);
    ASSERT_TRUE(H().RunTurns(1));
    EXPECT_EQ(Lines {"EngineStartGraphics()"}, Calls({"EngineStartGraphics"})) << "the scheduled start still runs";
    // The start itself steps frames, so its calls are dropped before checking that the inactive
    // flag keeps later ticks from rendering.
    ForgetCalls();
    ASSERT_TRUE(H().Frames(2));
    EXPECT_TRUE(Calls({"EngineFrameStep"}).empty());
}

TEST_F(ShellTests, BackgroundForegroundMemoryWarningAndTermination)
{
    ASSERT_TRUE(Start());
    ForgetCalls();
    // Removes the output of launch and activation, so the list at the end holds the lines of these
    // four events alone.
    H().ClearObservations();
    ASSERT_TRUE(H().EnterBackground());
    ASSERT_TRUE(H().EnterForeground());
    EXPECT_TRUE(Calls().empty()) << "an unchanged surface is kept";
    ASSERT_TRUE(H().MemoryWarning());
    EXPECT_EQ(Lines {"EngineLowMemory()"}, Calls());
    // False means the process ended during the step. value_or(-1) makes a missing exit status fail
    // instead of passing for 0.
    EXPECT_FALSE(H().Terminate());
    EXPECT_EQ(0, H().ExitStatus().value_or(-1));
    EXPECT_EQ((Lines {"EngineLowMemory()", "EngineShutdown()"}), Calls());
    EXPECT_FALSE(MotionSensorsRunning());
    EXPECT_EQ((Lines {"-> applicationDidEnterBackground()", "-> applicationWillEnterForeground()", "WARNING -> applicationDidReceiveMemoryWarning()",
                  "-> applicationWillTerminate()"}),
        H().StdoutLines());
}

TEST_F(ShellTests, ForegroundRebuildsAChangedSurfaceWithAnUnpresentedFrame)
{
    ASSERT_TRUE(Start());
    // Makes every engine frame report a present, including the one stepped while the surface is
    // rebuilt. Without this an unchanged count would prove nothing.
    Engine().onFrameStep = [] { NotifyPresent(nullptr); };
    ASSERT_TRUE(H().Frames(1));
    uint64_t presents = Presents();
    EXPECT_GT(presents, 0u);
    // The surface is rebuilt on foreground only when its size differs; here 800 by 450 is
    // requested in place of the full screen's 1334 by 750.
    Engine().screen.RequestSize(800, 450);
    ForgetCalls();
    ASSERT_TRUE(H().EnterForeground());
    EXPECT_EQ((Lines {"EngineDisplaySurfaceChanged()", "EngineSetRenderingSurface()", "EngineUpdateInput()", "EngineFrameStep()"}), Calls());
    EXPECT_EQ(presents, Presents()) << "the rebuild's frame is not presented";
    EXPECT_EQ(800u, App().mainDisplay()->Surface()->targetWidth);
    // Presents are held back for the rebuild's frame only: the next tick raises the count by
    // exactly one.
    ASSERT_TRUE(H().Frames(1));
    EXPECT_EQ(presents + 1, Presents());
}

// A quit handler replaces the exit, but the app is still marked inactive. Later ticks then do
// nothing at all, not even the dispatch of shell requests that a paused engine still gets.
TEST_F(ShellTests, QuitEndsTheProcessUnlessAQuitHandlerIsSet)
{
    ASSERT_TRUE(Start());
    int handled = 0;
    App().setQuitHandler([&] { ++handled; });
    Engine().onFrameStep = [] { ShellQuit(); };
    ASSERT_TRUE(H().Frames(1));
    EXPECT_EQ(1, handled);
    EXPECT_TRUE(appInactive);
    ForgetCalls();
    ASSERT_TRUE(H().Frames(2));
    EXPECT_TRUE(Calls().empty()) << "no frame after the quit";

    // An empty handler restores the default, which ends the process with status 0.
    App().setQuitHandler(nullptr);
    EXPECT_FALSE(H().Step([] { ShellQuit(); }));
    EXPECT_EQ(0, H().ExitStatus().value_or(-1));
}

// Clearing the stored handler destroys its closure. ShellQuit must therefore keep the running one
// alive by itself, or the increment after the clearing would use a captured pointer that is
// already gone.
TEST_F(ShellTests, AQuitHandlerMayClearItselfWhileItRuns)
{
    ASSERT_TRUE(Start());
    auto calls = std::make_shared<int>(0);
    App().setQuitHandler([calls] {
        SharedAppController->setQuitHandler(nullptr);
        ++*calls;
    });
    ShellQuit();
    EXPECT_EQ(1, *calls);
    EXPECT_FALSE(App().quitHandler());
    EXPECT_TRUE(appInactive);
}

TEST_F(ShellTests, ASecondStartIsAnAssertionFailureThatEndsTheProcess)
{
    // With this handler installed the uncaught exception adds its own system log entry after the
    // assertion's, hence two entries below.
    InstallUncaughtExceptionHandler();
    ASSERT_TRUE(Start());
    plat::ui::Application& app = plat::ui::Application::Shared();
    // Queued on the run loop, so the exception is raised inside a turn and goes uncaught as it
    // would in the app, instead of unwinding into the test body.
    plat::RunLoop::Main().PerformAfterDelay(0.0, [&app] { SharedAppController->startZizav(app); });
    EXPECT_FALSE(H().RunTurns(1));
    EXPECT_EQ("uncaught exception NSInternalInconsistencyException: [ZizavAppController startZizav:] called after Zizav has been initialized",
        H().AbortReason().value_or(""));
    ASSERT_EQ(2u, H().SystemLog().size());
    EXPECT_EQ("*** Assertion failure in -[ZizavAppController startZizav:], Classes/ZizavAppController:130", H().SystemLog()[0]);
    // Position 0 means the entry begins with this text; what follows the newline is not compared.
    EXPECT_EQ(0u, H().SystemLog()[1].find("Uncaught exception: NSInternalInconsistencyException: [ZizavAppController startZizav:] called after Zizav has been "
                                          "initialized\n"));
}

// The engine receives the tapped notification before EngineStartNoGraphics. Its id is kept for
// plugins to ask about later, since no notification is posted for it.
TEST_F(ShellTests, LaunchFromALocalNotificationRecordsItAndHandsItToTheEngine)
{
    plat::ui::LocalNotification tapped;
    tapped.alertBody = "Ready";
    tapped.userInfo.Set("_UT_ID", 7);
    plat::PropertyValue options;
    options.Set(plat::ui::kLaunchOptionsLocalNotificationKey, tapped.ToPropertyValue());
    ASSERT_TRUE(H().Launch(options));
    EXPECT_EQ((Lines {"EngineReceivedLocalNotification(Ready)", "EngineStartNoGraphics(" + plat::Bundle::Main().Path() + ")"}),
        Calls({"EngineReceivedLocalNotification", "EngineStartNoGraphics"}));
    EXPECT_TRUE(CheckLaunchLocalNotificationId(7));
    for (const std::string& name : H().NotificationNames())
        EXPECT_NE(kZizavDidReceiveLocalNotification, name) << "the launch notification is not posted";
}

class ShellNotificationTests : public ShellTests
{
protected:
    // Finds the first notification posted under the name, or null. The pointer leads into the
    // harness's own record, so read it before more is posted or the observations are cleared.
    const plat::Notification* Posted(const std::string& name) const
    {
        for (const plat::Notification& n : m_Harness->Notifications())
        {
            if (n.name == name)
                return &n;
        }
        return nullptr;
    }
};

TEST_F(ShellNotificationTests, NotificationsArePostedForPluginsAndHandedToTheEngine)
{
    ASSERT_TRUE(Start());
    ForgetCalls();
    plat::ui::Application& app = plat::ui::Application::Shared();

    plat::ui::LocalNotification local;
    local.alertBody = "Come back";
    local.userInfo.Set("_UT_ID", 9);
    app.ReceiveLocalNotification(local);
    const plat::Notification* posted = Posted(kZizavDidReceiveLocalNotification);
    ASSERT_NE(nullptr, posted);
    EXPECT_EQ(SharedAppController, posted->object);
    EXPECT_EQ(local.ToPropertyValue(), posted->userInfo) << "the notification itself, not its user info";
    EXPECT_FALSE(CheckLaunchLocalNotificationId(9)) << "an active app does not record it";

    plat::PropertyValue payload;
    payload.Set("aps", plat::PropertyValue(plat::PropertyValue::Dictionary {{"alert", "News"}}));
    // Starts at a value the shell does not report, which shows that the completion was really
    // called.
    int fetchResult = -1;
    app.ReceiveRemoteNotification(payload, true, [&](int result) { fetchResult = result; });
    EXPECT_EQ(payload, Posted(kZizavDidReceiveRemoteNotification)->userInfo);
    EXPECT_EQ(1, fetchResult) << "no new data";

    app.RegisterForRemoteNotificationsSucceeded({0xCA, 0xFE});
    EXPECT_EQ(plat::PropertyValue(plat::PropertyValue::Data {0xCA, 0xFE}), Posted(kZizavDidRegisterForRemoteNotificationsWithDeviceToken)->userInfo);
    plat::ui::Error error {"push", 3000, "no valid aps-environment"};
    app.RegisterForRemoteNotificationsFailed(error);
    EXPECT_EQ(error.ToPropertyValue(), Posted(kZizavDidFailToRegisterForRemoteNotificationsWithError)->userInfo);

    // The engine gets each event in its own form: the payload as compact JSON and the token bytes
    // CA FE as the hex text "cafe".
    EXPECT_EQ((Lines {"EngineReceivedLocalNotification(Come back)", "EngineReceivedRemoteNotification({\"aps\":{\"alert\":\"News\"}})",
                  "EngineRegisteredForRemoteNotifications(cafe)", "EngineFailedToRegisterForRemoteNotifications(no valid aps-environment)"}),
        Calls());
    Lines out = H().StdoutLines();
    // Stops the test before end() - 4 could step in front of the first line.
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ((Lines {"", "Failed to register for remote notifications:", "no valid aps-environment", ""}), Lines(out.end() - 4, out.end()));
}

// A notification that arrives while the app is inactive is taken as the one the user opened it
// with and is recorded. An active app, as in the test above, records nothing.
TEST_F(ShellNotificationTests, InactiveAppRecordsTheNotificationThatOpenedIt)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(H().ResignActive());
    plat::PropertyValue payload;
    payload.Set("aps", plat::PropertyValue(plat::PropertyValue::Dictionary {{"alert", "Opened"}}));
    plat::ui::Application::Shared().ReceiveRemoteNotification(payload, false);
    EXPECT_TRUE(CheckLaunchRemoteNotificationText("Opened"));
}

TEST_F(ShellNotificationTests, OpenedURLsGoToTheCrashReporterFirst)
{
    ASSERT_TRUE(Start());
    plat::ui::Application& app = plat::ui::Application::Shared();
    EXPECT_TRUE(app.OpenURL("cobblecart://level/3", "com.example.mail", plat::PropertyValue()));
    const plat::Notification* posted = Posted(kZizavOnOpenURL);
    ASSERT_NE(nullptr, posted);
    // An empty annotation adds no key, so the dictionary has just these two entries.
    EXPECT_EQ(plat::PropertyValue(plat::PropertyValue::Dictionary {{"url", "cobblecart://level/3"}, {"sourceApplication", "com.example.mail"}}), posted->userInfo);

    H().ClearObservations();
    // Claims URLs that begin with "crash:". A claimed URL still answers true to the platform but
    // is not posted to plugins.
    plat::SetCrashReportClientURLClaim([](const std::string& url) { return url.rfind("crash:", 0) == 0; });
    EXPECT_TRUE(app.OpenURL("crash:report", "", plat::PropertyValue()));
    EXPECT_EQ(nullptr, Posted(kZizavOnOpenURL));
}

TEST_F(ShellTests, SupportedOrientationsOfAWindowIncludeTheTurningStatusBar)
{
    ASSERT_TRUE(Start());
    plat::ui::Application& app = plat::ui::Application::Shared();
    plat::ui::Window bare(plat::ui::Rect {});
    // A window without a root controller allows all four directions. Each orientation n is the bit
    // 1 << n, so 1 to 4 give 2 + 4 + 8 + 16 = 30.
    EXPECT_EQ(30u, App().SupportedInterfaceOrientationsForWindow(app, &bare));
    // Orientation 2 becomes 1 << 2 = 4, which is added to whatever the window's root controller
    // supports while the status bar turns.
    App().WillChangeStatusBarOrientation(app, 2, 0.0);
    EXPECT_EQ(4u, statusBarOrientationMask);
    EXPECT_EQ(App().rootViewController()->SupportedInterfaceOrientations() | 4u, App().SupportedInterfaceOrientationsForWindow(app, App().window()));
    // 32 lies beyond the mask's 32 bits, where a plain shift has no defined result; the mask must
    // become 0.
    App().WillChangeStatusBarOrientation(app, 32, 0.0);
    EXPECT_EQ(0u, statusBarOrientationMask);
}

// Any value but 1 resumes, so 2 is sent to the engine as EnginePause(0).
TEST_F(ShellTests, PausedAnswersTheEngineAndOnlyOnePauses)
{
    ASSERT_TRUE(Start());
    ForgetCalls();
    App().setPaused(1);
    EXPECT_TRUE(App().paused());
    App().setPaused(2);
    EXPECT_FALSE(App().paused());
    EXPECT_EQ((Lines {"EnginePause(1)", "EnginePause(0)"}), Calls());
}

class StillUsingTheOldHook : public ZizavAppController
{
public:
    bool implementsCreateZizavViewImpl() const override { return true; }
};

TEST_F(ShellTests, ASubclassStillImplementingARemovedHookIsReported)
{
    // The factory calls init after construction because a virtual call from the base constructor
    // would not reach the subclass's override of the hook.
    plat::RegisterClass("StillUsingTheOldHook", [] {
        auto controller = std::make_unique<StillUsingTheOldHook>();
        controller->init();
        return std::unique_ptr<plat::Object>(std::move(controller));
    });
    // The last argument names the delegate class, so the launch creates this subclass through the
    // registry and fails in its init.
    Prepare(plat::FixedProfile(), "", "StillUsingTheOldHook");
    EXPECT_FALSE(H().Launch());
    EXPECT_EQ("uncaught exception NSInternalInconsistencyException: createZizavViewImpl is deprecated and will not be called. Override createZizavView",
        H().AbortReason().value_or(""));
    EXPECT_EQ(Lines {"*** Assertion failure in -[ZizavAppController init], Classes/ZizavAppController:109"}, H().SystemLog());
}

// Overrides one event and inherits the rest. The count is static because the launch creates the
// instance, not the test.
class PluginAppController : public ZizavAppController
{
public:
    void DidReceiveRemoteNotification(plat::ui::Application&, const plat::PropertyValue&) override { ++remote; }
    static int remote;
};
int PluginAppController::remote = 0;

TEST_F(ShellTests, ADelegateClassNamedBeforeLaunchRunsTheWholeLaunch)
{
    plat::RegisterClass("PluginAppController", [] {
        auto controller = std::make_unique<PluginAppController>();
        controller->init();
        return std::unique_ptr<plat::Object>(std::move(controller));
    });
    Prepare(plat::FixedProfile(), "", "PluginAppController");
    ASSERT_TRUE(Start());
    EXPECT_NE(nullptr, dynamic_cast<PluginAppController*>(SharedAppController));
    EXPECT_TRUE(engineStarted);
    PluginAppController::remote = 0;
    plat::ui::Application::Shared().ReceiveRemoteNotification(plat::PropertyValue(), false);
    EXPECT_EQ(1, PluginAppController::remote);
    EXPECT_TRUE(Calls({"EngineReceivedRemoteNotification"}).empty()) << "the override replaces the forwarding";
}
}

TEST_F(ShellTests, ADeviceWithoutAScreenLaunchesWithAZeroViewAndRunsFrames)
{
    // Both rendering APIs are tried, as each sets up its layer and surface its own way. Every pass
    // prepares fresh state because the engine starts only once in it.
    for (bool metal : {false, true})
    {
        SCOPED_TRACE(metal ? "Metal" : "OpenGL ES");
        plat::DeviceProfile profile = plat::FixedProfile();
        profile.mainScreen.reset();
        if (metal)
            profile.frameworks.insert(plat::kMetalFramework);
        Prepare(profile);
        ASSERT_TRUE(Start());
        EXPECT_EQ(metal ? apiMetal : apiOpenGLES3, ZizavSelectedRenderingAPI());
        EXPECT_EQ(nullptr, App().mainDisplay());
        EXPECT_EQ(plat::ui::Rect(), App().zizavView()->Frame());
        // Without a screen to ask, the scale falls back to 1 while the view's frame stays empty.
        EXPECT_EQ(1.0, App().zizavView()->ContentScaleFactor());
        EXPECT_TRUE(engineStarted);
        EXPECT_TRUE(graphicsReady);
        ForgetCalls();
        // Ticks do not depend on a main display: the engine gets the same three calls as on a
        // device with a screen.
        ASSERT_TRUE(H().Frames(1));
        EXPECT_EQ((Lines {"EngineDispatchShellRequests()", "EngineUpdateInput()", "EngineFrameStep()"}), Calls());
    }
}
