// The game's helper behaviours on the player and the default data set: managers found by
// their accessor or made on first use, achievement reports and trackers, capture zones,
// pickups, timed effects and the alive check. Runs in a process of its own (the engine starts
// once).
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/levels/LevelHelpers.h"
#include "Content/Manifest/services/NativeBridge.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/Rigidbody.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/HierarchyUtil.h"
#include "Runtime/Scripting/NativeMessageQueue.h"
#include "Scripts/Game/services/NativeMessageBridge.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/level/LevelHelpers.h"
#include "Scripts/Game/parts/SmallEffects.h"
#include "Scripts/Game/common/TransformSearch.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Game/content/AssetBundleCache.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/parts/ConnectorDisplay.h"
#include "Scripts/Game/parts/ObjectAttractor.h"
#include "Scripts/Game/parts/PartVariants.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/AutoCreateSingleton.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/hanging/RocketPart.h"
#include "Scripts/Game/parts/TimedEffects.h"
#include "Scripts/Game/achievements/AchievementTable.h"
#include "Scripts/Game/achievements/AchievementThresholdTable.h"
#include "Scripts/Game/common/KeyedList.h"
#include "Scripts/Game/zones/ExplosiveCrate.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/achievements/AchievementTracker.h"
#include "Scripts/Game/camera/CameraPath.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/CaptureZone.h"
#include "Scripts/Game/creatures/EyeController.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/buildtray/PartToolbox.h"
#include "Platform/GameKit/Achievement.h"
#include "Platform/GameKit/GameCenterFake.h"
#include "Scripts/Game/collectibles/LevelPickup.h"
#include "Scripts/Game/collectibles/PickupEffect.h"
#include "Modules/ParticleSystem/legacy/LegacyParticles.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Game/common/DebugCheck.h"
#include "Runtime/Input/InputManager.h"
#include "Content/Manifest/levels/GoalItems.h"
#include "Content/Manifest/levels/Crates.h"
#include "Platform/ScriptRuntime/ManagedException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace game_helpers_startup_tests
{
using namespace MachineTesting;

namespace
{
// A manager made on first use; it counts its set-ups and can be told to fail the next one.
class AutoMadeProbe : public Cobblecart::AutoCreateSingleton<AutoMadeProbe>
{
    DO2RUR_CLASS(AutoMadeProbe, Cobblecart::AutoCreateSingleton<AutoMadeProbe>)
public:
    // Counts the calls of InitializeInstance, the failing ones included, so one failed and one
    // good set-up read as 2.
    DO2RUR_FIELD(Public, std::int32_t, setUps)
    DO2RUR_FIELD(Public, bool, failNextSetUp)
    DO2RUR_END

protected:
    // The set-up hook of the singleton base. It raises at most once per request, which lets a test
    // watch a failure and then the retry on the same object.
    void InitializeInstance() override
    {
        // Counted before the possible throw; otherwise a failed attempt would leave no trace.
        ++setUps;
        if (failNextSetUp)
        {
            // The flag has to be cleared first, because Throw leaves the method and each retry
            // would fail again.
            failNextSetUp = false;
            plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidOperationException", "set-up failed"));
        }
    }
};
}

namespace
{
// A manager the generic accessor makes on first use, as the GUI manager, the localization and the
// clock are made; it stores itself as it wakes.
class FirstUseProbe : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FirstUseProbe, ZizavEngine::NuboBehaviour)
public:
    // Storing itself on waking is what lets CreateOnFirstUse return nothing: once the component
    // has been added, the instance can be read from the store.
    void Awake() { Cobblecart::GenericSingleton<FirstUseProbe>::SetPersistentInstance(this); }
    DO2RUR_METHOD(Awake)
    static void CreateOnFirstUse()
    {
        // Counts the runs of the creation routine, not the probes in the scene. A probe placed by
        // hand leaves it unchanged, and that difference is how the test tells finding from making.
        ++s_Made;
        Cobblecart::AddComponentTo<FirstUseProbe>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("made on first use")));
    }
    // Static, so the count outlives the probes that are destroyed during the test; the test sets
    // it back to 0 itself.
    static inline int s_Made = 0;
    DO2RUR_END
};

// A manager without a creation routine: the accessor only finds it.
class LookedUpProbe : public ZizavEngine::NuboBehaviour
{
    // It has no Awake that stores it either, so an instance becomes known through the accessor's
    // search alone.
    DO2RUR_CLASS(LookedUpProbe, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_END
};
}
// A notifier that writes down each hook that ran on it, with the pointer event's values.
class ChainProbe : public Cobblecart::HierarchyNotifier
{
    DO2RUR_CLASS(ChainProbe, Cobblecart::HierarchyNotifier)
public:
    // std::to_string writes floats with six decimals, so 12.0f is recorded as "12.000000". The
    // expected texts in the notifier test are spelled to match that.
    void OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 at) override
    {
        Heard(" args " + std::to_string(kind) + " " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(at.z));
    }
    void OnNotify() override { Heard(" notify"); }
    void OnNotifySecond() override { Heard(" second"); }
    // Shared by all probes of this class, so one list shows the order in which different objects
    // were reached. It is separate from the list of the same name used by the relay and trigger
    // handlers further down.
    static inline std::vector<std::string> s_Heard;
    DO2RUR_END

private:
    // The hook texts start with a space, so the entry for the object "top" reads "top notify".
    void Heard(const std::string& what) { s_Heard.push_back(Text(get_gameObject()->get_name()) + what); }
};
DO2RUR_DEFINE(FirstUseProbe, "CobblecartTests.dll", "", "FirstUseProbe")
DO2RUR_DEFINE(ChainProbe, "CobblecartTests.dll", "", "ChainProbe")
DO2RUR_DEFINE(LookedUpProbe, "CobblecartTests.dll", "", "LookedUpProbe")

}

// A specialization belongs to the namespace of its template.
template<>
void Cobblecart::AutoCreateSingleton<game_helpers_startup_tests::AutoMadeProbe>::DefineClass(::plat::do2rur::ClassBuilder& builder)
{
    using game_helpers_startup_tests::AutoMadeProbe;
    ::plat::do2rur::ClassBuilderT<Cobblecart::AutoCreateSingleton<AutoMadeProbe>> b(builder, "CobblecartTests.dll", "Cobblecart", "AutoCreateSingleton`1[AutoMadeProbe]");
    // Nothing is added to the builder before Finish. The counters that the tests read belong to
    // the probe class, not to this base.
    b.Finish();
}

namespace game_helpers_startup_tests
{
DO2RUR_DEFINE(AutoMadeProbe, "CobblecartTests.dll", "", "AutoMadeProbe")

namespace
{
DO2RUR_ASSEMBLY(RegisterHelperTestScripts, "CobblecartTests.dll")
{
    // Holds the five script classes that the tests declare here, with the singleton base listed
    // ahead of the probe derived from it.
    a.Reg<Cobblecart::AutoCreateSingleton<AutoMadeProbe>>().Reg<AutoMadeProbe>().Reg<FirstUseProbe>().Reg<LookedUpProbe>().Reg<ChainProbe>();
}

class GameHelpersStartup : public MachineStartup
{
protected:
    // GoogleTest runs this once before the first test of the suite, so the tests share one started
    // engine. Objects, listeners and saved values that a test leaves behind are still there for
    // the next one, which explains the cleaning up at the end of many tests.
    static void SetUpTestSuite() { BootSuite(&RegisterHelperTestScripts); }
};

// Separates the three ways to ask for a manager. The reporter is fetched, dropped from the store
// while its object lives on, and then asked for again: the two queries must answer from the store
// alone, and GetInstance must search and store what it finds.
TEST_F(GameHelpersStartup, OnlyTheAccessorSearchesTheScenesForAManager)
{
    ASSERT_NE(nullptr, Build({}));
    using Reporters = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>;
    Cobblecart::AchievementReporter* loaded = Reporters::GetInstance();
    ASSERT_NE(nullptr, loaded);
    // Forgotten but still in the level: asking whether it exists must not find it.
    Reporters::SetPersistentInstance(nullptr);
    EXPECT_FALSE(Reporters::IsInstantiated());
    EXPECT_EQ(nullptr, Reporters::GetStoredInstance());
    EXPECT_EQ(loaded, Reporters::GetInstance());
    EXPECT_TRUE(Reporters::IsInstantiated());
}

// Follows one object from having no collider to having one. The lookup by name needs both a match
// of the name and the component, and the add-if-missing helper must not add a second collider.
TEST_F(GameHelpersStartup, AComponentIsAddedOnlyWhenMissingAndFoundByItsObjectsName)
{
    ASSERT_NE(nullptr, Build({}));
    // An ASSERT that fails inside such a lambda returns from the lambda and not from the test, so
    // the code after the Step can still run unless the Step itself is asserted.
    ASSERT_TRUE(s_Harness->Step([] {
        System::String* name = System::String::New("Typed lookup probe");
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(name);
        // The object with this name exists already; the answer is null because it has no collider
        // yet.
        EXPECT_EQ(nullptr, Cobblecart::FindComponentByName<ZizavEngine::BoxCollider>(name));
        auto* added = Cobblecart::GetOrAddComponent<ZizavEngine::BoxCollider>(object);
        ASSERT_NE(nullptr, added);
        // The same pointer a second time shows that the existing collider was returned and none
        // was added.
        EXPECT_EQ(added, Cobblecart::GetOrAddComponent<ZizavEngine::BoxCollider>(object));
        EXPECT_EQ(added, Cobblecart::FindComponentByName<ZizavEngine::BoxCollider>(name));
        EXPECT_EQ(nullptr, Cobblecart::FindComponentByName<ZizavEngine::BoxCollider>(System::String::New("No such probe")));
        // A null object is answered with null and does not raise.
        EXPECT_EQ(nullptr, Cobblecart::GetOrAddComponent<ZizavEngine::BoxCollider>(nullptr));
    }));
}

// Reports rising, falling and invalid percentages under one id. A lower value is accepted but does
// not replace a higher one, while values outside 0..100 are refused and leave the stored progress
// alone.
TEST_F(GameHelpersStartup, TheAchievementReporterKeepsTheHighestValidProgress)
{
    ASSERT_NE(nullptr, Build({}));
    auto* achievements = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, achievements);
    ASSERT_TRUE(s_Harness->Step([&] {
        System::String* id = System::String::New("test.progress");
        EXPECT_TRUE(achievements->ReportProgress(id, 40.0));
        // The result is true although 25 is below the stored 40: true means that the report was
        // valid, not that the progress changed.
        EXPECT_TRUE(achievements->ReportProgress(id, 25.0));
        EXPECT_EQ(40.0, achievements->GetProgress(id));
        // One value below the range, one above it and a NaN. Comparisons such as value < 0 and
        // value > 100 are both false for a NaN, so a range check written that way alone would let
        // it through.
        const double refused[] = {-1.0, 100.5, std::nan("")};
        for (double value : refused)
            EXPECT_FALSE(achievements->ReportProgress(id, value)) << value;
        EXPECT_FALSE(achievements->ReportProgress(System::String::New(""), 50.0));
        // A null id is refused with false and does not raise.
        EXPECT_FALSE(achievements->ReportProgress(nullptr, 50.0));
        EXPECT_TRUE(achievements->ReportProgress(id, 100.0));
        EXPECT_EQ(100.0, achievements->GetProgress(id));
        // An id that was not reported reads as 0, so it cannot be told from one whose progress is
        // 0.
        EXPECT_EQ(0.0, achievements->GetProgress(System::String::New("test.never")));
    }));
}

// Drives a running machine into a zone and checks what the capture takes in and what it sets off:
// the group, the core's bounds check, the achievement, the pooled effect and the sound. The lone
// box stands for a part that is not connected to the one that enters.
TEST_F(GameHelpersStartup, ACaptureZoneTakesInTheWholeGroupOfTheEnteringPartAndNoOther)
{
    // Two machines apart: a box with the core on it at column 0, a lone box at column 3.
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}, {3, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    auto* zone = ScriptOn<Cobblecart::CaptureZone>(Level::kCaptureZone);
    ASSERT_NE(nullptr, zone);
    // The count is -1 until the machine runs, while after the state change at the end of the test
    // it is 0. The two values keep "not set up" apart from "nothing captured".
    EXPECT_EQ(-1, zone->GetCapturedCount());
    auto* core = plat::do2rur::As<Cobblecart::TypeTenPart>(machine->FindPartAt(0, 1));
    ASSERT_NE(nullptr, core);
    // Read before the run, so that the false after the capture is shown to be a change.
    EXPECT_TRUE(core->get_BoundsCheck());
    Cobblecart::BasePart* box = machine->FindPartAt(0, 0);
    Cobblecart::BasePart* lone = machine->FindPartAt(3, 0);
    // The zone is moved over column 0 only. The clip lasts a fifth of a second of real mixing
    // time, which a loaded machine can spend within the frame that plays it: the copy loops so
    // that it still plays when it is counted (it lives for the clip's length of game time).
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::SoundLibrary::Shared()->get_CaptureSound()->set_loop(true);
        zone->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 1.5f, 0.0f});
        zone->get_transform()->set_localScale(ZizavEngine::Vector3 {0.3f, 1.0f, 1.0f});
    }));
    ASSERT_TRUE(Run());
    // Stops at the capture or after 30 frames. Running out of frames is not an error in the loop
    // itself; the expectations on HasCaptured below then fail.
    for (int frame = 0; frame < 30 && !zone->HasCaptured(core); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(zone->HasCaptured(box));
    EXPECT_TRUE(zone->HasCaptured(core));
    EXPECT_FALSE(zone->HasCaptured(lone));
    // The group, then the entering part once more.
    EXPECT_EQ(3, zone->GetCapturedCount());
    // Capturing the core switches its bounds check off. The next test measures for how long.
    EXPECT_FALSE(core->get_BoundsCheck());
    auto* achievements = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, achievements);
    EXPECT_EQ(100.0, achievements->GetProgress(System::String::New(Manifest::Achievements::kCaptureZone)));
    EXPECT_EQ(1, ActivePooledEffects(Level::kCaptureEffect));
    EXPECT_EQ(1, PlayingSourcesNamed(std::string(Level::kSoundCopyPrefix) + Level::kCaptureSound));

    // A new run forgets what was taken in.
    ASSERT_TRUE(s_Harness->Step([&] { zone->OnGameStateChanged(Cobblecart::GameState::Running, Cobblecart::GameState::Building); }));
    // The state change is handed to the zone directly, so the rest of the level does not take part
    // in this reset.
    EXPECT_EQ(0, zone->GetCapturedCount());
}

