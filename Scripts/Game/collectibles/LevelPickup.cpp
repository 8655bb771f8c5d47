/*
 * Lets a pickup be taken once per run and brings it back for the next. Awake records the start
 * position and the renderers and colliders that SetHidden later switches, so it has to run before
 * the other methods. A touch marks the pickup collected, reports it and hides it; level event 1
 * reaches ResetPickup, which undoes this. The object is hidden rather than destroyed, so the same
 * instance serves each run.
 */
#include "Scripts/Game/collectibles/LevelPickup.h"

#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/collectibles/Collectible.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFeedback.h"

namespace Cobblecart
{
void LevelPickup::Awake()
{
    ZizavEngine::Transform* own = get_transform();
    startPosition = own->get_position();
    ownRenderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject());
    ownCollider = GetComponentOf<ZizavEngine::Collider>(get_gameObject());
    const std::int32_t children = own->get_childCount();
    // Sized to the direct children and filled by child index, with gaps where a child lacks the
    // component. Deeper descendants and children added later are not covered by SetHidden.
    childRenderers = plat::do2rur::NewArray<ZizavEngine::Renderer*>(children);
    childColliders = plat::do2rur::NewArray<ZizavEngine::Collider*>(children);
    for (std::int32_t i = 0; i < children; ++i)
    {
        ZizavEngine::GameObject* child = own->GetChild(i)->get_gameObject();
        (*childRenderers)[i] = GetComponentOf<ZizavEngine::Renderer>(child);
        (*childColliders)[i] = GetComponentOf<ZizavEngine::Collider>(child);
    }
}

void LevelPickup::OnEnable()
{
    // Removing first keeps a single registration, so one level event does not reset the pickup
    // twice.
    TypedEvent<LevelEvent>::RemoveListener(this, &LevelPickup::HandleLevelEvent);
    TypedEvent<LevelEvent>::AddListener(this, &LevelPickup::HandleLevelEvent);
}

void LevelPickup::OnDisable()
{
    // Hiding a collected pickup switches its components, not its game object, so it stays
    // registered and still hears the event that resets it.
    TypedEvent<LevelEvent>::RemoveListener(this, &LevelPickup::HandleLevelEvent);
}

void LevelPickup::HandleLevelEvent(System::Object* target, const LevelEvent& event)
{
    if (auto* pickup = plat::do2rur::As<LevelPickup>(target); IsAlive(pickup) && event.value == 1)
        pickup->ResetPickup();
}

void LevelPickup::SetHidden(bool value)
{
    if (IsAlive(ownRenderer))
        ownRenderer->set_enabled(!value);
    if (IsAlive(ownCollider))
        ownCollider->set_enabled(!value);
    hidden = value;
    // A child without a renderer or collider (a bare holder) is passed over: failing on it
    // would leave a collected pickup half hidden.
    for (std::int32_t i = 0; childRenderers != nullptr && i < childRenderers->Length(); ++i)
        if (IsAlive((*childRenderers)[i]))
            (*childRenderers)[i]->set_enabled(!value);
    for (std::int32_t i = 0; childColliders != nullptr && i < childColliders->Length(); ++i)
        if (IsAlive((*childColliders)[i]))
            (*childColliders)[i]->set_enabled(!value);
    // With its colliders off, a body left to physics could fall through the level, so it is
    // kinematic while hidden and handed back to physics when shown.
    if (auto* body = GetComponentOf<ZizavEngine::Rigidbody>(get_gameObject()))
        body->set_isKinematic(value);
}

void LevelPickup::OnTriggerEnter(ZizavEngine::Collider*)
{
    if (collected)
        return;
    LevelManager* level = LevelManager::Current();
    // Once the goal is reached a touch changes nothing: the pickup stays visible and uncounted.
    if (level == nullptr || level->get_GameState() == GameState::GoalReached)
        return;
    const ZizavEngine::Vector3 at = get_transform()->get_position();
    if (IsAlive(effectPrefab))
    {
        const ZizavEngine::Quaternion turn = effectPrefab->get_transform()->get_rotation();
        if (auto* effect = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(effectPrefab, at, turn)))
            effect->SetActive(true);
    }
    if (IsAlive(SoundLibrary::Shared()))
        LevelFeedback::PlaySoundAt(SoundLibrary::Shared()->get_PickupSound(), at);
    // Set before the level and the listeners are told, so a listener asking get_Collected already
    // sees true and a further touch is turned away.
    collected = true;
    level->AddPickup();
    TypedEvent<PickupCollectedEvent>::Send(PickupCollectedEvent {});
    SetHidden(true);
}

void LevelPickup::ResetPickup()
{
    collected = false;
    // Moved back while still hidden, so the pickup reappears at its start and its colliders do not
    // come on where it was taken.
    get_transform()->set_position(startPosition);
    SetHidden(false);
}
}
