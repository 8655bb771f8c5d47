/*
 * Finds the stored object behind an instance ID, opens files on demand and reads their objects. A
 * load turns the ID into a file index and path ID, makes an empty object as a pending entry and
 * fills it; references met on the way add further pending entries, which are read until none is
 * left unstarted. Integration then empties the pending table, registers the objects by ID and
 * wakes them. The stream mutex guards files and identities and the integration mutex guards the
 * pending objects; the load paths take the stream mutex first.
 */
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/Misc/WorkClock.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/Serialize/PersistentManager.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/StringUtility.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace
{
PersistentManager* s_PersistentManager;

// Read from disk (1), off the main thread (2).
int LoadingPreparationMode()
{
    return Thread::CurrentThreadIsMainThread() ? 1 : 3;
}
// Room for a node of a remapper map (the tree links and a 16-byte key with its value).
constexpr int kRemapperNodeSize = 64;
// The bulk loads take the integration mutex once per this many objects: the per-object locks
// inside are then re-locks by the owner, and the main thread's try-lock finds the mutex free
// between batches.
constexpr size_t kLoadBatch = 256;
// Loops over many instance IDs fetch the table buckets of the ID this many places ahead: the
// buckets of large tables are scattered and would otherwise each wait for memory.
constexpr size_t kPrefetchAhead = 8;

// Makes room for more entries at once, so that a bulk load does not rebuild the table again
// and again as it grows.
template<class Map>
void ReserveEntries(Map& map, size_t more)
{
    const size_t needed = map.Size() + more;
    uint32_t buckets = map.BucketCount() == 0 ? 64 : map.BucketCount();
    // An empty map starts from 64 buckets and tries 128, 256 and so on until the wanted number of
    // entries fits. The bound of 1 << 30 keeps the doubling within 32 bits.
    while (Map::CapacityFor(buckets) < needed && buckets < (1u << 30))
        buckets *= 2;
    if (buckets > map.BucketCount())
        map.Rebuild(buckets);
}

void LogError(const char* message, int32_t instanceID = 0)
{
    LogString(message, 0, "", __LINE__, kLogModeError, instanceID);
}

// Through the file system, so the nodes of a mounted archive count.
bool IsFileCreated(const EngineString& path)
{
    FileSystemEntry entry;
    GetFileSystem().MakeEntry(entry, path.c_str());
    return entry.handler != nullptr && entry.handler->Exists(entry) && !entry.handler->IsDirectory(entry);
}

// The whole companion file, or null when it does not exist.
dynamic_array<uint8_t>* ReadResourceImage(const EngineString& path)
{
    workclock::Scope timed(workclock::kDataRead);
    if (!IsFileCreated(path))
        return nullptr;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    struct stat info;
    stat(path.c_str(), &info);
    dynamic_array<uint8_t>* image = new dynamic_array<uint8_t>(kMemSerialization);
    image->resize_uninitialized(static_cast<size_t>(info.st_size), true);
    // An empty companion file gives an empty image and no read. The image is a heap object that
    // this function does not keep.
    const size_t read = image->empty() ? 0 : fread(image->data(), 1, image->size(), file);
    fclose(file);
    workclock::RecordRead(path.c_str(), read);
    if (read != image->size())
        LogError("Resource image couldn't be loaded completely");
    return image;
}

bool IsBuiltinResourcesPath(const EngineString& path)
{
    return StrICmp(path.c_str(), "library/zizav default resources") == 0 || StrICmp(path.c_str(), "library/zizav editor resources") == 0;
}
}

void LoadProgress::Step()
{
    // Steps beyond the announced total leave the progress at its end. With a total of 4 and a
    // scale of 1 the steps report 0.25, 0.5, 0.75 and 1; a total of 0 reports 1 instead of
    // dividing by zero.
    done = std::min(done + 1.0f, total);
    if (progress != nullptr)
        *progress = total == 0.0f ? 1.0f : done * scale / total;
}

void LoadProgress::ObjectLoaded(Object* object) const
{
    for (const Callback& callback : callbacks)
        callback.function(object, callback.userData);
}

// The highest ID starts at 0 and grows by 2, so the first IDs handed out are 2, 4 and 6: positive
// and even, the kind that the key pages cover. In the preallocated, loading and writing fields a
// file index of -1 means none.
PersistentManager::PersistentManager(MemLabelId label)
    : m_PathRemaps(kMemSerialization)
    , m_Streams(label)
    , m_GlobalToLocal(label)
    , m_LocalToGlobal(label)
    , m_RemapperPool(kMemSerialization, false, "Remapper pool", kRemapperNodeSize, 16 * 1024, 16)
    , m_FileIdentities(kMemSerialization)
    , m_IDKeyPages(kMemSerialization)
    , m_IDToKey(kMemSerialization)
    , m_HighestID(0)
    , m_PreallocatedStart(0)
    , m_PreallocatedEnd(0)
    , m_PreallocatedFile(-1)
    , m_LoadingFileIndex(-1)
    , m_WritingFileIndex(-1)
    , m_WritingFile(nullptr)
    , m_Integration(kMemSerialization, 64)
    , m_Label(label)
{
}

PersistentManager::~PersistentManager()
{
    Mutex::AutoLock lock(m_StreamMutex);
    for (StreamSlot& slot : m_Streams)
        ReleaseSlot(slot, true);
    // KeyPage made the pages with new[] and the manager owns them. Entries for pages that were
    // never needed are null, and deleting those does nothing.
    for (SerializedObjectKey* page : m_IDKeyPages)
        delete[] page;
}

// Adds the per-file state for the next file index. A derived manager must call it once for each
// index it hands out, because the streams and the local and global tables are mostly indexed
// without a range check.
void PersistentManager::AddFileSlot()
{
    m_Streams.push_back(StreamSlot());
    m_GlobalToLocal.emplace_back(kMemSerialization);
    m_LocalToGlobal.emplace_back(kMemSerialization);
    m_FileIdentities.emplace_back(&m_RemapperPool);
}

// Lets go of the open file. The list of destroyed path IDs may outlive it: when it is kept, a file
// opened again in this slot still hides those objects.
void PersistentManager::ReleaseSlot(StreamSlot& slot, bool dropDestroyed)
{
    if (slot.file != nullptr)
    {
        slot.file->Release();
        slot.file = nullptr;
    }
    if (dropDestroyed)
    {
        delete slot.destroyedPathIDs;
        slot.destroyedPathIDs = nullptr;
    }
}

// Binary search, which relies on the order that SetInTable keeps. The result points into the
// table, so it must be used before the next insert.
int32_t* PersistentManager::FindInTable(IndexTable& table, int32_t key)
{
    auto found = std::lower_bound(table.begin(), table.end(), key, [](const std::pair<int32_t, int32_t>& entry, int32_t k) { return entry.first < k; });
    return found != table.end() && found->first == key ? &found->second : nullptr;
}

// Overwrites the value of a key that is present, else inserts the pair where the order is kept:
// with the keys 0, 2 and 5, the key 3 goes in front of 5.
void PersistentManager::SetInTable(IndexTable& table, int32_t key, int32_t value)
{
    auto found = std::lower_bound(table.begin(), table.end(), key, [](const std::pair<int32_t, int32_t>& entry, int32_t k) { return entry.first < k; });
    if (found != table.end() && found->first == key)
        found->second = value;
    else
        table.insert(found, std::make_pair(key, value));
}

// --- Files ---------------------------------------------------------------------------------

PersistentManager::StreamSlot& PersistentManager::GetStream(int index)
{
    // Opens the file on first use. Each early return hands back a slot whose file is null, so
    // callers test the file member. The index must be one that has a slot.
    Mutex::AutoLock lock(m_StreamMutex);
    StreamSlot& slot = m_Streams[static_cast<size_t>(index)];
    if (slot.file != nullptr)
        return slot;
    const EngineString path = FileIndexToPath(index);
    if (path.empty())
        return slot;
    const EngineString fileSystemPath = ResolveFileSystemPath(path);
    if (!IsFileCreated(fileSystemPath))
        return slot;
    // The test uses the path name and not the resolved disk path, so the option is kept when the
    // name is remapped to another place.
    const uint32_t options = IsBuiltinResourcesPath(path) ? static_cast<uint32_t>(kBuiltinResourcesFile) : 0u;

    SerializedFile* file = new SerializedFile(kMemSerialization, kMemSerialization);
    dynamic_array<uint8_t>* images[SerializedFile::kImageCount] = {};
    // Companion files lie beside the resolved file: "a/level0" is searched with "a/level0.resG"
    // and "a/level0.res". One that does not exist stays null in the array.
    images[0] = ReadResourceImage(fileSystemPath + ".resG");
    images[1] = ReadResourceImage(fileSystemPath + ".res");
    const int result = file->OpenForRead(fileSystemPath.c_str(), images, options, 0, -1);
    StreamSlot& opened = m_Streams[static_cast<size_t>(index)];
    // Kept for LoadErrorForPath, also after a failed open. A failure is not final: the file member
    // stays null, so the next call tries to open the file again.
    opened.loadResult = result;
    if (result != 0)
    {
        file->Release();
        return opened;
    }
    opened.file = file;
    RegisterExternals(index);
    // Registering the externals can add slots for paths not met before, so the slot is looked up
    // by index once more instead of returning a reference taken before the list grew.
    return m_Streams[static_cast<size_t>(index)];
}

