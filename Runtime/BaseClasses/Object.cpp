/*
 * Keeps track of live engine objects: gives out instance IDs, finds objects by ID or type,
 * delivers their events and destroys them. CreateFromType runs a class factory, sets ID and type
 * index and, as the mode asks, enters the object into a hash table and the packed list beside it,
 * both guarded by one mutex. The NoLock and Unlocked variants leave taking it to the caller.
 * Lookups that miss can go on to the persistent manager, which loads stored IDs. Deletion detaches
 * the object, then destructs and frees it. InitializeObjectSystem must run before objects can be
 * entered.
 */
#include "Runtime/BaseClasses/Object.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/BaseClasses/InstanceIDTable.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Misc/StartupObjectHolder.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/TempArray.h"

#include <algorithm>

RuntimeTypeInfo Object::s_RuntimeTypeInfo;

namespace
{
constexpr uint32_t kInstanceIDTableBuckets = 65536;
// TakeNextInstanceID subtracts 2 before handing out a value, so the first ID is -12.
constexpr int32_t kFirstInstanceIDCounter = -10;
// How far ahead loops over many IDs fetch the table's buckets.
constexpr int kTablePrefetchAhead = 8;

// Guards the ID table, the packed list and the two stored-ID values below, which must change
// together.
Mutex s_ObjectCreationMutex;
// Null before InitializeObjectSystem and after ShutdownObjectSystem; the functions here test it to
// tell whether the system is running.
InstanceIDTable* s_InstanceIDTable;
std::atomic<int32_t> s_InstanceIDCounter {kFirstInstanceIDCounter};
uint32_t s_ExecutionRestrictions;

// The pool of event nodes: not thread-safe; nodes are used on the object's own thread.
struct EventPool : MemoryPool
{
    EventPool()
        : MemoryPool(kMemManager, false, "EventManager", sizeof(EventEntry), 4096, 16) {}
};
StartupObjectHolder<EventPool> s_EventPool(kMemManager, "", "", true, 0, 16);
size_t s_LiveEventEntries;

void InitializeObjectSystemCallback(void*) { Object::InitializeObjectSystem(); }
void ShutdownObjectSystemCallback(void*) { Object::ShutdownObjectSystem(); }
RegisterRuntimeInitializeAndCleanup s_ObjectSystemRegistration(&InitializeObjectSystemCallback, &ShutdownObjectSystemCallback, 0);

// The live objects with stored (positive) IDs, and the largest such ID entered while any was
// live: a stored ID above it has no live object, so the bulk check of freshly given IDs needs
// no lookups. Both change under the object-creation lock.
size_t s_LiveStoredObjects;
// May stay above the true maximum: with 5 and 9 live, removing 9 leaves 9 here, and removing 5 as
// well resets it to 0. Too high a value costs only needless lookups, while one too low would make
// IDToPointer miss live objects.
int32_t s_HighestLiveStoredID;
// Counts every removal from the table (and the table's own start and end): while it stands
// still, a pointer found under an ID is still the one the table holds.
std::atomic<uint64_t> s_InstanceIDTableErasures;

}

// As the largest 32-bit value it also fails the bounds check in LiveObjectList::Remove, which then
// searches the list.
constexpr uint32_t kNoLiveSlot = 0xFFFFFFFFu;

// The table's objects packed one after another, each with its ID and type index: finding the
// objects of a type walks these instead of the table's 65,536 buckets and the scattered objects
// behind them. Changed with the table, under the object-creation lock; a removal moves the last
// entry into the freed place.
struct LiveObjectList
{
    // The type index is a copy taken on entry, so it must be set in the object's bits word before
    // the object is added.
    struct Entry
    {
        Object* object;
        int32_t instanceID;
        uint32_t typeIndex;
    };

    static dynamic_array<Entry>* s_Entries;

    // Appends without looking for duplicates; InsertNoLock calls it only after the table has
    // accepted the ID. An object entered under a second ID gets a second entry, and m_LiveSlot
    // then names the newer one.
    static void Add(int32_t instanceID, Object* object)
    {
        if (s_Entries == nullptr)
            return;
        object->m_LiveSlot = static_cast<uint32_t>(s_Entries->size());
        s_Entries->push_back(Entry {object, instanceID, object->GetRuntimeTypeIndex()});
    }

