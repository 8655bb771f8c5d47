// The path terrain on the player and the default data set: a ground path with a plateau, a
// slope and a lower plateau becomes a filled ground body and a collider band in the level
// scene; rays meet the band on the path, the fill covers the path's inside only, and a ball
// dropped on the slope rolls down along it. Force zones push and pull the bodies inside them
// and bounce those that hit them; explosive crates go off on hard hits and push the bodies
// around them away; the effect pool plays at most five copies of an effect at once and reuses
// finished ones; a real-time spinner turns on paused screens and a pair switch shows one of two
// objects. The edge strip runs along the path's outer side with its styles from the lookup
// pages; the generator lays its profile across its quad and splices it into the ground; a
// slingshot band follows its pull; a drag toggle switch toggles on taps and follows drags. Runs
// in a process of its own.
#include "Classes/ShellMain.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/levels/Crates.h"
#include "Content/Manifest/levels/EffectMarkers.h"
#include "Content/Manifest/levels/Level.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/terrain/GeometryConstants.h"
#include "Scripts/Game/terrain/PathTerrain.h"
#include "Scripts/Game/terrain/PathTerrainEdge.h"
#include "Scripts/Game/hanging/SlingshotBand.h"
#include "Scripts/Game/parts/SwitchableEffectPart.h"
#include "Scripts/Game/ui/DragToggleSwitch.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/terrain/TerrainGenerator.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/terrain/TerrainProfiles.h"
#include "Scripts/Game/ui/RealTimeSpinner.h"
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Game/zones/EffectPool.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/zones/ExplosiveCrate.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Game/zones/ForceZone.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace game_terrain_startup_tests
{
namespace
{
namespace Level = Manifest::Level;
using Cobblecart::AddComponentTo;
using Cobblecart::GetComponentOf;
using Cobblecart::IsAlive;
using ZizavEngine::Vector3;

// Far to the right of the level's own ground.
constexpr float kTerrainX = 200.0f;
const Cobblecart::TerrainPoint kHill[] = {{0, 20}, {4, 20}, {14, 15}, {18, 15}};

float PathHeightAt(float x)
{
    for (std::size_t i = 0; i + 1 < std::size(kHill); ++i)
        if (x >= kHill[i].x && x <= kHill[i + 1].x)
            return kHill[i].y + (kHill[i + 1].y - kHill[i].y) * (x - kHill[i].x) / (kHill[i + 1].x - kHill[i].x);
    return NAN;
}

class GameTerrainStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-terrain-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        LoadSceneOperation* load = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] { load = GetSceneManager().LoadScene(EngineString(Level::kSceneName), -1, RuntimeSceneManager::kLoadSingle, false); }));
        ASSERT_NE(nullptr, load);
        for (int frame = 0; frame < 20000 && !load->IsDone(); ++frame)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
            Thread::Sleep(0.0005);
        }
        ASSERT_TRUE(s_Harness->Step([&] { load->Release(); }));
        ASSERT_TRUE(s_Harness->Frames(5));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    // A terrain object on the ground layer with the hill's path, rebuilt as the level code does.
    static Cobblecart::PathTerrain* MakeHill()
    {
        Cobblecart::PathTerrain* terrain = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Hill"));
            object->set_layer(Level::kGroundLayer);
            object->get_transform()->set_position(Vector3 {kTerrainX, 0, 0});
            terrain = AddComponentTo<Cobblecart::PathTerrain>(object);
            terrain->SetPositions(std::vector<Cobblecart::TerrainPoint>(std::begin(kHill), std::end(kHill)));
            terrain->Rebuild();
        }));
        EXPECT_TRUE(s_Harness->Frames(2));
        return terrain;
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameTerrainStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameTerrainStartup::s_Harness = nullptr;

TEST_F(GameTerrainStartup, TheFillCoversThePathsInsideAndTheColliderBandFollowsThePath)
{
    Cobblecart::PathTerrain* terrain = MakeHill();
    ASSERT_NE(nullptr, terrain);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* fill = terrain->get_Fill()->GetGameObject();
        ASSERT_NE(nullptr, fill);
        auto* filter = GetComponentOf<ZizavEngine::MeshFilter>(fill);
        ASSERT_NE(nullptr, filter);
        ZizavEngine::Mesh* mesh = filter->get_sharedMesh();
        ASSERT_TRUE(IsAlive(mesh));
        auto* vertices = mesh->get_vertices();
        auto* triangles = mesh->get_triangles();
        // The path's four points and the bounds' two lower corners.
        ASSERT_EQ(6, vertices->Length());
        ASSERT_EQ(12, triangles->Length());
        // Probes: under the path inside the fill, above it outside.
        const auto covered = [&](float x, float y) {
            for (std::int32_t i = 0; i + 2 < triangles->Length(); i += 3)
            {
                const Vector3 a = (*vertices)[(*triangles)[i]], b = (*vertices)[(*triangles)[i + 1]], c = (*vertices)[(*triangles)[i + 2]];
                if (Cobblecart::PolygonTriangulator::InsideTriangle({a.x, a.y}, {c.x, c.y}, {b.x, b.y}, {x, y}))
                    return true;
            }
            return false;
        };
        for (float x : {1.0f, 6.0f, 9.0f, 13.0f, 17.0f})
        {
            EXPECT_TRUE(covered(x, PathHeightAt(x) - 0.1f)) << x;
            EXPECT_TRUE(covered(x, 0.1f)) << x;
            EXPECT_FALSE(covered(x, PathHeightAt(x) + 0.1f)) << x;
        }
        EXPECT_FALSE(covered(19.0f, 5.0f));
        EXPECT_NE(nullptr, GetComponentOf<ZizavEngine::MeshRenderer>(fill));
        EXPECT_NE(nullptr, GetComponentOf<Cobblecart::MarkerBehaviour>(fill));

        // The band: two vertices per outline entry, through the collider depth.
        auto* band = plat::do2rur::As<ZizavEngine::Mesh>(terrain->get_Collider()->GetMeshCollider()->get_sharedMesh());
        ASSERT_TRUE(IsAlive(band));
        EXPECT_EQ(12, band->get_vertexCount());
        EXPECT_EQ(36, band->get_triangles()->Length());
        // Rays from above meet the band on the path, at the path's height; beside it nothing.
        for (float x : {1.0f, 6.0f, 9.0f, 13.0f, 17.0f})
        {
            ZizavEngine::RaycastHit hit {};
            ASSERT_TRUE(ZizavEngine::Physics::Raycast(Vector3 {kTerrainX + x, 40.0f, 0.0f}, Vector3 {0, -1, 0}, &hit, 100.0f, -5)) << x;
            EXPECT_NEAR(PathHeightAt(x), hit.get_point().y, 0.02f) << x;
            EXPECT_EQ(terrain->get_Collider()->GetGameObject(), hit.get_collider()->get_gameObject()) << x;
        }
        EXPECT_FALSE(ZizavEngine::Physics::Raycast(Vector3 {kTerrainX + 19.0f, 40.0f, 0.0f}, Vector3 {0, -1, 0}, 100.0f, -5));
    }));
    // Without a collider the band is emptied; too short a path destroys the built meshes.
    ASSERT_TRUE(s_Harness->Step([&] {
        terrain->noCollider = true;
        terrain->RebuildMeshes();
        EXPECT_EQ(0, plat::do2rur::As<ZizavEngine::Mesh>(terrain->get_Collider()->GetMeshCollider()->get_sharedMesh())->get_vertexCount());
        terrain->Clear();
        terrain->InsertPoint(0, 1.0f, 1.0f);
        terrain->Rebuild();
        EXPECT_FALSE(terrain->get_Fill()->HasBuiltMesh());
        ZizavEngine::Object::Destroy(terrain->get_gameObject());
    }));
}

