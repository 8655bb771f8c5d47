// The game's own scenes play their legacy clips on the player with the default data set: the
// main menu's title glows through its renderer's material colour, frame by frame, and its glow
// clip's two events reach the title's script once each per loop; in the level, the goal's
// marker bobs over the goal in a loop, frame by frame. Runs in a process of its own.
#include "Classes/ShellMain.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/GameAnimation.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/legacy/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/menus/TitleShine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace game_animation_startup_tests
{
namespace
{
namespace G = Manifest::GameAnimation;
constexpr float kClipTolerance = 1e-4f;

GameObject* FindSceneRoot(const char* name)
{
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    return scene != nullptr ? scene->FindRoot(name) : nullptr;
}

GameObject* FindChild(GameObject* parent, const char* name)
{
    if (parent == nullptr)
        return nullptr;
    Transform* child = parent->GetTransform().FindRelativeForPath(name, std::strlen(name));
    return child != nullptr ? &child->GetGameObject() : nullptr;
}

// Flat keys at both ends and the middle: each half is the smooth step 3s^2 - 2s^3 from `from`
// to `to` and back.
float ThereAndBack(float t, float length, float from, float to)
{
    const float half = length * 0.5f;
    const float s = t < half ? t / half : (t - half) / half;
    const float step = s * s * (3.0f - 2.0f * s);
    return t < half ? from + (to - from) * step : to + (from - to) * step;
}

// The scene loaded anew by itself (the boot may have shown it already: the root looked for is
// the new load's), with its root there.
bool LoadScene(plat::testing::LifecycleHarness& harness, const char* name, const char* root)
{
    return LoadSceneAlone(harness, name) && FindSceneRoot(root) != nullptr;
}

TEST(GameAnimationStartup, TheTitleGlowsAndBeatsAndTheGoalMarkerBobs)
{
    char folder[] = "/tmp/cobble-game-anim-XXXXXX";
    const std::filesystem::path bundle = mkdtemp(folder);
    std::filesystem::copy(COBBLE_DEFAULT_DATA, bundle / "Data", std::filesystem::copy_options::recursive);
    plat::testing::HarnessOptions harnessOptions("ZizavAppController");
    harnessOptions.bundlePath = bundle.string();
    {
        plat::testing::LifecycleHarness harness(harnessOptions);
        ASSERT_TRUE(BootGamePlayer(harness));

        // The main menu's title: its colour dims and comes back each loop.
        ASSERT_TRUE(LoadScene(harness, Manifest::Menus::kMainMenuScene, Manifest::Menus::kMainPanel));
        GameObject* title = FindChild(FindSceneRoot(Manifest::Menus::kMainPanel), Manifest::Menus::kTitle);
        ASSERT_NE(nullptr, title);
        Renderer* renderer = title->QueryComponent<Renderer>();
        Animation* animation = title->QueryComponent<Animation>();
        Cobblecart::TitleShine* shine = ScriptOn<Cobblecart::TitleShine>(title);
        ASSERT_NE(nullptr, renderer);
        ASSERT_NE(nullptr, animation);
        ASSERT_NE(nullptr, shine);
        AnimationState* glow = animation->GetState(G::kTitleGlow);
        ASSERT_NE(nullptr, glow);
        EXPECT_TRUE(glow->GetEnabled());
        ASSERT_EQ(2u, glow->GetClip()->GetEvents().size());
        const int color = ShaderLab::GetPropertyID("_Color");
        bool dimmed = false;
        for (int frame = 0; frame < 200; ++frame)
        {
            ASSERT_TRUE(harness.Frames(1));
            const ShaderPropertySheet* block = renderer->GetPropertyBlock();
            ASSERT_NE(nullptr, block);
            const int at = block->FindPropertyIndex(color, ShaderPropertySheet::kKindVector);
            ASSERT_GE(at, 0);
            float rgba[4];
            block->GetVectorAt(at, rgba);
            const float expected = ThereAndBack(glow->GetWrappedTime(), G::kTitleGlowLength, 1.0f, G::kTitleGlowDimmest);
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(expected, rgba[c], kClipTolerance) << "at " << glow->GetWrappedTime();
            EXPECT_NEAR(1.0f, rgba[3], kClipTolerance);
            dimmed = dimmed || expected < 0.85f;
            // Each event reached the script once as the state's time passed it.
            const double time = glow->GetTime();
            const double loops = std::floor(time / G::kTitleGlowLength);
            const double inLoop = time - loops * G::kTitleGlowLength;
            const int gleams = int(loops) * 2 + int(inLoop >= G::kTitleGleamTimes[0]) + int(inLoop >= G::kTitleGleamTimes[1]);
            ASSERT_EQ(gleams, shine->GetGleams()) << "at " << time;
        }
        EXPECT_TRUE(dimmed);
        EXPECT_GE(shine->GetGleams(), 3);
        EXPECT_TRUE(shine->GetLastGleam() == G::kTitleGleamValues[0] || shine->GetLastGleam() == G::kTitleGleamValues[1]);

        // The level: the goal's marker bobs over the goal.
        ASSERT_TRUE(LoadScene(harness, Manifest::Level::kSceneName, Manifest::Level::kGoalView));
        GameObject* goalView = FindSceneRoot(Manifest::Level::kGoalView);
        GameObject* marker = FindChild(goalView, G::kGoalMarker);
        ASSERT_NE(nullptr, marker);
        Animation* markerAnimation = marker->QueryComponent<Animation>();
        ASSERT_NE(nullptr, markerAnimation);
        AnimationState* bob = markerAnimation->GetState(G::kGoalMarkerBob);
        ASSERT_NE(nullptr, bob);
        EXPECT_TRUE(bob->GetEnabled());
        const float goalHeight = Manifest::Level::kGoalSize[1];
        const float rest = 0.5f + (G::kGoalMarkerLift + G::kGoalMarkerSize * 0.5f) / goalHeight;
        bool rose = false;
        for (int frame = 0; frame < 150; ++frame)
        {
            ASSERT_TRUE(harness.Frames(1));
            const float expected = ThereAndBack(bob->GetWrappedTime(), G::kGoalMarkerBobLength, rest, rest + G::kGoalMarkerBobHeight / goalHeight);
            ASSERT_NEAR(expected, marker->GetTransform().GetLocalPosition().y, kClipTolerance) << "at " << bob->GetWrappedTime();
            rose = rose || expected > rest + G::kGoalMarkerBobHeight * 0.5f / goalHeight;
        }
        EXPECT_TRUE(rose);
        EXPECT_GT(bob->GetTime(), double(G::kGoalMarkerBobLength));
        // Above the goal's top in the world, whatever the bob.
        const float top = Manifest::Level::kGoalCenter[1] + goalHeight * 0.5f;
        EXPECT_GT(marker->GetTransform().GetPosition().y, top + G::kGoalMarkerLift);

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    DisplayManager::Destroy();
    std::filesystem::remove_all(bundle);
}
}
}
