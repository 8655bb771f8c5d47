#pragma once

namespace System
{
class Exception;
} // namespace System

// Raising script exceptions from C++: what the authoring helpers' checks need, without the
// exception classes or the C++ carrier (ManagedException.h).
namespace plat::do2rur
{

// These never return; they throw ManagedException into the nearest catching frame.
[[noreturn]] void Throw(System::Exception* exception);
[[noreturn]] void RaiseNullReference();
[[noreturn]] void RaiseIndexOutOfRange();
[[noreturn]] void RaiseInvalidCast();
[[noreturn]] void RaiseOverflow();
[[noreturn]] void RaiseDivideByZero();
[[noreturn]] void RaiseMissingMethod(const char* signature);
// A new exception of a core library class with a message (UTF-8), not raised.
System::Exception* NewCoreException(const char* nameSpace, const char* name, const char* message);

} // namespace plat::do2rur
