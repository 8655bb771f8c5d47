/*
 * Carries the game from one scene to the next behind a backdrop. LoadScene shows it, saves
 * progress and starts LoadRoutine on the shared runner, which blocks GUI input, waits for a
 * content bundle where one is needed, and marks the flow's new state as pending before loading.
 * That state is applied from three places: the sentinel as its scene goes, the scene-loaded
 * handler, and the end of the routine. The handler also hides the screen and announces that the
 * scene is ready.
 */
#include "Scripts/Game/flow/LoadingScreen.h"

#include "Content/Manifest/Flow.h"
#include "Content/Manifest/levels/Level.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/content/AssetBundleCache.h"
#include "Scripts/Game/level/CoroutineRunner.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/ui/GuiManager.h"

#include <string>

namespace Cobblecart
{
namespace
{
// The GUI hears no touch while a scene loads.
void SetGuiInput(bool enabled)
{
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance(); IsAlive(gui))
        gui->set_InputEnabled(enabled);
}
}

void LoadingScreen::Awake()
{
    // A later scene may bring its own copy. It leaves here, before it can replace the kept screen
    // or its home position.
    LoadingScreen* kept = GenericSingleton<LoadingScreen>::GetStoredInstance();
    if (kept != nullptr && kept != this)
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    GenericSingleton<LoadingScreen>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    // Taken once, so that PlaceAtCamera offsets from a fixed point and repeated placing does not
    // add up.
    homePosition = get_transform()->get_position();
    if (sceneName == nullptr)
        sceneName = System::String::New("");
    // The flag is static, as the handler is: a screen made later must not bind it again, or each
    // load would be handled twice.
    if (!s_Subscribed)
    {
        // A static handler: it finds the live screen itself.
        ZizavEngine::SceneManagement::SceneManager::add_sceneLoaded(
            ZizavEngine::SceneManagement::SceneManager::SceneLoadedAction::Bind<&LoadingScreen::OnSceneLoaded>());
        s_Subscribed = true;
    }
    Hide();
}

// The handler stays bound, as it looks up the current screen on each call and returns when there
// is none.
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
    ZizavEngine::Camera* camera = CachedBehaviour::get_taggedCamera();
    if (!IsAlive(camera))
        return;
    ZizavEngine::Transform* eye = camera->get_transform();
    const ZizavEngine::Vector3 at = eye->get_position();
    // The world origin in the camera's own space, turned and scaled as the camera is.
    const float originY = eye->InverseTransformPoint(ZizavEngine::Vector3 {0, 0, 0}).y;
    // With an unturned, unscaled camera at y 3 the origin lies at -3 in its space, so the screen
    // moves 3 above its home. Twice the near plane keeps it just inside the view: 0.3 gives 0.6
    // ahead in z.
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
    // Refused before anything has changed, so there is nothing to undo.
    if (name == nullptr || flow == nullptr)
        return false;
    s_IsLoading = true;
    sceneName = name;
    flow->NoteSceneAsked(name);
    // Counts requests, including one the engine turns down below.
    ++loadCount;
    if (placeAtCamera)
        ShowAtCamera();
    else if (IsAlive(backdrop))
        backdrop->SetActive(true);
    GameProgress::Save();
    if (!ZizavEngine::Application::CanStreamedLevelBeLoaded(name))
    {
        // The scene stays, and with it the flow's state; the engine logs why it cannot load.
        ZizavEngine::SceneManagement::SceneManager::LoadSceneAsync(name);
        s_IsLoading = false;
        Hide();
        return false;
    }
    // On the shared runner, so hiding this screen never stops the load.
    CoroutineRunner::get_Instance()->StartCoroutine(LoadRoutine(name, targetState, inputEnabledAfter));
    // True means that the load has begun; its end shows in s_IsLoading.
    return true;
}

