#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/ui/CallbackHolder.h"

// Small behaviours that sit beside a touch button on its object and hear its pointer events: a
// clip played while it is held, a press sound in place of its own reaction, activation by a
// swipe, and a named clip started and stopped by relay events.
namespace ZizavEngine
{
class Animation;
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
}
