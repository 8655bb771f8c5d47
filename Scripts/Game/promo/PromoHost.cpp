/*
 * Keeps one host object alive across scene loads and lets it own the promotion panel. Service
 * readiness and the loading of the main menu lead to EnsurePanel, which adds the panel component
 * once, listens to its mode and registers its ad placement. A new session takes the ads service
 * away from the panel, and the end of the sign-in gives it the new one. Mode changes come back
 * through OnPanelModeChanged, which blocks the game's input while the panel is open. A small
 * listener changes the panel's visibility when its sibling notifier reports that it was hidden.
 */
#include "Scripts/Game/promo/PromoHost.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Promo.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/promo/PromoPanel.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/widgets/ShownStateNotifier.h"

namespace Cobblecart
{
namespace
{
const char* PromoModeName(std::int32_t mode)
{
    // The position in the table is the mode number: 5 gives "Open", while -1 or 7 gives "Unknown"
    // instead of reading outside the table.
    static constexpr const char* kNames[] = {"Waiting", "Dragging", "Closing", "Closed", "Opening", "Open", "Appearing"};
    return mode >= 0 && mode < 7 ? kNames[mode] : "Unknown";
}
}

void StateToggleHost::Awake()
{
    // A later host finds the first one alive, destroys its own game object and returns before it
    // subscribes to anything.
    if (IsAlive(s_Instance))
    {
        // Set before the destruction, because OnDestroy reads it to leave the panel alone.
        isDuplicate = true;
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    s_Instance = this;
    awaitingPanel = true;
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    // Kept in a field because OnDestroy has to remove the same handler that is added here.
    sceneLoadedHandler = ZizavEngine::SceneManagement::SceneManager::SceneLoadedAction::Bind<&StateToggleHost::OnSceneLoaded>(this);
    ZizavEngine::SceneManagement::SceneManager::add_sceneLoaded(sceneLoadedHandler);
    GameServices::add_Notice(GameServices::kNewSession, this, &StateToggleHost::HandleNewSession);
    GameServices::add_Notice(GameServices::kSignInEnded, this, &StateToggleHost::HandleSignInEnded);
}

void StateToggleHost::OnDestroy()
{
    // The subscription may still be open if the services never became ready while this host lived.
    GameServices::remove_Ready(this, &StateToggleHost::HandleServicesReady);
    GameServices::remove_Notice(GameServices::kNewSession, this, &StateToggleHost::HandleNewSession);
    GameServices::remove_Notice(GameServices::kSignInEnded, this, &StateToggleHost::HandleSignInEnded);
    if (!isDuplicate && IsAlive(panel))
    {
        panel->remove_ModeChanged(modeHandler);
        ZizavEngine::Object::Destroy(panel);
    }
    if (sceneLoadedHandler != nullptr)
        ZizavEngine::SceneManagement::SceneManager::remove_sceneLoaded(sceneLoadedHandler);
    sceneLoadedHandler = nullptr;
    // A duplicate does not match here, so its end leaves the first host registered.
    if (s_Instance == this)
        s_Instance = nullptr;
}

void StateToggleHost::ReleasePanel()
{
    // Comes before the panel check so that a host still waiting for the services does not make a
    // panel after its release.
    GameServices::remove_Ready(this, &StateToggleHost::HandleServicesReady);
    if (!IsAlive(panel))
        return;
    ZizavEngine::Debug::Log(System::String::New(Manifest::Promo::kHostReleaseLog));
    panel->remove_ModeChanged(modeHandler);
    ZizavEngine::Object::Destroy(panel);
    panel = nullptr;
}

bool StateToggleHost::get_HasPanel()
{
    return IsAlive(panel);
}

bool StateToggleHost::get_IsShowing()
{
    // Reports what was last asked for, so it is true even while the panel still waits for its
    // content and draws nothing.
    return IsAlive(panel) && panel->visible;
}

void StateToggleHost::SetState(bool visible)
{
    if (!IsAlive(panel))
        return;
    panel->visible = visible;
    // The panel's Update sets wasVisible after it has handled a visible frame. Showing a panel
    // that is already shown therefore does not restart the slide-in.
    if (visible && panel->contentReady && !panel->wasVisible)
        panel->SetMode(PromoPanel::kAppearing);
    if (visible && shownCallback != nullptr)
        shownCallback->Invoke();
}

void StateToggleHost::Initialize()
{
    if (GameServices::get_IsReady())
        EnsurePanel(false);
    else
        GameServices::add_Ready(this, &StateToggleHost::HandleServicesReady);
}

void StateToggleHost::OnServicesReady()
{
    EnsurePanel(false);
}

void StateToggleHost::HandleServicesReady(System::Object* target)
{
    // Unsubscribes first, so the handler runs once for each Initialize that had to wait.
    GameServices::remove_Ready(target, &StateToggleHost::HandleServicesReady);
    if (auto* host = plat::do2rur::As<StateToggleHost>(target); IsAlive(host))
        host->OnServicesReady();
}

void StateToggleHost::HandleNewSession(System::Object* target)
{
    // The services of the old session go, and their ads service with the panel's placement.
    if (auto* host = plat::do2rur::As<StateToggleHost>(target); IsAlive(host))
    {
        // Cleared even without a panel, so that the next sign-in end registers the placement
        // again.
        host->placementRegistered = false;
        if (IsAlive(host->panel))
            host->panel->set_Ads(nullptr);
    }
}

void StateToggleHost::HandleSignInEnded(System::Object* target)
{
    // The attempt made the session's services: a panel made before them, or for an earlier
    // session, tells the new ads service of its placement.
    auto* host = plat::do2rur::As<StateToggleHost>(target);
    // The flag keeps a panel that EnsurePanel has already registered in this session from being
    // registered twice.
    if (IsAlive(host) && IsAlive(host->panel) && !host->placementRegistered)
    {
        // The service is set first because RegisterPlacement returns false without one. The flag
        // then stays false and the next sign-in end tries again.
        host->panel->set_Ads(GameServices::get_Ads());
        host->placementRegistered = host->panel->RegisterPlacement();
    }
}

void StateToggleHost::OnSceneLoaded(ZizavEngine::SceneManagement::Scene, ZizavEngine::SceneManagement::LoadSceneMode)
{
    System::String* name = ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name();
    // Every scene load hides the panel; the main menu also creates it if there is none yet, still
    // hidden.
    SetState(false);
    if (name != nullptr && name->ToUtf8() == Manifest::Menus::kMainMenuScene)
        EnsurePanel(false);
}

void StateToggleHost::EnsurePanel(bool visible)
{
    // With a live panel this call merely changes the visibility, so repeated calls do not add a
    // second component.
    if (IsAlive(panel))
    {
        SetState(visible);
        return;
    }
    ZizavEngine::Debug::Log(System::String::New(Manifest::Promo::kHostCreateLog));
    panel = AddComponentTo<PromoPanel>(get_gameObject());
    // The panel's Start reads contentUrl to begin its download, so the address is filled in right
    // after the component is added.
    if (!s_ContentUrl.empty())
        panel->contentUrl = System::String::New(s_ContentUrl.c_str());
    modeHandler = ModeHandler::Bind<&StateToggleHost::OnPanelModeChanged>(this);
    panel->add_ModeChanged(modeHandler);
    panel->set_Flag(false);
    panel->set_Ads(GameServices::get_Ads());
    placementRegistered = panel->RegisterPlacement();
    // Raised once the component exists, so the listeners receive true.
    if (s_AvailabilityChanged != nullptr)
        s_AvailabilityChanged->Invoke(get_HasPanel());
    awaitingPanel = false;
    SetState(visible);
}

void StateToggleHost::OnPanelModeChanged(std::int32_t mode)
{
    ZizavEngine::Debug::Log(System::String::New((std::string(Manifest::Promo::kHostModeLog) + PromoModeName(mode)).c_str()));
    // The flag pairs each registration with one removal. Dragging an open panel and letting it
    // open again reports kOpen twice but registers one dialog, and the kClosed that follows the
    // slide-in of the tab finds nothing to undo.
    if (mode == PromoPanel::kOpen && !dialogRegistered)
    {
        plat::do2rur::Ref<GuiManager> gui(GenericSingleton<GuiManager>::GetInstance());
        gui->RegisterDialog(this);
        gui->set_InputEnabled(false);
        dialogRegistered = true;
    }
    else if (mode == PromoPanel::kClosed && dialogRegistered)
    {
        plat::do2rur::Ref<GuiManager> gui(GenericSingleton<GuiManager>::GetInstance());
        gui->UnregisterDialog(this);
        gui->set_InputEnabled(true);
        dialogRegistered = false;
    }
}

void PromoVisibilityListener::Start()
{
    source = GetComponentOf<ShownStateNotifier>(get_gameObject());
    // Without a notifier on the same object the listener stays idle, and OnDestroy has nothing to
    // remove.
    if (!IsAlive(source))
        return;
    sourceHandler = SourceHandler::Bind<&PromoVisibilityListener::OnSourceChanged>(this);
    source->add_ShownChanged(sourceHandler);
}

void PromoVisibilityListener::OnDestroy()
{
    if (IsAlive(source) && sourceHandler != nullptr)
        source->remove_ShownChanged(sourceHandler);
    sourceHandler = nullptr;
}

void PromoVisibilityListener::OnSourceChanged(bool value)
{
    if (value)
        return;
    // The host may not exist yet or may already be gone, in which case the report is dropped.
    if (StateToggleHost* host = StateToggleHost::get_Instance(); IsAlive(host))
        host->SetState(targetState);
}
}
