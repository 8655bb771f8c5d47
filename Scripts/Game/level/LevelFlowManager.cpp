/*
 * Keeps the game's place between scenes: which list of levels is in play, which level is current,
 * which scene to return to and which flow state holds. One instance survives scene loads. The
 * Enter methods choose the source of levels, LoadLevel picks an entry, and LoadScene brings the
 * scene in. A state change comes in two stages: BeginStateChange stores the target in
 * pendingState, and ApplyPendingState later makes it current and announces it. Levels are handled
 * in groups of five, which the index arithmetic for bonus levels, next levels and cutscenes relies
 * on.
 */
#include "Scripts/Game/level/LevelFlowManager.h"

#include "Scripts/Game/audio/MusicPlayer.h"
#include "Scripts/Game/meshes/MeshCombiner.h"

#include "Content/Manifest.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/EventChannel.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/GameProgress.h"
#include "Scripts/Game/level/LevelCatalog.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LoadingScreen.h"

#include <string>

namespace Cobblecart
{
namespace
{
// Null reads as an empty string, so callers can compare names or test their size without a null
// check.
std::string Text(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

System::String* ActiveSceneName()
{
    System::String* name = ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name();
    return name != nullptr ? name : System::String::New("");
}
}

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
    // Only null fields get a default, so values already on the object are kept.
    if (currentSceneName == nullptr)
        currentSceneName = System::String::New("");
    if (returnSceneName == nullptr)
        returnSceneName = System::String::New("");
    if (levels == nullptr)
        levels = plat::do2rur::NewArray<LevelRecord*>(0);
    if (starRequirements == nullptr)
        starRequirements = plat::do2rur::NewArray<std::int32_t>(0);
}

// The kept instance is asked, not the object at hand, and it counts as ready only once it has its
// level data.
bool LevelFlowManager::get_IsReady()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    return flow != nullptr && flow->levelData != nullptr;
}

std::int32_t LevelFlowManager::get_LevelCount()
{
    return levels != nullptr ? levels->Length() : 0;
}

StateChangeSentinel* LevelFlowManager::BeginStateChange(std::int32_t target)
{
    // The state itself does not change here; the target waits until ApplyPendingState picks it up.
    pendingState = target;
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(""));
    return AddComponentTo<StateChangeSentinel>(holder);
}

bool LevelFlowManager::TakeSceneAsked()
{
    const bool asked = askedSceneName != nullptr && Text(askedSceneName) == Text(ActiveSceneName());
    // The request is cleared whatever the answer, so it can be taken only once.
    askedSceneName = nullptr;
    return asked;
}

void LevelFlowManager::ApplyPendingState()
{
    if (pendingState == kFlowNone)
        return;
    previousState = state;
    state = pendingState;
    // Cleared before the change is announced, so a listener that begins another change does not
    // have its target wiped, and a second call with nothing pending does nothing.
    pendingState = kFlowNone;
    NoteStateChange(previousState);
}

void LevelFlowManager::NoteStateChange(std::int32_t previous)
{
    // The music player and mesh combiner are ensured before the event goes out, so they come ahead
    // of the listeners' reactions.
    MusicPlayer::Ensure();
    MeshCombiner::Ensure();
    EventChannel<FlowStateChangedEvent>::Send(FlowStateChangedEvent {previous, state});
}

void LevelFlowManager::EnterEpisode(std::int32_t episodeIndex)
{
    EpisodeData* episode = levelData != nullptr ? levelData->GetEpisode(episodeIndex) : nullptr;
    // The scene active at this moment becomes the one to return to, so the episode has to be
    // entered before its selection scene is left.
    returnSceneName = ActiveSceneName();
    mode = kSourceEpisode;
    currentEpisodeIndex = episodeIndex;
    const std::int32_t count = episode != nullptr ? episode->get_LevelCount() : 0;
    // The list is a new array, so replacing its entries leaves the episode's own list alone,
    // though the level records are shared. An unknown episode gives empty lists, not null ones.
    levels = plat::do2rur::NewArray<LevelRecord*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*levels)[i] = episode->GetLevel(i);
    const std::int32_t groups = episode != nullptr && episode->starRequirements != nullptr ? episode->starRequirements->Length() : 0;
    starRequirements = plat::do2rur::NewArray<std::int32_t>(groups);
    for (std::int32_t i = 0; i < groups; ++i)
        (*starRequirements)[i] = (*episode->starRequirements)[i];
    introSceneName = episode != nullptr ? episode->introSceneName : nullptr;
    midSceneName = episode != nullptr ? episode->midSceneName : nullptr;
    outroSceneName = episode != nullptr ? episode->outroSceneName : nullptr;
    gateCount = 0;
}

// Only the mode and the return scene change; the levels array keeps its old content, and
// GetCurrentLevel finds a custom level by its key instead.
void LevelFlowManager::EnterCustomLevels()
{
    returnSceneName = ActiveSceneName();
    mode = kSourceCustom;
}

