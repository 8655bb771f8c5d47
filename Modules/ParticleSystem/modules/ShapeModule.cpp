/*
 * Gives newly emitted particles their start positions and directions from a geometric shape, and
 * exposes the shape's settings to property bindings as floats. Emit picks a generator by type; for
 * the analytic shapes BlockLoop runs it on four particles at a time in the shape's own space, and
 * FinishEmissionBlock then perturbs, transforms and stores the block. The draws share one random
 * stream, so adding, dropping or reordering one changes what a seed produces. AdvanceProgress has
 * to run before Emit in a step, because the Loop and PingPong modes read the progress it moves.
 * The bindings address fields by their index in one path table.
 */
#include "Modules/ParticleSystem/modules/ShapeModule.h"

#include "Modules/ParticleSystem/modules/ModuleCurveForms.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBindings.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/modules/ShapeMesh.h"
#include "Runtime/Math/Quaternionf.h"

#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

namespace
{
constexpr float kPi = 3.14159274f;
constexpr float kTwoPi = 6.28318548f;

// A full turn comes out as exactly 2 * kPi, the same float as kTwoPi: 360 gives (1 * 2) * kPi, and
// 90 gives 0.5 * kPi.
float DegreesToRadians(float degrees)
{
    return ((degrees / 360.0f) * 2.0f) * kPi;
}

// Zero, negative and NaN inputs return 0. Callers pass terms such as 1 - z * z, which rounding can
// push slightly below zero, and 1 / sqrt(0) would turn the product into NaN.
float SquareRoot(float x)
{
    return x > 0.0f ? x * (1.0f / std::sqrt(x)) : 0.0f;
}

// The ceiling from truncation toward zero.
float Ceil(float v)
{
    // Truncation already rounds negative values up: -2.5 gives -2 and stays, while 2.5 gives 2,
    // which is below v, and becomes 3.
    const float t = std::trunc(v);
    return t < v ? t + 1.0f : t;
}

// Scales the vector to unit length in place, or replaces it with (dx, dy, dz) when it is too short
// to have a usable direction. The limit applies to the squared length, so it corresponds to a
// length of about 1e-15. A NaN fails the comparison and also takes the fallback.
void NormalizeOr(float& x, float& y, float& z, float dx, float dy, float dz)
{
    const float l = x * x + y * y + z * z;
    if (l > 1e-30f)
    {
        const float k = 1.0f / std::sqrt(l);
        x *= k;
        y *= k;
        z *= k;
    }
    else
    {
        x = dx;
        y = dy;
        z = dz;
    }
}

// A uniform direction from two draws.
void RandomUnitVector(Random4& random, float out[3][4])
{
    float u1[4], u2[4];
    random.NextFloat(u1);
    random.NextFloat(u2);
    for (int lane = 0; lane < 4; ++lane)
    {
        // A height uniform in -1..1 with a uniform angle around the axis covers the sphere evenly,
        // because slices of equal height have equal area.
        const float z = (1.0f - u1[lane]) - u1[lane];
        const float w = SquareRoot(1.0f - z * z);
        float s, c;
        FastSinCos(u2[lane] * kTwoPi, s, c);
        out[0][lane] = w * c;
        out[1][lane] = w * s;
        out[2][lane] = z;
    }
}

// The Random mode's value of the four lanes (one draw), quantised by spread.
void RandomModeValue(Random4& random, float range, float spread, float out[4])
{
    // The step is a fraction of the range, so spread 0.25 gives four stops whatever the range is.
    // A step of 0 means no quantising.
    const float s = range * spread;
    float u[4];
    random.NextFloat(u);
    for (int lane = 0; lane < 4; ++lane)
    {
        if (s > 0.0f)
        {
            // Rounding the step count up makes the stops equally likely even when the last step is
            // cut short. With range 1 and spread 0.3, n is 4 and the stops are 0, 0.3, 0.6 and
            // 0.9; a draw of 0.6 scales to 0.72, which is 2.4 steps, and gives 0.6.
            const float n = Ceil(range / s);
            out[lane] = s * TruncFloor(((s * n) * u[lane]) / s);
        }
        else
            out[lane] = range * u[lane];
    }
}

// The point of a cone's unit base for the arc angle and the radius draw: rho squared is uniform
// between m and 1.
void ConeBase(float m, const float theta[4], const float ur[4], float b[2][4])
{
    for (int lane = 0; lane < 4; ++lane)
    {
        // A uniform squared radius spreads the points evenly over the ring's area. A draw of 0
        // lands on the outer rim and a draw of 1 on sqrt(m), so m = 0.25 puts the inner rim at
        // half the radius.
        const float rho = SquareRoot(m * ur[lane] + (1.0f - ur[lane]));
        float sine, cosine;
        FastSinCos(theta[lane], sine, cosine);
        b[0][lane] = rho * cosine;
        b[1][lane] = rho * sine;
    }
}

// Calls f with the mode as a constant; any value past PingPong is BurstSpread.
template<class F>
void ForMultiMode(int mode, F&& f)
{
    switch (mode)
    {
    case kMultiModeRandom: f(std::integral_constant<int, kMultiModeRandom> {}); break;
    case kMultiModeLoop: f(std::integral_constant<int, kMultiModeLoop> {}); break;
    case kMultiModePingPong: f(std::integral_constant<int, kMultiModePingPong> {}); break;
    default: f(std::integral_constant<int, kMultiModeBurstSpread> {}); break;
    }
}
}

