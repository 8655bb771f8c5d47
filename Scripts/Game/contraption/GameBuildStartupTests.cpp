// Building the machine on the player and the default data set: the tutorial hand, the part tray's
// counters, parts picked up and dragged by the pointer, and the toolbox. Runs in a process of its
// own (the engine starts once).
#include "Classes/Zizav/DisplayManager.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/contraption/LevelBuildGrid.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/TextAsset.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/Rigidbody.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Game/parts/ConnectorDisplay.h"
#include "Scripts/Game/parts/MotorWheel.h"
#include "Scripts/Game/parts/ObjectAttractor.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelPartLibrary.h"
#include "Scripts/Game/contraption/BuildScreenLayout.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/hanging/RopeComponent.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/hanging/HangingWeightPart.h"
#include "Scripts/Game/camera/CameraPath.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/CaptureZone.h"
#include "Scripts/Game/contraption/BuildScreenEvents.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/buildtray/TrayLabel.h"
#include "Scripts/Game/buildtray/PartToolbox.h"
#include "Content/Manifest/levels/LevelArt.h"
#include "Scripts/Game/buildtray/ScrollingItemTray.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/services/KeyedEntries.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Content/Manifest/parts/Variants.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/tutorial/HintSequence.h"
#include "Scripts/Game/tutorial/TutorialPointer.h"
#include "Scripts/Engine/Input.h"
#include "Runtime/Input/InputManager.h"
#include "Content/Manifest/levels/Tutorial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace game_build_startup_tests
{
using namespace MachineTesting;

namespace
{
// The fixture adds nothing to MachineStartup; it gives these tests a suite name of their own.
// Build, Run, the harness s_Harness and the level m_Level come from the base, so a change there
// reaches every TEST_F below.
class GameBuildStartup : public MachineStartup
{
};

// Distance in the x and y plane; z is left out, so a hand drawn at another depth than the slot or
// button it points at still counts as being there. For (0, 0, 5) and (3, 4, -1) the result is 5.
float Gap(const ZizavEngine::Vector3& a, const ZizavEngine::Vector3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// One run takes the pointer through kDragA, kButton, kNone, kDragA and kNone again. Each stage
// starts from the state the one before left behind, so the blocks can't be reordered or run alone.
TEST_F(GameBuildStartup, TheTutorialHandDragsAPartToItsCellThenTapsTheRunButtonAndStopsWhenThePlayerActs)
{
    namespace Tutorial = Manifest::Tutorial;
    using Cobblecart::TutorialPointer;
    Cobblecart::ContraptionController* machine = Build({});
    ASSERT_NE(nullptr, machine);
    auto* prefab = ScriptOn<TutorialPointer>(Tutorial::kPointerObject);
    ASSERT_NE(nullptr, prefab);
    // The pointer object waits switched off. That lets the test set its field first and decide
    // itself when the demonstration begins.
    EXPECT_FALSE(prefab->get_gameObject()->get_activeSelf());
    // Both drag cells come from the data set.
    EXPECT_EQ(Tutorial::kPointerCellA[0], prefab->cellA.m_X);
    EXPECT_EQ(Tutorial::kPointerCellA[1], prefab->cellA.m_Y);
    EXPECT_EQ(Tutorial::kPointerCellB[0], prefab->cellB.m_X);
    EXPECT_EQ(Tutorial::kPointerCellB[1], prefab->cellB.m_Y);
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    // The tap was shown before: the empty machine gets the drag of the tray's connector.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The flag goes in while the object is still inactive, so it is in place before any code
        // that the activation sets off can read it.
        prefab->skipTap = true;
        prefab->get_gameObject()->SetActive(true);
    }));
    // After these two frames the pointer must have initialised itself and chosen its state. With
    // no part on the machine and the tap skipped, that state is kDragA.
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(prefab->get_Initialized());
    EXPECT_EQ(TutorialPointer::kDragA, prefab->get_State());
    Cobblecart::HintHand* pair = prefab->get_Pair();
    ASSERT_NE(nullptr, pair);
    ZizavEngine::GameObject* hand = pair->hand;
    ASSERT_TRUE(Cobblecart::IsAlive(hand));
    EXPECT_TRUE(hand->get_activeSelf());
    // The second argument makes the search include inactive children, so the renderer is found
    // even when the part of the hand that carries it is hidden at this moment.
    auto* drawn = plat::do2rur::As<ZizavEngine::Renderer>(hand->GetComponentInChildren(Cobblecart::TypeOfClass<ZizavEngine::Renderer>(), true));
    ASSERT_NE(nullptr, drawn);
    EXPECT_EQ(TutorialPointer::kSortingOrder, drawn->get_sortingOrder());
    const ZizavEngine::Vector3 slot = tray->GetSlotPosition(tray->FindEntry(PartTypes::kConnector));
    const ZizavEngine::Vector3 cell = tray->GridToWorld(static_cast<float>(Tutorial::kPointerCellA[0]), static_cast<float>(Tutorial::kPointerCellA[1]));
    // The hand begins one unit left of the slot and three units below it. The wide tolerance of a
    // whole unit leaves room for what it has already moved in the two frames above.
    EXPECT_LT(Gap(hand->get_transform()->get_position(), ZizavEngine::Vector3 {slot.x - 1.0f, slot.y - 3.0f, slot.z}), 1.0f);
    // The hand comes up to the slot, presses, and carries the part to its cell.
    float nearestCell = 1e9f;
    // This latches: the tap marker can be hidden again by the time the hand arrives at the cell,
    // so having seen it active in one frame is enough.
    bool pressed = false;
    for (int frame = 0; frame < 600 && nearestCell > 0.05f; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        pressed = pressed || (Cobblecart::IsAlive(pair->tapMarker) && pair->tapMarker->get_activeSelf());
        // The smallest distance so far is kept, starting from a value that the first frame is
        // bound to beat. The loop ends as soon as the hand is within 0.05 of the cell, or gives up
        // after 600 frames and leaves the failure to the check below.
        nearestCell = std::min(nearestCell, Gap(hand->get_transform()->get_position(), cell));
    }
    EXPECT_TRUE(pressed);
    EXPECT_LT(nearestCell, 0.05f);

    // Held by the pause code, the hand stands still; the resume code lets it go on.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::Dispatch<Cobblecart::CodeAEvent>(TutorialPointer::kPauseCode); }));
    EXPECT_TRUE(prefab->get_Paused());
    // The step index is read after the pause has taken hold. Reading it earlier could catch a step
    // that the hand leaves before the pause, and the comparison after 120 frames would then fail
    // for no good reason.
    const std::int32_t heldStep = prefab->get_Current()->current;
    ASSERT_TRUE(s_Harness->Frames(120));
    EXPECT_EQ(heldStep, prefab->get_Current()->current);
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::Dispatch<Cobblecart::CodeAEvent>(TutorialPointer::kResumeCode); }));
    EXPECT_FALSE(prefab->get_Paused());
    // Resuming doesn't change the step at once, since the hand first has to finish the step it was
    // held in. The loop therefore waits for up to 240 frames and stops at the first change of the
    // index.
    for (int frame = 0; frame < 240 && prefab->get_Current()->current == heldStep; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_NE(heldStep, prefab->get_Current()->current);

    // The core on the grid: the hand shows the run button next.
    ASSERT_TRUE(s_Harness->Step([&] { machine->PlacePart(0, 1, Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(PartTypes::kCore), false); }));
    // The pointer looks at the machine as frames run, so one frame is needed between placing the
    // core and reading the new state.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(TutorialPointer::kButton, prefab->get_State());
    const ZizavEngine::GameObject* target = ZizavEngine::GameObject::Find(System::String::New(Tutorial::kRunTarget));
    ASSERT_NE(nullptr, target);
    const ZizavEngine::Vector3 run = const_cast<ZizavEngine::GameObject*>(target)->get_transform()->get_position();
    // The same search as for the cell, now against the run button's position, which is read once
    // before the loop. The hand needs many frames for the way, so its distance is sampled in each
    // of them.
    float nearestRun = 1e9f;
    for (int frame = 0; frame < 600 && nearestRun > 0.05f; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        nearestRun = std::min(nearestRun, Gap(hand->get_transform()->get_position(), run));
    }
    EXPECT_LT(nearestRun, 0.05f);

    // The core taken away again: the demonstration stops and the hand hides; the empty machine
    // brings the drag back.
    ASSERT_TRUE(s_Harness->Step([&] { machine->DestroyAllParts(); }));
    // The frames are run one at a time on purpose. The first brings kNone with the hand hidden and
    // the second starts kDragA again; a single call for two frames would skip past the state in
    // between.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(TutorialPointer::kNone, prefab->get_State());
    EXPECT_FALSE(hand->get_activeSelf());
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(TutorialPointer::kDragA, prefab->get_State());
    // A tray entry the player selects ends the drag at once.
    ASSERT_TRUE(s_Harness->Step([&] { tray->SelectEntry(0); }));
    // The selection is made in a step and noticed by the pointer in the frame after it. The
    // machine is still empty here, so it is the selected index, no longer -1, that ends the drag.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_NE(-1, tray->get_SelectedIndex());
    EXPECT_EQ(TutorialPointer::kNone, prefab->get_State());
    EXPECT_FALSE(prefab->get_Active());
    EXPECT_FALSE(hand->get_activeSelf());
}

// A plain TEST without the fixture: SamplePath is static and gets all it needs from its two
// arguments, so no level has to be built.
TEST(TutorialPointerPath, TwoPointsMeetHalfwayAndOnePointIsEverywhere)
{
    auto* two = plat::do2rur::NewArray<ZizavEngine::Vector3>(2);
    (*two)[0] = ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f};
    (*two)[1] = ZizavEngine::Vector3 {4.0f, 2.0f, 0.0f};
    // Halfway between (0, 0) and (4, 2) the path must pass (2, 1).
    const ZizavEngine::Vector3 half = Cobblecart::TutorialPointer::SamplePath(two, 0.5f);
    EXPECT_NEAR(2.0f, half.x, 1e-5f);
    EXPECT_NEAR(1.0f, half.y, 1e-5f);
    auto* one = plat::do2rur::NewArray<ZizavEngine::Vector3>(1);
    (*one)[0] = ZizavEngine::Vector3 {3.0f, -1.0f, 0.5f};
    // A path of one point has no length to travel along. The start, an inner value and the end
    // must all give that point, here (3, -1).
    for (float t : {0.0f, 0.3f, 1.0f})
    {
        const ZizavEngine::Vector3 at = Cobblecart::TutorialPointer::SamplePath(one, t);
        EXPECT_FLOAT_EQ(3.0f, at.x);
        EXPECT_FLOAT_EQ(-1.0f, at.y);
    }
}

namespace
{
// Keeps the latest count event and how many came in. The members are static because the listener
// is a plain function registered with a null object, so there is no instance to write to; -1
// stands for nothing heard yet.
struct CountRecorder
{
    static void OnCount(System::Object*, const Cobblecart::IntPairEvent& event)
    {
        s_Type = event.first;
        s_Remaining = event.second;
        // The number of events tells silence apart from a second event with equal values, which
        // the type and the remaining count alone could not show.
        ++s_Heard;
    }
    static inline int s_Type = -1, s_Remaining = -1, s_Heard = 0;
};
}

// Looks entries up by part and by type and checks that both ways agree, then asks for single
// counts to be announced again and listens to what is sent.
TEST_F(GameBuildStartup, TheTrayFindsAPartsEntryByItsTypeAndAnnouncesAnEntrysCountAgainOnRequest)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    // The recorder is static and outlives a test, so the count is set back before listening
    // starts.
    CountRecorder::s_Heard = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::IntPairEvent>::AddListener(nullptr, &CountRecorder::OnCount);
        for (int i = 0; i < tray->GetEntryCount(); ++i)
        {
            Cobblecart::BasePart* part = Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(tray->GetEntryType(i));
            ASSERT_NE(nullptr, part);
            // The index found through a part has to match the one found through its type. It may
            // be smaller than i, because a type that stands in the tray twice is reported at its
            // first entry; it can't be larger, since entry i itself has the type.
            EXPECT_EQ(tray->FindEntry(part->partType), tray->IndexOfType(part)) << i;
            EXPECT_LE(tray->IndexOfType(part), i);
            // The spawned part served the lookup alone. Without this, one loose part per entry
            // would stay in the scene.
            ZizavEngine::Object::Destroy(part->get_gameObject());
        }
        // A type the tray does not offer, and no part at all.
        Cobblecart::BasePart* balloon = Cobblecart::LevelPartPrefabs(*m_Level).SpawnPartObject(PartTypes::kBalloon);
        ASSERT_NE(nullptr, balloon);
        // Both failures give the same answer, -1: a part whose type has no entry, and a null part.
        // A caller has to test for -1 before using the result as an index.
        EXPECT_EQ(-1, tray->IndexOfType(balloon));
        EXPECT_EQ(-1, tray->IndexOfType(nullptr));
        ZizavEngine::Object::Destroy(balloon->get_gameObject());

        const int entry = tray->FindEntry(PartTypes::kMotorWheel);
        ASSERT_GE(entry, 0);
        // The event arrives while RefreshCount is still running, which is why the recorder can be
        // read on the next line without a frame in between.
        tray->RefreshCount(PartTypes::kMotorWheel);
        EXPECT_EQ(1, CountRecorder::s_Heard);
        EXPECT_EQ(PartTypes::kMotorWheel, CountRecorder::s_Type);
        EXPECT_EQ(tray->GetRemaining(entry), CountRecorder::s_Remaining);
        tray->RefreshCount(PartTypes::kBalloon);
        // The balloon has no entry, so the request before this sends nothing and the number heard
        // stays at 1.
        EXPECT_EQ(1, CountRecorder::s_Heard);
        // The listener is a static function and would go on hearing events of later tests in this
        // process if it stayed registered.
        Cobblecart::TypedEvent<Cobblecart::IntPairEvent>::RemoveListener(nullptr, &CountRecorder::OnCount);
    }));
}

