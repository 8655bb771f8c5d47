#pragma once

// An animator's recorder: a ring (or an unbounded list) of frames, each a flat copy of the
// avatar workspace and of the controller memory with the frame's time, so that the animator can
// be put back to any recorded time.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/VuzurizMemory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class AvatarPlayback
{
public:
    struct Frame
    {
        void* workspaceBlob = nullptr;
        // A frame is put back only into a workspace of its size.
        size_t workspaceSize = 0;
        // Null when the frame was recorded without a controller memory.
        void* controllerMemoryBlob = nullptr;
        float time = 0;
    };

    explicit AvatarPlayback(MemLabelId label);
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // -1 refuses recording (the state after construction), 0 records without bound, above 0
    // keeps that many frames and overwrites the oldest.
    void SetFrameCount(int32_t count);
    int32_t GetFrameCount() const { return frameCount; }

    // Copies the flat workspace and (when given) controller memory as the newest frame: the
    // first at time 0, each later one at the last recorded time plus `deltaTime`.
    void RecordFrame(float deltaTime, const void* workspace, size_t workspaceSize, const void* controllerMemory, size_t controllerMemorySize);
    // The last frame not later than `time` (the first frame when all are later); hands out its
    // copies and answers its time. An empty recorder answers 0 and hands out nothing.
    float PlayFrame(float time, const void*& workspace, const void*& controllerMemory);
    // The time of the frame last recorded or played, -1 when none.
    float GetPlaybackTime() const;
    // The newest frame's time, -1 when nothing was recorded or played.
    float GetRecorderStopTime() const;

    int32_t GetStartIndex() const { return startIndex; }
    int32_t GetStopIndex() const { return stopIndex; }
    int32_t GetCursor() const { return cursor; }
    const std::vector<Frame>& GetFrames() const { return frames; }

private:
    int32_t Next(int32_t index) const { return frameCount > 0 ? (index + 1) % frameCount : index + 1; }
    void* CopyBlob(const void* source, size_t size);
    void FreeFrame(Frame& frame);

    std::vector<Frame> frames;
    int32_t frameCount = -1;
    int32_t startIndex = -1;
    int32_t stopIndex = -1;
    int32_t cursor = -1;
    vuzuriz::memory::VuzurizAllocator m_Allocator;
};
