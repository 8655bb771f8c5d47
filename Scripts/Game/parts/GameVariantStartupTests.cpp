// Part variants on the player and the default data set, by touches: a variant unlocked as a
// reward is marked new; the build screen's variant panel shows the frame box's looks with the
// locked one under a lock; a tap on the unlocked one chooses it, and the tray's frame box and
// the next frame box dragged onto the grid are that variant, in its prefab and sprite. On a
// second start on the same home the unlock, the cleared mark and the choice are still there.
// The two phases run as processes of their own on one home (COBBLE_VARIANTS_HOME).
#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/TagManager.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/ParticleSystemModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/testing/VariantTesting.h"
#include "Scripts/Game/level/LevelCatalog.h"
#include "Scripts/Game/level/LevelCatalogue.h"
#include "Scripts/Game/level/LevelFlowManager.h"
#include "Scripts/Game/level/LevelPartLibrary.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/ui/VariantPanelHost.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/common/SharedResources.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/achievements/AchievementThresholdTable.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/common/SectionLoader.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/screens/CollectionCompleteDisplay.h"
#include "Content/Manifest/Achievements.h"
#include "Content/Manifest/CollectionDisplay.h"

namespace game_variant_startup_tests
{
namespace
{
using namespace VariantTesting;

TEST_F(GameVariantStartup, FirstStartAnUnlockedVariantChosenInThePanelIsTheFrameBoxThatTouchesPlaceNext)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr && ObjectNameFlags::IsSetByName(Variants::kFrameBoxVariants[0]))
        GTEST_SKIP() << "the home's variant was unlocked before";
    Cobblecart::ContraptionController* machine = Open();
    ASSERT_NE(nullptr, machine);
    ASSERT_NE(nullptr, Cobblecart::LevelPartPrefabs(*m_Level).GetVariantSet(PartTypes::kFrameBox));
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
        Cobblecart::TypedEvent<Cobblecart::ObjectCollected>::AddListener(nullptr, &HeardCollected);
        ObjectNameFlags::Set(steel, "test");
        ObjectNameFlags::Set(steel, "test");
        Cobblecart::TypedEvent<Cobblecart::ObjectCollected>::RemoveListener(nullptr, &HeardCollected);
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
    EXPECT_NE(nullptr, Cobblecart::PartVariantPanel::FindMarker(steelView, Variants::NewBadgeName));
    EXPECT_FALSE(IsAlive(steelView->get_transform()->Find(System::String::New(Variants::LockedChildName))));
    EXPECT_TRUE(IsAlive(goldView->get_transform()->Find(System::String::New(Variants::LockedChildName))));
    // While it is open the build screen hears no pointer.
    EXPECT_GT(Cobblecart::GuiManager::get_OpenDialogCount(), 0);
    // Every slot, the filter button and the close button stand inside the board's inner area,
    // clear of its rim.
    std::vector<ZizavEngine::GameObject*> drawn {panel->filterBar, panel->closeButton};
    for (int i = 0; i < panel->get_EntryCount(); ++i)
        for (int v = 0; v < panel->GetEntry(i)->count; ++v)
            if (ZizavEngine::GameObject* view = panel->GetView(panel->GetEntry(i)->partType, v); IsAlive(view))
                drawn.push_back(view);
    ASSERT_GE(drawn.size(), 4u);
    const ZizavEngine::Vector3 board = panel->board->get_transform()->get_position();
    for (ZizavEngine::GameObject* object : drawn)
    {
        ASSERT_TRUE(IsAlive(object) && object->get_activeInHierarchy());
        auto* picture = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(object);
        ASSERT_TRUE(IsAlive(picture)) << Text(object->get_name());
        const ZizavEngine::Bounds bounds = picture->get_bounds();
        EXPECT_GT(bounds.m_Extents.x, 0.4f) << Text(object->get_name());
        EXPECT_GE(bounds.m_Center.x - bounds.m_Extents.x, board.x - Variants::kBoardInnerSize[0] * 0.5f) << Text(object->get_name());
        EXPECT_LE(bounds.m_Center.x + bounds.m_Extents.x, board.x + Variants::kBoardInnerSize[0] * 0.5f) << Text(object->get_name());
        EXPECT_GE(bounds.m_Center.y - bounds.m_Extents.y, board.y - Variants::kBoardInnerSize[1] * 0.5f) << Text(object->get_name());
        EXPECT_LE(bounds.m_Center.y + bounds.m_Extents.y, board.y + Variants::kBoardInnerSize[1] * 0.5f) << Text(object->get_name());
    }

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

// With every group shown the row is wider than the view: only the slots whose middle lies in the
// view are drawn, all inside the board's inner area and clear of the filter and close buttons;
// the others, and the chosen slot's frame with them, are not drawn and take no tap until the row
// brings them in.
TEST_F(GameVariantStartup, OnlyTheSlotsInTheViewAreDrawnAndTheyStayClearOfTheRimAndTheButtons)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    Cobblecart::PartVariantPanel* panel = OpenPanel();
    ASSERT_NE(nullptr, panel);
    ASSERT_GT(panel->get_ContentWidth(), 2.0f * panel->GetHalfViewWidth());
    const ZizavEngine::Vector3 board = panel->board->get_transform()->get_position();
    auto boundsOf = [](ZizavEngine::GameObject* object) { return Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(object)->get_bounds(); };
    auto apart = [](const ZizavEngine::Bounds& a, const ZizavEngine::Bounds& b) {
        return std::fabs(a.m_Center.x - b.m_Center.x) >= a.m_Extents.x + b.m_Extents.x || std::fabs(a.m_Center.y - b.m_Center.y) >= a.m_Extents.y + b.m_Extents.y;
    };
    const ZizavEngine::Bounds close = boundsOf(panel->closeButton);
    const ZizavEngine::Bounds filter = boundsOf(panel->filterBar);
    // The slots drawn, and those not, at the row's start and at its end.
    auto check = [&](const char* where, int& shown, int& hidden, ZizavEngine::GameObject*& lastHidden) {
        shown = hidden = 0;
        lastHidden = nullptr;
        const float hw = panel->GetHalfViewWidth();
        for (int i = 0; i < panel->get_EntryCount(); ++i)
            for (int v = 0; v < panel->GetEntry(i)->count; ++v)
            {
                ZizavEngine::GameObject* view = (*panel->GetEntry(i)->views)[v];
                if (!IsAlive(view))
                    continue;
                const float x = panel->get_ContentX() + view->get_transform()->get_localPosition().x;
                const bool inView = x >= -hw - 1e-3f && x <= hw + 1e-3f;
                EXPECT_EQ(inView, Cobblecart::PartVariantPanel::IsSlotDrawn(view)) << where << " " << Text(view->get_name()) << " at " << x;
                if (!Cobblecart::PartVariantPanel::IsSlotDrawn(view))
                {
                    ++hidden;
                    // The last group's own look out of the view, which a tap would always choose.
                    if (v == 0)
                        lastHidden = view;
                    // Its badge and lock go with it.
                    ZizavEngine::Transform* lock = view->get_transform()->Find(System::String::New(Variants::LockedChildName));
                    EXPECT_TRUE(!IsAlive(lock) || !Cobblecart::PartVariantPanel::IsSlotDrawn(lock->get_gameObject())) << where;
                    ZizavEngine::GameObject* badge = Cobblecart::PartVariantPanel::FindMarker(view, Variants::NewBadgeName);
                    EXPECT_TRUE(badge == nullptr || !Cobblecart::PartVariantPanel::IsSlotDrawn(badge)) << where;
                    continue;
                }
                ++shown;
                const ZizavEngine::Bounds bounds = boundsOf(view);
                EXPECT_GE(bounds.m_Center.x - bounds.m_Extents.x, board.x - Variants::kBoardInnerSize[0] * 0.5f) << where << " " << Text(view->get_name());
                EXPECT_LE(bounds.m_Center.x + bounds.m_Extents.x, board.x + Variants::kBoardInnerSize[0] * 0.5f) << where << " " << Text(view->get_name());
                EXPECT_TRUE(apart(bounds, close)) << where << " " << Text(view->get_name());
                EXPECT_TRUE(apart(bounds, filter)) << where << " " << Text(view->get_name());
            }
    };
    int shown = 0;
    int hidden = 0;
    ZizavEngine::GameObject* beyond = nullptr;
    check("at the start", shown, hidden, beyond);
    EXPECT_GT(shown, 0);
    EXPECT_GT(hidden, 0);
    ASSERT_TRUE(IsAlive(beyond));
    // A tap where a slot past the end stands chooses nothing.
    const ZizavEngine::Vector3 at = beyond->get_transform()->get_position();
    s_Chosen = 0;
    Cobblecart::TypedEvent<Cobblecart::VariantChosenEvent>::AddListener(nullptr, &HeardChosen);
    ASSERT_TRUE(Tap(ScreenOf(at.x, at.y)));
    Cobblecart::TypedEvent<Cobblecart::VariantChosenEvent>::RemoveListener(nullptr, &HeardChosen);
    EXPECT_EQ(0, s_Chosen);
    ASSERT_TRUE(panel->get_IsOpen());
    s_Pointer = Cobblecart::PointerRecord {};
    // At the row's end its last slots are drawn and the first ones are not.
    ASSERT_TRUE(s_Harness->Step([&] { panel->ScrollToFraction(1.0f); }));
    ASSERT_TRUE(Settle(panel));
    ZizavEngine::GameObject* first = panel->GetView((*panel->get_PartOrder())[0], 0);
    ASSERT_TRUE(IsAlive(first));
    check("at the end", shown, hidden, beyond);
    EXPECT_GT(shown, 0);
    EXPECT_FALSE(Cobblecart::PartVariantPanel::IsSlotDrawn(first));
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

// A frame box dragged from the tray in the look whose tags ask for the decoration, the gold one,
// wears the level's glints from its placing on: switched on, just in front of it, unturned; the
// plain and the steel look, whose tags do not ask for it, wear none.
TEST_F(GameVariantStartup, TheGoldFrameWearsTheLevelsGlintsFromItsPlacingOnAndThePlainLooksNone)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "the restart phases keep their choice";
    Cobblecart::ContraptionController* machine = Open();
    ASSERT_NE(nullptr, machine);
    Cobblecart::LevelCatalog* catalogue = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, catalogue);
    ASSERT_TRUE(IsAlive(catalogue->decorationPrefab));
    ASSERT_TRUE(s_Harness->Step([&] {
        ObjectNameFlags::Set(Variant(0), "test");
        ObjectNameFlags::Set(Variant(1), "test");
    }));
    Cobblecart::PartVariantPanel* panel = Cobblecart::PartVariantPanel::get_Instance();
    ASSERT_NE(nullptr, panel);
    const struct
    {
        int variantIndex;
        int glints;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.variantIndex);
        ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(panel->SelectVariant(PartTypes::kFrameBox, c.variantIndex)); }));
        int slot = -1;
        ASSERT_NE(nullptr, FrameEntry(slot));
        ASSERT_TRUE(DragToCell(slot, 0, 0));
        Cobblecart::BasePart* placed = machine->FindPartAt(0, 0);
        ASSERT_NE(nullptr, placed);
        EXPECT_EQ(c.variantIndex, placed->customPartIndex);
        int glints = 0;
        ZizavEngine::Transform* own = placed->get_transform();
        for (int i = 0; i < own->get_childCount(); ++i)
        {
            ZizavEngine::Transform* child = own->GetChild(i);
            if (Text(child->get_gameObject()->get_name()).rfind(Level::kPartDecoration, 0) != 0)
                continue;
            ++glints;
            EXPECT_TRUE(child->get_gameObject()->get_activeInHierarchy());
            EXPECT_TRUE(IsAlive(Cobblecart::GetComponentOf<ZizavEngine::ParticleSystem>(child->get_gameObject())));
            const ZizavEngine::Vector3 at = child->get_localPosition();
            EXPECT_FLOAT_EQ(0.0f, at.x);
            EXPECT_FLOAT_EQ(0.0f, at.y);
            EXPECT_FLOAT_EQ(-0.1f, at.z);
            EXPECT_FLOAT_EQ(1.0f, child->get_localRotation().w);
        }
        EXPECT_EQ(c.glints, glints);
        // The next look goes on the emptied cell.
        ASSERT_TRUE(s_Harness->Step([&] { m_Level->GetBuildScreen()->RemovePartAt(0, 0); }));
    }
}