namespace
{
// Unlike CountRecorder this keeps the whole sequence as pairs of type and remaining count, because
// the test that uses it compares the order as well as the values.
struct CountLog
{
    static void OnCount(System::Object*, const Cobblecart::IntPairEvent& event) { s_Heard.emplace_back(event.first, event.second); }
    static inline std::vector<std::pair<int, int>> s_Heard;
};
}

TEST_F(GameBuildStartup, TheModeAnnouncesEveryTrayEntrysTypeAndRemainingCountOnceTheLevelsTrayIsThere)
{
    Cobblecart::ContraptionController* machine = Build({});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    // With a single entry the comparison of the order below would say nothing, so at least two are
    // required.
    ASSERT_GT(tray->GetEntryCount(), 1);
    CountLog::s_Heard.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::IntPairEvent>::AddListener(nullptr, &CountLog::OnCount);
        // The hook is called by hand and the listener is attached just around it. Counts sent at
        // other times, such as while the level was being built, stay out of the log.
        m_Level->get_GameMode()->OnLevelUiReady();
        Cobblecart::TypedEvent<Cobblecart::IntPairEvent>::RemoveListener(nullptr, &CountLog::OnCount);
    }));
    // The sizes are asserted before the loop because it indexes the log with the tray's entry
    // numbers; a shorter log would be read past its end.
    ASSERT_EQ(static_cast<size_t>(tray->GetEntryCount()), CountLog::s_Heard.size());
    for (int i = 0; i < tray->GetEntryCount(); ++i)
    {
        EXPECT_EQ(tray->GetEntryType(i), CountLog::s_Heard[i].first) << i;
        EXPECT_EQ(tray->GetRemaining(i), CountLog::s_Heard[i].second) << i;
    }
}

namespace
{
int s_Rebuilt = 0;
// The tray's rebuilt action takes a function without arguments, so the number of calls goes into a
// variable outside it.
void CountRebuilt()
{
    ++s_Rebuilt;
}
}

// Checks the tray twice: first as the level set it up, then after one rebuild with changed
// allowances, an extra part, saved bonuses and two columns. The second half relies on the changes
// made at the end of the first step.
TEST_F(GameBuildStartup, TheTrayOffersACounterPerAllowedPrefabInRowsAndARebuildCountsPlacedPartsAndTakesTheSavedBonus)
{
    // The box goes onto the machine without passing through the tray. Its entry therefore shows 0
    // used in the first half, and becomes 1 when RebuildTray counts what stands on the grid.
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    Cobblecart::PartToolbox* view = tray->GetToolbox();
    ASSERT_NE(nullptr, view);
    // Gives a type's place in the data set's tray list. The result is used to index the level's
    // allowances, so it rests on both lists having the same order. A type missing from the list
    // would give the list's length, which is one past the last valid index.
    const auto indexOf = [](int type) {
        return static_cast<int>(std::find(std::begin(Level::kTrayTypes), std::end(Level::kTrayTypes), type) - std::begin(Level::kTrayTypes));
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        // The tray's types in order, each counting its allowance, none in use.
        ASSERT_EQ(static_cast<int>(std::size(Level::kTrayTypes)), tray->GetEntryCount());
        // Sums the allowances while the loop checks them; the sum has to equal the total part
        // count that the layout holds before any bonus is taken.
        int allowed = 0;
        for (int i = 0; i < tray->GetEntryCount(); ++i)
        {
            Cobblecart::PartCounter* entry = tray->GetEntry(i);
            EXPECT_EQ(Level::kTrayTypes[i], entry->PartType()) << i;
            EXPECT_EQ(Level::kTrayCounts[i], entry->count) << i;
            EXPECT_EQ(0, entry->used) << i;
            // Before the columns are limited, entries run along one row: the column is the entry's
            // index and the row stays 0.
            EXPECT_EQ(i, entry->column) << i;
            EXPECT_EQ(0, entry->row) << i;
            EXPECT_NE(nullptr, entry->icon) << i;
            // The entry's part is a copy that waits inactive under the screen.
            EXPECT_FALSE(entry->part->get_gameObject()->get_activeSelf()) << i;
            EXPECT_EQ(tray->get_transform(), entry->part->get_transform()->get_parent()) << i;
            EXPECT_EQ(Level::kTrayCounts[i], view->GetLabel(i)->GetValue()) << i;
            allowed += Level::kTrayCounts[i];
        }
        EXPECT_EQ(allowed, Cobblecart::GetComponentOf<Cobblecart::BuildScreenLayout>(m_Level->get_gameObject())->totalPartCount);
        EXPECT_EQ(0, tray->GetBonusEntryCount());

        // New allowances: five boxes and no connectors; balloons are always shown; a saved
        // bonus of three boxes and one of a wheel in this scene; two entries a row.
        (*m_Level->partAllowances)[indexOf(PartTypes::kFrameBox)]->count = 5;
        (*m_Level->partAllowances)[indexOf(PartTypes::kConnector)]->count = 0;
        // The balloon has no allowance in this level. Being added here is what gives it an entry
        // after the rebuild, with a count of 0.
        tray->AddAlwaysShownPart(Cobblecart::LevelPartPrefabs(*m_Level).PrefabFor(PartTypes::kBalloon)->get_transform());
        m_Level->bonusFlag = true;
        System::String* scene = System::String::New(Level::kSceneName);
        System::String* boxName = Cobblecart::LevelPartPrefabs(*m_Level).PrefabFor(PartTypes::kFrameBox)->get_gameObject()->get_name();
        System::String* wheelName = Cobblecart::LevelPartPrefabs(*m_Level).PrefabFor(PartTypes::kWheel)->get_gameObject()->get_name();
        // A bonus is saved under the name of the part's prefab. A null scene makes it a global
        // one, while the next call ties its bonus to this scene; the rebuild has to collect both
        // kinds.
        Cobblecart::GameProgress::SetPartBonus(nullptr, boxName, 3);
        Cobblecart::GameProgress::SetPartBonus(scene, wheelName, 1);
        // With two columns entry i stands in column i % 2 and row i / 2, so entry 3 is in column 1
        // of row 1. The expected table below follows this.
        tray->columnsPerRow = 2;
        s_Rebuilt = 0;
        // The action is set before the rebuild and the counter is cleared just ahead of it, so a
        // result of 1 means that one rebuild raises it exactly once.
        tray->set_TrayRebuilt(ZizavEngine::Events::ZizavAction<>::Bind<&CountRebuilt>());
        tray->RebuildTray();
    }));
    EXPECT_EQ(1, s_Rebuilt);
    // The connector, now allowed 0 times, has no entry. The frame box has an allowance of 5 and a
    // bonus entry of 3, and its tray entry counts the other 2, one of them used by the box on the
    // machine. The wheel is here through its bonus alone and the balloon through the always shown
    // list.
    const struct
    {
        int type, count, used, column, row;
    } expected[] = {{PartTypes::kFrameBox, 2, 1, 0, 0}, {PartTypes::kMotorWheel, 2, 0, 1, 0}, {PartTypes::kWheel, 1, 0, 0, 1}, {PartTypes::kBalloon, 0, 0, 1, 1}};
    ASSERT_EQ(static_cast<int>(std::size(expected)), tray->GetEntryCount());
    // The entries and the toolbox's slots are separate lists under one index. The loop below reads
    // both, so their lengths have to agree first.
    ASSERT_EQ(tray->GetEntryCount(), view->GetSlotCount());
    for (int i = 0; i < tray->GetEntryCount(); ++i)
    {
        Cobblecart::PartCounter* entry = tray->GetEntry(i);
        EXPECT_EQ(expected[i].type, entry->PartType()) << i;
        EXPECT_EQ(expected[i].count, entry->count) << i;
        EXPECT_EQ(expected[i].used, entry->used) << i;
        EXPECT_EQ(expected[i].column, entry->column) << i;
        EXPECT_EQ(expected[i].row, entry->row) << i;
        // A label shows what is left, not the allowance: for the frame box that is 2 - 1 = 1.
        EXPECT_EQ(expected[i].count - expected[i].used, view->GetLabel(i)->GetValue()) << i;
        // The scrolling tray lays the slots out in one row, centred, whatever the columns.
        const ZizavEngine::Vector3 slot = tray->GetSlotPosition(i);
        EXPECT_NEAR(Level::TraySlotX(i, tray->GetEntryCount()), slot.x, 1e-4f) << i;
        EXPECT_NEAR(Level::kTrayOrigin[1], slot.y, 1e-4f) << i;
    }
    // The bonuses became entries of their own and were taken from the saved counters; only
    // they were added to the total.
    ASSERT_EQ(2, tray->GetBonusEntryCount());
    EXPECT_EQ(PartTypes::kFrameBox, tray->GetBonusEntry(0)->PartType());
    EXPECT_EQ(3, tray->GetBonusEntry(0)->count);
    EXPECT_EQ(PartTypes::kWheel, tray->GetBonusEntry(1)->PartType());
    EXPECT_EQ(1, tray->GetBonusEntry(1)->count);
    int allowed = 0;
    for (int count : Level::kTrayCounts)
        allowed += count;
    // The total grows by the bonuses, 3 + 1 = 4. The allowances changed by hand above leave no
    // trace in it.
    EXPECT_EQ(allowed + 4, Cobblecart::GetComponentOf<Cobblecart::BuildScreenLayout>(m_Level->get_gameObject())->totalPartCount);
    ASSERT_TRUE(s_Harness->Step([&] {
        System::String* scene = System::String::New(Level::kSceneName);
        // Taking a bonus returns its number and clears it. The rebuild has already done so, and a
        // second taking must return 0, or the player would receive the same bonus at every
        // rebuild.
        EXPECT_EQ(0, Cobblecart::GameProgress::TakePartBonus(nullptr, Cobblecart::LevelPartPrefabs(*m_Level).PrefabFor(PartTypes::kFrameBox)->get_gameObject()->get_name()));
        EXPECT_EQ(0, Cobblecart::GameProgress::TakePartBonus(scene, Cobblecart::LevelPartPrefabs(*m_Level).PrefabFor(PartTypes::kWheel)->get_gameObject()->get_name()));
        // A placement is counted on the rebuilt entry and shown on its label.
        ASSERT_TRUE(tray->TryPlaceFromTray(2, 1, 0));
    }));
    // Entry 0 already had the box at (0, 1) in use; the one placed at (2, 1) makes two. The label
    // then falls to 2 - 2 = 0.
    EXPECT_EQ(2, tray->GetEntryUsed(0));
    EXPECT_EQ(0, view->GetLabel(0)->GetValue());
}

