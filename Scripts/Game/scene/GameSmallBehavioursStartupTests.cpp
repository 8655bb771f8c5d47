// Small scene behaviours on the player, in the data set's level: idle characters, random pitch,
// sound cues, a part answering by the running machine's state, and the drag lever pulled,
// tapped, sprung back and locked.
#include "Content/Manifest/levels/CakeRace.h"
#include "Content/Manifest/menus/CollectionDisplay.h"
#include "Content/Manifest/Flow.h"
#include "Content/Manifest/Config.h"
#include "Content/Manifest/levels/IdleCharacter.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/MenuPanelLayout.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/menus/ModelPreview.h"
#include "Content/Manifest/levels/Parallax.h"
#include "Content/Manifest/levels/LevelArt.h"
#include "Content/Manifest/levels/LevelScenery.h"
#include "Content/Manifest/menus/ScrollingPanel.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/RandomPitch.h"
#include "Scripts/Game/audio/SoundCue.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelPartLibrary.h"
#include "Scripts/Game/level/LevelSceneLayout.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/parts/StateGatedPart.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/screens/CollectionCompleteDisplay.h"
#include "Scripts/Game/screens/DragLever.h"
#include "Scripts/Game/screens/MenuPanelLayout.h"
#include "Scripts/Game/screens/ModelPreview.h"
#include "Scripts/Game/scenery/HorizontalDrifter.h"
#include "Scripts/Game/scenery/ParallaxBackground.h"
#include "Scripts/Game/widgets/LayerRegistry.h"
#include "Scripts/Game/widgets/RandomSpawner.h"
#include "Scripts/Game/scenery/RandomIdleAnimator.h"
#include "Scripts/Game/credits/CreditsRoll.h"
#include "Scripts/Game/credits/ScrollingPanel.h"
#include "Scripts/Game/common/AtlasQuad.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/scene/SmallSceneBehaviours.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/screens/SmallUtilities.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/menus/SmallBehaviours.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/level/PartCountIndicator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace game_small_behaviours_startup_tests
{
namespace
{
using namespace PointerTesting;
using Cobblecart::IsAlive;
using ZizavEngine::Vector3;
namespace Level = Manifest::Level;

// Creates an object in the running scene and, when a parent is given, hangs it there at once;
// without one it stays at the scene's root. It works on live engine state, so the tests call it
// from inside a harness step and not from the test's own body.
ZizavEngine::GameObject* NewObject(const char* name, ZizavEngine::Transform* parent = nullptr)
{
    auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
    if (parent != nullptr)
        object->get_transform()->set_parent(parent);
    return object;
}

// Fixture that boots the player once and shares it among the tests of this suite, since the
// bundle, harness and level are static. Tests therefore see what earlier ones left behind, which
// is why each puts back the settings it changes and destroys most of what it makes. SetUp
// refreshes the level pointer before each test, so a pointer taken from it must not be carried
// from one test to the next.
class GameSmallBehavioursStartup : public ::testing::Test
{
protected:
    // The scripted pointer is installed before the player boots, so the game reads the tests'
    // pointer from its first frame. A fatal assertion ends this function early and leaves the
    // level null, and SetUp hands that value on to KeepLevelOpen.
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-smallbehaviours-XXXXXX");
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        s_Level = OpenLevelPastIntro(*s_Harness);
        ASSERT_NE(nullptr, s_Level);
    }
    // Undoes the setup in reverse order: the player ends first, while the pointer provider and the
    // bundle's files are still there for it, and the bundle is removed once nothing runs from it.
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        RemoveBundle(s_Bundle);
    }
    // An earlier test may have loaded another scene, so the level is asked for again and the
    // stored pointer replaced by whatever comes back. Test bodies can then use s_Level without a
    // null check.
    void SetUp() override
    {
        s_Level = KeepLevelOpen(*s_Harness, s_Level);
        ASSERT_NE(nullptr, s_Level);
    }

    // Frames until the game clock has run the seconds on.
    static bool RunFor(float seconds)
    {
        // The loop below starts with now still at 0. With start at 12 and 0.3 seconds asked for,
        // the first comparison is 0 - 12 < 0.3, so at least one frame runs before the clock is
        // read again.
        float start = 0.0f, now = 0.0f;
        if (!s_Harness->Step([&] { start = ZizavEngine::Time::get_time(); }))
            return false;
        // The cap of 4000 frames ends the wait if the game clock stands still or crawls. A failed
        // frame or step ends it at once with false.
        for (int frame = 0; frame < 4000 && now - start < seconds; ++frame)
            if (!s_Harness->Frames(1) || !s_Harness->Step([&] { now = ZizavEngine::Time::get_time(); }))
                return false;
        // Tells a wait that ran its time from one that used up its frames, so callers assert on
        // the result before they trust any state that depends on elapsed time.
        return now - start >= seconds;
    }

    // Plain pointers shared by the whole suite. SetUpTestSuite fills them and TearDownTestSuite
    // hands the harness and the bundle to their clean-up helpers; the level belongs to the running
    // game and is not released here.
    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
    static Cobblecart::LevelManager* s_Level;
};
std::filesystem::path* GameSmallBehavioursStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameSmallBehavioursStartup::s_Harness = nullptr;
Cobblecart::LevelManager* GameSmallBehavioursStartup::s_Level = nullptr;

// Builds a character with two parts and short delays, checks that the animator found both by name,
// then times three plays by watching its countdown from outside.
TEST_F(GameSmallBehavioursStartup, AnIdleCharacterFindsItsPartsAndPlaysAtIntervalsWithinItsRange)
{
    Cobblecart::RandomIdleAnimator* idle = nullptr;
    ZizavEngine::GameObject* partA = nullptr;
    ZizavEngine::GameObject* partB = nullptr;
    // Both parts exist before the animator is added, so they can be found however early it looks.
    // Only the first part gets a sprite selector, which lets the check below show which part the
    // selector was taken from.
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* holder = NewObject("TestIdleCharacter");
        partA = NewObject(Manifest::IdleCharacter::IdlePartAName, holder->get_transform());
        Cobblecart::AddComponentTo<ZizavEngine::Animation>(partA);
        Cobblecart::AddComponentTo<Cobblecart::MeshSpriteSelector>(partA);
        partB = NewObject(Manifest::IdleCharacter::IdlePartBName, holder->get_transform());
        Cobblecart::AddComponentTo<ZizavEngine::Animation>(partB);
        idle = Cobblecart::AddComponentTo<Cobblecart::RandomIdleAnimator>(holder);
        idle->animDelayMin = 2.0f;
        idle->animDelayMax = 5.0f;
        idle->spriteDelayMin = 0.5f;
        idle->spriteDelayMax = 1.0f;
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(partA, idle->partA);
    EXPECT_EQ(partB, idle->partB);
    EXPECT_EQ(Cobblecart::GetComponentOf<Cobblecart::MeshSpriteSelector>(partA), idle->spriteSelector);
    // The lower bound is 0 and not the minimum delay of 0.5, because the timer may already have
    // run down a little in the frame that has passed. The upper bound is the longest delay that
    // can be drawn.
    EXPECT_GE(idle->spriteTimer, 0.0f);
    EXPECT_LE(idle->spriteTimer, 1.0f);

    // Each redraw of the timer is a play; the game time between two plays lies in the range.
    std::vector<float> plays;
    // The current countdown is the starting point, so the delay drawn at startup is not taken for
    // a play.
    float last = idle->animTimer, time = 0.0f;
    while (plays.size() < 3)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] { time = ZizavEngine::Time::get_time(); }));
        // The timer runs down between plays, so a value above the last frame's can only come from
        // a new draw. Going from 0.01 to 3.4 counts as a play, going from 3.4 to 3.38 does not.
        if (idle->animTimer > last)
            plays.push_back(time);
        last = idle->animTimer;
        // From the first recorded play on, a gap of 6 seconds fails the test instead of letting
        // the loop run on. That lies one second above the longest delay, so a legal gap cannot
        // trip it.
        ASSERT_LT(plays.empty() ? 0.0f : time - plays.back(), 6.0f);
    }
    for (std::size_t i = 1; i < plays.size(); ++i)
    {
        // Three plays give two gaps. A play is noticed at the end of a frame and not at its exact
        // moment, so each bound has 0.05 seconds of slack.
        EXPECT_GE(plays[i] - plays[i - 1], 2.0f - 0.05f);
        EXPECT_LE(plays[i] - plays[i - 1], 5.0f + 0.05f);
    }
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(idle->get_gameObject()); }));
}

// Runs each range through a fresh component and checks both the range it keeps and the pitch it
// sets on the audio source beside it.
TEST_F(GameSmallBehavioursStartup, ARandomPitchStaysWithinItsLimitedRange)
{
    struct Case
    {
        float min, max, limitedMin, limitedMax;
    };
    // Each row gives the range set and the range expected after limiting to -3..3. From 1.2..0.8
    // the minimum is above the maximum and comes down to it, giving 0.8..0.8. A range wholly
    // outside collapses onto the nearer limit: 4..6 becomes 3..3 and -6..-4 becomes -3..-3.
    const Case cases[] = {{-5.0f, 5.0f, -3.0f, 3.0f}, {1.2f, 0.8f, 0.8f, 0.8f}, {0.9f, 1.1f, 0.9f, 1.1f}, {4.0f, 6.0f, 3.0f, 3.0f}, {-6.0f, -4.0f, -3.0f, -3.0f}};
    for (const Case& c : cases)
    {
        Cobblecart::RandomPitch* pitch = nullptr;
        ZizavEngine::AudioSource* source = nullptr;
        // The range is written after the component has been added, yet the limited values are
        // expected in the same fields a frame later. The limiting therefore has to run after this
        // step; done while the component is being added, it would see the defaults and leave these
        // values as they are.
        ASSERT_TRUE(s_Harness->Step([&] {
            ZizavEngine::GameObject* holder = NewObject("TestRandomPitch");
            source = Cobblecart::AddComponentTo<ZizavEngine::AudioSource>(holder);
            pitch = Cobblecart::AddComponentTo<Cobblecart::RandomPitch>(holder);
            pitch->pitchMin = c.min;
            pitch->pitchMax = c.max;
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        // The limited range is written back to the fields, so the limits asked for are gone after
        // startup and the case's own values are used for the failure text.
        EXPECT_FLOAT_EQ(c.limitedMin, pitch->pitchMin) << c.min << ".." << c.max;
        EXPECT_FLOAT_EQ(c.limitedMax, pitch->pitchMax) << c.min << ".." << c.max;
        EXPECT_EQ(source, pitch->get_AudioSource());
        EXPECT_GE(source->get_pitch(), c.limitedMin - 1e-5f);
        EXPECT_LE(source->get_pitch(), c.limitedMax + 1e-5f);
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(pitch->get_gameObject()); }));
    }
}

