// An archive of any bytes: parsed, then every node and all data read in pieces.
#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Logging/Console.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdarg>
#include <cstdlib>
#include <vector>

namespace
{
int SilentConsole(int, const char*, va_list)
{
    return 0;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHook(&SilentConsole);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzInputFile("archive.zizav3d", data, size);
    ArchiveStorageReader* reader = NewSharedObject<ArchiveStorageReader>(kMemFile);
    const int status = reader->Open(EngineString(path.c_str()), false);
    // An input may be refused or found incomplete, but any status outside these three counts as a
    // failure.
    if (status != ArchiveStorageReader::kStatusOk && status != ArchiveStorageReader::kStatusIncomplete && status != ArchiveStorageReader::kStatusInvalid)
        abort();
    if (status == ArchiveStorageReader::kStatusOk)
    {
        std::vector<uint8_t> buffer(96 * 1024);
        // Cap the work on archives that claim gigabytes.
        const uint64_t limit = std::min<uint64_t>(reader->GetUncompressedSize(), 16u << 20);
        for (const ArchiveNode& node : reader->GetNodes())
        {
            uint64_t read = 0;
            // Only the start of each node is read, at most one buffer. A short read is accepted
            // here; only a count above the request aborts.
            uint64_t wanted = std::min<uint64_t>(std::min<uint64_t>(node.size, buffer.size()), limit);
            if (node.offset < limit && reader->Read(node.offset, wanted, buffer.data(), &read) && read > wanted)
                abort();
        }
        // With a limit of 200 KiB the pieces start at 104, 8 and 0 KiB, the last being 8 KiB long.
        // A piece never exceeds the position, so the unsigned subtraction cannot wrap, and a limit
        // of 0 skips the loop.
        for (uint64_t position = limit; position > 0;)
        {
            // Backwards, so streamed blocks restart.
            uint64_t piece = std::min<uint64_t>(position, buffer.size());
            position -= piece;
            uint64_t read = 0;
            // Read may fail, but success must deliver the whole piece, since the range lies within
            // the uncompressed size.
            if (reader->Read(position, piece, buffer.data(), &read) && read != piece)
                abort();
        }
        reader->ReleaseFile();
    }
    reader->Release();
    return 0;
}
