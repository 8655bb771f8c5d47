// CPU skinning of 100 meshes of 2,000 vertices, four bones per vertex (position and normal),
// through the engine's skinning jobs spread over the job workers as the renderers run them, and
// the same jobs one after the other on one thread, beside a plain scalar loop over the same
// data on one thread.
#include "Benchmarks/BestTimeReporter.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/SkinningKernels.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr int kMeshes = 100;
constexpr int kVertices = 2000;
constexpr int kBones = 32;
constexpr int kStride = 24;

struct SkinnedMeshData
{
    std::vector<float> source = std::vector<float>(kVertices * 6);
    std::vector<float> output = std::vector<float>(kVertices * 6);
    std::vector<BoneWeights4> weights = std::vector<BoneWeights4>(kVertices);
    SkinJobBlock* block = nullptr;
};

struct Scene
{
    std::vector<SkinnedMeshData> meshes = std::vector<SkinnedMeshData>(kMeshes);

    Scene()
    {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        for (SkinnedMeshData& mesh : meshes)
        {
            for (float& f : mesh.source)
                f = value(rng);
            for (BoneWeights4& w : mesh.weights)
                w = {{0.4f, 0.3f, 0.2f, 0.1f}, {int32_t(rng() % kBones), int32_t(rng() % kBones), int32_t(rng() % kBones), int32_t(rng() % kBones)}};
            mesh.block = SkinJobBlock::Create(kBones, 0);
            for (int b = 0; b < kBones; ++b)
                for (int e = 0; e < 16; ++e)
                    mesh.block->palette[b][e] = value(rng);
            mesh.block->bonesPerVertex = 4;
            mesh.block->influences = mesh.weights.data();
            mesh.block->boneCount = kBones;
            mesh.block->source = mesh.source.data();
            mesh.block->output = mesh.output.data();
            mesh.block->inStride = mesh.block->outStride = kStride;
            mesh.block->normalOffset = 12;
            mesh.block->hasNormals = 1;
            mesh.block->vertexCount = kVertices;
        }
    }
    ~Scene()
    {
        for (SkinnedMeshData& mesh : meshes)
            mesh.block->Release();
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void SkinMeshes_Scalar(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        for (SkinnedMeshData& mesh : scene.meshes)
        {
            const Matrix4x4f* bones = mesh.block->palette;
            const float* src = mesh.source.data();
            float* dst = mesh.output.data();
            for (int v = 0; v < kVertices; ++v, src += 6, dst += 6)
            {
                const BoneWeights4& w = mesh.weights[v];
                Matrix4x4f m;
                for (int e = 0; e < 16; ++e)
                    m[e] = w.weight[0] * bones[w.boneIndex[0]][e] + w.weight[1] * bones[w.boneIndex[1]][e] + w.weight[2] * bones[w.boneIndex[2]][e] +
                           w.weight[3] * bones[w.boneIndex[3]][e];
                const Vector3f p = m.MultiplyPoint3(Vector3f(src));
                const Vector3f n = m.MultiplyVector3(Vector3f(src + 3));
                std::memcpy(dst, &p, 12);
                std::memcpy(dst + 3, &n, 12);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMeshes * kVertices);
}

void SkinMeshes_Engine(benchmark::State& state)
{
    Scene& scene = GetScene();
    std::vector<SkinJobBlock*> jobs;
    for (SkinnedMeshData& mesh : scene.meshes)
        jobs.push_back(mesh.block);
    for (auto _ : state)
    {
        DeformSkinnedMeshes(jobs.data(), int(jobs.size()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMeshes * kVertices);
}

void SkinMeshes_EngineOneThread(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        for (SkinnedMeshData& mesh : scene.meshes)
            DeformSkinnedMesh(*mesh.block);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMeshes * kVertices);
}

BENCHMARK(SkinMeshes_Scalar)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(BenchRepetitions(3));
BENCHMARK(SkinMeshes_Engine)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(BenchRepetitions(3));
BENCHMARK(SkinMeshes_EngineOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(BenchRepetitions(3));
}

int main(int argc, char** argv)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    InitializeJobSystems();
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double scalar = reporter.Seconds("SkinMeshes_Scalar");
    const double engine = reporter.Seconds("SkinMeshes_Engine");
    const double oneThread = reporter.Seconds("SkinMeshes_EngineOneThread");
    if (scalar > 0.0 && engine > 0.0 && oneThread > 0.0)
    {
        std::printf("\n%d-bit kernels, %d job workers\n", GetSkinningKernelWidth(), GetJobQueueWorkerCount());
        std::printf("scalar / engine skinning: %.2fx (goal: at least 2x)\n", scalar / engine);
        std::printf("scalar / engine skinning on one thread: %.2fx\n", scalar / oneThread);
    }
    benchmark::Shutdown();
    StopJobWorkers();
    CleanupJobSystems();
    GetMemoryManager().DetachThread();
    return 0;
}
