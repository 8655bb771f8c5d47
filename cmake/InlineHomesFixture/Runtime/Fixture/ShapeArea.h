#pragma once

#include "Runtime/Fixture/Shape.h"

namespace fixture
{
// clang-format off: the definition's head over two lines, as the check must read it
inline float
Shape::Area() const
{
    return Side() * Side();
}
// clang-format on

inline float Perimeter(const Shape& shape)
{
    return 4.0f * shape.Side();
}
}
