/*
 * Keeps the game's place (state, source mode, level list, current level) across scene loads, and
 * turns requests for a screen or a level into a scene load. One kept instance outlives the scenes.
 * The Enter methods choose where levels come from, the Load methods note the level and pass a
 * scene and a target state to LoadScene, and the target waits in pendingState until
 * ApplyPendingState makes it the state. The queries on names, stars, next level, cutscenes and
 * music answer from the same fields, so a source must be entered before they mean much. Episode
 * levels come in groups of five with the bonus level fifth, and the index arithmetic rests on
 * that.
 */
#include "Scripts/Game/flow/LevelFlowManager.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Game/audio/MusicPlayer.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/meshes/MeshCombiner.h"

#include "Content/Manifest/Flow.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Progress.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/TouchInputController.h"
#include "Scripts/Game/content/AssetBundleCache.h"
#include "Scripts/Game/level/LevelCommandGate.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/progress/RemoteTunedValue.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"

#include <string>

namespace Cobblecart
{
namespace
{
// A null scene name becomes an empty string, so callers such as ReloadActiveScene can read its
// text without a check.
System::String* ActiveSceneName()
{
    System::String* name = ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name();
    return name != nullptr ? name : System::String::New("");
}

System::String* FlowText(const std::string& text)
{
    return System::String::New(text.c_str());
}

// Compares names as UTF-8 text and takes the first match. A null list, a null key or a null entry
// never matches, so a result of 0 or more also proves that the list exists; callers index it on
// that ground alone.
std::int32_t IndexOfRecordKey(plat::do2rur::Array<LevelRecord*>* records, System::String* key)
{
    for (std::int32_t i = 0; records != nullptr && key != nullptr && i < records->Length(); ++i)
        if ((*records)[i] != nullptr && Utf8((*records)[i]->name) == key->ToUtf8())
            return i;
    return -1;
}

bool HasThreeStarsSaved(System::String* name)
{
    return GameProgress::GetStars(Utf8(name)) == 3;
}
}

// Runs for each copy a scene brings, but only the kept one gets past the first check. The stored
// instance is set before the rest, because the static handlers added below find the manager
// through it.
void LevelFlowManager::Awake()
{
    LevelFlowManager* kept = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    if (kept != nullptr && kept != this)
    {
        // The scene brought its own copy; the first one keeps the place.
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    GenericSingleton<LevelFlowManager>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    // Only missing fields are filled, so values that are already set stay. Empty strings and
    // zero-length arrays let later code read text and lengths without treating a fresh manager as
    // a special case.
    if (currentSceneName == nullptr)
        currentSceneName = System::String::New("");
    if (returnSceneName == nullptr)
        returnSceneName = System::String::New("");
    if (levels == nullptr)
        levels = plat::do2rur::NewArray<LevelRecord*>(0);
    if (starRequirements == nullptr)
        starRequirements = plat::do2rur::NewArray<std::int32_t>(0);
    // The shared content's references name bundles: resolved once the bundle cache is ready.
    if (!AssetBundleCache::get_IsReady())
        AssetBundleCache::add_Ready(&LevelFlowManager::OnBundlesReady);
    else
        ResolveSharedContent();
    // A device build starts in no state until the first load; the editor opens any scene.
    if (ZizavEngine::Application::get_isEditor())
        EnterEditorScene();
    // The flag is static, like the handlers, so they are added once however many copies run Awake.
    // OnDestroy of the kept manager removes both and clears the flag, which lets a later manager
    // subscribe again.
    if (!s_Subscribed)
    {
        // A static handler: it finds the kept manager itself, so a copy that removed itself
        // leaves nothing behind.
        ZizavEngine::SceneManagement::SceneManager::add_sceneLoaded(
            ZizavEngine::SceneManagement::SceneManager::SceneLoadedAction::Bind<&LevelFlowManager::OnSceneLoaded>());
        s_Subscribed = true;
        TypedEvent<GameCommandEvent>::AddListener(nullptr, &LevelFlowManager::OnGameCommand);
    }
}

// Waits frame by frame until the bundles are ready. In the editor no load brought the opened scene
// in, so its state, chosen in Awake, is then announced as a load from kFlowNone with an empty
// scene name.
plat::do2rur::Iterator LevelFlowManager::Start()
{
    while (!AssetBundleCache::get_IsReady())
        co_yield nullptr;
    if (ZizavEngine::Application::get_isEditor())
        TypedEvent<SceneLoadingEvent>::Send(SceneLoadingEvent {kFlowNone, state, System::String::New("")});
}

// Reached from Awake when the bundles are ready by then, otherwise from OnBundlesReady. Without
// level data or shared content there is nothing to resolve and the call does nothing.
void LevelFlowManager::ResolveSharedContent()
{
    if (levelData != nullptr && levelData->sharedContent != nullptr)
        levelData->sharedContent->ResolveReferences();
}

// The handler carries no instance, so it looks the kept manager up when the bundles arrive; the
// IsAlive check drops one that was destroyed while they were loading.
void LevelFlowManager::OnBundlesReady()
{
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance(); IsAlive(flow))
        flow->ResolveSharedContent();
}

// A copy that Awake turned away is destroyed too and comes through here. It is not the stored
// instance, so it returns early and the kept manager's handlers stay in place.
void LevelFlowManager::OnDestroy()
{
    if (GenericSingleton<LevelFlowManager>::GetStoredInstance() != this || !s_Subscribed)
        return;
    ZizavEngine::SceneManagement::SceneManager::remove_sceneLoaded(
        ZizavEngine::SceneManagement::SceneManager::SceneLoadedAction::Bind<&LevelFlowManager::OnSceneLoaded>());
    TypedEvent<GameCommandEvent>::RemoveListener(nullptr, &LevelFlowManager::OnGameCommand);
    s_Subscribed = false;
}

// Answers one command, the prompt's, and lets it through only when every condition holds. All the
// early returns come before the shown key is written, so a command refused here can succeed later.
void LevelFlowManager::OnGameCommand(System::Object*, const GameCommandEvent& event)
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    if (flow == nullptr || event.command != Manifest::Flow::kPromptCommand)
        return;
    if (TouchInputController::IsWatchedObjectActive() || LevelCommandGate::IsSuppressed())
        return;
    // The remote value is the experience level from which the prompt may appear. With a value of
    // 5, a player at level 4 is refused and one at level 5 goes on; a negative value keeps the
    // prompt off.
    const std::int32_t level = RemoteTunedValue::GetRemoteInt(Manifest::Flow::kPromptLevelKey);
    if (level < 0 || level > ExperienceMeter::get_Instance()->get_Level() || GameProgress::HasKey(Manifest::Flow::kPromptShownKey))
        return;
    // The check above asks whether the key exists, not what it holds, so storing false is enough
    // to mark the prompt as used. Changing the check to read the value would bring the prompt back
    // each time.
    GameProgress::SetBool(Manifest::Flow::kPromptShownKey, false);
    flow->ShowPrompt();
}

