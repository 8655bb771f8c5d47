/*
 * Pushes particles by the scene's wind zones. PrepareWind empties a snapshot and stamps its time,
 * GatherWind then adds an entry for each zone, and Apply turns the entries into changes of
 * velocity. That order matters, since the pulse is computed from the stamped time and entries are
 * only appended. Apply reads the snapshot and not the zones, and ReleaseWind gives the snapshot's
 * memory back. The bindings at the end expose the module's two settings as numbers.
 */
#include "Modules/ParticleSystem/modules/ExternalForcesModule.h"

#include "Modules/ParticleSystem/modules/ModuleCurveForms.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBindings.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Wind/WindZone.h"

#include <algorithm>
#include <cmath>

ExternalForcesModule::ExternalForcesModule(MemLabelId)
{
    Reset();
}

void ExternalForcesModule::Reset()
{
    enabled = false;
    multiplier = 1.0f;
}

void ExternalForcesModule::PrepareWind(WindSnapshot& wind)
{
    const WindZoneList& zones = GetWindZoneList();
    wind.entries.clear();
    wind.entries.reserve(zones.size_slow());
    TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the clock stands at 0, where the pulse is at its peak.
    wind.time = time != nullptr ? static_cast<float>(time->GetTimeSinceLevelLoad()) : 0.0f;
}

// The three cosines sum to between -3 and 3, so the strength stays within main x (1 ± 0.999 x
// magnitude). The fastest one repeats every 2 / frequency seconds, for example every 4 s at 0.5.
float ExternalForcesModule::PulsedStrength(float main, float magnitude, float frequency, float t)
{
    const float x = t * 3.1415927f * frequency;
    return main * (1.0f + magnitude * 0.333f * (std::cos(x) + std::cos(0.375f * x) + std::cos(0.05f * x)));
}

void ExternalForcesModule::GatherWind(WindSnapshot& wind)
{
    const WindZoneList& zones = GetWindZoneList();
    for (const ListNode<WindZone>* node = zones.begin(); node != zones.end(); node = node->GetNext())
    {
        const WindZone& zone = *node->GetData();
        const Matrix4x4f m = zone.GetGameObject().GetTransform().GetLocalToWorldMatrix();
        WindSnapshotEntry entry;
        entry.position = m.GetPosition();
        // The zone's z axis in world space, not normalized: a zone scaled by 3 along z pushes
        // three times as hard.
        entry.direction = Vector3f(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2));
        entry.mode = zone.mode;
        entry.radius = zone.radius;
        entry.strength = PulsedStrength(zone.windMain, zone.windPulseMagnitude, zone.windPulseFrequency, wind.time);
        wind.entries.push_back(entry);
    }
}

void ExternalForcesModule::ReleaseWind(WindSnapshot& wind)
{
    wind.entries.clear_dealloc();
}

// Changes the velocities of [first, end) only. steps, when given, holds one step per particle
// counted from first, so particle first reads steps[0]. The enabled flag is not looked at here.
void ExternalForcesModule::Apply(const WindSnapshot& wind, const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& p,
    size_t first, size_t end, const float* steps, float step) const
{
    const Vector3f centre = (playback.boundsMin + playback.boundsMax) * 0.5f;
    const Vector3f half = (playback.boundsMax - playback.boundsMin) * 0.5f;
    const bool world = settings.moveWithTransform == kSimulationSpaceWorld;
    const Matrix4x4f& m = world ? Matrix4x4f::identity : playback.inverseSimulationMatrix;
    for (const WindSnapshotEntry& entry : wind.entries)
    {
        // The wind is brought into the space the particles are simulated in. The position goes
        // through as a point; the direction goes through as a vector, so the matrix's translation
        // does not bend it.
        const Vector3f position = m.MultiplyPoint3(entry.position);
        const Vector3f direction = m.MultiplyVector3(entry.direction);
        const float k = entry.strength * multiplier;
        if (entry.mode == WindZone::kDirectional)
        {
            for (size_t i = first; i < end; ++i)
            {
                const float push = k * (steps != nullptr ? steps[i - first] : step);
                for (int a = 0; a < 3; ++a)
                    p.velocity[a][i] += direction[a] * push;
            }
        }
        else if (entry.mode == WindZone::kSpherical)
        {
            // One test of the system's bounds spares the loop over the particles when the sphere
            // cannot reach them.
            if (!IntersectAABBSphere(AABB(centre, half), Sphere(position, entry.radius)))
                continue;
            for (size_t i = first; i < end; ++i)
            {
                const Vector3f v(position.x - p.position[0][i], position.y - p.position[1][i], position.z - p.position[2][i]);
                const float q = Dot(v, v);
                // At the centre there is no direction to push in, and the division by length below
                // would fail.
                if (q <= 1e-30f)
                    continue;
                const float length = std::sqrt(q);
                // The push falls from full near the centre to 0 at the radius and beyond: 5 units
                // out of 10 leaves 1 - 0.25 = 0.75.
                const float fall = std::clamp(length / entry.radius, 0.0f, 1.0f);
                const float push = k * (steps != nullptr ? steps[i - first] : step) * (1.0f - fall * fall);
                // v points from the particle to the zone, so a positive strength pulls inwards and
                // a negative multiplier pushes out.
                for (int a = 0; a < 3; ++a)
                    p.velocity[a][i] += v[a] / length * push;
            }
        }
    }
}

// The last numbers, 0 and 1, are the indexes that the read and write functions below switch on, so
// the three must agree.
void ExternalForcesModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    AddPropertyBinding(table, "ExternalForcesModule.enabled", true, 0);
    AddPropertyBinding(table, "ExternalForcesModule.multiplier", false, 1);
}

float ExternalForcesModulePropertyBindings::ReadModuleValue(ExternalForcesModule& m, int index) const
{
    return index == 0 ? (m.enabled ? 1.0f : 0.0f) : index == 1 ? m.multiplier
                                                               : 0.0f;
}

// An index other than 0 or 1 changes nothing, just as reading it gives 0.
void ExternalForcesModulePropertyBindings::WriteModuleValue(ExternalForcesModule& m, int index, float value) const
{
    if (index == 0)
        m.enabled = BoundBool(value);
    else if (index == 1)
        m.multiplier = value;
}
