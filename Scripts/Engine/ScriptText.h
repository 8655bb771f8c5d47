#pragma once

// Script texts as UTF-8, the one way the engine's scripts and the game turn them into C++ strings
// and back.

#include "Platform/ScriptRuntime/CoreTypes.h"

#include <string>

// A script text as UTF-8; empty for none.
inline std::string Utf8(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

// A script text of UTF-8 bytes.
inline System::String* ScriptString(const char* utf8)
{
    return System::String::New(utf8);
}
inline System::String* ScriptString(const std::string& utf8)
{
    return System::String::New(utf8.c_str());
}

// Whether a script text is null or has no characters.
inline bool IsEmptyText(System::String* text)
{
    return text == nullptr || text->length == 0;
}
