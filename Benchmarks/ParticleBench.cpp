// 100,000 living particles advanced frame by frame at 60 frames a second: through the engine's
// particle system (emission by rate with random start lifetimes and speeds, gravity, a force
// over lifetime, ageing, integration, removal of the dead, the bounds and the colour pass with a
// red-to-blue colour over lifetime) and, in the same run, a plain structure-of-arrays loop doing
// the same arithmetic. Prints particles per second of both and
// their ratio. Then the billboard geometry of 100,000 particles: the engine's writer (as a
// geometry job runs it: scratch arrays, render constants, view-aligned quads with rotation in
// the default 36-byte vertex) and a plain loop writing the same vertex bytes; prints both and
// their ratio, and whether the bytes agree. Last, one noise pass over 100,000 particles for each
// quality (one, two and three dimensions), with two octaves and separate axes.
#include "Benchmarks/BestTimeReporter.h"
#include "Modules/ParticleSystem/modules/ColorModules.h"
#include "Modules/ParticleSystem/modules/NoiseModule.h"
#include "Modules/ParticleSystem/rendering/ParticleGeometry.h"
#include "Modules/ParticleSystem/modules/ParticleSheetModule.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/rendering/ParticleVertexStreams.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Tools/DataGen/DefaultDataSet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Emission runs at kParticles / kLifetime a second while lifetimes average 0.95 of kLifetime, so
// the living count settles a little below this number. The benchmarks report the real count.
constexpr int kParticles = 100000;
constexpr float kLifetime = 1.0f;
constexpr float kFrame = 1.0f / 60.0f;
// Half of 9.81 downwards, the counterpart of gravityModifier 0.5 in MakeEngineSystem. Change the
// two together or the loops stop doing the same work.
constexpr float kGravity = -9.81f * 0.5f;
constexpr float kForce = 1.5f;

// The plain loop: the channels the engine's update touches, without the engine around them.
struct PlainParticles
{
    // Parallel arrays: index i is the same particle in each of them. Emit and Kill have to touch
    // every channel except tinted, which Frame resizes, because Count reads px alone and trusts
    // the others to be as long.
    std::vector<float> px, py, pz, vx, vy, vz, ax, ay, az, age, invLifetime, size;
    std::vector<uint32_t> seed, color, tinted;
    XorShift128 random = XorShift128::FromSeed(1);
    // The fraction of a birth left over from the last frame, from 0 up to but not including 1.
    float accumulator = 0.0f;
    // Running sums over the three axes and over the frames, not a box.
    float bounds[2] = {0, 0};

