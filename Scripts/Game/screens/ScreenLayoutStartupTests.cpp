// Each screen of the game as the player's screen size draws it (COBBLE_FLOW_SCREEN, one run of
// the program per size): every text shown on it is laid out by its camera into a rectangle of
// the screen, no two texts drawn by the same camera cover each other, a text's own shadow
// aside, and no screen edge cuts a text. The rectangles come from the texts' renderers, not from
// the pixels.
// Runs in a process of its own.
#include "Content/Manifest/services/Achievements.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Content/Manifest/levels/CakeRace.h"
#include "Content/Manifest/menus/Credits.h"
#include "Content/Manifest/services/Daily.h"
#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/levels/LevelAds.h"
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Content/Manifest/services/Leagues.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Offers.h"
#include "Content/Manifest/services/Notifications.h"
#include "Content/Manifest/levels/Objectives.h"
#include "Content/Manifest/levels/RaceHud.h"
#include "Content/Manifest/menus/Screens.h"
#include "Content/Manifest/services/Shop.h"
#include "Content/Manifest/menus/Story.h"
#include "Content/Manifest/levels/Tutorial.h"
#include "Platform/Core/OpenURL.h"
#include "Platform/GLES/FrameCapture.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/VectorMath.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/achievements/AchievementStore.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/TransformSearch.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/dialogs/MessageDialog.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/daily/DailyChallengePopup.h"
#include "Scripts/Game/notify/NotificationService.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/flow/PresenterHost.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/screens/FrameLayout.h"
#include "Scripts/Game/screens/GoalIcon.h"
#include "Scripts/Game/screens/ObjectivesPanel.h"
#include "Scripts/Game/screens/OverlayPresenter.h"
#include "Scripts/Game/credits/StorySlideshow.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/race/CakeRaceHub.h"
#include "Scripts/Game/testing/GameFlowTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/ui/DoublerButton.h"
#include "Scripts/Game/results/LevelCompleteScreen.h"
#include "Scripts/Game/tutorial/GuidedTutorial.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/ui/ObjectiveView.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/screens/SlotPanel.h"
#include "Scripts/Game/shop/ShopContent.h"
#include "Content/Manifest/services/GrowthMeter.h"
#include "Scripts/Game/progress/GrowthMeter.h"
#include "Scripts/Game/progress/MeterServices.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/shop/StoreManager.h"
#include "Scripts/Game/store/ShopPanel.h"
#include "Scripts/Game/dialogs/SimplePopup.h"
#include "Content/Manifest/services/StoreCatalogue.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/progress/GameProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace screen_layout_startup_tests
{
namespace
{
using namespace flow_testing;
namespace Menus = Manifest::Menus;

struct TextBox
{
    std::string name;
    std::string text;
    ZizavEngine::Camera* camera = nullptr;
    float left = 0, bottom = 0, right = 0, top = 0;
    ZizavEngine::Transform* transform = nullptr;
    // The distance along the camera's view (larger is farther).
    float depth = 0;
};

bool Blank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; });
}

// The texts shown now, each with the screen rectangle of the first camera that draws its layer.
std::vector<TextBox> ShownTexts()
{
    std::vector<TextBox> boxes;
    auto* cameras = plat::do2rur::NewArray<ZizavEngine::Camera*>(16);
    const std::int32_t cameraCount = ZizavEngine::Camera::GetAllCameras(cameras);
    plat::do2rur::Array<ZizavEngine::Object*>* texts = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::TextMesh>());
    for (std::int32_t i = 0; texts != nullptr && i < texts->Length(); ++i)
    {
        auto* mesh = plat::do2rur::As<ZizavEngine::TextMesh>((*texts)[i]);
        if (!Cobblecart::IsAlive(mesh) || !mesh->get_gameObject()->get_activeInHierarchy())
            continue;
        auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(mesh->get_gameObject());
        System::String* text = mesh->get_text();
        if (renderer == nullptr || !renderer->get_enabled() || text == nullptr || Blank(text->ToUtf8()))
            continue;
        const std::int32_t layer = mesh->get_gameObject()->get_layer();
        ZizavEngine::Camera* camera = nullptr;
        for (std::int32_t c = 0; c < cameraCount && camera == nullptr; ++c)
            if (ZizavEngine::Camera* candidate = (*cameras)[c]; Cobblecart::IsAlive(candidate) && candidate->get_isActiveAndEnabled() && (candidate->get_cullingMask() & (1 << layer)) != 0)
                camera = candidate;
        if (camera == nullptr)
            continue;
        const ZizavEngine::Bounds bounds = renderer->get_bounds();
        const ZizavEngine::Vector3 low = camera->WorldToScreenPoint(bounds.get_min());
        const ZizavEngine::Vector3 high = camera->WorldToScreenPoint(bounds.get_max());
        TextBox box;
        box.name = Text(mesh->get_gameObject()->get_name());
        for (ZizavEngine::Transform* up = mesh->get_transform()->get_parent(); up != nullptr; up = up->get_parent())
            box.name = Text(up->get_gameObject()->get_name()) + "/" + box.name;
        box.text = text->ToUtf8();
        box.camera = camera;
        box.left = std::min(low.x, high.x);
        box.right = std::max(low.x, high.x);
        box.bottom = std::min(low.y, high.y);
        box.top = std::max(low.y, high.y);
        box.transform = mesh->get_transform();
        box.depth = std::min(low.z, high.z);
        boxes.push_back(box);
    }
    // A text behind an open dialog's plate, or the plate of the overlay presented over the menu,
    // and not the dialog's or overlay's own, is covered by it.
    const auto coverBy = [&](ZizavEngine::Transform* owner) {
        ZizavEngine::Transform* plate = owner->Find(System::String::New("Plate"));
        auto* drawn = plate != nullptr ? Cobblecart::GetComponentOf<ZizavEngine::Renderer>(plate->get_gameObject()) : nullptr;
        if (drawn == nullptr || !drawn->get_enabled() || !plate->get_gameObject()->get_activeInHierarchy())
            return;
        const ZizavEngine::Bounds bounds = drawn->get_bounds();
        std::erase_if(boxes, [&](const TextBox& box) {
            const ZizavEngine::Vector3 low = box.camera->WorldToScreenPoint(bounds.get_min());
            const ZizavEngine::Vector3 high = box.camera->WorldToScreenPoint(bounds.get_max());
            const bool inside = box.left >= std::min(low.x, high.x) && box.right <= std::max(low.x, high.x) && box.bottom >= std::min(low.y, high.y) &&
                                box.top <= std::max(low.y, high.y);
            return inside && box.depth > std::max(low.z, high.z) && !box.transform->IsChildOf(owner);
        });
    };
    for (plat::do2rur::Array<ZizavEngine::Object*>* found : {ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::Dialog>()),
             ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::SimplePopup>())})
        for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        {
            auto* shown = plat::do2rur::As<ZizavEngine::Component>((*found)[i]);
            if (Cobblecart::IsAlive(shown) && shown->get_gameObject()->get_activeInHierarchy())
                coverBy(shown->get_transform());
        }
    if (Cobblecart::OverlayPresenter* presenter = Cobblecart::PresenterHost::get_Presenter())
        if (ZizavEngine::GameObject* overlay = presenter->get_Shown(); Cobblecart::IsAlive(overlay) && overlay->get_activeInHierarchy())
            coverBy(overlay->get_transform());
    return boxes;
}

// A text's shadow is drawn under it on purpose.
bool IsShadowPair(const TextBox& a, const TextBox& b)
{
    const auto shadow = [](const TextBox& box) { return box.name.find("Shadow") != std::string::npos; };
    return (shadow(a) || shadow(b)) && a.text == b.text;
}

std::string Rectangle(const TextBox& box)
{
    std::ostringstream text;
    text << "[" << box.left << ".." << box.right << " x " << box.bottom << ".." << box.top << "]";
    return text.str();
}

