// The level's conditions and small level objects on the player and the default data set: the
// first level's stored solution driven to the goal, after which the time-limit condition tests
// the recorded result to hundredths and the required-part condition the run's machine; the
// level's progress tests; a hinged flap opened and closed by its keyed signals on its hinge; the
// set-up components writing into the level object; the label spawner's button putting up one
// label. Runs in a process of its own.
#include "Content/Manifest/levels/LevelConditions.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Engine/Screen.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SolutionTesting.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/collectibles/HiddenItem.h"
#include "Scripts/Game/scene/HingedFlap.h"
#include "Scripts/Game/level/LevelConditions.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelEffectPrefabs.h"
#include "Scripts/Game/widgets/PageBookOpening.h"
#include "Scripts/Game/level/LevelTimerSettings.h"
#include "Scripts/Game/level/LevelHelpers.h"
#include "Scripts/Game/level/PartCountIndicator.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelHelpers.h"
#include "Content/Manifest/menus/SmallBehaviours.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/widgets/SpeechBubble.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Content/Manifest/menus/Widgets.h"
#include "Scripts/Engine/modules/AnimationModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace game_level_conditions_startup_tests
{
namespace
{
namespace PartTypes = Manifest::PartTypes;
using Cobblecart::IsAlive;
using ZizavEngine::Vector3;

class GameLevelConditionsStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-conditions-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    // A flap high above the level: its child with a body free of gravity on a
    // hinge about z to the world.
    static Cobblecart::HingedFlap* MakeFlap(float x, float openAngle, bool startsOpen, std::int32_t channel)
    {
        auto* root = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestFlap"));
        root->get_transform()->set_position(Vector3 {x, 200.0f, 40.0f});
        auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Manifest::LevelConditions::kFlapChild));
        child->get_transform()->set_parent(root->get_transform());
        child->get_transform()->set_localPosition(Vector3 {});
        Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(child);
        auto* body = Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(child);
        body->set_useGravity(false);
        // Heavy and damped, so that it turns under a degree a step and each snap holds.
        body->set_mass(2000.0f);
        body->set_angularDrag(50.0f);
        auto* hinge = Cobblecart::AddComponentTo<ZizavEngine::HingeJoint>(child);
        hinge->set_axis(Vector3 {0.0f, 0.0f, 1.0f});
        // The flap's stops are the limits it sets.
        hinge->set_useLimits(true);
        // Inactive until set, so that its start-up sees the configured values.
        root->SetActive(false);
        auto* flap = Cobblecart::AddComponentTo<Cobblecart::HingedFlap>(root);
        flap->openAngle = openAngle;
        flap->startsOpen = startsOpen;
        flap->channel = channel;
        root->SetActive(true);
        return flap;
    }

    // Frames until the flap comes to rest, at most `frames`.
    static bool RunUntilAtRest(Cobblecart::HingedFlap* flap, int frames)
    {
        for (int frame = 0; frame < frames && flap->motion != Cobblecart::HingedFlap::kAtRest; ++frame)
            if (!s_Harness->Frames(1))
                return false;
        return flap->motion == Cobblecart::HingedFlap::kAtRest;
    }

    static float AngleBetween(ZizavEngine::Quaternion a, ZizavEngine::Quaternion b)
    {
        const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        return 2.0f * std::acos(std::min(1.0f, dot)) * ZizavEngine::Mathf::Rad2Deg;
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameLevelConditionsStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameLevelConditionsStartup::s_Harness = nullptr;

TEST_F(GameLevelConditionsStartup, AFinishedRunMeetsTheTimeLimitToHundredthsAndTheRequiredPartsOfItsMachine)
{
    Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
    ASSERT_NE(nullptr, level);
    solutiontesting::Solution solution;
    ASSERT_TRUE(episodesuite::PlaceStoredSolution(*s_Harness, *s_Bundle / "Data", level, solution));
    ASSERT_TRUE(solutiontesting::RunSolutionToGoal(*s_Harness, level, solution, 3000));
    const float result = level->get_GoalRunTime();
    ASSERT_GT(result, 0.0f);

    Cobblecart::TimeLimitCondition* time = nullptr;
    Cobblecart::RequiredPartCondition* part = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestConditions"));
        time = Cobblecart::AddComponentTo<Cobblecart::TimeLimitCondition>(object);
        part = Cobblecart::AddComponentTo<Cobblecart::RequiredPartCondition>(object);
    }));
    EXPECT_EQ(1, time->GetQueryValue());
    EXPECT_EQ(3, part->GetQueryValue());

    // The run's own result: a limit of it cut to hundredths holds, a hundredth less does not.
    const float cut = std::floor(result * 100.0f) / 100.0f;
    struct TimeCase
    {
        float recorded;
        float limit;
        bool met;
    };
    const TimeCase times[] = {{result, cut, true}, {result, cut - 0.01f, false}, {12.509f, 12.5f, true}, {12.51f, 12.5f, false}, {12.0f, 12.5f, true}};
    for (const TimeCase& c : times)
    {
        bool met = !c.met;
        ASSERT_TRUE(s_Harness->Step([&] {
            level->set_GoalRunTime(c.recorded);
            time->timeLimit = c.limit;
            met = time->GetQueryFlag();
        }));
        EXPECT_EQ(c.met, met) << "recorded " << c.recorded << ", limit " << c.limit;
        EXPECT_FLOAT_EQ(c.limit, time->GetTargetValue());
    }

    // Every type of the solution's layout is on the run's machine; a type it lacks is not.
    std::vector<int> used;
    for (const Cobblecart::ContraptionDatasetUnit& unit : solution.layout.GetUnits())
        used.push_back(unit.partType);
    ASSERT_NE(used.end(), std::find(used.begin(), used.end(), PartTypes::kCore));
    int missing = -1;
    for (int type : PartTypes::kKnown)
        if (std::find(used.begin(), used.end(), type) == used.end())
        {
            missing = type;
            break;
        }
    ASSERT_GE(missing, 0);
    used.push_back(missing);
    for (int type : used)
    {
        bool met = false;
        ASSERT_TRUE(s_Harness->Step([&] {
            part->partType = type;
            met = part->GetQueryFlag();
        }));
        EXPECT_EQ(type != missing, met) << "part type " << type;
    }
}

