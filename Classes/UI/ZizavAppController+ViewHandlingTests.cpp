/*
 * Drives the app through the test harness and checks which view controller is the root after
 * launches, engine orientation requests and device rotations. Requests go in through
 * Engine().screen and take effect in the next frame, while Rotate turns the device itself.
 * ForgetCalls and ClearObservations drop what launch recorded, so the checks that follow see just
 * the step under test. Other tests cover status bar and edge settings, notifications, and the
 * assertions raised on misuse.
 */
#include "Classes/ShellTesting.h"

#include "Classes/AppDelegateListener.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/ZizavView.h"
#include "Classes/UI/ZizavViewControllerBase.h"
#include "Platform/Core/Exception.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Window.h"
#include "Platform/Testing/TemporaryFolder.h"

#include <cstdio>
#include <fstream>

namespace
{
using Lines = std::vector<std::string>;

// RecordAssertion is not told which recorder it serves, so it finds the list here. Null while no
// RecordedAssertions is alive.
std::vector<std::string>* s_Assertions = nullptr;

void RecordAssertion(const char* method, const void*, const char* file, int line, const char* description)
{
    // Joined as method, file:line and description, which is the form
    // MisusedOrientationsAreReported expects.
    if (s_Assertions != nullptr)
        s_Assertions->push_back(std::string(method) + " " + file + ":" + std::to_string(line) + " " + description);
}

// Records assertion failures instead of raising, so the code after them can be watched.
class RecordedAssertions
{
public:
    // The list is in place before the handler can be called, and the destructor undoes the two
    // steps in reverse order.
    RecordedAssertions()
    {
        s_Assertions = &lines;
        m_Previous = plat::SetCurrentThreadAssertionHandler(RecordAssertion);
    }
    // The pointer goes back to null, not to an earlier list, so there can be one recorder at a
    // time. The earlier handler is restored for this thread.
    ~RecordedAssertions()
    {
        plat::SetCurrentThreadAssertionHandler(m_Previous);
        s_Assertions = nullptr;
    }
    Lines lines;

private:
    plat::AssertionHandler m_Previous;
};

// Gives text for a null controller too, so a wrong root shows up as a failed comparison instead of
// a crash.
std::string ClassOf(plat::ui::ViewController* controller)
{
    return controller != nullptr ? controller->ClassName() : "null";
}

TEST_F(ShellTests, AutomaticRotationShowsTheDefaultControllerAndFixedRequestsShowAFixedOne)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ("ZizavDefaultViewController", ClassOf(App().rootViewController()));
    EXPECT_EQ(App().rootViewController(), App().viewControllerForOrientation(0));
    // All four orientations: 2 + 4 + 8 + 16 = 30.
    EXPECT_EQ(30u, App().rootViewController()->SupportedInterfaceOrientations());

    // Starts over with a new app; the engine's request is set before Start so that launch already
    // finds it.
    Prepare(plat::FixedProfile());
    Engine().startOrientationRequest = 1;
    ASSERT_TRUE(Start());
    EXPECT_EQ("ZizavPortraitOnlyViewController", ClassOf(App().rootViewController()));
    EXPECT_EQ(1, plat::ui::Application::Shared().StatusBarOrientation()) << "the interface turned to the only orientation allowed";
    EXPECT_EQ(1, App().interfaceOrientation());
    EXPECT_EQ(1, App().zizavView()->contentOrientation());
    EXPECT_EQ(375.0, App().zizavView()->Bounds().size.width);
}

TEST_F(ShellTests, ARequestForTheCurrentFixedOrientationChangesNothing)
{
    Engine().startOrientationRequest = 3;
    ASSERT_TRUE(Start());
    plat::ui::ViewController* root = App().rootViewController();
    ASSERT_EQ("ZizavLandscapeRightOnlyViewController", ClassOf(root));
    // Asks for the orientation already shown. orientInterface returns at once because the root is
    // a fixed controller, yet the request is still cleared.
    Engine().screen.RequestOrientation(3);
    ForgetCalls();
    ASSERT_TRUE(H().Frames(1));
    EXPECT_EQ(root, App().rootViewController());
    EXPECT_TRUE(Calls({"EngineFinishRendering"}).empty());
    EXPECT_EQ(Lines {"EngineClearOrientationRequest()"}, Calls({"EngineClearOrientationRequest"}));
}

