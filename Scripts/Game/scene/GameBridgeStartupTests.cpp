// The plank bridge and its hinge nodes on the player and the default data set, in the first
// level: the span gives the plank count (at most 100 added per build, a shorter span takes the
// last planks away), each plank hangs on the one before, a broken hinge comes back with its
// snapshot when the level returns to building, and the bridge's achievement is reported once per
// run. Runs in a process of its own.
#include "Scripts/Game/testing/MachineTesting.h"

#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/achievements/AchievementStore.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/scene/PlankBridge.h"
#include "Content/Manifest/levels/PlankBridge.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Runtime/Threads/Thread.h"

namespace game_bridge_startup_tests
{
using namespace MachineTesting;

namespace
{
namespace Bridge = Manifest::PlankBridge;
using Cobblecart::HingeNode;
using Cobblecart::PlankBridge;
using ZizavEngine::Vector3;

class GameBridgeStartup : public MachineStartup
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}}));
        // Reported once per run of the game, and a complete one is no longer watched for: a
        // test before may have reported it.
        ASSERT_TRUE(s_Harness->Step([] {
            PlankBridge::set_AchievementReported(false);
            if (Cobblecart::AchievementStore* store = Cobblecart::GenericSingleton<Cobblecart::AchievementStore>::GetInstance(); store != nullptr)
                store->SetProgress(Manifest::PlankBridge::kAchievement, 0.0, false, false);
        }));
    }

    // A plank: a body on a hinge, waiting inactive as the prefab.
    static ZizavEngine::GameObject* MakePlankPrefab()
    {
        auto* plank = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("PlankPrefab"));
        Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(plank);
        Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(plank)->set_size(Vector3 {1.0f, 0.2f, 1.0f});
        auto* hinge = Cobblecart::AddComponentTo<ZizavEngine::HingeJoint>(plank);
        hinge->set_anchor(Vector3 {-0.6f, 0.0f, 0.0f});
        hinge->set_axis(Vector3 {0.0f, 0.0f, 1.0f});
        hinge->set_breakForce(4000.0f);
        hinge->set_breakTorque(2500.0f);
        ZizavEngine::JointLimits limits = hinge->get_limits();
        limits.m_Min = -35.0f;
        limits.m_Max = 35.0f;
        hinge->set_limits(limits);
        hinge->set_useLimits(true);
        plank->SetActive(false);
        return plank;
    }
    // A bridge starting high above the level's ground, its end point the span to the right.
    static PlankBridge* MakeBridge(float span)
    {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Bridge"));
        holder->get_transform()->set_position(Vector3 {-40.0f, 30.0f, 0.0f});
        auto* root = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Bridge::kPlankRoot));
        root->get_transform()->SetParent(holder->get_transform(), false);
        auto* end = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Bridge::kEndPoint));
        end->get_transform()->SetParent(holder->get_transform(), false);
        end->get_transform()->set_localPosition(Vector3 {span, 0.0f, 0.0f});
        Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(end)->set_isKinematic(true);
        Cobblecart::AddComponentTo<ZizavEngine::HingeJoint>(end);
        auto* bridge = Cobblecart::AddComponentTo<PlankBridge>(holder);
        bridge->plankPrefab = MakePlankPrefab();
        return bridge;
    }
};

TEST_F(GameBridgeStartup, TheSpanGivesThePlankCountAndEachPlankHangsOnTheOneBefore)
{
    const struct
    {
        float span;
        int planks;
    } cases[] = {{5.9f, 4}, {1.1f, 0}, {3.7f, 3}, {200.0f, 100}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.span);
        PlankBridge* bridge = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] { bridge = MakeBridge(c.span); }));
        // The bridge builds itself when it starts.
        ASSERT_TRUE(s_Harness->Frames(2));
        ASSERT_TRUE(s_Harness->Step([&] {
            ASSERT_EQ(c.planks, bridge->get_PlankCount());
            EXPECT_EQ(c.planks, bridge->plankRoot->get_childCount());
            EXPECT_EQ(c.planks > 0 ? c.planks + 1 : 0, bridge->get_ConnectorCount());
            for (int i = 0; i < c.planks && i < 5; ++i)
            {
                ZizavEngine::Transform* plank = bridge->GetPlank(i);
                EXPECT_EQ(Bridge::kPlankPrefix + std::to_string(i), plank->get_gameObject()->get_name()->ToUtf8());
                auto* hinge = Cobblecart::GetComponentOf<ZizavEngine::HingeJoint>(plank->get_gameObject());
                ASSERT_NE(nullptr, hinge);
                ZizavEngine::Rigidbody* before = i > 0 ? Cobblecart::GetComponentOf<ZizavEngine::Rigidbody>(bridge->GetPlank(i - 1)->get_gameObject()) : nullptr;
                EXPECT_EQ(before, hinge->get_connectedBody());
                EXPECT_TRUE(hinge->get_autoConfigureConnectedAnchor());
                ASSERT_NE(nullptr, Cobblecart::GetComponentOf<HingeNode>(plank->get_gameObject()));
            }
            // The planks and the end point are watched for the achievement.
            EXPECT_EQ(c.planks + 1, bridge->get_WatchedCount());
            ZizavEngine::Object::Destroy(bridge->get_gameObject());
        }));
    }
}

