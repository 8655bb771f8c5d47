// Parts that act in the run on the player and the default data set: clones, freezing,
// explosives, gearbox switches, taps on parts, rockets, ropes and hanging weights. Runs in a
// process of its own (the engine starts once).
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/levels/Crates.h"
#include "Content/Manifest/parts/Explosives.h"
#include "Content/Manifest/parts/Rockets.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/Rigidbody.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/level/GameState.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/achievements/AchievementThresholdTable.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/parts/ConnectorDisplay.h"
#include "Scripts/Game/parts/MotorWheel.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelSceneLayout.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/hanging/BalloonPart.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/ExplosivePart.h"
#include "Scripts/Game/parts/ForcePulsePart.h"
#include "Scripts/Game/parts/GearboxPart.h"
#include "Scripts/Game/hanging/HangingWeightPart.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/hanging/RocketPart.h"
#include "Scripts/Game/hanging/RopePart.h"
#include "Scripts/Game/scenery/FallingDebris.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/contraption/LevelBuildGrid.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/saves/ContraptionFiles.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Game/parts/PowerTogglePart.h"
#include "Scripts/Game/parts/SpringPusherPart.h"
#include "Scripts/Game/camera/CameraPath.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/CaptureZone.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/buildtray/PartToolbox.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/math/VectorMath.h"
#include "Scripts/Game/common/DebugCheck.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace game_part_actions_startup_tests
{
using namespace MachineTesting;

namespace
{
// Drives whole machines through the engine and checks what parts do once they run. A test lays out
// cells with Build, starts the simulation with Run, does its work on engine objects in callbacks
// passed to s_Harness->Step, and lets time pass with Frames before it checks the outcome. The
// fixture adds nothing to MachineStartup but a suite name. Because the tests share one engine, one
// store of progress and static event lists, a test that adds a listener, a pointer provider or a
// count has to put the old state back for the tests after it.
class GamePartActionsStartup : public MachineStartup
{
};

// One box is switched off before the clone, so the copy has a mix of states to keep. The second
// half saves the layout of the same machine under several names and reads the files back, which
// shows that the name given does not decide where the file lands.
TEST_F(GamePartActionsStartup, ACloneKeepsEveryObjectsActiveStateAndTheLayoutIsSavedUnderADigestOfItsName)
{
    // A cell is x, y and part type, so the second entry is the box that FindPartAt(1, 0) finds
    // below.
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::ContraptionController* copy = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The box goes off in the same callback as the clone and ahead of it; with the two lines
        // swapped the copy would have no inactive child to compare.
        machine->FindPartAt(1, 0)->get_gameObject()->SetActive(false);
        copy = machine->CloneMachine();
    }));
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(machine, copy);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Transform* from = machine->get_transform();
        ZizavEngine::Transform* to = copy->get_transform();
        // The children are compared index by index, so the counts have to match first. A failed
        // ASSERT in a callback leaves just the callback and not the test, which is why it guards
        // the loop here.
        ASSERT_EQ(from->get_childCount(), to->get_childCount());
        int inactive = 0;
        for (int i = 0; i < from->get_childCount(); ++i)
        {
            EXPECT_EQ(from->GetChild(i)->get_gameObject()->get_activeSelf(), to->GetChild(i)->get_gameObject()->get_activeSelf()) << i;
            // Counts the copy's inactive children. The comparison by pairs would also pass if both
            // machines were fully active; the count of 1 shows that the switched-off box itself
            // was carried over.
            inactive += to->GetChild(i)->get_gameObject()->get_activeSelf() ? 0 : 1;
        }
        EXPECT_EQ(1, inactive);
        // Switched off, the whole copy goes; switched on again, every object comes back.
        copy->SetMachineActive(false);
        EXPECT_FALSE(copy->get_gameObject()->get_activeSelf());
        // Switching the machine on sets the children active too, including the one that was cloned
        // inactive, so the mixed state does not survive an off and on.
        copy->SetMachineActive(true);
        for (int i = 0; i < to->get_childCount(); ++i)
            EXPECT_TRUE(to->GetChild(i)->get_gameObject()->get_activeSelf()) << i;
        // The copy is removed and the box switched on again before Run, so the simulation starts
        // with the one machine and its three parts.
        ZizavEngine::Object::Destroy(copy->get_gameObject());
        machine->FindPartAt(1, 0)->get_gameObject()->SetActive(true);
    }));
    ASSERT_TRUE(Run());

    // The folder's parent is searched further down, because that is where a name starting with
    // "../" would land if it were used as a path.
    const std::string folder = Cobblecart::ContraptionFiles::GetFolder();
    const struct
    {
        // The progress entry that marks the layout as saved; the name beside it chooses the file.
        const char* key;
        const char* name;
        // Used twice: as the result SaveLayout has to return, and as the mark it has to leave, 1
        // for saved and 0 for not.
        bool saved;
    } cases[] = {{"cobblecart.test.saved", "machine", true}, {"cobblecart.test.up", "../escaped", true}, {"cobblecart.test.empty", "", true},
        {"", "nokey", false}, {"cobblecart.test.taken", "taken", false}};
    // A folder where the file should go: the write fails, and the key stays unmarked.
    std::filesystem::create_directories(Cobblecart::ContraptionFiles::GetPathForKey("taken") + "/inner");
    for (const auto& c : cases)
    {
        bool result = false;
        // Starts at a value that no case expects, so a callback that stopped before reading the
        // mark cannot pass for a 0 or a 1.
        int mark = -1;
        ASSERT_TRUE(s_Harness->Step([&] {
            // For "taken" a folder already stands at the file's path, so the write fails, the call
            // returns false and the mark reads 0. The mark must follow a good write, or progress
            // would claim a layout that cannot be loaded.
            result = machine->SaveLayout(System::String::New(c.key), System::String::New(c.name));
            // Read back from the store's file: the mark is on disk before the frame's end.
            Cobblecart::GameProgress::ReloadLocal();
            // The default of 0 makes a key that was not set read the same as one marked unsaved.
            mark = Cobblecart::GameProgress::GetInt(c.key, 0);
        }));
        EXPECT_EQ(c.saved, result) << c.name;
        EXPECT_EQ(c.saved ? 1 : 0, mark) << c.name;
    }
    // Every name becomes a digest inside the machines' folder.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder).parent_path()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("escaped"));
    // The names whose save succeeded are loaded by their plain names. LoadDataset has to derive
    // the same path as SaveLayout did, so "../escaped" is found again although no file carries
    // that name.
    for (const char* name : {"machine", "../escaped", ""})
    {
        Cobblecart::ListContainer saved;
        ASSERT_EQ(Cobblecart::ContraptionFiles::LoadResult::kLoaded, Cobblecart::ContraptionFiles::LoadDataset(name, saved)) << name;
        EXPECT_EQ(machine->GetRecordedLayout()->GetUnits(), saved.GetUnits());
        // Two boxes and the core make three units. The fixed number keeps the comparison above
        // from passing on two empty layouts.
        EXPECT_EQ(3u, saved.GetUnits().size());
        // The files outlive the process, so they are deleted here; a leftover would let a later
        // run load a layout that it had not saved.
        std::filesystem::remove(Cobblecart::ContraptionFiles::GetPathForKey(name));
    }
    // The path holds a folder with another folder inside, and std::filesystem::remove does not
    // delete a folder that is not empty.
    std::filesystem::remove_all(Cobblecart::ContraptionFiles::GetPathForKey("taken"));
}