// Puts a copy of the prompt prefab before the main camera and keeps it in the prompt field.
// Without a living prefab nothing happens.
void LevelFlowManager::ShowPrompt()
{
    ZizavEngine::GameObject* prefab = levelData != nullptr ? levelData->promptPrefab : nullptr;
    if (!IsAlive(prefab))
        return;
    ZizavEngine::Camera* camera = ZizavEngine::Camera::get_main();
    ZizavEngine::Vector3 at = IsAlive(camera) ? camera->get_transform()->get_position() : ZizavEngine::Vector3 {0, 0, 0};
    // The offset runs along the world's z axis and ignores the camera's rotation. Without a main
    // camera it counts from the origin.
    at.z += Manifest::Flow::kPromptDistance;
    prompt = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab, at, ZizavEngine::QuaternionMath::get_identity()));
    if (prompt == nullptr)
        return;
    // The copy takes the prefab's own name in place of the one instantiation gave it.
    prompt->set_name(prefab->get_name());
    // The catalogue's prefab waits inactive under the flow; the copy shows.
    prompt->SetActive(true);
}

// The second half of LoadLevelAfterScene: it runs after scene loads and acts only when a level is
// waiting for one.
void LevelFlowManager::OnSceneLoaded(ZizavEngine::SceneManagement::Scene, ZizavEngine::SceneManagement::LoadSceneMode)
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    if (flow == nullptr || !flow->pendingLevelLoad)
        return;
    // Cleared before LoadLevel, since that load ends in this handler again; with the flag still
    // set the same level would be loaded over and over.
    flow->pendingLevelLoad = false;
    flow->LoadLevel(flow->pendingLevelIndex);
}

// Ready here means that a kept manager exists and has its level data. It says nothing about the
// asset bundles.
bool LevelFlowManager::get_IsReady()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    return flow != nullptr && flow->levelData != nullptr;
}

std::int32_t LevelFlowManager::get_LevelCount()
{
    return levels != nullptr ? levels->Length() : 0;
}

// Leaves state as it is: the target only waits in pendingState. The sentinel gets an object of its
// own, because the flow's object is kept across scene loads.
StateChangeSentinel* LevelFlowManager::BeginStateChange(std::int32_t target)
{
    pendingState = target;
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(""));
    return AddComponentTo<StateChangeSentinel>(holder);
}

// Reading the answer uses it up: the asked name is cleared whether or not it matched, so a second
// call gives false until another scene is asked for. It is true only when the active scene is the
// one asked for.
bool LevelFlowManager::TakeSceneAsked()
{
    const bool asked = askedSceneName != nullptr && Utf8(askedSceneName) == Utf8(ActiveSceneName());
    askedSceneName = nullptr;
    return asked;
}

// Makes the parked target the current state. kFlowNone stands for nothing pending, so calling this
// again without a new target changes nothing and sends no event.
void LevelFlowManager::ApplyPendingState()
{
    if (pendingState == kFlowNone)
        return;
    previousState = state;
    state = pendingState;
    // Cleared before the event goes out, so a listener that begins another state change does not
    // have its new target wiped on return.
    pendingState = kFlowNone;
    NoteStateChange(previousState);
}

// Call it after state is written, as the event carries the new value from the field. The music
// player and the mesh combiner are ensured first, so both are asked for before listeners hear of
// the change.
void LevelFlowManager::NoteStateChange(std::int32_t previous)
{
    MusicPlayer::Ensure();
    MeshCombiner::Ensure();
    TypedEvent<FlowStateChangedEvent>::Send(FlowStateChangedEvent {previous, state});
}

// Fills the flow from the episode's data. An index without an episode gives empty lists and null
// scenes, not leftovers from the episode before. The active scene becomes the return scene, so
// this is meant to run while the selection is showing; DetectLevelFromScene, which calls it from
// inside a level, sets the return scene again afterwards.
void LevelFlowManager::EnterEpisode(std::int32_t episodeIndex)
{
    EpisodeData* episode = levelData != nullptr ? levelData->GetEpisode(episodeIndex) : nullptr;
    returnSceneName = ActiveSceneName();
    mode = kSourceEpisode;
    currentEpisodeIndex = episodeIndex;
    const std::int32_t count = episode != nullptr ? episode->ListedLevelCount() : 0;
    // The array is the flow's own but its entries are the episode's records, so IndexOfLevel can
    // still match a record by pointer.
    levels = plat::do2rur::NewArray<LevelRecord*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*levels)[i] = episode->GetLevel(i);
    // One entry for each group of five levels: the stars that get_IsBonusLevelUnlocked asks for.
    const std::int32_t groups = episode != nullptr && episode->starRequirements != nullptr ? episode->starRequirements->Length() : 0;
    starRequirements = plat::do2rur::NewArray<std::int32_t>(groups);
    for (std::int32_t i = 0; i < groups; ++i)
        (*starRequirements)[i] = (*episode->starRequirements)[i];
    introSceneName = episode != nullptr ? episode->introSceneName : nullptr;
    midSceneName = episode != nullptr ? episode->midSceneName : nullptr;
    outroSceneName = episode != nullptr ? episode->outroSceneName : nullptr;
    // The episode's data does not tell of gates; the overload that takes a screen counts them
    // afterwards.
    gateCount = 0;
}

// Runs the entry by index first, then lays the screen's own values over it. That order matters,
// since the first step resets the lists, the scenes and the gate count.
void LevelFlowManager::EnterEpisode(EpisodeSelectionScreen* screen)
{
    if (screen == nullptr)
        return;
    EnterEpisode(screen->get_EpisodeIndex());
    // The screen's own entry: its levels, requirements and cutscene buttons' scenes.
    if (plat::do2rur::Array<LevelRecord*>* list = screen->get_Levels())
    {
        levels = plat::do2rur::NewArray<LevelRecord*>(list->Length());
        for (std::int32_t i = 0; i < list->Length(); ++i)
            (*levels)[i] = (*list)[i];
    }
    // A screen that gives no list leaves in place the requirements copied from the episode, as
    // with the levels above.
    if (plat::do2rur::Array<std::int32_t>* required = screen->get_StarRequirements())
    {
        starRequirements = plat::do2rur::NewArray<std::int32_t>(required->Length());
        for (std::int32_t i = 0; i < required->Length(); ++i)
            (*starRequirements)[i] = (*required)[i];
    }
    // Unlike the two lists, the scenes are taken from the screen even when it gives null, which
    // then means no such cutscene.
    introSceneName = screen->GetIntroScene();
    midSceneName = screen->GetMidScene();
    outroSceneName = screen->GetOutroScene();
    // From 0 to 2, one for each decorated page; get_IsGateLevel and get_HasNextLevel read it.
    gateCount = (screen->hasFirstPageDecoration ? 1 : 0) + (screen->hasSecondPageDecoration ? 1 : 0);
}

