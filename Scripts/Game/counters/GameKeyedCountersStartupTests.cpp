// Small level tools on the player, in the data set's level: a keyed counter label that shows the
// tray's remaining count and greys its icon at zero, an animation that goes on where it was
// switched off, and a lift that pushes a part up with one force alone and another carried.
#include "Content/Manifest/GameAnimation.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Content/Manifest/services/KeyedCounters.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelReward.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/SharedResources.h"
#include "Scripts/Game/contraption/BuildScreenEvents.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/counters/TrayCounterLabel.h"
#include "Scripts/Game/effects/AnimationResume.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/flight/LiftForce.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/rewards/LevelRewardReveal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace game_keyed_counters_startup_tests
{
namespace
{
namespace Names = Manifest::KeyedCounters;
namespace Anim = Manifest::GameAnimation;
using Cobblecart::AddComponentTo;
using Cobblecart::GetComponentOf;
using Cobblecart::IsAlive;
using ZizavEngine::GameObject;
using ZizavEngine::Material;

// Makes a new material on the sprite shader with each call, even for a name used before. The
// checks compare material pointers, so a test keeps the pointer of a look it expects to see. The
// name matters too: pieces and reveal looks are told apart by what their material names contain.
Material* NamedMaterial(const std::string& name)
{
    auto* material = plat::do2rur::New<Material>(ZizavEngine::Shader::Find(System::String::New(Manifest::Shaders::kSprite)));
    material->set_name(System::String::New(name.c_str()));
    return material;
}

// Keeps the order of the list and its null entries, since readers go by index. For {nullptr, gold,
// silver} the array has length 3, with null at 0, gold at 1 and silver at 2.
plat::do2rur::Array<Material*>* Materials(std::initializer_list<Material*> list)
{
    auto* array = plat::do2rur::NewArray<Material*>(static_cast<std::int32_t>(list.size()));
    std::int32_t i = 0;
    for (Material* material : list)
        (*array)[i++] = material;
    return array;
}

// With a null parent the object stays at the root of the scene. It starts out active, so a test
// that must wire several components before they wake switches it off first.
GameObject* Child(const char* name, GameObject* parent)
{
    auto* object = plat::do2rur::New<GameObject>(System::String::New(name));
    // The false keeps the child's local position, rotation and scale, so a new child sits at its
    // parent's origin instead of holding its place in the world.
    if (parent != nullptr)
        object->get_transform()->SetParent(parent->get_transform(), false);
    return object;
}

// The bundle, the player and the loaded level are made once and shared by the tests here. Whatever
// a test changes on shared objects is seen by those that run after it, so names of test objects
// must not clash with names the level uses.
class GameKeyedCountersStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The order matters: the harness is built on the copied bundle's path, the player boots on
        // the harness, and the level can be loaded once the player runs. A failed assertion leaves
        // this function at once, so the later steps do not run on a half-made player.
        s_Bundle = CopyDataSetBundle("/tmp/cobble-keyed-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        ASSERT_TRUE(LoadLevel());
    }
    static void TearDownTestSuite()
    {
        // The player ends first because it was built on the bundle's directory, which is removed
        // after it.
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    // Loads the level in place of the current scene and steps frames until the load is done. The
    // result is true when the level's scene is the active one at the end, not merely when the load
    // was accepted.
    static bool LoadLevel()
    {
        LoadSceneOperation* load = nullptr;
        if (!s_Harness->Step([&] { load = GetSceneManager().LoadScene(EngineString(Manifest::Level::kSceneName), -1, RuntimeSceneManager::kLoadSingle, false); }) || load == nullptr)
            return false;
        // The cap turns a load that does not finish into a failure instead of a hang. Running into
        // the cap does not return here: the check of the active scene below then decides the
        // result.
        for (int frame = 0; frame < 20000 && !load->IsDone(); ++frame)
            if (!s_Harness->Frames(1))
                return false;
        // The chain stops at its first failure. The operation is released once its state has been
        // read for the last time, and two more frames run before the active scene's name is
        // compared.
        return s_Harness->Step([&] { load->Release(); }) && s_Harness->Frames(2) && ActiveScene() == Manifest::Level::kSceneName;
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameKeyedCountersStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameKeyedCountersStartup::s_Harness = nullptr;

// Builds a small slot by hand, then drives the label through the same integer pair event that the
// tray sends: the first number is the key, the second the count. The tray's own announcement comes
// first, and hand-sent events follow for the cases that the level does not offer.
TEST_F(GameKeyedCountersStartup, AKeyedLabelShowsTheTraysRemainingCountAndGreysItsIconAtZero)
{
    Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
    ASSERT_NE(nullptr, level);
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    ASSERT_TRUE(IsAlive(tray));
    ASSERT_GT(tray->GetEntryCount(), 0);
    const std::int32_t key = tray->GetEntryType(0);
    const std::int32_t remaining = tray->GetRemaining(0);
    // The first announcement is expected to give the lit looks, so the entry must have something
    // left. A count of zero would turn the icon grey from the start.
    ASSERT_GT(remaining, 0);

    // A slot whose renderer holds the plain icon's lit and unlit materials, an icon of a gold
    // and a plain piece, and the label; the shared gold and silver variants by kind.
    Material* lit = NamedMaterial("PlainLit");
    Material* unlit = NamedMaterial("PlainUnlit");
    Material* altGold = NamedMaterial("AltGold");
    Material* greyGold = NamedMaterial("GreyGold");
    Cobblecart::Tray::CounterLabel* label = nullptr;
    ZizavEngine::Renderer* goldPiece = nullptr;
    ZizavEngine::Renderer* plainPiece = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::SharedResources* shared = Cobblecart::SharedResources::get_Instance();
        // Both shared tables are indexed by kind and must line up: 0 is empty, 1 is gold, 2 is
        // silver. The piece with the first mark in its material name takes entry 1, which is
        // altGold when lit and greyGold at zero. The silver materials fill their places and are
        // not compared later.
        shared->altMaterials = Materials({nullptr, altGold, NamedMaterial("AltSilver")});
        shared->greyMaterials = Materials({nullptr, greyGold, NamedMaterial("GreySilver")});
        GameObject* slot = Child("CountSlot", nullptr);
        // The order is the contract: entry 0 is the look with some left, entry 1 the look at zero.
        // The label finds this pair on its parent's renderer, so the text object has to be a
        // direct child of the slot.
        AddComponentTo<ZizavEngine::SpriteRenderer>(slot)->set_sharedMaterials(Materials({lit, unlit}));
        GameObject* icon = Child("CountIcon", slot);
        GameObject* gold = Child("GoldPiece", icon);
        goldPiece = AddComponentTo<ZizavEngine::SpriteRenderer>(gold);
        // The mark in the name is what sets this piece apart from its plain sibling below, whose
        // material is called just "Piece" and which therefore takes its look from the slot.
        goldPiece->set_sharedMaterial(NamedMaterial(std::string("Piece") + Names::MaterialMarkA));
        GameObject* plain = Child("PlainPiece", icon);
        plainPiece = AddComponentTo<ZizavEngine::SpriteRenderer>(plain);
        plainPiece->set_sharedMaterial(NamedMaterial("Piece"));
        AddComponentTo<Cobblecart::IconHolder>(slot)->icon = icon;
        GameObject* text = Child("CountText", slot);
        AddComponentTo<ZizavEngine::TextMesh>(text);
        label = AddComponentTo<Cobblecart::Tray::CounterLabel>(text);
        label->counterKey = key;
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_NE(nullptr, label);
    ZizavEngine::TextMesh* mesh = GetComponentOf<ZizavEngine::TextMesh>(label->get_gameObject());

    // The tray announces its count: the label shows it, the icon keeps its lit looks.
    ASSERT_TRUE(s_Harness->Step([&] { tray->RefreshCount(key); }));
    EXPECT_EQ(std::to_string(remaining), Text(mesh->get_text()));
    // Both pieces began with materials of their own, so these two pointers show that the label
    // replaced them: the marked piece from the shared table, the plain one from entry 0 of the
    // slot.
    EXPECT_EQ(altGold, goldPiece->get_sharedMaterial());
    EXPECT_EQ(lit, plainPiece->get_sharedMaterial());

    // Another key's change leaves the label alone.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::IntPairEvent>::Send(Cobblecart::IntPairEvent(key + 1000, 7)); }));
    // The event carried 7 under a key 1000 higher, so a label that ignored the key would now show
    // 7.
    EXPECT_EQ(std::to_string(remaining), Text(mesh->get_text()));

    // None left: grey gold, and the slot's second material for the unmarked piece.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::IntPairEvent>::Send(Cobblecart::IntPairEvent(key, 0)); }));
    EXPECT_EQ("0", Text(mesh->get_text()));
    EXPECT_EQ(greyGold, goldPiece->get_sharedMaterial());
    EXPECT_EQ(unlit, plainPiece->get_sharedMaterial());

    // A slot with one material is short for zero: the text is set and the icon left as it was.
    ASSERT_TRUE(s_Harness->Step([&] {
        // With an array of length 1, index 0 is still there for a positive count but index 1,
        // which zero asks for, is not.
        GetComponentOf<ZizavEngine::Renderer>(label->get_transform()->get_parent()->get_gameObject())->set_sharedMaterials(Materials({lit}));
        // A count of 5 first brings the plain piece back from unlit to lit. Without this step the
        // piece would still be unlit from before, and the check after the next zero could not tell
        // an untouched icon from a greyed one.
        Cobblecart::TypedEvent<Cobblecart::IntPairEvent>::Send(Cobblecart::IntPairEvent(key, 5));
    }));
    EXPECT_EQ("5", Text(mesh->get_text()));
    EXPECT_EQ(lit, plainPiece->get_sharedMaterial());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::IntPairEvent>::Send(Cobblecart::IntPairEvent(key, 0)); }));
    EXPECT_EQ("0", Text(mesh->get_text()));
    EXPECT_EQ(lit, plainPiece->get_sharedMaterial());

    // Destroyed, the label no longer listens.
    const std::int32_t listeners = Cobblecart::TypedEvent<Cobblecart::IntPairEvent>::ListenerCount();
    // Destroying the slot takes the label with it as a child. The destruction takes effect by the
    // end of the frame, so the listener count is read after one more frame.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(label->get_transform()->get_parent()->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // The count is compared with the one taken just before, because other objects in the level may
    // listen to the same event.
    EXPECT_EQ(listeners - 1, Cobblecart::TypedEvent<Cobblecart::IntPairEvent>::ListenerCount());
}

// Takes the clip from the level's goal marker, plays it on a separate object and switches that
// object off twice: once while the clip plays, which saves the time, and once after a stop, which
// must not overwrite it.
TEST_F(GameKeyedCountersStartup, AnAnimationSwitchedOffWhilePlayingGoesOnFromWhereItStopped)
{
    // The goal marker's bob on an object of its own, the resume standing before the animation
    // so that it hears the switching off while the clip still plays.
    ZizavEngine::Animation* animation = nullptr;
    Cobblecart::AnimationResume* resume = nullptr;
    System::String* bob = System::String::New(Anim::kGoalMarkerBob);
    ASSERT_TRUE(s_Harness->Step([&] {
        GameObject* marker = GameObject::Find(System::String::New(Anim::kGoalMarker));
        auto* source = IsAlive(marker) ? GetComponentOf<ZizavEngine::Animation>(marker) : nullptr;
        // Returning early leaves the animation null, and the assertion after the step then fails
        // the test.
        if (!IsAlive(source))
            return;
        GameObject* object = Child("Resumed", nullptr);
        // The object stays off while it is wired, so that both components wake together at the
        // SetActive(true) below, with the clip already in place.
        object->SetActive(false);
        resume = AddComponentTo<Cobblecart::AnimationResume>(object);
        animation = AddComponentTo<ZizavEngine::Animation>(object);
        // With automatic play off, the animation does not start by itself. That it plays after the
        // object is switched on is then the work of the resume component.
        animation->set_playAutomatically(false);
        animation->AddClip(source->GetClip(bob), bob);
        animation->set_clip(source->GetClip(bob));
        object->SetActive(true);
    }));
    ASSERT_NE(nullptr, animation);
    // Switched on, it plays the default clip from the start.
    EXPECT_TRUE(animation->get_isPlaying());
    ASSERT_TRUE(s_Harness->Frames(30, 1.0f / 60.0f));
    GameObject* object = animation->get_gameObject();
    float before = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The time is read in the same step as the switching off, with no frame between them, so
        // the saved time can be compared with it directly.
        before = animation->get_Item(bob)->get_time();
        object->SetActive(false);
    }));
    // Thirty frames of a sixtieth are half a second of play. The loose bound makes sure that the
    // saved time is well away from zero, where resuming and restarting would look the same.
    ASSERT_GT(before, 0.2f);
    EXPECT_FLOAT_EQ(before, resume->get_SavedTime());
    // Time passes while the object is off. If it counted, the clip would come back about 0.17
    // seconds further on.
    ASSERT_TRUE(s_Harness->Frames(10, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] { object->SetActive(true); }));
    EXPECT_TRUE(animation->get_isPlaying());
    EXPECT_FLOAT_EQ(before, animation->get_Item(bob)->get_time());
    ASSERT_TRUE(s_Harness->Frames(10, 1.0f / 60.0f));
    // The time moves on again, so the clip is really playing and was not just set to the saved
    // position.
    EXPECT_GT(animation->get_Item(bob)->get_time(), before);

    // Switched off while stopped, the earlier time is kept, and playing resumes from it.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The clip has played about ten frames past the saved time by now. If the first save was
        // at 0.5 seconds, the clip stops near 0.67, yet the saved time stays 0.5 and the next
        // switching on starts from there.
        animation->Stop();
        object->SetActive(false);
    }));
    EXPECT_FLOAT_EQ(before, resume->get_SavedTime());
    ASSERT_TRUE(s_Harness->Step([&] { object->SetActive(true); }));
    EXPECT_FLOAT_EQ(before, animation->get_Item(bob)->get_time());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(object); }));
}