TEST_F(GameLevelConditionsStartup, TheLevelsProgressTestsCompareItsRunTimeAndFoundItems)
{
    Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
    ASSERT_NE(nullptr, level);
    struct Case
    {
        float runTime;
        float timeLimit;
        int hidden;
        int found; // found so far, at least the case before's
        bool kind0, kind1, kind2;
    };
    const Case cases[] = {
        {3.0f, 5.0f, 5, 1, true, true, false},   // 0.2: below a quarter
        {5.0f, 5.0f, 5, 2, false, false, false}, // 0.4: neither
        {6.0f, 5.0f, 5, 3, false, false, true},  // 0.6: above a half
    };
    int found = 0;
    for (const Case& c : cases)
    {
        bool results[4] = {};
        ASSERT_TRUE(s_Harness->Step([&] {
            level->set_RunTime(c.runTime);
            Cobblecart::LevelTimerSettings::Of(level)->timeLimit = c.timeLimit;
            level->hiddenItemCount = c.hidden;
            for (; found < c.found; ++found)
            {
                auto* item = Cobblecart::AddComponentTo<Cobblecart::HiddenItem>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestItem")));
                item->itemKey = System::String::New("test_item");
                level->RecordFoundItem(item);
            }
            for (int kind = 0; kind < 3; ++kind)
                results[kind] = Cobblecart::LevelConditionCheck::Test(kind);
            results[3] = Cobblecart::LevelConditionCheck::Test(7);
        }));
        EXPECT_EQ(c.kind0, results[0]) << "run time " << c.runTime;
        EXPECT_EQ(c.kind1, results[1]) << c.found << " of " << c.hidden;
        EXPECT_EQ(c.kind2, results[2]) << c.found << " of " << c.hidden;
        EXPECT_FALSE(results[3]);
    }
}

TEST_F(GameLevelConditionsStartup, AHingedFlapTurnsOnItsHingeToItsAngleOnItsKeyAndSnapsShutOnTheOther)
{
    Cobblecart::HingedFlap* flap = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { flap = MakeFlap(0.0f, 90.0f, false, 3); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(IsAlive(flap->get_Flap()));
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* hinge = Cobblecart::GetComponentOf<ZizavEngine::HingeJoint>(flap->get_Flap()->get_gameObject());
        EXPECT_FLOAT_EQ(0.0f, hinge->get_limits().m_Min);
        EXPECT_FLOAT_EQ(90.0f, hinge->get_limits().m_Max);
    }));
    // Closed from the start: at rest and, a step later, held still.
    EXPECT_EQ(Cobblecart::HingedFlap::kAtRest, flap->motion);
    for (int frame = 0; frame < 5 && !flap->get_FlapBody()->get_isKinematic(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(flap->get_FlapBody()->get_isKinematic());

    // Another key changes nothing.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::FlapOpenSignal>::Send({4}); }));
    EXPECT_EQ(Cobblecart::HingedFlap::kAtRest, flap->motion);

    // Its key opens it: the body is driven until the hinge is within a degree of 90.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::FlapOpenSignal>::Send({3}); }));
    EXPECT_EQ(Cobblecart::HingedFlap::kOpening, flap->motion);
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(Cobblecart::HingedFlap::kOpening, flap->motion);
    EXPECT_FALSE(flap->get_FlapBody()->get_isKinematic());
    EXPECT_GT(flap->get_FlapBody()->get_angularVelocity().z, 0.0f);
    ASSERT_TRUE(RunUntilAtRest(flap, 300));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(flap->get_FlapBody()->get_isKinematic());
    EXPECT_LT(AngleBetween(flap->get_OpenRotation(), flap->get_Flap()->get_localRotation()), 1.0f);

    // The close signal turns it back and snaps it shut.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::FlapCloseSignal>::Send({3}); }));
    EXPECT_EQ(Cobblecart::HingedFlap::kClosing, flap->motion);
    ASSERT_TRUE(RunUntilAtRest(flap, 300));
    EXPECT_LT(AngleBetween(flap->get_ClosedRotation(), flap->get_Flap()->get_localRotation()), 1.0f);

    // A flap that starts open opens by itself and closes on the open signal; destroyed, it
    // hears no more signals.
    Cobblecart::HingedFlap* swapped = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { swapped = MakeFlap(10.0f, -60.0f, true, 5); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(Cobblecart::HingedFlap::kOpening, swapped->motion);
    ASSERT_TRUE(RunUntilAtRest(swapped, 300));
    EXPECT_LT(AngleBetween(swapped->get_OpenRotation(), swapped->get_Flap()->get_localRotation()), 1.0f);
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::FlapOpenSignal>::Send({5}); }));
    EXPECT_EQ(Cobblecart::HingedFlap::kClosing, swapped->motion);
    const int listeners = Cobblecart::TypedEvent<Cobblecart::FlapOpenSignal>::ListenerCount();
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(flap->get_gameObject());
        ZizavEngine::Object::Destroy(swapped->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(listeners - 2, Cobblecart::TypedEvent<Cobblecart::FlapOpenSignal>::ListenerCount());
    EXPECT_EQ(0, Cobblecart::TypedEvent<Cobblecart::FlapCloseSignal>::ListenerCount());
}