// The level list is left as it was, because custom levels are found by key and not by index.
// LoadCustomLevel searches this source from now on; a null source makes it search the level data
// instead.
void LevelFlowManager::EnterCustomLevels(LevelCatalog* source)
{
    customLevelSource = source;
    returnSceneName = ActiveSceneName();
    mode = kSourceCustom;
}

void LevelFlowManager::EnterSequenceLevels()
{
    returnSceneName = ActiveSceneName();
    mode = kSourceSequence;
}

// Leaves mode and currentLevelIndex alone. The list becomes empty rather than null, so an index
// left from before fails the range checks in LoadLevel and GetCurrentLevel.
void LevelFlowManager::ClearLevels()
{
    returnSceneName = nullptr;
    levels = plat::do2rur::NewArray<LevelRecord*>(0);
}

// The load, reload and show methods all end here. The count rises and the name is noted before the
// outcome is known, so they record requests, including those that then fail.
bool LevelFlowManager::LoadScene(System::String* sceneName, std::int32_t target, bool placeAtCamera, bool inputEnabledAfter)
{
    ++loadCount;
    NoteSceneAsked(sceneName);
    if (LoadingScreen* screen = GenericSingleton<LoadingScreen>::GetInstance())
        return screen->LoadScene(sceneName, target, placeAtCamera, inputEnabledAfter);
    // Without a loading screen the flow loads the scene itself, as the screen would, and
    // announces the load as the screen does.
    GameProgress::Save();
    // Taken now because the announcement goes out later, when the state may already have moved on.
    const std::int32_t previous = get_State();
    // The target is parked before the load starts, so it is in place whenever the new scene comes
    // up. If the load cannot start, CancelStateChange withdraws it and the result is false.
    BeginStateChange(target);
    if (ZizavEngine::SceneManagement::SceneManager::LoadSceneAsync(sceneName) == nullptr)
    {
        CancelStateChange();
        return false;
    }
    StartCoroutine(AnnounceLoadingAtEndOfFrame(previous, target, sceneName));
    return true;
}

// Takes both states and the name as arguments, not from the fields, since those can change before
// the frame ends.
plat::do2rur::Iterator LevelFlowManager::AnnounceLoadingAtEndOfFrame(std::int32_t previous, std::int32_t target, System::String* sceneName)
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
    TypedEvent<SceneLoadingEvent>::Send(SceneLoadingEvent {previous, target, sceneName});
}

// An index outside the list returns false and changes nothing. One shared scene builds these
// levels, so the choice travels in currentLevelIndex and currentSceneName; the latter holds the
// level's name here, not the name of the scene being loaded.
bool LevelFlowManager::LoadLevel(std::int32_t index)
{
    if (levels == nullptr || index < 0 || index >= levels->Length())
        return false;
    currentLevelIndex = index;
    currentSceneName = (*levels)[index]->name;
    return LoadScene(System::String::New(Manifest::Level::kSceneName), kFlowPlaying);
}

// Searches the entered list only and takes the first match. The entries are read directly, so the
// list must hold no null records.
bool LevelFlowManager::LoadLevelByName(System::String* name)
{
    for (std::int32_t i = 0; levels != nullptr && name != nullptr && i < levels->Length(); ++i)
        if (Utf8((*levels)[i]->name) == name->ToUtf8())
            return LoadLevel(i);
    return false;
}

// The name has to be found twice: in the catalogue, then in the list that is entered now. A level
// the catalogue knows but the entered source lacks gives false.
bool LevelFlowManager::StartLevel(System::String* name)
{
    LevelCatalogue* catalogue = levelData != nullptr ? levelData->get_LevelCatalogue() : nullptr;
    LevelRecord* record = catalogue != nullptr ? catalogue->FindLevel(name) : nullptr;
    return record != nullptr && LoadLevelByName(record->name);
}

// The level's index, name and keys are untouched, so the shared scene builds the same level again.
bool LevelFlowManager::ReloadLevel()
{
    return LoadScene(System::String::New(Manifest::Level::kSceneName), kFlowPlaying);
}

// The current state is also the target, so the reload returns to where it began. The scene's name
// is stored in the progress before the load is asked for.
bool LevelFlowManager::ReloadActiveScene(bool placeAtCamera)
{
    System::String* active = ActiveSceneName();
    GameProgress::SetString(Manifest::Progress::kReloadedSceneKey, active->ToUtf8());
    return LoadScene(active, state, placeAtCamera);
}

bool LevelFlowManager::ShowScreen1(bool placeAtCamera)
{
    return LoadScene(System::String::New(Manifest::Menus::kMainMenuScene), kFlowScreen1, placeAtCamera);
}

bool LevelFlowManager::ShowScreen2(bool placeAtCamera)
{
    return LoadScene(System::String::New(Manifest::Menus::kEpisodeSelectScene), kFlowSelection, placeAtCamera);
}

// The caller names the scene, and all scenes shown this way share kFlowScene.
// GetAnalyticsPlaceName tells them apart by mode and page.
bool LevelFlowManager::ShowScreen3(System::String* sceneName, bool placeAtCamera)
{
    return LoadScene(sceneName, kFlowScene, placeAtCamera);
}

bool LevelFlowManager::ShowScreen6()
{
    return LoadScene(System::String::New(Manifest::Flow::kScreen6Scene), kFlowScreen6);
}

bool LevelFlowManager::ShowScreen9()
{
    // The pause is set without reference to any scene, so it is lifted here rather than left to
    // the load.
    GameTime::SetPaused(false);
    return LoadScene(System::String::New(Manifest::Flow::kScreen9Scene), kFlowScreen9);
}

bool LevelFlowManager::ShowScreen10(bool placeAtCamera)
{
    return LoadScene(System::String::New(Manifest::Flow::kScreen10Scene), kFlowScreen10, placeAtCamera);
}

