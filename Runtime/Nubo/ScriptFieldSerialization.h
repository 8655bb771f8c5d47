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

// What one command moves.
enum class ScriptValueOp : uint8_t
{
    kNone,
    kInt32,
    kUInt32,
    kInt64,
    kUInt64,
    kSingle,
    kDouble,
    kBoolean, // one byte with meta flag 0x100
    kByte,
    kSByte,
    kInt16,
    kUInt16, // also Char, with meta flag 0x2000000
    kString,
    // Engine value types, moved as the engine type of the same layout.
    kVector2,
    kVector3,
    kVector4,
    kQuaternion,
    kColor,
    kColor32,
    kRect,
    kBounds,
    kVector2Int,
    kVector3Int,
    kBoundsInt,
    kRectInt,
    kMatrix4x4,
    kLayerMask,
    kPropertyName,
    // A script class owning an engine value through its first field, moved as that value.
    kAnimationCurve,
    kGradient,
    kRectOffset,
    kGUIStyle,
    kObjectReference,
    kNestedObject,
    kArray,
    kNestedArrayElements, // the element operation of arrays of nested objects
    kFixedBuffer,         // a fixed-size buffer of a core number type, moved as an array of it
    kCallback,
};

struct ScriptFieldCommand
{
    ScriptValueOp op;
    ScriptingFieldPtr field;
    const char* fieldName;
    const char* typeClassName;
    ScriptingClassPtr typeClass;
    int32_t typeCode;
    // Runtime form: from the object start, header included, also for value-type fields.
    int32_t fieldOffset;
    uint32_t metaFlags;
    // Single values and nested objects: the field's class; arrays: the element class.
    ScriptingClassPtr valueClass;
    int32_t valueTypeCode;
    const char* elementClassName;
    // Arrays: how the elements move.
    ScriptValueOp elementOp;
    // Nested objects and arrays of them: how many of the following commands describe one value.
    int32_t childCount;
    uint8_t valueType;
    ScriptingMethodPtr callbackMethod;
    uint8_t beforeSerialize;
    uint8_t afterDeserialize;
};

struct ScriptFieldCommandList
{
    dynamic_array<ScriptFieldCommand> commands;
    // Set once the depth-limit warning was logged while building this list.
    uint8_t depthWarned = 0;

    ScriptFieldCommandList();
};

// Where the fields of the value being transferred live: in an object of their own, or inline
// (a struct stored in another object or array) at embedOffset, in runtime form.
struct ScriptTransferState
{
    uint8_t isObject;
    ScriptingObjectPtr object;
    ScriptingClassPtr klass;
    int32_t embedOffset;
};

// Fields deeper than this are not serialized when they are classes, arrays or lists.
constexpr int kMaxScriptSerializationDepth = 7;

// Appends the commands of the class to the list (its base classes' first, then its own).
void BuildScriptFieldCommands(ScriptingClassPtr klass, ScriptCommandKey key, ScriptFieldCommandList& list);

// The class's cached list for the key, building the class's lists on first use; null without
// a script cache or for a key without a slot (a caller then builds a temporary list).
const ScriptFieldCommandList* GetScriptCommandList(NuboScriptCache* cache, ScriptCommandKey key);
// Frees what GetScriptCommandList built for a script cache.
void FreeScriptCommandListSet(void* commandListSet);

// The fields' address in the instance; null when there is no object.
uint8_t* ScriptFieldAddress(const ScriptTransferState& instance, int32_t fieldOffset);

// Fills the reference slots read while the script component of the instance ID had no script
// object yet (it was stored after them); called once its instance is built.
void ResolvePendingScriptReferences(int32_t instanceID, ScriptingObjectPtr instance);

// The engine's transfer of the script fields of a managed instance, one per kind
// (BinaryReadTransfer, BinaryWriteTransfer, CheckedReadTransfer, TypeTreeBuildTransfer,
// RemapPPtrTransfer). Nothing happens for a null instance.
template<class TransferFunction>
void TransferScriptObjectFields(TransferFunction& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass, NuboScriptCache* cache);
