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
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Threads/CurrentThread.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
namespace do2rur = plat::do2rur;

constexpr uint32_t kBooleanMetaFlags = 0x100;
constexpr uint32_t kCharMetaFlags = 0x2000000;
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
};

const SerializationClasses& GetSerializationClasses()
{
    static SerializationClasses classes;
    if (classes.serializeField == nullptr)
        classes.serializeField = FindClass("ZizavEngine.dll", "ZizavEngine", "SerializeField");
    if (classes.serializePrivateVariables == nullptr)
        classes.serializePrivateVariables = FindClass("ZizavEngine.dll", "ZizavEngine", "SerializePrivateVariables");
    if (classes.callbackReceiver == nullptr)
    {
        classes.callbackReceiver = FindClass("ZizavEngine.dll", "ZizavEngine", "ISerializationCallbackReceiver");
        classes.onBeforeSerialize = FindMethodByName(classes.callbackReceiver, "OnBeforeSerialize");
        classes.onAfterDeserialize = FindMethodByName(classes.callbackReceiver, "OnAfterDeserialize");
    }
    if (classes.multicastDelegate == nullptr)
        classes.multicastDelegate = FindClass("mscorlib.dll", "System", "MulticastDelegate");
    if (classes.fixedBuffer == nullptr)
        classes.fixedBuffer = FindClass("mscorlib.dll", "System.Runtime.CompilerServices", "FixedBufferAttribute");
    return classes;
}

// A registered script value type and how it moves; looked up first to last.
struct ScriptTypeHandlers
{
    ScriptingClassPtr klass;
    ScriptValueOp op;
    uint32_t metaFlags;
};

std::vector<ScriptTypeHandlers> BuildHandlerTable()
{
    enum class From
    {
        kCore,          // the core library's System classes
        kEngineValue,   // an engine value type: used only when the layouts agree
        kEngineWrapper, // a script class owning its engine value
    };
    struct Row
    {
        const char* name;
        ScriptValueOp op;
        uint32_t metaFlags;
        From from;
        size_t size;
    };
    static const Row kRows[] = {
        {"Int32", ScriptValueOp::kInt32, 0, From::kCore, 0},
        {"Boolean", ScriptValueOp::kBoolean, kBooleanMetaFlags, From::kCore, 0},
        {"Single", ScriptValueOp::kSingle, 0, From::kCore, 0},
        {"String", ScriptValueOp::kString, 0, From::kCore, 0},
        {"Vector3", ScriptValueOp::kVector3, 0, From::kEngineValue, sizeof(Vector3f)},
        {"Vector3Int", ScriptValueOp::kVector3Int, 0, From::kEngineValue, sizeof(int3_storage)},
        {"Vector2", ScriptValueOp::kVector2, 0, From::kEngineValue, sizeof(Vector2f)},
        {"Vector2Int", ScriptValueOp::kVector2Int, 0, From::kEngineValue, sizeof(int2_storage)},
        {"Quaternion", ScriptValueOp::kQuaternion, 0, From::kEngineValue, sizeof(Quaternionf)},
        {"Color", ScriptValueOp::kColor, 0, From::kEngineValue, sizeof(ColorRGBAf)},
        {"Bounds", ScriptValueOp::kBounds, 0, From::kEngineValue, sizeof(AABB)},
        {"BoundsInt", ScriptValueOp::kBoundsInt, 0, From::kEngineValue, sizeof(BoundsInt)},
        {"Byte", ScriptValueOp::kByte, 0, From::kCore, 0},
        {"Int16", ScriptValueOp::kInt16, 0, From::kCore, 0},
        {"Int64", ScriptValueOp::kInt64, 0, From::kCore, 0},
        {"Char", ScriptValueOp::kUInt16, kCharMetaFlags, From::kCore, 0},
        {"Vector4", ScriptValueOp::kVector4, 0, From::kEngineValue, sizeof(Vector4f)},
        {"Rect", ScriptValueOp::kRect, 0, From::kEngineValue, sizeof(Rectf)},
        {"RectInt", ScriptValueOp::kRectInt, 0, From::kEngineValue, sizeof(RectInt)},
        {"Matrix4x4", ScriptValueOp::kMatrix4x4, 0, From::kEngineValue, sizeof(Matrix4x4f)},
        {"Color32", ScriptValueOp::kColor32, 0, From::kEngineValue, sizeof(ColorRGBA32)},
        {"LayerMask", ScriptValueOp::kLayerMask, 0, From::kEngineValue, sizeof(BitField)},
        {"PropertyName", ScriptValueOp::kPropertyName, 0, From::kEngineValue, sizeof(PropertyNameId)},
        {"AnimationCurve", ScriptValueOp::kAnimationCurve, 0, From::kEngineWrapper, 0},
        {"Gradient", ScriptValueOp::kGradient, 0, From::kEngineWrapper, 0},
        {"RectOffset", ScriptValueOp::kRectOffset, 0, From::kEngineWrapper, 0},
        {"SByte", ScriptValueOp::kSByte, 0, From::kCore, 0},
        {"UInt16", ScriptValueOp::kUInt16, 0, From::kCore, 0},
        {"UInt32", ScriptValueOp::kUInt32, 0, From::kCore, 0},
        {"UInt64", ScriptValueOp::kUInt64, 0, From::kCore, 0},
        {"Double", ScriptValueOp::kDouble, 0, From::kCore, 0},
    };
    std::vector<ScriptTypeHandlers> table;
    for (const Row& row : kRows)
    {
        if (row.from == From::kCore)
        {
            if (ScriptingClassPtr klass = FindClass("mscorlib.dll", "System", row.name))
                table.push_back({klass, row.op, row.metaFlags});
            continue;
        }
        ScriptingClassPtr klass = FindClass("ZizavEngine.dll", "ZizavEngine", row.name);
        if (klass == nullptr)
            continue;
        // A script struct moves as its engine type only when their layouts agree.
        if (row.from == From::kEngineValue && static_cast<size_t>(do2rur_class_value_size(klass)) != row.size)
            continue;
        table.push_back({klass, row.op, row.metaFlags});
    }
    // Only with the immediate-mode GUI module, whose class it is. The handlers read the native
    // record behind the first field, so a class that keeps none there is left to the plain class rules.
    if (ScriptingClassPtr klass = FindClass("ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIStyle"))
    {
        ScriptingFieldPtr record = scripting_class_get_field_from_name(klass, "m_Ptr");
        if (record != nullptr && static_cast<size_t>(scripting_field_get_offset(record)) == do2rur::layout::kFirstFieldOffset)
            table.push_back({klass, ScriptValueOp::kGUIStyle, 0});
    }
    return table;
}

