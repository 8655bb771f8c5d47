/*
 * Blows bodies along a box-shaped stream in timed gusts, with blades, particles and sound to
 * match. Trigger callbacks collect bodies, or parts whose body is settled later, and FixedUpdate
 * pushes the bodies while `blowing` is set. Update steps the phases wait, spin up, blow, spin down
 * and wait again, which share one timer. Game commands start, stop and pause it; Start leaves it
 * paused, so no phase advances until a command clears that. Awake and Start must come first, as
 * they make the lists, the curves and the frozen geometry.
 */
#include "Scripts/Game/flight/WindBlower.h"

#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"

#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Mathf;
using ZizavEngine::QuaternionMath;
using ZizavEngine::Vector3;
using ZizavEngine::Vector3Math;

// Moves later items down, which keeps their order, and clears the freed last slot so that the list
// holds no stale reference. The index must be valid; it is not checked.
template<class T>
void RemoveAt(System::Collections::Generic::List<T>* list, std::int32_t index)
{
    for (std::int32_t i = index; i + 1 < list->_size; ++i)
        (*list->_items)[i] = (*list->_items)[i + 1];
    --list->_size;
    (*list->_items)[list->_size] = nullptr;
    ++list->_version;
}

template<class T>
std::int32_t IndexOf(System::Collections::Generic::List<T>* list, T value)
{
    for (std::int32_t i = 0; i < list->Count(); ++i)
        if ((*list)[i] == value)
            return i;
    return -1;
}

ZizavEngine::AnimationCurve* CurveOf(std::initializer_list<std::pair<float, float>> keys)
{
    auto* curve = plat::do2rur::New<ZizavEngine::AnimationCurve>();
    for (const auto& [time, value] : keys)
        curve->AddKey(time, value);
    return curve;
}

bool HasKeys(ZizavEngine::AnimationCurve* curve)
{
    return curve != nullptr && curve->get_length() > 0;
}
}

void WindBlower::Ctor()
{
    audibleDistance = 1000.0f;
    bladeStep = Vector3 {0, 10, 0};
}

void WindBlower::Awake()
{
    box = plat::do2rur::As<ZizavEngine::BoxCollider>(GetComponentOf<ZizavEngine::Collider>(get_gameObject()));
    bodies = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Rigidbody*>>();
    pendingParts = plat::do2rur::New<System::Collections::Generic::List<BasePart*>>();
    bladeStep = Vector3 {0, 10, 0};
    // The prefab's curves; a blower made without them falls off linearly along and across the
    // stream and spins up evenly.
    if (!HasKeys(alongCurve))
        alongCurve = CurveOf({{0.0f, 0.0f}, {1.0f, 1.0f}});
    if (!HasKeys(acrossCurve))
        acrossCurve = CurveOf({{0.0f, 0.0f}, {1.0f, 1.0f}});
    if (!HasKeys(spinUpCurve))
        spinUpCurve = CurveOf({{0.0f, 0.0f}, {1.0f, 1.0f}});
}

void WindBlower::Start()
{
    if (!listening)
    {
        TypedEvent<GameCommandEvent>::AddListener(this, &WindBlower::OnGameCommand);
        listening = true;
    }
    if (IsAlive(loopSoundPrefab))
        fullVolume = loopSoundPrefab->get_volume();
    // The first wait covers a whole gust length on top of the set delay: a delay of 1 and a gust
    // of 3 give 4 seconds.
    firstGustDelay += gustDuration;
    // Both getters must run before geometryFrozen is set, because afterwards they just return what
    // these calls stored.
    GetFarEnd();
    GetStreamUp();
    paused = true;
    spinDownCurve = plat::do2rur::New<ZizavEngine::AnimationCurve>();
    geometryFrozen = true;
}

void WindBlower::OnDisable()
{
    if (listening)
    {
        TypedEvent<GameCommandEvent>::RemoveListener(this, &WindBlower::OnGameCommand);
        listening = false;
    }
}

Vector3 WindBlower::GetStreamUp()
{
    if (!geometryFrozen)
        streamUp = get_transform()->get_rotation() * Vector3 {0, 1, 0};
    return streamUp;
}