// The screen rectangle of a picture's renderer as the camera draws it.
TextBox PictureBox(ZizavEngine::GameObject* picture, ZizavEngine::Camera* camera)
{
    TextBox box;
    box.name = Text(picture->get_name());
    auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(picture);
    EXPECT_NE(nullptr, renderer) << box.name;
    if (renderer == nullptr || camera == nullptr)
        return box;
    const ZizavEngine::Bounds bounds = renderer->get_bounds();
    const ZizavEngine::Vector3 low = camera->WorldToScreenPoint(bounds.get_min());
    const ZizavEngine::Vector3 high = camera->WorldToScreenPoint(bounds.get_max());
    box.camera = camera;
    box.left = std::min(low.x, high.x);
    box.right = std::max(low.x, high.x);
    box.bottom = std::min(low.y, high.y);
    box.top = std::max(low.y, high.y);
    return box;
}

bool Near(ZizavEngine::Vector3 a, ZizavEngine::Vector3 b)
{
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
}

// Whether two rectangles cover each other by more than a pixel each way.
bool Covers(const TextBox& a, const TextBox& b)
{
    return std::min(a.right, b.right) - std::max(a.left, b.left) > 1.0f && std::min(a.top, b.top) - std::max(a.bottom, b.bottom) > 1.0f;
}

// The pairs of texts of one camera whose rectangles cover each other by more than a pixel each
// way, one line each.
std::string Overlaps(const std::vector<TextBox>& boxes)
{
    std::ostringstream found;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
        {
            const TextBox& a = boxes[i];
            const TextBox& b = boxes[j];
            if (a.camera != b.camera || IsShadowPair(a, b))
                continue;
            if (Covers(a, b))
                found << "  \"" << a.text << "\" (" << a.name << " " << Rectangle(a) << ") and \"" << b.text << "\" (" << b.name << " " << Rectangle(b) << ")\n";
        }
    return found.str();
}

// The texts that a screen edge cuts (partly on the screen, partly past it), one line each.
std::string CutOff(const std::vector<TextBox>& boxes)
{
    std::ostringstream found;
    const float width = float(ZizavEngine::Screen::get_width());
    const float height = float(ZizavEngine::Screen::get_height());
    for (const TextBox& box : boxes)
    {
        const bool seen = box.right > 0.0f && box.left < width && box.top > 0.0f && box.bottom < height;
        const bool whole = box.left >= -1.0f && box.right <= width + 1.0f && box.bottom >= -1.0f && box.top <= height + 1.0f;
        if (seen && !whole)
            found << "  \"" << box.text << "\" (" << box.name << " " << Rectangle(box) << ")\n";
    }
    return found.str();
}

// The screen rectangle of what a renderer draws, through the camera that draws a text.
TextBox ScreenRectangle(ZizavEngine::Renderer* drawn, ZizavEngine::Camera* camera)
{
    TextBox box;
    const ZizavEngine::Bounds bounds = drawn->get_bounds();
    const ZizavEngine::Vector3 low = camera->WorldToScreenPoint(bounds.get_min());
    const ZizavEngine::Vector3 high = camera->WorldToScreenPoint(bounds.get_max());
    box.camera = camera;
    box.left = std::min(low.x, high.x);
    box.right = std::max(low.x, high.x);
    box.bottom = std::min(low.y, high.y);
    box.top = std::max(low.y, high.y);
    return box;
}

// The shown texts under the transform, the transform's own included.
std::vector<TextBox> TextsUnder(const std::vector<TextBox>& boxes, ZizavEngine::Transform* root)
{
    std::vector<TextBox> under;
    for (const TextBox& box : boxes)
        if (box.transform->IsChildOf(root))
            under.push_back(box);
    return under;
}

// The texts that leave the plate drawn by the renderer, one line each. A plate's picture
// leaves a margin round what it draws: `inset` of the picture's width on either side, and of
// its height above and below, is not the plate's.
std::string OffThePlate(const std::vector<TextBox>& texts, ZizavEngine::Renderer* plate, float inset)
{
    std::ostringstream found;
    for (const TextBox& text : texts)
    {
        const TextBox drawn = ScreenRectangle(plate, text.camera);
        const float dx = (drawn.right - drawn.left) * inset, dy = (drawn.top - drawn.bottom) * inset;
        if (text.left < drawn.left + dx || text.right > drawn.right - dx || text.bottom < drawn.bottom + dy || text.top > drawn.top - dy)
            found << "  \"" << text.text << "\" (" << text.name << " " << Rectangle(text) << ") off its plate " << Rectangle(drawn) << "\n";
    }
    return found.str();
}

ZizavEngine::Renderer* RendererOf(ZizavEngine::GameObject* object)
{
    return object != nullptr ? Cobblecart::GetComponentOf<ZizavEngine::Renderer>(object) : nullptr;
}

// The live components of the type on the root and below it, inactive ones too.
template<class T>
std::vector<T*> AllBelow(ZizavEngine::GameObject* root)
{
    std::vector<T*> found;
    plat::do2rur::Array<ZizavEngine::Component*>* all = root->GetComponentsInChildren(Cobblecart::TypeOfClass<T>(), true);
    for (std::int32_t i = 0; all != nullptr && i < all->Length(); ++i)
        if (auto* component = plat::do2rur::As<T>((*all)[i]); Cobblecart::IsAlive(component))
            found.push_back(component);
    return found;
}

// What under the root answers a tap: a collider or a touch notifier, one line each.
std::string PressableParts(ZizavEngine::GameObject* root)
{
    std::ostringstream found;
    for (auto* collider : AllBelow<ZizavEngine::Collider>(root))
        found << "  " << Text(collider->get_gameObject()->get_name()) << " takes touches\n";
    for (auto* notifier : AllBelow<Cobblecart::HierarchyNotifier>(root))
        found << "  " << Text(notifier->get_gameObject()->get_name()) << " answers presses\n";
    return found.str();
}

Cobblecart::EpisodeSelectionScreen* ShowLevelSelect(plat::testing::LifecycleHarness& harness, Cobblecart::LevelFlowManager* flow)
{
    if (!harness.Step([&] { flow->ShowScreen3(System::String::New(Menus::kLevelSelectScene)); }))
        return nullptr;
    for (int frame = 0; frame < 600; ++frame)
    {
        if (!harness.Frames(1))
            return nullptr;
        if (auto* screen = FirstOf<Cobblecart::EpisodeSelectionScreen>(); screen != nullptr && !Cobblecart::LoadingScreen::get_IsLoading() && ActiveScene() == Menus::kLevelSelectScene)
            return screen;
    }
    return nullptr;
}

class ScreenLayout : public GameFlowStartup
{
protected:
    // From the main menu into a cake race's build screen, its first visit's intro closed, until
    // the level's camera has come to rest (or 600 frames have run).
    static void EnterCakeRaceBuilding(Cobblecart::LevelManager*& level, Cobblecart::LevelCamera*& eye)
    {
        ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
        Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness);
        ASSERT_NE(nullptr, menu);
        ASSERT_TRUE(s_Harness->Step([&] { menu->OnMenuButton(Cobblecart::MainMenu::kCakeRace, 0); }));
        ASSERT_TRUE(s_Harness->Frames(20));
        // The first visit's intro closes.
        ASSERT_TRUE(s_Harness->Step([] {
            for (Cobblecart::MessageDialog* dialog : AllOf<Cobblecart::MessageDialog>())
                if (dialog != nullptr && dialog->get_IsOpen())
                    dialog->Close();
        }));
        auto* hub = Cobblecart::GetComponentOf<Cobblecart::CakeRaceHub>(menu->racePanel);
        ASSERT_NE(nullptr, hub);
        ASSERT_TRUE(s_Harness->Frames(10));
        ASSERT_TRUE(s_Harness->Step([&] { hub->OnMenuButton(Cobblecart::CakeRaceHub::kPlay, 0); }));
        level = WaitForBuilding(nullptr);
        ASSERT_NE(nullptr, level);
        eye = Cobblecart::LevelCamera::Current();
        ASSERT_NE(nullptr, eye);
        for (int frame = 0; frame < 600 && !eye->IsSettled(0.01f); ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
    }
    // The texts shown after `frames` frames; fails the test with every overlap found, by screen.
    static void ExpectNoOverlap(const char* screen, int frames = 10)
    {
        ASSERT_TRUE(s_Harness->Frames(frames));
        const std::vector<TextBox> boxes = ShownTexts();
        EXPECT_FALSE(boxes.empty()) << screen;
        const std::string overlaps = Overlaps(boxes);
        EXPECT_TRUE(overlaps.empty()) << screen << " at " << ZizavEngine::Screen::get_width() << "x" << ZizavEngine::Screen::get_height() << ":\n"
                                      << overlaps;
        // Nor does a screen edge cut a text.
        const std::string cut = CutOff(boxes);
        EXPECT_TRUE(cut.empty()) << screen << " at " << ZizavEngine::Screen::get_width() << "x" << ZizavEngine::Screen::get_height() << ", cut by an edge:\n"
                                 << cut;
    }
};

