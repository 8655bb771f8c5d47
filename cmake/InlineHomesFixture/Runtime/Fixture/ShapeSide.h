/*
 * Gives every Shape a side of 2, so Area yields 4.
 */
#pragma once

#include "Runtime/Fixture/Shape.h"

namespace fixture
{
inline float Shape::Side() const
{
    return 2.0f;
}
}
