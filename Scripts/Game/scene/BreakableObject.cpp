/*
 * Makes props that break, vanish and come back when the player returns to building. Start records
 * the rest pose, the kinematic flag and a hinge if there is one. Collisions and touches lead to
 * Break, which moves the prop out of sight instead of destroying it, so a reset can bring the same
 * object back. A prop breaks by an impact above breakThreshold or, with useBreakJoint, once
 * physics has destroyed its fixed joint. OnGameStateChanged drives the cycle: leaving a run for
 * building starts the full reset, and going from building to running restores the saved physics
 * and may refresh the collider proxies.
 */
#include "Scripts/Game/scene/BreakableObject.h"

#include "Content/Manifest/levels/Breakables.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/flight/LauncherPart.h"

#include <limits>

namespace Cobblecart
{
namespace
{
namespace B = Manifest::Breakables;
using ZizavEngine::Vector3;

float BreakableDot(Vector3 a, Vector3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

std::int32_t BreakableLayer(const char* name)
{
    return ZizavEngine::LayerMask::NameToLayer(System::String::New(name));
}

// The collider kinds a proxy copies; null for any other.
System::Type* ProxyKindOf(ZizavEngine::Collider* source)
{
    if (plat::do2rur::As<ZizavEngine::BoxCollider>(source) != nullptr)
        return TypeOfClass<ZizavEngine::BoxCollider>();
    if (plat::do2rur::As<ZizavEngine::SphereCollider>(source) != nullptr)
        return TypeOfClass<ZizavEngine::SphereCollider>();
    if (plat::do2rur::As<ZizavEngine::CapsuleCollider>(source) != nullptr)
        return TypeOfClass<ZizavEngine::CapsuleCollider>();
    return nullptr;
}
}

// Copies the settings out of a live joint, because a joint that physics has destroyed can no
// longer be asked for them. The source must not be null.
void HingeJointSnapshot::CopyFrom(ZizavEngine::HingeJoint* source)
{
    connectedBody = source->get_connectedBody();
    anchor = source->get_anchor();
    axis = source->get_axis();
    connectedAnchor = source->get_connectedAnchor();
    autoConfigureConnectedAnchor = source->get_autoConfigureConnectedAnchor();
    useMotor = source->get_useMotor();
    motor = source->get_motor();
    useSpring = source->get_useSpring();
    spring = source->get_spring();
    useLimits = source->get_useLimits();
    limits = source->get_limits();
    breakForce = source->get_breakForce();
    breakTorque = source->get_breakTorque();
    enableCollision = source->get_enableCollision();
    enablePreprocessing = source->get_enablePreprocessing();
}

void HingeJointSnapshot::ApplyTo(ZizavEngine::HingeJoint* target)
{
    // The auto-configure flag goes first, so that with it off the connected anchor set below is
    // kept rather than computed by the engine.
    target->set_autoConfigureConnectedAnchor(autoConfigureConnectedAnchor);
    target->set_connectedBody(connectedBody);
    target->set_anchor(anchor);
    target->set_axis(axis);
    target->set_connectedAnchor(connectedAnchor);
    // Motor, spring and limits each go in before their use flag, so the saved flag has the last
    // word.
    target->set_motor(motor);
    target->set_useMotor(useMotor);
    target->set_spring(spring);
    target->set_useSpring(useSpring);
    target->set_limits(limits);
    target->set_useLimits(useLimits);
    target->set_breakForce(breakForce);
    target->set_breakTorque(breakTorque);
    target->set_enableCollision(enableCollision);
    target->set_enablePreprocessing(enablePreprocessing);
}

void BreakableObject::Ctor()
{
    kinematicAtStart = true;
    // With an infinite threshold no impact is large enough, so a prop keeps whole until its
    // threshold is set.
    breakThreshold = std::numeric_limits<float>::infinity();
    savedLocalPosition = Vector3 {0.0f, 0.0f, 0.0f};
    savedLocalRotation = ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f};
}

void BreakableObject::Awake()
{
    // SaveState, Break and the restore steps use this transform without a check, so it has to be
    // cached before Start. The two joints may be missing here.
    cachedTransform = get_transform();
    hinge = GetComponentOf<ZizavEngine::HingeJoint>(get_gameObject());
    breakJoint = GetComponentOf<ZizavEngine::FixedJoint>(get_gameObject());
    proxyMaterial = plat::do2rur::As<ZizavEngine::PhysicMaterial>(ZizavEngine::Resources::Load(System::String::New(B::kProxyMaterial), TypeOfClass<ZizavEngine::PhysicMaterial>()));
    proxyLayer = BreakableLayer(B::kProxyLayer);
    // Paired with the removal in OnDestroy; the handler gets this object back as its target.
    TypedEvent<GameStateChangedEvent>::AddListener(this, &BreakableObject::OnGameStateChanged);
}

void BreakableObject::Start()
{
    if (started)
        return;
    started = true;
    if (useBreakJoint)
        get_gameObject()->set_layer(BreakableLayer(B::kJointModeLayer));
    // The pose must be saved before the reset, which writes the saved pose back to the transform.
    SaveState();
    StartReset();
    // ResetPhysics puts back the saved kinematic flag, so this comes after StartReset to let
    // kinematicAtStart decide how the prop waits before a run.
    if (ZizavEngine::Rigidbody* body = get_rigidbody(); IsAlive(body))
        body->set_isKinematic(kinematicAtStart);
}

void BreakableObject::OnDestroy()
{
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &BreakableObject::OnGameStateChanged);
}