const std::vector<ScriptTypeHandlers>& HandlerTable()
{
    static const std::vector<ScriptTypeHandlers>* const table = new std::vector<ScriptTypeHandlers>(BuildHandlerTable());
    return *table;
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

struct HandlerChoice
{
    ScriptValueOp op = ScriptValueOp::kNone;
    uint32_t metaFlags = 0;
    bool hasReferences = false;
};

HandlerChoice FindScriptTypeHandlers(ScriptingClassPtr klass, ScriptingFieldPtr field)
{
    HandlerChoice choice;
    if (klass == nullptr)
        return choice;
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
            return choice;
        }
        klass = scripting_class_from_type(base);
    }
    for (const ScriptTypeHandlers& handler : HandlerTable())
        if (handler.klass == klass)
        {
            choice.op = handler.op;
            choice.metaFlags = handler.metaFlags;
            // Styles hold references and are always in the remap lists.
            choice.hasReferences = handler.op == ScriptValueOp::kGUIStyle;
            return choice;
        }
    if (TypeCodeOfClass(klass) == do2rur::kTypeClass && DerivesFromEngineObject(klass))
    {
        choice.op = ScriptValueOp::kObjectReference;
        choice.hasReferences = true;
    }
    return choice;
}

bool IsSerializableNestedClass(ScriptingClassPtr klass)
{
    return klass != nullptr && (static_cast<uint32_t>(scripting_class_get_flags(klass)) & do2rur::kClassSerializable) != 0 && !scripting_class_is_abstract(klass) && !scripting_class_is_interface(klass) && !IsCorlibClass(klass);
}

struct ScriptFieldInfo
{
    ScriptingFieldPtr field;
    ScriptingClassPtr klass; // of the declared type; the element class for arrays
    int32_t typeCode;
    uint32_t flags;
    const char* name;
    int depth;
    const ScriptFieldInfo* parent;
};

struct BuildContext
{
    ScriptCommandKey key;
    int depth;
};

EngineString FormatScriptFieldName(const ScriptFieldInfo& info)
{
    ScriptingClassPtr declaring = scripting_field_get_parent(info.field);
    const char* nameSpace = scripting_class_get_namespace(declaring);
    if (nameSpace != nullptr && nameSpace[0] != '\0')
        return Format("%s::%s.%s", nameSpace, scripting_class_get_name(declaring), info.name);
    return Format("%s.%s", scripting_class_get_name(declaring), info.name);
}

