// The scrolling button shelf of the data set on the booted player's main menu, driven by the
// scripted pointer through the GUI manager: a row too long for the screen starts at its left end
// with only the right arrow showing, glides half a view per arrow tap, follows a sideways drag
// and coasts after it, and stops at each end; a short row hides both arrows; the shelf hears its
// buttons, keeps one chosen at a time and passes every notice on.
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/menus/Shelf.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/menus/ItemShelf.h"
#include "Scripts/Game/ui/TouchWidgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace game_shelf_startup_tests
{
namespace
{
// Hears the shelf's forwarded notices.
class ShelfProbe : public Cobblecart::TouchButtonListener
{
    DO2RUR_CLASS(ShelfProbe, Cobblecart::TouchButtonListener)
public:
    void OnPressBegan(Cobblecart::TouchButton*, System::Object* payload) override { Heard("began", payload); }
    void OnPressed(Cobblecart::TouchButton*, System::Object* payload) override { Heard("pressed", payload); }
    void OnDragEnded(Cobblecart::TouchButton*, System::Object* payload) override { Heard("ended", payload); }
    void OnDropped(Cobblecart::TouchButton*, System::Object* payload, float, float, float) override { Heard("dropped", payload); }
    DO2RUR_END

    static void Heard(const char* what, System::Object* payload)
    {
        auto* text = plat::do2rur::As<System::String>(payload);
        s_Heard.push_back(std::string(what) + " " + (text != nullptr ? text->ToUtf8() : std::string("-")));
    }
    static inline std::vector<std::string> s_Heard;
};
}

DO2RUR_DEFINE(ShelfProbe, "CobblecartShelfTests.dll", "", "ShelfProbe")

namespace
{
DO2RUR_ASSEMBLY(RegisterShelfTestScripts, "CobblecartShelfTests.dll")
{
    a.Reg<ShelfProbe>();
}

namespace Menus = Manifest::Menus;
namespace Shelf = Manifest::Shelf;
using namespace PointerTesting;
using Cobblecart::IsAlive;
using Cobblecart::ItemShelf;
using Cobblecart::TouchButton;

void SetLayerDeep(ZizavEngine::Transform* node, std::int32_t layer)
{
    node->get_gameObject()->set_layer(layer);
    for (std::int32_t i = 0; i < node->get_childCount(); ++i)
        SetLayerDeep(node->GetChild(i), layer);
}

ZizavEngine::GameObject* ArrowHit(ZizavEngine::GameObject* arrow)
{
    return arrow->get_transform()->Find(System::String::New(Shelf::kArrowChild))->get_gameObject();
}

bool RendererOn(ZizavEngine::GameObject* object)
{
    auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(object);
    return IsAlive(renderer) && renderer->get_enabled();
}

class GameShelfStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The checks read the presented frames back.
        SetPresentReadbackGLES(true);
        s_Bundle = CopyDataSetBundle("/tmp/cobble-shelf-XXXXXX");
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness, &RegisterShelfTestScripts));
    }
    static void TearDownTestSuite()
    {
        SetPresentReadbackGLES(false);
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        RemoveBundle(s_Bundle);
    }
    void SetUp() override
    {
        ASSERT_TRUE(WaitForMenu(*s_Harness));
        ShelfProbe::s_Heard.clear();
    }
    void TearDown() override
    {
        s_Pointer = Cobblecart::PointerRecord {};
        ASSERT_TRUE(s_Harness->Step([&] {
            if (IsAlive(m_Shelf))
                ZizavEngine::Object::Destroy(m_Shelf->get_gameObject());
        }));
        ASSERT_TRUE(s_Harness->Frames(2));
    }

    static bool Tap(ZizavEngine::GameObject* object)
    {
        const ZizavEngine::Vector3 at = object->get_transform()->get_position();
        PressPointer(GuiScreenOf(at.x, at.y));
        if (!s_Harness->Frames(1))
            return false;
        ReleasePointer();
        return s_Harness->Frames(1);
    }

    // The shelf of the data set in front of the menu, low on the screen, with `count` buttons
    // (their payloads "0", "1", ...) under it, heard by the probe.
    void MakeShelf(int count, std::int32_t maxRows = 1)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Shelf::kPrefab)));
            ASSERT_TRUE(IsAlive(prefab));
            auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
            ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
            const ZizavEngine::Vector3 eye = camera->get_transform()->get_position();
            made->get_transform()->set_position(ZizavEngine::Vector3 {eye.x, eye.y - 4.0f, -5.0f});
            SetLayerDeep(made->get_transform(), camera->get_gameObject()->get_layer());
            m_Shelf = Cobblecart::GetComponentOf<ItemShelf>(made);
            ASSERT_TRUE(IsAlive(m_Shelf));
            m_Shelf->set_MaxRows(maxRows);
            m_Shelf->set_Listener(Cobblecart::AddComponentTo<ShelfProbe>(made));
            for (int i = 0; i < count; ++i)
            {
                const std::string path = std::string(Shelf::kItemPrefix) + Shelf::kItemNames[i % Shelf::kItemKinds];
                auto* itemPrefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(path.c_str())));
                ASSERT_TRUE(IsAlive(itemPrefab));
                auto* item = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(itemPrefab));
                item->get_transform()->set_parent(made->get_transform());
                SetLayerDeep(item->get_transform(), camera->get_gameObject()->get_layer());
                TouchButton* button = Cobblecart::GetComponentOf<TouchButton>(item);
                button->set_Payload(System::String::New(std::to_string(i).c_str()));
                m_Shelf->AddItem(button);
            }
        }));
        ASSERT_TRUE(s_Harness->Frames(2));
    }

    ZizavEngine::GameObject* Item(int i) { return (*m_Shelf->items)[i]; }
    TouchButton* Button(int i) { return Cobblecart::GetComponentOf<TouchButton>(Item(i)); }
    float ItemX(int i) { return Item(i)->get_transform()->get_position().x - m_Shelf->get_transform()->get_position().x; }
    // The scroll at the left and the right end of the row.
    float LeftEnd() { return -(m_Shelf->cellSize.x * float(m_Shelf->columns) * 0.5f) - (m_Shelf->arrowMargin - m_Shelf->GetWidth() * 0.5f); }
    float RightEnd() { return -LeftEnd(); }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
    ItemShelf* m_Shelf = nullptr;
};
std::filesystem::path* GameShelfStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameShelfStartup::s_Harness = nullptr;

