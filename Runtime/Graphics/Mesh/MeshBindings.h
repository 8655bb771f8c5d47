#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

class Mesh;

// The mesh operations behind the script Mesh's array members. Channels 0 positions, 1 normals,
// 2 colours, 3 to 6 texture coordinate sets, 7 tangents; a non-zero colour format means
// Color32 elements.
// A new script array of the channel with one element per vertex (zeros where the mesh lacks
// the channel); null for a dimension other than 2 to 4.
ScriptingArrayPtr GetMeshChannelArray(const Mesh& mesh, int channel, int format, int dimension);
// The channel from a script array's first count elements (a null array: none).
void SetMeshChannelArray(Mesh& mesh, int channel, int format, int dimension, ScriptingArrayPtr values, int32_t count);
// Sub-mesh -1 makes the mesh one sub-mesh and writes that.
void SetMeshIndicesArray(Mesh& mesh, int subMesh, int topology, ScriptingArrayPtr values, int32_t count, bool calculateBounds, int baseVertex);

// The internal calls of the script classes Mesh and MeshFilter, registered by name.
void RegisterMeshInternalCalls();
