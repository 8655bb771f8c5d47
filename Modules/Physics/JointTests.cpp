/*
 * Sets up hinge, fixed, configurable and spring joints through their component setters, then
 * checks either the values that arrive in the PhysX joint or the motion that follows after
 * stepping the simulation. The tests mostly start from a helper that makes a ball and puts the
 * joint on it; with no connected body set, the joint holds the ball to the world. A setter may
 * replace the SDK joint, so references to it are taken after the calls that could do so. The last
 * test is apart from the rest: it writes an older limits record and reads it back as the current
 * type.
 */
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsTesting.h"
#include "Platform/PhysX/PxJoint.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kPi = 3.14159265f;

class JointTests : public PhysicsTests
{
protected:
    // A small ball (not touching anything) with a joint of the given type.
    template<class JointType>
    JointType& Jointed(const char* name, const Vector3f& position, float radius = 0.05f)
    {
        // Several tests dereference the Rigidbody of this object without a null check, so Ball has
        // to supply one.
        GameObject& ball = Ball(name, position, radius);
        return AddComponentOf<JointType>(ball);
    }
    // Rounds in single precision, so results are compared with a tolerance; 90 degrees gives 0.5 *
    // kPi, about 1.5708.
    float Radians(float degrees) const { return degrees / 180.0f * kPi; }
};

// Negating a range also exchanges its ends: min -30 and max 60 must arrive as lower -60 and upper
// 30.
TEST_F(JointTests, HingeLimitsReachTheSDKNegatedClampedAndInRadians)
{
    Zizav::HingeJoint& hinge = Jointed<Zizav::HingeJoint>("Hinge", Vector3f(0, 5, 0));
    // The SDK joint has to exist as soon as the component is added, before any simulation step.
    ASSERT_NE(nullptr, hinge.GetSDKJoint());
    EXPECT_EQ(physx::PxJointConcreteType::eREVOLUTE, hinge.GetSDKJoint()->getConcreteType());
    EXPECT_EQ(0.0f, hinge.GetAngle());

    struct Case
    {
        // Filled in the order min, max, bounciness, bounce velocity, contact distance, with the
        // angles in degrees.
        JointLimits limits;
        float lower, upper, contact; // degrees, degrees, radians
    };
    // In the second row -200 is first clamped to -177 and then negated, which gives the upper
    // limit 177. The contact column shows three outcomes: a distance of 0 becomes 0.2 radians, any
    // bounce forces 0.00001 even though 30 degrees was asked for, and 30 degrees without bounce is
    // converted to about 0.5236.
    const Case cases[] = {
        {{-30.0f, 60.0f, 0.0f, 0.2f, 0.0f}, -60.0f, 30.0f, 0.2f},
        {{-200.0f, 10.0f, 0.0f, 0.2f, 0.0f}, -10.0f, 177.0f, 0.2f},
        {{-30.0f, 60.0f, 0.5f, 0.2f, 30.0f}, -60.0f, 30.0f, 0.00001f},
        {{-30.0f, 60.0f, 0.0f, 0.2f, 30.0f}, -60.0f, 30.0f, Radians(30.0f)},
        // A reversed pair is swapped first.
        {{60.0f, -30.0f, 0.0f, 0.2f, 0.0f}, -60.0f, 30.0f, 0.2f},
    };
    // Limits are switched on before the first values are set, so each SetLimits call must by
    // itself update a joint that is already limited.
    hinge.SetUseLimits(true);
    for (const Case& c : cases)
    {
        hinge.SetLimits(c.limits);
        // Fetched again for each case, so the checks don't rest on a reference taken before the
        // last setter ran.
        const physx::PxRevoluteJoint& revolute = static_cast<const physx::PxRevoluteJoint&>(*hinge.GetSDKJoint());
        EXPECT_NEAR(Radians(c.lower), revolute.getLimit().lower, 1e-5f) << c.limits.min << " " << c.limits.max;
        EXPECT_NEAR(Radians(c.upper), revolute.getLimit().upper, 1e-5f) << c.limits.min << " " << c.limits.max;
        // The tolerance is a tenth of the smallest expected value, 0.00001, so a contact distance
        // of zero would still fail.
        EXPECT_NEAR(c.contact, revolute.getLimit().contactDistance, 1e-6f) << c.limits.bounciness;
        EXPECT_TRUE(revolute.getRevoluteJointFlags().isSet(physx::PxRevoluteJointFlag::eLIMIT_ENABLED));
    }
}

