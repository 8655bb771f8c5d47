#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Object;

// Writes the object's fields into the byte array (which then holds exactly them).
void WriteObjectToBytes(Object& object, dynamic_array<uint8_t>& bytes, uint32_t options);
// Reads the object's fields back from the byte array.
void ReadObjectFromBytes(Object& object, const dynamic_array<uint8_t>& bytes, uint32_t options);
// Copies every field of source into destination, which must be of the same class (and, for
// objects with a per-instance layout, of the same layout); then the destination is made
// consistent and told it was loaded.
void CopyObjectFields(Object& source, Object& destination);
