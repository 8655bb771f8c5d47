/*
 * Counts the particles to emit, fills in their starting values and applies gravity, inherited
 * velocity and force to them. EmissionModule turns a stretch of time or distance into a count, and
 * InitialModule writes new particles in blocks of four lanes. In a step, InitialModule::Update
 * clears the animated velocity that InheritVelocityModule::Update adds to, so it has to run first.
 * Many per-particle random values are derived again from the stored seed and a salt, which keeps
 * them the same from step to step. Other draws advance a generator, so changing their order
 * changes the results.
 */
#include "Modules/ParticleSystem/modules/ParticleModules.h"

#include "Modules/ParticleSystem/CurveIntegration.h"
#include "Modules/ParticleSystem/modules/ModuleCurveForms.h"

#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <atomic>
#include <cmath>

// The curves receive just their memory label here; Reset supplies all the values, so a new module
// and a reset one start out alike.
InitialModule::InitialModule(MemLabelId label)
    : startLifetime(label)
    , startSpeed(label)
    , startColor(label)
    , startSize(label)
    , startSizeY(label)
    , startSizeZ(label)
    , startRotationX(label)
    , startRotationY(label)
    , startRotation(label)
    , gravityModifier(label)
{
    Reset();
}

void InitialModule::Reset()
{
    enabled = true;
    startLifetime.ResetToMode(kMMCScalar, 5.0f);
    startSpeed.ResetToMode(kMMCScalar, 5.0f);
    startColor.ResetToMode(0);
    startSize.ResetToMode(kMMCScalar, 1.0f);
    startSizeY.ResetToMode(kMMCScalar, 1.0f);
    startSizeZ.ResetToMode(kMMCScalar, 1.0f);
    startRotationX.ResetToMode(kMMCScalar, 0.0f);
    startRotationY.ResetToMode(kMMCScalar, 0.0f);
    startRotation.ResetToMode(kMMCScalar, 0.0f);
    gravityModifier.ResetToMode(kMMCScalar, 0.0f);
    randomizeRotationDirection = 0.0f;
    maxNumParticles = 1000;
    size3D = false;
    rotation3D = false;
    inherited = InheritedStartValues();
    legacyInheritVelocity = 0.0f;
}

// Brings the settings back into the ranges the start and update code relies on. Call it after
// values change from outside, since the evaluation methods don't repeat most of these limits.
void InitialModule::Clamp()
{
    // The lower limit keeps lifetimes above 0, because starting a particle stores the reciprocal
    // of its lifetime.
    startLifetime.ClampScalars(0.0001f, INFINITY);
    startSpeed.ClampScalars(-100000.0f, 100000.0f);
    for (MinMaxCurve* size : {&startSize, &startSizeY, &startSizeZ})
        size->ClampScalars(0.0f, 100000.0f);
    // Rotations have no limits, as any angle is valid, but their polynomial form still has to
    // match the edited curve.
    for (MinMaxCurve* rotation : {&startRotationX, &startRotationY, &startRotation})
        rotation->BuildPolynomialForm();
    gravityModifier.ClampScalars(-100000.0f, 100000.0f);
    randomizeRotationDirection = std::clamp(randomizeRotationDirection, 0.0f, 1.0f);
    maxNumParticles = std::max(maxNumParticles, 0);
}

// Returns world-space gravity without the modifier applied; Update multiplies it in. A zero scalar
// gives a zero vector before the physics module is even asked.
Vector3f InitialModule::GetGravity() const
{
    if (gravityModifier.scalar == 0.0f)
        return Vector3f(0, 0, 0);
    if (IPhysics* physics = GetIPhysics())
    {
        float gravity[3];
        physics->GetGravity(gravity);
        return Vector3f(gravity[0], gravity[1], gravity[2]);
    }
    // The exchange returns the previous value, so one caller logs the warning even if several
    // threads arrive together, and later calls stay silent.
    static std::atomic<bool> s_Warned {false};
    if (!s_Warned.exchange(true))
        LogString("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default value  of 9.81m/sec/sec for gravity. Disable stripping in "
                  "Player Settings to fix this.",
            0, "", 65, kLogModeWarning);
    return Vector3f(0, -9.81f, 0);
}