void PersistentManager::RegisterExternals(int index)
{
    // The pointer is copied out of the slot because the loop may add slots to m_Streams; the list
    // of externals belongs to the file and does not move with them.
    SerializedFile* file = m_Streams[static_cast<size_t>(index)].file;
    const std::deque<ExternalFileRef>& externals = file->GetExternals();
    // A file numbers its externals from 1, since 0 stands for the file itself. If the first
    // external of file 3 is global file 7, its tables get 7 -> 1 and 1 -> 7. An external listed
    // twice resolves under both numbers, and the later number is the one used for writing.
    for (size_t n = 1; n <= externals.size(); ++n)
    {
        const ExternalFileRef& external = externals[n - 1];
        FileIdentifier identifier;
        identifier.pathName = external.pathName;
        identifier.type = external.type;
        memcpy(identifier.guid, external.guid, sizeof(identifier.guid));
        // An external not met before gets its index here but is not opened; GetStream does that
        // when one of its objects is first wanted.
        const int global = FileIdentifierToIndex(identifier, true);
        SetInTable(m_GlobalToLocal[static_cast<size_t>(index)], global, static_cast<int32_t>(n));
        SetInTable(m_LocalToGlobal[static_cast<size_t>(index)], static_cast<int32_t>(n), global);
    }
    // Written after the loop, so a file that names itself among its externals still refers to
    // itself as 0.
    SetInTable(m_LocalToGlobal[static_cast<size_t>(index)], 0, index);
    SetInTable(m_GlobalToLocal[static_cast<size_t>(index)], index, 0);
}

SerializedFile* PersistentManager::SerializedFileForPath(const char* path)
{
    Mutex::AutoLock lock(m_StreamMutex);
    const int index = PathToFileIndex(path, true);
    return index < 0 ? nullptr : GetStream(index).file;
}

// Has no side effects on the tables: an unknown path is not registered and a closed file is not
// opened.
bool PersistentManager::IsStreamLoaded(const char* path)
{
    Mutex::AutoLock lock(m_StreamMutex);
    const int index = PathToFileIndex(path, false);
    return index >= 0 && m_Streams[static_cast<size_t>(index)].file != nullptr;
}

// Opens filePath, with the given offset and size, under the name path. From then on the index of
// path answers with this stream, and neither a remap nor a companion file plays a part. Returns 1
// when the stream was opened and 0 otherwise, also when the name already has an open file.
int PersistentManager::LoadExternalStream(const char* path, const char* filePath, uint32_t options, uint32_t offset, int64_t size)
{
    Mutex::AutoLock lock(m_StreamMutex);
    const int index = PathToFileIndex(path, true);
    if (index < 0)
        return 0;
    if (m_Streams[static_cast<size_t>(index)].file != nullptr)
    {
        LogError("Tryng to load a stream which is already loaded.");
        return 0;
    }
    if (!IsFileCreated(EngineString(filePath)))
        return 0;
    SerializedFile* file = new SerializedFile(kMemSerialization, kMemSerialization);
    const int result = file->OpenForRead(filePath, nullptr, options, offset, size);
    StreamSlot& slot = m_Streams[static_cast<size_t>(index)];
    slot.loadResult = result;
    if (result != 0)
    {
        file->Release();
        return 0;
    }
    // The mark keeps UnloadUnusedStreams from releasing the file. GetStream could not bring it
    // back, as it knows only the path name and not the filePath, offset and size used here.
    file->SetLoadedAsStream(true);
    slot.file = file;
    RegisterExternals(index);
    // The set of names has its own mutex, taken inside the stream mutex. IsExternalStream takes
    // only this one, so it does not wait for a load that holds the stream mutex.
    Mutex::AutoLock externalLock(m_ExternalStreamsMutex);
    m_ExternalStreamPaths.insert(EngineString(path));
    return 1;
}

bool PersistentManager::IsExternalStream(const char* path)
{
    Mutex::AutoLock lock(m_ExternalStreamsMutex);
    return m_ExternalStreamPaths.count(EngineString(path)) != 0;
}

// Closes the file and clears its reference tables, which RegisterExternals fills again on the next
// open. The identities stay, so instance IDs already handed out keep their keys and can be loaded
// again later; ForgetInstanceIDsOfFile is what drops them.
void PersistentManager::UnloadStream(const char* path, bool dropDestroyed)
{
    Mutex::AutoLock lock(m_StreamMutex);
    const int index = PathToFileIndex(path, false);
    if (index < 0 || m_Streams[static_cast<size_t>(index)].file == nullptr)
        return;
    ReleaseSlot(m_Streams[static_cast<size_t>(index)], dropDestroyed);
    m_GlobalToLocal[static_cast<size_t>(index)].clear();
    m_LocalToGlobal[static_cast<size_t>(index)].clear();
    Mutex::AutoLock externalLock(m_ExternalStreamsMutex);
    m_ExternalStreamPaths.erase(EngineString(path));
}

void PersistentManager::UnloadUnusedStreams()
{
    Mutex::AutoLock lock(m_StreamMutex);
    int released = 0;
    int kept = 0;
    for (size_t index = 0; index < m_Streams.size(); ++index)
    {
        StreamSlot& slot = m_Streams[index];
        if (slot.file == nullptr)
            continue;
        // Releasing a slot here also deletes its destroyed list, and the objects on it would
        // appear again once the file is reopened. A file with such a list is therefore kept open.
        const bool hasDestroyed = slot.destroyedPathIDs != nullptr && !slot.destroyedPathIDs->empty();
        if (slot.file->IsLoadedAsStream() || hasDestroyed)
        {
            ++kept;
            continue;
        }
        ReleaseSlot(slot, true);
        m_GlobalToLocal[index].clear();
        m_LocalToGlobal[index].clear();
        ++released;
    }
    ConsolePrintf("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", released, kept);
}

EngineString PersistentManager::LoadErrorForPath(const char* path)
{
    Mutex::AutoLock lock(m_StreamMutex);
    // Asking for the error may itself open the file: GetStream tries again whenever the slot has
    // no open file, and the result of that attempt is the one put into words.
    const int index = PathToFileIndex(path, true);
    const int result = index >= 0 ? GetStream(index).loadResult : -1;
    if (result == 0)
        return EngineString();
    if (result == 1)
        return Format("Failed to load '%s' because its serialized file version is higher than what this version of Zizav supports.", path);
    return Format("Unknown error occurred while loading '%s'.", path);
}

// --- Identities ----------------------------------------------------------------------------

SerializedObjectKey PersistentManager::KeyForInstanceID(int32_t instanceID)
{
    Mutex::AutoLock lock(m_StreamMutex);
    // While a preallocated load runs, its IDs are answered by arithmetic and have no stored key.
    // With a start of 102, the ID 108 belongs to path ID (108 - 102) / 2 = 3.
    // InstanceIDForKeyLocked does the reverse.
    if (m_PreallocatedFile != -1 && instanceID >= m_PreallocatedStart && instanceID <= m_PreallocatedEnd)
        return SerializedObjectKey {m_PreallocatedFile, (instanceID - m_PreallocatedStart) / 2};
    if (const SerializedObjectKey* found = FindKeyOfID(instanceID))
        return *found;
    // A file index of -1 tells the caller that the ID has no stored object.
    return SerializedObjectKey {-1, 0};
}

const SerializedObjectKey* PersistentManager::FindKeyOfID(int32_t instanceID) const
{
    // Positive even IDs are kept in pages: half the ID is the slot, its high bits choose the page
    // and its low bits the place in it. Were the page shift 10, ID 4100 would be slot 2050, which
    // is place 2 of page 2. An empty place falls through to the map, which also holds the IDs that
    // pages don't cover.
    if (instanceID > 0 && (instanceID & 1) == 0)
    {
        const uint32_t slot = static_cast<uint32_t>(instanceID) >> 1;
        const size_t page = slot >> kIDKeyPageShift;
        if (page < m_IDKeyPages.size() && m_IDKeyPages[page] != nullptr)
        {
            const SerializedObjectKey& key = m_IDKeyPages[page][slot & ((1u << kIDKeyPageShift) - 1)];
            if (key.serializedFileIndex != -1)
                return &key;
        }
    }
    return m_IDToKey.Empty() ? nullptr : m_IDToKey.Find(instanceID);
}