TEST_F(GameLevelConditionsStartup, SetUpComponentsWriteTheirValuesIntoTheLevelObject)
{
    Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
    ASSERT_NE(nullptr, level);
    ZizavEngine::GameObject* page = nullptr;
    ZizavEngine::Texture* texture = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestInjectors"));
        object->SetActive(false);
        page = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestPage"));
        texture = plat::do2rur::New<ZizavEngine::Texture2D>(4, 4);
        auto* a = Cobblecart::AddComponentTo<Cobblecart::SceneValueInjectorA>(object);
        a->value = 17;
        a->reference = texture;
        auto* b = Cobblecart::AddComponentTo<Cobblecart::SceneValueInjectorB>(object);
        b->source = page->get_transform();
        object->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(17, level->get_ValueA());
    EXPECT_EQ(texture, level->overlayTexture);
    EXPECT_EQ(page, Cobblecart::PageBookOpening::Of(level)->openAtPage);
}

TEST_F(GameLevelConditionsStartup, AnArmedLabelSpawnersButtonPutsUpOneLabelAtItsAnchor)
{
    Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
    ASSERT_NE(nullptr, level);
    Cobblecart::CallbackHolder* button = nullptr;
    Cobblecart::CallbackHolder* idleButton = nullptr;
    Cobblecart::LabelSpawner* spawner = nullptr;
    Cobblecart::LabelSpawner* idle = nullptr;
    ZizavEngine::Transform* anchor = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* prefab = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestLabel"));
        prefab->get_transform()->set_position(Vector3 {0.0f, -300.0f, 0.0f});
        Cobblecart::AddComponentTo<Cobblecart::SpeechBubble>(prefab);
        Cobblecart::LevelEffectPrefabs::Of(level)->labelPrefab = prefab;
        anchor = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestAnchor"))->get_transform();

        // The button on the parent; the spawner on its child, set before its start-up.
        auto* parent = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestLabelButton"));
        button = Cobblecart::AddComponentTo<Cobblecart::CallbackHolder>(parent);
        button->set_enabled(false);
        auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestLabelSpawner"));
        child->get_transform()->set_parent(parent->get_transform());
        child->get_transform()->set_position(Vector3 {2.0f, 3.0f, 0.0f});
        child->SetActive(false);
        spawner = Cobblecart::AddComponentTo<Cobblecart::LabelSpawner>(child);
        spawner->armed = true;
        spawner->anchor = anchor;
        child->SetActive(true);

        auto* other = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestIdleSpawner"));
        idleButton = Cobblecart::AddComponentTo<Cobblecart::CallbackHolder>(other);
        idleButton->set_enabled(false);
        idle = Cobblecart::AddComponentTo<Cobblecart::LabelSpawner>(other);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(Manifest::LevelConditions::kDefaultLabel, Utf8(spawner->label));
    // Armed, its start-up switched the button on and bound it; unarmed, nothing changed.
    EXPECT_TRUE(button->get_enabled());
    ASSERT_NE(nullptr, button->get_Invocation());
    EXPECT_EQ(Manifest::LevelConditions::kSpawnMethod, Utf8(button->get_Invocation()->methodName));
    EXPECT_FALSE(idleButton->get_enabled());
    EXPECT_EQ(nullptr, idleButton->get_Invocation());

    // Two activations of the button: one label, at the spawner, on the anchor, with its text.
    ASSERT_TRUE(s_Harness->Step([&] {
        button->get_Invocation()->Invoke();
        button->get_Invocation()->Invoke();
    }));
    Cobblecart::SpeechBubble* label = spawner->get_Spawned();
    ASSERT_TRUE(IsAlive(label));
    EXPECT_NE(Cobblecart::LevelEffectPrefabs::Of(level)->labelPrefab, label->get_gameObject());
    EXPECT_EQ(anchor, label->target);
    EXPECT_EQ(Manifest::LevelConditions::kDefaultLabel, Utf8(label->text));
    const Vector3 at = label->get_transform()->get_position();
    EXPECT_FLOAT_EQ(2.0f, at.x);
    EXPECT_FLOAT_EQ(3.0f, at.y);
    int copies = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        plat::do2rur::Array<ZizavEngine::Object*>* bubbles = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::SpeechBubble>());
        for (int i = 0; bubbles != nullptr && i < bubbles->Length(); ++i)
            copies += plat::do2rur::As<Cobblecart::SpeechBubble>((*bubbles)[i])->get_gameObject() != Cobblecart::LevelEffectPrefabs::Of(level)->labelPrefab ? 1 : 0;
    }));
    EXPECT_EQ(1, copies);
}
}

