/*
 * Checks the game view through the engine calls it causes: how content turns, which sizes and safe
 * areas are reported, and when the surface is rebuilt. The first four tests use a view alone, the
 * last two a started app driven by frames and rotations. ForgetCalls comes right before the step
 * under test, so that only its calls are compared.
 */
#include "Classes/ShellTesting.h"

#include "Classes/UI/ZizavView.h"
#include "Platform/UI/Application.h"

namespace
{
using Lines = std::vector<std::string>;

TEST_F(ShellTests, ContentTurnsWithTheInterface)
{
    struct Case
    {
        // The content orientation before and after the interface turns from 1 to 3.
        int content, after;
    } cases[] = {{1, 3}, {4, 1}, {3, 2}, {2, 4}};
    for (const Case& c : cases)
    {
        std::shared_ptr<ZizavView> view = ZizavView::initWithFrame(plat::ui::Rect {{0, 0}, {100, 100}}, 1.0);
        // A start of 0 sets the content outright, which gives the turn below a known beginning.
        view->willRotateToOrientation(c.content, 0);
        view->willRotateToOrientation(3, 1);
        EXPECT_EQ(c.after, view->contentOrientation()) << "portrait to landscape right with content " << c.content;
    }
    std::shared_ptr<ZizavView> view = ZizavView::initWithFrame(plat::ui::Rect {{0, 0}, {100, 100}}, 1.0);
    view->willRotateToOrientation(7, 0);
    EXPECT_EQ(1, view->contentOrientation()) << "5 or more counts as portrait";
}

TEST_F(ShellTests, TheEngineCorrectsAnOrientationThatDoesNotFitTheSize)
{
    std::shared_ptr<ZizavView> view = ZizavView::initWithFrame(plat::ui::Rect {{0, 0}, {375, 667}}, 2.0);
    // Orientation 3 is landscape, while the size is taller than wide; the engine answers with 2.
    view->willRotateToOrientation(3, 0);
    ForgetCalls();
    view->onUpdateSurfaceSize(plat::ui::Size {375, 667});
    EXPECT_EQ(2, view->contentOrientation());
    EXPECT_EQ("EngineUpdateScreenSize(750, 1334, 3) -> 2", Calls().front());
}

TEST_F(ShellTests, SafeAreaIsReportedInWholePixelsFromTheBottom)
{
    std::shared_ptr<ZizavView> view = ZizavView::initWithFrame(plat::ui::Rect {{0, 0}, {375.5, 812.25}}, 2.0);
    EXPECT_EQ(Lines {"EngineUpdateSafeArea(0, 0, 751, 1624)"}, Calls({"EngineUpdateSafeArea"}));
    ForgetCalls();
    view->SetSystemSafeAreaInsets(plat::ui::EdgeInsets {44, 0, 34, 0});
    // The bottom inset gives 34 * 2 = 68, and the height (812.25 - 44 - 34) * 2 = 1468.5 is cut to
    // 1468. The unfiltered list also shows that an inset change causes no other engine call.
    EXPECT_EQ(Lines {"EngineUpdateSafeArea(0, 68, 751, 1468)"}, Calls());

    plat::DeviceProfile profile = plat::FixedProfile();
    profile.systemVersion = "10.3";
    Prepare(profile);
    std::shared_ptr<ZizavView> old = ZizavView::initWithFrame(plat::ui::Rect {{0, 0}, {375, 812}}, 2.0);
    ForgetCalls();
    old->SetSystemSafeAreaInsets(plat::ui::EdgeInsets {44, 0, 34, 0});
    EXPECT_EQ(Lines {"EngineUpdateSafeArea(0, 0, 750, 1624)"}, Calls()) << "before 11.0 the safe area is the whole view";
}

TEST_F(ShellTests, InsetsLargerThanTheViewLeaveNoSafeArea)
{
    std::shared_ptr<ZizavView> view = ZizavView::initWithFrame(plat::ui::Rect {{0, 0}, {10, 10}}, 1.0);
    ForgetCalls();
    view->SetSystemSafeAreaInsets(plat::ui::EdgeInsets {20, 0, 0, 0});
    // The height is 10 - 20 = -10 and is reported as 0; the width keeps its 10.
    EXPECT_EQ(Lines {"EngineUpdateSafeArea(0, 0, 10, 0)"}, Calls());
}

TEST_F(ShellTests, SettingsThatShapeTheSurfaceRebuildItAtTheNextFrame)
{
    ASSERT_TRUE(Start());
    struct Case
    {
        const char* change;
        std::function<void()> apply;
        bool rebuilds;
    } cases[] = {
        {"anti-aliasing", [this] { Engine().qualityAntiAliasing = 4; }, true},
        {"rendering size", [this] { Engine().screen.RequestSize(1000, 500); }, true},
        {"linear colour", [this] { Engine().linearColorSpace = 1; }, true},
        {"depth and stencil", [this] { Engine().disableDepthAndStencil = 1; }, true},
        {"framebuffer only", [this] { Engine().metalFramebufferOnly = 1; }, false},
        {"nothing", [] {}, false},
    };
    // The settings add up over the cases in one running app, so each rebuild must come from its
    // own change. The first two still hold at the end, where the surface is checked.
    for (const Case& c : cases)
    {
        c.apply();
        ForgetCalls();
        ASSERT_TRUE(H().Frames(1));
        EXPECT_EQ(c.rebuilds, !Calls({"EngineSetRenderingSurface"}).empty()) << c.change;
    }
    EXPECT_EQ(4, App().mainDisplay()->Surface()->sampleCount);
    EXPECT_EQ(1000u, App().mainDisplay()->Surface()->targetWidth);
}

TEST_F(ShellTests, RotationRebuildsTheSurfaceAndRendersUnlessPaused)
{
    ASSERT_TRUE(Start());
    // Makes every engine frame present, so the counter shows which of the two frames was held
    // back.
    Engine().onFrameStep = [] { NotifyPresent(nullptr); };
    uint64_t presents = Presents();
    ForgetCalls();
    ASSERT_TRUE(H().Rotate(1));
    EXPECT_EQ(1, App().zizavView()->contentOrientation());
    EXPECT_EQ(375.0, App().zizavView()->Bounds().size.width);
    EXPECT_EQ((Lines {"EngineSetRenderingSurface()", "EngineFrameStep()", "EngineFrameStep()"}), Calls({"EngineSetRenderingSurface", "EngineFrameStep"}))
        << "the rebuild's unpresented frame, then the presented one";
    EXPECT_EQ(presents + 1, Presents());
    // The turned view is 375 points wide, at scale 2 that is 750 pixels.
    EXPECT_EQ(750u, App().mainDisplay()->Surface()->systemWidth);

    // Paused, the surface is still rebuilt for the new size, but neither the rebuild nor didRotate
    // steps a frame.
    Engine().pauseState = 2;
    ForgetCalls();
    ASSERT_TRUE(H().Rotate(3));
    EXPECT_EQ(Lines {"EngineSetRenderingSurface()"}, Calls({"EngineSetRenderingSurface", "EngineFrameStep"}));
}
}