// Measures the time during which a captured core is exempt from the bounds check. The moment of
// capture is known to within a frame, so the check is watched until 4.8 seconds and read again
// after 5.3, which leaves room on both sides of the five.
TEST_F(GameHelpersStartup, ACaptureZoneSwitchesTheCoresBoundsCheckOffForFiveSecondsOfGameTime)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    auto* zone = ScriptOn<Cobblecart::CaptureZone>(Level::kCaptureZone);
    ASSERT_NE(nullptr, zone);
    auto* core = plat::do2rur::As<Cobblecart::TypeTenPart>(machine->FindPartAt(0, 1));
    ASSERT_NE(nullptr, core);
    ASSERT_TRUE(s_Harness->Step([&] {
        zone->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 1.5f, 0.0f});
        zone->get_transform()->set_localScale(ZizavEngine::Vector3 {0.3f, 1.0f, 1.0f});
    }));
    ASSERT_TRUE(Run());
    float capturedAt = 0.0f;
    for (int frame = 0; frame < 30 && !zone->HasCaptured(core); ++frame)
    {
        // Read before the frame is run, so after the loop it holds the time just before the frame
        // in which the capture was seen.
        capturedAt = ZizavEngine::Time::get_time();
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    // Fails here if the loop ran out of frames, in which case capturedAt would mean nothing.
    ASSERT_TRUE(zone->HasCaptured(core));
    EXPECT_FALSE(core->get_BoundsCheck());
    // Off until five seconds after the capture, on again after them.
    while (ZizavEngine::Time::get_time() < capturedAt + 4.8f)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        // Asserted after each frame, so a check that comes back early is caught at once, and the
        // message gives the seconds since the capture.
        ASSERT_FALSE(core->get_BoundsCheck()) << ZizavEngine::Time::get_time() - capturedAt;
    }
    while (ZizavEngine::Time::get_time() < capturedAt + 5.3f)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(core->get_BoundsCheck());
}

// Follows reports past the reporter to the fake game services. The two valid ones must arrive in
// the order they were made, and the refused one must not arrive.
TEST_F(GameHelpersStartup, EveryValidAchievementReportReachesTheGameServices)
{
    ASSERT_NE(nullptr, Build({}));
    auto* achievements = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, achievements);
    // Drops what earlier tests may have reported, since the expected count below is exact.
    plat::gamekit::GameCenterFake::Reset();
    ASSERT_TRUE(s_Harness->Step([&] {
        System::String* id = System::String::New("test.services");
        EXPECT_TRUE(achievements->ReportProgress(id, 30.0));
        EXPECT_FALSE(achievements->ReportProgress(id, 130.0));
        EXPECT_TRUE(achievements->ReportProgress(id, 100.0));
    }));
    // The reports have to be completed before the list is read; reading it at once could miss
    // some.
    plat::gamekit::GameCenterFake::WaitForCompletions();
    const std::vector<plat::gamekit::Achievement> reported = plat::gamekit::GameCenterFake::Reported();
    // Three calls were made, but the one with 130 is outside the range and was refused, so two
    // remain.
    ASSERT_EQ(2u, reported.size());
    EXPECT_EQ("test.services", reported[0].identifier);
    EXPECT_EQ(30.0, reported[0].percentComplete);
    EXPECT_TRUE(reported[1].IsCompleted());
    // Clears the fake again so that these reports are not found by a later test.
    plat::gamekit::GameCenterFake::Reset();
}

// A graded achievement is reported once its count reaches the threshold the data set's table
// gives for this build's column, and never for an id the table does not hold.
TEST_F(GameHelpersStartup, AGradedAchievementIsReportedOnlyWhenItsCountReachesTheTablesThreshold)
{
    using plat::gamekit::GameCenterFake;
    ASSERT_NE(nullptr, Build({}));
    auto* achievements = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    auto* table = Cobblecart::GenericSingleton<Cobblecart::AchievementThresholdTable>::GetInstance();
    ASSERT_NE(nullptr, achievements);
    ASSERT_NE(nullptr, table);
    // The second entry is used so that the third can serve as a check: one explosion at this
    // threshold must not report the next grade as well.
    const Manifest::Achievements::PopAchievement& graded = Manifest::Crates::kExplosionAchievements[1];
    System::String* id = System::String::New(graded.id);
    std::int32_t threshold = 0;
    ASSERT_TRUE(s_Harness->Step([&] { threshold = table->GetThreshold(id); }));
    // A debug build divides the threshold by ten and keeps at least 1. A release threshold of 50
    // would become 5, and one of 5 would become 1 because 5 / 10 is 0.
    EXPECT_EQ(ZizavEngine::Debug::get_isDebugBuild() ? std::max(1, graded.threshold / 10) : graded.threshold, threshold);
    GameCenterFake::Reset();
    // The player's saved count is remembered here and written back at the end, because the test
    // overwrites it.
    const std::int32_t explosions = Cobblecart::GameProgress::GetInt(Manifest::Crates::kExplosionCountKey, 0);
    ASSERT_TRUE(s_Harness->Step([&] {
        // One short of the threshold: refused, nothing reported.
        EXPECT_FALSE(achievements->TryReportProgress(id, 100.0, Cobblecart::AchievementCountCondition(threshold - 1)));
        // A refused attempt must not leave partial progress either.
        EXPECT_EQ(0.0, achievements->GetProgress(id));
        // Not in the table: refused even by a condition that accepts anything.
        EXPECT_FALSE(achievements->TryReportProgress(System::String::New("test.not.graded"), 100.0, [](std::int32_t) { return true; }));
        // A missing condition is the caller's fault and reaches the caller.
        EXPECT_THROW(achievements->TryReportProgress(id, 100.0, Cobblecart::AchievementCondition()), plat::do2rur::ManagedException);
        // The crate that brings the player's explosion count to the threshold earns it.
        Cobblecart::GameProgress::SetInt(Manifest::Crates::kExplosionCountKey, threshold - 1);
        // The count was set to one below the threshold, so this single explosion reaches it. The
        // 100 read next therefore comes from the crate's own path and not from a direct call to
        // the reporter.
        Cobblecart::ExplosiveCrate::RecordExplosion();
        EXPECT_EQ(100.0, achievements->GetProgress(id));
    }));
    // The services are read after the Step and after waiting, when the reports made inside it have
    // been completed.
    GameCenterFake::WaitForCompletions();
    std::vector<plat::gamekit::Achievement> reported = GameCenterFake::Reported();
    // The lambda refers to the list and does not copy it, so after the list is read again further
    // down the same lambda counts in the new contents.
    const auto reportsOf = [&](const std::string& wanted) {
        return std::count_if(reported.begin(), reported.end(), [&](const plat::gamekit::Achievement& a) { return a.identifier == wanted; });
    };
    // The refused attempt and the one without a condition added nothing; the single report is the
    // crate's.
    EXPECT_EQ(1, reportsOf(graded.id));
    EXPECT_EQ(0, reportsOf("test.not.graded"));
    EXPECT_EQ(0, reportsOf(Manifest::Crates::kExplosionAchievements[2].id));
    // A repeated report is not held back.
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(achievements->TryReportProgress(id, 100.0, Cobblecart::AchievementCountCondition(threshold))); }));
    GameCenterFake::WaitForCompletions();
    reported = GameCenterFake::Reported();
    // The crate's report and the repeated one. The reporter passes a repetition on although the
    // progress was 100 already.
    EXPECT_EQ(2, reportsOf(graded.id));
    Cobblecart::GameProgress::SetInt(Manifest::Crates::kExplosionCountKey, explosions);
    GameCenterFake::Reset();
}

