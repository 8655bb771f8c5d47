#pragma once

#include <string>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/widgets/ShownStateNotifier.h"

// The persistent owner of the cross-promotion panel: screens show or hide the panel through it,
// it makes the panel once the main menu has loaded, and while the panel is open it counts as an
// open dialog of the GUI manager.
namespace Cobblecart
{
class PromoPanel;

class StateToggleHost : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(StateToggleHost, ZizavEngine::NuboBehaviour)
public:
    using AvailabilityHandler = ZizavEngine::Events::ZizavAction<bool>;
    using ModeHandler = ZizavEngine::Events::ZizavAction<std::int32_t>;

    DO2RUR_FIELD(Public, PromoPanel*, panel)
    DO2RUR_FIELD(Public, bool, isDuplicate)
    DO2RUR_FIELD(Public, bool, awaitingPanel)
    DO2RUR_FIELD(Public, bool, dialogRegistered)
    DO2RUR_FIELD(Private, ModeHandler*, modeHandler)
    DO2RUR_FIELD(Private, ZizavEngine::SceneManagement::SceneManager::SceneLoadedAction*, sceneLoadedHandler)
    // Run each time the panel is set shown.
    DO2RUR_FIELD(Private, ZizavEngine::Events::ZizavAction<>*, shownCallback)
    // The panel's placement is registered with the ads service of the current session; a new
    // session's services know nothing of it until it is registered again.
    DO2RUR_FIELD(Private, bool, placementRegistered)

    static StateToggleHost* get_Instance() { return s_Instance; }
    void set_ShownCallback(ZizavEngine::Events::ZizavAction<>* callback) { shownCallback = callback; }
    static void add_AvailabilityChanged(AvailabilityHandler* handler) { ZizavEngine::Events::CombineInto(s_AvailabilityChanged, handler); }
    static void remove_AvailabilityChanged(AvailabilityHandler* handler) { ZizavEngine::Events::RemoveFrom(s_AvailabilityChanged, handler); }
    // Where the panel's content comes from; empty (the default) leaves the panel waiting.
    static void set_ContentUrl(const std::string& url) { s_ContentUrl = url; }
    static const std::string& get_ContentUrl() { return s_ContentUrl; }

    bool get_HasPanel();
    bool get_AwaitingPanel() { return awaitingPanel; }
    bool get_IsShowing();
    void SetState(bool visible);
    // Makes the panel at once when the game's services are ready, else once they become ready.
    void Initialize();
    void OnServicesReady();
    void EnsurePanel(bool visible);
    void OnPanelModeChanged(std::int32_t mode);
    void OnSceneLoaded(ZizavEngine::SceneManagement::Scene scene, ZizavEngine::SceneManagement::LoadSceneMode loadMode);
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    // A teardown no game code calls; the engine's application-quit message runs it.
    void ReleasePanel();
    void OnApplicationQuit() { ReleasePanel(); }
    DO2RUR_METHOD(OnApplicationQuit)
    DO2RUR_END

private:
    static void HandleServicesReady(System::Object* target);
    static void HandleNewSession(System::Object* target);
    static void HandleSignInEnded(System::Object* target);
    // Static data is a root of the collector.
    static inline StateToggleHost* s_Instance = nullptr;
    static inline AvailabilityHandler* s_AvailabilityChanged = nullptr;
    static inline std::string s_ContentUrl;
};

// Puts the promotion panel into its scene-set state when the sibling notifier on its object
// reports false (its object was hidden); a true report changes nothing.
class PromoVisibilityListener : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PromoVisibilityListener, ZizavEngine::NuboBehaviour)
public:
    using SourceHandler = ZizavEngine::Events::ZizavAction<bool>;

    DO2RUR_FIELD(Public, bool, targetState)
    DO2RUR_FIELD(Public, ShownStateNotifier*, source)
    DO2RUR_FIELD(Private, SourceHandler*, sourceHandler)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnSourceChanged(bool value);
    DO2RUR_END
};
}
