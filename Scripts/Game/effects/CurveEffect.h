#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// An area of influence on a level object: a circle (kind 0) or a cone (kind 1). Its shape is
// drawn by the scene's effect batcher, which hands it its segment transforms; its reach is a set
// of trigger spheres on a child carrying a trigger relay. Switching it plays a short reveal or
// hide along a curve; while off the shape is parked far along the view axis and the triggers
// shrink to a small radius.
namespace ZizavEngine
{
class Collider;
class SphereCollider;
class AnimationCurve;
class Transform;
namespace Events
{
template<class... A>
class ZizavAction;
}
}

namespace Cobblecart
{
class CurveEffect;

// The trigger object's relay: it tells its owner's trigger spheres apart from the level's and
// counts the colliders inside them while the owner is on.
class EffectTriggerRelay : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(EffectTriggerRelay, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, CurveEffect*, owner)
    DO2RUR_FIELD(Private, std::int32_t, insideCount)

    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)
    void OnTriggerExit(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerExit)

    CurveEffect* get_Owner() { return owner; }
    void set_Owner(CurveEffect* value) { owner = value; }
    // Colliders that entered one of the triggers while the owner was on and have not left.
    std::int32_t get_InsideCount() { return insideCount; }
    DO2RUR_END
};

// Handler of a finished reveal or hide, with the object it was given with.
using EffectDoneHandler = void (*)(System::Object* target);

class CurveEffect : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CurveEffect, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, kind)
    DO2RUR_FIELD(Public, float, range)
    DO2RUR_FIELD(Public, float, borderWidth)
    DO2RUR_FIELD(Public, float, angle)
    DO2RUR_FIELD(Public, float, coneFactor)
    DO2RUR_FIELD(Public, std::int32_t, resolution)
    DO2RUR_FIELD(Public, float, activeRadius)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, colliderCenter)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, visual)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, secondaryVisual)
    DO2RUR_FIELD(Public, float, innerSize)
    DO2RUR_FIELD(Public, ZizavEngine::AnimationCurve*, showCurve)
    DO2RUR_FIELD(Public, ZizavEngine::AnimationCurve*, hideCurve)
    // The two handlers share one target object.
    DO2RUR_FIELD(Private, std::intptr_t, onHidden)
    DO2RUR_FIELD(Private, std::intptr_t, onShown)
    DO2RUR_FIELD(Private, System::Object*, handlerTarget)
    DO2RUR_FIELD(Public, bool, active)
    DO2RUR_FIELD(Public, float, inactiveRadius)
    DO2RUR_FIELD(Public, bool, unusedFlag)
    DO2RUR_FIELD(Public, bool, useTriggers)
    DO2RUR_FIELD(Public, bool, keepCollidersEnabled)
    DO2RUR_FIELD(Public, bool, animate)
    DO2RUR_FIELD(Public, ZizavEngine::SphereCollider*, triggerA)
    DO2RUR_FIELD(Public, ZizavEngine::SphereCollider*, triggerB)
    DO2RUR_FIELD(Public, ZizavEngine::SphereCollider*, triggerC)
    DO2RUR_FIELD(Public, EffectTriggerRelay*, relay)
    // Transitions finished so far, for the level's view of the effect.
    DO2RUR_FIELD(Private, std::int32_t, transitionsDone)
    // Run when the effect is switched on, and when it is switched off.
    DO2RUR_FIELD(Private, ZizavEngine::Events::ZizavAction<>*, started)
    DO2RUR_FIELD(Private, ZizavEngine::Events::ZizavAction<>*, stopped)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    // Data without curves (or with empty ones) gets the default reveal and hide.
    void Awake();
    DO2RUR_METHOD(Awake)
    // An effect that comes or goes during the level (a placed or removed part) asks for the
    // batch to be made again at the end of the frame.
    void OnDestroy() { RequestBatchRebuild(); }
    DO2RUR_METHOD(OnDestroy)

    bool IsActive() { return active; }
    void SetActive(bool value);
    // Run by the batcher once the visuals (and for a cone the trigger radius and centre) are set.
    void Initialize();
    void ApplyColliderState(bool on);
    void MoveToEffectLayer();
    void PlayTransition();
    plat::do2rur::Iterator TransitionRoutine();
    void SetHandlers(System::Object* target, EffectDoneHandler shown, EffectDoneHandler hidden);
    std::int32_t get_TransitionsDone() { return transitionsDone; }
    void add_Started(ZizavEngine::Events::ZizavAction<>* handler);
    void remove_Started(ZizavEngine::Events::ZizavAction<>* handler);
    void add_Stopped(ZizavEngine::Events::ZizavAction<>* handler);
    void remove_Stopped(ZizavEngine::Events::ZizavAction<>* handler);
    // The radius the shape has when fully shown.
    float get_BaseRadius() { return range; }
    // How long the reveal takes: the time of its curve's last key.
    float get_ShowDuration();
    ZizavEngine::Transform* get_Visual() { return visual; }

    // Where the visuals wait while the effect is off.
    static constexpr float kParkedDepth = -100.0f;
    static constexpr float kParkedBaseDepth = 100.0f;
    DO2RUR_END

private:
    static void RequestBatchRebuild();
    void SetTriggerRadius(ZizavEngine::SphereCollider* trigger, float radius);
    void SetUpConeTriggers(bool fullCentre);
};
}
