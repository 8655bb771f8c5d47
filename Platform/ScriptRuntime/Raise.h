#pragma once

namespace System
{
class Exception;
} // namespace System

// Raising script exceptions from C++ without the exception classes or the C++ carrier
// (ManagedException.h). The authoring checks' own raises (null, index, cast) are in Script.h.
namespace plat::do2rur
{

// These never return; they throw ManagedException into the nearest catching frame.
[[noreturn]] void Throw(System::Exception* exception);
[[noreturn]] void RaiseOverflow();
[[noreturn]] void RaiseDivideByZero();
[[noreturn]] void RaiseMissingMethod(const char* signature);
// A new exception of a core library class with a message (UTF-8), not raised.
System::Exception* NewCoreException(const char* nameSpace, const char* name, const char* message);

} // namespace plat::do2rur
