/*
 * Turns a script class into flat lists of serialization commands. BuildInto walks a class from its
 * bases down, IsFieldSerialized picks the fields, and AddFieldCommands chooses for each target
 * list a direct handler, an array handler or a nested walk, which comes back to BuildInto one
 * level deeper. Nested commands follow their parent's command directly, and childCount tells how
 * many there are. Several lists can be built in one walk; they share the depth and the flag that
 * keeps the depth warning to one.
 */
#include "Runtime/Nubo/fields/ScriptFieldSerialization.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Layout.h"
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
#include "Runtime/Serialize/ValueTypeTransfers.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/CoreScriptingClasses.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Scripting/NuboManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Threads/CurrentThread.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
namespace do2rur = plat::do2rur;

constexpr uint32_t kFixedBufferMetaFlags = 0x8000000;

// The classes field selection names; metadata lives as long as the process.
struct SerializationClasses
{
    // On a field, this attribute lets in one that is not public; serializePrivateVariables does so
    // for a whole class.
    ScriptingClassPtr serializeField = nullptr;
    ScriptingClassPtr serializePrivateVariables = nullptr;
    // The two methods below belong to this interface and stay null when it is not found, which
    // turns the callback commands off.
    ScriptingClassPtr callbackReceiver = nullptr;
    ScriptingMethodPtr onBeforeSerialize = nullptr;
    ScriptingMethodPtr onAfterDeserialize = nullptr;
    ScriptingClassPtr multicastDelegate = nullptr;
    ScriptingClassPtr fixedBuffer = nullptr;
    ScriptingClassPtr exposedReference = nullptr;
};

// Looked up once the engine assembly is open: a class it lacks stays absent, and looking again
// for each field walked every module assembly by name.
const SerializationClasses& GetSerializationClasses()
{
    static SerializationClasses classes;
    static std::atomic<bool> complete {false};
    static std::mutex lookingUp;
    // The usual path takes no lock. The acquire load pairs with the release store below, so a
    // thread that sees true also sees the whole record.
    if (complete.load(std::memory_order_acquire))
        return classes;
    std::lock_guard<std::mutex> lock(lookingUp);
    // Another thread may have finished while this one waited for the lock; relaxed is enough here
    // because the mutex gives the order.
    if (complete.load(std::memory_order_relaxed))
        return classes;
    // Filled in a local first, so no other thread can see a half-written record.
    SerializationClasses found;
    found.serializeField = FindClass("ZizavEngine.dll", "ZizavEngine", "SerializeField");
    found.serializePrivateVariables = FindClass("ZizavEngine.dll", "ZizavEngine", "SerializePrivateVariables");
    found.callbackReceiver = FindClass("ZizavEngine.dll", "ZizavEngine", "ISerializationCallbackReceiver");
    if (found.callbackReceiver != nullptr)
    {
        found.onBeforeSerialize = FindMethodByName(found.callbackReceiver, "OnBeforeSerialize");
        found.onAfterDeserialize = FindMethodByName(found.callbackReceiver, "OnAfterDeserialize");
    }
    found.multicastDelegate = FindClass("mscorlib.dll", "System", "MulticastDelegate");
    found.fixedBuffer = FindClass("mscorlib.dll", "System.Runtime.CompilerServices", "FixedBufferAttribute");
    found.exposedReference = FindClass("ZizavEngine.dll", "ZizavEngine", "ExposedReference`1");
    // Before the assemblies are open nothing is found: the next call looks again. The shared record is
    // written once, before it is published; until then each thread reads its own copy.
    if (found.serializeField != nullptr && found.multicastDelegate != nullptr)
    {
        classes = found;
        complete.store(true, std::memory_order_release);
        return classes;
    }
    // One copy per thread, written again by the next call on that thread: until the lookup is
    // complete, a caller must not count on the contents behind the reference staying as they are.
    thread_local SerializationClasses partial;
    partial = found;
    return partial;
}

int32_t TypeCodeOfClass(ScriptingClassPtr klass)
{
    return klass != nullptr ? scripting_type_get_type(scripting_class_get_type(klass)) : 0;
}

bool IsCorlibClass(ScriptingClassPtr klass)
{
    return klass != nullptr && scripting_class_get_image(klass) == scripting_get_corlib();
}