    // Takes constant time when m_LiveSlot names the right entry and otherwise scans the whole
    // list. A pair of ID and object that is not listed changes nothing.
    static void Remove(int32_t instanceID, Object* object)
    {
        if (s_Entries == nullptr)
            return;
        dynamic_array<Entry>& entries = *s_Entries;
        size_t slot = object->m_LiveSlot;
        // An object entered under a second ID keeps the slot of its latest entry: the other is looked for.
        if (slot >= entries.size() || entries[slot].object != object || entries[slot].instanceID != instanceID)
        {
            slot = entries.size();
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].object == object && entries[i].instanceID == instanceID)
                    slot = i;
            if (slot == entries.size())
                return;
        }
        // Cleared only when it names the entry being removed; an object listed under two IDs keeps
        // the slot of its other entry.
        if (object->m_LiveSlot == slot)
            object->m_LiveSlot = kNoLiveSlot;
        const size_t last = entries.size() - 1;
        if (slot != last)
        {
            // With entries A, B, C, D, removing B at slot 1 copies D there, changes D's slot from
            // 3 to 1 and drops the last place. The list stays dense, but its order changes.
            entries[slot] = entries[last];
            // The moved object may be listed twice and point at its other entry, which has not
            // moved.
            if (entries[slot].object->m_LiveSlot == last)
                entries[slot].object->m_LiveSlot = static_cast<uint32_t>(slot);
        }
        entries.pop_back();
    }
};

dynamic_array<LiveObjectList::Entry>* LiveObjectList::s_Entries;

namespace
{
// Enters the pair into the table and, if the table took it, into the packed list. Returns false
// when there is no table or the ID is already present, and then neither the list nor the counts
// change. The caller holds the creation lock.
bool InsertNoLock(int32_t instanceID, Object* object, uint32_t hash)
{
    if (s_InstanceIDTable == nullptr)
        return false;
    // A stored ID above every live one (a fresh load's) cannot be in the table: no need to
    // walk its probe sequence past the deleted entries to find that out.
    bool inserted = true;
    // With a highest live stored ID of 40, ID 41 takes the short way and ID 38 the full check.
    // Run-time IDs are negative and the highest is never below 0, so they take the full check too.
    if (instanceID > s_HighestLiveStoredID)
        s_InstanceIDTable->InsertAbsentStored(instanceID, hash, object);
    else
        inserted = s_InstanceIDTable->InsertStored(instanceID, hash, object).second;
    if (inserted)
        LiveObjectList::Add(instanceID, object);
    if (inserted && instanceID > 0)
    {
        ++s_LiveStoredObjects;
        s_HighestLiveStoredID = std::max(s_HighestLiveStoredID, instanceID);
    }
    return inserted;
}

bool InsertNoLock(Object* object, uint32_t hash)
{
    return InsertNoLock(object->GetInstanceID(), object, hash);
}

void InsertNoLock(Object* object)
{
    InsertNoLock(object, InstanceIDTable::StoredHash(object->GetInstanceID()));
}

// Takes one entry out of the table and the packed list and counts the removal. ID and object are
// read from the entry before Erase, since the iterator must not be used after it.
void EraseNoLock(InstanceIDTable::iterator entry)
{
    const int32_t instanceID = entry->key;
    LiveObjectList::Remove(instanceID, entry->value);
    s_InstanceIDTable->Erase(entry);
    s_InstanceIDTableErasures.fetch_add(1, std::memory_order_relaxed);
    if (instanceID > 0 && --s_LiveStoredObjects == 0)
        s_HighestLiveStoredID = 0;
}

// Asks the virtual GetRuntimeType instead of the bits word, whose type index is all ones until an
// ID is given. It needs a fully constructed object: inside Object's constructor the call would not
// reach the derived class.
uint32_t RuntimeTypeIndexOf(const Object* object)
{
    return object->GetRuntimeType()->typeIndex;
}
}

void DetachObject(Object* object);

uint32_t GetExecutionRestrictions()
{
    return s_ExecutionRestrictions;
}

// Replaces the whole word instead of adding bits: with 0x1 in force, passing 0x4 leaves only 0x4
// and returns 0x1. To add a restriction, combine it with the current bits first.
uint32_t SetExecutionRestrictions(uint32_t restrictions)
{
    uint32_t previous = s_ExecutionRestrictions;
    s_ExecutionRestrictions = restrictions;
    return previous;
}

