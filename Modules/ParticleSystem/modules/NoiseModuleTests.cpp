// The noise lattice's derivatives against finite differences of a direct evaluation of the
// noise, the kernel's field at fixed positions against the curl built from that evaluation, and
// the module's scrolling, remapping, rotation and size rules.
#include "Modules/ParticleSystem/modules/NoiseModule.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleNoise.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/Jobs/Jobs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
double RefFade(double t)
{
    return t * t * t * (t * (t * 6 - 15) + 10);
}
double RefLerp(double a, double b, double t)
{
    return a + (b - a) * t;
}
// Splits a coordinate into a cell number wrapped to 0..255 and a fraction in [0, 1). For -4.6 the
// floor is -5, so t is 0.4 and the cell is 251; plain truncation would give a negative fraction.
int RefCell(double u, double& t)
{
    const double cell = std::floor(u);
    t = u - cell;
    return static_cast<int>(static_cast<long long>(cell)) & 255;
}

// Gradient noise values evaluated directly from the lattice.
double RefNoise1(double x)
{
    double t;
    const int X = RefCell(x, t);
    // The lowest bit of the hash picks a gradient of -1 or 1. Each end's term is zero at its own
    // lattice point, so the noise is 0 at whole coordinates.
    const double g0 = (NoisePermutationAt(X) & 1) ? -1.0 : 1.0;
    const double g1 = (NoisePermutationAt(X + 1) & 1) ? -1.0 : 1.0;
    return g0 * t + RefFade(t) * (g1 * (t - 1) - g0 * t);
}

double RefNoise2(double x, double y)
{
    static const double g[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.70710677, 0.70710677}, {-0.70710677, 0.70710677}, {0.70710677, -0.70710677},
        {-0.70710677, -0.70710677}};
    double tx, ty;
    const int X = RefCell(x, tx), Y = RefCell(y, ty);
    // The hash chains one table lookup per axis and its low three bits choose a direction; the
    // corner's value is the dot product of that gradient with the offset from the corner.
    const auto corner = [&](int i, int j) {
        const int h = NoisePermutationAt(NoisePermutationAt(X + i) + Y + j) & 7;
        return g[h][0] * (tx - i) + g[h][1] * (ty - j);
    };
    const double u = RefFade(tx), v = RefFade(ty);
    return RefLerp(RefLerp(corner(0, 0), corner(1, 0), u), RefLerp(corner(0, 1), corner(1, 1), u), v);
}

double RefNoise3(double x, double y, double z)
{
    // Twelve edge directions, with four of them repeated to fill 16 entries, so the low four bits
    // of the hash can index the table directly.
    static const double g[16][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1}, {0, 1, 1}, {0, -1, 1},
        {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 1}, {0, -1, -1}};
    double tx, ty, tz;
    const int X = RefCell(x, tx), Y = RefCell(y, ty), Z = RefCell(z, tz);
    const auto corner = [&](int i, int j, int k) {
        const int h = NoisePermutationAt(NoisePermutationAt(NoisePermutationAt(X + i) + Y + j) + Z + k) & 15;
        return g[h][0] * (tx - i) + g[h][1] * (ty - j) + g[h][2] * (tz - k);
    };
    const double u = RefFade(tx), v = RefFade(ty), w = RefFade(tz);
    // The four corners of the lower z face are blended along x and then y; z1 does the same for
    // the upper face, and w blends the two.
    const double z0 = RefLerp(RefLerp(corner(0, 0, 0), corner(1, 0, 0), u), RefLerp(corner(0, 1, 0), corner(1, 1, 0), u), v);
    const double z1 = RefLerp(RefLerp(corner(0, 0, 1), corner(1, 0, 1), u), RefLerp(corner(0, 1, 1), corner(1, 1, 1), u), v);
    return RefLerp(z0, z1, w);
}

