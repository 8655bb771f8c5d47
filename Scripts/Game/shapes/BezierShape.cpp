/*
 * Turns a path-based shape into scene objects that carry meshes, and moves an object along such a
 * path. A rebuild samples the path into points, cuts them into triangles and hangs the result
 * under the builder's transform. If an outline material is set, a copy of the shape placed under
 * the fill is sampled again into a band of paired vertices. The fill object is the root of what a
 * rebuild makes, so old results are cleared through it. The follower samples the path by itself
 * and keeps its progress and target between frames.
 */
#include "Scripts/Game/shapes/BezierShape.h"

#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;
using ZizavEngine::Vector3Math;

template<class T>
T* ShapeGetOrAdd(ZizavEngine::GameObject* gameObject)
{
    if (T* found = GetComponentOf<T>(gameObject))
        return found;
    return AddComponentTo<T>(gameObject);
}

// The mesh of the points with uv (x, y), named like the parent's object.
void ShapeSetMesh(const MeshObject& m, ZizavEngine::Transform* parent, const std::vector<Vector3>& points, const std::vector<std::int32_t>& triangles)
{
    auto* mesh = plat::do2rur::New<ZizavEngine::Mesh>();
    if (IsAlive(parent))
        mesh->set_name(parent->get_gameObject()->get_name());
    auto* vertices = plat::do2rur::NewArray<Vector3>(static_cast<std::int32_t>(points.size()));
    auto* uv = plat::do2rur::NewArray<ZizavEngine::Vector2>(static_cast<std::int32_t>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        (*vertices)[static_cast<std::int32_t>(i)] = points[i];
        (*uv)[static_cast<std::int32_t>(i)] = ZizavEngine::Vector2 {points[i].x, points[i].y};
    }
    auto* indices = plat::do2rur::NewArray<std::int32_t>(static_cast<std::int32_t>(triangles.size()));
    for (std::size_t i = 0; i < triangles.size(); ++i)
        (*indices)[static_cast<std::int32_t>(i)] = triangles[i];
    mesh->set_vertices(vertices);
    mesh->set_uv(uv);
    mesh->set_triangles(indices);
    // Normals are derived from the vertices and triangles, so this has to follow both.
    mesh->RecalculateNormals();
    m.meshFilter->set_sharedMesh(mesh);
}
}

void BezierShape::CacheTransform()
{
    cachedTransform = get_transform();
}

void BezierShape::RefreshMesh()
{
    if (ShapeMeshBuilder* builder = GetComponentOf<ShapeMeshBuilder>(get_gameObject()))
        builder->Rebuild();
}

MeshObject ShapeMeshFactory::CreateMeshObject(ZizavEngine::Transform* parent)
{
    MeshObject m;
    m.parent = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(kMeshObjectName));
    ZizavEngine::Transform* own = m.parent->get_transform();
    own->SetParent(parent);
    // Set after parenting, so zero means the parent's origin, which the path's points are relative
    // to.
    own->set_localPosition(Vector3 {0.0f, 0.0f, 0.0f});
    m.meshFilter = ShapeGetOrAdd<ZizavEngine::MeshFilter>(m.parent);
    m.meshRenderer = ShapeGetOrAdd<ZizavEngine::MeshRenderer>(m.parent);
    return m;
}

ZizavEngine::GameObject* ShapeMeshFactory::BuildFill(BezierShape* shape, ZizavEngine::Transform* parent, PlaneKind plane, bool debug)
{
    if (!IsAlive(shape) || shape->path == nullptr || shape->path->Count() == 0)
        return nullptr;
    // The fill takes the path as closed whatever the shape says; t = 0 repeats t = 1.
    const std::int32_t n = shape->segments;
    // With 4 segments the samples are t = 0.25, 0.5, 0.75 and 1. A count of zero or less gives no
    // points, and null is returned before an object is made.
    std::vector<Vector3> points;
    for (std::int32_t i = 1; i <= n; ++i)
        points.push_back(BezierPath::GetPoint(shape->path, static_cast<float>(i) / static_cast<float>(n), true));
    if (points.empty())
        return nullptr;
    return Triangulate(points, parent, plane, debug);
}

