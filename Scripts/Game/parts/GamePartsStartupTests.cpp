// The part types of the first playable level on the player and the default data set: a row
// of frame boxes whose joints are too weak for the load breaks apart and the machine's
// components are rebuilt over frames; an explosive pushes its neighbours away with its
// falloff and drops its joints; a balloon lifts the box it is tied to and pops; the run's start
// tags, layers and joins the parts; parts sound their impacts, rolls and breaks. Each machine is
// built through the controller in a fresh load of the level. Runs in a process of its own (the
// engine starts once).
#include "Classes/Zizav/DisplayManager.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/parts/StickyLaunchers.h"
#include "Content/Manifest/parts/DriveWheel.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/Rigidbody.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/parts/ConnectorDisplay.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/contraption/LevelMachineRules.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/hanging/BalloonAnchor.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/hanging/BalloonPart.h"
#include "Scripts/Game/hanging/RopeComponent.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/JointConnectorPart.h"
#include "Scripts/Game/parts/ExplosivePart.h"
#include "Scripts/Game/hanging/HangingWeightPart.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/parts/SpringLinkPart.h"
#include "Scripts/Game/hanging/StickyLauncherPart.h"
#include "Scripts/Game/parts/RollingPart.h"
#include "Scripts/Game/projectiles/StickyProjectile.h"
#include "Scripts/Game/parts/WheelPart.h"
#include "Scripts/Game/parts/DriveWheelPart.h"
#include "Scripts/Game/camera/CameraPath.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/CaptureZone.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/buildtray/PartToolbox.h"
#include "Scripts/Engine/math/VectorMath.h"
#include "Scripts/Game/common/DebugCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace game_parts_startup_tests
{
using namespace MachineTesting;

namespace
{
class GamePartsStartup : public MachineStartup
{
};

TEST_F(GamePartsStartup, WeakJointsBreakUnderTheLoadAndTheComponentsAreRebuiltOverFrames)
{
    // A tower of boxes standing on a wheel at the bottom: with break forces of a tenth of a
    // newton its joints cannot hold the weight.
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kFrameBox}, {2, 1, PartTypes::kFrameBox}, {1, 0, PartTypes::kWheel}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* weak = plat::do2rur::NewArray<float>(5);
        for (int i = 0; i < 5; ++i)
            (*weak)[i] = 0.05f;
        machine->SetJointStrengths(weak);
    }));
    ASSERT_TRUE(Run());
    ASSERT_EQ(3, machine->GetJointCount());
    EXPECT_EQ(1, machine->GetComponentCount());
    for (int frame = 0; frame < 120 && machine->GetJointCount() == 3; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_LT(machine->GetJointCount(), 3);
    // The rebuild takes a few steps a frame, so it spans frames.
    bool sawRebuild = false;
    for (int frame = 0; frame < 3 && !sawRebuild; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        sawRebuild = machine->IsRebuilding();
    }
    EXPECT_TRUE(sawRebuild);
    for (int frame = 0; frame < 60 && machine->IsRebuilding(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(machine->IsRebuilding());
    EXPECT_GT(machine->GetComponentCount(), 1);
}

TEST_F(GamePartsStartup, AnExplosivePushesItsNeighboursAwayAndDropsItsJoints)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kExplosive}, {2, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(Run());
    ASSERT_EQ(2, machine->GetJointCount());
    ASSERT_TRUE(s_Harness->Frames(10));
    Cobblecart::BasePart* left = machine->FindPartAt(0, 0);
    Cobblecart::BasePart* right = machine->FindPartAt(2, 0);
    auto* bomb = plat::do2rur::As<Cobblecart::ExplosivePart>(machine->FindPartAt(1, 0));
    ASSERT_NE(nullptr, left);
    ASSERT_NE(nullptr, right);
    ASSERT_NE(nullptr, bomb);
    const float leftX = left->Position().x;
    const float rightX = right->Position().x;
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {Cobblecart::kDetonateCommand}); }));
    EXPECT_TRUE(bomb->HasExploded());
    EXPECT_EQ(0, machine->GetJointCount());
    ASSERT_TRUE(s_Harness->Frames(20));
    EXPECT_LT(left->Position().x, leftX - 0.5f);
    EXPECT_GT(right->Position().x, rightX + 0.5f);
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_FALSE(Cobblecart::IsAlive(bomb));
    EXPECT_FALSE(machine->IsRebuilding());
    EXPECT_EQ(2, machine->GetComponentCount());
}

TEST_F(GamePartsStartup, AnExplosiveHeldOnlyByUnbreakableJointsStillBreaksOffAsItBlows)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kExplosive}, {2, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    auto* bomb = plat::do2rur::As<Cobblecart::ExplosivePart>(machine->FindPartAt(1, 0));
    ASSERT_NE(nullptr, bomb);
    // The connector display makes the run's joints unbreakable.
    ASSERT_TRUE(s_Harness->Step([&] { machine->StartConnectorDisplay(2); }));
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_EQ(2, machine->GetJointCount());
    for (int i = 0; i < machine->GetJointCount(); ++i)
        ASSERT_TRUE(std::isinf(machine->GetJoint(i)->get_breakForce()));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetInt(Level::kBreakCountKey, 0);
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {Cobblecart::kDetonateCommand});
    }));
    EXPECT_TRUE(bomb->HasExploded());
    // Its joints stay until it goes, yet it breaks off as the two boxes beside it do.
    EXPECT_EQ(3, Cobblecart::GameProgress::GetInt(Level::kBreakCountKey, 0));
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_FALSE(Cobblecart::IsAlive(bomb));
}

TEST_F(GamePartsStartup, ABalloonLiftsTheBoxItIsTiedToAndPops)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kBalloon}});
    ASSERT_NE(nullptr, machine);
    auto* balloon = plat::do2rur::As<Cobblecart::BalloonPart>(machine->FindPartAt(0, 1));
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, balloon);
    ASSERT_TRUE(Run());
    EXPECT_EQ(box, balloon->GetAnchor());
    ASSERT_NE(nullptr, balloon->GetSpring());
    EXPECT_EQ(Cobblecart::BalloonPart::kFlyingType, balloon->partType);
    const float start = box->Position().y;
    ASSERT_TRUE(s_Harness->Frames(90));
    EXPECT_GT(box->Position().y, start + 0.5f);
    ASSERT_TRUE(s_Harness->Step([&] { balloon->Pop(); }));
    EXPECT_TRUE(balloon->IsPopped());
    ASSERT_TRUE(s_Harness->Frames(90));
    EXPECT_FALSE(Cobblecart::IsAlive(balloon));
    EXPECT_LT(box->Position().y, start + 0.2f);
}

