// The episode select's balloon on the player and the default data set: it floats about its
// place, rising and falling, swaying and swelling faintly, frame after frame.
#include "Content/Manifest/MenuBalloon.h"
#include "Content/Manifest/Menus.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/screens/BobbingMotion.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace game_episode_balloon_startup_tests
{
namespace
{
namespace Balloon = Manifest::MenuBalloon;
using Cobblecart::IsAlive;

// The player is booted once for the whole suite, so tests added here share its state and should
// load the scene they need.
class GameEpisodeBalloonStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-episodeballoon-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        // A failed boot is fatal here, so the tests do not go on with a player that never started.
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        // The harness was built on the bundle's files, so the player ends before they are removed.
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameEpisodeBalloonStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameEpisodeBalloonStartup::s_Harness = nullptr;

// Where the balloon is and the phases that put it there, read in one step.
struct Pose
{
    // Position is in world space while scale is local, matching what the expected values are
    // compared with.
    ZizavEngine::Vector3 position;
    ZizavEngine::Vector3 scale;
    float upPhase = 0.0f;
    float rightPhase = 0.0f;
    float scalePhase = 0.0f;
};

// Samples the balloon twice, some frames apart, and recomputes each pose from the phases read with
// it, so the result does not depend on the frame rate or on the starting phases.
TEST_F(GameEpisodeBalloonStartup, TheEpisodeSelectsBalloonFloatsAboutItsPlace)
{
    // Waiting for the menu lets the boot finish before another scene is loaded over it.
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness));
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Manifest::Menus::kEpisodeSelectScene));
    std::vector<Cobblecart::BobbingMotion*> motions = AllOf<Cobblecart::BobbingMotion>();
    // Fatal because the next line indexes the first element.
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

    // Reads everything inside one harness step so that no frame can pass between a phase and the
    // position it produced. The check is an EXPECT because gtest's ASSERT macros return without a
    // value, which a lambda returning a Pose does not allow.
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
    // Each axis is its resting value plus the sine of its phase times its amplitude: phase 0 gives
    // the resting place, and a sine of 0.5 gives half the amplitude. Depth has no such term and
    // must stay fixed.
    for (const Pose& pose : {first, later})
    {
        EXPECT_NEAR(Balloon::kAt[0] + std::sin(pose.rightPhase) * Balloon::kRightAmplitude, pose.position.x, 1e-4f);
        EXPECT_NEAR(Balloon::kAt[1] + std::sin(pose.upPhase) * Balloon::kUpAmplitude, pose.position.y, 1e-4f);
        EXPECT_NEAR(Balloon::kAt[2], pose.position.z, 1e-4f);
        EXPECT_NEAR(1.0f + std::sin(pose.scalePhase) * Balloon::kScaleAmplitude, pose.scale.x, 1e-4f);
    }
    // The formula would also hold for two identical poses, so this demands visible movement.
    // Summing both axes lets either one supply it, and the threshold is ten times the tolerance
    // used above.
    EXPECT_GT(std::fabs(later.position.y - first.position.y) + std::fabs(later.position.x - first.position.x), 1e-3f);
}
}
}
