#pragma once

#include "Runtime/Math/Vector2f.h"

// Axis-aligned rectangle: position of the minimum corner and size.
struct Rectf
{
    float x, y, width, height;

    constexpr Rectf()
        : x(0.0f), y(0.0f), width(0.0f), height(0.0f) {}
    constexpr Rectf(float x_, float y_, float w_, float h_)
        : x(x_), y(y_), width(w_), height(h_) {}

    float GetXMin() const { return x; }
    float GetYMin() const { return y; }
    float GetXMax() const { return x + width; }
    float GetYMax() const { return y + height; }
    Vector2f GetPosition() const { return Vector2f(x, y); }
    Vector2f GetSize() const { return Vector2f(width, height); }
    Vector2f GetCenter() const { return Vector2f(x + width * 0.5f, y + height * 0.5f); }
    bool IsEmpty() const { return width <= 0.0f || height <= 0.0f; }

    bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool Contains(const Vector2f& p) const { return Contains(p.x, p.y); }

    // Clamps this to r: x and y become the larger minimum, width and height the smaller maximum
    // minus that minimum, never below 0.
    void Intersect(const Rectf& r)
    {
        float x0 = x > r.x ? x : r.x;
        float y0 = y > r.y ? y : r.y;
        float x1 = GetXMax() < r.GetXMax() ? GetXMax() : r.GetXMax();
        float y1 = GetYMax() < r.GetYMax() ? GetYMax() : r.GetYMax();
        x = x0;
        y = y0;
        width = x1 - x0 > 0.0f ? x1 - x0 : 0.0f;
        height = y1 - y0 > 0.0f ? y1 - y0 : 0.0f;
    }

    bool operator==(const Rectf& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const Rectf& o) const { return !(*this == o); }
};
static_assert(sizeof(Rectf) == 16);