// Plays one cue with a real key and one with a path that does not exist, then a third that starts
// by itself, and counts the copies of its clip under the sound manager.
TEST_F(GameSmallBehavioursStartup, ASoundCuePlaysTheLevelsSoundByItsKeyAndNothingForAMissingKey)
{
    ASSERT_TRUE(IsAlive(Cobblecart::SoundLibrary::Shared()));
    Cobblecart::SoundCue* cue = nullptr;
    Cobblecart::SoundCue* missing = nullptr;
    ZizavEngine::AudioSource* played = nullptr;
    ZizavEngine::AudioSource* notPlayed = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The key is copied from the library's own capture sound, so it is sure to match an entry.
        // The second cue keeps the same source name and changes only the path, which shows that a
        // right source alone is not enough.
        Cobblecart::AssetRef* capture = (*Cobblecart::SoundLibrary::Shared()->singles)[Cobblecart::SoundLibrary::kCaptureSound];
        cue = Cobblecart::AddComponentTo<Cobblecart::SoundCue>(NewObject("TestSoundCue"));
        cue->soundKey = plat::do2rur::New<Cobblecart::AssetRef>(capture->sourceName, capture->path);
        missing = Cobblecart::AddComponentTo<Cobblecart::SoundCue>(NewObject("TestSoundCueMissing"));
        missing->soundKey = plat::do2rur::New<Cobblecart::AssetRef>(capture->sourceName, System::String::New("NoSuchSound"));
        played = cue->Play();
        notPlayed = missing->Play();
    }));
    ASSERT_NE(nullptr, played);
    EXPECT_TRUE(played->get_isPlaying());
    // The clips are compared and not the sources, because what plays is a source of its own that
    // carries the library's clip.
    EXPECT_EQ(Cobblecart::SoundLibrary::Shared()->get_CaptureSound()->get_clip(), played->get_clip());
    EXPECT_EQ(nullptr, notPlayed);

    // Played on start when so set.
    Cobblecart::SoundCue* onStart = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* holder = NewObject("TestSoundCueOnStart");
        // Inactive while it is being set up, so the key and the start flag are in place before
        // activation lets the component start. The other two cues need no such care, as they are
        // played by hand.
        holder->SetActive(false);
        onStart = Cobblecart::AddComponentTo<Cobblecart::SoundCue>(holder);
        onStart->soundKey = cue->soundKey;
        onStart->playOnStart = true;
        holder->SetActive(true);
    }));
    // Counts the sound manager's direct children whose source carries the played clip. A child
    // without an audio source is passed over by the alive check, which has to come before the clip
    // is read.
    const auto copies = [&] {
        std::int32_t count = 0;
        ZizavEngine::Transform* manager = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance()->get_transform();
        for (std::int32_t i = 0; i < manager->get_childCount(); ++i)
        {
            auto* source = Cobblecart::GetComponentOf<ZizavEngine::AudioSource>(manager->GetChild(i)->get_gameObject());
            count += IsAlive(source) && source->get_clip() == played->get_clip() ? 1 : 0;
        }
        return count;
    };
    // Taken after activation but before a frame has run. The cue plays in its start, which comes
    // with the next frame, so exactly one more copy is expected then.
    const std::int32_t before = copies();
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(before + 1, copies());
    ASSERT_TRUE(s_Harness->Step([&] {
        for (Cobblecart::SoundCue* c : {cue, missing, onStart})
            ZizavEngine::Object::Destroy(c->get_gameObject());
    }));
}

// Asks for the same clip twice in one step, waits out the interval on the real clock, then asks
// for another clip and looks at what the manager still remembers.
TEST_F(GameSmallBehavioursStartup, TheSoundManagersRepeatGuardHoldsAClipOnlyWithinItsInterval)
{
    using Cobblecart::GameSoundManager;
    ZizavEngine::AudioClip* first = nullptr;
    ZizavEngine::AudioClip* second = nullptr;
    GameSoundManager* manager = nullptr;
    bool again = true;
    ASSERT_TRUE(s_Harness->Step([&] {
        manager = Cobblecart::GenericSingleton<GameSoundManager>::GetInstance();
        first = Cobblecart::SoundLibrary::Shared()->get_CaptureSound()->get_clip();
        second = Cobblecart::SoundLibrary::Shared()->get_PickupSound()->get_clip();
        // Asking counts as a start even though nothing is played here: the accepted first ask is
        // what makes the second one, made in the same step, be refused.
        EXPECT_TRUE(manager->CanPlayClip(first));
        again = manager->CanPlayClip(first);
    }));
    ASSERT_NE(first, second);
    // Within the interval a clip is refused; past it the manager holds only what it guards.
    EXPECT_FALSE(again);
    // A manager that has no array yet holds nothing, so a null array gives false instead of being
    // read.
    const auto held = [&](ZizavEngine::AudioClip* clip) {
        for (std::int32_t i = 0; manager->lastStartClips != nullptr && i < manager->lastStartClips->Length(); ++i)
            if ((*manager->lastStartClips)[i] == clip)
                return true;
        return false;
    };
    float start = 0.0f, now = 0.0f;
    // Read after the asks, so the time measured from here is never longer than the time since the
    // clip was accepted. Real time is used and not game time, which need not run at the same rate.
    ASSERT_TRUE(s_Harness->Step([&] { start = ZizavEngine::Time::get_realtimeSinceStartup(); }));
    // The loop goes on while the difference equals the interval, so it leaves only once the
    // interval has been strictly exceeded. The assertion after it catches the case where the
    // frames ran out first.
    for (int frame = 0; frame < 4000 && now - start <= GameSoundManager::kRepeatInterval; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1) && s_Harness->Step([&] { now = ZizavEngine::Time::get_realtimeSinceStartup(); }));
    ASSERT_GT(now - start, GameSoundManager::kRepeatInterval);
    // The ask for the second clip is also what clears out the first, as the guard's memory is
    // looked at only after it. Without this call the outdated entry could still be there.
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(manager->CanPlayClip(second)); }));
    EXPECT_TRUE(held(second));
    EXPECT_FALSE(held(first));
}

// Puts the gated part through three situations inside one step: a machine set but not running, a
// running machine, and no machine at all. Only the first answers true.
TEST_F(GameSmallBehavioursStartup, AStateGatedPartAnswersByTheRunningMachine)
{
    Cobblecart::StateGatedPart* part = nullptr;
    // Each flag starts at the opposite of its expected answer, so a query that was never made
    // shows up as a failure.
    bool withMachine = false, running = true, withoutMachine = true;
    std::int32_t value = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        part = Cobblecart::AddComponentTo<Cobblecart::StateGatedPart>(NewObject("TestGatedPart"));
        value = part->GetQueryValue();
        Cobblecart::GameMode* mode = s_Level->get_GameMode();
        // The mode's own machine is kept and put back before the step ends. The answers go into
        // locals and are checked afterwards, so no frame of the game runs with the borrowed state.
        Cobblecart::ContraptionController* kept = mode->runningMachine;
        Cobblecart::ContraptionController* machine = s_Level->get_Contraption();
        mode->runningMachine = machine;
        withMachine = part->GetQueryFlag();
        // The same machine is set for both queries, so the physics flag is the only thing that
        // changes between the true answer and the false one. It is set back to false before the
        // machine is taken away.
        machine->isPhysicsActive = true;
        running = part->GetQueryFlag();
        machine->isPhysicsActive = false;
        mode->runningMachine = nullptr;
        withoutMachine = part->GetQueryFlag();
        mode->runningMachine = kept;
        ZizavEngine::Object::Destroy(part->get_gameObject());
    }));
    EXPECT_EQ(2, value);
    EXPECT_TRUE(withMachine);
    EXPECT_FALSE(running);
    EXPECT_FALSE(withoutMachine);
}

// A lever turning from 0 down to -60 at 30 degrees a unit, firing "Hide" at a panel.
class LeverRig
{
public:
    // Only stores the harness. The objects are built in Make, because fatal assertions need a
    // function that returns void and cannot be used in a constructor.
    explicit LeverRig(plat::testing::LifecycleHarness* harness)
        : harness(harness) {}
    // Builds the lever, waits a frame and measures the screen scale. Callers wrap it in
    // ASSERT_NO_FATAL_FAILURE, since a fatal assertion in here returns from this function alone
    // and the test would otherwise go on with a half-built rig.
    void Make()
    {
        ASSERT_TRUE(harness->Step([&] {
            ZizavEngine::GameObject* holder = NewObject("TestLever");
            holder->get_transform()->set_position(Vector3 {0.0f, 0.0f, 0.0f});
            handle = NewObject("TestLeverHandle", holder->get_transform())->get_transform();
            target = NewObject("TestLeverTarget");
            // The panel makes the message visible from outside: when "Hide" reaches it the target
            // goes inactive, so the tests read the target's active flag to see whether the message
            // was sent.
            Cobblecart::AddComponentTo<Cobblecart::SimplePanel>(target);
            lever = Cobblecart::AddComponentTo<Cobblecart::DragLever>(holder);
            lever->kind = Cobblecart::DragLever::kLever;
            lever->handle = handle;
            // The end stop is 60 degrees below rest, and at 30 degrees a unit the finger has to
            // travel 2 units down to reach it. The distances in the tests are chosen around that
            // figure.
            lever->firedValue = Vector3 {0.0f, 0.0f, -60.0f};
            lever->dragFactor = 30.0f;
            lever->messageTarget = target;
            lever->messageName = System::String::New("Hide");
        }));
        ASSERT_TRUE(harness->Frames(1));
        // No camera is set by the rig, so the lever must have found one for itself during the
        // frame above. The measurement below goes through that same camera.
        ASSERT_TRUE(IsAlive(lever->inputCamera));
        ASSERT_TRUE(harness->Step([&] {
            // Two screen points 100 pixels apart, at the same depth, are turned into world points.
            // If they lie 2.5 units apart, the scale is 100 / 2.5 = 40 pixels a unit.
            const Vector3 a = lever->inputCamera->ScreenToWorldPoint(Vector3 {0.0f, 0.0f, 10.0f});
            const Vector3 b = lever->inputCamera->ScreenToWorldPoint(Vector3 {0.0f, 100.0f, 10.0f});
            pixelsPerUnit = 100.0f / (b.y - a.y);
        }));
        ASSERT_GT(pixelsPerUnit, 0.0f);
    }
    // Runs on each way out of a test, also after a failed assertion, so a broken test leaves no
    // lever behind for the next. The target is not a child of the holder and has to be destroyed
    // by itself.
    ~LeverRig()
    {
        // Make may have failed before the lever was created, and then there is nothing to reach
        // the holder through.
        if (lever == nullptr)
            return;
        EXPECT_TRUE(harness->Step([&] {
            ZizavEngine::Object::Destroy(lever->get_gameObject());
            ZizavEngine::Object::Destroy(target);
        }));
    }
    // The finger this many world units below the press point.
    Vector3 Below(float units) { return Vector3 {512.0f, 384.0f - units * pixelsPerUnit, 10.0f}; }
    // Hands the lever an input code directly, in a step of its own, without going through the
    // scripted pointer. The position is in screen pixels, as Below returns it; the result says
    // whether the step ran.
    bool Input(std::int32_t code, Vector3 at)
    {
        return harness->Step([&] { lever->OnNotifyArgs(code, at); });
    }
    // Reads the angle in a separate step, so it shows the lever as the last input or frame left
    // it.
    float Angle()
    {
        float a = 0.0f;
        harness->Step([&] { a = lever->LeverAngle(); });
        return a;
    }

