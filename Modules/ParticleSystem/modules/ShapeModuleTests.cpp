/*
 * Runs ShapeModule's emission, bounds, progress and reading of stored data against values worked
 * out by hand or expected of a random sample. The emission tests fill a ParticleBuffer through
 * Emit and look at its position and velocity arrays, often by way of EmitFrom, which reseeds the
 * module first so that a batch repeats. Tests that choose their own progress or emission matrix
 * call Emit directly. The test of stored data writes a StoredShape as bytes with its type tree and
 * reads them back as a ShapeModule, which takes Transfer through its version branches. Several
 * tests reuse one module from block to block, so the order of the blocks matters.
 */
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/modules/ShapeModule.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/CurveTransfers.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
// Large enough for the tolerances on sampled shares: a share of 0.5 over 10000 particles has a
// standard error of 0.005, so a tolerance of 0.02 is four of them. Fewer particles would need
// wider tolerances.
constexpr size_t kEmissions = 10000;
constexpr float kShapePi = 3.14159265f;

// Index i is the same particle in both vectors, in emission order.
struct Emitted
{
    std::vector<Vector3f> position;
    std::vector<Vector3f> direction;
};

// Emits n particles in one batch from a module seeded with 1234, with no emitter transform.
Emitted EmitFrom(ShapeModule& shape, size_t n = kEmissions, ParticleBuffer* keep = nullptr)
{
    ParticleBuffer local;
    ParticleBuffer& p = keep != nullptr ? *keep : local;
    p.Resize(n);
    // Reseeding here makes the batch independent of what the module emitted before. It also sets
    // the Loop and PingPong progress back to 0, so a test that needs a progress of its own can't
    // use this helper.
    shape.ResetSeed(1234);
    // With t0 = 0 the blend clamp(t0 * (t1 + k), 0, 1) is 0 for each particle k, so the whole
    // batch uses the current progress. The burst count equals n, so a burst spread covers its
    // range once.
    shape.Emit(p, Vector3f(1, 1, 1), 0, n, Matrix4x4f::identity, 0.0f, 0.0f, true, static_cast<uint32_t>(n));
    Emitted out;
    for (size_t i = 0; i < n; ++i)
    {
        out.position.emplace_back(p.position[0][i], p.position[1][i], p.position[2][i]);
        // Emit leaves the start direction in the velocity arrays, not yet multiplied by a speed,
        // which is why the tests can expect unit length.
        out.direction.emplace_back(p.velocity[0][i], p.velocity[1][i], p.velocity[2][i]);
    }
    return out;
}

