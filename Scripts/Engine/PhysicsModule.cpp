#include "Scripts/Engine/PhysicsModule.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

DO2RUR_DEFINE(ZizavEngine::Vector3, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "Vector3")
DO2RUR_DEFINE(ZizavEngine::Collider, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "Collider")
DO2RUR_DEFINE(ZizavEngine::BoxCollider, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "BoxCollider")
DO2RUR_DEFINE(ZizavEngine::SphereCollider, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "SphereCollider")
DO2RUR_DEFINE(ZizavEngine::CapsuleCollider, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "CapsuleCollider")
DO2RUR_DEFINE(ZizavEngine::Rigidbody, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "Rigidbody")
DO2RUR_DEFINE(ZizavEngine::Joint, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "Joint")
DO2RUR_DEFINE(ZizavEngine::HingeJoint, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "HingeJoint")
DO2RUR_DEFINE(ZizavEngine::FixedJoint, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "FixedJoint")
DO2RUR_DEFINE(ZizavEngine::SpringJoint, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "SpringJoint")
DO2RUR_DEFINE(ZizavEngine::ConfigurableJoint, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "ConfigurableJoint")
DO2RUR_DEFINE(ZizavEngine::ContactPoint, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "ContactPoint")
DO2RUR_DEFINE(ZizavEngine::Collision, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "Collision")

namespace
{
DO2RUR_ASSEMBLY(RegisterPhysicsModuleClasses, "ZizavEngine.PhysicsModule.dll")
{
    using namespace ZizavEngine;
    a.Reg<Vector3>().Reg<Collider>().Reg<BoxCollider>().Reg<SphereCollider>().Reg<CapsuleCollider>().Reg<Rigidbody>();
    a.Reg<Joint>().Reg<HingeJoint>().Reg<FixedJoint>().Reg<SpringJoint>().Reg<ConfigurableJoint>();
    a.Reg<ContactPoint>().Reg<Collision>();
}
}

void RegisterZizavEnginePhysicsModule()
{
    RegisterPhysicsModuleClasses();
}
