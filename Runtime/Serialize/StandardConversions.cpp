/*
 * Registers the functions that turn a field stored as one basic type into the type the code
 * declares. Each function reads one value at its stored width through the transfer, so the stream
 * advances by what was stored, and then writes the destination at its own width.
 * RegisterStandardConversions pairs type names with template instances; a stored "SInt64" gets no
 * entry here.
 */
#include "Runtime/Serialize/ObjectReading.h"

#include "Runtime/Serialize/CheckedReadTransfer.h"

#include <type_traits>

namespace
{
// The value starts at zero, so a read that stores nothing yields 0 instead of an indeterminate
// value.
template<class Stored>
Stored ReadStored(CheckedReadTransfer& transfer)
{
    Stored value {};
    transfer.ReadValue(&value, sizeof(value));
    return value;
}

// Integers and bools: read at the stored width, widened by the stored type's signedness,
// narrowed by truncation; a bool destination takes (value != 0).
template<class Stored, class Code>
bool ConvertInteger(void* destination, CheckedReadTransfer& transfer)
{
    // A stored bool is read as a byte, since a bool object holding a byte other than 0 or 1 would
    // be undefined behaviour.
    if constexpr (std::is_same_v<Stored, bool> && std::is_same_v<Code, bool>)
    {
        *static_cast<bool*>(destination) = ReadStored<uint8_t>(transfer) != 0;
    }
    else
    {
        int64_t wide;
        if constexpr (std::is_same_v<Stored, bool>)
            wide = ReadStored<uint8_t>(transfer);
        else
            wide = static_cast<int64_t>(ReadStored<Stored>(transfer));
        // A stored int of -1 becomes 0xFFFFFFFF as uint32_t and true as bool; 300 becomes 44 as
        // uint8_t. A uint64_t above the signed range keeps its bits through the signed step and
        // back.
        if constexpr (std::is_same_v<Code, bool>)
            *static_cast<bool*>(destination) = wide != 0;
        else
            *static_cast<Code*>(destination) = static_cast<Code>(static_cast<uint64_t>(wide));
    }
    return true;
}

template<class Stored, class Code>
bool ConvertFloat(void* destination, CheckedReadTransfer& transfer)
{
    *static_cast<Code*>(destination) = static_cast<Code>(ReadStored<Stored>(transfer));
    return true;
}

template<class Stored>
bool ConvertToType(void* destination, CheckedReadTransfer& transfer)
{
    const Stored value = ReadStored<Stored>(transfer);
    // The comparison is made at the stored width: 0xFFFF in a uint16_t counts as -1 and gives
    // null, instead of a lookup of class 65535.
    const bool none = value == static_cast<Stored>(-1);
    *static_cast<const RuntimeTypeInfo**>(destination) = none ? nullptr : ClassFromClassID(static_cast<int32_t>(value));
    return true;
}

template<class Stored, class... Codes>
void RegisterFromStored(const char* storedName, const char* const* codeNames)
{
    // The pack expands in the order of Codes, so codeNames needs at least as many entries in the
    // same order.
    TypeConversionFunction functions[] = {&ConvertInteger<Stored, Codes>...};
    for (size_t i = 0; i < sizeof...(Codes); ++i)
        RegisterTypeConversion(storedName, codeNames[i], functions[i]);
}

template<class Stored>
void RegisterIntegerRow(const char* storedName)
{
    // These names pair by position with the type list in the call below. Reordering one alone
    // would register functions that write the wrong width into a field.
    static const char* const kCodeNames[] = {"UInt64", "SInt64", "int", "unsigned int", "UInt16", "SInt16", "UInt8", "SInt8", "bool"};
    RegisterFromStored<Stored, uint64_t, int64_t, int32_t, uint32_t, uint16_t, int16_t, uint8_t, int8_t, bool>(storedName, kCodeNames);
}
}

void RegisterStandardConversions()
{
    RegisterTypeConversion("float", "double", &ConvertFloat<float, double>);
    RegisterTypeConversion("double", "float", &ConvertFloat<double, float>);
    // Integers beyond 24 bits may round here: 16777217 becomes 16777216.
    RegisterTypeConversion("int", "float", &ConvertFloat<int32_t, float>);

    RegisterIntegerRow<uint64_t>("UInt64");
    RegisterIntegerRow<int32_t>("int");
    RegisterIntegerRow<uint32_t>("unsigned int");
    RegisterIntegerRow<uint16_t>("UInt16");
    RegisterIntegerRow<int16_t>("SInt16");
    RegisterIntegerRow<uint8_t>("UInt8");
    RegisterIntegerRow<int8_t>("SInt8");
    RegisterIntegerRow<bool>("bool");

    RegisterTypeConversion("SInt16", "Type*", &ConvertToType<int16_t>);
    RegisterTypeConversion("UInt16", "Type*", &ConvertToType<uint16_t>);
    RegisterTypeConversion("int", "Type*", &ConvertToType<int32_t>);
    RegisterTypeConversion("unsigned int", "Type*", &ConvertToType<uint32_t>);
}