// The derivative pair of the kernel's convention by central differences: along the first and
// second input coordinate, at frequency f, times the dimension's factor.
void RefDerivatives(int dimensions, const double c[3], double f, double out[2])
{
    // Small enough for a good slope estimate, and usable because the reference runs in double; in
    // float a step of this size would drown in rounding.
    const double h = 1e-5;
    // The frequency multiplies the coordinates inside the lambda, so the difference quotient
    // already carries the factor f of the chain rule.
    const auto value = [&](double a, double b) {
        if (dimensions == 1)
            return 2.0 * RefNoise1(a * f);
        if (dimensions == 2)
            return 1.4142135 * RefNoise2(a * f, b * f);
        return RefNoise3(a * f, b * f, c[2] * f);
    };
    out[0] = (value(c[0] + h, c[1]) - value(c[0] - h, c[1])) / (2 * h);
    // One-dimensional noise has no second input, so its second derivative is 0 by definition.
    out[1] = dimensions == 1 ? 0.0 : (value(c[0], c[1] + h) - value(c[0], c[1] - h)) / (2 * h);
}

TEST(ParticleNoise, LatticeDerivativesMatchTheNoiseTheyDifferentiate)
{
    EXPECT_EQ(151, NoisePermutationAt(0));
    EXPECT_EQ(13, NoisePermutationAt(7));
    // The table repeats after 256 entries, which a lookup at X + 1 relies on when X is 255.
    EXPECT_EQ(NoisePermutationAt(3), NoisePermutationAt(256 + 3));
    // The points cover negative coordinates, exact halves, a value close to a cell border and
    // coordinates beyond 256, where the cell number wraps.
    const float points[][3] = {{0.3f, 0.7f, 0.2f}, {-4.6f, 12.25f, 3.9f}, {101.1f, -0.45f, 57.3f}, {1.5f, 2.5f, -3.5f}, {260.9f, -300.2f, 0.01f}};
    const float frequencies[] = {0.5f, 1.0f, 3.0f};
    using Derivatives = void (*)(NoiseLanes[2], const NoiseLanes[3], const NoiseLanes&);
    const Derivatives functions[3] = {&NoiseDerivatives1D, &PerlinNoiseDerivatives2D, &PerlinNoiseDerivatives3D};
    // Each lane its own point and frequency: lane l takes point (start + l) and frequency l % 3.
    const size_t pointCount = sizeof(points) / sizeof(points[0]);
    for (int dimensions = 1; dimensions <= 3; ++dimensions)
        for (size_t start = 0; start < pointCount; ++start)
        {
            // Lanes with different points and frequencies reveal a kernel that mixes its lanes up.
            // With start 3, lane 2 takes point 5 % 5 = 0 and frequency 5 % 3 = 2, that is 3.0.
            NoiseLanes coords[3], frequency, got[2];
            for (int l = 0; l < 4; ++l)
            {
                for (int a = 0; a < 3; ++a)
                    coords[a][l] = points[(start + l) % pointCount][a];
                frequency[l] = frequencies[(start + l) % 3];
            }
            functions[dimensions - 1](got, coords, frequency);
            for (int l = 0; l < 4; ++l)
            {
                const float* point = points[(start + l) % pointCount];
                const double c[3] = {point[0], point[1], point[2]};
                double want[2];
                RefDerivatives(dimensions, c, frequency[l], want);
                // The tolerance grows with the frequency because the derivative does too.
                for (int k = 0; k < 2; ++k)
                    EXPECT_NEAR(want[k], got[k][l], 2e-3 * frequency[l]) << dimensions << "D at " << point[0] << ", " << point[1] << " f " << frequency[l] << " k " << k;
            }
        }
}