bool DerivesFromEngineObject(ScriptingClassPtr klass)
{
    ScriptingClassPtr engineObject = GetCoreScriptingClasses().object;
    return klass != nullptr && engineObject != nullptr && scripting_class_is_subclass_of(klass, engineObject);
}

// Looks in three steps: an enum is replaced by its underlying type, then a handler of exactly that
// class is sought, and last a class deriving from the engine object falls back to the object
// reference handler. An enum over int thus uses the handler for int, if the kind has one. Null
// means that no handler fits.
const ScriptTypeHandler* FindScriptTypeHandler(const ScriptTransferKind& kind, ScriptingClassPtr klass, ScriptingFieldPtr field, const CoreScriptingClasses& core)
{
    if (klass == nullptr)
        return nullptr;
    if (scripting_class_is_enum(klass))
    {
        ScriptingTypePtr base = scripting_class_enum_basetype(klass);
        const int32_t code = base != nullptr ? scripting_type_get_type(base) : 0;
        // Enums over 64-bit integers are refused with an error in the log, whatever handlers the
        // kind has.
        if (code == do2rur::kTypeI8 || code == do2rur::kTypeU8)
        {
            char* typeName = scripting_type_get_name(scripting_class_get_type(klass));
            const EngineString message = Format("Unsupported enum type '%s' used for field '%s' in class '%s'", typeName != nullptr ? typeName : scripting_class_get_name(klass), scripting_field_get_name(field), scripting_class_get_name(scripting_field_get_parent(field)));
            // The name is freed here and not earlier, because formatting the message reads it.
            do2rur_free(typeName);
            LogString(message.c_str(), 0, "", 115, kLogModeError);
            return nullptr;
        }
        klass = scripting_class_from_type(base);
    }
    for (const ScriptTypeHandler& handler : kind.handlers)
        if (handler.klass == klass)
            return &handler;
    // Comes after the list, so a handler made for one engine class wins over the plain reference.
    if (TypeCodeOfClass(klass) == do2rur::kTypeClass && core.object != nullptr && scripting_class_is_subclass_of(klass, core.object))
        return &kind.objectReference;
    return nullptr;
}

// Only classes of the game's assemblies nest; without a manager (tools, tests) every assembly counts.
bool IsSerializableNestedClass(ScriptingClassPtr klass)
{
    // The class needs the serializable flag and has to be one that can be created, so abstract
    // classes and interfaces drop out. Corlib classes are refused even with the flag.
    if (klass == nullptr || (static_cast<uint32_t>(scripting_class_get_flags(klass)) & do2rur::kClassSerializable) == 0 || scripting_class_is_abstract(klass) || scripting_class_is_interface(klass) || IsCorlibClass(klass))
        return false;
    const NuboManager* manager = FindNuboManager();
    return manager == nullptr || manager->GetAssemblyIndexOfImage(scripting_class_get_image(klass)) >= 0;
}

// Gives "Game::Player.stats" for a class in a namespace and "Player.stats" for one without.
EngineString FormatScriptFieldName(const ScriptFieldInfo& info)
{
    ScriptingClassPtr declaring = scripting_field_get_parent(info.field);
    const char* nameSpace = scripting_class_get_namespace(declaring);
    if (nameSpace != nullptr && nameSpace[0] != '\0')
        return Format("%s::%s.%s", nameSpace, scripting_class_get_name(declaring), info.name);
    return Format("%s.%s", scripting_class_get_name(declaring), info.name);
}

// The script asset of the class among the script manager's scripts; on the main thread only.
int32_t DepthWarningContext(ScriptingClassPtr declaring)
{
    // Zero stands for no context object, here and below: the warning is still logged, without a
    // script to point at.
    if (!CurrentThread::IsMainThread())
        return 0;
    const NuboManager* manager = FindNuboManager();
    if (manager == nullptr)
        return 0;
    // Only scripts in memory: building may run inside a load, which must not load more.
    for (const PPtr<Object>& reference : manager->m_Scripts.scripts)
    {
        Object* object = Object::IDToPointer(reference.GetInstanceID());
        if (object != nullptr && object->Is<NuboScript>() && static_cast<NuboScript*>(object)->GetScriptClass() == declaring)
            return object->GetInstanceID();
    }
    return 0;
}