// Works in turns instead of radians: the angle is reduced to the nearest whole turn, and a
// polynomial in the distance from the quarter turn gives the cosine. The sine is the same function
// a quarter turn earlier. For an angle of pi / 2, g is 0.25, so h is 0 and the cosine is 0, while
// the sine evaluates at 0, where h is 0.25 and the result is about 1.
void FastSinCos(float angle, float& sine, float& cosine)
{
    const float g = angle * 0.159154937f;
    const auto evaluate = [](float y) {
        const float r = y - std::nearbyint(y);
        // Cosine is even, so the sign of r can be dropped. h then runs from 0.25 at a whole turn
        // to -0.25 at half a turn, and the odd polynomial in h follows the sign change.
        const float h = 0.25f - std::fabs(r);
        const float s = h * h;
        return h * ((6.28318501f - 41.3416595f * s) + s * s * (81.6018219f - 76.5686188f * s) + 39.657032f * (s * s) * (s * s));
    };
    cosine = evaluate(g);
    sine = evaluate(g - 0.25f);
}

// Evaluates the arctangent for a ratio folded into 0..1 and then unfolds it by quadrant. Ratios
// above 1 use pi / 2 minus the arctangent of the inverse, a negative x mirrors the angle about pi
// / 2, and the sign of y is put on last. For y = 1 and x = -1 the ratio is 1, p is about 0.785 and
// the result about 2.356. The two arguments must not both be zero, since the ratio would be NaN.
float FastAtan2(float y, float x)
{
    const float t = std::fabs(y / x);
    const float a = t > 1.0f ? 1.0f / t : t;
    const float q = a * a;
    const float p = a * (0.999999464f + q * (-0.333264589f + q * (0.198815241f + q * (-0.13487266f + q * (0.0838713571f + q * (-0.0370131433f + q * 0.0078625083f))))));
    float result = t > 1.0f ? 1.57079637f - p : p;
    // The sign bit is tested instead of x < 0 so that -0 counts as negative.
    if (std::signbit(x))
        result = 3.14159274f - result;
    return std::copysign(result, y);
}

// Approximates the base-2 logarithm of x, divides it by 3 and raises 2 to the result. For x = 8,
// frexp gives 0.5 and 4, so t is 0, e is 3, y is 1 and the result is 2. x must be positive: 0 has
// no logarithm and would not come back as 0.
float FastCubeRoot(float x)
{
    int exponent = 0;
    const float mantissa = std::frexp(x, &exponent);
    // Moves the mantissa from 0.5..1 to 1..2 and takes off the 1, which is why the exponent drops
    // by one in the next step.
    const float t = mantissa * 2.0f - 1.0f;
    const float e = static_cast<float>(exponent - 1);
    const float l = e + t * 1.4379071f + t * t * (t * 0.19438113f - 0.63228822f);
    const float y = std::max(l * 0.33333334f, -127.0f);
    // The whole part of y becomes the exponent for ldexp and the fraction goes through a quadratic
    // that runs from 1 at f = 0 to 2 at f = 1, so neighbouring powers join without a jump.
    const float n = std::floor(y);
    const float f = y - n;
    return std::ldexp((f * 0.68227011f + 1.0f) + f * f * 0.31772992f, static_cast<int>(n));
}

ShapeModule::ShapeModule(MemLabelId label)
    : radius(label)
    , arc(label)
{
    // The surface is owned by the module and has to exist before Reset, which writes through the
    // pointer.
    surface = new ShapeMeshSurface(label);
    Reset();
}

ShapeModule::~ShapeModule()
{
    delete surface;
}

// Restores the default cone and clears the progress and the mesh. The random stream is left as it
// is; ResetSeed is what restarts it.
void ShapeModule::Reset()
{
    enabled = true;
    type = ShapeType::Cone;
    angle = 25.0f;
    length = 5.0f;
    boxThickness = Vector3f(0, 0, 0);
    radiusThickness = 1.0f;
    donutRadius = 0.2f;
    m_Position = Vector3f(0, 0, 0);
    m_Rotation = Vector3f(0, 0, 0);
    m_Scale = Vector3f(1, 1, 1);
    placementMode = 0;
    m_MeshMaterialIndex = 0;
    m_MeshNormalOffset = 0.0f;
    m_UseMeshMaterialIndex = false;
    m_UseMeshColors = true;
    alignToDirection = false;
    randomDirectionAmount = 0.0f;
    sphericalDirectionAmount = 0.0f;
    randomPositionAmount = 0.0f;
    for (MultiModeParameter* parameter : {&radius, &arc})
    {
        parameter->mode = kMultiModeRandom;
        parameter->spread = 0.0f;
        parameter->speed.ResetToMode(kMMCScalar, 1.0f);
    }
    radius.value = 1.0f;
    arc.value = 360.0f;
    radiusProgress = previousRadiusProgress = arcProgress = previousArcProgress = 0.0f;
    ForgetMesh();
    surface->keyUseMaterialIndex = false;
    surface->keyMaterialIndex = 0;
    surface->keyUseMeshColors = false;
}

// The progress restarts along with the stream, because the Loop and PingPong modes take their
// values from progress and would otherwise differ between two runs with the same seed.
void ShapeModule::ResetSeed(uint32_t seed)
{
    random.Seed(seed);
    radiusProgress = previousRadiusProgress = arcProgress = previousArcProgress = 0.0f;
}

