#pragma once

#include <cstdint>

namespace plat::ui
{
struct Point
{
    double x = 0.0;
    double y = 0.0;
    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
};

struct Size
{
    double width = 0.0;
    double height = 0.0;
    bool operator==(const Size& other) const { return width == other.width && height == other.height; }
    bool operator!=(const Size& other) const { return !(*this == other); }
};

struct Rect
{
    Point origin;
    Size size;
    bool operator==(const Rect& other) const { return origin == other.origin && size == other.size; }
    bool Contains(Point p) const;
    Point Center() const { return {origin.x + size.width / 2.0, origin.y + size.height / 2.0}; }
};

struct EdgeInsets
{
    double top = 0.0;
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    bool operator==(const EdgeInsets& other) const;
};

// An affine transform of the platform's graphics library: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform
{
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double tx = 0.0;
    double ty = 0.0;

    static AffineTransform Rotation(double radians);
    AffineTransform Inverted() const;
    // This transform followed by `then`.
    AffineTransform Concat(const AffineTransform& then) const;
    bool IsIdentity() const;
    bool operator==(const AffineTransform& other) const;
};

// Interface orientations: 1 portrait, 2 portrait upside down, 3 landscape right, 4 landscape
// left; 0 unknown. The mask bit of an orientation is 1 shifted left by its value.
enum InterfaceOrientation : int
{
    kOrientationUnknown = 0,
    kOrientationPortrait = 1,
    kOrientationPortraitUpsideDown = 2,
    kOrientationLandscapeRight = 3,
    kOrientationLandscapeLeft = 4,
};
constexpr uint32_t kOrientationMaskAll = 30;
inline uint32_t OrientationMaskBit(int orientation)
{
    return orientation >= 0 && orientation < 32 ? 1u << orientation : 0u;
}
inline bool IsLandscape(int orientation)
{
    return orientation == kOrientationLandscapeRight || orientation == kOrientationLandscapeLeft;
}
// The rotation the interface undergoes from one orientation to another (portrait 0, upside
// down pi, landscape right +pi/2, landscape left -pi/2), as rotation coordinators report it.
AffineTransform RotationBetweenOrientations(int from, int to);
}