// A drag moves the row with the finger; let go, it glides on, each frame a tenth slower, and
// then settles with a column at the view's left edge. Dragged past its end it stops and comes
// back inside its bounds.
TEST_F(GameVariantStartup, TheRowFollowsTheFingerGlidesAndSettlesOnAColumn)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    Cobblecart::PartVariantPanel* panel = OpenPanel();
    ASSERT_NE(nullptr, panel);
    // No drag below ends in a tap: nothing is chosen.
    s_Chosen = 0;
    Cobblecart::TypedEvent<Cobblecart::VariantChosenEvent>::AddListener(nullptr, &HeardChosen);
    // The view is the screen's half width at the camera's half height, less the margin.
    const float hw = panel->GetHalfViewWidth();
    EXPECT_FLOAT_EQ(6.0f * ZizavEngine::Screen::get_width() / ZizavEngine::Screen::get_height() - Variants::kViewMargin, hw);
    ASSERT_GE(panel->get_ColumnCount(), 10);
    ASSERT_GT(panel->get_ContentWidth(), 2.0f * hw);
    const float lo = panel->GetScrollMinX();
    const float hi = panel->GetScrollMaxX();
    EXPECT_FLOAT_EQ(-hw, hi);
    EXPECT_FLOAT_EQ(-(panel->get_ContentWidth() - hw), lo);
    ASSERT_LT(lo, hi);
    EXPECT_FLOAT_EQ(hi, panel->get_ContentX());
    EXPECT_FLOAT_EQ(0.0f, panel->GetScrollFraction(panel->get_ContentX()));
    EXPECT_FLOAT_EQ(1.0f, panel->GetScrollFraction(lo));
    // The bar's knob stands at the track's left end.
    EXPECT_FLOAT_EQ(-Variants::kTrackLength * 0.5f, KnobX(panel));

    // The row follows the finger one for one, in world units.
    const float unitsPerPixel = 2.0f * Level::kViewHalfHeight / PointerTesting::kScreenHeight;
    // The drag starts on the frame box's own slot, which a tap would choose.
    ASSERT_TRUE(Press(ScreenOfRow(Variants::kBoardAt[0] + Variants::kSlotsAt[0] + hi)));
    EXPECT_TRUE(panel->get_IsDragging());
    ASSERT_TRUE(MoveBy(-0.3f / unitsPerPixel, 4));
    EXPECT_NEAR(hi - 1.2f, panel->get_ContentX(), 1e-3f);
    EXPECT_NEAR(1.2f, panel->get_DragDistance(), 1e-3f);
    EXPECT_NEAR(-0.3f, panel->get_Velocity(), 1e-4f);
    // A held finger that stops holds the row: nothing glides while it is down.
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_NEAR(hi - 1.2f, panel->get_ContentX(), 1e-3f);
    EXPECT_FLOAT_EQ(0.0f, panel->get_Velocity());

    // Let go at speed: 0.5, then 0.45, 0.405, ... a frame, until the speed is 0.1 or less.
    ASSERT_TRUE(MoveBy(-0.5f / unitsPerPixel, 1));
    float x = panel->get_ContentX();
    Lift();
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(panel->get_IsDragging());
    EXPECT_FLOAT_EQ(0.0f, panel->get_DragDistance());
    float v = -0.5f;
    for (int frame = 0; frame < 5; ++frame)
    {
        EXPECT_NEAR(x + v, panel->get_ContentX(), 1e-3f) << frame;
        x += v;
        v -= v / static_cast<float>(Variants::kInertiaDivisor);
        EXPECT_NEAR(v, panel->get_Velocity(), 1e-4f) << frame;
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    // Then it settles where the nearest column stands at the view's left edge.
    ASSERT_TRUE(Settle(panel));
    const float settled = panel->get_ContentX();
    EXPECT_GE(settled, lo - 1e-4f);
    EXPECT_LE(settled, hi + 1e-4f);
    bool onColumn = std::fabs(settled - lo) < 1e-3f;
    for (int i = 0; i < panel->get_ColumnCount(); ++i)
        onColumn = onColumn || std::fabs(settled + hw + panel->GetColumnPosition(i)) < 1e-3f;
    EXPECT_TRUE(onColumn) << settled;
    EXPECT_NEAR(panel->GetScrollFraction(settled), (KnobX(panel) / Variants::kTrackLength) + 0.5f, 1e-4f);

    // Dragged far past the row's end, it stops a little beyond it and loses its speed; let go,
    // it comes back to its end.
    ASSERT_TRUE(Press(ScreenOfRow(6.0f)));
    // A unit a frame, for the rest of the row and then some.
    const int pastTheEnd = static_cast<int>(std::ceil(settled - lo + Variants::kOverscroll)) + 4;
    ASSERT_TRUE(MoveBy(-1.0f / unitsPerPixel, pastTheEnd));
    EXPECT_GE(panel->get_ContentX(), lo - Variants::kOverscroll - 1.0f - 1e-3f);
    EXPECT_LT(panel->get_ContentX(), lo - Variants::kOverscroll);
    Lift();
    ASSERT_TRUE(Settle(panel));
    EXPECT_NEAR(lo, panel->get_ContentX(), 1e-3f);
    EXPECT_NEAR(Variants::kTrackLength * 0.5f, KnobX(panel), 1e-3f);

    // A drag that starts above the panel's height (from where it stands) does not move the row.
    const float panelY = panel->get_transform()->get_position().y;
    ASSERT_TRUE(Press(ScreenOf(6.0f, panelY + 6.5f + 0.2f)));
    EXPECT_FALSE(panel->get_IsDragging());
    ASSERT_TRUE(MoveBy(0.5f / unitsPerPixel, 3));
    EXPECT_NEAR(lo, panel->get_ContentX(), 1e-3f);
    Lift();
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::TypedEvent<Cobblecart::VariantChosenEvent>::RemoveListener(nullptr, &HeardChosen);
    EXPECT_EQ(0, s_Chosen);
}

// The bar's knob dragged along its track scrolls the row to the same fraction; let go, it waits
// for the row to come to rest before it follows the row again. A finger that leaves the screen
// without a release ends the knob's drag in the next frame.
TEST_F(GameVariantStartup, TheScrollBarsKnobScrollsTheRowAndThenFollowsIt)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    Cobblecart::PartVariantPanel* panel = OpenPanel();
    ASSERT_NE(nullptr, panel);
    Cobblecart::ScrollThumb* thumb = panel->edgeIndicators;
    ASSERT_TRUE(IsAlive(thumb));
    Cobblecart::DragHandle* knob = thumb->handle;
    ASSERT_TRUE(IsAlive(knob));
    const float lo = panel->GetScrollMinX();
    const float barY = Variants::kBoardAt[1] + Variants::kScrollBarAt[1];
    const float barX = Variants::kBoardAt[0] + Variants::kScrollBarAt[0];
    const float half = Variants::kTrackLength * 0.5f;
    // At rest the knob stands a unit in front of its anchor.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_NEAR(thumb->knob->get_position().z - 1.0f, knob->get_transform()->get_position().z, 1e-4f);
    EXPECT_NEAR(thumb->knob->get_position().x, knob->get_transform()->get_position().x, 1e-4f);

    // Held and pulled past the track's right end: the knob stops at the end, the row goes to its
    // far end, and the knob's own picture follows the finger.
    ASSERT_TRUE(Press(ScreenOf(barX - half, barY)));
    EXPECT_TRUE(thumb->isHeld);
    EXPECT_FALSE(panel->get_IsDragging());
    ASSERT_TRUE(Press(ScreenOf(barX + half + 2.0f, barY)));
    EXPECT_NEAR(half, KnobX(panel), 1e-3f);
    EXPECT_NEAR(half + 2.0f, knob->get_transform()->get_localPosition().x, 1e-3f);
    EXPECT_NEAR(panel->GetSnapTarget(lo), panel->get_SnapTargetX(), 1e-4f);
    // Back to a quarter of the track: the row heads for a quarter of its way, at a column.
    ASSERT_TRUE(Press(ScreenOf(barX - half * 0.5f, barY)));
    EXPECT_NEAR(-half * 0.5f, KnobX(panel), 1e-3f);
    const float hw = panel->GetHalfViewWidth();
    EXPECT_NEAR(panel->GetSnapTarget(-hw - std::fabs(lo + hw) * 0.25f), panel->get_SnapTargetX(), 1e-4f);
    Lift();
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(thumb->isHeld);
    EXPECT_TRUE(thumb->isSettling);
    // While the row moves the knob stays; once it stands still the knob follows it again.
    const float knobAtRelease = KnobX(panel);
    ASSERT_TRUE(Settle(panel));
    EXPECT_NEAR(knobAtRelease, KnobX(panel), 1e-4f);
    for (int i = 0; i < 600 && thumb->isSettling; ++i)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(thumb->isSettling);
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_NEAR(panel->GetScrollFraction(panel->get_ContentX()), KnobX(panel) / Variants::kTrackLength + 0.5f, 1e-4f);
    // The knob's picture is back in front of its anchor.
    EXPECT_NEAR(thumb->knob->get_position().x, knob->get_transform()->get_position().x, 1e-4f);
    ASSERT_TRUE(Press(ScreenOfRow(6.0f)));
    ASSERT_TRUE(MoveBy(40.0f, 2));
    EXPECT_NEAR(panel->GetScrollFraction(panel->get_ContentX()), KnobX(panel) / Variants::kTrackLength + 0.5f, 1e-4f);
    Lift();
    ASSERT_TRUE(Settle(panel));

    // A drag whose finger vanishes: no release reaches the knob, and the next frame ends it.
    int events = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(knob->OnPointerEvent(Cobblecart::kPointerDrag, ScreenOf(barX, barY)));
        events = knob->isDragging ? 1 : 0;
    }));
    EXPECT_EQ(1, events);
    EXPECT_TRUE(thumb->isHeld);
    // The event belongs to the frame that follows; the frame after it hears nothing.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(knob->isDragging);
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(knob->isDragging);
    EXPECT_FALSE(thumb->isHeld);
    EXPECT_TRUE(thumb->isSettling);
}

// A new variant's slot has a marker on the scroll bar, where the row shows that slot; a tap on
// the marker scrolls there, and choosing the variant takes its badge and its marker away.
TEST_F(GameVariantStartup, ANewVariantsMarkerOnTheBarScrollsToItsSlot)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::BasePart* blue = Cobblecart::LevelPartPrefabs(*m_Level).GetVariantSet(PartTypes::kPropeller)->GetVariant(1);
    ASSERT_NE(nullptr, blue);
    EXPECT_EQ(std::string(Variants::kMoreVariants[5]), Text(blue->get_gameObject()->get_name()));
    // An earlier test may have marked and cleared it: the mark is given the first time only.
    std::string newKey = Variants::NewMarkKeyFormat;
    newKey.replace(newKey.find("{0}"), 3, Text(blue->get_gameObject()->get_name()));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::DeleteKey(newKey);
        ObjectNameFlags::Set(blue, "test");
    }));
    ASSERT_TRUE(ObjectNameFlags::IsMarkedNew(blue));
    Cobblecart::PartVariantPanel* panel = OpenPanel(false);
    ASSERT_NE(nullptr, panel);
    ZizavEngine::GameObject* slot = panel->GetView(PartTypes::kPropeller, 2);
    ASSERT_TRUE(IsAlive(slot));
    EXPECT_EQ(1, panel->get_BadgeCount());
    ZizavEngine::GameObject* marker = panel->GetIndicator(slot);
    ASSERT_TRUE(IsAlive(marker));
    EXPECT_EQ(1, panel->edgeIndicators->get_MarkerCount());
    const float hw = panel->GetHalfViewWidth();
    const float fraction = panel->GetScrollFraction(-hw - slot->get_transform()->get_localPosition().x);
    EXPECT_NEAR((fraction - 0.5f) * Variants::kTrackLength, marker->get_transform()->get_localPosition().x, 1e-4f);
    // The slot, last in the row, is off the screen until the marker is tapped.
    const float screenRight = Level::kViewCenter[0] + hw + Variants::kViewMargin;
    EXPECT_GT(slot->get_transform()->get_position().x, screenRight);
    const ZizavEngine::Vector3 at = marker->get_transform()->get_position();
    ASSERT_TRUE(Tap(ScreenOf(at.x, at.y)));
    EXPECT_NEAR(panel->GetSnapTarget(-hw - std::fabs(panel->GetScrollMinX() + hw) * fraction), panel->get_SnapTargetX(), 1e-4f);
    ASSERT_TRUE(Settle(panel));
    EXPECT_LT(slot->get_transform()->get_position().x, screenRight - Variants::kColumnSpacing * 0.5f);

    // Chosen, the variant loses its badge and the bar its marker.
    ASSERT_TRUE(Tap(ScreenOfObject(slot)));
    EXPECT_EQ(2, ObjectNameFlags::GetKindCount(PartTypes::kPropeller));
    EXPECT_FALSE(ObjectNameFlags::IsMarkedNew(blue));
    EXPECT_EQ(0, panel->get_BadgeCount());
    EXPECT_EQ(nullptr, panel->GetIndicator(slot));
    EXPECT_EQ(0, panel->edgeIndicators->get_MarkerCount());
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(panel->SelectVariant(PartTypes::kPropeller, 0)); }));
}

