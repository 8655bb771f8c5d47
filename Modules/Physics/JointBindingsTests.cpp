/*
 * Runs the physics script calls against real components and checks what the engine side kept. Most
 * tests create a native component, take its script wrapper, set a property through the wrapper,
 * then read it back through the script getter, the native getter or both, so a fault in one
 * direction cannot hide behind the other. The rest resolve internal calls by name, either to call
 * them with raw integers or to check that they are registered. The fixture registers the physics
 * script module before each test, and the drive test also steps the simulation.
 */
#include "Modules/Physics/PhysicsTesting.h"
#include "Platform/PhysX/PxJoint.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <cmath>
#include <string>

namespace
{
namespace Script = ZizavEngine;

// GoogleTest builds a new fixture for each test, so components made in one test are not shared
// with the next.
class JointBindingsTests : public PhysicsTests
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the script module is registered on top of it.
        PhysicsTests::SetUp();
        RegisterZizavEnginePhysicsModule();
    }

    // Gives the script-side object that stands for a native component. The template argument has
    // to name the script class matching that component's type, because the wrapper is cast to it.
    template<class ScriptClass>
    static ScriptClass* Wrap(Object& native)
    {
        return plat::do2rur::As<ScriptClass>(Scripting::ScriptingWrapperFor(&native));
    }

    // A weightless ball on a configurable joint to the world, free to slide along world Y only.
    Zizav::ConfigurableJoint& Slider(const Vector3f& position)
    {
        GameObject& ball = Ball("Piston", position, 0.05f);
        // Without gravity the joint's own drive is what moves the ball, so the distance measured
        // in the drive test is not mixed with sag under weight.
        ball.QueryComponent<Rigidbody>()->SetUseGravity(false);
        // The joint comes back with the motions it was created with. A test that needs locked axes
        // sets them itself, as the drive test does.
        return AddComponentOf<Zizav::ConfigurableJoint>(ball);
    }
};

// Runs one script call and returns the class name of the managed exception it raised, without the
// namespace. An empty string means nothing was raised, so comparing with an expected name fails in
// that case too. The plain function pointer accepts only lambdas without captures, which is why
// the joint is passed separately.
std::string RaisedClassName(void (*call)(Script::ConfigurableJoint*), Script::ConfigurableJoint* target)
{
    try
    {
        call(target);
    }
    catch (plat::do2rur::ManagedException& e)
    {
        return do2rur_class_get_name(do2rur_object_get_class(e.Get()));
    }
    return "";
}

