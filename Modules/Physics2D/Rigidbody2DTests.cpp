/*
 * Exercises a rigid body through the running 2D world: each test builds boxes or bare game objects
 * with the fixture's helpers, changes a body, and mostly steps the simulation before reading the
 * result from the Box2D body, the fixtures or the transform. The expected numbers follow from box
 * sizes, masses and the step length, so changing a scene means working them out again. The last
 * group instead feeds hand-made serialized data to the body's checked read, to cover fields that
 * older versions stored.
 */
#include "Modules/Physics2D/Physics2DTesting.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class Rigidbody2DTests : public Physics2DTests
{
};

TEST_F(Rigidbody2DTests, ABodyWeighsItsMassWhateverItsShapesUnlessItUsesAutoMass)
{
    // The 2x2 size matters to both halves of the test: its area of 4 gives the inertia 1 * (4 + 4)
    // / 12 here, and with density 2 the automatic mass 4 * 2 = 8 further down.
    BoxCollider2D& crate = Box("Crate", Vector3f(0, 0, 0), Vector2f(2, 2), Rigidbody2D::kDynamic);
    Rigidbody2D& body = BodyOf(crate);
    EXPECT_FLOAT_EQ(1.0f, body.GetBody()->GetMass());
    // The inertia follows the shape's area, scaled to the mass: a 2x2 box of mass 1.
    EXPECT_NEAR(8.0f / 12.0f, body.GetBody()->GetInertia(), 1e-4f);
    body.SetMass(3.0f);
    EXPECT_FLOAT_EQ(3.0f, body.GetBody()->GetMass());
    // Zero is raised to the smallest mass, 0.0001, rather than refused, so the getter returns the
    // raised value and not the one passed in.
    body.SetMass(0.0f);
    EXPECT_EQ(0.0001f, body.GetMass());

    crate.SetDensity(2.0f);
    body.SetUseAutoMass(true);
    EXPECT_FLOAT_EQ(8.0f, body.GetMass());
    ScopedLogCapture logs;
    // With auto-mass on, the setter logs and leaves the mass at the computed 8. The capture starts
    // after the earlier calls, so the single message can only come from this one.
    body.SetMass(1.0f);
    EXPECT_FLOAT_EQ(8.0f, body.GetMass());
    ASSERT_EQ(1u, logs.Count());
    EXPECT_EQ("Mass cannot be set on the rigid-body when it is using auto-mass.", logs.Messages()[0]);
}

TEST_F(Rigidbody2DTests, TypesSwitchWithoutAPoseJumpAndKinematicAndStaticBodiesStay)
{
    BoxCollider2D& crate = Box("Crate", Vector3f(1, 5, 0), Vector2f(1, 1), Rigidbody2D::kDynamic);
    Rigidbody2D& body = BodyOf(crate);
    body.SetBodyType(Rigidbody2D::kStatic);
    EXPECT_EQ(b2_staticBody, body.GetBody()->GetType());
    // A static body reports no velocity, and the ten steps that follow must not let gravity move
    // it from y = 5.
    EXPECT_EQ(Vector2f(0, 0), body.GetVelocity());
    Steps(10);
    EXPECT_EQ(5.0f, crate.GetGameObject().GetTransform().GetPosition().y);
    body.SetBodyType(Rigidbody2D::kKinematic);
    body.SetVelocity(Vector2f(1, 0));
    Steps(10);
    // Ten steps at speed 1 cover 0.2, which makes a step 0.02 seconds long: 1 + 10 * 0.02 = 1.2.
    // The y check after it shows that gravity does not act on a kinematic body.
    EXPECT_NEAR(1.2f, crate.GetGameObject().GetTransform().GetPosition().x, 1e-4f);
    EXPECT_EQ(5.0f, crate.GetGameObject().GetTransform().GetPosition().y);
    body.SetBodyType(Rigidbody2D::kDynamic);
    // Three type changes must leave one fixture on the box; a second one would mean that a switch
    // added shapes without removing the old ones.
    EXPECT_EQ(1u, crate.GetFixtures().size());
    Steps(1);
    EXPECT_LT(crate.GetGameObject().GetTransform().GetPosition().y, 5.0f);
}