// Writes the starting size of the four lanes at `block`. All four are written even when fewer
// particles are wanted, so the arrays need room up to block + 3. Each separate axis takes its own
// four random values, in the order x, y, z.
void InitialModule::StartSizes(ParticleBuffer& p, size_t block, float t, const InheritedStartValues& values)
{
    const bool has3DSize = p.uses3DSize;
    float r[4];
    random.NextFloat(r);
    float sizeX[4];
    for (int lane = 0; lane < 4; ++lane)
    {
        // The curve's value is floored at 0 before the inherited scale is applied, so a curve
        // dipping to -0.5 gives size 0.
        sizeX[lane] = std::max(0.0f, startSize.Evaluate(t, r[lane])) * values.sizeScale.x;
        p.startSize[0][block + lane] = sizeX[lane];
    }
    if (has3DSize)
    {
        // Without separate axes, y and z are derived from the x result and no further random
        // values are drawn.
        if (size3D)
        {
            random.NextFloat(r);
            for (int lane = 0; lane < 4; ++lane)
                p.startSize[1][block + lane] = std::max(0.0f, startSizeY.Evaluate(t, r[lane])) * values.sizeScale.y;
            random.NextFloat(r);
            for (int lane = 0; lane < 4; ++lane)
                p.startSize[2][block + lane] = std::max(0.0f, startSizeZ.Evaluate(t, r[lane])) * values.sizeScale.z;
        }
        else
            for (int lane = 0; lane < 4; ++lane)
            {
                p.startSize[1][block + lane] = std::max(0.0f, sizeX[lane]) * values.sizeScale.y;
                p.startSize[2][block + lane] = std::max(0.0f, sizeX[lane]) * values.sizeScale.z;
            }
    }
    // The current size is a separate array that exists for some buffers only; it starts out equal
    // to the start size on the axes in use.
    if (p.usesCurrentSize)
        for (int a = 0; a < (has3DSize ? 3 : 1); ++a)
            for (int lane = 0; lane < 4; ++lane)
                p.currentSize[a][block + lane] = p.startSize[a][block + lane];
}

// Writes the starting rotation of four lanes, z first because it is used in both the flat and the
// 3D case. `spin` holds one random value per lane and decides the direction; the sign turns the
// inherited offset around as well as the curve's angle.
void InitialModule::StartRotations(ParticleBuffer& p, size_t block, float t, const float (&spin)[4], const InheritedStartValues& values)
{
    const bool has3DRotation = p.uses3DRotation;
    float r[4];
    float sign[4];
    // The setting acts as the share of particles turned the other way: at 0.25, a spin of 0.6
    // gives 1 and a spin of 0.1 gives -1.
    for (int lane = 0; lane < 4; ++lane)
        sign[lane] = spin[lane] > randomizeRotationDirection ? 1.0f : -1.0f;
    random.NextFloat(r);
    for (int lane = 0; lane < 4; ++lane)
        p.rotation[2][block + lane] = sign[lane] * (startRotation.Evaluate(t, r[lane]) + values.rotationOffset.z);
    if (has3DRotation)
    {
        // A buffer may store three axes although this module sets just z; x and y must then be
        // zeroed, or they would keep whatever the slots held before.
        if (rotation3D)
        {
            random.NextFloat(r);
            for (int lane = 0; lane < 4; ++lane)
                p.rotation[0][block + lane] = sign[lane] * (startRotationX.Evaluate(t, r[lane]) + values.rotationOffset.x);
            random.NextFloat(r);
            for (int lane = 0; lane < 4; ++lane)
                p.rotation[1][block + lane] = sign[lane] * (startRotationY.Evaluate(t, r[lane]) + values.rotationOffset.y);
        }
        else
            for (int lane = 0; lane < 4; ++lane)
                p.rotation[0][block + lane] = p.rotation[1][block + lane] = 0.0f;
    }
    // With flat rotation the loop starts at axis 2, so x and y are not touched.
    if (p.UsesAngularVelocity())
        for (int a = has3DRotation ? 0 : 2; a < 3; ++a)
            for (int lane = 0; lane < 4; ++lane)
                p.angularVelocity[a][block + lane] = 0.0f;
}

// Starts the particles from index `first` up to `count`, which is an end index and not a number of
// particles. Whole blocks are written, so with first 0 and count 6 the lanes 0 to 7 are filled and
// the arrays must have room for them. Particles begin at the emitter's origin with age 0.
void InitialModule::Start(ParticleBuffer& p, const ParticleEmissionFrame& emission, size_t first, size_t count)
{
    const Matrix4x4f& m = emission.frame;
    const Vector3f origin = m.GetPosition();
    Vector3f forward(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2));
    const float forwardLength2 = Dot(forward, forward);
    // A frame scaled to almost nothing has no usable direction; the zero vector avoids a division
    // by 0. Otherwise the starting velocity has length 1, with no start speed in it yet.
    forward = forwardLength2 > 1e-30f ? forward / std::sqrt(forwardLength2) : Vector3f(0, 0, 0);
    const float t = emission.normalizedTime;
    for (size_t block = first; block < count; block += 4)
    {
        uint32_t seeds[4];
        float r[4];
        random.Next(seeds);
        float spin[4];
        for (int lane = 0; lane < 4; ++lane)
        {
            const size_t i = block + lane;
            for (int a = 0; a < 3; ++a)
            {
                p.position[a][i] = origin[a];
                p.velocity[a][i] = forward[a];
                p.animatedVelocity[a][i] = 0.0f;
            }
            p.agePercent[i] = 0.0f;
            p.randomSeed[i] = seeds[lane];
            // The spin value comes from the particle's seed and not from the generator, so it
            // takes no extra draw.
            spin[lane] = ParticleRandom01(seeds[lane], kSaltSpin);
        }
        random.NextFloat(r);
        for (int lane = 0; lane < 4; ++lane)
        {
            // The floor is applied after the inherited scale, since a scale of 0 would otherwise
            // make the reciprocal infinite.
            const float lifetime = std::max(startLifetime.Evaluate(t, r[lane]) * inherited.lifetimeScale, 0.00001f);
            p.invStartLifetime[block + lane] = 1.0f / lifetime;
        }
        StartSizes(p, block, t, inherited);
        StartRotations(p, block, t, spin, inherited);
        StartColorsAndAxes(p, block, t, inherited, Vector3f(0, 0, 0));
    }
}

