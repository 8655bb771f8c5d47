#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Misc/HashMap.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <map>
#include <set>

class AwakeQueue;
class Object;

// A stored object: the global index of its file and its path ID there.
struct SerializedObjectKey
{
    int32_t serializedFileIndex = -1;
    int64_t pathID = 0;

    bool operator<(const SerializedObjectKey& other) const
    {
        return serializedFileIndex != other.serializedFileIndex ? serializedFileIndex < other.serializedFileIndex : pathID < other.pathID;
    }
    bool operator==(const SerializedObjectKey& other) const { return serializedFileIndex == other.serializedFileIndex && pathID == other.pathID; }
};

// A file as named by an external reference: the path carries the identity; type and GUID
// travel with it.
struct FileIdentifier
{
    EngineString pathName {kMemString};
    int32_t type = 0;
    uint32_t guid[4] = {};
};

// Map nodes of the remapper come from one pool; anything larger goes to the heap.
template<class T>
struct RemapperAllocator
{
    using value_type = T;
    MemoryPool* pool;

    explicit RemapperAllocator(MemoryPool* p)
        : pool(p) {}
    template<class U>
    RemapperAllocator(const RemapperAllocator<U>& other)
        : pool(other.pool) {}
    T* allocate(size_t count)
    {
        if (count == 1 && sizeof(T) <= static_cast<size_t>(pool->GetBlockSize()))
            return static_cast<T*>(pool->Allocate());
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* pointer, size_t count)
    {
        if (count == 1 && sizeof(T) <= static_cast<size_t>(pool->GetBlockSize()))
            pool->Deallocate(pointer);
        else
            ::operator delete(pointer);
    }
    template<class U>
    bool operator==(const RemapperAllocator<U>& other) const { return pool == other.pool; }
};

using ObjectLoadedCallback = void (*)(Object* object, void* userData);

// What the callers of the bulk loads pass: where the progress goes, and who hears of every
// object loaded.
struct LoadProgress
{
    float* progress = nullptr;
    float scale = 1.0f;
    float total = 0.0f;
    float done = 0.0f;
    struct Callback
    {
        ObjectLoadedCallback function;
        void* userData;
    };
    dynamic_array<Callback> callbacks {kMemSerialization};

    void Step();
    void ObjectLoaded(Object* object) const;
};

// The one owner of the ties between stored objects and live ones: files by global index,
// instance IDs for (file, path ID) keys, and loading with integration. Files are named by the
// derived class (PathNamePersistentManager).
class PersistentManager
{
public:
    struct StreamSlot
    {
        SerializedFile* file = nullptr;
        dynamic_array<int64_t>* destroyedPathIDs = nullptr;
        // 0 opened or never tried, -1 invalid, 1 too new.
        int loadResult = 0;
    };

    explicit PersistentManager(MemLabelId label = kMemManager);
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    virtual int FileIdentifierToIndex(const FileIdentifier& identifier, bool create) = 0;
    virtual int PathToFileIndex(const char* path, bool create) = 0;
    virtual EngineString FileIndexToPath(int index) = 0;
    virtual FileIdentifier FileIndexToFileIdentifier(int index) = 0;
    // The file-system path a file's path name opens.
    virtual EngineString ResolveFileSystemPath(const EngineString& path) = 0;

    void LockStreams() { m_StreamMutex.Lock(); }
    void UnlockStreams() { m_StreamMutex.Unlock(); }
    Mutex& GetIntegrationMutex() { return m_IntegrationMutex; }

    // Files.
    StreamSlot& GetStream(int index);
    SerializedFile* SerializedFileForPath(const char* path);
    bool IsStreamLoaded(const char* path);
    int LoadExternalStream(const char* path, const char* filePath, uint32_t options, uint32_t offset, int64_t size);
    bool IsExternalStream(const char* path);
    void UnloadStream(const char* path, bool dropDestroyed);
    void UnloadUnusedStreams();
    EngineString LoadErrorForPath(const char* path);