// The machine is frozen in mid fall. Its body has to turn kinematic and stay where it is, and on
// resuming get back the velocity it had at the moment of freezing.
TEST_F(GamePartActionsStartup, AFrozenMachineHoldsStillAndResumesWithTheVelocitiesItHad)
{
    // Row 2 leaves room to fall, so the boxes are still in the air when the freeze comes.
    Cobblecart::ContraptionController* machine = Build({{0, 2, PartTypes::kFrameBox}, {1, 2, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(10));
    Cobblecart::BasePart* box = machine->FindPartAt(0, 2);
    ZizavEngine::Rigidbody* body = box->GetBody();
    ASSERT_TRUE(Cobblecart::IsAlive(body));
    ZizavEngine::Vector3 falling {};
    ZizavEngine::Vector3 held {};
    ASSERT_TRUE(s_Harness->Step([&] {
        // Read before the freeze, in the same callback, so no physics step can change the velocity
        // between the reading and the freeze.
        falling = body->get_velocity();
        machine->FreezePhysics();
        // The body's own pose: the drawn one is interpolated between steps.
        held = body->get_position();
    }));
    // Without a real falling speed the check after resuming would prove nothing, since a body
    // restored to zero would match as well.
    ASSERT_LT(falling.y, -0.5f);
    EXPECT_FALSE(machine->get_IsPhysicsActive());
    EXPECT_TRUE(body->get_isKinematic());
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_NEAR(held.y, body->get_position().y, 1e-4f);
    // The body's pose and the part's drawn position are checked apart, because the drawn one is
    // interpolated and could still drift after the body has stopped.
    EXPECT_NEAR(held.y, box->Position().y, 1e-4f);
    ZizavEngine::Vector3 resumed {};
    ASSERT_TRUE(s_Harness->Step([&] {
        machine->ResumePhysics();
        // Read in the same callback as the resume, before a step can add gravity to it; that is
        // what allows a tolerance as small as 1e-4.
        resumed = body->get_velocity();
    }));
    EXPECT_TRUE(machine->get_IsPhysicsActive());
    EXPECT_FALSE(body->get_isKinematic());
    EXPECT_NEAR(falling.x, resumed.x, 1e-4f);
    EXPECT_NEAR(falling.y, resumed.y, 1e-4f);
}

// Counts events through static functions, because the listeners are registered with a null target
// and have no object to keep state in. The counters last as long as the process, so a test sets
// them to zero before it relies on them.
struct ExplosiveEventCounts
{
    static inline int exploded = 0;
    static inline int outOfLevel = 0;
    static void OnExploded(System::Object*, const Cobblecart::ExplodedEvent&) { ++exploded; }
    static void OnOutOfLevel(System::Object*, const Cobblecart::OutOfLevelEvent&) { ++outOfLevel; }
};

// While building, rotation and mirroring are applied to the visual child and the part's own
// transform stays as it is. While running, the same bomb is moved out of the level and back, then
// set off by the detonate command, and the effects, events and part counts are compared.
TEST_F(GamePartActionsStartup, AnExplosivesVisualTurnsAndMirrorsInPlaceOfThePartAndItsCountGoesWithTheBlast)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kExplosive}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    auto* bomb = plat::do2rur::As<Cobblecart::ExplosivePart>(machine->FindPartAt(1, 0));
    ASSERT_NE(nullptr, bomb);
    ASSERT_TRUE(Cobblecart::IsAlive(bomb->GetVisual()));
    // The transform checked below belongs to the visual; the part's own transform is read
    // separately to show that it does not turn.
    ZizavEngine::Transform* visual = bomb->GetVisual()->get_transform();
    ASSERT_TRUE(s_Harness->Step([&] {
        // Rotation 1 turns the visual by a quarter turn and mirrors it in x.
        bomb->SetRotation(1);
        EXPECT_EQ(1, bomb->rotation);
        EXPECT_LT(visual->get_localScale().x, 0.0f);
        // A quaternion for a turn about z holds the sine of half the angle in its z. A quarter
        // turn is 90 degrees, half of it 45, and the sine of 45 degrees is about 0.7071.
        EXPECT_NEAR(std::sin(0.25f * 3.14159265f), visual->get_localRotation().z, 1e-4f);
        EXPECT_NEAR(0.0f, bomb->get_transform()->get_localRotation().z, 1e-6f); // the part itself stays
        bomb->SetRotation(2);
        EXPECT_GT(visual->get_localScale().x, 0.0f);
        // Back to no rotation before the mirroring cases and the run, so the bomb starts unturned.
        bomb->SetRotation(0);

        // Mirroring sets the signs of x and y and leaves z alone.
        const struct
        {
            ZizavEngine::Vector3 scale;
            bool mirrorX, mirrorY;
            ZizavEngine::Vector3 expected;
        } cases[] = {{{-2, 3, 1}, true, false, {-2, 3, 1}}, {{2, 3, 1}, true, false, {-2, 3, 1}}, {{-2, -3, -1}, false, false, {2, 3, -1}},
            {{2, 3, 1}, false, true, {2, -3, 1}}};
        for (const auto& c : cases)
        {
            visual->set_localScale(c.scale);
            // The result depends on the flags and the size, not on the sign before. A visual at x
            // = -2 asked to mirror in x stays at -2 where a flip would give 2, and one at (-2, -3,
            // -1) with no mirroring becomes (2, 3, -1).
            Cobblecart::ExplosivePart::SetMirrored(visual, c.mirrorX, c.mirrorY);
            const ZizavEngine::Vector3 got = visual->get_localScale();
            EXPECT_EQ(c.expected.x, got.x);
            EXPECT_EQ(c.expected.y, got.y);
            EXPECT_EQ(c.expected.z, got.z);
        }
        // The listeners are static and the event list is shared, so the same pairs of null and
        // function are removed at the end. Left in place, they would go on counting the blasts of
        // later tests.
        Cobblecart::TypedEvent<Cobblecart::ExplodedEvent>::AddListener(nullptr, &ExplosiveEventCounts::OnExploded);
        Cobblecart::TypedEvent<Cobblecart::OutOfLevelEvent>::AddListener(nullptr, &ExplosiveEventCounts::OnOutOfLevel);
    }));
    ExplosiveEventCounts::exploded = 0;
    ExplosiveEventCounts::outOfLevel = 0;
    ASSERT_TRUE(Run());
    // The count for this type is there while the bomb is whole; the blast takes it away further
    // down.
    EXPECT_TRUE(machine->HasCount(PartTypes::kExplosive, 0));
    ASSERT_TRUE(s_Harness->Step([&] {
        // At its own place the bomb reports nothing. This shows that the event counted next comes
        // from the move and not from the call alone.
        bomb->CheckOutOfLevel();
        EXPECT_EQ(0, ExplosiveEventCounts::outOfLevel);
        const ZizavEngine::Vector3 at = bomb->Position();
        // An x of 200 is beyond the level's bounds, so the next check sends one event. The y and z
        // are kept, which leaves x as the one cause.
        bomb->get_transform()->set_position(ZizavEngine::Vector3 {200.0f, at.y, at.z});
        bomb->CheckOutOfLevel();
        EXPECT_EQ(1, ExplosiveEventCounts::outOfLevel);
        // The bomb returns before the command is sent, so the blast happens beside its machine.
        bomb->get_transform()->set_position(at);
        EXPECT_EQ(0, ActivePooledEffects(Level::kExplosionEffect));
        // The bomb is reached through the command event and not by calling Explode, so this also
        // covers its listening for the command while the machine runs.
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {Cobblecart::kDetonateCommand});
    }));
    EXPECT_TRUE(bomb->HasExploded());
    EXPECT_FALSE(machine->HasCount(PartTypes::kExplosive, 0));
    EXPECT_EQ(1, ExplosiveEventCounts::exploded);
    EXPECT_EQ(1, ActivePooledEffects(Level::kExplosionEffect));
    // This kind of explosive uses one pooled effect. The smoke is what the impact explosive adds,
    // so a smoke here would mean that the two kinds had been mixed up.
    EXPECT_EQ(0, ActivePooledEffects(Level::kExplosionSmoke));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::ExplodedEvent>::RemoveListener(nullptr, &ExplosiveEventCounts::OnExploded);
        Cobblecart::TypedEvent<Cobblecart::OutOfLevelEvent>::RemoveListener(nullptr, &ExplosiveEventCounts::OnOutOfLevel);
    }));
}

