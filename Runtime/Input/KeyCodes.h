#pragma once

// Key codes 0 .. 669: keyboard keys, mouse buttons and joystick buttons. Each code has a
// fixed name; the serialized input axes store keys by name.
enum KeyCode
{
    kKeyNone = 0,
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyReturn = 13,
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyDelete = 127,
    kKeyUpArrow = 273,
    kKeyDownArrow = 274,
    kKeyRightArrow = 275,
    kKeyLeftArrow = 276,
    kKeyF1 = 282,
    kKeyRightShift = 303,
    kKeyLeftShift = 304,
    kKeyLeftControl = 306,
    kKeyLeftAlt = 308,
    kKeyMouse0 = 323,
    kKeyJoystickButton0 = 330,
    kKeyJoystick1Button0 = 350,
    kKeyCount = 670,
};

// The name of a code; "" for codes without a name and for codes outside 0 .. 669.
const char* KeyToString(int key);

// The code of a name; 0 when the name is empty or unknown.
int StringToKey(const char* name);

// The name-to-code map: built by the input manager's class initialization, dropped at its
// clean-up. Lookups also work without it, only slower.
void InitializeKeyNameMap();
void CleanupKeyNameMap();
