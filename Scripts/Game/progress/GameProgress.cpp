/*
 * Keeps one profile's progress store open at a time and builds the keys its named accessors read
 * and write. Awake opens the default profile through SetProfile, which saves a dirty earlier
 * store, loads the new one, marks and upgrades it, then announces it. Later changes are written by
 * SaveIfDirty at the end of a frame, by the explicit saves and on pause. The store pointer,
 * profile name, secret and save flags are static and shared, so the order in which they are set
 * matters. Scene object flags and part bonuses live in the player preferences instead.
 */
#include "Scripts/Game/progress/GameProgress.h"

#include <utility>
#include <vector>

#include "Content/Manifest/services/Analytics.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/services/Progress.h"
#include "Platform/Core/storage/AtomicFile.h"
#include "Platform/Core/SystemLog.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/KeyValueStore.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/services/SectionLoader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <sys/stat.h>

namespace Cobblecart
{
namespace Keys = Manifest::Progress;

namespace
{
// Owns the open store. s_Store is a plain pointer to the same object, so whoever replaces or
// resets this one must update s_Store as well.
std::unique_ptr<KeyValueStore>& OpenStore()
{
    static std::unique_ptr<KeyValueStore> store;
    return store;
}

// A failed stat counts as absent whatever the cause, so a file in a folder that cannot be searched
// reads as missing too.
bool StoreFileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

}

// Keeps the text for get_LoadMessage as well as logging it; a later message replaces the earlier
// one.
void GameProgress::LogLoad(const std::string& message)
{
    s_LoadMessage = message;
    ZizavEngine::Debug::LogWarning(System::String::New(message.c_str()));
}

namespace
{

std::string Format(std::string pattern, const std::string& first, const std::string& second = std::string())
{
    // Fills in {0} first and {1} second, at each place they occur. The search resumes behind the
    // inserted value, so a value that contains its own marker does not loop forever.
    for (const auto& [marker, value] : {std::pair<std::string, std::string> {"{0}", first}, {"{1}", second}})
        for (std::size_t at = pattern.find(marker); at != std::string::npos; at = pattern.find(marker, at + value.size()))
            pattern.replace(at, marker.size(), value);
    return pattern;
}
}

bool GamePlatform::get_IsDebugBuild()
{
    return ZizavEngine::Debug::get_isDebugBuild();
}

std::string GamePlatform::get_PersistentDataPath()
{
    System::String* path = ZizavEngine::Application::get_persistentDataPath();
    // Without a path from the engine, files go to the current directory.
    return path != nullptr ? path->ToUtf8() : std::string(".");
}

GameProgress* GameProgress::get_Instance()
{
    // The static pointer can outlive the engine object it names, so callers get null rather than a
    // destroyed component.
    return IsAlive(s_Instance) ? s_Instance : nullptr;
}

System::String* GameProgress::GetBaseName(LevelRecord* record)
{
    return record != nullptr ? record->get_BaseName() : nullptr;
}

bool GameProgress::IsUnderMinimumAge()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return IsUnderMinimumAgeAt(local);
}

// Anything that cannot be read as a complete date counts as under age, so a missing or damaged
// entry keeps the gate closed.
bool GameProgress::IsUnderMinimumAgeAt(const std::tm& now)
{
    if (!HasKey(Keys::kBirthDateKey, kStorageLocal))
        return true;
    const std::string text = GetString(Keys::kBirthDateKey, std::string(), kStorageLocal);
    int year = 0, month = 0, day = 0, used = 0;
    // %n stores how many characters were consumed and is not part of sscanf's result. Comparing it
    // with the length rejects trailing text: "2010-05-20x" yields three numbers, but used is 10
    // and the size 11.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &used) != 3 || used != static_cast<int>(text.size()) || month < 1 || month > 12 || day < 1 || day > 31)
        return true;
    std::tm limit {};
    // tm_year counts from 1900 and tm_mon from 0. A birth date of 2010-05-20 gives year 123, month
    // 4 and day 20, which is midnight at the start of 2023-05-20.
    limit.tm_year = year + kMinimumAge - 1900;
    limit.tm_mon = month - 1;
    limit.tm_mday = day;
    // -1 lets mktime work out daylight saving for each date itself; a wrong fixed value could
    // shift the comparison by an hour around the birthday.
    limit.tm_isdst = -1;
    std::tm current = now;
    current.tm_isdst = -1;
    // mktime carries a 29 February into March of a year without one.
    return !(std::mktime(&limit) < std::mktime(&current));
}