void PersistentManager::SetKeyOfID(int32_t instanceID, const SerializedObjectKey& key)
{
    // Pages cover only IDs handed out here, so a stray large ID costs no pages; a key of file
    // -1 would read as none there.
    if (instanceID > 0 && (instanceID & 1) == 0 && instanceID <= m_HighestID && key.serializedFileIndex != -1)
    {
        const uint32_t slot = static_cast<uint32_t>(instanceID) >> 1;
        // Field by field: a whole-key copy reloads the caller's just-stored key as one wide
        // word, which waits for every store before it (a bulk load's are cache misses).
        SerializedObjectKey& kept = KeyPage(slot >> kIDKeyPageShift)[slot & ((1u << kIDKeyPageShift) - 1)];
        kept.serializedFileIndex = key.serializedFileIndex;
        kept.pathID = key.pathID;
        // An ID is kept in one place only. An older key left in the map would stay there unseen,
        // since the page is asked first, and would keep the map from being empty, which the fast
        // path of InstanceIDsForKeysLocked needs.
        if (!m_IDToKey.Empty())
            m_IDToKey.Erase(instanceID);
        return;
    }
    // Only an ID the pages cover can be held there as well.
    if (instanceID > 0 && (instanceID & 1) == 0)
        EraseKeyOfID(instanceID);
    // By now a page no longer holds a key for this ID. FindKeyOfID asks the pages first and would
    // otherwise go on answering with the old one.
    m_IDToKey.InsertOrAssign(instanceID, key);
}

// Makes a page when it is first needed. The list is padded with null up to the wanted number, so a
// jump in the IDs costs one pointer for each skipped page, not the page itself. A page stays where
// it is when the list grows, so a pointer to it can be kept across calls.
SerializedObjectKey* PersistentManager::KeyPage(size_t page)
{
    if (page >= m_IDKeyPages.size())
        m_IDKeyPages.resize_initialized(page + 1, nullptr);
    if (m_IDKeyPages[page] == nullptr)
        m_IDKeyPages[page] = new SerializedObjectKey[size_t(1) << kIDKeyPageShift];
    return m_IDKeyPages[page];
}

// Clears both the page place and the map entry, so a caller need not know which of them holds the
// ID. An ID without a key is accepted.
void PersistentManager::EraseKeyOfID(int32_t instanceID)
{
    if (instanceID > 0 && (instanceID & 1) == 0)
    {
        const uint32_t slot = static_cast<uint32_t>(instanceID) >> 1;
        const size_t page = slot >> kIDKeyPageShift;
        if (page < m_IDKeyPages.size() && m_IDKeyPages[page] != nullptr)
            m_IDKeyPages[page][slot & ((1u << kIDKeyPageShift) - 1)] = SerializedObjectKey {};
    }
    if (!m_IDToKey.Empty())
        m_IDToKey.Erase(instanceID);
}

// Extends the list as far as the index needs. The index must not be negative; callers check that
// beforehand.
PersistentManager::FileIdentities& PersistentManager::IdentitiesOf(int index)
{
    while (m_FileIdentities.size() <= static_cast<size_t>(index))
        m_FileIdentities.emplace_back(&m_RemapperPool);
    return m_FileIdentities[static_cast<size_t>(index)];
}

namespace
{
// Path IDs below this index a file's identity array; a file's own objects may reach twice its
// object count before the map takes over.
constexpr int64_t kMinDensePathIDs = 4096;
}

int32_t* PersistentManager::FindIdentity(const SerializedObjectKey& key)
{
    if (key.serializedFileIndex < 0 || static_cast<size_t>(key.serializedFileIndex) >= m_FileIdentities.size())
        return nullptr;
    FileIdentities& identities = m_FileIdentities[static_cast<size_t>(key.serializedFileIndex)];
    // A 0 in the array means only that the array has no ID, so the map is asked next. It can hold
    // a path ID that the array has since grown over: 5000 goes to the map while the limit is 4096,
    // and a later growth of the array to 8000 places leaves it there.
    if (key.pathID >= 0 && static_cast<uint64_t>(key.pathID) < identities.dense.size() && identities.dense[static_cast<size_t>(key.pathID)] != 0)
        return &identities.dense[static_cast<size_t>(key.pathID)];
    auto found = identities.sparse.find(key.pathID);
    return found != identities.sparse.end() ? &found->second : nullptr;
}

// Visits the array in path ID order and then the map. The visit must not add or remove identities
// of this file, as both containers are being walked.
template<class Visit>
void PersistentManager::ForEachIdentity(int index, Visit visit)
{
    if (index < 0 || static_cast<size_t>(index) >= m_FileIdentities.size())
        return;
    FileIdentities& identities = m_FileIdentities[static_cast<size_t>(index)];
    for (size_t pathID = 0; pathID < identities.dense.size(); ++pathID)
        if (identities.dense[pathID] != 0)
            visit(static_cast<int64_t>(pathID), identities.dense[pathID]);
    for (const auto& entry : identities.sparse)
        visit(entry.first, entry.second);
}

// Asking for the ID of a new key creates the identity. Whether the file can be opened or holds the
// object is not checked.
int32_t PersistentManager::InstanceIDForKey(const SerializedObjectKey& key)
{
    if (key.serializedFileIndex == -1)
        return 0;
    Mutex::AutoLock lock(m_StreamMutex);
    return InstanceIDForKeyLocked(key);
}

int32_t PersistentManager::InstanceIDForKeyLocked(const SerializedObjectKey& key)
{
    if (key.serializedFileIndex == -1)
        return 0;
    // The file being preallocated gets its IDs by arithmetic, and nothing is stored for them: with
    // a start of 102, path ID 3 gives 108. The sum is unsigned so that a large path ID wraps
    // instead of overflowing a signed integer.
    if (m_PreallocatedFile != -1 && key.serializedFileIndex == m_PreallocatedFile)
        return static_cast<int32_t>(static_cast<uint32_t>(m_PreallocatedStart) + 2u * static_cast<uint32_t>(key.pathID));
    if (const int32_t* found = FindIdentity(key))
        return *found;
    // Steps of 2 keep the IDs even: after 10 comes 12. SetIdentity must see the raised value,
    // because SetKeyOfID uses a page only for IDs up to m_HighestID.
    m_HighestID += 2;
    SetIdentity(key, m_HighestID);
    return m_HighestID;
}

void PersistentManager::InstanceIDsForKeysLocked(int index, const int64_t* pathIDs, int count, int32_t* instanceIDs)
{
    // A negative index has no identities and the preallocated file computes its IDs, so both are
    // answered one by one by the general function.
    if (index < 0 || index == m_PreallocatedFile)
    {
        for (int i = 0; i < count; ++i)
            instanceIDs[i] = InstanceIDForKeyLocked(SerializedObjectKey {index, pathIDs[i]});
        return;
    }
    // The reference stays good for the whole loop: the calls below use the same index, whose
    // identities now exist, so the list of identities is not extended again.
    FileIdentities& identities = IdentitiesOf(index);
    for (int i = 0; i < count; ++i)
    {
        // The fast path returns how many IDs it filled, and i moves on to the first path ID it
        // could not serve. If the fifth of ten lies beyond the array, it returns 4 and the code
        // below handles number 4. That may grow the array, and the fast path resumes, or put an
        // entry in the map, and the loop goes on singly.
        if (identities.sparse.empty() && m_IDToKey.Empty())
        {
            i += InstanceIDsInPlace(index, identities, pathIDs + i, count - i, instanceIDs + i);
            if (i == count)
                break;
        }
        const int64_t pathID = pathIDs[i];
        // With the map empty, a 0 in the array proves that the path ID has no identity yet. With
        // entries in the map the 0 could hide one, so the general function, which asks both, takes
        // over.
        if (pathID >= 0 && static_cast<uint64_t>(pathID) < identities.dense.size() && identities.sparse.empty() && m_HighestID < INT32_MAX - 1)
        {
            int32_t& slot = identities.dense[static_cast<size_t>(pathID)];
            if (slot == 0)
            {
                m_HighestID += 2;
                slot = m_HighestID;
                SetKeyOfID(m_HighestID, SerializedObjectKey {index, pathID});
            }
            instanceIDs[i] = slot;
        }
        else
            instanceIDs[i] = InstanceIDForKeyLocked(SerializedObjectKey {index, pathID});
    }
}

