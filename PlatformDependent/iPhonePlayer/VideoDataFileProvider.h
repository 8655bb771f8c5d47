#pragma once

#include "PlatformDependent/iPhonePlayer/VideoDataProvider.h"

class File;

// A range of a file opened through the virtual file system, so that a clip stored inside the
// player's data can be streamed.
class VideoDataFileProvider : public VideoDataProvider
{
public:
    VideoDataFileProvider();
    ~VideoDataFileProvider() override;
    VideoDataFileProvider(const VideoDataFileProvider&) = delete;
    VideoDataFileProvider& operator=(const VideoDataFileProvider&) = delete;

    // A size of 0 serves the file from the offset to its end.
    bool Init(const EngineString& path, uint32_t offset, uint32_t size) override;
    uint32_t Read(uint32_t count, void* destination) override;
    uint32_t ReadAt(uint64_t position, uint32_t count, void* destination) override;
    bool Seek(uint64_t position) override;
    uint32_t GetSize() const override { return m_Size; }
    uint64_t GetPosition() const override;
    const EngineString& GetPath() const { return m_Path; }

private:
    void CloseFile();

    File* m_File;
    EngineString m_Path;
    uint32_t m_Size;
    uint32_t m_Offset;
};
