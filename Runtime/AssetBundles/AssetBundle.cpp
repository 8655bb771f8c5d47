/*
 * Keeps a bundle's table of asset paths and loads the objects behind them. Transfer or AddAsset
 * fills the container, SortContainer orders it, and RebuildLookupTables derives the name, index
 * and type maps from it; that order must be kept, since the index map holds positions in the
 * sorted container. A load goes from GetPathRange, which finds the entries for a name, to
 * LoadAssetsInRange, which picks by type, loads what the entries need and returns the matching
 * objects. Scene hashes form a separate list that takes no part in this.
 */
#include "Runtime/AssetBundles/AssetBundle.h"

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/NuboManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Serialize/MapTransfer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(AssetBundle)
IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

namespace
{
constexpr int32_t kAssetBundleClassID = 142;
constexpr int32_t kBundleNuboBehaviourClassID = 114;

// Orders by the bytes of the path alone, so entries with equal paths count as equivalent and
// equal_range returns them together.
bool ContainerPathLess(const AssetBundle::ContainerEntry& a, const AssetBundle::ContainerEntry& b)
{
    return std::strcmp(a.first.c_str(), b.first.c_str()) < 0;
}

// Whether the script class the scripting manager keeps for the stored type is the requested
// class or derives from it (interfaces included); known without loading the asset.
bool StoredClassMatches(const NuboManager* scripting, const RuntimeTypeInfo* stored, ScriptingClassPtr requested)
{
    if (scripting == nullptr || requested == nullptr)
        return false;
    ScriptingClassPtr klass = scripting->GetScriptClassForEngineType(stored);
    return klass != nullptr && scripting_class_is_subclass_of(klass, requested);
}

// The first form: paths to plain references, without preload slices.
struct AssetBundleVersion1Entry
{
    EngineString first;
    PPtr<Object> second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

struct AssetBundleVersion1Container
{
    dynamic_array<AssetBundleVersion1Entry> entries {kMemTempAlloc};

    static const char* GetTypeString() { return "map"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferPairsAsMap<AssetBundleVersion1Entry>(transfer, entries);
    }
};

// Looks the object up without loading it. Creation is locked just for the lookup, so the answer
// can be out of date as soon as it returns.
bool IsLive(int32_t instanceID)
{
    LockObjectCreation();
    const bool live = Object::IDToPointer(instanceID) != nullptr;
    UnlockObjectCreation();
    return live;
}
}

// The calls follow the order of the fields in the data, so reordering them changes the binary
// format. Index and size describe a slice of the bundle's m_PreloadTable.
template<class TransferFunction>
void AssetBundle::AssetInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(preloadIndex, "preloadIndex");
    transfer.Transfer(preloadSize, "preloadSize");
    transfer.Transfer(asset, "asset");
}

template<class TransferFunction>
void AssetBundle::ContainerEntry::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

template<class TransferFunction>
void AssetBundle::SceneHash::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

AssetBundle::Container::Container()
    : entries(kMemFile)
{
}

template<class TransferFunction>
void AssetBundle::Container::Transfer(TransferFunction& transfer)
{
    TransferPairsAsMap<ContainerEntry>(transfer, entries);
}

AssetBundle::SceneHashes::SceneHashes()
    : entries(kMemFile)
{
}

template<class TransferFunction>
void AssetBundle::SceneHashes::Transfer(TransferFunction& transfer)
{
    TransferPairsAsMap<SceneHash>(transfer, entries);
}

void AssetBundle::RegisterClass()
{
    RegisterObjectClass<AssetBundle>(kAssetBundleClassID, "AssetBundle");
}

