// Bézier shapes on the player and the default data set: a shape built in the first level gets a
// filled polygon that covers its path's inside and leaves a notch open, and an outline band
// along its path behind the fill; both read back from the presented frame. Runs in a process of
// its own (the engine starts once).
#include "Classes/PlayerBoot.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/shapes/BezierShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace game_shapes_startup_tests
{
namespace
{
namespace Level = Manifest::Level;
using Cobblecart::BezierPath;
using Cobblecart::BezierShape;
using Cobblecart::ShapeMeshBuilder;

GameObject* ShapesRoot(const char* name)
{
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    return scene != nullptr ? scene->FindRoot(name) : nullptr;
}

// The shape stands in front of the level; its outline a quarter unit behind it.
constexpr float kFillZ = -2.0f;
constexpr float kOutlineZ = -1.75f;

struct ShapeRgb
{
    int r, g, b;
};

class GameShapesStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The checks read the presented frames back.
        SetPresentReadbackGLES(true);
        s_Bundle = std::make_unique<PlayerBundle>(COBBLE_DEFAULT_DATA);
        plat::testing::HarnessOptions options = s_Bundle->Options();
        options.captureStdout = false;
        s_Harness = std::make_unique<plat::testing::LifecycleHarness>(options);
        ASSERT_EQ(nullptr, StartPlayer(*s_Harness, RegisterScriptModules));
        ASSERT_TRUE(s_Harness->Frames(1));
        LoadSceneOperation* load = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] { load = GetSceneManager().LoadScene(EngineString(Level::kSceneName), -1, RuntimeSceneManager::kLoadSingle, false); }));
        ASSERT_NE(nullptr, load);
        for (int i = 0; i < 20000 && !load->IsDone(); ++i)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
            Thread::Sleep(0.0005);
        }
        ASSERT_TRUE(s_Harness->Step([&] { load->Release(); }));
        for (int frame = 0; frame < 600; ++frame)
        {
            Cobblecart::LevelManager* level = ScriptOn<Cobblecart::LevelManager>(ShapesRoot(Level::kLevelObject));
            if (level != nullptr && level->get_GameState() == Cobblecart::GameState::Building)
                break;
            ASSERT_TRUE(s_Harness->Frames(1));
        }
        ASSERT_TRUE(s_Harness->Frames(3));
    }
    static void TearDownTestSuite()
    {
        SetPresentReadbackGLES(false);
        if (s_Harness != nullptr)
        {
            s_Harness->Terminate();
            EXPECT_FALSE(s_Harness->AbortReason().has_value());
        }
        s_Harness.reset();
        s_Bundle.reset();
    }

    // The frame's colour where the world point is seen by the level's camera.
    ShapeRgb At(const Camera& camera, const plat::CapturedFrame& frame, float x, float y, float z = kFillZ)
    {
        const Vector3f screen = camera.WorldToScreenPoint(Vector3f(x, y, z));
        const int column = int(std::floor(screen.x));
        const int row = int(frame.height) - 1 - int(std::floor(screen.y));
        EXPECT_TRUE(column >= 0 && column < int(frame.width) && row >= 0 && row < int(frame.height)) << x << ", " << y;
        const uint32_t pixel = frame.Pixel(uint32_t(std::clamp(column, 0, int(frame.width) - 1)), uint32_t(std::clamp(row, 0, int(frame.height) - 1)));
        return ShapeRgb {int((pixel >> 24) & 0xFF), int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF)};
    }

    static std::unique_ptr<PlayerBundle> s_Bundle;
    static std::unique_ptr<plat::testing::LifecycleHarness> s_Harness;
};
std::unique_ptr<PlayerBundle> GameShapesStartup::s_Bundle;
std::unique_ptr<plat::testing::LifecycleHarness> GameShapesStartup::s_Harness;

