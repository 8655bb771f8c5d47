/*
 * Moves the fields of script objects through the engine's transfers by running lists of commands
 * against the objects' memory. TransferScriptObjectFields takes the list for a class and transfer
 * kind from the script cache, or builds a temporary one, and RunScriptFieldCommands walks it with
 * a cursor that operations reach through the shared state. The operations come from one table per
 * transfer kind, filled once before the first lookup. A nested value or an array is followed in
 * the list by the commands of its content, so its operation moves the outer cursor past them and
 * runs them itself. References to script components that have no script object yet wait in a
 * global list until ResolvePendingScriptReferences is called for their target.
 */
#include "Runtime/Nubo/fields/ScriptFieldSerialization.h"

#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Nubo/CoreScriptingClasses.h"
#include "Runtime/Nubo/GUIStyle.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScriptCache.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingServices.h"
#include "Runtime/Serialize/CurveTransfers.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
namespace do2rur = plat::do2rur;

// Field offsets in commands count from the start of an object, header included. A struct stored
// inline has no header, so this size is taken off again when one of its fields is addressed.
constexpr int32_t kHeaderSize = static_cast<int32_t>(do2rur::layout::kObjectHeaderSize);
constexpr int32_t kArrayDataOffset = static_cast<int32_t>(do2rur::layout::kArrayDataOffset);
// What BeginTransfer answers when the data has no such field. After this answer nothing was
// opened, so the code returns or continues without calling EndTransfer.
constexpr int kFieldAbsentResult = 0;
constexpr uint32_t kBooleanMetaFlags = 0x100;
constexpr uint32_t kCharMetaFlags = 0x2000000;

// The keys the entry points use, in the order their lists are built.
constexpr ScriptCommandKey kCachedKeys[] = {
    {kScriptTransferBinaryRead, 0},
    {kScriptTransferBinaryWrite, 0},
    {kScriptTransferTypeTree, 0},
    {kScriptTransferRemap, 1},
    {kScriptTransferCheckedRead, 0},
};

// Copies bytes instead of dereferencing a cast pointer, so the address needs no particular
// alignment and the type stored there does not matter to the compiler.
template<class T>
T LoadField(const uint8_t* address)
{
    T value;
    std::memcpy(&value, address, sizeof(T));
    return value;
}

// Writes exactly sizeof(T) bytes, so T must be the type of the slot. Callers that store null or a
// string name ScriptingObjectPtr explicitly, which makes the write a whole reference whatever the
// argument's own type is.
template<class T>
void StoreField(uint8_t* address, T value)
{
    std::memcpy(address, &value, sizeof(T));
}

// Decided at compile time, so the code for loading or storing a field can be left out of kinds
// that never need it. A remap does not count as a read, although it may change references.
template<class TransferFunction>
constexpr bool IsReadKind()
{
    return TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead;
}

// Whether the value just transferred came from the data: always for a binary read, only for a
// field found among the stored ones for a checked read.
template<class TransferFunction>
bool ValueWasRead(TransferFunction& transfer)
{
    // The answer concerns the latest property only. Callers must ask right after their own
    // Transfer call, before anything else goes through the same transfer.
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        return transfer.DidReadLastProperty();
    else
        return IsReadKind<TransferFunction>();
}

// Whether an array handler stores the field's array back: reads always, a remap when it writes
// references back (a missing array or list then becomes an empty one).
template<class TransferFunction>
bool StoresArrayBack(TransferFunction& transfer)
{
    if constexpr (TransferFunction::kKind == TransferKind::kRemapPPtr)
        return transfer.IsWriteBack();
    else
        return IsReadKind<TransferFunction>();
}

// Runs the commands from `first` to `end` on a cursor of their own.
void RunNestedCommands(const SerializationCommand* first, const SerializationCommand* end, const ScriptInstanceRef& instance, void* transfer)
{
    // The nested run gets a separate cursor, so the outer one stays where the calling operation
    // put it. Holder and access start as null, because only an array operation has them to give.
    // An empty range runs nothing.
    ScriptCommandCursor cursor {first, first, end, static_cast<int32_t>(end - first)};
    ScriptTransferState state {instance, &cursor, transfer, nullptr, nullptr};
    RunScriptFieldCommands(state);
}

// The operation of a kind for a function of (command, instance, transfer).
template<class TransferFunction, void (*F)(const SerializationCommand&, const ScriptInstanceRef&, TransferFunction&)>
void Operation(const SerializationCommand& command, ScriptTransferState& state)
{
    // The cast from the untyped pointer is unchecked. It holds because the key that selects the
    // command list is derived from the same transfer type whose operations the list contains.
    F(command, state.instance, *static_cast<TransferFunction*>(state.transfer));
}

// As Operation, for a command that runs the commands following it itself: the outer cursor
// moves past them.
template<class TransferFunction, void (*F)(const SerializationCommand&, const ScriptInstanceRef&, TransferFunction&)>
void OwningOperation(const SerializationCommand& command, ScriptTransferState& state)
{
    // The outer cursor already stands behind this command, so adding the child count reaches the
    // next sibling. A command at index 4 with 3 children moves it from 5 to 8. F finds the
    // children behind the command itself and does not use the cursor.
    state.cursor->next += command.childCount;
    state.cursor->left -= command.childCount;
    F(command, state.instance, *static_cast<TransferFunction*>(state.transfer));
}

// Moves one value of a fixed size through a local copy. With no object behind the instance the
// address is null: the transfer still sees a default value, which keeps the stream or the tree
// complete, and nothing is stored.
template<class V, bool kAlign, class TransferFunction>
void TransferScalar(const SerializationCommand& command, const ScriptInstanceRef& instance, TransferFunction& transfer)
{
    if constexpr (TransferFunction::kKind == TransferKind::kRemapPPtr)
        return;
    else
    {
        uint8_t* address = ScriptFieldAddress(instance, command.fieldOffset);
        if constexpr (TransferFunction::kKind == TransferKind::kTypeTreeBuild && std::is_arithmetic_v<V>)
        {
            // A number is described at its own address, so the tree records where the field
            // sits (animation binds through it).
            if (address != nullptr && reinterpret_cast<uintptr_t>(address) % alignof(V) == 0)
            {
                // Only reached for an aligned address, since the transfer gets a real reference to
                // the field. A misaligned field falls through to the copy below and is described
                // there.
                transfer.Transfer(*reinterpret_cast<V*>(address), command.fieldName, command.metaFlags);
                if constexpr (kAlign)
                    transfer.Align();
                return;
            }
        }
        // Starts from the field's present value, also for reads. When a checked read finds no such
        // field, the store below is skipped and the object keeps what it had.
        V value {};
        if (address != nullptr)
            value = LoadField<V>(address);
        transfer.Transfer(value, command.fieldName, command.metaFlags);
        if (address != nullptr && ValueWasRead(transfer))
            StoreField(address, value);
        // Comes after the store because ValueWasRead has to be asked while the value is still the
        // latest thing transferred. Small numbers need this padding so that the next field starts
        // aligned.
        if constexpr (kAlign)
            transfer.Align();
    }
}

// Accepts the null address that ScriptFieldAddress gives for a missing object and treats it as a
// null reference, so callers need no check of their own.
ScriptingObjectPtr LoadReference(const uint8_t* address)
{
    return address != nullptr ? LoadField<ScriptingObjectPtr>(address) : nullptr;
}

// Strings travel as engine text. A read puts a newly made script string into the field and never
// changes the old one, which other fields may share. An empty stored text becomes an empty string,
// not null.
template<class TransferFunction>
void TransferString(const SerializationCommand& command, const ScriptInstanceRef& instance, TransferFunction& transfer)
{
    if constexpr (TransferFunction::kKind == TransferKind::kRemapPPtr)
        return;
    else
    {
        uint8_t* address = ScriptFieldAddress(instance, command.fieldOffset);
        EngineString text(kMemString);
        // Loaded for writes and for the tree, while a read begins with empty text. A null address
        // arrives as a null reference.
        if constexpr (!IsReadKind<TransferFunction>())
            text = ScriptingStringToCoreString(reinterpret_cast<ScriptingStringPtr>(LoadReference(address)));
        transfer.Transfer(text, command.fieldName, command.metaFlags);
        if (address != nullptr && ValueWasRead(transfer))
            StoreField<ScriptingObjectPtr>(address, reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(text.c_str())));
    }
}

// "PPtr<$" and the class's name, kept for as long as the reference's transfer: a checked read
// holds the type name on its stack while the reference's own fields are read (a former field
// name is looked up by it). Every reference field of every loaded script object asks, so the
// name is put together without an allocation.
class ReferenceTypeName
{
public:
    explicit ReferenceTypeName(ScriptingClassPtr klass)
    {
        // Without a class the name is empty and the result is "PPtr<$>".
        const char* name = klass != nullptr ? scripting_class_get_name(klass) : "";
        const size_t length = std::strlen(name);
        // Counts the prefix, the name, the closing bracket and the terminating zero. A name of 9
        // characters needs 6 + 9 + 2 = 17 bytes. The longest name that fits the 128 bytes has 120
        // characters; one more goes to the allocated string.
        if (kPrefixLength + length + 2 > sizeof(m_Inline))
        {
            m_Long = EngineString("PPtr<$") + name + ">";
            m_Text = m_Long.c_str();
            return;
        }
        std::memcpy(m_Inline, "PPtr<$", kPrefixLength);
        std::memcpy(m_Inline + kPrefixLength, name, length);
        m_Inline[kPrefixLength + length] = '>';
        m_Inline[kPrefixLength + length + 1] = '\0';
        m_Text = m_Inline;
    }
    // m_Text may point into this object's own buffer. A copy would keep pointing at the buffer of
    // the original and dangle once that is gone.
    ReferenceTypeName(const ReferenceTypeName&) = delete;
    ReferenceTypeName& operator=(const ReferenceTypeName&) = delete;

    const char* c_str() const { return m_Text; }

private:
    static constexpr size_t kPrefixLength = 6;
    char m_Inline[128];
    EngineString m_Long;
    const char* m_Text;
};

// A reference to a script component whose script object is not made yet (stored later in the
// same file, so not read yet): its slot is filled when the component's instance is built.
struct PendingScriptReference
{
    // Instance ID of the component being waited for. ResolvePendingScriptReferences selects
    // entries by it.
    int32_t target;
    ScriptingGCHandle holder; // weak: a holder gone before the target is built needs nothing
    int32_t offset;           // of the slot in the holder
    // The class the slot accepts. It is kept because the target has no script object whose class
    // could be checked when the entry is made, so the check happens on resolving.
    ScriptingClassPtr expected;
};

