// The footbridge level on the player and the default data set: the ground ends in a gap, a plank
// bridge laid by the level leads over it to the far bank, and the machine of its stored solution
// drives across on the planks to the flag; a plank that breaks away in a run hangs in its place
// again when the level returns to building. Reaching the far bank completes the crossing's
// achievement; a plank turned off the bridge's plane is turned back. Runs in a process of its own.
#include "Content/Manifest/levels/PlankBridge.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SolutionTesting.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelSceneLayout.h"
#include "Scripts/Game/scene/PlankBridge.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/results/RatePrompt.h"
#include "Scripts/Game/zones/ProximityFreeze.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace game_footbridge_startup_tests
{
namespace
{
namespace Bridge = Manifest::PlankBridge;
using Cobblecart::HingeNode;
using Cobblecart::IsAlive;
using Cobblecart::PlankBridge;
using solutiontesting::Solution;
using ZizavEngine::Vector3;

ZizavEngine::HingeJoint* HingeOf(ZizavEngine::Transform* holder)
{
    return Cobblecart::GetComponentOf<ZizavEngine::HingeJoint>(holder->get_gameObject());
}
ZizavEngine::Rigidbody* BodyOf(ZizavEngine::Transform* holder)
{
    return Cobblecart::GetComponentOf<ZizavEngine::Rigidbody>(holder->get_gameObject());
}

class GameFootbridgeStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-footbridge-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    // The footbridge loaded afresh (found by its name: other levels come before it) with its
    // bridge.
    void LoadFootbridge()
    {
        std::int32_t index = -1;
        ASSERT_TRUE(s_Harness->Step([&] { index = episodesuite::Flow()->get_LevelData()->get_LevelCatalogue()->IndexOfLevel(System::String::New(Bridge::kLevelName)); }));
        ASSERT_GE(index, 0);
        level = episodesuite::LoadLevel(*s_Harness, index);
        ASSERT_NE(nullptr, level);
        ASSERT_EQ(Bridge::kLevelName, Cobblecart::LevelSetup::Of(level)->GetLevelName()->ToUtf8());
        ASSERT_TRUE(s_Harness->Frames(3));
        plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<PlankBridge>());
        ASSERT_NE(nullptr, all);
        ASSERT_EQ(1, all->Length());
        bridge = plat::do2rur::As<PlankBridge>((*all)[0]);
        ASSERT_TRUE(IsAlive(bridge));
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
    Cobblecart::LevelManager* level = nullptr;
    PlankBridge* bridge = nullptr;
};
std::filesystem::path* GameFootbridgeStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameFootbridgeStartup::s_Harness = nullptr;

TEST_F(GameFootbridgeStartup, TheMachineDrivesOverThePlanksOfTheBridgeAcrossTheGapToTheFlag)
{
    ASSERT_NO_FATAL_FAILURE(LoadFootbridge());
    // The near bank ends where the bridge starts; the planks span the gap to the far bank, each
    // hanging on the one before, the last held by the end point, which stays still.
    const float nearEnd = Cobblecart::LevelSceneLayout::Of(level)->groundCenter.x + Cobblecart::LevelSceneLayout::Of(level)->groundSize.x * 0.5f;
    EXPECT_NEAR(Bridge::kBridgeStartX, nearEnd, 1e-3f);
    // Laid along the bridge's tilt down to the far bank (they sag a little under their weight).
    const float c = std::cos(Bridge::kBridgeTilt * 3.14159265f / 180.0f), s = std::sin(Bridge::kBridgeTilt * 3.14159265f / 180.0f);
    const Vector3 start = bridge->get_transform()->get_position();
    EXPECT_NEAR(-Bridge::kPlankThickness * 0.5f, start.y, 1e-3f);
    ASSERT_EQ(Bridge::kPlankCount, bridge->get_PlankCount());
    for (int i = 0; i < Bridge::kPlankCount; ++i)
    {
        SCOPED_TRACE(i);
        ZizavEngine::Transform* plank = bridge->GetPlank(i);
        const Vector3 at = plank->get_position();
        const float along = (Bridge::kPlankLength + Bridge::kPlankGap) * (0.5f + float(i));
        EXPECT_NEAR(start.x + along * c, at.x, 0.05f);
        EXPECT_NEAR(start.y + along * s, at.y, 0.3f);
        ZizavEngine::HingeJoint* hinge = HingeOf(plank);
        ASSERT_NE(nullptr, hinge);
        EXPECT_EQ(i > 0 ? BodyOf(bridge->GetPlank(i - 1)) : nullptr, hinge->get_connectedBody());
        EXPECT_FLOAT_EQ(Bridge::kPlankBreakForce, hinge->get_breakForce());
        EXPECT_FALSE(BodyOf(plank)->get_isKinematic());
    }
    ZizavEngine::HingeJoint* endHinge = HingeOf(bridge->endPoint);
    ASSERT_NE(nullptr, endHinge);
    EXPECT_EQ(BodyOf(bridge->GetPlank(Bridge::kPlankCount - 1)), endHinge->get_connectedBody());
    EXPECT_TRUE(BodyOf(bridge->endPoint)->get_isKinematic());
    const Vector3 end = bridge->endPoint->get_position();
    EXPECT_NEAR(start.x + Bridge::kSpan * c, end.x, 1e-3f);
    EXPECT_NEAR(start.y + Bridge::kSpan * s, end.y, 1e-3f);

    // Over the far bank's top waits the crossing's achievement, not yet reported.
    plat::do2rur::Array<ZizavEngine::Object*>* triggers = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::AchievementTrigger>());
    ASSERT_NE(nullptr, triggers);
    ASSERT_EQ(1, triggers->Length());
    auto* crossing = plat::do2rur::As<Cobblecart::AchievementTrigger>((*triggers)[0]);
    EXPECT_EQ(Bridge::kCrossingAchievement, crossing->achievementId->ToUtf8());
    EXPECT_EQ(Bridge::kCrossingTrigger, crossing->get_gameObject()->get_name()->ToUtf8());
    ZizavEngine::Collider* zone = Cobblecart::GetComponentOf<ZizavEngine::Collider>(crossing->get_gameObject());
    ASSERT_NE(nullptr, zone);
    EXPECT_TRUE(zone->get_isTrigger());
    EXPECT_GT(crossing->get_transform()->get_position().x, Bridge::kBridgeStartX + Bridge::kSpan * 0.5f) << "beyond the gap";
    auto* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, reporter);
    System::String* crossed = System::String::New(Bridge::kCrossingAchievement);
    EXPECT_EQ(0.0, reporter->GetProgress(crossed));

    Solution solution;
    ASSERT_TRUE(episodesuite::PlaceStoredSolution(*s_Harness, *s_Bundle / "Data", level, solution));
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    float startY = 0.0f, lowestOverGap = 1e9f;
    ASSERT_TRUE(s_Harness->Step([&] { startY = machine->FindPartOfType10()->Position().y; }));
    int framesOverGap = 0;
    bool dynamic = true;
    ASSERT_TRUE(solutiontesting::RunSolutionToGoal(*s_Harness, level, solution, 2400, [&] {
        const Vector3 core = machine->FindPartOfType10()->Position();
        if (core.x > start.x + 0.5f && core.x < end.x - 0.5f)
        {
            ++framesOverGap;
            lowestOverGap = std::min(lowestOverGap, core.y);
        }
        for (int i = 0; i < bridge->get_PlankCount(); ++i)
            dynamic = dynamic && !BodyOf(bridge->GetPlank(i))->get_isKinematic();
    }));
    // Over the gap the machine rode down the planks: it never sank below the bridge's end and
    // its sag towards the brook.
    EXPECT_GT(framesOverGap, 5);
    EXPECT_GT(lowestOverGap, startY + (end.y - start.y) - 0.8f);
    EXPECT_TRUE(dynamic);
    // The bridge held: every plank still on its hinge.
    for (int i = 0; i < bridge->get_PlankCount(); ++i)
        EXPECT_NE(nullptr, HingeOf(bridge->GetPlank(i))) << i;
    EXPECT_NE(nullptr, HingeOf(bridge->endPoint));
    // On the far bank the machine completed the crossing.
    EXPECT_EQ(100.0, reporter->GetProgress(crossed));
}