// Sets up two build screens over the same saved bonuses, a race's and then a standard one, and
// sees which bonus each of them takes.
TEST_F(GameBuildStartup, ARacesBuildScreenLeavesTheGlobalBonusSavedAndTakesTheScenesOne)
{
    ASSERT_NE(nullptr, Build({}));
    ASSERT_TRUE(s_Harness->Step([&] {
        System::String* scene = System::String::New(Level::kSceneName);
        System::String* boxName = Cobblecart::LevelPartPrefabs(*m_Level).PrefabFor(PartTypes::kFrameBox)->get_gameObject()->get_name();
        System::String* wheelName = Cobblecart::LevelPartPrefabs(*m_Level).PrefabFor(PartTypes::kWheel)->get_gameObject()->get_name();
        m_Level->bonusFlag = true;
        Cobblecart::GameProgress::SetPartBonus(nullptr, boxName, 3);
        Cobblecart::GameProgress::SetPartBonus(scene, wheelName, 1);
        // A build screen set up in each mode, on an object of its own.
        const auto setUpScreen = [&](Cobblecart::GameMode* mode) {
            // The mode is installed before the screen is set up, because the choice of bonuses is
            // made during SetUp and depends on the mode in force at that time.
            Cobblecart::GameMode::InstallOn(m_Level, mode);
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Screen"));
            Cobblecart::PartTrayController* screen = Cobblecart::AddComponentTo<Cobblecart::PartTrayController>(object);
            // This screen sits on a bare object that the level doesn't know, so the test hands it
            // the level and the contraption itself.
            screen->SetUp(m_Level, m_Level->get_Contraption());
            return screen;
        };
        // The race has to come first. Taking a bonus clears it, so a standard screen set up before
        // it would have used up both and left the race with nothing to show.
        Cobblecart::PartTrayController* race = setUpScreen(plat::do2rur::New<Cobblecart::CakeRaceMode>(m_Level));
        ASSERT_EQ(1, race->GetBonusEntryCount());
        EXPECT_EQ(PartTypes::kWheel, race->GetBonusEntry(0)->PartType());
        // With the global bonus ignored, the frame box keeps its plain allowance from the data
        // set.
        EXPECT_EQ(Level::kTrayCounts[0], race->GetEntry(race->FindEntry(PartTypes::kFrameBox))->count);
        Cobblecart::PartTrayController* standard = setUpScreen(plat::do2rur::New<Cobblecart::PlayGameMode>(m_Level));
        // The wheel's bonus was used up by the race's screen, so one entry is left for this one:
        // the three boxes which the race passed over.
        ASSERT_EQ(1, standard->GetBonusEntryCount());
        EXPECT_EQ(PartTypes::kFrameBox, standard->GetBonusEntry(0)->PartType());
        EXPECT_EQ(3, standard->GetBonusEntry(0)->count);
        // After both screens neither bonus may be left in the saved progress.
        EXPECT_EQ(0, Cobblecart::GameProgress::TakePartBonus(nullptr, boxName));
        EXPECT_EQ(0, Cobblecart::GameProgress::TakePartBonus(scene, wheelName));
        ZizavEngine::Object::Destroy(race->get_gameObject());
        ZizavEngine::Object::Destroy(standard->get_gameObject());
        // The flag belongs to the level and not to the two screens, so destroying them doesn't put
        // it back.
        m_Level->bonusFlag = false;
    }));
}

namespace
{
// The size of the pretended screen. It goes into the pointer record and into the conversion from
// cells to pixels; the two must use the same numbers, or a press would land on another cell than
// the one asked for.
constexpr float kTrayScreenWidth = 1024.0f;
constexpr float kTrayScreenHeight = 768.0f;
// The state of the scripted pointer. Tests write to it between frames, and TrayPointer hands it to
// the game's input.
Cobblecart::PointerRecord s_TrayPointer;

// Hands out a copy of the scripted state and then clears the two one-time flags. A press is thus
// seen by one read, while held, the position and the number of fingers stay until a test changes
// them. After pressed and held are both set, the first read returns both and the second returns
// held alone.
Cobblecart::PointerRecord TrayPointer()
{
    Cobblecart::PointerRecord record = s_TrayPointer;
    record.screenWidth = kTrayScreenWidth;
    record.screenHeight = kTrayScreenHeight;
    s_TrayPointer.pressed = false;
    s_TrayPointer.released = false;
    return record;
}

// Turns a cell of the machine into a point on the pretended screen, the reverse of what the camera
// does. A cell is one world unit wide, and a point at the view's centre comes out at pixel (512,
// 384). Fractions are allowed, so a test can aim between two cells.
ZizavEngine::Vector3 TrayScreenOfCell(float x, float y)
{
    // The view is twice the half height tall and fills 768 pixels. A half height of 6, for
    // example, would give 12 / 768 = 1/64 unit per pixel, which makes a cell 64 pixels wide.
    const float unitsPerPixel = 2.0f * Level::kViewHalfHeight / kTrayScreenHeight;
    return ZizavEngine::Vector3 {kTrayScreenWidth * 0.5f + (Level::kContraptionOrigin[0] + x - Level::kViewCenter[0]) / unitsPerPixel,
        kTrayScreenHeight * 0.5f + (Level::kContraptionOrigin[1] + y - Level::kViewCenter[1]) / unitsPerPixel, 0.0f};
}

// The pointer goes down on the cell (with that many fingers, none for the mouse) and stays down.
void PressOnCell(float x, float y, int touchCount = 0)
{
    Cobblecart::SetPointerProvider(&TrayPointer);
    // Starts from an empty record, so no release or finger of an earlier gesture is left in the
    // new press.
    s_TrayPointer = Cobblecart::PointerRecord {};
    s_TrayPointer.position = TrayScreenOfCell(x, y);
    s_TrayPointer.pressed = true;
    s_TrayPointer.held = true;
    s_TrayPointer.touchCount = touchCount;
}

// Remembers the last placement event and the number of them. The number matters most here: it
// shows whether a reply or a drop placed something or was passed over.
struct PlacedRecorder
{
    static void OnPlaced(System::Object*, const Cobblecart::PartCellEvent& event)
    {
        s_Type = event.partType;
        s_Value = event.partValue;
        s_Position = event.position;
        ++s_Heard;
    }
    static inline int s_Type = -1, s_Value = -1, s_Heard = 0;
    static inline ZizavEngine::Vector3 s_Position {};
};
}

// Three pick-ups of the same box follow one another: the reply arrives, the wait is cleared before
// the reply, and a reply for another type arrives. The placement count runs on through all three
// (1, 2, 2), so the order of the blocks is part of the checks.
TEST_F(GameBuildStartup, APickUpConfirmedByItsReplyPutsThePartBackInItsCellAndAnyOtherReplyOnlyEndsTheWait)
{
    Cobblecart::ContraptionController* machine = Build({{1, 1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    const int box = tray->FindEntry(PartTypes::kFrameBox);
    ASSERT_GE(box, 0);
    // The tray counts the box already on the machine.
    ASSERT_TRUE(s_Harness->Step([&] { tray->RebuildTray(); }));
    // The used count begins at 1 for the box on the grid. The later checks read changes against
    // this, so it has to be right before the first pick-up.
    ASSERT_EQ(1, tray->GetEntryUsed(box));
    Cobblecart::SetPointerProvider(&TrayPointer);
    PlacedRecorder::s_Heard = 0;
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::PartCellEvent>::AddListener(nullptr, &PlacedRecorder::OnPlaced); }));
    // A press on the box and a move past the pick-up distance take it off its cell.
    const auto pickUp = [&] {
        // The gesture takes two frames: one in which the button goes down on the box, and one in
        // which the pointer has moved 30 pixels. A press and a move within a single frame would
        // not show the tray a change of position.
        s_TrayPointer = Cobblecart::PointerRecord {};
        s_TrayPointer.position = TrayScreenOfCell(1, 1);
        s_TrayPointer.pressed = true;
        s_TrayPointer.held = true;
        s_TrayPointer.touchCount = 1;
        ASSERT_TRUE(s_Harness->Frames(1));
        s_TrayPointer.position.x += 30.0f;
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(tray->IsDragging());
        // From here the tray waits for a reply about the part it has lifted, and the part's cell
        // is already empty. The three blocks below differ in how this wait ends.
        ASSERT_TRUE(tray->get_PendingPlace());
        ASSERT_EQ(nullptr, machine->FindPartAt(1, 1));
    };
    // The drop lands far off the buildable cells: it is refused and the drag ends.
    const auto dropOutside = [&] {
        // Four columns past the last buildable one. The pointer is held there for a frame before
        // it lets go, so the drag has followed it before the release is judged.
        s_TrayPointer.position = TrayScreenOfCell(static_cast<float>(Level::kBuildLastColumn + 4), 1);
        ASSERT_TRUE(s_Harness->Frames(1));
        s_TrayPointer.released = true;
        s_TrayPointer.held = false;
        s_TrayPointer.touchCount = 0;
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_FALSE(tray->IsDragging());
    };

    pickUp();
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::PickUpConfirmedEvent>::Send(Cobblecart::PickUpConfirmedEvent {PartTypes::kFrameBox}); }));
    // The reply names the type that was lifted. That ends the wait and puts the box back into (1,
    // 1), although the pointer is still down.
    EXPECT_FALSE(tray->get_PendingPlace());
    ASSERT_NE(nullptr, machine->FindPartAt(1, 1));
    EXPECT_EQ(PartTypes::kFrameBox, machine->FindPartAt(1, 1)->partType);
    EXPECT_EQ(1, PlacedRecorder::s_Heard);
    EXPECT_EQ(PartTypes::kFrameBox, PlacedRecorder::s_Type);
    // The record carries the placed part's variant index and its world position.
    EXPECT_EQ(machine->FindPartAt(1, 1)->customPartIndex, PlacedRecorder::s_Value);
    const ZizavEngine::Vector3 placedAt = machine->FindPartAt(1, 1)->get_transform()->get_position();
    EXPECT_FLOAT_EQ(placedAt.x, PlacedRecorder::s_Position.x);
    EXPECT_FLOAT_EQ(placedAt.y, PlacedRecorder::s_Position.y);
    EXPECT_FLOAT_EQ(placedAt.z, PlacedRecorder::s_Position.z);
    // The pointer still has to be let go. The box is back already, so the refused drop must
    // neither add a second one nor take the first away: one part on the machine and one in use.
    dropOutside();
    EXPECT_EQ(1, machine->GetPartCount());
    EXPECT_EQ(1, tray->GetEntryUsed(box));

    // A wait cleared on its own takes no reply; the part dropped back on its cell (the drag
    // floats it three quarters of a cell above the finger) is placed again.
    pickUp();
    ASSERT_TRUE(s_Harness->Step([&] {
        // Both calls happen in one step, so no frame passes between them. The reply names the
        // right type but finds no wait, and so the cell stays empty and the placement count stays
        // at 1.
        tray->ClearPending();
        Cobblecart::TypedEvent<Cobblecart::PickUpConfirmedEvent>::Send(Cobblecart::PickUpConfirmedEvent {PartTypes::kFrameBox});
    }));
    EXPECT_EQ(nullptr, machine->FindPartAt(1, 1));
    EXPECT_EQ(1, PlacedRecorder::s_Heard);
    // The pointer aims at row 0.25 because the part floats 0.75 above the finger: 0.25 + 0.75 = 1,
    // the row the box came from.
    s_TrayPointer.position = TrayScreenOfCell(1.0f, 0.25f);
    ASSERT_TRUE(s_Harness->Frames(1));
    s_TrayPointer.released = true;
    s_TrayPointer.held = false;
    s_TrayPointer.touchCount = 0;
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_FALSE(tray->IsDragging());
    ASSERT_NE(nullptr, machine->FindPartAt(1, 1));
    // A drop onto a cell sends the same placement event as a confirmed reply, which takes the
    // count from 1 to 2.
    EXPECT_EQ(2, PlacedRecorder::s_Heard);
    EXPECT_EQ(1, tray->GetEntryUsed(box));

    // A reply for another type only ends the wait: a later right one finds nothing waiting.
    pickUp();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::PickUpConfirmedEvent>::Send(Cobblecart::PickUpConfirmedEvent {PartTypes::kWheel});
        // The wrong type has already ended the wait here, inside the same step. The matching reply
        // sent next is therefore ignored, just as it was after ClearPending.
        EXPECT_FALSE(tray->get_PendingPlace());
        Cobblecart::TypedEvent<Cobblecart::PickUpConfirmedEvent>::Send(Cobblecart::PickUpConfirmedEvent {PartTypes::kFrameBox});
    }));
    EXPECT_EQ(nullptr, machine->FindPartAt(1, 1));
    EXPECT_EQ(2, PlacedRecorder::s_Heard);
    dropOutside();
    // No reply put the box back this time, so dropping it outside really loses it: the machine is
    // empty and the tray has its box available again.
    EXPECT_EQ(0, machine->GetPartCount());
    EXPECT_EQ(0, tray->GetEntryUsed(box));
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::PartCellEvent>::RemoveListener(nullptr, &PlacedRecorder::OnPlaced); }));
    // The provider and the listener are process-wide. Left in place, they would feed this test's
    // pointer to the next test and go on recording its placements.
    Cobblecart::SetPointerProvider(nullptr);
}

// A part dragged by a finger floats above it (three quarters of a cell for a placed part) so
// the finger does not hide it; one dragged by the mouse stays under the pointer.
TEST_F(GameBuildStartup, APartDraggedByTheMouseLandsUnderThePointerAndOneDraggedByAFingerAboveIt)
{
    // The pointer is let go over row 1 in both cases. The mouse, with no fingers, drops the part
    // there; with one finger the part hangs at 1 + 0.75 = 1.75, for which row 2 is the nearest.
    const struct
    {
        int touchCount;
        int landingY;
    } cases[] = {{0, 1}, {1, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.touchCount);
        // Each case builds its own machine, so the box dropped by the first can't stand in the way
        // of the second.
        Cobblecart::ContraptionController* machine = Build({{1, 1, PartTypes::kFrameBox}});
        ASSERT_NE(nullptr, machine);
        Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
        ASSERT_NE(nullptr, tray);
        PressOnCell(1, 1, c.touchCount);
        ASSERT_TRUE(s_Harness->Frames(1));
        s_TrayPointer.position.x += 30.0f;
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(tray->IsDragging());
        // The wait for a reply is dropped here, so where the part ends up is decided by the
        // release alone.
        ASSERT_TRUE(s_Harness->Step([&] { tray->ClearPending(); }));
        s_TrayPointer.position = TrayScreenOfCell(3, 1);
        // One frame with the pointer held over the new cell lets the drag arrive before the button
        // goes up.
        ASSERT_TRUE(s_Harness->Frames(1));
        s_TrayPointer.released = true;
        s_TrayPointer.held = false;
        ASSERT_TRUE(s_Harness->Frames(1));
        s_TrayPointer.touchCount = 0;
        ASSERT_FALSE(tray->IsDragging());
        Cobblecart::BasePart* landed = machine->FindPartAt(3, c.landingY);
        ASSERT_NE(nullptr, landed);
        EXPECT_EQ(PartTypes::kFrameBox, landed->partType);
        // The box was moved and not copied: the cell it landed in holds it, and it is still the
        // machine's one part.
        EXPECT_EQ(1, machine->GetPartCount());
        Cobblecart::SetPointerProvider(nullptr);
    }
}

