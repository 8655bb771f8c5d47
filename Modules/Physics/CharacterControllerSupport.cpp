/*
 * Owns the PhysX controller manager of the physics scene and the two callbacks that go with
 * character controllers. The filter decides whether two controllers may collide, and the report
 * turns PhysX hits into records that name the other collider. Both find the collider through user
 * data, so a controller's user data must be a Collider or null.
 */
#include "Modules/Physics/CharacterControllerSupport.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Modules/ModuleMessages.h"

namespace
{
physx::PxControllerManager* s_ControllerManager = nullptr;
ControllerFilterCallback s_ControllerFilter;
ControllerHitReport s_ControllerHits;

Collider* ControllerCollider(const physx::PxController& controller)
{
    return static_cast<Collider*>(controller.getUserData());
}

physx::PxShape* FirstShape(const physx::PxController& controller)
{
    physx::PxRigidDynamic* actor = controller.getActor();
    physx::PxShape* shape = nullptr;
    // Asks for one shape at most; a count of 0 leaves nothing to return.
    if (actor == nullptr || actor->getShapes(&shape, 1) == 0)
        return nullptr;
    return shape;
}
}

void CreateControllerManager()
{
    if (physx::PxScene* scene = GetPhysicsScene())
        s_ControllerManager = physx::PxCreateControllerManager(*scene);
}

void ReleaseControllerManager()
{
    // PhysX also releases the controllers the manager created, so pointers to them are dead after
    // this.
    if (s_ControllerManager != nullptr)
        s_ControllerManager->release();
    s_ControllerManager = nullptr;
}

void RecreateControllerManager()
{
    // Does nothing if no manager was created before, so it cannot bring one into being early.
    if (s_ControllerManager == nullptr)
        return;
    ReleaseControllerManager();
    CreateControllerManager();
}

physx::PxControllerManager* GetControllerManager()
{
    return s_ControllerManager;
}

bool ControllerFilterCallback::filter(const physx::PxController& a, const physx::PxController& b)
{
    Collider* first = ControllerCollider(a);
    Collider* second = ControllerCollider(b);
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // True lets the pair collide, which is the answer whenever there is too little to judge by.
    if (first == nullptr || second == nullptr || manager == nullptr)
        return true;
    // Checks the objects' current layers first, which needs no shape.
    if (manager->GetIgnoreLayerCollision(first->GetGameObject().GetLayer(), second->GetGameObject().GetLayer()))
        return false;
    physx::PxShape* shapeA = FirstShape(a);
    physx::PxShape* shapeB = FirstShape(b);
    if (shapeA == nullptr || shapeB == nullptr)
        return true;
    const physx::PxFilterData wordsA = shapeA->getQueryFilterData();
    const physx::PxFilterData wordsB = shapeB->getQueryFilterData();
    // The low byte of word0 is used as the layer recorded in the shape, which is tested in
    // addition to the object's own. The pair's ignore rule comes last.
    if (manager->GetIgnoreLayerCollision(static_cast<int>(wordsA.word0 & 0xFF), static_cast<int>(wordsB.word0 & 0xFF)))
        return false;
    return !PhysicsManager::IsCollisionIgnored(wordsA, wordsB);
}

void ControllerHitReport::Record(const physx::PxControllerHit& hit, Collider* other)
{
    Collider* own = hit.controller != nullptr ? ControllerCollider(*hit.controller) : nullptr;
    // Hits are kept just for objects that handle the message, so others add nothing to the list.
    if (own == nullptr || own->GetGameObjectPtr() == nullptr || !own->GetGameObject().WillHandleMessage(kControllerColliderHit))
        return;
    // PhysX gives controller positions in double precision; they are narrowed to float here.
    const Vector3f point(static_cast<float>(hit.worldPos.x), static_cast<float>(hit.worldPos.y), static_cast<float>(hit.worldPos.z));
    m_Hits.push_back({other, point, Vector3f(hit.worldNormal.x, hit.worldNormal.y, hit.worldNormal.z), Vector3f(hit.dir.x, hit.dir.y, hit.dir.z), hit.length});
}

void ControllerHitReport::onShapeHit(const physx::PxControllerShapeHit& hit)
{
    // A shape without a collider is still recorded, with a null other, so readers of the hits must
    // expect null.
    Record(hit, hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr);
}

void ControllerHitReport::onControllerHit(const physx::PxControllersHit& hit)
{
    Record(hit, hit.other != nullptr ? ControllerCollider(*hit.other) : nullptr);
}

ControllerFilterCallback& GetControllerFilterCallback()
{
    return s_ControllerFilter;
}

ControllerHitReport& GetControllerHitReport()
{
    return s_ControllerHits;
}
