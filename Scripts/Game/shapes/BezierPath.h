#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"

// Chains of cubic Bézier segments: the nodes with their tangents, the point at a parameter along
// the chain, and the plane geometry the shapes' meshes are built with (cubic points, segment
// intersections, the point-in-triangle and edge-normal tests of the ear clipping).
namespace Cobblecart
{
// The plane a shape lies in: 0 XY (z dropped), 1 XZ (y dropped), 2 YZ (x dropped).
using PlaneKind = std::int32_t;

class BezierNode : public System::Object
{
    DO2RUR_CLASS(BezierNode, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, position)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, outTangent)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, inTangent)
    DO2RUR_FIELD(Public, bool, markerA)
    DO2RUR_FIELD(Public, bool, markerB)

    void Ctor()
    {
        markerA = true;
        markerB = true;
    }
    void Ctor(ZizavEngine::Vector3 at, ZizavEngine::Vector3 out, ZizavEngine::Vector3 in)
    {
        Ctor();
        Set(at, out, in);
    }
    void Set(ZizavEngine::Vector3 at, ZizavEngine::Vector3 out, ZizavEngine::Vector3 in)
    {
        position = at;
        outTangent = out;
        inTangent = in;
    }
    void SetMarker(std::int32_t index, bool value)
    {
        if (index == 0)
            markerA = value;
        else if (index == 1)
            markerB = value;
    }
    DO2RUR_END
};

class BezierPath : public System::Object
{
    DO2RUR_CLASS(BezierPath, System::Object)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<BezierNode*>*, nodes)
    DO2RUR_FIELD(Public, std::int32_t, nodeCount)

    void Ctor() { nodes = plat::do2rur::NewArray<BezierNode*>(0); }
    std::int32_t Count() { return nodes != nullptr ? nodeCount : 0; }
    BezierNode* GetNode(std::int32_t index) { return index >= 0 && index < Count() ? (*nodes)[index] : nullptr; }
    BezierNode* AddNode(ZizavEngine::Vector3 position, ZizavEngine::Vector3 tangent);
    BezierNode* AddNode(ZizavEngine::Vector3 position, ZizavEngine::Vector3 outTangent, ZizavEngine::Vector3 inTangent);
    // An index outside the nodes is the caller's error.
    void RemoveAt(std::int32_t index);
    void Flatten(PlaneKind plane);
    static ZizavEngine::Vector3 GetPoint(BezierPath* path, float t, bool closed) { return GetPoint(path, t, closed, ZizavEngine::Vector3 {0, 0, 0}); }
    static ZizavEngine::Vector3 GetPoint(BezierPath* path, float t, bool closed, ZizavEngine::Vector3 offset);
    DO2RUR_END
};

class BezierMath
{
public:
    static ZizavEngine::Vector3 CubicPoint(ZizavEngine::Vector3 p0, ZizavEngine::Vector3 p1, ZizavEngine::Vector3 p2, ZizavEngine::Vector3 p3, float t);
    // Each segment shortened by the inset at both ends first: segments sharing an end do not cross.
    static bool SegmentsCross(ZizavEngine::Vector2 a0, ZizavEngine::Vector2 a1, ZizavEngine::Vector2 b0, ZizavEngine::Vector2 b1, float inset);
    // Touching end points intersect; parallel segments never do.
    static bool SegmentsIntersect(ZizavEngine::Vector2 a0, ZizavEngine::Vector2 a1, ZizavEngine::Vector2 b0, ZizavEngine::Vector2 b1);
    static bool SegmentIntersection(ZizavEngine::Vector3& point, ZizavEngine::Vector2 a0, ZizavEngine::Vector2 a1, ZizavEngine::Vector2 b0, ZizavEngine::Vector2 b1);
    static bool SegmentIntersection(ZizavEngine::Vector3& point, ZizavEngine::Vector3 a0, ZizavEngine::Vector3 a1, ZizavEngine::Vector3 b0, ZizavEngine::Vector3 b1);
};

class TriangulationMath
{
public:
    // Strictly inside: a point on an edge or a corner is outside.
    static bool PointInTriangle(ZizavEngine::Vector3 p, ZizavEngine::Vector3 a, ZizavEngine::Vector3 b, ZizavEngine::Vector3 c, PlaneKind plane);
    static ZizavEngine::Vector3 PerpendicularXZ(ZizavEngine::Vector3 v);
    static ZizavEngine::Vector3 EdgeNormal(ZizavEngine::Vector3 v, PlaneKind plane);
    static ZizavEngine::Vector3 EdgeNormalReversed(ZizavEngine::Vector3 v, PlaneKind plane);
    static std::int32_t get_DefaultPlane() { return s_DefaultPlane; }
    static void set_DefaultPlane(std::int32_t value) { s_DefaultPlane = value; }

private:
    static inline std::int32_t s_DefaultPlane = 0;
};
}
