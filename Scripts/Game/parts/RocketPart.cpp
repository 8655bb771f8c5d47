/*
 * Takes a rocket from ignition through fuse, burn and fade to an optional explosion. Ignite stamps
 * the time and starts the sounds and the area's flash; from then on FixedUpdate works out shaking,
 * thrust and the end from the time since that stamp, while Update fades the glow. Explode pushes
 * and sets off what is near, and FinishExplosion keeps the hidden rocket until its blast has been
 * shown. The fired flag allows one ignition, thrusting lasts until the end is handled, and
 * blasting settles which coroutine owns the area.
 */
#include "Scripts/Game/hanging/RocketPart.h"

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/Rockets.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/parts/ExplosivePart.h"
#include "Scripts/Game/scenery/FallingDebris.h"
#include "Scripts/Game/zones/EffectPool.h"
#include "Scripts/Game/zones/ExplosiveCrate.h"

#include <algorithm>
#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;
// The cap flies off this fast backwards and goes after this long.
constexpr float kCapSpeed = 20.0f;
constexpr float kCapSpin = 200.0f;
constexpr float kCapLifetime = 0.75f;

// The trigger state is read back after SetActive, from the whole hierarchy: a marker that is
// switched on below an inactive parent still gets a trigger collider.
void ShowRocketMarker(ZizavEngine::GameObject* marker, bool shown)
{
    if (!IsAlive(marker))
        return;
    marker->SetActive(shown);
    if (auto* collider = GetComponentOf<ZizavEngine::Collider>(marker); IsAlive(collider))
        collider->set_isTrigger(!marker->get_activeInHierarchy());
}

ZizavEngine::Color Grey(float level)
{
    // The level goes into alpha as well, so brightness and opacity fade together.
    return ZizavEngine::Color {level, level, level, level};
}
}

void RocketPart::Ctor()
{
    BasePart::Ctor();
    // Given in the rocket's own space; FixedUpdate turns it by the current rotation. The times
    // below add up to 3.5 seconds from ignition to the end.
    thrustDirection = Vector3 {0, 1, 0};
    thrustForce = 10.0f;
    fuseTime = 1.0f;
    burnTime = 2.0f;
    fadeTime = 0.5f;
}

void RocketPart::Awake()
{
    BasePart::Awake();
    // The order has to match kIndicatorNames, as both are walked with the same index. A child that
    // is not found leaves its marker unset, which ShowRocketMarker accepts.
    ZizavEngine::GameObject** markers[] = {&sideMarkerLeft, &sideMarkerRight, &sideMarkerUp, &sideMarkerDown};
    for (std::size_t i = 0; i < std::size(markers); ++i)
        if (ZizavEngine::Transform* child = get_transform()->Find(System::String::New(Manifest::Level::kIndicatorNames[i])))
        {
            *markers[i] = child->get_gameObject();
            (*markers[i])->SetActive(false);
        }
    if (ZizavEngine::Transform* child = get_transform()->Find(System::String::New(Manifest::Rockets::kBodyChild)))
        body = child->get_gameObject();
    // Far enough in the past that an unlit rocket does not count as burning when the game clock is
    // near zero.
    ignitionTime = -1000.0f;
    fuseGlowLevel = 1.0f;
    flareLevel = 1.0f;
    fired = false;
    thrusting = false;
    if (IsAlive(flareRenderer))
        flareRenderer->set_color(Grey(0.0f));
}

void RocketPart::OnDestroy()
{
    BasePart::OnDestroy();
    StopLoopSound();
}

// Full power lasts from the end of the fuse to the end of the burn, then falls in a straight line.
// With fuse 1, burn 2 and fade 0.5 it is 0 at 0.5, 1 at 3, 0.5 at 3.25 and 0 from 3.5 on. A fade
// of zero never reaches the division, because the first two tests cover every time.
float RocketPart::PowerAt(float t, float fuse, float burn, float fade)
{
    if (t < fuse || t >= fuse + burn + fade)
        return 0.0f;
    if (t <= fuse + burn)
        return 1.0f;
    return 1.0f - (t - burn - fuse) / fade;
}

