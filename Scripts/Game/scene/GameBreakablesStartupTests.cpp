// The woodpile level on the player and the default data set: the machine of its stored solution
// rams a stack of breakable crates, which break together and go out of sight, pops the floater
// tethered over the track and ends the level at a gate that asks for its motor wheels; back to building, every crate stands
// where it stood and the floater floats on a tether made again from its start settings. The
// crates' breaking rules are shown on the live props. Runs in a process of its own.
#include "Content/Manifest/services/Achievements.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Content/Manifest/levels/Breakables.h"
#include "Content/Manifest/levels/PartGoals.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/testing/SolutionTesting.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/achievements/CollisionAchievement.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/scene/BreakableObject.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/level/PartGoal.h"
#include "Scripts/Game/scene/TetheredFloater.h"
#include "Scripts/Game/hanging/ReleasingPart.h"
#include "Scripts/Game/hanging/RopeComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace game_breakables_startup_tests
{
namespace
{
using Cobblecart::BreakableObject;
using Cobblecart::IsAlive;
using Cobblecart::TetheredFloater;
using solutiontesting::Solution;
using ZizavEngine::Vector3;

// The woodpile, found by its name: other levels may come before it.
constexpr const char* kWoodpile = "Woodpile";

// Gathers the live scene objects of one script type. A null result from the engine gives an empty
// vector, so callers check the size before they index. The order is the engine's own, and a caller
// that needs a fixed one must sort, as LoadWoodpile does with the crates.
template<class T>
std::vector<T*> SceneObjectsOf()
{
    std::vector<T*> found;
    plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<T>());
    // The null test comes before Length in the loop condition, so a null array ends the loop at
    // once. The cast and the life check then drop whatever is not a live T.
    for (std::int32_t i = 0; all != nullptr && i < all->Length(); ++i)
        if (T* object = plat::do2rur::As<T>((*all)[i]); IsAlive(object))
            found.push_back(object);
    return found;
}

// Straight-line length between two points: from (0, 0, 0) to (3, 4, 0) it gives 5. The tests
// compare it with a small tolerance instead of asking for equal floats, and use it for collider
// sizes and centres as well as positions.
float Distance(Vector3 a, Vector3 b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Gives the name as a plain string, to compare with literals and to stream into failure messages.
// The component, its object and the name are used unchecked, so pass a live component.
std::string NameOf(ZizavEngine::Component* component)
{
    return component->get_gameObject()->get_name()->ToUtf8();
}

// One booted player serves the whole suite, while googletest builds a new fixture object for each
// test. The members below therefore start empty and are filled by LoadWoodpile, but state held
// outside the level carries over from one test to the next, and a test that depends on it has to
// reset it or count from a value taken before.
class GameBreakablesStartup : public ::testing::Test
{
protected:
    // The order matters: the harness is made from the copied bundle, the game boots on the
    // harness, and the level scene is opened in the booted game. A failed ASSERT leaves this
    // function early.
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-breakables-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    }
    // The player ends before its bundle goes, so the folder it was started from exists for as long
    // as it runs.
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    // The woodpile loaded afresh, with its two crates (the lower first) and its floater.
    void LoadWoodpile()
    {
        // Starts below every valid index, so a lookup that never assigned it fails the range check
        // instead of loading level 0.
        std::int32_t index = -1;
        ASSERT_TRUE(s_Harness->Step([&] { index = episodesuite::Flow()->get_LevelData()->get_LevelCatalogue()->IndexOfLevel(System::String::New(kWoodpile)); }));
        ASSERT_GE(index, 0);
        level = episodesuite::LoadLevel(*s_Harness, index);
        ASSERT_NE(nullptr, level);
        ASSERT_EQ(kWoodpile, Cobblecart::LevelSetup::Of(level)->GetLevelName()->ToUtf8());
        ASSERT_TRUE(s_Harness->Frames(2));
        crates = SceneObjectsOf<BreakableObject>();
        ASSERT_EQ(2u, crates.size());
        // With two crates one swap is enough to put the lower one first. If neither has the
        // expected name, the check after the swap fails here, and not later as a puzzling position
        // or break result.
        if (NameOf(crates[0]) != "LowerCrate")
            std::swap(crates[0], crates[1]);
        ASSERT_EQ("LowerCrate", NameOf(crates[0]));
        const std::vector<TetheredFloater*> floaters = SceneObjectsOf<TetheredFloater>();
        ASSERT_EQ(1u, floaters.size());
        floater = floaters[0];
    }
    // Sends a game command inside a harness step. The step is over when this returns, so a caller
    // can check the direct effects at once, such as the new game state. A failed ASSERT leaves
    // this helper but not the test that called it.
    static void Command(std::int32_t command)
    {
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {command}); }));
    }

    // Plain pointers, null until SetUpTestSuite fills them, so neither the player nor its folder
    // is made during static initialisation.
    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
    // Borrowed pointers into the loaded level, set by LoadWoodpile and never freed here. An object
    // behind them can be destroyed while the pointer stays non-null, which is why the tests ask
    // IsAlive and not just for null.
    Cobblecart::LevelManager* level = nullptr;
    std::vector<BreakableObject*> crates;
    TetheredFloater* floater = nullptr;
};
std::filesystem::path* GameBreakablesStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameBreakablesStartup::s_Harness = nullptr;

