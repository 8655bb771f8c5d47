/*
 * Drives the title screen by switching panel objects on and off, with mainPanel as the place the
 * player returns to. Button presses arrive in OnMenuButton and keys in OnKey, which Awake
 * subscribes to through InputBlocker and OnDestroy unsubscribes. Openers hide mainPanel and show
 * their panel; ShowMainPanel undoes that and also serves as the close callback handed to the shop
 * and purchase panels. The static s_IsBusy blocks the handlers that check it once Play has started
 * a screen change. Sound, launch count and promotion dismissal are kept in GameProgress, so labels
 * are redrawn from there.
 */
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Game/contraption/MenuObjectHolder.h"

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/services/GrowthMeter.h"
#include "Content/Manifest/menus/MenuCarousel.h"
#include "Content/Manifest/menus/Menus.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/promo/PromoHost.h"
#include "Scripts/Game/race/CakeRaceHub.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/credits/CreditsRoll.h"
#include "Scripts/Game/screens/MenuPanelLayout.h"
#include "Scripts/Game/screens/SceneTools.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/dialogs/QuitPanel.h"
#include "Scripts/Game/links/ExternalLinks.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/shop/ShopPanel.h"

#include <iterator>
#include <string>
#include <utility>

namespace Cobblecart
{
namespace
{
namespace Menus = Manifest::Menus;
}

// Uses the hierarchy state, so a panel that is switched on under a hidden parent counts as closed.
// A null or destroyed panel gives false, which lets OnKey test panels that were never assigned.
bool MainMenu::IsActive(ZizavEngine::GameObject* panel)
{
    return IsAlive(panel) && panel->get_activeInHierarchy();
}

void MainMenu::Awake()
{
    // The flag is static and outlives the menu object. Without this reset, a menu loaded after a
    // successful Play would ignore its buttons.
    s_IsBusy = false;
    if (IsAlive(overlayPrefab))
    {
        // Made once here and kept hidden, so ShowNews and CloseOverlay only have to switch the
        // same instance.
        overlayPanel = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(overlayPrefab));
        if (IsAlive(overlayPanel))
            overlayPanel->SetActive(false);
    }
    if (IsAlive(optionalPanel))
        optionalPanel->SetActive(false);
    // Only hides; a button that is allowed keeps whatever state the scene gave it.
    if (IsAlive(promoButton) && !get_PromoAllowed())
        promoButton->SetActive(false);
    // Runs before shopPanel is replaced below, so it hides the panel assigned to the menu and
    // leaves the shared one of PanelHost in its present state.
    for (ZizavEngine::GameObject* panel : {settingsPanel, quitConfirm, shopPanel, dailyPanel, rewardsPanel})
        if (IsAlive(panel))
            panel->SetActive(false);
    // The shop panel is the purchase manager's, shared with the other screens.
    if (PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance(); IsAlive(host) && IsAlive(host->panelObject))
        shopPanel = host->panelObject;
    // The subscription holds this menu as its target, so it must be matched by the removal in
    // OnDestroy with the same target and handler.
    InputBlocker::add_OnBlockChanged(this, &MainMenu::OnKeyPressed);
    MenuObjectHolder::set_Current(get_gameObject());
}

void MainMenu::OnDestroy()
{
    InputBlocker::remove_OnBlockChanged(this, &MainMenu::OnKeyPressed);
    // Cleared only while it still points to this menu. If another menu's Awake has already
    // registered itself, its entry must survive this one's destruction.
    if (MenuObjectHolder::get_Current() == get_gameObject())
        MenuObjectHolder::set_Current(nullptr);
}

