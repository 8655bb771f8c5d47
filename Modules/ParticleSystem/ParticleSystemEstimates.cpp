// What a system's settings and modules allow before it runs.
#include "Modules/ParticleSystem/ParticleSystemEstimates.h"

#include "Modules/ParticleSystem/CurveIntegration.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"

#include <algorithm>
#include <cmath>

int ParticleSystemEstimates::EstimateParticleCount(const ParticleSystemModuleBlock& modules)
{
    const float lifetime = modules.initial.startLifetime.FindMaxValue();
    const EmissionModule& emission = modules.emission;
    const double rate = static_cast<double>(emission.rateOverTime.FindMaxValue()) + emission.rateOverDistance.FindMaxValue();
    int bursts = 0;
    for (int i = 0; i < emission.burstCount; ++i)
    {
        int sum = 0;
        for (int j = i; j < emission.burstCount; ++j)
            if (j == i || emission.bursts[j].time <= emission.bursts[i].time + lifetime)
                sum += static_cast<int>(emission.bursts[j].countCurve.scalar);
        bursts = std::max(bursts, sum);
    }
    const double estimate = std::ceil(static_cast<double>(lifetime) * rate) + bursts;
    return static_cast<int>(std::min(estimate, 1e9));
}

namespace
{
// Constants always integrate exactly; curves when their polynomial form holds them.
bool IntegratesExactly(const MinMaxCurve& curve)
{
    if (curve.minMaxState != kMMCCurve && curve.minMaxState != kMMCTwoCurves)
        return true;
    if (curve.IsSplitCubic())
        return true;
    if (curve.GetMaxCurve() == nullptr || SegmentedFitCheck(curve.GetMaxCurve()->curve) != 0)
        return false;
    return curve.minMaxState != kMMCTwoCurves || (curve.GetMinCurve() != nullptr && SegmentedFitCheck(curve.GetMinCurve()->curve) == 0);
}
}

bool ParticleSystemEstimates::ComputeProceduralOk(const ParticleSystemMainSettings& settings, const ParticleSystemModuleBlock& modules)
{
    if (settings.moveWithTransform != kSimulationSpaceLocal || settings.stopAction != kStopActionNone)
        return false;
    if (modules.emission.rateOverDistance.scalar != 0.0f)
        return false;
    const InitialModule& initial = modules.initial;
    if (initial.gravityModifier.minMaxState != kMMCScalar || std::isinf(initial.startLifetime.scalar))
        return false;
    const ParticleSystemModuleBlock& m = modules;
    if (m.externalForces.enabled || m.clampVelocity.enabled || m.rotationBySpeed.enabled || m.collision.enabled || m.trigger.enabled || m.sub.enabled ||
        m.noise.enabled || m.trail.RecordsPerParticle())
        return false;
    if (m.shape.enabled && (m.shape.radius.mode != 0 || m.shape.arc.mode != 0))
        return false;
    if (m.rotation.enabled && (!IntegratesExactly(m.rotation.curve) || (m.rotation.separateAxes && (!IntegratesExactly(m.rotation.x) || !IntegratesExactly(m.rotation.y)))))
        return false;
    if (m.velocity.enabled && (!IntegratesExactly(m.velocity.x) || !IntegratesExactly(m.velocity.y) || !IntegratesExactly(m.velocity.z)))
        return false;
    const ForceModule& force = m.force;
    if (force.enabled && (force.randomizePerFrame || !IntegratesExactly(force.x) || !IntegratesExactly(force.y) || !IntegratesExactly(force.z)))
        return false;
    return true;
}
