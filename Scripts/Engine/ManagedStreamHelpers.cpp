/*
 * Carries out stream reads, seeks and length queries for the engine and stores each answer at an
 * address the engine supplies. The three operations first go through ResultAddress, which checks
 * the address and then the stream, and only then call the stream's own method.
 */
#include "Scripts/Engine/ManagedStreamHelpers.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"

namespace ZizavEngine
{
namespace
{
[[noreturn]] void RaiseArgument(const char* message)
{
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", message));
}

void* ResultAddress(System::IntPtr address, System::IO::Stream* stream)
{
    // The address is tested first, so when both address and stream are null the address is the one
    // reported.
    if (address.m_value == nullptr)
        RaiseArgument("Return value address cannot be 0.");
    ManagedStreamHelpers::ValidateLoadFromStream(stream);
    return address.m_value;
}
}

void ManagedStreamHelpers::ValidateLoadFromStream(System::IO::Stream* stream)
{
    // The null test must come first because the next two tests call methods on the stream.
    if (stream == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentNullException", "ManagedStreamHelpers.ValidateLoadFromStream() is called with a null stream."));
    if (!stream->get_CanRead())
        RaiseArgument("Stream does not support reading.");
    if (!stream->get_CanSeek())
        RaiseArgument("Stream does not support seeking.");
}

void ManagedStreamHelpers::ManagedStreamRead(plat::do2rur::Array<std::uint8_t>* buffer, std::int32_t offset, std::int32_t count, System::IO::Stream* stream, System::IntPtr returnValueAddress)
{
    // The result is stored only after Read returns, so an exception from a check or from Read
    // leaves the engine's variable as it was.
    void* result = ResultAddress(returnValueAddress, stream);
    *static_cast<std::int32_t*>(result) = stream->Read(buffer, offset, count);
}

void ManagedStreamHelpers::ManagedStreamSeek(std::int64_t offset, std::int32_t origin, System::IO::Stream* stream, System::IntPtr returnValueAddress)
{
    // Eight bytes are written here and for the length, but four for a read, so the variable behind
    // the address must have the matching width.
    void* result = ResultAddress(returnValueAddress, stream);
    *static_cast<std::int64_t*>(result) = stream->Seek(offset, static_cast<System::IO::SeekOrigin>(origin));
}

void ManagedStreamHelpers::ManagedStreamLength(System::IO::Stream* stream, System::IntPtr returnValueAddress)
{
    void* result = ResultAddress(returnValueAddress, stream);
    *static_cast<std::int64_t*>(result) = stream->get_Length();
}
}
