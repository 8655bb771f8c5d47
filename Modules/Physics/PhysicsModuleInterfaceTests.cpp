/*
 * Exercises the physics interface object directly against colliders and bodies that the shared
 * fixture builds in a real scene. The tests set a state through the engine's own components, call
 * the interface and compare the plain arrays, lists or flags that come back. Expected shapes use
 * uneven and negative scales, so that a mix-up of half size, full size or axis shows. Where the
 * order of results is not promised, both sides are sorted before comparing.
 */
#include "Modules/Physics/PhysicsModuleInterface.h"
#include "Modules/Physics/PhysicsTesting.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class PhysicsModuleInterfaceTests : public PhysicsTests
{
protected:
    // Created by the test rather than fetched from the registration; this works because the class
    // holds no state.
    PhysicsModuleInterface physics;
};

TEST_F(PhysicsModuleInterfaceTests, CollidersInChildrenLeaveOutInactiveObjectsAndDisabledCollidersUnlessAsked)
{
    GameObject& root = Box("Root", Vector3f(0, 5, 0), Vector3f(1, 1, 1), false);
    GameObject& child = Box("Child", Vector3f(0, 6, 0), Vector3f(1, 1, 1), false);
    GameObject& hidden = Box("Hidden", Vector3f(0, 7, 0), Vector3f(1, 1, 1), false);
    child.GetTransform().SetParent(&root.GetTransform());
    // The chain is Root, Child, Hidden. The middle object has a disabled collider but stays
    // active, so the walk must still pass through it to reach Hidden.
    hidden.GetTransform().SetParent(&child.GetTransform());
    hidden.SetActive(false);
    child.QueryComponent<BoxCollider>()->SetEnabled(false);

    struct Case
    {
        bool inactive, disabled;
        std::vector<GameObject*> expected;
    };
    // The two flags act separately: Hidden depends on the inactive flag and Child on the disabled
    // flag, so the four combinations give four different lists.
    const Case cases[] = {
        {false, false, {&root}},
        {false, true, {&root, &child}},
        {true, false, {&root, &hidden}},
        {true, true, {&root, &child, &hidden}},
    };
    for (const Case& c : cases)
    {
        std::vector<Collider*> found;
        physics.GetCollidersInChildren(root, c.inactive, c.disabled, found);
        std::vector<GameObject*> owners;
        for (Collider* collider : found)
            owners.push_back(&collider->GetGameObject());
        // Dropping disabled colliders can reorder the list, so owners and expected objects are
        // both sorted by address.
        std::sort(owners.begin(), owners.end());
        std::vector<GameObject*> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, owners) << c.inactive << c.disabled;
    }
}

TEST_F(PhysicsModuleInterfaceTests, RigidbodyStateRoundTripsThroughTheBody)
{
    // Zero gravity also differs from the built-in default, so the last check of this test proves
    // that the value comes from the manager.
    manager->SetGravity(Vector3f(0, 0, 0));
    GameObject& box = Box("Box", Vector3f(0, 5, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    // The rotation is the identity, with w last. No simulation step runs between the write and the
    // read, so the values must come back as they were given.
    const IPhysics::RigidbodyState state {{1, 2, 3}, {0, 0, 0, 1}, {4, 0, 0}, {0, 0.5f, 0}};
    physics.SetRigidbodyState(body, state);
    IPhysics::RigidbodyState read {};
    physics.GetRigidbodyState(body, read);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(state.position[i], read.position[i], 1e-5f);
        EXPECT_NEAR(state.velocity[i], read.velocity[i], 1e-5f);
        EXPECT_NEAR(state.angularVelocity[i], read.angularVelocity[i], 1e-5f);
    }
    float velocity[3];
    physics.GetAttachedRigidbodyVelocity(body, velocity);
    EXPECT_NEAR(4.0f, velocity[0], 1e-5f);
    EXPECT_FALSE(physics.IsKinematic(body));
    // Found by its class: a rigid body answers its flag, any other object no.
    EXPECT_FALSE(physics.IsKinematicBody(body));
    body.SetIsKinematic(true);
    EXPECT_TRUE(physics.IsKinematicBody(body));
    // A box collider on the same object as the body is still not a body itself.
    EXPECT_FALSE(physics.IsKinematicBody(*box.QueryComponent<BoxCollider>()));
    body.SetIsKinematic(false);
    float gravity[3];
    physics.GetGravity(gravity);
    EXPECT_EQ(0.0f, gravity[1]);
}
}