// Draws the same stroke over two cells with the device flag in both positions. With the flag off
// the press places one box; with it on, the second cell is filled as the held pointer enters it.
TEST_F(GameBuildStartup, InTheEditorHoldingTheButtonPaintsTheSelectedPartWhileOnADeviceOnlyAPressPlacesOne)
{
    const struct
    {
        bool notOnDevice;
        int placed;
    } cases[] = {{false, 1}, {true, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.notOnDevice);
        Cobblecart::ContraptionController* machine = Build({});
        ASSERT_NE(nullptr, machine);
        Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
        ASSERT_NE(nullptr, tray);
        // The player is on a device: the build screen knows it from its start.
        EXPECT_FALSE(tray->notOnDevice);
        // The level's marker prefab stands in for the screen's own.
        ASSERT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::BuildScreenLayout>(m_Level->get_gameObject())->cellMarkerPrefab);
        EXPECT_EQ(Cobblecart::GetComponentOf<Cobblecart::BuildScreenLayout>(m_Level->get_gameObject())->cellMarkerPrefab->get_transform(), tray->cellMarkerPrefab);
        const int entry = tray->FindEntry(PartTypes::kFrameBox);
        ASSERT_NE(-1, entry);
        // Painting needs two boxes. With an allowance of one, the second case would stop at one
        // for a reason that has nothing to do with the flag.
        ASSERT_GE(tray->GetEntryCountLimit(entry), 2);
        ASSERT_TRUE(s_Harness->Step([&] {
            // The start of the build screen has set this flag already, so the test overwrites it
            // afterwards and before the first press.
            tray->notOnDevice = c.notOnDevice;
            tray->SelectEntry(entry);
        }));
        // Press on (1, 1), move to (2, 1) with the button held, let go there. The frame after the
        // move is the one that separates the two cases.
        PressOnCell(1, 1);
        ASSERT_TRUE(s_Harness->Frames(1));
        s_TrayPointer.position = TrayScreenOfCell(2, 1);
        ASSERT_TRUE(s_Harness->Frames(1));
        s_TrayPointer.held = false;
        s_TrayPointer.released = true;
        ASSERT_TRUE(s_Harness->Frames(1));
        Cobblecart::SetPointerProvider(nullptr);
        EXPECT_EQ(c.placed, machine->GetPartCount());
        // Cell x must be filled exactly when x <= placed. For one placed box, (1, 1) is filled and
        // (2, 1) empty; for two, both are filled.
        for (int x = 1; x <= 2; ++x)
            EXPECT_EQ(x <= c.placed, machine->FindPartAt(x, 1) != nullptr) << x;
        EXPECT_EQ(c.placed, tray->GetEntryUsed(entry));
        // Each placement counts as an action of its own, so a painted stroke over two cells adds
        // two and not one.
        EXPECT_EQ(c.placed, tray->get_ActionCount());
        ASSERT_TRUE(s_Harness->Step([&] { tray->notOnDevice = false; }));
    }
}

// A press on a button of the interface over the build grid is the button's: it turns, picks up
// or places no part; the same press with the button beside it does.
TEST_F(GameBuildStartup, APressOnAButtonOfTheInterfaceOverTheGridTurnsPicksUpAndPlacesNoPart)
{
    enum class Act
    {
        Turn,
        PickUp,
        Place
    };
    // The three things a press on the grid can do, with the column in which each is possible: the
    // wing in 2 can turn, the box in 1 can be lifted, and column 0 is free for a new part. They
    // share row 1.
    const struct
    {
        Act act;
        const char* name;
        int x;
    } acts[] = {{Act::Turn, "turn the wing", 2}, {Act::PickUp, "pick up the box", 1}, {Act::Place, "place a box", 0}};
    for (const auto& a : acts)
        for (const bool onButton : {true, false})
        {
            SCOPED_TRACE(std::string(a.name) + (onButton ? " on the button" : " beside it"));
            // The wing between two boxes turns to either.
            Cobblecart::ContraptionController* machine = Build({{1, 1, PartTypes::kFrameBox}, {2, 1, PartTypes::kWing}, {3, 1, PartTypes::kFrameBox}});
            ASSERT_NE(nullptr, machine);
            Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
            ASSERT_NE(nullptr, tray);
            Cobblecart::BasePart* wing = machine->FindPartAt(2, 1);
            ASSERT_NE(nullptr, wing);
            // Whether the wing is turned, and how often the tray has turned parts, are read before
            // the press, since the checks look for a change and not for fixed values.
            const bool flipped = wing->flipped;
            const int turns = tray->get_RotateCount();
            const int box = tray->FindEntry(PartTypes::kFrameBox);
            ASSERT_NE(-1, box);
            // This test uses the pointer of PointerTesting, whose press and release helpers work
            // on their own record. The file's s_TrayPointer plays no part in it.
            Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
            PointerTesting::s_Pointer = Cobblecart::PointerRecord {};
            Cobblecart::MenuButton* button = nullptr;
            ZizavEngine::Vector3 at {};
            ASSERT_TRUE(s_Harness->Step([&] {
                // A press on a free cell places the selected entry, so the selection has to be
                // there before the pointer goes down. The other two acts are tried without a
                // selection.
                if (a.act == Act::Place)
                    tray->SelectEntry(box);
                at = PointerTesting::ScreenOfCell(a.x, 1);
                // A button exists in both passes; it stands either at the pressed point or three
                // units off. The difference in the result then comes from its place and not from
                // its existence.
                button = PointerTesting::InterfaceButtonAt(at, onButton ? 0.0f : 3.0f);
            }));
            ASSERT_NE(nullptr, button);
            ASSERT_TRUE(PointerTesting::PressPointer(*s_Harness, at));
            // The input itself must say whether the press is over the interface. Checking it here
            // shows whether a later failure lies in finding the button or in how the tray reacts.
            EXPECT_EQ(onButton, Cobblecart::GetPointerInput().overGui);
            if (a.act == Act::PickUp)
            {
                PointerTesting::s_Pointer.position.x += 30.0f;
                ASSERT_TRUE(s_Harness->Frames(1));
                // The drag starts while the pointer is still down, so this act is checked before
                // the release. On the button there is no drag, and the box is still in (1, 1).
                EXPECT_EQ(!onButton, tray->IsDragging());
                EXPECT_EQ(onButton, machine->FindPartAt(1, 1) != nullptr);
            }
            ASSERT_TRUE(PointerTesting::ReleasePointer(*s_Harness));
            // Turning and placing are judged after the release and one more frame, when a press
            // that didn't move has run its full course.
            ASSERT_TRUE(s_Harness->Frames(1));
            if (a.act == Act::Turn)
            {
                EXPECT_EQ(turns + (onButton ? 0 : 1), tray->get_RotateCount());
                EXPECT_EQ(onButton, wing->flipped == flipped);
            }
            if (a.act == Act::Place)
            {
                EXPECT_EQ(!onButton, machine->FindPartAt(0, 1) != nullptr);
            }
            // A press that stays where it went down clicks the button it went down on.
            if (a.act != Act::PickUp)
            {
                // The click must reach the button exactly once. The pick-up is left out of this
                // check because its pointer moves away while held.
                EXPECT_EQ(onButton ? 1 : 0, button->clickCount);
            }
            ASSERT_TRUE(s_Harness->Step([&] {
                Cobblecart::SetPointerProvider(nullptr);
                // The next pass makes a button of its own. One left over from this pass could lie
                // under the next press and turn a pass beside the button into one on it.
                ZizavEngine::Object::Destroy(button->get_gameObject());
            }));
        }
}

// Measures the copy's position twice under a pointer that stands still, with a second offset set
// in between. The difference must be that offset, whatever distance the drag itself keeps from the
// pointer.
TEST_F(GameBuildStartup, TheDraggedPartsCopyFollowsThePointerByBothOffsets)
{
    Cobblecart::ContraptionController* machine = Build({{1, 1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    PressOnCell(1, 1);
    ASSERT_TRUE(s_Harness->Frames(1));
    s_TrayPointer.position = TrayScreenOfCell(3, 1);
    // The move is far enough to start the drag, and the extra frame lets the copy settle at the
    // pointer before its position is taken as the reference.
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(tray->IsDragging());
    ASSERT_TRUE(Cobblecart::IsAlive(tray->dragVisual));
    const ZizavEngine::Vector3 plain = tray->dragVisual->get_transform()->get_position();
    // The two parts of the offset differ in size and sign, so swapped axes or a wrong sign would
    // show up in the comparison.
    ASSERT_TRUE(s_Harness->Step([&] { tray->extraOffset = ZizavEngine::Vector3 {0.5f, -0.25f, 0.0f}; }));
    ASSERT_TRUE(s_Harness->Frames(1));
    const ZizavEngine::Vector3 shifted = tray->dragVisual->get_transform()->get_position();
    EXPECT_NEAR(plain.x + 0.5f, shifted.x, 1e-4f);
    EXPECT_NEAR(plain.y - 0.25f, shifted.y, 1e-4f);
    EXPECT_NEAR(plain.z, shifted.z, 1e-4f);
    ASSERT_TRUE(s_Harness->Step([&] {
        tray->extraOffset = ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f};
        // The drag is ended by hand because the pointer is never let go here; the offset is
        // cleared with it.
        tray->CancelDrag();
    }));
    Cobblecart::SetPointerProvider(nullptr);
}

// Each way of breaking off a drag must return the part to where it came from: a part taken from
// the tray becomes available again, and one lifted from the grid goes back to its cell.
TEST_F(GameBuildStartup, ADragBrokenOffByTheRunsStartAPauseOrASecondFingerGivesItsPartBack)
{
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}, {1, 1, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    Cobblecart::PartToolbox* view = tray->GetToolbox();
    ASSERT_NE(nullptr, view);
    const int box = tray->FindEntry(PartTypes::kFrameBox);
    const int wheel = tray->FindEntry(PartTypes::kMotorWheel);
    ASSERT_GE(box, 0);
    ASSERT_GE(wheel, 0);
    ASSERT_TRUE(s_Harness->Step([&] { tray->RebuildTray(); }));
    // Both boxes on the grid are counted after the rebuild and no wheel is. The later checks come
    // back to these two numbers after every broken drag.
    ASSERT_EQ(2, tray->GetEntryUsed(box));
    ASSERT_EQ(0, tray->GetEntryUsed(wheel));
    // A drag of a wheel from the tray, with the view showing the box's entry.
    const auto dragWheel = [&] {
        // The view is turned to the box first. When it shows the wheel's entry after the drag is
        // broken off, it must have been moved there, and wasn't simply left standing on it.
        ASSERT_TRUE(s_Harness->Step([&] {
            view->ShowEntry(PartTypes::kFrameBox);
            tray->TakeFromTray(wheel);
        }));
        ASSERT_TRUE(tray->IsDragging());
        // Taking a part from the tray counts it as used at once, before it has a cell. This is
        // what a broken drag has to undo.
        ASSERT_EQ(1, tray->GetEntryUsed(wheel));
    };

    // The pause breaks the drag off; leaving the pause does nothing more.
    dragWheel();
    // The state is changed without a run, straight from building, because entering the pause is
    // all this case needs. The wheel returns to the tray as part of that change, with no frame in
    // between.
    ASSERT_TRUE(s_Harness->Step([&] { m_Level->SetGameState(Cobblecart::GameState::PausedWhileRunning); }));
    EXPECT_FALSE(tray->IsDragging());
    EXPECT_EQ(0, tray->GetEntryUsed(wheel));
    EXPECT_EQ(wheel, view->get_ShownIndex());
    ASSERT_TRUE(s_Harness->Step([&] { m_Level->SetGameState(Cobblecart::GameState::Building); }));
    // The wheel was given back when the pause began. Giving it back again on leaving would take
    // the used count below 0.
    EXPECT_EQ(0, tray->GetEntryUsed(wheel));

    // A second finger ends a drag from the tray without placing anything.
    Cobblecart::SetPointerProvider(&TrayPointer);
    // An empty record before the drag begins, so the two fingers set below are a change that the
    // tray sees during the drag.
    s_TrayPointer = Cobblecart::PointerRecord {};
    dragWheel();
    s_TrayPointer.position = TrayScreenOfCell(2, 0);
    s_TrayPointer.held = true;
    s_TrayPointer.touchCount = 2;
    ASSERT_TRUE(s_Harness->Frames(1));
    // The pointer stands over the free cell (2, 0), where a normal release could drop the wheel.
    // The second finger has to cancel, not drop: the cell stays empty and the machine keeps its
    // three parts.
    EXPECT_FALSE(tray->IsDragging());
    EXPECT_EQ(0, tray->GetEntryUsed(wheel));
    EXPECT_EQ(nullptr, machine->FindPartAt(2, 0));
    EXPECT_EQ(3, machine->GetPartCount());

    // A second finger during a drag from the grid puts the part back on its own cell.
    s_TrayPointer = Cobblecart::PointerRecord {};
    s_TrayPointer.position = TrayScreenOfCell(0, 0);
    s_TrayPointer.pressed = true;
    s_TrayPointer.held = true;
    s_TrayPointer.touchCount = 1;
    ASSERT_TRUE(s_Harness->Frames(1));
    s_TrayPointer.position.x += 30.0f;
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(tray->IsDragging());
    // The box really has left its cell before the second finger comes. Otherwise finding it there
    // afterwards would prove nothing.
    ASSERT_EQ(nullptr, machine->FindPartAt(0, 0));
    s_TrayPointer.touchCount = 2;
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(tray->IsDragging());
    ASSERT_NE(nullptr, machine->FindPartAt(0, 0));
    EXPECT_EQ(PartTypes::kFrameBox, machine->FindPartAt(0, 0)->partType);
    // The box went back onto the grid and not into the tray, so two are still counted as used, as
    // at the start.
    EXPECT_EQ(2, tray->GetEntryUsed(box));
    s_TrayPointer = Cobblecart::PointerRecord {};
    // A frame with no finger down lets the input forget the gesture before the provider is taken
    // away and the next drag begins.
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::SetPointerProvider(nullptr);

    // Only a starting run breaks a drag off; then the run's start does.
    dragWheel();
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::RunStartingEvent>::Send(Cobblecart::RunStartingEvent {false}); }));
    // The event carries false, which doesn't count as a start, so the drag goes on. It is needed
    // for the next line, where a real run has to break it off.
    EXPECT_TRUE(tray->IsDragging());
    ASSERT_TRUE(Run());
    EXPECT_TRUE(machine->get_IsPhysicsActive());
    EXPECT_FALSE(tray->IsDragging());
    EXPECT_EQ(0, tray->GetEntryUsed(wheel));
    EXPECT_EQ(wheel, view->get_ShownIndex());
}

