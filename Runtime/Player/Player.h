#pragma once

#include "Runtime/Utilities/EngineString.h"

class MessageIdentifier;

// The player's side of the engine lifecycle, all on the main thread.

// Once per process until cleaned up: records the main thread, sets up its temporary
// allocator and runs the registered runtime initializers.
void PlayerInitializeRuntime();
void PlayerCleanupRuntime();
bool IsPlayerRuntimeInitialized();

// The engine's own start-up and tear-down, in the order the player runs them: the services
// that need no graphics device, those that do (once until their clean-up, announcing the
// engine's version), and the full tear-down at termination, of which the graphics clean-up is
// one step (nothing unless the graphics started).
bool InitializeEngine();
bool InitializeEngineGraphics();
void CleanupEngine();
void CleanupEngineGraphics();

// Opens the project's global managers from the data folder; false after printing why.
bool PlayerInitEngineNoGraphics(const EngineString& dataFolder, const EngineString& applicationFolder);
void RegisterBuiltinResourcePaths(const EngineString& applicationFolder);
bool PlayerInitEngineGraphics();
const EngineString& GetPlayerDataFolder();

// 0 running, 1 paused by a caller that asked for 1, 2 paused (also while quitting).
void SetPlayerPause(int state, bool notify);
int GetPlayerPause();
void SetPlayerFocus(bool focused);
bool GetPlayerFocus();

// True when the quit goes ahead; a script that clears both quit-request bytes refuses a
// quit that is not forced.
bool NotifyApplicationQuit(bool forced);
// False when the quit was refused, else true after tearing the engine down.
bool PlayerCleanup(bool forced);

extern MessageIdentifier kOnApplicationPause;
extern MessageIdentifier kOnApplicationFocus;
extern MessageIdentifier kOnApplicationQuit;

// The engine-side steps of start-up and shut-down that other parts of the engine own. Each
// defaults to what this player has; the start-up replaces them as those parts arrive, tests
// replace them to observe the order and the failure paths.
// The version the engine announces when its graphics start.
inline constexpr const char kEngineVersionText[] = "2017.4.26f1 (3b349d10f010)";

// The platform layer's answers to a focus loss and to a resume; on this platform both do nothing.
void PlatformOnFocusLost();
void PlatformOnResume();

struct PlayerEngineSteps
{
    bool (*initializeEngineNoGraphics)();
    bool (*initializeEngineGraphics)();
    // A non-empty text when the GPU cannot run the player.
    EngineString (*gpuNotSupportedReason)();
    EngineString (*loadGameManagerAssets)();
    void (*pauseCallbacks)(bool paused);
    void (*quitCallbacks)();
    void (*destroyLoadingSystem)();
    void (*savePlayerPrefs)();
    void (*cleanupEngine)();
    void (*cleanupPlatform)();
    void (*destroyPersistentManager)();
    void (*destroyAsyncReadManager)();
    void (*shutdownScriptRuntime)();
    void (*shutdownJobSystem)();
    // The platform's hooks: focus lost, and the player resumed from a pause.
    void (*platformOnFocusLost)();
    void (*platformOnResume)();
};
PlayerEngineSteps& GetPlayerEngineSteps();
// Restores the defaults and the running, unfocused state; for tests.
void ResetPlayerEngineSteps();
