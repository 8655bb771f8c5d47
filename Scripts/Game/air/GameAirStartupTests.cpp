// Moving air on the player and the default data set: the Updraft level's wind area pushes the
// machine's parts while the level runs and leaves each the air's velocity; the canopy fills
// with it and opens or closes on a tap with its animation; the wing sets up its own body, shows
// the pieces its joins ask for and lifts in the flow. Its stored solution reaches the goal.
// Runs in a process of its own.
#include "Content/Manifest/parts/Air.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SolutionTesting.h"
#include "Scripts/Game/air/CanopyPart.h"
#include "Scripts/Game/air/WindArea.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/contraption/LevelMachineRules.h"
#include "Scripts/Game/flight/WingPart.h"
#include "Scripts/Game/projectiles/StickyProjectile.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/common/CachedBehaviour.h"

#include <gtest/gtest.h>

#include <string>

namespace game_air_startup_tests
{
namespace
{
namespace Air = Manifest::Air;
namespace PartTypes = Manifest::PartTypes;
using Cobblecart::IsAlive;
using solutiontesting::Solution;
using ZizavEngine::Vector3;

template<class T>
T* FirstAlive()
{
    plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<T>());
    for (std::int32_t i = 0; all != nullptr && i < all->Length(); ++i)
        if (T* object = plat::do2rur::As<T>((*all)[i]); IsAlive(object))
            return object;
    return nullptr;
}

bool ChildActive(ZizavEngine::Component* part, const char* name)
{
    ZizavEngine::Transform* child = part->get_transform()->Find(System::String::New(name));
    return child != nullptr && child->get_gameObject()->get_activeSelf();
}

class GameAirStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-air-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    // The Updraft, found by its name among the episode's levels, built from its stored solution.
    static Cobblecart::LevelManager* LoadUpdraft(Solution& solution)
    {
        int index = -1;
        EXPECT_TRUE(s_Harness->Step([&] {
            for (int i = 0; i < episodesuite::Flow()->get_LevelCount(); ++i)
                if (Utf8(Cobblecart::LevelCatalog::GetLevelNameOf(0, i)) == Air::kLevelName)
                    index = i;
        }));
        if (index < 0)
            return nullptr;
        Cobblecart::LevelManager* level = episodesuite::LoadLevel(*s_Harness, index);
        if (level == nullptr)
            return nullptr;
        EXPECT_TRUE(episodesuite::PlaceStoredSolution(*s_Harness, *s_Bundle / "Data", level, solution));
        return level;
    }