// Two equal explosives differ in one thing, a CurveEffect under the second. The part without it is
// gone a frame after its blast; the other hides its body and lives on until the effect has run
// out.
TEST_F(GamePartActionsStartup, AnExplodedPartWithoutACurveEffectGoesAtOnceAndOneWithAnEffectWhenTheEffectHasHidden)
{
    // Six cells apart and, further down, with a radius of 0.1, neither blast can reach the other
    // part.
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kExplosive}, {6, 0, PartTypes::kExplosive}});
    ASSERT_NE(nullptr, machine);
    auto* plain = plat::do2rur::As<Cobblecart::ExplosivePart>(machine->FindPartAt(0, 0));
    auto* shown = plat::do2rur::As<Cobblecart::ExplosivePart>(machine->FindPartAt(6, 0));
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, shown);
    ASSERT_TRUE(Run());
    Cobblecart::CurveEffect* effect = nullptr;
    ZizavEngine::Renderer* body = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        plain->radius = 0.1f;
        shown->radius = 0.1f;
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("BlastEffect"));
        // The effect is found as a child of the part, and its visual is one more object below, so
        // the effect can show and hide the ring without switching off the object that it runs on.
        holder->get_transform()->SetParent(shown->get_transform(), false);
        auto* ring = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("BlastRing"));
        ring->get_transform()->SetParent(holder->get_transform(), false);
        effect = Cobblecart::AddComponentTo<Cobblecart::CurveEffect>(holder);
        effect->visual = ring->get_transform();
        // Kept from before the blast, so it can be shown that the renderer is hidden while the
        // part itself still exists.
        body = plat::do2rur::As<ZizavEngine::Renderer>(shown->get_gameObject()->GetComponentInChildren(Cobblecart::TypeOfClass<ZizavEngine::Renderer>()));
        plain->Explode();
    }));
    // Destroying takes effect at the end of a frame, so the check waits for one.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::IsAlive(plain));
    // The second part is still alive and visible after the first blast, which rules out that it
    // had been set off along with it.
    ASSERT_TRUE(Cobblecart::IsAlive(body));
    EXPECT_TRUE(body->get_enabled());

    ASSERT_TRUE(s_Harness->Step([&] { shown->Explode(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(Cobblecart::IsAlive(shown));
    // The body disappears at once and the part stays, because the effect hangs below it and would
    // be destroyed with it.
    EXPECT_FALSE(body->get_enabled());
    EXPECT_TRUE(effect->active);
    // Shown for the curve's 0.3 s, then hidden over 0.3 s more; the part goes with the hide.
    const float exploded = ZizavEngine::Time::get_time();
    // The limit on frames turns a part that stays alive into a failed check below and not into an
    // endless loop.
    for (int frame = 0; frame < 180 && Cobblecart::IsAlive(shown); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::IsAlive(shown));
    // Showing and hiding take 0.6 s together. The clock was read a frame after the blast, so the
    // measured time comes out a little shorter, and 0.55 leaves room for that.
    EXPECT_LE(0.55f, ZizavEngine::Time::get_time() - exploded);
}

// The two ways of setting it off are kept apart by trigger speed: the first part can go off from
// its landing, the second in practice only from Activate.
TEST_F(GamePartActionsStartup, AnImpactExplosiveGoesOffOnAHardKnockOrATapWithItsSecondEffect)
{
    // The first starts in row 2 so that it drops; the second stands in row 0, six cells away from
    // the blast.
    Cobblecart::ContraptionController* machine = Build({{0, 2, PartTypes::kImpactExplosive}, {6, 0, PartTypes::kImpactExplosive}});
    ASSERT_NE(nullptr, machine);
    auto* dropped = plat::do2rur::As<Cobblecart::ImpactExplosivePart>(machine->FindPartAt(0, 2));
    auto* tapped = plat::do2rur::As<Cobblecart::ImpactExplosivePart>(machine->FindPartAt(6, 0));
    ASSERT_NE(nullptr, dropped);
    ASSERT_NE(nullptr, tapped);
    ASSERT_TRUE(s_Harness->Step([&] {
        // Dropped from its row, it lands at about 5 units a second.
        dropped->triggerSpeed = 3.0f;
        // A speed that no knock in this test reaches, so this part has to wait for the tap.
        tapped->triggerSpeed = 1000.0f;
    }));
    ASSERT_TRUE(Run());
    EXPECT_TRUE(machine->HasCount(PartTypes::kImpactExplosive, 0));
    // The loop ends with the blast, so the effects are counted while they are still active in the
    // pool.
    for (int frame = 0; frame < 120 && !dropped->HasExploded(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(dropped->HasExploded());
    EXPECT_FALSE(tapped->HasExploded()); // out of the blast's radius
    EXPECT_EQ(1, ActivePooledEffects(Level::kExplosionEffect));
    // One blast gives one effect and one smoke, the smoke being what a plain explosive leaves out.
    EXPECT_EQ(1, ActivePooledEffects(Level::kExplosionSmoke));
    ASSERT_TRUE(s_Harness->Step([&] { tapped->Activate(); }));
    EXPECT_TRUE(tapped->HasExploded());
    // Both parts belong to the same type's count, and it is gone once the second has exploded too.
    EXPECT_FALSE(machine->HasCount(PartTypes::kImpactExplosive, 0));
    EXPECT_EQ(2, ActivePooledEffects(Level::kExplosionSmoke));
    // The part outlives its blast for a while, so its removal is checked after 60 more frames and
    // not right away.
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_FALSE(Cobblecart::IsAlive(dropped));
}

// Counted only while the flow plays a level; of the achievements the count earns, only the
// first is reported.
TEST_F(GamePartActionsStartup, ImpactExplosionsCountWhileTheFlowPlaysAndReportTheFirstAchievementTheyEarn)
{
    // An empty list of cells still gives a machine. The test needs the level and the running
    // engine around it, not parts.
    ASSERT_NE(nullptr, Build({}));
    using Manifest::Explosives::kImpactExplosionAchievements;
    using Manifest::Explosives::kImpactExplosionCountKey;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
        auto* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
        auto* table = Cobblecart::GenericSingleton<Cobblecart::AchievementThresholdTable>::GetInstance();
        ASSERT_TRUE(Cobblecart::IsAlive(flow) && Cobblecart::IsAlive(reporter) && Cobblecart::IsAlive(table));
        System::String* first = System::String::New(kImpactExplosionAchievements[0].id);
        System::String* second = System::String::New(kImpactExplosionAchievements[1].id);
        // The count is later set to one less than this threshold, which makes sense only for a
        // threshold above zero.
        ASSERT_LT(0, table->GetThreshold(second));
        // The flow's state and the stored count are shared with the rest of the process, so both
        // are remembered here and put back at the end of the callback.
        const std::int32_t state = flow->state;
        const std::int32_t saved = Cobblecart::GameProgress::GetInt(kImpactExplosionCountKey, 0);
        // One past the playing state stands for a flow that is not playing. The explosion must
        // then leave the count at 0 and report nothing.
        flow->state = Cobblecart::kFlowPlaying + 1;
        Cobblecart::GameProgress::SetInt(kImpactExplosionCountKey, 0);
        Cobblecart::ImpactExplosivePart::RecordExplosion();
        EXPECT_EQ(0, Cobblecart::GameProgress::GetInt(kImpactExplosionCountKey, 0));
        EXPECT_EQ(0.0, reporter->GetProgress(first));

        flow->state = Cobblecart::kFlowPlaying;
        // The count reaches the second's threshold too, but the first report ends the round.
        Cobblecart::GameProgress::SetInt(kImpactExplosionCountKey, table->GetThreshold(second) - 1);
        Cobblecart::ImpactExplosivePart::RecordExplosion();
        EXPECT_EQ(table->GetThreshold(second), Cobblecart::GameProgress::GetInt(kImpactExplosionCountKey, 0));
        EXPECT_EQ(100.0, reporter->GetProgress(first));
        // Had the round gone on after the first report, this would read 100 too, as the count has
        // reached its threshold.
        EXPECT_EQ(0.0, reporter->GetProgress(second));
        flow->state = state;
        Cobblecart::GameProgress::SetInt(kImpactExplosionCountKey, saved);
    }));
}

// The level's own explosive: it pushes what is in range, sets off only the machine's explosives,
// is switched off after its blast and comes back in the building state, ready to go off again.
TEST_F(GamePartActionsStartup, ALevelExplosivePushesWhatIsInRangeSwitchesOffAndIsRestoredForTheNextRun)
{
    ASSERT_NE(nullptr, Build({}));
    using Manifest::Explosives::kLevelExplosionCountKey;
    Cobblecart::LevelExplosive* bomb = nullptr;
    Cobblecart::LevelExplosive* neighbour = nullptr;
    ZizavEngine::Rigidbody* crate = nullptr;
    std::int32_t counted = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Makes a box at a given x, 40 units up and so away from the level's ground. The collider
        // lets the blast find it, and the renderer gives the explosive a body to hide and show;
        // both are there before the explosive is added.
        auto make = [](const char* name, float x) {
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
            object->get_transform()->set_position(ZizavEngine::Vector3 {x, 40.0f, 0.0f});
            Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(object);
            Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(object);
            return object;
        };
        bomb = Cobblecart::AddComponentTo<Cobblecart::LevelExplosive>(make("LevelBomb", 60.0f));
        bomb->force = 20.0f;
        // The neighbour stands 2 units to the left and the crate 2 units to the right, both inside
        // the radius of 3. If the neighbour stays whole, it is because of the rule and not of its
        // distance.
        bomb->radius = 3.0f;
        bomb->triggerSpeed = 5.0f;
        neighbour = Cobblecart::AddComponentTo<Cobblecart::LevelExplosive>(make("OtherBomb", 58.0f));
        ZizavEngine::GameObject* box = make("Crate", 62.0f);
        crate = Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(box);
        // Without gravity the crate hangs still, so the blast alone accounts for its speed along
        // x.
        crate->set_useGravity(false);
        // The count is kept in stored progress and may already be above zero, so the test compares
        // against this value and writes it back at the end.
        counted = Cobblecart::GameProgress::GetInt(kLevelExplosionCountKey, 0);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The restore is checked through this renderer later, so it has to be found before the
        // blast.
        ASSERT_NE(nullptr, bomb->get_BodyRenderer());
        bomb->Explode();
        // The second call in the same callback must do nothing; the count further down would
        // otherwise rise by two.
        bomb->Explode();
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    // The crate is to the right of the bomb, so being pushed away means a positive x.
    EXPECT_GT(crate->get_velocity().x, 0.1f) << "the body in range was not pushed away";
    EXPECT_FALSE(neighbour->HasExploded()) << "a level explosive set off another";
    EXPECT_TRUE(bomb->HasExploded());
    EXPECT_FALSE(bomb->get_gameObject()->get_activeSelf()) << "without a curve effect it goes out at once";
    // The explosion is counted only if the reporter already exists, which depends on the tests
    // that ran before in this process. From a count of 4, 5 is expected with a reporter and 4
    // without one.
    const bool reporting = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::IsInstantiated();
    EXPECT_EQ(counted + (reporting ? 1 : 0), Cobblecart::GameProgress::GetInt(kLevelExplosionCountKey, 0)) << "counted once";

    // Back to building: restored, shown, and it can go off again.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameStateChangedEvent>::Send({Cobblecart::GameState::Building, Cobblecart::GameState::Running}); }));
    EXPECT_TRUE(bomb->get_gameObject()->get_activeSelf());
    // The flag has to be cleared together with showing the object: a bomb that came back still
    // marked as exploded would ignore the next Explode.
    EXPECT_FALSE(bomb->HasExploded());
    EXPECT_TRUE(bomb->get_BodyRenderer()->get_enabled());
    // The second blast proves that the restored bomb works again and does not merely look whole.
    ASSERT_TRUE(s_Harness->Step([&] { bomb->Explode(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(bomb->HasExploded());
    EXPECT_FALSE(bomb->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] {
        // Writes back the count from before both blasts, then removes the three objects so that
        // they do not stand in the way of other tests.
        Cobblecart::GameProgress::SetInt(kLevelExplosionCountKey, counted);
        ZizavEngine::Object::Destroy(bomb->get_gameObject());
        ZizavEngine::Object::Destroy(neighbour->get_gameObject());
        ZizavEngine::Object::Destroy(crate->get_gameObject());
    }));
}

// Only a knock faster than its trigger speed sets the level's explosive off.
TEST_F(GamePartActionsStartup, ALevelExplosiveGoesOffOnlyWhenStruckFasterThanItsTriggerSpeed)
{
    // No parts are needed, as the bomb and the stone that strikes it are made by hand for each
    // case.
    ASSERT_NE(nullptr, Build({}));
    ASSERT_TRUE(Run());
    const struct
    {
        // The trigger speed below is 10 units a second, so 2 is well under it and 25 well over it,
        // with no case close to the limit.
        float speed;
        bool explodes;
    } cases[] = {
        {2.0f, false},
        {25.0f, true},
    };
    for (const auto& c : cases)
    {
        Cobblecart::LevelExplosive* bomb = nullptr;
        ZizavEngine::Rigidbody* striker = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* target = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("StruckBomb"));
            // Bomb and striker share the same x and the striker starts 2 units higher, so a
            // velocity straight down hits the bomb squarely.
            target->get_transform()->set_position(ZizavEngine::Vector3 {80.0f, 40.0f, 0.0f});
            Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(target);
            bomb = Cobblecart::AddComponentTo<Cobblecart::LevelExplosive>(target);
            bomb->force = 1.0f;
            bomb->radius = 0.5f;
            bomb->triggerSpeed = 10.0f;
            auto* stone = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Striker"));
            stone->get_transform()->set_position(ZizavEngine::Vector3 {80.0f, 42.0f, 0.0f});
            Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(stone);
            striker = Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(stone);
            // Gravity would speed the stone up on its way, and the slow case could then no longer
            // be trusted to strike at about the speed in its row.
            striker->set_useGravity(false);
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] { striker->set_velocity(ZizavEngine::Vector3 {0.0f, -c.speed, 0.0f}); }));
        // In the fast case the loop stops at the blast; in the slow case it runs through all 120
        // frames, which gives the stone time to arrive and not set off the bomb.
        for (int frame = 0; frame < 120 && !bomb->HasExploded(); ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(c.explodes, bomb->HasExploded()) << "struck at " << c.speed;
        ASSERT_TRUE(s_Harness->Step([&] {
            // Both cases use the same place, so bomb and stone are removed before the next pair is
            // made there.
            ZizavEngine::Object::Destroy(bomb->get_gameObject());
            ZizavEngine::Object::Destroy(striker->get_gameObject());
        }));
    }
}

// Runs the same car twice, the second time with the gearbox switched on, and compares how far the
// core moves and in which direction.
TEST_F(GamePartActionsStartup, ASwitchedOnGearboxReversesTheMotorWheelsOfItsComponent)
{
    // Index 0 holds the distance with the gearbox off, index 1 the distance with it on.
    float moved[2] = {0, 0};
    for (int reversed = 0; reversed < 2; ++reversed)
    {
        Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kCore}, {2, 1, PartTypes::kFrameBox},
            {0, 0, PartTypes::kMotorWheel}, {2, 0, PartTypes::kMotorWheel}, {1, 2, PartTypes::kGearbox}});
        ASSERT_NE(nullptr, machine);
        Cobblecart::BasePart* core = machine->FindPartAt(1, 1);
        Cobblecart::BasePart* gearbox = machine->FindPartAt(1, 2);
        ASSERT_TRUE(Run());
        // The gearbox is looked up through the component of the wheel's parts, so it acts on a
        // wheel that it does not touch: it sits on the core, the wheel under the left box.
        EXPECT_EQ(gearbox, machine->GetPartComponentGearbox(machine->FindPartAt(0, 0)));
        ASSERT_TRUE(s_Harness->Step([&] {
            // Only x and y of the cells are used here; the type is a filler.
            for (const Cell& wheel : {Cell {0, 0, 0}, Cell {2, 0, 0}})
                machine->FindPartAt(wheel.x, wheel.y)->SetPowered(true);
            if (reversed == 1)
                gearbox->Activate();
        }));
        EXPECT_EQ(reversed == 1, gearbox->IsPowerEnabled());
        const float start = core->Position().x;
        ASSERT_TRUE(s_Harness->Frames(60));
        moved[reversed] = core->Position().x - start;
    }
    // Both distances need a minimum size. Two machines that merely trembled in place could end up
    // with opposite signs and would pass the last check.
    EXPECT_GT(std::fabs(moved[0]), 0.3f);
    EXPECT_GT(std::fabs(moved[1]), 0.3f);
    // The product is negative exactly when the two runs went in opposite directions: 0.8 and -0.8,
    // for example, give -0.64.
    EXPECT_LT(moved[0] * moved[1], 0.0f) << moved[0] << " " << moved[1];
}