// The box centre is taken to lie on the stream's axis. With a centre 5 up and a height of 10, the
// end is 5 + 5 = 10 from the blower, which matches the box AimAt makes for a target 10 away.
Vector3 WindBlower::GetFarEnd()
{
    if (!geometryFrozen && IsAlive(box))
    {
        const Vector3 up = GetStreamUp();
        farEnd = get_transform()->get_position() + up * ZizavEngine::Magnitude(box->get_center()) + up * (box->get_size().y * 0.5f);
    }
    return farEnd;
}

void WindBlower::AimAt(Vector3 target)
{
    const Vector3 position = get_transform()->get_position();
    // The angle has no sign, and a positive turn about z leans up to the left, so a target on the
    // right needs the minus: from the origin, (5, 5) gives -45.
    float angle = Vector3Math::Angle(target - position, Vector3 {0, 1, 0});
    if (position.x < target.x)
        angle = -angle;
    get_transform()->set_rotation(QuaternionMath::Euler(0.0f, 0.0f, angle));
    const float distance = Vector3Math::Distance(position, target);
    if (IsAlive(box))
    {
        box->set_size(Vector3 {box->get_size().x, distance, 0.0f});
        box->set_center(Vector3 {0.0f, distance * 0.5f, 0.0f});
    }
    farEnd = target;
}

// `along` runs from 0 at the far end to 1 a full box height before it, `across` from 1 on the axis
// to 0 at the side. In a box 4 wide and 10 high, a point 2.5 before the end and 1 off the axis
// gives 0.25 and 0.5.
void WindBlower::StreamPlace(Vector3 p, float& along, float& across)
{
    const Vector3 end = GetFarEnd();
    const Vector3 up = GetStreamUp();
    const Vector3 a = end + Vector3Math::Project(p - end, up);
    const Vector3 size = IsAlive(box) ? box->get_size() : Vector3 {1, 1, 1};
    along = Mathf::Clamp01(ZizavEngine::Magnitude(end - a) / size.y);
    across = std::fabs(Mathf::Clamp01(ZizavEngine::Magnitude(p - a) / (size.x * 0.5f)) - 1.0f);
}

// With the linear fallback curves, 0.25 along and 0.5 across give 0.125 of the strength, so the
// push is strongest on the axis next to the blower.
Vector3 WindBlower::ForceAt(Vector3 p)
{
    float along = 0.0f, across = 0.0f;
    StreamPlace(p, along, across);
    return GetStreamUp() * (alongCurve->Evaluate(along) * acrossCurve->Evaluate(across) * strength);
}

bool WindBlower::ShouldAffect(BasePart* part)
{
    // A joined part waits in the pending list until the gust blows, so that its machine's
    // bodies are taken in once.
    if (!IsAlive(part))
        return false;
    ContraptionController* machine = part->get_Contraption();
    return !(IsAlive(machine) && machine->IsConnectedPart(part));
}

bool WindBlower::IsListenerMissing()
{
    return !IsAlive(listener);
}

bool WindBlower::IsNearListener()
{
    if (IsListenerMissing())
        return false;
    // Compares the squared distance with audibleDistance itself, so the constructor's 1000 reaches
    // about 31.6 units.
    return Vector3Math::SqrMagnitude(listener->get_position() - get_transform()->get_position()) < audibleDistance;
}

void WindBlower::OnTriggerEnter(ZizavEngine::Collider* other)
{
    if (!IsAlive(other))
        return;
    BasePart* part = PartOf(other->get_gameObject());
    ZizavEngine::Rigidbody* body = nullptr;
    // Loose objects: a body of its own and no part behaviour.
    if (part == nullptr)
        body = GetComponentOf<ZizavEngine::Rigidbody>(other->get_gameObject());
    if (!IsAlive(body) && IsAlive(part) && ShouldAffect(part))
        body = part->GetBody();
    // A body enters the list once, however many colliders it has, so it is not pushed twice a
    // step.
    if (IsAlive(body) && IndexOf(bodies, body) < 0)
    {
        bodies->Add(body);
        return;
    }
    // Joined parts land here, as do loose ones whose body is already listed. Repeats are allowed;
    // FixedUpdate drops them once the body is in.
    if (IsAlive(part))
        pendingParts->Add(part);
}

void WindBlower::OnTriggerExit(ZizavEngine::Collider* other)
{
    RemoveFromStream(other);
}

