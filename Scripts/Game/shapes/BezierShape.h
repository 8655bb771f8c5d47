#pragma once

#include <cstdint>
#include <vector>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/shapes/BezierPath.h"

// Shapes bounded by a Bézier path in the scene: the builder turns a shape into a filled polygon
// (ear clipping over samples of the path taken as closed) and an outline band of constant half
// width a little behind it; a follower moves an object along a shape's path without end.
namespace ZizavEngine
{
class Material;
class MeshFilter;
class MeshRenderer;
class Transform;
}

namespace Cobblecart
{
class BezierShape : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(BezierShape, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, segments)
    DO2RUR_FIELD(Public, bool, closed)
    DO2RUR_FIELD(Public, BezierPath*, path)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, cachedTransform)

    void Ctor() { segments = 10; }
    void Awake() { CacheTransform(); }
    DO2RUR_METHOD(Awake)
    BezierPath* get_Path() { return path; }
    void set_Path(BezierPath* value) { path = value; }
    ZizavEngine::Transform* get_CachedTransform() { return cachedTransform; }
    void CacheTransform();
    void RefreshMesh();
    DO2RUR_END
};

struct MeshObject
{
    ZizavEngine::GameObject* parent = nullptr;
    ZizavEngine::MeshFilter* meshFilter = nullptr;
    ZizavEngine::MeshRenderer* meshRenderer = nullptr;
};

class ShapeMeshFactory
{
public:
    static constexpr const char* kMeshObjectName = "ShapeMesh";
    static MeshObject CreateMeshObject(ZizavEngine::Transform* parent);
    static ZizavEngine::GameObject* BuildFill(BezierShape* shape, ZizavEngine::Transform* parent, PlaneKind plane, bool debug);
    static ZizavEngine::GameObject* Triangulate(const std::vector<ZizavEngine::Vector3>& points, ZizavEngine::Transform* parent, PlaneKind plane, bool debug);
    // The ear clipping's triangles (index triples) over the points.
    static std::vector<std::int32_t> EarClip(const std::vector<ZizavEngine::Vector3>& points, PlaneKind plane);
    static ZizavEngine::GameObject* BuildOutline(BezierShape* shape, ZizavEngine::Transform* parent, PlaneKind plane, float width, bool debug);
    // The outline band's vertices, pairs on both sides of the path.
    static std::vector<ZizavEngine::Vector3> OutlineVertices(BezierShape* shape, PlaneKind plane, float width);
    static ZizavEngine::GameObject* BuildStrip(const std::vector<ZizavEngine::Vector3>& vertices, ZizavEngine::Transform* parent, bool debug);
};

class ShapeMeshBuilder : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ShapeMeshBuilder, ZizavEngine::NuboBehaviour)
public:
    static constexpr const char* kOutlineHolderName = "ShapeOutline";
    DO2RUR_FIELD(Public, ZizavEngine::Material*, fillMaterial)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, outlineMaterial)
    DO2RUR_FIELD(Public, float, outlineWidth)
    DO2RUR_FIELD(Private, BezierShape*, shape)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, fillObject)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, outlineObject)

    void Rebuild();
    void Clear();
    ZizavEngine::GameObject* get_FillObject() { return fillObject; }
    ZizavEngine::GameObject* get_OutlineObject() { return outlineObject; }
    DO2RUR_END
};

class PathFollower : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PathFollower, ZizavEngine::NuboBehaviour)
public:
    // A target is never sought more often than this in one frame, so that a path whose points
    // all lie within reach does not hold the frame.
    static constexpr std::int32_t kMaxAdvancesPerFrame = 1000;
    DO2RUR_FIELD(Public, BezierShape*, shape)
    DO2RUR_FIELD(Public, float, arriveDistance)
    DO2RUR_FIELD(Public, float, progress)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, cachedTransform)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, target)

    void Ctor() { arriveDistance = 0.01f; }
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END
};
}