    plat::testing::LifecycleHarness* harness;

    // These belong to the scene. They stay null until Make has run, and the destructor uses the
    // lever's pointer to tell whether there is anything to clean up.
    Cobblecart::DragLever* lever = nullptr;
    ZizavEngine::Transform* handle = nullptr;
    ZizavEngine::GameObject* target = nullptr;
    // Measured by Make and needed by Below. At 40 pixels a unit, Below(1.0f) gives a y of 384 - 40
    // = 344; a negative distance gives a point above the press.
    float pixelsPerUnit = 0.0f;
};

// Kept outside the test because the listener is a plain function and cannot capture a local. The
// test empties it before it starts listening.
std::vector<int> s_IndicatorEvents;
void HeardIndicator(System::Object*, const Cobblecart::PartCountReachedEvent& event)
{
    s_IndicatorEvents.push_back(event.partType);
}

// Follows two indicators through dark, lit and, for the wings, dark again. The wing indicator
// depends on the number of parts in the machine, the switch indicator on the mode's suppressHints
// flag, and both tell their change through the same event.
TEST_F(GameSmallBehavioursStartup, APartCountIndicatorLightsAndShakesOnceTheMachineHoldsItsCountAndTheSwitchsShowsTheModesLook)
{
    namespace Names = Manifest::SmallBehaviours;
    namespace PartTypes = Manifest::PartTypes;
    Cobblecart::ContraptionController* machine = s_Level->get_Contraption();
    ASSERT_NE(nullptr, machine);
    s_IndicatorEvents.clear();
    // Paired with the RemoveListener call at the end, which must name the same function. The
    // suite's player lives on after this test, and so would the listener.
    Cobblecart::TypedEvent<Cobblecart::PartCountReachedEvent>::AddListener(nullptr, &HeardIndicator);
    Cobblecart::PartCountIndicator* wings = nullptr;
    Cobblecart::PartCountIndicator* switches = nullptr;
    ZizavEngine::Renderer* look = nullptr;
    int held = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The level's machine may already hold wings, so the count asked for below is set relative
        // to this one and not as a fixed number.
        held = machine->CountPartsOfType(PartTypes::kWing);
        // Builds an indicator on an inactive object with a marker child of the expected name. Type
        // and sprites are filled in before the caller activates it, so its first run finds them
        // complete.
        const auto make = [](const char* name, int type) {
            ZizavEngine::GameObject* object = NewObject(name);
            object->SetActive(false);
            ZizavEngine::GameObject* marker = NewObject(Names::kIndicatorChild, object->get_transform());
            Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(marker);
            auto* made = Cobblecart::AddComponentTo<Cobblecart::PartCountIndicator>(object);
            made->partType = type;
            made->sprites = plat::do2rur::New<System::Collections::Generic::List<Cobblecart::SpriteAnimation*>>();
            // The off look is added first and the on look second, under the names that the checks
            // further down compare with.
            for (const char* sprite : {Names::kIndicatorFlagOff, Names::kIndicatorFlagOn})
            {
                auto* animation = plat::do2rur::New<Cobblecart::SpriteAnimation>();
                animation->name = System::String::New(sprite);
                animation->loop = true;
                made->sprites->Add(animation);
            }
            return made;
        };
        wings = make("TestWingIndicator", PartTypes::kWing);
        // Asks for three wings more than there are. With none in the machine it needs 3: it is
        // dark at 0, lit once three are placed, and dark again at 2 after one is removed.
        wings->SetValue(held + 3);
        look = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(wings->get_transform()->Find(System::String::New(Names::kIndicatorChild))->get_gameObject());
        switches = make("TestSwitchIndicator", Cobblecart::PartCountIndicator::kSwitchType);
        wings->get_gameObject()->SetActive(true);
        switches->get_gameObject()->SetActive(true);
        s_Level->get_GameMode()->suppressHints = false;
    }));
    ASSERT_TRUE(RunFor(0.3f));
    // Two wings short: dark and still, its renderers off; the switch's indicator shows the off look.
    EXPECT_FALSE(wings->get_IsLit());
    EXPECT_FALSE(look->get_enabled());
    ASSERT_NE(nullptr, switches->get_Selector());
    // Reads the look an indicator is heading for. A queued animation is the newer choice and goes
    // before the one still current; with neither, an empty string comes back and matches no look.
    const auto shown = [](Cobblecart::PartCountIndicator* indicator) {
        Cobblecart::SpriteAnimation* animation = indicator->get_Selector()->get_Queued() != nullptr ? indicator->get_Selector()->get_Queued() : indicator->get_Selector()->get_Current();
        return animation != nullptr ? animation->name->ToUtf8() : std::string();
    };
    EXPECT_EQ(Names::kIndicatorFlagOff, shown(switches));
    EXPECT_TRUE(s_IndicatorEvents.empty());
    // Three more wings: within a refresh it lights, tells its part type once, reports the
    // wing's achievement, and its marker shakes about its place below the middle.
    std::vector<std::pair<int, int>> cells;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Goes through the cells row by row, from x -4 to 7 and y 0 to 5, and fills the first
        // three empty ones. The cells are remembered so that the same wings can be taken out
        // later. Were fewer than three free, the count below would fail.
        for (int y = 0; y < 6 && cells.size() < 3; ++y)
            for (int x = -4; x < 8 && cells.size() < 3; ++x)
                if (machine->FindPartAt(x, y) == nullptr)
                {
                    Cobblecart::BasePart* wing = Cobblecart::LevelPartPrefabs(*s_Level).SpawnPartObject(PartTypes::kWing);
                    machine->PlacePart(x, y, wing, false);
                    cells.emplace_back(x, y);
                }
        EXPECT_EQ(held + 3, machine->CountPartsOfType(PartTypes::kWing));
    }));
    ASSERT_TRUE(RunFor(0.3f));
    EXPECT_TRUE(wings->get_IsLit());
    EXPECT_TRUE(look->get_enabled());
    // The whole list is compared, so a second event for the same lighting would fail as well as a
    // missing one.
    EXPECT_EQ(std::vector<int> {PartTypes::kWing}, s_IndicatorEvents);
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
        EXPECT_EQ(100.0, reporter->GetProgress(System::String::New(Names::kIndicatorAchievement)));
    }));
    std::vector<Vector3> marks;
    for (int frame = 0; frame < 4; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        marks.push_back(look->get_transform()->get_localPosition());
        // The marker's rest place is (0, -0.1) and it may stray 0.075 from it, with 0.0001 for
        // rounding. At (0.03, -0.14) the distance is hypot(0.03, -0.04) = 0.05, which passes.
        EXPECT_LE(std::hypot(marks.back().x, marks.back().y + 0.1f), 0.0751f);
        EXPECT_EQ(0.0f, marks.back().z);
    }
    // One difference between any two neighbouring frames is enough, so a shake that happens to
    // repeat a position once does not fail the test.
    EXPECT_TRUE(marks[0].x != marks[1].x || marks[1].x != marks[2].x || marks[2].x != marks[3].x);
    // Lit it stays, and tells nothing more; the mode's flag turns the switch's look on.
    ASSERT_TRUE(s_Harness->Step([&] { s_Level->get_GameMode()->suppressHints = true; }));
    ASSERT_TRUE(RunFor(0.3f));
    EXPECT_EQ(Names::kIndicatorFlagOn, shown(switches));
    EXPECT_TRUE(switches->get_IsLit());
    // The wing's entry is still there just once although it stayed lit through another wait, and
    // the switch's own type has been added after it.
    EXPECT_EQ((std::vector<int> {PartTypes::kWing, Cobblecart::PartCountIndicator::kSwitchType}), s_IndicatorEvents);
    // One wing gone: dark again.
    ASSERT_TRUE(s_Harness->Step([&] {
        // Taking a part out of its cell does not destroy it, so the returned part is destroyed
        // here.
        Cobblecart::BasePart* removed = machine->RemovePartAtCell(cells[0].first, cells[0].second);
        if (removed != nullptr)
            ZizavEngine::Object::Destroy(removed->get_gameObject());
    }));
    ASSERT_TRUE(RunFor(0.3f));
    EXPECT_FALSE(wings->get_IsLit());
    EXPECT_FALSE(look->get_enabled());
    ASSERT_TRUE(s_Harness->Step([&] {
        // Starts at 1 because the first cell was emptied above. Together with the flag set back
        // below, this returns the shared machine and mode to the state the test began with.
        for (size_t i = 1; i < cells.size(); ++i)
            if (Cobblecart::BasePart* removed = machine->RemovePartAtCell(cells[i].first, cells[i].second))
                ZizavEngine::Object::Destroy(removed->get_gameObject());
        s_Level->get_GameMode()->suppressHints = false;
        ZizavEngine::Object::Destroy(wings->get_gameObject());
        ZizavEngine::Object::Destroy(switches->get_gameObject());
    }));
    Cobblecart::TypedEvent<Cobblecart::PartCountReachedEvent>::RemoveListener(nullptr, &HeardIndicator);
}

// Drives the lever by direct input through a half pull, a push above rest, a full pull and the
// spring back.
TEST_F(GameSmallBehavioursStartup, APulledLeverTurnsByItsFactorFiresAtItsEndStopAndSpringsBack)
{
    LeverRig rig(s_Harness);
    ASSERT_NO_FATAL_FAILURE(rig.Make());
    ASSERT_TRUE(rig.Input(Cobblecart::DragLever::kPress, rig.Below(0.0f)));
    EXPECT_TRUE(rig.lever->isDragging);
    // One unit at 30 degrees a unit gives -30, half of the way to the stop, so nothing has fired
    // and the panel is still shown.
    ASSERT_TRUE(rig.Input(Cobblecart::DragLever::kDrag, rig.Below(1.0f)));
    EXPECT_NEAR(-30.0f, rig.Angle(), 0.05f);
    EXPECT_EQ(0, rig.lever->get_FireCount());
    EXPECT_TRUE(rig.target->get_activeSelf());

    // Upward past the rest pose stops at rest.
    ASSERT_TRUE(rig.Input(Cobblecart::DragLever::kDrag, rig.Below(-1.0f)));
    EXPECT_NEAR(0.0f, rig.Angle(), 0.05f);
    ASSERT_TRUE(rig.Input(Cobblecart::DragLever::kDrag, rig.Below(1.0f)));
    // At this factor 2.5 units are worth 75 degrees, more than the 60 to the stop, so the angle
    // ends at -60. Reaching the stop fires and also ends the drag, without a release from the
    // finger.
    ASSERT_TRUE(rig.Input(Cobblecart::DragLever::kDrag, rig.Below(2.5f)));
    EXPECT_NEAR(-60.0f, rig.Angle(), 0.05f);
    EXPECT_EQ(1, rig.lever->get_FireCount());
    EXPECT_FALSE(rig.lever->isDragging);
    EXPECT_FALSE(rig.target->get_activeSelf());

    // Fired, it springs back to rest; a drag without a press does nothing.
    ASSERT_TRUE(RunFor(0.5f));
    // The tolerance is ten times wider than during the drag, because here the lever has been
    // moving back by itself over a number of frames instead of being set to an exact angle.
    EXPECT_NEAR(0.0f, rig.Angle(), 0.5f);
    ASSERT_TRUE(rig.Input(Cobblecart::DragLever::kDrag, rig.Below(2.0f)));
    EXPECT_NEAR(0.0f, rig.Angle(), 0.5f);
}

