/*
 * Collects raw key, mouse and joystick state and turns it into named axis values once per frame.
 * Events arrive through SetKeyState and SetJoystickAxis, ProcessInput then updates the axes, and
 * the getters read the results until EndFrame drops what belongs to that frame alone. Keys are
 * kept in three bit sets: held, pressed this frame and released this frame. Several axes may share
 * a name, and the lookups combine them.
 */
#include "Runtime/Input/InputManager.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Keys are given by name and resolved in MakeAxis. There is no joystick number, so default axes
// keep joyNum 0 and read all joysticks combined.
struct DefaultAxis
{
    const char* name;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    float gravity, dead, sensitivity;
    bool snap, invert;
    int type, axis;
};

// A repeated name adds another control for the same axis: "Horizontal" exists once for keys and
// once for a joystick, and GetAxis takes the stronger of the two.
const DefaultAxis kDefaultAxes[] = {
    {"Horizontal", "right", "left", "d", "a", 3, 0.001f, 3, true, false, 0, 0},
    {"Vertical", "up", "down", "w", "s", 3, 0.001f, 3, true, false, 0, 0},
    {"Fire1", "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, false, false, 0, 0},
    {"Fire2", "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, false, false, 0, 0},
    {"Fire3", "left shift", "", "mouse 2", "", 1000, 0.001f, 1000, false, false, 0, 0},
    {"Jump", "space", "", "", "", 1000, 0.001f, 1000, false, false, 0, 0},
    {"Mouse X", "", "", "", "", 0, 0, 0.1f, false, false, 1, 0},
    {"Mouse Y", "", "", "", "", 0, 0, 0.1f, false, false, 1, 1},
    {"Mouse ScrollWheel", "", "", "", "", 0, 0, 0.1f, false, false, 1, 2},
    {"Horizontal", "", "", "", "", 0, 0.19f, 1, false, false, 2, 0},
    {"Vertical", "", "", "", "", 0, 0.19f, 1, false, true, 2, 1},
    {"Fire1", "joystick button 0", "", "", "", 1000, 0.001f, 1000, false, false, 0, 0},
    {"Fire2", "joystick button 1", "", "", "", 1000, 0.001f, 1000, false, false, 0, 0},
    {"Fire3", "joystick button 2", "", "", "", 1000, 0.001f, 1000, false, false, 0, 0},
    {"Jump", "joystick button 3", "", "", "", 1000, 0.001f, 1000, false, false, 0, 0},
    {"Submit", "return", "", "joystick button 0", "", 1000, 0.001f, 1000, false, false, 0, 0},
    {"Submit", "enter", "", "space", "", 1000, 0.001f, 1000, false, false, 0, 0},
    {"Cancel", "escape", "", "joystick button 1", "", 1000, 0.001f, 1000, false, false, 0, 0},
};
// Index of the first "Submit" entry in kDefaultAxes. AppendSubmitAndCancelAxes copies from here to
// the end of the table, so inserting an entry before it means raising this number, and entries
// added at the end are appended as well.
const int kFirstSubmitAxis = 15;

InputAxis MakeAxis(const DefaultAxis& d)
{
    InputAxis axis(d.name);
    axis.positiveButton = StringToKey(d.positive);
    axis.negativeButton = StringToKey(d.negative);
    axis.altPositiveButton = StringToKey(d.altPositive);
    axis.altNegativeButton = StringToKey(d.altNegative);
    axis.gravity = d.gravity;
    axis.dead = d.dead;
    axis.sensitivity = d.sensitivity;
    axis.snap = d.snap;
    axis.invert = d.invert;
    axis.type = d.type;
    axis.axis = d.axis;
    return axis;
}

// Does no range check, so callers must have tested the key. Key 37 is bit 5 of word 1.
bool TestBit(const dynamic_array<uint32_t>& bits, int key)
{
    return (bits[static_cast<size_t>(key) / 32] >> (key % 32)) & 1u;
}

void SetBit(dynamic_array<uint32_t>& bits, int key, bool value)
{
    uint32_t mask = 1u << (key % 32);
    if (value)
        bits[static_cast<size_t>(key) / 32] |= mask;
    else
        bits[static_cast<size_t>(key) / 32] &= ~mask;
}

void ClearBits(dynamic_array<uint32_t>& bits)
{
    std::fill(bits.begin(), bits.end(), 0u);
}
}

IMPLEMENT_OBJECT_CLASS(InputManager)
IMPLEMENT_OBJECT_SERIALIZE(InputManager)

void InputManager::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeKeyNameMap;
    options.cleanupClass = &CleanupKeyNameMap;
    RegisterObjectClass<InputManager>(13, "InputManager", options);
}

// Dereferences the slot unchecked, so it is for code that runs while the manager exists;
// GetInputManagerPtr returns the pointer for testing.
InputManager& GetInputManager()
{
    return *GetInputManagerPtr();
}

InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetGlobalManager(kInputManagerSlot));
}

