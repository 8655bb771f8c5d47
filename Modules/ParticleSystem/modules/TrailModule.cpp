/*
 * Records the path of each chosen particle as a ring of timed points in the particle buffer, and
 * drops points once they outlive the trail lifetime. UpdatePerParticleTrails advances the module's
 * clock, which both stamps new points and decides which old ones expire. HoldDyingParticles reads
 * the same rings before dead particles are removed, so that a trail can outlast its particle's
 * life. The property bindings expose some of the settings under flat numbers, and registering,
 * reading and writing must agree on them.
 */
#include "Modules/ParticleSystem/modules/TrailModule.h"

#include "Modules/ParticleSystem/modules/ModuleCurveForms.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBindings.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"

#include <string>

TrailModule::TrailModule(MemLabelId label)
    : lifetime(label)
    , colorOverLifetime(label)
    , widthOverTrail(label)
    , colorOverTrail(label)
{
    // The plain settings have no initialisers in the class, so a field added there needs its value
    // in Reset.
    Reset();
}

void TrailModule::Reset()
{
    enabled = false;
    mode = TrailMode::PerParticle;
    ratio = 1.0f;
    // A fraction of the particle's start lifetime, not seconds: at 1 a point lasts as long as the
    // particle was given to live.
    lifetime.ResetToMode(kMMCScalar, 1.0f);
    minVertexDistance = 0.2f;
    textureMode = 0;
    ribbonCount = 1;
    worldSpace = false;
    dieWithParticles = true;
    sizeAffectsWidth = true;
    sizeAffectsLifetime = false;
    inheritParticleColor = true;
    generateLightingData = false;
    splitSubEmitterRibbons = false;
    colorOverLifetime.ResetToMode(0);
    widthOverTrail.ResetToMode(kMMCScalar, 1.0f);
    colorOverTrail.ResetToMode(0);
    resetRequested = false;
    clock = 0.0f;
}

void TrailModule::UpdatePerParticleTrails(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& p, size_t first, float dt)
{
    if (!p.UsesTrails())
        return;
    ParticleTrails& trails = p.trails;
    // Old points must go before new ones are added, or one trail could mix two coordinate spaces.
    // While the buffer keeps no trails the request stays pending, as the return above comes first.
    if (resetRequested)
    {
        trails.EmptyAll();
        resetRequested = false;
    }
    clock += dt;
    const bool toWorld = worldSpace && settings.moveWithTransform != kSimulationSpaceWorld;
    const float minimum2 = minVertexDistance * minVertexDistance;
    const bool current = p.usesCurrentSize;
    const int sizeAxes = p.uses3DSize ? 3 : 1;
    for (size_t i = first; i < p.Count(); ++i)
    {
        if (trails.count[i] > 0)
        {
            // The draw depends only on the seed and salt, so a particle keeps the same random
            // share of the curve from step to step.
            float life = lifetime.Evaluate(p.agePercent[i] * 0.01f, ParticleRandom01(p.randomSeed[i], kSaltTrailLifetime));
            if (sizeAffectsLifetime)
            {
                float size = 0.0f;
                for (int a = 0; a < sizeAxes; ++a)
                    size = std::max(size, (current ? p.currentSize[a] : p.startSize[a])[i]);
                life *= size;
            }
            // Dividing by the inverse start lifetime turns the fraction into seconds: 0.5 / 0.5
            // gives 1 second for a two-second particle.
            life /= p.invStartLifetime[i];
            // Points are stored in time order and share one life, so the loop can stop at the
            // first survivor.
            while (trails.count[i] > 0 && clock > trails.Point(i, trails.oldest[i]).time + life)
            {
                trails.oldest[i] = (trails.oldest[i] + 1) % trails.ringSize;
                --trails.count[i];
            }
        }
        // Expiry has already run, so particles skipped here still lose old points. Ratio 0 has its
        // own test because a draw of exactly 0 is not greater than it.
        if (ratio == 0.0f || ParticleRandom01(p.randomSeed[i], kSaltTrailRatio) > ratio || p.agePercent[i] >= 100.0f)
            continue;
        Vector3f position(p.position[0][i], p.position[1][i], p.position[2][i]);
        if (toWorld)
            position = playback.simulationMatrix.MultiplyPoint3(position);
        if (trails.count[i] > 0)
        {
            const TrailPoint& last = trails.Point(i, trails.newest[i]);
            const Vector3f d = position - Vector3f(last.x, last.y, last.z);
            // With a minimum of 0 a resting particle still adds nothing, since 0 <= 0.
            if (Dot(d, d) <= minimum2)
                continue;
        }
        // The ring size is shared, so one full ring doubles them all, 4 to 8 for a fifth point.
        // This must precede the step of newest, which would otherwise wrap onto the oldest point.
        if (trails.count[i] == trails.ringSize)
            trails.Resize(trails.capacity, static_cast<int>(trails.ringSize * 2));
        trails.newest[i] = (trails.newest[i] + 1) % trails.ringSize;
        trails.Point(i, trails.newest[i]) = TrailPoint {position.x, position.y, position.z, clock};
        ++trails.count[i];
    }
}

