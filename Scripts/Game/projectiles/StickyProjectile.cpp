/*
 * Makes a projectile stick through two paths: FixedUpdate casts a ray ahead over the next step's
 * travel, and OnCollisionEnter handles real contacts. Both unparent the projectile, set stickState
 * and stop it with StickAt, and both use AttachTo when the thing hit has a rigidbody. Release and
 * Detach set the state back to free, the first arming the projectile and the second disarming it.
 */
#include "Scripts/Game/projectiles/StickyProjectile.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelCatalog.h"

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;

bool HasTagOf(ZizavEngine::Component* component, const char* a, const char* b)
{
    if (!IsAlive(component))
        return false;
    ZizavEngine::GameObject* object = component->get_gameObject();
    return object->CompareTag(System::String::New(a)) || object->CompareTag(System::String::New(b));
}
}

void StickyProjectile::Ctor()
{
    canStick = true;
}

void StickyProjectile::Start()
{
    body = GetComponentOf<ZizavEngine::Rigidbody>(get_gameObject());
    stickState = kFree;
}

float StickyProjectile::BreakForceFor(std::int32_t value)
{
    // The index is checked against the array's real length as well as the limit of 4, so a
    // catalogue with three entries gives 0 for strength 3. A missing catalogue or array gives 0
    // too.
    LevelCatalog* holder = CachedBehaviour::get_sceneRef4();
    if (!IsAlive(holder) || holder->stickBreakForces == nullptr || value < 0 || value > 4 || value >= holder->stickBreakForces->Length())
        return 0.0f;
    return (*holder->stickBreakForces)[value];
}

void StickyProjectile::AttachTo(ZizavEngine::Rigidbody* other)
{
    // One joint at a time: a new hit replaces the old hold.
    if (IsAlive(joint))
        ZizavEngine::Object::Destroy(joint);
    // Cleared before the check below, so a call with no live body simply ends the old hold.
    joint = nullptr;
    if (!IsAlive(other))
        return;
    // The joint component lives on the body that was hit and points back at this one, so it has to
    // be destroyed explicitly, as here and in Detach.
    joint = AddComponentTo<ZizavEngine::FixedJoint>(other->get_gameObject());
    if (!IsAlive(joint))
        return;
    joint->set_connectedBody(body);
    joint->set_breakForce(BreakForceFor(strength));
    joint->set_enablePreprocessing(false);
}

void StickyProjectile::Release()
{
    stickState = kFree;
    SetCanStick(true);
    ZizavEngine::Transform* transform = get_transform();
    // Sticking clears the parent, so the jump happens only if the projectile has a parent at this
    // moment, such as one given to it again for the next shot.
    if (ZizavEngine::Transform* parent = transform->get_parent(); parent != nullptr)
        transform->set_position(parent->get_position());
}

// Keeps the flag and the collider in step: disarmed, the collider is a trigger and passes through
// things without a collision response; armed, it is solid.
void StickyProjectile::SetCanStick(bool value)
{
    canStick = value;
    if (ZizavEngine::Collider* own = GetComponentOf<ZizavEngine::Collider>(get_gameObject()); IsAlive(own))
        own->set_isTrigger(!value);
}

void StickyProjectile::SetVisible(bool value)
{
    get_gameObject()->SetActive(value);
}

void StickyProjectile::Detach()
{
    // Replaces the full freeze that a hit on a static surface put on the body.
    if (IsAlive(body))
        body->set_constraints(56);
    if (IsAlive(joint))
        ZizavEngine::Object::Destroy(joint);
    joint = nullptr;
    SetCanStick(false);
    stickState = kFree;
}

// Both velocities are cleared so that the body does not carry on from the new place. It also
// brings the next look-ahead step down to zero, below the ray's threshold.
void StickyProjectile::StickAt(Vector3 point)
{
    if (IsAlive(body))
    {
        body->set_velocity(Vector3 {0, 0, 0});
        body->set_angularVelocity(Vector3 {0, 0, 0});
    }
    get_transform()->set_position(point);
}

void StickyProjectile::FixedUpdate()
{
    if (!IsAlive(body))
        return;
    // The distance covered in one physics step: at 20 units a second and 0.02 seconds it is 0.4,
    // so a ray of that length is cast; at 4 units a second it is 0.08 and none is.
    const float step = ZizavEngine::Magnitude(body->get_velocity()) * ZizavEngine::Time::get_fixedDeltaTime();
    if (step <= kMinStep)
        return;
    ZizavEngine::Transform* transform = get_transform();
    const std::int32_t skipped = ZizavEngine::LayerMask::NameToLayer(System::String::New(StickyProjectile::kSkippedLayer));
    // Clears the one bit of the skipped layer, so layer 8 gives all bits but bit 8. An unknown
    // layer name gives a negative number, which must not be used as a shift, and the ray then
    // tests all layers.
    const std::int32_t mask = skipped >= 0 ? ~(1 << skipped) : ~0;
    ZizavEngine::RaycastHit hit {};
    // The ray follows the projectile's own x axis and not its velocity, so the model has to point
    // that way in flight.
    if (!ZizavEngine::Physics::Raycast(transform->get_position(), transform->get_rotation() * Vector3 {1, 0, 0}, &hit, step, mask))
        return;
    ZizavEngine::Collider* surface = hit.get_collider();
    if (!HasTagOf(surface, StickyProjectile::kSurfaceTags[0], StickyProjectile::kSurfaceTags[1]))
        return;
    transform->set_parent(nullptr);
    stickState = kStuck;
    StickAt(hit.get_point());
    if (ZizavEngine::Rigidbody* other = surface->get_attachedRigidbody(); IsAlive(other))
        AttachTo(other);
}

void StickyProjectile::OnCollisionEnter(ZizavEngine::Collision* collision)
{
    if (collision == nullptr)
        return;
    ZizavEngine::Collider* other = collision->get_collider();
    // Leaves before the hazard handling below as well, so an ignored collider has no effect at
    // all.
    if (HasTagOf(other, StickyProjectile::kIgnoredTags[0], StickyProjectile::kIgnoredTags[1]))
        return;
    if (stickState == kFree && canStick)
    {
        get_transform()->set_parent(nullptr);
        if (ZizavEngine::Rigidbody* hitBody = collision->get_rigidbody(); IsAlive(hitBody))
        {
            AttachTo(hitBody);
            stickState = kStuck;
        }
        else
        {
            if (IsAlive(body))
                body->set_constraints(kFrozenConstraints);
            stickState = kFrozen;
        }
        plat::do2rur::Array<ZizavEngine::ContactPoint>* contacts = collision->get_contacts();
        if (contacts != nullptr && contacts->Length() > 0)
            StickAt((*contacts)[0].get_point());
        else
            StickAt(get_transform()->get_position());
    }
    // Runs even when the projectile is already stuck or disarmed. The tag is looked for on the
    // rigidbody's object first, since the collider may sit on a child of it.
    ZizavEngine::Transform* owner = IsAlive(collision->get_rigidbody()) ? collision->get_rigidbody()->get_transform() : (IsAlive(other) ? other->get_transform() : nullptr);
    if (owner != nullptr && owner->get_gameObject()->CompareTag(System::String::New(StickyProjectile::kGoalTag)))
        if (ZizavEngine::Collider* own = GetComponentOf<ZizavEngine::Collider>(get_gameObject()); IsAlive(own) && IsAlive(other))
            ZizavEngine::Physics::IgnoreCollision(other, own);
}
}
