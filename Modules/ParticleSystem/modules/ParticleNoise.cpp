/*
 * Adds curl noise to the velocity of a range of particles, and on request to their rotation and
 * noise arrays. ApplyNoise cuts the range into jobs of at most 500 particles, and NoiseJob walks
 * its part four at a time: it samples three noise fields, takes their curl and shapes it by remap,
 * strength and damping. Sampling goes through OctaveDerivatives4 or Derivatives4 down to
 * LaneDerivatives, which returns exact slopes and not noise values. The jobs share a constant
 * permutation table and the particle buffer, where their ranges never overlap, and ApplyNoise
 * waits for them before it returns.
 */
#include "Modules/ParticleSystem/modules/ParticleNoise.h"

#include "Modules/ParticleSystem/modules/ModuleCurveForms.h"
#include "Modules/ParticleSystem/modules/NoiseModule.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <cmath>

namespace
{
// The permutation of the reference improved noise, twice so that an index up to 511 needs no
// wrap.
const int kNoisePermutationBase[256] = {151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69, 142, 8, 99, 37, 240, 21,
    10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203, 117, 35, 11, 32, 57, 177, 33, 88, 237, 149, 56, 87, 174, 20, 125, 136, 171,
    168, 68, 175, 74, 165, 71, 134, 139, 48, 27, 166, 77, 146, 158, 231, 83, 111, 229, 122, 60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244, 102,
    143, 54, 65, 25, 63, 161, 1, 216, 80, 73, 209, 76, 132, 187, 208, 89, 18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100, 109, 198, 173, 186, 3,
    64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206, 59, 227, 47, 16, 58, 17, 182, 189, 28, 42, 223, 183, 170, 213,
    119, 248, 152, 2, 44, 154, 163, 70, 221, 153, 101, 155, 167, 43, 172, 9, 129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218,
    246, 97, 228, 251, 34, 242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107, 49, 192, 214, 31, 181, 199, 106, 157, 184,
    84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93, 222, 114, 67, 29, 24, 72, 243, 141, 128, 195, 78, 66, 215, 61, 156, 180};

struct NoisePermutation
{
    // p[256 + i] repeats p[i], so the far corner of cell 255, index 256, reads the entry of cell 0
    // and the lattice joins up with itself.
    int p[512];
    NoisePermutation()
    {
        for (int i = 0; i < 512; ++i)
            p[i] = kNoisePermutationBase[i & 255];
    }
};
// Filled during static initialisation and const from then on, so the jobs can read it side by side
// without a lock.
const NoisePermutation kNoisePerm;

const float kNoiseGradient1D[2] = {1.0f, -1.0f};
const float kNoiseGradient2D[8][2] = {{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}, {0.70710677f, 0.70710677f}, {-0.70710677f, 0.70710677f},
    {0.70710677f, -0.70710677f}, {-0.70710677f, -0.70710677f}};
// The twelve cube edges, then (1, 1, 0), (-1, 1, 0), (0, -1, 1), (0, -1, -1).
const float kNoiseGradient3D[16][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1}, {0, 1, 1}, {0, -1, 1},
    {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 1}, {0, -1, -1}};

// 6t^5 - 15t^4 + 10t^3 in nested form: 0 at 0, 0.5 at 0.5, 1 at 1. Its first and second
// derivatives are 0 at both ends, so the slopes meet at cell borders without a jump or a kink.
inline float NoiseFade(float t)
{
    return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}
// The derivative of NoiseFade, 30t^2(1 - t)^2: 1.875 at 0.5 and 0 at both ends. The two must
// change together, or the slopes no longer belong to the noise.
inline float NoiseFadeSlope(float t)
{
    return 30.0f * t * t * (t * (t - 2.0f) + 1.0f);
}
inline float NoiseLerp(float a, float b, float t)
{
    return a + (b - a) * t;
}
// The lattice cell (masked to 255, negative cells wrap) and the offset inside it.
inline int NoiseCell(float u, float& fraction)
{
    const float cell = TruncFloor(u);
    fraction = u - cell;
    // Cell -1 masks to 255 and cell 256 to 0, so the pattern repeats every 256 cells. Going
    // through int64_t keeps the low bits of a cell too large for an int, where a direct cast would
    // be undefined.
    return static_cast<int>(static_cast<int64_t>(cell)) & 255;
}

// One lane of the lattice derivatives of D dimensions.
template<int D>
void LaneDerivatives(float out[2], const float coords[3], float f);