// The order matters: the settings panel must exist before the sound toggle is looked up in it, and
// the toggle must be known before its label is refreshed.
void MainMenu::Start()
{
    // The GUI manager routes the pointer to the menu's buttons.
    GenericSingleton<GuiManager>::GetInstance();
    // The settings panel made of its prefab, hidden; the sound toggle is the one in it.
    if (IsAlive(settingsPrefab) && !IsAlive(settingsPanel))
    {
        settingsPanel = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(settingsPrefab));
        if (IsAlive(settingsPanel))
            settingsPanel->SetActive(false);
    }
    // When the child is not found, soundToggle keeps the object it was assigned before.
    if (IsAlive(settingsPanel))
        if (ZizavEngine::Transform* toggle = settingsPanel->get_transform()->Find(System::String::New(Menus::kSoundToggle)))
            soundToggle = toggle->get_gameObject();
    RefreshSoundToggle(false);
    // The launch count: this start is one more.
    launchCount = GameProgress::GetInt(Menus::kLaunchCountKey, -1) + 1;
    // With nothing stored, the default of -1 makes the first count 0; a stored 4 becomes 5. It
    // counts each Start of the menu component, so loading the menu again within one run also adds
    // one.
    GameProgress::SetInt(Menus::kLaunchCountKey, launchCount);
    // The link buttons open their pages under the link base.
    if (ExternalLinks* links = ExternalLinks::get_Instance())
        links->GetLinkBase();
    ResetSideMenu();
    // Back from a race: its lobby again.
    if (CakeRaceHub::TakeReturnRequest())
        OpenPlaceholder(racePanel);
}

// Static because the event passes its subscriber as a plain object; the cast and the alive check
// turn it back into a menu before the key is handed to OnKey.
void MainMenu::OnKeyPressed(System::Object* target, const KeyPressedEvent& event)
{
    if (MainMenu* menu = plat::do2rur::As<MainMenu>(target); IsAlive(menu))
        menu->OnKey(event.keyCode);
}

// Casts a ray from the camera through the play button and compares the first collider met with the
// button itself. A missing panel, button, camera or hit gives false.
bool MainMenu::IsTargetUnobstructed()
{
    if (!IsAlive(mainPanel) || !mainPanel->get_activeInHierarchy())
        return false;
    // The main panel's own play button (other screens have buttons of that name too).
    ZizavEngine::Transform* button = mainPanel->get_transform()->Find(System::String::New(Manifest::Menus::kPlayButton));
    ZizavEngine::GameObject* target = IsAlive(button) ? button->get_gameObject() : nullptr;
    ZizavEngine::Camera* camera = GuiManager::FindTaggedComponent();
    if (!IsAlive(target) || !IsAlive(camera))
        return false;
    const ZizavEngine::Vector3 origin = camera->get_transform()->get_position();
    // The vector reaches a little past the button: from a camera at z -10 to a button at z 0 it is
    // 11 long. The cast below has infinite reach, so only the direction decides what is hit.
    const ZizavEngine::Vector3 direction = (target->get_transform()->get_position() - origin) * 1.1f;
    ZizavEngine::RaycastHit hit {};
    if (!ZizavEngine::Physics::Raycast(origin, direction, &hit, __builtin_inff()))
        return false;
    ZizavEngine::Collider* first = hit.get_collider();
    // Compares the exact object, so a collider on a child of the button counts as an obstruction.
    return IsAlive(first) && first->get_gameObject() == target;
}

// One press handles one layer. For back, the checks run from what lies on top to the main panel,
// and the first match ends the search, so their order decides what closes.
void MainMenu::OnKey(std::int32_t keyCode)
{
    if (keyCode == 13)
    {
        // Enter means something only while the quit question shows; otherwise the key is dropped.
        if (IsActive(quitConfirm))
        {
            // Counted before the call, because quitting may not return control here.
            ++s_QuitRequests;
            QuitPanel::QuitApplication();
        }
        return;
    }
    if (keyCode != 27)
        return;
    // A press that closed the overlay is used up, so the panel beneath it stays open.
    if (CloseOverlay())
        return;
    // The shop closes itself and then returns here.
    if (IsActive(shopPanel) && GetComponentOf<ShopPanel>(shopPanel) != nullptr)
        return;
    // The race's lobby hears the key itself and leads back through the level flow.
    if (IsActive(racePanel))
        return;
    // The credits close as their own close button does.
    if (IsActive(shopPanel) || IsActive(dailyPanel) || IsActive(rewardsPanel) || IsActive(creditsPanel))
        ShowMainPanel();
    else if (IsActive(settingsPanel))
        CloseSettings();
    else if (IsActive(quitConfirm))
    {
        // Tested before mainPanel because the question is shown with mainPanel still active. In
        // the other order a second back press would show the question again instead of closing it.
        HideQuitConfirm();
        ShowMainPanel();
    }
    else if (IsActive(mainPanel))
        quitConfirm->SetActive(true);
}