    // Identities. The object model calls the virtual ones through the global manager.
    virtual int32_t InstanceIDForPathAndPathID(const char* path, int64_t pathID);
    virtual int32_t LocalRefToInstanceID(int32_t fileIndex, int32_t fileID, int64_t pathID);
    virtual void InstanceIDToLocalRef(int32_t instanceID, int32_t& fileID, int64_t& pathID);
    virtual bool IsStoredObjectAvailable(int32_t instanceID);
    virtual void DropFileIdentity(int32_t instanceID, int mode);
    int32_t InstanceIDForKey(const SerializedObjectKey& key);
    SerializedObjectKey KeyForInstanceID(int32_t instanceID);
    const RuntimeTypeInfo* StoredClassOfInstanceID(int32_t instanceID);
    void StoredClassesOfInstanceIDs(const int32_t* instanceIDs, int count, dynamic_array<const RuntimeTypeInfo*>& classes, dynamic_array<SerializedObjectKey>* keys = nullptr);
    const RuntimeTypeInfo* StoredClassAtPath(const char* path, int64_t pathID);
    void ListPathIDsInFile(const char* path, dynamic_array<int64_t>& pathIDs);
    void ListObjectsInFile(const char* path, dynamic_array<int64_t>& pathIDs, dynamic_array<const RuntimeTypeInfo*>& classes);
    void ListLoadedInstanceIDsOfFile(const char* path, std::set<int32_t>& instanceIDs);
    bool ForgetInstanceIDsOfFile(const char* path);

    // Loading. The operations answering bool answer true for success.
    virtual Object* LoadObject(int32_t instanceID);
    virtual Object* FindOrPreallocateObject(int32_t instanceID);
    virtual Object* FindLoadedPendingObject(int32_t instanceID);
    Object* ReadObjectOnly(int32_t instanceID);
    // Loads the objects of the IDs (the loading thread's bulk load); objects that cannot be
    // produced are skipped, so it has no failure of its own and answers true.
    bool LoadObjectsByInstanceID(const int32_t* instanceIDs, int count, LoadProgress& progress, bool sort);
    // Loads the objects of a file (count -1: all of them); false when the file does not open.
    bool LoadFileObjects(const char* path, const int64_t* pathIDs, int32_t* instanceIDs, int count, bool preallocate, LoadProgress& progress);
    // LoadFileObjects of every object, then integration; false when the file does not open.
    bool LoadWholeFile(const char* path);
    // Reads a live persistent object again from its file; false when it is not stored there.
    bool ReloadFromDisk(Object& object);

    // Integration (main thread).
    // Registers and wakes the object of a read-complete entry, else answers null. Takes the
    // integration mutex itself; it is recursive, so a caller that holds it (through a try-lock,
    // so as never to wait for the loading thread) may call this.
    Object* IntegratePendingObject(int32_t instanceID);
    void IntegrateAllPendingObjects();
    void LoadPendingAndIntegrate();
    void TakePendingObjects(const int32_t* instanceIDs, int count, AwakeQueue& queue);
    void ListPendingObjectsInOrder(dynamic_array<int32_t>& instanceIDs);
    void ReadPendingObjects();
    size_t GetPendingObjectCount() const { return m_Integration.Size() + m_RunCount; }

    int GetLoadingFileIndex() const { return m_LoadingFileIndex; }
    int GetWritingFileIndex() const { return m_WritingFileIndex; }
    int32_t GetHighestInstanceID() const { return m_HighestID; }

protected:
    Mutex& GetStreamMutex() { return m_StreamMutex; }
    // Grows the per-file arrays for a new index.
    void AddFileSlot();
    // Path remap table, sorted by path name ignoring case.
    struct PathRemap
    {
        EngineString pathName;
        EngineString fileSystemPath;
    };
    dynamic_array<PathRemap> m_PathRemaps;

private:
    friend class PersistentManagerWriteSupport;

    struct IntegrationEntry
    {
        int32_t instanceID;
        Object* object;
        const TypeTree* tree;
        bool readWithTypeTree;
        bool readComplete;
        bool readStarted;
    };
    using IntegrationTable = HashMap<int32_t, IntegrationEntry, IntegerHash, IntegerEqual>;
    using IndexTable = dynamic_array<std::pair<int32_t, int32_t>>;

    // The objects a load found or produced for its own IDs, in file order.
    struct LoadedObjects;
    bool LoadFileObjects(const char* path, const int64_t* pathIDs, int32_t* instanceIDs, int count, bool preallocate, LoadProgress& progress, LoadedObjects* loaded);
    void IntegrateAllPendingObjects(LoadedObjects* loaded);

    void RegisterExternals(int index);
    SerializedFile* FileHoldingObject(const SerializedObjectKey& key);
    struct PendingRead
    {
        const TypeTree* tree = nullptr;
        bool checked = false;
    };

