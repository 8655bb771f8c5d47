#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Object;

// How an object is being made: 0 the default (registered under the object-creation lock),
// 1 from the loading thread, 2 the default while the caller already holds the lock.
enum ObjectCreationMode
{
    kCreateObjectDefault = 0,
    kCreateObjectFromNonMainThread = 1,
    kCreateObjectDefaultNoLock = 2,
};

using RuntimeTypeFactory = Object* (*)(MemLabelId label, ObjectCreationMode mode);
using RuntimeTypeCallback = void (*)();

struct RuntimeTypeAttribute
{
    uint32_t kindKey;
    const void* value;
};

// The identity of one engine class (or plain value type) for the whole process: serialized
// files name classes by classID, every class test compares type indices. Each class owns one
// statically allocated record; until the class registers it holds the placeholder values
// below, so code may take its address at any time.
struct RuntimeTypeInfo
{
    static constexpr uint32_t kUndefinedTypeIndex = 0x80000000u;

    const RuntimeTypeInfo* base = nullptr;
    RuntimeTypeFactory factory = nullptr;
    const char* className = "[UNREGISTERED]";
    const char* classNamespace = "";
    const char* moduleName = "Core";
    int32_t classID = -1;
    int32_t size = -1;
    uint32_t typeIndex = kUndefinedTypeIndex;
    uint32_t descendantCount = 0;
    bool isAbstract = false;
    bool isSealed = false;
    const RuntimeTypeAttribute* attributes = nullptr;
    uint32_t attributeCount = 0;

    // The class test: this type is the given one or derives from it.
    bool IsDerivedFrom(const RuntimeTypeInfo* other) const
    {
        return typeIndex - other->typeIndex < other->descendantCount;
    }
};

// What a class's registration passes: the record contents, the class's static record that
// receives them, and three optional class callbacks.
struct RuntimeTypeRegistration
{
    RuntimeTypeInfo info;
    RuntimeTypeInfo* destination = nullptr;
    RuntimeTypeCallback initializeClass = nullptr;
    RuntimeTypeCallback postInitializeClass = nullptr;
    RuntimeTypeCallback cleanupClass = nullptr;
};

// Index -> record, for the numbered types.
struct RuntimeTypeArray
{
    static constexpr uint32_t kMaxTypes = 1024;

    uint32_t count;
    const RuntimeTypeInfo* types[kMaxTypes];
};

// A kind of class attribute: the modules that define kinds add them before the types are
// initialized; InitializeRuntimeTypes sets, in the kind's bit set (one bit per type index),
// the bit of every class whose attributes list the kind's key.
struct RuntimeTypeAttributeKind
{
    uint32_t* bits; // RuntimeTypeArray::kMaxTypes bits
    uint32_t key;
    RuntimeTypeAttributeKind* next;
};

void AddRuntimeTypeAttributeKind(RuntimeTypeAttributeKind* kind);

void CreateRuntimeTypeRegistry();
void DestroyRuntimeTypeRegistry();

void RegisterRuntimeType(const RuntimeTypeRegistration& registration);
void RegisterPlainRuntimeType(int32_t classID, RuntimeTypeInfo* destination, const char* className, const char* classNamespace);

// Numbers every registered type so that a class and its descendants occupy one contiguous
// range of indices (children ordered by class name), and fills the type array and the
// attribute bit sets. Runs once, after every registration.
void InitializeRuntimeTypes();

void CallRuntimeTypeInitializers();
void CallRuntimeTypePostInitializers();
void CallRuntimeTypeCleanups();

// Exact lookup by class name; caseInsensitive (only the value 1) folds A-Z.
const RuntimeTypeInfo* FindRuntimeTypeByName(const char* name, int caseInsensitive = 0);
const RuntimeTypeInfo* FindRuntimeTypeByClassID(int32_t classID);

// Module registration: the registered class of that name now belongs to the module (every
// class starts in "Core"). The name must stay valid; an unknown class is left alone.
void SetRuntimeTypeModuleName(const char* className, const char* moduleName);

// The shared "[UNREGISTERED]" record standing for a class ID that no registered class has;
// never null. Safe from several threads at once.
const RuntimeTypeInfo* GetPlaceholderRuntimeType(int32_t classID);

// Appends the type and every type derived from it, in index order (the type itself first);
// with skipAbstract (only the value 1) abstract types are left out.
void FindAllDerivedRuntimeTypes(const RuntimeTypeInfo* base, dynamic_array<const RuntimeTypeInfo*>& result, int skipAbstract);

inline bool IsDerivedFrom(uint32_t typeIndex, const RuntimeTypeInfo* base)
{
    return typeIndex - base->typeIndex < base->descendantCount;
}

const RuntimeTypeArray& GetRuntimeTypeArray();

// The record of a type index read from an object's bits word; null when not numbered.
inline const RuntimeTypeInfo* GetRuntimeTypeFromIndex(uint32_t typeIndex)
{
    const RuntimeTypeArray& array = GetRuntimeTypeArray();
    return typeIndex < array.count ? array.types[typeIndex] : nullptr;
}

// The static record of a class that declares one (see Object.h).
template<class T>
inline const RuntimeTypeInfo* TypeOf()
{
    return &T::s_RuntimeTypeInfo;
}

// The class IDs and names of the plain (non-object) types.
enum PlainRuntimeTypeID : int32_t
{
    kPlainTypeInt = 100000,
    kPlainTypeBool = 100001,
    kPlainTypeFloat = 100002,
    kPlainTypeNuboObject = 100003,
    kPlainTypeCollision = 100004,
    kPlainTypeVector3f = 100005,
    kPlainTypeRootMotionData = 100006,
    kPlainTypeCollision2D = 100007,
    kPlainTypeAudioMixerLiveUpdateFloat = 100008,
    kPlainTypeAudioMixerLiveUpdateBool = 100009,
    kPlainTypePolygon2D = 100010,
    kPlainTypeVoid = 100011,
};