// A bundle made in memory starts with compatibility 1. Transfer resets it to 0 before reading, so
// the two starting values differ on purpose of use: one for new bundles, one for data that lacks
// the field.
AssetBundle::AssetBundle(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_PreloadTable(kMemFile)
    , m_RuntimeCompatibility(1)
    , m_AssetBundleName(kMemFile)
    , m_Dependencies(kMemFile)
    , m_IsStreamedSceneAssetBundle(false)
    , m_ExplicitDataLayout(false)
    , m_PathFlags(kPathFlagShortNames | kPathFlagFileNames)
    , m_ArchiveReader(nullptr)
    , m_BackingPath(kMemFile)
    , m_FromCache(false)
{
}

// Gives up the bundle's reference to the reader, unless TakeArchiveReader has already handed it
// over.
AssetBundle::~AssetBundle()
{
    if (m_ArchiveReader != nullptr)
        m_ArchiveReader->Release();
}

// Ownership moves to the caller, who then has to release the reader. A second call returns null.
ArchiveStorageReader* AssetBundle::TakeArchiveReader()
{
    ArchiveStorageReader* reader = m_ArchiveReader;
    m_ArchiveReader = nullptr;
    return reader;
}

// Converts the oldest form into the current members. The preload table stays empty, so
// GetPreloadDataForAsset adds no ids for these entries, whatever their slice says.
template<class TransferFunction>
void AssetBundle::TransferVersion1(TransferFunction& transfer)
{
    AssetBundleVersion1Container container;
    PPtr<Object> mainAsset;
    transfer.Transfer(container, "m_Container");
    transfer.Transfer(mainAsset, "m_MainAsset");
    m_PreloadTable.clear();
    m_Container.entries.clear();
    for (const AssetBundleVersion1Entry& old : container.entries)
    {
        ContainerEntry entry;
        entry.first = old.first;
        entry.second.asset = old.second;
        m_Container.entries.push_back(entry);
    }
    m_MainAsset = AssetInfo();
    m_MainAsset.asset = mainAsset;
}

template<class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    constexpr TransferKind kind = TransferFunction::kKind;
    constexpr bool reading = kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead;
    if constexpr (reading)
    {
        // Data without these fields reads as incompatible, with both name tables.
        m_RuntimeCompatibility = 0;
        m_PathFlags = kPathFlagShortNames | kPathFlagFileNames;
        // Emptied first, so that reading into a used bundle leaves no old entries behind when the
        // data lacks a field.
        m_PreloadTable.clear();
        m_Container.entries.clear();
        m_Dependencies.clear();
        m_SceneHashes.entries.clear();
    }
    // Older versions are recognised in the checked read alone; the plain binary read takes the
    // data to be in the current layout.
    if constexpr (kind == TransferKind::kCheckedRead)
    {
        if (transfer.FileVersionEquals(1))
        {
            TransferVersion1(transfer);
            // This path returns early, so it has to sort and rebuild by itself. The compatibility
            // value stays at the 0 set above.
            SortContainer();
            RebuildLookupTables();
            return;
        }
    }
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Align();
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    bool readCompatibility = true;
    // Data of version 2 skips the field and therefore keeps the 0 set above, which marks it as
    // incompatible.
    if constexpr (kind == TransferKind::kCheckedRead)
        readCompatibility = !transfer.FileVersionEquals(2);
    if (readCompatibility)
        transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
    transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
    transfer.Align();
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
    transfer.Align();
    // The flag is a bool in memory but a 32-bit integer in the data. When reading, any value other
    // than 0 counts as true.
    int32_t explicitLayout = m_ExplicitDataLayout ? 1 : 0;
    transfer.Transfer(explicitLayout, "m_ExplicitDataLayout");
    if constexpr (reading)
        m_ExplicitDataLayout = explicitLayout != 0;
    transfer.Transfer(m_PathFlags, "m_PathFlags");
    transfer.Transfer(m_SceneHashes, "m_SceneHashes");
    // Building a type tree only describes the fields, so there is nothing to index.
    if constexpr (kind != TransferKind::kTypeTreeBuild)
    {
        // GetPathRange searches by bisection, so the stored order cannot be relied on after a
        // read. When writing, the entries are left in the order they have.
        if constexpr (reading)
            SortContainer();
        RebuildLookupTables();
    }
}

void AssetBundle::SortContainer()
{
    // The stable sort keeps entries with the same path in their earlier order, which decides which
    // of them LoadAssetByName tries first.
    std::stable_sort(m_Container.entries.begin(), m_Container.entries.end(), &ContainerPathLess);
}

// Must run after every change to the container: m_AssetEntries holds positions in it, and the name
// maps hold copies of its AssetInfo values.
void AssetBundle::RebuildLookupTables()
{
    m_ShortNames.clear();
    m_FileNames.clear();
    m_AssetEntries.clear();
    m_StoredTypes.clear();
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (size_t i = 0; i < m_Container.entries.size(); ++i)
    {
        const ContainerEntry& entry = m_Container.entries[i];
        const int32_t id = entry.second.asset.GetInstanceID();
        ids.push_back(id);
        const char* path = entry.first.c_str();
        const char* slash = std::strrchr(path, '/');
        // For "assets/ui/icon.large.png" the file name is "icon.large.png" and the short name
        // "icon.large", since only the last extension is cut. A path without a slash is its own
        // file name.
        const std::string fileName = slash != nullptr ? slash + 1 : path;
        if (m_PathFlags & kPathFlagShortNames)
        {
            const size_t dot = fileName.rfind('.');
            m_ShortNames.emplace(dot == std::string::npos ? fileName : fileName.substr(0, dot), entry.second);
        }
        if (m_PathFlags & kPathFlagFileNames)
            m_FileNames.emplace(fileName, entry.second);
        m_AssetEntries.emplace(id, i);
    }
    PersistentManager* manager = GetPersistentManagerPtr();
    // Without a persistent manager no stored types are known, and LoadAssetsInRange then skips
    // every entry.
    if (manager == nullptr || ids.empty())
        return;
    dynamic_array<const RuntimeTypeInfo*> types(kMemTempAlloc);
    manager->StoredClassesOfInstanceIDs(ids.data(), int(ids.size()), types);
    // Types come back in the order of the ids. An id without a known type is left out, so a later
    // lookup yields null for it.
    for (size_t i = 0; i < ids.size() && i < types.size(); ++i)
        if (types[i] != nullptr)
            m_StoredTypes.emplace(ids[i], types[i]);
}

