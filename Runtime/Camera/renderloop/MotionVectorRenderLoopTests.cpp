/*
 * Tests the motion-vector loop from its smallest decision up to a whole RenderMotionVectors call:
 * which objects are drawn, what the draw jobs set for each, which matrices a mono or stereo camera
 * uses and hands on, and which surfaces are bound. Small device classes override one call, note
 * what it was given and are installed as the global device for a test. The tests that do so put
 * loopDevice back at their end, because their own device is a local variable. Records are mostly
 * built by hand, so sorting and drawing run without the collecting step.
 */
#include "Runtime/Camera/renderloop/MotionVectorRenderLoop.h"

#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/renderloop/DepthPass.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Packs the flags the way ShouldDrawObjectMotion unpacks them: mode 2 gives 0x800, mode 1 with
// last positions gives 0x600.
uint16_t Flags(int mode, bool lastPositions = false)
{
    return uint16_t((mode << 10) | (lastPositions ? 1 << 9 : 0));
}

TEST(MotionVectorRenderLoop, ObjectsAreDrawnWhenTheyMoveOrAskForIt)
{
    Matrix4x4f still(Matrix4x4f::identity), nudged(Matrix4x4f::identity), moved(Matrix4x4f::identity);
    // Half of the 1e-5 tolerance, so it must not count as movement; the 0.01 below is a thousand
    // times the tolerance.
    nudged.SetPosition(Vector3f(0.000005f, 0, 0));
    moved.SetPosition(Vector3f(0.01f, 0, 0));
    struct Case
    {
        uint16_t flags;
        bool ownPass;
        const Matrix4x4f* previous;
        bool drawn;
        const char* what;
    };
    // The second case gives mode 0 a pass of its own, so it fails if the pass were looked at
    // before the mode. The mode 2 case uses the nudged matrix to show that drawing there does not
    // depend on movement.
    const Case cases[] = {
        {Flags(0), false, &moved, false, "mode 0: camera motion only"},
        {Flags(0), true, &moved, false, "mode 0 even with a pass of its own"},
        {Flags(1), false, &still, false, "unmoved"},
        {Flags(1), false, &nudged, false, "moved by less than 1e-5"},
        {Flags(1), false, &moved, true, "moved"},
        {Flags(2), false, &nudged, true, "mode 2 draws its forced no-motion"},
        {Flags(1, true), false, &still, true, "last-frame positions"},
        {Flags(1), true, &still, true, "a motion-vector pass of its own"},
    };
    // The unmoved matrix is always the current one; only the previous matrix varies.
    for (const Case& c : cases)
        EXPECT_EQ(c.drawn, ShouldDrawObjectMotion(c.flags, c.ownPass, still, *c.previous)) << c.what;
}
}