template<>
void LaneDerivatives<1>(float out[2], const float coords[3], float f)
{
    float tx;
    const int x = NoiseCell(coords[0] * f, tx);
    const int* p = kNoisePerm.p;
    const float g0 = kNoiseGradient1D[p[x] & 1];
    const float g1 = kNoiseGradient1D[p[x + 1] & 1];
    // Product rule on the blend of g0 * tx and g1 * (tx - 1): the blended gradients plus the
    // fade's slope times the difference of the two corner values. With g0 = g1 = 1 and tx = 0.5
    // that is 1 + 1.875 * (-0.5 - 0.5) = -0.875.
    const float slope = g0 + NoiseFade(tx) * (g1 - g0) + NoiseFadeSlope(tx) * (g1 * (tx - 1.0f) - g0 * tx);
    // The factor f is the chain rule for sampling at coords * f. The 2 stretches 1D noise, which
    // peaks at 0.5 halfway between gradients 1 and -1, to the range -1 to 1.
    out[0] = 2.0f * f * slope;
    // One dimension has no second axis, but the curl in NoiseJob reads both slots, so this one
    // must be set.
    out[1] = 0.0f;
}

template<>
void LaneDerivatives<2>(float out[2], const float coords[3], float f)
{
    float tx, ty;
    const int x = NoiseCell(coords[0] * f, tx);
    const int y = NoiseCell(coords[1] * f, ty);
    const int* p = kNoisePerm.p;
    // The largest index is 255 + 255 + 1 = 511, the last entry of the doubled table, so the nested
    // lookups need no mask of their own.
    const float* gAA = kNoiseGradient2D[p[p[x] + y] & 7];
    const float* gBA = kNoiseGradient2D[p[p[x + 1] + y] & 7];
    const float* gAB = kNoiseGradient2D[p[p[x] + y + 1] & 7];
    const float* gBB = kNoiseGradient2D[p[p[x + 1] + y + 1] & 7];
    // Corner values: the corner's gradient dotted with the offset from that corner to the sample,
    // hence the minus 1 on the far sides.
    const float c00 = gAA[0] * tx + gAA[1] * ty;
    const float c10 = gBA[0] * (tx - 1.0f) + gBA[1] * ty;
    const float c01 = gAB[0] * tx + gAB[1] * (ty - 1.0f);
    const float c11 = gBB[0] * (tx - 1.0f) + gBB[1] * (ty - 1.0f);
    const float u = NoiseFade(tx), v = NoiseFade(ty);
    const float du = NoiseFadeSlope(tx), dv = NoiseFadeSlope(ty);
    // The blended x gradients, plus the fade's slope along x times the change in corner values
    // from left to right, blended along y. The next line does the same with the axes swapped.
    const float dx = NoiseLerp(NoiseLerp(gAA[0], gBA[0], u), NoiseLerp(gAB[0], gBB[0], u), v) + du * NoiseLerp(c10 - c00, c11 - c01, v);
    const float dy = NoiseLerp(NoiseLerp(gAA[1], gBA[1], u), NoiseLerp(gAB[1], gBB[1], u), v) + dv * (NoiseLerp(c01, c11, u) - NoiseLerp(c00, c10, u));
    out[0] = 1.4142135f * f * dx;
    out[1] = 1.4142135f * f * dy;
}

