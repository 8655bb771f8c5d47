/*
 * Computes gradient noise by folding the point into the positive quadrant, splitting each
 * coordinate into a cell index and a fraction, and hashing the four cell corners through a
 * permutation table. Each corner's hash selects a gradient, which is applied to the offset from
 * that corner, and the four results are blended with smoothed weights. The table is constant, so
 * calls share no changing state.
 */
#include "Runtime/Math/PerlinNoise.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// The permutation of the reference implementation of improved noise, twice, so indices up to 511
// need no wrapping.
#define COBBLE_PERLIN_PERMUTATION                                                                                       \
    151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69, 142, 8, 99, 37, 240,   \
        21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203, 117, 35, 11, 32, 57, 177, 33,    \
        88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175, 74, 165, 71, 134, 139, 48, 27, 166, 77, 146, 158,   \
        231, 83, 111, 229, 122, 60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54, 65, 25, 63,    \
        161, 1, 216, 80, 73, 209, 76, 132, 187, 208, 89, 18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100, 109, \
        198, 173, 186, 3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206, 59,   \
        227, 47, 16, 58, 17, 182, 189, 28, 42, 223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153, 101,   \
        155, 167, 43, 172, 9, 129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  \
        228, 251, 34, 242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107, 49, 192,    \
        214, 31, 181, 199, 106, 157, 184, 84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93, 222,     \
        114, 67, 29, 24, 72, 243, 141, 128, 195, 78, 66, 215, 61, 156, 180

const int32_t kPermutation[512] = {COBBLE_PERLIN_PERMUTATION, COBBLE_PERLIN_PERMUTATION};
#undef COBBLE_PERLIN_PERMUTATION

// 6t^5 - 15t^4 + 10t^3: runs from 0 to 1 with zero first and second derivatives at both ends, so
// neighbouring cells join smoothly. Fade(0.5) = 0.125 * 4 = 0.5.
float Fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float PerlinLerp(float t, float a, float b)
{
    return a + t * (b - a);
}

// The reference three-dimensional gradient with z = 0.
float Grad(int hash, float x, float y)
{
    // The low four bits choose the direction: 0 gives x + y, 5 gives -x, 14 gives y - x.
    const int h = hash & 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14 ? x : 0.0f);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}
}

float PerlinNoise2D(float x, float y)
{
    x = std::fabs(x);
    y = std::fabs(y);
    // Beyond the int32 range every float is a whole multiple of the 256-cell period.
    if (!(x < 2147483648.0f))
        x = std::fmod(x, 256.0f);
    // Written as a negated comparison so that NaN takes this branch too; fmod turns infinity into
    // NaN.
    if (!(y < 2147483648.0f))
        y = std::fmod(y, 256.0f);
    // Must come before the integer casts, which are undefined for NaN.
    if (std::isnan(x) || std::isnan(y))
        return std::numeric_limits<float>::quiet_NaN();
    // Truncation equals floor here because both coordinates are non-negative by now.
    const int32_t X = static_cast<int32_t>(x);
    const int32_t Y = static_cast<int32_t>(y);
    const float fx = x - static_cast<float>(X);
    const float fy = y - static_cast<float>(Y);
    const float u = Fade(std::fmin(fx, 1.0f));
    const float v = Fade(std::fmin(fy, 1.0f));

    const int32_t* P = kPermutation;
    const int xi = X & 255;
    const int yi = Y & 255;
    // The largest index is 255 + 255 + 1 = 511, the last table entry. For xi = 255, entry 256
    // repeats entry 0, which closes the 256-cell period.
    const int a = P[xi] + yi;
    const int b = P[xi + 1] + yi;
    // First digit is the step in x, second the step in y.
    const int h00 = P[P[a]];
    const int h10 = P[P[b]];
    const int h01 = P[P[a + 1]];
    const int h11 = P[P[b + 1]];

    const float bottom = PerlinLerp(u, Grad(h00, fx, fy), Grad(h10, fx - 1.0f, fy));
    const float top = PerlinLerp(u, Grad(h01, fx, fy - 1.0f), Grad(h11, fx - 1.0f, fy - 1.0f));
    return PerlinLerp(v, bottom, top);
}
