// The first episode's levels on hills of path terrain, on the player and the default data set:
// a level's hills are built by the level loader with their fill (drawn where the hill is and
// nowhere above it), their edge styles from the lookup and a collider on the path; each level's
// stored solution drives to the goal, where a crate in the way explodes, a rope tows its
// trailer, a weight hangs under its support and a rocket burns for its burn time; a timed level
// shows its remaining time and a watched video buys seconds that count down. Runs in a process
// of its own.
#include "Classes/ShellMain.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Classes/ZizavAppController.h"
#include "Content/Manifest/levels/BumpDust.h"
#include "Content/Manifest/levels/Crates.h"
#include "Content/Manifest/parts/Explosives.h"
#include "Content/Manifest/levels/PowderKeg.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/levels/TerrainLevels.h"
#include "Content/Manifest/levels/WindZones.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/testing/SolutionTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/characters/PassengerCharacterPart.h"
#include "Scripts/Game/buildtray/PartToolbox.h"
#include "Scripts/Game/buildtray/ScrollingItemTray.h"
#include "Platform/GameKit/GameCenterFake.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/audio/IntervalSoundPlayer.h"
#include "Scripts/Game/audio/SoundBehaviours.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/ads/ExtraTimeOffer.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/level/LevelTimerLabel.h"
#include "Scripts/Game/ads/AdPlacement.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/ui/RaisableItemGroup.h"
#include "Scripts/Game/ui/TouchWidgets.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/collectibles/Collectible.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Content/Manifest/menus/Screens.h"
#include "Scripts/Game/leagues/SocialBackend.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/ui/LevelItemGroups.h"
#include "Scripts/Game/level/LevelTimerSettings.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/ExplosivePart.h"
#include "Scripts/Game/screens/CollisionFeedback.h"
#include "Scripts/Game/hanging/HangingWeightPart.h"
#include "Scripts/Game/hanging/RocketPart.h"
#include "Scripts/Game/hanging/RopePart.h"
#include "Scripts/Game/terrain/PathTerrain.h"
#include "Scripts/Game/terrain/PathTerrainEdge.h"
#include "Scripts/Game/terrain/TerrainMath.h"
#include "Scripts/Game/zones/ExplosiveCrate.h"
#include "Scripts/Game/zones/ForceZone.h"
#include "Scripts/Game/zones/ProximityFreeze.h"
#include "Content/Manifest/levels/TimeLimit.h"
#include "Content/Manifest/menus/ItemGroups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace game_episode_startup_tests
{
namespace
{
namespace Level = Manifest::Level;
namespace PartTypes = Manifest::PartTypes;
using Cobblecart::GetComponentOf;
using Cobblecart::IsAlive;
using solutiontesting::ReadSolution;
using solutiontesting::Solution;
using ZizavEngine::Vector3;

// The levels of the terrain group, by their place in the episode.
constexpr int kDunes = 10;
constexpr int kLaunch = 11;
constexpr int kTow = 12;
constexpr int kQuarry = 13;

template<class T>
std::vector<T*> SceneObjectsOf()
{
    std::vector<T*> found;
    plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<T>());
    for (std::int32_t i = 0; all != nullptr && i < all->Length(); ++i)
        if (T* object = plat::do2rur::As<T>((*all)[i]); IsAlive(object))
            found.push_back(object);
    return found;
}

// The path's height at x (in the terrain's own frame); NAN off the path.
float PathHeight(Cobblecart::PathTerrain* terrain, float x)
{
    const std::vector<Cobblecart::TerrainPoint> path = terrain->Positions();
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        if (x >= path[i].x && x <= path[i + 1].x)
            return path[i].y + (path[i + 1].y - path[i].y) * (x - path[i].x) / (path[i + 1].x - path[i].x);
    return NAN;
}

class GameEpisodeStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-episode-XXXXXX");
        // The hills are read back from the frame.
        SetPresentReadbackGLES(true);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    static Cobblecart::LevelFlowManager* Flow() { return episodesuite::Flow(); }
    static Cobblecart::LevelManager* WaitForBuilding(Cobblecart::LevelManager* previous) { return episodesuite::WaitForBuilding(*s_Harness, previous); }

    static Cobblecart::LevelManager* LoadLevel(int index) { return episodesuite::LoadLevel(*s_Harness, index); }

    // The level's stored solution placed from the tray.
    static ::testing::AssertionResult PlaceStoredSolution(Cobblecart::LevelManager* level, Solution& solution)
    {
        return episodesuite::PlaceStoredSolution(*s_Harness, *s_Bundle / "Data", level, solution);
    }

    // The run with the solution's parts switched on; `watch` sees every frame until the goal.
    static ::testing::AssertionResult RunSolution(Cobblecart::LevelManager* level, const Solution& solution, const std::function<void()>& watch)
    {
        return solutiontesting::RunSolutionToGoal(*s_Harness, level, solution, 2400, watch);
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameEpisodeStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameEpisodeStartup::s_Harness = nullptr;

TEST_F(GameEpisodeStartup, ATerrainLevelsHillIsFilledDrawnStyledAndSolidAlongItsPath)
{
    Cobblecart::LevelManager* level = LoadLevel(kDunes);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ("Dunes", Utf8(Cobblecart::LevelSetup::Of(level)->GetLevelName()));
    Cobblecart::PathTerrain* hill = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::vector<Cobblecart::PathTerrain*> hills = SceneObjectsOf<Cobblecart::PathTerrain>();
        ASSERT_EQ(1u, hills.size());
        hill = hills[0];
    }));
    ASSERT_NE(nullptr, hill);
    float left = 0, peakY = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(Level::kGroundLayer, hill->get_gameObject()->get_layer());
        left = hill->get_transform()->get_position().x;
        const std::vector<Cobblecart::TerrainPoint> path = hill->Positions();
        ASSERT_GT(path.size(), 8u);
        for (const Cobblecart::TerrainPoint& p : path)
            peakY = std::max(peakY, p.y);
        ASSERT_GT(peakY, 0.3f);

        // The fill covers the hill under its path, and nothing above it.
        ZizavEngine::Mesh* mesh = GetComponentOf<ZizavEngine::MeshFilter>(hill->get_Fill()->GetGameObject())->get_sharedMesh();
        ASSERT_TRUE(IsAlive(mesh));
        auto* vertices = mesh->get_vertices();
        auto* triangles = mesh->get_triangles();
        const auto covered = [&](float x, float y) {
            for (std::int32_t i = 0; i + 2 < triangles->Length(); i += 3)
            {
                const Vector3 a = (*vertices)[(*triangles)[i]], b = (*vertices)[(*triangles)[i + 1]], c = (*vertices)[(*triangles)[i + 2]];
                if (Cobblecart::PolygonTriangulator::InsideTriangle({a.x, a.y}, {c.x, c.y}, {b.x, b.y}, {x, y}))
                    return true;
            }
            return false;
        };
        for (float share : {0.25f, 0.5f, 0.75f})
        {
            const float x = path.back().x * share;
            EXPECT_TRUE(covered(x, PathHeight(hill, x) * 0.5f)) << x;
            EXPECT_FALSE(covered(x, PathHeight(hill, x) + 0.1f)) << x;
        }
        // Drawn with the soil texture.
        ZizavEngine::Material* look = hill->get_Fill()->GetRenderer()->get_sharedMaterial();
        ASSERT_TRUE(IsAlive(look));
        EXPECT_EQ(Manifest::TerrainLevels::kSoilTexture, Utf8(look->get_mainTexture()->get_name()));

        // Gentle stretches wear grass, steep ones stones, as the lookup texels say.
        ASSERT_EQ(2, hill->styles->Count());
        Cobblecart::PathTerrainEdge* edge = hill->get_Edge();
        ASSERT_EQ(1, edge->lookupTextures->Count());
        ZizavEngine::Texture2D* lookup = (*edge->lookupTextures)[0];
        int stones = 0, compared = 0;
        for (std::int32_t i = 0; i < hill->points->Count(); ++i)
        {
            const std::int32_t style = (*hill->points)[i]->styleIndex;
            stones += style == 1;
            // The lookup is read filtered: compare inside runs of one style only.
            const bool run = i > 0 && i + 1 < hill->points->Count() && (*hill->points)[i - 1]->styleIndex == style && (*hill->points)[i + 1]->styleIndex == style;
            if (!run)
                continue;
            const ZizavEngine::Color texel = lookup->GetPixelBilinear((float(i) + 0.5f) / float(lookup->get_width()), 0.5f);
            const ZizavEngine::Color want = Cobblecart::PathTerrainEdge::LookupTexel(style, 0);
            EXPECT_NEAR(want.r, texel.r, 0.01f) << i;
            EXPECT_NEAR(want.g, texel.g, 0.01f) << i;
            ++compared;
        }
        EXPECT_GT(compared, 4);
        EXPECT_GT(stones, 0);
        EXPECT_LT(stones, hill->points->Count());

        // Rays from above meet the collider on the path.
        for (float share : {0.2f, 0.5f, 0.8f})
        {
            const float x = path.back().x * share;
            ZizavEngine::RaycastHit hit {};
            ASSERT_TRUE(ZizavEngine::Physics::Raycast(Vector3 {left + x, 20.0f, 0.0f}, Vector3 {0, -1, 0}, &hit, 40.0f, 1 << Level::kGroundLayer)) << x;
            EXPECT_NEAR(PathHeight(hill, x), hit.get_point().y, 0.03f) << x;
            EXPECT_EQ(hill->get_Collider()->GetGameObject(), hit.get_collider()->get_gameObject()) << x;
        }
    }));

    // On screen: soil inside the hill, the sky above it, at the highest point the building view
    // shows.
    ASSERT_TRUE(s_Harness->Frames(3));
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    GameObject* eye = scene != nullptr ? scene->FindRoot(Level::kCamera) : nullptr;
    ASSERT_NE(nullptr, eye);
    const Camera* camera = eye->QueryComponent<Camera>();
    ASSERT_NE(nullptr, camera);
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    ASSERT_GT(frame.width, 0u);
    const auto screenOf = [&](float x, float y) { return camera->WorldToScreenPoint(Vector3f(x, y, Manifest::TerrainLevels::kHillDepth)); };
    const auto pixelAt = [&](float x, float y) {
        const Vector3f at = screenOf(x, y);
        return frame.Pixel(uint32_t(std::floor(at.x)), uint32_t(int(frame.height) - 1 - int(std::floor(at.y))));
    };
    float probeX = NAN, probeY = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        for (const Cobblecart::TerrainPoint& p : hill->Positions())
        {
            const Vector3f at = screenOf(left + p.x, p.y);
            if (at.x > frame.width * 0.1f && at.x < frame.width * 0.9f && p.y > probeY)
                probeX = p.x, probeY = p.y;
        }
    }));
    ASSERT_FALSE(std::isnan(probeX));
    ASSERT_GT(probeY, 0.3f);
    if (const char* shot = std::getenv("COBBLE_EPISODE_SHOT"))
        plat::WritePNG(shot, frame);
    const std::uint32_t soil = pixelAt(left + probeX, probeY * 0.4f);
    const std::uint32_t sky = pixelAt(left + probeX, probeY + 1.5f);
    // Soil is brown (red well over blue), the sky blue.
    EXPECT_GT(int(soil >> 24), int((soil >> 8) & 0xFF) + 30) << std::hex << soil;
    EXPECT_GT(int((sky >> 8) & 0xFF), int(sky >> 24)) << std::hex << sky;
}

