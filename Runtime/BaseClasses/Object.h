#pragma once

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

class BinaryWriteTransfer;
class BinaryReadTransfer;
class RemapPPtrTransfer;
class TypeTreeBuildTransfer;
class CheckedReadTransfer;
class Object;

// Called with (user data, object, event kind) when an object raises an event; kind 2 means
// the object is being destroyed.
using ObjectEventCallback = void (*)(void* userData, Object* object, int eventKind);

enum ObjectEventKind
{
    kObjectEventDestroy = 2,
};

// One node of an object's event list; nodes come from the "EventManager" pool. The list
// holds one reference and a walk over the list another, so a callback may unlink nodes.
struct EventEntry
{
    void* userData;
    EventEntry* next;
    ObjectEventCallback callback;
    std::atomic<int32_t> referenceCount;
};

// The global bits of operations currently refused.
enum ExecutionRestrictions : uint32_t
{
    kNoRestriction = 0,
    kDisableImmediateDestruction = 0x1,
    kDisableSendMessage = 0x4,
};
uint32_t GetExecutionRestrictions();
// Returns the previous bits, so guards nest.
uint32_t SetExecutionRestrictions(uint32_t restrictions);

// The root of every engine object. The bits word holds the memory label (bits 0-11, the label
// the object is freed with), the hide flags (7 bits from bit 13), the persistent flag (bit 20:
// the object has a file identity) and the runtime type index of its class (bits 21-31, all
// ones until the object receives its instance ID). Objects made at run time get negative
// even instance IDs; those of serialized files positive ones from the persistent manager.
class Object
{
public:
    static RuntimeTypeInfo s_RuntimeTypeInfo;
    static const char* GetClassStringStatic() { return "Object"; }

    static constexpr uint32_t kMemLabelMask = 0xFFF;
    static constexpr int kHideFlagsShift = 13;
    static constexpr uint32_t kHideFlagsMask = 0x7F;
    static constexpr uint32_t kPersistentBit = 1u << 20;
    static constexpr int kTypeIndexShift = 21;
    static constexpr uint32_t kTypeIndexMask = 0x7FF;