// Sends out-of-range values through each setter and expects the limited value back. Exact
// comparison is right here, because each stored number is either the input itself or a bound, with
// no arithmetic in between.
TEST_F(JointBindingsTests, ConfigurableJointRecordsReachTheJointClampedAndReadBackExactly)
{
    Zizav::ConfigurableJoint& native = Slider(Vector3f(0, 5, 0));
    Script::ConfigurableJoint* joint = Wrap<Script::ConfigurableJoint>(native);
    ASSERT_NE(joint, nullptr);

    // The first row of fields is what the script sets; the second is what the joint should hold
    // afterwards.
    struct LimitCase
    {
        float limit, bounciness, contactDistance;
        float storedLimit, storedBounciness, storedContactDistance;
    };
    // A limit of exactly 0 stays 0, but the tiny 0.0001 is raised to 0.001. Bounciness is held to
    // 0..1, so 3 becomes 1 and -0.5 becomes 0, and a contact distance of -1 becomes 0.
    const LimitCase linearCases[] = {
        {0.0f, 0.5f, 0.1f, 0.0f, 0.5f, 0.1f},
        {0.0001f, 3.0f, -1.0f, 0.001f, 1.0f, 0.0f},
        {1.25f, -0.5f, 2.0f, 1.25f, 0.0f, 2.0f},
    };
    for (const LimitCase& c : linearCases)
    {
        Script::SoftJointLimit limit {};
        limit.set_limit(c.limit);
        limit.set_bounciness(c.bounciness);
        // Contact distance is written straight to the field, while the other two values go through
        // the record's setters.
        limit.m_ContactDistance = c.contactDistance;
        joint->set_linearLimit(limit);
        const Script::SoftJointLimit read = joint->get_linearLimit();
        EXPECT_EQ(c.storedLimit, read.get_limit()) << c.limit;
        EXPECT_EQ(c.storedBounciness, read.m_Bounciness) << c.limit;
        EXPECT_EQ(c.storedContactDistance, read.m_ContactDistance) << c.limit;
        // Reading the native joint as well catches a setter and getter that agree with each other
        // but misplace the value in the engine.
        EXPECT_EQ(c.storedLimit, native.GetLinearLimit().limit) << c.limit;
    }

    // The low twist limit stays within -177..177 and below the high one (0 here).
    Script::SoftJointLimit low {};
    low.set_limit(-500.0f);
    joint->set_lowAngularXLimit(low);
    EXPECT_EQ(-177.0f, joint->get_lowAngularXLimit().get_limit());
    // The high limit is still 0 at this point, so 30 is cut down to 0 although it lies well within
    // -177..177.
    low.set_limit(30.0f);
    joint->set_lowAngularXLimit(low);
    EXPECT_EQ(0.0f, joint->get_lowAngularXLimit().get_limit());
    // The high one stays within -177..177; a low one below it then keeps its value.
    Script::SoftJointLimit high {};
    high.set_limit(500.0f);
    joint->set_highAngularXLimit(high);
    EXPECT_EQ(177.0f, joint->get_highAngularXLimit().get_limit());
    // Raising the high limit to 100 makes room for the low limit that is set again below.
    high.set_limit(100.0f);
    joint->set_highAngularXLimit(high);
    EXPECT_EQ(100.0f, joint->get_highAngularXLimit().get_limit());
    EXPECT_EQ(100.0f, native.GetHighAngularXLimit().limit);
    // The script record still holds 30, since the earlier call limited only the joint's copy. With
    // the high limit now at 100, the same record is stored unchanged.
    joint->set_lowAngularXLimit(low);
    EXPECT_EQ(30.0f, joint->get_lowAngularXLimit().get_limit());

    Script::SoftJointLimitSpring spring {};
    // 0.1 has no exact binary form, but the same float has to come back bit for bit. The negative
    // damper becomes 0.
    spring.set_spring(0.1f);
    spring.set_damper(-2.0f);
    joint->set_linearLimitSpring(spring);
    EXPECT_EQ(0.1f, joint->get_linearLimitSpring().m_Spring);
    EXPECT_EQ(0.0f, joint->get_linearLimitSpring().m_Damper);
    spring.set_damper(4.0f);
    // The changed record goes to a different property, and the native getter shows that the damper
    // arrived there.
    joint->set_angularXLimitSpring(spring);
    EXPECT_EQ(4.0f, native.GetAngularXLimitSpring().damper);

    Script::JointDrive drive {};
    drive.set_positionSpring(1000.0f);
    drive.set_positionDamper(5.0f);
    // Infinity is not stored as such: the drive holds kLargestValue, a finite number slightly
    // under the largest float.
    drive.set_maximumForce(__builtin_inff());
    joint->set_xDrive(drive);
    EXPECT_EQ(1000.0f, joint->get_xDrive().m_PositionSpring);
    EXPECT_EQ(5.0f, joint->get_xDrive().m_PositionDamper);
    EXPECT_EQ(Zizav::Joint::kLargestValue, joint->get_xDrive().m_MaximumForce);
    // The same record now goes to the y drive with a spring of -1, which is stored as 0. The x
    // drive must still hold 1000, which shows that the two drives do not share storage.
    drive.set_positionSpring(-1.0f);
    joint->set_yDrive(drive);
    EXPECT_EQ(0.0f, native.GetYDrive().positionSpring);
    EXPECT_EQ(1000.0f, native.GetXDrive().positionSpring);

    // Each group of three gets the distinct values 0, 1 and 2, so a setter wired to the wrong axis
    // of its group would show.
    joint->set_xMotion(0);
    joint->set_yMotion(1);
    joint->set_zMotion(2);
    joint->set_angularXMotion(0);
    joint->set_angularYMotion(1);
    joint->set_angularZMotion(2);
    EXPECT_EQ(0, native.GetXMotion());
    EXPECT_EQ(1, native.GetYMotion());
    EXPECT_EQ(2, native.GetZMotion());
    EXPECT_EQ(0, native.GetAngularXMotion());
    EXPECT_EQ(1, native.GetAngularYMotion());
    EXPECT_EQ(2, native.GetAngularZMotion());

    // An infinite component is limited with its sign kept, and the finite ones pass through
    // untouched.
    joint->set_targetPosition(Script::Vector3 {-__builtin_inff(), 2.0f, 0.5f});
    EXPECT_EQ(Vector3f(-Zizav::Joint::kLargestValue, 2.0f, 0.5f), native.GetTargetPosition());
    joint->set_projectionMode(1);
    // A negative projection distance is stored as 0, while the angle of 45 below is kept as given.
    joint->set_projectionDistance(-1.0f);
    joint->set_projectionAngle(45.0f);
    joint->set_configuredInWorldSpace(true);
    EXPECT_EQ(1, native.GetProjectionMode());
    EXPECT_EQ(0.0f, native.GetProjectionDistance());
    EXPECT_EQ(45.0f, native.GetProjectionAngle());
    EXPECT_TRUE(native.GetConfiguredInWorldSpace());
}

