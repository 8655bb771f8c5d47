// The item buttons of item lists on the player and the default data set: the drawn item shelf
// in the data set's level, its button's count from the saved inventory or from the store, taps taken
// only while the item can be used, the item announced on a tap, the press callback's arguments,
// and a running offer's live countdown above the shelf until the offer item is bought; then the
// item information dialog over the level, which keeps the machine from taking taps while it
// exists.
#include "Content/Manifest/menus/ItemButtons.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/shop/ItemKind.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/shop/StoreItems.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/CountdownLabel.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/menus/InventoryItemButton.h"
#include "Scripts/Game/dialogs/ItemInfoDialog.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace game_item_buttons_startup_tests
{
namespace
{
// What an item list's press callback is handed.
class ItemProbe : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ItemProbe, ZizavEngine::NuboBehaviour)
public:
    void TakeFour(System::String* name, System::String* icon, System::String* frame, std::int32_t amount) { Record({name, icon, frame}, amount); }
    DO2RUR_METHOD(TakeFour)
    void TakeThree(System::String* name, System::String* icon, std::int32_t amount) { Record({name, icon}, amount); }
    DO2RUR_METHOD(TakeThree)
    void TakeTwo(System::String* name, System::String* icon) { Record({name, icon}, -1); }
    DO2RUR_METHOD(TakeTwo)
    void TakeOne(System::String* name) { Record({name}, -1); }
    DO2RUR_METHOD(TakeOne)
    void TakeNone() { Record({}, -1); }
    DO2RUR_METHOD(TakeNone)
    DO2RUR_END

    static void Record(std::vector<System::String*> texts, std::int32_t amount)
    {
        s_Texts.clear();
        for (System::String* text : texts)
            s_Texts.push_back(text != nullptr ? text->ToUtf8() : std::string("<null>"));
        s_Amount = amount;
        ++s_Calls;
    }
    static inline std::vector<std::string> s_Texts;
    static inline std::int32_t s_Amount = 0;
    static inline std::int32_t s_Calls = 0;
};
}

DO2RUR_DEFINE(ItemProbe, "CobblecartItemButtonTests.dll", "", "ItemProbe")

namespace
{
DO2RUR_ASSEMBLY(RegisterItemButtonTestScripts, "CobblecartItemButtonTests.dll")
{
    a.Reg<ItemProbe>();
}

namespace Items = Manifest::ItemButtons;
using Cobblecart::InventoryItemButton;
using Cobblecart::IsAlive;
using ZizavEngine::Vector3;

System::String* S(const char* text)
{
    return System::String::New(text);
}

std::vector<std::int32_t> s_Selected;
std::vector<std::int32_t> s_Commands;
void OnCommand(System::Object*, const Cobblecart::GameCommandEvent& event)
{
    s_Commands.push_back(event.command);
}
std::int32_t s_Confirms = 0;
void OnConfirmed(System::Object*, Cobblecart::Dialog*)
{
    ++s_Confirms;
}
void OnSelected(System::Object*, const Cobblecart::ItemSelectedEvent& event)
{
    s_Selected.push_back(event.kind);
}

class GameItemButtonsStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The checks read the presented frames back.
        SetPresentReadbackGLES(true);
        s_Bundle = CopyDataSetBundle("/tmp/cobble-itembuttons-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness, &RegisterItemButtonTestScripts));
        ASSERT_TRUE(WaitForMenu(*s_Harness, {.also = [] { return Camera() != nullptr; }}));
        ASSERT_NE(nullptr, EnterLevel());
        Cobblecart::TypedEvent<Cobblecart::ItemSelectedEvent>::AddListener(nullptr, &OnSelected);
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::AddListener(nullptr, &OnCommand);
    }
    static void TearDownTestSuite()
    {
        SetPresentReadbackGLES(false);
        Cobblecart::TypedEvent<Cobblecart::ItemSelectedEvent>::RemoveListener(nullptr, &OnSelected);
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::RemoveListener(nullptr, &OnCommand);
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }
    void TearDown() override
    {
        ASSERT_TRUE(s_Harness->Step([] {
            for (ZizavEngine::GameObject* shelf : s_Shelves.Objects())
                if (IsAlive(shelf))
                    ZizavEngine::Object::DestroyImmediate(shelf);
            s_Shelves.clear();
            Cobblecart::GameDataTable::Clear();
        }));
    }

