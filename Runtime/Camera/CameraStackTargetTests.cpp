/*
 * Checks when a camera that draws through its stack's intermediate target first copies the screen
 * into it. A recording device stands in for the fixture's own and logs grabs and clears as text,
 * in call order. The tests set up cameras over one quarter of the screen, render a frame through
 * the render manager, then compare the logged grabs with the expected rectangle. Graphics
 * capabilities are global, so the fixture saves them before changing them and restores them
 * afterwards.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/CameraTargetTesting.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Records grabs of the active target and clears, in order.
class GrabRecordingDevice : public RecordingMeshDevice
{
public:
    // The destination's depth handle is ignored. The rectangle becomes text such as "grab 160 100
    // 160 100", which the tests match exactly, so its format must change together with theirs.
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height) override
    {
        events.push_back("grab " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " + std::to_string(height));
        grabbedInto = color.object;
    }
    void Clear(uint32_t flags, const ColorRGBAf&, float depth, int stencil) override
    {
        // Depth is cut to an integer, so a clear to 1.0 reads "1"; the clear colour is left out.
        events.push_back("clear " + std::to_string(flags) + " " + std::to_string(int(depth)) + " " + std::to_string(stencil));
    }
    std::vector<std::string> events;
    RenderSurfaceBase* grabbedInto = nullptr;
};

class CameraStackTargetTests : public CameraTargetScreenTests
{
protected:
    void SetUp() override
    {
        CameraScreenTests::SetUp();
        SetGfxDevice(&grabbing);
        // The copy has to precede the two overrides below, or TearDown would put the changed
        // values back.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().renderTextures.supportsFormat[0] = true;
        GetGraphicsCaps().maxRenderbufferSize = 1024;
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        // The base teardown runs with the base fixture's device current again, not the recorder.
        SetGfxDevice(&device);
        CameraScreenTests::TearDown();
    }

    // A camera over the top right quarter of the 320 x 200 screen, drawn through its stack's
    // intermediate.
    Camera& MakeQuarterCamera(uint32_t clearFlags)
    {
        GameObject& gameObject = CreateGameObjectWithComponents("Quarter", "Transform", "Camera", nullptr);
        Camera& camera = *gameObject.QueryComponent<Camera>();
        camera.SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 0.5f, 0.5f));
        camera.SetClearFlags(clearFlags);
        camera.SetForceIntoRT(true);
        return camera;
    }

    // Renders one frame and returns just its grabs. The full sequence, clears included, stays in
    // the device's event list until the next call empties it.
    std::vector<std::string> RenderScreen()
    {
        grabbing.events.clear();
        grabbing.grabbedInto = nullptr;
        // No blit shader here: the copies log and draw nothing.
        ScopedLogCapture capture;
        GetRenderManager().RenderCameras(0);
        std::vector<std::string> grabs;
        for (const std::string& event : grabbing.events)
            if (event.rfind("grab", 0) == 0)
                grabs.push_back(event);
        return grabs;
    }

    GrabRecordingDevice grabbing;

private:
    GraphicsCaps m_SavedCaps;
};

TEST_F(CameraStackTargetTests, ALoneCameraKeepingTheColourStartsFromTheScreenUnderItsRectangle)
{
    struct Case
    {
        uint32_t clearFlags;
        bool grabs;
    };
    // Skybox and solid colour overwrite the whole rectangle, so the screen's old image is not
    // needed; the other two modes keep colour and must start from it.
    for (const Case& c : {Case {Camera::kClearSkybox, false}, Case {Camera::kClearSolidColor, false}, Case {Camera::kClearDepthOnly, true},
             Case {Camera::kClearNothing, true}})
    {
        Camera& camera = MakeQuarterCamera(c.clearFlags);
        const std::vector<std::string> grabs = RenderScreen();
        if (c.grabs)
        {
            EXPECT_EQ(std::vector<std::string> {"grab 160 100 160 100"}, grabs) << c.clearFlags;
            EXPECT_NE(nullptr, grabbing.grabbedInto) << c.clearFlags;
        }
        else
            EXPECT_TRUE(grabs.empty()) << c.clearFlags;
        // The grabbed image's depth and stencil are cleared after the grab: keeping nothing, by
        // the grab's own step; with depth only, by the camera's clear, which follows the grab.
        const auto grab = std::find(grabbing.events.begin(), grabbing.events.end(), "grab 160 100 160 100");
        // Both end checks come before the dereference. Without a grab the search returns the end,
        // which makes this false and so matches the cases that expect none.
        const bool clearedAfter = grab != grabbing.events.end() && grab + 1 != grabbing.events.end() &&
                                  *(grab + 1) == "clear " + std::to_string(kClearDepth | kClearStencil) + " 1 0";
        EXPECT_EQ(c.grabs, clearedAfter) << c.clearFlags;
        // Left enabled, this camera would share its rectangle and target with the next case's
        // camera, and that one would no longer be alone in its stack.
        camera.SetEnabled(false);
    }
}

TEST_F(CameraStackTargetTests, NoGrabForAStackOfTwoOrACameraDrawingStraightIntoItsTarget)
{
    // Two cameras of one rectangle share a stack: the second draws over the first's image.
    Camera& first = MakeQuarterCamera(Camera::kClearSolidColor);
    Camera& second = MakeQuarterCamera(Camera::kClearDepthOnly);
    // The greater depth orders this camera after the first, so the one that keeps colour is not
    // the one that starts the stack.
    second.SetDepth(1.0f);
    EXPECT_TRUE(RenderScreen().empty());
    // Both must be off so that the next camera forms a stack by itself.
    first.SetEnabled(false);
    second.SetEnabled(false);
    // Without an intermediate the camera draws over the screen itself.
    Camera& direct = MakeQuarterCamera(Camera::kClearDepthOnly);
    direct.SetForceIntoRT(false);
    EXPECT_TRUE(RenderScreen().empty());
    direct.SetForceIntoRT(true);
    // The same camera grabs once the intermediate is back, which ties the empty result above to
    // that setting alone.
    EXPECT_EQ(1u, RenderScreen().size());
}
}
