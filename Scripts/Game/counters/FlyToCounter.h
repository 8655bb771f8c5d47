#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// Collected items flying into a counter on screen: each launched copy of the item starts with
// its velocity, is steered towards the counter by a curve of its age and goes on arrival, where
// the counter pops, a burst plays, a throttled sound plays and the listener hears of it. When
// every item of a batch has arrived, the listener hears that the batch is complete.
namespace plat::do2rur
{
class Iterator;
}

namespace ZizavEngine
{
class AudioSource;
class AnimationCurve;
class ParticleSystem;
class Transform;
}

namespace Cobblecart
{
// What a counter's owner hears, and the sounds it gives for arrivals and launches.
class FlyToCounterListener : public CachedBehaviour
{
    DO2RUR_CLASS(FlyToCounterListener, CachedBehaviour)
public:
    virtual void OnItemArrived(std::int32_t) {}
    virtual void OnBatchComplete(std::int32_t) {}
    virtual plat::do2rur::Array<ZizavEngine::AudioSource*>* GetArrivalSounds() { return nullptr; }
    virtual plat::do2rur::Array<ZizavEngine::AudioSource*>* GetLaunchSounds() { return nullptr; }
    DO2RUR_END
};

class FlyingItem : public System::Object
{
    DO2RUR_CLASS(FlyingItem, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, item)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, velocity)
    DO2RUR_FIELD(Public, float, age)
    void Ctor(ZizavEngine::Transform* transform, ZizavEngine::Vector3 start)
    {
        item = transform;
        velocity = start;
        age = 0.0f;
    }
    DO2RUR_END
};

class FlyToCounter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FlyToCounter, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, itemPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, target)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, burst)
    DO2RUR_FIELD(Public, ZizavEngine::AnimationCurve*, steering)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<FlyingItem*>*, items)
    DO2RUR_FIELD(Public, FlyToCounterListener*, listener)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, targetScale)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::AudioSource*>*, arrivalSources)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::AudioSource*>*, launchSources)
    DO2RUR_FIELD(Public, float, arrivalSoundInterval)
    DO2RUR_FIELD(Private, float, lastArrivalSound)
    DO2RUR_FIELD(Public, float, launchSoundInterval)
    DO2RUR_FIELD(Private, float, lastLaunchSound)
    // Launches waiting for their delay.
    DO2RUR_FIELD(Private, std::int32_t, pendingLaunches)

    void Ctor()
    {
        targetScale = ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f};
        arrivalSoundInterval = 0.2f;
        launchSoundInterval = 0.2f;
    }
    DO2RUR_METHOD(Ctor)

    static constexpr float kArrivalDistance = 1.0f;
    static constexpr float kPopScale = 1.3f;
    static constexpr std::int32_t kBurstParticles = 5;
    static constexpr std::int32_t kMaxPlayingSounds = 4;
    static constexpr float kImmediateDelay = 0.01f;

    void Start() { InitCounter(); }
    DO2RUR_METHOD(Start)
    void Update() { UpdateFlights(); }
    DO2RUR_METHOD(Update)

    void InitCounter();
    void SetListener(FlyToCounterListener* value) { listener = value; }
    void Launch(ZizavEngine::Vector3 position, ZizavEngine::Vector3 velocity, float delay);
    void LaunchFrom(ZizavEngine::Transform* source, ZizavEngine::Vector3 velocity, float delay);
    void UpdateFlights();
    void CancelFlights();
    void DestroyFlights();
    void PlayArrivalSound();
    void PlayLaunchSound();
    static ZizavEngine::AudioSource* PlayRandomSound(plat::do2rur::Array<ZizavEngine::AudioSource*>* clips);
    static plat::do2rur::Iterator WaitRealtime(float seconds);
    std::int32_t get_FlyingCount() { return items != nullptr ? items->Count() : 0; }
    bool get_IsFlying() { return items != nullptr; }
    std::int32_t get_PendingLaunches() { return pendingLaunches; }
    DO2RUR_END

private:
    plat::do2rur::Iterator LaunchLater(ZizavEngine::Vector3 position, ZizavEngine::Vector3 velocity, float delay);
    plat::do2rur::Iterator LaunchFromLater(ZizavEngine::Transform* source, ZizavEngine::Vector3 velocity, float delay);
    plat::do2rur::Iterator LaunchSoundLater();
    // The throttle shared by both sounds: false when the last one was too recent or too many
    // still play; a finished source found on the way leaves the list.
    static bool MayPlay(System::Collections::Generic::List<ZizavEngine::AudioSource*>*& playing, float& last, float interval);
};
}