namespace
{
std::vector<std::pair<std::int32_t, std::int32_t>> s_Announced;
void OnFlowStateAnnounced(System::Object*, const Cobblecart::FlowStateAnnouncement& announcement)
{
    Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
    s_Announced.emplace_back(announcement.state, flow != nullptr ? flow->get_State() : -1);
}
}

// The level scene's announcer tells the game the flow's state once at the level's start, then
// removes itself.
// The level's own label, from the data set: a spawner's copy stands on its anchor closed down,
// then grows open with the spawner's text wrapped inside its body, follows the anchor, and at a
// touch shrinks away and is gone.
TEST_F(GameLevelConditionsStartup, TheLevelsLabelIsABubbleThatOpensWithItsTextFollowsItsAnchorAndShrinksAwayAtATouch)
{
    namespace Widgets = Manifest::Widgets;
    // A fresh copy of the level, its label prefab as the data set made it.
    Cobblecart::LevelManager* level = episodesuite::LoadLevel(*s_Harness, 0);
    ASSERT_NE(nullptr, level);
    ZizavEngine::GameObject* prefab = Cobblecart::LevelEffectPrefabs::Of(level)->labelPrefab;
    ASSERT_TRUE(IsAlive(prefab));
    EXPECT_EQ(Widgets::kBubblePrefab, Utf8(prefab->get_name()));
    EXPECT_FALSE(prefab->get_activeInHierarchy());
    ASSERT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::SpeechBubble>(prefab));
    auto* clips = Cobblecart::GetComponentOf<ZizavEngine::Animation>(prefab);
    ASSERT_NE(nullptr, clips);
    for (const char* clip : {Widgets::kBubbleOpenClip, Widgets::kBubbleCloseClip})
        EXPECT_NE(nullptr, clips->GetClip(System::String::New(clip))) << clip;

    const char* words = "Roll the cart down the hill and over the gap";
    Cobblecart::LabelSpawner* spawner = nullptr;
    ZizavEngine::Transform* anchor = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        anchor = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestBubbleAnchor"))->get_transform();
        anchor->set_position(Vector3 {-2.0f, 1.0f, 0.0f});
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestBubbleSpawner"));
        spawner = Cobblecart::AddComponentTo<Cobblecart::LabelSpawner>(holder);
        spawner->label = System::String::New(words);
        spawner->anchor = anchor;
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { spawner->Spawn(); }));
    Cobblecart::SpeechBubble* bubble = spawner->get_Spawned();
    ASSERT_TRUE(IsAlive(bubble));
    ASSERT_NE(prefab, bubble->get_gameObject());
    EXPECT_TRUE(bubble->get_gameObject()->get_activeInHierarchy());
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FLOAT_EQ(Cobblecart::SpeechBubble::kClosedScale, bubble->get_transform()->get_localScale().x);
    ASSERT_NE(nullptr, bubble->body);
    ASSERT_NE(nullptr, bubble->tail);
    ASSERT_NE(nullptr, bubble->textMesh);

    // Open: full size, on its anchor, the words in two lines inside the body.
    ASSERT_TRUE(s_Harness->Frames(12, 0.05f));
    EXPECT_NEAR(1.0f, bubble->get_transform()->get_localScale().x, 1e-3f);
    EXPECT_NEAR(1.0f, bubble->get_transform()->get_localScale().y, 1e-3f);
    const std::string shown = Utf8(bubble->textMesh->get_text());
    EXPECT_EQ(2, std::count(shown.begin(), shown.end(), '\n') + 1) << shown;
    // Every word kept, in order, however the lines broke.
    std::string unwrapped;
    for (char c : shown)
        if (c != '\n' && !(c == ' ' && (unwrapped.empty() || unwrapped.back() == ' ')))
            unwrapped += c;
    EXPECT_EQ(words, unwrapped);
    Vector3 at = bubble->get_transform()->get_position();
    EXPECT_FLOAT_EQ(-2.0f, at.x);
    EXPECT_FLOAT_EQ(1.0f, at.y);
    ASSERT_TRUE(s_Harness->Step([&] {
        const auto plate = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(bubble->body->get_gameObject())->get_bounds();
        const auto text = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(bubble->textMesh->get_gameObject())->get_bounds();
        EXPECT_GT(text.m_Extents.x, 0.0f);
        EXPECT_LT(text.m_Extents.x, plate.m_Extents.x);
        EXPECT_LT(text.m_Extents.y, plate.m_Extents.y);
        EXPECT_NEAR(plate.m_Center.x, text.m_Center.x, plate.m_Extents.x - text.m_Extents.x);
        EXPECT_NEAR(plate.m_Center.y, text.m_Center.y, plate.m_Extents.y - text.m_Extents.y);
        // The tail's tip is the anchor; the body stands above it.
        EXPECT_GT(plate.m_Center.y - plate.m_Extents.y, at.y);
        anchor->set_position(Vector3 {-4.0f, 2.0f, 0.0f});
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    at = bubble->get_transform()->get_position();
    EXPECT_FLOAT_EQ(-4.0f, at.x);
    EXPECT_FLOAT_EQ(2.0f, at.y);

    // A touch shuts it: it shrinks and is gone.
    ZizavEngine::GameObject* copy = bubble->get_gameObject();
    Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
    ASSERT_TRUE(s_Harness->Step([] { PointerTesting::s_Pointer.pressed = true; }));
    ASSERT_TRUE(s_Harness->Frames(2, 0.05f));
    Cobblecart::SetPointerProvider(nullptr);
    ASSERT_TRUE(IsAlive(copy));
    EXPECT_TRUE(bubble->closing);
    EXPECT_LT(bubble->get_transform()->get_localScale().x, 1.0f);
    ASSERT_TRUE(s_Harness->Frames(10, 0.05f));
    EXPECT_FALSE(IsAlive(copy));
}

// The level's sign carries the label button: a player's tap on it puts up the level's label,
// its text in the game's language, which follows the sign.
TEST_F(GameLevelConditionsStartup, ATapOnTheLevelsSignPutsUpTheLabelInTheGamesLanguageWhichFollowsTheSign)
{
    namespace Names = Manifest::LevelConditions;
    Cobblecart::LevelManager* level = episodesuite::LoadLevel(*s_Harness, 0);
    ASSERT_NE(nullptr, level);
    ZizavEngine::GameObject* sign = nullptr;
    ZizavEngine::GameObject* button = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Transform* found = nullptr;
        plat::do2rur::Array<ZizavEngine::Object*>* spawners = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::LabelSpawner>());
        for (int i = 0; spawners != nullptr && i < spawners->Length(); ++i)
            if (auto* spawner = plat::do2rur::As<Cobblecart::LabelSpawner>((*spawners)[i]); Utf8(spawner->get_gameObject()->get_name()) == Names::kSignLabelButton)
                found = spawner->get_transform();
        ASSERT_NE(nullptr, found);
        button = found->get_gameObject();
        sign = found->get_parent()->get_gameObject();
    }));
    auto* spawner = Cobblecart::GetComponentOf<Cobblecart::LabelSpawner>(button);
    auto* holder = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(button);
    ASSERT_NE(nullptr, holder);
    EXPECT_TRUE(spawner->armed);
    EXPECT_EQ(sign->get_transform(), spawner->anchor);
    EXPECT_EQ(Names::kDefaultLabel, Utf8(spawner->label));
    ASSERT_NE(nullptr, holder->get_Invocation());
    EXPECT_EQ(Names::kSpawnMethod, Utf8(holder->get_Invocation()->methodName));
    EXPECT_EQ(nullptr, spawner->get_Spawned());

    Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
    const ::testing::AssertionResult tapped = PointerTesting::TapShownObject(*s_Harness, button);
    Cobblecart::SetPointerProvider(nullptr);
    ASSERT_TRUE(tapped);
    Cobblecart::SpeechBubble* bubble = spawner->get_Spawned();
    ASSERT_TRUE(IsAlive(bubble));
    ASSERT_TRUE(s_Harness->Frames(12, 0.05f));
    ASSERT_NE(nullptr, bubble->textMesh);
    std::string shown;
    for (char c : Utf8(bubble->textMesh->get_text()))
        if (c != '\n' && !(c == ' ' && (shown.empty() || shown.back() == ' ')))
            shown += c == '\n' ? ' ' : c;
    EXPECT_EQ(Names::kDefaultLabelEnglish, shown);
    Vector3 at = bubble->get_transform()->get_position();
    const Vector3 signAt = sign->get_transform()->get_position();
    EXPECT_FLOAT_EQ(signAt.x, at.x);
    EXPECT_FLOAT_EQ(signAt.y, at.y);
    ASSERT_TRUE(s_Harness->Step([&] { sign->get_transform()->set_position(Vector3 {signAt.x + 1.5f, signAt.y + 0.5f, signAt.z}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    at = bubble->get_transform()->get_position();
    EXPECT_FLOAT_EQ(signAt.x + 1.5f, at.x);
    EXPECT_FLOAT_EQ(signAt.y + 0.5f, at.y);
    // One label however often the sign is tapped.
    ASSERT_TRUE(s_Harness->Step([&] { holder->get_Invocation()->Invoke(); }));
    EXPECT_EQ(bubble, spawner->get_Spawned());
}

// A finger's tap on the screen where the interface's camera (in a level, the level's own) shows
// the world point: down one frame, up the next, then two frames more.
::testing::AssertionResult TouchWorldPoint(plat::testing::LifecycleHarness& harness, Vector3 world)
{
    plat::ui::Point point {};
    if (!harness.Step([&] {
            ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
            const float w = static_cast<float>(ZizavEngine::Screen::get_width()), h = static_cast<float>(ZizavEngine::Screen::get_height());
            const Vector3 eye = camera->get_transform()->get_position();
            const float pixels = h / (2.0f * camera->get_orthographicSize());
            const float x = w * 0.5f + (world.x - eye.x) * pixels, y = h * 0.5f + (world.y - eye.y) * pixels;
            // The view's points run from the top left.
            const plat::ui::View* view = shell::GameView();
            point = plat::ui::Point {x / w * view->Bounds().size.width, (h - y) / h * view->Bounds().size.height};
        }))
        return ::testing::AssertionFailure() << "frames stopped";
    if (!harness.Touches({{7, plat::ui::kTouchPhaseBegan, point}}) || !harness.Frames(1) || !harness.Touches({{7, plat::ui::kTouchPhaseEnded, point}}) || !harness.Frames(2))
        return ::testing::AssertionFailure() << "frames stopped";
    return ::testing::AssertionSuccess();
}

// The level's sign stands clear of the build screen's left arrow: a finger's tap anywhere the
// arrow takes it shifts the machine a cell left and puts up no label; a tap on the sign's button
// puts up its label and shifts nothing.
TEST_F(GameLevelConditionsStartup, ATapOnTheLeftArrowShiftsTheMachineAndPutsUpNoLabelWhileATapOnTheSignPutsItUp)
{
    namespace Names = Manifest::LevelConditions;
    Cobblecart::LevelManager* level = episodesuite::LoadLevel(*s_Harness, 0);
    ASSERT_NE(nullptr, level);
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    ASSERT_NE(nullptr, tray);
    ASSERT_NE(nullptr, machine);
    Cobblecart::LabelSpawner* spawner = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* scenery = ZizavEngine::GameObject::Find(System::String::New(Manifest::Level::kScenery));
        ASSERT_NE(nullptr, scenery);
        ZizavEngine::Transform* button = scenery->get_transform()->Find(System::String::New((std::string("Sign/") + Names::kSignLabelButton).c_str()));
        ASSERT_NE(nullptr, button);
        spawner = Cobblecart::GetComponentOf<Cobblecart::LabelSpawner>(button->get_gameObject());
    }));
    ASSERT_NE(nullptr, spawner);
    ASSERT_EQ(nullptr, spawner->get_Spawned());
    ZizavEngine::GameObject* arrow = tray->GetArrow(-1, 0);
    ASSERT_NE(nullptr, arrow);
    const auto cells = [&] {
        std::vector<std::pair<int, int>> taken;
        for (std::int32_t i = 0; i < machine->GetPartCount(); ++i)
            if (Cobblecart::BasePart* part = machine->GetPart(i))
                taken.emplace_back(part->Grid().x, part->Grid().y);
        std::sort(taken.begin(), taken.end());
        return taken;
    };
    // The engine's own input: the fingers come from the screen.
    Cobblecart::SetPointerProvider(nullptr);
    // The middle of the arrow and the corners of the square its taps land in.
    const float corners[][2] = {{0.0f, 0.0f}, {-0.55f, -0.55f}, {-0.55f, 0.55f}, {0.55f, -0.55f}, {0.55f, 0.55f}};
    for (const auto& corner : corners)
    {
        SCOPED_TRACE(::testing::Message() << "the arrow's point " << corner[0] << "," << corner[1]);
        // Room to the left first.
        ASSERT_TRUE(s_Harness->Step([&] { tray->Move(1, 0); }));
        ASSERT_TRUE(s_Harness->Frames(1));
        const std::vector<std::pair<int, int>> before = cells();
        const Vector3 at = arrow->get_transform()->get_position();
        ASSERT_TRUE(TouchWorldPoint(*s_Harness, Vector3 {at.x + corner[0], at.y + corner[1], at.z}));
        std::vector<std::pair<int, int>> expected;
        for (const auto& [x, y] : before)
            expected.emplace_back(x - 1, y);
        EXPECT_EQ(expected, cells());
        EXPECT_EQ(nullptr, spawner->get_Spawned());
    }
    const std::vector<std::pair<int, int>> before = cells();
    ASSERT_TRUE(TouchWorldPoint(*s_Harness, spawner->get_transform()->get_position()));
    EXPECT_TRUE(IsAlive(spawner->get_Spawned()));
    EXPECT_EQ(before, cells());
}

