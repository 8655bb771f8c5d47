#pragma once

class LoadSceneOperation;

// The scene the build starts with, by name (its path's file name without the extension): the
// build's scene of that name replaces scene 0 as the first scene, for tests that boot a scene
// of their own. Empty restores scene 0; a name the build lacks leaves scene 0 in place.
void SetFirstSceneName(const char* name);

// Runs the global first-scene-load-started callbacks, resets the time manager's time, then loads the
// build's first scene ("level0" with the shared assets "sharedassets0.assets") from the scene
// manager's data folder through the preload manager. Synchronously: returns null once the
// scene is loaded and active, or after logging what could not be read. Asynchronously:
// returns the queued load operation with one reference for the caller; the player loop's
// loading step completes it.
LoadSceneOperation* PlayerLoadFirstScene(bool asynchronous);
