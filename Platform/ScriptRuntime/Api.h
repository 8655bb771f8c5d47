#pragma once

#include <cstdint>

namespace System
{
class Array;
class Object;
class String;
} // namespace System

namespace plat::do2rur
{
struct Type;
struct Field;
struct Method;
class Class;
class Image;
class Assembly;
class Domain;
class Thread;
} // namespace plat::do2rur

// The runtime's C interface, the one the engine's scripting bridge calls. Handles are the
// runtime's own records; the engine never frees them, except strings returned for the caller
// to release with do2rur_free. Boolean results are 0 or 1. See CONTRACT.md.
using Do2rurClass = plat::do2rur::Class;
using Do2rurMethod = plat::do2rur::Method;
using Do2rurField = plat::do2rur::Field;
using Do2rurType = plat::do2rur::Type;
using Do2rurImage = plat::do2rur::Image;
using Do2rurAssembly = plat::do2rur::Assembly;
using Do2rurDomain = plat::do2rur::Domain;
using Do2rurThread = plat::do2rur::Thread;
using Do2rurObject = System::Object;
using Do2rurString = System::String;
using Do2rurArray = System::Array;

extern "C"
{
    // Start and stop, domain, assemblies, images.
    void do2rur_set_commandline_arguments(int argc, const char* argv[], const char* baseDir);
    void do2rur_set_config_dir(const char* dir);
    void do2rur_set_data_dir(const char* dir);
    Do2rurDomain* do2rur_init(const char* rootDomainName);
    void do2rur_set_config(const char* name);
    void do2rur_runtime_unhandled_exception_policy_set(int policy);
    // Hands an exception no script frame caught to the application domain's unhandled-exception
    // event (without handlers its text goes to the standard error); 1 when a handler ran.
    int do2rur_unhandled_exception(Do2rurObject* exception);
    void do2rur_shutdown(void);
    Do2rurDomain* do2rur_domain_get(void);
    Do2rurAssembly* do2rur_domain_assembly_open(Do2rurDomain* domain, const char* fileName);
    Do2rurImage* do2rur_assembly_get_image(Do2rurAssembly* assembly);
    Do2rurImage* do2rur_get_corlib(void);
    const char* do2rur_image_get_name(Do2rurImage* image);
    Do2rurImage* do2rur_class_get_image(Do2rurClass* klass);
    const char* do2rur_class_get_assemblyname(Do2rurClass* klass);
    void do2rur_free(void* memory);

    // Classes.
    Do2rurClass* do2rur_class_from_name(Do2rurImage* image, const char* nameSpace, const char* name);
    const char* do2rur_class_get_name(Do2rurClass* klass);
    const char* do2rur_class_get_namespace(Do2rurClass* klass);
    Do2rurClass* do2rur_class_get_parent(Do2rurClass* klass);
    Do2rurClass* do2rur_class_get_declaring_type(Do2rurClass* klass);
    Do2rurClass* do2rur_class_get_nested_types(Do2rurClass* klass, void** iterator);
    int do2rur_class_is_subclass_of(Do2rurClass* klass, Do2rurClass* parent, int checkInterfaces);
    int do2rur_class_has_parent(Do2rurClass* klass, Do2rurClass* parent);
    int do2rur_class_is_valuetype(Do2rurClass* klass);
    int do2rur_class_is_enum(Do2rurClass* klass);
    int do2rur_class_is_abstract(Do2rurClass* klass);
    int do2rur_class_is_interface(Do2rurClass* klass);
    int do2rur_class_is_generic(Do2rurClass* klass);
    int do2rur_class_is_inflated(Do2rurClass* klass);
    std::int32_t do2rur_class_instance_size(Do2rurClass* klass);
    std::int32_t do2rur_class_value_size(Do2rurClass* klass);
    std::int32_t do2rur_class_array_element_size(Do2rurClass* klass);
    std::uint32_t do2rur_class_get_flags(Do2rurClass* klass);
    Do2rurType* do2rur_class_enum_basetype(Do2rurClass* klass);
    int do2rur_class_has_attribute(Do2rurClass* klass, Do2rurClass* attribute);
    // The attribute objects the class itself declares (not its bases) of the attribute class or
    // derived from it, in declaration order, as an array of System.Object; empty when none.
    Do2rurArray* do2rur_class_get_attributes(Do2rurClass* klass, Do2rurClass* attribute);
    Do2rurMethod* do2rur_class_get_methods(Do2rurClass* klass, void** iterator);
    Do2rurField* do2rur_class_get_fields(Do2rurClass* klass, void** iterator);
    Do2rurField* do2rur_class_get_field_from_name(Do2rurClass* klass, const char* name);
    Do2rurMethod* do2rur_class_get_method_from_name(Do2rurClass* klass, const char* name, int paramCount);
    Do2rurType* do2rur_class_get_type(Do2rurClass* klass);
    Do2rurClass* do2rur_class_from_type(Do2rurType* type);
    Do2rurClass* do2rur_class_from_system_type(Do2rurObject* systemType);
    Do2rurObject* do2rur_type_get_object(Do2rurDomain* domain, Do2rurType* type);
    Do2rurClass* do2rur_array_class_get(Do2rurClass* elementClass, std::uint32_t rank);

    // Types.
    int do2rur_type_get_type(Do2rurType* type);
    int do2rur_type_is_byref(Do2rurType* type);
    Do2rurClass* do2rur_type_get_class_or_element_class(Do2rurType* type);
    char* do2rur_type_get_name(Do2rurType* type);

    // Methods.
    const char* do2rur_method_get_name(Do2rurMethod* method);
    Do2rurClass* do2rur_method_get_class(Do2rurMethod* method);
    Do2rurType* do2rur_method_get_return_type(Do2rurMethod* method);
    std::uint32_t do2rur_method_get_param_count(Do2rurMethod* method);
    Do2rurType* do2rur_method_get_param(Do2rurMethod* method, std::uint32_t index);
    int do2rur_method_is_instance(Do2rurMethod* method);
    int do2rur_method_is_generic(Do2rurMethod* method);
    int do2rur_method_is_inflated(Do2rurMethod* method);
    int do2rur_method_has_attribute(Do2rurMethod* method, Do2rurClass* attribute);
    // The attribute objects the method declares of the attribute class or derived from it, in
    // declaration order, as an array of System.Object; empty when none.
    Do2rurArray* do2rur_method_get_attributes(Do2rurMethod* method, Do2rurClass* attribute);
    Do2rurMethod* do2rur_object_get_virtual_method(Do2rurObject* object, Do2rurMethod* method);

    // Fields.
    const char* do2rur_field_get_name(Do2rurField* field);
    std::uint32_t do2rur_field_get_flags(Do2rurField* field);
    Do2rurClass* do2rur_field_get_parent(Do2rurField* field);
    std::int32_t do2rur_field_get_offset(Do2rurField* field);
    Do2rurType* do2rur_field_get_type(Do2rurField* field);
    int do2rur_field_has_attribute(Do2rurField* field, Do2rurClass* attribute);
    // As for methods: the field's attribute objects of the class or derived from it.
    Do2rurArray* do2rur_field_get_attributes(Do2rurField* field, Do2rurClass* attribute);

    // Objects and boxing.
    Do2rurObject* do2rur_object_new(Do2rurClass* klass);
    Do2rurClass* do2rur_object_get_class(Do2rurObject* object);
    Do2rurObject* do2rur_value_box(Do2rurClass* klass, void* value);
    void* do2rur_object_unbox(Do2rurObject* object);
    void do2rur_runtime_object_init(Do2rurObject* object);
    void do2rur_runtime_object_init_exception(Do2rurObject* object, Do2rurObject** exception);

    // Strings (UTF-16 inside; UTF-8 in and out).
    Do2rurString* do2rur_string_new_wrapper(const char* utf8);
    Do2rurString* do2rur_string_new_len(const char* utf8, std::uint32_t byteCount);
    Do2rurString* do2rur_string_new_utf16(const char16_t* units, std::int32_t length);
    std::int32_t do2rur_string_length(Do2rurString* string);
    char16_t* do2rur_string_chars(Do2rurString* string);
    char* do2rur_string_to_utf8(Do2rurString* string);

    // Arrays; elements start at layout::kArrayDataOffset.
    Do2rurArray* do2rur_array_new(Do2rurClass* elementClass, std::uintptr_t length);
    std::uintptr_t do2rur_array_length(Do2rurArray* array);
    std::int32_t do2rur_array_element_size(Do2rurClass* arrayClass);

    // Collector and GC handles. A handle is never 0 nor -1; a freed (stale) handle resolves to null.
    void do2rur_gc_collect(int generation);
    // Finalizers run on the thread that collects here or calls this, never on an allocating one.
    void do2rur_gc_run_finalizers();
    std::uint32_t do2rur_gchandle_new(Do2rurObject* object, int pinned);
    std::uint32_t do2rur_gchandle_new_weakref(Do2rurObject* object, int trackResurrection);
    Do2rurObject* do2rur_gchandle_get_target(std::uint32_t handle);
    void do2rur_gchandle_free(std::uint32_t handle);

    // The liveness calculation: which script objects of a class (and its subclasses) the script
    // statics and given roots reach. Between begin and end the collector does not run and the
    // objects reached stay valid. The walk is conservative: every word that points into a
    // collected object counts as a reference. Reached objects of the class are reported in
    // batches, each once, at the end of the call that reached them.
    struct Do2rurLivenessState;
    typedef void (*Do2rurLivenessReport)(Do2rurObject** objects, int count, void* userData);
    // Nonzero when the strong handle is how an engine object keeps its own script wrapper, which
    // by itself keeps nothing alive.
    typedef int (*Do2rurLivenessOwnHandle)(Do2rurObject* target, std::uint32_t handle, void* userData);
    typedef void (*Do2rurLivenessWorldHook)(void);
    // The hooks (either may be null) run before the collector stops and after it restarts.
    Do2rurLivenessState* do2rur_zizav_liveness_calculation_begin(Do2rurClass* filter, int expectedCount,
        Do2rurLivenessReport report, void* userData, Do2rurLivenessOwnHandle ownHandle,
        Do2rurLivenessWorldHook onWorldStop, Do2rurLivenessWorldHook onWorldStart);
    // From the program's static data and from every strong GC handle that is not an engine
    // object's own wrapper handle (the statics' values kept in native containers). Where the
    // program's data is unknown, every strong handle counts.
    void do2rur_zizav_liveness_calculation_from_statics(Do2rurLivenessState* state);
    // From one script object (null reaches nothing).
    void do2rur_zizav_liveness_calculation_from_root(Do2rurObject* root, Do2rurLivenessState* state);
    void do2rur_zizav_liveness_calculation_end(Do2rurLivenessState* state);

    // Exceptions.
    [[noreturn]] void do2rur_raise_exception(Do2rurObject* exception);
    Do2rurObject* do2rur_exception_from_name_msg(Do2rurImage* image, const char* nameSpace, const char* name,
        const char* message);
    Do2rurObject* do2rur_get_exception_argument_null(const char* argument);

    // Threads.
    Do2rurThread* do2rur_thread_attach(Do2rurDomain* domain);
    void do2rur_thread_detach(Do2rurThread* thread);
    Do2rurThread* do2rur_thread_current(void);

    // Internal calls: accepted before do2rur_init; a second registration of a name replaces the first.
    void do2rur_add_internal_call(const char* name, const void* function);
    const void* do2rur_resolve_internal_call(const char* signature);

    // Invocation. Value results come back boxed. With an exception out-pointer a script exception
    // is stored there and the result is null; without one it propagates as ManagedException.
    Do2rurObject* do2rur_runtime_invoke(Do2rurMethod* method, void* object, void** params, Do2rurObject** exception);
    // The per-frame form: a method without parameters, its result dropped; answers the script
    // exception it raised, or null.
    Do2rurObject* do2rur_runtime_invoke_direct(Do2rurMethod* method, void* object);
    // The second entry of a value type's instance member: `boxed` is the boxed value (exactly of the
    // method's type) and the member runs on the box's contents, so changes stay in the box. Members
    // of reference types run as with do2rur_runtime_invoke.
    Do2rurObject* do2rur_runtime_invoke_boxed(Do2rurMethod* method, Do2rurObject* boxed, void** params, Do2rurObject** exception);
    Do2rurObject* do2rur_runtime_invoke_convert_args(Do2rurMethod* method, void* object, Do2rurObject** params,
        int paramCount, Do2rurObject** exception);

} // extern "C"

namespace plat::do2rur
{
// Called in a catch handler: the exception being handled as a script exception (C++ failures
// become one); any other exception goes on.
System::Object* CaughtException();
} // namespace plat::do2rur
