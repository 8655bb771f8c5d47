#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/AudioModule.h"
#include "Scripts/Engine/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The one object through which the game plays its sounds: a sound is an audio-source prefab;
// the manager makes a copy, plays it, lists it and destroys it when its clip has run out. At
// most 20 copies of each kind live at once; the mute setting is kept between runs. Looping
// sounds are listed so that mute and pause reach them; looping prefabs that many objects give
// off at once play through one pool per prefab. A looping source with a fader fades in when it
// starts and out before it stops.
namespace Cobblecart
{
class LoopingSoundPool;

class GameSoundManager : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GameSoundManager, ZizavEngine::NuboBehaviour)
public:
    void Awake();
    DO2RUR_METHOD(Awake)
    void Update();
    DO2RUR_METHOD(Update)

    // Each returns the playing copy's source, or null when nothing was played.
    ZizavEngine::AudioSource* PlaySound(ZizavEngine::AudioSource* prefab);
    ZizavEngine::AudioSource* PlaySoundEffect(ZizavEngine::AudioSource* prefab) { return PlaySound(prefab); }
    ZizavEngine::AudioSource* PlaySoundAt(ZizavEngine::AudioSource* prefab, ZizavEngine::Vector3 position);
    ZizavEngine::AudioSource* PlaySoundUnder(ZizavEngine::AudioSource* prefab, ZizavEngine::Transform* parent);

    // The looping copy of the prefab under the parent, reused when the parent already has one
    // named after the clip; started and listed.
    ZizavEngine::GameObject* PlayLoopingSound(ZizavEngine::AudioSource* prefab, ZizavEngine::Transform* parent);
    void PlayLooping(ZizavEngine::AudioSource* source) { StartLooping(source, nullptr); }
    void StartLooping(ZizavEngine::AudioSource* source, ZizavEngine::Transform* parent);
    void StopLoopingSound(ZizavEngine::AudioSource* source);
    // Registers an emitter under the parent with the prefab's pool (made on first use).
    ZizavEngine::GameObject* AddLoopingSource(ZizavEngine::AudioSource* prefab, ZizavEngine::Transform* parent);
    void RemoveLoopingSource(ZizavEngine::AudioSource* prefab, ZizavEngine::GameObject* emitter);
    // Stops the object's source and drops it from the looping list; clears the reference.
    // Always false.
    bool ReleaseLoopingObject(ZizavEngine::GameObject*& object);
    // The pool of a looping prefab, or null.
    LoopingSoundPool* FindPool(ZizavEngine::AudioSource* prefab);

    void ToggleMute();
    // Pausing stops plain sounds for good; the other kinds pause and resume.
    void SetPaused(bool paused);
    void StopTransientSounds();
    bool IsMuted() { return isMuted; }
    bool IsPaused() { return isPaused; }
    void SetUpdatesSuspended(bool value) { updatesSuspended = value; }
    std::int32_t GetSoundCount() { return soundCount; }
    std::int32_t GetPositionedCount() { return positionedCount; }
    std::int32_t GetLoopingCount() { return loopingCount; }

    static constexpr std::int32_t kLiveLimit = 20;
    DO2RUR_FIELD(Private, bool, isMuted)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::AudioSource*>*, loopingSources)
    DO2RUR_FIELD(Private, std::int32_t, loopingCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::AudioSource*>*, positionedSources)
    DO2RUR_FIELD(Private, std::int32_t, positionedCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::AudioSource*>*, sounds)
    DO2RUR_FIELD(Private, std::int32_t, soundCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<LoopingSoundPool*>*, loopingPools)
    DO2RUR_FIELD(Private, std::int32_t, poolCount)
    DO2RUR_FIELD(Private, std::int32_t, frameCounter)
    DO2RUR_FIELD(Private, bool, isPaused)
    DO2RUR_FIELD(Private, bool, updatesSuspended)
    DO2RUR_END

private:
    ZizavEngine::AudioSource* MakeCopy(ZizavEngine::AudioSource* prefab, ZizavEngine::Vector3 position);
    plat::do2rur::Iterator DestroyWhenDone(ZizavEngine::AudioSource* source, bool positioned);
    plat::do2rur::Iterator StopAfter(ZizavEngine::AudioSource* source, float seconds);
};
}