TEST_F(GameTerrainStartup, TheEdgeStripRunsAlongThePathOnItsOuterSideAndItsStylesComeFromTheLookupPages)
{
    Cobblecart::PathTerrain* terrain = MakeHill();
    ASSERT_NE(nullptr, terrain);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::PathTerrainEdge* edge = terrain->get_Edge();
        ASSERT_NE(nullptr, edge);
        ZizavEngine::GameObject* strip = edge->GetGameObject();
        ASSERT_NE(nullptr, strip);
        ZizavEngine::Mesh* mesh = GetComponentOf<ZizavEngine::MeshFilter>(strip)->get_sharedMesh();
        ASSERT_TRUE(IsAlive(mesh));
        auto* vertices = mesh->get_vertices();
        auto* uv = mesh->get_uv();
        // Two vertices a point, two triangles a segment.
        ASSERT_EQ(8, vertices->Length());
        EXPECT_EQ(18, mesh->get_triangles()->Length());
        // The default style is one unit wide; the inner points' outer vertices lie under the
        // path, one unit from it. The ends stand on the bounds' sides and keep their place.
        EXPECT_EQ(1, terrain->styles->Count());
        for (int i = 0; i < 4; ++i)
        {
            const Vector3 on = (*vertices)[2 * i], out = (*vertices)[2 * i + 1];
            EXPECT_FLOAT_EQ(kHill[i].x, on.x) << i;
            EXPECT_FLOAT_EQ(kHill[i].y, on.y) << i;
            if (i == 0 || i == 3)
                continue;
            EXPECT_LT(out.y, on.y) << i;
            EXPECT_NEAR(1.0f, std::hypot(out.x - on.x, out.y - on.y), 1e-4f) << i;
        }
        // u runs along the path, v is the point's index.
        EXPECT_FLOAT_EQ(4.0f, (*uv)[2].x);
        EXPECT_FLOAT_EQ(1.0f, (*uv)[3].y);
        EXPECT_NEAR(4.0f + std::hypot(10.0f, 5.0f), (*uv)[4].x, 1e-4f);
        EXPECT_NE(nullptr, edge->get_PageMaterial());
        // Four styles to a page: five styles take two lookup textures; a path of 17 points
        // takes lookups 32 texels wide.
        ASSERT_EQ(1, edge->lookupTextures->Count());
        for (int i = 0; i < 4; ++i)
            edge->AddStyle();
        EXPECT_EQ(2, edge->PageCount());
        EXPECT_EQ(2, edge->lookupTextures->Count());
        std::vector<Cobblecart::TerrainPoint> longer;
        for (int i = 0; i < 17; ++i)
            longer.push_back({float(i), 20.0f - 0.2f * float(i)});
        terrain->SetPositions(longer);
        for (int i = 0; i < 17; ++i)
            (*terrain->points)[i]->styleIndex = i % 5;
        terrain->Rebuild();
        edge->UpdateLookupTextures(true);
        for (int page = 0; page < 2; ++page)
            EXPECT_EQ(32, (*edge->lookupTextures)[page]->get_width()) << page;
        EXPECT_EQ(34, GetComponentOf<ZizavEngine::MeshFilter>(strip)->get_sharedMesh()->get_vertexCount());
        // A wider style makes a wider strip where its points are.
        (*terrain->styles)[4]->width = 2.0f;
        terrain->Rebuild();
        auto* wide = GetComponentOf<ZizavEngine::MeshFilter>(strip)->get_sharedMesh()->get_vertices();
        EXPECT_NEAR(2.0f, std::hypot((*wide)[9].x - (*wide)[8].x, (*wide)[9].y - (*wide)[8].y), 1e-3f);
        EXPECT_NEAR(1.0f, std::hypot((*wide)[7].x - (*wide)[6].x, (*wide)[7].y - (*wide)[6].y), 1e-3f);
        // Removing style 1: its points go to 0, those of later styles move down one.
        edge->RemoveStyle(1);
        EXPECT_EQ(0, (*terrain->points)[1]->styleIndex);
        EXPECT_EQ(1, (*terrain->points)[2]->styleIndex);
        EXPECT_EQ(3, (*terrain->points)[4]->styleIndex);
        EXPECT_EQ(1, edge->PageCount());
        EXPECT_EQ(1, edge->lookupTextures->Count());
        ZizavEngine::Object::Destroy(terrain->get_gameObject());
    }));
}

TEST_F(GameTerrainStartup, EditingThePathKeepsTheStyleLookupsCurrentWithoutARebuild)
{
    Cobblecart::PathTerrain* terrain = MakeHill();
    ASSERT_NE(nullptr, terrain);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::PathTerrainEdge* edge = terrain->get_Edge();
        edge->AddStyle();
        (*terrain->points)[2]->styleIndex = 1;
        // The texel of each point: style 0 sets red, style 1 green, on the first page.
        auto styleOf = [&](int point) {
            ZizavEngine::Texture2D* lookup = (*edge->lookupTextures)[0];
            const ZizavEngine::Color texel = (*lookup->GetPixels())[point];
            return texel.r == 1.0f ? 0 : texel.g == 1.0f ? 1
                                                         : -1;
        };
        // A fifth point after the third takes its style; the lookup grows to eight texels at once.
        terrain->InsertPoint(3, 16.0f, 15.0f);
        ASSERT_EQ(5, terrain->points->Count());
        EXPECT_EQ(1, (*terrain->points)[3]->styleIndex);
        EXPECT_EQ(8, (*edge->lookupTextures)[0]->get_width());
        EXPECT_EQ(1, styleOf(2));
        EXPECT_EQ(1, styleOf(3));
        EXPECT_EQ(0, styleOf(4));
        // Removing the first point shifts the rest back by its segment; the lookup follows.
        terrain->RemovePoint(0, true);
        ASSERT_EQ(4, terrain->points->Count());
        EXPECT_FLOAT_EQ(0.0f, (*terrain->points)[0]->x);
        EXPECT_EQ(4, (*edge->lookupTextures)[0]->get_width());
        EXPECT_EQ(0, styleOf(0));
        EXPECT_EQ(1, styleOf(1));
        EXPECT_EQ(1, styleOf(2));
        EXPECT_EQ(0, styleOf(3));
        // Replacing the points gives them style 0 and a lookup of their own count.
        terrain->ReplacePoints({{0, 20}, {6, 18}}, 0, 3);
        EXPECT_EQ(2, (*edge->lookupTextures)[0]->get_width());
        EXPECT_EQ(0, styleOf(1));
        // With every style removed, the next one added is the only one, and every point takes it.
        edge->RemoveStyle(1);
        edge->RemoveStyle(0);
        EXPECT_EQ(0, terrain->styles->Count());
        EXPECT_EQ(0, edge->lookupTextures->Count());
        edge->AddStyle();
        EXPECT_EQ(1, terrain->styles->Count());
        ASSERT_EQ(1, edge->lookupTextures->Count());
        EXPECT_EQ(0, styleOf(0));
        EXPECT_EQ(0, styleOf(1));
        terrain->DestroyLookupTextures();
        EXPECT_EQ(0, edge->lookupTextures->Count());
        ZizavEngine::Object::Destroy(terrain->get_gameObject());
    }));
}

TEST_F(GameTerrainStartup, ATerrainThatWakesWithItsFillBuiltKeepsItsMeshesAndMakesItsLookupsAnew)
{
    Cobblecart::PathTerrain* terrain = MakeHill();
    ASSERT_NE(nullptr, terrain);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(terrain->get_gameObject()));
        ASSERT_NE(nullptr, copy);
        auto* woken = GetComponentOf<Cobblecart::PathTerrain>(copy);
        ASSERT_NE(nullptr, woken);
        ASSERT_TRUE(woken->get_Fill()->HasBuiltMesh());
        Cobblecart::PathTerrainEdge* edge = woken->get_Edge();
        ASSERT_NE(nullptr, edge);
        // Its own lookups, of its own points, not the original's.
        ASSERT_EQ(1, edge->lookupTextures->Count());
        ZizavEngine::Texture2D* lookup = (*edge->lookupTextures)[0];
        ASSERT_TRUE(IsAlive(lookup));
        EXPECT_NE(lookup, (*terrain->get_Edge()->lookupTextures)[0]);
        EXPECT_EQ(4, lookup->get_width());
        EXPECT_EQ(1.0f, (*lookup->GetPixels())[3].r);
        ZizavEngine::Object::Destroy(copy);
        ZizavEngine::Object::Destroy(terrain->get_gameObject());
    }));
}

