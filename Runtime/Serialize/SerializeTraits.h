#pragma once

#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// What a transfer needs to know about a field's type: basic values have a fixed type name and
// byte size; any other type names itself and describes its fields through SerializeTraits,
// which by default asks the type's static GetTypeString() and member template
// Transfer(TransferFunction&).
template<class T>
struct BasicSerializeType
{
    static constexpr bool kIsBasic = false;
};

#define ZZ_BASIC_SERIALIZE_TYPE(Type, Name)                 \
    template<>                                              \
    struct BasicSerializeType<Type>                         \
    {                                                       \
        static constexpr bool kIsBasic = true;              \
        static const char* GetTypeString() { return Name; } \
    };

ZZ_BASIC_SERIALIZE_TYPE(int32_t, "int")
ZZ_BASIC_SERIALIZE_TYPE(uint32_t, "unsigned int")
ZZ_BASIC_SERIALIZE_TYPE(int64_t, "SInt64")
ZZ_BASIC_SERIALIZE_TYPE(uint64_t, "UInt64")
ZZ_BASIC_SERIALIZE_TYPE(int16_t, "SInt16")
ZZ_BASIC_SERIALIZE_TYPE(uint16_t, "UInt16")
ZZ_BASIC_SERIALIZE_TYPE(int8_t, "SInt8")
ZZ_BASIC_SERIALIZE_TYPE(uint8_t, "UInt8")
ZZ_BASIC_SERIALIZE_TYPE(bool, "bool")
ZZ_BASIC_SERIALIZE_TYPE(char, "char")
ZZ_BASIC_SERIALIZE_TYPE(float, "float")
ZZ_BASIC_SERIALIZE_TYPE(double, "double")

#undef ZZ_BASIC_SERIALIZE_TYPE

template<class T>
struct SerializeTraits
{
    static const char* GetTypeString() { return T::GetTypeString(); }
    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer) { data.Transfer(transfer); }
    // The value's bytes in memory are its serialized little-endian form, without padding:
    // arrays of it may be read and written as one block.
    static constexpr bool kIsPlainBlock = false;
};

template<class T>
struct IsDynamicArray : std::false_type
{
};
template<class T, size_t Align>
struct IsDynamicArray<dynamic_array<T, Align>> : std::true_type
{
};

template<class T>
constexpr bool kIsBasicSerializeType = BasicSerializeType<T>::kIsBasic;
template<class T>
constexpr bool kIsEngineString = std::is_same_v<T, EngineString>;
template<class T>
constexpr bool kIsDynamicArray = IsDynamicArray<T>::value;

template<class T>
constexpr bool IsPlainBlockType()
{
    if constexpr (kIsBasicSerializeType<T>)
        return true;
    else if constexpr (kIsEngineString<T> || kIsDynamicArray<T>)
        return false;
    else
        return SerializeTraits<T>::kIsPlainBlock;
}

// Stored bools: any nonzero byte is true, so a bool read from a file never holds another value.
inline void NormalizeStoredBools(bool* values, size_t count)
{
    uint8_t* bytes = reinterpret_cast<uint8_t*>(values);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = bytes[i] != 0 ? 1 : 0;
}

// Arrays of values narrower than 4 bytes are followed by alignment.
template<class Element>
constexpr bool kArrayNeedsAlign = kIsBasicSerializeType<Element> && sizeof(Element) < 4;

// Elements that declare kIsMapPair make their dynamic array a stored "map": pairs in key order,
// with no alignment after it.
template<class Element>
constexpr bool kIsMapPair = requires { Element::kIsMapPair; };

// The type name of a field of type T.
template<class T>
const char* SerializeTypeString()
{
    if constexpr (kIsBasicSerializeType<T>)
        return BasicSerializeType<T>::GetTypeString();
    else if constexpr (kIsEngineString<T>)
        return "string";
    else if constexpr (kIsDynamicArray<T>)
        return kIsMapPair<typename T::value_type> ? "map" : "vector";
    else
        return SerializeTraits<T>::GetTypeString();
}

// Declares a serializable class type: its type name and its transfer operation.
#define DECLARE_SERIALIZE(TypeName)                          \
    static const char* GetTypeString() { return #TypeName; } \
    template<class TransferFunction>                         \
    void Transfer(TransferFunction& transfer);
