// The player on the default data set shows the scene's badge through its sprite renderer: the
// sprite and its generated texture load with the scene, the camera sees and draws it (pixel
// probes of the tint, flips, sliced and tiled modes), and 200 more sprites of its material and
// texture add no device draw. Runs in a process of its own (the engine starts once).
#include "Classes/SystemVersionFlags.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/Sprites.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteDrawing.h"
#include "Runtime/2D/SpriteColliderTiling.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"

#include "Runtime/Camera/FrameProbeTesting.h"

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace sprite_startup_tests
{
namespace
{
constexpr uint32_t kBadgeBackground = (49u << 24) | (77u << 16) | (121u << 8) | 255u;

uint32_t BadgePixel(const unsigned char colour[4], const float tint[3])
{
    uint32_t pixel = 0;
    for (int c = 0; c < 3; ++c)
        pixel = (pixel << 8) | uint32_t(std::lround(colour[c] * tint[c]));
    return (pixel << 8) | 255u;
}

bool NearBadgePixel(uint32_t a, uint32_t b)
{
    return frameprobe::NearPixel(a, b, 3);
}

// The last frame's pixel under a point of the badge's plane, relative to the badge.
uint32_t BadgeFramePixel(const Camera& camera, float dx, float dy)
{
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    const float* at = Manifest::Garage::kBadgePosition;
    const Vector3f screen = camera.WorldToScreenPoint(Vector3f(at[0] + dx, at[1] + dy, at[2]));
    const int x = std::clamp(int(screen.x), 0, int(frame.width) - 1);
    const int y = std::clamp(int(frame.height) - 1 - int(screen.y), 0, int(frame.height) - 1);
    return frame.Pixel(uint32_t(x), uint32_t(y));
}

GameObject* FindBadgeRoot(const char* name)
{
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    return scene != nullptr ? scene->FindRoot(name) : nullptr;
}

// A box collider over the whole badge follows the tiled picture: one rectangle over the
// 1.5 badges drawn, the half tile closed at its cut; a polygon outline in the badge's
// middle is repeated in both tiles, the second copy cut there.
static void CheckTheTiledCollidersFollowTheTiledPicture(SpriteRenderer& renderer, float size)
{
    SpriteTilingProperty tiling;
    renderer.FillTilingProperty(tiling);
    {
        Polygon2D box;
        JobFence fence;
        ScheduleTiledBoxShapeJob(fence, tiling, 0.0025f, Vector2f(-0.5f * size, -0.5f * size), Vector2f(0.5f * size, 0.5f * size), box);
        CompleteFence(fence);
        ASSERT_EQ(1u, box.GetPathCount());
        const Vector2f corners[4] = {Vector2f(-0.75f * size, -0.5f * size), Vector2f(-0.75f * size, 0.5f * size), Vector2f(0.75f * size, 0.5f * size),
            Vector2f(0.75f * size, -0.5f * size)};
        ASSERT_EQ(4u, box.GetPath(0).size());
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(corners[i].x, box.GetPath(0)[i].x, 1e-4f) << i;
            EXPECT_NEAR(corners[i].y, box.GetPath(0)[i].y, 1e-4f) << i;
        }
        Polygon2D outline, tiled;
        const Vector2f square[4] = {Vector2f(-0.25f * size, -0.25f * size), Vector2f(0.25f * size, -0.25f * size), Vector2f(0.25f * size, 0.25f * size),
            Vector2f(-0.25f * size, 0.25f * size)};
        outline.SetPath(0, square, 4);
        ScheduleTiledPolygonShapeJob(fence, tiling, 0.0025f, 3, outline, tiled);
        CompleteFence(fence);
        ASSERT_EQ(2u, tiled.GetPathCount());
        float right[2] = {-1e9f, -1e9f};
        for (int p = 0; p < 2; ++p)
            for (const Vector2f& point : tiled.GetPath(p))
                right[p] = std::max(right[p], point.x);
        EXPECT_NEAR(0.0f, right[0], 1e-4f);
        EXPECT_NEAR(0.75f * size, right[1], 1e-4f);
    }
}

// 200 more sprites of the badge's material and texture join its dynamic batch.
static void CheckMoreSpritesOfTheBadgeJoinItsBatch(plat::testing::LifecycleHarness& harness, Camera& camera, SpriteRenderer& renderer, Sprite* sprite)
{
    std::vector<GameObject*> extras;
    auto drawCalls = [&] {
        uint64_t calls = 0;
        EXPECT_TRUE(harness.Step([&] {
            GfxDevice& device = GetGfxDevice();
            const uint64_t before = device.GetFrameStats().counters[FrameStats::kDrawCalls];
            camera.Render(device);
            calls = device.GetFrameStats().counters[FrameStats::kDrawCalls] - before;
        }));
        return calls;
    };
    const uint64_t alone = drawCalls();
    EXPECT_GE(alone, 2u);
    for (int i = 0; i < 200; ++i)
    {
        GameObject& extra = CreateGameObjectWithComponents("Extra", "Transform", "SpriteRenderer", nullptr);
        extra.GetTransform().SetPosition(Vector3f(-8.0f + 0.05f * float(i), 3.5f, 0));
        // A new sprite renderer takes the project's default sprite material, the badge's.
        SpriteRenderer& copy = *extra.QueryComponent<SpriteRenderer>();
        ASSERT_EQ(1, copy.GetMaterialCount());
        EXPECT_EQ(renderer.GetMaterial(0), copy.GetMaterial(0));
        copy.SetSprite(sprite);
        extras.push_back(&extra);
    }
    CullingResults visible;
    CullCamera(camera, visible);
    EXPECT_GE(visible.GetVisibleRenderers().size(), 201u);
    EXPECT_EQ(alone, drawCalls());
    for (GameObject* extra : extras)
        DestroyGameObjectHierarchy(*extra);
}

TEST(SpriteStartup, TheSceneBadgeIsASpriteRendererTheCameraSees)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(2));
        ASSERT_TRUE(IsGfxDevice());

        namespace S = Manifest::Sprites;
        GameObject* badge = FindBadgeRoot(Manifest::Garage::kBadge);
        ASSERT_NE(nullptr, badge);
        SpriteRenderer* renderer = badge->QueryComponent<SpriteRenderer>();
        ASSERT_NE(nullptr, renderer);
        Sprite* sprite = renderer->GetCachedSprite();
        ASSERT_NE(nullptr, sprite);
        EXPECT_STREQ(S::kBadge, sprite->GetName());
        EXPECT_EQ(S::kBadgePixelsPerUnit, sprite->GetPixelsToUnits());
        Texture2D* texture = sprite->GetRenderData().texture;
        ASSERT_NE(nullptr, texture);
        EXPECT_STREQ(S::kBadgeTexture, texture->GetName());
        EXPECT_EQ(S::kBadgeSize, texture->GetDataWidth());
        EXPECT_TRUE(texture->IsUploaded());
        EXPECT_NE(0u, sprite->GetSpriteID());
        EXPECT_EQ(1, renderer->GetMaterialCount());
        EXPECT_NE(0, renderer->GetMaterial(0));

        // Loaded data draws: the mesh uploaded on the first frames and the world bounds sit at
        // the badge's place.
        EXPECT_TRUE(sprite->IsRenderDataReady());
        const float size = S::kBadgeSize / S::kBadgePixelsPerUnit;
        const AABB& bounds = renderer->GetWorldAABB();
        EXPECT_NEAR(Manifest::Garage::kBadgePosition[0], bounds.m_Center.x, 1e-4f);
        EXPECT_NEAR(size * 0.5f, bounds.m_Extent.x, 1e-4f);

        GameObject* eye = FindBadgeRoot(Manifest::Garage::kCamera);
        ASSERT_NE(nullptr, eye);
        Camera* camera = eye->QueryComponent<Camera>();
        CullingResults visible;
        CullCamera(*camera, visible);
        const dynamic_array<Renderer*> seen = visible.GetVisibleRenderers();
        EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), renderer));

        SpriteRenderNode node;
        ASSERT_TRUE(renderer->AddAsRenderNode(node));
        EXPECT_EQ(4u, node.geometry->vertexData.GetVertexCount());
        EXPECT_EQ(texture->GetTextureID(), node.texture);
        EXPECT_NE(nullptr, node.gpuBuffers->indexBuffer);
        SpriteReleaseNode(node);

        // The drawn badge: its fill at the centre, its rim near the edge, background in the
        // transparent corners of its quad.
        const float white[3] = {1, 1, 1};
        const float rimAt = (S::kBadgeRadius - S::kBadgeRim * 0.5f) / S::kBadgePixelsPerUnit;
        const float cornerAt = (S::kBadgeSize * 0.5f - 1.0f) / S::kBadgePixelsPerUnit;
        uint32_t pixel = BadgeFramePixel(*camera, 0, 0);
        EXPECT_TRUE(NearBadgePixel(BadgePixel(S::kBadgeFill, white), pixel)) << frameprobe::PixelHex(pixel);
        pixel = BadgeFramePixel(*camera, rimAt, 0);
        EXPECT_TRUE(NearBadgePixel(BadgePixel(S::kBadgeRimColour, white), pixel)) << frameprobe::PixelHex(pixel);
        EXPECT_EQ(kBadgeBackground, BadgeFramePixel(*camera, cornerAt, cornerAt));

        // A tint multiplies the texture.
        const float tint[3] = {0.5f, 1.0f, 0.25f};
        renderer->SetColor(ColorRGBAf(tint[0], tint[1], tint[2], 1));
        ASSERT_TRUE(harness.Frames(1));
        pixel = BadgeFramePixel(*camera, 0, 0);
        EXPECT_TRUE(NearBadgePixel(BadgePixel(S::kBadgeFill, tint), pixel)) << frameprobe::PixelHex(pixel);
        renderer->SetColor(ColorRGBAf(1, 1, 1, 1));

        // The mask states were made on the player's device when graphics came up. Nothing has
        // written the mask, so inside it the badge is hidden and outside it drawn.
        EXPECT_EQ(&GetGfxDevice(), GetSpriteMaskStencilStatesDevice());
        const struct
        {
            int mask;
            bool drawn;
        } masks[] = {{SpriteRenderer::InsideMask, false}, {SpriteRenderer::OutsideMask, true}, {SpriteRenderer::None, true}};
        for (const auto& m : masks)
        {
            renderer->SetMaskInteraction(m.mask);
            ASSERT_TRUE(harness.Frames(1));
            pixel = BadgeFramePixel(*camera, 0, 0);
            if (m.drawn)
                EXPECT_TRUE(NearBadgePixel(BadgePixel(S::kBadgeFill, white), pixel)) << m.mask << " " << frameprobe::PixelHex(pixel);
            else
                EXPECT_EQ(kBadgeBackground, pixel) << m.mask << " " << frameprobe::PixelHex(pixel);
        }

        // The renderer's property block, which scripts and animation curves write, holds the
        // sprite's texture and tints through its "_Color" as well; the sprite stays drawn.
        ShaderPropertySheet& block = renderer->GetPropertyBlockWritable();
        ASSERT_NE(nullptr, block.GetTexture(ShaderLab::GetPropertyID("_MainTex")));
        EXPECT_EQ(texture->GetTextureID(), block.GetTexture(ShaderLab::GetPropertyID("_MainTex"))->texture);
        const ShaderPropertySheet saved(kMemTempAlloc, block);
        const float blockTint[4] = {0.25f, 0.5f, 1.0f, 1.0f};
        block.SetVector(ShaderLab::GetPropertyID("_Color"), blockTint);
        block.ComputeHash();
        ASSERT_TRUE(harness.Frames(1));
        pixel = BadgeFramePixel(*camera, 0, 0);
        EXPECT_TRUE(NearBadgePixel(BadgePixel(S::kBadgeFill, blockTint), pixel)) << frameprobe::PixelHex(pixel);
        renderer->GetPropertyBlockWritable().CopyFrom(saved);
        renderer->GetPropertyBlockWritable().ComputeHash();

        // Sliced without borders, the badge stretches over the draw size: 4 x 2 units.
        renderer->SetDrawMode(SpriteRenderer::Sliced);
        renderer->SetSize(Vector2f(2 * size, size));
        ASSERT_TRUE(harness.Frames(1));
        pixel = BadgeFramePixel(*camera, size * 0.7f, 0);
        EXPECT_TRUE(NearBadgePixel(BadgePixel(S::kBadgeFill, white), pixel)) << frameprobe::PixelHex(pixel);

        // Tiled over 1.5 badges: a whole tile on the left, half a tile on the right, whose edge
        // at the tile seam shows the transparent ground. Flipped, the whole tile is on the right.
        renderer->SetDrawMode(SpriteRenderer::Tiled);
        renderer->SetSize(Vector2f(1.5f * size, size));
        ASSERT_TRUE(harness.Frames(1));
        const float seam = 0.25f * size;
        EXPECT_EQ(kBadgeBackground, BadgeFramePixel(*camera, seam + 0.05f, 0));
        pixel = BadgeFramePixel(*camera, -seam, 0);
        EXPECT_TRUE(NearBadgePixel(BadgePixel(S::kBadgeFill, white), pixel)) << frameprobe::PixelHex(pixel);
        ASSERT_NO_FATAL_FAILURE(CheckTheTiledCollidersFollowTheTiledPicture(*renderer, size));
        renderer->SetFlipX(true);
        ASSERT_TRUE(harness.Frames(1));
        pixel = BadgeFramePixel(*camera, seam, 0);
        EXPECT_TRUE(NearBadgePixel(BadgePixel(S::kBadgeFill, white), pixel)) << frameprobe::PixelHex(pixel);
        EXPECT_EQ(kBadgeBackground, BadgeFramePixel(*camera, -seam - 0.05f, 0));
        renderer->SetFlipX(false);
        renderer->SetDrawMode(SpriteRenderer::Simple);

        ASSERT_NO_FATAL_FAILURE(CheckMoreSpritesOfTheBadgeJoinItsBatch(harness, *camera, *renderer, sprite));

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    // The device went with the player, and its mask states with it.
    EXPECT_EQ(nullptr, GetSpriteMaskStencilStatesDevice());
    SetPresentReadbackGLES(false);
}
}
}
