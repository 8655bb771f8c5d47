#pragma once

#include <cstdint>

namespace lang
{

class System
{
public:
    // Milliseconds since the system booted, from the platform clock.
    static uint64_t currentTimeMillis();
};

} // namespace lang