TEST_F(GameFootbridgeStartup, APlankBrokenAwayInARunHangsInItsPlaceAgainBackInBuilding)
{
    ASSERT_NO_FATAL_FAILURE(LoadFootbridge());
    ZizavEngine::Transform* plank = bridge->GetPlank(2);
    const Vector3 savedAt = plank->get_position();
    ASSERT_TRUE(s_Harness->Step([&] {
        PlankBridge::set_AchievementReported(false);
        ASSERT_TRUE(Cobblecart::LevelFinish::Of(level)->StartRun());
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(IsAlive(bridge->breakSound));
    const auto cracking = [&] {
        int found = 0;
        plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::AudioSource>());
        for (std::int32_t i = 0; all != nullptr && i < all->Length(); ++i)
            if (auto* source = plat::do2rur::As<ZizavEngine::AudioSource>((*all)[i]); IsAlive(source) && source->get_clip() == bridge->breakSound->get_clip())
                found += source->get_isPlaying();
        return found;
    };
    EXPECT_EQ(0, cracking());
    // The plank's joint gives way: the break is heard once, and the plank falls into the gap.
    ASSERT_TRUE(s_Harness->Step([&] {
        HingeNode* node = Cobblecart::GetComponentOf<HingeNode>(plank->get_gameObject());
        ASSERT_NE(nullptr, node);
        node->OnJointBreak(Bridge::kPlankBreakForce);
        ZizavEngine::Object::DestroyImmediate(HingeOf(plank));
        ZizavEngine::Object::DestroyImmediate(HingeOf(bridge->GetPlank(3)));
        EXPECT_TRUE(PlankBridge::get_AchievementReported());
    }));
    EXPECT_EQ(1, cracking());
    ASSERT_TRUE(s_Harness->Frames(40));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_LT(plank->get_position().y, savedAt.y - 0.5f); }));
    // Back in building the plank is put where the bridge laid it, on a joint like its old one,
    // and hangs there again.
    const Vector3 laid = Cobblecart::GetComponentOf<HingeNode>(plank->get_gameObject())->savedPosition;
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Building); }));
    bool putBack = false;
    for (int frame = 0; frame < 40; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        const Vector3 at = plank->get_localPosition();
        putBack = putBack || (std::fabs(at.x - laid.x) < 1e-3f && std::fabs(at.y - laid.y) < 1e-3f);
        Thread::Sleep(0.002);
    }
    EXPECT_TRUE(putBack);
    ASSERT_TRUE(s_Harness->Step([&] {
        const Vector3 at = plank->get_position();
        EXPECT_NEAR(savedAt.x, at.x, 0.1f);
        EXPECT_NEAR(savedAt.y, at.y, 0.4f);
        ZizavEngine::HingeJoint* hinge = HingeOf(plank);
        ASSERT_NE(nullptr, hinge);
        EXPECT_EQ(BodyOf(bridge->GetPlank(1)), hinge->get_connectedBody());
        EXPECT_FLOAT_EQ(Bridge::kPlankBreakForce, hinge->get_breakForce());
        EXPECT_TRUE(hinge->get_useLimits());
        EXPECT_FLOAT_EQ(Bridge::kPlankSwing, hinge->get_limits().m_Max);
        EXPECT_NE(nullptr, HingeOf(bridge->GetPlank(3)));
        EXPECT_FALSE(BodyOf(plank)->get_isKinematic());
    }));
}
}

