/*
 * Makes touches act as a mouse. Each update turns the finger count into held buttons and the touch
 * positions into one mouse position, stores both in the input manager, then queues GUI events for
 * what changed since the last update. The file-level variables carry the last count, position and
 * buttons between updates, and ResetMouseFromTouches clears them. The two desktop functions queue
 * single events without using that state.
 */
#include "Runtime/Input/TouchMouse.h"

#include "PlatformDependent/iPhonePlayer/TouchInput.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Modules/GUIEventManager.h"

#include <algorithm>
#include <cfloat>

namespace
{
// Far outside any screen.
const Vector2f kParkedPosition(FLT_MAX, FLT_MAX);

int s_LastTouchCount = 0;
Vector2f s_PreviousPosition(0, 0);
bool s_PreviousButtons[2] = {false, false};

float ScreenHeight()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0f;
}

InputEventRecord MakeMouseEvent(const InputManager& input, int displayIndex)
{
    InputEventRecord record(displayIndex);
    const Vector2f& position = input.GetMousePosition();
    // Input positions count from the bottom, event positions from the top: at height 1000, y = 200
    // becomes 800.
    record.mousePosition = Vector2f(position.x, ScreenHeight() - position.y);
    record.delta = input.GetMouseDelta();
    record.pressure = 1.0f;
    // The highest tap count among the touches wins, and it is at least 1 even with no finger down.
    int clicks = 1;
    int active = GetEmulatedMouseTouchCount();
    for (int i = 0; i < active; ++i)
    {
        Touch touch;
        if (GetTouch(i, touch))
            clicks = std::max(clicks, static_cast<int>(touch.tapCount));
    }
    record.clickCount = clicks;
    return record;
}

void AddButtonEvent(const InputManager& input, int displayIndex, int button, bool down)
{
    GUIEventManager& queue = GetGUIEventManager();
    InputEventRecord record = MakeMouseEvent(input, displayIndex);
    record.button = button;
    record.type = down ? InputEventRecord::kMouseDown : InputEventRecord::kMouseUp;
    // The real release goes first, so it is handled where the finger was before the pointer is
    // sent away.
    queue.Push(record);
    if (!down)
    {
        // A second up far off screen, so nothing stays under the lifted finger.
        InputEventRecord away(displayIndex);
        away.type = InputEventRecord::kMouseUp;
        away.mousePosition = kParkedPosition;
        queue.Push(away);
    }
}

// Queues movement before button changes, so a press arrives after the pointer has reached its
// place. The array has three buttons, but only the first two produce events.
void GenerateMouseEvents(const InputManager& input, int displayIndex, const bool (&buttons)[3])
{
    const Vector2f& d = input.GetMouseDelta();
    const Vector2f& s = input.GetMouseScrollDelta();
    // Compares squared lengths, so movement or scrolling of more than about 0.001 is enough.
    if (d.x * d.x + d.y * d.y + s.x * s.x + s.y * s.y > 1e-6f)
    {
        InputEventRecord record = MakeMouseEvent(input, displayIndex);
        record.type = InputEventRecord::kMouseMove;
        record.button = 0;
        // A drag needs the button held in the last update too; in the update that presses it, the
        // movement is still a plain move. With both held, button 1 is reported.
        if (buttons[0] && s_PreviousButtons[0])
            record.type = InputEventRecord::kMouseDrag;
        if (buttons[1] && s_PreviousButtons[1])
        {
            record.type = InputEventRecord::kMouseDrag;
            record.button = 1;
        }
        GetGUIEventManager().Push(record);
    }
    for (int b = 0; b < 2; ++b)
    {
        if (buttons[b] != s_PreviousButtons[b])
        {
            AddButtonEvent(input, displayIndex, b, buttons[b]);
            // Changed only after the drag test above, which needs the last update's state.
            s_PreviousButtons[b] = buttons[b];
        }
    }
}
}

void UpdateMouseFromTouches(int displayIndex)
{
    InputManager* inputPtr = GetInputManagerPtr();
    if (inputPtr == 0)
        return;
    InputManager& input = *inputPtr;

    bool buttons[3];
    int count = 0;
    for (int i = 0; i < 3; ++i)
    {
        count = GetEmulatedMouseTouchCount();
        // Fingers count as buttons: two fingers hold buttons 0 and 1.
        buttons[i] = i < count;
        if (input.GetSimulateMouseWithTouches())
        {
            if (i < count)
                input.SetKeyState(kKeyMouse0 + i, true);
            else if (i < s_LastTouchCount)
                input.SetKeyState(kKeyMouse0 + i, false);
        }
    }
    s_LastTouchCount = count;

    int records = GetTouchCount();
    if (records > 0)
    {
        Vector2f sum(0, 0);
        bool parked = false;
        for (int i = 0; i < records; ++i)
        {
            Touch touch;
            if (!GetTouch(i, touch))
                break;
            if (touch.phase == Touch::kCanceled)
            {
                // One cancelled touch parks the whole mouse, whatever the other fingers do.
                parked = true;
                break;
            }
            if (touch.type != Touch::kIndirect)
                sum += touch.position;
        }
        // Two direct touches at (100, 200) and (300, 400) give (200, 300). A finger that lands or
        // lifts therefore shifts the position, and the delta includes that jump.
        Vector2f position = parked ? kParkedPosition : Vector2f(sum.x / records, sum.y / records);
        input.SetMousePosition(position);
        input.SetMouseDelta(Vector2f(position.x - s_PreviousPosition.x, position.y - s_PreviousPosition.y));
        input.SetMouseScrollDelta(Vector2f(0, 0));
        s_PreviousPosition = position;
    }

    GenerateMouseEvents(input, displayIndex, buttons);
}

// Queues no events and releases no keys. A finger still down at the next update counts as a new
// press.
void ResetMouseFromTouches()
{
    s_LastTouchCount = 0;
    s_PreviousPosition = Vector2f(0, 0);
    s_PreviousButtons[0] = false;
    s_PreviousButtons[1] = false;
}

void QueueDesktopMouseEvent(int displayIndex, int type)
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    // Takes the position from the input manager, so the caller has to set it there first.
    InputEventRecord record = MakeMouseEvent(*input, displayIndex);
    record.type = type;
    record.button = 0;
    GetGUIEventManager().Push(record);
}

void QueueDesktopKeyEvent(int displayIndex, int keyCode, uint16_t character)
{
    InputEventRecord record(displayIndex);
    record.type = InputEventRecord::kKeyDown;
    // The record holds 16 bits, which is enough for key codes up to 669.
    record.keyCode = static_cast<uint16_t>(keyCode);
    record.character = character;
    // Arrows, home, end, backspace and delete are function keys, as their key descriptions say.
    const bool function = (keyCode >= 273 && keyCode <= 281) || keyCode == 8 || keyCode == 127;
    // For example, left (276) gets 64 and "a" (97) gets 0.
    record.modifiers = function ? 64 : 0;
    GetGUIEventManager().Push(record);
}
