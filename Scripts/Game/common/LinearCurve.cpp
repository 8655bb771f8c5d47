/*
 * Keeps keys as added and finds the segment around x by a linear scan, so keys must be added in
 * ascending x.
 */
#include "Scripts/Game/common/LinearCurve.h"

namespace Cobblecart
{
void LinearCurve::AddPoint(float x, float y)
{
    if (count >= kCapacity)
        return;
    keyX[count] = x;
    keyY[count] = y;
    ++count;
}

float LinearCurve::Evaluate(float x) const
{
    if (count < 2)
        return 0.0f;
    if (x < keyX[0])
        return keyY[0];
    if (x > keyX[count - 1])
        return keyY[count - 1];
    for (std::int32_t i = 0; i + 1 < count; ++i)
    {
        if (x >= keyX[i] && x <= keyX[i + 1])
        {
            const float span = keyX[i + 1] - keyX[i];
            // Two keys at one x would divide by zero, so the earlier key's y is taken.
            if (span <= 0.0f)
                return keyY[i];
            return keyY[i] + (keyY[i + 1] - keyY[i]) * (x - keyX[i]) / span;
        }
    }
    // A NaN x fails every comparison above and ends here.
    return keyY[count - 1];
}
}