// The build's column, truncated toward zero; the list is read once; a duplicate id is refused.
TEST_F(GameHelpersStartup, TheThresholdTableTruncatesItsBuildsColumnAndReadsItsListOnce)
{
    ASSERT_NE(nullptr, Build({}));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The build decides which column is read, so the expectations name a value for both kinds
        // of build.
        const bool debug = ZizavEngine::Debug::get_isDebugBuild();
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Thresholds probe"));
        auto* table = Cobblecart::AddComponentTo<Cobblecart::AchievementThresholdTable>(holder);
        // Makes one row, with the release value before the debug value. In the call for "a", 2.9
        // is the release threshold and 7.0 the debug one.
        const auto entry = [](const char* id, double release, double debugValue) {
            auto* e = plat::do2rur::New<Cobblecart::AchievementThreshold>();
            e->id = System::String::New(id);
            e->releaseThreshold = release;
            e->debugThreshold = debugValue;
            return e;
        };
        table->entries = plat::do2rur::NewArray<Cobblecart::AchievementThreshold*>(3);
        (*table->entries)[0] = entry("a", 2.9, 7.0);
        (*table->entries)[1] = entry("b", -0.5, -0.5);
        (*table->entries)[2] = entry("c", 40.0, 4.0);
        // In a release build 2.9 becomes 2, where rounding to the nearest would give 3.
        EXPECT_EQ(debug ? 7 : 2, table->GetThreshold(System::String::New("a")));
        // Both columns hold -0.5, and truncating gives 0 in either build. Rounding down would give
        // -1 instead.
        EXPECT_EQ(0, table->GetThreshold(System::String::New("b")));
        EXPECT_EQ(debug ? 4 : 40, table->GetThreshold(System::String::New("c")));
        // Read once: a later change to the list is not seen.
        (*table->entries)[2]->releaseThreshold = 1.0;
        (*table->entries)[2]->debugThreshold = 1.0;
        // A table that read its list again would answer 1 here, as both columns of the row were
        // just changed to 1.0.
        EXPECT_EQ(debug ? 4 : 40, table->GetThreshold(System::String::New("c")));
        // Caught by hand because both the class and the message of the exception are inspected.
        // The ADD_FAILURE after the call reports the case in which nothing was raised.
        try
        {
            table->GetThreshold(System::String::New("missing"));
            ADD_FAILURE() << "a missing id was answered";
        }
        catch (plat::do2rur::ManagedException& e)
        {
            EXPECT_NE(nullptr, e.As<Cobblecart::KeyedListMissingKeyException>());
            // The message is the table's fixed text followed by the id that was asked for.
            EXPECT_EQ(std::string(Cobblecart::AchievementThresholdTable::kNotFoundMessage) + "missing", e.Get()->get_Message()->ToUtf8());
        }
        // A fresh table is needed, since the first has read its list already. It sits on the same
        // object, so destroying the holder removes both.
        auto* twice = Cobblecart::AddComponentTo<Cobblecart::AchievementThresholdTable>(holder);
        twice->entries = plat::do2rur::NewArray<Cobblecart::AchievementThreshold*>(2);
        (*twice->entries)[0] = entry("a", 1.0, 1.0);
        (*twice->entries)[1] = entry("a", 2.0, 2.0);
        try
        {
            // The duplicate comes to light at the first lookup, when the list is read, and not
            // when the entries are assigned.
            twice->GetThreshold(System::String::New("a"));
            ADD_FAILURE() << "a duplicate id was accepted";
        }
        catch (plat::do2rur::ManagedException& e)
        {
            EXPECT_NE(nullptr, e.As<System::ArgumentException>());
        }
        ZizavEngine::Object::Destroy(holder);
    }));
}

// A tracker made inactive, given its names, then woken.
Cobblecart::AchievementTracker* MakeTracker(const char* targetName, const char* key)
{
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Tracker"));
    // On an active object the tracker would wake as soon as it is added, with both names still
    // unset.
    holder->SetActive(false);
    auto* tracker = Cobblecart::AddComponentTo<Cobblecart::AchievementTracker>(holder);
    tracker->targetName = System::String::New(targetName);
    tracker->achievementKey = System::String::New(key);
    holder->SetActive(true);
    return tracker;
}

// Follows a tracker over three targets, one of which was saved as done before the tracker woke.
// Progress may reach 100 only with the last target. Two more trackers cover the cases in which
// there is nothing to do, and a fourth covers the removal of handlers.
TEST_F(GameHelpersStartup, AnAchievementTrackerReportsWhenEveryTargetIsDoneCountingTheSavedOnes)
{
    ASSERT_NE(nullptr, Build({}));
    auto* achievements = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, achievements);
    // The table is asserted up front, so a missing one fails here and not as a puzzling result
    // further down.
    ASSERT_NE(nullptr, Cobblecart::GenericSingleton<Cobblecart::AchievementTable>::GetInstance());
    System::String* key = System::String::New("test.tracker");
    System::String* scene = System::String::New(Level::kSceneName);
    Cobblecart::AchievementTarget* targets[3] = {};
    Cobblecart::AchievementTracker* tracker = nullptr;
    Cobblecart::AchievementTracker* lost = nullptr;
    Cobblecart::AchievementTracker* finished = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Three targets under the root; the second was done in an earlier play.
        auto* root = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Level::kTargetRoot));
        const char* names[] = {"TargetA", "TargetB", "TargetC"};
        for (int i = 0; i < 3; ++i)
        {
            auto* target = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(names[i]));
            // Parented before the target component is added, so each target wakes in its place
            // under the root.
            target->get_transform()->SetParent(root->get_transform(), false);
            targets[i] = Cobblecart::AddComponentTo<Cobblecart::AchievementTarget>(target);
        }
        // Saved before the tracker is made, so that it finds TargetB done when it wakes and starts
        // from 1.
        ZizavEngine::PlayerPrefs::SetInt(Cobblecart::GameProgress::SceneObjectKey(scene, System::String::New("TargetB")), 1);
        tracker = MakeTracker(Level::kEveryTargetMarker, "test.tracker");
        // One that finds nothing to watch, and one whose achievement is complete already.
        lost = MakeTracker("Nowhere", "test.lost");
        achievements->ReportProgress(System::String::New("test.finished"), 100.0);
        finished = MakeTracker("TargetA", "test.finished");
    }));
    // One frame gives the two trackers without work the time to remove themselves.
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(Cobblecart::IsAlive(tracker));
    EXPECT_FALSE(Cobblecart::IsAlive(lost));
    EXPECT_FALSE(Cobblecart::IsAlive(finished));
    // The root and its three children are named; the root carries no target.
    ASSERT_EQ(4, tracker->GetNameCount());
    EXPECT_EQ(std::string(Level::kTargetRoot), tracker->GetName(0)->ToUtf8());
    EXPECT_EQ("TargetC", tracker->GetName(3)->ToUtf8());
    // The root is among the four names but has no target component, so it does not count towards
    // the total.
    EXPECT_EQ(3, tracker->get_Total());
    EXPECT_EQ(1, tracker->get_Done());
    // The saved target is counted at once, and the tracker puts no handler on it.
    EXPECT_EQ(0, targets[1]->GetHandlerCount());

    ASSERT_TRUE(s_Harness->Step([&] {
        // Completed twice on purpose: with the saved target the count must go from 1 to 2, not to
        // 3.
        targets[0]->Complete();
        targets[0]->Complete();
    }));
    EXPECT_EQ(2, tracker->get_Done());
    // Two of three targets leave the progress at 0; the tracker does not report in shares.
    EXPECT_EQ(0.0, achievements->GetProgress(key));
    ASSERT_TRUE(s_Harness->Step([&] { targets[2]->Complete(); }));
    EXPECT_EQ(3, tracker->get_Done());
    EXPECT_EQ(100.0, achievements->GetProgress(key));

    // A destroyed tracker leaves no handler behind.
    Cobblecart::AchievementTracker* other = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { other = MakeTracker("TargetC", "test.other"); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // The one handler belongs to the new tracker. The first tracker watched this target too, so
    // its own handler must have gone by now, or the count would be 2.
    EXPECT_EQ(1, targets[2]->GetHandlerCount());
    // Destroying the whole object takes effect with the next frame, which is why the handler count
    // is read only after another one.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(other->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, targets[2]->GetHandlerCount());
    // The mark is a saved preference and would outlast the test, so TargetB is set back to not
    // done.
    ZizavEngine::PlayerPrefs::SetInt(Cobblecart::GameProgress::SceneObjectKey(scene, System::String::New("TargetB")), 0);
}

int g_PickupEvents = 0;
// The channel hands over the target given when the listener was added, which is null here. A plain
// counter needs neither that nor the event.
void CountPickup(System::Object*, const Cobblecart::PickupCollectedEvent&)
{
    ++g_PickupEvents;
}

// Touches a pickup twice, resets it and then touches it at the level's end. The event count, the
// sound, the renderer and the collider together show that it is taken once, comes back whole and
// cannot be taken after the goal.
TEST_F(GameHelpersStartup, APickupIsCollectedOnceHidesAndComesBackOnAReset)
{
    ASSERT_NE(nullptr, Build({}));
    auto* pickup = ScriptOn<Cobblecart::LevelPickup>(Level::kPickup);
    ASSERT_NE(nullptr, pickup);
    Cobblecart::TypedEvent<Cobblecart::PickupCollectedEvent>::AddListener(nullptr, &CountPickup);
    g_PickupEvents = 0;
    const std::string sound = std::string(Level::kSoundCopyPrefix) + Level::kCollectSound;
    // Sounds are compared with the number playing beforehand, because looping copies from earlier
    // tests may still be running.
    const int soundsBefore = PlayingSourcesNamed(sound);
    ASSERT_TRUE(s_Harness->Step([&] {
        // Looping, the copy still plays when counted however long the machine takes.
        Cobblecart::SoundLibrary::Shared()->get_PickupSound()->set_loop(true);
        // Moved away from its place in the level first, so the reset has a position to restore.
        pickup->get_transform()->set_position(ZizavEngine::Vector3 {8.0f, 3.0f, 0.0f});
        pickup->OnTriggerEnter(nullptr);
        pickup->OnTriggerEnter(nullptr);
    }));
    EXPECT_TRUE(pickup->get_Collected());
    EXPECT_TRUE(pickup->get_Hidden());
    // One event from two touches: the second finds the pickup collected already.
    EXPECT_EQ(1, g_PickupEvents);
    EXPECT_EQ(soundsBefore + 1, PlayingSourcesNamed(sound));
    auto* drawn = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(pickup->get_gameObject());
    auto* trigger = Cobblecart::GetComponentOf<ZizavEngine::Collider>(pickup->get_gameObject());
    ASSERT_NE(nullptr, drawn);
    ASSERT_NE(nullptr, trigger);
    // The collider goes off together with the renderer, so a hidden pickup is not touched by the
    // physics again.
    EXPECT_FALSE(drawn->get_enabled());
    EXPECT_FALSE(trigger->get_enabled());

    ASSERT_TRUE(s_Harness->Step([&] { pickup->ResetPickup(); }));
    EXPECT_FALSE(pickup->get_Collected());
    EXPECT_FALSE(pickup->get_Hidden());
    EXPECT_TRUE(drawn->get_enabled());
    EXPECT_TRUE(trigger->get_enabled());
    // The height is back at the level's own value and no longer at the 3 set above.
    EXPECT_NEAR(Level::kPickupPosition[1], pickup->get_transform()->get_position().y, 1e-5f);

    // At the level's end a touch takes nothing.
    ASSERT_TRUE(s_Harness->Step([&] {
        m_Level->SetGameState(Cobblecart::GameState::GoalReached);
        pickup->OnTriggerEnter(nullptr);
    }));
    EXPECT_EQ(Cobblecart::GameState::GoalReached, m_Level->get_GameState());
    EXPECT_FALSE(pickup->get_Collected());
    // Still the one event from the first touch.
    EXPECT_EQ(1, g_PickupEvents);
    // The listener list outlives the test, so without this a pickup collected in a later test
    // would go on raising the counter.
    Cobblecart::TypedEvent<Cobblecart::PickupCollectedEvent>::RemoveListener(nullptr, &CountPickup);
}