// Also asks for the orientation already shown, but here the root is the autorotating controller.
// It must give way to the fixed one, and rendering is finished once on the way.
TEST_F(ShellTests, AFixedRequestLeavesTheAutorotatingController)
{
    ASSERT_TRUE(Start());
    ASSERT_EQ(3, App().interfaceOrientation());
    Engine().screen.RequestOrientation(3);
    ForgetCalls();
    ASSERT_TRUE(H().Frames(1));
    EXPECT_EQ("ZizavLandscapeRightOnlyViewController", ClassOf(App().rootViewController()));
    EXPECT_EQ(App().window()->RootViewController(), App().rootViewController());
    EXPECT_EQ(App().rootView(), App().rootViewController()->GetView());
    EXPECT_EQ(Lines {"EngineFinishRendering()"}, Calls({"EngineFinishRendering"}));
}

TEST_F(ShellTests, AFixedRequestTurnsTheInterface)
{
    ASSERT_TRUE(Start());
    Engine().screen.RequestOrientation(1);
    ForgetCalls();
    ASSERT_TRUE(H().Frames(1));
    EXPECT_EQ("ZizavPortraitOnlyViewController", ClassOf(App().rootViewController()));
    EXPECT_EQ(1, plat::ui::Application::Shared().StatusBarOrientation());
    EXPECT_EQ(1, App().zizavView()->contentOrientation());
    EXPECT_EQ(375.0, App().window()->Bounds().size.width);
    EXPECT_EQ(375.0, App().rootView()->Bounds().size.width);
    EXPECT_FALSE(Calls({"EngineSetRenderingSurface"}).empty()) << "the new size needs a new surface";
    // 375 points at scale 2 make a surface 750 pixels wide.
    EXPECT_EQ(750u, App().mainDisplay()->Surface()->systemWidth);

    // The app's cache owns this controller, so the pointer stays valid while another one is the
    // root.
    plat::ui::ViewController* portrait = App().rootViewController();
    Engine().screen.RequestOrientation(3);
    ASSERT_TRUE(H().Frames(1));
    Engine().screen.RequestOrientation(1);
    ASSERT_TRUE(H().Frames(1));
    EXPECT_EQ(portrait, App().rootViewController()) << "fixed controllers are made once";
}

TEST_F(ShellTests, AnAutorotationRequestWithTheAutorotatingRootRefreshesInstead)
{
    ASSERT_TRUE(Start());
    plat::ui::ViewController* root = App().rootViewController();
    // 5 lies beyond the four fixed orientations and leads checkOrientationRequest into its
    // autorotating branch.
    Engine().screen.RequestOrientation(5);
    ForgetCalls();
    ASSERT_TRUE(H().Frames(1));
    EXPECT_EQ(root, App().rootViewController());
    EXPECT_TRUE(Calls({"EngineFinishRendering"}).empty());
}

// The app starts with a fixed root, so going back to autorotation needs a change of controller and
// not just a refresh.
TEST_F(ShellTests, AnAutorotationRequestFromAFixedControllerSwitchesBack)
{
    Engine().startOrientationRequest = 1;
    ASSERT_TRUE(Start());
    Engine().screen.RequestOrientation(5);
    ASSERT_TRUE(H().Frames(1));
    EXPECT_EQ("ZizavDefaultViewController", ClassOf(App().rootViewController()));
}

TEST_F(ShellTests, TurningOffTheCurrentOrientationSwapsTheAutorotatingControllers)
{
    ASSERT_TRUE(Start());
    plat::ui::ViewController* first = App().rootViewController();
    // The engine's mask counts from bit 0, so orientation 3 is 1 << 2 = 4. The controllers' masks
    // use 1 << 3 = 8 for the same orientation.
    Engine().screen.EnableOrientations(1 << (3 - 1), false);
    ASSERT_TRUE(H().Step([] { RefreshAutorotatingController(); }));
    EXPECT_NE(first, App().rootViewController());
    EXPECT_EQ("ZizavDefaultViewController", ClassOf(App().rootViewController()));
    // The swap puts the new controller into slot 0, so the root and the cache still agree.
    EXPECT_EQ(App().viewControllerForOrientation(0), App().rootViewController());
    EXPECT_NE(3, plat::ui::Application::Shared().StatusBarOrientation()) << "the new controller does not allow it";

    Engine().screen.EnableOrientations(1 << (3 - 1), true);
    // With orientation 3 allowed again, the current orientation is enabled and the refresh has no
    // reason to swap.
    plat::ui::ViewController* second = App().rootViewController();
    ASSERT_TRUE(H().Step([] { RefreshAutorotatingController(); }));
    EXPECT_EQ(second, App().rootViewController()) << "an enabled orientation only asks the platform to rotate";
}