// Stands in for the pointer and counts announced taps. Provider and listener are plain functions,
// so what they share with the tests has to be static.
struct TapRecord
{
    static inline Cobblecart::PointerRecord pointer {};
    static inline int tapped = 0;
    // Hands out a copy of whatever the test last wrote, so a press lasts until the test clears the
    // record.
    static Cobblecart::PointerRecord Provide() { return pointer; }
    static void OnTapped(System::Object*, const Cobblecart::MachineTappedEvent&) { ++tapped; }
};

// Two equal switches are tapped in the same way; the layer of the second makes the difference.
// Both the switching and the announcement have to be missing there.
TEST_F(GamePartActionsStartup, ATapActivatesThePartUnderItUnlessItsOnTheNoTapLayerAndAnnouncesIt)
{
    Cobblecart::ContraptionController* machine =
        Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kSwitch}, {2, 0, PartTypes::kFrameBox}, {3, 0, PartTypes::kSwitch}});
    ASSERT_NE(nullptr, machine);
    auto* open = plat::do2rur::As<Cobblecart::PowerTogglePart>(machine->FindPartAt(1, 0));
    auto* shielded = plat::do2rur::As<Cobblecart::PowerTogglePart>(machine->FindPartAt(3, 0));
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Step([&] {
        // The layer is set after Run, on the running part's own object.
        shielded->get_gameObject()->set_layer(Level::kNoTapLayer);
        Cobblecart::TypedEvent<Cobblecart::MachineTappedEvent>::AddListener(nullptr, &TapRecord::OnTapped);
        Cobblecart::SetPointerProvider(&TapRecord::Provide);
    }));
    TapRecord::tapped = 0;
    // A press this frame at the part's place on a 600-pixel screen through the level's view.
    const auto tapAt = [&](Cobblecart::BasePart* part) {
        const ZizavEngine::Vector3 at = part->Position();
        // The view is twice its half height tall and is drawn on 600 pixels. With a half height of
        // 6, a unit is 50 pixels, and a part 2 units to the right of the view's centre lies at 300
        // + 2 * 50 = 400.
        const float pixelsPerUnit = 600.0f / (2.0f * Cobblecart::LevelSceneLayout::Of(m_Level)->viewHalfHeight);
        TapRecord::pointer = Cobblecart::PointerRecord {};
        TapRecord::pointer.pressed = true;
        TapRecord::pointer.held = true;
        TapRecord::pointer.touchCount = 1;
        TapRecord::pointer.screenWidth = 600.0f;
        TapRecord::pointer.screenHeight = 600.0f;
        TapRecord::pointer.position = ZizavEngine::Vector3 {300.0f + (at.x - Cobblecart::LevelSceneLayout::Of(m_Level)->viewCenter.x) * pixelsPerUnit, 300.0f + (at.y - Cobblecart::LevelSceneLayout::Of(m_Level)->viewCenter.y) * pixelsPerUnit, 0.0f};
        // The press is shown for one frame and then cleared for another, so a tap counts once and
        // the next one is seen as a new press.
        EXPECT_TRUE(s_Harness->Frames(1));
        TapRecord::pointer = Cobblecart::PointerRecord {};
        EXPECT_TRUE(s_Harness->Frames(1));
    };
    tapAt(open);
    EXPECT_TRUE(open->IsPowerEnabled());
    EXPECT_EQ(1, TapRecord::tapped);
    tapAt(shielded);
    EXPECT_FALSE(shielded->IsPowerEnabled());
    // Still 1 from the first tap: a tap that the layer keeps from the part is not announced
    // either.
    EXPECT_EQ(1, TapRecord::tapped);
    ASSERT_TRUE(s_Harness->Step([&] {
        // The provider is global, so it is taken out again; otherwise later tests would read this
        // record in place of the screen.
        Cobblecart::SetPointerProvider(nullptr);
        Cobblecart::TypedEvent<Cobblecart::MachineTappedEvent>::RemoveListener(nullptr, &TapRecord::OnTapped);
    }));
}