void LogDepthWarning(const ScriptFieldInfo& refused)
{
    EngineString hierarchy;
    // The numbers count down along the parent chain, from the limit plus one at the refused field
    // to the outermost field, which comes last in the text.
    int number = kMaxScriptSerializationDepth + 1;
    for (const ScriptFieldInfo* info = &refused; info != nullptr; info = info->parent)
        hierarchy += Format("%i: %s\n", number--, FormatScriptFieldName(*info).c_str());
    const EngineString message = Format("Serialization depth limit %i exceeded at '%s'. There may be an object composition cycle in one or more of your serialized classes.\n\nSerialization hierarchy:\n%s", kMaxScriptSerializationDepth, FormatScriptFieldName(refused).c_str(), hierarchy.c_str());
    LogString(message.c_str(), 0, "", 76, kLogModeWarning, DepthWarningContext(scripting_field_get_parent(refused.field)));
}

bool IsArrayOrList(const ScriptFieldInfo& info)
{
    return info.typeCode == do2rur::kTypeSzArray || scripting_class_is_corlib_list(info.klass);
}

// The order decides. Static, read-only and non-serialized fields are refused first, then
// dictionaries, delegates and self-typed classes, then fields that lie too deep; whatever is left
// must have a name without a dot and be public or let in by an attribute. The class passed as
// walked is the one that lists the field, which is a base during a base pass.
bool IsFieldSerialized(uint8_t& depthWarned, ScriptingClassPtr walked, ScriptFieldInfo& info)
{
    const SerializationClasses& classes = GetSerializationClasses();
    info.metaFlags = 0;
    if ((info.flags & (do2rur::kFieldStatic | do2rur::kFieldInitOnly | do2rur::kFieldNotSerialized)) != 0)
        return false;
    if (scripting_class_is_corlib_dictionary(info.klass))
        return false;
    if (info.typeCode == do2rur::kTypeClass)
    {
        if (classes.multicastDelegate != nullptr && info.klass != nullptr && scripting_class_is_subclass_of(info.klass, classes.multicastDelegate))
            return false;
        // A class holding itself, such as a list node with a next node, would nest without end.
        // Engine objects are let through because they are handled as references. Longer circles, A
        // holding B holding A, are ended by the depth limit.
        if (scripting_field_get_parent(info.field) == info.klass && !DerivesFromEngineObject(info.klass))
            return false;
    }
    // Structs and plain values pass at any depth: a struct cannot contain itself directly, so a
    // circle has to go through a class, an array or a list.
    if (info.depth > kMaxScriptSerializationDepth && (info.typeCode == do2rur::kTypeClass || IsArrayOrList(info)))
    {
        if (!depthWarned)
        {
            LogDepthWarning(info);
            depthWarned = 1;
        }
        return false;
    }
    if (std::strchr(info.name, '.') != nullptr)
        return false;
    if ((info.flags & do2rur::kFieldAccessMask) == do2rur::kFieldPublic)
        return true;
    if (classes.serializePrivateVariables != nullptr && scripting_class_has_attribute(walked, classes.serializePrivateVariables))
        return true;
    return classes.serializeField != nullptr && scripting_field_has_attribute(walked, info.field, classes.serializeField);
}

// Fills in what depends on the field alone. The operation depends on the target's kind, so the
// callers here pass null and set it on a copy for each target.
SerializationCommand CommandFromField(const ScriptFieldInfo& info, ScriptCommandOperation operation)
{
    SerializationCommand command {};
    command.operation = operation;
    command.field = info.field;
    command.fieldName = info.name;
    command.typeClass = scripting_class_from_type(info.type);
    command.typeClassName = command.typeClass != nullptr ? scripting_class_get_name(command.typeClass) : "";
    command.typeCode = info.typeCode;
    command.fieldOffset = scripting_field_get_offset(info.field);
    command.metaFlags = info.metaFlags;
    command.valueClass = info.klass;
    command.valueTypeCode = TypeCodeOfClass(info.klass);
    command.valueType = info.klass != nullptr && scripting_class_is_valuetype(info.klass) ? 1 : 0;
    return command;
}

// The lists one walk builds into; a field's commands go to the subset whose kinds handle it alike.
struct BuildTargets
{
    // Just the first count entries are set, and Add does not check the limit: callers add at most
    // one entry per target of a set that was capped already.
    ScriptBuildTarget* at[kMaxScriptBuildTargets];
    int count = 0;

    void Add(ScriptBuildTarget& target) { at[count++] = &target; }
};

