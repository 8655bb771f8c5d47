#include "Runtime/Nubo/ScriptFieldSerialization.h"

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
    ScriptingClassPtr serializeField = nullptr;
    ScriptingClassPtr serializePrivateVariables = nullptr;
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
    if (complete.load(std::memory_order_acquire))
        return classes;
    std::lock_guard<std::mutex> lock(lookingUp);
    if (complete.load(std::memory_order_relaxed))
        return classes;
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

const ScriptTypeHandler* FindScriptTypeHandler(const ScriptTransferKind& kind, ScriptingClassPtr klass, ScriptingFieldPtr field, const CoreScriptingClasses& core)
{
    if (klass == nullptr)
        return nullptr;
    if (scripting_class_is_enum(klass))
    {
        ScriptingTypePtr base = scripting_class_enum_basetype(klass);
        const int32_t code = base != nullptr ? scripting_type_get_type(base) : 0;
        if (code == do2rur::kTypeI8 || code == do2rur::kTypeU8)
        {
            char* typeName = scripting_type_get_name(scripting_class_get_type(klass));
            const EngineString message = Format("Unsupported enum type '%s' used for field '%s' in class '%s'", typeName != nullptr ? typeName : scripting_class_get_name(klass), scripting_field_get_name(field), scripting_class_get_name(scripting_field_get_parent(field)));
            do2rur_free(typeName);
            LogString(message.c_str(), 0, "", 115, kLogModeError);
            return nullptr;
        }
        klass = scripting_class_from_type(base);
    }
    for (const ScriptTypeHandler& handler : kind.handlers)
        if (handler.klass == klass)
            return &handler;
    if (TypeCodeOfClass(klass) == do2rur::kTypeClass && core.object != nullptr && scripting_class_is_subclass_of(klass, core.object))
        return &kind.objectReference;
    return nullptr;
}

// Only classes of the game's assemblies nest; without a manager (tools, tests) every assembly counts.
bool IsSerializableNestedClass(ScriptingClassPtr klass)
{
    if (klass == nullptr || (static_cast<uint32_t>(scripting_class_get_flags(klass)) & do2rur::kClassSerializable) == 0 || scripting_class_is_abstract(klass) || scripting_class_is_interface(klass) || IsCorlibClass(klass))
        return false;
    const NuboManager* manager = FindNuboManager();
    return manager == nullptr || manager->GetAssemblyIndexOfImage(scripting_class_get_image(klass)) >= 0;
}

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

