#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/Object.h"

// The script side of 3D physics ("ZizavEngine.PhysicsModule.dll"): the component classes and
// the records through which the engine reports collisions to scripts.
namespace ZizavEngine
{
struct Vector3
{
    DO2RUR_STRUCT(Vector3)
    DO2RUR_FIELD(Public, float, x)
    DO2RUR_FIELD(Public, float, y)
    DO2RUR_FIELD(Public, float, z)
    DO2RUR_END
};

class Collider : public Component
{
    DO2RUR_CLASS(Collider, Component)
    DO2RUR_END
};

class BoxCollider : public Collider
{
    DO2RUR_CLASS(BoxCollider, Collider)
    DO2RUR_END
};

class SphereCollider : public Collider
{
    DO2RUR_CLASS(SphereCollider, Collider)
    DO2RUR_END
};

class CapsuleCollider : public Collider
{
    DO2RUR_CLASS(CapsuleCollider, Collider)
    DO2RUR_END
};

class Rigidbody : public Component
{
    DO2RUR_CLASS(Rigidbody, Component)
    DO2RUR_END
};

class Joint : public Component
{
    DO2RUR_CLASS(Joint, Component)
    DO2RUR_END
};

class HingeJoint : public Joint
{
    DO2RUR_CLASS(HingeJoint, Joint)
    DO2RUR_END
};

class FixedJoint : public Joint
{
    DO2RUR_CLASS(FixedJoint, Joint)
    DO2RUR_END
};

class SpringJoint : public Joint
{
    DO2RUR_CLASS(SpringJoint, Joint)
    DO2RUR_END
};

class ConfigurableJoint : public Joint
{
    DO2RUR_CLASS(ConfigurableJoint, Joint)
    DO2RUR_END
};

// One contact of a collision, as the receiving side sees it.
struct ContactPoint
{
    DO2RUR_STRUCT(ContactPoint)
    DO2RUR_FIELD(Private, Vector3, m_Point)
    DO2RUR_FIELD(Private, Vector3, m_Normal)
    DO2RUR_FIELD(Private, std::int32_t, m_ThisColliderInstanceID)
    DO2RUR_FIELD(Private, std::int32_t, m_OtherColliderInstanceID)
    DO2RUR_FIELD(Private, float, m_Separation)
    DO2RUR_END
};

// The argument of the collision messages: the other side of a touching pair.
class Collision : public System::Object
{
    DO2RUR_CLASS(Collision, System::Object)
public:
    Vector3 get_relativeVelocity() { return m_RelativeVelocity; }
    DO2RUR_METHOD(get_relativeVelocity)
    Rigidbody* get_rigidbody() { return m_Rigidbody; }
    DO2RUR_METHOD(get_rigidbody)
    Collider* get_collider() { return m_Collider; }
    DO2RUR_METHOD(get_collider)
    plat::do2rur::Array<ContactPoint>* get_contacts() { return m_Contacts; }
    DO2RUR_METHOD(get_contacts)

    DO2RUR_FIELD(Private, Vector3, m_Impulse)
    DO2RUR_FIELD(Private, Vector3, m_RelativeVelocity)
    DO2RUR_FIELD(Private, Rigidbody*, m_Rigidbody)
    DO2RUR_FIELD(Private, Collider*, m_Collider)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ContactPoint>*, m_Contacts)
    DO2RUR_END
};
}

// Registers "ZizavEngine.PhysicsModule.dll"; later calls do nothing.
void RegisterZizavEnginePhysicsModule();