namespace
{
// Notes the per-draw "_PreviousM" translation and "_HasLastPositionData" each draw was given.
class MotionRecordingDevice : public RenderLoopTestDevice
{
public:
    void SetPerDrawProperties(const ShaderPropertySheet& sheet) override
    {
        // Looks through the whole sheet by property ID, since the position of a property in it is
        // not known here.
        for (int p = 0; p < sheet.GetPropertyCount(); ++p)
        {
            // Element 12 of the matrix is its x translation, the value the test sets with
            // SetPosition.
            if (sheet.GetNameAt(p) == ShaderLab::GetPropertyID("_PreviousM"))
                previousX.push_back(reinterpret_cast<const float*>(sheet.GetValueData(p))[12]);
            if (sheet.GetNameAt(p) == ShaderLab::GetPropertyID("_HasLastPositionData"))
                lastPositions.push_back(sheet.GetFloatAt(p));
        }
    }
    std::vector<float> previousX;
    std::vector<float> lastPositions;
};

// Adds nothing to RenderLoopTests; it only gives the tests a suite name of their own.
class MotionVectorLoopTests : public RenderLoopTests
{
};

// The records are drawn by the device's jobs (one job also for no records), each object alone
// with its own previous model matrix and flags per draw; a job's keyword changes stay in its copy
// of the render pass state.
TEST_F(MotionVectorLoopTests, RecordsAreDrawnAloneByTheDeviceJobsWithTheirOwnValues)
{
    // The one pass has the MotionVectors light mode, and the records below use it as pass 0.
    Shader& shader = MakeShader("Motion", {"MotionVectors"});
    Material& material = MakeMaterial(shader);
    Camera& camera = MakeCamera();
    MakeQuad(&material, Vector3f(-0.5f, 0, 0));
    MakeQuad(&material, Vector3f(0.5f, 0, 1));
    MotionRecordingDevice recording;
    SetGfxDevice(&recording);
    CullingResults visible;
    CullCamera(camera, visible);
    // Zero records covers the case in which a job is made for an empty range; two records cover
    // ordinary drawing.
    for (const int recordCount : {0, 2})
    {
        // The device is kept for both rounds, so everything it has noted must be cleared first.
        recording.previousX.clear();
        recording.lastPositions.clear();
        recording.renderJobs = 0;
        recording.draws.clear();
        RenderLoopHolder holder;
        ScopedRenderLoopContext context(camera, visible, holder, 0);
        // The records below use 0 and 1 as entries, which are valid only if both quads reached the
        // opaque list.
        ASSERT_EQ(2u, context.Get().opaqueList.size());
        MotionVectorRenderLoop* loop = new MotionVectorRenderLoop(context.Get());
        for (int i = 0; i < recordCount; ++i)
        {
            MotionVectorRecord record;
            record.material = &material;
            record.shader = &shader;
            record.pass = shader.GetShaderLabShader()->GetSubShader(0).GetPass(0);
            record.entry = i;
            // Previous positions of x = 1 and x = 2 make it possible to tell the two draws apart.
            record.previousModel.SetPosition(Vector3f(float(i + 1), 0, 0));
            loop->records.push_back(record);
        }
        // Taken before the jobs run, to show afterwards that their keyword changes did not reach
        // the global set.
        const ShaderKeywordSet before = ShaderLab::GetGlobalShaderKeywords();
        JobFence fence;
        ScheduleMotionVectorSort(*loop, fence);
        ExecuteMotionVectorLoop(recording, *loop, fence);
        CompleteFence(fence);
        // One job in both rounds, whatever the worker count, because a job takes at least 128
        // records.
        EXPECT_EQ(1, recording.renderJobs) << recordCount;
        EXPECT_EQ(size_t(recordCount), recording.draws.size());
        EXPECT_EQ(recordCount, loop->objects.load());
        // The draws follow the loop's sort order, not the order of the records above, so the
        // values are sorted before they are compared.
        std::sort(recording.previousX.begin(), recording.previousX.end());
        const std::vector<float> expected = recordCount == 0 ? std::vector<float>() : std::vector<float> {1.0f, 2.0f};
        EXPECT_EQ(expected, recording.previousX);
        // The quads have no last-frame positions, so each draw must be given 0.
        EXPECT_EQ(std::vector<float>(size_t(recordCount), 0.0f), recording.lastPositions);
        EXPECT_TRUE(std::equal(before.words, before.words + ShaderKeywordSet::kWordCount, ShaderLab::GetGlobalShaderKeywords().words));
        // Comes after the last use of the loop, whose object count is checked above.
        recording.ReleaseAsyncCommandArg(loop);
    }
    SetGfxDevice(&loopDevice);
}
}

namespace
{
// Reports a stereoscopic screen, which is what makes the test's camera answer true from
// IsStereoEnabled.
class StereoTestScreen : public RenderLoopTestScreen
{
public:
    bool IsStereoscopic() const override { return true; }
};

// Compares the 16 elements exactly. No tolerance is needed, because the expected matrices are
// either stored values or come from the same computation as the tested ones.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::equal(a.GetPtr(), a.GetPtr() + 16, b.GetPtr());
}

// A matrix that can be recognised by its x translation alone.
Matrix4x4f Translation(float x)
{
    Matrix4x4f m(Matrix4x4f::identity);
    m.SetPosition(Vector3f(x, 0, 0));
    return m;
}