TEST_F(GameTerrainStartup, TheGeneratorLaysItsProfileAcrossTheQuadAndSplicesItIntoTheGroundThatCrossesIt)
{
    Cobblecart::PathTerrain* terrain = MakeHill();
    ASSERT_NE(nullptr, terrain);
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* generator = AddComponentTo<Cobblecart::TerrainGenerator>(terrain->get_gameObject());
        ASSERT_NE(nullptr, generator);
        // No weight: the whole path becomes the quad's mid-line, 201 samples half a unit apart.
        generator->Generate();
        ASSERT_EQ(201, terrain->points->Count());
        for (int i : {0, 100, 200})
        {
            EXPECT_FLOAT_EQ(0.5f * float(i), (*terrain->points)[i]->x) << i;
            EXPECT_FLOAT_EQ(50.0f, (*terrain->points)[i]->y) << i;
        }
        // A long flat ground through a smaller quad: the noise profile goes in where the ground
        // crosses the quad, between the points before and after it.
        terrain->SetPositions({{-50, 10}, {-20, 10}, {120, 10}, {150, 10}});
        generator->replaceWholePath = false;
        generator->center = ZizavEngine::Vector2 {50, 10};
        generator->size = ZizavEngine::Vector2 {40, 20};
        (*generator->weights)[0] = 1.0f;
        ZizavEngine::Random::InitState(7);
        generator->Generate();
        ASSERT_EQ(4 + 81, terrain->points->Count());
        EXPECT_FLOAT_EQ(-20.0f, (*terrain->points)[1]->x);
        EXPECT_FLOAT_EQ(30.0f, (*terrain->points)[2]->x);
        EXPECT_FLOAT_EQ(70.0f, (*terrain->points)[82]->x);
        EXPECT_FLOAT_EQ(120.0f, (*terrain->points)[83]->x);
        float low = 100.0f, high = -100.0f;
        for (int i = 2; i <= 82; ++i)
        {
            low = std::min(low, (*terrain->points)[i]->y);
            high = std::max(high, (*terrain->points)[i]->y);
        }
        // Normalised: the profile spans the quad's height.
        EXPECT_NEAR(0.0f, low, 1e-3f);
        EXPECT_NEAR(20.0f, high, 1e-3f);
        // The ground's collider follows the new hills.
        for (int i : {20, 40, 60})
        {
            const float x = (*terrain->points)[i]->x, y = (*terrain->points)[i]->y;
            ZizavEngine::RaycastHit hit {};
            ASSERT_TRUE(ZizavEngine::Physics::Raycast(Vector3 {kTerrainX + x, 40.0f, 0.0f}, Vector3 {0, -1, 0}, &hit, 100.0f, -5)) << i;
            EXPECT_NEAR(y, hit.get_point().y, 0.05f) << i;
        }
        // Smoothing flattens the stretch's bends; its ends stay. A quad a little larger holds
        // the whole stretch inside it.
        generator->size = ZizavEngine::Vector2 {44, 24};
        EXPECT_EQ(std::make_pair(2, 82), generator->FindRange());
        const auto roughness = [&] {
            float sum = 0.0f;
            for (int i = 3; i < 82; ++i)
                sum += std::fabs((*terrain->points)[i - 1]->y - 2.0f * (*terrain->points)[i]->y + (*terrain->points)[i + 1]->y);
            return sum;
        };
        const float before = roughness();
        const float firstY = (*terrain->points)[2]->y;
        generator->smoothIterations = 30;
        generator->SmoothRange();
        EXPECT_LT(roughness(), before * 0.9f);
        EXPECT_FLOAT_EQ(firstY, (*terrain->points)[2]->y);
        // Styles by height: the lower half of the quad takes the lighter style 1.
        terrain->get_Edge()->AddStyle();
        generator->styleWeights = plat::do2rur::NewArray<float>(2);
        (*generator->styleWeights)[0] = 1.0f;
        (*generator->styleWeights)[1] = 0.5f;
        generator->steepAngle = 90.0f;
        generator->AssignStyles();
        for (int i = 2; i <= 82; ++i)
        {
            const float t = ((*terrain->points)[i]->y - 10.0f + 12.0f) / 24.0f;
            if (std::fabs(t - 0.5f) > 1e-3f)
            {
                EXPECT_EQ(t <= 0.5f ? 1 : 0, (*terrain->points)[i]->styleIndex) << i;
            }
        }
        // A path wholly outside the quad gets the profile at its nearer end.
        generator->size = ZizavEngine::Vector2 {40, 20};
        terrain->SetPositions({{100, 10}, {150, 10}});
        generator->Generate();
        ASSERT_EQ(2 + 81, terrain->points->Count());
        EXPECT_FLOAT_EQ(30.0f, (*terrain->points)[0]->x);
        EXPECT_FLOAT_EQ(100.0f, (*terrain->points)[81]->x);
        // Turned a quarter: the flat profile runs up the plane, from the rotated bottom edge's
        // start at centre + (h/2, -w/2) half the quad's height across.
        generator->replaceWholePath = true;
        generator->angle = 90.0f;
        generator->center = ZizavEngine::Vector2 {50, 50};
        (*generator->weights)[0] = 0.0f;
        generator->Generate();
        ASSERT_EQ(81, terrain->points->Count());
        for (int i : {0, 40, 80})
        {
            EXPECT_NEAR(50.0f, (*terrain->points)[i]->x, 1e-3f) << i;
            EXPECT_NEAR(30.0f + 0.5f * float(i), (*terrain->points)[i]->y, 1e-3f) << i;
        }
        EXPECT_FALSE(terrain->closed);
        ZizavEngine::Object::Destroy(terrain->get_gameObject());
    }));
}

TEST_F(GameTerrainStartup, ABallDroppedOnTheSlopeRollsDownAlongIt)
{
    Cobblecart::PathTerrain* terrain = MakeHill();
    ASSERT_NE(nullptr, terrain);
    ZizavEngine::Rigidbody* body = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* ball = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Ball"));
        ball->get_transform()->set_position(Vector3 {kTerrainX + 6.0f, PathHeightAt(6.0f) + 1.0f, 0.0f});
        AddComponentTo<ZizavEngine::SphereCollider>(ball)->set_radius(0.5f);
        body = AddComponentTo<ZizavEngine::Rigidbody>(ball);
    }));
    ASSERT_NE(nullptr, body);
    float lowest = 1e9f;
    float startX = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] { startX = body->get_position().x; }));
    for (int frame = 0; frame < 240; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] {
            const Vector3 at = body->get_position();
            const float local = at.x - kTerrainX;
            // Never through the ground: the ball's middle stays a radius above the path.
            if (local >= 0.0f && local <= 18.0f)
                lowest = std::min(lowest, at.y - PathHeightAt(local));
        }));
    }
    Vector3 end {};
    ASSERT_TRUE(s_Harness->Step([&] { end = body->get_position(); }));
    // Down the slope towards the lower plateau.
    EXPECT_GT(end.x, startX + 4.0f);
    EXPECT_LT(end.y, PathHeightAt(6.0f));
    EXPECT_GT(lowest, 0.3f);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(body->get_gameObject());
        ZizavEngine::Object::Destroy(terrain->get_gameObject());
    }));
}

