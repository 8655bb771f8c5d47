#pragma once

// Events the application shell raises between frames, held as one-byte flags until the frame
// acts on them. A flag set several times before its step runs gives one action. All on the
// main thread.

void QueueDisplaysChanged();
// Each pause flag is left alone while the opposite one is pending: the two are never pending
// together.
void QueuePauseTrue();
void QueuePauseFalse();
bool IsPauseTrueQueued();
bool IsPauseFalseQueued();
void QueueKeyboardShow();

// The engine sides that are reached from here but live above the player loop.
struct PendingPlatformEventHandlers
{
    void (*displaysChanged)();
    void (*showKeyboard)();
};
void SetPendingPlatformEventHandlers(const PendingPlatformEventHandlers& handlers);

// The frame's step (player-loop slot 30): displays changed, then paused, then resumed.
void DeliverPendingPlatformEvents();
// The shell's repaint: shows the keyboard when a script asked for it.
void ProcessPendingShellActions();

// Clears every flag and handler; for tests.
void ResetPendingPlatformEvents();