TEST_F(GamePartsStartup, TwoBalloonsOnOneBoxShareItsAnchorJointHangOnRopesAndCountTheirPops)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kBalloon}, {0, 2, PartTypes::kBalloon}});
    ASSERT_NE(nullptr, machine);
    auto* lower = plat::do2rur::As<Cobblecart::BalloonPart>(machine->FindPartAt(0, 1));
    auto* upper = plat::do2rur::As<Cobblecart::BalloonPart>(machine->FindPartAt(0, 2));
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, lower);
    ASSERT_NE(nullptr, upper);
    System::String* key = nullptr;
    auto* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, reporter);
    // Nine pops so far: the next one reaches the second threshold.
    ASSERT_TRUE(s_Harness->Step([&] {
        key = System::String::New(Level::kPopCountKey);
        ZizavEngine::PlayerPrefs::SetInt(key, 9);
    }));
    ASSERT_TRUE(Run());
    // Both tie to the box, through one joint of the box's anchor.
    EXPECT_EQ(box, lower->GetAnchor());
    EXPECT_EQ(box, upper->GetAnchor());
    auto* anchor = Cobblecart::GetComponentOf<Cobblecart::BalloonAnchor>(box->get_gameObject());
    ASSERT_NE(nullptr, anchor);
    EXPECT_EQ(2, anchor->GetBalloonCount());
    ZizavEngine::ConfigurableJoint* joint = anchor->GetJoint();
    ASSERT_NE(nullptr, joint);
    EXPECT_EQ(-1.0f, joint->get_lowAngularXLimit().get_limit());
    // The run's start gave each balloon its share of the two: 2 balloons x 20 degrees x 1/2.
    EXPECT_FLOAT_EQ(20.0f, joint->get_highAngularXLimit().get_limit());
    ASSERT_TRUE(s_Harness->Step([&] { lower->SetSwingLimit(1.5f); }));
    EXPECT_EQ(60.0f, joint->get_highAngularXLimit().get_limit());
    // Each hangs on a rope from its bottom to the top of the box, where its spring holds on.
    for (Cobblecart::BalloonPart* balloon : {lower, upper})
    {
        Cobblecart::RopeComponent* rope = balloon->GetRope();
        ASSERT_NE(nullptr, rope);
        EXPECT_EQ(box->get_transform(), rope->anchor);
        EXPECT_NEAR(0.5f, balloon->GetLocalAnchor().y, 1e-4f);
        EXPECT_NEAR(0.5f, rope->endPoint.y, 1e-4f);
        EXPECT_NEAR(1.1f, rope->endPoint.z, 1e-4f);
        EXPECT_NEAR(-0.5f, rope->startPoint.y, 1e-4f);
        EXPECT_FALSE(balloon->GetSpring()->get_autoConfigureConnectedAnchor());
    }
    // The upper balloon started above the lower one and stays its own height up.
    EXPECT_GT(upper->Position().y, lower->Position().y + 0.5f);

    ASSERT_TRUE(s_Harness->Step([&] { lower->Pop(); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(1, anchor->GetBalloonCount());
    EXPECT_TRUE(Cobblecart::IsAlive(joint));
    EXPECT_EQ(10, ZizavEngine::PlayerPrefs::GetInt(key, 0));
    EXPECT_EQ(100.0, reporter->GetProgress(System::String::New(Manifest::Achievements::kBalloonPops[1].id)));
    EXPECT_EQ(0.0, reporter->GetProgress(System::String::New(Manifest::Achievements::kBalloonPops[0].id)));

    // A second pop of the same balloon counts nothing; the last balloon takes the joint along.
    ASSERT_TRUE(s_Harness->Step([&] {
        upper->Pop();
        upper->Pop();
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(0, anchor->GetBalloonCount());
    EXPECT_FALSE(Cobblecart::IsAlive(joint));
    EXPECT_EQ(11, ZizavEngine::PlayerPrefs::GetInt(key, 0));
}

std::string CopyOf(const char* sound)
{
    return std::string(Level::kSoundCopyPrefix) + sound;
}

TEST_F(GamePartsStartup, ABalloonClusterSplitsIntoSingleBalloonsThatShareTheirAnchorsSwing)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kBalloon}});
    ASSERT_NE(nullptr, machine);
    auto* cluster = plat::do2rur::As<Cobblecart::BalloonPart>(machine->FindPartAt(0, 1));
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, cluster);
    EXPECT_EQ(PartTypes::kBalloon, cluster->partType);
    // While building the balloon shows its sandbag, in the run its trailing string.
    const auto drawn = [](ZizavEngine::GameObject* look) {
        auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(look);
        return renderer != nullptr && renderer->get_enabled();
    };
    ASSERT_NE(nullptr, cluster->GetBuildVisual());
    ASSERT_NE(nullptr, cluster->GetFlightVisual());
    EXPECT_TRUE(drawn(cluster->GetBuildVisual()));
    EXPECT_FALSE(drawn(cluster->GetFlightVisual()));
    ASSERT_TRUE(s_Harness->Step([&] {
        cluster->balloonCount = 3;
        cluster->randomPopSound = true;
    }));
    ASSERT_TRUE(Run());
    // Three single balloons now, each of the run's type 1, counted in slot 0 and tied to the box.
    ASSERT_EQ(4, machine->GetPartCount());
    std::vector<Cobblecart::BalloonPart*> balloons;
    for (int i = 0; i < machine->GetPartCount(); ++i)
        if (auto* balloon = plat::do2rur::As<Cobblecart::BalloonPart>(machine->GetPart(i)))
            balloons.push_back(balloon);
    ASSERT_EQ(3u, balloons.size());
    for (Cobblecart::BalloonPart* balloon : balloons)
    {
        EXPECT_EQ(Cobblecart::BalloonPart::kFlyingType, balloon->partType);
        EXPECT_EQ(box, balloon->GetAnchor());
        EXPECT_NE(nullptr, balloon->GetSpring());
        EXPECT_EQ(machine, balloon->get_Contraption());
        EXPECT_TRUE(balloon->get_enabled());
        EXPECT_FALSE(drawn(balloon->GetBuildVisual()));
        EXPECT_TRUE(drawn(balloon->GetFlightVisual()));
    }
    EXPECT_EQ(3, machine->GetSlotCount(Cobblecart::BalloonPart::kFlyingType, 0));
    auto* anchor = Cobblecart::GetComponentOf<Cobblecart::BalloonAnchor>(box->get_gameObject());
    ASSERT_NE(nullptr, anchor);
    EXPECT_EQ(3, anchor->GetBalloonCount());
    // 3 balloons x 20 degrees x their share 1/3.
    ASSERT_NE(nullptr, anchor->GetJoint());
    EXPECT_FLOAT_EQ(20.0f, anchor->GetJoint()->get_highAngularXLimit().get_limit());
    // The recorded layout keeps the one balloon the player placed.
    EXPECT_EQ(2u, machine->GetRecordedLayout()->GetUnits().size());
    // Each pop takes one off the counter, once, with a random one of the pop sounds and the
    // pop effect.
    const int popEffects = ActivePooledEffects(Level::kPopEffect);
    const auto randomPops = [] { return PlayingSourcesNamed(CopyOf(Level::kPopSounds[0])) + PlayingSourcesNamed(CopyOf(Level::kPopSounds[1])); };
    const int randomBefore = randomPops();
    const int singleBefore = PlayingSourcesNamed(CopyOf(Level::kPopSound));
    ASSERT_TRUE(s_Harness->Step([&] {
        balloons[0]->Pop();
        balloons[0]->Pop();
    }));
    EXPECT_EQ(2, machine->GetSlotCount(Cobblecart::BalloonPart::kFlyingType, 0));
    EXPECT_EQ(popEffects + 1, ActivePooledEffects(Level::kPopEffect));
    EXPECT_EQ(randomBefore + 1, randomPops());
    EXPECT_EQ(singleBefore, PlayingSourcesNamed(CopyOf(Level::kPopSound)));
    ASSERT_TRUE(s_Harness->Step([&] {
        balloons[1]->Pop();
        balloons[2]->Pop();
    }));
    EXPECT_EQ(0, machine->GetSlotCount(Cobblecart::BalloonPart::kFlyingType, 0));
    EXPECT_FALSE(machine->HasCount(Cobblecart::BalloonPart::kFlyingType, 0));
}

TEST_F(GamePartsStartup, TheBalloonCommandPopsTheBalloonFarthestFromTheMachinesMiddle)
{
    Cobblecart::ContraptionController* machine =
        Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kCore}, {2, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kBalloon}, {2, 2, PartTypes::kBalloon}});
    ASSERT_NE(nullptr, machine);
    auto* nearer = plat::do2rur::As<Cobblecart::BalloonPart>(machine->FindPartAt(0, 1));
    auto* farther = plat::do2rur::As<Cobblecart::BalloonPart>(machine->FindPartAt(2, 2));
    ASSERT_NE(nullptr, nearer);
    ASSERT_NE(nullptr, farther);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Step([&] { machine->ActivatePartGroup(Cobblecart::BalloonPart::kFlyingType, 0); }));
    EXPECT_TRUE(farther->IsPopped());
    EXPECT_FALSE(nearer->IsPopped());
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { machine->ActivatePartGroup(Cobblecart::BalloonPart::kFlyingType, 0); }));
    EXPECT_TRUE(nearer->IsPopped());
}