float ShapeLength(const Vector3f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The share of particles for which inside holds. The batch must not be empty, as 0 / 0 would give
// NaN.
float ShapeFraction(const Emitted& e, const std::function<bool(const Vector3f&)>& inside)
{
    size_t n = 0;
    for (const Vector3f& p : e.position)
        n += inside(p) ? 1 : 0;
    return static_cast<float>(n) / static_cast<float>(e.position.size());
}

// The angle about z in radians, moved from atan2's range of -pi to pi up to 0 to 2 pi: (0, -1)
// gives -pi/2 and comes back as 3 pi/2. Angles between -1e-4 and 0 stay as they are, so a particle
// meant for angle 0 that rounding puts just below the x axis reads as about 0 and not as a full
// turn.
float ArcAngle(const Vector3f& p)
{
    const float a = std::atan2(p.y, p.x);
    return a < -1e-4f ? a + 2.0f * kShapePi : a;
}

TEST(ShapeModule, FastFunctionsFollowTheirFunctions)
{
    for (float angle : {0.0f, 0.3f, 1.5707964f, 2.5f, 3.1415927f, 4.0f, -2.0f, 6.2f})
    {
        float s, c;
        FastSinCos(angle, s, c);
        EXPECT_NEAR(std::sin(angle), s, 2e-6f) << angle;
        EXPECT_NEAR(std::cos(angle), c, 2e-6f) << angle;
    }
    // The tolerance is relative: at x = 27 the root is 3 and the result may be off by 0.018.
    for (float x : {0.01f, 0.2f, 0.5f, 1.0f, 8.0f, 27.0f})
        EXPECT_NEAR(std::cbrt(x), FastCubeRoot(x), 6e-3f * std::cbrt(x)) << x;
    // One pair for each quadrant, as the signs of y and x decide which offset the angle needs.
    for (auto [y, x] : {std::pair {1.0f, 2.0f}, {-1.0f, 0.5f}, {3.0f, -1.0f}, {-0.2f, -4.0f}})
        EXPECT_NEAR(std::atan2(y, x), FastAtan2(y, x), 1e-5f);
}

// Every volume shape keeps its particles inside and spreads them by the rule of its kind.
TEST(ShapeModule, VolumeShapesEmitInsideTheirBoundsWithTheirDistributions)
{
    ShapeModule shape(kMemParticles);
    shape.radius.value = 2.0f;

    // Sphere: uniform in volume between the cube roots of 0.01 and 1 of the radius.
    shape.type = ShapeType::Sphere;
    Emitted sphere = EmitFrom(shape);
    for (size_t i = 0; i < kEmissions; ++i)
    {
        const float r = ShapeLength(sphere.position[i]);
        ASSERT_LE(r, 2.0f * 1.002f) << i;
        // The cube root of 0.01 is about 0.2154, so the innermost particles lie near 0.43 for a
        // radius of 2.
        ASSERT_GE(r, 2.0f * 0.215f * 0.998f) << i;
        EXPECT_NEAR(1.0f, ShapeLength(sphere.direction[i]), 1e-4f);
        // The start direction is the position divided by its length, so particles leave straight
        // outwards.
        EXPECT_NEAR(sphere.position[i].x / r, sphere.direction[i].x, 1e-3f);
    }
    // The radius is R times the cube root of a uniform value in 0.01 to 1. With R = 2, a distance
    // below 1 means a value below (1/2)^3 = 0.125, which is (0.125 - 0.01) / 0.99 = 0.116 of the
    // range.
    EXPECT_NEAR((0.125f - 0.01f) / 0.99f, ShapeFraction(sphere, [](const Vector3f& p) { return ShapeLength(p) < 1.0f; }), 0.015f);
    EXPECT_NEAR(0.5f, ShapeFraction(sphere, [](const Vector3f& p) { return p.z > 0.0f; }), 0.02f);
    // A shell emits on the surface.
    shape.radiusThickness = 0.0f;
    for (const Vector3f& p : EmitFrom(shape, 400).position)
        ASSERT_NEAR(2.0f, ShapeLength(p), 1e-4f);

    // Hemisphere: never below the base plane.
    shape.type = ShapeType::Hemisphere;
    // Undoes the shell setting above; left at 0, it would keep the hemisphere's particles on the
    // surface.
    shape.radiusThickness = 1.0f;
    Emitted half = EmitFrom(shape);
    for (const Vector3f& p : half.position)
        ASSERT_GE(p.z, 0.0f);
    EXPECT_NEAR(0.5f, ShapeFraction(half, [](const Vector3f& p) { return p.x > 0.0f; }), 0.02f);

    // Box: the unit cube scaled by m_Scale, uniform, starting along the forward axis.
    shape.type = ShapeType::Box;
    shape.m_Scale = Vector3f(2, 1, 1);
    Emitted box = EmitFrom(shape);
    for (size_t i = 0; i < kEmissions; ++i)
    {
        ASSERT_LE(std::fabs(box.position[i].x), 1.0f);
        ASSERT_LE(std::fabs(box.position[i].y), 0.5f);
        ASSERT_LE(std::fabs(box.position[i].z), 0.5f);
        EXPECT_EQ(Vector3f(0, 0, 1), box.direction[i]);
    }
    // With an x scale of 2 the box spans -1 to 1, so the part beyond 0.5 is 0.5 / 2 = 0.25. The
    // radius is still 2 here and has no say in a box's size.
    EXPECT_NEAR(0.25f, ShapeFraction(box, [](const Vector3f& p) { return p.x > 0.5f; }), 0.015f);

    // Box shell without thickness: one coordinate on a face; box edge: two.
    shape.m_Scale = Vector3f(1, 1, 1);
    for (auto [kind, snapped] : {std::pair {ShapeType::BoxShell, 1}, {ShapeType::BoxEdge, 2}})
    {
        shape.type = kind;
        Emitted shell = EmitFrom(shape, 2000);
        int faces[3] = {0, 0, 0};
        for (const Vector3f& p : shell.position)
        {
            int on = 0;
            for (int a = 0; a < 3; ++a)
                if (std::fabs(p[a]) == 0.5f)
                {
                    ++on;
                    ++faces[a];
                }
            ASSERT_EQ(snapped, on) << kind;
        }
        // Asks for at least 80% of an even split over the three axes, in integer arithmetic: 2000
        // / 3 * 8 / 10 = 532 for the shell and 4000 / 3 * 8 / 10 = 1066 for the edge. A generator
        // that favoured one axis would fall short on another.
        for (int count : faces)
            EXPECT_GT(count, 2000 * snapped / 3 * 8 / 10) << kind;
    }
    // With full thickness the faces are pulled in.
    shape.type = ShapeType::BoxShell;
    shape.boxThickness = Vector3f(1, 1, 1);
    // Without thickness no particle could be inside 0.45, while an evenly filled cube would have
    // 0.9^3 = 0.729 of them there. The bound of 0.3 tells the two apart without fixing the exact
    // distribution.
    EXPECT_GT(ShapeFraction(EmitFrom(shape, 2000), [](const Vector3f& p) { return std::fabs(p.x) < 0.45f && std::fabs(p.y) < 0.45f && std::fabs(p.z) < 0.45f; }), 0.3f);
}

TEST(ShapeModule, FlatShapesFollowTheirRadiusAngleAndArc)
{
    // One module serves all the blocks of this test, so a setting holds until it is set again. The
    // edge and the donut need the radius of 2 that is restored after the tiny circle, and the
    // donut needs its full arc back.
    ShapeModule shape(kMemParticles);
    // Cone: on the base disc, area-uniform down to a tenth of the radius, directions within
    // the cone's angle.
    shape.type = ShapeType::Cone;
    shape.angle = 25.0f;
    Emitted cone = EmitFrom(shape);
    const float cosine = std::cos(25.0f * kShapePi / 180.0f);
    for (size_t i = 0; i < kEmissions; ++i)
    {
        const Vector3f& p = cone.position[i];
        ASSERT_EQ(0.0f, p.z);
        const float r = ShapeLength(p);
        ASSERT_LE(r, 1.0f + 1e-5f);
        ASSERT_GE(r, 0.1f - 1e-5f);
        ASSERT_GE(cone.direction[i].z, cosine - 1e-4f);
        // The direction leans outwards by the particle's share of the radius.
        const Vector3f& d = cone.direction[i];
        // The slope of the direction is r * tan(angle), with a radius of 1: at the rim it is
        // tan(25 degrees) = 0.466, and halfway out 0.233, a lean of about 13 degrees.
        EXPECT_NEAR(r * std::tan(25.0f * kShapePi / 180.0f), std::sqrt(d.x * d.x + d.y * d.y) / d.z, 1e-3f);
    }
    // Uniform in area means the radius is the square root of a uniform value in 0.01 to 1. A
    // radius below 0.5 is a value below 0.25, hence (0.25 - 0.01) / 0.99 = 0.242.
    EXPECT_NEAR((0.25f - 0.01f) / 0.99f, ShapeFraction(cone, [](const Vector3f& p) { return ShapeLength(p) < 0.5f; }), 0.015f);
    // An angle of 0 points every particle forwards, whatever the random direction.
    shape.angle = 0.0f;
    shape.randomDirectionAmount = 1.0f;
    for (const Vector3f& d : EmitFrom(shape, 200).direction)
        ASSERT_NEAR(1.0f, d.z, 1e-5f);
    shape.randomDirectionAmount = 0.0f;
    // Without thickness every particle is on the rim.
    shape.radiusThickness = 0.0f;
    for (const Vector3f& p : EmitFrom(shape, 400).position)
        ASSERT_NEAR(1.0f, ShapeLength(p), 1e-5f);
    shape.radiusThickness = 1.0f;

    // Cone volume: along the direction up to the length.
    shape.type = ShapeType::ConeVolume;
    shape.angle = 30.0f;
    shape.length = 3.0f;
    for (const Vector3f& p : EmitFrom(shape, 2000).position)
    {
        ASSERT_GE(p.z, 0.0f);
        ASSERT_LE(p.z, 3.0f);
        // The cone widens by tan(30 degrees) per unit of height from a base radius of 1, so at z =
        // 3 a particle may be up to 1 + 3 * 0.577 = 2.73 from the axis.
        ASSERT_LE(std::sqrt(p.x * p.x + p.y * p.y), 1.0f + p.z * std::tan(30.0f * kShapePi / 180.0f) + 1e-4f);
    }

    // Circle: radius linear between 0.01 and R, not by area; a quarter arc.
    shape.type = ShapeType::Circle;
    shape.radius.value = 2.0f;
    shape.arc.value = 90.0f;
    Emitted circle = EmitFrom(shape);
    double meanRadius = 0.0;
    for (size_t i = 0; i < kEmissions; ++i)
    {
        const Vector3f& p = circle.position[i];
        ASSERT_EQ(0.0f, p.z);
        ASSERT_GE(p.x, -1e-5f);
        ASSERT_GE(p.y, -1e-5f);
        meanRadius += ShapeLength(p);
        EXPECT_NEAR(p.x / ShapeLength(p), circle.direction[i].x, 1e-4f);
    }
    // The mean tells the two rules apart: a radius linear between 0.01 and 2 averages 1.005, while
    // one uniform in area would average about 1.33.
    EXPECT_NEAR((2.0 + 0.01) / 2.0, meanRadius / kEmissions, 0.02);

    // A circle smaller than the inner limit runs from its radius out to the limit.
    shape.radius.value = 0.005f;
    // Set on the field directly, since Transfer raises a radius it reads to at least 0.01.
    shape.radiusThickness = 1.0f;
    float smallest = 1.0f, largest = 0.0f;
    for (const Vector3f& p : EmitFrom(shape, 2000).position)
    {
        smallest = std::min(smallest, ShapeLength(p));
        largest = std::max(largest, ShapeLength(p));
    }
    EXPECT_NEAR(0.005f, smallest, 1e-4f);
    EXPECT_NEAR(0.01f, largest, 1e-4f);
    shape.radius.value = 2.0f;

    // Edge: along x over [-R, R], upwards.
    shape.type = ShapeType::SingleSidedEdge;
    Emitted edge = EmitFrom(shape);
    for (size_t i = 0; i < kEmissions; ++i)
    {
        ASSERT_LE(std::fabs(edge.position[i].x), 2.0f);
        ASSERT_EQ(0.0f, edge.position[i].y);
        EXPECT_EQ(Vector3f(0, 1, 0), edge.direction[i]);
    }
    EXPECT_NEAR(0.25f, ShapeFraction(edge, [](const Vector3f& p) { return p.x > 1.0f; }), 0.015f);

    // Donut: within the tube around the ring.
    shape.type = ShapeType::Donut;
    shape.arc.value = 360.0f;
    shape.donutRadius = 0.5f;
    for (const Vector3f& p : EmitFrom(shape, 2000).position)
    {
        const float ring = std::sqrt(p.x * p.x + p.y * p.y);
        // The distance to the ring's centre line, a circle of radius 2: a particle 2.3 from the
        // axis at z = 0.4 is sqrt(0.09 + 0.16) = 0.5 away, just on the tube's surface.
        ASSERT_LE(std::sqrt((ring - 2.0f) * (ring - 2.0f) + p.z * p.z), 0.5f + 1e-4f);
    }
}

// One batch on the rim of a circle. The progress counts full turns of 360 degrees whatever the
// arc, and degrees also sets how many particles are emitted, which may be more than burst.
struct ArcCase
{
    int mode;
    float arcDegrees;
    float spread;
    float progress, previous, t0, t1;
    uint32_t burst;
    std::vector<float> degrees; // expected, in emission order
};

TEST(ShapeModule, ArcModesPlaceParticlesByTheirRule)
{
    // Burst spread steps by arc / burst on a full circle, where both ends meet, and by arc /
    // (burst - 1) on a smaller arc: 360 / 4 = 90, but 180 / 4 = 45 for five. A sixth particle goes
    // on to 225, past the arc. Loop wraps at the arc: 0.75 turns are 270 degrees, or 90 on an arc
    // of 180. PingPong reflects: 0.375 turns are 135 degrees, or 180 - 135 = 45 on an arc of 90.
    // With t0 = 0.25, particle 1 is a quarter of the way back from 36 to 0, at 27.
    const ArcCase cases[] = {
        {kMultiModeBurstSpread, 360.0f, 0.0f, 0, 0, 0, 0, 4, {0, 90, 180, 270}},
        {kMultiModeBurstSpread, 180.0f, 0.0f, 0, 0, 0, 0, 5, {0, 45, 90, 135, 180, 225}},
        {kMultiModeLoop, 360.0f, 0.0f, 0.1f, 0.0f, 0.25f, 0.0f, 8, {36, 27, 18, 9, 0, 0}},
        {kMultiModeLoop, 360.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f, 8, {36, 36, 36}},
        {kMultiModeLoop, 180.0f, 0.0f, 0.75f, 0.75f, 0.0f, 0.0f, 1, {90}},
        {kMultiModeLoop, 180.0f, 0.0f, -0.25f, -0.25f, 0.0f, 0.0f, 1, {90}},
        {kMultiModePingPong, 90.0f, 0.0f, 0.125f, 0.125f, 0.0f, 0.0f, 1, {45}},
        {kMultiModePingPong, 90.0f, 0.0f, 0.375f, 0.375f, 0.0f, 0.0f, 1, {45}},
        {kMultiModePingPong, 90.0f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, 1, {0}},
        // A reflected value of exactly one turns back just short of the range.
        {kMultiModePingPong, 90.0f, 0.0f, 0.25f, 0.25f, 0.0f, 0.0f, 1, {90}},
        {kMultiModePingPong, 90.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1, {0}},
        // One particle per burst: whole half turns, unwrapped.
        {kMultiModeBurstSpread, 180.0f, 0.0f, 0, 0, 0, 0, 1, {0, 180, 360}},
        // An arc of nothing has no wrap: every particle at 0.
        {kMultiModeLoop, 0.0f, 0.0f, 0.3f, 0.1f, 0.5f, 0.0f, 4, {0, 0, 0}},
        {kMultiModePingPong, 0.0f, 0.0f, 0.3f, 0.1f, 0.5f, 0.0f, 4, {0, 0, 0}},
    };
    for (const ArcCase& c : cases)
    {
        ShapeModule shape(kMemParticles);
        shape.type = ShapeType::Circle;
        shape.radiusThickness = 0.0f;
        shape.arc.mode = c.mode;
        shape.arc.value = c.arcDegrees;
        shape.arc.spread = c.spread;
        ParticleBuffer p;
        p.Resize(c.degrees.size());
        // The progress is set by hand just before Emit; a ResetSeed in between would set it back
        // to 0.
        shape.arcProgress = c.progress;
        shape.previousArcProgress = c.previous;
        shape.Emit(p, Vector3f(1, 1, 1), 0, c.degrees.size(), Matrix4x4f::identity, c.t0, c.t1, false, c.burst);
        for (size_t i = 0; i < c.degrees.size(); ++i)
        {
            const float angle = ArcAngle(Vector3f(p.position[0][i], p.position[1][i], 0.0f)) * 180.0f / kShapePi;
            // Brings the expected angle into the range ArcAngle returns: 360 becomes 0, while 225
            // stays. Unwrapped burst angles need this, as a position can't show whole turns.
            const float expected = c.degrees[i] >= 360.0f - 1e-3f ? c.degrees[i] - 360.0f : std::fmod(c.degrees[i], 360.0f);
            EXPECT_NEAR(expected, angle, 0.01f) << "mode " << c.mode << " arc " << c.arcDegrees << " particle " << i;
        }
    }
    // Random with spread: only the multiples of the spread.
    ShapeModule shape(kMemParticles);
    shape.type = ShapeType::Circle;
    shape.radiusThickness = 0.0f;
    shape.arc.spread = 0.25f;
    for (const Vector3f& p : EmitFrom(shape, 400).position)
    {
        const float angle = ArcAngle(p) * 180.0f / kShapePi;
        // A spread of 0.25 of the 360 degrees leaves the multiples of 90. The added 0.01 keeps
        // rounding from failing the check: 89.995 would leave a remainder of 89.995, but 90.005
        // leaves 0.005.
        EXPECT_NEAR(0.0f, std::fmod(angle + 0.01f, 90.0f), 0.02f) << angle;
    }
    // The edge in burst spread: from one end to the other.
    shape.type = ShapeType::SingleSidedEdge;
    shape.radius.mode = kMultiModeBurstSpread;
    shape.radius.value = 2.0f;
    ParticleBuffer p;
    p.Resize(3);
    // Three particles across a width of 4 are 4 / (3 - 1) = 2 apart, so they land at -2, 0 and 2.
    shape.Emit(p, Vector3f(1, 1, 1), 0, 3, Matrix4x4f::identity, 0.0f, 0.0f, false, 3);
    EXPECT_NEAR(-2.0f, p.position[0][0], 1e-5f);
    EXPECT_NEAR(0.0f, p.position[0][1], 1e-5f);
    EXPECT_NEAR(2.0f, p.position[0][2], 1e-5f);
}

TEST(ShapeModule, EveryArcShapeTakesItsArcMode)
{
    // Burst spread over four particles puts each arc shape's particles at the quarter turns,
    // whatever the shape does across its radius.
    for (const int type : {ShapeType::Cone, ShapeType::ConeVolume, ShapeType::Circle, ShapeType::Donut})
    {
        ShapeModule shape(kMemParticles);
        shape.type = type;
        shape.radiusThickness = 0.0f;
        shape.arc.mode = kMultiModeBurstSpread;
        shape.arc.value = 360.0f;
        ParticleBuffer p;
        p.Resize(4);
        shape.Emit(p, Vector3f(1, 1, 1), 0, 4, Matrix4x4f::identity, 0.0f, 0.0f, false, 4);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(90.0f * float(i), ArcAngle(Vector3f(p.position[0][i], p.position[1][i], 0.0f)) * 180.0f / kShapePi, 0.01f)
                << "type " << type << " particle " << i;
    }
}

TEST(ShapeModule, ProgressAdvancesBySpeedAndTheTimingBlendsWithinAnUpdate)
{
    ShapeModule shape(kMemParticles);
    shape.arc.speed.ResetToMode(kMMCScalar, 2.0f);
    ParticleSystemMainSettings settings;
    ParticleSystemRuntimeState playback;
    shape.AdvanceProgress(settings, playback, 0.05f);
    // The progress grows by speed * dt, 2 * 0.05 = 0.1. The radius speed is left alone and shows
    // its default of 1 with 0.05. Each advance first keeps the old progress as the previous one,
    // which Emit needs to spread particles over the update.
    EXPECT_FLOAT_EQ(0.1f, shape.arcProgress);
    EXPECT_EQ(0.0f, shape.previousArcProgress);
    EXPECT_FLOAT_EQ(0.05f, shape.radiusProgress);
    shape.AdvanceProgress(settings, playback, 0.05f);
    EXPECT_FLOAT_EQ(0.1f, shape.previousArcProgress);
    shape.ResetSeed(3);
    EXPECT_EQ(0.0f, shape.arcProgress);
}

TEST(ShapeModule, TheShapeAndEmissionMatricesPlaceAndTurnTheParticles)
{
    ShapeModule shape(kMemParticles);
    shape.type = ShapeType::Box;
    shape.m_Position = Vector3f(1, 2, 3);
    shape.m_Rotation = Vector3f(0, 0, 90);
    ParticleBuffer p;
    p.Resize(200);
    // Emit adds to the position the buffer already holds. The box centre at x = 1 is doubled by
    // the emission matrix, giving 10 + 2 = 12, and the half size of 0.5 becomes the tolerance of
    // 1. Had the translation of 100 been used, x would be near 112.
    for (size_t i = 0; i < 200; ++i)
        p.position[0][i] = 10.0f;
    // The emission matrix doubles x; only its 3x3 part is used.
    Matrix4x4f emission = Matrix4x4f::identity;
    emission.Get(0, 0) = 2.0f;
    emission.Get(0, 3) = 100.0f;
    shape.Emit(p, Vector3f(1, 1, 1), 0, 200, emission, 0.0f, 0.0f, false, 200);
    for (size_t i = 0; i < 200; ++i)
    {
        EXPECT_NEAR(12.0f, p.position[0][i], 1.0f + 1e-4f);
        EXPECT_NEAR(2.0f, p.position[1][i], 0.5f + 1e-4f);
        EXPECT_NEAR(0.0f, p.velocity[0][i], 1e-5f);
        EXPECT_NEAR(1.0f, p.velocity[2][i], 1e-5f);
    }
    // The same seed repeats the batch.
    ShapeModule one(kMemParticles), other(kMemParticles);
    one.type = other.type = ShapeType::Sphere;
    EXPECT_EQ(EmitFrom(one, 64).position, EmitFrom(other, 64).position);
}

TEST(ShapeModule, AlignmentAndAxisOfRotationFollowTheStartDirection)
{
    ShapeModule shape(kMemParticles);
    shape.type = ShapeType::Box;
    shape.alignToDirection = true;
    shape.m_Position = Vector3f(0, 2, 0);
    // A scale of 0 shrinks the box to a point, so all four particles sit exactly at m_Position and
    // the axis can be stated exactly.
    shape.m_Scale = Vector3f(0, 0, 0);
    ParticleBuffer p;
    p.SetUses3DRotation(true);
    p.SetUsesAxisOfRotation();
    p.Resize(4);
    shape.Emit(p, Vector3f(1, 1, 1), 0, 4, Matrix4x4f::identity, 0.0f, 0.0f, true, 4);
    // Forwards: nothing about x, half a turn about y; the axis from the position.
    EXPECT_NEAR(0.0f, p.rotation[0][0], 1e-5f);
    EXPECT_NEAR(kShapePi, p.rotation[1][0], 1e-5f);
    EXPECT_NEAR(-1.0f, p.axisOfRotation[0][0], 1e-5f);
    EXPECT_NEAR(0.0f, p.axisOfRotation[1][0], 1e-5f);
    // Straight up (the edge's direction) adds -pi/2 to both; at the origin the axis is y.
    shape.type = ShapeType::SingleSidedEdge;
    shape.m_Position = Vector3f(0, 0, 0);
    shape.radius.value = 0.01f;
    ParticleBuffer q;
    q.SetUses3DRotation(true);
    q.SetUsesAxisOfRotation();
    q.Resize(4);
    shape.Emit(q, Vector3f(1, 1, 1), 0, 4, Matrix4x4f::identity, 0.0f, 0.0f, true, 4);
    EXPECT_NEAR(-kShapePi / 2, q.rotation[0][0], 1e-5f);
    EXPECT_NEAR(-kShapePi / 2, q.rotation[1][0], 1e-5f);
    EXPECT_NEAR(-1.0f, q.axisOfRotation[0][0], 1e-5f);
    ParticleBuffer none;
    none.Resize(0);
    // A copy of the generator's state: an empty emission must draw no numbers, or it would change
    // each later batch of the same seed.
    const Random4 before = shape.random;
    shape.Emit(none, Vector3f(1, 1, 1), 0, 0, Matrix4x4f::identity, 0.0f, 0.0f, true, 0);
    EXPECT_EQ(0, std::memcmp(&before, &shape.random, sizeof(before)));
}

// The retired shape values and a type past the last draw nothing and leave the particles where
// the core put them.
TEST(ShapeModule, RetiredShapeTypesEmitNothing)
{
    // Stored data of version 5 can still bring in the first five, since Transfer replaces them
    // just for version 4 and older. 18 lies past Donut, to which a read is clamped, so it is
    // reached by setting the field.
    for (const int type : {1, 3, 7, 9, 11, 18})
    {
        ShapeModule shape(kMemParticles);
        shape.type = type;
        // Both amounts are at full, so if the common last step ran for these types it would change
        // the positions or directions and draw random numbers.
        shape.randomDirectionAmount = 1.0f;
        shape.randomPositionAmount = 1.0f;
        ParticleBuffer p;
        p.Resize(8);
        for (size_t i = 0; i < 8; ++i)
            for (int a = 0; a < 3; ++a)
            {
                p.position[a][i] = a == 1 ? 3.0f : 0.0f;
                // A length of 5, not 1, so that even normalizing the velocity would show up below.
                p.velocity[a][i] = a == 2 ? 5.0f : 0.0f;
            }
        const Random4 before = shape.random;
        shape.Emit(p, Vector3f(1, 1, 1), 0, 8, Matrix4x4f::identity, 0.0f, 0.0f, true, 8);
        EXPECT_EQ(0, std::memcmp(&before, &shape.random, sizeof(before))) << type;
        for (size_t i = 0; i < 8; ++i)
        {
            EXPECT_EQ(Vector3f(0, 3, 0), Vector3f(p.position[0][i], p.position[1][i], p.position[2][i])) << type;
            EXPECT_EQ(Vector3f(0, 0, 5), Vector3f(p.velocity[0][i], p.velocity[1][i], p.velocity[2][i])) << type;
        }
    }
}

// Shape data of version 4: the box size in its own floats, the shells as their own types.
struct StoredShape
{
    static const char* GetTypeString() { return "ShapeModule"; }
    int32_t type;
    // There is no boxY on purpose of the first case below: the upgrade then keeps the 1 it starts
    // from, so a stored 2 and -1 give a scale of (2, 1, 0).
    float boxX;
    float boxZ;
    float arc;
    int version;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        bool enabled = true;
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxZ, "boxZ");
        // Up to version 3 the arc was a plain float under the same name; from version 4 it is the
        // value inside a MultiModeParameter, whose other fields are written with their defaults.
        if (version <= 3)
            transfer.Transfer(arc, "arc");
        else
        {
            MultiModeParameter stored;
            stored.value = arc;
            transfer.Transfer(stored, "arc");
        }
    }
};