// Escape closes the open panel, and the callback it was opened with runs once; the focus part
// type is taken only from the filter.
TEST_F(GameVariantStartup, EscapeClosesThePanelAndItsCallbackRunsOnce)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::PartVariantPanel* panel = Cobblecart::PartVariantPanel::get_Instance();
    ASSERT_NE(nullptr, panel);
    s_Closed = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(panel->SetFocusPartType(PartTypes::kWing));
        auto* only = plat::do2rur::New<System::Collections::Generic::List<std::int32_t>>();
        only->Add(PartTypes::kFrameBox);
        only->Add(PartTypes::kWing);
        panel->SetFilter(only);
        EXPECT_FALSE(panel->SetFocusPartType(PartTypes::kPropeller));
        EXPECT_TRUE(panel->SetFocusPartType(PartTypes::kWing));
        panel->Open(ZizavEngine::Events::ZizavAction<>::Bind<&CountClosed>());
    }));
    ASSERT_TRUE(panel->get_IsOpen());
    // The build view dims behind the board: a drawn veil just behind it, over the screen.
    ZizavEngine::GameObject* veil = Cobblecart::ModalBackdrop::get_Backdrop();
    ASSERT_TRUE(IsAlive(veil));
    EXPECT_EQ(panel, Cobblecart::ModalBackdrop::get_Owner());
    EXPECT_EQ(panel->board->get_transform(), veil->get_transform()->get_parent());
    EXPECT_EQ(std::string(Variants::kBackdrop), SpriteOf(veil));
    const ZizavEngine::Vector3 veilAt = veil->get_transform()->get_position();
    EXPECT_NEAR(Variants::kBoardAt[2] + 0.1f, veilAt.z, 1e-4f);
    EXPECT_LT(veilAt.z, Level::kTrayOrigin[2]);
    const ZizavEngine::Vector3 veilSize = veil->get_transform()->get_localScale();
    const ZizavEngine::Vector3 boardSize = panel->board->get_transform()->get_localScale();
    EXPECT_NEAR(Variants::kBackdropSize[0], veilSize.x * boardSize.x, 1e-3f);
    EXPECT_NEAR(Variants::kBackdropSize[1], veilSize.y * boardSize.y, 1e-3f);
    // Only the filtered groups are shown, and the wing's group stands at the view's left edge.
    EXPECT_EQ(nullptr, panel->GetView(PartTypes::kPropeller, 0));
    ZizavEngine::GameObject* wing = panel->GetView(PartTypes::kWing, 0);
    ASSERT_TRUE(IsAlive(wing));
    EXPECT_NEAR(panel->GetSnapTarget(-wing->get_transform()->get_localPosition().x), panel->get_ContentX(), 1e-4f);
    // The two groups fit the view: the row stands at its start, half way on the bar, and every
    // snap target is its start.
    const float hw = panel->GetHalfViewWidth();
    ASSERT_LT(panel->get_ContentWidth(), 2.0f * hw);
    EXPECT_FLOAT_EQ(-hw, panel->GetScrollMinX());
    EXPECT_FLOAT_EQ(-hw, panel->GetScrollMaxX());
    EXPECT_FLOAT_EQ(-hw, panel->get_ContentX());
    for (float x : {-20.0f, -hw, 0.0f, 5.0f})
    {
        EXPECT_FLOAT_EQ(0.5f, panel->GetScrollFraction(x)) << x;
        EXPECT_FLOAT_EQ(-hw, panel->GetSnapTarget(x)) << x;
    }
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::InputBlocker::RaiseKeyPressed(27); }));
    EXPECT_FALSE(panel->get_IsOpen());
    EXPECT_EQ(1, s_Closed);
    EXPECT_FALSE(Cobblecart::ModalBackdrop::get_IsShown());
    ASSERT_TRUE(s_Harness->Step([&] {
        panel->Close();
        EXPECT_TRUE(panel->SetFocusPartType(0));
        panel->Show();
    }));
    EXPECT_EQ(1, s_Closed);
    EXPECT_TRUE(IsAlive(panel->GetView(PartTypes::kPropeller, 0)));
    EXPECT_FLOAT_EQ(panel->GetScrollMaxX(), panel->get_ContentX());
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

// The boot scene's rotation lives on in the level, ready with the groups the shipped tables name:
// the frame box's for the first offer, four to rotate through. Given groups, it reads them; the
// first offer comes from
// the first group and leaves the rotation as it was; a later offer uses up its group, also for a
// reload.
TEST_F(GameVariantStartup, CollectibleGroupsOfferTheFirstGroupFirstAndThenUseUpTheirGroup)
{
    using Cobblecart::CollectibleGroupRotation;
    ASSERT_NE(nullptr, Open());
    CollectibleGroupRotation* rotation = Cobblecart::GenericSingleton<CollectibleGroupRotation>::GetStoredInstance();
    ASSERT_TRUE(IsAlive(rotation));
    EXPECT_EQ(std::string(CollectibleGroupRotation::RotationObjectName), Text(rotation->get_gameObject()->get_name()));
    EXPECT_EQ(rotation, CollectibleGroupRotation::GetOrCreate());
    EXPECT_TRUE(Cobblecart::GameDataTable::get_IsLoaded());
    EXPECT_TRUE(rotation->get_IsReady());
    EXPECT_EQ(PartTypes::kFrameBox, rotation->get_FirstGroup());
    ASSERT_EQ(static_cast<std::int32_t>(std::size(Variants::kRotationGroupPrefabs)), rotation->get_CandidateCount());
    for (std::int32_t i = 0; i < rotation->get_CandidateCount(); ++i)
        EXPECT_EQ(Manifest::Level::kPrefabTypes[Variants::kRotationGroupPrefabs[i]], rotation->GetCandidate(i)) << i;
    EXPECT_FALSE(rotation->AllGroupsUsed());
    Cobblecart::BasePart* steel = Variant(0);
    Cobblecart::BasePart* gold = Variant(1);
    ASSERT_NE(nullptr, gold);
    const std::string frameBox = Manifest::Variants::PartTypeName(PartTypes::kFrameBox);
    const std::string wheel = Manifest::Variants::PartTypeName(PartTypes::kWheel);
    Cobblecart::GameDataTable::SetValue(CollectibleGroupRotation::FirstGroupTable, CollectibleGroupRotation::FirstGroupEntry, frameBox);
    Cobblecart::GameDataTable::SetValue(CollectibleGroupRotation::RotationTable, CollectibleGroupRotation::GroupCountEntry, "2");
    Cobblecart::GameDataTable::SetValue(CollectibleGroupRotation::RotationTable, std::string(CollectibleGroupRotation::GroupEntryPrefix) + "0", wheel);
    Cobblecart::GameDataTable::SetValue(CollectibleGroupRotation::RotationTable, std::string(CollectibleGroupRotation::GroupEntryPrefix) + "1", frameBox);
    CollectibleGroupRotation::SetFirstOfferDone(false);
    CollectibleGroupRotation::SetUsedGroupCount(0);
    rotation->MarkGroupUsed(PartTypes::kFrameBox, false);
    rotation->MarkGroupUsed(PartTypes::kWheel, false);
    rotation->LoadGroups();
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
    Cobblecart::GameDataTable::SetValue(CollectibleGroupRotation::RotationTable, std::string(CollectibleGroupRotation::GroupEntryPrefix) + "1", "NoSuchPart");
    auto* other = Cobblecart::AddComponentTo<CollectibleGroupRotation>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("OtherRotation")));
    ASSERT_TRUE(IsAlive(other));
    other->LoadGroups();
    EXPECT_FALSE(other->get_IsReady());
    EXPECT_EQ(1, other->get_CandidateCount());
    ZizavEngine::Object::DestroyImmediate(other->get_gameObject());

    // The registry's flagged picks ask the rotation first: its first offer comes even where the
    // registry's own walk finds none (the gold without flag C).
    CollectibleGroupRotation::SetFirstOfferDone(false);
    CollectibleGroupRotation::SetUsedGroupCount(0);
    const bool goldFlagC = gold->flagB;
    gold->flagA = true;
    gold->flagB = false;
    ASSERT_FALSE(rotation->AllGroupsUsed());
    EXPECT_EQ(gold, ObjectNameFlags::PickRandomFlagC(gold->variantCategory, 0));
    EXPECT_TRUE(CollectibleGroupRotation::IsFirstOfferDone());
    gold->flagB = goldFlagC;

    steel->flagA = steelFlag;
    gold->flagA = goldFlag;
    CollectibleGroupRotation::SetFirstOfferDone(false);
    CollectibleGroupRotation::SetUsedGroupCount(0);
    rotation->MarkGroupUsed(PartTypes::kWheel, false);
}
}

// The open button's host opens the panel for the level's tray: building waits in game state 20
// until the panel closes; its binder gives each slot a call back by name, and a tap on an
// unlocked variant chooses it once (its reward the first time only), saved and announced once.
// A locked variant takes no tap. The host's badge shows while a tray part has a new variant.
TEST_F(GameVariantStartup, TheButtonsHostHoldsBuildingWhileItsBinderChoosesATappedVariant)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::PartVariantPanel* panel = Cobblecart::PartVariantPanel::get_Instance();
    ASSERT_NE(nullptr, panel);
    auto* host = Cobblecart::GetComponentOf<Cobblecart::VariantPanelHost>(panel->openButton);
    ASSERT_NE(nullptr, host);
    ASSERT_TRUE(IsAlive(host->newMarker));
    ASSERT_NE(nullptr, Cobblecart::ExperienceMeter::get_Instance());
    Cobblecart::BasePart* steel = Variant(0);
    Cobblecart::BasePart* gold = Variant(1);
    ASSERT_FALSE(ObjectNameFlags::IsSet(gold));
    ASSERT_TRUE(s_Harness->Step([&] {
        ObjectNameFlags::Set(steel, "test");
        ObjectNameFlags::SetNewMark(steel, false);
        EXPECT_FALSE(host->HasNewVariant());
        host->RefreshNewMarker();
    }));
    EXPECT_FALSE(host->newMarker->get_activeSelf());
    // The filter is the tray's part types, in its order.
    Cobblecart::PartTrayController* tray = m_Level->GetBuildScreen();
    ASSERT_NE(nullptr, host->partTypes);
    ASSERT_GE(host->partTypes->Count(), tray->GetEntryCount());
    for (int i = 0; i < tray->GetEntryCount(); ++i)
        EXPECT_EQ(tray->GetEntryType(i), (*host->partTypes)[i]) << i;

    ASSERT_TRUE(Tap(ScreenOf(Variants::kOpenButtonAt[0], Variants::kOpenButtonAt[1])));
    ASSERT_TRUE(panel->get_IsOpen());
    EXPECT_EQ(Cobblecart::GameState::PartVariants, m_Level->get_GameState());
    Cobblecart::VariantSlotBinder* binder = host->binder;
    ASSERT_TRUE(IsAlive(binder));
    EXPECT_EQ(host->get_gameObject(), binder->get_gameObject());
    EXPECT_EQ(host, binder->owner);
    // Only the tray's part types have groups.
    EXPECT_EQ(nullptr, panel->GetView(PartTypes::kPropeller, 0));
    // The frame box's own look is its category 0; its variants are of theirs, each slot calling
    // the binder with the part type and the variant index.
    auto* own = panel->GetViews(PartTypes::kFrameBox, 0);
    ASSERT_NE(nullptr, own);
    ASSERT_EQ(1, own->Count());
    EXPECT_EQ(panel->GetView(PartTypes::kFrameBox, 0), (*own)[0]);
    EXPECT_EQ(nullptr, panel->GetViews(PartTypes::kFrameBox, 4));
    ZizavEngine::GameObject* steelView = panel->GetView(PartTypes::kFrameBox, 1);
    ZizavEngine::GameObject* goldView = panel->GetView(PartTypes::kFrameBox, 2);
    ASSERT_TRUE(IsAlive(steelView));
    ASSERT_TRUE(IsAlive(goldView));
    auto* looks = panel->GetViews(PartTypes::kFrameBox, steel->variantCategory);
    ASSERT_NE(nullptr, looks);
    EXPECT_EQ(steelView, (*looks)[0]);
    auto* goldLooks = panel->GetViews(PartTypes::kFrameBox, gold->variantCategory);
    ASSERT_NE(nullptr, goldLooks);
    EXPECT_EQ(goldView, (*goldLooks)[goldLooks->Count() - 1]);
    auto* call = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(steelView)->get_Invocation();
    ASSERT_NE(nullptr, call);
    EXPECT_EQ(binder->get_gameObject(), call->gameObject);
    EXPECT_EQ(std::string(Cobblecart::VariantSlotBinder::kTapMethodName), Text(call->methodName));
    EXPECT_TRUE(call->get_IsResolved());

    s_Chosen = 0;
    s_Experience = 0;
    Cobblecart::TypedEvent<Cobblecart::VariantChosenEvent>::AddListener(nullptr, &HeardChosen);
    Cobblecart::TypedEvent<Cobblecart::ExperienceChangedEvent>::AddListener(nullptr, &HeardExperience);
    const bool rewardedBefore = ObjectNameFlags::IsRewardMarked(steel);
    // The locked gold is refused.
    ASSERT_TRUE(Tap(ScreenOfObject(goldView)));
    EXPECT_EQ(0, s_Chosen);
    // The steel is chosen once, its reward granted the first time only.
    ASSERT_TRUE(Tap(ScreenOfObject(steelView)));
    EXPECT_EQ(1, s_Chosen);
    EXPECT_EQ(1, ObjectNameFlags::GetKindCount(PartTypes::kFrameBox));
    EXPECT_TRUE(ObjectNameFlags::IsRewardMarked(steel));
    EXPECT_EQ(rewardedBefore ? 0 : 1, s_Experience);
    s_Experience = 0;
    ASSERT_TRUE(Tap(ScreenOfObject(steelView)));
    EXPECT_EQ(2, s_Chosen);
    EXPECT_EQ(0, s_Experience);
    // The tray places the chosen look next.
    int slot = -1;
    Cobblecart::PartCounter* entry = FrameEntry(slot);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(1, entry->variantIndex);

    // Closed, building goes on. An unlock of the gold shows the host's badge at once.
    ASSERT_TRUE(Tap(ScreenOfObject(panel->closeButton)));
    EXPECT_FALSE(panel->get_IsOpen());
    EXPECT_EQ(Cobblecart::GameState::Building, m_Level->get_GameState());
    EXPECT_FALSE(host->newMarker->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { ObjectNameFlags::Set(gold, "test"); }));
    EXPECT_TRUE(host->newMarker->get_activeSelf());

    // Opened again: one binder, the new slots call it too, and the unlocked gold is chosen with
    // its new mark cleared; the badge goes as the panel closes.
    ASSERT_TRUE(Tap(ScreenOf(Variants::kOpenButtonAt[0], Variants::kOpenButtonAt[1])));
    ASSERT_TRUE(panel->get_IsOpen());
    EXPECT_EQ(binder, host->binder);
    EXPECT_EQ(1, static_cast<int>(host->get_gameObject()->GetComponents(Cobblecart::TypeOfClass<Cobblecart::VariantSlotBinder>())->Length()));
    ZizavEngine::GameObject* again = panel->GetView(PartTypes::kFrameBox, 2);
    ASSERT_TRUE(IsAlive(again));
    EXPECT_NE(goldView, again);
    EXPECT_EQ(binder->get_gameObject(), Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(again)->get_Invocation()->gameObject);
    ASSERT_TRUE(Tap(ScreenOfObject(again)));
    EXPECT_EQ(3, s_Chosen);
    EXPECT_EQ(2, ObjectNameFlags::GetKindCount(PartTypes::kFrameBox));
    EXPECT_FALSE(ObjectNameFlags::IsMarkedNew(gold));
    Cobblecart::TypedEvent<Cobblecart::VariantChosenEvent>::RemoveListener(nullptr, &HeardChosen);
    Cobblecart::TypedEvent<Cobblecart::ExperienceChangedEvent>::RemoveListener(nullptr, &HeardExperience);
    // A state set while it is open closes it; the close brings the state found at opening back.
    ASSERT_TRUE(s_Harness->Step([&] { m_Level->SetGameState(Cobblecart::GameState::OverviewWhileBuilding); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(panel->get_IsOpen());
    EXPECT_EQ(Cobblecart::GameState::Building, m_Level->get_GameState());
    EXPECT_FALSE(host->newMarker->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(panel->SelectVariant(PartTypes::kFrameBox, 0));
        EXPECT_TRUE(host->IsProgressEnough(12345));
    }));
}