// The common case in place: the array alone answers, and a new ID's key goes straight to its
// page (no map holds it: both are empty). Nothing here resizes the array or adds to a map, so
// their state is read once, not again after every store.
int PersistentManager::InstanceIDsInPlace(int index, FileIdentities& identities, const int64_t* pathIDs, int count, int32_t* instanceIDs)
{
    // The highest ID is counted in a local and stored once at the end. Until then m_HighestID is
    // behind the IDs already written to the array and pages, so nothing in the loop may hand out
    // IDs through other methods.
    int32_t highest = m_HighestID;
    // IDs handed out here are positive and even: only then do the pages hold their keys.
    if (highest < 0 || (highest & 1) != 0)
        return 0;
    int32_t* const dense = identities.dense.data();
    const uint64_t denseSize = identities.dense.size();
    SerializedObjectKey* page = nullptr;
    size_t pageNumber = SIZE_MAX;
    int i = 0;
    for (; i < count; ++i)
    {
        const int64_t pathID = pathIDs[i];
        // A path ID that the array does not cover, or an ID range near its end, stops the run. The
        // caller handles that one itself, as growing the array here would invalidate the dense
        // pointer and size.
        if (pathID < 0 || static_cast<uint64_t>(pathID) >= denseSize || highest >= INT32_MAX - 1)
            break;
        int32_t& slot = dense[static_cast<size_t>(pathID)];
        if (slot == 0)
        {
            highest += 2;
            slot = highest;
            // New IDs follow each other in steps of 2, so their slots are consecutive. The page is
            // fetched again only when a slot crosses into another one; SIZE_MAX as the first page
            // number forces the first fetch.
            const uint32_t keySlot = static_cast<uint32_t>(highest) >> 1;
            if ((keySlot >> kIDKeyPageShift) != pageNumber)
            {
                pageNumber = keySlot >> kIDKeyPageShift;
                page = KeyPage(pageNumber);
            }
            SerializedObjectKey& kept = page[keySlot & ((1u << kIDKeyPageShift) - 1)];
            kept.serializedFileIndex = index;
            kept.pathID = pathID;
        }
        instanceIDs[i] = slot;
    }
    // Stored before returning because the caller may hand out its next ID from m_HighestID.
    m_HighestID = highest;
    return i;
}

void PersistentManager::SetIdentity(const SerializedObjectKey& key, int32_t instanceID)
{
    FileIdentities& identities = IdentitiesOf(key.serializedFileIndex);
    const SerializedFile* file = static_cast<size_t>(key.serializedFileIndex) < m_Streams.size() ? m_Streams[static_cast<size_t>(key.serializedFileIndex)].file : nullptr;
    // The array takes path IDs below 4096, or below twice the object count of a larger open file:
    // 10000 objects raise the limit to 20000. A few huge path IDs thus go to the map instead of
    // forcing a huge array. While the file is closed the lower limit applies.
    const int64_t denseLimit = std::max<int64_t>(kMinDensePathIDs, file != nullptr ? 2 * static_cast<int64_t>(file->GetObjects().size()) : 0);
    // An instance ID of 0 means none in the array, so such an identity stays in the map.
    if (instanceID != 0 && key.pathID >= 0 && (key.pathID < denseLimit || static_cast<uint64_t>(key.pathID) < identities.dense.size()))
    {
        // At least doubling keeps repeated growth cheap. An array of 4000 places asked for path ID
        // 4050 grows to 8000, and the new places hold 0, meaning none.
        if (identities.dense.size() <= static_cast<uint64_t>(key.pathID))
            identities.dense.resize_initialized(std::max(static_cast<size_t>(key.pathID) + 1, identities.dense.size() * 2), 0);
        identities.dense[static_cast<size_t>(key.pathID)] = instanceID;
        // The map may still hold this path ID from before the array reached it. FindIdentity would
        // no longer see that entry, but ForEachIdentity would visit the object twice.
        if (!identities.sparse.empty())
            identities.sparse.erase(key.pathID);
    }
    else
        identities.sparse[key.pathID] = instanceID;
    // The reverse direction is recorded in the same call, so an ID and its key can be found from
    // each other.
    SetKeyOfID(instanceID, key);
}

void PersistentManager::EraseKey(const SerializedObjectKey& key)
{
    int32_t* found = FindIdentity(key);
    if (found == nullptr)
        return;
    // Must come first: found points at the stored ID, and the steps below overwrite it or free the
    // map entry that holds it.
    EraseKeyOfID(*found);
    FileIdentities& identities = m_FileIdentities[static_cast<size_t>(key.serializedFileIndex)];
    // The address tells where the ID was found. Only if it is the array's own place is it zeroed;
    // otherwise the entry is in the map.
    if (key.pathID >= 0 && static_cast<uint64_t>(key.pathID) < identities.dense.size() && found == &identities.dense[static_cast<size_t>(key.pathID)])
        *found = 0;
    else
        identities.sparse.erase(key.pathID);
}

// Registers the path if it is new and gives the object an ID without opening the file, so an ID
// can exist before its file does.
int32_t PersistentManager::InstanceIDForPathAndPathID(const char* path, int64_t pathID)
{
    Mutex::AutoLock lock(m_StreamMutex);
    const int index = PathToFileIndex(path, true);
    return InstanceIDForKey(SerializedObjectKey {index, pathID});
}

int32_t PersistentManager::LocalRefToInstanceID(int32_t fileIndex, int32_t fileID, int64_t pathID)
{
    // Path ID 0 is the null reference, whatever file it names.
    if (pathID == 0)
        return 0;
    Mutex::AutoLock lock(m_StreamMutex);
    // A file index of -1 means the file whose object is being read at the moment, which
    // ReadPendingObject and ReloadFromDisk record for the time of the read. With no read going on,
    // the result is 0.
    if (fileIndex == -1)
        fileIndex = m_LoadingFileIndex;
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_LocalToGlobal.size())
        return 0;
    int32_t global = fileIndex;
    // File ID 0 is the file itself, and other numbers are looked up among its externals. If
    // external 1 of file 3 is file 7, the reference (1, 42) read from file 3 becomes the key {7,
    // 42}. An unknown number gives 0, the null reference.
    if (fileID != 0)
    {
        const int32_t* found = FindInTable(m_LocalToGlobal[static_cast<size_t>(fileIndex)], fileID);
        if (found == nullptr)
            return 0;
        global = *found;
    }
    return InstanceIDForKey(SerializedObjectKey {global, pathID});
}

void PersistentManager::InstanceIDToLocalRef(int32_t instanceID, int32_t& fileID, int64_t& pathID)
{
    // Starts from the null reference, which remains the answer for ID 0, for an ID without a key
    // and when no file is being written.
    fileID = 0;
    pathID = 0;
    if (instanceID == 0)
        return;
    Mutex::AutoLock lock(m_StreamMutex);
    const SerializedObjectKey key = KeyForInstanceID(instanceID);
    if (key.serializedFileIndex < 0 || m_WritingFileIndex < 0)
        return;
    IndexTable& globalToLocal = m_GlobalToLocal[static_cast<size_t>(m_WritingFileIndex)];
    if (const int32_t* found = FindInTable(globalToLocal, key.serializedFileIndex))
        fileID = *found;
    else
    {
        // The file being written refers to this one for the first time. It is added as an
        // external, and both tables record its number, so later references to the same file take
        // the branch above.
        const FileIdentifier identifier = FileIndexToFileIdentifier(key.serializedFileIndex);
        ExternalFileRef external;
        external.pathName = identifier.pathName;
        external.type = identifier.type;
        memcpy(external.guid, identifier.guid, sizeof(external.guid));
        SerializedFile* written = m_WritingFile != nullptr ? m_WritingFile : m_Streams[static_cast<size_t>(m_WritingFileIndex)].file;
        // With no file at hand to add the external to, the number is the size of the table. When
        // the table has only the entry of the file itself, the next number is 1.
        fileID = written != nullptr ? written->AddExternal(external) : static_cast<int32_t>(globalToLocal.size());
        SetInTable(m_GlobalToLocal[static_cast<size_t>(m_WritingFileIndex)], key.serializedFileIndex, fileID);
        SetInTable(m_LocalToGlobal[static_cast<size_t>(m_WritingFileIndex)], fileID, key.serializedFileIndex);
    }
    pathID = key.pathID;
}

// Finds the file for a key, opening it if needed. Null covers a negative or unknown index, a file
// that can't be opened, an absent path ID and an object marked as destroyed, so callers need only
// this one check.
SerializedFile* PersistentManager::FileHoldingObject(const SerializedObjectKey& key)
{
    Mutex::AutoLock lock(m_StreamMutex);
    if (key.serializedFileIndex < 0 || static_cast<size_t>(key.serializedFileIndex) >= m_Streams.size())
        return nullptr;
    StreamSlot& slot = GetStream(key.serializedFileIndex);
    if (slot.file == nullptr || !slot.file->HasObject(key.pathID))
        return nullptr;
    // The file's own table still lists destroyed objects, so they are filtered out here. The
    // search is linear.
    if (slot.destroyedPathIDs != nullptr && std::find(slot.destroyedPathIDs->begin(), slot.destroyedPathIDs->end(), key.pathID) != slot.destroyedPathIDs->end())
        return nullptr;
    return slot.file;
}

// Reads the class from the file's table and makes no object, though it may open the file.
const RuntimeTypeInfo* PersistentManager::StoredClassOfInstanceID(int32_t instanceID)
{
    Mutex::AutoLock lock(m_StreamMutex);
    const SerializedObjectKey key = KeyForInstanceID(instanceID);
    SerializedFile* file = FileHoldingObject(key);
    return file != nullptr ? file->StoredClassOf(key.pathID) : nullptr;
}