// Brings the fields back into the ranges that the generators count on. Values that act as
// fractions are held to 0..1, while lengths and distances have just a lower bound. The value and
// spread of radius and arc are not touched here; WriteModuleValue bounds those when they are set
// through a binding.
void ShapeModule::ClampFields()
{
    type = std::clamp<int32_t>(type, ShapeType::Sphere, ShapeType::Donut);
    angle = std::clamp(angle, 0.0f, 90.0f);
    length = std::max(length, 0.0f);
    for (int a = 0; a < 3; ++a)
    {
        boxThickness[a] = std::clamp(boxThickness[a], 0.0f, 1.0f);
        m_Scale[a] = std::max(m_Scale[a], 0.0f);
    }
    radiusThickness = std::clamp(radiusThickness, 0.0f, 1.0f);
    donutRadius = std::max(donutRadius, 0.01f);
    placementMode = std::clamp(placementMode, 0, 2);
    m_MeshMaterialIndex = std::max(m_MeshMaterialIndex, 0);
    randomDirectionAmount = std::clamp(randomDirectionAmount, 0.0f, 1.0f);
    sphericalDirectionAmount = std::clamp(sphericalDirectionAmount, 0.0f, 1.0f);
    randomPositionAmount = std::max(randomPositionAmount, 0.0f);
}

// Builds the transform from shape space to emitter space. The order of the three factors is part
// of the meaning of m_Rotation, since rotations about different axes do not commute. The emitter's
// scale is multiplied in per axis, so it stretches the shape and also bends directions before they
// are normalised again.
Matrix4x4f ShapeModule::GetShapeMatrix(const Vector3f& emitterScale) const
{
    // q = qy * qx * qz.
    Quaternionf axes[3];
    for (int a = 0; a < 3; ++a)
    {
        // m_Rotation is in degrees, and a quaternion takes half the angle: 90 degrees about one
        // axis gives sine and cosine of 45 degrees.
        const float half = m_Rotation[a] * 0.01745329f * 0.5f;
        axes[a] = Quaternionf(0, 0, 0, std::cos(half));
        axes[a][a] = std::sin(half);
    }
    const Quaternionf q = axes[1] * axes[0] * axes[2];
    Matrix4x4f m;
    m.SetTRS(m_Position, q, Vector3f(m_Scale.x * emitterScale.x, m_Scale.y * emitterScale.y, m_Scale.z * emitterScale.z));
    return m;
}

// Moves both progress values by speed times dt and keeps the old ones, because MultiModeValues
// spreads the particles of a step between the two. A second call before the emission would drop
// the first interval. Radius progress is a distance and arc progress is in turns, so an arc speed
// of 1 is one turn per second. lengthInSec must not be zero.
void ShapeModule::AdvanceProgress(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, float dt)
{
    const float t = playback.time / settings.lengthInSec;
    previousRadiusProgress = radiusProgress;
    radiusProgress += radius.speed.Evaluate(t, 1.0f) * dt;
    previousArcProgress = arcProgress;
    arcProgress += arc.speed.Evaluate(t, 1.0f) * dt;
}

// Fills four values in 0..range for the particles k to k + 3 of this emission, in radians for the
// arc and in distance for the radius. Random takes one draw from the stream; the other modes take
// none and depend on progress or on the particle's index.
template<int kMode>
void ShapeModule::MultiModeValues(const MultiModeParameter& parameter, bool isArc, const ShapeEmission& e, size_t k, float out[4])
{
    const float range = isArc ? DegreesToRadians(parameter.value) : parameter.value;
    if constexpr (kMode == kMultiModeRandom)
    {
        RandomModeValue(random, range, parameter.spread, out);
        return;
    }
    const float s = range * parameter.spread;
    const auto quantise = [s](float v) { return s > 0.0f ? s * TruncFloor(v / s) : v; };
    if constexpr (kMode == kMultiModeLoop || kMode == kMultiModePingPong)
    {
        const float current = isArc ? kTwoPi * arcProgress : radiusProgress;
        const float previous = isArc ? kTwoPi * previousArcProgress : previousRadiusProgress;
        for (int lane = 0; lane < 4; ++lane)
        {
            // A range of 0 has no wrap; its value is 0.
            if (range == 0.0f)
            {
                out[lane] = 0.0f;
                continue;
            }
            // The fraction places a particle within the step: 0 is the current progress and 1 the
            // previous one. The clamp keeps lanes with a large index from running past the step's
            // start.
            const float f = std::clamp(e.t0 * (e.t1 + static_cast<float>(k + lane)), 0.0f, 1.0f);
            const float v = quantise(current + (previous - current) * f);
            if constexpr (kMode == kMultiModeLoop)
            {
                // Wraps into the range: with range 2, v = 5 gives 1. Truncation keeps the sign, so
                // v = -0.5 stays -0.5 and needs one range added to become 1.5.
                float value = v - range * std::trunc(v / range);
                if (value < 0.0f)
                    value += range;
                out[lane] = value;
            }
            else
            {
                // Folds the value into a triangle wave with a period of two ranges. With range 2,
                // v = 3 gives x = 1.5 and m = 0.5, so the output is about 1, on the way back.
                const float x = v * (1.0f / range);
                float m = std::fabs(x - 2.0f * std::trunc(x / 2.0f));
                // The small offset matters at the turning point: without it x = 1 would give m =
                // 1, and the floor below would drop it to 0, throwing the particle to the start
                // instead of the far end.
                if (m >= 1.0f)
                    m = (2.0f - m) - 0.000001f;
                m = m - TruncFloor(m);
                out[lane] = range * m;
            }
        }
    }
    if constexpr (kMode == kMultiModeBurstSpread)
    {
        // On a full circle 0 and 360 degrees are the same place, so the spacing is range / count:
        // four particles land at 0, 90, 180 and 270. Otherwise both ends are used and the spacing
        // is range / (count - 1): over 180 degrees they land at 0, 60, 120 and 180. A single
        // particle gets divisor 1 and sits at 0.
        uint32_t divisor = e.burstCount;
        if (!(isArc && parameter.value == 360.0f))
        {
            divisor = e.burstCount - 1u;
            if (divisor == 0)
                divisor = 1;
        }
        const float d = static_cast<float>(divisor);
        for (int lane = 0; lane < 4; ++lane)
            out[lane] = quantise(range * (static_cast<float>(k + lane) * (1.0f / d)));
    }
}