    template<class T>
    static T* PartOfType(Cobblecart::LevelManager* level, int type)
    {
        return plat::do2rur::As<T>(level->get_Contraption()->FindPartOfType(type));
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameAirStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameAirStartup::s_Harness = nullptr;

TEST_F(GameAirStartup, TheUpdraftsWindFillsTheCanopyLiftsTheWingAndTheStoredSolutionReachesTheGoal)
{
    Solution solution;
    Cobblecart::LevelManager* level = LoadUpdraft(solution);
    ASSERT_NE(nullptr, level);
    EXPECT_GE(Cobblecart::LevelSetup::Of(level)->GetBuildScreen()->FindEntry(PartTypes::kCanopy), 0);
    auto* canopy = PartOfType<Cobblecart::CanopyPart>(level, PartTypes::kCanopy);
    auto* wing = PartOfType<Cobblecart::WingPart>(level, PartTypes::kWing);
    Cobblecart::WindArea* wind = FirstAlive<Cobblecart::WindArea>();
    ASSERT_NE(nullptr, canopy);
    ASSERT_NE(nullptr, wing);
    ASSERT_NE(nullptr, wind);
    // Building: the air is still.
    EXPECT_FALSE(wind->get_Active());
    EXPECT_NE(nullptr, canopy->get_Canopy());
    EXPECT_NE(nullptr, canopy->get_CanopyBody());
    EXPECT_TRUE(canopy->get_IsOpen());
    const Vector3 flow = wind->Flow();
    EXPECT_NEAR(Air::kWindFlow[0], flow.x, 1e-4f);
    EXPECT_NEAR(Air::kWindFlow[1], flow.y, 1e-4f);

    int pushed = 0, sailing = 0, braking = 0, lifting = 0;
    bool sawBoth = false;
    ASSERT_TRUE(solutiontesting::RunSolutionToGoal(*s_Harness, level, solution, 2400, [&] {
        if (level->get_GameState() != Cobblecart::GameState::Running)
            return;
        EXPECT_TRUE(wind->get_Active());
        bool canopyIn = false, wingIn = false;
        for (std::int32_t i = 0; i < wind->get_PartCount(); ++i)
        {
            canopyIn = canopyIn || wind->GetPart(i) == canopy;
            wingIn = wingIn || wind->GetPart(i) == wing;
        }
        sawBoth = sawBoth || (canopyIn && wingIn);
        pushed += canopyIn ? 1 : 0;
        // Driving forward in still air the canopy only brakes; in the tailwind the air can pass it
        // backwards, and its drag along right then pushes forward.
        const float speed = canopy->GetBody()->get_velocity().x;
        if (canopyIn && canopy->get_LastDrag().y > 0.0f)
            ++sailing;
        if (!canopyIn && speed > 0.5f && canopy->get_LastDrag().y < 0.0f)
            ++braking;
        lifting += ZizavEngine::Magnitude(wing->get_LastLift()) > 0.0f ? 1 : 0;
        EXPECT_LE(ZizavEngine::Magnitude(wing->get_LastLift()), Cobblecart::kMaxWingLift);
    }));
    EXPECT_TRUE(sawBoth);
    EXPECT_GT(pushed, 20);
    EXPECT_GT(sailing, 0);
    EXPECT_GT(braking, 20);
    EXPECT_GT(lifting, 20);
    // The canopy belongs to the machine's component: it may switch.
    EXPECT_TRUE(canopy->get_CanToggle());
    EXPECT_NEAR(canopy->force * 0.25f, canopy->get_PushForce(), 1e-6f);

    // The wing's own body, held in the plane.
    ZizavEngine::Rigidbody* body = wing->GetBody();
    ASSERT_TRUE(IsAlive(body));
    EXPECT_EQ(Cobblecart::BasePart::kConstraints, body->get_constraints());
    EXPECT_FLOAT_EQ(wing->mass, body->get_mass());
    EXPECT_FLOAT_EQ(1.0f, body->get_drag());
    EXPECT_FLOAT_EQ(0.2f, body->get_angularDrag());
    // Its pieces and box follow its joins.
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    const Cobblecart::WingFit fit = Cobblecart::FitWing(machine->CanConnectInDirection(wing, Cobblecart::kUp), machine->CanConnectInDirection(wing, Cobblecart::kLeft),
        machine->CanConnectInDirection(wing, Cobblecart::kRight), machine->CanConnectInDirection(wing, Cobblecart::kDown));
    EXPECT_EQ(fit.upper, ChildActive(wing, Air::kWingUpper));
    EXPECT_EQ(fit.lower, ChildActive(wing, Air::kWingLower));
    auto* box = plat::do2rur::As<ZizavEngine::BoxCollider>(Cobblecart::GetComponentOf<ZizavEngine::Collider>(wing->get_gameObject()));
    ASSERT_NE(nullptr, box);
    EXPECT_FLOAT_EQ(fit.centerY, box->get_center().y);
    EXPECT_FLOAT_EQ(fit.sizeY, box->get_size().y);

    // Without the level's neighbour rule the wing always has power; with it, from a powered
    // neighbour (the core beside it) only.
    Cobblecart::BasePart* core = machine->FindPartOfType10();
    ASSERT_NE(nullptr, core);
    bool free = false, beside = false, unpowered = true;
    ASSERT_TRUE(s_Harness->Step([&] {
        const float output = core->powerOutput;
        Cobblecart::LevelMachineRules::Of(level)->neighbourRuleFlag = false;
        free = wing->HasPower();
        Cobblecart::LevelMachineRules::Of(level)->neighbourRuleFlag = true;
        beside = wing->HasPower();
        core->powerOutput = 0.0f;
        unpowered = wing->HasPower();
        core->powerOutput = output;
        Cobblecart::LevelMachineRules::Of(level)->neighbourRuleFlag = false;
    }));
    EXPECT_TRUE(free);
    EXPECT_TRUE(beside);
    EXPECT_FALSE(unpowered);

    // Back to building the area forgets its parts.
    ASSERT_TRUE(s_Harness->Step([&] { wind->OnGameStateChanged(Cobblecart::GameState::Building, Cobblecart::GameState::GoalReached); }));
    EXPECT_FALSE(wind->get_Active());
    EXPECT_EQ(0, wind->get_PartCount());
}

TEST_F(GameAirStartup, ATappedCanopyClosesAfterItsAnimationAndASecondTapMidwayStopsIt)
{
    Solution solution;
    Cobblecart::LevelManager* level = LoadUpdraft(solution);
    ASSERT_NE(nullptr, level);
    auto* canopy = PartOfType<Cobblecart::CanopyPart>(level, PartTypes::kCanopy);
    ASSERT_NE(nullptr, canopy);
    bool started = false;
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
    ASSERT_TRUE(started);
    ASSERT_TRUE(s_Harness->Frames(10));
    ASSERT_TRUE(canopy->get_CanToggle());
    ASSERT_TRUE(canopy->get_IsOpen());
    ZizavEngine::Transform* look = canopy->get_Canopy()->get_transform();
    const Vector3 openScale = look->get_localScale();
    // A tap starts the closing; it is still open until more than a quarter second has passed.
    ASSERT_TRUE(s_Harness->Step([&] { canopy->Activate(); }));
    EXPECT_TRUE(canopy->get_IsAnimating());
    ASSERT_TRUE(s_Harness->Frames(6));
    EXPECT_TRUE(canopy->get_IsOpen());
    EXPECT_GT(canopy->get_AnimTime(), 0.0f);
    // A second tap stops it where it is.
    ASSERT_TRUE(s_Harness->Step([&] { canopy->Activate(); }));
    EXPECT_FALSE(canopy->get_IsAnimating());
    const float stoppedAt = canopy->get_AnimTime();
    const Vector3 stoppedScale = look->get_localScale();
    EXPECT_LT(stoppedScale.x, openScale.x);
    EXPECT_GT(stoppedScale.y, openScale.y);
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_EQ(stoppedAt, canopy->get_AnimTime());
    EXPECT_TRUE(canopy->get_IsOpen());
    // Tapped again it goes on and closes: narrow and stretched, and it no longer drags.
    ASSERT_TRUE(s_Harness->Step([&] { canopy->Activate(); }));
    for (int frame = 0; frame < 60 && canopy->get_IsAnimating(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(canopy->get_IsAnimating());
    EXPECT_FALSE(canopy->get_IsOpen());
    EXPECT_EQ(0.0f, canopy->get_AnimTime());
    EXPECT_NEAR(0.4f, look->get_localScale().x, 1e-4f);
    EXPECT_NEAR(2.0f, look->get_localScale().y, 1e-4f);
    const ZizavEngine::Vector2 before = canopy->get_LastDrag();
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_EQ(before.x, canopy->get_LastDrag().x);
    EXPECT_EQ(before.y, canopy->get_LastDrag().y);
}

// A small ball with a sticky projectile, pointing right, at the place given, waiting to be fired.
Cobblecart::StickyProjectile* MakeProjectile(Vector3 at)
{
    auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("StickyShot"));
    object->get_transform()->set_position(at);
    Cobblecart::AddComponentTo<ZizavEngine::SphereCollider>(object)->set_radius(0.1f);
    auto* body = Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(object);
    body->set_mass(0.2f);
    body->set_constraints(Cobblecart::BasePart::kConstraints);
    return Cobblecart::AddComponentTo<Cobblecart::StickyProjectile>(object);
}

TEST_F(GameAirStartup, AStickyShotFreezesOnTheGroundAndHoldsOnToABodyByItsStrengthsJoint)
{
    Solution solution;
    Cobblecart::LevelManager* level = LoadUpdraft(solution);
    ASSERT_NE(nullptr, level);
    // Dropped slowly onto the ground: no ray ahead, the collision freezes it in place.
    Cobblecart::StickyProjectile* dropped = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { dropped = MakeProjectile(Vector3 {-6.0f, 0.6f, 0.0f}); }));
    ASSERT_NE(nullptr, dropped);
    EXPECT_TRUE(dropped->canStick);
    for (int frame = 0; frame < 120 && dropped->get_StickState() == Cobblecart::StickyProjectile::kFree; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(Cobblecart::StickyProjectile::kFrozen, dropped->get_StickState());
    ZizavEngine::Rigidbody* droppedBody = Cobblecart::GetComponentOf<ZizavEngine::Rigidbody>(dropped->get_gameObject());
    EXPECT_EQ(Cobblecart::StickyProjectile::kFrozenConstraints, droppedBody->get_constraints());
    EXPECT_EQ(nullptr, dropped->get_Joint());
    // Detached it falls free again, a trigger in the plane.
    ASSERT_TRUE(s_Harness->Step([&] { dropped->Detach(); }));
    EXPECT_EQ(Cobblecart::BasePart::kConstraints, droppedBody->get_constraints());
    EXPECT_FALSE(dropped->canStick);
    EXPECT_TRUE(Cobblecart::GetComponentOf<ZizavEngine::Collider>(dropped->get_gameObject())->get_isTrigger());

    // Fired fast at a crate tagged as ground: the look-ahead finds it and holds on with a joint
    // on the crate's body, whose break force is the catalogue's for the shot's strength.
    ZizavEngine::GameObject* crate = nullptr;
    Cobblecart::StickyProjectile* shot = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        crate = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("StickyTarget"));
        crate->get_transform()->set_position(Vector3 {-3.0f, 2.0f, 0.0f});
        crate->set_tag(System::String::New("Ground"));
        Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(crate);
        auto* crateBody = Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(crate);
        crateBody->set_useGravity(false);
        crateBody->set_constraints(Cobblecart::BasePart::kConstraints);
        shot = MakeProjectile(Vector3 {-6.0f, 2.0f, 0.0f});
        shot->strength = 2;
        auto* body = Cobblecart::GetComponentOf<ZizavEngine::Rigidbody>(shot->get_gameObject());
        body->set_useGravity(false);
        body->set_velocity(Vector3 {30.0f, 0, 0});
    }));
    for (int frame = 0; frame < 60 && shot->get_StickState() == Cobblecart::StickyProjectile::kFree; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(Cobblecart::StickyProjectile::kStuck, shot->get_StickState());
    ZizavEngine::Joint* first = shot->get_Joint();
    ASSERT_TRUE(IsAlive(first));
    EXPECT_EQ(crate, first->get_gameObject());
    EXPECT_EQ(Cobblecart::GetComponentOf<ZizavEngine::Rigidbody>(shot->get_gameObject()), first->get_connectedBody());
    Cobblecart::LevelCatalog* holder = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, holder);
    ASSERT_NE(nullptr, holder->stickBreakForces);
    ASSERT_EQ(5, holder->stickBreakForces->Length());
    EXPECT_FLOAT_EQ((*holder->stickBreakForces)[2], first->get_breakForce());
    EXPECT_GT(first->get_breakForce(), 0.0f);
    // A second hold replaces the first; a strength outside 0 to 4 gives a joint that breaks at once.
    ASSERT_TRUE(s_Harness->Step([&] {
        shot->strength = 7;
        shot->AttachTo(Cobblecart::GetComponentOf<ZizavEngine::Rigidbody>(crate));
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(IsAlive(first));
    ASSERT_TRUE(IsAlive(shot->get_Joint()));
    EXPECT_EQ(0.0f, shot->get_Joint()->get_breakForce());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(crate);
        ZizavEngine::Object::Destroy(shot->get_gameObject());
        ZizavEngine::Object::Destroy(dropped->get_gameObject());
    }));
}