TEST_F(GameShelfStartup, ALongRowStartsAtItsLeftEndAndGlidesPerArrowTapToEachEndAndBack)
{
    MakeShelf(20);
    // The width is measured once between the arrows' outer edges.
    const float width = m_Shelf->GetWidth();
    EXPECT_NEAR(Shelf::kFrameWidth, width, 1e-4f);
    // The arrow's size is its hit child's: 30 reference pixels.
    EXPECT_NEAR(30.0f / 768.0f * 20.0f, m_Shelf->arrowMargin, 1e-5f);
    EXPECT_EQ(20, m_Shelf->columns);
    EXPECT_EQ(1, m_Shelf->get_RowsUsed());
    EXPECT_NEAR(width - 2.5f * m_Shelf->arrowMargin, m_Shelf->visibleWidth, 1e-5f);
    EXPECT_TRUE(m_Shelf->inputEnabled);
    EXPECT_TRUE(m_Shelf->atStart);
    EXPECT_NEAR(LeftEnd(), m_Shelf->scroll, 0.001f);
    // The first button sits just inside the left arrow, the buttons one cell apart.
    EXPECT_NEAR(-(LeftEnd() + Shelf::kCellSize * 19 * 0.5f), ItemX(0), 0.002f);
    EXPECT_NEAR(Shelf::kCellSize, ItemX(5) - ItemX(4), 1e-4f);
    EXPECT_NEAR(m_Shelf->arrowMargin * 0.5f - width * 0.5f, m_Shelf->leftArrow->get_transform()->get_localPosition().x, 1e-5f);
    EXPECT_NEAR(width * 0.5f - m_Shelf->arrowMargin * 0.5f, m_Shelf->rightArrow->get_transform()->get_localPosition().x, 1e-5f);
    // At the left end the left arrow stays active but is neither drawn nor hit.
    EXPECT_TRUE(m_Shelf->leftArrow->get_activeSelf());
    EXPECT_FALSE(m_Shelf->leftArrowShown);
    EXPECT_FALSE(RendererOn(ArrowHit(m_Shelf->leftArrow)));
    EXPECT_TRUE(m_Shelf->rightArrowShown);
    EXPECT_TRUE(RendererOn(ArrowHit(m_Shelf->rightArrow)));

    {
        // On screen: the blue right arrow, a button's plate and the brown board between buttons.
        ASSERT_TRUE(s_Harness->Frames(1));
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        ASSERT_GT(frame.width, 0u);
        ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
        const auto pixelAt = [&](ZizavEngine::Vector3 world) {
            const ZizavEngine::Vector3 at = camera->WorldToScreenPoint(world);
            return frame.Pixel(std::uint32_t(at.x), std::uint32_t(int(frame.height) - 1 - int(at.y)));
        };
        const auto channel = [](std::uint32_t pixel, int shift) { return int((pixel >> shift) & 0xff); };
        const ZizavEngine::Vector3 arrow = ArrowHit(m_Shelf->rightArrow)->get_transform()->get_position();
        const std::uint32_t blue = pixelAt(ZizavEngine::Vector3 {arrow.x, arrow.y + 0.55f, arrow.z});
        EXPECT_GT(channel(blue, 8), channel(blue, 24) + 60) << std::hex << blue;
        const ZizavEngine::Vector3 second = Item(1)->get_transform()->get_position();
        const std::uint32_t board = pixelAt(ZizavEngine::Vector3 {second.x + Shelf::kCellSize * 0.5f, second.y + 0.3f, second.z});
        EXPECT_GT(channel(board, 24), channel(board, 8) + 40) << std::hex << board;
        const std::uint32_t plate = pixelAt(ZizavEngine::Vector3 {second.x, second.y + Shelf::kItemSize * 0.4f, second.z});
        EXPECT_GT(channel(plate, 8), channel(plate, 24) + 20) << std::hex << plate;
        // Where the hidden left arrow would be, the board shows.
        const ZizavEngine::Vector3 left = ArrowHit(m_Shelf->leftArrow)->get_transform()->get_position();
        const std::uint32_t bare = pixelAt(ZizavEngine::Vector3 {left.x, left.y + 0.55f, left.z});
        EXPECT_GT(channel(bare, 24), channel(bare, 8) + 40) << std::hex << bare;
    }

    // A right arrow tap glides half a view in a quarter second and shows the left arrow.
    const float halfView = m_Shelf->visibleWidth * 0.5f;
    ASSERT_TRUE(Tap(ArrowHit(m_Shelf->rightArrow)));
    EXPECT_TRUE(m_Shelf->gliding);
    EXPECT_FALSE(m_Shelf->atStart);
    ASSERT_TRUE(s_Harness->Frames(40));
    EXPECT_FALSE(m_Shelf->gliding);
    EXPECT_NEAR(LeftEnd() + halfView, m_Shelf->scroll, 0.001f);
    EXPECT_TRUE(m_Shelf->leftArrowShown);
    EXPECT_TRUE(RendererOn(ArrowHit(m_Shelf->leftArrow)));
    EXPECT_TRUE(m_Shelf->rightArrowShown);
    // Taps on go on by half views; the one that would stop past the end, or within 3 units of
    // it, goes to the end, which hides the right arrow.
    int taps = 1;
    while (!m_Shelf->atEnd && taps < 10)
    {
        const float from = m_Shelf->scroll;
        ASSERT_TRUE(Tap(ArrowHit(m_Shelf->rightArrow)));
        ASSERT_TRUE(s_Harness->Frames(40));
        ++taps;
        if (!m_Shelf->atEnd)
        {
            EXPECT_NEAR(from + halfView, m_Shelf->scroll, 0.001f);
            EXPECT_GE(RightEnd() - m_Shelf->scroll, 3.0f);
        }
        else
            EXPECT_LT(RightEnd() - from, halfView + 3.0f);
    }
    EXPECT_EQ(int(std::ceil((RightEnd() - LeftEnd() - 3.0f) / halfView)), taps);
    EXPECT_TRUE(m_Shelf->atEnd);
    EXPECT_NEAR(RightEnd(), m_Shelf->scroll, 0.001f);
    EXPECT_FALSE(m_Shelf->rightArrowShown);
    EXPECT_FALSE(RendererOn(ArrowHit(m_Shelf->rightArrow)));
    EXPECT_NEAR(m_Shelf->GetWidth() * 0.5f - m_Shelf->arrowMargin - Shelf::kCellSize * 0.5f, ItemX(19), 0.002f);
    // And the left arrow takes it back the same way.
    ASSERT_TRUE(Tap(ArrowHit(m_Shelf->leftArrow)));
    ASSERT_TRUE(s_Harness->Frames(40));
    EXPECT_NEAR(RightEnd() - halfView, m_Shelf->scroll, 0.001f);
    EXPECT_TRUE(m_Shelf->rightArrowShown);
    for (int i = 0; i < 10 && !m_Shelf->atStart; ++i)
    {
        ASSERT_TRUE(Tap(ArrowHit(m_Shelf->leftArrow)));
        ASSERT_TRUE(s_Harness->Frames(40));
    }
    EXPECT_TRUE(m_Shelf->atStart);
    EXPECT_NEAR(LeftEnd(), m_Shelf->scroll, 0.001f);
    EXPECT_FALSE(m_Shelf->leftArrowShown);
}

