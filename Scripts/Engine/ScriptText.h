#pragma once

// Script texts as UTF-8, the one way the engine's scripts and the game turn them into C++ strings.

#include "Platform/ScriptRuntime/CoreTypes.h"

#include <string>

// A script text as UTF-8; empty for none.
inline std::string Utf8(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}