int32_t DepthWarningContext(ScriptingClassPtr declaring)
{
    if (!CurrentThread::IsMainThread() || !Object::IsObjectSystemInitialized())
        return 0;
    dynamic_array<Object*> scripts(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<NuboScript>(), scripts);
    for (Object* object : scripts)
        if (static_cast<NuboScript*>(object)->GetScriptClass() == declaring)
            return object->GetInstanceID();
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

bool IsFieldSerialized(ScriptFieldCommandList& list, ScriptingClassPtr walked, ScriptFieldInfo& info)
{
    const SerializationClasses& classes = GetSerializationClasses();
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

ScriptFieldCommand CommandFromField(const ScriptFieldInfo& info, ScriptValueOp op)
{
    ScriptFieldCommand command {};
    command.op = op;
    command.field = info.field;
    command.fieldName = info.name;
    ScriptingTypePtr type = scripting_field_get_type(info.field);
    command.typeClass = scripting_class_from_type(type);
    command.typeClassName = command.typeClass != nullptr ? scripting_class_get_name(command.typeClass) : "";
    command.typeCode = info.typeCode;
    command.fieldOffset = scripting_field_get_offset(info.field);
    command.valueClass = info.klass;
    command.valueTypeCode = TypeCodeOfClass(info.klass);
    command.valueType = info.klass != nullptr && scripting_class_is_valuetype(info.klass) ? 1 : 0;
    return command;
}

void BuildClassCommands(ScriptingClassPtr klass, const BuildContext& context, ScriptFieldCommandList& list, bool basePass, const ScriptFieldInfo* parent);

void AddSerializationCallbackCommand(ScriptingClassPtr klass, ScriptFieldCommandList& list, bool before)
{
    const SerializationClasses& classes = GetSerializationClasses();
    ScriptingMethodPtr method = before ? classes.onBeforeSerialize : classes.onAfterDeserialize;
    if (method == nullptr || !scripting_class_is_subclass_of(klass, classes.callbackReceiver))
        return;
    ScriptingObjectPtr probe = scripting_object_new(klass);
    ScriptingMethodPtr implementation = probe != nullptr ? scripting_object_get_virtual_method(probe, method) : nullptr;
    if (implementation == nullptr)
        return;
    ScriptFieldCommand command {};
    command.op = ScriptValueOp::kCallback;
    command.callbackMethod = implementation;
    command.beforeSerialize = before ? 1 : 0;
    command.afterDeserialize = before ? 0 : 1;
    list.commands.push_back(command);
}

// Appends the nested class's commands after its own command; false when nothing was added.
bool AppendNested(ScriptFieldCommand command, ScriptingClassPtr nestedClass, const BuildContext& context, int depth, const ScriptFieldInfo& info, ScriptFieldCommandList& list)
{
    ScriptFieldCommandList sub;
    sub.depthWarned = list.depthWarned;
    BuildClassCommands(nestedClass, BuildContext {context.key, depth}, sub, false, &info);
    list.depthWarned |= sub.depthWarned;
    if (context.key.referencesOnly && sub.commands.empty())
        return false;
    command.childCount = static_cast<int32_t>(sub.commands.size());
    list.commands.push_back(command);
    for (const ScriptFieldCommand& child : sub.commands)
        list.commands.push_back(child);
    return true;
}

// The core number types a fixed-size buffer may hold.
bool HasFixedBufferOperation(ScriptValueOp op)
{
    switch (op)
    {
    case ScriptValueOp::kInt32:
    case ScriptValueOp::kUInt32:
    case ScriptValueOp::kInt64:
    case ScriptValueOp::kUInt64:
    case ScriptValueOp::kSingle:
    case ScriptValueOp::kDouble:
    case ScriptValueOp::kBoolean:
    case ScriptValueOp::kByte:
    case ScriptValueOp::kSByte:
    case ScriptValueOp::kInt16:
    case ScriptValueOp::kUInt16: return true;
    default: return false;
    }
}

// A fixed-size buffer of a struct: the compiler's buffer type, whose one field is the first
// element. True when the field is one (whether or not its element type can be moved).
bool AddFixedBufferCommand(const ScriptFieldInfo& info, ScriptFieldCommandList& list)
{
    const SerializationClasses& classes = GetSerializationClasses();
    if (info.typeCode != do2rur::kTypeValueType || info.parent == nullptr || classes.fixedBuffer == nullptr ||
        !scripting_field_has_attribute(scripting_field_get_parent(info.field), info.field, classes.fixedBuffer))
        return false;
    ScriptingFieldPtr elementField = scripting_class_get_field_from_name(info.klass, "FixedElementField");
    ScriptingClassPtr element = elementField != nullptr ? scripting_class_from_type(scripting_field_get_type(elementField)) : nullptr;
    for (const ScriptTypeHandlers& handler : HandlerTable())
    {
        if (handler.klass != element)
            continue;
        if (!HasFixedBufferOperation(handler.op))
            return true;
        ScriptFieldCommand command = CommandFromField(info, ScriptValueOp::kFixedBuffer);
        command.elementOp = handler.op;
        command.metaFlags = handler.metaFlags | kFixedBufferMetaFlags;
        list.commands.push_back(command);
        return true;
    }
    return true;
}

void AddFieldCommands(const BuildContext& context, ScriptFieldInfo& info, ScriptFieldCommandList& list)
{
    if (AddFixedBufferCommand(info, list))
        return;
    if (IsArrayOrList(info))
    {
        // A list's elements are those of its item array.
        ScriptingFieldPtr arrayField = info.typeCode == do2rur::kTypeSzArray ? info.field : scripting_list_items_field(info.klass);
        if (arrayField == nullptr)
            return;
        ScriptingClassPtr element = scripting_type_get_class_or_element_class(scripting_field_get_type(arrayField));
        ScriptFieldInfo elementInfo = info;
        elementInfo.depth = info.depth + 1;
        elementInfo.klass = element;
        elementInfo.typeCode = TypeCodeOfClass(element);
        ScriptFieldCommand command = CommandFromField(elementInfo, ScriptValueOp::kArray);
        command.typeCode = info.typeCode;
        const HandlerChoice handler = FindScriptTypeHandlers(element, info.field);
        if (handler.op != ScriptValueOp::kNone)
        {
            if (context.key.referencesOnly && !handler.hasReferences)
                return;
            command.metaFlags = handler.metaFlags;
            command.elementOp = handler.op;
            list.commands.push_back(command);
            return;
        }
        if ((elementInfo.typeCode == do2rur::kTypeValueType || elementInfo.typeCode == do2rur::kTypeClass) && IsSerializableNestedClass(element))
        {
            command.elementOp = ScriptValueOp::kNestedArrayElements;
            command.elementClassName = scripting_class_get_name(element);
            AppendNested(command, element, context, elementInfo.depth, elementInfo, list);
        }
        return;
    }
    const HandlerChoice handler = FindScriptTypeHandlers(info.klass, info.field);
    if (handler.op != ScriptValueOp::kNone)
    {
        if (context.key.referencesOnly && !handler.hasReferences)
            return;
        ScriptFieldCommand command = CommandFromField(info, handler.op);
        command.metaFlags = handler.metaFlags;
        list.commands.push_back(command);
        return;
    }
    if ((info.typeCode == do2rur::kTypeValueType || info.typeCode == do2rur::kTypeClass) && IsSerializableNestedClass(info.klass))
        AppendNested(CommandFromField(info, ScriptValueOp::kNestedObject), info.klass, context, info.depth + 1, info, list);
}

void BuildClassCommands(ScriptingClassPtr klass, const BuildContext& context, ScriptFieldCommandList& list, bool basePass, const ScriptFieldInfo* parent)
{
    if (klass == nullptr)
        return;
    if (!basePass)
        AddSerializationCallbackCommand(klass, list, true);
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingClassPtr base = scripting_class_get_parent(klass);
    // The core library's bases (System.Object, System.ValueType, the dictionary) add nothing.
    if (base != nullptr && base != core.nuboBehaviour && base != core.scriptableObject && base != core.object && !IsCorlibClass(base))
        BuildClassCommands(base, context, list, true, parent);
    std::vector<ScriptingFieldPtr> fields;
    scripting_class_get_fields(klass, fields);
    for (ScriptingFieldPtr field : fields)
    {
        ScriptingTypePtr type = scripting_field_get_type(field);
        ScriptFieldInfo info {};
        info.field = field;
        info.typeCode = scripting_type_get_type(type);
        info.klass = info.typeCode == do2rur::kTypeSzArray ? scripting_class_from_type(type) : scripting_type_get_class_or_element_class(type);
        info.flags = static_cast<uint32_t>(scripting_field_get_flags(field));
        info.name = scripting_field_get_name(field);
        info.depth = context.depth;
        info.parent = parent;
        if (IsFieldSerialized(list, klass, info))
            AddFieldCommands(context, info, list);
    }
    if (!basePass)
        AddSerializationCallbackCommand(klass, list, false);
}

}

ScriptFieldCommandList::ScriptFieldCommandList()
    : commands(kMemDynamicArray)
{
}

void BuildScriptFieldCommands(ScriptingClassPtr klass, ScriptCommandKey key, ScriptFieldCommandList& list)
{
    BuildClassCommands(klass, BuildContext {key, 0}, list, false, nullptr);
}