// Finishes a block with the emitter velocity, colour and rotation axis. The emitter velocity and
// the axis are skipped if the buffer doesn't keep those arrays; the colour's random values are
// drawn regardless.
void InitialModule::StartColorsAndAxes(ParticleBuffer& p, size_t block, float t, const InheritedStartValues& values, const Vector3f& emitterVelocity)
{
    if (p.UsesEmitterVelocityAtBirth())
        for (int a = 0; a < 3; ++a)
            for (int lane = 0; lane < 4; ++lane)
                p.emitterVelocityAtBirth[a][block + lane] = emitterVelocity[a];
    float r[4];
    random.NextFloat(r);
    float times[4] = {t, t, t, t};
    uint32_t colors[4];
    startColor.Evaluate4(times, r, colors);
    // The colour drawn from the start gradient is tinted by the inherited colour.
    for (int lane = 0; lane < 4; ++lane)
        p.color[block + lane] = MultiplyColor32(colors[lane], values.color);
    if (p.UsesAxisOfRotation())
    {
        const Vector3f& axis = values.axisOfRotation;
        // An axis of almost no length can't define a rotation, so z takes its place.
        const Vector3f use = Dot(axis, axis) > 0.00001f ? axis : Vector3f(0, 0, 1);
        for (int a = 0; a < 3; ++a)
            for (int lane = 0; lane < 4; ++lane)
                p.axisOfRotation[a][block + lane] = use[a];
    }
}

// Starts one pending batch whose particles may already have aged, appending them at `count` and
// advancing it. Unlike Start, it works out each particle's age from the batch and can drop blocks
// that have already died.
void InitialModule::StartBatch(const ParticleSystemMainSettings& settings, ParticleBuffer& p, const Matrix4x4f& frame, const Vector3f& emitterVelocity,
    const PendingEmission& batch, size_t& count)
{
    const Vector3f origin = frame.GetPosition();
    Vector3f forward(frame.Get(0, 2), frame.Get(1, 2), frame.Get(2, 2));
    const float forwardLength2 = Dot(forward, forward);
    forward = forwardLength2 > 1e-30f ? forward / std::sqrt(forwardLength2) : Vector3f(0, 0, 0);
    const float t = batch.time / settings.lengthInSec;
    // A batch takes none of a parent's values.
    const InheritedStartValues none;
    size_t remainingCount = batch.count;
    // Both counters advance in the loop header, so they also move on when a dead block is skipped
    // with `continue`.
    for (uint32_t first = 0; first < batch.count; first += 4, remainingCount -= std::min<size_t>(remainingCount, 4))
    {
        float r[4];
        random.NextFloat(r);
        float lifetime[4];
        float remaining[4];
        bool anyAlive = false;
        for (int lane = 0; lane < 4; ++lane)
        {
            const int64_t index = int64_t(first) + lane;
            lifetime[lane] = std::max(0.000001f, startLifetime.Evaluate(t, r[lane]));
            // Lanes below laneCount are spread over the step. With accumulator 0.5 and spacing
            // 0.1, indices 0, 1 and 2 get offsets 0.05, 0.15 and 0.25; later indices, such as
            // those of bursts, get 0.
            const float offset = index < batch.laneCount ? (batch.accumulator + float(index)) * batch.spacing : 0.0f;
            remaining[lane] = lifetime[lane] - batch.age - offset;
            anyAlive = anyAlive || remaining[lane] > 0.0f;
        }
        // A block is dropped when none of its four lanes has life left. One living lane keeps the
        // whole block, and its dead lanes then enter the buffer with an age of 100 percent or
        // more. A dropped block has used up its lifetime draw but no seeds.
        if (!anyAlive)
            continue;
        const size_t block = count;
        // The last block counts just the particles still owed: a batch of 6 adds 4 and then 2. All
        // four lanes are still written, and the next block starts over the surplus ones.
        count += std::min<size_t>(remainingCount, 4);
        uint32_t seeds[4];
        random.Next(seeds);
        float spin[4];
        for (int lane = 0; lane < 4; ++lane)
        {
            const size_t i = block + lane;
            for (int a = 0; a < 3; ++a)
            {
                p.position[a][i] = origin[a];
                p.velocity[a][i] = forward[a];
                p.animatedVelocity[a][i] = 0.0f;
            }
            p.randomSeed[i] = seeds[lane];
            // Age is the share of life already spent: a lifetime of 5 with 4 remaining gives 20
            // percent.
            p.agePercent[i] = (1.0f - remaining[lane] / lifetime[lane]) * 100.0f;
            p.invStartLifetime[i] = 1.0f / lifetime[lane];
            spin[lane] = ParticleRandom01(seeds[lane], kSaltSpin);
        }
        StartSizes(p, block, t, none);
        StartRotations(p, block, t, spin, none);
        StartColorsAndAxes(p, block, t, none, emitterVelocity);
    }
}

