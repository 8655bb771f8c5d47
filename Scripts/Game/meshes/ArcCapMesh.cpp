/*
 * Builds a flat mesh from two rows of points, a straight edge and an arc, and a wider copy for an
 * optional border object. The base's Start fetches the mesh and calls the virtual Rebuild, which
 * lands in Build. Build derives the edge ends, arc radius and centre from the sizes, has Rows
 * place the points and Fill load them, then records the sizes for its early return.
 */
#include "Scripts/Game/meshes/ArcCapMesh.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;
using Math = ZizavEngine::Vector3Math;
using ZizavEngine::Mathf;
constexpr float kDiagonal = 0.70710677f;
constexpr float kPi = 3.14159265f;
}

void MeshGeneratorBase::Ctor()
{
    radius = 1.0f;
    segments = 100;
    borderWidth = 0.3f;
}

void MeshGeneratorBase::Start()
{
    if (auto* filter = GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject()))
        mesh = filter->get_mesh();
    Rebuild();
}

void ArcCapMesh::Ctor()
{
    MeshGeneratorBase::Ctor();
    angle = 90.0f;
    edgeDistance = 1.0f;
}

// Points 0 to n - 1 run along the edge and the rest along the arc about arcCentre, which must be
// set before the call. Both steps divide by n - 1, so n must be above 1.
plat::do2rur::Array<Vector3>* ArcCapMesh::Rows(Vector3 from, Vector3 to, float arcRadius, float halfAngle)
{
    const std::int32_t n = segments;
    auto* points = plat::do2rur::NewArray<Vector3>(2 * n);
    for (std::int32_t i = 0; i < n; ++i)
        (*points)[i] = Math::Lerp(from, to, static_cast<float>(i) / static_cast<float>(n - 1));
    // From the last angle to the first: vertex n at 180 + h, vertex 2n - 1 at -h.
    const float first = -halfAngle;
    const float last = kPi + halfAngle;
    for (std::int32_t i = 0; i < n; ++i)
    {
        // With a half angle of 45 degrees the sweep falls from 225 to -45 over the top, left to
        // right like the edge.
        const float a = last + (first - last) * static_cast<float>(i) / static_cast<float>(n - 1);
        (*points)[n + i] = arcCentre + arcRadius * Vector3 {Mathf::Cos(a), Mathf::Sin(a), 0.0f};
    }
    return points;
}

void ArcCapMesh::Fill(ZizavEngine::Mesh* target, plat::do2rur::Array<Vector3>* points, plat::do2rur::Array<ZizavEngine::Vector2>* coordinates,
    plat::do2rur::Array<std::int32_t>* indices)
{
    target->Clear();
    target->set_vertices(points);
    target->set_uv(coordinates);
    target->set_triangles(indices);
    target->RecalculateNormals();
    target->RecalculateBounds();
}

void ArcCapMesh::Build()
{
    if (!IsAlive(borderMesh) && IsAlive(borderObject))
        if (auto* filter = GetComponentOf<ZizavEngine::MeshFilter>(borderObject))
            borderMesh = filter->get_mesh();
    if (!IsAlive(mesh))
        return;
    // Matches the rounded count: 100 segments became 101, so 202 points pass here on the next
    // call.
    if (vertices != nullptr && vertices->Length() == 2 * segments && radius == builtRadius && angle == builtAngle && edgeDistance == builtEdgeDistance)
        return;
    // An odd count gives each row a middle vertex, where the strip's diagonals turn; for n = 5
    // these are 2 and 7.
    if (segments % 2 == 0)
        ++segments;
    const std::int32_t n = segments;
    mesh->Clear();
    triangles = plat::do2rur::NewArray<std::int32_t>(6 * n - 6);
    const std::int32_t middle = (n - 1) / 2;
    std::int32_t k = 0;
    for (std::int32_t j = 0; j <= n - 2; ++j)
    {
        (*triangles)[k++] = j;
        (*triangles)[k++] = j < middle ? n + j : n + j + 1;
        (*triangles)[k++] = j + 1;
    }
    for (std::int32_t t = 0; t <= n - 2; ++t)
    {
        (*triangles)[k++] = n + t;
        (*triangles)[k++] = n + t + 1;
        (*triangles)[k++] = t < middle ? t + 1 : t;
    }

    const float h = angle * 0.5f * Mathf::Deg2Rad;
    const float up = kPi * 0.5f;
    const Vector3 p1 = radius * Vector3 {Mathf::Cos(up + h), Mathf::Sin(up + h), 0.0f};
    const Vector3 p2 = radius * Vector3 {Mathf::Cos(up - h), Mathf::Sin(up - h), 0.0f};
    // The cosine puts both edge ends at height edgeDistance: for 90 degrees and distance 1, e is
    // 1.414 and the ends are (-1, 1) and (1, 1).
    const float e = edgeDistance / Mathf::Cos(h);
    const Vector3 q1 = e * Math::Normalize(p1);
    const Vector3 q2 = e * Math::Normalize(p2);
    const Vector3 chordMiddle = (p1 + p2) * 0.5f;
    const float halfChord = ZizavEngine::Magnitude(p2 - chordMiddle);
    // With this radius and the centre below, the arc touches the rays from the origin through p1
    // and p2 at those points.
    const float arcRadius = halfChord / Mathf::Cos(h);
    arcCentre = Vector3 {chordMiddle.x, chordMiddle.y + halfChord / Mathf::Tan(up - h), 0.0f};
    vertices = Rows(q1, q2, arcRadius, h);
    uvs = plat::do2rur::NewArray<ZizavEngine::Vector2>(2 * n);
    for (std::int32_t i = 0; i < 2 * n; ++i)
        (*uvs)[i] = ZizavEngine::Vector2 {(*vertices)[i].x, (*vertices)[i].y};

    if (IsAlive(borderMesh))
    {
        borderRadius = arcRadius + borderWidth;
        const Vector3 out = borderWidth * Vector3 {kDiagonal, kDiagonal, 0.0f};
        const Vector3 outRight = borderWidth * Vector3 {kDiagonal, -kDiagonal, 0.0f};
        // The border has the cap's point count and order, so it shares the cap's uvs and
        // triangles.
        Fill(borderMesh, Rows(q1 - out, q2 + outRight, borderRadius, h), uvs, triangles);
    }
    Fill(mesh, vertices, uvs, triangles);
    builtRadius = radius;
    builtAngle = angle;
    builtEdgeDistance = edgeDistance;
}
}
