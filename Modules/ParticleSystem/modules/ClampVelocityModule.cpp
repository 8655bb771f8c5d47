/*
 * Slows particles in two passes over a range: first a pull towards a speed limit, then a drag that
 * takes speed off. Both passes act on velocity plus animated velocity and write back only the
 * velocity part, so TotalVelocity and StoreTotalVelocity belong together as a pair. Random picks
 * come from each particle's own seed, so its choice of limit and drag repeats for as long as the
 * seed does. The binding code at the end reaches the same settings through a numeric index.
 */
#include "Modules/ParticleSystem/modules/ClampVelocityModule.h"

#include "Modules/ParticleSystem/modules/ModuleCurveForms.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBindings.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"

#include <cmath>

ClampVelocityModule::ClampVelocityModule(MemLabelId label)
    : x(label)
    , y(label)
    , z(label)
    , magnitude(label)
    , drag(label)
{
    Reset();
}

void ClampVelocityModule::Reset()
{
    enabled = false;
    for (MinMaxCurve* limit : {&x, &y, &z, &magnitude})
        limit->ResetToMode(kMMCScalar, 1.0f);
    drag.ResetToMode(kMMCScalar, 0.0f);
    inWorldSpace = false;
    separateAxis = false;
    multiplyDragByParticleSize = true;
    multiplyDragByParticleVelocity = true;
    dampen = 0.0f;
}

void ClampVelocityModule::Clamp()
{
    // Limits are compared with absolute speeds, so they can't be negative; infinity leaves them
    // open above.
    for (MinMaxCurve* limit : {&x, &y, &z, &magnitude})
        limit->ClampScalars(0.0f, INFINITY);
    dampen = std::clamp(dampen, 0.0f, 1.0f);
    drag.ClampScalars(0.0f, 100000.0f);
}

namespace
{
// The velocity the module acts on: velocity and animated velocity together.
Vector3f TotalVelocity(const ParticleBuffer& p, size_t i)
{
    return Vector3f(p.velocity[0][i] + p.animatedVelocity[0][i], p.velocity[1][i] + p.animatedVelocity[1][i], p.velocity[2][i] + p.animatedVelocity[2][i]);
}

void StoreTotalVelocity(ParticleBuffer& p, size_t i, const Vector3f& v)
{
    // The animated part stays as it is: with velocity 3 and animated velocity 2, storing a total
    // of 4 leaves velocity at 2.
    for (int a = 0; a < 3; ++a)
        p.velocity[a][i] = v[a] - p.animatedVelocity[a][i];
}

float PullTowards(float speed, float limit, float share)
{
    // Speeds at or under the limit pass unchanged; speed 8 with limit 5 and share 0.5 gives 6.5.
    return speed > limit ? speed + share * (limit - speed) : speed;
}
}