TEST_F(GameLevelConditionsStartup, ALevelsStartAnnouncesTheFlowsStateOnceAndItsAnnouncerGoes)
{
    ASSERT_TRUE(s_Harness->Step([] {
        s_Announced.clear();
        Cobblecart::TypedEvent<Cobblecart::FlowStateAnnouncement>::AddListener(nullptr, &OnFlowStateAnnounced);
    }));
    Cobblecart::LevelManager* level = episodesuite::LoadLevel(*s_Harness, 0);
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::FlowStateAnnouncement>::RemoveListener(nullptr, &OnFlowStateAnnounced); }));
    ASSERT_NE(nullptr, level);
    ASSERT_EQ(1u, s_Announced.size());
    EXPECT_EQ(s_Announced[0].second, s_Announced[0].first);
    ASSERT_TRUE(s_Harness->Step([] { EXPECT_FALSE(IsAlive(ZizavEngine::GameObject::Find(System::String::New(Manifest::Level::kFlowAnnouncerObject)))); }));
}

int s_Triggered = 0;
void OnLevelTriggered()
{
    ++s_Triggered;
}

// The level scene's one-shot trigger beside the level object: fired, it tells its listener once
// and its object goes; the next level scene has one of its own again.
TEST_F(GameLevelConditionsStartup, TheLevelScenesOneShotTriggerTellsItsListenerOnceAndGoesAndTheNextLevelHasItsOwn)
{
    using Trigger = Cobblecart::OneShotTrigger;
    const auto sceneTrigger = [] {
        ZizavEngine::GameObject* object = ZizavEngine::GameObject::Find(System::String::New(Manifest::LevelHelpers::kOneShotTrigger));
        return IsAlive(object) ? Cobblecart::GetComponentOf<Trigger>(object) : nullptr;
    };
    ASSERT_NE(nullptr, episodesuite::LoadLevel(*s_Harness, 0));
    Trigger* trigger = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { trigger = sceneTrigger(); }));
    ASSERT_TRUE(IsAlive(trigger)) << "the level scene has no one-shot trigger";
    s_Triggered = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        Trigger::add_Triggered(Trigger::Handler::Bind<&OnLevelTriggered>());
        trigger->Fire();
        Trigger::remove_Triggered(Trigger::Handler::Bind<&OnLevelTriggered>());
    }));
    EXPECT_EQ(1, s_Triggered);
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(nullptr, sceneTrigger()); }));
    ASSERT_NE(nullptr, episodesuite::LoadLevel(*s_Harness, 1));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(IsAlive(sceneTrigger())); }));
}