TEST_F(GamePartsStartup, AFreeBalloonPopsOnTheGroundAndOnAHazard)
{
    for (const bool hazard : {false, true})
    {
        Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kBalloon}});
        ASSERT_NE(nullptr, machine);
        auto* balloon = plat::do2rur::As<Cobblecart::BalloonPart>(machine->FindPartAt(0, 1));
        ASSERT_NE(nullptr, balloon);
        ASSERT_TRUE(s_Harness->Step([&] {
            if (!hazard)
            {
                // Pulled down onto the ground.
                balloon->liftDirection = ZizavEngine::Vector3 {0.0f, -1.0f, 0.0f};
                return;
            }
            // A hazard over the balloon, out of the ground's layer.
            ZizavEngine::GameObject* spikes = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Spikes"));
            spikes->get_transform()->set_position(balloon->Position() + ZizavEngine::Vector3 {0.0f, 2.5f, 0.0f});
            spikes->set_tag(System::String::New(Level::kHazardTag));
            auto* box = Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(spikes);
            ASSERT_NE(nullptr, box);
            box->set_size(ZizavEngine::Vector3 {3.0f, 1.0f, 3.0f});
        }));
        ASSERT_TRUE(Run());
        EXPECT_EQ(nullptr, balloon->GetAnchor());
        for (int frame = 0; frame < 300 && Cobblecart::IsAlive(balloon); ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_FALSE(Cobblecart::IsAlive(balloon)) << hazard;
        EXPECT_TRUE(balloon->IsPopped()) << hazard;
        EXPECT_EQ(0, machine->GetSlotCount(Cobblecart::BalloonPart::kFlyingType, 0)) << hazard;
    }
}

TEST_F(GamePartsStartup, APartIsSpecialOnlyWithItsTagAndAnEnabledCollider)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, box);
    auto* collider = Cobblecart::GetComponentOf<ZizavEngine::Collider>(box->get_gameObject());
    ASSERT_NE(nullptr, collider);
    const struct
    {
        const char* tag;
        bool colliderOn, special;
    } cases[] = {{Level::kSpecialPartTag, true, true}, {Level::kSpecialPartTag, false, false}, {"Plain", true, false}, {nullptr, true, false}};
    for (const auto& c : cases)
    {
        bool special = !c.special;
        ASSERT_TRUE(s_Harness->Step([&] {
            box->tags = nullptr;
            if (c.tag != nullptr)
            {
                box->tags = plat::do2rur::NewArray<System::String*>(2);
                (*box->tags)[1] = System::String::New(c.tag);
            }
            collider->set_enabled(c.colliderOn);
            special = box->CheckSpecial();
        }));
        EXPECT_EQ(c.special, special) << (c.tag != nullptr ? c.tag : "no tags") << c.colliderOn;
    }
}

TEST_F(GamePartsStartup, ABalloonWhoseAnchorBrokeAwayLeavesTheCounter)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kBalloon}});
    ASSERT_NE(nullptr, machine);
    auto* balloon = plat::do2rur::As<Cobblecart::BalloonPart>(machine->FindPartAt(0, 1));
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, balloon);
    ASSERT_TRUE(Run());
    EXPECT_EQ(1, machine->GetSlotCount(Cobblecart::BalloonPart::kFlyingType, 0));
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(box->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(5));
    EXPECT_EQ(nullptr, balloon->GetSpring());
    EXPECT_EQ(0, machine->GetSlotCount(Cobblecart::BalloonPart::kFlyingType, 0));
    EXPECT_FALSE(balloon->IsPopped());
}

TEST_F(GamePartsStartup, TheRunButtonRefusesAMachineWithoutItsCorePart)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kMotorWheel}, {0, 1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    const std::string refusal = std::string(Level::kSoundCopyPrefix) + Level::kRefuseSound;
    const int refusedBefore = PlayingSourcesNamed(refusal);
    bool started = true;
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(m_Level)->StartRun(); }));
    EXPECT_FALSE(started);
    EXPECT_EQ(Cobblecart::GameState::Building, m_Level->get_GameState());
    EXPECT_FALSE(machine->get_IsPhysicsActive());
    EXPECT_EQ(refusedBefore + 1, PlayingSourcesNamed(refusal));
    EXPECT_EQ(0, machine->GetJointCount());

    // With the core part on top the same machine starts.
    ASSERT_TRUE(s_Harness->Step([&] { machine->PlacePart(0, 2, Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(PartTypes::kCore), false); }));
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(m_Level)->StartRun(); }));
    EXPECT_TRUE(started);
    EXPECT_EQ(Cobblecart::GameState::Running, m_Level->get_GameState());
    EXPECT_TRUE(machine->get_IsPhysicsActive());
    EXPECT_EQ(2, machine->GetJointCount());
}

TEST_F(GamePartsStartup, TheRunsStartTagsEveryPartAndItsChildrenAsTheMachines)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kWheel}, {0, 1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    System::String* tag = System::String::New(Level::kMachinePartTag);
    Cobblecart::BasePart* wheel = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, wheel);
    ASSERT_GT(wheel->get_transform()->get_childCount(), 0);
    EXPECT_FALSE(wheel->get_gameObject()->CompareTag(tag));
    ASSERT_TRUE(Run());
    for (int i = 0; i < machine->GetPartCount(); ++i)
        EXPECT_TRUE(machine->GetPart(i)->get_gameObject()->CompareTag(tag)) << i;
    for (int i = 0; i < wheel->get_transform()->get_childCount(); ++i)
        EXPECT_TRUE(wheel->get_transform()->GetChild(i)->get_gameObject()->CompareTag(tag)) << i;
}

TEST_F(GamePartsStartup, EveryPartOfTheRunGetsItsBodySettingsAndAPartOverADialogItsMachineLayer)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kWheel}, {0, 1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    // A part shown over a dialog takes its children to the overlay's machine layer; the others
    // keep theirs.
    Cobblecart::BasePart* wheel = machine->FindPartAt(0, 0);
    Cobblecart::BasePart* box = machine->FindPartAt(0, 1);
    ASSERT_NE(nullptr, wheel);
    ASSERT_NE(nullptr, box);
    ASSERT_GT(wheel->get_transform()->get_childCount(), 0);
    wheel->get_gameObject()->set_layer(Level::kOverlayLayer);
    const std::int32_t boxLayer = box->get_gameObject()->get_layer();
    ASSERT_TRUE(Run());
    EXPECT_EQ(Level::kOverlayMachineLayer, wheel->get_gameObject()->get_layer());
    for (std::int32_t i = 0; i < wheel->get_transform()->get_childCount(); ++i)
        EXPECT_EQ(Level::kOverlayMachineLayer, wheel->get_transform()->GetChild(i)->get_gameObject()->get_layer()) << i;
    EXPECT_EQ(boxLayer, box->get_gameObject()->get_layer());
    ASSERT_EQ(2, machine->GetPartCount());
    for (int i = 0; i < machine->GetPartCount(); ++i)
    {
        Cobblecart::BasePart* part = machine->GetPart(i);
        ASSERT_NE(nullptr, part->GetBody()) << i;
        const auto* body = static_cast<const Rigidbody*>(Scripting::GetCachedPtrFromScriptingWrapper(part->GetBody()));
        ASSERT_NE(nullptr, body) << i;
        // Frozen along z and about x and y.
        EXPECT_EQ(56, body->GetConstraints()) << i;
        EXPECT_EQ(part->mass, body->GetMass()) << i;
        EXPECT_FLOAT_EQ(0.2f, body->GetDrag()) << i;
        EXPECT_FLOAT_EQ(0.05f, body->GetAngularDrag()) << i;
        EXPECT_EQ(1, body->GetInterpolation()) << i;
    }
}