InputManager::InputManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Axes(kMemDynamicArray)
    , m_KeysHeld(kKeyWords, 0u, kMemDefault)
    , m_KeysDown(kKeyWords, 0u, kMemDefault)
    , m_KeysUp(kKeyWords, 0u, kMemDefault)
    , m_InputString(kMemString)
    , m_CompositionString(kMemString)
    , m_TextFieldInput(false)
    , m_IMECompositionMode(0)
    , m_QuitRequested(false)
    , m_QuitRequestedNow(false)
    , m_SimulateMouseWithTouches(true)
{
    std::memset(m_Joysticks, 0, sizeof(m_Joysticks));
    MakeDefaultAxes();
}

void InputManager::Reset()
{
    GlobalGameManager::Reset();
    // MakeDefaultAxes appends, so without this the defaults would be in the list twice.
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefaultAxes();
}

void InputManager::MakeDefaultAxes()
{
    for (const DefaultAxis& d : kDefaultAxes)
        m_Axes.push_back(MakeAxis(d));
}

// Adds to the existing axes without looking for ones of the same name, so a second call adds the
// entries again.
void InputManager::AppendSubmitAndCancelAxes()
{
    for (size_t i = kFirstSubmitAxis; i < sizeof(kDefaultAxes) / sizeof(kDefaultAxes[0]); ++i)
        m_Axes.push_back(MakeAxis(kDefaultAxes[i]));
}

// Drops held keys without marking them as released. A key that is let go later finds its held bit
// already clear, so GetKeyUp does not report it.
void InputManager::ResetInputState()
{
    for (InputAxis& axis : m_Axes)
    {
        axis.value = 0;
        axis.rawValue = 0;
    }
    ClearBits(m_KeysHeld);
    ClearBits(m_KeysDown);
    ClearBits(m_KeysUp);
    std::memset(m_Joysticks, 0, sizeof(m_Joysticks));
    m_MouseDelta = Vector2f(0, 0);
    m_ScrollDelta = Vector2f(0, 0);
}

// Must run after the frame's readers, since GetKeyDown and GetKeyUp answer false from here on.
// Held keys and joystick positions carry over to the next frame.
void InputManager::EndFrame()
{
    ClearBits(m_KeysDown);
    ClearBits(m_KeysUp);
    m_MouseDelta = Vector2f(0, 0);
    m_ScrollDelta = Vector2f(0, 0);
    m_InputString.clear();
}

void InputManager::SetKeyState(int key, bool down)
{
    if (key <= kKeyNone || key >= kKeyCount)
        return;
    // Read before the bit is changed, because only a real change counts: a repeated down event for
    // a held key does not set the pressed bit again.
    bool held = TestBit(m_KeysHeld, key);
    if (down)
    {
        if (!held)
            SetBit(m_KeysDown, key, true);
        SetBit(m_KeysHeld, key, true);
    }
    else
    {
        if (held)
            SetBit(m_KeysUp, key, true);
        SetBit(m_KeysHeld, key, false);
    }
}

bool InputManager::GetKey(int key) const
{
    return IsPressed(key);
}

bool InputManager::GetKeyDown(int key) const
{
    return key > kKeyNone && key < kKeyCount && TestBit(m_KeysDown, key);
}

bool InputManager::GetKeyUp(int key) const
{
    return key > kKeyNone && key < kKeyCount && TestBit(m_KeysUp, key);
}

bool InputManager::IsPressed(int key) const
{
    // A press and release within one frame still counts for that frame.
    return key > kKeyNone && key < kKeyCount && (TestBit(m_KeysHeld, key) || TestBit(m_KeysDown, key));
}

void InputManager::SetJoystickAxis(int row, int axis, float value)
{
    if (row < 0 || row >= kJoystickRows || axis < 0 || axis >= kJoystickAxes)
        return;
    m_Joysticks[row][axis] = value;
}

float InputManager::GetJoystickAxis(int row, int axis) const
{
    if (row < 0 || row >= kJoystickRows || axis < 0 || axis >= kJoystickAxes)
        return 0;
    return m_Joysticks[row][axis];
}

void InputManager::ProcessInput()
{
    // Row 0 is overwritten with the strongest deflection of the other rows, sign included: -0.8
    // and 0.5 give -0.8. It has to be done before the axes are updated, because those with joyNum
    // 0 read this row.
    for (int a = 0; a < kJoystickAxes; ++a)
    {
        float combined = 0;
        for (int row = 1; row < kJoystickRows; ++row)
        {
            if (std::fabs(m_Joysticks[row][a]) > std::fabs(combined))
                combined = m_Joysticks[row][a];
        }
        m_Joysticks[0][a] = combined;
    }

    TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the step is 0, so key axes neither ramp nor decay, though their raw
    // values still follow the keys.
    float dt = time != 0 ? time->GetDeltaTime() : 0.0f;
    for (InputAxis& axis : m_Axes)
        UpdateAxis(axis, dt);
}

