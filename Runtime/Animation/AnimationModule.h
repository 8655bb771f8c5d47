#pragma once

// The animation module's start and stop: the binding cache, the module interface other modules
// register their custom bindings with, the update lists' player-loop slots and the clip-changed
// hook. Run by the clip type's class initialization.
void InitializeAnimationModule();
void CleanupAnimationModule();