// Checks that the values set from script really steer the simulation, not only that they read
// back.
TEST_F(JointBindingsTests, APositionDriveMovesTheBodyToItsTargetWithinTheLimit)
{
    struct Case
    {
        // The target is the y offset given to the drive; the expected distance is how far the ball
        // should end up from its starting height of 5.
        float target;
        float expectedDistance;
    };
    // A target beyond the 1 unit limit stops at the limit.
    for (const Case c : {Case {0.5f, 0.5f}, Case {3.0f, 1.0f}})
    {
        // Each case builds its own ball at the same start, so the second run does not inherit the
        // position or speed of the first.
        Zizav::ConfigurableJoint& native = Slider(Vector3f(0, 5, 0));
        Script::ConfigurableJoint* joint = Wrap<Script::ConfigurableJoint>(native);
        // Motion 0 locks an axis and 1 holds it within the limit, so y is the one direction in
        // which the ball can move.
        joint->set_xMotion(0);
        joint->set_yMotion(1);
        joint->set_zMotion(0);
        joint->set_angularXMotion(0);
        joint->set_angularYMotion(0);
        joint->set_angularZMotion(0);
        Script::SoftJointLimit limit {};
        // The limit applies to the limited y axis: a target of 0.5 lies inside it, while a target
        // of 3 is stopped at 1.
        limit.set_limit(1.0f);
        joint->set_linearLimit(limit);
        Script::JointDrive drive {};
        drive.set_positionSpring(1000.0f);
        // The damper takes the swing out of the stiff spring, so that the ball has come to rest
        // when it is measured.
        drive.set_positionDamper(50.0f);
        drive.set_maximumForce(__builtin_inff());
        joint->set_yDrive(drive);
        joint->set_targetPosition(Script::Vector3 {0.0f, c.target, 0.0f});
        Steps(150);
        const Vector3f p = native.GetGameObject().GetTransform().GetPosition();
        // The locked axes may drift by no more than 0.01, because the solver holds a joint
        // approximately rather than exactly.
        EXPECT_NEAR(0.0f, p.x, 0.01f) << c.target;
        EXPECT_NEAR(0.0f, p.z, 0.01f) << c.target;
        // The absolute value checks the distance and leaves the direction open: for the first case
        // both 4.5 and 5.5 would pass, within 0.05.
        EXPECT_NEAR(c.expectedDistance, std::fabs(p.y - 5.0f), 0.05f) << c.target;
        // Removes the ball before the next case puts another one in the same place.
        DestroyGameObjectHierarchy(native.GetGameObject());
    }
}

TEST_F(JointBindingsTests, JointAndSpringGettersReadTheStoredValues)
{
    GameObject& ball = Ball("Weight", Vector3f(0, 5, 0), 0.1f);
    Zizav::SpringJoint& native = AddComponentOf<Zizav::SpringJoint>(ball);
    Script::SpringJoint* spring = Wrap<Script::SpringJoint>(native);
    // The negative damper is stored as 0, and the getter has to report that stored value rather
    // than the one given.
    spring->set_damper(-3.0f);
    spring->set_minDistance(0.25f);
    spring->set_autoConfigureConnectedAnchor(false);
    spring->set_enablePreprocessing(false);
    EXPECT_EQ(0.0f, spring->get_damper());
    EXPECT_EQ(0.25f, spring->get_minDistance());
    EXPECT_FALSE(spring->get_autoConfigureConnectedAnchor());
    EXPECT_FALSE(spring->get_enablePreprocessing());
    // Turning the flag back on shows that the getter follows the stored value; one that returned
    // false regardless would pass the check before this.
    spring->set_autoConfigureConnectedAnchor(true);
    EXPECT_TRUE(spring->get_autoConfigureConnectedAnchor());
}