TEST_F(ScreenLayout, TheMainMenuAndItsPanelsDrawNoTextOverAnother)
{
    // The panels alone: the notification prompt a first shop opening puts over the shop is a
    // dialog on top of it, not a text of the panel.
    ASSERT_TRUE(SpendPromptChances(*s_Harness));
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness);
    ASSERT_NE(nullptr, menu);
    ExpectNoOverlap("main menu");
    const struct
    {
        const char* name;
        std::int32_t action;
        ZizavEngine::GameObject* Cobblecart::MainMenu::*panel;
    } panels[] = {
        {"settings", Cobblecart::MainMenu::kOpenSettings, &Cobblecart::MainMenu::settingsPanel},
        {"daily", Cobblecart::MainMenu::kDaily, &Cobblecart::MainMenu::dailyPanel},
        {"rewards", Cobblecart::MainMenu::kRewards, &Cobblecart::MainMenu::rewardsPanel},
        {"shop", Cobblecart::MainMenu::kShop, &Cobblecart::MainMenu::shopPanel},
        {"cake race", Cobblecart::MainMenu::kCakeRace, &Cobblecart::MainMenu::racePanel},
    };
    for (const auto& panel : panels)
    {
        ASSERT_TRUE(s_Harness->Step([&] { menu->OnMenuButton(panel.action, 0); }));
        ASSERT_TRUE((menu->*panel.panel)->get_activeInHierarchy()) << panel.name;
        ExpectNoOverlap(panel.name, 30);
        ASSERT_TRUE(s_Harness->Step([&] {
            // The shop outlives the menu: it closes through its own close, which runs its callbacks.
            if (auto* shop = Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(menu->*panel.panel))
                shop->Close();
            (menu->*panel.panel)->SetActive(false);
            menu->ShowMainPanel();
        }));
    }
    ASSERT_TRUE(s_Harness->Step([&] { menu->OnMenuButton(Cobblecart::MainMenu::kOpenSettings, 0); }));
    ASSERT_TRUE(s_Harness->Step([&] { menu->OnMenuButton(Cobblecart::MainMenu::kCredits, 0); }));
    ExpectNoOverlap("credits", 30);
}

// The main menu's side menu closed: its arrow inside the view and its two web buttons wholly
// outside it, at every aspect; open, the buttons are in the view.
TEST_F(ScreenLayout, TheClosedSideMenuShowsItsArrowAndNoneOfItsButtons)
{
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::Transform* side = menu->mainPanel->get_transform()->Find(System::String::New(Menus::kSideMenuPath));
    ASSERT_NE(nullptr, side);
    ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
    ASSERT_NE(nullptr, camera);
    const float leftEdge = camera->get_transform()->get_position().x - camera->get_orthographicSize() * camera->get_aspect();
    // The world span of a child's collider across x.
    const auto span = [&](const char* name) {
        ZizavEngine::Transform* child = side->Find(System::String::New(name));
        ZizavEngine::Collider* box = child != nullptr ? Cobblecart::GetComponentOf<ZizavEngine::Collider>(child->get_gameObject()) : nullptr;
        EXPECT_NE(nullptr, box) << name;
        const ZizavEngine::Bounds bounds = box != nullptr ? box->get_bounds() : ZizavEngine::Bounds {};
        return std::pair<float, float> {bounds.get_center().x - bounds.get_extents().x, bounds.get_center().x + bounds.get_extents().x};
    };
    const std::string at = std::to_string(ZizavEngine::Screen::get_width()) + "x" + std::to_string(ZizavEngine::Screen::get_height());
    ASSERT_FALSE(menu->get_SideMenuOpen());
    EXPECT_GT(span(Menus::kSideMenuArrow).second, leftEdge + 0.5f) << "the arrow is out of view at " << at;
    for (const char* button : Menus::kWebButtons)
        EXPECT_LT(span(button).second, leftEdge) << button << " shows on the closed side menu at " << at;

    ASSERT_TRUE(s_Harness->Step([&] { menu->ToggleSideMenu(); }));
    ASSERT_TRUE(s_Harness->Frames(40));
    ASSERT_TRUE(menu->get_SideMenuOpen());
    for (const char* button : Menus::kWebButtons)
        EXPECT_GT(span(button).first, leftEdge - 0.5f) << button << " is out of the open side menu's view at " << at;
    ASSERT_TRUE(s_Harness->Step([&] { menu->ToggleSideMenu(); }));
    ASSERT_TRUE(s_Harness->Frames(40));
}

// A cake race on its build screen: the race's display, the tray and the run button, which the
// race's building view keeps on the screen though it frames the machine, not the level's view.
TEST_F(ScreenLayout, TheCakeRacesBuildScreenDrawsNoTextOverAnotherAndShowsItsRunButton)
{
    Cobblecart::LevelManager* level = nullptr;
    Cobblecart::LevelCamera* eye = nullptr;
    ASSERT_NO_FATAL_FAILURE(EnterCakeRaceBuilding(level, eye));
    ASSERT_NE(nullptr, plat::do2rur::As<Cobblecart::CakeRaceMode>(level->get_GameMode()));
    ASSERT_TRUE(eye->IsSettled(0.01f));
    ExpectNoOverlap("cake race build screen");
    Cobblecart::PartTrayController* screen = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    ASSERT_NE(nullptr, screen);
    ZizavEngine::GameObject* run = screen->GetRunButtonVisual();
    ASSERT_NE(nullptr, run);
    const ZizavEngine::Bounds drawn = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(run)->get_bounds();
    ZizavEngine::Camera* camera = Cobblecart::GetComponentOf<ZizavEngine::Camera>(eye->get_gameObject());
    ASSERT_NE(nullptr, camera);
    const ZizavEngine::Vector3 low = camera->WorldToScreenPoint(drawn.get_min());
    const ZizavEngine::Vector3 high = camera->WorldToScreenPoint(drawn.get_max());
    const float width = float(ZizavEngine::Screen::get_width());
    EXPECT_GE(std::min(low.x, high.x), 0.0f) << "the run button runs past the screen's left edge";
    EXPECT_LE(std::max(low.x, high.x), width) << "the run button runs past the screen's right edge at " << ZizavEngine::Screen::get_width() << "x"
                                              << ZizavEngine::Screen::get_height();
}