// The matrices a camera's motion is drawn with and hands on come from what it renders: its own
// (mono), the device's current eye (a stereo camera rendering its eyes one by one), or both eyes
// (a stereo device); next frame's previous matrices are the ones handed on.
TEST_F(MotionVectorLoopTests, CameraMotionMatricesFollowTheEyesRendered)
{
    struct Case
    {
        bool stereoScreen;
        int deviceMode;
        int activeEye;
        const char* what;
    };
    // Device mode 0 renders a single view at a time, and activeEye then says which one; with mode
    // 2 both eyes are rendered together.
    const Case cases[] = {
        {false, 0, 0, "mono camera"},
        {true, 0, 1, "stereo camera, eye 1 rendered alone"},
        {true, 0, 0, "stereo camera, eye 0 rendered alone"},
        {true, 2, 0, "stereo device"},
    };
    for (const Case& c : cases)
    {
        SetScreenManager(c.stereoScreen ? new StereoTestScreen() : new RenderLoopTestScreen());
        Camera& camera = MakeCamera();
        ASSERT_EQ(c.stereoScreen, camera.IsStereoEnabled()) << c.what;
        // Distinct previous matrices for the camera and each eye.
        camera.SetNonJitteredViewProjection(Translation(1));
        camera.SetStereoNonJitteredViewProjection(0, Translation(2));
        camera.SetStereoNonJitteredViewProjection(1, Translation(3));
        // Turns the three matrices just set into the previous ones, so x = 1 now stands for the
        // camera, 2 for eye 0 and 3 for eye 1.
        camera.CommitPreviousViewProjection();
        loopDevice.SetSinglePassStereo(c.deviceMode);
        loopDevice.SetStereoActiveEye(c.activeEye);
        // Computed after the device's mode and eye are set, so that the expected matrices go
        // through the same device state as the tested ones.
        const Matrix4x4f mono = ComputeNonJitteredViewProjection(camera, kMonoEye);
        const Matrix4x4f eyes[2] = {ComputeNonJitteredViewProjection(camera, 0), ComputeNonJitteredViewProjection(camera, 1)};
        // The eyes' own view and projection, not the camera's.
        ASSERT_FALSE(SameMatrix(mono, eyes[0])) << c.what;

        MotionVectorRecord record;
        SetupCameraMotionMatrices(camera, record);
        if (c.deviceMode != 0)
        {
            for (int eye = 0; eye < 2; ++eye)
            {
                // The expected x is 2 for eye 0 and 3 for eye 1, which would show the eyes being
                // swapped.
                EXPECT_TRUE(SameMatrix(Translation(float(2 + eye)), record.stereoPreviousViewProjection[eye])) << c.what << " eye " << eye;
                EXPECT_TRUE(SameMatrix(eyes[eye], record.stereoNonJitteredViewProjection[eye])) << c.what << " eye " << eye;
            }
        }
        else if (c.stereoScreen)
        {
            // With eye 1 active, the single previous matrix must be the one with x = 3.
            EXPECT_TRUE(SameMatrix(Translation(float(2 + c.activeEye)), record.previousViewProjection)) << c.what;
            EXPECT_TRUE(SameMatrix(eyes[c.activeEye], record.nonJitteredViewProjection)) << c.what;
        }
        else
        {
            EXPECT_TRUE(SameMatrix(Translation(1), record.previousViewProjection)) << c.what;
            EXPECT_TRUE(SameMatrix(mono, record.nonJitteredViewProjection)) << c.what;
        }

        // Storing and then committing plays the step from one frame to the next.
        StoreCameraMotionMatrices(camera, record);
        camera.CommitPreviousViewProjection();
        if (!c.stereoScreen)
        {
            EXPECT_TRUE(SameMatrix(mono, camera.GetPreviousViewProjection())) << c.what;
        }
        // The condition on the screen skips the loop for the mono camera, whose eyes are not part
        // of the check.
        for (int eye = 0; eye < 2 && c.stereoScreen; ++eye)
        {
            // An eye not rendered keeps its previous matrix.
            const bool rendered = c.deviceMode != 0 || eye == c.activeEye;
            // With eye 1 rendered alone, eye 1 takes the new matrix while eye 0 still has x = 2
            // from the start.
            EXPECT_TRUE(SameMatrix(rendered ? eyes[eye] : Translation(float(2 + eye)), camera.GetStereoPreviousViewProjection(eye))) << c.what << " eye " << eye;
        }
        // The device is shared by the cases and the other tests, so each case leaves it in mono
        // with eye 0.
        loopDevice.SetSinglePassStereo(0);
        loopDevice.SetStereoActiveEye(0);
    }
    SetScreenManager(new RenderLoopTestScreen());
}
}

