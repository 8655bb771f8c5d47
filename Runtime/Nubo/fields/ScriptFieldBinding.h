#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

// A field of a script object that animation writes without reflection per frame: resolved once
// from a dotted path to the field's type code and its byte offset in the object.
struct ScriptFieldBinding
{
    int32_t typeCode = 0;
    int32_t offset = 0;
    int32_t reserved = 0;
};

// True when the path ends at a boolean, 32-bit or 64-bit float field; the binding is filled
// with the last field found also when its type is not bindable.
bool BindScriptFieldPath(const char* path, ScriptingObjectPtr instance, ScriptFieldBinding& binding);
// Writes the value into the bound field of the object at the address.
void ApplyScriptFieldValue(const ScriptFieldBinding& binding, void* objectAddress, float value);