// The goal's flash as the level scene starts: each frame its colour is black lit towards the
// flash's colour by its progress, and within the tenth of a second (six frames and the first) it
// has removed itself.
TEST_F(GameLevelConditionsStartup, TheGoalsFlashLightsUpFromBlackAsTheLevelStartsAndGoesWithinATenthOfASecond)
{
    namespace Helpers = Manifest::LevelHelpers;
    Cobblecart::LevelManager* before = Cobblecart::LevelManager::Current();
    // The level shown now may have started a few frames ago: its own flash goes first.
    const auto flashShown = [&] { return IsAlive(ZizavEngine::GameObject::Find(System::String::New(Helpers::kStartFlash))); };
    for (int frame = 0; frame < 60 && flashShown(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_FALSE(flashShown());
    bool asked = false;
    ASSERT_TRUE(s_Harness->Step([&] { asked = episodesuite::Flow()->LoadLevel(1); }));
    ASSERT_TRUE(asked);
    int seenFrames = 0;
    bool gone = false;
    std::vector<float> progress;
    for (int frame = 0; frame < 3000 && !gone; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] {
            ZizavEngine::GameObject* flash = ZizavEngine::GameObject::Find(System::String::New(Helpers::kStartFlash));
            if (!IsAlive(flash))
            {
                gone = seenFrames > 0;
                return;
            }
            ++seenFrames;
            auto* lights = Cobblecart::GetComponentOf<Cobblecart::ColourFlash>(flash);
            auto* look = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(flash);
            ASSERT_NE(nullptr, lights);
            ASSERT_NE(nullptr, look);
            if (lights->progress <= 0.0f)
                return;
            progress.push_back(lights->progress);
            const ZizavEngine::Color shown = look->get_material()->get_color();
            const float* colour = Helpers::kStartFlashColour;
            EXPECT_NEAR(colour[0] * lights->progress, shown.r, 1e-3f);
            EXPECT_NEAR(colour[1] * lights->progress, shown.g, 1e-3f);
            EXPECT_NEAR(colour[2] * lights->progress, shown.b, 1e-3f);
        }));
    }
    EXPECT_TRUE(gone);
    ASSERT_FALSE(progress.empty()) << "the flash lit up";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LE(seenFrames, 8);
    ASSERT_NE(nullptr, episodesuite::WaitForBuilding(*s_Harness, before));
}

