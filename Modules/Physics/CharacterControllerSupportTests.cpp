/*
 * Checks the controller manager's life, the pair filter and the hit report by calling them
 * directly, with no simulated move. TestController takes the place of a PhysX controller and
 * carries what a callback can ask it for: a collider as user data and an actor. The manager and
 * the report are reached through global accessors, so the tests that change them put back a
 * manager or clear the hits at the end.
 */
#include "Modules/Physics/CharacterControllerSupport.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsTesting.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// A controller that only names its collider and actor, as the callbacks see them.
class TestController : public physx::PxController
{
public:
    explicit TestController(Collider& collider)
    {
        // GetAttachedRigidbody answers only while the collider has a shape, so the box must have
        // one when it is wrapped; without a body the actor is null.
        setUserData(&collider);
        Rigidbody* body = collider.GetAttachedRigidbody();
        m_Actor = body != nullptr ? body->GetActor() : nullptr;
    }
    physx::PxRigidDynamic* getActor() const override { return m_Actor; }

private:
    physx::PxRigidDynamic* m_Actor;
};

class CharacterControllerTests : public PhysicsTests
{
protected:
    void RegisterMessageCallbacks() override
    {
        PhysicsTests::RegisterMessageCallbacks();
        // Without this handler the recorder added in the hit test would not make the report keep
        // its hit.
        GetMessageHandler().RegisterMessageCallback(TypeOf<PhysicsRecorder>(), kControllerColliderHit, &PhysicsRecorder::Record, nullptr);
    }
};

TEST_F(CharacterControllerTests, TheManagerFollowsTheSceneAndGoesOnce)
{
    ASSERT_NE(nullptr, GetControllerManager());
    EXPECT_EQ(GetPhysicsScene(), &GetControllerManager()->getScene());
    // Nothing makes controllers.
    EXPECT_EQ(0u, GetControllerManager()->getNbControllers());
    ReleaseControllerManager();
    EXPECT_EQ(nullptr, GetControllerManager());
    // A second release must do no harm, and recreating must not bring back a manager that was
    // released.
    ReleaseControllerManager();
    RecreateControllerManager();
    EXPECT_EQ(nullptr, GetControllerManager());
    CreateControllerManager();
    ASSERT_NE(nullptr, GetControllerManager());
}

TEST_F(CharacterControllerTests, TheFilterFollowsTheLayerMatrixAndIgnoredPairs)
{
    BoxCollider& a = *Box("A", Vector3f(0, 0, 0), Vector3f(1, 1, 1), true).QueryComponent<BoxCollider>();
    BoxCollider& b = *Box("B", Vector3f(3, 0, 0), Vector3f(1, 1, 1), true).QueryComponent<BoxCollider>();
    a.GetGameObject().SetLayer(8);
    b.GetGameObject().SetLayer(9);
    TestController first(a), second(b);
    ControllerFilterCallback& filter = GetControllerFilterCallback();
    EXPECT_TRUE(filter.filter(first, second));
    manager->IgnoreLayerCollision(8, 9, true);
    EXPECT_FALSE(filter.filter(first, second));
    // The layer pair is allowed again first, so the next refusal can come only from the ignored
    // colliders.
    manager->IgnoreLayerCollision(8, 9, false);
    manager->IgnoreCollision(a, b, true);
    EXPECT_FALSE(filter.filter(first, second));
}

TEST_F(CharacterControllerTests, HitsAreKeptOnlyForObjectsThatHandleTheMessage)
{
    BoxCollider& walker = *Box("Walker", Vector3f(0, 0, 0), Vector3f(1, 1, 1), true).QueryComponent<BoxCollider>();
    BoxCollider& wall = *Box("Wall", Vector3f(3, 0, 0), Vector3f(1, 1, 1), false).QueryComponent<BoxCollider>();
    TestController controller(walker);
    physx::PxControllerShapeHit hit;
    hit.controller = &controller;
    hit.shape = wall.GetShape();
    hit.worldPos = physx::PxExtendedVec3 {2.5, 0.25, 0.0};
    hit.worldNormal = physx::PxVec3(-1, 0, 0);
    hit.dir = physx::PxVec3(1, 0, 0);
    hit.length = 0.5f;
    ControllerHitReport& report = GetControllerHitReport();
    report.Clear();
    report.onShapeHit(hit);
    // The walker has no handler yet, so the same hit that is kept below is dropped here.
    EXPECT_TRUE(report.GetHits().empty());

    PhysicsRecorder& recorder = AddComponentOf<PhysicsRecorder>(walker.GetGameObject());
    recorder.masked.clear();
    report.onShapeHit(hit);
    // The count below would be 2 if obstacle hits were recorded.
    report.onObstacleHit(physx::PxControllerObstacleHit());
    ASSERT_EQ(1u, report.GetHits().size());
    const ControllerColliderHit& kept = report.GetHits()[0];
    EXPECT_EQ(&wall, kept.collider);
    EXPECT_EQ(Vector3f(2.5f, 0.25f, 0.0f), kept.point);
    EXPECT_EQ(Vector3f(-1, 0, 0), kept.normal);
    EXPECT_EQ(0.5f, kept.moveLength);
    report.Clear();
}
}
