/*
 * Checks the push against hand-worked velocities, first in world space, then in a turned body's
 * frame, and checks the error for a missing body. The tests call FixedUpdate themselves.
 */
#include "Modules/Physics/PhysicsTesting.h"
#include "Runtime/Transform/Transform.h"

namespace
{
class ConstantForceTests : public PhysicsTests
{
protected:
    void Push(ConstantForce& push, int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            // The force must be added before the step that is to use it, and again for each step.
            push.FixedUpdate();
            Steps(1);
        }
    }
};

TEST_F(ConstantForceTests, AWorldForceAcceleratesTheBodyAsItsMassSays)
{
    // Without gravity the push alone moves the box, so velocity along Y must stay 0.
    manager->SetGravity(Vector3f(0, 0, 0));
    GameObject& box = Box("Box", Vector3f(0, 5, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetMass(2.0f);
    ConstantForce& push = AddComponentOf<ConstantForce>(box);
    push.SetForce(Vector3f(4, 0, 0));
    Push(push, 50);
    // a = F / m = 2 for 1 s.
    EXPECT_NEAR(2.0f, body.GetVelocity().x, 0.02f);
    EXPECT_NEAR(0.0f, body.GetVelocity().y, 1e-4f);
}

TEST_F(ConstantForceTests, RelativeForceAndTorqueActInTheBodysFrame)
{
    manager->SetGravity(Vector3f(0, 0, 0));
    GameObject& box = Box("Box", Vector3f(0, 5, 0), Vector3f(1, 1, 1), true);
    // Turned a quarter about Y: local +X is world -Z.
    box.GetTransform().SetRotation(Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f));
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    // Drag would eat into the spin that is measured below.
    body.SetAngularDrag(0.0f);
    ConstantForce& push = AddComponentOf<ConstantForce>(box);
    push.SetRelativeForce(Vector3f(1, 0, 0));
    push.SetRelativeTorque(Vector3f(0.1f, 0, 0));
    Push(push, 25);
    // 25 steps are 0.5 s, so an acceleration of 1 along local +X gives 0.5 along world -Z.
    EXPECT_NEAR(-0.5f, body.GetVelocity().z, 0.02f);
    EXPECT_NEAR(0.0f, body.GetVelocity().x, 0.02f);
    // Only direction and a minimum are checked, as the exact spin depends on the box's inertia.
    EXPECT_LT(body.GetAngularVelocity().z, -0.01f);
    EXPECT_NEAR(0.0f, body.GetAngularVelocity().x, 0.01f);
}

TEST_F(ConstantForceTests, WithoutARigidbodyEveryStepLogsAnError)
{
    GameObject& plain = MakeObject("Plain");
    ConstantForce& push = AddComponentOf<ConstantForce>(plain);
    ScopedLogCapture logs;
    push.FixedUpdate();
    push.FixedUpdate();
    // Two calls, two errors: the message isn't limited to the first.
    ASSERT_EQ(2u, logs.Errors().size());
    EXPECT_EQ("ConstantForce requires a Rigidbody component, but non is present.", logs.Errors()[0]);
}
}
