#pragma once

#include <string>

#include "Platform/ScriptRuntime/CorlibClasses.h"

// The game's time texts: minutes, seconds and hundredths ("mm:ss.ff"). A time is taken to the
// nearest millisecond, its hundredths cut off, and held between none and just under an hour.
namespace Cobblecart
{
struct TimeFormatter
{
    static std::string FormatText(float seconds);
    static System::String* Format(float seconds);
};
}