TEST_F(ShellTests, DeviceRotationTurnsTheContentAndTurnsAnimationsBackOn)
{
    ASSERT_TRUE(Start());
    EXPECT_FALSE(plat::ui::View::AreAnimationsEnabled()) << "launch turns view animations off";
    // Launch posts notifications of its own, which the loop below must not see.
    H().ClearObservations();
    ASSERT_TRUE(H().Rotate(1));
    EXPECT_EQ(1, App().interfaceOrientation());
    EXPECT_EQ(1, App().zizavView()->contentOrientation());
    EXPECT_TRUE(plat::ui::View::AreAnimationsEnabled());
    for (const std::string& name : H().NotificationNames())
        EXPECT_EQ(std::string::npos, name.find("kZizavInterface")) << "from 8.0 no orientation notifications";

    ASSERT_TRUE(H().Rotate(2));
    EXPECT_EQ(2, App().zizavView()->contentOrientation());
}

TEST_F(ShellTests, OlderSystemsPostTheOrientationNotifications)
{
    plat::DeviceProfile profile = plat::FixedProfile();
    // Below 8.0, where the orientation notifications are still posted.
    profile.systemVersion = "7.1";
    Prepare(profile);
    ASSERT_TRUE(Start());
    H().ClearObservations();
    ASSERT_TRUE(H().Rotate(1));
    EXPECT_EQ(1, App().zizavView()->contentOrientation());
    Lines orientation;
    for (const plat::Notification& n : H().Notifications())
    {
        // Matches the start of the name, so both the will and the did notification are collected.
        // Their order counts in the comparison below.
        if (n.name.find("kZizavInterface") == 0)
        {
            orientation.push_back(n.name);
            EXPECT_EQ(App().rootViewController(), n.object);
        }
    }
    EXPECT_EQ((Lines {kZizavInterfaceWillChangeOrientation, kZizavInterfaceDidChangeOrientation}), orientation);
}

TEST_F(ShellTests, ViewControllerEventsArePostedWithTheRootController)
{
    ASSERT_TRUE(Start());
    H().ClearObservations();
    ASSERT_TRUE(H().Rotate(1));
    // Without this flag the test would also pass if no layout notification were posted at all.
    bool laidOut = false;
    for (const plat::Notification& n : H().Notifications())
    {
        if (n.name == kZizavViewDidLayoutSubviews)
        {
            laidOut = true;
            EXPECT_EQ(App().rootViewController(), n.object);
        }
    }
    EXPECT_TRUE(laidOut);
}

TEST_F(ShellTests, StatusBarAndEdgeSettings)
{
    ASSERT_TRUE(Start());
    auto* root = static_cast<ZizavViewControllerBase*>(App().rootViewController());
    EXPECT_TRUE(root->PrefersStatusBarHidden()) << "hidden without the key";
    EXPECT_EQ(0, root->PreferredStatusBarStyle());
    Engine().deferTop = true;
    Engine().deferRight = true;
    Engine().hideHomeButton = true;
    // Edge bits: top is 1 and right is 8, together 9.
    EXPECT_EQ(9u, root->PreferredScreenEdgesDeferringSystemGestures());
    EXPECT_TRUE(root->PrefersHomeIndicatorAutoHidden());

    char folder[] = "/tmp/cobble-info-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    // Written and closed within this statement, before Prepare is given the folder. Light content
    // is status bar style 1.
    std::ofstream(std::string(folder) + "/Info.json") << R"({"UIStatusBarHidden": false, "UIStatusBarStyle": "UIStatusBarStyleLightContent"})";
    Prepare(plat::FixedProfile(), folder);
    ASSERT_TRUE(Start());
    // The second Start built a new app, so the root has to be fetched again; the earlier pointer
    // belongs to the old one.
    root = static_cast<ZizavViewControllerBase*>(App().rootViewController());
    EXPECT_FALSE(root->PrefersStatusBarHidden());
    EXPECT_EQ(1, root->PreferredStatusBarStyle());
    // The app is let go before the bundle folder it was launched from is removed.
    Release();
    ASSERT_EQ("", plat::testing::RemoveFolder(folder));
}