// The panel's link leaves for the shop's page through the panel host: the shop (the purchase
// manager's, reachable in the level) opens at that page with the panel and the level's screens
// hidden, and its close brings the panel back with the level's screens, its slots wired again and
// the close callback it was opened with, so that closing it still ends the held building; where
// the host has no shop panel to show, the panel comes straight back the same way.
TEST_F(GameVariantStartup, ThePanelComesBackFromItsLinkWithItsCloseCallback)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::PartVariantPanel* panel = Cobblecart::PartVariantPanel::get_Instance();
    ASSERT_NE(nullptr, panel);
    auto* host = Cobblecart::GetComponentOf<Cobblecart::VariantPanelHost>(panel->openButton);
    ASSERT_NE(nullptr, host);
    Cobblecart::GameStateScreens* hud = m_Level->get_LevelUi();
    ASSERT_NE(nullptr, hud);
    Cobblecart::PanelHost* shop = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    ASSERT_TRUE(IsAlive(shop));
    ASSERT_TRUE(shop->HasPanel());
    ZizavEngine::GameObject* shopObject = shop->panelObject;
    auto* shopPanel = Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(shopObject);
    ASSERT_NE(nullptr, shopPanel);
    ASSERT_FALSE(shopObject->get_activeSelf());
    for (const bool withShop : {true, false})
    {
        SCOPED_TRACE(withShop ? "with the shop" : "without a shop panel");
        ASSERT_TRUE(Tap(ScreenOf(Variants::kOpenButtonAt[0], Variants::kOpenButtonAt[1])));
        ASSERT_TRUE(panel->get_IsOpen());
        ASSERT_EQ(Cobblecart::GameState::PartVariants, m_Level->get_GameState());
        const int generation = panel->get_ViewGeneration();
        ASSERT_TRUE(s_Harness->Step([&] {
            shop->panelObject = withShop ? shopObject : nullptr;
            panel->OpenLinkedPanel();
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        if (withShop)
        {
            EXPECT_FALSE(panel->get_IsOpen());
            EXPECT_FALSE(hud->get_gameObject()->get_activeSelf());
            ASSERT_TRUE(shopObject->get_activeInHierarchy());
            ASSERT_NE(nullptr, shopPanel->pages);
            ASSERT_GE(shopPanel->currentPage, 0);
            ASSERT_LT(shopPanel->currentPage, shopPanel->pages->Length());
            EXPECT_EQ(std::string(Variants::LinkedPanelName), (*shopPanel->pages)[shopPanel->currentPage]->get_name()->ToUtf8());
            ASSERT_TRUE(s_Harness->Step([&] { shopPanel->Close(); }));
            ASSERT_TRUE(s_Harness->Frames(1));
            EXPECT_FALSE(shopObject->get_activeSelf());
        }
        ASSERT_TRUE(s_Harness->Step([&] { shop->panelObject = shopObject; }));
        EXPECT_TRUE(panel->get_IsOpen());
        EXPECT_TRUE(hud->get_gameObject()->get_activeSelf());
        EXPECT_EQ(Cobblecart::GameState::PartVariants, m_Level->get_GameState());
        EXPECT_GT(panel->get_ViewGeneration(), generation);
        ZizavEngine::GameObject* own = panel->GetView(PartTypes::kFrameBox, 0);
        ASSERT_TRUE(IsAlive(own));
        EXPECT_EQ(host->binder->get_gameObject(), Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(own)->get_Invocation()->gameObject);
        // The screens hide and show on the level's HUD.
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::LevelOverlay::Hide(m_Level);
            EXPECT_FALSE(hud->get_gameObject()->get_activeSelf());
            Cobblecart::LevelOverlay::Show(m_Level);
        }));
        EXPECT_TRUE(hud->get_gameObject()->get_activeSelf());
        ASSERT_TRUE(Tap(ScreenOfObject(panel->closeButton)));
        EXPECT_FALSE(panel->get_IsOpen());
        EXPECT_EQ(Cobblecart::GameState::Building, m_Level->get_GameState());
    }
}

// The groups stand left to right in the order of the catalogue's order text: its lines that
// name a part type, in text order; each listed type with variants has its group there.
TEST_F(GameVariantStartup, TheGroupsStandInTheOrderOfTheCataloguesOrderText)
{
    Cobblecart::PartVariantPanel* panel = OpenPanel();
    ASSERT_NE(nullptr, panel);
    Cobblecart::LevelCatalog* catalogue = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, catalogue);
    ASSERT_NE(nullptr, catalogue->displayOrderText);
    std::vector<std::int32_t> named;
    const std::string text = catalogue->displayOrderText->get_text()->ToUtf8();
    for (std::size_t at = 0, next = 0; at < text.size(); at = next + 1)
    {
        next = std::min(text.find('\n', at), text.size());
        for (int type : Manifest::Level::kPrefabTypes)
            if (text.substr(at, next - at) == Manifest::Variants::PartTypeName(type))
                named.push_back(type);
    }
    System::Collections::Generic::List<std::int32_t>* order = panel->get_PartOrder();
    ASSERT_NE(nullptr, order);
    ASSERT_EQ(named.size(), static_cast<size_t>(order->Count()));
    for (size_t i = 0; i < named.size(); ++i)
        EXPECT_EQ(named[i], (*order)[static_cast<std::int32_t>(i)]) << i;
    // The groups' first slots, in that order, stand ever further right.
    float last = -1e9f;
    int groups = 0;
    for (std::int32_t type : named)
        if (ZizavEngine::GameObject* first = panel->GetView(type, 0))
        {
            EXPECT_GT(first->get_transform()->get_position().x, last) << type;
            last = first->get_transform()->get_position().x;
            ++groups;
        }
    EXPECT_EQ(panel->get_EntryCount(), groups);
}

// Opened by its host, the panel shows only the tray's part types and its filter bar in the
// filtered look; a touch on the bar shows every group in the other look, and a second brings the
// filter back, the bar wearing a badge while a group it hides has a new variant.
TEST_F(GameVariantStartup, TheFilterBarSwitchesBetweenTheTraysGroupsAndEveryGroup)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::PartVariantPanel* panel = Cobblecart::PartVariantPanel::get_Instance();
    ASSERT_NE(nullptr, panel);
    auto* host = Cobblecart::GetComponentOf<Cobblecart::VariantPanelHost>(panel->openButton);
    ASSERT_NE(nullptr, host);
    ZizavEngine::GameObject* bar = panel->filterBar;
    ASSERT_TRUE(IsAlive(bar));
    ZizavEngine::Transform* filtered = bar->get_transform()->Find(System::String::New(Variants::FilterToggleOnName));
    ZizavEngine::Transform* all = bar->get_transform()->Find(System::String::New(Variants::FilterToggleOffName));
    ZizavEngine::Transform* holder = bar->get_transform()->Find(System::String::New(Variants::MarkerHolderName));
    ASSERT_NE(nullptr, filtered);
    ASSERT_NE(nullptr, all);
    ASSERT_NE(nullptr, holder);
    Cobblecart::BasePart* blue = Cobblecart::LevelPartPrefabs(*m_Level).GetVariantSet(PartTypes::kPropeller)->GetVariant(1);
    ASSERT_NE(nullptr, blue);
    // An earlier test may have unlocked it and cleared its mark: the mark is given the first
    // time only.
    std::string newKey = Variants::NewMarkKeyFormat;
    newKey.replace(newKey.find("{0}"), 3, Text(blue->get_gameObject()->get_name()));
    ASSERT_TRUE(s_Harness->Step([&] {
        ObjectNameFlags::Set(blue, "test");
        Cobblecart::GameProgress::DeleteKey(newKey);
        ObjectNameFlags::SetNewMark(blue, true);
    }));
    ASSERT_TRUE(ObjectNameFlags::IsMarkedNew(blue));

    ASSERT_TRUE(Tap(ScreenOf(Variants::kOpenButtonAt[0], Variants::kOpenButtonAt[1])));
    ASSERT_TRUE(panel->get_IsOpen());
    ASSERT_TRUE(bar->get_activeInHierarchy());
    const struct
    {
        bool showAll;
        bool propellerShown;
        int badges;
    } steps[] = {{true, true, 0}, {false, false, 1}};
    EXPECT_FALSE(panel->get_ShowAll());
    EXPECT_TRUE(filtered->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(all->get_gameObject()->get_activeSelf());
    EXPECT_EQ(nullptr, panel->GetView(PartTypes::kPropeller, 0));
    // The toggle moves the slots it made at the opening and hides the filtered groups' slots.
    ZizavEngine::GameObject* firstOwn = panel->GetView(PartTypes::kFrameBox, 0);
    ZizavEngine::GameObject* propeller = nullptr;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.showAll);
        const ZizavEngine::Vector3 at = bar->get_transform()->get_position();
        ASSERT_TRUE(Tap(ScreenOf(at.x, at.y)));
        ASSERT_TRUE(panel->get_IsOpen());
        EXPECT_EQ(step.showAll, panel->get_ShowAll());
        EXPECT_EQ(!step.showAll, filtered->get_gameObject()->get_activeSelf());
        EXPECT_EQ(step.showAll, all->get_gameObject()->get_activeSelf());
        EXPECT_EQ(step.propellerShown, IsAlive(panel->GetView(PartTypes::kPropeller, 0)));
        // The new slots are the binder's, as at the opening.
        ZizavEngine::GameObject* own = panel->GetView(PartTypes::kFrameBox, 0);
        ASSERT_TRUE(IsAlive(own));
        EXPECT_EQ(firstOwn, own);
        if (step.propellerShown)
            propeller = panel->GetView(PartTypes::kPropeller, 0);
        else
        {
            ASSERT_TRUE(IsAlive(propeller));
            EXPECT_FALSE(propeller->get_activeSelf());
        }
        auto* call = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(own)->get_Invocation();
        ASSERT_NE(nullptr, call);
        EXPECT_EQ(host->binder->get_gameObject(), call->gameObject);
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(step.badges, holder->get_childCount());
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        ObjectNameFlags::SetNewMark(blue, false);
        panel->Close();
    }));
}