// The wren perched on the goal: its ticker picks its fixed animation in the first frame and then
// again after waits between its bounds; the pick shows the wren awake a moment and asleep again.
TEST_F(GameLevelConditionsStartup, ThePerchedWrenOpensItsEyesAMomentAtRandomIntervals)
{
    namespace Helpers = Manifest::LevelHelpers;
    ASSERT_NE(nullptr, episodesuite::LoadLevel(*s_Harness, 0));
    Cobblecart::RandomSpriteTicker* ticker = nullptr;
    Cobblecart::MeshSpriteSelector* poses = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* wren = ZizavEngine::GameObject::Find(System::String::New(Helpers::kPerchedWren));
        ASSERT_TRUE(IsAlive(wren));
        ticker = Cobblecart::GetComponentOf<Cobblecart::RandomSpriteTicker>(wren);
        poses = Cobblecart::GetComponentOf<Cobblecart::MeshSpriteSelector>(wren);
    }));
    ASSERT_NE(nullptr, ticker);
    ASSERT_NE(nullptr, poses);
    // Picked in the first frame, it follows the resting pose's second.
    bool picked = false;
    for (int frame = 0; frame < 120 && !picked; ++frame)
    {
        picked = poses->get_Current() != nullptr && poses->get_Current()->name->ToUtf8() == Helpers::kTickerSprite;
        if (!picked)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
        }
    }
    EXPECT_TRUE(picked);
    // Over eight seconds: each time the wait runs out it is drawn again within the bounds.
    int picks = 0;
    float last = ticker->timeLeft;
    bool awake = false, asleepAgain = false;
    for (int frame = 0; frame < 480; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        const float now = ticker->timeLeft;
        if (now > last)
        {
            ++picks;
            EXPECT_GE(now, Helpers::kPerchedWrenMinInterval - 1.0f / 60.0f);
            EXPECT_LE(now, Helpers::kPerchedWrenMaxInterval);
        }
        last = now;
        if (poses->get_Current() != nullptr && poses->get_Current()->name->ToUtf8() == Helpers::kTickerSprite)
        {
            awake = awake || poses->get_FrameIndex() == 0;
            asleepAgain = asleepAgain || (awake && poses->get_FrameIndex() == 1);
        }
    }
    EXPECT_GE(picks, 1);
    EXPECT_LE(picks, 4);
    EXPECT_TRUE(awake);
    EXPECT_TRUE(asleepAgain);
}