// Compares two bodies that differ in their link alone: index 0 stands free, index 1 hangs on a
// carrier. Both have the same two forces set, so the link decides which one acts.
TEST_F(GameKeyedCountersStartup, ALiftPushesItsPartUpWithOneForceAloneAndAnotherWhenCarried)
{
    // Two bodies without gravity far above the level; the second is carried by a third part.
    Cobblecart::LiftForce* lifts[2] = {};
    ZizavEngine::Rigidbody* bodies[2] = {};
    Cobblecart::BasePart* carrier = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* carrierObject = Child("LiftCarrier", nullptr);
        carrierObject->get_transform()->set_position(ZizavEngine::Vector3 {-80.0f, 200.0f, 0.0f});
        carrier = AddComponentTo<Cobblecart::BasePart>(carrierObject);
        for (int i = 0; i < 2; ++i)
        {
            auto* object = Child(i == 0 ? "LiftAlone" : "LiftCarried", nullptr);
            // The bodies stand at x = -100 and -90 with the carrier at -80, far enough apart not
            // to touch and disturb each other's speed.
            object->get_transform()->set_position(ZizavEngine::Vector3 {-100.0f + 10.0f * i, 200.0f, 0.0f});
            AddComponentTo<ZizavEngine::BoxCollider>(object);
            bodies[i] = AddComponentTo<ZizavEngine::Rigidbody>(object);
            // Without gravity the upward speed comes from the lift, and with equal masses the
            // ratio of the speeds is the ratio of the forces.
            bodies[i]->set_useGravity(false);
            bodies[i]->set_mass(1.0f);
            AddComponentTo<Cobblecart::BasePart>(object);
            lifts[i] = AddComponentTo<Cobblecart::LiftForce>(object);
            lifts[i]->forceAlone = 8.0f;
            lifts[i]->forceLinked = 2.0f;
        }
        Cobblecart::BasePart* carried = GetComponentOf<Cobblecart::BasePart>(bodies[1]->get_gameObject());
        // A link runs from grid entry to grid entry. The carrier's entry has to name its owner, or
        // the carried part could not get from the linked entry back to the part; the assertion
        // after this step checks that route before the physics runs.
        carrier->Grid().owner = carrier;
        carried->Grid().linkedPart = &carrier->Grid();
    }));
    ASSERT_NE(nullptr, carrier);
    ASSERT_EQ(carrier, GetComponentOf<Cobblecart::BasePart>(bodies[1]->get_gameObject())->get_LinkedPart());
    ASSERT_TRUE(s_Harness->Frames(30));
    const float alone = bodies[0]->get_velocity().y;
    const float carried = bodies[1]->get_velocity().y;
    EXPECT_GT(alone, 0.5f);
    // From rest, forces of 8 and 2 on a mass of 1 give speeds of 8t and 2t, so the ratio is 4
    // however long the frames ran. The bound on the free body above shows that it moved at all.
    EXPECT_NEAR(4.0f, alone / carried, 0.05f);
    EXPECT_NEAR(0.0f, bodies[0]->get_velocity().x, 1e-4f);

    // The carrier gone, the carried part is pushed as one alone from the next step.
    ASSERT_TRUE(s_Harness->Step([&] { carrier->Grid().alive = false; }));
    // The carried body is still the slower one, so the speeds themselves cannot match. What must
    // match is the gain from here on; under the linked force it would be a quarter of the other's.
    const float start = bodies[1]->get_velocity().y;
    const float startAlone = bodies[0]->get_velocity().y;
    ASSERT_TRUE(s_Harness->Frames(20));
    EXPECT_NEAR(bodies[0]->get_velocity().y - startAlone, bodies[1]->get_velocity().y - start, 0.05f);

    // Without a rigid body the lift does nothing, and nothing fails.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The force is set to a value other than zero, so it is the missing body that keeps this
        // lift idle. The check is that the frames still run through.
        auto* bare = Child("LiftBare", nullptr);
        AddComponentTo<Cobblecart::BasePart>(bare);
        AddComponentTo<Cobblecart::LiftForce>(bare)->forceAlone = 8.0f;
    }));
    EXPECT_TRUE(s_Harness->Frames(5));
}
}