// The class walked, its depth, and the depth warning carried over every list of the walk.
struct BuildWalk
{
    ScriptingClassPtr walked;
    const CoreScriptingClasses* core;
    int32_t depth;
    // A pointer, so nested walks and base passes set the same flag.
    uint8_t* depthWarned;
};

void BuildInto(const BuildWalk& walk, const BuildTargets& targets, bool basePass, const ScriptFieldInfo* parent);

// The method is resolved once, on one fresh instance, for every list.
void AddSerializationCallbackCommand(ScriptingMethodPtr method, ScriptingClassPtr interfaceClass, ScriptingClassPtr klass, const BuildTargets& targets, uint8_t afterDeserialize, uint8_t beforeSerialize)
{
    if (method == nullptr || interfaceClass == nullptr || !scripting_class_is_subclass_of(klass, interfaceClass))
        return;
    // A throwaway instance is needed since the method asked for is the interface's: the runtime
    // finds the class's own implementation through an object.
    ScriptingObjectPtr probe = scripting_object_new(klass);
    ScriptingMethodPtr implementation = probe != nullptr ? scripting_object_get_virtual_method(probe, method) : nullptr;
    if (implementation == nullptr)
        return;
    SerializationCommand command {};
    command.callbackMethod = implementation;
    command.beforeSerialize = beforeSerialize;
    command.afterDeserialize = afterDeserialize;
    for (int i = 0; i < targets.count; ++i)
    {
        command.operation = targets.at[i]->kind->callback;
        targets.at[i]->list->commands.push_back(command);
    }
}

// Appends each target's command and the nested class's commands right after it, with their
// count; a references-only list keeps the command only when something was nested in it.
void AppendNested(const BuildTargets& targets, const SerializationCommand* commands, const BuildWalk& walk, const ScriptFieldInfo& parent)
{
    // Indexes and not pointers, because the nested walk appends to the same lists and may move
    // their storage.
    size_t at[kMaxScriptBuildTargets];
    for (int i = 0; i < targets.count; ++i)
    {
        dynamic_array<SerializationCommand>& list = targets.at[i]->list->commands;
        at[i] = list.size();
        list.push_back(commands[i]);
    }
    BuildInto(walk, targets, false, &parent);
    for (int i = 0; i < targets.count; ++i)
    {
        dynamic_array<SerializationCommand>& list = targets.at[i]->list->commands;
        // With the parent at index 5 and a final size of 9, three nested commands follow it: 9 - 5
        // - 1. For a references-only list with none, the parent is the last command, which
        // pop_back removes. Callback commands of the nested class count as nested too.
        const size_t nested = list.size() - at[i] - 1;
        if (targets.at[i]->key.referencesOnly && nested == 0)
            list.pop_back();
        else
            list[at[i]].childCount = static_cast<int32_t>(nested);
    }
}

void AddNestedArray(const BuildWalk& walk, const BuildTargets& targets, const ScriptFieldInfo& elementInfo, SerializationCommand* commands)
{
    if (!IsSerializableNestedClass(elementInfo.elementClass))
        return;
    const char* elementClassName = scripting_class_get_name(elementInfo.elementClass);
    for (int i = 0; i < targets.count; ++i)
    {
        commands[i].elementOperation = targets.at[i]->kind->nestedObjectArray;
        commands[i].elementClassName = elementClassName;
    }
    // The element info lives in the caller's frame and becomes the parent of the nested fields, so
    // pointers to it hold just for the walk.
    AppendNested(targets, commands, BuildWalk {elementInfo.elementClass, elementInfo.core, elementInfo.depth, walk.depthWarned}, elementInfo);
}

bool IsNestedCandidate(const ScriptFieldInfo& info)
{
    if (info.typeCode == do2rur::kTypeValueType || info.typeCode == do2rur::kTypeClass)
        return true;
    ScriptingClassPtr exposed = GetSerializationClasses().exposedReference;
    // The class of a closed generic differs from the open one, so the two are compared by name.
    return info.typeCode == do2rur::kTypeGenericInst && exposed != nullptr && info.klass != nullptr && std::strcmp(scripting_class_get_name(info.klass), scripting_class_get_name(exposed)) == 0;
}