Object::Object(MemLabelId label, ObjectCreationMode)
    : m_InstanceID(0)
    , m_Bits((static_cast<uint32_t>(label) & kMemLabelMask) | (kTypeIndexMask << kTypeIndexShift))
    , m_EventList(nullptr)
    , m_LiveSlot(kNoLiveSlot)
{
}

Object::~Object() = default;

void Object::SetHideFlags(uint32_t flags)
{
    // Clears the seven bits before setting them, so old flags do not linger; higher bits of the
    // argument are cut off. A value of 0x81 is stored as 0x01, which sets bit 13 of the word and
    // leaves the persistent bit alone.
    m_Bits = (m_Bits & ~(kHideFlagsMask << kHideFlagsShift)) | ((flags & kHideFlagsMask) << kHideFlagsShift);
}

void Object::CachedScriptingObject(ScriptingObjectPtr wrapper)
{
    if (wrapper != nullptr)
    {
        m_ScriptingHandle.AcquireStrong(wrapper);
        return;
    }
    if (!m_ScriptingHandle.HasTarget())
        return;
    // The wrapper is reached through the handle, so its native pointer has to be cleared before
    // the handle is released.
    if (ScriptingObjectPtr old = m_ScriptingHandle.Resolve())
        Scripting::SetCachedPtrOnScriptingWrapper(old, nullptr);
    m_ScriptingHandle.ReleaseAndClear();
}

void Object::TransferWrite(BinaryWriteTransfer&) {}
void Object::TransferRead(BinaryReadTransfer&) {}
void Object::TransferRemapPPtr(RemapPPtrTransfer&) {}
void Object::TransferGenerateTypeTree(TypeTreeBuildTransfer&) {}
void Object::TransferSafeRead(CheckedReadTransfer&) {}

// Changes only the bit, not the persistent manager's records. DestroySingleObject reads it to
// decide whether a file identity has to be dropped.
void Object::SetPersistentFlag(Object* object, bool persistent)
{
    if (persistent)
        object->m_Bits |= kPersistentBit;
    else
        object->m_Bits &= ~kPersistentBit;
}

// --- Events ------------------------------------------------------------------------------

void ReleaseEventEntry(EventEntry* entry)
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    // The node was built by placement new in pool memory, hence the explicit destructor before the
    // memory goes back.
    if (entry->referenceCount.fetch_sub(1) == 1)
    {
        entry->~EventEntry();
        s_EventPool->Deallocate(entry);
        --s_LiveEventEntries;
    }
}

size_t GetLiveEventEntryCount()
{
    return s_LiveEventEntries;
}

// Calls the callbacks of the nodes that were in the list at the start. Nodes added by a callback
// are not called in this walk, and nodes removed before their turn are skipped.
void InvokeObjectEvent(EventEntry* first, Object* object, int eventKind)
{
    size_t count = 0;
    for (EventEntry* entry = first; entry != nullptr; entry = entry->next)
        ++count;
    if (count == 0)
        return;
    // The walk keeps its own copy of the list: when a callback unlinks a later node, the
    // predecessor's next pointer skips it, and the walk's reference to it would never go.
    TempArray<EventEntry*> entries(count);
    size_t index = 0;
    for (EventEntry* entry = first; entry != nullptr; entry = entry->next)
    {
        // References to all nodes are taken before the first callback runs. Otherwise a callback
        // that removes a later node would send it back to the pool while the array still points at
        // it.
        entry->referenceCount.fetch_add(1);
        entries[index++] = entry;
    }
    for (index = 0; index < count; ++index)
    {
        EventEntry* entry = entries[index];
        // A listed node counts 2 here, one for the list and one for the walk. After RemoveEvent
        // only the walk's is left, so the callback is skipped and the release below frees the
        // node.
        if (entry->referenceCount.load() > 1)
            entry->callback(entry->userData, object, eventKind);
        ReleaseEventEntry(entry);
    }
}

