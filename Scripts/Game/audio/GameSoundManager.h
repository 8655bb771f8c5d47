#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The one object through which the game plays its sounds: a sound is an audio-source prefab;
// the manager makes a copy, plays it, lists it and destroys it when its clip has run out. At
// most 20 copies of each kind live at once; the mute setting is kept between runs. Looping
// sounds are listed so that mute and pause reach them; looping prefabs that many objects give
// off at once play through one pool per prefab. A looping source with a fader fades in when it
// starts and out before it stops.
namespace plat::do2rur
{
class Iterator;
}

namespace ZizavEngine
{
class AudioClip;
class AudioSource;
class Material;
}

namespace Cobblecart
{
class LoopingSoundPool;

// Sent on its channel when the game-wide mute setting changes.
struct MuteChanged
{
    bool muted;
};
// The handler type of the event's channel (TypedEvent<MuteChanged>::Handler).
using MuteChangedHandler = void (*)(System::Object* target, const MuteChanged& event);

// The materials registered under one key.
class MaterialGroup : public System::Object
{
    DO2RUR_CLASS(MaterialGroup, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::Material*>*, materials)
    DO2RUR_END
};

class GameSoundManager : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GameSoundManager, ZizavEngine::NuboBehaviour)
public:
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)
    // Key presses reach the manager while it is enabled.
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)

    // Each returns the playing copy's source, or null when nothing was played.
    ZizavEngine::AudioSource* PlaySound(ZizavEngine::AudioSource* prefab);
    ZizavEngine::AudioSource* PlaySoundEffect(ZizavEngine::AudioSource* prefab) { return PlaySound(prefab); }
    ZizavEngine::AudioSource* PlaySoundAt(ZizavEngine::AudioSource* prefab, ZizavEngine::Vector3 position);
    ZizavEngine::AudioSource* PlaySoundUnder(ZizavEngine::AudioSource* prefab, ZizavEngine::Transform* parent);
    // One of the prefabs, drawn at random; refused when the first one's clip started less than
    // 0.15 s of real time ago. The array must not be empty.
    ZizavEngine::AudioSource* PlayRandomSoundAt(plat::do2rur::Array<ZizavEngine::AudioSource*>* prefabs, ZizavEngine::Vector3 position);
    ZizavEngine::AudioSource* PlayRandomSoundUnder(plat::do2rur::Array<ZizavEngine::AudioSource*>* prefabs, ZizavEngine::Transform* parent);
    // The clip once at the origin at full volume, unless muted or started too recently.
    void PlayClip(ZizavEngine::AudioClip* clip);
    // The repeat guard: true (and the start noted) when the clip did not start in the last
    // 0.15 s of real time.
    bool CanPlaySource(ZizavEngine::AudioSource* source);
    bool CanPlayClip(ZizavEngine::AudioClip* clip);
    static constexpr float kRepeatInterval = 0.15f;

    // The looping copy of the prefab under the parent, reused when the parent already has one
    // named after the clip; started and listed.
    ZizavEngine::GameObject* PlayLoopingSound(ZizavEngine::AudioSource* prefab, ZizavEngine::Transform* parent);
    // The same through the game's manager when there is one (none is made for it); null otherwise.
    static ZizavEngine::GameObject* PlayLoopingSoundIfRunning(ZizavEngine::AudioSource* prefab, ZizavEngine::Transform* parent);
    void PlayLooping(ZizavEngine::AudioSource* source);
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

    // A copy of the prefab's object that survives scene loads, muted with the game.
    ZizavEngine::GameObject* CreatePersistentSound(ZizavEngine::AudioSource* prefab);
    void DestroyPersistentSound(ZizavEngine::GameObject* sound);
    std::int32_t GetPersistentCount() { return persistentCount; }

    void ToggleMute();
    void LoadMuteSetting();
    void SaveMuteSetting();
    // The mute state of the loaded manager, else the saved setting the next one reads.
    static bool IsMuteInForce();
    // With no manager loaded: saves the setting for the one that comes, applies it to the
    // listener and sends MuteChanged, as ToggleMute does.
    static void SetMuteWithoutManager(bool muted);
    // The S key toggles the mute setting.
    void OnKeyPressed(std::int32_t keyCode);
    static constexpr std::int32_t kMuteKeyCode = 115;
    static void add_MuteChanged(System::Object* target, MuteChangedHandler handler);
    static void remove_MuteChanged(System::Object* target, MuteChangedHandler handler);
    // The game's pause states pause the sounds; leaving them resumes.
    void OnGameStateChanged(std::int32_t newState, std::int32_t oldState);
    // Pausing stops plain sounds for good; the other kinds pause and resume.
    void SetPaused(bool paused);
    void StopTransientSounds();
    bool IsMuted() { return isMuted; }
    bool IsPaused() { return isPaused; }
    void SetUpdatesSuspended(bool value) { updatesSuspended = value; }
    std::int32_t GetSoundCount() { return soundCount; }
    std::int32_t GetPositionedCount() { return positionedCount; }
    std::int32_t GetLoopingCount() { return loopingCount; }
    // The live copies the listening creatures hear, or null past the count.
    ZizavEngine::AudioSource* GetPositionedSource(std::int32_t index) { return index >= 0 && index < positionedCount ? (*positionedSources)[index] : nullptr; }
    ZizavEngine::AudioSource* GetLoopingSource(std::int32_t index) { return index >= 0 && index < loopingCount ? (*loopingSources)[index] : nullptr; }
    std::int32_t GetPoolCount() { return poolCount; }

    static constexpr std::int32_t kLiveLimit = 20;
    DO2RUR_FIELD(Private, bool, isMuted)
    // The repeat guard's clips and the real time each last started, side by side.
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::AudioClip*>*, lastStartClips)
    DO2RUR_FIELD(Private, plat::do2rur::Array<float>*, lastStartTime)
    DO2RUR_FIELD(Private, std::int32_t, lastStartCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::AudioSource*>*, loopingSources)
    DO2RUR_FIELD(Private, std::int32_t, loopingCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::AudioSource*>*, positionedSources)
    DO2RUR_FIELD(Private, std::int32_t, positionedCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::AudioSource*>*, sounds)
    DO2RUR_FIELD(Private, std::int32_t, soundCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<LoopingSoundPool*>*, loopingPools)
    DO2RUR_FIELD(Private, std::int32_t, poolCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::AudioSource*>*, persistentSources)
    DO2RUR_FIELD(Private, std::int32_t, persistentCount)
    DO2RUR_FIELD(Private, std::int32_t, frameCounter)
    DO2RUR_FIELD(Private, bool, isPaused)
    DO2RUR_FIELD(Private, bool, updatesSuspended)
    // The shared materials that displays look up by name.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Material*>*, materials)

    // The first material of the table with the name; null for none.
    ZizavEngine::Material* FindMaterial(System::String* name);
    // The material registry: live materials that displays made their own, listed under their
    // name, a list made for a name on its first material. A dead one is not listed.
    DO2RUR_FIELD(Private, System::Collections::Generic::List<MaterialGroup*>*, materialGroups)
    void RegisterMaterial(ZizavEngine::Material* material);
    // Takes the material out of whichever list holds it; it may have died since.
    void UnregisterMaterial(ZizavEngine::Material* material);
    // The registered materials of the name, or null before the name's first.
    System::Collections::Generic::List<ZizavEngine::Material*>* GetRegisteredMaterials(System::String* key);
    // A live manager, found without making one.
    static bool get_Exists();
    // The manager, made on an object of its own when the scene has none.
    static GameSoundManager* EnsureInstance();
    DO2RUR_END

private:
    ZizavEngine::AudioSource* MakeCopy(ZizavEngine::AudioSource* prefab, ZizavEngine::Vector3 position);
    plat::do2rur::Iterator DestroyWhenDone(ZizavEngine::AudioSource* source);
    plat::do2rur::Iterator DestroyPositionedWhenDone(ZizavEngine::AudioSource* source);
    plat::do2rur::Iterator DestroyAfterClip(ZizavEngine::AudioSource* source, bool positioned);
    static plat::do2rur::Iterator StopAfter(ZizavEngine::AudioSource* source, float seconds);
};
}
