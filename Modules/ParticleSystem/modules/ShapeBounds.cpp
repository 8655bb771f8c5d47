/*
 * Estimates the box that a shape's particles can reach. ComputeEmissionBounds starts from the
 * untransformed volume of the shape, places it with the module's position, rotation and scale,
 * applies the emitter's scale, and then widens it by the start directions times the travel
 * distances. Directions get the rotation but no scale. Both boxes use lo above hi to mean empty,
 * and an empty direction box leaves the placed volume as the result.
 */
#include "Modules/ParticleSystem/modules/ShapeMesh.h"
#include "Modules/ParticleSystem/modules/ShapeModule.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Quaternionf.h"

#include <cmath>

namespace
{
// The box of the eight corners of [lo, hi] under m; an empty box stays empty.
void TransformBox(const Matrix4x4f& m, Vector3f& lo, Vector3f& hi)
{
    // One inverted axis is enough to count as empty. Sending the infinite corners of such a box
    // through the matrix could produce NaN, so it is returned untouched.
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z)
        return;
    MinMaxAABB box(lo, hi);
    TransformMinMaxBox(box, m, box);
    lo = box.m_Min;
    hi = box.m_Max;
}
}

void ShapeModule::ComputeEmissionBounds(Vector3f& lo, Vector3f& hi, const Vector3f& emitterScale, float travel[2]) const
{
    // lo and hi are in-out here: a shape type without a case in ShapeVolumeBounds keeps the values
    // the caller passed in.
    ShapeVolumeBounds(lo, hi);
    const Quaternionf q = PlacementRotation();
    Matrix4x4f placed;
    placed.SetTRS(m_Position, q, m_Scale);
    TransformBox(placed, lo, hi);
    for (int a = 0; a < 3; ++a)
    {
        lo[a] *= emitterScale[a];
        hi[a] *= emitterScale[a];
    }
    Vector3f dLo, dHi;
    StartDirectionBounds(dLo, dHi, travel);
    // No start direction is known for this type, so the placed volume stands without any travel
    // added.
    if (dLo.x > dHi.x)
        return;
    Matrix4x4f turn;
    turn.SetTR(Vector3f(0, 0, 0), q);
    TransformBox(turn, dLo, dHi);
    // Read only after StartDirectionBounds, which may replace the entries of the caller's array
    // with their absolute values.
    const float p0 = travel[0], p1 = travel[1];
    for (int a = 0; a < 3; ++a)
    {
        // The max and min let travel widen the box but never shrink it. With hi 1, dHi 1 and p1 5
        // the side moves to 6; with p1 -5 it stays at 1.
        hi[a] = std::max(hi[a], hi[a] + p1 * dHi[a]);
        lo[a] = std::min(lo[a], lo[a] + p1 * dLo[a]);
        const float near = std::min(p0 * dLo[a], p0 * dHi[a]);
        const float far = std::max(p0 * dLo[a], p0 * dHi[a]);
        lo[a] = std::min(lo[a], near);
        hi[a] = std::max(hi[a], far);
    }
}

void ShapeModule::ShapeVolumeBounds(Vector3f& lo, Vector3f& hi) const
{
    const float R = radius.value;
    const float L = length;
    const float alpha = ((angle / 360.0f) * 2.0f) * 3.14159274f;
    const float d = donutRadius;
    float sinAlpha = 0.0f, cosAlpha = 1.0f;
    sincosf(alpha, &sinAlpha, &cosAlpha);
    switch (type)
    {
    case ShapeType::Sphere:
        lo = Vector3f(-R, -R, -R);
        hi = Vector3f(R, R, R);
        break;
    case ShapeType::Hemisphere:
        lo = Vector3f(-R, -R, 0);
        hi = Vector3f(R, R, R);
        break;
    case ShapeType::Cone:
        lo = Vector3f(-R, -R, -0.0f);
        hi = Vector3f(R, R, 0);
        break;
    case ShapeType::Box:
    case ShapeType::BoxShell:
    case ShapeType::BoxEdge:
        // A unit cube, because the size of a box shape comes from m_Scale in the placement matrix.
        lo = Vector3f(-0.5f, -0.5f, -0.5f);
        hi = Vector3f(0.5f, 0.5f, 0.5f);
        break;
    case ShapeType::Mesh:
    case ShapeType::MeshRenderer:
    case ShapeType::SkinnedMeshRenderer:
        // ResolveMesh fills these bounds; they are zero while no mesh is held, which gives a point
        // at the shape's origin.
        lo = surface->boundsCenter - surface->boundsExtent;
        hi = surface->boundsCenter + surface->boundsExtent;
        break;
    case ShapeType::ConeVolume:
    {
        // The far end is the widest part. With R 1, L 5 and an angle of 30 degrees, reach is 1 + 5
        // * 0.5 = 3.5 and the height is about 4.33.
        const float reach = R + L * sinAlpha;
        lo = Vector3f(-reach, -reach, -0.0f);
        hi = Vector3f(reach, reach, L * cosAlpha);
        break;
    }
    case ShapeType::Circle:
        // Flat shapes get a thickness of 0.1 to either side, so the box has volume before scaling.
        lo = Vector3f(-R, -R, -0.1f);
        hi = Vector3f(R, R, 0.1f);
        break;
    case ShapeType::SingleSidedEdge:
        lo = Vector3f(-R, -0.1f, -0.1f);
        hi = Vector3f(R, 0.1f, 0.1f);
        break;
    case ShapeType::Donut:
        lo = Vector3f(-(R + d), -(R + d), -d);
        hi = Vector3f(R + d, R + d, d);
        break;
    default:
        break;
    }
}

