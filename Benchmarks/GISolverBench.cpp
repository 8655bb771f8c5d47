// The realtime GI solver's update of a scene of 10,000 clusters (50 wall-and-floor systems of
// 200 clusters, lit by one directional light), beside a plain loop doing the same gather
// arithmetic over the same links: direct light, the bounce from the other clusters, then each
// output texel's gather packed to RGB9e5.
#include "Benchmarks/BestTimeReporter.h"
#include "Platform/GI/EnlightenTesting.h"
#include "Platform/GI/EnlightenUpdateManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kSystems = 50;
constexpr int kCells = 10;
constexpr int kSize = 8;
constexpr int kClusters = kSystems * 2 * kCells * kCells;

Hash128 Guid(int i)
{
    Hash128 h {};
    h.bytes[0] = uint8_t(i);
    h.bytes[1] = uint8_t(i >> 8);
    h.bytes[2] = 0x6B;
    return h;
}

// One system's objects over the writers' bytes.
struct Loaded
{
    std::vector<uint8_t> core;
    std::vector<uint8_t> workspace;
    Enlighten::RadSystemCore coreObject {};
    Enlighten::InputWorkspace workspaceObject {};
};

void Parse(const std::vector<uint8_t>& bytes, void* fixed, size_t fixedSize, std::initializer_list<Enlighten::DataBlock*> blocks)
{
    size_t at = 8;
    std::memcpy(fixed, bytes.data() + at, fixedSize);
    at += fixedSize;
    for (Enlighten::DataBlock* block : blocks)
    {
        std::memcpy(&block->m_Length, bytes.data() + at + 4, 4);
        at += 8;
        block->m_Data = block->m_Length ? const_cast<uint8_t*>(bytes.data() + at) : nullptr;
        at += block->m_Length;
    }
}

class Updater : public Enlighten::IGpuTextureUpdater
{
public:
    Updater(uint8_t* pixels, int format)
        : m_Pixels(pixels)
        , m_Format(format)
    {
    }
    void Release() override { delete this; }
    void* GetDestination() override { return m_Pixels; }
    int GetRowPitch() override { return kSize * 4; }
    int GetLockFlags() override { return 0; }
    int GetUpdateGranularity() override { return 1; }
    bool IsFormat(int format) override { return format == m_Format; }

private:
    uint8_t* m_Pixels;
    int m_Format;
};

class Texture : public Enlighten::IGpuTexture
{
public:
    explicit Texture(Updater* updater)
        : m_Updater(updater)
    {
    }
    void Release() override
    {
        m_Updater->Release();
        delete this;
    }
    Enlighten::IGpuTextureUpdater* GetTextureUpdater() override { return m_Updater; }

private:
    Updater* m_Updater;
};

struct Scene
{
    std::vector<Enlighten::SystemDescription> systems;
    std::vector<std::unique_ptr<Loaded>> loaded;
    std::vector<uint8_t> pixels;
    std::unique_ptr<Enlighten::MultithreadCpuUpdateManager> manager;