namespace
{
// Reads the renderer's own switch, not whether the object is active, so an object hidden through
// its renderer can be told from one that is switched off. The object must have a renderer.
bool RenderedOn(ZizavEngine::GameObject* object)
{
    return Cobblecart::GetComponentOf<ZizavEngine::Renderer>(object)->get_enabled();
}
}

// The longer tests' phases, each a check of its own.
struct GameKeyedCountersStartupPhases : GameKeyedCountersStartup
{
    // Started: both groups hidden by their renderers and colliders, their objects still active.
    static void CheckTheGroupsShowInTurnAndTheRewardDrawsInItsRevealLooks(Cobblecart::LevelReward::RewardReveal* reveal, ZizavEngine::GameObject* groupA, ZizavEngine::GameObject* groupB, ZizavEngine::GameObject* cover, ZizavEngine::ParticleSystem* burst, Material* decorationLook, Material* modelLook)
    {
        // Runs in a function of its own, where a fatal assertion ends just this phase; the caller
        // wraps the call so that such a failure ends the test as well.
        EXPECT_TRUE(reveal->HasGroupA());
        EXPECT_FALSE(RenderedOn(groupA));
        EXPECT_FALSE(GetComponentOf<ZizavEngine::Collider>(groupA)->get_enabled());
        EXPECT_FALSE(RenderedOn(groupB));
        EXPECT_FALSE(RenderedOn(cover));
        // The display with the animation and the burst stands below this group. Switching the
        // object off would stop them too, which is why hiding works on the renderers.
        EXPECT_TRUE(groupB->get_activeSelf());
        ASSERT_TRUE(s_Harness->Step([&] {
            // The burst waits for its cue, not for its object's waking.
            burst->Stop(true, 0);
            reveal->ShowGroupA();
            EXPECT_TRUE(RenderedOn(groupA));
            EXPECT_TRUE(GetComponentOf<ZizavEngine::Collider>(groupA)->get_enabled());
            EXPECT_FALSE(RenderedOn(groupB));
            // Showing the second group hides the first and reaches down to the cover, which is
            // nested two levels below the group.
            reveal->ShowGroupB();
            EXPECT_FALSE(RenderedOn(groupA));
            EXPECT_TRUE(RenderedOn(groupB));
            EXPECT_TRUE(RenderedOn(cover));

            // The reward: three decorations and the model of the holder with the id, each drawn
            // with its reveal material.
            reveal->ShowReward(7);
            ZizavEngine::Transform* display = reveal->get_DisplayRoot()->get_transform();
            // Three decorations and one model make four children, with the model last at index 3.
            // The loop below relies on that order.
            ASSERT_EQ(4, display->get_childCount());
            for (std::int32_t i = 0; i < 4; ++i)
            {
                ZizavEngine::GameObject* shown = display->GetChild(i)->get_gameObject();
                const bool isModel = i == 3;
                // The copies were made from prefabs with the plain looks. The reveal form is found
                // by name: "TestDecoration" plus the suffix for the decorations, "TestModel" plus
                // the suffix for the model.
                EXPECT_EQ(isModel ? modelLook : decorationLook, GetComponentOf<ZizavEngine::Renderer>(shown)->get_sharedMaterial()) << i;
                EXPECT_FLOAT_EQ(isModel ? 2.75f : 3.0f, shown->get_transform()->get_localScale().x) << i;
                EXPECT_FLOAT_EQ(isModel ? 0.0f : 0.1f, shown->get_transform()->get_localPosition().z) << i;
            }
        }));
    }
};

