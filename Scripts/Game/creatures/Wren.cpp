/*
 * Runs one state machine from sleep to rest, with Update passing each frame's time to Step, which
 * calls the handler of the current state. The handlers share stateTime, launchPoint and the
 * rigidbody, which stays kinematic while the code places the wren by hand and turns dynamic for
 * the shot. Aiming relies on a small flight simulation that uses the same spring force as the real
 * launch, so a change to one has to be matched in the other. During flight the wren may be boosted
 * once and split into two copies, which enter directly in the flying state.
 */
#include "Scripts/Game/creatures/Wren.h"

#include "Content/Manifest/levels/Wren.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLevel.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/creatures/StateEffects.h"
#include "Scripts/Game/creatures/WrenLauncher.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/creatures/EyeController.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"

#include <cfloat>
#include <cmath>

namespace Cobblecart
{
// The library's jumbo units merge sources of many folders: these names are the wren's own.
namespace
{
namespace WrenNames = Manifest::Wren;
using ZizavEngine::Vector3;

// Radians in one degree, so 90 times this is about 1.5708.
constexpr float kWrenDegrees = 0.017453292f;
// Used only by the simulated flight in ClosestApproach; its predictions fit the real flight as
// long as the physics engine pulls equally hard.
constexpr float kWrenGravity = 9.81f;

float WrenDot(Vector3 a, Vector3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A vector too short to have a usable direction gives zero instead of a division by almost
// nothing, so callers must accept a zero result.
Vector3 WrenNormalised(Vector3 v)
{
    const float length = ZizavEngine::Magnitude(v);
    return length > 1e-5f ? v * (1.0f / length) : Vector3 {0, 0, 0};
}

Vector3 WrenFlat(Vector3 v)
{
    return Vector3 {v.x, v.y, 0.0f};
}

// Turns counterclockwise in the x-y plane for positive degrees and keeps z: (1, 0) turned by 90
// becomes (0, 1).
Vector3 WrenTurned(Vector3 v, float degrees)
{
    const float c = std::cos(degrees * kWrenDegrees), s = std::sin(degrees * kWrenDegrees);
    return Vector3 {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// Takes radians, unlike WrenTurned, and gives a unit vector, which ClosestApproach needs for its
// start at full pull.
Vector3 WrenDirectionAt(float angle)
{
    return Vector3 {std::cos(angle), std::sin(angle), 0.0f};
}

// Passes null through at both ends, so lookups can be chained without a test between them.
ZizavEngine::GameObject* WrenChildNamed(ZizavEngine::Transform* parent, const char* name)
{
    ZizavEngine::Transform* child = IsAlive(parent) ? parent->Find(System::String::New(name)) : nullptr;
    return IsAlive(child) ? child->get_gameObject() : nullptr;
}
}

void Wren::Ctor()
{
    forceFactor = 1.0f;
    boostFactor = 1.0f;
    launchForce = 300.0f;
    // Stands until SetUpWren reads the sphere collider, or until InitAsClone takes over the radius
    // of its source.
    radius = 1.0f;
    ignoredColliders = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Collider*>>();
}

void Wren::Start()
{
    // A copy that InitAsClone has already put into flight is no longer asleep and skips the
    // set-up, which would make its body kinematic again.
    if (state == kAsleep)
        SetUpWren();
}

// Must run once for a wren, because launchForce is scaled in place and a second run would scale it
// again. With no launcher found, the wren can still wake and watch, but StepAwake goes no further.
void Wren::SetUpWren()
{
    effects = GetComponentOf<StateEffectSwitcher>(get_gameObject());
    SetEffectsState(WrenNames::kSleepState);
    float nearest = FLT_MAX;
    const Vector3 position = get_transform()->get_position();
    if (auto* launchers = ZizavEngine::GameObject::FindGameObjectsWithTag(System::String::New(WrenNames::kLauncherTag)))
        for (std::int32_t i = 0; i < launchers->Length(); ++i)
        {
            ZizavEngine::GameObject* candidate = (*launchers)[i];
            if (!IsAlive(candidate))
                continue;
            const Vector3 at = candidate->get_transform()->get_position();
            const float distance = ZizavEngine::Magnitude(at - position);
            if (distance < nearest)
            {
                nearest = distance;
                launcher = GetComponentOf<WrenLauncher>(candidate);
                // The launch point lies above the launcher's own position, while the distance
                // compared here is measured to that position itself.
                launchPoint = at + Vector3 {0, kLaunchHeight, 0};
                launcherDistance = distance;
            }
        }
    ZizavEngine::Rigidbody* body = get_rigidbody();
    if (IsAlive(body))
    {
        // Scaling by mass makes the launch acceleration independent of it: with the default 300
        // and factor 1, a mass of 2 gives 150 per unit of pull, which is 75 per unit once divided
        // by the mass again.
        launchForce = forceFactor * launchForce * body->get_mass() * 0.25f;
        // Gravity and contacts must not move the body while it sleeps, jumps and aims; StepAiming
        // lifts this at the moment of the shot.
        body->set_isKinematic(true);
    }
    get_transform()->set_position(Vector3 {position.x, position.y, kDepth});
    ZizavEngine::GameObject* head = WrenChildNamed(get_transform(), WrenNames::kEyesParent);
    eyes = GetComponentOf<EyeController>(IsAlive(head) ? WrenChildNamed(head->get_transform(), WrenNames::kEyes) : nullptr);
    if (auto* sphere = plat::do2rur::As<ZizavEngine::SphereCollider>(get_collider()); IsAlive(sphere))
        radius = sphere->get_radius();
    alertMark = WrenChildNamed(get_transform(), WrenNames::kAlertMark);
    SetAlert(false);
}

// Switching on also starts a half-second countdown that StepAwake runs down before it switches the
// mark off. Switching off clears the countdown. The mark is looked up again if the reference is no
// longer alive.
void Wren::SetAlert(bool on)
{
    if (!IsAlive(alertMark))
        alertMark = WrenChildNamed(get_transform(), WrenNames::kAlertMark);
    if (IsAlive(alertMark))
        alertMark->SetActive(on);
    alertTime = on ? 0.5f : 0.0f;
}

void Wren::IgnoreCollider(ZizavEngine::Collider* other)
{
    ZizavEngine::Collider* own = get_collider();
    if (IsAlive(own) && IsAlive(other))
        ZizavEngine::Physics::IgnoreCollision(own, other, true);
    // Remembered so that StepFlying can restore the collision at rest; that loop tests every entry
    // for life, so a dead one does no harm here.
    ignoredColliders->Add(other);
}

float Wren::Wakefulness01()
{
    // The exponent below one lifts the middle of the range: a wakefulness of 1.25 is half of
    // kFullyAwake and gives about 0.59.
    return std::pow(wakefulness / kFullyAwake, 0.75f);
}

// Resets the clock and records what the new state's handler needs from the moment of entry, so the
// position and velocities must already be right when this is called.
void Wren::EnterState(std::int32_t value)
{
    stateTime = 0.0f;
    state = value;
    // Starting the average at the present speed keeps a fresh flight from counting as rest, as an
    // average rising from zero would.
    if (value == kFlying)
        if (ZizavEngine::Rigidbody* body = get_rigidbody(); IsAlive(body))
            smoothedSpeed = ZizavEngine::Magnitude(body->get_velocity());
    // Gives StepAiming a previous velocity to subtract; without it the first difference could look
    // like a huge acceleration.
    if (value == kAiming && IsAlive(corePart))
        if (ZizavEngine::Rigidbody* coreBody = corePart->GetBody(); IsAlive(coreBody))
            coreVelocity = coreBody->get_velocity();
    if (value == kJumping)
        startPosition = get_transform()->get_position();
}

plat::do2rur::Iterator Wren::PlayStateDelayed(System::String* stateName, float delay)
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(delay);
    // Tested after the wait, since the switcher may have been destroyed in the meantime.
    if (IsAlive(effects))
        effects->SetState(stateName);
}

// Split gives the copy its velocity before calling this, because entering the flying state reads
// the speed.
void Wren::InitAsClone(Wren* source)
{
    EnterState(kFlying);
    if (ZizavEngine::Rigidbody* body = get_rigidbody(); IsAlive(body))
        body->set_isKinematic(false);
    effects = GetComponentOf<StateEffectSwitcher>(get_gameObject());
    SetEffectsState(WrenNames::kFlyState);
    // The copied velocity already contains any boost of the source, so the copy must not multiply
    // it again.
    boosted = true;
    // Taken from the source's field and not from the collider, which StepFlying may have widened
    // for speed when the copy was made.
    if (IsAlive(source))
        radius = source->radius;
}

void Wren::SetEffectsState(const char* name)
{
    if (IsAlive(effects))
        effects->SetState(System::String::New(name));
}

void Wren::PlayBankSound(ZizavEngine::AudioSource* prefab)
{
    if (IsAlive(prefab) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(prefab);
}

float Wren::NoiseFrom(Vector3 point, ZizavEngine::AudioSource* sound)
{
    if (!IsAlive(sound))
        return 0.0f;
    auto* level = GetComponentOf<SoundLevel>(sound->get_gameObject());
    const float loudness = IsAlive(level) ? level->get_Level() : 0.0f;
    if (loudness <= 0.0f)
        return 0.0f;
    // The added 0.1 keeps the result finite at distance zero, where it is ten times the loudness.
    // A loudness of 1 heard from 1.9 units away gives 0.5.
    return loudness / (ZizavEngine::Magnitude(point - sound->get_transform()->get_position()) + 0.1f);
}

// Contributions add up, so several quiet sounds can wake the wren together although none would
// alone.
float Wren::NoiseAt(Vector3 point)
{
    if (!GenericSingleton<GameSoundManager>::IsInstantiated())
        return 0.0f;
    GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance();
    float noise = 0.0f;
    for (std::int32_t i = 0; i < sounds->GetPositionedCount(); ++i)
        noise += NoiseFrom(point, sounds->GetPositionedSource(i));
    for (std::int32_t i = 0; i < sounds->GetLoopingCount(); ++i)
        noise += NoiseFrom(point, sounds->GetLoopingSource(i));
    return noise;
}

void Wren::Update()
{
    Step(ZizavEngine::Time::get_deltaTime());
}

void Wren::Step(float deltaTime)
{
    LevelManager* level = get_sceneRef3();
    if (!IsAlive(level) || !IsAlive(level->get_Contraption()))
        return;
    // Looked up again whenever the reference is dead, so the handlers may still meet a missing
    // core part and test for it.
    if (!IsAlive(corePart))
        corePart = level->get_Contraption()->FindPartOfType10();
    switch (state)
    {
    case kAsleep: StepAsleep(deltaTime); break;
    case kAwake: StepAwake(deltaTime); break;
    case kJumping:
        stateTime += deltaTime;
        StepJumping();
        break;
    case kAiming: StepAiming(deltaTime); break;
    case kLaunched: StepLaunched(); break;
    case kFlying: StepFlying(); break;
    // A resting wren ends up here and does nothing more.
    default: break;
    }
}

void Wren::StepAsleep(float deltaTime)
{
    const float noise = NoiseAt(get_transform()->get_position());
    LevelManager* level = get_sceneRef3();
    // Wakefulness neither rises nor falls until the run time has passed one.
    if (IsAlive(level) && level->get_RunTime() <= 1.0f)
        return;
    // A steady noise of 1 adds 1.5 a second and wakes the wren fully in about 1.7 seconds; 0.4
    // adds only 0.2 a second and needs 12.5. At 0.3 or less, wakefulness drains by 2 a second down
    // to zero.
    if (noise > 0.5f)
        wakefulness += noise * 1.5f * deltaTime;
    else if (noise > 0.3f)
        wakefulness += noise * 0.5f * deltaTime;
    else
        wakefulness = std::max(0.0f, wakefulness - 2.0f * deltaTime);
    if (wakefulness < 1.0f)
    {
        if (stirring)
        {
            SetEffectsState(WrenNames::kSleepState);
            // Halving on the way back to sleep prevents flicker around the threshold: a drop to
            // 0.98 becomes 0.49, and more than half a unit must be regained before it stirs again.
            wakefulness *= 0.5f;
        }
        stirring = false;
    }
    else if (wakefulness < kFullyAwake)
    {
        if (!stirring)
        {
            SetEffectsState(WrenNames::kStirState);
            // Sent on the change into stirring, before the wren is fully awake, and not repeated
            // while the stirring lasts.
            TypedEvent<WrenWakeUpEvent>::Send(WrenWakeUpEvent(this));
        }
        stirring = true;
    }
    else
    {
        stateTime = 0.0f;
        state = kAwake;
        SetEffectsState(WrenNames::kAwakeState);
        SetAlert(true);
        if (IsAlive(level))
            PlayBankSound(SoundLibrary::SharedResult(&SoundLibrary::get_WrenWakeSound));
    }
}

void Wren::StepAwake(float deltaTime)
{
    if (!IsAlive(corePart))
        return;
    const Vector3 corePosition = corePart->get_transform()->get_position();
    // Measured from the launch point and not from the wren, because the ray below has to test the
    // path the shot will start on.
    const Vector3 toCore = corePosition - launchPoint;
    if (IsAlive(eyes))
        eyes->SetLookTarget(WrenNormalised(toCore).x, WrenNormalised(toCore).y, WrenNormalised(toCore).z);
    if (alertTime > 0.0f)
    {
        alertTime -= deltaTime;
        if (alertTime <= 0.0f)
            SetAlert(false);
    }
    if (!IsAlive(launcher) || !launcher->get_IsFree())
        return;
    // A negative layer index cannot be shifted by, so it gives an empty mask; the ray then hits
    // nothing and the way counts as clear.
    const std::int32_t mask = BasePart::layerA >= 0 ? 1 << BasePart::layerA : 0;
    if (ZizavEngine::Physics::Raycast(launchPoint, WrenNormalised(toCore), ZizavEngine::Magnitude(toCore), mask))
        return;
    // Counts only the time with a free launcher and a clear way. A blocked frame pauses the count
    // without resetting it.
    stateTime += deltaTime;
    // Farther launchers take longer to react to: at a distance of 10 the wait is 0.7 seconds.
    if (stateTime <= 0.4f + launcherDistance * 0.03f)
        return;
    // Claimed before the jump starts and kept until StepLaunched releases it.
    launcher->Take(this);
    if (IsAlive(eyes))
        eyes->SetLookTarget(0, 0, 0);
    EnterState(kJumping);
    StartCoroutine(PlayStateDelayed(System::String::New(WrenNames::kJumpState), 0.55f));
    SetAlert(false);
}

// Samples the clip by hand and uses its movement only as a shape, stretched to run from
// startPosition to launchPoint. Without the clip the length is zero, so aiming begins in the same
// step.
void Wren::StepJumping()
{
    ZizavEngine::Animation* clips = get_animation();
    ZizavEngine::AnimationState* jump = IsAlive(clips) ? clips->get_Item(System::String::New(WrenNames::kJumpClip)) : nullptr;
    const float length = jump != nullptr ? jump->get_length() : 0.0f;
    if (jump != nullptr)
    {
        jump->set_enabled(true);
        jump->set_weight(1.0f);
        jump->set_time(std::min(stateTime, length));
        clips->Sample();
        // Enabled just for the sample, so that the animation system does not play the clip by
        // itself and move the wren in between.
        jump->set_enabled(false);
        const Vector3 sampled = get_transform()->get_localPosition();
        // Progress along the clip's own path: a sampled x of -30.1675 lies halfway and gives u =
        // 0.5. The values are not clamped, so an arc rising above the clip's end height is kept.
        const float u = (sampled.x - Wren::kJumpFromX) / (Wren::kJumpToX - Wren::kJumpFromX);
        const float v = (sampled.y - Wren::kJumpFromY) / (Wren::kJumpToY - Wren::kJumpFromY);
        get_transform()->set_position(Vector3 {startPosition.x + u * (launchPoint.x - startPosition.x), startPosition.y + v * (launchPoint.y - startPosition.y), kDepth});
    }
    if (stateTime >= length)
        EnterState(kAiming);
}

void Wren::ShowPull(Vector3 direction)
{
    if (IsAlive(launcher))
    {
        // With the wren pulled back by 3.5 along the direction, the offset in the plane is 3.95
        // behind the launch point.
        const Vector3 offset = get_transform()->get_position() - launchPoint - direction * 0.45f;
        launcher->ShowPull(offset.x, offset.y, offset.z);
    }
}

void Wren::StepAiming(float deltaTime)
{
    stateTime += deltaTime;
    // The pull grows quickly at first and then more slowly, reaching 3.5 after 12.25 / 17, or
    // about 0.72 seconds.
    const float pull = std::min(std::sqrt(17.0f * stateTime), kMaxPull);
    ZizavEngine::Rigidbody* body = get_rigidbody();
    Vector3 aim = launchPoint + Vector3 {1, 0, 0};
    if (IsAlive(corePart))
    {
        const Vector3 velocity = IsAlive(corePart->GetBody()) ? corePart->GetBody()->get_velocity() : Vector3 {0, 0, 0};
        // Each step takes 5 percent of the newly measured acceleration, since differences between
        // frames are noisy: a velocity change of 0.2 in 0.02 seconds measures 10 and adds 0.5. A
        // zero frame time is skipped to avoid dividing by it.
        if (deltaTime > 0.0f)
            smoothedCoreAcceleration = smoothedCoreAcceleration * 0.95f + (velocity - coreVelocity) * (0.05f / deltaTime);
        coreVelocity = velocity;
        const Vector3 corePosition = corePart->get_transform()->get_position();
        // Leads the target as if the shot covered 35 units a second: a core 35 units away moving
        // at 4 is aimed at 4 units ahead.
        aim = corePosition + velocity * (ZizavEngine::Magnitude(corePosition - get_transform()->get_position()) / 35.0f);
    }
    // Mirrors the wren when the target lies to its right; the flag keeps the next frames from
    // mirroring it back and forth.
    if (!flipped && aim.x > get_transform()->get_position().x)
    {
        Vector3 scale = get_transform()->get_localScale();
        scale.x = -scale.x;
        get_transform()->set_localScale(scale);
        flipped = true;
    }
    const float mass = IsAlive(body) ? body->get_mass() : 1.0f;
    const float drag = IsAlive(body) ? body->get_drag() : 0.0f;
    // The halving belongs to the formula for accelerated motion, because ClosestApproach
    // multiplies by the squared time without a half of its own.
    const Vector3 found = SearchLaunchDirection(aim - launchPoint, smoothedCoreAcceleration * 0.5f, launchForce, mass, drag, boostFactor);
    // Smooths the search result, which can jump between frames. While the held direction is still
    // zero, normalising makes the first result count in full.
    heldDirection = WrenNormalised(heldDirection * 0.8f + found * 0.2f);
    get_transform()->set_position(WrenFlat(launchPoint - heldDirection * pull) + Vector3 {0, 0, kDepth});
    ShowPull(heldDirection);
    // Slightly below kMaxPull, so rounding in the square root cannot hold back the shot.
    if (pull >= 3.499f)
    {
        launchDirection = heldDirection;
        // Forces act on the body only once it is no longer kinematic, so this has to come before
        // StepLaunched.
        if (IsAlive(body))
            body->set_isKinematic(false);
        state = kLaunched;
        stateTime = 0.0f;
        if (LevelManager* level = get_sceneRef3(); IsAlive(level))
            PlayBankSound(SoundLibrary::SharedResult(&SoundLibrary::get_WrenLaunchSound));
    }
}

void Wren::StepLaunched()
{
    const Vector3 position = get_transform()->get_position();
    // Acts as a spring: the force shrinks as the wren nears the launch point. It is flattened so
    // that the depth offset produces no push.
    if (ZizavEngine::Rigidbody* body = get_rigidbody(); IsAlive(body))
        body->AddForce(WrenFlat(launchPoint - position) * launchForce, ZizavEngine::ForceMode_Force);
    ShowPull(launchDirection);
    // The dot product turns to zero or below when the wren crosses the line through the launch
    // point at right angles to the launch, so the shot ends even if it passes beside the point.
    if (WrenDot(launchDirection, launchPoint - position) <= 0.0f)
    {
        EnterState(kFlying);
        if (IsAlive(launcher))
            launcher->Release();
    }
}

void Wren::StepFlying()
{
    ZizavEngine::Rigidbody* body = get_rigidbody();
    if (!IsAlive(body))
        return;
    const float speed = ZizavEngine::Magnitude(body->get_velocity());
    // Losing more than 5 units of speed between two steps counts as an impact. Ordinary slowing by
    // drag or gravity is spread over many steps.
    if (lastSpeed - speed > 5.0f)
    {
        SetEffectsState(WrenNames::kHitState);
        finished = true;
    }
    lastSpeed = speed;
    const Vector3 position = get_transform()->get_position();
    // Near means that less than half the distance from launch point to core is left, measured with
    // the core's present position.
    const bool near = IsAlive(corePart) && ZizavEngine::Magnitude(corePart->get_transform()->get_position() - position) <
                                               0.5f * ZizavEngine::Magnitude(corePart->get_transform()->get_position() - launchPoint);
    // Comes before the split so that the copies inherit the boosted velocity.
    if (!boosted && near && boostFactor > 0.0f)
    {
        boosted = true;
        body->set_velocity(body->get_velocity() * boostFactor);
    }
    if (!split && near && cloneCount > 0)
        Split();
    // Averaging keeps a brief stop, as at the top of an arc, from counting as rest: after a dead
    // stop from 10, it takes twelve steps to fall below 0.75.
    smoothedSpeed = 0.2f * speed + 0.8f * smoothedSpeed;
    if (!rested && smoothedSpeed < 0.75f)
    {
        rested = true;
        get_gameObject()->set_layer(ZizavEngine::LayerMask::NameToLayer(System::String::New(WrenNames::kRestLayer)));
        state = kResting;
        stateTime = 0.0f;
        if (auto* sphere = plat::do2rur::As<ZizavEngine::SphereCollider>(get_collider()); IsAlive(sphere))
            sphere->set_radius(radius);
        ZizavEngine::Collider* own = get_collider();
        for (std::int32_t i = 0; i < ignoredColliders->Count(); ++i)
            if (IsAlive(own) && IsAlive((*ignoredColliders)[i]))
                ZizavEngine::Physics::IgnoreCollision(own, (*ignoredColliders)[i], false);
        if (GenericSingleton<LevelFlowManager>::IsInstantiated() && !hitTagged)
            ReportOnce(WrenNames::kCleanKey, WrenNames::kCleanAchievement);
    }
    // Asked again because the block above may just have set the wren to rest with its normal
    // radius. In flight the sphere grows with speed: at 100 it covers 2 units per kStep and gets a
    // radius of 1.5, so successive positions overlap.
    if (state == kFlying)
        if (auto* sphere = plat::do2rur::As<ZizavEngine::SphereCollider>(get_collider()); IsAlive(sphere))
            sphere->set_radius(std::max(speed * kStep * 0.75f, radius));
}

// Needs a living body, which StepFlying has checked before calling.
void Wren::Split()
{
    // The copies are made of this object: marked first, they do not split again.
    split = true;
    ZizavEngine::Rigidbody* body = get_rigidbody();
    const Vector3 velocity = body->get_velocity();
    Wren* copies[2] = {};
    for (std::int32_t i = 0; i < 2; ++i)
    {
        auto* object = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(get_gameObject(), get_transform()->get_position(), ZizavEngine::Quaternion {0, 0, 0, 1}));
        copies[i] = GetComponentOf<Wren>(object);
        if (!IsAlive(copies[i]))
            continue;
        // One copy turns up to 7.5 degrees each way from the original's course, so the three
        // spread over 15 degrees.
        if (ZizavEngine::Rigidbody* copyBody = copies[i]->get_rigidbody(); IsAlive(copyBody))
            copyBody->set_velocity(WrenTurned(velocity, i == 0 ? 7.5f : -7.5f));
        // All three start at the same place and would push each other apart at once; the pair of
        // copies is handled after the loop.
        IgnoreCollider(copies[i]->get_collider());
        copies[i]->InitAsClone(this);
        copies[i]->SetAlert(false);
    }
    if (IsAlive(copies[0]) && IsAlive(copies[1]))
        copies[0]->IgnoreCollider(copies[1]->get_collider());
}

void Wren::OnCollisionEnter(ZizavEngine::Collision* collision)
{
    if (collision == nullptr)
        return;
    // The tagged contact is only remembered here; StepFlying reads it when the wren comes to rest.
    if (auto* contacts = collision->get_contacts())
        for (std::int32_t i = 0; i < contacts->Length(); ++i)
            if (ZizavEngine::Collider* other = (*contacts)[i].get_otherCollider(); IsAlive(other) && other->get_gameObject()->CompareTag(System::String::New(WrenNames::kSpoilerTag)))
                hitTagged = true;
    if (GenericSingleton<LevelFlowManager>::IsInstantiated())
        ReportOnce(WrenNames::kHitKey, WrenNames::kHitAchievement);
}

// The stored flag makes later calls for the same key return at once, so callers may call this on
// every collision.
void Wren::ReportOnce(const char* key, const char* achievement)
{
    if (GameProgress::GetBool(key, false))
        return;
    GameProgress::SetBool(key, true);
    if (GenericSingleton<AchievementReporter>::IsInstantiated())
        GenericSingleton<AchievementReporter>::GetInstance()->ReportProgress(System::String::New(achievement), 100.0);
}

// Steps through the spring phase and the free flight with the launch point as origin, in
// increments of kStep. The direction must have unit length, and the mass must not be zero.
float Wren::ClosestApproach(Vector3 direction, Vector3 aim, Vector3 acceleration, float force, float mass, float drag, float boost)
{
    const Vector3 weight {0, -kWrenGravity * mass, 0};
    Vector3 position = direction * -kMaxPull;
    Vector3 velocity {0, 0, 0};
    float time = 0.0f;
    // Ends on the same crossing test as StepLaunched; the step limit stops a shot too weak to get
    // there.
    for (std::int32_t i = 0; i < 999 && WrenDot(direction, position * -1.0f) > 0.0f; ++i)
    {
        velocity = velocity + (WrenFlat(position * -1.0f) * force + weight) * (kStep / mass);
        position = position + velocity * kStep;
        time += kStep;
    }
    // The time includes the spring phase, so the target has already moved when the free flight
    // starts.
    const auto target = [&](float t) { return aim + acceleration * (t * t); };
    const auto squared = [](Vector3 v) { return WrenDot(v, v); };
    const float half = 0.5f * squared(target(time) - position);
    float closest = squared(target(time) - position);
    // A boost factor of zero or less counts as already used, matching the test in StepFlying.
    bool boostedOnce = boost <= 0.0f;
    // A flight that never turns back towards the aim point is cut off, like the launch phase.
    for (std::int32_t i = 0; i < 999; ++i)
    {
        velocity = velocity + (weight - velocity * drag) * (kStep / mass);
        position = position + velocity * kStep;
        time += kStep;
        const float distance = squared(target(time) - position);
        if (!boostedOnce && distance < half)
        {
            boostedOnce = true;
            velocity = velocity * boost;
        }
        // Stops at the first step that leads away from the target, so the result is the first
        // closest point of the flight.
        if (distance > closest)
            break;
        closest = distance;
    }
    return std::sqrt(closest);
}

// Tries nine flights per call: the straight line to the target, one to each side, and six refining
// steps. It finds a good angle near the straight line, not a proven best one.
Vector3 Wren::SearchLaunchDirection(Vector3 aim, Vector3 acceleration, float force, float mass, float drag, float boost)
{
    const auto trial = [&](float angle) { return ClosestApproach(WrenDirectionAt(angle), aim, acceleration, force, mass, drag, boost); };
    float best = std::atan2(aim.y, aim.x);
    float bestValue = trial(best);
    const float up = trial(best + 2.5f * kWrenDegrees), down = trial(best - 2.5f * kWrenDegrees);
    // The better side sets the first direction of the search; a tie goes counterclockwise.
    float sense = up <= down ? 1.0f : -1.0f;
    if (std::min(up, down) < bestValue)
    {
        best += sense * 2.5f * kWrenDegrees;
        bestValue = std::min(up, down);
    }
    float step = 10.0f * kWrenDegrees;
    for (std::int32_t i = 0; i < 6; ++i)
    {
        const float next = best + sense * step;
        if (const float value = trial(next); value < bestValue)
        {
            best = next;
            bestValue = value;
            continue;
        }
        // An improvement keeps step and direction, while a miss halves the step and turns round.
        // If all six miss, the offsets tried are 10, 5, 2.5, 1.25, 0.625 and 0.3125 degrees on
        // alternating sides.
        step *= 0.5f;
        sense = -sense;
    }
    return WrenDirectionAt(best);
}
}