// Puts the node at the head, so callbacks run newest first. Equal pairs are not merged: a pair
// added twice is called twice and needs two RemoveEvent calls.
void Object::AddEvent(ObjectEventCallback callback, void* userData)
{
    void* memory = s_EventPool->Allocate();
    ++s_LiveEventEntries;
    EventEntry* entry = new (memory) EventEntry {userData, m_EventList, callback, {1}};
    m_EventList = entry;
}

// Walks the links rather than the nodes, so the head and later nodes are unlinked in the same way.
// Only the first match, the one added last, goes.
void Object::RemoveEvent(ObjectEventCallback callback, void* userData)
{
    for (EventEntry** link = &m_EventList; *link != nullptr; link = &(*link)->next)
    {
        EventEntry* entry = *link;
        if (entry->callback == callback && entry->userData == userData)
        {
            *link = entry->next;
            ReleaseEventEntry(entry);
            return;
        }
    }
}

bool Object::HasEvent(ObjectEventCallback callback, void* userData) const
{
    for (const EventEntry* entry = m_EventList; entry != nullptr; entry = entry->next)
        if (entry->callback == callback && entry->userData == userData)
            return true;
    return false;
}

void Object::InvokeEvent(int eventKind)
{
    InvokeObjectEvent(m_EventList, this, eventKind);
}

void Object::ReleaseAllEvents()
{
    EventEntry* entry = m_EventList;
    // The list is emptied before the nodes are released, so the object holds no pointer to a node
    // that has gone back to the pool.
    m_EventList = nullptr;
    while (entry != nullptr)
    {
        // Read before the release, which may free the node.
        EventEntry* next = entry->next;
        ReleaseEventEntry(entry);
        entry = next;
    }
}

// --- Instance IDs ------------------------------------------------------------------------

void LockObjectCreation()
{
    s_ObjectCreationMutex.Lock();
}

void UnlockObjectCreation()
{
    s_ObjectCreationMutex.Unlock();
}

int32_t TakeNextInstanceID()
{
    // One atomic step, so two threads cannot receive the same ID even without the creation lock.
    // The counter goes from -10 to -12 and -12 is returned, then -14, keeping run-time IDs
    // negative and even.
    return s_InstanceIDCounter.fetch_sub(2) - 2;
}

InstanceIDTable* GetInstanceIDTable()
{
    return s_InstanceIDTable;
}

Object* Object::AllocateAndAssignInstanceID(Object* object)
{
    Mutex::AutoLock lock(s_ObjectCreationMutex);
    return AllocateAndAssignInstanceIDNoLock(object);
}

Object* Object::AllocateAndAssignInstanceIDNoLock(Object* object)
{
    object->m_InstanceID = TakeNextInstanceID();
    // Must come before InsertNoLock, which copies the index into the packed list; an object
    // entered earlier would be listed with the all-ones index and searches by type would not see
    // its class.
    object->SetRuntimeTypeIndex(RuntimeTypeIndexOf(object));
    InsertNoLock(object);
    return object;
}

// Unlike the NoLock variants it does not set the type index, so the caller must have done so, as
// CreateFromType does.
void Object::InsertIntoInstanceIDTable(Object* object)
{
    Mutex::AutoLock lock(s_ObjectCreationMutex);
    InsertNoLock(object);
}

void Object::InsertIntoInstanceIDTableNoLock(Object* object)
{
    object->SetRuntimeTypeIndex(RuntimeTypeIndexOf(object));
    InsertNoLock(object);
}

bool Object::InsertIntoInstanceIDTableNoLock(Object* object, uint32_t hash)
{
    object->SetRuntimeTypeIndex(RuntimeTypeIndexOf(object));
    return InsertNoLock(object, hash);
}

bool Object::InsertKnownIntoInstanceIDTableNoLock(int32_t instanceID, Object* object, uint32_t hash)
{
    return InsertNoLock(instanceID, object, hash);
}

uint64_t Object::GetInstanceIDTableErasures()
{
    // Relaxed order makes the count itself atomic but orders no other memory around it.
    return s_InstanceIDTableErasures.load(std::memory_order_relaxed);
}