    IntegrationEntry* FindOrProducePending(SerializedFile& file, const SerializedObjectKey& key, int32_t instanceID, bool started);
    // The same for a caller holding the integration mutex.
    [[gnu::always_inline]] inline IntegrationEntry* FindOrProducePendingLocked(SerializedFile& file, const SerializedObjectKey& key, int32_t instanceID, bool started);
    // The same with the ID's stored hash in the table, and the object's row of the file's table
    // when the caller has found it (null: looked up).
    [[gnu::always_inline]] inline IntegrationEntry* FindOrProducePendingLocked(SerializedFile& file, const SerializedObjectKey& key, int32_t instanceID, uint32_t hash, bool started, const ObjectEntry* row = nullptr);
    // Takes the stream mutex, and the integration mutex around the table's uses (not around the
    // read, so the main thread's integration never waits for a read).
    Object* LoadObjectFromFile(int32_t instanceID, const SerializedObjectKey& key, SerializedFile* file, bool persistent);
    // The same inside a batch, whose caller holds both mutexes for the whole batch.
    [[gnu::always_inline]] inline Object* LoadObjectInBatch(int32_t instanceID, const SerializedObjectKey& key, SerializedFile* file, bool persistent);
    // row as for FindOrProducePendingLocked; preparation the mode of the objects' loading
    // preparation when the caller knows it (0: found for the calling thread).
    [[gnu::always_inline]] inline Object* LoadObjectInBatch(int32_t instanceID, uint32_t hash, const SerializedObjectKey& key, SerializedFile* file, bool persistent, const ObjectEntry* row = nullptr, int preparation = 0);
    [[gnu::always_inline]] inline void ReadPendingObject(SerializedFile& file, const SerializedObjectKey& key, bool persistent, Object& object, PendingRead& read, const ObjectEntry* row = nullptr, int preparation = 0);
    // Marks the object's entry read; entry is the one found when changes was the table's count
    // of changes. Under the integration mutex.
    [[gnu::always_inline]] inline void MarkPendingObjectRead(int32_t instanceID, IntegrationEntry* entry, uint64_t changes, const PendingRead& read);
    void DropKnownInstanceIDs(int32_t* instanceIDs, int count);
    // The pending objects: the run's entries and the table's, under the integration mutex.
    // The run's slot for an ID in its range (whether it holds an entry or not), else null.
    IntegrationEntry* RunSlot(int32_t instanceID)
    {
        const int64_t offset = static_cast<int64_t>(instanceID) - m_RunFirst;
        return offset >= 0 && (offset & 1) == 0 && static_cast<uint64_t>(offset / 2) < m_Run.size() ? &m_Run[static_cast<size_t>(offset / 2)] : nullptr;
    }
    IntegrationEntry* FindPending(int32_t instanceID);
    // The same given the ID's run slot (RunSlot) and its stored hash in the table.
    IntegrationEntry* FindPendingAt(IntegrationEntry* slot, int32_t instanceID, uint32_t hash)
    {
        if (slot != nullptr)
            return slot->object != nullptr ? slot : nullptr;
        return m_Integration.FindStored(instanceID, hash);
    }
    void ErasePending(int32_t instanceID);
    void ClearPending();
    // Calls visit (entry) for every pending object.
    template<class Visit>
    void ForEachPending(Visit visit);
    // Makes the run stand for the IDs of a load into an empty set of pending objects when they
    // are consecutive IDs (0 for a skipped one); answers whether it does.
    bool StartRun(const int32_t* instanceIDs, int count);
    void ReleaseSlot(StreamSlot& slot, bool dropDestroyed);
    void RegisterObject(Object& object);
    static int32_t* FindInTable(IndexTable& table, int32_t key);
    static void SetInTable(IndexTable& table, int32_t key, int32_t value);
    // Remapper.
    void EraseKey(const SerializedObjectKey& key);
    void SetIdentity(const SerializedObjectKey& key, int32_t instanceID);
    // InstanceIDForKey for a caller holding the stream mutex.
    int32_t InstanceIDForKeyLocked(const SerializedObjectKey& key);
    // InstanceIDForKeyLocked of each path ID of the file at index, in order.
    void InstanceIDsForKeysLocked(int index, const int64_t* pathIDs, int count, int32_t* instanceIDs);