TEST_F(GameTerrainStartup, TheProfileGeneratorsFillTheirSamplesFromTheEnginesGeneratorIntoAGroundThatHolds)
{
    const Cobblecart::ProfileQuad quad {200.0f, 10.0f};
    std::vector<float> samples[4];
    bool normalise[4] = {};
    ASSERT_TRUE(s_Harness->Step([&] {
        // A fixed seed: some draws give a level profile (a control curve whose anchors all drew
        // no height), which this test does not mean to meet.
        ZizavEngine::Random::InitState(7);
        const Cobblecart::TerrainRandom random = Cobblecart::EngineTerrainRandom();
        for (auto& s : samples)
            s.assign(81, NAN);
        normalise[0] = Cobblecart::FillOctaveNoise(samples[0], *Cobblecart::PresetOf<Cobblecart::OctaveNoiseSettings>(Cobblecart::GeneratorSettings::kOctaveNoise, 0), quad, random);
        normalise[1] = Cobblecart::FillDisplacement(samples[1], *Cobblecart::PresetOf<Cobblecart::DisplacementSettings>(Cobblecart::GeneratorSettings::kDisplacement, 0), {}, quad, random);
        normalise[2] = Cobblecart::FillControlCurve(samples[2], *Cobblecart::PresetOf<Cobblecart::ControlCurveSettings>(Cobblecart::GeneratorSettings::kControlCurve, 0), {}, quad, random);
        normalise[3] = Cobblecart::FillSlopeWalk(samples[3], *Cobblecart::PresetOf<Cobblecart::SlopeWalkSettings>(Cobblecart::GeneratorSettings::kSlopeWalk, 0), quad, random);
    }));
    for (int kind = 0; kind < 4; ++kind)
    {
        EXPECT_TRUE(normalise[kind]) << kind;
        float low = 1e9f, high = -1e9f;
        for (float v : samples[kind])
        {
            ASSERT_FALSE(std::isnan(v)) << kind;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        // Random heights, not one constant.
        EXPECT_GT(high - low, 1e-4f) << kind;
    }
    // The noise profile, normalised into the quad's height above 5, as a terrain's path: rays
    // meet its collider at the sampled heights.
    std::vector<float> heights = samples[0];
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    const float lowest = *low, range = *high - *low;
    std::vector<Cobblecart::TerrainPoint> path;
    for (std::size_t i = 0; i < heights.size(); ++i)
        path.push_back({quad.width * static_cast<float>(i) / 80.0f, 5.0f + quad.height * (heights[i] - lowest) / range});
    Cobblecart::PathTerrain* terrain = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Generated"));
        object->get_transform()->set_position(Vector3 {kTerrainX + 100.0f, 0, 0});
        terrain = AddComponentTo<Cobblecart::PathTerrain>(object);
        terrain->SetPositions(path);
        terrain->Rebuild();
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        for (std::size_t i = 5; i < path.size(); i += 10)
        {
            ZizavEngine::RaycastHit hit {};
            ASSERT_TRUE(ZizavEngine::Physics::Raycast(Vector3 {kTerrainX + 100.0f + path[i].x, 40.0f, 0.0f}, Vector3 {0, -1, 0}, &hit, 100.0f, -5)) << i;
            EXPECT_NEAR(path[i].y, hit.get_point().y, 0.02f) << i;
        }
        ZizavEngine::Object::Destroy(terrain->get_gameObject());
    }));
}

TEST_F(GameTerrainStartup, AForceZonePushesPullsWavesAndBouncesTheBodiesInIt)
{
    // A trigger box far from everything, and a ball in it that nothing else moves.
    const Vector3 at {kTerrainX - 100.0f, 50.0f, 0.0f};
    Cobblecart::ForceZone* zone = nullptr;
    ZizavEngine::Rigidbody* body = nullptr;
    ZizavEngine::GameObject* ball = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Zone"));
        object->get_transform()->set_position(at);
        auto* box = AddComponentTo<ZizavEngine::BoxCollider>(object);
        box->set_size(Vector3 {6, 6, 6});
        box->set_isTrigger(true);
        zone = AddComponentTo<Cobblecart::ForceZone>(object);
        // Two names the ball carries: it is taken twice.
        zone->componentFilter->Add(System::String::New("SphereCollider"));
        zone->componentFilter->Add(System::String::New("Rigidbody"));
        zone->strength = 4.0f;
        ball = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Ball"));
        ball->get_transform()->set_position(Vector3 {at.x - 1.0f, at.y, at.z});
        AddComponentTo<ZizavEngine::SphereCollider>(ball)->set_radius(0.25f);
        body = AddComponentTo<ZizavEngine::Rigidbody>(ball);
        body->set_useGravity(false);
    }));
    for (int frame = 0; frame < 5 && zone->inside->Count() < 2; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(2, zone->inside->Count());
    // Pushed right (angle 0), twice per physics step.
    ASSERT_TRUE(s_Harness->Frames(10));
    Vector3 velocity {};
    ASSERT_TRUE(s_Harness->Step([&] { velocity = body->get_velocity(); }));
    EXPECT_GT(velocity.x, 0.1f);
    EXPECT_NEAR(0.0f, velocity.y, 1e-3f);
    // A wave of absolute cosines pushes along the zone's direction and never back; a wave mode
    // past the known ones pushes not at all.
    const struct
    {
        std::int32_t waveMode;
        bool pushes;
    } waves[] = {{2, true}, {4, false}};
    for (const auto& w : waves)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            zone->mode = Cobblecart::ForceZone::kModeWave;
            zone->waveMode = w.waveMode;
            body->set_velocity(Vector3 {0, 0, 0});
            ball->get_transform()->set_position(Vector3 {at.x - 1.0f, at.y, at.z});
        }));
        float last = 0.0f;
        for (int frame = 0; frame < 20; ++frame)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
            ASSERT_TRUE(s_Harness->Step([&] { velocity = body->get_velocity(); }));
            EXPECT_GE(velocity.x, last - 1e-5f) << w.waveMode << " " << frame;
            last = velocity.x;
        }
        if (w.pushes)
            EXPECT_GT(last, 0.05f);
        else
            EXPECT_NEAR(0.0f, last, 1e-5f);
    }
    // Pulled back towards the zone's middle.
    ASSERT_TRUE(s_Harness->Step([&] {
        zone->mode = Cobblecart::ForceZone::kModePull;
        body->set_velocity(Vector3 {0, 0, 0});
        ball->get_transform()->set_position(Vector3 {at.x, at.y + 2.0f, at.z});
    }));
    ASSERT_TRUE(s_Harness->Frames(10));
    ASSERT_TRUE(s_Harness->Step([&] { velocity = body->get_velocity(); }));
    EXPECT_LT(velocity.y, -0.1f);
    // A bounce sends a body that moves towards the zone away at the zone's strength.
    ASSERT_TRUE(s_Harness->Step([&] {
        body->set_velocity(Vector3 {0, -2, 0});
        zone->Bounce(ball);
        velocity = body->get_velocity();
    }));
    EXPECT_NEAR(4.0f, velocity.y, 1e-3f);
    // Leaving removes one of its two entries.
    ASSERT_TRUE(s_Harness->Step([&] {
        zone->OnTriggerExit(GetComponentOf<ZizavEngine::SphereCollider>(ball));
        EXPECT_EQ(1, zone->inside->Count());
        ZizavEngine::Object::Destroy(ball);
        ZizavEngine::Object::Destroy(zone->get_gameObject());
    }));
}