// The largest part of the relative velocity along a contact normal, or 0 without contacts or when
// every contact points the other way. For velocity (3, -4, 0) and normals (1, 0, 0) and (0, -1, 0)
// the parts are 3 and 4, so the result is 4. The point is written only for a contact that raises
// the maximum, so callers must give it a starting value.
float BreakableObject::ImpactOf(ZizavEngine::Collision* collision, Vector3* point)
{
    float impact = 0.0f;
    plat::do2rur::Array<ZizavEngine::ContactPoint>* contacts = collision != nullptr ? collision->get_contacts() : nullptr;
    if (contacts == nullptr)
        return impact;
    const Vector3 velocity = collision->get_relativeVelocity();
    for (std::int32_t i = 0; i < contacts->Length(); ++i)
    {
        const float along = BreakableDot(velocity, (*contacts)[i].get_normal());
        if (along > impact)
        {
            impact = along;
            if (point != nullptr)
                *point = (*contacts)[i].get_point();
        }
    }
    return impact;
}

void BreakableObject::OnCollisionEnter(ZizavEngine::Collision* collision)
{
    if (collision == nullptr)
        return;
    // A prop set to break by touch ignores the force of collisions; OnTriggerEnter handles it
    // instead.
    if (!breakOnFirstTrigger && !breakOnSecondTrigger)
        Break(ImpactOf(collision, nullptr));
    if (useBreakJoint)
        return;
    // The time is stored only when a sound was really started, so a hit too soft to be heard does
    // not silence the next one.
    if (ZizavEngine::Time::get_time() - lastImpactSoundTime > kImpactSoundGap)
        PlayImpactSound(collision);
}

// A touch counts as an impact of 1, so it still has to pass the threshold: 0.5 breaks, while 1 or
// the infinite default does not. In joint mode the value is not looked at.
void BreakableObject::OnTriggerEnter(ZizavEngine::Collider* other)
{
    if (!IsAlive(other))
        return;
    // The two kinds that break a prop by touch: a part of the machine, and the launcher's bomb.
    if (breakOnFirstTrigger && IsAlive(GetComponentOf<BasePart>(other->get_gameObject())))
        Break(1.0f);
    if (breakOnSecondTrigger && IsAlive(GetComponentOf<BombProjectile>(other->get_gameObject())))
        Break(1.0f);
}

// The impact must be strictly above the threshold: with a threshold of 5, an impact of 5 leaves
// the prop whole. A threshold-mode prop that is already broken returns at once, so its effect and
// sound play once per break.
void BreakableObject::Break(float impact)
{
    if (useBreakJoint)
    {
        // Physics destroys the joint once its break force is exceeded; until then nothing breaks.
        if (IsAlive(breakJoint))
            return;
    }
    else if (isBroken || !(breakThreshold < impact))
        return;
    // Set before the neighbours are broken, so that a threshold-mode prop reached again through
    // the chain stops there.
    isBroken = true;
    if (IsAlive(breakEffect))
    {
        // Detached from the prop, so the particles keep playing at the place of the break when the
        // prop is moved away below.
        breakEffect->get_transform()->set_parent(nullptr);
        breakEffect->Play(true);
    }
    PlayBreakSound();
    ZizavEngine::Rigidbody* body = get_rigidbody();
    // A kinematic body does not fall or get pushed, so the hidden prop stays where it is put until
    // the reset.
    if (IsAlive(body))
        body->set_isKinematic(true);
    if (chainBreak)
    {
        // The search is centred on the prop's own position, so it has to run before the prop is
        // hidden. Neighbours get the same impact and compare it with their own thresholds.
        plat::do2rur::Array<ZizavEngine::Collider*>* near = ZizavEngine::Physics::OverlapSphere(cachedTransform->get_position(), kChainRadius);
        for (std::int32_t i = 0; near != nullptr && i < near->Length(); ++i)
            if (ZizavEngine::Collider* collider = (*near)[i]; IsAlive(collider))
                if (BreakableObject* neighbour = GetComponentOf<BreakableObject>(collider->get_gameObject()); IsAlive(neighbour))
                    neighbour->Break(impact);
    }
    // The object stays active down here, which StartReset needs to run its coroutine.
    cachedTransform->set_position(Vector3 {0.0f, -kHiddenDepth, 0.0f});
}

