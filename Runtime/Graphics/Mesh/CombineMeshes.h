#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Utilities/dynamic_array.h"

class Mesh;

// One source of a combined mesh: a sub-mesh of a mesh under a transform, with the lightmap
// scale-offsets its second and third texture-coordinate sets are mapped through.
struct CombineInstance
{
    Mesh* mesh = nullptr;
    int32_t subMeshIndex = 0;
    Matrix4x4f transform = Matrix4x4f::identity;
    Vector4f lightmapScaleOffset = Vector4f(1, 1, 0, 0);
    Vector4f realtimeLightmapScaleOffset = Vector4f(1, 1, 0, 0);
};

// Builds the destination from the sub-meshes' vertex ranges one after another; problems are
// logged and rejected entries skipped.
void CombineMeshes(const CombineInstance* entries, size_t count, Mesh& destination, bool mergeSubMeshes, bool useMatrices);
