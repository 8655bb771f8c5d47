#pragma once

#include "Platform/PhysX/PxCharacter.h"
#include "Runtime/Math/Vector3f.h"

#include <vector>

class Collider;

// The scene's character-controller manager, made and released with the physics scene.
void CreateControllerManager();
void ReleaseControllerManager();
// A new manager for the current scene, when there was one.
void RecreateControllerManager();
physx::PxControllerManager* GetControllerManager();

// Controllers meet when the layer matrix lets their layers touch and neither their shapes'
// layers nor their colliders are set to ignore each other.
class ControllerFilterCallback : public physx::PxControllerFilterCallback
{
public:
    bool filter(const physx::PxController& a, const physx::PxController& b) override;
};

// One hit of a controller, for "OnControllerColliderHit".
struct ControllerColliderHit
{
    Collider* collider;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
};

// Collects the hits of controllers whose game objects handle "OnControllerColliderHit";
// obstacle hits are not reported.
class ControllerHitReport : public physx::PxUserControllerHitReport
{
public:
    void onShapeHit(const physx::PxControllerShapeHit& hit) override;
    void onControllerHit(const physx::PxControllersHit& hit) override;
    void onObstacleHit(const physx::PxControllerObstacleHit&) override {}

    const std::vector<ControllerColliderHit>& GetHits() const { return m_Hits; }
    void Clear() { m_Hits.clear(); }

private:
    void Record(const physx::PxControllerHit& hit, Collider* other);
    std::vector<ControllerColliderHit> m_Hits;
};

ControllerFilterCallback& GetControllerFilterCallback();
ControllerHitReport& GetControllerHitReport();