    Scene()
    {
        pixels.assign(size_t(kSystems) * 2 * kSize * kSize * 2 * 4, 0);
        Enlighten::UpdateManagerProperties properties;
        properties.m_IrradianceOutputFormat = Enlighten::kIrradianceOutputRGB9E5;
        manager = std::make_unique<Enlighten::MultithreadCpuUpdateManager>(properties);
        for (int s = 0; s < kSystems; ++s)
        {
            systems.push_back(Enlighten::testing::MakeWallAndFloor(Guid(s), kCells, kSize));
            auto l = std::make_unique<Loaded>();
            l->core = Enlighten::WriteRadSystemCore(systems.back());
            l->workspace = Enlighten::WriteInputWorkspace(systems.back());
            auto& c = l->coreObject;
            auto& w = l->workspaceObject;
            Parse(l->core, &c, Enlighten::kRadSystemCoreFixedSize, {&c.m_Texels, &c.m_Reserved8, &c.m_Links, &c.m_Reserved1});
            Parse(l->workspace, &w, Enlighten::kInputWorkspaceFixedSize, {&w.m_Clusters, &w.m_Points, &w.m_Reserved8, &w.m_Reserved16});
            Enlighten::BaseSystem* system = manager->AllocateSystem(&c, &w, 1);
            uint8_t* base = pixels.data() + size_t(s) * 2 * kSize * kSize * 2 * 4;
            auto* irradiance = new Texture(new Updater(base, Enlighten::kGpuTextureFormatRGB9E5));
            auto* direction = new Texture(new Updater(base + kSize * kSize * 2 * 4, Enlighten::kGpuTextureFormatRGBA8));
            Enlighten::SolutionSpace* space = manager->AllocateSystemSolutionSpace(&c, irradiance, direction, Enlighten::kIrradianceOutputRGB9E5);
            manager->SetSystemSolutionSpaces(system, &space, 1);
            manager->AddSystem(system);
            std::vector<float> albedo(systems.back().clusters.size() * 4, 0.7f);
            manager->SetSystemAlbedo(systems.back().guid, albedo.data(), nullptr);
            loaded.push_back(std::move(l));
        }
        Enlighten::DirectionalLight light;
        light.guid = Guid(999);
        light.colour[0] = light.colour[1] = light.colour[2] = 1.0f;
        light.direction[0] = -0.7f;
        light.direction[1] = -0.7f;
        light.direction[2] = 0.0f;
        manager->UpdateLight(light);
        manager->FinishPendingWork();
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void SolverUpdate(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        scene.manager->InputsChanged();
        scene.manager->Update();
        scene.manager->FinishPendingWork();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kClusters);
}

// The same arithmetic over the same links, on plain arrays.
void PlainLoop(benchmark::State& state)
{
    Scene& scene = GetScene();
    struct Plain
    {
        std::vector<float> normal, albedo, radiosity, scratch;
        std::vector<Enlighten::LinkRange> ranges;
        std::vector<Enlighten::Link> clusterLinks, texelLinks;
        std::vector<Enlighten::LinkRange> texels;
    };
    std::vector<Plain> plain;
    for (const Enlighten::SystemDescription& s : scene.systems)
    {
        Plain p;
        for (size_t c = 0; c < s.clusters.size(); ++c)
        {
            p.normal.insert(p.normal.end(), s.clusters[c].normal, s.clusters[c].normal + 3);
            p.ranges.push_back({uint32_t(p.clusterLinks.size()), uint32_t(s.clusterLinks[c].size())});
            p.clusterLinks.insert(p.clusterLinks.end(), s.clusterLinks[c].begin(), s.clusterLinks[c].end());
        }
        for (const auto& t : s.texels)
        {
            p.texels.push_back({uint32_t(p.texelLinks.size()), uint32_t(t.links.size())});
            p.texelLinks.insert(p.texelLinks.end(), t.links.begin(), t.links.end());
        }
        p.albedo.assign(s.clusters.size() * 3, 0.7f);
        p.radiosity.assign(s.clusters.size() * 3, 0.0f);
        p.scratch = p.radiosity;
        plain.push_back(std::move(p));
    }
    std::vector<uint32_t> out(size_t(kSize) * kSize * 2);
    const float toLight[3] = {0.7f, 0.7f, 0.0f};
    for (auto _ : state)
    {
        for (Plain& p : plain)
        {
            const size_t n = p.ranges.size();
            for (size_t i = 0; i < n; ++i)
            {
                const float* nrm = &p.normal[i * 3];
                const float direct = std::max(0.0f, nrm[0] * toLight[0] + nrm[1] * toLight[1] + nrm[2] * toLight[2]);
                float bounce[3] = {0, 0, 0};
                for (uint32_t l = 0; l < p.ranges[i].count; ++l)
                {
                    const Enlighten::Link& link = p.clusterLinks[p.ranges[i].first + l];
                    for (int k = 0; k < 3; ++k)
                        bounce[k] += link.weight * p.radiosity[link.cluster * 3 + k];
                }
                for (int k = 0; k < 3; ++k)
                    p.scratch[i * 3 + k] = p.albedo[i * 3 + k] * (direct + 0.9f * bounce[k]);
            }
            p.radiosity.swap(p.scratch);
            for (size_t t = 0; t < p.texels.size(); ++t)
            {
                float e[3] = {0, 0, 0};
                for (uint32_t l = 0; l < p.texels[t].count; ++l)
                {
                    const Enlighten::Link& link = p.texelLinks[p.texels[t].first + l];
                    for (int k = 0; k < 3; ++k)
                        e[k] += link.weight * p.radiosity[link.cluster * 3 + k];
                }
                out[t] = Enlighten::PackRGB9E5(e);
            }
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kClusters);
}

BENCHMARK(PlainLoop)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(SolverUpdate)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // No thread group is given: the update manager's one kit thread solves alone.
    std::printf("the solver ran on its update manager's one worker thread, without a thread group\n");
    std::fflush(stdout);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.Seconds("PlainLoop");
    const double solver = reporter.Seconds("SolverUpdate");
    if (plain > 0.0 && solver > 0.0)
        std::printf("\n%d clusters: plain loop %.0f clusters/s, solver update %.0f clusters/s; solver / plain loop: %.2fx (goal: at most 1.5x)\n", kClusters,
            kClusters / plain, kClusters / solver, solver / plain);
    benchmark::Shutdown();
    return 0;
}