// The engine keeps five of the record's fields: the two former bounce fields come back 0.
TEST_F(JointBindingsTests, AHingesLimitsComeBackNormalisedWithoutTheirFormerBounceFields)
{
    GameObject& ball = Ball("Flap", Vector3f(0, 5, 0), 0.1f);
    Zizav::HingeJoint& native = AddComponentOf<Zizav::HingeJoint>(ball);
    Script::HingeJoint* hinge = Wrap<Script::HingeJoint>(native);
    Script::JointLimits limits {};
    // The limits are given in the wrong order on purpose, 60 as the minimum and -30 as the
    // maximum.
    limits.set_min(60.0f);
    limits.set_max(-30.0f);
    // Each remaining field gets its own value, so two fields exchanged in the conversion would be
    // noticed.
    limits.m_Bounciness = 0.5f;
    limits.m_BounceMinVelocity = 0.25f;
    limits.m_ContactDistance = 2.0f;
    limits.minBounce = 0.75f;
    limits.maxBounce = 0.125f;
    hinge->set_limits(limits);
    const Script::JointLimits back = hinge->get_limits();
    // Swapped into order on the way in.
    EXPECT_EQ(-30.0f, back.m_Min);
    EXPECT_EQ(60.0f, back.m_Max);
    EXPECT_EQ(0.5f, back.m_Bounciness);
    EXPECT_EQ(0.25f, back.m_BounceMinVelocity);
    EXPECT_EQ(2.0f, back.m_ContactDistance);
    // 0.75 and 0.125 went in. Zeros here show that the returned record is built from the engine's
    // fields and does not echo the script's.
    EXPECT_EQ(0.0f, back.minBounce);
    EXPECT_EQ(0.0f, back.maxBounce);
    EXPECT_EQ(-30.0f, native.GetLimits().min);
    EXPECT_EQ(0.5f, native.GetLimits().bounciness);
}

// A hinge's spring keeps its target within -180..180 and its spring and damper at 0 or more; an
// infinite break force reads back as given while the physics joint holds the largest float.
TEST_F(JointBindingsTests, AHingesSpringIsClampedAndAnInfiniteBreakForceReadsBackInfinite)
{
    GameObject& ball = Ball("Flap", Vector3f(0, 5, 0), 0.1f);
    Zizav::HingeJoint& native = AddComponentOf<Zizav::HingeJoint>(ball);
    Script::HingeJoint* hinge = Wrap<Script::HingeJoint>(native);
    const struct
    {
        // The values in each row are spring, damper and target position, first as given and then
        // as expected back. A target of 270 is cut to 180 and not wrapped round to -90.
        Script::JointSpring given, stored;
    } cases[] = {
        {{10.0f, 2.0f, 270.0f}, {10.0f, 2.0f, 180.0f}},
        {{10.0f, -2.0f, -270.0f}, {10.0f, 0.0f, -180.0f}},
        {{-1.0f, 0.5f, 45.0f}, {0.0f, 0.5f, 45.0f}},
    };
    for (const auto& c : cases)
    {
        hinge->set_spring(c.given);
        const Script::JointSpring back = hinge->get_spring();
        // The given target position labels a failure because it differs in each of the three rows.
        EXPECT_EQ(c.stored.spring, back.spring) << c.given.targetPosition;
        EXPECT_EQ(c.stored.damper, back.damper) << c.given.targetPosition;
        EXPECT_EQ(c.stored.targetPosition, back.targetPosition) << c.given.targetPosition;
        EXPECT_EQ(c.stored.targetPosition, native.GetSpring().targetPosition) << c.given.targetPosition;
    }

    // The component keeps the infinity for the getter, while the SDK joint is handed a finite
    // limit.
    hinge->set_breakForce(__builtin_inff());
    EXPECT_EQ(__builtin_inff(), hinge->get_breakForce());
    float force = 0.0f, torque = 0.0f;
    // An assertion, not an expectation: the next line calls through this pointer, so the test has
    // to stop if no SDK joint was made.
    ASSERT_NE(nullptr, native.GetSDKJoint());
    // The SDK fills both arguments. Only the force was changed, so only the force is compared.
    native.GetSDKJoint()->getBreakForce(force, torque);
    // This is the largest float itself, unlike the drive's maximum force, which is held to the
    // slightly smaller kLargestValue.
    EXPECT_EQ(3.4028235e38f, force);
}

