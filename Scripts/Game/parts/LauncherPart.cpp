/*
 * Fires a bomb from a launcher part and plays out its flight and blast. The launcher shows the
 * connector pieces that fit its joined sides, and on power spawns one projectile as its child,
 * subscribing Rearm to the projectile's explosion. The projectile pushes itself off in its Start,
 * waits out its fuse in a coroutine, and then pushes nearby bodies, sets off explosive parts and
 * removes itself. A build command removes it without a blast.
 */
#include "Scripts/Game/flight/LauncherPart.h"

#include "Content/Manifest/parts/Launchers.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/parts/ExplosivePart.h"
#include "Scripts/Game/zones/EffectPool.h"
#include "Scripts/Game/zones/ExplosiveCrate.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;
}

void LauncherPart::Awake()
{
    BasePart::Awake();
    // The order has to match kConnectorNames, as well as the pieces in UpdateConnectors and the
    // indices that ConnectorsFor fills. A missing child leaves its pointer as it was.
    ZizavEngine::GameObject** pieces[] = {&connectorLeft, &connectorRight, &connectorUp, &connectorDown, &mirroredLeft, &mirroredDown, &mirroredUp, &mirroredRight};
    for (std::size_t i = 0; i < std::size(pieces); ++i)
        if (ZizavEngine::Transform* child = get_transform()->Find(System::String::New(Manifest::Launchers::kConnectorNames[i])))
        {
            *pieces[i] = child->get_gameObject();
            (*pieces[i])->SetActive(false);
        }
}

bool LauncherPart::HasPower()
{
    return !IsAlive(spawned);
}

void LauncherPart::SetPowered(bool)
{
    // The argument is ignored, so switching off fires as well. A shot needs both an unfired
    // launcher and no live projectile from an earlier one.
    if (!fired && HasPower())
        Fire();
}

void LauncherPart::ConnectorsFor(std::int32_t r, const bool (&can)[4], bool (&shown)[8])
{
    // Orientations 4 to 7 are the mirrored ones and use pieces 4 to 7; all others use pieces 0 to
    // 3.
    const bool plain = r < 4 || r > 7;
    const bool mirrored = !plain;
    shown[0] = can[kLeft] && plain;
    shown[1] = can[kRight] && plain;
    shown[2] = can[kUp] && plain;
    // With up, left or a plain down joined, the lower piece shows only if down is joined.
    // Otherwise it is the default stand, hidden only by a right joint: right alone hides it, right
    // and down show it, and up and right hide it.
    shown[3] = (can[kUp] || (can[kDown] && plain) || can[kLeft]) ? can[kDown] && plain : plain && !can[kRight];
    shown[4] = can[kLeft] && mirrored;
    shown[5] = can[kDown] && mirrored;
    shown[6] = can[kUp] && mirrored;
    shown[7] = can[kRight] && mirrored;
    // A launcher joining nothing stands on its lower piece, whatever its orientation.
    if (!(can[0] || can[1] || can[2] || can[3]))
        shown[3] = true;
}

void LauncherPart::UpdateConnectors()
{
    ContraptionController* owner = get_Contraption();
    bool can[4] = {};
    // Each side is turned by the part's rotation before the machine is asked, so the array stays
    // in the launcher's own frame.
    for (std::int32_t n = 0; n < 4; ++n)
        can[n] = IsAlive(owner) && owner->CanConnectInDirection(this, RotateDirection(n, rotation));
    bool shown[8] = {};
    ConnectorsFor(rotation, can, shown);
    ZizavEngine::GameObject* pieces[] = {connectorLeft, connectorRight, connectorUp, connectorDown, mirroredLeft, mirroredDown, mirroredUp, mirroredRight};
    for (std::size_t i = 0; i < std::size(pieces); ++i)
        if (IsAlive(pieces[i]))
            pieces[i]->SetActive(shown[i]);
}

void LauncherPart::Fire()
{
    if (launchSounds != nullptr && launchSounds->Length() > 0 && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlayRandomSoundUnder(launchSounds, get_transform());
    // Set before the prefab is checked, so a launcher with nothing to spawn still counts as fired.
    fired = true;
    if (!IsAlive(spawnPrefab))
        return;
    auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(spawnPrefab));
    if (copy == nullptr)
        return;
    spawned = GetComponentOf<BombProjectile>(copy);
    if (IsAlive(fireParticles))
        fireParticles->Play(true);
    ZizavEngine::Transform* at = copy->get_transform();
    // Parented first, because the position below is local to the launcher and the projectile's
    // Start takes its launch direction from its parent.
    at->SetParent(get_transform());
    at->set_localPosition(Vector3 {0, 0, 0.1f});
    at->set_rotation(get_transform()->get_rotation());
    copy->SetActive(true);
    auto* own = GetComponentOf<ZizavEngine::Collider>(get_gameObject());
    auto* theirs = GetComponentOf<ZizavEngine::Collider>(copy);
    // The bomb starts inside the launcher, so the two must not collide.
    if (IsAlive(own) && IsAlive(theirs))
        ZizavEngine::Physics::IgnoreCollision(theirs, own);
    // Combine keeps the handlers already there and adds Rearm to them.
    if (IsAlive(spawned))
        spawned->onExploded = ZizavEngine::Events::ZizavAction<>::Combine(spawned->onExploded, ZizavEngine::Events::ZizavAction<>::Bind<&LauncherPart::Rearm>(this));
}

