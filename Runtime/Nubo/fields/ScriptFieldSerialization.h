#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

struct NuboScriptCache;

// The serialized fields of script classes: from a class's metadata the engine derives, once, a
// flat list of commands (one per serialized value, nested classes and array elements flattened
// behind their field) and runs it against a managed instance with any transfer kind.

// Transfer kinds as script serialization numbers them.
enum ScriptTransferKindID : uint8_t
{
    kScriptTransferBinaryRead = 1,
    kScriptTransferSwappedRead = 2,
    kScriptTransferBinaryWrite = 3,
    kScriptTransferCheckedRead = 5,
    kScriptTransferTypeTree = 6,
    kScriptTransferRemap = 7,
};

struct ScriptCommandKey
{
    uint8_t kind;
    // Only values that can hold persistent references (the remap list).
    uint8_t referencesOnly;
};

struct SerializationCommand;
struct ScriptTransferState;

// What a command does, registered per transfer kind and value type.
using ScriptCommandOperation = void (*)(const SerializationCommand& command, ScriptTransferState& state);

// The members are ordered by size, so that no padding lies between them: a class's lists hold
// thousands of commands, built at its first transfer.
struct SerializationCommand
{
    ScriptCommandOperation operation;
    ScriptingFieldPtr field;
    const char* fieldName;
    const char* typeClassName;
    ScriptingClassPtr typeClass;
    // Single values and nested objects: the field's class; arrays: the element class.
    ScriptingClassPtr valueClass;
    const char* elementClassName;
    // Arrays: how the elements move.
    ScriptCommandOperation elementOperation;
    ScriptingMethodPtr callbackMethod;
    int32_t typeCode;
    // Runtime form: from the object start, header included, also for value-type fields.
    int32_t fieldOffset;
    uint32_t metaFlags;
    int32_t valueTypeCode;
    // Nested objects and arrays of them: how many of the following commands describe one value.
    int32_t childCount;
    uint8_t valueType;
    uint8_t beforeSerialize;
    uint8_t afterDeserialize;
};

struct SerializationCommandList
{
    dynamic_array<SerializationCommand> commands;
    // Set once the depth-limit warning was logged while building this list.
    uint8_t depthWarned = 0;

    SerializationCommandList();
};

// Where the fields of the value being transferred live: in an object of their own, or inline
// (a struct stored in another object or array) at inlineOffset, in runtime form.
struct ScriptInstanceRef
{
    uint8_t isObject;
    ScriptingObjectPtr object;
    ScriptingClassPtr klass;
    int32_t inlineOffset;
};

// The list or sub-list being run; an operation owning following commands moves `next` past them.
struct ScriptCommandCursor
{
    const SerializationCommand* first;
    const SerializationCommand* next;
    const SerializationCommand* end;
    int32_t left;
};

// The managed array of an array or list field and the number of elements in use; length -1
// when there is no array.
struct ScriptArraySlot
{
    ScriptingArrayPtr array;
    int32_t length;
};

// Where the elements of an array or list field live: the field itself for T[], the item array
// of the field's list for List<T>. Without an owner object there is nothing to address.
struct ScriptArrayAccess
{
    uint8_t* arrayField = nullptr;
    ScriptingObjectPtr list = nullptr;
    uint8_t* listField = nullptr;
    ScriptingClassPtr elementClass = nullptr;
};

// What every operation is given.
struct ScriptTransferState
{
    ScriptInstanceRef instance;
    ScriptCommandCursor* cursor;
    void* transfer;
    // Element operations only: the field's array and where it lives.
    ScriptArraySlot* holder;
    const ScriptArrayAccess* access;
};

// One supported value type in a kind's table.
struct ScriptTypeHandler
{
    ScriptingClassPtr klass;
    ScriptCommandOperation single;
    ScriptCommandOperation array;
    ScriptCommandOperation fixedBuffer;
    uint32_t metaFlags;
    uint8_t hasReferences;
};

struct ScriptTransferKind
{
    dynamic_array<ScriptTypeHandler> handlers;
    ScriptCommandOperation callback;
    ScriptCommandOperation array;
    ScriptCommandOperation nestedObject;
    ScriptCommandOperation nestedObjectArray;
    // For ZizavEngine.Object and every class derived from it.
    ScriptTypeHandler objectReference;

    ScriptTransferKind();
};

struct CoreScriptingClasses;

struct ScriptBuildContext
{
    ScriptingClassPtr walked;
    ScriptingClassPtr listClass;
    const CoreScriptingClasses* core;
    int32_t depth;
    ScriptCommandKey key;
    const ScriptTransferKind* kind;
};