void PersistentManager::StoredClassesOfInstanceIDs(const int32_t* instanceIDs, int count, dynamic_array<const RuntimeTypeInfo*>& classes, dynamic_array<SerializedObjectKey>* keys)
{
    Mutex::AutoLock lock(m_StreamMutex);
    // One entry is appended for each ID, null when there is no stored object, so the results line
    // up with the input by position. A key is appended even for an ID without one, and then has
    // file index -1.
    for (int i = 0; i < count; ++i)
    {
        const SerializedObjectKey key = KeyForInstanceID(instanceIDs[i]);
        SerializedFile* file = FileHoldingObject(key);
        classes.push_back(file != nullptr ? file->StoredClassOf(key.pathID) : nullptr);
        if (keys != nullptr)
            keys->push_back(key);
    }
}

const RuntimeTypeInfo* PersistentManager::StoredClassAtPath(const char* path, int64_t pathID)
{
    Mutex::AutoLock lock(m_StreamMutex);
    const int index = PathToFileIndex(path, true);
    SerializedFile* file = index >= 0 ? FileHoldingObject(SerializedObjectKey {index, pathID}) : nullptr;
    return file != nullptr ? file->StoredClassOf(pathID) : nullptr;
}

void PersistentManager::ListPathIDsInFile(const char* path, dynamic_array<int64_t>& pathIDs)
{
    Mutex::AutoLock lock(m_StreamMutex);
    const int index = PathToFileIndex(path, true);
    if (index < 0)
        return;
    StreamSlot& slot = GetStream(index);
    if (slot.file == nullptr)
        return;
    // The list is appended to. What the caller had in it lies before this position and is not
    // filtered.
    const size_t first = pathIDs.size();
    slot.file->CollectProducibleObjects(pathIDs);
    if (slot.destroyedPathIDs == nullptr || slot.destroyedPathIDs->empty())
        return;
    const dynamic_array<int64_t>& destroyed = *slot.destroyedPathIDs;
    // Compacts in place, which works because the write position never passes the read position. If
    // 5, 6 and 7 were listed and 6 is destroyed, 7 moves to the place of 6 and the list becomes
    // one shorter.
    size_t kept = first;
    for (size_t i = first; i < pathIDs.size(); ++i)
        if (std::find(destroyed.begin(), destroyed.end(), pathIDs[i]) == destroyed.end())
            pathIDs[kept++] = pathIDs[i];
    pathIDs.resize_uninitialized(kept);
}

void PersistentManager::ListObjectsInFile(const char* path, dynamic_array<int64_t>& pathIDs, dynamic_array<const RuntimeTypeInfo*>& classes)
{
    Mutex::AutoLock lock(m_StreamMutex);
    // Only the path IDs added by this call get a class, so entries from before are not counted
    // twice when the same lists are used for several files.
    const size_t first = pathIDs.size();
    ListPathIDsInFile(path, pathIDs);
    SerializedFile* file = SerializedFileForPath(path);
    for (size_t i = first; i < pathIDs.size(); ++i)
        classes.push_back(file != nullptr ? file->StoredClassOf(pathIDs[i]) : nullptr);
}

void PersistentManager::ListLoadedInstanceIDsOfFile(const char* path, std::set<int32_t>& instanceIDs)
{
    Mutex::AutoLock lock(m_StreamMutex);
    const int index = PathToFileIndex(path, false);
    if (index < 0)
        return;
    // Works on the identities, not on the file, so objects are found after their file was
    // unloaded. Objects that are still pending are left out, since they are not yet in the
    // instance-ID table.
    ForEachIdentity(index, [&](int64_t, int32_t instanceID) {
        if (Object::IDToPointer(instanceID) != nullptr)
            instanceIDs.insert(instanceID);
    });
}

// Checks that the object could be made, without making it: it is stored, its class is not abstract
// and there is a factory.
bool PersistentManager::IsStoredObjectAvailable(int32_t instanceID)
{
    const RuntimeTypeInfo* type = StoredClassOfInstanceID(instanceID);
    return type != nullptr && !type->isAbstract && type->factory != nullptr;
}

bool PersistentManager::ForgetInstanceIDsOfFile(const char* path)
{
    Mutex::AutoLock lock(m_StreamMutex);
    const int index = PathToFileIndex(path, false);
    if (index < 0)
        return false;
    // The keys are erased while the identities still list the IDs; cleared first, they would leave
    // those keys behind. Afterwards the same stored object gets a new instance ID when it is asked
    // for. The result says only whether the path was known.
    ForEachIdentity(index, [&](int64_t, int32_t instanceID) {
        const SerializedObjectKey* found = FindKeyOfID(instanceID);
        if (found == nullptr)
            return;
        if (found->serializedFileIndex != index)
            LogError("i->first.serializedFileIndex != serializedFileIndex");
        EraseKeyOfID(instanceID);
    });
    if (static_cast<size_t>(index) < m_FileIdentities.size())
    {
        m_FileIdentities[static_cast<size_t>(index)].dense.clear();
        m_FileIdentities[static_cast<size_t>(index)].sparse.clear();
    }
    return true;
}

void PersistentManager::DropFileIdentity(int32_t instanceID, int mode)
{
    Object* live = Object::IDToPointer(instanceID);
    // A live object that is not persistent is left alone. An ID with no live object goes on, so
    // the identity of an object that isn't loaded can be dropped too.
    if (live != nullptr && !live->IsPersistent())
        return;
    Mutex::AutoLock lock(m_StreamMutex);
    const SerializedObjectKey key = KeyForInstanceID(instanceID);
    // Mode 1 also records the stored object as destroyed, so that FileHoldingObject and the
    // listings pass over it although the open file still contains it. This needs the key, so it
    // comes before EraseKey.
    if (mode == 1 && key.serializedFileIndex >= 0)
    {
        StreamSlot& slot = m_Streams[static_cast<size_t>(key.serializedFileIndex)];
        if (slot.file != nullptr)
        {
            if (slot.destroyedPathIDs == nullptr)
                slot.destroyedPathIDs = new dynamic_array<int64_t>(kMemSerialization);
            slot.destroyedPathIDs->push_back(key.pathID);
        }
    }
    EraseKey(key);
    if (live != nullptr)
        Object::SetPersistentFlag(live, false);
}

// --- Loading -------------------------------------------------------------------------------

void PersistentManager::RegisterObject(Object& object)
{
    // The insert takes no lock of its own, so the object creation lock is held around it.
    LockObjectCreation();
    Object::InsertIntoInstanceIDTableNoLock(&object);
    UnlockObjectCreation();
}

Object* PersistentManager::LoadObject(int32_t instanceID)
{
    // An object already read, perhaps by another thread, is finished here under the integration
    // mutex alone, without waiting for the stream mutex or touching the file.
    if (Object* integrated = IntegratePendingObject(instanceID))
        return integrated;
    Mutex::AutoLock lock(m_StreamMutex);
    // The index is set only during a read, and the stream mutex is held all that time. Another
    // thread would have waited at the lock, so a set index means that this very thread is calling
    // from inside a read.
    if (m_LoadingFileIndex != -1)
    {
        LogError("Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# classes may not load objects either. See stacktrace.)");
        return nullptr;
    }
    Object* object = ReadObjectOnly(instanceID);
    // Reading the object may have made others pending through its references. They are read and
    // woken together with it before the caller gets the object. With nothing read, other pending
    // objects are left as they are.
    if (object != nullptr)
        LoadPendingAndIntegrate();
    return object;
}

// Reads the object but leaves it pending: it is neither registered nor woken until an integration
// takes it. An object that was read before is returned without a second read.
Object* PersistentManager::ReadObjectOnly(int32_t instanceID)
{
    Mutex::AutoLock lock(m_StreamMutex);
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        IntegrationEntry* entry = FindPending(instanceID);
        if (entry != nullptr && entry->readComplete)
            return entry->object;
    }
    const SerializedObjectKey key = KeyForInstanceID(instanceID);
    if (key.serializedFileIndex < 0)
        return nullptr;
    return LoadObjectFromFile(instanceID, key, nullptr, true);
}

PersistentManager::IntegrationEntry* PersistentManager::FindOrProducePending(SerializedFile& file, const SerializedObjectKey& key, int32_t instanceID, bool started)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    return FindOrProducePendingLocked(file, key, instanceID, started);
}

PersistentManager::IntegrationEntry* PersistentManager::FindOrProducePendingLocked(SerializedFile& file, const SerializedObjectKey& key, int32_t instanceID, bool started)
{
    return FindOrProducePendingLocked(file, key, instanceID, IntegrationTable::StoredHash(instanceID), started);
}