// The list is shared by all reads, so entries may only be touched while the mutex is held.
struct PendingScriptReferences
{
    Mutex mutex;
    std::vector<PendingScriptReference> entries;
};

// Created on first use and never deleted, so the reference stays valid until the process ends,
// whatever order static objects are destroyed in.
PendingScriptReferences& GetPendingScriptReferences()
{
    static PendingScriptReferences* const pending = new PendingScriptReferences();
    return *pending;
}

// Turns an ID into an object without loading anything; 0 means no reference. Null is also the
// answer when the object is neither alive nor known to the persistent manager, or when there is no
// manager.
Object* FindReferencedObject(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // The lock covers the table lookup alone and is released before the persistent manager is
    // asked.
    LockObjectCreation();
    Object* object = Object::IDToPointer(instanceID);
    UnlockObjectCreation();
    // A read may not load: an object of a file being read is found among the pending ones.
    if (object == nullptr)
        if (PersistentManager* manager = GetPersistentManagerPtr())
            object = manager->FindOrPreallocateObject(instanceID);
    return object;
}

// The wrapper of the instance ID when it is of the expected class, else null; a script component
// without its script object yet is remembered for the slot at `slot` inside `holder`.
ScriptingObjectPtr ReferenceOfClass(int32_t instanceID, ScriptingClassPtr expected, ScriptingObjectPtr holder, uint8_t* slot)
{
    // Null for an unknown object and for a field without a class. Both leave the slot null and are
    // not remembered for later.
    Object* target = FindReferencedObject(instanceID);
    if (target == nullptr || expected == nullptr)
        return nullptr;
    // Not built yet (a built one without instance has a script cache: its script is missing).
    if (target->Is<NuboBehaviour>() && static_cast<NuboBehaviour*>(target)->GetInstance() == nullptr && static_cast<NuboBehaviour*>(target)->GetScriptCache() == nullptr)
    {
        // Without a holder there is no slot that could be filled later, so the reference simply
        // reads as null.
        if (holder != nullptr && slot != nullptr)
        {
            // The slot is kept as a distance from its holder: a holder at 0x1000 with the slot at
            // 0x1028 gives offset 40. The address is put together again from the weak handle when
            // the target is built.
            PendingScriptReference entry {instanceID, ScriptingGCHandle(), static_cast<int32_t>(slot - reinterpret_cast<uint8_t*>(holder)), expected};
            entry.holder.AcquireWeak(holder);
            PendingScriptReferences& pending = GetPendingScriptReferences();
            Mutex::AutoLock lock(pending.mutex);
            pending.entries.push_back(entry);
        }
        // Null for now. This matters on resolving, where only a slot that is still null gets
        // filled.
        return nullptr;
    }
    ScriptingObjectPtr object = Scripting::ScriptingWrapperFor(target);
    // The class of the actual object decides. If the ID now belongs to an object of an unrelated
    // class, the field becomes null rather than holding a wrapper of the wrong type.
    if (object == nullptr || !scripting_class_is_subclass_of(scripting_object_get_class(object), expected))
        return nullptr;
    return object;
}

// The address must lie inside the holder. For a struct stored inline the holder is the enclosing
// object, so the offset noted for a pending reference still leads to the right slot.
void StoreReferenceInto(uint8_t* address, ScriptingObjectPtr holder, int32_t instanceID, ScriptingClassPtr expected)
{
    StoreField(address, ReferenceOfClass(instanceID, expected, holder, address));
}

// The array itself acts as the holder, so a pending element is found again through the array and
// not through the object whose field holds it. The slot pointer only serves to compute that
// offset; the store goes through the runtime's array call.
void StoreReferenceElement(ScriptingArrayPtr array, size_t index, int32_t instanceID, ScriptingClassPtr expected)
{
    auto* slot = static_cast<uint8_t*>(scripting_array_element_ptr(array, sizeof(ScriptingObjectPtr), index));
    scripting_array_set_ref(array, index, ReferenceOfClass(instanceID, expected, reinterpret_cast<ScriptingObjectPtr>(array), slot));
}

// A remap that keeps an ID stores the wrapper of that ID again: the wrapper already held, or
// null when the object behind it is gone (its ID reads as 0).
void KeepRemappedReference(uint8_t* slot, int32_t instanceID)
{
    if (slot != nullptr && instanceID == 0)
        StoreField<ScriptingObjectPtr>(slot, nullptr);
}

// One reference through any kind; answers whether the instance ID came from the transfer.
template<class TransferFunction>
bool TransferReferenceID(const char* name, ScriptingClassPtr klass, uint32_t metaFlags, int32_t& instanceID, TransferFunction& transfer)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::kTypeTreeBuild)
    {
        // Declared ahead of BeginTransfer so that the name outlives EndTransfer. The tree build
        // moves the caller's ID only to describe it and answers false, so nothing is stored.
        const ReferenceTypeName typeName(klass);
        transfer.BeginTransfer(name, typeName.c_str(), nullptr, metaFlags);
        TransferPPtr(instanceID, transfer);
        transfer.EndTransfer();
        return false;
    }
    else if constexpr (kind == TransferKind::kCheckedRead)
    {
        const ReferenceTypeName typeName(klass);
        TypeConversionFunction converter = nullptr;
        // An absent reference leaves the ID untouched and answers false, so the field keeps its
        // present object.
        if (transfer.BeginTransfer(name, typeName.c_str(), &converter, true) == kFieldAbsentResult)
            return false;
        TransferPPtr(instanceID, transfer);
        transfer.EndTransfer();
        return true;
    }
    else if constexpr (kind == TransferKind::kRemapPPtr)
    {
        // Pushed and popped under the same condition, which keeps the flag stack balanced. The
        // flags hold for this one reference only.
        if (metaFlags != 0)
            transfer.PushMetaFlag(metaFlags);
        const bool changed = TransferPPtr(instanceID, transfer);
        if (metaFlags != 0)
            transfer.PopMetaFlag();
        return changed;
    }
    else
        return TransferPPtr(instanceID, transfer);
}

// The current ID is taken from the field first, as writes and remaps need it, and a read replaces
// it.
template<class TransferFunction>
void TransferReference(const SerializationCommand& command, const ScriptInstanceRef& instance, TransferFunction& transfer)
{
    uint8_t* address = ScriptFieldAddress(instance, command.fieldOffset);
    int32_t instanceID = Scripting::GetInstanceIDFromScriptingWrapper(LoadReference(address));
    // The transfer stands left of the address check on purpose: it also runs when there is no
    // slot, so the data of a missing object is still consumed or described.
    if (TransferReferenceID(command.fieldName, command.valueClass, command.metaFlags, instanceID, transfer) && address != nullptr)
        StoreReferenceInto(address, instance.object, instanceID, command.valueClass);
    else if constexpr (TransferFunction::kKind == TransferKind::kRemapPPtr)
        KeepRemappedReference(address, instanceID);
}

// A struct is only boxed, without a constructor call, and keeps the state the runtime allocates it
// with. A failed allocation is passed on as null.
ScriptingObjectPtr NewConstructed(ScriptingClassPtr klass)
{
    ScriptingObjectPtr object = scripting_object_new(klass);
    if (object != nullptr && !scripting_class_is_valuetype(klass))
        scripting_object_invoke_default_constructor(object);
    return object;
}

// The nested value of a field: a class field's object (made and stored when null), a struct
// field addressed inline.
ScriptInstanceRef EnterNestedScriptValue(const SerializationCommand& command, const ScriptInstanceRef& owner)
{
    // No owner means that only a description is wanted, as for an array's element in the tree. A
    // struct then gets a temporary box, so that its fields have addresses. A class gets no object,
    // and its fields are described from default values.
    if (owner.object == nullptr)
    {
        if (command.valueType)
            return ScriptInstanceRef {1, scripting_object_new(command.valueClass), command.valueClass, -1};
        return ScriptInstanceRef {1, nullptr, command.valueClass, -1};
    }
    if (command.valueType)
    {
        // Within an object the field offset already counts from the object's start. Within an
        // inline struct the header is taken off: with a 16-byte header, a struct at 40 and a field
        // at 24 give 40 + 24 - 16 = 48.
        const int32_t offset = owner.isObject ? command.fieldOffset : owner.inlineOffset + command.fieldOffset - kHeaderSize;
        return ScriptInstanceRef {0, owner.object, command.valueClass, offset};
    }
    // The new object is stored in the owner whatever the kind of transfer. Writing an object with
    // a null nested field therefore fills that field too.
    return GetOrCreateNestedObject(command, owner, true);
}

// Runs as an owning operation, so the outer cursor has already moved past the children when this
// starts.
template<class TransferFunction>
void TransferNested(const SerializationCommand& command, const ScriptInstanceRef& instance, TransferFunction& transfer)
{
    // The children lie directly behind the command in the list. The command must therefore be a
    // reference into that list; behind a copy there would be no children.
    const SerializationCommand* children = &command + 1;
    const SerializationCommand* childrenEnd = children + command.childCount;
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::kCheckedRead)
    {
        TypeConversionFunction converter = nullptr;
        // Returning here comes before the nested object is entered, so a field missing from the
        // data neither creates an object nor changes the one that is there.
        if (transfer.BeginTransfer(command.fieldName, scripting_class_get_name(command.valueClass), &converter, true) == kFieldAbsentResult)
            return;
        RunNestedCommands(children, childrenEnd, EnterNestedScriptValue(command, instance), &transfer);
        transfer.EndTransfer();
    }
    else if constexpr (kind == TransferKind::kTypeTreeBuild)
    {
        transfer.BeginTransfer(command.fieldName, scripting_class_get_name(command.valueClass), nullptr, command.metaFlags);
        RunNestedCommands(children, childrenEnd, EnterNestedScriptValue(command, instance), &transfer);
        transfer.EndTransfer();
    }
    else if constexpr (kind == TransferKind::kRemapPPtr)
    {
        // One push covers all references inside the nested value, since its commands run between
        // push and pop.
        if (command.metaFlags != 0)
            transfer.PushMetaFlag(command.metaFlags);
        RunNestedCommands(children, childrenEnd, EnterNestedScriptValue(command, instance), &transfer);
        if (command.metaFlags != 0)
            transfer.PopMetaFlag();
    }
    else
        RunNestedCommands(children, childrenEnd, EnterNestedScriptValue(command, instance), &transfer);
}