// Covers a pickup that has a child without renderer or collider and a body of its own. Hiding must
// pass over the bare child, stop the body and, on the reset, give the body back to the physics at
// its old place.
TEST_F(GameHelpersStartup, APickupWithABareChildAndABodyHidesWhollyAndComesBackDynamic)
{
    ASSERT_NE(nullptr, Build({}));
    auto* pickup = ScriptOn<Cobblecart::LevelPickup>(Level::kPickup);
    ASSERT_NE(nullptr, pickup);
    auto* bare = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Bare pickup child"));
    ZizavEngine::Rigidbody* body = Cobblecart::GetComponentOf<ZizavEngine::Rigidbody>(pickup->get_gameObject());
    // Remembers whether the test supplied the body, so that the end removes no body that belongs
    // to the level.
    const bool ownBody = body == nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        if (ownBody)
            body = Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(pickup->get_gameObject());
        // Set to dynamic before the pickup is touched; otherwise the kinematic state seen after
        // hiding would prove nothing.
        body->set_isKinematic(false);
        bare->get_transform()->SetParent(pickup->get_transform(), false);
        // The child lists are taken as the pickup wakes: they now hold the bare child too.
        pickup->Awake();
    }));
    ASSERT_NE(nullptr, body);
    // Taken before the move by three units, as the place the reset is expected to return to.
    const ZizavEngine::Vector3 start = pickup->get_transform()->get_position();
    ASSERT_TRUE(s_Harness->Step([&] {
        pickup->OnTriggerEnter(nullptr);
        pickup->get_transform()->set_position(ZizavEngine::Vector3 {start.x + 3.0f, start.y, start.z});
    }));
    EXPECT_TRUE(pickup->get_Collected());
    EXPECT_TRUE(pickup->get_Hidden());
    // While hidden, the body is kinematic, so gravity and contacts do not carry it off.
    EXPECT_TRUE(body->get_isKinematic());
    auto* trigger = Cobblecart::GetComponentOf<ZizavEngine::Collider>(pickup->get_gameObject());
    ASSERT_NE(nullptr, trigger);
    EXPECT_FALSE(trigger->get_enabled());
    ASSERT_TRUE(s_Harness->Step([&] { pickup->ResetPickup(); }));
    EXPECT_FALSE(pickup->get_Collected());
    EXPECT_FALSE(pickup->get_Hidden());
    EXPECT_TRUE(trigger->get_enabled());
    EXPECT_FALSE(body->get_isKinematic());
    EXPECT_NEAR(start.x, pickup->get_transform()->get_position().x, 1e-5f);
    // The pickup stays in the level, so the parts added to it are taken off again.
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(bare);
        if (ownBody)
            ZizavEngine::Object::Destroy(body);
    }));
}

// Takes a goal gem through its whole course: which parts may set it off, how far it swells and
// rises, the burst, and the message to the level once it is gone. The expected growth is worked
// out by the same sum as in the effect and not written as a constant.
TEST_F(GameHelpersStartup, AGoalGemReachedNearTheCoreSwellsRisesBurstsTellsTheLevelAndGoes)
{
    namespace Goal = Manifest::GoalItems;
    // A box under the core, a balloon over it and a box three cells off to the right.
    Cobblecart::ContraptionController* machine =
        Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}, {0, 2, PartTypes::kBalloon}, {1, 0, PartTypes::kFrameBox}, {2, 0, PartTypes::kFrameBox}, {3, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    auto* prefab = ScriptOn<Cobblecart::PickupEffect>(Goal::kPrefab);
    ASSERT_NE(nullptr, prefab);
    // The prefab is inactive, so a copy made from it starts inactive and has to be switched on
    // below.
    EXPECT_FALSE(prefab->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::PickupEffect* gem = nullptr;
    ZizavEngine::Vector3 start {};
    const std::string sound = std::string(Level::kSoundCopyPrefix) + Level::kCollectSound;
    // Counted before the gem is touched, so the check further down sees the one sound it adds.
    const int soundsBefore = PlayingSourcesNamed(sound);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::SoundLibrary::Shared()->get_PickupSound()->set_loop(true);
        Cobblecart::BasePart* core = machine->FindPartOfType10();
        ASSERT_NE(nullptr, core);
        // The gem is placed relative to where the core is now, since the machine has been running
        // for a frame.
        start = core->get_transform()->get_position();
        start.y += 4.0f;
        auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab->get_gameObject(), start, ZizavEngine::Quaternion {0, 0, 0, 1}));
        ASSERT_NE(nullptr, copy);
        copy->SetActive(true);
        gem = Cobblecart::GetComponentOf<Cobblecart::PickupEffect>(copy);
        ASSERT_NE(nullptr, gem);
        // The balloon is near the core but never collects; the far box is too far.
        gem->TryTrigger(machine->FindPartAt(0, 2)->get_transform());
        EXPECT_FALSE(gem->get_Triggered());
        // The refusals come before the accepted part, because after a success get_Triggered would
        // be true whatever the other calls did.
        gem->TryTrigger(machine->FindPartAt(3, 0)->get_transform());
        EXPECT_FALSE(gem->get_Triggered());
        // Nothing of the machine: nothing happens.
        gem->TryTrigger(prefab->get_transform());
        EXPECT_FALSE(gem->get_Triggered());
        // The box under the core is a part that may collect and is near enough, so this call is
        // the one that starts the effect.
        gem->TryTrigger(machine->FindPartAt(0, 0)->get_transform());
        EXPECT_TRUE(gem->get_Triggered());
    }));
    ASSERT_NE(nullptr, gem);
    EXPECT_EQ(soundsBefore + 1, PlayingSourcesNamed(sound));
    auto* drawn = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(gem->get_gameObject());
    ASSERT_NE(nullptr, drawn);
    // The swell: 34 steps with s from 1 down by 0.03 while positive.
    float grown = 0.0f;
    // With a step of 0.03, s runs 1.00, 0.97 and so on down to 0.01, which makes 34 steps. The
    // squares add up to about 11.62, so the scale and the height each grow by about 1.16.
    int steps = 0;
    for (float s = 1.0f; s > 0.0f; s -= Cobblecart::PickupEffect::kSwellStep, ++steps)
        grown += 0.1f * s * s;
    EXPECT_EQ(34, steps);
    // Read from the prefab and not from the gem, whose own scale may have changed already.
    const float scaleBefore = prefab->get_transform()->get_localScale().x;
    // Waits until the renderer goes off, which marks the end of the swell. The alive check stands
    // before get_enabled so that a destroyed renderer is not asked.
    for (int frame = 0; frame < 600 && Cobblecart::IsAlive(drawn) && drawn->get_enabled(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(Cobblecart::IsAlive(drawn));
    EXPECT_FALSE(drawn->get_enabled());
    EXPECT_NEAR(scaleBefore + grown, gem->get_transform()->get_localScale().x, 1e-3f);
    EXPECT_NEAR(start.y + grown, gem->get_transform()->get_position().y, 1e-3f);
    // The gem has burst but still exists, and the level has not been told yet. The count changes
    // only by the time the gem is gone.
    EXPECT_EQ(0, Cobblecart::LevelFinish::Of(m_Level)->get_GoalItemsCollected());
    // The burst sparks where the gem went.
    GameObject* burst = nullptr;
    dynamic_array<Object*> emitters(kMemTempAlloc);
    // Finds emitters across the loaded objects. The loop then keeps one that is emitting on an
    // object that is itself active, which passes over idle emitters.
    Object::FindObjectsOfType(TypeOf<EllipsoidParticleEmitter>(), emitters);
    for (Object* object : emitters)
        if (auto* emitter = static_cast<EllipsoidParticleEmitter*>(object); emitter->GetGameObject().IsSelfActive() && emitter->GetEmit())
            burst = &emitter->GetGameObject();
    ASSERT_NE(nullptr, burst);
    EXPECT_EQ(std::string(Goal::kBurstEffect) + "(Clone)", std::string(burst->GetName()));
    // The id is kept in place of the pointer, because the burst is expected to be destroyed and a
    // pointer to it could not be used then.
    const auto burstId = burst->GetInstanceID();
    for (int frame = 0; frame < 600 && Cobblecart::IsAlive(gem); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::IsAlive(gem));
    // Now that the gem has gone, the level counts exactly one item.
    EXPECT_EQ(1, Cobblecart::LevelFinish::Of(m_Level)->get_GoalItemsCollected());
    // An id whose object was destroyed resolves to null, so the burst has cleaned itself up as
    // well.
    EXPECT_EQ(nullptr, Object::IDToPointer(burstId));
}

// Runs the debug helpers on a live object, a destroyed one and null. A failed check asks the
// engine for a break, and the test shows that execution carries on after it.
TEST_F(GameHelpersStartup, TheDebugAliveCheckAnswersFalseForADestroyedObjectWithoutRaising)
{
    ASSERT_NE(nullptr, Build({}));
    ZizavEngine::GameObject* doomed = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        doomed = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("doomed"));
        EXPECT_TRUE(Cobblecart::DebugCheck::IsAlive(doomed));
        // Destroyed at once and not at the end of the frame, so the very next line sees a script
        // reference whose engine object is gone.
        ZizavEngine::Object::DestroyImmediate(doomed);
        EXPECT_FALSE(Cobblecart::DebugCheck::IsAlive(doomed));
        EXPECT_FALSE(Cobblecart::DebugCheck::IsAlive(nullptr));
        // There is no result to compare: returning from these two calls is what is being checked.
        Cobblecart::DebugCheck::Check(false);
        Cobblecart::DebugCheck::Fail(nullptr);
    }));
}

namespace
{
using ProbeSingleton = Cobblecart::AutoCreateSingleton<AutoMadeProbe>;

// Counts what the scene search finds, independent of what the singleton has stored, so a second
// copy would show up here.
int LoadedProbes()
{
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<AutoMadeProbe>());
    return found != nullptr ? found->Length() : 0;
}

// Takes the whole game objects away at once, so that a count in the same step is already right.
// The tests call it at the start too, which makes them independent of what was left loaded before.
void RemoveProbes()
{
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<AutoMadeProbe>());
    // The null test is part of the loop condition and comes before Length is read.
    for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        ZizavEngine::Object::DestroyImmediate(plat::do2rur::As<AutoMadeProbe>((*found)[i])->get_gameObject());
}

// A probe on a new game object of the name; null when its object removed itself on waking.
AutoMadeProbe* PlaceProbe(const char* name)
{
    auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
    // Adding the component wakes the probe, and a surplus copy destroys its object during that
    // call. The object is therefore tested afterwards, not the returned pointer.
    AutoMadeProbe* probe = Cobblecart::AddComponentTo<AutoMadeProbe>(object);
    return Cobblecart::IsAlive(object) ? probe : nullptr;
}