    // Remapper, key -> ID: per file, small path IDs index an array (0 for none), any other
    // path ID goes to an ordered map with nodes from the remapper pool.
    using SparseIDMap = std::map<int64_t, int32_t, std::less<int64_t>, RemapperAllocator<std::pair<const int64_t, int32_t>>>;
    struct FileIdentities
    {
        explicit FileIdentities(MemoryPool* pool)
            : sparse(SparseIDMap::key_compare(), RemapperAllocator<std::pair<const int64_t, int32_t>>(pool)) {}
        dynamic_array<int32_t> dense = dynamic_array<int32_t>(kMemSerialization);
        SparseIDMap sparse;
    };
    // Remapper, ID -> key. The IDs this manager hands out are positive, even and ascending, so
    // they index pages of keys (a key of file -1 for none); any other ID goes to the map.
    using IDToKeyMap = HashMap<int32_t, SerializedObjectKey, IntegerHash, IntegerEqual>;
    static constexpr int kIDKeyPageShift = 11;
    const SerializedObjectKey* FindKeyOfID(int32_t instanceID) const;
    [[gnu::always_inline]] inline void SetKeyOfID(int32_t instanceID, const SerializedObjectKey& key);
    // The page of keys with the given number, made where missing.
    SerializedObjectKey* KeyPage(size_t page);
    // From the first of the path IDs on, while each lies inside the file's identity array: the
    // IDs from the array, new ones given where it has none. For when both maps are empty.
    // Answers how many path IDs it took.
    int InstanceIDsInPlace(int index, FileIdentities& identities, const int64_t* pathIDs, int count, int32_t* instanceIDs);
    void EraseKeyOfID(int32_t instanceID);
    FileIdentities& IdentitiesOf(int index);
    int32_t* FindIdentity(const SerializedObjectKey& key);
    // Calls visit (pathID, instanceID) for every key of the file.
    template<class Visit>
    void ForEachIdentity(int index, Visit visit);

    dynamic_array<StreamSlot> m_Streams;
    dynamic_array<IndexTable> m_GlobalToLocal;
    dynamic_array<IndexTable> m_LocalToGlobal;
    MemoryPool m_RemapperPool;
    dynamic_array<FileIdentities> m_FileIdentities;
    dynamic_array<SerializedObjectKey*> m_IDKeyPages;
    IDToKeyMap m_IDToKey;
    int32_t m_HighestID;
    int32_t m_PreallocatedStart;
    int32_t m_PreallocatedEnd;
    int m_PreallocatedFile;
    int m_LoadingFileIndex;
    int m_WritingFileIndex;
    // The file being written collects the externals its references need.
    SerializedFile* m_WritingFile;
    std::set<EngineString> m_ExternalStreamPaths;
    Mutex m_StreamMutex;
    Mutex m_IntegrationMutex;
    Mutex m_ExternalStreamsMutex;
    IntegrationTable m_Integration;
    // Counts the insertions, erasures and rebuilds of m_Integration (under its mutex): while
    // it is unchanged, an entry found before stays where it was.
    uint64_t m_IntegrationChanges = 0;
    // Counts the erasures alone (a Clear counts as one).
    uint64_t m_IntegrationErasures = 0;
    // A load whose IDs are consecutive (2 apart, as fresh ones are) keeps the entries of its
    // objects in an array indexed by ID instead of the table: filled in file order, it is
    // written in sequence where the table's hashed buckets would be reached at random, across
    // more pages than the address translation cache holds. A slot without an object holds no
    // entry; pending objects of other IDs go to the table.
    dynamic_array<IntegrationEntry> m_Run {kMemSerialization};
    int64_t m_RunFirst = 0;
    size_t m_RunCount = 0;
    // Set when an entry goes in with its read not started (under the integration mutex), so
    // that ReadPendingObjects walks the table only when there can be such an entry.
    bool m_HasUnstartedEntries = false;
    MemLabelId m_Label;
};

// The global manager; null before InitPersistentManager and after CleanupPersistentManager.
PersistentManager* GetPersistentManagerPtr();
PersistentManager& GetPersistentManager();
// Installs the process-wide manager (null removes it); answers the previous one.
PersistentManager* SetPersistentManager(PersistentManager* manager);
// Creates the global PathNamePersistentManager and registers the standard conversions.
void InitPersistentManager();
void CleanupPersistentManager();
