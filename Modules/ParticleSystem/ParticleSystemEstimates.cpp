// What a system's settings and modules allow before it runs.
#include "Modules/ParticleSystem/ParticleSystemEstimates.h"

#include "Modules/ParticleSystem/CurveIntegration.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

#include <algorithm>
#include <cmath>

// Judges a system from its settings and modules alone, without stepping it. One estimate gives a
// particle count, one decides whether the motion has a closed form, and one gives the box such
// particles can reach. The box relies on what the closed form test demands, such as a constant
// gravity modifier, so a module newly allowed there must also be covered in the box if it moves
// particles.
int ParticleSystemEstimates::EstimateParticleCount(const ParticleSystemModuleBlock& modules)
{
    const float lifetime = modules.initial.startLifetime.FindMaxValue();
    const EmissionModule& emission = modules.emission;
    // A rate over distance counts as if the emitter moved one unit a second. The sum is made in
    // double, as is the product with the lifetime below.
    const double rate = static_cast<double>(emission.rateOverTime.FindMaxValue()) + emission.rateOverDistance.FindMaxValue();
    int bursts = 0;
    // Takes each burst as the start of a window one lifetime long and keeps the fullest window.
    // With lifetime 5 and bursts of 30 at time 0 and 20 at time 3, the windows hold 50 and 20, so
    // 50 is kept.
    for (int i = 0; i < emission.burstCount; ++i)
    {
        int sum = 0;
        for (int j = i; j < emission.burstCount; ++j)
            if (j == i || emission.bursts[j].time <= emission.bursts[i].time + lifetime)
                sum += static_cast<int>(emission.bursts[j].countCurve.scalar);
        bursts = std::max(bursts, sum);
    }
    // Continuing that example with a rate of 10: ceil(5 * 10) + 50 = 100.
    const double estimate = std::ceil(static_cast<double>(lifetime) * rate) + bursts;
    // The cap keeps the value within int before the cast, for instance when an infinite lifetime
    // meets a positive rate.
    return static_cast<int>(std::min(estimate, 1e9));
}

namespace
{
// Constants always integrate exactly; curves when their polynomial form holds them.
bool IntegratesExactly(const MinMaxCurve& curve)
{
    if (curve.minMaxState != kMMCCurve && curve.minMaxState != kMMCTwoCurves)
        return true;
    // A split cubic is accepted at once, without the segment check on its curves.
    if (curve.IsSplitCubic())
        return true;
    if (curve.GetMaxCurve() == nullptr || SegmentedFitCheck(curve.GetMaxCurve()->curve) != 0)
        return false;
    // The lower curve matters only in the two-curve mode, where it must pass the same check as the
    // upper one.
    return curve.minMaxState != kMMCTwoCurves || (curve.GetMinCurve() != nullptr && SegmentedFitCheck(curve.GetMinCurve()->curve) == 0);
}
}

// Rejects on the first setting or module that rules the closed form out. Whatever isn't tested
// here doesn't prevent it, so a new module that needs stepping must be added.
bool ParticleSystemEstimates::ComputeProceduralOk(const ParticleSystemMainSettings& settings, const ParticleSystemModuleBlock& modules)
{
    if (settings.moveWithTransform != kSimulationSpaceLocal || settings.stopAction != kStopActionNone)
        return false;
    // Emission by distance depends on how the emitter moves, which can't be known from the elapsed
    // time.
    if (modules.emission.rateOverDistance.scalar != 0.0f)
        return false;
    const InitialModule& initial = modules.initial;
    // Gravity must be constant because EstimateBounds uses just the modifier's scalar.
    if (initial.gravityModifier.minMaxState != kMMCScalar || std::isinf(initial.startLifetime.scalar))
        return false;
    const ParticleSystemModuleBlock& m = modules;
    if (m.externalForces.enabled || m.clampVelocity.enabled || m.rotationBySpeed.enabled || m.collision.enabled || m.trigger.enabled || m.sub.enabled ||
        m.noise.enabled || m.trail.RecordsPerParticle())
        return false;
    if (m.shape.enabled && (m.shape.radius.mode != 0 || m.shape.arc.mode != 0))
        return false;
    // The x and y curves count only with separate axes; otherwise the single curve decides.
    if (m.rotation.enabled && (!IntegratesExactly(m.rotation.curve) || (m.rotation.separateAxes && (!IntegratesExactly(m.rotation.x) || !IntegratesExactly(m.rotation.y)))))
        return false;
    if (m.velocity.enabled && (!IntegratesExactly(m.velocity.x) || !IntegratesExactly(m.velocity.y) || !IntegratesExactly(m.velocity.z)))
        return false;
    const ForceModule& force = m.force;
    if (force.enabled && (force.randomizePerFrame || !IntegratesExactly(force.x) || !IntegratesExactly(force.y) || !IntegratesExactly(force.z)))
        return false;
    return true;
}

