#pragma once

// The rectangle the camera keeps the running machine in: x and y of its lower left corner,
// width and height.
namespace Cobblecart
{
struct BoundsRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const BoundsRect&) const = default;
};

// Grows the rectangle so that it holds the box from (x0, y0) to (x1, y1).
BoundsRect EncapsulateRect(BoundsRect rect, float x0, float y0, float x1, float y1);
}