// Drives a generator over the range in blocks of four. The generator gets the block's offset from
// the start of the emission, not its index in the buffer, since the modes count particles from 0.
// A block is written whole even when fewer than four particles remain, so the arrays of p need
// room for up to three entries past e.end.
template<class Generator>
void ShapeModule::BlockLoop(const ShapeEmission& e, ParticleBuffer& p, float randomDirection, Generator&& generate)
{
    for (size_t first = e.start; first < e.end; first += 4)
    {
        float position[3][4] = {};
        float direction[3][4] = {};
        generate(first - e.start, position, direction);
        FinishEmissionBlock(e, p, first, position, direction, randomDirection);
    }
}

// A sphere or a hemisphere: uniform in the volume between the radius and its thickness.
void ShapeModule::EmitSphere(const ShapeEmission& e, ParticleBuffer& p)
{
    const float R = radius.value;
    const float rd = randomDirectionAmount;
    const bool half = type == ShapeType::Hemisphere;
    // The lower limit keeps the input of FastCubeRoot positive even at a thickness of 1.
    const float k = std::max(1.0f - radiusThickness, 0.01f);
    BlockLoop(e, p, rd, [&](size_t, float pos[3][4], float dir[3][4]) {
        float d1[4], d2[4], d3[4];
        random.NextFloat(d1);
        random.NextFloat(d2);
        random.NextFloat(d3);
        for (int lane = 0; lane < 4; ++lane)
        {
            const float z = 1.0f - 2.0f * d1[lane];
            const float s = SquareRoot(1.0f - z * z);
            float sine, cosine;
            FastSinCos(kTwoPi * d2[lane], sine, cosine);
            // A uniform cube of the radius fills the volume evenly. A thickness of 0.875 gives k =
            // 0.125, so r runs from about 0.5 to 1 times the radius.
            const float r = FastCubeRoot(k * d3[lane] + (1.0f - d3[lane]));
            const float v[3] = {R * r * (s * cosine), R * r * (s * sine), R * r * z};
            // The hemisphere folds the lower half upward, which keeps the points evenly spread and
            // needs no rejected draws. The position doubles as the direction; FinishEmissionBlock
            // normalises it.
            for (int a = 0; a < 3; ++a)
                pos[a][lane] = dir[a][lane] = a == 2 && half ? std::fabs(v[a]) : v[a];
        }
    });
}

// A box, its shell or its edges.
void ShapeModule::EmitBox(const ShapeEmission& e, ParticleBuffer& p)
{
    const float rd = randomDirectionAmount;
    const int shapeType = type;
    BlockLoop(e, p, rd, [&](size_t, float pos[3][4], float dir[3][4]) {
        float d[3][4];
        for (auto& draw : d)
            random.NextFloat(draw);
        for (int a = 0; a < 3; ++a)
            for (int lane = 0; lane < 4; ++lane)
            {
                // The box is a unit cube around the origin. Its real size comes from the scale in
                // the shape matrix, and the direction is the local +z axis.
                pos[a][lane] = 0.5f - d[a][lane];
                dir[a][lane] = a == 2 ? 1.0f : 0.0f;
            }
        // A solid box stops here and so takes fewer draws than the shell and the edges;
        // boxThickness has no effect on it.
        if (shapeType == ShapeType::Box)
            return;
        uint32_t face[4];
        random.Next(face);
        float thickness[3][4];
        for (auto& draw : thickness)
            random.NextFloat(draw);
        for (int lane = 0; lane < 4; ++lane)
        {
            const int axis = static_cast<int>(face[lane] % 3u);
            for (int a = 0; a < 3; ++a)
            {
                // A shell pins one coordinate to a face. An edge pins the two others and leaves
                // the chosen axis free to run along the edge. The sign of the coordinate already
                // drawn picks the side, so no further draw is needed.
                const bool snap = shapeType == ShapeType::BoxShell ? a == axis : a != axis;
                if (snap)
                    pos[a][lane] = std::signbit(pos[a][lane]) ? -0.5f : 0.5f;
            }
            // Pulls the point toward the centre by a random part of the thickness on each axis. A
            // thickness of 1 and a draw of 0.5 halve that coordinate; a thickness of 0 leaves it
            // on the surface.
            for (int a = 0; a < 3; ++a)
                pos[a][lane] *= 1.0f - thickness[a][lane] * boxThickness[a];
        }
    });
}