namespace
{
// Notes, per draw, the array length of each camera-motion property it was given (0 when absent).
class MotionPropertyDevice : public RenderLoopTestDevice
{
public:
    void SetPerDrawProperties(const ShaderPropertySheet& sheet) override
    {
        std::vector<int> lengths;
        // The order of the names fixes the order of the lengths the test compares with.
        for (const char* name : {"_PreviousVP", "_NonJitteredVP", "_StereoPreviousVP", "_StereoNonJitteredVP"})
        {
            // Stays 0 when the sheet has no property of that name, which is how an absent matrix
            // is told from a single one.
            int length = 0;
            for (int p = 0; p < sheet.GetPropertyCount(); ++p)
                if (sheet.GetNameAt(p) == ShaderLab::GetPropertyID(name))
                    length = sheet.GetArrayLengthAt(p);
            lengths.push_back(length);
        }
        draws.push_back(lengths);
    }
    // Hides the inherited member of the same name, so the test below reads these lists of lengths.
    std::vector<std::vector<int>> draws;
};

// A stereo device's draws read both eyes' matrices as two-element arrays instead of the single ones.
TEST_F(MotionVectorLoopTests, DrawsOnAStereoDeviceTakeBothEyesMatrices)
{
    Shader& shader = MakeShader("Motion", {"MotionVectors"});
    Material& material = MakeMaterial(shader);
    Camera& camera = MakeCamera();
    MakeQuad(&material);
    MotionPropertyDevice recording;
    SetGfxDevice(&recording);
    CullingResults visible;
    CullCamera(camera, visible);
    struct Case
    {
        int mode;
        std::vector<int> lengths;
    };
    // In the order of the names above: a mono draw has both single matrices, each of length 1, and
    // no arrays; a stereo draw has two arrays of length 2 and no single matrices.
    const Case cases[] = {{0, {1, 1, 0, 0}}, {2, {0, 0, 2, 2}}};
    for (const Case& c : cases)
    {
        recording.draws.clear();
        // Set on the recording device, because the draw job asks its own device whether it renders
        // in stereo.
        recording.SetSinglePassStereo(c.mode);
        RenderLoopHolder holder;
        ScopedRenderLoopContext context(camera, visible, holder, 0);
        MotionVectorRenderLoop* loop = new MotionVectorRenderLoop(context.Get());
        // Its entry stays at the default 0, which is the only quad, and its matrices stay
        // identity, since only the array lengths are checked.
        MotionVectorRecord record;
        record.material = &material;
        record.shader = &shader;
        record.pass = shader.GetShaderLabShader()->GetSubShader(0).GetPass(0);
        loop->records.push_back(record);
        JobFence fence;
        ScheduleMotionVectorSort(*loop, fence);
        ExecuteMotionVectorLoop(recording, *loop, fence);
        CompleteFence(fence);
        // The list must hold exactly one draw before its first element is read below.
        ASSERT_EQ(1u, recording.draws.size()) << c.mode;
        EXPECT_EQ(c.lengths, recording.draws[0]) << c.mode;
        recording.ReleaseAsyncCommandArg(loop);
        recording.SetSinglePassStereo(0);
    }
    SetGfxDevice(&loopDevice);
}
}

namespace
{
// Notes the colour and depth surface of every target binding.
class TargetRecordingDevice : public RenderLoopTestDevice
{
public:
    void SetRenderTargets(const RenderTargetSetup& setup) override
    {
        // Noted first and then passed on, so the base device still carries out the binding.
        bindings.emplace_back(setup.color[0], setup.depth);
        RenderLoopTestDevice::SetRenderTargets(setup);
    }
    std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> bindings;
};

class MotionVectorTargetTests : public RenderLoopTests
{
protected:
    // The test creates graphics settings and render textures, so their classes are registered on
    // top of those the base fixture needs.
    void RegisterTestClasses() override
    {
        RenderLoopTests::RegisterTestClasses();
        GraphicsSettings::RegisterClass();
        Texture::RegisterClass();
        RenderTexture::RegisterClass();
    }
    // The test changes the global capabilities, so the copy taken when the fixture was built is
    // put back before the base clean-up.
    void TearDown() override
    {
        GetGraphicsCaps() = m_Caps;
        RenderLoopTests::TearDown();
    }

    // Makes a created 64 by 32 render texture. The test passes 2 as the depth format and checks
    // that the textures it uses as buffers do have a depth surface.
    RenderTexture& MakeTexture(int depthFormat)
    {
        RenderTexture* texture = CreateObjectOfType<RenderTexture>();
        texture->Reset();
        texture->SetWidth(64);
        texture->SetHeight(32);
        texture->SetDepthFormat(depthFormat);
        texture->OnLoaded(4);
        texture->Create();
        return *texture;
    }