// One candidate field while lists are built.
struct ScriptFieldInfo
{
    ScriptingFieldPtr field;
    ScriptingClassPtr klass; // of the declared type
    ScriptingTypePtr type;
    int32_t typeCode;
    uint32_t flags;
    const char* name;
    uint32_t metaFlags;
    int32_t depth;
    const CoreScriptingClasses* core;
    const ScriptFieldInfo* parent;
    // Only on the element info of an array or list field.
    ScriptingClassPtr elementClass;
    int32_t elementTypeCode;
};

// The lists of one script class, one slot per cached key, built together at its first transfer.
struct ScriptSerializationCache
{
    struct Slot
    {
        uint8_t kind = 0;
        uint8_t referencesOnly = 0;
        SerializationCommandList list;
    };
    int32_t count = 0;
    Slot slots[9];
};

// Fields deeper than this are not serialized when they are classes, arrays or lists.
constexpr int kMaxScriptSerializationDepth = 7;

// Makes the six kind records and fills their handler tables; once, later calls keep them.
void RegisterScriptTransferKinds();
// The record of the key's kind (registered on first use).
const ScriptTransferKind* GetScriptTransferKind(ScriptCommandKey key);
// The handler tables, one initializer per kind: 1, 2 (classes only), 3, 5, 6 and 7.
void InitBinaryReadScriptHandlers(ScriptTransferKind& kind);
void InitSwappedReadCommandProvider(ScriptTransferKind& kind);
void InitWriteCommandProvider(ScriptTransferKind& kind);
void InitCheckedReadCommandProvider(ScriptTransferKind& kind);
void InitTypeTreeCommandProvider(ScriptTransferKind& kind);
void InitRemapCommandProvider(ScriptTransferKind& kind);

// Appends the commands of the context's walked class to the list (its base classes' first,
// then its own).
void BuildSerializationCommands(const ScriptBuildContext& context, SerializationCommandList& list, bool basePass, const ScriptFieldInfo* parent);
// A build context for the class the list is for.
ScriptBuildContext MakeScriptBuildContext(ScriptingClassPtr klass, ScriptCommandKey key);

// One list of a set being built: its key, its kind's record, where its commands go.
struct ScriptBuildTarget
{
    ScriptCommandKey key;
    const ScriptTransferKind* kind;
    SerializationCommandList* list;
};
constexpr int kMaxScriptBuildTargets = 9;

// Builds the class's lists for all the targets (at most kMaxScriptBuildTargets, those without a
// kind are left empty) in one walk of its fields: each list is what BuildSerializationCommands
// makes for its key, but what a field's commands ask of the script runtime is asked once, not
// once per list. The depth warning is logged at most once while `depthWarned` is set.
void BuildScriptCommandListSet(ScriptingClassPtr klass, ScriptBuildTarget* targets, int count, uint8_t& depthWarned);

// The class's cached list for the key, building the class's lists on first use; null without
// a script cache or for a key without a slot (a caller then builds a temporary list). The depth
// warning is logged at most once for all lists while `depthWarned` is set.
const SerializationCommandList* GetSerializationCommands(NuboScriptCache* cache, ScriptCommandKey key, uint8_t& depthWarned);
// Frees what GetSerializationCommands built for a script cache.
void FreeScriptSerializationCache(ScriptSerializationCache* serializationCache);

// Runs the cursor's commands in order on the state's instance and transfer.
void RunScriptFieldCommands(ScriptTransferState& state);

// The fields' address in the instance; null when there is no object.
uint8_t* ScriptFieldAddress(const ScriptInstanceRef& instance, int32_t fieldOffset);

// The array or list field's array; a null list is made (not stored) when `createList` is set.
ScriptArrayAccess PrepareScriptArrayAccess(const SerializationCommand& command, const ScriptInstanceRef& owner, bool createList);
ScriptArraySlot ReadScriptArrayHolder(const ScriptArrayAccess& access);
void StoreScriptArrayHolder(const ScriptArrayAccess& access, const ScriptArraySlot& holder);
// The object of a reference-type field, made with its default constructor when null (and then
// stored when `store` is set).
ScriptInstanceRef GetOrCreateNestedObject(const SerializationCommand& command, const ScriptInstanceRef& owner, bool store);

// Fills the reference slots read while the script component of the instance ID had no script
// object yet (it was stored after them); called once its instance is built.
void ResolvePendingScriptReferences(int32_t instanceID, ScriptingObjectPtr instance);

// The engine's transfer of the script fields of a managed instance, one per kind
// (BinaryReadTransfer, BinaryWriteTransfer, CheckedReadTransfer, TypeTreeBuildTransfer,
// RemapPPtrTransfer). Nothing happens for a null instance.
template<class TransferFunction>
void TransferScriptObjectFields(TransferFunction& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass, NuboScriptCache* cache);