// A cone's base; the random direction moves within the base disc, so the common step gets none.
template<int kMode>
void ShapeModule::GenerateCone(const ShapeEmission& e, ParticleBuffer& p)
{
    const float R = radius.value;
    const float rd = randomDirectionAmount;
    float sinAlpha, cosAlpha;
    FastSinCos(DegreesToRadians(angle), sinAlpha, cosAlpha);
    const float m = std::max(1.0f - radiusThickness, 0.01f);
    BlockLoop(e, p, 0.0f, [&](size_t k, float pos[3][4], float dir[3][4]) {
        float theta[4], ur[4];
        MultiModeValues<kMode>(arc, true, e, k, theta);
        random.NextFloat(ur);
        float b[2][4];
        ConeBase(m, theta, ur, b);
        // The direction has its own base point, which starts at the particle's position on the
        // base. Moving it within the disc tilts the particle without shifting where it starts, and
        // even at full randomness the direction stays inside the cone's angle.
        float c[2][4] = {{b[0][0], b[0][1], b[0][2], b[0][3]}, {b[1][0], b[1][1], b[1][2], b[1][3]}};
        if (rd > 0.0f)
        {
            float uphi[4], urho[4];
            random.NextFloat(uphi);
            random.NextFloat(urho);
            for (int lane = 0; lane < 4; ++lane)
            {
                const float rho = SquareRoot(0.01f * urho[lane] + (1.0f - urho[lane]));
                float sine, cosine;
                FastSinCos(uphi[lane] * kTwoPi, sine, cosine);
                c[0][lane] = b[0][lane] + (rho * cosine - b[0][lane]) * rd;
                c[1][lane] = b[1][lane] + (rho * sine - b[1][lane]) * rd;
            }
        }
        for (int lane = 0; lane < 4; ++lane)
        {
            pos[0][lane] = R * b[0][lane];
            pos[1][lane] = R * b[1][lane];
            pos[2][lane] = 0.0f;
            // The lean grows with the distance from the axis: a point on the rim leans by the full
            // angle, and one near the centre goes almost straight along z.
            dir[0][lane] = c[0][lane] * sinAlpha;
            dir[1][lane] = c[1][lane] * sinAlpha;
            dir[2][lane] = cosAlpha;
        }
    });
}

// A cone's volume up to its length.
template<int kMode>
void ShapeModule::GenerateConeVolume(const ShapeEmission& e, ParticleBuffer& p)
{
    const float R = radius.value;
    float sinAlpha, cosAlpha;
    FastSinCos(DegreesToRadians(angle), sinAlpha, cosAlpha);
    const float m = std::max(1.0f - radiusThickness, 0.01f);
    BlockLoop(e, p, randomDirectionAmount, [&](size_t k, float pos[3][4], float dir[3][4]) {
        float theta[4], ur[4], uh[4];
        MultiModeValues<kMode>(arc, true, e, k, theta);
        random.NextFloat(ur);
        random.NextFloat(uh);
        float b[2][4];
        ConeBase(m, theta, ur, b);
        for (int lane = 0; lane < 4; ++lane)
        {
            const float bx = b[0][lane], by = b[1][lane];
            float dx = bx * sinAlpha, dy = by * sinAlpha, dz = cosAlpha;
            dir[0][lane] = dx;
            dir[1][lane] = dy;
            dir[2][lane] = dz;
            // The copy is normalised so that the offset below is a true distance. The length is
            // therefore measured along the particle's path and not along z: at an angle of 60
            // degrees and a length of 5, a particle from the rim reaches a height of 2.5.
            NormalizeOr(dx, dy, dz, 0.0f, 0.0f, 1.0f);
            const float along = length * uh[lane];
            pos[0][lane] = R * bx + dx * along;
            pos[1][lane] = R * by + dy * along;
            pos[2][lane] = dz * along;
        }
    });
}

// A circle's disc between the radius and its thickness, along its arc.
template<int kMode>
void ShapeModule::GenerateCircle(const ShapeEmission& e, ParticleBuffer& p)
{
    const float R = radius.value;
    // With a radius of 2 and a thickness of 0.25 the inner radius is 1.5. The lower limit keeps
    // points off the exact centre, where the direction, taken from the position, would be zero and
    // fall back to +z, out of the disc's plane.
    const float inner = std::max(0.01f, R - R * radiusThickness);
    BlockLoop(e, p, randomDirectionAmount, [&](size_t k, float pos[3][4], float dir[3][4]) {
        float theta[4], ur[4];
        MultiModeValues<kMode>(arc, true, e, k, theta);
        random.NextFloat(ur);
        for (int lane = 0; lane < 4; ++lane)
        {
            // The radius itself is uniform here, not its square as in ConeBase, so the particles
            // are denser per area toward the inner rim.
            const float r = R * (1.0f - ur[lane]) + inner * ur[lane];
            float sine, cosine;
            FastSinCos(theta[lane], sine, cosine);
            pos[0][lane] = dir[0][lane] = r * cosine;
            pos[1][lane] = dir[1][lane] = r * sine;
            pos[2][lane] = dir[2][lane] = 0.0f;
        }
    });
}

// A single-sided edge along the radius.
template<int kMode>
void ShapeModule::GenerateSingleSidedEdge(const ShapeEmission& e, ParticleBuffer& p)
{
    const float R = radius.value;
    BlockLoop(e, p, randomDirectionAmount, [&](size_t k, float pos[3][4], float dir[3][4]) {
        float v[4];
        MultiModeValues<kMode>(radius, false, e, k, v);
        for (int lane = 0; lane < 4; ++lane)
        {
            // Maps 0..R to -R..R, so the edge is twice the radius long: with R = 1 a value of 0.25
            // lands at -0.5. This shape is steered by the mode of radius, where the cones, the
            // circle and the donut use that of arc.
            pos[0][lane] = 2.0f * v[lane] - R;
            pos[1][lane] = pos[2][lane] = 0.0f;
            dir[0][lane] = dir[2][lane] = 0.0f;
            dir[1][lane] = 1.0f;
        }
    });
}