TEST_F(GameTerrainStartup, ACrateHitHardExplodesPushingTheBodiesAroundItAwayByTheDistanceLaw)
{
    const Vector3 at {kTerrainX - 200.0f, 50.0f, 0.0f};
    Cobblecart::ExplosiveCrate* crate = nullptr;
    ZizavEngine::Rigidbody* near = nullptr;
    ZizavEngine::Rigidbody* hammer = nullptr;
    std::int32_t countBefore = 0;
    const auto makeBall = [](const char* name, Vector3 where, float radius) {
        auto* ball = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
        ball->get_transform()->set_position(where);
        AddComponentTo<ZizavEngine::SphereCollider>(ball)->set_radius(radius);
        auto* body = AddComponentTo<ZizavEngine::Rigidbody>(ball);
        body->set_useGravity(false);
        return body;
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        countBefore = Cobblecart::GameProgress::GetInt(Manifest::Crates::kExplosionCountKey, 0);
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Crate"));
        object->get_transform()->set_position(at);
        AddComponentTo<ZizavEngine::BoxCollider>(object)->set_size(Vector3 {1, 1, 1});
        crate = AddComponentTo<Cobblecart::ExplosiveCrate>(object);
        crate->explosionForce = 30.0f;
        crate->explosionRadius = 5.0f;
        crate->triggerSpeed = 6.0f;
        // Three units to the right, one unit of mass: an impulse of 30 / 3^1.5.
        near = makeBall("Near", Vector3 {at.x + 3.0f, at.y, at.z}, 0.25f);
        // A slow touch first: no explosion.
        hammer = makeBall("Hammer", Vector3 {at.x, at.y + 1.2f, at.z}, 0.25f);
        hammer->set_velocity(Vector3 {0, -2, 0});
    }));
    ASSERT_TRUE(s_Harness->Frames(20));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(crate->exploded);
        hammer->get_transform()->set_position(Vector3 {at.x, at.y + 1.5f, at.z});
        hammer->set_velocity(Vector3 {0, -20, 0});
    }));
    for (int frame = 0; frame < 20 && IsAlive(crate) && !crate->exploded; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Frames(2));
    // Gone, the neighbour pushed straight away at the law's speed, the explosion counted.
    EXPECT_FALSE(IsAlive(crate));
    ASSERT_TRUE(s_Harness->Step([&] {
        const Vector3 v = near->get_velocity();
        EXPECT_NEAR(30.0f / std::pow(3.0f, 1.5f) / near->get_mass(), v.x, 0.05f);
        EXPECT_NEAR(0.0f, v.y, 0.05f);
        EXPECT_GT(hammer->get_velocity().y, 0.0f);
        // The level scene holds the achievement reporter, so the explosion is counted.
        ASSERT_TRUE(Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::IsInstantiated());
        EXPECT_EQ(countBefore + 1, Cobblecart::GameProgress::GetInt(Manifest::Crates::kExplosionCountKey, 0));
        EXPECT_EQ(100.0, Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance()->GetProgress(System::String::New("cobblecart.crates_1")));
        ZizavEngine::Object::Destroy(near->get_gameObject());
        ZizavEngine::Object::Destroy(hammer->get_gameObject());
    }));
}

// With a break-up effect under it, an exploded crate hides, shows the effect, hides it again and
// only then goes.
TEST_F(GameTerrainStartup, ACrateWithABreakUpEffectGoesOnlyOnceTheEffectHasShownAndHidden)
{
    const Vector3 at {kTerrainX - 250.0f, 50.0f, 0.0f};
    Cobblecart::ExplosiveCrate* crate = nullptr;
    Cobblecart::CurveEffect* effect = nullptr;
    ZizavEngine::SpriteRenderer* look = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Crate"));
        object->get_transform()->set_position(at);
        AddComponentTo<ZizavEngine::BoxCollider>(object)->set_size(Vector3 {1, 1, 1});
        look = AddComponentTo<ZizavEngine::SpriteRenderer>(object);
        auto* shards = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Shards"));
        shards->get_transform()->SetParent(object->get_transform(), false);
        effect = AddComponentTo<Cobblecart::CurveEffect>(shards);
        effect->visual = shards->get_transform();
        effect->animate = true;
        effect->range = 1.0f;
        crate = AddComponentTo<Cobblecart::ExplosiveCrate>(object);
        crate->explosionRadius = 0.1f;
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { crate->Explode(); }));
    ASSERT_TRUE(s_Harness->Frames(2, 1.0f / 60.0f));
    ASSERT_TRUE(IsAlive(crate));
    EXPECT_TRUE(crate->exploded);
    EXPECT_FALSE(look->get_enabled());
    EXPECT_TRUE(effect->IsActive());
    int frames = 0;
    for (; frames < 300 && IsAlive(crate); ++frames)
        ASSERT_TRUE(s_Harness->Frames(1, 1.0f / 60.0f));
    EXPECT_FALSE(IsAlive(crate));
    // The default reveal and hide each last 0.3 s: gone after both, not before.
    EXPECT_GT(frames, 20);
    EXPECT_LT(frames, 120);
}

TEST_F(GameTerrainStartup, TheEffectPoolCapsItsPlayingCopiesAndReusesFinishedOnes)
{
    Cobblecart::EffectPool* pool = nullptr;
    ZizavEngine::ParticleSystem* prefab = nullptr;
    ZizavEngine::ParticleSystem* played[7] = {};
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
        ASSERT_NE(nullptr, level);
        // The pop effect's particle system, on the child of its prefab.
        prefab = plat::do2rur::As<ZizavEngine::ParticleSystem>(Cobblecart::LevelFeedback::PopEffectPrefab()->GetComponentInChildren(Cobblecart::TypeOfClass<ZizavEngine::ParticleSystem>(), true));
        ASSERT_NE(nullptr, prefab);
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Pool"));
        pool = Cobblecart::EffectPool::On(object);
        for (int i = 0; i < 6; ++i)
            played[i] = pool->Play(prefab, Vector3 {kTerrainX - 300.0f + i, 0, 0}, false);
        // A forced play goes past the cap.
        played[6] = pool->Play(prefab, Vector3 {kTerrainX - 300.0f, 0, 0}, true);
    }));
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(nullptr, played[i]) << i;
    EXPECT_EQ(nullptr, played[5]);
    EXPECT_NE(nullptr, played[6]);
    Cobblecart::EffectPoolEntry* entry = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        entry = pool->GetEntry(prefab);
        EXPECT_EQ(6, entry->playing->Count());
        // Stopped at once, the oldest copy is recycled on the next update, one per frame.
        played[0]->Stop(true, 0);
    }));
    for (int frame = 0; frame < 5 && entry->finished->Count() == 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(1, entry->finished->Count());
    ZizavEngine::ParticleSystem* again = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        again = pool->Play(prefab, Vector3 {kTerrainX - 290.0f, 1, 0}, false);
        EXPECT_EQ(played[0], again);
        EXPECT_TRUE(again->get_isPlaying());
        EXPECT_FLOAT_EQ(kTerrainX - 290.0f, again->get_transform()->get_position().x);
        EXPECT_EQ(0, entry->finished->Count());
        ZizavEngine::Object::Destroy(pool->get_gameObject());
    }));
}

TEST_F(GameTerrainStartup, ThePoolsMarkersComeFromTheCatalogueAndShowOneAtATimeForAMoment)
{
    namespace Markers = Manifest::EffectMarkers;
    Cobblecart::EffectPool* pool = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { pool = Cobblecart::EffectPool::On(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("MarkerPool"))); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::LevelCatalog* catalog = nullptr;
    ZizavEngine::GameObject* markers[3] = {};
    const auto shown = [](ZizavEngine::GameObject* marker) { return GetComponentOf<ZizavEngine::Renderer>(marker)->get_enabled(); };
    const ZizavEngine::Quaternion upright {0, 0, 0, 1};
    ASSERT_TRUE(s_Harness->Step([&] {
        catalog = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->get_LevelData();
        EXPECT_EQ(catalog, pool->holder);
        // The catalogue's second prefab makes the first marker, its first the second.
        markers[0] = pool->markerA;
        markers[1] = pool->markerB;
        markers[2] = pool->markerC;
        const char* names[] = {Markers::kPrefabNames[1], Markers::kPrefabNames[0], Markers::kPrefabNames[2]};
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_TRUE(IsAlive(markers[i])) << i;
            EXPECT_EQ(names[i], markers[i]->get_name()->ToUtf8());
            EXPECT_TRUE(markers[i]->get_activeInHierarchy());
            EXPECT_FALSE(shown(markers[i])) << i;
        }
        pool->ShowMarker(catalog->markerPrefab2, Vector3 {kTerrainX - 280.0f, 3, 0}, upright);
        // Asked again while it shows, it stays where it is; an unknown prefab shows nothing.
        pool->ShowMarker(catalog->markerPrefab2, Vector3 {kTerrainX - 270.0f, 3, 0}, upright);
        pool->ShowMarker(pool->get_gameObject(), Vector3 {kTerrainX - 270.0f, 3, 0}, upright);
        EXPECT_TRUE(shown(markers[0]));
        EXPECT_FLOAT_EQ(kTerrainX - 280.0f, markers[0]->get_transform()->get_position().x);
        EXPECT_FALSE(shown(markers[1]));
        EXPECT_FALSE(shown(markers[2]));
    }));
    // A moment later it hides, and the next request moves it.
    const float shownAt = ZizavEngine::Time::get_time();
    for (int frame = 0; frame < 600 && ZizavEngine::Time::get_time() - shownAt < Markers::kShowSeconds + 0.2f; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(shown(markers[0]));
        pool->ShowMarker(catalog->markerPrefab3, Vector3 {kTerrainX - 270.0f, 4, 0}, upright);
        pool->ShowMarker(catalog->markerPrefab2, Vector3 {kTerrainX - 270.0f, 3, 0}, upright);
        EXPECT_TRUE(shown(markers[2]));
        EXPECT_TRUE(shown(markers[0]));
        EXPECT_FLOAT_EQ(kTerrainX - 270.0f, markers[0]->get_transform()->get_position().x);
        ZizavEngine::Object::Destroy(pool->get_gameObject());
        for (ZizavEngine::GameObject* marker : markers)
            ZizavEngine::Object::Destroy(marker);
    }));
}