template<>
void LaneDerivatives<3>(float out[2], const float coords[3], float f)
{
    float t[3];
    int c[3];
    for (int a = 0; a < 3; ++a)
        c[a] = NoiseCell(coords[a] * f, t[a]);
    const int* p = kNoisePerm.p;
    // Hashes are chained axis by axis. A and B reach at most 255 + 255 = 510, so A + 1 and B + 1
    // still lie inside the 512 entries.
    const int A = p[c[0]] + c[1], B = p[c[0] + 1] + c[1];
    const int AA = p[A], AB = p[A + 1], BA = p[B], BB = p[B + 1];
    // Corner (i, j, k) of the cell: hash, gradient and value.
    const int hashes[2][2][2] = {{{p[AA + c[2]], p[AA + c[2] + 1]}, {p[AB + c[2]], p[AB + c[2] + 1]}}, {{p[BA + c[2]], p[BA + c[2] + 1]}, {p[BB + c[2]], p[BB + c[2] + 1]}}};
    float value[2][2][2];
    float gx[2][2][2], gy[2][2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
            {
                const float* g = kNoiseGradient3D[hashes[i][j][k] & 15];
                value[i][j][k] = g[0] * (t[0] - i) + g[1] * (t[1] - j) + g[2] * (t[2] - k);
                // The z part of the gradient goes into the value only: the curl needs just two
                // slopes of a field, so no slope along z is worked out.
                gx[i][j][k] = g[0];
                gy[i][j][k] = g[1];
            }
    const float u = NoiseFade(t[0]), v = NoiseFade(t[1]), w = NoiseFade(t[2]);
    const float du = NoiseFadeSlope(t[0]), dv = NoiseFadeSlope(t[1]);
    // Trilinear blend of eight corner numbers, along x, then y, then z. The first index of q is
    // the x side, as in the hashes table.
    const auto blend = [&](const float(&q)[2][2][2]) {
        return NoiseLerp(NoiseLerp(NoiseLerp(q[0][0][0], q[1][0][0], u), NoiseLerp(q[0][1][0], q[1][1][0], u), v),
            NoiseLerp(NoiseLerp(q[0][0][1], q[1][0][1], u), NoiseLerp(q[0][1][1], q[1][1][1], u), v), w);
    };
    // Differences of corner values across x, blended over the other two axes; alongY below is the
    // same across y. They are the part of the slope that comes from the fade weights changing.
    const float alongX = NoiseLerp(NoiseLerp(value[1][0][0] - value[0][0][0], value[1][1][0] - value[0][1][0], v),
        NoiseLerp(value[1][0][1] - value[0][0][1], value[1][1][1] - value[0][1][1], v), w);
    const float alongY = NoiseLerp(NoiseLerp(value[0][1][0], value[1][1][0], u) - NoiseLerp(value[0][0][0], value[1][0][0], u),
        NoiseLerp(value[0][1][1], value[1][1][1], u) - NoiseLerp(value[0][0][1], value[1][0][1], u), w);
    out[0] = f * (blend(gx) + du * alongX);
    out[1] = f * (blend(gy) + dv * alongY);
}

// Runs the four lanes one after another. All three coordinates are copied whatever D is; the one
// and two dimensional forms leave the rest unread.
template<int D>
void Derivatives4(NoiseLanes out[2], const NoiseLanes coords[3], const NoiseLanes& frequency)
{
    for (int l = 0; l < 4; ++l)
    {
        const float c[3] = {coords[0][l], coords[1][l], coords[2][l]};
        float d[2];
        LaneDerivatives<D>(d, c, frequency[l]);
        out[0][l] = d[0];
        out[1][l] = d[1];
    }
}

// Weighted average of the octaves' slopes. With 3 octaves, scale 2 and multiplier 0.5 the
// frequencies are f, 2f and 4f, the weights 1, 0.5 and 0.25, and the sum is divided by 1.75. An
// octave count of 1 or less leaves the base octave alone.
template<int D>
void OctaveDerivatives4(NoiseLanes out[2], const NoiseLanes coords[3], const NoiseLanes& frequency, int octaves, const NoiseLanes& octaveScale,
    const NoiseLanes& octaveMultiplier)
{
    Derivatives4<D>(out, coords, frequency);
    NoiseLanes f, weight, total;
    for (int l = 0; l < 4; ++l)
    {
        f[l] = frequency[l];
        weight[l] = 1.0f;
        total[l] = 1.0f;
    }
    for (int k = 1; k < octaves; ++k)
    {
        for (int l = 0; l < 4; ++l)
        {
            f[l] *= octaveScale[l];
            weight[l] *= octaveMultiplier[l];
            total[l] += weight[l];
        }
        NoiseLanes e[2];
        // These slopes already carry the octave's own frequency, so a scale of 2 with a multiplier
        // of 0.5 gives octaves of equal weight in the slope.
        Derivatives4<D>(e, coords, f);
        for (int l = 0; l < 4; ++l)
        {
            out[0][l] += weight[l] * e[0][l];
            out[1][l] += weight[l] * e[1][l];
        }
    }
    for (int l = 0; l < 4; ++l)
    {
        out[0][l] /= total[l];
        out[1][l] /= total[l];
    }
}
}