void BreakableObject::PlayImpactSound(ZizavEngine::Collision* collision)
{
    LevelManager* level = LevelManager::Current();
    if (!IsAlive(level) || (impactSoundKind != 1 && impactSoundKind != 2))
        return;
    SoundLibrary* library = SoundLibrary::Shared();
    if (library == nullptr)
        return;
    plat::do2rur::Array<ZizavEngine::AudioSource*>* light = impactSoundKind == 1 ? library->get_SoftImpactSounds1() : library->get_SoftImpactSounds2();
    plat::do2rur::Array<ZizavEngine::AudioSource*>* heavy = impactSoundKind == 1 ? library->get_HardImpactSounds1() : library->get_HardImpactSounds2();
    // The prop's own position stands in until ImpactOf finds a contact to place the sound at.
    Vector3 point = cachedTransform->get_position();
    const float impact = ImpactOf(collision, &point);
    if (impact > kHeavyImpact)
    {
        if (heavy == nullptr)
            return;
        LevelFeedback::PlayRandomSoundAt(heavy, point);
        lastImpactSoundTime = ZizavEngine::Time::get_time();
    }
    else if (impact > kLightImpact)
    {
        if (light == nullptr)
            return;
        ZizavEngine::AudioSource* played = LevelFeedback::PlayRandomSoundAt(light, point);
        lastImpactSoundTime = ZizavEngine::Time::get_time();
        // Light hits get louder with the impact: by this formula 4 gives a volume of 0.25 and 6
        // gives 0.5. Heavy hits keep the volume of their source.
        if (IsAlive(played))
            played->set_volume((impact - 2.0f) * 0.125f);
    }
}

// Break calls this before it moves the prop, so the sound comes from where the prop stood.
void BreakableObject::PlayBreakSound()
{
    LevelManager* level = LevelManager::Current();
    plat::do2rur::Array<ZizavEngine::AudioSource*>* breaks = SoundLibrary::SharedResult(&SoundLibrary::get_BreakSounds1);
    if (playBreakSound && IsAlive(level) && breaks != nullptr)
        LevelFeedback::PlayRandomSoundAt(breaks, cachedTransform->get_position());
}

// Called once, from Start, so every later reset returns to the pose of the first start and not to
// that of the last run.
void BreakableObject::SaveState()
{
    savedLocalPosition = cachedTransform->get_localPosition();
    savedLocalRotation = cachedTransform->get_localRotation();
    if (ZizavEngine::Rigidbody* body = get_rigidbody(); IsAlive(body))
        savedIsKinematic = body->get_isKinematic();
    if (IsAlive(hinge))
    {
        // The snapshot is created only for a prop that has a hinge, so RestoreJoints can take a
        // null snapshot to mean that there is none to rebuild.
        if (hingeSnapshot == nullptr)
            hingeSnapshot = plat::do2rur::New<HingeJointSnapshot>();
        hingeSnapshot->CopyFrom(hinge);
    }
}

void BreakableObject::StartReset()
{
    // An inactive object cannot run coroutines, so its reset is left out altogether.
    if (IsAlive(get_gameObject()) && get_gameObject()->get_activeInHierarchy())
        StartCoroutine(ResetRoutine());
}

plat::do2rur::Iterator BreakableObject::ResetRoutine()
{
    ResetPhysics();
    RestoreTransform();
    // The joints wait for a physics step after the move, so that they are made with the body
    // already at its rest pose.
    co_yield plat::do2rur::New<ZizavEngine::WaitForFixedUpdate>();
    RestoreJoints();
    RestoreEffect();
}