// Adds gravity to the velocity of particles `first` to `end` and clears the per-step arrays.
// `steps` holds one step per particle, counted from `first`; when it is null, all of them use
// `step`.
void InitialModule::Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& p, size_t first, size_t end, const float* steps,
    float step, bool clearAngularVelocity) const
{
    const float t = playback.time / settings.lengthInSec;
    const Vector3f worldGravity = GetGravity();
    // Velocities are kept in simulation space, so world gravity is turned into that space unless
    // the two are the same.
    Vector3f g = worldGravity;
    if (settings.moveWithTransform != kSimulationSpaceWorld)
        g = playback.inverseSimulationMatrix.MultiplyVector3(g);
    const int mode = gravityModifier.minMaxState;
    // A constant or a single curve gives the same modifier to all particles, so it is evaluated
    // once outside the loop. The other modes need a random value per particle.
    const bool shared = mode == kMMCScalar || mode == kMMCCurve;
    const float sharedModifier = mode == kMMCScalar ? gravityModifier.scalar : gravityModifier.EvaluateMax(t);
    // In the shared case, gravity of almost zero length skips the velocity loop altogether; the
    // clearing below still happens.
    const bool apply = !shared || Dot(worldGravity, worldGravity) > 1e-8f;
    float* vx = p.velocity[0].data();
    float* vy = p.velocity[1].data();
    float* vz = p.velocity[2].data();
    if (apply && shared)
    {
        // With gravity -9.81 on y, a modifier of 2 and a step of 0.02, the y velocity changes by
        // about -0.392.
        const float gx = g.x * sharedModifier, gy = g.y * sharedModifier, gz = g.z * sharedModifier;
        if (steps == nullptr)
            for (size_t i = first; i < end; ++i)
            {
                vx[i] += gx * step;
                vy[i] += gy * step;
                vz[i] += gz * step;
            }
        else
            for (size_t i = first; i < end; ++i)
            {
                const float s = steps[i - first];
                vx[i] += gx * s;
                vy[i] += gy * s;
                vz[i] += gz * s;
            }
    }
    else if (apply)
        for (size_t i = first; i < end; ++i)
        {
            const float s = steps != nullptr ? steps[i - first] : step;
            // The seed and salt give a particle the same random value at each step, so its
            // modifier follows one path between the two limits instead of jittering.
            const float m = gravityModifier.Evaluate(t, ParticleRandom01(p.randomSeed[i], kSaltGravity));
            vx[i] += g.x * m * s;
            vy[i] += g.y * m * s;
            vz[i] += g.z * m * s;
        }
    // Animated velocity is built anew in each step; left uncleared, the contributions added by
    // other modules would pile up.
    for (int a = 0; a < 3; ++a)
    {
        float* animated = p.animatedVelocity[a].data();
        for (size_t i = first; i < end; ++i)
            animated[i] = 0.0f;
    }
    if (p.UsesAngularVelocity() && clearAngularVelocity)
        for (int a = p.uses3DRotation ? 0 : 2; a < 3; ++a)
            for (size_t i = first; i < end; ++i)
                p.angularVelocity[a][i] = 0.0f;
}

ParticleSystemEmissionBurst::ParticleSystemEmissionBurst(MemLabelId label)
    : time(0.0f)
    , countCurve(label)
    , cycleCount(1)
    , repeatInterval(0.01f)
{
    countCurve.ResetToMode(kMMCScalar, 30.0f);
}

// The bursts are array elements that the initializer list doesn't hand a label, so their curves
// get it in the body, before Reset works on them.
EmissionModule::EmissionModule(MemLabelId label)
    : rateOverTime(label)
    , rateOverDistance(label)
    , burstCount(0)
{
    for (ParticleSystemEmissionBurst& burst : bursts)
        burst.countCurve.label = label;
    Reset();
}

void EmissionModule::Reset()
{
    enabled = true;
    rateOverTime.ResetToMode(kMMCScalar, 10.0f);
    rateOverDistance.ResetToMode(kMMCScalar, 0.0f);
    burstCount = 0;
    // All the bursts are reset, including those beyond burstCount, so raising the count later
    // reveals default bursts and no old ones.
    for (ParticleSystemEmissionBurst& burst : bursts)
    {
        burst.time = 0.0f;
        burst.countCurve.ResetToMode(kMMCScalar, 30.0f);
        burst.cycleCount = 1;
        burst.repeatInterval = 0.01f;
    }
}

// Limits the rates and bursts to what the counting code can handle. Negative rates and counts
// become 0.
void EmissionModule::Clamp()
{
    for (MinMaxCurve* rate : {&rateOverTime, &rateOverDistance})
        rate->ClampScalars(0.0f, INFINITY);
    burstCount = std::clamp(burstCount, 0, kMaxBursts);
    for (ParticleSystemEmissionBurst& burst : bursts)
    {
        burst.time = std::max(burst.time, 0.0f);
        burst.countCurve.ClampScalars(0.0f, INFINITY);
        // A cycle count of 0 is valid and means that the burst repeats without end, as CountBursts
        // treats it.
        burst.cycleCount = std::max(burst.cycleCount, 0);
        // CountBursts divides by the interval, so it must stay above 0.
        burst.repeatInterval = std::max(burst.repeatInterval, 0.0001f);
    }
}