TEST_F(JointTests, HingeMotorAndBreakValuesReachTheSDK)
{
    Zizav::HingeJoint& hinge = Jointed<Zizav::HingeJoint>("Hinge", Vector3f(0, 5, 0));
    hinge.SetUseMotor(true);
    // The fields are target velocity in degrees per second, force limit and free spin. The
    // velocity arrives negated and in radians, 90 becoming -pi/2, while the force passes through
    // unchanged.
    hinge.SetMotor(JointMotor {90.0f, 12.0f, 1});
    const physx::PxRevoluteJoint& revolute = static_cast<const physx::PxRevoluteJoint&>(*hinge.GetSDKJoint());
    EXPECT_NEAR(-kPi / 2.0f, revolute.getDriveVelocity(), 1e-6f);
    EXPECT_EQ(12.0f, revolute.getDriveForceLimit());
    EXPECT_TRUE(revolute.getRevoluteJointFlags().isSet(physx::PxRevoluteJointFlag::eDRIVE_ENABLED));
    EXPECT_TRUE(revolute.getRevoluteJointFlags().isSet(physx::PxRevoluteJointFlag::eDRIVE_FREESPIN));

    float force = 0.0f, torque = 0.0f;
    // Infinity must arrive as the largest finite float. The SDK takes force and torque in one
    // call, so setting the torque afterwards must pass the stored force along again.
    hinge.SetBreakForce(std::numeric_limits<float>::infinity());
    hinge.SetBreakTorque(25.0f);
    revolute.getBreakForce(force, torque);
    EXPECT_EQ(3.4028235e38f, force);
    EXPECT_EQ(25.0f, torque);
    // The back pointer is what leads from an SDK joint to its component.
    EXPECT_EQ(&hinge, revolute.userData);
}

// The choice of SDK joint depends on the settings: a spring without a motor needs the D6 joint,
// and a motor needs the revolute one. Changing the type means making a new SDK joint, which must
// not move the attachment frames.
TEST_F(JointTests, SpringOnlyHingeIsAD6JointAndTheMotorRebuildsItKeepingTheFrames)
{
    Zizav::HingeJoint& hinge = Jointed<Zizav::HingeJoint>("Hinge", Vector3f(0, 5, 0));
    hinge.SetAnchor(Vector3f(0, 1, 0));
    hinge.SetUseSpring(true);
    ASSERT_EQ(physx::PxJointConcreteType::eD6, hinge.GetSDKJoint()->getConcreteType());
    // Held as values, because the joint they are read from is replaced when the motor is switched
    // on.
    const physx::PxTransform pose0 = hinge.GetSDKJoint()->getLocalPose(physx::PxJointActorIndex::eACTOR0);
    const physx::PxTransform pose1 = hinge.GetSDKJoint()->getLocalPose(physx::PxJointActorIndex::eACTOR1);
    // Actor 0 is the ball, so its frame holds the local anchor, y = 1. Actor 1 is the world, where
    // the same point lies at 5 + 1 = 6.
    EXPECT_NEAR(1.0f, pose0.p.y, 1e-6f);
    EXPECT_NEAR(6.0f, pose1.p.y, 1e-6f);
    hinge.SetUseMotor(true);
    ASSERT_EQ(physx::PxJointConcreteType::eREVOLUTE, hinge.GetSDKJoint()->getConcreteType());
    // Compared exactly: even a rounding difference from working the frames out anew would fail.
    EXPECT_TRUE(pose0 == hinge.GetSDKJoint()->getLocalPose(physx::PxJointActorIndex::eACTOR0));
    EXPECT_TRUE(pose1 == hinge.GetSDKJoint()->getLocalPose(physx::PxJointActorIndex::eACTOR1));
}

// Once built as D6, the joint keeps that type when the spring goes off, so switching the spring on
// and off doesn't rebuild it each time. Turning the motor on is what changes it to a revolute
// joint.
TEST_F(JointTests, AD6HingeStaysAD6JointWhileMotorAndSpringAreBothOff)
{
    Zizav::HingeJoint& hinge = Jointed<Zizav::HingeJoint>("Hinge", Vector3f(0, 5, 0));
    hinge.SetSpring(JointSpring {50.0f, 1.0f, 0.0f});
    hinge.SetUseSpring(true);
    ASSERT_EQ(physx::PxJointConcreteType::eD6, hinge.GetSDKJoint()->getConcreteType());
    hinge.SetUseSpring(false);
    // The motor was never on, so this call changes no setting and must not cause a rebuild either.
    hinge.SetUseMotor(false);
    ASSERT_EQ(physx::PxJointConcreteType::eD6, hinge.GetSDKJoint()->getConcreteType());
    // The spring is turned off by zeroing the twist drive, 50 becoming 0, and not by changing the
    // joint type.
    EXPECT_EQ(0.0f, static_cast<const physx::PxD6Joint&>(*hinge.GetSDKJoint()).getDrive(physx::PxD6Drive::eTWIST).stiffness);
    hinge.SetUseMotor(true);
    EXPECT_EQ(physx::PxJointConcreteType::eREVOLUTE, hinge.GetSDKJoint()->getConcreteType());
}