TEST_F(GameEpisodeStartup, TheHillsEdgeStripShowsEachPointsStyleGrassOnGentleStretchesStoneOnSteepOnes)
{
    Cobblecart::LevelManager* level = LoadLevel(kDunes);
    ASSERT_NE(nullptr, level);
    Cobblecart::PathTerrain* hill = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::vector<Cobblecart::PathTerrain*> hills = SceneObjectsOf<Cobblecart::PathTerrain>();
        ASSERT_EQ(1u, hills.size());
        hill = hills[0];
        // One page of styles: one material, of the edge shader, with the lookup of the points.
        ZizavEngine::Renderer* strip = hill->get_Edge()->GetRenderer();
        ASSERT_TRUE(IsAlive(strip));
        ASSERT_EQ(1, strip->get_sharedMaterials()->Length());
        ZizavEngine::Material* look = strip->get_sharedMaterial();
        EXPECT_EQ(Manifest::Shaders::kTerrainEdge, Utf8(look->get_shader()->get_name()));
        EXPECT_EQ((*hill->get_Edge()->lookupTextures)[0], look->GetTexture(System::String::New("_LookupTex")));
    }));
    ASSERT_NE(nullptr, hill);
    ASSERT_TRUE(s_Harness->Frames(3));
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    GameObject* eye = scene != nullptr ? scene->FindRoot(Level::kCamera) : nullptr;
    ASSERT_NE(nullptr, eye);
    const Camera* camera = eye->QueryComponent<Camera>();
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    ASSERT_GT(frame.width, 0u);
    if (const char* shot = std::getenv("COBBLE_EDGE_SHOT"))
        plat::WritePNG(shot, frame);
    // On segments whose two points share a style, halfway along and halfway across the strip
    // between the path and its outer edge.
    int grass = 0, stone = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        const Vector3 origin = hill->get_transform()->get_position();
        auto* outer = hill->get_Edge()->offsets;
        ASSERT_NE(nullptr, outer);
        for (std::int32_t i = 0; i + 1 < hill->points->Count() && i + 1 < outer->Length(); ++i)
        {
            const std::int32_t style = (*hill->points)[i]->styleIndex;
            if ((*hill->points)[i + 1]->styleIndex != style)
                continue;
            const Cobblecart::PathPoint* p = (*hill->points)[i];
            const Cobblecart::PathPoint* q = (*hill->points)[i + 1];
            const Vector3 o = (*outer)[i], n = (*outer)[i + 1];
            const float x = (p->x + q->x + o.x + n.x) * 0.25f, y = (p->y + q->y + o.y + n.y) * 0.25f;
            const Vector3f at = camera->WorldToScreenPoint(Vector3f(origin.x + x, origin.y + y, Manifest::TerrainLevels::kHillDepth));
            if (at.x < frame.width * 0.05f || at.x > frame.width * 0.95f || at.y < frame.height * 0.05f || at.y > frame.height * 0.95f)
                continue;
            const std::uint32_t pixel = frame.Pixel(uint32_t(std::floor(at.x)), uint32_t(int(frame.height) - 1 - int(std::floor(at.y))));
            const int r = int(pixel >> 24), g = int((pixel >> 16) & 0xFF);
            if (style == 0)
            {
                EXPECT_GT(g, r + 40) << "grass on segment " << i << std::hex << " " << pixel;
                ++grass;
            }
            else
            {
                EXPECT_LT(std::abs(g - r), 20) << "stone on segment " << i << std::hex << " " << pixel;
                ++stone;
            }
        }
    }));
    EXPECT_GT(grass, 0);
    EXPECT_GT(stone, 0);
}

TEST_F(GameEpisodeStartup, ACrateInTheWayExplodesWhenTheMachineRunsIntoIt)
{
    Cobblecart::LevelManager* level = LoadLevel(kDunes);
    ASSERT_NE(nullptr, level);
    std::vector<Cobblecart::ExplosiveCrate*> crates;
    ASSERT_TRUE(s_Harness->Step([&] { crates = SceneObjectsOf<Cobblecart::ExplosiveCrate>(); }));
    ASSERT_EQ(1u, crates.size());
    const std::int32_t before = Cobblecart::GameProgress::GetInt(Manifest::Crates::kExplosionCountKey, 0);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    ASSERT_TRUE(RunSolution(level, solution, nullptr));
    EXPECT_FALSE(IsAlive(crates[0]));
    EXPECT_EQ(before + 1, Cobblecart::GameProgress::GetInt(Manifest::Crates::kExplosionCountKey, 0));
}

// A crate blown up in a run stands again, whole, at its place when the player goes back to
// building, and the next run sets it off on the way to the goal again.
TEST_F(GameEpisodeStartup, ACrateBlownUpInARunStandsAgainAtItsPlaceBackInBuilding)
{
    Cobblecart::LevelManager* level = LoadLevel(kDunes);
    ASSERT_NE(nullptr, level);
    std::vector<Cobblecart::ExplosiveCrate*> crates;
    Vector3 place {};
    ASSERT_TRUE(s_Harness->Step([&] { crates = SceneObjectsOf<Cobblecart::ExplosiveCrate>(); }));
    ASSERT_EQ(1u, crates.size());
    ASSERT_TRUE(s_Harness->Step([&] { place = crates[0]->get_transform()->get_position(); }));
    const std::int32_t before = Cobblecart::GameProgress::GetInt(Manifest::Crates::kExplosionCountKey, 0);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    ASSERT_TRUE(solutiontesting::StartSolutionRun(*s_Harness, level, solution));
    for (int frame = 0; frame < 2400 && IsAlive(crates[0]); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_FALSE(IsAlive(crates[0])) << "the machine sets the crate off";
    ASSERT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    // The build button, pressed during the run.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandBuild}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] {
        crates = SceneObjectsOf<Cobblecart::ExplosiveCrate>();
        ASSERT_EQ(1u, crates.size());
        Cobblecart::ExplosiveCrate* crate = crates[0];
        EXPECT_TRUE(crate->get_gameObject()->get_activeInHierarchy());
        EXPECT_FALSE(crate->exploded);
        EXPECT_TRUE(GetComponentOf<ZizavEngine::SpriteRenderer>(crate->get_gameObject())->get_enabled());
        const Vector3 at = crate->get_transform()->get_position();
        EXPECT_NEAR(place.x, at.x, 0.1f);
        EXPECT_NEAR(place.y, at.y, 0.25f);
        EXPECT_NEAR(place.z, at.z, 1e-4f);
    }));
    ASSERT_TRUE(RunSolution(level, solution, nullptr));
    EXPECT_FALSE(IsAlive(crates[0]));
    EXPECT_EQ(before + 2, Cobblecart::GameProgress::GetInt(Manifest::Crates::kExplosionCountKey, 0));
}