// Tries the full path, then the short names, then the file names, and stops at the first table
// with a match. The returned pointers refer into the container and the maps, so the next AddAsset
// or Transfer invalidates them.
AssetBundle::Range AssetBundle::GetPathRange(const char* name) const
{
    std::string key(name != nullptr ? name : "");
    std::replace(key.begin(), key.end(), '\\', '/');
    // Without an explicit layout the key is lowered, ASCII letters only: "Assets\UI\Icon.png"
    // becomes "assets/ui/icon.png". Stored paths are not changed, so they match only if they are
    // lower case already.
    if (!m_ExplicitDataLayout)
        for (char& c : key)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
    Range range;
    ContainerEntry probe;
    probe.first = key.c_str();
    auto found = std::equal_range(m_Container.entries.begin(), m_Container.entries.end(), probe, &ContainerPathLess);
    for (auto it = found.first; it != found.second; ++it)
        range.push_back(&it->second);
    // A key with a slash is a full path. The name maps contain no slashes, so searching them would
    // be pointless.
    if (!range.empty() || key.find('/') != std::string::npos)
        return range;
    // Several assets can share a short name: "icon" returns both "ui/icon.png" and
    // "ui/icon.prefab". If "ui/icon.png.bytes" exists too, "icon.png" returns that entry by its
    // short name and the file names are not consulted.
    auto shortNames = m_ShortNames.equal_range(key);
    for (auto it = shortNames.first; it != shortNames.second; ++it)
        range.push_back(&it->second);
    if (!range.empty())
        return range;
    auto fileNames = m_FileNames.equal_range(key);
    for (auto it = fileNames.first; it != fileNames.second; ++it)
        range.push_back(&it->second);
    return range;
}

// Stops at the first entry chosen by its stored type. The result is null when the name is unknown
// or the loaded object does not pass the class check.
Object* AssetBundle::LoadAssetByName(const char* name, ScriptingClassPtr scriptType)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    LoadAssetsInRange(GetPathRange(name), scriptType, objects, true);
    return objects.empty() ? nullptr : objects[0];
}

// Chooses entries by stored type, gathers their preload ids, loads those that are not live yet,
// and finally checks the real class of each loaded asset. Matching objects are appended, so
// earlier contents of the list remain.
void AssetBundle::LoadAssetsInRange(const Range& range, ScriptingClassPtr scriptType, dynamic_array<Object*>& objects, bool firstMatchOnly)
{
    const NuboManager* scripting = FindNuboManager();
    dynamic_array<int32_t> assets(kMemTempAlloc);
    dynamic_array<int32_t> preload(kMemTempAlloc);
    for (const AssetInfo* info : range)
    {
        const int32_t id = info->asset.GetInstanceID();
        const RuntimeTypeInfo* stored = GetStoredTypeOfAsset(id);
        // An entry with an unknown class or one without a factory is passed over before
        // firstMatchOnly can stop at it.
        if (stored == nullptr || stored->factory == nullptr)
            continue;
        // A script component's class is known only once it is loaded.
        const bool selected = stored->classID == kBundleNuboBehaviourClassID || StoredClassMatches(scripting, stored, scriptType);
        if (!selected)
            continue;
        assets.push_back(id);
        GetPreloadDataForAsset(id, preload);
        if (firstMatchOnly)
            break;
    }
    dynamic_array<int32_t> load(kMemTempAlloc);
    // Objects already in memory are dropped here, which keeps them out of the dependency sorting
    // below.
    for (int32_t id : preload)
        if (!IsLive(id))
            load.push_back(id);
    AssetBundleManager& manager = GetAssetBundleManager();
    if (!m_ExplicitDataLayout)
    {
        // Slices of different assets may overlap, so repeated ids are removed: 7, 3, 7 becomes 3,
        // 7. With an explicit layout this is skipped and the order of the preload table is kept.
        std::sort(load.begin(), load.end());
        load.resize(size_t(std::unique(load.begin(), load.end()) - load.begin()));
        // CollectAndSortDependencies rewrites the list it is given, so each pass works on its own
        // copy and load stays intact for the second one.
        dynamic_array<int32_t> scripts(load);
        manager.CollectAndSortDependencies(this, m_Dependencies, scripts, AssetBundleManager::kSortScriptsOnly, false);
        for (int32_t id : scripts)
            FindObjectOrLoad(id);
        // The requested assets come after the scripts and before the remaining preload objects.
        for (int32_t id : assets)
            FindObjectOrLoad(id);
    }
    dynamic_array<int32_t> ordered(load);
    manager.CollectAndSortDependencies(this, m_Dependencies, ordered, AssetBundleManager::kSortAllObjects, false);
    for (int32_t id : ordered)
        FindObjectOrLoad(id);
    // Walks the assets in the order of the range, so the results follow the container and not the
    // order of loading.
    for (int32_t id : assets)
    {
        Object* object = FindObjectOrLoad(id);
        if (object == nullptr)
            continue;
        ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(object);
        // This check settles the script components that were let through above without knowing
        // their class. With a null scriptType any object that has a wrapper is accepted.
        if (wrapper != nullptr && (scriptType == nullptr || scripting_class_is_subclass_of(scripting_object_get_class(wrapper), scriptType)))
            objects.push_back(object);
    }
}

