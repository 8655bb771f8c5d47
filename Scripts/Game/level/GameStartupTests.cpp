// The main road of the game, on the player and the default data set: the first playable level
// loads in its building state; touches drag parts from the tray onto the grid (one drop is
// refused with its sound), turn a part and erase it; the run gives every part its rigid body
// and joins neighbours with joints of the level's break forces; the motor wheels drive the
// machine along the ground into the goal, which ends the level through the finish sequence.
// Runs in a process of its own (the engine starts once).
#include "Classes/ShellMain.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/levels/Level.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Physics/Joint.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/BuildScreenEvents.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/buildtray/TrayLabel.h"
#include "Scripts/Game/buildtray/PartToolbox.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/collectibles/LevelPickup.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/MotorWheel.h"
#include "Scripts/Game/parts/PartVariants.h"
#include "Scripts/Engine/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace game_startup_tests
{
namespace
{
namespace Level = Manifest::Level;
using Cobblecart::PointerRecord;

using namespace PointerTesting;

// How many copies of a sound prefab are out, playing their clip of that name: the manager
// keeps each for its clip's length of game time (the prefabs themselves wait inactive).
int SoundCopiesOf(const char* clipName)
{
    dynamic_array<Object*> sources(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<AudioSource>(), sources);
    int count = 0;
    for (Object* object : sources)
    {
        auto* source = static_cast<AudioSource*>(object);
        if (source->GetGameObject().IsActiveInHierarchy() && source->GetAudioClip() != nullptr && std::string(source->GetAudioClip()->GetName()) == clipName)
            ++count;
    }
    return count;
}

int ChildrenNamed(Cobblecart::BasePart* part, const char* name)
{
    Transform& own = static_cast<GameObject*>(part->get_gameObject()->GetCachedPtr())->GetTransform();
    int count = 0;
    for (int i = 0; i < own.GetChildCount(); ++i)
        if (std::string(own.GetChild(i).GetGameObject().GetName()) == name)
            ++count;
    return count;
}

// What the build screen announced.
struct Announcements
{
    int counts = 0;
    int placed = 0;
    int removed = 0;
    int swipes = 0;
    int shifts = 0;
    int hints = 0;
    int lastType = 0;
    int lastRemaining = -1;
};
Announcements s_Heard;

void HeardCount(System::Object*, const Cobblecart::IntPairEvent& event)
{
    ++s_Heard.counts;
    s_Heard.lastType = event.first;
    s_Heard.lastRemaining = event.second;
}
void HeardPlaced(System::Object*, const Cobblecart::PartCellEvent&)
{
    ++s_Heard.placed;
}
void HeardRemoved(System::Object*, const Cobblecart::PartPositionEvent&)
{
    ++s_Heard.removed;
}
void HeardHint(System::Object*, const Cobblecart::HintEvent& event)
{
    s_Heard.hints += event.id == Cobblecart::kIdleHint && event.flag ? 1 : 0;
}
void HeardCommand(System::Object*, const Cobblecart::ScreenCommand& command)
{
    s_Heard.swipes += command.code == Cobblecart::kSwipeCommand ? 1 : 0;
    s_Heard.shifts += command.code >= Cobblecart::kShiftLeftCommand && command.code <= Cobblecart::kShiftDownCommand ? 1 : 0;
}

float ScaleOf(ZizavEngine::GameObject* object)
{
    return static_cast<GameObject*>(object->GetCachedPtr())->GetTransform().GetLocalScale().x;
}

class MainRoad
{
public:
    explicit MainRoad(plat::testing::LifecycleHarness& harness)
        : m_Harness(harness) {}

    bool Press(ZizavEngine::Vector3 at) { return PressPointer(m_Harness, at); }
    bool MoveTo(ZizavEngine::Vector3 at, int frames) { return MovePointerTo(m_Harness, at, frames); }
    bool Release() { return ReleasePointer(m_Harness); }
    bool Drag(ZizavEngine::Vector3 from, ZizavEngine::Vector3 to) { return Press(from) && MoveTo(to, 6) && Release(); }
    // A drag from a tray slot that first leaves the slot, so it is not taken for a tap.
    bool DragFromSlot(ZizavEngine::Vector3 slot, ZizavEngine::Vector3 to)
    {
        return Press(slot) && MoveTo(ZizavEngine::Vector3 {slot.x, slot.y + 100.0f, 0.0f}, 3) && MoveTo(to, 6) && Release();
    }
    bool Tap(ZizavEngine::Vector3 at) { return Press(at) && Release(); }
    bool Erase(ZizavEngine::Vector3 at)
    {
        s_Pointer.position = at;
        s_Pointer.secondaryPressed = true;
        s_Pointer.secondaryHeld = true;
        const bool stepped = m_Harness.Frames(1);
        s_Pointer.secondaryHeld = false;
        return stepped && m_Harness.Frames(1);
    }

private:
    plat::testing::LifecycleHarness& m_Harness;
};

// Where a part dragged from the tray lands: the cell under the part floating above the finger.
ZizavEngine::Vector3 DropOn(int x, int y)
{
    return ScreenOfCell(x, y - 3);
}

// What every probe of the main road shares: the running player, the touches, the level with its
// flow, machine and tray, the layout's part count and the tray's slots.
struct RoadProbe
{
    plat::testing::LifecycleHarness& harness;
    MainRoad& touches;
    Cobblecart::LevelManager* level;
    Cobblecart::LevelFlowManager* flow;
    Cobblecart::ContraptionController* machine;
    Cobblecart::PartTrayController* tray;
    int layoutParts;
    int boxSlot, motorSlot, connectorSlot;
};

// Every buildable cell shows its marker.
void ProbeCellMarkers(const RoadProbe& p)
{
    ASSERT_NE(nullptr, p.tray->GetMarkerRoot());
    for (int y = 0; y < Level::kBuildHeight; ++y)
        for (int x = Level::kBuildFirstColumn; x <= Level::kBuildLastColumn; ++x)
            EXPECT_NE(nullptr, p.tray->GetCellMarker(x, y)) << x << "," << y;
    EXPECT_EQ(nullptr, p.tray->GetCellMarker(Level::kBuildLastColumn + 1, 0));
    EXPECT_TRUE(static_cast<GameObject*>(p.tray->GetMarkerRoot()->GetCachedPtr())->IsActiveInHierarchy());
}

// A swipe across the screen sends its command; taps on the arrows beside the grid shift
// the machine while it stays in the build area, and an arrow hides when its way is shut.
void ProbeSwipeAndShifts(const RoadProbe& p)
{
    ASSERT_TRUE(p.touches.Drag(ScreenOf(-2.0f, 7.0f), ScreenOf(9.0f, 7.0f)));
    EXPECT_EQ(1, s_Heard.swipes);
    // Never shown before, the idle hint comes with the first building frame, once.
    EXPECT_EQ(1, s_Heard.hints);
    const auto arrowAt = [](int index) { return ScreenOf(Level::kArrowPositions[index][0], Level::kArrowPositions[index][1]); };
    ASSERT_TRUE(p.touches.Tap(arrowAt(1)));
    EXPECT_EQ(1, s_Heard.shifts);
    EXPECT_EQ(nullptr, p.machine->FindPartAt(0, 1));
    ASSERT_NE(nullptr, p.machine->FindPartAt(3, 1));
    ASSERT_TRUE(p.touches.Tap(arrowAt(0)));
    ASSERT_NE(nullptr, p.machine->FindPartAt(0, 1));
    auto* leftArrow = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(p.tray->GetArrow(-1, 0));
    ASSERT_NE(nullptr, leftArrow);
    EXPECT_FALSE(leftArrow->get_enabled());
    ASSERT_TRUE(p.touches.Tap(arrowAt(0)));
    EXPECT_EQ(2, s_Heard.shifts);
    ASSERT_NE(nullptr, p.machine->FindPartAt(0, 1));
    EXPECT_EQ(Manifest::PartTypes::kCore, p.machine->FindPartAt(1, 2)->partType);
    EXPECT_EQ(nullptr, p.machine->FindPartAt(3, 1));
}

// On the device a part dragged from the tray floats above the finger: it lands in the
// cell under the floating part, whose marker grows while it is there.
void ProbeMotorWheelsPlaced(const RoadProbe& p)
{
    ASSERT_TRUE(p.tray->get_TouchMode());

    // Two motor wheels under the outer frame boxes.
    ASSERT_TRUE(p.touches.Press(ScreenOfSlot(p.motorSlot)));
    ASSERT_TRUE(p.touches.MoveTo(ScreenOfCell(0, 1), 3));
    ASSERT_TRUE(p.touches.MoveTo(DropOn(0, 0), 6));
    EXPECT_NEAR(0.33f, ScaleOf(p.tray->GetCellMarker(0, 0)), 1e-4f);
    EXPECT_NEAR(0.3f, ScaleOf(p.tray->GetCellMarker(1, 0)), 1e-4f);
    ASSERT_TRUE(p.touches.Release());
    EXPECT_NEAR(0.3f, ScaleOf(p.tray->GetCellMarker(0, 0)), 1e-4f);
    EXPECT_EQ(Manifest::PartTypes::kMotorWheel, s_Heard.lastType);
    EXPECT_EQ(1, s_Heard.lastRemaining);
    ASSERT_TRUE(p.touches.DragFromSlot(ScreenOfSlot(p.motorSlot), DropOn(2, 0)));
    EXPECT_EQ(2, s_Heard.placed);
    EXPECT_EQ(0, s_Heard.lastRemaining);
    EXPECT_EQ(p.layoutParts + 2, p.machine->GetPartCount());
    EXPECT_EQ(2, p.tray->GetEntryUsed(p.motorSlot));
}

// The tray view's slot labels follow the counts, shown by text meshes in the font's
// material.
void ProbeSlotLabels(const RoadProbe& p, Cobblecart::PartToolbox*& view)
{
    view = p.tray->GetToolbox();
    ASSERT_NE(nullptr, view);
    ASSERT_EQ(p.tray->GetEntryCount(), view->GetSlotCount());
    ASSERT_NE(nullptr, view->GetLabel(p.motorSlot));
    EXPECT_EQ(0, view->GetLabel(p.motorSlot)->GetValue());
    EXPECT_EQ("0", view->GetLabel(p.motorSlot)->GetText()->ToUtf8());
    EXPECT_EQ(Level::kTrayCounts[p.boxSlot], view->GetLabel(p.boxSlot)->GetValue());
    GameObject* labelObject = static_cast<GameObject*>(view->GetLabel(p.motorSlot)->get_gameObject()->GetCachedPtr());
    EXPECT_TRUE(labelObject->IsSelfActive());
    auto* labelText = labelObject->QueryComponent<TextRenderingPrivate::TextMesh>();
    ASSERT_NE(nullptr, labelText);
    EXPECT_STREQ("0", labelText->GetText().c_str());
    MeshRenderer* labelRenderer = labelObject->QueryComponent<MeshRenderer>();
    ASSERT_NE(nullptr, labelRenderer);
    ASSERT_EQ(1, labelRenderer->GetMaterialCount());
    EXPECT_EQ(labelText->GetFont()->m_DefaultMaterial.GetInstanceID(), labelRenderer->GetMaterial(0));
    EXPECT_GT(labelRenderer->GetWorldAABB().m_Extent.x, 0.05f);
    ASSERT_NE(nullptr, p.machine->FindPartAt(0, 0));
    EXPECT_EQ(Manifest::PartTypes::kMotorWheel, p.machine->FindPartAt(0, 0)->partType);
}

// A box dropped outside the buildable cells is refused with its sound.
void ProbeRefusedBox(const RoadProbe& p)
{
    ASSERT_EQ(0, SoundCopiesOf(Level::kRefuseSound));
    ASSERT_TRUE(p.touches.Press(ScreenOfSlot(p.boxSlot)));
    ASSERT_TRUE(p.touches.MoveTo(ScreenOfCell(Level::kBuildLastColumn + 3, 1), 6));
    ASSERT_TRUE(p.touches.Release());
    EXPECT_EQ(1, SoundCopiesOf(Level::kRefuseSound));
    EXPECT_EQ(p.layoutParts + 2, p.machine->GetPartCount());
    EXPECT_EQ(0, p.tray->GetEntryUsed(p.boxSlot));
}

// A box beside the row, turned by a tap, then erased back into the tray.
void ProbeBoxTurnedAndErased(const RoadProbe& p)
{
    ASSERT_TRUE(p.touches.DragFromSlot(ScreenOfSlot(p.boxSlot), DropOn(3, 1)));
    Cobblecart::BasePart* extra = p.machine->FindPartAt(3, 1);
    ASSERT_NE(nullptr, extra);
    EXPECT_EQ(1, p.tray->GetEntryUsed(p.boxSlot));
    EXPECT_EQ(0, extra->rotation);
    ASSERT_TRUE(p.touches.Tap(ScreenOfCell(3, 1)));
    EXPECT_EQ(1, p.tray->get_RotateCount());
    EXPECT_EQ(3, extra->rotation);
    // The box entry is selected: a tap on an empty cell places a copy, until none is left.
    EXPECT_EQ(p.boxSlot, p.tray->get_SelectedIndex());
    ASSERT_TRUE(p.touches.Tap(ScreenOfCell(4, 1)));
    ASSERT_NE(nullptr, p.machine->FindPartAt(4, 1));
    EXPECT_EQ(Manifest::PartTypes::kFrameBox, p.machine->FindPartAt(4, 1)->partType);
    EXPECT_EQ(2, p.tray->GetEntryUsed(p.boxSlot));
    ASSERT_TRUE(p.touches.Tap(ScreenOfCell(4, 2)));
    EXPECT_EQ(nullptr, p.machine->FindPartAt(4, 2));
    ASSERT_TRUE(p.touches.Erase(ScreenOfCell(4, 1)));
    ASSERT_TRUE(p.touches.Erase(ScreenOfCell(3, 1)));
    EXPECT_EQ(nullptr, p.machine->FindPartAt(3, 1));
    EXPECT_EQ(nullptr, p.machine->FindPartAt(4, 1));
    EXPECT_EQ(0, p.tray->GetEntryUsed(p.boxSlot));
    EXPECT_EQ(p.layoutParts + 2, p.machine->GetPartCount());
    EXPECT_EQ(2, s_Heard.removed);
}

// Two connector parts beside the row; the connector display shows where they join:
// one between the box and the first, one between the two.
void ProbeConnectors(const RoadProbe& p)
{
    ASSERT_TRUE(p.touches.DragFromSlot(ScreenOfSlot(p.connectorSlot), DropOn(3, 1)));
    ASSERT_TRUE(p.touches.DragFromSlot(ScreenOfSlot(p.connectorSlot), DropOn(4, 1)));
    Cobblecart::BasePart* firstConnector = p.machine->FindPartAt(3, 1);
    Cobblecart::BasePart* secondConnector = p.machine->FindPartAt(4, 1);
    ASSERT_NE(nullptr, firstConnector);
    ASSERT_NE(nullptr, secondConnector);
    ASSERT_TRUE(p.harness.Step([&] { p.tray->StartConnectorDisplay(); }));
    EXPECT_TRUE(p.machine->get_IsHelperActive());
    EXPECT_EQ(2, ChildrenNamed(firstConnector, Level::kConnectorA));
    EXPECT_EQ(0, ChildrenNamed(secondConnector, Level::kConnectorA));
    ASSERT_TRUE(p.touches.Erase(ScreenOfCell(4, 1)));
    EXPECT_EQ(1, ChildrenNamed(firstConnector, Level::kConnectorA));
    ASSERT_TRUE(p.touches.Erase(ScreenOfCell(3, 1)));
    ASSERT_TRUE(p.harness.Step([&] { p.machine->StopConnectorDisplay(); }));
    EXPECT_EQ(0, p.tray->GetEntryUsed(p.connectorSlot));
    EXPECT_EQ(p.layoutParts + 2, p.machine->GetPartCount());
}

// The run: every part gets its rigid body; neighbours are joined by fixed joints whose
// break force is the two parts' strengths summed.
void ProbeRun(const RoadProbe& p, Cobblecart::PartToolbox* view)
{
    ASSERT_TRUE(p.touches.Tap(ScreenOf(Level::kRunButton[0], Level::kRunButton[1])));
    EXPECT_EQ(Cobblecart::GameState::Running, p.level->get_GameState());
    EXPECT_TRUE(p.machine->get_IsPhysicsActive());
    // The build screen and its markers are gone for the run, and so are the tray's slots.
    EXPECT_FALSE(static_cast<GameObject*>(p.tray->GetMarkerRoot()->GetCachedPtr())->IsActiveInHierarchy());
    EXPECT_FALSE(static_cast<GameObject*>(view->GetSlot(p.motorSlot)->GetCachedPtr())->IsActiveInHierarchy());
    for (int i = 0; i < p.machine->GetPartCount(); ++i)
    {
        Cobblecart::BasePart* part = p.machine->GetPart(i);
        ASSERT_NE(nullptr, part);
        EXPECT_NE(nullptr, static_cast<GameObject*>(part->get_gameObject()->GetCachedPtr())->QueryComponent<Rigidbody>()) << part->partType;
    }
    // Three boxes in a row, the core on the middle one, a wheel under each outer one.
    ASSERT_EQ(5, p.machine->GetJointCount());
    for (int i = 0; i < p.machine->GetJointCount(); ++i)
    {
        Cobblecart::BasePart* a = p.machine->GetJointPartA(i);
        Cobblecart::BasePart* b = p.machine->GetJointPartB(i);
        ASSERT_NE(nullptr, a);
        ASSERT_NE(nullptr, b);
        auto* joint = static_cast<Zizav::Joint*>(p.machine->GetJoint(i)->GetCachedPtr());
        ASSERT_NE(nullptr, joint);
        EXPECT_EQ(Level::kJointStrengths[a->jointStrengthClass] + Level::kJointStrengths[b->jointStrengthClass], joint->GetBreakForce());
        EXPECT_EQ(b->GetBody()->GetCachedPtr(), joint->GetConnectedBody());
    }
    EXPECT_EQ(1, p.machine->GetComponentCount());
    // The run's start recorded the layout; its text reads back unit for unit.
    const Cobblecart::ListContainer* recorded = p.machine->GetRecordedLayout();
    ASSERT_NE(nullptr, recorded);
    ASSERT_EQ(static_cast<size_t>(p.layoutParts + 2), recorded->GetUnits().size());
    Cobblecart::ListContainer reread;
    std::string error;
    ASSERT_TRUE(reread.FromXml(recorded->ToXml(), &error)) << error;
    EXPECT_EQ(recorded->GetUnits(), reread.GetUnits());
    const auto wheelUnits = std::count_if(recorded->GetUnits().begin(), recorded->GetUnits().end(),
        [](const Cobblecart::ContraptionDatasetUnit& unit) { return unit.partType == Manifest::PartTypes::kMotorWheel && unit.y == 0; });
    EXPECT_EQ(2, wheelUnits);
}

// Taps switch the motor wheels on; they drive the machine to the goal.
void ProbeDriveToGoal(const RoadProbe& p)
{
    auto* back = plat::do2rur::As<Cobblecart::MotorWheel>(p.machine->FindPartAt(0, 0));
    auto* front = plat::do2rur::As<Cobblecart::MotorWheel>(p.machine->FindPartAt(2, 0));
    ASSERT_NE(nullptr, back);
    ASSERT_NE(nullptr, front);
    ASSERT_TRUE(p.harness.Frames(20));
    for (Cobblecart::MotorWheel* wheel : {back, front})
    {
        const ZizavEngine::Vector3 at = wheel->Position();
        ASSERT_TRUE(p.touches.Tap(ScreenOf(at.x, at.y)));
        EXPECT_TRUE(wheel->IsPowerEnabled());
        EXPECT_GT(wheel->GetMaxSpeed(), 0.0f);
    }
    Cobblecart::LevelPickup* pickup = ScriptOn<Cobblecart::LevelPickup>(FindRoot(Level::kPickup));
    ASSERT_NE(nullptr, pickup);
    EXPECT_FALSE(pickup->get_Collected());
    const float startX = p.machine->FindPartOfType10()->Position().x;
    for (int frame = 0; frame < 900 && p.level->get_GameState() == Cobblecart::GameState::Running; ++frame)
        ASSERT_TRUE(p.harness.Frames(1));
    EXPECT_GT(p.machine->FindPartOfType10()->Position().x, startX + 5.0f);
    // Both wheels rolled with one audible copy of their looping sound.
    EXPECT_NE(nullptr, back->GetRollSound());
    EXPECT_NE(nullptr, front->GetRollSound());
    EXPECT_EQ(1, MachineTesting::PlayingSourcesNamed(std::string(Level::kPooledCopyPrefix) + Level::kRollSound));
    EXPECT_EQ(Cobblecart::GameState::GoalReached, p.level->get_GameState());
    // On the way the machine took the pickup, which hid itself.
    EXPECT_TRUE(pickup->get_Collected());
    EXPECT_TRUE(pickup->get_Hidden());
    const Cobblecart::LevelJournal& journal = Cobblecart::GetLevelJournal();
    ASSERT_GE(journal.requestCount, 1);
    EXPECT_EQ(Cobblecart::GameState::FinishRequested, journal.requests[journal.requestCount - 1]);
    EXPECT_EQ(1, SoundCopiesOf(Level::kFinishSound));
    // The second request follows the closing sound's wait.
    ASSERT_TRUE(p.harness.Frames(200));
    ASSERT_GE(journal.requestCount, 2);
    EXPECT_EQ(Cobblecart::GameState::FinishRequested, journal.requests[journal.requestCount - 2]);
    EXPECT_EQ(Cobblecart::GameState::FinishShown, journal.requests[journal.requestCount - 1]);
    EXPECT_EQ(Cobblecart::GameState::GoalReached, p.level->get_GameState());
    // The goal's box sank out of view, and the pilot shows its finished face.
    GameObject* goalView = FindRoot(Level::kGoalView);
    ASSERT_NE(nullptr, goalView);
    EXPECT_NEAR(Level::kGoalCenter[1] - Cobblecart::LevelFinish::kFinishSink, goalView->GetTransform().GetPosition().y, 1e-4f);
    auto* pilot = plat::do2rur::As<Cobblecart::TypeTenPart>(p.machine->FindPartOfType10());
    ASSERT_NE(nullptr, pilot);
    EXPECT_EQ(Cobblecart::TypeTenPart::kFinishedExpression, pilot->get_Expression());
}

// The flow's continue step opens the level again, in its building state.
void ProbeContinue(const RoadProbe& p)
{
    ASSERT_TRUE(p.harness.Step([&] { EXPECT_TRUE(p.flow->Continue()); }));
    // The loading screen hands the flow its state a frame after the ask.
    ASSERT_TRUE(p.harness.Frames(1));
    EXPECT_EQ(nullptr, Cobblecart::LevelManager::Current());
    Cobblecart::LevelManager* again = nullptr;
    for (int frame = 0; frame < 300 && (again == nullptr || again == p.level || again->get_GameState() != Cobblecart::GameState::Building); ++frame)
    {
        ASSERT_TRUE(p.harness.Frames(1));
        again = LevelScript();
    }
    ASSERT_NE(nullptr, again);
    EXPECT_NE(p.level, again);
    EXPECT_EQ(Cobblecart::GameState::Building, again->get_GameState());
    EXPECT_EQ(again, Cobblecart::LevelManager::Current());
    ASSERT_NE(nullptr, again->get_Contraption());
    EXPECT_EQ(p.layoutParts, again->get_Contraption()->GetPartCount());
}

TEST(GameStartup, TouchesBuildAMachineThatDrivesIntoTheGoalAndEndsTheLevel)
{
    char folder[] = "/tmp/cobble-game-XXXXXX";
    const std::filesystem::path bundle = mkdtemp(folder);
    std::filesystem::copy(COBBLE_DEFAULT_DATA, bundle / "Data", std::filesystem::copy_options::recursive);
    Cobblecart::SetPointerProvider(&ScriptedPointer);

    plat::testing::HarnessOptions harnessOptions("ZizavAppController");
    harnessOptions.bundlePath = bundle.string();
    {
        plat::testing::LifecycleHarness harness(harnessOptions);
        ASSERT_TRUE(BootGamePlayer(harness));
        Cobblecart::TypedEvent<Cobblecart::IntPairEvent>::AddListener(nullptr, &HeardCount);
        Cobblecart::TypedEvent<Cobblecart::PartCellEvent>::AddListener(nullptr, &HeardPlaced);
        Cobblecart::TypedEvent<Cobblecart::PartPositionEvent>::AddListener(nullptr, &HeardRemoved);
        Cobblecart::TypedEvent<Cobblecart::ScreenCommand>::AddListener(nullptr, &HeardCommand);
        Cobblecart::TypedEvent<Cobblecart::HintEvent>::AddListener(nullptr, &HeardHint);
        ASSERT_TRUE(harness.Step([] { ASSERT_NE(nullptr, GetSceneManager().LoadScene(EngineString(Level::kSceneName), -1, RuntimeSceneManager::kLoadSingle, false)); }));
        ASSERT_TRUE(harness.Frames(3));
        // The load runs on the preload thread; on a loaded machine it may take more frames.
        for (int frame = 0; frame < 300; ++frame)
        {
            Cobblecart::LevelManager* loaded = LevelScript();
            if (loaded != nullptr && loaded->get_Contraption() != nullptr)
                break;
            ASSERT_TRUE(harness.Frames(1));
        }

        // The level built itself from its data and, once a tap skips its intro, waits in its
        // building state; the level flow plays it.
        Cobblecart::LevelManager* level = LevelScript();
        ASSERT_NE(nullptr, level);
        ASSERT_TRUE(PointerTesting::SkipIntro(harness, level));
        Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
        ASSERT_NE(nullptr, flow);
        EXPECT_TRUE(flow->get_IsState4());
        EXPECT_EQ(std::string(Level::kSceneName), flow->GetCurrentSceneName()->ToUtf8());
        EXPECT_EQ(level, Cobblecart::LevelManager::Current());
        EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
        for (const char* name : {Level::kGround, Level::kGoal, Level::kContraption, Level::kBuildScreen})
            EXPECT_NE(nullptr, FindRoot(name)) << name;
        Cobblecart::ContraptionController* machine = level->get_Contraption();
        Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
        ASSERT_NE(nullptr, machine);
        ASSERT_NE(nullptr, tray);
        const int layoutParts = static_cast<int>(std::size(Level::kDefaultLayout));
        EXPECT_EQ(layoutParts, Cobblecart::GetLevelJournal().layoutUnits);
        EXPECT_EQ(layoutParts, machine->GetPartCount());
        ASSERT_EQ(static_cast<int>(std::size(Level::kTrayTypes)), tray->GetEntryCount());
        const int boxSlot = 0;
        const int motorSlot = 1;
        ASSERT_EQ(Manifest::PartTypes::kFrameBox, tray->GetEntryType(boxSlot));
        ASSERT_EQ(Manifest::PartTypes::kMotorWheel, tray->GetEntryType(motorSlot));

        const int connectorSlot = 3;
        ASSERT_EQ(Manifest::PartTypes::kConnector, tray->GetEntryType(connectorSlot));

        MainRoad touches(harness);
        const RoadProbe probe {harness, touches, level, flow, machine, tray, layoutParts, boxSlot, motorSlot, connectorSlot};
        Cobblecart::PartToolbox* view = nullptr;
        ASSERT_NO_FATAL_FAILURE(ProbeCellMarkers(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeSwipeAndShifts(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeMotorWheelsPlaced(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeSlotLabels(probe, view));
        ASSERT_NO_FATAL_FAILURE(ProbeRefusedBox(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeBoxTurnedAndErased(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeConnectors(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeRun(probe, view));
        ASSERT_NO_FATAL_FAILURE(ProbeDriveToGoal(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeContinue(probe));

        Cobblecart::TypedEvent<Cobblecart::IntPairEvent>::RemoveListener(nullptr, &HeardCount);
        Cobblecart::TypedEvent<Cobblecart::PartCellEvent>::RemoveListener(nullptr, &HeardPlaced);
        Cobblecart::TypedEvent<Cobblecart::PartPositionEvent>::RemoveListener(nullptr, &HeardRemoved);
        Cobblecart::TypedEvent<Cobblecart::ScreenCommand>::RemoveListener(nullptr, &HeardCommand);
        Cobblecart::TypedEvent<Cobblecart::HintEvent>::RemoveListener(nullptr, &HeardHint);
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    Cobblecart::SetPointerProvider(nullptr);
    DisplayManager::Destroy();
    std::filesystem::remove_all(bundle);
}
}
}