Quaternionf ShapeModule::PlacementRotation() const
{
    // q = qz * qy * qx: x is turned first here, unlike in the emission.
    Quaternionf axes[3];
    for (int a = 0; a < 3; ++a)
    {
        float s, c;
        // A quaternion holds the half angle: 90 degrees about x gives s and c of about 0.707, with
        // s in the x component.
        FastSinCos(m_Rotation[a] * 0.0174532924f * 0.5f, s, c);
        axes[a] = Quaternionf(0, 0, 0, c);
        axes[a][a] = s;
    }
    const Quaternionf q = axes[2] * axes[1] * axes[0];
    const float length2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Brings the product back to unit length; a length near zero would divide badly, so it falls
    // back to no rotation.
    return length2 > 1e-30f ? q / std::sqrt(length2) : Quaternionf(0, 0, 0, 1);
}

void ShapeModule::StartDirectionBounds(Vector3f& dLo, Vector3f& dHi, float travel[2]) const
{
    const float alpha = ((angle / 360.0f) * 2.0f) * 3.14159274f;
    // Starts out inverted, which the caller reads as no direction if no case below fills it.
    dLo = Vector3f(INFINITY, INFINITY, INFINITY);
    dHi = Vector3f(-INFINITY, -INFINITY, -INFINITY);
    const float s = std::sin(alpha);
    if (randomDirectionAmount > 0.0f)
    {
        if (type == ShapeType::Cone)
        {
            dLo = Vector3f(-s, -s, 0);
            dHi = Vector3f(s, s, 1);
        }
        else if (type != ShapeType::ConeShell)
        {
            dLo = Vector3f(-1, -1, -1);
            dHi = Vector3f(1, 1, 1);
            // A fully random direction makes the sign of the travel meaningless: -3 along some
            // direction equals 3 along its opposite.
            travel[0] = std::fabs(travel[0]);
            travel[1] = std::fabs(travel[1]);
        }
    }
    else
        switch (type)
        {
        case ShapeType::Sphere:
        case ShapeType::Mesh:
        case ShapeType::Circle:
        case ShapeType::MeshRenderer:
        case ShapeType::SkinnedMeshRenderer:
        case ShapeType::Donut:
            dLo = Vector3f(-1, -1, -1);
            dHi = Vector3f(1, 1, 1);
            break;
        case ShapeType::Hemisphere:
            dLo = Vector3f(-1, -1, 0);
            dHi = Vector3f(1, 1, 1);
            break;
        case ShapeType::Cone:
        case ShapeType::ConeVolume:
            dLo = Vector3f(-s, -s, 0);
            dHi = Vector3f(s, s, 1);
            break;
        case ShapeType::Box:
        case ShapeType::BoxShell:
        case ShapeType::BoxEdge:
            dLo = Vector3f(0, 0, 0);
            dHi = Vector3f(0, 0, 1);
            break;
        case ShapeType::SingleSidedEdge:
            dLo = Vector3f(0, 0, 0);
            dHi = Vector3f(0, 1, 0);
            break;
        default:
            break;
        }
}
