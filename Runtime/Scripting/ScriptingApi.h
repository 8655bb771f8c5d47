#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Scripting/ScriptingTypes.h"

class EngineString;
class Object;
class ScriptCallArguments;
struct Do2rurLivenessState;

using ScriptingLivenessStatePtr = Do2rurLivenessState*;
// Called with the reached objects of the filter class.
using ScriptingLivenessReport = void (*)(ScriptingObjectPtr* objects, int count, void* userData);
// Nonzero when the strong handle is how an engine object keeps its own wrapper.
using ScriptingLivenessOwnHandle = int (*)(ScriptingObjectPtr target, std::uint32_t handle, void* userData);
using ScriptingLivenessWorldHook = void (*)();

// The engine's one way into the script runtime: thin forwards to the do2rur_* functions, with
// the few conversions every caller needs. Usable between ScriptingRuntimeInit and
// ScriptingRuntimeCleanup; scripting_add_internal_call also before. Booleans are 0 or 1.

// Classes.
ScriptingClassPtr scripting_class_from_name(ScriptingImagePtr image, const char* nameSpace, const char* name);
const char* scripting_class_get_name(ScriptingClassPtr klass);
const char* scripting_class_get_namespace(ScriptingClassPtr klass);
ScriptingClassPtr scripting_class_get_parent(ScriptingClassPtr klass);
ScriptingClassPtr scripting_class_get_declaring_type(ScriptingClassPtr klass);
bool scripting_class_is_subclass_of(ScriptingClassPtr klass, ScriptingClassPtr parent);
bool scripting_class_has_parent(ScriptingClassPtr klass, ScriptingClassPtr parent);
bool scripting_class_is_valuetype(ScriptingClassPtr klass);
bool scripting_class_is_enum(ScriptingClassPtr klass);
bool scripting_class_is_abstract(ScriptingClassPtr klass);
bool scripting_class_is_interface(ScriptingClassPtr klass);
bool scripting_class_is_generic(ScriptingClassPtr klass);
bool scripting_class_is_inflated(ScriptingClassPtr klass);
std::int32_t scripting_class_instance_size(ScriptingClassPtr klass);
std::int32_t scripting_class_array_element_size(ScriptingClassPtr klass);
std::int32_t scripting_class_get_flags(ScriptingClassPtr klass);
ScriptingTypePtr scripting_class_get_type(ScriptingClassPtr klass);
ScriptingObjectPtr scripting_class_get_object(ScriptingClassPtr klass);
ScriptingClassPtr scripting_class_from_system_type(ScriptingObjectPtr systemType);
ScriptingClassPtr scripting_class_from_type(ScriptingTypePtr type);
ScriptingFieldPtr scripting_class_get_field_from_name(ScriptingClassPtr klass, const char* name);
ScriptingTypePtr scripting_class_enum_basetype(ScriptingClassPtr klass);
ScriptingImagePtr scripting_class_get_image(ScriptingClassPtr klass);
const char* scripting_class_get_assembly_name(ScriptingClassPtr klass);
bool scripting_class_has_attribute(ScriptingClassPtr klass, ScriptingClassPtr attribute);
void scripting_class_get_methods(ScriptingClassPtr klass, std::vector<ScriptingMethodPtr>& list);
void scripting_class_get_fields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& list);
void scripting_class_get_nested_types(ScriptingClassPtr klass, std::vector<ScriptingClassPtr>& list);
ScriptingClassPtr scripting_array_class_get(ScriptingClassPtr elementClass, std::int32_t rank);

// Methods, objects and invocation.
const char* scripting_method_get_name(ScriptingMethodPtr method);
ScriptingClassPtr scripting_method_get_class(ScriptingMethodPtr method);
ScriptingTypePtr scripting_method_get_return_type(ScriptingMethodPtr method);
std::int32_t scripting_method_get_param_count(ScriptingMethodPtr method);
ScriptingTypePtr scripting_method_get_param(ScriptingMethodPtr method, std::int32_t index);
bool scripting_method_is_instance(ScriptingMethodPtr method);
bool scripting_method_is_generic(ScriptingMethodPtr method);
bool scripting_method_is_inflated(ScriptingMethodPtr method);
bool scripting_method_has_attribute(ScriptingMethodPtr method, ScriptingClassPtr attribute);
ScriptingObjectPtr scripting_method_invoke(ScriptingMethodPtr method, void* target, ScriptCallArguments& arguments,
    ScriptingExceptionPtr* exception, bool convert);
ScriptingObjectPtr scripting_object_new(ScriptingClassPtr klass);
// A new object of the class bound to the native object; when another thread bound one first,
// that wrapper instead (see Scripting::ConnectScriptingWrapperToObject).
ScriptingObjectPtr scripting_object_new_wrapper(ScriptingClassPtr klass, Object* nativeObject);
// As above; a wrapper made here is then constructed, an exception stored in the out-pointer.
ScriptingObjectPtr scripting_object_new_wrapper_and_construct(ScriptingClassPtr klass, Object* nativeObject,
    ScriptingExceptionPtr* exception);