// Turns the handle directly, without any input, and checks only how the angle is read back.
TEST_F(GameSmallBehavioursStartup, ALeverReadsItsAngleBelowZero)
{
    LeverRig rig(s_Harness);
    ASSERT_NO_FATAL_FAILURE(rig.Make());
    struct Case
    {
        float z, reads;
    };
    // Turns are read as negative angles: 350 gives 350 - 360 = -10 and 270 gives -90. An angle of
    // 0 must stay 0 and not become -360, as rest is measured from it.
    for (const Case& c : {Case {0.0f, 0.0f}, Case {350.0f, -10.0f}, Case {-45.0f, -45.0f}, Case {270.0f, -90.0f}})
    {
        ASSERT_TRUE(s_Harness->Step([&] { rig.handle->set_localRotation(ZizavEngine::QuaternionMath::Euler(0.0f, 0.0f, c.z)); }));
        EXPECT_NEAR(c.reads, rig.Angle(), 0.01f) << c.z;
    }
}

// A tap has no drag distance, so the lever plays the whole pull by itself. The test looks at it in
// the middle and after its end, with a second tap sent in between.
TEST_F(GameSmallBehavioursStartup, ATapPlaysThePullOnceAndFiresASecondTapWithinItIsIgnored)
{
    LeverRig rig(s_Harness);
    ASSERT_NO_FATAL_FAILURE(rig.Make());
    // Press and release in one frame: a tap.
    ASSERT_TRUE(s_Harness->Step([&] {
        rig.lever->OnNotifyArgs(Cobblecart::DragLever::kPress, rig.Below(0.0f));
        rig.lever->OnNotifyArgs(Cobblecart::DragLever::kRelease, rig.Below(0.0f));
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(rig.lever->isBusy);
    EXPECT_TRUE(rig.lever->get_IsAnimating());
    ASSERT_TRUE(s_Harness->Step([&] {
        // Sent while the lever is busy with the first tap. It must be dropped, not kept for later,
        // which the last wait of this test makes sure of.
        rig.lever->OnNotifyArgs(Cobblecart::DragLever::kPress, rig.Below(0.0f));
        rig.lever->OnNotifyArgs(Cobblecart::DragLever::kRelease, rig.Below(0.0f));
    }));
    // Partway through, the handle is between rest and the end stop.
    ASSERT_TRUE(RunFor(0.15f));
    const float midway = rig.Angle();
    // The bounds are wide on purpose: they prove that the handle is on its way and neither at rest
    // nor at the stop, without fixing the speed of the pull. The fire count is still 0, as firing
    // belongs to the end stop.
    EXPECT_LT(midway, -5.0f);
    EXPECT_GT(midway, -59.0f);
    EXPECT_EQ(0, rig.lever->get_FireCount());
    ASSERT_TRUE(RunFor(0.4f));
    EXPECT_EQ(1, rig.lever->get_FireCount());
    EXPECT_FALSE(rig.lever->isBusy);
    EXPECT_FALSE(rig.lever->get_IsAnimating());
    // Waits about as long again as one pull took. Had the second tap been stored, it would have
    // played and raised the count to 2 by now.
    ASSERT_TRUE(RunFor(0.4f));
    EXPECT_EQ(1, rig.lever->get_FireCount());
}

// First leaves a lever locked halfway, then turns the same rig into a slider and takes it through
// the same limits along an axis instead of an angle.
TEST_F(GameSmallBehavioursStartup, ALockedLeverStaysWhereItWasLetGoAndASliderMovesDownItsAxis)
{
    LeverRig rig(s_Harness);
    ASSERT_NO_FATAL_FAILURE(rig.Make());
    ASSERT_TRUE(rig.Input(Cobblecart::DragLever::kPress, rig.Below(0.0f)));
    ASSERT_TRUE(rig.Input(Cobblecart::DragLever::kDrag, rig.Below(1.0f)));
    // Locked before the finger is taken away, so the cancel that follows finds the lock in place
    // and the handle keeps its -30 degrees. Cancelled without the lock, it would spring back.
    ASSERT_TRUE(s_Harness->Step([&] { rig.lever->SetLocked(true); }));
    ASSERT_TRUE(rig.Input(Cobblecart::DragLever::kCancel, rig.Below(1.0f)));
    ASSERT_TRUE(RunFor(0.3f));
    EXPECT_NEAR(-30.0f, rig.Angle(), 0.05f);
    // Unlocking alone is enough to send the handle back; no new input is given.
    ASSERT_TRUE(s_Harness->Step([&] { rig.lever->SetLocked(false); }));
    ASSERT_TRUE(RunFor(0.5f));
    EXPECT_NEAR(0.0f, rig.Angle(), 0.5f);

    // A slider: down its own y, held at rest above and fired at its end stop below.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The lever is changed over in place. The handle's rotation and position are reset as
        // well, since the slider works on the position and what remained of the rotation would
        // stay on it.
        rig.lever->kind = Cobblecart::DragLever::kSlider;
        rig.lever->dragFactor = 1.0f;
        rig.lever->restValue = Vector3 {0.0f, 0.0f, 0.0f};
        rig.lever->firedValue = Vector3 {0.0f, -2.0f, 0.0f};
        rig.handle->set_localRotation(ZizavEngine::QuaternionMath::get_identity());
        rig.handle->set_localPosition(rig.lever->restValue);
    }));
    ASSERT_TRUE(rig.Input(Cobblecart::DragLever::kPress, rig.Below(0.0f)));
    // With a factor of 1, one unit of the finger moves the handle one unit: 1.5 down gives -1.5, 1
    // up is held at 0, and 3 down is held at the stop of -2 and fires.
    ASSERT_TRUE(rig.Input(Cobblecart::DragLever::kDrag, rig.Below(1.5f)));
    EXPECT_NEAR(-1.5f, rig.handle->get_localPosition().y, 0.01f);
    ASSERT_TRUE(rig.Input(Cobblecart::DragLever::kDrag, rig.Below(-1.0f)));
    EXPECT_NEAR(0.0f, rig.handle->get_localPosition().y, 0.01f);
    ASSERT_TRUE(rig.Input(Cobblecart::DragLever::kDrag, rig.Below(3.0f)));
    EXPECT_NEAR(-2.0f, rig.handle->get_localPosition().y, 0.01f);
    // The count is 1 for the whole rig: the earlier lever pull went only to 30 of its 60 degrees
    // and never fired.
    EXPECT_EQ(1, rig.lever->get_FireCount());
    ASSERT_TRUE(RunFor(0.5f));
    EXPECT_NEAR(0.0f, rig.handle->get_localPosition().y, 0.05f);

    // An offset is taken from rest.
    ASSERT_TRUE(s_Harness->Step([&] {
        rig.lever->SetLocked(true);
        // Locked so that the handle is not drawn back after being moved. The spring has left it
        // within 0.05 of rest, while the result must match -0.5 to 0.0001, so the offset cannot
        // have been added to the current place.
        rig.lever->SetOffset(0.0f, -0.5f, 0.0f);
    }));
    EXPECT_NEAR(-0.5f, rig.handle->get_localPosition().y, 1e-4f);
}
}

namespace
{
// The live objects whose names start with the prefix.
std::vector<ZizavEngine::GameObject*> ObjectsNamed(const std::string& prefix)
{
    std::vector<ZizavEngine::GameObject*> found;
    // Looks for transforms, since that is the component through which a scene object of any kind
    // can be found, and goes from each one to its object's name.
    plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::Transform>());
    for (std::int32_t i = 0; i < all->Length(); ++i)
    {
        auto* transform = plat::do2rur::As<ZizavEngine::Transform>((*all)[i]);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix without scanning the rest of the name.
        if (transform->get_gameObject()->get_name()->ToUtf8().rfind(prefix, 0) == 0)
            found.push_back(transform->get_gameObject());
    }
    return found;
}

// Gives each renderer a material of its own, so a change made to one test object's material cannot
// show on another.
ZizavEngine::Renderer* AddTintable(ZizavEngine::GameObject* object, ZizavEngine::Shader* shader)
{
    auto* renderer = Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(object);
    renderer->set_sharedMaterial(plat::do2rur::New<ZizavEngine::Material>(shader));
    return renderer;
}
}