void LevelFlowManager::EnterSequenceLevels()
{
    returnSceneName = ActiveSceneName();
    mode = kSourceSequence;
}

void LevelFlowManager::ClearLevels()
{
    returnSceneName = nullptr;
    // An empty array instead of null makes the count zero, so index checks fail cleanly.
    levels = plat::do2rur::NewArray<LevelRecord*>(0);
}

bool LevelFlowManager::LoadScene(System::String* sceneName, std::int32_t target)
{
    // Counts attempts, including loads that turn out to fail.
    ++loadCount;
    NoteSceneAsked(sceneName);
    if (LoadingScreen* screen = GenericSingleton<LoadingScreen>::GetInstance())
        return screen->LoadScene(sceneName, target, true, true);
    // Without a loading screen the flow loads the scene itself, as the screen would.
    GameProgress::Save();
    // The target must be pending before the load starts. If the load is refused, it is withdrawn
    // below, or a later ApplyPendingState would switch to a scene that never came.
    BeginStateChange(target);
    if (ZizavEngine::SceneManagement::SceneManager::LoadSceneAsync(sceneName) == nullptr)
    {
        pendingState = kFlowNone;
        return false;
    }
    return true;
}

bool LevelFlowManager::LoadLevel(std::int32_t index)
{
    if (levels == nullptr || index < 0 || index >= levels->Length())
        return false;
    // Every level is played in the same scene, so the index and name set here are what tell levels
    // apart and must be in place before the load. An index out of range leaves both untouched.
    currentLevelIndex = index;
    currentSceneName = (*levels)[index]->name;
    return LoadScene(System::String::New(Manifest::Level::kSceneName), kFlowPlaying);
}

bool LevelFlowManager::LoadLevelByName(System::String* name)
{
    // The first exact match wins; a null name ends the loop at once and answers false.
    for (std::int32_t i = 0; levels != nullptr && name != nullptr && i < levels->Length(); ++i)
        if (Text((*levels)[i]->name) == name->ToUtf8())
            return LoadLevel(i);
    return false;
}

bool LevelFlowManager::ReloadLevel()
{
    return LoadScene(System::String::New(Manifest::Level::kSceneName), kFlowPlaying);
}

bool LevelFlowManager::ReloadActiveScene()
{
    System::String* active = ActiveSceneName();
    // Written before LoadScene, which saves progress itself when there is no loading screen. The
    // present state is passed as the target, so the reload keeps it.
    GameProgress::SetString(Manifest::Progress::kReloadedSceneKey, active->ToUtf8());
    return LoadScene(active, state);
}

bool LevelFlowManager::ShowScreen1()
{
    return LoadScene(System::String::New(Manifest::Menus::kMainMenuScene), kFlowScreen1);
}

bool LevelFlowManager::ShowScreen2()
{
    return LoadScene(System::String::New(Manifest::Menus::kEpisodeSelectScene), kFlowSelection);
}

bool LevelFlowManager::ShowScreen3(System::String* sceneName)
{
    return LoadScene(sceneName, kFlowScene);
}

System::String* LevelFlowManager::GetCurrentSceneName()
{
    // While playing, the active scene is the one all levels share, so the stored level name is the
    // useful answer.
    if (state == kFlowPlaying && currentSceneName != nullptr && currentSceneName->ToUtf8().size() > 0)
        return currentSceneName;
    return ActiveSceneName();
}

LevelRecord* LevelFlowManager::GetCurrentLevel()
{
    if (mode == kSourceCustom && levelData != nullptr)
        return LevelCatalog::FindByName(levelData->customLevels, customLevelKey);
    if (mode == kSourceSequence && levelData != nullptr)
        return LevelCatalog::FindByName(levelData->sequenceLevels, sequenceLevelKey);
    return levels != nullptr && currentLevelIndex >= 0 && currentLevelIndex < levels->Length() ? (*levels)[currentLevelIndex] : nullptr;
}

EpisodeData* LevelFlowManager::GetCurrentEpisode()
{
    return levelData != nullptr ? levelData->GetEpisode(currentEpisodeIndex) : nullptr;
}

LevelRecord* LevelFlowManager::GetBonusLevelOfGroup()
{
    // A list shorter than one group of five has no bonus level.
    if (get_LevelCount() < 5 || get_BonusLevelIndex() >= get_LevelCount())
        return nullptr;
    return (*levels)[get_BonusLevelIndex()];
}

std::int32_t LevelFlowManager::GetNextLevelIndex()
{
    const std::int32_t count = get_LevelCount();
    std::int32_t i = currentLevelIndex;
    // The bonus level is stepped over: with 15 levels, current 3 and the bonus at 4, the result is
    // 5. The clamp below keeps it in the list: with only 5 levels the same start gives 4, and from
    // the last level the index stays put.
    if (i < count - 1 && (*levels)[i + 1] == GetBonusLevelOfGroup())
        ++i;
    return currentLevelIndex < count - 1 ? std::min(i + 1, count - 1) : i;
}