// Maps a button's action number to its handler. The argument matters only for kLink and kWebPage,
// and an unknown action does nothing.
void MainMenu::OnMenuButton(std::int32_t action, std::int32_t argument)
{
    if (s_IsBusy)
        return;
    switch (action)
    {
    case kPlay: Play(); break;
    case kOpenSettings: OpenSettings(); break;
    case kCloseSettings: CloseSettings(); break;
    case kShop: OpenShop(); break;
    case kDaily: OpenPlaceholder(dailyPanel); break;
    case kRewards: OpenPlaceholder(rewardsPanel); break;
    case kCakeRace: OpenPlaceholder(racePanel); break;
    case kNews: ShowNews(); break;
    case kCloseNews: CloseOverlay(); break;
    case kShowroom:
        if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance(); flow != nullptr)
            flow->ShowScreen3(System::String::New(Manifest::MenuCarousel::kScene));
        break;
    case kGrowthMeter:
        if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance(); flow != nullptr)
            flow->ShowScreen3(System::String::New(Manifest::GrowthMeter::kScene));
        break;
    case kClosePanel: ShowMainPanel(); break;
    // Takes the same path as the enter key, so it also requires the quit question to be showing
    // and is counted once in s_QuitRequests.
    case kQuitYes: OnKey(13); break;
    case kQuitNo: HideQuitConfirm(); break;
    case kToggleSound: ToggleSound(); break;
    case kCredits: OpenCredits(); break;
    // Despite its name, ShowCredits opens the panel of PanelHost; the credits themselves are
    // reached through kCredits and OpenCredits.
    case kPromo: ShowCredits(); break;
    case kLink: OpenLink(argument); break;
    case kStoreAndQuit: OpenStoreAndQuit(); break;
    case kCreditsPrivacy: CreditsActions::OpenPrivacyPage(); break;
    case kToggleSideMenu: ToggleSideMenu(); break;
    case kWebPage: OpenWebPage(argument); break;
    default: break;
    }
}

void MainMenu::Play()
{
    // Checked again here because Play is public and can be called without going through
    // OnMenuButton.
    if (s_IsBusy)
        return;
    // Written at every play, not just the first; repeating it leaves the stored value the same.
    GameProgress::SetBool(Menus::kFirstPlayKey, true);
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
        reporter->LogEvent(System::String::New(Menus::kPlayEvent));
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance())
    {
        // Once the screen changes the menu takes no second press.
        s_IsBusy = flow->ShowScreen2();
    }
}

// The result tells OnKey whether the press was used. A Dialog component closes through its own
// Close; an overlay without one is simply switched off.
bool MainMenu::CloseOverlay()
{
    if (!IsActive(overlayPanel))
        return false;
    if (Dialog* overlay = GetComponentOf<Dialog>(overlayPanel))
        overlay->Close();
    else
        overlayPanel->SetActive(false);
    return true;
}

void MainMenu::ShowNews()
{
    if (s_IsBusy)
        return;
    // The event is logged before the overlay is checked, so a press is reported even if there is
    // no news panel to show.
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
    {
        AnalyticsParameters* values = AnalyticsParameters::Make();
        values->Set(Menus::kDistributionKey, Utf8(GameConfig::get_Settings()->Text2));
        reporter->LogEvent(Menus::kNewsEvent, values);
    }
    if (!IsAlive(overlayPanel))
        return;
    if (Dialog* overlay = GetComponentOf<Dialog>(overlayPanel))
        overlay->Open();
    else
        overlayPanel->SetActive(true);
}

void MainMenu::OpenSettings()
{
    if (s_IsBusy)
        return;
    for (ZizavEngine::GameObject* panel : {optionalPanel, mainPanel})
        if (IsAlive(panel))
            panel->SetActive(false);
    if (IsAlive(settingsPanel))
        settingsPanel->SetActive(true);
}

