/*
 * Turns a contact into a one-way drop below the level. Collisions go to the inherited CheckTouch,
 * which calls back through OnPartReached into Touch when the contact counts. Touch then filters on
 * the type of the touching part.
 */
#include "Scripts/Game/parts/PartSinker.h"

#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/parts/BasePart.h"

namespace Cobblecart
{
void PartSinker::Awake()
{
    effect = plat::do2rur::As<ZizavEngine::ParticleSystem>(get_gameObject()->GetComponentInChildren(TypeOfClass<ZizavEngine::ParticleSystem>()));
    body = GetComponentOf<ZizavEngine::Rigidbody>(get_gameObject());
}

void PartSinker::OnCollisionEnter(ZizavEngine::Collision* collision)
{
    if (collision != nullptr)
        CheckTouch(collision->get_collider());
}

void PartSinker::Touch(BasePart* part)
{
    if (part == nullptr || !Sinks(part->partType))
        return;
    // The effect stays behind, playing where the sinker stood.
    if (IsAlive(effect))
    {
        // Detached before the move below, since a child would go down with its parent; true keeps
        // its world place.
        effect->get_transform()->SetParent(nullptr, true);
        effect->Play(true);
    }
    if (IsAlive(body))
        body->set_isKinematic(true);
    ZizavEngine::Transform* own = get_transform();
    own->set_position(own->get_position() + ZizavEngine::Vector3 {0.0f, -kSinkDepth, 0.0f});
    sunk = true;
}
}