TEST_F(GameBridgeStartup, AShorterSpanTakesTheLastPlanksAwayAndKeepsTheOthers)
{
    PlankBridge* bridge = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { bridge = MakeBridge(5.9f); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    std::vector<ZizavEngine::Transform*> first;
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_EQ(4, bridge->get_PlankCount());
        for (int i = 0; i < 4; ++i)
            first.push_back(bridge->GetPlank(i));
        bridge->endPoint->set_localPosition(Vector3 {2.5f, 0.0f, 0.0f});
        bridge->Build();
        ASSERT_EQ(2, bridge->get_PlankCount());
        EXPECT_EQ(first[0], bridge->GetPlank(0));
        EXPECT_EQ(first[1], bridge->GetPlank(1));
        EXPECT_EQ(2, bridge->plankRoot->get_childCount());
        // Clearing empties the holder at once.
        bridge->ResetLayout();
        EXPECT_EQ(0, bridge->plankRoot->get_childCount());
    }));
}

TEST_F(GameBridgeStartup, ABrokenHingeComesBackWithItsSnapshotWhenTheLevelReturnsToBuilding)
{
    PlankBridge* bridge = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { bridge = MakeBridge(3.7f); }));
    ASSERT_TRUE(s_Harness->Frames(3));
    ZizavEngine::GameObject* plank = nullptr;
    Vector3 savedAt {};
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_EQ(3, bridge->get_PlankCount());
        plank = bridge->GetPlank(1)->get_gameObject();
        HingeNode* node = Cobblecart::GetComponentOf<HingeNode>(plank);
        ASSERT_NE(nullptr, node);
        savedAt = node->savedPosition;
        EXPECT_NEAR(1.8f, savedAt.x, 1e-5f);
        m_Level->SetGameState(Cobblecart::GameState::Running);
        // The plank breaks away and falls.
        ZizavEngine::Object::DestroyImmediate(Cobblecart::GetComponentOf<ZizavEngine::HingeJoint>(plank));
        plank->get_transform()->set_localPosition(Vector3 {1.8f, -6.0f, 0.0f});
        m_Level->SetGameState(Cobblecart::GameState::Building);
    }));
    // Two fixed updates later the node stands where it was, on a joint like its old one.
    for (int frame = 0; frame < 40; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        Thread::Sleep(0.002);
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* hinge = Cobblecart::GetComponentOf<ZizavEngine::HingeJoint>(plank);
        ASSERT_NE(nullptr, hinge);
        EXPECT_NEAR(-0.6f, hinge->get_anchor().x, 1e-5f);
        EXPECT_FLOAT_EQ(4000.0f, hinge->get_breakForce());
        EXPECT_FLOAT_EQ(2500.0f, hinge->get_breakTorque());
        EXPECT_TRUE(hinge->get_useLimits());
        EXPECT_FLOAT_EQ(-35.0f, hinge->get_limits().m_Min);
        EXPECT_EQ(Cobblecart::GetComponentOf<ZizavEngine::Rigidbody>(bridge->GetPlank(0)->get_gameObject()), hinge->get_connectedBody());
        auto* body = Cobblecart::GetComponentOf<ZizavEngine::Rigidbody>(plank);
        EXPECT_FALSE(body->get_isKinematic());
        // The end point stays kinematic after its reset.
        EXPECT_TRUE(Cobblecart::GetComponentOf<ZizavEngine::Rigidbody>(bridge->endPoint->get_gameObject())->get_isKinematic());
        ZizavEngine::Object::Destroy(bridge->get_gameObject());
    }));
}

TEST_F(GameBridgeStartup, TheBridgeAchievementIsReportedOncePerRunOfTheGame)
{
    PlankBridge* first = nullptr;
    PlankBridge* second = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        PlankBridge::set_AchievementReported(false);
        first = MakeBridge(3.7f);
        second = MakeBridge(2.5f);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        HingeNode* node = Cobblecart::GetComponentOf<HingeNode>(first->GetPlank(0)->get_gameObject());
        ASSERT_NE(nullptr, node);
        // While building a break reports nothing.
        node->OnJointBreak(5000.0f);
        EXPECT_FALSE(PlankBridge::get_AchievementReported());
        EXPECT_EQ(4, first->get_WatchedCount());
        m_Level->SetGameState(Cobblecart::GameState::Running);
        node->OnJointBreak(5000.0f);
        EXPECT_TRUE(PlankBridge::get_AchievementReported());
        // The first bridge stops listening; a break of the other still finds the flag set.
        EXPECT_EQ(0, first->get_WatchedCount());
        EXPECT_EQ(0, node->get_BrokenHandlerCount());
        Cobblecart::GetComponentOf<HingeNode>(second->GetPlank(0)->get_gameObject())->OnJointBreak(5000.0f);
        EXPECT_EQ(0, second->get_WatchedCount());
        m_Level->SetGameState(Cobblecart::GameState::Building);
        ZizavEngine::Object::Destroy(first->get_gameObject());
        ZizavEngine::Object::Destroy(second->get_gameObject());
    }));
}
}
}
