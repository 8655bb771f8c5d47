/*
 * Turns a physics contact record into the managed collision object that scripts receive. A
 * collision message is first checked for its argument type, then its record is converted from the
 * receiver's side: the other body and collider become wrapper references, while the colliders of
 * each contact point are stored as instance IDs. The conversion gives null when the physics
 * assembly or its collision class is absent.
 */
#include "Modules/Physics/ScriptCollision.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsScriptingClasses.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Scripts/Engine/modules/PhysicsModule.h"

namespace
{
ZizavEngine::Vector3 ToScript(const Vector3f& v)
{
    ZizavEngine::Vector3 result;
    result.x = v.x;
    result.y = v.y;
    result.z = v.z;
    return result;
}

template<class T>
T* WrapperAs(Object* object)
{
    return plat::do2rur::As<T>(Scripting::ScriptingWrapperFor(object));
}

// A point without a collider yields ID 0 instead of being dropped, so the contacts array keeps one
// element per recorded point.
int32_t InstanceIDOf(const Collider* collider)
{
    return collider != nullptr ? collider->GetInstanceID() : 0;
}
}

ScriptingObjectPtr ConvertContactRecord(const ContactRecord& record)
{
    // Scripts without the physics assembly get no collision argument (and its table, which would
    // report every class missing, is not built).
    if (do2rur_domain_assembly_open(do2rur_domain_get(), "ZizavEngine.PhysicsModule.dll") == nullptr ||
        GetPhysicsScriptingClasses().collision == nullptr)
        return nullptr;
    const int self = record.receiverSide;
    // The flip needs receiverSide to be 0 or 1: receiver 0 gives other 1, and receiver 1 gives
    // other 0.
    const int other = 1 - self;
    ZizavEngine::Collision* collision = plat::do2rur::New<ZizavEngine::Collision>();
    collision->m_Impulse = ToScript(record.impulse);
    collision->m_RelativeVelocity = ToScript(record.GetRelativeVelocity());
    collision->m_Rigidbody = WrapperAs<ZizavEngine::Rigidbody>(record.bodies[other]);
    collision->m_Collider = WrapperAs<ZizavEngine::Collider>(record.colliders[other]);
    plat::do2rur::Array<ZizavEngine::ContactPoint>* contacts = plat::do2rur::NewArray<ZizavEngine::ContactPoint>(static_cast<int32_t>(record.points.size()));
    for (size_t i = 0; i < record.points.size(); ++i)
    {
        const ContactPointRecord& point = record.points[i];
        ZizavEngine::ContactPoint& contact = (*contacts)[static_cast<int32_t>(i)];
        contact.m_Point = ToScript(point.position);
        contact.m_Normal = ToScript(record.GetNormal(i));
        contact.m_ThisColliderInstanceID = InstanceIDOf(point.colliders[self]);
        contact.m_OtherColliderInstanceID = InstanceIDOf(point.colliders[other]);
        contact.m_Separation = point.separation;
    }
    collision->m_Contacts = contacts;
    return collision;
}

ScriptingObjectPtr ConvertCollisionMessage(const MessageData& data)
{
    // The type tag is compared before the argument is read as a ContactRecord pointer, because the
    // read itself names the type it expects.
    if (data.type != &PlainTypes::Collision)
        return nullptr;
    return ConvertContactRecord(*data.GetData<const ContactRecord*>());
}