void ClampVelocityModule::Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& p, size_t first, size_t end, float dt) const
{
    if (dampen > 0.0f)
    {
        // Makes the damping independent of the step length. At dt = 1/30 the share equals dampen;
        // with dampen 0.5, two steps of 1/60 take 0.293 each and leave half of the excess, as one
        // step of 1/30 does.
        const float share = 1.0f - std::pow(1.0f - dampen, 30.0f * dt);
        if (separateAxis)
        {
            const bool world = settings.moveWithTransform == kSimulationSpaceWorld;
            const bool turn = inWorldSpace != world;
            const Matrix4x4f& into = world ? playback.simulationMatrix : playback.inverseSimulationMatrix;
            const Matrix4x4f& back = world ? playback.inverseSimulationMatrix : playback.simulationMatrix;
            const MinMaxCurve* const axes[3] = {&x, &y, &z};
            WithCurveForm(x, [&](auto form) {
                constexpr CurveForm kForm = decltype(form)::value;
                for (size_t i = first; i < end; ++i)
                {
                    // One generator per particle gives x, y and z separate draws in that order;
                    // reordering the axis loop would change which number each limit gets.
                    XorShift128 seeded = XorShift128::FromSeed(p.randomSeed[i] + kSaltClampVelocity);
                    const float t = p.agePercent[i] * 0.01f;
                    Vector3f v = TotalVelocity(p, i);
                    if (turn)
                        v = into.MultiplyVector3(v);
                    for (int a = 0; a < 3; ++a)
                    {
                        const float limit = CurveValue<kForm>(*axes[a], t, seeded.NextFloat());
                        v[a] = std::copysign(PullTowards(std::fabs(v[a]), limit, share), v[a]);
                    }
                    if (turn)
                        v = back.MultiplyVector3(v);
                    StoreTotalVelocity(p, i, v);
                }
            });
        }
        else
            WithCurveForm(magnitude, [&](auto form) {
                constexpr CurveForm kForm = decltype(form)::value;
                for (size_t i = first; i < end; ++i)
                {
                    const float limit = CurveValue<kForm>(magnitude, p.agePercent[i] * 0.01f, ParticleRandom01(p.randomSeed[i], kSaltClampVelocity));
                    const Vector3f v = TotalVelocity(p, i);
                    const float q = Dot(v, v);
                    const float s = q > 0.0f ? std::sqrt(q) : 0.0f;
                    // A total velocity too short to normalize gets a zero direction, so it is
                    // stored as a full stop.
                    const Vector3f d = q > 1e-30f ? v / s : Vector3f(0, 0, 0);
                    StoreTotalVelocity(p, i, d * PullTowards(s, limit, share));
                }
            });
    }
    if (drag.scalar == 0.0f)
        return;
    const bool current = p.usesCurrentSize;
    const int sizeAxes = p.uses3DSize ? 3 : 1;
    WithCurveForm(drag, [&](auto form) {
        constexpr CurveForm kForm = decltype(form)::value;
        for (size_t i = first; i < end; ++i)
        {
            const float k = CurveValue<kForm>(drag, p.agePercent[i] * 0.01f, ParticleRandom01(p.randomSeed[i], kSaltDrag));
            const Vector3f v = TotalVelocity(p, i);
            const float s = std::sqrt(Dot(v, v));
            float size = 0.0f;
            for (int a = 0; a < sizeAxes; ++a)
                size = std::max(size, (current ? p.currentSize[a] : p.startSize[a])[i]);
            const float r = size * 0.5f;
            const float area = 3.1415927f * r * r;
            const float c = k * (multiplyDragByParticleSize ? area : 1.0f) * (multiplyDragByParticleVelocity ? s * s : 1.0f);
            // Drag can stop a particle but not reverse it. With k = 0.1, size 2, speed 4 and both
            // multipliers on, c is 0.1 * 3.14 * 16 = 5.03, so a dt of 0.02 takes off about 0.1.
            const float slowed = std::max(0.0f, s - c * dt);
            StoreTotalVelocity(p, i, s > 1e-15f ? v / s * slowed : Vector3f(0, 0, 0));
        }
    });
}

namespace
{
// Indices 1 to 8 hold two entries per curve, scalar then minScalar: index 5 gives (5 - 1) / 2 = 2,
// the scalar of z, and index 6 its minScalar. The callers handle 0 and 9 themselves; null means
// that no curve has the index.
MinMaxCurve* ClampCurve(ClampVelocityModule& m, int index)
{
    MinMaxCurve* curves[] = {&m.x, &m.y, &m.z, &m.magnitude};
    if (index >= 1 && index <= 8)
        return curves[(index - 1) / 2];
    return index == 10 || index == 11 ? &m.drag : nullptr;
}

bool IsMinimum(int index)
{
    return index == 11 || (index <= 8 && (index - 1) % 2 == 1);
}
}

void ClampVelocityModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    // The indices given here are what ClampCurve, IsMinimum and the read and write methods decode,
    // so they have to change together.
    AddPropertyBinding(table, "ClampVelocityModule.enabled", true, 0);
    const char* const curves[] = {"x", "y", "z", "magnitude"};
    AddCurvePaths(table, "ClampVelocityModule", curves, 1);
    AddPropertyBinding(table, "ClampVelocityModule.dampen", false, 9);
    AddPropertyBinding(table, "ClampVelocityModule.drag.scalar", false, 10);
    AddPropertyBinding(table, "ClampVelocityModule.drag.minScalar", false, 11);
}

float ClampVelocityModulePropertyBindings::ReadModuleValue(ClampVelocityModule& m, int index) const
{
    if (index == 0)
        return m.enabled ? 1.0f : 0.0f;
    if (index == 9)
        return m.dampen;
    if (MinMaxCurve* curve = ClampCurve(m, index))
        return IsMinimum(index) ? curve->minScalar : curve->scalar;
    return 0.0f;
}

void ClampVelocityModulePropertyBindings::WriteModuleValue(ClampVelocityModule& m, int index, float value) const
{
    if (index == 0)
        m.enabled = BoundBool(value);
    else if (index == 9)
        m.dampen = std::clamp(value, 0.0f, 1.0f);
    else if (MinMaxCurve* curve = ClampCurve(m, index))
    {
        (IsMinimum(index) ? curve->minScalar : curve->scalar) = value;
        // Repeats the ranges of Clamp, since a bound write doesn't go through it.
        curve->ClampScalars(0.0f, index >= 10 ? 100000.0f : INFINITY);
    }
}