float RocketPart::LimitThrustBySpeed(float force, Vector3 velocity, Vector3 d, float limit)
{
    const Vector3 n = ZizavEngine::Vector3Math::Normalize(velocity);
    const float along = ZizavEngine::Vector3Math::Dot(n, d);
    if (along <= 0.0f)
        return force;
    // Only the speed along the thrust counts. Force 10 with limit 5 is halved at speed 6, since 6
    // + 1 - 5 = 2, and is unchanged at exactly 5.
    const float s = ZizavEngine::Magnitude(velocity * along);
    return s > limit ? force / (s + 1.0f - limit) : force;
}

bool RocketPart::IsBurning()
{
    // The fuse counts as burning too, although there is no thrust yet.
    return ZizavEngine::Time::get_time() - ignitionTime < fuseTime + burnTime + fadeTime;
}

std::int32_t RocketPart::GetFacingDirection()
{
    return RotateDirection(kRight, rotation);
}

void RocketPart::RegisterControl()
{
    // Ignite takes this one off again, so the slot's counter follows the rockets that can still be
    // lit.
    if (ContraptionController* owner = get_Contraption(); IsAlive(owner))
        owner->AddToSlotCounter(TypeGroup(partType), GetCounterSlot(), 1);
}

void RocketPart::UpdateSideMarkers()
{
    ContraptionController* owner = get_Contraption();
    // The sides are the rocket's own and are turned into grid directions here. Without a live
    // contraption nothing joins, which leaves the down marker alone.
    const auto joins = [&](std::int32_t side) { return IsAlive(owner) && owner->CanConnectInDirection(this, RotateDirection(side, rotation)); };
    const bool up = joins(kUp), down = joins(kDown), left = joins(kLeft), right = joins(kRight);
    ShowRocketMarker(sideMarkerLeft, left);
    ShowRocketMarker(sideMarkerRight, right);
    ShowRocketMarker(sideMarkerUp, up);
    // Down is the side a lone rocket stands on.
    ShowRocketMarker(sideMarkerDown, down || !(up || left || right));
}

void RocketPart::Ignite()
{
    // A second call must not restart the clock or lower the slot counter again.
    if (fired)
        return;
    thrusting = !thrusting;
    if (IsAlive(fuseParticles))
        fuseParticles->Play(true);
    ignitionTime = ZizavEngine::Time::get_time();
    fired = true;
    if (ContraptionController* owner = get_Contraption(); IsAlive(owner))
        owner->AddToSlotCounter(TypeGroup(partType), GetCounterSlot(), -1);
    // A game without sounds still flashes.
    GameSoundManager* sounds = GenericSingleton<GameSoundManager>::IsInstantiated() ? GenericSingleton<GameSoundManager>::GetInstance() : nullptr;
    if (sounds != nullptr && IsAlive(loopSoundPrefab))
    {
        // The lead sound plays first and the loop follows after the length of its clip. Without a
        // lead or a clip the length stays 0 and the loop comes after an empty wait.
        ZizavEngine::AudioSource* lead = IsAlive(igniteLoopLeadSound) ? igniteLoopLeadSound : igniteSound;
        float length = 0.0f;
        if (IsAlive(lead))
        {
            sounds->PlaySoundUnder(lead, get_transform());
            if (ZizavEngine::AudioClip* clip = lead->get_clip(); IsAlive(clip))
                length = clip->get_length();
        }
        StartCoroutine(LoopAfter(length));
    }
    else if (sounds != nullptr && IsAlive(igniteSound))
    {
        sounds->PlaySoundUnder(igniteSound, get_transform());
    }
    StartCoroutine(Flash());
}