// Two fingers coming down in one frame on two parts work each of them, one tap apiece.
TEST_F(GamePartActionsStartup, TwoFingersDownInOneFrameOnTwoPartsActivateOneEach)
{
    // The same layout as in the test before, with a plain box between the switches so that the
    // fingers land on separate parts.
    Cobblecart::ContraptionController* machine =
        Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kSwitch}, {2, 0, PartTypes::kFrameBox}, {3, 0, PartTypes::kSwitch}});
    ASSERT_NE(nullptr, machine);
    auto* left = plat::do2rur::As<Cobblecart::PowerTogglePart>(machine->FindPartAt(1, 0));
    auto* right = plat::do2rur::As<Cobblecart::PowerTogglePart>(machine->FindPartAt(3, 0));
    ASSERT_NE(nullptr, left);
    ASSERT_NE(nullptr, right);
    ASSERT_TRUE(Run());
    std::vector<plat::ui::Point> points;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The engine's own input: the fingers come from the screen.
        Cobblecart::SetPointerProvider(nullptr);
        Cobblecart::TypedEvent<Cobblecart::MachineTappedEvent>::AddListener(nullptr, &TapRecord::OnTapped);
        // World positions are turned into points of the view, because the touches below go in
        // through the view and not through a pointer record.
        for (Cobblecart::BasePart* part : {static_cast<Cobblecart::BasePart*>(left), static_cast<Cobblecart::BasePart*>(right)})
            points.push_back(ViewPointOf(*m_Level, part->Position()));
    }));
    // The counter is shared with the other tap test and still holds its last value.
    TapRecord::tapped = 0;
    ASSERT_EQ(2u, points.size());
    // Both touches begin in one call and therefore in the same frame. The numbers 3 and 4 tell the
    // fingers apart, and the same numbers end them.
    ASSERT_TRUE(s_Harness->Touches({{3, plat::ui::kTouchPhaseBegan, points[0]}, {4, plat::ui::kTouchPhaseBegan, points[1]}}));
    // A frame has to pass while the fingers are down, so that the beginning of the touch is seen
    // before its end arrives.
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Touches({{3, plat::ui::kTouchPhaseEnded, points[0]}, {4, plat::ui::kTouchPhaseEnded, points[1]}}));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(left->IsPowerEnabled());
    EXPECT_TRUE(right->IsPowerEnabled());
    // Two taps for two fingers; an input that followed only one finger would leave one switch off
    // and the count at 1.
    EXPECT_EQ(2, TapRecord::tapped);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::MachineTappedEvent>::RemoveListener(nullptr, &TapRecord::OnTapped); }));
}

// The indicators follow the joints while the machine is built: they are read after building, after
// a part is added and after one is removed, with no run in between.
TEST_F(GamePartActionsStartup, AnImpactExplosiveShowsAnIndicatorOnEachSideThatJoinsANeighbour)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kImpactExplosive}, {2, 0, PartTypes::kWheel}});
    ASSERT_NE(nullptr, machine);
    auto* bomb = plat::do2rur::As<Cobblecart::ImpactExplosivePart>(machine->FindPartAt(1, 0));
    ASSERT_NE(nullptr, bomb);
    // Reads the four indicators in their index order. One that is missing counts as not shown, so
    // a side without an indicator object and one with a hidden object look the same here.
    const auto shown = [&] {
        std::vector<bool> sides;
        for (int i = 0; i < 4; ++i)
            sides.push_back(Cobblecart::IsAlive(bomb->GetIndicator(i)) && bomb->GetIndicator(i)->get_activeSelf());
        return sides;
    };
    // Left the frame joins; the wheel on the right joins only on its top.
    EXPECT_EQ(std::vector<bool>({true, false, false, false}), shown());
    // A frame above the bomb switches on index 2, so that is the top side; index 0 stays on for
    // the frame at the left.
    ASSERT_TRUE(s_Harness->Step([&] { machine->PlacePart(1, 1, Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(PartTypes::kFrameBox), false); }));
    EXPECT_EQ(std::vector<bool>({true, false, true, false}), shown());
    // Removing the neighbour switches its side off again, which means that the bomb is updated
    // although it was not changed itself.
    ASSERT_TRUE(s_Harness->Step([&] { machine->RemovePartAtCell(0, 0); }));
    EXPECT_EQ(std::vector<bool>({false, false, true, false}), shown());
}

// Follows one rocket by its own clock through fuse, burn and fade. The loops stop 0.05 s before a
// phase ends, so a frame that crosses the border does not spoil what was gathered for the phase
// before it.
TEST_F(GamePartActionsStartup, ARocketFusesBurnsWithItsThrustThenFadesAndFiresOnce)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kRocket}});
    ASSERT_NE(nullptr, machine);
    auto* rocket = plat::do2rur::As<Cobblecart::RocketPart>(machine->FindPartAt(0, 1));
    ASSERT_NE(nullptr, rocket);
    // A lone rocket shows its down marker; on the box it shows the down side it joins.
    EXPECT_TRUE(Cobblecart::IsAlive(rocket->sideMarkerDown) && rocket->sideMarkerDown->get_activeSelf());
    EXPECT_FALSE(Cobblecart::IsAlive(rocket->sideMarkerUp) && rocket->sideMarkerUp->get_activeSelf());
    // What it shows and sounds comes with its prefab: sparks and flame quiet until lit, the fuse
    // glowing, the flare dark, the hiss and the burn's loop.
    ASSERT_TRUE(Cobblecart::IsAlive(rocket->fuseParticles));
    ASSERT_TRUE(Cobblecart::IsAlive(rocket->thrustParticles));
    ASSERT_TRUE(Cobblecart::IsAlive(rocket->fuseGlowRenderer));
    ASSERT_TRUE(Cobblecart::IsAlive(rocket->flareRenderer));
    ASSERT_TRUE(Cobblecart::IsAlive(rocket->igniteSound));
    ASSERT_TRUE(Cobblecart::IsAlive(rocket->loopSoundPrefab));
    EXPECT_EQ(0, rocket->fuseParticles->get_particleCount());
    EXPECT_EQ(0, rocket->thrustParticles->get_particleCount());
    EXPECT_FLOAT_EQ(1.0f, rocket->fuseGlowRenderer->get_color().a);
    EXPECT_FLOAT_EQ(0.0f, rocket->flareRenderer->get_color().a);
    // Kept apart from the rocket's fields, so that it can still be asked after the burnout whether
    // the two systems are alive.
    ZizavEngine::ParticleSystem* sparks = rocket->fuseParticles;
    ZizavEngine::ParticleSystem* flame = rocket->thrustParticles;
    // Looks for the hiss among the rocket's direct children, by its clip and by whether it is
    // playing, because the rocket may have other sources of sound below it.
    const auto hissing = [&] {
        ZizavEngine::Transform* own = rocket->get_transform();
        for (std::int32_t i = 0; i < own->get_childCount(); ++i)
            if (auto* source = Cobblecart::GetComponentOf<ZizavEngine::AudioSource>(own->GetChild(i)->get_gameObject()))
                if (source->get_clip() == rocket->igniteSound->get_clip() && source->get_isPlaying())
                    return true;
        return false;
    };
    ASSERT_TRUE(Run());
    const std::int32_t key = Cobblecart::TypeGroup(PartTypes::kRocket);
    // The unfired rocket counts once in its slot; firing takes it to 0, and the second Activate at
    // the end must not take it lower.
    EXPECT_EQ(1, machine->GetSlotCount(key, rocket->GetCounterSlot()));
    ASSERT_TRUE(s_Harness->Frames(30));
    // Measured after 30 frames, once the machine has settled on the ground, so later heights are
    // compared with a rocket at rest.
    const float rest = rocket->Position().y;
    float ignited = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        rocket->Activate();
        // The rocket's own ignition time is the zero point for the loops below, and it shows at
        // the end that a second tap did not start it again.
        ignited = rocket->ignitionTime;
    }));
    EXPECT_TRUE(rocket->fired);
    EXPECT_TRUE(rocket->thrusting);
    EXPECT_EQ(0, machine->GetSlotCount(key, rocket->GetCounterSlot()));
    EXPECT_TRUE(hissing());
    // The fuse: no thrust while the body shakes and the sparks fly; its glow gives way to the
    // flare.
    float maxFuseThrust = 0.0f;
    int sparking = 0;
    while (ZizavEngine::Time::get_time() - ignited < rocket->fuseTime - 0.05f)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        // The largest thrust is kept, so a single frame of thrust during the fuse would be enough
        // to fail the check for 0.
        maxFuseThrust = std::max(maxFuseThrust, rocket->get_LastThrust());
        sparking += sparks->get_particleCount() > 0;
        EXPECT_EQ(0, flame->get_particleCount());
    }
    EXPECT_EQ(0.0f, maxFuseThrust);
    EXPECT_GT(sparking, 5);
    const float glowLeft = rocket->fuseGlowRenderer->get_color().a;
    EXPECT_LT(glowLeft, 0.7f);
    // Glow and flare are faded against each other and add up to 1: with 0.1 of the glow left, the
    // flare stands at 0.9.
    EXPECT_NEAR(1.0f - glowLeft, rocket->flareRenderer->get_color().a, 1e-4f);
    EXPECT_NEAR(rest, rocket->Position().y, 0.1f);
    // The burn: full thrust, less once the machine climbs faster than the limit; it lifts off.
    float maxBurnThrust = 0.0f;
    int flaming = 0, looping = 0;
    while (ZizavEngine::Time::get_time() - ignited < rocket->fuseTime + rocket->burnTime - 0.05f)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        // The thrust is reduced once the machine climbs too fast, so the last value may be lower.
        // The largest one shows that the full force was reached and not exceeded.
        maxBurnThrust = std::max(maxBurnThrust, rocket->get_LastThrust());
        flaming += flame->get_particleCount() > 0;
        // The loop's instance is made for the burn and may not exist in the first frames, so
        // frames without it are simply not counted.
        if (Cobblecart::IsAlive(rocket->loopSoundInstance))
            if (auto* loop = Cobblecart::GetComponentOf<ZizavEngine::AudioSource>(rocket->loopSoundInstance))
                looping += loop->get_clip() == rocket->loopSoundPrefab->get_clip() && loop->get_isPlaying() && loop->get_loop();
    }
    EXPECT_GT(flaming, 20);
    EXPECT_GT(looping, 20);
    EXPECT_FLOAT_EQ(rocket->thrustForce, maxBurnThrust);
    EXPECT_GT(rocket->Position().y, rest + 1.0f);
    EXPECT_TRUE(rocket->IsBurning());
    // The fade, then the end: no more thrust and no second ignition.
    float fadeThrust = rocket->thrustForce;
    while (ZizavEngine::Time::get_time() - ignited < rocket->fuseTime + rocket->burnTime + rocket->fadeTime - 0.05f)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        // Overwritten every frame, so what remains is the thrust shortly before the end of the
        // fade.
        fadeThrust = rocket->get_LastThrust();
    }
    EXPECT_LT(fadeThrust, rocket->thrustForce * 0.3f);
    // Carries the clock past the 0.05 s that the loop left out and lets the rocket finish its
    // burnout.
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_FALSE(rocket->thrusting);
    EXPECT_FALSE(rocket->IsBurning());
    // Burnt out, its sparks and flame are gone.
    EXPECT_FALSE(Cobblecart::IsAlive(sparks));
    EXPECT_FALSE(Cobblecart::IsAlive(flame));
    EXPECT_EQ(0.0f, rocket->get_LastThrust());
    ASSERT_TRUE(s_Harness->Step([&] { rocket->Activate(); }));
    EXPECT_EQ(ignited, rocket->ignitionTime);
    EXPECT_FALSE(rocket->thrusting);
    EXPECT_EQ(0, machine->GetSlotCount(key, rocket->GetCounterSlot()));
}