// The engine value a wrapper class owns through its first field: a curve or a gradient it points
// to, or a rect offset's block of four integers. False for a null object or one without its value.
template<class N>
struct OwnedNative
{
    // The first field behind the object header holds the pointer to the engine value. The value
    // stays owned by the script object: the code here copies from it or into it and never frees
    // it.
    static N* Of(ScriptingObjectPtr object)
    {
        return object != nullptr ? LoadField<N*>(reinterpret_cast<const uint8_t*>(object) + do2rur::layout::kFirstFieldOffset) : nullptr;
    }
    // Answers false and leaves the value untouched when there is nothing to copy, so the caller's
    // default goes on to be written.
    static bool Load(ScriptingObjectPtr object, N& value)
    {
        const N* native = Of(object);
        if (native != nullptr)
            value = *native;
        return native != nullptr;
    }
    static void Store(ScriptingObjectPtr object, const N& value)
    {
        // An object that has no engine value is skipped silently, and the value read for it is
        // dropped.
        if (N* native = Of(object))
            *native = value;
    }
};

template<>
struct OwnedNative<RectOffset>
{
    // Here the first field points to bare integers instead of an engine class, so the members have
    // to be copied one by one.
    static int32_t* Of(ScriptingObjectPtr object)
    {
        return object != nullptr ? LoadField<int32_t*>(reinterpret_cast<const uint8_t*>(object) + do2rur::layout::kFirstFieldOffset) : nullptr;
    }
    static bool Load(ScriptingObjectPtr object, RectOffset& value)
    {
        const int32_t* block = Of(object);
        if (block != nullptr)
            value = RectOffset {block[0], block[1], block[2], block[3]};
        return block != nullptr;
    }
    static void Store(ScriptingObjectPtr object, const RectOffset& value)
    {
        if (int32_t* block = Of(object))
        {
            // The order left, right, top, bottom must match the one Load uses. A block of 1, 2, 3,
            // 4 means left 1, right 2, top 3, bottom 4 in both directions.
            block[0] = value.m_Left;
            block[1] = value.m_Right;
            block[2] = value.m_Top;
            block[3] = value.m_Bottom;
        }
    }
};

// The owned value goes through a temporary: writes copy the object's value in (a null field
// writes the default value and stays null), reads start from the default and copy out into the
// field's object, made when null.
template<class N, class TransferFunction>
void TransferOwned(const SerializationCommand& command, const ScriptInstanceRef& instance, TransferFunction& transfer)
{
    if constexpr (TransferFunction::kKind == TransferKind::kRemapPPtr)
        return;
    else
    {
        uint8_t* address = ScriptFieldAddress(instance, command.fieldOffset);
        N value {};
        // The tree build skips this too, because it needs the shape of the value and not its
        // content.
        if constexpr (TransferFunction::kKind == TransferKind::kBinaryWrite)
            OwnedNative<N>::Load(LoadReference(address), value);
        transfer.Transfer(value, command.fieldName, command.metaFlags);
        // Leaves before an object is made, so a null field stays null when the data lacks it.
        if (address == nullptr || !ValueWasRead(transfer))
            return;
        ScriptingObjectPtr object = LoadReference(address);
        if (object == nullptr)
            object = NewConstructed(command.valueClass);
        // A new object can take the value only if its constructor has set up the engine value
        // behind its first field.
        OwnedNative<N>::Store(object, value);
        StoreField(address, object);
    }
}

GUIStyle* NativeStyleOf(ScriptingObjectPtr style)
{
    return style != nullptr ? LoadField<GUIStyle*>(reinterpret_cast<const uint8_t*>(style) + do2rur::layout::kFirstFieldOffset) : nullptr;
}

// After every read into a style; a missing method or a null object calls nothing, an exception
// is logged by the call.
void StyleAfterDeserialize(ScriptingObjectPtr style)
{
    if (style == nullptr)
        return;
    // Looked up on the object's own class, so a class derived from the style type is searched
    // first.
    ScriptingMethodPtr method = FindMethodByName(scripting_object_get_class(style), "InternalOnAfterDeserialize");
    if (method == nullptr)
        return;
    ScriptCall call(method);
    call.SetTarget(style);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

// The style's native record goes through a temporary, as a curve does; a remap always copies
// the record back (the references replaced when the transfer writes back).
template<class TransferFunction>
void TransferStyle(const SerializationCommand& command, const ScriptInstanceRef& instance, TransferFunction& transfer)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    uint8_t* address = ScriptFieldAddress(instance, command.fieldOffset);
    GUIStyle record;
    // Unlike a curve, a style contains references. A remap therefore needs the real record to work
    // on, not a default one.
    if constexpr (kind == TransferKind::kBinaryWrite || kind == TransferKind::kRemapPPtr)
        if (const GUIStyle* native = NativeStyleOf(LoadReference(address)))
            record = *native;
    transfer.Transfer(record, command.fieldName, command.metaFlags);
    if (address == nullptr)
        return;
    // A remap is left out of this check because ValueWasRead answers false for it, and the
    // remapped references would never be copied back.
    if constexpr (kind != TransferKind::kRemapPPtr)
        if (!ValueWasRead(transfer))
            return;
    ScriptingObjectPtr object = LoadReference(address);
    // A remap reaches this point as well, so a null style field holds a new style object
    // afterwards.
    if (object == nullptr)
        object = NewConstructed(command.valueClass);
    if (GUIStyle* native = NativeStyleOf(object))
        *native = record;
    StoreField(address, object);
    // Called only once the record is copied and the object stands in its field, so script code run
    // by the method finds both in place.
    if constexpr (kind != TransferKind::kRemapPPtr)
        StyleAfterDeserialize(object);
}

ScriptingArrayPtr LoadArray(const uint8_t* address)
{
    return reinterpret_cast<ScriptingArrayPtr>(LoadReference(address));
}

int32_t ArrayLength(ScriptingArrayPtr array)
{
    return array != nullptr ? static_cast<int32_t>(scripting_array_length(array)) : 0;
}

// The holder's array when it already holds the count, else a new one put into the holder.
ScriptingArrayPtr ResizeScriptArraySlot(ScriptArraySlot& holder, ScriptingClassPtr elementClass, int32_t count)
{
    // Compares the used length, not the capacity. A list with 3 items in an array of 4 keeps that
    // array when 3 are read; reading 4 makes a new one. A missing array has length -1, so even a
    // count of 0 creates an empty array.
    if (holder.array == nullptr || holder.length != count)
        holder.array = scripting_array_new(elementClass, scripting_class_array_element_size(elementClass), static_cast<uintptr_t>(count));
    holder.length = count;
    return holder.array;
}

// Turns the -1 of a missing array into 0, which lets loops and copies treat missing and empty
// alike.
int32_t UsedLength(const ScriptArraySlot& holder)
{
    return holder.length > 0 ? holder.length : 0;
}

// The stored count when the remaining data can hold it (each element takes at least a byte);
// otherwise the cursor reports the corruption and no element is read.
template<class Cursor>
int32_t CheckedCount(Cursor& cursor, uint64_t position, int32_t count)
{
    // With position 100 and end 120, 20 bytes remain: a count of 5 passes, while 1000 is reported.
    // The check comes before any array is sized, so a damaged count cannot ask for a huge
    // allocation.
    const uint64_t end = cursor.GetEnd();
    const uint64_t remaining = position < end ? end - position : 0;
    if (count >= 0 && static_cast<uint64_t>(count) <= remaining)
        return count;
    // For a negative count one byte more than remains is requested, 21 in the example above, so
    // the bounds check is certain to see a request past the end.
    cursor.CheckBounds(position, count > 0 ? static_cast<uint64_t>(count) : remaining + 1);
    return 0;
}

// Element i of an object array, made with its default constructor and stored when null.
ScriptingObjectPtr ConstructedElement(ScriptingArrayPtr array, size_t index, ScriptingClassPtr elementClass)
{
    // Existing objects are reused, so references that scripts hold to an element remain valid
    // across a read that keeps the array.
    ScriptingObjectPtr element = scripting_array_get_ref(array, index);
    if (element == nullptr)
    {
        element = NewConstructed(elementClass);
        scripting_array_set_ref(array, index, element);
    }
    return element;
}

// Native-to-script conversions of array fields: an unchanged count keeps the holder's array and
// its element objects, so writing one field again allocates nothing; a changed count gives a new
// array whose elements are all new objects.
ScriptingArrayPtr NativeStringsToScriptingArray(const dynamic_array<EngineString>& strings, ScriptArraySlot& holder, ScriptingClassPtr elementClass)
{
    // The array is kept when the count is unchanged, but each element receives a new string.
    ScriptingArrayPtr array = ResizeScriptArraySlot(holder, elementClass, static_cast<int32_t>(strings.size()));
    for (size_t i = 0; i < strings.size(); ++i)
        scripting_array_set_ref(array, i, reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(strings[i].c_str())));
    return array;
}