TEST_F(GameTerrainStartup, ASpinnerTurnsOnRealTimeWhileTheGameIsPausedAndAPairSwitchShowsOneOfTwo)
{
    Cobblecart::RealTimeSpinner* spinner = nullptr;
    float startTime = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Spinner"));
        spinner = AddComponentTo<Cobblecart::RealTimeSpinner>(object);
        EXPECT_FLOAT_EQ(90.0f, spinner->degreesPerSecond);
        ZizavEngine::Time::set_timeScale(0.0f);
    }));
    // Its first update counts from start-up; the turn is measured from the second frame on.
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::Quaternion before {};
    ASSERT_TRUE(s_Harness->Step([&] {
        startTime = ZizavEngine::Time::get_realtimeSinceStartup();
        before = spinner->get_transform()->get_localRotation();
    }));
    ASSERT_TRUE(s_Harness->Frames(20));
    float turned = 0.0f, elapsed = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        elapsed = ZizavEngine::Time::get_realtimeSinceStartup() - startTime;
        const ZizavEngine::Quaternion now = spinner->get_transform()->get_localRotation();
        // Clockwise as the viewer sees it: about -z.
        turned = -2.0f * (std::atan2(now.z, now.w) - std::atan2(before.z, before.w)) * 57.29578f;
        ZizavEngine::Time::set_timeScale(1.0f);
        ZizavEngine::Object::Destroy(spinner->get_gameObject());
    }));
    ASSERT_GT(elapsed, 0.0f);
    ASSERT_LT(elapsed * 90.0f, 300.0f);
    // An angle read from a rotation is known up to whole turns.
    EXPECT_NEAR(0.0f, std::remainder(turned - elapsed * 90.0f, 360.0f), 0.5f);

    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Pair"));
        auto* pair = AddComponentTo<Cobblecart::PairSwitch>(holder);
        pair->firstObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("First"));
        pair->secondObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Second"));
        pair->Init(1);
        EXPECT_EQ(1, pair->get_State());
        EXPECT_FALSE(pair->firstObject->get_activeSelf());
        EXPECT_TRUE(pair->secondObject->get_activeSelf());
        pair->SetState(2);
        EXPECT_TRUE(pair->firstObject->get_activeSelf());
        EXPECT_FALSE(pair->secondObject->get_activeSelf());
        pair->SetState(7);
        EXPECT_TRUE(pair->firstObject->get_activeSelf());
        ZizavEngine::Object::Destroy(pair->firstObject);
        ZizavEngine::Object::Destroy(pair->secondObject);
        ZizavEngine::Object::Destroy(holder);
    }));
}
}

TEST_F(GameTerrainStartup, ALinkLineJoinsItsTwoPointsFollowsThemAndHidesWithItsBehaviour)
{
    Cobblecart::LinkLine* link = nullptr;
    ZizavEngine::GameObject* other = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("LinkHolder"));
        holder->get_transform()->set_position(Vector3 {kTerrainX, 30, 0});
        holder->get_transform()->set_localScale(Vector3 {2, 2, 1});
        other = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("LinkEnd"));
        other->get_transform()->set_position(Vector3 {kTerrainX + 5, 28, 0});
        link = AddComponentTo<Cobblecart::LinkLine>(holder);
        link->localPointA = Vector3 {0.5f, 0, 0};
        link->localPointB = Vector3 {0, 1, 0};
        link->otherEnd = other->get_transform();
        link->lineMaterial = plat::do2rur::New<ZizavEngine::Material>(ZizavEngine::Shader::Find(System::String::New("Unlit/Color")));
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    auto native = [&]() { return static_cast<LineRenderer*>(link->get_Line()->GetCachedPtr()); };
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_TRUE(IsAlive(link->get_Line()));
        EXPECT_EQ(link->lineMaterial, link->get_Line()->get_sharedMaterial());
        ASSERT_EQ(2, native()->GetPositionsCount());
        // Its own point in its own scaled space, the other end's in the other's.
        EXPECT_FLOAT_EQ(kTerrainX + 1.0f, native()->GetPosition(0).x);
        EXPECT_FLOAT_EQ(30.0f, native()->GetPosition(0).y);
        EXPECT_FLOAT_EQ(kTerrainX + 5.0f, native()->GetPosition(1).x);
        EXPECT_FLOAT_EQ(29.0f, native()->GetPosition(1).y);
        other->get_transform()->set_position(Vector3 {kTerrainX + 7, 20, 0});
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FLOAT_EQ(kTerrainX + 7.0f, native()->GetPosition(1).x);
        EXPECT_FLOAT_EQ(21.0f, native()->GetPosition(1).y);
        link->set_enabled(false);
        EXPECT_FALSE(link->get_Line()->get_enabled());
        link->set_enabled(true);
        EXPECT_TRUE(link->get_Line()->get_enabled());
        ZizavEngine::Object::Destroy(other);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Its other end gone, the line stays where it was.
        EXPECT_FLOAT_EQ(kTerrainX + 7.0f, native()->GetPosition(1).x);
        ZizavEngine::Object::Destroy(link);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = ZizavEngine::GameObject::Find(System::String::New("LinkHolder"));
        ASSERT_NE(nullptr, holder);
        EXPECT_EQ(nullptr, GetComponentOf<ZizavEngine::LineRenderer>(holder));
        ZizavEngine::Object::Destroy(holder);
    }));
}

TEST_F(GameTerrainStartup, ASlingshotBandFollowsThePullTurnsThePouchAlongItAndRelaxesUntilReleased)
{
    Cobblecart::SlingshotBand* band = nullptr;
    ZizavEngine::Transform* pouch = nullptr;
    const Vector3 rest {0.2f, 1.0f, -0.2f};
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* launcher = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Launcher"));
        launcher->get_transform()->set_position(Vector3 {kTerrainX - 400.0f, 0, 0});
        auto* pouchObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Cobblecart::SlingshotBand::kPouchName));
        pouch = pouchObject->get_transform();
        pouch->SetParent(launcher->get_transform(), false);
        pouch->set_localPosition(rest);
        band = AddComponentTo<Cobblecart::SlingshotBand>(launcher);
    }));
    ASSERT_NE(nullptr, band);
    const auto angleOf = [](ZizavEngine::Quaternion q) { return 2.0f * std::atan2(q.z, q.w) * 57.29578f; };
    ASSERT_TRUE(s_Harness->Step([&] {
        // At rest: the pouch upright where it was, both bands made under the launcher.
        EXPECT_EQ(pouch->get_gameObject(), band->pouch);
        EXPECT_NEAR(0.0f, angleOf(pouch->get_rotation()), 1e-3f);
        EXPECT_NE(nullptr, band->frontBand);
        EXPECT_NE(nullptr, band->backBand);
        EXPECT_TRUE(band->IsArmed());
        // A long pull down and back: the pouch goes with it and points the other way.
        band->SetPull(Vector3 {-1.0f, -0.5f, 0.0f});
        EXPECT_FLOAT_EQ(rest.x - 1.0f, pouch->get_localPosition().x);
        EXPECT_FLOAT_EQ(rest.y - 0.5f, pouch->get_localPosition().y);
        EXPECT_FLOAT_EQ(rest.z, pouch->get_localPosition().z);
        EXPECT_NEAR(std::atan2(0.5f, 1.0f) * 57.29578f, angleOf(pouch->get_rotation()), 0.01f);
    }));
    // Armed, the pull relaxes by 5 % a frame.
    ASSERT_TRUE(s_Harness->Frames(10));
    const float relaxed = std::hypot(band->pull.x, band->pull.y);
    EXPECT_NEAR(std::hypot(1.0f, 0.5f) * std::pow(0.95f, 10.0f), relaxed, 0.05f);
    ASSERT_TRUE(s_Harness->Step([&] {
        band->Release();
        EXPECT_FALSE(band->IsArmed());
    }));
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_FLOAT_EQ(relaxed, std::hypot(band->pull.x, band->pull.y));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Released, even a small pull turns the pouch fully against it.
        band->SetPull(Vector3 {0.05f, 0.0f, 0.0f});
        EXPECT_NEAR(180.0f, std::fabs(std::remainder(angleOf(pouch->get_rotation()), 360.0f)), 0.01f);
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        band->ResetBand();
        EXPECT_TRUE(band->IsArmed());
        // A small pull leaves the armed pouch about upright.
        band->SetPull(Vector3 {0.05f, 0.0f, 0.0f});
        const float turned = std::remainder(angleOf(pouch->get_rotation()), 360.0f);
        EXPECT_LT(std::fabs(turned), 2.0f);
        EXPECT_GT(std::fabs(turned), 0.1f);
    }));
    // Relaxed to nothing, the pull stops shrinking.
    ASSERT_TRUE(s_Harness->Frames(200));
    EXPECT_LE(band->pull.x * band->pull.x, 0.0001f);
    EXPECT_GT(band->pull.x, 0.0f);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(band->get_gameObject()); }));
}

