// The machine's core on the player and the default data set carries a second, timed rider
// holder beside the episode's: in the episode it stays empty, in the sequence's group it carries
// the bird while the episode's holder goes.
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/parts/Riders.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/screens/FlyOffRider.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace game_timed_rider_startup_tests
{
namespace
{
namespace Riders = Manifest::Riders;
using Cobblecart::IsAlive;

// Find takes a System::String, so the plain char constants of the manifest are wrapped here at
// each lookup.
System::String* S(const char* text)
{
    return System::String::New(text);
}

// The two rider holders of the level machine's core, as far as they are there.
struct CoreMounts
{
    // Null in a field means that piece was not found, which lets a test assert each one and say
    // which is missing.
    ZizavEngine::GameObject* core = nullptr;
    Cobblecart::FlyOffRider* episode = nullptr;
    Cobblecart::FlyOffRiderTimed* timed = nullptr;
};

// Goes through the machine's parts for the core and looks up both mounts by name under it. A mount
// that is not there leaves its holder null. If a machine had two cores, the later one would
// overwrite what it finds.
CoreMounts FindMounts(Cobblecart::LevelManager* level)
{
    CoreMounts found;
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    // The null check sits in the loop condition, so a level without a machine gives back an empty
    // result.
    for (std::int32_t i = 0; machine != nullptr && i < machine->GetPartCount(); ++i)
        if (Cobblecart::BasePart* part = machine->GetPart(i); part != nullptr && part->partType == Manifest::PartTypes::kCore)
        {
            found.core = part->get_gameObject();
            if (ZizavEngine::Transform* mount = part->get_transform()->Find(S(Riders::kRiderMount)))
                found.episode = Cobblecart::GetComponentOf<Cobblecart::FlyOffRider>(mount->get_gameObject());
            if (ZizavEngine::Transform* mount = part->get_transform()->Find(S(Riders::kTimedRiderMount)))
                found.timed = Cobblecart::GetComponentOf<Cobblecart::FlyOffRiderTimed>(mount->get_gameObject());
        }
    return found;
}

// All tests here share one booted player and one open level, so a test has to hand the level back
// in the building state for the next one.
class GameTimedRiderStartup : public ::testing::Test
{
protected:
    // The bundle comes first because the harness is built on it, and the player boots once for the
    // whole suite.
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-timedrider-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        // The player ends before its data is removed, so it is not left running on deleted files.
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    // The data set's level, opened by itself as a player's first level, past its intro.
    static Cobblecart::LevelManager* OpenLevel()
    {
        // The level kept from an earlier test is passed in, null the first time. The result is
        // stored before the null check, so a failed opening does not leave an old pointer behind.
        Cobblecart::LevelManager* level = PointerTesting::KeepLevelOpen(*s_Harness, s_Level);
        s_Level = level;
        if (level == nullptr)
            return nullptr;
        // The wait for the intro is capped at 600 frames, so a level that never reaches building
        // cannot hang the suite. EXPECT is used because ASSERT cannot return from a function that
        // has a result.
        for (int frame = 0; frame < 600 && level->get_GameState() != Cobblecart::GameState::Building; ++frame)
            EXPECT_TRUE(s_Harness->Frames(1));
        return level;
    }

    static bool StartRun(Cobblecart::LevelManager* level) { return PointerTesting::StartRunWithClock(*s_Harness, level); }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
    static Cobblecart::LevelManager* s_Level;
};
std::filesystem::path* GameTimedRiderStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameTimedRiderStartup::s_Harness = nullptr;
Cobblecart::LevelManager* GameTimedRiderStartup::s_Level = nullptr;

TEST_F(GameTimedRiderStartup, InTheEpisodeTheCoresTimedHolderStaysEmptyBesideTheEpisodesBird)
{
    Cobblecart::LevelManager* level = OpenLevel();
    ASSERT_NE(nullptr, level);
    CoreMounts mounts;
    // The mounts are captured by reference, since the lambda's findings are checked after the step
    // has ended.
    ASSERT_TRUE(s_Harness->Step([&] { mounts = FindMounts(level); }));
    ASSERT_NE(nullptr, mounts.core) << "the level's machine has its core";
    ASSERT_NE(nullptr, mounts.episode);
    EXPECT_NE(nullptr, mounts.episode->rider) << "the episode's bird";
    ASSERT_NE(nullptr, mounts.timed) << "the core carries no timed rider holder";
    EXPECT_EQ(1.0f, mounts.timed->speedLimit);
    ASSERT_NE(nullptr, mounts.timed->riderPrefabs);
    // The holder knows which bird it could place, so the empty place checked below is not due to a
    // missing prefab.
    ASSERT_EQ(1, mounts.timed->riderPrefabs->Count());
    EXPECT_EQ(Riders::kBirdName, Text((*mounts.timed->riderPrefabs)[0]->get_name()));
    EXPECT_EQ(nullptr, mounts.timed->rider) << "not the timed rider's place";
    // The child count backs up the null rider: a bird placed but not recorded in the field would
    // still show up here.
    EXPECT_EQ(0, mounts.timed->get_transform()->get_childCount());
    EXPECT_EQ(mounts.core->get_transform(), mounts.timed->get_transform()->get_parent());
}

// The sequence's levels come from the flow's sequence list, which the data set leaves empty: the
// data set's core prefab is copied with the flow playing the sequence's group instead.
TEST_F(GameTimedRiderStartup, InTheSequenceTheCoresTimedHolderCarriesTheBirdAndTheEpisodesHolderGoes)
{
    Cobblecart::LevelManager* level = OpenLevel();
    ASSERT_NE(nullptr, level);
    Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
    ASSERT_TRUE(IsAlive(flow));
    ASSERT_NE(nullptr, flow->get_LevelData());
    // The copy is made from the prefab and not from the level's own core, whose holders were
    // already settled in the episode's group.
    ZizavEngine::GameObject* prefab = flow->get_LevelData()->FindPartPrefab(Manifest::PartTypes::kCore);
    ASSERT_TRUE(IsAlive(prefab));
    ZizavEngine::GameObject* core = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The group changes before the copy is made and activated, so its holders wake with the
        // sequence already playing. In the other order they would wake in the episode's group.
        flow->EnterSequenceLevels();
        core = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab, ZizavEngine::Vector3 {0.0f, -200.0f, 0.0f}, ZizavEngine::QuaternionMath::get_identity()));
        // The catalogue's prefabs wait inactive.
        core->SetActive(true);
    }));
    // Confirms that the flow really changed group; without this, the holder checks below could
    // fail for the wrong reason.
    ASSERT_EQ(Riders::RiderPlaceB, Text(flow->GetEpisodeName()));
    ASSERT_TRUE(IsAlive(core));
    // Two frames let the copy's components start and the unwanted holder disappear before the
    // children are looked up.
    ASSERT_TRUE(s_Harness->Frames(2));
    // The lookup is for the mount object itself, so the whole object must be gone and not just its
    // component.
    EXPECT_EQ(nullptr, core->get_transform()->Find(S(Riders::kRiderMount))) << "the episode's holder stays out of the sequence";
    ZizavEngine::Transform* mount = core->get_transform()->Find(S(Riders::kTimedRiderMount));
    ASSERT_NE(nullptr, mount);
    auto* timed = Cobblecart::GetComponentOf<Cobblecart::FlyOffRiderTimed>(mount->get_gameObject());
    ASSERT_NE(nullptr, timed);
    ASSERT_TRUE(IsAlive(timed->rider)) << "the timed holder places the bird in the sequence";
    EXPECT_EQ(mount, timed->rider->get_transform()->get_parent());
    // The sprite sits on an inner child of the bird, while the Animation checked below sits on the
    // bird itself.
    ZizavEngine::Transform* body = timed->rider->get_transform()->Find(S(Riders::RiderInnerName));
    ASSERT_NE(nullptr, body);
    auto* look = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(body->get_gameObject());
    ASSERT_NE(nullptr, look);
    EXPECT_NE(nullptr, look->get_sprite()) << "a drawn bird";
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::Animation>(timed->rider));
    // Made while the machine is built, it never measures.
    ASSERT_TRUE(s_Harness->Frames(10));
    // Ten frames at 60 a second are about 0.17 s, longer than the tenth of a second between
    // measurements, so a holder that did measure would have begun.
    EXPECT_FALSE(timed->get_Measuring());
    // The first copy goes before the run starts, and one more frame lets the destruction take
    // effect.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(core); }));
    ASSERT_TRUE(s_Harness->Frames(1));

    // Made in the run, the timed holder measures every tenth of a second and lets the bird go once
    // the core is too fast; the holder is gone 1.2 s later.
    ASSERT_TRUE(StartRun(level));
    // A fresh copy is needed because the first was made during building. The flow is still in the
    // sequence's group, so the group is not entered again.
    ASSERT_TRUE(s_Harness->Step([&] {
        core = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab, ZizavEngine::Vector3 {0.0f, -200.0f, 0.0f}, ZizavEngine::QuaternionMath::get_identity()));
        core->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    mount = core->get_transform()->Find(S(Riders::kTimedRiderMount));
    ASSERT_NE(nullptr, mount);
    timed = Cobblecart::GetComponentOf<Cobblecart::FlyOffRiderTimed>(mount->get_gameObject());
    ASSERT_TRUE(IsAlive(timed));
    ASSERT_TRUE(IsAlive(timed->rider));
    // With the two frames before, this makes 14 frames, about 0.23 s, enough for the first
    // measurement.
    ASSERT_TRUE(s_Harness->Frames(12));
    EXPECT_TRUE(timed->get_Measuring());
    // Before the push the mount still hangs from the core, so the parent lost later is a result of
    // the push.
    EXPECT_EQ(core->get_transform(), mount->get_parent());
    // Moving 4/60 of a unit each frame gives 4 units a second at 60 frames, four times the speed
    // limit of 1 read in the first test. The loop ends when the mount loses its parent or after 30
    // frames, half a second. The IsAlive check comes first so that the mount is not read once its
    // holder is gone.
    for (int frame = 0; frame < 30 && IsAlive(timed) && mount->get_parent() != nullptr; ++frame)
        ASSERT_TRUE(s_Harness->Step([&] { core->get_transform()->set_position(core->get_transform()->get_position() + ZizavEngine::Vector3 {4.0f / 60.0f, 0.0f, 0.0f}); }) && s_Harness->Frames(1));
    // The loop also ends if the holder dies, so this has to hold before the mount's parent is
    // read.
    ASSERT_TRUE(IsAlive(timed));
    EXPECT_EQ(nullptr, mount->get_parent()) << "blown off";
    // 90 frames are 1.5 s, which leaves a margin over the 1.2 s after which the holder goes.
    ASSERT_TRUE(s_Harness->Frames(90));
    EXPECT_FALSE(IsAlive(timed));
    // The copied core is removed and the run ended, because the level stays open for the suite.
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(core);
        level->SetGameState(Cobblecart::GameState::Building);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
}
}
}