TEST_F(Rigidbody2DTests, ConstraintsHoldPositionAndRotation)
{
    Box("Floor", Vector3f(0, -0.5f, 0), Vector2f(20, 1));
    BoxCollider2D& slider = Box("Slider", Vector3f(0, 3, 0), Vector2f(1, 1), Rigidbody2D::kDynamic);
    Rigidbody2D& body = BodyOf(slider);
    body.SetConstraints(Rigidbody2D::kFreezePositionY);
    body.SetVelocity(Vector2f(2, 0));
    // Twenty steps are 0.4 seconds, so at speed 2 the box slides about 0.8. The bound of 0.5
    // leaves room for losses, while y may stray only 0.01 although gravity pulls on the body.
    Steps(20);
    EXPECT_NEAR(3.0f, slider.GetGameObject().GetTransform().GetPosition().y, 0.01f);
    EXPECT_GT(slider.GetGameObject().GetTransform().GetPosition().x, 0.5f);
    // This replaces the whole mask, so y is released and the box falls while x and the rotation
    // are held.
    body.SetConstraints(Rigidbody2D::kFreezePositionX | Rigidbody2D::kFreezeRotation);
    const float x = slider.GetGameObject().GetTransform().GetPosition().x;
    // Off-centre pushes do not turn a body whose rotation is held.
    body.GetBody()->ApplyLinearImpulse(b2Vec2(0.0f, -1.0f), body.GetBody()->GetWorldPoint(b2Vec2(0.5f, 0.5f)), true);
    // Long enough to fall to the floor and settle. The floor's top is at 0 and the box is 1 high,
    // so its centre comes to rest near 0.5. The angle is compared exactly because a fixed rotation
    // leaves nothing to drift, whereas the held x gets a tolerance.
    Steps(150);
    EXPECT_EQ(0.0f, body.GetBody()->GetAngle());
    EXPECT_NEAR(x, slider.GetGameObject().GetTransform().GetPosition().x, 0.01f);
    EXPECT_TRUE(body.GetBody()->IsFixedRotation());
    EXPECT_NEAR(0.5f, slider.GetGameObject().GetTransform().GetPosition().y, 0.03f);
}

TEST_F(Rigidbody2DTests, BodiesSleepAtRestUnlessToldNeverToAndMoveRotationTurnsInOneStep)
{
    // The floor's top is at y = 0, so both boxes start with a gap of 0.1 and land within the 100
    // steps. They differ only in sleep mode, which is what the two checks compare.
    Box("Floor", Vector3f(0, -0.5f, 0), Vector2f(20, 1));
    BoxCollider2D& crate = Box("Crate", Vector3f(0, 0.6f, 0), Vector2f(1, 1), Rigidbody2D::kDynamic);
    BoxCollider2D& awake = Box("Awake", Vector3f(3, 0.6f, 0), Vector2f(1, 1), Rigidbody2D::kDynamic);
    BodyOf(awake).SetSleepMode(Rigidbody2D::kNeverSleep);
    Steps(100);
    EXPECT_TRUE(BodyOf(crate).IsSleeping());
    EXPECT_FALSE(BodyOf(awake).IsSleeping());
    // Gravity turned on again wakes the sleepers.
    settings->SetGravity(Vector2f(0, -9.81f));
    EXPECT_FALSE(BodyOf(crate).IsSleeping());

    ScopedLogCapture logs;
    Rigidbody2D& floating = BodyOf(Box("Floating", Vector3f(0, 20, 0), Vector2f(1, 1), Rigidbody2D::kDynamic));
    // Without gravity or contacts nothing else changes the motion, so the angle after the step
    // comes from MoveRotation alone.
    floating.SetGravityScale(0.0f);
    // Box2D takes radians per second and GetAngularVelocity returns degrees per second, so 1 is
    // read back as 57.29578.
    floating.GetBody()->SetAngularVelocity(1.0f);
    floating.MoveRotation(45.0f);
    // Until the step has run, scripts read their own angular velocity, not the one that turns the body.
    EXPECT_NEAR(57.29578f, floating.GetAngularVelocity(), 0.1f);
    Steps(1);
    // Box2D's angle is in radians, so the 45 degrees are converted before comparing. At the
    // script's own 1 radian per second, a step of 0.02 seconds would have turned the body by only
    // 0.02.
    EXPECT_NEAR(45.0f * 0.017453292f, floating.GetBody()->GetAngle(), 0.01f);
    // The script's own angular velocity is back after the step.
    EXPECT_NEAR(57.29578f, floating.GetAngularVelocity(), 0.1f);
    Rigidbody2D& wall = BodyOf(Box("Wall", Vector3f(9, 0, 0), Vector2f(1, 1), Rigidbody2D::kStatic));
    wall.MoveRotation(10.0f);
    ASSERT_EQ(1u, logs.Count());
    EXPECT_EQ("Cannot use 'MoveRotation' on a static body.", logs.Messages()[0]);
}