std::string ObjectNameOf(AutoMadeProbe* probe)
{
    return probe->get_gameObject()->get_name()->ToUtf8();
}
}

// Walks through the life of a manager made on first use: created and set up by the first request,
// reused by the next, defended against a later copy, and replaced by a placed one after its
// destruction.
TEST_F(GameHelpersStartup, AnAutoMadeManagerIsCreatedOnceSetUpOnceAndLaterCopiesRemoveThemselves)
{
    ASSERT_TRUE(s_Harness->Step([] {
        RemoveProbes();
        ASSERT_EQ(0, LoadedProbes());
        AutoMadeProbe* made = ProbeSingleton::get_Instance();
        ASSERT_NE(nullptr, made);
        // The object made for the manager carries the name of its class.
        EXPECT_EQ("AutoMadeProbe", ObjectNameOf(made));
        EXPECT_EQ(1, made->setUps);
        EXPECT_EQ(made, ProbeSingleton::get_Instance());
        // The second request returned the stored instance without running the set-up again.
        EXPECT_EQ(1, made->setUps);
        EXPECT_EQ(1, LoadedProbes());

        // A copy that wakes once an instance is stored takes its whole game object with it.
        EXPECT_EQ(nullptr, PlaceProbe("late copy"));
        EXPECT_EQ(1, LoadedProbes());
        // The stored instance is the one that stays; the copy did not take its place before going.
        EXPECT_EQ(made, ProbeSingleton::get_Instance());

        // Once the stored one is gone, a loaded one is found before any is made, and set up.
        ZizavEngine::Object::DestroyImmediate(made->get_gameObject());
        AutoMadeProbe* placed = PlaceProbe("placed");
        ASSERT_NE(nullptr, placed);
        // Placed while no instance was stored, it survives waking, but nobody has asked for the
        // manager yet, so it has not been set up.
        EXPECT_EQ(0, placed->setUps);
        EXPECT_EQ(placed, ProbeSingleton::get_Instance());
        EXPECT_EQ("placed", ObjectNameOf(placed));
        // Finding it through the accessor ran its set-up once, exactly as for a manager the
        // accessor makes itself.
        EXPECT_EQ(1, placed->setUps);
        EXPECT_EQ(1, LoadedProbes());
        RemoveProbes();
    }));
}

// Makes the first set-up raise and checks that the exception is not swallowed, that the same
// object is kept and that the next request tries the set-up again. After a success it is not
// repeated.
TEST_F(GameHelpersStartup, AFailedSetUpOfAnAutoMadeManagerReachesTheCallerAndRunsAgainOnTheNextUse)
{
    ASSERT_TRUE(s_Harness->Step([] {
        RemoveProbes();
        AutoMadeProbe* placed = PlaceProbe("placed");
        ASSERT_NE(nullptr, placed);
        // Set on a placed probe, because one made by the accessor would be set up before the test
        // could reach its flag.
        placed->failNextSetUp = true;
        std::string raised;
        try
        {
            ProbeSingleton::get_Instance();
        }
        catch (plat::do2rur::ManagedException& e)
        {
            // The name is taken from the class of the object raised, so a different exception
            // would be noticed even though the catch accepts any managed one.
            raised = do2rur_class_get_name(do2rur_object_get_class(e.Get()));
        }
        EXPECT_EQ("InvalidOperationException", raised);
        // The counter rises before the throw, so the failed attempt is included.
        EXPECT_EQ(1, placed->setUps);
        EXPECT_EQ(placed, ProbeSingleton::get_Instance());
        // One failed and one successful set-up. The request that follows leaves the number at 2.
        EXPECT_EQ(2, placed->setUps);
        ProbeSingleton::get_Instance();
        EXPECT_EQ(2, placed->setUps);
        RemoveProbes();
    }));
}

// Makes the manager first and builds a level afterwards, then expects the same instance with a
// single set-up. One that went away with the old scene would fail the alive check.
TEST_F(GameHelpersStartup, AnAutoMadeManagerOutlivesALevelLoad)
{
    // Declared outside the steps because the same pointer is compared after the level has been
    // built.
    AutoMadeProbe* made = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        RemoveProbes();
        made = ProbeSingleton::get_Instance();
    }));
    ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}}));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(Cobblecart::IsAlive(made));
        EXPECT_EQ(made, ProbeSingleton::get_Instance());
        EXPECT_EQ(1, made->setUps);
        RemoveProbes();
    }));
}

namespace
{
// The same count as LoadedProbes for a class given as the argument, needed because the generic
// accessor is tested with two probe classes.
template<class T>
int Loaded()
{
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<T>());
    return found != nullptr ? found->Length() : 0;
}

// The objects are destroyed immediately, since the tests go on to count and search within the same
// step.
template<class T>
void RemoveAll()
{
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<T>());
    for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        ZizavEngine::Object::DestroyImmediate(plat::do2rur::As<T>((*found)[i])->get_gameObject());
}
}

// Runs the accessor against two probes that differ in having a creation routine. It must try the
// store first, then the loaded objects, and make one only when both are without result; without a
// routine the last resort is null.
TEST_F(GameHelpersStartup, TheGenericAccessorMakesOnlyAManagerWithACreationRoutineAndOnlyWhenNoneIsStoredOrLoaded)
{
    ASSERT_TRUE(s_Harness->Step([] {
        using Made = Cobblecart::GenericSingleton<FirstUseProbe>;
        using Found = Cobblecart::GenericSingleton<LookedUpProbe>;
        // Starts from no loaded probe and a creation count of 0, since both are static or scene
        // state that could remain from before.
        RemoveAll<FirstUseProbe>();
        FirstUseProbe::s_Made = 0;
        // The tear-down queries neither search nor make one.
        EXPECT_FALSE(Made::IsInstantiated());
        // Had either query searched or created, the count on the next line would not be 0.
        EXPECT_EQ(nullptr, Made::GetStoredInstance());
        EXPECT_EQ(0, Loaded<FirstUseProbe>());
        // The accessor makes it once; later asks get the same one.
        FirstUseProbe* made = Made::GetInstance();
        ASSERT_NE(nullptr, made);
        EXPECT_EQ("made on first use", made->get_gameObject()->get_name()->ToUtf8());
        EXPECT_EQ(made, Made::GetInstance());
        EXPECT_EQ(made, Made::GetStoredInstance());
        EXPECT_EQ(1, FirstUseProbe::s_Made);
        EXPECT_EQ(1, Loaded<FirstUseProbe>());
        // Once it is gone, a loaded one is found before any is made.
        ZizavEngine::Object::DestroyImmediate(made->get_gameObject());
        // Nobody cleared the store by hand: an instance whose object was destroyed reads as none.
        EXPECT_EQ(nullptr, Made::GetStoredInstance());
        auto* placed = Cobblecart::AddComponentTo<FirstUseProbe>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("placed")));
        EXPECT_EQ(placed, Made::GetInstance());
        // Still 1, so the placed probe was found and the creation routine did not run a second
        // time.
        EXPECT_EQ(1, FirstUseProbe::s_Made);
        EXPECT_EQ(1, Loaded<FirstUseProbe>());
        RemoveAll<FirstUseProbe>();

        // Without a creation routine nothing is made: the answer is null.
        RemoveAll<LookedUpProbe>();
        // No object of this class is loaded and there is no routine to run, so the request ends in
        // null and not in an exception.
        EXPECT_EQ(nullptr, Found::GetInstance());
        EXPECT_EQ(0, Loaded<LookedUpProbe>());
        auto* looked = Cobblecart::AddComponentTo<LookedUpProbe>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("looked up")));
        // The same accessor answers once an object exists, so the null before was not kept as a
        // final answer.
        EXPECT_EQ(looked, Found::GetInstance());
        RemoveAll<LookedUpProbe>();
    }));
}

// Uses two objects, one without a delay and one with half a second. The first shows the earliest
// moment at which removal can happen, the second brackets its delay between two frame counts.
TEST_F(GameHelpersStartup, ASelfDestructRemovesItsObjectOnceItsDelayOfGameTimeHasPassed)
{
    ZizavEngine::GameObject* prompt = nullptr;
    ZizavEngine::GameObject* later = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        prompt = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("prompt"));
        auto* now = Cobblecart::AddComponentTo<Cobblecart::SelfDestruct>(prompt);
        ASSERT_NE(nullptr, now);
        // The default delay is one second; it is replaced right after the component is added,
        // before the first frame starts it.
        EXPECT_FLOAT_EQ(1.0f, now->delay);
        now->delay = 0.0f;
        later = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("later"));
        Cobblecart::AddComponentTo<Cobblecart::SelfDestruct>(later)->delay = 0.5f;
    }));
    // The frame it starts in leaves it standing, even without a delay.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(Cobblecart::IsAlive(prompt));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(Cobblecart::IsAlive(prompt));
    // After 27 frames in all the second object must still stand, and after the 10 that follow it
    // must be gone. Its half second has to end between those two counts.
    ASSERT_TRUE(s_Harness->Frames(24));
    EXPECT_TRUE(Cobblecart::IsAlive(later));
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_FALSE(Cobblecart::IsAlive(later));
}

// Checks the timing of hiding and of repeated shows. A second show does not prolong the first: the
// hide requested by the earlier one still comes when it is due.
TEST_F(GameHelpersStartup, ARendererFlashHidesItsRendererAfterItsDurationAndTheEarliestShowEndsIt)
{
    ZizavEngine::GameObject* object = nullptr;
    ZizavEngine::Renderer* renderer = nullptr;
    Cobblecart::RendererFlash* flash = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("flash"));
        renderer = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(object);
        flash = Cobblecart::AddComponentTo<Cobblecart::RendererFlash>(object);
        ASSERT_NE(nullptr, renderer);
        ASSERT_NE(nullptr, flash);
        EXPECT_FLOAT_EQ(1.0f, flash->duration);
        flash->duration = 0.5f;
    }));
    // Reads the renderer inside a step of its own and carries the result out, so the expectations
    // can stand between the frame counts.
    auto shown = [&] {
        bool enabled = false;
        EXPECT_TRUE(s_Harness->Step([&] { enabled = renderer->get_enabled(); }));
        return enabled;
    };
    // Its start hides the renderer after one duration without showing it first.
    ASSERT_TRUE(s_Harness->Frames(20));
    EXPECT_TRUE(shown());
    ASSERT_TRUE(s_Harness->Frames(20));
    EXPECT_FALSE(shown());

    ASSERT_TRUE(s_Harness->Step([&] { flash->Show(); }));
    EXPECT_TRUE(shown());
    // The second show comes 15 frames after the first. At 27 frames the renderer is still on, and
    // at 35 it is off, although half a second counted from the second show has not run out.
    ASSERT_TRUE(s_Harness->Frames(15));
    ASSERT_TRUE(s_Harness->Step([&] { flash->Show(); }));
    ASSERT_TRUE(s_Harness->Frames(12));
    EXPECT_TRUE(shown());
    // Half a second after the first show it is hidden, though the second has time left.
    ASSERT_TRUE(s_Harness->Frames(8));
    EXPECT_FALSE(shown());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(object); }));
}
}

