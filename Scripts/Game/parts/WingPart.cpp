#include "Scripts/Game/parts/WingPart.h"

#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"

#include <algorithm>
#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;

constexpr float kDegrees = 57.29578f;

float WingLength(const Vector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Degrees between two vectors, 0 when either is zero.
float AngleBetween(const Vector3& a, const Vector3& b)
{
    const float lengths = WingLength(a) * WingLength(b);
    if (lengths < 1e-15f)
        return 0.0f;
    const float cosine = std::clamp((a.x * b.x + a.y * b.y + a.z * b.z) / lengths, -1.0f, 1.0f);
    return std::acos(cosine) * kDegrees;
}

// The sign of the z component of a x b: 1 for zero or positive.
float CrossSignZ(const Vector3& a, const Vector3& b)
{
    return a.x * b.y - a.y * b.x >= 0.0f ? 1.0f : -1.0f;
}

Vector3 RotateAboutZ(const Vector3& v, float degrees)
{
    const float r = degrees / kDegrees;
    return Vector3 {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r), v.z};
}

// The part's right axis from its world rotation.
Vector3 RightOf(const ZizavEngine::Quaternion& q)
{
    return Vector3 {1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y + q.w * q.z), 2.0f * (q.x * q.z - q.w * q.y)};
}
}

void FillWingLiftCurve(LinearCurve& curve)
{
    const float keys[][2] = {{-180, 0}, {-135, -1.5f}, {-90, 0}, {-45, -1.5f}, {-10, 0}, {10, 1.0f}, {45, 1.5f}, {90, 0}, {135, -1.5f}, {180, 0}};
    for (const auto& key : keys)
        curve.AddKey(key[0], key[1]);
}

void WingPart::InitLiftCurve()
{
    if (m_LiftCurve.KeyCount() == 0)
        FillWingLiftCurve(m_LiftCurve);
}

void WingPart::EnsureRigidbody()
{
    ZizavEngine::Rigidbody* own = GetComponentOf<ZizavEngine::Rigidbody>(get_gameObject());
    if (!IsAlive(own))
        own = AddComponentTo<ZizavEngine::Rigidbody>(get_gameObject());
    SetBody(own);
    if (!IsAlive(own))
        return;
    own->set_constraints(kConstraints);
    own->set_mass(mass);
    own->set_drag(1.0f);
    own->set_angularDrag(0.2f);
}

Vector3 ComputeWingLift(const LinearCurve& curve, float liftFactor, Vector3 flow, Vector3 right, bool mirrored)
{
    const float s = mirrored ? -1.0f : 1.0f;
    const float tilt = AngleBetween(Vector3 {s, 0, 0}, right) * CrossSignZ(Vector3 {1, 0, 0}, right);
    const Vector3 chord = RotateAboutZ(right, (tilt - 30.0f) * 0.4f);
    const float attack = s * CrossSignZ(flow, chord) * AngleBetween(flow, chord);
    const float coefficient = curve.Evaluate(attack);
    const float speed = WingLength(flow);
    if (speed < 1e-6f)
        return Vector3 {0, 0, 0};
    // forward x normalised flow
    const Vector3 direction {-flow.y / speed, flow.x / speed, 0.0f};
    const float magnitude = liftFactor * speed * speed * coefficient;
    Vector3 force {direction.x * magnitude, direction.y * magnitude, 0.0f};
    const float length = WingLength(force);
    if (length > kMaxWingLift)
        force = Vector3 {force.x * kMaxWingLift / length, force.y * kMaxWingLift / length, 0.0f};
    return force;
}

void WingPart::FixedUpdate()
{
    ContraptionController* owner = get_Contraption();
    if (!IsAlive(owner) || !owner->get_IsPhysicsActive() || !IsAlive(GetBody()))
        return;
    const Vector3 velocity = GetBody()->get_velocity();
    const Vector3 flow {velocity.x - airVelocity.x, velocity.y - airVelocity.y, velocity.z - airVelocity.z};
    airVelocity = Vector3 {0, 0, 0};
    GetBody()->AddForce(ComputeWingLift(m_LiftCurve, liftFactor, flow, RightOf(get_transform()->get_rotation()), flipped), 0);
}
}