void NoiseDerivatives1D(NoiseLanes out[2], const NoiseLanes coords[3], const NoiseLanes& frequency)
{
    Derivatives4<1>(out, coords, frequency);
}
void PerlinNoiseDerivatives2D(NoiseLanes out[2], const NoiseLanes coords[3], const NoiseLanes& frequency)
{
    Derivatives4<2>(out, coords, frequency);
}
void PerlinNoiseDerivatives3D(NoiseLanes out[2], const NoiseLanes coords[3], const NoiseLanes& frequency)
{
    Derivatives4<3>(out, coords, frequency);
}
void NoiseOctaveDerivatives1D(NoiseLanes out[2], const NoiseLanes coords[3], const NoiseLanes& frequency, int octaves, const NoiseLanes& octaveScale,
    const NoiseLanes& octaveMultiplier)
{
    OctaveDerivatives4<1>(out, coords, frequency, octaves, octaveScale, octaveMultiplier);
}
void NoiseOctaveDerivatives2D(NoiseLanes out[2], const NoiseLanes coords[3], const NoiseLanes& frequency, int octaves, const NoiseLanes& octaveScale,
    const NoiseLanes& octaveMultiplier)
{
    OctaveDerivatives4<2>(out, coords, frequency, octaves, octaveScale, octaveMultiplier);
}
// out[0] and out[1] are the slopes along coords[0] and coords[1]; coords[2] only picks the slice.
// To get another axis's slope the caller reorders the coordinates, as NoiseJob does.
void FractalNoiseDerivatives(NoiseLanes out[2], const NoiseLanes coords[3], const NoiseLanes& frequency, int octaves, const NoiseLanes& octaveScale,
    const NoiseLanes& octaveMultiplier)
{
    OctaveDerivatives4<3>(out, coords, frequency, octaves, octaveScale, octaveMultiplier);
}