// What a field's commands need of the runtime is asked once; only the handler and what the
// kind's lists keep differ between the targets.
void AddFieldCommands(const BuildWalk& walk, const BuildTargets& targets, const ScriptFieldInfo& info)
{
    const CoreScriptingClasses& core = *info.core;
    // Packed together with nested: commands[n] goes with nested.at[n], and targets served by a
    // handler leave no gap.
    SerializationCommand commands[kMaxScriptBuildTargets];
    BuildTargets nested;
    if (IsArrayOrList(info))
    {
        SerializationCommand command = CommandFromField(info, nullptr);
        // No object is at hand while building; what is used of the result is the element class.
        const ScriptArrayAccess access = PrepareScriptArrayAccess(command, ScriptInstanceRef {1, nullptr, nullptr, -1}, false);
        ScriptFieldInfo elementInfo = info;
        elementInfo.depth = info.depth + 1;
        elementInfo.elementClass = access.elementClass;
        elementInfo.elementTypeCode = TypeCodeOfClass(access.elementClass);
        command.valueClass = access.elementClass;
        command.valueTypeCode = elementInfo.elementTypeCode;
        command.valueType = access.elementClass != nullptr && scripting_class_is_valuetype(access.elementClass) ? 1 : 0;
        const bool nestable = elementInfo.elementTypeCode == do2rur::kTypeValueType || elementInfo.elementTypeCode == do2rur::kTypeClass;
        for (int i = 0; i < targets.count; ++i)
        {
            ScriptBuildTarget& target = *targets.at[i];
            SerializationCommand own = command;
            own.operation = target.kind->array;
            // An array handler settles this target. A handler that has none still lends its meta
            // flags, and the element may nest below.
            const ScriptTypeHandler* handler = FindScriptTypeHandler(*target.kind, access.elementClass, info.field, core);
            if (handler != nullptr)
                own.metaFlags |= handler->metaFlags;
            if (handler != nullptr && handler->array != nullptr)
            {
                // Without references in the elements there is nothing for this list, and the
                // target is not tried for nesting either.
                if (target.key.referencesOnly && handler->hasReferences == 0)
                    continue;
                own.elementOperation = handler->array;
                target.list->commands.push_back(own);
                continue;
            }
            if (nestable)
            {
                commands[nested.count] = own;
                nested.Add(target);
            }
        }
        if (nested.count != 0)
        {
            elementInfo.klass = access.elementClass;
            AddNestedArray(walk, nested, elementInfo, commands);
        }
        return;
    }
    const SerializationClasses& classes = GetSerializationClasses();
    // A fixed-size buffer of a struct: the compiler's buffer type, whose one field is the first element.
    if (info.typeCode == do2rur::kTypeValueType && info.parent != nullptr && classes.fixedBuffer != nullptr &&
        scripting_field_has_attribute(scripting_field_get_parent(info.field), info.field, classes.fixedBuffer))
    {
        // The C# compiler names the buffer's first element FixedElementField, and its type picks
        // the handler.
        ScriptingFieldPtr elementField = scripting_class_get_field_from_name(info.klass, "FixedElementField");
        ScriptingClassPtr element = elementField != nullptr ? scripting_class_from_type(scripting_field_get_type(elementField)) : nullptr;
        const SerializationCommand command = CommandFromField(info, nullptr);
        for (int i = 0; i < targets.count; ++i)
            for (const ScriptTypeHandler& handler : targets.at[i]->kind->handlers)
            {
                if (handler.klass != element)
                    continue;
                if (handler.fixedBuffer != nullptr)
                {
                    SerializationCommand own = command;
                    own.operation = handler.fixedBuffer;
                    own.metaFlags = handler.metaFlags | info.metaFlags | kFixedBufferMetaFlags;
                    targets.at[i]->list->commands.push_back(own);
                }
                break;
            }
        // Leaves even when no handler took the buffer, so the compiler's type is not walked as a
        // nested struct.
        return;
    }
    const SerializationCommand command = CommandFromField(info, nullptr);
    for (int i = 0; i < targets.count; ++i)
    {
        ScriptBuildTarget& target = *targets.at[i];
        const ScriptTypeHandler* handler = FindScriptTypeHandler(*target.kind, info.klass, info.field, core);
        if (handler != nullptr && handler->single != nullptr)
        {
            if (target.key.referencesOnly && handler->hasReferences == 0)
                continue;
            SerializationCommand own = command;
            own.operation = handler->single;
            own.metaFlags |= handler->metaFlags;
            target.list->commands.push_back(own);
            continue;
        }
        commands[nested.count] = command;
        commands[nested.count].operation = target.kind->nestedObject;
        nested.Add(target);
    }
    // Whatever found no handler is nested or dropped: both tests ask about the field and its class
    // alone, so the answer is the same for all targets left.
    if (nested.count != 0 && IsNestedCandidate(info) && IsSerializableNestedClass(info.klass))
        AppendNested(nested, commands, BuildWalk {info.klass, info.core, info.depth + 1, walk.depthWarned}, info);
}

