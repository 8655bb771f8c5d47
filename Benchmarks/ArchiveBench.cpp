// Reading a 64 MB archive of LZ4 blocks through the archive file system, beside the lz4
// library decompressing the same blocks directly and a memcpy of the decompressed bytes.
#include "Benchmarks/BestTimeReporter.h"
#include "Runtime/Archive/ArchiveFileSystem.h"
#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/ArchiveStorageWriter.h"
#include "Runtime/Compression/Compression.h"

#include <lz4.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <string>
#include <vector>

namespace
{
// The sizes divide evenly: 64 MB is 512 blocks of 128 KB, read in 64 pieces of 1 MB, so each full
// read spans eight blocks and the last one ends exactly at the end of the data.
constexpr size_t kDataSize = 64u << 20;
constexpr uint32_t kBlockSize = 128 * 1024;
constexpr size_t kReadPiece = 1u << 20;

// The fixture all three benchmarks share. Its constructor makes the bytes, writes them to a
// temporary archive, lifts the compressed blocks back out of that file and then mounts it, so the
// file system and the direct LZ4 loop work on identical compressed data. The memcpy uses the
// original bytes.
struct BenchArchive
{
    std::string folder;
    std::string path;
    std::vector<uint8_t> data;
    // The stored blocks, loaded from the archive file.
    std::vector<std::vector<char>> stored;
    ArchiveFileSystem* fileSystem = nullptr;

    BenchArchive()
    {
        char pattern[] = "/tmp/cobble-archive-bench-XXXXXX";
        folder = mkdtemp(pattern);
        path = folder + "/bench.zizav3d";
        data.resize(kDataSize);
        // A fixed seed gives the same bytes, and so the same compression work, on every run.
        uint32_t state = 1;
        // Text-like bytes: runs of a small alphabet with some noise, compressing about 3:1.
        for (size_t i = 0; i < data.size(); ++i)
        {
            // Unsigned arithmetic wraps, which the generator relies on. The top four bits pick the
            // kind of byte: 11 of 16 values give a letter that changes every 7 bytes and repeats
            // after 63 (i = 0 to 6 is 'a', 7 is 'b', 63 is 'a' again). The rest take bits 20 to 27
            // as noise.
            state = state * 1664525u + 1013904223u;
            data[i] = (state >> 28) < 11 ? uint8_t('a' + (i / 7) % 9) : uint8_t(state >> 20);
        }
        ArchiveStorageWriter writer;
        writer.Begin(path.c_str(), true);
        writer.AddNode("data", 0, 0, data.size());
        writer.BeginBlock(false, kCompressionLz4, 1, kBlockSize);
        writer.AddData(data.data(), data.size());
        writer.Finish(nullptr);

        ArchiveStorageReader* reader = NewSharedObject<ArchiveStorageReader>(kMemFile);
        reader->Open(EngineString(path.c_str()), false);
        std::ifstream in(path, std::ios::binary);
        std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The blocks are taken to be the last bytes of the file, back to back in the reader's
        // order, so their start is the file size less their total. With a 1,000-byte file and
        // blocks of 300 and 200, the first starts at 500 and the second at 800.
        uint64_t position = file.size();
        for (const ArchiveStorageBlock& block : reader->GetBlocks())
            position -= block.compressedSize;
        for (const ArchiveStorageBlock& block : reader->GetBlocks())
        {
            stored.emplace_back(file.begin() + position, file.begin() + position + block.compressedSize);
            position += block.compressedSize;
        }
        reader->ReleaseFile();
        reader->Release();

        fileSystem = new ArchiveFileSystem("archive:");
        fileSystem->MountArchive(path.c_str(), nullptr);
    }
    ~BenchArchive()
    {
        // The file system goes first, while its archive still exists. The file must go before the
        // folder, since a folder can only be removed when empty.
        delete fileSystem;
        std::remove(path.c_str());
        std::remove(folder.c_str());
    }
};

BenchArchive& Archive()
{
    // Built on the first call, which each benchmark makes before its timed loop, so making and
    // compressing the data is not measured.
    static BenchArchive archive;
    return archive;
}

void BM_ArchiveFileSystemRead(benchmark::State& state)
{
    BenchArchive& archive = Archive();
    std::vector<uint8_t> out(kReadPiece);
    for (auto _ : state)
    {
        FileSystemEntry entry;
        entry.path = "archive:/data";
        archive.fileSystem->Open(entry, kFileReadPermission, 0);
        uint64_t read = 0;
        // Advances by what each read returned, not by the piece asked for, so a short read leaves
        // no gap. Every piece overwrites the same 1 MB buffer.
        for (uint64_t position = 0; position < kDataSize; position += read)
            if (!archive.fileSystem->Read(entry, kReadPiece, out.data(), &read) || read == 0)
                state.SkipWithError("read failed");
        archive.fileSystem->Close(entry);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataSize));
}

void BM_Lz4DecompressDirect(benchmark::State& state)
{
    BenchArchive& archive = Archive();
    std::vector<char> out(kDataSize);
    for (auto _ : state)
    {
        size_t position = 0;
        for (const std::vector<char>& block : archive.stored)
        {
            // The output position is the sum of the sizes produced so far, and the space left
            // after it is the limit for the next block. Every stored block goes to LZ4, so each
            // must hold LZ4 data.
            int produced = LZ4_decompress_safe(block.data(), out.data() + position, int(block.size()), int(out.size() - position));
            if (produced <= 0)
                state.SkipWithError("decompression failed");
            position += size_t(produced);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataSize));
}

void BM_MemcpyDecompressed(benchmark::State& state)
{
    BenchArchive& archive = Archive();
    std::vector<uint8_t> out(kDataSize);
    for (auto _ : state)
    {
        std::memcpy(out.data(), archive.data.data(), kDataSize);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataSize));
}

BENCHMARK(BM_ArchiveFileSystemRead)->Unit(benchmark::kMillisecond)->Repetitions(BenchRepetitions(3));
BENCHMARK(BM_Lz4DecompressDirect)->Unit(benchmark::kMillisecond)->Repetitions(BenchRepetitions(3));
BENCHMARK(BM_MemcpyDecompressed)->Unit(benchmark::kMillisecond)->Repetitions(BenchRepetitions(3));
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Looked up by the benchmark functions' names, so renaming a function means changing its
    // string here too.
    const double archive = reporter.Seconds("BM_ArchiveFileSystemRead");
    const double direct = reporter.Seconds("BM_Lz4DecompressDirect");
    const double copy = reporter.Seconds("BM_MemcpyDecompressed");
    const double megabytes = double(kDataSize) / (1024.0 * 1024.0);
    if (archive > 0 && direct > 0 && copy > 0)
    {
        printf("archive file system: %.0f MB/s, lz4 direct: %.0f MB/s, memcpy: %.0f MB/s\n", megabytes / archive, megabytes / direct,
            megabytes / copy);
        // These are ratios of times, not of speeds, so higher is slower: 26 ms against 20 ms
        // prints 1.30x.
        printf("archive / lz4 direct: %.2fx (goal: within 1.3x), archive / memcpy: %.2fx\n", archive / direct, archive / copy);
    }
    benchmark::Shutdown();
    return 0;
}
