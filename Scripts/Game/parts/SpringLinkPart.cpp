/*
 * Runs an elastic link between this part and another body. CreateJointTo or CreateAnchorJoint adds
 * the slider joint and records the connected body with one anchor point in each one's space.
 * OwnEnd and OtherEnd turn those points into world positions, and from them Update stretches the
 * visual and tests for a tear. When a joint breaks, OnJointBreak waits and then gives the part a
 * fresh anchor body if its own slider is gone.
 */
#include "Scripts/Game/parts/SpringLinkPart.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"

#include <cfloat>
#include <cmath>
#include <string>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Quaternion;
using ZizavEngine::Vector3;

// Expects a unit quaternion. A quarter turn about z has u.z = w = 0.707; for v = (1, 0, 0) it
// gives t = (0, 1.414, 0) and the result (0, 1, 0).
Vector3 SpringRotate(const Quaternion& q, const Vector3& v)
{
    // v + 2w(u x v) + 2u x (u x v), u the vector part.
    const Vector3 u {q.x, q.y, q.z};
    const Vector3 t {2.0f * (u.y * v.z - u.z * v.y), 2.0f * (u.z * v.x - u.x * v.z), 2.0f * (u.x * v.y - u.y * v.x)};
    return Vector3 {v.x + q.w * t.x + (u.y * t.z - u.z * t.y), v.y + q.w * t.y + (u.z * t.x - u.x * t.z), v.z + q.w * t.z + (u.x * t.y - u.y * t.x)};
}

Vector3 SpringTransformPoint(ZizavEngine::Transform* transform, const Vector3& local)
{
    const Vector3 scale = transform->get_localScale();
    const Vector3 r = SpringRotate(transform->get_rotation(), Vector3 {local.x * scale.x, local.y * scale.y, local.z * scale.z});
    const Vector3 p = transform->get_position();
    return Vector3 {p.x + r.x, p.y + r.y, p.z + r.z};
}

float SpringSafeDivide(float value, float by)
{
    // A flattened axis yields 0 instead of an infinite coordinate.
    return by != 0.0f ? value / by : 0.0f;
}

Vector3 SpringInverseTransformPoint(ZizavEngine::Transform* transform, const Vector3& world)
{
    const Vector3 p = transform->get_position();
    Quaternion q = transform->get_rotation();
    // Negating the vector part inverts a unit quaternion. The steps then undo SpringTransformPoint
    // in reverse: move, turn, scale.
    q.x = -q.x;
    q.y = -q.y;
    q.z = -q.z;
    const Vector3 r = SpringRotate(q, Vector3 {world.x - p.x, world.y - p.y, world.z - p.z});
    const Vector3 scale = transform->get_localScale();
    return Vector3 {SpringSafeDivide(r.x, scale.x), SpringSafeDivide(r.y, scale.y), SpringSafeDivide(r.z, scale.z)};
}

float SpringDistance(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The part's bottom end: its position less half its up vector.
Vector3 BottomEnd(ZizavEngine::Transform* transform)
{
    const Vector3 p = transform->get_position();
    const Vector3 up = SpringRotate(transform->get_rotation(), Vector3 {0, 1, 0});
    return Vector3 {p.x - up.x * 0.5f, p.y - up.y * 0.5f, p.z - up.z * 0.5f};
}
}

void SpringLinkPart::Awake()
{
    BasePart::Awake();
    // Without a child of the expected name this stays null, and UpdateStretchVisual then skips its
    // work.
    stretchVisual = nullptr;
    ZizavEngine::Transform* own = get_transform();
    for (std::int32_t i = 0; IsAlive(own) && i < own->get_childCount(); ++i)
    {
        ZizavEngine::Transform* child = own->GetChild(i);
        System::String* name = IsAlive(child) ? child->get_gameObject()->get_name() : nullptr;
        if (name != nullptr && name->ToUtf8() == kStretchVisualName)
        {
            stretchVisual = child->get_gameObject();
            break;
        }
    }
    broken = false;
}

void SpringLinkPart::EnsureRigidbody()
{
    // The base call must come first, since the mode is set on the body it leaves.
    BasePart::EnsureRigidbody();
    if (IsAlive(GetBody()))
        GetBody()->set_collisionDetectionMode(2);
}

ZizavEngine::ConfigurableJoint* SpringLinkPart::AddSliderJoint(ZizavEngine::Rigidbody* other, bool breakable)
{
    auto* added = AddComponentTo<ZizavEngine::ConfigurableJoint>(get_gameObject());
    if (added == nullptr)
        return nullptr;
    added->set_connectedBody(other);
    added->set_angularXMotion(0);
    added->set_angularYMotion(0);
    added->set_angularZMotion(0);
    added->set_xMotion(0);
    // Y is the one axis given a different motion value; the linear limit and its soft spring below
    // govern the slide along it.
    added->set_yMotion(1);
    added->set_zMotion(0);
    added->set_enablePreprocessing(false);
    added->set_configuredInWorldSpace(true);
    // The joint to the part's own anchor body is not given this break force.
    if (breakable)
        added->set_breakForce(kBreakForce);
    // The spring and the limit are local copies here: changes take effect only when they are
    // written back to the joint.
    ZizavEngine::SoftJointLimitSpring spring = added->get_linearLimitSpring();
    spring.set_spring(250.0f);
    spring.set_damper(20.0f);
    added->set_linearLimitSpring(spring);
    ZizavEngine::SoftJointLimit limit = added->get_linearLimit();
    limit.set_limit(0.1f);
    limit.set_bounciness(1.0f);
    added->set_linearLimit(limit);
    return added;
}

