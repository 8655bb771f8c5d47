#pragma once

using PlayerLoopCallback = void (*)();
using PlayerLoopDisplayCallback = void (*)(int displayIndex);

// The one table of per-frame work. Entries 0 to 115 are the player-loop slots, 116 to 128
// hooks that other steps call from inside their own work. Modules write their entries once
// when they start and may clear them when they stop; a null entry is skipped. The two
// display hooks take the display index and live beside the plain entries.
struct PlayerLoopCallbacks
{
    static constexpr int kSlotCount = 116;
    static constexpr int kEntryCount = 129;

    // Hooks.
    static constexpr int kCanvasAfterCameraA = 117;
    static constexpr int kCanvasAfterCameraB = 118;
    static constexpr int kCanvasLateB = 119;
    static constexpr int kCanvasLateA = 120;
    static constexpr int kCanvasRenderDisplay = 121; // display hook
    static constexpr int kGUIRenderDisplay = 122;    // display hook
    static constexpr int kLateUpdateHookA = 123;
    static constexpr int kEndOfFrameDelayedCallHook = 124;
    static constexpr int kLateUpdateHookC = 125;
    static constexpr int kBeforeRender = 126;
    static constexpr int kLateUpdateHookB = 127;
    static constexpr int kAfterRenderTextureCollection = 128;

    PlayerLoopCallback entries[kEntryCount];
    PlayerLoopDisplayCallback canvasRenderDisplay; // entry 121
    PlayerLoopDisplayCallback guiRenderDisplay;    // entry 122
    // Installed by the text module: drops the text meshes no one asked for lately.
    PlayerLoopCallback textMeshPurge;
};

// Zeroed at static initialization.
extern PlayerLoopCallbacks gPlayerLoopCallbacks;

// The engine's playing flag as copied at the start of the frame (the player loop sets it), for
// the modules' slot entries.
bool IsPlayingThisFrame();
void SetPlayingThisFrame(bool playing);
// The frame's render flag: the rendering slots run only while it is true (batch mode switches
// it off).
bool IsRenderingThisFrame();
void SetRenderingThisFrame(bool enabled);

// Calls the entry when it is set.
inline void CallPlayerLoopEntry(int entry)
{
    if (PlayerLoopCallback callback = gPlayerLoopCallbacks.entries[entry])
        callback();
}
