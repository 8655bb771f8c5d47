#pragma once

#include "Runtime/Misc/HashMap.h"

#include <cstdint>

class Object;

// Every live object by its instance ID; the few places that walk it include this, not every
// user of Object.h.
using InstanceIDTable = HashMap<int32_t, Object*, IntegerHash, IntegerEqual>;
// Null before the object system starts and after it shuts down.
InstanceIDTable* GetInstanceIDTable();