PersistentManager::IntegrationEntry* PersistentManager::FindOrProducePendingLocked(SerializedFile& file, const SerializedObjectKey& key, int32_t instanceID, uint32_t hash, bool started, const ObjectEntry* row)
{
    // An ID inside the run has its place by position, so the hash matters only for IDs outside it.
    // This is why a load that uses a run may pass 0 as the hash.
    IntegrationEntry* slot = RunSlot(instanceID);
    if (IntegrationEntry* entry = FindPendingAt(slot, instanceID, hash))
    {
        // The caller is about to read the object itself, so ReadPendingObjects must no longer pick
        // it up.
        if (started)
            entry->readStarted = true;
        return entry;
    }
    const uint64_t changes = m_IntegrationChanges;
    Object* object = row != nullptr ? ProduceObjectForFile(*this, file, key.serializedFileIndex, *row, instanceID, kCreateObjectFromNonMainThread)
                                    : ProduceObjectForFile(*this, file, key.serializedFileIndex, key.pathID, instanceID, kCreateObjectFromNonMainThread);
    if (object == nullptr)
        return nullptr;
    // The object was made only because something refers to it. The flag tells ReadPendingObjects
    // that a walk over the pending entries is worthwhile.
    if (!started)
        m_HasUnstartedEntries = true;
    if (slot != nullptr)
    {
        // As the table's insert does, an entry that producing the object put there stays.
        // Field by field: a copy of an entry built on the stack reads it back in wider pieces
        // than it was written, which stalls each store.
        if (slot->object == nullptr)
        {
            slot->instanceID = instanceID;
            slot->object = object;
            slot->tree = nullptr;
            slot->readWithTypeTree = false;
            slot->readComplete = false;
            slot->readStarted = started;
            ++m_RunCount;
        }
        ++m_IntegrationChanges;
        return slot;
    }
    const IntegrationEntry entry {instanceID, object, nullptr, false, false, started};
    // Still absent unless producing the object changed the table.
    IntegrationEntry* inserted = changes == m_IntegrationChanges ? &m_Integration.InsertAbsentStored(instanceID, hash, entry) : m_Integration.Insert(instanceID, entry).first;
    ++m_IntegrationChanges;
    return inserted;
}

// Timed by its callers: the batch loops time a whole batch, not each object.
void PersistentManager::ReadPendingObject(SerializedFile& file, const SerializedObjectKey& key, bool persistent, Object& object, PendingRead& read, const ObjectEntry* row, int preparation)
{
    // The loading file index lets references resolve against the right file and lets LoadObject
    // notice a nested load. The previous value is put back afterwards, not -1, so that an outer
    // read would keep its own.
    const int previous = m_LoadingFileIndex;
    m_LoadingFileIndex = key.serializedFileIndex;
    // References met while reading resolve to pending objects, read afterwards in file order.
    if (row != nullptr)
        file.ReadObject(*row, true, persistent, &read.tree, &read.checked, object);
    else
        file.ReadObject(key.pathID, true, persistent, &read.tree, &read.checked, object);
    m_LoadingFileIndex = previous;
    // The batch loops work out the mode once and pass it; 0 means that it is worked out here.
    object.LoadingPreparation(preparation != 0 ? preparation : LoadingPreparationMode());
}

void PersistentManager::MarkPendingObjectRead(int32_t instanceID, IntegrationEntry* entry, uint64_t changes, const PendingRead& read)
{
    // The entry found before the read is still the object's while the table is unchanged;
    // else it is looked up again.
    if (changes != m_IntegrationChanges)
        entry = FindPending(instanceID);
    if (entry != nullptr)
    {
        entry->tree = read.tree;
        entry->readWithTypeTree = read.checked;
        entry->readComplete = true;
    }
}

// Loads one object into its pending entry. A null file is looked up from the key. The integration
// mutex is held before and after the read but not during it, so a long read does not itself keep
// other threads from the pending table.
Object* PersistentManager::LoadObjectFromFile(int32_t instanceID, const SerializedObjectKey& key, SerializedFile* file, bool persistent)
{
    Mutex::AutoLock lock(m_StreamMutex);
    if (file == nullptr)
        file = FileHoldingObject(key);
    if (file == nullptr)
        return nullptr;
    IntegrationEntry* entry = nullptr;
    uint64_t changes = 0;
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        // The entry is marked as started before the mutex is released, so a walk in
        // ReadPendingObjects that happens during this read does not start it a second time.
        entry = FindOrProducePendingLocked(*file, key, instanceID, true);
        if (entry == nullptr)
            return nullptr;
        if (entry->readComplete)
            return entry->object;
        // Remembered before the mutex is let go. Once the read is over, a different count means
        // that the entry may have moved or gone, and MarkPendingObjectRead then looks it up again.
        changes = m_IntegrationChanges;
    }
    // Taken from the entry now, because the entry may not survive the read; the object itself does
    // not move with the table.
    Object* object = entry->object;
    PendingRead read;
    {
        workclock::Scope timed(workclock::kObjectLoad);
        ReadPendingObject(*file, key, persistent, *object, read);
    }
    Mutex::AutoLock integration(m_IntegrationMutex);
    MarkPendingObjectRead(instanceID, entry, changes, read);
    return object;
}

Object* PersistentManager::LoadObjectInBatch(int32_t instanceID, const SerializedObjectKey& key, SerializedFile* file, bool persistent)
{
    return LoadObjectInBatch(instanceID, IntegrationTable::StoredHash(instanceID), key, file, persistent);
}

// The same steps as LoadObjectFromFile without locks or timing: the caller must hold the stream
// and the integration mutex, as the batch loops do. The hash must be that of the ID unless the ID
// lies in the run. A row spares the search for the path ID in the file's table.
Object* PersistentManager::LoadObjectInBatch(int32_t instanceID, uint32_t hash, const SerializedObjectKey& key, SerializedFile* file, bool persistent, const ObjectEntry* row, int preparation)
{
    if (file == nullptr)
        file = FileHoldingObject(key);
    if (file == nullptr)
        return nullptr;
    IntegrationEntry* entry = FindOrProducePendingLocked(*file, key, instanceID, hash, true, row);
    if (entry == nullptr)
        return nullptr;
    Object* object = entry->object;
    if (entry->readComplete)
        return object;
    const uint64_t changes = m_IntegrationChanges;
    PendingRead read;
    ReadPendingObject(*file, key, persistent, *object, read, row, preparation);
    MarkPendingObjectRead(instanceID, entry, changes, read);
    return object;
}

Object* PersistentManager::FindOrPreallocateObject(int32_t instanceID)
{
    {
        // Live and pending objects are checked under one hold of the mutex. IntegratePendingObject
        // moves an object from one state to the other under the same mutex, so it can't be missed
        // in between.
        Mutex::AutoLock integration(m_IntegrationMutex);
        LockObjectCreation();
        Object* live = Object::IDToPointer(instanceID);
        UnlockObjectCreation();
        if (live != nullptr)
            return live;
        if (IntegrationEntry* entry = FindPending(instanceID))
            return entry->object;
    }
    // The integration mutex was released above, so that the stream mutex can be taken first as in
    // the load paths. If another thread made the object pending meanwhile, FindOrProducePending
    // finds that entry instead of making a second object.
    Mutex::AutoLock lock(m_StreamMutex);
    const SerializedObjectKey key = KeyForInstanceID(instanceID);
    SerializedFile* file = FileHoldingObject(key);
    if (file == nullptr)
        return nullptr;
    // The object is only reserved, not read: it comes back empty and ReadPendingObjects fills it
    // later. This allows objects that refer to each other to be loaded without a nested read.
    IntegrationEntry* entry = FindOrProducePending(*file, key, instanceID, false);
    return entry != nullptr ? entry->object : nullptr;
}

Object* PersistentManager::FindLoadedPendingObject(int32_t instanceID)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    IntegrationEntry* entry = FindPending(instanceID);
    // An object that was produced but not yet read is reported as null, so callers don't get an
    // empty one.
    return entry != nullptr && entry->readComplete ? entry->object : nullptr;
}

PersistentManager::IntegrationEntry* PersistentManager::FindPending(int32_t instanceID)
{
    return FindPendingAt(RunSlot(instanceID), instanceID, IntegrationTable::StoredHash(instanceID));
}

void PersistentManager::ErasePending(int32_t instanceID)
{
    // An ID that the run covers has its entry there and not in the table, so nothing is left to
    // erase after its slot is emptied. The change and erasure counts are raised by the callers,
    // which must do so whenever they erase.
    if (IntegrationEntry* slot = RunSlot(instanceID))
    {
        if (slot->object != nullptr)
        {
            *slot = IntegrationEntry {};
            --m_RunCount;
        }
        return;
    }
    m_Integration.Erase(instanceID);
}

// Also ends the run, so the IDs pending next go to the table until another run starts. The objects
// are not deleted; the caller has taken them over before.
void PersistentManager::ClearPending()
{
    m_Integration.Clear();
    m_Run.clear_dealloc();
    m_RunFirst = 0;
    m_RunCount = 0;
}

// Visits the filled slots of the run, in order of ID, and then the table. The caller holds the
// integration mutex, and the visit must not insert or erase entries.
template<class Visit>
void PersistentManager::ForEachPending(Visit visit)
{
    if (m_RunCount != 0)
        for (IntegrationEntry& slot : m_Run)
            if (slot.object != nullptr)
                visit(slot);
    for (auto& bucket : m_Integration)
        visit(bucket.value);
}