TEST(ParticleNoise, OctavesSumWithTheirWeightsAndJobsSplitInFours)
{
    using Derivatives = void (*)(NoiseLanes[2], const NoiseLanes[3], const NoiseLanes&);
    using Octaves = void (*)(NoiseLanes[2], const NoiseLanes[3], const NoiseLanes&, int, const NoiseLanes&, const NoiseLanes&);
    const Derivatives single[3] = {&NoiseDerivatives1D, &PerlinNoiseDerivatives2D, &PerlinNoiseDerivatives3D};
    const Octaves summed[3] = {&NoiseOctaveDerivatives1D, &NoiseOctaveDerivatives2D, &FractalNoiseDerivatives};
    const NoiseLanes c[3] = {{2.3f, -4.1f, 7.7f, 0.2f}, {-1.7f, 3.3f, 0.6f, 9.9f}, {0.4f, -0.8f, 5.5f, 1.1f}};
    const NoiseLanes scale = {2.0f, 2.0f, 2.0f, 2.0f}, multiplier = {0.5f, 0.5f, 0.5f, 0.5f};
    const NoiseLanes half = {0.5f, 0.5f, 0.5f, 0.5f}, whole = {1.0f, 1.0f, 1.0f, 1.0f}, twice = {2.0f, 2.0f, 2.0f, 2.0f};
    for (int d = 0; d < 3; ++d)
    {
        NoiseLanes sum[2], one[2], two[2], four[2];
        // Three octaves from frequency 0.5 with scale 2 sample at 0.5, 1 and 2, and multiplier 0.5
        // weights them 1, 0.5 and 0.25. The sum is divided by the total weight 1.75, so more
        // octaves do not make the field stronger.
        summed[d](sum, c, half, 3, scale, multiplier);
        single[d](one, c, half);
        single[d](two, c, whole);
        single[d](four, c, twice);
        for (int k = 0; k < 2; ++k)
            for (int l = 0; l < 4; ++l)
                EXPECT_NEAR((one[k][l] + 0.5f * two[k][l] + 0.25f * four[k][l]) / 1.75f, sum[k][l], 1e-5f) << d + 1 << "D lane " << l;
    }
    struct Split
    {
        size_t n, jobs, chunk;
    };
    // The expected values follow one job per started 500 particles and a chunk rounded up to a
    // multiple of four, so no group of four lanes is cut. 501 particles need 2 jobs; 251 each
    // becomes 252. 1001 need 3; 334 each becomes 336.
    const Split splits[] = {{500, 1, 500}, {501, 2, 252}, {1000, 2, 500}, {1001, 3, 336}, {6, 1, 8}};
    for (const Split& s : splits)
    {
        size_t jobs = 0;
        EXPECT_EQ(s.chunk, NoiseJobChunk(s.n, jobs)) << s.n;
        EXPECT_EQ(s.jobs, jobs) << s.n;
    }
}

constexpr uint32_t kNoiseSeeds[] = {3u, 1234u, 0xCAFEBABEu, 77u, 5u};
constexpr size_t kNoiseCount = sizeof(kNoiseSeeds) / sizeof(kNoiseSeeds[0]);
const float kNoisePositions[kNoiseCount][3] = {{0, 0, 0}, {1.25f, -2.5f, 0.75f}, {10.0f, 3.0f, -7.5f}, {-0.3f, 0.2f, 0.9f}, {4.4f, 4.4f, 4.4f}};

// Optional channels have to be switched on before this call, as the tests below do, so that Resize
// already knows which ones the buffer uses.
void FillNoiseParticles(ParticleBuffer& p)
{
    p.Resize(kNoiseCount);
    for (size_t i = 0; i < kNoiseCount; ++i)
    {
        p.randomSeed[i] = kNoiseSeeds[i];
        p.agePercent[i] = 20.0f;
        p.invStartLifetime[i] = 1.0f;
        for (int a = 0; a < 3; ++a)
        {
            p.position[a][i] = kNoisePositions[i][a];
            // Starting from zero, the velocity after one pass is what the noise contributed and
            // nothing else.
            p.animatedVelocity[a][i] = 0.0f;
        }
    }
}

// The field the kernel must write for a particle, from the direct evaluation.
Vector3f ReferenceField(int dimensions, const float position[3], const float offsets[3], float f, float scroll)
{
    // The seed's offsets are stretched by 100 before they shift the position, so systems with
    // different seeds sample distant parts of the lattice.
    const double x = position[0] + offsets[0] * 100.0, y = position[1] + offsets[1] * 100.0, z = position[2] + offsets[2] * 100.0;
    // Each potential takes the position in its own axis order. The first two inputs are the axes
    // it is differentiated along: z and y for a, x and z for b, y and x for c. The added 100 moves
    // b and c along x to other cells than a.
    double a[3] = {z, y, x}, b[3] = {x + 100.0, z, y}, c[3] = {y, x + 100.0, z};
    // Scroll goes to the last coordinate that the dimension count uses: index 0 in 1D, 1 in 2D and
    // 2 in 3D. In 3D that input is not differentiated, so scrolling only changes the slice being
    // sampled.
    a[dimensions - 1] += scroll;
    b[dimensions - 1] += scroll;
    c[dimensions - 1] += scroll;
    double dA[2], dB[2], dC[2];
    RefDerivatives(dimensions, a, f, dA);
    RefDerivatives(dimensions, b, f, dB);
    RefDerivatives(dimensions, c, f, dC);
    // This is the curl (dC/dy - dB/dz, dA/dz - dC/dx, dB/dx - dA/dy), written with the derivative
    // pairs. Swapping an axis order above without changing the indices here would break it.
    return Vector3f(float(dC[0] - dB[1]), float(dA[0] - dC[1]), float(dB[0] - dA[1]));
}

