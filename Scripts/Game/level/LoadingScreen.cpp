#include "Scripts/Game/level/LoadingScreen.h"

#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelFlowManager.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace Cobblecart
{
namespace
{
// The GUI hears no touch while a scene loads.
void SetGuiInput(bool enabled)
{
    if (GuiManager* gui = GuiManager::get_Instance(); IsAlive(gui))
        gui->set_InputEnabled(enabled);
}
}

void LoadingScreen::Awake()
{
    LoadingScreen* kept = GenericSingleton<LoadingScreen>::GetStoredInstance();
    if (kept != nullptr && kept != this)
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    GenericSingleton<LoadingScreen>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    homePosition = get_transform()->get_position();
    if (sceneName == nullptr)
        sceneName = System::String::New("");
    if (!s_Subscribed)
    {
        // A static handler: it finds the live screen itself.
        ZizavEngine::SceneManagement::SceneManager::add_sceneLoaded(
            ZizavEngine::SceneManagement::SceneManager::SceneLoadedAction::Bind<&LoadingScreen::OnSceneLoaded>());
        s_Subscribed = true;
    }
    Hide();
}

void LoadingScreen::OnDestroy()
{
}

bool LoadingScreen::get_IsShowing()
{
    return IsAlive(backdrop) && backdrop->get_activeSelf();
}

void LoadingScreen::Hide()
{
    if (IsAlive(backdrop))
        backdrop->SetActive(false);
}

void LoadingScreen::ShowAtCamera()
{
    PlaceAtCamera();
    if (IsAlive(backdrop))
        backdrop->SetActive(true);
}

void LoadingScreen::PlaceAtCamera()
{
    ZizavEngine::Camera* camera = ZizavEngine::Camera::get_main();
    if (!IsAlive(camera))
        return;
    ZizavEngine::Transform* eye = camera->get_transform();
    const ZizavEngine::Vector3 at = eye->get_position();
    // The world origin in the (unturned) camera's own space.
    const float originY = -at.y;
    get_transform()->set_position(ZizavEngine::Vector3 {homePosition.x, homePosition.y - originY, at.z + 2.0f * camera->get_nearClipPlane()});
}

void LoadingScreen::SetNeverSleep(bool value)
{
    // Never while a level is played; otherwise as the device's settings say.
    ZizavEngine::Screen::set_sleepTimeout(value ? -1 : -2);
}

bool LoadingScreen::LoadScene(System::String* name, std::int32_t targetState, bool placeAtCamera, bool inputEnabledAfter)
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (name == nullptr || flow == nullptr)
        return false;
    s_IsLoading = true;
    sceneName = name;
    flow->NoteSceneAsked(name);
    ++loadCount;
    if (placeAtCamera)
        ShowAtCamera();
    else if (IsAlive(backdrop))
        backdrop->SetActive(true);
    GameProgress::Save();
    const std::int32_t previous = flow->get_State();
    flow->BeginStateChange(targetState);
    ZizavEngine::AsyncOperation* operation = ZizavEngine::SceneManagement::SceneManager::LoadSceneAsync(name);
    if (operation == nullptr)
    {
        // The scene stays, and with it the flow's state.
        flow->CancelStateChange();
        s_IsLoading = false;
        Hide();
        return false;
    }
    // The routines run on the level flow, which outlives every scene.
    flow->StartCoroutine(SendLoadingAtEndOfFrame(SceneLoadingEvent {previous, targetState, name}));
    flow->StartCoroutine(LoadRoutine(inputEnabledAfter, operation));
    return true;
}

plat::do2rur::Iterator LoadingScreen::SendLoadingAtEndOfFrame(SceneLoadingEvent event)
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
    TypedEvent<SceneLoadingEvent>::Send(event);
}

plat::do2rur::Iterator LoadingScreen::LoadRoutine(bool inputEnabledAfter, ZizavEngine::AsyncOperation* operation)
{
    SetGuiInput(false);
    co_yield operation;
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (flow != nullptr)
    {
        // The sentinel made it current as the old scene went; a load without one still ends in
        // its state.
        flow->ApplyPendingState();
        const std::int32_t state = flow->get_State();
        if (state == kFlowSelection || state == kFlowScene || state == 8)
            GameTime::SetPaused(false);
    }
    SetGuiInput(inputEnabledAfter);
    s_IsLoading = false;
}

plat::do2rur::Iterator LoadingScreen::SendReadyDeferred(std::int32_t state)
{
    co_yield nullptr;
    TypedEvent<SceneReadyEvent>::Send(SceneReadyEvent {state});
}

void LoadingScreen::OnSceneLoaded(ZizavEngine::SceneManagement::Scene, ZizavEngine::SceneManagement::LoadSceneMode)
{
    LoadingScreen* screen = GenericSingleton<LoadingScreen>::GetStoredInstance();
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    if (screen == nullptr)
        return;
    SetGuiInput(true);
    screen->Hide();
    screen->PlaceAtCamera();
    if (flow != nullptr)
    {
        flow->ApplyPendingState();
        SetNeverSleep(flow->get_IsState4());
        flow->StartCoroutine(screen->SendReadyDeferred(flow->get_State()));
    }
}

void StateChangeSentinel::OnDestroy()
{
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance())
        flow->ApplyPendingState();
}
}