    // The data set's level, opened by itself as a player's first level, past its intro, building.
    static Cobblecart::LevelManager* EnterLevel()
    {
        Cobblecart::LevelManager* level = PointerTesting::OpenLevelPastIntro(*s_Harness);
        if (level == nullptr)
            return nullptr;
        for (int frame = 0; frame < 600 && level->get_GameState() != Cobblecart::GameState::Building; ++frame)
            EXPECT_TRUE(s_Harness->Frames(1));
        return level;
    }
    static ZizavEngine::Camera* Camera() { return Cobblecart::CachedBehaviour::get_mainCamera(); }

    // The data set's shelf, made in front of the main camera with its button set up by `prepare`
    // before its first frame; then two frames.
    template<class F>
    static InventoryItemButton* MakeShelf(F&& prepare)
    {
        InventoryItemButton* button = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(S(Items::kShelfPrefabPath)));
            ASSERT_NE(nullptr, prefab);
            auto* shelf = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
            s_Shelves.push_back(shelf);
            ZizavEngine::Transform* camera = Camera()->get_transform();
            Vector3 at = camera->get_position();
            // The game's cameras look along +z.
            at.z += Camera()->get_nearClipPlane() + 1.0f;
            shelf->get_transform()->set_position(at);
            button = Cobblecart::GetComponentOf<InventoryItemButton>(ChildNamed(ChildNamed(shelf, Items::kRowObject), Items::kButtonObject));
            ASSERT_NE(nullptr, button);
            prepare(button);
        }));
        EXPECT_TRUE(s_Harness->Frames(2));
        return button;
    }
    // The data set's item dialog, made closed in front of the main camera.
    static Cobblecart::ItemInfoDialog* MakeDialog()
    {
        Cobblecart::ItemInfoDialog* dialog = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(S(Manifest::ItemInfo::kPrefabPath)));
            ASSERT_NE(nullptr, prefab);
            auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
            s_Shelves.push_back(made);
            Vector3 at = Camera()->get_transform()->get_position();
            at.z += Camera()->get_nearClipPlane() + 0.5f;
            made->get_transform()->set_position(at);
            dialog = Cobblecart::GetComponentOf<Cobblecart::ItemInfoDialog>(made);
        }));
        return dialog;
    }
    static std::string MeshText(ZizavEngine::GameObject* root)
    {
        auto* mesh = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(root);
        return mesh != nullptr ? Text(mesh->get_text()) : std::string("<no label>");
    }
    static ZizavEngine::GameObject* ChildNamed(ZizavEngine::GameObject* parent, const char* name)
    {
        ZizavEngine::Transform* child = IsAlive(parent) ? parent->get_transform()->Find(S(name)) : nullptr;
        return IsAlive(child) ? child->get_gameObject() : nullptr;
    }
    static std::string CountText(InventoryItemButton* button)
    {
        auto* mesh = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(ChildNamed(button->get_gameObject(), Items::CountLabelName));
        return mesh != nullptr ? Text(mesh->get_text()) : std::string("<no label>");
    }
    static std::string OfferText(InventoryItemButton* button)
    {
        ZizavEngine::GameObject* shelf = button->get_transform()->get_parent()->get_parent()->get_gameObject();
        auto* mesh = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(ChildNamed(shelf, Items::OfferLabelName));
        return mesh != nullptr ? Text(mesh->get_text()) : std::string("<no label>");
    }
    // The frame's pixel where the main camera shows the world point, as red, green and blue.
    static std::array<int, 3> PixelAt(const plat::CapturedFrame& frame, const Vector3& world)
    {
        const Vector3 at = Camera()->WorldToScreenPoint(world);
        const float sx = float(frame.width) / float(ZizavEngine::Screen::get_width());
        const float sy = float(frame.height) / float(ZizavEngine::Screen::get_height());
        const int x = std::clamp(int(std::floor(at.x * sx)), 0, int(frame.width) - 1);
        const int y = std::clamp(int(frame.height) - 1 - int(std::floor(at.y * sy)), 0, int(frame.height) - 1);
        const std::uint32_t pixel = frame.Pixel(std::uint32_t(x), std::uint32_t(y));
        return {int(pixel >> 24), int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF)};
    }
    static bool Tappable(InventoryItemButton* button)
    {
        auto* collider = Cobblecart::GetComponentOf<ZizavEngine::Collider>(button->get_gameObject());
        return collider != nullptr && collider->get_enabled();
    }
    // A finger down and up on the button where the main camera shows it.
    static bool Tap(InventoryItemButton* button)
    {
        const plat::ui::View* view = shell::GameView();
        if (view == nullptr)
            return false;
        const Vector3 screen = Camera()->WorldToScreenPoint(button->get_transform()->get_position());
        const plat::ui::Point at {screen.x / static_cast<float>(ZizavEngine::Screen::get_width()) * view->Bounds().size.width,
            (1.0 - screen.y / static_cast<float>(ZizavEngine::Screen::get_height())) * view->Bounds().size.height};
        return s_Harness->Touches({{1, plat::ui::kTouchPhaseBegan, at}}) && s_Harness->Frames(2) && s_Harness->Touches({{1, plat::ui::kTouchPhaseEnded, at}}) &&
               s_Harness->Frames(2);
    }

    static inline std::filesystem::path* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline MadeObjects s_Shelves;
};