TEST_F(GameEpisodeStartup, TheRocketBurnsForItsBurnTimeAndCarriesTheMachineOverTheHill)
{
    Cobblecart::LevelManager* level = LoadLevel(kLaunch);
    ASSERT_NE(nullptr, level);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    Cobblecart::RocketPart* rocket = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { rocket = plat::do2rur::As<Cobblecart::RocketPart>(level->get_Contraption()->FindPartOfType(PartTypes::kRocket)); }));
    ASSERT_NE(nullptr, rocket);
    int burning = 0, pushedForward = 0;
    ASSERT_TRUE(RunSolution(level, solution, [&] {
        if (!IsAlive(rocket) || !rocket->IsBurning())
            return;
        ++burning;
        // Turned on its side, it pushes the machine towards the goal.
        const Vector3 d = rocket->get_transform()->get_rotation() * rocket->thrustDirection;
        pushedForward += d.x > 0.9f && rocket->get_LastThrust() > 0.0f;
    }));
    ASSERT_TRUE(IsAlive(rocket));
    EXPECT_TRUE(rocket->fired);
    // Burning from the end of its fuse through its burn time and fade, sixty frames a second.
    const float seconds = float(burning) / 60.0f;
    EXPECT_GT(seconds, rocket->burnTime * 0.8f) << burning;
    EXPECT_LT(seconds, rocket->fuseTime + rocket->burnTime + rocket->fadeTime + 0.2f) << burning;
    EXPECT_GT(pushedForward, burning / 2);
}

TEST_F(GameEpisodeStartup, TheRopeTowsItsTrailerOverTheHillWithoutBreaking)
{
    Cobblecart::LevelManager* level = LoadLevel(kTow);
    ASSERT_NE(nullptr, level);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    Cobblecart::RopePart* rope = nullptr;
    Cobblecart::BasePart* trailer = nullptr;
    float trailerStart = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        rope = plat::do2rur::As<Cobblecart::RopePart>(level->get_Contraption()->FindPartOfType(PartTypes::kRope));
        trailer = level->get_Contraption()->FindPartAt(0, 1);
        ASSERT_NE(nullptr, trailer);
        trailerStart = trailer->Position().x;
    }));
    ASSERT_NE(nullptr, rope);
    float longest = 0;
    ASSERT_TRUE(RunSolution(level, solution, [&] {
        if (IsAlive(rope) && rope->NodeCount() > 0)
            longest = std::max(longest, level->get_Contraption()->FindPartOfType10()->Position().x - trailer->Position().x);
    }));
    EXPECT_EQ(Cobblecart::RopePart::kNodeCount, rope->NodeCount());
    EXPECT_FALSE(rope->get_IsCut());
    // The trailer came along, never farther behind than the stretched rope reaches.
    EXPECT_GT(trailer->Position().x - trailerStart, 15.0f);
    EXPECT_LT(longest, 8.0f);
}

TEST_F(GameEpisodeStartup, TheWeightHangsUnderItsSupportAllTheWayToTheGoal)
{
    Cobblecart::LevelManager* level = LoadLevel(kQuarry);
    ASSERT_NE(nullptr, level);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    Cobblecart::HangingWeightPart* weight = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { weight = plat::do2rur::As<Cobblecart::HangingWeightPart>(level->get_Contraption()->FindPartOfType(PartTypes::kHangingWeight)); }));
    ASSERT_NE(nullptr, weight);
    int frames = 0;
    float farthest = 0;
    ASSERT_TRUE(RunSolution(level, solution, [&] {
        if (!IsAlive(weight) || !IsAlive(weight->support))
            return;
        ++frames;
        const Vector3 a = weight->Position(), b = weight->support->Position();
        farthest = std::max(farthest, std::hypot(a.x - b.x, a.y - b.y));
    }));
    EXPECT_TRUE(weight->IsAttached());
    EXPECT_TRUE(IsAlive(weight->GetSpring()));
    EXPECT_GT(frames, 60);
    // Held on its spring the whole way: never farther from its support than a cell and the
    // spring's stretched reach.
    EXPECT_LT(farthest, 1.5f + 2.0f * Cobblecart::HangingWeightPart::MaxDistanceFor(weight->size)) << farthest;
}

// The gale's wind zone takes the machine's parts while they are in its box and lets them go when
// they leave it; the machine climbs the hill under it and sets off the crate on the far side.
TEST_F(GameEpisodeStartup, TheGalesWindZoneTakesTheMachinesPartsUpItsHillAndLetsThemGoBeyondIt)
{
    int gale = -1;
    for (int index = 0; index < Flow()->get_LevelCount() && gale < 0; ++index)
        if (Utf8(Cobblecart::LevelCatalog::GetLevelNameOf(0, index)) == Manifest::WindZones::kLevelName)
            gale = index;
    ASSERT_GE(gale, 0);
    Cobblecart::LevelManager* level = LoadLevel(gale);
    ASSERT_NE(nullptr, level);
    std::vector<Cobblecart::ForceZone*> zones;
    std::vector<Cobblecart::ExplosiveCrate*> crates;
    ASSERT_TRUE(s_Harness->Step([&] {
        zones = SceneObjectsOf<Cobblecart::ForceZone>();
        crates = SceneObjectsOf<Cobblecart::ExplosiveCrate>();
    }));
    ASSERT_EQ(1u, zones.size());
    ASSERT_EQ(1u, crates.size());
    Cobblecart::ForceZone* zone = zones[0];
    EXPECT_EQ(Cobblecart::ForceZone::kModePush, zone->mode);
    EXPECT_EQ(Manifest::WindZones::kStrength, zone->strength);
    EXPECT_EQ(Manifest::WindZones::kAngle, zone->angle);
    // The level's scale makes the unit box the zone's size.
    Vector3 size {};
    ASSERT_TRUE(s_Harness->Step([&] { size = GetComponentOf<ZizavEngine::BoxCollider>(zone->get_gameObject())->get_bounds().m_Extents * 2.0f; }));
    EXPECT_NEAR(9.0f, size.x, 1e-3f);
    EXPECT_NEAR(5.0f, size.y, 1e-3f);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    int most = 0, framesInside = 0, strangers = 0;
    ASSERT_TRUE(RunSolution(level, solution, [&] {
        const std::int32_t count = zone->inside != nullptr ? zone->inside->Count() : 0;
        most = std::max(most, static_cast<int>(count));
        framesInside += count > 0;
        for (std::int32_t i = 0; i < count; ++i)
            strangers += !IsAlive(GetComponentOf<Cobblecart::BasePart>((*zone->inside)[i]));
    }));
    // Every part of the machine was in the wind at once at some point, and only parts.
    EXPECT_GE(most, static_cast<int>(solution.layout.GetUnits().size()));
    EXPECT_GT(framesInside, 30);
    EXPECT_EQ(0, strangers);
    // At the goal, past the zone, none is left in it.
    EXPECT_EQ(0, zone->inside->Count());
    EXPECT_FALSE(IsAlive(crates[0]));
}

// A standing explosive crate fizzes now and then: its fuse's interval player plays the fizz under
// the fuse through the sound manager, a random one to two seconds apart, each copy gone with its
// clip.
TEST_F(GameEpisodeStartup, AStandingExplosiveCrateFizzesUnderItsFuseOneToTwoSecondsApart)
{
    Cobblecart::LevelManager* level = LoadLevel(kDunes);
    ASSERT_NE(nullptr, level);
    ZizavEngine::Transform* fuse = nullptr;
    Cobblecart::IntervalSoundPlayer* player = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::vector<Cobblecart::ExplosiveCrate*> crates = SceneObjectsOf<Cobblecart::ExplosiveCrate>();
        ASSERT_EQ(1u, crates.size());
        fuse = crates[0]->get_transform()->Find(System::String::New(Manifest::TerrainLevels::kCrateFuse));
        ASSERT_TRUE(IsAlive(fuse));
        player = GetComponentOf<Cobblecart::IntervalSoundPlayer>(fuse->get_gameObject());
    }));
    ASSERT_NE(nullptr, player);
    EXPECT_TRUE(player->followObject);
    EXPECT_EQ(1.0f, player->minInterval);
    EXPECT_EQ(2.0f, player->maxInterval);
    // Over eight seconds of the game's clock, each new copy under the fuse is a fizz started.
    std::vector<float> starts;
    ZizavEngine::AudioSource* last = nullptr;
    int mostAtOnce = 0;
    const float from = ZizavEngine::Time::get_time();
    for (int frame = 0; frame < 2000 && ZizavEngine::Time::get_time() - from < 8.0f; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        int copies = 0;
        for (std::int32_t i = 0; i < fuse->get_childCount(); ++i)
        {
            auto* copy = GetComponentOf<ZizavEngine::AudioSource>(fuse->GetChild(i)->get_gameObject());
            if (copy == nullptr || copy->get_clip() == nullptr || copy->get_clip()->get_name()->ToUtf8() != Manifest::TerrainLevels::kCrateFizzSound)
                continue;
            ++copies;
            if (copy != last && copy->get_isPlaying())
            {
                last = copy;
                starts.push_back(ZizavEngine::Time::get_time());
            }
        }
        mostAtOnce = std::max(mostAtOnce, copies);
    }
    ASSERT_GE(starts.size(), 3u);
    EXPECT_LE(starts.size(), 9u);
    for (size_t i = 1; i < starts.size(); ++i)
    {
        EXPECT_GE(starts[i] - starts[i - 1], 1.0f - 0.05f) << i;
        EXPECT_LE(starts[i] - starts[i - 1], 2.0f + 0.05f) << i;
    }
    // A quarter-second fizz is gone long before the next.
    EXPECT_EQ(1, mostAtOnce);
}

