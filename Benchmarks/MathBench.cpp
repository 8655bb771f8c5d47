// The matrix and vertex kernels against plain scalar loops doing the same work, in one run; after
// the table it prints scalar time / kernel time for each pair.
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Math/SkinningKernels.h"
#include "Runtime/Math/VertexKernels.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kVertices = 100000;
constexpr int kMatrices = 10000;

std::vector<float> RandomFloats(size_t count, unsigned seed)
{
    // A fixed seed repeats the same values, so the scalar and kernel versions of a case work on
    // equal input when they pass the same seeds.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-4.0f, 4.0f);
    std::vector<float> v(count);
    for (float& f : v)
        f = dist(rng);
    return v;
}

// Stored column by column: the last four floats are the translation 10, -20, 30 and a 1, and the
// zeros at 3, 7 and 11 make the bottom row 0 0 0 1.
const float kMatrix[16] = {0.5f, 1.25f, -2.0f, 0, 3.0f, -0.75f, 0.1f, 0, -1.5f, 2.2f, 0.9f, 0, 10, -20, 30, 1};

// --- matrix arrays ---

void ScalarMultiplyArray(const float* lhs, const float* rhs, float* out, int count)
{
    // Row r of column j sits at j * 4 + r. For j = 1 and r = 2, out[6] = lhs[2] * rhs[4] + lhs[6]
    // * rhs[5] + lhs[10] * rhs[6] + lhs[14] * rhs[7]. The output must not overlap an input,
    // because elements are stored while the inputs are still being read.
    for (int i = 0; i < count; ++i, lhs += 16, rhs += 16, out += 16)
        for (int j = 0; j < 4; ++j)
            for (int r = 0; r < 4; ++r)
                out[j * 4 + r] = lhs[r] * rhs[j * 4] + lhs[4 + r] * rhs[j * 4 + 1] + lhs[8 + r] * rhs[j * 4 + 2] +
                                 lhs[12 + r] * rhs[j * 4 + 3];
}

