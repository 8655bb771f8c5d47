/*
 * Allocates the runtime's objects, boxes, arrays and strings on the collected heap and offers them
 * to C callers. A creation path works out a byte size, takes a scanned or an atomic block,
 * constructs the C++ object in place and then stores the class pointer that gives the object its
 * managed identity. The C functions forward to the C++ ones, except that UTF-8 strings are built
 * in do2rur_string_new_len, which String::New calls.
 */
#include <cstring>
#include <new>
#include <string>

#include "Platform/Core/values/Utf.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/RuntimeState.h"

namespace plat::do2rur
{

namespace
{

// Strings, arrays and boxes carry the plain object vtable: their class pointer says what they are.
System::Object* PlaceHeader(void* memory, Class* klass)
{
    auto* object = ::new (memory) System::Object();
    object->do2rurClass = klass;
    return object;
}

} // namespace

// Runs no managed constructor; New in Script.h calls Ctor on the result. A null class gives null.
System::Object* NewObject(Class* klass)
{
    if (klass == nullptr)
        return nullptr;
    if (klass->valueType)
    {
        // A value type's object is its box, holding a zero value.
        std::size_t size = layout::kBoxDataOffset + klass->valueSize;
        return PlaceHeader(klass->atomic ? AllocateAtomic(size) : AllocateScanned(size), klass);
    }
    if (klass->construct == nullptr)
        return nullptr; // abstract classes and interfaces
    void* memory = AllocateScanned(klass->instanceSize);
    System::Object* object = klass->construct(memory);
    // Stored after construct, which builds the C++ object in this same memory, and before the
    // finalizer registration, so the object registered already has its class.
    object->do2rurClass = klass;
    if (klass->finalizable)
        RegisterFinalizer(object);
    return object;
}

System::Object* Box(Class* klass, const void* value)
{
    if (klass == nullptr)
        return nullptr;
    // For a reference class, value is the address of a reference, not of the object's data; that
    // reference is returned as it is and nothing is allocated.
    if (!klass->valueType)
        return *static_cast<System::Object* const*>(value);
    std::size_t size = layout::kBoxDataOffset + klass->valueSize;
    // Values that may hold references need scanned memory: the collector does not look inside
    // atomic blocks and could free a target that only this box refers to.
    void* memory = klass->atomic ? AllocateAtomic(size) : AllocateScanned(size);
    System::Object* box = PlaceHeader(memory, klass);
    std::memcpy(reinterpret_cast<char*>(box) + layout::kBoxDataOffset, value, klass->valueSize);
    return box;
}

// Array<T>::Data (Script.h) finds the elements right after the C++ array object.
static_assert(sizeof(System::Array) == layout::kArrayDataOffset);

System::Array* NewArrayOf(Class* elementClass, std::uintptr_t length)
{
    if (elementClass == nullptr)
        return nullptr;
    Class* arrayClass = ArrayClassOf(elementClass, 1);
    std::uint32_t elementSize = ElementSize(elementClass);
    // Dividing keeps the check itself from overflowing, and a size of 0 is replaced by 1 to avoid
    // dividing by zero. With 8-byte elements, a length above (SIZE_MAX - kArrayDataOffset) / 8
    // throws instead of wrapping to a small block. A length of -1 passed through NewArray arrives
    // as the largest unsigned value and throws too.
    if (length > (SIZE_MAX - layout::kArrayDataOffset) / (elementSize == 0 ? 1 : elementSize))
        throw std::bad_alloc();
    std::size_t size = layout::kArrayDataOffset + length * elementSize;
    // Elements of a reference class are pointers, so their array is scanned even if that class is
    // marked atomic.
    bool atomic = elementClass->valueType && elementClass->atomic;
    void* memory = atomic ? AllocateAtomic(size) : AllocateScanned(size);
    auto* array = static_cast<System::Array*>(::new (memory) System::Array());
    array->do2rurClass = arrayClass;
    array->length = length;
    return array;
}

} // namespace plat::do2rur

