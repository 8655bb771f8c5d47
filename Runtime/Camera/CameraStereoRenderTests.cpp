// The camera's stereo mode and its single-pass stereo pass state on the recording device.
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraTargetTesting.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"

#include <gtest/gtest.h>

namespace
{
class ModeOnlyStereo : public IVRModule
{
public:
    bool IsActive() const override { return active; }
    float GetAspect(const Camera& camera) const override { return camera.GetAspect(); }
    void BeginCamera(Camera&) override {}
    void GetEyeMatrices(const Camera&, int, Matrix4x4f& view, Matrix4x4f& projection) const override
    {
        view.SetIdentity();
        projection.SetIdentity();
    }
    void GetCullingMatrices(const Camera&, Matrix4x4f& view, Matrix4x4f& projection) const override
    {
        view.SetIdentity();
        projection.SetIdentity();
    }
    void BeginEye(Camera&, int, int) override {}
    void EndEye(Camera&, int) override {}
    int GetStereoMode() const override { return mode; }

    bool active = true;
    int mode = 0;
};

class CameraStereoRenderTests : public CameraTargetScreenTests
{
protected:
    void TearDown() override
    {
        SetVRModule(nullptr);
        GetGraphicsCaps() = m_Caps;
        CameraTargetScreenTests::TearDown();
    }

    Camera& MakeCamera()
    {
        GameObject& gameObject = CreateGameObjectWithComponents("Eyes", "Transform", "Camera", nullptr);
        return *gameObject.QueryComponent<Camera>();
    }

    const GraphicsCaps m_Caps = GetGraphicsCaps();
};
}

// Only the instanced mode has programs here, and only where instanced draws and uniform
// buffers exist; every other case renders the eyes one by one.
TEST_F(CameraStereoRenderTests, TheModulesInstancedModeIsUsedWhereTheDeviceCanDrawIt)
{
    Camera& camera = MakeCamera();
    EXPECT_EQ(0, camera.GetStereoMode());
    ModeOnlyStereo stereo;
    SetVRModule(&stereo);
    GraphicsCaps& caps = GetGraphicsCaps();
    const struct
    {
        int mode;
        bool active, instancing, uniformBuffers;
        int expected;
    } cases[] = {{2, true, true, true, 2}, {2, false, true, true, 0}, {2, true, false, true, 0}, {2, true, true, false, 0}, {1, true, true, true, 0},
        {3, true, true, true, 0}, {0, true, true, true, 0}};
    for (const auto& c : cases)
    {
        stereo.mode = c.mode;
        stereo.active = c.active;
        caps.shaderCaps = c.instancing ? (caps.shaderCaps | kShaderCapsInstancing) : (caps.shaderCaps & ~uint32_t(kShaderCapsInstancing));
        caps.gles.hasUniformBuffers = c.uniformBuffers;
        EXPECT_EQ(c.expected, camera.GetStereoMode()) << c.mode << " " << c.active << c.instancing << c.uniformBuffers;
    }
}

// The pass state puts the device in the instanced mode with its keyword and both eyes'
// matrices and viewports, and takes both away again; without a single-pass flag it does nothing.
TEST_F(CameraStereoRenderTests, TheStereoPassSetsTheInstancedModeItsKeywordAndTheEyesMatrices)
{
    Camera& camera = MakeCamera();
    GfxDevice& device = GetGfxDevice();
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    camera.BeginStereoPass(device, Camera::kRenderNormalFrame);
    EXPECT_EQ(0, device.GetSinglePassStereo());
    EXPECT_FALSE(keywords.IsEnabled(kKeywordStereoInstancingOn));

    const RectInt viewport {3, 4, 50, 60};
    device.SetViewport(viewport);
    camera.BeginStereoPass(device, Camera::kRenderNormalFrame | Camera::kRenderStereoInstancing);
    EXPECT_EQ(2, device.GetSinglePassStereo());
    // No module gives eye viewports: each eye has the device's whole one.
    for (int eye = 0; eye < 2; ++eye)
        EXPECT_EQ(viewport, device.GetSinglePassStereoState().GetEyeViewport(eye)) << eye;
    EXPECT_TRUE(keywords.IsEnabled(kKeywordStereoInstancingOn));
    // Each eye's view and projection as the camera holds them.
    for (int eye = 0; eye < 2; ++eye)
    {
        Matrix4x4f view, projection;
        device.GetStereoMatrix(eye, 1, view);
        device.GetStereoMatrix(eye, 0, projection);
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ(camera.GetStereoViewMatrix(eye).GetPtr()[i], view.GetPtr()[i]) << eye << " " << i;
            EXPECT_EQ(camera.GetStereoProjectionMatrix(eye).GetPtr()[i], projection.GetPtr()[i]) << eye << " " << i;
        }
    }
    Camera::EndStereoPass(device, Camera::kRenderNormalFrame | Camera::kRenderStereoInstancing);
    EXPECT_EQ(0, device.GetSinglePassStereo());
    EXPECT_FALSE(keywords.IsEnabled(kKeywordStereoInstancingOn));
}