bool GameProgress::HasLevelCatalog()
{
    GameProgress* instance = get_Instance();
    return instance != nullptr && IsAlive(instance->levelCatalog);
}

std::string GameProgress::StorePath(const std::string& profileName)
{
    // The empty profile name stands for the default profile, here and in PassText; the two must
    // agree, or a file would be opened with another profile's pass text.
    const std::string file = profileName.empty() ? std::string(Keys::kDefaultFile) : Format(Keys::kProfileFileFormat, profileName);
    return GamePlatform::get_PersistentDataPath() + "/" + file;
}

std::string GameProgress::PassText(const std::string& profileName, const std::string& secret)
{
    // An empty secret falls back to the default text before either format is filled, so both kinds
    // of profile get the same fallback.
    const std::string fixed = secret.empty() ? std::string(Keys::kDefaultSecret) : secret;
    return profileName.empty() ? Format(Keys::kDefaultPassFormat, fixed) : Format(Keys::kProfilePassFormat, profileName, fixed);
}

namespace
{
// The services start a new login: the store holds its automatic saves until the login's end
// opens the profile again.
void OnNewLogin(System::Object* target)
{
    if (auto* progress = plat::do2rur::As<GameProgress>(target); IsAlive(progress))
        progress->ClearInitialized();
}
}

void GameProgress::Awake()
{
    // A scene that brings its own copy beside the kept one (its flow object goes with the copy):
    // the open store stays as it is, unread and unsaved, and so does the instance.
    if (GameProgress* kept = get_Instance(); kept != nullptr && kept != this)
        return;
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance())
        levelCatalog = flow->get_LevelData();
    // Must be set before SetProfile below, which makes the store's pass text from it.
    s_Secret = profileSecret != nullptr ? profileSecret->ToUtf8() : std::string();
    // Cleared so that SetProfile really opens the store: with the flag still set and the name
    // already empty, it would return early.
    s_HasProfile = false;
    // Set before SetProfile too, because the upgrade, the save and the profile-loaded event there
    // run only while an instance exists.
    s_Instance = this;
    SetProfile(std::string());
    s_Companion = GetComponentOf<GameTime>(get_gameObject());
    if (s_Companion != nullptr)
        s_Companion->set_enabled(true);
    ZizavEngine::Object::DontDestroyOnLoad(this);
    TypedEvent<GameStateChangedEvent>::AddListener(this, &GameProgress::OnGameStateChanged);
    GameServices::add_Notice(GameServices::kNewSession, this, &OnNewLogin);
    s_IsInitialized = true;
}

void GameProgress::OnDestroy()
{
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &GameProgress::OnGameStateChanged);
    GameServices::remove_Notice(GameServices::kNewSession, this, &OnNewLogin);
    // An extra copy that Awake turned away also ends up here; the check keeps its end from
    // clearing the kept instance. The store itself stays open.
    if (s_Instance == this)
        s_Instance = nullptr;
}

