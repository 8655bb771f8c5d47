#pragma once

// The native side of the Animator's script API.
void RegisterAnimatorInternalCalls();
