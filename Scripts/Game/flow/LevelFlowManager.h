#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/Object.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The persistent manager that knows where the player is: the flow state (which kind of scene
// shows), the level source (an episode, a custom level, the level sequence), the current level
// and the scene the player came from. Every scene change goes through it and the loading
// screen, with the flow state the new scene stands for; the state becomes current when the old
// scene is torn down.
namespace ZizavEngine
{
class AudioSource;
}

namespace ZizavEngine::SceneManagement
{
enum class LoadSceneMode : std::int32_t;
struct Scene;
} // namespace ZizavEngine::SceneManagement

namespace Cobblecart
{
class EpisodeData;
class EpisodeSelectionScreen;
class LevelCatalog;
class LevelLoader;
class LevelRecord;
class StateChangeSentinel;
struct GameCommandEvent;

// The flow states: which kind of scene shows. The value travels in the loading and ready events.
enum FlowState : std::int32_t
{
    kFlowNone = 0,
    kFlowScreen1 = 1,
    kFlowSelection = 2,
    kFlowScene = 3,
    kFlowPlaying = 4,
    kFlowCutscene = 5,
    kFlowScreen6 = 6,
    kFlowAlternateLevel = 7,
    kFlowScreen8 = 8,
    kFlowScreen9 = 9,
    kFlowScreen10 = 10,
    kFlowScreen11 = 11,
    kFlowScreen12 = 12,
};
// The command the flow hears, and the one it sends for a locked sequence level.
inline constexpr std::int32_t kCommandLockedSequenceLevel = 33;
// Sent when the flow enters another state.
struct FlowStateChangedEvent
{
    std::int32_t previousState;
    std::int32_t newState;
};

// The level sources, the values of the flow's `mode`.
enum LevelSource : std::int32_t
{
    kSourceNone = 0,
    kSourceEpisode = 1,
    kSourceCustom = 2,
    kSourceSequence = 3,
};

// One named value of the place table.
class PlaceEntry : public System::Object
{
    DO2RUR_CLASS(PlaceEntry, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, System::String*, value)
    DO2RUR_END
};

// Values by place name (the printable name of the current place).
class PlaceTable : public ZizavEngine::ScriptableObject
{
    DO2RUR_CLASS(PlaceTable, ZizavEngine::ScriptableObject)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<PlaceEntry*>*, entries)
    DO2RUR_END
};

