/*
 * Gives engine code a scripting_* layer over the do2rur runtime, turning its integer flags into
 * bool and its unsigned counts into signed ones. Many functions forward directly, while others add
 * null checks, gather iterator results into vectors, convert strings or compute array addresses.
 * Script methods run through scripting_method_invoke, which ScriptCall uses. The attribute manager
 * at the end goes the other way and uses ScriptCall to ask script helper methods about a class. It
 * is reached through one global pointer that is null outside the create and destroy calls.
 */
#include "Runtime/Scripting/ScriptingApi.h"

#include <cstring>

#include "Platform/Core/values/Utf.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingEngineSeam.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{

// Calls next until it returns null, with the runtime keeping its place in the iterator. Items are
// appended and the list is not cleared, so a caller that reuses a vector keeps the earlier
// entries.
template<class T, class Next>
void CollectAll(ScriptingClassPtr klass, std::vector<T>& list, Next next)
{
    // Has to start as null so that the enumeration begins at the first item.
    void* iterator = nullptr;
    while (T item = next(klass, &iterator))
        list.push_back(item);
}

// Upper limit for converting a string on the stack; a buffer of this size or more comes from the
// temporary allocator.
constexpr std::size_t kStackScratchBytes = 2000;

} // namespace

ScriptingClassPtr scripting_class_from_name(ScriptingImagePtr image, const char* nameSpace, const char* name)
{
    return do2rur_class_from_name(image, nameSpace, name);
}
const char* scripting_class_get_name(ScriptingClassPtr klass) { return do2rur_class_get_name(klass); }
const char* scripting_class_get_namespace(ScriptingClassPtr klass) { return do2rur_class_get_namespace(klass); }
ScriptingClassPtr scripting_class_get_parent(ScriptingClassPtr klass) { return do2rur_class_get_parent(klass); }
ScriptingClassPtr scripting_class_get_declaring_type(ScriptingClassPtr klass)
{
    return do2rur_class_get_declaring_type(klass);
}
bool scripting_class_is_subclass_of(ScriptingClassPtr klass, ScriptingClassPtr parent)
{
    return do2rur_class_is_subclass_of(klass, parent, 1) != 0;
}
bool scripting_class_has_parent(ScriptingClassPtr klass, ScriptingClassPtr parent)
{
    return do2rur_class_has_parent(klass, parent) != 0;
}
bool scripting_class_is_valuetype(ScriptingClassPtr klass) { return do2rur_class_is_valuetype(klass) != 0; }
bool scripting_class_is_enum(ScriptingClassPtr klass) { return do2rur_class_is_enum(klass) != 0; }
bool scripting_class_is_abstract(ScriptingClassPtr klass) { return do2rur_class_is_abstract(klass) != 0; }
bool scripting_class_is_interface(ScriptingClassPtr klass) { return do2rur_class_is_interface(klass) != 0; }
bool scripting_class_is_generic(ScriptingClassPtr klass) { return do2rur_class_is_generic(klass) != 0; }
bool scripting_class_is_inflated(ScriptingClassPtr klass) { return do2rur_class_is_inflated(klass) != 0; }
std::int32_t scripting_class_instance_size(ScriptingClassPtr klass) { return do2rur_class_instance_size(klass); }
std::int32_t scripting_class_array_element_size(ScriptingClassPtr klass)
{
    return do2rur_class_array_element_size(klass);
}
std::int32_t scripting_class_get_flags(ScriptingClassPtr klass)
{
    return static_cast<std::int32_t>(do2rur_class_get_flags(klass));
}
ScriptingTypePtr scripting_class_get_type(ScriptingClassPtr klass) { return do2rur_class_get_type(klass); }

// Goes from class to type to the script-side type object, which is the form script methods take a
// class in. A null class or a class without a type gives null. scripting_class_from_system_type is
// the way back.
ScriptingObjectPtr scripting_class_get_object(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    ScriptingTypePtr type = do2rur_class_get_type(klass);
    return type != nullptr ? do2rur_type_get_object(do2rur_domain_get(), type) : nullptr;
}