// The toolbox orders its entries by the data set's display order, and a part the level requires
// more progress for goes after the others, locked, with the progress still missing on its button.
// A touch on it opens the unlock dialog at the price of the missing points; a player short of
// coins keeps them and the lock (and is sent to the shop when there is one, the dialog coming
// back after it), one who can pay buys the points as bonus progress and the part becomes
// available, wearing the new badge the first time only.
// The longer tests' phases, each a check of its own.
struct GameBuildStartupPhases : GameBuildStartup
{
    // Paid: the bonus grows by the three missing points and the frame box is offered, badged.
    static void CheckAPaymentGrowsTheBonusAndOffersTheFrameBoxBadged(Cobblecart::Dialog* dialog, Cobblecart::PartTrayController* tray, Cobblecart::PartToolbox* toolbox, int last)
    {
        // Needs the dialog open, which the caller arranges by closing the shop just before. The
        // coins are set to the exact price, 3 missing points at 50 each, so the limit itself is
        // tested.
        ASSERT_TRUE(s_Harness->Step([&] {
            // Exactly the cost: the last coins pay for it.
            Cobblecart::GameProgress::SetCurrencyB(150);
            dialog->RaiseConfirm();
        }));
        EXPECT_FALSE(dialog->get_IsOpen());
        EXPECT_EQ(0, Cobblecart::GameProgress::GetCurrencyB());
        // The player held 9 and bought the 3 missing points, which reaches the 12 the level asks
        // for.
        EXPECT_EQ(12, Cobblecart::PartToolbox::ProgressTotal());
        // The box keeps its index after the purchase, which is why the lock, the slot and the
        // badge can all be looked up under the same number.
        ASSERT_EQ(PartTypes::kFrameBox, tray->GetEntryType(last));
        EXPECT_FALSE(tray->GetEntry(last)->locked);
        ZizavEngine::GameObject* slot = toolbox->GetSlot(last);
        ASSERT_TRUE(Cobblecart::IsAlive(slot));
        // An unlocked entry gets another kind of slot, not a recoloured one: the object's name
        // changes from the locked slot's to the ordinary one's.
        EXPECT_EQ(std::string(Level::kTraySlot), Text(slot->get_name()));
        EXPECT_NE(nullptr, slot->get_transform()->Find(System::String::New(Level::kToolboxNewMarker)));
        EXPECT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(tray->TryPlaceFromTray(1, 1, last)); }));
        ASSERT_TRUE(s_Harness->Step([&] { tray->RebuildTray(); }));
        // The slot is fetched anew, because the rebuild has replaced the one checked above. This
        // time it has no badge.
        EXPECT_EQ(nullptr, toolbox->GetSlot(last)->get_transform()->Find(System::String::New(Level::kToolboxNewMarker)));
    }
};

// Follows one locked part from the requirement to the purchase: the order of the entries, the
// locked entry, the dialog, a refused payment, the way through the shop and back, and the paid
// unlock. The record, the prices and the progress are set up here and taken back at the end.
TEST_F(GameBuildStartup, TheToolboxLocksAPartByTheLevelsRequirementAndSellsTheMissingProgressForCoins)
{
    namespace Progress = Manifest::Variants;
    Cobblecart::ContraptionController* machine = Build({});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    Cobblecart::PartToolbox* toolbox = tray->GetToolbox();
    ASSERT_NE(nullptr, toolbox);
    Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
    ASSERT_NE(nullptr, flow);
    Cobblecart::LevelCatalog* catalogue = flow->get_LevelData();
    ASSERT_NE(nullptr, catalogue);
    // Line i of the order text names the part type whose order is i.
    ASSERT_NE(nullptr, catalogue->displayOrderText);
    const std::string order = catalogue->displayOrderText->get_text()->ToUtf8();
    for (int i = 0; i < tray->GetEntryCount(); ++i)
    {
        const std::string name = Progress::PartTypeName(tray->GetEntryType(i));
        std::int32_t line = 0;
        // Counts the lines ahead of the one that equals the name. In "A\nB\nC\n" the name C passes
        // two lines and gets 2. The search stops when no line break is left, so a name on a last
        // line without a break still gets the right number: in "A\nB" the name B gives 1.
        for (std::size_t at = 0, next = 0; (next = order.find('\n', at)) != std::string::npos && order.substr(at, next - at) != name; at = next + 1)
            ++line;
        EXPECT_EQ(line, tray->GetEntry(i)->order) << name;
    }

    // The catalogue's own list is kept so it can be put back. The test gives the catalogue a new
    // array and leaves this one unchanged.
    plat::do2rur::Array<Cobblecart::ExtraRecord*>* kept = catalogue->get_LevelCatalogue()->extraRecords;
    Cobblecart::KeyedEntries* prices = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The level requires 12 for the frame box; the player holds 9; a point costs 50 coins.
        auto* record = plat::do2rur::New<Cobblecart::ExtraRecord>();
        // The record carries the current level's name, which ties the requirement to the level
        // under test.
        record->name = flow->GetCurrentLevelName();
        record->requiredProgress = plat::do2rur::NewArray<std::int32_t>(1);
        (*record->requiredProgress)[0] = 12;
        // The two arrays belong together by index: the progress at position 0 is what the part
        // type at position 0 needs.
        record->requiredPartTypes = plat::do2rur::NewArray<std::int32_t>(1);
        (*record->requiredPartTypes)[0] = PartTypes::kFrameBox;
        const std::int32_t count = kept != nullptr ? kept->Length() : 0;
        // One longer than the old list, with the new record at 0 and each old one moved up by one.
        // A missing list counts as empty, so the array then holds the new record alone.
        catalogue->get_LevelCatalogue()->extraRecords = plat::do2rur::NewArray<Cobblecart::ExtraRecord*>(count + 1);
        for (std::int32_t i = 0; i < count; ++i)
            (*catalogue->get_LevelCatalogue()->extraRecords)[i + 1] = (*kept)[i];
        (*catalogue->get_LevelCatalogue()->extraRecords)[0] = record;
        // The saved bonus is chosen so the player ends up with 9 whatever the progress made so
        // far. For a total of 4 it is 5.
        Cobblecart::GameProgress::SetInt(Progress::kBonusProgressKey, 9 - Cobblecart::GameProgress::GetProgressTotal());
        // Marks the part as not yet shown as new for this level; otherwise an earlier run could
        // have used up the badge that the last phase looks for.
        Cobblecart::GameProgress::SetPrefixedBool(std::string(Level::kToolboxNewFlagPrefix) + Text(record->name) + "." + Progress::PartTypeName(PartTypes::kFrameBox), false);
        // Removed at once and not at the end of the frame, because the replacement is created in
        // this same step and the old instance would still be there beside it.
        if (auto* old = Cobblecart::GenericSingleton<Cobblecart::KeyedEntries>::GetInstance())
            ZizavEngine::Object::DestroyImmediate(old->get_gameObject());
        prices = Cobblecart::AddComponentTo<Cobblecart::KeyedEntries>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Prices")));
        // The price is fed in the form in which the entries receive a configuration section, with
        // the number written as text.
        prices->OnSection(System::String::New((std::string(R"({"entries": [{"name": ")") + Level::UnlockPriceKey + R"(", "number": "50"}]})").c_str()));
        // Comes last in the step: the rebuild reads the record, the progress and the price and
        // decides from them what is locked.
        tray->RebuildTray();
    }));
    const int last = tray->GetEntryCount() - 1;
    ASSERT_GT(last, 0);
    EXPECT_EQ(PartTypes::kFrameBox, tray->GetEntryType(last));
    Cobblecart::PartCounter* box = tray->GetEntry(last);
    EXPECT_TRUE(box->locked);
    // Required 12 and held 9 leave 3. The same number is written on the button further down.
    EXPECT_EQ(3, box->missing);
    EXPECT_EQ(last, box->column);
    for (int i = 0; i < last; ++i)
        EXPECT_FALSE(tray->GetEntry(i)->locked) << i;
    ZizavEngine::GameObject* lockedSlot = toolbox->GetSlot(last);
    ASSERT_TRUE(Cobblecart::IsAlive(lockedSlot));
    EXPECT_EQ(std::string(Level::kToolboxLockedSlot), Text(lockedSlot->get_name()));
    ZizavEngine::Transform* count = lockedSlot->get_transform()->Find(System::String::New(Level::LockedCountLabelName));
    ASSERT_NE(nullptr, count);
    auto* countText = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(count->get_gameObject());
    ASSERT_NE(nullptr, countText);
    EXPECT_EQ("3", Text(countText->get_text()));

    // A touch on the locked button opens the dialog instead of a drag; the machine holds still.
    const auto touchLocked = [&] {
        // A press and a release on the same spot, in two frames. The slot's position is in world
        // units and is turned into pixels first. The last entry's place is read at the time of
        // each touch, so the function can be used again after the tray has changed.
        Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
        const ZizavEngine::Vector3 at = tray->GetSlotPosition(last);
        PointerTesting::s_Pointer = Cobblecart::PointerRecord {};
        PointerTesting::s_Pointer.position = PointerTesting::ScreenOf(at.x, at.y);
        PointerTesting::s_Pointer.pressed = true;
        PointerTesting::s_Pointer.held = true;
        PointerTesting::s_Pointer.touchCount = 1;
        ASSERT_TRUE(s_Harness->Frames(1));
        PointerTesting::s_Pointer.released = true;
        PointerTesting::s_Pointer.held = false;
        PointerTesting::s_Pointer.touchCount = 0;
        ASSERT_TRUE(s_Harness->Frames(1));
        Cobblecart::SetPointerProvider(nullptr);
    };
    touchLocked();
    // A press on an ordinary entry would start with taking a part from it. Here neither a drag nor
    // a used part may result, and the dialog opens instead.
    EXPECT_FALSE(tray->IsDragging());
    EXPECT_EQ(0, box->used);
    Cobblecart::Dialog* dialog = toolbox->get_UnlockDialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(dialog->get_IsOpen());
    // Three missing points at 50 coins each make 150, and the dialog's text must name the same
    // sum.
    EXPECT_EQ(150, toolbox->get_UnlockCost());
    EXPECT_EQ("Unlock for 150", Text(dialog->get_Text()));
    EXPECT_TRUE(machine->get_IsInteractionBlocked());

    // One coin short: the coins and the lock stay, the dialog closes.
    ASSERT_TRUE(s_Harness->Step([&] {
        // 149 is the largest amount that is still too small. Together with the 150 of the last
        // phase it fixes the comparison: the exact price is enough and one coin less is not.
        Cobblecart::GameProgress::SetCurrencyB(149);
        dialog->RaiseConfirm();
    }));
    EXPECT_FALSE(dialog->get_IsOpen());
    // The closed dialog has to hand the machine back. A block that stayed would leave the player
    // unable to build after a refused payment.
    EXPECT_FALSE(machine->get_IsInteractionBlocked());
    EXPECT_EQ(149, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(9, Cobblecart::PartToolbox::ProgressTotal());
    EXPECT_TRUE(tray->GetEntry(last)->locked);

    // With a shop to go to, the short player is sent there; its closing brings the dialog back.
    // The purchase manager may be there already, persistent: it lends its panel for the test.
    Cobblecart::ShopPanel* shop = nullptr;
    Cobblecart::PanelHost* purchases = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    // Whether the host was made here decides the clean-up: a borrowed one gets its panel back, a
    // new one is destroyed.
    const bool madeHost = purchases == nullptr;
    ZizavEngine::GameObject* hostPanel = madeHost ? nullptr : purchases->panelObject;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* shopObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Shop"));
        // Switched off before the component is added, so the shop doesn't start here. Finding the
        // object active later then means that the dialog's confirmation opened it.
        shopObject->SetActive(false);
        shop = Cobblecart::AddComponentTo<Cobblecart::ShopPanel>(shopObject);
        if (madeHost)
            purchases = Cobblecart::AddComponentTo<Cobblecart::PanelHost>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Purchases")));
        purchases->panelObject = shopObject;
    }));
    ASSERT_NE(nullptr, shop);
    // The toolbox can reach the shop through the host's single instance. If another object held
    // that place, the checks below would miss the panel set above.
    ASSERT_EQ(purchases, Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance());
    // The refused payment closed the dialog, so the locked entry is touched again to open it.
    touchLocked();
    ASSERT_TRUE(dialog->get_IsOpen());
    ASSERT_TRUE(s_Harness->Step([&] { dialog->RaiseConfirm(); }));
    EXPECT_FALSE(dialog->get_IsOpen());
    EXPECT_TRUE(shop->get_gameObject()->get_activeSelf());
    EXPECT_EQ(149, Cobblecart::GameProgress::GetCurrencyB());
    // Closing the shop brings the dialog back, and the phase that follows depends on it: it
    // confirms the dialog without touching the entry again.
    ASSERT_TRUE(s_Harness->Step([&] { shop->Close(); }));
    EXPECT_TRUE(dialog->get_IsOpen());

    // A failed ASSERT in a function ends that function and not the test that called it. The
    // wrapper stops the test here too, before it goes on with a state that was not reached.
    ASSERT_NO_FATAL_FAILURE(GameBuildStartupPhases::CheckAPaymentGrowsTheBonusAndOffersTheFrameBoxBadged(dialog, tray, toolbox, last));

    ASSERT_TRUE(s_Harness->Step([&] {
        catalogue->get_LevelCatalogue()->extraRecords = kept;
        Cobblecart::GameProgress::DeleteKey(Progress::kBonusProgressKey);
        Cobblecart::GameProgress::SetCurrencyB(0);
        ZizavEngine::Object::DestroyImmediate(prices->get_gameObject());
        // The panel is put back before the shop object is destroyed, so a host that lives on isn't
        // left with a destroyed one.
        purchases->panelObject = hostPanel;
        if (madeHost)
            ZizavEngine::Object::DestroyImmediate(purchases->get_gameObject());
        ZizavEngine::Object::DestroyImmediate(shop->get_gameObject());
        // Built again last, from the restored requirements and progress.
        tray->RebuildTray();
    }));
}
}

