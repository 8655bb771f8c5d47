#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// A handle the player pulls with a finger: a slider down its local y (kind 0) or a lever about
// its local z (kind 1). Pulled past its end stop it fires (a message to its target and a sound
// cue); a short tap plays the whole pull and then fires; let go, it springs back to rest.
namespace Cobblecart
{
class SoundCue;

class DragLever : public HierarchyNotifier
{
    DO2RUR_CLASS(DragLever, HierarchyNotifier)
public:
    static constexpr std::int32_t kSlider = 0;
    static constexpr std::int32_t kLever = 1;
    static constexpr std::int32_t kPress = 0;
    static constexpr std::int32_t kRelease = 1;
    static constexpr std::int32_t kCancel = 3;
    static constexpr std::int32_t kDrag = 5;

    // A record of two numbers kept with the lever; nothing reads it yet.
    class Pair : public System::Object
    {
        DO2RUR_CLASS(Pair, System::Object)
    public:
        DO2RUR_FIELD(Public, std::int32_t, first)
        DO2RUR_FIELD(Public, std::int32_t, second)
        void Set(std::int32_t a, std::int32_t b)
        {
            first = a;
            second = b;
        }
        DO2RUR_END
    };

    DO2RUR_FIELD(Public, std::int32_t, kind)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, messageTarget)
    DO2RUR_FIELD(Public, System::String*, messageName)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, handle)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, restValue)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, firedValue)
    DO2RUR_FIELD(Public, float, tapMaxSeconds)
    DO2RUR_FIELD(Public, float, dragFactor)
    DO2RUR_FIELD(Public, SoundCue*, tapCue)
    DO2RUR_FIELD(Public, SoundCue*, fireCue)
    DO2RUR_FIELD(Public, bool, isDragging)
    DO2RUR_FIELD(Public, bool, isLocked)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, lastTouchWorld)
    DO2RUR_FIELD(Public, ZizavEngine::Camera*, inputCamera)
    DO2RUR_FIELD(Public, float, pressTime)
    DO2RUR_FIELD(Public, bool, isAnimating)
    DO2RUR_FIELD(Public, bool, isBusy)
    // Fired so far, for the lever's readers.
    DO2RUR_FIELD(Private, std::int32_t, fireCount)

    void Ctor()
    {
        tapMaxSeconds = 0.1f;
        dragFactor = 1.0f;
    }
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)

    void OnNotifyArgs(std::int32_t code, ZizavEngine::Vector3 position) override { OnInput(code, position); }
    void OnInput(std::int32_t code, ZizavEngine::Vector3 screenPosition);
    void SetLocked(bool value) { isLocked = value; }
    DO2RUR_METHOD(SetLocked)
    void SetOffset(float x, float y, float z);
    DO2RUR_METHOD(SetOffset)
    bool get_IsAnimating() { return isAnimating; }
    void Fire();
    DO2RUR_METHOD(Fire)
    plat::do2rur::Iterator TapRoutine();
    std::int32_t get_FireCount() { return fireCount; }
    // The handle's local z angle read in (-360, 0]: 350 reads as -10.
    float LeverAngle();
    DO2RUR_END

private:
    void Drag(ZizavEngine::Vector3 screenPosition);
    void SetEuler(ZizavEngine::Vector3 euler);
};
}
