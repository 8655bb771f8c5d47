#include "Platform/UI/Geometry.h"

#include <cmath>

namespace plat::ui
{
namespace
{
double OrientationAngle(int orientation)
{
    switch (orientation)
    {
    case kOrientationPortraitUpsideDown: return M_PI;
    case kOrientationLandscapeRight: return M_PI / 2.0;
    case kOrientationLandscapeLeft: return -M_PI / 2.0;
    default: return 0.0;
    }
}
}

bool Rect::Contains(Point p) const
{
    return p.x >= origin.x && p.y >= origin.y && p.x < origin.x + size.width && p.y < origin.y + size.height;
}

bool EdgeInsets::operator==(const EdgeInsets& other) const
{
    return top == other.top && left == other.left && bottom == other.bottom && right == other.right;
}

AffineTransform AffineTransform::Rotation(double radians)
{
    AffineTransform t;
    t.a = std::cos(radians);
    t.b = std::sin(radians);
    t.c = -t.b;
    t.d = t.a;
    return t;
}

AffineTransform AffineTransform::Inverted() const
{
    double determinant = a * d - b * c;
    if (determinant == 0.0)
        return *this;
    AffineTransform t;
    t.a = d / determinant;
    t.b = -b / determinant;
    t.c = -c / determinant;
    t.d = a / determinant;
    t.tx = (c * ty - d * tx) / determinant;
    t.ty = (b * tx - a * ty) / determinant;
    return t;
}

AffineTransform AffineTransform::Concat(const AffineTransform& then) const
{
    AffineTransform t;
    t.a = a * then.a + b * then.c;
    t.b = a * then.b + b * then.d;
    t.c = c * then.a + d * then.c;
    t.d = c * then.b + d * then.d;
    t.tx = tx * then.a + ty * then.c + then.tx;
    t.ty = tx * then.b + ty * then.d + then.ty;
    return t;
}

bool AffineTransform::IsIdentity() const
{
    return *this == AffineTransform();
}

bool AffineTransform::operator==(const AffineTransform& other) const
{
    return a == other.a && b == other.b && c == other.c && d == other.d && tx == other.tx && ty == other.ty;
}

AffineTransform RotationBetweenOrientations(int from, int to)
{
    return AffineTransform::Rotation(OrientationAngle(from)).Inverted().Concat(AffineTransform::Rotation(OrientationAngle(to)));
}
}