// The native values are copied into what each element object owns.
template<class N>
ScriptingArrayPtr NativeOwnedToScriptingArray(const dynamic_array<N>& values, ScriptArraySlot& holder, ScriptingClassPtr elementClass)
{
    // Resizing comes first, because only the resulting array tells which elements still lack an
    // object. In a new array that is all of them.
    ScriptingArrayPtr array = ResizeScriptArraySlot(holder, elementClass, static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        OwnedNative<N>::Store(ConstructedElement(array, i, elementClass), values[i]);
    return array;
}

ScriptingArrayPtr NativeCurvesToScriptingArray(const dynamic_array<AnimationCurve>& curves, ScriptArraySlot& holder, ScriptingClassPtr elementClass)
{
    return NativeOwnedToScriptingArray(curves, holder, elementClass);
}

ScriptingArrayPtr NativeRectOffsetsToScriptingArray(const dynamic_array<RectOffset>& offsets, ScriptArraySlot& holder, ScriptingClassPtr elementClass)
{
    return NativeOwnedToScriptingArray(offsets, holder, elementClass);
}

ScriptingArrayPtr NativeGUIStylesToScriptingArray(const dynamic_array<GUIStyle>& styles, ScriptArraySlot& holder, ScriptingClassPtr elementClass)
{
    // Differs from the other owned values only in how the record is found. An element whose
    // constructor provides no record is passed over.
    ScriptingArrayPtr array = ResizeScriptArraySlot(holder, elementClass, static_cast<int32_t>(styles.size()));
    for (size_t i = 0; i < styles.size(); ++i)
        if (GUIStyle* native = NativeStyleOf(ConstructedElement(array, i, elementClass)))
            *native = styles[i];
    return array;
}

// Script-to-native: one native value per used element, the default for a null element.
template<class N>
void ScriptingArrayToNativeOwned(const ScriptArraySlot& holder, dynamic_array<N>& values)
{
    // Goes by the used length, so spare slots of a list are never written: 3 items in an array of
    // 8 give 3 values. Null elements keep their place as default values, so the indexes match.
    values.clear();
    for (int32_t i = 0; i < UsedLength(holder); ++i)
    {
        N value {};
        OwnedNative<N>::Load(scripting_array_get_ref(holder.array, static_cast<uintptr_t>(i)), value);
        values.push_back(value);
    }
}

void ScriptingArrayToNativeGradients(const ScriptArraySlot& holder, dynamic_array<Gradient>& gradients)
{
    ScriptingArrayToNativeOwned(holder, gradients);
}

// The UTF-8 text of each used element, empty for a null one.
void ScriptStringArrayToEngineStrings(const ScriptArraySlot& holder, dynamic_array<EngineString>& strings)
{
    strings.clear();
    for (int32_t i = 0; i < UsedLength(holder); ++i)
        strings.push_back(ScriptingStringToCoreString(reinterpret_cast<ScriptingStringPtr>(scripting_array_get_ref(holder.array, static_cast<uintptr_t>(i)))));
}

// The array op of a binary read stores the holder itself; the other kinds' element operations
// store it when they changed it.
template<class TransferFunction>
void StoreElementsBack(const ScriptArrayAccess& access, const ScriptArraySlot& holder)
{
    // Decided at compile time. Only the binary read is excluded, because ReadScriptArray stores
    // the holder after the element operation returns.
    if constexpr (TransferFunction::kKind != TransferKind::kBinaryRead)
        StoreScriptArrayHolder(access, holder);
}

// The element operation of a kind for a function of (command, access, holder, transfer).
template<class TransferFunction, void (*F)(const SerializationCommand&, const ScriptArrayAccess&, ScriptArraySlot&, TransferFunction&)>
void ElementOperation(const SerializationCommand& command, ScriptTransferState& state)
{
    // Access and holder are dereferenced without a check. Only an array operation fills them in,
    // so an element operation must be reached through one.
    F(command, *state.access, *state.holder, *static_cast<TransferFunction*>(state.transfer));
}

// A script array (or fixed buffer) is described by one element: "vector", inside it "Array"
// with one "data", the array followed by alignment; arrays of 1- and 2-byte numbers are aligned
// once more after the vector.
template<class V>
void DescribeScriptArray(const SerializationCommand& command, TypeTreeBuildTransfer& transfer)
{
    transfer.BeginTransfer(command.fieldName, "vector", nullptr, command.metaFlags);
    transfer.BeginArrayTransfer("Array", "Array", 0);
    // A default value is enough, since the tree records type and names. No element of the real
    // array is touched, and null or empty arrays are described the same way.
    V element = V();
    transfer.Transfer(element, "data");
    transfer.EndArrayTransfer();
    transfer.Align();
    transfer.EndTransfer();
    if constexpr (kArrayNeedsAlign<V>)
        transfer.Align();
}

// Moves all elements as one block through a temporary array. The script array is replaced or
// resized only after the data has been read, so an absent field leaves it exactly as it was.
template<class V, class TransferFunction>
void TransferScalarArray(const SerializationCommand& command, const ScriptArrayAccess& access, ScriptArraySlot& holder, TransferFunction& transfer)
{
    if constexpr (TransferFunction::kKind == TransferKind::kTypeTreeBuild)
        DescribeScriptArray<V>(command, transfer);
    else if constexpr (TransferFunction::kKind == TransferKind::kRemapPPtr)
        return;
    else
    {
        dynamic_array<V> values(kMemTempAlloc);
        // The tree build was dealt with above, so this is the write. A null array leaves the
        // temporary empty and is therefore stored as an array with no elements.
        if constexpr (!IsReadKind<TransferFunction>())
            if (holder.array != nullptr)
            {
                const V* data = static_cast<const V*>(scripting_array_element_ptr(holder.array, sizeof(V), 0));
                values.assign(data, data + UsedLength(holder));
            }
        transfer.Transfer(values, command.fieldName, command.metaFlags);
        if (access.arrayField == nullptr || !ValueWasRead(transfer))
            return;
        ScriptingArrayPtr array = ResizeScriptArraySlot(holder, command.valueClass, static_cast<int32_t>(values.size()));
        // An empty array has no element 0 whose address could be taken.
        if (!values.empty())
            std::memcpy(scripting_array_element_ptr(array, sizeof(V), 0), values.data(), values.size() * sizeof(V));
        StoreElementsBack<TransferFunction>(access, holder);
    }
}

template<class TransferFunction>
void TransferStringArray(const SerializationCommand& command, const ScriptArrayAccess& access, ScriptArraySlot& holder, TransferFunction& transfer)
{
    if constexpr (TransferFunction::kKind == TransferKind::kTypeTreeBuild)
        DescribeScriptArray<EngineString>(command, transfer);
    else if constexpr (TransferFunction::kKind == TransferKind::kRemapPPtr)
        return;
    else
    {
        dynamic_array<EngineString> values(kMemTempAlloc);
        if constexpr (!IsReadKind<TransferFunction>())
            ScriptStringArrayToEngineStrings(holder, values);
        transfer.Transfer(values, command.fieldName, command.metaFlags);
        if (access.arrayField == nullptr || !ValueWasRead(transfer))
            return;
        // The holder is updated by reference, so its new array and length are what the next call
        // stores.
        NativeStringsToScriptingArray(values, holder, command.valueClass);
        StoreElementsBack<TransferFunction>(access, holder);
    }
}

// The instance IDs of the engine objects behind the slot's elements, 0 for null or destroyed ones.
dynamic_array<PPtr<Object>> ScriptReferencesToPPtrs(const ScriptArraySlot& holder)
{
    // Null elements are kept as ID 0 instead of being left out, so position i here is still
    // element i of the script array.
    dynamic_array<PPtr<Object>> references(kMemTempAlloc);
    for (int32_t i = 0; i < UsedLength(holder); ++i)
    {
        PPtr<Object> reference;
        reference.SetInstanceID(Scripting::GetInstanceIDFromScriptingWrapper(scripting_array_get_ref(holder.array, static_cast<uintptr_t>(i))));
        references.push_back(reference);
    }
    return references;
}

// The slot's array, resized to the references, gets the wrapper of each referenced object.
void PPtrsToScriptReferences(const dynamic_array<PPtr<Object>>& references, ScriptArraySlot& holder, ScriptingClassPtr elementClass)
{
    // Each element is stored anew, also when the array is kept. One whose target has no script
    // object yet becomes null and is noted as pending with this array as its holder.
    ScriptingArrayPtr array = ResizeScriptArraySlot(holder, elementClass, static_cast<int32_t>(references.size()));
    for (size_t i = 0; i < references.size(); ++i)
        StoreReferenceElement(array, i, references[i].GetInstanceID(), elementClass);
}

template<class TransferFunction>
void TransferReferenceArray(const SerializationCommand& command, const ScriptArrayAccess& access, ScriptArraySlot& holder, TransferFunction& transfer)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::kTypeTreeBuild)
    {
        transfer.BeginTransfer(command.fieldName, "vector", nullptr, command.metaFlags);
        transfer.BeginArrayTransfer("Array", "Array", 0);
        // One null reference stands for the element type; its ID matters only as something to
        // describe.
        int32_t instanceID = 0;
        TransferReferenceID("data", command.valueClass, 0, instanceID, transfer);
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (kind == TransferKind::kCheckedRead)
    {
        TypeConversionFunction converter = nullptr;
        if (transfer.BeginTransfer(command.fieldName, "vector", &converter, true) == kFieldAbsentResult)
            return;
        int32_t count = 0;
        if (transfer.BeginArrayTransfer("Array", "Array", count) != kFieldAbsentResult)
        {
            dynamic_array<PPtr<Object>> references(kMemTempAlloc);
            // The IDs go into a temporary array first, and the script array is touched only after
            // the last of them. The count is checked before it sets the size.
            references.resize_initialized(static_cast<size_t>(CheckedCount(transfer.GetCursor(), transfer.GetCurrentPosition(), count)), PPtr<Object>());
            for (PPtr<Object>& reference : references)
            {
                // Reset for each element, so one without stored data becomes null and does not
                // repeat its predecessor's ID.
                int32_t instanceID = 0;
                TransferReferenceID("data", command.valueClass, 0, instanceID, transfer);
                reference.SetInstanceID(instanceID);
            }
            transfer.EndArrayTransfer();
            // Checked only here, after the loop: without a slot the elements are still read and
            // then dropped.
            if (access.arrayField != nullptr)
            {
                PPtrsToScriptReferences(references, holder, command.valueClass);
                StoreElementsBack<TransferFunction>(access, holder);
            }
        }
        transfer.EndTransfer();
    }
    else
    {
        dynamic_array<PPtr<Object>> references = ScriptReferencesToPPtrs(holder);
        if constexpr (kind == TransferKind::kRemapPPtr)
        {
            if (command.metaFlags != 0)
                transfer.PushMetaFlag(command.metaFlags);
            for (PPtr<Object>& reference : references)
            {
                int32_t instanceID = reference.GetInstanceID();
                TransferPPtr(instanceID, transfer);
                reference.SetInstanceID(instanceID);
            }
            if (command.metaFlags != 0)
                transfer.PopMetaFlag();
            // The remap only looked at the references, so array and length stay. Elements whose ID
            // is 0 lose the wrapper of an object that is gone. A null array gave no references, so
            // the loop never touches it.
            if (!transfer.IsWriteBack())
            {
                for (size_t i = 0; i < references.size(); ++i)
                    if (references[i].GetInstanceID() == 0)
                        scripting_array_set_ref(holder.array, i, nullptr);
                return;
            }
        }
        else
            transfer.Transfer(references, command.fieldName, command.metaFlags);
        if constexpr (kind == TransferKind::kBinaryWrite)
            return;
        else
        {
            if (access.arrayField == nullptr)
                return;
            // For a write-back the count equals the used length, so an existing array is kept. A
            // missing one counts as -1 against 0 references and becomes an empty array.
            PPtrsToScriptReferences(references, holder, command.valueClass);
            StoreElementsBack<TransferFunction>(access, holder);
        }
    }
}

