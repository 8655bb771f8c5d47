/*
 * Records successive animator states as owned byte copies, each with a time, and finds the one to
 * restore for a given time. SetFrameCount must come first, since recording is refused until it has
 * sized the store. startIndex and stopIndex bound the valid frames, and cursor marks the one last
 * recorded or played. RecordFrame continues from cursor, so playing an earlier frame and recording
 * again replaces what followed it.
 */
#include "Runtime/Animation/animator/AvatarPlayback.h"

#include "Runtime/Logging/LogAssert.h"

#include <cstring>

AvatarPlayback::AvatarPlayback(MemLabelId label)
    : m_Allocator(label)
{
}

AvatarPlayback::~AvatarPlayback()
{
    for (Frame& frame : frames)
        FreeFrame(frame);
}

void AvatarPlayback::SetFrameCount(int32_t count)
{
    // Frame frees nothing by itself, so the copies go back to the allocator before the vector
    // drops their pointers.
    for (Frame& frame : frames)
        FreeFrame(frame);
    frames.clear();
    frameCount = count < -1 ? -1 : count;
    if (frameCount > 0)
        frames.resize(size_t(frameCount));
    startIndex = stopIndex = cursor = -1;
}

void* AvatarPlayback::CopyBlob(const void* source, size_t size)
{
    if (source == nullptr)
        return nullptr;
    void* blob = m_Allocator.Allocate(size, 16);
    if (blob != nullptr && size != 0)
        std::memcpy(blob, source, size);
    return blob;
}

void AvatarPlayback::FreeFrame(Frame& frame)
{
    if (frame.workspaceBlob != nullptr)
        m_Allocator.Deallocate(frame.workspaceBlob);
    if (frame.controllerMemoryBlob != nullptr)
        m_Allocator.Deallocate(frame.controllerMemoryBlob);
    frame.workspaceBlob = frame.controllerMemoryBlob = nullptr;
}

void AvatarPlayback::RecordFrame(float deltaTime, const void* workspace, size_t workspaceSize, const void* controllerMemory, size_t controllerMemorySize)
{
    if (frameCount == -1)
    {
        LogString("Could not record Animator. Frame allocation has failed.", 0, __FILE__, __LINE__, kLogModeWarning, 0);
        return;
    }
    // Recording on from a frame played back gives up the frames after it: appended behind
    // them, the newest frame would not follow the frame it was timed from.
    if (frameCount == 0)
        while (frames.size() > size_t(cursor + 1))
        {
            FreeFrame(frames.back());
            frames.pop_back();
        }
    Frame frame;
    // The time is taken from the cursor's frame before cursor moves on and before a full ring
    // overwrites a slot.
    frame.time = cursor == -1 ? 0.0f : frames[size_t(cursor)].time + deltaTime;
    frame.workspaceBlob = CopyBlob(workspace, workspaceSize);
    frame.workspaceSize = frame.workspaceBlob != nullptr ? workspaceSize : 0;
    frame.controllerMemoryBlob = CopyBlob(controllerMemory, controllerMemorySize);
    cursor = Next(cursor);
    // A full ring gives up its oldest frame.
    if (startIndex == cursor || startIndex == -1)
        startIndex = Next(startIndex);
    stopIndex = cursor;
    if (frameCount == 0)
    {
        frames.push_back(frame);
        return;
    }
    // Assigning a Frame copies only its pointers, so the slot's old copies are freed first or they
    // would leak.
    FreeFrame(frames[size_t(cursor)]);
    frames[size_t(cursor)] = frame;
}

float AvatarPlayback::PlayFrame(float time, const void*& workspace, const void*& controllerMemory)
{
    if (startIndex == -1)
        return 0;
    int32_t chosen = stopIndex;
    // Walks from oldest to newest, wrapping through Next. With frames at 1.0, 1.5 and 2.0 and a
    // time of 1.49, the second is already later, so the first is chosen.
    for (int32_t index = startIndex, previous = -1;; previous = index, index = Next(index))
    {
        if (frames[size_t(index)].time > time)
        {
            chosen = previous == -1 ? startIndex : previous;
            break;
        }
        if (index == stopIndex)
            break;
    }
    cursor = chosen;
    const Frame& frame = frames[size_t(chosen)];
    // The recorder keeps ownership: these pointers hold only until the frame is overwritten,
    // dropped or freed.
    workspace = frame.workspaceBlob;
    controllerMemory = frame.controllerMemoryBlob;
    return frame.time;
}

float AvatarPlayback::GetPlaybackTime() const
{
    return cursor == -1 ? -1.0f : frames[size_t(cursor)].time;
}

float AvatarPlayback::GetRecorderStopTime() const
{
    return cursor == -1 ? -1.0f : frames[size_t(stopIndex)].time;
}
