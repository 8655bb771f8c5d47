#pragma once

class LoadSceneOperation;

// Functions run once before the first scene loads, in registration order.
using BeforeFirstSceneCallback = void (*)();
constexpr int kMaxBeforeFirstSceneCallbacks = 65;
// False (with "Callback registration failed. Increase kMaxCallback." logged) when full.
bool RegisterBeforeFirstSceneCallback(BeforeFirstSceneCallback callback);
void UnregisterBeforeFirstSceneCallback(BeforeFirstSceneCallback callback);

// Runs the before-first-scene callbacks, then loads the build's first scene ("level0" with
// the shared assets "sharedassets0.assets") from the scene manager's data folder.
// Synchronously: returns null once the scene is loaded and active, or after logging why it
// could not be. Asynchronously: returns the load operation with one reference for the caller.
LoadSceneOperation* RequestFirstSceneLoad(bool asynchronous);