// Through temporaries as a single owned value; a read into an array of the same count keeps the
// array and its element objects, a null element gets a new object.
template<class N, class TransferFunction>
void TransferOwnedArray(const SerializationCommand& command, const ScriptArrayAccess& access, ScriptArraySlot& holder, TransferFunction& transfer)
{
    if constexpr (TransferFunction::kKind == TransferKind::kTypeTreeBuild)
        DescribeScriptArray<N>(command, transfer);
    else if constexpr (TransferFunction::kKind == TransferKind::kRemapPPtr)
        return;
    else
    {
        dynamic_array<N> values(kMemTempAlloc);
        // Reads start with no values, and the transfer supplies the count.
        if constexpr (TransferFunction::kKind == TransferKind::kBinaryWrite)
        {
            if constexpr (std::is_same_v<N, Gradient>)
                ScriptingArrayToNativeGradients(holder, values);
            else
                ScriptingArrayToNativeOwned(holder, values);
        }
        transfer.Transfer(values, command.fieldName, command.metaFlags);
        if (access.arrayField == nullptr || !ValueWasRead(transfer))
            return;
        if constexpr (std::is_same_v<N, AnimationCurve>)
            NativeCurvesToScriptingArray(values, holder, command.valueClass);
        else if constexpr (std::is_same_v<N, RectOffset>)
            NativeRectOffsetsToScriptingArray(values, holder, command.valueClass);
        else
            NativeOwnedToScriptingArray(values, holder, command.valueClass);
        StoreElementsBack<TransferFunction>(access, holder);
    }
}

// Arrays of styles: the records through a temporary array; after a read every element, in index
// order, is told it was deserialized.
template<class TransferFunction>
void TransferStyleArray(const SerializationCommand& command, const ScriptArrayAccess& access, ScriptArraySlot& holder, TransferFunction& transfer)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::kTypeTreeBuild)
    {
        DescribeScriptArray<GUIStyle>(command, transfer);
        return;
    }
    dynamic_array<GUIStyle> records(kMemTempAlloc);
    // Default records stand in for null elements or those without a record, which keeps the
    // positions aligned for a later copy back.
    if constexpr (kind == TransferKind::kBinaryWrite || kind == TransferKind::kRemapPPtr)
        for (int32_t i = 0; i < UsedLength(holder); ++i)
        {
            const GUIStyle* native = NativeStyleOf(scripting_array_get_ref(holder.array, static_cast<uintptr_t>(i)));
            records.push_back(native != nullptr ? *native : GUIStyle());
        }
    transfer.Transfer(records, command.fieldName, command.metaFlags);
    if (access.arrayField == nullptr)
        return;
    if constexpr (kind == TransferKind::kRemapPPtr)
    {
        // A missing array of styles stays missing after a remap. Leaving here keeps the resize
        // below from creating an empty one.
        if (holder.array == nullptr)
            return;
    }
    else if (!ValueWasRead(transfer))
        return;
    // A remap comes through here whether or not it writes back, so null elements of an existing
    // array get style objects in either case.
    ScriptingArrayPtr array = NativeGUIStylesToScriptingArray(records, holder, command.valueClass);
    StoreElementsBack<TransferFunction>(access, holder);
    // A separate loop after the array is stored: the first method called can already see all
    // elements filled and the field pointing at them.
    if constexpr (kind != TransferKind::kRemapPPtr)
        for (size_t i = 0; i < records.size(); ++i)
            StyleAfterDeserialize(scripting_array_get_ref(array, i));
}

// Element i of an array of nested values: inline at the element size of the element class for
// structs, the object in the slot (made when null) for classes.
ScriptInstanceRef ScriptArrayElementState(ScriptingArrayPtr array, const SerializationCommand& command, int32_t index)
{
    ScriptingObjectPtr object = reinterpret_cast<ScriptingObjectPtr>(array);
    // With array data at 32 and elements of 12 bytes, element 2 starts at 32 + 2 * 12 = 56. The
    // array is the object and 56 the inline offset, so the element's fields are addressed in
    // place, without boxing.
    if (command.valueType)
        return ScriptInstanceRef {0, object, command.valueClass, kArrayDataOffset + index * scripting_class_array_element_size(command.valueClass)};
    return ScriptInstanceRef {1, ConstructedElement(array, static_cast<size_t>(index), command.valueClass), command.valueClass, -1};
}

// Runs the commands behind this one once per element. The element operation does not move the
// outer cursor, because the array operation that called it has already done so.
template<class TransferFunction>
void TransferNestedArray(const SerializationCommand& command, const ScriptArrayAccess& access, ScriptArraySlot& holder, TransferFunction& transfer)
{
    const SerializationCommand* children = &command + 1;
    const SerializationCommand* childrenEnd = children + command.childCount;
    constexpr TransferKind kind = TransferFunction::kKind;
    // The tree build and the checked read use the same name for an element, including the
    // fallback, so a stored tree and a later request agree.
    const char* elementName = command.elementClassName != nullptr ? command.elementClassName : "Generic Nubo";
    if constexpr (kind == TransferKind::kTypeTreeBuild)
    {
        transfer.BeginTransfer(command.fieldName, elementName, nullptr, command.metaFlags);
        transfer.BeginArrayTransfer("Array", "Array", 0);
        transfer.BeginTransfer("data", elementName, nullptr, 0);
        // The copy serves only to enter a value without an owner. The children are still taken
        // from the original command, since nothing follows the copy in memory.
        SerializationCommand scratch = command;
        scratch.fieldOffset = 0;
        RunNestedCommands(children, childrenEnd, EnterNestedScriptValue(scratch, ScriptInstanceRef {1, nullptr, nullptr, -1}), &transfer);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (kind == TransferKind::kCheckedRead)
    {
        TypeConversionFunction converter = nullptr;
        if (transfer.BeginTransfer(command.fieldName, elementName, &converter, true) == kFieldAbsentResult)
            return;
        int32_t count = 0;
        if (transfer.BeginArrayTransfer("Array", "Array", count) != kFieldAbsentResult)
        {
            // Replaced by the checked count, so a damaged count leads to an empty array and no
            // element is begun.
            count = CheckedCount(transfer.GetCursor(), transfer.GetCurrentPosition(), count);
            if (access.arrayField != nullptr)
            {
                ScriptingArrayPtr array = ResizeScriptArraySlot(holder, command.valueClass, count);
                for (int32_t i = 0; i < count; ++i)
                {
                    // An element that cannot be begun is skipped, and so is its EndTransfer. It
                    // keeps the content it has in the array.
                    if (transfer.BeginTransfer("data", elementName, &converter, true) == kFieldAbsentResult)
                        continue;
                    RunNestedCommands(children, childrenEnd, ScriptArrayElementState(array, command, i), &transfer);
                    transfer.EndTransfer();
                }
                StoreElementsBack<TransferFunction>(access, holder);
            }
            transfer.EndArrayTransfer();
        }
        transfer.EndTransfer();
    }
    else if constexpr (kind == TransferKind::kBinaryWrite)
    {
        // A missing array or list is written as size 0. For arrays of a class, entering an element
        // makes an object for a null slot, so a write also fills the source's null elements.
        int32_t count = UsedLength(holder);
        transfer.Transfer(count, "size");
        for (int32_t i = 0; i < count; ++i)
            RunNestedCommands(children, childrenEnd, ScriptArrayElementState(holder.array, command, i), &transfer);
    }
    else
    {
        if (command.metaFlags != 0)
            transfer.PushMetaFlag(command.metaFlags);
        for (int32_t i = 0; i < UsedLength(holder); ++i)
            RunNestedCommands(children, childrenEnd, ScriptArrayElementState(holder.array, command, i), &transfer);
        if (command.metaFlags != 0)
            transfer.PopMetaFlag();
        // The length never changes; only a missing array becomes an empty one.
        if (transfer.IsWriteBack() && access.arrayField != nullptr && holder.array == nullptr)
        {
            // The missing array has length -1. Asking for 0 creates an empty array and sets the
            // length to 0, without which the store that follows would do nothing.
            ResizeScriptArraySlot(holder, command.valueClass, 0);
            StoreElementsBack<TransferFunction>(access, holder);
        }
    }
}

// Stored as an array of its element type; a read fills at most the buffer's capacity and leaves
// the elements past the stored count as they were.
template<class V, class TransferFunction>
void TransferFixedBufferOf(const SerializationCommand& command, const ScriptInstanceRef& instance, TransferFunction& transfer)
{
    if constexpr (TransferFunction::kKind == TransferKind::kTypeTreeBuild)
        DescribeScriptArray<V>(command, transfer);
    else if constexpr (TransferFunction::kKind == TransferKind::kRemapPPtr)
        return;
    else
    {
        uint8_t* address = ScriptFieldAddress(instance, command.fieldOffset);
        // The class of the buffer is a struct covering the whole buffer, so its size divided by
        // the element's gives the capacity: 32 bytes of 4-byte integers hold 8.
        const size_t capacity = static_cast<size_t>(scripting_class_array_element_size(command.valueClass)) / sizeof(V);
        dynamic_array<V> values(kMemTempAlloc);
        if constexpr (!IsReadKind<TransferFunction>())
            if (address != nullptr)
            {
                // A write stores the full capacity, because the buffer itself does not record how
                // many of its elements are in use.
                values.resize_uninitialized(capacity);
                std::memcpy(values.data(), address, capacity * sizeof(V));
            }
        transfer.Transfer(values, command.fieldName, command.metaFlags);
        // The smaller count wins. With a capacity of 8, 10 stored values fill the buffer and the
        // last 2 are dropped, while 3 stored values leave the other 5 elements alone.
        if (address != nullptr && ValueWasRead(transfer))
            std::memcpy(address, values.data(), std::min(values.size(), capacity) * sizeof(V));
    }
}

// Calls the callback method on the instance, an object or a struct stored inline.
void InvokeSerializationCallback(const SerializationCommand& command, const ScriptInstanceRef& instance)
{
    // An object is passed as it is. For an inline struct the method gets the address of the
    // struct's first byte inside its owner, so changes it makes land in the owner directly.
    if (instance.isObject)
    {
        ScriptCall call(instance.object, command.callbackMethod);
        call.Invoke(nullptr);
    }
    else
    {
        ScriptCall call(reinterpret_cast<uint8_t*>(instance.object) + instance.inlineOffset, command.callbackMethod);
        call.Invoke(nullptr);
    }
}

// One operation serves both callback commands of a class, and the command's own flags tell which
// method it carries. A tree build calls neither, because no branch below sets the flag for it.
template<class TransferFunction>
void RunCallback(const SerializationCommand& command, const ScriptInstanceRef& instance, TransferFunction& transfer)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    // With no object there is nothing to call the method on, as when the element of a class array
    // is described without an instance.
    if (instance.object == nullptr)
        return;
    const bool allowed = (transfer.GetOptions() & kDontInvokeSerializationCallbacks) == 0;
    bool invoke = false;
    if constexpr (kind == TransferKind::kCheckedRead)
        invoke = command.afterDeserialize != 0 && allowed;
    else if constexpr (kind == TransferKind::kBinaryWrite)
        invoke = command.beforeSerialize != 0 && allowed;
    else if constexpr (kind == TransferKind::kRemapPPtr)
    {
        // References written back are news to the object whatever the options say.
        invoke = (command.beforeSerialize != 0 && allowed) || (command.afterDeserialize != 0 && transfer.IsWriteBack());
    }
    if (invoke)
        InvokeSerializationCallback(command, instance);
}