TEST_F(GameItemButtonsStartup, AnInventoryButtonShowsTheSavedCountTakesTapsOnlyWithItemsAndAnnouncesItsItem)
{
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetItemCount("Rockets", 0); }));
    InventoryItemButton* button = MakeShelf([](InventoryItemButton*) {});
    ASSERT_NE(nullptr, button);
    // Its sprites are the sheet's, drawn by their mesh sprites.
    EXPECT_EQ(Items::kIconSprite, Text(button->iconSpriteId));
    EXPECT_EQ(Items::kFrameSprite, Text(button->frameSpriteId));
    for (const char* child : {Items::IconChildName, Items::FrameChildName})
    {
        auto* sprite = Cobblecart::GetComponentOf<Cobblecart::MeshSprite>(ChildNamed(button->get_gameObject(), child));
        ASSERT_NE(nullptr, sprite) << child;
        EXPECT_GE(sprite->get_QuadBuilds(), 1) << child;
        auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(sprite->get_gameObject());
        ASSERT_NE(nullptr, renderer) << child;
        EXPECT_EQ(Cobblecart::LocalizedTextTable::get_Instance()->material, renderer->get_sharedMaterial()) << child;
    }
    // None saved: no text and no taps.
    EXPECT_EQ("", CountText(button));
    EXPECT_FALSE(Tappable(button));
    s_Selected.clear();
    ASSERT_TRUE(Tap(button));
    EXPECT_TRUE(s_Selected.empty());

    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetItemCount("Rockets", 3);
        button->RefreshCount();
    }));
    EXPECT_EQ(3, button->count);
    EXPECT_EQ(std::string(Items::CountPrefix) + "3", CountText(button));
    EXPECT_TRUE(Tappable(button));
    ASSERT_TRUE(Tap(button));
    EXPECT_EQ(std::vector<std::int32_t>({Cobblecart::kItemRockets}), s_Selected);

    // On screen: the wooden shelf beside the button, and the sheet's frame and gear on it. The
    // empty offer label stands as far off as the frame: which of the two draws first goes by
    // their shaders' identities. With the label between them the frame and the gear draw
    // apart; without it they draw as one batch. Both ways are shown.
    auto* offerLabel = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(ChildNamed(button->get_transform()->get_parent()->get_parent()->get_gameObject(), Items::OfferLabelName));
    ASSERT_NE(nullptr, offerLabel);
    for (const bool labelDrawn : {true, false})
    {
        ASSERT_TRUE(s_Harness->Step([&] { offerLabel->set_enabled(labelDrawn); }));
        ASSERT_TRUE(s_Harness->Frames(2));
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        ASSERT_GT(frame.width, 0u);
        if (const char* shot = std::getenv("COBBLE_ITEMS_SHOT"))
            plat::WritePNG(std::string(shot) + (labelDrawn ? ".items.png" : ".items-batched.png"), frame);
        Vector3 side = button->get_transform()->get_position();
        side.x -= 1.1f;
        const std::array<int, 3> wood = PixelAt(frame, side);
        EXPECT_GT(wood[0], wood[2] + 50) << "wood: red over blue";
        EXPECT_GT(wood[1], wood[2] + 20) << "wood: green over blue";
        Vector3 middle = button->get_transform()->get_position();
        const std::array<int, 3> icon = PixelAt(frame, middle);
        EXPECT_GT(std::abs(icon[0] - wood[0]) + std::abs(icon[1] - wood[1]) + std::abs(icon[2] - wood[2]), 60) << "the icon differs from the wood; label drawn " << labelDrawn;
        // The gear's mesh has no vertex colours: it shows its texture's light hub, not a black
        // silhouette.
        EXPECT_GT(std::min({icon[0], icon[1], icon[2]}), 120) << icon[0] << " " << icon[1] << " " << icon[2] << "; label drawn " << labelDrawn;
    }

    // A button that keeps its collider off while available takes no taps even with items.
    ASSERT_TRUE(s_Harness->Step([&] {
        button->SetColliderWhenAvailable(false);
        button->RefreshCount();
    }));
    EXPECT_FALSE(Tappable(button));
    EXPECT_EQ(std::string(Items::CountPrefix) + "3", CountText(button));
}

