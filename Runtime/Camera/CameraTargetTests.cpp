// A camera drawing into targets: target textures and buffers, the render's events and their
// callbacks, stacks of cameras sharing a target, built-in textures, image effects, and the
// script messages and render callbacks around culling and rendering.
#include "Runtime/Camera/CameraTesting.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Input/TimeManager.h"

#include <string>

namespace camera_testing
{
namespace
{
// Makes a render texture object of the given size, without surfaces. Tests that need surfaces call
// Create themselves, and others check IsCreated to learn whether the rendering code made them.
RenderTexture& MakeTarget(int width, int height)
{
    RenderTexture* target = CreateObjectOfType<RenderTexture>();
    // Defaults go in first, so that the size set next is not overwritten by them. OnLoaded comes
    // last, once the description is complete.
    target->Reset();
    target->SetWidth(width);
    target->SetHeight(height);
    target->OnLoaded(4);
    return *target;
}

// Lets render textures of the default and the camera formats be made.
class CameraTargetTests : public CameraTests
{
protected:
    // The device capabilities are global. They are copied after the base set-up has run and before
    // this fixture changes them, so the copy holds exactly what the base fixture established.
    void SetUp() override
    {
        CameraTests::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        for (int format : {0, 7})
            GetGraphicsCaps().renderTextures.supportsFormat[format] = true;
        GetGraphicsCaps().maxRenderbufferSize = 1024;
        GetGraphicsCaps().imageEffects = 1;
    }
    void TearDown() override
    {
        // Puts back the whole structure, so a test may change any capability without undoing it.
        // It happens before the base tears down, in the reverse order of SetUp.
        GetGraphicsCaps() = m_SavedCaps;
        CameraTests::TearDown();
    }

private:
    // A full copy by value, not a list of changed fields; derived fixtures rely on it too for the
    // tier and formats they switch on.
    GraphicsCaps m_SavedCaps;
};

// Each render set-up tells shaders whether the target keeps high-dynamic-range colours.
TEST_F(CameraTargetTests, TheRenderSetupSwitchesTheHDRKeywordByTheTargetsFormat)
{
    // One kind of target and the answer expected for it. A format of -1 makes the loop skip
    // creating a texture, so the camera draws to the screen.
    struct Case
    {
        const char* what;
        int format; // -1: no target
        bool hdr;
    } cases[] = {
        {"half floats", 2, true},
        {"8-bit colours", 0, false},
        {"one float channel", 14, true},
        {"the screen", -1, false},
    };
    // The fixture allows neither of these two formats, and the table needs both. TearDown takes
    // them away again with the saved capabilities.
    for (int format : {2, 14})
        GetGraphicsCaps().renderTextures.supportsFormat[format] = true;
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    for (const Case& c : cases)
    {
        RenderTexture* target = nullptr;
        if (c.format >= 0)
        {
            target = CreateObjectOfType<RenderTexture>();
            target->Reset();
            target->SetWidth(16);
            target->SetHeight(16);
            target->SetColorFormat(c.format);
            target->OnLoaded(4);
        }
        camera.SetTargetTexture(target);
        // What the previous case left must not decide.
        if (c.hdr)
            keywords.Disable(kKeywordHDROn);
        else
            keywords.Enable(kKeywordHDROn);
        // SetupRender is what has to write the keyword. Since the keyword was just set to the
        // opposite of the expected value, a set-up that left it alone would fail in every case.
        camera.SetupRender(device);
        EXPECT_EQ(c.hdr, camera.GetTargetIsHDR()) << c.what;
        EXPECT_EQ(c.hdr, keywords.IsEnabled(kKeywordHDROn)) << c.what;
        // The camera lets go of the texture before it is destroyed. Destroying a texture that an
        // enabled camera still targets logs an error, as
        // TargetBuffersRenderOffscreenUntilTheirTextureGoes shows.
        camera.SetTargetTexture(nullptr);
        if (target != nullptr)
            DestroySingleObject(target);
    }
    // The keyword set is global and the fixture does not restore it, so it is switched off here
    // even if an expectation above failed.
    keywords.Disable(kKeywordHDROn);
}

// Separates the texture object from its surfaces. Destroying the camera's game object must free
// the surfaces of its target, while the object stays alive and can be found by its ID.
TEST_F(CameraTargetTests, ADestroyedCameraReleasesItsTargetsSurfacesButNotTheTexture)
{
    RenderTexture& target = MakeTarget(16, 16);
    RenderTexture& other = MakeTarget(16, 16);
    ASSERT_TRUE(target.Create());
    ASSERT_TRUE(other.Create());
    Camera& camera = MakeCamera("Monitor", Vector3f::zero);
    camera.SetTargetTexture(&target);
    // The ID is read while the texture certainly exists. Looking it up afterwards tells whether
    // the object survived without touching memory that might be gone.
    const int32_t textureID = target.GetInstanceID();
    DestroyObjectImmediate(camera.GetGameObjectPtr(), false);
    // An assertion that stops the test, because the next line calls a method on the texture and
    // needs it alive.
    ASSERT_EQ(&target, Object::IDToPointer(textureID));
    EXPECT_FALSE(target.IsCreated());
    // A texture the camera did not draw into keeps its surfaces.
    EXPECT_TRUE(other.IsCreated());
}

TEST_F(CameraTargetTests, ADisabledCameraLosesADestroyedTargetSilently)
{
    Camera& camera = MakeCamera("Monitor", Vector3f::zero);
    RenderTexture& target = MakeTarget(16, 16);
    camera.SetTargetTexture(&target);
    // Being disabled is what makes the loss silent: the same destruction with an enabled camera
    // logs the targetTexture error. The target is set first, so the camera really holds it when it
    // is switched off.
    camera.SetEnabled(false);
    // Capturing starts after the set-up, so the count covers the destruction and nothing before
    // it.
    ScopedLogCapture capture;
    DestroySingleObject(&target);
    EXPECT_EQ(0u, capture.Count());
    EXPECT_EQ(nullptr, camera.GetTargetTexture());
}

// The viewport of a camera drawing into target buffers is a part of those surfaces, whatever
// the screen's size.
TEST_F(CameraTargetTests, TheCameraRectOfTargetBuffersIsTakenFromTheirSurfaces)
{
    RenderTexture& colors = MakeTarget(40, 20);
    ASSERT_TRUE(colors.Create());
    Camera& camera = MakeCamera("Buffers", Vector3f::zero);
    // The right half and the lower half of whatever is drawn into. On a surface of 40 by 20 that
    // gives x = 0.5 * 40 = 20, width 20 and height 0.5 * 20 = 10.
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 0.5f));
    RenderSurfaceBase* surfaces[1] = {colors.GetColorSurface()};
    RenderTexture* owners[1] = {&colors};
    camera.SetTargetBuffersInternal(nullptr, 1, surfaces, colors.GetDepthSurface(), owners);
    // Guards the meaning of the test: were the screen 40 wide as well, a rectangle wrongly taken
    // from the screen could have the expected width.
    ASSERT_NE(40, GetScreenManager().GetWidth());
    // The target's rectangle covers the whole surface and ignores the viewport; the camera's
    // rectangle below is the viewport's part of it.
    const Rectf target = camera.GetRenderTargetRect(false);
    EXPECT_EQ((std::vector<float> {0, 0, 40, 20}), (std::vector<float> {target.x, target.y, target.width, target.height}));
    const Rectf rect = camera.GetCameraRect();
    EXPECT_EQ((std::vector<float> {20, 0, 20, 10}), (std::vector<float> {rect.x, rect.y, rect.width, rect.height}));

    // The scaled size of a surface that follows the dynamic resolution, rounded up.
    GetDynamicScaleManager().SetScaleFactors(0.3f, 0.5f);
    // Scaling needs both the surface's flag and a caller that asks for the scaled size. With
    // factors 0.3 and 0.5 the surface then measures 0.3 * 40 = 12 by 0.5 * 20 = 10; with either
    // one missing it stays 40 by 20.
    const struct
    {
        bool dynamic, scaled;
        float width, height;
    } cases[] = {{false, true, 40, 20}, {true, false, 40, 20}, {true, true, 12, 10}};
    for (const auto& c : cases)
    {
        // The flag is switched directly on the existing surface, which the camera refers to, so
        // the same target buffers serve all three cases.
        colors.GetColorSurface()->flags = c.dynamic ? colors.GetColorSurface()->flags | kRenderSurfaceDynamicScale
                                                    : colors.GetColorSurface()->flags & ~kRenderSurfaceDynamicScale;
        const Rectf size = camera.GetRenderTargetRect(c.scaled);
        EXPECT_EQ((std::vector<float> {c.width, c.height}), (std::vector<float> {size.width, size.height})) << c.dynamic << c.scaled;
    }
    // Both the flag and the global scale factors are put back. The fixture restores just the
    // capabilities, so factors left at 0.3 and 0.5 would reach later tests.
    colors.GetColorSurface()->flags &= ~kRenderSurfaceDynamicScale;
    GetDynamicScaleManager().SetScaleFactors(1.0f, 1.0f);
}

