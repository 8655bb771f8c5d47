// Part variants on the player and the default data set, by touches: a variant unlocked as a
// reward is marked new; the build screen's variant panel shows the frame box's looks with the
// locked one under a lock; a tap on the unlocked one chooses it, and the tray's frame box and
// the next frame box dragged onto the grid are that variant, in its prefab and sprite. On a
// second start on the same home the unlock, the cleared mark and the choice are still there.
// The two phases run as processes of their own on one home (COBBLE_VARIANTS_HOME).
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Game/MachineTesting.h"
#include "Scripts/Game/PointerTesting.h"
#include "Scripts/Game/common/EventChannel.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/PartCounter.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/level/GameDataTable.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/rewards/CollectibleGroupRotation.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/ui/PartVariantPanel.h"
#include "Content/Manifest/Variants.h"
#include "Scripts/Game/GameTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
using namespace MachineTesting;
namespace Variants = Manifest::Variants;
using Cobblecart::IsAlive;
using Cobblecart::ObjectNameFlags;
using PointerTesting::s_Pointer;
using PointerTesting::ScreenOf;
using PointerTesting::ScreenOfCell;
using PointerTesting::ScreenOfSlot;

std::string SpriteOf(ZizavEngine::GameObject* object)
{
    auto* drawn = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(object);
    return IsAlive(drawn) && IsAlive(drawn->get_sprite()) ? Text(drawn->get_sprite()->get_name()) : std::string();
}

int s_Collected = 0;
void HeardCollected(System::Object*, const Cobblecart::ObjectCollectedEvent&)
{
    ++s_Collected;
}

class GameVariantStartup : public MachineStartup
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-variants-XXXXXX");
        plat::testing::HarnessOptions options("ZizavAppController");
        options.bundlePath = s_Bundle->string();
        options.captureStdout = false;
        if (const char* home = std::getenv("COBBLE_VARIANTS_HOME"))
            options.homeFolder = home;
        s_Harness = new plat::testing::LifecycleHarness(options);
        ASSERT_TRUE(BootPlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        Cobblecart::SetPointerProvider(nullptr);
        MachineStartup::TearDownTestSuite();
    }

    // A press and a release at the screen point, a frame each.
    bool Tap(ZizavEngine::Vector3 at)
    {
        s_Pointer.position = at;
        s_Pointer.pressed = true;
        s_Pointer.held = true;
        s_Pointer.touchCount = 1;
        bool ran = s_Harness->Frames(1);
        s_Pointer.released = true;
        s_Pointer.held = false;
        s_Pointer.touchCount = 0;
        return ran && s_Harness->Frames(1);
    }
    // A finger drag from the tray slot to a cell: the part floats three cells above the finger.
    bool DragToCell(int slot, int x, int y)
    {
        const ZizavEngine::Vector3 from = ScreenOfSlot(slot);
        const ZizavEngine::Vector3 to = ScreenOfCell(x, y - 3);
        s_Pointer.position = from;
        s_Pointer.pressed = true;
        s_Pointer.held = true;
        s_Pointer.touchCount = 1;
        bool ran = s_Harness->Frames(1);
        const ZizavEngine::Vector3 up {from.x, from.y + 100.0f, 0.0f};
        for (int i = 1; i <= 9 && ran; ++i)
        {
            const ZizavEngine::Vector3 a = i <= 3 ? from : up;
            const ZizavEngine::Vector3 b = i <= 3 ? up : to;
            const float t = i <= 3 ? static_cast<float>(i) / 3.0f : static_cast<float>(i - 3) / 6.0f;
            s_Pointer.position = ZizavEngine::Vector3 {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0.0f};
            ran = s_Harness->Frames(1);
        }
        s_Pointer.released = true;
        s_Pointer.held = false;
        s_Pointer.touchCount = 0;
        return ran && s_Harness->Frames(2);
    }
    ZizavEngine::Vector3 ScreenOfObject(ZizavEngine::GameObject* object)
    {
        const ZizavEngine::Vector3 at = object->get_transform()->get_position();
        return ScreenOf(at.x, at.y);
    }
    // The machine with only its core, in the level's build view under the scripted pointer.
    Cobblecart::ContraptionController* Open()
    {
        Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kCore}});
        Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
        s_Pointer = Cobblecart::PointerRecord {};
        return machine;
    }
    Cobblecart::BasePart* Variant(int position) { return m_Level->GetVariantSet(PartTypes::kFrameBox)->GetVariant(position); }
    Cobblecart::PartCounter* FrameEntry(int& index)
    {
        Cobblecart::PartTrayController* tray = m_Level->GetBuildScreen();
        index = tray->FindEntry(PartTypes::kFrameBox);
        return index >= 0 ? tray->GetEntry(index) : nullptr;
    }
};