// Shows a three-part model, checks the copy's place, layer, sorting and material, then shows it
// again to see the first copy replaced.
TEST_F(GameSmallBehavioursStartup, AModelPreviewShowsOneTintedCopyOnItsLayerAndReplacesIt)
{
    Cobblecart::ModelPreview* preview = nullptr;
    ZizavEngine::GameObject* prefab = nullptr;
    ZizavEngine::Shader* flat = nullptr;
    const ZizavEngine::Color tint {0.2f, 0.4f, 0.6f, 0.8f};
    ASSERT_TRUE(s_Harness->Step([&] {
        // The model starts with one shader and the preview is given another, so a renderer the
        // preview missed can be told apart by its shader.
        ZizavEngine::Shader* sprite = ZizavEngine::Shader::Find(System::String::New(Manifest::Shaders::kSprite));
        flat = ZizavEngine::Shader::Find(System::String::New(Manifest::Shaders::kUnlitColor));
        prefab = NewObject("TestPreviewModel");
        // Placed away from the preview's own position, so the check below can tell a copy moved to
        // the preview from one that kept the model's place.
        prefab->get_transform()->set_position(Vector3 {5.0f, 6.0f, 7.0f});
        AddTintable(prefab, sprite);
        AddTintable(NewObject("TestPreviewWheelA", prefab->get_transform()), sprite);
        ZizavEngine::GameObject* hidden = NewObject("TestPreviewWheelB", prefab->get_transform());
        AddTintable(hidden, sprite);
        // An inactive part has to be prepared like the others. The search below includes inactive
        // objects for the same reason.
        hidden->SetActive(false);
        ZizavEngine::GameObject* holder = NewObject("TestPreview");
        holder->set_layer(5);
        holder->get_transform()->set_position(Vector3 {-3.0f, 2.0f, 0.0f});
        preview = Cobblecart::AddComponentTo<Cobblecart::ModelPreview>(holder);
        preview->previewShader = flat;
        preview->previewColor = tint;
        // Called before any model has been shown, so clearing an empty preview must do no harm.
        preview->ClearModel();
        preview->ShowModel(prefab);
    }));
    ASSERT_TRUE(IsAlive(preview->model));
    ZizavEngine::GameObject* first = preview->model;
    EXPECT_EQ(preview->get_transform(), first->get_transform()->get_parent());
    EXPECT_EQ((Vector3 {-3.0f, 2.0f, 0.0f}), first->get_transform()->get_position());
    std::int32_t tinted = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        plat::do2rur::Array<ZizavEngine::Component*>* renderers = first->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::Renderer>(), true);
        for (std::int32_t i = 0; i < renderers->Length(); ++i)
        {
            auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i]);
            EXPECT_EQ(5, renderer->get_gameObject()->get_layer());
            EXPECT_EQ(1, renderer->get_sortingOrder());
            EXPECT_EQ(std::string(Manifest::ModelPreview::PreviewSortingLayer), renderer->get_sortingLayerName()->ToUtf8());
            ZizavEngine::Material* material = renderer->get_sharedMaterial();
            EXPECT_EQ(flat, material->get_shader());
            const ZizavEngine::Color color = material->get_color();
            EXPECT_EQ((std::vector<float> {tint.r, tint.g, tint.b, tint.a}), (std::vector<float> {color.r, color.g, color.b, color.a}));
            tinted += material->get_shader() == flat ? 1 : 0;
        }
        // The prefab keeps its own materials.
        EXPECT_NE(flat, Cobblecart::GetComponentOf<ZizavEngine::MeshRenderer>(prefab)->get_sharedMaterial()->get_shader());
        preview->ShowModel(prefab);
    }));
    // The model itself and its two wheels make three. The count also keeps the loop above from
    // passing because it found no renderers.
    EXPECT_EQ(3, tinted);
    // The old copy is gone only after a frame, so neither its death nor the child count is checked
    // in the step that replaced it.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(IsAlive(first));
    EXPECT_TRUE(IsAlive(preview->model));
    EXPECT_EQ(1, preview->get_transform()->get_childCount());
    ASSERT_TRUE(s_Harness->Step([&] { preview->ClearModel(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, preview->get_transform()->get_childCount());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(preview->get_gameObject());
        ZizavEngine::Object::Destroy(prefab);
    }));
}

// The two configuration values a menu panel's layout reads, put back after a test changed them.
struct SavedLayoutSettings
{
    // Points at the game's live settings and is not a copy of them, so the two saved fields are
    // the only record of the earlier state.
    Cobblecart::GameConfigData* settings = nullptr;
    System::String* text1 = nullptr;
    bool flag8 = false;

    // Must be called before the first change, otherwise the changed values are what gets saved.
    void Take(Cobblecart::GameConfigData* from)
    {
        settings = from;
        text1 = from->Text1;
        flag8 = from->Flag8;
    }
    // Needs an earlier Take, as the settings pointer is null until then. It writes back these two
    // fields and no others.
    void Restore()
    {
        settings->Text1 = text1;
        settings->Flag8 = flag8;
    }
};

// Takes a complete panel through the plain, the shifted and the fixed configuration in turn. The
// settings are changed while the panel lives, and the layout is applied again by hand each time.
TEST_F(GameSmallBehavioursStartup, AMenuPanelLaysItsButtonsOutByTheConfiguration)
{
    namespace Names = Manifest::MenuPanelLayout;
    Cobblecart::MenuPanelLayout* layout = nullptr;
    std::map<std::string, ZizavEngine::Transform*> children;
    const Vector3 homeA {1.0f, -1.0f, 0.0f}, homeB {4.0f, -1.0f, 0.0f};
    Cobblecart::GameConfigData* settings = nullptr;
    SavedLayoutSettings saved;
    ASSERT_TRUE(s_Harness->Step([&] {
        settings = Cobblecart::GameConfig::get_Settings();
        saved.Take(settings);
        settings->Flag8 = false;
        ZizavEngine::GameObject* panel = NewObject("TestMenuPanel");
        // Inactive until the six children are in place, so the positions that the layout takes as
        // home are the ones set here.
        panel->SetActive(false);
        for (const char* name : {Names::ChildA, Names::ChildB, Names::ChildC, Names::ChildD, Names::ChildE, Names::ChildF})
        {
            children[name] = NewObject(name, panel->get_transform())->get_transform();
            children[name]->set_localPosition(Vector3 {2.0f, 2.0f, 0.0f});
        }
        children[Names::ChildA]->set_localPosition(homeA);
        children[Names::ChildB]->set_localPosition(homeB);
        layout = Cobblecart::AddComponentTo<Cobblecart::MenuPanelLayout>(panel);
        panel->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(homeA, layout->homePositionA);
    EXPECT_EQ(homeB, layout->homePositionB);
    EXPECT_TRUE(children[Names::ChildF]->get_gameObject()->get_activeSelf());
    EXPECT_EQ(homeA, children[Names::ChildA]->get_localPosition());

    // Shifted twice: once the distance left of home, the gap's button hidden; back again.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The layout is applied twice to show that the shift is counted from home and not from the
        // current place. The first button goes from 1 to 1 - 3.74 = -2.74; shifting it again from
        // there would give -6.48.
        settings->Flag8 = true;
        layout->ApplyLayout();
        layout->ApplyLayout();
    }));
    EXPECT_FALSE(children[Names::ChildF]->get_gameObject()->get_activeSelf());
    EXPECT_NEAR(homeA.x - 3.74f, children[Names::ChildA]->get_localPosition().x, 1e-5f);
    EXPECT_NEAR(homeB.x - 3.74f, children[Names::ChildB]->get_localPosition().x, 1e-5f);
    EXPECT_FLOAT_EQ(homeB.y, children[Names::ChildB]->get_localPosition().y);
    ASSERT_TRUE(s_Harness->Step([&] {
        settings->Flag8 = false;
        layout->ApplyLayout();
    }));
    EXPECT_TRUE(children[Names::ChildF]->get_gameObject()->get_activeSelf());
    EXPECT_EQ(homeB, children[Names::ChildB]->get_localPosition());

    // The fixed configuration: five hidden, the emblem enlarged at the centre, nothing moved.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The settings are restored before this step ends, so no frame of the game runs with the
        // fixed text in place. The results stay on the children and can be checked afterwards.
        settings->Text1 = System::String::New(Manifest::Config::kText1FixedValue);
        layout->ApplyConfigScale();
        layout->ApplyLayout();
        saved.Restore();
    }));
    for (const char* name : {Names::ChildA, Names::ChildB, Names::ChildD, Names::ChildE, Names::ChildF})
        EXPECT_FALSE(children[name]->get_gameObject()->get_activeSelf()) << name;
    EXPECT_TRUE(children[Names::ChildC]->get_gameObject()->get_activeSelf());
    EXPECT_EQ((Vector3 {1.5f, 1.5f, 1.5f}), children[Names::ChildC]->get_localScale());
    // This child was placed at (2, 2, 0) above, so finding it at the origin shows that it was
    // moved there.
    EXPECT_EQ((Vector3 {0.0f, 0.0f, 0.0f}), children[Names::ChildC]->get_localPosition());
    // Flag8 was still false when the layout was applied, so the second button keeps its home and
    // no shift is mixed into the fixed configuration.
    EXPECT_EQ(homeB, children[Names::ChildB]->get_localPosition());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(layout->get_gameObject()); }));
}

// Gives the panel just two of its six children and runs it through the same configurations, so
// each lookup that finds nothing has to be passed over.
TEST_F(GameSmallBehavioursStartup, AMenuPanelWithoutSomeOfItsChildrenLaysOutTheOthers)
{
    namespace Names = Manifest::MenuPanelLayout;
    Cobblecart::MenuPanelLayout* layout = nullptr;
    std::map<std::string, ZizavEngine::Transform*> children;
    const Vector3 homeA {1.0f, -1.0f, 0.0f};
    Cobblecart::GameConfigData* settings = nullptr;
    SavedLayoutSettings saved;
    ASSERT_TRUE(s_Harness->Step([&] {
        settings = Cobblecart::GameConfig::get_Settings();
        saved.Take(settings);
        // Set before the panel becomes active, so the shift is already made at startup. Home must
        // be taken before that shift: it reads 1 while the button itself stands at -2.74.
        settings->Flag8 = true;
        // No enlarged child, no gap button, one of the hidden ones and the second moved one missing.
        ZizavEngine::GameObject* panel = NewObject("TestSparseMenuPanel");
        panel->SetActive(false);
        for (const char* name : {Names::ChildA, Names::ChildE})
            children[name] = NewObject(name, panel->get_transform())->get_transform();
        children[Names::ChildA]->set_localPosition(homeA);
        layout = Cobblecart::AddComponentTo<Cobblecart::MenuPanelLayout>(panel);
        panel->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(homeA, layout->homePositionA);
    EXPECT_NEAR(homeA.x - 3.74f, children[Names::ChildA]->get_localPosition().x, 1e-5f);
    ASSERT_TRUE(s_Harness->Step([&] {
        settings->Text1 = System::String::New(Manifest::Config::kText1FixedValue);
        layout->ApplyConfigScale();
        layout->ApplyLayout();
        saved.Restore();
    }));
    for (const char* name : {Names::ChildA, Names::ChildE})
        EXPECT_FALSE(children[name]->get_gameObject()->get_activeSelf()) << name;
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(layout->get_gameObject()); }));
}