// Fits the bursts to the system's duration, which Clamp doesn't know. `duration` must not be
// negative, because std::clamp needs its lower limit to be no greater than the upper.
void EmissionModule::CheckConsistency(float duration)
{
    for (ParticleSystemEmissionBurst& burst : bursts)
    {
        burst.time = std::clamp(burst.time, 0.0f, duration);
        burst.repeatInterval = std::max(burst.repeatInterval, 0.01f);
    }
}

// Turns a fractional amount into whole particles and carries the rest over to the next call. An
// amount of 2.6 with 0.7 carried gives 3.3: 3 particles are returned and about 0.3 stays. The
// interval becomes 1 / 2.6, the spacing of particles as a fraction of the step; for amounts below
// 0.0001 it is 1, which avoids dividing by 0.
uint32_t EmissionModule::AccumulateCount(EmissionState& state, float amount)
{
    const float f = amount + state.accumulator;
    const uint32_t k = f > 0.0f ? static_cast<uint32_t>(f) : 0u;
    state.accumulator = f - static_cast<float>(k);
    state.interval = amount < 0.0001f ? 1.0f : 1.0f / amount;
    return k;
}

namespace
{
float RateAt(const MinMaxCurve& rate, float normalizedTime, float r)
{
    return std::max(rate.Evaluate(normalizedTime, r), 0.0f);
}
}

// Returns the particles due between t0 and t1, bursts included, while `rateCount` receives the
// part from the rate alone. An end time before the start time means that the system has looped.
uint32_t EmissionModule::EmitOverTime(EmissionState& state, uint32_t& rateCount, float t0, float t1, float duration) const
{
    // Drawn even if the rate turns out to be 0, so the generator advances equally and the bursts'
    // later draws don't shift.
    const float r = state.random.NextFloat();
    const float a = std::max(t1, 0.0f);
    const float b = std::max(t0, 0.0f);
    const bool wrapped = a < b;
    float amount = 0.0f;
    if (rateOverTime.scalar > 0.0f)
    {
        // The rate is sampled once at the end of the step. After a loop the two pieces are added:
        // with duration 5, t0 4.9, t1 0.1 and a rate of 10, each piece gives about 1 particle, 2
        // in all.
        if (!wrapped)
            amount = (a - b) * RateAt(rateOverTime, a / duration, r);
        else
            amount = a * RateAt(rateOverTime, a / duration, r) + (duration - b) * RateAt(rateOverTime, 1.0f, r);
    }
    uint32_t n;
    if (!wrapped)
        n = CountBursts(state, true, duration, b, a);
    else
    {
        // The new loop's part comes first and may repeat bursts; the old loop's tail may not. The
        // tail reaches slightly past the duration because the range excludes its end, and a burst
        // placed exactly at the duration would otherwise be missed.
        n = CountBursts(state, true, duration, 0.0f, a);
        n += CountBursts(state, false, duration, b, duration + 0.0001f);
    }
    rateCount = AccumulateCount(state, amount);
    return rateCount + n;
}

// Sums the bursts that fire in the range from `from` up to but excluding `to`, so a burst on the
// border between two steps fires in just one of them.
uint32_t EmissionModule::CountBursts(EmissionState& state, bool repeats, float duration, float from, float to) const
{
    uint32_t sum = 0;
    for (int i = 0; i < burstCount; ++i)
    {
        const ParticleSystemEmissionBurst& burst = bursts[i];
        bool fires = from <= burst.time && burst.time < to;
        if (!fires && repeats && burst.cycleCount != 1 && burst.time < from)
        {
            // k0 and k1 measure the range in repeat intervals since the burst's first time, and
            // crossing a whole number fires it. For time 1, interval 0.5 and range 1.9 to 2.1 they
            // are 1.8 and 2.2, so repeat 2 fires. A burst is counted once per call even if the
            // range crosses several repeats.
            const float k0 = (from - burst.time) / burst.repeatInterval;
            // The first firing counts as a cycle: with a cycle count of 3, repeats stop once k0
            // reaches 2.
            if (burst.cycleCount == 0 || k0 < static_cast<float>(burst.cycleCount - 1))
            {
                const float k1 = (to - burst.time) / burst.repeatInterval;
                fires = static_cast<int64_t>(k1) > static_cast<int64_t>(k0);
            }
        }
        if (fires)
            sum += static_cast<uint32_t>(EvaluateBurstCount(state, burst.countCurve, to / duration));
    }
    return sum;
}

// Gives a burst's particle count as a whole number. A constant draws no random value and the other
// modes draw one, so a burst's mode affects the draws after it.
int32_t EmissionModule::EvaluateBurstCount(EmissionState& state, const MinMaxCurve& count, float normalizedTime)
{
    switch (count.minMaxState)
    {
    case kMMCScalar:
        return static_cast<int32_t>(count.scalar);
    case kMMCTwoConstants:
    {
        // Both limits are truncated and included. Limits 2.9 and 5.2 become 2 and 5, so the
        // remainder is taken by 4; a draw of 10 leaves 2 and gives 4 particles. Taking the smaller
        // as `lo` allows the limits in either order and keeps the divisor at 1 or more.
        const int32_t lo = static_cast<int32_t>(std::min(count.minScalar, count.scalar));
        const int32_t hi = static_cast<int32_t>(std::max(count.minScalar, count.scalar));
        const uint32_t w = state.random.Next();
        return lo + static_cast<int32_t>(w % static_cast<uint32_t>(hi + 1 - lo));
    }
    default:
    {
        const float r = state.random.NextFloat();
        return std::max(static_cast<int32_t>(count.Evaluate(normalizedTime, r)), 0);
    }
    }
}