// Appends to the list without clearing it, which lets LoadAssetsInRange gather several assets.
// False means the id is not in the container; an asset with an empty slice still returns true.
bool AssetBundle::GetPreloadDataForAsset(int32_t instanceID, dynamic_array<int32_t>& preload) const
{
    auto found = m_AssetEntries.find(instanceID);
    if (found == m_AssetEntries.end())
        return false;
    const AssetInfo& info = m_Container.entries[found->second].second;
    // Only the part of the stored range inside the table is walked: a damaged size must not
    // cost billions of empty steps.
    const int64_t begin = std::max<int64_t>(info.preloadIndex, 0);
    // Added in 64 bits, so a large index plus a large size cannot overflow. With 10 table entries,
    // index 8 and size 5 yield entries 8 and 9; index -2 and size 5 yield 0 to 2.
    const int64_t end = std::min<int64_t>(int64_t(info.preloadIndex) + info.preloadSize, int64_t(m_PreloadTable.size()));
    for (int64_t index = begin; index < end; ++index)
        preload.push_back(m_PreloadTable[size_t(index)].GetInstanceID());
    return true;
}

// Compares the path exactly, including case, and returns the first match. When nothing matches,
// fileName is left as it was.
bool AssetBundle::FindSceneHash(const char* scenePath, EngineString& fileName) const
{
    for (const SceneHash& hash : m_SceneHashes.entries)
        if (std::strcmp(hash.first.c_str(), scenePath) == 0)
        {
            fileName = hash.second;
            return true;
        }
    return false;
}

const RuntimeTypeInfo* AssetBundle::GetStoredTypeOfAsset(int32_t instanceID) const
{
    auto found = m_StoredTypes.find(instanceID);
    return found != m_StoredTypes.end() ? found->second : nullptr;
}

// Adds the asset with its own slice of the preload table and brings the order and the lookup maps
// up to date before returning.
void AssetBundle::AddAsset(const char* path, PPtr<Object> asset, const dynamic_array<PPtr<Object>>& preload)
{
    ContainerEntry entry;
    entry.first = path;
    // Taken before the objects are appended, so the slice starts at the old end: with 4 entries in
    // the table and 3 objects to add, it has index 4 and size 3.
    entry.second.preloadIndex = int32_t(m_PreloadTable.size());
    entry.second.preloadSize = int32_t(preload.size());
    entry.second.asset = asset;
    for (const PPtr<Object>& object : preload)
        m_PreloadTable.push_back(object);
    m_Container.entries.push_back(entry);
    SortContainer();
    // The first asset with a non-zero instance id becomes the main asset, and later ones do not
    // replace it.
    if (m_MainAsset.asset.GetInstanceID() == 0)
        m_MainAsset = entry.second;
    // Sorting may have moved the new entry in front of others, which shifts the positions stored
    // in m_AssetEntries.
    RebuildLookupTables();
}

// Needs neither sorting nor a rebuild, because FindSceneHash scans the list from the front. If a
// scene path is added twice, the earlier entry is the one found.
void AssetBundle::AddSceneHash(const char* scenePath, const char* fileName)
{
    SceneHash hash;
    hash.first = scenePath;
    hash.second = fileName;
    m_SceneHashes.entries.push_back(hash);
}