// The list of bundle-free scenes wins over the target state, so a scene on it needs no bundle even
// for a cutscene.
bool LoadingScreen::NeedsContentBundle(System::String* name, std::int32_t targetState)
{
    const std::string scene = name->ToUtf8();
    for (const char* free : Manifest::Flow::kBundleFreeScenes)
        if (scene == free)
            return false;
    return scene == Manifest::Level::kSceneName || targetState == kFlowCutscene || targetState == kFlowAlternateLevel;
}

plat::do2rur::Iterator LoadingScreen::SendLoadingAtEndOfFrame(SceneLoadingEvent event)
{
    // By the end of the frame LoadRoutine has begun the state change and asked for the scene, so
    // listeners hear of a load already under way.
    co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
    TypedEvent<SceneLoadingEvent>::Send(event);
}

plat::do2rur::Iterator LoadingScreen::LoadRoutine(System::String* name, std::int32_t targetState, bool inputEnabledAfter)
{
    // This part runs inside StartCoroutine, so input is off before LoadScene returns. The
    // one-frame wait then lets the backdrop be drawn before the heavy work.
    SetGuiInput(false);
    co_yield nullptr;
    if (NeedsContentBundle(name, targetState))
    {
        LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
        LevelLoader* level = flow != nullptr ? flow->GetCurrentLevelPrefab() : nullptr;
        System::String* bundle = IsAlive(level) ? level->get_ContentBundleName() : nullptr;
        // A level with no bundle name, or whose bundle has no source, goes straight on to the
        // scene instead of waiting.
        if (bundle != nullptr && !bundle->ToUtf8().empty() && AssetBundleCache::HasSource(bundle))
        {
            AssetBundleCache::StartLoading(bundle);
            while (!AssetBundleCache::IsLoaded(bundle))
                co_yield nullptr;
        }
    }
    // Fetched anew, since frames may have passed in the waits above and the flow may be gone.
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    if (flow == nullptr)
    {
        SetGuiInput(inputEnabledAfter);
        s_IsLoading = false;
        co_return;
    }
    // Read before the change begins, so the event can name the state being left.
    const std::int32_t previous = flow->get_State();
    CoroutineRunner::get_Instance()->StartCoroutine(SendLoadingAtEndOfFrame(SceneLoadingEvent {previous, targetState, name}));
    flow->BeginStateChange(targetState);
    ZizavEngine::AsyncOperation* operation = ZizavEngine::SceneManagement::SceneManager::LoadSceneAsync(name);
    // No scene will arrive, so the pending state is dropped here, and the screen is hidden below
    // because OnSceneLoaded will not do it.
    if (operation == nullptr)
        flow->CancelStateChange();
    co_yield operation;
    flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    if (LoadingScreen* screen = GenericSingleton<LoadingScreen>::GetStoredInstance(); operation == nullptr && screen != nullptr)
        screen->Hide();
    if (flow != nullptr)
    {
        // The sentinel made it current as the old scene went; a load without one still ends in
        // its state.
        flow->ApplyPendingState();
        const std::int32_t state = flow->get_State();
        // Entering one of these three states lifts a pause, so one set during a level does not
        // carry over. Other states leave it as it is.
        if (state == kFlowSelection || state == kFlowScene || state == kFlowScreen8)
            GameTime::SetPaused(false);
    }
    SetGuiInput(inputEnabledAfter);
    s_IsLoading = false;
}

plat::do2rur::Iterator LoadingScreen::SendReadyDeferred(std::int32_t state)
{
    // The state is held by value, so the event a frame later reports the one the scene loaded
    // with, and the scene's objects have had time to start.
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
    // Placed again because the new scene may have a different camera.
    screen->PlaceAtCamera();
    if (flow != nullptr)
    {
        // Must come before the two reads below, or the sleep setting and the ready event would use
        // the old state.
        flow->ApplyPendingState();
        SetNeverSleep(flow->get_IsState4());
        CoroutineRunner::get_Instance()->StartCoroutine(SendReadyDeferred(flow->get_State()));
    }
}

void StateChangeSentinel::OnDestroy()
{
    // Runs as the sentinel's scene is torn down, so the new state is current early. The flow may
    // already be gone, hence the test.
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance())
        flow->ApplyPendingState();
}
}