bool PersistentManager::StartRun(const int32_t* instanceIDs, int count)
{
    // Zeros stand for IDs that are already loaded or pending. They may lie anywhere in the list
    // and leave a gap in the run; a list of nothing but zeros needs no run.
    int first = 0;
    while (first < count && instanceIDs[first] == 0)
        ++first;
    if (first == count)
        return false;
    // The ID that position 0 has or would have. For {0, 14, 0, 18} the first ID is at position 1,
    // so the start is 14 - 2 = 12, and position 3 must hold 12 + 6 = 18, which it does. For {10,
    // 14} position 1 would have to hold 12, so there is no run. The start may fall below the range
    // of an ID, hence 64 bits.
    const int64_t start = static_cast<int64_t>(instanceIDs[first]) - 2 * static_cast<int64_t>(first);
    for (int i = first; i < count; ++i)
        if (instanceIDs[i] != 0 && static_cast<int64_t>(instanceIDs[i]) != start + 2 * static_cast<int64_t>(i))
            return false;
    m_Run.clear_dealloc();
    // One slot for each position, gaps included, so an ID's slot follows from its distance to the
    // start, halved. A slot with a null object is empty.
    m_Run.resize_initialized(static_cast<size_t>(count), IntegrationEntry {}, true);
    m_RunFirst = start;
    m_RunCount = 0;
    return true;
}

void PersistentManager::ReadPendingObjects()
{
    Mutex::AutoLock lock(m_StreamMutex);
    dynamic_array<std::pair<SerializedObjectKey, int32_t>> pending(kMemTempAlloc);
    // Reading one set of objects can make more pending through their references, so the walk is
    // repeated until it finds nothing unstarted.
    while (true)
    {
        pending.clear();
        pending.reserve(100);
        {
            Mutex::AutoLock integration(m_IntegrationMutex);
            // Only an entry inserted unstarted since the last walk can still be unstarted.
            if (m_HasUnstartedEntries)
            {
                m_HasUnstartedEntries = false;
                ForEachPending([&](IntegrationEntry& entry) {
                    if (!entry.readStarted)
                    {
                        // A pending object is read once: a failed read is not retried.
                        entry.readStarted = true;
                        pending.push_back(std::make_pair(SerializedObjectKey(), entry.instanceID));
                    }
                });
            }
        }
        if (pending.empty())
            return;
        size_t kept = 0;
        for (auto& item : pending)
        {
            item.first = KeyForInstanceID(item.second);
            // An ID without a stored key can't be read. It is dropped from this list but its entry
            // stays pending, already marked as started, so it does not bring the loop round again.
            if (item.first.serializedFileIndex >= 0)
                pending[kept++] = item;
        }
        pending.erase(pending.begin() + kept, pending.end());
        // Sorted by key, so the objects are read in file order and not in the order in which the
        // pending table happens to hold them.
        std::sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& item : pending)
            LoadObjectFromFile(item.second, item.first, nullptr, true);
    }
}

void PersistentManager::LoadPendingAndIntegrate()
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    // Objects are woken after the pending table was emptied. Any that become pending while others
    // wake are caught by the next turn. The methods here that call this hold the stream mutex
    // already, which keeps it ahead of the integration mutex.
    while (GetPendingObjectCount() != 0)
    {
        ReadPendingObjects();
        IntegrateAllPendingObjects();
    }
}

// As awake items, made while each object is at hand; with the table's count of erasures when
// the load began on an empty table.
struct PersistentManager::LoadedObjects
{
    dynamic_array<AwakeQueue::Item> items {kMemTempAlloc};
    uint64_t erasures = 0;
};

void PersistentManager::IntegrateAllPendingObjects()
{
    IntegrateAllPendingObjects(nullptr);
}

void PersistentManager::IntegrateAllPendingObjects(LoadedObjects* loaded)
{
    workclock::Scope timed(workclock::kObjectLoad);
    AwakeQueue queue(kMemTempAlloc);
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        // A load that began with nothing pending, with nothing taken out since, holds every
        // pending object: its list, in file order, stands for them (the table's order is
        // scattered).
        if (loaded != nullptr && loaded->erasures == m_IntegrationErasures && loaded->items.size() == GetPendingObjectCount())
            queue.AddItems(std::move(loaded->items));
        else
        {
            // Gathered first, so that each object can be fetched a few ahead of its use (in
            // table order they lie scattered) and each group grown once.
            dynamic_array<Object*> objects(kMemTempAlloc);
            objects.reserve(GetPendingObjectCount());
            ForEachPending([&](IntegrationEntry& entry) { objects.push_back(entry.object); });
            queue.AddAll(objects.data(), objects.size());
        }
        // The queue has the objects now. The table is emptied before any of them wakes, so what
        // becomes pending from then on starts a fresh table and is not lost by a later clear.
        ClearPending();
        ++m_IntegrationChanges;
        ++m_IntegrationErasures;
    }
    // All objects are registered before the first one wakes, so that one that wakes can find the
    // others by their IDs.
    queue.RegisterAll();
    queue.AwakeAllSorted();
}

Object* PersistentManager::IntegratePendingObject(int32_t instanceID)
{
    m_IntegrationMutex.Lock();
    IntegrationEntry* entry = FindPending(instanceID);
    if (entry == nullptr || !entry->readComplete)
    {
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    Object* object = entry->object;
    // The object pointer was copied first, since the entry is no longer valid after this.
    ErasePending(instanceID);
    ++m_IntegrationChanges;
    ++m_IntegrationErasures;
    // Registered before the mutex is released: a thread that no longer finds the object pending
    // then finds it in the instance-ID table and does not make a second one.
    RegisterObject(*object);
    m_IntegrationMutex.Unlock();
    // Called without the integration mutex taken above, so other threads may use the pending table
    // meanwhile.
    object->OnLoaded(3);
    return object;
}

// Moves the listed objects from the pending table to the caller's queue, whether or not they have
// been read; registering and waking them is left to the caller. IDs that are not pending are
// passed over, and a repeated ID counts once because its entry is gone.
void PersistentManager::TakePendingObjects(const int32_t* instanceIDs, int count, AwakeQueue& queue)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    for (int i = 0; i < count; ++i)
        if (IntegrationEntry* entry = FindPending(instanceIDs[i]))
        {
            queue.Add(*entry->object);
            ErasePending(instanceIDs[i]);
            ++m_IntegrationChanges;
            ++m_IntegrationErasures;
        }
}

void PersistentManager::ListPendingObjectsInOrder(dynamic_array<int32_t>& instanceIDs)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    // The queue serves only to put the IDs in its order. It is neither registered nor woken, and
    // the objects stay pending.
    AwakeQueue queue(kMemTempAlloc);
    ForEachPending([&](IntegrationEntry& entry) { queue.Add(*entry.object); });
    queue.AppendInstanceIDs(instanceIDs);
}

// Known IDs are overwritten with 0 and not removed, so each position still matches the path ID
// beside it in LoadFileObjects and the gaps of a run.
void PersistentManager::DropKnownInstanceIDs(int32_t* instanceIDs, int count)
{
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        // Nothing pending (a load into a quiet manager): no ID can be.
        for (int i = 0; i < count && GetPendingObjectCount() != 0; ++i)
        {
            if (static_cast<size_t>(i) + kPrefetchAhead < static_cast<size_t>(count))
                m_Integration.Prefetch(instanceIDs[static_cast<size_t>(i) + kPrefetchAhead]);
            if (FindPending(instanceIDs[i]) != nullptr)
                instanceIDs[i] = 0;
        }
    }
    LockObjectCreation();
    ClearLoadedInstanceIDs(instanceIDs, count);
    UnlockObjectCreation();
}

bool PersistentManager::LoadObjectsByInstanceID(const int32_t* instanceIDs, int count, LoadProgress& progress, bool sort)
{
    if (count == 0)
        return true;
    Mutex::AutoLock lock(m_StreamMutex);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    // A copy, because known IDs are set to 0 in it and the caller's array must stay as it is.
    ids.assign(instanceIDs, instanceIDs + count);
    DropKnownInstanceIDs(ids.data(), count);
    dynamic_array<std::pair<SerializedObjectKey, int32_t>> list(kMemTempAlloc);
    list.reserve(ids.size());
    for (int32_t id : ids)
    {
        const SerializedObjectKey key = id != 0 ? KeyForInstanceID(id) : SerializedObjectKey {-1, 0};
        // An ID that is known or has no key keeps its place with a 0, so the progress still takes
        // one step for each ID the caller asked for.
        list.push_back(std::make_pair(key, key.serializedFileIndex >= 0 ? id : 0));
    }
    if (sort)
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Batches let other threads in between: 600 objects are loaded as 256, 256 and 88, and the
    // integration mutex is released after each batch.
    for (size_t first = 0; first < list.size(); first += kLoadBatch)
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        workclock::Scope timed(workclock::kObjectLoad);
        for (size_t i = first; i < std::min(list.size(), first + kLoadBatch); ++i)
        {
            progress.Step();
            if (list[i].second == 0)
                continue;
            if (Object* object = LoadObjectInBatch(list[i].second, list[i].first, nullptr, true))
                progress.ObjectLoaded(object);
        }
    }
    // Reads the objects that the loaded ones refer to. All of them stay pending, and integrating
    // them is up to the caller. The result is true even if some objects could not be made; those
    // are skipped.
    ReadPendingObjects();
    return true;
}