// Besides swapping the panels back, this turns the promotion on again and redraws the sound label
// from the stored setting.
void MainMenu::CloseSettings()
{
    if (s_IsBusy)
        return;
    if (IsAlive(mainPanel))
        mainPanel->SetActive(true);
    if (IsAlive(settingsPanel))
        settingsPanel->SetActive(false);
    ShowPromotion(true);
    RefreshSoundToggle(false);
}

// Forwards to the StateToggleHost if there is one and does nothing otherwise, so callers need no
// check.
void MainMenu::ShowPromotion(bool shown)
{
    if (StateToggleHost* host = StateToggleHost::get_Instance(); IsAlive(host))
        host->SetState(shown);
}

// Closes through QuitPanel when the object carries one, so that the panel's own closing steps run;
// plain hiding is the fallback.
void MainMenu::HideQuitConfirm()
{
    if (!IsAlive(quitConfirm))
        return;
    if (QuitPanel* panel = GetComponentOf<QuitPanel>(quitConfirm))
        panel->HidePanel();
    else
        quitConfirm->SetActive(false);
}

// Has no busy check, since it is also the callback that runs when the shop or purchase panel
// closes and the menu must come back then. Calling it while the main panel already shows changes
// nothing in the panels. The quit question and the news overlay are not touched; they have their
// own closing methods.
void MainMenu::ShowMainPanel()
{
    for (ZizavEngine::GameObject* panel : {shopPanel, dailyPanel, settingsPanel, rewardsPanel, creditsPanel, racePanel})
        if (IsAlive(panel))
            panel->SetActive(false);
    if (IsAlive(mainPanel))
        mainPanel->SetActive(true);
    ShowPromotion(true);
}

void MainMenu::OpenPlaceholder(ZizavEngine::GameObject* panel)
{
    // Checked before anything is hidden: with a missing panel the main panel stays visible instead
    // of leaving an empty screen.
    if (s_IsBusy || !IsAlive(panel))
        return;
    if (IsAlive(mainPanel))
        mainPanel->SetActive(false);
    panel->SetActive(true);
}

// The settings give way to the credits, which count towards their achievement when opened.
void MainMenu::OpenCredits()
{
    // The credits panel is checked here as well as in OpenPlaceholder. Otherwise the settings
    // would be hidden below and nothing would take their place.
    if (s_IsBusy || !IsAlive(creditsPanel))
        return;
    if (IsAlive(settingsPanel))
        settingsPanel->SetActive(false);
    OpenPlaceholder(creditsPanel);
    // The promotion panel gives way to the credits.
    ShowPromotion(false);
    // Reached only when the credits panel exists and the menu is not busy, so a refused press does
    // not count towards the achievement. ShowMainPanel later reverses the promotion change made
    // above.
    CreditsActions::ReportCreditsAchievement();
    CreditsActions::SetVersionLabels();
}

bool MainMenu::get_PromoAllowed()
{
    // The dismissal is stored per button, under the prefix joined with the button's name. Nothing
    // stored reads as not dismissed, so the flag alone then decides.
    const std::string dismissed = std::string(Menus::kPromoDismissedPrefix) + Menus::kPromoButton;
    return GameConfig::get_Flag7() && !GameProgress::GetBool(dismissed.c_str(), false);
}

void MainMenu::ShowCredits()
{
    if (s_IsBusy)
        return;
    if (GameConfig::get_Flag7())
    {
        if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
            reporter->LogEvent(System::String::New(Menus::kPromoEvent));
        ZizavEngine::Animation* own = GetComponentOf<ZizavEngine::Animation>(get_gameObject());
        PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance();
        // A menu without an Animation counts as not playing. If the host is missing or the
        // animation runs, the main panel stays as it is.
        if (!(IsAlive(own) && own->get_isPlaying()) && IsAlive(host))
        {
            // Hidden before the hand-over, so that ShowMainPanel, run as the close callback, has
            // the last word on the panel's state.
            if (IsAlive(mainPanel))
                mainPanel->SetActive(false);
            host->ForwardToPanel(ZizavEngine::Events::ZizavAction<>::Bind<&MainMenu::ShowMainPanel>(this), System::String::New(""));
        }
    }
    ShowPromotion(false);
}

