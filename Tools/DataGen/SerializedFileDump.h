#pragma once

#include "Runtime/Utilities/EngineString.h"

class SerializedFile;

// A readable listing of an opened file: header facts, types with their trees, objects and
// externals.
EngineString DumpSerializedFile(const SerializedFile& file);