// Speed times step is the distance covered, and the rate is per unit of distance: rate 2, speed 3
// and step 0.5 give 3 particles. A zero rate returns early, leaving the generator and the carried
// fraction as they were.
uint32_t EmissionModule::EmitOverDistance(EmissionState& state, const Vector3f& velocity, float time, float step, float duration) const
{
    if (rateOverDistance.scalar == 0.0f)
        return 0;
    const float r = state.random.NextFloat();
    const float rate = RateAt(rateOverDistance, time / duration, r);
    return AccumulateCount(state, rate * step * Magnitude(velocity));
}

InheritVelocityModule::InheritVelocityModule(MemLabelId label)
    : m_Mode(0)
    , m_Curve(label)
{
    Reset();
}

void InheritVelocityModule::Reset()
{
    enabled = false;
    m_Mode = 0;
    m_Curve.ResetToMode(kMMCScalar, 0.0f);
}

// Handles mode 0, in which particles take the emitter's velocity at birth. A constant share is
// added to the velocity once, here. A share that follows a curve changes with age, so the emitter
// velocity is merely recorded for Update to scale later.
void InheritVelocityModule::ApplyAtBirth(ParticleBuffer& p, size_t first, size_t end, const Vector3f& emitterVelocity) const
{
    if (!enabled || m_Mode != 0)
        return;
    const int mode = m_Curve.minMaxState;
    if (mode == kMMCScalar || mode == kMMCTwoConstants)
    {
        for (size_t i = first; i < end; ++i)
        {
            const float k = mode == kMMCScalar ? m_Curve.scalar : m_Curve.Evaluate(0.0f, ParticleRandom01(p.randomSeed[i], kSaltInheritVelocity));
            for (int a = 0; a < 3; ++a)
                p.velocity[a][i] += emitterVelocity[a] * k;
        }
        return;
    }
    if (p.UsesEmitterVelocityAtBirth())
        for (int a = 0; a < 3; ++a)
            for (size_t i = first; i < end; ++i)
                p.emitterVelocityAtBirth[a][i] = emitterVelocity[a];
}

// Adds the inherited velocity that can't be settled at birth, which applies to world-space
// simulation only. It doesn't test `enabled` itself, so that is up to the caller.
void InheritVelocityModule::Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& p, size_t first, size_t end) const
{
    if (settings.moveWithTransform != kSimulationSpaceWorld)
        return;
    const int mode = m_Curve.minMaxState;
    const bool constantShare = mode == kMMCScalar || mode == kMMCTwoConstants;
    // ApplyAtBirth has already added a constant share to the velocity; going on would count it
    // twice.
    if (m_Mode == 0 && constantShare)
        return;
    if (m_Mode == 0 && !p.UsesEmitterVelocityAtBirth())
        return;
    for (size_t i = first; i < end; ++i)
    {
        const float r = mode == kMMCScalar || mode == kMMCCurve ? 0.0f : ParticleRandom01(p.randomSeed[i], kSaltInheritVelocity);
        const float k = m_Curve.Evaluate(p.agePercent[i] * 0.01f, r);
        for (int a = 0; a < 3; ++a)
        {
            // Mode 1 follows the emitter's present velocity, so particles react to its movements
            // after birth; otherwise the velocity recorded at birth is used.
            const float source = m_Mode == 1 ? playback.emitterVelocity[a] : p.emitterVelocityAtBirth[a][i];
            p.animatedVelocity[a][i] += source * k;
        }
    }
}

ForceModule::ForceModule(MemLabelId label)
    : x(label)
    , y(label)
    , z(label)
{
    Reset();
}

void ForceModule::Reset()
{
    enabled = false;
    x.ResetToMode(kMMCScalar, 0.0f);
    y.ResetToMode(kMMCScalar, 0.0f);
    z.ResetToMode(kMMCScalar, 0.0f);
    inWorldSpace = false;
    randomizePerFrame = false;
}

// Builds the three vectors that carry a force's x, y and z parts into simulation space; the caller
// sums them weighted by the force. When force and simulation are both local they are the unit
// axes. When both are world-space they are the axes scaled by `s`, so a force of 3 on x with a
// scale of 2 acts as 6.
void ForceModule::GetForceFrame(bool simulationIsWorld, bool inWorldSpace, const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal, const Vector3f& s, Vector3f columns[3])
{
    for (int c = 0; c < 3; ++c)
    {
        if (simulationIsWorld && !inWorldSpace)
            columns[c] = Vector3f(localToWorld.Get(0, c), localToWorld.Get(1, c), localToWorld.Get(2, c));
        else if (simulationIsWorld)
        {
            columns[c] = Vector3f(0, 0, 0);
            columns[c][c] = s[c];
        }
        else if (inWorldSpace)
            columns[c] = Vector3f(worldToLocal.Get(0, c), worldToLocal.Get(1, c), worldToLocal.Get(2, c)) * s[c];
        else
        {
            columns[c] = Vector3f(0, 0, 0);
            columns[c][c] = 1.0f;
        }
    }
}