ScriptingClassPtr scripting_class_from_system_type(ScriptingObjectPtr systemType)
{
    // Lets a null result of a failed script call pass straight through, as
    // GetParentTypeDisallowingMultipleInclusion relies on.
    if (systemType == nullptr)
        return nullptr;
    return do2rur_class_from_system_type(systemType);
}

ScriptingClassPtr scripting_class_from_type(ScriptingTypePtr type) { return do2rur_class_from_type(type); }
ScriptingFieldPtr scripting_class_get_field_from_name(ScriptingClassPtr klass, const char* name)
{
    return do2rur_class_get_field_from_name(klass, name);
}
ScriptingTypePtr scripting_class_enum_basetype(ScriptingClassPtr klass) { return do2rur_class_enum_basetype(klass); }
ScriptingImagePtr scripting_class_get_image(ScriptingClassPtr klass) { return do2rur_class_get_image(klass); }
const char* scripting_class_get_assembly_name(ScriptingClassPtr klass) { return do2rur_class_get_assemblyname(klass); }
bool scripting_class_has_attribute(ScriptingClassPtr klass, ScriptingClassPtr attribute)
{
    return do2rur_class_has_attribute(klass, attribute) != 0;
}
void scripting_class_get_methods(ScriptingClassPtr klass, std::vector<ScriptingMethodPtr>& list)
{
    CollectAll(klass, list, &do2rur_class_get_methods);
}
void scripting_class_get_fields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& list)
{
    CollectAll(klass, list, &do2rur_class_get_fields);
}
void scripting_class_get_nested_types(ScriptingClassPtr klass, std::vector<ScriptingClassPtr>& list)
{
    CollectAll(klass, list, &do2rur_class_get_nested_types);
}
// Rank must not be negative: the cast would turn -1 into 4294967295.
ScriptingClassPtr scripting_array_class_get(ScriptingClassPtr elementClass, std::int32_t rank)
{
    return do2rur_array_class_get(elementClass, static_cast<std::uint32_t>(rank));
}

const char* scripting_method_get_name(ScriptingMethodPtr method) { return do2rur_method_get_name(method); }
ScriptingClassPtr scripting_method_get_class(ScriptingMethodPtr method) { return do2rur_method_get_class(method); }
ScriptingTypePtr scripting_method_get_return_type(ScriptingMethodPtr method)
{
    return do2rur_method_get_return_type(method);
}
std::int32_t scripting_method_get_param_count(ScriptingMethodPtr method)
{
    return static_cast<std::int32_t>(do2rur_method_get_param_count(method));
}
// The index is zero-based and must be below scripting_method_get_param_count. A negative one would
// wrap to a huge unsigned value.
ScriptingTypePtr scripting_method_get_param(ScriptingMethodPtr method, std::int32_t index)
{
    return do2rur_method_get_param(method, static_cast<std::uint32_t>(index));
}
bool scripting_method_is_instance(ScriptingMethodPtr method) { return do2rur_method_is_instance(method) != 0; }
bool scripting_method_is_generic(ScriptingMethodPtr method) { return do2rur_method_is_generic(method) != 0; }
bool scripting_method_is_inflated(ScriptingMethodPtr method) { return do2rur_method_is_inflated(method) != 0; }
bool scripting_method_has_attribute(ScriptingMethodPtr method, ScriptingClassPtr attribute)
{
    return do2rur_method_has_attribute(method, attribute) != 0;
}

// Both paths read the record's pointer array in place, so the record must stay alive and unchanged
// during the call.
ScriptingObjectPtr scripting_method_invoke(ScriptingMethodPtr method, void* target, ScriptCallArguments& arguments,
    ScriptingExceptionPtr* exception, bool convert)
{
    // The converting path passes the pointers on as script objects along with their count. It
    // therefore suits arguments added as references, since AddInt and similar calls leave a
    // pointer to raw slot bytes instead.
    if (convert)
        return do2rur_runtime_invoke_convert_args(method, target, reinterpret_cast<Do2rurObject**>(arguments.Pointers()),
            arguments.Count(), exception);
    // No count is passed here, so the record must already hold an argument for each parameter of
    // the method. InvokeIfParameterCountMatches makes that check beforehand.
    return do2rur_runtime_invoke(method, target, arguments.Pointers(), exception);
}

