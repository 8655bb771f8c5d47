#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/ui/CallbackHolder.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// Small behaviours that sit beside a touch button on its object and hear its pointer events: a
// clip played while it is held, a press sound in place of its own reaction, activation by a
// swipe, and a named clip started and stopped by relay events.
namespace ZizavEngine
{
class Animation;
class ParticleSystem;
}

namespace Cobblecart
{
class ButtonClipPlayer : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ButtonClipPlayer, ZizavEngine::NuboBehaviour)
public:
    static constexpr float kClipWaitFactor = 1.05f;

    DO2RUR_FIELD(Public, bool, WaitForClip)
    DO2RUR_FIELD(Public, System::String*, ClipName)
    DO2RUR_FIELD(Private, CallbackHolder*, Holder)
    DO2RUR_FIELD(Private, ZizavEngine::Animation*, ClipAnimation)
    DO2RUR_FIELD(Public, bool, Playing)
    DO2RUR_FIELD(Private, bool, Subscribed)

    void Ctor()
    {
        WaitForClip = true;
        ClipName = System::String::New("");
    }
    DO2RUR_METHOD(Ctor)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnDestroy() { OnDisable(); }
    DO2RUR_METHOD(OnDestroy)
    void Start();
    DO2RUR_METHOD(Start)
    void OnPointer(PointerEventRecord record);

    bool get_WaitForClip() { return WaitForClip; }
    void set_WaitForClip(bool value) { WaitForClip = value; }
    System::String* get_ClipName() { return ClipName; }
    void set_ClipName(System::String* value) { ClipName = value; }
    bool get_Subscribed() { return Subscribed; }
    DO2RUR_END

private:
    void Rewind();
    float ClipLength();
    plat::do2rur::Iterator Hold(float length);
};

class CallbackSoundHook : public CachedBehaviour
{
    DO2RUR_CLASS(CallbackSoundHook, CachedBehaviour)
public:
    DO2RUR_FIELD(Private, CallbackHolder*, holder)

    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    // The holder's own click and press growth go on or off.
    static void SetHolderFlag(CallbackHolder* target, bool value);
    // A press plays the game's press sound.
    static void OnHolderState(PointerEventRecord record);
    DO2RUR_END
};

class SwipeActivator : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SwipeActivator, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, UseDirection)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, Direction)
    DO2RUR_FIELD(Public, float, Threshold)
    DO2RUR_FIELD(Public, bool, DisableReleaseActivation)
    DO2RUR_FIELD(Private, CallbackHolder*, Holder)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, PressPosition)

    void Ctor()
    {
        UseDirection = true;
        Threshold = 0.3f;
    }
    DO2RUR_METHOD(Ctor)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnPointer(PointerEventRecord record);
    DO2RUR_END
};

// What a relay answers to: the panel the button's action opens.
enum class RelayKind : std::int32_t
{
    None = 0,
    Play = 1,
    Shop = 2,
    Settings = 3,
    Gift = 4,
};

// Sent on the game's channel: every relay of the identifier plays (or stops) its clip.
struct AnimationRelayEvent
{
    std::int32_t Id;
    bool Play;
};

class AnimationRelay : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AnimationRelay, ZizavEngine::NuboBehaviour)
public:
    // The action whose first argument names the relay's identifier.
    static constexpr const char* kRelayMethodName = "OpenPanel";

    DO2RUR_FIELD(Public, System::String*, ClipName)
    DO2RUR_FIELD(Public, bool, Initialized)
    DO2RUR_FIELD(Private, CallbackHolder*, Holder)
    DO2RUR_FIELD(Public, std::int32_t, RelayId)
    DO2RUR_FIELD(Private, ZizavEngine::Animation*, RelayAnimation)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake() { Init(); }
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Init();
    void OnRelayEvent(const AnimationRelayEvent& event);
    void PlayOwn();
    void StopOwn();
    void Play();
    void RaiseStop();
    // A name of RelayKind to its value; None for any other text.
    static std::int32_t ParseRelayKind(System::String* text);
    DO2RUR_END

private:
    static void OnChannel(System::Object* target, const AnimationRelayEvent& event);
    // A press on the button stops the clip that drew the player to it.
    void OnPointer(PointerEventRecord record);
};

// A marker under a button showing its lock, kept in the progress store under its key: 0 locked
// (shown; the button does not activate), 2 to be revealed (a one-time reveal: the animation,
// the sound, then the particles; the state becomes 1), 1 revealed (hidden).
class UnlockRevealMarker : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(UnlockRevealMarker, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kLocked = 0;
    static constexpr std::int32_t kRevealed = 1;
    static constexpr std::int32_t kToReveal = 2;

    DO2RUR_FIELD(Public, System::String*, Key)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, RevealSound)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, RevealParticles)
    DO2RUR_FIELD(Public, ZizavEngine::Component*, Catalog)
    DO2RUR_FIELD(Public, bool, WasAnimating)
    DO2RUR_FIELD(Public, bool, Started)

    void Ctor() { Key = System::String::New("unlock.marker"); }
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void RefreshIfStarted();
    void Refresh();
    DO2RUR_END

private:
    void Reveal();
    CallbackHolder* ParentButton();
    plat::do2rur::Iterator PlayParticlesAfter(float seconds);
};
}