// Follows two cameras that depend on one texture in different ways, one through SetTargetTexture
// and one through its surfaces, from binding to the texture's destruction.
TEST_F(CameraTargetTests, TargetBuffersRenderOffscreenUntilTheirTextureGoes)
{
    RenderTexture& colors = MakeTarget(32, 16);
    ASSERT_TRUE(colors.Create());
    RenderTexture& other = MakeTarget(8, 8);
    Camera& buffers = MakeCamera("Buffers", Vector3f::zero);
    Camera& textured = MakeCamera("Textured", Vector3f::zero);
    textured.SetTargetTexture(&colors);
    RenderSurfaceBase* surfaces[1] = {colors.GetColorSurface()};
    RenderTexture* owners[1] = {&colors};
    buffers.SetTargetBuffersInternal(nullptr, 1, surfaces, colors.GetDepthSurface(), owners);
    EXPECT_FALSE(buffers.RendersToScreen());
    // The camera named Buffers was made first, yet Textured is expected first: it was the first to
    // be given an offscreen target.
    EXPECT_EQ((std::vector<Camera*> {&textured, &buffers}), GetRenderManager().GetOffscreenCameras());
    // Bound as given: the first colour surface is not the back buffer's.
    EXPECT_FALSE(buffers.BindTarget(device));
    EXPECT_EQ(colors.GetColorSurface(), device.GetActiveRenderColorSurface(0));
    // The same texture again with other buffers changes nothing.
    RenderSurfaceBase* otherSurfaces[1] = {nullptr};
    // The target texture is unchanged, so the call returns without storing the buffers. That shows
    // in the depth surface, which was passed as a real surface and still reads back as null.
    textured.SetTargetBuffersInternal(&colors, 1, otherSurfaces, colors.GetDepthSurface(), owners);
    EXPECT_EQ(nullptr, textured.GetTargetColorTexture(0));
    EXPECT_EQ(nullptr, textured.GetTargetDepthSurface());
    // A different texture is accepted, unlike the repeated one above. Going back to the first one
    // makes both cameras depend on it again before it is destroyed.
    textured.SetTargetTexture(&other);
    EXPECT_EQ(&other, textured.GetTargetTexture());
    textured.SetTargetTexture(&colors);

    // Both fall back to the screen; the buffer error only for the camera without a texture.
    {
        ScopedLogCapture capture;
        // One destruction must be noticed by both cameras, each with its own message. The capture
        // compares order as well: the buffer error comes before the texture error.
        DestroySingleObject(&colors);
        EXPECT_EQ((std::vector<std::string> {"Releasing render texture whose render buffer is set as Camera's target buffer with "
                                             "Camera.SetTargetBuffers!",
                      "Releasing render texture that is set as Camera.targetTexture!"}),
            capture.Errors());
    }
    EXPECT_EQ(nullptr, buffers.GetTargetColorSurface(0));
    EXPECT_EQ(nullptr, buffers.GetTargetDepthSurface());
    EXPECT_EQ(nullptr, textured.GetTargetTexture());
    // Binding again after the loss proves that no stale surface is kept: the active colour surface
    // is now the back buffer's.
    buffers.BindTarget(device);
    EXPECT_EQ(device.GetBackBufferColorSurface(), device.GetActiveRenderColorSurface(0));
}

// The counter arrives through the user pointer, so one function can serve several registrations
// and the test can tell them apart by their data.
void CountEvent(Camera&, void* userData)
{
    ++*static_cast<int*>(userData);
}

TEST_F(CameraTargetTests, EventCallbacksRunForTheirKindOnly)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    int first = 0;
    int second = 0;
    camera.AddEventCallback(&CountEvent, &first, 0);
    camera.AddEventCallback(&CountEvent, &second, 2);
    // Registering the same function, data and kind twice is not merged. Kind 0 therefore calls it
    // two times and the first counter reaches 2, while the second, registered for kind 2, stays at
    // 0.
    camera.AddEventCallback(&CountEvent, &first, 0);
    camera.InvokeEventCallbacks(0);
    camera.InvokeEventCallbacks(1);
    EXPECT_EQ(2, first);
    EXPECT_EQ(0, second);
    camera.InvokeEventCallbacks(2);
    EXPECT_EQ(1, second);
    // Removal takes every entry of that function, data and kind, and only those.
    camera.AddEventCallback(&CountEvent, &second, 0);
    // One call removes both entries of the first counter. The entry just added for the second
    // counter differs in its data and stays, so the next kind 0 raises second from 1 to 2 and
    // leaves first at 2.
    camera.RemoveEventCallback(&CountEvent, &first, 0);
    camera.InvokeEventCallbacks(0);
    EXPECT_EQ(2, first);
    EXPECT_EQ(2, second);
}

// What fired, in order: command buffers record their event, native callbacks 100 + their kind.
std::vector<int>& FiredEvents()
{
    // One list shared by all tests of the program, which nothing clears automatically. A test has
    // to clear it just before the step it observes, or entries of earlier work come first.
    static std::vector<int> fired;
    return fired;
}

void RecordCommandBufferEvent(int event)
{
    FiredEvents().push_back(event);
}

// The kind number itself is stored in the pointer, so no memory has to outlive the registration.
// Adding 100 gives 100 to 103 for the four kinds, clear of the event numbers and of the negative
// numbers used for script messages.
void RecordCallbackKind(Camera&, void* userData)
{
    FiredEvents().push_back(100 + int(reinterpret_cast<intptr_t>(userData)));
}

// Attaches to every camera event a buffer that reports the event, and a callback of every kind.
void ObserveEveryCameraEvent(Camera& camera)
{
    for (int event = 0; event < Camera::kCameraEventCount; ++event)
    {
        RenderingCommandBuffer* buffer = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)("Observer");
        // The block pairs the function with the event number it will report, so a fired number
        // identifies the list the buffer was attached to.
        const PluginEventBlock block {&RecordCommandBufferEvent, event};
        buffer->AppendCommand(RenderCommandType::IssuePluginEvent, &block, sizeof(block));
        camera.AddCommandBuffer(event, *buffer);
        // Gives up the reference held since creation. The camera keeps the buffer for as long as
        // it is attached, and its removal lets it go.
        buffer->Release();
    }
    // All four kinds are observed, including kind 3, which no expected list here contains: if it
    // fired, a 103 would turn up and fail the comparison.
    for (intptr_t kind = 0; kind < 4; ++kind)
        camera.AddEventCallback(&RecordCallbackKind, reinterpret_cast<void*>(kind), int(kind));
}

TEST_F(CameraTargetTests, ACameraEventCallsItsCallbackKindThenItsCommandBuffers)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    std::vector<CameraStack> stacks;
    // Built before anything is attached, to show that the stack's flag starts out false. A stack
    // records the state at the time it is built, so it is built again after the observers are
    // added.
    BuildCameraStacks({camera.GetInstanceID()}, stacks);
    ASSERT_EQ(1u, stacks.size());
    EXPECT_FALSE(stacks[0].commandBuffers);
    ObserveEveryCameraEvent(camera);
    EXPECT_TRUE(camera.HasCommandBuffers());
    // Its stack knows a camera of it has command buffers.
    BuildCameraStacks({camera.GetInstanceID()}, stacks);
    ASSERT_EQ(1u, stacks.size());
    EXPECT_TRUE(stacks[0].commandBuffers);
    struct Case
    {
        int event;
        std::vector<int> fired;
    };
    // Events 16, 10 and 17 also have a callback kind, which runs first: event 16 gives 100 and
    // then 16. The other events give their own number alone, and numbers past either end of the
    // range give nothing.
    const Case cases[] = {
        {16, {100, 16}},
        {10, {101, 10}},
        {17, {102, 17}},
        {0, {0}},
        {1, {1}},
        {2, {2}},
        {3, {3}},
        {11, {11}},
        {20, {20}},
        {24, {24}},
        // Outside the camera's lists nothing runs.
        {25, {}},
        {-1, {}},
    };
    for (const Case& c : cases)
    {
        // Cleared for each event, so the comparison covers exactly what this one call fired.
        FiredEvents().clear();
        ExecuteCameraEvent(camera, c.event);
        EXPECT_EQ(c.fired, FiredEvents()) << "event " << c.event;
    }
    // The camera's end drops its buffers.
    camera.RemoveAllCommandBuffers();
    EXPECT_FALSE(camera.HasCommandBuffers());
    FiredEvents().clear();
    // Event 11 has no callback kind, so its buffer was the one thing that fired for it. An empty
    // list therefore shows the buffers are gone, although the event callbacks are still
    // registered.
    ExecuteCameraEvent(camera, 11);
    EXPECT_TRUE(FiredEvents().empty());
}

