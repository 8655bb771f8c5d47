#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "Scripts/Engine/NuboBehaviour.h"

// The player's saved progress: one local store per player profile, an encrypted file under the
// persistent data folder with a backup copy, read and written through typed operations and the
// named accessors below (callers never build progress keys). The component on the persistent
// flow object opens the default profile's store when it wakes, saves it when the application
// pauses and at the game's save points, and refreshes the safety copy when the game leaves the
// overview-while-building state.
namespace Cobblecart
{
class KeyValueStore;
class LevelCatalog;
class LevelRecord;
class ProgressSyncRecord;
struct GameStateChangedEvent;

// Where a value lives: the local store, the cloud storage, or both.
enum StorageLocation : std::int32_t
{
    kStorageLocal = 1,
    kStorageCloud = 2,
};

struct ProfileLoadedEvent
{
    System::String* profileName;
};

class GameProgress : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GameProgress, ZizavEngine::NuboBehaviour)
public:
    // The level catalogue of the level flow, taken at start-up.
    DO2RUR_FIELD(Public, LevelCatalog*, levelCatalog)
    // The fixed text the pass text of a named profile's store is made with; the default text
    // when empty.
    DO2RUR_FIELD(Public, System::String*, profileSecret)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnApplicationPause(bool paused);
    DO2RUR_METHOD(OnApplicationPause)
    // The automatic save: once a frame at the end, when something changed.
    void LateUpdate() { SaveIfDirty(); }
    DO2RUR_METHOD(LateUpdate)
    void SaveIfDirty();
    // Held from the start of a new login of the online services until the login's end opens the
    // profile again: no automatic save meanwhile.
    void ClearInitialized() { s_IsInitialized = false; }

    static GameProgress* get_Instance();
    static KeyValueStore* get_Store() { return s_Store; }
    // The holder is alive and its store open.
    static bool IsAvailable() { return get_Instance() != nullptr && s_Store != nullptr; }
    static bool get_IsInitialized() { return s_IsInitialized; }
    static void set_IsInitialized(bool value) { s_IsInitialized = value; }
    static bool get_LastSaveSucceeded() { return s_LastSaveSucceeded; }
    // How many automatic saves ran.
    static std::int32_t get_SaveCount() { return s_SaveCount; }
    static const std::string& get_ProfileName() { return s_ProfileName; }
    // What the last opening of a store said of a file it could not read; empty when it read.
    static const std::string& get_LoadMessage() { return s_LoadMessage; }
    static bool HasLevelCatalog();
    // The base name of a record of the level catalogue.
    static System::String* GetBaseName(LevelRecord* record);
    // The age gate: true until the stored birth date's thirteenth birthday has begun, and when
    // no birth date is stored or it does not read as a date (year-month-day).
    static bool IsUnderMinimumAge();
    // The same against a given local time.
    static bool IsUnderMinimumAgeAt(const std::tm& now);
    // The second component of the progress object, enabled at start-up.
    static ZizavEngine::Behaviour* get_Companion() { return s_Companion; }
    static void set_Companion(ZizavEngine::Behaviour* value) { s_Companion = value; }

    // Opens the store of the profile (the default one for the empty text); nothing when it is
    // the one open.
    static void SetProfile(const std::string& profileName);
    // Forgets the open store without saving it, as a new start of the game does.
    static void CloseStore();
    static void Save();
    // Writes the local store without raising the saved notification.
    static void SaveStore();
    // The progress notifications; the saved one is raised after Save wrote local progress.
    using ProgressHandler = void (*)(System::Object* target);
    static void add_Saved(System::Object* target, ProgressHandler handler);
    static void remove_Saved(System::Object* target, ProgressHandler handler);
    // Raised after currency A changed (set, added, or spent).
    static void add_CurrencyAChanged(System::Object* target, ProgressHandler handler);
    static void remove_CurrencyAChanged(System::Object* target, ProgressHandler handler);
    static void DeleteAllLocal();
    static void ReloadLocal();
    // The file of a profile's store and its pass text.
    static std::string StorePath(const std::string& profileName);
    static std::string PassText(const std::string& profileName, const std::string& secret);

    // Typed operations; only the local location is kept on this device.
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue, std::int32_t location = kStorageLocal);
    static void SetInt(const std::string& key, std::int32_t value, std::int32_t location = kStorageLocal);
    static float GetFloat(const std::string& key, float defaultValue, std::int32_t location = kStorageLocal);
    static void SetFloat(const std::string& key, float value, std::int32_t location = kStorageLocal);
    static bool GetBool(const std::string& key, bool defaultValue, std::int32_t location = kStorageLocal);
    static void SetBool(const std::string& key, bool value, std::int32_t location = kStorageLocal);
    static std::string GetString(const std::string& key, const std::string& defaultValue, std::int32_t location = kStorageLocal);
    static void SetString(const std::string& key, const std::string& value, std::int32_t location = kStorageLocal);
    static bool HasKey(const std::string& key, std::int32_t location = kStorageLocal);
    static void DeleteKey(const std::string& key, std::int32_t location = kStorageLocal);
    // The same reads with a callback: a local read calls it at once with the value; a cloud
    // read (local bit clear) answers the placeholder now and calls back when the cloud answers,
    // with the caller's default when the text does not parse or the request failed.
    using IntCallback = void (*)(std::int32_t value);
    using FloatCallback = void (*)(float value);
    using BoolCallback = void (*)(bool value);
    using StringCallback = void (*)(const std::string& value);
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue, std::int32_t location, IntCallback onValue);
    static float GetFloat(const std::string& key, float defaultValue, std::int32_t location, FloatCallback onValue);
    static bool GetBool(const std::string& key, bool defaultValue, std::int32_t location, BoolCallback onValue);
    static std::string GetString(const std::string& key, const std::string& defaultValue, std::int32_t location, StringCallback onValue);
    static bool HasKey(const std::string& key, std::int32_t location, BoolCallback onResult);
    // Cloud reads still waiting for their answer.
    static std::int32_t get_PendingCloudReads();
    // The backend player the stored values belong to; the last one known while offline.
    static const std::string& get_BackendPlayer() { return s_BackendPlayer; }
    static void set_BackendPlayer(std::string player) { s_BackendPlayer = std::move(player); }

    // The accessors of the level results.
    // Brings a store written by an older release up to the current data version in fixed steps,
    // each writing the next version when its work is done (an interrupted upgrade resumes at the
    // step that did not finish), then records this run's configuration text. `fresh`: the store
    // was made just now.
    static void UpgradeProgressData(bool fresh);
    // The stars of every level of the catalogue: each episode's levels, the custom levels and
    // the sequence, unclamped; counted anew on every call.
    static std::int32_t GetTotalStars();
    static bool GetPrefixedBool(const std::string& name);
    static void SetPrefixedBool(const std::string& name, bool value);
    static std::int32_t GetPrefixedInt2(const std::string& name);
    static void SetPrefixedInt(const std::string& name, std::int32_t value);
    static std::int32_t GetPickupCount1();
    static std::int32_t GetPickupCount2();
    static void IncrementPickupCount1();
    static void IncrementPickupCount2();
    static std::string GetCreationText();
    static std::string GetSecondCreationText();
    static void SetFlagA(bool value) { SetBool(PrefixedKey("unlockAll"), value); }
    static std::int32_t GetStars(const std::string& levelName);
    static void SetStars(const std::string& levelName, std::int32_t stars);
    // The level's completion flag.
    static bool GetPrefixedInt(const std::string& levelName);
    static void SetSuffixFlagA(const std::string& levelName);
    static bool HasBestTime(const std::string& levelName);
    static float GetBestTime(const std::string& levelName);
    static void SetBestTime(const std::string& levelName, float seconds);
    static constexpr float kNoBestTime = 10000.0f;
    static std::int32_t GetOpenLevelCount(std::int32_t episode);
    static void SetOpenLevelCount(std::int32_t episode, std::int32_t count);
    static constexpr std::int32_t kDefaultOpenLevelCount = 6;
    // An objective's state: 0 open, 1 done, 2 done with its reward paid.
    static bool IsIndexedStateSet(const std::string& levelName, std::int32_t index);
    static bool IsIndexedStateBonus(const std::string& levelName, std::int32_t index);
    static void SetIndexedState(const std::string& levelName, std::int32_t index, bool done, bool bonus);
    static std::int32_t GetEventCount(std::int32_t kind, const std::string& levelName);
    static void IncrementEventCount(std::int32_t kind, const std::string& levelName);
    // The coin balance, the one every screen shows and every price is paid from: adding is off
    // while the configuration fixes the second text and takes only positive amounts, stopping at
    // the largest value; spending (AddClampedToCounter) refuses a negative amount or one above
    // the balance and changes nothing then.
    static std::int32_t GetCurrencyB();
    static void SetCurrencyB(std::int32_t value);
    static void AddToCounterF(std::int32_t amount);
    // Counter F is the balance AddToCounterF adds to.
    static std::int32_t GetCounterF() { return GetCurrencyB(); }
    // The unlock-all flags; none is set in this game. Flag A opens everything while the
    // configuration's eleventh switch is off (or no configuration was read) and is the stored
    // flag (GetFixedFlag) while it is on.
    static bool GetFlagA();
    static bool GetFixedFlag() { return GetBool(PrefixedKey("unlockAll"), false); }
    static bool GetFlagD() { return GetBool(PrefixedKey("openAll"), false); }
    static bool GetFlagE() { return GetBool(PrefixedKey("openUnlocked"), false); }
    static std::string PrefixedKey(const std::string& name);
    // One-time markers: set for good once set.
    static bool GetMarkedFlag(const std::string& name);
    static void SetMarkedFlag(const std::string& name);
    // The last reward popup the store showed: its style and display mode (-1 before any).
    static void SetLastRewardPopup(std::int32_t style, std::int32_t mode)
    {
        SetInt(PrefixedKey("lastRewardPopupStyle"), style);
        SetInt(PrefixedKey("lastRewardPopupMode"), mode);
    }
    static std::int32_t GetLastRewardPopupStyle() { return GetInt(PrefixedKey("lastRewardPopupStyle"), -1); }
    static std::int32_t GetLastRewardPopupMode() { return GetInt(PrefixedKey("lastRewardPopupMode"), -1); }
    // A value kept per level key (the store's level bonuses add to it); 0 when absent.
    static std::int32_t GetLevelValue(const std::string& key) { return GetInt(PrefixedKey("levelValue_" + key), 0); }
    static void SetLevelValue(const std::string& key, std::int32_t value) { SetInt(PrefixedKey("levelValue_" + key), value); }
    // A mark value stored under an entry name, in the given location.
    static void SetEntryMark(const std::string& name, std::int32_t value, std::int32_t location) { SetInt(PrefixedKey("entryMark_" + name), value, location); }
    static std::int32_t GetEntryMark(const std::string& name) { return GetInt(PrefixedKey("entryMark_" + name), 0); }
    // The level's usage counters A to E the level reports send, by letter index 0 to 4.
    static std::int32_t GetCounter(std::int32_t letter);
    static void SetCounter(std::int32_t letter, std::int32_t value);
    static void AddToCounter(std::int32_t letter, std::int32_t amount);
    static std::int32_t GetCounterA() { return GetCounter(0); }
    static std::int32_t GetCounterB() { return GetCounter(1); }
    static std::int32_t GetCounterC() { return GetCounter(2); }
    static std::int32_t GetCounterD() { return GetCounter(3); }
    static std::int32_t GetCounterE() { return GetCounter(4); }
    // value + amount, stopped at the ends of the 32-bit range instead of wrapping.
    static std::int32_t CheckedSum(std::int32_t value, std::int32_t amount);
    // The player's progress value, and the bonus progress bought on top of it.
    static std::int32_t GetProgressTotal() { return GetTotalStars(); }
    static std::int32_t GetBonusCounter();
    static void AddToBonusCounter(std::int32_t amount);
    // The collected-item counters the progress plates show (G, and H below), out of their fixed
    // total.
    // The page book's reached spreads: the highest and the lowest ever shown.
    static std::int32_t GetHighestPage();
    static void SetHighestPage(std::int32_t spread);
    static std::int32_t GetLowestPage();
    static void SetLowestPage(std::int32_t spread);
    static constexpr std::int32_t kNoLowestPage = 1000000;
    static std::int32_t GetCounterG();
    static void IncrementCounterG();
    static constexpr std::int32_t kCounterTotal = 45;
    static std::int32_t get_CounterTotal() { return kCounterTotal; }
    static void SetCounterA(std::int32_t value) { SetCounter(0, value); }
    static void SetCounterB(std::int32_t value) { SetCounter(1, value); }
    static void SetCounterC(std::int32_t value) { SetCounter(2, value); }
    static void SetCounterD(std::int32_t value) { SetCounter(3, value); }
    static void SetCounterE(std::int32_t value) { SetCounter(4, value); }
    static void AddToCounterA(std::int32_t amount) { AddToCounter(0, amount); }
    static void AddToCounterB(std::int32_t amount) { AddToCounter(1, amount); }
    static void AddToCounterC(std::int32_t amount) { AddToCounter(2, amount); }
    static void AddToCounterD(std::int32_t amount) { AddToCounter(3, amount); }
    static void AddToCounterE(std::int32_t amount) { AddToCounter(4, amount); }
    static std::int32_t GetCounterH();
    static void IncrementCounterH();
    static void AddToCounterH(std::int32_t amount);
    static constexpr std::int32_t kCounterTotalH = 15;
    static std::int32_t get_CounterTotalH() { return kCounterTotalH; }
    static std::int32_t GetCounterI();
    static void IncrementCounterI();
    static std::int32_t GetCounterJ();
    static void SetCounterJ(std::int32_t value);
    static std::int32_t GetCounterK();
    static void SetCounterK(std::int32_t value);
    static std::int32_t GetCounterL();
    static void SetCounterL(std::int32_t value);
    static void AddToCounterL(std::int32_t amount);
    // -1 for none.
    static std::int32_t GetSavedIndex();
    static void SetSavedIndex(std::int32_t index);
    // Writes the count back so that its key exists.
    static void TouchPickupCount2();
    static std::int32_t get_PickupTotal1();
    static std::int32_t get_PickupTotal2();
    // Flag C latches the first time flag B is set true; setting B true also unlocks a fixed
    // item once.
    static bool GetFlagB();
    static void SetFlagB(bool value);
    static bool GetFlagC();
    static void SetFlagC(bool value);
    // A comma-joined list: elements must hold no comma; an empty text is an empty list.
    static std::vector<std::string> GetStringList();
    static void SetStringList(const std::vector<std::string>& items);
    // A level's unlock flag (under the second prefix), which its level button reads.
    static bool GetPrefixedBoolB(const std::string& name);
    static void SetPrefixedBoolB(const std::string& name, bool value);
    // Sets the prefixed int to 2 when it is still 0.
    static void EnsurePrefixedInt(const std::string& name);
    static bool GetSuffixFlagB(const std::string& name);
    static void SetSuffixFlagB(const std::string& name);
    static bool GetSuffixBool(const std::string& name);
    static void SetSuffixBool(const std::string& name, bool value);
    static void MarkIndexedState(const std::string& name, std::int32_t index);
    // An objective's state: 0 open, 1 done, 2 done with its bonus; the first completion adds a
    // star to the name, a later bonus only raises the state.
    static std::int32_t GetObjectiveState(const std::string& name, std::int32_t id);
    static bool IsObjectiveComplete(const std::string& name, std::int32_t id);
    static void CompleteObjective(const std::string& name, std::int32_t id, bool bonus);
    // A found mark counts once into the name's found count.
    static bool IsFound(const std::string& name, std::int32_t id);
    static void MarkFound(const std::string& name, std::int32_t id);
    static std::int32_t GetFoundCount(const std::string& name);
    static bool GetGridFlag(std::int32_t i, std::int32_t j);
    static void SetGridFlag(std::int32_t i, std::int32_t j, bool value);
    static bool GetPairFlag(const std::string& a, const std::string& b);
    static void SetPairFlag(const std::string& a, const std::string& b, bool value);
    static void DeletePairKey(const std::string& a, const std::string& b);
    // Counts by the member name of a caller's enumeration; sums saturate at the int range.
    static std::int32_t GetTypeCountA(const std::string& type);
    static void SetTypeCountA(const std::string& type, std::int32_t count);
    static std::int32_t GetTypeCountB(const std::string& type);
    static std::int32_t AddTypeCounts(const std::string& type, std::int32_t delta, bool both);
    static std::int32_t GetNamedTypeCountA(const std::string& name, const std::string& type);
    static void SetNamedTypeCountA(const std::string& name, const std::string& type, std::int32_t count);
    static std::int32_t GetNamedTypeCountB(const std::string& name, const std::string& type);
    static std::int32_t AddNamedTypeCounts(const std::string& name, const std::string& type, std::int32_t delta, bool both);
    static std::int32_t GetTypeTotal(const std::string& type);
    static void AddTypeTotal(const std::string& type, std::int32_t delta);
    // Never below 0.
    static void DecrementTypeTotal(const std::string& type);
    // The cloud merge of the progress store: the number of values taken from the cloud copy;
    // with no cloud storage on this device, none.
    static std::int32_t SyncWithCloud() { return 0; }
    // The record of the sync with the game backend, one for the process.
    static ProgressSyncRecord* get_SyncRecord();

    // The reward feature's accessors (defined with the rewards): the second currency, added
    // with a notification; coins paid only when the balance covers them; saved item counts,
    // whose first grant raises the first-items flag (the menu's items button waits for it) and
    // marks the collectibles unlocked; the held and used totals.
    static std::int32_t GetCurrencyA();
    static void SetCurrencyA(std::int32_t value);
    static void AddToCounterAndNotify(std::int32_t amount);
    static bool SpendCurrencyA(std::int32_t amount);
    static bool AddClampedToCounter(std::int32_t amount);
    static std::int32_t GetItemCount(const std::string& itemName);
    static void SetItemCount(const std::string& itemName, std::int32_t count);
    static void AddItems(const std::string& itemName, std::int32_t amount);
    static void ConsumeItems(const std::string& itemName, std::int32_t amount);
    static void RecordItemsUsed(std::int32_t amount);
    static std::int32_t GetItemsHeldTotal();
    static std::int32_t GetItemsUsedTotal();
    static void SetItemsUsedTotal(std::int32_t total);
    // The timed boost's saved network time of its last reward (-1 when none), and how many
    // items the feeding game fed in all.
    static std::int32_t GetLastRewardTime();
    static void SetLastRewardTime(std::int32_t seconds);
    static std::int32_t GetFedCount();

    // A value under the fixed prefix followed by the two names (the saved timers' end times).
    static std::int32_t GetPrefixedValue(const std::string& first, const std::string& second);
    static void SetPrefixedValue(const std::string& first, const std::string& second, std::int32_t value);
    static void DeletePrefixedValue(const std::string& first, const std::string& second);
    // The saved timers' names, kept as one comma-joined text; none when missing or empty.
    static std::vector<std::string> GetTimerNames();
    static void SetTimerNames(const std::vector<std::string>& names);

    // A scene's collectible: its state (0 none, 1 taken, 2 taken with its reward paid), which
    // a first taking sets to 2 when paid and 1 otherwise (counting it for the scene) and a paid
    // taking raises from 1 to 2; its collected mark; and the integer recorded for a part type
    // with a scene.
    static std::int32_t GetCollectibleState(const std::string& scene, const std::string& id);
    static void SetCollectibleState(const std::string& scene, const std::string& id, bool rewarded);
    static std::string CollectedKey(const char* prefix, const std::string& scene, const std::string& id);
    static void MarkCollected(const std::string& scene, const std::string& id);
    static bool IsSceneObjectSet(const std::string& scene, const std::string& id);
    // With `overwrite` false an existing value stays.
    static void RecordPartValue(const std::string& scene, std::int32_t partType, std::int32_t value, bool overwrite);
    static std::int32_t GetPartValue(const std::string& scene, std::int32_t partType);
    // The saved flag of a scene's object, in the player preferences.
    static bool IsSceneObjectFlagged(System::String* sceneName, System::String* objectName);
    // The key of an object of a scene in the saved progress.
    static System::String* SceneObjectKey(System::String* sceneName, System::String* objectName);
    // The saved bonus of extra parts of a part type, by the type's name: the global one, or the
    // one of a scene. Taking it reads it and, when it is at least 1, clears it.
    static System::String* PartBonusKey(System::String* sceneName, System::String* partName);
    static std::int32_t TakePartBonus(System::String* sceneName, System::String* partName);
    static void SetPartBonus(System::String* sceneName, System::String* partName, std::int32_t amount);
    DO2RUR_END