TEST_F(GameItemButtonsStartup, MadeWhileTheProgressStoreIsClosedAnInventoryButtonCountsOnceTheStoreIsLoaded)
{
    std::string profile;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetItemCount("Rockets", 6);
        Cobblecart::GameProgress::Save();
        profile = Cobblecart::GameProgress::get_ProfileName();
        Cobblecart::GameProgress::CloseStore();
    }));
    InventoryItemButton* button = MakeShelf([](InventoryItemButton*) {});
    ASSERT_NE(nullptr, button);
    EXPECT_EQ("", CountText(button));
    EXPECT_EQ(0, button->count);
    // The store opened again tells its listeners that the profile loaded.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetProfile(profile);
        ASSERT_NE(nullptr, Cobblecart::GameProgress::get_Store());
        Cobblecart::TypedEvent<Cobblecart::ProfileLoadedEvent>::Send(Cobblecart::ProfileLoadedEvent {S(profile.c_str())});
    }));
    EXPECT_EQ(6, button->count);
    EXPECT_EQ(std::string(Items::CountPrefix) + "6", CountText(button));
    EXPECT_TRUE(Tappable(button));
    // Gone, it no longer listens.
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::DestroyImmediate(button->get_transform()->get_parent()->get_parent()->get_gameObject());
        Cobblecart::TypedEvent<Cobblecart::ProfileLoadedEvent>::Send(Cobblecart::ProfileLoadedEvent {S(profile.c_str())});
    }));
}

TEST_F(GameItemButtonsStartup, AnOwnedItemCountsOneAndAStoreButtonCountsWhatTheStoreHolds)
{
    // The inventory's owned marker counts one, whatever the saved count.
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::GameProgress::SetItemCount("NoAds", 0);
        Cobblecart::GameProgress::SetBool("cobblecart.owned.23", true);
    }));
    InventoryItemButton* owned = MakeShelf([](InventoryItemButton* b) { b->itemKind = Cobblecart::kItemNoAds; });
    ASSERT_NE(nullptr, owned);
    EXPECT_EQ(std::string(Items::CountPrefix) + "1", CountText(owned));
    EXPECT_EQ(0, owned->count);
    EXPECT_TRUE(Tappable(owned));

    // Made before the store knows its product list, a store button counts once the list comes.
    ASSERT_FALSE(Cobblecart::StoreItems::get_IsReady());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetCounter(0, 4); }));
    InventoryItemButton* early = MakeShelf([](InventoryItemButton* b) {
        b->useInventorySource = false;
        b->itemKind = Cobblecart::kItemRockets;
    });
    ASSERT_NE(nullptr, early);
    EXPECT_EQ("", CountText(early));
    EXPECT_EQ(0, early->count);
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance()->LoadProducts(); }));
    for (int frame = 0; frame < 300 && !Cobblecart::StoreItems::get_IsReady(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(Cobblecart::StoreItems::get_IsReady());
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(4, early->count);
    EXPECT_EQ(std::string(Items::CountPrefix) + "4", CountText(early));
    struct Case
    {
        std::int32_t kind;
        bool owned;
        std::int32_t rockets;
        bool colliderWhenAvailable;
        const char* text;
        bool tappable;
    };
    // A coin item counts its counter; a permanent product its owned delivery; a consumable
    // none. Zero shows no text, and the collider follows the button's setting.
    const Case cases[] = {
        {Cobblecart::kItemRockets, false, 4, true, "4", true},
        {Cobblecart::kItemRockets, false, 0, true, "", true},
        {Cobblecart::kItemRockets, false, 0, false, "", false},
        {Cobblecart::kItemNoAds, true, 0, true, "1", true},
        {Cobblecart::kItemNoAds, false, 0, true, "", true},
        {Cobblecart::kItemCoinsSmall, false, 9, true, "", true},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameProgress::SetBool("cobblecart.owned.23", c.owned);
            Cobblecart::GameProgress::SetCounter(0, c.rockets);
        }));
        InventoryItemButton* button = MakeShelf([&](InventoryItemButton* b) {
            b->useInventorySource = false;
            b->itemKind = c.kind;
            b->colliderWhenAvailable = c.colliderWhenAvailable;
        });
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(c.text[0] != '\0' ? std::string(Items::CountPrefix) + c.text : std::string(), CountText(button)) << c.kind << " " << c.rockets;
        EXPECT_EQ(c.tappable, Tappable(button)) << c.kind << " " << c.rockets;
    }
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetBool("cobblecart.owned.23", false); }));
}