// Fixes the full order of events in a plain render, then checks what a depth texture adds in
// front. A change that moves a render step has to keep this order or change the list on purpose.
TEST_F(CameraTargetTests, ARenderFiresTheCameraEventsAroundItsSteps)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    camera.SetClearFlags(Camera::kClearSolidColor);
    ObserveEveryCameraEvent(camera);
    FiredEvents().clear();
    camera.Render(device);
    // Opaque loop, opaque effects, transparent loop, flares, final effects, the end.
    EXPECT_EQ((std::vector<int> {101, 10, 11, 12, 13, 100, 16, 102, 17, 23, 24, 18, 19, 20}), FiredEvents());
    // A depth texture brings its two events ahead of the scene.
    GetGraphicsCaps().hasDepthTextures = true;
    GetGraphicsCaps().renderTextures.supportsFormat[1] = true;
    GetGraphicsCaps().renderTextures.hasNativeDepthTextures = true;
    // The mode is requested together with the capabilities above, after the first render. Both are
    // needed for the extra pass, so the first list stays free of events 0 and 1.
    camera.SetDepthTextureMode(1);
    FiredEvents().clear();
    camera.Render(device);
    // Must stop the test on a short list, because the next line builds a range from the first
    // three entries and would run past the end.
    ASSERT_GE(FiredEvents().size(), 3u);
    EXPECT_EQ((std::vector<int> {0, 1, 101}), std::vector<int>(FiredEvents().begin(), FiredEvents().begin() + 3));
}

// Command buffers of the events before the two image-effect steps may bind what they like: the
// camera's set-up is applied again before the events after them.
void SquashViewport(int event)
{
    // A viewport of one pixel is one the camera would not have by itself, so if it is still there
    // at the next event, the set-up was not applied again.
    GetGfxDevice().SetViewport(RectInt(1, 1, 1, 1));
    FiredEvents().push_back(event);
}

RectInt& ViewportAtEvent(int event)
{
    // Two slots, the second for event 19 and the first for everything else. They are static and
    // keep old values, so they mean something only after both recording events have fired.
    static RectInt seen[2];
    return seen[event == 19 ? 1 : 0];
}

void RecordViewport(int event)
{
    ViewportAtEvent(event) = GetGfxDevice().GetViewport();
    FiredEvents().push_back(event);
}

TEST_F(CameraTargetTests, TheCameraSetUpIsAppliedAgainAfterEachImageEffectStep)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    camera.SetClearFlags(Camera::kClearSolidColor);
    // Like ObserveEveryCameraEvent, but for a single event with a function of the caller's choice,
    // so that some buffers can disturb the state and others read it.
    auto attach = [&](int event, void (*callback)(int)) {
        RenderingCommandBuffer* buffer = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)("Observer");
        const PluginEventBlock block {callback, event};
        buffer->AppendCommand(RenderCommandType::IssuePluginEvent, &block, sizeof(block));
        camera.AddCommandBuffer(event, *buffer);
        buffer->Release();
    };
    // Two pairs around the two effect steps: 12 spoils the viewport and 13 reads it after the
    // first step, 18 spoils it again and 19 reads it after the second.
    attach(12, &SquashViewport);
    attach(13, &RecordViewport);
    attach(18, &SquashViewport);
    attach(19, &RecordViewport);
    FiredEvents().clear();
    camera.Render(device);
    // Checks that all four ran, and in this order, before the viewports are read. Otherwise the
    // slots could hold values from another run.
    ASSERT_EQ((std::vector<int> {12, 13, 18, 19}), FiredEvents());
    // The expected size is the camera's own pixel rectangle, asked for after the render. A
    // viewport that was not restored would still be 1 by 1.
    const RectInt own = camera.GetCameraPixelRect();
    for (int event : {13, 19})
    {
        const RectInt seen = ViewportAtEvent(event);
        EXPECT_EQ(own.width, seen.width) << "event " << event;
        EXPECT_EQ(own.height, seen.height) << "event " << event;
    }
    camera.RemoveAllCommandBuffers();
}

TEST_F(CameraTargetTests, ConsecutiveCamerasSharingATargetFormOneStack)
{
    RenderTexture& target = MakeTarget(32, 32);
    Camera& screenA = MakeCamera("ScreenA", Vector3f::zero);
    Camera& toTexture = MakeCamera("ToTexture", Vector3f::zero);
    toTexture.SetTargetTexture(&target);
    Camera& screenB = MakeCamera("ScreenB", Vector3f::zero);
    Camera& disabled = MakeCamera("Disabled", Vector3f::zero);
    disabled.SetTargetTexture(&target);
    disabled.SetEnabled(false);
    Camera& screenC = MakeCamera("ScreenC", Vector3f::zero);
    Camera& halfA = MakeCamera("HalfA", Vector3f::zero);
    halfA.SetTargetTexture(&target);
    Camera& halfB = MakeCamera("HalfB", Vector3f::zero);
    halfB.SetTargetTexture(&target);
    halfB.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));

    std::vector<CameraStack> stacks;
    // The stacks are built from the order of this list, not from the order of creation. Seven
    // cameras go in: the disabled one is dropped, ScreenB and ScreenC merge, and the remaining
    // four stand alone, which makes five stacks.
    const std::vector<int32_t> order = {screenA.GetInstanceID(), toTexture.GetInstanceID(), screenB.GetInstanceID(), disabled.GetInstanceID(),
        screenC.GetInstanceID(), halfA.GetInstanceID(), halfB.GetInstanceID()};
    BuildCameraStacks(order, stacks);
    ASSERT_EQ(5u, stacks.size());
    EXPECT_EQ(std::vector<int32_t> {screenA.GetInstanceID()}, stacks[0].cameras);
    EXPECT_EQ(std::vector<int32_t> {toTexture.GetInstanceID()}, stacks[1].cameras);
    // The disabled camera in between does not split the screen cameras.
    EXPECT_EQ((std::vector<int32_t> {screenB.GetInstanceID(), screenC.GetInstanceID()}), stacks[2].cameras);
    // The same target with another viewport is another stack.
    EXPECT_EQ(std::vector<int32_t> {halfA.GetInstanceID()}, stacks[3].cameras);
    EXPECT_EQ(std::vector<int32_t> {halfB.GetInstanceID()}, stacks[4].cameras);
    EXPECT_EQ(&target, stacks[1].key.targetTexture);
    EXPECT_EQ(nullptr, stacks[0].key.targetTexture);
    // No tier allows HDR and one sample is all the quality asks for.
    for (const CameraStack& stack : stacks)
        EXPECT_FALSE(stack.hdr || stack.msaa || stack.needsIntermediate);
}

// An effect that does nothing, for tests where its presence in the camera's lists is what counts.
void NoEffect(Object*, RenderTexture*, RenderTexture*) {}

TEST_F(CameraTargetTests, TheStackTargetTypeFollowsTargetAndEffects)
{
    RenderTexture& target = MakeTarget(32, 32);
    struct Case
    {
        const char* what;
        bool toTexture, forceIntoRT, effect;
        int expected;
    };
    // An own target texture takes precedence: it is the direct target even with an effect. Without
    // one, forcing or an effect turns the back buffer into an intermediate.
    const Case cases[] = {
        {"screen", false, false, false, kStackTargetBackBuffer},
        {"screen, forced into a texture", false, true, false, kStackTargetIntermediate},
        {"screen with an effect", false, false, true, kStackTargetIntermediate},
        {"texture", true, false, false, kStackTargetDirect},
        {"texture with an effect", true, false, true, kStackTargetDirect},
    };
    for (const Case& c : cases)
    {
        Camera& camera = MakeCamera(c.what, Vector3f::zero);
        camera.SetTargetTexture(c.toTexture ? &target : nullptr);
        camera.SetForceIntoRT(c.forceIntoRT);
        if (c.effect)
            AddImageEffect(camera.GetImageEffects(), ImageEffectEntry {&camera, &NoEffect, false, kImageEffectFinal});
        std::vector<CameraStack> stacks;
        BuildCameraStacks({camera.GetInstanceID()}, stacks);
        ASSERT_EQ(1u, stacks.size()) << c.what;
        CameraStackState state;
        state.Init();
        state.FillFromStack(stacks[0], true);
        EXPECT_EQ(c.expected, state.GetTargetType()) << c.what;
        // The target type and the need for an intermediate are separate answers. A texture with an
        // effect has the direct type and still needs an intermediate for the effect to read from.
        EXPECT_EQ(c.forceIntoRT || c.effect, state.NeedsIntermediate()) << c.what;
        // Each case gets a fresh camera. Destroying one frees the shared target's surfaces but not
        // the texture object, so the next case can use the same target.
        DestroyGameObjectHierarchy(camera.GetGameObject());
    }
}