// A donut's tube around its ring, along its arc.
template<int kMode>
void ShapeModule::GenerateDonut(const ShapeEmission& e, ParticleBuffer& p)
{
    const float R = radius.value;
    const float dr = donutRadius;
    const float inner = std::max(0.01f, dr - dr * radiusThickness);
    BlockLoop(e, p, randomDirectionAmount, [&](size_t k, float pos[3][4], float dir[3][4]) {
        float theta[4], uphi[4], ur[4];
        MultiModeValues<kMode>(arc, true, e, k, theta);
        random.NextFloat(uphi);
        random.NextFloat(ur);
        for (int lane = 0; lane < 4; ++lane)
        {
            float st, ct, sp, cp;
            FastSinCos(theta[lane], st, ct);
            FastSinCos(uphi[lane] * kTwoPi, sp, cp);
            // The unit normal of the tube: theta picks the place on the ring and phi the angle
            // around the tube. With R = 1, donutRadius 0.2 and theta 0, a point on the tube's
            // surface is at x = 1.2 for phi 0 and at 0.8 for half a turn.
            const float n[3] = {cp * ct, cp * st, sp};
            const float r = dr * (1.0f - ur[lane]) + inner * ur[lane];
            const float ring[3] = {R * ct, R * st, 0.0f};
            for (int a = 0; a < 3; ++a)
            {
                pos[a][lane] = ring[a] + r * n[a];
                dir[a][lane] = n[a];
            }
        }
    });
}

// Places the particles in [start, end) according to the current type. An empty range returns
// before anything is drawn, so it leaves the random stream alone. t0 and t1 locate each particle
// within the step for the Loop and PingPong modes, and burstCount sets the spacing for
// BurstSpread.
void ShapeModule::Emit(ParticleBuffer& p, const Vector3f& emitterScale, size_t start, size_t end, const Matrix4x4f& emission, float t0, float t1, bool writeAxis,
    uint32_t burstCount)
{
    if (start >= end)
        return;
    ShapeEmission e;
    // A borrowed pointer into the caller's matrix, so the ShapeEmission must not outlive this
    // call.
    e.emission = emission.m_Data;
    e.shape = GetShapeMatrix(emitterScale);
    e.t0 = t0;
    e.t1 = t1;
    e.start = start;
    e.end = end;
    e.writeAxis = writeAxis;
    e.burstCount = burstCount;
    switch (type)
    {
    case ShapeType::Sphere:
    case ShapeType::Hemisphere: EmitSphere(e, p); break;
    case ShapeType::Box:
    case ShapeType::BoxShell:
    case ShapeType::BoxEdge: EmitBox(e, p); break;
    case ShapeType::Cone: ForMultiMode(arc.mode, [&](auto mode) { GenerateCone<decltype(mode)::value>(e, p); }); break;
    case ShapeType::ConeVolume: ForMultiMode(arc.mode, [&](auto mode) { GenerateConeVolume<decltype(mode)::value>(e, p); }); break;
    case ShapeType::Circle: ForMultiMode(arc.mode, [&](auto mode) { GenerateCircle<decltype(mode)::value>(e, p); }); break;
    case ShapeType::SingleSidedEdge: ForMultiMode(radius.mode, [&](auto mode) { GenerateSingleSidedEdge<decltype(mode)::value>(e, p); }); break;
    case ShapeType::Donut: ForMultiMode(arc.mode, [&](auto mode) { GenerateDonut<decltype(mode)::value>(e, p); }); break;
    case ShapeType::Mesh:
    case ShapeType::MeshRenderer:
    case ShapeType::SkinnedMeshRenderer:
        // Without a mesh or any primitives there is nothing to sample, and the particles keep the
        // values they already had.
        if (surface->mesh != nullptr && !surface->primitives.empty())
            EmitFromMesh(e, p);
        break;
    default:
        // Legacy values emit nothing from the shape.
        break;
    }
}