plat::do2rur::Iterator RocketPart::Flash()
{
    // A rocket without a curve effect has no area to flash, and the coroutine ends here.
    curveEffect = GetComponentOf<CurveEffect>(get_gameObject());
    if (!IsAlive(curveEffect))
        co_return;
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(fuseTime);
    curveEffect->SetActive(true);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(burnTime + fadeTime);
    // The burn ends in the same frame as an explosion at the end: the blast keeps the area.
    if (!blasting && IsAlive(curveEffect))
        curveEffect->SetActive(false);
}

plat::do2rur::Iterator RocketPart::FinishExplosion()
{
    auto* effect = GetComponentOf<CurveEffect>(get_gameObject());
    if (!IsAlive(effect))
    {
        // With no area to show there is nothing to wait for, so the object goes at once.
        ZizavEngine::Object::Destroy(get_gameObject());
        co_return;
    }
    // Set before the first wait, so that Flash, when it wakes at the end of the burn, leaves the
    // area on.
    blasting = true;
    effect->range = kBlastRadius;
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject()); IsAlive(renderer))
        renderer->set_enabled(false);
    // Destroying the rocket is left to the hidden handler when there is a drawn shape; destroying
    // it right after SetActive(false) would take the shape away while it is still closing.
    effect->SetHandlers(this, nullptr, &RocketPart::OnBlastHidden);
    effect->SetActive(true);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(effect->get_ShowDuration());
    effect->SetActive(false);
    // Without a drawn shape there is no hide to wait for.
    if (!IsAlive(effect->get_Visual()))
        ZizavEngine::Object::Destroy(get_gameObject());
}

void RocketPart::OnBlastHidden(System::Object* target)
{
    // The handler is static and gets its rocket as a plain object, so both the type and whether it
    // is still alive are checked.
    if (auto* rocket = plat::do2rur::As<RocketPart>(target); IsAlive(rocket))
        ZizavEngine::Object::Destroy(rocket->get_gameObject());
}

plat::do2rur::Iterator RocketPart::LoopAfter(float seconds)
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(seconds);
    StartLoopSound();
}

void RocketPart::StartLoopSound()
{
    if (!GenericSingleton<GameSoundManager>::IsInstantiated() || !IsAlive(loopSoundPrefab))
        return;
    loopSoundInstance = GenericSingleton<GameSoundManager>::GetInstance()->PlayLoopingSound(loopSoundPrefab, get_transform());
    auto* source = GetComponentOf<ZizavEngine::AudioSource>(loopSoundInstance);
    // The volume the new source came with is the level the fade climbs to.
    if (IsAlive(source) && loopFadeInTime > 0.0f)
        StartCoroutine(FadeLoopIn(source, source->get_volume(), loopFadeInTime));
}

plat::do2rur::Iterator RocketPart::FadeLoopIn(ZizavEngine::AudioSource* source, float volume, float seconds)
{
    const float start = ZizavEngine::Time::get_time();
    // The first round sets the volume to 0 before any wait, so the loop does not start with a loud
    // frame. Half a second into a two-second fade the volume is a quarter. Seconds must be above
    // zero, which StartLoopSound checks.
    for (float x = 0.0f; x < 1.0f; x = std::min((ZizavEngine::Time::get_time() - start) / seconds, 1.0f))
    {
        // StopLoopSound can destroy the source between two frames of the fade.
        if (!IsAlive(source))
            co_return;
        source->set_volume(volume * x);
        co_yield nullptr;
    }
    if (IsAlive(source))
        source->set_volume(volume);
}

void RocketPart::StopLoopSound()
{
    if (!IsAlive(loopSoundInstance))
        return;
    // The manager is told while the source still exists; the instance is destroyed after that.
    if (GenericSingleton<GameSoundManager>::IsInstantiated())
        if (auto* source = GetComponentOf<ZizavEngine::AudioSource>(loopSoundInstance); IsAlive(source))
            GenericSingleton<GameSoundManager>::GetInstance()->StopLoopingSound(source);
    ZizavEngine::Object::Destroy(loopSoundInstance);
    loopSoundInstance = nullptr;
}

