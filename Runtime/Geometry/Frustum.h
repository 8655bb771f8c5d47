#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"

#include <cstdint>
#include <vector>

class Matrix4x4f;

// Frustum corners in normalised device order: 0 (-1,-1,-1), 1 (1,-1,-1), 2 (1,1,-1),
// 3 (-1,1,-1), 4 (-1,-1,1), 5 (1,-1,1), 6 (1,1,1), 7 (-1,1,1); 0-3 near, 4-7 far.
// clipToWorld is for example the inverse view-projection. A corner whose w is within 1e-7
// of zero becomes (0, 0, 0).
void GetFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f corners[8]);
// The sub-frustum between depth fractions a and b.
void GetFrustumSliceCorners(const Vector3f corners[8], float a, float b, Vector3f out[8]);
// Sphere around corners 0, 3, 5 and 7 (shadow cascades). Coplanar corners are the caller's to avoid.
void GetFrustumBoundingSphere(const Vector3f corners[8], Vector3f& center, float& radius);
// Apex (the matrix's translation) then the four far corners (-s,-s,h), (s,-s,h), (s,s,h),
// (-s,s,h) with s = h / focal, through localToWorld.
void GetSpotPyramidPoints(float distance, float focal, const Matrix4x4f& localToWorld, Vector3f out[5]);

// Grows bounds by the parts of the polygons in front of the near plane, projected by
// worldToClip, then clamps bounds to [-1, 1]. Callers pass at most 8 polygons and 64 points.
void ProjectPolygonsToViewportBounds(const Vector3f* points, const uint8_t* vertexCounts, int polygonCount, const Matrix4x4f& worldToClip,
    MinMaxAABB& bounds);

enum
{
    kClipPolygonMaxPoints = 64,
    kClipCapMaxPoints = 128,
};

struct ClipPolygon
{
    uint8_t count = 0;
    Vector3f points[kClipPolygonMaxPoints];
};

struct ClipCapPoints
{
    int count = 0;
    Vector3f points[kClipCapMaxPoints];
};

// One Sutherland-Hodgman step: keeps the part with signed distance >= 0. Crossing points go
// to the output and to the cap list. False when nothing is left (or fewer than 3 points came in).
bool ClipPolygonAgainstPlane(const ClipPolygon& polygon, const Plane& plane, ClipPolygon& out, ClipCapPoints& cap);

// Appends the points of the frustum part inside the box, each followed by the point where it
// leaves the box when swept against direction.
void ClipFrustumToAABB(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box, std::vector<Vector3f>& out);