// Turns a block from shape space into final particle data. The order matters: the direction is
// made unit length first so that the blends weigh equal lengths, the spherical blend reads the
// position before it is jittered, and the transforms come last. Each random step draws from the
// stream just when its amount is above zero.
void ShapeModule::FinishEmissionBlock(const ShapeEmission& e, ParticleBuffer& p, size_t first, float pos[3][4], float dir[3][4], float randomDirection)
{
    for (int lane = 0; lane < 4; ++lane)
        NormalizeOr(dir[0][lane], dir[1][lane], dir[2][lane], 0.0f, 0.0f, 1.0f);
    if (randomDirection > 0.0f)
    {
        float r[3][4];
        RandomUnitVector(random, r);
        for (int a = 0; a < 3; ++a)
            for (int lane = 0; lane < 4; ++lane)
                dir[a][lane] += (r[a][lane] - dir[a][lane]) * randomDirection;
    }
    // Blends toward the direction from the shape's origin to the particle. At an amount of 1 the
    // generator's direction is replaced completely.
    if (sphericalDirectionAmount > 0.0f)
        for (int lane = 0; lane < 4; ++lane)
        {
            float n[3] = {pos[0][lane], pos[1][lane], pos[2][lane]};
            NormalizeOr(n[0], n[1], n[2], 0.0f, 0.0f, 1.0f);
            for (int a = 0; a < 3; ++a)
                dir[a][lane] += (n[a] - dir[a][lane]) * sphericalDirectionAmount;
        }
    if (randomPositionAmount > 0.0f)
    {
        float r[3][4];
        RandomUnitVector(random, r);
        for (int a = 0; a < 3; ++a)
            for (int lane = 0; lane < 4; ++lane)
                pos[a][lane] += r[a][lane] * randomPositionAmount;
    }
    // The emission matrix is stored by columns, and just its upper 3x3 part is applied. Its
    // translation is left out, and the position is added to what the buffer already holds.
    const float* A = e.emission;
    const Matrix4x4f& B = e.shape;
    const bool align = alignToDirection && p.uses3DRotation;
    const bool axis = e.writeAxis && p.UsesAxisOfRotation();
    for (int lane = 0; lane < 4; ++lane)
    {
        const size_t i = first + lane;
        const Vector3f local(pos[0][lane], pos[1][lane], pos[2][lane]);
        const Vector3f shaped = B.MultiplyPoint3(local);
        Vector3f placed;
        for (int j = 0; j < 3; ++j)
            placed[j] = A[j] * shaped.x + A[4 + j] * shaped.y + A[8 + j] * shaped.z;
        Vector3f d = B.MultiplyVector3(Vector3f(dir[0][lane], dir[1][lane], dir[2][lane]));
        // The blends and the shape's scale change the length, so the direction is normalised again
        // before the emission matrix is applied. The velocity is overwritten, unlike position and
        // rotation, which are added to.
        NormalizeOr(d.x, d.y, d.z, 0.0f, 0.0f, 1.0f);
        for (int j = 0; j < 3; ++j)
        {
            // The caller's block is overwritten with the placed position, so after the call pos no
            // longer holds shape space coordinates.
            pos[j][lane] = placed[j];
            p.position[j][i] += placed[j];
            p.velocity[j][i] = A[j] * d.x + A[4 + j] * d.y + A[8 + j] * d.z;
        }
        // The rotation and the axis below are built from the direction in shape space, after the
        // blends but before either matrix.
        const float dx = dir[0][lane], dy = dir[1][lane], dz = dir[2][lane];
        if (align)
        {
            // (cx, 0, cz) is the horizontal unit vector at right angles to the direction. The
            // pitch compares -dy with the horizontal length, and the yaw follows from the side
            // vector, in radians: a direction of +z gives pitch 0 and a yaw of half a turn, and -z
            // gives a yaw of 0.
            float cx, cz;
            const float l = dx * dx + dz * dz;
            if (l > 1e-30f)
            {
                const float k = 1.0f / std::sqrt(l);
                cx = dz * k;
                cz = -dx * k;
            }
            else
            {
                // A vertical direction has no horizontal part. Taking cz from dy keeps the yaw's
                // two arguments from both being zero.
                cx = 0.0f;
                cz = dy;
            }
            p.rotation[0][i] += FastAtan2(-dy, dz * cx - dx * cz);
            p.rotation[1][i] += FastAtan2(-cz, -cx);
        }
        if (axis)
        {
            // The axis lies in the xy plane at right angles to the direction. When the direction
            // points nearly along z, its xy part at most 0.1 long, the placed position is used
            // instead, and +y if that is too short as well. A direction of +z placed at (3, 4, 0)
            // gives (-0.8, 0.6, 0).
            float ax = -dy, ay = dx;
            if (ax * ax + ay * ay <= 0.01f)
            {
                ax = -placed.y;
                ay = placed.x;
            }
            const float l = ax * ax + ay * ay;
            if (l <= 0.01f)
            {
                ax = 0.0f;
                ay = 1.0f;
            }
            else
            {
                const float k = 1.0f / std::sqrt(l);
                ax *= k;
                ay *= k;
            }
            p.axisOfRotation[0][i] = ax;
            p.axisOfRotation[1][i] = ay;
            p.axisOfRotation[2][i] = 0.0f;
        }
    }
}

namespace
{
// The position in this table is the index that RegisterPaths, ReadModuleValue and WriteModuleValue
// work with. Inserting or moving an entry means renumbering the cases and ranges in all three.
const char* const kShapePaths[] = {"ShapeModule.enabled", "ShapeModule.radius.value", "ShapeModule.radius.spread", "ShapeModule.radius.speed.scalar",
    "ShapeModule.radius.speed.minScalar", "ShapeModule.radiusThickness", "ShapeModule.angle", "ShapeModule.length", "ShapeModule.boxThickness.x",
    "ShapeModule.boxThickness.y", "ShapeModule.boxThickness.z", "ShapeModule.arc.value", "ShapeModule.arc.spread", "ShapeModule.arc.speed.scalar",
    "ShapeModule.arc.speed.minScalar", "ShapeModule.m_MeshMaterialIndex", "ShapeModule.m_MeshNormalOffset", "ShapeModule.alignToDirection",
    "ShapeModule.randomDirectionAmount", "ShapeModule.sphericalDirectionAmount", "ShapeModule.randomPositionAmount", "ShapeModule.m_UseMeshMaterialIndex",
    "ShapeModule.m_UseMeshColors", "ShapeModule.m_Position.x", "ShapeModule.m_Position.y", "ShapeModule.m_Position.z", "ShapeModule.m_Rotation.x",
    "ShapeModule.m_Rotation.y", "ShapeModule.m_Rotation.z", "ShapeModule.m_Scale.x", "ShapeModule.m_Scale.y", "ShapeModule.m_Scale.z"};
constexpr int kShapePathCount = static_cast<int>(sizeof(kShapePaths) / sizeof(kShapePaths[0]));
}

void ShapeModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    for (int index = 0; index < kShapePathCount; ++index)
        AddPropertyBinding(table, kShapePaths[index], index == 0 || index == 17 || index == 21 || index == 22, index);
}

// Gives the field behind an index as a float, with booleans as 1 or 0. An index outside the table
// reads as 0. A material index above 2^24 may lose its lowest digits in the conversion.
float ShapeModulePropertyBindings::ReadModuleValue(ShapeModule& m, int index) const
{
    switch (index)
    {
    case 0:
        return m.enabled ? 1.0f : 0.0f;
    case 1:
        return m.radius.value;
    case 2:
        return m.radius.spread;
    case 3:
        return m.radius.speed.scalar;
    case 4:
        return m.radius.speed.minScalar;
    case 5:
        return m.radiusThickness;
    case 6:
        return m.angle;
    case 7:
        return m.length;
    case 8:
    case 9:
    case 10:
        return m.boxThickness[index - 8];
    case 11:
        return m.arc.value;
    case 12:
        return m.arc.spread;
    case 13:
        return m.arc.speed.scalar;
    case 14:
        return m.arc.speed.minScalar;
    case 15:
        return static_cast<float>(m.m_MeshMaterialIndex);
    case 16:
        return m.m_MeshNormalOffset;
    case 17:
        return m.alignToDirection ? 1.0f : 0.0f;
    case 18:
        return m.randomDirectionAmount;
    case 19:
        return m.sphericalDirectionAmount;
    case 20:
        return m.randomPositionAmount;
    case 21:
        return m.m_UseMeshMaterialIndex ? 1.0f : 0.0f;
    case 22:
        return m.m_UseMeshColors ? 1.0f : 0.0f;
    default:
        break;
    }
    // The vectors take three indices in a row, in x, y, z order: index 27 is m_Rotation[1], the y
    // angle.
    if (index >= 23 && index <= 25)
        return m.m_Position[index - 23];
    if (index >= 26 && index <= 28)
        return m.m_Rotation[index - 26];
    if (index >= 29 && index <= 31)
        return m.m_Scale[index - 29];
    return 0.0f;
}

// Stores a bound value and applies the field's limits at once, so the generators do not depend on
// a later ClampFields. The limits match those in ClampFields where both cover a field; in addition
// radius stays at 0.01 or more, arc within 0..360 and the spreads within 0..1. An index outside
// the table is ignored.
void ShapeModulePropertyBindings::WriteModuleValue(ShapeModule& m, int index, float value) const
{
    // The polynomial form is rebuilt after either scalar changes, so that it matches the new value
    // before the curve is next evaluated.
    const auto speed = [value](MinMaxCurve& curve, bool minimum) {
        (minimum ? curve.minScalar : curve.scalar) = value;
        curve.BuildPolynomialForm();
    };
    switch (index)
    {
    case 0:
        m.enabled = BoundBool(value);
        return;
    case 1:
        m.radius.value = std::max(value, 0.01f);
        return;
    case 2:
        m.radius.spread = std::clamp(value, 0.0f, 1.0f);
        return;
    case 3:
    case 4:
        speed(m.radius.speed, index == 4);
        return;
    case 5:
        m.radiusThickness = std::clamp(value, 0.0f, 1.0f);
        return;
    case 6:
        m.angle = std::clamp(value, 0.0f, 90.0f);
        return;
    case 7:
        m.length = std::max(value, 0.0f);
        return;
    case 8:
    case 9:
    case 10:
        m.boxThickness[index - 8] = value;
        // The limits are applied to all three components, not just the one written.
        for (int a = 0; a < 3; ++a)
            m.boxThickness[a] = std::clamp(m.boxThickness[a], 0.0f, 1.0f);
        return;
    case 11:
        m.arc.value = std::clamp(value, 0.0f, 360.0f);
        return;
    case 12:
        m.arc.spread = std::clamp(value, 0.0f, 1.0f);
        return;
    case 13:
    case 14:
        speed(m.arc.speed, index == 14);
        return;
    case 15:
        // Truncated; past the int range it saturates rather than wraps, and what is no number is 0.
        m.m_MeshMaterialIndex = !(value > 0.0f) ? 0 : value >= 2147483648.0f ? INT32_MAX
                                                                             : static_cast<int32_t>(value);
        return;
    case 16:
        m.m_MeshNormalOffset = value;
        return;
    case 17:
        m.alignToDirection = BoundBool(value);
        return;
    case 18:
        m.randomDirectionAmount = std::clamp(value, 0.0f, 1.0f);
        return;
    case 19:
        m.sphericalDirectionAmount = std::clamp(value, 0.0f, 1.0f);
        return;
    case 20:
        m.randomPositionAmount = std::max(value, 0.0f);
        return;
    case 21:
        m.m_UseMeshMaterialIndex = BoundBool(value);
        return;
    case 22:
        m.m_UseMeshColors = BoundBool(value);
        return;
    default:
        break;
    }
    if (index >= 23 && index <= 25)
        m.m_Position[index - 23] = value;
    else if (index >= 26 && index <= 28)
        m.m_Rotation[index - 26] = value;
    else if (index >= 29 && index <= 31)
    {
        // A negative scale is stored as 0, so a binding can flatten the shape along an axis but
        // not mirror it.
        m.m_Scale[index - 29] = value;
        for (int a = 0; a < 3; ++a)
            m.m_Scale[a] = std::max(m.m_Scale[a], 0.0f);
    }
}
