#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The persistent manager that knows where the player is: the flow state (which kind of scene
// shows), the level source (an episode, a custom level, the level sequence), the current level
// and the scene the player came from. Every scene change goes through it and the loading
// screen, with the flow state the new scene stands for; the state becomes current when the old
// scene is torn down.
namespace Cobblecart
{
class EpisodeData;
class LevelCatalog;
class LevelRecord;
class SoundLibrary;
class StateChangeSentinel;

// The flow states.
inline constexpr std::int32_t kFlowNone = 0;
inline constexpr std::int32_t kFlowScreen1 = 1;
inline constexpr std::int32_t kFlowSelection = 2;
inline constexpr std::int32_t kFlowScene = 3;
inline constexpr std::int32_t kFlowPlaying = 4;
inline constexpr std::int32_t kFlowCutscene = 5;
// Sent when the flow enters another state.
struct FlowStateChangedEvent
{
    std::int32_t previousState;
    std::int32_t newState;
};

// The level sources.
inline constexpr std::int32_t kSourceNone = 0;
inline constexpr std::int32_t kSourceEpisode = 1;
inline constexpr std::int32_t kSourceCustom = 2;
inline constexpr std::int32_t kSourceSequence = 3;

class LevelFlowManager : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelFlowManager, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, LevelCatalog*, levelData)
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
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, starRequirements)
    DO2RUR_FIELD(Private, System::String*, introSceneName)
    DO2RUR_FIELD(Private, System::String*, outroSceneName)
    DO2RUR_FIELD(Private, System::String*, midSceneName)
    DO2RUR_FIELD(Private, bool, midCutsceneFlag)
    // How many level loads were asked for, for the game's observers.
    DO2RUR_FIELD(Private, std::int32_t, loadCount)
    // The scene the last load through the flow asked for, until a level of it starts.
    DO2RUR_FIELD(Private, System::String*, askedSceneName)

    // A second copy, brought by a scene that holds one too, removes itself: the first survives.
    void Awake();
    DO2RUR_METHOD(Awake)

    static bool get_IsReady();
    std::int32_t get_State() { return state; }
    std::int32_t get_PreviousState() { return previousState; }
    std::int32_t get_PendingState() { return pendingState; }
    bool get_IsState4() { return state == kFlowPlaying; }
    std::int32_t get_Mode() { return mode; }
    std::int32_t get_CurrentLevelIndex() { return currentLevelIndex; }
    std::int32_t get_CurrentEpisodeIndex() { return currentEpisodeIndex; }
    System::String* get_ReturnSceneName() { return returnSceneName; }
    LevelCatalog* get_LevelData() { return levelData; }
    std::int32_t get_LevelCount();
    std::int32_t get_LoadCount() { return loadCount; }

    // The loading screen hands the target state over just before the load starts; it becomes
    // current when the sentinel goes with the old scene.
    StateChangeSentinel* BeginStateChange(std::int32_t target);
    void ApplyPendingState();
    // Tells the game (and its music) that the flow entered its state from the previous one.
    void NoteStateChange(std::int32_t previous);
    // The flow asks for a scene; a level starting in it plays the flow's current level.
    void NoteSceneAsked(System::String* sceneName) { askedSceneName = sceneName; }
    // Whether the active scene is the one the flow asked for; forgets the ask.
    bool TakeSceneAsked();

    // Entering a level source.
    void EnterEpisode(std::int32_t episodeIndex);
    void EnterCustomLevels();
    void EnterSequenceLevels();
    void ClearLevels();

    // Loading: each ends in one load of the loading screen.
    bool LoadLevel(std::int32_t index);
    bool LoadLevelByName(System::String* name);
    bool ReloadLevel();
    bool ReloadActiveScene();
    bool LoadNextLevel() { return LoadLevel(GetNextLevelIndex()); }
    // The next-level action of the level complete screen.
    bool AdvanceToNextLevel();
    // The main menu, the selection screen, and a named scene.
    bool ShowScreen1();
    bool ShowScreen2();
    bool ShowScreen3(System::String* sceneName);

    // In the playing state the level's name, else the active scene's name.
    System::String* GetCurrentSceneName();
    System::String* GetCurrentLevelName() { return GetCurrentSceneName(); }
    // The record of the current level, or null.
    LevelRecord* GetCurrentLevel();
    EpisodeData* GetCurrentEpisode();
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

    // A level scene loaded by itself (not through the flow): the flow plays it as the episode
    // level of its name, when there is one.
    void DetectLevelFromScene();
    // The loads of the flow's own scenes run here, on the persistent object.
    void LoadSounds(SoundLibrary* library);
    // The flow's continue step after a level's end: the current level again.
    bool Continue() { return ReloadLevel(); }
    DO2RUR_END

private:
    bool LoadScene(System::String* sceneName, std::int32_t target);
};
}
