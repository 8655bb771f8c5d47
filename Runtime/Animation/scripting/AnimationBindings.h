#pragma once

// The native side of the legacy animation script API (Animation, AnimationState and
// AnimationClip internal calls).
void RegisterAnimationInternalCalls();
