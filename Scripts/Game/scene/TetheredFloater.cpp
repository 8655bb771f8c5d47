/*
 * Pushes a tethered body upward at each physics step and moves it between tethered, released and
 * popped. Awake finds the joint and the rope, records the start pose and joint settings, and
 * subscribes to the owner's release and to game state changes. A release or a hard collision then
 * leads to Detach, Pop or both, and a later state change calls Respawn, which reads the recorded
 * values back. The released flag links these paths to FixedUpdate, which picks the lift from it.
 * StateSound listens to the same state event, while the last two behaviours do their work once in
 * Start.
 */
#include "Scripts/Game/scene/TetheredFloater.h"

#include "Content/Manifest/levels/Breakables.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/DebugCheck.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/hanging/ReleasingPart.h"
#include "Scripts/Game/hanging/RopeComponent.h"

#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;
const Vector3 kFloaterUp {0.0f, 1.0f, 0.0f};
}

float TetheredFloater::LiftScale(float y, float hover)
{
    // Both branches give 1 at the hover height, so the lift does not jump there. With hover 2, y =
    // 2.5 gives 0.5, y = 3 gives 0 and y = 5 gives 2; the absolute value keeps the factor from
    // going negative.
    return y >= hover ? std::fabs(y - hover - 1.0f) : 1.0f;
}

void TetheredFloater::Awake()
{
    // With the flag set, the hoverHeight stored in the field is kept; otherwise the height at
    // which the object was placed becomes its hover height.
    if (!useSceneHoverHeight)
        hoverHeight = get_transform()->get_position().y;
    // The tether's string is the part of the look that goes with the tether.
    tetherBehaviour = GetComponentOf<RopeComponent>(get_gameObject());
    released = false;
    // The joint has to be found before CaptureStart below, since CaptureJoint records nothing
    // without one.
    tether = GetComponentOf<ZizavEngine::SpringJoint>(get_gameObject());
    // A floater tied to a part that sheds its attachments goes with its holder.
    if (auto* holder = plat::do2rur::As<BasePart>(owner); IsAlive(holder) && holder->ShouldRemoveAttachments())
    {
        ZizavEngine::Transform* parent = get_transform()->get_parent();
        if (parent != nullptr)
            ZizavEngine::Object::Destroy(parent->get_gameObject());
        // Leaves before any subscription or capture; the releaser fields are still unset, so
        // OnDestroy finds no release handler to remove.
        return;
    }
    // Kept apart from the public owner field, so that OnDestroy unsubscribes from the same object
    // even if owner is changed later.
    ownerReleaserA = plat::do2rur::As<ReleasingPartA>(owner);
    ownerReleaserB = plat::do2rur::As<ReleasingPartB>(owner);
    if (auto* releaser = plat::do2rur::As<ReleasingPartA>(ownerReleaserA); IsAlive(releaser))
        releaser->add_OnRelease(this, &TetheredFloater::OnOwnerRelease);
    else if (auto* releaserB = plat::do2rur::As<ReleasingPartB>(ownerReleaserB); IsAlive(releaserB))
        releaserB->add_OnRelease(this, &TetheredFloater::OnOwnerReleaseFromEvent);
    // Comes before the listener is added, because a state change calls Respawn, which would
    // otherwise move the object to an unset pose.
    CaptureStart();
    TypedEvent<GameStateChangedEvent>::AddListener(this, &TetheredFloater::OnGameStateChanged);
}

void TetheredFloater::OnDestroy()
{
    // Tests the two types in the same order as Awake, so the handler removed is the one that was
    // added.
    if (auto* releaser = plat::do2rur::As<ReleasingPartA>(ownerReleaserA); IsAlive(releaser))
        releaser->remove_OnRelease(this, &TetheredFloater::OnOwnerRelease);
    else if (auto* releaserB = plat::do2rur::As<ReleasingPartB>(ownerReleaserB); IsAlive(releaserB))
        releaserB->remove_OnRelease(this, &TetheredFloater::OnOwnerReleaseFromEvent);
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &TetheredFloater::OnGameStateChanged);
}