// The chosen look stands out: the other slots of its part type are drawn with tinted copies of
// their materials, a locked one with the grey material and its darker tint; the badge and the
// lock keep their own looks. Another choice moves the untinted look to its slot.
TEST_F(GameVariantStartup, TheChosenSlotIsUntintedTheOthersTintedAndALockedOneGrey)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::BasePart* steel = Variant(0);
    Cobblecart::BasePart* gold = Variant(1);
    ASSERT_NE(nullptr, steel);
    ASSERT_NE(nullptr, gold);
    const int chosenBefore = ObjectNameFlags::GetKindCount(PartTypes::kFrameBox);
    // An earlier test may have unlocked the gold: it is locked again for this one.
    const std::string goldKey = Cobblecart::RewardFormat(Manifest::Rewards::kPartFlagFormat, Text(gold->get_gameObject()->get_name()));
    const bool goldWasSet = Cobblecart::GameProgress::HasKey(goldKey);
    const std::string goldLabel = Cobblecart::GameProgress::GetString(goldKey, "");
    ASSERT_TRUE(s_Harness->Step([&] {
        ObjectNameFlags::Set(steel, "test");
        ObjectNameFlags::SetKindCount(PartTypes::kFrameBox, 0);
        Cobblecart::GameProgress::DeleteKey(goldKey);
    }));
    ASSERT_FALSE(ObjectNameFlags::IsSet(gold));
    Cobblecart::PartVariantPanel* panel = OpenPanel(false);
    ASSERT_NE(nullptr, panel);

    const auto colorOf = [](ZizavEngine::Renderer* renderer) { return renderer->get_sharedMaterial()->get_color(); };
    const auto same = [](ZizavEngine::Color c, const float(&want)[4]) {
        return std::fabs(c.r - want[0]) < 1e-4f && std::fabs(c.g - want[1]) < 1e-4f && std::fabs(c.b - want[2]) < 1e-4f && std::fabs(c.a - want[3]) < 1e-4f;
    };
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The renderers of a slot's own look (its plate and the part's picture), not its markers.
    const auto looks = [](ZizavEngine::GameObject* view) {
        std::vector<ZizavEngine::Renderer*> found;
        auto* all = view->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::Renderer>(), true);
        for (int i = 0; all != nullptr && i < all->Length(); ++i)
        {
            auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*all)[i]);
            const std::string name = Text(renderer->get_gameObject()->get_name());
            const std::string parent = Text(renderer->get_transform()->get_parent()->get_gameObject()->get_name());
            if (name != Variants::LockedChildName && name != Variants::NewBadgeName && parent != Variants::LockedChildName && parent != Variants::NewBadgeName)
                found.push_back(renderer);
        }
        return found;
    };
    const struct
    {
        int chosen;
    } steps[] = {{0}, {1}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.chosen);
        if (step.chosen != 0)
        {
            ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(panel->SelectVariant(PartTypes::kFrameBox, step.chosen)); }));
        }
        for (int index = 0; index < 3; ++index)
        {
            SCOPED_TRACE(index);
            ZizavEngine::GameObject* view = panel->GetView(PartTypes::kFrameBox, index);
            ASSERT_TRUE(IsAlive(view));
            const std::vector<ZizavEngine::Renderer*> own = looks(view);
            ASSERT_GE(own.size(), 2u);
            for (ZizavEngine::Renderer* renderer : own)
            {
                const std::string material = Text(renderer->get_sharedMaterial()->get_name());
                if (index == 2)
                {
                    EXPECT_EQ(std::string(Variants::kLockedMaterial), material);
                    EXPECT_TRUE(same(colorOf(renderer), Variants::kGreyTintColor));
                }
                else
                {
                    EXPECT_EQ(std::string(Manifest::Level::kPartSpriteMaterial), material);
                    EXPECT_TRUE(same(colorOf(renderer), index == step.chosen ? white : Variants::kTintColor));
                }
            }
        }
        // The lock keeps its own look.
        ZizavEngine::Transform* lock = panel->GetView(PartTypes::kFrameBox, 2)->get_transform()->Find(System::String::New(Variants::LockedChildName));
        ASSERT_NE(nullptr, lock);
        auto* lockLook = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(lock->get_gameObject());
        ASSERT_NE(nullptr, lockLook);
        EXPECT_TRUE(same(colorOf(lockLook), white));
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        ObjectNameFlags::SetKindCount(PartTypes::kFrameBox, chosenBefore);
        if (goldWasSet)
            Cobblecart::GameProgress::SetString(goldKey, goldLabel);
        panel->Close();
    }));
}

// A slot scrolled out of the view takes no tap; back in the view it shows its variant as it is
// now: one unlocked while the panel stayed open has lost its lock and grey look, wears its new
// badge and is chosen by a tap.
TEST_F(GameVariantStartup, ASlotBackInTheViewShowsItsVariantAsItIsNow)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::BasePart* gold = Variant(1);
    ASSERT_NE(nullptr, gold);
    const int chosenBefore = ObjectNameFlags::GetKindCount(PartTypes::kFrameBox);
    const std::string goldKey = Cobblecart::RewardFormat(Manifest::Rewards::kPartFlagFormat, Text(gold->get_gameObject()->get_name()));
    const bool goldWasSet = Cobblecart::GameProgress::HasKey(goldKey);
    const std::string goldLabel = Cobblecart::GameProgress::GetString(goldKey, "");
    ASSERT_TRUE(s_Harness->Step([&] {
        ObjectNameFlags::SetKindCount(PartTypes::kFrameBox, 0);
        Cobblecart::GameProgress::DeleteKey(goldKey);
    }));
    Cobblecart::PartVariantPanel* panel = OpenPanel(false);
    ASSERT_NE(nullptr, panel);
    ZizavEngine::GameObject* goldView = panel->GetView(PartTypes::kFrameBox, 2);
    ASSERT_TRUE(IsAlive(goldView));
    ASSERT_TRUE(Cobblecart::PartVariantPanel::IsSlotDrawn(goldView));
    auto* button = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(goldView);
    ASSERT_NE(nullptr, button);
    const auto lockShown = [&] {
        ZizavEngine::Transform* lock = goldView->get_transform()->Find(System::String::New(Variants::LockedChildName));
        return IsAlive(lock) && lock->get_gameObject()->get_activeSelf();
    };
    const auto plateMaterial = [&] { return Text(Cobblecart::GetComponentOf<ZizavEngine::Renderer>(goldView)->get_sharedMaterial()->get_name()); };
    ASSERT_TRUE(lockShown());
    ASSERT_EQ(std::string(Variants::kLockedMaterial), plateMaterial());

    // Out of the view: no tap reaches it. The gold is unlocked meanwhile.
    ASSERT_TRUE(s_Harness->Step([&] { panel->ScrollToFraction(1.0f); }));
    ASSERT_TRUE(Settle(panel));
    ASSERT_FALSE(Cobblecart::PartVariantPanel::IsSlotDrawn(goldView));
    EXPECT_FALSE(button->get_enabled());
    ASSERT_TRUE(s_Harness->Step([&] { ObjectNameFlags::Set(gold, "test"); }));
    ASSERT_TRUE(ObjectNameFlags::IsMarkedNew(gold));

    // Back in the view it is the unlocked gold: no lock, its plate's own material (tinted, as it
    // is not the chosen one), a new badge, and a tap chooses it.
    ASSERT_TRUE(s_Harness->Step([&] { panel->ScrollToFraction(0.0f); }));
    ASSERT_TRUE(Settle(panel));
    ASSERT_TRUE(Cobblecart::PartVariantPanel::IsSlotDrawn(goldView));
    EXPECT_TRUE(button->get_enabled());
    EXPECT_FALSE(lockShown());
    EXPECT_EQ(std::string(Manifest::Level::kPartSpriteMaterial), plateMaterial());
    EXPECT_NE(nullptr, Cobblecart::PartVariantPanel::FindMarker(goldView, Variants::NewBadgeName));
    ASSERT_TRUE(Tap(ScreenOfObject(goldView)));
    EXPECT_EQ(2, ObjectNameFlags::GetKindCount(PartTypes::kFrameBox));

    ASSERT_TRUE(s_Harness->Step([&] {
        ObjectNameFlags::SetNewMark(gold, false);
        ObjectNameFlags::SetKindCount(PartTypes::kFrameBox, chosenBefore);
        if (goldWasSet)
            Cobblecart::GameProgress::SetString(goldKey, goldLabel);
        else
            Cobblecart::GameProgress::DeleteKey(goldKey);
        panel->Close();
    }));
}

// Each group is a grid: row r holds the variants of category r, the own look in row 0, and the
// rows stand one spacing apart; a group is as wide as its widest row, and the next starts after
// it and the group spacing. Each column's x is recorded once, ascending.
TEST_F(GameVariantStartup, EachGroupHasARowPerCategoryAndIsAsWideAsItsWidestRow)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    // The steel is listed once unlocked; the gold is offered while locked.
    ASSERT_TRUE(s_Harness->Step([&] { ObjectNameFlags::Set(Variant(0), "test"); }));
    Cobblecart::PartVariantPanel* panel = OpenPanel(false);
    ASSERT_NE(nullptr, panel);
    const float top = Variants::kRowSpacing + 2.0f + Variants::kFirstRowOffset;
    const struct
    {
        int partType;
        int variantIndex;
        int row;
        int column;
    } cells[] = {
        {PartTypes::kFrameBox, 0, 0, 0},
        {PartTypes::kFrameBox, 1, 1, 0},
        {PartTypes::kFrameBox, 2, 2, 0},
        {PartTypes::kPropeller, 0, 0, 0},
        {PartTypes::kPropeller, 1, 3, 0},
        {PartTypes::kPropeller, 2, 3, 1},
        {PartTypes::kPropeller, 3, 3, 2},
        {PartTypes::kPropeller, 4, 3, 3},
    };
    for (const auto& cell : cells)
    {
        SCOPED_TRACE(cell.partType * 10 + cell.variantIndex);
        ZizavEngine::GameObject* view = panel->GetView(cell.partType, cell.variantIndex);
        ZizavEngine::GameObject* first = panel->GetView(cell.partType, 0);
        ASSERT_TRUE(IsAlive(view));
        const ZizavEngine::Vector3 at = view->get_transform()->get_localPosition();
        const float rowY = cell.row == 0 ? top : Variants::kRowSpacing + 2.0f - Variants::kRowSpacing * static_cast<float>(cell.row);
        EXPECT_NEAR(rowY, at.y, 1e-4f);
        EXPECT_NEAR(first->get_transform()->get_localPosition().x + Variants::kColumnSpacing * static_cast<float>(cell.column), at.x, 1e-4f);
    }
    // The frame box's group is one column wide; the propeller's last row holds its two variants
    // of each of the last two categories.
    EXPECT_EQ(1, panel->FindEntry(PartTypes::kFrameBox)->GetColumnCount());
    EXPECT_EQ(4, panel->FindEntry(PartTypes::kPropeller)->GetColumnCount());
    float width = 0.0f;
    int groups = 0;
    int columns = 0;
    for (int o = 0; o < panel->get_PartOrder()->Count(); ++o)
    {
        Cobblecart::PartVariantPanelEntry* entry = panel->FindEntry((*panel->get_PartOrder())[o]);
        ZizavEngine::GameObject* first = entry != nullptr ? panel->GetView(entry->partType, 0) : nullptr;
        if (!IsAlive(first))
            continue;
        const float x0 = Variants::kGroupSpacing * static_cast<float>(groups) + Variants::kColumnSpacing * static_cast<float>(columns);
        EXPECT_NEAR(x0, first->get_transform()->get_localPosition().x, 1e-4f);
        width = x0 + Variants::kColumnSpacing * static_cast<float>(entry->GetColumnCount() - 1);
        ++groups;
        columns += entry->GetColumnCount();
    }
    EXPECT_EQ(panel->get_EntryCount(), groups);
    EXPECT_NEAR(width, panel->get_ContentWidth(), 1e-4f);
    ASSERT_EQ(columns, panel->get_ColumnCount());
    for (int i = 1; i < panel->get_ColumnCount(); ++i)
        EXPECT_LT(panel->GetColumnPosition(i - 1), panel->GetColumnPosition(i));
}

// A chosen variant sounds by its tags: the first of the catalogue's variant sounds, one of them
// at random, or the third; a variant without tags is silent.
TEST_F(GameVariantStartup, AChosenVariantSoundsByItsTags)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    ASSERT_TRUE(s_Harness->Step([&] { ObjectNameFlags::Set(Variant(0), "test"); }));
    Cobblecart::PartVariantPanel* panel = OpenPanel(false);
    ASSERT_NE(nullptr, panel);
    Cobblecart::LevelCatalog* catalogue = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, catalogue);
    ASSERT_NE(nullptr, catalogue->variantSounds);
    ASSERT_EQ(3, catalogue->variantSounds->Length());
    ASSERT_TRUE(Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::IsInstantiated());
    ZizavEngine::Transform* manager = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance()->get_transform();
    // The copies of each variant sound now playing under the manager.
    const auto playing = [&](int sound) {
        int n = 0;
        for (int i = 0; i < manager->get_childCount(); ++i)
            n += Text(manager->GetChild(i)->get_gameObject()->get_name()).find(Variants::kVariantSounds[sound]) != std::string::npos ? 1 : 0;
        return n;
    };
    const struct
    {
        int partType;
        const char* variant;
        bool allowed[3];
        int copies;
    } cases[] = {
        {PartTypes::kFrameBox, Variants::kFrameBoxVariants[0], {false, false, true}, 1},
        {PartTypes::kFrameBox, Variants::kFrameBoxVariants[1], {true, false, false}, 1},
        {PartTypes::kPropeller, Variants::kMoreVariants[4], {true, false, false}, 1},
        {PartTypes::kPropeller, Variants::kRowEndVariants[4], {true, true, true}, 1},
        {PartTypes::kFrameBox, Variants::PartTypeName(PartTypes::kFrameBox), {false, false, false}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.variant);
        int before[3];
        for (int i = 0; i < 3; ++i)
            before[i] = playing(i);
        ASSERT_TRUE(s_Harness->Step([&] { panel->PlayVariantSound(c.partType, System::String::New(c.variant)); }));
        int added = 0;
        for (int i = 0; i < 3; ++i)
        {
            const int more = playing(i) - before[i];
            added += more;
            if (!c.allowed[i])
            {
                EXPECT_EQ(0, more) << i;
            }
        }
        EXPECT_EQ(c.copies, added);
    }
}