namespace
{
void ForceFrameOf(const ForceModule& force, const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, Vector3f columns[3])
{
    ForceModule::GetForceFrame(settings.moveWithTransform == kSimulationSpaceWorld, force.inWorldSpace, playback.simulationMatrix, playback.inverseSimulationMatrix,
        playback.simulationScale, columns);
}
}

// Adds force times step to the velocities. `steps` has four entries, one per lane counted from
// `first`, and is reused for each block, unlike the per-particle array InitialModule::Update
// takes. The mode of x decides how all three axes are evaluated.
void ForceModule::Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& p, size_t first, size_t end,
    const float steps[4])
{
    Vector3f m[3];
    ForceFrameOf(*this, settings, playback, m);
    const int mode = x.minMaxState;
    float* vx = p.velocity[0].data();
    float* vy = p.velocity[1].data();
    float* vz = p.velocity[2].data();
    if (mode == kMMCScalar && !randomizePerFrame)
    {
        // One force for every particle.
        const Vector3f f = m[0] * x.scalar + m[1] * y.scalar + m[2] * z.scalar;
        for (size_t i = first; i < end; ++i)
        {
            const float step = steps[(i - first) & 3];
            vx[i] += f.x * step;
            vy[i] += f.y * step;
            vz[i] += f.z * step;
        }
        return;
    }
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    for (size_t block = first; block < end; block += 4)
    {
        float perFrame[3][4];
        // New values are drawn for all four lanes even in a partly filled last block, so the
        // generator advances by whole blocks.
        if (randomizePerFrame)
            for (int a = 0; a < 3; ++a)
                random.NextFloat(perFrame[a]);
        for (int lane = 0; lane < 4 && block + lane < end; ++lane)
        {
            const size_t i = block + lane;
            const float u = p.agePercent[i] * 0.01f;
            float r[3];
            if (randomizePerFrame)
                for (int a = 0; a < 3; ++a)
                    r[a] = perFrame[a][lane];
            else
            {
                // Three values are drawn from the particle's own seed in the order x, y, z.
                // ApplyForceAtAge must use the same salt and order, or the closed form would pick
                // a different force than the stepped one.
                XorShift128 seeded = XorShift128::FromSeed(p.randomSeed[i] + kSaltForce);
                for (float& value : r)
                    value = seeded.NextFloat();
            }
            float f[3];
            for (int a = 0; a < 3; ++a)
            {
                const MinMaxCurve& c = *axes[a];
                switch (mode)
                {
                case kMMCScalar:
                    f[a] = c.scalar;
                    break;
                case kMMCTwoConstants:
                    f[a] = c.minScalar + (c.scalar - c.minScalar) * r[a];
                    break;
                case kMMCCurve:
                    // An axis whose own mode differs from x's has no matching curve to read, so
                    // its scalar stands in.
                    f[a] = c.minMaxState == kMMCCurve ? c.EvaluateMax(u) : c.scalar;
                    break;
                default:
                {
                    const float lo = c.minMaxState == kMMCTwoCurves ? c.EvaluateMin(u) : c.scalar;
                    const float hi = c.minMaxState == kMMCTwoCurves ? c.EvaluateMax(u) : c.scalar;
                    f[a] = lo + (hi - lo) * r[a];
                    break;
                }
                }
            }
            const Vector3f dv = (m[0] * f[0] + m[1] * f[1] + m[2] * f[2]) * steps[lane];
            vx[i] += dv.x;
            vy[i] += dv.y;
            vz[i] += dv.z;
        }
    }
}

// Estimates how far the force alone can move a particle in the longest lifetime. The ranges are
// double integrals over normalized age, and turning them into distance takes the lifetime squared.
// For a world-space force the box is then transformed by `matrix`; a local one is returned as it
// is.
void ForceModule::GetBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Matrix4x4f& matrix, float longestLifetime) const
{
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    const float t2 = longestLifetime * longestLifetime;
    for (int a = 0; a < 3; ++a)
    {
        const FloatRange range = axes[a]->DoubleIntegratedRange();
        boundsMin[a] = range.first * t2;
        boundsMax[a] = range.second * t2;
    }
    if (!inWorldSpace)
        return;
    MinMaxAABB box(boundsMin, boundsMax);
    TransformMinMaxBox(box, matrix, box);
    boundsMin = box.m_Min;
    boundsMax = box.m_Max;
}