// Without a level there are no allowances to count, so the toolbox shows one entry for each part
// prefab of the catalogue. The test gives it the prefabs and a layout and lets its start do the
// rest.
TEST_F(GameBuildStartup, OutsideALevelTheToolboxPreviewsEachPartWithACountBelowTwentyInTheDisplayOrder)
{
    // The menu scene is loaded alone because a level manager left from another scene would make
    // the toolbox build a level's tray and not the preview.
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Manifest::Menus::kMainMenuScene));
    ASSERT_FALSE(Cobblecart::GenericSingleton<Cobblecart::LevelManager>::IsInstantiated());
    Cobblecart::LevelCatalog* catalogue = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, catalogue);
    ASSERT_NE(nullptr, catalogue->partPrefabs);
    int parts = 0;
    // Prefabs without a part component give a null part and are not counted, as the toolbox makes
    // no entry for them.
    for (int i = 0; i < catalogue->partPrefabs->Length(); ++i)
        parts += Cobblecart::PartOf((*catalogue->partPrefabs)[i]) != nullptr ? 1 : 0;
    ASSERT_GT(parts, 1);
    ZizavEngine::GameObject* holder = nullptr;
    Cobblecart::PartToolbox* toolbox = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ToolboxPreview"));
        toolbox = Cobblecart::AddComponentTo<Cobblecart::PartToolbox>(holder);
        // The prefabs and the layout are set in the step that creates the toolbox. Its start runs
        // in the frame after, and would find nothing to show if they came later.
        toolbox->partPrefabs = catalogue->partPrefabs;
        toolbox->SetLayout(ZizavEngine::Vector3 {-8.0f, 0.0f, 0.0f}, 1.5f);
    }));
    ASSERT_NE(nullptr, toolbox);
    // Its start shows the preview.
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(parts, toolbox->GetEntryCount());
    ASSERT_EQ(parts, toolbox->GetSlotCount());
    for (int i = 0; i < parts; ++i)
    {
        Cobblecart::PartCounter* entry = toolbox->GetEntry(i);
        const std::string name = Manifest::Variants::PartTypeName(entry->PartType());
        EXPECT_GE(entry->count, 0) << name;
        // The number is checked as a range and not as a fixed value. What the label shows is
        // compared with the entry's own count further down.
        EXPECT_LT(entry->count, 20) << name;
        EXPECT_FALSE(entry->locked) << name;
        EXPECT_EQ(toolbox->GetDisplayOrder(entry->PartType()), entry->order) << name;
        if (i > 0)
        {
            // Equal orders next to each other are allowed, so the entries must not go down but
            // need not rise at every step.
            EXPECT_LE(toolbox->GetEntry(i - 1)->order, entry->order) << name;
        }
        // One row, a slot per entry showing its count.
        EXPECT_EQ(i, entry->column) << name;
        EXPECT_EQ(0, entry->row) << name;
        ZizavEngine::GameObject* slot = toolbox->GetSlot(i);
        ASSERT_TRUE(Cobblecart::IsAlive(slot)) << name;
        // The layout's origin is the first slot's place and its second value the distance between
        // slots: slot 2 stands at -8 + 1.5 * 2 = -5.
        EXPECT_NEAR(-8.0f + 1.5f * static_cast<float>(i), slot->get_transform()->get_position().x, 1e-4f) << name;
        ASSERT_NE(nullptr, toolbox->GetLabel(i)) << name;
        EXPECT_EQ(entry->count, toolbox->GetLabel(i)->GetValue()) << name;
    }
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(holder); }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// Line i of the display order text, trimmed, names the part type whose order is i; a line that
// names no part prefab stands for type 0, so the last such line (an empty last line too) gives
// type 0 its order.
TEST_F(GameBuildStartup, TheDisplayOrdersLineNumberIsItsPartsOrderAndAnEmptyLastLineGivesTypeZeroItsIndex)
{
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Manifest::Menus::kMainMenuScene));
    Cobblecart::LevelCatalog* catalogue = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, catalogue);
    ZizavEngine::TextAsset* kept = catalogue->displayOrderText;
    ZizavEngine::GameObject* holder = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The text gives five lines: 0 names no part, 1 is the wheel with blanks around it, 2 the
        // frame box, 3 the wheel again and 4 is empty after the final break. The wheel gets 1 and
        // then 3, and type 0 gets 0 from the first line and then 4 from the last.
        const std::string text = std::string("Nothing\n  ") + Manifest::Variants::PartTypeName(PartTypes::kWheel) + " \n" +
                                 Manifest::Variants::PartTypeName(PartTypes::kFrameBox) + "\n" + Manifest::Variants::PartTypeName(PartTypes::kWheel) + "\n";
        // The text asset is made as an engine object and then wrapped, since the catalogue's field
        // holds the scripting type.
        auto* asset = CreateObjectOfType<TextAsset>();
        asset->SetScript(text.data(), text.size());
        catalogue->displayOrderText = static_cast<ZizavEngine::TextAsset*>(Scripting::ScriptingWrapperFor(asset));
        // Switched off, so its start builds nothing.
        holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ToolboxOrder"));
        holder->SetActive(false);
        auto* toolbox = Cobblecart::AddComponentTo<Cobblecart::PartToolbox>(holder);
        toolbox->partPrefabs = catalogue->partPrefabs;
        // Called by hand, because an inactive object doesn't get the start that would otherwise
        // run. The prefabs must be set first: the names in the text are matched against them.
        toolbox->LoadDisplayOrder();
        // The wheel's second line wins; the empty fifth line (index 4) gives type 0 its order.
        EXPECT_EQ(3, toolbox->GetDisplayOrder(PartTypes::kWheel));
        EXPECT_EQ(2, toolbox->GetDisplayOrder(PartTypes::kFrameBox));
        EXPECT_EQ(4, toolbox->GetDisplayOrder(0));
        ZizavEngine::Object::Destroy(holder);
        // The catalogue gets its own text back before the asset is destroyed, so it doesn't point
        // at a dead object in between.
        catalogue->displayOrderText = kept;
        DestroySingleObject(asset);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

namespace
{
// The configuration's flag 10 as a test sets it, put back at the end.
class Flag10Scope
{
public:
    // Remembers the flag and leaves it as it is; the test sets the value it wants afterwards. The
    // pointer isn't owned, and the configuration has to outlive this object.
    explicit Flag10Scope(Cobblecart::GameConfigData* config)
        : m_Config(config), m_Kept(config->Flag10) {}
    // The restoring happens in the destructor because a failed ASSERT returns from the test at
    // once and would jump over a line at its end.
    ~Flag10Scope() { m_Config->Flag10 = m_Kept; }

private:
    Cobblecart::GameConfigData* m_Config;
    bool m_Kept;
};
}

// Builds the level once without the flag and once with it, and compares the toolbox's height, the
// item scale and the rows asked of the tray.
TEST_F(GameBuildStartup, TheToolboxTakesItsTrayAndWithFlag10AsksItForTwoRowsOrElseDrawsItsItemsLargerAndStandsHalfAUnitHigher)
{
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::TryGetSettings();
    ASSERT_NE(nullptr, config);
    Flag10Scope restore(config);
    for (const bool flag : {false, true})
    {
        SCOPED_TRACE(flag ? "flag 10" : "no flag 10");
        // Set before Build, because the toolbox reads the flag while it sets itself up. Changing
        // it on a finished level would test nothing.
        config->Flag10 = flag;
        ASSERT_NE(nullptr, Build({}));
        Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
        ASSERT_NE(nullptr, tray);
        Cobblecart::PartToolbox* toolbox = tray->GetToolbox();
        ASSERT_NE(nullptr, toolbox);
        Cobblecart::ScrollingItemTray* panel = toolbox->get_Panel();
        ASSERT_NE(nullptr, panel);
        EXPECT_EQ(std::string(Level::PanelChildName), Text(panel->get_gameObject()->get_name()));
        EXPECT_EQ(toolbox->get_transform(), panel->get_transform()->get_parent());
        // The toolbox is turned into its base type so that two pointers of the same type are
        // compared.
        EXPECT_EQ(static_cast<ZizavEngine::Object*>(toolbox), panel->get_Listener());
        const ZizavEngine::Vector3 screen = tray->get_transform()->get_position();
        const ZizavEngine::Vector3 view = toolbox->get_transform()->get_position();
        EXPECT_FLOAT_EQ(screen.x, view.x);
        // Without the flag the toolbox stands half a unit above the build screen, with it at the
        // same height; x and z agree in both cases.
        EXPECT_FLOAT_EQ(screen.y + (flag ? 0.0f : 0.5f), view.y);
        EXPECT_FLOAT_EQ(screen.z, view.z);
        // Without the flag the items are half as large again, and the cells must grow by the same
        // factor, or the larger items would overlap.
        const float scale = flag ? 1.0f : 1.5f;
        EXPECT_FLOAT_EQ(scale, panel->itemScale);
        EXPECT_FLOAT_EQ(Level::kTrayCellSize * scale, panel->cellSize.x);
        EXPECT_FLOAT_EQ(Level::kTrayCellSize * scale, panel->cellSize.y);
        EXPECT_EQ(flag ? 2 : 1, panel->multiRowCount);
        // The toolbox's own state is 1 in both passes, while the row count above differs. The flag
        // therefore sets the tray's rows without passing through this state.
        EXPECT_EQ(1, toolbox->get_PanelState());
        // The slots are the tray's items and stand where the build screen takes their taps.
        ASSERT_GT(toolbox->GetSlotCount(), 0);
        ASSERT_EQ(toolbox->GetSlotCount(), panel->GetItemCount());
        for (int i = 0; i < toolbox->GetSlotCount(); ++i)
        {
            ZizavEngine::GameObject* slot = toolbox->GetSlot(i);
            ASSERT_TRUE(Cobblecart::IsAlive(slot)) << i;
            // Slot, item and entry are three lists under one index, so slot i must be item i and
            // carry entry i. If they drifted apart, a tap on one part would take another.
            EXPECT_EQ(slot, panel->GetItem(i)) << i;
            EXPECT_EQ(toolbox->GetEntry(i), Cobblecart::GetComponentOf<Cobblecart::TrayItem>(slot)->get_Entry()) << i;
            const ZizavEngine::Vector3 at = slot->get_transform()->get_position();
            const ZizavEngine::Vector3 taken = tray->GetSlotPosition(i);
            // The build screen works out for itself where a tap on slot i is expected. That place
            // has to agree with where the slot is drawn.
            EXPECT_NEAR(taken.x, at.x, 1e-4f) << i;
            EXPECT_NEAR(taken.y, at.y, 1e-4f) << i;
        }
        // The rows asked of the toolbox are the tray's rows when one row is not enough.
        ASSERT_TRUE(s_Harness->Step([&] { toolbox->set_PanelState(5); }));
        // A value other than the 1 and 2 used at set-up shows that the number is passed on as it
        // is.
        EXPECT_EQ(5, panel->multiRowCount);
    }
}