TEST(ShapeModule, OlderShapeDataIsUpgradedAndEveryReadIsClamped)
{
    struct Case
    {
        StoredShape stored;
        int type;
        Vector3f scale;
        float radiusThickness;
        float arc;
    };
    // The type is clamped before the version branches, so 20 becomes Donut and -3 becomes Sphere.
    // The box sizes count just for the box types, so the sphere shell with 2 and 3 keeps a scale
    // of 1. The last two rows differ in version alone: version 4 turns CircleEdge into Circle with
    // thickness 0, and version 5 leaves it as stored.
    const Case cases[] = {
        {{5, 2.0f, -1.0f, 90.0f, 4}, ShapeType::Box, Vector3f(2, 1, 0), 1.0f, 90.0f},
        {{1, 2.0f, 3.0f, 90.0f, 4}, ShapeType::Sphere, Vector3f(1, 1, 1), 0.0f, 90.0f},
        {{20, 1.0f, 1.0f, 400.0f, 5}, ShapeType::Donut, Vector3f(1, 1, 1), 1.0f, 360.0f},
        {{-3, 1.0f, 1.0f, 400.0f, 3}, ShapeType::Sphere, Vector3f(1, 1, 1), 1.0f, 360.0f},
        {{10, 1.0f, 1.0f, 45.0f, 3}, ShapeType::Circle, Vector3f(1, 1, 1), 1.0f, 45.0f},
        // Every legacy shell or edge becomes its solid shape emitting from the surface.
        {{ShapeType::HemisphereShell, 1.0f, 1.0f, 90.0f, 4}, ShapeType::Hemisphere, Vector3f(1, 1, 1), 0.0f, 90.0f},
        {{ShapeType::ConeShell, 1.0f, 1.0f, 90.0f, 4}, ShapeType::Cone, Vector3f(1, 1, 1), 0.0f, 90.0f},
        {{ShapeType::ConeVolumeShell, 1.0f, 1.0f, 90.0f, 4}, ShapeType::ConeVolume, Vector3f(1, 1, 1), 0.0f, 90.0f},
        {{ShapeType::CircleEdge, 1.0f, 1.0f, 90.0f, 4}, ShapeType::Circle, Vector3f(1, 1, 1), 0.0f, 90.0f},
        {{ShapeType::CircleEdge, 1.0f, 1.0f, 90.0f, 5}, ShapeType::CircleEdge, Vector3f(1, 1, 1), 1.0f, 90.0f},
    };
    for (const Case& c : cases)
    {
        // A copy, because Transfer takes its fields by non-const reference and the case is const.
        StoredShape stored = c.stored;
        TypeTree tree;
        // The tree and the bytes come from the same Transfer, so the tree describes the bytes
        // exactly. The read finds fields by name through it, and those the stored shape lacks,
        // such as angle, keep the module's defaults.
        TypeTreeBuildTransfer build(tree, 0);
        build.Transfer(stored, "Base");
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, 0);
        write.Transfer(stored, "Base");
        ShapeModule shape(kMemParticles);
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
        read.Transfer(shape, "Base");
        EXPECT_EQ(c.type, shape.type) << c.stored.type;
        EXPECT_EQ(c.scale, shape.m_Scale) << c.stored.type;
        EXPECT_EQ(c.radiusThickness, shape.radiusThickness) << c.stored.type;
        EXPECT_EQ(c.arc, shape.arc.value) << c.stored.type;
    }
}
}

