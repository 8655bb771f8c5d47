/*
 * Filters collision callbacks and runs a configured list of actions for the contacts that pass.
 * The enter, stay and exit callbacks arrive as phases 0, 1 and 2, and only the one equal to
 * collisionPhase goes on. Contacts are then tried in order until HandleContact asks to stop, with
 * lastFeedbackTime shared between calls as the cooldown's start.
 */
#include "Scripts/Game/screens/CollisionFeedback.h"

#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/zones/EffectPool.h"

namespace Cobblecart
{
void CollisionFeedback::Ctor()
{
    feedbackEnabled = true;
    actions = plat::do2rur::New<System::Collections::Generic::List<std::int32_t>>();
}

void CollisionFeedback::SetFeedbackEnabled(bool value)
{
    feedbackEnabled = value;
    // Resetting the time makes the cooldown count from game time zero: with a cooldown of 2, a hit
    // at time 10 passes at once.
    lastFeedbackTime = 0.0f;
}

void CollisionFeedback::HandleCollision(std::int32_t phase, ZizavEngine::Collision* collision)
{
    if (!feedbackEnabled || phase != collisionPhase || collision == nullptr)
        return;
    plat::do2rur::Array<ZizavEngine::ContactPoint>* contacts = collision->get_contacts();
    const std::int32_t count = contacts != nullptr ? contacts->Length() : 0;
    for (std::int32_t i = 0; i < count; ++i)
        if (HandleContact((*contacts)[i], collision))
            return;
}

bool CollisionFeedback::HandleContact(ZizavEngine::ContactPoint contact, ZizavEngine::Collision* collision)
{
    ZizavEngine::Collider* other = contact.get_otherCollider();
    if (!IsAlive(other))
        return false;
    const std::int32_t layer = other->get_gameObject()->get_layer();
    // The mask holds one bit per layer, so layer 8 passes if bit 8 (value 256) is set. A contact
    // on another layer returns false, which lets the next contact be tried.
    if ((static_cast<std::uint32_t>(layerMask.get_value()) & (1u << (layer % 32))) == 0)
        return false;
    if (ZizavEngine::Time::get_time() - lastFeedbackTime < cooldown)
        return !allContacts;
    // The speed must exceed the minimum; an equal speed gives no feedback, so a minimum of 0 still
    // leaves out contacts without relative motion.
    if (!(ZizavEngine::Magnitude(collision->get_relativeVelocity()) > minImpactSpeed))
        return !allContacts;
    ZizavEngine::Vector3 point = contact.get_point();
    point.z += depthOffset;
    const std::int32_t count = actions != nullptr ? actions->Count() : 0;
    for (std::int32_t i = 0; i < count; ++i)
        RunAction((*actions)[i], point);
    // With a cooldown above zero this also holds back the remaining contacts of the same
    // collision, even when allContacts is set; a cooldown of 0 lets each of them act.
    lastFeedbackTime = ZizavEngine::Time::get_time();
    return !allContacts;
}

void CollisionFeedback::RunAction(std::int32_t action, ZizavEngine::Vector3 point)
{
    switch (static_cast<FeedbackAction>(action))
    {
    case FeedbackAction::PooledEffect:
    case FeedbackAction::HostEffect:
    {
        // The scene's effect host plays pooled copies of the effect; its pool shows an effect
        // at a point the same way for both actions.
        const plat::do2rur::Ref<LevelLoader> host(get_sceneRef5());
        ComponentTools::ApplyToComponent(EffectPool::On(host->get_gameObject()), plat::do2rur::Ref<ZizavEngine::GameObject>(effectObject)->get_transform(), point.x, point.y, point.z, static_cast<FeedbackAction>(action) == FeedbackAction::HostEffect);
        break;
    }
    case FeedbackAction::ParticleBurst:
        // Plays the system already on effectObject where it stands; the contact point is not used.
        plat::do2rur::Ref<ZizavEngine::ParticleSystem>(GetComponentOf<ZizavEngine::ParticleSystem>(effectObject))->Play(true);
        break;
    case FeedbackAction::Clone:
        ZizavEngine::Object::Instantiate(effectObject, point, ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
        break;
    case FeedbackAction::Sound:
        // Without a prefab or a sound manager the action passes silently.
        if (IsAlive(soundPrefab))
            if (GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance())
                sounds->PlaySoundAt(soundPrefab, point);
        break;
    default: break;
    }
}
}