TEST_F(ShellTests, HomeIndicatorAndGestureChangesReachEveryControllerFrom11)
{
    ASSERT_TRUE(Start());
    Engine().screen.RequestOrientation(1);
    ASSERT_TRUE(H().Frames(1));
    App().notifyHideHomeButtonChange();
    App().notifyDeferSystemGesturesChange();
    // Counted as well as checked, because the checks inside the callback would not run for an
    // empty set.
    int controllers = 0;
    App().executeForEveryViewController([&](plat::ui::ViewController* controller) {
        ++controllers;
        EXPECT_EQ(1, controller->HomeIndicatorUpdateCount());
        EXPECT_EQ(1, controller->ScreenEdgesUpdateCount());
    });
    EXPECT_EQ(2, controllers) << "the autorotating one and the portrait one";

    plat::DeviceProfile profile = plat::FixedProfile();
    // On 10.3 notifyHideHomeButtonChange returns at its version check, so the count stays at zero.
    profile.systemVersion = "10.3";
    Prepare(profile);
    ASSERT_TRUE(Start());
    App().notifyHideHomeButtonChange();
    EXPECT_EQ(0, App().rootViewController()->HomeIndicatorUpdateCount());
}

TEST_F(ShellTests, MisusedOrientationsAreReported)
{
    ASSERT_TRUE(Start());
    // Made after Start, so the list holds just the three reports caused below, in the order of the
    // calls.
    RecordedAssertions assertions;
    EXPECT_EQ(nullptr, App().createZizavViewControllerForOrientation(7));
    App().createRootViewControllerForOrientation(0);
    // Changes the flag without making a request, so the autorotating controller is still the root
    // when it is asked for its orientations.
    Engine().screen.autorotationRequested = false;
    App().rootViewController()->SupportedInterfaceOrientations();
    EXPECT_EQ((Lines {
                  "-[ZizavAppController(ViewHandling) createZizavViewControllerForOrientation:] Classes/UI/ZizavAppController+ViewHandling:63 bad "
                  "UIInterfaceOrientation provided",
                  "-[ZizavAppController(ViewHandling) createRootViewControllerForOrientation:] Classes/UI/ZizavAppController+ViewHandling:314 Bad "
                  "UIInterfaceOrientation provided",
                  "-[ZizavDefaultViewController supportedInterfaceOrientations] Classes/UI/ZizavViewControllerBase+iOS:93 ZizavDefaultViewController "
                  "should be used only if zizav is set to autorotate",
              }),
        assertions.lines);
}

// Gives the test access to _zizavView, so it can be taken away after a normal launch.
class LosesItsGameView : public ZizavAppController
{
public:
    void DropGameView() { _zizavView.reset(); }
};

TEST_F(ShellTests, TheInterfaceNeedsItsGameView)
{
    // The app controller is created by class name, so the test registers its own class and hands
    // that name to Prepare. This makes the cast of SharedAppController below valid.
    plat::RegisterClass("LosesItsGameView", [] {
        auto controller = std::make_unique<LosesItsGameView>();
        controller->init();
        return std::unique_ptr<plat::Object>(std::move(controller));
    });
    Prepare(plat::FixedProfile(), "", "LosesItsGameView");
    ASSERT_TRUE(H().Launch());
    auto* controller = static_cast<LosesItsGameView*>(SharedAppController);
    controller->DropGameView();
    try
    {
        // The first check in createUI raises, so the call ends before willStartWithViewController
        // would use the missing view. That is also why the log holds a single line.
        controller->createUI();
        // Reached only if createUI returns without raising.
        FAIL() << "the default assertion handler raises";
    }
    catch (const plat::Exception& exception)
    {
        EXPECT_EQ("_zizavView should be inited at this point", exception.Reason());
    }
    EXPECT_EQ(Lines {"*** Assertion failure in -[ZizavAppController(ViewHandling) createUI], Classes/UI/ZizavAppController+ViewHandling:139"}, H().SystemLog());
}

// With nothing presented the root itself is the answer; after one presentation it is the presented
// controller.
TEST_F(ShellTests, TopMostControllerFollowsPresentedControllers)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(App().rootViewController(), App().topMostController());
    auto presented = std::make_shared<plat::ui::ViewController>();
    App().rootViewController()->PresentViewController(presented);
    EXPECT_EQ(presented.get(), App().topMostController());
}
}
