#pragma once

class Animation;
class AnimationState;
struct AnimationEvent;

// Calls the event's method on every script behaviour of the component's game object, with the
// parameter its one parameter takes; false when the game object is inactive.
bool SendAnimationEvent(const AnimationEvent& event, Animation& owner, AnimationState* state);

// A state going away clears its script wrapper's native pointer (bindings own the wrapper).
void ReleaseAnimationStateWrapper(AnimationState& state);
