#pragma once

#include "Runtime/Math/Vector2f.h"

#include <cstdint>

// One immediate-mode GUI input event. A record owns its command name (a character
// array, null when none); copies make deep copies of it.
struct InputEventRecord
{
    enum Type
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kScrollWheel = 6,
        kRepaint = 7,
        kLayout = 8,
        kDragUpdated = 9,
        kDragPerform = 10,
        kIgnore = 11,
        kUsed = 12,
        kValidateCommand = 13,
        kExecuteCommand = 14,
        kDragExited = 15,
        kContextClick = 16,
        kMouseEnterWindow = 20,
        kMouseLeaveWindow = 21,
    };

    InputEventRecord();
    explicit InputEventRecord(int displayIndex);
    InputEventRecord(const InputEventRecord& other);
    InputEventRecord& operator=(const InputEventRecord& other);
    ~InputEventRecord();

    // Copies name (null clears it).
    void SetCommandName(const char* name);
    const char* GetCommandName() const { return commandName; }

    int32_t type;
    Vector2f mousePosition; // pixels, y from the top of the screen
    Vector2f delta;
    int32_t button;
    int32_t modifiers;
    float pressure;
    int32_t clickCount;
    uint16_t character;
    uint16_t keyCode;
    int32_t displayIndex;

private:
    char* commandName;

public:
    uint8_t used;
};