// A cake race reports an achievement: its banner comes down apart from the race's badges, below
// them, so that neither covers the other's texts while it shows.
TEST_F(ScreenLayout, TheAchievementBannerInACakeRaceStandsApartFromTheRacesBadges)
{
    Cobblecart::LevelManager* level = nullptr;
    Cobblecart::LevelCamera* eye = nullptr;
    ASSERT_NO_FATAL_FAILURE(EnterCakeRaceBuilding(level, eye));
    Cobblecart::AchievementBanner* banner = Cobblecart::AchievementBanner::get_Instance();
    ASSERT_NE(nullptr, banner);
    ASSERT_TRUE(s_Harness->Step([&] { banner->Show(System::String::New(Manifest::Achievements::kConnectorDisplay)); }));
    // Down in view after its first 0.4 s; the check is made while it stays there.
    ASSERT_TRUE(s_Harness->Frames(60));
    ExpectNoOverlap("cake race with the achievement banner", 1);
    const auto bounds = [](ZizavEngine::Transform* at) {
        auto* renderer = at != nullptr ? Cobblecart::GetComponentOf<ZizavEngine::Renderer>(at->get_gameObject()) : nullptr;
        EXPECT_NE(nullptr, renderer);
        return renderer != nullptr ? renderer->get_bounds() : ZizavEngine::Bounds {};
    };
    ZizavEngine::Transform* shown = banner->bannerRoot->get_transform();
    ASSERT_GT(shown->get_childCount(), 0);
    const ZizavEngine::Bounds plate = bounds(shown->GetChild(0));
    ZizavEngine::Transform* view = eye->get_transform();
    for (const char* name : Manifest::RaceHud::kBadges)
    {
        ZizavEngine::Transform* badge = Cobblecart::TransformSearch::FindDeepChild(view, System::String::New(name));
        ASSERT_NE(nullptr, badge) << name;
        ASSERT_TRUE(badge->get_gameObject()->get_activeInHierarchy()) << name;
        const ZizavEngine::Bounds b = bounds(badge);
        const bool apart = std::fabs(plate.m_Center.x - b.m_Center.x) >= plate.m_Extents.x + b.m_Extents.x || std::fabs(plate.m_Center.y - b.m_Center.y) >= plate.m_Extents.y + b.m_Extents.y;
        EXPECT_TRUE(apart) << "the banner over " << name;
    }
    // The announcement over, the banner is back out of view for the screens after this one.
    auto* clip = Cobblecart::GetComponentOf<ZizavEngine::Animation>(banner->bannerRoot);
    ASSERT_NE(nullptr, clip);
    for (int frame = 0; frame < 1200 && clip->get_isPlaying(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(clip->get_isPlaying());
}

TEST_F(ScreenLayout, TheEpisodeAndLevelSelectsDrawNoTextOverAnother)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Cobblecart::EpisodeSelectionScreen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    ExpectNoOverlap("level select", 60);
    // The league button's name lies on its plate and beside its star, not over it.
    ZizavEngine::GameObject* leagueObject = ZizavEngine::GameObject::Find(System::String::New(Manifest::Leagues::kMenuButton));
    ASSERT_NE(nullptr, leagueObject);
    ZizavEngine::Transform* league = leagueObject->get_transform();
    const auto bounds = [](ZizavEngine::Transform* at) {
        auto* renderer = at != nullptr ? Cobblecart::GetComponentOf<ZizavEngine::Renderer>(at->get_gameObject()) : nullptr;
        EXPECT_NE(nullptr, renderer);
        return renderer != nullptr ? renderer->get_bounds() : ZizavEngine::Bounds {};
    };
    const ZizavEngine::Bounds plate = bounds(league), star = bounds(league->Find(System::String::New("Star"))),
                              name = bounds(league->Find(System::String::New("Label")));
    EXPECT_GE(name.get_min().x, plate.get_min().x);
    EXPECT_LE(name.get_max().x, plate.get_max().x);
    EXPECT_GE(name.get_min().x, star.get_max().x) << "the league button's name over its star";
}

TEST_F(ScreenLayout, TheBuildScreenTheRunAndTheResultsDrawNoTextOverAnother)
{
    // A player past the first level's tutorial: its introduction card is not up.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetInt(Manifest::Tutorial::kStageKey, Cobblecart::GuidedTutorial::kStoredComplete); }));
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    ExpectNoOverlap("build screen");
    Solution solution;
    std::string error;
    ASSERT_TRUE(ReadSolution(DataFolder(), Text(Cobblecart::LevelSetup::Of(level)->GetLevelName()), solution, error)) << error;
    ASSERT_TRUE(PlaceSolution(level, solution));
    ASSERT_TRUE(RunToGoal(level, solution, 2400));
    Cobblecart::LevelCompleteScreen* results = WaitForResults(level);
    ASSERT_NE(nullptr, results);
    ExpectNoOverlap("results", 120);
    // The star rating's medal and the gem counters' panel are no controls: nothing of them takes
    // a touch (their pictures are drawn flat, as the data tool's tests show).
    for (const char* shown : {Manifest::LevelOverlay::kRatingPanel, Manifest::LevelOverlay::kCounterPanel})
    {
        ZizavEngine::Transform* part = results->get_transform()->Find(System::String::New(shown));
        ASSERT_NE(nullptr, part) << shown;
        std::string looks;
        ASSERT_TRUE(s_Harness->Step([&] { looks = PressableParts(part->get_gameObject()); }));
        EXPECT_TRUE(looks.empty()) << shown << " is pressable:\n"
                                   << looks;
    }
    // The result panel: every star's coins shown (a reward already paid put up as an owed one
    // would be), each below its star and medal, and every text of the panel inside its plate's
    // rim. The panel comes to rest first.
    ASSERT_NE(nullptr, results->objectiveViews);
    for (int frame = 0; frame < 600 && !Near(results->resultPanel->get_transform()->get_position(), results->get_ResultPanelRest()); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    // The hidden items found show between the counts, put up as a find would.
    const bool foundShown = results->foundItemsView->get_activeSelf();
    ASSERT_TRUE(s_Harness->Step([&] {
        for (std::int32_t i = 0; i < results->objectiveViews->Length(); ++i)
            if (Cobblecart::ObjectiveView* view = (*results->objectiveViews)[i]; !view->get_RewardVisible())
                view->ShowReward(true, Manifest::Episode::kRewardDefaults[i], false);
        if (!foundShown)
        {
            results->foundItemsView->SetActive(true);
            const std::string found = std::string(Manifest::Episode::kFoundItemsPrefix) + "12";
            Cobblecart::LevelCompleteScreen::ShowText(results->foundItemsShadow, found, false, Cobblecart::LevelCompleteScreen::kFoundItemsSize);
            Cobblecart::LevelCompleteScreen::ShowText(results->foundItemsLabel, found, true, Cobblecart::LevelCompleteScreen::kFoundItemsSize);
        }
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    {
        ZizavEngine::Camera* camera = nullptr;
        const std::vector<TextBox> shown = ShownTexts();
        const auto textOf = [&](Cobblecart::LevelText* label) -> const TextBox* {
            for (const TextBox& box : shown)
                if (box.transform == label->get_transform())
                    return &box;
            return nullptr;
        };
        const TextBox* title = textOf(results->titleLabel);
        ASSERT_NE(nullptr, title);
        camera = title->camera;
        ZizavEngine::Transform* plateAt = results->resultPanel->get_transform()->Find(System::String::New(Manifest::Episode::kResultPlate));
        ASSERT_NE(nullptr, plateAt);
        // The plate's rim, a fourteenth of its height, is its edge.
        TextBox plate = PictureBox(plateAt->get_gameObject(), camera);
        const float rim = (plate.top - plate.bottom) / 14.0f;
        plate.left += rim, plate.right -= rim, plate.bottom += rim, plate.top -= rim;
        const std::string overlaps = Overlaps(shown);
        EXPECT_TRUE(overlaps.empty()) << "the result panel with every text it can show:\n"
                                      << overlaps;
        std::vector<const TextBox*> panelTexts {title, textOf(results->starsLabel), textOf(results->coinsLabel), textOf(results->foundItemsLabel)};
        for (std::int32_t i = 0; i < results->objectiveViews->Length(); ++i)
        {
            const TextBox* reward = textOf((*results->objectiveViews)[i]->rewardLabel);
            ASSERT_NE(nullptr, reward) << "star " << i << "'s coins are not shown";
            panelTexts.push_back(reward);
            ZizavEngine::Transform* coin = (*results->objectiveViews)[i]->rewardObject->get_transform()->Find(System::String::New(Manifest::Episode::kViewCoin));
            ASSERT_NE(nullptr, coin);
            EXPECT_FALSE(Covers(*reward, PictureBox(coin->get_gameObject(), camera))) << "\"" << reward->text << "\" " << Rectangle(*reward) << " over its coin";
            for (std::int32_t k = 0; k < results->starObjects->Length(); ++k)
                for (ZizavEngine::GameObject* picture : {(*results->starObjects)[k], (*results->objectiveViews)[k]->get_gameObject()})
                    EXPECT_FALSE(Covers(*reward, PictureBox(picture, camera))) << "\"" << reward->text << "\" " << Rectangle(*reward) << " over " << Text(picture->get_name()) << " "
                                                                               << Rectangle(PictureBox(picture, camera));
        }
        for (const TextBox* text : panelTexts)
        {
            ASSERT_NE(nullptr, text);
            EXPECT_TRUE(text->left >= plate.left && text->right <= plate.right && text->bottom >= plate.bottom && text->top <= plate.top)
                << "\"" << text->text << "\" " << Rectangle(*text) << " leaves the result panel's plate " << Rectangle(plate);
        }
    }
    if (!foundShown)
    {
        ASSERT_TRUE(s_Harness->Step([&] { results->foundItemsView->SetActive(false); }));
    }
    // The row's corner offers (the coin doubler while its video is ready, the share button) stand
    // clear of the row's buttons.
    const auto box = [](ZizavEngine::GameObject* object) {
        auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(object);
        EXPECT_NE(nullptr, renderer);
        return renderer != nullptr ? renderer->get_bounds() : ZizavEngine::Bounds {};
    };
    for (ZizavEngine::GameObject* corner : {results->doublerButton->get_gameObject(), results->shareButton->get_gameObject()})
        for (ZizavEngine::GameObject* button : {results->nextButton, results->retryButton, results->menuButton})
        {
            if (!corner->get_activeInHierarchy())
                continue;
            const ZizavEngine::Bounds a = box(corner), b = box(button);
            const bool apart = std::fabs(a.m_Center.x - b.m_Center.x) >= a.m_Extents.x + b.m_Extents.x || std::fabs(a.m_Center.y - b.m_Center.y) >= a.m_Extents.y + b.m_Extents.y;
            EXPECT_TRUE(apart) << Text(corner->get_name()) << " over " << Text(button->get_name());
        }
    // The doubler's word stays on its round medal: the corners of its box lie within the disc.
    // Offline no video loads and the doubler does not show; it is put up with its offer as a
    // ready video would.
    Cobblecart::DoublerButton* doubler = results->doublerButton;
    const bool putUp = !doubler->get_gameObject()->get_activeInHierarchy();
    if (putUp)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            doubler->get_gameObject()->SetActive(true);
            Cobblecart::LevelCompleteScreen::ShowText(doubler->label, Manifest::Episode::kDoublerOfferText, true, Cobblecart::LevelCompleteScreen::kFoundItemsSize);
        }));
    }
    ASSERT_TRUE(doubler->get_gameObject()->get_activeInHierarchy());
    const ZizavEngine::Bounds medal = box(results->doublerButton->get_gameObject());
    const ZizavEngine::Bounds word = box(results->doublerButton->label->get_gameObject());
    const std::string shown = Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(results->doublerButton->label->get_gameObject())->get_text());
    EXPECT_FALSE(shown.empty());
    const float farthest = std::hypot(std::fabs(word.m_Center.x - medal.m_Center.x) + word.m_Extents.x, std::fabs(word.m_Center.y - medal.m_Center.y) + word.m_Extents.y);
    EXPECT_LT(farthest, medal.m_Extents.x) << "\"" << shown << "\" leaves the doubler's medal";
    if (putUp)
    {
        ASSERT_TRUE(s_Harness->Step([&] { doubler->get_gameObject()->SetActive(false); }));
    }
}

