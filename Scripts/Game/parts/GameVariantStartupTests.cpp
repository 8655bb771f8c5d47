// Part variants on the player and the default data set, by touches: a variant unlocked as a
// reward is marked new; the build screen's variant panel shows the frame box's looks with the
// locked one under a lock; a tap on the unlocked one chooses it, and the tray's frame box and
// the next frame box dragged onto the grid are that variant, in its prefab and sprite. On a
// second start on the same home the unlock, the cleared mark and the choice are still there.
// The two phases run as processes of their own on one home (COBBLE_VARIANTS_HOME).
#include <algorithm>
#include "Scripts/Game/level/LevelSetup.h"
#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/TagManager.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/testing/VariantTesting.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelPartLibrary.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/buildtray/VariantPanelHost.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/common/SharedResources.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/achievements/AchievementThresholdTable.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/screens/CollectionCompleteDisplay.h"
#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/menus/CollectionDisplay.h"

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
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen()->RemovePartAt(0, 0); }));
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

    // Settling, changing values leave the knob; the first repeated one ends settling and the next
    // change moves the knob again.
    std::vector<float> knobAt;
    ASSERT_TRUE(s_Harness->Step([&] {
        thumb->OnKnobReleased();
        for (float value : {0.3f, 0.4f, 0.4f, 0.6f})
        {
            thumb->OnListScrolled(value);
            knobAt.push_back(thumb->knob->get_localPosition().x);
        }
    }));
    ASSERT_EQ(4u, knobAt.size());
    EXPECT_FLOAT_EQ(knobAt[0], knobAt[1]);
    EXPECT_FLOAT_EQ(knobAt[0], knobAt[2]);
    EXPECT_FALSE(thumb->isSettling);
    EXPECT_NEAR(0.1f * Variants::kTrackLength, knobAt[3], 1e-4f);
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

    // No groups to rotate through: all count as used, and nothing is offered, not even from the
    // first group before the first offer.
    Cobblecart::GameDataTable::SetValue(CollectibleGroupRotation::RotationTable, CollectibleGroupRotation::GroupCountEntry, "0");
    CollectibleGroupRotation::SetFirstOfferDone(false);
    CollectibleGroupRotation::SetUsedGroupCount(0);
    auto* empty = Cobblecart::AddComponentTo<CollectibleGroupRotation>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("EmptyRotation")));
    ASSERT_TRUE(IsAlive(empty));
    empty->LoadGroups();
    EXPECT_TRUE(empty->get_IsReady());
    EXPECT_EQ(0, empty->get_CandidateCount());
    EXPECT_TRUE(empty->AllGroupsUsed());
    gold->flagA = true;
    picked = gold;
    EXPECT_FALSE(empty->TryPickObject(gold->variantCategory, picked));
    EXPECT_EQ(nullptr, picked);
    EXPECT_FALSE(CollectibleGroupRotation::IsFirstOfferDone());
    ZizavEngine::Object::DestroyImmediate(empty->get_gameObject());
    Cobblecart::GameDataTable::SetValue(CollectibleGroupRotation::RotationTable, CollectibleGroupRotation::GroupCountEntry, "2");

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
}