namespace
{
// Adds each particle's velocity gain L x I1 and displacement L^2 x I2 through the force frame;
// integrals(a, u, r, i1, i2) gives one axis' single and double integral at normalized age u.
template<class Integrals>
void ApplyForceAtAge(ParticleBuffer& p, const Vector3f m[3], Integrals integrals)
{
    const size_t count = p.Count();
    for (size_t block = 0; block < count; block += 4)
        for (size_t i = block; i < std::min(block + 4, count); ++i)
        {
            // Normalized integrals need one factor of lifetime for velocity and two for position.
            // A constant force of 2 at half of a lifetime of 4 has I1 = 1 and I2 = 0.25, giving a
            // velocity gain of 4 and a displacement of 4, the same as 2 seconds of steady
            // acceleration.
            const float u = p.agePercent[i] * 0.01f;
            const float lifetime = 1.0f / p.invStartLifetime[i];
            XorShift128 seeded = XorShift128::FromSeed(p.randomSeed[i] + kSaltForce);
            float i1[3], i2[3];
            for (int a = 0; a < 3; ++a)
                integrals(a, u, seeded.NextFloat(), i1[a], i2[a]);
            const Vector3f dv = (m[0] * i1[0] + m[1] * i1[1] + m[2] * i1[2]) * lifetime;
            const Vector3f dp = (m[0] * i2[0] + m[1] * i2[1] + m[2] * i2[2]) * (lifetime * lifetime);
            for (int a = 0; a < 3; ++a)
            {
                p.velocity[a][i] += dv[a];
                p.position[a][i] += dp[a];
            }
        }
}

// Constants, and axes whose mode differs from x's: their scalar over the age.
void ConstantForceIntegrals(const MinMaxCurve& c, int mode, float u, float r, float& i1, float& i2)
{
    // `mode` is the mode of x and not of this curve, so the random blend applies to an axis
    // whenever x uses two constants.
    const float f = mode == kMMCTwoConstants ? c.minScalar + (c.scalar - c.minScalar) * r : c.scalar;
    i1 = f * u;
    i2 = f * u * u * 0.5f;
}
}

namespace
{
void ApplyPreparedForce(const ForceModule& force, const CurveIntegrals integrals[3], ParticleBuffer& p, const Vector3f m[3])
{
    const MinMaxCurve* axes[3] = {&force.x, &force.y, &force.z};
    ApplyForceAtAge(p, m, [&](int a, float u, float r, float& i1, float& i2) {
        // An axis that was not prepared falls back to its scalar, matching what Update does for
        // mixed modes.
        if (integrals[a].used)
            integrals[a].Lerped(u, r, i1, i2);
        else
            ConstantForceIntegrals(*axes[a], force.x.minMaxState, u, r, i1, i2);
    });
}
}

// The two differ in the form the integrals were prepared in, not in how they are applied.
void ForceModule::ApplyAtAgeSplitCubic(const CurveIntegrals integrals[3], ParticleBuffer& p, const Vector3f m[3]) const
{
    ApplyPreparedForce(*this, integrals, p, m);
}

void ForceModule::ApplyAtAgeSampled(const CurveIntegrals integrals[3], ParticleBuffer& p, const Vector3f m[3]) const
{
    ApplyPreparedForce(*this, integrals, p, m);
}

// Applies the force's whole effect from birth to each particle's present age in one go. Run on
// particles that Update has already stepped, it would count the force twice. Random values come
// from the seeds here even if randomizePerFrame is set, as there are no frames to draw for.
void ForceModule::ApplyClosedForm(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& p) const
{
    Vector3f m[3];
    ForceFrameOf(*this, settings, playback, m);
    const int mode = x.minMaxState;
    if (mode != kMMCCurve && mode != kMMCTwoCurves)
    {
        const MinMaxCurve* axes[3] = {&x, &y, &z};
        ApplyForceAtAge(p, m, [&](int a, float u, float r, float& i1, float& i2) { ConstantForceIntegrals(*axes[a], mode, u, r, i1, i2); });
        return;
    }
    // Curves are integrated once for all particles; the axes follow x's mode.
    CurveIntegrals integrals[3];
    bool split = true;
    for (const MinMaxCurve* axis : {&x, &y, &z})
    {
        CurveIntegrals& prepared = integrals[axis == &x ? 0 : axis == &y ? 1
                                                                         : 2];
        // An axis with another mode is left unprepared, which sends it to the constant branch of
        // ApplyPreparedForce.
        if (axis->minMaxState == mode)
            prepared.Prepare(*axis);
        // All three axes have to be split cubics for the split path, including one that was not
        // prepared.
        split = split && axis->IsSplitCubic();
    }
    if (split)
        ApplyAtAgeSplitCubic(integrals, p, m);
    else
        ApplyAtAgeSampled(integrals, p, m);
}

// Beside the block: the colour modules' own source needs only the modules it applies.
void ComputeParticleColors(const ParticleSystemModuleBlock& modules, const ParticleBuffer& p, uint32_t* colors)
{
    // `colors` needs room for p.Count() entries. The stored colours are copied out and stay
    // unchanged, so calling this again doesn't compound the result.
    for (size_t i = 0; i < p.Count(); ++i)
        colors[i] = p.color[i];
    // Both modules work on the same output array, so colour by speed starts from what the colour
    // module left there.
    if (modules.color.enabled)
        modules.color.Apply(p, colors);
    if (modules.colorBySpeed.enabled)
        modules.colorBySpeed.Apply(p, colors);
}