// The array operation of the kinds other than the binary read: the element operation finds the
// field's array in the state and stores it back when it changed it.
template<class TransferFunction>
void TransferScriptArray(const SerializationCommand& command, ScriptTransferState& state)
{
    // The cursor moves ahead of the element operation, which takes any children from behind the
    // command. Arrays of simple values are handled by the same code.
    state.cursor->next += command.childCount;
    state.cursor->left -= command.childCount;
    TransferFunction& transfer = *static_cast<TransferFunction*>(state.transfer);
    // A missing list is created only if the result will be stored. A write or a tree build leaves
    // the script's null list null.
    const ScriptArrayAccess access = PrepareScriptArrayAccess(command, state.instance, StoresArrayBack(transfer));
    ScriptArraySlot holder = ReadScriptArrayHolder(access);
    // Holder and access are locals, so the pointers in this state are valid only until the element
    // operation returns.
    ScriptTransferState elements {state.instance, state.cursor, state.transfer, &holder, &access};
    command.elementOperation(command, elements);
}

// The classes of the handler tables, in table order, and how each value moves.
enum class HandlerSource
{
    kCore,          // the core library's System classes
    kEngineValue,   // an engine value type: used only when the layouts agree
    kEngineWrapper, // a script class owning its engine value
};

// One line of a kind's table. The size is compared only for engine value types and is 0 elsewhere;
// a null fixed buffer operation means the type has none.
struct HandlerRow
{
    const char* name;
    HandlerSource from;
    size_t size;
    uint32_t metaFlags;
    ScriptCommandOperation single;
    ScriptCommandOperation array;
    ScriptCommandOperation fixedBuffer;
};

// The fixed buffer operation is instantiated only on request, so engine value types bring no such
// code along.
template<class TransferFunction, class V, bool kAlign, bool kFixedBuffer>
constexpr HandlerRow BlittableRow(const char* name, HandlerSource from, size_t size, uint32_t metaFlags)
{
    ScriptCommandOperation fixedBuffer = nullptr;
    if constexpr (kFixedBuffer)
        fixedBuffer = &Operation<TransferFunction, &TransferFixedBufferOf<V, TransferFunction>>;
    return HandlerRow {name, from, size, metaFlags, &Operation<TransferFunction, &TransferScalar<V, kAlign, TransferFunction>>,
        &ElementOperation<TransferFunction, &TransferScalarArray<V, TransferFunction>>, fixedBuffer};
}

template<class TransferFunction, class N>
constexpr HandlerRow WrapperRow(const char* name)
{
    return HandlerRow {name, HandlerSource::kEngineWrapper, 0, 0, &Operation<TransferFunction, &TransferOwned<N, TransferFunction>>,
        &ElementOperation<TransferFunction, &TransferOwnedArray<N, TransferFunction>>, nullptr};
}

template<class TransferFunction>
struct HandlerRows
{
    using T = TransferFunction;
    static constexpr HandlerSource kCore = HandlerSource::kCore;
    static constexpr HandlerSource kValue = HandlerSource::kEngineValue;
    // Rows may share a storage type and still differ: Boolean and Byte both move as one unsigned
    // byte, Char and UInt16 as two, and only their flags tell them apart.
    static constexpr HandlerRow kRows[] = {
        BlittableRow<T, int32_t, false, true>("Int32", kCore, 0, 0),
        BlittableRow<T, uint8_t, true, true>("Boolean", kCore, 0, kBooleanMetaFlags),
        BlittableRow<T, float, false, true>("Single", kCore, 0, 0),
        HandlerRow {"String", kCore, 0, 0, &Operation<T, &TransferString<T>>, &ElementOperation<T, &TransferStringArray<T>>, nullptr},
        BlittableRow<T, Vector3f, false, false>("Vector3", kValue, sizeof(Vector3f), 0),
        BlittableRow<T, int3_storage, false, false>("Vector3Int", kValue, sizeof(int3_storage), 0),
        BlittableRow<T, Vector2f, false, false>("Vector2", kValue, sizeof(Vector2f), 0),
        BlittableRow<T, int2_storage, false, false>("Vector2Int", kValue, sizeof(int2_storage), 0),
        BlittableRow<T, Quaternionf, false, false>("Quaternion", kValue, sizeof(Quaternionf), 0),
        BlittableRow<T, ColorRGBAf, false, false>("Color", kValue, sizeof(ColorRGBAf), 0),
        BlittableRow<T, AABB, false, false>("Bounds", kValue, sizeof(AABB), 0),
        BlittableRow<T, BoundsInt, false, false>("BoundsInt", kValue, sizeof(BoundsInt), 0),
        BlittableRow<T, uint8_t, true, true>("Byte", kCore, 0, 0),
        BlittableRow<T, int16_t, true, true>("Int16", kCore, 0, 0),
        BlittableRow<T, int64_t, false, true>("Int64", kCore, 0, 0),
        BlittableRow<T, uint16_t, true, true>("Char", kCore, 0, kCharMetaFlags),
        BlittableRow<T, Vector4f, false, false>("Vector4", kValue, sizeof(Vector4f), 0),
        BlittableRow<T, Rectf, false, false>("Rect", kValue, sizeof(Rectf), 0),
        BlittableRow<T, RectInt, false, false>("RectInt", kValue, sizeof(RectInt), 0),
        BlittableRow<T, Matrix4x4f, false, false>("Matrix4x4", kValue, sizeof(Matrix4x4f), 0),
        BlittableRow<T, ColorRGBA32, false, false>("Color32", kValue, sizeof(ColorRGBA32), 0),
        BlittableRow<T, BitField, false, false>("LayerMask", kValue, sizeof(BitField), 0),
        BlittableRow<T, PropertyNameId, false, false>("PropertyName", kValue, sizeof(PropertyNameId), 0),
        WrapperRow<T, AnimationCurve>("AnimationCurve"),
        WrapperRow<T, Gradient>("Gradient"),
        WrapperRow<T, RectOffset>("RectOffset"),
        BlittableRow<T, int8_t, true, true>("SByte", kCore, 0, 0),
        BlittableRow<T, uint16_t, true, true>("UInt16", kCore, 0, 0),
        BlittableRow<T, uint32_t, false, true>("UInt32", kCore, 0, 0),
        BlittableRow<T, uint64_t, false, true>("UInt64", kCore, 0, 0),
        BlittableRow<T, double, false, true>("Double", kCore, 0, 0),
    };
    // Kept out of the rows because its class lives in another module and is the only one
    // registered as holding references.
    static constexpr HandlerRow kStyle {"GUIStyle", HandlerSource::kEngineWrapper, 0, 0, &Operation<T, &TransferStyle<T>>, &ElementOperation<T, &TransferStyleArray<T>>, nullptr};
};

// Clears the kind's table and appends the rows whose class the runtime has; without operations
// the classes alone are registered.
template<class TransferFunction>
void AddScriptTypeHandlers(ScriptTransferKind& kind, bool withOperations)
{
    // Starting empty keeps a second call for the same kind from registering classes twice.
    kind.handlers.clear();
    auto add = [&](ScriptingClassPtr klass, const HandlerRow& row, uint8_t hasReferences) {
        // Class, flags and the reference mark are recorded either way; only the operations are
        // left null for a kind that cannot run them.
        if (withOperations)
            kind.handlers.push_back(ScriptTypeHandler {klass, row.single, row.array, row.fixedBuffer, row.metaFlags, hasReferences});
        else
            kind.handlers.push_back(ScriptTypeHandler {klass, nullptr, nullptr, nullptr, row.metaFlags, hasReferences});
    };
    for (const HandlerRow& row : HandlerRows<TransferFunction>::kRows)
    {
        // A class that the runtime does not have is left out without an error, here and for the
        // engine's rows below.
        if (row.from == HandlerSource::kCore)
        {
            if (ScriptingClassPtr klass = FindClass("mscorlib.dll", "System", row.name))
                add(klass, row, 0);
            continue;
        }
        ScriptingClassPtr klass = FindClass("ZizavEngine.dll", "ZizavEngine", row.name);
        if (klass == nullptr)
            continue;
        // A script struct moves as its engine type only when their layouts agree.
        if (row.from == HandlerSource::kEngineValue && static_cast<size_t>(do2rur_class_value_size(klass)) != row.size)
            continue;
        add(klass, row, 0);
    }
    // Only with the immediate-mode GUI module, whose class it is. The handlers read the native
    // record behind the first field, so a class that keeps none there is left to the plain class
    // rules. Styles hold references and are always in the remap lists.
    if (ScriptingClassPtr klass = FindClass("ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIStyle"))
    {
        ScriptingFieldPtr record = scripting_class_get_field_from_name(klass, "m_Ptr");
        if (record != nullptr && static_cast<size_t>(scripting_field_get_offset(record)) == do2rur::layout::kFirstFieldOffset)
            add(klass, HandlerRows<TransferFunction>::kStyle, 1);
    }
}

// The generic operations of a kind other than the binary read.
template<class TransferFunction>
void InitScriptTransferKind(ScriptTransferKind& kind)
{
    using T = TransferFunction;
    AddScriptTypeHandlers<T>(kind, true);
    kind.callback = &Operation<T, &RunCallback<T>>;
    kind.array = &TransferScriptArray<T>;
    // The nested object moves the cursor itself and so needs the owning form. The array of nested
    // objects takes the plain element form, because TransferScriptArray has already moved it;
    // doing both would skip commands that belong to later fields.
    kind.nestedObject = &OwningOperation<T, &TransferNested<T>>;
    kind.nestedObjectArray = &ElementOperation<T, &TransferNestedArray<T>>;
    kind.objectReference = ScriptTypeHandler {GetCoreScriptingClasses().object, &Operation<T, &TransferReference<T>>, &ElementOperation<T, &TransferReferenceArray<T>>, nullptr, 0, 1};
}