bool LevelFlowManager::ShowScreen11(bool placeAtCamera)
{
    return LoadScene(System::String::New(Manifest::Flow::kScreen11Scene), kFlowScreen11, placeAtCamera);
}

bool LevelFlowManager::ShowScreen12(bool placeAtCamera)
{
    return LoadScene(System::String::New(Manifest::Flow::kScreen12Scene), kFlowScreen12, placeAtCamera);
}

bool LevelFlowManager::ShowDebugScreen()
{
    return LoadScene(System::String::New(Manifest::Flow::kScreen8Scene), kFlowScreen8);
}

// Reads false while the settings are closed. ShowScreen2Unpaused is what sets the flag.
bool LevelFlowManager::get_ReturnFlag()
{
    return SaveSettings::get_IsOpen() && SaveSettings::GetBool(Manifest::Flow::kReturnedToSelectionFlag, false);
}

// Static, so it can be called without a manager at hand: the pause is lifted and the flag saved
// even when no flow is kept, and only the result is then false. The flag is written before the
// load, so the selection can find it.
bool LevelFlowManager::ShowScreen2Unpaused()
{
    GameTime::SetPaused(false);
    if (SaveSettings::get_IsOpen())
        SaveSettings::SetBoolAndSave(Manifest::Flow::kReturnedToSelectionFlag, true);
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    return flow != nullptr && flow->LoadScene(System::String::New(Manifest::Menus::kEpisodeSelectScene), kFlowSelection);
}

void LevelFlowManager::UnloadUnusedAssets()
{
    ZizavEngine::Resources::UnloadUnusedAssets();
}

void LevelFlowManager::Quit()
{
    ZizavEngine::Application::Quit();
}

// Compares pointers, not names, so a record of the same name from another list gives -1.
std::int32_t LevelFlowManager::IndexOfLevel(LevelRecord* record)
{
    for (std::int32_t i = 0; levels != nullptr && i < levels->Length(); ++i)
        if ((*levels)[i] == record)
            return i;
    return -1;
}

// Finds the index but goes on with the record, so that LoadEpisodeLevel can still choose the
// alternate scene.
bool LevelFlowManager::LoadEpisodeLevelByName(System::String* name)
{
    const std::int32_t index = IndexOfRecordKey(levels, name);
    return index >= 0 && LoadEpisodeLevel((*levels)[index]);
}

// Most of the work is LoadLevelByName's; only an episode that uses the alternate scene is handled
// here, where the level has to be noted by hand as LoadLevel would do it.
bool LevelFlowManager::LoadEpisodeLevel(LevelRecord* record)
{
    if (record == nullptr)
        return false;
    EpisodeData* episode = GetCurrentEpisode();
    if (episode == nullptr || !episode->usesAlternateScene)
        return LoadLevelByName(record->name);
    // A record outside the entered list gives -1, for which GetCurrentLevel has no record in
    // episode mode; the name below is set all the same.
    currentLevelIndex = IndexOfLevel(record);
    currentSceneName = record->name;
    return LoadScene(System::String::New(Manifest::Flow::kAlternateLevelScene), kFlowAlternateLevel);
}

// Loads the cutscene's scene but already notes the level it belongs to, so the level is current
// while the cutscene runs.
bool LevelFlowManager::LoadCutsceneLevel(LevelRecord* record, System::String* sceneName)
{
    if (record == nullptr)
        return false;
    currentLevelIndex = IndexOfLevel(record);
    currentSceneName = record->name;
    return LoadScene(sceneName, kFlowCutscene);
}

// Two loads in a row: this one, then the level, which OnSceneLoaded starts. With levelIndex 7, the
// scene loads first and LoadLevel(7) follows. The index and the flag are set before the load so
// the handler finds them, and the index is checked only then, against the list of that moment.
bool LevelFlowManager::LoadLevelAfterScene(System::String* sceneName, std::int32_t levelIndex)
{
    pendingLevelIndex = levelIndex;
    pendingLevelLoad = true;
    return LoadScene(sceneName, kFlowScene, true, false);
}

LevelRecord* LevelFlowManager::FindCustomLevel(System::String* key)
{
    const std::int32_t index = levelData != nullptr ? IndexOfRecordKey(levelData->customLevels, key) : -1;
    return index >= 0 ? (*levelData->customLevels)[index] : nullptr;
}

// Searches the entered source when there is one, otherwise the level data's custom levels. The key
// is noted before the search, so it changes even when the result is false.
bool LevelFlowManager::LoadCustomLevel(System::String* key)
{
    customLevelKey = key;
    if (customLevelSource != nullptr)
    {
        const std::int32_t index = IndexOfRecordKey(customLevelSource->customLevels, key);
        if (index < 0)
            return false;
        // The base name goes into currentSceneName while the key stays in customLevelKey; the two
        // serve different lookups. The mode is not set on this path, as EnterCustomLevels sets it
        // together with the source.
        currentSceneName = (*customLevelSource->customLevels)[index]->get_BaseName();
    }
    else
    {
        LevelRecord* record = FindCustomLevel(key);
        // A key in neither list has no level to build.
        if (record == nullptr)
            return false;
        currentSceneName = record->get_BaseName();
        mode = kSourceCustom;
    }
    return LoadScene(System::String::New(Manifest::Level::kSceneName), kFlowPlaying);
}

// Key and mode change before the search, so a key the sequence lacks returns false with both
// already replaced.
bool LevelFlowManager::LoadSequenceLevel(System::String* key)
{
    sequenceLevelKey = key;
    mode = kSourceSequence;
    const std::int32_t index = levelData != nullptr ? IndexOfRecordKey(levelData->sequenceLevels, key) : -1;
    if (index < 0)
        return false;
    currentSceneName = (*levelData->sequenceLevels)[index]->get_BaseName();
    return LoadScene(System::String::New(Manifest::Level::kSceneName), kFlowPlaying);
}

// Asks the lock rule first, with -1 as the episode and the key's position in the sequence as the
// level. A locked level loads nothing: it leaves a mark in the progress and sends a command
// instead.
bool LevelFlowManager::LoadSequenceLevelIfOpen(System::String* key)
{
    const std::int32_t position = levelData != nullptr ? IndexOfRecordKey(levelData->sequenceLevels, key) : -1;
    if (LevelManager::IsLevelLocked(-1, position))
    {
        GameProgress::SetBool(Manifest::Progress::kLockedLevelKey, true);
        TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kCommandLockedSequenceLevel});
        return false;
    }
    // Set only once the level is known to be open, so a refused level keeps the earlier return
    // scene.
    returnSceneName = System::String::New(Manifest::Flow::kScreen9Scene);
    return LoadSequenceLevel(key);
}