TEST_F(GamePartsStartup, ACarriedCorePartGoesToItsOwnLayerOnlyWhenTheLevelAsks)
{
    for (const bool asked : {false, true})
    {
        Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kCore}, {2, 0, PartTypes::kCore}});
        ASSERT_NE(nullptr, machine);
        Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
        Cobblecart::BasePart* carried = machine->FindPartAt(1, 0);
        Cobblecart::BasePart* alone = machine->FindPartAt(2, 0);
        ASSERT_NE(nullptr, carried);
        ASSERT_NE(nullptr, alone);
        ASSERT_TRUE(s_Harness->Step([&] {
            box->Grid().SetPairedPart(&carried->Grid());
            Cobblecart::LevelMachineRules::Of(m_Level)->separateCarriedCore = asked;
        }));
        ASSERT_TRUE(Run());
        EXPECT_EQ(asked ? Level::kCarriedCoreLayer : Level::kPartLayer, carried->get_gameObject()->get_layer()) << asked;
        EXPECT_EQ(Level::kPartLayer, alone->get_gameObject()->get_layer()) << asked;
    }
}

TEST_F(GamePartsStartup, APartWithATwoRowNeighbourhoodIsJoinedToTheFramesBesideIt)
{
    Cobblecart::ContraptionController* machine =
        Build({{0, 0, PartTypes::kConnector}, {1, 0, PartTypes::kFrameBox}, {2, 0, PartTypes::kConnector}, {1, 1, PartTypes::kConnector}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* middle = machine->FindPartAt(1, 0);
    Cobblecart::BasePart* left = machine->FindPartAt(0, 0);
    Cobblecart::BasePart* right = machine->FindPartAt(2, 0);
    ASSERT_NE(nullptr, middle);
    // A type of its own that joins nothing through the grid.
    ASSERT_TRUE(s_Harness->Step([&] {
        middle->partType = 32;
        middle->Grid().partType = 32;
        middle->connectionRule = 0;
        middle->Grid().connectionRule = 0;
    }));
    ASSERT_TRUE(Run());
    // The frames beside it in its own row are joined to it rigidly; the one above is not.
    std::vector<int> carried;
    for (int i = 0; i < machine->GetJointCount(); ++i)
        if (machine->GetJointPartA(i) == middle)
            carried.push_back(i);
    ASSERT_EQ(2u, carried.size());
    EXPECT_EQ(left, machine->GetJointPartB(carried[0]));
    EXPECT_EQ(right, machine->GetJointPartB(carried[1]));
    const float expected = Level::kJointStrengths[middle->jointStrengthClass] + Level::kJointStrengths[left->jointStrengthClass];
    EXPECT_EQ(expected, machine->GetJoint(carried[0])->get_breakForce());
    EXPECT_NE(nullptr, plat::do2rur::As<ZizavEngine::FixedJoint>(machine->GetJoint(carried[0])));
    // It does not collide with the frame in the row above; the ones beside it it may touch.
    const auto shapeOf = [](Cobblecart::BasePart* part) {
        return static_cast<Collider*>(Cobblecart::GetComponentOf<ZizavEngine::Collider>(part->get_gameObject())->GetCachedPtr());
    };
    EXPECT_TRUE(shapeOf(middle)->IsIgnoring(shapeOf(machine->FindPartAt(1, 1))));
    EXPECT_FALSE(shapeOf(middle)->IsIgnoring(shapeOf(left)));
}

TEST_F(GamePartsStartup, AJointConnectorHoldsThePartItFacesWithItsOwnFixedJointAndTouchesNoneOfIt)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    Cobblecart::BasePart* above = machine->FindPartAt(0, 1);
    ASSERT_NE(nullptr, box);
    Cobblecart::JointConnectorPart* facing = nullptr;
    Cobblecart::JointConnectorPart* lonely = nullptr;
    ZizavEngine::Collider* childCollider = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // A collider under the box: the connector must not touch it either.
        auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestBoxChild"));
        child->get_transform()->SetParent(box->get_transform(), false);
        childCollider = Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(child);
        const auto make = [&](int x, int y, int rotation) {
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestConnector"));
            Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(object);
            auto* part = Cobblecart::AddComponentTo<Cobblecart::JointConnectorPart>(object);
            part->partType = PartTypes::kConnector;
            part->jointStrengthClass = 3;
            part->connectionRule = 0;
            part->SetRotation(rotation);
            part->FillGrid(part->Grid());
            machine->PlacePart(x, y, part, false);
            return part;
        };
        // One to the box's right facing it (left), one beside the top box facing up at nothing.
        facing = make(1, 0, 2);
        lonely = make(1, 1, 1);
    }));
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(facing->IsFlagF());
    EXPECT_TRUE(facing->IsFlagG());
    // The joint sits on the box, holds the connector, breaks at both classes' forces together
    // and is the machine's, the only one either connector has.
    auto* joint = plat::do2rur::As<ZizavEngine::FixedJoint>(facing->get_Joint());
    ASSERT_NE(nullptr, joint);
    EXPECT_EQ(box->get_gameObject(), joint->get_gameObject());
    EXPECT_EQ(facing->GetBody(), joint->get_connectedBody());
    EXPECT_EQ(Level::kJointStrengths[3] + Level::kJointStrengths[box->GetAuxValue()], joint->get_breakForce());
    EXPECT_FALSE(joint->get_enablePreprocessing());
    std::vector<int> records;
    for (int i = 0; i < machine->GetJointCount(); ++i)
        if (machine->GetJointPartA(i) == facing || machine->GetJointPartB(i) == facing || machine->GetJointPartA(i) == lonely || machine->GetJointPartB(i) == lonely)
            records.push_back(i);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(box, machine->GetJointPartA(records[0]));
    EXPECT_EQ(facing, machine->GetJointPartB(records[0]));
    EXPECT_EQ(joint, machine->GetJoint(records[0]));
    EXPECT_EQ(nullptr, lonely->get_Joint());
    // Joined, they are one component.
    EXPECT_EQ(box->get_ConnectedComponentIndex(), facing->get_ConnectedComponentIndex());
    const auto shapeOf = [](ZizavEngine::Component* collider) { return static_cast<Collider*>(collider->GetCachedPtr()); };
    Collider* own = shapeOf(Cobblecart::GetComponentOf<ZizavEngine::Collider>(facing->get_gameObject()));
    EXPECT_TRUE(own->IsIgnoring(shapeOf(Cobblecart::GetComponentOf<ZizavEngine::Collider>(box->get_gameObject()))));
    EXPECT_TRUE(own->IsIgnoring(shapeOf(childCollider)));
    EXPECT_FALSE(own->IsIgnoring(shapeOf(Cobblecart::GetComponentOf<ZizavEngine::Collider>(above->get_gameObject()))));
}

