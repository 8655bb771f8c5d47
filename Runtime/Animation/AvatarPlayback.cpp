/*
 * Records timed copies of an animator's workspace and controller memory and hands them back by
 * time. SetFrameCount empties the recorder and picks the mode: a positive count is a fixed ring, 0
 * grows with each frame, and -1 makes RecordFrame refuse with a warning. The start, stop and
 * cursor indices are -1 while nothing is recorded; PlayFrame moves just the cursor, and the next
 * recording continues from there.
 */
#include "Runtime/Animation/AvatarPlayback.h"

#include "Runtime/Logging/LogAssert.h"

#include <cstring>

AvatarPlayback::AvatarPlayback(MemLabelId label)
    : m_Allocator(label)
{
}

AvatarPlayback::~AvatarPlayback()
{
    for (Frame& frame : m_Frames)
        FreeFrame(frame);
}

void AvatarPlayback::SetFrameCount(int32_t count)
{
    for (Frame& frame : m_Frames)
        FreeFrame(frame);
    m_Frames.clear();
    m_FrameCount = count < -1 ? -1 : count;
    if (m_FrameCount > 0)
        m_Frames.resize(size_t(m_FrameCount));
    m_StartIndex = m_StopIndex = m_Cursor = -1;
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
    if (m_FrameCount == -1)
    {
        LogString("Could not record Animator. Frame allocation has failed.", 0, __FILE__, __LINE__, kLogModeWarning, 0);
        return;
    }
    // Recording on from a frame played back gives up the frames after it: appended behind
    // them, the newest frame would not follow the frame it was timed from.
    if (m_FrameCount == 0)
        while (m_Frames.size() > size_t(m_Cursor + 1))
        {
            FreeFrame(m_Frames.back());
            m_Frames.pop_back();
        }
    Frame frame;
    // The first frame is at time 0 whatever its delta; three frames recorded with a delta of 0.5
    // get 0, 0.5 and 1. The time must be read before the cursor moves on.
    frame.time = m_Cursor == -1 ? 0.0f : m_Frames[size_t(m_Cursor)].time + deltaTime;
    frame.workspaceBlob = CopyBlob(workspace, workspaceSize);
    frame.workspaceSize = frame.workspaceBlob != nullptr ? workspaceSize : 0;
    frame.controllerMemoryBlob = CopyBlob(controllerMemory, controllerMemorySize);
    m_Cursor = Next(m_Cursor);
    // A full ring gives up its oldest frame.
    if (m_StartIndex == m_Cursor || m_StartIndex == -1)
        m_StartIndex = Next(m_StartIndex);
    m_StopIndex = m_Cursor;
    if (m_FrameCount == 0)
    {
        m_Frames.push_back(frame);
        return;
    }
    // A reused slot still owns the blobs of the frame it held, so they are released before the
    // assignment overwrites their pointers.
    FreeFrame(m_Frames[size_t(m_Cursor)]);
    m_Frames[size_t(m_Cursor)] = frame;
}

float AvatarPlayback::PlayFrame(float time, const void*& workspace, const void*& controllerMemory)
{
    if (m_StartIndex == -1)
        return 0;
    int32_t chosen = m_StopIndex;
    // Finds the last frame not later than `time`: with frames at 0, 0.5 and 1, a time of 0.7 gives
    // 0.5, a negative one the first frame and 3 the last.
    for (int32_t index = m_StartIndex, previous = -1;; previous = index, index = Next(index))
    {
        if (m_Frames[size_t(index)].time > time)
        {
            chosen = previous == -1 ? m_StartIndex : previous;
            break;
        }
        if (index == m_StopIndex)
            break;
    }
    m_Cursor = chosen;
    const Frame& frame = m_Frames[size_t(chosen)];
    // The recorder keeps ownership of both blobs; the pointers last until the frame is
    // overwritten, dropped or cleared.
    workspace = frame.workspaceBlob;
    controllerMemory = frame.controllerMemoryBlob;
    return frame.time;
}

float AvatarPlayback::GetPlaybackTime() const
{
    return m_Cursor == -1 ? -1.0f : m_Frames[size_t(m_Cursor)].time;
}

float AvatarPlayback::GetRecorderStopTime() const
{
    return m_Cursor == -1 ? -1.0f : m_Frames[size_t(m_StopIndex)].time;
}