TEST_F(GameVariantStartup, FirstStartAnUnlockedVariantChosenInThePanelIsTheFrameBoxThatTouchesPlaceNext)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr && ObjectNameFlags::IsSetByName(Variants::kFrameBoxVariants[0]))
        GTEST_SKIP() << "the home's variant was unlocked before";
    Cobblecart::ContraptionController* machine = Open();
    ASSERT_NE(nullptr, machine);
    ASSERT_NE(nullptr, m_Level->GetVariantSet(PartTypes::kFrameBox));
    Cobblecart::BasePart* steel = Variant(0);
    Cobblecart::BasePart* gold = Variant(1);
    ASSERT_NE(nullptr, steel);
    ASSERT_NE(nullptr, gold);
    EXPECT_EQ(1, steel->customPartIndex);
    EXPECT_EQ(2, gold->customPartIndex);
    EXPECT_FALSE(steel->IsMarked());

    // A reward unlocks the steel frame once: it is new, and a second unlock changes nothing.
    const int newBefore = ObjectNameFlags::GetNewObjectCount();
    s_Collected = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::EventChannel<Cobblecart::ObjectCollectedEvent>::AddListener(nullptr, &HeardCollected);
        ObjectNameFlags::Set(steel, "test");
        ObjectNameFlags::Set(steel, "test");
        Cobblecart::EventChannel<Cobblecart::ObjectCollectedEvent>::RemoveListener(nullptr, &HeardCollected);
    }));
    EXPECT_EQ(1, s_Collected);
    EXPECT_TRUE(ObjectNameFlags::IsSet(steel));
    EXPECT_TRUE(ObjectNameFlags::IsMarkedNew(steel));
    EXPECT_EQ(newBefore + 1, ObjectNameFlags::GetNewObjectCount());
    EXPECT_TRUE(ObjectNameFlags::HasNewObjects());
    EXPECT_FALSE(ObjectNameFlags::IsRewardMarked(steel));
    EXPECT_EQ(1, ObjectNameFlags::CountCollected(true, 1));
    EXPECT_EQ(0, ObjectNameFlags::CountCollected(true, 2));
    EXPECT_TRUE(ObjectNameFlags::MatchesState(gold, 1));
    EXPECT_FALSE(ObjectNameFlags::MatchesState(steel, 1));

    // The button opens the panel: the frame box's own look, the steel with its badge, the gold
    // under its lock.
    Cobblecart::PartVariantPanel* panel = Cobblecart::PartVariantPanel::get_Instance();
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(Tap(ScreenOf(Variants::kOpenButtonAt[0], Variants::kOpenButtonAt[1])));
    ASSERT_TRUE(panel->get_IsOpen());
    ZizavEngine::GameObject* own = panel->GetView(PartTypes::kFrameBox, 0);
    ZizavEngine::GameObject* steelView = panel->GetView(PartTypes::kFrameBox, 1);
    ZizavEngine::GameObject* goldView = panel->GetView(PartTypes::kFrameBox, 2);
    ASSERT_TRUE(IsAlive(own));
    ASSERT_TRUE(IsAlive(steelView));
    ASSERT_TRUE(IsAlive(goldView));
    EXPECT_EQ(std::string(Variants::kFrameBoxVariants[0]), Text(steelView->get_name()));
    EXPECT_TRUE(IsAlive(steelView->get_transform()->Find(System::String::New(Variants::kNewBadgePrefab))));
    EXPECT_FALSE(IsAlive(steelView->get_transform()->Find(System::String::New(Variants::kLockPrefab))));
    EXPECT_TRUE(IsAlive(goldView->get_transform()->Find(System::String::New(Variants::kLockPrefab))));
    // While it is open the build screen hears no pointer.
    EXPECT_GT(Cobblecart::GuiManager::get_OpenDialogCount(), 0);

    // The locked gold is refused; the steel is chosen, saved and announced to the tray.
    ASSERT_TRUE(Tap(ScreenOfObject(goldView)));
    EXPECT_EQ(0, ObjectNameFlags::GetKindCount(PartTypes::kFrameBox));
    ASSERT_TRUE(Tap(ScreenOfObject(steelView)));
    EXPECT_EQ(1, ObjectNameFlags::GetKindCount(PartTypes::kFrameBox));
    EXPECT_FALSE(ObjectNameFlags::IsMarkedNew(steel));
    EXPECT_EQ(newBefore, ObjectNameFlags::GetNewObjectCount());
    int slot = -1;
    Cobblecart::PartCounter* entry = FrameEntry(slot);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(1, entry->variantIndex);
    ASSERT_TRUE(IsAlive(entry->icon));
    EXPECT_EQ(std::string(Variants::kFrameBoxVariants[0]), Text(entry->icon->get_name()));

    // Closed, the build screen has the pointer back; a frame box dragged from the tray is steel.
    ASSERT_TRUE(Tap(ScreenOfObject(panel->closeButton)));
    EXPECT_FALSE(panel->get_IsOpen());
    EXPECT_EQ(0, Cobblecart::GuiManager::get_OpenDialogCount());
    ASSERT_TRUE(DragToCell(slot, 0, 0));
    Cobblecart::BasePart* placed = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, placed);
    EXPECT_EQ(PartTypes::kFrameBox, placed->partType);
    EXPECT_EQ(1, placed->customPartIndex);
    EXPECT_EQ(std::string(Variants::kFrameBoxVariants[0]), SpriteOf(placed->get_gameObject()));
}

