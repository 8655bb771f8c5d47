/*
 * Evaluates the easing polynomials and the spline as pure functions of their arguments, with no
 * state between calls. The easing methods divide by the duration, so d must not be zero.
 */
#include "Scripts/Game/common/Easing.h"

namespace Cobblecart
{
float Easing::EaseInQuad(float t, float b, float c, float d)
{
    t /= d;
    // With b = 3, c = 4, d = 2 and t = 1, the share is 0.5 and the result 4 * 0.25 + 3 = 4.
    return c * t * t + b;
}

float Easing::EaseOutQuad(float t, float b, float c, float d)
{
    t /= d;
    return -c * t * (t - 2.0f) + b;
}

float Easing::EaseInOutQuad(float t, float b, float c, float d)
{
    // Dividing by half the duration lets t run from 0 to 2, with the two parabolas meeting at 1.
    t /= d * 0.5f;
    if (t < 1.0f)
        return c * 0.5f * t * t + b;
    t -= 1.0f;
    return -0.5f * c * (t * (t - 2.0f) - 1.0f) + b;
}

// The weights in this factored form and the sum in this order, so every caller rounds alike.
float Easing::CatmullRom(float p0, float p1, float p2, float p3, float t)
{
    const float f = 3.0f * t;
    // The four weights add up to 2 for every t, which the factor 0.5 brings back to 1.
    const float w1 = 2.0f + t * t * (f - 5.0f);
    const float w0 = t * (t * (2.0f - t) - 1.0f);
    const float w2 = t * (1.0f + t * (4.0f - f));
    const float w3 = t * t * (t - 1.0f);
    return 0.5f * (w1 * p1) + 0.5f * (w0 * p0) + 0.5f * (w2 * p2) + 0.5f * (w3 * p3);
}

ZizavEngine::Vector3 Easing::CatmullRomPoint(ZizavEngine::Vector3 p0, ZizavEngine::Vector3 p1, ZizavEngine::Vector3 p2, ZizavEngine::Vector3 p3, float t)
{
    return ZizavEngine::Vector3 {CatmullRom(p0.x, p1.x, p2.x, p3.x, t), CatmullRom(p0.y, p1.y, p2.y, p3.y, t), CatmullRom(p0.z, p1.z, p2.z, p3.z, t)};
}
}