// Must agree with the cached keys. A key that is not among them finds no stored list, and the
// commands would be built again on each transfer. Only the remap asks for lists restricted to
// references.
ScriptCommandKey KeyOf(TransferKind kind)
{
    switch (kind)
    {
    case TransferKind::kBinaryRead: return {kScriptTransferBinaryRead, 0};
    case TransferKind::kBinaryWrite: return {kScriptTransferBinaryWrite, 0};
    case TransferKind::kCheckedRead: return {kScriptTransferCheckedRead, 0};
    case TransferKind::kTypeTreeBuild: return {kScriptTransferTypeTree, 0};
    case TransferKind::kRemapPPtr: return {kScriptTransferRemap, 1};
    }
    return {0, 0};
}

// Indexed by kind ID; the records are never freed.
dynamic_array<ScriptTransferKind*>& ScriptTransferKindRegistry()
{
    static dynamic_array<ScriptTransferKind*>* const registry = new dynamic_array<ScriptTransferKind*>(kMemDynamicArray);
    return *registry;
}

void RegisterScriptTransferKind(uint8_t id, ScriptTransferKind* kind)
{
    dynamic_array<ScriptTransferKind*>& registry = ScriptTransferKindRegistry();
    // Grows to the ID and fills the gap with null: registering ID 5 in a table of 2 gives 6
    // entries, with 2 to 4 null until they are registered.
    if (registry.size() < static_cast<size_t>(id) + 1)
        registry.resize_initialized(static_cast<size_t>(id) + 1, nullptr);
    registry[id] = kind;
}

std::once_flag g_ScriptTransferKindsRegistered;

// Binary read operations: values in command order, in the machine's byte order.

void ReadScriptCallback(const SerializationCommand& command, ScriptTransferState& state)
{
    // Reading never calls OnBeforeSerialize.
    if (command.beforeSerialize != 0 || state.instance.object == nullptr)
        return;
    // The option is looked at after the cheaper tests on the command and the instance. If it is
    // set, the values are still read and only the method call is left out.
    if ((static_cast<BinaryReadTransfer*>(state.transfer)->GetOptions() & kDontInvokeSerializationCallbacks) != 0)
        return;
    InvokeSerializationCallback(command, state.instance);
}

void ReadScriptArray(const SerializationCommand& command, ScriptTransferState& state)
{
    state.cursor->next += command.childCount;
    state.cursor->left -= command.childCount;
    // A read always stores a result, so a null list is created here, but it enters the owner's
    // field only with the store at the end.
    const ScriptArrayAccess access = PrepareScriptArrayAccess(command, state.instance, true);
    ScriptArraySlot holder = ReadScriptArrayHolder(access);
    ScriptTransferState elements {state.instance, state.cursor, state.transfer, &holder, &access};
    command.elementOperation(command, elements);
    // Still -1 when there was no array and the element operation made none; the field then keeps
    // its null.
    if (holder.length != -1)
        StoreScriptArrayHolder(access, holder);
}

void ReadNestedScriptObject(const SerializationCommand& command, ScriptTransferState& state)
{
    // Taken before the cursor moves. At this point next is the first child, since the run loop has
    // stepped past this command already.
    const SerializationCommand* children = state.cursor->next;
    state.cursor->next += command.childCount;
    state.cursor->left -= command.childCount;
    RunNestedCommands(children, children + command.childCount, EnterNestedScriptValue(command, state.instance), state.transfer);
}

// The element operation of arrays of nested objects: a count, then each element's values.
void ReadNestedScriptObjectArray(const SerializationCommand& command, ScriptTransferState& state)
{
    // Plain binary data has no names or nodes to open, so the layout is just the count followed by
    // the elements' values one after another.
    BinaryReadTransfer& transfer = *static_cast<BinaryReadTransfer*>(state.transfer);
    const SerializationCommand* children = &command + 1;
    int32_t count = 0;
    transfer.Transfer(count, "size");
    count = CheckedCount(transfer.GetCursor(), transfer.GetCursor().GetPosition(), count);
    if (state.access->arrayField == nullptr)
        return;
    // Updates the caller's holder; ReadScriptArray stores it after this returns. Structs are
    // filled inside the array and class elements in objects made where the slot is null.
    ScriptingArrayPtr array = ResizeScriptArraySlot(*state.holder, command.valueClass, count);
    for (int32_t i = 0; i < count; ++i)
        RunNestedCommands(children, children + command.childCount, ScriptArrayElementState(array, command, i), state.transfer);
}

void ReadScriptObjectReference(const SerializationCommand& command, ScriptTransferState& state)
{
    int32_t instanceID = 0;
    // The ID is read before the address is looked at, so the stream moves on by the same amount
    // whether or not there is a slot.
    TransferPPtr(instanceID, *static_cast<BinaryReadTransfer*>(state.transfer));
    if (uint8_t* address = ScriptFieldAddress(state.instance, command.fieldOffset))
        StoreReferenceInto(address, state.instance.object, instanceID, command.valueClass);
}

void ReadScriptObjectReferenceArray(const SerializationCommand& command, ScriptTransferState& state)
{
    dynamic_array<PPtr<Object>> references(kMemTempAlloc);
    static_cast<BinaryReadTransfer*>(state.transfer)->Transfer(references, command.fieldName, command.metaFlags);
    // Fills the holder only. Putting the array into the field is left to ReadScriptArray.
    if (state.access->arrayField != nullptr)
        PPtrsToScriptReferences(references, *state.holder, command.valueClass);
}
}

ScriptArrayAccess PrepareScriptArrayAccess(const SerializationCommand& command, const ScriptInstanceRef& owner, bool createList)
{
    ScriptArrayAccess access;
    // Both arrays and lists arrive here. For a list, the slot that matters is the item array
    // inside the list object rather than the owner's field.
    const bool isList = command.typeCode == do2rur::kTypeGenericInst;
    uint8_t* field = ScriptFieldAddress(owner, command.fieldOffset);
    // A built command carries its element class; without an owner (while a list is built) it
    // comes from the metadata of the array field (a list's item array).
    if (field != nullptr)
        access.elementClass = command.valueClass;
    else if (ScriptingFieldPtr arrayField = isList ? scripting_list_items_field(command.typeClass) : command.field)
        access.elementClass = scripting_type_get_class_or_element_class(scripting_field_get_type(arrayField));
    if (field == nullptr || !isList)
    {
        // For a plain array the owner's field is the slot. Without an owner this stores null,
        // which the operations take as having nowhere to store.
        access.arrayField = field;
        return access;
    }
    ScriptingObjectPtr list = LoadReference(field);
    // Created but not yet put into the owner's field. StoreScriptArrayHolder does that once items
    // and count are in place.
    if (list == nullptr && createList)
        list = GetOrCreateNestedObject(command, owner, false).object;
    if (list == nullptr)
        return access;
    access.list = list;
    access.listField = field;
    // Points into the list object, so storing an array through it replaces the list's items while
    // the list object itself stays the same.
    access.arrayField = reinterpret_cast<uint8_t*>(list) + do2rur::layout::kListItemsOffset;
    return access;
}

// Length -1 marks a missing array and 0 an empty one. Code that would create or store an array
// relies on that difference.
ScriptArraySlot ReadScriptArrayHolder(const ScriptArrayAccess& access)
{
    ScriptingArrayPtr array = access.arrayField != nullptr ? LoadArray(access.arrayField) : nullptr;
    if (array == nullptr)
        return ScriptArraySlot {nullptr, -1};
    if (access.list == nullptr)
        return ScriptArraySlot {array, ArrayLength(array)};
    // A list's count never reaches past its item array.
    const int32_t count = LoadField<int32_t>(reinterpret_cast<const uint8_t*>(access.list) + do2rur::layout::kListSizeOffset);
    // A list claiming 5 items over an array of 4 is treated as having 4, and a negative count as
    // none.
    return ScriptArraySlot {array, std::clamp(count, 0, ArrayLength(array))};
}

// Does nothing for a length of -1, so a missing array is never written as one. For a plain array
// only the reference is stored, as its length belongs to the array.
void StoreScriptArrayHolder(const ScriptArrayAccess& access, const ScriptArraySlot& holder)
{
    if (access.arrayField == nullptr || holder.length == -1)
        return;
    StoreField<ScriptingObjectPtr>(access.arrayField, reinterpret_cast<ScriptingObjectPtr>(holder.array));
    if (access.list == nullptr)
        return;
    // Items and count are written together, so the list never ends up with a count from the old
    // array. The list goes into its field last, which is also what attaches a newly created one.
    StoreField<int32_t>(reinterpret_cast<uint8_t*>(access.list) + do2rur::layout::kListSizeOffset, holder.length);
    StoreField<ScriptingObjectPtr>(access.listField, access.list);
}

// Makes an object of the field's declared type. For a list command that is the list class, while
// valueClass names its elements, so the two must not be mixed up here.
ScriptInstanceRef GetOrCreateNestedObject(const SerializationCommand& command, const ScriptInstanceRef& owner, bool store)
{
    uint8_t* address = ScriptFieldAddress(owner, command.fieldOffset);
    // The -1 is only a filler: inline offsets are read for instances that are not objects.
    if (address == nullptr)
        return ScriptInstanceRef {1, nullptr, nullptr, -1};
    ScriptingObjectPtr object = LoadReference(address);
    if (object == nullptr)
    {
        object = NewConstructed(command.typeClass);
        // When nothing is stored, the caller holds the only reference and has to attach the object
        // itself.
        if (store)
            StoreField(address, object);
    }
    return ScriptInstanceRef {1, object, command.typeClass, -1};
}

ScriptTransferKind::ScriptTransferKind()
    : handlers(kMemSerialization)
    , callback(nullptr)
    , array(nullptr)
    , nestedObject(nullptr)
    , nestedObjectArray(nullptr)
    , objectReference {}
{
}

// Simple values share their operations with the other kinds, while arrays, nested objects and
// references get direct versions that do not open and close named fields.
void InitBinaryReadScriptHandlers(ScriptTransferKind& kind)
{
    AddScriptTypeHandlers<BinaryReadTransfer>(kind, true);
    kind.callback = &ReadScriptCallback;
    kind.array = &ReadScriptArray;
    kind.nestedObject = &ReadNestedScriptObject;
    kind.nestedObjectArray = &ReadNestedScriptObjectArray;
    kind.objectReference = ScriptTypeHandler {GetCoreScriptingClasses().object, &ReadScriptObjectReference, &ReadScriptObjectReferenceArray, nullptr, 0, 1};
}