TEST_F(CameraTargetTests, TemporaryBuiltinTexturesAreSharedWithinAStack)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    CameraStackScope scope(camera);
    CameraStackState& state = scope.GetState();
    // The first argument is the type under which the texture is remembered, followed by its size.
    // The first request for a type creates the texture and fixes its size until the temporaries
    // are released.
    RenderTexture* light = state.GetTemporaryBuiltin(8, 64, 64, 0, 0, 0, 1, 0, 1);
    ASSERT_NE(nullptr, light);
    // Later requests of the type get the first texture, whatever they ask for.
    EXPECT_EQ(light, state.GetTemporaryBuiltin(8, 16, 16, 0, 0, 0, 1, 0, 1));
    // Another type with the same size gets a texture of its own, so sharing goes by type and not
    // by a matching description.
    EXPECT_NE(light, state.GetTemporaryBuiltin(7, 64, 64, 0, 0, 0, 1, 0, 1));
    // Type 1 is whatever is active at the time.
    RenderTexture::SetActive(light);
    // Type 1 is looked up on each call and not remembered: the same request gives the light
    // texture while that is active and null once nothing is. The size of 1 by 1 plays no part.
    EXPECT_EQ(light, state.GetTemporaryBuiltin(1, 1, 1, 0, 0, 0, 1, 0, 1));
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(nullptr, state.GetTemporaryBuiltin(1, 1, 1, 0, 0, 0, 1, 0, 1));
    state.ReleaseTemporaries();
    // The same request for 16 by 16 that earlier returned the texture of 64 by 64 now yields one
    // that is 16 wide, so the release really emptied the stack's memory of types.
    RenderTexture* again = state.GetTemporaryBuiltin(8, 16, 16, 0, 0, 0, 1, 0, 1);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(16, again->GetDataWidth());
    // Releasing a state whose intermediate was never made logs nothing.
    ScopedLogCapture capture;
    state.ReleaseTemporaries();
    EXPECT_EQ(0u, capture.Count());
}

struct BuiltinsSeen
{
    RenderTexture* depth = nullptr;
    RenderTexture* builtinDepth = nullptr;
    RenderTexture* builtinTarget = nullptr;
    int calls = 0;
};

// Runs in the middle of a render and notes what the camera offers at that moment. The camera's
// depth texture is gone again when Render returns, so it cannot be asked for afterwards.
void RecordBuiltins(Camera& camera, void* userData)
{
    BuiltinsSeen& seen = *static_cast<BuiltinsSeen*>(userData);
    ++seen.calls;
    seen.depth = camera.GetDepthTexture();
    seen.builtinDepth = camera.GetBuiltinRenderTexture(3);
    seen.builtinTarget = camera.GetBuiltinRenderTexture(2);
}

// Command buffers find the camera's own textures by type, and the others in the current stack.
TEST_F(CameraTargetTests, BuiltinTexturesAreTheCamerasOwnThenTheStacks)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    RenderTexture& target = MakeTarget(64, 32);
    camera.SetTargetTexture(&target);
    // No render is running and no stack is current here. The camera can answer for its target,
    // type 2, but types 3, 4 and 8 have nothing behind them and give null.
    EXPECT_EQ(&target, camera.GetBuiltinRenderTexture(2));
    EXPECT_EQ(nullptr, camera.GetBuiltinRenderTexture(3));
    EXPECT_EQ(nullptr, camera.GetBuiltinRenderTexture(4));
    EXPECT_EQ(nullptr, camera.GetBuiltinRenderTexture(8));
    RenderTexture::SetActive(&target);
    EXPECT_EQ(&target, camera.GetBuiltinRenderTexture(1));
    RenderTexture::SetActive(nullptr);
    {
        // The scope makes a stack state current, and through it the camera finds type 8. Type 7
        // was not requested from that state, so asking the camera for it gives null and creates
        // nothing.
        CameraStackScope scope(camera);
        RenderTexture* light = scope.GetState().GetTemporaryBuiltin(8, 64, 64, 0, 0, 0, 1, 0, 1);
        ASSERT_NE(nullptr, light);
        EXPECT_EQ(light, camera.GetBuiltinRenderTexture(8));
        EXPECT_EQ(nullptr, camera.GetBuiltinRenderTexture(7));
        scope.GetState().ReleaseTemporaries();
    }
    EXPECT_EQ(nullptr, camera.GetBuiltinRenderTexture(8));

    // While the camera renders with a depth texture, type 3 is that texture (seen from the opaque
    // loop's event); it goes back to the pool with the render.
    GetGraphicsCaps().hasDepthTextures = true;
    GetGraphicsCaps().renderTextures.supportsFormat[1] = true;
    GetGraphicsCaps().renderTextures.hasNativeDepthTextures = true;
    BuiltinsSeen seen;
    // Kind 1 belongs to event 10, which comes after the depth pass. A callback of that kind
    // therefore sees the depth texture already in place, and runs once per render.
    camera.AddEventCallback(&RecordBuiltins, &seen, 1);
    camera.SetDepthTextureMode(1);
    camera.Render(device);
    ASSERT_EQ(1, seen.calls);
    ASSERT_NE(nullptr, seen.depth);
    EXPECT_EQ(seen.depth, seen.builtinDepth);
    // By now the texture has gone back to the pool, but the pooled object can still be asked about
    // its format and size. Its width of 64 is that of the camera's target.
    EXPECT_TRUE(seen.depth->IsDepthFormatTexture());
    EXPECT_EQ(64, seen.depth->GetDataWidth());
    EXPECT_EQ(&target, seen.builtinTarget);
    EXPECT_EQ(nullptr, camera.GetDepthTexture());
    EXPECT_EQ(nullptr, camera.GetBuiltinRenderTexture(3));
    // Without the device's depth textures nothing is drawn ahead of the scene: the opaque loop
    // (whose event calls the callback) sees none.
    GetGraphicsCaps().hasDepthTextures = false;
    // The depth mode is still requested, so the missing capability alone suppresses the texture.
    // The count of 2 proves the callback ran again and wrote the nulls, which are not left over
    // from before.
    camera.Render(device);
    EXPECT_EQ(2, seen.calls);
    EXPECT_EQ(nullptr, seen.depth);
    EXPECT_EQ(nullptr, seen.builtinDepth);
}

TEST_F(CameraTargetTests, AFailedTemporaryBuiltinWarnsWithTheRequestedSize)
{
    // Without a current camera the pool cannot size a texture from it.
    CameraStackState state;
    state.Init();
    ScopedLogCapture capture;
    // Asked twice on purpose: a failure is not remembered for the type, so each request tries
    // again and logs its own warning with the size as requested, -1 by -1.
    EXPECT_EQ(nullptr, state.GetTemporaryBuiltin(4, -1, -1, 0, 0, 0, 1, 0, 1));
    EXPECT_EQ(nullptr, state.GetTemporaryBuiltin(4, -1, -1, 0, 0, 0, 1, 0, 1));
    const std::string expected = "Failed to create temporary builtin render texture (type 4 size -1x-1 color format 0 depth format 0)";
    EXPECT_EQ((std::vector<std::string> {expected, expected}), capture.Messages());
}

struct EffectCall
{
    Object* owner;
    RenderTexture* source;
    RenderTexture* destination;
};
std::vector<EffectCall>& EffectCalls()
{
    static std::vector<EffectCall> calls;
    return calls;
}
void RecordEffect(Object* owner, RenderTexture* source, RenderTexture* destination)
{
    EffectCalls().push_back({owner, source, destination});
}
// Records the same as RecordEffect but has another address. Entries are told apart by owner and
// callback, so a second function lets one camera own two effects.
void OtherEffect(Object* owner, RenderTexture* source, RenderTexture* destination)
{
    RecordEffect(owner, source, destination);
}