private:
    static void InitializeNewProgress();
    static void RaiseSaved();
    static void RaiseCurrencyAChanged();
    static constexpr int kMinimumAge = 13;
    static void LogLoad(const std::string& message);
    // Keeps a save's result; a failed one is said as the settings store says it.
    static void NoteSave(bool saved);
    // One line to the person, on standard error.
    static void SayToPerson(const std::string& line);
    static void OnGameStateChanged(System::Object* target, const GameStateChangedEvent& event);

    static inline GameProgress* s_Instance = nullptr;
    static inline ZizavEngine::Behaviour* s_Companion = nullptr;
    static inline KeyValueStore* s_Store = nullptr;
    static inline std::string s_ProfileName;
    static inline bool s_HasProfile = false;
    static inline bool s_LastSaveSucceeded = true;
    // A failed save of the open store is said once on standard error, every time in the system log.
    static inline bool s_SaveFailureSaid = false;
    static inline bool s_IsInitialized = false;
    static inline std::int32_t s_SaveCount = 0;
    static inline std::string s_Secret;
    static inline std::string s_LoadMessage;
    static inline std::string s_BackendPlayer;
};

// The platform the game runs on: 0 on this one, the device platform.
class GamePlatform
{
public:
    static std::int32_t get_Current() { return 0; }
    // A desktop with a keyboard: paged menus keep their arrow buttons and keys.
    static bool get_IsDevice() { return false; }
    // A platform feature (an extra key and input handlers) this build does not have.
    static bool get_Flag() { return false; }
    static std::string get_PersistentDataPath();
    static bool get_IsDebugBuild();
};
}