// Finds the badge inside the news button and updates its text, plate and visibility. If the main
// panel, the button or the badge is missing, nothing changes.
void MainMenu::SetCount(std::int32_t n)
{
    if (!IsAlive(mainPanel))
        return;
    ZizavEngine::Transform* badge = mainPanel->get_transform()->Find(System::String::New(Menus::kNewsButton));
    badge = badge != nullptr ? badge->Find(System::String::New(Menus::kCountBadge)) : nullptr;
    if (badge == nullptr)
        return;
    const std::string text = std::to_string(n);
    // The badge's label writes the number into both its texts, the number and its shadow.
    if (auto* labels = GetComponentOf<MultiTextLabel>(badge->get_gameObject()))
        labels->SetText(System::String::New(text.c_str()));
    // The plate is drawn for the width of two characters.
    if (ZizavEngine::Transform* plate = badge->Find(System::String::New(Menus::kCountBadgePlate)))
    {
        ZizavEngine::Vector3 scale = plate->get_localScale();
        // Only the x scale changes. For 7 the text has one character, the width is 2 and the scale
        // 1.0; for 123 the width is 3 / 2 + 2 = 3 and the scale 1.5; for 12345 it is 4 and 2.0.
        // Dividing by a float keeps the half steps.
        scale.x = static_cast<float>(BadgeWidth(static_cast<std::int32_t>(text.size()))) / 2.0f;
        plate->set_localScale(scale);
    }
    // Text and plate are updated even for zero or a negative count; the badge is then just hidden.
    badge->get_gameObject()->SetActive(n > 0);
}

void MainMenu::OpenShop()
{
    ShopPanel* panel = GetComponentOf<ShopPanel>(shopPanel);
    if (panel == nullptr)
    {
        // An object without a ShopPanel is opened like any plain panel. OpenPlaceholder makes its
        // own busy check, which is why the one in this method comes only afterwards.
        OpenPlaceholder(shopPanel);
        return;
    }
    if (s_IsBusy)
        return;
    if (IsAlive(mainPanel))
        mainPanel->SetActive(false);
    auto* onClose = ZizavEngine::Events::ZizavAction<>::Bind<&MainMenu::ShowMainPanel>(this);
    // The host is used only when shopPanel really is its panel; a shop panel belonging to the menu
    // is opened directly. Both get the same callback, so closing leads back to the main panel
    // either way.
    if (PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance(); IsAlive(host) && host->panelObject == shopPanel)
        host->ForwardToPanel(onClose, System::String::New(""));
    else
        panel->Open(onClose, System::String::New(""));
}

void MainMenu::ToggleSound()
{
    if (s_IsBusy)
        return;
    const bool muted = GameProgress::GetBool(Manifest::Level::kMuteKey, false);
    // Saved first, because the label refresh at the end reads this setting back.
    GameProgress::SetBool(Manifest::Level::kMuteKey, !muted);
    // The sounds and the music follow the switch: through the sound manager when one is loaded,
    // else in the setting it reads when it comes.
    if (GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetStoredInstance())
    {
        // Toggles only if the manager still has the old state. Going from sound on to muted, a
        // manager that already reports muted is left alone; toggling it would turn the sound on
        // again.
        if (sounds->IsMuted() == muted)
            sounds->ToggleMute();
    }
    else
        GameSoundManager::SetMuteWithoutManager(!muted);
    wasToggledByUser = true;
    RefreshSoundToggle(false);
}

// The label shows on when forceOn is set or the stored mute is off; a missing mute entry counts as
// sound on. The calls in this class pass false, so there the stored setting decides.
void MainMenu::RefreshSoundToggle(bool forceOn)
{
    if (!IsAlive(soundToggle))
        return;
    const bool on = forceOn || !GameProgress::GetBool(Manifest::Level::kMuteKey, false);
    ZizavEngine::Transform* label = soundToggle->get_transform()->Find(System::String::New(Menus::kButtonLabel));
    if (label != nullptr)
        if (auto* text = GetComponentOf<ZizavEngine::TextMesh>(label->get_gameObject()))
            text->set_text(System::String::New(on ? Menus::kSoundOnText : Menus::kSoundOffText));
}