bool LevelFlowManager::get_IsBonusLevelUnlocked()
{
    if (get_LevelCount() < 5)
        return false;
    // Integer division finds the group's first level: index 7 gives start 5 and group 1, so the
    // stars of levels 5 to 8 are added. Stars of 3, 3, 2 and 2 meet a requirement of 10 exactly
    // and unlock it; a group with no requirement entry stays locked.
    const std::int32_t start = (currentLevelIndex / 5) * 5;
    std::int32_t sum = 0;
    for (std::int32_t i = start; i < start + 4 && i < get_LevelCount(); ++i)
        sum += GameProgress::GetStars(Text((*levels)[i]->name));
    const std::int32_t group = start / 5;
    return starRequirements != nullptr && group < starRequirements->Length() && (*starRequirements)[group] <= sum;
}

bool LevelFlowManager::get_IsLastLevel()
{
    // The last level is the second to last entry, index 13 of 15; the final entry is the fifth of
    // its group, which the star sum leaves out too.
    return mode == kSourceEpisode && currentLevelIndex == get_LevelCount() - 2;
}

bool LevelFlowManager::get_IsMidCutsceneLevel()
{
    // With 20 levels this is index 9, the end of the second group; with 15 there is no middle
    // cutscene.
    return mode == kSourceEpisode && get_LevelCount() >= 16 && currentLevelIndex == get_LevelCount() / 2 - 1;
}

bool LevelFlowManager::get_HasCutsceneAfterLevel()
{
    // The last level depends on the outro alone; the middle scene is not considered for it.
    if (get_IsLastLevel())
        return Text(outroSceneName).size() > 0;
    return get_IsMidCutsceneLevel() && Text(midSceneName).size() > 0;
}

bool LevelFlowManager::get_HasNextLevel()
{
    if (mode != kSourceEpisode)
        return false;
    // The fifth level of a group ends it, so indexes 4 and 9 answer false, while 3 of 15 answers
    // true.
    if ((currentLevelIndex + 1) % 5 == 0)
        return false;
    // The episode's last level has no level after it, whatever group it ends.
    if (currentLevelIndex + 1 >= get_LevelCount())
        return false;
    return !get_IsLastLevel();
}

bool LevelFlowManager::get_AllLevelsHaveThreeStars()
{
    // Bonus levels count as well, and an empty list answers true.
    for (std::int32_t i = 0; i < get_LevelCount(); ++i)
        if (GameProgress::GetStars(Text((*levels)[i]->name)) != 3)
            return false;
    return true;
}

bool LevelFlowManager::AdvanceToNextLevel()
{
    const std::int32_t next = GetNextLevelIndex();
    LevelManager::IsLevelOpen(currentEpisodeIndex, next);
    const std::int32_t groupStart = next - next % 5;
    const bool completed = LevelManager::IsLevelCompleted(currentEpisodeIndex, groupStart);
    const bool open = LevelManager::IsLevelOpen(currentEpisodeIndex, groupStart);
    bool loaded = false;
    // Only the first level of a group can be held back: moving on to 10 needs it completed or
    // open, else the back command is sent and the current index stays. Moving on to 7 loads
    // without this test.
    if (next % 5 == 0 && !completed && !open)
        EventChannel<GameCommandEvent>::Send(GameCommandEvent {kCommandBack});
    else
    {
        currentLevelIndex = next;
        loaded = LoadLevel(next);
    }
    if (Text(returnSceneName).size() > 0)
        GameProgress::SetInt(Text(returnSceneName) + Manifest::Progress::kPageSuffix, currentLevelIndex / 15);
    return loaded;
}

void LevelFlowManager::DetectLevelFromScene()
{
    currentSceneName = ActiveSceneName();
    // Outside a level only the scene name is refreshed; the mode, state and episode stay as they
    // were.
    if (GenericSingleton<LevelManager>::GetInstance() == nullptr)
        return;
    mode = kSourceEpisode;
    const std::int32_t previous = state;
    // The state is set directly, without pendingState, because the level scene is already up; it
    // is announced only if it really changed.
    state = kFlowPlaying;
    if (previous != state)
        NoteStateChange(previous);
    for (std::int32_t e = 0; levelData != nullptr && e < levelData->get_EpisodeCount(); ++e)
    {
        EpisodeData* episode = levelData->GetEpisode(e);
        for (std::int32_t i = 0; episode != nullptr && i < episode->get_LevelCount(); ++i)
            if (Text(episode->GetLevel(i)->name) == currentSceneName->ToUtf8())
            {
                EnterEpisode(e);
                // Has to follow EnterEpisode, which has just stored the active scene, here the
                // level itself, as the place to return to.
                returnSceneName = episode->selectionSceneName;
                currentLevelIndex = i;
                break;
            }
    }
}

void LevelFlowManager::LoadSounds(SoundLibrary* library)
{
    // A missing or destroyed library is passed over, so callers need not check it.
    if (IsAlive(library))
        library->LoadAll();
}
}