// A bonus level has a scene of its own but counts as playing. Taking the bonus index makes the
// queries by index answer for that level.
bool LevelFlowManager::LoadBonusScene(System::String* sceneName)
{
    currentSceneName = sceneName;
    currentLevelIndex = get_BonusLevelIndex();
    return LoadScene(sceneName, kFlowPlaying);
}

bool LevelFlowManager::PlayIntroCutscene()
{
    return LoadScene(introSceneName, kFlowCutscene);
}

bool LevelFlowManager::PlayMidCutscene(bool flag)
{
    midCutsceneFlag = flag;
    return LoadScene(midSceneName, kFlowCutscene);
}

// The middle of an episode goes through here too: on a level that get_IsMidCutsceneLevel picks
// out, the mid scene plays in place of the outro.
bool LevelFlowManager::PlayOutroCutscene()
{
    if (get_IsMidCutsceneLevel())
        return PlayMidCutscene(false);
    return LoadScene(outroSceneName, kFlowCutscene);
}

// The buttons are searched for on each call, since the flow keeps no list of them.
void LevelFlowManager::RefreshLevelDisplay()
{
    if (plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(TypeOfClass<LevelButton>()))
        for (std::int32_t i = 0; i < found->Length(); ++i)
            if (auto* button = plat::do2rur::As<LevelButton>((*found)[i]))
                button->Refresh();
}

// The order of the tests matters. The three screens come first because the mode keeps its last
// value while they show; after them the mode decides. In custom mode the key counts only while
// playing, and elsewhere the return scene names the place. An empty result becomes the default
// name, so callers get some text.
System::String* LevelFlowManager::GetCurrentLevelName()
{
    namespace Names = Manifest::Flow;
    System::String* name = nullptr;
    if (state == kFlowScreen10)
        name = System::String::New(Names::kScreen10Place);
    else if (state == kFlowScreen11)
        name = System::String::New(Names::kScreen11Place);
    else if (state == kFlowScreen12)
        name = System::String::New(Names::kScreen12Scene);
    else if (mode == kSourceSequence)
        name = sequenceLevelKey;
    else if (mode == kSourceCustom)
        name = state == kFlowPlaying ? customLevelKey : returnSceneName;
    else if (mode == kSourceEpisode)
    {
        // Whatever goes wrong while the name is put together, the active scene's name stands in
        // for it.
        try
        {
            name = BuildLevelName();
        }
        catch (...)
        {
            name = ActiveSceneName();
        }
    }
    else
        name = ActiveSceneName();
    return IsEmptyText(name) ? System::String::New(Names::kDefaultPlaceName) : name;
}

System::String* LevelFlowManager::BuildLevelName()
{
    return FlowText(Utf8(GetEpisodeName()) + Manifest::Flow::kPlaceSeparator + Utf8(GetLevelLabel()));
}

// Finds the episode by comparing its selection scene with the return scene, not by
// currentEpisodeIndex. The name is therefore right only when returnSceneName holds that scene;
// otherwise the unknown name comes back.
System::String* LevelFlowManager::GetEpisodeName()
{
    namespace Names = Manifest::Flow;
    if (mode == kSourceCustom)
        return System::String::New(Names::kCustomEpisodeName);
    if (mode == kSourceSequence)
        return System::String::New(Names::kSequenceEpisodeName);
    for (std::int32_t e = 0; mode == kSourceEpisode && levelData != nullptr && e < levelData->get_EpisodeCount(); ++e)
        if (EpisodeData* episode = levelData->GetEpisode(e); episode != nullptr && Utf8(episode->selectionSceneName) == Utf8(returnSceneName))
            return episode->episodeName;
    return System::String::New(Names::kUnknownEpisodeName);
}

System::String* LevelFlowManager::GetLevelLabel()
{
    // Drops the first two bytes of a key: "ab12" gives "12", while a key of two bytes or fewer
    // gives an empty label. Counting bytes is the same as counting characters only if those two
    // are plain ASCII.
    const auto tail = [](System::String* key) { const std::string text = Utf8(key); return FlowText(text.size() > 2 ? text.substr(2) : std::string()); };
    if (mode == kSourceSequence)
        return tail(sequenceLevelKey);
    if (mode == kSourceCustom)
        return tail(customLevelKey);
    if (mode == kSourceEpisode)
        return EpisodeSelectionScreen::GetLevelLabel(currentLevelIndex);
    return System::String::New(Manifest::Flow::kOtherLevelLabel);
}

System::String* LevelFlowManager::GetAnalyticsPlaceName()
{
    namespace Names = Manifest::Flow;
    if (state == kFlowScene)
    {
        // Page 0 also stands for a scene without a living level screen.
        std::int32_t page = 0;
        if (ZizavEngine::GameObject* holder = ZizavEngine::GameObject::Find(System::String::New(Manifest::Menus::kLevelScreen)); IsAlive(holder))
            if (EpisodeSelectionScreen* screen = GetComponentOf<EpisodeSelectionScreen>(holder); IsAlive(screen))
                page = screen->GetPageFromPosition();
        std::string prefix;
        if (mode == kSourceCustom)
            prefix = Names::kCustomPlacePrefix;
        else if (mode == kSourceEpisode)
            prefix = GetCurrentEpisode() != nullptr ? Utf8(GetCurrentEpisode()->analyticsName) : std::string();
        else if (mode == kSourceSequence)
            prefix = Names::kSequencePlacePrefix;
        return FlowText(prefix + Names::kPagePlaceText + std::to_string(page) + Names::kPagePlaceEnd);
    }
    if (state == kFlowPlaying)
        return GetCurrentLevelName();
    // The state is the index into the name table, so the table needs an entry for each state up to
    // kFlowScreen12, in the same order. A value outside that range takes entry 0.
    return System::String::New(state >= 0 && state <= kFlowScreen12 ? Names::kStateNames[state] : Names::kStateNames[0]);
}

// Looks up the text from GetCurrentLevelName and takes the first entry of that name. No table, no
// match and an entry without a value all give an empty string, so the result is not null.
System::String* LevelFlowManager::GetPlaceValue()
{
    const std::string place = Utf8(GetCurrentLevelName());
    for (std::int32_t i = 0; placeTable != nullptr && placeTable->entries != nullptr && i < placeTable->entries->Length(); ++i)
        if (PlaceEntry* entry = (*placeTable->entries)[i]; entry != nullptr && Utf8(entry->name) == place)
            return entry->value != nullptr ? entry->value : System::String::New("");
    return System::String::New("");
}

