#pragma once

#include <string>

#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/gui/TextFieldEditor.h"

// What the input field's sources share.
namespace ZizavEngine::UI::input_field_internal
{
// The engine-object null test.
inline bool FieldAlive(Object* object)
{
    return Object::op_Implicit(object);
}

// A typed line feed or carriage return, and the end-of-text character some keyboards send.
inline constexpr char16_t kLineFeed = 10, kReturn = 13, kEndOfText = 3;

inline std::u16string U16(System::String* s)
{
    return Utf16Of(s);
}

inline bool SameString(System::String* a, System::String* b)
{
    return U16(a) == U16(b);
}
}