std::vector<std::int32_t> ShapeMeshFactory::EarClip(const std::vector<Vector3>& points, PlaneKind plane)
{
    std::vector<std::int32_t> triangles;
    const auto count = static_cast<std::int32_t>(points.size());
    if (count == 0)
        return triangles;
    std::vector<bool> active(points.size(), true);
    std::int32_t remaining = count;
    // A round without an ear removes nothing, as with a counter-clockwise or straight outline, so
    // this budget is what ends the loop. Triangles found until then are still returned.
    std::int32_t budget = 10 * count;
    std::int32_t prev = 0;
    std::int32_t cur = 1 % count;
    std::int32_t next = 2 % count;
    while (remaining > 0)
    {
        if (--budget < 0)
            break;
        bool ear = true;
        for (std::int32_t i = 0; i < count && ear; ++i)
            if (i != prev && i != cur && i != next && TriangulationMath::PointInTriangle(points[i], points[prev], points[cur], points[next], 0))
                ear = false;
        if (ear)
        {
            const Vector3 e1 = points[cur] - points[prev];
            const Vector3 e2 = points[next] - points[cur];
            // e1 + e2 is the chord from prev to next. For (0,0), (0,2), (1,2) it is (1,2), its
            // normal points along (-2,1) and back is (0,-2): the dot product is negative, so the
            // corner is an ear. Three points in a line give 0 and are passed over.
            const Vector3 normal = TriangulationMath::EdgeNormal(e1 + e2, plane);
            // The angle between -e1 and the normal is over 90 degrees: the corner turns the
            // outline's way.
            const Vector3 back = e1 * -1.0f;
            ear = Magnitude(back) > 0.0f && Magnitude(normal) > 0.0f && Vector3Math::Dot(back, normal) < 0.0f;
        }
        // Without an ear the window of three slides on by one point. After an ear prev stays,
        // because cur is gone and prev now borders next.
        if (!ear)
            prev = cur;
        else
        {
            triangles.insert(triangles.end(), {prev, cur, next});
            if (--remaining < 3)
                break;
            active[static_cast<std::size_t>(cur)] = false;
        }
        // Searches onward from next, wrapping round, for the following active point. prev must be
        // up to date by now, as the search skips it.
        std::int32_t found = -1;
        for (std::int32_t step = 1; step <= count; ++step)
        {
            const std::int32_t k = (next + step) % count;
            if (active[static_cast<std::size_t>(k)] && k != prev && k != next)
            {
                found = k;
                break;
            }
        }
        cur = next;
        if (found >= 0)
            next = found;
    }
    return triangles;
}

ZizavEngine::GameObject* ShapeMeshFactory::Triangulate(const std::vector<Vector3>& points, ZizavEngine::Transform* parent, PlaneKind plane, bool debug)
{
    const MeshObject m = CreateMeshObject(parent);
    const std::vector<std::int32_t> triangles = EarClip(points, plane);
    if (!debug)
        ShapeSetMesh(m, parent, points, triangles);
    return m.parent;
}

std::vector<Vector3> ShapeMeshFactory::OutlineVertices(BezierShape* shape, PlaneKind plane, float width)
{
    std::vector<Vector3> vertices;
    const std::int32_t n = shape->segments;
    // On an open path i = n + 1 takes t past 1, where it is clamped. The last point is then its
    // own successor, and its normal comes from the final step alone.
    const auto at = [&](std::int32_t i) { return BezierPath::GetPoint(shape->path, static_cast<float>(i) / static_cast<float>(n), i == 0 ? false : shape->closed); };
    const Vector3 p0 = at(0);
    const Vector3 p1 = at(1);
    // The offset goes to both sides, so the band is twice width across: 0.5 gives a band of 1.
    const Vector3 n0 = TriangulationMath::EdgeNormal(p1 - p0, plane) * width;
    vertices.push_back(p0 + n0);
    vertices.push_back(p0 - n0);
    Vector3 previous = p0;
    Vector3 current = p1;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        // Repeating the first pair makes the band of a closed shape end exactly where it began.
        if (i == n && shape->closed)
        {
            const Vector3 first = vertices[0];
            const Vector3 second = vertices[1];
            vertices.push_back(first);
            vertices.push_back(second);
            continue;
        }
        const Vector3 next = at(i + 1);
        // The two steps add up to next - previous, so the pair lies across the overall direction
        // through the bend.
        const Vector3 normal = TriangulationMath::EdgeNormal((current - previous) + (next - current), plane) * width;
        vertices.push_back(current + normal);
        vertices.push_back(current - normal);
        previous = current;
        current = next;
    }
    return vertices;
}

ZizavEngine::GameObject* ShapeMeshFactory::BuildOutline(BezierShape* shape, ZizavEngine::Transform* parent, PlaneKind plane, float width, bool debug)
{
    return BuildStrip(OutlineVertices(shape, plane, width), parent, debug);
}

