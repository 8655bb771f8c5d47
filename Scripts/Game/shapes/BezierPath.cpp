/*
 * Evaluates chains of cubic curves and answers the flat geometry questions that mesh building
 * asks. A path keeps its nodes in a growing array with nodeCount marking the used slots, so adding
 * and removing must keep the two in step. Sampling turns one parameter over the whole chain into a
 * segment and a local parameter for the shared cubic formula. The intersection tests share one
 * solver, while the triangle test and edge normals take a plane number that says which axis to
 * ignore.
 */
#include "Scripts/Game/shapes/BezierPath.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector2;
using ZizavEngine::Vector3;
using ZizavEngine::Vector3Math;

float BezierCross(Vector2 a, Vector2 b)
{
    return a.x * b.y - a.y * b.x;
}

Vector2 BezierMinus(Vector2 a, Vector2 b)
{
    return Vector2 {a.x - b.x, a.y - b.y};
}

Vector3 BezierCubic(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u)
{
    const float v = 1.0f - u;
    return v * v * v * p0 + 3.0f * u * v * v * p1 + 3.0f * u * u * v * p2 + u * u * u * p3;
}

// The intersection's parameter along a, when the segments meet.
bool BezierIntersect(Vector2 a0, Vector2 a1, Vector2 b0, Vector2 b1, float& u)
{
    // Solves a0 + u * da = b0 + v * db with cross products. For (0,0)-(2,2) against (0,2)-(2,0), d
    // is -8 and both numerators are -4, so u = v = 0.5.
    const Vector2 da = BezierMinus(a1, a0);
    const Vector2 db = BezierMinus(b1, b0);
    const float d = BezierCross(da, db);
    // Parallel directions or a segment of no length give d = 0; leaving here also avoids the
    // division.
    if (ZizavEngine::Mathf::Approximately(d, 0.0f))
        return false;
    const Vector2 ab = BezierMinus(b0, a0);
    // u is written even if the range checks then fail, so callers may read it only after a true
    // result.
    u = BezierCross(ab, db) / d;
    if (u < 0.0f || u > 1.0f)
        return false;
    const float v = BezierCross(ab, da) / d;
    return v >= 0.0f && v <= 1.0f;
}
}

BezierNode* BezierPath::AddNode(Vector3 position, Vector3 tangent)
{
    return AddNode(position, tangent, Vector3 {-tangent.x, -tangent.y, -tangent.z});
}

BezierNode* BezierPath::AddNode(Vector3 position, Vector3 outTangent, Vector3 inTangent)
{
    auto* node = plat::do2rur::New<BezierNode>(position, outTangent, inTangent);
    const std::int32_t count = Count();
    if (nodes == nullptr || count == nodes->Length())
    {
        auto* grown = plat::do2rur::NewArray<BezierNode*>(count == 0 ? 4 : count * 2);
        for (std::int32_t i = 0; i < count; ++i)
            (*grown)[i] = (*nodes)[i];
        nodes = grown;
    }
    (*nodes)[count] = node;
    nodeCount = count + 1;
    return node;
}

void BezierPath::RemoveAt(std::int32_t index)
{
    if (index < 0 || index >= Count())
        plat::do2rur::RaiseIndexOutOfRange();
    // Later nodes move down to keep their order. The freed slot is nulled so the array drops its
    // reference; capacity stays.
    for (std::int32_t i = index; i + 1 < nodeCount; ++i)
        (*nodes)[i] = (*nodes)[i + 1];
    (*nodes)[--nodeCount] = nullptr;
}

void BezierPath::Flatten(PlaneKind plane)
{
    if (plane < 0 || plane > 2)
        return;
    for (std::int32_t i = 0; i < Count(); ++i)
    {
        BezierNode* node = (*nodes)[i];
        // Control points are position plus tangent, so an unflattened tangent would pull the curve
        // off the plane.
        for (Vector3* v : {&node->position, &node->outTangent, &node->inTangent})
        {
            if (plane == 0)
                v->z = 0.0f;
            else if (plane == 1)
                v->y = 0.0f;
            else
                v->x = 0.0f;
        }
    }
}

Vector3 BezierPath::GetPoint(BezierPath* path, float t, bool closed, Vector3 offset)
{
    // Fewer than two nodes make no segment: the result is plain zero, without the offset.
    if (path == nullptr || path->Count() < 2)
        return Vector3 {0.0f, 0.0f, 0.0f};
    const std::int32_t n = path->Count();
    const std::int32_t segments = closed ? n : n - 1;
    const float clamped = ZizavEngine::Mathf::Clamp01(t);
    std::int32_t s = segments - 1;
    float u = 1.0f;
    // At t = 1 fmod would give 0 and throw the point back to the start of the last segment, so s
    // and u start out at that segment's end.
    if (!ZizavEngine::Mathf::Approximately(clamped, 1.0f))
    {
        // Segments share t equally whatever their length: three open nodes at t = 0.25 give scaled
        // 0.5, so segment 0 at u = 0.5.
        const float scaled = clamped * static_cast<float>(segments);
        s = std::clamp(static_cast<std::int32_t>(std::floor(scaled)), 0, segments - 1);
        u = std::fmod(scaled, 1.0f);
    }
    BezierNode* a = (*path->nodes)[s];
    BezierNode* b = (*path->nodes)[s + 1 == n ? 0 : s + 1];
    return BezierCubic(a->position, a->position + a->outTangent, b->position + b->inTangent, b->position, u) + offset;
}

