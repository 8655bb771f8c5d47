/*
 * Tests rendering on request against a recording device whose valid state can be switched off. The
 * fixture installs that device and two callbacks, which write instance IDs into s_Calls; the tests
 * render a camera and compare that list, and for requests also the device, frame and guard state
 * left behind. s_Calls and s_Nested are static, so they have to be reset between tests and cases.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/CameraTargetTesting.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A device that can be told it lost its state.
class RequestDevice : public RecordingMeshDevice
{
public:
    bool IsValidState() override { return valid; }
    bool valid = true;
};

// Who the before-render lists were called with, in order: list 40 as the camera, list 41 negated.
std::vector<int32_t> s_Calls;
Camera* s_Nested = nullptr;

void BeforeRender(Camera& camera)
{
    s_Calls.push_back(camera.GetInstanceID());
}

void BeforeRequest(Camera& camera)
{
    // Recorded before the nested request, so if that one got through, a second negated entry would
    // show in the list. For ID 12, a normal request leaves -12, then 12.
    s_Calls.push_back(-camera.GetInstanceID());
    // A request from within a request of the same camera does nothing.
    if (s_Nested != nullptr)
        s_Nested->RenderOnRequest(0, nullptr, "");
}

class CameraRenderOnRequestTests : public CameraTargetScreenTests
{
protected:
    void SetUp() override
    {
        CameraScreenTests::SetUp();
        // Goes in after the base SetUp. As a member of the fixture it must not stay installed past
        // TearDown, which hands the base's device back.
        SetGfxDevice(&requestDevice);
        // The caps are global, so the whole struct is copied before fields are changed.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().renderTextures.supportsFormat[0] = true;
        GetGraphicsCaps().maxRenderbufferSize = 1024;
        GlobalCallbacks::Get().beforeCameraRender.Register(&BeforeRender, nullptr, nullptr);
        GlobalCallbacks::Get().beforeCameraRenderOnRequest.Register(&BeforeRequest, nullptr, nullptr);
        s_Calls.clear();
        s_Nested = nullptr;
    }
    void TearDown() override
    {
        // Unregistering takes the callback as a plain address, with the same function and user
        // data as in SetUp; a callback left behind would go on writing to s_Calls in later tests.
        GlobalCallbacks::Get().beforeCameraRender.Unregister(reinterpret_cast<void*>(&BeforeRender), nullptr);
        GlobalCallbacks::Get().beforeCameraRenderOnRequest.Unregister(reinterpret_cast<void*>(&BeforeRequest), nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        SetGfxDevice(&device);
        CameraScreenTests::TearDown();
    }

    // A switched-off camera drawing into a 64 x 32 texture.
    Camera& MakeTextureCamera()
    {
        // Each call makes a new texture and overwrites target, so target belongs to the camera
        // made last. Disabling the camera shows that a request renders whatever the enabled state.
        GameObject& gameObject = CreateGameObjectWithComponents("Monitor", "Transform", "Camera", nullptr);
        Camera& camera = *gameObject.QueryComponent<Camera>();
        target = CreateObjectOfType<RenderTexture>();
        target->Reset();
        target->SetWidth(64);
        target->SetHeight(32);
        target->OnLoaded(4);
        camera.SetTargetTexture(target);
        camera.SetEnabled(false);
        return camera;
    }

    RequestDevice requestDevice;
    RenderTexture* target = nullptr;

private:
    GraphicsCaps m_SavedCaps;
};

TEST_F(CameraRenderOnRequestTests, ASwitchedOffCameraRendersOnRequestAndTheDeviceStateComesBack)
{
    Camera& camera = MakeTextureCamera();
    const int32_t id = camera.GetInstanceID();
    // These values differ from the 64 x 32 target's own viewport, so a request that restored
    // nothing would fail the comparisons below.
    const RectInt viewport {3, 4, 100, 50};
    const RectInt scissor {5, 6, 20, 10};
    Matrix4x4f world;
    world.SetTranslate(Vector3f(7, 8, 9));
    requestDevice.SetViewport(viewport);
    requestDevice.SetScissorRect(scissor);
    requestDevice.SetSRGBWrite(true);
    requestDevice.SetWorldMatrix(world);
    camera.RenderOnRequest(0, nullptr, "");
    // The request's callbacks, then the render's.
    EXPECT_EQ((std::vector<int32_t> {-id, id}), s_Calls);
    ASSERT_TRUE(target->IsCreated());
    EXPECT_EQ(viewport, requestDevice.GetViewport());
    EXPECT_TRUE(requestDevice.IsScissorEnabled());
    EXPECT_EQ(scissor, requestDevice.GetScissorRect());
    EXPECT_TRUE(requestDevice.GetSRGBWrite());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(world.GetPtr()[i], requestDevice.GetWorldMatrix().GetPtr()[i]) << i;
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_FALSE(requestDevice.IsInsideFrame());
    EXPECT_FALSE(camera.IsRenderingOnRequest());
    EXPECT_EQ(0, GetRenderManager().GetCurrentCameraID());
    // Asked not to save the device state, the camera's target stays bound.
    camera.RenderOnRequest(Camera::kRenderNoDeviceStateSave, nullptr, "");
    // With no DeviceRenderState built, the viewport is that of the 64 x 32 texture rather than the
    // 100 x 50 one the first request gave back.
    EXPECT_EQ(target, RenderTexture::GetActive());
    EXPECT_EQ((RectInt {0, 0, 64, 32}), requestDevice.GetViewport());
}

TEST_F(CameraRenderOnRequestTests, RequestsAreRefusedOrNarrowedByKindGuardAndDevice)
{
    // callsRequestList expects -id and renders expects id, so with both the list is {-id, id}. An
    // invalid device gives {-id}, as the device is checked after the request callbacks have run.
    struct Case
    {
        const char* what;
        int kind;
        bool nested;
        bool validDevice;
        bool callsRequestList;
        bool renders;
    };
    const Case cases[] = {
        {"an ordinary camera", 1, false, true, true, true},
        {"kind 4 skips the request callbacks", 4, false, true, false, true},
        {"a request from within its own request does nothing", 1, true, true, true, true},
        {"a device in an invalid state renders nothing", 1, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        Camera& camera = MakeTextureCamera();
        const int32_t id = camera.GetInstanceID();
        camera.SetCameraType(c.kind);
        s_Calls.clear();
        s_Nested = c.nested ? &camera : nullptr;
        requestDevice.valid = c.validDevice;
        camera.RenderOnRequest(0, nullptr, "");
        std::vector<int32_t> expected;
        if (c.callsRequestList)
            expected.push_back(-id);
        if (c.renders)
            expected.push_back(id);
        EXPECT_EQ(expected, s_Calls) << c.what;
        EXPECT_FALSE(camera.IsRenderingOnRequest()) << c.what;
        EXPECT_FALSE(requestDevice.IsInsideFrame()) << c.what;
        // Put back before the next case makes its camera; s_Nested also outlives the test and
        // would go on pointing at this camera.
        requestDevice.valid = true;
        s_Nested = nullptr;
    }
}

TEST_F(CameraRenderOnRequestTests, TheFramesCamerasCallTheBeforeRenderListOnlyWhenTheyRender)
{
    GameObject& gameObject = CreateGameObjectWithComponents("Eye", "Transform", "Camera", nullptr);
    Camera& camera = *gameObject.QueryComponent<Camera>();
    camera.Render(requestDevice);
    // Camera::Render calls list 40 alone, hence no negated entry.
    EXPECT_EQ((std::vector<int32_t> {camera.GetInstanceID()}), s_Calls);
    // An invalid camera is not culled, so it never reaches the list.
    s_Calls.clear();
    // Width 0 makes the viewport empty, and that makes the camera invalid.
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0, 1));
    camera.Render(requestDevice);
    EXPECT_TRUE(s_Calls.empty());
}
}