ScriptingObjectPtr scripting_object_new(ScriptingClassPtr klass) { return do2rur_object_new(klass); }

// Callers must use the returned object, which need not be the one allocated here: the native
// object may already have been bound to another wrapper.
ScriptingObjectPtr scripting_object_new_wrapper(ScriptingClassPtr klass, Object* nativeObject)
{
    ScriptingObjectPtr object = do2rur_object_new(klass);
    if (object == nullptr)
        return nullptr;
    return Scripting::ConnectScriptingWrapperToObject(object, nativeObject);
}

// The wrapper is connected before its constructor runs, so script constructor code already finds
// the native object attached. The exception is written only when the constructor is run here, so
// the caller should set it to null first.
ScriptingObjectPtr scripting_object_new_wrapper_and_construct(ScriptingClassPtr klass, Object* nativeObject,
    ScriptingExceptionPtr* exception)
{
    ScriptingObjectPtr fresh = do2rur_object_new(klass);
    if (fresh == nullptr)
        return nullptr;
    ScriptingObjectPtr object = Scripting::ConnectScriptingWrapperToObject(fresh, nativeObject);
    // A wrapper another thread bound first was constructed by that thread.
    if (object == fresh)
        do2rur_runtime_object_init_exception(object, exception);
    return object;
}

void scripting_object_init(ScriptingObjectPtr object) { do2rur_runtime_object_init(object); }

// Returns true when the constructor threw, not when it succeeded. A null object returns false as
// well, so false does not prove that an object was constructed. The exception is logged here with
// no context object and is not passed on.
bool scripting_object_invoke_default_constructor(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return false;
    ScriptingExceptionPtr exception = nullptr;
    do2rur_runtime_object_init_exception(object, &exception);
    if (exception == nullptr)
        return false;
    Scripting::LogException(exception, 0, nullptr);
    return true;
}

ScriptingClassPtr scripting_object_get_class(ScriptingObjectPtr object) { return do2rur_object_get_class(object); }
ScriptingMethodPtr scripting_object_get_virtual_method(ScriptingObjectPtr object, ScriptingMethodPtr method)
{
    return do2rur_object_get_virtual_method(object, method);
}
ScriptingObjectPtr scripting_value_box(ScriptingClassPtr klass, void* value) { return do2rur_value_box(klass, value); }
void* scripting_object_unbox(ScriptingObjectPtr object) { return do2rur_object_unbox(object); }
void scripting_raise_exception(ScriptingExceptionPtr exception) { do2rur_raise_exception(exception); }

ScriptingStringPtr scripting_string_new(const char* utf8) { return do2rur_string_new_wrapper(utf8); }
// The length is in bytes of UTF-8, not characters, so a two-byte letter counts as 2. It must not
// be negative, because the cast would make it a very large length.
ScriptingStringPtr scripting_string_new_len(const char* utf8, std::int32_t byteCount)
{
    return do2rur_string_new_len(utf8, static_cast<std::uint32_t>(byteCount));
}
std::int32_t scripting_string_length(ScriptingStringPtr string) { return do2rur_string_length(string); }
const char16_t* scripting_string_chars(ScriptingStringPtr string) { return do2rur_string_chars(string); }