class LevelFlowManager : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelFlowManager, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, LevelCatalog*, levelData)
    DO2RUR_FIELD(Public, PlaceTable*, placeTable)
    DO2RUR_FIELD(Private, std::int32_t, previousState)
    DO2RUR_FIELD(Private, std::int32_t, state)
    DO2RUR_FIELD(Private, std::int32_t, pendingState)
    DO2RUR_FIELD(Private, std::int32_t, currentLevelIndex)
    DO2RUR_FIELD(Private, std::int32_t, currentEpisodeIndex)
    DO2RUR_FIELD(Private, std::int32_t, gateCount)
    DO2RUR_FIELD(Private, std::int32_t, mode)
    DO2RUR_FIELD(Private, System::String*, customLevelKey)
    DO2RUR_FIELD(Private, System::String*, sequenceLevelKey)
    DO2RUR_FIELD(Private, System::String*, currentSceneName)
    DO2RUR_FIELD(Private, System::String*, returnSceneName)
    DO2RUR_FIELD(Private, plat::do2rur::Array<LevelRecord*>*, levels)
    // Another catalogue whose custom levels are played by key; null for the flow's own.
    DO2RUR_FIELD(Private, LevelCatalog*, customLevelSource)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, starRequirements)
    DO2RUR_FIELD(Private, System::String*, introSceneName)
    DO2RUR_FIELD(Private, System::String*, outroSceneName)
    DO2RUR_FIELD(Private, System::String*, midSceneName)
    DO2RUR_FIELD(Private, bool, midCutsceneFlag)
    // A level load that waits for the scene loaded first.
    DO2RUR_FIELD(Private, bool, pendingLevelLoad)
    DO2RUR_FIELD(Private, std::int32_t, pendingLevelIndex)
    // How many level loads were asked for, for the game's observers.
    DO2RUR_FIELD(Private, std::int32_t, loadCount)
    // The scene the last load through the flow asked for, until a level of it starts.
    DO2RUR_FIELD(Private, System::String*, askedSceneName)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, prompt)

    // A second copy, brought by a scene that holds one too, removes itself: the first survives.
    void Awake();
    DO2RUR_METHOD(Awake)
    // Waits for the asset-bundle cache; in the editor it then announces the scene it woke in.
    plat::do2rur::Iterator Start();
    // The loading announcement a load without the loading screen still makes, at the frame's end.
    plat::do2rur::Iterator AnnounceLoadingAtEndOfFrame(std::int32_t previous, std::int32_t target, System::String* sceneName);
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    // The menu command: the one-time prompt, once the player's experience reaches the tuned
    // level; kept back while the touch surface or the command gate holds the screen.
    static void OnGameCommand(System::Object* target, const GameCommandEvent& event);
    // The bundle cache's ready handler: the kept manager's shared content resolves its references.
    static void OnBundlesReady();
    void ResolveSharedContent();
    // The last prompt the command showed, or null.
    ZizavEngine::GameObject* get_Prompt() { return prompt; }

    static bool get_IsReady();
    FlowState get_State() { return FlowState(state); }
    FlowState get_PreviousState() { return FlowState(previousState); }
    FlowState get_PendingState() { return FlowState(pendingState); }
    bool get_IsState4() { return state == kFlowPlaying; }
    LevelSource get_Mode() { return LevelSource(mode); }
    // The flow plays a custom level.
    static bool IsPlayingCustomLevel();
    std::int32_t get_CurrentLevelIndex() { return currentLevelIndex; }
    std::int32_t get_CurrentEpisodeIndex() { return currentEpisodeIndex; }
    System::String* get_ReturnSceneName() { return returnSceneName; }
    // The player went back to the selection from a level.
    static bool get_ReturnFlag();
    LevelCatalog* get_LevelData() { return levelData; }
    std::int32_t get_LevelCount();
    std::int32_t get_LoadCount() { return loadCount; }
    System::String* get_IntroSceneName() { return introSceneName; }
    System::String* get_OutroSceneName() { return outroSceneName; }
    System::String* get_MidSceneName() { return midSceneName; }
    bool get_MidCutsceneFlag() { return midCutsceneFlag; }
    System::String* get_CustomLevelKey() { return customLevelKey; }
    System::String* get_SequenceLevelKey() { return sequenceLevelKey; }

    // The loading screen hands the target state over just before the load starts; it becomes
    // current when the sentinel goes with the old scene.
    StateChangeSentinel* BeginStateChange(std::int32_t target);
    void ApplyPendingState();
    // A load that never started changes no state.
    void CancelStateChange() { pendingState = kFlowNone; }
    // Tells the game (and its music) that the flow entered its state from the previous one.
    void NoteStateChange(std::int32_t previous);
    // The flow asks for a scene; a level starting in it plays the flow's current level.
    void NoteSceneAsked(System::String* sceneName) { askedSceneName = sceneName; }
    // Whether the active scene is the one the flow asked for; forgets the ask.
    bool TakeSceneAsked();

    // Entering a level source.
    void EnterEpisode(std::int32_t episodeIndex);
    // The screen's episode, with the gates its page decorations stand for.
    void EnterEpisode(EpisodeSelectionScreen* screen);
    void EnterCustomLevels(LevelCatalog* source = nullptr);
    void EnterSequenceLevels();
    void ClearLevels();

    // Loading: each ends in one load of the loading screen.
    bool LoadLevel(std::int32_t index);
    bool LoadLevelByName(System::String* name);
    // The level the part catalogue's level catalogue names, loaded as by its name; a name the
    // catalogue does not list loads nothing.
    bool StartLevel(System::String* name);
    bool LoadEpisodeLevelByName(System::String* name);
    // The alternate level scene for an episode that asks for it, else the level scene.
    bool LoadEpisodeLevel(LevelRecord* record);
    bool LoadCutsceneLevel(LevelRecord* record, System::String* sceneName);
    // Loads the scene first; the level follows once that scene has loaded.
    bool LoadLevelAfterScene(System::String* sceneName, std::int32_t levelIndex);
    bool LoadCustomLevel(System::String* key);
    LevelRecord* FindCustomLevel(System::String* key);
    bool LoadSequenceLevel(System::String* key);
    // A locked sequence level is not loaded: the locked flag is set and the player told.
    bool LoadSequenceLevelIfOpen(System::String* key);
    bool LoadBonusScene(System::String* sceneName);
    bool PlayIntroCutscene();
    bool PlayMidCutscene(bool flag);
    bool PlayOutroCutscene();
    bool ReloadLevel();
    // Keeps the active scene's name in the progress store, then loads it again in the current
    // state, the loading screen standing at the camera when asked.
    bool ReloadActiveScene(bool placeAtCamera);
    bool LoadNextLevel() { return LoadLevel(GetNextLevelIndex()); }
    // The next-level action of the level complete screen.
    bool AdvanceToNextLevel();
    // The main menu, the selection screen, and a named scene.
    bool ShowScreen1(bool placeAtCamera = true);
    bool ShowScreen2(bool placeAtCamera = true);
    bool ShowScreen3(System::String* sceneName, bool placeAtCamera = true);
    bool ShowScreen6();
    bool ShowScreen9();
    bool ShowScreen10(bool placeAtCamera = true);
    bool ShowScreen11(bool placeAtCamera = true);
    bool ShowScreen12(bool placeAtCamera = true);
    // The debug screen: the test scene, in the flow's test state.
    bool ShowDebugScreen();
    // The offers' screen (mode 11) at the camera; the argument is not read here.
    bool ShowOfferScreen(std::int32_t) { return ShowScreen11(true); }
    // Back to the selection with game time running again.
    static bool ShowScreen2Unpaused();
    bool ReturnToScreen2() { return ShowScreen2Unpaused(); }
    // Frees the assets nothing references any more; leaves the application.
    void UnloadUnusedAssets();
    void Quit();

    // In the playing state the level's name, else the active scene's name.
    System::String* GetCurrentSceneName();
    // The printable name of the current place (analytics and reports).
    System::String* GetCurrentLevelName();
    // The key the store's level bonuses are kept under: the current place's name.
    System::String* get_Field36() { return GetCurrentLevelName(); }
    // Shows the level buttons again, as the store's random marks changed what they show.
    static void RefreshLevelDisplay();
    System::String* GetEpisodeName();
    System::String* GetLevelLabel();
    System::String* GetAnalyticsPlaceName();
    System::String* GetPlaceValue();
    System::String* GetNextSequenceKey();
    System::String* GetSequenceLevelTitle();
    // The record of the current level, or null.
    LevelRecord* GetCurrentLevel();
    EpisodeData* GetCurrentEpisode();
    // The level loader of the current level's prefab, found by the record's asset path among the
    // resources; null when the record names none or its prefab has no loader.
    LevelLoader* GetCurrentLevelPrefab();
    // The prefab the progress store names (or the default one) made at (0, 0, 10); null when
    // neither loads.
    ZizavEngine::GameObject* SpawnSelectedPrefab();
    // The current episode's own music; outside an episode there is none (null).
    bool get_HasEpisodeMusicA();
    bool get_HasEpisodeMusicB();
    ZizavEngine::AudioSource* GetMusicA();
    ZizavEngine::AudioSource* GetMusicB();
    std::int32_t GetNextLevelIndex();
    std::int32_t get_BonusLevelIndex() { return (currentLevelIndex / 5) * 5 + 4; }
    LevelRecord* GetBonusLevelOfGroup();
    bool get_IsBonusLevelUnlocked();
    bool get_IsLastLevel();
    // The episode's mid cutscene follows this level (the last level of its first half).
    bool get_IsMidCutsceneLevel();
    // A cutscene of the episode follows this level: the outro after the last level, the mid
    // cutscene after its level; none when the episode names none.
    bool get_HasCutsceneAfterLevel();
    bool get_HasNextLevel();
    bool get_AllLevelsHaveThreeStars();
    bool get_IsGateLevel();
    bool get_HasAllLevels();
    bool get_EpisodeCompleteWithThreeStars();
    bool get_AllBonusLevelsHaveThreeStars();

    // A level scene loaded by itself (not through the flow): the flow plays it as the episode
    // level of its name, when there is one.
    void DetectLevelFromScene();
    // In the editor, the state of the scene the game woke in: a fixed scene's own, else the
    // level's when the scene holds one.
    void EnterEditorScene();
    // The loads of the flow's own scenes run here, on the persistent object: the sounds of its
    // game data object's library.
    void LoadSounds();
    // The flow's continue step after a level's end: the current level again.
    bool Continue() { return ReloadLevel(); }
    DO2RUR_END

private:
    bool LoadScene(System::String* sceneName, std::int32_t target, bool placeAtCamera = true, bool inputEnabledAfter = true);
    System::String* BuildLevelName();
    std::int32_t IndexOfLevel(LevelRecord* record);
    static void OnSceneLoaded(ZizavEngine::SceneManagement::Scene scene, ZizavEngine::SceneManagement::LoadSceneMode mode);
    void ShowPrompt();
    static inline bool s_Subscribed = false;
};

// The flow's current scene name as text, the key the game's per-scene progress is kept under;
// empty without a flow.
std::string CurrentSceneNameText();
}
