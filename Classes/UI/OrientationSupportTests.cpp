/*
 * Checks the orientation arithmetic with plain tables, and the parts that depend on a window, a
 * system version or the engine inside a running shell. The table tests need no setup. The shell
 * tests use the harness to catch log output and stopped processes, and set the status bar
 * orientation to move the screen's coordinate space.
 */
#include "Classes/ShellTesting.h"

#include "Classes/UI/OrientationSupport.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

#include <cmath>

namespace
{
// Takes degrees so that the cases read like the angles OrientationAfterTransform works with.
plat::ui::AffineTransform Degrees(double degrees)
{
    return plat::ui::AffineTransform::Rotation(degrees * M_PI / 180.0);
}

TEST(OrientationSupport, OrientationAfterARotation)
{
    // Each row holds a start orientation and its results after +90, -90 and a half turn; both
    // signs of the half turn must agree.
    struct Case
    {
        int from;
        int plus90, minus90, half;
    } cases[] = {{1, 3, 4, 2}, {2, 4, 3, 1}, {3, 2, 1, 4}, {4, 1, 2, 3}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.from, OrientationAfterTransform(c.from, Degrees(0))) << c.from;
        EXPECT_EQ(c.plus90, OrientationAfterTransform(c.from, Degrees(90))) << c.from;
        EXPECT_EQ(c.minus90, OrientationAfterTransform(c.from, Degrees(-90))) << c.from;
        EXPECT_EQ(c.half, OrientationAfterTransform(c.from, Degrees(180))) << c.from;
        EXPECT_EQ(c.half, OrientationAfterTransform(c.from, Degrees(-180))) << c.from;
        // A transform between two orientations is just an angle, so the turn from 1 to 3 acts as
        // +90 from any start.
        EXPECT_EQ(c.plus90, OrientationAfterTransform(c.from, TransformBetweenOrientations(1, 3))) << "portrait to landscape right is +90";
    }
}

TEST(OrientationSupport, ClampKeepsOnlyInterfaceOrientations)
{
    struct Case
    {
        // Only values from 5 up change; 0 passes through, so callers can still receive "none".
        int in, out;
    } cases[] = {{0, 0}, {1, 1}, {4, 4}, {5, 1}, {9, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.out, ClampOrientation(c.in)) << c.in;
}

TEST_F(ShellTests, AnUnknownOrientationIsLoggedAndKept)
{
    // Starts at a value the function cannot return here, so the check proves that the step ran.
    int answer = -1;
    ASSERT_TRUE(H().Step([&] { answer = OrientationAfterTransform(0, Degrees(90)); }));
    EXPECT_EQ(0, answer);
    EXPECT_EQ(std::vector<std::string> {"rotation unhandled: 90"}, H().StdoutLines());
}

TEST_F(ShellTests, AnAngleThatIsNoQuarterTurnStopsTheProcess)
{
    // Orientation 1 is valid, so the call gets past the logging branch and reaches the angle
    // check.
    EXPECT_FALSE(H().Step([] { OrientationAfterTransform(1, Degrees(45)); }));
    EXPECT_EQ("Classes/UI/OrientationSupport:106: rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180",
        H().FailedCheck().value_or(""));
}

TEST_F(ShellTests, AControllersOrientationComesFromItsScreensFixedSpace)
{
    plat::ui::Window window(plat::ui::Screen::Main()->Bounds());
    auto controller = std::make_shared<plat::ui::ViewController>();
    EXPECT_EQ(1, ViewControllerInterfaceOrientation(controller.get())) << "without a window there is no coordinate space";
    // The orientation is read only through a loaded view, so the view is fetched before the
    // controller goes into the window.
    controller->GetView();
    window.SetRootViewController(controller);
    for (int orientation : {1, 2, 3, 4})
    {
        plat::ui::Application::Shared().SetStatusBarOrientation(orientation);
        EXPECT_EQ(orientation, ViewControllerInterfaceOrientation(controller.get()));
    }
}

TEST_F(ShellTests, OlderSystemsAskTheControllerForItsOrientation)
{
    plat::DeviceProfile profile = plat::FixedProfile();
    // Any version below 8.0 takes the branch that asks the controller directly; this controller
    // has no window, and the coordinate route would answer 1.
    profile.systemVersion = "7.1";
    Prepare(profile);
    auto controller = std::make_shared<plat::ui::ViewController>();
    plat::ui::Application::Shared().SetStatusBarOrientation(4);
    EXPECT_EQ(4, ViewControllerInterfaceOrientation(controller.get()));
}

TEST_F(ShellTests, ApplyingAnOrientationTurnsTheViewAndSwapsItsBounds)
{
    plat::ui::Window window(plat::ui::Screen::Main()->Bounds());
    auto controller = std::make_shared<plat::ui::ViewController>();
    controller->GetView();
    window.SetRootViewController(controller);
    // Already has the landscape size, matching a controller that shows orientation 3.
    plat::ui::View view(plat::ui::Rect {{0, 0}, {667, 375}});
    ApplyOrientationTransform(controller.get(), &view, 1);
    // Undoing +90 leaves -90 degrees, whose sine is -1.
    EXPECT_NEAR(-1.0, view.Transform().b, 1e-12) << "from landscape right to portrait";
    EXPECT_NEAR(375.0, view.Bounds().size.width, 1e-9);
    EXPECT_NEAR(667.0, view.Bounds().size.height, 1e-9);
    // The target turn is now none, but the view still carries -90, so +90 remains and the sides
    // swap back.
    ApplyOrientationTransform(controller.get(), &view, 3);
    EXPECT_NEAR(667.0, view.Bounds().size.width, 1e-9) << "back to the controller's own orientation";
}

TEST_F(ShellTests, EnabledOrientationsFollowTheEngine)
{
    // The engine's flags start at bit 0 for portrait, so 8 means orientation 4; the resulting mask
    // is shifted up by one bit.
    Engine().screen.EnableOrientations(1 | 8, true);
    EXPECT_EQ((1u << 1) | (1u << 4), EnabledOrientationsMask());
}
}