// Converts UTF-16 text to UTF-8 through a scratch buffer and copies it into an engine string. Null
// gives a default-constructed string, so callers that must tell null from empty have to test
// beforehand.
EngineString scripting_string_to_engine_string(ScriptingStringPtr string)
{
    if (string == nullptr)
        return EngineString();
    std::size_t units = static_cast<std::size_t>(do2rur_string_length(string));
    // One UTF-16 unit needs at most 3 bytes in UTF-8, and a surrogate pair needs 4 for two units,
    // so 4 bytes per unit is always enough.
    std::size_t bytes = 4 * units;
    char stackBuffer[kStackScratchBytes];
    // The comparison is strict: 499 units need 1996 bytes and use the stack, while 500 units need
    // 2000 and are allocated.
    char* buffer = bytes < kStackScratchBytes
                       ? stackBuffer
                       : static_cast<char*>(LabelledAlloc(bytes, 16, kMemTempAlloc, __FILE__, __LINE__));
    std::size_t written = plat::UTF16ToUTF8(do2rur_string_chars(string), units, buffer);
    EngineString result(kMemString);
    // The written length is passed along because the buffer is not relied on to be terminated.
    // This copy must also come before the buffer is freed.
    result.assign(buffer, written);
    // Only an allocated buffer may be freed, and with the same label it was allocated under.
    if (buffer != stackBuffer)
        LabelledFree(buffer, kMemTempAlloc);
    return result;
}

// The unnamed second parameter, an element size, is ignored; the runtime gets only the element
// class and the length.
ScriptingArrayPtr scripting_array_new(ScriptingClassPtr elementClass, std::int32_t, std::uintptr_t length)
{
    return do2rur_array_new(elementClass, length);
}
std::uintptr_t scripting_array_length(ScriptingArrayPtr array) { return do2rur_array_length(array); }
// For callers that may hold no array: null counts as length 0, whereas scripting_array_length
// passes its argument on unchecked.
std::uintptr_t scripting_array_length_safe(ScriptingArrayPtr array)
{
    return array != nullptr ? do2rur_array_length(array) : 0;
}
std::int32_t scripting_array_element_size(ScriptingClassPtr arrayClass) { return do2rur_array_element_size(arrayClass); }

// Elements lie one after another behind the array header. With a size of 4, index 3 is 12 bytes
// past the data offset. The size must be that of the array's real elements and the index must be
// below its length, as neither is checked here.
void* scripting_array_element_ptr(ScriptingArrayPtr array, std::int32_t elementSize, std::uintptr_t index)
{
    return reinterpret_cast<char*>(array) + plat::do2rur::layout::kArrayDataOffset +
           index * static_cast<std::uintptr_t>(elementSize);
}

// Only for arrays of references, because the slot is read as an object pointer. Value-type
// elements have to be read through scripting_array_element_ptr with their own size.
ScriptingObjectPtr scripting_array_get_ref(ScriptingArrayPtr array, std::uintptr_t index)
{
    return *static_cast<ScriptingObjectPtr*>(
        scripting_array_element_ptr(array, static_cast<std::int32_t>(plat::do2rur::layout::kReferenceSize), index));
}

// Writes the pointer straight into the slot, so the caller must make sure that the object fits the
// element class and that the index is in range.
void scripting_array_set_ref(ScriptingArrayPtr array, std::uintptr_t index, ScriptingObjectPtr object)
{
    *static_cast<ScriptingObjectPtr*>(scripting_array_element_ptr(
        array, static_cast<std::int32_t>(plat::do2rur::layout::kReferenceSize), index)) = object;
}