bool IsFieldSerialized(SerializationCommandList& list, ScriptingClassPtr walked, ScriptFieldInfo& info)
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
        if (scripting_field_get_parent(info.field) == info.klass && !DerivesFromEngineObject(info.klass))
            return false;
    }
    if (info.depth > kMaxScriptSerializationDepth && (info.typeCode == do2rur::kTypeClass || IsArrayOrList(info)))
    {
        if (!list.depthWarned)
        {
            LogDepthWarning(info);
            list.depthWarned = 1;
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

void AddSerializationCallbackCommand(ScriptingMethodPtr method, ScriptingClassPtr interfaceClass, ScriptingClassPtr klass, SerializationCommandList& list, const ScriptTransferKind& kind, uint8_t afterDeserialize, uint8_t beforeSerialize)
{
    if (method == nullptr || interfaceClass == nullptr || !scripting_class_is_subclass_of(klass, interfaceClass))
        return;
    ScriptingObjectPtr probe = scripting_object_new(klass);
    ScriptingMethodPtr implementation = probe != nullptr ? scripting_object_get_virtual_method(probe, method) : nullptr;
    if (implementation == nullptr)
        return;
    SerializationCommand command {};
    command.operation = kind.callback;
    command.callbackMethod = implementation;
    command.beforeSerialize = beforeSerialize;
    command.afterDeserialize = afterDeserialize;
    list.commands.push_back(command);
}

// Builds the nested class's commands into a sub-list; appends the command and the sub-list
// unless a references-only list would get nothing from it.
void AppendNested(SerializationCommand command, const ScriptBuildContext& context, const ScriptFieldInfo& parent, SerializationCommandList& list)
{
    SerializationCommandList sub;
    sub.depthWarned = list.depthWarned;
    BuildSerializationCommands(context, sub, false, &parent);
    list.depthWarned |= sub.depthWarned;
    if (context.key.referencesOnly && sub.commands.empty())
        return;
    command.childCount = static_cast<int32_t>(sub.commands.size());
    list.commands.push_back(command);
    for (const SerializationCommand& child : sub.commands)
        list.commands.push_back(child);
}

ScriptBuildContext NestedContext(ScriptingClassPtr klass, const ScriptFieldInfo& info, int32_t depth, const ScriptTransferKind& kind)
{
    return ScriptBuildContext {klass, klass, info.core, depth, info.key, &kind};
}

void AddNestedArray(const ScriptTransferKind& kind, const ScriptFieldInfo& elementInfo, SerializationCommand command, SerializationCommandList& list)
{
    if (!IsSerializableNestedClass(elementInfo.elementClass))
        return;
    command.elementOperation = kind.nestedObjectArray;
    command.elementClassName = scripting_class_get_name(elementInfo.elementClass);
    AppendNested(command, NestedContext(elementInfo.elementClass, elementInfo, elementInfo.depth, kind), elementInfo, list);
}

bool IsNestedCandidate(const ScriptFieldInfo& info)
{
    if (info.typeCode == do2rur::kTypeValueType || info.typeCode == do2rur::kTypeClass)
        return true;
    ScriptingClassPtr exposed = GetSerializationClasses().exposedReference;
    return info.typeCode == do2rur::kTypeGenericInst && exposed != nullptr && info.klass != nullptr && std::strcmp(scripting_class_get_name(info.klass), scripting_class_get_name(exposed)) == 0;
}

void AddFieldCommands(const ScriptTransferKind& kind, ScriptFieldInfo& info, SerializationCommandList& list)
{
    const CoreScriptingClasses& core = *info.core;
    if (IsArrayOrList(info))
    {
        SerializationCommand command = CommandFromField(info, kind.array);
        const ScriptArrayAccess access = PrepareScriptArrayAccess(command, ScriptInstanceRef {1, nullptr, nullptr, -1}, false);
        ScriptFieldInfo elementInfo = info;
        elementInfo.depth = info.depth + 1;
        elementInfo.elementClass = access.elementClass;
        elementInfo.elementTypeCode = TypeCodeOfClass(access.elementClass);
        command.valueClass = access.elementClass;
        command.valueTypeCode = elementInfo.elementTypeCode;
        command.valueType = access.elementClass != nullptr && scripting_class_is_valuetype(access.elementClass) ? 1 : 0;
        const ScriptTypeHandler* handler = FindScriptTypeHandler(kind, access.elementClass, info.field, core);
        if (handler != nullptr)
            command.metaFlags |= handler->metaFlags;
        if (handler != nullptr && handler->array != nullptr)
        {
            if (info.key.referencesOnly && handler->hasReferences == 0)
                return;
            command.elementOperation = handler->array;
            list.commands.push_back(command);
            return;
        }
        if (elementInfo.elementTypeCode == do2rur::kTypeValueType || elementInfo.elementTypeCode == do2rur::kTypeClass)
        {
            elementInfo.klass = access.elementClass;
            AddNestedArray(kind, elementInfo, command, list);
        }
        return;
    }
    const SerializationClasses& classes = GetSerializationClasses();
    // A fixed-size buffer of a struct: the compiler's buffer type, whose one field is the first element.
    if (info.typeCode == do2rur::kTypeValueType && info.parent != nullptr && classes.fixedBuffer != nullptr &&
        scripting_field_has_attribute(scripting_field_get_parent(info.field), info.field, classes.fixedBuffer))
    {
        ScriptingFieldPtr elementField = scripting_class_get_field_from_name(info.klass, "FixedElementField");
        ScriptingClassPtr element = elementField != nullptr ? scripting_class_from_type(scripting_field_get_type(elementField)) : nullptr;
        for (const ScriptTypeHandler& handler : kind.handlers)
        {
            if (handler.klass != element)
                continue;
            if (handler.fixedBuffer == nullptr)
                return;
            SerializationCommand command = CommandFromField(info, handler.fixedBuffer);
            command.metaFlags = handler.metaFlags | info.metaFlags | kFixedBufferMetaFlags;
            list.commands.push_back(command);
            return;
        }
        return;
    }
    const ScriptTypeHandler* handler = FindScriptTypeHandler(kind, info.klass, info.field, core);
    if (handler != nullptr && handler->single != nullptr)
    {
        info.metaFlags |= handler->metaFlags;
        if (info.key.referencesOnly && handler->hasReferences == 0)
            return;
        list.commands.push_back(CommandFromField(info, handler->single));
        return;
    }
    if (IsNestedCandidate(info) && IsSerializableNestedClass(info.klass))
        AppendNested(CommandFromField(info, kind.nestedObject), NestedContext(info.klass, info, info.depth + 1, kind), info, list);
}

}

SerializationCommandList::SerializationCommandList()
    : commands(kMemDynamicArray)
{
}

ScriptBuildContext MakeScriptBuildContext(ScriptingClassPtr klass, ScriptCommandKey key)
{
    return ScriptBuildContext {klass, klass, &GetCoreScriptingClasses(), 0, key, GetScriptTransferKind(key)};
}

void BuildSerializationCommands(const ScriptBuildContext& context, SerializationCommandList& list, bool basePass, const ScriptFieldInfo* parent)
{
    ScriptingClassPtr klass = context.walked;
    if (klass == nullptr || context.kind == nullptr)
        return;
    const SerializationClasses& classes = GetSerializationClasses();
    const CoreScriptingClasses& core = *context.core;
    if (!basePass)
        AddSerializationCallbackCommand(classes.onBeforeSerialize, classes.callbackReceiver, klass, list, *context.kind, 0, 1);
    ScriptingClassPtr base = scripting_class_get_parent(klass);
    if (base != nullptr && base != core.nuboBehaviour && base != core.scriptableObject && base != core.object && !scripting_class_is_corlib_dictionary(base))
    {
        ScriptBuildContext baseContext = context;
        baseContext.walked = base;
        BuildSerializationCommands(baseContext, list, true, parent);
    }
    std::vector<ScriptingFieldPtr> fields;
    scripting_class_get_fields(klass, fields);
    for (ScriptingFieldPtr field : fields)
    {
        ScriptFieldInfo info {};
        info.field = field;
        info.type = scripting_field_get_type(field);
        info.typeCode = scripting_type_get_type(info.type);
        info.klass = info.typeCode == do2rur::kTypeSzArray ? scripting_class_from_type(info.type) : scripting_type_get_class_or_element_class(info.type);
        info.flags = static_cast<uint32_t>(scripting_field_get_flags(field));
        info.name = scripting_field_get_name(field);
        info.key = context.key;
        info.depth = context.depth;
        info.core = context.core;
        info.parent = parent;
        if (IsFieldSerialized(list, klass, info))
            AddFieldCommands(*context.kind, info, list);
    }
    if (!basePass)
        AddSerializationCallbackCommand(classes.onAfterDeserialize, classes.callbackReceiver, klass, list, *context.kind, 1, 0);
}
