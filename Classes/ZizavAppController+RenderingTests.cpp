#include "Classes/ShellTesting.h"

#include "Classes/RenderPluginDelegate.h"
#include "Classes/UI/ZizavView.h"
#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/ClassRegistry.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/DisplayLink.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"

namespace
{
using Lines = std::vector<std::string>;

TEST_F(ShellTests, RenderingAPIIsTheFirstCandidateTheDeviceSupports)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> build;
        bool metal;
        int maxGLES;
        const char* version;
        int selected;
        const char* layer;
    } cases[] = {
        {"default device", {16, 11, 8}, false, 3, "11.2", apiOpenGLES3, "CAEAGLLayer"},
        {"Metal device", {16, 11, 8}, true, 3, "11.2", apiMetal, "CAMetalLayer"},
        {"Metal before 8.0", {16, 11, 8}, true, 3, "7.1", apiOpenGLES3, "CAEAGLLayer"},
        {"OpenGL ES 2 only", {16, 11, 8}, false, 2, "11.2", apiOpenGLES2, "CAEAGLLayer"},
        {"build without Metal", {11, 8}, true, 3, "11.2", apiOpenGLES3, "CAEAGLLayer"},
        {"build names nothing known", {4}, true, 3, "11.2", apiOpenGLES2, "CAEAGLLayer"},
        {"empty build list", {}, true, 3, "11.2", apiOpenGLES2, "CAEAGLLayer"},
    };
    for (const Case& c : cases)
    {
        plat::DeviceProfile profile = plat::FixedProfile();
        if (c.metal)
            profile.frameworks.insert(plat::kMetalFramework);
        profile.maxGLESVersion = c.maxGLES;
        profile.systemVersion = c.version;
        Prepare(profile);
        Engine().buildGraphicsAPIs = c.build;
        ASSERT_TRUE(H().Launch()) << c.name;
        EXPECT_EQ(c.selected, ZizavSelectedRenderingAPI()) << c.name;
        EXPECT_EQ(c.layer, ZizavRenderingView::layerClass()) << c.name;
        EXPECT_EQ(c.selected == apiMetal, GetMetalDevice() != nullptr) << c.name;
        EXPECT_EQ(c.selected != apiMetal, GetMainContextGLES() != nullptr) << c.name;
    }
}

TEST_F(ShellTests, AMetalFrameworkWithoutADeviceIsUnloadedAndTheNextCandidateTried)
{
    plat::DeviceProfile profile = plat::FixedProfile();
    profile.frameworks.insert(plat::kMetalFramework);
    Prepare(profile);
    plat::SetSymbolAbsent("MTLCreateSystemDefaultDevice", true);
    ASSERT_TRUE(H().Launch());
    EXPECT_EQ(apiOpenGLES3, ZizavSelectedRenderingAPI());
    ASSERT_NE(nullptr, GetMetalBundle());
    EXPECT_FALSE(GetMetalBundle()->IsLoaded());
}

TEST_F(ShellTests, NoUsableRenderingAPIIsAnAssertionFailure)
{
    plat::DeviceProfile profile = plat::FixedProfile();
    profile.frameworks.clear();
    Prepare(profile);
    EXPECT_FALSE(H().Launch());
    EXPECT_EQ(0, ZizavSelectedRenderingAPI());
    EXPECT_EQ("uncaught exception NSInternalInconsistencyException: [ZizavAppController renderingAPI] called before [ZizavAppController selectRenderingApi]",
        H().AbortReason().value_or(""));
    EXPECT_EQ(Lines {"*** Assertion failure in -[ZizavAppController renderingAPI], Classes/ZizavAppController+Rendering:138"}, H().SystemLog());
}

TEST_F(ShellTests, FrameRateIsCappedAndTurnsTheInputPumpOn)
{
    struct Case
    {
        int requested;
        int target;
        int processors;
        int rate;
        bool pump;
    } cases[] = {
        {-1, 0, 2, 30, false},
        {0, 45, 2, 45, false},
        {-5, -1, 2, 30, false},
        {120, 0, 2, 60, true},
        {60, 0, 2, 60, true},
        {60, 0, 1, 60, false},
        {59, 0, 2, 59, false},
    };
    for (const Case& c : cases)
    {
        plat::DeviceProfile profile = plat::FixedProfile();
        profile.processorCount = c.processors;
        Prepare(profile);
        ASSERT_TRUE(Start());
        Engine().targetFrameRate = c.target;
        NotifyFramerateChange(c.requested);
        EXPECT_EQ(c.rate, App().zizavDisplayLink()->PreferredFramesPerSecond()) << c.requested << " with target " << c.target;
        EXPECT_EQ(c.pump, IsInputPumpedAfterFrame()) << c.requested << " on " << c.processors << " processors";
    }
}