TEST_F(GamePartsStartup, APartLandingOnTheGroundSoundsItsImpactByItsSpeedAndRaisesDust)
{
    // Dropped from two rows the box lands softly; from seven, hard enough for the hard set.
    const struct
    {
        int row;
        bool hard;
    } drops[] = {{2, false}, {7, true}};
    for (const auto& drop : drops)
    {
        Cobblecart::ContraptionController* machine = Build({{0, drop.row, PartTypes::kFrameBox}});
        ASSERT_NE(nullptr, machine);
        Cobblecart::BasePart* box = machine->FindPartAt(0, drop.row);
        ASSERT_NE(nullptr, box);
        box->hardImpactThreshold = Cobblecart::BasePart::kHardImpactSpeed;
        // The earlier drop's sounds have run out.
        for (int frame = 0; frame < 100 && PlayingSourcesNamed(CopyOf(Level::kImpactSounds[0])) + PlayingSourcesNamed(CopyOf(Level::kImpactSounds[1])) > 0; ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(Run());
        EXPECT_FALSE(box->get_InContactA());
        int dust = 0;
        for (int frame = 0; frame < 200 && !box->get_InContactA(); ++frame)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
            dust = std::max(dust, ActivePooledEffects(Level::kImpactEffect));
        }
        ASSERT_TRUE(box->get_InContactA()) << drop.row;
        EXPECT_TRUE(box->get_TouchingB()) << drop.row;
        EXPECT_EQ(drop.hard ? 0 : 1, PlayingSourcesNamed(CopyOf(Level::kImpactSounds[0]))) << drop.row;
        EXPECT_EQ(drop.hard ? 1 : 0, PlayingSourcesNamed(CopyOf(Level::kImpactSounds[1]))) << drop.row;
        EXPECT_EQ(drop.hard, box->get_HardImpactReported()) << drop.row;
        // The dust stands in front of the part, one unit toward the viewer.
        EXPECT_EQ(1, std::max(dust, ActivePooledEffects(Level::kImpactEffect))) << drop.row;
    }
}

// A hard landing on the ground as the engine reports it to the part.
ZizavEngine::Collision* HardLandingOn(ZizavEngine::Collider* ground, ZizavEngine::Vector3 at)
{
    auto* collision = plat::do2rur::New<ZizavEngine::Collision>();
    collision->m_Collider = ground;
    collision->m_RelativeVelocity = ZizavEngine::Vector3 {0.0f, 10.0f, 0.0f};
    collision->m_Contacts = plat::do2rur::NewArray<ZizavEngine::ContactPoint>(1);
    ZizavEngine::ContactPoint& contact = (*collision->m_Contacts)[0];
    contact.m_Point = at;
    contact.m_Normal = ZizavEngine::Vector3 {0.0f, 1.0f, 0.0f};
    contact.m_OtherColliderInstanceID = ground->GetInstanceID();
    return collision;
}

TEST_F(GamePartsStartup, ImpactEffectsOfAllPartsComeAtMostEveryQuarterSecond)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}, {2, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* boxes[3] = {machine->FindPartAt(0, 0), machine->FindPartAt(1, 0), machine->FindPartAt(2, 0)};
    ZizavEngine::Collider* ground = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Held still, the boxes meet nothing but the landings the test hands them.
        for (Cobblecart::BasePart* box : boxes)
        {
            ASSERT_NE(nullptr, box);
            box->EnsureRigidbody();
            box->GetBody()->set_isKinematic(true);
            box->hardImpactThreshold = Cobblecart::BasePart::kHardImpactSpeed;
        }
        auto* floor = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestImpactGround"));
        floor->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, -500.0f, 0.0f});
        floor->set_tag(System::String::New(Level::kImpactEffectTag));
        ground = Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(floor);
    }));
    // Past any impact the level's load made.
    const auto waitFor = [&](float since, float seconds) {
        for (int frame = 0; frame < 1000 && ZizavEngine::Time::get_time() - since < seconds; ++frame)
            if (!s_Harness->Frames(1))
                return false;
        return true;
    };
    ASSERT_TRUE(waitFor(ZizavEngine::Time::get_time(), 0.3f));
    const int before = ActivePooledEffects(Level::kImpactEffect);
    float first = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        first = ZizavEngine::Time::get_time();
        boxes[0]->OnCollisionEnter(HardLandingOn(ground, boxes[0]->Position()));
    }));
    EXPECT_TRUE(boxes[0]->get_HardImpactReported());
    EXPECT_EQ(before + 1, ActivePooledEffects(Level::kImpactEffect));
    // 0.2 s later another part's landing shows no effect and is not looked at for its hardness.
    ASSERT_TRUE(waitFor(first, 0.2f));
    ASSERT_LT(ZizavEngine::Time::get_time() - first, Cobblecart::BasePart::kImpactEffectInterval);
    ASSERT_TRUE(s_Harness->Step([&] { boxes[1]->OnCollisionEnter(HardLandingOn(ground, boxes[1]->Position())); }));
    EXPECT_FALSE(boxes[1]->get_HardImpactReported());
    // A quarter second after the first, the next landing has its effect again.
    ASSERT_TRUE(waitFor(first, Cobblecart::BasePart::kImpactEffectInterval));
    ASSERT_TRUE(s_Harness->Step([&] { boxes[2]->OnCollisionEnter(HardLandingOn(ground, boxes[2]->Position())); }));
    EXPECT_TRUE(boxes[2]->get_HardImpactReported());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(ground->get_gameObject()); }));
}

TEST_F(GamePartsStartup, APartSlidingOnTheGroundPlaysItsRollingSoundWhichFadesWhenItStops)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, box);
    ASSERT_TRUE(Run());
    for (int frame = 0; frame < 100 && !box->get_TouchingB(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(box->get_TouchingB());
    EXPECT_EQ(nullptr, box->GetRollingSource());
    ASSERT_TRUE(s_Harness->Step([&] { box->GetBody()->set_velocity(ZizavEngine::Vector3 {6.0f, 0.0f, 0.0f}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::AudioSource* rolling = box->GetRollingSource();
    ASSERT_NE(nullptr, rolling);
    EXPECT_EQ(box->get_transform(), rolling->get_transform()->get_parent());
    ASSERT_TRUE(s_Harness->Frames(1));
    const float speed = ZizavEngine::Magnitude(box->GetBody()->get_velocity());
    ASSERT_GT(speed, 1.0f);
    EXPECT_NEAR(Cobblecart::BasePart::RollingVolume(speed), rolling->get_volume(), 0.03f);
    // Lifted off the ground the sound fades with the time since the last contact.
    ASSERT_TRUE(s_Harness->Step([&] {
        box->GetBody()->set_isKinematic(true);
        box->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 8.0f, 0.0f});
    }));
    int fading = 0;
    float quieter = 1.0f;
    for (int frame = 0; frame < 10; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ZizavEngine::AudioSource* source = box->GetRollingSource();
        if (!Cobblecart::IsAlive(source))
            continue;
        const float since = ZizavEngine::Time::get_time() - box->get_LastContactTime();
        EXPECT_NEAR(Cobblecart::BasePart::RollingFadeVolume(since), source->get_volume(), 1e-4f) << since;
        if (fading > 0)
        {
            EXPECT_LT(source->get_volume(), quieter) << since;
        }
        quieter = source->get_volume();
        ++fading;
    }
    EXPECT_GT(fading, 0);
    EXPECT_FALSE(box->get_TouchingB());
}

TEST_F(GamePartsStartup, ABreakingPartSoundsItsBreakSpawnsItsEffectAndIsCounted)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kCore}, {2, 0, PartTypes::kWheel}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    Cobblecart::BasePart* core = machine->FindPartAt(1, 0);
    Cobblecart::BasePart* wheel = machine->FindPartAt(2, 0);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::SetInt(Level::kBreakCountKey, 0); }));
    ASSERT_TRUE(Run());
    const int splinters = ActivePooledEffects(Level::kBreakEffect);
    const int sparks = ActivePooledEffects(Level::kCoreBreakEffect);
    ASSERT_TRUE(s_Harness->Step([&] {
        box->Break(0.0f, true);
        core->Break(0.0f, true);
        // Without effects the break is only counted.
        wheel->Break(0.0f, false);
    }));
    EXPECT_EQ(splinters + 1, ActivePooledEffects(Level::kBreakEffect));
    EXPECT_EQ(sparks + 1, ActivePooledEffects(Level::kCoreBreakEffect));
    // Each break's effect is turned about the view axis by an angle of its own, of at most 30
    // degrees either way.
    int turned = 0;
    plat::do2rur::Array<ZizavEngine::Object*>* systems = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::ParticleSystem>());
    for (std::int32_t i = 0; systems != nullptr && i < systems->Length(); ++i)
    {
        auto* system = plat::do2rur::As<ZizavEngine::ParticleSystem>((*systems)[i]);
        if (!Cobblecart::IsAlive(system) || !system->get_gameObject()->get_activeInHierarchy())
            continue;
        const std::string name = system->get_gameObject()->get_name()->ToUtf8();
        if (name != std::string(Level::kBreakEffect) + "Particles" && name != std::string(Level::kCoreBreakEffect) + "Particles")
            continue;
        const ZizavEngine::Quaternion q = system->get_transform()->get_rotation();
        EXPECT_NEAR(0.0f, q.x, 1e-5f) << name;
        EXPECT_NEAR(0.0f, q.y, 1e-5f) << name;
        const float degrees = 2.0f * std::atan2(q.z, q.w) * 57.29578f;
        EXPECT_LE(std::fabs(degrees), 30.001f) << name;
        turned += std::fabs(degrees) > 1e-3f ? 1 : 0;
    }
    EXPECT_GE(turned, 2);
    // Box and core knock with the first sound set: the second break within the repeat guard's
    // interval is not heard.
    EXPECT_EQ(1, PlayingSourcesNamed(CopyOf(Level::kBreakSounds[0])));
    EXPECT_EQ(0, PlayingSourcesNamed(CopyOf(Level::kBreakSounds[1])));
    // Counted in the player's progress.
    EXPECT_EQ(3, Cobblecart::GameProgress::GetInt(Level::kBreakCountKey, 0));
    auto* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, reporter);
    EXPECT_EQ(100.0, reporter->GetProgress(System::String::New(Manifest::Achievements::kPartBreaks[2].id)));
    EXPECT_EQ(0.0, reporter->GetProgress(System::String::New(Manifest::Achievements::kPartBreaks[1].id)));
    // The effects go after their lifetime.
    ASSERT_TRUE(s_Harness->Frames(200));
    EXPECT_EQ(splinters, ActivePooledEffects(Level::kBreakEffect));
}