    Object(MemLabelId label, ObjectCreationMode mode);
    virtual ~Object();

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Runs while the object is being detached, after its destroy events, before its
    // destructor.
    virtual void PreDestroyCleanup() {}
    virtual void Reset() {}
    virtual void ResetOnAdd() {}
    virtual void InvokeResetMessage() {}
    // Awake after loading or creation; mode 0 after creation in code, 4 after adding a
    // component, 8 for objects loaded in bulk.
    virtual void OnLoaded(int mode) { (void)mode; }
    // Called by the loading code once the object is read, before OnLoaded: on the thread that
    // read it (bit 2 of the mode set when that is not the main thread).
    virtual void LoadingPreparation(int mode) { (void)mode; }
    virtual void CheckConsistency() {}
    virtual const RuntimeTypeInfo* GetRuntimeType() const { return &s_RuntimeTypeInfo; }
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) { (void)name; }
    // Answered yes by assets the unused-asset collector need not follow.
    virtual bool IgnoresGarbageDependencyTracking() const { return false; }
    virtual void SetHideFlags(uint32_t flags);
    // Answered yes by objects whose serialized layout differs per instance (script-backed).
    virtual bool HasPerInstanceLayout() const { return false; }
    // For such objects, what their layout is made of (a script component's script class), once
    // known; null while it is not.
    virtual const void* GetInstanceLayoutKey() const { return nullptr; }
    // Answered yes by classes whose read only copies fixed-size values into their own fields
    // (no work at read time, no references, arrays or strings): a record of the running layout
    // is then copied into the object run by run of bytes.
    virtual bool HasPlainFieldRead() const { return false; }
    // With a wrapper, keeps it through a strong handle with cached target; with null, clears
    // the old wrapper's native pointer and releases the handle.
    virtual void CachedScriptingObject(ScriptingObjectPtr wrapper);

    virtual void TransferWrite(BinaryWriteTransfer& transfer);
    virtual void TransferRead(BinaryReadTransfer& transfer);
    virtual void TransferRemapPPtr(RemapPPtrTransfer& transfer);
    virtual void TransferGenerateTypeTree(TypeTreeBuildTransfer& transfer);
    virtual void TransferSafeRead(CheckedReadTransfer& transfer);

    // Object's own part of every transfer: nothing.
    template<class TransferFunction>
    void Transfer(TransferFunction&) {}

    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
    uint32_t GetBits() const { return m_Bits; }
    MemLabelId GetMemoryLabel() const { return static_cast<MemLabelId>(m_Bits & kMemLabelMask); }
    uint32_t GetHideFlags() const { return (m_Bits >> kHideFlagsShift) & kHideFlagsMask; }
    bool IsPersistent() const { return (m_Bits & kPersistentBit) != 0; }
    uint32_t GetRuntimeTypeIndex() const { return m_Bits >> kTypeIndexShift; }
    // The record of the class, read through the type index of the bits word.
    const RuntimeTypeInfo* GetTypeFromBits() const { return GetRuntimeTypeFromIndex(GetRuntimeTypeIndex()); }

    template<class T>
    bool Is() const { return IsDerivedFrom(GetRuntimeTypeIndex(), TypeOf<T>()); }
    bool IsDerivedFromType(const RuntimeTypeInfo* type) const { return IsDerivedFrom(GetRuntimeTypeIndex(), type); }

    const ScriptingGCHandle& GetScriptingHandle() const { return m_ScriptingHandle; }
    ScriptingObjectPtr GetCachedScriptingObject() const { return m_ScriptingHandle.Resolve(); }
    bool HasEvents() const { return m_EventList != nullptr; }

    // Event list.
    void AddEvent(ObjectEventCallback callback, void* userData);
    void RemoveEvent(ObjectEventCallback callback, void* userData);
    bool HasEvent(ObjectEventCallback callback, void* userData) const;
    void InvokeEvent(int eventKind);

    static void SetPersistentFlag(Object* object, bool persistent);

    // Instance IDs and registration.
    static Object* AllocateAndAssignInstanceID(Object* object);
    static Object* AllocateAndAssignInstanceIDNoLock(Object* object);
    static void InsertIntoInstanceIDTable(Object* object);
    static void InsertIntoInstanceIDTableNoLock(Object* object);
    // The same with the ID's stored hash in the table (InstanceIDTable::StoredHash); false
    // when the ID was already entered (the table keeps the object it had) or there is no table.
    static bool InsertIntoInstanceIDTableNoLock(Object* object, uint32_t hash);
    // The same for an object known to carry instanceID and its type index (as every object
    // does from the moment its ID is given): the object itself is not read.
    static bool InsertKnownIntoInstanceIDTableNoLock(int32_t instanceID, Object* object, uint32_t hash);
    // A count that changes whenever an object leaves the instance-ID table or the table is
    // made or torn down.
    static uint64_t GetInstanceIDTableErasures();
    // The live object registered under the ID, or null; does not load.
    static Object* IDToPointer(int32_t instanceID);

    // Makes an object of producedType through its factory and registers it (mode 0 under the
    // lock, 2 without it, 1 only when no ID is given). An object not derived from
    // requestedType is reset, destroyed, and null returned.
    static Object* CreateFromType(const RuntimeTypeInfo* requestedType, const RuntimeTypeInfo* producedType, int32_t instanceID, MemLabelId label, ObjectCreationMode mode);

    // Appends every live object derived from the type; sorted by ascending instance ID when
    // sort is set. Takes no lock.
    static void FindObjectsOfType(const RuntimeTypeInfo* type, dynamic_array<Object*>& result, bool sort = false);
    static void FindInstanceIDsOfType(const RuntimeTypeInfo* type, dynamic_array<int32_t>& result, bool sort = false);

    // Creates the type registry (registering Object) and the instance-ID table, and tears
    // them down again. Entered into the start-up table with order 0.
    static void InitializeObjectSystem();
    static void ShutdownObjectSystem();
    static bool IsObjectSystemInitialized();

    static void RegisterClass();

private:
    friend void DetachObject(Object* object);
    friend struct LiveObjectList;

    void SetRuntimeTypeIndex(uint32_t typeIndex)
    {
        m_Bits = (m_Bits & ~(kTypeIndexMask << kTypeIndexShift)) | ((typeIndex & kTypeIndexMask) << kTypeIndexShift);
    }
    void ReleaseAllEvents();

    int32_t m_InstanceID;
    uint32_t m_Bits;
    EventEntry* m_EventList;
    ScriptingGCHandle m_ScriptingHandle;
    // Where the object sits in the packed list of the table's objects (the searches by type
    // walk that list); kNoLiveSlot while it is not in the table.
    uint32_t m_LiveSlot;
};

void LockObjectCreation();
void UnlockObjectCreation();

// The next run-time instance ID: -12, -14, ... (never reused).
int32_t TakeNextInstanceID();

// The object for an ID: the live one, else the one the persistent manager loads. Null for 0.
Object* FindObjectOrLoad(int32_t instanceID);
// With threadSafe, looks under the lock and then at the persistent manager's read but not yet
// integrated objects; without it the same as FindObjectOrLoad.
Object* FindObjectOrLoadingObject(int32_t instanceID, bool threadSafe);
bool IsObjectAvailable(int32_t instanceID);
// Null for IDs below 1; otherwise the persistent manager loads the object when needed.
Object* LoadObjectByInstanceID(int32_t instanceID);
// Mode 1 (loading thread) asks the persistent manager to find or preallocate the object.
Object* ResolveInstanceIDForLoad(int32_t instanceID, int mode);
// Overwrites with 0 every ID that is live in the table; the caller holds the lock.
void ClearLoadedInstanceIDs(int32_t* instanceIDs, int count);

// A reference (file ID, path ID) of the file being read, and back for the file being written.
struct LocalSerializedObjectIdentifier
{
    int32_t localSerializedFileIndex = 0;
    int64_t localIdentifierInFile = 0;
};
void FileRefToInstanceID(const LocalSerializedObjectIdentifier& reference, int32_t& instanceID);
void InstanceIDToLocalIdentifier(int32_t instanceID, LocalSerializedObjectIdentifier& reference);