// A bare part with a box, and a body of its own when asked.
Cobblecart::BasePart* MakeLoosePart(const char* name, Vector3 at, bool withBody)
{
    auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
    object->get_transform()->set_position(at);
    Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(object);
    auto* part = Cobblecart::AddComponentTo<Cobblecart::BasePart>(object);
    if (withBody)
    {
        auto* body = Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(object);
        body->set_useGravity(false);
        body->set_constraints(Cobblecart::BasePart::kConstraints);
        part->SetBody(body);
    }
    return part;
}

TEST_F(GameAirStartup, AWindAreaPushesOnlyInTheRunKeepsDuplicatesSkipsTheDestroyedAndForgetsAllWhenBuilding)
{
    Solution solution;
    ASSERT_NE(nullptr, LoadUpdraft(solution));
    Cobblecart::WindArea* area = nullptr;
    Cobblecart::BasePart* withBody = nullptr;
    Cobblecart::BasePart* bare = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestWind"));
        object->get_transform()->set_position(Vector3 {-20.0f, 10.0f, 0.0f});
        area = Cobblecart::AddComponentTo<Cobblecart::WindArea>(object);
        // The flow: the wind vector less the area's place.
        area->windVector = Vector3 {-20.0f + 3.0f, 10.0f + 4.0f, 0.0f};
        area->strength = 0.5f;
        withBody = MakeLoosePart("WindBodyPart", Vector3 {-22.0f, 10.0f, 0.0f}, true);
        bare = MakeLoosePart("WindBarePart", Vector3 {-18.0f, 10.0f, 0.0f}, false);
        ZizavEngine::Collider* bodyBox = Cobblecart::GetComponentOf<ZizavEngine::Collider>(withBody->get_gameObject());
        // A part entering twice is listed twice.
        area->OnTriggerEnter(bodyBox);
        area->OnTriggerEnter(bodyBox);
        area->OnTriggerEnter(Cobblecart::GetComponentOf<ZizavEngine::Collider>(bare->get_gameObject()));
    }));
    ASSERT_NE(nullptr, area);
    EXPECT_EQ(3, area->get_PartCount());
    EXPECT_FLOAT_EQ(3.0f, area->Flow().x);
    EXPECT_FLOAT_EQ(4.0f, area->Flow().y);
    // Not running: nothing is pushed and no wind is left.
    ASSERT_TRUE(s_Harness->Frames(5));
    EXPECT_FALSE(area->get_Active());
    EXPECT_EQ(0.0f, ZizavEngine::Magnitude(withBody->GetBody()->get_velocity()));
    EXPECT_EQ(0.0f, ZizavEngine::Magnitude(bare->get_Wind()));
    // Running: the body is pushed along the flow, both parts get the air's velocity, the flow's
    // direction 4 x strength long, the bare one too.
    ASSERT_TRUE(s_Harness->Step([&] { area->OnGameStateChanged(Cobblecart::GameState::Running, Cobblecart::GameState::Building); }));
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_TRUE(area->get_Active());
    const Vector3 velocity = withBody->GetBody()->get_velocity();
    EXPECT_GT(velocity.x, 0.0f);
    EXPECT_NEAR(velocity.y / velocity.x, 4.0f / 3.0f, 1e-3f);
    for (Cobblecart::BasePart* part : {withBody, bare})
    {
        EXPECT_NEAR(0.6f * 4.0f * 0.5f, part->get_Wind().x, 1e-4f);
        EXPECT_NEAR(0.8f * 4.0f * 0.5f, part->get_Wind().y, 1e-4f);
    }
    // Leaving takes off one listing at a time; an unlisted part is not removed.
    bool first = false, second = false, third = true;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Collider* bodyBox = Cobblecart::GetComponentOf<ZizavEngine::Collider>(withBody->get_gameObject());
        first = area->OnTriggerExit(bodyBox);
        second = area->OnTriggerExit(bodyBox);
        third = area->OnTriggerExit(bodyBox);
    }));
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_FALSE(third);
    EXPECT_EQ(1, area->get_PartCount());
    // A destroyed part stays listed and is skipped.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(bare->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(5));
    EXPECT_EQ(1, area->get_PartCount());
    // Building again: the list is forgotten.
    ASSERT_TRUE(s_Harness->Step([&] { area->OnGameStateChanged(Cobblecart::GameState::Building, Cobblecart::GameState::Running); }));
    EXPECT_FALSE(area->get_Active());
    EXPECT_EQ(0, area->get_PartCount());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(area->get_gameObject());
        ZizavEngine::Object::Destroy(withBody->get_gameObject());
    }));
}
}
}