TEST_F(GameItemButtonsStartup, ThePressCallbackIsHandedTheItemAndItsSpritesByItsParameterCount)
{
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetItemCount("Rockets", 2); }));
    InventoryItemButton* button = MakeShelf([](InventoryItemButton*) {});
    ASSERT_NE(nullptr, button);
    auto* holder = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(button->get_gameObject());
    ASSERT_NE(nullptr, holder);
    ItemProbe* probe = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { probe = Cobblecart::AddComponentTo<ItemProbe>(button->get_gameObject()); }));
    ASSERT_NE(nullptr, probe);
    struct Case
    {
        const char* method;
        std::vector<std::string> texts;
        std::int32_t amount;
    };
    const std::vector<Case> cases = {
        {"TakeFour", {"Rockets", Items::kIconSprite, Items::kFrameSprite}, 2},
        {"TakeThree", {"Rockets", Items::kIconSprite}, 2},
        {"TakeTwo", {"Rockets", Items::kIconSprite}, -1},
        {"TakeOne", {"Rockets"}, -1},
        {"TakeNone", {}, -1},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            holder->Invocation = plat::do2rur::New<Cobblecart::MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), S(c.method));
            button->NotifyCallback();
            ItemProbe::s_Texts = {"<not called>"};
            holder->Invocation->Invoke();
        }));
        EXPECT_EQ(c.texts, ItemProbe::s_Texts) << c.method;
        EXPECT_EQ(c.amount, ItemProbe::s_Amount) << c.method;
    }
    // With a running offer the callback is handed the offer's item.
    ASSERT_TRUE(s_Harness->Step([&] {
        holder->Invocation = plat::do2rur::New<Cobblecart::MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), S("TakeOne"));
        button->offerItemKind = Cobblecart::kItemGoldenSpring;
        button->hasOffer = true;
        button->NotifyCallback();
        holder->Invocation->Invoke();
    }));
    EXPECT_EQ(std::vector<std::string>({"GoldenSpring"}), ItemProbe::s_Texts);
    s_Selected.clear();
    ASSERT_TRUE(s_Harness->Step([&] { button->AnnounceSelection(); }));
    EXPECT_EQ(std::vector<std::int32_t>({Cobblecart::kItemGoldenSpring}), s_Selected);
}

