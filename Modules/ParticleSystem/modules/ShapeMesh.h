#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Mesh;

// One triangle or line of a mesh shape, weighted by its area or length.
struct SurfacePrimitive
{
    float weight;
    uint32_t index0, index1, index2;
    uint32_t subMeshSlot;
};

// The coarse lookup of the cumulative weights.
struct SurfaceBucket
{
    float cumulativeWeight;
    uint32_t firstPrimitive;
};

// The shape module's view of its mesh: the weighted primitives and the vertex data they refer
// to, copied from the mesh when it is built so that emission on a worker reads no mesh.
struct ShapeMeshSurface
{
    explicit ShapeMeshSurface(MemLabelId label);

    Mesh* mesh = nullptr;
    Vector3f boundsCenter = Vector3f(0, 0, 0);
    Vector3f boundsExtent = Vector3f(0, 0, 0);
    bool keyUseMaterialIndex = false;
    int32_t keyMaterialIndex = 0;
    bool keyUseMeshColors = false;
    dynamic_array<SurfacePrimitive> primitives;
    float totalWeight = 0.0f;
    int32_t corners = 3;
    dynamic_array<SurfaceBucket> buckets;
    dynamic_array<ColorRGBA32> subMeshColors;
    // The sub-mesh each colour slot stands for (the renderer's material of that index tints it).
    dynamic_array<uint32_t> subMeshOfSlot;
    dynamic_array<Vector3f> positions;
    dynamic_array<Vector3f> normals;
    dynamic_array<ColorRGBA32> colors; // empty without a colour channel
    ListNode<Object> link;
};

void InitializeShapeMeshMessages();

class ShapeModule;
class Transform;
// The transform of an enabled mesh-renderer or skinned-mesh-renderer shape's renderer; null
// for other shapes or a missing renderer.
Transform* ShapeRendererTransform(const ShapeModule& shape);