// The ridge brings in the wing: above its sign its wing indicator stays dark while the machine
// has no wing, then the stored solution puts one on and within a refresh the wing's picture and
// its glow show, the glow shaking about its place below the middle.
TEST_F(GameLevelConditionsStartup, TheRidgesWingIndicatorLightsAndShakesOnceItsMachineCarriesAWing)
{
    namespace Helpers = Manifest::LevelHelpers;
    Cobblecart::LevelManager* level = episodesuite::LoadLevel(*s_Harness, 3);
    ASSERT_NE(nullptr, level);
    ASSERT_EQ(std::string(Manifest::Level::kWingLevelName), Cobblecart::LevelSetup::Of(level)->GetLevelName()->ToUtf8());
    Cobblecart::PartCountIndicator* indicator = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* object = ZizavEngine::GameObject::Find(System::String::New(Helpers::kWingIndicator));
        indicator = IsAlive(object) ? Cobblecart::GetComponentOf<Cobblecart::PartCountIndicator>(object) : nullptr;
    }));
    ASSERT_TRUE(IsAlive(indicator)) << "the ridge has no wing indicator";
    EXPECT_EQ(Manifest::PartTypes::kWing, indicator->partType);
    ZizavEngine::Transform* glow = indicator->get_transform()->Find(System::String::New(Manifest::SmallBehaviours::kIndicatorChild));
    ASSERT_NE(nullptr, glow);
    auto* picture = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(indicator->get_gameObject());
    auto* glowPicture = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(glow->get_gameObject());
    ASSERT_NE(nullptr, picture);
    ASSERT_NE(nullptr, glowPicture);
    ASSERT_NE(nullptr, picture->get_sprite());
    ASSERT_EQ(0, level->get_Contraption()->CountPartsOfType(Manifest::PartTypes::kWing));
    ASSERT_TRUE(s_Harness->Frames(20));
    EXPECT_FALSE(indicator->get_IsLit());
    EXPECT_FALSE(picture->get_enabled());
    EXPECT_FALSE(glowPicture->get_enabled());

    solutiontesting::Solution solution;
    ASSERT_TRUE(episodesuite::PlaceStoredSolution(*s_Harness, *s_Bundle / "Data", level, solution));
    ASSERT_GE(level->get_Contraption()->CountPartsOfType(Manifest::PartTypes::kWing), 1);
    ASSERT_TRUE(s_Harness->Frames(20));
    EXPECT_TRUE(indicator->get_IsLit());
    EXPECT_TRUE(picture->get_enabled());
    EXPECT_TRUE(glowPicture->get_enabled());
    std::vector<float> xs;
    for (int frame = 0; frame < 4; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        const ZizavEngine::Vector3 at = glow->get_localPosition();
        EXPECT_LE(std::hypot(at.x, at.y + 0.1f), 0.075f + 1e-4f);
        xs.push_back(at.x);
    }
    EXPECT_NE(xs.front(), xs.back()) << "the glow stands still";
}
}