// Job entry point, also called directly by ApplyNoise for a single job. Random draws come from the
// particle's own seed, so the result does not depend on how the range was split or which thread
// ran it.
template<int Dimensions, bool Octaves, bool SeparateAxes>
void NoiseJob(void* data)
{
    const NoiseJobData& job = *static_cast<const NoiseJobData*>(data);
    const NoiseModule& m = *job.module;
    ParticleBuffer& p = *job.particles;
    // The floor keeps the inverse finite when the frequency is zero or negative.
    const float f = std::max(m.frequency, 0.000001f);
    const float inverse = 1.0f / f;
    // Shifts the sampling place by the seed's offsets. It is added before the frequency
    // multiplies: an offset of 0.5 at frequency 0.2 moves the sample by 0.5 * 100 * 0.2 = 10
    // cells.
    const float ox = job.offsets[0] * 100.0f, oy = job.offsets[1] * 100.0f, oz = job.offsets[2] * 100.0f;
    const float scroll = m.scrollOffset;
    const NoiseLanes frequency = {f, f, f, f};
    const NoiseLanes octaveScale = {m.octaveScale, m.octaveScale, m.octaveScale, m.octaveScale};
    const NoiseLanes octaveMultiplier = {m.octaveMultiplier, m.octaveMultiplier, m.octaveMultiplier, m.octaveMultiplier};
    const MinMaxCurve* strength[3] = {&m.strengthX, SeparateAxes ? &m.strengthY : &m.strengthX, SeparateAxes ? &m.strengthZ : &m.strengthX};
    const MinMaxCurve* remap[3] = {&m.remapX, SeparateAxes ? &m.remapY : &m.remapX, SeparateAxes ? &m.remapZ : &m.remapX};
    const bool rotates = m.rotationAmount.scalar != 0.0f;
    const bool rotation3D = p.uses3DRotation;
    const auto sample = [&](NoiseLanes out[2], const NoiseLanes coords[3]) {
        if constexpr (Octaves)
            OctaveDerivatives4<Dimensions>(out, coords, frequency, m.octaves, octaveScale, octaveMultiplier);
        else
            Derivatives4<Dimensions>(out, coords, frequency);
    };
    for (size_t group = job.first; group < job.end; group += 4)
    {
        // A short last group samples its last particle again and writes only its own lanes,
        // so the particles past the range stay as they are.
        const size_t lanes = std::min<size_t>(4, job.end - group);
        NoiseLanes a[3], b[3], c[3];
        for (size_t l = 0; l < 4; ++l)
        {
            const size_t i = group + std::min(l, lanes - 1);
            const float x = p.position[0][i] + ox, y = p.position[1][i] + oy, z = p.position[2][i] + oz;
            // The axes are ordered so that the two slopes returned are the ones the curl needs: z
            // and y for a, x and z for b, y and x for c. The shift of 100 on x makes b and c
            // sample other places than a.
            a[0][l] = z, a[1][l] = y, a[2][l] = x;
            b[0][l] = x + 100.0f, b[1][l] = z, b[2][l] = y;
            c[0][l] = y, c[1][l] = x + 100.0f, c[2][l] = z;
            // Scrolls along the last coordinate in use, so it takes effect in every dimension
            // count. In three dimensions that is the axis without a slope, and the field changes
            // in place.
            a[Dimensions - 1][l] += scroll;
            b[Dimensions - 1][l] += scroll;
            c[Dimensions - 1][l] += scroll;
        }
        NoiseLanes dA[2], dB[2], dC[2];
        sample(dA, a);
        sample(dB, b);
        sample(dC, c);
        for (size_t l = 0; l < lanes; ++l)
        {
            const size_t i = group + l;
            // Indexed by lane and not by particle: groups count from the job's first, and chunks
            // are multiples of 4, so a particle keeps its lane however the range is split.
            const float step = job.steps[l];
            const float t = p.agePercent[i] * 0.01f;
            XorShift128 random = XorShift128::FromSeed(p.randomSeed[i] + kSaltNoiseStrength);
            float r[3];
            r[0] = random.NextFloat();
            if constexpr (SeparateAxes)
            {
                r[1] = random.NextFloat();
                r[2] = random.NextFloat();
            }
            else
                r[1] = r[2] = r[0];
            // The curl of the field (a, b, c): dc/dy - db/dz, da/dz - dc/dx, db/dx - da/dy.
            // Swapping a sign or a slot would turn the swirling flow into one that gathers and
            // spreads.
            float n[3] = {dC[0][l] - dB[1][l], dA[0][l] - dC[1][l], dB[0][l] - dA[1][l]};
            for (int k = 0; k < 3; ++k)
            {
                if (m.remapEnabled)
                {
                    // Takes n from -2f..2f to 0..1 for the curve, clamping what lies outside. With
                    // f = 0.5 and n = 0.5: 0.5 * (0.5 * 2) * 0.5 + 0.5 = 0.75. The curve's result
                    // is the new noise in units of 2f, so 0 means no noise.
                    const float u = std::clamp(n[k] * (0.5f * inverse) * 0.5f + 0.5f, 0.0f, 1.0f);
                    // A lerp factor of 1: two curves give the max curve itself, not a blend that
                    // rounds it away beside a large minimum.
                    const MinMaxCurve& curve = *remap[k];
                    n[k] = (curve.minMaxState == kMMCTwoCurves ? curve.EvaluateMax(u) : curve.Evaluate(u, 1.0f)) * 2.0f * f;
                }
                // The slopes grow with the frequency; damping divides that out, so that strength
                // means the same at any frequency. At f = 4 it multiplies by 0.25.
                n[k] *= strength[k]->Evaluate(t, r[k]) * (m.damping ? inverse : 1.0f);
            }
            const float push = m.positionAmount.Evaluate(t, ParticleRandom01(p.randomSeed[i], kSaltNoisePosition));
            // A velocity, so it is not multiplied by the step, unlike the rotation and the
            // accumulated noise below. It is added to keep what the array already holds.
            for (int k = 0; k < 3; ++k)
                p.animatedVelocity[k][i] += push * n[k];
            if (rotates)
            {
                const float turn = m.rotationAmount.Evaluate(t, ParticleRandom01(p.randomSeed[i], kSaltNoiseRotation)) * step * 0.008726646f;
                // Without 3D rotation only the z angle turns.
                for (int k = rotation3D ? 0 : 2; k < 3; ++k)
                    p.rotation[k][i] += turn * n[k];
            }
            if (p.UsesAccumulatedNoise())
                for (int k = 0; k < 3; ++k)
                    p.accumulatedNoise[k][i] += step * n[k];
            // Overwritten on each update, where accumulatedNoise sums up over time; both hold the
            // noise after remap, strength and damping.
            if (p.UsesCurrentNoise())
                for (int k = 0; k < 3; ++k)
                    p.currentNoise[k][i] = n[k];
        }
    }
}

// i must lie in 0 to 511; it is not checked.
int NoisePermutationAt(int i)
{
    return kNoisePerm.p[i];
}

// Splits n particles into even chunks: 1000 give 2 jobs of 500, 501 give 2 jobs with chunk 252,
// the last taking 249. The chunk never passes 500, itself a multiple of 4, so the last job is
// never empty. n must not be 0, as it would divide by zero.
size_t NoiseJobChunk(size_t n, size_t& jobCount)
{
    jobCount = (n + 499) / 500;
    return RoundUp4((n + jobCount - 1) / jobCount);
}