// Plays the stored solution to the goal while a callback notes the first frame at which each crate
// is broken and the floater is gone. Comparing those frame numbers afterwards checks the order of
// events as well as the outcome.
TEST_F(GameBreakablesStartup, TheSolutionRamsTheCratesApartAndPopsTheFloaterOnItsWayToTheGoal)
{
    // A failed ASSERT inside LoadWoodpile leaves only that function. This wrapper is what ends the
    // test too; without it the test would go on with a null level or an empty crate list.
    ASSERT_NO_FATAL_FAILURE(LoadWoodpile());
    const Vector3 lowerStart = crates[0]->get_transform()->get_position();
    EXPECT_NEAR(8.0f, lowerStart.x, 1e-3f);
    // Building: the crates wait kinematic, the floater hangs on its tether.
    for (BreakableObject* crate : crates)
        EXPECT_TRUE(crate->get_rigidbody()->get_isKinematic()) << NameOf(crate);
    // Taken before the run, so that the check after the pop asks about this very joint and not
    // about whatever the floater holds by then.
    ZizavEngine::SpringJoint* tether = floater->get_Tether();
    ASSERT_TRUE(IsAlive(tether));

    Solution solution;
    // Placing the machine also fills the solution, which the run below takes as input, so this has
    // to come first.
    ASSERT_TRUE(episodesuite::PlaceStoredSolution(*s_Harness, *s_Bundle / "Data", level, solution));
    // The value -1 means not seen yet. The callback raises the frame count before it looks, so its
    // first call is frame 1 and any recorded value is above 0.
    int lowerBrokeAt = -1, upperBrokeAt = -1, poppedAt = -1, frame = 0;
    bool dynamicInRun = false;
    ASSERT_TRUE(solutiontesting::RunSolutionToGoal(*s_Harness, level, solution, 2400, [&] {
        ++frame;
        // Samples the lower crate only while the level runs and the crate is whole. While
        // building, and again once broken, the crate is kinematic, so samples from those times
        // would not show whether the run made it loose. One dynamic sample is enough.
        if (level->get_GameState() == Cobblecart::GameState::Running && lowerBrokeAt < 0)
            dynamicInRun = dynamicInRun || !crates[0]->get_rigidbody()->get_isKinematic();
        if (lowerBrokeAt < 0 && crates[0]->get_IsBroken())
            lowerBrokeAt = frame;
        if (upperBrokeAt < 0 && crates[1]->get_IsBroken())
            upperBrokeAt = frame;
        // A popped floater is switched off and not destroyed, so its object can still be asked
        // here in every later frame.
        if (poppedAt < 0 && !floater->get_gameObject()->get_activeSelf())
            poppedAt = frame;
    }));
    // In the run the crates are loose bodies; the machine's knock broke the lower one, and the
    // upper one with it in the same step.
    EXPECT_TRUE(dynamicInRun);
    // Needed before the comparison below: had neither crate broken, both values would be -1 and
    // would count as equal.
    ASSERT_GT(lowerBrokeAt, 0);
    EXPECT_EQ(lowerBrokeAt, upperBrokeAt);
    for (BreakableObject* crate : crates)
    {
        // The hidden height is a world height of -1000, the same for both crates whatever height
        // they stood at. Being kinematic keeps them there, as gravity would otherwise pull them
        // further down.
        EXPECT_NEAR(-BreakableObject::kHiddenDepth, crate->get_transform()->get_position().y, 1e-3f) << NameOf(crate);
        EXPECT_TRUE(crate->get_rigidbody()->get_isKinematic()) << NameOf(crate);
    }
    // The floater popped after the crates: its tether is gone with it.
    ASSERT_GT(poppedAt, lowerBrokeAt);
    EXPECT_FALSE(IsAlive(tether));
    // The gate before the flag ended the level for the machine on its motor wheels, and went off.
    const std::vector<Cobblecart::PartGoal*> gates = SceneObjectsOf<Cobblecart::PartGoal>();
    ASSERT_EQ(1u, gates.size());
    EXPECT_TRUE(gates[0]->collected);
    EXPECT_TRUE(gates[0]->collectedFlagB);
    // The collider is switched off with the pass, so later contacts with the gate no longer reach
    // it through physics.
    EXPECT_FALSE(Cobblecart::GetComponentOf<ZizavEngine::Collider>(gates[0]->get_gameObject())->get_enabled());
    EXPECT_EQ(Manifest::PartTypes::kMotorWheel, Cobblecart::LevelFinish::Of(level)->get_GoalPartType());
}

// Each crate asks for the bump achievement: in a fresh run of the game, the machine's knock into
// the crates on the solution's way completes it.
TEST_F(GameBreakablesStartup, TheMachinesKnockIntoACrateCompletesTheBumpAchievement)
{
    ASSERT_NO_FATAL_FAILURE(LoadWoodpile());
    for (BreakableObject* crate : crates)
        EXPECT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::CollisionAchievement>(crate->get_gameObject())) << NameOf(crate);
    auto* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, reporter);
    System::String* bump = System::String::New(Manifest::Achievements::kBump);
    // The reported flag is static and outlives a level load. Another test in this player may have
    // run the same solution already, so the flag is cleared before the machine is placed.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::CollisionAchievement::ResetReported(); }));
    Solution solution;
    ASSERT_TRUE(episodesuite::PlaceStoredSolution(*s_Harness, *s_Bundle / "Data", level, solution));
    // Checked after the machine is placed and before it runs: building next to the crates must not
    // count as a knock.
    EXPECT_FALSE(Cobblecart::CollisionAchievement::get_IsReported());
    ASSERT_TRUE(solutiontesting::RunSolutionToGoal(*s_Harness, level, solution, 2400, [] {}));
    EXPECT_TRUE(crates[0]->get_IsBroken());
    EXPECT_TRUE(Cobblecart::CollisionAchievement::get_IsReported());
    // The flag shows that the script reported; the progress read back from the reporter shows that
    // the report arrived under the bump achievement's key.
    EXPECT_EQ(100.0, reporter->GetProgress(bump));
}