// The gale's wind is heard while the machine is in it: the zone's own looping gust starts through
// the sound manager as the first part comes into the box, fading in to its volume, and fades out
// and stops as parts leave it.
TEST_F(GameEpisodeStartup, TheGalesWindBlowsAudiblyWhileTheMachineIsInItsZone)
{
    int gale = -1;
    for (int index = 0; index < Flow()->get_LevelCount() && gale < 0; ++index)
        if (Utf8(Cobblecart::LevelCatalog::GetLevelNameOf(0, index)) == Manifest::WindZones::kLevelName)
            gale = index;
    ASSERT_GE(gale, 0);
    Cobblecart::LevelManager* level = LoadLevel(gale);
    ASSERT_NE(nullptr, level);
    std::vector<Cobblecart::SoundTriggerZone*> zones;
    ASSERT_TRUE(s_Harness->Step([&] { zones = SceneObjectsOf<Cobblecart::SoundTriggerZone>(); }));
    ASSERT_EQ(1u, zones.size());
    Cobblecart::SoundTriggerZone* sound = zones[0];
    Cobblecart::ForceZone* wind = GetComponentOf<Cobblecart::ForceZone>(sound->get_gameObject());
    ASSERT_NE(nullptr, wind);
    ZizavEngine::AudioSource* gust = sound->get_Source();
    ASSERT_NE(nullptr, gust);
    ASSERT_NE(nullptr, gust->get_clip());
    EXPECT_EQ(std::string(Manifest::WindZones::kGustSound), gust->get_clip()->get_name()->ToUtf8());
    EXPECT_TRUE(gust->get_loop());
    EXPECT_FALSE(gust->get_isPlaying());
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    EXPECT_FALSE(gust->get_isPlaying());
    int playingBeforeAnyPartIn = 0, framesHeard = 0;
    float loudest = 0.0f;
    ASSERT_TRUE(RunSolution(level, solution, [&] {
        const std::int32_t inside = wind->inside != nullptr ? wind->inside->Count() : 0;
        const bool playing = gust->get_isPlaying();
        playingBeforeAnyPartIn += playing && inside == 0 && framesHeard == 0;
        framesHeard += playing;
        if (playing)
            loudest = std::max(loudest, gust->get_volume());
    }));
    EXPECT_EQ(0, playingBeforeAnyPartIn);
    EXPECT_GT(framesHeard, 30);
    EXPECT_NEAR(Manifest::WindZones::kGustVolume, loudest, 1e-3f);
    // At the goal, with every part past the zone, the gust has faded out and stopped.
    for (int frame = 0; frame < 120 && gust->get_isPlaying(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(gust->get_isPlaying());
}

// Bodies far along the level wait frozen and asleep from the intro's state until the machine's
// core comes within range, and freeze again when it leaves unless told to stay awake.
TEST_F(GameEpisodeStartup, AProximityFreezeHoldsItsBodiesUntilTheCoreComesNear)
{
    Cobblecart::LevelManager* level = LoadLevel(kDunes);
    ASSERT_NE(nullptr, level);
    Cobblecart::ProximityFreeze* freeze = nullptr;
    ZizavEngine::Rigidbody* bodies[2] = {};
    Vector3 core {};
    ASSERT_TRUE(s_Harness->Step([&] {
        core = level->get_Contraption()->FindPartOfType10()->get_transform()->get_position();
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("FrozenPile"));
        holder->get_transform()->set_position(Vector3 {core.x + 40.0f, core.y + 30.0f, core.z});
        for (int i = 0; i < 2; ++i)
        {
            auto* box = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Box"));
            box->get_transform()->SetParent(holder->get_transform(), false);
            Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(box);
            bodies[i] = Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(box);
            bodies[i]->set_useGravity(false);
            bodies[i]->set_constraints(8 * (i + 1));
        }
        freeze = Cobblecart::AddComponentTo<Cobblecart::ProximityFreeze>(holder);
        freeze->wakeRangeSquared = 25.0f;
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_EQ(2, freeze->bodies->Length());
        // Nothing frozen and no target sought before the freezing state.
        EXPECT_FALSE(freeze->frozen);
        freeze->OnGameStateChanged(Cobblecart::GameState::Running);
        EXPECT_FALSE(freeze->frozen);
        EXPECT_EQ(nullptr, freeze->target);
        freeze->OnGameStateChanged(Cobblecart::ProximityFreeze::kFreezeState);
        EXPECT_TRUE(freeze->frozen);
        for (auto* body : bodies)
            EXPECT_EQ(Cobblecart::ProximityFreeze::kAllFrozen, body->get_constraints());
        // The running machine comes with the run: the frozen bodies find its core then.
        EXPECT_EQ(nullptr, freeze->target);
        EXPECT_TRUE(Cobblecart::LevelFinish::Of(level)->StartRun());
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_NE(nullptr, freeze->target);
        EXPECT_EQ(level->GetGameModeValueB()->FindPartOfType10()->get_transform(), freeze->target);
        EXPECT_TRUE(freeze->frozen);
        // Exactly at the range is still out of it.
        freeze->get_transform()->set_position(Vector3 {freeze->target->get_position().x + 5.0f, freeze->target->get_position().y, freeze->target->get_position().z});
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(freeze->frozen);
        const Vector3 at = freeze->target->get_position();
        freeze->get_transform()->set_position(Vector3 {at.x + 3.0f, at.y, at.z});
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(freeze->frozen);
        EXPECT_EQ(8, bodies[0]->get_constraints());
        EXPECT_EQ(16, bodies[1]->get_constraints());
        // Away again: frozen again, a destroyed body skipped.
        ZizavEngine::Object::DestroyImmediate(bodies[0]->get_gameObject());
        freeze->get_transform()->set_position(Vector3 {core.x + 40.0f, core.y + 30.0f, core.z});
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(freeze->frozen);
        EXPECT_EQ(Cobblecart::ProximityFreeze::kAllFrozen, bodies[1]->get_constraints());
        // Told to stay awake, the first wake lasts.
        freeze->stayAwake = true;
        const Vector3 at = freeze->target->get_position();
        freeze->get_transform()->set_position(Vector3 {at.x + 1.0f, at.y, at.z});
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { freeze->get_transform()->set_position(Vector3 {core.x + 40.0f, core.y + 30.0f, core.z}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(freeze->frozen);
        EXPECT_EQ(16, bodies[1]->get_constraints());
        ZizavEngine::Object::Destroy(freeze->get_gameObject());
    }));
}

// A rotation lock puts back, frame by frame, the rotation components its body's constraints
// freeze, at their values at start; the free components and w keep what the body turned to. A
// body without the lock keeps any turn.
TEST_F(GameEpisodeStartup, ARotationLockHoldsTheFrozenRotationComponentsAtTheirStartValues)
{
    using ZizavEngine::Quaternion;
    Cobblecart::LevelManager* level = LoadLevel(kDunes);
    ASSERT_NE(nullptr, level);
    // Every mix of the two below is a unit rotation of its own, so what the transform holds is
    // exactly the mix.
    const Quaternion start {0.5f, -0.5f, 0.5f, 0.5f};
    const Quaternion turned {0.5f, 0.5f, -0.5f, 0.5f};
    const struct
    {
        std::int32_t constraints;
        bool locked;
        Quaternion held;
    } cases[] = {
        {Cobblecart::RotationLock::kFreezeRotationZ, true, {turned.x, turned.y, start.z, turned.w}},
        {Cobblecart::RotationLock::kFreezeRotationX | Cobblecart::RotationLock::kFreezeRotationY, true, {start.x, start.y, turned.z, turned.w}},
        {0, true, turned},
        {Cobblecart::RotationLock::kFreezeRotationZ, false, turned},
    };
    std::vector<ZizavEngine::Transform*> boxes;
    ASSERT_TRUE(s_Harness->Step([&] {
        const Vector3 core = level->get_Contraption()->FindPartOfType10()->get_transform()->get_position();
        for (std::size_t i = 0; i < std::size(cases); ++i)
        {
            auto* box = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("LockedBox"));
            box->get_transform()->set_position(Vector3 {core.x + 40.0f + 3.0f * static_cast<float>(i), core.y + 30.0f, core.z});
            box->get_transform()->set_localRotation(start);
            Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(box);
            auto* body = Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(box);
            body->set_useGravity(false);
            body->set_constraints(cases[i].constraints);
            if (cases[i].locked)
                Cobblecart::AddComponentTo<Cobblecart::RotationLock>(box);
            boxes.push_back(box->get_transform());
        }
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        for (ZizavEngine::Transform* box : boxes)
            box->set_localRotation(turned);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        for (std::size_t i = 0; i < std::size(cases); ++i)
        {
            const Quaternion& h = cases[i].held;
            const Quaternion now = boxes[i]->get_localRotation();
            EXPECT_NEAR(h.x, now.x, 1e-5f) << i;
            EXPECT_NEAR(h.y, now.y, 1e-5f) << i;
            EXPECT_NEAR(h.z, now.z, 1e-5f) << i;
            EXPECT_NEAR(h.w, now.w, 1e-5f) << i;
        }
        for (ZizavEngine::Transform* box : boxes)
            ZizavEngine::Object::Destroy(box->get_gameObject());
    }));
}

// Every social-services call goes through the reporter to its one backend: by default progress
// reaches the game services; with the stub backend set, the reporter still keeps the progress
// but nothing leaves, and the stub answers its two queries with true and false.
TEST_F(GameEpisodeStartup, TheAchievementReporterForwardsToTheBackendItWasGiven)
{
    using plat::gamekit::GameCenterFake;
    Cobblecart::AchievementReporter* reporter = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance(); }));
    ASSERT_NE(nullptr, reporter);
    GameCenterFake::WaitForCompletions();
    const std::size_t before = GameCenterFake::Reported().size();
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("SocialStub"));
        Cobblecart::AchievementReporter::SetPlatform(Cobblecart::AddComponentTo<Cobblecart::NullSocialBackend>(holder));
        EXPECT_TRUE(reporter->Operation0());
        EXPECT_FALSE(reporter->Operation12());
        EXPECT_TRUE(reporter->ReportProgress(System::String::New("cobblecart.episode.stubbed"), 30.0));
        EXPECT_EQ(30.0, reporter->GetProgress(System::String::New("cobblecart.episode.stubbed")));
    }));
    GameCenterFake::WaitForCompletions();
    ASSERT_TRUE(s_Harness->Frames(2));
    GameCenterFake::WaitForCompletions();
    EXPECT_EQ(before, GameCenterFake::Reported().size());
    // The game-services backend again for what follows.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::AchievementReporter::SetPlatform(plat::do2rur::New<Cobblecart::GameServicesBackend>()); }));
}