namespace
{
TEST_F(PhysicsModuleInterfaceTests, GravityIsTheSettingsOneAndTheDefaultWhileThereAreNoSettings)
{
    manager->SetGravity(Vector3f(1, -2, 3));
    float gravity[3];
    physics.GetGravity(gravity);
    EXPECT_EQ(Vector3f(1, -2, 3), Vector3f(gravity[0], gravity[1], gravity[2]));
    // Emptying the manager slot takes the interface down its no-settings path. The slot is filled
    // again below, since code that runs later expects the manager there.
    SetGlobalManager(kPhysicsManagerSlot, nullptr);
    physics.GetGravity(gravity);
    EXPECT_EQ(Vector3f(0, -9.81f, 0), Vector3f(gravity[0], gravity[1], gravity[2]));
    SetGlobalManager(kPhysicsManagerSlot, manager);
}
}

namespace
{
// Collects what an overlap hands it, by game object name.
class NameCollector : public IPhysics::ColliderCollector
{
public:
    void Collect(Collider& collider) override { names.push_back(collider.GetGameObject().GetName()); }
    std::vector<std::string> names;
};

TEST_F(PhysicsModuleInterfaceTests, ABoxOverlapHandsEachOverlappingColliderToTheCollector)
{
    Box("Near", Vector3f(0, 0, 0), Vector3f(1, 1, 1), false);
    Ball("Touching", Vector3f(1.2f, 0, 0), 0.5f);
    Box("Far", Vector3f(10, 0, 0), Vector3f(1, 1, 1), false);
    NameCollector collector;
    // The query box spans 0 to 1 on x. Near reaches from -0.5 to 0.5 and Touching from 0.7 to 1.7,
    // so both overlap it, while Far begins at 9.5.
    const float center[3] = {0.5f, 0, 0};
    const float rotation[4] = {0, 0, 0, 1};
    const float half[3] = {0.5f, 0.5f, 0.5f};
    // A layer mask of -1 has every bit set, so no layer is left out.
    physics.OverlapBoxCollect(center, rotation, half, -1, 0, collector);
    std::sort(collector.names.begin(), collector.names.end());
    EXPECT_EQ((std::vector<std::string> {"Near", "Touching"}), collector.names);
}

TEST_F(PhysicsModuleInterfaceTests, CollidersDescribeTheirWorldShape)
{
    GameObject& ball = MakeObject("Ball");
    ball.GetTransform().SetPosition(Vector3f(1, 2, 3));
    // The largest absolute scale is 3, on an axis with a negative sign, so radius 0.5 must give a
    // diameter of 3 and not 2.
    ball.GetTransform().SetLocalScale(Vector3f(1, -3, 2));
    AddComponentOf<SphereCollider>(ball).SetRadius(0.5f);
    GameObject& crate = MakeObject("Crate");
    crate.GetTransform().SetLocalScale(Vector3f(2, 1, 1));
    BoxCollider& box = AddComponentOf<BoxCollider>(crate);
    // The negative size must come back positive: 1 * 2, 2 * 1 and |-3| * 1 give (2, 2, 3).
    box.SetSize(Vector3f(1, 2, -3));
    box.SetCenter(Vector3f(0, 1, 0));
    GameObject& pill = MakeObject("Pill");
    CapsuleCollider& capsule = AddComponentOf<CapsuleCollider>(pill);
    // The capsule lies along x, yet the expected size has its height on Y, because the description
    // turns the shape through its rotation instead of swapping the size axes.
    capsule.SetDirection(0);
    capsule.SetHeight(3.0f);

    struct Case
    {
        Collider* collider;
        int kind;
        Vector3f center, size;
    };
    const Case cases[] = {
        {ball.QueryComponent<SphereCollider>(), 2, Vector3f(1, 2, 3), Vector3f(3, 3, 3)},
        {&box, 1, Vector3f(0, 1, 0), Vector3f(2, 2, 3)},
        {&capsule, 3, Vector3f(0, 0, 0), Vector3f(1, 3, 1)},
    };
    for (const Case& c : cases)
    {
        IPhysics::ColliderDescription description {};
        ASSERT_TRUE(physics.DescribeCollider(c.collider, description)) << c.kind;
        EXPECT_EQ(c.collider, description.collider);
        EXPECT_EQ(c.kind, description.kind);
        EXPECT_TRUE(CompareApproximately(c.center, Vector3f(description.center[0], description.center[1], description.center[2]), 1e-5f)) << c.kind;
        EXPECT_TRUE(CompareApproximately(c.size, Vector3f(description.size[0], description.size[1], description.size[2]), 1e-5f)) << c.kind;
        EXPECT_EQ(nullptr, description.mesh);
    }
    // The capsule's axis is the description's Y axis.
    IPhysics::ColliderDescription description {};
    ASSERT_TRUE(physics.DescribeCollider(&capsule, description));
    // Applying the described rotation to the Y axis must yield the capsule's real axis, here x.
    const Quaternionf turn(description.rotation[0], description.rotation[1], description.rotation[2], description.rotation[3]);
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 0, 0), turn * Vector3f(0, 1, 0), 1e-5f));

    EXPECT_FALSE(physics.DescribeCollider(nullptr, description));
    GameObject& body = Ball("Body", Vector3f(0, 9, 0), 0.5f);
    // A rigid body is an Object but not a Collider, so the type test refuses it.
    EXPECT_FALSE(physics.DescribeCollider(body.QueryComponent<Rigidbody>(), description));
}

