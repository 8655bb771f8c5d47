#pragma once

#include "Platform/Core/values/PlatformString.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstddef>

// The UTF-8 form of a platform string.
EngineString NSStringToEngineString(const plat::String& text);

// A new header dictionary with room for capacity entries; the caller owns it.
plat::StringDictionary* NewHeaderDictionary(size_t capacity);
// Stores value under name, replacing an earlier value. A name or value that is not valid
// UTF-8 stores nothing.
void SetHeaderDictionaryValue(plat::StringDictionary* dictionary, const EngineString& name, const EngineString& value);

// Hands the URL made from the text to the application; a text that forms no URL is passed on
// as a null URL.
void PlatformOpenURL(const char* url);