// No transfer reads byte-swapped data into script objects: the classes are registered, without operations.
void InitSwappedReadCommandProvider(ScriptTransferKind& kind)
{
    // The array, nested object and callback operations stay null from the constructor, so lists
    // for this kind must not be run.
    AddScriptTypeHandlers<BinaryReadTransfer>(kind, false);
    kind.objectReference = ScriptTypeHandler {GetCoreScriptingClasses().object, nullptr, nullptr, nullptr, 0, 1};
}

void InitWriteCommandProvider(ScriptTransferKind& kind) { InitScriptTransferKind<BinaryWriteTransfer>(kind); }
void InitCheckedReadCommandProvider(ScriptTransferKind& kind) { InitScriptTransferKind<CheckedReadTransfer>(kind); }
void InitTypeTreeCommandProvider(ScriptTransferKind& kind) { InitScriptTransferKind<TypeTreeBuildTransfer>(kind); }
void InitRemapCommandProvider(ScriptTransferKind& kind) { InitScriptTransferKind<RemapPPtrTransfer>(kind); }

// Threads that arrive together wait until one of them has filled all tables; later calls return at
// once.
void RegisterScriptTransferKinds()
{
    std::call_once(g_ScriptTransferKindsRegistered, [] {
        struct Registration
        {
            ScriptTransferKindID id;
            void (*init)(ScriptTransferKind& kind);
        };
        // Pairs each ID with the transfer type its operations cast to. A wrong pair would run
        // operations on a transfer of another type, because nothing checks the cast.
        const Registration order[] = {{kScriptTransferBinaryRead, &InitBinaryReadScriptHandlers}, {kScriptTransferSwappedRead, &InitSwappedReadCommandProvider},
            {kScriptTransferBinaryWrite, &InitWriteCommandProvider}, {kScriptTransferTypeTree, &InitTypeTreeCommandProvider}, {kScriptTransferRemap, &InitRemapCommandProvider},
            {kScriptTransferCheckedRead, &InitCheckedReadCommandProvider}};
        for (const Registration& registration : order)
        {
            ScriptTransferKind* kind = ZIZAV_NEW(ScriptTransferKind, kMemSerialization)();
            // Initialized before it is registered, so a record found in the registry is complete.
            registration.init(*kind);
            RegisterScriptTransferKind(registration.id, kind);
        }
    });
}

// Registers on demand, so callers need no setup step. An ID past the table or one never registered
// gives null.
const ScriptTransferKind* GetScriptTransferKind(ScriptCommandKey key)
{
    RegisterScriptTransferKinds();
    const dynamic_array<ScriptTransferKind*>& registry = ScriptTransferKindRegistry();
    return key.kind < registry.size() ? registry[key.kind] : nullptr;
}

const SerializationCommandList* GetSerializationCommands(NuboScriptCache* cache, ScriptCommandKey key, uint8_t& depthWarned)
{
    // Null tells the caller to build a list of its own for this one transfer.
    if (cache == nullptr || cache->klass == nullptr)
        return nullptr;
    // The cache's plain pointer is used as an atomic one. The acquire load makes sure that a
    // thread seeing the pointer also sees the finished lists behind it.
    auto* published = reinterpret_cast<std::atomic<ScriptSerializationCache*>*>(&cache->serializationCache);
    ScriptSerializationCache* record = published->load(std::memory_order_acquire);
    if (record == nullptr)
    {
        ScriptSerializationCache* built = ZIZAV_NEW(ScriptSerializationCache, kMemNubo)();
        ScriptBuildTarget targets[kMaxScriptBuildTargets];
        for (const ScriptCommandKey& cached : kCachedKeys)
        {
            // The count is both the index of the slot being filled and the number filled so far,
            // so it is raised only after the slot is set up.
            ScriptSerializationCache::Slot& slot = built->slots[built->count];
            slot.kind = cached.kind;
            slot.referencesOnly = cached.referencesOnly;
            // The address of the list inside the record is handed to the builder, so the record
            // must not move until the build is done.
            targets[built->count++] = ScriptBuildTarget {cached, GetScriptTransferKind(cached), &slot.list};
        }
        // One walk for the five lists; the depth warning is logged once for all of them.
        BuildScriptCommandListSet(cache->klass, targets, built->count, depthWarned);
        for (int32_t i = 0; i < built->count; ++i)
            built->slots[i].list.depthWarned = depthWarned;
        ScriptSerializationCache* expected = nullptr;
        // Two threads may build at the same time, but only the first to publish wins. The loser
        // finds the winner's record in expected, frees its own and uses the other, so all callers
        // share the same lists.
        if (published->compare_exchange_strong(expected, built, std::memory_order_seq_cst))
            record = built;
        else
        {
            FreeScriptSerializationCache(built);
            record = expected;
        }
    }
    // Both parts of the key have to match, since a full list and a references-only list of the
    // same kind hold different commands.
    for (int32_t i = 0; i < record->count; ++i)
        if (record->slots[i].kind == key.kind && record->slots[i].referencesOnly == key.referencesOnly)
            return &record->slots[i].list;
    return nullptr;
}

void FreeScriptSerializationCache(ScriptSerializationCache* serializationCache)
{
    // The label has to be the one the record was allocated with in GetSerializationCommands.
    ZIZAV_DELETE(serializationCache, kMemNubo);
}

void RunScriptFieldCommands(ScriptTransferState& state)
{
    ScriptCommandCursor& cursor = *state.cursor;
    while (cursor.next < cursor.end)
    {
        // The cursor steps on before the operation runs, so an operation can skip its children by
        // moving it further. For A, N with 2 children, then B, the loop itself runs A, N and B.
        const SerializationCommand& command = *cursor.next++;
        // Worked out anew from the pointers for each command, so it always matches next when the
        // operation starts.
        cursor.left = static_cast<int32_t>(cursor.end - cursor.next);
        command.operation(command, state);
    }
}

// With a 16-byte header, field offset 24 is at base + 24 in an object. In a struct stored at 56 it
// is at base + 56 + 24 - 16 = base + 64.
uint8_t* ScriptFieldAddress(const ScriptInstanceRef& instance, int32_t fieldOffset)
{
    if (instance.object == nullptr)
        return nullptr;
    uint8_t* base = reinterpret_cast<uint8_t*>(instance.object);
    if (instance.isObject)
        return base + fieldOffset;
    return base + instance.inlineOffset + fieldOffset - kHeaderSize;
}

void ResolvePendingScriptReferences(int32_t instanceID, ScriptingObjectPtr instance)
{
    if (instance == nullptr)
        return;
    std::vector<PendingScriptReference> resolved;
    {
        PendingScriptReferences& pending = GetPendingScriptReferences();
        Mutex::AutoLock lock(pending.mutex);
        // Moves the entries for this target to the end and keeps the others in order. They are
        // taken out under the lock, while the slots are filled after it is released, so other
        // threads can note references meanwhile.
        auto kept = std::stable_partition(pending.entries.begin(), pending.entries.end(), [&](const PendingScriptReference& entry) { return entry.target != instanceID; });
        resolved.assign(kept, pending.entries.end());
        pending.entries.erase(kept, pending.entries.end());
    }
    ScriptingClassPtr klass = scripting_object_get_class(instance);
    for (PendingScriptReference& entry : resolved)
    {
        // Null when the holder was collected in the meantime, in which case there is no slot left
        // to fill.
        ScriptingObjectPtr holder = entry.holder.Resolve();
        // A slot written since (by a script or a later read) keeps its value.
        if (holder != nullptr && scripting_class_is_subclass_of(klass, entry.expected))
        {
            uint8_t* slot = reinterpret_cast<uint8_t*>(holder) + entry.offset;
            // Null is what the read left in the slot, so anything else there is newer than this
            // entry.
            if (LoadField<ScriptingObjectPtr>(slot) == nullptr)
                StoreField(slot, instance);
        }
        // Done for each entry, also when nothing was stored; otherwise the weak handles would pile
        // up in the runtime.
        entry.holder.ReleaseAndClear();
    }
}

template<class TransferFunction>
void TransferScriptObjectFields(TransferFunction& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass, NuboScriptCache* cache)
{
    if (instance == nullptr || klass == nullptr)
        return;
    // Loads may run on threads the script runtime does not know. Attaching comes before the first
    // call that touches script objects.
    AttachCurrentThreadToScripting(scripting_domain_get());
    const ScriptCommandKey key = KeyOf(TransferFunction::kKind);
    const ScriptInstanceRef root {1, instance, klass, -1};
    // Former names of the script's own fields are known by its class.
    [[maybe_unused]] const char* engineClass = nullptr;
    // Returns the type requested so far, which is put back after the run. Without that, later
    // fields of the engine object would be looked up under the script's class.
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        engineClass = transfer.SwapRequestedType(scripting_class_get_name(klass));
    uint8_t depthWarned = 0;
    if (const SerializationCommandList* list = GetSerializationCommands(cache, key, depthWarned))
        RunNestedCommands(list->commands.begin(), list->commands.end(), root, &transfer);
    else
    {
        // Lives until the run has finished, since the cursor points straight into its commands.
        // This path serves callers without a cache and keys that have no stored list.
        SerializationCommandList temporary;
        BuildSerializationCommands(MakeScriptBuildContext(klass, key), temporary, false, nullptr);
        RunNestedCommands(temporary.commands.begin(), temporary.commands.end(), root, &transfer);
    }
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        transfer.SwapRequestedType(engineClass);
}

// The template's body is visible only here, so these instantiations are the transfers other code
// can link against. A new transfer type needs a line here, a kind in KeyOf and a registration.
template void TransferScriptObjectFields(BinaryReadTransfer&, ScriptingObjectPtr, ScriptingClassPtr, NuboScriptCache*);
template void TransferScriptObjectFields(BinaryWriteTransfer&, ScriptingObjectPtr, ScriptingClassPtr, NuboScriptCache*);
template void TransferScriptObjectFields(CheckedReadTransfer&, ScriptingObjectPtr, ScriptingClassPtr, NuboScriptCache*);
template void TransferScriptObjectFields(TypeTreeBuildTransfer&, ScriptingObjectPtr, ScriptingClassPtr, NuboScriptCache*);
template void TransferScriptObjectFields(RemapPPtrTransfer&, ScriptingObjectPtr, ScriptingClassPtr, NuboScriptCache*);
