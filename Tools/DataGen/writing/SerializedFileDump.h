#pragma once

#include "Runtime/Utilities/EngineString.h"

class SerializedFile;

// A readable listing of an opened file: header facts, types with their trees, objects and
// externals.
EngineString DumpSerializedFile(const SerializedFile& file);

// Opens the file at the path and lists it: 0 with the listing, or OpenForRead's failure (1 for
// a newer format, anything else for a file this tool does not read).
int DumpSerializedFileAt(const char* path, EngineString& listing);