// Keeps the order and any null entries of the input. The element class must be a reference type,
// because elements are stored as object pointers. A count of 0 gives an array of length 0 and
// never reads objects.
ScriptingArrayPtr scripting_array_new_from_objects(ScriptingObjectPtr* objects, std::int32_t count,
    ScriptingClassPtr elementClass)
{
    ScriptingArrayPtr array = scripting_array_new(elementClass, static_cast<std::int32_t>(plat::do2rur::layout::kReferenceSize),
        static_cast<std::uintptr_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        scripting_array_set_ref(array, static_cast<std::uintptr_t>(i), objects[i]);
    return array;
}

const char* scripting_field_get_name(ScriptingFieldPtr field) { return do2rur_field_get_name(field); }
std::int32_t scripting_field_get_flags(ScriptingFieldPtr field)
{
    return static_cast<std::int32_t>(do2rur_field_get_flags(field));
}
ScriptingClassPtr scripting_field_get_parent(ScriptingFieldPtr field) { return do2rur_field_get_parent(field); }
std::int32_t scripting_field_get_offset(ScriptingFieldPtr field) { return do2rur_field_get_offset(field); }
ScriptingTypePtr scripting_field_get_type(ScriptingFieldPtr field) { return do2rur_field_get_type(field); }
// The class parameter is unused, since the field alone is enough for the lookup.
bool scripting_field_has_attribute(ScriptingClassPtr, ScriptingFieldPtr field, ScriptingClassPtr attribute)
{
    return do2rur_field_has_attribute(field, attribute) != 0;
}
std::int32_t scripting_type_get_type(ScriptingTypePtr type) { return do2rur_type_get_type(type); }
ScriptingClassPtr scripting_type_get_class_or_element_class(ScriptingTypePtr type)
{
    return do2rur_type_get_class_or_element_class(type);
}
// The caller owns the returned text and must release it with do2rur_free, as
// FormatUnsupportedEnumTypeMessage does. Names returned as const char* are not released that way.
char* scripting_type_get_name(ScriptingTypePtr type) { return do2rur_type_get_name(type); }

ScriptingImagePtr scripting_get_corlib() { return do2rur_get_corlib(); }
ScriptingDomainPtr scripting_domain_get() { return do2rur_domain_get(); }
ScriptingThreadPtr scripting_thread_attach(ScriptingDomainPtr domain) { return do2rur_thread_attach(domain); }
void scripting_thread_detach(ScriptingThreadPtr thread) { do2rur_thread_detach(thread); }
// Asks about the calling thread only; another thread being attached does not make this true.
bool scripting_thread_is_attached() { return do2rur_thread_current() != nullptr; }
bool IsScriptingRuntimeAvailable() { return do2rur_domain_get() != nullptr; }
void scripting_gc_collect() { do2rur_gc_collect(0); }
void scripting_gc_run_finalizers() { do2rur_gc_run_finalizers(); }
// The returned state ties the traversal together: pass it to scripting_liveness_from_root or
// scripting_liveness_from_statics, and hand it to scripting_liveness_end last. The callbacks and
// userData are given over here, so they must stay valid until then.
ScriptingLivenessStatePtr scripting_liveness_begin(ScriptingClassPtr filter, int maxCount, ScriptingLivenessReport report, void* userData,
    ScriptingLivenessOwnHandle ownHandle, ScriptingLivenessWorldHook onWorldStop, ScriptingLivenessWorldHook onWorldStart)
{
    return do2rur_zizav_liveness_calculation_begin(filter, maxCount, report, userData, ownHandle, onWorldStop, onWorldStart);
}
void scripting_liveness_from_root(ScriptingObjectPtr root, ScriptingLivenessStatePtr state) { do2rur_zizav_liveness_calculation_from_root(root, state); }
void scripting_liveness_from_statics(ScriptingLivenessStatePtr state) { do2rur_zizav_liveness_calculation_from_statics(state); }
void scripting_liveness_end(ScriptingLivenessStatePtr state) { do2rur_zizav_liveness_calculation_end(state); }
void scripting_add_internal_call(const char* name, const void* function) { do2rur_add_internal_call(name, function); }

namespace
{

// The name alone is not enough, since a game assembly may define a class with the same name, so
// the image must be the core library too. The namespace is not compared. Null gives false, which
// spares callers their own check.
bool IsCorlibClassNamed(ScriptingClassPtr klass, const char* name)
{
    return klass != nullptr && std::strcmp(scripting_class_get_name(klass), name) == 0 &&
           scripting_class_get_image(klass) == scripting_get_corlib();
}

} // namespace

// In runtime metadata the number after the backtick is the count of generic parameters: one for a
// list, two for a dictionary.
bool scripting_class_is_corlib_list(ScriptingClassPtr klass) { return IsCorlibClassNamed(klass, "List`1"); }
bool scripting_class_is_corlib_dictionary(ScriptingClassPtr klass)
{
    return IsCorlibClassNamed(klass, "Dictionary`2");
}

// Finds the field by its offset in the object rather than by name, so it depends on
// kListItemsOffset matching the core library's list layout. Null means either that the class is
// not such a list or that no field sits at that offset.
ScriptingFieldPtr scripting_list_items_field(ScriptingClassPtr klass)
{
    if (!scripting_class_is_corlib_list(klass))
        return nullptr;
    std::vector<ScriptingFieldPtr> fields;
    scripting_class_get_fields(klass, fields);
    for (ScriptingFieldPtr field : fields)
        if (scripting_field_get_offset(field) == static_cast<std::int32_t>(plat::do2rur::layout::kListItemsOffset))
            return field;
    return nullptr;
}

// Builds text of the form: Unsupported enum type 'Color' used for field 'tint' in class 'Lamp'.
EngineString FormatUnsupportedEnumTypeMessage(ScriptingFieldPtr field)
{
    // The field's type is resolved to its class and back to a type before it is named, so the
    // message shows the class's own type.
    char* typeName = scripting_type_get_name(scripting_class_get_type(scripting_class_from_type(scripting_field_get_type(field))));
    EngineString message = EngineString("Unsupported enum type '") + typeName + "' used for field '" +
                           scripting_field_get_name(field) + "' in class '" +
                           scripting_class_get_name(scripting_field_get_parent(field)) + "'";
    // Released only after the message has been built, because the concatenation above reads from
    // it.
    do2rur_free(typeName);
    return message;
}

namespace
{

ManagedAttributeManager* gAttributeManager = nullptr;

// Runs one of the core helper methods with the class's type object as its only argument and no
// target. A script exception is logged by Invoke and comes back as null, so callers see the same
// result as for a helper that returned null.
ScriptingObjectPtr CallAttributeHelper(CoreScriptingMethod which, ScriptingClassPtr klass)
{
    ScriptCall call(GetScriptingEngineSeam().coreMethod(which));
    call.AddObject(scripting_class_get_object(klass));
    ScriptingExceptionPtr exception = nullptr;
    return call.Invoke(&exception);
}

} // namespace

// The helper answers with a type object, which is turned back into a class. Null, whether returned
// by the helper or left by an exception, stays null.
ScriptingClassPtr ManagedAttributeManager::GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass)
{
    return scripting_class_from_system_type(
        CallAttributeHelper(CoreScriptingMethod::kGetParentTypeDisallowingMultipleInclusion, klass));
}