bool PersistentManager::LoadFileObjects(const char* path, const int64_t* pathIDs, int32_t* instanceIDs, int count, bool preallocate, LoadProgress& progress)
{
    return LoadFileObjects(path, pathIDs, instanceIDs, count, preallocate, progress, nullptr);
}

// Reads the listed objects of one file, or the whole file when count is -1, into pending entries
// that the caller integrates. False means that the file could not be opened; single objects that
// fail are skipped. A given instanceIDs array is overwritten, with 0 for objects already live or
// pending.
bool PersistentManager::LoadFileObjects(const char* path, const int64_t* pathIDs, int32_t* instanceIDs, int count, bool preallocate, LoadProgress& progress, LoadedObjects* loaded)
{
    Mutex::AutoLock lock(m_StreamMutex);
    const int index = PathToFileIndex(path, true);
    if (index < 0)
        return false;
    SerializedFile* file = GetStream(index).file;
    if (file == nullptr)
        return false;
    dynamic_array<int64_t> listed(kMemTempAlloc);
    dynamic_array<int32_t> ownIDs(kMemTempAlloc);
    if (count == -1)
    {
        ListPathIDsInFile(path, listed);
        pathIDs = listed.data();
        count = static_cast<int>(listed.size());
        // The caller could not know the number of objects, so the total grows here, before the
        // first step is taken.
        progress.total += static_cast<float>(count);
        // Every ID is written below, given or found.
        ownIDs.resize_uninitialized(listed.size());
        instanceIDs = ownIDs.data();
    }
    else if (instanceIDs == nullptr)
    {
        ownIDs.resize_uninitialized(static_cast<size_t>(count));
        instanceIDs = ownIDs.data();
    }
    if (preallocate)
    {
        int64_t largest = count > 0 ? pathIDs[0] : 0;
        for (int i = 1; i < count; ++i)
            largest = std::max(largest, pathIDs[i]);
        // Reserves an ID for each path ID from 0 to the largest. With a highest ID of 100 and the
        // path IDs 1, 2 and 5, the range is 10, the start 102 and the end 112, and the objects get
        // 104, 106 and 112. The next ID handed out elsewhere is 114.
        const uint32_t range = 2u * static_cast<uint32_t>(largest);
        m_PreallocatedStart = m_HighestID + 2;
        m_PreallocatedEnd = static_cast<int32_t>(static_cast<uint32_t>(m_PreallocatedStart) + range);
        m_HighestID = m_PreallocatedEnd;
        m_PreallocatedFile = index;
        for (int i = 0; i < count; ++i)
            instanceIDs[i] = static_cast<int32_t>(static_cast<uint32_t>(m_PreallocatedStart) + 2u * static_cast<uint32_t>(pathIDs[i]));
    }
    else
    {
        InstanceIDsForKeysLocked(index, pathIDs, count, instanceIDs);
        DropKnownInstanceIDs(instanceIDs, count);
    }
    bool inRun = false;
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        // The list, and the run, can stand for the pending objects only when there are none yet.
        const bool first = GetPendingObjectCount() == 0;
        inRun = first && StartRun(instanceIDs, count);
        if (!inRun)
            ReserveEntries(m_Integration, static_cast<size_t>(count));
        // Starting a run or rebuilding the table moves entries, so a pointer found before this
        // must be looked up again by whoever holds one.
        ++m_IntegrationChanges;
        if (loaded != nullptr && first)
        {
            loaded->erasures = m_IntegrationErasures;
            loaded->items.reserve(static_cast<size_t>(count));
        }
        else
            loaded = nullptr;
    }
    // Each ID is hashed once for its prefetch, lookup and insert in the table; the run needs
    // no hashes.
    dynamic_array<uint32_t> hashes(kMemTempAlloc);
    hashes.resize_uninitialized(inRun ? 0 : static_cast<size_t>(count));
    if (!inRun)
        StoredIntegerHashes(static_cast<size_t>(count), hashes.data(), [&](size_t i) { return instanceIDs[i]; });
    // Each object's row of the file's table, found once per batch where the read-ahead finds it.
    const ObjectEntry* rows[kLoadBatch];
    // The loading thread's, the same for every object.
    const int preparation = LoadingPreparationMode();
    for (size_t first = 0; first < static_cast<size_t>(count); first += kLoadBatch)
    {
        const size_t last = std::min(static_cast<size_t>(count), first + kLoadBatch);
        // Done before the integration mutex is taken, so the wait for the disk does not keep other
        // threads from the pending objects.
        file->ReadAhead(pathIDs + first, last - first, rows);
        Mutex::AutoLock integration(m_IntegrationMutex);
        workclock::Scope timed(workclock::kObjectLoad);
        for (size_t i = first; i < last; ++i)
        {
            if (!inRun && i + kPrefetchAhead < static_cast<size_t>(count))
                m_Integration.PrefetchStored(hashes[i + kPrefetchAhead]);
            progress.Step();
            // Already live or pending. The step above still counts, so the progress reaches its
            // total.
            if (instanceIDs[i] == 0)
                continue;
            // The objects of a preallocated load are read as not persistent, since their IDs are
            // only tied to the file while the load runs.
            if (Object* object = LoadObjectInBatch(instanceIDs[i], inRun ? 0 : hashes[i], SerializedObjectKey {index, pathIDs[i]}, file, !preallocate, rows[i - first], preparation))
            {
                // The path IDs are distinct, so each object stands for one entry.
                if (loaded != nullptr)
                    loaded->items.push_back(AwakeQueue::Item {object, object->GetInstanceID(), object->GetRuntimeType()});
                progress.ObjectLoaded(object);
            }
        }
    }
    file->DropReadAhead();
    ReadPendingObjects();
    if (preallocate)
    {
        // The range is closed only after ReadPendingObjects, because references within the file
        // are resolved through it until then. From here on KeyForInstanceID finds no key for these
        // IDs, while the objects keep them.
        m_PreallocatedStart = 0;
        m_PreallocatedEnd = 0;
        m_PreallocatedFile = -1;
    }
    return true;
}

bool PersistentManager::LoadWholeFile(const char* path)
{
    Mutex::AutoLock lock(m_StreamMutex);
    LoadProgress progress;
    LoadedObjects objects;
    const bool loaded = LoadFileObjects(path, nullptr, nullptr, -1, false, progress, &objects);
    // Runs even if the file could not be opened, and also wakes objects that were pending before
    // this load. If there were any, the list in objects was not filled and the pending table
    // itself is walked.
    IntegrateAllPendingObjects(&objects);
    return loaded;
}

bool PersistentManager::ReloadFromDisk(Object& object)
{
    Mutex::AutoLock lock(m_StreamMutex);
    const SerializedObjectKey key = KeyForInstanceID(object.GetInstanceID());
    if (key.serializedFileIndex < 0)
    {
        LogError("Trying to reload asset from disk that is not stored on disk", object.GetInstanceID());
        return false;
    }
    SerializedFile* file = FileHoldingObject(key);
    if (file == nullptr)
    {
        LogError("Trying to reload asset but can't find object on disk", object.GetInstanceID());
        return false;
    }
    m_LoadingFileIndex = key.serializedFileIndex;
    // Reads into the existing object, so its address and instance ID stay the same. It is live and
    // not pending, which is why no entry is involved.
    file->ReadObject(key.pathID, true, true, nullptr, nullptr, object);
    m_LoadingFileIndex = -1;
    object.LoadingPreparation(LoadingPreparationMode());
    object.OnLoaded(3);
    // The data read may refer to objects that are not loaded yet. They were made pending during
    // the read and are read and woken here.
    LoadPendingAndIntegrate();
    return true;
}

// --- The global manager --------------------------------------------------------------------

PersistentManager* GetPersistentManagerPtr()
{
    return s_PersistentManager;
}

// Dereferences without a check, so it may be used only between InitPersistentManager and
// CleanupPersistentManager or while a manager is set by hand. GetPersistentManagerPtr is the one
// that may answer null.
PersistentManager& GetPersistentManager()
{
    return *s_PersistentManager;
}

// Swaps the pointer only and deletes nothing. The previous manager is returned so that the caller
// can put it back or free it.
PersistentManager* SetPersistentManager(PersistentManager* manager)
{
    PersistentManager* previous = s_PersistentManager;
    s_PersistentManager = manager;
    return previous;
}

void InitPersistentManager()
{
    // Allocated with the label that CleanupPersistentManager frees it with; the two must stay the
    // same.
    s_PersistentManager = ZIZAV_NEW(PathNamePersistentManager, kMemManager)(kMemManager);
    RegisterStandardConversions();
}

void CleanupPersistentManager()
{
    // Deletes whichever manager is set at this time, so one that was swapped in must be swapped
    // out before.
    ZIZAV_DELETE(s_PersistentManager, kMemManager);
    s_PersistentManager = nullptr;
}