// Works with or without a live component. Without one the store is still loaded and a fresh one
// marked, but the upgrade, the save and the notifications are skipped.
void GameProgress::SetProfile(const std::string& profileName)
{
    // The profile already open stays as it is, its automatic saves free again (a new login held them).
    if (s_HasProfile && s_ProfileName == profileName)
    {
        s_IsInitialized = true;
        return;
    }
    s_HasProfile = true;
    s_ProfileName = profileName;
    // The store is opened from its file again: what the open one holds unsaved goes there first.
    if (s_Store != nullptr && s_Store == OpenStore().get() && s_Store->get_IsDirty())
        NoteSave(s_Store->Save());
    // The assignment destroys the previous store, leaving s_Store dangling until the next line
    // points it at the new one.
    OpenStore() = std::make_unique<KeyValueStore>(StorePath(profileName), true, PassText(profileName, s_Secret));
    s_Store = OpenStore().get();
    // The failure notice is given once per opened store, so a new store starts with its own.
    s_SaveFailureSaid = false;
    s_LoadMessage.clear();
    switch (s_Store->Load())
    {
    case KeyValueStore::Source::kMain: break;
    case KeyValueStore::Source::kBackup: LogLoad(Keys::kUsedBackupMessage); break;
    case KeyValueStore::Source::kSafetyCopy: LogLoad(Keys::kUsedSafetyCopyMessage); break;
    case KeyValueStore::Source::kNone:
    {
        const std::string files[] = {s_Store->GetPath(), s_Store->GetPath() + KeyValueStore::kBackupSuffix, s_Store->GetPath() + KeyValueStore::kSafetyCopySuffix};
        // No file under any of the three names means a profile that is simply new: nothing was
        // lost, so no message is given. If one exists but none could be loaded, the person is
        // told.
        if (std::none_of(std::begin(files), std::end(files), StoreFileExists))
            break;
        LogLoad(Keys::kFreshProgressMessage);
        SayToPerson(Format(Keys::kStartedFreshFormat, s_Store->GetPath()));
        // The fresh progress is saved over these names: what they hold is kept aside for a person
        // to recover.
        for (const std::string& file : files)
            if (StoreFileExists(file))
                if (const std::string aside = plat::MoveAside(file); !aside.empty())
                    ZizavEngine::Debug::LogWarning(System::String::New(Format(Keys::kKeptDamagedFormat, file, aside).c_str()));
        break;
    }
    }
    // Judged by the marker inside the store, not by where it was loaded from, so a file that loads
    // but lacks the marker is also treated as new.
    const bool fresh = !GetBool(Keys::kInitializedKey, false);
    if (fresh)
        InitializeNewProgress();
    if (get_Instance() != nullptr)
    {
        UpgradeProgressData(fresh);
        // A store read back unchanged is not written again (a save with its syncs at every start).
        NoteSave(s_Store->SaveChanges());
        RaiseSaved();
        System::String* name = System::String::New(s_ProfileName.c_str());
        TypedEvent<ProfileLoadedEvent>::Send(ProfileLoadedEvent {name});
    }
    // Lets SaveIfDirty work again; this comes last, after the load and the upgrade are finished.
    s_IsInitialized = true;
}

void GameProgress::CloseStore()
{
    OpenStore().reset();
    s_Store = nullptr;
    // Lets the next SetProfile open a store even for the name that was just closed.
    s_HasProfile = false;
    s_ProfileName.clear();
    s_IsInitialized = false;
    s_LastSaveSucceeded = true;
    s_SaveFailureSaid = false;
}

void GameProgress::InitializeNewProgress()
{
    // The first level of the first episode is open in every new store.
    if (!GetPrefixedBoolB(Keys::kFirstUnlockFlag))
    {
        SetPrefixedBoolB(Keys::kFirstUnlockFlag, true);
        SetPrefixedInt(Keys::kFirstUnlockCount, 1);
    }
    // From now on an opening of this store finds the marker and skips this method.
    SetBool(Keys::kInitializedKey, true);
    // The version the store was made by: the upgrade tells a store of a pre-release by it.
    SetString(Keys::kCreatedKey, GameConfig::get_Number3());
}