// Order in the list: the before-callback, the fields of the bases from the top down, the class's
// own fields, the after-callback. Callbacks are left out of a base pass, so a class with two bases
// gets one of each and not three.
void BuildInto(const BuildWalk& walk, const BuildTargets& targets, bool basePass, const ScriptFieldInfo* parent)
{
    ScriptingClassPtr klass = walk.walked;
    if (klass == nullptr || targets.count == 0)
        return;
    const SerializationClasses& classes = GetSerializationClasses();
    const CoreScriptingClasses& core = *walk.core;
    if (!basePass)
        AddSerializationCallbackCommand(classes.onBeforeSerialize, classes.callbackReceiver, klass, targets, 0, 1);
    ScriptingClassPtr base = scripting_class_get_parent(klass);
    if (base != nullptr && base != core.nuboBehaviour && base != core.scriptableObject && base != core.object && !scripting_class_is_corlib_dictionary(base))
    {
        BuildWalk baseWalk = walk;
        // Depth and parent stay the same: an inherited field belongs to the same object as the
        // class's own.
        baseWalk.walked = base;
        BuildInto(baseWalk, targets, true, parent);
    }
    std::vector<ScriptingFieldPtr> fields;
    scripting_class_get_fields(klass, fields);
    for (ScriptingFieldPtr field : fields)
    {
        ScriptFieldInfo info {};
        info.field = field;
        info.type = scripting_field_get_type(field);
        info.typeCode = scripting_type_get_type(info.type);
        // An array keeps its array class here; the element class is worked out in
        // AddFieldCommands.
        info.klass = info.typeCode == do2rur::kTypeSzArray ? scripting_class_from_type(info.type) : scripting_type_get_class_or_element_class(info.type);
        info.flags = static_cast<uint32_t>(scripting_field_get_flags(field));
        info.name = scripting_field_get_name(field);
        info.depth = walk.depth;
        info.core = walk.core;
        info.parent = parent;
        if (IsFieldSerialized(*walk.depthWarned, klass, info))
            AddFieldCommands(walk, targets, info);
    }
    if (!basePass)
        AddSerializationCallbackCommand(classes.onAfterDeserialize, classes.callbackReceiver, klass, targets, 1, 0);
}

}

SerializationCommandList::SerializationCommandList()
    : commands(kMemDynamicArray)
{
}

// Describes a fresh walk from the class itself at depth 0. The kind may come out null;
// BuildSerializationCommands then adds nothing.
ScriptBuildContext MakeScriptBuildContext(ScriptingClassPtr klass, ScriptCommandKey key)
{
    return ScriptBuildContext {klass, klass, &GetCoreScriptingClasses(), 0, key, GetScriptTransferKind(key)};
}

// Builds a single list as a set of one. Commands are appended to what the list holds, and the
// depth flag is the list's own, so a second build into a list that has warned does not warn again.
void BuildSerializationCommands(const ScriptBuildContext& context, SerializationCommandList& list, bool basePass, const ScriptFieldInfo* parent)
{
    if (context.kind == nullptr)
        return;
    ScriptBuildTarget target {context.key, context.kind, &list};
    BuildTargets targets;
    targets.Add(target);
    BuildInto(BuildWalk {context.walked, context.core, context.depth, &list.depthWarned}, targets, basePass, parent);
}

// Builds several lists in one walk, with one depth flag for them all. Targets without a kind are
// passed over, and no more than kMaxScriptBuildTargets entries are read, which keeps the arrays
// sized by it within bounds.
void BuildScriptCommandListSet(ScriptingClassPtr klass, ScriptBuildTarget* targets, int count, uint8_t& depthWarned)
{
    BuildTargets set;
    for (int i = 0; i < count && i < kMaxScriptBuildTargets; ++i)
        if (targets[i].kind != nullptr)
            set.Add(targets[i]);
    BuildInto(BuildWalk {klass, &GetCoreScriptingClasses(), 0, &depthWarned}, set, false, nullptr);
}