namespace System
{

// Copies the units unchecked, so unpaired surrogates are kept. A negative length gives an empty
// string, and units is not read when the length is 0.
String* String::NewUtf16(const char16_t* units, std::int32_t length)
{
    if (length < 0)
        length = 0;
    // One extra unit holds the terminator: 3 units take 4 * 2 = 8 bytes after the header. The
    // floor below matters for short strings, since the constructor needs room for the whole C++
    // String.
    std::size_t size = plat::do2rur::layout::kStringCharsOffset + (static_cast<std::size_t>(length) + 1) * sizeof(char16_t);
    if (size < sizeof(String))
        size = sizeof(String);
    void* memory = plat::do2rur::AllocateAtomic(size);
    auto* string = ::new (memory) String();
    string->do2rurClass = String::StaticClass();
    string->length = length;
    if (length > 0)
        std::memcpy(string->chars, units, static_cast<std::size_t>(length) * sizeof(char16_t));
    string->chars[length] = u'\0';
    return string;
}

// Measures with strlen, so text holding zero bytes has to go through do2rur_string_new_len with
// its count.
String* String::New(const char* utf8)
{
    if (utf8 == nullptr)
        return nullptr;
    return do2rur_string_new_len(utf8, static_cast<std::uint32_t>(std::strlen(utf8)));
}

std::string String::ToUtf8() const
{
    // Room for the worst case: one unit needs at most 3 bytes and a surrogate pair 4 for its two
    // units. The resize then cuts the text to the bytes written.
    std::string text(4 * static_cast<std::size_t>(length), '\0');
    text.resize(plat::UTF16ToUTF8(chars, static_cast<std::size_t>(length), text.data()));
    return text;
}

} // namespace System

using namespace plat::do2rur;

extern "C"
{
    Do2rurObject* do2rur_object_new(Do2rurClass* klass) { return NewObject(klass); }

    Do2rurClass* do2rur_object_get_class(Do2rurObject* object) { return object->do2rurClass; }

    Do2rurObject* do2rur_value_box(Do2rurClass* klass, void* value) { return Box(klass, value); }

    // Returns an address inside the box, not a copy: writes through it change the boxed value, and
    // it is valid only while the box is alive.
    void* do2rur_object_unbox(Do2rurObject* object)
    {
        return reinterpret_cast<char*>(object) + layout::kBoxDataOffset;
    }

    Do2rurString* do2rur_string_new_wrapper(const char* utf8) { return System::String::New(utf8); }

    Do2rurString* do2rur_string_new_len(const char* utf8, std::uint32_t byteCount)
    {
        // Sized from the byte count before decoding, as valid UTF-8 never gives more units than it
        // has bytes: the 2 bytes of "é" become 1 unit, a 4-byte sequence becomes 2. The unused
        // tail stays part of the block.
        std::size_t size = layout::kStringCharsOffset + (static_cast<std::size_t>(byteCount) + 1) * sizeof(char16_t);
        if (size < sizeof(System::String))
            size = sizeof(System::String);
        void* memory = AllocateAtomic(size);
        auto* string = ::new (memory) System::String();
        string->do2rurClass = System::String::StaticClass();
        std::size_t units = plat::UTF8ToUTF16(utf8, byteCount, string->chars);
        // The length is the number of units decoded, not byteCount.
        string->length = static_cast<std::int32_t>(units);
        string->chars[units] = u'\0';
        return string;
    }

    Do2rurString* do2rur_string_new_utf16(const char16_t* units, std::int32_t length)
    {
        return System::String::NewUtf16(units, length);
    }

    std::int32_t do2rur_string_length(Do2rurString* string) { return string->length; }

    char16_t* do2rur_string_chars(Do2rurString* string) { return string->chars; }

    // The result is a separate malloc'd copy that the caller releases with do2rur_free.
    char* do2rur_string_to_utf8(Do2rurString* string)
    {
        if (string == nullptr)
            return nullptr;
        return DuplicateString(string->ToUtf8());
    }

    Do2rurArray* do2rur_array_new(Do2rurClass* elementClass, std::uintptr_t length)
    {
        return NewArrayOf(elementClass, length);
    }

    std::uintptr_t do2rur_array_length(Do2rurArray* array) { return array->length; }

    // Takes the array's class, not the element's; a class without an element class gives 0.
    std::int32_t do2rur_array_element_size(Do2rurClass* arrayClass)
    {
        if (arrayClass->elementClass == nullptr)
            return 0;
        return static_cast<std::int32_t>(ElementSize(arrayClass->elementClass));
    }

} // extern "C"