// Replaces the level's variant sets with four made-up variants, so which types are complete
// depends on nothing the level holds, then collects one variant and counts the markers and
// reveals.
TEST_F(GameSmallBehavioursStartup, ACollectionDisplayMarksCompleteTypesAndRevealsEachOnce)
{
    Cobblecart::CollectionCompleteDisplay* display = nullptr;
    ZizavEngine::GameObject* markers[3] = {};
    ZizavEngine::GameObject* lastOfType2 = nullptr;
    // Kept so that the level's own variant sets can be put back at the end; the level is shared
    // with the tests that follow.
    plat::do2rur::Array<Cobblecart::VariantSet*>* kept = Cobblecart::LevelPartLibrary::Of(s_Level)->variantSets;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Type 1 and 2 each hold one uncollected variant with the flag; type 3 holds one without.
        auto* set = plat::do2rur::New<Cobblecart::VariantSet>();
        set->variants = plat::do2rur::NewArray<ZizavEngine::GameObject*>(4);
        const struct
        {
            const char* name;
            std::int32_t category;
            bool flag;
        } variants[] = {{"TestCollectOne", 1, true}, {"TestCollectTwo", 2, true}, {"TestCollectThree", 3, false}, {"TestCollectTwoPlain", 2, false}};
        // The order of the table matters, as the variant at index 1 is picked out below as the
        // last one type 2 is waiting for. The plain variant of type 2 has no flag and must not
        // hold its completion back.
        for (std::int32_t i = 0; i < 4; ++i)
        {
            ZizavEngine::GameObject* variant = NewObject(variants[i].name);
            variant->SetActive(false);
            auto* part = Cobblecart::AddComponentTo<Cobblecart::BasePart>(variant);
            part->variantCategory = variants[i].category;
            part->flagA = variants[i].flag;
            (*set->variants)[i] = variant;
        }
        lastOfType2 = (*set->variants)[1];
        Cobblecart::LevelPartLibrary::Of(s_Level)->variantSets = plat::do2rur::NewArray<Cobblecart::VariantSet*>(1);
        (*Cobblecart::LevelPartLibrary::Of(s_Level)->variantSets)[0] = set;

        ZizavEngine::GameObject* holder = NewObject("TestCollectionDisplay");
        holder->SetActive(false);
        display = Cobblecart::AddComponentTo<Cobblecart::CollectionCompleteDisplay>(holder);
        auto* data = Cobblecart::AddComponentTo<Cobblecart::SkeletonAnimation>(NewObject("TestRevealData"));
        data->animationNames = plat::do2rur::NewArray<System::String*>(1);
        (*data->animationNames)[0] = System::String::New("Cheer");
        // Arrays of pointers to the display's fields let one loop fill the three reveals and the
        // three markers.
        Cobblecart::SkeletonReveal** reveals[3] = {&display->reveal1, &display->reveal2, &display->reveal3};
        ZizavEngine::GameObject** slots[3] = {&display->completeMarker1, &display->completeMarker2, &display->completeMarker3};
        for (int i = 0; i < 3; ++i)
        {
            // Each reveal source gets a parent of its own, so the check below can tell that a
            // reveal was put beside its own source.
            ZizavEngine::GameObject* stage = NewObject(("TestRevealStage" + std::to_string(i + 1)).c_str());
            *reveals[i] = Cobblecart::AddComponentTo<Cobblecart::SkeletonReveal>(NewObject("TestRevealSource", stage->get_transform()));
            (*reveals[i])->skeletonData = data;
            (*reveals[i])->playFirst = true;
            markers[i] = NewObject("TestCompleteMarker", holder->get_transform());
            *slots[i] = markers[i];
        }
        holder->SetActive(true);
    }));
    const auto reveals = [] { return ObjectsNamed(std::string("SkeletonAnimation") + Manifest::CollectionDisplay::RevealNameSuffix); };
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::CollectionCompleteDisplay::IsTypeComplete1());
    EXPECT_FALSE(Cobblecart::CollectionCompleteDisplay::IsTypeComplete2());
    // Type 3 has no flagged variant, so nothing is missing and it counts as complete from the
    // start.
    EXPECT_TRUE(Cobblecart::CollectionCompleteDisplay::IsTypeComplete3());
    EXPECT_FALSE(markers[0]->get_activeSelf());
    EXPECT_FALSE(markers[1]->get_activeSelf());
    EXPECT_TRUE(markers[2]->get_activeSelf());
    // The mark is set as soon as the reveal is decided on, a moment before the object exists. Any
    // refresh in that gap then finds it set and does not start a second reveal.
    EXPECT_TRUE(display->revealed3);
    // The reveal comes a frame later, far to the side, under its source's parent.
    EXPECT_TRUE(reveals().empty());
    ASSERT_TRUE(s_Harness->Frames(2));
    std::vector<ZizavEngine::GameObject*> made = reveals();
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ((Vector3 {10000.0f, 0.0f, 0.0f}), made[0]->get_transform()->get_position());
    EXPECT_EQ(display->reveal3->get_transform()->get_parent(), made[0]->get_transform()->get_parent());
    auto* skeleton = Cobblecart::GetComponentOf<Cobblecart::SkeletonAnimation>(made[0]);
    ASSERT_NE(nullptr, skeleton);
    EXPECT_EQ(1, skeleton->get_InitializeCount());
    EXPECT_EQ(std::string("Cheer"), skeleton->get_StateText()->ToUtf8());

    // The last flagged variant of type 2 collected: its marker and one reveal, once.
    ASSERT_TRUE(s_Harness->Step([&] {
        // Refreshed once before the variant is collected and twice after it. The first must not
        // reveal type 3 again, and the last must not reveal type 2 a second time.
        display->RefreshDisplay();
        Cobblecart::ObjectNameFlags::Set(lastOfType2, "test");
        display->RefreshDisplay();
        display->RefreshDisplay();
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(markers[1]->get_activeSelf());
    EXPECT_FALSE(markers[0]->get_activeSelf());
    made = reveals();
    // One reveal from type 3 at the start and one from type 2 now. Four refreshes or startups have
    // no bearing on the number, only the types that became complete.
    ASSERT_EQ(2u, made.size());
    EXPECT_TRUE(display->revealed2);
    EXPECT_FALSE(display->revealed1);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::LevelPartLibrary::Of(s_Level)->variantSets = kept;
        // The reveals hang under their sources' parents and not under the display, so destroying
        // the display would leave them in the scene.
        for (ZizavEngine::GameObject* object : made)
            ZizavEngine::Object::Destroy(object);
        ZizavEngine::Object::Destroy(display->get_gameObject());
    }));
}

namespace
{
// A roll of 20 units' height (768 reference pixels) under a scrolling panel.
Cobblecart::ScrollingPanel* MakeRoll()
{
    // The content stays a separate object at the scene's root, with the panel only pointing at it.
    // For that reason the tests destroy the content and the panel one by one.
    ZizavEngine::GameObject* roll = NewObject("TestScrollContent");
    roll->SetActive(false);
    auto* quad = Cobblecart::AddComponentTo<Cobblecart::AtlasQuad>(roll);
    quad->quadWidth = 512;
    quad->quadHeight = 768;
    auto* panel = Cobblecart::AddComponentTo<Cobblecart::ScrollingPanel>(NewObject("TestScrollingPanel"));
    panel->content = roll;
    return panel;
}
}

// Watches the content rise by itself, then uses the scripted pointer to press it, drag it down,
// drag it up and let go.
TEST_F(GameSmallBehavioursStartup, AScrollingPanelRisesFromBelowTheViewAndADragCannotTakeItLower)
{
    Cobblecart::ScrollingPanel* panel = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { panel = MakeRoll(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(panel->autoScroll);
    float start = 0.0f, startY = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        start = ZizavEngine::Time::get_time();
        startY = panel->contentPosition.y;
    }));
    // Placed at -size/2 - 7 and risen by its first frame.
    EXPECT_NEAR(-17.0f, startY, 0.1f);
    ASSERT_TRUE(RunFor(1.0f));
    float now = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] { now = ZizavEngine::Time::get_time(); }));
    // The rise is 2 units a second, worked out from the time that really passed and not from the 1
    // second asked for, because the wait ends on a whole frame.
    EXPECT_NEAR(startY + 2.0f * (now - start), panel->contentPosition.y, 0.05f);
    EXPECT_FLOAT_EQ(panel->contentPosition.y, panel->content->get_transform()->get_position().y);

    // Pressed, the rise stops; dragged downwards below the bottom bound it stays where it was.
    s_Pointer.position = Vector3 {512.0f, 400.0f, 0.0f};
    s_Pointer.pressed = true;
    s_Pointer.held = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(panel->autoScroll);
    const float pressedY = panel->contentPosition.y;
    // The pointer goes 200 pixels down and stays there for three frames, so a panel that gave way
    // a little each frame would be noticed.
    s_Pointer.position = Vector3 {512.0f, 200.0f, 0.0f};
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_FLOAT_EQ(pressedY, panel->contentPosition.y);
    // Dragged upwards it follows the finger.
    s_Pointer.position = Vector3 {512.0f, 600.0f, 0.0f};
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_GT(panel->contentPosition.y, pressedY + 1.0f);
    EXPECT_GT(panel->samples->Count(), 0);
    s_Pointer.held = false;
    s_Pointer.released = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(panel->autoScroll);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(panel->content);
        ZizavEngine::Object::Destroy(panel->get_gameObject());
    }));
}

// Feeds drag samples in by hand, without the pointer, to check how speed is worked out of them,
// and then sets a speed to see it fade.
TEST_F(GameSmallBehavioursStartup, AScrollingPanelsInertiaComesFromItsRecentSamplesAndDecays)
{
    Cobblecart::ScrollingPanel* panel = nullptr;
    Vector3 single {}, windowed {};
    ASSERT_TRUE(s_Harness->Step([&] {
        panel = MakeRoll();
        panel->AddDragSample(Vector3 {0.0f, 0.5f, 0.0f});
        single = panel->velocity;
    }));
    // One sample: its own delta.
    EXPECT_EQ((Vector3 {0.0f, 0.5f, 0.0f}), single);
    // Frames have to pass between the two samples, since the speed is divided by the time between
    // them and samples of one frame would share the same time.
    ASSERT_TRUE(s_Harness->Frames(3));
    float span = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        panel->AddDragSample(Vector3 {0.0f, 0.25f, 0.0f});
        windowed = panel->velocity;
        span = (*panel->samples)[panel->samples->Count() - 1]->time - (*panel->samples)[0]->time;
    }));
    ASSERT_EQ(2, panel->samples->Count());
    ASSERT_GT(span, 0.0f);
    // The deltas add up to 0.5 + 0.25 = 0.75 and are divided by the time from the first sample to
    // the last. Over 0.05 seconds that would be 15 units a second.
    EXPECT_NEAR(0.75f / span, windowed.y, 1e-3f);
    // Samples older than a tenth of a second are dropped.
    ASSERT_TRUE(RunFor(0.2f));
    ASSERT_TRUE(s_Harness->Step([&] { panel->AddDragSample(Vector3 {0.0f, 0.1f, 0.0f}); }));
    EXPECT_EQ(1, panel->samples->Count());

    // Released with speed, the content glides on and slows down.
    float before = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The automatic rise is turned off, as it would move the content upwards too and hide
        // whether the speed does.
        panel->autoScroll = false;
        panel->velocity = Vector3 {0.0f, 3.0f, 0.0f};
        before = panel->contentPosition.y;
    }));
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_GT(panel->contentPosition.y, before);
    // After ten frames the speed must have fallen but not reached zero, so a sudden stop fails as
    // much as a glide that never slows.
    EXPECT_LT(panel->velocity.y, 3.0f);
    EXPECT_GT(panel->velocity.y, 0.0f);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(panel->content);
        ZizavEngine::Object::Destroy(panel->get_gameObject());
    }));
}