// Used by the full reset and also alone at the start of a run, where it replaces the waiting
// kinematic state with the saved one.
void BreakableObject::ResetPhysics()
{
    if (!IsAlive(this))
        return;
    if (ZizavEngine::Rigidbody* body = get_rigidbody(); IsAlive(body))
    {
        // Putting the body to sleep drops the motion left from the last run; a body that is to
        // move again is then woken.
        body->Sleep();
        body->set_isKinematic(savedIsKinematic);
        if (!savedIsKinematic)
            body->WakeUp();
    }
    isBroken = false;
}

void BreakableObject::RestoreTransform()
{
    ZizavEngine::Rigidbody* body = get_rigidbody();
    const bool wasKinematic = IsAlive(body) && body->get_isKinematic();
    // The body is kinematic while it is moved, so physics does not act on the jump; the flag found
    // on entry is put back afterwards.
    if (IsAlive(body))
        body->set_isKinematic(true);
    cachedTransform->set_localPosition(savedLocalPosition);
    cachedTransform->set_localRotation(savedLocalRotation);
    if (IsAlive(body))
        body->set_isKinematic(wasKinematic);
}

void BreakableObject::RestoreJoints()
{
    if (useBreakJoint)
    {
        // Physics destroys this joint when it breaks, so a new one is made for the next run. A
        // joint that survived is kept and only gets its settings again.
        if (!IsAlive(breakJoint))
            breakJoint = AddComponentTo<ZizavEngine::FixedJoint>(get_gameObject());
        if (IsAlive(breakJoint))
        {
            // In joint mode the threshold serves as the joint's break force, in place of the
            // comparison in Break.
            breakJoint->set_breakForce(breakThreshold);
            breakJoint->set_enablePreprocessing(false);
        }
    }
    if (hingeSnapshot != nullptr && !IsAlive(hinge))
        hinge = AddComponentTo<ZizavEngine::HingeJoint>(get_gameObject());
    // A surviving hinge gets the saved settings too, which undoes changes made to it during the
    // run.
    if (hingeSnapshot != nullptr && IsAlive(hinge))
        hingeSnapshot->ApplyTo(hinge);
}

void BreakableObject::RestoreEffect()
{
    if (!IsAlive(breakEffect))
        return;
    ZizavEngine::Transform* effect = breakEffect->get_transform();
    // Undoes the detaching done in Break and centres the effect on the prop for the next time.
    effect->set_parent(cachedTransform);
    effect->set_localPosition(Vector3 {0.0f, 0.0f, 0.0f});
    breakEffect->Stop(true, 1);
}

// Runs once, at the first sync. Entry i of one list belongs to entry i of the other, so neither
// may be changed alone.
void BreakableObject::CollectProxySources()
{
    proxySources = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Collider*>>();
    proxies = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::GameObject*>>();
    const std::int32_t skipA = BreakableLayer(B::kNoProxyLayers[0]), skipB = BreakableLayer(B::kNoProxyLayers[1]);
    // The last argument includes inactive children, so colliders switched off at this moment get a
    // proxy as well.
    plat::do2rur::Array<ZizavEngine::Component*>* found = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::Collider>(), true);
    for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
    {
        auto* collider = plat::do2rur::As<ZizavEngine::Collider>((*found)[i]);
        if (!IsAlive(collider) || collider->get_isTrigger())
            continue;
        const std::int32_t layer = collider->get_gameObject()->get_layer();
        // Only the kinds a proxy can copy, so that the two lists stay index-aligned.
        if (layer == skipA || layer == skipB || ProxyKindOf(collider) == nullptr)
            continue;
        proxySources->Add(collider);
    }
    for (std::int32_t i = 0; i < proxySources->Count(); ++i)
    {
        ZizavEngine::Collider* source = (*proxySources)[i];
        const std::string name = std::string(B::kProxyPrefix) + std::to_string(i);
        auto* proxy = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name.c_str()));
        ZizavEngine::Transform* t = proxy->get_transform();
        // As a child of its source with no offset, turn or scale of its own, the proxy can take
        // the source's local centre and size unchanged.
        t->set_parent(source->get_transform());
        t->set_localScale(Vector3 {1.0f, 1.0f, 1.0f});
        t->set_localPosition(Vector3 {0.0f, 0.0f, 0.0f});
        t->set_localRotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
        proxy->set_layer(proxyLayer);
        proxy->AddComponent(ProxyKindOf(source));
        proxies->Add(proxy);
    }
}