float BombProjectile::ImpulseAt(float force, float share, float distance, float mass)
{
    // Distances under 1 count as 1, which avoids a division by zero and caps the push at the
    // centre. For force 10, share 0.5, distance 4 and mass 0.2 this gives 10 * 0.5 / 8 = 0.625,
    // halved below to 0.3125.
    float impulse = force * share / std::pow(std::max(distance, 1.0f), 1.5f);
    if (mass < 0.1f)
        impulse *= mass;
    else if (mass < 0.4f)
        impulse *= mass / 0.4f;
    return impulse;
}

void BombProjectile::Start()
{
    exploded = false;
    bodyRenderer = plat::do2rur::As<ZizavEngine::Renderer>(get_gameObject()->GetComponentInChildren(TypeOfClass<ZizavEngine::Renderer>()));
    // The flag pairs each AddListener with one RemoveListener in OnDisable, so no listener is
    // added twice.
    if (!listening)
    {
        TypedEvent<GameCommandEvent>::AddListener(this, &BombProjectile::OnGameCommand);
        listening = true;
    }
    ZizavEngine::Transform* parent = get_transform()->get_parent();
    // The launch runs along the parent's right axis, or the bomb's own when it has no parent.
    launchDirection = ZizavEngine::Vector3Math::Normalize((IsAlive(parent) ? parent->get_rotation() : get_transform()->get_rotation()) * Vector3 {1, 0, 0});
    auto* body = GetComponentOf<ZizavEngine::Rigidbody>(get_gameObject());
    if (!IsAlive(body))
    {
        // Without a body the bomb cannot fly; it goes at once, with no fuse started and no
        // explosion reported.
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    // Pushed at the world origin, as the launch has always been.
    body->AddForceAtPosition(launchDirection * launchImpulse, Vector3 {0, 0, 0}, ZizavEngine::ForceMode_Impulse);
    StartCoroutine(Fuse());
}

void BombProjectile::OnDisable()
{
    if (listening)
    {
        TypedEvent<GameCommandEvent>::RemoveListener(this, &BombProjectile::OnGameCommand);
        listening = false;
    }
}

void BombProjectile::OnGameCommand(System::Object* target, const GameCommandEvent& event)
{
    auto* self = plat::do2rur::As<BombProjectile>(target);
    // Destroyed directly and not through Explode, so onExploded is not invoked.
    if (event.command == kCommandBuild && IsAlive(self))
        ZizavEngine::Object::Destroy(self->get_gameObject());
}

plat::do2rur::Iterator BombProjectile::Fuse()
{
    // Waits one frame per pass and then adds that frame's time; a fuse of zero or less explodes
    // without waiting.
    for (float elapsed = 0.0f; elapsed < fuseTime; elapsed += ZizavEngine::Time::get_deltaTime())
        co_yield nullptr;
    Explode();
}

void BombProjectile::Push(ZizavEngine::Rigidbody* body, float share)
{
    const Vector3 d = body->get_position() - get_transform()->get_position();
    const float impulse = ImpulseAt(explosionForce, share, ZizavEngine::Magnitude(d), body->get_mass());
    body->AddForce(ZizavEngine::Vector3Math::Normalize(d) * impulse, ZizavEngine::ForceMode_Impulse);
}

void BombProjectile::Explode()
{
    if (exploded)
        return;
    // Set before the loop, since a receiver set off there may lead back to this bomb.
    exploded = true;
    const Vector3 centre = get_transform()->get_position();
    plat::do2rur::Array<ZizavEngine::Collider*>* hits = ZizavEngine::Physics::OverlapSphere(centre, explosionRadius, -1, 0);
    for (std::int32_t i = 0; hits != nullptr && i < hits->Length(); ++i)
    {
        ZizavEngine::Collider* hit = (*hits)[i];
        if (!IsAlive(hit))
            continue;
        ZizavEngine::GameObject* object = hit->get_gameObject();
        // The loop meets a body once per collider in range, so each hit carries only its part of
        // the force. With four colliders on the body and three in range, the body gets 3 * 0.25 =
        // 0.75 of the full push. The lower bound of 1 keeps the division valid when none are
        // counted.
        if (ZizavEngine::GameObject* owner = ExplosiveCrate::FindBodyOwner(object); owner != nullptr && owner != get_gameObject())
            if (auto* body = GetComponentOf<ZizavEngine::Rigidbody>(owner); IsAlive(body))
                Push(body, 1.0f / static_cast<float>(std::max(ExplosiveCrate::CountColliders(owner, 0), 1)));
        if (auto* receiver = GetComponentOf<ExplosiveBase>(object); IsAlive(receiver))
            receiver->Explode();
    }
    LevelManager* level = LevelManager::Current();
    if (IsAlive(explosionEffect))
    {
        // The level's object is preferred as the pool's home, because the bomb's own object is
        // destroyed below.
        EffectPool* pool = EffectPool::On(IsAlive(level) ? level->get_gameObject() : get_gameObject());
        ComponentTools::ApplyToComponent(pool, explosionEffect->get_transform(), centre.x, centre.y, centre.z - 12.0f, true);
    }
    if (IsAlive(level))
        LevelFeedback::PlaySoundAt(SoundLibrary::SharedResult(&SoundLibrary::get_ExplosionSound), centre);
    // No curve effect plays the bomb out: it goes at once.
    ZizavEngine::Object::Destroy(get_gameObject());
    // Invoked last, so listeners such as the launcher's Rearm run after the pushes and the chained
    // explosions.
    if (onExploded != nullptr)
        onExploded->Invoke();
}
}