void TetheredFloater::OnOwnerRelease(System::Object* target)
{
    // The handlers are static and get the subscriber back as target, so it is cast and checked
    // before use.
    if (auto* floater = plat::do2rur::As<TetheredFloater>(target); IsAlive(floater))
        floater->Release();
}

void TetheredFloater::OnOwnerReleaseFromEvent(System::Object* target, ReleasingPartB* sender)
{
    if (auto* floater = plat::do2rur::As<TetheredFloater>(target); IsAlive(floater))
        floater->ReleaseFromEvent(sender);
}

void TetheredFloater::FixedUpdate()
{
    ZizavEngine::Rigidbody* body = get_rigidbody();
    if (!IsAlive(body))
        return;
    const float y = get_transform()->get_position().y;
    // Once released, height no longer matters. With liftForce 10, hover 2 and y = 2.5, the push is
    // 5 while tethered and 10 after release.
    const float scale = released ? 1.0f : LiftScale(y, hoverHeight);
    body->AddForce(kFloaterUp * (liftForce * scale));
}

void TetheredFloater::OnCollisionEnter(ZizavEngine::Collision* collision)
{
    if (collision == nullptr)
        return;
    const Vector3 v = collision->get_relativeVelocity();
    // The speed counts all three axes, and a knock at exactly popSpeed does not pop.
    if (std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) > popSpeed)
    {
        Detach();
        Pop();
    }
}

void TetheredFloater::Release()
{
    released = true;
    // Popping here leaves the joint and the rope as they are on the hidden object; RestoreJoint
    // then reuses the live joint instead of adding one.
    if (popOnRelease)
        Pop();
    else
        Detach();
}

void TetheredFloater::ReleaseFromEvent(ReleasingPartB*)
{
    Release();
}

void TetheredFloater::Pop()
{
    const Vector3 at = get_transform()->get_position();
    if (LevelManager* level = LevelManager::Current(); IsAlive(level))
    {
        LevelFeedback::PlaySoundAt(LevelFeedback::PopSound(), at);
        LevelFeedback::PlayEffect(*level, LevelFeedback::PopEffectPrefab(), at, false);
    }
    // Hidden rather than destroyed, and hidden even without a current level. The state listener
    // stays until OnDestroy, which is how Respawn can bring the object back.
    get_gameObject()->SetActive(false);
}

void TetheredFloater::Detach()
{
    // The joint is destroyed but the rope is merely disabled, so Respawn has to rebuild the first
    // and re-enable the second. The checks let a second call pass without effect.
    if (IsAlive(tether))
        ZizavEngine::Object::Destroy(tether);
    if (IsAlive(tetherBehaviour))
        tetherBehaviour->set_enabled(false);
}

void TetheredFloater::Respawn()
{
    ZizavEngine::Transform* t = get_transform();
    // The pose is set while a popped object is still inactive, so it does not reappear where it
    // popped, and the joint is restored last, with the object back at its start.
    t->set_position(startPosition);
    t->set_rotation(startRotation);
    get_gameObject()->SetActive(true);
    if (IsAlive(tetherBehaviour))
        tetherBehaviour->set_enabled(true);
    released = false;
    RestoreJoint();
}

void TetheredFloater::CaptureStart()
{
    startPosition = get_transform()->get_position();
    startRotation = get_transform()->get_rotation();
    CaptureJoint();
}

void TetheredFloater::CaptureJoint()
{
    // Without a joint at the start jointSettings stays null, and RestoreJoint then adds none.
    if (!IsAlive(tether))
        return;
    // The values are copied out because Detach destroys the joint that holds them.
    auto* settings = plat::do2rur::New<SpringJointSettings>();
    settings->autoConfigureConnectedAnchor = tether->get_autoConfigureConnectedAnchor();
    settings->anchor = tether->get_anchor();
    settings->breakForce = tether->get_breakForce();
    settings->breakTorque = tether->get_breakTorque();
    settings->connectedAnchor = tether->get_connectedAnchor();
    settings->connectedBody = tether->get_connectedBody();
    settings->enableCollision = tether->get_enableCollision();
    settings->maxDistance = tether->get_maxDistance();
    settings->minDistance = tether->get_minDistance();
    settings->damper = tether->get_damper();
    jointSettings = settings;
}