TEST_F(GameShelfStartup, ALongRowFollowsADragCoastsToItsRightEndAndLeavesAnUpwardGestureToTheButtons)
{
    MakeShelf(20);
    // A press on a button dragged 4 units to the left moves the row with the finger.
    const ZizavEngine::Vector3 start = Item(3)->get_transform()->get_position();
    PressPointer(GuiScreenOf(start.x, start.y));
    ASSERT_TRUE(s_Harness->Frames(1));
    for (int i = 1; i <= 8; ++i)
    {
        s_Pointer.position = GuiScreenOf(start.x - 0.5f * float(i), start.y);
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    EXPECT_NEAR(LeftEnd() + 4.0f, m_Shelf->scroll, 0.01f);
    EXPECT_FALSE(m_Shelf->atStart);
    EXPECT_GT(m_Shelf->velocity, 1.0f);
    // Let go while moving, the row coasts on, slowing, and stops hard at the right end.
    ReleasePointer();
    ASSERT_TRUE(s_Harness->Frames(1));
    const float coastStart = m_Shelf->scroll;
    const float speed = m_Shelf->velocity;
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_GT(m_Shelf->scroll, coastStart);
    EXPECT_LT(m_Shelf->velocity, speed);
    for (int i = 1; i <= 8; ++i)
    {
        s_Pointer.position = GuiScreenOf(start.x, start.y);
        PressPointer(GuiScreenOf(start.x, start.y));
        ASSERT_TRUE(s_Harness->Frames(1));
        for (int k = 1; k <= 6; ++k)
        {
            s_Pointer.position = GuiScreenOf(start.x - 1.5f * float(k), start.y);
            ASSERT_TRUE(s_Harness->Frames(1));
        }
        ReleasePointer();
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_TRUE(m_Shelf->atEnd);
    EXPECT_NEAR(RightEnd(), m_Shelf->scroll, 0.001f);
    EXPECT_FLOAT_EQ(0.0f, m_Shelf->velocity);

    // A mostly upward gesture is left to the buttons: the row stays put.
    const float before = m_Shelf->scroll;
    const ZizavEngine::Vector3 upFrom = Item(15)->get_transform()->get_position();
    PressPointer(GuiScreenOf(upFrom.x, upFrom.y));
    ASSERT_TRUE(s_Harness->Frames(1));
    for (int i = 1; i <= 4; ++i)
    {
        s_Pointer.position = GuiScreenOf(upFrom.x + 0.1f * float(i), upFrom.y + 0.3f * float(i));
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    EXPECT_FLOAT_EQ(before, m_Shelf->scroll);
    ReleasePointer();
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FLOAT_EQ(before, m_Shelf->scroll);
}

TEST_F(GameShelfStartup, AShortRowHidesBothArrowsAndIgnoresDrags)
{
    MakeShelf(3);
    EXPECT_FALSE(m_Shelf->inputEnabled);
    EXPECT_FALSE(m_Shelf->leftArrow->get_activeSelf());
    EXPECT_FALSE(m_Shelf->rightArrow->get_activeSelf());
    EXPECT_FLOAT_EQ(0.0f, m_Shelf->scroll);
    EXPECT_FLOAT_EQ(0.0f, m_Shelf->velocity);
    // Centred on the shelf, one cell apart.
    EXPECT_NEAR(-Shelf::kCellSize, ItemX(0), 1e-4f);
    EXPECT_NEAR(0.0f, ItemX(1), 1e-4f);
    EXPECT_NEAR(Shelf::kCellSize, ItemX(2), 1e-4f);
    const ZizavEngine::Vector3 at = Item(1)->get_transform()->get_position();
    PressPointer(GuiScreenOf(at.x, at.y));
    ASSERT_TRUE(s_Harness->Frames(1));
    for (int i = 1; i <= 6; ++i)
    {
        s_Pointer.position = GuiScreenOf(at.x - 0.7f * float(i), at.y);
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    ReleasePointer();
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_FLOAT_EQ(0.0f, m_Shelf->scroll);
    EXPECT_NEAR(0.0f, ItemX(1), 1e-4f);

    // Grown past the screen, the arrows come back, the row staying where it was.
    ASSERT_TRUE(s_Harness->Step([&] {
        for (int i = 3; i < 12; ++i)
        {
            auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New((std::string(Shelf::kItemPrefix) + Shelf::kItemNames[0]).c_str())));
            auto* item = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
            item->get_transform()->set_parent(m_Shelf->get_transform());
            m_Shelf->AddItem(Cobblecart::GetComponentOf<TouchButton>(item));
        }
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(m_Shelf->inputEnabled);
    EXPECT_TRUE(m_Shelf->leftArrow->get_activeSelf());
    EXPECT_TRUE(m_Shelf->rightArrow->get_activeSelf());
    EXPECT_FLOAT_EQ(0.0f, m_Shelf->scroll);
    EXPECT_TRUE(m_Shelf->leftArrowShown);
    EXPECT_TRUE(m_Shelf->rightArrowShown);
    EXPECT_TRUE(RendererOn(ArrowHit(m_Shelf->leftArrow)));
}

TEST_F(GameShelfStartup, ButtonsTooManyForOneRowTakeTheShelfsRows)
{
    // One row holds (visible width / cell width, both truncated) - 3 buttons.
    MakeShelf(0, 2);
    const int fitting = int(m_Shelf->GetWidth() - 2.5f * m_Shelf->arrowMargin) / int(Shelf::kCellSize) - 3;
    ASSERT_GT(fitting, 1);
    const struct
    {
        int count;
        int rows;
        int columns;
    } cases[] = {{fitting, 1, fitting}, {fitting + 1, 2, (fitting + 2) / 2}, {fitting + 2, 2, (fitting + 3) / 2}};
    int made = 0;
    for (const auto& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            for (; made < c.count; ++made)
            {
                auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New((std::string(Shelf::kItemPrefix) + Shelf::kItemNames[1]).c_str())));
                auto* item = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
                item->get_transform()->set_parent(m_Shelf->get_transform());
                m_Shelf->AddItem(Cobblecart::GetComponentOf<TouchButton>(item));
            }
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(c.rows, m_Shelf->get_RowsUsed()) << c.count;
        EXPECT_EQ(c.columns, m_Shelf->columns) << c.count;
        // The frame rises by half a cell per extra row; the second row is a cell below the first.
        EXPECT_NEAR(c.rows < 2 ? 0.0f : 0.5f * Shelf::kCellSize, m_Shelf->frame->get_transform()->get_localPosition().y, 1e-5f) << c.count;
        if (c.rows == 2)
        {
            const ZizavEngine::Vector3 first = Item(0)->get_transform()->get_position();
            const ZizavEngine::Vector3 below = Item(c.columns)->get_transform()->get_position();
            EXPECT_NEAR(first.x, below.x, 1e-4f);
            EXPECT_NEAR(Shelf::kCellSize, first.y - below.y, 1e-4f);
        }
    }
}

TEST_F(GameShelfStartup, TheShelfKeepsOneButtonChosenAndPassesEveryNoticeOn)
{
    MakeShelf(4);
    // A press: the button's two notices come through in its order, and it lights up.
    ASSERT_TRUE(Tap(Item(1)));
    EXPECT_EQ((std::vector<std::string> {"pressed 1", "began 1", "dropped 1"}), ShelfProbe::s_Heard);
    EXPECT_TRUE(RendererOn(Button(1)->highlight));
    EXPECT_FALSE(RendererOn(Item(1)));
    // Pressing another releases the first.
    ShelfProbe::s_Heard.clear();
    ASSERT_TRUE(Tap(Item(2)));
    EXPECT_TRUE(RendererOn(Button(2)->highlight));
    EXPECT_FALSE(RendererOn(Button(1)->highlight));
    EXPECT_TRUE(RendererOn(Item(1)));
    EXPECT_EQ((std::vector<std::string> {"pressed 2", "began 2", "dropped 2"}), ShelfProbe::s_Heard);

    // Chosen by payload: that button lights and the others go out; an unknown payload does nothing.
    ShelfProbe::s_Heard.clear();
    System::Object* third = Button(3)->get_Payload();
    ASSERT_TRUE(s_Harness->Step([&] { m_Shelf->SelectByPayload(third); }));
    EXPECT_TRUE(RendererOn(Button(3)->highlight));
    EXPECT_FALSE(RendererOn(Button(2)->highlight));
    EXPECT_EQ((std::vector<std::string> {"began 3"}), ShelfProbe::s_Heard);
    EXPECT_EQ(Item(3), m_Shelf->FindByPayload(third));
    ShelfProbe::s_Heard.clear();
    auto* stranger = System::String::New("3");
    ASSERT_TRUE(s_Harness->Step([&] { m_Shelf->SelectByPayload(stranger); }));
    EXPECT_TRUE(ShelfProbe::s_Heard.empty());
    EXPECT_TRUE(RendererOn(Button(3)->highlight));
    EXPECT_EQ(nullptr, m_Shelf->FindByPayload(stranger));
    ASSERT_TRUE(s_Harness->Step([&] { m_Shelf->DeselectAll(); }));
    EXPECT_FALSE(RendererOn(Button(3)->highlight));

    // Removed, a button is gone and the rest close up; cleared, none are left.
    ZizavEngine::GameObject* removed = Item(0);
    ASSERT_TRUE(s_Harness->Step([&] { m_Shelf->RemoveItem(Button(0)); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(IsAlive(removed));
    EXPECT_EQ(3, m_Shelf->items->Count());
    EXPECT_EQ(3, m_Shelf->columns);
    EXPECT_NEAR(-Shelf::kCellSize, ItemX(0), 1e-4f);
    ZizavEngine::GameObject* last = Item(2);
    ASSERT_TRUE(s_Harness->Step([&] { m_Shelf->Clear(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, m_Shelf->items->Count());
    EXPECT_FALSE(IsAlive(last));
}
}
}