void RocketPart::Update()
{
    const float t = ZizavEngine::Time::get_time();
    if (fired && IsAlive(fuseGlowRenderer) && fuseGlowLevel > 0.0f)
    {
        // The glow takes one second to go out, whatever the fuse time, and the flare brightens by
        // the same amount.
        fuseGlowLevel = std::max(fuseGlowLevel - ZizavEngine::Time::get_deltaTime(), 0.0f);
        fuseGlowRenderer->set_color(Grey(fuseGlowLevel));
        if (IsAlive(flareRenderer))
            flareRenderer->set_color(Grey(1.0f - fuseGlowLevel));
    }
    // Past the fuse the flare fades from full over another second. An unlit rocket also gets past
    // this test because of its old ignition time, and is held back by fired.
    if (t - ignitionTime < fuseTime)
        return;
    if (fired && IsAlive(flareRenderer) && flareLevel > 0.0f)
    {
        flareLevel = std::max(flareLevel - ZizavEngine::Time::get_deltaTime(), 0.0f);
        flareRenderer->set_color(Grey(flareLevel));
    }
}

void RocketPart::ThrowCap()
{
    if (!IsAlive(body))
        return;
    // FixedUpdate calls this on every step after the fuse. Once thrown, the cap no longer hangs
    // under the body, so the search finds nothing and the throw happens once.
    ZizavEngine::Transform* cap = body->get_transform()->Find(System::String::New(Manifest::Rockets::kCapChild));
    if (!IsAlive(cap))
        return;
    // The cap flies as a fragment that goes by itself; one without its debris stays on.
    auto* debris = GetComponentOf<FallingDebris>(cap->get_gameObject());
    if (!IsAlive(debris))
        return;
    // Moved out from under the rocket before launching, so the rocket's own motion does not carry
    // it along.
    cap->SetParent(get_transform()->get_parent());
    debris->Launch((get_transform()->get_rotation() * Vector3 {1, 0, 0}) * -kCapSpeed, kCapSpin, kCapLifetime);
}

void RocketPart::FixedUpdate()
{
    // Steps without thrust, including the fuse and the end, report zero.
    lastThrust = 0.0f;
    if (!thrusting)
        return;
    const float t = ZizavEngine::Time::get_time() - ignitionTime;
    const float total = fuseTime + burnTime + fadeTime;
    if (t < fuseTime)
    {
        if (IsAlive(body))
        {
            const ZizavEngine::Vector2 shake = ZizavEngine::Random::get_insideUnitCircle();
            // While the fuse burns the body trembles within 0.1 of its local origin; the position
            // is set outright, so the shakes do not add up.
            body->get_transform()->set_localPosition(Vector3 {shake.x * 0.1f, shake.y * 0.1f, 0.0f});
        }
        return;
    }
    if (fired)
    {
        // This branch runs on each step of the burn, so the playing test keeps it from stopping
        // the particles over and over.
        if (IsAlive(fuseParticles) && fuseParticles->get_isPlaying())
            fuseParticles->Stop(true, 0);
        ThrowCap();
    }
    if (t < total)
    {
        if (IsAlive(thrustParticles) && !thrustParticles->get_isPlaying())
            thrustParticles->Play(true);
    }
    else if (IsAlive(thrustParticles))
    {
        thrustParticles->Stop(true, 0);
    }
    // The end is handled once, because clearing thrusting makes the following steps return at the
    // top. Explode comes before the particle objects are destroyed.
    if (t > total)
    {
        if (explodeAtEnd)
            Explode();
        for (ZizavEngine::ParticleSystem* particles : {fuseParticles, thrustParticles})
            if (IsAlive(particles))
                ZizavEngine::Object::Destroy(particles->get_gameObject());
        thrusting = false;
        StopLoopSound();
        return;
    }
    ZizavEngine::Rigidbody* own = GetBody();
    if (!IsAlive(own))
        return;
    const float power = PowerAt(t, fuseTime, burnTime, fadeTime);
    const Vector3 d = get_transform()->get_rotation() * thrustDirection;
    // The fade is applied before the speed limit, so both reduce the force: 10 at half power and
    // one above the limit gives 2.5.
    const float force = LimitThrustBySpeed(thrustForce * power, own->get_velocity(), d, speedLimit);
    lastThrust = force;
    own->AddForceAtPosition(d * force, Position(), ZizavEngine::ForceMode_Force);
}

