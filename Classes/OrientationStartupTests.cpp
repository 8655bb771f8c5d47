// The player booted on the default data set: the engine's screen manager asks for an
// orientation, the shell's root view controller follows it at the next frame, and the screen
// manager then answers the new orientation and the turned size; a request for automatic
// rotation brings the autorotating controller back. Runs in a process of its own (the engine
// starts once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/UI/ZizavViewControllerBase.h"
#include "Classes/ZizavAppController.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Graphics/ScreenManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orientation_startup_tests
{
namespace
{
template<class Controller>
bool RootIs()
{
    return SharedAppController != nullptr && dynamic_cast<Controller*>(SharedAppController->rootViewController()) != nullptr;
}

TEST(OrientationStartup, TheRootControllerFollowsTheEnginesOrientationRequests)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness));
    ASSERT_TRUE(harness.Frames(3));

    ScreenManager& screen = GetScreenManager();
    const int shortSide = std::min(screen.GetWidth(), screen.GetHeight());
    const int longSide = std::max(screen.GetWidth(), screen.GetHeight());
    ASSERT_LT(shortSide, longSide);

    struct Case
    {
        int orientation;
        bool landscape;
        bool (*rootIs)();
    };
    // Each request turns the screen between portrait and landscape shapes.
    const Case cases[] = {
        {1, false, &RootIs<ZizavPortraitOnlyViewController>},
        {4, true, &RootIs<ZizavLandscapeLeftOnlyViewController>},
        {1, false, &RootIs<ZizavPortraitOnlyViewController>},
        {3, true, &RootIs<ZizavLandscapeRightOnlyViewController>},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(harness.Step([&] { screen.RequestOrientation(c.orientation); }));
        ASSERT_TRUE(harness.Frames(2));
        EXPECT_TRUE(c.rootIs()) << c.orientation;
        EXPECT_EQ(c.orientation, screen.GetScreenOrientation());
        EXPECT_EQ(c.orientation, ShellContentOrientation());
        EXPECT_EQ(c.landscape ? longSide : shortSide, screen.GetWidth()) << c.orientation;
        EXPECT_EQ(c.landscape ? shortSide : longSide, screen.GetHeight()) << c.orientation;
    }

    // Automatic rotation: the autorotating controller is the root again.
    ASSERT_TRUE(harness.Step([&] {
        screen.SetAllowedAutorotation(0x0F, true);
        screen.RequestOrientation(5);
    }));
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_TRUE(RootIs<ZizavDefaultViewController>());

    harness.Terminate();
    EXPECT_FALSE(harness.AbortReason().has_value());
}
}
}