void scripting_object_init(ScriptingObjectPtr object);
// Runs a new object's parameterless constructor; an exception it throws is logged and not passed
// on (true when one was). A null object does nothing.
bool scripting_object_invoke_default_constructor(ScriptingObjectPtr object);
ScriptingClassPtr scripting_object_get_class(ScriptingObjectPtr object);
ScriptingMethodPtr scripting_object_get_virtual_method(ScriptingObjectPtr object, ScriptingMethodPtr method);
ScriptingObjectPtr scripting_value_box(ScriptingClassPtr klass, void* value);
void* scripting_object_unbox(ScriptingObjectPtr object);
[[noreturn]] void scripting_raise_exception(ScriptingExceptionPtr exception);

// Strings and arrays.
ScriptingStringPtr scripting_string_new(const char* utf8);
ScriptingStringPtr scripting_string_new_len(const char* utf8, std::int32_t byteCount);
std::int32_t scripting_string_length(ScriptingStringPtr string);
const char16_t* scripting_string_chars(ScriptingStringPtr string);
EngineString scripting_string_to_engine_string(ScriptingStringPtr string);
ScriptingArrayPtr scripting_array_new(ScriptingClassPtr elementClass, std::int32_t elementSize, std::uintptr_t length);
std::uintptr_t scripting_array_length(ScriptingArrayPtr array);
std::uintptr_t scripting_array_length_safe(ScriptingArrayPtr array);
std::int32_t scripting_array_element_size(ScriptingClassPtr arrayClass);
void* scripting_array_element_ptr(ScriptingArrayPtr array, std::int32_t elementSize, std::uintptr_t index);
ScriptingObjectPtr scripting_array_get_ref(ScriptingArrayPtr array, std::uintptr_t index);
void scripting_array_set_ref(ScriptingArrayPtr array, std::uintptr_t index, ScriptingObjectPtr object);
ScriptingArrayPtr scripting_array_new_from_objects(ScriptingObjectPtr* objects, std::int32_t count,
    ScriptingClassPtr elementClass);

// Fields and types.
const char* scripting_field_get_name(ScriptingFieldPtr field);
std::int32_t scripting_field_get_flags(ScriptingFieldPtr field);
ScriptingClassPtr scripting_field_get_parent(ScriptingFieldPtr field);
std::int32_t scripting_field_get_offset(ScriptingFieldPtr field);
ScriptingTypePtr scripting_field_get_type(ScriptingFieldPtr field);
bool scripting_field_has_attribute(ScriptingClassPtr klass, ScriptingFieldPtr field, ScriptingClassPtr attribute);
std::int32_t scripting_type_get_type(ScriptingTypePtr type);
ScriptingClassPtr scripting_type_get_class_or_element_class(ScriptingTypePtr type);
// The caller releases the text with do2rur_free.
char* scripting_type_get_name(ScriptingTypePtr type);

// Runtime, threads, collector and internal calls.
ScriptingImagePtr scripting_get_corlib();
ScriptingDomainPtr scripting_domain_get();
ScriptingThreadPtr scripting_thread_attach(ScriptingDomainPtr domain);
void scripting_thread_detach(ScriptingThreadPtr thread);
bool scripting_thread_is_attached();
// Between the runtime's start and its shutdown.
bool IsScriptingRuntimeAvailable();
void scripting_gc_collect();
// The pending finalizers of collected script objects, on the main thread.
void scripting_gc_run_finalizers();
// The reachability walk over script objects (objects of the filter class that are reached are
// reported); the hooks run before the collector stops the world and after it restarts it.
ScriptingLivenessStatePtr scripting_liveness_begin(ScriptingClassPtr filter, int maxCount, ScriptingLivenessReport report, void* userData,
    ScriptingLivenessOwnHandle ownHandle, ScriptingLivenessWorldHook onWorldStop, ScriptingLivenessWorldHook onWorldStart);
void scripting_liveness_from_root(ScriptingObjectPtr root, ScriptingLivenessStatePtr state);
void scripting_liveness_from_statics(ScriptingLivenessStatePtr state);
void scripting_liveness_end(ScriptingLivenessStatePtr state);
void scripting_add_internal_call(const char* name, const void* function);

// Helpers other parts of the bridge share.
bool scripting_class_is_corlib_list(ScriptingClassPtr klass);
bool scripting_class_is_corlib_dictionary(ScriptingClassPtr klass);
ScriptingFieldPtr scripting_list_items_field(ScriptingClassPtr klass);
EngineString FormatUnsupportedEnumTypeMessage(ScriptingFieldPtr field);

// Attribute queries answered by the core module's AttributeHelperEngine.
class ManagedAttributeManager
{
public:
    ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass);
    ScriptingArrayPtr GetRequiredComponents(ScriptingClassPtr klass);
    std::int32_t GetDefaultExecutionOrderFor(ScriptingClassPtr klass);
};
void CreateManagedAttributeManager();
void DestroyManagedAttributeManager();
ManagedAttributeManager* GetManagedAttributeManager();