TEST_F(GamePartsStartup, ARollingPartDragsLightlyInTheRunAndItsRollingSoundFollowsItsSpeed)
{
    using Cobblecart::RollingPart;
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kRolling}});
    ASSERT_NE(nullptr, machine);
    auto* drum = plat::do2rur::As<RollingPart>(machine->FindPartAt(0, 0));
    ASSERT_NE(nullptr, drum);
    EXPECT_EQ(nullptr, drum->get_RollingSound());
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(1));
    ZizavEngine::Rigidbody* body = drum->GetBody();
    ASSERT_TRUE(Cobblecart::IsAlive(body));
    EXPECT_EQ(RollingPart::kDrag, body->get_drag());
    EXPECT_EQ(RollingPart::kAngularDrag, body->get_angularDrag());
    // Its loop, from the sound manager, plays under it and starts silent.
    ZizavEngine::AudioSource* sound = drum->get_RollingSound();
    ASSERT_TRUE(Cobblecart::IsAlive(sound));
    EXPECT_EQ(drum->get_transform(), sound->get_transform()->get_parent());
    EXPECT_TRUE(sound->get_isPlaying());
    EXPECT_TRUE(sound->get_loop());
    EXPECT_LT(sound->get_volume(), 0.1f);
    // Pushed, it swells toward full; stopped, it dies away frame by frame.
    ASSERT_TRUE(s_Harness->Step([&] { body->set_velocity(ZizavEngine::Vector3 {6.0f, 0.0f, 0.0f}); }));
    float last = sound->get_volume();
    for (int frame = 0; frame < 20; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_GE(sound->get_volume(), last) << frame;
        last = sound->get_volume();
    }
    EXPECT_GT(last, 0.8f);
    EXPECT_LE(last, 1.0f);
    ASSERT_TRUE(s_Harness->Step([&] {
        body->set_velocity(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f});
        body->set_isKinematic(true);
    }));
    for (int frame = 0; frame < 40; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_LE(sound->get_volume(), last) << frame;
        last = sound->get_volume();
    }
    EXPECT_LT(last, 0.05f);
}

TEST_F(GamePartsStartup, AStickyLauncherFiresItsShotOnItsLineTheShotSticksWhereItHitsAndTheLauncherLetsGo)
{
    using Cobblecart::StickyLauncherPart;
    using Cobblecart::StickyProjectile;
    // The launcher on the right of a frame box, facing right.
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kStickyLauncher}});
    ASSERT_NE(nullptr, machine);
    auto* launcher = plat::do2rur::As<StickyLauncherPart>(machine->FindPartAt(1, 0));
    ASSERT_NE(nullptr, launcher);
    EXPECT_EQ(2.5f, launcher->lineLength);
    EXPECT_EQ(4.0f, launcher->reelSpring);
    EXPECT_EQ(0.1f, launcher->fireDelay);
    EXPECT_EQ(1.0f, launcher->launchDirection.x);
    ASSERT_NE(nullptr, launcher->linePoints);
    EXPECT_EQ(32, launcher->linePoints->Length());
    // Building, it shows its piece toward the box and no loaded shot.
    ASSERT_NE(nullptr, launcher->connectors);
    ASSERT_TRUE(Cobblecart::IsAlive((*launcher->connectors)[2]));
    EXPECT_TRUE((*launcher->connectors)[2]->get_activeSelf());
    EXPECT_FALSE((*launcher->connectors)[3]->get_activeSelf());
    ASSERT_TRUE(Cobblecart::IsAlive(launcher->loadedVisual));
    EXPECT_FALSE(launcher->loadedVisual->get_activeSelf());
    EXPECT_EQ(nullptr, launcher->get_Projectile());

    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(1));
    // Set up: the shot waits hidden under the launcher on its line, a joint free in the plane
    // held to the launcher's body, its solver iterations raised; it touches neither the
    // launcher nor the box.
    StickyProjectile* shot = launcher->get_Projectile();
    ASSERT_TRUE(Cobblecart::IsAlive(shot));
    EXPECT_FALSE(shot->get_gameObject()->get_activeSelf());
    EXPECT_EQ(launcher->get_transform(), shot->get_transform()->get_parent());
    EXPECT_TRUE(launcher->loadedVisual->get_activeSelf());
    ZizavEngine::ConfigurableJoint* line = launcher->get_Line();
    ASSERT_TRUE(Cobblecart::IsAlive(line));
    EXPECT_EQ(shot->get_gameObject(), line->get_gameObject());
    EXPECT_EQ(launcher->GetBody(), line->get_connectedBody());
    EXPECT_FALSE(line->get_enablePreprocessing());
    EXPECT_EQ(2.5f, line->get_linearLimit().get_limit());
    auto* shotBody = Cobblecart::GetComponentOf<ZizavEngine::Rigidbody>(shot->get_gameObject());
    ASSERT_NE(nullptr, shotBody);
    auto* prefabBody = Cobblecart::GetComponentOf<ZizavEngine::Rigidbody>(launcher->projectilePrefab);
    ASSERT_NE(nullptr, prefabBody);
    EXPECT_EQ(StickyLauncherPart::RaisedIterations(prefabBody->get_solverIterations()), shotBody->get_solverIterations());
    const auto shapeOf = [](ZizavEngine::Component* collider) { return static_cast<Collider*>(collider->GetCachedPtr()); };
    Collider* shotShape = shapeOf(Cobblecart::GetComponentOf<ZizavEngine::Collider>(shot->get_gameObject()));
    EXPECT_TRUE(shotShape->IsIgnoring(shapeOf(Cobblecart::GetComponentOf<ZizavEngine::Collider>(launcher->get_gameObject()))));
    EXPECT_TRUE(shotShape->IsIgnoring(shapeOf(Cobblecart::GetComponentOf<ZizavEngine::Collider>(machine->FindPartAt(0, 0)->get_gameObject()))));

    // Tapped: fired, the shot shows and flies off to the right, the loaded shot hides.
    ASSERT_TRUE(s_Harness->Frames(10));
    ASSERT_TRUE(s_Harness->Step([&] { launcher->Activate(); }));
    EXPECT_TRUE(launcher->fired);
    EXPECT_EQ(StickyLauncherPart::kFlying, launcher->state);
    EXPECT_TRUE(shot->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(launcher->loadedVisual->get_activeSelf());
    EXPECT_EQ(1, PlayingSourcesNamed(CopyOf(Manifest::StickyLaunchers::kLaunchSound)));
    const float startX = shot->get_transform()->get_position().x;
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(StickyProjectile::kFree, shot->get_StickState());
    EXPECT_GT(shotBody->get_velocity().x, 5.0f);
    EXPECT_GT(shot->get_transform()->get_position().x, startX);
    // A second tap while it flies fires nothing more.
    ASSERT_TRUE(s_Harness->Step([&] { launcher->Activate(); }));
    EXPECT_NE(StickyLauncherPart::kReleased, launcher->state);

    // It sticks where it comes down; the launcher takes the hit and the machine counts it.
    for (int frame = 0; frame < 180 && launcher->state != StickyLauncherPart::kHooked; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(StickyLauncherPart::kHooked, launcher->state);
    EXPECT_NE(StickyProjectile::kFree, shot->get_StickState());
    EXPECT_EQ(nullptr, shot->get_transform()->get_parent());
    EXPECT_GT(shot->get_transform()->get_position().x, startX + 0.5f);
    EXPECT_EQ(1, machine->GetSlotCount(PartTypes::kStickyLauncher, StickyLauncherPart::kHitSlot));
    // Standing still, the hit is not a fast one.
    EXPECT_EQ(0, machine->GetSlotCount(PartTypes::kStickyLauncher, StickyLauncherPart::kFastHitSlot));
    EXPECT_EQ(1, PlayingSourcesNamed(CopyOf(Manifest::StickyLaunchers::kHitSound)));
    // The line's points run from the launcher to the shot.
    EXPECT_NEAR(launcher->get_transform()->get_position().x, (*launcher->linePoints)[0].x, 0.5f);

    // A tap lets go: the shot is detached and drops out of the plane's hold, the line goes.
    ASSERT_TRUE(s_Harness->Step([&] { launcher->Activate(); }));
    EXPECT_EQ(StickyLauncherPart::kReleased, launcher->state);
    EXPECT_EQ(StickyProjectile::kFree, shot->get_StickState());
    EXPECT_FALSE(shot->canStick);
    EXPECT_EQ(Cobblecart::BasePart::kConstraints, shotBody->get_constraints());
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::IsAlive(line));

    // The launcher's going takes its shot with it.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(launcher->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::IsAlive(shot));
}