// The shipped rocket's cap is a fragment: after the fuse it leaves the body, flies backwards
// along the rocket, spins and is gone once its time is up.
TEST_F(GamePartActionsStartup, ARocketThrowsItsCapAsAFragmentThatFliesBackAndGoes)
{
    // The rocket stands on a box, so it is still close to its place when the cap comes off.
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kRocket}});
    ASSERT_NE(nullptr, machine);
    auto* rocket = plat::do2rur::As<Cobblecart::RocketPart>(machine->FindPartAt(0, 1));
    ASSERT_NE(nullptr, rocket);
    ASSERT_TRUE(Cobblecart::IsAlive(rocket->body));
    // The cap is found by name below the rocket's body, where it has to sit at first in order to
    // shake along with it.
    ZizavEngine::Transform* cap = rocket->body->get_transform()->Find(System::String::New(Manifest::Rockets::kCapChild));
    ASSERT_TRUE(Cobblecart::IsAlive(cap));
    auto* debris = Cobblecart::GetComponentOf<Cobblecart::FallingDebris>(cap->get_gameObject());
    ASSERT_TRUE(Cobblecart::IsAlive(debris));
    EXPECT_FALSE(debris->active);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(30));
    float ignited = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        rocket->Activate();
        ignited = rocket->ignitionTime;
    }));
    // On the fuse the cap rides on the shaking body.
    while (ZizavEngine::Time::get_time() - ignited < rocket->fuseTime - 0.05f)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(Cobblecart::IsAlive(debris));
    EXPECT_FALSE(debris->active);
    // While the fuse burns the cap is still a child of the body; an early release would leave it
    // hanging in the air.
    EXPECT_EQ(rocket->body->get_transform(), cap->get_parent());
    float thrown = 0.0f;
    // Waits for the throw up to half a second beyond the fuse, and the ASSERT below reports a cap
    // that was not thrown.
    while (!debris->active && ZizavEngine::Time::get_time() - ignited < rocket->fuseTime + 0.5f)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(debris->active);
    ASSERT_TRUE(s_Harness->Step([&] { thrown = ZizavEngine::Time::get_time(); }));
    // Once thrown, the cap becomes a sibling of the rocket. As a child it would be carried along
    // by the climbing rocket and not fly freely.
    EXPECT_EQ(rocket->get_transform()->get_parent(), cap->get_parent());
    // The rocket's length runs along its local x, so its rotation applied to that axis gives the
    // forward direction, and -20 turns it into a backward velocity of 20 units a second.
    const ZizavEngine::Vector3 back = (rocket->get_transform()->get_rotation() * ZizavEngine::Vector3 {1, 0, 0}) * -20.0f;
    // Along the rocket as it was thrown (the rocket may have turned a hair since).
    const ZizavEngine::Vector3 v = debris->velocity;
    EXPECT_NEAR(20.0f, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1e-3f);
    // Both vectors are 20 long, so the dot product divided by 400 is the cosine of the angle
    // between them; above 0.999 means less than about 2.6 degrees.
    EXPECT_GT((v.x * back.x + v.y * back.y) / 400.0f, 0.999f);
    EXPECT_FLOAT_EQ(200.0f, debris->spinSpeed);
    const ZizavEngine::Vector3 from = cap->get_position();
    const ZizavEngine::Quaternion turned = cap->get_rotation();
    ASSERT_TRUE(s_Harness->Frames(5));
    ASSERT_TRUE(Cobblecart::IsAlive(debris));
    // Five frames at twenty units a second carry it well along its throw.
    const ZizavEngine::Vector3 moved = cap->get_position() - from;
    // Dividing the dot product by the length of 20 gives the distance travelled along the throw,
    // here more than half a unit.
    EXPECT_GT((moved.x * back.x + moved.y * back.y) / 20.0f, 0.5f);
    EXPECT_NE(turned.z, cap->get_rotation().z);
    while (Cobblecart::IsAlive(debris) && ZizavEngine::Time::get_time() - thrown < 1.5f)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::IsAlive(debris));
    // The cap must not vanish early either: it has to last more than 0.6 s, while the loop above
    // gives up after 1.5 s.
    EXPECT_GT(ZizavEngine::Time::get_time() - thrown, 0.6f);
    EXPECT_EQ(nullptr, rocket->body->get_transform()->Find(System::String::New(Manifest::Rockets::kCapChild)));
}

// The rocket is set to explode when its burn is over. The box that carries it serves as the
// neighbour, and the CurveEffect on the rocket marks first the burn's area and then the blast.
TEST_F(GamePartActionsStartup, ARocketThatExplodesAtItsEndPushesItsNeighbourAwayAndGoes)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kRocket}});
    ASSERT_NE(nullptr, machine);
    auto* rocket = plat::do2rur::As<Cobblecart::RocketPart>(machine->FindPartAt(0, 1));
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, rocket);
    auto* flash = Cobblecart::GetComponentOf<Cobblecart::CurveEffect>(rocket->get_gameObject());
    ASSERT_TRUE(Cobblecart::IsAlive(flash));
    ASSERT_TRUE(Run());
    std::int32_t before = 0;
    float ignited = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        rocket->explodeAtEnd = true;
        // Burn and fade are shortened so that the rocket is still near the box when it explodes,
        // with less time to climb out of reach.
        rocket->burnTime = 0.2f;
        rocket->fadeTime = 0.1f;
        rocket->explosionForce = 20.0f;
        // The explosion count is stored progress, so the test checks for one more than this and
        // not for a fixed number.
        before = Cobblecart::GameProgress::GetInt(Manifest::Crates::kExplosionCountKey, 0);
        rocket->Activate();
        ignited = ZizavEngine::Time::get_time();
    }));
    // The area stays off through the fuse and flashes on with the burn.
    bool offInFuse = true, onInBurn = false;
    // The rocket stops thrusting when it explodes, so the loop ends with the blast. The check for
    // life comes first because the fields of a destroyed rocket must not be read.
    while (Cobblecart::IsAlive(rocket) && rocket->thrusting)
    {
        // Frames within 0.05 s of the fuse's end are put in neither group, since the area may
        // switch on in one of them. One lit frame spoils the fuse check, while one lit frame is
        // enough for the burn check.
        const float t = ZizavEngine::Time::get_time() - ignited;
        if (t < rocket->fuseTime - 0.05f)
            offInFuse = offInFuse && !flash->IsActive();
        else if (t > rocket->fuseTime + 0.05f)
            onInBurn = onInBurn || flash->IsActive();
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    // Taken right after the blast, before the box can hit the ground and lose its speed.
    const ZizavEngine::Vector3 thrown = box->GetBody()->get_velocity();
    EXPECT_TRUE(offInFuse);
    EXPECT_TRUE(onInBurn);
    EXPECT_EQ(flash, rocket->get_CurveEffect());
    // Exploded, it stays for its blast: hidden, its area grown to the blast's radius, then goes.
    ASSERT_TRUE(Cobblecart::IsAlive(rocket));
    // The area used by the burn is set to the blast's radius, so the same effect shows both.
    EXPECT_FLOAT_EQ(Cobblecart::RocketPart::kBlastRadius, flash->range);
    EXPECT_TRUE(flash->IsActive());
    EXPECT_FALSE(Cobblecart::GetComponentOf<ZizavEngine::Renderer>(rocket->get_gameObject())->get_enabled());
    // The burn's end, due in the same frames, does not cut the blast short.
    ASSERT_TRUE(s_Harness->Frames(5));
    // The part has to outlive its burn's end because the effect sits on it; destroyed here, it
    // would take the blast's display with it.
    ASSERT_TRUE(Cobblecart::IsAlive(rocket));
    EXPECT_TRUE(flash->IsActive());
    for (int frame = 0; frame < 120 && Cobblecart::IsAlive(rocket); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::IsAlive(rocket));
    // Its blast plays from the level's effect pool.
    EXPECT_EQ(1, ActivePooledEffects(Level::kExplosionEffect));
    // The box below was thrown down and away from the blast.
    EXPECT_LT(thrown.y, -1.0f);
    EXPECT_EQ(before + 1, Cobblecart::GameProgress::GetInt(Manifest::Crates::kExplosionCountKey, 0));
}

