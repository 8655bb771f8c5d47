/*
 * Checks the pulse formula on chosen times and over a long run, without an effect or a scene.
 */
#include "Scripts/Game/parts/PulsingSpherePart.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Cobblecart::PulsingSpherePart;

TEST(PulsingSpherePart, TheSwingIsTheAmplitudeTimesBothSines)
{
    // The time 1.5707963 is a quarter turn: at frequency 1 the sine is 1, at frequency 3 it is -1,
    // hence 0.5 and -0.5.
    const struct
    {
        float amplitude, a, b, t, offset;
    } cases[] = {
        {0.3f, 6.0f, 1.5f, 0.0f, 0.0f},
        {0.5f, 1.0f, 1.0f, 1.5707963f, 0.5f},
        {0.5f, 1.0f, 3.0f, 1.5707963f, -0.5f},
        {0.2f, 2.0f, 1.0f, 0.7853982f, 0.2f * 0.7071068f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.offset, PulsingSpherePart::PulseOffset(c.amplitude, c.a, c.b, c.t), 1e-5f) << c.t;
}

TEST(PulsingSpherePart, EqualFrequenciesNeverSwingBelowTheRadius)
{
    // sin squared: a positive amplitude only ever grows the area.
    float largest = 0.0f;
    // The phase moves 0.04 per step, fine enough to meet the peak within the tolerance below.
    for (int i = 0; i < 2000; ++i)
    {
        const float offset = PulsingSpherePart::PulseOffset(0.4f, 4.0f, 4.0f, 0.01f * float(i));
        EXPECT_GE(offset, 0.0f) << i;
        largest = std::fmax(largest, offset);
    }
    EXPECT_NEAR(0.4f, largest, 1e-3f);
}
}