namespace
{
// A null parent leaves the node at the top of the scene, which is how the roots and the prefab are
// made.
ZizavEngine::GameObject* SearchNode(const char* name, ZizavEngine::GameObject* parent)
{
    auto* node = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
    if (parent != nullptr)
        node->get_transform()->set_parent(parent->get_transform());
    return node;
}
}

// Builds one small tree and runs the search helpers over it: the lookup by name at different
// depths, the child that is made once, and the clearing of single axes of position and rotation.
TEST_F(GameHelpersStartup, TheTransformSearchFindsDescendantsMakesNamedChildrenOnceAndClearsAxes)
{
    ASSERT_TRUE(s_Harness->Step([] {
        using Cobblecart::TransformSearch;
        const auto name = [](const char* text) { return System::String::New(text); };
        // root > a > b > c, and root > d > b2 ("b" again, deeper than a's, and "x" both directly
        // under root and deeper).
        ZizavEngine::GameObject* root = SearchNode("root", nullptr);
        ZizavEngine::GameObject* a = SearchNode("a", root);
        ZizavEngine::GameObject* b = SearchNode("b", a);
        ZizavEngine::GameObject* c = SearchNode("c", b);
        ZizavEngine::GameObject* d = SearchNode("d", root);
        // The inner call makes "e" under d and the outer one puts an "x" below it. It is made
        // before the direct child of the same name, so a plain depth-first walk would meet this
        // one first.
        ZizavEngine::GameObject* deepX = SearchNode("x", SearchNode("e", d));
        ZizavEngine::GameObject* x = SearchNode("x", root);
        EXPECT_EQ(c->get_transform(), TransformSearch::FindDeepChild(root->get_transform(), name("c")));
        EXPECT_EQ(b->get_transform(), TransformSearch::FindDeepChild(root->get_transform(), name("b")));
        // The direct child wins over the earlier, deeper one.
        EXPECT_EQ(x->get_transform(), TransformSearch::FindDeepChild(root->get_transform(), name("x")));
        // Searched from d, the shallow "x" lies outside the subtree, and the deep one is the right
        // answer.
        EXPECT_EQ(deepX->get_transform(), TransformSearch::FindDeepChild(d->get_transform(), name("x")));
        EXPECT_EQ(nullptr, TransformSearch::FindDeepChild(root->get_transform(), name("nowhere")));
        // A path relative to the parent is the engine's own lookup.
        EXPECT_EQ(c->get_transform(), TransformSearch::FindDeepChild(root->get_transform(), name("a/b/c")));

        // A named child is made from the prefab once.
        ZizavEngine::GameObject* prefab = SearchNode("prefab", nullptr);
        ZizavEngine::Transform* made =
            TransformSearch::FindOrCreateChild(root->get_transform(), name("made"), prefab, ZizavEngine::Vector3 {1, 2, 3}, ZizavEngine::Quaternion {0, 0, 0, 1});
        ASSERT_NE(nullptr, made);
        EXPECT_EQ("made", made->get_name()->ToUtf8());
        EXPECT_EQ(root->get_transform(), made->get_parent());
        // Asked again with another position, the method returns the child it made; the arguments
        // for placing are of no use then.
        EXPECT_EQ(made, TransformSearch::FindOrCreateChild(root->get_transform(), name("made"), prefab, ZizavEngine::Vector3 {}, ZizavEngine::Quaternion {0, 0, 0, 1}));
        // Root has a, d, x and made, which is four; a, b, d and "e" have one child each, which
        // gives eight. A second "made" would raise the sum to nine.
        EXPECT_EQ(8, root->get_transform()->get_childCount() + a->get_transform()->get_childCount() + b->get_transform()->get_childCount() +
                         d->get_transform()->get_childCount() + d->get_transform()->GetChild(0)->get_childCount());

        // Axes 5 (x and z) leave y alone; the rotation's chosen Euler angles become 0.
        made->set_position(ZizavEngine::Vector3 {4, 5, 6});
        // The axes are flags that can be joined, so one call clears x and z.
        TransformSearch::ClearPositionAxes(made, TransformSearch::kAxisX | TransformSearch::kAxisZ);
        const ZizavEngine::Vector3 at = made->get_position();
        EXPECT_FLOAT_EQ(0.0f, at.x);
        EXPECT_FLOAT_EQ(5.0f, at.y);
        EXPECT_FLOAT_EQ(0.0f, at.z);
        made->set_rotation(ZizavEngine::QuaternionMath::Euler(30.0f, 40.0f, 50.0f));
        TransformSearch::ClearRotationAxes(made, TransformSearch::kAxisY);
        const ZizavEngine::Vector3 angles = ZizavEngine::QuaternionMath::EulerAngles(made->get_rotation());
        EXPECT_NEAR(30.0f, angles.x, 0.01f);
        // Adding 360 before taking the remainder lets an angle read back as 360 count as 0, since
        // both stand for the same rotation.
        EXPECT_NEAR(0.0f, std::fmod(angles.y + 360.0f, 360.0f), 0.01f);
        EXPECT_NEAR(50.0f, angles.z, 0.01f);
        // The made child goes with the root, but the prefab stands outside the tree and needs a
        // call of its own.
        ZizavEngine::Object::DestroyImmediate(root);
        ZizavEngine::Object::DestroyImmediate(prefab);
    }));
}

// Lays layers and sorting orders on a small tree with and without recursion. The object in the
// middle has no renderer and is inactive, so a walk that stopped at either property would miss the
// leaf below it.
TEST_F(GameHelpersStartup, TheHierarchyUtilityLaysOneSettingOnAnObjectOrItsWholeSubtreeInactiveChildrenIncluded)
{
    ASSERT_TRUE(s_Harness->Step([] {
        using Cobblecart::HierarchyUtil;
        using ZizavEngine::SpriteRenderer;
        // root (a renderer) > bare (none, inactive) > leaf (a renderer); root > side (a renderer).
        ZizavEngine::GameObject* root = SearchNode("root", nullptr);
        ZizavEngine::GameObject* bare = SearchNode("bare", root);
        ZizavEngine::GameObject* leaf = SearchNode("leaf", bare);
        ZizavEngine::GameObject* side = SearchNode("side", root);
        // Switched off before the renderers are added, so the leaf below it is inactive in the
        // scene from then on.
        bare->SetActive(false);
        SpriteRenderer* rootLook = Cobblecart::AddComponentTo<SpriteRenderer>(root);
        SpriteRenderer* leafLook = Cobblecart::AddComponentTo<SpriteRenderer>(leaf);
        SpriteRenderer* sideLook = Cobblecart::AddComponentTo<SpriteRenderer>(side);
        ASSERT_NE(nullptr, rootLook);
        // Layers belong to game objects, so this list has four values, in the order root, bare,
        // leaf, side.
        const auto layers = [&] { return std::vector<int> {root->get_layer(), bare->get_layer(), leaf->get_layer(), side->get_layer()}; };
        // Sorting orders belong to renderers, and bare has none, so this list has three values:
        // root, leaf, side.
        const auto orders = [&] { return std::vector<int> {rootLook->get_sortingOrder(), leafLook->get_sortingOrder(), sideLook->get_sortingOrder()}; };
        // Not recursive: the object alone, though it has children.
        HierarchyUtil::SetLayerRecursive(root, 5, false);
        EXPECT_EQ((std::vector<int> {5, 0, 0, 0}), layers());
        HierarchyUtil::SetSortingOrderRecursive(root, 7, false);
        EXPECT_EQ((std::vector<int> {7, 0, 0}), orders());
        // Recursive: the same value everywhere, through the object without renderers and the
        // inactive one.
        HierarchyUtil::SetLayerRecursive(root, 9, true);
        EXPECT_EQ((std::vector<int> {9, 9, 9, 9}), layers());
        HierarchyUtil::SetSortingOrderRecursive(root, 3, true);
        EXPECT_EQ((std::vector<int> {3, 3, 3}), orders());
        // From a child down: its parent and siblings keep theirs.
        HierarchyUtil::SetSortingOrderRecursive(bare, -2, true);
        // Starting at bare reaches the leaf alone; the root above and the side branch keep the 3
        // from before.
        EXPECT_EQ((std::vector<int> {3, -2, 3}), orders());
        HierarchyUtil::SetSortingLayerRecursive(root, System::String::New("Default"), true);
        EXPECT_EQ("Default", leafLook->get_sortingLayerName()->ToUtf8());
        ZizavEngine::Object::DestroyImmediate(root);
        // A missing object is a null reference.
        bool refused = false;
        try
        {
            HierarchyUtil::SetLayerRecursive(nullptr, 1, true);
        }
        catch (const plat::do2rur::ManagedException&)
        {
            refused = true;
        }
        // The flag stays false if the call returns normally, so a silently ignored null would fail
        // here.
        EXPECT_TRUE(refused);
    }));
}

namespace
{
// What the relay and trigger handlers saw, in order. Static data is a root of the collector.
std::vector<std::string> s_Heard;
Cobblecart::CallbackRelay* s_LastRelay = nullptr;
// Keeps the relay it was given, so the test can check that the callback receives the component
// that reported.
void HeardFirst(Cobblecart::CallbackRelay* relay)
{
    s_Heard.push_back("first");
    s_LastRelay = relay;
}
void HeardSecond(Cobblecart::CallbackRelay*)
{
    s_Heard.push_back("second");
}
void TriggerA()
{
    s_Heard.push_back("a");
}
void TriggerB()
{
    s_Heard.push_back("b");
}
std::vector<int> s_Announced;
// Writes down the state carried by the announcement; the target is null and not used.
void Announced(System::Object*, const Cobblecart::FlowStateAnnouncement& event)
{
    s_Announced.push_back(event.state);
}
}

// Joins two callbacks into one and switches the relay's object off. Both must run, in the order
// they were joined, with the relay itself as their argument.
TEST_F(GameHelpersStartup, ARelayReportsItsObjectSwitchedOffToItsCallbacksInTheOrderTheyWereAdded)
{
    ZizavEngine::GameObject* object = nullptr;
    Cobblecart::CallbackRelay* relay = nullptr;
    s_Heard.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("relay"));
        relay = Cobblecart::AddComponentTo<Cobblecart::CallbackRelay>(object);
        ASSERT_NE(nullptr, relay);
        // Without a callback the notification does nothing.
        relay->Notify();
        relay->callback = Cobblecart::RelayCallback::Combine(Cobblecart::RelayCallback::Bind<&HeardFirst>(), Cobblecart::RelayCallback::Bind<&HeardSecond>());
    }));
    // Neither the notification without a callback nor the assignment of one has made anything run.
    EXPECT_TRUE(s_Heard.empty());
    ASSERT_TRUE(s_Harness->Step([&] { object->SetActive(false); }));
    EXPECT_EQ((std::vector<std::string> {"first", "second"}), s_Heard);
    EXPECT_EQ(relay, s_LastRelay);
    // The static would otherwise keep a reference to the relay after its object is destroyed
    // below.
    s_LastRelay = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(object); }));
}