// The floater pops with the catalogue's shared pop sound and its pop effect, which the data set
// puts there (the level holds neither).
TEST_F(GameBreakablesStartup, AFloaterPopsWithTheCataloguesSharedPopSoundAndPopEffect)
{
    // Goes in three stages: the catalogue holds both items, the level feedback hands out those
    // same items, and one pop adds exactly one playing sound and one active effect.
    ASSERT_NO_FATAL_FAILURE(LoadWoodpile());
    Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
    ASSERT_NE(nullptr, flow);
    Cobblecart::LevelCatalog* catalog = flow->get_LevelData();
    ASSERT_NE(nullptr, catalog);
    ASSERT_NE(nullptr, catalog->sharedContent);
    ASSERT_TRUE(IsAlive(catalog->sharedContent->popSound));
    ASSERT_TRUE(IsAlive(catalog->popEffectPrefab));
    EXPECT_EQ(Manifest::Level::kPopSound, catalog->sharedContent->popSound->get_gameObject()->get_name()->ToUtf8());
    EXPECT_EQ(Manifest::Level::kPopEffect, catalog->popEffectPrefab->get_name()->ToUtf8());
    // Compares pointers, so an equal name on a different object would not pass.
    EXPECT_EQ(catalog->sharedContent->popSound, Cobblecart::LevelFeedback::PopSound());
    EXPECT_EQ(catalog->popEffectPrefab, Cobblecart::LevelFeedback::PopEffectPrefab());

    const std::string soundCopy = std::string(Manifest::Level::kSoundCopyPrefix) + Manifest::Level::kPopSound;
    // Counts taken before the pop, because sounds or effects from earlier in this player may still
    // be going. With 1 playing before, the pop must make it 2; a fixed expected count would depend
    // on what ran earlier.
    const int soundsBefore = MachineTesting::PlayingSourcesNamed(soundCopy);
    const int effectsBefore = MachineTesting::ActivePooledEffects(Manifest::Level::kPopEffect);
    // Pops the floater directly, without a run. The counts are read right after this step with no
    // further frames asked for, so a short sound has no time to end first.
    ASSERT_TRUE(s_Harness->Step([&] { floater->Pop(); }));
    EXPECT_FALSE(floater->get_gameObject()->get_activeSelf());
    EXPECT_EQ(soundsBefore + 1, MachineTesting::PlayingSourcesNamed(soundCopy));
    EXPECT_EQ(effectsBefore + 1, MachineTesting::ActivePooledEffects(Manifest::Level::kPopEffect));
}

// Hands touches to one gate by calling its check directly. The cases share the gate and build on
// each other: the first two must leave it uncollected for the third to collect it, and the fourth
// then touches a gate already passed. Their order must stay.
TEST_F(GameBreakablesStartup, APartGoalCountsOnlyForAMachineWithItsPartAndOnlyOnce)
{
    ASSERT_NO_FATAL_FAILURE(LoadWoodpile());
    const std::vector<Cobblecart::PartGoal*> gates = SceneObjectsOf<Cobblecart::PartGoal>();
    ASSERT_EQ(1u, gates.size());
    Cobblecart::PartGoal* gate = gates[0];
    // Its glints play while it waits to be passed.
    ASSERT_TRUE(Cobblecart::IsAlive(gate->goalParticles));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(gate->goalParticles->get_isPlaying());
    // Playing alone could be true of an effect that has put nothing out yet, so live particles are
    // asked for too.
    EXPECT_GT(gate->goalParticles->get_particleCount(), 0);
    Solution solution;
    ASSERT_TRUE(episodesuite::PlaceStoredSolution(*s_Harness, *s_Bundle / "Data", level, solution));
    bool started = false;
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
    ASSERT_TRUE(started);
    // The core's collider stands in for the machine at the gate. It stays null when the machine
    // has no core, and the assert after the step catches that before the cases use it.
    ZizavEngine::Collider* touching = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::BasePart* core = level->get_Contraption()->FindPartOfType(Manifest::PartTypes::kCore);
        touching = core != nullptr ? Cobblecart::GetComponentOf<ZizavEngine::Collider>(core->get_gameObject()) : nullptr;
    }));
    ASSERT_NE(nullptr, touching);
    // A gate setup and the expected state after it. The last field says whether the gate is
    // collected once the case is done, not whether this touch was the one that did it, so it is
    // true for the second touch as well.
    struct Case
    {
        const char* name;
        int required;
        const char* goalTag;
        const char* touchTag;
        bool counts;
    };
    // These two strings must outlive the table and stay unchanged, since the cases keep bare
    // pointers into them.
    const std::string untagged = "Untagged";
    const std::string touchingTag = touching->get_gameObject()->get_tag()->ToUtf8();
    // The second case asks for a part the machine does have, so the tag pair alone must turn the
    // touch away. The third asks for the same part with ordinary tags and counts, which shows that
    // the tags made the difference.
    const Case cases[] = {
        {"a type the machine lacks", Manifest::PartTypes::kRocket, untagged.c_str(), touchingTag.c_str(), false},
        {"the two fixed tags", Manifest::PartTypes::kMotorWheel, Manifest::PartGoals::kGoalTag, Manifest::PartGoals::kIgnoredTag, false},
        {"the machine's motor wheel", Manifest::PartTypes::kMotorWheel, untagged.c_str(), touchingTag.c_str(), true},
        {"a second touch", Manifest::PartTypes::kMotorWheel, untagged.c_str(), touchingTag.c_str(), true},
    };
    int reached = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(s_Harness->Step([&] {
            gate->requiredPartType = c.required;
            gate->get_gameObject()->set_tag(System::String::New(c.goalTag));
            touching->get_gameObject()->set_tag(System::String::New(c.touchTag));
            const bool before = level->get_GoalReachedFlag();
            gate->CheckTouch(touching);
            // Adds 1 only when the level's flag turns from false to true during this touch. The
            // third case goes from false to true and adds 1; the fourth starts at true and adds 0,
            // so the total stays 1.
            reached += !before && level->get_GoalReachedFlag();
            // Put back within the same step, so no frame runs with the machine's part under a
            // borrowed tag. The gate's tag can stay, as each case sets it anew.
            touching->get_gameObject()->set_tag(System::String::New(touchingTag.c_str()));
        }));
        EXPECT_EQ(c.counts, gate->collected);
    }
    // Reached once, with the required part's type; its glints stop coming.
    EXPECT_EQ(1, reached);
    // Particles already out live on after the effect stops, so this waits for them. It ends early
    // at 0, and the limit of 120 frames turns an effect that keeps going into a failed check and
    // not an endless loop.
    for (int frame = 0; frame < 120 && gate->goalParticles->get_particleCount() > 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, gate->goalParticles->get_particleCount());
    EXPECT_EQ(Manifest::PartTypes::kMotorWheel, Cobblecart::LevelFinish::Of(level)->get_GoalPartType());
}