// The panel leaves out the part types without looks by their numbers, lists the plain wheel (38
// here) and every other part of the game, and the special part only while its key is saved.
TEST_F(GameVariantStartup, ThePanelListsEveryPartButThoseWithoutLooksAndTheSpecialPartOnlyWithItsKey)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::DeleteKey(Variants::SpecialPartKey); }));
    const struct
    {
        int partType;
        bool listed;
    } cases[] = {{37, false}, {48, false}, {49, false}, {Variants::kSpecialPartType, false}, {PartTypes::kWheel, true}, {PartTypes::kCore, true}, {PartTypes::kFrameBox, true},
        {PartTypes::kBalloon, true}, {PartTypes::kDriveWheel, true}};
    for (const auto& c : cases)
        EXPECT_EQ(c.listed, Cobblecart::PartVariantPanel::IsPartTypeListed(c.partType)) << c.partType;
    for (int type : Level::kPrefabTypes)
        EXPECT_TRUE(Cobblecart::PartVariantPanel::IsPartTypeListed(type)) << type;
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetBool(Variants::SpecialPartKey, true); }));
    EXPECT_TRUE(Cobblecart::PartVariantPanel::IsPartTypeListed(Variants::kSpecialPartType));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::DeleteKey(Variants::SpecialPartKey); }));
    EXPECT_FALSE(Cobblecart::PartVariantPanel::IsPartTypeListed(Variants::kSpecialPartType));
}

// In the standard mode, once the hint is seen, the slot of the variant the level's hint points at
// wears the hint marker in its marker holder, and no other slot does; a holder takes one marker
// at a time.
TEST_F(GameVariantStartup, TheHintedVariantsSlotWearsTheHintMarkerAndAHolderTakesOneMarker)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    ASSERT_NE(nullptr, plat::do2rur::As<Cobblecart::StandardGameMode>(m_Level->get_GameMode()));
    // A variant offered while locked.
    Cobblecart::BasePart* hinted = Cobblecart::LevelPartPrefabs(*m_Level).GetVariantSet(PartTypes::kBalloon)->GetVariant(0);
    ASSERT_NE(nullptr, hinted);
    ZizavEngine::GameObject* hintObject = nullptr;
    Cobblecart::HintTarget* hint = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        hintObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestHint"));
        hint = Cobblecart::AddComponentTo<Cobblecart::HintTarget>(hintObject);
    }));
    ASSERT_NE(nullptr, hint);
    const struct
    {
        bool seen;
        bool pointed;
        bool marked;
    } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    const std::string hintedName = Text(hinted->get_gameObject()->get_name());
    for (const auto& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameProgress::SetBool(Variants::HintSeenKey, c.seen);
            hint->target = c.pointed ? hinted->get_gameObject() : nullptr;
        }));
        EXPECT_EQ(c.marked, Cobblecart::PartVariantPanel::ShouldShowHint(hinted)) << c.seen << c.pointed;
        Cobblecart::PartVariantPanel* panel = OpenPanel(false);
        ASSERT_NE(nullptr, panel);
        int marked = 0;
        for (int i = 0; i < panel->get_EntryCount(); ++i)
            for (int v = 0; v < panel->GetEntry(i)->count; ++v)
                if (ZizavEngine::GameObject* view = (*panel->GetEntry(i)->views)[v]; IsAlive(view))
                {
                    const bool hinted = Cobblecart::PartVariantPanel::FindMarker(view, Variants::HintMarkerName) != nullptr;
                    EXPECT_EQ(c.marked && Text(view->get_name()) == hintedName, hinted) << Text(view->get_name());
                    marked += hinted ? 1 : 0;
                }
        EXPECT_EQ(c.marked ? 1 : 0, marked);
        if (c.marked)
        {
            ZizavEngine::GameObject* view = panel->GetView(PartTypes::kBalloon, hinted->customPartIndex);
            ASSERT_TRUE(IsAlive(view));
            ZizavEngine::Transform* holder = view->get_transform()->Find(System::String::New(Variants::MarkerHolderName));
            ASSERT_TRUE(IsAlive(holder));
            EXPECT_EQ(1, holder->get_childCount());
            ASSERT_TRUE(s_Harness->Step([&] {
                // Taken, the holder refuses a badge; emptied, it takes one, and only one.
                ZizavEngine::GameObject* badge = nullptr;
                EXPECT_FALSE(panel->AddNewBadge(view, badge));
                EXPECT_EQ(nullptr, badge);
                EXPECT_EQ(1, holder->get_childCount());
                Cobblecart::PartVariantPanel::RemoveHintMarkers(view);
                EXPECT_EQ(0, holder->get_childCount());
                EXPECT_TRUE(panel->AddNewBadge(view, badge));
                EXPECT_NE(nullptr, badge);
                ZizavEngine::GameObject* second = nullptr;
                EXPECT_FALSE(panel->AddNewBadge(view, second));
                EXPECT_EQ(1, holder->get_childCount());
                Cobblecart::PartVariantPanel::RemoveNewMarkers(view);
                EXPECT_EQ(0, holder->get_childCount());
            }));
        }
        ASSERT_TRUE(s_Harness->Step([&] { panel->Close(); }));
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::DeleteKey(Variants::HintSeenKey);
        ZizavEngine::Object::Destroy(hintObject);
    }));
}

// Once the filter's toggle has laid the groups out again, a tap on a new badge clears its
// variant's new mark and takes the badge away without choosing the variant.
TEST_F(GameVariantStartup, AfterTheFiltersToggleATapOnANewBadgeClearsTheMarkAndChoosesNothing)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::BasePart* green = Cobblecart::LevelPartPrefabs(*m_Level).GetVariantSet(PartTypes::kBalloon)->GetVariant(0);
    ASSERT_NE(nullptr, green);
    std::string newKey = Variants::NewMarkKeyFormat;
    newKey.replace(newKey.find("{0}"), 3, Text(green->get_gameObject()->get_name()));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::DeleteKey(newKey);
        ObjectNameFlags::Set(green, "test");
    }));
    ASSERT_TRUE(ObjectNameFlags::IsMarkedNew(green));
    const int choice = ObjectNameFlags::GetKindCount(PartTypes::kBalloon);
    Cobblecart::PartVariantPanel* panel = OpenPanel(false);
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(s_Harness->Step([&] {
        panel->ToggleShowAll();
        panel->ToggleShowAll();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ZizavEngine::GameObject* slot = panel->GetView(PartTypes::kBalloon, green->customPartIndex);
    ASSERT_TRUE(IsAlive(slot));
    // Every part type has a group: the balloon's may stand past the view's end.
    ASSERT_TRUE(s_Harness->Step([&] { panel->ScrollToColumn(slot->get_transform()); }));
    ASSERT_TRUE(Settle(panel));
    ASSERT_TRUE(Cobblecart::PartVariantPanel::IsSlotDrawn(slot));
    ZizavEngine::GameObject* badge = Cobblecart::PartVariantPanel::FindMarker(slot, Variants::NewBadgeName);
    ASSERT_NE(nullptr, badge);
    const int badges = panel->get_BadgeCount();
    ASSERT_GE(badges, 1);
    s_Chosen = 0;
    Cobblecart::TypedEvent<Cobblecart::VariantChosenEvent>::AddListener(nullptr, &HeardChosen);
    ASSERT_TRUE(Tap(ScreenOfObject(badge)));
    Cobblecart::TypedEvent<Cobblecart::VariantChosenEvent>::RemoveListener(nullptr, &HeardChosen);
    EXPECT_FALSE(ObjectNameFlags::IsMarkedNew(green));
    EXPECT_EQ(nullptr, Cobblecart::PartVariantPanel::FindMarker(slot, Variants::NewBadgeName));
    EXPECT_EQ(badges - 1, panel->get_BadgeCount());
    EXPECT_EQ(nullptr, panel->GetIndicator(slot));
    EXPECT_EQ(0, s_Chosen);
    EXPECT_EQ(choice, ObjectNameFlags::GetKindCount(PartTypes::kBalloon));
    // The slot itself still chooses its variant.
    ASSERT_TRUE(Tap(ScreenOfObject(slot)));
    EXPECT_EQ(green->customPartIndex, ObjectNameFlags::GetKindCount(PartTypes::kBalloon));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(panel->SelectVariant(PartTypes::kBalloon, choice)); }));
}

// The pool hands out a put-away badge before it makes another; the filter's toggle puts every
// pooled badge away and forgets the destroyed ones.
TEST_F(GameVariantStartup, TheFiltersTogglePutsThePooledBadgesAwayAndThePoolHandsThemOutAgain)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::PartVariantPanel* panel = OpenPanel(false);
    ASSERT_NE(nullptr, panel);
    ZizavEngine::GameObject* first = nullptr;
    ZizavEngine::GameObject* second = nullptr;
    ZizavEngine::GameObject* third = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        first = panel->GetPooledBadge();
        ASSERT_TRUE(IsAlive(first));
        first->SetActive(true);
        second = panel->GetPooledBadge();
        ASSERT_TRUE(IsAlive(second));
        second->SetActive(true);
        third = panel->GetPooledBadge();
        third->SetActive(true);
    }));
    ASSERT_NE(first, second);
    ASSERT_EQ(3, panel->get_PooledBadgeCount());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(second); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        panel->ToggleShowAll();
        panel->ToggleShowAll();
    }));
    EXPECT_EQ(2, panel->get_PooledBadgeCount());
    EXPECT_FALSE(first->get_activeSelf());
    EXPECT_FALSE(third->get_activeSelf());
    ZizavEngine::GameObject* again = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { again = panel->GetPooledBadge(); }));
    EXPECT_EQ(first, again);
    EXPECT_EQ(2, panel->get_PooledBadgeCount());
}

// Each slot stands on the plate of its variant's category: categories 1 to 4 their own, the part's
// own look (category 0) the plain one.
TEST_F(GameVariantStartup, EachSlotStandsOnThePlateOfItsCategory)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    Cobblecart::PartVariantPanel* panel = OpenPanel();
    ASSERT_NE(nullptr, panel);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < panel->get_EntryCount(); ++i)
    {
        Cobblecart::PartVariantPanelEntry* entry = panel->GetEntry(i);
        for (int v = 0; v < entry->count; ++v)
        {
            ZizavEngine::GameObject* view = (*entry->views)[v];
            if (!IsAlive(view))
                continue;
            const int category = (*entry->categories)[v];
            ASSERT_GE(category, 0);
            ASSERT_LT(category, 5);
            ++seen[category];
            const std::string plate = category == 0 ? Variants::kSlotPrefab : Variants::kCategorySlotPrefabs[category - 1];
            EXPECT_EQ(plate, SpriteOf(view)) << Text(view->get_name());
            EXPECT_NE(nullptr, view->get_transform()->Find(System::String::New(Variants::MarkerHolderName))) << Text(view->get_name());
        }
    }
    // The data set has slots of the plain plate and of categories 3 and 4.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[3], 0);
    EXPECT_GT(seen[4], 0);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(c == 0 ? Variants::kSlotPrefab : Variants::kCategorySlotPrefabs[c - 1], Text(panel->GetSlotPrefab(c)->get_name())) << c;
    EXPECT_EQ(panel->slotPrefab, panel->GetSlotPrefab(7));
}