TEST_F(PhysicsModuleInterfaceTests, AMeshColliderDescribesItsMeshOnlyWhenItHasOne)
{
    GameObject& gameObject = MakeObject("Rock");
    gameObject.GetTransform().SetPosition(Vector3f(4, 0, 0));
    gameObject.GetTransform().SetLocalScale(Vector3f(2, 1, 1));
    MeshCollider& collider = AddComponentOf<MeshCollider>(gameObject);
    IPhysics::ColliderDescription description {};
    // A mesh collider that has no mesh yet is refused, and its mesh ID reads as zero.
    EXPECT_FALSE(physics.DescribeCollider(&collider, description));
    EXPECT_EQ(0, physics.GetMeshColliderMeshID(collider));

    Mesh& mesh = *CreateObjectOfType<Mesh>();
    const Vector3f corners[] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}};
    const uint32_t triangle[] = {0, 2, 1};
    mesh.SetVertices(corners, 3);
    mesh.SetTriangles(triangle, 3, 0, true);
    collider.SetSharedMesh(&mesh);
    ASSERT_TRUE(physics.DescribeCollider(&collider, description));
    EXPECT_EQ(0, description.kind);
    EXPECT_EQ(&mesh, description.mesh);
    EXPECT_EQ(Vector3f(4, 0, 0), Vector3f(description.center[0], description.center[1], description.center[2]));
    // Without rotation the size of a mesh description is the object's scale, not the extent of its
    // vertices: the corners span 2 units on x before scaling, or 4 after it, yet the size says 2.
    EXPECT_EQ(Vector3f(2, 1, 1), Vector3f(description.size[0], description.size[1], description.size[2]));
    EXPECT_EQ(mesh.GetInstanceID(), physics.GetMeshColliderMeshID(collider));
    DestroySingleObject(&mesh);
}
}

namespace
{
// With the automatic sync off, a module's sync request leaves the moved transform unseen.
TEST_F(PhysicsModuleInterfaceTests, SyncTransformsIfAutoPushesMovesOnlyWhileAutomaticSyncIsOn)
{
    GameObject& box = Box("Box", Vector3f(0, 5, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    physics.SetAutoSyncTransforms(false);
    EXPECT_FALSE(physics.GetAutoSyncTransforms());
    // The transform moves just this once. The second sync below must therefore pick up the same
    // pending move, which shows that the skipped request did not discard it.
    box.GetTransform().SetPosition(Vector3f(3, 5, 0));
    physics.SyncTransformsIfAuto();
    // Reads the SDK actor's own pose, since the transform already holds the new position and would
    // hide a missing sync.
    EXPECT_EQ(physx::PxVec3(0, 5, 0), body.GetActor()->getGlobalPose().p);
    physics.SetAutoSyncTransforms(true);
    physics.SyncTransformsIfAuto();
    EXPECT_EQ(physx::PxVec3(3, 5, 0), body.GetActor()->getGlobalPose().p);
}
}
