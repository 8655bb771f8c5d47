// The shop suites' booted player: the game on a copy of the data set with a network time the
// tests answer, taps on the menus, and what the shop's products show.
#pragma once

#include "Classes/ShellMain.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Promo.h"
#include "Content/Manifest/menus/RegionBar.h"
#include "Content/Manifest/menus/RewardPopupLook.h"
#include "Content/Manifest/services/Shop.h"
#include "Content/Manifest/services/StoreCatalogue.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/Testing/LocalHttpServer.h"
#include "Platform/Core/OpenURL.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/NetworkTimeTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/StartupBootstrap.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/promo/PromoHost.h"
#include "Scripts/Game/promo/PromoPanel.h"
#include "Scripts/Game/shop/SimulatedBillingTesting.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/shop/ShopContent.h"
#include "Scripts/Game/ads/RewardedAdDialog.h"
#include "Scripts/Game/services/KeyedEntries.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/ui/PosedPartGroup.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/progress/GrowthMeter.h"
#include "Scripts/Game/rewards/RewardPopup.h"
#include "Scripts/Game/shop/NullStoreService.h"
#include "Scripts/Game/shop/ProductButton.h"
#include "Scripts/Game/shop/StoreManager.h"
#include "Scripts/Game/store/ShopPanel.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/dialogs/SimplePopup.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Core/AnalyticsClient.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/menus/MainMenu.h"

#include "Content/Manifest/services/Notifications.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Scripts/Engine/NotificationServices.h"
#include "Scripts/Game/notify/NotificationScheduler.h"
#include "Scripts/Game/notify/NotificationService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Cobblecart
{
template<class T>
class GenericSingleton;
class LevelFlowManager;
class GuiManager;
class GameProgress;
} // namespace Cobblecart

namespace ZizavEngine
{
class Camera;
} // namespace ZizavEngine

namespace ZizavEngine::SceneManagement
{
class SceneManager;
} // namespace ZizavEngine::SceneManagement