TEST_F(GameVariantStartup, EverySlotAndWhatItHoldsIsDrawnOnThePanelsSortingLayer)
{
    // A layer of its own above the default one, which the panel is told to draw on.
    TagManager& tags = GetTagManager();
    const dynamic_array<SortingLayerEntry> kept = tags.GetSortingLayers();
    ASSERT_NE(nullptr, Open());
    // Every variant unlocked, so that each slot holds its look.
    ASSERT_TRUE(s_Harness->Step([&] {
        for (int i = 0; i < static_cast<int>(std::size(Variants::kFrameBoxVariants)); ++i)
            ObjectNameFlags::Set(Variant(i), "test");
    }));
    Cobblecart::PartVariantPanel* shown = Cobblecart::PartVariantPanel::get_Instance();
    ASSERT_NE(nullptr, shown);
    System::String* keptName = shown->sortingLayerName;
    ASSERT_TRUE(s_Harness->Step([&] {
        dynamic_array<SortingLayerEntry> layers = kept;
        SortingLayerEntry board;
        board.name = "VariantBoard";
        board.uniqueID = 7001;
        layers.push_back(board);
        tags.SetSortingLayers(layers);
        shown->sortingLayerName = System::String::New("VariantBoard");
    }));
    Cobblecart::PartVariantPanel* panel = OpenPanel(false);
    ASSERT_EQ(shown, panel);
    int drawn = 0;
    for (int category = 0; category < 5; ++category)
    {
        auto* views = panel->GetViews(PartTypes::kFrameBox, category);
        for (int i = 0; views != nullptr && i < views->Count(); ++i)
        {
            ZizavEngine::GameObject* view = (*views)[i];
            ASSERT_TRUE(IsAlive(view));
            auto* renderers = view->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::Renderer>(), true);
            for (int r = 0; renderers != nullptr && r < renderers->Length(); ++r)
            {
                auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[r]);
                EXPECT_EQ("VariantBoard", Text(renderer->get_sortingLayerName())) << Text(view->get_name()) << " " << Text(renderer->get_gameObject()->get_name());
                ++drawn;
            }
        }
    }
    // The plate and the part's look of each of the frame box's slots at least.
    EXPECT_GE(drawn, 2 * static_cast<int>(1 + std::size(Variants::kFrameBoxVariants)));
    ASSERT_TRUE(s_Harness->Step([&] {
        panel->Close();
        shown->sortingLayerName = keptName;
        tags.SetSortingLayers(kept);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

namespace
{
// The shown copies of the unlock effect of the name.
std::vector<ZizavEngine::GameObject*> ShownEffects(const char* name)
{
    const std::string copy = std::string(name) + "(Clone)";
    std::vector<ZizavEngine::GameObject*> shown;
    plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::GameObject>());
    for (std::int32_t i = 0; all != nullptr && i < all->Length(); ++i)
        if (auto* object = plat::do2rur::As<ZizavEngine::GameObject>((*all)[i]); IsAlive(object) && object->get_activeInHierarchy() && Text(object->get_name()) == copy)
            shown.push_back(object);
    return shown;
}
}

// The catalogue of the data set holds an unlock effect per category; a variant chosen through
// the host's binder for the first time shows its category's effect just in front of its slot, on
// the slot's layer and sorting layer, until its particles are done; a second choice shows none.
TEST_F(GameVariantStartup, AFirstChoiceShowsTheCataloguesUnlockEffectOfItsCategoryOnItsSlot)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::LevelCatalog* catalogue = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, catalogue);
    ASSERT_NE(nullptr, catalogue->unlockEffectPrefabs);
    ASSERT_EQ(3, catalogue->unlockEffectPrefabs->Length());
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(IsAlive((*catalogue->unlockEffectPrefabs)[i])) << i;
        EXPECT_EQ(std::string(Variants::kUnlockEffects[i]), Text((*catalogue->unlockEffectPrefabs)[i]->get_name()));
    }
    Cobblecart::PartVariantPanel* panel = Cobblecart::PartVariantPanel::get_Instance();
    ASSERT_NE(nullptr, panel);
    Cobblecart::BasePart* steel = Variant(0);
    Cobblecart::BasePart* gold = Variant(1);
    ASSERT_TRUE(s_Harness->Step([&] {
        ObjectNameFlags::Set(steel, "test");
        ObjectNameFlags::Set(gold, "test");
    }));
    ASSERT_FALSE(ObjectNameFlags::IsRewardMarked(steel));
    ASSERT_TRUE(Tap(ScreenOf(Variants::kOpenButtonAt[0], Variants::kOpenButtonAt[1])));
    ASSERT_TRUE(panel->get_IsOpen());
    const struct
    {
        Cobblecart::BasePart* variant;
        int viewIndex;
        const char* effect;
        const char* other;
    } cases[] = {{steel, 1, Variants::kUnlockEffects[0], Variants::kUnlockEffects[1]}, {gold, 2, Variants::kUnlockEffects[1], Variants::kUnlockEffects[0]}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.effect);
        ZizavEngine::GameObject* view = panel->GetView(PartTypes::kFrameBox, c.viewIndex);
        ASSERT_TRUE(IsAlive(view));
        ASSERT_TRUE(Tap(ScreenOfObject(view)));
        ASSERT_TRUE(ObjectNameFlags::IsRewardMarked(c.variant));
        std::vector<ZizavEngine::GameObject*> shown;
        ASSERT_TRUE(s_Harness->Step([&] { shown = ShownEffects(c.effect); }));
        ASSERT_EQ(1u, shown.size());
        EXPECT_TRUE(ShownEffects(c.other).empty());
        ZizavEngine::GameObject* effect = shown[0];
        const ZizavEngine::Vector3 at = effect->get_transform()->get_position();
        const ZizavEngine::Vector3 slotAt = view->get_transform()->get_position();
        EXPECT_NEAR(slotAt.x, at.x, 1e-4f);
        EXPECT_NEAR(slotAt.y, at.y, 1e-4f);
        EXPECT_NEAR(slotAt.z - 1.0f, at.z, 1e-4f);
        auto* look = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(view);
        ASSERT_TRUE(IsAlive(look));
        auto* drawn = plat::do2rur::As<ZizavEngine::Renderer>(effect->GetComponentInChildren(Cobblecart::TypeOfClass<ZizavEngine::Renderer>(), true));
        ASSERT_TRUE(IsAlive(drawn));
        EXPECT_EQ(Text(look->get_sortingLayerName()), Text(drawn->get_sortingLayerName()));
        EXPECT_EQ(look->get_sortingLayerID(), drawn->get_sortingLayerID());
        EXPECT_EQ(1, drawn->get_sortingOrder());
        EXPECT_EQ(view->get_layer(), drawn->get_gameObject()->get_layer());
        // Chosen again, it shows no second effect.
        ASSERT_TRUE(Tap(ScreenOfObject(view)));
        ASSERT_TRUE(s_Harness->Step([&] { shown = ShownEffects(c.effect); }));
        EXPECT_EQ(1u, shown.size());
        for (int quarter = 0; quarter < 12 && !shown.empty(); ++quarter)
        {
            ASSERT_TRUE(s_Harness->Frames(1, 0.25));
            ASSERT_TRUE(s_Harness->Step([&] { shown = ShownEffects(c.effect); }));
        }
        EXPECT_TRUE(shown.empty()) << "the effect goes once its particles are done";
    }
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(panel->SelectVariant(PartTypes::kFrameBox, 0)); }));
}

// The tinted copies of the slots' materials are kept by the shared resources manager, and the
// panel hands them back to it, which destroys them.
TEST_F(GameVariantStartup, TheTintedCopiesAreKeptByTheSharedManagerAndReleasedThroughIt)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    ASSERT_TRUE(s_Harness->Step([&] { ObjectNameFlags::Set(Variant(0), "test"); }));
    Cobblecart::PartVariantPanel* panel = OpenPanel(false);
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(Cobblecart::SharedResources::get_Exists());
    Cobblecart::SharedResources* shared = Cobblecart::SharedResources::get_Instance();
    // The frame box's own look is chosen: its variants' slots are tinted.
    ZizavEngine::GameObject* tinted = panel->GetView(PartTypes::kFrameBox, 1);
    ASSERT_TRUE(IsAlive(tinted));
    auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(tinted);
    ASSERT_TRUE(IsAlive(renderer));
    ZizavEngine::Material* copy = renderer->get_sharedMaterial();
    ASSERT_TRUE(IsAlive(copy));
    EXPECT_TRUE(shared->IsTracked(copy));
    ZizavEngine::Material* original = panel->GetOriginalMaterial(copy);
    EXPECT_NE(copy, original);
    EXPECT_FALSE(shared->IsTracked(original));
    const int tracked = shared->get_TrackedCount();
    ASSERT_GE(tracked, 1);
    ASSERT_TRUE(s_Harness->Step([&] { panel->ReleaseMaterialCopies(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(IsAlive(copy));
    EXPECT_TRUE(IsAlive(original));
    EXPECT_FALSE(shared->IsTracked(copy));
    EXPECT_LT(shared->get_TrackedCount(), tracked);
    // The next tint makes a new copy, kept again.
    ZizavEngine::Material* again = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { again = panel->GetTintedMaterial(original); }));
    ASSERT_TRUE(IsAlive(again));
    EXPECT_NE(copy, again);
    EXPECT_TRUE(shared->IsTracked(again));
}

// Each unlock reports the unlock achievements: a category's once as many of its variants as its
// threshold are unlocked (three for category 3), and the collector's once an unlocked variant
// (the gold frame) carries its tag.
TEST_F(GameVariantStartup, UnlocksReportEachCategorysAchievementAtItsCountAndTheCollectorsByItsTag)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    namespace Achievements = Manifest::Achievements;
    ASSERT_NE(nullptr, Open());
    Cobblecart::AchievementReporter* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetStoredInstance();
    ASSERT_NE(nullptr, reporter);
    const auto progress = [&](const char* id) { return reporter->GetProgress(System::String::New(id)); };
    const char* third = Achievements::kVariantCategoryAchievements[2].id;
    ASSERT_EQ(0.0, progress(third)) << "no test before unlocks three of category 3 at once";
    std::vector<Cobblecart::BasePart*> more;
    for (int type : {PartTypes::kBalloon, PartTypes::kWing})
    {
        Cobblecart::VariantSet* set = Cobblecart::LevelPartPrefabs(*m_Level).GetVariantSet(type);
        ASSERT_NE(nullptr, set);
        for (int i = 0; i < set->get_Count(); ++i)
            if (Cobblecart::BasePart* variant = set->GetVariant(i); variant != nullptr && variant->variantCategory == 3)
                more.push_back(variant);
    }
    // The table's threshold of the build (a debug build's is lower).
    Cobblecart::AchievementThresholdTable* table = Cobblecart::GenericSingleton<Cobblecart::AchievementThresholdTable>::GetInstance();
    ASSERT_NE(nullptr, table);
    const int needed = table->GetThreshold(System::String::New(third));
    ASSERT_GE(needed, 1);
    ASSERT_GE(static_cast<int>(more.size()), needed);
    for (int i = 0; i < needed; ++i)
    {
        EXPECT_EQ(0.0, progress(third)) << i << " of " << needed;
        ASSERT_TRUE(s_Harness->Step([&] { ObjectNameFlags::Set(more[static_cast<std::size_t>(i)], "test"); }));
    }
    EXPECT_EQ(100.0, progress(third));
    ASSERT_TRUE(s_Harness->Step([&] {
        ObjectNameFlags::Set(Variant(0), "test");
        ObjectNameFlags::Set(Variant(1), "test");
    }));
    EXPECT_EQ(100.0, progress(Achievements::kVariantCategoryAchievements[0].id));
    EXPECT_EQ(100.0, progress(Achievements::kVariantCategoryAchievements[1].id));
    EXPECT_EQ(100.0, progress(Achievements::kVariantTagAchievement));
    ASSERT_TRUE(s_Harness->Step([&] {
        for (Cobblecart::BasePart* variant : more)
        {
            Cobblecart::GameProgress::DeleteKey(Cobblecart::RewardFormat(Manifest::Rewards::kPartFlagFormat, Text(variant->get_gameObject()->get_name())));
            Cobblecart::GameProgress::DeleteKey(Cobblecart::RewardFormat(Variants::NewMarkKeyFormat, Text(variant->get_gameObject()->get_name())));
            Cobblecart::GameProgress::DeleteKey(Cobblecart::RewardFormat(Variants::RewardMarkKeyFormat, Text(variant->get_gameObject()->get_name())));
        }
    }));
}