TEST_F(CameraTargetTests, ImageEffectsAreKeptByKindThenComponentOrder)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    GameObject& gameObject = camera.GetGameObject();
    // The transform serves as a second owner because it stands before the camera among the
    // components, which makes the order of owners visible.
    Object* transform = &gameObject.GetTransform();
    ImageEffectLists& effects = camera.GetImageEffects();
    // The three are added in the reverse of the order expected, so the result cannot come from the
    // order of adding.
    AddImageEffect(effects, ImageEffectEntry {&camera, &RecordEffect, false, kImageEffectAfterScale});
    AddImageEffect(effects, ImageEffectEntry {&camera, &OtherEffect, false, kImageEffectFinal});
    AddImageEffect(effects, ImageEffectEntry {transform, &RecordEffect, false, kImageEffectFinal});
    ASSERT_EQ(3u, effects.lists[1].size());
    // Kind first, then the owner's place among the components: the transform comes first.
    EXPECT_EQ(transform, effects.lists[1][0].owner);
    EXPECT_EQ(&OtherEffect, effects.lists[1][1].callback);
    EXPECT_EQ(kImageEffectAfterScale, effects.lists[1][2].kind);
    // Adding again moves the entry; another kind takes it to the other list.
    AddImageEffect(effects, ImageEffectEntry {&camera, &RecordEffect, true, kImageEffectOpaque});
    // The same owner and callback count as the same effect, so it leaves the list of later effects
    // and appears once in the list of opaque effects, with the new flag.
    ASSERT_EQ(2u, effects.lists[1].size());
    ASSERT_EQ(1u, effects.lists[0].size());
    EXPECT_TRUE(effects.lists[0][0].transformsToLDR);
    // The stored entry is opaque and transforms to LDR, while this one is final and does not. It
    // is removed all the same: owner and callback decide, and the kind given does not have to
    // match.
    RemoveImageEffect(effects, ImageEffectEntry {&camera, &RecordEffect, false, kImageEffectFinal});
    EXPECT_TRUE(effects.lists[0].empty());
    RemoveImageEffect(effects, ImageEffectEntry {&camera, &OtherEffect, false, kImageEffectFinal});
    RemoveImageEffect(effects, ImageEffectEntry {transform, &RecordEffect, false, kImageEffectFinal});
    EXPECT_TRUE(effects.IsEmpty());
}

TEST_F(CameraTargetTests, EffectsRunFromTheStackIntermediateIntoTheScreen)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    // The final effect is added before the opaque one, yet the opaque one is expected to run
    // first: the step of the render decides, not the order of adding.
    AddImageEffect(camera.GetImageEffects(), ImageEffectEntry {&camera, &RecordEffect, false, kImageEffectFinal});
    AddImageEffect(camera.GetImageEffects(), ImageEffectEntry {&camera, &OtherEffect, false, kImageEffectOpaque});
    EffectCalls().clear();
    {
        // No blit shader here: the copies log and draw nothing.
        ScopedLogCapture capture;
        GetRenderManager().RenderCameras(0);
    }
    ASSERT_EQ(2u, EffectCalls().size());
    // The opaque effect writes a temporary like the intermediate, copied back afterwards.
    const EffectCall& opaque = EffectCalls()[0];
    ASSERT_NE(nullptr, opaque.source);
    ASSERT_NE(nullptr, opaque.destination);
    EXPECT_NE(opaque.source, opaque.destination);
    EXPECT_STREQ("ImageEffects Temp", opaque.destination->GetName());
    EXPECT_EQ(320, opaque.source->GetDataWidth());
    EXPECT_EQ(200, opaque.source->GetDataHeight());
    EXPECT_EQ(320, opaque.destination->GetDataWidth());
    // The final effect reads the intermediate and writes the screen.
    const EffectCall& final = EffectCalls()[1];
    // Both effects read the same intermediate. The opaque effect's output was copied back into it,
    // so the final effect continues from that result; a null destination stands for the screen.
    EXPECT_EQ(opaque.source, final.source);
    EXPECT_EQ(nullptr, final.destination);
    // The stack state and the camera's current target exist during the render and have to be
    // cleared with it, or later lookups would reach textures that were already released.
    EXPECT_EQ(nullptr, GetRenderManager().GetCurrentStackState());
    EXPECT_EQ(nullptr, camera.GetCurrentTarget());
}

// A device that reports no image-effect support runs no effect and makes no copy; the chain
// leaves the targets as they were.
TEST_F(CameraTargetTests, ADeviceWithoutImageEffectsRunsNoChain)
{
    // The source also serves as the effect's owner, since the chain needs some object there and
    // the recording effect does nothing but note it.
    RenderTexture* source = &MakeTarget(64, 64);
    dynamic_array<ImageEffectEntry> one(kMemTempAlloc), none(kMemTempAlloc);
    one.push_back(ImageEffectEntry {source, &RecordEffect, false, kImageEffectFinal});
    const struct
    {
        int supported;
        const dynamic_array<ImageEffectEntry>* list;
        size_t calls;
        bool destinationMade;
    } cases[] = {
        {1, &one, 1, true},
        {0, &one, 0, false},
        // An empty list copies only when the device has image effects.
        {1, &none, 0, true},
        {0, &none, 0, false},
    };
    for (const auto& c : cases)
    {
        GetGraphicsCaps().imageEffects = c.supported;
        // A new destination for each case. It starts without surfaces, so IsCreated tells whether
        // this very run touched it; the recording effect itself draws nothing.
        RenderTexture* destination = &MakeTarget(32, 32);
        EffectCalls().clear();
        {
            // No blit shader here: the copies log and draw nothing.
            ScopedLogCapture capture;
            RenderImageEffects(ShaderLab::GetGlobalShaderKeywords(), source, destination, *c.list);
        }
        EXPECT_EQ(c.calls, EffectCalls().size()) << c.supported;
        EXPECT_EQ(c.destinationMade, destination->IsCreated()) << c.supported;
        DestroySingleObject(destination);
    }
    DestroySingleObject(source);
}

// Each effect's source and the colour format of what it writes, as it runs.
struct ChainCall
{
    // Format, name and flags are stored by value while the effect runs. The temporaries go back to
    // the pool afterwards and may be reused, so the pointers are good for comparing identity but
    // not for asking later.
    RenderTexture* source;
    RenderTexture* destination;
    int destinationFormat;
    std::string destinationName;
    uint32_t destinationFlags;
};
std::vector<ChainCall>& ChainCalls()
{
    static std::vector<ChainCall> calls;
    return calls;
}
void RecordChainCall(Object*, RenderTexture* source, RenderTexture* destination)
{
    // A null destination, the screen, is recorded as format -1 with an empty name and no flags, so
    // recording does not depend on a texture being there.
    ChainCalls().push_back({source, destination, destination != nullptr ? destination->GetRenderTextureDesc().colorFormat : -1,
        destination != nullptr ? destination->GetName() : "", destination != nullptr ? destination->GetRenderTextureDesc().flags : 0u});
}
// This and the next function record the same under other addresses, because adding one owner and
// callback again moves the entry and would not give a second one.
void RecordChainCallAgain(Object* owner, RenderTexture* source, RenderTexture* destination)
{
    RecordChainCall(owner, source, destination);
}
void RecordChainCallOnceMore(Object* owner, RenderTexture* source, RenderTexture* destination)
{
    RecordChainCall(owner, source, destination);
}

// The chain with a project whose tier keeps HDR targets.
class ImageEffectChainTests : public CameraTargetTests
{
protected:
    void RegisterTestClasses() override
    {
        CameraTargetTests::RegisterTestClasses();
        GraphicsSettings::RegisterClass();
    }
    void SetUp() override
    {
        // The base goes first and saves the capabilities, so the tier and the format set below are
        // rolled back by its TearDown. The settings must be in their slot before a test runs the
        // chain, which looks up whether HDR is allowed.
        CameraTargetTests::SetUp();
        graphics = CreateObjectOfType<GraphicsSettings>();
        graphics->m_TierSettings_Tier1.useHDR = true;
        GetGraphicsCaps().activeTier = 0;
        GetGraphicsCaps().renderTextures.supportsFormat[2] = true;
        SetGlobalManager(kGraphicsSettingsSlot, graphics);
        ChainCalls().clear();
    }
    void TearDown() override
    {
        // Empties the global slot before the base fixture tears down, so that no later code finds
        // these settings.
        SetGlobalManager(kGraphicsSettingsSlot, nullptr);
        CameraTargetTests::TearDown();
    }
    GraphicsSettings* graphics = nullptr;
};

