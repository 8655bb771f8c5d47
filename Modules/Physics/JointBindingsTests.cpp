#include "Modules/Physics/PhysicsTesting.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/PhysicsModule.h"

#include <cmath>
#include <string>

namespace
{
namespace Script = ZizavEngine;

class JointBindingsTests : public PhysicsTests
{
protected:
    void SetUp() override
    {
        PhysicsTests::SetUp();
        RegisterZizavEnginePhysicsModule();
    }

    template<class ScriptClass>
    static ScriptClass* Wrap(Object& native)
    {
        return plat::do2rur::As<ScriptClass>(Scripting::ScriptingWrapperFor(&native));
    }

    // A weightless ball on a configurable joint to the world, free to slide along world Y only.
    Zizav::ConfigurableJoint& Slider(const Vector3f& position)
    {
        GameObject& ball = Ball("Piston", position, 0.05f);
        ball.QueryComponent<Rigidbody>()->SetUseGravity(false);
        return AddComponentOf<Zizav::ConfigurableJoint>(ball);
    }
};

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

TEST_F(JointBindingsTests, ConfigurableJointRecordsReachTheJointClampedAndReadBackExactly)
{
    Zizav::ConfigurableJoint& native = Slider(Vector3f(0, 5, 0));
    Script::ConfigurableJoint* joint = Wrap<Script::ConfigurableJoint>(native);
    ASSERT_NE(joint, nullptr);

    struct LimitCase
    {
        float limit, bounciness, contactDistance;
        float storedLimit, storedBounciness, storedContactDistance;
    };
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
        limit.m_ContactDistance = c.contactDistance;
        joint->set_linearLimit(limit);
        const Script::SoftJointLimit read = joint->get_linearLimit();
        EXPECT_EQ(c.storedLimit, read.get_limit()) << c.limit;
        EXPECT_EQ(c.storedBounciness, read.m_Bounciness) << c.limit;
        EXPECT_EQ(c.storedContactDistance, read.m_ContactDistance) << c.limit;
        EXPECT_EQ(c.storedLimit, native.GetLinearLimit().limit) << c.limit;
    }

    // The low twist limit stays within -177..177 and below the high one (0 here).
    Script::SoftJointLimit low {};
    low.set_limit(-500.0f);
    joint->set_lowAngularXLimit(low);
    EXPECT_EQ(-177.0f, joint->get_lowAngularXLimit().get_limit());
    low.set_limit(30.0f);
    joint->set_lowAngularXLimit(low);
    EXPECT_EQ(0.0f, joint->get_lowAngularXLimit().get_limit());
    // The high one stays within -177..177; a low one below it then keeps its value.
    Script::SoftJointLimit high {};
    high.set_limit(500.0f);
    joint->set_highAngularXLimit(high);
    EXPECT_EQ(177.0f, joint->get_highAngularXLimit().get_limit());
    high.set_limit(100.0f);
    joint->set_highAngularXLimit(high);
    EXPECT_EQ(100.0f, joint->get_highAngularXLimit().get_limit());
    EXPECT_EQ(100.0f, native.GetHighAngularXLimit().limit);
    joint->set_lowAngularXLimit(low);
    EXPECT_EQ(30.0f, joint->get_lowAngularXLimit().get_limit());

    Script::SoftJointLimitSpring spring {};
    spring.set_spring(0.1f);
    spring.set_damper(-2.0f);
    joint->set_linearLimitSpring(spring);
    EXPECT_EQ(0.1f, joint->get_linearLimitSpring().m_Spring);
    EXPECT_EQ(0.0f, joint->get_linearLimitSpring().m_Damper);
    spring.set_damper(4.0f);
    joint->set_angularXLimitSpring(spring);
    EXPECT_EQ(4.0f, native.GetAngularXLimitSpring().damper);

    Script::JointDrive drive {};
    drive.set_positionSpring(1000.0f);
    drive.set_positionDamper(5.0f);
    drive.set_maximumForce(__builtin_inff());
    joint->set_xDrive(drive);
    EXPECT_EQ(1000.0f, joint->get_xDrive().m_PositionSpring);
    EXPECT_EQ(5.0f, joint->get_xDrive().m_PositionDamper);
    EXPECT_EQ(Zizav::Joint::kLargestValue, joint->get_xDrive().m_MaximumForce);
    drive.set_positionSpring(-1.0f);
    joint->set_yDrive(drive);
    EXPECT_EQ(0.0f, native.GetYDrive().positionSpring);
    EXPECT_EQ(1000.0f, native.GetXDrive().positionSpring);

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