void InputManager::UpdateAxis(InputAxis& a, float dt)
{
    // The stored value of an inverted axis is kept inverted between frames.
    if (a.invert)
        a.value = -a.value;

    switch (a.type)
    {
    case InputAxis::kKeyOrButton:
    {
        bool positive = IsPressed(a.positiveButton) || IsPressed(a.altPositiveButton);
        bool negative = IsPressed(a.negativeButton) || IsPressed(a.altNegativeButton);
        a.rawValue = 0;
        // Opposite keys cancel out: the raw value is 0 and the smoothed value stays where it was.
        // The break leaves only the switch, so the inversion at the end still takes place.
        if (positive && negative)
            break;
        if (positive)
        {
            // Snapping uses up this update; the climb towards 1 starts with the next one.
            if (a.snap && a.value < 0)
                a.value = 0;
            else
            {
                // Gravity helps only while the value is still on the opposite side. With dt 0.1
                // and both rates 3, -0.5 becomes -0.2 and then 0.1, whereas 0.1 would just become
                // 0.4.
                a.value += dt * a.sensitivity;
                if (a.value < 0)
                    a.value += dt * a.gravity;
            }
            a.value = std::min(a.value, 1.0f);
            a.rawValue = 1;
        }
        else if (negative)
        {
            if (a.snap && a.value > 0)
                a.value = 0;
            else
            {
                a.value -= dt * a.sensitivity;
                if (a.value > 0)
                    a.value -= dt * a.gravity;
            }
            a.value = std::max(a.value, -1.0f);
            a.rawValue = -1;
        }
        else if (a.gravity != 0)
        {
            // With no key pressed the value falls back to 0 without overshooting: 0.2 with a step
            // of 0.3 ends at 0, not -0.1. A gravity of 0 skips this branch and keeps the value.
            float step = dt * a.gravity;
            if (a.value > 0)
                a.value = std::max(a.value - step, 0.0f);
            else if (a.value < 0)
                a.value = std::min(a.value + step, 0.0f);
        }
        break;
    }
    case InputAxis::kMouseMovement:
        // Axis 2, like other numbers without a branch here, reads the vertical scroll.
        if (a.axis == 0)
            a.rawValue = m_MouseDelta.x;
        else if (a.axis == 1)
            a.rawValue = m_MouseDelta.y;
        else if (a.axis == 3)
            a.rawValue = m_ScrollDelta.x;
        else
            a.rawValue = m_ScrollDelta.y;
        // Not clamped and not scaled by the frame time, so a delta of 30 at sensitivity 0.1 gives
        // 3.
        a.value = a.rawValue * a.sensitivity;
        break;
    case InputAxis::kJoystickAxis:
    {
        a.rawValue = GetJoystickAxis(a.joyNum, a.axis);
        // The range outside the dead zone is stretched back to 0..1, so the value doesn't jump at
        // the edge of the zone. With dead 0.19, an input of 0.5 gives (0.5 - 0.19) / 0.81, about
        // 0.38, and 1 stays 1.
        float v = a.rawValue * a.sensitivity;
        if (v > 1)
            v = 1;
        else if (v < -1)
            v = -1;
        else if (-a.dead < v && v < a.dead)
            v = 0;
        else if (a.dead < 1)
            v = (v < 0 ? -1.0f : 1.0f) * (std::fabs(v) - a.dead) / (1 - a.dead);
        else
            v = v < 0 ? -1.0f : 1.0f; // a dead zone of the whole range leaves only full deflection
        a.value = v;
        break;
    }
    default:
        break;
    }

    // Counterpart of the negation at the top. A stored -0.6 is smoothed as 0.6, becomes 0.9 with a
    // step of 0.3 and is stored as -0.9; with only one of the two, the smoothing would start from
    // the wrong sign.
    if (a.invert)
    {
        a.value = -a.value;
        a.rawValue = -a.rawValue;
    }
}

// Returns the value furthest from 0 among the axes of that name. On a tie the earlier axis wins,
// and an unknown name gives 0, the same as an idle axis.
float InputManager::GetAxis(const char* name) const
{
    uint32_t hash = HashAxisName(name);
    float result = 0;
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.HasName(name, hash) && std::fabs(axis.value) > std::fabs(result))
            result = axis.value;
    }
    return result;
}

float InputManager::GetAxisRaw(const char* name) const
{
    uint32_t hash = HashAxisName(name);
    float result = 0;
    for (const InputAxis& axis : m_Axes)
    {
        if (!axis.HasName(name, hash))
            continue;
        // Only key axes have a raw value that skips the smoothing. Mouse and joystick axes return
        // the processed value, with sensitivity and dead zone applied.
        float v = axis.type == InputAxis::kKeyOrButton ? axis.rawValue : axis.value;
        if (std::fabs(v) > std::fabs(result))
            result = v;
    }
    return result;
}

// True if any of the four keys of any key axis with this name went down this frame, negative keys
// included. Mouse and joystick axes are skipped, so a stick deflection doesn't count as a button.
bool InputManager::GetButtonDown(const char* name) const
{
    uint32_t hash = HashAxisName(name);
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.type != InputAxis::kKeyOrButton || !axis.HasName(name, hash))
            continue;
        if (GetKeyDown(axis.positiveButton) || GetKeyDown(axis.negativeButton) || GetKeyDown(axis.altPositiveButton) || GetKeyDown(axis.altNegativeButton))
            return true;
    }
    return false;
}