// With the keys a, b, c, the key after a is b; after c, or for a key not in the list, the default
// key comes back.
System::String* LevelFlowManager::GetNextSequenceKey()
{
    plat::do2rur::Array<PathRecordA*>* sequence = levelData != nullptr ? levelData->sequenceLevels : nullptr;
    const std::int32_t index = IndexOfRecordKey(sequence, sequenceLevelKey);
    // A missing sequence gives an index of -1, so the first test also keeps Length from being
    // called on null.
    if (index < 0 || index + 1 >= sequence->Length())
        return System::String::New(Manifest::Flow::kDefaultSequenceKey);
    return (*sequence)[index + 1]->name;
}

System::String* LevelFlowManager::GetSequenceLevelTitle()
{
    const std::int32_t index = levelData != nullptr ? IndexOfRecordKey(levelData->sequenceLevels, sequenceLevelKey) : -1;
    System::String* title = index >= 0 ? (*levelData->sequenceLevels)[index]->title : nullptr;
    return title != nullptr ? title : System::String::New("");
}

// While playing, the level's name answers instead of the scene's, since many levels share one
// scene and its name could not tell them apart. AdvanceToNextLevel looks up the saved stars by
// this text.
System::String* LevelFlowManager::GetCurrentSceneName()
{
    if (state == kFlowPlaying && currentSceneName != nullptr && currentSceneName->ToUtf8().size() > 0)
        return currentSceneName;
    return ActiveSceneName();
}

// Custom and sequence levels are found by key in the level data, the others by index in the
// entered list. An index out of range gives null.
LevelRecord* LevelFlowManager::GetCurrentLevel()
{
    if (mode == kSourceCustom && levelData != nullptr)
        return LevelCatalog::FindByName(levelData->customLevels, customLevelKey);
    if (mode == kSourceSequence && levelData != nullptr)
        return LevelCatalog::FindByName(levelData->sequenceLevels, sequenceLevelKey);
    return levels != nullptr && currentLevelIndex >= 0 && currentLevelIndex < levels->Length() ? (*levels)[currentLevelIndex] : nullptr;
}

// Spawns the prefab whose key the progress holds. No key and a key whose prefab does not load both
// lead to the default one; null comes back only if that is missing too or the copy cannot be made.
ZizavEngine::GameObject* LevelFlowManager::SpawnSelectedPrefab()
{
    namespace Flow = Manifest::Flow;
    const std::string key = GameProgress::GetString(Flow::kSelectedPrefabKey, "");
    const auto load = [](const std::string& path) {
        return plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(path.c_str()), TypeOfClass<ZizavEngine::GameObject>()));
    };
    ZizavEngine::GameObject* prefab = key.empty() ? nullptr : load(Flow::kSelectedPrefabPath + key);
    if (!IsAlive(prefab))
        prefab = load(Flow::kSelectedPrefabDefault);
    if (!IsAlive(prefab))
        return nullptr;
    // Placed 10 units along z from the origin, unrotated.
    return plat::do2rur::As<ZizavEngine::GameObject>(
        ZizavEngine::Object::Instantiate(prefab, ZizavEngine::Vector3 {0.0f, 0.0f, 10.0f}, ZizavEngine::Quaternion {0, 0, 0, 1}));
}

// Picks the record by mode, turns its asset path into a resource path and loads the prefab. The
// result is the loader on the loaded prefab itself; nothing is instantiated here.
LevelLoader* LevelFlowManager::GetCurrentLevelPrefab()
{
    LevelRecord* record = nullptr;
    if (mode == kSourceSequence && levelData != nullptr)
        record = LevelCatalog::FindByName(levelData->sequenceLevels, sequenceLevelKey);
    else if (mode == kSourceCustom)
        record = customLevelSource != nullptr && customLevelKey != nullptr ? LevelCatalog::FindByName(customLevelSource->customLevels, customLevelKey) : FindCustomLevel(customLevelKey);
    else if (levels != nullptr && currentLevelIndex >= 0 && currentLevelIndex < levels->Length())
        record = (*levels)[currentLevelIndex];
    std::string path = record != nullptr ? Utf8(record->assetPath) : std::string();
    const std::string prefix = Manifest::Flow::kAssetPathPrefix;
    // Also catches a missing record, whose path is empty, and a path with nothing after the
    // prefix.
    if (path.size() <= prefix.size())
        return nullptr;
    // The prefix is dropped by its length, as the records' paths all start with it.
    path = path.substr(prefix.size());
    // Cuts the extension at the last dot, as resources load without it. With a prefix of "P/", the
    // path "P/levels/a.prefab" ends as "levels/a".
    if (const size_t dot = path.rfind('.'); dot != std::string::npos)
        path.resize(dot);
    auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(FlowText(path), TypeOfClass<ZizavEngine::GameObject>()));
    return IsAlive(prefab) ? GetComponentOf<LevelLoader>(prefab) : nullptr;
}

// Does not look at the mode: the index of the last entered episode stays while custom or sequence
// levels are played, so callers for whom that matters check the mode first.
EpisodeData* LevelFlowManager::GetCurrentEpisode()
{
    return levelData != nullptr ? levelData->GetEpisode(currentEpisodeIndex) : nullptr;
}

bool LevelFlowManager::get_HasEpisodeMusicA()
{
    EpisodeData* episode = GetCurrentEpisode();
    return episode != nullptr && episode->get_HasMusicA();
}

bool LevelFlowManager::get_HasEpisodeMusicB()
{
    EpisodeData* episode = GetCurrentEpisode();
    return episode != nullptr && episode->get_HasMusicB();
}

// Outside an episode the shared default plays. Within one the episode's own source is the whole
// answer: null is passed on, with no fall back to the default.
ZizavEngine::AudioSource* LevelFlowManager::GetMusicA()
{
    if (mode != kSourceEpisode)
        return levelData != nullptr && levelData->sharedContent != nullptr ? levelData->sharedContent->get_DefaultMusicA() : nullptr;
    EpisodeData* episode = GetCurrentEpisode();
    return episode != nullptr ? episode->GetMusicA() : nullptr;
}

ZizavEngine::AudioSource* LevelFlowManager::GetMusicB()
{
    if (mode != kSourceEpisode)
        return levelData != nullptr && levelData->sharedContent != nullptr ? levelData->sharedContent->get_DefaultMusicB() : nullptr;
    EpisodeData* episode = GetCurrentEpisode();
    return episode != nullptr ? episode->GetMusicB() : nullptr;
}