TEST_F(Rigidbody2DTests, ATransformThatIsNotFiniteNeverReachesTheWorld)
{
    BoxCollider2D& crate = Box("Crate", Vector3f(1, 1, 0), Vector2f(1, 1), Rigidbody2D::kDynamic);
    // The bad position goes in through the transform, while the calls after the first steps go
    // straight to the body. Both routes have to keep values that are not finite out of Box2D,
    // where one would spread through the solver.
    crate.GetGameObject().GetTransform().SetPosition(Vector3f(NAN, 1, 0));
    Steps(2);
    EXPECT_TRUE(std::isfinite(BodyOf(crate).GetBody()->GetPosition().x));
    BodyOf(crate).SetVelocity(Vector2f(INFINITY, 0));
    BodyOf(crate).AddForce(Vector2f(NAN, 0), 0);
    BodyOf(crate).SetMass(NAN);
    // The refused mass leaves the earlier value of 1 in place.
    EXPECT_EQ(1.0f, BodyOf(crate).GetMass());
    Steps(2);
    EXPECT_TRUE(std::isfinite(BodyOf(crate).GetBody()->GetPosition().x));
}
}

namespace
{
TEST_F(Rigidbody2DTests, ABodyAddedAboveAnotherBecomesItsParentBody)
{
    GameObject& cart = MakeObject("Cart");
    GameObject& arm = MakeObject("Arm", &cart.GetTransform());
    GameObject& hand = MakeObject("Hand", &arm.GetTransform());
    Rigidbody2D& handBody = AddComponentOf<Rigidbody2D>(hand);
    // No ancestor has a body yet, so the parent link starts out null and the later checks see it
    // change.
    handBody.SetBodyType(Rigidbody2D::kKinematic);
    ASSERT_EQ(nullptr, handBody.GetParentRigidbody());

    // Adding a body has to update the links of bodies that already exist below it, not just its
    // own. The nearest ancestor wins, so the hand passes from the cart to the arm once the arm has
    // a body.
    Rigidbody2D& cartBody = AddComponentOf<Rigidbody2D>(cart);
    EXPECT_EQ(&cartBody, handBody.GetParentRigidbody());
    // The nearer body added later takes over.
    Rigidbody2D& armBody = AddComponentOf<Rigidbody2D>(arm);
    EXPECT_EQ(&armBody, handBody.GetParentRigidbody());
    EXPECT_EQ(&cartBody, armBody.GetParentRigidbody());
}

TEST_F(Rigidbody2DTests, TheBodysMaterialReachesEveryAttachedCollider)
{
    BoxCollider2D& crate = Box("Crate", Vector3f(0, 0, 0), Vector2f(1, 1), Rigidbody2D::kDynamic);
    // The type -1 gives the lid no body of its own, so its fixture lands on the crate's body, as
    // the assertion below confirms.
    BoxCollider2D& lid = Box("Lid", Vector3f(0, 1, 0), Vector2f(1, 0.2f), -1, &crate.GetGameObject().GetTransform());
    Rigidbody2D& body = BodyOf(crate);
    ASSERT_EQ(body.GetBody(), lid.GetFirstBody());
    // Friction is written directly to the fixtures so that the later 0.4 can only come from the
    // material being applied again; without this step, a SetMaterial that did nothing would pass
    // too.
    for (BoxCollider2D* collider : {&crate, &lid})
        collider->GetFixtures()[0]->SetFriction(0.9f);
    body.SetMaterial(PPtr<PhysicsMaterial2D>());
    // No material anywhere: the last resort friction.
    for (BoxCollider2D* collider : {&crate, &lid})
        EXPECT_FLOAT_EQ(0.4f, collider->GetFixtures()[0]->GetFriction());
}
}

