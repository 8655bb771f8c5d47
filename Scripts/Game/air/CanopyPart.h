#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/parts/BasePart.h"

namespace ZizavEngine
{
class AudioSource;
} // namespace ZizavEngine

// A part with a canopy the player opens and closes with a tap. Open, it turns the part's motion
// through the air into two drag forces above the part; a switch plays a short animation that
// reshapes the canopy, pushes the part and ends with a sound.
namespace Cobblecart
{
class CanopyPart : public BasePart
{
    DO2RUR_CLASS(CanopyPart, BasePart)
public:
    // The part type's force value: the animation pushes with a quarter of it.
    DO2RUR_FIELD(Public, float, force)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, openSound)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, closeSound)
    DO2RUR_FIELD(Private, bool, isAnimating)
    DO2RUR_FIELD(Private, float, pushForce)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, canopy)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, canopyBody)
    DO2RUR_FIELD(Private, bool, isOpen)
    DO2RUR_FIELD(Private, float, animTime)
    DO2RUR_FIELD(Private, float, animDuration)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, closedPosition)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, openPosition)
    DO2RUR_FIELD(Private, bool, canToggle)
    DO2RUR_FIELD(Private, float, openScaleX)
    // The drag forces of the last physics step (along up, along right), for the game's observers.
    DO2RUR_FIELD(Private, ZizavEngine::Vector2, lastDrag)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)

    // The run's start: the part can switch only inside a component of more than one part.
    void OnEnterSimulation() override;
    void OnReset() override;
    void OnActivated() override;
    std::int32_t GetStateValue() override { return 0; }
    std::int32_t GetCounterSlot() override { return 0; }

    void SetOpen(bool value);
    void set_IsAnimating(bool value) { isAnimating = value; }
    bool get_IsAnimating() { return isAnimating; }
    bool get_CanToggle() { return canToggle; }
    bool get_IsOpen() { return isOpen; }
    float get_AnimTime() { return animTime; }
    float get_PushForce() { return pushForce; }
    ZizavEngine::GameObject* get_Canopy() { return canopy; }
    ZizavEngine::GameObject* get_CanopyBody() { return canopyBody; }
    ZizavEngine::Vector2 get_LastDrag() { return lastDrag; }
    DO2RUR_END

private:
    void UpdateCanToggle();
};

// The drag of air moving at `velocity` past a canopy with the axes up and right: along up the
// squared speed component (signed by (v x right).z), along right half of its squared component
// (signed by (up x v).z), each held within [-60, 60].
ZizavEngine::Vector2 CanopyDrag(ZizavEngine::Vector3 velocity, ZizavEngine::Vector3 up, ZizavEngine::Vector3 right);
inline constexpr float kCanopyMaxDrag = 60.0f;

// The canopy's pose at progress p (0..1) of a closing or opening: its local position (y already
// lowered by the stretch) and scale, and the push factor on the part's push force.
struct CanopyPose
{
    ZizavEngine::Vector3 position;
    ZizavEngine::Vector3 scale;
    float pushFactor;
};
CanopyPose CanopyPoseAt(bool closing, float p, ZizavEngine::Vector3 openPosition, ZizavEngine::Vector3 closedPosition, float openScaleX, float scaleZ);
}