namespace shop_testing
{
namespace Menus = Manifest::Menus;
namespace Shop = Manifest::Shop;
using namespace PointerTesting;
using Cobblecart::IsAlive;

// Passes absence along: a dead or null parent gives null, as does a name that is not found. That
// lets calls be nested, as in Product, without a check at each level.
inline ZizavEngine::GameObject* ChildOf(ZizavEngine::GameObject* parent, const char* name)
{
    if (!IsAlive(parent))
        return nullptr;
    ZizavEngine::Transform* child = parent->get_transform()->Find(System::String::New(name));
    return child != nullptr ? child->get_gameObject() : nullptr;
}

// Walks from the panel through the pages object and the named page to the product, so code 12
// looks for "Product12". The panel must not be null and page must be a valid index into
// kPageNames, as neither is checked here. A product that is not on that page gives null.
inline ZizavEngine::GameObject* Product(Cobblecart::ShopPanel* panel, int page, int code)
{
    const std::string name = "Product" + std::to_string(code);
    return ChildOf(ChildOf(ChildOf(panel->get_gameObject(), Shop::kPagesObject), Shop::kPageNames[page]), name.c_str());
}

// The marker text keeps a label that is absent, or has no text mesh, apart from one whose text is
// empty. A failed comparison then shows which of the two it was.
inline std::string LabelOf(ZizavEngine::GameObject* object, const char* name = Menus::kButtonLabel)
{
    ZizavEngine::GameObject* label = ChildOf(object, name);
    ZizavEngine::TextMesh* mesh = label != nullptr ? Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(label) : nullptr;
    return mesh != nullptr ? Text(mesh->get_text()) : std::string("<no label>");
}

// What the product's price anchor shows: "price:TEXT", "unavailable", "owned" or "".
inline std::string PriceShown(ZizavEngine::GameObject* product)
{
    ZizavEngine::GameObject* anchor = ChildOf(product, Shop::kPriceAnchor);
    // The order decides when more than one label is switched on: price wins over unavailable, and
    // unavailable over owned.
    for (const char* name : {Shop::kPriceLabel, Shop::kUnavailableLabel, Shop::kOwnedLabel})
    {
        ZizavEngine::GameObject* label = ChildOf(anchor, name);
        // Looks at the label's own active flag, so the answer is which label was switched on and
        // not whether its page is on screen.
        if (!IsAlive(label) || !label->get_activeSelf())
            continue;
        // Converted to a string so that the characters are compared and not the addresses of two
        // literals.
        if (std::string(name) == Shop::kPriceLabel)
        {
            auto* mesh = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(label);
            // A price label without a text mesh gives a bare "price:", the same as one with empty
            // text.
            return "price:" + (mesh != nullptr ? Text(mesh->get_text()) : std::string());
        }
        return std::string(name) == Shop::kUnavailableLabel ? "unavailable" : "owned";
    }
    // Reached when no label is on, and also when the product or its anchor was not found. A test
    // expecting "" should check first that the product exists.
    return "";
}

// Installed before the boot, so time requests made during startup are held here for a test to
// answer.
inline ScriptedNetworkTime s_ShopTime;

// Collects copies of the logged exceptions in order of arrival, for as long as OnLoggedException
// is subscribed. The fixture does not clear it, so a test that expects none should empty it first.
inline std::vector<Cobblecart::LoggedExceptionEvent> s_Exceptions;
inline void OnLoggedException(System::Object*, const Cobblecart::LoggedExceptionEvent& event)
{
    s_Exceptions.push_back(event);
}

// Counts close callbacks and is not reset by the fixture, so compare it with an earlier reading or
// zero it.
inline int s_ShopClosed = 0;
inline void CountShopClosed()
{
    ++s_ShopClosed;
}

// The suite shares one booted player and has no per-test setup. A test gets its starting point by
// calling LoadMainMenu, passes that menu to OpenShop, and reads the resulting panel through
// Product, LabelOf and PriceShown. Purchases, flags or other game state changed by one test stay
// in the player for the next.
class GameShopStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The checks read the presented frames back.
        SetPresentReadbackGLES(true);
        // The data copy, the pointer and the network time are ready before the harness boots the
        // game, so startup runs against them. Each ASSERT below returns on failure, so the prompt
        // step is not tried on a player that did not boot.
        s_Bundle = CopyDataSetBundle("/tmp/cobble-shop-XXXXXX");
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        Cobblecart::NetworkTimeService::set_Current(&s_ShopTime);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        ASSERT_TRUE(SpendPromptChances(*s_Harness));
    }
    // Readback is a process-wide switch and is turned off again for later suites. The player ends
    // before its pointer and time sources are taken away, and the data copy is removed after that.
    static void TearDownTestSuite()
    {
        SetPresentReadbackGLES(false);
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        Cobblecart::NetworkTimeService::set_Current(nullptr);
        RemoveBundle(s_Bundle);
    }

    // Gives up after 1200 frames, and lets one further frame run once the menu is there.
    static constexpr MenuWait kMenuWait {.maxFrames = 1200, .framesAfter = 1};
    static ::testing::AssertionResult TapObject(ZizavEngine::GameObject* object) { return TapShownObject(*s_Harness, object); }
    // The main menu loaded as the only scene, where the shop's tests start; null when it does
    // not come up.
    static Cobblecart::MainMenu* LoadMainMenu()
    {
        // The wait is skipped when the scene did not load, so null covers both failures. Check the
        // result before passing it to OpenShop, which dereferences the menu at once.
        return LoadSceneAlone(*s_Harness, Menus::kMainMenuScene) ? WaitForMenu(*s_Harness, kMenuWait) : nullptr;
    }
    // Taps the menu's Shop button; the panel is the shop's, or null.
    static ::testing::AssertionResult OpenShop(Cobblecart::MainMenu* menu, Cobblecart::ShopPanel*& panel)
    {
        // Cleared first, so a failed tap cannot leave the caller holding the panel of an earlier
        // call.
        panel = nullptr;
        // Returns the tap's own result on failure, which keeps its message about what went wrong.
        if (::testing::AssertionResult tapped = TapObject(ChildOf(menu->mainPanel, Menus::kShopButton)); !tapped)
            return tapped;
        // Success means that the menu's shop object carries the panel component. Whether the panel
        // is visible is not tested here.
        panel = Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(menu->shopPanel);
        return panel != nullptr ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "the shop button opened no shop panel";
    }

    // Shared by the whole suite: set in SetUpTestSuite and handed to RemoveBundle and EndPlayer in
    // TearDownTestSuite, so a test must not delete either.
    inline static std::filesystem::path* s_Bundle = nullptr;
    inline static plat::testing::LifecycleHarness* s_Harness = nullptr;
};
} // namespace shop_testing