// A list shorter than one group of five has no bonus level, and neither does a last group that
// ends before its bonus index.
LevelRecord* LevelFlowManager::GetBonusLevelOfGroup()
{
    if (get_LevelCount() < 5 || get_BonusLevelIndex() >= get_LevelCount())
        return nullptr;
    return (*levels)[get_BonusLevelIndex()];
}

// Steps over the bonus level. With 15 levels and the group's bonus at index 4, index 3 gives 5,
// and index 4 gives 5 as well. The result never passes the last index: 13 gives 14 there, and 14
// stays 14.
std::int32_t LevelFlowManager::GetNextLevelIndex()
{
    const std::int32_t count = get_LevelCount();
    std::int32_t i = currentLevelIndex;
    if (i < count - 1 && (*levels)[i + 1] == GetBonusLevelOfGroup())
        ++i;
    return currentLevelIndex < count - 1 ? std::min(i + 1, count - 1) : i;
}

// Adds up the stars of the group's first four levels and compares them with the group's
// requirement. At index 7 the group starts at 5, the levels 5 to 8 are summed, and
// starRequirements[1] is the limit.
bool LevelFlowManager::get_IsBonusLevelUnlocked()
{
    if (get_LevelCount() < 5)
        return false;
    const std::int32_t start = (currentLevelIndex / 5) * 5;
    std::int32_t sum = 0;
    for (std::int32_t i = start; i < start + 4 && i < get_LevelCount(); ++i)
        sum += GameProgress::GetStars(Utf8((*levels)[i]->name));
    const std::int32_t group = start / 5;
    // A group without a requirement stays locked rather than open.
    return starRequirements != nullptr && group < starRequirements->Length() && (*starRequirements)[group] <= sum;
}

bool LevelFlowManager::get_IsLastLevel()
{
    if (mode == kSourceSequence)
    {
        plat::do2rur::Array<PathRecordA*>* sequence = levelData != nullptr ? levelData->sequenceLevels : nullptr;
        // The length test is needed: in an empty list the search gives -1, which would equal the
        // length minus one and pass as the last level.
        return sequence != nullptr && sequence->Length() > 0 && IndexOfRecordKey(sequence, sequenceLevelKey) == sequence->Length() - 1;
    }
    // The final index belongs to the bonus level, so the last ordinary level is one before it: 13
    // in an episode of 15.
    return mode == kSourceEpisode && currentLevelIndex == get_LevelCount() - 2;
}

// Index 13 is the fourth level of the third group (10 to 14), the last one before that group's
// bonus. Only the episodes at index 4 and 5 have a cutscene there.
bool LevelFlowManager::get_IsMidCutsceneLevel()
{
    return (currentEpisodeIndex == 4 || currentEpisodeIndex == 5) && currentLevelIndex == 13;
}

// With 15 levels to a page, 13 and 28 are the last ordinary levels of the first and second page.
// The first gate needs a count of at least 1, the second a count of 2.
bool LevelFlowManager::get_IsGateLevel()
{
    return (currentLevelIndex == 13 && gateCount >= 1) || (currentLevelIndex == 28 && gateCount >= 2);
}

// The last level is judged by the outro alone; the mid scene is asked about only for other levels.
// An empty scene name means that there is no cutscene.
bool LevelFlowManager::get_HasCutsceneAfterLevel()
{
    if (mode != kSourceEpisode)
        return false;
    if (get_IsLastLevel())
        return !IsEmptyText(outroSceneName);
    return get_IsMidCutsceneLevel() && !IsEmptyText(midSceneName);
}

// In the sequence only the last key has no successor. In an episode, group ends, gates and the end
// of the list each stop the run.
bool LevelFlowManager::get_HasNextLevel()
{
    if (mode == kSourceSequence)
        return !get_IsLastLevel();
    if (mode != kSourceEpisode)
        return false;
    // True for the indices 4, 9, 14 and so on, the bonus levels: each closes its group.
    if ((currentLevelIndex + 1) % 5 == 0)
        return false;
    if ((currentLevelIndex == 13 && gateCount > 0) || (currentLevelIndex == 28 && gateCount > 1))
        return false;
    // The episode's last level has no level after it, whatever group it ends.
    if (currentLevelIndex + 1 >= get_LevelCount())
        return false;
    return !get_IsLastLevel();
}

// A single level short of three stars decides it, and an empty list counts as complete. Custom
// levels have no such total and give false.
bool LevelFlowManager::get_AllLevelsHaveThreeStars()
{
    if (mode == kSourceSequence)
    {
        plat::do2rur::Array<PathRecordA*>* sequence = levelData != nullptr ? levelData->sequenceLevels : nullptr;
        // Sequence stars are looked up by base name, the same text LoadSequenceLevel puts into
        // currentSceneName, and not by the record's key.
        for (std::int32_t i = 0; sequence != nullptr && i < sequence->Length(); ++i)
            if (!HasThreeStarsSaved((*sequence)[i]->get_BaseName()))
                return false;
        return true;
    }
    if (mode != kSourceEpisode)
        return false;
    for (std::int32_t i = 0; i < get_LevelCount(); ++i)
        if (!HasThreeStarsSaved((*levels)[i]->name))
            return false;
    return true;
}

// Compares the entered list with the count the episode declares, so a partly filled list is not
// taken for the whole episode.
bool LevelFlowManager::get_HasAllLevels()
{
    EpisodeData* episode = GetCurrentEpisode();
    return episode != nullptr && get_LevelCount() == episode->levelCount;
}

bool LevelFlowManager::get_EpisodeCompleteWithThreeStars()
{
    if (mode != kSourceEpisode || !get_HasAllLevels())
        return false;
    for (std::int32_t i = 0; i < get_LevelCount(); ++i)
        if (!HasThreeStarsSaved((*levels)[i]->name))
            return false;
    return true;
}

bool LevelFlowManager::get_AllBonusLevelsHaveThreeStars()
{
    if (mode != kSourceEpisode || !get_HasAllLevels())
        return false;
    // Visits the indices 4, 9, 14 and so on, the fifth level of each group.
    for (std::int32_t i = 4; i < get_LevelCount(); i += 5)
        if (!HasThreeStarsSaved((*levels)[i]->name))
            return false;
    return true;
}

