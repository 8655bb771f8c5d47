#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// Small behaviours that talk to the sound manager: a trigger zone that plays its own source
// when a wanted object enters, the menus' sound on/off button, and the base of components that
// adjust their audio source once at start or on every enable.
namespace ZizavEngine
{
class AudioSource;
class Collider;
}

namespace Cobblecart
{
class GameSoundManager;
struct MuteChanged;

class SoundTriggerZone : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SoundTriggerZone, ZizavEngine::NuboBehaviour)
public:
    // 1: machine parts count; 0: loose level pickups count; anything else: nothing does.
    static constexpr std::int32_t kPartsMode = 1;
    static constexpr std::int32_t kPickupsMode = 0;

    DO2RUR_FIELD(Public, std::int32_t, filterMode)
    DO2RUR_FIELD(Private, ZizavEngine::Collider*, zoneCollider)
    DO2RUR_FIELD(Private, ZizavEngine::AudioSource*, source)
    DO2RUR_FIELD(Private, GameSoundManager*, manager)

    void Start();
    DO2RUR_METHOD(Start)
    bool Accepts(ZizavEngine::Collider* other);
    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)
    void OnTriggerExit(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerExit)
    ZizavEngine::AudioSource* get_Source() { return source; }
    DO2RUR_END
};

class MuteToggleButton : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(MuteToggleButton, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, mutedIcon)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, unmutedIcon)

    void OnEnable() { Attach(); }
    DO2RUR_METHOD(OnEnable)
    void OnDisable() { Detach(); }
    DO2RUR_METHOD(OnDisable)
    // The menus' buttons send this when tapped.
    void OnPressed();
    DO2RUR_METHOD(OnPressed)
    void Attach();
    void Detach();
    void Refresh();
    DO2RUR_END

private:
    static void OnMuteChanged(System::Object* target, const MuteChanged& event);
};

class AudioSetupBehaviour : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AudioSetupBehaviour, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kApplyOnStart = 0;
    static constexpr std::int32_t kApplyOnEnable = 1;

    DO2RUR_FIELD(Public, std::int32_t, applyOn)

    void Start();
    DO2RUR_METHOD(Start)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    virtual void Apply() {}
    DO2RUR_METHOD(Apply)
    bool HasNoAudioSource();
    DO2RUR_END
};
}