// Each plank turns on its hinge alone: turned off the bridge's plane, it is turned back at the
// next frame, its turn about the hinge kept.
TEST_F(GameFootbridgeStartup, APlankTurnedOffTheBridgesPlaneIsTurnedBackAtTheNextFrame)
{
    ASSERT_NO_FATAL_FAILURE(LoadFootbridge());
    for (int i = 0; i < bridge->get_PlankCount(); ++i)
    {
        auto* lock = Cobblecart::GetComponentOf<Cobblecart::RotationLock>(bridge->GetPlank(i)->get_gameObject());
        ASSERT_NE(nullptr, lock) << i;
        EXPECT_EQ(BodyOf(bridge->GetPlank(i)), lock->lockedBody) << i;
    }
    ZizavEngine::Transform* plank = bridge->GetPlank(1);
    auto* lock = Cobblecart::GetComponentOf<Cobblecart::RotationLock>(plank->get_gameObject());
    ZizavEngine::Quaternion turned {};
    ASSERT_TRUE(s_Harness->Step([&] {
        const ZizavEngine::Quaternion laid = plank->get_localRotation();
        // A small turn about x and y on top of the laid one.
        turned = ZizavEngine::Quaternion {laid.x + 0.08f, laid.y - 0.05f, laid.z, laid.w};
        plank->set_localRotation(turned);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        const ZizavEngine::Quaternion held = plank->get_localRotation();
        EXPECT_NEAR(lock->startRotation.x, held.x, 1e-4f);
        EXPECT_NEAR(lock->startRotation.y, held.y, 1e-4f);
        EXPECT_GT(std::fabs(held.x - turned.x), 0.05f);
    }));
}