// The timed level's pieces under the level camera, found in the loaded scene.
struct TimedPieces
{
    Cobblecart::LevelTimerLabel* label = nullptr;
    Cobblecart::ExtraTimeOffer* offer = nullptr;
    Cobblecart::ExtraTimeCountdown* countdown = nullptr;
};

TimedPieces FindTimedPieces()
{
    TimedPieces pieces;
    for (auto* label : SceneObjectsOf<Cobblecart::LevelTimerLabel>())
        pieces.label = label;
    ZizavEngine::Transform* camera = IsAlive(pieces.label) ? pieces.label->get_transform()->get_parent() : nullptr;
    if (camera == nullptr)
        return pieces;
    // The offer and the countdown may be hidden, where a search of the scene misses them.
    if (ZizavEngine::Transform* offer = camera->Find(System::String::New(Manifest::TimeLimit::kOfferObject)))
        pieces.offer = GetComponentOf<Cobblecart::ExtraTimeOffer>(offer->get_gameObject());
    if (ZizavEngine::Transform* countdown = camera->Find(System::String::New(Manifest::TimeLimit::kCountdownObject)))
        pieces.countdown = GetComponentOf<Cobblecart::ExtraTimeCountdown>(countdown->get_gameObject());
    return pieces;
}

// Drawn where the level camera sees it: its renderer on, its text set, inside the view.
void ExpectShownText(ZizavEngine::TextMesh* text, const std::string& expected)
{
    ASSERT_TRUE(IsAlive(text));
    EXPECT_TRUE(text->get_gameObject()->get_activeInHierarchy());
    auto* renderer = GetComponentOf<ZizavEngine::Renderer>(text->get_gameObject());
    ASSERT_TRUE(IsAlive(renderer));
    EXPECT_TRUE(renderer->get_enabled());
    EXPECT_EQ(expected, Utf8(text->get_text()));
    auto* camera = GetComponentOf<ZizavEngine::Camera>(text->get_transform()->get_root()->get_gameObject());
    ASSERT_TRUE(IsAlive(camera));
    const Vector3 at = camera->WorldToViewportPoint(text->get_transform()->get_position());
    EXPECT_GT(at.x, 0.5f);
    EXPECT_LT(at.x, 1.0f);
    EXPECT_GT(at.y, 0.5f);
    EXPECT_LT(at.y, 1.0f);
}

// The seconds a timer text shows.
float ShownSeconds(ZizavEngine::TextMesh* text)
{
    return std::stof(Utf8(text->get_text()));
}

ZizavEngine::Color MainColour(ZizavEngine::TextMesh* text)
{
    return GetComponentOf<ZizavEngine::Renderer>(text->get_gameObject())->get_material()->get_color();
}

// The ads service of a timed-level test, and the offer's state put back after it.
struct TimedLevelAds
{
    Cobblecart::LocalAdsService service;
    TimedLevelAds() { Cobblecart::AdPlacements::set_Service(&service); }
    ~TimedLevelAds()
    {
        Cobblecart::AdPlacements::set_Service(nullptr);
        Cobblecart::ExtraTimeOffer::ResetStatics();
        Cobblecart::GameTime::SetPaused(false);
    }
};

std::vector<int> s_CarriedCodes;
void OnCarriedCode(System::Object*, const Cobblecart::NotificationCodeEvent& event)
{
    s_CarriedCodes.push_back(event.code);
}

TEST_F(GameEpisodeStartup, ATimedLevelShowsItsRemainingTimeAndAWatchedVideoBuysSecondsThatCountDown)
{
    namespace Limit = Manifest::TimeLimit;
    TimedLevelAds timedAds;
    Cobblecart::LocalAdsService& ads = timedAds.service;
    const std::string placement = Cobblecart::ExtraTimeOffer::Placement();

    // An untimed level keeps the remaining time hidden and makes no offer.
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(s_Harness->Frames(2));
    TimedPieces pieces = FindTimedPieces();
    ASSERT_TRUE(IsAlive(pieces.label));
    ASSERT_TRUE(IsAlive(pieces.offer));
    ASSERT_TRUE(IsAlive(pieces.countdown));
    EXPECT_EQ(0.0f, Cobblecart::LevelTimerSettings::Of(level)->get_TimeLimit());
    EXPECT_FALSE(pieces.label->timerRoot->get_activeSelf());
    EXPECT_FALSE(pieces.offer->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { ads.ReportState(placement, 3); }));
    EXPECT_FALSE(pieces.offer->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { ads.ReportState(placement, 4); }));

    // The timed level shows its whole limit while it builds.
    level = LoadLevel(1);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(Limit::kTimedLevel, Utf8(Cobblecart::LevelSetup::Of(level)->GetLevelName()));
    ASSERT_TRUE(s_Harness->Frames(2));
    pieces = FindTimedPieces();
    ASSERT_TRUE(IsAlive(pieces.label));
    EXPECT_EQ(Limit::kTimedLevelLimit, Cobblecart::LevelTimerSettings::Of(level)->get_TimeLimit());
    EXPECT_TRUE(pieces.label->timerRoot->get_activeSelf());
    ExpectShownText(pieces.label->mainText, "20.00");
    ExpectShownText(pieces.label->shadowText, "20.00");
    // No video yet: no offer. One gets ready: the badge shows its seconds.
    EXPECT_FALSE(pieces.offer->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { ads.ReportState(placement, 3); }));
    ASSERT_TRUE(pieces.offer->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Frames(1));
    auto* offerLabel = GetComponentOf<ZizavEngine::TextMesh>(pieces.offer->get_transform()->Find(System::String::New(Limit::kOfferLabel))->get_gameObject());
    ExpectShownText(offerLabel, "+2s");
    {
        // On screen: the badge's gold rim beside its clock face, where the sky was before.
        ASSERT_TRUE(s_Harness->Frames(2));
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        ASSERT_GT(frame.width, 0u);
        const Vector3 centre = pieces.offer->get_transform()->get_position();
        ZizavEngine::Transform* badge = pieces.offer->get_transform();
        const float rim = Limit::kOfferSize * 0.38f * badge->get_localScale().x * badge->get_parent()->get_localScale().x;
        const Vector3 at = Cobblecart::GuiManager::FindTaggedComponent()->WorldToScreenPoint(Vector3 {centre.x - rim, centre.y, centre.z});
        const std::uint32_t pixel = frame.Pixel(std::uint32_t(at.x), std::uint32_t(int(frame.height) - 1 - int(at.y)));
        const int r = int(pixel >> 24), b = int((pixel >> 8) & 0xff);
        EXPECT_GT(r, 150) << std::hex << pixel;
        EXPECT_LT(b, 120) << std::hex << pixel;
    }

    // The run: the label counts the limit down from the time run so far.
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    bool started = false;
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
    ASSERT_TRUE(started);
    ASSERT_TRUE(s_Harness->Step([&] { level->set_RunTime(7.5f); }));
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    EXPECT_NEAR(20.0f - level->get_RunTime(), ShownSeconds(pieces.label->mainText), 0.1f);
    EXPECT_LT(ShownSeconds(pieces.label->mainText), 12.6f);
    EXPECT_EQ(1.0f, MainColour(pieces.label->mainText).g);

    // A press plays the video with the game paused; watched, it adds its seconds and the
    // countdown pops in while the label waits.
    ASSERT_TRUE(IsAlive(GetComponentOf<Cobblecart::TouchButton>(pieces.offer->get_gameObject())));
    {
        // A tap on the badge, as a player gives it.
        const Cobblecart::PointerProvider before = Cobblecart::GetPointerProvider();
        Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
        const Vector3 at = pieces.offer->get_transform()->get_position();
        PointerTesting::s_Pointer = Cobblecart::PointerRecord {};
        // In the scripted pointer's pixels of the reference screen.
        const Vector3 screen = Cobblecart::GuiManager::FindTaggedComponent()->WorldToScreenPoint(at);
        PointerTesting::s_Pointer.position = Vector3 {screen.x * PointerTesting::kScreenWidth / float(ZizavEngine::Screen::get_width()),
            screen.y * PointerTesting::kScreenHeight / float(ZizavEngine::Screen::get_height()), 0.0f};
        PointerTesting::s_Pointer.pressed = true;
        PointerTesting::s_Pointer.held = true;
        PointerTesting::s_Pointer.touchCount = 1;
        const bool pressed = s_Harness->Frames(1);
        PointerTesting::s_Pointer.held = false;
        PointerTesting::s_Pointer.released = true;
        PointerTesting::s_Pointer.touchCount = 0;
        const bool released = s_Harness->Frames(1);
        PointerTesting::s_Pointer = Cobblecart::PointerRecord {};
        Cobblecart::SetPointerProvider(before);
        ASSERT_TRUE(pressed && released);
    }
    ASSERT_EQ((std::vector<std::string> {placement}), ads.shown);
    EXPECT_TRUE(Cobblecart::GameTime::get_IsPaused());
    ASSERT_TRUE(s_Harness->Step([&] { ads.ReportReward(placement, Cobblecart::AdPlacement::kRewardCompleted, ""); }));
    EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());
    EXPECT_FALSE(pieces.offer->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Cobblecart::ExtraTimeOffer::get_Granted());
    EXPECT_EQ(22.0f, Cobblecart::LevelTimerSettings::Of(level)->get_TimeLimit());
    ASSERT_TRUE(pieces.countdown->IsShown());
    const std::string frozen = Utf8(pieces.label->mainText->get_text());
    // A second offer in the level is refused.
    EXPECT_FALSE(Cobblecart::ExtraTimeOffer::CanOffer());
    // From the first tick on, its seconds go down each frame.
    std::vector<float> remaining;
    bool ticking = false;
    for (int frame = 0; frame < 400 && pieces.countdown->IsShown(); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ticking = ticking || !pieces.countdown->restartPending;
        if (ticking)
            remaining.push_back(pieces.countdown->remainingSeconds);
        EXPECT_EQ(frozen, Utf8(pieces.label->mainText->get_text()));
    }
    ASSERT_GT(remaining.size(), 20u);
    EXPECT_FALSE(pieces.countdown->IsShown());
    // Counted down from the two seconds, hundredths on the way, red at zero.
    EXPECT_GT(remaining.front(), 1.9f);
    EXPECT_TRUE(std::is_sorted(remaining.rbegin(), remaining.rend()));
    EXPECT_EQ(0.0f, remaining.back());
    ExpectShownText(pieces.countdown->mainText, "+00.00");
    EXPECT_NEAR(0.4f, MainColour(pieces.countdown->mainText).g, 1e-4f);
    // Grown in to its full size, the plate dropped into its place.
    EXPECT_NEAR(-0.88f, pieces.countdown->panelObject->get_transform()->get_localPosition().y, 0.1f);

    // The label takes over again from the longer limit; past it, the time goes red below zero.
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_NEAR(22.0f - level->get_RunTime(), ShownSeconds(pieces.label->mainText), 0.1f);
    ASSERT_TRUE(s_Harness->Step([&] { level->set_RunTime(23.25f); }));
    ASSERT_TRUE(s_Harness->Frames(3));
    const std::string past = Utf8(pieces.label->mainText->get_text());
    EXPECT_EQ('-', past.front()) << past;
    EXPECT_NEAR(0.4f, MainColour(pieces.label->mainText).g, 1e-4f);
    ExpectShownText(pieces.label->shadowText, past);

    // Back to building: a new attempt offers no second grant in the level.
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Building); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(pieces.offer->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { ads.ReportState(placement, 3); }));
    EXPECT_FALSE(pieces.offer->get_gameObject()->get_activeSelf());
}

