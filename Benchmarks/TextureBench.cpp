// Software decoding of a 2048x2048 ETC2 RGBA texture and of an ASTC 4x4 one, beside the
// astc-encoder library's own decoder on the same ASTC data and a plain copy of the decoded
// bytes. Prints MPixel/s and the ratios.
#include "Benchmarks/BestTimeReporter.h"
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Image/TextureDecompressor.h"

#include <astcenc.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Two codecs and a plain copy are timed at the same output size, 2048 x 2048 pixels of four bytes,
// so their times divide directly into ratios. The inputs live in function-local statics: the
// source image feeds both the copy and the ASTC encoder, and the resulting ASTC blocks feed both
// the engine's decoder and the library's. Each benchmark allocates its destination before its loop
// and reports a pixel rate after it. The main function builds the blocks, runs everything through
// one reporter, then looks times up by benchmark name to print the ratios.
constexpr int kSize = 2048;
constexpr int32_t kETC2RGBA = 47;
constexpr int32_t kASTC4x4 = 54;

// A smooth image with noise: realistic blocks for both codecs.
const std::vector<uint8_t>& SourcePixels()
{
    // The lambda runs on the first call only, and later calls return the same buffer. The fixed
    // seed makes the image identical from run to run.
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> out(size_t(kSize) * kSize * 4);
        std::mt19937 random(7);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                uint8_t* p = &out[(size_t(y) * kSize + x) * 4];
                // One noise value from 0 to 31 is shared by red and green. Their sum can pass 255
                // and wraps through the mask: at x = 2047 the ramp gives 254, and noise 31 makes
                // 285, stored as 29.
                const int noise = int(random() % 32);
                p[0] = uint8_t((x * 255 / kSize + noise) & 255);
                p[1] = uint8_t((y * 255 / kSize + noise) & 255);
                p[2] = uint8_t(((x ^ y) & 255));
                // Alpha falls along the diagonal from 255 at the first pixel to 1 at the last,
                // where 4094 * 255 / 4096 truncates to 254.
                p[3] = uint8_t(255 - (x + y) * 255 / (2 * kSize));
            }
        return out;
    }();
    return pixels;
}

// Random ETC2 RGBA blocks cover every mode of the decoder.
const std::vector<uint8_t>& ETC2Blocks()
{
    static const std::vector<uint8_t> blocks = [] {
        std::vector<uint8_t> out(size_t(ComputeTextureSize(kSize, kSize, kETC2RGBA)));
        std::mt19937 random(11);
        // No encoder is needed here: each byte is the low eight bits of one generator draw, and
        // the buffer size comes from the engine's own size function for the format.
        for (uint8_t& b : out)
            b = uint8_t(random());
        return out;
    }();
    return blocks;
}