Vector3 BezierMath::CubicPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t)
{
    return BezierCubic(p0, p1, p2, p3, ZizavEngine::Mathf::Clamp01(t));
}

bool BezierMath::SegmentsIntersect(Vector2 a0, Vector2 a1, Vector2 b0, Vector2 b1)
{
    float u = 0.0f;
    return BezierIntersect(a0, a1, b0, b1, u);
}

bool BezierMath::SegmentsCross(Vector2 a0, Vector2 a1, Vector2 b0, Vector2 b1, float inset)
{
    const auto shorten = [inset](Vector2& from, Vector2& to) {
        // The direction is taken before either end moves. With an inset of 0.01, (0,0)-(1,0)
        // becomes (0.01,0)-(0.99,0).
        const Vector3 d = Vector3Math::Normalize(Vector3 {to.x - from.x, to.y - from.y, 0.0f});
        from = Vector2 {from.x + d.x * inset, from.y + d.y * inset};
        to = Vector2 {to.x - d.x * inset, to.y - d.y * inset};
    };
    shorten(a0, a1);
    shorten(b0, b1);
    return SegmentsIntersect(a0, a1, b0, b1);
}

bool BezierMath::SegmentIntersection(Vector3& point, Vector2 a0, Vector2 a1, Vector2 b0, Vector2 b1)
{
    point = Vector3 {0.0f, 0.0f, 0.0f};
    float u = 0.0f;
    if (!BezierIntersect(a0, a1, b0, b1, u))
        return false;
    point = Vector3 {a0.x + u * (a1.x - a0.x), a0.y + u * (a1.y - a0.y), 0.0f};
    return true;
}

bool BezierMath::SegmentIntersection(Vector3& point, Vector3 a0, Vector3 a1, Vector3 b0, Vector3 b1)
{
    return SegmentIntersection(point, Vector2 {a0.x, a0.y}, Vector2 {a1.x, a1.y}, Vector2 {b0.x, b0.y}, Vector2 {b1.x, b1.y});
}

bool TriangulationMath::PointInTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c, PlaneKind plane)
{
    const auto kept = [plane](Vector3 v) {
        switch (plane)
        {
        case 0: return Vector2 {v.x, v.y};
        case 1: return Vector2 {v.x, v.z};
        default: return Vector2 {v.y, v.z};
        }
    };
    if (plane < 0 || plane > 2)
        return false;
    const Vector2 P = kept(p), A = kept(a), B = kept(b), C = kept(c);
    // s and t are the weights of b and c, scaled by twice the area. For a (0,0), b (4,0), c (0,4)
    // and p (1,1) both are 4 and area is 16, which leaves a positive share for a.
    float s = A.y * C.x - A.x * C.y + (C.y - A.y) * P.x + (A.x - C.x) * P.y;
    float t = A.x * B.y - A.y * B.x + (A.y - B.y) * P.x + (B.x - A.x) * P.y;
    if ((s < 0.0f) != (t < 0.0f))
        return false;
    float area = -B.y * C.x + A.y * (C.x - B.x) + A.x * (B.y - C.y) + B.x * C.y;
    // A clockwise triangle has a negative area; flipping the three signs lets one comparison serve
    // both windings. Zero area cannot pass it.
    if (area < 0.0f)
    {
        s = -s;
        t = -t;
        area = -area;
    }
    return s > 0.0f && t > 0.0f && s + t < area;
}

Vector3 TriangulationMath::PerpendicularXZ(Vector3 v)
{
    return Vector3Math::Normalize(Vector3 {-v.z, 0.0f, v.x});
}

Vector3 TriangulationMath::EdgeNormal(Vector3 v, PlaneKind plane)
{
    // Plane 0 gives a counter-clockwise quarter turn, (2,0,0) to (0,1,0). An unknown plane gives a
    // zero vector, which ear clipping takes as no ear.
    switch (plane)
    {
    case 0: return Vector3Math::Normalize(Vector3 {-v.y, v.x, 0.0f});
    case 1: return Vector3Math::Normalize(Vector3Math::Cross(v, Vector3 {0, 1, 0}));
    case 2: return Vector3Math::Normalize(Vector3Math::Cross(v, Vector3 {1, 0, 0}));
    default: return Vector3 {0.0f, 0.0f, 0.0f};
    }
}

Vector3 TriangulationMath::EdgeNormalReversed(Vector3 v, PlaneKind plane)
{
    switch (plane)
    {
    case 0: return Vector3Math::Normalize(Vector3Math::Cross(v, Vector3 {0, 0, 1}));
    case 1: return Vector3Math::Normalize(Vector3Math::Cross(v, Vector3 {0, -1, 0}));
    case 2: return Vector3Math::Normalize(Vector3Math::Cross(v, Vector3 {-1, 0, 0}));
    default: return Vector3 {0.0f, 0.0f, 0.0f};
    }
}
}
