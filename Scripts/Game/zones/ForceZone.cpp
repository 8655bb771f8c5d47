/*
 * Applies a zone's force to bodies in one of four modes. Trigger callbacks keep the list of
 * objects inside, and each physics step FixedUpdate goes through it to push, pull or wave their
 * bodies. Bounce mode takes no part in that: it works from solid collisions and rewrites the
 * velocity of what hit the zone. The arithmetic for direction, force, wave and bounce sits in
 * small methods of its own.
 */
#include "Scripts/Game/zones/ForceZone.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Game/zones/ProximityFreeze.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/ui/RealTimeSpinner.h"
#include "Scripts/Game/zones/EffectPool.h"
#include "Scripts/Game/zones/ExplosiveCrate.h"

#include <algorithm>
#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;
// Contacts on the zone's sides and underside bounce; those on its top do not.
constexpr float kBounceNormalLimit = 0.707f;

float ZoneDot(Vector3 a, Vector3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float ZoneLength(Vector3 v)
{
    return std::sqrt(ZoneDot(v, v));
}

// A vector too short to have a direction becomes zero, so a pull at its target point adds nothing
// and a bounce from the zone's centre leaves the velocity alone.
Vector3 ZoneNormalized(Vector3 v)
{
    const float length = ZoneLength(v);
    return length > 1e-5f ? v * (1.0f / length) : Vector3 {0, 0, 0};
}
}

void ForceZone::Ctor()
{
    enabledFlag = 1;
    range = 5.0f;
    strength = 5.0f;
    componentFilter = plat::do2rur::New<System::Collections::Generic::List<System::String*>>();
    inside = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::GameObject*>>();
}

void ForceZone::OnTriggerEnter(ZizavEngine::Collider* other)
{
    if (!IsAlive(other) || !IsAlive(other->get_attachedRigidbody()))
        return;
    ZizavEngine::GameObject* object = other->get_gameObject();
    if (inside == nullptr)
        inside = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::GameObject*>>();
    if (componentFilter == nullptr || componentFilter->Count() == 0)
    {
        inside->Add(object);
        return;
    }
    for (std::int32_t i = 0; i < componentFilter->Count(); ++i)
    {
        const bool carries = IsAlive(plat::do2rur::As<ZizavEngine::Object>(object->GetComponentByName((*componentFilter)[i])));
        if ((carries && filterMode == 0) || (!carries && filterMode == 1))
            inside->Add(object);
    }
}

void ForceZone::OnTriggerExit(ZizavEngine::Collider* other)
{
    if (!IsAlive(other) || inside == nullptr)
        return;
    ZizavEngine::GameObject* object = other->get_gameObject();
    for (std::int32_t i = 0; i < inside->Count(); ++i)
        if ((*inside)[i] == object)
        {
            // Closes the gap by hand: [A, B, C] without B becomes [A, C, C], then [A, C, null],
            // then size 2. The last slot is cleared while Count still includes it, and the version
            // step marks the list as changed for its enumerators.
            for (std::int32_t j = i; j + 1 < inside->Count(); ++j)
                (*inside)[j] = (*inside)[j + 1];
            (*inside)[inside->Count() - 1] = nullptr;
            --inside->_size;
            ++inside->_version;
            return;
        }
}

Vector3 ForceZone::PushDirection()
{
    const float radians = angle * ZizavEngine::Mathf::Deg2Rad;
    return Vector3 {std::cos(radians), std::sin(radians), 0.0f};
}

Vector3 ForceZone::PushForce(float distance)
{
    Vector3 force = PushDirection() * strength;
    // With strength 10 the force stays 10 up to distance 1, is 2.5 at 4 and levels off at 0.1 from
    // 100 on; the lower bound also prevents a division by zero.
    if (scaleByDistance)
        force = force * (1.0f / std::clamp(distance, 1.0f, 100.0f));
    return force;
}

// Sine and cosine are negative for half of each period of about 6.28 seconds and so reverse the
// force, while waves 2 and 3 share a form that keeps one sign.
float ForceZone::WaveFactor(std::int32_t wave, float time)
{
    switch (wave)
    {
    case 0: return std::sin(time);
    case 1: return std::cos(time);
    case 2:
    case 3: return std::fabs(std::cos(time));
    default: return 0.0f;
    }
}

