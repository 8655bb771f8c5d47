// The player on the default data set, with the forward loop's static batches and grab passes:
// renderers of one statically combined mesh show where their sub-meshes lie and cost one draw,
// the grab-tint material shows what was drawn behind it at half brightness, and a blit through
// a material fills a render texture. Runs in a
// process of its own (the engine starts once), on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/LightProbeSet.h"
#include "Content/Manifest/Materials.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/drawing/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/effects/GraphicsBlit.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/Mesh/CombineMeshes.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace render_features_startup_tests
{
namespace
{
using frameprobe::FindMaterial;
using frameprobe::FindSceneRoot;

// Halves the three upper bytes of a packed pixel and keeps the lowest, the alpha, as it is:
// 0x804020FF gives 0x402010FF. std::lround rounds a half up, so 255, which halves to 127.5,
// becomes 128.
uint32_t Halved(uint32_t pixel)
{
    uint32_t out = pixel & 0xFFu;
    for (int shift = 8; shift < 32; shift += 8)
        out |= uint32_t(std::lround(float((pixel >> shift) & 255u) * 0.5f)) << shift;
    return out;
}

Shader* ScriptMapperShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr ? mapper->FindShader(EngineString(name)) : nullptr;
}

using frameprobe::PixelAt;

// A square of half-size 0.3 at each centre, as one canvas's geometry: positions only, two
// triangles per square.
CanvasBufferPair* MakeSquares(const std::vector<Vector3f>& centres)
{
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    for (const Vector3f& c : centres)
    {
        // Index of this square's first corner. The second square starts at 4, so its triangles are
        // 4, 6, 5 and 4, 7, 6. Indices are 16 bits wide, which limits one pair of buffers to 65536
        // corners.
        const uint16_t base = uint16_t(positions.size());
        for (const Vector3f& corner : {Vector3f(-0.3f, -0.3f, 0), Vector3f(0.3f, -0.3f, 0), Vector3f(0.3f, 0.3f, 0), Vector3f(-0.3f, 0.3f, 0)})
            positions.push_back(c + corner);
        for (int i : {0, 2, 1, 0, 3, 2})
            indices.push_back(uint16_t(base + i));
    }
    GfxDevice& device = GetGfxDevice();
    GfxBufferDesc desc;
    desc.size = uint32_t(positions.size() * sizeof(Vector3f));
    desc.stride = sizeof(Vector3f);
    GfxBuffer* vertices = device.CreateBuffer(desc, positions.data());
    // The descriptor is used again for the index buffer, so size, target and stride must be set
    // anew before the second call.
    desc.size = uint32_t(indices.size() * sizeof(uint16_t));
    desc.target = kGfxBufferTargetIndex;
    desc.stride = sizeof(uint16_t);
    GfxBuffer* indexBuffer = device.CreateBuffer(desc, indices.data());
    return new CanvasBufferPair(kMemDynamicArray, vertices, indexBuffer);
}

// Intermediate renderers: a batch queued for every camera and one queued for the level's
// camera show for the frame they were queued in, one device draw per range, and are gone
// after it.
static void CheckIntermediateRenderersShowForTheFrameTheyWereQueuedIn(plat::testing::LifecycleHarness& harness, Camera& camera, const plat::CapturedFrame& blitted)
{
    {
        // The centres come from viewport positions, so they land on known pixels wherever the
        // camera stands. They lie side by side near the upper right, four units deep.
        const std::vector<Vector3f> squares = {camera.ViewportToWorldPoint(Vector3f(0.8f, 0.85f, 4.0f)),
            camera.ViewportToWorldPoint(Vector3f(0.9f, 0.85f, 4.0f))};
        // The colour both places had before anything was queued. They must agree, because the last
        // check of this function compares both with this single value.
        const uint32_t before = PixelAt(blitted, camera, squares[0]);
        EXPECT_EQ(before, PixelAt(blitted, camera, squares[1]));
        Material* cyan = Material::CreateMaterial(FindMaterial(Manifest::Garage::kGround)->GetShader(), 0);
        const float cyanColour[4] = {0.0f, 1.0f, 1.0f, 1.0f};
        cyan->SetColor(ShaderLab::GetPropertyID("_Color"), cyanColour);
        CanvasBufferPair* meshData = MakeSquares(squares);
        VertexChannelsLayout layout;
        layout.channels[0].dimension = 3;
        VertexDeclaration* declaration = GetGfxDevice().GetVertexDeclaration(layout);
        const AABB bounds(Vector3f::zero, Vector3f(100, 100, 100));
        const int drawsBeforeBatches = GetRenderManager().GetLastDrawCount();
        CanvasBatchRendererList canvas;
        // The null camera stands for every camera. The batch queued with it draws the first square
        // and the one for this camera draws the second, so a missing square tells which kind
        // failed.
        for (Camera* queuedFor : {static_cast<Camera*>(nullptr), &camera})
        {
            CanvasBatchIntermediateRenderer* batch = CanvasBatchIntermediateRenderer::CreateBatchRenderer(&canvas, meshData, declaration,
                sizeof(Vector3f), Matrix4x4f::identity, 0, bounds, cyan->GetInstanceID(), 0, 0, 0, queuedFor, false);
            ASSERT_NE(nullptr, batch);
            DrawBuffersRange range;
            // The offset is in bytes: the first square's 6 indices of 2 bytes put the second
            // square at 12. Its indices reach up to 7, so the vertex count spans the 8 vertices of
            // both squares.
            range.firstIndexByte = queuedFor == nullptr ? 0 : 12;
            range.indexCount = 6;
            range.vertexCount = 8;
            batch->AppendDraw(range, nullptr);
        }
        // The local hold on the geometry ends before the frame that draws it, so the pixels below
        // also depend on the batches keeping the buffers alive until then.
        meshData->Release();
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame queued = plat::LastPresentedFrame();
        for (const Vector3f& centre : squares)
        {
            const uint32_t pixel = PixelAt(queued, camera, centre);
            EXPECT_TRUE(frameprobe::NearPixel(0x00FFFFFFu, pixel, 2, false)) << frameprobe::PixelHex(pixel);
        }
        EXPECT_EQ(drawsBeforeBatches + 2, GetRenderManager().GetLastDrawCount());
        // After the frame the global queue is empty and the canvas's own list has no head, so the
        // batches are gone from both.
        EXPECT_EQ(0u, GetGlobalIntermediateRenderers().GetIntermediateRenderers().size());
        EXPECT_EQ(nullptr, canvas.first);
        // A frame with nothing queued must bring the earlier colour back exactly, without the
        // tolerance used for the cyan.
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame after = plat::LastPresentedFrame();
        for (const Vector3f& centre : squares)
            EXPECT_EQ(before, PixelAt(after, camera, centre));
    }
}

// Light probes: a crate in the probe-lit material shows the first scene's probes'
// colours, weighted by where it stands in their cell.
static void CheckAProbeLitCrateShowsTheProbesColours(plat::testing::LifecycleHarness& harness, Camera& camera, Mesh* cube)
{
    {
        namespace P = Manifest::LightProbeSet;
        LightProbes* probes = GetLightProbes();
        ASSERT_NE(nullptr, probes);
        // Four probes span a single tetrahedron, which lets the expected colour be worked out
        // below with four weights that add up to 1.
        EXPECT_EQ(4, probes->GetData().GetNumProbes());
        Material* probeLit = FindMaterial(Manifest::Materials::kProbeLit);
        ASSERT_NE(nullptr, probeLit);
        const Vector3f at = camera.ViewportToWorldPoint(Vector3f(0.5f, 0.8f, 5.0f));
        GameObject& lit = CreateGameObjectWithComponents("ProbeLitCrate", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        lit.GetTransform().SetPosition(at);
        lit.GetTransform().SetLocalScale(Vector3f(0.5f, 0.5f, 0.5f));
        lit.QueryComponent<MeshFilter>()->SetSharedMesh(cube->GetInstanceID());
        MeshRenderer& litRenderer = *lit.QueryComponent<MeshRenderer>();
        litRenderer.UpdateCachedMesh();
        RendererSetMaterial(litRenderer, probeLit);
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame probed = plat::LastPresentedFrame();
        // The weights are taken at the middle of the renderer's world bounds. The first three are
        // the distances from the cell's corner along x, y and z as shares of the edge; the fourth
        // is 1 less their sum.
        const Vector3f centre = litRenderer.GetWorldAABB().m_Center;
        const float w[4] = {(centre.x - P::kCorner) / P::kEdge, (centre.y - P::kCorner) / P::kEdge, (centre.z - P::kCorner) / P::kEdge,
            1.0f - (centre.x + centre.y + centre.z - 3.0f * P::kCorner) / P::kEdge};
        float expected[4] = {0, 0, 0, 1};
        for (int probe = 0; probe < 4; ++probe)
            for (int channel = 0; channel < 3; ++channel)
                expected[channel] += w[probe] * P::kColors[probe][channel];
        // The crate is scaled to 0.5, so its face towards the camera lies 0.25 in front of its
        // centre, and that point is projected to find the pixel.
        const uint32_t pixel = PixelAt(probed, camera, at - Vector3f(0, 0, 0.25f));
        EXPECT_TRUE(frameprobe::NearPixel(frameprobe::PackColour(expected), pixel, 3, false))
            << frameprobe::PixelHex(pixel) << " for " << frameprobe::PixelHex(frameprobe::PackColour(expected));

        // Moved through the cell, the crate takes the weights of each place it reaches: the
        // corner probe (3) takes what the three axis probes leave.
        struct Place
        {
            Vector3f position;
            float weights[4];
        };
        // The weights are literals, so they check the renderer apart from the formula above. The
        // rows fit a corner at -100 and an edge of 400: x = -6 gives 94 / 400 = 0.235, y = 2.5
        // gives 0.25625, z = -5 gives 0.2375, and 0.27125 is left for the last probe.
        const Place places[] = {
            {Vector3f(-6.0f, 2.5f, -5.0f), {0.235f, 0.25625f, 0.2375f, 0.27125f}},
            {Vector3f(-2.0f, 4.0f, 30.0f), {0.245f, 0.26f, 0.325f, 0.17f}},
            {Vector3f(-15.0f, 8.0f, 60.0f), {0.2125f, 0.27f, 0.4f, 0.1175f}},
        };
        for (const Place& place : places)
        {
            lit.GetTransform().SetPosition(place.position);
            ASSERT_TRUE(harness.Frames(1));
            float moved[4] = {0, 0, 0, 1};
            for (int probe = 0; probe < 4; ++probe)
                for (int channel = 0; channel < 3; ++channel)
                    moved[channel] += place.weights[probe] * P::kColors[probe][channel];
            const uint32_t movedPixel = PixelAt(plat::LastPresentedFrame(), camera, place.position - Vector3f(0, 0, 0.25f));
            EXPECT_TRUE(frameprobe::NearPixel(frameprobe::PackColour(moved), movedPixel, 3, false))
                << place.position.x << ", " << place.position.y << ", " << place.position.z << ": " << frameprobe::PixelHex(movedPixel) << " for "
                << frameprobe::PixelHex(frameprobe::PackColour(moved));
        }
        lit.GetTransform().SetPosition(at);

        // Lit by one fixed probe, the crate shows that probe's colour wherever it stands.
        for (int probe : {1, 2})
        {
            // With a fixed probe the tetrahedron index is taken as the number of a probe, so 1
            // must show kColors[1] unweighted.
            litRenderer.SetUsesFixedLightProbe(true);
            litRenderer.SetLightProbeTetrahedron(probe);
            ASSERT_TRUE(harness.Frames(1));
            const float fixedColour[4] = {P::kColors[probe][0], P::kColors[probe][1], P::kColors[probe][2], 1.0f};
            const uint32_t fixedPixel = PixelAt(plat::LastPresentedFrame(), camera, at - Vector3f(0, 0, 0.25f));
            EXPECT_TRUE(frameprobe::NearPixel(frameprobe::PackColour(fixedColour), fixedPixel, 3, false))
                << probe << ": " << frameprobe::PixelHex(fixedPixel) << " for " << frameprobe::PixelHex(frameprobe::PackColour(fixedColour));
            // Drawing must leave the chosen index alone; a renderer that stored the cell found for
            // its position would overwrite it.
            EXPECT_EQ(probe, litRenderer.GetLightProbeTetrahedron());
        }
        DestroyGameObjectHierarchy(lit);
    }
}

// The steps build on one another within one running player: frames taken after one change serve as
// the baseline for a later one, so moving a step changes what the following checks compare with.
TEST(RenderFeaturesStartup, StaticBatchesDrawOnceAndGrabPassesShowWhatIsBehind)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);
    {
        // The inner block ends the harness before the readback is switched off and before the
        // bundle that supplied its options is destroyed.
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(2));

        namespace Garage = Manifest::Garage;
        GameObject* eye = FindSceneRoot(Garage::kCamera);
        ASSERT_NE(nullptr, eye);
        Camera* camera = eye->QueryComponent<Camera>();
        ASSERT_NE(nullptr, camera);
        GameObject* crate = FindSceneRoot(Garage::kCrates[0]);
        ASSERT_NE(nullptr, crate);
        Mesh* cube = crate->QueryComponent<MeshRenderer>()->GetCachedMesh();
        ASSERT_NE(nullptr, cube);
        const int drawsBefore = GetRenderManager().GetLastDrawCount();

        // Three small cubes near the camera's lower left, combined into one mesh in world space.
        std::vector<Vector3f> centres;
        CombineInstance parts[3];
        for (int i = 0; i < 3; ++i)
        {
            centres.push_back(camera->ViewportToWorldPoint(Vector3f(0.1f + 0.1f * float(i), 0.15f, 4.0f)));
            parts[i].mesh = cube;
            parts[i].transform.SetTRS(centres.back(), Quaternionf::identity(), Vector3f(0.3f, 0.3f, 0.3f));
        }
        Mesh* combined = CreateObjectOfType<Mesh>();
        // Sub-meshes are not merged, so the three parts stay separate, and their transforms are
        // baked into the vertices.
        CombineMeshes(parts, 3, *combined, false, true);
        ASSERT_EQ(3u, combined->GetSubMeshCount());
        Material* magenta = Material::CreateMaterial(FindMaterial(Garage::kGround)->GetShader(), 0);
        const float colour[4] = {1.0f, 0.0f, 1.0f, 1.0f};
        magenta->SetColor(ShaderLab::GetPropertyID("_Color"), colour);
        std::vector<GameObject*> tiles;
        for (int i = 0; i < 3; ++i)
        {
            // The tile keeps its default transform, because the combined vertices already hold
            // world positions; moving it would shift its cube away from the checked centre.
            GameObject& tile = CreateGameObjectWithComponents("StaticTile", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            tile.QueryComponent<MeshFilter>()->SetSharedMesh(combined->GetInstanceID());
            MeshRenderer& renderer = *tile.QueryComponent<MeshRenderer>();
            renderer.UpdateCachedMesh();
            // Tile i draws one sub-mesh starting at i, so the three renderers share a mesh without
            // drawing each other's cubes.
            renderer.SetStaticBatchInfo(i, 1);
            // Sharing one material is what lets the three tiles be joined in a single draw, which
            // the count below expects.
            RendererSetMaterial(renderer, magenta);
            tiles.push_back(&tile);
        }
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame batched = plat::LastPresentedFrame();
        for (const Vector3f& centre : centres)
        {
            const uint32_t pixel = PixelAt(batched, *camera, centre);
            EXPECT_TRUE(frameprobe::NearPixel(0xFF00FFFFu, pixel, 2, false)) << frameprobe::PixelHex(pixel);
        }
        EXPECT_EQ(drawsBefore + 1, GetRenderManager().GetLastDrawCount());

        // The ground drawn with the grab-tint material shows the background behind it, halved.
        GameObject* ground = FindSceneRoot(Garage::kGround);
        ASSERT_NE(nullptr, ground);
        MeshRenderer* groundRenderer = ground->QueryComponent<MeshRenderer>();
        Material* grabTint = FindMaterial(Manifest::Materials::kGrabTint);
        ASSERT_NE(nullptr, grabTint);
        // A point on the ground's upper surface, four units to the side of the first crate, where
        // the stack does not cover it.
        const Vector3f groundTop(crate->GetTransform().GetPosition().x + 4.0f, -0.5f, 0.0f);
        // Only background above the falling stack.
        GameObject* topCrate = FindSceneRoot(Garage::kCrates[2]);
        ASSERT_NE(nullptr, topCrate);
        // Kept as one fixed point while the stack goes on falling, so the same place is read in
        // the frame before the material swap and in the one after.
        const Vector3f sky = topCrate->GetTransform().GetPosition() + Vector3f(0.0f, 3.0f, 0.0f);
        const uint32_t background = PixelAt(batched, *camera, sky);
        // The ground keeps this material from here on, which may change the scene's draw count;
        // the later check of queued batches therefore takes a fresh baseline.
        RendererSetMaterial(*groundRenderer, grabTint);
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame grabbed = plat::LastPresentedFrame();
        const uint32_t tinted = PixelAt(grabbed, *camera, groundTop);
        EXPECT_TRUE(frameprobe::NearPixel(Halved(background), tinted, 3, false))
            << frameprobe::PixelHex(tinted) << " behind " << frameprobe::PixelHex(background);
        // What was drawn before the grab stays as it was.
        EXPECT_EQ(background, PixelAt(grabbed, *camera, sky));

        // A blit through a material fills a render texture, which a crate then shows.
        RenderTextureDesc desc;
        desc.width = desc.height = 32;
        desc.depthFormat = 0;
        RenderTexture* filled = GetRenderBufferManager().GetTempBuffer(desc);
        ASSERT_NE(nullptr, filled);
        ShaderKeywordSet keywords = ShaderLab::GetGlobalShaderKeywords();
        // There is no source texture, so the target's content comes from the material alone: its
        // magenta is what the crate must show.
        BlitWithMaterial(keywords, nullptr, filled, 0, *magenta, -1, kBlitSetRenderTarget, -1, Vector2f(1, 1), Vector2f(0, 0));
        // The blit leaves the render texture set as the target; clearing it sends the next draws
        // to the screen again.
        RenderTexture::SetActive(nullptr);
        Material* shown = Material::CreateMaterial(ScriptMapperShader(Manifest::Shaders::kUnlitTexture), 0);
        ASSERT_NE(nullptr, shown);
        shown->SetTexture(ShaderLab::GetPropertyID("_MainTex"), filled->GetInstanceID());
        RendererSetMaterial(*crate->QueryComponent<MeshRenderer>(), shown);
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame blitted = plat::LastPresentedFrame();
        // The crate's position is read after the frame, since physics may have moved it; its near
        // face is 0.5 in front of the centre.
        const uint32_t face = PixelAt(blitted, *camera, crate->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f));
        EXPECT_TRUE(frameprobe::NearPixel(0xFF00FFFFu, face, 2, false)) << frameprobe::PixelHex(face);
        GetRenderBufferManager().ReleaseTempBuffer(filled);

        // A failed ASSERT inside a helper returns from the helper alone; this wrapper ends the
        // test as well. The blitted frame is passed on as the picture without the squares.
        ASSERT_NO_FATAL_FAILURE(CheckIntermediateRenderersShowForTheFrameTheyWereQueuedIn(harness, *camera, blitted));

        ASSERT_NO_FATAL_FAILURE(CheckAProbeLitCrateShowsTheProbesColours(harness, *camera, cube));

        for (GameObject* tile : tiles)
            DestroyGameObjectHierarchy(*tile);
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    SetPresentReadbackGLES(false);
}
}
}