namespace
{
// One field of a former version, written with its type tree and read into a rigid body.
template<int Version>
struct FormerRigidbody2D
{
    static const char* GetTypeString() { return "Former"; }
    const char* name;
    bool value;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // This number is what FileVersionAtMost tests in Rigidbody2D::Transfer, so the template
        // argument decides which upgrade branches run.
        transfer.SetVersion(Version);
        transfer.Transfer(value, name);
    }
};

// Builds the type tree first, writes the same value as bytes, then reads both into the body. The
// tree tells the checked read which fields exist; those it lacks keep the body's current values,
// so the state set up before the call matters.
template<int Version>
void ReadInto(FormerRigidbody2D<Version>& stored, Rigidbody2D& body)
{
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(stored, "Base");
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, kSerializedFileTransfer);
    write.Transfer(stored, "Base");
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), kSerializedFileTransfer);
    body.TransferSafeRead(read);
}

TEST_F(Rigidbody2DTests, FormerFixedAngleAndKinematicFlagsReadIntoTheConstraintsAndBodyType)
{
    struct Case
    {
        bool value;
        int constraintsBefore;
        int constraintsAfter;
    };
    // The first case adds the rotation bit to an empty mask (0 to 4). The second removes it from 5
    // and must keep the x bit, giving 1, which shows that the flag alters its own bit and not the
    // whole mask.
    for (const Case c : {Case {true, 0, Rigidbody2D::kFreezeRotation}, Case {false, Rigidbody2D::kFreezeRotation | 1, 1}})
    {
        Rigidbody2D& body = BodyOf(Box("Angle", Vector3f(0, 0, 0), Vector2f(1, 1), Rigidbody2D::kDynamic));
        body.SetConstraints(c.constraintsBefore);
        FormerRigidbody2D<1> fixedAngle {"m_FixedAngle", c.value};
        ReadInto(fixedAngle, body);
        EXPECT_EQ(c.constraintsAfter, body.GetConstraints()) << c.value;
    }
    for (const bool kinematic : {true, false})
    {
        // The body starts with the opposite type, so the check fails if the stored flag is not
        // read.
        Rigidbody2D& body = BodyOf(Box("Kind", Vector3f(0, 0, 0), Vector2f(1, 1), kinematic ? Rigidbody2D::kDynamic : Rigidbody2D::kKinematic));
        FormerRigidbody2D<3> flag {"m_IsKinematic", kinematic};
        ReadInto(flag, body);
        EXPECT_EQ(kinematic ? Rigidbody2D::kKinematic : Rigidbody2D::kDynamic, body.GetBodyType()) << kinematic;
    }
    // The current version keeps neither field.
    Rigidbody2D& current = BodyOf(Box("Current", Vector3f(0, 0, 0), Vector2f(1, 1), Rigidbody2D::kDynamic));
    // Version 4 is past the limit of 3 for the kinematic flag, so the field is ignored although
    // the data holds it, and the body stays dynamic.
    FormerRigidbody2D<4> stale {"m_IsKinematic", true};
    ReadInto(stale, current);
    EXPECT_EQ(Rigidbody2D::kDynamic, current.GetBodyType());
}
}