TEST_F(GameEpisodeStartup, AVideoWatchedAfterTheGoalGivesItsSecondsToTheNextAttempt)
{
    namespace Limit = Manifest::TimeLimit;
    TimedLevelAds timedAds;
    Cobblecart::LocalAdsService& ads = timedAds.service;
    const std::string placement = Cobblecart::ExtraTimeOffer::Placement();
    Cobblecart::LevelManager* level = LoadLevel(1);
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(s_Harness->Frames(2));
    TimedPieces pieces = FindTimedPieces();
    ASSERT_TRUE(IsAlive(pieces.offer));
    ASSERT_TRUE(s_Harness->Step([&] { ads.ReportState(placement, 3); }));
    ASSERT_TRUE(pieces.offer->get_gameObject()->get_activeSelf());
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    ASSERT_TRUE(RunSolution(level, solution, nullptr));
    ASSERT_EQ(Cobblecart::GameState::GoalReached, level->get_GameState());
    // The goal reached, the video cannot be shown any more: the reward is granted as if it had
    // been watched, and kept for the next attempt.
    s_CarriedCodes.clear();
    Cobblecart::TypedEvent<Cobblecart::NotificationCodeEvent>::AddListener(nullptr, &OnCarriedCode);
    const float limit = Cobblecart::LevelTimerSettings::Of(level)->get_TimeLimit();
    ASSERT_TRUE(pieces.offer->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] {
        ads.ReportState(placement, 4);
        pieces.offer->OnButtonPressed();
    }));
    EXPECT_TRUE(pieces.offer->get_gameObject()->get_activeSelf());
    Cobblecart::TypedEvent<Cobblecart::NotificationCodeEvent>::RemoveListener(nullptr, &OnCarriedCode);
    EXPECT_EQ((std::vector<int> {Cobblecart::ExtraTimeOffer::kCarriedOverCode}), s_CarriedCodes);
    EXPECT_TRUE(Cobblecart::ExtraTimeOffer::get_CarryOver());
    EXPECT_EQ(limit, Cobblecart::LevelTimerSettings::Of(level)->get_TimeLimit());
    // The next attempt starts with the seconds added and the countdown ready.
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Building); }));
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_FALSE(Cobblecart::ExtraTimeOffer::get_CarryOver());
    EXPECT_TRUE(Cobblecart::ExtraTimeOffer::get_Granted());
    EXPECT_EQ(limit + 2.0f, Cobblecart::LevelTimerSettings::Of(level)->get_TimeLimit());
    EXPECT_TRUE(pieces.countdown->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Frames(2));
}
}

