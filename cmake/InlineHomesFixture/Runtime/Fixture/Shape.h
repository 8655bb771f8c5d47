#pragma once

// A class whose member is defined inline in a header it does not include (Tools/check-inline-homes
// must report it), and one whose definition it includes (fine).
namespace fixture
{
struct Shape
{
    float Area() const;
    float Side() const;
};

float Perimeter(const Shape& shape);
}

#include "Runtime/Fixture/ShapeSide.h"