TEST(NoiseModule, TheFieldIsTheCurlOfThreePotentialsScaledByStrength)
{
    ParticleSystemMainSettings settings;
    settings.randomSeed = 42;
    float offsets[3];
    NoiseLatticeOffsets(42u, offsets);
    float again[3];
    NoiseLatticeOffsets(42u, again);
    // The same seed has to give the same offsets, since the reference field below is computed from
    // this copy rather than from the module's own.
    EXPECT_EQ(offsets[0], again[0]);
    for (int quality = 0; quality <= 2; ++quality)
        for (bool damping : {true, false})
        {
            NoiseModule module(kMemParticles);
            module.enabled = true;
            module.quality = quality;
            module.damping = damping;
            module.frequency = 0.8f;
            // Only the x strength is set, because separateAxes is off by default and the one curve
            // then scales all three components.
            module.strengthX.ResetToMode(kMMCScalar, 1.5f);
            module.scrollSpeed.ResetToMode(kMMCScalar, 2.0f);
            ParticleBuffer p;
            FillNoiseParticles(p);
            const float steps[4] = {0.25f, 0.25f, 0.25f, 0.25f};
            module.Update(settings, p, 0, kNoiseCount, 1.0f, steps, 1);
            // The regular pass scrolled by speed x step before sampling.
            EXPECT_FLOAT_EQ(0.5f, module.scrollOffset);
            for (size_t i = 0; i < kNoiseCount; ++i)
            {
                // The scroll argument 0.5 is speed 2 times step 0.25. Damping divides by the
                // frequency, so the damped field is scaled by 1.5 / 0.8 = 1.875 and the undamped
                // one by 1.5.
                const Vector3f want = ReferenceField(quality + 1, kNoisePositions[i], offsets, 0.8f, 0.5f) * 1.5f * (damping ? 1.0f / 0.8f : 1.0f);
                for (int a = 0; a < 3; ++a)
                    EXPECT_NEAR(want[a], p.animatedVelocity[a][i], 3e-3f) << "quality " << quality << " particle " << i << " axis " << a;
            }
            // A pass over new particles does not scroll.
            module.Update(settings, p, 0, kNoiseCount, 1.0f, steps, 0);
            EXPECT_FLOAT_EQ(0.5f, module.scrollOffset);
        }
}