// The same seed gives the same three offsets, drawn in the order x, y, z.
void NoiseLatticeOffsets(uint32_t seed, float offsets[3])
{
    XorShift128 random = XorShift128::FromSeed(seed);
    for (int a = 0; a < 3; ++a)
        offsets[a] = random.NextFloat();
}

// Blocks until the noise is applied to particles first to end - 1. steps must point to four
// values, one per lane.
template<int Dimensions, bool Octaves, bool SeparateAxes>
void ApplyNoise(const NoiseModule& module, ParticleBuffer& particles, const ParticleSystemMainSettings& settings, size_t first, size_t end, const float steps[4])
{
    // Also keeps a count of 0 away from the division in NoiseJobChunk.
    if (end <= first)
        return;
    size_t jobCount = 0;
    const size_t chunk = NoiseJobChunk(end - first, jobCount);
    NoiseJobData base {};
    base.module = &module;
    base.particles = &particles;
    NoiseLatticeOffsets(static_cast<uint32_t>(settings.randomSeed), base.offsets);
    std::copy(steps, steps + 4, base.steps);
    JobFunc* const function = &NoiseJob<Dimensions, Octaves, SeparateAxes>;
    // Up to 500 particles run on the calling thread, without the cost of scheduling.
    if (jobCount == 1)
    {
        base.first = static_cast<uint32_t>(first);
        base.end = static_cast<uint32_t>(end);
        function(&base);
        return;
    }
    // Each array lives on the stack while it and its alignment slack (3 bytes for the pairs, 15
    // for the records) stay under 2,000 bytes, else in temporary memory.
    constexpr size_t kPairsOnStack = (2000 - 3 - 1) / sizeof(JobFuncPair);
    constexpr size_t kJobsOnStack = (2000 - 15 - 1) / sizeof(NoiseJobData);
    NoiseJobData stackJobs[kJobsOnStack];
    JobFuncPair stackPairs[kPairsOnStack];
    dynamic_array<NoiseJobData, 16> heapJobs(kMemTempAlloc);
    dynamic_array<JobFuncPair> heapPairs(kMemTempAlloc);
    NoiseJobData* jobs = stackJobs;
    JobFuncPair* pairs = stackPairs;
    // Both arrays get their final size before the loop below stores pointers to the records;
    // resizing later would leave the pairs pointing at old memory.
    if (jobCount > kJobsOnStack)
    {
        heapJobs.resize_uninitialized(jobCount);
        jobs = heapJobs.data();
    }
    if (jobCount > kPairsOnStack)
    {
        heapPairs.resize_uninitialized(jobCount);
        pairs = heapPairs.data();
    }
    for (size_t k = 0; k < jobCount; ++k)
    {
        jobs[k] = base;
        jobs[k].first = static_cast<uint32_t>(first + k * chunk);
        jobs[k].end = static_cast<uint32_t>(std::min(first + (k + 1) * chunk, end));
        pairs[k] = JobFuncPair {function, &jobs[k]};
    }
    JobFence fence;
    ScheduleMultipleJobs(fence, pairs, static_cast<int>(jobCount));
    // The records and pairs belong to this call, so it must not return while a job may still read
    // them.
    CompleteFence(fence);
}

// The templates are defined here and not in a header, so callers elsewhere link only to the forms
// instantiated below: four flag combinations for each of 1, 2 and 3 dimensions. Another dimension
// count would also need its own LaneDerivatives.
#define NOISE_MEMBERS(D)                                                                                                                             \
    template void NoiseJob<D, false, false>(void*);                                                                                                  \
    template void NoiseJob<D, false, true>(void*);                                                                                                   \
    template void NoiseJob<D, true, false>(void*);                                                                                                   \
    template void NoiseJob<D, true, true>(void*);                                                                                                    \
    template void ApplyNoise<D, false, false>(const NoiseModule&, ParticleBuffer&, const ParticleSystemMainSettings&, size_t, size_t, const float*); \
    template void ApplyNoise<D, false, true>(const NoiseModule&, ParticleBuffer&, const ParticleSystemMainSettings&, size_t, size_t, const float*);  \
    template void ApplyNoise<D, true, false>(const NoiseModule&, ParticleBuffer&, const ParticleSystemMainSettings&, size_t, size_t, const float*);  \
    template void ApplyNoise<D, true, true>(const NoiseModule&, ParticleBuffer&, const ParticleSystemMainSettings&, size_t, size_t, const float*);
NOISE_MEMBERS(1)
NOISE_MEMBERS(2)
NOISE_MEMBERS(3)
#undef NOISE_MEMBERS
