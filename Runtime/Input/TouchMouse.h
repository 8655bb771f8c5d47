#pragma once

#include <cstdint>

// Drives the mouse from the touches once a frame: the first three touches press mouse
// buttons 0 to 2 (unless the input manager's simulateMouseWithTouches is off), the mouse
// position follows the average touch position, and mouse events for the immediate-mode
// GUI are queued in the GUI event queue. Main thread.
void UpdateMouseFromTouches(int displayIndex);

// Forgets the touch state kept between frames (count, position, button states).
void ResetMouseFromTouches();
// The desktop window's mouse for the immediate-mode GUI: queues a GUI event of the type (press,
// release or drag of the left button) at the input manager's mouse position. Main thread.
void QueueDesktopMouseEvent(int displayIndex, int type);
// The desktop window's keys for the immediate-mode GUI: a key-down event of the key code (0 for
// typed text) and the typed character (0 for a key), with the function-key modifier on the
// keys that carry it. Main thread.
void QueueDesktopKeyEvent(int displayIndex, int keyCode, uint16_t character);