// The story before the first level: its buttons' names on their plates, and its information
// panel's words and button on the panel.
TEST_F(ScreenLayout, TheStorysButtonsAndItsPanelKeepTheirTextsOnTheirPlates)
{
    namespace Story = Manifest::StoryScene;
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Story::kScene));
    Cobblecart::StorySlideshow* show = nullptr;
    for (int frame = 0; frame < 600 && show == nullptr; ++frame)
    {
        show = FirstOf<Cobblecart::StorySlideshow>();
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    ASSERT_NE(nullptr, show);
    // A tap shows the continue button beside the other two.
    ASSERT_TRUE(PressPointer(*s_Harness, GuiScreenOf(0.0f, 0.0f)) && ReleasePointer(*s_Harness));
    ASSERT_TRUE(show->continueButton->get_activeInHierarchy());
    ExpectNoOverlap("story");
    const std::string at = std::to_string(ZizavEngine::Screen::get_width()) + "x" + std::to_string(ZizavEngine::Screen::get_height());
    std::vector<TextBox> shown = ShownTexts();
    for (const char* name : {Story::kContinueButton, Story::kInfoButton, Story::kLinkButton})
    {
        ZizavEngine::GameObject* button = ZizavEngine::GameObject::Find(System::String::New(name));
        ASSERT_NE(nullptr, button) << name;
        const std::vector<TextBox> texts = TextsUnder(shown, button->get_transform());
        EXPECT_EQ(1u, texts.size()) << name;
        const std::string off = OffThePlate(texts, RendererOf(button), 0.04f);
        EXPECT_TRUE(off.empty()) << name << " at " << at << ":\n"
                                 << off;
    }
    // About opens the information panel over the story (the shipped configuration allows it).
    ASSERT_FALSE(Cobblecart::GameConfig::get_Flag8());
    ASSERT_TRUE(TapShownObject(*s_Harness, ZizavEngine::GameObject::Find(System::String::New(Story::kInfoButton))));
    ASSERT_TRUE(show->infoPanel->get_activeInHierarchy());
    ExpectNoOverlap("story's information panel");
    shown = ShownTexts();
    const std::vector<TextBox> texts = TextsUnder(shown, show->infoPanel->get_transform());
    EXPECT_EQ(2u, texts.size());
    const std::string off = OffThePlate(texts, RendererOf(show->infoPanel), 0.04f);
    EXPECT_TRUE(off.empty()) << "the information panel at " << at << ":\n"
                             << off;
    // Its Close button closes it; More opens the story's page through the shell.
    ZizavEngine::Transform* close = show->infoPanel->get_transform()->Find(System::String::New(Story::kInfoCloseButton));
    ASSERT_NE(nullptr, close);
    ASSERT_TRUE(TapShownObject(*s_Harness, close->get_gameObject()));
    EXPECT_FALSE(show->infoPanel->get_activeInHierarchy());
    static std::vector<std::string> s_Opened;
    s_Opened.clear();
    const plat::URLOpener opener = plat::SetURLOpener([](const char* url) {
        s_Opened.push_back(url != nullptr ? url : "");
        return true;
    });
    EXPECT_TRUE(TapShownObject(*s_Harness, ZizavEngine::GameObject::Find(System::String::New(Story::kLinkButton))));
    plat::SetURLOpener(opener);
    EXPECT_EQ(1u, s_Opened.size());
}

