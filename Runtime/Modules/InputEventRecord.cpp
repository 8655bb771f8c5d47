/*
 * Gives each event record its own heap copy of its command name. Constructors, assignment and
 * SetCommandName get that copy from one helper, and the destructor frees it, so no two records
 * ever hold the same array.
 */
#include "Runtime/Modules/InputEventRecord.h"

#include <cstring>

namespace
{
// Returns a new[] array that the caller must release with delete[], or null for a null name. An
// empty name still gets a one-byte array, so it stays distinct from no name.
char* CopyName(const char* name)
{
    if (name == 0)
        return 0;
    size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    return copy;
}
}

InputEventRecord::InputEventRecord()
    : InputEventRecord(0)
{
}

InputEventRecord::InputEventRecord(int display)
    : type(kIgnore)
    , mousePosition(0, 0)
    , delta(0, 0)
    , button(0)
    , modifiers(0)
    , pressure(0)
    , clickCount(0)
    , character(0)
    , keyCode(0)
    , displayIndex(display)
    , commandName(0)
    , used(0)
{
}

InputEventRecord::InputEventRecord(const InputEventRecord& other)
    : type(other.type)
    , mousePosition(other.mousePosition)
    , delta(other.delta)
    , button(other.button)
    , modifiers(other.modifiers)
    , pressure(other.pressure)
    , clickCount(other.clickCount)
    , character(other.character)
    , keyCode(other.keyCode)
    , displayIndex(other.displayIndex)
    , commandName(CopyName(other.commandName))
    , used(other.used)
{
}

// A field added to the record must be copied here and in the copy constructor, as both list the
// fields by hand.
InputEventRecord& InputEventRecord::operator=(const InputEventRecord& other)
{
    if (this == &other)
        return *this;
    // Copy first: other's name may be freed below when it aliases ours.
    char* name = CopyName(other.commandName);
    delete[] commandName;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    displayIndex = other.displayIndex;
    commandName = name;
    used = other.used;
    return *this;
}

InputEventRecord::~InputEventRecord()
{
    delete[] commandName;
}

void InputEventRecord::SetCommandName(const char* name)
{
    // Copied before the old array is freed, so name may point into this record's own command name.
    char* copy = CopyName(name);
    delete[] commandName;
    commandName = copy;
}
