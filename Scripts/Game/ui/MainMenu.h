#pragma once

#include <cstdint>

#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace ZizavEngine
{
class Animation;
}

// The title screen: the main panel (play, settings, shop, daily, rewards, the cake race), the
// settings panel, the quit confirmation, the shop panel, the daily panel with the daily challenge
// board, the rewards panel with the reward-box slots and the cake race's lobby. The back key
// closes what is open, then asks to quit; enter on the question quits.
namespace Cobblecart
{
class MainMenu : public MenuScreen
{
    DO2RUR_CLASS(MainMenu, MenuScreen)
public:
    // The buttons' actions.
    static constexpr std::int32_t kPlay = 1;
    static constexpr std::int32_t kOpenSettings = 2;
    static constexpr std::int32_t kCloseSettings = 3;
    static constexpr std::int32_t kShop = 4;
    static constexpr std::int32_t kDaily = 5;
    static constexpr std::int32_t kClosePanel = 6;
    static constexpr std::int32_t kQuitYes = 7;
    static constexpr std::int32_t kQuitNo = 8;
    static constexpr std::int32_t kToggleSound = 9;
    static constexpr std::int32_t kRewards = 10;
    static constexpr std::int32_t kCredits = 11;
    // A web link, its kind the button's argument; the store's page, then the game quits.
    static constexpr std::int32_t kLink = 12;
    static constexpr std::int32_t kStoreAndQuit = 13;
    static constexpr std::int32_t kCreditsPrivacy = 14;
    // The cake race's lobby.
    static constexpr std::int32_t kCakeRace = 15;
    // The news overlay, and its button that closes it.
    static constexpr std::int32_t kNews = 16;
    static constexpr std::int32_t kCloseNews = 17;
    // The side menu's arrow, and its buttons of the fixed web pages (the page's index the
    // button's argument).
    static constexpr std::int32_t kToggleSideMenu = 18;
    static constexpr std::int32_t kWebPage = 19;
    // The showroom screen, with its strip of pages.
    static constexpr std::int32_t kShowroom = 20;
    // The promotion button: the purchase manager's panel (see ShowCredits).
    static constexpr std::int32_t kPromo = 21;
    // The growth meter's screen.
    static constexpr std::int32_t kGrowthMeter = 22;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, mainPanel)
    // The settings panel's prefab, and the panel the menu makes of it at start (inactive).
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, settingsPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, settingsPanel)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, quitConfirm)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, shopPanel)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, dailyPanel)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, optionalPanel)
    // Hidden at awake unless the configuration's seventh switch is on and the player has not
    // dismissed it.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, promoButton)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, soundToggle)
    // The reward slots and the ad box.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rewardsPanel)
    DO2RUR_FIELD(Public, bool, wasToggledByUser)
    DO2RUR_FIELD(Public, std::int32_t, launchCount)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, creditsPanel)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, racePanel)
    // The news panel's prefab, made inactive at awake; its dialog closes it on back.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, overlayPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, overlayPanel)
    DO2RUR_FIELD(Private, bool, sideMenuOpen)

    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void OnMenuButton(std::int32_t action, std::int32_t argument) override;
    void OnKey(std::int32_t keyCode);
    // True while the main panel shows and a ray from the GUI camera to the play button meets
    // the button first (nothing lies over it).
    bool IsTargetUnobstructed();
    void Play();
    // The news overlay, reported with the build's distribution channel.
    void ShowNews();
    void OpenSettings();
    DO2RUR_METHOD(OpenSettings)
    void CloseSettings();
    // The quit question closes through its panel, which tells its listeners.
    void HideQuitConfirm();
    void ShowMainPanel();
    // The promotion panel shown with the main panel, hidden for the credits.
    void ShowPromotion(bool shown);
    void OpenPlaceholder(ZizavEngine::GameObject* panel);
    void OpenCredits();
    DO2RUR_METHOD(OpenCredits)
    // With the configuration's seventh switch on, the purchase manager's panel in place of the
    // main panel (unless the menu's own animation plays), coming back to it on close; in any
    // case the promotion host goes to its second state.
    void ShowCredits();
    DO2RUR_METHOD(ShowCredits)
    // The count badge shows n (hidden for none), its plate as wide as the number needs.
    void SetCount(std::int32_t n);
    DO2RUR_METHOD(SetCount)
    // The badge's width for a number's text: 2 up to two characters, else length / 2 + 2.
    static std::int32_t BadgeWidth(std::int32_t textLength) { return textLength <= 2 ? 2 : textLength / 2 + 2; }
    // Whether the promotion button may show: the seventh switch on and not dismissed.
    static bool get_PromoAllowed();
    // The shop panel through the purchase manager; it comes back to the main panel on close.
    void OpenShop();
    DO2RUR_METHOD(OpenShop)
    void ToggleSound();
    DO2RUR_METHOD(ToggleSound)
    void OpenLink(std::int32_t kind);
    // Slides the side menu in when closed and out when open, unless its slide still plays.
    void ToggleSideMenu();
    // Both clips stopped and the arrow turned back.
    void ResetSideMenu();
    bool get_SideMenuOpen() { return sideMenuOpen; }
    void OpenWebPage(std::int32_t index);
    void OpenStoreAndQuit();
    void RefreshSoundToggle(bool forceOn);
    static bool get_IsBusy() { return s_IsBusy; }
    static void set_IsBusy(bool value) { s_IsBusy = value; }
    // How often the menu asked the game to quit (the quit itself ends the process).
    static std::int32_t get_QuitRequests() { return s_QuitRequests; }
    DO2RUR_END

private:
    static void OnKeyPressed(System::Object* target, const KeyPressedEvent& event);
    static bool IsActive(ZizavEngine::GameObject* panel);
    // The open overlay closed through its dialog; false when none is open.
    bool CloseOverlay();
    // The side menu's object (or its arrow) and its animation; null without either.
    ZizavEngine::Animation* SideMenuAnimation(bool arrow);
    static inline bool s_IsBusy = false;
    static inline std::int32_t s_QuitRequests = 0;
};
}