TEST_F(JointTests, AJointCannotConnectItsBodyToItself)
{
    Zizav::FixedJoint& joint = Jointed<Zizav::FixedJoint>("Fixed", Vector3f(0, 5, 0));
    Rigidbody* own = joint.GetGameObject().QueryComponent<Rigidbody>();
    // Has to be in place before the setter runs, or the error would not be captured.
    ScopedLogCapture logs;
    joint.SetConnectedBody(own);
    // Stops the test here on a wrong count, since the next check reads the first entry.
    ASSERT_EQ(1u, logs.Errors().size());
    EXPECT_EQ("A joint can't connect the body to itself.", logs.Errors()[0]);
    // The refused body must not be stored, so the joint stays connected to the world.
    EXPECT_EQ(nullptr, joint.GetConnectedBody());
}

// A bob on a hinge 1 below the pivot: keeps its length, swings with 2 pi sqrt(L / g).
TEST_F(JointTests, APendulumOnAHingeKeepsItsLengthAndSwingsWithThePeriodOfItsLength)
{
    const float length = 1.0f;
    // A small angle keeps the simple period formula valid: at 8 degrees the true period is longer
    // by about 0.1 percent, or 0.002 s, far inside the 0.05 s allowed below.
    const float start = Radians(8.0f);
    const Vector3f pivot(0, 5, 0);
    // The offset is about (0.139, -0.990, 0), whose length is 1, so the bob starts exactly on its
    // circle.
    GameObject& bob = Ball("Bob", pivot + Vector3f(length * std::sin(start), -length * std::cos(start), 0), 0.05f);
    // Angular drag would damp the swing and disturb the measured period.
    bob.QueryComponent<Rigidbody>()->SetAngularDrag(0.0f);
    Zizav::HingeJoint& hinge = AddComponentOf<Zizav::HingeJoint>(bob);
    hinge.SetAxis(Vector3f(0, 0, 1));
    // The anchor is in the bob's own space, so the world pivot is converted first. Without this
    // the hinge would not run through the pivot and the bob would not swing about it.
    hinge.SetAnchor(bob.GetTransform().InverseTransformPoint(pivot));

    std::vector<float> crossings;
    float previousX = bob.GetTransform().GetPosition().x;
    const int steps = 300;
    // Counts from 1 so that i * kStep is the time at the end of step i.
    for (int i = 1; i <= steps; ++i)
    {
        Steps(1);
        const Vector3f p = bob.GetTransform().GetPosition();
        ASSERT_NEAR(length, Magnitude(p - pivot), 0.01f) << "step " << i;
        // Zero counts as not positive, so a bob that lands exactly on x = 0 is recorded as one
        // crossing and not two.
        if ((previousX > 0.0f) != (p.x > 0.0f))
            crossings.push_back(i * kStep);
        previousX = p.x;
    }
    // Four crossings span at least three half swings, and they also keep the divisor below from
    // being zero.
    ASSERT_GE(crossings.size(), 4u);
    // Neighbouring crossings are half a period apart, and n crossings enclose n - 1 halves. Six
    // crossings over 5 s, for example, give 2 * 5 / 5 = 2 s; the expected value for a length of 1
    // is about 2.006 s.
    const float period = 2.0f * (crossings.back() - crossings.front()) / static_cast<float>(crossings.size() - 1);
    EXPECT_NEAR(2.0f * kPi * std::sqrt(length / 9.81f), period, 0.05f);
}