ZizavEngine::Joint* SpringLinkPart::CreateJointTo(BasePart* other)
{
    if (!IsAlive(other) || !IsAlive(other->GetBody()))
        return nullptr;
    ZizavEngine::ConfigurableJoint* made = AddSliderJoint(other->GetBody(), true);
    connectedBody = other->GetBody();
    ownAnchor = Vector3 {0, 0.5f, 0};
    // The own end is the part's top and the other end starts at its bottom, fixed in the other
    // part's space. At unit scale the ends therefore start 1 apart, and a tear needs more than 2
    // units of further stretch.
    otherAnchor = SpringInverseTransformPoint(other->get_transform(), BottomEnd(get_transform()));
    joint = made;
    return made;
}

void SpringLinkPart::CreateAnchorJoint()
{
    if (!IsAlive(anchorPrefab))
        return;
    ZizavEngine::Transform* own = get_transform();
    auto* anchor = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(anchorPrefab, own->get_position(), own->get_rotation()));
    if (!IsAlive(anchor))
        return;
    // The prefab may be stored inactive, so the copy is switched on before its body is used.
    anchor->SetActive(true);
    auto* anchorBody = GetComponentOf<ZizavEngine::Rigidbody>(anchor);
    if (!IsAlive(anchorBody))
        return;
    ZizavEngine::ConfigurableJoint* made = AddSliderJoint(anchorBody, false);
    anchor->get_transform()->SetParent(own);
    // The old body must be read here, before connectedBody is overwritten below. With the old body
    // at (0, 0) and the part at (2, 0), the fresh one goes to (0.5, 0).
    if (IsAlive(connectedBody))
    {
        // Re-anchoring: the fresh body sits half a unit from the old one toward the part.
        const Vector3 from = connectedBody->get_position();
        const Vector3 to = own->get_position();
        const float length = SpringDistance(from, to);
        // When both are at the same point there is no direction; the zero vector avoids a division
        // by zero and leaves the fresh body on the old position.
        const Vector3 n = length > 0.0f ? Vector3 {(to.x - from.x) / length, (to.y - from.y) / length, (to.z - from.z) / length} : Vector3 {0, 0, 0};
        anchorBody->set_position(Vector3 {from.x + n.x * 0.5f, from.y + n.y * 0.5f, from.z + n.z * 0.5f});
    }
    connectedBody = anchorBody;
    ownAnchor = Vector3 {0, 0.5f, 0};
    otherAnchor = SpringInverseTransformPoint(anchor->get_transform(), BottomEnd(own));
    joint = made;
}

Vector3 SpringLinkPart::OwnEnd()
{
    return SpringTransformPoint(get_transform(), ownAnchor);
}

Vector3 SpringLinkPart::OtherEnd()
{
    // With nothing connected both ends coincide, which reads as no stretch.
    return IsAlive(connectedBody) ? SpringTransformPoint(connectedBody->get_transform(), otherAnchor) : OwnEnd();
}

void SpringLinkPart::Update()
{
    UpdateStretchVisual();
    CheckTear();
}

void SpringLinkPart::UpdateStretchVisual()
{
    if (!IsAlive(GetBody()) || !IsAlive(connectedBody) || !IsAlive(stretchVisual))
        return;
    const Vector3 a = OwnEnd();
    const Vector3 b = OtherEnd();
    ZizavEngine::Transform* visual = stretchVisual->get_transform();
    const Vector3 scale = visual->get_localScale();
    // The length goes straight into the y scale, so the visual must be one unit tall at scale 1.
    // Placing it at the midpoint makes it reach both ends.
    visual->set_localScale(Vector3 {scale.x, SpringDistance(a, b), scale.z});
    visual->set_position(Vector3 {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f});
    // The added 90 degrees point the visual's up axis from the other end to the own end. At rest b
    // is straight below a, atan2 gives -90 and the visual stands upright.
    const float degrees = 90.0f + std::atan2(b.y - a.y, b.x - a.x) * 57.29578f;
    // A quaternion takes half the angle, in radians: degrees * pi / 180 / 2.
    const float half = degrees * 3.14159265f / 360.0f;
    Quaternion turn {};
    turn.z = std::sin(half);
    turn.w = std::cos(half);
    visual->set_rotation(turn);
}

void SpringLinkPart::CheckTear()
{
    // The broken flag lets a tear happen once; Awake clears it.
    if (broken || !IsAlive(get_transform()) || !IsAlive(connectedBody))
        return;
    if (SpringDistance(OwnEnd(), OtherEnd()) <= kTearDistance)
        return;
    if (ContraptionController* owner = get_Contraption(); IsAlive(owner))
    {
        // The tear removes all the joints the machine lists for this part, not just the slider.
        // Entries may already be dead, so each is checked.
        plat::do2rur::Array<ZizavEngine::Joint*>* listed = owner->GetJointsOf(this);
        for (std::int32_t i = 0; i < listed->Length(); ++i)
            if (IsAlive((*listed)[i]))
                ZizavEngine::Object::Destroy((*listed)[i]);
    }
    Break(FLT_MAX, true);
    broken = true;
}

plat::do2rur::Iterator SpringLinkPart::OnJointBreak(float breakForce)
{
    // Breaking loose starts the machine's part-loss reaction.
    Detach(breakForce);
    // The wait gives the broken joint time to be destroyed. If joint is still alive afterwards,
    // some other joint of the part broke and no anchor is needed. Otherwise connectedBody may
    // still hold the former body, which selects the re-anchoring branch.
    co_yield nullptr;
    if (!IsAlive(joint))
        CreateAnchorJoint();
}
}
