#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/Backend/Sync/BackendLoginManager.h"
#include "Scripts/Game/flow/LevelCatalog.h"

// Keeps the signed-in player's progress in step with the game backend: the synced entries (a
// level word per level of each episode and of the custom levels, the slot counts, experience,
// the five counters, the part variants' unlock flags, the profile flags) live in a per-user file
// beside local progress; after every save of local progress the entries take a snapshot of it
// and the changes go to the backend as change calls or whole values; the backend's stored values
// are downloaded, merged and written back into local progress.
namespace Cobblecart
{
class ISyncedEntry;
class CollectionBitsEntry;
class KeyValueStore;
class LevelWordsEntry;

class SyncedProgressStore : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SyncedProgressStore, ZizavEngine::NuboBehaviour)
public:
    static constexpr const char* kFileFormat = "synced_{0}.xml";
    static constexpr const char* kPassFormat = "sync:{0}:{1}";
    static constexpr const char* kPassText = "cobblecart";
    static constexpr const char* kDataVersionKey = "syncedDataVersion";
    // Set once object flags came back from the backend.
    static constexpr const char* kObjectFlagsRestoredKey = "syncedObjectFlagsRestored";
    // The unlock label of an object flag that came from the backend.
    static constexpr const char* kObjectFlagLabel = "synced";
    // The part categories the object flags walk.
    static constexpr std::int32_t kCategoryCount = 49;

    DO2RUR_FIELD(Public, LevelCatalog*, levelData)
    DO2RUR_FIELD(Private, bool, needsApply)
    DO2RUR_FIELD(Private, std::int32_t, dataVersion)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    // The services holder's reset: local saves no longer lead to snapshots until Start runs again.
    void OnServicesReset();

    void Initialize();
    void CloseStore();
    void OpenUserStore(const std::string& userId);
    void BuildEntries(bool writeTexts);
    void RequestDownload();
    void SendDownloadRequest(const std::vector<std::string>& keys);
    void ApplyPendingAndDownload();
    void TakeSnapshot(bool send);
    void TakeSnapshotAndSend() { TakeSnapshot(true); }
    void ApplyToGame();
    void OnDownloadResult(BackendResult057* result);
    void OnDownloadFailed(BackendError* error);
    void OnRemoteValue(System::String* key, System::String* value);
    void OnChangeRejected(System::String* key, std::int32_t code);
    void SendChanges(PendingChangeMap* changes);
    void UploadAllValues();
    void UploadValuesForKeys(const std::vector<std::string>& keys);
    void UploadValue(const std::string& key);
    std::int32_t get_DataVersion() { return dataVersion; }
    void set_DataVersion(std::int32_t value) { dataVersion = value; }
    bool get_NeedsApply() { return needsApply; }
    DO2RUR_END

    static bool CanSync();
    static bool UserFileExists(const std::string& userId);
    // The user's file; the identifier is kept to letters, digits, '-' and '_' (others hex-escaped).
    static std::string UserFilePath(const std::string& userId);
    static void SendValues(ValueTextMap* values);
    static bool get_DownloadInFlight() { return downloadInFlight; }
    static void set_DownloadInFlight(bool value) { downloadInFlight = value; }
    static void ClearDownloadInFlight() { downloadInFlight = false; }
    // Invoked at the end of every merged download.
    static inline void (*downloadFinished)() = nullptr;

    // The level word of a level from local progress, ORed into the entry's slot.
    static void ReadLevelWord(const std::string& levelName, LevelWordsEntry& entry, std::int32_t slot, bool alternate);
    static void WriteLevelWord(const std::string& levelName, const LevelWordsEntry& entry, std::int32_t slot, bool alternate);
    // The collection's item bits from local progress (an item is set when its key exists), and
    // its completion bit from the collection's prefixed flag.
    static void ReadCollectionBits(CollectionBitsEntry& entry);
    // Collects the set items into local progress and marks a collection with any as complete.
    static void WriteCollectionBits(CollectionBitsEntry& entry);
    // The progress key of item i of the collection.
    static std::string CollectionItemKey(const CollectionBitsEntry& entry, std::int32_t item);
    // The stored text of an entry key in the user's file ("" without a store).
    static std::string StoredText(const std::string& key);
    static const ISyncedEntry* Entry(const std::string& key);

private:
    static void OnSaved(System::Object* target);
    static inline bool downloadInFlight = false;
};
}
