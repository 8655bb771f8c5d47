#pragma once

#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <vector>

class Collider2D;

// The filter every query and its script calls share (28 bytes, the script layer's layout).
struct ContactFilter2D
{
    bool m_UseTriggers;
    bool m_UseLayerMask;
    bool m_UseDepth;
    bool m_UseOutsideDepth;
    bool m_UseNormalAngle;
    bool m_UseOutsideNormalAngle;
    int32_t m_LayerMask;
    float m_MinDepth;
    float m_MaxDepth;
    float m_MinNormalAngle;
    float m_MaxNormalAngle;

    // Triggers as the settings say, every layer, every depth, no angle test.
    static ContactFilter2D CreateLegacyFilter(int32_t layerMask, float minDepth, float maxDepth);
    // Infinite depths become the largest finite floats, in order; angles lie in [0, 359.9999].
    void Normalize();
};
static_assert(sizeof(ContactFilter2D) == 28);

// One hit (36 bytes on the phone: the collider reference is pointer-sized here).
struct RaycastHit2D
{
    Vector2f m_Centroid;
    Vector2f m_Point;
    Vector2f m_Normal;
    float m_Distance;
    float m_Fraction;
    Collider2D* m_Collider;
};

// The queries against the 2D world. Each runs the automatic transform sync first; none reports
// an error: an empty world, a capacity of 0 or a degenerate input give 0 results.
class PhysicsQuery2D
{
public:
    PhysicsQuery2D() = default;
    virtual ~PhysicsQuery2D() = default;

    // Every accepted hit of the segment, nearest first; returns the list's count.
    int RaycastAll(const Vector2f& start, const Vector2f& end, const ContactFilter2D& filter, const Collider2D* ignore, bool forceStartInside,
        std::vector<RaycastHit2D>& results) const;
    int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, const ContactFilter2D& filter, const Collider2D* ignore,
        bool forceStartInside, RaycastHit2D* results, int capacity) const;
    int CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance, const ContactFilter2D& filter, const Collider2D* ignore,
        bool ignoreWholeBody, RaycastHit2D* results, int capacity) const;
    int OverlapPoint(const Vector2f& point, const ContactFilter2D& filter, const Collider2D* ignore, std::vector<Collider2D*>& results) const;
    // A 3D ray against the colliders' planes, in the order the ray meets them; clears results.
    int GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance, int32_t layerMask, const Collider2D* ignore,
        std::vector<RaycastHit2D>& results) const;
    int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, int32_t layerMask, const Collider2D* ignore,
        RaycastHit2D* results, int capacity) const;
};