// Starts a cloud one unit short of the edge in each direction and follows it frame by frame until
// it turns up at the other side.
TEST_F(GameSmallBehavioursStartup, ADrifterWrapsRoundItsIntervalInItsDirection)
{
    struct Case
    {
        float speed, from, limit, jumpsTo;
    };
    for (const Case& c : {Case {10.0f, 99.0f, 100.0f, -100.0f}, Case {-10.0f, -99.0f, -100.0f, 100.0f}})
    {
        Cobblecart::HorizontalDrifter* drifter = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            ZizavEngine::GameObject* sky = NewObject("TestDriftSky");
            ZizavEngine::GameObject* cloud = NewObject("TestDriftCloud", sky->get_transform());
            cloud->get_transform()->set_localPosition(Vector3 {c.from, 3.0f, 0.0f});
            drifter = Cobblecart::AddComponentTo<Cobblecart::HorizontalDrifter>(cloud);
            drifter->speed = c.speed;
        }));
        float furthest = c.from;
        bool wrapped = false;
        for (int frame = 0; frame < 200 && !wrapped; ++frame)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
            const float x = drifter->get_transform()->get_localPosition().x;
            // The wrap is recognised by the place it leads to. Until then each position is kept,
            // so after the loop the furthest point before the jump is known.
            if (std::fabs(x - c.jumpsTo) < 1.0f)
                wrapped = true;
            else
                furthest = x;
        }
        EXPECT_TRUE(wrapped) << c.speed;
        EXPECT_GT(std::fabs(furthest), 99.0f) << c.speed;
        // The drifter may pass the edge by as much as one frame's movement before it wraps. One
        // unit of room covers a frame of 0.1 seconds at a speed of 10.
        EXPECT_LE(std::fabs(furthest), std::fabs(c.limit) + 1.0f) << c.speed;
        EXPECT_FLOAT_EQ(3.0f, drifter->get_transform()->get_localPosition().y);
        // Destroys the sky, which takes the cloud under it along.
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(drifter->get_transform()->get_parent()->get_gameObject()); }));
    }
}

// Sets up one object for each group tag and a second, higher one in the near group, then moves the
// camera to the right and up and compares each object with its factor.
TEST_F(GameSmallBehavioursStartup, AParallaxCameraShiftsItsGroupsByTheirFactorsAndSinksTheNearGroup)
{
    namespace Tags = Manifest::Parallax;
    Cobblecart::ParallaxBackground* parallax = nullptr;
    std::map<std::string, ZizavEngine::Transform*> objects;
    ZizavEngine::GameObject* late = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Objects with the same starting place make the factor the only reason for a difference
        // later. They and the camera stand in place before the component is added, so it takes
        // these positions as the start.
        for (const char* tag : {Tags::GroupTag1, Tags::GroupTag2, Tags::GroupTag3, Tags::GroupTag4, Tags::GroupTag5, Tags::GroupTag6})
        {
            ZizavEngine::GameObject* object = NewObject(tag);
            object->set_tag(System::String::New(tag));
            object->get_transform()->set_position(Vector3 {10.0f, 5.0f, 2.0f});
            objects[tag] = object->get_transform();
        }
        ZizavEngine::GameObject* above = NewObject("TestParallaxNearAbove");
        above->set_tag(System::String::New(Tags::GroupTag6));
        above->get_transform()->set_position(Vector3 {0.0f, 9.0f, 0.0f});
        objects["above"] = above->get_transform();
        ZizavEngine::GameObject* eye = NewObject("TestParallaxCamera");
        eye->get_transform()->set_position(Vector3 {0.0f, 0.0f, -10.0f});
        parallax = Cobblecart::AddComponentTo<Cobblecart::ParallaxBackground>(eye);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(2, parallax->nearGroup->Length());
    // Which of the two near objects is found first is not fixed, so either height is accepted as
    // the top and the last check below follows the one that was taken.
    const float topY = parallax->nearGroupTopY;
    EXPECT_TRUE(topY == 5.0f || topY == 9.0f);

    // The camera one unit right: each group by its factor.
    ASSERT_TRUE(s_Harness->Step([&] { parallax->get_transform()->set_position(Vector3 {1.0f, 0.0f, -10.0f}); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // A positive factor moves a group along with the camera, a negative one against it: one unit
    // to the right takes the first group from 10 to 10.7 and the near group to 9.6.
    const std::pair<const char*, float> factors[] = {{Tags::GroupTag1, 0.7f}, {Tags::GroupTag2, 0.6f}, {Tags::GroupTag3, 0.4f}, {Tags::GroupTag4, 0.8f}, {Tags::GroupTag5, 1.0f}, {Tags::GroupTag6, -0.4f}};
    for (const auto& [tag, factor] : factors)
    {
        EXPECT_NEAR(10.0f + factor, objects[tag]->get_position().x, 1e-4f) << tag;
        EXPECT_FLOAT_EQ(5.0f, objects[tag]->get_position().y) << tag;
    }

    // A layer added now moves by its speed times the whole offset since the start.
    ASSERT_TRUE(s_Harness->Step([&] {
        late = NewObject("TestParallaxLate");
        late->get_transform()->set_position(Vector3 {20.0f, 1.0f, 3.0f});
        // Added while the camera stands one unit from its start, then judged at two. The layer
        // moves by 0.5 * 2 = 1, from 20 to 21; counted from the moment it was added it would reach
        // only 20.5.
        parallax->AddCustomLayer(late, 0.5f);
        parallax->get_transform()->set_position(Vector3 {2.0f, 0.0f, -10.0f});
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_NEAR(21.0f, late->get_transform()->get_position().x, 1e-4f);
    EXPECT_FLOAT_EQ(1.0f, late->get_transform()->get_position().y);

    // The camera one unit up: near objects at or below the top sink by 0.2, one above it is put
    // back at the top.
    ASSERT_TRUE(s_Harness->Step([&] { parallax->get_transform()->set_position(Vector3 {2.0f, 1.0f, -10.0f}); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // The near group's first object sets the top: with the lower one first, the higher one is
    // above it and is put back at the top; with the higher one first, both sink.
    EXPECT_NEAR(5.0f - 0.2f, objects[Tags::GroupTag6]->get_position().y, 1e-4f);
    // With the top at 9 the object sinks to 8.8 like the other one. With the top at 5 it starts
    // above it and is set to 5 exactly, without the 0.2.
    EXPECT_NEAR(topY == 9.0f ? 9.0f - 0.2f : 5.0f, objects["above"]->get_position().y, 1e-4f);
    ASSERT_TRUE(s_Harness->Step([&] {
        for (auto& [name, transform] : objects)
            ZizavEngine::Object::Destroy(transform->get_gameObject());
        ZizavEngine::Object::Destroy(late);
        ZizavEngine::Object::Destroy(parallax->get_gameObject());
    }));
}

// Last: leaving the panel loads another scene.
TEST_F(GameSmallBehavioursStartup, ZLeavingAScrollingPanelOpensTheEntryScreenAndRemembersTheScene)
{
    Cobblecart::ScrollingPanel* panel = nullptr;
    std::string key;
    ASSERT_TRUE(s_Harness->Step([&] {
        panel = MakeRoll();
        panel->mode = 0;
        // The seen mark is stored under the current scene's name with a suffix, so each scene has
        // its own and the key has to be built before the panel leaves.
        key = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->GetCurrentSceneName()->ToUtf8() + Manifest::ScrollingPanel::kSeenSuffix;
        // Not yet seen here, whatever ran before.
        Cobblecart::GameProgress::DeleteKey(key, Cobblecart::kStorageLocal);
        panel->Finish();
        // The mark is written in the same call that asks for the next scene, so it is already
        // there before any loading begins.
        EXPECT_EQ(1, Cobblecart::GameProgress::GetInt(key, 0, Cobblecart::kStorageLocal));
    }));
    bool menu = false;
    for (int frame = 0; frame < 3000 && !menu; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        menu = ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()->ToUtf8() == Manifest::Menus::kMainMenuScene;
        // The loop gives loading a little real time between frames, so that 3000 quick frames are
        // not used up before work outside the frame loop can finish.
        Thread::Sleep(0.0002);
    }
    EXPECT_TRUE(menu);
}

// After the last: each leave loads a scene. A panel already seen in its scene returns to the stored
// screen, and to the entry screen when none is stored.
TEST_F(GameSmallBehavioursStartup, ZZLeavingASeenScrollingPanelWithoutAStoredScreenOpensTheEntryScreen)
{
    const std::string menu = Manifest::Menus::kMainMenuScene;
    // A null and an empty name both count as nothing stored and lead to the entry screen's state,
    // while a stored scene name leads to kFlowScene. The last row repeats the first after a stored
    // name, to show that nothing of it is left over.
    const struct
    {
        const char* stored; // null: nothing stored at all
        std::int32_t target;
    } cases[] = {
        {nullptr, Cobblecart::kFlowScreen1},
        {"", Cobblecart::kFlowScreen1},
        {Manifest::Menus::kMainMenuScene, Cobblecart::kFlowScene},
        {nullptr, Cobblecart::kFlowScreen1},
    };
    for (const auto& c : cases)
    {
        const std::string label = c.stored != nullptr ? "\"" + std::string(c.stored) + "\"" : "null";
        Cobblecart::LevelFlowManager* flow = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
            ASSERT_NE(nullptr, flow);
            Cobblecart::ScrollingPanel* panel = MakeRoll();
            panel->mode = 0;
            // Built anew for each case, because the first case already leaves the level and later
            // ones start from the scene that was loaded before.
            Cobblecart::GameProgress::SetInt(flow->GetCurrentSceneName()->ToUtf8() + Manifest::ScrollingPanel::kSeenSuffix, 1, Cobblecart::kStorageLocal);
            flow->returnSceneName = c.stored != nullptr ? System::String::New(c.stored) : nullptr;
            // Compared after the leave, so exactly one load must have been asked for. All the
            // cases end in the same scene, and the name alone could not show that a new load took
            // place.
            const std::int32_t loads = flow->get_LoadCount();
            panel->Finish();
            EXPECT_EQ(loads + 1, flow->get_LoadCount()) << label;
            ASSERT_NE(nullptr, flow->askedSceneName) << label;
            EXPECT_EQ(menu, flow->askedSceneName->ToUtf8()) << label;
        }));
        // The loading screen hands the flow the state a frame after the ask.
        ASSERT_TRUE(s_Harness->Frames(1));
        // The state may still be pending or may already have been taken over by the time this
        // runs, so both are accepted. The state is also what tells the entry screen from the
        // stored scene here.
        EXPECT_TRUE(flow->get_PendingState() == c.target || (flow->get_PendingState() == Cobblecart::kFlowNone && flow->get_State() == c.target)) << label;
        bool loaded = false;
        for (int frame = 0; frame < 3000 && !loaded; ++frame)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
            // No pending state means the flow has arrived. The manager is fetched afresh on each
            // pass instead of being held through the scene change.
            ASSERT_TRUE(s_Harness->Step([&] { loaded = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->get_PendingState() == Cobblecart::kFlowNone; }));
            Thread::Sleep(0.0002);
        }
        EXPECT_TRUE(loaded) << label;
        EXPECT_EQ(menu, ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()->ToUtf8()) << label;
    }
}

// The level's own camera carries the parallax: the hills are its first far group, taken at the
// level's start where the level placed its ground, and follow seven tenths of the camera's motion.
TEST_F(GameSmallBehavioursStartup, TheLevelCamerasParallaxMovesTheHillsBySevenTenthsOfItsMotion)
{
    Cobblecart::ParallaxBackground* parallax = nullptr;
    ZizavEngine::Transform* hills = nullptr;
    Vector3 start {};
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* eye = ZizavEngine::GameObject::Find(System::String::New(Level::kCamera));
        // A failed assertion here leaves only the lambda and not the test. The check on the hills
        // after the step is what stops the test then, since they are still null.
        ASSERT_NE(nullptr, eye);
        parallax = Cobblecart::GetComponentOf<Cobblecart::ParallaxBackground>(eye);
        ASSERT_NE(nullptr, parallax);
        ASSERT_NE(nullptr, parallax->farGroup1);
        for (std::int32_t i = 0; i < parallax->farGroup1->Length(); ++i)
            if ((*parallax->farGroup1)[i]->get_name()->ToUtf8() == Manifest::LevelArt::kHills)
                hills = (*parallax->farGroup1)[i]->get_transform();
        start = eye->get_transform()->get_position();
    }));
    ASSERT_NE(nullptr, hills) << "the hills are the parallax's first far group";
    auto* base = Cobblecart::GetComponentOf<Cobblecart::ParallaxBasePosition>(hills->get_gameObject());
    ASSERT_NE(nullptr, base);
    EXPECT_FLOAT_EQ(Cobblecart::LevelSceneLayout::Of(s_Level)->groundView->get_transform()->get_position().x, base->baseX);

    // The expected place uses the offset that the parallax recorded itself and not the 3 units set
    // here, so it holds also if the camera is moved by something else in that frame. An offset of
    // 3 puts the hills 2.1 to the right of their base.
    ASSERT_TRUE(s_Harness->Step([&] { parallax->get_transform()->set_position(start + Vector3 {3.0f, 0.0f, 0.0f}); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    float offset = 0.0f, x = 0.0f, y = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        offset = parallax->cameraOffsetX;
        x = hills->get_position().x;
        y = hills->get_position().y;
        // The camera goes back to its start in the step that takes the readings, so the shared
        // level keeps its view for the tests that follow.
        parallax->get_transform()->set_position(start);
    }));
    EXPECT_NE(0.0f, offset);
    EXPECT_NEAR(base->baseX + 0.7f * offset, x, 1e-3f);
    EXPECT_GT(x, base->baseX);
    ASSERT_TRUE(s_Harness->Frames(2));
    // Checked two frames after the camera was put back: moving it sideways and back must leave the
    // height of the hills as it was.
    EXPECT_FLOAT_EQ(y, hills->get_position().y);
}

// The level's distant clouds: the spawner at the origin scattered its count of them over its box
// at the start, each a drawn cloud under it with its drift, registered with the level's layer
// registry; they drift right and wrap round at the box's edge.
TEST_F(GameSmallBehavioursStartup, TheLevelsFarCloudsAreScatteredAtItsStartAndDriftAndWrapAtTheBoxEdge)
{
    namespace Scenery = Manifest::LevelScenery;
    Cobblecart::RandomSpawner* spawner = nullptr;
    float factor = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* holder = ZizavEngine::GameObject::Find(System::String::New(Scenery::kSpawnerObject));
        ASSERT_NE(nullptr, holder);
        spawner = Cobblecart::GetComponentOf<Cobblecart::RandomSpawner>(holder);
        auto* registry = Cobblecart::GetComponentOf<Cobblecart::LayerRegistry>(holder);
        ASSERT_NE(nullptr, registry);
        // The registry is asked about the spawner's object as a whole and not about single clouds,
        // which hang under it.
        factor = registry->FactorOf(holder);
    }));
    ASSERT_NE(nullptr, spawner);
    EXPECT_FLOAT_EQ(1.0f, factor);
    ASSERT_EQ(Scenery::kFarCloudCount, spawner->spawned->Count());
    const float* at = Scenery::kSpawnerAt;
    for (std::int32_t i = 0; i < spawner->spawned->Count(); ++i)
    {
        ZizavEngine::Transform* cloud = (*spawner->spawned)[i];
        ASSERT_TRUE(IsAlive(cloud)) << i;
        EXPECT_EQ(spawner->get_transform(), cloud->get_parent()) << i;
        auto* mover = Cobblecart::GetComponentOf<Cobblecart::WrappingMover>(cloud->get_gameObject());
        ASSERT_NE(nullptr, mover) << i;
        EXPECT_FLOAT_EQ(Scenery::kFarCloudSpeed, mover->speed) << i;
        EXPECT_FLOAT_EQ(Scenery::kFarCloudHalfWidth, mover->range) << i;
        const Vector3 p = cloud->get_position();
        // A cloud can pass the edge by part of a frame's drift before it wraps, which the extra
        // 0.1 allows for.
        EXPECT_LE(std::fabs(p.x), Scenery::kFarCloudHalfWidth + 0.1f) << i;
        EXPECT_NEAR(at[1], p.y, Scenery::kFarCloudHalfHeight + 1e-4f) << i;
        // Height is spread to both sides of the spawner's own place, but depth runs one way only,
        // from the spawner's z backwards by the full depth.
        EXPECT_GE(p.z, at[2] - 1e-4f) << i;
        EXPECT_LE(p.z, at[2] + Scenery::kFarCloudDepth + 1e-4f) << i;
        auto* look = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(cloud->get_gameObject());
        ASSERT_NE(nullptr, look) << i;
        EXPECT_NE(nullptr, look->get_sprite()) << i;
    }

    // One cloud placed just inside the box's right edge: it drifts past and comes in at the left.
    ZizavEngine::Transform* cloud = (*spawner->spawned)[0];
    ASSERT_TRUE(s_Harness->Step([&] {
        Vector3 p = cloud->get_position();
        // Put well inside the box first, so the drift is measured without a wrap in between. The
        // upper bound allows for 2 seconds of drift where 0.2 were asked for, so a slow frame does
        // not fail it.
        p.x = 10.0f;
        cloud->set_position(p);
    }));
    ASSERT_TRUE(RunFor(0.2f));
    const float drifted = cloud->get_position().x;
    EXPECT_GT(drifted, 10.0f);
    EXPECT_LT(drifted, 10.0f + Scenery::kFarCloudSpeed * 2.0f);
    ASSERT_TRUE(s_Harness->Step([&] {
        Vector3 p = cloud->get_position();
        p.x = Scenery::kFarCloudHalfWidth - 0.001f;
        cloud->set_position(p);
    }));
    ASSERT_TRUE(RunFor(0.1f));
    // Within one unit of the left edge, which rules out a cloud that merely turned round or was
    // put back at the middle.
    EXPECT_LT(cloud->get_position().x, -Scenery::kFarCloudHalfWidth + 1.0f);
}

