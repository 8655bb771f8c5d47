// The episode select's look on the player and the default data set: its balloon floats about
// its place, rising and falling, swaying and swelling faintly, frame after frame; an episode's
// "New" badge pulses between its colours for as long as it shows.
#include "Content/Manifest/menus/BadgePulse.h"
#include "Content/Manifest/menus/MenuBalloon.h"
#include "Content/Manifest/menus/Menus.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/scenery/BobbingMotion.h"
#include "Scripts/Game/scenery/ColorSequencePlayer.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace game_episode_select_look_startup_tests
{
namespace
{
namespace Balloon = Manifest::MenuBalloon;
using Cobblecart::IsAlive;

class GameEpisodeSelectLookStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-episodelook-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameEpisodeSelectLookStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameEpisodeSelectLookStartup::s_Harness = nullptr;

// Where the balloon is and the phases that put it there, read in one step.
struct Pose
{
    ZizavEngine::Vector3 position;
    ZizavEngine::Vector3 scale;
    float upPhase = 0.0f;
    float rightPhase = 0.0f;
    float scalePhase = 0.0f;
};

TEST_F(GameEpisodeSelectLookStartup, TheEpisodeSelectsBalloonFloatsAboutItsPlace)
{
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness));
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Manifest::Menus::kEpisodeSelectScene));
    std::vector<Cobblecart::BobbingMotion*> motions = AllOf<Cobblecart::BobbingMotion>();
    ASSERT_EQ(1u, motions.size()) << "nothing floats on the episode select";
    Cobblecart::BobbingMotion* motion = motions[0];
    ZizavEngine::Transform* balloon = motion->get_transform();
    EXPECT_EQ(Balloon::kObject, Text(balloon->get_gameObject()->get_name()));
    auto* look = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(balloon->get_gameObject());
    ASSERT_TRUE(IsAlive(look)) << "the balloon draws nothing";
    EXPECT_EQ(Balloon::kUpAmplitude, motion->upAmplitude);
    EXPECT_EQ(Balloon::kRightAmplitude, motion->rightAmplitude);
    EXPECT_EQ(Balloon::kScaleAmplitude, motion->scaleAmplitude);
    EXPECT_EQ(0, balloon->get_childCount()) << "a child would lean as the balloon sinks";

    const auto read = [&] {
        Pose pose;
        EXPECT_TRUE(s_Harness->Step([&] {
            pose.position = balloon->get_position();
            pose.scale = balloon->get_localScale();
            pose.upPhase = motion->upPhase;
            pose.rightPhase = motion->rightPhase;
            pose.scalePhase = motion->scalePhase;
        }));
        return pose;
    };
    const Pose first = read();
    ASSERT_TRUE(s_Harness->Frames(30));
    const Pose later = read();
    // The phases ran on, and the balloon stands where they put it about its place.
    EXPECT_NE(first.upPhase, later.upPhase);
    EXPECT_NE(first.rightPhase, later.rightPhase);
    for (const Pose& pose : {first, later})
    {
        EXPECT_NEAR(Balloon::kAt[0] + std::sin(pose.rightPhase) * Balloon::kRightAmplitude, pose.position.x, 1e-4f);
        EXPECT_NEAR(Balloon::kAt[1] + std::sin(pose.upPhase) * Balloon::kUpAmplitude, pose.position.y, 1e-4f);
        EXPECT_NEAR(Balloon::kAt[2], pose.position.z, 1e-4f);
        EXPECT_NEAR(1.0f + std::sin(pose.scalePhase) * Balloon::kScaleAmplitude, pose.scale.x, 1e-4f);
    }
    EXPECT_GT(std::fabs(later.position.y - first.position.y) + std::fabs(later.position.x - first.position.x), 1e-3f);
}

TEST_F(GameEpisodeSelectLookStartup, AnEpisodesNewBadgePulsesBetweenItsColoursForAsLongAsItShows)
{
    namespace Pulse = Manifest::BadgePulse;
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Manifest::Menus::kEpisodeSelectScene));
    ASSERT_TRUE(s_Harness->Frames(3));
    // The fresh player's episode is new: its button carries a shown copy of the badge.
    Cobblecart::ColorSequencePlayer* pulse = nullptr;
    for (Cobblecart::ColorSequencePlayer* each : AllOf<Cobblecart::ColorSequencePlayer>())
        if (each->get_gameObject()->get_activeInHierarchy())
            pulse = each;
    ASSERT_NE(nullptr, pulse) << "no shown badge pulses";
    ASSERT_NE(nullptr, pulse->keys);
    ASSERT_EQ(2, pulse->keys->Count());
    EXPECT_TRUE(pulse->smooth);
    EXPECT_EQ(-1, pulse->repeatCount);
    auto* look = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(pulse->get_gameObject());
    ASSERT_TRUE(IsAlive(look));
    // It plays on a copy of the badge's material, not on the material the menu's pictures share
    // (the balloon's among them).
    std::vector<Cobblecart::BobbingMotion*> balloons = AllOf<Cobblecart::BobbingMotion>();
    ASSERT_EQ(1u, balloons.size());
    auto* balloonLook = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(balloons[0]->get_gameObject());
    ASSERT_TRUE(IsAlive(balloonLook));
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_TRUE(IsAlive(look->get_sharedMaterial()));
        EXPECT_NE(balloonLook->get_sharedMaterial(), look->get_sharedMaterial());
    }));
    EXPECT_TRUE(pulse->playing);
    // Every colour lies between the two keys' and the blue runs over their range within a cycle.
    float lowest = 2.0f, highest = -1.0f;
    const int cycleFrames = 2 * static_cast<int>((Pulse::kKeys[0][4] + Pulse::kKeys[1][4]) * 60.0f);
    for (int frame = 0; frame < cycleFrames; ++frame)
    {
        ZizavEngine::Color colour {};
        ASSERT_TRUE(s_Harness->Step([&] { colour = look->get_sharedMaterial()->get_color(); }));
        EXPECT_NEAR(1.0f, colour.r, 1e-4f);
        EXPECT_GE(colour.b, Pulse::kKeys[1][2] - 1e-4f);
        EXPECT_LE(colour.b, Pulse::kKeys[0][2] + 1e-4f);
        lowest = std::min(lowest, colour.b);
        highest = std::max(highest, colour.b);
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    EXPECT_LT(lowest, Pulse::kKeys[1][2] + 0.1f);
    EXPECT_GT(highest, Pulse::kKeys[0][2] - 0.1f);
    // Still playing: it repeats forever.
    EXPECT_TRUE(pulse->playing);
}
}
}