// Kicks six pieces, as the direction is drawn at random within a range and one piece would show
// little of it. Speed, tilt and spin are read shortly after the kick, and the lifetime is
// bracketed by two frame counts.
TEST_F(GameHelpersStartup, KickedDebrisFliesUpTiltedThirtyToSixtyDegreesSpinsForwardAndGoesAfterThreeSeconds)
{
    // On the stack, where the collector sees them.
    ZizavEngine::GameObject* pieces[6] = {};
    ZizavEngine::Rigidbody* bodies[6] = {};
    ASSERT_TRUE(s_Harness->Step([&] {
        for (int i = 0; i < 6; ++i)
        {
            auto* piece = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("debris"));
            // Ten units apart and far above the level, so the pieces do not strike each other or
            // anything else and keep the velocity of the kick.
            piece->get_transform()->set_position(ZizavEngine::Vector3 {100.0f + 10.0f * static_cast<float>(i), 500.0f, 0.0f});
            auto* body = Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(piece);
            ASSERT_NE(nullptr, body);
            // With gravity on, the three frames before the reading would already have changed the
            // velocity.
            body->set_useGravity(false);
            body->set_mass(1.0f);
            Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(piece);
            Cobblecart::AddComponentTo<Cobblecart::DebrisKick>(piece);
            pieces[i] = piece;
            bodies[i] = body;
        }
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(s_Harness->Step([&] {
        for (ZizavEngine::Rigidbody* body : bodies)
        {
            const ZizavEngine::Vector3 v = body->get_velocity();
            // An impulse of 15 on a unit mass, never below the horizontal.
            EXPECT_NEAR(Cobblecart::DebrisKick::kPush, ZizavEngine::Magnitude(v), 0.05f);
            // The vertical share of the speed is the cosine of the angle from straight up, and
            // 57.29578 turns radians into degrees. At a speed of 15, v.y is about 13 for 30
            // degrees and 7.5 for 60.
            const float fromUp = std::acos(v.y / ZizavEngine::Magnitude(v)) * 57.29578f;
            EXPECT_GE(fromUp, 30.0f - 0.1f);
            EXPECT_LE(fromUp, 60.0f + 0.1f);
            EXPECT_NEAR(0.0f, v.z, 1e-4f);
            const ZizavEngine::Vector3 spin = body->get_angularVelocity();
            // The spin is about z alone and has one sign for all six pieces, while its size is
            // left open.
            EXPECT_GT(spin.z, 0.0f);
            EXPECT_NEAR(0.0f, spin.x, 1e-4f);
            EXPECT_NEAR(0.0f, spin.y, 1e-4f);
        }
    }));
    ASSERT_TRUE(s_Harness->Frames(170));
    for (ZizavEngine::GameObject* piece : pieces)
        EXPECT_TRUE(Cobblecart::IsAlive(piece));
    // The pieces are alive after 173 frames and gone after 185, so the three seconds end between
    // the two.
    ASSERT_TRUE(s_Harness->Frames(12));
    for (ZizavEngine::GameObject* piece : pieces)
        EXPECT_FALSE(Cobblecart::IsAlive(piece));
}

// Runs four small behaviours one after the other: the sprite ticker, the flow announcer, the
// one-shot trigger and the colour flash. Frame times are given explicitly where a countdown or a
// share of the colour is compared.
TEST_F(GameHelpersStartup, TheLevelHelperBehavioursTickTheirSpriteAnnounceTheFlowFireOnceAndFlashForATenthOfASecond)
{
    ZizavEngine::GameObject* ticking = nullptr;
    Cobblecart::RandomSpriteTicker* ticker = nullptr;
    Cobblecart::MeshSpriteSelector* selector = nullptr;
    Cobblecart::SpriteAnimation* tick = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ticking = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ticker"));
        selector = Cobblecart::AddComponentTo<Cobblecart::MeshSpriteSelector>(ticking);
        ASSERT_NE(nullptr, selector);
        tick = plat::do2rur::New<Cobblecart::SpriteAnimation>();
        tick->name = System::String::New(Manifest::LevelHelpers::kTickerSprite);
        // The ticker has a single animation to pick, so its random choice is known in advance.
        selector->animations->Add(tick);
        ticker = Cobblecart::AddComponentTo<Cobblecart::RandomSpriteTicker>(ticking);
        ASSERT_NE(nullptr, ticker);
        // Equal bounds: a fixed period of half a second.
        ticker->minInterval = 0.5f;
        ticker->maxInterval = 0.5f;
    }));
    // The first pick in the first frame.
    ASSERT_TRUE(s_Harness->Frames(1, 0.125));
    EXPECT_EQ(tick, selector->get_Current());
    EXPECT_FLOAT_EQ(0.5f, ticker->timeLeft);
    // Three frames take 0.375 from the half second. The step is exact in binary, so the rest is
    // 0.125 without rounding.
    ASSERT_TRUE(s_Harness->Frames(3, 0.125));
    EXPECT_FLOAT_EQ(0.125f, ticker->timeLeft);
    ASSERT_TRUE(s_Harness->Frames(1, 0.125));
    // The fourth frame uses the period up, and the time left starts again from 0.5.
    EXPECT_FLOAT_EQ(0.5f, ticker->timeLeft);

    // The announcer sends the flow's state once and goes.
    s_Announced.clear();
    ZizavEngine::GameObject* announcing = nullptr;
    std::int32_t state = -1;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::FlowStateAnnouncement>::AddListener(nullptr, &Announced);
        // The state is read in the step that makes the announcer, as the value the announcement
        // has to carry.
        state = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->get_State();
        announcing = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("announcer"));
        Cobblecart::AddComponentTo<Cobblecart::FlowStateAnnouncer>(announcing);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    // One entry after two frames: it was sent once and not again before the object went.
    EXPECT_EQ((std::vector<int> {state}), s_Announced);
    EXPECT_FALSE(Cobblecart::IsAlive(announcing));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::FlowStateAnnouncement>::RemoveListener(nullptr, &Announced); }));

    // The trigger: its handlers in order, one removed, none at all; each fire takes its object.
    s_Heard.clear();
    using Trigger = Cobblecart::OneShotTrigger;
    ZizavEngine::GameObject* triggers[3] = {};
    ASSERT_TRUE(s_Harness->Step([&] {
        for (ZizavEngine::GameObject*& trigger : triggers)
        {
            trigger = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("trigger"));
            Cobblecart::AddComponentTo<Trigger>(trigger);
        }
        // The handlers are static, shared by the three triggers, and so is their removal. The
        // first fire gives a and b, the second b alone, and the third nothing.
        Trigger::add_Triggered(Trigger::Handler::Bind<&TriggerA>());
        Trigger::add_Triggered(Trigger::Handler::Bind<&TriggerB>());
        Cobblecart::GetComponentOf<Trigger>(triggers[0])->Fire();
        Trigger::remove_Triggered(Trigger::Handler::Bind<&TriggerA>());
        Cobblecart::GetComponentOf<Trigger>(triggers[1])->Fire();
        Trigger::remove_Triggered(Trigger::Handler::Bind<&TriggerB>());
        Cobblecart::GetComponentOf<Trigger>(triggers[2])->Fire();
    }));
    EXPECT_EQ((std::vector<std::string> {"a", "b", "b"}), s_Heard);
    // The frame lets the destruction requested by the fires take effect.
    ASSERT_TRUE(s_Harness->Frames(1));
    for (ZizavEngine::GameObject* trigger : triggers)
        EXPECT_FALSE(Cobblecart::IsAlive(trigger));

    // The flash: a share of the colour by the frame time, the full colour in a long frame and
    // gone in that frame.
    const ZizavEngine::Color colour {1.0f, 0.5f, 0.25f, 1.0f};
    ZizavEngine::GameObject* flashes[2] = {};
    ZizavEngine::Renderer* looks[2] = {};
    ZizavEngine::Material* longFrameLook = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        for (int i = 0; i < 2; ++i)
        {
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("flash"));
            auto* look = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(object);
            ASSERT_NE(nullptr, look);
            // Each renderer gets a material of its own, so the colour of one flash does not show
            // on the other.
            look->set_sharedMaterial(plat::do2rur::New<ZizavEngine::Material>(ZizavEngine::Shader::Find(System::String::New(Manifest::Shaders::kColored))));
            Cobblecart::AddComponentTo<Cobblecart::ColourFlash>(object)->flashColour = colour;
            flashes[i] = object;
            looks[i] = look;
        }
        // The material is taken now because the second renderer will be gone when its colour is
        // read. The material itself outlives it.
        longFrameLook = looks[1]->get_material();
    }));
    // A frame of 0.025 seconds is a quarter of the tenth of a second, so a quarter of the colour
    // is expected: 1.0, 0.5 and 0.25 become 0.25, 0.125 and 0.0625.
    ASSERT_TRUE(s_Harness->Frames(1, 0.025));
    ASSERT_TRUE(s_Harness->Step([&] {
        const ZizavEngine::Color shown = looks[0]->get_material()->get_color();
        EXPECT_NEAR(0.25f, shown.r, 1e-4f);
        EXPECT_NEAR(0.125f, shown.g, 1e-4f);
        EXPECT_NEAR(0.0625f, shown.b, 1e-4f);
        ZizavEngine::Object::Destroy(flashes[0]);
    }));
    // The short frame advanced this flash as well, so its progress is set back before the long
    // one.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GetComponentOf<Cobblecart::ColourFlash>(flashes[1])->progress = 0.0f; }));
    ASSERT_TRUE(s_Harness->Frames(1, 0.25));
    EXPECT_FALSE(Cobblecart::IsAlive(flashes[1]));
    ASSERT_TRUE(Cobblecart::IsAlive(longFrameLook));
    ASSERT_TRUE(s_Harness->Step([&] {
        const ZizavEngine::Color shown = longFrameLook->get_color();
        // A frame of 0.25 seconds is two and a half times the duration, yet the colour stops at
        // its full value.
        EXPECT_FLOAT_EQ(colour.r, shown.r);
        EXPECT_FLOAT_EQ(colour.g, shown.g);
        EXPECT_FLOAT_EQ(colour.b, shown.b);
    }));
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(ticking); }));
}

namespace
{
std::vector<std::string> s_Messages;
// The prefix tells which kind of handler wrote the entry, so one list shows both the text and the
// order of the two.
void ScriptHeard(System::String* text)
{
    s_Messages.push_back("script:" + (text != nullptr ? text->ToUtf8() : std::string("<null>")));
}
// Receives a plain C string, where the script handler gets a managed one; both end up as the same
// UTF-8 bytes if the conversion is right.
void NativeHeard(const char* text)
{
    s_Messages.push_back(std::string("native:") + (text != nullptr ? text : "<null>"));
}
}