TEST_F(GameEpisodeStartup, AnItemGroupRaisesAndLowersItsCratesAndLightsItsSavedMarker)
{
    namespace Groups = Manifest::ItemGroups;
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(s_Harness->Frames(2));
    const std::vector<Cobblecart::RaisableItemGroup*> groups = SceneObjectsOf<Cobblecart::RaisableItemGroup>();
    ASSERT_EQ(1u, groups.size());
    Cobblecart::RaisableItemGroup* group = groups[0];
    ASSERT_EQ(3, group->items->Count());
    ASSERT_EQ(3, group->get_MarkerFound());
    const auto drawn = [](ZizavEngine::Transform* at) {
        auto* renderer = GetComponentOf<ZizavEngine::Renderer>(at->get_gameObject());
        return IsAlive(renderer) && renderer->get_enabled();
    };
    const auto light = [&](int m) {
        return group->get_transform()->Find(System::String::New((Groups::kMarkerPrefix + std::to_string(m)).c_str()))->Find(System::String::New(Groups::kMarkerLight));
    };
    ZizavEngine::Transform* crate = (*group->items)[1]->get_transform();
    ZizavEngine::Transform* plank = group->get_transform()->Find(System::String::New(Groups::kPlatform));
    ZizavEngine::Transform* handle = group->linkedAnimator->get_transform()->Find(System::String::New(Groups::kLinkedResetChild));
    // Down and hidden until its first toggle; the level's marker starts at the first.
    const float restY = crate->get_position().y;
    EXPECT_FALSE(group->get_Raised());
    EXPECT_FALSE(drawn(crate));
    EXPECT_FALSE(drawn(plank));
    const std::string key = Cobblecart::RaisableItemGroup::GetProgressKey();
    EXPECT_NE(std::string::npos, key.find(Utf8(Flow()->GetCurrentSceneName())));
    EXPECT_EQ(0, Cobblecart::GameProgress::GetInt(key, -1));

    // Only the three marker codes choose a marker; 41 is the second.
    const auto send = [&](std::int32_t code) {
        return s_Harness->Step([code] { Cobblecart::TypedEvent<Cobblecart::NotificationCodeEvent>::Send(Cobblecart::NotificationCodeEvent {code}); });
    };
    ASSERT_TRUE(send(39));
    ASSERT_TRUE(send(43));
    EXPECT_EQ(0, Cobblecart::GameProgress::GetInt(key, -1));
    ASSERT_TRUE(send(41));
    EXPECT_EQ(1, Cobblecart::GameProgress::GetInt(key, -1));
    EXPECT_FALSE(drawn(light(1)));
    EXPECT_TRUE(drawn(light(2)));
    EXPECT_FALSE(drawn(light(3)));
    // With the level's groups off, codes are ignored.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::LevelItemGroups::Of(level)->itemGroupsEnabled = false; }));
    ASSERT_TRUE(send(42));
    EXPECT_EQ(1, Cobblecart::GameProgress::GetInt(key, -1));
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::LevelItemGroups::Of(level)->itemGroupsEnabled = true; }));

    // A toggle shows the group, plays its rise and the lever's pull, and lifts the crates; a
    // second toggle while they move is ignored.
    ASSERT_TRUE(s_Harness->Step([&] { group->RequestToggle(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(group->get_Raised());
    EXPECT_TRUE(group->get_Moving());
    EXPECT_TRUE(drawn(crate));
    EXPECT_TRUE(drawn(plank));
    EXPECT_TRUE(drawn(light(2)));
    EXPECT_FALSE(drawn(light(1)));
    ASSERT_TRUE(s_Harness->Step([&] { group->Toggle(); }));
    EXPECT_TRUE(group->get_Raised());
    ASSERT_TRUE(s_Harness->Frames(30));
    const float halfway = crate->get_position().y;
    EXPECT_GT(halfway, restY + 1.0f);
    EXPECT_LT(halfway, restY + Groups::kRaiseHeight - 1.0f);
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_FALSE(group->get_Moving());
    EXPECT_FLOAT_EQ(restY + Groups::kRaiseHeight, crate->get_position().y);
    EXPECT_NEAR(Groups::kRaiseHeight, plank->get_localPosition().y, 0.05f);
    EXPECT_GT(std::fabs(handle->get_localRotation().z), 0.3f);
    {
        // On screen: the raised crate's wood and the lit second lamp beside the dark first.
        ASSERT_TRUE(s_Harness->Frames(2));
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        ASSERT_GT(frame.width, 0u);
        const auto pixelAt = [&](Vector3 world) {
            const Vector3 at = Cobblecart::GuiManager::FindTaggedComponent()->WorldToScreenPoint(world);
            return frame.Pixel(std::uint32_t(at.x), std::uint32_t(int(frame.height) - 1 - int(at.y)));
        };
        const auto channel = [](std::uint32_t pixel, int shift) { return int((pixel >> shift) & 0xff); };
        const Vector3 c = crate->get_position();
        const std::uint32_t wood = pixelAt(Vector3 {c.x + 0.25f, c.y + 0.05f, c.z});
        EXPECT_GT(channel(wood, 24), 150) << std::hex << wood;
        EXPECT_GT(channel(wood, 24), channel(wood, 8) + 60) << std::hex << wood;
        const std::uint32_t lit = pixelAt(light(2)->get_position());
        const std::uint32_t dark = pixelAt(light(1)->get_position());
        EXPECT_GT(channel(lit, 24), 200) << std::hex << lit;
        EXPECT_GT(channel(lit, 16), 150) << std::hex << lit;
        EXPECT_LT(channel(dark, 24), 150) << std::hex << dark;
    }

    // Back down: the rise plays backwards and the crates return to their rest.
    ASSERT_TRUE(s_Harness->Step([&] { group->RequestToggle(); }));
    ASSERT_TRUE(s_Harness->Frames(90));
    EXPECT_FALSE(group->get_Raised());
    EXPECT_FALSE(group->get_Moving());
    EXPECT_FLOAT_EQ(restY, crate->get_position().y);
    EXPECT_NEAR(0.0f, plank->get_localPosition().y, 0.05f);
    EXPECT_TRUE((*group->items)[1]->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::SetInt(key, 0); }));
}

// The orchard's tray offers a passenger: built into the level's machine at its lowest row, it
// lands on the ground itself when the running machine is thrown down, and shows the hit's face.
TEST_F(GameEpisodeStartup, TheOrchardOffersAPassengerWhoseFaceShowsTheHitOfAHardLanding)
{
    constexpr int kOrchard = 4;
    Cobblecart::LevelManager* level = LoadLevel(kOrchard);
    ASSERT_NE(nullptr, level);
    ASSERT_EQ("Orchard", Utf8(Cobblecart::LevelSetup::Of(level)->GetLevelName()));
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    int offered = -1;
    for (int i = 0; i < tray->GetEntryCount(); ++i)
        if (tray->GetEntryType(i) == PartTypes::kPassenger)
            offered = i;
    ASSERT_GE(offered, 0);
    EXPECT_EQ(1, tray->GetEntryCountLimit(offered));

    Cobblecart::ContraptionController* machine = level->get_Contraption();
    ASSERT_NE(nullptr, machine);
    // Beside the last part of the machine's lowest row.
    int lowest = 100, right = -100;
    for (int y = -4; y < 8 && lowest == 100; ++y)
        for (int x = -4; x < 12; ++x)
            if (machine->FindPartAt(x, y) != nullptr)
            {
                lowest = y;
                right = std::max(right, x);
            }
    ASSERT_NE(100, lowest);
    ASSERT_TRUE(s_Harness->Step([&] { machine->PlacePart(right + 1, lowest, Cobblecart::LevelPartPrefabs(*level).SpawnPartObject(PartTypes::kPassenger), false); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    auto* passenger = plat::do2rur::As<Cobblecart::Passengers::CharacterPart>(machine->FindPartAt(right + 1, lowest));
    ASSERT_NE(nullptr, passenger);
    bool started = false;
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
    ASSERT_TRUE(started);
    ASSERT_TRUE(s_Harness->Frames(60));
    ASSERT_NE(Cobblecart::Passengers::CharacterPart::kHit, passenger->get_Expression());
    ASSERT_TRUE(s_Harness->Step([&] {
        for (std::int32_t i = 0; i < machine->GetPartCount(); ++i)
            if (ZizavEngine::Rigidbody* body = machine->GetPart(i)->GetBody(); IsAlive(body))
            {
                ZizavEngine::Transform* at = machine->GetPart(i)->get_transform();
                const Vector3 p = at->get_position();
                at->set_position(Vector3 {p.x, p.y + 2.0f, p.z});
                body->set_velocity(Vector3 {0.0f, -14.0f, 0.0f});
            }
    }));
    for (int frame = 0; frame < 60 && passenger->get_Expression() != Cobblecart::Passengers::CharacterPart::kHit; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(Cobblecart::Passengers::CharacterPart::kHit, passenger->get_Expression());
    EXPECT_TRUE(passenger->get_ExpressionLocked());
    EXPECT_TRUE(passenger->hitParticles->get_isPlaying());
}

// The summit offers more parts than its tray shows at once: the shipped tray scrolls by its arrows
// and by a drag along it, and the far entries come into view.
TEST_F(GameEpisodeStartup, TheSummitsTrayHoldsMorePartsThanItShowsAndScrollsByItsArrowsAndADrag)
{
    constexpr int kSummit = 9;
    Cobblecart::LevelManager* level = LoadLevel(kSummit);
    ASSERT_NE(nullptr, level);
    ASSERT_EQ("Summit", Utf8(Cobblecart::LevelSetup::Of(level)->GetLevelName()));
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    Cobblecart::ScrollingItemTray* panel = tray->GetToolbox()->get_Panel();
    ASSERT_NE(nullptr, panel);
    const int count = tray->GetEntryCount();
    ASSERT_GT(count, 4);
    ASSERT_EQ(count, panel->GetItemCount());
    const float cell = panel->cellSize.x;
    ASSERT_GT(cell * static_cast<float>(count), Level::kTrayVisibleWidth);
    ASSERT_TRUE(panel->scrollable);
    ASSERT_TRUE(panel->leftArrow->get_activeSelf());
    ASSERT_TRUE(panel->rightArrow->get_activeSelf());
    // However it opens, its last entry stands beyond the right arrow, which is shown.
    const float centre = panel->get_transform()->get_position().x;
    const float firstAtStart = centre - Level::kTrayVisibleWidth * 0.5f + Level::kTrayArrowWidth + cell * 0.5f;
    const float lastAtEnd = centre + Level::kTrayVisibleWidth * 0.5f - Level::kTrayArrowWidth - cell * 0.5f;
    EXPECT_FALSE(panel->atEnd);
    EXPECT_TRUE(panel->rightArrowShown);
    EXPECT_GT(tray->GetSlotPosition(count - 1).x, lastAtEnd + 0.5f);

    Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
    PointerTesting::s_Pointer = Cobblecart::PointerRecord {};
    const auto tapArrow = [&](ZizavEngine::GameObject* arrow) {
        const Vector3 at = arrow->get_transform()->get_position();
        ASSERT_TRUE(PointerTesting::PressPointer(*s_Harness, PointerTesting::ScreenOf(at.x, at.y)));
        ASSERT_TRUE(PointerTesting::ReleasePointer(*s_Harness));
        ASSERT_TRUE(s_Harness->Frames(40));
    };
    // The right arrow pages on to the end, where the last entry stands inside the view.
    for (int page = 0; page < 8 && !panel->atEnd; ++page)
        ASSERT_NO_FATAL_FAILURE(tapArrow(panel->rightArrow));
    ASSERT_TRUE(panel->atEnd);
    EXPECT_FALSE(panel->rightArrowShown);
    EXPECT_TRUE(panel->leftArrowShown);
    EXPECT_NEAR(lastAtEnd, tray->GetSlotPosition(count - 1).x, 1e-3f);
    // The left arrow pages back to the start.
    for (int page = 0; page < 8 && !panel->atStart; ++page)
        ASSERT_NO_FATAL_FAILURE(tapArrow(panel->leftArrow));
    ASSERT_TRUE(panel->atStart);
    EXPECT_FALSE(panel->leftArrowShown);
    EXPECT_TRUE(panel->rightArrowShown);
    EXPECT_NEAR(firstAtStart, tray->GetSlotPosition(0).x, 1e-3f);
    const float startOffset = panel->scrollOffset;

    // A drag to the left along the tray moves its entries with the pointer and takes no part.
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    const int parts = machine->GetPartCount();
    const Vector3 from = tray->GetSlotPosition(1);
    ASSERT_TRUE(PointerTesting::PressPointer(*s_Harness, PointerTesting::ScreenOf(from.x, from.y)));
    ASSERT_TRUE(PointerTesting::MovePointerTo(*s_Harness, PointerTesting::ScreenOf(from.x - 1.5f, from.y), 5));
    EXPECT_TRUE(panel->horizontalDrag);
    EXPECT_FALSE(tray->IsDragging());
    EXPECT_NEAR(from.x - 1.5f, tray->GetSlotPosition(1).x, 0.05f);
    EXPECT_FALSE(panel->atStart);
    EXPECT_TRUE(panel->leftArrowShown);
    ASSERT_TRUE(PointerTesting::ReleasePointer(*s_Harness));
    for (int frame = 0; frame < 600 && std::fabs(panel->velocity) > 0.01f; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_GT(panel->scrollOffset, startOffset + 1.0f);
    EXPECT_FALSE(tray->IsDragging());
    EXPECT_EQ(parts, machine->GetPartCount());
    Cobblecart::SetPointerProvider(nullptr);
}

// The episode's level of the name, once it builds; null when the episode has none of the name.
Cobblecart::LevelManager* LoadNamedLevel(plat::testing::LifecycleHarness& harness, const char* name)
{
    const std::vector<std::string> names = Cobblecart::LevelManager::GetLevelNames(0);
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? nullptr : episodesuite::LoadLevel(harness, static_cast<int>(found - names.begin()));
}

// The dunes' powder keg stands past the crate: the stored solution's machine knocks into it, it
// blows up at the machine's front, goes out of sight and counts one more level explosion; back
// to building it stands again whole, and the whole run sets it off again and reaches the goal.
TEST_F(GameEpisodeStartup, TheDunesPowderKegBlowsUpAsTheMachineKnocksIntoItAndStandsAgainBackToBuilding)
{
    Cobblecart::LevelManager* level = LoadNamedLevel(*s_Harness, Manifest::PowderKeg::kLevelName);
    ASSERT_NE(nullptr, level);
    const std::vector<Cobblecart::LevelExplosive*> kegs = SceneObjectsOf<Cobblecart::LevelExplosive>();
    ASSERT_EQ(1u, kegs.size());
    Cobblecart::LevelExplosive* keg = kegs[0];
    ASSERT_TRUE(IsAlive(keg->effectPrefab));
    const Vector3 at = keg->get_transform()->get_position();
    EXPECT_NEAR(Manifest::PowderKeg::kLevelAt[0], at.x, 1e-3f);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    const auto frontX = [&] {
        float x = -1000.0f;
        for (int i = 0; i < machine->GetPartCount(); ++i)
            if (Cobblecart::BasePart* part = machine->GetPart(i); part != nullptr)
                x = std::max(x, part->Position().x);
        return x;
    };
    const std::int32_t before = Cobblecart::GameProgress::GetInt(Manifest::Explosives::kLevelExplosionCountKey, 0);
    ASSERT_TRUE(solutiontesting::DriveSolutionWhile(*s_Harness, level, solution, 2400, [&] { return !keg->HasExploded(); }));
    EXPECT_GT(frontX(), at.x - 1.5f);
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(keg->get_gameObject()->get_activeSelf());
    EXPECT_EQ(before + 1, Cobblecart::GameProgress::GetInt(Manifest::Explosives::kLevelExplosionCountKey, 0));
    // The build button pressed while the machine still stands where the keg stood: the machine's
    // parts go back to the build while the keg stands again, and nothing sets it off there.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandBuild}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_TRUE(keg->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(keg->HasExploded());
    ASSERT_TRUE(IsAlive(keg->get_BodyRenderer()));
    EXPECT_TRUE(keg->get_BodyRenderer()->get_enabled());
    // A box thrown hard at it while the machine is built leaves it standing.
    ZizavEngine::Rigidbody* thrown = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* box = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Thrown"));
        box->get_transform()->set_position(Vector3 {at.x - 1.2f, at.y, at.z});
        Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(box)->set_size(Vector3 {0.4f, 0.4f, 0.4f});
        thrown = Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(box);
        thrown->set_useGravity(false);
        thrown->set_velocity(Vector3 {8.0f, 0.0f, 0.0f});
    }));
    ASSERT_TRUE(s_Harness->Frames(20));
    EXPECT_LT(thrown->get_transform()->get_position().x, at.x) << "the box strikes the keg";
    EXPECT_TRUE(keg->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(keg->HasExploded());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(thrown->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    bool blown = false;
    ASSERT_TRUE(RunSolution(level, solution, [&] { blown = blown || keg->HasExploded(); }));
    EXPECT_TRUE(blown);
    EXPECT_EQ(before + 2, Cobblecart::GameProgress::GetInt(Manifest::Explosives::kLevelExplosionCountKey, 0));
}

// The mill's bump raises its dust as the stored solution's machine strikes it on the way to the
// goal, and only then: standing in the building it is still.
TEST_F(GameEpisodeStartup, TheMillsBumpRaisesItsDustWhenTheMachineStrikesIt)
{
    Cobblecart::LevelManager* level = LoadNamedLevel(*s_Harness, "Mill");
    ASSERT_NE(nullptr, level);
    const std::vector<Cobblecart::CollisionFeedback*> bumps = SceneObjectsOf<Cobblecart::CollisionFeedback>();
    ASSERT_EQ(1u, bumps.size());
    Cobblecart::CollisionFeedback* bump = bumps[0];
    ASSERT_TRUE(IsAlive(bump->effectObject));
    auto* dust = GetComponentOf<ZizavEngine::ParticleSystem>(bump->effectObject);
    ASSERT_NE(nullptr, dust);
    EXPECT_EQ(Manifest::BumpDust::kEffect, std::string(bump->effectObject->get_transform()->get_parent()->get_name()->ToUtf8()));
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_FALSE(dust->get_isPlaying());
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    const float bumpX = bump->get_transform()->get_position().x;
    float frontXAtDust = -1000.0f;
    ASSERT_TRUE(RunSolution(level, solution, [&] {
        if (frontXAtDust > -1000.0f || !dust->get_isPlaying())
            return;
        for (int i = 0; i < machine->GetPartCount(); ++i)
            if (Cobblecart::BasePart* part = machine->GetPart(i); part != nullptr)
                frontXAtDust = std::max(frontXAtDust, part->Position().x);
    }));
    // It rose as the machine's front came to the bump.
    EXPECT_NEAR(bumpX, frontXAtDust, 1.5f);
    EXPECT_GT(bump->lastFeedbackTime, 0.0f);
}

// The brook places its coins on the machine's way: the stored solution's run takes both, and
// each pays the reward the shipped tables give.
TEST_F(GameEpisodeStartup, TheBrooksCoinsOnTheMachinesWayPayTheShippedRewardEachAsTheRunTakesThem)
{
    namespace Screens = Manifest::Screens;
    Cobblecart::LevelManager* level = LoadLevel(1);
    ASSERT_NE(nullptr, level);
    std::vector<Cobblecart::Collectible*> coins;
    std::int32_t reward = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        for (Cobblecart::Collectible* coin : SceneObjectsOf<Cobblecart::Collectible>())
            for (const Screens::CoinPlace& place : Screens::kBrookCoins)
                if (coin->GetId() == place.name)
                    coins.push_back(coin);
        reward = Cobblecart::GameDataTable::GetValueAs<std::int32_t>(Screens::kCollectibleRewardTable, Screens::kCollectibleRewardKey);
    }));
    ASSERT_EQ(std::size(Screens::kBrookCoins), coins.size());
    EXPECT_EQ(std::stoi(Screens::kCollectibleReward), reward);
    ASSERT_GT(reward, 0);
    // Taken in a finished run before, a coin pays no more: this run starts from coins never taken.
    std::string scene;
    ASSERT_TRUE(s_Harness->Step([&] {
        scene = Cobblecart::CurrentSceneNameText();
        for (Cobblecart::Collectible* coin : coins)
            Cobblecart::Collectible::SetState(scene, coin->GetId(), 0);
    }));
    for (Cobblecart::Collectible* coin : coins)
        EXPECT_FALSE(coin->get_Inactive());
    const std::int32_t before = Cobblecart::GameProgress::GetCurrencyB();
    std::int32_t afterCoins = -1;
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    ASSERT_TRUE(RunSolution(level, solution, [&] {
        if (afterCoins < 0 && std::all_of(coins.begin(), coins.end(), [](Cobblecart::Collectible* coin) { return coin->get_Inactive(); }))
            afterCoins = Cobblecart::GameProgress::GetCurrencyB();
    }));
    EXPECT_EQ(before + reward * static_cast<std::int32_t>(coins.size()), afterCoins);
    // At the goal each is marked as paid for good.
    for (Cobblecart::Collectible* coin : coins)
        EXPECT_EQ(2, Cobblecart::Collectible::GetState(scene, coin->GetId()));
}
}