TEST_F(ShellTests, OlderDisplayLinksGetAFrameIntervalInstead)
{
    plat::DeviceProfile profile = plat::FixedProfile();
    profile.capabilities.erase("CADisplayLink setPreferredFramesPerSecond:");
    Prepare(profile);
    InitShellEnvironment();
    ASSERT_TRUE(Start());
    EXPECT_EQ(2, App().zizavDisplayLink()->FrameInterval()) << "30 frames a second";
    struct Case
    {
        int rate, interval;
    } cases[] = {{45, 1}, {7, 8}, {60, 1}, {20, 3}};
    for (const Case& c : cases)
    {
        NotifyFramerateChange(c.rate);
        EXPECT_EQ(c.interval, App().zizavDisplayLink()->FrameInterval()) << c.rate;
    }
}

TEST_F(ShellTests, TheInputPumpHandlesTouchesRightAfterTheFrame)
{
    ASSERT_TRUE(Start());
    NotifyFramerateChange(60);
    ASSERT_TRUE(IsInputPumpedAfterFrame());
    Engine().onFrameStep = [] { plat::ui::Application::Shared().PostTouches({{1, plat::ui::kTouchPhaseBegan, {10, 10}}}); };
    ForgetCalls();
    ASSERT_TRUE(H().Step([] { plat::ui::Application::Shared().FireDisplayLinks(); }));
    EXPECT_EQ((Lines {"EngineFrameStep()", "EngineTouchesBegan(1 of 1)"}), Calls({"EngineFrameStep", "EngineTouches"}));

    NotifyFramerateChange(30);
    Engine().onFrameStep = [] { plat::ui::Application::Shared().PostTouches({{2, plat::ui::kTouchPhaseBegan, {20, 10}}}); };
    ForgetCalls();
    ASSERT_TRUE(H().Step([] { plat::ui::Application::Shared().FireDisplayLinks(); }));
    EXPECT_EQ(Lines {"EngineFrameStep()"}, Calls({"EngineFrameStep", "EngineTouches"})) << "without the pump the touch waits for the next turn";

    plat::ui::Application::Shared().BeginIgnoringInteractionEvents();
    NotifyFramerateChange(60);
    ForgetCalls();
    ASSERT_TRUE(H().Step([] { plat::ui::Application::Shared().FireDisplayLinks(); }));
    EXPECT_EQ(Lines {"EngineFrameStep()"}, Calls({"EngineFrameStep", "EngineTouches"})) << "ignoring interaction stops the pump";
    plat::ui::Application::Shared().EndIgnoringInteractionEvents();
}

TEST_F(ShellTests, PresentsAreDroppedWhileSuppressedOrInactive)
{
    Engine().onFrameStep = [] { NotifyPresent(nullptr); };
    ASSERT_TRUE(Start());
    EXPECT_EQ(1u, Presents()) << "of the two start frames only the repaint's is presented";
    ASSERT_TRUE(H().Frames(2));
    EXPECT_EQ(3u, Presents());
    ASSERT_TRUE(H().ResignActive());
    EXPECT_EQ(4u, Presents()) << "the frame that delivers the pause is presented";
    NotifyPresent(nullptr);
    EXPECT_EQ(4u, Presents());
}

class RecordingRenderDelegate : public RenderPluginDelegate
{
public:
    void mainDisplayInited(ZizavDisplaySurfaceBase* surface) override
    {
        RenderPluginDelegate::mainDisplayInited(surface);
        log.push_back("inited");
    }
    void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override
    {
        log.push_back("before " + std::to_string(params->renderW) + "x" + std::to_string(params->renderH));
        params->renderW = 640;
    }
    void onAfterMainDisplaySurfaceRecreate() override { log.push_back("after"); }
    std::vector<std::string> log;
};

TEST_F(ShellTests, TheRenderDelegateFollowsTheMainDisplaysSurface)
{
    ASSERT_TRUE(H().Launch());
    auto delegate = std::make_shared<RecordingRenderDelegate>();
    App().setRenderDelegate(delegate);
    ASSERT_TRUE(H().BecomeActive());
    ASSERT_TRUE(H().RunTurns(1));
    // Graphics up, the game shown, then the first repaint's check: the delegate's own width
    // differs from the requested one.
    EXPECT_EQ((Lines {"inited", "before 1334x750", "after", "before 1334x750", "after", "before 1334x750", "after"}), delegate->log);
    EXPECT_EQ(App().mainDisplay()->Surface(), delegate->mainDisplaySurface);
    EXPECT_EQ(640u, App().mainDisplay()->Surface()->targetWidth) << "the delegate's change is used";
    EXPECT_EQ(1, App().mainDisplay()->Surface()->presentHookEnabled);
}
}
