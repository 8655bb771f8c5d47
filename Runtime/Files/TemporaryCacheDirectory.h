#pragma once

#include "Runtime/Utilities/EngineString.h"

// A new directory named by the prefix followed directly by 32 hexadecimal digits of a fresh
// UUID (end the prefix with "/" for a subfolder). Names that exist or cannot be made are
// logged as warnings and tried again, up to the number of attempts; the path is empty when
// every attempt failed.
bool CreateTemporaryCacheDirectory(EngineString& path, const EngineString& prefix, int attempts);

// The whole file through the virtual file system; on failure the text is emptied, never left
// partly read.
bool ReadStringFromFile(EngineString& text, const EngineString& path);
