// The player on the default data set renders the first scene through its camera: it clears to
// its background and draws the ground and the crates, which fall across its view, with their
// materials. Runs in a process of its own (the engine starts once), on OpenGL ES 3 and on ES 2.
#include "Classes/SystemVersionFlags.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Materials.h"
#include "Content/Manifest/Project.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Camera/culling/SharedRenderData.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"

#include "Runtime/Camera/FrameProbeTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace camera_startup_tests
{
namespace
{
using frameprobe::FindSceneRoot;

constexpr uint32_t kBackground = (49u << 24) | (77u << 16) | (121u << 8) | 255u;

using frameprobe::FramePoint;
using frameprobe::PixelAt;

uint32_t MaterialPixel(const char* name)
{
    return frameprobe::LevelMaterialPixel(name);
}

// Equal within the rounding of the device's colour paths.
bool NearPixel(uint32_t a, uint32_t b)
{
    return frameprobe::NearPixel(a, b, 2);
}

// The first row from the top of the column that holds the colour; -1 when none does.
int TopRowOf(const plat::CapturedFrame& frame, int column, uint32_t colour)
{
    for (uint32_t y = 0; y < frame.height; ++y)
        if (NearPixel(frame.Pixel(uint32_t(column), y), colour))
            return int(y);
    return -1;
}

// The scene as the camera sees it: the background above the stack, the ground and the crates
// in their materials' colours, and the top crate's pixels moving down as it falls.
// The camera culls through the renderer scene: a renderer out of view gets no render
// node; one disabled leaves the scene, enabled again joins it; one moved out of view
// has its scene bounds follow it and leaves the queue, and hears so after the frame.
static void CheckTheCameraCullsThroughTheRendererScene(plat::testing::LifecycleHarness& harness, Camera& camera, GameObject& top, MeshRenderer& topRenderer, MeshRenderer& bottomRenderer)
{
    auto queued = [&](const Renderer* renderer) {
        CullingResults results;
        CullCamera(camera, results);
        const RenderNodeQueue& queue = GetSharedRenderData(results).renderNodes;
        const bool found = std::any_of(queue.nodes.begin(), queue.nodes.end(), [&](const RenderNode& node) { return node.renderer == renderer; });
        ReleaseSharedRenderData(results);
        return found;
    };
    RendererScene& scene = GetGlobalIntermediateRenderers();
    GameObject* goal = FindSceneRoot(Manifest::Garage::kGoal);
    ASSERT_NE(nullptr, goal);
    const MeshRenderer* goalRenderer = goal->QueryComponent<MeshRenderer>();
    ASSERT_NE(nullptr, goalRenderer);
    ASSERT_NE(-1, goalRenderer->GetSceneHandle());
    EXPECT_FALSE(queued(goalRenderer));
    EXPECT_TRUE(queued(&topRenderer));
    EXPECT_TRUE(topRenderer.IsVisibleInScene());

    const int nodes = scene.GetNodeCount();
    topRenderer.SetEnabled(false);
    EXPECT_EQ(-1, topRenderer.GetSceneHandle());
    EXPECT_EQ(nodes - 1, scene.GetNodeCount());
    EXPECT_FALSE(queued(&topRenderer));
    topRenderer.SetEnabled(true);
    ASSERT_NE(-1, topRenderer.GetSceneHandle());
    EXPECT_EQ(&topRenderer, scene.GetNode(topRenderer.GetSceneHandle()).renderer);
    EXPECT_TRUE(queued(&topRenderer));

    Transform& topTransform = top.GetTransform();
    topTransform.SetPosition(topTransform.GetPosition() + Vector3f(100, 0, 0));
    EXPECT_FALSE(queued(&topRenderer));
    EXPECT_GT(scene.GetBounds(topRenderer.GetSceneHandle()).m_Center.x, 90.0f);
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_FALSE(topRenderer.IsVisibleInScene());
    EXPECT_TRUE(bottomRenderer.IsVisibleInScene());
}

TEST(CameraStartup, TheSceneCameraDrawsTheGroundAndTheFallingCratesInTheirMaterialsColours)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(2));
        ASSERT_TRUE(IsGfxDevice());

        namespace Garage = Manifest::Garage;
        GameObject* eye = FindSceneRoot(Garage::kCamera);
        ASSERT_NE(nullptr, eye);
        Camera* camera = eye->QueryComponent<Camera>();
        ASSERT_NE(nullptr, camera);
        EXPECT_EQ(uint32_t(Camera::kClearSolidColor), camera->GetClearFlags());
        // The camera follows the graphics settings, whose tiers draw forward, not vertex-lit.
        EXPECT_EQ(-1, camera->GetRenderingPath());
        EXPECT_EQ(1, camera->CalculateRenderingPath());
        EXPECT_EQ(std::vector<Camera*> {camera}, GetRenderManager().GetOnscreenCameras());
        // The ground, the three crates, the badge sprite, the monitor, the sign's text and the
        // embers' particles are in view; the goal and the rover are not.
        CullingResults visible;
        CullCamera(*camera, visible);
        EXPECT_EQ(8u, visible.GetVisibleRenderers().size());

        // The three crates share their material and mesh: one batch draws them.
        EXPECT_EQ(int(visible.GetVisibleRenderers().size()) - 2, GetRenderManager().GetLastDrawCount());
        // Their render nodes carry the same draw callbacks and may join one batch.
        const SharedRenderData& shared = GetSharedRenderData(visible);
        ASSERT_EQ(visible.GetVisibleRenderers().size(), shared.renderNodes.nodes.size());
        std::vector<const RenderNode*> crateNodes;
        for (const char* name : Garage::kCrates)
            for (const RenderNode& node : shared.renderNodes.nodes)
                if (GameObject* crate = FindSceneRoot(name); crate != nullptr && node.renderer == crate->QueryComponent<MeshRenderer>())
                    crateNodes.push_back(&node);
        ASSERT_EQ(3u, crateNodes.size());
        for (const RenderNode* node : crateNodes)
        {
            EXPECT_EQ(crateNodes[0]->draw.multi, node->draw.multi);
            EXPECT_EQ(kRenderNodeBatchable, node->draw.batchWords[0] & kRenderNodeBatchable);
            EXPECT_EQ(crateNodes[0]->materials[0].material, node->materials[0].material);
        }
        // The nodes hold device buffers of what they draw: they go before the device does.
        ReleaseSharedRenderData(visible);

        plat::CapturedFrame first = plat::LastPresentedFrame();
        ASSERT_FALSE(first.Empty());
        EXPECT_EQ(uint32_t(GetScreenManager().GetWidth()), first.width);
        EXPECT_EQ(uint32_t(GetScreenManager().GetHeight()), first.height);

        GameObject* top = FindSceneRoot(Garage::kCrates[2]);
        GameObject* bottom = FindSceneRoot(Garage::kCrates[0]);
        ASSERT_NE(nullptr, top);
        ASSERT_NE(nullptr, bottom);
        const Vector3f crate = top->GetTransform().GetPosition();
        const uint32_t crateColour = MaterialPixel(Manifest::Materials::kCrate);
        const uint32_t groundColour = MaterialPixel(Garage::kGround);
        // Only background above the stack.
        EXPECT_EQ(kBackground, PixelAt(first, *camera, Vector3f(crate.x, crate.y + 3.0f, 0)));
        // The crates' front faces, and the ground's top beside the stack.
        const uint32_t topFace = PixelAt(first, *camera, crate - Vector3f(0, 0, 0.5f));
        EXPECT_TRUE(NearPixel(crateColour, topFace)) << frameprobe::PixelHex(topFace);
        const uint32_t bottomFace = PixelAt(first, *camera, bottom->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f));
        EXPECT_TRUE(NearPixel(crateColour, bottomFace)) << frameprobe::PixelHex(bottomFace);
        const uint32_t groundTop = PixelAt(first, *camera, Vector3f(crate.x + 4.0f, -0.5f, 0));
        EXPECT_TRUE(NearPixel(groundColour, groundTop)) << frameprobe::PixelHex(groundTop);

        // The falling crate's pixels move down the view from frame to frame.
        const int column = FramePoint(first, *camera, crate).first;
        const int edgeBefore = TopRowOf(first, column, crateColour);
        ASSERT_GE(edgeBefore, 0);
        ASSERT_TRUE(harness.Frames(60));
        const plat::CapturedFrame later = plat::LastPresentedFrame();
        const int edgeAfter = TopRowOf(later, column, crateColour);
        EXPECT_GT(edgeAfter, edgeBefore + 3);
        EXPECT_TRUE(NearPixel(crateColour, PixelAt(later, *camera, top->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f))));

        // A colour changed between frames shows in the next one, on every crate that shares
        // the material.
        MeshRenderer* bottomRenderer = bottom->QueryComponent<MeshRenderer>();
        ASSERT_NE(nullptr, bottomRenderer);
        Material* crates = RendererGetSharedMaterial(*bottomRenderer);
        ASSERT_NE(nullptr, crates);
        const int colorID = ShaderLab::GetPropertyID("_Color");
        const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        crates->SetColor(colorID, green);
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame recoloured = plat::LastPresentedFrame();
        const Vector3f bottomFront = bottom->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f);
        for (const Vector3f& face : {bottomFront, top->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f)})
        {
            const uint32_t pixel = PixelAt(recoloured, *camera, face);
            EXPECT_TRUE(NearPixel(0x00FF00FFu, pixel)) << frameprobe::PixelHex(pixel);
        }

        // A renderer's property block overrides the shared material's colour for that renderer
        // alone; emptied, the material's colour is back.
        MeshRenderer* topRenderer = top->QueryComponent<MeshRenderer>();
        ASSERT_NE(nullptr, topRenderer);
        const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        topRenderer->GetPropertyBlockWritable().SetVector(colorID, blue);
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame blocked = plat::LastPresentedFrame();
        const uint32_t blockedTop = PixelAt(blocked, *camera, top->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f));
        EXPECT_TRUE(NearPixel(0x0000FFFFu, blockedTop)) << frameprobe::PixelHex(blockedTop);
        const uint32_t unblockedBottom = PixelAt(blocked, *camera, bottomFront);
        EXPECT_TRUE(NearPixel(0x00FF00FFu, unblockedBottom)) << frameprobe::PixelHex(unblockedBottom);
        topRenderer->GetPropertyBlockWritable().Clear();
        ASSERT_TRUE(harness.Frames(1));
        const uint32_t clearedTop = PixelAt(plat::LastPresentedFrame(), *camera, top->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f));
        EXPECT_TRUE(NearPixel(0x00FF00FFu, clearedTop)) << frameprobe::PixelHex(clearedTop);

        // The textured material draws its tiled checkerboard on the crate it is given.
        const int checkerID = int(std::size(Manifest::Materials::kLevelMaterials)) + 2;
        Material* checker = PPtr<Material>::FromInstanceID(GetPersistentManager().InstanceIDForPathAndPathID(Manifest::kTestSceneAssets, checkerID));
        ASSERT_NE(nullptr, checker);
        EXPECT_STREQ(Manifest::Materials::kChecker, checker->GetName());
        RendererSetMaterial(*bottomRenderer, checker);
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame textured = plat::LastPresentedFrame();
        int black = 0, white = 0, grey = 0;
        for (int i = 0; i <= 16; ++i)
            for (int j = 0; j <= 16; ++j)
            {
                const uint32_t pixel = PixelAt(textured, *camera, bottomFront + Vector3f(-0.4f + 0.05f * i, -0.4f + 0.05f * j, 0));
                black += NearPixel(0x000000FFu, pixel) ? 1 : 0;
                white += NearPixel(0xFFFFFFFFu, pixel) ? 1 : 0;
                // Filtering blends the squares' edges; nothing of another colour shows.
                const int r = int(pixel >> 24), g = int((pixel >> 16) & 255), b = int((pixel >> 8) & 255);
                grey += std::abs(r - g) <= 2 && std::abs(g - b) <= 2 ? 1 : 0;
            }
        EXPECT_GT(black, 20);
        EXPECT_GT(white, 20);
        EXPECT_EQ(289, grey);
        // The other crates keep the shared material.
        EXPECT_TRUE(NearPixel(0x00FF00FFu, PixelAt(textured, *camera, top->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f))));

        // A layer's cull distance leaves out what of the layer lies beyond it along the view
        // (or from the camera, spherically); 0 is the camera's far plane.
        const Vector3f topFront = top->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f);
        const float topDepth = -camera->GetWorldToCameraMatrix().MultiplyPoint3(top->GetTransform().GetPosition()).z;
        ASSERT_GT(topDepth, 1.0f);
        struct CullCase
        {
            const char* name;
            float distance;
            bool spherical;
            bool drawn;
        };
        const CullCase cullCases[] = {
            {"nearer than the crate", topDepth * 0.5f, false, false},
            {"beyond the crate", topDepth * 2.0f, false, true},
            {"0, the far plane", 0.0f, false, true},
            {"nearer than the crate, spherical", topDepth * 0.5f, true, false},
            {"beyond the crate, spherical", topDepth * 2.0f, true, true},
        };
        for (const CullCase& c : cullCases)
        {
            float distances[Camera::kLayerCullCount] = {};
            distances[top->GetLayer()] = c.distance;
            camera->SetLayerCullDistances(distances);
            camera->SetLayerCullSpherical(c.spherical);
            ASSERT_TRUE(harness.Frames(1));
            const uint32_t pixel = PixelAt(plat::LastPresentedFrame(), *camera, topFront);
            EXPECT_EQ(c.drawn, NearPixel(0x00FF00FFu, pixel)) << c.name << " " << frameprobe::PixelHex(pixel);
        }
        const float noDistances[Camera::kLayerCullCount] = {};
        camera->SetLayerCullDistances(noDistances);
        camera->SetLayerCullSpherical(false);

        ASSERT_NO_FATAL_FAILURE(CheckTheCameraCullsThroughTheRendererScene(harness, *camera, *top, *topRenderer, *bottomRenderer));
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    SetPresentReadbackGLES(false);
}
}
}
