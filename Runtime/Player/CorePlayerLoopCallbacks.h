#pragma once

// Stores the core engine's 48 player-loop entries; called once during engine start-up,
// before the first frame.
void RegisterCorePlayerLoopCallbacks();
// Clears them again (engine clean-up).
void UnregisterCorePlayerLoopCallbacks();
