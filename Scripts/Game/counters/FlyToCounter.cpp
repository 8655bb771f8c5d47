/*
 * Flies copies of a prefab to a target and reports to a listener. A launch either joins the item
 * list at once or waits in a coroutine, counted as pending. The per-frame update steers the listed
 * items, lands those close enough and drops the list when none is left in flight. A null list
 * therefore means nothing is flying, and the next launch opens a new batch. Arrival and launch
 * sounds share one throttle but keep separate times and source lists.
 */
#include "Scripts/Game/counters/FlyToCounter.h"

#include <cmath>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Engine/Coroutine.h"

namespace Cobblecart
{
using ZizavEngine::Vector3;
using SourceList = System::Collections::Generic::List<ZizavEngine::AudioSource*>;
using ItemList = System::Collections::Generic::List<FlyingItem*>;

namespace
{
// The clamp matters because UpdateFlights passes multiples of the frame time: a frame of 0.5 s
// times 4 gives 2, which would overshoot the goal without it.
Vector3 CounterLerp(Vector3 a, Vector3 b, float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return Vector3 {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

float CounterLength(Vector3 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A vector too short to have a direction gives zero instead of a division by almost nothing.
Vector3 CounterNormalized(Vector3 v)
{
    const float length = CounterLength(v);
    return length > 1e-5f ? v * (1.0f / length) : Vector3 {0.0f, 0.0f, 0.0f};
}

float CounterNow()
{
    return ZizavEngine::Time::get_realtimeSinceStartup();
}
}

void FlyToCounter::InitCounter()
{
    arrivalSources = plat::do2rur::New<SourceList>();
    launchSources = plat::do2rur::New<SourceList>();
    // This is the resting size that UpdateFlights eases back to after each pop, so it is read
    // before any item can enlarge the target.
    if (IsAlive(target))
        targetScale = target->get_localScale();
    // Without a curve of the scene's (an empty one is what a scene without keys loads) the
    // pull grows from a gentle start to a firm grip.
    ZizavEngine::AnimationCurve::KeyArray* keys = steering != nullptr ? steering->get_keys() : nullptr;
    if (keys == nullptr || keys->Length() == 0)
    {
        // The curve's value is the speed an item is drawn towards at its age in seconds: 2 at
        // launch, 30 at 0.6 and 60 at 2.
        steering = plat::do2rur::New<ZizavEngine::AnimationCurve>();
        steering->AddKey(0.0f, 2.0f);
        steering->AddKey(0.6f, 30.0f);
        steering->AddKey(2.0f, 60.0f);
    }
}

void FlyToCounter::Launch(Vector3 position, Vector3 velocity, float delay)
{
    // The count rises here and not in the coroutine, so get_PendingLaunches is right as soon as
    // the call returns. The coroutine comes back with a delay of 0 and so passes this test.
    if (delay > kImmediateDelay)
    {
        ++pendingLaunches;
        StartCoroutine(LaunchLater(position, velocity, delay));
        return;
    }
    if (!IsAlive(itemPrefab) || !IsAlive(target))
        return;
    if (items == nullptr)
        items = plat::do2rur::New<ItemList>();
    // The item keeps the launch point's x and y but takes its depth from the target, so depth adds
    // only 0.1 to the starting distance.
    const Vector3 at {position.x, position.y, target->get_position().z + 0.1f};
    auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(itemPrefab, at, ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f}));
    if (!IsAlive(copy))
        return;
    copy->SetActive(true);
    items->Add(plat::do2rur::New<FlyingItem>(copy->get_transform(), velocity));
    StartCoroutine(LaunchSoundLater());
}

void FlyToCounter::LaunchFrom(ZizavEngine::Transform* source, Vector3 velocity, float delay)
{
    if (delay > kImmediateDelay)
    {
        ++pendingLaunches;
        StartCoroutine(LaunchFromLater(source, velocity, delay));
        return;
    }
    if (IsAlive(source))
        Launch(source->get_position(), velocity, 0.0f);
}

plat::do2rur::Iterator FlyToCounter::WaitRealtime(float seconds)
{
    // The end is fixed once on the realtime clock, so frame lengths do not add up to an error. A
    // wait of 0 or less ends without yielding.
    const float end = CounterNow() + seconds;
    while (end > CounterNow())
        co_yield nullptr;
}

plat::do2rur::Iterator FlyToCounter::LaunchLater(Vector3 position, Vector3 velocity, float delay)
{
    co_yield StartCoroutine(WaitRealtime(delay));
    --pendingLaunches;
    Launch(position, velocity, 0.0f);
}

// The source's position is read after the wait, so the item leaves from where the source is by
// then; LaunchLater keeps the position it was given.
plat::do2rur::Iterator FlyToCounter::LaunchFromLater(ZizavEngine::Transform* source, Vector3 velocity, float delay)
{
    co_yield StartCoroutine(WaitRealtime(delay));
    // The count drops before the source is checked. Otherwise a source that vanished during the
    // wait would leave a launch pending for good, and a listener waiting for 0 would never see it.
    --pendingLaunches;
    if (IsAlive(source))
        Launch(source->get_position(), velocity, 0.0f);
}

plat::do2rur::Iterator FlyToCounter::LaunchSoundLater()
{
    co_yield StartCoroutine(WaitRealtime(0.1f));
    PlayLaunchSound();
}

void FlyToCounter::UpdateFlights()
{
    if (!IsAlive(target))
        return;
    const float dt = GameTime::get_RealDeltaTime();
    // With a frame of 0.02 s this closes a tenth of the gap: a scale of 1.3 over a resting 1
    // becomes 1.27.
    target->set_localScale(CounterLerp(target->get_localScale(), targetScale, dt * 5.0f));
    if (items == nullptr)
        return;
    std::int32_t arrived = 0;
    const Vector3 goal = target->get_position();
    for (std::int32_t i = 0; i < items->Count(); ++i)
    {
        FlyingItem* flying = (*items)[i];
        // Landed items stay in the list with a null transform and are counted again each frame, so
        // the indexes hold steady. An item destroyed elsewhere counts as arrived too, and cannot
        // keep the batch open.
        if (!IsAlive(flying->item))
        {
            ++arrived;
            continue;
        }
        const Vector3 at = flying->item->get_position();
        const float distance = CounterLength(goal - at);
        const Vector3 direction = CounterNormalized(goal - at);
        const float strength = steering != nullptr ? steering->Evaluate(flying->age) : 0.0f;
        // The velocity is blended, not replaced, so the launch direction bends gradually towards
        // the target: a frame of 0.02 s takes over 8 percent of the new course.
        flying->velocity = CounterLerp(flying->velocity, direction * strength, dt * 4.0f);
        flying->item->set_position(at + flying->velocity * dt);
        flying->age += dt;
        if (distance < kArrivalDistance)
        {
            PlayArrivalSound();
            ZizavEngine::Object::Destroy(flying->item->get_gameObject());
            // Clearing the transform keeps the next frame from landing the same item twice.
            flying->item = nullptr;
            listener->OnItemArrived(1);
            target->set_localScale(targetScale * kPopScale);
            ++arrived;
            if (IsAlive(burst))
                burst->Emit(kBurstParticles);
        }
    }
    // The list is dropped before the listener is told, so a launch made from the callback starts a
    // new batch instead of joining the finished one. Pending launches do not hold a batch open.
    if (arrived == items->Count())
    {
        items = nullptr;
        listener->OnBatchComplete(0);
    }
}

void FlyToCounter::DestroyFlights()
{
    if (items == nullptr)
        return;
    for (std::int32_t i = 0; i < items->Count(); ++i)
        if (IsAlive((*items)[i]->item))
            ZizavEngine::Object::Destroy((*items)[i]->item->get_gameObject());
    items = nullptr;
}

// Unlike DestroyFlights, this tells the listener. Neither touches launches still waiting for their
// delay.
void FlyToCounter::CancelFlights()
{
    if (items == nullptr)
        return;
    DestroyFlights();
    listener->OnBatchComplete(0);
}

bool FlyToCounter::MayPlay(SourceList*& playing, float& last, float interval)
{
    const float now = CounterNow();
    if (now < last + interval)
        return false;
    // The time is stored before the playing sources are counted, so a request refused for their
    // number also restarts the interval. With an interval of 0.2, a sound asked for 0.1 s after
    // the last is refused.
    last = now;
    if (playing == nullptr)
        playing = plat::do2rur::New<SourceList>();
    std::int32_t live = 0;
    for (std::int32_t i = playing->Count() - 1; i >= 0; --i)
    {
        if (!IsAlive((*playing)[i]) || !(*playing)[i]->get_isPlaying())
        {
            // The list has no removal: it is made again without the finished source.
            auto* kept = plat::do2rur::New<SourceList>();
            for (std::int32_t j = 0; j < playing->Count(); ++j)
                if (j != i)
                    kept->Add((*playing)[j]);
            playing = kept;
            return live <= kMaxPlayingSounds;
        }
        ++live;
    }
    return live <= kMaxPlayingSounds;
}

void FlyToCounter::PlayArrivalSound()
{
    if (!MayPlay(arrivalSources, lastArrivalSound, arrivalSoundInterval))
        return;
    if (ZizavEngine::AudioSource* played = PlayRandomSound(IsAlive(listener) ? listener->GetArrivalSounds() : nullptr))
        arrivalSources->Add(played);
}

void FlyToCounter::PlayLaunchSound()
{
    if (!MayPlay(launchSources, lastLaunchSound, launchSoundInterval))
        return;
    if (ZizavEngine::AudioSource* played = PlayRandomSound(IsAlive(listener) ? listener->GetLaunchSounds() : nullptr))
        launchSources->Add(played);
}

// Null means that nothing was started, and the callers then leave their source lists unchanged.
ZizavEngine::AudioSource* FlyToCounter::PlayRandomSound(plat::do2rur::Array<ZizavEngine::AudioSource*>* clips)
{
    if (clips == nullptr || clips->Length() == 0)
        return nullptr;
    ZizavEngine::AudioSource* clip = (*clips)[ZizavEngine::Random::RandomRangeInt(0, clips->Length())];
    GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetStoredInstance();
    return IsAlive(sounds) && IsAlive(clip) ? sounds->PlaySound(clip) : nullptr;
}
}
