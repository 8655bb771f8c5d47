/*
 * Builds and answers questions about the runtime's class records: classes, fields, methods, types
 * and the array and generic classes derived from them. Registration runs in order: BeginClass
 * fills a record and adds it to its image, AddField and AddMethod append members, and FinishClass
 * checks the layout and marks the record defined. Array and closed generic classes are made on
 * first request and cached, so that one class pointer stands for one type. The caches are guarded
 * by the runtime state's mutex, the name index by a lock of its image. The C functions at the end
 * mostly read these records.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/RuntimeState.h"

namespace plat::do2rur
{

namespace
{

// Rounds up by integer division, so the alignment need not be a power of two but must not be zero.
// With alignment 4, 13 gives 16 / 4 * 4 = 16, and 12 gives 15 / 4 * 4 = 12.
std::uint32_t AlignUp(std::uint32_t value, std::uint32_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// Both types point back into the record itself, so a class's address must stay fixed once it has
// been handed out.
void InitTypes(Class* klass, std::uint8_t code)
{
    klass->type.code = code;
    klass->type.byref = false;
    klass->type.klass = klass;
    klass->byrefType.code = code;
    klass->byrefType.byref = true;
    klass->byrefType.klass = klass;
}

// Recursion puts the outermost class first, and only that one contributes a namespace: Inner
// within Outer in namespace N gives "N.Outer+Inner".
void AppendFullName(const Class* klass, std::string& out)
{
    if (klass->declaringType != nullptr)
    {
        AppendFullName(klass->declaringType, out);
        out += '+';
    }
    else if (klass->nameSpace[0] != '\0')
    {
        out += klass->nameSpace;
        out += '.';
    }
    out += klass->name;
}

} // namespace

// Ends the process, so callers rely on it not returning: FindOwnField and FindOwnMethod have no
// return after it.
void Fatal(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::fputs("do2rur: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    std::abort();
}

// First step of a registration. It stores the name pointers without copying them, so the strings
// must live as long as the class; literals do.
void BeginClass(Class* klass, Image* image, const char* assemblyFile, const char* nameSpace, const char* name,
    const ClassShape& shape)
{
    // The defined flag is set at the end of a registration, so this catches a class that has been
    // completed before.
    if (klass->defined)
        Fatal("class %s.%s registered twice", nameSpace, name);
    if (image == nullptr || image->fileName != assemblyFile)
        Fatal("class %s.%s is defined for %s but listed in %s", nameSpace, name, assemblyFile,
            image != nullptr ? image->fileName.c_str() : "no assembly");
    klass->name = name;
    klass->nameSpace = nameSpace;
    klass->image = image;
    klass->valueType = shape.valueType;
    klass->interfaceType = shape.interfaceType;
    klass->abstractType = shape.abstractType || shape.interfaceType;
    klass->parent = shape.parent != nullptr ? shape.parent() : nullptr;
    // The flag is copied here and not looked up later, so the parent must already have its own
    // flag by now.
    klass->finalizable = klass->parent != nullptr && klass->parent->finalizable;
    if (shape.valueType)
        klass->parent = System::ValueType::StaticClass();
    klass->construct = shape.construct;
    if (shape.valueType)
    {
        // A value type has two sizes: the bare value as stored in fields and arrays, and the boxed
        // object with its header in front. A 12-byte struct has valueSize 12 and instanceSize
        // kBoxDataOffset + 12.
        klass->valueSize = shape.size;
        klass->instanceSize = static_cast<std::uint32_t>(layout::kBoxDataOffset) + shape.size;
    }
    else
    {
        // For a reference type, valueSize is what a field or array element takes, namely one
        // reference. An interface has no instances of its own, hence the instance size of 0.
        klass->valueSize = static_cast<std::uint32_t>(layout::kReferenceSize);
        klass->instanceSize = shape.interfaceType ? 0 : shape.size;
    }
    klass->flags = kClassPublic;
    if (shape.interfaceType)
        klass->flags |= kClassInterface | kClassAbstract;
    if (shape.abstractType)
        klass->flags |= kClassAbstract;
    if (shape.valueType)
        klass->flags |= kClassSealed;
    InitTypes(klass, shape.typeCode);
    // Images keep their classes in registration order, which decides the lookup by name when two
    // classes share one.
    image->classes.push_back(klass);
}

void AddField(Class* klass, const char* name, const Type* type, std::int32_t offset, std::uint32_t flags,
    std::uint32_t size)
{
    auto* field = new Field;
    field->name = name;
    field->type = type;
    field->parent = klass;
    // An offset of -1 marks a static. The layout checks below skip negative offsets, since statics
    // take no room in the object.
    field->offset = (flags & kFieldStatic) != 0 ? -1 : offset;
    field->flags = flags;
    field->size = size;
    klass->fields.push_back(field);
}

// The first entry of types is the return type and the rest are parameters, so count must be at
// least 1: with 0, count - 1 would wrap around to a huge number.
void AddMethod(Class* klass, const char* name, Invoker invoker, const TypeGetter* types, std::size_t count,
    bool isStatic, void (*plainCall)(void*))
{
    auto* method = new Method;
    // C++ cannot use the metadata name of a constructor as a function name, so Ctor is renamed
    // here. Later searches have to ask for ".ctor".
    method->name = std::strcmp(name, "Ctor") == 0 ? ".ctor" : name;
    method->klass = klass;
    method->returnType = types[0]();
    method->params.reserve(count - 1);
    for (std::size_t i = 1; i < count; ++i)
        method->params.push_back(types[i]());
    method->isStatic = isStatic;
    method->invoker = invoker;
    method->plainCall = plainCall;
    klass->methods.push_back(method);
}

// Looks at the class alone and not at its parents, so an inherited method does not count.
bool HasOwnMethod(const Class* klass, const char* name)
{
    for (const Method* method : klass->methods)
        if (std::strcmp(method->name, name) == 0)
            return true;
    return false;
}

// Meant for registration code that names a field it has just added: a missing name is a mistake in
// the program and ends it. Parents are not searched.
Field* FindOwnField(Class* klass, const char* name)
{
    for (Field* field : klass->fields)
        if (std::strcmp(field->name, name) == 0)
            return field;
    Fatal("%s.%s has no registered field %s", klass->nameSpace, klass->name, name);
}

Method* FindOwnMethod(Class* klass, const char* name)
{
    for (Method* method : klass->methods)
        if (std::strcmp(method->name, name) == 0)
            return method;
    Fatal("%s.%s has no registered method %s", klass->nameSpace, klass->name, name);
}

void SetDeclaringClass(Class* klass, Class* outer)
{
    klass->declaringType = outer;
    // Top-level public and nested public exclude each other, so the bit set by BeginClass is
    // cleared before the other is set.
    klass->flags = (klass->flags & ~kClassPublic) | kClassNestedPublic;
    outer->nestedTypes.push_back(klass);
}

// Covers the bytes of the class's own instance fields. The object header and inherited fields are
// not looked at, so a constructor may write there.
void CheckZeroed(const Class* klass, const unsigned char* object)
{
    for (const Field* field : klass->fields)
    {
        if (field->offset < 0)
            continue;
        for (std::uint32_t i = 0; i < field->size; ++i)
            if (object[static_cast<std::size_t>(field->offset) + i] != 0)
                Fatal("%s.%s sets field %s when constructed; script classes have no member initializers", klass->nameSpace,
                    klass->name, field->name);
    }
}

void FinishClass(Class* klass, const ClassShape& shape)
{
    if (shape.construct != nullptr)
    {
        // Heap scratch rather than each class's own stack frame: one copy of this code for all.
        auto alignment = static_cast<std::align_val_t>(shape.alignment);
        void* scratch = ::operator new(shape.size, alignment);
        // Fresh heap memory may hold old bytes, which CheckZeroed would mistake for values set by
        // a member initializer.
        std::memset(scratch, 0, shape.size);
        shape.construct(scratch);
        CheckZeroed(klass, static_cast<const unsigned char*>(scratch));
        ::operator delete(scratch, alignment);
    }
    FinishClass(klass);
}

// The builder lives just for this call, so define must not keep a reference to it.
void DefineClassIn(Image* image, void (*define)(ClassBuilder&))
{
    ClassBuilder builder(image);
    define(builder);
}

// The alignment a field imposes: its size for scalars and references, the largest alignment of
// its own fields for a value type of several fields (a pair of floats aligns to 4, not 8).
std::uint32_t FieldAlignment(const Field& field)
{
    const Class* nested = field.type != nullptr && field.type->code == kTypeValueType ? field.type->klass : nullptr;
    // Scalars, references and enums align to their size. Something larger than 8 bytes without
    // registered inner fields has no size to align by, so it counts as 1 and asks for no padding.
    if (nested == nullptr || nested->enumType || nested->fields.empty())
        return field.size <= 8 ? field.size : 1;
    std::uint32_t alignment = 1;
    // Recurses into nested value types, so a struct holding a struct of two floats still aligns to
    // 4. Statics are left out, as they take no room in it.
    for (const Field* inner : nested->fields)
        if (inner->offset >= 0)
            alignment = std::max(alignment, FieldAlignment(*inner));
    return alignment;
}

// Last step of a registration: checks the order and coverage of the fields, then works out whether
// the class can hold references. The fields must all have been added before.
void FinishClass(Class* klass)
{
    std::int32_t previousEnd = 0;
    for (const Field* field : klass->fields)
    {
        if (field->offset < 0)
            continue;
        // Gaps between fields are allowed for padding, but no overlap or step back. After a 4-byte
        // field at offset 16 the next must start at 20 or later.
        if (field->offset < previousEnd)
            Fatal("%s.%s: field %s is registered out of declaration order", klass->nameSpace, klass->name, field->name);
        previousEnd = field->offset + static_cast<std::int32_t>(field->size);
    }
    if (klass->valueType && !klass->enumType)
    {
        // The registered fields of a value type must cover it, or some would never be serialized.
        std::uint32_t covered = 0;
        std::uint32_t alignment = 1;
        for (const Field* field : klass->fields)
        {
            if (field->offset < 0)
                continue;
            // Assigned, not summed: the check above proved that offsets ascend, so the last
            // field's end is the extent of them all. Field offsets count from the start of the
            // boxed object, so the header is subtracted.
            covered = static_cast<std::uint32_t>(field->offset) - static_cast<std::uint32_t>(layout::kBoxDataOffset) +
                      field->size;
            alignment = std::max(alignment, FieldAlignment(*field));
        }
        // A fixed-size buffer's struct registers only its first element ("FixedElementField").
        const bool fixedBuffer = klass->fields.size() == 1 && std::strcmp(klass->fields[0]->name, "FixedElementField") == 0 &&
                                 klass->valueSize % klass->fields[0]->size == 0;
        // Padding at the end is rounded in before comparing. A float at 0 and a byte at 4 cover 5
        // bytes, aligned to 4 that is 8, which matches a size of 8; a size of 12 would mean a
        // field was left out. A value type without registered fields is let through.
        if (AlignUp(covered, alignment) != klass->valueSize && !klass->fields.empty() && !fixedBuffer)
            Fatal("%s.%s: the registered fields cover %u of %u bytes", klass->nameSpace, klass->name, covered,
                klass->valueSize);
    }
    bool hasReferences = false;
    for (const Field* field : klass->fields)
    {
        if (field->offset < 0)
            continue;
        // Errs on the side of references: a nested value type counts as holding some without being
        // looked into, so a struct of plain structs is not marked atomic.
        std::uint8_t code = field->type->code;
        if (code == kTypeString || code == kTypeClass || code == kTypeObject || code == kTypeSzArray ||
            code == kTypeGenericInst || code == kTypeValueType || field->type->byref)
            hasReferences = true;
    }
    // A struct with no registered fields is not atomic either, because nothing is known about its
    // contents.
    klass->atomic = klass->valueType && !hasReferences && !klass->fields.empty();
    // Set after the checks, since other code takes this flag to mean that name, size and fields
    // are final.
    klass->defined = true;
}

// The type stores the element class, not the array class; do2rur_class_from_type gets the array
// class from it. A new record is made per call, so two types for the same array do not share an
// address.
const Type* MakeArrayType(Class* elementClass, bool byref)
{
    auto* type = new Type;
    type->code = kTypeSzArray;
    type->byref = byref;
    type->klass = elementClass;
    return type;
}

const Type* PointerType()
{
    // One shared record, made on first use. Initialization of a local static runs once even when
    // several threads arrive together.
    static Type* const type = [] {
        auto* t = new Type;
        t->code = 15;
        t->klass = ClassOf<void>();
        return t;
    }();
    return type;
}

// Does not go through FinishClass, as a primitive has no registered fields to check, so the atomic
// and defined flags are set here.
void AssemblyBuilder::DefinePrimitive(Class* klass, const char* nameSpace, const char* name, std::uint8_t typeCode,
    std::uint32_t size)
{
    ClassShape shape;
    shape.valueType = true;
    shape.size = size;
    shape.typeCode = typeCode;
    BeginClass(klass, m_Image, m_Image->fileName.c_str(), nameSpace, name, shape);
    klass->flags |= kClassSerializable;
    klass->atomic = true;
    klass->defined = true;
}

void AssemblyBuilder::DefineEnum(Class* klass, const char* nameSpace, const char* name, const Type* underlying,
    std::uint32_t size, std::initializer_list<EnumMember> members)
{
    ClassShape shape;
    shape.valueType = true;
    shape.size = size;
    shape.typeCode = kTypeValueType;
    BeginClass(klass, m_Image, m_Image->fileName.c_str(), nameSpace, name, shape);
    // Replaces the ValueType parent that BeginClass gave it, so this must come after that call.
    klass->parent = System::Enum::StaticClass();
    klass->enumType = true;
    klass->enumBaseType = underlying;
    klass->flags |= kClassSerializable;
    // The one instance field holds the number, right behind the box header. It is added before the
    // members and is typed as the underlying integer.
    AddField(klass, "value__", underlying, static_cast<std::int32_t>(layout::kBoxDataOffset),
        kFieldPublic | kFieldSpecialName | kFieldRTSpecialName, size);
    for (const EnumMember& member : members)
    {
        // Members are literals without storage: the offset is -1, the type is the enum itself and
        // the value sits in the field's constant.
        AddField(klass, member.name, &klass->type, -1, kFieldPublic | kFieldStatic | kFieldLiteral, size);
        klass->fields.back()->constant = member.value;
    }
    klass->atomic = true;
    klass->defined = true;
}

Class* NewClassRecord()
{
    return new Class;
}

// A class counts as a subclass of itself, and null on either side gives false. Parents are always
// followed, interfaces only when asked for.
bool IsSubclassOf(Class* klass, Class* parent, bool checkInterfaces)
{
    if (klass == nullptr || parent == nullptr)
        return false;
    for (Class* c = klass; c != nullptr; c = c->parent)
    {
        if (c == parent)
            return true;
        // The interface lists can only lead to an interface, so they are skipped for any other
        // parent. The recursion also finds interfaces that an implemented interface extends.
        if (checkInterfaces && parent->interfaceType)
            for (Class* implemented : c->interfaces)
                if (IsSubclassOf(implemented, parent, true))
                    return true;
    }
    return false;
}

// Gives the same record for the same element class and rank, so array classes can be compared by
// pointer. A null element or a rank below 1 gives null.
Class* ArrayClassOf(Class* elementClass, std::int32_t rank)
{
    if (elementClass == nullptr || rank < 1)
        return nullptr;
    std::lock_guard lock(State().mutex);
    auto index = static_cast<std::size_t>(rank - 1);
    if (elementClass->arrayClasses.size() <= index)
        elementClass->arrayClasses.resize(index + 1, nullptr);
    // A reference into the vector, taken after the resize, which could have moved the elements. It
    // stays valid while the lock is held.
    Class*& slot = elementClass->arrayClasses[index];
    if (slot == nullptr)
    {
        auto* array = new Class;
        array->elementClass = elementClass;
        array->rank = rank;
        array->parent = System::Array::StaticClass();
        array->image = elementClass->image;
        array->flags = kClassPublic | kClassSealed | kClassSerializable;
        array->instanceSize = static_cast<std::uint32_t>(layout::kArrayDataOffset);
        array->valueSize = static_cast<std::uint32_t>(layout::kReferenceSize);
        array->defined = true;
        InitTypes(array, kTypeSzArray);
        // InitTypes pointed both types at the array class itself. They are turned to the element
        // class to agree with the types MakeArrayType builds.
        array->type.klass = elementClass;
        array->byrefType.klass = elementClass;
        slot = array;
    }
    // An array class can be asked for before its element class is registered and has a name. The
    // name is then left empty and filled in by a later call. Rank 1 of Part gives "Part[]", rank 3
    // gives "Part[,,]".
    if (slot->ownedName.empty() && elementClass->defined)
    {
        slot->ownedName = elementClass->name;
        slot->ownedName += rank == 1 ? "[]" : "[" + std::string(static_cast<std::size_t>(rank - 1), ',') + "]";
        slot->name = slot->ownedName.c_str();
        slot->nameSpace = elementClass->nameSpace;
    }
    return slot;
}

namespace
{
// A one-argument generic definition closed over the element class, kept in the element's slot:
// the definition's fields at its offsets, its item array typed by the element.
Class* CloseOverElement(Class* open, Class* elementClass, Constructor construct, Class* Class::*slot, const char* itemsField)
{
    // The cache slot is chosen by a pointer to member, which lets lists and queues share this
    // code. The constructor passed by the first caller is kept; later calls return the cached
    // class and ignore theirs.
    if (elementClass == nullptr)
        return nullptr;
    std::lock_guard lock(State().mutex);
    if (elementClass->*slot != nullptr)
        return elementClass->*slot;
    // Name, size, parent and fields are copied below once, so the definition has to be registered
    // before that.
    if (!open->defined)
        RegisterCorlibAssembly();
    auto* closed = new Class;
    closed->name = open->name;
    closed->nameSpace = open->nameSpace;
    closed->image = open->image;
    closed->parent = open->parent;
    closed->flags = open->flags;
    closed->inflated = true;
    closed->genericDefinition = open;
    closed->genericArguments.push_back(elementClass);
    closed->instanceSize = open->instanceSize;
    closed->valueSize = static_cast<std::uint32_t>(layout::kReferenceSize);
    closed->construct = construct;
    InitTypes(closed, kTypeGenericInst);
    for (const Field* field : open->fields)
    {
        // Just the item array depends on the element, so one field gets a new type and the others
        // share the definition's.
        const Type* type = std::strcmp(field->name, itemsField) == 0 ? MakeArrayType(elementClass, false) : field->type;
        AddField(closed, field->name, type, field->offset, field->flags, field->size);
    }
    closed->defined = true;
    // Stored last, when the record is complete, so that the slot holds either null or a finished
    // class.
    elementClass->*slot = closed;
    return closed;
}
} // namespace

Class* ListClassOf(Class* elementClass, Constructor construct)
{
    // The field name must match the one registered for the list definition. With a wrong name no
    // field would be retyped, and no error would be raised.
    return CloseOverElement(System::Collections::Generic::ListDefinition::StaticClass(), elementClass, construct, &Class::listClass, "_items");
}

Class* QueueClassOf(Class* elementClass, Constructor construct)
{
    return CloseOverElement(System::Collections::Generic::QueueDefinition::StaticClass(), elementClass, construct, &Class::queueClass, "_array");
}

namespace
{
// Never destroyed, like every class: a map torn down at exit would drop the only pointer to each
// closed class before the leak check runs. Under the state's lock.
std::map<std::pair<Class*, Class*>, Class*>& ClosedGenericClasses()
{
    static auto& closedClasses = *new std::map<std::pair<Class*, Class*>, Class*>;
    return closedClasses;
}
} // namespace

// Unlike lists and queues, the classes are cached in a map by definition and argument, and no
// field is retyped for the argument. Members added to the definition after the first request do
// not reach the closed class.
Class* GenericClassOf(Class* definition, Class* argument, Constructor construct)
{
    if (definition == nullptr || argument == nullptr)
        return nullptr;
    std::lock_guard lock(State().mutex);
    // Indexing inserts a null entry when the pair is new, and the reference lets the finished
    // class be stored without a second search. Map references stay valid when other entries are
    // added.
    Class*& slot = ClosedGenericClasses()[{definition, argument}];
    if (slot != nullptr)
        return slot;
    auto* closed = new Class;
    closed->name = definition->name;
    closed->nameSpace = definition->nameSpace;
    closed->image = definition->image;
    closed->parent = definition->parent;
    closed->flags = definition->flags;
    closed->inflated = true;
    closed->genericDefinition = definition;
    closed->genericArguments.push_back(argument);
    closed->instanceSize = definition->instanceSize;
    closed->valueSize = static_cast<std::uint32_t>(layout::kReferenceSize);
    closed->construct = construct;
    InitTypes(closed, kTypeGenericInst);
    for (const Field* field : definition->fields)
        AddField(closed, field->name, field->type, field->offset, field->flags, field->size);
    closed->defined = true;
    slot = closed;
    return closed;
}

// Visits registered classes and those closed by GenericClassOf. Array, list and queue classes are
// kept in slots of their element class and are not visited. The lock is held while visit runs, so
// it should be short.
void ForEachClass(void (*visit)(Class* klass, void* data), void* data)
{
    std::lock_guard lock(State().mutex);
    for (Image* image : State().images)
        for (Class* klass : image->classes)
            visit(klass, data);
    for (const auto& [key, closed] : ClosedGenericClasses())
        if (closed != nullptr)
            visit(closed, data);
}

// Counts the same set that ForEachClass visits, so a caller can compare counts to notice that
// classes were added.
std::size_t ClassCount()
{
    std::lock_guard lock(State().mutex);
    std::size_t count = 0;
    for (const auto& [key, closed] : ClosedGenericClasses())
        count += closed != nullptr ? 1 : 0;
    for (const Image* image : State().images)
        count += image->classes.size();
    return count;
}

// Value types lie in an array by value, everything else as a reference.
std::uint32_t ElementSize(const Class* elementClass)
{
    return elementClass->valueType ? elementClass->valueSize : static_cast<std::uint32_t>(layout::kReferenceSize);
}

// The array case comes first because its klass is the element, which would otherwise be printed
// without brackets. A by-reference array of Part in namespace game gives "game.Part[]&".
std::string TypeName(const Type* type)
{
    std::string name;
    if (type->code == kTypeSzArray)
    {
        AppendFullName(type->klass, name);
        name += "[]";
    }
    else if (type->code == 15)
    {
        name = "System.Void*";
    }
    else if (type->klass != nullptr && !type->klass->genericArguments.empty())
    {
        AppendFullName(type->klass, name);
        name += '<';
        for (std::size_t i = 0; i < type->klass->genericArguments.size(); ++i)
        {
            if (i > 0)
                name += ',';
            AppendFullName(type->klass->genericArguments[i], name);
        }
        name += '>';
    }
    else
    {
        AppendFullName(type->klass, name);
    }
    if (type->byref)
        name += '&';
    return name;
}

namespace
{

template<class T>
T* Iterate(const std::vector<T*>& items, void** iterator)
{
    // The caller's pointer is not an address but the index of the next item, so it must start as
    // null. With two items the calls return the first, the second and then null, and the index
    // stays at 2.
    auto index = reinterpret_cast<std::uintptr_t>(*iterator);
    if (index >= items.size())
        return nullptr;
    *iterator = reinterpret_cast<void*>(index + 1);
    return items[index];
}

int Bool(bool value) { return value ? 1 : 0; }

bool HasAttribute(const std::vector<Class*>& attributes, Class* attribute)
{
    // An attribute derived from the one asked for counts as well.
    for (Class* a : attributes)
        if (IsSubclassOf(a, attribute, false))
            return true;
    return false;
}

// A new object per declared attribute of the class (or derived from it): built as declared
// where the declaration had arguments, else by its parameterless constructor.
System::Array* AttributeObjects(const std::vector<Class*>& attributes,
    const std::vector<std::pair<std::size_t, System::Object* (*)()>>& factories, Class* attribute)
{
    std::uintptr_t count = 0;
    // The array needs its length up front. The test here must stay the same as in the loop that
    // fills it, or slots would be left empty or written past the end.
    for (Class* declared : attributes)
        count += IsSubclassOf(declared, attribute, false) ? 1 : 0;
    System::Array* result = NewArrayOf(System::Object::StaticClass(), count);
    std::uintptr_t at = 0;
    auto** slots = reinterpret_cast<System::Object**>(reinterpret_cast<char*>(result) + layout::kArrayDataOffset);
    for (std::size_t i = 0; i < attributes.size(); ++i)
    {
        Class* declared = attributes[i];
        if (!IsSubclassOf(declared, attribute, false))
            continue;
        System::Object* (*make)() = nullptr;
        // A factory is tied to its attribute by position in the list, not by class, so the same
        // attribute declared twice can carry different arguments.
        for (const auto& factory : factories)
            if (factory.first == i)
                make = factory.second;
        System::Object* object = make != nullptr ? make() : NewObject(declared);
        // An object from a factory is already constructed; running the parameterless constructor
        // on it could overwrite its arguments.
        if (make == nullptr && object != nullptr)
            do2rur_runtime_object_init(object);
        slots[at++] = object;
    }
    return result;
}

} // namespace

char* DuplicateString(const std::string& text)
{
    // Allocated with malloc to match do2rur_free, which calls free. The caller owns the copy, and
    // the extra byte is for the terminating zero.
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

} // namespace plat::do2rur

using namespace plat::do2rur;

extern "C"
{
    Do2rurClass* do2rur_class_from_name(Do2rurImage* image, const char* nameSpace, const char* name)
    {
        if (image == nullptr || nameSpace == nullptr || name == nullptr)
            return nullptr;
        // Engine objects ask at every first wrapper and every script load: a walk over every class
        // of a large image cost more than the rest of the lookup. Same answer: the first
        // registered class of that name that is not nested.
        const auto key = [](const char* space, const char* own) { return std::string(space) + '\0' + own; };
        // The index is extended during lookups, so even a search that finds its class needs the
        // lock.
        std::lock_guard<std::mutex> lock(image->indexLock);
        // Indexes just the classes added since the last lookup: with 300 done and 5 new, five are
        // added. This relies on classes being appended at the end and on their names not changing
        // afterwards.
        for (; image->indexed < image->classes.size(); ++image->indexed)
        {
            Class* klass = image->classes[image->indexed];
            image->byName[key(klass->nameSpace, klass->name)].push_back(klass);
        }
        // The key of the lookup on the stack: the engine's class names fit.
        const std::size_t spaceLength = std::strlen(nameSpace), nameLength = std::strlen(name);
        // Avoids a heap allocation in the usual case. "System" and "NullReferenceException" take 6
        // + 1 + 22 = 29 bytes.
        char inlineKey[160];
        // Declared outside the branches because wanted only points at the characters, which must
        // live until the search is done.
        std::string longKey;
        std::string_view wanted;
        if (spaceLength + 1 + nameLength <= sizeof(inlineKey))
        {
            std::memcpy(inlineKey, nameSpace, spaceLength);
            // A zero byte cannot occur inside either name, so "A" with "BC" and "AB" with "C" stay
            // different keys.
            inlineKey[spaceLength] = '\0';
            std::memcpy(inlineKey + spaceLength + 1, name, nameLength);
            wanted = std::string_view(inlineKey, spaceLength + 1 + nameLength);
        }
        else
        {
            longKey = key(nameSpace, name);
            wanted = longKey;
        }
        const auto found = image->byName.find(wanted);
        // Nesting is tested at lookup and not when indexing, because a class may get its declaring
        // type after it was indexed.
        if (found != image->byName.end())
            for (Class* klass : found->second)
                if (klass->declaringType == nullptr)
                    return klass;
        return nullptr;
    }

    const char* do2rur_class_get_name(Do2rurClass* klass)
    {
        // An array class made before its element was registered has no name yet; asking for it
        // again fills the name in.
        if (klass->elementClass != nullptr)
            ArrayClassOf(klass->elementClass, klass->rank);
        return klass->name;
    }
    const char* do2rur_class_get_namespace(Do2rurClass* klass) { return klass->nameSpace; }
    Do2rurClass* do2rur_class_get_parent(Do2rurClass* klass) { return klass->parent; }
    Do2rurClass* do2rur_class_get_declaring_type(Do2rurClass* klass) { return klass->declaringType; }
    Do2rurClass* do2rur_class_get_nested_types(Do2rurClass* klass, void** iterator)
    {
        return Iterate(klass->nestedTypes, iterator);
    }

    int do2rur_class_is_subclass_of(Do2rurClass* klass, Do2rurClass* parent, int checkInterfaces)
    {
        return Bool(IsSubclassOf(klass, parent, checkInterfaces != 0));
    }
    // Also answers 1 when both are the same class.
    int do2rur_class_has_parent(Do2rurClass* klass, Do2rurClass* parent) { return Bool(IsSubclassOf(klass, parent, false)); }
    int do2rur_class_is_valuetype(Do2rurClass* klass) { return Bool(klass->valueType); }
    int do2rur_class_is_enum(Do2rurClass* klass) { return Bool(klass->enumType); }
    int do2rur_class_is_abstract(Do2rurClass* klass) { return Bool(klass->abstractType); }
    int do2rur_class_is_interface(Do2rurClass* klass) { return Bool(klass->interfaceType); }
    int do2rur_class_is_generic(Do2rurClass* klass) { return Bool(klass->generic); }
    int do2rur_class_is_inflated(Do2rurClass* klass) { return Bool(klass->inflated); }
    std::int32_t do2rur_class_instance_size(Do2rurClass* klass) { return static_cast<std::int32_t>(klass->instanceSize); }
    std::int32_t do2rur_class_value_size(Do2rurClass* klass) { return static_cast<std::int32_t>(klass->valueSize); }
    // Takes the element class, not the array class: for a reference type the answer is the size of
    // a reference.
    std::int32_t do2rur_class_array_element_size(Do2rurClass* klass)
    {
        return static_cast<std::int32_t>(ElementSize(klass));
    }
    std::uint32_t do2rur_class_get_flags(Do2rurClass* klass) { return klass->flags; }
    Do2rurType* do2rur_class_enum_basetype(Do2rurClass* klass) { return const_cast<Type*>(klass->enumBaseType); }
    int do2rur_class_has_attribute(Do2rurClass* klass, Do2rurClass* attribute)
    {
        return Bool(HasAttribute(klass->attributes, attribute));
    }
    Do2rurArray* do2rur_class_get_attributes(Do2rurClass* klass, Do2rurClass* attribute)
    {
        return AttributeObjects(klass->attributes, klass->attributeFactories, attribute);
    }
    Do2rurMethod* do2rur_class_get_methods(Do2rurClass* klass, void** iterator) { return Iterate(klass->methods, iterator); }
    Do2rurField* do2rur_class_get_fields(Do2rurClass* klass, void** iterator) { return Iterate(klass->fields, iterator); }

    Do2rurField* do2rur_class_get_field_from_name(Do2rurClass* klass, const char* name)
    {
        // Starts at the class and goes up, so a field that hides an inherited one of the same name
        // is found first.
        for (Class* c = klass; c != nullptr; c = c->parent)
            for (Field* field : c->fields)
                if (std::strcmp(field->name, name) == 0)
                    return field;
        return nullptr;
    }

    // A negative paramCount accepts any number of parameters. Among overloads the first one
    // registered wins, and parameter types are not compared.
    Do2rurMethod* do2rur_class_get_method_from_name(Do2rurClass* klass, const char* name, int paramCount)
    {
        for (Class* c = klass; c != nullptr; c = c->parent)
            for (Method* method : c->methods)
                if (std::strcmp(method->name, name) == 0 &&
                    (paramCount < 0 || static_cast<std::size_t>(paramCount) == method->params.size()))
                    return method;
        return nullptr;
    }

    Do2rurType* do2rur_class_get_type(Do2rurClass* klass) { return &klass->type; }

    Do2rurClass* do2rur_class_from_type(Do2rurType* type)
    {
        // An array type carries its element class, so returning klass directly would lose the
        // array. The array class is made here if nobody has asked for it yet.
        if (type->code == kTypeSzArray)
            return ArrayClassOf(type->klass, 1);
        return type->klass;
    }

    Do2rurClass* do2rur_array_class_get(Do2rurClass* elementClass, std::uint32_t rank)
    {
        // Rank 0, or one too large for a signed number, ends up below 1 and gives null.
        return ArrayClassOf(elementClass, static_cast<std::int32_t>(rank));
    }

    int do2rur_type_get_type(Do2rurType* type) { return type->code; }
    int do2rur_type_is_byref(Do2rurType* type) { return Bool(type->byref); }
    Do2rurClass* do2rur_type_get_class_or_element_class(Do2rurType* type) { return type->klass; }
    // The caller gets its own copy and has to release it with do2rur_free, unlike the class,
    // method and field names, which belong to the records.
    char* do2rur_type_get_name(Do2rurType* type) { return DuplicateString(TypeName(type)); }

    const char* do2rur_method_get_name(Do2rurMethod* method) { return method->name; }
    Do2rurClass* do2rur_method_get_class(Do2rurMethod* method) { return method->klass; }
    Do2rurType* do2rur_method_get_return_type(Do2rurMethod* method) { return const_cast<Type*>(method->returnType); }
    std::uint32_t do2rur_method_get_param_count(Do2rurMethod* method)
    {
        return static_cast<std::uint32_t>(method->params.size());
    }
    Do2rurType* do2rur_method_get_param(Do2rurMethod* method, std::uint32_t index)
    {
        // An index past the last parameter gives null, so a caller may also loop until null.
        return index < method->params.size() ? const_cast<Type*>(method->params[index]) : nullptr;
    }
    int do2rur_method_is_instance(Do2rurMethod* method) { return Bool(!method->isStatic); }
    int do2rur_method_is_generic(Do2rurMethod* method) { return Bool(method->generic); }
    int do2rur_method_is_inflated(Do2rurMethod* method) { return Bool(method->inflated); }
    int do2rur_method_has_attribute(Do2rurMethod* method, Do2rurClass* attribute)
    {
        return Bool(HasAttribute(method->attributes, attribute));
    }
    Do2rurArray* do2rur_method_get_attributes(Do2rurMethod* method, Do2rurClass* attribute)
    {
        return AttributeObjects(method->attributes, method->attributeFactories, attribute);
    }

    const char* do2rur_field_get_name(Do2rurField* field) { return field->name; }
    std::uint32_t do2rur_field_get_flags(Do2rurField* field) { return field->flags; }
    Do2rurClass* do2rur_field_get_parent(Do2rurField* field) { return field->parent; }
    std::int32_t do2rur_field_get_offset(Do2rurField* field) { return field->offset; }
    Do2rurType* do2rur_field_get_type(Do2rurField* field) { return const_cast<Type*>(field->type); }
    int do2rur_field_has_attribute(Do2rurField* field, Do2rurClass* attribute)
    {
        return Bool(HasAttribute(field->attributes, attribute));
    }
    Do2rurArray* do2rur_field_get_attributes(Do2rurField* field, Do2rurClass* attribute)
    {
        return AttributeObjects(field->attributes, field->attributeFactories, attribute);
    }

    // Counterpart of DuplicateString. Strings returned by the plain name getters must not be
    // passed here.
    void do2rur_free(void* memory) { std::free(memory); }

} // extern "C"
