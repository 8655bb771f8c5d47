#pragma once

#include "Scripts/Game/Backend/Json/ObjectJsonMapper.h"

// The client's own mapper: enumerations by name (read by name or number), dates in the
// client's 15 formats (written with entry 2).
namespace Cobblecart
{
class BackendJsonMapper : public ObjectJsonMapper
{
    DO2RUR_CLASS(BackendJsonMapper, ObjectJsonMapper)
public:
    void Ctor() { ObjectJsonMapper::Ctor(); }
    using ObjectJsonMapper::FromJsonValue;
    System::Object* FromJsonValue(System::Object* value, Class* type) override;
    bool TryKnownTypeToJsonValue(System::Object* input, System::Object*& output) override;
    DO2RUR_END
};

// The enumeration value of the text as the platform's parse reads it (a number, or member names
// joined by commas, letter case ignored); ArgumentException for a name that no member has.
System::Object* ParseEnumName(System::String* text, Class* enumType);
// The member name of an enumeration value, or its number's text when no member has it.
System::String* EnumName(System::Object* value);
}
