#pragma once

// The engine's tear-down of every object, in the order scripts and managers rely on: the scene
// hierarchies from their roots, the other objects, the global managers from the last slot down
// (their slots emptied), then whatever remains. The player settings of slot 0 stay.
void CleanupAllObjects();

// Before a scene that replaces the others is installed: every game object that neither belongs
// to a file nor has hide flag 4 nor is protected by the load is destroyed, roots first, then the
// replaced scenes are unloaded; prints "UnloadTime: %f ms".
void UnloadPreviousSceneObjects();
// Once a replacing scene is installed and awake: what the previous scenes left behind in the
// engine's caches goes (unused temporary render textures, log-once entries, script garbage,
// after-load delayed calls), and the physics and quality settings are applied again.
void ResetEngineAfterSceneLoad();