// Takes no lock itself; callers that need the answer to hold against other threads take the
// creation lock around it, as DestroyObjectByInstanceID does. Run-time IDs are negative, pass the
// range test and are looked up in the table.
Object* Object::IDToPointer(int32_t instanceID)
{
    // A stored ID above every live one (a load's fresh IDs, looked up for each link while the
    // load reads) has no object: its probe sequence is not walked.
    if (s_InstanceIDTable == nullptr || instanceID == 0 || instanceID > s_HighestLiveStoredID)
        return nullptr;
    Object** object = s_InstanceIDTable->Find(instanceID);
    return object != nullptr ? *object : nullptr;
}

Object* Object::CreateFromType(const RuntimeTypeInfo* requestedType, const RuntimeTypeInfo* producedType, int32_t instanceID, MemLabelId label, ObjectCreationMode mode)
{
    if (producedType == nullptr || producedType->factory == nullptr)
        return nullptr;
    Object* object = producedType->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    // A given ID is used as it stands, and the object is entered only in the two default modes; in
    // another mode it carries its ID and type index but stays out of the table. With ID 0 the next
    // run-time ID is taken and the object is entered in every mode.
    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        object->SetRuntimeTypeIndex(RuntimeTypeIndexOf(object));
        if (mode == kCreateObjectDefaultNoLock)
            InsertNoLock(object);
        else if (mode == kCreateObjectDefault)
            InsertIntoInstanceIDTable(object);
    }
    else if (mode == kCreateObjectDefaultNoLock)
        AllocateAndAssignInstanceIDNoLock(object);
    else
        AllocateAndAssignInstanceID(object);

    // Possible only now, because the check reads the type index that the branches above have set.
    // A null requestedType accepts every class.
    if (requestedType != nullptr && !IsDerivedFrom(object->GetRuntimeTypeIndex(), requestedType))
    {
        object->Reset();
        if (mode == kCreateObjectDefaultNoLock)
            DeleteObjectUnlocked(object);
        else
            DestroySingleObject(object);
        return nullptr;
    }
    return object;
}

// --- Lookup ------------------------------------------------------------------------------

Object* FindObjectOrLoad(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* object = Object::IDToPointer(instanceID))
        return object;
    // Run-time IDs end here with null, since loading refuses IDs below 1.
    return LoadObjectByInstanceID(instanceID);
}

Object* FindObjectOrLoadingObject(int32_t instanceID, bool threadSafe)
{
    if (!threadSafe)
        return FindObjectOrLoad(instanceID);
    {
        // The inner scope releases the creation lock before the persistent manager is asked, so
        // that lock is not held during the manager's search.
        Mutex::AutoLock lock(s_ObjectCreationMutex);
        if (Object* object = Object::IDToPointer(instanceID))
            return object;
    }
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->FindLoadedPendingObject(instanceID) : nullptr;
}

// Answers without loading: true for a live object, otherwise whatever the persistent manager
// reports for the stored ID.
bool IsObjectAvailable(int32_t instanceID)
{
    if (instanceID == 0)
        return false;
    if (Object::IDToPointer(instanceID) != nullptr)
        return true;
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr && manager->IsStoredObjectAvailable(instanceID);
}

Object* LoadObjectByInstanceID(int32_t instanceID)
{
    if (instanceID < 1)
        return nullptr;
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->LoadObject(instanceID) : nullptr;
}

Object* ResolveInstanceIDForLoad(int32_t instanceID, int mode)
{
    if (mode != 1)
        return FindObjectOrLoad(instanceID);
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->FindOrPreallocateObject(instanceID) : nullptr;
}

// Resolves a link and checks the class of what it finds. An object of the wrong class stays alive
// and registered; only this caller gets null, with an error logged under the ID.
Object* ResolveInstanceIDOfType(int32_t instanceID, const RuntimeTypeInfo* type, bool loadingThread)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = ResolveInstanceIDForLoad(instanceID, loadingThread ? 1 : 0);
    if (object == nullptr || object->IsDerivedFromType(type))
        return object;
    const EngineString message =
        Format("A stored link to a %s where a %s belongs is refused; the link is dropped", object->GetRuntimeType()->className, type->className);
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError, instanceID, 0, 0);
    return nullptr;
}

