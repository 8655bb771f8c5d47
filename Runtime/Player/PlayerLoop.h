#pragma once

#include "Runtime/Player/PlayerLoopCallbacks.h"

#include <cstdint>

// Runs one frame: the early slots, the fixed-step loop while the time manager says another
// fixed step is due, then the late slots. A call from inside a frame is refused with an error.
void PlayerLoop();

// Draws every active display and its overlay; presents at once when asked to. A device in an
// invalid state gets this many recovery attempts per frame before the frame is skipped.
constexpr int kMaxDeviceRecoveryAttempts = 8;
void RenderDisplays(bool presentNow);
void RenderDisplayOverlay(int displayIndex);
void PresentFrameNow();
// The end-of-frame present decision (slot 99).
void EndOfFramePresent();
bool IsPresentPending();

// -1 means no target. Storing it also tells the frame-rate listener.
void SetTargetFrameRate(int frameRate);
int GetTargetFrameRate();
// The application shell's frame-rate callback; null removes it.
using FrameRateListener = void (*)(int frameRate);
void SetFrameRateListener(FrameRateListener listener);

// The per-frame statistics record handed to the shell's present callback; all zero here.
struct FrameStatsRecord
{
    uint8_t bytes[60];
};
const FrameStatsRecord& GetFrameStatsRecord();

// The wait of the loading code between looks at the loading thread.
void SleepWhileLoading();

// Restores the flags of a fresh process (present pending, first present, rendering on,
// no target frame rate); for tests.
void ResetPlayerLoopStateForTests();