    joint->set_targetPosition(Script::Vector3 {-__builtin_inff(), 2.0f, 0.5f});
    EXPECT_EQ(Vector3f(-Zizav::Joint::kLargestValue, 2.0f, 0.5f), native.GetTargetPosition());
    joint->set_projectionMode(1);
    joint->set_projectionDistance(-1.0f);
    joint->set_projectionAngle(45.0f);
    joint->set_configuredInWorldSpace(true);
    EXPECT_EQ(1, native.GetProjectionMode());
    EXPECT_EQ(0.0f, native.GetProjectionDistance());
    EXPECT_EQ(45.0f, native.GetProjectionAngle());
    EXPECT_TRUE(native.GetConfiguredInWorldSpace());
}

TEST_F(JointBindingsTests, APositionDriveMovesTheBodyToItsTargetWithinTheLimit)
{
    struct Case
    {
        float target;
        float expectedDistance;
    };
    // A target beyond the 1 unit limit stops at the limit.
    for (const Case c : {Case {0.5f, 0.5f}, Case {3.0f, 1.0f}})
    {
        Zizav::ConfigurableJoint& native = Slider(Vector3f(0, 5, 0));
        Script::ConfigurableJoint* joint = Wrap<Script::ConfigurableJoint>(native);
        joint->set_xMotion(0);
        joint->set_yMotion(1);
        joint->set_zMotion(0);
        joint->set_angularXMotion(0);
        joint->set_angularYMotion(0);
        joint->set_angularZMotion(0);
        Script::SoftJointLimit limit {};
        limit.set_limit(1.0f);
        joint->set_linearLimit(limit);
        Script::JointDrive drive {};
        drive.set_positionSpring(1000.0f);
        drive.set_positionDamper(50.0f);
        drive.set_maximumForce(__builtin_inff());
        joint->set_yDrive(drive);
        joint->set_targetPosition(Script::Vector3 {0.0f, c.target, 0.0f});
        Steps(150);
        const Vector3f p = native.GetGameObject().GetTransform().GetPosition();
        EXPECT_NEAR(0.0f, p.x, 0.01f) << c.target;
        EXPECT_NEAR(0.0f, p.z, 0.01f) << c.target;
        EXPECT_NEAR(c.expectedDistance, std::fabs(p.y - 5.0f), 0.05f) << c.target;
        DestroyGameObjectHierarchy(native.GetGameObject());
    }
}

TEST_F(JointBindingsTests, JointAndSpringGettersReadTheStoredValues)
{
    GameObject& ball = Ball("Weight", Vector3f(0, 5, 0), 0.1f);
    Zizav::SpringJoint& native = AddComponentOf<Zizav::SpringJoint>(ball);
    Script::SpringJoint* spring = Wrap<Script::SpringJoint>(native);
    spring->set_damper(-3.0f);
    spring->set_minDistance(0.25f);
    spring->set_autoConfigureConnectedAnchor(false);
    spring->set_enablePreprocessing(false);
    EXPECT_EQ(0.0f, spring->get_damper());
    EXPECT_EQ(0.25f, spring->get_minDistance());
    EXPECT_FALSE(spring->get_autoConfigureConnectedAnchor());
    EXPECT_FALSE(spring->get_enablePreprocessing());
    spring->set_autoConfigureConnectedAnchor(true);
    EXPECT_TRUE(spring->get_autoConfigureConnectedAnchor());
}

TEST_F(JointBindingsTests, ADestroyedJointRaisesANullReference)
{
    Zizav::ConfigurableJoint& native = Slider(Vector3f(0, 5, 0));
    Script::ConfigurableJoint* joint = Wrap<Script::ConfigurableJoint>(native);
    DestroyGameObjectHierarchy(native.GetGameObject());
    EXPECT_EQ("NullReferenceException", RaisedClassName([](Script::ConfigurableJoint* j) { j->set_xMotion(1); }, joint));
    EXPECT_EQ("NullReferenceException", RaisedClassName([](Script::ConfigurableJoint* j) { j->get_xDrive(); }, joint));
}
}