TEST_F(GameItemButtonsStartup, ARunningOfferShowsItsLiveCountdownOverTheShelfUntilTheOfferItemIsBought)
{
    constexpr std::int64_t kNow = 1800000000; // 2027-01-15 08:00 UTC
    Cobblecart::ServerClock* clock = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        clock = Cobblecart::GenericSingleton<Cobblecart::ServerClock>::GetInstance();
        ASSERT_NE(nullptr, clock);
    }));
    // The clock counts whole seconds from its start (a store loaded again starts it anew): the
    // answer comes some seconds later.
    ASSERT_TRUE(s_Harness->Frames(8, 0.25));
    ASSERT_TRUE(s_Harness->Step([&] {
        clock->OnServerTime(kNow);
        Cobblecart::GameProgress::SetItemCount("Rockets", 1);
        Cobblecart::GameProgress::DeleteKey("Rockets_spring" + std::string(Items::UsedOfferSuffix));
        Cobblecart::GameDataTable::SetValue(Items::OfferTableName, "Rockets_ended", "20200101-20200102");
        Cobblecart::GameDataTable::SetValue(Items::OfferTableName, "Ropes_week", "20270110-20270120");
        Cobblecart::GameDataTable::SetValue(Items::OfferTableName, "Rockets_spring", "20270114-20270116");
    }));
    ASSERT_TRUE(clock->IsSynced());
    InventoryItemButton* button = MakeShelf([](InventoryItemButton*) {});
    ASSERT_NE(nullptr, button);
    // Till the end of the 16th: 40 hours.
    ASSERT_TRUE(s_Harness->Step([&] { button->SetupOffer(); }));
    EXPECT_TRUE(button->hasOffer);
    EXPECT_EQ("Rockets_spring", Text(button->offerKey));
    ASSERT_NE(nullptr, button->countdown);
    EXPECT_TRUE(button->countdown->get_IsRunning());
    EXPECT_EQ("1d 16h left", OfferText(button));
    // It counts down by real time: a second later it reads the hour below.
    ASSERT_TRUE(s_Harness->Frames(8, 0.25));
    EXPECT_EQ("1d 15h left", OfferText(button));

    // Another item's purchase leaves the offer; the offer item's marks it used.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::ScreenInput::Send(Cobblecart::kItemRopes); }));
    EXPECT_FALSE(Cobblecart::GameProgress::GetBool("Rockets_spring" + std::string(Items::UsedOfferSuffix), false));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::ScreenInput::Send(Cobblecart::kItemRockets); }));
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool("Rockets_spring" + std::string(Items::UsedOfferSuffix), false));
    std::int32_t seconds = 0;
    ASSERT_TRUE(s_Harness->Step([&] { button->SetupOffer(); }));
    EXPECT_FALSE(button->hasOffer);
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_FALSE(button->TryFindOffer(S("Rockets"), seconds)); }));
    EXPECT_EQ(-1, seconds);

    // A value without a hyphen has no end: the window runs one day from its start.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameDataTable::SetValue(Items::OfferTableName, "Rockets_day", "20270115");
        EXPECT_TRUE(button->TryFindOffer(S("Rockets"), seconds));
    }));
    EXPECT_EQ("Rockets_day", Text(button->offerKey));
    EXPECT_GT(seconds, 57600 - 60);
    EXPECT_LE(seconds, 57600);
    // An owned item is not offered.
    ASSERT_TRUE(s_Harness->Step([&] {
        button->offerItemKind = Cobblecart::kItemNoAds;
        Cobblecart::GameDataTable::SetValue(Items::OfferTableName, "NoAds_day", "20270115");
        Cobblecart::GameProgress::SetBool("cobblecart.owned.23", true);
        EXPECT_FALSE(button->TryFindOffer(S("NoAds"), seconds));
        Cobblecart::GameProgress::SetBool("cobblecart.owned.23", false);
        EXPECT_TRUE(button->TryFindOffer(S("NoAds"), seconds));
    }));

    // Gone, it stops its countdown and no longer hears purchases.
    Cobblecart::CountdownLabel* countdown = button->countdown;
    ASSERT_TRUE(s_Harness->Step([&] {
        button->offerItemKind = Cobblecart::kItemRockets;
        button->offerKey = S("Rockets_day");
        Cobblecart::GameProgress::DeleteKey("Rockets_day" + std::string(Items::UsedOfferSuffix));
        button->SetupOffer();
    }));
    EXPECT_TRUE(countdown->get_IsRunning());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::DestroyImmediate(button->get_transform()->get_parent()->get_parent()->get_gameObject()); }));
    EXPECT_FALSE(countdown->get_IsRunning());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::ScreenInput::Send(Cobblecart::kItemRockets); }));
    EXPECT_FALSE(Cobblecart::GameProgress::GetBool("Rockets_day" + std::string(Items::UsedOfferSuffix), false));
}

