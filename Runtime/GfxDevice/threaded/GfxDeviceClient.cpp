/*
 * Stands between the calling code and the real device. State calls such as SetViewport update the
 * base class's copy, then go to the real device directly or are written as a command code and
 * arguments for the worker. m_Recording makes that choice; it is true while a display list is
 * recorded or calls belong on the ring. Frame, fence and readback calls use ClientMainRingScope to
 * reach the ring even during a recording, and those needing an answer submit and wait for the
 * worker's signal. The worker must read arguments with the order and widths written here.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include "Runtime/GfxDevice/threaded/ClientMainRingScope.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/VectorInt.h"
#include "Runtime/Misc/TimeUtility.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cstdlib>
#include <cstring>

namespace
{
// Returns one record per distinct description, found by the description's raw bytes. Padding bytes
// count too, so a description must be filled the same way each time to find its record again. The
// pointer stays the same until the caches are deleted, which is why commands can carry it.
template<class Record, class Description>
Record* FindOrAddClientState(std::map<std::string, Record*>& cache, const Description& description, bool& added)
{
    // The length is passed explicitly, so zero bytes inside the description do not cut the key
    // short.
    const std::string key(reinterpret_cast<const char*>(&description), sizeof(description));
    auto found = cache.find(key);
    added = found == cache.end();
    if (!added)
        return found->second;
    Record* record = new Record();
    // The record keeps the description because the create command carries nothing but the record's
    // address.
    record->sourceState = description;
    cache.emplace(key, record);
    return record;
}

template<class Record>
void DeleteClientStates(std::map<std::string, Record*>& cache)
{
    for (auto& entry : cache)
        delete entry.second;
    cache.clear();
}

// Clock ticks the main thread spent blocked on a full ring since the frame's statistics began.
std::atomic<uint64_t> s_BlockedTicks {0};
// Time of the latest stall callback. It is a plain variable, so it relies on the callbacks coming
// from one thread, the one that writes the ring.
uint64_t s_BlockedSince = 0;

// Called in pairs, at the start and at the end of a stall. A stall that begins at tick 1000 and
// ends at 1600 adds 600 to the total.
void OnMainRingStall(bool stallBegins)
{
    const uint64_t now = PlatformAbsoluteTicks();
    if (!stallBegins)
        s_BlockedTicks.fetch_add(now - s_BlockedSince);
    s_BlockedSince = now;
}

// A null surface is skipped, so callers can pass an unbound target. The cast relies on surfaces
// handed to this class being its own client records.
void SetStatisticsMark(RenderSurfaceBase* surface, int32_t mark)
{
    if (surface != nullptr)
        static_cast<ClientRenderSurface*>(surface)->statisticsMark = mark;
}
}

GfxDeviceClient::GfxDeviceClient(GfxDevice* realDevice, bool threaded, uint32_t ringSize)
    : GfxDevice(realDevice != nullptr ? realDevice->GetRenderer() : 4), m_RealDevice(realDevice), m_Threaded(threaded), m_Recording(threaded)
{
    // The client's back-buffer records stand for the real device's.
    ClientRenderSurface* backColor = new ClientRenderSurface();
    backColor->backBuffer = true;
    backColor->color = true;
    ClientRenderSurface* backDepth = new ClientRenderSurface();
    backDepth->backBuffer = true;
    backDepth->color = false;
    if (realDevice != nullptr)
    {
        m_StereoValue = realDevice->GetStereoValue();
        backColor->realSurface = realDevice->GetBackBufferColorSurface();
        backDepth->realSurface = realDevice->GetBackBufferDepthSurface();
        // Copies the description so that it can be read from the client's record without going
        // through the real surface.
        if (backColor->realSurface != nullptr)
            CopyRenderSurfaceDescription(*backColor, *backColor->realSurface);
        if (backDepth->realSurface != nullptr)
            CopyRenderSurfaceDescription(*backDepth, *backDepth->realSurface);
    }
    m_BackBufferColor = backColor;
    m_BackBufferDepth = backDepth;
    if (m_Threaded)
    {
        m_CommandQueue = new ThreadedStreamBuffer(ThreadedStreamBuffer::kModeThreaded, ringSize, kMemGfxDevice);
        m_CurrentStream = m_CommandQueue;
        m_CommandQueue->SetWriterStallCallback(OnMainRingStall);
    }
    // m_RecordingDepth indexes these records: 0 is the ring, which is null when not threaded, and
    // 1 is the stream a display list is recorded into.
    m_Records[0].stream = m_CommandQueue;
    m_Records[1].stream = &m_DisplayListStream;
    // Without a ring the worker only replays display lists, on the calling thread.
    m_Worker = new GfxDeviceWorker(m_CommandQueue);
    m_Worker->SetRealDevice(realDevice);
}

GfxDeviceClient::~GfxDeviceClient()
{
    if (m_Threaded)
    {
        // A recording that never ended would have left the display list's stream current, and the
        // commands below have to reach the worker through the ring.
        m_CurrentStream = m_CommandQueue;
        // The default vertex buffers were made through the client: their real buffers go on the
        // worker before it quits (the real device never saw them as its own defaults).
        ReleaseDefaultDeviceResources();
        WriteCommand(kGfxCmd_Quit);
        SubmitCommands();
        if (m_Worker->HasThread())
        {
            // Quit is answered with a signal. Waiting for it means that the commands written
            // before it, including the buffer deletions, have been carried out before the worker
            // is deleted.
            m_Worker->WaitForSignal();
            delete m_Worker;
            // The worker let the device go before it left: the device comes back to this thread.
            if (m_WorkerOwnsDevice && m_RealDevice != nullptr)
            {
                m_RealDevice->AcquireThreadOwnership();
                SetRealGfxDeviceThreadOwnership(pthread_self());
            }
        }
        else
        {
            delete m_Worker;
        }
        // Deleted after the worker, which was given this ring when it was made.
        delete m_CommandQueue;
    }
    else
    {
        ReleaseDefaultDeviceResources();
        delete m_Worker;
    }
    // A recording never ended still holds the lists it called.
    for (StreamRecord& record : m_Records)
        for (ThreadedDisplayList* list : record.calledLists)
            list->Release();
    // Wrappers of buffers never deleted; their real buffers are the real device's.
    while (!m_Buffers.empty())
    {
        ThreadedBuffer* wrapper = static_cast<ThreadedBuffer*>(m_Buffers.first()->GetData());
        // Taking the node out of the list is also what moves the loop on, as the next pass asks
        // for the first node again; it has to happen before the wrapper is deleted.
        wrapper->GetListNode().RemoveFromList();
        free(wrapper->stagingBlock);
        delete wrapper;
    }
    delete static_cast<ClientRenderSurface*>(m_BackBufferColor);
    delete static_cast<ClientRenderSurface*>(m_BackBufferDepth);
    m_BackBufferColor = nullptr;
    m_BackBufferDepth = nullptr;
    // The state records go last: commands in the ring carry their addresses, and by now no worker
    // is left to read them.
    DeleteClientStates(m_BlendStateCache);
    DeleteClientStates(m_DepthStateCache);
    DeleteClientStates(m_StencilStateCache);
    DeleteClientStates(m_RasterStateCache);
}

// Does nothing without a ring or when the thread runs already. Commands written before this call
// stay in the ring until the thread reads them.
void GfxDeviceClient::StartWorkerThread()
{
    if (!m_Threaded || m_Worker->HasThread())
        return;
    // This thread gives the device up before the worker starts, so that the two do not hold it at
    // the same time.
    if (m_RealDevice != nullptr)
        m_RealDevice->ReleaseThreadOwnership();
    m_WorkerOwnsDevice = true;
    m_Worker->StartThread();
    // The render thread's dynamic vertex buffer starts in the main thread's frame, whose handles
    // it is given.
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_NewDynamicVBOFrame);
    // Sends one less than the current frame: 4 when it is 5. At frame 0 the unsigned subtraction
    // wraps to the largest 32-bit value.
    WriteValue<uint32_t>(GetDynamicVBO().GetFrame() - 1u);
    SubmitCommands();
}

// Makes what has been written so far visible to the reader. Most state setters leave this to a
// later call, so a run of small state changes is published together with the clear or other work
// that follows it.
void GfxDeviceClient::SubmitCommands()
{
    m_CurrentStream->WriteSubmitData();
}

// Use this only after a command that the worker answers with a signal, with the ring as the
// current stream; otherwise the wait has no signal to meet or takes one meant for another caller.
void GfxDeviceClient::SubmitAndWait()
{
    SubmitCommands();
    m_Worker->WaitForSignal();
}

// Sends a block in one of three ways: as a bare pointer, in chunks, or copied in one piece. The
// command and its header must have been written before.
void GfxDeviceClient::WriteBufferData(const void* data, uint32_t size, bool byReference)
{
    // Only the address travels, so the caller's memory must stay valid and unchanged until the
    // worker has read it.
    if (byReference)
    {
        WriteValue<const void*>(data);
        SubmitCommands();
        return;
    }
    // A block too large to reserve at once is streamed in chunks, which lets the reader free space
    // while the rest is being written.
    if (size > m_CurrentStream->GetMaxStreamingChunk())
    {
        m_CurrentStream->WriteStreamingData(data, size, 4, kStreamingChunkSize);
        return;
    }
    // The worker can start on the header while the block is copied.
    SubmitCommands();
    // Whole words are reserved so that the next command starts aligned, but just `size` bytes are
    // copied; the reader must ignore the padding.
    void* destination = m_CurrentStream->GetWritePointer(RoundUpToWord(size));
    // With size 0 the data pointer may be null, which memcpy does not allow even for an empty
    // copy.
    if (size != 0)
        memcpy(destination, data, size);
    SubmitCommands();
}

// Writes the argument and length first and then the text, padded to whole words. The length
// includes the terminating zero, so "Sky" is sent as 4. The name must not be null.
void GfxDeviceClient::WriteName(uint32_t firstArgument, const char* name)
{
    const uint32_t length = static_cast<uint32_t>(strlen(name)) + 1;
    struct
    {
        uint32_t argument;
        uint32_t length;
    } header {firstArgument, length};
    WriteValue(header);
    memcpy(m_CurrentStream->GetWritePointer(RoundUpToWord(length)), name, length);
}

void GfxDeviceClient::WriteName(const void* firstArgument, const char* name)
{
    const uint32_t length = static_cast<uint32_t>(strlen(name)) + 1;
    // A struct of its own because the pointer changes the layout: with 8-byte pointers this header
    // takes 16 bytes, tail padding included, against 8 for the integer form. The reader has to use
    // the matching one.
    struct
    {
        const void* argument;
        uint32_t length;
    } header {firstArgument, length};
    WriteValue(header);
    memcpy(m_CurrentStream->GetWritePointer(RoundUpToWord(length)), name, length);
}

void GfxDeviceClient::InvalidateState()
{
    GfxDevice::InvalidateState();
    // Returning the void call ends the function, so a command is either carried out here or
    // written to the stream, not both. The state setters below share this form.
    if (!m_Recording)
        return m_RealDevice->InvalidateState();
    WriteCommand(kGfxCmd_InvalidateState);
}

void GfxDeviceClient::SetDeviceWord(int value)
{
    GfxDevice::SetDeviceWord(value);
    if (!m_Recording)
        return m_RealDevice->SetDeviceWord(value);
    WriteCommand(kGfxCmd_SetDeviceWord);
    WriteValue<int32_t>(value);
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    // Flag bit 1 marks the colour surfaces as cleared and bits 2 and 4 mark the depth surface; -1
    // leaves a mark alone. Flags 5 mark both, flags 2 only depth.
    MarkBoundSurfaces((clearFlags & 1u) != 0 ? 1 : -1, (clearFlags & 6u) != 0 ? 1 : -1, false);
    if (!m_Recording)
        return m_RealDevice->Clear(clearFlags, color, depth, stencil);
    WriteCommand(kGfxCmd_Clear);
    WriteValue(GfxCmdClear {clearFlags, color, depth, stencil});
    // Submitted at once so that the worker can begin clearing while this thread goes on.
    SubmitCommands();
}

void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    GfxDevice::SetUserBackfaceMode(enable);
    if (!m_Recording)
        return m_RealDevice->SetUserBackfaceMode(enable);
    WriteCommand(kGfxCmd_SetUserBackfaceMode);
    WriteValue<int32_t>(enable ? 1 : 0);
}

void GfxDeviceClient::SetForceCullMode(int mode)
{
    GfxDevice::SetForceCullMode(mode);
    if (!m_Recording)
        return m_RealDevice->SetForceCullMode(mode);
    WriteCommand(kGfxCmd_SetForceCullMode);
    WriteValue<int32_t>(mode);
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool invert)
{
    // Compared with the base class's copy, so repeating the current value costs no command.
    if (GetInvertProjectionMatrix() == invert)
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    if (!m_Recording)
        return m_RealDevice->SetInvertProjectionMatrix(invert);
    WriteCommand(kGfxCmd_SetInvertProjectionMatrix);
    WriteValue<int32_t>(invert ? 1 : 0);
}

void GfxDeviceClient::BlendBarrier()
{
    if (!m_Recording)
        return m_RealDevice->BlendBarrier();
    WriteCommand(kGfxCmd_BlendBarrier);
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    GfxDevice::SetSRGBWrite(enable);
    if (!m_Recording)
        return m_RealDevice->SetSRGBWrite(enable);
    WriteCommand(kGfxCmd_SetSRGBWrite);
    WriteValue<int32_t>(enable ? 1 : 0);
}

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetWorldMatrix(matrix);
    if (!m_Recording)
        return m_RealDevice->SetWorldMatrix(matrix);
    WriteCommand(kGfxCmd_SetWorldMatrix);
    WriteValue(matrix);
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetViewMatrix(matrix);
    if (!m_Recording)
        return m_RealDevice->SetViewMatrix(matrix);
    WriteCommand(kGfxCmd_SetViewMatrix);
    WriteValue(matrix);
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetProjectionMatrix(matrix);
    if (!m_Recording)
        return m_RealDevice->SetProjectionMatrix(matrix);
    WriteCommand(kGfxCmd_SetProjectionMatrix);
    WriteValue(matrix);
}

void GfxDeviceClient::UpdateViewProjectionMatrix()
{
    GfxDevice::UpdateViewProjectionMatrix();
    if (!m_Recording)
        return m_RealDevice->UpdateViewProjectionMatrix();
    WriteCommand(kGfxCmd_UpdateViewProjectionMatrix);
}

void GfxDeviceClient::SetBackfaceMode(bool backface)
{
    GfxDevice::SetBackfaceMode(backface);
    if (!m_Recording)
        return m_RealDevice->SetBackfaceMode(backface);
    WriteCommand(kGfxCmd_SetBackfaceMode);
    // One byte here, where the other switches are sent as 32 bits; the reading side has to match
    // the width.
    WriteValue<uint8_t>(backface ? 1 : 0);
}

void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    GfxDevice::SetViewport(rect);
    if (!m_Recording)
        return m_RealDevice->SetViewport(rect);
    WriteCommand(kGfxCmd_SetViewport);
    WriteValue(rect);
}

void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    GfxDevice::SetScissorRect(rect);
    if (!m_Recording)
        return m_RealDevice->SetScissorRect(rect);
    WriteCommand(kGfxCmd_SetScissorRect);
    WriteValue(rect);
}

void GfxDeviceClient::DisableScissor()
{
    GfxDevice::DisableScissor();
    if (!m_Recording)
        return m_RealDevice->DisableScissor();
    WriteCommand(kGfxCmd_DisableScissor);
}

void GfxDeviceClient::SetObjectName(int object, const char* name)
{
    // Checked first because WriteName measures the string.
    if (name == nullptr)
        return;
    if (!m_Recording)
        return m_RealDevice->SetObjectName(object, name);
    // A list that contains this command is played once by EndRecording and then not handed out for
    // replay.
    MarkNotReplayable();
    // The text itself is copied into the stream, so the caller may free the name as soon as this
    // returns.
    WriteCommand(kGfxCmd_SetObjectName);
    WriteName(uint32_t(object), name);
}

void GfxDeviceClient::BeginFrame()
{
    GfxDevice::BeginFrame();
    if (!RecordsToRing())
        m_RealDevice->BeginFrame();
    else
    {
        ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
        // The main thread runs at most one frame ahead of the render thread.
        if (!m_FramePresented && m_Worker->HasThread())
        {
            // Consumes the signal asked for by the first present since the last wait. Setting the
            // flag afterwards lets the next present ask for a new one.
            m_Worker->WaitForPresent();
            m_FramePresented = true;
        }
        WriteCommand(kGfxCmd_BeginFrame);
    }
    if (m_RealDevice != nullptr)
        m_StereoValue = m_RealDevice->GetStereoValue();
}

void GfxDeviceClient::EndFrame()
{
    // Makes a second end harmless: only an open frame is closed and sent on.
    if (!IsInsideFrame())
        return;
    GfxDevice::EndFrame();
    // No lookup runs between frames: what this frame made is read without the lock from now on.
    m_VertexDeclarations.MergePendingDeclarations();
    if (!RecordsToRing())
        return m_RealDevice->EndFrame();
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_EndFrame);
}

void GfxDeviceClient::PresentFrame()
{
    // The value -1 stands for a present without a value, and the direct path below turns it back
    // into the plain call.
    PresentFrameWithValue(-1);
}

void GfxDeviceClient::PresentFrameWithValue(int value)
{
    ResetBackBufferMarks();
    if (!RecordsToRing())
        return value == -1 ? m_RealDevice->PresentFrame() : m_RealDevice->PresentFrameWithValue(value);
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_PresentFrameWithValue);
    // Unpresented frames pile up only while no render thread consumes them. Only the first
    // present since the last wait signals: every wait then meets exactly one signal.
    const bool signal = m_Worker->HasThread() && m_FramePresented;
    // With a render thread, the first present after a wait sends 1 and clears the flag, and a
    // second one before the next BeginFrame sends 0. That BeginFrame then waits for a single
    // signal. The three zero bytes are the padding before the value, written out so that the
    // stream holds no stray bytes.
    WriteValue(GfxCmdPresent {static_cast<uint8_t>(signal ? 1 : 0), {0, 0, 0}, value, ++m_FrameId});
    if (signal)
        m_FramePresented = false;
    // The worker has to see the present now: the next BeginFrame may wait for it.
    SubmitCommands();
}

void GfxDeviceClient::FinishRendering()
{
    if (!RecordsToRing())
        return m_RealDevice->FinishRendering();
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_FinishRendering);
    // Publishes the command and returns; FinishRenderingAndWait is the form that also waits until
    // the worker has carried it out.
    SubmitCommands();
}

void GfxDeviceClient::FinishRenderingAndWait()
{
    if (!RecordsToRing())
        return m_RealDevice->FinishRenderingAndWait();
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_FinishRenderingAndWait);
    SubmitAndWait();
}

// Works out the next number without taking it; InsertCPUFence stores it. Zero is skipped when the
// count wraps, so 0xFFFFFFFF is followed by 1.
uint32_t GfxDeviceClient::GetNextCPUFence()
{
    if (!m_Threaded)
        return m_RealDevice->GetNextCPUFence();
    const uint32_t next = m_CurrentCPUFence + 1;
    return next == 0 ? 1 : next;
}

uint32_t GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return m_RealDevice->InsertCPUFence();
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    m_CurrentCPUFence = GetNextCPUFence();
    WriteCommand(kGfxCmd_InsertCPUFence);
    // Without this the fence could sit unseen in the ring, and a wait on it would not end.
    SubmitCommands();
    return m_CurrentCPUFence;
}

// Fences are compared by signed difference so that wrapping does no harm. With 3 as the latest,
// fence 5 gives 2 and is refused as not yet inserted, while fence 0xFFFFFFFE gives -5 and counts
// as older.
void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded)
        return m_RealDevice->WaitOnCPUFence(fence);
    // A fence never inserted would be waited on for ever.
    if (static_cast<int32_t>(fence - m_CurrentCPUFence) > 0)
    {
        LogString("CPU fence is invalid or very old!", 0, "", __LINE__, kLogModeError);
        return;
    }
    // With no thread running nobody would advance the completed fence, so the loop below could not
    // end.
    if (!m_Worker->HasThread())
        return;
    // The fence counts wrap: a fence is pending while it is ahead of the completed one.
    while (static_cast<int32_t>(fence - m_Worker->GetCompletedFence()) > 0)
        m_Worker->WaitForFenceSignal();
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    if (!m_Threaded)
        return m_RealDevice->ReleaseThreadOwnership();
    // Nested pairs hand the device over once; a release without an acquire does nothing.
    if (m_OwnershipCount <= 0)
        return;
    // m_OwnedHere is false when the matching acquire took nothing, for example because no thread
    // was running; then there is nothing to hand back.
    if (--m_OwnershipCount > 0 || !m_OwnedHere)
        return;
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    // This thread lets go first, and only then is the worker told to take the device. The
    // command's name is from the caller's side: it is written when the caller releases.
    m_RealDevice->ReleaseThreadOwnership();
    m_OwnedHere = false;
    // From here on calls are written to the stream again, since this thread may no longer use the
    // real device.
    m_Recording = true;
    WriteCommand(kGfxCmd_ReleaseThreadOwnership);
    // Waiting keeps this thread from going on before the worker has handled the handover.
    SubmitAndWait();
    m_WorkerOwnsDevice = true;
}

void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Threaded)
        return m_RealDevice->AcquireThreadOwnership();
    // The count goes up even when the rest is skipped, so each acquire is matched by one release.
    // Only the outermost acquire moves the device, and only if a worker thread holds it.
    if (m_OwnershipCount++ > 0 || !m_WorkerOwnsDevice || !m_Worker->HasThread())
        return;
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_AcquireThreadOwnership);
    // The worker must have finished the commands already in the ring and let go before this thread
    // takes the device, or work from both sides would mix.
    SubmitAndWait();
    m_WorkerOwnsDevice = false;
    m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership(pthread_self());
    // Every later call goes to the real device on this thread until the device is given back.
    m_OwnedHere = true;
    // An open display list still records; otherwise calls now go straight to the real device.
    m_Recording = m_RecordingDepth != 0;
}

bool GfxDeviceClient::CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination)
{
    if (!RecordsToRing())
        return m_RealDevice->CaptureScreenshot(x, y, width, height, destination);
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    // The worker writes the result through a pointer to this local variable. That holds only
    // because SubmitAndWait does not return before the command is done; the same goes for the
    // pixels' destination.
    int32_t result = 0;
    WriteCommand(kGfxCmd_CaptureScreenshot);
    GfxCmdCaptureScreenshot args {x, y, width, height, destination, &result};
    WriteValue(args);
    SubmitAndWait();
    return result != 0;
}

bool GfxDeviceClient::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destinationX,
    int destinationY)
{
    if (!RecordsToRing())
        return m_RealDevice->ReadbackImage(image, x, y, width, height, destinationX, destinationY);
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    int32_t result = 0;
    WriteCommand(kGfxCmd_ReadbackImage);
    // The image and the result are passed by address, so both must outlive the command; the wait
    // below sees to that.
    GfxCmdReadbackImage args {&image, x, y, width, height, destinationX, destinationY, &result};
    WriteValue(args);
    SubmitAndWait();
    return result != 0;
}

void GfxDeviceClient::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    if (!m_Recording)
        return m_RealDevice->SetGlobalDepthBias(bias, slopeBias);
    WriteCommand(kGfxCmd_SetGlobalDepthBias);
    // Two separate values, constant bias first and slope bias second, which is the order they must
    // be read in.
    WriteValue(bias);
    WriteValue(slopeBias);
}

void GfxDeviceClient::SetWireframe(bool wire)
{
    GfxDevice::SetWireframe(wire);
    if (!m_Recording)
        return m_RealDevice->SetWireframe(wire);
    WriteCommand(kGfxCmd_SetWireframe);
    WriteValue<int32_t>(wire ? 1 : 0);
}

void GfxDeviceClient::IssuePluginEventCallback(void (*callback)(int), int eventId)
{
    if (!m_Recording)
        return m_RealDevice->IssuePluginEventCallback(callback, eventId);
    WriteCommand(kGfxCmd_IssuePluginEventCallback);
    // The function's address is sent and called later by whoever plays the stream, so it must
    // still be valid then and must not count on running on the calling thread.
    WriteValue(callback);
    WriteValue<int32_t>(eventId);
    SubmitCommands();
}

// Returns a client record at once, even when the real state does not exist yet. A known
// description gives its old record and sends nothing, so each distinct state is created once.
const DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    bool added = false;
    ClientBlendState* record = FindOrAddClientState(m_BlendStateCache, state, added);
    if (!added)
        return record;
    if (!m_Recording)
    {
        record->deviceState = m_RealDevice->CreateBlendState(state);
        return record;
    }
    // The record's device state is filled in when this command is played. Later commands that use
    // the record come after it in the stream, so they find it ready.
    WriteCommand(kGfxCmd_CreateBlendState);
    WriteValue(record);
    SubmitCommands();
    return record;
}

const DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    bool added = false;
    ClientDepthState* record = FindOrAddClientState(m_DepthStateCache, state, added);
    if (!added)
        return record;
    if (!m_Recording)
    {
        record->deviceState = m_RealDevice->CreateDepthState(state);
        return record;
    }
    // As for blend states: the caller may use the record at once, while the real depth state is
    // made when the command is played.
    WriteCommand(kGfxCmd_CreateDepthState);
    WriteValue(record);
    SubmitCommands();
    return record;
}

const DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    bool added = false;
    ClientStencilState* record = FindOrAddClientState(m_StencilStateCache, state, added);
    if (!added)
        return record;
    if (!m_Recording)
    {
        record->deviceState = m_RealDevice->CreateStencilState(state);
        return record;
    }
    // The record's address is enough, because the description to create from was stored in it when
    // it was added to the cache.
    WriteCommand(kGfxCmd_CreateStencilState);
    WriteValue(record);
    SubmitCommands();
    return record;
}

const DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    bool added = false;
    ClientRasterState* record = FindOrAddClientState(m_RasterStateCache, state, added);
    if (!added)
        return record;
    // On the direct path the real state is ready when this returns, so no command is needed.
    if (!m_Recording)
    {
        record->deviceState = m_RealDevice->CreateRasterState(state);
        return record;
    }
    WriteCommand(kGfxCmd_CreateRasterState);
    WriteValue(record);
    SubmitCommands();
    return record;
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state)
{
    const ClientBlendState* record = static_cast<const ClientBlendState*>(state);
    if (!m_Recording)
        return m_RealDevice->SetBlendState(record != nullptr ? record->deviceState : nullptr);
    WriteCommand(kGfxCmd_SetBlendState);
    // The record is sent rather than its device state, which may still be unset on this thread; it
    // is read when the command is played. Null is sent as it is.
    WriteValue(record);
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    const ClientDepthState* record = static_cast<const ClientDepthState*>(state);
    if (!m_Recording)
        return m_RealDevice->SetDepthState(record != nullptr ? record->deviceState : nullptr);
    WriteCommand(kGfxCmd_SetDepthState);
    WriteValue(record);
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    const ClientStencilState* record = static_cast<const ClientStencilState*>(state);
    // Kept on both paths, so that SetStencilReference can send the state again even if it was set
    // while calls went directly to the device.
    m_LastStencil = record;
    if (!m_Recording)
        return m_RealDevice->SetStencilState(record != nullptr ? record->deviceState : nullptr, stencilRef);
    WriteCommand(kGfxCmd_SetStencilState);
    WriteValue(record);
    WriteValue<int32_t>(stencilRef);
}

void GfxDeviceClient::SetStencilReference(int stencilRef)
{
    if (!m_Recording)
        return m_RealDevice->SetStencilReference(stencilRef);
    // The stream has no reference-only command: the last state goes again with the new reference.
    if (m_LastStencil != nullptr)
        SetStencilState(m_LastStencil, stencilRef);
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    const ClientRasterState* record = static_cast<const ClientRasterState*>(state);
    if (!m_Recording)
        return m_RealDevice->SetRasterState(record != nullptr ? record->deviceState : nullptr);
    WriteCommand(kGfxCmd_SetRasterState);
    WriteValue(record);
}

// Notes on the bound surfaces what happened to them, for the statistics: callers pass 0 to reset,
// 1 for a clear and 2 for a draw. Nothing is noted while the timer is off, unless forced.
void GfxDeviceClient::MarkBoundSurfaces(int32_t colorMark, int32_t depthMark, bool force)
{
    // A negative mark leaves those records as they are.
    if (!force && !GetFrameStats().timerRunning)
        return;
    if (colorMark >= 0)
        for (int i = 0; i < GfxDevice::GetActiveRenderTargetCount(); ++i)
            SetStatisticsMark(GfxDevice::GetActiveRenderColorSurface(i), colorMark);
    if (depthMark >= 0)
        SetStatisticsMark(GfxDevice::GetActiveRenderDepthSurface(), depthMark);
}

void GfxDeviceClient::ResetBackBufferMarks()
{
    SetStatisticsMark(m_BackBufferColor, 0);
    SetStatisticsMark(m_BackBufferDepth, 0);
}

void GfxDeviceClient::BeforeDrawCall()
{
    MarkBoundSurfaces(2, 2, false);
}

void GfxDeviceClient::IgnoreNextUnresolveOnCurrentRenderTarget()
{
    // Forced, because the reset has to take effect whether or not statistics are being gathered.
    MarkBoundSurfaces(0, 0, true);
}

void GfxDeviceClient::IgnoreNextUnresolveOnRenderSurface(RenderSurfaceHandle surface)
{
    SetStatisticsMark(surface.object, 0);
}

void GfxDeviceClient::ResetFrameStats()
{
    GfxDevice::ResetFrameStats();
    if (!RecordsToRing())
        return m_RealDevice->ResetFrameStats();
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_ResetFrameStats);
}

void GfxDeviceClient::BeginFrameStats()
{
    ResetBackBufferMarks();
    GfxDevice::BeginFrameStats();
    if (!RecordsToRing())
        return m_RealDevice->BeginFrameStats();
    // Zeroed at the start of the statistics, so EndFrameStats subtracts just the stalls since
    // then.
    s_BlockedTicks.store(0);
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_BeginFrameStats);
}

void GfxDeviceClient::EndFrameStats()
{
    // The base class settles the elapsed time first, and the blocked part is then taken off it:
    // 2,000,000 ns of stalls lower the time by 0.002 s.
    GfxDevice::EndFrameStats();
    if (!RecordsToRing())
        return m_RealDevice->EndFrameStats();
    // Waiting for the render thread to make room is not this thread's work.
    GetFrameStats().accumulatedTime -= double(TicksToNanoseconds(s_BlockedTicks.load())) * 1e-9;
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_EndFrameStats);
}

void GfxDeviceClient::SaveDrawStats()
{
    GfxDevice::SaveDrawStats();
    if (!RecordsToRing())
        return m_RealDevice->SaveDrawStats();
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_SaveDrawStats);
}

void GfxDeviceClient::RestoreDrawStats()
{
    GfxDevice::RestoreDrawStats();
    if (!RecordsToRing())
        return m_RealDevice->RestoreDrawStats();
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_RestoreDrawStats);
}

void GfxDeviceClient::SynchronizeStats()
{
    if (!m_Threaded)
    {
        GetFrameStats() = m_RealDevice->GetFrameStats();
        return;
    }
    // Takes the worker's last snapshot without waiting and then asks for a new one, so the figures
    // read here are those of an earlier request.
    GetFrameStats() = m_Worker->CopyStatsSnapshot();
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_SynchronizeStats);
}

bool GfxDeviceClient::BeginRecording()
{
    if (m_RecordingDepth != 0)
    {
        LogString("A display list is already being recorded", 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    // Moves to the record at index 1, whose stream is the display list's. As there is one such
    // stream, a recording inside another is refused above.
    ++m_RecordingDepth;
    m_ClientFlags[0] = true;
    StreamRecord& record = m_Records[m_RecordingDepth];
    // The list starts with the stage flags of the stream it was begun from, while the shader flag
    // and the device word start empty.
    memcpy(record.stageFlags, m_Records[m_RecordingDepth - 1].stageFlags, 6);
    record.shadersSet = false;
    record.deviceWord = 0;
    m_CurrentStream = record.stream;
    // Set even while this thread owns the real device, so that calls are captured instead of
    // carried out.
    m_Recording = true;
    return true;
}

bool GfxDeviceClient::EndRecording(GfxDisplayList** outList, const ShaderPropertySheet* patchSource)
{
    if (m_RecordingDepth == 0)
    {
        // The caller's pointer is cleared on failure too, so it cannot keep an old value that
        // looks like a list.
        if (outList != nullptr)
            *outList = nullptr;
        return false;
    }
    StreamRecord& record = m_Records[m_RecordingDepth];
    // Written before the size is read, so that the end marker is part of the list; a replay needs
    // it to know where to stop.
    WriteCommand(kGfxCmd_DisplayListEnd);
    const uint32_t size = m_DisplayListStream.GetCurrentSize();
    // Read now, because the flag is reset further down for the next recording.
    const bool replayable = !record.notReplayable;
    ThreadedDisplayList::RecordState state;
    state.shadersSet = record.shadersSet;
    memcpy(state.stageFlags, record.stageFlags, 6);
    state.deviceWord = record.deviceWord;
    ThreadedDisplayList* list =
        ThreadedDisplayList::Create(*this, m_DisplayListStream.GetReadDataBuffer(), size, record.patches, state);
    list->AdoptCalledLists(std::move(record.calledLists));
    // A moved-from vector may still hold something, so it is cleared to keep these lists from
    // being released twice.
    record.calledLists.clear();
    // The stream is kept for the next recording.
    m_DisplayListStream.ResetWritePosition();
    record.patches.Clear();
    record.notReplayable = false;
    record.shadersSet = false;
    memset(record.stageFlags, 0, 6);
    record.deviceWord = 0;
    --m_RecordingDepth;
    m_ClientFlags[0] = m_RecordingDepth != 0;
    // Recording goes on only if calls belong on the ring. If this thread owns the device, they go
    // directly to it again.
    m_Recording = m_RecordingDepth != 0 || RecordsToRing();
    // Both this and m_Recording must be restored before the list is called; otherwise the call
    // would be recorded into the stream that was just reset.
    m_CurrentStream = m_Records[m_RecordingDepth].stream;
    // What was recorded takes effect now.
    list->Call(patchSource);
    // A list that cannot be replayed has now had its one run. It is released, and the caller gets
    // null and false.
    if (!replayable)
    {
        list->Release();
        list = nullptr;
    }
    // Handing the list out passes this reference to the caller; if no pointer was given, it is
    // dropped here.
    if (outList != nullptr)
        *outList = list;
    else if (list != nullptr)
        list->Release();
    return replayable;
}

bool GfxDeviceClient::IsValidState()
{
    return m_RealDevice == nullptr || m_RealDevice->IsValidState();
}

bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    // Open work is closed before the device recovers: the geometry jobs first, then the frame,
    // which is reopened only if the recovery succeeds.
    EndGeometryJobFrame();
    const bool wasInFrame = IsInsideFrame();
    if (wasInFrame)
        EndFrame();
    // The real device recovers on this thread, with the render thread holding nothing of it.
    const bool handOver = m_Threaded;
    // The acquire waits for the worker to let go, so the recovery below can call the real device
    // directly from this thread.
    if (handOver)
        AcquireThreadOwnership();
    const bool handled = m_RealDevice->HandleInvalidState();
    if (handOver)
        ReleaseThreadOwnership();
    // After a failed recovery the frame stays closed, so the caller must not go on as if it were
    // inside one.
    if (wasInFrame && handled)
    {
        BeginFrame();
        return true;
    }
    return handled;
}

void GfxDeviceClient::SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix)
{
    GfxDevice::SetStereoMatrix(eye, kind, matrix);
    if (!m_Recording)
        return m_RealDevice->SetStereoMatrix(eye, kind, matrix);
    WriteCommand(kGfxCmd_SetStereoMatrix);
    // Eye, then kind, then the matrix: two 32-bit words ahead of the matrix, to be read in the
    // same order.
    WriteValue<int32_t>(eye);
    WriteValue<int32_t>(kind);
    WriteValue(matrix);
}

void GfxDeviceClient::UpdateStereoMatrices(int eye)
{
    GfxDevice::UpdateStereoMatrices(eye);
    if (!m_Recording)
        return m_RealDevice->UpdateStereoMatrices(eye);
    WriteCommand(kGfxCmd_UpdateStereoMatrices);
    WriteValue<int32_t>(eye);
}

void GfxDeviceClient::SetSinglePassStereoEyeMask(int mask)
{
    // The base class's copy answers this, so setting the same mask again sends nothing.
    if (GetSinglePassStereoEyeMask() == mask)
        return;
    GfxDevice::SetSinglePassStereoEyeMask(mask);
    if (!m_Recording)
        return m_RealDevice->SetSinglePassStereoEyeMask(mask);
    WriteCommand(kGfxCmd_SetSinglePassStereoEyeMask);
    WriteValue<int32_t>(mask);
}

void GfxDeviceClient::SaveStereoState()
{
    GfxDevice::SaveStereoState();
    if (!m_Recording)
        return m_RealDevice->SaveStereoState();
    WriteCommand(kGfxCmd_SaveStereoState);
}

void GfxDeviceClient::RestoreStereoState()
{
    GfxDevice::RestoreStereoState();
    if (!m_Recording)
        return m_RealDevice->RestoreStereoState();
    WriteCommand(kGfxCmd_RestoreStereoState);
}

void GfxDeviceClient::SetStereoVector(int eye, const float value[4])
{
    GfxDevice::SetStereoVector(eye, value);
    if (!m_Recording)
        return m_RealDevice->SetStereoVector(eye, value);
    WriteCommand(kGfxCmd_SetStereoVector);
    WriteValue<int32_t>(eye);
    GfxCmdSetStereoVector vector;
    // Sized by the command's array, because `value` is really a pointer here and sizeof would give
    // the pointer's size.
    memcpy(vector.v, value, sizeof(vector.v));
    WriteValue(vector);
}

void GfxDeviceClient::SetStereoVectorPair(const float values[2][4])
{
    // The base form would send each vector as a command of its own.
    GfxDevice::SetStereoVector(0, values[0]);
    // The qualified calls update only the base class's copies and bypass this class's
    // SetStereoVector, so the pair goes out as one command.
    GfxDevice::SetStereoVector(1, values[1]);
    if (!m_Recording)
        return m_RealDevice->SetStereoVectorPair(values);
    WriteCommand(kGfxCmd_SetStereoVectorPair);
    GfxCmdSetStereoVectorPair pair;
    // Copies both vectors in one go, eight floats or 32 bytes, with eye 0 first.
    memcpy(pair.v, values, sizeof(pair.v));
    WriteValue(pair);
}

void GfxDeviceClient::SetStereoActiveEye(int eye)
{
    GfxDevice::SetStereoActiveEye(eye);
    if (!m_Recording)
        return m_RealDevice->SetStereoActiveEye(eye);
    WriteCommand(kGfxCmd_SetStereoActiveEye);
    WriteValue<int32_t>(eye);
}

void GfxDeviceClient::FinishStereoEye(int value)
{
    // No copy is kept in the base class for this one: it is an action, not a state that could be
    // read back.
    if (!m_Recording)
        return m_RealDevice->FinishStereoEye(value);
    WriteCommand(kGfxCmd_FinishStereoEye);
    WriteValue<int32_t>(value);
}

void GfxDeviceClient::SetSinglePassStereo(int mode)
{
    if (GetSinglePassStereo() == mode)
        return;
    GfxDevice::SetSinglePassStereo(mode);
    if (!m_Recording)
        return m_RealDevice->SetSinglePassStereo(mode);
    WriteCommand(kGfxCmd_SetSinglePassStereo);
    WriteValue<int32_t>(mode);
}

void GfxDeviceClient::SetStereoViewport(int eye, const RectInt& rect)
{
    GfxDevice::SetStereoViewport(eye, rect);
    if (!m_Recording)
        return m_RealDevice->SetStereoViewport(eye, rect);
    WriteCommand(kGfxCmd_SetStereoViewport);
    WriteValue<int32_t>(eye);
    WriteValue(rect);
}

void GfxDeviceClient::SetStereoScissorRects(const RectInt rects[2])
{
    GfxDevice::SetStereoScissorRects(rects);
    if (!m_Recording)
        return m_RealDevice->SetStereoScissorRects(rects);
    WriteCommand(kGfxCmd_SetStereoScissorRects);
    // Both rectangles follow one command code, eye 0 first, and no count is sent: the reader must
    // always take two.
    WriteValue(rects[0]);
    WriteValue(rects[1]);
}