namespace
{
using ProgressHandlerList = std::vector<std::pair<System::Object*, GameProgress::ProgressHandler>>;

// The notifications' handlers; static data is a root of the collector.
ProgressHandlerList& SavedHandlers()
{
    static ProgressHandlerList handlers;
    return handlers;
}

ProgressHandlerList& CurrencyAChangedHandlers()
{
    static ProgressHandlerList handlers;
    return handlers;
}

void RaiseAll(const ProgressHandlerList& list)
{
    // A copy: a handler may add or remove handlers.
    const ProgressHandlerList handlers = list;
    // Because the copy is walked, a handler removed during the round is still called in it, and
    // one added waits for the next round.
    for (const auto& [target, handler] : handlers)
        handler(target);
}

// Removes one matching entry per call, so a pair registered twice has to be removed twice. An
// unknown pair is ignored.
void RemoveHandler(ProgressHandlerList& handlers, System::Object* target, GameProgress::ProgressHandler handler)
{
    for (auto it = handlers.begin(); it != handlers.end(); ++it)
        if (it->first == target && it->second == handler)
        {
            handlers.erase(it);
            // Leaving at once matters: the erase has invalidated the iterator the loop would
            // advance.
            return;
        }
}
}

void GameProgress::Save()
{
    if (s_Store == nullptr)
        return;
    // The saved handlers run whatever the outcome; get_LastSaveSucceeded tells them whether the
    // write worked.
    NoteSave(s_Store->Save());
    RaiseSaved();
}

void GameProgress::RaiseSaved() { RaiseAll(SavedHandlers()); }

void GameProgress::RaiseCurrencyAChanged() { RaiseAll(CurrencyAChangedHandlers()); }

void GameProgress::SaveStore()
{
    if (s_Store != nullptr)
        NoteSave(s_Store->Save());
}

void GameProgress::add_Saved(System::Object* target, ProgressHandler handler) { SavedHandlers().emplace_back(target, handler); }
void GameProgress::remove_Saved(System::Object* target, ProgressHandler handler) { RemoveHandler(SavedHandlers(), target, handler); }
void GameProgress::add_CurrencyAChanged(System::Object* target, ProgressHandler handler) { CurrencyAChangedHandlers().emplace_back(target, handler); }
void GameProgress::remove_CurrencyAChanged(System::Object* target, ProgressHandler handler) { RemoveHandler(CurrencyAChangedHandlers(), target, handler); }

// Takes a save's result straight from the call, as in NoteSave(s_Store->Save()), so that errno
// still belongs to that save. Calls put between the two could replace the reason.
void GameProgress::NoteSave(bool saved)
{
    // Read before anything else here, since the later calls may change errno.
    const int failure = errno;
    s_LastSaveSucceeded = saved;
    if (saved || s_Store == nullptr)
        return;
    // Copied into a string because strerror's buffer may be reused by a later call.
    const std::string reason = std::strerror(failure);
    plat::SystemLog("%s", Format(Keys::kSaveFailedLogFormat, s_Store->GetPath(), reason).c_str());
    // The system log above gets each failure; the person hears only of the first one for this
    // store, until SetProfile or CloseStore clears the flag.
    if (s_SaveFailureSaid)
        return;
    s_SaveFailureSaid = true;
    // A save is atomic: a failed one leaves the earlier file as it was, or none where none was.
    const bool earlier = StoreFileExists(s_Store->GetPath());
    SayToPerson(Format(earlier ? Keys::kSaveFailedFormat : Keys::kFirstSaveFailedFormat, s_Store->GetPath(), reason));
}

void GameProgress::SayToPerson(const std::string& line)
{
    // The system log and the player's log are not where a person looks.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.c_str());
}

void GameProgress::DeleteAllLocal()
{
    if (s_Store != nullptr)
        s_Store->DeleteAll();
}