void BreakableObject::SyncColliderProxies()
{
    if (!useColliderProxies)
        return;
    if (proxySources == nullptr)
        CollectProxySources();
    // One flag for the whole list: if a single old collider was found, every proxy gets a new one
    // below.
    bool destroyed = false;
    for (std::int32_t i = 0; i < proxies->Count(); ++i)
        if (auto* old = GetComponentOf<ZizavEngine::Collider>((*proxies)[i]); IsAlive(old))
        {
            ZizavEngine::Object::Destroy(old);
            destroyed = true;
        }
    for (std::int32_t i = 0; i < proxies->Count() && i < proxySources->Count(); ++i)
    {
        ZizavEngine::GameObject* proxy = (*proxies)[i];
        ZizavEngine::Collider* source = (*proxySources)[i];
        // The casts go by type and still succeed for a destroyed collider, so each branch asks
        // IsAlive again and falls back to a default shape.
        auto* box = plat::do2rur::As<ZizavEngine::BoxCollider>(source);
        auto* sphere = plat::do2rur::As<ZizavEngine::SphereCollider>(source);
        auto* capsule = plat::do2rur::As<ZizavEngine::CapsuleCollider>(source);
        System::Type* kind = ProxyKindOf(source);
        if (kind == nullptr || !IsAlive(proxy))
            continue;
        auto* copy = plat::do2rur::As<ZizavEngine::Collider>(proxy->GetComponent(kind));
        // An old collider marked for destruction may still be found by the lookup above, so after
        // a destroy a new one is added regardless.
        if (destroyed || !IsAlive(copy))
            copy = plat::do2rur::As<ZizavEngine::Collider>(proxy->AddComponent(kind));
        if (!IsAlive(copy))
            continue;
        if (box != nullptr)
        {
            auto* target = plat::do2rur::As<ZizavEngine::BoxCollider>(copy);
            target->set_center(IsAlive(box) ? box->get_center() : Vector3 {0.0f, 0.0f, 0.0f});
            target->set_size(IsAlive(box) ? box->get_size() : Vector3 {1.0f, 1.0f, 1.0f});
        }
        else if (sphere != nullptr)
        {
            // A source sphere that is gone leaves its proxy the unit sphere's half radius.
            auto* target = plat::do2rur::As<ZizavEngine::SphereCollider>(copy);
            target->set_center(IsAlive(sphere) ? sphere->get_center() : Vector3 {0.0f, 0.0f, 0.0f});
            target->set_radius(IsAlive(sphere) ? sphere->get_radius() : 0.5f);
        }
        else
        {
            // A source capsule that is gone leaves its proxy a new capsule's shape.
            auto* target = plat::do2rur::As<ZizavEngine::CapsuleCollider>(copy);
            const bool alive = IsAlive(capsule);
            target->set_center(alive ? capsule->get_center() : Vector3 {0.0f, 0.0f, 0.0f});
            target->set_radius(alive ? capsule->get_radius() : 0.5f);
            target->set_height(alive ? capsule->get_height() : 2.0f);
            target->set_direction(alive ? capsule->get_direction() : 1);
        }
        copy->set_sharedMaterial(proxyMaterial);
    }
}

// Acts on the pair of previous and new state. Running, paused, then building resets the prop,
// while running, paused, then running again does nothing, so a broken prop stays broken through a
// pause.
void BreakableObject::OnGameStateChanged(System::Object* target, const GameStateChangedEvent& event)
{
    auto* self = plat::do2rur::As<BreakableObject>(target);
    if (!IsAlive(self))
        return;
    const std::int32_t previous = self->lastGameState;
    // Stored before either case is tried, so states that cause no action still count as the
    // previous one next time.
    self->lastGameState = event.newState;
    const bool backToBuilding = event.newState == GameState::Building || event.newState == GameState::PartDelivery;
    if (backToBuilding && (previous == GameState::PausedWhileRunning || previous == GameState::Running))
    {
        self->StartReset();
        // As in Start, this follows the reset so that kinematicAtStart holds while the player
        // builds.
        if (ZizavEngine::Rigidbody* body = self->get_rigidbody(); IsAlive(body))
            body->set_isKinematic(self->kinematicAtStart);
    }
    else if (event.newState == GameState::Running && previous == GameState::Building)
    {
        self->ResetPhysics();
        LevelManager* level = LevelManager::Current();
        // Proxies are refreshed when a run starts from building, and only in levels that ask for
        // them, so they take the shapes the colliders have at that moment.
        if (IsAlive(level) && level->get_ColliderProxiesEnabled())
            self->SyncColliderProxies();
    }
}
}