    size_t Count() const { return px.size(); }
    // Appends n particles at the origin, moving along +z. Each takes two draws from the generator,
    // seed first and lifetime second; the speed is derived from the seed, so it costs no draw.
    void Emit(size_t n)
    {
        for (size_t k = 0; k < n; ++k)
        {
            const uint32_t s = random.Next();
            // Between 0.9 and 1.0 of kLifetime, the same range as the two constants of
            // startLifetime on the engine's side.
            const float lifetime = kLifetime * (0.9f + 0.1f * random.NextFloat());
            const float speed = 2.0f + 2.0f * ParticleRandom01(s, kSaltStartSpeed);
            px.push_back(0);
            py.push_back(0);
            pz.push_back(0);
            vx.push_back(0);
            vy.push_back(0);
            vz.push_back(speed);
            ax.push_back(0);
            ay.push_back(0);
            az.push_back(0);
            age.push_back(0);
            // Stored inverted so that ageing multiplies instead of dividing for each particle in
            // each frame.
            invLifetime.push_back(1.0f / lifetime);
            size.push_back(0.1f);
            seed.push_back(s);
            color.push_back(0xFFFFFFFFu);
        }
    }
    // Removes particle i in constant time by moving the last one into its slot, so the order of
    // particles is not kept. Also works when i is the last. The arrays must not be empty.
    void Kill(size_t i)
    {
        for (std::vector<float>* channel : {&px, &py, &pz, &vx, &vy, &vz, &ax, &ay, &az, &age, &invLifetime, &size})
        {
            (*channel)[i] = channel->back();
            channel->pop_back();
        }
        seed[i] = seed.back();
        seed.pop_back();
        color[i] = color.back();
        color.pop_back();
    }
    // One frame: forces, ageing, integration, removal, bounds, colour, and births last. Newborns
    // are therefore neither aged nor moved until the next call, and have no entry in tinted until
    // then.
    void Frame(float dt)
    {
        const size_t n = Count();
        const float gy = kGravity * dt;
        const float fx = kForce * dt;
        for (size_t i = 0; i < n; ++i)
        {
            vy[i] += gy;
            // These three stay zero in this loop; clearing them here and adding them at
            // integration keeps that memory traffic in the measurement.
            ax[i] = ay[i] = az[i] = 0.0f;
            vx[i] += fx;
        }
        // Age is a percentage of the lifetime: with a lifetime of 1 s a frame adds 100 / 60 =
        // 1.67. The cap lies just above 100, so a finished particle still passes the > 100 test
        // below.
        for (size_t i = 0; i < n; ++i)
            age[i] = std::min(age[i] + 100.0f * dt * invLifetime[i], 100.00001f);
        // Uses the velocities already changed by this frame's gravity and force, so the order of
        // these loops affects the positions.
        for (size_t i = 0; i < n; ++i)
        {
            px[i] += (vx[i] + ax[i]) * dt;
            py[i] += (vy[i] + ay[i]) * dt;
            pz[i] += (vz[i] + az[i]) * dt;
        }
        // Runs backwards because Kill fills slot i with the last particle, which has then already
        // been tested; a forward loop would skip it. The decrement inside the condition also ends
        // the loop correctly for a count of zero.
        for (size_t i = Count(); i-- > 0;)
            if (age[i] > 100.0f)
                Kill(i);
        // The bounds of the particles enlarged by their size, as the system keeps them.
        for (const std::vector<float>* axis : {&px, &py, &pz})
        {
            // Starting from the opposite infinities lets the first particle set both ends.
            float lo = INFINITY, hi = -INFINITY;
            for (size_t i = 0; i < axis->size(); ++i)
            {
                lo = std::min(lo, (*axis)[i] - size[i] * 0.5f);
                hi = std::max(hi, (*axis)[i] + size[i] * 0.5f);
            }
            bounds[0] += lo;
            bounds[1] += hi;
        }
        // Colour over lifetime: red to blue by age in eight bits, multiplied into the colour.
        tinted.resize(Count());
        for (size_t i = 0; i < Count(); ++i)
        {
            // The blend weight, 0 to 255: an age of 50 gives 127.5, cut to 127.
            const int w = std::clamp(static_cast<int>(age[i] * 0.01f * 255.0f), 0, 255);
            const uint32_t from = 0xFF0000FFu, to = 0xFFFF0000u;
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8)
            {
                const int a = static_cast<int>((from >> shift) & 0xFF), b = static_cast<int>((to >> shift) & 0xFF);
                // Blends one channel in fixed point. At w = 127 red goes from 255 to 128 and blue
                // from 0 to 127. The shift divides by 256, not 255, so at w = 255 they end at 1
                // and 254. The right shift of the negative red term has to round down, as an
                // arithmetic shift does.
                const uint32_t g = static_cast<uint32_t>(a + (((b - a) * w + 128) >> 8)) & 0xFF;
                // With the next line this is a rounded division by 255 without a divide: 255 * 128
                // + 128 = 32768, plus 32768 >> 8 = 128, shifted by 8 gives 128. A white particle
                // thus keeps the gradient's value exactly.
                const uint32_t p = ((color[i] >> shift) & 0xFF) * g + 128;
                out |= (((p + (p >> 8)) >> 8) & 0xFF) << shift;
            }
            tinted[i] = out;
        }
        // 100,000 a second over 1/60 s is 1666.67 births: the first frame emits 1666 and carries
        // 0.67, the second reaches 1667.33 and emits 1667. Without the carry the rate would fall
        // short.
        const float f = kParticles / kLifetime * dt + accumulator;
        const size_t births = static_cast<size_t>(f);
        accumulator = f - static_cast<float>(births);
        Emit(births);
    }
};