TEST(GameItemButtonsFormat, TheOfferTimeReadsHoursUnderADayElseDaysAndHours)
{
    struct Case
    {
        std::int32_t seconds;
        const char* text;
    };
    const Case cases[] = {{90000, "1d 1h left"}, {3599, "Hours left: 0"}, {7200, "Hours left: 2"}, {86399, "Hours left: 23"}, {86400, "1d 0h left"}, {3 * 86400 + 5 * 3600 + 59, "3d 5h left"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.text, Text(InventoryItemButton::FormatOfferTime(c.seconds))) << c.seconds;
}

TEST_F(GameItemButtonsStartup, ShownOrHiddenTheButtonMovesItsRowByItsWidth)
{
    InventoryItemButton* button = MakeShelf([](InventoryItemButton*) {});
    ASSERT_NE(nullptr, button);
    ZizavEngine::Transform* row = button->get_transform()->get_parent();
    const float x = row->get_position().x;
    ASSERT_TRUE(s_Harness->Step([&] { button->SetShown(false); }));
    EXPECT_FALSE(button->get_gameObject()->get_activeSelf());
    EXPECT_NEAR(x + button->shiftWidth, row->get_position().x, 1e-4f);
    ASSERT_TRUE(s_Harness->Step([&] { button->SetShown(true); }));
    EXPECT_TRUE(button->get_gameObject()->get_activeSelf());
    EXPECT_NEAR(x, row->get_position().x, 1e-4f);
    EXPECT_GT(button->shiftWidth, 0.0f);
}

TEST_F(GameItemButtonsStartup, TheItemDialogShowsTheItemAndKeepsTheMachineFromTapsUntilItIsGone)
{
    namespace Info = Manifest::ItemInfo;
    Cobblecart::ContraptionController* machine = Cobblecart::LevelManager::Current()->get_Contraption();
    ASSERT_NE(nullptr, machine);
    Cobblecart::ItemInfoDialog* dialog = MakeDialog();
    ASSERT_NE(nullptr, dialog);
    // Made closed, it has not woken yet.
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(machine->get_IsInteractionBlocked());
    s_Commands.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        dialog->set_SpriteName(S(Items::kIconSprite));
        dialog->set_ItemName(S("Rockets"));
        dialog->set_Description(S("Three rockets for a quick start"));
        dialog->set_Count(3);
        dialog->set_Price(120);
        dialog->SetConfirmAction(nullptr, &OnConfirmed);
        dialog->Open();
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_TRUE(dialog->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(machine->get_IsInteractionBlocked());
    EXPECT_EQ(std::vector<std::int32_t>({Cobblecart::ItemInfoDialog::kOpenedCode}), s_Commands);
    // The gear has a size of its own; the texts are the item's.
    EXPECT_EQ(Items::kIconSprite, Text(dialog->icon->spriteName));
    EXPECT_FLOAT_EQ(Info::kSizedScale[0], dialog->icon->scaleX);
    EXPECT_FLOAT_EQ(Info::kSizedScale[1], dialog->icon->scaleY);
    EXPECT_EQ("Rockets", MeshText(dialog->nameRoot));
    EXPECT_EQ("Three rockets for a quick start", MeshText(dialog->descriptionRoot));
    EXPECT_EQ(std::string(Info::CountPrefix2) + "3", Text(dialog->countText->get_text()));
    EXPECT_EQ(std::string(Info::PricePrefix) + "120", MeshText(dialog->priceRoot));
    EXPECT_TRUE(dialog->optionalElement->get_activeSelf());
    // The name was translated by its label, which was then switched off.
    auto* label = Cobblecart::GetComponentOf<Cobblecart::LocalizedText>(dialog->nameRoot);
    ASSERT_NE(nullptr, label);
    EXPECT_FALSE(label->get_enabled());
    EXPECT_EQ(nullptr, Cobblecart::GetComponentOf<Cobblecart::LocalizedText>(dialog->priceRoot));

    // On screen: the parchment card and its green buy button.
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    ASSERT_GT(frame.width, 0u);
    if (const char* shot = std::getenv("COBBLE_ITEMS_SHOT"))
        plat::WritePNG(std::string(shot) + ".dialog.png", frame);
    Vector3 paper = dialog->get_transform()->get_position();
    paper.x += 2.2f;
    paper.y -= 0.8f;
    const std::array<int, 3> card = PixelAt(frame, paper);
    EXPECT_GT(card[0], 200) << "parchment";
    EXPECT_GT(card[1], 180) << "parchment";
    Vector3 buy = dialog->optionalElement->get_transform()->get_position();
    buy.x += 0.5f;
    const std::array<int, 3> green = PixelAt(frame, buy);
    EXPECT_GT(green[1], green[0] + 40) << "the buy button is green";

    // Free and none owned: the price reads 0, the buy option hides and the count is empty; an
    // icon without a size entry takes its size from the start.
    ASSERT_TRUE(s_Harness->Step([&] {
        dialog->set_Price(0);
        dialog->set_Count(0);
        dialog->set_SpriteName(S("CoinIcon"));
        dialog->Refresh();
    }));
    EXPECT_EQ(std::string(Info::PricePrefix) + "0", MeshText(dialog->priceRoot));
    EXPECT_FALSE(dialog->optionalElement->get_activeSelf());
    EXPECT_EQ("", Text(dialog->countText->get_text()));
    EXPECT_EQ("CoinIcon", Text(dialog->icon->spriteName));
    EXPECT_FLOAT_EQ(dialog->defaultIconScale.x, dialog->icon->scaleX);
    EXPECT_FLOAT_EQ(dialog->defaultIconScale.y, dialog->icon->scaleY);
    EXPECT_FLOAT_EQ(1.0f, dialog->defaultIconScale.x);

    // Keys other than escape leave it open; escape closes it, and closed it still blocks.
    s_Commands.clear();
    ASSERT_TRUE(s_Harness->Step([&] { dialog->OnKey(13); }));
    EXPECT_TRUE(dialog->get_IsOpen());
    ASSERT_TRUE(s_Harness->Step([&] { dialog->OnKey(Cobblecart::ItemInfoDialog::kEscapeKeyCode); }));
    EXPECT_FALSE(dialog->get_IsOpen());
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());
    EXPECT_EQ(std::vector<std::int32_t>({Cobblecart::ItemInfoDialog::kClosedCode}), s_Commands);
    EXPECT_TRUE(machine->get_IsInteractionBlocked());

    // Its buy button confirms, then closes.
    s_Confirms = 0;
    s_Commands.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        dialog->set_Price(50);
        dialog->Open();
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    auto* buyButton = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(ChildNamed(dialog->optionalElement, Info::kConfirmButton));
    ASSERT_NE(nullptr, buyButton);
    ASSERT_TRUE(s_Harness->Step([&] { buyButton->Activate(); }));
    EXPECT_EQ(1, s_Confirms);
    EXPECT_FALSE(dialog->get_IsOpen());
    EXPECT_EQ(std::vector<std::int32_t>({Cobblecart::ItemInfoDialog::kOpenedCode, Cobblecart::ItemInfoDialog::kClosedCode}), s_Commands);

    // Gone, the machine takes taps again.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::DestroyImmediate(dialog->get_gameObject()); }));
    EXPECT_FALSE(machine->get_IsInteractionBlocked());
}

TEST_F(GameItemButtonsStartup, WithTwoItemDialogsUpTheMachineTakesTapsOnlyOnceBothAreGone)
{
    Cobblecart::ContraptionController* machine = Cobblecart::LevelManager::Current()->get_Contraption();
    ASSERT_NE(nullptr, machine);
    Cobblecart::ItemInfoDialog* first = MakeDialog();
    Cobblecart::ItemInfoDialog* second = MakeDialog();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    ASSERT_TRUE(s_Harness->Step([&] {
        first->Open();
        second->Open();
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(machine->get_IsInteractionBlocked());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::DestroyImmediate(first->get_gameObject()); }));
    EXPECT_TRUE(machine->get_IsInteractionBlocked()) << "the second dialog is still up";
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::DestroyImmediate(second->get_gameObject()); }));
    EXPECT_FALSE(machine->get_IsInteractionBlocked());
}