// The level scene's spawner: in the shipped levels (whose records name no prefab) it has gone by
// the time the level builds and left nothing; when the current level's record names a level
// prefab, the scene starts with a copy of that prefab.
TEST_F(GameSmallBehavioursStartup, TheLevelScenesSpawnerPutsTheCurrentLevelsPrefabIntoTheSceneAndGoes)
{
    // Counts the live objects of a type and treats a null result as none, so the checks can
    // compare with 0 either way.
    const auto found = [](auto type) {
        plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(type);
        return all != nullptr ? all->Length() : 0;
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(0, found(Cobblecart::TypeOfClass<Cobblecart::LevelPrefabSpawner>()));
        EXPECT_FALSE(IsAlive(ZizavEngine::GameObject::Find(System::String::New(Level::kLevelPrefabSpawnerObject))));
    }));

    Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetStoredInstance();
    ASSERT_NE(nullptr, flow);
    Cobblecart::LevelRecord* record = nullptr;
    System::String* savedPath = nullptr;
    Cobblecart::LevelLoader* loader = nullptr;
    // The callback points the current level's record at a prefab before the level scene opens,
    // because the scene's spawner reads the record when the scene starts and is gone soon after.
    Cobblecart::LevelManager* level = OpenLevelScene(*s_Harness, [&] {
        flow->EnterEpisode(0);
        flow->currentLevelIndex = 0;
        record = flow->GetCurrentLevel();
        ASSERT_NE(nullptr, record);
        // Kept so that the record can be put back as soon as the scene has been built; the records
        // are shared by the whole game.
        savedPath = record->assetPath;
        auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Manifest::CakeRace::kCakeResource)));
        ASSERT_NE(nullptr, prefab);
        record->assetPath = System::String::New((std::string(Manifest::Flow::kAssetPathPrefix) + Manifest::CakeRace::kCakeResource + ".prefab").c_str());
        // The loader is added to the loaded prefab itself and not to a copy. The flow then accepts
        // the prefab as the current level's, and each copy made from it carries a loader by which
        // it can be found.
        loader = Cobblecart::AddComponentTo<Cobblecart::LevelLoader>(prefab);
        ASSERT_EQ(loader, flow->GetCurrentLevelPrefab());
    });
    ASSERT_NE(nullptr, loader);
    ASSERT_NE(nullptr, level);
    ZizavEngine::GameObject* copy = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Restored first, before the checks, so an assertion that ends this step early cannot
        // leave the changed path in the record.
        record->assetPath = savedPath;
        EXPECT_EQ(0, found(Cobblecart::TypeOfClass<Cobblecart::LevelPrefabSpawner>()));
        // Besides the prefab's own loader and the level object's, exactly one: the prefab's copy.
        plat::do2rur::Array<ZizavEngine::Object*>* loaders = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::LevelLoader>());
        ASSERT_NE(nullptr, loaders);
        int copies = 0;
        for (std::int32_t i = 0; i < loaders->Length(); ++i)
            if (auto* made = plat::do2rur::As<Cobblecart::LevelLoader>((*loaders)[i]); made != nullptr && made != loader && made->get_gameObject() != level->get_gameObject())
            {
                copy = made->get_gameObject();
                ++copies;
            }
        EXPECT_EQ(1, copies);
        ASSERT_NE(nullptr, copy);
        // The copy's name has to begin with the prefab's, and anything that copying adds at the
        // end is allowed. It is read before the loader is destroyed, as the prefab is reached
        // through it.
        EXPECT_EQ(0u, copy->get_name()->ToUtf8().rfind(loader->get_gameObject()->get_name()->ToUtf8(), 0));
        // Takes the added loader off the prefab at once. The true argument permits this on a
        // loaded asset, and without it the prefab would keep the loader for as long as it stays
        // loaded.
        ZizavEngine::Object::DestroyImmediate(loader, true);
    }));
    ASSERT_NE(nullptr, copy);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(copy); }));
}
}