// From the level's intro the bridge waits frozen and asleep, its planks held where it laid them
// while the player builds; the machine's run wakes it at once (its start lies within the wake
// range), every plank back on its own constraints, and it stays awake.
TEST_F(GameFootbridgeStartup, ThePlanksWaitFrozenWhileTheMachineIsBuiltAndWakeWhenItsRunSetsOff)
{
    ASSERT_NO_FATAL_FAILURE(LoadFootbridge());
    auto* freeze = Cobblecart::GetComponentOf<Cobblecart::ProximityFreeze>(bridge->get_gameObject());
    ASSERT_NE(nullptr, freeze);
    EXPECT_FLOAT_EQ(Bridge::kWakeRange * Bridge::kWakeRange, freeze->wakeRangeSquared);
    EXPECT_TRUE(freeze->stayAwake);
    // It holds every plank and the end point.
    ASSERT_NE(nullptr, freeze->bodies);
    EXPECT_EQ(Bridge::kPlankCount + 1, freeze->bodies->Length());
    ASSERT_EQ(Bridge::kPlankCount, bridge->get_PlankCount());
    EXPECT_TRUE(freeze->frozen);
    EXPECT_EQ(nullptr, freeze->target);
    std::vector<Vector3> laid;
    for (int i = 0; i < bridge->get_PlankCount(); ++i)
    {
        EXPECT_EQ(Cobblecart::ProximityFreeze::kAllFrozen, BodyOf(bridge->GetPlank(i))->get_constraints()) << i;
        laid.push_back(bridge->GetPlank(i)->get_position());
    }
    // Building, nothing of the bridge moves.
    ASSERT_TRUE(s_Harness->Frames(30));
    for (int i = 0; i < bridge->get_PlankCount(); ++i)
    {
        const Vector3 at = bridge->GetPlank(i)->get_position();
        EXPECT_FLOAT_EQ(laid[i].x, at.x) << i;
        EXPECT_FLOAT_EQ(laid[i].y, at.y) << i;
    }

    Solution solution;
    ASSERT_TRUE(episodesuite::PlaceStoredSolution(*s_Harness, *s_Bundle / "Data", level, solution));
    ASSERT_TRUE(s_Harness->Step([&] { ASSERT_TRUE(Cobblecart::LevelFinish::Of(level)->StartRun()); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    Cobblecart::ContraptionController* running = level->GetGameModeValueB();
    ASSERT_NE(nullptr, running);
    EXPECT_EQ(running->FindPartOfType10()->get_transform(), freeze->target);
    EXPECT_FALSE(freeze->frozen);
    for (int i = 0; i < bridge->get_PlankCount(); ++i)
        EXPECT_EQ(Cobblecart::BasePart::kConstraints, BodyOf(bridge->GetPlank(i))->get_constraints()) << i;
    // Awake, the planks settle under their weight; driven on to the flag and past the range, the
    // machine leaves the bridge awake.
    ASSERT_TRUE(s_Harness->Frames(30));
    float moved = 0.0f;
    for (int i = 0; i < bridge->get_PlankCount(); ++i)
        moved = std::max(moved, std::fabs(bridge->GetPlank(i)->get_position().y - laid[i].y));
    EXPECT_GT(moved, 1e-4f);
    ASSERT_TRUE(s_Harness->Step([&] {
        const Vector3 at = freeze->get_transform()->get_position();
        freeze->target->set_position(Vector3 {at.x + Bridge::kWakeRange + 5.0f, at.y, freeze->target->get_position().z});
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(freeze->frozen);
    EXPECT_EQ(Cobblecart::BasePart::kConstraints, BodyOf(bridge->GetPlank(0))->get_constraints());
}
}
