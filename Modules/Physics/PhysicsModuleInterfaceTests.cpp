#include "Modules/Physics/PhysicsModuleInterface.h"
#include "Modules/Physics/PhysicsTesting.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>

namespace
{
class PhysicsModuleInterfaceTests : public PhysicsTests
{
protected:
    PhysicsModuleInterface physics;
};

TEST_F(PhysicsModuleInterfaceTests, CollidersInChildrenLeaveOutInactiveObjectsAndDisabledCollidersUnlessAsked)
{
    GameObject& root = Box("Root", Vector3f(0, 5, 0), Vector3f(1, 1, 1), false);
    GameObject& child = Box("Child", Vector3f(0, 6, 0), Vector3f(1, 1, 1), false);
    GameObject& hidden = Box("Hidden", Vector3f(0, 7, 0), Vector3f(1, 1, 1), false);
    child.GetTransform().SetParent(&root.GetTransform());
    hidden.GetTransform().SetParent(&child.GetTransform());
    hidden.SetActive(false);
    child.QueryComponent<BoxCollider>()->SetEnabled(false);

    struct Case
    {
        bool inactive, disabled;
        std::vector<GameObject*> expected;
    };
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
        std::sort(owners.begin(), owners.end());
        std::vector<GameObject*> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, owners) << c.inactive << c.disabled;
    }
}

TEST_F(PhysicsModuleInterfaceTests, RigidbodyStateRoundTripsThroughTheBody)
{
    manager->SetGravity(Vector3f(0, 0, 0));
    GameObject& box = Box("Box", Vector3f(0, 5, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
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
    SetGlobalManager(kPhysicsManagerSlot, nullptr);
    physics.GetGravity(gravity);
    EXPECT_EQ(Vector3f(0, -9.81f, 0), Vector3f(gravity[0], gravity[1], gravity[2]));
    SetGlobalManager(kPhysicsManagerSlot, manager);
}
}