ZizavEngine::GameObject* ShapeMeshFactory::BuildStrip(const std::vector<Vector3>& vertices, ZizavEngine::Transform* parent, bool debug)
{
    const MeshObject m = CreateMeshObject(parent);
    std::vector<std::int32_t> triangles;
    // Even and odd steps order their corners differently so that the triangles wind the same way:
    // vertices 0 to 3 give (0, 2, 1) and (1, 2, 3).
    for (std::int32_t j = 0; j + 2 < static_cast<std::int32_t>(vertices.size()); ++j)
    {
        if (j % 2 == 0)
            triangles.insert(triangles.end(), {j, j + 2, j + 1});
        else
            triangles.insert(triangles.end(), {j, j + 1, j + 2});
    }
    if (!debug)
        ShapeSetMesh(m, parent, vertices, triangles);
    return m.parent;
}

void ShapeMeshBuilder::Rebuild()
{
    shape = GetComponentOf<BezierShape>(get_gameObject());
    if (!IsAlive(shape))
        return;
    // The old fill has to go before its pointer is overwritten, or it would stay in the scene with
    // nothing here to remove it.
    if (IsAlive(fillObject))
        Clear();
    fillObject = ShapeMeshFactory::BuildFill(shape, get_transform(), 0, false);
    if (!IsAlive(fillObject))
        return;
    if (IsAlive(fillMaterial))
        GetComponentOf<ZizavEngine::MeshRenderer>(fillObject)->set_sharedMaterial(fillMaterial);
    if (!IsAlive(outlineMaterial))
        return;
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(kOutlineHolderName));
    ZizavEngine::Transform* held = holder->get_transform();
    held->SetParent(fillObject->get_transform(), true);
    // Position and scale are set after parenting, so they are relative to the fill: 0.25 along its
    // z axis and unscaled.
    held->set_localPosition(Vector3 {0.0f, 0.0f, 0.25f});
    held->set_localScale(Vector3 {1.0f, 1.0f, 1.0f});
    BezierShape* copy = AddComponentTo<BezierShape>(holder);
    copy->segments = shape->segments;
    copy->closed = shape->closed;
    // The copy gets nodes of its own, so editing one path leaves the other alone. AddNode sets
    // both markers to true, which is why they are copied after it.
    copy->path = plat::do2rur::New<BezierPath>();
    for (std::int32_t i = 0; shape->path != nullptr && i < shape->path->Count(); ++i)
    {
        BezierNode* node = shape->path->GetNode(i);
        BezierNode* made = copy->path->AddNode(node->position, node->outTangent, node->inTangent);
        made->markerA = node->markerA;
        made->markerB = node->markerB;
    }
    // This makes the chain fill, holder, outline. The outline follows the closed flag, while the
    // fill is sampled as closed in either case.
    outlineObject = ShapeMeshFactory::BuildOutline(copy, held, 0, outlineWidth, false);
    GetComponentOf<ZizavEngine::MeshRenderer>(outlineObject)->set_sharedMaterial(outlineMaterial);
}

void ShapeMeshBuilder::Clear()
{
    // The holder and outline hang under the fill, so only the fill is destroyed by name; both
    // pointers are then dropped.
    if (IsAlive(fillObject))
        ZizavEngine::Object::DestroyImmediate(fillObject);
    fillObject = nullptr;
    outlineObject = nullptr;
}

void PathFollower::Start()
{
    cachedTransform = get_transform();
    if (!IsAlive(shape))
        return;
    // Only the shape's position is added; its rotation and scale do not affect the points
    // followed.
    target = BezierPath::GetPoint(shape->path, 0.0f, shape->closed, shape->get_transform()->get_position());
    cachedTransform->set_position(target);
}

void PathFollower::Update()
{
    if (!IsAlive(shape))
        return;
    if (cachedTransform == nullptr)
        cachedTransform = get_transform();
    const Vector3 origin = shape->get_transform()->get_position();
    // Moves the target along until it is farther away than arriveDistance. The cap is needed
    // because a frame time of 0, or a path with fewer than two nodes, leaves the target in place
    // and the loop would not end.
    for (std::int32_t step = 0; step < kMaxAdvancesPerFrame && Vector3Math::Distance(cachedTransform->get_position(), target) <= arriveDistance; ++step)
    {
        progress += ZizavEngine::Time::get_deltaTime();
        // Passing 1 starts a new lap at 0 and drops the excess. A lap uses about one second of
        // summed frame time, but one frame may add several steps.
        if (progress > 1.0f)
            progress = 0.0f;
        target = BezierPath::GetPoint(shape->path, progress, shape->closed, origin);
    }
    // arriveDistance is also the longest move per frame, so raising it both speeds up the follower
    // and makes it leave a target sooner.
    cachedTransform->set_position(Vector3Math::MoveTowards(cachedTransform->get_position(), target, arriveDistance));
}
}