void MainMenu::OpenLink(std::int32_t kind)
{
    if (s_IsBusy)
        return;
    // The settings panel's layout opens its links.
    MenuPanelLayout::OpenLink(kind);
}

ZizavEngine::Animation* MainMenu::SideMenuAnimation(bool arrow)
{
    if (!IsAlive(mainPanel))
        return nullptr;
    ZizavEngine::Transform* side = mainPanel->get_transform()->Find(System::String::New(Menus::kSideMenuPath));
    // The arrow is searched for as a child of the side menu, so without the side menu both
    // variants give null.
    ZizavEngine::Transform* found = side != nullptr && arrow ? side->Find(System::String::New(Menus::kSideMenuArrow)) : side;
    return found != nullptr ? GetComponentOf<ZizavEngine::Animation>(found->get_gameObject()) : nullptr;
}

void MainMenu::ToggleSideMenu()
{
    if (s_IsBusy)
        return;
    ZizavEngine::Animation* slide = SideMenuAnimation(false);
    ZizavEngine::Animation* turn = SideMenuAnimation(true);
    // Both animations are required so that menu and arrow move together. A press during the slide
    // is ignored, as restarting the clips midway would make them jump.
    if (!IsAlive(slide) || !IsAlive(turn) || slide->IsPlaying(System::String::New(Menus::kSideMenuSlideClip)))
        return;
    // Open, the clips run backward from their ends.
    const std::pair<ZizavEngine::Animation*, const char*> clips[] = {{slide, Menus::kSideMenuSlideClip}, {turn, Menus::kSideMenuTurnClip}};
    for (const auto& [animation, name] : clips)
    {
        System::String* clip = System::String::New(name);
        ZizavEngine::AnimationState* state = animation->get_Item(clip);
        if (state == nullptr)
            continue;
        // Closing a menu whose clip lasts 0.5 seconds starts at 0.5 with speed -1 and runs back to
        // 0; opening starts at 0 with speed 1. Time and speed are set before Play so that the clip
        // starts from there.
        state->set_speed(sideMenuOpen ? -1.0f : 1.0f);
        state->set_time(sideMenuOpen ? state->get_length() : 0.0f);
        animation->Play(clip);
    }
    // Flipped only after the loop, since both clips must read the same old state to choose their
    // direction.
    sideMenuOpen = !sideMenuOpen;
}

void MainMenu::ResetSideMenu()
{
    ZizavEngine::Animation* slide = SideMenuAnimation(false);
    ZizavEngine::Animation* turn = SideMenuAnimation(true);
    if (IsAlive(slide))
        slide->Stop();
    if (IsAlive(turn))
    {
        turn->Stop();
        // The identity rotation is written explicitly, so the arrow does not keep the angle at
        // which its clip was stopped. sideMenuOpen is not changed here.
        turn->get_transform()->set_localRotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
    }
}

void MainMenu::OpenWebPage(std::int32_t index)
{
    // The index comes from the button's argument and is used directly on the address table, so
    // both ends are checked: with three addresses, 0 to 2 pass while -1 and 3 are ignored.
    if (s_IsBusy || index < 0 || index >= static_cast<std::int32_t>(std::size(Menus::kWebAddresses)))
        return;
    ZizavEngine::Application::OpenURL(System::String::New(Menus::kWebAddresses[index]));
}

void MainMenu::OpenStoreAndQuit()
{
    if (s_IsBusy)
        return;
    // The page is opened before quitting, as nothing after the quit can be relied on to run.
    // Without an ExternalLinks instance the page is skipped and the game still quits.
    if (ExternalLinks* links = ExternalLinks::get_Instance())
        links->Open(16);
    ++s_QuitRequests;
    ZizavEngine::Application::Quit();
}
}
