// 100,000 living particles advanced frame by frame at 60 frames a second: through the engine's
// particle system (emission by rate with random start lifetimes and speeds, gravity, a force
// over lifetime, ageing, integration, removal of the dead and the bounds) and, in the same run,
// a plain structure-of-arrays loop doing the same arithmetic. Prints particles per second of both and
// their ratio.
#include "Benchmarks/BestTimeReporter.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Tools/DataGen/DefaultDataSet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kParticles = 100000;
constexpr float kLifetime = 1.0f;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kGravity = -9.81f * 0.5f;
constexpr float kForce = 1.5f;

// The plain loop: the channels the engine's update touches, without the engine around them.
struct PlainParticles
{
    std::vector<float> px, py, pz, vx, vy, vz, ax, ay, az, age, invLifetime, size;
    std::vector<uint32_t> seed, color;
    XorShift128 random = XorShift128::FromSeed(1);
    float accumulator = 0.0f;
    float bounds[2] = {0, 0};

    size_t Count() const { return px.size(); }
    void Emit(size_t n)
    {
        for (size_t k = 0; k < n; ++k)
        {
            const uint32_t s = random.Next();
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
            invLifetime.push_back(1.0f / lifetime);
            size.push_back(0.1f);
            seed.push_back(s);
            color.push_back(0xFFFFFFFFu);
        }
    }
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
    void Frame(float dt)
    {
        const size_t n = Count();
        const float gy = kGravity * dt;
        const float fx = kForce * dt;
        for (size_t i = 0; i < n; ++i)
        {
            vy[i] += gy;
            ax[i] = ay[i] = az[i] = 0.0f;
            vx[i] += fx;
        }
        for (size_t i = 0; i < n; ++i)
            age[i] = std::min(age[i] + 100.0f * dt * invLifetime[i], 100.00001f);
        for (size_t i = 0; i < n; ++i)
        {
            px[i] += (vx[i] + ax[i]) * dt;
            py[i] += (vy[i] + ay[i]) * dt;
            pz[i] += (vz[i] + az[i]) * dt;
        }
        for (size_t i = Count(); i-- > 0;)
            if (age[i] > 100.0f)
                Kill(i);
        // The bounds of the particles enlarged by their size, as the system keeps them.
        for (const std::vector<float>* axis : {&px, &py, &pz})
        {
            float lo = INFINITY, hi = -INFINITY;
            for (size_t i = 0; i < axis->size(); ++i)
            {
                lo = std::min(lo, (*axis)[i] - size[i] * 0.5f);
                hi = std::max(hi, (*axis)[i] + size[i] * 0.5f);
            }
            bounds[0] += lo;
            bounds[1] += hi;
        }
        const float f = kParticles / kLifetime * dt + accumulator;
        const size_t births = static_cast<size_t>(f);
        accumulator = f - static_cast<float>(births);
        Emit(births);
    }
};

ParticleSystem* MakeEngineSystem()
{
    GameObject& object = CreateGameObjectWithComponents("Bench", "Transform", nullptr);
    auto* system = static_cast<ParticleSystem*>(AddComponent(object, TypeOf<ParticleSystem>()));
    ParticleSystemSettings& settings = system->GetSettings();
    settings.autoRandomSeed = false;
    settings.randomSeed = 1;
    ParticleSystemModuleBlock& modules = system->GetModules();
    modules.initial.maxNumParticles = kParticles * 2;
    modules.initial.startLifetime.ResetToMode(kMMCTwoConstants, kLifetime);
    modules.initial.startLifetime.minScalar = kLifetime * 0.9f;
    modules.initial.startSpeed.ResetToMode(kMMCTwoConstants, 4.0f);
    modules.initial.startSpeed.minScalar = 2.0f;
    modules.initial.gravityModifier.ResetToMode(kMMCScalar, 0.5f);
    modules.emission.rateOverTime.ResetToMode(kMMCScalar, kParticles / kLifetime);
    modules.force.enabled = true;
    modules.force.x.ResetToMode(kMMCScalar, kForce);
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
    for (int i = 0; i < 70; ++i)
        particles.Frame(kFrame);
    size_t updated = 0;
    for (auto _ : state)
    {
        updated += particles.Count();
        particles.Frame(kFrame);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(updated));
    state.counters["particles"] = static_cast<double>(particles.Count());
}

void ParticleFrame_Engine(benchmark::State& state)
{
    static ParticleSystem* system = MakeEngineSystem();
    size_t updated = 0;
    for (auto _ : state)
    {
        updated += static_cast<size_t>(system->GetParticleCount());
        system->Simulate(kFrame, false, false, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(updated));
    state.counters["particles"] = system->GetParticleCount();
}

BENCHMARK(ParticleFrame_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(ParticleFrame_Engine)->Unit(benchmark::kMillisecond);
}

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
    if (plain > 0.0 && engine > 0.0)
    {
        std::printf("\nplain loop: %.0f particles/s, particle system: %.0f particles/s\n", kParticles / plain, kParticles / engine);
        std::printf("particle system / plain loop time: %.2fx (goal: at most 1.5x)\n", engine / plain);
    }
    benchmark::Shutdown();
    return 0;
}
