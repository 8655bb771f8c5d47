#include "Scripts/Game/Backend/Sync/SyncedProgressStore.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "Content/Manifest/services/Progress.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/Backend/Json/JsonCodec.h"
#include "Scripts/Game/Backend/Json/TypeAccess.h"
#include "Scripts/Game/Backend/Sync/SyncedEntries.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/counters/SavedValueLabelB.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/progress/KeyValueStore.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/leveldata/PathRecordSet.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/rewards/RewardProgress.h"

namespace Cobblecart
{
namespace
{
// The store's native state: one synced progress store per game.
struct StoreState
{
    std::unique_ptr<KeyValueStore> store;
    // The user the store is open for.
    std::string userId;
    // In the schema's order, which is the order of every walk over them.
    std::vector<std::unique_ptr<ISyncedEntry>> entries;
};
StoreState s_State;

ISyncedEntry* Find(const std::string& key)
{
    for (const auto& entry : s_State.entries)
        if (entry->Key() == key)
            return entry.get();
    return nullptr;
}

void PutEntry(std::unique_ptr<ISyncedEntry> entry)
{
    for (auto& existing : s_State.entries)
        if (existing->Key() == entry->Key())
        {
            existing = std::move(entry);
            return;
        }
    s_State.entries.push_back(std::move(entry));
}

std::string UserId()
{
    BackendClient* account = GameServices::get_BackendClient();
    return account != nullptr ? account->get_NetworkUserId() : std::string();
}

// The level names of an episode, or of the custom levels (group -1).
std::vector<std::string> LevelNames(LevelCatalog* catalog, std::int32_t group)
{
    std::vector<std::string> names;
    if (catalog == nullptr)
        return names;
    plat::do2rur::Array<LevelRecord*>* records = nullptr;
    if (group < 0)
        records = catalog->customLevels;
    else if (catalog->episodes != nullptr && group < catalog->episodes->Length() && (*catalog->episodes)[group] != nullptr)
        records = (*catalog->episodes)[group]->levels;
    for (std::int32_t i = 0; records != nullptr && i < records->Length(); ++i)
        names.push_back((*records)[i] != nullptr ? Utf8(group < 0 ? (*records)[i]->get_BaseName() : (*records)[i]->name) : std::string());
    return names;
}

ValueTextMap* TextMap() { return plat::do2rur::New<ValueTextMap>(); }

// The objects of a part category (its variants), or null.
plat::do2rur::Array<ZizavEngine::GameObject*>* CategoryObjects(LevelCatalog* catalog, std::int32_t category)
{
    VariantSet* set = catalog != nullptr ? catalog->FindPartCategory(category) : nullptr;
    return set != nullptr ? set->variants : nullptr;
}

// Visits object g of every category that has more than g objects, group by group, until a group
// no category reaches.
template<class Visit>
void ForEachCategoryObject(LevelCatalog* catalog, Visit&& visit)
{
    for (std::int32_t group = 0;; ++group)
    {
        bool counted = false;
        for (std::int32_t category = 0; category < SyncedProgressStore::kCategoryCount; ++category)
        {
            plat::do2rur::Array<ZizavEngine::GameObject*>* objects = CategoryObjects(catalog, category);
            if (objects == nullptr || objects->Length() <= group)
                continue;
            counted = true;
            visit(group, category, (*objects)[group]);
        }
        if (!counted)
            return;
    }
}

// The meter's three values; the keys it keeps them under when no meter is alive.
void ReadExperience(std::int32_t& level, std::int32_t& points, std::int32_t& overflow)
{
    if (ExperienceMeter* meter = GenericSingleton<ExperienceMeter>::GetStoredInstance(); IsAlive(meter))
    {
        level = meter->get_Level();
        points = meter->get_Points();
        overflow = meter->get_Overflow();
        return;
    }
    level = GameProgress::GetInt(ExperienceMeter::LevelKey, 1);
    points = GameProgress::GetInt(ExperienceMeter::PointsKey, 0);
    overflow = GameProgress::GetInt(ExperienceMeter::OverflowKey, -1);
}

void WriteExperience(const ExperienceEntry& entry)
{
    if (ExperienceMeter* meter = GenericSingleton<ExperienceMeter>::GetStoredInstance(); IsAlive(meter))
    {
        meter->SetProgress(entry.level, entry.points, entry.overflow);
        return;
    }
    GameProgress::SetInt(ExperienceMeter::LevelKey, entry.level);
    GameProgress::SetInt(ExperienceMeter::PointsKey, entry.points);
    GameProgress::SetInt(ExperienceMeter::OverflowKey, entry.overflow);
}

namespace ProgressKeys = Manifest::Progress;

// The profile flags' seven positions from local progress: P1, flag B, P2, flag C, P3, P4 > 0, P5 > 0.
std::vector<std::string> ProfileFlagValues()
{
    const auto mark = [](bool set) { return std::string(set ? "1" : "0"); };
    return {mark(GameProgress::GetBool(ProgressKeys::kProfileBoolKeys[0], false)), mark(GameProgress::GetFlagB()),
        mark(GameProgress::GetBool(ProgressKeys::kProfileBoolKeys[1], false)), mark(GameProgress::GetFlagC()),
        mark(GameProgress::GetBool(ProgressKeys::kProfileBoolKeys[2], false)), mark(GameProgress::GetInt(ProgressKeys::kProfileCountKeys[0], 0) > 0),
        mark(GameProgress::GetInt(ProgressKeys::kProfileCountKeys[1], 0) > 0)};
}

void WriteProfileFlags(const ProfileFlagsEntry& entry)
{
    GameProgress::SetBool(ProgressKeys::kProfileBoolKeys[0], entry.IsMarked(0));
    GameProgress::SetFlagB(entry.IsMarked(1));
    GameProgress::SetBool(ProgressKeys::kProfileBoolKeys[1], entry.IsMarked(2));
    GameProgress::SetFlagC(entry.IsMarked(3));
    GameProgress::SetBool(ProgressKeys::kProfileBoolKeys[2], entry.IsMarked(4));
    GameProgress::SetInt(ProgressKeys::kProfileCountKeys[0], entry.IsMarked(5) ? 1 : 0);
    GameProgress::SetInt(ProgressKeys::kProfileCountKeys[1], entry.IsMarked(6) ? 1 : 0);
}

// The game's level object carries no slot items, so every slot name is the empty one.
constexpr std::int32_t kSlotValue = 0;

void SignedInNotice(System::Object* target)
{
    if (auto* store = plat::do2rur::As<SyncedProgressStore>(target); IsAlive(store))
        store->Initialize();
}

void ResetNotice(System::Object* target)
{
    if (auto* store = plat::do2rur::As<SyncedProgressStore>(target); IsAlive(store))
        store->OnServicesReset();
}

void SceneLoaded(System::Object* target, const SceneLoadingEvent&)
{
    if (auto* store = plat::do2rur::As<SyncedProgressStore>(target); IsAlive(store))
        store->ApplyPendingAndDownload();
}
}

// ---------------------------------------------------------------------------------------------
// Start-up and the user's file

void SyncedProgressStore::Start()
{
    if (!IsAlive(levelData))
        if (GameProgress* progress = GameProgress::get_Instance())
            levelData = progress->levelCatalog;
    if (!IsAlive(levelData))
        return;
    dataVersion = GameProgress::GetInt(kDataVersionKey, 0);
    GameServices::add_Notice(GameServices::kNewSession, this, &ResetNotice);
    GameProgress::add_Saved(this, &SyncedProgressStore::OnSaved);
    // A loaded scene applies what the file held at start-up, then downloads.
    TypedEvent<SceneLoadingEvent>::AddListener(this, &SceneLoaded);
    // Also when signed in already: the social account that gives the user identifier may be
    // linked later in the session, and the manager tells that link as a sign-in.
    GameServices::add_Notice(GameServices::kGameBackendSignedIn, this, &SignedInNotice);
    BackendLoginManager* manager = GenericSingleton<BackendLoginManager>::GetStoredInstance();
    if (manager != nullptr && manager->get_IsSignedIn())
        Initialize();
}

void SyncedProgressStore::OnServicesReset()
{
    GameProgress::remove_Saved(this, &SyncedProgressStore::OnSaved);
    TypedEvent<SceneLoadingEvent>::RemoveListener(this, &SceneLoaded);
}

void SyncedProgressStore::OnDestroy()
{
    OnServicesReset();
    CloseStore();
    GameServices::remove_Notice(GameServices::kGameBackendSignedIn, this, &SignedInNotice);
    GameServices::remove_Notice(GameServices::kNewSession, this, &ResetNotice);
}

void SyncedProgressStore::OnSaved(System::Object* target)
{
    if (auto* store = plat::do2rur::As<SyncedProgressStore>(target); IsAlive(store))
        store->TakeSnapshotAndSend();
}

bool SyncedProgressStore::CanSync()
{
    BackendLoginManager* manager = GenericSingleton<BackendLoginManager>::GetStoredInstance();
    return manager != nullptr && manager->get_IsSignedIn() && !UserId().empty();
}

std::string SyncedProgressStore::UserFilePath(const std::string& userId)
{
    // The identifier comes from the backend: it never leaves the folder.
    std::string safe;
    static const char digits[] = "0123456789abcdef";
    for (unsigned char c : userId)
    {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            safe += static_cast<char>(c);
        else
        {
            safe += '%';
            safe += digits[c >> 4];
            safe += digits[c & 15];
        }
    }
    return (std::filesystem::path(Utf8(ZizavEngine::Application::get_persistentDataPath())) / SyncedEntryText::Format(kFileFormat, {safe})).string();
}

bool SyncedProgressStore::UserFileExists(const std::string& userId)
{
    std::error_code error;
    return std::filesystem::exists(UserFilePath(userId), error);
}

void SyncedProgressStore::OpenUserStore(const std::string& userId)
{
    s_State.entries.clear();
    s_State.store = std::make_unique<KeyValueStore>(UserFilePath(userId), true, SyncedEntryText::Format(kPassFormat, {userId, kPassText}));
    s_State.store->Load();
}

void SyncedProgressStore::CloseStore()
{
    if (s_State.store != nullptr)
        s_State.store->Save();
    s_State.store.reset();
    s_State.userId.clear();
}

void SyncedProgressStore::Initialize()
{
    if (!CanSync())
        return;
    const std::string userId = UserId();
    // A sign-in after the services' reset (a new session) follows saves again.
    GameProgress::remove_Saved(this, &SyncedProgressStore::OnSaved);
    GameProgress::add_Saved(this, &SyncedProgressStore::OnSaved);
    TypedEvent<SceneLoadingEvent>::RemoveListener(this, &SceneLoaded);
    TypedEvent<SceneLoadingEvent>::AddListener(this, &SceneLoaded);
    // A sign-in of the user whose store is open changes nothing more.
    if (s_State.store != nullptr && s_State.userId == userId)
        return;
    CloseStore();
    s_State.userId = userId;
    const bool existed = UserFileExists(userId);
    OpenUserStore(userId);
    if (existed)
    {
        BuildEntries(false);
        needsApply = true;
        return;
    }
    BuildEntries(true);
    TakeSnapshot(false);
    RequestDownload();
}

void SyncedProgressStore::BuildEntries(bool writeTexts)
{
    const std::int32_t groups = levelData != nullptr && levelData->episodes != nullptr ? levelData->episodes->Length() : 0;
    for (std::int32_t i = 0; i < groups; ++i)
        PutEntry(std::make_unique<LevelWordsEntry>(i, static_cast<std::int32_t>(LevelNames(levelData, i).size())));
    PutEntry(std::make_unique<LevelWordsEntry>(-1, static_cast<std::int32_t>(LevelNames(levelData, -1).size())));
    for (std::int32_t i = 0; levelData != nullptr && levelData->collectionRecords != nullptr && i < levelData->collectionRecords->Length(); ++i)
        if (CollectionRecord* record = (*levelData->collectionRecords)[i]; record != nullptr && record->key != nullptr && record->itemCount >= 0)
            PutEntry(std::make_unique<CollectionBitsEntry>(Utf8(record->key), Utf8(record->get_BaseName()), record->itemCount));
    PutEntry(std::make_unique<SlotCountsEntry>(0, 0, nullptr));
    PutEntry(std::make_unique<ExperienceEntry>(1, 0, -1));
    PutEntry(std::make_unique<FiveCountersEntry>(0, 0, 0, 0, 0));
    auto flags = std::make_unique<ObjectFlagsEntry>();
    ForEachCategoryObject(levelData, [&](std::int32_t group, std::int32_t category, ZizavEngine::GameObject*) { flags->SetFlag(group, category, false); });
    PutEntry(std::move(flags));
    PutEntry(std::make_unique<ProfileFlagsEntry>());
    if (!writeTexts || s_State.store == nullptr)
        return;
    for (const auto& entry : s_State.entries)
        s_State.store->SetString(entry->Key(), entry->ValueText());
    s_State.store->Save();
}

std::string SyncedProgressStore::StoredText(const std::string& key) { return s_State.store != nullptr ? s_State.store->GetString(key, std::string()) : std::string(); }

const ISyncedEntry* SyncedProgressStore::Entry(const std::string& key) { return Find(key); }

// ---------------------------------------------------------------------------------------------
// Download and merge

void SyncedProgressStore::RequestDownload()
{
    std::vector<std::string> keys;
    for (const auto& entry : s_State.entries)
        keys.push_back(entry->Key());
    SendDownloadRequest(keys);
}

void SyncedProgressStore::SendDownloadRequest(const std::vector<std::string>& keys)
{
    if (keys.empty())
        return;
    downloadInFlight = true;
    auto* request = plat::do2rur::New<BackendRequest057>();
    request->ifChangedFromDataVersion = Nullable<std::uint32_t>::Of(static_cast<std::uint32_t>(dataVersion));
    request->keys = plat::do2rur::New<TextList>();
    for (const std::string& key : keys)
        request->keys->Add(ScriptString(key));
    BackendClientApi::GetStoredValues(request, BackendResultHandler<BackendResult057>::Bind<&SyncedProgressStore::OnDownloadResult>(this),
        BackendErrorCallback::Bind<&SyncedProgressStore::OnDownloadFailed>(this));
}

void SyncedProgressStore::ApplyPendingAndDownload()
{
    if (CanSync() && needsApply)
    {
        ApplyToGame();
        RequestDownload();
    }
    needsApply = false;
}

void SyncedProgressStore::OnDownloadResult(BackendResult057* answer)
{
    if (!downloadInFlight)
        return;
    BackendResult057* result = answer;
    std::vector<std::string> missing;
    for (const auto& entry : s_State.entries)
        missing.push_back(entry->Key());
    for (std::int32_t i = 0; result != nullptr && result->data != nullptr && i < result->data->Count(); ++i)
    {
        const std::string key = Utf8(result->data->KeyAt(i));
        std::erase(missing, key);
        ISyncedEntry* entry = Find(key);
        auto* item = plat::do2rur::As<BackendData37>(result->data->ValueAt(i));
        if (entry == nullptr || item == nullptr)
            continue;
        // A value the entry cannot read leaves it as it was.
        try
        {
            entry->MergeText(Utf8(item->value));
        }
        catch (const std::invalid_argument&)
        {
        }
        entry->ClearDirty();
        if (s_State.store != nullptr)
            s_State.store->SetString(key, entry->ValueText());
    }
    dataVersion = result != nullptr ? static_cast<std::int32_t>(result->dataVersion) : 0;
    GameProgress::SetInt(kDataVersionKey, dataVersion);
    if (s_State.store != nullptr)
        s_State.store->Save();
    if (dataVersion == 0)
        UploadAllValues();
    else if (!missing.empty())
        UploadValuesForKeys(missing);
    downloadInFlight = false;
    if (downloadFinished != nullptr)
        downloadFinished();
    ApplyToGame();
    // Progress made here that the backend does not hold yet (a change whose call never ended,
    // before the game was stopped) goes out now rather than at some later save.
    TakeSnapshot(true);
}

void SyncedProgressStore::OnDownloadFailed(BackendError*) { downloadInFlight = false; }

void SyncedProgressStore::OnRemoteValue(System::String* key, System::String* value)
{
    ISyncedEntry* entry = Find(Utf8(key));
    if (entry == nullptr || entry->ValueText() == Utf8(value))
        return;
    try
    {
        entry->MergeText(Utf8(value));
    }
    catch (const std::invalid_argument&)
    {
        return;
    }
    if (s_State.store != nullptr)
        s_State.store->SetString(Utf8(key), Utf8(value));
    ApplyToGame();
}

void SyncedProgressStore::OnChangeRejected(System::String* key, std::int32_t code)
{
    if (code == 1)
        UploadValue(Utf8(key));
}

// ---------------------------------------------------------------------------------------------
// Uploads

void SyncedProgressStore::SendValues(ValueTextMap* values)
{
    BackendLoginManager* manager = GenericSingleton<BackendLoginManager>::GetStoredInstance();
    if (values != nullptr && values->Count() > 0 && manager != nullptr)
        manager->QueueValues(values, 0);
}

void SyncedProgressStore::UploadAllValues()
{
    ValueTextMap* values = TextMap();
    for (const auto& entry : s_State.entries)
        values->set_Item(ScriptString(entry->Key()), ScriptString(entry->ValueText()));
    SendValues(values);
}

void SyncedProgressStore::UploadValuesForKeys(const std::vector<std::string>& keys)
{
    ValueTextMap* values = TextMap();
    for (const std::string& key : keys)
        if (ISyncedEntry* entry = Find(key))
            values->set_Item(ScriptString(key), ScriptString(entry->ValueText()));
    SendValues(values);
}

void SyncedProgressStore::UploadValue(const std::string& key)
{
    if (ISyncedEntry* entry = Find(key))
    {
        ValueTextMap* values = TextMap();
        values->set_Item(ScriptString(key), ScriptString(entry->ValueText()));
        SendValues(values);
    }
}

void SyncedProgressStore::SendChanges(PendingChangeMap* changes)
{
    BackendLoginManager* manager = GenericSingleton<BackendLoginManager>::GetStoredInstance();
    if (changes == nullptr || changes->Count() == 0 || manager == nullptr)
        return;
    manager->SendChanges(changes, BackendTextPairCallback::Bind<&SyncedProgressStore::OnRemoteValue>(this), BackendKeyCodeCallback::Bind<&SyncedProgressStore::OnChangeRejected>(this));
}

// ---------------------------------------------------------------------------------------------
// Snapshot and apply

void SyncedProgressStore::ReadLevelWord(const std::string& n, LevelWordsEntry& entry, std::int32_t slot, bool alternate)
{
    std::uint32_t word = 0;
    if (GameProgress::GetPrefixedInt(n))
        word |= 1;
    if (GameProgress::IsIndexedStateSet(n, 1))
        word |= 2;
    if (GameProgress::IsIndexedStateSet(n, 2))
        word |= 4;
    if (GameProgress::IsIndexedStateBonus(n, 0))
        word |= 8;
    if (GameProgress::IsIndexedStateBonus(n, 1))
        word |= 16;
    if (GameProgress::IsIndexedStateBonus(n, 2))
        word |= 32;
    if (GameProgress::GetSuffixBool(n))
        word |= 64;
    const std::int32_t kindBase = alternate ? 3 : 0;
    for (std::int32_t k = 0; k < 3; ++k)
        if (GameProgress::GetEventCount(kindBase + k, n) >= 1)
            word |= 128u << k;
    entry.OrWord(slot, word);
}

void SyncedProgressStore::WriteLevelWord(const std::string& n, const LevelWordsEntry& entry, std::int32_t slot, bool alternate)
{
    std::int32_t achieved = 0;
    if (entry.HasBits(slot, 1))
    {
        GameProgress::SetSuffixFlagA(n);
        GameProgress::SetIndexedState(n, 0, true, entry.HasBits(slot, 8));
        achieved = 1;
    }
    if (entry.HasBits(slot, 2))
    {
        GameProgress::SetIndexedState(n, 1, true, entry.HasBits(slot, 16));
        ++achieved;
    }
    if (entry.HasBits(slot, 4))
    {
        GameProgress::SetIndexedState(n, 2, true, entry.HasBits(slot, 32));
        ++achieved;
    }
    const std::int32_t kindBase = alternate ? 3 : 0;
    for (std::int32_t k = 0; k < 3; ++k)
        if (entry.HasBits(slot, 128u << k))
            GameProgress::IncrementEventCount(kindBase + k, n);
    if (achieved >= 1)
        GameProgress::SetStars(n, achieved);
}

std::string SyncedProgressStore::CollectionItemKey(const CollectionBitsEntry& entry, std::int32_t i)
{
    const auto& ids = ProgressKeys::kCollectionIds;
    const auto& formats = ProgressKeys::kCollectionSuffixFormats;
    const auto filled = [](const char* format, std::int32_t n) { return SyncedEntryText::Format(format, {std::to_string(n)}); };
    std::string suffix;
    if (entry.recordId == ids[0])
        suffix = i <= 10 ? filled(formats[0], i + 1) : i <= 18 ? filled(formats[1], i - 10)
                                                               : std::string(formats[2]);
    else if (entry.recordId == ids[1])
        suffix = i <= 12 ? filled(formats[0], i + 1) : filled(formats[1], i - 12);
    else if (entry.recordId == ids[2])
        suffix = i <= 21 ? filled(formats[3], i + 1) : i <= 31 ? filled(formats[4], i - 21)
                                                               : filled(formats[5], i - 31);
    else
        suffix = filled(formats[0], i + 1);
    return entry.baseName + ProgressKeys::kFoundSeparator + suffix;
}

void SyncedProgressStore::ReadCollectionBits(CollectionBitsEntry& entry)
{
    for (std::int32_t i = 0; i < entry.itemCount; ++i)
        if (GameProgress::HasKey(CollectionItemKey(entry, i)))
            entry.SetBit(i);
    if (GameProgress::GetPrefixedBool(entry.recordId))
        entry.SetCompleteBit();
}

void SyncedProgressStore::WriteCollectionBits(CollectionBitsEntry& entry)
{
    std::int32_t collected = 0;
    for (std::int32_t i = 0; i < entry.itemCount; ++i)
    {
        if (!entry.GetBit(i))
            continue;
        const std::string key = CollectionItemKey(entry, i);
        const bool before = GameProgress::GetInt(key, 0) != 0;
        GameProgress::SetInt(key, 2);
        if (!before)
            GameProgress::SetInt(entry.baseName + ProgressKeys::kFoundCountSuffix, GameProgress::GetInt(entry.baseName + ProgressKeys::kFoundCountSuffix, 0) + 1);
        ++collected;
    }
    if (collected > 0 || entry.IsComplete())
    {
        entry.SetCompleteBit();
        GameProgress::SetPrefixedBool(entry.recordId, true);
        GameProgress::SetPrefixedInt(std::string(ProgressKeys::kCollectionResetText) + entry.recordId, 0);
    }
}

void SyncedProgressStore::TakeSnapshot(bool send)
{
    if (s_State.store == nullptr || downloadInFlight)
        return;
    auto* changes = plat::do2rur::New<PendingChangeMap>();
    ValueTextMap* full = TextMap();
    for (const auto& owned : s_State.entries)
    {
        ISyncedEntry* entry = owned.get();
        std::string text;
        std::int32_t kind = 1;
        if (auto* words = dynamic_cast<LevelWordsEntry*>(entry))
        {
            LevelWordsEntry fresh = LevelWordsEntry::ZeroedLike(*words);
            const std::vector<std::string> names = LevelNames(levelData, words->groupIndex);
            for (std::size_t j = 0; j < names.size(); ++j)
                ReadLevelWord(names[j], fresh, static_cast<std::int32_t>(j), words->groupIndex >= 0 && (j + 1) % 5 == 0);
            text = fresh.ValueText();
            kind = 2;
        }
        else if (auto* bits = dynamic_cast<CollectionBitsEntry*>(entry))
        {
            CollectionBitsEntry fresh = CollectionBitsEntry::ZeroedLike(*bits);
            ReadCollectionBits(fresh);
            text = fresh.ValueText();
            kind = 2;
        }
        else if (dynamic_cast<FiveCountersEntry*>(entry) != nullptr)
        {
            std::vector<std::string> values;
            for (std::int32_t letter = 0; letter < 5; ++letter)
                values.push_back(std::to_string(GameProgress::GetCounter(letter)));
            text = SyncedEntryText::Format(entry->ValueFormat(), values);
        }
        else if (dynamic_cast<SlotCountsEntry*>(entry) != nullptr)
        {
            std::vector<std::string> values = {std::to_string(GameProgress::GetCounterE()), std::to_string(GameProgress::GetCounterF())};
            while (values.size() < 8)
                values.push_back(std::to_string(kSlotValue));
            text = SyncedEntryText::Format(entry->ValueFormat(), values);
        }
        else if (dynamic_cast<ExperienceEntry*>(entry) != nullptr)
        {
            std::int32_t level = 1, points = 0, overflow = -1;
            ReadExperience(level, points, overflow);
            text = SyncedEntryText::Format(entry->ValueFormat(), {std::to_string(level), std::to_string(points), std::to_string(overflow)});
        }
        else if (dynamic_cast<ObjectFlagsEntry*>(entry) != nullptr)
        {
            ObjectFlagsEntry fresh;
            ForEachCategoryObject(levelData, [&](std::int32_t group, std::int32_t category, ZizavEngine::GameObject* object) { fresh.SetFlag(group, category, IsAlive(object) && ObjectNameFlags::IsSet(object)); });
            text = fresh.ValueText();
            kind = 3;
        }
        else if (dynamic_cast<ProfileFlagsEntry*>(entry) != nullptr)
            text = SyncedEntryText::Format(entry->ValueFormat(), ProfileFlagValues());
        std::optional<std::string> change;
        try
        {
            change = entry->MergeText(text);
        }
        catch (const std::invalid_argument&)
        {
        }
        if (entry->IsDirty())
        {
            if (change && !change->empty())
            {
                auto* pending = plat::do2rur::New<PendingChange>();
                pending->Ctor(ScriptString(*change), kind);
                changes->set_Item(ScriptString(entry->Key()), pending);
            }
            else
                full->set_Item(ScriptString(entry->Key()), ScriptString(entry->ValueText()));
            entry->ClearDirty();
        }
        s_State.store->SetString(entry->Key(), entry->ValueText());
    }
    if (send)
    {
        SendChanges(changes);
        SendValues(full);
    }
    s_State.store->Save();
}

void SyncedProgressStore::ApplyToGame()
{
    for (const auto& owned : s_State.entries)
    {
        ISyncedEntry* entry = owned.get();
        // An entry the file does not hold yet (made by a later version of the schema) has only
        // its defaults: writing them back would wipe the progress it stands for.
        if (s_State.store == nullptr || !s_State.store->HasKey(entry->Key()))
            continue;
        try
        {
            entry->MergeText(StoredText(entry->Key()));
        }
        catch (const std::invalid_argument&)
        {
        }
        if (auto* words = dynamic_cast<LevelWordsEntry*>(entry))
        {
            const std::vector<std::string> names = LevelNames(levelData, words->groupIndex);
            for (std::size_t j = 0; j < names.size(); ++j)
                WriteLevelWord(names[j], *words, static_cast<std::int32_t>(j), words->groupIndex >= 0 && (j + 1) % 5 == 0);
        }
        else if (auto* bits = dynamic_cast<CollectionBitsEntry*>(entry))
            WriteCollectionBits(*bits);
        else if (auto* counters = dynamic_cast<FiveCountersEntry*>(entry))
            for (std::int32_t letter = 0; letter < 5; ++letter)
                GameProgress::SetCounter(letter, counters->GetValue(letter));
        else if (auto* slots = dynamic_cast<SlotCountsEntry*>(entry))
        {
            // A count below zero is no count the game can hold.
            if (slots->countA >= 0)
                GameProgress::SetCounterE(slots->countA);
            if (slots->countB >= 0)
                GameProgress::SetCurrencyB(slots->countB);
            // The counters on screen show the restored balances now, not at their next enabling.
            if (SavedValueLabelA* coins = SavedValueLabelA::get_Instance(); IsAlive(coins))
                coins->Refresh(true);
            if (SavedValueLabelB* second = SavedValueLabelB::get_Instance(); IsAlive(second))
                second->Refresh(true);
        }
        else if (auto* experience = dynamic_cast<ExperienceEntry*>(entry))
        {
            if (experience->level >= 1 && experience->points >= 0)
                WriteExperience(*experience);
        }
        else if (auto* flags = dynamic_cast<ObjectFlagsEntry*>(entry))
        {
            bool written = false;
            ForEachCategoryObject(levelData, [&](std::int32_t group, std::int32_t category, ZizavEngine::GameObject* object) {
                if (flags->GetFlag(group, category) && IsAlive(object))
                {
                    ObjectNameFlags::Set(object, kObjectFlagLabel);
                    written = true;
                }
            });
            if (written)
                GameProgress::SetBool(kObjectFlagsRestoredKey, true);
        }
        else if (auto* profile = dynamic_cast<ProfileFlagsEntry*>(entry))
            WriteProfileFlags(*profile);
    }
    GameProgress::SaveStore();
    TypedEvent<NotificationCodeEvent>::Send(NotificationCodeEvent {BackendLoginManager::kValuesApplied});
}
}
