#pragma once

// The character-controller manager of a scene and the callbacks through which controllers
// report hits and filter each other. Nothing here moves: no controller kinds are offered, so a
// manager holds no controllers and the callbacks are only called by their users' tests.

#include "Platform/PhysX/PxMath.h"

namespace physx
{
class PxRigidActor;
class PxRigidDynamic;
class PxScene;
class PxShape;

struct PxExtendedVec3
{
    double x = 0.0, y = 0.0, z = 0.0;
};

class PxController
{
public:
    virtual ~PxController() = default;
    virtual PxRigidDynamic* getActor() const = 0;
    void* getUserData() const { return m_UserData; }
    void setUserData(void* userData) { m_UserData = userData; }

private:
    void* m_UserData = nullptr;
};

struct PxControllerHit
{
    PxController* controller = nullptr;
    PxExtendedVec3 worldPos;
    PxVec3 worldNormal;
    PxVec3 dir;
    float length = 0.0f;
};

struct PxControllerShapeHit : PxControllerHit
{
    PxShape* shape = nullptr;
    PxRigidActor* actor = nullptr;
    PxU32 triangleIndex = 0;
};

struct PxControllersHit : PxControllerHit
{
    PxController* other = nullptr;
};

struct PxControllerObstacleHit : PxControllerHit
{
    const void* userData = nullptr;
};

class PxUserControllerHitReport
{
public:
    virtual void onShapeHit(const PxControllerShapeHit& hit) = 0;
    virtual void onControllerHit(const PxControllersHit& hit) = 0;
    virtual void onObstacleHit(const PxControllerObstacleHit& hit) = 0;

protected:
    virtual ~PxUserControllerHitReport() = default;
};

class PxControllerFilterCallback
{
public:
    virtual bool filter(const PxController& a, const PxController& b) = 0;

protected:
    virtual ~PxControllerFilterCallback() = default;
};

class PxControllerManager
{
public:
    void release() { delete this; }
    PxScene& getScene() const { return m_Scene; }
    PxU32 getNbControllers() const { return 0; }

private:
    friend PxControllerManager* PxCreateControllerManager(PxScene& scene);
    explicit PxControllerManager(PxScene& scene)
        : m_Scene(scene) {}
    ~PxControllerManager() = default;
    PxScene& m_Scene;
};

inline PxControllerManager* PxCreateControllerManager(PxScene& scene)
{
    return new PxControllerManager(scene);
}
}