bool WindBlower::RemoveFromStream(ZizavEngine::Collider* other)
{
    if (!IsAlive(other))
        return false;
    BasePart* part = PartOf(other->get_gameObject());
    ZizavEngine::Rigidbody* body = IsAlive(part) ? part->GetBody() : GetComponentOf<ZizavEngine::Rigidbody>(other->get_gameObject());
    if (const std::int32_t at = IndexOf(bodies, body); body != nullptr && at >= 0)
    {
        RemoveAt(bodies, at);
        return true;
    }
    if (const std::int32_t at = IndexOf(pendingParts, part); part != nullptr && at >= 0)
    {
        RemoveAt(pendingParts, at);
        return true;
    }
    return false;
}

void WindBlower::FixedUpdate()
{
    if (!blowing)
        return;
    // Neither loop steps on after a removal, because the next entry has moved into slot i. A live
    // part that is not joined and whose body is not listed stays pending.
    for (std::int32_t i = 0; i < pendingParts->Count();)
    {
        BasePart* part = (*pendingParts)[i];
        if (!IsAlive(part) || IndexOf(bodies, part->GetBody()) >= 0)
        {
            RemoveAt(pendingParts, i);
            continue;
        }
        if (ContraptionController* machine = part->get_Contraption(); IsAlive(machine) && machine->IsConnectedPart(part) && IsAlive(part->GetBody()))
        {
            bodies->Add(part->GetBody());
            RemoveAt(pendingParts, i);
            continue;
        }
        ++i;
    }
    for (std::int32_t i = 0; i < bodies->Count();)
    {
        ZizavEngine::Rigidbody* body = (*bodies)[i];
        if (!IsAlive(body))
        {
            RemoveAt(bodies, i);
            continue;
        }
        body->AddForce(ForceAt(body->get_position()), ZizavEngine::ForceMode_Force);
        ++i;
    }
}

void WindBlower::Update()
{
    if (paused)
        return;
    RunPhase(ZizavEngine::Time::get_deltaTime());
    if (blowing && IsAlive(blades))
    {
        ZizavEngine::Transform* turned = blades->get_transform();
        // The step is per frame: with 10 degrees in bladeStep, strength 3 turns the blades by 30,
        // and the limit of 10 caps it at 100.
        const Vector3 step = bladeStep * Mathf::Clamp(strength, 0.0f, 10.0f);
        turned->set_localRotation(turned->get_localRotation() * QuaternionMath::Euler(step));
    }
}

void WindBlower::RunPhase(float dt)
{
    switch (phase)
    {
    case WaitGust:
    case WaitFirstGust:
        timer += dt;
        if (timer >= (phase == WaitGust ? gustPause : firstGustDelay))
            StartGust();
        break;
    case SpinUp:
        // A spin-up time of 0 skips this branch, so nothing is divided by zero and the gust goes
        // straight to full strength.
        if (timer < spinUpTime)
        {
            timer += dt;
            strength = maxStrength * Mathf::Clamp01(spinUpCurve->Evaluate(timer / spinUpTime));
            SetLoopVolume(timer / spinUpTime);
            break;
        }
        timer = 0.0f;
        phase = Blow;
        strength = maxStrength;
        break;
    case Blow:
        if (continuous)
            break;
        timer += dt;
        if (timer >= gustDuration)
            EndGust();
        break;
    // EndGust set the angle to cover and a curve falling to 0 over 2 seconds. The blades follow it
    // each frame until under 3 degrees are left or the time is up, then snap to the nearer of 0
    // and 180. The frame after that moves on to the pause.
    case SpinDown:
        if (remainingAngle > 0.0f && !blowing)
        {
            ZizavEngine::Transform* turned = IsAlive(blades) ? blades->get_transform() : nullptr;
            const float spin = spinDownCurve->Evaluate(timer);
            if (turned != nullptr)
                turned->set_localRotation(turned->get_localRotation() * QuaternionMath::Euler(0.0f, spin, 0.0f));
            remainingAngle -= spin;
            if (remainingAngle < 3.0f || timer > 2.0f)
            {
                if (turned != nullptr)
                {
                    const float y = QuaternionMath::EulerAngles(turned->get_localRotation()).y;
                    turned->set_localRotation(std::fabs(y - 180.0f) <= 90.0f ? QuaternionMath::Euler(0.0f, 180.0f, 0.0f) : QuaternionMath::get_identity());
                }
                remainingAngle = 0.0f;
            }
            timer += dt;
            break;
        }
        blowing = false;
        timer = 0.0f;
        phase = WaitGust;
        break;
    default: break;
    }
}