namespace
{
// The values a start curve can take; a constant is its one value.
std::pair<float, float> ValueRange(const MinMaxCurve& curve)
{
    return curve.minMaxState == kMMCScalar ? std::pair<float, float>(curve.scalar, curve.scalar) : curve.GetCurveRange();
}
}

void ParticleSystemEstimates::EstimateBounds(const ParticleSystemModuleBlock& modules, const ParticleSystemRuntimeState& playback, Vector3f& lo, Vector3f& hi)
{
    const InitialModule& initial = modules.initial;
    const std::pair<float, float> lifetime = ValueRange(initial.startLifetime);
    const std::pair<float, float> speed = ValueRange(initial.startSpeed);
    float travel[2] = {lifetime.first * speed.second, lifetime.second * speed.second};
    lo = hi = Vector3f(0, 0, 0);
    if (modules.shape.enabled)
        modules.shape.ComputeEmissionBounds(lo, hi, playback.shapeScale, travel);
    else
    {
        // From the origin along the emitter's forward axis.
        lo.z = std::min({0.0f, travel[0], travel[1]});
        // Zero takes part in both limits so the box keeps the origin: travels of 10 and 25 give z
        // from 0 to 25.
        hi.z = std::max({0.0f, travel[0], travel[1]});
    }
    // Each displacement adds to the others, so the box grows by each one's box; a newborn has
    // none yet, so each box holds the origin too.
    const float longest = initial.startLifetime.FindMaxValue();
    Matrix4x4f turn = playback.inverseSimulationMatrix;
    // Displacements are directions, so the matrix may turn and scale them but must not move them;
    // its translation is cleared.
    turn.Get(0, 3) = turn.Get(1, 3) = turn.Get(2, 3) = 0.0f;
    const auto grow = [&](const Vector3f& addLo, const Vector3f& addHi) {
        for (int a = 0; a < 3; ++a)
        {
            // A displacement from 2 to 6 raises the upper side by 6 and leaves the lower side
            // alone, because a newborn hasn't moved.
            lo[a] += std::min(addLo[a], 0.0f);
            hi[a] += std::max(addHi[a], 0.0f);
        }
    };
    Vector3f addLo, addHi;
    if (modules.velocity.enabled)
    {
        modules.velocity.CalculateDisplacementBounds(addLo, addHi, turn, longest);
        grow(addLo, addHi);
    }
    if (modules.force.enabled)
    {
        modules.force.GetBounds(addLo, addHi, turn, longest);
        grow(addLo, addHi);
    }
    // The closed form drops each particle by half the gravity times its age squared.
    const Vector3f fall = playback.inverseSimulationMatrix.MultiplyVector3(initial.GetGravity() * initial.gravityModifier.scalar) * (0.5f * longest * longest);
    float size = initial.startSize.FindMaxValue();
    if (initial.size3D)
        size = std::max({size, initial.startSizeY.FindMaxValue(), initial.startSizeZ.FindMaxValue()});
    // A negative size counts as 0, so it can't shrink the box.
    const float extent = 0.5f * std::max(size, 0.0f);
    for (int a = 0; a < 3; ++a)
    {
        // The extent is added on both sides even without gravity. A fall of -19.62 with extent 0.5
        // lowers this side by 20.12 and raises the other by 0.5.
        lo[a] += std::min(fall[a], 0.0f) - extent;
        hi[a] += std::max(fall[a], 0.0f) + extent;
    }
}
