#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

// The engine's own script exceptions; the clocks and preferences that raise some of them are in
// Time.h.
namespace ZizavEngine
{
// Raised when a preference cannot be stored.
class PlayerPrefsException : public System::Exception
{
    DO2RUR_CLASS(PlayerPrefsException, System::Exception)
public:
    void Ctor(System::String* error) { System::Exception::Ctor(error); }
    DO2RUR_METHOD_AS(Ctor, void (PlayerPrefsException::*)(System::String*))
    DO2RUR_END
};

// The engine's own exception for states that forbid a call.
class ZizavException : public System::Exception
{
    DO2RUR_CLASS(ZizavException, System::Exception)
public:
    // The pointer-error result code (0x80004003), as callers outside the scripts see it.
    static constexpr std::int32_t kResultCode = -2147467261;
    void Ctor();
    DO2RUR_METHOD_AS(Ctor, void (ZizavException::*)())
    DO2RUR_END
};
}