TEST_F(GamePartsStartup, AStickyLauncherMovingFastWhenItsShotSticksCountsAFastHitAndReportsItsAchievement)
{
    using Cobblecart::StickyLauncherPart;
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kStickyLauncher}});
    ASSERT_NE(nullptr, machine);
    auto* launcher = plat::do2rur::As<StickyLauncherPart>(machine->FindPartAt(1, 0));
    ASSERT_NE(nullptr, launcher);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(10));
    auto* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, reporter);
    System::String* id = System::String::New(Manifest::StickyLaunchers::kHitAchievement);
    EXPECT_EQ(0.0, reporter->GetProgress(id));
    ASSERT_TRUE(s_Harness->Step([&] { launcher->Activate(); }));
    ASSERT_EQ(StickyLauncherPart::kFlying, launcher->state);
    // The machine is kept driving right at 6 units a second until the shot sticks.
    const auto drive = [&] {
        for (Cobblecart::BasePart* part : {machine->FindPartAt(0, 0), static_cast<Cobblecart::BasePart*>(launcher)})
            part->GetBody()->set_velocity(ZizavEngine::Vector3 {6.0f, part->GetBody()->get_velocity().y, 0.0f});
    };
    for (int frame = 0; frame < 180 && launcher->state != StickyLauncherPart::kHooked; ++frame)
        ASSERT_TRUE(s_Harness->Step(drive) && s_Harness->Frames(1));
    EXPECT_EQ(StickyLauncherPart::kHooked, launcher->state);
    EXPECT_EQ(1, machine->GetSlotCount(PartTypes::kStickyLauncher, StickyLauncherPart::kHitSlot));
    EXPECT_EQ(1, machine->GetSlotCount(PartTypes::kStickyLauncher, StickyLauncherPart::kFastHitSlot));
    EXPECT_EQ(100.0, reporter->GetProgress(id));
    // No part of the partner type on the machine: the second achievement waits.
    EXPECT_EQ(0.0, reporter->GetProgress(System::String::New(Manifest::StickyLaunchers::kDoubleHitAchievement)));
}