namespace
{
TEST(ShapeModule, EmissionBoundsHoldTheShapeAndTheReachOfItsDirections)
{
    struct Case
    {
        const char* name;
        int type;
        float radius, angle, length, randomDirection;
        Vector3f position;
        float travel[2];
        Vector3f lo, hi;
        float travelAfter[2];
        // The last two members have defaults, so rows without a turn or an emitter scale can leave
        // them out.
        Vector3f rotation = Vector3f(0, 0, 0);
        Vector3f emitterScale = Vector3f(1, 1, 1);
    };
    // The box grows from 0.5 by the longer travel of 3 to 3.5. The cone reaches 2 + 3 * sin(25
    // degrees) = 3.2679 to each side, and its position shifts x by 1. The cone volume reaches 2 +
    // 5 * sin(25 degrees) = 4.1131 sideways and 5 * cos(25 degrees) = 4.5315 upwards, as its
    // length runs along the slanted direction. The edge is padded by 0.1 in y and z. With its two
    // turns in the other order, the turned edge would end up along z.
    const Case cases[] = {
        {"box, random directions", ShapeType::Box, 1.0f, 25.0f, 5.0f, 0.5f, Vector3f(0, 0, 0), {-1, -3}, Vector3f(-3.5f, -3.5f, -3.5f), Vector3f(3.5f, 3.5f, 3.5f), {1, 3}},
        {"cone", ShapeType::Cone, 2.0f, 25.0f, 5.0f, 0.0f, Vector3f(1, 0, 0), {1, 3}, Vector3f(-2.2679f, -3.2679f, 0), Vector3f(4.2679f, 3.2679f, 3), {1, 3}},
        {"edge", ShapeType::SingleSidedEdge, 2.0f, 25.0f, 5.0f, 0.0f, Vector3f(0, 0, 0), {0, 0}, Vector3f(-2, -0.1f, -0.1f), Vector3f(2, 0.1f, 0.1f), {0, 0}},
        {"cone volume", ShapeType::ConeVolume, 2.0f, 25.0f, 5.0f, 0.0f, Vector3f(0, 0, 0), {0, 0}, Vector3f(-4.1131f, -4.1131f, 0), Vector3f(4.1131f, 4.1131f, 4.5315f), {0, 0}},
        {"hemisphere", ShapeType::Hemisphere, 1.0f, 25.0f, 5.0f, 0.0f, Vector3f(0, 0, 0), {0.5f, 2}, Vector3f(-3, -3, 0), Vector3f(3, 3, 3), {0.5f, 2}},
        // Turned about x first, then about z: the edge along x ends up along y, then the
        // emitter's y scale stretches it.
        {"turned edge", ShapeType::SingleSidedEdge, 2.0f, 25.0f, 5.0f, 0.0f, Vector3f(0, 0, 0), {0, 0}, Vector3f(-0.1f, -6, -0.1f), Vector3f(0.1f, 6, 0.1f), {0, 0},
            Vector3f(90, 0, 90), Vector3f(1, 3, 1)},
    };
    for (const Case& c : cases)
    {
        ShapeModule shape(kMemParticles);
        shape.type = c.type;
        shape.radius.value = c.radius;
        shape.angle = c.angle;
        shape.length = c.length;
        shape.randomDirectionAmount = c.randomDirection;
        shape.m_Position = c.position;
        shape.m_Rotation = c.rotation;
        // ComputeEmissionBounds may rewrite the travel, so it gets a copy that is compared
        // afterwards: the box's random directions turn -1 and -3 into 1 and 3, as they can point
        // either way.
        float travel[2] = {c.travel[0], c.travel[1]};
        Vector3f lo, hi;
        shape.ComputeEmissionBounds(lo, hi, c.emitterScale, travel);
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(c.lo[a], lo[a], 1e-3f) << c.name << " axis " << a;
            EXPECT_NEAR(c.hi[a], hi[a], 1e-3f) << c.name << " axis " << a;
        }
        EXPECT_EQ(c.travelAfter[0], travel[0]) << c.name;
        EXPECT_EQ(c.travelAfter[1], travel[1]) << c.name;
    }
}
}