// Drives the run by hand so that it can stop at the floater's pop, before the goal ends the level,
// and then goes back to building from a run still going on.
TEST_F(GameBreakablesStartup, BackToBuildingFromTheRunEveryCrateStandsAgainAndTheFloaterFloatsOnANewTether)
{
    ASSERT_NO_FATAL_FAILURE(LoadWoodpile());
    const Vector3 lowerStart = crates[0]->get_transform()->get_position();
    const Vector3 upperStart = crates[1]->get_transform()->get_position();
    const Vector3 floaterStart = floater->get_StartPosition();
    Solution solution;
    ASSERT_TRUE(episodesuite::PlaceStoredSolution(*s_Harness, *s_Bundle / "Data", level, solution));
    bool started = false;
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
    ASSERT_TRUE(started);
    ASSERT_TRUE(s_Harness->Frames(20));
    // Activates the parts whose types the solution lists, matching each part of the machine
    // against each listed type. A slot may give null, so that is checked before its type is read.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::ContraptionController* machine = level->get_Contraption();
        for (int i = 0; i < machine->GetPartCount(); ++i)
            for (int type : solution.activate)
                if (machine->GetPart(i) != nullptr && machine->GetPart(i)->partType == type)
                    machine->GetPart(i)->Activate();
    }));
    // Leaves the loop at the pop or after 2400 frames. The assert that follows tells the two
    // apart.
    for (int frame = 0; frame < 2400 && floater->get_gameObject()->get_activeSelf(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_FALSE(floater->get_gameObject()->get_activeSelf());
    ASSERT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    for (BreakableObject* crate : crates)
        ASSERT_TRUE(crate->get_IsBroken()) << NameOf(crate);

    Command(Cobblecart::kCommandBuild);
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    // The floater is back at once; the crates after the reset's physics step.
    EXPECT_TRUE(floater->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(floater->get_Released());
    EXPECT_LT(Distance(floaterStart, floater->get_transform()->get_position()), 1e-3f);
    // Asked for again, because the joint from before the run went with the pop.
    ZizavEngine::SpringJoint* again = floater->get_Tether();
    ASSERT_TRUE(IsAlive(again));
    EXPECT_TRUE(again->get_autoConfigureConnectedAnchor());
    // The anchor is in the floater's own space: one radius below its centre, so the tether holds
    // it at its lowest point.
    EXPECT_NEAR(-Manifest::Breakables::kFloaterRadius, again->get_anchor().y, 1e-5f);
    // An infinite break force means that no load makes physics break the tether; it goes when the
    // floater's own code removes it.
    EXPECT_EQ(std::numeric_limits<float>::infinity(), again->get_breakForce());
    auto* string = Cobblecart::GetComponentOf<Cobblecart::RopeComponent>(floater->get_gameObject());
    ASSERT_NE(nullptr, string);
    EXPECT_TRUE(string->get_enabled());
    // StartReset runs its work as a routine over several frames, so the crates are checked after
    // three frames and not at once like the floater.
    ASSERT_TRUE(s_Harness->Frames(3));
    // Pairs each crate with its own start, so two crates put back in each other's places would
    // fail.
    for (const auto& [crate, start] : {std::pair {crates[0], lowerStart}, std::pair {crates[1], upperStart}})
    {
        EXPECT_FALSE(crate->get_IsBroken()) << NameOf(crate);
        EXPECT_LT(Distance(start, crate->get_transform()->get_position()), 1e-3f) << NameOf(crate);
        EXPECT_TRUE(crate->get_rigidbody()->get_isKinematic()) << NameOf(crate);
    }
}

// Calls Break directly with chosen impacts and distances, then resets the props so that the next
// case begins with whole crates at their starts.
TEST_F(GameBreakablesStartup, ACrateBreaksOnlyAboveItsThresholdAndTakesNeighboursWithinTwoUnits)
{
    ASSERT_NO_FATAL_FAILURE(LoadWoodpile());
    BreakableObject* lower = crates[0];
    BreakableObject* upper = crates[1];
    // Kept because the cases overwrite it on the live crate; the reset at the end of each case
    // puts it back.
    const float threshold = lower->breakThreshold;
    EXPECT_EQ(Manifest::Breakables::kThreshold, threshold);
    struct Case
    {
        const char* name;
        float threshold;
        float impact;
        float neighbourAbove; // where the upper crate stands over the lower one's centre
        bool lowerBreaks, upperBreaks;
    };
    // An impact equal to the threshold does not break the crate, while 0.1 more does. The
    // neighbour distances lie on either side of the chain radius of 2.0: 1.5 is taken along, 2.5
    // is not. The cases with impact 5.0 need a threshold below 5. Against infinity even 1e30 is
    // not greater, so that crate holds.
    const Case cases[] = {
        {"at the threshold", threshold, threshold, 0.8f, false, false},
        {"above the threshold", threshold, threshold + 0.1f, 0.8f, true, true},
        {"neighbour 1.5 away", threshold, 5.0f, 1.5f, true, true},
        {"neighbour 2.5 away", threshold, 5.0f, 2.5f, true, false},
        {"never by default", std::numeric_limits<float>::infinity(), 1e30f, 0.8f, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Vector3 at = lower->get_transform()->get_position();
        ASSERT_TRUE(s_Harness->Step([&] {
            lower->breakThreshold = c.threshold;
            // The upper crate is kinematic while building, so it stays at the height it is given
            // and does not fall onto the lower one during the frames that follow.
            upper->get_transform()->set_position(Vector3 {at.x, at.y + c.neighbourAbove, at.z});
        }));
        // The physics step moves the upper crate's collider where the overlap test looks.
        ASSERT_TRUE(s_Harness->Frames(2));
        ASSERT_TRUE(s_Harness->Step([&] { lower->Break(c.impact); }));
        EXPECT_EQ(c.lowerBreaks, lower->get_IsBroken());
        EXPECT_EQ(c.upperBreaks, upper->get_IsBroken());
        // A broken crate throws its splinters, which leave it to fly where it broke.
        ZizavEngine::ParticleSystem* splinters = lower->breakEffect;
        ASSERT_TRUE(Cobblecart::IsAlive(splinters));
        EXPECT_EQ(c.lowerBreaks, splinters->get_isPlaying());
        // The effect leaves its parent on a break because the crate itself is moved to y -1000;
        // still attached, the splinters would go down with it. On a crate that held, the effect
        // must still be a child.
        EXPECT_EQ(c.lowerBreaks, splinters->get_transform()->get_parent() == nullptr);
        if (c.lowerBreaks)
        {
            ASSERT_TRUE(s_Harness->Frames(2));
            EXPECT_GT(splinters->get_particleCount(), 0);
        }
        // The way back: the props are reset as when the level goes back to building.
        ASSERT_TRUE(s_Harness->Step([&] {
            // Both crates are reset, also one that did not break. The kinematic flag is set by
            // hand from the start value, and the threshold goes back in the same step, so the
            // infinite one does not stay on the live prop.
            for (BreakableObject* crate : crates)
            {
                crate->StartReset();
                crate->get_rigidbody()->set_isKinematic(crate->kinematicAtStart);
                crate->breakThreshold = threshold;
            }
        }));
        ASSERT_TRUE(s_Harness->Frames(3));
        EXPECT_FALSE(lower->get_IsBroken());
        // Back on the crate, its splinters stop: what flew dies away.
        EXPECT_EQ(lower->get_transform(), splinters->get_transform()->get_parent());
        for (int frame = 0; frame < 120 && splinters->get_particleCount() > 0; ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(0, splinters->get_particleCount());
        // The stopped state is read a frame after the count reached 0, which gives the particle
        // system an update with nothing left alive.
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_TRUE(splinters->get_isStopped());
        // The next case reads its base position from the crate, so a crate put back elsewhere
        // would shift the case after it.
        EXPECT_LT(Distance(at, lower->get_transform()->get_position()), 1e-3f);
    }
}

// On a break joint the impact no longer decides. The test goes through three stages: the joint
// holds against a huge impact, its absence lets an impact of 0 break the crate, and the reset
// makes a new joint.
TEST_F(GameBreakablesStartup, ACrateOnABreakJointBreaksOnlyOnceItsJointIsGoneWhateverTheImpact)
{
    ASSERT_NO_FATAL_FAILURE(LoadWoodpile());
    BreakableObject* crate = crates[0];
    ASSERT_TRUE(s_Harness->Step([&] {
        // Chain breaking is off, so the upper crate stays out of it. The joint flag is set on a
        // prop that has already started, so RestoreJoints is called by hand to make the joint.
        crate->chainBreak = false;
        crate->useBreakJoint = true;
        crate->RestoreJoints();
    }));
    auto* joint = Cobblecart::GetComponentOf<ZizavEngine::FixedJoint>(crate->get_gameObject());
    ASSERT_TRUE(IsAlive(joint));
    // The threshold moves into the joint as its break force, so physics does the comparing that
    // Break does for a crate without a joint.
    EXPECT_EQ(crate->breakThreshold, joint->get_breakForce());
    EXPECT_FALSE(joint->get_enablePreprocessing());
    // The joint holds: no impact breaks it.
    ASSERT_TRUE(s_Harness->Step([&] { crate->Break(1e30f); }));
    EXPECT_FALSE(crate->get_IsBroken());
    // Gone (as physics takes a broken joint away), the next touch breaks it even at no speed.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(joint); }));
    // Destroy takes effect at the end of the frame. Without this frame the crate could still find
    // its joint alive and hold.
    ASSERT_TRUE(s_Harness->Frames(1));
    // An impact of 0 is not above the threshold, so the missing joint alone must be what breaks
    // the crate.
    ASSERT_TRUE(s_Harness->Step([&] { crate->Break(0.0f); }));
    EXPECT_TRUE(crate->get_IsBroken());
    // The reset makes the joint again with the threshold as its break force.
    ASSERT_TRUE(s_Harness->Step([&] {
        crate->StartReset();
        crate->get_rigidbody()->set_isKinematic(crate->kinematicAtStart);
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    // Looked up anew, as the earlier pointer belongs to the destroyed joint.
    auto* made = Cobblecart::GetComponentOf<ZizavEngine::FixedJoint>(crate->get_gameObject());
    ASSERT_TRUE(IsAlive(made));
    EXPECT_EQ(crate->breakThreshold, made->get_breakForce());
    EXPECT_FALSE(crate->get_IsBroken());
}

// Turns proxies on for a live crate and syncs twice. The first call must give one child with a
// copy of the box; the second must keep that child and its place in the list but replace the
// collider on it.
TEST_F(GameBreakablesStartup, ProxyCollidersCopyTheCratesShapeOnTheProxyLayerAndAreRemadeEachRun)
{
    ASSERT_NO_FATAL_FAILURE(LoadWoodpile());
    BreakableObject* crate = crates[0];
    ASSERT_TRUE(s_Harness->Step([&] {
        crate->useColliderProxies = true;
        crate->SyncColliderProxies();
    }));
    System::Collections::Generic::List<ZizavEngine::GameObject*>* proxies = crate->get_Proxies();
    ASSERT_NE(nullptr, proxies);
    ASSERT_EQ(1, proxies->Count());
    ZizavEngine::GameObject* proxy = (*proxies)[0];
    EXPECT_EQ(std::string(Manifest::Breakables::kProxyPrefix) + "0", proxy->get_name()->ToUtf8());
    // The layer is looked up by name because its number depends on the project's layer setup.
    EXPECT_EQ(ZizavEngine::LayerMask::NameToLayer(System::String::New(Manifest::Breakables::kProxyLayer)), proxy->get_layer());
    EXPECT_EQ(crate->get_transform(), proxy->get_transform()->get_parent());
    auto* source = Cobblecart::GetComponentOf<ZizavEngine::BoxCollider>(crate->get_gameObject());
    auto* copy = Cobblecart::GetComponentOf<ZizavEngine::BoxCollider>(proxy);
    ASSERT_NE(nullptr, source);
    ASSERT_NE(nullptr, copy);
    EXPECT_LT(Distance(source->get_size(), copy->get_size()), 1e-5f);
    // A second call makes the copy anew (the old one goes at the frame's end) and keeps one proxy.
    ASSERT_TRUE(s_Harness->Step([&] { crate->SyncColliderProxies(); }));
    // Until the frame ends the old and the new collider are both on the proxy, and a lookup could
    // return the old one.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(1, proxies->Count());
    auto* remade = Cobblecart::GetComponentOf<ZizavEngine::BoxCollider>(proxy);
    ASSERT_NE(nullptr, remade);
    // A different pointer shows that the collider was really made again and not merely updated;
    // the dead old one shows that they do not pile up over the runs.
    EXPECT_NE(copy, remade);
    EXPECT_FALSE(IsAlive(copy));
}

// Proxies of sources whose colliders are gone by the next run keep a shape of their own: the
// sphere's is the half-unit sphere, the box's the unit box and the capsule's a new capsule's.
TEST_F(GameBreakablesStartup, ProxiesOfDestroyedSourceCollidersAreRemadeWithAShapeOfTheirOwn)
{
    ASSERT_NO_FATAL_FAILURE(LoadWoodpile());
    BreakableObject* holder = nullptr;
    ZizavEngine::Collider* sources[3] = {};
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* root = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ShapedProp"));
        // Built while inactive, so that the script wakes only when its flag, its body and all
        // three child colliders are in place.
        root->SetActive(false);
        Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(root)->set_isKinematic(true);
        const char* names[3] = {"Box", "Sphere", "Capsule"};
        for (int k = 0; k < 3; ++k)
        {
            auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(names[k]));
            child->get_transform()->set_parent(root->get_transform());
            // The sizes differ from those a new collider has: box 2 by 3 by 4, sphere radius 1.5,
            // capsule radius 0.25, height 3 and direction 0. The checks can then tell a copied
            // shape from a fresh one.
            if (k == 0)
                Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(child)->set_size(Vector3 {2.0f, 3.0f, 4.0f});
            else if (k == 1)
                Cobblecart::AddComponentTo<ZizavEngine::SphereCollider>(child)->set_radius(1.5f);
            else
            {
                auto* capsule = Cobblecart::AddComponentTo<ZizavEngine::CapsuleCollider>(child);
                capsule->set_radius(0.25f);
                capsule->set_height(3.0f);
                capsule->set_direction(0);
            }
            sources[k] = Cobblecart::GetComponentOf<ZizavEngine::Collider>(child);
        }
        holder = Cobblecart::AddComponentTo<BreakableObject>(root);
        holder->useColliderProxies = true;
        // Activation lets the script wake before the sync is called on it in the same step.
        root->SetActive(true);
        holder->SyncColliderProxies();
    }));
    ASSERT_NE(nullptr, holder);
    // The copies the first call made in place of the ones it started with are in after the frame.
    ASSERT_TRUE(s_Harness->Frames(1));
    System::Collections::Generic::List<ZizavEngine::GameObject*>* proxies = holder->get_Proxies();
    ASSERT_NE(nullptr, proxies);
    // The proxies follow the order in which the children were added: box at 0, sphere at 1,
    // capsule at 2. The lookups below rely on it.
    ASSERT_EQ(3, proxies->Count());
    EXPECT_EQ(1.5f, Cobblecart::GetComponentOf<ZizavEngine::SphereCollider>((*proxies)[1])->get_radius());
    EXPECT_EQ(0, Cobblecart::GetComponentOf<ZizavEngine::CapsuleCollider>((*proxies)[2])->get_direction());
    ASSERT_TRUE(s_Harness->Step([&] {
        // Destroys the collider components but leaves their objects, so the prop keeps its
        // children while the sources of the proxies are gone.
        for (ZizavEngine::Collider* source : sources)
            ZizavEngine::Object::Destroy(source);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { holder->SyncColliderProxies(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    auto* box = Cobblecart::GetComponentOf<ZizavEngine::BoxCollider>((*proxies)[0]);
    auto* sphere = Cobblecart::GetComponentOf<ZizavEngine::SphereCollider>((*proxies)[1]);
    auto* capsule = Cobblecart::GetComponentOf<ZizavEngine::CapsuleCollider>((*proxies)[2]);
    ASSERT_TRUE(IsAlive(box));
    ASSERT_TRUE(IsAlive(sphere));
    ASSERT_TRUE(IsAlive(capsule));
    EXPECT_LT(Distance(Vector3 {1.0f, 1.0f, 1.0f}, box->get_size()), 1e-6f);
    // The sphere had a copied radius of 1.5 before, so 0.5 shows that the old copy was not kept.
    // The capsule likewise goes from direction 0 to 1, the y axis.
    EXPECT_EQ(0.5f, sphere->get_radius());
    EXPECT_LT(Distance(Vector3 {0.0f, 0.0f, 0.0f}, sphere->get_center()), 1e-6f);
    EXPECT_EQ(0.5f, capsule->get_radius());
    EXPECT_EQ(2.0f, capsule->get_height());
    EXPECT_EQ(1, capsule->get_direction());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(holder->get_gameObject()); }));
}

TEST_F(GameBreakablesStartup, TheFloaterIsBackAtItsStartWhenTheRunStartsAndAReleaseLetsItRise)
{
    ASSERT_NO_FATAL_FAILURE(LoadWoodpile());
    const Vector3 start = floater->get_StartPosition();
    // Moves the floater 3 along and 1 up, about 3.16 from its start, so its return cannot be
    // mistaken for never having moved.
    ASSERT_TRUE(s_Harness->Step([&] { floater->get_transform()->set_position(Vector3 {start.x + 3.0f, start.y + 1.0f, start.z}); }));
    bool started = false;
    Vector3 atStart {};
    ASSERT_TRUE(s_Harness->Step([&] {
        started = Cobblecart::LevelFinish::Of(level)->StartRun();
        // Read in the same step as the start of the run, before physics has time to move the
        // floater.
        atStart = floater->get_transform()->get_position();
    }));
    ASSERT_TRUE(started);
    EXPECT_LT(Distance(start, atStart), 1e-3f);
    // Released, it keeps the full lift and rises away from its tether's height.
    ASSERT_TRUE(s_Harness->Step([&] { floater->Release(); }));
    EXPECT_TRUE(floater->get_Released());
    // Still active, which is what sets a release apart from a pop.
    EXPECT_TRUE(floater->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_GT(floater->get_transform()->get_position().y, start.y + 1.5f);
    Vector3 back {};
    // Sends the command itself instead of using Command, so that the position is read in the same
    // step, before the floater can drift on its tether.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {Cobblecart::kCommandBuild});
        back = floater->get_transform()->get_position();
    }));
    EXPECT_FALSE(floater->get_Released());
    EXPECT_LT(Distance(start, back), 1e-3f);
}
}

namespace
{
// A floater tied to a releasing part hears its owner's release, of either owner type: it floats
// away on a cut tether, or pops when set to; once gone, the owner's release reaches it no more.
TEST_F(GameBreakablesStartup, AFloaterLetsGoOnItsOwnersReleaseOfEitherOwnerTypeAndPopsWhenSetTo)
{
    ASSERT_NO_FATAL_FAILURE(LoadWoodpile());
    const struct
    {
        bool secondType;
        bool popOnRelease;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    // Goes through both owner types, each with and without popping. Every pass makes its own owner
    // and floater and destroys them at the end, so no listener from one case hears the next.
    for (const auto& c : cases)
    {
        TetheredFloater* copy = nullptr;
        Cobblecart::ReleasingPartA* ownerA = nullptr;
        Cobblecart::ReleasingPartB* ownerB = nullptr;
        // Captures the owner pointers by reference, so it must not run before the step below has
        // set the one its case uses.
        const auto release = [&] {
            if (c.secondType)
                ownerB->RaiseRelease();
            else
                ownerA->RaiseRelease();
        };
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestReleasingOwner"));
            ZizavEngine::Component* owner = nullptr;
            if (c.secondType)
                owner = ownerB = Cobblecart::AddComponentTo<Cobblecart::ReleasingPartB>(holder);
            else
                owner = ownerA = Cobblecart::AddComponentTo<Cobblecart::ReleasingPartA>(holder);
            // A copy made while the level's floater is inactive wakes once it is given its owner.
            ZizavEngine::GameObject* original = floater->get_gameObject();
            original->SetActive(false);
            auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(original));
            // Switched on again right after the copy is made, so the level's own floater is active
            // for the check that it did not hear the release.
            original->SetActive(true);
            copy = Cobblecart::GetComponentOf<TetheredFloater>(made);
            copy->owner = owner;
            copy->popOnRelease = c.popOnRelease;
            // Clear of the level's floater and everything else, so that no knock pops it.
            const Vector3 at = original->get_transform()->get_position();
            made->get_transform()->set_position(Vector3 {at.x + 40.0f, at.y, at.z});
            made->SetActive(true);
        }));
        ASSERT_NE(nullptr, copy);
        ASSERT_TRUE(IsAlive(copy->get_Tether()));
        ASSERT_TRUE(s_Harness->Step(release));
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_TRUE(copy->get_Released()) << c.secondType << c.popOnRelease;
        // Without popping the floater stays active and its tether is gone. With popping the object
        // is off, and the tether is still there one frame later.
        EXPECT_EQ(!c.popOnRelease, copy->get_gameObject()->get_activeSelf()) << c.secondType << c.popOnRelease;
        EXPECT_EQ(c.popOnRelease, IsAlive(copy->get_Tether())) << c.secondType << c.popOnRelease;
        // The level's floater has another owner or none, so this release must not reach it.
        EXPECT_FALSE(floater->get_Released());
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(copy->get_gameObject()); }));
        ASSERT_TRUE(s_Harness->Frames(1));
        // Raises the release again after the floater is gone. There is nothing left to compare;
        // the step itself must succeed, which it would not if the owner still called into the
        // destroyed floater and that brought the game down.
        ASSERT_TRUE(s_Harness->Step(release));
        ASSERT_TRUE(s_Harness->Step([&] {
            ZizavEngine::Object::Destroy(c.secondType ? ownerB->get_gameObject() : ownerA->get_gameObject());
        }));
    }
}
}
namespace
{
// Only an empty key darkens the object's own material and stops its animation; a key of one
// space, or a real one, leaves both alone. Any renderer carries the look.
TEST_F(GameBreakablesStartup, AnEmptyKeyAloneDarkensTheObjectAndStopsItsAnimation)
{
    ASSERT_NO_FATAL_FAILURE(LoadWoodpile());
    ZizavEngine::Material* borrowed = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::Renderer>());
        // Stops at the first live renderer with a live material. Which one it is does not matter,
        // since the material serves only as a pattern to copy.
        for (std::int32_t i = 0; found != nullptr && i < found->Length() && borrowed == nullptr; ++i)
            if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*found)[i]); Cobblecart::IsAlive(renderer) && Cobblecart::IsAlive(renderer->get_sharedMaterial()))
                borrowed = renderer->get_sharedMaterial();
    }));
    ASSERT_NE(nullptr, borrowed);
    System::String* colour = System::String::New(Manifest::Breakables::kEmptyKeyColour);
    struct Case
    {
        const char* key;
        bool mesh;
        bool darkened;
    };
    for (const Case& c : {Case {"", true, true}, Case {"", false, true}, Case {" ", true, false}, Case {"Gold", false, false}})
    {
        SCOPED_TRACE(std::string("key '") + c.key + (c.mesh ? "' on a mesh" : "' on a sprite"));
        ZizavEngine::GameObject* holder = nullptr;
        ZizavEngine::Renderer* renderer = nullptr;
        ZizavEngine::Animation* animation = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("KeyedObject"));
            holder->SetActive(false);
            if (c.mesh)
                renderer = Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(holder);
            else
                renderer = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(holder);
            // A copy, so that a colour change does not spread to scene objects that share the
            // borrowed material. It is set to white first, so the checks do not depend on the
            // colour it came with.
            auto* look = plat::do2rur::New<ZizavEngine::Material>(borrowed);
            look->SetColor(colour, ZizavEngine::Color {1.0f, 1.0f, 1.0f, 1.0f});
            renderer->set_sharedMaterial(look);
            animation = Cobblecart::AddComponentTo<ZizavEngine::Animation>(holder);
            auto* style = Cobblecart::AddComponentTo<Cobblecart::EmptyKeyStyle>(holder);
            style->key = System::String::New(c.key);
            // Activated last, so the style script wakes with its key, renderer and animation
            // already there.
            holder->SetActive(true);
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        const ZizavEngine::Color shown = renderer->get_sharedMaterial()->GetColor(colour);
        EXPECT_EQ(c.darkened ? 0.0f : 1.0f, shown.r);
        EXPECT_EQ(c.darkened ? 0.0f : 1.0f, shown.g);
        EXPECT_EQ(c.darkened ? 0.0f : 1.0f, shown.b);
        // Alpha stays 1 in every case: the look turns black but not transparent.
        EXPECT_EQ(1.0f, shown.a);
        EXPECT_EQ(!c.darkened, animation->get_enabled());
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(holder); }));
    }
}

