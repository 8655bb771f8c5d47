#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

// The internal calls of the script classes Mesh and MeshFilter, registered by name.
void RegisterMeshInternalCalls();