// The daily board's extras, opened from the challenge popup's button: the overlay's title, its
// words and its button on its plate.
TEST_F(ScreenLayout, TheExtrasOverlayKeepsItsTextsOnItsPlate)
{
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness));
    Cobblecart::OverlayPresenter* presenter = Cobblecart::PresenterHost::get_Presenter();
    ASSERT_NE(nullptr, presenter);
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::get_Settings();
    const bool flag = config->Flag7;
    const bool notifications = Cobblecart::GameProgress::HasKey(Manifest::NotificationService::EnabledKey);
    // A player with a notification setting is not asked about them over the popup.
    Cobblecart::DailyChallengePopup* popup = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        config->Flag7 = true;
        Cobblecart::GenericSingleton<Cobblecart::NotificationService>::GetInstance()->SetEnabled(false);
        popup = Cobblecart::DailyChallengePopup::get_Instance();
        ASSERT_NE(nullptr, popup);
        popup->Show();
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::Transform* button = popup->get_transform()->Find(System::String::New(Manifest::Daily::kPopupPromo));
    ASSERT_NE(nullptr, button);
    ASSERT_TRUE(TapShownObject(*s_Harness, button->get_gameObject()));
    ZizavEngine::GameObject* overlay = presenter->get_Shown();
    ASSERT_NE(nullptr, overlay);
    ExpectNoOverlap("extras", 20);
    ZizavEngine::Transform* plate = overlay->get_transform()->Find(System::String::New("Plate"));
    ASSERT_NE(nullptr, plate);
    const std::vector<TextBox> texts = TextsUnder(ShownTexts(), overlay->get_transform());
    EXPECT_EQ(3u, texts.size());
    const std::string off = OffThePlate(texts, RendererOf(plate->get_gameObject()), 0.04f);
    EXPECT_TRUE(off.empty()) << "the extras at " << ZizavEngine::Screen::get_width() << "x" << ZizavEngine::Screen::get_height() << ":\n"
                             << off;
    ASSERT_TRUE(s_Harness->Step([&] { presenter->Close(); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        popup->Close();
        config->Flag7 = flag;
        if (!notifications)
            Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::EnabledKey);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
}

// The credits: while the roll rises its lines show only in the window between the frame's
// rails, and the window is the frame's own dark plate: nothing of the menu behind it (its sky,
// its clouds, its carts) shows through, so each row across it away from the lines is one colour.
TEST_F(ScreenLayout, TheCreditsRollShowsOnlyInsideItsFrameOverItsOwnPlate)
{
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(s_Harness->Step([&] { menu->OnMenuButton(Cobblecart::MainMenu::kOpenSettings, 0); }));
    ASSERT_TRUE(s_Harness->Step([&] { menu->OnMenuButton(Cobblecart::MainMenu::kCredits, 0); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::GameObject* frameObject = ZizavEngine::GameObject::Find(System::String::New(Manifest::Credits::kFrame));
    ASSERT_NE(nullptr, frameObject);
    auto* frame = Cobblecart::GetComponentOf<Cobblecart::FrameLayout>(frameObject);
    ASSERT_NE(nullptr, frame);
    ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
    ASSERT_NE(nullptr, camera);
    // The rails' bars are 0.4 units across, along the frame's inner size.
    const ZizavEngine::Vector3 middle = frameObject->get_transform()->get_position();
    const float rail = 0.2f;
    const ZizavEngine::Vector3 low = camera->WorldToScreenPoint(
        ZizavEngine::Vector3 {middle.x - frame->get_HalfWidth() + rail, middle.y - frame->get_HalfHeight() + rail, middle.z});
    const ZizavEngine::Vector3 high = camera->WorldToScreenPoint(
        ZizavEngine::Vector3 {middle.x + frame->get_HalfWidth() - rail, middle.y + frame->get_HalfHeight() - rail, middle.z});
    ZizavEngine::Transform* roll = menu->creditsPanel->get_transform()->Find(System::String::New(Manifest::Credits::kRollParent));
    ASSERT_NE(nullptr, roll);
    // Five seconds of the roll: every line shown lies inside the window.
    int linesSeen = 0;
    std::string outside;
    for (int frameIndex = 0; frameIndex < 300 && outside.empty(); ++frameIndex)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        for (const TextBox& line : TextsUnder(ShownTexts(), roll))
        {
            ++linesSeen;
            if (line.left < low.x || line.right > high.x || line.bottom < low.y || line.top > high.y)
                outside += "  \"" + line.text + "\" " + Rectangle(line) + "\n";
        }
    }
    EXPECT_GT(linesSeen, 0);
    EXPECT_TRUE(outside.empty()) << "lines over the frame at " << ZizavEngine::Screen::get_width() << "x" << ZizavEngine::Screen::get_height() << ":\n"
                                 << outside;

    const bool captured = plat::IsPresentCaptureEnabled();
    plat::SetPresentCapture(true);
    ASSERT_TRUE(s_Harness->Frames(2));
    const plat::CapturedFrame picture = plat::LastPresentedFrame();
    plat::SetPresentCapture(captured);
    ASSERT_FALSE(picture.Empty());
    const std::vector<TextBox> lines = ShownTexts();
    const float height = float(picture.height);
    int rowsLooked = 0;
    std::string mixed;
    for (int step = 1; step < 12; ++step)
    {
        const float y = low.y + (high.y - low.y) * float(step) / 12.0f;
        // A row that passes a text (its shadow too) is not the plate alone.
        if (std::any_of(lines.begin(), lines.end(), [&](const TextBox& line) { return y > line.bottom - 4.0f && y < line.top + 4.0f; }))
            continue;
        ++rowsLooked;
        const uint32_t row = uint32_t(std::clamp(int(height - 1.0f - y), 0, int(picture.height) - 1));
        const uint32_t first = picture.Pixel(uint32_t(low.x + 8.0f), row);
        for (int column = 1; column <= 24; ++column)
        {
            const float x = low.x + 8.0f + (high.x - low.x - 16.0f) * float(column) / 24.0f;
            const uint32_t pixel = picture.Pixel(uint32_t(x), row);
            const auto channel = [](uint32_t value, int shift) { return int((value >> shift) & 0xff); };
            const bool same = std::abs(channel(pixel, 24) - channel(first, 24)) <= 6 && std::abs(channel(pixel, 16) - channel(first, 16)) <= 6 &&
                              std::abs(channel(pixel, 8) - channel(first, 8)) <= 6;
            if (!same)
            {
                std::ostringstream text;
                text << "  row " << row << " at x " << int(x) << ": " << std::hex << pixel << " beside " << first << "\n";
                mixed += text.str();
                break;
            }
        }
    }
    EXPECT_GE(rowsLooked, 4);
    EXPECT_TRUE(mixed.empty()) << "the menu shows through the credits' window at " << ZizavEngine::Screen::get_width() << "x" << ZizavEngine::Screen::get_height()
                               << ":\n"
                               << mixed;
    // Its Back button closes it.
    ZizavEngine::Transform* back = menu->creditsPanel->get_transform()->Find(System::String::New(Menus::kCloseButton));
    ASSERT_NE(nullptr, back);
    ASSERT_TRUE(TapShownObject(*s_Harness, back->get_gameObject()));
    EXPECT_FALSE(menu->creditsPanel->get_activeInHierarchy());
}

// A cake race paused while building: the dialog's title on its banner, the race's level named
// as the player knows it (not by the race's key for it) on a line of its own under the buttons'
// names, and none of that level's goals.
TEST_F(ScreenLayout, TheCakeRacesPauseNamesItsLevelAndShowsNoGoalsOfIt)
{
    Cobblecart::LevelManager* level = nullptr;
    Cobblecart::LevelCamera* eye = nullptr;
    ASSERT_NO_FATAL_FAILURE(EnterCakeRaceBuilding(level, eye));
    // Paused by the race's pause button, as a player does.
    ZizavEngine::Transform* pauseButton = Cobblecart::TransformSearch::FindDeepChild(eye->get_transform(), System::String::New(Manifest::LevelOverlay::kPauseButton));
    ASSERT_NE(nullptr, pauseButton);
    const ZizavEngine::Vector3 pauseAt = pauseButton->get_position();
    ASSERT_TRUE(PressPointer(*s_Harness, ScreenOf(pauseAt.x, pauseAt.y)) && ReleasePointer(*s_Harness));
    ASSERT_EQ(Cobblecart::GameState::PausedWhileBuilding, level->get_GameState());
    ExpectNoOverlap("cake race pause", 40);
    ZizavEngine::Transform* root = eye->get_transform()->Find(System::String::New(Manifest::LevelOverlay::kRoot));
    ASSERT_NE(nullptr, root);
    auto* screens = Cobblecart::GetComponentOf<Cobblecart::GameStateScreens>(root->get_gameObject());
    ASSERT_NE(nullptr, screens);
    Cobblecart::PauseScreen* pause = screens->get_Screen4();
    ASSERT_NE(nullptr, pause);
    ASSERT_TRUE(pause->dialog->get_IsOpen());
    ZizavEngine::Transform* dialog = pause->dialog->get_transform();
    const std::string at = std::to_string(ZizavEngine::Screen::get_width()) + "x" + std::to_string(ZizavEngine::Screen::get_height());
    const std::vector<TextBox> shown = TextsUnder(ShownTexts(), dialog);
    const auto named = [&](const char* name) {
        const auto found = std::find_if(shown.begin(), shown.end(), [&](const TextBox& box) { return Text(box.transform->get_gameObject()->get_name()) == name; });
        return found != shown.end() ? *found : TextBox {};
    };
    const TextBox title = named(Manifest::Screens::kDialogTitle);
    ASSERT_NE(nullptr, title.camera);
    ZizavEngine::Transform* banner = dialog->Find(System::String::New(Manifest::Screens::kDialogBanner));
    ASSERT_NE(nullptr, banner);
    const std::string off = OffThePlate({title}, RendererOf(banner->get_gameObject()), 0.04f);
    EXPECT_TRUE(off.empty()) << at << ":\n"
                             << off;
    const TextBox name = named(Manifest::LevelAds::LevelNameChild);
    ASSERT_NE(nullptr, name.camera);
    EXPECT_EQ(Manifest::CakeRace::kShippedTrackLevel, name.text);
    for (const TextBox& label : shown)
    {
        if (Text(label.transform->get_gameObject()->get_name()) != Manifest::Screens::kPauseButtonLabel)
            continue;
        EXPECT_GE(label.bottom - name.top, 0.5f * (name.top - name.bottom)) << "\"" << name.text << "\" reads with \"" << label.text << "\" at " << at;
    }

    // The race is won by its cakes: the goals of the level it runs on are not shown, at any size.
    auto* goals = dialog->get_gameObject()->GetComponentInChildren<Cobblecart::ObjectivesPanel>(true);
    ASSERT_NE(nullptr, goals);
    ZizavEngine::Transform* slots = goals->get_transform()->Find(System::String::New(Manifest::Objectives::PanelChildName));
    ASSERT_NE(nullptr, slots);
    EXPECT_FALSE(slots->get_gameObject()->get_activeInHierarchy()) << at;
    ASSERT_TRUE(s_Harness->Step([&] { pause->dialog->Close(); }));
    ASSERT_TRUE(s_Harness->Frames(10));
}

// The build screen's arrows beside the grid: a tap on one shifts the machine a cell its way.
TEST_F(ScreenLayout, TheBuildScreensArrowsShiftTheMachineWhereTapped)
{
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetInt(Manifest::Tutorial::kStageKey, Cobblecart::GuidedTutorial::kStoredComplete); }));
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Cobblecart::LevelCamera* eye = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, eye);
    for (int frame = 0; frame < 600 && !eye->IsSettled(0.01f); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    ASSERT_GT(machine->GetPartCount(), 0);
    const auto cells = [&] {
        std::set<std::pair<int, int>> taken;
        for (std::int32_t i = 0; i < machine->GetPartCount(); ++i)
            if (Cobblecart::BasePart* part = machine->GetPart(i))
                taken.emplace(part->Grid().x, part->Grid().y);
        return taken;
    };
    const int directions[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    int tapped = 0;
    for (const auto& direction : directions)
    {
        ZizavEngine::GameObject* arrow = tray->GetArrow(direction[0], direction[1]);
        ASSERT_NE(nullptr, arrow);
        if (!RendererOf(arrow)->get_enabled())
            continue;
        ++tapped;
        const std::set<std::pair<int, int>> before = cells();
        const ZizavEngine::Vector3 place = arrow->get_transform()->get_position();
        ASSERT_TRUE(PressPointer(*s_Harness, ScreenOf(place.x, place.y)) && ReleasePointer(*s_Harness));
        ASSERT_TRUE(s_Harness->Frames(2));
        std::set<std::pair<int, int>> expected;
        for (const auto& [x, y] : before)
            expected.emplace(x + direction[0], y + direction[1]);
        EXPECT_EQ(expected, cells()) << "the arrow " << direction[0] << "," << direction[1];
    }
    EXPECT_GE(tapped, 2);
}

// A new player's first level: the tutorial's introduction card keeps its words on it.
TEST_F(ScreenLayout, TheFirstLevelsTutorialCardKeepsItsWordsOnIt)
{
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::GameProgress::SetInt(Manifest::Tutorial::kStageKey, 0);
        Cobblecart::GameProgress::DeleteKey(Manifest::Tutorial::kIntroSeenKey);
    }));
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    ASSERT_NE(nullptr, LoadLevel(0));
    ExpectNoOverlap("the tutorial's card", 20);
    ZizavEngine::GameObject* card = ZizavEngine::GameObject::Find(System::String::New(Manifest::Tutorial::kIntroCard));
    ASSERT_NE(nullptr, card);
    const std::vector<TextBox> texts = TextsUnder(ShownTexts(), card->get_transform());
    EXPECT_EQ(1u, texts.size());
    const std::string off = OffThePlate(texts, RendererOf(card), 0.04f);
    EXPECT_TRUE(off.empty()) << "the tutorial's card at " << ZizavEngine::Screen::get_width() << "x" << ZizavEngine::Screen::get_height() << ":\n"
                             << off;
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetInt(Manifest::Tutorial::kStageKey, Cobblecart::GuidedTutorial::kStoredComplete); }));
}