// A drive wheel off the ground (its ray toward its last contact finds none): switched on with
// power it spins at its top speed, backwards while its component's gearbox is switched on, and
// its start ramps up as its time switched on to the power 0.4, capped at one second; without
// power it shows no spin; switched off it spins down by 2 % a step. Each step is the wheel's own
// physics step, run once between frames.
TEST_F(GamePartsStartup, ADriveWheelOffTheGroundSpinsAtItsTopSpeedBackwardsUnderItsGearboxAndSpinsDownWhenOff)
{
    const struct
    {
        const char* what;
        std::vector<Cell> machine;
        bool powered, reversed;
    } cases[] = {
        {"on the core's power", {{0, 0, PartTypes::kDriveWheel}, {0, 1, PartTypes::kCore}}, true, false},
        {"with its gearbox on", {{0, 0, PartTypes::kDriveWheel}, {0, 1, PartTypes::kGearbox}, {0, 2, PartTypes::kCore}}, true, true},
        {"without power", {{0, 0, PartTypes::kDriveWheel}, {0, 1, PartTypes::kFrameBox}}, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Cobblecart::ContraptionController* machine = Build(c.machine);
        ASSERT_NE(nullptr, machine);
        auto* wheel = plat::do2rur::As<Cobblecart::DriveWheelPart>(machine->FindPartAt(0, 0));
        ASSERT_TRUE(Cobblecart::IsAlive(wheel));
        ASSERT_TRUE(Run());
        ASSERT_TRUE(s_Harness->Step([&] {
            if (c.reversed)
                machine->FindAnyPartOfType(PartTypes::kGearbox)->SetPowered(true);
            wheel->ToggleSwitch();
        }));
        ASSERT_TRUE(s_Harness->Frames(2));
        ASSERT_TRUE(s_Harness->Step([&] {
            ASSERT_TRUE(wheel->IsSwitchedOn());
            EXPECT_EQ(c.powered, wheel->IsPowered());
            EXPECT_EQ(c.powered ? Cobblecart::DriveWheelPart::kTopSpeed * machine->GetComponentPowerFactor(wheel) : 0.0f, wheel->get_MaxSpeed());
            // Nothing the machine does not hold lies straight above the wheel.
            wheel->contactDirection = ZizavEngine::Vector3 {0.0f, 1.0f, 0.0f};
            wheel->rampTime = 0.25f;
            EXPECT_EQ(c.reversed, machine->GetPartComponentGearbox(wheel) != nullptr);
            wheel->FixedUpdate();
            EXPECT_FALSE(wheel->IsGrounded());
            EXPECT_EQ(nullptr, wheel->groundBody);
            EXPECT_EQ(c.reversed, wheel->get_Reversed());
            EXPECT_EQ(c.reversed ? -wheel->get_MaxSpeed() : wheel->get_MaxSpeed(), wheel->get_SpinSpeed());
            EXPECT_GT(wheel->rampTime, 0.25f);
            EXPECT_NEAR((c.reversed ? -1.0f : 1.0f) * std::pow(wheel->rampTime, 0.4f), wheel->get_RampFactor(), 1e-6f);
            wheel->rampTime = 0.9999f;
            wheel->FixedUpdate();
            EXPECT_EQ(1.0f, wheel->rampTime);
            EXPECT_EQ(c.reversed ? -1.0f : 1.0f, wheel->get_RampFactor());
            EXPECT_EQ(0.0f, wheel->get_LastForce()) << "no ground, no push";

            // Switched off: the ramp is gone and the spin runs down by 2 % a step.
            wheel->ToggleSwitch();
            EXPECT_FALSE(wheel->IsSwitchedOn());
            wheel->spinSpeed = 10.0f;
            wheel->FixedUpdate();
            EXPECT_EQ(0.0f, wheel->get_RampFactor());
            EXPECT_EQ(0.0f, wheel->rampTime);
            EXPECT_FLOAT_EQ(9.8f, wheel->get_SpinSpeed());
            wheel->FixedUpdate();
            EXPECT_FLOAT_EQ(9.604f, wheel->get_SpinSpeed());
        }));
    }
}
// On ground of special grip a switched-on drive wheel (its machine held in place) shows its top
// spin, plays its start sound once its run there begins and its surface sound from 1.4 s on,
// and its motor sound follows its spin; switched off on that ground its start sound goes and its
// motor and surface sounds fall silent.
TEST_F(GamePartsStartup, ADriveWheelOnGroundOfSpecialGripPlaysItsStartAndSurfaceSoundsAndItsMotorFollowsItsSpin)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kDriveWheel}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    auto* wheel = plat::do2rur::As<Cobblecart::DriveWheelPart>(machine->FindPartAt(0, 0));
    ASSERT_TRUE(Cobblecart::IsAlive(wheel));
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(30));
    ZizavEngine::GameObject* ground = nullptr;
    System::String* keptTag = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_TRUE(wheel->IsGrounded()) << "the wheel landed";
        ZizavEngine::RaycastHit hit {};
        ASSERT_TRUE(ZizavEngine::Physics::Raycast(wheel->get_SpinVisual()->get_position(), ZizavEngine::Vector3 {0.0f, -1.0f, 0.0f}, &hit, 3.0f, ~(1 << Level::kPartLayer), 1));
        ground = hit.get_collider()->get_gameObject();
        keptTag = ground->get_tag();
        ground->set_tag(System::String::New(Manifest::DriveWheel::SpecialSurfaceTag));
        // Held where it stands, so the wheel stays on that ground.
        machine->FindPartOfType10()->GetBody()->set_isKinematic(true);
        wheel->ToggleSwitch();
    }));
    ASSERT_NE(nullptr, ground);
    bool special = false;
    ZizavEngine::AudioSource* start = nullptr;
    for (int frame = 0; frame < 20 && !Cobblecart::IsAlive(start); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        special = special || wheel->onSpecialSurface;
        start = wheel->startSound;
    }
    ASSERT_TRUE(special);
    ASSERT_TRUE(Cobblecart::IsAlive(start));
    EXPECT_EQ(Cobblecart::DriveWheelPart::kTopSpeed, wheel->get_SpinSpeed());
    EXPECT_TRUE(wheel->surfaceStarted);
    EXPECT_FALSE(Cobblecart::IsAlive(wheel->surfaceSound)) << "not before 1.4 s on the ground";
    ASSERT_TRUE(Cobblecart::IsAlive(wheel->motorSound));
    EXPECT_FLOAT_EQ(std::min(1.0f, (Cobblecart::DriveWheelPart::kTopSpeed - 1.0f) * 0.15f), wheel->motorSound->get_volume());
    // Standing still: the surface sound at (1 - 0) x 0.4; the start sound was played once.
    for (int frame = 0; frame < 90 && !Cobblecart::IsAlive(wheel->surfaceSound); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(Cobblecart::IsAlive(wheel->surfaceSound));
    EXPECT_GT(wheel->surfaceTime, 1.4f);
    EXPECT_LT(wheel->surfaceTime, 1.6f);
    EXPECT_NEAR(0.4f, wheel->surfaceSound->get_volume(), 0.02f);
    EXPECT_EQ(start, wheel->startSound);

    ASSERT_TRUE(s_Harness->Step([&] { wheel->ToggleSwitch(); }));
    ASSERT_TRUE(s_Harness->Frames(5));
    EXPECT_FALSE(wheel->surfaceStarted);
    EXPECT_FALSE(wheel->onSpecialSurface);
    EXPECT_LE(std::fabs(wheel->get_SpinSpeed()), 1.0f);
    EXPECT_EQ(nullptr, wheel->startSound);
    EXPECT_EQ(0.0f, wheel->motorSound->get_volume());
    EXPECT_EQ(0.0f, wheel->surfaceSound->get_volume());
    ASSERT_TRUE(s_Harness->Step([&] { ground->set_tag(keptTag); }));
}
// The ground a driving wheel stands on gets the push back when it has a body that is not
// kinematic: a free piece of ground slides the other way while the held machine's wheel pushes.
// A kinematic one gets none.
TEST_F(GamePartsStartup, ADrivingWheelPushesAFreeGroundBodyTheOtherWayAndLeavesAKinematicOneAlone)
{
    for (const bool kinematic : {false, true})
    {
        SCOPED_TRACE(kinematic ? "kinematic ground" : "free ground");
        Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kDriveWheel}, {0, 1, PartTypes::kCore}});
        ASSERT_NE(nullptr, machine);
        auto* wheel = plat::do2rur::As<Cobblecart::DriveWheelPart>(machine->FindPartAt(0, 0));
        ASSERT_TRUE(Cobblecart::IsAlive(wheel));
        ASSERT_TRUE(Run());
        ASSERT_TRUE(s_Harness->Frames(30));
        ZizavEngine::Rigidbody* ground = nullptr;
        float startX = 0.0f;
        ASSERT_TRUE(s_Harness->Step([&] {
            ASSERT_TRUE(wheel->IsGrounded()) << "the wheel landed";
            ZizavEngine::RaycastHit hit {};
            ASSERT_TRUE(ZizavEngine::Physics::Raycast(wheel->get_SpinVisual()->get_position(), ZizavEngine::Vector3 {0.0f, -1.0f, 0.0f}, &hit, 3.0f, ~(1 << Level::kPartLayer), 1));
            ZizavEngine::GameObject* piece = hit.get_collider()->get_gameObject();
            ASSERT_EQ(nullptr, hit.get_collider()->get_attachedRigidbody()) << "the level's ground has no body of its own";
            // A body of its own that may slide along x only.
            ground = Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(piece);
            ground->set_useGravity(false);
            ground->set_constraints(124);
            ground->set_isKinematic(kinematic);
            startX = piece->get_transform()->get_position().x;
            machine->FindPartOfType10()->GetBody()->set_isKinematic(true);
            wheel->ToggleSwitch();
        }));
        ASSERT_NE(nullptr, ground);
        float pushed = 0.0f;
        for (int frame = 0; frame < 20; ++frame)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
            pushed += wheel->get_LastForce() * wheel->groundTangent.x;
        }
        EXPECT_EQ(ground, wheel->groundBody);
        ASSERT_GT(std::fabs(pushed), 0.0f) << "the wheel pushed along the ground";
        const float moved = ground->get_transform()->get_position().x - startX;
        if (kinematic)
        {
            EXPECT_EQ(0.0f, moved);
            EXPECT_EQ(0.0f, ground->get_velocity().x);
        }
        else
        {
            EXPECT_LT(moved * pushed, 0.0f) << "moved " << moved << " against a push of " << pushed;
        }
    }
}
}
}