TEST_F(JointBindingsTests, ADestroyedJointRaisesANullReference)
{
    Zizav::ConfigurableJoint& native = Slider(Vector3f(0, 5, 0));
    // The wrapper has to be taken while the joint is alive. After the destruction below, the
    // native reference must not be used again, but the script object still exists and can be
    // called.
    Script::ConfigurableJoint* joint = Wrap<Script::ConfigurableJoint>(native);
    DestroyGameObjectHierarchy(native.GetGameObject());
    EXPECT_EQ("NullReferenceException", RaisedClassName([](Script::ConfigurableJoint* j) { j->set_xMotion(1); }, joint));
    // A record getter has to raise too. The native joint is looked up before anything is written
    // to the caller's record, so no values are made up for a dead joint.
    EXPECT_EQ("NullReferenceException", RaisedClassName([](Script::ConfigurableJoint* j) { j->get_xDrive(); }, joint));
}
}

namespace
{
// A boolean crosses to the engine as a 32-bit integer, and any value but 0 is true (also one
// whose low byte is 0).
TEST_F(JointBindingsTests, BooleanArgumentsArriveAsIntegersAndAnyNonZeroValueIsTrue)
{
    // One slider, its ball's body and collider, and a separate hinge supply the targets for the
    // table of setters below.
    Zizav::ConfigurableJoint& slider = Slider(Vector3f(0, 5, 0));
    GameObject& ball = slider.GetGameObject();
    Rigidbody& body = *ball.QueryComponent<Rigidbody>();
    SphereCollider& collider = *ball.QueryComponent<SphereCollider>();
    Zizav::HingeJoint& hinge = AddComponentOf<Zizav::HingeJoint>(Ball("Flap", Vector3f(3, 5, 0), 0.1f));
    // Each row joins a setter's registered name, the object to call it on and a native reader for
    // the same flag. The casts in the readers are unchecked, so the object in a row has to be of
    // the type its reader names.
    const struct
    {
        const char* name;
        Object& target;
        bool (*read)(Object&);
    } setters[] = {
        {"Rigidbody::set_isKinematic", body, [](Object& o) { return static_cast<Rigidbody&>(o).GetIsKinematic(); }},
        {"Rigidbody::set_useGravity", body, [](Object& o) { return static_cast<Rigidbody&>(o).GetUseGravity(); }},
        {"Rigidbody::set_detectCollisions", body, [](Object& o) { return static_cast<Rigidbody&>(o).GetDetectCollisions(); }},
        {"Collider::set_isTrigger", collider, [](Object& o) { return static_cast<Collider&>(o).GetIsTrigger(); }},
        {"Collider::set_enabled", collider, [](Object& o) { return static_cast<Collider&>(o).GetEnabled(); }},
        {"Joint::set_enableCollision", hinge, [](Object& o) { return static_cast<Zizav::Joint&>(o).GetEnableCollision(); }},
        {"Joint::set_autoConfigureConnectedAnchor", hinge, [](Object& o) { return static_cast<Zizav::Joint&>(o).GetAutoConfigureConnectedAnchor(); }},
        {"Joint::set_enablePreprocessing", hinge, [](Object& o) { return static_cast<Zizav::Joint&>(o).GetEnablePreprocessing(); }},
        {"HingeJoint::set_useMotor", hinge, [](Object& o) { return static_cast<Zizav::HingeJoint&>(o).GetUseMotor(); }},
        {"HingeJoint::set_useLimits", hinge, [](Object& o) { return static_cast<Zizav::HingeJoint&>(o).GetUseLimits(); }},
        {"HingeJoint::set_useSpring", hinge, [](Object& o) { return static_cast<Zizav::HingeJoint&>(o).GetUseSpring(); }},
        {"ConfigurableJoint::set_configuredInWorldSpace", slider, [](Object& o) { return static_cast<Zizav::ConfigurableJoint&>(o).GetConfiguredInWorldSpace(); }},
    };
    for (const auto& setter : setters)
    {
        // Resolving the call by name goes round the script class, whose bool parameter could not
        // carry values such as 2 or 0x100.
        const void* native = do2rur_resolve_internal_call((std::string("ZizavEngine.") + setter.name).c_str());
        ASSERT_NE(nullptr, native) << setter.name;
        // The registered pointer carries no type, so this signature has to match the bound
        // function: the wrapper, then a 32-bit integer.
        const auto set = reinterpret_cast<void (*)(ScriptingObjectPtr, std::int32_t)>(const_cast<void*>(native));
        ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(&setter.target);
        // A 0 comes before each non-zero value, so each of those has to switch the flag on by
        // itself. 0x100 catches a setter that looks only at the low byte, and -1 covers a value
        // with all bits set.
        for (const std::int32_t value : {0, 2, 0, 0x100, 0, -1})
        {
            set(wrapper, value);
            EXPECT_EQ(value != 0, setter.read(setter.target)) << setter.name << " " << value;
        }
    }

    // Ignoring a collision needs a second collider, so it is tested apart from the setters, which
    // take one object and a value.
    BoxCollider& other = *Box("Wall", Vector3f(0, 0, 0), Vector3f(1, 1, 1), false).QueryComponent<BoxCollider>();
    const auto ignore = reinterpret_cast<void (*)(ScriptingObjectPtr, ScriptingObjectPtr, std::int32_t)>(
        const_cast<void*>(do2rur_resolve_internal_call("ZizavEngine.Physics::IgnoreCollision")));
    // The pair is ignored, restored and ignored again. Starting with 0x100 makes a reading of the
    // low byte alone fail at once.
    for (const std::int32_t value : {0x100, 0, 2})
    {
        ignore(Scripting::ScriptingWrapperFor(&collider), Scripting::ScriptingWrapperFor(&other), value);
        EXPECT_EQ(value != 0, collider.IsIgnoring(&other)) << value;
    }
}

// Every internal call of the physics and joint script members is registered under its name,
// and the spring joint's spring has no getter.
TEST_F(JointBindingsTests, EveryPhysicsInternalCallIsRegisteredAndTheSpringHasNoGetter)
{
    // The names are kept by hand and leave out the "ZizavEngine." prefix, which the loop adds. A
    // renamed call has to be changed here as well.
    const char* const names[] = {"Physics::INTERNAL_CALL_Internal_Raycast", "Physics::INTERNAL_CALL_Internal_CapsuleCast",
        "Physics::INTERNAL_CALL_Internal_RaycastTest", "Physics::INTERNAL_CALL_RaycastAll", "Physics::INTERNAL_CALL_OverlapSphere",
        "Physics::INTERNAL_CALL_CheckSphere", "Physics::IgnoreCollision", "ContactPoint::ColliderFromInstanceId", "Rigidbody::INTERNAL_get_velocity",
        "Rigidbody::INTERNAL_set_velocity", "Rigidbody::INTERNAL_set_angularVelocity", "Rigidbody::get_drag", "Rigidbody::set_drag",
        "Rigidbody::set_angularDrag", "Rigidbody::get_mass", "Rigidbody::set_mass", "Rigidbody::set_useGravity", "Rigidbody::get_isKinematic",
        "Rigidbody::set_isKinematic", "Rigidbody::get_constraints", "Rigidbody::set_constraints", "Rigidbody::set_collisionDetectionMode",
        "Rigidbody::INTERNAL_CALL_AddForce", "Rigidbody::INTERNAL_CALL_AddTorque", "Rigidbody::INTERNAL_CALL_AddForceAtPosition",
        "Rigidbody::INTERNAL_CALL_GetPointVelocity", "Rigidbody::set_detectCollisions", "Rigidbody::INTERNAL_get_position", "Rigidbody::INTERNAL_set_position",
        "Rigidbody::INTERNAL_get_rotation", "Rigidbody::INTERNAL_set_rotation", "Rigidbody::INTERNAL_CALL_MovePosition", "Rigidbody::INTERNAL_CALL_MoveRotation",
        "Rigidbody::set_interpolation", "Rigidbody::INTERNAL_CALL_Sleep", "Rigidbody::INTERNAL_CALL_WakeUp", "Rigidbody::get_solverIterations",
        "Rigidbody::set_solverIterations", "Collider::get_enabled", "Collider::set_enabled", "Collider::get_attachedRigidbody", "Collider::get_isTrigger",
        "Collider::set_isTrigger", "Collider::set_sharedMaterial", "Collider::INTERNAL_get_bounds", "BoxCollider::INTERNAL_get_center",
        "BoxCollider::INTERNAL_set_center", "BoxCollider::INTERNAL_get_size", "BoxCollider::INTERNAL_set_size", "SphereCollider::INTERNAL_get_center",
        "SphereCollider::INTERNAL_set_center", "SphereCollider::get_radius", "SphereCollider::set_radius", "MeshCollider::get_sharedMesh",
        "MeshCollider::set_sharedMesh", "CapsuleCollider::INTERNAL_get_center", "CapsuleCollider::INTERNAL_set_center", "CapsuleCollider::get_radius",
        "CapsuleCollider::set_radius", "CapsuleCollider::get_height", "CapsuleCollider::set_height", "CapsuleCollider::get_direction",
        "CapsuleCollider::set_direction", "Joint::get_connectedBody", "Joint::set_connectedBody", "Joint::INTERNAL_get_axis", "Joint::INTERNAL_set_axis",
        "Joint::INTERNAL_get_anchor", "Joint::INTERNAL_set_anchor", "Joint::INTERNAL_get_connectedAnchor", "Joint::INTERNAL_set_connectedAnchor",
        "Joint::get_autoConfigureConnectedAnchor", "Joint::set_autoConfigureConnectedAnchor", "Joint::get_breakForce", "Joint::set_breakForce",
        "Joint::get_breakTorque", "Joint::set_breakTorque", "Joint::get_enableCollision", "Joint::set_enableCollision", "Joint::get_enablePreprocessing",
        "Joint::set_enablePreprocessing", "HingeJoint::INTERNAL_get_motor", "HingeJoint::INTERNAL_set_motor", "HingeJoint::INTERNAL_get_limits",
        "HingeJoint::INTERNAL_set_limits", "HingeJoint::INTERNAL_get_spring", "HingeJoint::INTERNAL_set_spring", "HingeJoint::get_useMotor",
        "HingeJoint::set_useMotor", "HingeJoint::get_useLimits", "HingeJoint::set_useLimits", "HingeJoint::get_useSpring", "HingeJoint::set_useSpring",
        "HingeJoint::get_angle", "SpringJoint::set_spring", "SpringJoint::get_damper", "SpringJoint::set_damper", "SpringJoint::get_minDistance",
        "SpringJoint::set_minDistance", "SpringJoint::get_maxDistance", "SpringJoint::set_maxDistance", "ConfigurableJoint::set_xMotion",
        "ConfigurableJoint::set_yMotion", "ConfigurableJoint::set_zMotion", "ConfigurableJoint::set_angularXMotion", "ConfigurableJoint::set_angularYMotion",
        "ConfigurableJoint::set_angularZMotion", "ConfigurableJoint::INTERNAL_get_linearLimitSpring", "ConfigurableJoint::INTERNAL_set_linearLimitSpring",
        "ConfigurableJoint::INTERNAL_get_angularXLimitSpring", "ConfigurableJoint::INTERNAL_set_angularXLimitSpring", "ConfigurableJoint::INTERNAL_get_linearLimit",
        "ConfigurableJoint::INTERNAL_set_linearLimit", "ConfigurableJoint::INTERNAL_get_lowAngularXLimit", "ConfigurableJoint::INTERNAL_set_lowAngularXLimit",
        "ConfigurableJoint::INTERNAL_set_targetPosition", "ConfigurableJoint::INTERNAL_get_xDrive", "ConfigurableJoint::INTERNAL_set_xDrive",
        "ConfigurableJoint::INTERNAL_get_yDrive", "ConfigurableJoint::INTERNAL_set_yDrive", "ConfigurableJoint::set_projectionMode",
        "ConfigurableJoint::set_projectionDistance", "ConfigurableJoint::set_projectionAngle", "ConfigurableJoint::set_configuredInWorldSpace"};
    // Expectations let the loop go on after a failure, so one run reports all the names that do
    // not resolve. This proves that a name is registered, not that the right function stands
    // behind it.
    for (const char* name : names)
        EXPECT_NE(nullptr, do2rur_resolve_internal_call((std::string("ZizavEngine.") + name).c_str())) << name;
    // An unregistered name resolves to null, which also shows that the lookups above can fail.
    EXPECT_EQ(nullptr, do2rur_resolve_internal_call("ZizavEngine.SpringJoint::get_spring"));
}
}
