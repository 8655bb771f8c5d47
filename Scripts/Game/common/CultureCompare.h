#pragma once

#include <cstdint>

namespace System
{
class String;
}

namespace Cobblecart
{
// The class library's culture-aware order of two texts (the root locale's collation, made
// once): -1, 0 or 1, a null text before any other.
std::int32_t CompareCultureAware(System::String* a, System::String* b);
}