void RocketPart::PushBody(ZizavEngine::GameObject* object, float share)
{
    auto* target = GetComponentOf<ZizavEngine::Rigidbody>(object);
    if (!IsAlive(target))
        return;
    // The push points from the rocket's centre to the body's position, and its strength comes from
    // the same formula as the explosive part's, by distance and mass.
    const Vector3 r = object->get_transform()->get_position() - Position();
    const float m = ZizavEngine::Magnitude(r);
    const float magnitude = ExplosivePart::ImpulseAt(explosionForce, share, m, target->get_mass());
    target->AddForce(ZizavEngine::Vector3Math::Normalize(r) * magnitude, ZizavEngine::ForceMode_Impulse);
}

void RocketPart::Explode()
{
    const Vector3 centre = Position();
    // The mask of -1 has every layer bit set, so no layer is left out.
    plat::do2rur::Array<ZizavEngine::Collider*>* colliders = ZizavEngine::Physics::OverlapSphere(centre, explosionRadius, -1, 0);
    for (std::int32_t i = 0; colliders != nullptr && i < colliders->Length(); ++i)
    {
        ZizavEngine::Collider* collider = (*colliders)[i];
        if (!IsAlive(collider))
            continue;
        ZizavEngine::GameObject* object = collider->get_gameObject();
        // The search returns colliders and not bodies, so a body with several is met several
        // times. Each meeting gives one share: with four counted and all four in range, four
        // quarters make one full push. The lower bound of 1 prevents a division by zero, and the
        // rocket's own body is skipped.
        if (ZizavEngine::GameObject* owner = ExplosiveCrate::FindBodyOwner(object); owner != nullptr && owner != get_gameObject())
            PushBody(owner, 1.0f / static_cast<float>(std::max(ExplosiveCrate::CountColliders(owner, 0), 1)));
        // Other explosives in range go off within this same call.
        if (auto* explodable = GetComponentOf<ExplosiveBase>(object); IsAlive(explodable))
            explodable->Explode();
    }
    LevelManager* level = LevelManager::Current();
    if (IsAlive(explosionEffectPrefab))
    {
        // The level's pool is preferred; without a level the rocket's own object hosts the effect.
        EffectPool* pool = EffectPool::On(IsAlive(level) ? level->get_gameObject() : get_gameObject());
        ComponentTools::ApplyToComponent(pool, explosionEffectPrefab->get_transform(), centre.x, centre.y, centre.z - 12.0f, true);
    }
    if (IsAlive(level))
        LevelFeedback::PlaySoundAt(SoundLibrary::SharedResult(&SoundLibrary::get_ExplosionSound), centre);
    CountExplosion();
    // Hidden at once, while the object itself lives on for the blast's area.
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject()); IsAlive(renderer))
        renderer->set_enabled(false);
    // Neighbours are let go now and not only when the object is destroyed after the blast.
    if (ContraptionController* owner = get_Contraption(); IsAlive(owner))
        owner->DestroyJointsOf(this);
    StartCoroutine(FinishExplosion());
}

void RocketPart::CountExplosion()
{
    // The crates' counter and achievements: both kinds of explosion add up.
    ExplosiveCrate::RecordExplosion();
}
}