TEST_F(JointTests, AHingeMotorReachesItsTargetVelocity)
{
    // Without gravity and drag the motor alone decides the final speed.
    manager->SetGravity(Vector3f(0, 0, 0));
    Zizav::HingeJoint& hinge = Jointed<Zizav::HingeJoint>("Wheel", Vector3f(0, 5, 0), 0.5f);
    Rigidbody& body = *hinge.GetGameObject().QueryComponent<Rigidbody>();
    body.SetAngularDrag(0.0f);
    hinge.SetAxis(Vector3f(0, 0, 1));
    hinge.SetUseMotor(true);
    // The SDK drive receives the negated velocity, yet the body must turn the positive way about
    // the axis. A lost or doubled negation would show up below as -90.
    hinge.SetMotor(JointMotor {90.0f, 100.0f, 0});
    Steps(100);
    // Degrees per second about the hinge axis.
    EXPECT_NEAR(90.0f, body.GetAngularVelocity().z * 180.0f / kPi, 1.0f);
    // No anchor is set, so the ball must spin in place and not circle around some other point.
    EXPECT_NEAR(0.0f, Magnitude(hinge.GetGameObject().GetTransform().GetPosition() - Vector3f(0, 5, 0)), 0.01f);
}

TEST_F(JointTests, AHingeLimitHoldsTheAngleOfTheBody)
{
    Zizav::HingeJoint& hinge = Jointed<Zizav::HingeJoint>("Door", Vector3f(1, 5, 0));
    // Hung from a pivot 1 to its left: gravity swings it down past the lower limit.
    hinge.SetAxis(Vector3f(0, 0, 1));
    // With the ball at x = 1 this puts the pivot at world (0, 5, 0). The ball hangs on the +X
    // side, so falling is a negative turn about +Z and runs into the limit of -40.
    hinge.SetAnchor(Vector3f(-1, 0, 0));
    hinge.SetUseLimits(true);
    hinge.SetLimits(JointLimits {-40.0f, 20.0f, 0.0f, 0.2f, 0.0f});
    // Starts at the hinge's initial angle and records the deepest point, which the final angle
    // alone would not show.
    float lowest = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        Steps(1);
        lowest = std::min(lowest, hinge.GetAngle());
    }
    EXPECT_NEAR(-40.0f, hinge.GetAngle(), 3.0f);
    // The limit may be overshot for a moment, but by less than 5 degrees.
    EXPECT_GT(lowest, -45.0f);
}

TEST_F(JointTests, AFixedJointBreaksWhenTheLoadExceedsItsBreakForceAndNotBelow)
{
    struct Case
    {
        float breakForce;
        bool breaks;
    };
    for (const Case& c : {Case {40.0f, false}, Case {5.0f, true}})
    {
        // A 1 kg ball held by the world: a load of 9.81 N.
        Zizav::FixedJoint& joint = Jointed<Zizav::FixedJoint>("Held", Vector3f(c.breakForce, 5, 0));
        // The object is taken while the joint still exists: after a break the joint reference
        // dangles but the object lives on. X is the break force, 40 or 5, which keeps the ball
        // left from the first case away from the second.
        GameObject& held = joint.GetGameObject();
        PhysicsRecorder& recorder = AddComponentOf<PhysicsRecorder>(held);
        joint.SetBreakForce(c.breakForce);
        // An ID can still be looked up after the joint is destroyed, when it gives null; a pointer
        // could not be tested that way.
        const int32_t jointID = joint.GetInstanceID();
        Steps(50);
        EXPECT_EQ(c.breaks, Object::IDToPointer(jointID) == nullptr) << c.breakForce;
        EXPECT_EQ(c.breaks ? 1 : 0, recorder.Count("OnJointBreak")) << c.breakForce;
        if (c.breaks)
        {
            ASSERT_EQ(1u, recorder.breakForces.size());
            // The message carries the load that broke the joint, which must lie above the
            // threshold of 5.
            EXPECT_GT(recorder.breakForces[0], c.breakForce);
            // Once free, the ball falls from 5; a joint that merely reported a break would leave
            // it there.
            EXPECT_LT(held.GetTransform().GetPosition().y, 4.0f);
        }
        else
            EXPECT_NEAR(5.0f, held.GetTransform().GetPosition().y, 0.01f);
    }
}

