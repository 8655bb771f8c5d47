#pragma once

#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class Animation;
class AnimationClip;
class AnimationState;
class GameObject;
namespace Zizav
{
class Component;
}
struct AnimationEvent;

// Calls the event's method on every script behaviour of the component's game object, with the
// parameter its one parameter takes; false when the game object is inactive.
bool SendAnimationEvent(const AnimationEvent& event, Animation& owner, AnimationState* state);
// The same for the target of an animation output, with the records of the state and clip that
// fire it (zero outside a state machine).
bool SendAnimationEvent(const AnimationEvent& event, GameObject& target, const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo);
// The same with the animator's records of the state and clip that fire it.
bool SendAnimationEvent(const AnimationEvent& event, Zizav::Component& owner, const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo);

// One clip an animator played this frame: the clip times before and after (unwrapped), with
// what the clip's events carry to scripts.
struct AnimatorClipEventRecord
{
    AnimationClip* clip = nullptr;
    int32_t clipInstanceID = 0;
    float time = 0;
    float previousTime = 0;
    AnimatorStateInfo stateInfo;
    AnimatorClipInfo clipInfo;
    float speed = 1;
    // The clip's duration and loop flag as the animator plays it.
    float length = 0;
    bool looping = false;
    // An event at time 0 may fire in the last cycle of a span over several cycles.
    bool fireAtZero = false;
};

// Fires the clip's events that the record's time range passes, cycle by cycle for a looping
// clip.
void FireClipEvents(AnimationClip& clip, const AnimatorClipEventRecord& record, Zizav::Component& owner);

// The script `AnimationEvent` for a native event, and back (the run-time fields stay empty).
ScriptingObjectPtr AnimationEventToScript(const AnimationEvent& event);
bool AnimationEventFromScript(ScriptingObjectPtr script, AnimationEvent& event);

// A state's one script wrapper, made on first use.
ScriptingObjectPtr AnimationStateToScript(AnimationState* state);
// A state going away clears its script wrapper's native pointer (bindings own the wrapper).
void ReleaseAnimationStateWrapper(AnimationState& state);