bool IsRed(ShapeRgb c)
{
    return c.r > 200 && c.g < 40 && c.b < 40;
}
bool IsBlue(ShapeRgb c)
{
    return c.b > 200 && c.r < 40 && c.g < 40;
}

TEST_F(GameShapesStartup, TheFillCoversThePathsInsideAndTheOutlineFollowsItsEdge)
{
    GameObject* eye = ShapesRoot(Level::kCamera);
    ASSERT_NE(nullptr, eye);
    const Camera* camera = eye->QueryComponent<Camera>();
    ASSERT_NE(nullptr, camera);
    // Where the camera looks, a clockwise L of straight segments, in front of the level.
    const Vector3f centre = camera->ViewportToWorldPoint(Vector3f(0.5f, 0.5f, 5.0f));
    const float cx = centre.x, cy = centre.y;
    ShapeMeshBuilder* builder = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Shape"));
        holder->get_transform()->set_position(ZizavEngine::Vector3 {cx, cy, kFillZ});
        BezierShape* shape = Cobblecart::AddComponentTo<BezierShape>(holder);
        shape->closed = true;
        shape->segments = 6;
        shape->path = plat::do2rur::New<BezierPath>();
        const ZizavEngine::Vector3 none {0, 0, 0};
        for (const auto& [x, y] : {std::pair {-2.0f, -2.0f}, {-2.0f, 2.0f}, {0.0f, 2.0f}, {0.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, -2.0f}})
            shape->path->AddNode(ZizavEngine::Vector3 {x, y, 0.0f}, none);
        builder = Cobblecart::AddComponentTo<ShapeMeshBuilder>(holder);
        ZizavEngine::Shader* unlit = ZizavEngine::Shader::Find(System::String::New(Manifest::Shaders::kUnlitColor));
        ASSERT_NE(nullptr, unlit);
        builder->fillMaterial = plat::do2rur::New<ZizavEngine::Material>(unlit);
        builder->fillMaterial->set_color(ZizavEngine::Color {1, 0, 0, 1});
        builder->outlineMaterial = plat::do2rur::New<ZizavEngine::Material>(unlit);
        builder->outlineMaterial->set_color(ZizavEngine::Color {0, 0, 1, 1});
        builder->outlineWidth = 0.6f;
        builder->Rebuild();
    }));
    ASSERT_NE(nullptr, builder->get_FillObject());
    ASSERT_NE(nullptr, builder->get_OutlineObject());
    // Six samples of the closed path, four triangles over them; a band of two vertices a sample.
    auto* fill = Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(builder->get_FillObject())->get_sharedMesh();
    EXPECT_EQ(6, fill->get_vertices()->Length());
    EXPECT_EQ(12, fill->get_triangles()->Length());
    auto* band = Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(builder->get_OutlineObject())->get_sharedMesh();
    EXPECT_EQ(14, band->get_vertices()->Length());
    ASSERT_TRUE(s_Harness->Frames(2));
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    ASSERT_FALSE(frame.Empty());
    // Inside both arms of the L: the fill.
    for (const auto& [x, y] : {std::pair {-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {-0.2f, -0.2f}})
        EXPECT_TRUE(IsRed(At(*camera, frame, cx + x, cy + y))) << x << ", " << y;
    // The notch and the far outside: neither fill nor outline.
    for (const auto& [x, y] : {std::pair {1.2f, 1.2f}, {3.5f, 3.5f}, {-3.5f, 0.0f}})
    {
        const ShapeRgb seen = At(*camera, frame, cx + x, cy + y);
        EXPECT_FALSE(IsRed(seen) || IsBlue(seen)) << x << ", " << y;
    }
    // Just outside the path's edges, within the band's half width: the outline behind the fill.
    for (const auto& [x, y] : {std::pair {-2.2f, 0.0f}, {-1.0f, 2.2f}, {1.0f, -2.2f}, {2.2f, -1.0f}})
    {
        const ShapeRgb seen = At(*camera, frame, cx + x, cy + y, kOutlineZ);
        EXPECT_TRUE(IsBlue(seen)) << x << ", " << y << " saw " << seen.r << " " << seen.g << " " << seen.b;
    }
    // A rebuild replaces the meshes; clearing removes them.
    ASSERT_TRUE(s_Harness->Step([&] {
        builder->Rebuild();
        builder->Clear();
    }));
    EXPECT_EQ(nullptr, builder->get_FillObject());
}
// A follower on a closed square path starts on its first point, steps at most its reach each
// frame towards a target that moves on along the path once reached, and comes round to the
// start again; a path wholly within its reach does not hold the frame.
TEST_F(GameShapesStartup, AFollowerWalksTheClosedPathInStepsOfItsReachAndComesRoundAgain)
{
    const ZizavEngine::Vector3 origin {40.0f, 30.0f, 0.0f};
    BezierShape* shape = nullptr;
    Cobblecart::PathFollower* follower = nullptr;
    const ZizavEngine::Vector3 none {0, 0, 0};
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("FollowedShape"));
        holder->get_transform()->set_position(origin);
        shape = Cobblecart::AddComponentTo<BezierShape>(holder);
        shape->closed = true;
        shape->path = plat::do2rur::New<BezierPath>();
        for (const auto& [x, y] : {std::pair {0.0f, 0.0f}, {0.0f, 4.0f}, {4.0f, 4.0f}, {4.0f, 0.0f}})
            shape->path->AddNode(ZizavEngine::Vector3 {x, y, 0.0f}, none);
        auto* walker = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Follower"));
        follower = Cobblecart::AddComponentTo<Cobblecart::PathFollower>(walker);
        follower->shape = shape;
        follower->arriveDistance = 0.25f;
    }));
    ASSERT_TRUE(s_Harness->Frames(1, 0.02));
    const ZizavEngine::Vector3 start = BezierPath::GetPoint(shape->path, 0.0f, true, origin);
    const auto distance = [](ZizavEngine::Vector3 a, ZizavEngine::Vector3 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); };
    EXPECT_LT(distance(start, follower->get_transform()->get_position()), 0.26f);

    ZizavEngine::Vector3 last = follower->get_transform()->get_position();
    float farthest = 0.0f;
    float highest = 0.0f;
    bool cameRound = false;
    for (int frame = 0; frame < 400 && !cameRound; ++frame)
    {
        const float before = follower->progress;
        ASSERT_TRUE(s_Harness->Frames(1, 0.02));
        const ZizavEngine::Vector3 now = follower->get_transform()->get_position();
        EXPECT_LE(distance(last, now), 0.25f + 1e-4f) << frame;
        EXPECT_LE(follower->progress, 1.0f) << frame;
        // The target is the path's point at the follower's progress.
        EXPECT_LT(distance(BezierPath::GetPoint(shape->path, follower->progress, true, origin), follower->target), 1e-4f) << frame;
        farthest = std::max(farthest, distance(start, now));
        highest = std::max(highest, follower->progress);
        cameRound = follower->progress < before;
        last = now;
    }
    EXPECT_TRUE(cameRound);
    EXPECT_GT(highest, 0.9f);
    // It went round the square, across from its start.
    EXPECT_GT(farthest, 5.0f);

    // Every point of a tiny path is within reach: the frame still ends.
    ASSERT_TRUE(s_Harness->Step([&] {
        shape->path = plat::do2rur::New<BezierPath>();
        for (const auto& [x, y] : {std::pair {0.0f, 0.0f}, {0.0f, 0.01f}, {0.01f, 0.0f}})
            shape->path->AddNode(ZizavEngine::Vector3 {x, y, 0.0f}, none);
        follower->get_transform()->set_position(origin);
        follower->target = origin;
    }));
    ASSERT_TRUE(s_Harness->Frames(2, 0.02));
    EXPECT_LT(distance(origin, follower->get_transform()->get_position()), 0.25f);
}
}
}