void GameProgress::ReloadLocal()
{
    // Only loads again: unlike SetProfile, it marks no fresh store, runs no upgrade and raises no
    // notification.
    if (s_Store != nullptr)
        s_Store->Load();
}

void GameProgress::OnApplicationPause(bool paused)
{
    // Does not look at s_IsInitialized, so a pause saves even while a new login holds the
    // automatic saves. The saved handlers are not called.
    if (paused && s_Store != nullptr)
        NoteSave(s_Store->Save());
}

void GameProgress::SaveIfDirty()
{
    // After a failed save this stops trying, as it would otherwise repeat the failure each frame.
    // A successful Save, SaveStore or save on pause sets the flag again and automatic saving
    // resumes.
    if (!s_IsInitialized || s_Store == nullptr || !s_Store->get_IsDirty() || !s_LastSaveSucceeded)
        return;
    // A writer marks the store dirty even when it sets the value already there.
    NoteSave(s_Store->SaveChanges());
    // Counts attempts, including one whose write failed.
    ++s_SaveCount;
    RaiseSaved();
}

void GameProgress::OnGameStateChanged(System::Object*, const GameStateChangedEvent& event)
{
    // Leaving the overview while building refreshes the safety copy.
    if (event.oldState == GameState::OverviewWhileBuilding && s_Store != nullptr)
        s_Store->MakeSafetyCopy();
}

bool GameProgress::GetFlagA()
{
    const GameConfigData* settings = GameConfig::TryGetSettings();
    if (settings == nullptr || !settings->Flag11)
        return true;
    return GetFixedFlag();
}

std::string GameProgress::PrefixedKey(const std::string& name)
{
    return std::string(Keys::kPrefix) + name;
}

// Per-level keys are the level's name plus a suffix, without the common prefix that PrefixedKey
// adds. Renaming a level therefore loses sight of its saved results.
std::int32_t GameProgress::GetStars(const std::string& levelName)
{
    return GetInt(levelName + Keys::StarCountSuffix, 0);
}

void GameProgress::SetStars(const std::string& levelName, std::int32_t stars)
{
    SetInt(levelName + Keys::StarCountSuffix, stars);
}

// Reads the completion entry that SetSuffixFlagA writes. Only exactly 1 counts as completed; a
// missing entry reads as 0.
bool GameProgress::GetPrefixedInt(const std::string& levelName)
{
    return GetInt(levelName + Keys::kCompletedSuffix, 0) == 1;
}

void GameProgress::SetSuffixFlagA(const std::string& levelName)
{
    SetInt(levelName + Keys::kCompletedSuffix, 1);
}

bool GameProgress::HasBestTime(const std::string& levelName)
{
    return HasKey(levelName + Keys::kBestTimeSuffix);
}

float GameProgress::GetBestTime(const std::string& levelName)
{
    // With no time stored the answer is 10000 seconds, so an ordinary first result compares as
    // faster. HasBestTime tells the two cases apart.
    return GetFloat(levelName + Keys::kBestTimeSuffix, kNoBestTime);
}

void GameProgress::SetBestTime(const std::string& levelName, float seconds)
{
    SetFloat(levelName + Keys::kBestTimeSuffix, seconds);
}

std::int32_t GameProgress::GetOpenLevelCount(std::int32_t episode)
{
    // Each episode has its own key ending in its number; one without an entry reports 6 open
    // levels.
    return GetInt(PrefixedKey(Keys::kOpenLevelsName + std::to_string(episode)), kDefaultOpenLevelCount);
}

void GameProgress::SetOpenLevelCount(std::int32_t episode, std::int32_t count)
{
    SetInt(PrefixedKey(Keys::kOpenLevelsName + std::to_string(episode)), count);
}

bool GameProgress::IsIndexedStateSet(const std::string& levelName, std::int32_t index)
{
    return GetInt(levelName + Keys::kIndexSeparator + std::to_string(index), 0) > 0;
}

