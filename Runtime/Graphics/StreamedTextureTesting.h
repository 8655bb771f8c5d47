#pragma once

#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Test helpers for textures whose pixels live in a resource stream.

// Writes `bytes` as a resource file in the test's temporary folder; returns its path.
inline std::string WriteTestStreamFile(const char* name, const std::vector<uint8_t>& bytes)
{
    const std::string path = (std::filesystem::path(::testing::TempDir()) / name).string();
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

// Runs the player loop's upload step until the texture's upload is no longer pending.
inline void PumpTestAsyncUploads(GfxDevice& device, const Texture& texture)
{
    for (int i = 0; i < 100 && texture.IsAsyncUploadPending(); ++i)
    {
        GetAsyncUploadManager().AsyncResourceUpload(device, 1000, 1, TextureID());
        GetAsyncUploadManager().WaitForHeadRead();
    }
}

// Bytes 0, 13, 26, ... so that every misplaced byte shows.
inline std::vector<uint8_t> NumberedTestBytes(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 13);
    return bytes;
}