// Builds the engine's counterpart of PlainParticles. Lifetime, speed, gravity, force, rate and
// colours mirror the constants there, so a change on one side needs the same change on the other.
ParticleSystem* MakeEngineSystem()
{
    GameObject& object = CreateGameObjectWithComponents("Bench", "Transform", nullptr);
    auto* system = static_cast<ParticleSystem*>(AddComponent(object, TypeOf<ParticleSystem>()));
    ParticleSystemMainSettings& settings = system->GetSettings();
    // A fixed seed gives the same particles on each run, as the fixed seed of the plain loop does.
    settings.autoRandomSeed = false;
    settings.randomSeed = 1;
    ParticleSystemModuleBlock& modules = system->GetModules();
    // Twice the nominal population, so the cap does not hold back emission.
    modules.initial.maxNumParticles = kParticles * 2;
    // The mode is set with the upper constant and the lower one is filled in afterwards, giving
    // 0.9 to 1.0; startSpeed below gets 2 to 4 the same way.
    modules.initial.startLifetime.ResetToMode(kMMCTwoConstants, kLifetime);
    modules.initial.startLifetime.minScalar = kLifetime * 0.9f;
    modules.initial.startSpeed.ResetToMode(kMMCTwoConstants, 4.0f);
    modules.initial.startSpeed.minScalar = 2.0f;
    modules.initial.gravityModifier.ResetToMode(kMMCScalar, 0.5f);
    modules.emission.rateOverTime.ResetToMode(kMMCScalar, kParticles / kLifetime);
    modules.force.enabled = true;
    modules.force.x.ResetToMode(kMMCScalar, kForce);
    modules.color.enabled = true;
    // The same red and blue as the from and to words in PlainParticles::Frame.
    const GradientColorKey keys[2] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    modules.color.gradient.ResetToMode(1);
    modules.color.gradient.AcquireMaxGradient().SetColorKeys(keys, 2);
    system->Stop(false, kStopEmittingAndClear);
    system->Play(false);
    // Into the steady state: a full lifetime of frames.
    for (int i = 0; i < 70; ++i)
        system->Simulate(kFrame, false, false, false);
    return system;
}