bool GameProgress::IsIndexedStateBonus(const std::string& levelName, std::int32_t index)
{
    // State 2 passes both this test and IsIndexedStateSet; state 1 passes only the other.
    return GetInt(levelName + Keys::kIndexSeparator + std::to_string(index), 0) > 1;
}

// Writes the new state without looking at the old one, so a call can lower it: done without bonus
// turns a stored 2 into 1, and done false gives 0 whatever the bonus says.
void GameProgress::SetIndexedState(const std::string& levelName, std::int32_t index, bool done, bool bonus)
{
    std::int32_t state = 0;
    // The fixed-text build keeps no bonus state.
    if (done)
        state = bonus && !GameConfig::get_Text2IsFixedValue() ? 2 : 1;
    SetInt(levelName + Keys::kIndexSeparator + std::to_string(index), state);
}

std::int32_t GameProgress::GetEventCount(std::int32_t kind, const std::string& levelName)
{
    return GetInt(Format(Keys::kEventCountFormat, std::to_string(kind), levelName), 0);
}

void GameProgress::IncrementEventCount(std::int32_t kind, const std::string& levelName)
{
    // Must use the same format and argument order as GetEventCount. A missing count reads as 0, so
    // the first call stores 1.
    SetInt(Format(Keys::kEventCountFormat, std::to_string(kind), levelName), GetEventCount(kind, levelName) + 1);
}

bool GameProgress::GetMarkedFlag(const std::string& name)
{
    return GetBool(Manifest::Analytics::kMarkerPrefix + name, false);
}

void GameProgress::SetMarkedFlag(const std::string& name)
{
    SetBool(Manifest::Analytics::kMarkerPrefix + name, true);
}

System::String* GameProgress::SceneObjectKey(System::String* sceneName, System::String* objectName)
{
    // A null name is treated as empty text, and the separator is still written, so the key keeps
    // its shape.
    const std::string scene = sceneName != nullptr ? sceneName->ToUtf8() : std::string();
    const std::string object = objectName != nullptr ? objectName->ToUtf8() : std::string();
    return System::String::New((scene + Manifest::Level::kSceneObjectSeparator + object).c_str());
}

bool GameProgress::IsSceneObjectFlagged(System::String* sceneName, System::String* objectName)
{
    // Read from the player preferences, so SetProfile does not switch these flags with the
    // profile.
    return ZizavEngine::PlayerPrefs::GetInt(SceneObjectKey(sceneName, objectName), 0) > 0;
}

// Null for the global bonus.
System::String* GameProgress::PartBonusKey(System::String* sceneName, System::String* partName)
{
    // Scene "A" and part "B" give the prefix, "A", the separator and "B"; a null scene gives just
    // the prefix and "B". The separator is added only with a scene, which keeps the global key
    // distinct.
    std::string key = Manifest::Level::kPartBonusKeyPrefix;
    if (sceneName != nullptr)
        key += sceneName->ToUtf8() + Manifest::Level::kSceneObjectSeparator;
    if (partName != nullptr)
        key += partName->ToUtf8();
    return System::String::New(key.c_str());
}

std::int32_t GameProgress::TakePartBonus(System::String* sceneName, System::String* partName)
{
    System::String* key = PartBonusKey(sceneName, partName);
    const std::int32_t amount = ZizavEngine::PlayerPrefs::GetInt(key, 0);
    // A stored 3 is returned once and cleared, so the next call returns 0. Zero or a negative
    // amount is returned as it is and left in place.
    if (amount >= 1)
        ZizavEngine::PlayerPrefs::SetInt(key, 0);
    return amount;
}

void GameProgress::SetPartBonus(System::String* sceneName, System::String* partName, std::int32_t amount)
{
    // Replaces what is stored rather than adding to it, so a bonus not yet taken is overwritten.
    ZizavEngine::PlayerPrefs::SetInt(PartBonusKey(sceneName, partName), amount);
}
}