void TrailModule::HoldDyingParticles(ParticleBuffer& p, size_t first) const
{
    if (!p.UsesTrails() || dieWithParticles)
        return;
    for (size_t i = first; i < p.Count(); ++i)
    {
        // Exactly 100 is not held; only ages beyond it are handled here.
        if (p.agePercent[i] <= 100.0f)
            continue;
        if (p.trails.count[i] == 0)
        {
            // The trail is gone: the particle leaves with the next removal.
            p.agePercent[i] = 100.00001f;
            continue;
        }
        p.agePercent[i] = ParticleBuffer::kHeldForTrail;
        for (int a = 0; a < 3; ++a)
            p.velocity[a][i] = p.animatedVelocity[a][i] = 0.0f;
    }
}

namespace
{
// Null for any number outside the two gradient ranges, including 17 and 18, which are the width
// scalars.
MinMaxGradient* TrailGradient(TrailModule& m, int index)
{
    if (index >= 9 && index <= 16)
        return &m.colorOverLifetime;
    return index >= 19 && index <= 26 ? &m.colorOverTrail : nullptr;
}

// The index must be one TrailGradient accepts. Index 14 gives k = 5, the green of maxColor; index
// 22 gives k = 3, the alpha of minColor.
float& TrailChannel(MinMaxGradient& gradient, int index)
{
    const int k = (index - (index <= 16 ? 9 : 19));
    return (k < 4 ? gradient.minColor : gradient.maxColor)[k % 4];
}

// Valid for 5 to 8 only; the array order must match the registered paths.
bool& TrailBool(TrailModule& m, int index)
{
    bool* flags[] = {&m.dieWithParticles, &m.sizeAffectsWidth, &m.sizeAffectsLifetime, &m.inheritParticleColor};
    return *flags[index - 5];
}
}

void TrailModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    AddPropertyBinding(table, "TrailModule.enabled", true, 0);
    AddPropertyBinding(table, "TrailModule.ratio", false, 1);
    AddPropertyBinding(table, "TrailModule.lifetime.scalar", false, 2);
    AddPropertyBinding(table, "TrailModule.lifetime.minScalar", false, 3);
    AddPropertyBinding(table, "TrailModule.minVertexDistance", false, 4);
    AddPropertyBinding(table, "TrailModule.dieWithParticles", true, 5);
    AddPropertyBinding(table, "TrailModule.sizeAffectsWidth", true, 6);
    AddPropertyBinding(table, "TrailModule.sizeAffectsLifetime", true, 7);
    AddPropertyBinding(table, "TrailModule.inheritParticleColor", true, 8);
    // The loop hands out 9 to 16 for colorOverLifetime, 17 and 18 for the width and 19 to 26 for
    // colorOverTrail. Reordering the names would break the fixed ranges used elsewhere.
    int index = 9;
    for (const char* gradient : {"colorOverLifetime", "widthOverTrail", "colorOverTrail"})
    {
        if (std::string(gradient) == "widthOverTrail")
        {
            AddPropertyBinding(table, "TrailModule.widthOverTrail.scalar", false, index++);
            AddPropertyBinding(table, "TrailModule.widthOverTrail.minScalar", false, index++);
            continue;
        }
        for (const char* color : {"minColor", "maxColor"})
            for (const char* channel : {"r", "g", "b", "a"})
                AddPropertyBinding(table, (std::string("TrailModule.") + gradient + "." + color + "." + channel).c_str(), false, index++);
    }
}

float TrailModulePropertyBindings::ReadModuleValue(TrailModule& m, int index) const
{
    switch (index)
    {
    case 0:
        return m.enabled ? 1.0f : 0.0f;
    case 1:
        return m.ratio;
    case 2:
        return m.lifetime.scalar;
    case 3:
        return m.lifetime.minScalar;
    case 4:
        return m.minVertexDistance;
    case 17:
        return m.widthOverTrail.scalar;
    case 18:
        return m.widthOverTrail.minScalar;
    default:
        break;
    }
    if (index >= 5 && index <= 8)
        return TrailBool(m, index) ? 1.0f : 0.0f;
    if (MinMaxGradient* gradient = TrailGradient(m, index))
        return TrailChannel(*gradient, index);
    return 0.0f;
}

// Applies the same limits as Transfer, so bound values obey the same ranges as read ones; unknown
// numbers change nothing.
void TrailModulePropertyBindings::WriteModuleValue(TrailModule& m, int index, float value) const
{
    switch (index)
    {
    case 0:
        m.enabled = BoundBool(value);
        return;
    case 1:
        m.ratio = std::clamp(value, 0.0f, 1.0f);
        return;
    case 2:
    case 3:
        (index == 2 ? m.lifetime.scalar : m.lifetime.minScalar) = value;
        m.lifetime.ClampScalars(0.0f, 1.0f);
        return;
    case 4:
        // A negative distance would become positive when squared: -1 would act as a spacing of 1.
        m.minVertexDistance = std::max(value, 0.0f);
        return;
    case 17:
    case 18:
        (index == 17 ? m.widthOverTrail.scalar : m.widthOverTrail.minScalar) = value;
        m.widthOverTrail.ClampScalars(0.0f, INFINITY);
        return;
    default:
        break;
    }
    if (index >= 5 && index <= 8)
        TrailBool(m, index) = BoundBool(value);
    else if (MinMaxGradient* gradient = TrailGradient(m, index))
        TrailChannel(*gradient, index) = value;
}