// Ends in one of three ways: back to the selection when a new group is still closed, back with a
// hint when the next level is locked for lack of stars, or on to the next level. The result is
// true only if a load was started. The sequence takes its own short path and saves no page.
bool LevelFlowManager::AdvanceToNextLevel()
{
    if (mode == kSourceSequence)
        return LoadSequenceLevel(GetNextSequenceKey());
    const std::int32_t next = GetNextLevelIndex();
    // Asked for its effect: the counted lock rule may open more of the episode.
    LevelManager::IsLevelOpen(currentEpisodeIndex, next);
    // The first index of the group that holds the next level: 7 gives 5, and 5 gives 5. The test
    // on next % 5 below therefore asks about the next level itself.
    const std::int32_t groupStart = next - next % 5;
    const bool completed = LevelManager::IsLevelCompleted(currentEpisodeIndex, groupStart);
    const bool open = LevelManager::IsLevelOpen(currentEpisodeIndex, groupStart);
    bool loaded = false;
    // Read before LoadLevel replaces currentSceneName, so these are the stars of the level just
    // played.
    const std::int32_t stars = GameProgress::GetStars(Utf8(GetCurrentSceneName()));
    if (next % 5 == 0 && !completed && !open)
        TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kCommandBack});
    else if (LevelManager::IsLevelLocked(currentEpisodeIndex, next) && GameConfig::get_Flag8() && stars != 3 && stars != 0)
    {
        // Not enough stars to open the next level: the hint tells how levels open.
        LevelManager::OpenPanel();
        // The mark is stored before the command is sent, so a listener that reads it at once finds
        // it.
        GameProgress::SetBool(Manifest::Progress::kLockedLevelKey, true);
        TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kCommandBack});
    }
    else
    {
        // Three stars open one level more, but only when the player is at the front of what is
        // open. At index 6 a counter of 7 becomes 8, while a counter of 8 stays, so replaying an
        // old level opens nothing. This has to come before currentLevelIndex moves on.
        if (GameConfig::get_Flag8() && stars == 3)
        {
            const std::int32_t counter = GameProgress::GetOpenLevelCount(currentEpisodeIndex);
            if (counter <= currentLevelIndex + 1)
                GameProgress::SetOpenLevelCount(currentEpisodeIndex, counter + 1);
        }
        currentLevelIndex = next;
        loaded = LoadLevel(next);
    }
    if (!IsEmptyText(returnSceneName))
    {
        // At once: the selection opens on this page even when the game ends before the next save.
        // The selection reads it from the settings, which are open from the first scene on.
        if (SaveSettings::get_IsOpen())
            SaveSettings::SetIntAndSave(Utf8(returnSceneName) + Manifest::Progress::kPageSuffix, currentLevelIndex / 15);
    }
    return loaded;
}

// Gives the scene opened in the editor a state, as no load set one. A scene in the table sets the
// state without an event; any other scene is tried as a level.
void LevelFlowManager::EnterEditorScene()
{
    namespace Flow = Manifest::Flow;
    const std::string scene = Utf8(ActiveSceneName());
    const struct
    {
        const char* name;
        FlowState state;
    } fixed[] = {{Manifest::Menus::kMainMenuScene, kFlowScreen1}, {Manifest::Menus::kEpisodeSelectScene, kFlowSelection},
        {Flow::kScreen8Scene, kFlowScreen8}, {Flow::kScreen9Scene, kFlowScreen9}, {Flow::kScreen10Scene, kFlowScreen10},
        {Flow::kScreen11Place, kFlowScreen11}, {Flow::kScreen12Scene, kFlowScreen12}};
    for (const auto& entry : fixed)
        if (scene == entry.name)
        {
            state = entry.state;
            return;
        }
    DetectLevelFromScene();
}

namespace
{
// The key of the first record whose base name is the scene's name, or null.
System::String* KeyOfBaseName(plat::do2rur::Array<LevelRecord*>* records, System::String* sceneName)
{
    for (std::int32_t i = 0; records != nullptr && i < records->Length(); ++i)
        if (LevelRecord* record = (*records)[i]; record != nullptr && Utf8(record->get_BaseName()) == Utf8(sceneName))
            return record->name;
    return nullptr;
}
}

// Works backwards from the open scene to the state, mode and level that a normal load would have
// set. Without a level manager only the scene name changes.
void LevelFlowManager::DetectLevelFromScene()
{
    currentSceneName = ActiveSceneName();
    LevelManager* level = GenericSingleton<LevelManager>::GetInstance();
    if (level == nullptr)
        return;
    mode = kSourceEpisode;
    // Kept so that listeners hear of the change only if the state was not already playing.
    const std::int32_t previous = state;
    state = kFlowPlaying;
    if (previous != state)
        NoteStateChange(previous);
    // The level's own flags say where it comes from; a key no list gives stays as it was.
    if (level->isCustomLevel)
    {
        mode = kSourceCustom;
        if (System::String* key = levelData != nullptr ? KeyOfBaseName(levelData->customLevels, currentSceneName) : nullptr)
            customLevelKey = key;
        return;
    }
    if (level->isSequenceLevel)
    {
        mode = kSourceSequence;
        if (System::String* key = levelData != nullptr ? KeyOfBaseName(levelData->sequenceLevels, currentSceneName) : nullptr)
            sequenceLevelKey = key;
        return;
    }
    for (std::int32_t e = 0; levelData != nullptr && e < levelData->get_EpisodeCount(); ++e)
    {
        EpisodeData* episode = levelData->GetEpisode(e);
        // Compares the level's name with the scene's, so this finds levels whose scene carries
        // their own name.
        for (std::int32_t i = 0; episode != nullptr && i < episode->ListedLevelCount(); ++i)
            if (Utf8(episode->GetLevel(i)->name) == currentSceneName->ToUtf8())
            {
                // The episode's levels too: the level's record comes from them.
                EnterEpisode(e);
                // Must follow EnterEpisode, which has just stored the active scene as the return
                // scene, and here that is the level itself. GetEpisodeName also needs the
                // selection scene in this field to find the episode.
                returnSceneName = episode->selectionSceneName;
                currentLevelIndex = i;
                break;
            }
    }
}

// Does nothing unless both the level data and its sound library are alive.
void LevelFlowManager::LoadSounds()
{
    if (IsAlive(levelData) && IsAlive(levelData->soundLibrary))
        levelData->soundLibrary->LoadAll();
}

// For code that wants plain text and no class: an empty text stands for having no flow.
std::string CurrentSceneNameText()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    return flow != nullptr ? Utf8(flow->GetCurrentSceneName()) : std::string();
}

bool LevelFlowManager::IsPlayingCustomLevel()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    return flow != nullptr && flow->get_Mode() == kSourceCustom;
}
}