TEST(NoiseModule, APassTouchesOnlyItsRangeAndOneDimensionMixesAxesThroughTheCurl)
{
    ParticleSystemMainSettings settings;
    settings.randomSeed = 7;
    NoiseModule module(kMemParticles);
    module.enabled = true;
    module.quality = 0;
    module.frequency = 0.7f;
    const float steps[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    // Six particles from index 2 of ten: the groups 2..5 and 6..7; 0, 1, 8 and 9 keep their state.
    ParticleBuffer p;
    p.Resize(10);
    for (size_t i = 0; i < 10; ++i)
    {
        p.randomSeed[i] = uint32_t(i + 1);
        p.agePercent[i] = 30.0f;
        p.invStartLifetime[i] = 1.0f;
        for (int a = 0; a < 3; ++a)
        {
            p.position[a][i] = 0.37f * float(i) + 0.11f * float(a);
            p.animatedVelocity[a][i] = 0.0f;
        }
    }
    // The start index 2 is not a multiple of four and the six particles leave a partial last
    // group, so unused lanes must not be written back to their neighbours.
    module.Update(settings, p, 2, 8, 0.0f, steps, 0);
    for (size_t i = 0; i < 10; ++i)
    {
        const bool inRange = i >= 2 && i < 8;
        // Absolute values are summed so that components of opposite sign cannot cancel and make a
        // moved particle look untouched.
        const float moved = std::fabs(p.animatedVelocity[0][i]) + std::fabs(p.animatedVelocity[1][i]) + std::fabs(p.animatedVelocity[2][i]);
        EXPECT_EQ(inRange, moved > 0.0f) << i;
    }
    // One dimension: X reaches only N[2] (through B), Y only N[0] (through C), Z only N[1] (through A).
    const int reached[3] = {2, 0, 1};
    for (int axis = 0; axis < 3; ++axis)
    {
        ParticleBuffer q;
        q.Resize(2);
        // Both particles share seed, age and position, so the single shift made below is all that
        // can make their results differ.
        for (size_t i = 0; i < 2; ++i)
        {
            q.randomSeed[i] = 5u;
            q.agePercent[i] = 30.0f;
            q.invStartLifetime[i] = 1.0f;
            for (int a = 0; a < 3; ++a)
            {
                q.position[a][i] = 1.3f;
                q.animatedVelocity[a][i] = 0.0f;
            }
        }
        q.position[axis][1] += 0.4f;
        module.Update(settings, q, 0, 2, 0.0f, steps, 0);
        // Exact comparison works here: a component that does not depend on the moved axis is
        // computed from identical inputs and must match to the bit.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(k == reached[axis], q.animatedVelocity[k][0] != q.animatedVelocity[k][1]) << "moved along " << axis << ", component " << k;
    }
}

TEST(NoiseModule, RemapRotationAndSizeFollowTheirAmounts)
{
    ParticleSystemMainSettings settings;
    settings.randomSeed = 9;
    NoiseModule module(kMemParticles);
    module.enabled = true;
    module.frequency = 2.0f;
    module.remapEnabled = true;
    // A constant remap replaces the noise value whatever the position, which makes the results
    // below computable by hand.
    module.remapX.ResetToMode(kMMCScalar, 0.25f);
    module.strengthX.ResetToMode(kMMCScalar, 3.0f);
    module.positionAmount.ResetToMode(kMMCScalar, 0.5f);
    // A zero scalar leaves rotations alone whatever the minimum.
    module.rotationAmount.ResetToMode(kMMCTwoConstants, 0.0f);
    module.rotationAmount.minScalar = 10.0f;
    module.sizeAmount.ResetToMode(kMMCScalar, -4.0f);
    ParticleBuffer p;
    // The accumulated noise, current noise and current size channels are requested before
    // FillNoiseParticles resizes the buffer.
    p.SetUsesAccumulatedNoise();
    p.SetUsesCurrentNoise();
    p.SetUsesCurrentSize();
    FillNoiseParticles(p);
    for (size_t i = 0; i < kNoiseCount; ++i)
    {
        p.rotation[2][i] = 0.5f;
        p.startSize[0][i] = 2.0f;
    }
    const float steps[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    module.Update(settings, p, 0, kNoiseCount, 0.0f, steps, 1);
    // A constant remap c gives c x 2f x strength / f everywhere.
    const float component = 0.25f * 2.0f * 2.0f * 3.0f / 2.0f;
    // The component is 0.25 * 2 * 2 * 3 / 2 = 1.5. The velocity takes it times the position
    // amount, 0.75; currentNoise keeps it unscaled; accumulatedNoise takes it times the step,
    // 0.15. The rotation stays at 0.5.
    for (size_t i = 0; i < kNoiseCount; ++i)
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_FLOAT_EQ(component * 0.5f, p.animatedVelocity[a][i]);
            EXPECT_FLOAT_EQ(component, p.currentNoise[a][i]);
            EXPECT_FLOAT_EQ(component * 0.1f, p.accumulatedNoise[a][i]);
            EXPECT_EQ(0.5f, p.rotation[2][i]);
        }
    // Size: max(0, 1 + 0.5 x -4 x 1.5) = 0, never negative.
    module.ApplySize(p, false, 0, kNoiseCount);
    EXPECT_EQ(0.0f, p.currentSize[0][0]);
    module.sizeAmount.ResetToMode(kMMCScalar, 0.2f);
    // With sizeWritten false the scaling starts from the start size 2 again, so the zero left by
    // the previous call has no influence: 2 * (1 + 0.5 * 0.2 * 1.5) = 2.3.
    module.ApplySize(p, false, 0, kNoiseCount);
    EXPECT_FLOAT_EQ(2.0f * (1.0f + 0.5f * 0.2f * component), p.currentSize[0][1]);
    // A zero size amount scalar leaves the sizes untouched, even with a minimum.
    module.sizeAmount.ResetToMode(kMMCTwoConstants, 0.0f);
    module.sizeAmount.minScalar = 3.0f;
    // The value 7 differs from any result the formula gave so far, so a write would show.
    p.currentSize[0][1] = 7.0f;
    module.ApplySize(p, false, 0, kNoiseCount);
    EXPECT_EQ(7.0f, p.currentSize[0][1]);
    // With a rotation amount the noise turns the particle by amount x step x pi / 360 x N.
    module.rotationAmount.ResetToMode(kMMCScalar, 90.0f);
    // This pass scrolls again, yet the constant remap leaves the component at 1.5. The turn is 90
    // * 0.1 * 0.008726646 * 1.5, about 0.118 radians.
    module.Update(settings, p, 0, kNoiseCount, 0.0f, steps, 1);
    EXPECT_NEAR(0.5f + 90.0f * 0.1f * 0.008726646f * component, p.rotation[2][0], 1e-5f);
}

// The remap curves take a lerp factor of 1: two constants blend to the maximum, two curves give
// the maximum curve's own value whatever the minimum.
TEST(NoiseModule, RemapTakesTheMaximumOfItsTwoValueModes)
{
    struct Case
    {
        const char* name;
        int mode;
        float minimum, maximum;
    } const cases[] = {
        {"two constants", kMMCTwoConstants, -0.5f, 0.25f},
        {"two curves", kMMCTwoCurves, -0.5f, 0.25f},
        {"two curves beside a huge minimum", kMMCTwoCurves, 1e8f, 0.25f},
    };
    // The huge minimum tells taking the maximum curve from blending towards it: in float, 1e8 +
    // (0.25 - 1e8) * 1 comes out as 0, because 0.25 is lost beside 1e8.
    for (const Case& c : cases)
    {
        ParticleSystemMainSettings settings;
        settings.randomSeed = 9;
        NoiseModule module(kMemParticles);
        module.enabled = true;
        module.frequency = 2.0f;
        module.remapEnabled = true;
        module.remapX.ResetToMode(c.mode, 1.0f);
        if (c.mode == kMMCTwoConstants)
        {
            module.remapX.minScalar = c.minimum;
            module.remapX.scalar = c.maximum;
        }
        else
        {
            // A curve with a single key has the same value at all times, so each mode is tested
            // against one known number.
            const Keyframe low[1] = {Keyframe(0.0f, c.minimum)};
            const Keyframe high[1] = {Keyframe(0.0f, c.maximum)};
            module.remapX.AcquireMinCurve().curve.Assign(low, low + 1);
            module.remapX.AcquireMaxCurve().curve.Assign(high, high + 1);
        }
        // The constants and keys were written straight into the curve, so its polynomial form has
        // to be rebuilt before Update evaluates it.
        module.remapX.BuildPolynomialForm();
        module.strengthX.ResetToMode(kMMCScalar, 3.0f);
        module.positionAmount.ResetToMode(kMMCScalar, 1.0f);
        ParticleBuffer p;
        p.SetUsesCurrentNoise();
        FillNoiseParticles(p);
        const float steps[4] = {0.1f, 0.1f, 0.1f, 0.1f};
        module.Update(settings, p, 0, kNoiseCount, 0.0f, steps, 1);
        // The maximum m gives m x 2f x strength / f everywhere.
        const float component = c.maximum * 2.0f * 2.0f * 3.0f / 2.0f;
        // For the maximum 0.25 the component is 0.25 * 2 * 2 * 3 / 2 = 1.5 in each of the three
        // cases; any share of the minimum would shift it.
        for (size_t i = 0; i < kNoiseCount; ++i)
            for (int a = 0; a < 3; ++a)
                EXPECT_FLOAT_EQ(component, p.currentNoise[a][i]) << c.name << " particle " << i << " axis " << a;
    }
}

// The rotation follows the field on z alone unless the particles turn in 3D; separate axes draw
// a strength of their own per axis, the y and z ones from the next outputs of the strength
// generator.
TEST(NoiseModule, RotationTurnsZAloneWithout3DRotationAndSeparateAxesDrawTheirOwnStrengths)
{
    ParticleSystemMainSettings settings;
    settings.randomSeed = 11;
    const float steps[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    for (bool turns3D : {false, true})
    {
        NoiseModule module(kMemParticles);
        module.enabled = true;
        // An amount of 90 with a step of 0.1 turns a particle by about 0.0785 radians per unit of
        // noise.
        module.rotationAmount.ResetToMode(kMMCScalar, 90.0f);
        ParticleBuffer p;
        p.SetUsesCurrentNoise();
        p.SetUses3DRotation(turns3D);
        FillNoiseParticles(p);
        // Without 3D rotation the x and y channels do not exist: nothing may reach them.
        const int firstAxis = turns3D ? 0 : 2;
        // ASSERT rather than EXPECT, because the rest of the test makes sense only if these
        // channels are really empty.
        for (int a = 0; a < firstAxis; ++a)
            ASSERT_EQ(0u, p.rotation[a].size());
        for (size_t i = 0; i < kNoiseCount; ++i)
            for (int a = firstAxis; a < 3; ++a)
                p.rotation[a][i] = 0.0f;
        module.Update(settings, p, 0, kNoiseCount, 0.0f, steps, 1);
        // The expected turn uses the currentNoise of the same pass, so the test checks the link
        // between noise and rotation without needing the field's own values.
        for (size_t i = 0; i < kNoiseCount; ++i)
            for (int a = firstAxis; a < 3; ++a)
                EXPECT_NEAR(90.0f * 0.1f * 0.008726646f * p.currentNoise[a][i], p.rotation[a][i], 1e-6f) << "3D " << turns3D << " particle " << i << " axis " << a;
    }
    ParticleBuffer shared, separate;
    for (bool separateAxes : {false, true})
    {
        NoiseModule module(kMemParticles);
        module.enabled = true;
        module.separateAxes = separateAxes;
        for (MinMaxCurve* strength : {&module.strengthX, &module.strengthY, &module.strengthZ})
        {
            // With the constants 0 and 1 the blended strength equals the random draw itself, so it
            // can be compared with the generator's outputs.
            strength->ResetToMode(kMMCTwoConstants, 1.0f);
            strength->minScalar = 0.0f;
        }
        ParticleBuffer& p = separateAxes ? separate : shared;
        p.SetUsesCurrentNoise();
        FillNoiseParticles(p);
        module.Update(settings, p, 0, kNoiseCount, 0.0f, steps, 1);
    }
    for (size_t i = 0; i < kNoiseCount; ++i)
    {
        // Rebuilds the draws as the kernel must make them: one generator per particle, seeded with
        // seed plus salt, whose outputs go to x, y and z in that order.
        XorShift128 random = XorShift128::FromSeed(kNoiseSeeds[i] + kSaltNoiseStrength);
        const float r[3] = {random.NextFloat(), random.NextFloat(), random.NextFloat()};
        // Dividing the shared result by r[0] recovers the field without strength, and r[a] applies
        // the axis's own draw. For x both cancel, so the shared and separate results must agree
        // there. The tolerance is relative to the unscaled field.
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(shared.currentNoise[a][i] / r[0] * r[a], separate.currentNoise[a][i], 1e-5f * std::fabs(shared.currentNoise[a][i] / r[0]))
                << "particle " << i << " axis " << a;
    }
}

TEST(NoiseModule, ARangeSplitIntoJobsGivesEveryParticleItsFieldOnce)
{
    ParticleSystemMainSettings settings;
    settings.randomSeed = 21;
    NoiseModule module(kMemParticles);
    module.enabled = true;
    // Three jobs, and enough jobs that their records no longer fit on the stack.
    for (size_t count : {size_t(1003), size_t(14003)})
    {
        // Both buffers get identical particles, so any difference comes from how the range was
        // divided.
        ParticleBuffer split, single;
        for (ParticleBuffer* p : {&split, &single})
        {
            p->Resize(count);
            for (size_t i = 0; i < count; ++i)
            {
                // The multiplication wraps in 32 bits and spreads neighbouring indices over very
                // different seeds.
                p->randomSeed[i] = static_cast<uint32_t>(i * 2654435761u);
                p->agePercent[i] = 10.0f;
                p->position[0][i] = 0.01f * static_cast<float>(i);
                p->position[1][i] = 0.5f;
            }
        }
        const float steps[4] = {0.02f, 0.02f, 0.02f, 0.02f};
        // The split pass on job workers; the reference one particle at a time on this thread.
        InitializeJobSystems();
        // Starting at 2, a count of 1003 leaves 1001 particles, which NoiseJobChunk splits into 3
        // jobs of up to 336.
        module.Update(settings, split, 2, count, 0.0f, steps, 0);
        // The workers are stopped before the job system is torn down, and the reference loop runs
        // only after both.
        StopJobWorkers();
        CleanupJobSystems();
        // Pass kind 0 matters here: a regular pass would advance the scroll at each of these
        // calls, were a scroll speed set, and every particle would see another field.
        for (size_t i = 2; i < count; ++i)
            module.Update(settings, single, i, i + 1, 0.0f, steps, 0);
        EXPECT_EQ(0.0f, split.animatedVelocity[0][1]);
        // The values must be equal to the bit, so a particle's result may depend neither on its
        // lane nor on the job it falls into. ASSERT stops at the first mismatch instead of
        // reporting thousands.
        for (size_t i = 0; i < count; ++i)
            for (int a = 0; a < 3; ++a)
                ASSERT_EQ(single.animatedVelocity[a][i], split.animatedVelocity[a][i]) << count << " " << i;
    }
}

TEST(NoiseModule, ClampsKeepStoredValuesInRange)
{
    struct Case
    {
        float frequency;
        int octaves;
        float multiplier, scale;
        int quality;
        float wantFrequency;
        int wantOctaves;
        float wantMultiplier, wantScale;
        int wantQuality;
    };
    // The first row lies below the limits and the second above them. The third is in range apart
    // from its octaves, so values that are already valid must pass through unchanged.
    const Case cases[] = {
        {0.0f, 0, -1.0f, 0.5f, -1, 0.0001f, 1, 0.0f, 1.0f, 0},
        {200000.0f, 7, 2.0f, 9.0f, 5, 100000.0f, 4, 1.0f, 4.0f, 2},
        {3.0f, -3, 0.3f, 2.5f, 1, 3.0f, 1, 0.3f, 2.5f, 1},
    };
    for (const Case& c : cases)
    {
        NoiseModule module(kMemParticles);
        module.frequency = c.frequency;
        module.octaves = c.octaves;
        module.octaveMultiplier = c.multiplier;
        module.octaveScale = c.scale;
        module.quality = c.quality;
        // Strengths are limited to plus or minus 100000, so this one is cut to the upper bound;
        // the z curve shows that the loop reaches past the first axis.
        module.strengthZ.ResetToMode(kMMCScalar, 250000.0f);
        module.Clamp();
        // Exact comparison is fine, since a clamp returns either the bound or the value it was
        // given, without arithmetic.
        EXPECT_EQ(c.wantFrequency, module.frequency);
        EXPECT_EQ(c.wantOctaves, module.octaves);
        EXPECT_EQ(c.wantMultiplier, module.octaveMultiplier);
        EXPECT_EQ(c.wantScale, module.octaveScale);
        EXPECT_EQ(c.wantQuality, module.quality);
        EXPECT_EQ(100000.0f, module.strengthZ.scalar);
    }
    // The default remap is the line from -1 to 1.
    NoiseModule module(kMemParticles);
    // On the line -1 + 2t the times 0, 0.5 and 0.75 give -1, 0 and 0.5. Checking remapY as well
    // shows that Reset prepares more than the x curve.
    EXPECT_NEAR(-1.0f, module.remapX.Evaluate(0.0f, 1.0f), 1e-6f);
    EXPECT_NEAR(0.0f, module.remapX.Evaluate(0.5f, 1.0f), 1e-6f);
    EXPECT_NEAR(0.5f, module.remapY.Evaluate(0.75f, 1.0f), 1e-6f);
}
}