TEST_F(GameBreakablesStartup, AStateSoundPlaysOnEachEntryOfItsStateAndOnlyOnceWhenSetTo)
{
    ASSERT_NO_FATAL_FAILURE(LoadWoodpile());
    // The level's own state sounds (the greeter's chirp) would add their plays to the count.
    ASSERT_TRUE(s_Harness->Step([] {
        plat::do2rur::Array<ZizavEngine::Object*>* own = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::StateSound>());
        for (std::int32_t i = 0; own != nullptr && i < own->Length(); ++i)
            ZizavEngine::Object::Destroy(plat::do2rur::As<Cobblecart::StateSound>((*own)[i])->get_gameObject());
    }));
    // The destroyed sounds go at the end of a frame, so one passes before anything is counted.
    ASSERT_TRUE(s_Harness->Frames(1));
    struct Case
    {
        bool playOnce;
        int runs;
        int expectedPlays;
    };
    // Two entries give 2 plays when the sound may repeat and 1 when it is set to play once.
    for (const Case& c : {Case {false, 2, 2}, Case {true, 2, 1}})
    {
        SCOPED_TRACE(c.playOnce ? "once" : "every time");
        Cobblecart::StateSound* sound = nullptr;
        ZizavEngine::AudioSource* source = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("StateSoundHolder"));
            holder->SetActive(false);
            source = Cobblecart::AddComponentTo<ZizavEngine::AudioSource>(holder);
            source->set_clip(Cobblecart::LevelFeedback::PopSound()->get_clip());
            source->set_playOnAwake(true);
            sound = Cobblecart::AddComponentTo<Cobblecart::StateSound>(holder);
            sound->playOnce = c.playOnce;
            holder->SetActive(true);
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        // The test never sets the target state, so this checks the script's own starting value, on
        // which the events below depend.
        EXPECT_EQ(Cobblecart::GameState::Running, sound->targetState);
        int plays = 0;
        for (int run = 0; run < c.runs; ++run)
        {
            // Building does not play it; every entry of the run may.
            ASSERT_TRUE(s_Harness->Step([&] {
                Cobblecart::GameSoundManager* manager = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
                // On the second run the sound has already played, so the building event is checked
                // for leaving the flag as it was and not for a flag of false.
                const bool before = sound->get_Played();
                // The event names the new state first and the one left second, so this is the
                // return to building and the later one the entry into the run.
                Cobblecart::TypedEvent<Cobblecart::GameStateChangedEvent>::Send(Cobblecart::GameStateChangedEvent {Cobblecart::GameState::Building, Cobblecart::GameState::Running});
                EXPECT_EQ(before, sound->get_Played());
                // Taken right before the event and compared right after it in the same step, so a
                // copy that ends between frames cannot lower the difference.
                const int copies = manager->GetSoundCount();
                Cobblecart::TypedEvent<Cobblecart::GameStateChangedEvent>::Send(Cobblecart::GameStateChangedEvent {Cobblecart::GameState::Running, Cobblecart::GameState::Building});
                plays += manager->GetSoundCount() - copies;
                EXPECT_TRUE(sound->get_Played());
            }));
        }
        EXPECT_EQ(c.expectedPlays, plays);
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(sound->get_gameObject()); }));
    }
}
}
}