void TetheredFloater::RestoreJoint()
{
    if (jointSettings == nullptr)
        return;
    // A destroyed joint compares equal to null.
    if (!IsAlive(tether))
        tether = AddComponentTo<ZizavEngine::SpringJoint>(get_gameObject());
    if (!IsAlive(tether))
        return;
    // Mirrors the list in CaptureJoint: a setting added to one needs adding to the other, or a
    // rebuilt joint will not get the recorded value.
    tether->set_autoConfigureConnectedAnchor(jointSettings->autoConfigureConnectedAnchor);
    tether->set_anchor(jointSettings->anchor);
    tether->set_breakForce(jointSettings->breakForce);
    tether->set_breakTorque(jointSettings->breakTorque);
    tether->set_connectedAnchor(jointSettings->connectedAnchor);
    tether->set_connectedBody(jointSettings->connectedBody);
    tether->set_enableCollision(jointSettings->enableCollision);
    tether->set_maxDistance(jointSettings->maxDistance);
    tether->set_minDistance(jointSettings->minDistance);
    tether->set_damper(jointSettings->damper);
}

void TetheredFloater::OnGameStateChanged(System::Object* target, const GameStateChangedEvent& event)
{
    auto* self = plat::do2rur::As<TetheredFloater>(target);
    // Other states leave the floater as it is. In these three it goes back to its start even if it
    // was neither released nor popped.
    if (IsAlive(self) && (event.newState == GameState::Building || event.newState == GameState::Running || event.newState == GameState::PartDelivery))
        self->Respawn();
}

void StateSound::Ctor()
{
    targetState = GameState::Running;
}

void StateSound::Awake()
{
    source = GetComponentOf<ZizavEngine::AudioSource>(get_gameObject());
    DebugCheck::IsAlive(source);
    // Keeps the source from sounding as the object wakes, so that the state change decides when it
    // plays.
    if (IsAlive(source))
        source->set_playOnAwake(false);
    TypedEvent<GameStateChangedEvent>::AddListener(this, &StateSound::OnGameStateChanged);
}

void StateSound::Start()
{
    soundManager = GenericSingleton<GameSoundManager>::GetInstance();
}

void StateSound::OnDestroy()
{
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &StateSound::OnGameStateChanged);
}

void StateSound::OnGameStateChanged(System::Object* target, const GameStateChangedEvent& event)
{
    auto* self = plat::do2rur::As<StateSound>(target);
    // Without playOnce the sound plays at each entry into the state. Nothing in this class resets
    // played, so with playOnce it lasts for the object's life.
    if (!IsAlive(self) || event.newState != self->targetState || (self->playOnce && self->played))
        return;
    // The sound manager plays a copy of this whole object, which carries this behaviour too: the
    // copy under the manager must not play again.
    ZizavEngine::Transform* parent = self->get_transform()->get_parent();
    if (IsAlive(self->soundManager) && parent != nullptr && parent == self->soundManager->get_transform())
        return;
    if (IsAlive(self->soundManager))
        self->soundManager->PlaySoundEffect(self->source);
    self->played = true;
}

void EmptyKeyStyle::Ctor()
{
    key = System::String::New("");
}

void EmptyKeyStyle::Start()
{
    // A null key counts as empty; an object with a non-empty key keeps its look and its animation.
    if (key != nullptr && key->ToUtf8().size() > 0)
        return;
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject()); IsAlive(renderer))
        if (ZizavEngine::Material* look = renderer->get_material(); look != nullptr)
            look->SetColor(System::String::New(Manifest::Breakables::kEmptyKeyColour), ZizavEngine::Color {0.0f, 0.0f, 0.0f, 1.0f});
    // Looked up apart from the renderer, so an object with just one of the two is still handled.
    if (auto* animation = GetComponentOf<ZizavEngine::Animation>(get_gameObject()); IsAlive(animation))
        animation->set_enabled(false);
}

void RandomValue::Start()
{
    // Drawn once from the bounds as they stand at start; changing min or max later does not alter
    // the value.
    value = ZizavEngine::Random::Range(min, max);
}
}