void WindBlower::SetEmission(bool on)
{
    if (!IsAlive(airParticles))
        return;
    if (on)
        airParticles->Play(true);
    else
        airParticles->Stop(true, 1);
}

void WindBlower::StartGust()
{
    StartCoroutine(FadeIn());
    phase = SpinUp;
    blowing = true;
    SetEmission(true);
    timer = 0.0f;
}

void WindBlower::EndGust()
{
    blowing = false;
    SetEmission(false);
    timer = 0.0f;
    phase = SpinDown;
    while (spinDownCurve->get_length() > 0)
        spinDownCurve->RemoveKey(0);
    spinDownCurve->AddKey(0.0f, Mathf::Clamp(strength, 0.0f, 10.0f));
    spinDownCurve->AddKey(2.0f, 0.0f);
    const float y = IsAlive(blades) ? QuaternionMath::EulerAngles(blades->get_transform()->get_localRotation()).y : 0.0f;
    // The planned end is 0 or 180, at least half a circle away: from 90 the angle is 270, ending
    // at 360; from 270 it is 90 + 180 = 270, ending at 540, which is 180.
    remainingAngle = (360.0f - y) + (360.0f - y < 180.0f ? 180.0f : 0.0f);
    StartCoroutine(FadeOut());
}

void WindBlower::SetLoopVolume(float volume)
{
    if (!IsAlive(loopSource))
        return;
    if (auto* source = GetComponentOf<ZizavEngine::AudioSource>(loopSource); IsAlive(source))
        source->set_volume(volume);
}

plat::do2rur::Iterator WindBlower::FadeIn()
{
    GameSoundManager* sounds = GenericSingleton<GameSoundManager>::IsInstantiated() ? GenericSingleton<GameSoundManager>::GetInstance() : nullptr;
    if (IsNearListener() && sounds != nullptr && IsAlive(startSound))
        sounds->PlaySoundAt(startSound, get_transform()->get_position());
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.5f);
    // The listener may have moved during the wait, so it is checked again; a loop still playing
    // from the last gust is not doubled.
    if (!IsNearListener() || sounds == nullptr || !IsAlive(loopSoundPrefab) || IsAlive(loopSource))
        co_return;
    loopSource = sounds->AddLoopingSource(loopSoundPrefab, get_transform());
    // Ends early once FadeOut has cleared loopSource; the last SetLoopVolume then does nothing.
    for (float elapsed = 0.0f; elapsed < 2.0f && IsAlive(loopSource); elapsed += ZizavEngine::Time::get_deltaTime())
    {
        SetLoopVolume(elapsed / 2.0f * fullVolume);
        co_yield nullptr;
    }
    SetLoopVolume(fullVolume);
}

plat::do2rur::Iterator WindBlower::FadeOut()
{
    for (float remaining = 0.75f; remaining > 0.0f && IsAlive(loopSource); remaining -= ZizavEngine::Time::get_deltaTime())
    {
        SetLoopVolume(remaining / 0.75f * fullVolume);
        co_yield nullptr;
    }
    if (IsAlive(loopSource) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->RemoveLoopingSource(loopSoundPrefab, loopSource);
    // Cleared so that the next FadeIn can make a new loop.
    loopSource = nullptr;
}

void WindBlower::OnGameCommand(System::Object* target, const GameCommandEvent& event)
{
    auto* self = plat::do2rur::As<WindBlower>(target);
    if (IsAlive(self))
        self->FollowCommand(event.command);
}

void WindBlower::FollowCommand(std::int32_t command)
{
    switch (command)
    {
    case kCommandBuild:
        // EndGust sets the spin-down phase, so the waiting phase has to be set after it; the
        // blades go straight back to their start instead of slowing down.
        EndGust();
        phase = WaitGust;
        if (IsAlive(blades))
            blades->get_transform()->set_localRotation(QuaternionMath::get_identity());
        paused = true;
        break;
    case kCommandPlay:
        paused = false;
        // Because Start added the gust length, a blower that is not continuous waits first even
        // with a set delay of 0, given a gust longer than 0.
        if (!continuous && firstGustDelay > 0.0f)
            phase = WaitFirstGust;
        else
            StartGust();
        break;
    // This command and the next only change the paused flag, so the phase and timer go on from
    // where they stopped.
    case 8: paused = true; break;
    case 14: paused = false; break;
    default: break;
    }
}
}