// The load first swings on an intact rope and is then made so heavy that the rope gives way, which
// shows the joints, the node positions and the cut in one run.
TEST_F(GamePartActionsStartup, ARopeHangsAWeightOnItsEightNodesDrawsOneLineAndBreaksUnderTooMuchLoad)
{
    // A box held still on the left, a rope, and a box on the right that drops and swings.
    Cobblecart::ContraptionController* machine = Build({{0, 9, PartTypes::kFrameBox}, {1, 9, PartTypes::kRope}, {2, 9, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    auto* rope = plat::do2rur::As<Cobblecart::RopePart>(machine->FindPartAt(1, 9));
    Cobblecart::BasePart* holder = machine->FindPartAt(0, 9);
    Cobblecart::BasePart* load = machine->FindPartAt(2, 9);
    ASSERT_NE(nullptr, rope);
    ASSERT_TRUE(Cobblecart::IsAlive(rope->buildMarker) && rope->buildMarker->get_activeSelf());
    ASSERT_TRUE(Run());
    // The left box is held in place, so the load hangs from a fixed point and does not drag the
    // holder down with it.
    ASSERT_TRUE(s_Harness->Step([&] { holder->GetBody()->set_isKinematic(true); }));
    ASSERT_EQ(Cobblecart::RopePart::kNodeCount, rope->NodeCount());
    EXPECT_EQ(holder, rope->get_StartNeighbour());
    EXPECT_EQ(load, rope->get_EndNeighbour());
    EXPECT_FALSE(rope->buildMarker->get_activeSelf());
    const float cellX = rope->Position().x;
    // The nodes span one cell, from half a unit left of the rope's centre to half a unit right of
    // it, so the ends touch the neighbouring boxes.
    EXPECT_NEAR(cellX - 0.5f, rope->NodeBody(0)->get_position().x, 1e-3f);
    EXPECT_NEAR(cellX + 0.5f, rope->NodeBody(Cobblecart::RopePart::kNodeCount - 1)->get_position().x, 1e-3f);
    // Both ends hang on unbreakable hinges on the parts.
    for (Cobblecart::BasePart* end : {holder, load})
    {
        auto* hinge = Cobblecart::GetComponentOf<ZizavEngine::HingeJoint>(end->get_gameObject());
        ASSERT_NE(nullptr, hinge);
        // An infinite break force means that no load can tear the joint itself, so the end of the
        // rope has to come from its own cut.
        EXPECT_TRUE(std::isinf(hinge->get_breakForce()));
        EXPECT_NE(nullptr, hinge->get_connectedBody());
    }
    const float top = holder->Position().y;
    float lowest = top;
    float leftMost = load->Position().x;
    for (int frame = 0; frame < 180; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        // The lowest point of the swing is kept, because the load keeps moving and where it stands
        // after 180 frames says little.
        lowest = std::min(lowest, load->Position().y);
        leftMost = std::min(leftMost, load->Position().x);
    }
    // It fell, held by the rope, and swung in under the holder.
    EXPECT_LT(lowest, top - 1.5f);
    // The lower limit is what tells a load held by the rope from one in free fall.
    EXPECT_GT(lowest, top - 6.0f);
    EXPECT_LT(leftMost, holder->Position().x + 2.5f);
    EXPECT_FALSE(rope->get_IsCut());
    // The line: twenty points from the holder's end to the load's.
    EXPECT_EQ(nullptr, rope->lineB);
    // A load far beyond the rope's strength stretches a link past its limit and cuts the rope.
    const std::int32_t key = Cobblecart::TypeGroup(PartTypes::kRope);
    EXPECT_EQ(1, machine->GetSlotCount(key, rope->GetCounterSlot()));
    // Raising the mass while the load hangs overloads the rope without a knock or a change of
    // place.
    ASSERT_TRUE(s_Harness->Step([&] { load->GetBody()->set_mass(400.0f); }));
    for (int frame = 0; frame < 120 && !rope->get_IsCut(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(rope->get_IsCut());
    // The second line appears only now: a cut rope is drawn as two pieces, and an intact one makes
    // do with the first line.
    EXPECT_NE(nullptr, rope->lineB);
    EXPECT_EQ(0, machine->GetSlotCount(key, rope->GetCounterSlot()));
    ASSERT_TRUE(s_Harness->Frames(60));
    // More than 8 units down is beyond the 6 that the intact rope allowed, so the load has really
    // come free.
    EXPECT_LT(load->Position().y, top - 8.0f);
}

// Membership in the core's machine is asked for parts and, on the rope, for single colliders,
// because after a cut the two halves of one rope belong to different sides.
TEST_F(GamePartActionsStartup, ALoadOnARopeBelongsToTheCoresMachineUntilTheRopeIsCut)
{
    Cobblecart::ContraptionController* machine = Build({{0, 9, PartTypes::kCore}, {1, 9, PartTypes::kRope}, {2, 9, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* core = machine->FindPartAt(0, 9);
    auto* rope = plat::do2rur::As<Cobblecart::RopePart>(machine->FindPartAt(1, 9));
    Cobblecart::BasePart* load = machine->FindPartAt(2, 9);
    ASSERT_NE(nullptr, rope);
    ASSERT_TRUE(Run());
    // With the core held still the load hangs quietly, and the cut is the one thing that separates
    // them.
    ASSERT_TRUE(s_Harness->Step([&] { core->GetBody()->set_isKinematic(true); }));
    ASSERT_TRUE(s_Harness->Frames(10));
    // Held by nothing but the rope, the load counts with the core's machine.
    EXPECT_NE(core->get_ConnectedComponentIndex(), load->get_ConnectedComponentIndex());
    // Core and load have different component indexes, yet the load counts as connected. The rope
    // therefore links the components without merging them into one.
    EXPECT_TRUE(machine->IsInMainComponents(load));
    EXPECT_TRUE(machine->AreConnected(load, core));
    ASSERT_TRUE(s_Harness->Step([&] { rope->Cut(false, ZizavEngine::Vector3 {}); }));
    ASSERT_TRUE(s_Harness->Frames(30));
    // After the cut the answer changes although the load's own component is the same, so the link
    // through the rope has to be looked at anew.
    EXPECT_FALSE(machine->IsInMainComponents(load));
    EXPECT_FALSE(machine->AreConnected(load, core));
    EXPECT_TRUE(machine->IsInMainComponents(core));
    // The rope's start piece still hangs on the core; its end piece went with the load.
    const auto nodeCollider = [&](std::int32_t i) { return Cobblecart::GetComponentOf<ZizavEngine::Collider>((*rope->nodes)[i]->gameObject); };
    // The cut index is the first node of the end piece. Cut at 4, nodes 0 to 3 stay with the core
    // and nodes 4 to 7 go with the load, so these two colliders sit on either side of the cut.
    EXPECT_TRUE(machine->IsInMainComponents(rope, nodeCollider(rope->cutIndex - 1)));
    EXPECT_FALSE(machine->IsInMainComponents(rope, nodeCollider(rope->cutIndex)));
}

// Two ropes in a row hang between two held boxes. The second one is cut, which must leave the
// first whole, and a later cut must not move the place of the first cut.
TEST_F(GamePartActionsStartup, ATappedRopeIsCutAtItsNearestNodeAndChainedRopesDrawAsOne)
{
    Cobblecart::ContraptionController* machine = Build({{0, 4, PartTypes::kFrameBox}, {1, 4, PartTypes::kRope}, {2, 4, PartTypes::kRope}, {3, 4, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    auto* first = plat::do2rur::As<Cobblecart::RopePart>(machine->FindPartAt(1, 4));
    auto* second = plat::do2rur::As<Cobblecart::RopePart>(machine->FindPartAt(2, 4));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Step([&] {
        // Both outer boxes are held, so the ropes stay stretched between them and the halves can
        // fall after the cut.
        for (Cobblecart::BasePart* end : {machine->FindPartAt(0, 4), machine->FindPartAt(3, 4)})
            end->GetBody()->set_isKinematic(true);
    }));
    // The neighbour of a rope may itself be a rope, and the two have to name each other from both
    // sides.
    EXPECT_EQ(second, first->get_EndNeighbour());
    EXPECT_EQ(first, second->get_StartNeighbour());
    // The first rope's last node is joined to the second rope's first, in the same place.
    auto* link = Cobblecart::GetComponentOf<ZizavEngine::HingeJoint>(first->LastNode());
    ASSERT_NE(nullptr, link);
    // The joint sits on the first rope's last node and points to the second rope's first, so the
    // chain is held by a single hinge.
    EXPECT_EQ(second->NodeBody(0), link->get_connectedBody());
    ASSERT_TRUE(s_Harness->Frames(30));
    // After 30 frames of sagging the two nodes are still close together, so the hinge really holds
    // under the weight of the ropes.
    EXPECT_LT(ZizavEngine::Vector3Math::Distance(first->NodeBody(7)->get_position(), second->NodeBody(0)->get_position()), 0.3f);
    // A point far from every node is not near the rope, and a point-less cut cuts at node 4.
    ZizavEngine::Vector3 far {};
    ASSERT_TRUE(s_Harness->Step([&] {
        far = first->Position() + ZizavEngine::Vector3 {0, 10, 0};
        EXPECT_FALSE(first->IsNearRope(far));
        // The very position of node 0 is asked for, so the nearest node is 0 beyond doubt and the
        // answer of 2 can come only from the clamp. This keeps at least nodes 0 and 1 on the start
        // piece.
        const ZizavEngine::Vector3 firstNode = first->NodeBody(0)->get_position();
        // The end node is found but clamped to 2.
        EXPECT_EQ(2, first->FindNearestNode(ZizavEngine::Vector3 {firstNode.x, firstNode.y, 0}));
        // Activate passes no point, so the cut falls at node 4, in the middle of the eight.
        second->Activate();
    }));
    EXPECT_TRUE(second->get_IsCut());
    EXPECT_EQ(4, second->cutIndex);
    EXPECT_FALSE(first->get_IsCut());
    const std::int32_t before = second->cutIndex;
    // A rope that is already cut ignores a second cut. The index has to stay, as the two pieces
    // and their lines are divided at it.
    ASSERT_TRUE(s_Harness->Step([&] { second->Cut(true, far); }));
    EXPECT_EQ(before, second->cutIndex);
    ASSERT_TRUE(s_Harness->Frames(60));
    // The end piece falls away from the start piece.
    EXPECT_GT(ZizavEngine::Vector3Math::Distance(second->NodeBody(3)->get_position(), second->NodeBody(4)->get_position()), 1.0f);
}

// Two weights are compared: one under a box, held by a spring, and one with nothing above it. The
// first is then tapped and has to fall.
TEST_F(GamePartActionsStartup, AWeightHangsOnASpringUnderItsSupportAndDropsWhenTapped)
{
    // The box at (0, 4) is directly above the weight at (0, 3), while the cell above the weight at
    // (3, 3) is empty.
    Cobblecart::ContraptionController* machine = Build({{0, 4, PartTypes::kFrameBox}, {0, 3, PartTypes::kHangingWeight}, {3, 3, PartTypes::kHangingWeight}});
    ASSERT_NE(nullptr, machine);
    auto* weight = plat::do2rur::As<Cobblecart::HangingWeightPart>(machine->FindPartAt(0, 3));
    auto* loose = plat::do2rur::As<Cobblecart::HangingWeightPart>(machine->FindPartAt(3, 3));
    Cobblecart::BasePart* support = machine->FindPartAt(0, 4);
    ASSERT_NE(nullptr, weight);
    ASSERT_NE(nullptr, loose);
    ASSERT_TRUE(Cobblecart::IsAlive(weight->builderVisual) && weight->builderVisual->get_activeSelf());
    // Taken before the run, because the start itself moves a weight down by its offset.
    const float looseStartY = loose->Position().y;
    ASSERT_TRUE(Run());
    // The support is held still so that the spring carries the weight; a falling box would take
    // both down together.
    ASSERT_TRUE(s_Harness->Step([&] { support->GetBody()->set_isKinematic(true); }));
    EXPECT_TRUE(weight->simulationVisual->get_activeSelf());
    EXPECT_EQ(support, weight->support);
    EXPECT_TRUE(weight->IsAttached());
    ASSERT_NE(nullptr, weight->GetSpring());
    // The weight here has size 1, for which the spring lets it hang up to half a unit away; a
    // larger size gets a longer distance.
    EXPECT_FLOAT_EQ(0.5f, weight->GetSpring()->get_maxDistance());
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::LineRenderer>(weight->get_gameObject()));
    // Nothing holds the second weight: it hangs from nothing, moved by its size's offset.
    EXPECT_FALSE(loose->IsAttached());
    EXPECT_EQ(nullptr, loose->GetSpring());
    // The offset is 0.15 downwards. The tolerance of 0.05 leaves room for the little that the
    // weight falls in the first frames.
    EXPECT_NEAR(looseStartY - 0.15f, loose->Position().y, 0.05f);
    const std::int32_t key = Cobblecart::TypeGroup(PartTypes::kHangingWeight);
    EXPECT_EQ(1, machine->GetSlotCount(key, weight->GetCounterSlot()));
    ASSERT_TRUE(s_Harness->Frames(90));
    // It hangs close under the support.
    EXPECT_LT(weight->Position().y, support->Position().y);
    // Less than 1.5 units below the box after 90 frames, so the spring has caught the weight and
    // it is not merely on its way down.
    EXPECT_GT(weight->Position().y, support->Position().y - 1.5f);
    ASSERT_TRUE(s_Harness->Step([&] { weight->Activate(); }));
    EXPECT_FALSE(weight->IsAttached());
    EXPECT_EQ(0, machine->GetSlotCount(key, weight->GetCounterSlot()));
    // A second tap on a dropped weight has to do nothing, or the count would fall below 0.
    ASSERT_TRUE(s_Harness->Step([&] { weight->Activate(); }));
    EXPECT_EQ(0, machine->GetSlotCount(key, weight->GetCounterSlot()));
    ASSERT_TRUE(s_Harness->Frames(60));
    // The weight counts as detached at once, but the spring is checked after the 60 frames, when
    // its removal has certainly gone through.
    EXPECT_EQ(nullptr, weight->GetSpring());
    EXPECT_LT(weight->Position().y, support->Position().y - 3.0f);
}

// A weight of size 2 is started under the core and one of size 1 under a switch. The first has to
// add a smaller weight to the machine, and the second shows that not every part above can carry
// one.
TEST_F(GamePartActionsStartup, ALargeWeightBringsOneSmallerCopyAndOnlyTheCoreOrASupportHoldsAWeight)
{
    Cobblecart::ContraptionController* machine =
        Build({{0, 4, PartTypes::kCore}, {0, 3, PartTypes::kHangingWeight}, {3, 4, PartTypes::kSwitch}, {3, 3, PartTypes::kHangingWeight}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* core = machine->FindPartAt(0, 4);
    auto* large = plat::do2rur::As<Cobblecart::HangingWeightPart>(machine->FindPartAt(0, 3));
    auto* underSwitch = plat::do2rur::As<Cobblecart::HangingWeightPart>(machine->FindPartAt(3, 3));
    ASSERT_NE(nullptr, large);
    ASSERT_NE(nullptr, underSwitch);
    // The size is set before Run because the smaller copies are made when the run starts.
    ASSERT_TRUE(s_Harness->Step([&] { large->size = 2; }));
    ASSERT_TRUE(Run());
    std::vector<Cobblecart::HangingWeightPart*> copies;
    // The copies are found by walking the machine's parts and leaving out the two weights from the
    // layout, so this also shows that a copy is entered as a part of the machine.
    for (std::int32_t i = 0; i < machine->GetPartCount(); ++i)
        if (auto* weight = plat::do2rur::As<Cobblecart::HangingWeightPart>(machine->GetPart(i)); weight != nullptr && weight != large && weight != underSwitch)
            copies.push_back(weight);
    // Size 2 brings one weight of size 1, which brings none; both hang from the core.
    ASSERT_EQ(1u, copies.size());
    // A copy is one size smaller than the weight that made it. Size 2 gives a size 1, and there it
    // ends, so the chain cannot go on without limit.
    EXPECT_EQ(1, copies[0]->size);
    EXPECT_EQ(2, large->size);
    // The copy hangs from the same core as the large weight and not from the large weight itself.
    for (Cobblecart::HangingWeightPart* held : {large, copies[0]})
    {
        EXPECT_TRUE(held->IsAttached());
        EXPECT_EQ(core, held->support);
        EXPECT_NE(nullptr, held->GetSpring());
    }
    // One size more adds 0.05 to the spring's reach, 0.55 against 0.5, so the two weights under
    // the same core do not hang at quite the same distance.
    EXPECT_FLOAT_EQ(0.55f, large->GetSpring()->get_maxDistance());
    EXPECT_FLOAT_EQ(0.5f, copies[0]->GetSpring()->get_maxDistance());
    // A switch holds no weight: the one under it hangs from nothing, without spring or line.
    EXPECT_FALSE(underSwitch->IsAttached());
    // The support stays null even though a part stands in the cell above, so the kind of part
    // decides and not just its place.
    EXPECT_EQ(nullptr, underSwitch->support);
    EXPECT_EQ(nullptr, underSwitch->GetSpring());
    EXPECT_EQ(nullptr, Cobblecart::GetComponentOf<ZizavEngine::LineRenderer>(underSwitch->get_gameObject()));
}
}
}