// Deletion: detach (destroy events, table entry, PreDestroyCleanup, ID cleared, wrapper
// released), destructor, memory freed under the label of the bits word. Null does nothing.
void DestroySingleObject(Object* object);
void DestroyObjectByInstanceID(int32_t instanceID, int mode);
void DeleteObjectLocked(Object* object);
void DeleteObjectUnlocked(Object* object);
// Destructor and free only, for objects that were never registered.
void DestructAndFreeObject(Object* object);

// Events of one object's list (see EventEntry).
void InvokeObjectEvent(EventEntry* first, Object* object, int eventKind);
void ReleaseEventEntry(EventEntry* entry);
// Event nodes taken from the pool and not yet returned to it.
size_t GetLiveEventEntryCount();

// The twelve plain types: message parameter types and identities of non-object values.
namespace PlainTypes
{
extern RuntimeTypeInfo Int;
extern RuntimeTypeInfo Bool;
extern RuntimeTypeInfo Float;
extern RuntimeTypeInfo NuboObject;
extern RuntimeTypeInfo Collision;
extern RuntimeTypeInfo Vector3f;
extern RuntimeTypeInfo RootMotionData;
extern RuntimeTypeInfo Collision2D;
extern RuntimeTypeInfo AudioMixerLiveUpdateFloat;
extern RuntimeTypeInfo AudioMixerLiveUpdateBool;
extern RuntimeTypeInfo Polygon2D;
extern RuntimeTypeInfo Void;
}
void RegisterNonObjectTypes();

// --- Class boilerplate -------------------------------------------------------------------
//
// In the class body:  DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager)
// In one source file: IMPLEMENT_OBJECT_CLASS(TimeManager)
//                     void TimeManager::RegisterClass()
//                     { RegisterObjectClass<TimeManager>(5, "TimeManager"); }
// A concrete class has a constructor (MemLabelId, ObjectCreationMode). Serializable classes
// add DECLARE_OBJECT_SERIALIZE() (Runtime/Serialize/ObjectSerializeDeclarations.h) and
// IMPLEMENT_OBJECT_SERIALIZE (Runtime/Serialize/TransferFunctions.h).
#define DECLARE_OBJECT_CLASS(ClassName, BaseName)                                         \
public:                                                                                   \
    using Super = BaseName;                                                               \
    static RuntimeTypeInfo s_RuntimeTypeInfo;                                             \
    const RuntimeTypeInfo* GetRuntimeType() const override { return &s_RuntimeTypeInfo; } \
    static const char* GetClassStringStatic() { return #ClassName; }                      \
    static void RegisterClass();

#define IMPLEMENT_OBJECT_CLASS(QualifiedName) RuntimeTypeInfo QualifiedName::s_RuntimeTypeInfo;

struct ObjectClassOptions
{
    const char* classNamespace = "";
    bool isAbstract = false;
    bool isSealed = false;
    RuntimeTypeCallback initializeClass = nullptr;
    RuntimeTypeCallback postInitializeClass = nullptr;
    RuntimeTypeCallback cleanupClass = nullptr;
    const RuntimeTypeAttribute* attributes = nullptr;
    uint32_t attributeCount = 0;
};

template<class T>
Object* ProduceObjectOfClass(MemLabelId label, ObjectCreationMode mode)
{
    void* memory = LabelledAlloc(sizeof(T), 16, label, __FILE__, __LINE__);
    return new (memory) T(label, mode);
}

inline Object* ProduceNothing(MemLabelId, ObjectCreationMode)
{
    return nullptr;
}

template<class T>
void RegisterObjectClass(int32_t classID, const char* className, const ObjectClassOptions& options = {})
{
    RuntimeTypeRegistration registration;
    RuntimeTypeInfo& info = registration.info;
    if constexpr (!std::is_same_v<T, Object>)
        info.base = TypeOf<typename T::Super>();
    if constexpr (!std::is_abstract_v<T>)
        info.factory = options.isAbstract ? &ProduceNothing : &ProduceObjectOfClass<T>;
    else
        info.factory = &ProduceNothing;
    info.className = className;
    info.classNamespace = options.classNamespace;
    info.moduleName = "Core";
    info.classID = classID;
    info.size = static_cast<int32_t>(sizeof(T));
    info.isAbstract = options.isAbstract;
    info.isSealed = options.isSealed;
    info.attributes = options.attributes;
    info.attributeCount = options.attributeCount;
    registration.destination = &T::s_RuntimeTypeInfo;
    registration.initializeClass = options.initializeClass;
    registration.postInitializeClass = options.postInitializeClass;
    registration.cleanupClass = options.cleanupClass;
    RegisterRuntimeType(registration);
}

// Creates an object of T under the label, with the next instance ID.
template<class T>
T* CreateObjectOfType(MemLabelId label = kMemBaseObject)
{
    return static_cast<T*>(Object::CreateFromType(TypeOf<T>(), TypeOf<T>(), 0, label, kCreateObjectDefault));
}
