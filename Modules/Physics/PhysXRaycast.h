#pragma once

#include "Modules/Physics/RaycastHit.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Utilities/dynamic_array.h"

class Collider;

// Whether queries report trigger colliders: 0 the global setting, 1 never, 2 always.
enum QueryTriggerInteraction
{
    kQueryTriggerUseGlobal = 0,
    kQueryTriggerIgnore = 1,
    kQueryTriggerCollide = 2,
};

// The scene queries, with layer masks and the trigger rule, against the physics scene.
class PhysXRaycast : public IRaycast
{
public:
    // The largest query distance; clamps sphere radii.
    static constexpr float kMaxQueryDistance = 9.2233715e18f;

    bool RaycastTest(const Ray& ray, float maxDistance, int layerMask, int triggerInteraction) const override;
    // The closest hit; the output is untouched without one.
    bool Raycast(const Ray& ray, float maxDistance, int layerMask, int triggerInteraction, RaycastHit& hit) const override;
    // Every hit, unsorted; the array is the manager's and valid until the next such query.
    const dynamic_array<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance, int layerMask, int triggerInteraction) const;
    void RaycastAll(const Ray& ray, float maxDistance, int layerMask, int triggerInteraction, std::vector<RaycastHit>& hits) const override;
    GameObject* GetHitGameObject(const RaycastHit& hit) const override;
    bool SphereCast(const Vector3f& origin, float radius, const Vector3f& direction, RaycastHit& hit, float maxDistance, int layerMask,
        int triggerInteraction) const;
    bool CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction, RaycastHit& hit, float maxDistance, int layerMask,
        int triggerInteraction) const;
    bool CheckSphere(const Vector3f& center, float radius, int layerMask, int triggerInteraction) const;
    const dynamic_array<Collider*>& OverlapSphere(const Vector3f& center, float radius, int layerMask, int triggerInteraction) const;
    // Hands the collider of every shape overlapping the box to the collector.
    void OverlapBoxCollect(const Vector3f& center, const Quaternionf& rotation, const Vector3f& halfExtents, int layerMask, int triggerInteraction,
        IPhysics::ColliderCollector& collector) const;

    void CollideParticles(const float dt[4], const ParticleCollisionQueryBlock* blocks, size_t blockCount, int32_t endIndex,
        const ParticleCollisionOptions& options, std::vector<ParticleCollisionRecord>& records, std::vector<ParticleColliderForce>& forces,
        bool& forcesDirty) const override;
    void AddForcesAtPositions(std::vector<ParticleColliderForce>& forces) override;
    void TestParticleTriggers(ParticleTriggerBlock* blocks, size_t blockCount, const Zizav::Component* const* colliders, int colliderCount) const override;
};

// The module's instance, null before start-up.
PhysXRaycast* GetPhysXRaycast();
void CreatePhysXRaycast();
void DestroyPhysXRaycast();