// Other dialogs send the player to the shop through the item dialog: its panel opens over the level.
TEST_F(GameItemButtonsStartup, TheItemDialogsShopCallOpensTheShopPanelOverTheLevel)
{
    Cobblecart::PanelHost* host = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    ASSERT_NE(nullptr, host);
    auto* panel = Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(host->panelObject);
    ASSERT_NE(nullptr, panel);
    ASSERT_FALSE(panel->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::ItemInfoDialog::OpenShop(); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(panel->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { panel->Close(); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());
}

TEST_F(GameItemButtonsStartup, OneTextGoesToEveryTextMeshUnderTheRootInactiveOnesToo)
{
    Cobblecart::ItemInfoDialog* dialog = MakeDialog();
    ASSERT_NE(nullptr, dialog);
    ZizavEngine::GameObject* root = dialog->get_gameObject();
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::ItemInfoDialog::SetTexts(root, S("Same everywhere"), false, false); }));
    plat::do2rur::Array<ZizavEngine::Component*>* meshes = root->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::TextMesh>(), true);
    ASSERT_NE(nullptr, meshes);
    EXPECT_GE(meshes->Length(), 5);
    for (std::int32_t i = 0; i < meshes->Length(); ++i)
        EXPECT_EQ("Same everywhere", Text(plat::do2rur::As<ZizavEngine::TextMesh>((*meshes)[i])->get_text())) << i;
    // No root, nothing to do.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::ItemInfoDialog::SetTexts(nullptr, S("x"), true, true); }));
}
}
}