void MatrixArray_Scalar(benchmark::State& state)
{
    std::vector<float> a = RandomFloats(kMatrices * 16, 1), b = RandomFloats(kMatrices * 16, 2), out(kMatrices * 16);
    for (auto _ : state)
    {
        ScalarMultiplyArray(a.data(), b.data(), out.data(), kMatrices);
        // A compiler barrier: the results count as observed memory, so the stores are not dropped
        // as unused.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrices);
}

void MatrixArray_Kernel(benchmark::State& state)
{
    std::vector<float> a = RandomFloats(kMatrices * 16, 1), b = RandomFloats(kMatrices * 16, 2), out(kMatrices * 16);
    for (auto _ : state)
    {
        _MultiplyMatrixArray4x4_NEON(a.data(), b.data(), out.data(), kMatrices);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrices);
}

// --- strided vertex transforms: position, normal, 2 words (UV), tangent; 48-byte stride ---

constexpr int kVertexFloats = 12;
// In bytes, as the kernels take it; the scalar loops step the same distance as 12 floats.
constexpr int kStride = kVertexFloats * 4;

void ScalarXYZ(const float* in, float* out, const Matrix4x4f& m)
{
    // The output is packed at 3 floats per vertex while the input keeps its full stride: vertex 2
    // reads floats 24 to 26 and writes floats 6 to 8.
    for (int v = 0; v < kVertices; ++v, in += kVertexFloats, out += 3)
    {
        Vector3f p = m.MultiplyPoint3(Vector3f(in));
        std::memcpy(out, &p, 12);
    }
}

void ScalarXYZN2(const float* in, float* out, const Matrix4x4f& m)
{
    for (int v = 0; v < kVertices; ++v, in += kVertexFloats, out += 8)
    {
        Vector3f p = m.MultiplyPoint3(Vector3f(in));
        Vector3f n = m.MultiplyVector3(Vector3f(in + 3));
        std::memcpy(out, &p, 12);
        std::memcpy(out + 3, &n, 12);
        // The two UV words are copied as they are. With position and normal they make 8 floats per
        // output vertex; the tangent is left out.
        std::memcpy(out + 6, in + 6, 8);
    }
}

void ScalarXYZNT2(const float* in, float* out, const Matrix4x4f& m)
{
    for (int v = 0; v < kVertices; ++v, in += kVertexFloats, out += 12)
    {
        Vector3f p = m.MultiplyPoint3(Vector3f(in));
        Vector3f n = m.MultiplyVector3(Vector3f(in + 3));
        Vector3f t = m.MultiplyVector3(Vector3f(in + 8));
        std::memcpy(out, &p, 12);
        std::memcpy(out + 3, &n, 12);
        std::memcpy(out + 6, in + 6, 8);
        std::memcpy(out + 8, &t, 12);
        // The tangent's fourth float bypasses the matrix and is copied unchanged, which completes
        // the 12 output floats.
        out[11] = in[11];
    }
}

template<int Kind>
void Vertices_Scalar(benchmark::State& state)
{
    // The output has room for the widest layout, 12 floats per vertex, so one size serves each
    // Kind; the narrower ones fill just the front of it.
    std::vector<float> in = RandomFloats(kVertices * kVertexFloats, 3), out(kVertices * 12);
    Matrix4x4f m(kMatrix);
    for (auto _ : state)
    {
        // Chosen at compile time, so the timed loop holds no test of Kind. Values other than 0 and
        // 1 select the layout with tangents.
        if constexpr (Kind == 0)
            ScalarXYZ(in.data(), out.data(), m);
        else if constexpr (Kind == 1)
            ScalarXYZN2(in.data(), out.data(), m);
        else
            ScalarXYZNT2(in.data(), out.data(), m);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

template<int Kind>
void Vertices_Kernel(benchmark::State& state)
{
    std::vector<float> in = RandomFloats(kVertices * kVertexFloats, 3), out(kVertices * 12);
    // One past the last input float. The kernels are given this end and a stride instead of a
    // vertex count, so it must lie a whole number of strides from the start.
    const float* end = in.data() + in.size();
    for (auto _ : state)
    {
        // The third argument is the first vertex's UV, at float 6, or null for the layout that
        // copies no extra words. The tangent layout also passes the first tangent, at float 8.
        if constexpr (Kind == 0)
            _s_TransformVertices_Strided_XYZ_0_NEON(in.data(), end, nullptr, kMatrix, out.data(), kStride);
        else if constexpr (Kind == 1)
            _s_TransformVertices_Strided_XYZN_2_NEON(in.data(), end, in.data() + 6, kMatrix, out.data(), kStride);
        else
            _s_TransformVertices_Strided_XYZNT_2_NEON(in.data(), end, in.data() + 6, kMatrix, out.data(), kStride, in.data() + 8);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

// --- four-bone skinning, position + normal ---

struct SkinData
{
    // 32 matrices of 16 floats. The bone indices drawn in the constructor are taken modulo 32 to
    // match, so the highest element read is 31 * 16 + 15 = 511, the last one.
    std::vector<float> bones = RandomFloats(32 * 16, 4);
    std::vector<float> in = RandomFloats(kVertices * 6, 5);
    std::vector<float> out = std::vector<float>(kVertices * 6);
    std::vector<BoneWeights4> weights = std::vector<BoneWeights4>(kVertices);

    SkinData()
    {
        std::mt19937 rng(6);
        // The weights add up to 1. One vertex may draw the same bone more than once, in which case
        // that bone's weights simply add together.
        for (BoneWeights4& w : weights)
            w = {{0.4f, 0.3f, 0.2f, 0.1f}, {int32_t(rng() % 32), int32_t(rng() % 32), int32_t(rng() % 32), int32_t(rng() % 32)}};
    }
};

void Skin4_Scalar(benchmark::State& state)
{
    SkinData d;
    for (auto _ : state)
    {
        const float* src = d.in.data();
        float* dst = d.out.data();
        for (int v = 0; v < kVertices; ++v, src += 6, dst += 6)
        {
            const BoneWeights4& w = d.weights[v];
            Matrix4x4f m;
            // Blends the four bone matrices element by element before transforming, so position
            // and normal share one matrix. With bone index 3, element 12 comes from bones[60].
            for (int e = 0; e < 16; ++e)
                m[e] = w.weight[0] * d.bones[w.boneIndex[0] * 16 + e] + w.weight[1] * d.bones[w.boneIndex[1] * 16 + e] +
                       w.weight[2] * d.bones[w.boneIndex[2] * 16 + e] + w.weight[3] * d.bones[w.boneIndex[3] * 16 + e];
            Vector3f p = m.MultiplyPoint3(Vector3f(src));
            Vector3f n = m.MultiplyVector3(Vector3f(src + 3));
            std::memcpy(dst, &p, 12);
            std::memcpy(dst + 3, &n, 12);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void Skin4_Kernel(benchmark::State& state)
{
    SkinData d;
    for (auto _ : state)
    {
        _s_SkinVertices4Bones_NEON(d.bones.data(), d.in.data(), d.in.data() + d.in.size(), d.weights.data(), d.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

// PrintRatios pairs cases by name: both need the same base, one ending in _Scalar and the other in
// _Kernel.
BENCHMARK(MatrixArray_Scalar);
BENCHMARK(MatrixArray_Kernel);
// The explicit name is needed for the pairing: the default, Vertices_Scalar<0>, does not end in
// _Scalar.
BENCHMARK(Vertices_Scalar<0>)->Name("VerticesXYZ_Scalar");
BENCHMARK(Vertices_Kernel<0>)->Name("VerticesXYZ_Kernel");
BENCHMARK(Vertices_Scalar<1>)->Name("VerticesXYZN2_Scalar");
BENCHMARK(Vertices_Kernel<1>)->Name("VerticesXYZN2_Kernel");
BENCHMARK(Vertices_Scalar<2>)->Name("VerticesXYZNT2_Scalar");
BENCHMARK(Vertices_Kernel<2>)->Name("VerticesXYZNT2_Kernel");
BENCHMARK(Skin4_Scalar);
BENCHMARK(Skin4_Kernel);

// Keeps each run's time per iteration so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Aggregate rows are passed over, and a repeated case keeps its last time. Both cases of a
        // pair report in the same default unit, so it cancels out in the ratio.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        std::printf("\nscalar / kernel (above 1 means the kernel is faster):\n");
        for (const auto& [name, time] : times)
        {
            const std::string suffix = "_Scalar";
            // The length test comes first because the unsigned subtraction would wrap for a name
            // shorter than the suffix. VerticesXYZ_Scalar has 18 characters, 7 of them suffix,
            // which leaves VerticesXYZ as the base.
            if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            const std::string base = name.substr(0, name.size() - suffix.size());
            auto kernel = times.find(base + "_Kernel");
            // A pair whose kernel was filtered out prints nothing, and a zero time is never
            // divided by. Times of 900 and 300 print as 3.00x.
            if (kernel != times.end() && kernel->second > 0.0)
                std::printf("  %-16s %.2fx\n", base.c_str(), time / kernel->second);
        }
    }

    std::map<std::string, double> times;
};
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Has to follow the run, since ReportRuns fills the times while the benchmarks execute.
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
