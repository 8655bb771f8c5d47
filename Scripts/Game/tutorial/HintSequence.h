#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The pointing hand that acts out a gesture, and the timed steps it follows: wait, glide along
// a curved path, press, release, hide. Everything runs on the unscaled frame time, so a hint
// keeps moving while the game is paused through its time scale.
namespace ZizavEngine
{
class GameObject;
}

namespace Cobblecart
{
class HintHand : public System::Object
{
    DO2RUR_CLASS(HintHand, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, hand)
    // Where the hand pressed; may be absent.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, tapMarker)
    // A ring that stands below the hand and slowly turns; may be absent.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, indicator)
    DO2RUR_FIELD(Public, float, markerTime)
    DO2RUR_FIELD(Public, bool, markerShown)
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<>*, pressed)

    // The hand starts scaled to nothing: it shows from its first release on.
    void Ctor(ZizavEngine::GameObject* handObject, ZizavEngine::GameObject* marker);
    void Ctor(ZizavEngine::GameObject* handObject, ZizavEngine::GameObject* marker, ZizavEngine::GameObject* ring);
    void SetPressedCallback(ZizavEngine::Events::ZizavAction<>* handler) { pressed = handler; }
    void SetPosition(ZizavEngine::Vector3 position);
    void SetVisible(bool visible);
    void Press();
    void Release();
    // Hides the tap marker half a second after the last press, and turns the indicator.
    void Tick();
    // The clock the hand and its steps run on: unscaled, so a gesture plays on while paused.
    virtual float FrameTime();
    static constexpr float kPressedScale = 0.85f;
    static constexpr float kReleasedScale = 1.05f;
    static constexpr float kMarkerSeconds = 0.5f;
    // The indicator's place from the hand's, along the world's up and right.
    static constexpr float kIndicatorDown = 2.75f;
    static constexpr float kIndicatorRight = 0.25f;
    DO2RUR_END
};

// The in-level part hint's hand: the same hand on the game's scaled clock, so its loop holds
// still while the game is paused.
class TutorialHand : public HintHand
{
    DO2RUR_CLASS(TutorialHand, HintHand)
public:
    using HandPressedCallback = ZizavEngine::Events::ZizavAction<>;
    void Ctor(ZizavEngine::GameObject* handObject, ZizavEngine::GameObject* pressEffect, ZizavEngine::GameObject* indicatorRing)
    {
        HintHand::Ctor(handObject, pressEffect, indicatorRing);
    }
    float FrameTime() override;
    DO2RUR_END
};

class HintStep : public System::Object
{
    DO2RUR_CLASS(HintStep, System::Object)
public:
    DO2RUR_FIELD(Public, HintHand*, hand)
    DO2RUR_FIELD(Public, bool, done)

    virtual void Start() {}
    virtual void Update() {}
    virtual bool get_IsDone() { return done; }
    void set_Hand(HintHand* value) { hand = value; }
    DO2RUR_END
};

class WaitStep : public HintStep
{
    DO2RUR_CLASS(WaitStep, HintStep)
public:
    DO2RUR_FIELD(Public, float, duration)
    DO2RUR_FIELD(Public, float, elapsed)
    void Ctor(float seconds) { duration = seconds; }
    void Start() override;
    void Update() override;
    DO2RUR_END
};

class PathStep : public HintStep
{
    DO2RUR_CLASS(PathStep, HintStep)
public:
    DO2RUR_FIELD(Public, float, duration)
    DO2RUR_FIELD(Public, float, elapsed)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Vector3>*, path)
    void Ctor(plat::do2rur::Array<ZizavEngine::Vector3>* points, float seconds);
    void Start() override;
    // Half linear, half eased progress along the curve through the points.
    void Update() override;
    DO2RUR_END
};

class PressStep : public HintStep
{
    DO2RUR_CLASS(PressStep, HintStep)
public:
    void Start() override;
    DO2RUR_END
};

class ReleaseStep : public HintStep
{
    DO2RUR_CLASS(ReleaseStep, HintStep)
public:
    void Start() override;
    DO2RUR_END
};

class HideStep : public HintStep
{
    DO2RUR_CLASS(HideStep, HintStep)
public:
    void Start() override;
    DO2RUR_END
};

// The steps of one gesture, played in order on one hand.
class ChildList : public System::Object
{
    DO2RUR_CLASS(ChildList, System::Object)
public:
    DO2RUR_FIELD(Public, HintHand*, hand)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<HintStep*>*, steps)
    DO2RUR_FIELD(Public, std::int32_t, current)
    DO2RUR_FIELD(Public, bool, finished)

    void Ctor(HintHand* owner);
    // A missing step is a null reference; nothing is appended then.
    void Add(HintStep* step);
    void Restart();
    // Once a frame: the current step, the next one started when it is done; the hand's tick.
    void Update();
    bool get_IsFinished() { return finished; }
    std::int32_t get_Count() { return steps != nullptr ? steps->Count() : 0; }
    DO2RUR_END
};

// The looping steps of the in-level part hint, played on its hand.
class HintSequence : public ChildList
{
    DO2RUR_CLASS(HintSequence, ChildList)
public:
    void Ctor(TutorialHand* owner) { ChildList::Ctor(owner); }
    DO2RUR_END
};

// The Catmull-Rom curve through the points at t in 0..1, each segment one (n - 1)th of it.
class PathSpline
{
public:
    static ZizavEngine::Vector3 Evaluate(plat::do2rur::Array<ZizavEngine::Vector3>* points, float t);
};

// The gesture the tutorials and the menu play toward a target: a path of the given points, a
// wait, the glide, a press, a wait, a release, a wait and the hand hidden.
ChildList* BuildTapGesture(HintHand* hand, plat::do2rur::Array<ZizavEngine::Vector3>* path, float firstWait, float glide);
}