// Sends texts through the native queue by object and method name, as native code does, and checks
// what a script handler and a native one receive. Handlers are then removed one at a time while
// messages go on.
TEST_F(GameHelpersStartup, TextsTheNativeSideSendsByNameReachTheMessageHandlersNativeOnesAsUtf8)
{
    namespace Bridge = Manifest::NativeBridge;
    using Cobblecart::NativeMessageBridge;
    s_Messages.clear();
    ZizavEngine::GameObject* object = nullptr;
    Cobblecart::NativeMessageHandler* script = nullptr;
    Cobblecart::NativeMessageHandler* native = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Bridge::kObject));
        auto* bridge = Cobblecart::AddComponentTo<NativeMessageBridge>(object);
        ASSERT_NE(nullptr, bridge);
        // The bridge has stored itself on waking, without a request through the accessor.
        EXPECT_EQ(bridge, Cobblecart::GenericSingleton<NativeMessageBridge>::GetStoredInstance());
        // No handlers yet: a message is dropped.
        bridge->OnNativeMessage(System::String::New("unheard"));
        // Both wrapped handlers are kept in variables, because the same objects are handed to the
        // removal later.
        script = Cobblecart::NativeMessageHandler::Bind<&ScriptHeard>();
        native = Cobblecart::NativeTextTarget::Wrap(&NativeHeard);
        NativeMessageBridge::add_OnMessage(script);
        NativeMessageBridge::add_OnMessage(native);
    }));
    EXPECT_TRUE(s_Messages.empty());
    // Contains two-byte and three-byte UTF-8 sequences, so a conversion that handles only ASCII
    // would change the text.
    const std::string text = "gr\xC3\xBC\xC3\x9F \xE6\x97\xA5\xE6\x9C\xAC";
    QueueNativeSendMessage(Bridge::kObject, Bridge::kMessageMethod, text.c_str());
    // The message waits in the queue until a frame is run; nothing arrives at the moment of
    // sending.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ((std::vector<std::string> {"script:" + text, "native:" + text}), s_Messages);
    // One handler removed, then the other: the rest hear on, and at last nobody does.
    ASSERT_TRUE(s_Harness->Step([&] { NativeMessageBridge::remove_OnMessage(script); }));
    QueueNativeSendMessage(Bridge::kObject, Bridge::kMessageMethod, "second");
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { NativeMessageBridge::remove_OnMessage(native); }));
    QueueNativeSendMessage(Bridge::kObject, Bridge::kMessageMethod, "third");
    ASSERT_TRUE(s_Harness->Frames(1));
    // "second" reached the native handler alone, and "third" came after both had been removed and
    // left no entry.
    EXPECT_EQ((std::vector<std::string> {"script:" + text, "native:" + text, "native:second"}), s_Messages);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(object); }));
}

namespace
{
// The objects of one test character, kept together so that the test can hold them from step to
// step.
struct EyeRig
{
    ZizavEngine::GameObject* character = nullptr;
    ZizavEngine::GameObject* free = nullptr;
    ZizavEngine::GameObject* level = nullptr;
    Cobblecart::EyeController* eyes = nullptr;
};

// A character with two pupils: one free, one that keeps its height.
EyeRig MakeEyeRig(bool followPointer)
{
    using Cobblecart::EyeEntry;
    EyeRig rig;
    rig.character = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("EyeRig"));
    // The character stands at x = 40, while the pupils' expected places are given relative to it.
    rig.character->get_transform()->set_position(ZizavEngine::Vector3 {40.0f, 0.0f, 0.0f});
    rig.free = SearchNode("FreePupil", rig.character);
    rig.free->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.3f, 0.1f, -0.2f});
    rig.level = SearchNode("LevelPupil", rig.character);
    rig.level->get_transform()->set_localPosition(ZizavEngine::Vector3 {-0.3f, 0.1f, -0.2f});
    rig.eyes = Cobblecart::AddComponentTo<Cobblecart::EyeController>(rig.character);
    rig.eyes->followPointer = followPointer;
    rig.eyes->eyes = plat::do2rur::New<System::Collections::Generic::List<EyeEntry*>>();
    auto* free = plat::do2rur::New<EyeEntry>();
    free->pupil = rig.free;
    auto* level = plat::do2rur::New<EyeEntry>();
    level->pupil = rig.level;
    // The locked pupil gives the test a second case under the same look target: it must not move
    // in height or be squashed in it.
    level->lockY = true;
    rig.eyes->eyes->Add(free);
    rig.eyes->eyes->Add(level);
    return rig;
}
}

// Compares the pupils' poses for no target, one at a distance of one unit, one at ten and one at
// half a unit. The far target must match the unit one, and the near one must move the pupil less.
TEST_F(GameHelpersStartup, PupilsSlideAndSquashTowardsTheLookTargetFarTargetsNoFurtherThanAUnitAway)
{
    using ZizavEngine::Vector3;
    EyeRig rig;
    ASSERT_TRUE(s_Harness->Step([&] {
        rig = MakeEyeRig(false);
        EXPECT_FLOAT_EQ(0.2f, rig.eyes->lookScale);
        EXPECT_FLOAT_EQ(-0.5f, rig.eyes->lookDepth);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    struct Pose
    {
        Vector3 freePosition, freeScale, levelPosition, levelScale;
    };
    // Takes a copy of both pupils' places and scales, so that poses from different frames can be
    // compared later.
    const auto pose = [&] {
        Pose p;
        ZizavEngine::Transform* f = rig.free->get_transform();
        ZizavEngine::Transform* l = rig.level->get_transform();
        p = Pose {f->get_localPosition(), f->get_localScale(), l->get_localPosition(), l->get_localScale()};
        return p;
    };
    // Sets the target and runs a frame before reading, since the pupils follow on the frame and
    // not inside the call.
    const auto lookAt = [&](Vector3 target) {
        EXPECT_TRUE(s_Harness->Step([&] { rig.eyes->SetLookTarget(target.x, target.y, target.z); }));
        EXPECT_TRUE(s_Harness->Frames(1));
        return pose();
    };
    // Nothing to look at: every pupil rests where it was placed, unsquashed.
    const Pose rest = pose();
    EXPECT_FALSE(rig.eyes->get_HasTarget());
    EXPECT_NEAR(0.3f, rest.freePosition.x, 1e-5f);
    EXPECT_NEAR(0.1f, rest.freePosition.y, 1e-5f);
    EXPECT_NEAR(-0.2f, rest.freePosition.z, 1e-5f);
    EXPECT_NEAR(1.0f, rest.freeScale.x, 1e-5f);
    EXPECT_NEAR(1.0f, rest.freeScale.y, 1e-5f);

    const Pose unit = lookAt(Vector3 {0.0f, 1.0f, 0.0f});
    EXPECT_TRUE(rig.eyes->get_HasTarget());
    // The free pupil moves up and is squashed in height; the locked one keeps its height.
    EXPECT_GT(std::abs(unit.freePosition.y - 0.1f), 0.05f);
    EXPECT_LT(unit.freeScale.y, 0.999f);
    // Sliding happens across the face: the depth of the pupil stays as placed.
    EXPECT_NEAR(-0.2f, unit.freePosition.z, 1e-5f);
    EXPECT_NEAR(0.1f, unit.levelPosition.y, 1e-5f);
    EXPECT_FLOAT_EQ(1.0f, unit.levelScale.y);
    EXPECT_FLOAT_EQ(1.0f, unit.freeScale.z);

    // Ten units away is used as one unit away; half a unit moves the pupil less.
    const Pose far = lookAt(Vector3 {0.0f, 10.0f, 0.0f});
    EXPECT_NEAR(unit.freePosition.x, far.freePosition.x, 1e-5f);
    EXPECT_NEAR(unit.freePosition.y, far.freePosition.y, 1e-5f);
    EXPECT_NEAR(unit.freeScale.y, far.freeScale.y, 1e-5f);
    const Pose near = lookAt(Vector3 {0.0f, 0.5f, 0.0f});
    // Both are distances from the resting height, so the comparison holds whichever way the pupil
    // moves.
    EXPECT_LT(std::abs(near.freePosition.y - 0.1f), std::abs(unit.freePosition.y - 0.1f));
    EXPECT_GT(near.freeScale.y, unit.freeScale.y);

    // Going limp pulls the pupils' rest depth in.
    ASSERT_TRUE(s_Harness->Step([&] { rig.eyes->ScaleFollowSpeed(0.01f); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // The pupils were placed at a depth of -0.2, and the factor of 0.01 makes that -0.002.
    EXPECT_NEAR(-0.002f, rig.free->get_transform()->get_localPosition().z, 1e-6f);
    EXPECT_NEAR(-0.002f, rig.level->get_transform()->get_localPosition().z, 1e-6f);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(rig.character); }));
}

// A character whose eyes follow the pointer must not take a target set from code: the target is
// refused and the eyes still report having none.
TEST_F(GameHelpersStartup, APointerFollowingPairOfEyesIgnoresLookTargets)
{
    EyeRig rig;
    ASSERT_TRUE(s_Harness->Step([&] { rig = MakeEyeRig(true); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { rig.eyes->SetLookTarget(0.0f, 1.0f, 0.0f); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(rig.eyes->get_HasTarget());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(rig.character); }));
}

// Each hook runs on the chain of notifiers above the one called, outermost first, up to the first
// parent without a notifier: a notifier higher up is not reached across a plain parent.
TEST_F(GameHelpersStartup, ANotifierHandsEachHookToItsDirectParentsNotifiersOutermostFirst)
{
    using Heard = std::vector<std::string>;
    // Nodes are found by name both while the tree is built and when the cases call them.
    std::map<std::string, ZizavEngine::GameObject*> nodes;
    ASSERT_TRUE(s_Harness->Step([&] {
        // A parent has to be made before its children, because nodes.at raises for a name that is
        // not there yet.
        const auto make = [&](const char* name, const char* parent, bool notifier) {
            auto* node = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
            if (parent != nullptr)
                node->get_transform()->set_parent(nodes.at(parent)->get_transform());
            if (notifier)
                Cobblecart::AddComponentTo<ChainProbe>(node);
            nodes[name] = node;
        };
        // The tree puts three notifiers in a row under "top" and, beside them, one below a plain
        // object, which is the gap in the chain.
        make("lone", nullptr, true);
        make("top", nullptr, true);
        make("middle", "top", true);
        make("inner", "middle", true);
        make("plain", "top", false);
        make("orphan", "plain", true);
    }));
    // Each row names the notifier that is called and the objects that must answer, in order.
    // "orphan" answers alone although "top" is above it, because "plain" between them has no
    // notifier.
    const struct
    {
        const char* called;
        Heard names;
    } cases[] = {
        {"lone", {"lone"}},
        {"inner", {"top", "middle", "inner"}},
        {"middle", {"top", "middle"}},
        {"orphan", {"orphan"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.called);
        // Joins the expected names with the text of one hook, so the three hooks can share the
        // same table.
        const auto expect = [&](const std::string& hook) {
            Heard heard;
            for (const std::string& name : c.names)
                heard.push_back(name + hook);
            return heard;
        };
        // Cleared before each hook, since the list is static and would still hold the entries of
        // the call before.
        ChainProbe::s_Heard.clear();
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GetComponentOf<ChainProbe>(nodes.at(c.called))->NotifyRootWithArgs(5, 12.0f, -3.5f, 0.25f); }));
        // The arguments must reach each notifier of the chain unchanged, not just the one that was
        // called.
        EXPECT_EQ(expect(" args 5 12.000000 -3.500000 0.250000"), ChainProbe::s_Heard);
        ChainProbe::s_Heard.clear();
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GetComponentOf<ChainProbe>(nodes.at(c.called))->NotifyRoot(); }));
        EXPECT_EQ(expect(" notify"), ChainProbe::s_Heard);
        ChainProbe::s_Heard.clear();
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GetComponentOf<ChainProbe>(nodes.at(c.called))->NotifyRootSecond(); }));
        EXPECT_EQ(expect(" second"), ChainProbe::s_Heard);
    }
    // Destroying "top" takes the other four nodes below it along, so two calls clear the whole
    // set.
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(nodes.at("lone"));
        ZizavEngine::Object::Destroy(nodes.at("top"));
    }));
}
}