// Gives the toolbox two plain objects as indicators and moves them and the arrows about. After a
// frame an indicator must be no lower than its arrow: A goes with the left one, B with the right.
TEST_F(GameBuildStartup, EachFrameTheToolboxRaisesAnIndicatorBelowAnArrowOfItsTrayToItsHeight)
{
    ASSERT_NE(nullptr, Build({}));
    Cobblecart::PartToolbox* toolbox = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen()->GetToolbox();
    ASSERT_NE(nullptr, toolbox);
    Cobblecart::ScrollingItemTray* panel = toolbox->get_Panel();
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(Cobblecart::IsAlive(panel->leftArrow));
    ASSERT_TRUE(Cobblecart::IsAlive(panel->rightArrow));
    EXPECT_EQ(std::string(Level::kTrayArrowNames[0]), Text(panel->leftArrow->get_name()));
    EXPECT_EQ(std::string(Level::kTrayArrowNames[1]), Text(panel->rightArrow->get_name()));
    ZizavEngine::Transform* a = nullptr;
    ZizavEngine::Transform* b = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        a = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("IndicatorA"))->get_transform();
        b = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("IndicatorB"))->get_transform();
        toolbox->indicatorA = a;
        toolbox->indicatorB = b;
    }));
    const struct
    {
        // Each row lists the arrows' heights, the indicators' heights before the frame and those
        // expected after it. The end is the larger of limit and start: in the last row A goes from
        // -3 to -2, and B stays at 4.5 above its limit of 4.
        float limitA, limitB, startA, startB, endA, endB;
    } cases[] = {
        {1.0f, 2.0f, 0.0f, 0.0f, 1.0f, 2.0f},    // both below: each raised to its own limit
        {1.0f, 2.0f, 3.0f, 5.0f, 3.0f, 5.0f},    // both above: left alone
        {1.0f, 2.0f, 1.0f, 1.5f, 1.0f, 2.0f},    // at its limit A stays, B is raised
        {-2.0f, 4.0f, -3.0f, 4.5f, -2.0f, 4.5f}, // A raised, B above
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            panel->leftArrow->get_transform()->set_position(ZizavEngine::Vector3 {-6.0f, c.limitA, 0.0f});
            panel->rightArrow->get_transform()->set_position(ZizavEngine::Vector3 {6.0f, c.limitB, 0.0f});
            a->set_position(ZizavEngine::Vector3 {-3.0f, c.startA, -1.0f});
            b->set_position(ZizavEngine::Vector3 {3.0f, c.startB, -2.0f});
        }));
        // The toolbox does this work once a frame, so the positions set in the step are corrected
        // by the frame that follows.
        ASSERT_TRUE(s_Harness->Frames(1));
        const ZizavEngine::Vector3 atA = a->get_position(), atB = b->get_position();
        EXPECT_FLOAT_EQ(c.endA, atA.y) << c.startA;
        EXPECT_FLOAT_EQ(c.endB, atB.y) << c.startB;
        // Only the height may change. The x and z values differ between A and B and from those of
        // the arrows, so copying a whole position would be noticed.
        EXPECT_FLOAT_EQ(-3.0f, atA.x);
        EXPECT_FLOAT_EQ(-1.0f, atA.z);
        EXPECT_FLOAT_EQ(3.0f, atB.x);
        EXPECT_FLOAT_EQ(-2.0f, atB.z);
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        // The toolbox lets go of the indicators before they are destroyed, since it would
        // otherwise reach for them again in the next frame.
        toolbox->indicatorA = nullptr;
        toolbox->indicatorB = nullptr;
        ZizavEngine::Object::Destroy(a->get_gameObject());
        ZizavEngine::Object::Destroy(b->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// Follows one extra object through the tray: added, kept during an assembly, removed, and at last
// cleared together with the slots.
TEST_F(GameBuildStartup, TheToolboxAddsObjectsToItsTrayKeepsThemWhileABlueprintAssemblesAndClearsTheTrayWithItsSlots)
{
    ASSERT_NE(nullptr, Build({}));
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
    Cobblecart::PartToolbox* toolbox = tray->GetToolbox();
    ASSERT_NE(nullptr, toolbox);
    Cobblecart::ScrollingItemTray* panel = toolbox->get_Panel();
    ASSERT_NE(nullptr, panel);
    const int slots = toolbox->GetSlotCount();
    ASSERT_GT(slots, 0);
    ZizavEngine::GameObject* shown = nullptr;
    // An object given to the tray is its last item, in the slots' row, and the row closes up
    // around the tray's centre.
    ASSERT_TRUE(s_Harness->Step([&] {
        shown = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Shown"));
        // Placed away from the row on purpose. When the object is later found in line with the
        // slots, the tray must have moved it there.
        shown->get_transform()->set_position(ZizavEngine::Vector3 {2.0f, 3.0f, -1.0f});
        toolbox->AddPanelObject(shown);
    }));
    ASSERT_EQ(slots + 1, panel->GetItemCount());
    EXPECT_EQ(shown, panel->GetItem(slots));
    // The object came without an item component, so the tray has added one.
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::TrayItem>(shown));
    // Compares the first count items with a centred row of that many. The count matters: with one
    // item more or less, the whole row shifts around the centre, and so the check also shows
    // whether a gap was closed.
    const auto expectRow = [&](int count, const char* what) {
        for (int i = 0; i < count; ++i)
        {
            const ZizavEngine::Vector3 at = panel->GetItem(i)->get_transform()->get_position();
            EXPECT_NEAR(Level::TraySlotX(i, count), at.x, 1e-4f) << what << i;
            EXPECT_NEAR(Level::kTrayOrigin[1], at.y, 1e-4f) << what << i;
        }
    };
    // A tray that scrolls places its items by the scroll offset and not around the centre, so the
    // comparison holds just for one that fits.
    if (!panel->scrollable)
        expectRow(slots + 1, "added");

    // While a blueprint assembles, removal is skipped.
    bool assembling = false;
    // The assembly state lasts for this step alone, so no frame runs with it and no blueprint is
    // really built.
    ASSERT_TRUE(s_Harness->Step([&] {
        m_Level->SetGameState(Cobblecart::GameState::BlueprintAssembly);
        // Notes that the state was accepted. Had the level refused it, the object would have been
        // removed, and the failure below would point at the wrong cause.
        assembling = m_Level->get_GameState() == Cobblecart::GameState::BlueprintAssembly;
        toolbox->RemovePanelObject(shown);
        m_Level->SetGameState(Cobblecart::GameState::Building);
    }));
    ASSERT_TRUE(assembling);
    ASSERT_EQ(Cobblecart::GameState::Building, m_Level->get_GameState());
    EXPECT_EQ(slots + 1, panel->GetItemCount());

    // Otherwise the item leaves the tray, is destroyed, and the others close the gap at once.
    ASSERT_TRUE(s_Harness->Step([&] { toolbox->RemovePanelObject(shown); }));
    EXPECT_EQ(slots, panel->GetItemCount());
    // The row is checked before another frame has run, so the remaining items must have moved up
    // within the removal itself.
    expectRow(slots, "removed");
    // The tray forgets the item at once, but the object lives on until the frame has passed, which
    // is why it is checked after one.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::IsAlive(shown));

    // A rebuilt tray's new slots replace the old ones as the tray's items.
    ASSERT_TRUE(s_Harness->Step([&] { tray->RebuildTray(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_GT(toolbox->GetSlotCount(), 0);
    // An old slot still kept as an item would make the tray longer than the toolbox's list of
    // slots.
    ASSERT_EQ(toolbox->GetSlotCount(), panel->GetItemCount());
    for (int i = 0; i < toolbox->GetSlotCount(); ++i)
        EXPECT_EQ(toolbox->GetSlot(i), panel->GetItem(i)) << i;

    // Clearing the tray destroys what it holds: the object and every slot.
    ASSERT_TRUE(s_Harness->Step([&] {
        // A new object is needed, because the first one was destroyed with its removal.
        shown = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Shown"));
        toolbox->AddPanelObject(shown);
        toolbox->ClearPanel();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::IsAlive(shown));
    // The toolbox still lists its slots after the clearing, so the loop can go through them; what
    // it finds there are destroyed objects.
    for (int i = 0; i < toolbox->GetSlotCount(); ++i)
        EXPECT_FALSE(Cobblecart::IsAlive(toolbox->GetSlot(i))) << i;
    EXPECT_EQ(0, panel->GetItemCount());
}

namespace
{
// TrayScreenOfCell adds the contraption's origin to what it is given, so the origin is taken off
// first. The depth isn't used.
ZizavEngine::Vector3 TrayScreenOfWorld(ZizavEngine::Vector3 world)
{
    return TrayScreenOfCell(world.x - Level::kContraptionOrigin[0], world.y - Level::kContraptionOrigin[1]);
}

// Keeps the type of the last selection. The test sets it to -1 before listening, so an
// announcement that never came can't be taken for a right one.
struct SelectedRecorder
{
    static void OnSelected(System::Object*, const Cobblecart::PartSelectedEvent& event) { s_Type = event.partType; }
    static inline int s_Type = -1;
};

// The level allows each of its first part prefabs `count` times, and the tray is built again.
void AllowFirstPrefabs(Cobblecart::LevelManager* level, int prefabs, int count)
{
    // Two parallel lists, one entry per prefab. For 3 prefabs and a count of 2 the second list is
    // {2, 2, 2}. The number of prefabs must not exceed the library's length, since the loop reads
    // that many from it.
    std::vector<std::int32_t> types(static_cast<size_t>(prefabs)), counts(static_cast<size_t>(prefabs), count);
    for (int i = 0; i < prefabs; ++i)
    {
        Cobblecart::BasePart* part = Cobblecart::PartOf((*Cobblecart::LevelPartLibrary::Of(level)->partPrefabs)[i]);
        // A prefab without a part still takes its place in the list, with type -1, so the two
        // lists keep the same length.
        types[static_cast<size_t>(i)] = part != nullptr ? part->partType : -1;
    }
    level->partAllowances = Cobblecart::PartAllowance::MakeList(types.data(), counts.data(), prefabs);
    // New allowances have no effect on the tray until it is rebuilt, so the two belong together
    // here.
    Cobblecart::LevelSetup::Of(level)->GetBuildScreen()->RebuildTray();
}
}

// Uses one tray that is too long for its view throughout: the left arrow to the start, a drag with
// coasting, the right arrow to the end, and there a part pulled out onto the grid. Each block
// begins at the offset where the one before stopped.
TEST_F(GameBuildStartup, ALongTrayScrollsByADragWithInertiaAndByItsArrowsAndItsFarEntryIsDraggedOntoTheGrid)
{
    Cobblecart::ContraptionController* machine = Build({{1, 1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    Cobblecart::ScrollingItemTray* panel = tray->GetToolbox()->get_Panel();
    ASSERT_NE(nullptr, panel);
    // The level's own entries fit: no arrows, no offset.
    ASSERT_FALSE(panel->scrollable);
    EXPECT_FALSE(panel->leftArrow->get_activeSelf());
    EXPECT_FALSE(panel->rightArrow->get_activeSelf());
    EXPECT_FLOAT_EQ(0.0f, panel->scrollOffset);
    // Every part prefab of the level is allowed twice: the tray is wider than its view.
    ASSERT_TRUE(s_Harness->Step([&] { AllowFirstPrefabs(m_Level, Cobblecart::LevelPartLibrary::Of(m_Level)->partPrefabs->Length(), 2); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    const int count = tray->GetEntryCount();
    const float cell = panel->cellSize.x;
    // Makes sure that the tray is longer than its view; without that there would be no arrows and
    // nothing to scroll.
    ASSERT_GT(cell * static_cast<float>(count), Level::kTrayVisibleWidth);
    ASSERT_TRUE(panel->scrollable);
    ASSERT_TRUE(panel->leftArrow->get_activeSelf());
    ASSERT_TRUE(panel->rightArrow->get_activeSelf());
    const float centre = panel->get_transform()->get_position().x;
    // At the start the first cell stands against the left arrow: from the centre half the view to
    // the left, then the arrow's width and half a cell back. The end mirrors this on the other
    // side.
    const float firstAtStart = centre - Level::kTrayVisibleWidth * 0.5f + Level::kTrayArrowWidth + cell * 0.5f;
    const float lastAtEnd = centre + Level::kTrayVisibleWidth * 0.5f - Level::kTrayArrowWidth - cell * 0.5f;
    // The limits are half the row's length less half the room between the arrows, with a minus at
    // the start. For 20 cells of 1, a view of 12 and arrows of 1 that is -10 - (1 - 6) = -5, and
    // 10 - (6 - 1) = 5 at the end.
    const float startLimit = -0.5f * cell * static_cast<float>(count) - (Level::kTrayArrowWidth - Level::kTrayVisibleWidth * 0.5f);
    const float endLimit = 0.5f * cell * static_cast<float>(count) - (Level::kTrayVisibleWidth * 0.5f - Level::kTrayArrowWidth);

    Cobblecart::SetPointerProvider(&TrayPointer);
    s_TrayPointer = Cobblecart::PointerRecord {};
    // A press and a release on one spot, in a frame each. It takes a world position, since the
    // arrows and slots are known by theirs.
    const auto tap = [&](ZizavEngine::Vector3 world) {
        s_TrayPointer.position = TrayScreenOfWorld(world);
        s_TrayPointer.pressed = true;
        s_TrayPointer.held = true;
        ASSERT_TRUE(s_Harness->Frames(1));
        s_TrayPointer.held = false;
        s_TrayPointer.released = true;
        ASSERT_TRUE(s_Harness->Frames(1));
    };
    const auto arrowAt = [&](ZizavEngine::GameObject* arrow) { return arrow->get_transform()->get_position(); };

    // The left arrow pages back to the start, each page an eased move of a quarter second.
    for (int page = 0; page < 12 && !panel->atStart; ++page)
    {
        // How many pages the way takes depends on the number of entries, so the loop runs until
        // the start is reached, with 12 pages as its limit. The last page may arrive without an
        // animation, which is why either result is accepted.
        tap(arrowAt(panel->leftArrow));
        ASSERT_TRUE(panel->animating || panel->atStart) << page;
        // The move has to be over before the next tap, and the check after it confirms that these
        // frames were enough.
        ASSERT_TRUE(s_Harness->Frames(40));
        EXPECT_FALSE(panel->animating) << page;
    }
    ASSERT_TRUE(panel->atStart);
    EXPECT_NEAR(startLimit, panel->scrollOffset, 1e-3f);
    EXPECT_FALSE(panel->leftArrowShown);
    EXPECT_TRUE(panel->rightArrowShown);
    EXPECT_NEAR(firstAtStart, tray->GetSlotPosition(0).x, 1e-3f);
    // At the start the last entry lies well beyond its place at the end, so the later paging
    // really has to bring it in.
    EXPECT_GT(tray->GetSlotPosition(count - 1).x, lastAtEnd + 1.0f);

    // A drag along the tray moves the items with the pointer and takes no part; let go, they coast
    // on the way they went and come to rest inside the end.
    const ZizavEngine::Vector3 from = tray->GetSlotPosition(1);
    s_TrayPointer.position = TrayScreenOfWorld(from);
    s_TrayPointer.pressed = true;
    s_TrayPointer.held = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    for (int step = 1; step <= 5; ++step)
    {
        // Five moves of half a unit to the left. The slots go along by 2.5, and the offset, which
        // counts the other way, grows by 2.5. In each of these frames the tray must take the
        // gesture for scrolling and not lift the part under the pointer.
        s_TrayPointer.position = TrayScreenOfWorld(ZizavEngine::Vector3 {from.x - 0.5f * static_cast<float>(step), from.y, from.z});
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_FALSE(tray->IsDragging()) << step;
    }
    EXPECT_TRUE(panel->horizontalDrag);
    EXPECT_NEAR(startLimit + 2.5f, panel->scrollOffset, 0.05f);
    EXPECT_NEAR(from.x - 2.5f, tray->GetSlotPosition(1).x, 0.05f);
    EXPECT_GT(panel->velocity, 0.0f);
    EXPECT_FALSE(panel->atStart);
    EXPECT_TRUE(panel->leftArrowShown);
    s_TrayPointer.held = false;
    s_TrayPointer.released = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    // Read after the release frame, so a larger offset later is owed to coasting alone and not to
    // the pointer.
    const float atRelease = panel->scrollOffset;
    // Waits until the speed has nearly gone, for at most 600 frames. The row must have moved on by
    // then and must not have passed its end.
    for (int frame = 0; frame < 600 && std::fabs(panel->velocity) > 0.01f; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_LE(std::fabs(panel->velocity), 0.01f);
    EXPECT_GT(panel->scrollOffset, atRelease);
    EXPECT_LE(panel->scrollOffset, endLimit + 1e-3f);
    EXPECT_FALSE(tray->IsDragging());
    EXPECT_EQ(1, machine->GetPartCount());

    // The right arrow pages on to the end, where the far entry stands inside the view.
    for (int page = 0; page < 12 && !panel->atEnd; ++page)
    {
        tap(arrowAt(panel->rightArrow));
        ASSERT_TRUE(s_Harness->Frames(40));
    }
    ASSERT_TRUE(panel->atEnd);
    EXPECT_NEAR(endLimit, panel->scrollOffset, 1e-3f);
    EXPECT_FALSE(panel->rightArrowShown);
    EXPECT_TRUE(panel->leftArrowShown);
    EXPECT_NEAR(lastAtEnd, tray->GetSlotPosition(count - 1).x, 1e-3f);

    // A mainly upward drag from the far entry hands it to the build screen, which drops it on a cell.
    int far = -1, cellX = 0;
    // Looks from the far end for an unlocked entry whose part fits into row 1, in column 2, 0 or
    // 3; column 1 holds the box. The test for -1 in both loops stops the search at the first hit,
    // so the cell belongs to the entry found.
    for (int i = count - 1; i >= 0 && far == -1; --i)
        for (int x : {2, 0, 3})
            if (far == -1 && !tray->GetEntry(i)->locked && m_Level->IsCellBuildable(x, 1) &&
                machine->CanPlaceAt(x, 1, Cobblecart::LevelPartPrefabs(*m_Level).PrefabFor(tray->GetEntryType(i))))
            {
                far = i;
                cellX = x;
            }
    // The entry must be one of the last three. One nearer the middle would not show that parts
    // scrolled in from outside the view can be used.
    ASSERT_GE(far, count - 3);
    // Kept for the end of the test: pulling a part upwards out of the tray must leave the row
    // where it is.
    const float offset = panel->scrollOffset;
    const ZizavEngine::Vector3 slot = tray->GetSlotPosition(far);
    const ZizavEngine::Vector3 target = TrayScreenOfCell(static_cast<float>(cellX), 1.0f);
    s_TrayPointer.position = TrayScreenOfWorld(slot);
    s_TrayPointer.pressed = true;
    s_TrayPointer.held = true;
    SelectedRecorder::s_Type = -1;
    // The listener is there for the one frame of the press, so a selection announced later in the
    // gesture can't fill the recorder.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::PartSelectedEvent>::AddListener(nullptr, &SelectedRecorder::OnSelected); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::PartSelectedEvent>::RemoveListener(nullptr, &SelectedRecorder::OnSelected); }));
    // A press alone doesn't lift the part. It is the direction of the next move that decides
    // between scrolling and dragging.
    EXPECT_FALSE(tray->IsDragging());
    // The press selected the entry's item alone, and the selection was announced.
    EXPECT_EQ(tray->GetEntryType(far), SelectedRecorder::s_Type);
    EXPECT_EQ(far, tray->GetToolbox()->get_SelectedIndex());
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(i == far, Cobblecart::GetComponentOf<Cobblecart::TrayItem>(panel->GetItem(i))->get_Selected()) << i;
    // One unit straight up, with no sideways part. The tray then passes the gesture on, and the
    // build screen has a drag.
    s_TrayPointer.position = TrayScreenOfWorld(ZizavEngine::Vector3 {slot.x, slot.y + 1.0f, slot.z});
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(tray->IsDragging());
    EXPECT_FALSE(panel->horizontalDrag);
    // No fingers are set in the record, so this counts as the mouse and the part stays under the
    // pointer. It can be aimed at the cell itself.
    s_TrayPointer.position = target;
    ASSERT_TRUE(s_Harness->Frames(1));
    s_TrayPointer.held = false;
    s_TrayPointer.released = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::SetPointerProvider(nullptr);
    EXPECT_FALSE(tray->IsDragging());
    EXPECT_FLOAT_EQ(offset, panel->scrollOffset);
    Cobblecart::BasePart* landed = machine->FindPartAt(cellX, 1);
    ASSERT_NE(nullptr, landed);
    EXPECT_EQ(tray->GetEntryType(far), landed->partType);
    EXPECT_EQ(1, tray->GetEntryUsed(far));
}

// Fills the tray past one row with the flag on and checks the number of rows and columns and the
// place of every slot.
TEST_F(GameBuildStartup, WithFlag10ATrayTooLongForOneRowTakesTwoRowsOfHalfTheEntriesRoundedUp)
{
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::TryGetSettings();
    ASSERT_NE(nullptr, config);
    Flag10Scope restore(config);
    config->Flag10 = true;
    ASSERT_NE(nullptr, Build({}));
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    Cobblecart::ScrollingItemTray* panel = tray->GetToolbox()->get_Panel();
    ASSERT_NE(nullptr, panel);
    // The level's own tray fits in one row.
    EXPECT_EQ(1, panel->rows);
    const int prefabs = Cobblecart::LevelPartLibrary::Of(m_Level)->partPrefabs->Length();
    // Two neighbouring numbers of prefabs, so that an odd and an even number of entries can both
    // come up and the rounding is tried. The count itself is read back from the tray.
    for (const int wanted : {prefabs, prefabs - 1})
    {
        SCOPED_TRACE(wanted);
        ASSERT_TRUE(s_Harness->Step([&] { AllowFirstPrefabs(m_Level, wanted, 1); }));
        ASSERT_TRUE(s_Harness->Frames(1));
        const int count = tray->GetEntryCount();
        ASSERT_GT(count, 8);
        EXPECT_EQ(2, panel->rows);
        // Half the entries, rounded up: 9 entries take 5 columns with one place free in the second
        // row, and 10 take 5 with none.
        EXPECT_EQ((count + 1) / 2, panel->columns);
        const ZizavEngine::Vector3 at = panel->get_transform()->get_position();
        const float cell = Level::kTrayCellSize;
        // With a second row the background moves up by half a cell from the tray's own position.
        EXPECT_FLOAT_EQ(0.5f * cell, panel->background->get_transform()->get_localPosition().y);
        const float firstRow = at.y - 0.5f * Manifest::LevelArt::kTraySlotSize + cell;
        for (int i = 0; i < count; ++i)
        {
            const ZizavEngine::Vector3 slot = tray->GetSlotPosition(i);
            // The entries fill the first row from the left and then the second. With 5 columns,
            // entry 7 is in row 1 and column 2.
            const int row = i / panel->columns, column = i % panel->columns;
            EXPECT_NEAR(firstRow - cell * static_cast<float>(row), slot.y, 1e-4f) << i;
            // The row is centred by its number of columns and not of entries, so both rows start
            // at the same x. A scroll offset moves them left together.
            EXPECT_NEAR(at.x - panel->scrollOffset - cell * static_cast<float>(panel->columns - 1) * 0.5f + cell * static_cast<float>(column), slot.x, 1e-4f) << i;
        }
    }
}

// The build screen settles its touch mode while the level is built, so the level is built once for
// each value of the flag. The mode must be the opposite of the flag.
TEST_F(GameBuildStartup, TheConfigurationsFlag10TurnsFingerSizedDraggingOffOnADevice)
{
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::TryGetSettings();
    ASSERT_NE(nullptr, config);
    Flag10Scope restore(config);
    for (const bool flag : {false, true})
    {
        SCOPED_TRACE(flag);
        config->Flag10 = flag;
        ASSERT_NE(nullptr, Build({}));
        Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
        ASSERT_NE(nullptr, tray);
        EXPECT_EQ(!flag, tray->get_TouchMode());
    }
}
}
