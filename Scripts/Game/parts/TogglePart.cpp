/*
 * Drives a two-state part and a pulsing thruster. The toggle flips one flag and passes it on to
 * its two look objects and its area effect. For the thruster, OnPowerChanged turns the component's
 * power into a stroke period and force, which FixedUpdate spends as alternating push and return
 * strokes timed by strokeTimer. Switching goes through SetSwitchedOn, which has the contraption
 * update the component's powered state.
 */
#include "Scripts/Game/parts/TogglePart.h"

#include "Content/Manifest/parts/PulseThruster.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/effects/CurveEffect.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;

float ThrusterDot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 ThrusterCross(const Vector3& a, const Vector3& b)
{
    return Vector3 {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 ThrusterLerp(const Vector3& a, const Vector3& b, float t)
{
    return a + (b - a) * t;
}
}

void TogglePart::Awake()
{
    BasePart::Awake();
    ShowState();
    effect = GetComponentOf<CurveEffect>(get_gameObject());
}

void TogglePart::ShowState()
{
    if (IsAlive(onObject))
        onObject->SetActive(isOn);
    if (IsAlive(offObject))
        offObject->SetActive(!isOn);
}

void TogglePart::Toggle()
{
    isOn = !isOn;
    ShowState();
    if (IsAlive(effect))
        effect->SetActive(isOn);
    // A sleeping body stays at rest until something wakes it, so the tap does that once the state
    // has changed.
    if (auto* body = GetComponentOf<ZizavEngine::Rigidbody>(get_gameObject()); IsAlive(body))
        body->WakeUp();
}

void PulseThrusterPart::Ctor()
{
    BasePart::Ctor();
    pushPhase = true;
    strokePeriod = 0.25f;
    baseScaleX = 1.0f;
}

void PulseThrusterPart::Awake()
{
    BasePart::Awake();
    ZizavEngine::Transform* child = get_transform()->Find(System::String::New(Manifest::PulseThruster::ThrusterVisualName));
    if (!IsAlive(child))
        return;
    visual = child->get_gameObject();
    // Only the depth comes from the child; its x and y are replaced by the two fixed stroke ends.
    const float z = child->get_localPosition().z;
    restPosition = Vector3 {0.0f, -0.05f, z};
    extendedPosition = Vector3 {0.0f, 0.25f, z};
}

std::int32_t PulseThrusterPart::GetPushDirection()
{
    return RotateDirection(rotation, 1);
}

// Power above 1 is raised to 0.75, so extra power gains less: 1 gives 1/7 s, while 16 counts as 8
// and gives 1/56 s. Without power the period is infinite, which keeps FixedUpdate's t at 0 and the
// phase from flipping.
float PulseThrusterPart::StrokePeriodFor(float power)
{
    if (power > 1.0f)
        power = std::pow(power, 0.75f);
    return power > 0.0f ? 1.0f / (power * 7.0f) : std::numeric_limits<float>::infinity();
}

// Softens the power the same way as the period: power 16 with force 10 gives 80 with the flag and
// 40 without.
float PulseThrusterPart::StrokeForceFor(float power, bool componentFlag, float force)
{
    if (power > 1.0f)
        power = std::pow(power, 0.75f);
    return (componentFlag ? power : power * 0.5f) * force;
}

void PulseThrusterPart::OnPowerChanged()
{
    ContraptionController* owner = get_Contraption();
    const float power = IsAlive(owner) ? owner->GetComponentPowerFactor(this) : 0.0f;
    isPowered = power > 0.0f;
    // The component's flag: a part other than the core supplies its power.
    const bool flag = IsAlive(owner) && owner->ComponentHasSourcePart(get_ConnectedComponentIndex());
    const float z = IsAlive(visual) ? visual->get_transform()->get_localPosition().z : 0.0f;
    extendedPosition = Vector3 {0.0f, 0.25f, z};
    baseScaleX = 1.1f;
    strokePeriod = StrokePeriodFor(power);
    strokeForce = StrokeForceFor(power, flag, baseForce);
}

void PulseThrusterPart::ResetVisual()
{
    BasePart::OnReset();
    if (!IsAlive(visual))
        return;
    ZizavEngine::Transform* at = visual->get_transform();
    if (pushPhase)
    {
        at->set_localPosition(extendedPosition);
        at->set_localScale(Vector3 {baseScaleX, 1.0f, at->get_localScale().z});
        strokeTimer = 0.0f;
    }
    else
        at->set_localPosition(restPosition);
}

void PulseThrusterPart::SetSwitchedOn(bool on)
{
    switchedOn = on;
    if (IsAlive(get_Contraption()))
        get_Contraption()->UpdateComponentPowered(get_ConnectedComponentIndex());
}

void PulseThrusterPart::ToggleSwitch()
{
    // Without power a tap can only switch off.
    if (!isPowered)
    {
        if (switchedOn)
            SetSwitchedOn(false);
        return;
    }
    SetSwitchedOn(!switchedOn);
}

// Scaling the velocity by the cosine of its angle to the axis gives a vector as long as the speed
// along the axis. For an up axis and velocity (3, 4, 0) the cosine is 0.8, the vector (2.4, 3.2,
// 0) and the result 16 times the share. A body at rest returns early, which avoids dividing by
// zero.
float PulseThrusterPart::DampingFor(Vector3 axis, Vector3 velocity, float share, float sign)
{
    const float length = std::sqrt(ThrusterDot(velocity, velocity));
    if (length <= 0.0f)
        return 0.0f;
    const Vector3 along = velocity * ThrusterDot(axis, velocity * (1.0f / length));
    float m = ThrusterDot(along, along) * share;
    if (sign < 0.0f)
        m = -m;
    return std::clamp(m, -60.0f, 60.0f);
}

void PulseThrusterPart::FixedUpdate()
{
    ContraptionController* owner = get_Contraption();
    ZizavEngine::Rigidbody* body = GetBody();
    if (!IsAlive(owner) || !owner->get_IsPhysicsActive() || !IsAlive(body))
        return;
    const ZizavEngine::Quaternion rotation = get_transform()->get_rotation();
    const Vector3 up = rotation * Vector3 {0, 1, 0};
    const Vector3 right = rotation * Vector3 {1, 0, 0};
    // Stands before the switch check, so the damping also acts while the thruster is switched off.
    if (pushPhase)
    {
        const Vector3 p = get_transform()->get_position() + up * 0.2f;
        // Measured against the air a force area left on the part, which this step uses up.
        const Vector3 v = body->get_velocity() - get_Wind();
        set_Wind(Vector3 {0, 0, 0});
        // The z of the cross product gives the sign: moving along up makes it negative, so the
        // force points back down. The next call does the same for right.
        body->AddForceAtPosition(up * DampingFor(up, v, 1.0f, ThrusterCross(v, right).z), p, ZizavEngine::ForceMode_Force);
        body->AddForceAtPosition(right * DampingFor(right, v, 0.5f, ThrusterCross(up, v).z), p, ZizavEngine::ForceMode_Force);
    }
    if (!switchedOn || !IsAlive(visual))
        return;
    strokeTimer += ZizavEngine::Time::get_deltaTime();
    const float t = std::min(strokeTimer / strokePeriod, 1.0f);
    ZizavEngine::Transform* at = visual->get_transform();
    const float sz = at->get_localScale().z;
    Vector3 q {};
    Vector3 scale {};
    float force = 0.0f;
    if (pushPhase)
    {
        q = ThrusterLerp(extendedPosition, restPosition, t);
        const float w = t * t * t;
        scale = Vector3 {(1.0f - w) * baseScaleX + w * 0.4f, 2.0f * w + (1.0f - w), sz};
        force = strokeForce;
    }
    else
    {
        q = ThrusterLerp(restPosition, extendedPosition, t);
        const float w = std::pow(t, 6.0f);
        scale = Vector3 {w * baseScaleX + (1.0f - w) * 0.4f, w + 2.0f * (1.0f - w), sz};
        // The return stroke pulls back with a fifth of the push, so a full pair still drives the
        // body along up.
        force = -0.2f * strokeForce;
    }
    at->set_localScale(scale);
    // Shifts the visual down as it stretches. At the end of a push y is -0.05 - 0.45 = -0.5, which
    // is also where the return starts, so the flip does not jump.
    at->set_localPosition(Vector3 {q.x, q.y - 0.45f * (scale.y - 1.0f), q.z});
    body->AddForce(up * force, ZizavEngine::ForceMode_Force);
    if (strokeTimer > strokePeriod)
    {
        strokeTimer = 0.0f;
        pushPhase = !pushPhase;
    }
}
}