TEST_F(GameVariantStartup, ChoosingTheOwnLookAgainPlacesThePlainFrameBox)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "the restart phases keep their choice";
    Cobblecart::ContraptionController* machine = Open();
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* steel = Variant(0);
    ASSERT_TRUE(s_Harness->Step([&] { ObjectNameFlags::Set(steel, "test"); }));
    Cobblecart::PartVariantPanel* panel = Cobblecart::PartVariantPanel::get_Instance();
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(panel->SelectVariant(PartTypes::kFrameBox, 1));
        EXPECT_TRUE(panel->SelectVariant(PartTypes::kFrameBox, 0));
        // A locked variant and a type without variants are refused.
        EXPECT_FALSE(panel->SelectVariant(PartTypes::kFrameBox, 2));
        EXPECT_FALSE(panel->SelectVariant(PartTypes::kMotorWheel, 1));
    }));
    EXPECT_EQ(0, ObjectNameFlags::GetKindCount(PartTypes::kFrameBox));
    int slot = -1;
    Cobblecart::PartCounter* entry = FrameEntry(slot);
    ASSERT_NE(nullptr, entry);
    ASSERT_TRUE(DragToCell(slot, 0, 0));
    Cobblecart::BasePart* placed = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, placed);
    EXPECT_EQ(0, placed->customPartIndex);
    EXPECT_EQ(std::string(Level::kPrefabNames[0]), SpriteOf(placed->get_gameObject()));
}

// The second start on the first start's home.
TEST_F(GameVariantStartup, SecondStartKeepsTheUnlockTheClearedMarkAndTheChoice)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") == nullptr)
        GTEST_SKIP() << "runs as the second phase on the first start's home (ScriptsGameVariantRestart)";
    Cobblecart::ContraptionController* machine = Open();
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* steel = Variant(0);
    ASSERT_NE(nullptr, steel);
    EXPECT_TRUE(ObjectNameFlags::IsSet(steel));
    EXPECT_FALSE(ObjectNameFlags::IsMarkedNew(steel));
    EXPECT_FALSE(ObjectNameFlags::IsSet(Variant(1)));
    EXPECT_EQ(1, ObjectNameFlags::GetKindCount(PartTypes::kFrameBox));
    int slot = -1;
    Cobblecart::PartCounter* entry = FrameEntry(slot);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(1, entry->variantIndex);
    EXPECT_EQ(std::string(Variants::kFrameBoxVariants[0]), Text(entry->icon->get_name()));
    ASSERT_TRUE(DragToCell(slot, 0, 0));
    Cobblecart::BasePart* placed = machine->FindPartAt(0, 0);
    ASSERT_NE(nullptr, placed);
    EXPECT_EQ(1, placed->customPartIndex);
    EXPECT_EQ(std::string(Variants::kFrameBoxVariants[0]), SpriteOf(placed->get_gameObject()));
}