// The shop's deals as a player meets them: the coin counter they show at the top of the view goes
// away with them, so that the screens after them keep their titles clear, and while it shows its
// number is drawn over its plate.
TEST_F(ScreenLayout, TheShopsDealsTakeTheirCoinCounterAwayWhenTheyClose)
{
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness);
    ASSERT_NE(nullptr, menu);
    Cobblecart::SlotPanel* slots = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { slots = Cobblecart::SlotPanel::get_Instance(); }));
    ASSERT_NE(nullptr, slots);
    ASSERT_FALSE(slots->GetSlotShown(0));
    ASSERT_TRUE(s_Harness->Step([&] { menu->OnMenuButton(Cobblecart::MainMenu::kShop, 0); }));
    auto* shop = Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(menu->shopPanel);
    ASSERT_NE(nullptr, shop);
    ASSERT_TRUE(s_Harness->Frames(10));
    ASSERT_TRUE(s_Harness->Step([&] { shop->OnMenuButton(Cobblecart::ShopPanel::kOpenContent, 0); }));
    ASSERT_TRUE(Cobblecart::ShopContent::get_IsOpen());
    ExpectNoOverlap("the shop's deals", 10);
    EXPECT_TRUE((*slots->slots)[0]->get_Shown());
    // The counter's number over its plate.
    ZizavEngine::Transform* coinSlot = (*slots->slots)[0]->get_transform();
    ZizavEngine::Transform* visual = coinSlot->Find(System::String::New("Visual"));
    ASSERT_NE(nullptr, visual);
    ZizavEngine::Transform* number = visual->Find(System::String::New("Number"));
    ASSERT_NE(nullptr, number);
    EXPECT_GT(Cobblecart::GetComponentOf<ZizavEngine::Renderer>(number->get_gameObject())->get_sortingOrder(),
        Cobblecart::GetComponentOf<ZizavEngine::Renderer>(visual->get_gameObject())->get_sortingOrder());
    // Closed with the escape key, then the shop: the counter is tucked away again on the menu
    // and on the screens after it.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::RaiseKeyPressed(27); }));
    ASSERT_FALSE(Cobblecart::ShopContent::get_IsOpen());
    ASSERT_TRUE(s_Harness->Frames(5));
    EXPECT_FALSE((*slots->slots)[0]->get_Shown()) << "the deals left their coin counter at the top of the view";
    ASSERT_TRUE(s_Harness->Step([&] {
        shop->Close();
        menu->shopPanel->SetActive(false);
        menu->ShowMainPanel();
    }));
    ExpectNoOverlap("main menu after the shop's deals", 10);
    ASSERT_TRUE(s_Harness->Step([&] { menu->OnMenuButton(Cobblecart::MainMenu::kPlay, 0); }));
    for (int frame = 0; frame < 600 && ActiveScene() != Menus::kEpisodeSelectScene; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ExpectNoOverlap("episodes after the shop's deals", 60);
    EXPECT_FALSE((*slots->slots)[0]->get_Shown());
}