TEST_F(ImageEffectChainTests, AnEffectThatTransformsToLDRMakesTheLaterTemporariesLDR)
{
    RenderTexture& source = MakeTarget(32, 32);
    // The source has an HDR format and the destination keeps the default one. The first temporary
    // is expected to follow the source, not the destination.
    source.SetColorFormat(2);
    RenderTexture& destination = MakeTarget(32, 32);
    dynamic_array<ImageEffectEntry> list(kMemTempAlloc);
    list.push_back(ImageEffectEntry {nullptr, &RecordChainCall, false, kImageEffectFinal});
    list.push_back(ImageEffectEntry {nullptr, &RecordChainCallAgain, true, kImageEffectFinal});
    list.push_back(ImageEffectEntry {nullptr, &RecordChainCallOnceMore, false, kImageEffectFinal});
    list.push_back(ImageEffectEntry {nullptr, &RecordChainCall, false, kImageEffectFinal});
    // Traced through the list: the first effect writes format 2, the second is marked as turning
    // to LDR and already writes format 0, the third stays at 0, and the fourth writes the
    // destination itself.
    RenderImageEffects(ShaderLab::GetGlobalShaderKeywords(), &source, &destination, list);
    ASSERT_EQ(4u, ChainCalls().size());
    EXPECT_EQ(&source, ChainCalls()[0].source);
    EXPECT_EQ(2, ChainCalls()[0].destinationFormat) << "the first writes HDR";
    EXPECT_EQ("ImageEffects Temp", ChainCalls()[0].destinationName);
    EXPECT_EQ(0, ChainCalls()[1].destinationFormat) << "the second turns it LDR";
    EXPECT_EQ(0, ChainCalls()[2].destinationFormat) << "and it stays LDR";
    // Each effect has to read exactly what the one before it wrote. A skipped or repeated
    // temporary would break the chain at the printed index.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(ChainCalls()[i - 1].destination, ChainCalls()[i].source) << i;
    EXPECT_EQ(&destination, ChainCalls()[3].destination);
    EXPECT_EQ(0, GetRenderBufferManager().GetTakenCount()) << "every temporary is given back";
}

TEST_F(ImageEffectChainTests, AnAfterScaleFirstEffectReadsACopyOfTheSourceTheCameraSize)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    // The copy is given the size of the current camera, so a stack of this camera has to be
    // current. The source is 32 by 32 and the copy 320 by 200, so the two sizes cannot be
    // confused.
    CameraStackScope scope(camera);
    RenderTexture& source = MakeTarget(32, 32);
    RenderTexture& destination = MakeTarget(32, 32);
    dynamic_array<ImageEffectEntry> list(kMemTempAlloc);
    list.push_back(ImageEffectEntry {nullptr, &RecordChainCall, false, kImageEffectAfterScale});
    // Compared with the count afterwards rather than with zero, so textures that the open stack
    // may hold do not disturb the check that the chain returns its own.
    const int takenBefore = GetRenderBufferManager().GetTakenCount();
    {
        // No blit shader here: the copy logs and draws nothing.
        ScopedLogCapture capture;
        RenderImageEffects(ShaderLab::GetGlobalShaderKeywords(), &source, &destination, list);
    }
    ASSERT_EQ(1u, ChainCalls().size());
    RenderTexture* copy = ChainCalls()[0].source;
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(&source, copy);
    EXPECT_STREQ("ImageEffects Temp", copy->GetName());
    EXPECT_EQ(320, copy->GetDataWidth());
    EXPECT_EQ(200, copy->GetDataHeight());
    EXPECT_EQ(&destination, ChainCalls()[0].destination);
    EXPECT_EQ(takenBefore, GetRenderBufferManager().GetTakenCount());

    // A final effect first reads the source itself.
    list[0].kind = kImageEffectFinal;
    // The same entry runs again with nothing but its kind changed, so the difference in the source
    // it reads comes from the kind alone.
    ChainCalls().clear();
    RenderImageEffects(ShaderLab::GetGlobalShaderKeywords(), &source, &destination, list);
    ASSERT_EQ(1u, ChainCalls().size());
    EXPECT_EQ(&source, ChainCalls()[0].source);
}

// In a linear project the temporaries between effects are sRGB; the one standing for the
// destination keeps the destination's own sRGB setting.
TEST_F(ImageEffectChainTests, InLinearSpaceTheTemporariesBetweenEffectsAreSRGBAndTheDestinationsStandInIsNot)
{
    // The project's colour space is read from the player settings, so a settings object with the
    // linear value is put into the global slot for the length of this test.
    PlayerSettings* player = CreateObjectOfType<PlayerSettings>(kMemManager);
    player->m_ActiveColorSpace = 1;
    SetGlobalManager(kPlayerSettingsSlot, player);
    RenderTexture& target = MakeTarget(32, 32);
    ASSERT_EQ(0u, target.GetRenderTextureDesc().flags & kRTSRGB);
    dynamic_array<ImageEffectEntry> one(kMemTempAlloc), two(kMemTempAlloc);
    one.push_back(ImageEffectEntry {nullptr, &RecordChainCall, false, kImageEffectFinal});
    two.push_back(ImageEffectEntry {nullptr, &RecordChainCall, false, kImageEffectFinal});
    two.push_back(ImageEffectEntry {nullptr, &RecordChainCallAgain, false, kImageEffectFinal});
    {
        // No blit shader here: the copies log and draw nothing.
        ScopedLogCapture capture;
        // Source and destination are the same texture. A single effect would read what it writes,
        // so it gets a temporary in place of the destination, and the result is copied over
        // afterwards.
        RenderImageEffects(ShaderLab::GetGlobalShaderKeywords(), &target, &target, one);
        ASSERT_EQ(1u, ChainCalls().size());
        ASSERT_NE(&target, ChainCalls()[0].destination);
        EXPECT_EQ(0u, ChainCalls()[0].destinationFlags & kRTSRGB) << "the destination's stand-in";
        ChainCalls().clear();
        RenderImageEffects(ShaderLab::GetGlobalShaderKeywords(), &target, &target, two);
    }
    ASSERT_EQ(2u, ChainCalls().size());
    EXPECT_NE(0u, ChainCalls()[0].destinationFlags & kRTSRGB) << "between effects";
    EXPECT_EQ(&target, ChainCalls()[1].destination);
    // The slot is emptied before the object is destroyed, so it does not point to a dead object in
    // between.
    SetGlobalManager(kPlayerSettingsSlot, nullptr);
    DestroySingleObject(player);
}

TEST_F(ImageEffectChainTests, WithoutEffectsATargetIsNotCopiedOntoItself)
{
    RenderTexture& target = MakeTarget(32, 32);
    dynamic_array<ImageEffectEntry> none(kMemTempAlloc);
    ScopedLogCapture capture;
    RenderImageEffects(ShaderLab::GetGlobalShaderKeywords(), &target, &target, none);
    // Creation on first use serves as the evidence: a copy would have made the target's surfaces,
    // and without a blit shader it would also have logged a message.
    EXPECT_FALSE(target.IsCreated());
    EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(CameraTargetTests, EffectsWithEqualKeysRunInTheOrderTheyWereAdded)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    ImageEffectLists& effects = camera.GetImageEffects();
    // All three have the same owner and kind, so the sorting keys are equal and insertion has to
    // go behind existing equals. Different callbacks keep them from replacing one another.
    AddImageEffect(effects, ImageEffectEntry {&camera, &RecordChainCall, false, kImageEffectFinal});
    AddImageEffect(effects, ImageEffectEntry {&camera, &RecordChainCallAgain, false, kImageEffectFinal});
    AddImageEffect(effects, ImageEffectEntry {&camera, &RecordChainCallOnceMore, false, kImageEffectFinal});
    ASSERT_EQ(3u, effects.lists[1].size());
    EXPECT_EQ(&RecordChainCall, effects.lists[1][0].callback);
    EXPECT_EQ(&RecordChainCallAgain, effects.lists[1][1].callback);
    EXPECT_EQ(&RecordChainCallOnceMore, effects.lists[1][2].callback);
}

// What the camera messages do in a test: each is recorded by name, then runs the test's action.
void (*s_OnCameraMessage)(Camera& camera, const char* message) = nullptr;

// The name is a template argument, so each message gets a plain function of its own that fits the
// handler's table. Such an argument must be an array with static storage, as a string literal is
// not allowed there.
template<const char* Name>
void RecordCameraMessage(Object* receiver, int, MessageData&)
{
    // The message is recorded before the action runs, so it is in the list even when the action
    // disables or destroys the camera.
    FiredEvents().push_back(Name[0] == 'C' ? -1 : Name[0] == 'R' ? -2
                                                                 : -3);
    // The receiver is the recording component, not the camera. The camera is looked up on the same
    // game object, and the action is skipped if there is none.
    Camera* camera = static_cast<Zizav::Component*>(receiver)->GetGameObject().QueryComponent<Camera>();
    if (s_OnCameraMessage != nullptr && camera != nullptr)
        s_OnCameraMessage(*camera, Name);
}
// Culled, rendered, post-rendered: -1, -2, -3 in the fired list.
constexpr char kPreCull[] = "Cull";
// Actions recognise a message by comparing the pointer with these arrays, so the arrays themselves
// have to be used and not text that reads the same.
constexpr char kPreRender[] = "Render";
constexpr char kPostRender[] = "Post";