// The board's medal of a category shows once every flagged variant of it is unlocked, from the
// next showing of the panel on; locked again, the medal goes at the next showing.
TEST_F(GameVariantStartup, TheBoardsMedalOfACategoryShowsOnceEveryFlaggedVariantOfItIsUnlocked)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    namespace Display = Manifest::CollectionDisplay;
    Cobblecart::PartVariantPanel* panel = OpenPanel();
    ASSERT_NE(nullptr, panel);
    ZizavEngine::Transform* holder = panel->board->get_transform()->Find(System::String::New(Display::kDisplayObject));
    ASSERT_TRUE(IsAlive(holder));
    auto* display = Cobblecart::GetComponentOf<Cobblecart::CollectionCompleteDisplay>(holder->get_gameObject());
    ASSERT_NE(nullptr, display);
    ZizavEngine::GameObject* medal = display->completeMarker3;
    ASSERT_TRUE(IsAlive(medal));
    EXPECT_EQ(std::string(Display::kMarkerNames[2]), SpriteOf(medal));
    // The flagged looks of category 3 that are still locked.
    std::vector<Cobblecart::BasePart*> locked;
    plat::do2rur::Array<Cobblecart::VariantSet*>* sets = Cobblecart::LevelPartLibrary::Of(m_Level)->variantSets;
    for (std::int32_t s = 0; sets != nullptr && s < sets->Length(); ++s)
        for (int i = 0; i < (*sets)[s]->get_Count(); ++i)
            if (Cobblecart::BasePart* variant = (*sets)[s]->GetVariant(i); variant != nullptr && variant->variantCategory == 3 && variant->flagA && !ObjectNameFlags::IsSet(variant))
                locked.push_back(variant);
    ASSERT_GE(locked.size(), 2u);
    EXPECT_FALSE(medal->get_activeInHierarchy());
    // All but one unlocked: still no medal at the next showing.
    const auto showAgain = [&] {
        return s_Harness->Step([&] { panel->Close(); }) && s_Harness->Step([&] { panel->Show(); }) && s_Harness->Frames(1) && panel->get_IsOpen();
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        for (std::size_t i = 0; i + 1 < locked.size(); ++i)
            ObjectNameFlags::Set(locked[i], "test");
    }));
    ASSERT_TRUE(showAgain());
    EXPECT_FALSE(medal->get_activeInHierarchy());
    ASSERT_TRUE(s_Harness->Step([&] { ObjectNameFlags::Set(locked.back(), "test"); }));
    ASSERT_TRUE(showAgain());
    EXPECT_TRUE(medal->get_activeInHierarchy());
    auto* drawn = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(medal);
    ASSERT_NE(nullptr, drawn);
    EXPECT_TRUE(drawn->get_enabled());
    // In front of the board, within it.
    const ZizavEngine::Vector3 at = medal->get_transform()->get_position();
    const ZizavEngine::Vector3 boardAt = panel->board->get_transform()->get_position();
    EXPECT_LT(at.z, boardAt.z);
    EXPECT_LT(std::fabs(at.x - boardAt.x), Variants::kBoardSize[0] * 0.5f);
    EXPECT_LT(std::fabs(at.y - boardAt.y), Variants::kBoardSize[1] * 0.5f);
    ASSERT_TRUE(s_Harness->Step([&] {
        for (Cobblecart::BasePart* variant : locked)
        {
            Cobblecart::GameProgress::DeleteKey(Cobblecart::RewardFormat(Manifest::Rewards::kPartFlagFormat, Text(variant->get_gameObject()->get_name())));
            Cobblecart::GameProgress::DeleteKey(Cobblecart::RewardFormat(Variants::NewMarkKeyFormat, Text(variant->get_gameObject()->get_name())));
            Cobblecart::GameProgress::DeleteKey(Cobblecart::RewardFormat(Variants::RewardMarkKeyFormat, Text(variant->get_gameObject()->get_name())));
        }
    }));
    ASSERT_TRUE(showAgain());
    EXPECT_FALSE(medal->get_activeInHierarchy());
    ASSERT_TRUE(s_Harness->Step([&] { panel->Close(); }));
}

namespace
{
// A social network's SDK that is logged in.
class LoggedInSocialSdk : public Cobblecart::SocialSdk
{
public:
    void Init(System::Object* target, Done done) override { done(target); }
    bool IsInitialized() override { return true; }
    bool IsLoggedIn() override { return true; }
    void LogIn(const std::vector<std::string>&, System::Object* target, LoginDone done) override { done(target, true); }
    void LogOut() override {}
    void GraphGet(const std::string&, System::Object*, GraphDone) override {}
};
}

// The chosen variant of a part type is kept per player: while the player is logged in to the
// social network with a backend player, the choice's key starts with that player's id, so the
// choice made then is not the one found logged out, and back.
TEST_F(GameVariantStartup, AChoiceMadeLoggedInIsThatPlayersOwn)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    const std::string anonymous = std::string(Variants::KindCountKeyPart) + Variants::PartTypeName(PartTypes::kFrameBox);
    Cobblecart::SocialSdk* sdkBefore = Cobblecart::SocialSdk::get_Current();
    Cobblecart::BackendClient* clientBefore = Cobblecart::GameServices::get_BackendClient();
    LoggedInSocialSdk sdk;
    Cobblecart::BackendClient player;
    player.SetPlayer("player42");
    int anonymousChoice = -1;
    int playerChoice = -1;
    std::string playerKey;
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_FALSE(Cobblecart::FacebookLogin::IsLoggedIn() && clientBefore != nullptr) << "the suite runs logged out";
        EXPECT_EQ(anonymous, ObjectNameFlags::KindCountKey(PartTypes::kFrameBox));
        ObjectNameFlags::SetKindCount(PartTypes::kFrameBox, 0);
        Cobblecart::SocialSdk::set_Current(&sdk);
        Cobblecart::GameServices::set_BackendClient(&player);
        playerKey = ObjectNameFlags::KindCountKey(PartTypes::kFrameBox);
        ObjectNameFlags::SetKindCount(PartTypes::kFrameBox, 2);
        playerChoice = ObjectNameFlags::GetKindCount(PartTypes::kFrameBox);
        Cobblecart::SocialSdk::set_Current(sdkBefore);
        Cobblecart::GameServices::set_BackendClient(clientBefore);
        anonymousChoice = ObjectNameFlags::GetKindCount(PartTypes::kFrameBox);
    }));
    EXPECT_EQ(std::string("player42") + Variants::PlayerKeySuffix + anonymous, playerKey);
    EXPECT_EQ(2, playerChoice);
    EXPECT_EQ(0, anonymousChoice);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::SaveSettings::DeleteKey(playerKey); }));
}

// The host's progress test reads the current level's extra record in the level catalogue the
// part catalogue holds: the first entry of the key answers, a key it does not list passes, and a
// key without its threshold sets none.
TEST_F(GameVariantStartup, TheProgressTestReadsTheLevelsThresholdsFromTheLevelCatalogue)
{
    Cobblecart::PartVariantPanel* panel = OpenPanel();
    ASSERT_NE(nullptr, panel);
    auto* host = Cobblecart::GetComponentOf<Cobblecart::VariantPanelHost>(panel->openButton);
    ASSERT_NE(nullptr, host);
    Cobblecart::LevelCatalog* parts = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, parts);
    Cobblecart::LevelCatalogue* levels = parts->get_LevelCatalogue();
    ASSERT_NE(nullptr, levels);
    plat::do2rur::Array<Cobblecart::ExtraRecord*>* kept = levels->extraRecords;
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::int32_t total = Cobblecart::GameProgress::GetProgressTotal() + Cobblecart::GameProgress::GetBonusCounter();
        const auto record = [](System::String* name, std::initializer_list<std::int32_t> keys, std::initializer_list<std::int32_t> thresholds) {
            auto* made = plat::do2rur::New<Cobblecart::ExtraRecord>();
            made->name = name;
            made->thresholdKeys = plat::do2rur::NewArray<std::int32_t>(static_cast<std::int32_t>(keys.size()));
            made->thresholds = plat::do2rur::NewArray<std::int32_t>(static_cast<std::int32_t>(thresholds.size()));
            std::int32_t i = 0;
            for (std::int32_t key : keys)
                (*made->thresholdKeys)[i++] = key;
            i = 0;
            for (std::int32_t threshold : thresholds)
                (*made->thresholds)[i++] = threshold;
            return made;
        };
        System::String* level = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->GetCurrentLevelName();
        levels->extraRecords = plat::do2rur::NewArray<Cobblecart::ExtraRecord*>(2);
        (*levels->extraRecords)[0] = record(System::String::New("OtherLevel"), {7, 8}, {total + 100, 0});
        (*levels->extraRecords)[1] = record(level, {7, 8, 7, 9}, {total, total + 1, total + 100});
        struct Case
        {
            std::int32_t key;
            bool enough;
        };
        for (const Case& c : {Case {7, true}, Case {8, false}, Case {9, true}, Case {5, true}})
            EXPECT_EQ(c.enough, host->IsProgressEnough(c.key)) << c.key;
        levels->extraRecords = kept;
    }));
}

// Every listed part type with a prefab has a group, in part type order, also one without a set
// of variants (then only its own part); the part type values are listed once, ascending.
TEST_F(GameVariantStartup, EveryListedPartTypeWithAPrefabHasAGroupWithItsOwnPartFirst)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    Cobblecart::PartVariantPanel* panel = OpenPanel();
    ASSERT_NE(nullptr, panel);
    std::vector<int> known(std::begin(PartTypes::kKnown), std::end(PartTypes::kKnown));
    std::sort(known.begin(), known.end());
    ASSERT_EQ(static_cast<int>(known.size()), panel->get_PartTypeCount());
    for (int i = 0; i < panel->get_PartTypeCount(); ++i)
        EXPECT_EQ(known[static_cast<size_t>(i)], panel->GetPartTypeValue(i)) << i;
    EXPECT_EQ(-1, panel->GetPartTypeValue(panel->get_PartTypeCount()));
    EXPECT_EQ(Cobblecart::PartVariantPanel::kCategoryCount, panel->get_CategoryCount());
    int withoutSet = 0;
    int expected = 0;
    for (int type : known)
    {
        Cobblecart::BasePart* own = Cobblecart::LevelPartPrefabs(*m_Level).PrefabFor(type);
        const bool grouped = own != nullptr && Cobblecart::PartVariantPanel::IsPartTypeListed(type);
        Cobblecart::PartVariantPanelEntry* entry = panel->FindEntry(type);
        EXPECT_EQ(grouped, entry != nullptr) << type;
        if (entry == nullptr || !grouped)
            continue;
        ++expected;
        EXPECT_EQ(own, (*entry->variants)[0]) << type;
        if (Cobblecart::LevelPartPrefabs(*m_Level).GetVariantSet(type) == nullptr)
        {
            ++withoutSet;
            EXPECT_EQ(1, entry->CountOf()) << type;
            EXPECT_EQ(1, entry->GetColumnCount()) << type;
            // Its one slot stands in the open panel, named after its part.
            ZizavEngine::GameObject* view = panel->GetView(type, 0);
            bool ordered = false;
            for (int o = 0; o < panel->get_PartOrder()->Count(); ++o)
                ordered = ordered || (*panel->get_PartOrder())[o] == type;
            if (panel->IsShown(type) && ordered)
            {
                ASSERT_TRUE(IsAlive(view)) << type;
                EXPECT_EQ(Text(own->get_gameObject()->get_name()), Text(view->get_name())) << type;
            }
        }
    }
    EXPECT_GT(withoutSet, 0);
    ASSERT_EQ(expected, panel->get_EntryCount());
    for (int i = 1; i < panel->get_EntryCount(); ++i)
        EXPECT_LT(panel->GetEntry(i - 1)->partType, panel->GetEntry(i)->partType) << i;
}

// Without a live panel, the instance is a copy of the catalogue's panel prefab, kept as the
// instance from then on; without a prefab there is none.
TEST_F(GameVariantStartup, WithoutALivePanelTheInstanceIsMadeFromTheCataloguesPrefab)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::LevelCatalog* catalogue = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, catalogue);
    Cobblecart::PartVariantPanel* scene = Cobblecart::PartVariantPanel::get_Instance();
    ASSERT_NE(nullptr, scene);
    ZizavEngine::GameObject* prefab = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // An inactive copy stands in for the prefab: its own Awake never runs.
        ZizavEngine::GameObject* original = scene->get_gameObject();
        original->SetActive(false);
        prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(original));
        ZizavEngine::Object::DestroyImmediate(original);
    }));
    ASSERT_TRUE(IsAlive(prefab));
    ZizavEngine::GameObject* kept = catalogue->variantPanelPrefab;
    ASSERT_TRUE(s_Harness->Step([&] {
        catalogue->variantPanelPrefab = nullptr;
        EXPECT_EQ(nullptr, Cobblecart::PartVariantPanel::get_Instance());
        catalogue->variantPanelPrefab = prefab;
        Cobblecart::PartVariantPanel* made = Cobblecart::PartVariantPanel::get_Instance();
        ASSERT_NE(nullptr, made);
        EXPECT_NE(prefab, made->get_gameObject());
        EXPECT_NE(Cobblecart::GetComponentOf<Cobblecart::PartVariantPanel>(prefab), made);
        EXPECT_EQ(made, Cobblecart::PartVariantPanel::get_Instance());
        // Made anywhere, it stands in front of the interface camera once initialized, its filter
        // bar off while no filter is set; a second initialization changes nothing.
        made->get_transform()->set_position(ZizavEngine::Vector3 {-50.0f, 40.0f, 3.0f});
        made->filterBar->SetActive(true);
        made->EnsureInitialized();
        const ZizavEngine::Vector3 eye = Cobblecart::CachedBehaviour::get_taggedCamera()->get_transform()->get_position();
        const ZizavEngine::Vector3 at = made->get_transform()->get_position();
        EXPECT_NEAR(eye.x, at.x, 1e-4f);
        EXPECT_NEAR(eye.y, at.y, 1e-4f);
        EXPECT_NEAR(eye.z + 6.0f, at.z, 1e-4f);
        EXPECT_FALSE(made->filterBar->get_activeSelf());
        EXPECT_GT(made->get_EntryCount(), 0);
        made->get_transform()->set_position(ZizavEngine::Vector3 {-50.0f, 40.0f, 3.0f});
        made->EnsureInitialized();
        EXPECT_NEAR(-50.0f, made->get_transform()->get_position().x, 1e-4f);
        catalogue->variantPanelPrefab = kept;
        ZizavEngine::Object::DestroyImmediate(made->get_gameObject());
        ZizavEngine::Object::DestroyImmediate(prefab);
    }));
}
}
