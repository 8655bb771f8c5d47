#pragma once

// The 2D physics module: one Box2D world with a static ground body for the colliders that have
// no rigid body, published as the engine's IPhysics2D interface while the module is up.

#include "Runtime/Math/Vector2f.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <vector>

class b2Body;
class b2World;
class Collider2D;
class Rigidbody2D;

class PhysicsManager2D : public IPhysics2D
{
public:
    PhysicsManager2D();
    ~PhysicsManager2D() override;
    PhysicsManager2D(const PhysicsManager2D&) = delete;
    PhysicsManager2D& operator=(const PhysicsManager2D&) = delete;

    void CreateWorld(const Vector2f& gravity);
    // Every body and fixture goes; components keep their settings and build again later.
    void DestroyWorld();
    bool IsWorldEmpty() const;
    b2World* GetWorld() const { return m_World; }
    b2Body* GetGroundBody() const { return m_GroundBody; }

    void AddRigidbody(Rigidbody2D& body);
    void RemoveRigidbody(Rigidbody2D& body);
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);
    const std::vector<Collider2D*>& GetColliders() const { return m_Colliders; }

    // Moved bodies follow their transforms; colliders whose pose or scale changed rebuild.
    void SyncTransforms();
    bool GetAutoSyncTransforms() const { return m_AutoSyncTransforms; }
    void SetAutoSyncTransforms(bool value) { m_AutoSyncTransforms = value; }

    System::Object* ConvertCollision2D(const MessageData& data) override;
    void AutoSyncTransforms() override;
    bool IsRigidbodyKinematic(Object& body) override;
    void GetRigidbodyVelocity(Object& body, float velocity[2]) override;
    void ParticleCollisionQuery(const float dt[4], const ParticleCollisionQueryBlock* blocks, size_t blockCount, int32_t endIndex,
        const ParticleCollisionOptions& options, std::vector<ParticleCollisionRecord>& records, std::vector<ParticleColliderForce>& forces,
        bool& forcesDirty) const override;
    void ApplyColliderForces(std::vector<ParticleColliderForce>& forces) override;
    void OverlapParticleBlocks(ParticleTriggerBlock* blocks, size_t blockCount, const Zizav::Component* const* colliders, int colliderCount) const override;

private:
    b2World* m_World;
    b2Body* m_GroundBody;
    bool m_AutoSyncTransforms;
    std::vector<Rigidbody2D*> m_Rigidbodies;
    std::vector<Collider2D*> m_Colliders;
};

// Null before start-up and after clean-up.
PhysicsManager2D* GetPhysicsManager2D();
b2World* GetPhysics2DWorld();
b2Body* GetPhysics2DGroundBody();
bool IsPhysics2DWorldEmpty();

// Module start-up and clean-up, run by the 2D classes' initializer and clean-up; each runs once.
void InitializePhysics2DModule();
void CleanupPhysics2DModule();