class CameraCallbackTests : public CameraTargetTests
{
protected:
    void RegisterMessageCallbacks() override
    {
        s_OnCameraMessage = nullptr;
        MessageHandler& handler = GetMessageHandler();
        // The callbacks are registered for the recording component's type. A camera's messages are
        // therefore heard if its game object carries that component, which is why
        // MakeWatchedCamera adds it.
        handler.RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnPreCull, &RecordCameraMessage<kPreCull>, nullptr);
        handler.RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnPreRender, &RecordCameraMessage<kPreRender>, nullptr);
        handler.RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnPostRender, &RecordCameraMessage<kPostRender>, nullptr);
    }
    void TearDown() override
    {
        // The action pointer is a global. Clearing it here keeps an action from running in the
        // next test when this one ended early.
        s_OnCameraMessage = nullptr;
        CameraTargetTests::TearDown();
    }
    // A camera whose game object hears the camera messages, with every event observed.
    Camera& MakeWatchedCamera()
    {
        GameObject& gameObject = CreateGameObjectWithComponents("Eye", "Transform", "Camera", "RecordingComponent", nullptr);
        Camera& camera = *gameObject.QueryComponent<Camera>();
        camera.SetClearFlags(Camera::kClearSolidColor);
        ObserveEveryCameraEvent(camera);
        FiredEvents().clear();
        return camera;
    }
};

TEST_F(CameraCallbackTests, TheScriptMessagesComeBeforeCullingAroundTheSceneAndBeforeTheRest)
{
    Camera& camera = MakeWatchedCamera();
    camera.Render(device);
    // -1 comes before culling and -2 before the opaque loop, whose callback is 101. -3 follows
    // event 17 and precedes the final effects, so a script's post-render drawing is still seen by
    // them.
    EXPECT_EQ((std::vector<int> {-1, -2, 101, 10, 11, 12, 13, 100, 16, 102, 17, -3, 23, 24, 18, 19, 20}), FiredEvents());
}

// The render manager updates a camera's velocity after culling it: a move its pre-cull callback
// makes counts in this frame, and a camera that callback disables keeps its velocity.
class CameraVelocityTests : public CameraCallbackTests
{
protected:
    void RegisterTestClasses() override
    {
        CameraCallbackTests::RegisterTestClasses();
        TimeManager::RegisterClass();
    }
};

TEST_F(CameraVelocityTests, TheVelocityIsUpdatedAfterThePreCullCallbacksOfTheFrame)
{
    TimeManager* time = CreateObjectOfType<TimeManager>(kMemManager);
    time->Reset();
    time->ResetTime(true);
    SetGlobalManager(kTimeManagerSlot, time);
    // The velocity is the distance moved in a frame times this factor. It is read once, as the
    // test does not advance the clock between its renders.
    const float perSecond = time->GetInvDeltaTime();
    ASSERT_GT(perSecond, 0.0f);
    Camera& camera = MakeWatchedCamera();
    // The first frame gives the manager a position to compare with; the camera has not moved, so
    // its velocity is zero.
    GetRenderManager().RenderCameras(0);
    ASSERT_EQ(Vector3f(0, 0, 0), camera.GetVelocity());
    s_OnCameraMessage = [](Camera& target, const char* message) {
        if (message == kPreCull)
        {
            Transform& transform = target.GetGameObject().GetTransform();
            // Moves the camera by 2 along z inside the frame's own pre-cull message. The velocity
            // is 2 * perSecond only if it is worked out after that message; worked out earlier, it
            // would still be zero.
            transform.SetPosition(transform.GetPosition() + Vector3f(0, 0, 2));
        }
    };
    GetRenderManager().RenderCameras(0);
    EXPECT_FLOAT_EQ(2.0f * perSecond, camera.GetVelocity().z);
    s_OnCameraMessage = [](Camera& target, const char* message) {
        if (message == kPreCull)
            target.SetEnabled(false);
    };
    // From z = 2 to z = 50 is a move of 48. Were the velocity updated for the camera switched off
    // during pre-cull, it would become 48 * perSecond instead of keeping its old value.
    camera.GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, 50));
    GetRenderManager().RenderCameras(0);
    EXPECT_FLOAT_EQ(2.0f * perSecond, camera.GetVelocity().z) << "a camera switched off in its pre-cull keeps its velocity";
    s_OnCameraMessage = nullptr;
    SetGlobalManager(kTimeManagerSlot, nullptr);
    DestroySingleObject(time);
}

TEST_F(CameraCallbackTests, ResultsWhoseCullingWasSkippedRenderNothing)
{
    Camera& camera = MakeWatchedCamera();
    RendererScene& scene = GetGlobalIntermediateRenderers();
    RendererSceneLock lock(scene);
    CullingResults never;
    // Results that never went through culling are refused, and the return value is 0.
    EXPECT_EQ(0, camera.RenderWithDefaultFunction(device, never, 0));
    // An invalid camera skips its culling; its results stay incomplete once it is valid again.
    camera.SetFar(camera.GetNear());
    CullingResults skipped;
    bool destroyed = false;
    EXPECT_FALSE(camera.CullForRender(skipped, &destroyed));
    camera.SetFar(100.0f);
    // The camera is valid again here, so the refusal has to come from the incomplete results and
    // not from the camera's present state.
    camera.RenderWithDefaultFunction(device, skipped, 0);
    EXPECT_TRUE(FiredEvents().empty());
    CullingResults culled;
    ASSERT_TRUE(camera.CullForRender(culled, &destroyed));
    EXPECT_TRUE(culled.cullingComplete);
    camera.RenderWithDefaultFunction(device, culled, 0);
    EXPECT_FALSE(FiredEvents().empty());
}

// Inverts culling while it draws, and notes whether a frame was open.
struct InvertingPerformRender : Camera::PerformRenderFunction
{
    bool insideFrame = false;
    int operator()(GfxDevice& device, Camera&, CullingResults&) override
    {
        insideFrame = device.IsInsideFrame();
        device.SetUserBackfaceMode(true);
        return 1;
    }
};

TEST_F(CameraCallbackTests, ARenderOpensAFrameWhenNoneIsOpenAndEndsWithCullingNotInverted)
{
    Camera& camera = MakeWatchedCamera();
    RendererScene& scene = GetGlobalIntermediateRenderers();
    RendererSceneLock lock(scene);
    CullingResults culled;
    bool destroyed = false;
    ASSERT_TRUE(camera.CullForRender(culled, &destroyed));
    // Closes a frame the fixture may have left open, so that the render has to open one itself.
    if (device.IsInsideFrame())
    {
        device.EndFrame();
    }
    InvertingPerformRender perform;
    EXPECT_EQ(1, camera.Render(device, culled, false, 0, perform));
    EXPECT_TRUE(perform.insideFrame);
    // The function left culling inverted on purpose. The render has to reset it, or everything
    // drawn afterwards would show its back faces.
    EXPECT_FALSE(device.GetUserBackfaceMode());
}

// Notes the winding the scene is drawn with, after an optional inversion of its own before.
struct WindingPerformRender : Camera::PerformRenderFunction
{
    bool invertedWhileDrawing = false;
    int operator()(GfxDevice& device, Camera&, CullingResults&) override
    {
        invertedWhileDrawing = device.GetUserBackfaceMode();
        return 1;
    }
};

// A camera whose scale mirrors the view flips the winding for its scene, so that the faces
// turned to it stay the drawn ones; an even number of mirrored axes, or a view a script set,
// leaves the winding alone.
TEST_F(CameraCallbackTests, AMirroredCameraFlipsTheWindingOfItsSceneSoItsFrontFacesAreDrawn)
{
    // The product of the three signs decides: (2, 1, -3) has one negative axis and flips, (-2, -3,
    // 1) has two and does not, (-1, -1, -1) has three and flips. An explicit view suppresses the
    // flip even for a mirrored transform.
    const struct
    {
        Vector3f scale;
        bool explicitView;
        bool inverted;
    } cases[] = {
        {Vector3f(1, 1, 1), false, false},
        {Vector3f(-1, 1, 1), false, true},
        {Vector3f(2, 1, -3), false, true},
        {Vector3f(-2, -3, 1), false, false},
        {Vector3f(-1, -1, -1), false, true},
        {Vector3f(-1, 1, 1), true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.scale.x << " " << c.scale.y << " " << c.scale.z << (c.explicitView ? " explicit" : ""));
        Camera& camera = MakeWatchedCamera();
        camera.GetGameObject().GetTransform().SetLocalScale(c.scale);
        // Sets the very matrix the camera already has, so the view is unchanged and the fact of it
        // being explicit is all that differs from the second case.
        if (c.explicitView)
            camera.SetViewMatrix(camera.GetViewMatrix());
        // The view keeps only the signs of the scale: a mirror, never a size.
        EXPECT_NEAR(std::fabs(camera.GetViewMatrix().GetDeterminant()), 1.0f, 1e-5f);
        EXPECT_EQ(c.inverted, camera.IsMirroredByItsTransform());
        RendererScene& scene = GetGlobalIntermediateRenderers();
        RendererSceneLock lock(scene);
        CullingResults culled;
        bool destroyed = false;
        ASSERT_TRUE(camera.CullForRender(culled, &destroyed));
        WindingPerformRender perform;
        EXPECT_EQ(1, camera.Render(device, culled, false, 0, perform));
        EXPECT_EQ(c.inverted, perform.invertedWhileDrawing);
        // The flip is limited to the camera's scene: the device must be back to normal winding
        // once the render returns.
        EXPECT_FALSE(device.GetUserBackfaceMode());
        DestroyGameObjectHierarchy(camera.GetGameObject());
    }
}

