#pragma once

#include "Scripts/Engine/math/MathTypes.h"

// Motion by code rather than by clip: the quadratic easing equations in their (time, start,
// change, duration) form and the uniform Catmull-Rom spline. Nothing clamps the time, so a time
// outside 0..duration extrapolates the same polynomial.
namespace Cobblecart
{
class Easing
{
public:
    static float EaseInQuad(float t, float b, float c, float d);
    static float EaseOutQuad(float t, float b, float c, float d);
    static float EaseInOutQuad(float t, float b, float c, float d);
    // t is 0 at p1 and 1 at p2.
    static float CatmullRom(float p0, float p1, float p2, float p3, float t);
    static ZizavEngine::Vector3 CatmullRomPoint(ZizavEngine::Vector3 p0, ZizavEngine::Vector3 p1, ZizavEngine::Vector3 p2, ZizavEngine::Vector3 p3, float t);
};
}
