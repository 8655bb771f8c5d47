#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"

// ZizavEngine.ManagedStreamHelpers: engine code reads a stream a script handed in through these,
// found by name; each result goes to the address the engine gives.
namespace ZizavEngine
{
class ManagedStreamHelpers : public System::Object
{
    DO2RUR_CLASS(ManagedStreamHelpers, System::Object)
public:
    // Null, then unreadable, then unseekable streams are refused, each with its own exception.
    static void ValidateLoadFromStream(System::IO::Stream* stream);
    DO2RUR_METHOD(ValidateLoadFromStream)
    // Writes the number of bytes read as a 32-bit integer.
    static void ManagedStreamRead(plat::do2rur::Array<std::uint8_t>* buffer, std::int32_t offset, std::int32_t count, System::IO::Stream* stream, System::IntPtr returnValueAddress);
    DO2RUR_METHOD(ManagedStreamRead)
    // Writes the new position as a 64-bit integer; origin is a System.IO.SeekOrigin number.
    static void ManagedStreamSeek(std::int64_t offset, std::int32_t origin, System::IO::Stream* stream, System::IntPtr returnValueAddress);
    DO2RUR_METHOD(ManagedStreamSeek)
    // Writes the length as a 64-bit integer.
    static void ManagedStreamLength(System::IO::Stream* stream, System::IntPtr returnValueAddress);
    DO2RUR_METHOD(ManagedStreamLength)
    DO2RUR_END
};
}