// Three joints break in one step; the first message deactivates an object not yet told.
TEST_F(JointTests, EachBrokenJointGoesRightAfterItsOwnMessageAndAnInactiveOneGoesUntold)
{
    // One entry for each ball; told is set when its break message arrives.
    struct Broken
    {
        GameObject* object;
        int32_t jointID;
        bool told;
    };
    // Static so that the lambda below can reach them without captures. They outlive the test body,
    // hence the clearing before use.
    static std::vector<Broken> s_Broken;
    static std::vector<std::string> s_Faults;
    s_Broken.clear();
    s_Faults.clear();
    for (float x : {0.0f, 3.0f, 6.0f})
    {
        Zizav::FixedJoint& joint = Jointed<Zizav::FixedJoint>("Held", Vector3f(x, 5, 0));
        // Each ball weighs 9.81 N, above this threshold, and all three are loaded alike, so they
        // break in the same step.
        joint.SetBreakForce(5.0f);
        PhysicsRecorder& recorder = AddComponentOf<PhysicsRecorder>(joint.GetGameObject());
        recorder.onMessage = [](PhysicsRecorder& self) {
            // The result is dereferenced without a check, so each object must be listed in
            // s_Broken before the simulation is stepped.
            auto own = std::find_if(s_Broken.begin(), s_Broken.end(), [&self](const Broken& b) { return b.object == self.GetGameObjectPtr(); });
            // The joint must still be alive while its own message is handled, and must be gone by
            // the time the next object is told.
            if (Object::IDToPointer(own->jointID) == nullptr)
                s_Faults.push_back("its own joint was gone before its message");
            for (const Broken& b : s_Broken)
                if (b.told && Object::IDToPointer(b.jointID) != nullptr)
                    s_Faults.push_back("a joint told earlier was still there");
            // Has to be worked out before told is set on the next line; afterwards it would never
            // be true.
            const bool first = std::none_of(s_Broken.begin(), s_Broken.end(), [](const Broken& b) { return b.told; });
            own->told = true;
            if (first)
                for (Broken& b : s_Broken)
                    if (!b.told)
                    {
                        // Deactivates one object whose message is still to come. Its joint must go
                        // all the same, but without a message.
                        b.object->SetActive(false);
                        break;
                    }
        };
        s_Broken.push_back({&joint.GetGameObject(), joint.GetInstanceID(), false});
    }
    // Ends with the step in which the first message arrives, so the checks below also prove that
    // the other two joints were dealt with in that same step.
    for (int i = 0; i < 50 && std::none_of(s_Broken.begin(), s_Broken.end(), [](const Broken& b) { return b.told; }); ++i)
        Steps(1);
    EXPECT_EQ(std::vector<std::string> {}, s_Faults);
    int told = 0;
    for (const Broken& b : s_Broken)
    {
        EXPECT_EQ(nullptr, Object::IDToPointer(b.jointID));
        // The recorder is looked up on the inactive object as well, and is dereferenced unchecked.
        const PhysicsRecorder& recorder = *b.object->QueryComponent<PhysicsRecorder>();
        EXPECT_EQ(b.told ? 1 : 0, recorder.Count("OnJointBreak"));
        told += b.told;
        if (!b.told)
        {
            EXPECT_FALSE(b.object->IsActiveInHierarchy());
        }
    }
    // The first object told silences one of the other two, which leaves 1 + 1 = 2 messages for
    // three broken joints.
    EXPECT_EQ(2, told);
}