TEST_F(GameTerrainStartup, ADragToggleSwitchTogglesOnAFarSideTapFollowsADragAndLetsGoWhenThePointerLeaves)
{
    Cobblecart::DragToggleSwitch* toggle = nullptr;
    Cobblecart::SwitchTarget* target = nullptr;
    ZizavEngine::Transform* handle = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Toggle"));
        object->get_transform()->set_position(Vector3 {kTerrainX + 100.0f, 0, 0});
        for (const char* name : {Cobblecart::DragToggleSwitch::kHandleName, Cobblecart::DragToggleSwitch::kOffMarkerName, Cobblecart::DragToggleSwitch::kOnMarkerName})
        {
            auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
            child->get_transform()->SetParent(object->get_transform(), false);
        }
        object->get_transform()->Find(System::String::New(Cobblecart::DragToggleSwitch::kHandleName))->set_localPosition(Vector3 {-0.5f, 0.1f, 0.0f});
        target = AddComponentTo<Cobblecart::SwitchTarget>(object);
        toggle = AddComponentTo<Cobblecart::DragToggleSwitch>(object);
        toggle->target = target;
        toggle->clickSound = Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_ToggleSound);
        toggle->guiCamera = nullptr;
        handle = toggle->handle;
    }));
    ASSERT_NE(nullptr, handle);
    EXPECT_FLOAT_EQ(0.5f, toggle->onPosition.x);
    EXPECT_FLOAT_EQ(0.1f, toggle->onPosition.y);
    // Without a GUI camera the switch's screen x is its world x.
    const float sx = kTerrainX + 100.0f;
    // A quick tap on the far (right) side of a switch that is off turns it on and clicks; the
    // handle waits four frames, then slides over.
    ASSERT_TRUE(s_Harness->Step([&] {
        toggle->OnInput(Cobblecart::kPointerPress, sx + 10.0f, 0, 0);
        toggle->OnInput(Cobblecart::kPointerClick, sx + 10.0f, 0, 0);
    }));
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(1, toggle->get_Clicks());
    EXPECT_EQ(4, toggle->settleDelay);
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_FLOAT_EQ(-0.5f, handle->get_localPosition().x);
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_NEAR(0.5f, handle->get_localPosition().x, 0.01f);
    // A tap on the near side does nothing.
    ASSERT_TRUE(s_Harness->Step([&] {
        toggle->OnInput(Cobblecart::kPointerPress, sx + 10.0f, 0, 0);
        toggle->OnInput(Cobblecart::kPointerClick, sx + 10.0f, 0, 0);
    }));
    EXPECT_TRUE(toggle->IsOn());
    // A drag to the left past the middle switches it off through the drag fraction, and the
    // release does not toggle it back.
    ASSERT_TRUE(s_Harness->Step([&] {
        const float perUnit = float(ZizavEngine::Screen::get_height()) / 20.0f;
        toggle->OnInput(Cobblecart::kPointerPress, sx - 10.0f, 0, 0);
        toggle->OnInput(Cobblecart::kPointerDrag, sx - 10.0f - 0.8f * perUnit, 0, 0);
        EXPECT_NEAR(-0.3f, handle->get_localPosition().x, 1e-3f);
        EXPECT_FALSE(toggle->IsOn());
        // Dragged beyond its end, the handle stops there.
        toggle->OnInput(Cobblecart::kPointerDrag, sx - 10.0f - 5.0f * perUnit, 0, 0);
        EXPECT_FLOAT_EQ(-0.5f, handle->get_localPosition().x);
        toggle->OnInput(Cobblecart::kPointerClick, sx - 10.0f - 5.0f * perUnit, 0, 0);
    }));
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(toggle->dragging);
    // A busy target takes no input; a press whose pointer is not on the switch is let go on the
    // next frame (the GUI's pointer rests left of the switch: a near-side release, no toggle).
    ASSERT_TRUE(s_Harness->Step([&] {
        target->busy = true;
        toggle->OnInput(Cobblecart::kPointerPress, sx, 0, 0);
        EXPECT_FALSE(toggle->dragging);
        target->busy = false;
        toggle->OnInput(Cobblecart::kPointerPress, sx, 0, 0);
        EXPECT_TRUE(toggle->dragging);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(toggle->dragging);
    // The off side's marker is the larger one while off.
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_NEAR(1.2f, toggle->offMarker->get_localScale().x, 0.01f);
    EXPECT_NEAR(1.0f, toggle->onMarker->get_localScale().x, 0.01f);
    // A drag held over a frame clicks once as it carries the state over the middle; the pointer
    // resting elsewhere then lets it go without a toggle.
    const std::int32_t clicks = toggle->get_Clicks();
    ASSERT_TRUE(s_Harness->Step([&] {
        const float perUnit = float(ZizavEngine::Screen::get_height()) / 20.0f;
        toggle->OnInput(Cobblecart::kPointerPress, sx - 10.0f, 0, 0);
        toggle->OnInput(Cobblecart::kPointerDrag, sx - 10.0f + 0.8f * perUnit, 0, 0);
        EXPECT_TRUE(toggle->IsOn());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(clicks + 1, toggle->get_Clicks());
    EXPECT_FALSE(toggle->dragging);
    EXPECT_TRUE(toggle->IsOn());
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_EQ(clicks + 1, toggle->get_Clicks());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(toggle->get_gameObject()); }));
}

// The two plain part types are parts of their own script types, found by their names; only the
// first answers that it can be carried.
TEST_F(GameTerrainStartup, TheTwoPlainPartTypesArePartsOfTheirOwnTypesAndOnlyTheFirstCanBeCarried)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        const struct
        {
            const char* name;
            Cobblecart::BasePart* (*add)(ZizavEngine::GameObject*);
            bool carriable;
        } cases[] = {
            {"PlainPartA", [](ZizavEngine::GameObject* o) -> Cobblecart::BasePart* { return AddComponentTo<Cobblecart::PlainPartA>(o); }, true},
            {"PlainPartB", [](ZizavEngine::GameObject* o) -> Cobblecart::BasePart* { return AddComponentTo<Cobblecart::PlainPartB>(o); }, false},
        };
        for (const auto& c : cases)
        {
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(c.name));
            Cobblecart::BasePart* part = c.add(object);
            ASSERT_NE(nullptr, part) << c.name;
            EXPECT_EQ(static_cast<System::Object*>(part), object->GetComponentByName(System::String::New(c.name))) << c.name;
            EXPECT_EQ(part, Cobblecart::PartOf(object)) << c.name;
            EXPECT_EQ(c.carriable, part->IsFlagF()) << c.name;
            EXPECT_FALSE(part->IsSwitchable()) << c.name;
            ZizavEngine::Object::Destroy(object);
        }
    }));
}

