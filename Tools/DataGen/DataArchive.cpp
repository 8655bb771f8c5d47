/*
 * Packs named files of one folder, in the order given, into a single archive block compressed with
 * LZ4. All inputs are read into memory before the archive is begun, so an unreadable file fails
 * the call before any archive is started. On failure the reason is put in the caller's buffer, cut
 * to its size.
 */
#include "Tools/DataGen/writing/DataArchive.h"

#include "Runtime/Archive/ArchiveStorageWriter.h"
#include "Runtime/Compression/Compression.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kDataArchiveBlockSize = 128 * 1024;
}

bool WriteDataArchive(const char* dataFolder, const char* archivePath, const char** names, int nameCount, char* error, int errorSize)
{
    std::vector<std::vector<char>> contents;
    for (int i = 0; i < nameCount; ++i)
    {
        std::ifstream in(std::string(dataFolder) + "/" + names[i], std::ios::binary);
        if (!in)
        {
            snprintf(error, errorSize, "cannot read %s/%s", dataFolder, names[i]);
            return false;
        }
        contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ArchiveStorageWriter writer;
    if (!writer.Begin(archivePath, true) || !writer.BeginBlock(false, kCompressionLz4, 1, kDataArchiveBlockSize))
    {
        snprintf(error, errorSize, "cannot write %s", archivePath);
        return false;
    }
    // Each node records where its bytes start among the data added so far: files of 100 and 50
    // bytes get offsets 0 and 100. The offset must therefore advance by exactly what AddData
    // received.
    uint64_t offset = 0;
    for (int i = 0; i < nameCount; ++i)
    {
        if (!writer.AddNode(names[i], kArchiveNodeSerializedFile, offset, contents[i].size()) || !writer.AddData(contents[i].data(), contents[i].size()))
        {
            snprintf(error, errorSize, "cannot add %s", names[i]);
            return false;
        }
        offset += contents[i].size();
    }
    if (!writer.Finish(nullptr))
    {
        snprintf(error, errorSize, "cannot finish %s", archivePath);
        return false;
    }
    return true;
}
