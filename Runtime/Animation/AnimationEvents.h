#pragma once

class Animation;
class AnimationState;
class GameObject;
struct AnimationEvent;

// Calls the event's method on every script behaviour of the component's game object, with the
// parameter its one parameter takes; false when the game object is inactive.
bool SendAnimationEvent(const AnimationEvent& event, Animation& owner, AnimationState* state);
// The same for the target of an animation output.
bool SendAnimationEvent(const AnimationEvent& event, GameObject& target);

// A state going away clears its script wrapper's native pointer (bindings own the wrapper).
void ReleaseAnimationStateWrapper(AnimationState& state);