// A ground path on the player is held, validated, edited and bounded: unknown coordinates become
// 0, an open path ending on its start steps back, a closed one ends on its start; the bounds hold
// the points and the origin, and each open end goes to the nearest side it reaches without
// crossing the path.
TEST_F(GameTerrainStartup, APathIsValidatedEditedAndBoundedAndItsOpenEndsMeetTheBoundsOnAFreeSide)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Path"));
        object->get_transform()->set_position(Vector3 {kTerrainX, 60.0f, 0});
        Cobblecart::PathTerrain* terrain = AddComponentTo<Cobblecart::PathTerrain>(object);
        terrain->SetPositions({{NAN, 5.0f}, {4.0f, NAN}, {0.0f, 5.0f}});
        terrain->Validate();
        const std::vector<Cobblecart::TerrainPoint> open = terrain->Positions();
        EXPECT_EQ(0.0f, open[0].x);
        EXPECT_EQ(0.0f, open[1].y);
        // The last point stood on the first: half of the last segment back.
        EXPECT_FLOAT_EQ(2.0f, open[2].x);
        EXPECT_FLOAT_EQ(2.5f, open[2].y);
        terrain->closed = true;
        terrain->SetPositions({{1.0f, 1.0f}, {4.0f, 1.0f}, {4.0f, 4.0f}, {9.0f, 9.0f}});
        terrain->Validate();
        EXPECT_EQ(terrain->Positions().front().x, terrain->Positions().back().x);
        EXPECT_EQ(terrain->Positions().front().y, terrain->Positions().back().y);
        terrain->closed = false;

        // Editing: an inserted point takes its neighbour's style, a removal closes the gap.
        terrain->SetPositions({{1.0f, 5.0f}, {0.5f, 7.0f}, {0.5f, 3.0f}, {6.0f, 3.0f}});
        (*terrain->points)[1]->styleIndex = 2;
        terrain->InsertPoint(2, 0.5f, 5.0f);
        EXPECT_EQ(2, (*terrain->points)[2]->styleIndex);
        terrain->RemovePoint(2, false);
        EXPECT_EQ(4, terrain->points->Count());

        // The bounds grow from the origin to hold every point.
        terrain->RecalculateBounds();
        EXPECT_EQ(0.0f, terrain->bounds.m_XMin);
        EXPECT_EQ(0.0f, terrain->bounds.m_YMin);
        EXPECT_FLOAT_EQ(6.0f, terrain->bounds.m_XMin + terrain->bounds.m_Width);
        EXPECT_FLOAT_EQ(7.0f, terrain->bounds.m_YMin + terrain->bounds.m_Height);
        // The first end: the bottom and the nearest left side are cut off by the path, the top
        // is free. The last end stands on the right side.
        const struct
        {
            bool first;
            std::int32_t side;
            Cobblecart::TerrainPoint at;
        } ends[] = {{true, 2, {1.0f, 7.0f}}, {false, 3, {6.0f, 3.0f}}};
        for (const auto& e : ends)
        {
            Cobblecart::TerrainPoint at = e.first ? terrain->Positions().front() : terrain->Positions().back();
            const std::int32_t side = e.first ? terrain->get_BoundsHelper()->ProjectFirst(at) : terrain->get_BoundsHelper()->ProjectLast(at);
            EXPECT_EQ(e.side, side) << e.first;
            EXPECT_FLOAT_EQ(e.at.x, at.x) << e.first;
            EXPECT_FLOAT_EQ(e.at.y, at.y) << e.first;
        }
        ZizavEngine::Object::Destroy(object);
    }));
}

// The drag toggle on the GUI camera answers the player's pointer through the GUI manager: a tap
// on its far side switches it, a drag over the middle switches it back without a second toggle
// at the release, and a pointer that leaves the switch lets it go.
TEST_F(GameTerrainStartup, ADragToggleSwitchAnswersThePointerThroughTheGui)
{
    using PointerTesting::s_Pointer;
    Cobblecart::DragToggleSwitch* toggle = nullptr;
    Vector3 centre {};
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
        ASSERT_NE(nullptr, camera);
        const Vector3 eye = camera->get_transform()->get_position();
        // Nearer the camera than the level and within its hit depth.
        centre = Vector3 {eye.x + 2.0f, eye.y + 3.0f, std::min(eye.z + 5.0f, Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetInstance()->get_HitDepthLimit())};
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("PointerToggle"));
        object->set_layer(camera->get_gameObject()->get_layer());
        object->get_transform()->set_position(centre);
        AddComponentTo<ZizavEngine::BoxCollider>(object)->set_size(Vector3 {2.0f, 1.0f, 0.2f});
        for (const char* name : {Cobblecart::DragToggleSwitch::kHandleName, Cobblecart::DragToggleSwitch::kOffMarkerName, Cobblecart::DragToggleSwitch::kOnMarkerName})
        {
            auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
            child->get_transform()->SetParent(object->get_transform(), false);
        }
        object->get_transform()->Find(System::String::New(Cobblecart::DragToggleSwitch::kHandleName))->set_localPosition(Vector3 {-0.5f, 0.0f, 0.0f});
        auto* target = AddComponentTo<Cobblecart::SwitchTarget>(object);
        toggle = AddComponentTo<Cobblecart::DragToggleSwitch>(object);
        toggle->target = target;
    }));
    ASSERT_NE(nullptr, toggle);
    const Cobblecart::PointerProvider before = Cobblecart::GetPointerProvider();
    Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
    // The scripted pointer's pixels of a world point, and a press, moves and a release there.
    const auto screenOf = [&](float dx) {
        Vector3 screen {};
        s_Harness->Step([&] { screen = Cobblecart::GuiManager::FindTaggedComponent()->WorldToScreenPoint(Vector3 {centre.x + dx, centre.y, centre.z}); });
        return Vector3 {screen.x * PointerTesting::kScreenWidth / float(ZizavEngine::Screen::get_width()),
            screen.y * PointerTesting::kScreenHeight / float(ZizavEngine::Screen::get_height()), 0.0f};
    };
    const auto gesture = [&](const std::vector<Vector3>& path, bool release) {
        s_Pointer = Cobblecart::PointerRecord {};
        s_Pointer.position = path.front();
        s_Pointer.pressed = true;
        s_Pointer.held = true;
        s_Pointer.touchCount = 1;
        bool ok = s_Harness->Frames(1);
        for (std::size_t i = 1; i < path.size(); ++i)
        {
            s_Pointer.position = path[i];
            ok = ok && s_Harness->Frames(1);
        }
        if (release)
        {
            s_Pointer.held = false;
            s_Pointer.released = true;
            s_Pointer.touchCount = 0;
            ok = ok && s_Harness->Frames(1);
            s_Pointer = Cobblecart::PointerRecord {};
            ok = ok && s_Harness->Frames(1);
        }
        return ok;
    };
    EXPECT_FALSE(toggle->IsOn());
    // A tap right of the middle of a switch that is off.
    ASSERT_TRUE(gesture({screenOf(0.6f)}, true));
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_FALSE(toggle->dragging);
    ASSERT_TRUE(s_Harness->Frames(40));
    // A drag from the right end to the left end turns it off on the way; the release does not
    // toggle it again.
    ASSERT_TRUE(gesture({screenOf(0.6f), screenOf(0.3f), screenOf(0.0f), screenOf(-0.3f), screenOf(-0.6f)}, true));
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(toggle->dragging);
    // A press that wanders off the switch is let go while the pointer is still down.
    ASSERT_TRUE(gesture({screenOf(-0.6f), screenOf(-0.8f)}, false));
    EXPECT_TRUE(toggle->dragging);
    s_Pointer.position = screenOf(-3.0f);
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(toggle->dragging);
    EXPECT_FALSE(toggle->IsOn());
    s_Pointer = Cobblecart::PointerRecord {};
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::SetPointerProvider(before);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(toggle->get_gameObject()); }));
}
}