void ClearLoadedInstanceIDs(int32_t* instanceIDs, int count)
{
    // IDs above the highest live stored ID (fresh ones, mostly) are not looked up.
    const int32_t highest = s_HighestLiveStoredID;
    for (int i = 0; i < count; ++i)
    {
        // With a highest of 100, ID 250 is left as it is at the cost of one comparison. Negative
        // IDs are still looked up.
        if (instanceIDs[i] > highest)
            continue;
        // The buckets of a large table are scattered: fetch a few IDs ahead.
        if (s_InstanceIDTable != nullptr && i + kTablePrefetchAhead < count)
            s_InstanceIDTable->Prefetch(instanceIDs[i + kTablePrefetchAhead]);
        if (Object::IDToPointer(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
    }
}

void FileRefToInstanceID(const LocalSerializedObjectIdentifier& reference, int32_t& instanceID)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    instanceID = manager != nullptr ? manager->LocalRefToInstanceID(-1, reference.localSerializedFileIndex, reference.localIdentifierInFile) : 0;
}

void InstanceIDToLocalIdentifier(int32_t instanceID, LocalSerializedObjectIdentifier& reference)
{
    // Reset first, so ID 0 or an absent manager yields the reference (0, 0) rather than old
    // contents.
    reference = LocalSerializedObjectIdentifier();
    PersistentManager* manager = GetPersistentManagerPtr();
    if (instanceID != 0 && manager != nullptr)
        manager->InstanceIDToLocalRef(instanceID, reference.localSerializedFileIndex, reference.localIdentifierInFile);
}

namespace
{
// The table's objects of the type (or of a type derived from it), in the packed list's order,
// with their instance IDs when ids is given.
void CollectObjectsOfType(const RuntimeTypeInfo* type, dynamic_array<Object*>* objects, dynamic_array<int32_t>* ids)
{
    // The loading thread may enter objects meanwhile.
    Mutex::AutoLock lock(s_ObjectCreationMutex);
    if (LiveObjectList::s_Entries == nullptr)
        return;
    // Reads only the packed entries, so the type test does not touch the objects themselves.
    for (const LiveObjectList::Entry& entry : *LiveObjectList::s_Entries)
    {
        if (!IsDerivedFrom(entry.typeIndex, type))
            continue;
        // One of the two arrays must be given: without objects, ids is used unchecked.
        if (objects != nullptr)
            objects->push_back(entry.object);
        else
            ids->push_back(entry.instanceID);
    }
}
}

void Object::FindObjectsOfType(const RuntimeTypeInfo* type, dynamic_array<Object*>& result, bool sort)
{
    if (s_InstanceIDTable == nullptr)
        return;
    // An index rather than an iterator, because appending may move the array's storage. Only the
    // part from here on is sorted, so what the caller already had keeps its place at the front.
    const size_t first = result.size();
    CollectObjectsOfType(type, &result, nullptr);
    if (sort)
        std::sort(result.begin() + first, result.end(),
            [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

void Object::FindInstanceIDsOfType(const RuntimeTypeInfo* type, dynamic_array<int32_t>& result, bool sort)
{
    if (s_InstanceIDTable == nullptr)
        return;
    const size_t first = result.size();
    CollectObjectsOfType(type, nullptr, &result);
    if (sort)
        std::sort(result.begin() + first, result.end());
}

// --- Deletion ----------------------------------------------------------------------------

void DetachObject(Object* object)
{
    // Destroy events go first, while the object is still in the table and has its ID, so a
    // callback can still find it by ID.
    if (object->m_EventList != nullptr)
    {
        object->InvokeEvent(kObjectEventDestroy);
        object->ReleaseAllEvents();
    }
    if (s_InstanceIDTable != nullptr && object->m_InstanceID != 0)
    {
        // Only the entry that holds this object: another object may carry a reused ID.
        const InstanceIDTable::iterator entry = s_InstanceIDTable->find(object->m_InstanceID);
        if (entry != s_InstanceIDTable->end() && entry->value == object)
            EraseNoLock(entry);
    }
    // Runs with the table entry gone but the ID still set: an override can read GetInstanceID(),
    // while IDToPointer no longer returns this object.
    object->PreDestroyCleanup();
    object->m_InstanceID = 0;
    // Without this a surviving wrapper would keep a native pointer to memory that is about to be
    // freed.
    if (IsScriptingRuntimeAvailable() && object->m_ScriptingHandle.HasTarget())
        object->CachedScriptingObject(nullptr);
}

void DestructAndFreeObject(Object* object)
{
    if (object == nullptr)
        return;
    // The label lives in the object's bits word, so it must be read before the destructor runs.
    const MemLabelId label = object->GetMemoryLabel();
    // Gives the start of the most derived object, the address the allocation returned, even if the
    // Object part lies elsewhere in it. It needs the live virtual table and so comes before the
    // destructor.
    void* memory = dynamic_cast<void*>(object);
    object->~Object();
    MemFree(memory, label);
}

void DeleteObjectUnlocked(Object* object)
{
    if (object == nullptr)
        return;
    DetachObject(object);
    DestructAndFreeObject(object);
}

void DeleteObjectLocked(Object* object)
{
    if (object == nullptr)
        return;
    // Held through the whole deletion, so destroy callbacks, PreDestroyCleanup and the destructor
    // all run under the creation lock.
    Mutex::AutoLock lock(s_ObjectCreationMutex);
    DeleteObjectUnlocked(object);
}

void DestroySingleObject(Object* object)
{
    if (object == nullptr)
        return;
    // The file identity goes first, because detaching sets the ID to 0 and the object is freed
    // afterwards.
    if (object->IsPersistent())
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->DropFileIdentity(object->GetInstanceID(), 1);
    DeleteObjectLocked(object);
}

void DestroyObjectByInstanceID(int32_t instanceID, int mode)
{
    if (mode == 1)
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->DropFileIdentity(instanceID, 0);
    Mutex::AutoLock lock(s_ObjectCreationMutex);
    // The lookup happens under the same lock as the deletion, so the object cannot leave the table
    // in between. An ID without a live object gives null, which is ignored.
    DeleteObjectUnlocked(Object::IDToPointer(instanceID));
}

// --- Object system -----------------------------------------------------------------------

void Object::RegisterClass()
{
    RuntimeTypeRegistration registration;
    registration.info.className = "Object";
    registration.info.classNamespace = "";
    registration.info.moduleName = "Core";
    registration.info.classID = 0;
    registration.info.size = static_cast<int32_t>(sizeof(Object));
    registration.info.isAbstract = true;
    registration.destination = &s_RuntimeTypeInfo;
    RegisterRuntimeType(registration);
}

void Object::InitializeObjectSystem()
{
    if (s_InstanceIDTable != nullptr)
        return;
    // The registry has to exist before RegisterClass enters Object into it. A second call returns
    // above and leaves the running system as it is.
    CreateRuntimeTypeRegistry();
    RegisterClass();
    void* memory = MemAlloc(sizeof(InstanceIDTable), 16, kMemBaseObject, kAllocateOptionNone, __FILE__, __LINE__);
    s_InstanceIDTable = new (memory) InstanceIDTable(kMemBaseObject, kInstanceIDTableBuckets);
    void* list = MemAlloc(sizeof(dynamic_array<LiveObjectList::Entry>), 16, kMemBaseObject, kAllocateOptionNone, __FILE__, __LINE__);
    LiveObjectList::s_Entries = new (list) dynamic_array<LiveObjectList::Entry>(kMemBaseObject);
    s_InstanceIDTableErasures.fetch_add(1, std::memory_order_relaxed);
}

void Object::ShutdownObjectSystem()
{
    if (s_InstanceIDTable == nullptr)
        return;
    // Tears down the table but not the objects still in it. One deleted later finds no table, and
    // DetachObject skips that step. The explicit destructor and MemFree match the placement new at
    // start-up.
    s_InstanceIDTable->~InstanceIDTable();
    MemFree(s_InstanceIDTable, kMemBaseObject);
    s_InstanceIDTable = nullptr;
    LiveObjectList::s_Entries->~dynamic_array();
    MemFree(LiveObjectList::s_Entries, kMemBaseObject);
    LiveObjectList::s_Entries = nullptr;
    s_InstanceIDTableErasures.fetch_add(1, std::memory_order_relaxed);
    s_LiveStoredObjects = 0;
    s_HighestLiveStoredID = 0;
    // Comes last, the reverse of start-up, where the registry is made first. The ID counter is not
    // reset, so a restarted system goes on below the IDs already used.
    DestroyRuntimeTypeRegistry();
}

bool Object::IsObjectSystemInitialized()
{
    return s_InstanceIDTable != nullptr;
}
