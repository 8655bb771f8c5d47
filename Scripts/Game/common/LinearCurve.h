#pragma once

#include <cstdint>

// A piecewise-linear curve of (x, y) keys in the order added: 0 with fewer than two keys, the
// first value below the first key, the last above the last key, otherwise the interpolation
// between the first enclosing pair. Fixed capacity, so it may live inside a script object.
namespace Cobblecart
{
struct LinearCurve
{
    static constexpr std::int32_t kCapacity = 16;

    // Keys beyond the capacity are dropped.
    void AddPoint(float x, float y);
    float Evaluate(float x) const;
    std::int32_t KeyCount() const { return count; }

    float keyX[kCapacity];
    float keyY[kCapacity];
    std::int32_t count;
};
}
