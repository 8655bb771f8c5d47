#pragma once

#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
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

// Streams a file of `size` bytes into new layered textures three times: on a device without
// their kind (`setSupport(false)`) the upload completes without reaching it and without an
// error; a stream of `size + sizeError` bytes is refused with `refusal` and the missing-data error; on a device with their
// kind one upload happens. The device's upload record holds that last upload when this
// returns, and so does the returned texture; `made` keeps every texture for the caller to
// destroy before the upload manager goes.
template<class T>
T* CheckStreamedUploadOutcomes(GfxDevice& device, ScopedLogCapture& capture, const std::string& path, uint32_t size, int sizeError,
    const char* refusal, const std::function<T*()>& make, const std::function<void(bool)>& setSupport,
    const std::function<size_t()>& uploadCount, const std::function<void()>& clearUploads, std::vector<T*>& made)
{
    struct Case
    {
        bool deviceHasIt;
        uint32_t streamSize;
        size_t uploads;
    };
    T* last = nullptr;
    for (const Case& c : {Case {false, size, 0}, Case {true, uint32_t(int64_t(size) + sizeError), 0}, Case {true, size, 1}})
    {
        SCOPED_TRACE(c.deviceHasIt * 10 + (c.streamSize == size));
        clearUploads();
        capture.Clear();
        T* texture = make();
        made.push_back(texture);
        last = texture;
        StreamingInfo stream;
        stream.path = path.c_str();
        stream.size = c.streamSize;
        texture->SetStreamedPixels(stream);
        EXPECT_EQ(nullptr, texture->GetPixelData());
        setSupport(c.deviceHasIt);
        texture->OnLoaded(0);
        PumpTestAsyncUploads(device, *texture);
        setSupport(true);
        EXPECT_FALSE(texture->IsAsyncUploadPending());
        EXPECT_EQ(c.uploads, uploadCount());
        if (c.streamSize != size)
        {
            EXPECT_FALSE(texture->IsUploaded());
            const std::vector<std::string> errors {
                refusal, "No texture data available. Please mark the texture readable or don't instantiate it."};
            EXPECT_EQ(errors, capture.Errors());
            continue;
        }
        EXPECT_TRUE(capture.Errors().empty());
        EXPECT_TRUE(texture->IsUploaded());
    }
    return last;
}