// The growth meter's screen as a player meets it: its shop button shows the game's shop in the
// meter's place, the screen's own title and buttons aside, and closing the shop brings the meter
// back with nothing of the shop left, on it nor on the screen after it.
TEST_F(ScreenLayout, TheGrowthMetersShopButtonShowsTheShopInTheMetersPlace)
{
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(s_Harness->Step([&] { menu->OnMenuButton(Cobblecart::MainMenu::kGrowthMeter, 0); }));
    Cobblecart::GrowthMeterScreen* screen = nullptr;
    for (int frame = 0; frame < 600 && (screen == nullptr || screen->meter->IsBusy()); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        screen = ActiveScene() == Manifest::GrowthMeter::kScene ? FirstOf<Cobblecart::GrowthMeterScreen>() : nullptr;
    }
    ASSERT_NE(nullptr, screen);
    ASSERT_FALSE(screen->meter->IsBusy());
    ExpectNoOverlap("growth meter");
    Cobblecart::PanelHost* host = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    ASSERT_NE(nullptr, host);
    auto* shop = Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(host->panelObject);
    ASSERT_NE(nullptr, shop);
    ASSERT_TRUE(s_Harness->Step([&] { screen->OnMenuButton(Cobblecart::GrowthMeterScreen::kShop, 0); }));
    // The shop, its pages of products, where the meter was.
    EXPECT_TRUE(shop->get_gameObject()->get_activeInHierarchy()) << "the meter's shop button opened no shop";
    EXPECT_FALSE(screen->meter->get_gameObject()->get_activeSelf());
    ExpectNoOverlap("growth meter's shop", 30);
    EXPECT_FALSE(screen->get_transform()->Find(System::String::New(Menus::kTitle))->get_gameObject()->get_activeInHierarchy());
    // Closed, the meter is back and the shop is gone, on this screen and the next.
    ASSERT_TRUE(s_Harness->Step([&] { shop->OnMenuButton(Cobblecart::ShopPanel::kCloseShop, 0); }));
    EXPECT_TRUE(screen->meter->get_gameObject()->get_activeSelf());
    Cobblecart::StoreManager* store = Cobblecart::GenericSingleton<Cobblecart::StoreManager>::GetStoredInstance();
    ASSERT_NE(nullptr, store);
    EXPECT_FALSE(store->IsShopOpen());
    ExpectNoOverlap("growth meter after its shop", 10);
    ASSERT_TRUE(s_Harness->Step([&] { screen->OnMenuButton(Cobblecart::GrowthMeterScreen::kBack, 0); }));
    for (int frame = 0; frame < 600 && ActiveScene() != Menus::kEpisodeSelectScene; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ExpectNoOverlap("episodes after the growth meter", 60);
    EXPECT_FALSE(store->IsShopOpen());
    EXPECT_FALSE(shop->get_gameObject()->get_activeInHierarchy());
}

// The growth meter's purchase of missing points that the coins cannot pay: the store's own shop
// pop-up comes up over the meter with its three packs, a pack's button starts its purchase under
// the waiting line, and its close button puts it away, leaving nothing over the meter or the
// next screen.
TEST_F(ScreenLayout, TheGrowthMetersUnaffordablePointsOpenTheStoresShopPopUp)
{
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetCurrencyB(0);
        menu->OnMenuButton(Cobblecart::MainMenu::kGrowthMeter, 0);
    }));
    Cobblecart::GrowthMeterScreen* screen = nullptr;
    for (int frame = 0; frame < 600 && (screen == nullptr || screen->meter->IsBusy()); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        screen = ActiveScene() == Manifest::GrowthMeter::kScene ? FirstOf<Cobblecart::GrowthMeterScreen>() : nullptr;
    }
    ASSERT_NE(nullptr, screen);
    Cobblecart::GrowthMeter* meter = screen->meter;
    ASSERT_FALSE(meter->IsBusy());
    ASSERT_TRUE(s_Harness->Step([&] { screen->OnMenuButton(Cobblecart::GrowthMeterScreen::kFeed, 0); }));
    ASSERT_TRUE(Cobblecart::IsAlive(meter->buyDialog));
    ASSERT_TRUE(meter->buyDialog->get_IsOpen());
    ASSERT_TRUE(s_Harness->Step([&] { meter->BuyPoints(); }));
    EXPECT_FALSE(meter->buyDialog->get_IsOpen());
    Cobblecart::StoreManager* store = Cobblecart::GenericSingleton<Cobblecart::StoreManager>::GetStoredInstance();
    ASSERT_NE(nullptr, store);
    auto* shop = Cobblecart::GetComponentOf<Cobblecart::Store::ShopPanel>(store->shopPanel);
    ASSERT_NE(nullptr, shop);
    ASSERT_TRUE(Cobblecart::IsAlive(shop->get_Popup()));
    ASSERT_TRUE(shop->get_Popup()->get_gameObject()->get_activeInHierarchy());
    ExpectNoOverlap("the store's shop pop-up over the growth meter", 10);
    ZizavEngine::Transform* popup = shop->get_Popup()->get_transform();
    namespace Store = Manifest::StoreCatalogue;
    // Each pack's button shows its price from the data set's catalogue.
    for (int i = 0; i < 3; ++i)
    {
        ZizavEngine::Transform* button = popup->Find(System::String::New(Store::kShopPanelPackButtons[i]));
        ASSERT_NE(nullptr, button) << Store::kShopPanelPackButtons[i];
        EXPECT_TRUE(button->get_gameObject()->get_activeInHierarchy()) << Store::kShopPanelPackButtons[i];
        ZizavEngine::Transform* price = button->Find(System::String::New(Manifest::Shop::kPriceLabel));
        ASSERT_NE(nullptr, price) << Store::kShopPanelPackButtons[i];
        EXPECT_EQ(std::to_string(Store::kShopPanelPackPrices[i]) + " coins", Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(price->get_gameObject())->get_text()))
            << Store::kShopPanelPackButtons[i];
    }
    // A pack's press: the waiting line shows while the store buys it.
    Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
    struct Restore
    {
        ~Restore() { Cobblecart::SetPointerProvider(&ScriptedPointer); }
    } restore;
    ASSERT_FALSE(shop->get_WaitingIndicator()->get_activeInHierarchy());
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, popup->Find(System::String::New(Manifest::StoreCatalogue::kShopPanelPackButtons[0]))->get_gameObject(), 1));
    EXPECT_TRUE(shop->get_WaitingIndicator()->get_activeInHierarchy()) << "the pack's button did not buy";
    ExpectNoOverlap("the store's shop pop-up buying", 1);
    // With the coins, each pack's button spends its price and adds its gears.
    for (int i = 0; i < 3; ++i)
    {
        std::int32_t gears = 0;
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameProgress::SetCurrencyB(Store::kShopPanelPackPrices[i] + 7);
            gears = Cobblecart::GameProgress::GetCounterE();
        }));
        ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, popup->Find(System::String::New(Store::kShopPanelPackButtons[i]))->get_gameObject(), 1));
        EXPECT_EQ(7, Cobblecart::GameProgress::GetCurrencyB()) << Store::kShopPanelPackButtons[i];
        EXPECT_EQ(gears + Store::kShopPanelPackAmounts[i], Cobblecart::GameProgress::GetCounterE()) << Store::kShopPanelPackButtons[i];
    }
    // Closed by its own button.
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, popup->Find(System::String::New(Manifest::StoreCatalogue::kShopPanelCloseButton))->get_gameObject(), 1));
    EXPECT_FALSE(shop->get_Popup()->get_gameObject()->get_activeInHierarchy());
    ExpectNoOverlap("growth meter after the store's shop pop-up", 10);
    ASSERT_TRUE(s_Harness->Step([&] { screen->OnMenuButton(Cobblecart::GrowthMeterScreen::kBack, 0); }));
    for (int frame = 0; frame < 600 && ActiveScene() != Menus::kEpisodeSelectScene; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ExpectNoOverlap("episodes after the store's shop pop-up", 60);
    EXPECT_FALSE(shop->get_Popup()->get_gameObject()->get_activeInHierarchy());
}
}
}