void ParticleFrame_Plain(benchmark::State& state)
{
    PlainParticles particles;
    // The same 70 warm-up frames as the engine's system gets: 70 / 60 = 1.17 s, longer than the
    // longest lifetime of 1 s, so deaths balance births before timing starts.
    for (int i = 0; i < 70; ++i)
        particles.Frame(kFrame);
    size_t updated = 0;
    for (auto _ : state)
    {
        // Counted before the frame, since births and deaths change the number. The sum makes the
        // reported rate one of particles really updated.
        updated += particles.Count();
        particles.Frame(kFrame);
        // Makes the compiler treat the arrays as read, so the writes of the frame cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(updated));
    state.counters["particles"] = static_cast<double>(particles.Count());
}

void ParticleFrame_Engine(benchmark::State& state)
{
    // The benchmark library may call this function several times while it looks for an iteration
    // count. The static builds and warms up the system once, and later calls go on from its
    // current state.
    static ParticleSystem* system = MakeEngineSystem();
    size_t updated = 0;
    std::vector<uint32_t> tinted;
    for (auto _ : state)
    {
        updated += static_cast<size_t>(system->GetParticleCount());
        system->Simulate(kFrame, false, false, false);
        // The colour pass the renderer runs over the particles.
        const ParticleBuffer& particles = system->GetParticles();
        // Sized after Simulate, which changes the count, and rounded up to a whole group of four:
        // 95,001 particles get 95,004 entries.
        tinted.resize(RoundUp4(particles.Count()));
        ComputeParticleColors(system->GetModules(), particles, tinted.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(updated));
    state.counters["particles"] = system->GetParticleCount();
}

BENCHMARK(ParticleFrame_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(ParticleFrame_Engine)->Unit(benchmark::kMillisecond);

// 100,000 particles spread over a box in front of a camera at (0, 1, -10), each with its own
// size, spin and colour.
struct BillboardScene
{
    ParticleBuffer particles;
    // Only the values that follow from the camera; WriteWithEngine completes a copy of them for
    // each run.
    ParticleRenderConstants constants;
    ParticleRendererSettings settings;
    UVModule uv {kMemTempAlloc};
    // Both writers fill this one buffer, so each overwrites the result of the other.
    std::vector<uint8_t> vertices;

    BillboardScene()
    {
        particles.Resize(kParticles);
        XorShift128 random = XorShift128::FromSeed(7);
        for (size_t i = 0; i < size_t(kParticles); ++i)
        {
            // The box spans -10 to 10 in x and 0 to 10 in y and z, which puts each particle 10 to
            // 20 units in front of the camera.
            particles.position[0][i] = random.NextFloat() * 20.0f - 10.0f;
            particles.position[1][i] = random.NextFloat() * 10.0f;
            particles.position[2][i] = random.NextFloat() * 10.0f;
            particles.rotation[2][i] = random.NextFloat() * 6.2831853f;
            particles.startSize[0][i] = 0.05f + 0.3f * random.NextFloat();
            particles.agePercent[i] = random.NextFloat() * 99.0f;
            particles.invStartLifetime[i] = 1.0f;
            particles.color[i] = random.Next() | 0xFFu;
            particles.randomSeed[i] = random.Next();
        }
        particles.PadToFour();
        Matrix4x4f view;
        // The inverse of the camera's placement takes world positions into camera space.
        view.SetTRInverse(Vector3f(0, 1, -10), Quaternionf(0, 0, 0, 1));
        // Looking down +z: the view matrix flips z as cameras do.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        view = flip * view;
        constants.cameraMatrix = view;
        // The inverse's first two axes are the camera's right and up in world space, from which
        // WritePlain builds the quads.
        InvertAffine(view, constants.viewBasis);
        constants.simulationToCamera = view;
        // The third row of the view matrix gives camera-space z, negative in front of the camera:
        // here -z - 10, so a particle at z = 5 has depth -15.
        for (int c = 0; c < 4; ++c)
            constants.depthPlane[c] = view.Get(2, c);
        // A perspective camera of 60 degrees: at most half the view's height.
        const float projection = 1.0f / std::tan(0.5f * 1.0471976f);
        // Negative, so that its product with the negative depth is a positive size. With
        // m_MaxParticleSize at 0.5 the slope is -1 / 1.732 = -0.577, and at depth -15 the limit is
        // 8.66, half of the view's height of 17.32 there.
        constants.maxSizeSlope = -(2.0f * settings.m_MaxParticleSize) / projection;
        // Has to come before the resize, which reads vertexStride.
        BuildParticleVertexFormat(settings);
        vertices.resize(size_t(kParticles) * 4 * settings.vertexStride);
    }

    // Works on a copy of the constants, so nothing filled in for one run carries over into the
    // next or into WritePlain. Allocating and freeing the scratch arrays is part of the timed
    // work.
    void WriteWithEngine()
    {
        ParticleRenderConstants c = constants;
        ParticleScratchArrays scratch;
        AllocateParticleScratch(scratch, uint32_t(particles.Count()), false, false);
        ComputeParticleRenderConstants(uv, scratch, particles, c, settings);
        WriteParticleBillboards(vertices.data(), c, settings, uv, particles, scratch);
        FreeParticleScratch(scratch);
    }

    // The same vertices, one particle after the other, written straight from the arrays.
    void WritePlain()
    {
        const Matrix4x4f& basis = constants.viewBasis;
        const Vector3f right = basis.GetAxisX(), up = basis.GetAxisY();
        // m_NormalDirection as an angle: at 1 it is 90 degrees, so base is the full axis towards
        // the viewer and bend is zero, giving flat normals. Smaller values tilt the normals
        // outwards to the corners.
        const float theta = settings.m_NormalDirection * 90.0f * 0.0174532924f;
        const Vector3f base = basis.MultiplyVector3(Vector3f(0, 0, 1) * std::sin(theta));
        const float bend = std::cos(theta) * 0.70710677f;
        const float* d = constants.depthPlane;
        uint8_t* out = vertices.data();
        for (size_t i = 0; i < particles.Count(); ++i)
        {
            const float x = particles.position[0][i], y = particles.position[1][i], z = particles.position[2][i];
            const float depth = d[0] * x + d[1] * y + d[2] * z + d[3];
            // The floor keeps the division by size below from dividing by zero.
            const float size = std::max(particles.startSize[0][i], 1e-6f);
            // Half the quad's side: the particle's own size or the screen limit, whichever is
            // smaller. A size of 0.35 at depth -15 stays at 0.175, far below a limit of 4.33.
            const float h = std::min(size * 0.5f, constants.maxSizeSlope * depth * 0.5f);
            // Equal to h in exact arithmetic, but the division and multiplication can change the
            // last bit, and main compares the vertices bit by bit.
            const float hx = size * (h / size);
            // Radians to whole turns, a factor of 1 / (2 pi): a quarter circle of 1.5708 becomes
            // 0.25.
            const float turns = particles.rotation[2][i] * 0.15915494f;
            // The sine is the cosine a quarter turn earlier.
            const float cs = CosTurns(turns), sn = CosTurns(turns - 0.25f);
            const Vector3f X = right * cs + up * -sn, Y = right * sn + up * cs;
            // Top left, top right, bottom right, bottom left. Corners 2 and 3 lie opposite 0 and
            // 1, which the normals below rely on.
            static const float kSigns[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
            Vector3f corners[4];
            for (int c = 0; c < 4; ++c)
            {
                const float u = kSigns[c][0] * hx, v = kSigns[c][1] * hx;
                corners[c] = Vector3f(x + X.x * u + Y.x * v, y + X.y * u + Y.y * v, z + X.z * u + Y.z * v);
            }
            Vector3f unit[2];
            // Two directions are enough, because the other two corners use them negated.
            for (int k = 0; k < 2; ++k)
            {
                const Vector3f offset = corners[k] - Vector3f(x, y, z);
                const float l = SqrMagnitude(offset);
                float r = 1.0f / std::sqrt(l);
                // One Newton step on the reciprocal square root; an exact r comes out unchanged.
                // For a length of zero r is no longer a number, and the test on l in the next line
                // picks the zero vector instead.
                r = r * (1.5f - 0.5f * l * r * r);
                unit[k] = l > 1e-30f ? offset * r : Vector3f(0, 0, 0);
            }
            const Vector3f normals[4] = {base + unit[0] * bend, base + unit[1] * bend, base - unit[0] * bend, base - unit[1] * bend};
            static const float kUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            for (int c = 0; c < 4; ++c)
            {
                // Nine words make one vertex: position, normal, colour, texture coordinates. Word
                // 6 is a placeholder that the next line overwrites with the raw colour bytes,
                // avoiding a conversion to float.
                float v[9] = {corners[c].x, corners[c].y, corners[c].z, normals[c].x, normals[c].y, normals[c].z, 0, kUV[c][0], kUV[c][1]};
                std::memcpy(&v[6], &particles.color[i], 4);
                // The literal 36 has to equal settings.vertexStride, by which the buffer was
                // sized.
                std::memcpy(out, v, 36);
                out += 36;
            }
        }
    }
};

BillboardScene& Billboards()
{
    // Built on the first call and then shared by both benchmarks and the comparison in main.
    static BillboardScene scene;
    return scene;
}

void BillboardGeometry_Plain(benchmark::State& state)
{
    for (auto _ : state)
    {
        Billboards().WritePlain();
        benchmark::DoNotOptimize(Billboards().vertices.data());
    }
}

void BillboardGeometry_Engine(benchmark::State& state)
{
    for (auto _ : state)
    {
        Billboards().WriteWithEngine();
        benchmark::DoNotOptimize(Billboards().vertices.data());
    }
}
BENCHMARK(BillboardGeometry_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BillboardGeometry_Engine)->Unit(benchmark::kMillisecond);
}

namespace
{
void NoiseField_Engine(benchmark::State& state)
{
    NoiseModule noise(kMemParticles);
    noise.enabled = true;
    // The benchmark's argument, 0 to 2, selects the quality.
    noise.quality = static_cast<int32_t>(state.range(0));
    noise.octaves = 2;
    noise.separateAxes = true;
    noise.strengthY.ResetToMode(kMMCTwoConstants, 2.0f);
    noise.scrollSpeed.ResetToMode(kMMCScalar, 0.5f);
    ParticleSystemMainSettings settings;
    settings.randomSeed = 5;
    ParticleBuffer particles;
    particles.Resize(kParticles);
    XorShift128 random = XorShift128::FromSeed(3);
    for (size_t i = 0; i < size_t(kParticles); ++i)
    {
        particles.randomSeed[i] = random.Next();
        particles.agePercent[i] = 100.0f * random.NextFloat();
        particles.invStartLifetime[i] = 1.0f;
        for (int a = 0; a < 3; ++a)
        {
            particles.position[a][i] = 20.0f * random.NextFloat() - 10.0f;
            // Zeroed once here; the timed loop does not reset it between passes.
            particles.animatedVelocity[a][i] = 0.0f;
        }
    }
    particles.PadToFour();
    const float steps[4] = {kFrame, kFrame, kFrame, kFrame};
    size_t sampled = 0;
    float time = 0.0f;
    for (auto _ : state)
    {
        // The particles stay where they are; the advancing time is what changes from one pass to
        // the next, and with it the scroll of the field.
        noise.Update(settings, particles, 0, size_t(kParticles), time, steps, 1);
        time += kFrame;
        sampled += size_t(kParticles);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(sampled));
}
}

BENCHMARK(NoiseField_Engine)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The thread, the memory manager and the engine are set up before the benchmarks run, since those
// create game objects. The comparisons afterwards still use the engine, through Billboards.
int main(int argc, char** argv)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    StartAuthoringEngine();
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.Seconds("ParticleFrame_Plain");
    const double engine = reporter.Seconds("ParticleFrame_Engine");
    // Both times serve as divisors below, so neither may be zero.
    if (plain > 0.0 && engine > 0.0)
    {
        // Both rates use the nominal kParticles, unlike the items per second of the benchmarks,
        // which count the living.
        std::printf("\nplain loop: %.0f particles/s, particle system: %.0f particles/s\n", kParticles / plain, kParticles / engine);
        std::printf("particle system / plain loop time: %.2fx (goal: at most 1.5x)\n", engine / plain);
    }
    const double plainGeometry = reporter.Seconds("BillboardGeometry_Plain");
    const double engineGeometry = reporter.Seconds("BillboardGeometry_Engine");
    if (plainGeometry > 0.0 && engineGeometry > 0.0)
    {
        BillboardScene& scene = Billboards();
        scene.WritePlain();
        // A copy, because WriteWithEngine overwrites the same buffer.
        const std::vector<uint8_t> plainBytes = scene.vertices;
        scene.WriteWithEngine();
        // The two sum the normals in another order: their last bits may differ.
        size_t differing = 0;
        float largest = 0.0f;
        for (size_t b = 0; b + 4 <= plainBytes.size(); b += 4)
        {
            // Compares bits, so 0 and -0 count as differing words while adding nothing to the
            // largest difference.
            if (std::memcmp(&plainBytes[b], &scene.vertices[b], 4) == 0)
                continue;
            ++differing;
            float a, e;
            std::memcpy(&a, &plainBytes[b], 4);
            std::memcpy(&e, &scene.vertices[b], 4);
            // Word 6 of each nine is the packed colour (words 6, 15, 24 and so on). Its difference
            // as a float would mean nothing, so any mismatch there becomes infinite and fails the
            // tolerance below.
            if ((b / 4) % 9 != 6)
                largest = std::max(largest, std::fabs(a - e));
            else
                largest = INFINITY; // a colour differs
        }
        std::printf("\nbillboard geometry, plain loop: %.0f particles/s, geometry writer: %.0f particles/s\n", kParticles / plainGeometry,
            kParticles / engineGeometry);
        std::printf("geometry writer / plain loop time: %.2fx (goal: at most 1.5x)\n", engineGeometry / plainGeometry);
        std::printf("vertex words differing: %zu of %zu, largest difference %g (same vertices: %s)\n", differing, plainBytes.size() / 4, largest,
            largest <= 1e-6f ? "yes" : "no");
    }
    benchmark::Shutdown();
    return 0;
}