// What the six-axis joint in the SDK is given for a configurable joint's settings.
TEST_F(JointTests, AConfigurableJointsSettingsMapOntoTheSixAxisJoint)
{
    using CJ = Zizav::ConfigurableJoint;
    // Plain function pointers are enough because the lambdas in the table capture nothing. The
    // name labels a failing row in the output.
    struct Case
    {
        const char* name;
        void (*set)(CJ&);
        void (*check)(const physx::PxD6Joint&);
    };
    const Case cases[] = {
        {"defaults", [](CJ&) {},
            [](const physx::PxD6Joint& d6) {
                // The values 0 to 5 run through the three linear axes, the twist and the two
                // swings.
                for (int axis = 0; axis < 6; ++axis)
                    EXPECT_EQ(physx::PxD6Motion::eFREE, d6.getMotion(static_cast<physx::PxD6Axis::Enum>(axis))) << axis;
                for (auto drive : {physx::PxD6Drive::eX, physx::PxD6Drive::eY, physx::PxD6Drive::eZ, physx::PxD6Drive::eTWIST, physx::PxD6Drive::eSWING})
                {
                    EXPECT_EQ(0.0f, d6.getDrive(drive).stiffness) << drive;
                    // The force limit is the largest finite float even though the stiffness is
                    // zero, so a stiffness set later isn't capped.
                    EXPECT_EQ(3.4028235e38f, d6.getDrive(drive).forceLimit) << drive;
                }
                EXPECT_FALSE(d6.getConstraintFlags().isSet(physx::PxConstraintFlag::ePROJECTION));
            }},
        {"limited x without a limit",
            [](CJ& j) {
                // A limited axis with a limit of 0 has no room to move, so it is expected as
                // locked and not as a limit of zero width.
                j.SetXMotion(CJ::kLimited);
                j.SetLinearLimit({0.0f, 0.0f, 0.0f});
            },
            [](const physx::PxD6Joint& d6) { EXPECT_EQ(physx::PxD6Motion::eLOCKED, d6.getMotion(physx::PxD6Axis::eX)); }},
        {"limited x within 0.5",
            [](CJ& j) {
                // The limit's fields are distance, bounciness and contact distance. A contact
                // distance of 0 is replaced by 0.2, as for the hinge.
                j.SetXMotion(CJ::kLimited);
                j.SetLinearLimit({0.5f, 0.0f, 0.0f});
            },
            [](const physx::PxD6Joint& d6) {
                EXPECT_EQ(physx::PxD6Motion::eLIMITED, d6.getMotion(physx::PxD6Axis::eX));
                EXPECT_EQ(0.5f, d6.getLinearLimit().value);
                EXPECT_EQ(0.2f, d6.getLinearLimit().contactDistance);
            }},
        {"a bouncy linear limit",
            [](CJ& j) {
                // Any bounce overrides the contact distance, so the 3 asked for here arrives as
                // 0.00001.
                j.SetXMotion(CJ::kLimited);
                j.SetLinearLimit({0.5f, 0.5f, 3.0f});
            },
            [](const physx::PxD6Joint& d6) {
                EXPECT_EQ(0.00001f, d6.getLinearLimit().contactDistance);
                EXPECT_EQ(0.5f, d6.getLinearLimit().restitution);
            }},
        {"limited swing without a limit",
            [](CJ& j) {
                // The swing is locked through its motion, while the cone keeps an angle of pi/2
                // and doesn't get the zero.
                j.SetAngularYMotion(CJ::kLimited);
                j.SetAngularYLimit({0.0f, 0.0f, 0.0f});
            },
            [](const physx::PxD6Joint& d6) {
                EXPECT_EQ(physx::PxD6Motion::eLOCKED, d6.getMotion(physx::PxD6Axis::eSWING1));
                EXPECT_NEAR(1.5707964f, d6.getSwingLimit().yAngle, 1e-6f);
            }},
        {"a twist between equal limits",
            [](CJ& j) {
                // Equal ends leave no range to turn in, so the twist is locked even though the
                // limits themselves, both -30, aren't zero.
                j.SetAngularXMotion(CJ::kLimited);
                j.SetHighAngularXLimit({-30.0f, 0.0f, 0.0f});
                j.SetLowAngularXLimit({-30.0f, 0.0f, 0.0f});
            },
            [](const physx::PxD6Joint& d6) { EXPECT_EQ(physx::PxD6Motion::eLOCKED, d6.getMotion(physx::PxD6Axis::eTWIST)); }},
        {"projection on", [](CJ& j) { j.SetProjectionMode(1); },
            [](const physx::PxD6Joint& d6) { EXPECT_TRUE(d6.getConstraintFlags().isSet(physx::PxConstraintFlag::ePROJECTION)); }},
        {"projection mode 2 counts as none",
            [](CJ& j) {
                // Mode 1 goes first so that the flag is really set and mode 2 has to clear it.
                j.SetProjectionMode(1);
                j.SetProjectionMode(2);
            },
            [](const physx::PxD6Joint& d6) { EXPECT_FALSE(d6.getConstraintFlags().isSet(physx::PxConstraintFlag::ePROJECTION)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CJ& joint = Jointed<CJ>("Jointed", Vector3f(0, 5, 0));
        c.set(joint);
        ASSERT_NE(nullptr, joint.GetSDKJoint());
        // The SDK joint is read after the settings are applied, so a rebuild caused by one of them
        // is seen. The cast relies on configurable joints being built as D6.
        c.check(static_cast<const physx::PxD6Joint&>(*joint.GetSDKJoint()));
        // Removes the ball at once, because the next row puts another in the same place and the
        // two would push each other apart.
        DestroyObjectImmediate(&joint.GetGameObject());
    }
}

// A target set while the joint is not built is only stored; the next build takes it.
TEST_F(JointTests, ATargetPositionSetBeforeTheJointIsBuiltReachesItWhenItIs)
{
    Zizav::ConfigurableJoint& joint = Jointed<Zizav::ConfigurableJoint>("Jointed", Vector3f(0, 5, 0));
    GameObject& object = joint.GetGameObject();
    // Deactivating the object releases the SDK joint, while the component and its settings stay.
    object.SetActive(false);
    ASSERT_EQ(nullptr, joint.GetSDKJoint());
    joint.SetTargetPosition(Vector3f(0, 0.25f, 0));
    // The getter must answer from the stored value, as there is no SDK joint to ask.
    EXPECT_EQ(Vector3f(0, 0.25f, 0), joint.GetTargetPosition());
    object.SetActive(true);
    ASSERT_NE(nullptr, joint.GetSDKJoint());
    EXPECT_EQ(physx::PxVec3(0, 0.25f, 0), static_cast<const physx::PxD6Joint&>(*joint.GetSDKJoint()).getDrivePosition().p);
}

TEST_F(JointTests, AConfigurableJointWithOneLimitedLinearAxisSlidesWithinItsLimit)
{
    Zizav::ConfigurableJoint& joint = Jointed<Zizav::ConfigurableJoint>("Slider", Vector3f(0, 5, 0));
    // Along world Y only, at most 0.5 from where it started.
    joint.SetAxis(Vector3f(0, 1, 0));
    // The joint's X axis now lies along world Y and its second axis along world X, so the X motion
    // set next is the vertical one.
    joint.SetSecondaryAxis(Vector3f(1, 0, 0));
    joint.SetXMotion(Zizav::ConfigurableJoint::kLimited);
    // Locks the other five axes, leaving the slide along the joint's X as the single freedom.
    for (auto set : {&Zizav::ConfigurableJoint::SetYMotion, &Zizav::ConfigurableJoint::SetZMotion, &Zizav::ConfigurableJoint::SetAngularXMotion,
             &Zizav::ConfigurableJoint::SetAngularYMotion, &Zizav::ConfigurableJoint::SetAngularZMotion})
        (joint.*set)(Zizav::ConfigurableJoint::kLocked);
    joint.SetLinearLimit(SoftJointLimit {0.5f, 0.0f, 0.0f});
    GameObject& slider = joint.GetGameObject();
    float lowest = 5.0f;
    for (int i = 0; i < 100; ++i)
    {
        // A force lasts for one step and so is added again each time. It pushes against a locked
        // axis, which makes the check on x meaningful.
        slider.QueryComponent<Rigidbody>()->AddForce(Vector3f(3, 0, 0), kForceModeForce);
        Steps(1);
        const Vector3f p = slider.GetTransform().GetPosition();
        lowest = std::min(lowest, p.y);
        ASSERT_NEAR(0.0f, p.x, 0.01f) << i;
    }
    // Gravity pulls the ball to the end of its travel, 5 - 0.5 = 4.5; the next check allows an
    // overshoot of 0.05 on the way.
    EXPECT_NEAR(4.5f, slider.GetTransform().GetPosition().y, 0.03f);
    EXPECT_GT(lowest, 4.45f);
}

TEST_F(JointTests, ASpringJointOscillatesAboutItsRestDistance)
{
    Zizav::SpringJoint& spring = Jointed<Zizav::SpringJoint>("Weight", Vector3f(0, 4, 0), 0.1f);
    // Automatic anchoring is turned off so that the anchor given next is used, 1 above the weight.
    spring.SetAutoConfigureConnectedAnchor(false);
    spring.SetConnectedAnchor(Vector3f(0, 5, 0));
    spring.SetSpring(100.0f);
    // With no damper the oscillation doesn't die away, and with no tolerance the spring pulls as
    // soon as the band is left.
    spring.SetDamper(0.0f);
    spring.SetTolerance(0.0f);
    // Max 1, min 1 in the wrong order: the band is still [1, 1].
    spring.SetMinDistance(1.0f);
    spring.SetMaxDistance(1.0f);
    const physx::PxDistanceJoint& sdk = static_cast<const physx::PxDistanceJoint&>(*spring.GetSDKJoint());
    EXPECT_EQ(1.0f, sdk.getMinDistance());
    EXPECT_EQ(100.0f, sdk.getStiffness());
    GameObject& weight = spring.GetGameObject();
    // Balance of spring and weight for 1 kg: 100 * x = 9.81, so the rest length is 1.0981.
    // Starting at 1.0, the weight should swing between about 1.0 and 1.196.
    const float rest = 1.0f + 9.81f / 100.0f;
    float shortest = 10.0f, longest = 0.0f, sum = 0.0f;
    const int steps = 200;
    for (int i = 0; i < steps; ++i)
    {
        Steps(1);
        const float d = 5.0f - weight.GetTransform().GetPosition().y;
        shortest = std::min(shortest, d);
        longest = std::max(longest, d);
        sum += d;
    }
    // Averaging over many swings gives the middle of the motion; the two checks after it prove
    // that the weight really moves to both sides.
    EXPECT_NEAR(rest, sum / steps, 0.03f);
    EXPECT_LT(shortest, rest - 0.05f);
    EXPECT_GT(longest, rest + 0.05f);
}

TEST_F(JointTests, SpringSettersClampAndOrderTheBand)
{
    Zizav::SpringJoint& spring = Jointed<Zizav::SpringJoint>("Weight", Vector3f(0, 4, 0));
    // Negative stiffness is raised to 0, and a distance of 1e38 is cut to about 3.4e36.
    spring.SetSpring(-1.0f);
    EXPECT_EQ(0.0f, spring.GetSpring());
    spring.SetMinDistance(1e38f);
    EXPECT_EQ(3.4028230e36f, spring.GetMinDistance());
    // Leaves the pair as min 5, max 2; the SDK must receive it sorted, as 2 and 5.
    spring.SetMinDistance(5.0f);
    spring.SetMaxDistance(2.0f);
    const physx::PxDistanceJoint& sdk = static_cast<const physx::PxDistanceJoint&>(*spring.GetSDKJoint());
    EXPECT_EQ(2.0f, sdk.getMinDistance());
    EXPECT_EQ(5.0f, sdk.getMaxDistance());
}

TEST_F(JointTests, ABrokenSpringJointIsReleasedAndMadeAgainWithItsSettings)
{
    Zizav::SpringJoint& spring = Jointed<Zizav::SpringJoint>("Weight", Vector3f(0, 4, 0));
    spring.SetSpring(40.0f);
    spring.SetMinDistance(3.0f);
    spring.SetMaxDistance(1.0f);
    // Sets the SDK's own broken flag by hand, so the state is reached without any load or
    // simulation step.
    spring.GetSDKJoint()->setConstraintFlag(physx::PxConstraintFlag::eBROKEN, true);
    ASSERT_TRUE(spring.IsBroken());
    // While broken the setters store only.
    spring.SetSpring(50.0f);
    // Loading must release the broken SDK joint and build a new one. The new one shows the
    // stiffness of 50 stored while broken, and the pair 3 and 1 in sorted order.
    spring.OnLoaded(0);
    ASSERT_NE(nullptr, spring.GetSDKJoint());
    EXPECT_FALSE(spring.IsBroken());
    const physx::PxDistanceJoint& sdk = static_cast<const physx::PxDistanceJoint&>(*spring.GetSDKJoint());
    EXPECT_EQ(50.0f, sdk.getStiffness());
    EXPECT_EQ(1.0f, sdk.getMinDistance());
    EXPECT_EQ(3.0f, sdk.getMaxDistance());
    // Used as a mask, so that other flag bits on the joint don't matter; these three must all be
    // set.
    const physx::PxU16 band = static_cast<physx::PxU16>(physx::PxDistanceJointFlag::eMIN_DISTANCE_ENABLED | physx::PxDistanceJointFlag::eMAX_DISTANCE_ENABLED |
                                                        physx::PxDistanceJointFlag::eSPRING_ENABLED);
    EXPECT_EQ(band, sdk.getDistanceJointFlags().bits & band);
}
}

namespace
{
// The hinge limits record of older data: a bounce per end, no bounciness.
struct OldJointLimits
{
    // The record is written under the name of the current type, so the reader sees it as
    // JointLimits with different fields.
    static const char* GetTypeString() { return "JointLimits"; }
    float min = -20.0f, max = 30.0f, minBounce = 0.25f, maxBounce = 0.75f, bounceMinVelocity = 0.5f, contactDistance = 0.0f;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // These names go into the type tree, and the reader matches fields by them.
        transfer.Transfer(min, "min");
        transfer.Transfer(max, "max");
        transfer.Transfer(minBounce, "minBounce");
        transfer.Transfer(maxBounce, "maxBounce");
        transfer.Transfer(bounceMinVelocity, "bounceMinVelocity");
        transfer.Transfer(contactDistance, "contactDistance");
    }
};

TEST(JointLimitsReading, OlderLimitsTakeTheLargerOfTheirTwoBouncesAsBounciness)
{
    OldJointLimits old;
    // The tree describes the old layout and the byte array holds the values; both come from the
    // same Transfer method, so they agree.
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(old, "Base");
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, kSerializedFileTransfer);
    write.Transfer(old, "Base");

    JointLimits limits;
    // Reads with the old tree, since the bytes don't follow the current layout of JointLimits.
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), kSerializedFileTransfer);
    read.Transfer(limits, "Base");
    EXPECT_EQ(-20.0f, limits.min);
    EXPECT_EQ(30.0f, limits.max);
    // The larger of 0.25 and 0.75.
    EXPECT_EQ(0.75f, limits.bounciness);
    EXPECT_EQ(0.5f, limits.bounceMinVelocity);
}
}
