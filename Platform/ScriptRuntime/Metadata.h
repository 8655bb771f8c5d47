#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/ScriptMacros.h"

namespace System
{
class Object;
class Type;
} // namespace System

// Compiled-in metadata: images, classes, fields, methods and types. Records are filled by the
// registration builder (ClassBuilder.h) and never freed; everything else only reads them.
namespace plat::do2rur
{

class Class;
class Image;

// Element type codes of the metadata standard, as type_get_type reports them.
enum TypeCode : std::uint8_t
{
    kTypeVoid = 1,
    kTypeBoolean = 2,
    kTypeChar = 3,
    kTypeI1 = 4,
    kTypeU1 = 5,
    kTypeI2 = 6,
    kTypeU2 = 7,
    kTypeI4 = 8,
    kTypeU4 = 9,
    kTypeI8 = 10,
    kTypeU8 = 11,
    kTypeR4 = 12,
    kTypeR8 = 13,
    kTypeString = 14,
    kTypeValueType = 17,
    kTypeClass = 18,
    kTypeGenericInst = 21,
    kTypeIntPtr = 24,
    kTypeUIntPtr = 25,
    kTypeObject = 28,
    kTypeSzArray = 29,
};

// Type attribute bits.
enum ClassFlags : std::uint32_t
{
    kClassPublic = 0x1,
    kClassNestedPublic = 0x2,
    kClassInterface = 0x20,
    kClassAbstract = 0x80,
    kClassSealed = 0x100,
    kClassSerializable = 0x2000,
};

// A type as fields, parameters and results carry it. For one-dimensional arrays `klass` is the
// element class; otherwise it is the class of the type itself.
struct Type
{
    std::uint8_t code = 0;
    bool byref = false;
    Class* klass = nullptr;
    std::atomic<System::Object*> reflection {nullptr}; // the System.Type object, made on demand
};

struct Field
{
    const char* name = "";
    const Type* type = nullptr;
    Class* parent = nullptr;
    std::int32_t offset = -1; // from the object start (box start for value types); -1 for statics
    std::uint32_t flags = 0;
    std::uint32_t size = 0;    // bytes the field occupies in its object
    std::int64_t constant = 0; // the value of a literal (enum members)
    std::vector<Class*> attributes;
    // Attributes declared with arguments: {index in attributes, builder of the object}.
    std::vector<std::pair<std::size_t, System::Object* (*)()>> attributeFactories;
};

// Calls a method: `self` is the object (the value's address for value-type instance methods,
// ignored for static methods); `args` holds one pointer per parameter (references as the object,
// values by address, out parameters as the caller's variable). Value results come back boxed.
using Invoker = System::Object* (*)(void* self, void** args);

struct Method
{
    const char* name = "";
    Class* klass = nullptr;
    const Type* returnType = nullptr;
    std::vector<const Type*> params;
    bool isStatic = false;
    bool generic = false;
    bool inflated = false;
    Invoker invoker = nullptr;
    // The same call for an instance method without parameters or result, where the class
    // builder made one: the per-frame loops call it, and it ends in the method itself.
    void (*plainCall)(void* self) = nullptr;
    std::vector<Class*> attributes;
    // Attributes declared with arguments: {index in attributes, builder of the object}.
    std::vector<std::pair<std::size_t, System::Object* (*)()>> attributeFactories;
};

class Class
{
public:
    Class() = default;
    Class(const Class&) = delete;
    Class& operator=(const Class&) = delete;

    const char* name = "";
    const char* nameSpace = "";
    Image* image = nullptr;
    Class* parent = nullptr;
    Class* declaringType = nullptr;
    std::uint32_t flags = 0;
    bool defined = false;
    bool valueType = false;
    bool enumType = false;
    bool interfaceType = false;
    bool abstractType = false;
    bool generic = false;
    bool inflated = false;
    bool atomic = false;            // holds no references: allocated unscanned
    bool finalizable = false;       // its objects' Finalize runs once they are collected
    std::uint32_t instanceSize = 0; // header included
    std::uint32_t valueSize = 0;    // value types: the bytes of the value; else the reference size
    Type type;
    Type byrefType;
    Class* elementClass = nullptr; // array classes
    std::int32_t rank = 0;         // array classes
    const Type* enumBaseType = nullptr;
    Constructor construct = nullptr;
    std::vector<Field*> fields;
    std::vector<Method*> methods;
    std::vector<Class*> nestedTypes;
    std::vector<Class*> interfaces;
    std::vector<Class*> attributes;
    // Attributes declared with constructor arguments: {index in attributes, builder of the object}.
    std::vector<std::pair<std::size_t, System::Object* (*)()>> attributeFactories;
    std::vector<Class*> arrayClasses;   // by rank - 1, made on demand
    Class* listClass = nullptr;         // the core list closed over this class, made on demand
    Class* queueClass = nullptr;        // the core queue closed over this class, made on demand
    Class* genericDefinition = nullptr; // closed generic classes: their open definition
    std::vector<Class*> genericArguments;
    std::string ownedName; // names the runtime builds (array classes)
};

class Assembly;

class Image
{
public:
    std::string fileName; // "mscorlib.dll"
    std::string name;     // "mscorlib"
    Assembly* assembly = nullptr;
    std::vector<Class*> classes; // registration order

    // The lookup by name: "namespace\0name" to the classes of that name in registration order,
    // made for the first `indexed` classes and brought up to date at the next lookup.
    std::mutex indexLock;
    // Looked up by a view of the key, so a lookup makes no string.
    struct KeyHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    std::unordered_map<std::string, std::vector<Class*>, KeyHash, std::equal_to<>> byName;
    std::size_t indexed = 0;
};

class Assembly
{
public:
    Image* image = nullptr;
};

class Domain
{
public:
    std::string name;
};

class Thread
{
public:
    bool mainThread = false;
    std::uint32_t synchronizationContext = 0; // strong GC handle of its current context, 0 for none
};

} // namespace plat::do2rur