// Builds a whole reward display by hand, checks its groups and the built reward, then steps time
// past its cues, interrupts the animation and ends with a display that lacks the first group. The
// catalog's sound and the sound manager's materials are swapped for the test and put back at its
// end.
TEST_F(GameKeyedCountersStartup, TheLevelsRewardDisplayShowsItsGroupsBuildsTheRewardAndPlaysItsCuesResumingAfterADisable)
{
    namespace Reward = Manifest::LevelReward;
    using Cobblecart::LevelReward::RewardReveal;
    using GameObject = ZizavEngine::GameObject;
    RewardReveal* reveal = nullptr;
    GameObject* root = nullptr;
    GameObject* groupA = nullptr;
    GameObject* cover = nullptr;
    GameObject* sound = nullptr;
    ZizavEngine::Animation* animation = nullptr;
    ZizavEngine::ParticleSystem* burst = nullptr;
    Material* decorationLook = nullptr;
    Material* modelLook = nullptr;
    Cobblecart::GameSoundManager* sounds = nullptr;
    Cobblecart::LevelCatalog* holder = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, holder);
    ZizavEngine::AudioSource* savedRevealSound = holder->revealSound;
    plat::do2rur::Array<Material*>* savedMaterials = nullptr;
    System::String* bob = System::String::New(Anim::kGoalMarkerBob);
    // Returns the object it was given, so that creating it and giving it a look fit in one
    // expression.
    const auto withLook = [](GameObject* object, Material* look) {
        AddComponentTo<ZizavEngine::MeshRenderer>(object)->set_sharedMaterial(look);
        return object;
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        GameObject* marker = GameObject::Find(System::String::New(Anim::kGoalMarker));
        auto* source = IsAlive(marker) ? GetComponentOf<ZizavEngine::Animation>(marker) : nullptr;
        // Inside the step a fatal assertion leaves just the lambda. The check of the reveal
        // pointer after the step is what then stops the test.
        ASSERT_TRUE(IsAlive(source));
        // The shared looks and their reveal forms in the sound manager's table.
        Material* plain = NamedMaterial("TestDecoration");
        Material* plainModel = NamedMaterial("TestModel");
        decorationLook = NamedMaterial(std::string("TestDecoration") + Reward::kMaterialSuffix);
        modelLook = NamedMaterial(std::string("TestModel") + Reward::kMaterialSuffix);
        sounds = Cobblecart::GameSoundManager::EnsureInstance();
        ASSERT_NE(nullptr, sounds);
        savedMaterials = sounds->materials;
        sounds->materials = Materials({decorationLook, modelLook});
        sound = Child("TestRevealSound", nullptr);
        // The source is a template, kept off so that it makes no sound itself. Playing the cue
        // puts a named copy under the sound manager, which is what gets counted later.
        sound->SetActive(false);
        holder->revealSound = AddComponentTo<ZizavEngine::AudioSource>(sound);

        // The display: two groups; under the second the display's root with the animation, the
        // cover and the burst.
        root = Child("TestLevelReward", nullptr);
        // Kept off until the groups, the prefabs and the table are in place, so that the reveal
        // wakes to a complete display at the SetActive(true) below.
        root->SetActive(false);
        groupA = withLook(Child(Reward::kGroupA, root), plain);
        AddComponentTo<ZizavEngine::BoxCollider>(groupA);
        GameObject* groupB = withLook(Child(Reward::kGroupB, root), plain);
        GameObject* display = Child(Reward::kDisplayParent, groupB);
        GameObject* displayRoot = Child(Reward::kDisplayRoot, display);
        animation = AddComponentTo<ZizavEngine::Animation>(displayRoot);
        animation->set_playAutomatically(false);
        animation->AddClip(source->GetClip(bob), bob);
        animation->set_clip(source->GetClip(bob));
        cover = withLook(Child(Reward::kHideOnAnimation, display), plain);
        burst = AddComponentTo<ZizavEngine::ParticleSystem>(Child(Reward::kBurstObject, display));
        reveal = AddComponentTo<RewardReveal>(root);
        GameObject* decoration = withLook(Child("TestDecorationPrefab", nullptr), plain);
        decoration->SetActive(false);
        reveal->decorationPrefab = decoration;
        GameObject* model = withLook(Child("TestModelPrefab", nullptr), plainModel);
        model->SetActive(false);
        GameObject* holderObject = Child("TestRewardHolder", nullptr);
        AddComponentTo<Cobblecart::LevelReward::RewardHolder>(holderObject)->model = model;
        auto* table = plat::do2rur::As<Cobblecart::LevelReward::RewardHolderTable>(ZizavEngine::ScriptableObject::CreateInstance(Cobblecart::TypeOfClass<Cobblecart::LevelReward::RewardHolderTable>()));
        table->entries = plat::do2rur::NewArray<Cobblecart::LevelReward::RewardHolderEntry*>(2);
        // The entries get the ids 6 and 7, and just the second has a holder. Asking for reward 7
        // must therefore match the id and not the position; entry 6 would give no model.
        for (std::int32_t i = 0; i < 2; ++i)
        {
            (*table->entries)[i] = plat::do2rur::New<Cobblecart::LevelReward::RewardHolderEntry>();
            (*table->entries)[i]->id = 6 + i;
            (*table->entries)[i]->holder = i == 1 ? holderObject : nullptr;
        }
        reveal->itemTable = table;
        root->SetActive(true);
    }));
    ASSERT_NE(nullptr, reveal);
    ASSERT_TRUE(s_Harness->Frames(1));
    reveal = GetComponentOf<RewardReveal>(root);
    GameObject* groupB = root->get_transform()->Find(System::String::New(Reward::kGroupB))->get_gameObject();
    ASSERT_NO_FATAL_FAILURE(GameKeyedCountersStartupPhases::CheckTheGroupsShowInTurnAndTheRewardDrawsInItsRevealLooks(reveal, groupA, groupB, cover, burst, decorationLook, modelLook));
    const std::string copyName = std::string(Manifest::Level::kSoundCopyPrefix) + "TestRevealSound";
    // Counts the copies by name among the sound manager's direct children, so other sounds played
    // there do not disturb the number.
    const auto revealSounds = [&] {
        int count = 0;
        ZizavEngine::Transform* at = sounds->get_transform();
        for (std::int32_t i = 0; i < at->get_childCount(); ++i)
            if (Text(at->GetChild(i)->get_gameObject()->get_name()) == copyName)
                ++count;
        return count;
    };
    // The animation and its sound at 2.8 s, the cover hidden; the burst at 3.8 s.
    ASSERT_TRUE(s_Harness->Frames(27, 0.1f));
    // Twenty-seven frames of 0.1 seconds are 2.7 seconds, just short of the first cue, so nothing
    // may have happened yet.
    EXPECT_FALSE(animation->get_isPlaying());
    EXPECT_EQ(0, revealSounds());
    EXPECT_TRUE(RenderedOn(cover));
    // Two more frames make 2.9 seconds: past the cue at 2.8 but well before the burst.
    ASSERT_TRUE(s_Harness->Frames(2, 0.1f));
    EXPECT_TRUE(animation->get_isPlaying());
    EXPECT_EQ(animation, reveal->get_RunningAnimation());
    EXPECT_EQ(1, revealSounds());
    EXPECT_FALSE(RenderedOn(cover));
    EXPECT_FALSE(burst->get_isPlaying());
    // Ten more make 3.9 seconds, past the burst's cue at 3.8.
    ASSERT_TRUE(s_Harness->Frames(10, 0.1f));
    EXPECT_TRUE(burst->get_isPlaying());

    // Disabled halfway and enabled again, the animation goes on from the same time.
    ASSERT_TRUE(s_Harness->Frames(2, 0.05f));
    float before = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        before = reveal->get_AnimationTime();
        root->SetActive(false);
    }));
    // A time above zero is needed for the comparison below; at zero, going on and starting over
    // would look alike.
    ASSERT_GT(before, 0.0f);
    // Half a second passes while the display is off and must not be added to the animation's time.
    ASSERT_TRUE(s_Harness->Frames(5, 0.1f));
    ASSERT_TRUE(s_Harness->Step([&] { root->SetActive(true); }));
    EXPECT_TRUE(animation->get_isPlaying());
    EXPECT_FLOAT_EQ(before, animation->get_Item(bob)->get_time());
    ASSERT_TRUE(s_Harness->Frames(2, 0.05f));
    EXPECT_GT(reveal->get_AnimationTime(), before);

    // Without the first group: it answers so, and showing or hiding skips it.
    GameObject* second = nullptr;
    // This display has just the second group: no first group, no display root, no prefabs and no
    // table. Showing and hiding must cope with the missing parts.
    ASSERT_TRUE(s_Harness->Step([&] {
        second = Child("TestLevelRewardB", nullptr);
        withLook(Child(Reward::kGroupB, second), NamedMaterial("TestPlain"));
        AddComponentTo<RewardReveal>(second);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* other = GetComponentOf<RewardReveal>(second);
        EXPECT_FALSE(other->HasGroupA());
        other->ShowGroupB();
        GameObject* onlyGroup = second->get_transform()->Find(System::String::New(Reward::kGroupB))->get_gameObject();
        EXPECT_TRUE(RenderedOn(onlyGroup));
        other->HideAll();
        EXPECT_FALSE(RenderedOn(onlyGroup));
        ZizavEngine::Object::Destroy(second);
        ZizavEngine::Object::Destroy(root);
        ZizavEngine::Object::Destroy(sound);
        // The catalog gets its own sound back in the same step that destroys the test's source, so
        // no later frame finds it pointing at a destroyed object. The sound manager's table is
        // restored for the same reason: both outlive this test.
        holder->revealSound = savedRevealSound;
        sounds->materials = savedMaterials;
    }));
}
}