// The rotation reads its groups once the tables are loaded; the first offer comes from the first
// group and leaves the rotation as it was; a later offer uses up its group, also for a reload.
TEST_F(GameVariantStartup, CollectibleGroupsOfferTheFirstGroupFirstAndThenUseUpTheirGroup)
{
    using Cobblecart::CollectibleGroupRotation;
    ASSERT_NE(nullptr, Open());
    Cobblecart::BasePart* steel = Variant(0);
    Cobblecart::BasePart* gold = Variant(1);
    ASSERT_NE(nullptr, gold);
    const std::string frameBox = Manifest::Variants::PartTypeName(PartTypes::kFrameBox);
    const std::string wheel = Manifest::Variants::PartTypeName(PartTypes::kWheel);
    Cobblecart::GameDataTable::SetValue(CollectibleGroupRotation::kFirstGroupTable, CollectibleGroupRotation::kFirstGroupEntry, frameBox);
    Cobblecart::GameDataTable::SetValue(CollectibleGroupRotation::kRotationTable, CollectibleGroupRotation::kGroupCountEntry, "2");
    Cobblecart::GameDataTable::SetValue(CollectibleGroupRotation::kRotationTable, std::string(CollectibleGroupRotation::kGroupEntryPrefix) + "0", wheel);
    Cobblecart::GameDataTable::SetValue(CollectibleGroupRotation::kRotationTable, std::string(CollectibleGroupRotation::kGroupEntryPrefix) + "1", frameBox);
    CollectibleGroupRotation::SetFirstOfferDone(false);
    CollectibleGroupRotation::SetUsedGroupCount(0);
    CollectibleGroupRotation* rotation = CollectibleGroupRotation::GetOrCreate();
    ASSERT_TRUE(IsAlive(rotation));
    rotation->MarkGroupUsed(PartTypes::kFrameBox, false);
    rotation->MarkGroupUsed(PartTypes::kWheel, false);
    Cobblecart::GameDataTable::MarkLoaded();
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(rotation, CollectibleGroupRotation::GetOrCreate());
    ASSERT_TRUE(rotation->get_IsReady());
    ASSERT_EQ(2, rotation->get_CandidateCount());
    EXPECT_EQ(PartTypes::kWheel, rotation->GetCandidate(0));
    EXPECT_EQ(PartTypes::kFrameBox, rotation->get_FirstGroup());

    // Variants offered, but none available: nothing is picked, and nothing is used up.
    const bool steelFlag = steel->flagA;
    const bool goldFlag = gold->flagA;
    steel->flagA = false;
    gold->flagA = false;
    Cobblecart::BasePart* picked = gold;
    EXPECT_FALSE(rotation->TryPickObject(gold->variantCategory, picked));
    EXPECT_EQ(nullptr, picked);
    EXPECT_FALSE(CollectibleGroupRotation::IsFirstOfferDone());

    gold->flagA = true;
    ASSERT_FALSE(ObjectNameFlags::IsSet(gold));
    EXPECT_TRUE(rotation->TryPickObject(gold->variantCategory, picked));
    EXPECT_EQ(gold, picked);
    EXPECT_TRUE(CollectibleGroupRotation::IsFirstOfferDone());
    EXPECT_EQ(2, rotation->get_CandidateCount());
    EXPECT_EQ(0, CollectibleGroupRotation::GetUsedGroupCount());

    // The wheel has no variants of the category, so the frame box's group is the one used up.
    EXPECT_TRUE(rotation->TryPickObject(gold->variantCategory, picked));
    EXPECT_EQ(gold, picked);
    ASSERT_EQ(1, rotation->get_CandidateCount());
    EXPECT_EQ(PartTypes::kWheel, rotation->GetCandidate(0));
    EXPECT_EQ(1, CollectibleGroupRotation::GetUsedGroupCount());
    EXPECT_TRUE(CollectibleGroupRotation::IsGroupUsed(PartTypes::kFrameBox));
    EXPECT_FALSE(rotation->AllGroupsUsed());
    EXPECT_FALSE(rotation->TryPickObject(gold->variantCategory, picked));

    rotation->LoadGroups();
    ASSERT_EQ(1, rotation->get_CandidateCount());
    EXPECT_EQ(PartTypes::kWheel, rotation->GetCandidate(0));

    // A malformed group name stops the loading with the groups read before it.
    rotation->MarkGroupUsed(PartTypes::kFrameBox, false);
    Cobblecart::GameDataTable::SetValue(CollectibleGroupRotation::kRotationTable, std::string(CollectibleGroupRotation::kGroupEntryPrefix) + "1", "NoSuchPart");
    auto* other = Cobblecart::AddComponentTo<CollectibleGroupRotation>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("OtherRotation")));
    ASSERT_TRUE(IsAlive(other));
    other->LoadGroups();
    EXPECT_FALSE(other->get_IsReady());
    EXPECT_EQ(1, other->get_CandidateCount());
    ZizavEngine::Object::DestroyImmediate(other->get_gameObject());

    steel->flagA = steelFlag;
    gold->flagA = goldFlag;
    CollectibleGroupRotation::SetFirstOfferDone(false);
    CollectibleGroupRotation::SetUsedGroupCount(0);
    rotation->MarkGroupUsed(PartTypes::kWheel, false);
}
}