TEST_F(CameraCallbackTests, TheEyeRenderFunctionDrawsCulledResultsWithTheEyesMatricesAndTheGivenFlags)
{
    Camera& camera = MakeWatchedCamera();
    RendererScene& scene = GetGlobalIntermediateRenderers();
    RendererSceneLock lock(scene);
    CullingResults visible;
    bool destroyed = false;
    ASSERT_TRUE(camera.CullForRender(visible, &destroyed));
    Camera::DefaultPerformEyeRenderFunction eye;
    // The calls go through the base interface, as a caller that knows nothing of the concrete
    // function would make them.
    Camera::PerformEyeRenderFunction& base = eye;
    EXPECT_EQ(std::make_pair(&camera, &visible), base.Pass(&camera, &visible));
    FiredEvents().clear();
    // Without a camera or without results the function returns 0 and does nothing, which the empty
    // event list confirms.
    EXPECT_EQ(0, base(nullptr, &visible, 0));
    EXPECT_EQ(0, base(&camera, nullptr, 0));
    EXPECT_TRUE(FiredEvents().empty());

    // A render takes the camera's matrices; the eye's render keeps those taken before it.
    const auto same = [](const Matrix4x4f& a, const Matrix4x4f& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    camera.RenderWithDefaultFunction(device, visible, 0);
    EXPECT_TRUE(same(camera.GetWorldToCameraMatrix(), camera.GetRenderMatrices().worldToCamera));
    const CameraRenderMatrices taken = camera.GetRenderMatrices();
    // The camera moves after its matrices were taken. If the eye's render took them again, the
    // recorded position would change to 0.032 and the comparison below would fail.
    camera.GetGameObject().GetTransform().SetPosition(Vector3f(0.032f, 0, 0));
    FiredEvents().clear();
    base(&camera, &visible, 0);
    // The list begins with -2 and has no -1, because the results were culled beforehand and the
    // eye's render does not cull again.
    EXPECT_EQ((std::vector<int> {-2, 101, 10, 11, 12, 13, 100, 16, 102, 17, -3, 23, 24, 18, 19, 20}), FiredEvents());
    EXPECT_TRUE(same(taken.worldToCamera, camera.GetRenderMatrices().worldToCamera));
    EXPECT_EQ(taken.position, camera.GetRenderMatrices().position);
    // For contrast, the default function does take the matrices anew and picks up the moved
    // position.
    camera.RenderWithDefaultFunction(device, visible, 0);
    EXPECT_FLOAT_EQ(0.032f, camera.GetRenderMatrices().position.x);

    // Without script callbacks; and a disabled camera finishes only when the flags say so.
    FiredEvents().clear();
    base(&camera, &visible, Camera::kRenderNoScriptCallbacks);
    // Script messages are the negative entries, so none may be left; camera events are positive
    // and are not counted here.
    EXPECT_EQ(0, std::count_if(FiredEvents().begin(), FiredEvents().end(), [](int e) { return e < 0; }));
    camera.SetEnabled(false);
    for (uint32_t flags : {0u, uint32_t(Camera::kRenderEvenIfDisabled)})
    {
        FiredEvents().clear();
        base(&camera, &visible, flags);
        // Event 20 ends a finished render. With flags 0 the disabled camera still draws its scene,
        // event 10, but stops before the end; kRenderEvenIfDisabled lets it run through.
        EXPECT_EQ(flags != 0 ? 1 : 0, std::count(FiredEvents().begin(), FiredEvents().end(), 20)) << flags;
        EXPECT_EQ(1, std::count(FiredEvents().begin(), FiredEvents().end(), 10)) << flags;
    }
}

struct CallbackCase
{
    const char* name;
    const char* during;
    // A plain function pointer, so an action cannot capture anything. What it needs beyond its
    // arguments comes from a static, such as s_CallbackDevice.
    void (*action)(Camera& camera, const char* message);
    // What fired (callback kinds and command buffers left out), and the messages logged.
    std::vector<int> messages;
    bool sceneDrawn;
    bool finished;
    std::vector<std::string> logged;
};

// Lets the actions that start a nested render reach the fixture's device; the test sets it before
// the first case runs.
GfxDevice* s_CallbackDevice = nullptr;

TEST_F(CameraCallbackTests, CallbacksThatRenderDisableOrBreakTheCameraStopWhatTheyMust)
{
    s_CallbackDevice = &device;
    // A nested render during pre-cull is refused before it sends its own message, so there is a
    // single -1. One during pre-render gets through culling first, which adds a second -1, and is
    // refused afterwards.
    const CallbackCase cases[] = {
        {"render while culled", kPreCull, [](Camera& c, const char*) { c.Render(*s_CallbackDevice); }, {-1, -2, -3}, true, true,
            {"Recursive culling with the same camera is not possible."}},
        // The inner render culls (hearing the message again), then finds the camera rendering.
        {"render while rendered", kPreRender, [](Camera& c, const char*) { c.Render(*s_CallbackDevice); }, {-1, -2, -1, -3}, true, true,
            {"Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camera.CopyFrom) if you wish to do "
             "this."}},
        {"disabled before culling", kPreCull, [](Camera& c, const char*) { c.SetEnabled(false); }, {-1}, false, false, {}},
        {"disabled before rendering", kPreRender, [](Camera& c, const char*) { c.SetEnabled(false); }, {-1, -2, -3}, true, false, {}},
        {"emptied viewport", kPreRender, [](Camera& c, const char*) { c.SetNormalizedViewportRect(Rectf(0, 0, 0, 1)); }, {-1, -2}, false, false,
            {"After executing OnPreRender callback Camera is no longer valid to render."}},
        {"destroyed after rendering", kPostRender, [](Camera& c, const char*) { DestroyGameObjectHierarchy(c.GetGameObject()); }, {-1, -2, -3}, true,
            false, {}},
    };
    for (const CallbackCase& c : cases)
    {
        Camera& camera = MakeWatchedCamera();
        // Taken while the camera exists: in the last case it is destroyed during the render, and
        // its reference must not be used after that.
        const int32_t id = camera.GetInstanceID();
        // Static because the action below is a lambda without captures and finds the current case
        // through it.
        static const CallbackCase* s_Case;
        s_Case = &c;
        s_OnCameraMessage = [](Camera& target, const char* message) {
            if (message != s_Case->during)
                return;
            // Once: a nested render hears the messages again.
            s_OnCameraMessage = nullptr;
            s_Case->action(target, message);
        };
        ScopedLogCapture capture;
        camera.Render(device);
        std::vector<int> messages;
        for (int fired : FiredEvents())
            if (fired < 0)
                messages.push_back(fired);
        EXPECT_EQ(c.messages, messages) << c.name;
        // Reads the shared list anew on each call, so it also serves for the second render after
        // the list has been cleared.
        const auto fired = [&](int event) { return std::count(FiredEvents().begin(), FiredEvents().end(), event); };
        // Counted and not merely searched for: a nested render that really drew would make event
        // 10 appear twice.
        EXPECT_EQ(c.sceneDrawn ? 1 : 0, fired(10)) << c.name;
        EXPECT_EQ(c.finished ? 1 : 0, fired(20)) << c.name;
        EXPECT_EQ(c.logged, capture.Messages()) << c.name;
        s_OnCameraMessage = nullptr;
        // The camera is gone in the case that destroys it, so the checks on its state and the
        // second render are left out.
        if (Object::IDToPointer(id) == nullptr)
            continue;
        // Nothing is left over: the camera renders whole again once set right.
        EXPECT_FALSE(camera.IsRenderingInProgress()) << c.name;
        // Undoes what the actions may have changed, the enabled state and the viewport. If the
        // second render still fails to finish, the cause is state left over from the interrupted
        // one.
        camera.SetEnabled(true);
        camera.SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
        FiredEvents().clear();
        camera.Render(device);
        EXPECT_EQ(1, fired(20)) << c.name;
        DestroyGameObjectHierarchy(camera.GetGameObject());
    }
}
}
} // namespace camera_testing