    // A copy, not a reference, taken before the test body runs, so it still holds the original
    // values when TearDown needs them.
    const GraphicsCaps m_Caps = GetGraphicsCaps();
};

// The motion pass tests against the depth the camera draws with, and the camera's target is bound
// again after it: its texture, the screen, or the colour and depth buffers it was given (not the
// surfaces of the texture behind its first colour buffer).
TEST_F(MotionVectorTargetTests, TheCamerasOwnTargetAndDepthAreUsedAndBoundAgain)
{
    GetGraphicsCaps().renderTextures.supportsFormat[0] = true;
    // Format 13 is the one the motion texture is made with; without it
    // IsMotionVectorRenderingSupported answers false and nothing would be drawn.
    GetGraphicsCaps().renderTextures.supportsFormat[13] = true;
    GetGraphicsCaps().maxRenderbufferSize = 1024;
    // Three passes, because a shader with two or fewer yields no motion-vector material. Only the
    // first has the light mode that object motion looks for.
    Shader& motionShader = MakeShader("Hidden/Motion", {"MotionVectors", nullptr, nullptr});
    GraphicsSettings* settings = CreateObjectOfType<GraphicsSettings>();
    SetGlobalManager(kGraphicsSettingsSlot, settings);
    settings->m_MotionVectors.m_Shader.SetInstanceID(motionShader.GetInstanceID());
    // With mode 0 the shader would be ignored even though it is set.
    settings->m_MotionVectors.m_Mode = 1;
    ASSERT_TRUE(IsMotionVectorRenderingSupported());

    Camera& camera = MakeCamera();
    // Both bits are needed, or RenderMotionVectors returns before it binds a target.
    camera.SetDepthTextureMode(kDepthTextureModeDepth | kDepthTextureModeMotionVectors);
    RenderTexture& texture = MakeTexture(2);
    RenderTexture& colorBuffer = MakeTexture(2);
    RenderTexture& depthBuffer = MakeTexture(2);
    // The colour buffer's texture has a depth surface of its own, which the camera does not use.
    ASSERT_NE(nullptr, colorBuffer.GetDepthSurface());
    ASSERT_NE(nullptr, depthBuffer.GetDepthSurface());
    TargetRecordingDevice recording;
    SetGfxDevice(&recording);
    enum Target
    {
        kScreen,
        kTexture,
        kBuffers
    };
    for (const Target target : {kScreen, kTexture, kBuffers})
    {
        RenderSurfaceBase* colors[1] = {colorBuffer.GetColorSurface()};
        RenderTexture* colorTextures[1] = {&colorBuffer};
        // The buffers come from two textures on purpose: colour from one, depth from the other, so
        // using the colour texture's own depth would show up below.
        if (target == kBuffers)
            camera.SetTargetBuffersInternal(nullptr, 1, colors, depthBuffer.GetDepthSurface(), colorTextures);
        else
            camera.SetTargetTexture(target == kTexture ? &texture : nullptr);
        CullingResults visible;
        CullCamera(camera, visible);
        // RenderMotionVectors takes its temporary texture from the current camera stack and draws
        // nothing without one.
        CameraStackScope stack(camera);
        // The camera's render binds its target first.
        camera.SetupRender(recording, false);
        // Drops the binding made by the camera's set-up, so that only those of the motion pass are
        // counted.
        recording.bindings.clear();
        {
            RenderLoopHolder holder;
            ScopedRenderLoopContext context(camera, visible, holder, 0);
            RenderMotionVectors(recording, context.Get());
        }
        ASSERT_TRUE(GetLastMotionVectorStats().rendered) << target;
        RenderTexture* motion = GetLastMotionVectorStats().texture;
        ASSERT_NE(nullptr, motion) << target;
        // The first binding is the motion texture, the second gives the camera its target back.
        ASSERT_EQ(2u, recording.bindings.size()) << target;
        // The screen has no texture to borrow depth from, so there the motion texture's own is
        // expected; in the other two cases it is the depth the camera draws with.
        RenderSurfaceBase* const depth = target == kScreen ? motion->GetDepthSurface() : target == kTexture ? texture.GetDepthSurface()
                                                                                                            : depthBuffer.GetDepthSurface();
        RenderSurfaceBase* const color = target == kScreen ? recording.GetBackBufferColorSurface() : target == kTexture ? texture.GetColorSurface()
                                                                                                                        : colorBuffer.GetColorSurface();
        EXPECT_EQ(motion->GetColorSurface(), recording.bindings[0].first) << target;
        EXPECT_EQ(depth, recording.bindings[0].second) << target;
        EXPECT_EQ(color, recording.bindings[1].first) << target;
        // For the screen the two bindings differ in depth: the motion pass used its own surface,
        // but the back buffer's must be bound afterwards.
        EXPECT_EQ(target == kScreen ? recording.GetBackBufferDepthSurface() : depth, recording.bindings[1].second) << target;
    }
    // Takes the camera off the buffers of the last round before the test ends.
    camera.SetTargetTexture(nullptr);
    SetGfxDevice(&loopDevice);
}
}
