// The level's characters on the player and the default data set: the idle timer plays its
// animation again each interval, an intro plays once per name, the hint creature appears once
// everything is found, reacts and is seen, the greeter waves once then breathes in its idle, and
// the hint snail turns golden. Runs in a process of its own.
#include "Scripts/Game/shop/SimulatedBillingTesting.h"
#include "Content/Manifest/menus/SceneComponents.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/MenuGatesTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelPartLibrary.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/creatures/AnimatedCharacters.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/ZizavAction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace game_level_characters_startup_tests
{
namespace
{
using namespace menu_gates_testing;
using Cobblecart::IsAlive;

// The menu and level pieces' booted player, in the level scene loaded alone.
class GameLevelCharactersStartup : public MenuGatesStartup
{
};

// The animation and event handlers here are plain functions with no object of their own, so they
// report through these file-level variables. They outlive a single check, which is why each phase
// sets the ones it uses back before it starts counting.
int s_TrackStarts = 0;
// Bound with a null target, so neither argument is needed: only the number of starts matters,
// whichever track or animation started.
void CountTrackStart(System::Object*, Cobblecart::SkeletonAnimation*)
{
    ++s_TrackStarts;
}
// These three totals are cleared once for the whole hint creature phase, not for each creature it
// builds. That phase makes three creatures, so a final count of one shows that only the middle one
// appeared.
int s_CreatureAppeared = 0;
int s_CreatureActivated = 0;
int s_CreatureReacted = 0;
// Passed as a template argument to Bind, so this has to stay a function known at compile time; a
// lambda with captures could not take its place.
void CreatureAppeared()
{
    ++s_CreatureAppeared;
}
void CreatureActivated()
{
    ++s_CreatureActivated;
}
void CreatureReacted()
{
    ++s_CreatureReacted;
}
// Holds the last value a listener was handed. It is compared by address with the object that was
// sent, so an equal string in another object would not pass.
System::Object* s_Forwarded = nullptr;
void OnForwarded(System::Object*, System::Object* value)
{
    s_Forwarded = value;
}

// Turns the skeleton's current animation into a std::string, so that a failed EXPECT_EQ prints
// both names instead of two pointers.
std::string CurrentAnimation(Cobblecart::SkeletonAnimation* skeleton)
{
    return Text(skeleton->get_Current());
}

// The longer tests' phases, each a check of its own.
struct GameLevelCharactersStartupPhases : GameLevelCharactersStartup
{
    // Builds a character that is still switched off. Callers add their own component, fill in its
    // fields and add handlers, and only then call SetActive(true), so nothing starts with half of
    // its settings. A caller that forgets that last call gets a character that stays inactive.
    static Cobblecart::SkeletonAnimation* NewSkeleton(const char* name, ZizavEngine::GameObject* parent = nullptr)
    {
        ZizavEngine::GameObject* object = NewObject(name, parent);
        object->SetActive(false);
        auto* skeleton = Cobblecart::AddComponentTo<Cobblecart::SkeletonAnimation>(object);
        // Every test animation is a quarter of a second long.
        skeleton->animationNames = ArrayOf<System::String*>({System::String::New("wave"), System::String::New("jump"), System::String::New("cheer"), System::String::New("blink"), System::String::New("appear"), System::String::New("react")});
        // Lengths pair with the names above by position, so a new name needs a new length in the
        // same place. The names "idle" and "idleHappy", which the intro phase uses, have no entry
        // in either list.
        skeleton->animationSeconds = ArrayOf<float>({0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f});
        return skeleton;
    }

    // The idle timer: its animation again two seconds after each start.
    static void CheckTheIdleTimerPlaysItsAnimationAgainEachInterval(Cobblecart::SkeletonAnimation*& blinker)
    {
        Cobblecart::IdleAnimationTimer* timer = nullptr;
        s_TrackStarts = 0;
        ASSERT_TRUE(s_Harness->Step([&] {
            blinker = NewSkeleton("Blinker");
            // Added before the object is switched on; added afterwards, the handler could miss the
            // first start and the count below would be one short.
            blinker->add_Start(nullptr, &CountTrackStart);
            timer = Cobblecart::AddComponentTo<Cobblecart::IdleAnimationTimer>(blinker->get_gameObject());
            timer->interval = 2.0f;
            timer->animation = System::String::New("blink");
            timer->skeleton = blinker;
            blinker->get_gameObject()->SetActive(true);
        }));
        // Two frames are enough for the first start but far less than the two second interval, so
        // the count has to be exactly one here.
        ASSERT_TRUE(s_Harness->Frames(2));
        EXPECT_EQ(1, s_TrackStarts);
        EXPECT_FALSE(timer->get_Playing());
        EXPECT_EQ("blink", CurrentAnimation(blinker));
        // Read up to two frames after the real first start, so the measured gap can come out
        // slightly short of 2.0. The tolerance of 0.1 takes that up.
        const float firstStart = ZizavEngine::Time::get_time();
        // A negative value stands for "not started again yet". The loop runs until it is replaced
        // or 600 frames have gone by, so a timer that never fires fails the check below instead of
        // hanging the run.
        float secondStart = -1.0f;
        for (int frame = 0; frame < 600 && secondStart < 0.0f; ++frame)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
            // The comparison is exact on purpose of the count: if two starts fell in one frame,
            // the total would go from 1 to 3, the time would never be taken and the check after
            // the loop would fail.
            if (s_TrackStarts == 2)
                secondStart = ZizavEngine::Time::get_time();
        }
        ASSERT_GT(secondStart, 0.0f);
        EXPECT_NEAR(2.0f, secondStart - firstStart, 0.1f);
        // Read in the same frame in which the second start was noticed: just after a start the
        // timer holds about a whole interval, not about zero.
        EXPECT_NEAR(2.0f, timer->get_Timer(), 0.1f);
    }

    // The intro plays once per object name, then the idle loops; a forced intro plays again.
    static void CheckTheIntroPlaysOncePerNameAndTheChildFollowsItsParent(Cobblecart::IntroCharacter*& intro, Cobblecart::IntroCharacter*& again)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            // The intro is remembered under a key that ends in the object's name. A value left
            // from an earlier run would make this character skip its wave, so the key goes before
            // the character exists.
            Cobblecart::GameProgress::DeleteKey("cobblecart.intro.Greeter");
            Cobblecart::SkeletonAnimation* skeleton = NewSkeleton("Greeter");
            intro = Cobblecart::AddComponentTo<Cobblecart::IntroCharacter>(skeleton->get_gameObject());
            intro->skeleton = skeleton;
            intro->introAnimation = System::String::New("wave");
            intro->idleAnimation = System::String::New("idle");
            intro->idleWhenFlagged = System::String::New("idleHappy");
            intro->reactionAnimation = System::String::New("cheer");
            skeleton->get_gameObject()->SetActive(true);
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        // Done means that the intro has been given its turn, not that it has ended: the wave is
        // still the current animation at this point and the idle is waiting behind it.
        EXPECT_TRUE(intro->get_IntroDone());
        EXPECT_EQ("wave", CurrentAnimation(intro->skeleton));
        EXPECT_FALSE(intro->skeleton->get_CurrentLoop());
        // Asserted rather than expected, because the next line reads entry 0 of the queue and must
        // not do so when the queue is empty.
        ASSERT_EQ(1, intro->skeleton->get_QueuedCount());
        EXPECT_EQ("idle", Text(intro->skeleton->GetQueuedName(0)));
        EXPECT_TRUE(Cobblecart::GameProgress::GetBool("cobblecart.intro.Greeter", false));
        // These frames have to cover the quarter second of the wave, after which the queued idle
        // moves up and loops.
        ASSERT_TRUE(s_Harness->Frames(30));
        EXPECT_EQ("idle", CurrentAnimation(intro->skeleton));
        EXPECT_TRUE(intro->skeleton->get_CurrentLoop());
        // A second character of the same name only idles; forced, the intro comes again.
        ASSERT_TRUE(s_Harness->Step([&] {
            // The same name as the first character, which is still alive. The shared name is what
            // leads both to the same saved key.
            Cobblecart::SkeletonAnimation* skeleton = NewSkeleton("Greeter");
            again = Cobblecart::AddComponentTo<Cobblecart::IntroCharacter>(skeleton->get_gameObject());
            again->skeleton = skeleton;
            again->introAnimation = System::String::New("wave");
            again->idleAnimation = System::String::New("idle");
            // Links the child to the first character, which the forwarding and flagged idle checks
            // further down depend on.
            again->parentCharacter = intro;
            skeleton->get_gameObject()->SetActive(true);
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        // The saved key is true by now, yet this reads false: it tells whether this very character
        // played its intro, not whether the name has ever been greeted.
        EXPECT_FALSE(again->get_IntroDone());
        EXPECT_TRUE(again->get_IdleStarted());
        EXPECT_EQ("idle", CurrentAnimation(again->skeleton));
        // The argument forces the intro past the saved key, which is still set; no key is deleted
        // before this call.
        ASSERT_TRUE(s_Harness->Step([&] { again->PlayIntro(true); }));
        EXPECT_EQ("wave", CurrentAnimation(again->skeleton));
        // The parent's events reach the child's listeners; with the parent's flag set the child
        // idles in its flagged idle, and after an animation it reacts, then idles flagged.
        s_Forwarded = nullptr;
        System::Object* sent = System::String::New("hello");
        ASSERT_TRUE(s_Harness->Step([&] {
            // The listener is added to the child while the event is sent through the parent, so
            // the value can only arrive if the child passes on what its parent forwards.
            again->add_forwarded(nullptr, &OnForwarded);
            intro->Forward(sent);
        }));
        EXPECT_EQ(sent, s_Forwarded);
        ASSERT_TRUE(s_Harness->Step([&] {
            again->idleWhenFlagged = System::String::New("idleHappy");
            again->reactionAnimation = System::String::New("cheer");
            // Only the parent's flag is set. The child's own flag is checked after the step, and
            // it being true shows that the child took the value over from its parent.
            intro->useFlaggedIdle = true;
            again->PlayIdle(true);
        }));
        EXPECT_TRUE(again->useFlaggedIdle);
        EXPECT_EQ("idleHappy", CurrentAnimation(again->skeleton));
        ASSERT_TRUE(s_Harness->Step([&] {
            // Set straight on the skeleton, past the character, so the character has to notice by
            // itself that a foreign animation has ended. The jump and the cheer that answers it
            // last 0.25 seconds each, so the 30 frames below must cover at least half a second
            // before the flagged idle is back. The cheer itself is not checked.
            again->skeleton->SetAnimation(0, System::String::New("jump"), false);
        }));
        ASSERT_TRUE(s_Harness->Frames(30));
        EXPECT_EQ("idleHappy", CurrentAnimation(again->skeleton));
    }

    // The hint creature: nothing while a category still has something to find.
    static void CheckTheHintCreatureAppearsOnceEverythingIsFoundReactsAndIsSeen(Cobblecart::LevelManager& levelManager, Cobblecart::HintCreature*& creature)
    {
        // These live outside the lambda because it captures them by reference and overwrites them
        // on each call. They refer to the children of the creature built last, so checks on them
        // must follow the call that made that creature.
        ZizavEngine::GameObject* hiddenBody = nullptr;
        ZizavEngine::GameObject* shownBody = nullptr;
        ZizavEngine::GameObject* extra = nullptr;
        ZizavEngine::GameObject* gone = nullptr;
        ZizavEngine::SpriteRenderer* drawn = nullptr;
        const auto makeCreature = [&]() {
            Cobblecart::SkeletonAnimation* skeleton = NewSkeleton("HintCreature");
            ZizavEngine::GameObject* object = skeleton->get_gameObject();
            ZizavEngine::GameObject* plainSkin = NewObject("plain", object);
            ZizavEngine::GameObject* goldSkin = NewObject("gold", object);
            skeleton->skinObjects = ArrayOf<ZizavEngine::GameObject*>({plainSkin, goldSkin});
            skeleton->skin = System::String::New("plain");
            skeleton->Initialize(false);
            // Only the plain skin gets a renderer, so this pointer tells about that skin alone,
            // even after the creature has changed to the gold one.
            drawn = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(plainSkin);
            auto* made = Cobblecart::AddComponentTo<Cobblecart::HintCreature>(object);
            // One component serves both as the player of animations and as the renderer that
            // carries the skins.
            made->skeleton = skeleton;
            made->skeletonRenderer = skeleton;
            made->appearAnimation = System::String::New("appear");
            made->reactAnimation = System::String::New("react");
            made->skinName = System::String::New("gold");
            // Each body starts in the state opposite to the one expected later: those to be hidden
            // are active, those to be shown are switched off. Without that, the checks after the
            // appearance would pass even if nothing had been switched.
            made->hideA = hiddenBody = NewObject("HideA", object);
            made->showA = shownBody = NewObject("ShowA", object);
            shownBody->SetActive(false);
            made->showB = extra = NewObject("ShowB", object);
            extra->SetActive(false);
            gone = NewObject("Gone", object);
            made->hideList = ArrayOf<ZizavEngine::GameObject*>({gone});
            made->onAppear = ZizavEngine::Events::ZizavAction<>::Bind<&CreatureAppeared>();
            made->onActivated = ZizavEngine::Events::ZizavAction<>::Bind<&CreatureActivated>();
            made->onReact = ZizavEngine::Events::ZizavAction<>::Bind<&CreatureReacted>();
            object->SetActive(true);
            return made;
        };
        s_CreatureAppeared = s_CreatureActivated = s_CreatureReacted = 0;
        ASSERT_TRUE(s_Harness->Step([&] {
            // Cleared before the creature is made, because one that starts out as seen no longer
            // answers the unlock.
            Cobblecart::HintCreature::SetSeen(false);
            creature = makeCreature();
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        // With a total of zero there would be nothing to find, and "everything found" would hold
        // without any variant being marked.
        ASSERT_GT(Cobblecart::ObjectNameFlags::GetTypeTotal(1), 0);
        // The creature is unseen, so a refusal here comes from something still to be found. If the
        // data set leaves nothing to find, the block below is skipped and the phase goes on with
        // the rest.
        const bool somethingLeft = !creature->CanAppear();
        if (somethingLeft)
        {
            ASSERT_TRUE(s_Harness->Step([&] {
                // Both ways of calling the creature are tried, the unlock and the hint command,
                // and neither may bring it out.
                Cobblecart::TypedEvent<bool>::Send(true);
                Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {Manifest::AnimatedCharacters::kHintCommandCode});
            }));
            ASSERT_TRUE(s_Harness->Frames(2));
            EXPECT_FALSE(creature->IsShowing());
            EXPECT_EQ(0, s_CreatureAppeared);
        }
        // Everything found: a fresh creature waits for the unlock, which a false value does not give.
        ASSERT_TRUE(s_Harness->Step([&] {
            ZizavEngine::Object::Destroy(creature->get_gameObject());
            // Walks each variant of each set in the level and flags its object, so that no
            // category has anything left. The flags are set before the next creature is built and
            // stay set for the rest of the test.
            for (std::int32_t k = 0; k < Cobblecart::LevelPartLibrary::Of(&levelManager)->variantSets->Length(); ++k)
                for (std::int32_t i = 0; i < (*Cobblecart::LevelPartLibrary::Of(&levelManager)->variantSets)[k]->get_Count(); ++i)
                    Cobblecart::ObjectNameFlags::Set((*Cobblecart::LevelPartLibrary::Of(&levelManager)->variantSets)[k]->GetVariant(i)->get_gameObject(), "test");
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] { creature = makeCreature(); }));
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(creature->CanAppear());
        ASSERT_TRUE(s_Harness->Step([&] {
            // Hidden by hand first, so that the renderer still being off two frames later shows
            // that a false value did not switch it on.
            creature->HideRenderers();
            Cobblecart::TypedEvent<bool>::Send(false);
        }));
        ASSERT_TRUE(s_Harness->Frames(2));
        EXPECT_FALSE(creature->IsShowing());
        EXPECT_FALSE(drawn->get_enabled());
        // The unlock: the appearance starts, its start activates the creature in its other skin.
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<bool>::Send(true); }));
        EXPECT_TRUE(creature->IsShowing());
        EXPECT_EQ(1, s_CreatureAppeared);
        EXPECT_EQ("appear", CurrentAnimation(creature->skeleton));
        // The showing begins within the step, but the skin change and the activation are checked
        // only after one more frame.
        ASSERT_TRUE(s_Harness->Frames(1));
        // The renderer's own switch is on although its object is inactive, as the next checks
        // show: the two states are separate, and both are tested.
        EXPECT_TRUE(drawn->get_enabled());
        EXPECT_EQ(1, s_CreatureActivated);
        EXPECT_FALSE(ChildObject(creature->get_gameObject(), "plain")->get_activeSelf());
        EXPECT_TRUE(ChildObject(creature->get_gameObject(), "gold")->get_activeSelf());
        EXPECT_TRUE(shownBody->get_activeSelf());
        EXPECT_FALSE(hiddenBody->get_activeSelf());
        EXPECT_TRUE(extra->get_activeSelf());
        EXPECT_FALSE(gone->get_activeSelf());
        // After the activation sound, the reaction; its start ends the showing and saves it seen.
        for (int frame = 0; frame < 600 && !creature->get_Reacted(); ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        // The loop above also ends after 600 frames, so this check is what tells a real reaction
        // from a wait that ran out.
        EXPECT_TRUE(creature->get_Reacted());
        EXPECT_EQ("react", CurrentAnimation(creature->skeleton));
        EXPECT_FALSE(creature->IsShowing());
        EXPECT_EQ(1, s_CreatureReacted);
        // Still one after the whole wait: the activation belongs to the start of the appearance
        // and must not come again with the reaction.
        EXPECT_EQ(1, s_CreatureActivated);
        EXPECT_TRUE(Cobblecart::HintCreature::IsSeen());
        // Seen: a new creature hears only the command, and even that does not bring it back.
        ASSERT_TRUE(s_Harness->Step([&] {
            // Destroyed before the rebuild, because the assignment that follows replaces the only
            // pointer to the old creature.
            ZizavEngine::Object::Destroy(creature->get_gameObject());
            creature = makeCreature();
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::TypedEvent<bool>::Send(true);
            Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {Manifest::AnimatedCharacters::kHintCommandCode});
        }));
        ASSERT_TRUE(s_Harness->Frames(2));
        EXPECT_FALSE(creature->IsShowing());
        // The single appearance counted here is the one of the previous creature; the new one
        // added nothing.
        EXPECT_EQ(1, s_CreatureAppeared);
    }
};

// Runs the three phases in one loaded level. A fatal ASSERT only leaves the function it stands in,
// so each call is wrapped to stop the whole test too; otherwise the next phase or the cleanup
// would go on with pointers that were never filled.
TEST_F(GameLevelCharactersStartup, LevelCharactersPlayTheirIntroOnceIdleAndTheHintCreatureAppearsReactsAndIsSeen)
{
    Cobblecart::LevelManager* level = LoadLevel();
    ASSERT_NE(nullptr, level);
    Cobblecart::SkeletonAnimation* blinker = nullptr;
    Cobblecart::IntroCharacter* intro = nullptr;
    Cobblecart::IntroCharacter* again = nullptr;
    Cobblecart::HintCreature* creature = nullptr;

    ASSERT_NO_FATAL_FAILURE(GameLevelCharactersStartupPhases::CheckTheIdleTimerPlaysItsAnimationAgainEachInterval(blinker));

    ASSERT_NO_FATAL_FAILURE(GameLevelCharactersStartupPhases::CheckTheIntroPlaysOncePerNameAndTheChildFollowsItsParent(intro, again));

    // Comes last because it marks all of the level's variants as found.
    ASSERT_NO_FATAL_FAILURE(GameLevelCharactersStartupPhases::CheckTheHintCreatureAppearsOnceEverythingIsFoundReactsAndIsSeen(*level, creature));
    // The phases hand their characters back by reference so that they can be removed here. The
    // seen flag is saved apart from any creature, so destroying the creature does not clear it and
    // it is reset by itself.
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(creature->get_gameObject());
        ZizavEngine::Object::Destroy(blinker->get_gameObject());
        ZizavEngine::Object::Destroy(intro->get_gameObject());
        ZizavEngine::Object::Destroy(again->get_gameObject());
        Cobblecart::HintCreature::SetSeen(false);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// Checks the greeter that the level itself contains rather than one built by the test, over two
// loads: the first must wave, the second must not.
TEST_F(GameLevelCharactersStartup, TheLevelsGreeterWavesOnceThenBreathesInItsIdle)
{
    namespace Greeter = Manifest::Greeter;
    // Has to happen before the load, since the greeter decides between wave and idle as the level
    // starts.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::DeleteKey(std::string("cobblecart.intro.") + Greeter::kObject); }));
    ASSERT_NE(nullptr, LoadLevel());
    // Looks the greeter up afresh on each call, because loading the level again brings a new
    // object. It gives null when there is no such object, which the callers assert on.
    const auto greeter = [] {
        ZizavEngine::GameObject* object = ZizavEngine::GameObject::Find(System::String::New(Greeter::kObject));
        return object != nullptr ? Cobblecart::GetComponentOf<Cobblecart::IntroCharacter>(object) : nullptr;
    };
    Cobblecart::IntroCharacter* intro = greeter();
    ASSERT_NE(nullptr, intro);
    ZizavEngine::GameObject* object = intro->get_gameObject();
    // The clips run on this component while the skeleton keeps the names. Both are checked, so
    // that a name that changes without its clip playing is caught.
    auto* legacy = Cobblecart::GetComponentOf<ZizavEngine::Animation>(object);
    ASSERT_NE(nullptr, legacy);
    ASSERT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(ChildObject(object, "Body")));
    // The first visit: the wave plays on the beetle's clip, then the breathing idle loops.
    EXPECT_TRUE(intro->get_IntroDone());
    EXPECT_EQ(Greeter::kWaveClip, CurrentAnimation(intro->skeleton));
    EXPECT_TRUE(legacy->IsPlaying(System::String::New(Greeter::kWaveClip)));
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(std::string("cobblecart.intro.") + Greeter::kObject, false));
    // Taken once the load has returned, a little after the wave began, so the measured length may
    // be slightly short; the tolerance of 0.1 allows for it.
    const float started = ZizavEngine::Time::get_time();
    for (int frame = 0; frame < 600 && CurrentAnimation(intro->skeleton) != Greeter::kIdleClip; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_NEAR(Greeter::kWaveLength, ZizavEngine::Time::get_time() - started, 0.1f);
    EXPECT_TRUE(intro->skeleton->get_CurrentLoop());
    EXPECT_TRUE(legacy->IsPlaying(System::String::New(Greeter::kIdleClip)));
    // Its scale follows the breathing clip.
    bool breathed = false;
    for (int frame = 0; frame < 120 && !breathed; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        // A single frame with the height scale above 1.02 is enough, and the loop stops there. A
        // clip that is reported as playing but does not move the object would never get that far.
        breathed = object->get_transform()->get_localScale().y > 1.02f;
    }
    EXPECT_TRUE(breathed);
    // The next visit greets no more: the idle at once.
    ASSERT_NE(nullptr, LoadLevel());
    // The earlier pointer belongs to the previous load, so the character is fetched again before
    // anything is read from it.
    intro = greeter();
    ASSERT_NE(nullptr, intro);
    // No key was deleted between the two loads, so the one saved by the first wave keeps this new
    // character from greeting.
    EXPECT_FALSE(intro->get_IntroDone());
    EXPECT_EQ(Greeter::kIdleClip, CurrentAnimation(intro->skeleton));
}

// Follows the level's own snail through three loads: one to reach the variants and mark them, one
// in which it appears and reacts, and one in which it must stay away.
TEST_F(GameLevelCharactersStartup, TheLevelsHintSnailShowsItselfOnceEverythingIsFoundTurnsGoldenAndIsSeen)
{
    namespace Snail = Manifest::HintSnail;
    // Every variant found and the snail not yet seen.
    Cobblecart::LevelManager* level = LoadLevel();
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(s_Harness->Step([&] {
        for (std::int32_t k = 0; k < Cobblecart::LevelPartLibrary::Of(level)->variantSets->Length(); ++k)
            for (std::int32_t i = 0; i < (*Cobblecart::LevelPartLibrary::Of(level)->variantSets)[k]->get_Count(); ++i)
                Cobblecart::ObjectNameFlags::Set((*Cobblecart::LevelPartLibrary::Of(level)->variantSets)[k]->GetVariant(i)->get_gameObject(), "test");
        // Cleared along with the marking and before the second load, so that the snail of that
        // load starts out unseen with nothing left to find.
        Cobblecart::HintCreature::SetSeen(false);
    }));
    ASSERT_NE(nullptr, LoadLevel());
    ZizavEngine::GameObject* object = ZizavEngine::GameObject::Find(System::String::New(Snail::kObject));
    ASSERT_NE(nullptr, object);
    auto* snail = Cobblecart::GetComponentOf<Cobblecart::HintCreature>(object);
    ASSERT_NE(nullptr, snail);
    ZizavEngine::GameObject* plain = ChildObject(object, Snail::kPlainSkin);
    ZizavEngine::GameObject* gold = ChildObject(object, Snail::kGoldSkin);
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, gold);
    auto* plainLook = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(plain);
    auto* goldLook = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(gold);
    ASSERT_NE(nullptr, plainLook);
    ASSERT_NE(nullptr, goldLook);
    // Hidden while it waits.
    EXPECT_FALSE(plainLook->get_enabled());
    // Able to appear but not showing: having found everything is not enough, the unlock event
    // still has to come.
    EXPECT_TRUE(snail->CanAppear());
    EXPECT_FALSE(snail->IsShowing());
    // The unlock: it pops up in its plain shell on its clip, then turns golden.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<bool>::Send(true); }));
    EXPECT_TRUE(snail->IsShowing());
    auto* legacy = Cobblecart::GetComponentOf<ZizavEngine::Animation>(object);
    ASSERT_NE(nullptr, legacy);
    EXPECT_TRUE(legacy->IsPlaying(System::String::New(Snail::kAppearClip)));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(plainLook->get_enabled());
    EXPECT_TRUE(goldLook->get_enabled());
    EXPECT_TRUE(gold->get_activeSelf());
    // Only the object is switched off; the renderer on it stays enabled, as checked above. That
    // keeps the later check on the hidden snail meaningful, because there the renderer itself must
    // be off.
    EXPECT_FALSE(plain->get_activeSelf());
    // Golden glints about it until it reacts.
    ASSERT_TRUE(IsAlive(snail->particles));
    EXPECT_TRUE(snail->particles->get_isPlaying());
    // Then its reaction, after which it is seen.
    for (int frame = 0; frame < 600 && !snail->get_Reacted(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(snail->get_Reacted());
    // Its glints stop with the reaction: the last ones die out.
    for (int frame = 0; frame < 300 && !snail->particles->get_isStopped(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    // Stopped is reached only when the last particles are gone, some frames after the reaction
    // begins, which is why this has a wait of its own with a limit of 300 frames.
    EXPECT_TRUE(snail->particles->get_isStopped());
    // Read after the glints have died out, so the reaction clip has to be still playing at that
    // time.
    EXPECT_TRUE(legacy->IsPlaying(System::String::New(Snail::kReactClip)));
    EXPECT_FALSE(snail->IsShowing());
    EXPECT_TRUE(Cobblecart::HintCreature::IsSeen());
    // Seen, it stays hidden on the next visit.
    ASSERT_NE(nullptr, LoadLevel());
    object = ZizavEngine::GameObject::Find(System::String::New(Snail::kObject));
    ASSERT_NE(nullptr, object);
    // Object and component are both taken again, since those from the earlier load are no longer
    // the ones in the level.
    snail = Cobblecart::GetComponentOf<Cobblecart::HintCreature>(object);
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<bool>::Send(true); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(snail->IsShowing());
    // Looked up anew for the same reason: the renderer pointer from above belongs to the snail of
    // the previous load.
    EXPECT_FALSE(Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(ChildObject(object, Snail::kPlainSkin))->get_enabled());
    // The reaction saved the snail as seen, and that outlasts a level load, so it is cleared to
    // keep this test from affecting others in the process.
    Cobblecart::HintCreature::SetSeen(false);
}
}
}