void ForceZone::ApplyWave(std::int32_t wave, ZizavEngine::Rigidbody* body)
{
    if (wave > 3 || wave < 0)
        return;
    body->AddForce(PushDirection() * (strength * WaveFactor(wave, ZizavEngine::Time::get_time())), ZizavEngine::ForceMode_Force);
}

void ForceZone::FixedUpdate()
{
    if (inside == nullptr)
        return;
    const Vector3 zone = get_transform()->get_position();
    for (std::int32_t i = 0; i < inside->Count(); ++i)
    {
        ZizavEngine::GameObject* object = (*inside)[i];
        if (!IsAlive(object))
            continue;
        auto* body = GetComponentOf<ZizavEngine::Rigidbody>(object);
        if (!IsAlive(body))
            continue;
        const Vector3 at = object->get_transform()->get_position();
        switch (mode)
        {
        case kModePush: body->AddForce(PushForce(ZoneLength(at - zone)), ZizavEngine::ForceMode_Force); break;
        // Acceleration ignores mass, so light and heavy bodies are pulled alike, with the same
        // strength at any distance; push and wave use Force, which moves a heavier body less.
        case kModePull: body->AddForce(ZoneNormalized(zone + pullOffset - at) * strength, ZizavEngine::ForceMode_Acceleration); break;
        case kModeWave: ApplyWave(waveMode, body); break;
        default: break;
        }
    }
}

void ForceZone::OnCollisionEnter(ZizavEngine::Collision* collision)
{
    if (collision == nullptr || !IsAlive(collision->get_rigidbody()) || mode != kModeBounce)
        return;
    auto* contacts = collision->get_contacts();
    if (contacts == nullptr)
        return;
    const Vector3 up = get_transform()->get_rotation() * Vector3 {0, 1, 0};
    for (std::int32_t i = 0; i < contacts->Length(); ++i)
    {
        const ZizavEngine::ContactPoint& contact = (*contacts)[i];
        // For unit vectors the dot product is the cosine of their angle, so normals within about
        // 45 degrees of the zone's own up are passed over.
        if (ZoneDot(contact.get_normal(), up) <= kBounceNormalLimit)
            if (ZizavEngine::Collider* other = contact.get_otherCollider(); IsAlive(other))
                Bounce(other->get_gameObject());
    }
}

// Expects n of unit length, or zero to leave v unchanged. For v = (3, -7, 0), n = (0, 1, 0) and
// speed 5, vn is -7, the sideways (3, 0, 0) stays and max(5, 7) gives (3, 7, 0).
Vector3 ForceZone::BouncedVelocity(Vector3 v, Vector3 n, float speed)
{
    const float vn = ZoneDot(n, v);
    return v - n * vn + n * std::max(speed, std::fabs(vn));
}

void ForceZone::Bounce(ZizavEngine::GameObject* object)
{
    auto* body = GetComponentOf<ZizavEngine::Rigidbody>(object);
    if (!IsAlive(body))
        return;
    // The direction runs from the zone's position to the object's, not along the contact normal.
    // Further contacts of the same object change nothing, as its outward speed is already high
    // enough.
    const Vector3 n = ZoneNormalized(object->get_transform()->get_position() - get_transform()->get_position());
    body->set_velocity(BouncedVelocity(body->get_velocity(), n, strength));
    if (ZizavEngine::Animation* animation = get_animation(); IsAlive(animation))
        animation->Play();
}

void RegisterZoneClasses(plat::do2rur::AssemblyBuilder& a)
{
    RegisterEffectPoolClasses(a);
    RegisterProximityFreezeClasses(a);
    a.Reg<ForceZone>().Reg<ExplosiveCrate>().Reg<LinkLine>().Reg<RealTimeSpinner>().Reg<PairSwitch>();
}
}

DO2RUR_DEFINE(Cobblecart::ForceZone, "Cobblecart.dll", "Cobblecart", "ForceZone")