const std::vector<uint8_t>& ASTCBlocks()
{
    // Encoding happens once, on the first call, which also builds the source image if nothing has
    // asked for it yet.
    static const std::vector<uint8_t> blocks = [] {
        std::vector<uint8_t> out(size_t(ComputeTextureSize(kSize, kSize, kASTC4x4)));
        astcenc_config config;
        astcenc_context* context = nullptr;
        astcenc_config_init(ASTCENC_PRF_LDR, 4, 4, 1, ASTCENC_PRE_FASTEST, 0, &config);
        astcenc_context_alloc(&config, 1, &context);
        // The image struct takes mutable slice pointers for both directions; compression only
        // reads them, so casting away const leaves the shared source unchanged.
        void* slices[1] = {const_cast<uint8_t*>(SourcePixels().data())};
        astcenc_image image {kSize, kSize, 1, ASTCENC_TYPE_U8, slices};
        const astcenc_swizzle identity {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
        // The context was allocated for one thread, hence thread index 0 here and in the decoding
        // benchmark.
        astcenc_compress_image(context, &image, &identity, out.data(), out.size(), 0);
        astcenc_context_free(context);
        return out;
    }();
    return blocks;
}

// Call this after the timing loop, when the iteration count is final. Ten iterations count as
// about 41.9 million pixels, which the rate flag divides by the measured time.
void SetPixels(benchmark::State& state)
{
    state.counters["MPixel/s"] =
        benchmark::Counter(double(state.iterations()) * kSize * kSize / 1e6, benchmark::Counter::kIsRate);
}

void DecodeETC2RGBA(benchmark::State& state)
{
    const std::vector<uint8_t>& blocks = ETC2Blocks();
    // Allocated once outside the loop, so the iterations reuse the same memory and allocation is
    // not timed.
    std::vector<uint8_t> out(size_t(kSize) * kSize * 4);
    for (auto _ : state)
    {
        DecompressNativeTextureFormat(kETC2RGBA, 4, kSize, kSize, blocks.data(), kSize, kSize, out.data());
        // Makes the output pointer count as used, so the decoding can't be dropped as having no
        // visible result.
        benchmark::DoNotOptimize(out.data());
    }
    SetPixels(state);
}

void DecodeASTC4x4(benchmark::State& state)
{
    const std::vector<uint8_t>& blocks = ASTCBlocks();
    std::vector<uint8_t> out(size_t(kSize) * kSize * 4);
    for (auto _ : state)
    {
        DecompressNativeTextureFormat(kASTC4x4, 4, kSize, kSize, blocks.data(), kSize, kSize, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    SetPixels(state);
}

// The library's decoder straight into the destination: no row copy, a context made once.
void LibraryDecodeASTC4x4(benchmark::State& state)
{
    const std::vector<uint8_t>& blocks = ASTCBlocks();
    std::vector<uint8_t> out(size_t(kSize) * kSize * 4);
    astcenc_config config;
    astcenc_context* context = nullptr;
    // Block size, profile and preset match those used to encode the blocks; the extra flag sets
    // the context up for decompression alone.
    astcenc_config_init(ASTCENC_PRF_LDR, 4, 4, 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY, &config);
    astcenc_context_alloc(&config, 1, &context);
    void* slices[1] = {out.data()};
    astcenc_image image {kSize, kSize, 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    for (auto _ : state)
    {
        astcenc_decompress_image(context, blocks.data(), blocks.size(), &image, &identity, 0);
        // Readies the context for the next image, since one context serves every iteration.
        astcenc_decompress_reset(context);
        benchmark::DoNotOptimize(out.data());
    }
    astcenc_context_free(context);
    SetPixels(state);
}

void CopyDecodedSize(benchmark::State& state)
{
    const std::vector<uint8_t>& source = SourcePixels();
    std::vector<uint8_t> out(source.size());
    for (auto _ : state)
    {
        std::memcpy(out.data(), source.data(), source.size());
        benchmark::DoNotOptimize(out.data());
        // Forces the copied bytes to be treated as written to memory; without it, repeated copies
        // of unchanged data could be optimised away.
        benchmark::ClobberMemory();
    }
    SetPixels(state);
}

BENCHMARK(DecodeETC2RGBA)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeASTC4x4)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryDecodeASTC4x4)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyDecodedSize)->Unit(benchmark::kMillisecond);

double MegaPixelsPerSecond(double seconds)
{
    // Converts seconds per pass to a rate: 0.010 s gives about 419.4. A time of zero or less gives
    // 0 instead of a division by zero.
    return seconds > 0.0 ? double(kSize) * kSize / seconds / 1e6 : 0.0;
}
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Make the inputs before timing.
    ETC2Blocks();
    ASTCBlocks();
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These strings must match the registered function names, so renaming a benchmark means
    // changing its lookup too.
    const double etc = reporter.Seconds("DecodeETC2RGBA");
    const double astc = reporter.Seconds("DecodeASTC4x4");
    const double library = reporter.Seconds("LibraryDecodeASTC4x4");
    const double copy = reporter.Seconds("CopyDecodedSize");
    // Ratios are time over time, so larger means slower: 40 ms against a 2 ms copy prints 20.0x. A
    // missing divisor prints 0.
    std::printf("ETC2 RGBA decode: %.1f MPixel/s, %.1fx the copy time\n", MegaPixelsPerSecond(etc), copy > 0 ? etc / copy : 0.0);
    std::printf("ASTC 4x4 decode: %.1f MPixel/s, %.2fx the library's own decode, %.1fx the copy time\n", MegaPixelsPerSecond(astc),
        library > 0 ? astc / library : 0.0, copy > 0 ? astc / copy : 0.0);
    std::printf("library ASTC 4x4 decode: %.1f MPixel/s; copy of the decoded size: %.1f MPixel/s\n", MegaPixelsPerSecond(library),
        MegaPixelsPerSecond(copy));
    benchmark::Shutdown();
    return 0;
}