// The cast is unchecked and relies on the helper returning an array. The result can be null after
// an exception, so a caller should test it before reading elements.
ScriptingArrayPtr ManagedAttributeManager::GetRequiredComponents(ScriptingClassPtr klass)
{
    return static_cast<ScriptingArrayPtr>(CallAttributeHelper(CoreScriptingMethod::kGetRequiredComponents, klass));
}

// Uses InvokeInt instead of the shared helper because the result is a boxed integer. An exception
// gives 0, which a caller cannot tell from a real order of 0.
std::int32_t ManagedAttributeManager::GetDefaultExecutionOrderFor(ScriptingClassPtr klass)
{
    ScriptCall call(GetScriptingEngineSeam().coreMethod(CoreScriptingMethod::kGetDefaultExecutionOrderFor));
    call.AddObject(scripting_class_get_object(klass));
    ScriptingExceptionPtr exception = nullptr;
    return call.InvokeInt(&exception);
}

// A repeated call keeps the existing manager, so pointers already handed out stay valid. Nothing
// is locked, so creation and destruction must not overlap on different threads.
void CreateManagedAttributeManager()
{
    if (gAttributeManager == nullptr)
        gAttributeManager = new ManagedAttributeManager;
}

void DestroyManagedAttributeManager()
{
    // Deleting null does nothing, so this may run without a matching create. Resetting the pointer
    // afterwards allows a later create to build a new manager.
    delete gAttributeManager;
    gAttributeManager = nullptr;
}

// The caller borrows the pointer and must not delete it. It is null before creation and after
// destruction, and a stored copy does not survive DestroyManagedAttributeManager.
ManagedAttributeManager* GetManagedAttributeManager() { return gAttributeManager; }
