/*
 * Replays the graphics command stream: a loop reads a code, finds its handler in a table and lets
 * the handler read its own arguments and call the real device. Display lists and nested streams
 * pass through the same RunCommand, so replay can recurse, and the current reader is saved and
 * restored around it. Handlers that another thread waits on store their result first and signal a
 * semaphore afterwards. Bytes a handler leaves unread would be taken for the next code, so it must
 * consume exactly what was written.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Jobs/LockFreeQueue.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/VectorInt.h"
#include "Runtime/Misc/TimeUtility.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace
{
// Set on the constructing thread and again on the worker's own thread, as the two have separate
// copies.
thread_local GfxDeviceWorker* t_CurrentGfxDeviceWorker = nullptr;

// Clock ticks the render thread spent waiting for commands since the frame's statistics began.
std::atomic<uint64_t> s_WorkerIdleTicks {0};
uint64_t s_WorkerIdleSince = 0;

// Called at both ends of a wait: a wait that begins at tick 100 and ends at 130 adds 30. The begin
// call must come first, because the end call measures from the mark it left.
void OnWorkerIdle(bool waitBegins)
{
    const uint64_t now = PlatformAbsoluteTicks();
    if (!waitBegins)
        s_WorkerIdleTicks.fetch_add(now - s_WorkerIdleSince);
    s_WorkerIdleSince = now;
}
}

GfxDeviceWorker::GfxDeviceWorker(ThreadedStreamBuffer* mainStream)
    : m_MainStream(mainStream), m_Requests(std::make_unique<LockFreeQueue>(new AtomicNode())), m_StatsSnapshot(std::make_unique<FrameStats>())
{
    m_CompletionSemaphore.Create();
    m_PresentSemaphore.Create();
    m_FenceSemaphore.Create();
    t_CurrentGfxDeviceWorker = this;
}

FrameStats GfxDeviceWorker::CopyStatsSnapshot()
{
    std::lock_guard<std::mutex> lock(m_StatsMutex);
    return *m_StatsSnapshot;
}

// Run leaves its loop only on a stop command, so one must be in the stream before the thread can
// end here.
GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread != nullptr)
    {
        m_Thread->WaitForExit(true);
        delete m_Thread;
        m_Thread = nullptr;
    }
    if (t_CurrentGfxDeviceWorker == this)
        t_CurrentGfxDeviceWorker = nullptr;
    delete m_Requests->ReleaseDummy();
}

// A second call does nothing while a thread exists. The real device should be set beforehand,
// because ThreadMain takes ownership of it once, at the start.
void GfxDeviceWorker::StartThread()
{
    if (m_Thread != nullptr)
        return;
    m_Thread = new Thread();
    m_Thread->SetName("ZizavGfxDeviceWorker");
    // Set first so the render thread is created at its priority rather than raised later.
    m_Thread->SetPriority(GetThreadPriority());
    m_Thread->SetTempAllocatorSize(kThreadTempAllocatorSize);
    m_Thread->Run(&GfxDeviceWorker::ThreadMain, this, 0, GetThreadAffinity());
}

bool GfxDeviceWorker::IsRenderThread() const
{
    return m_Thread != nullptr && m_Thread->IsCurrentThread();
}

void* GfxDeviceWorker::ThreadMain(void* data)
{
    GfxDeviceWorker* worker = static_cast<GfxDeviceWorker*>(data);
    if (worker->m_RealDevice != nullptr)
        worker->m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership(pthread_self());
    t_CurrentGfxDeviceWorker = worker;
    // The cast gives null for a null device as well as for one without this interface, so no
    // separate test is needed.
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(worker->m_RealDevice))
        threadable->NotifyCallingThread(true);
    if (worker->m_MainStream != nullptr)
        worker->m_MainStream->SetReaderStallCallback(OnWorkerIdle);
    worker->Run(worker->m_MainStream);
    return nullptr;
}

void GfxDeviceWorker::SetCurrentReader(ThreadedStreamBuffer* stream)
{
    m_CurrentReader = stream;
}

// Reentrant: a display list replayed from inside RunCommand calls Run again, hence the saved
// reader. Read data is released in batches of kCommandsPerRelease, and the count starts afresh
// with each call.
void GfxDeviceWorker::Run(ThreadedStreamBuffer* stream)
{
    ThreadedStreamBuffer* previous = m_CurrentReader;
    SetCurrentReader(stream);
    int count = 0;
    bool stop = false;
    while (!stop)
    {
        stop = RunCommand(stream);
        if (++count == kCommandsPerRelease)
        {
            stream->ReadReleaseData();
            count = 0;
        }
    }
    SetCurrentReader(previous);
}

// m_LastCommand still names the command before this one, since RunCommand updates it only after
// the replay.
void GfxDeviceWorker::ReportUnhandledCommand(int32_t code, ThreadedStreamBuffer*)
{
    char message[96];
    snprintf(message, sizeof(message), "Gfx command not handled: %d (Last command: %d)", code, m_LastCommand);
    LogString(message, 0, "", 2282, 1);
}

// Run is given no command count, so the recorded bytes must end in a stop command such as
// DisplayListEnd.
void GfxDeviceWorker::RunDisplayList(ThreadedDisplayList& list)
{
    ThreadedStreamBuffer commands(list.GetCommands().data(), uint32_t(list.GetCommands().size()));
    Run(&commands);
}

// Returns true when the stream should stop. A named code without a handler is reported in
// ReplayCommand and still becomes m_LastCommand; an unused one does not.
bool GfxDeviceWorker::RunCommand(ThreadedStreamBuffer* stream)
{
    const int32_t code = stream->ReadValueType<int32_t>();
    if (IsUnhandledGfxCommand(code))
    {
        // The next word is read as a command: no payload is skipped.
        ReportUnhandledCommand(code, stream);
        return false;
    }
    ReplayCommand(code, *stream);
    m_LastCommand = code;
    return code == kGfxCmd_Quit || code == kGfxCmd_DisplayListEnd || code == kGfxCmd_StopStream;
}

// Gets a block in one of three ways: by the address in the stream, gathered into m_Scratch when it
// exceeds the largest chunk, or in place in the stream. In place, 10 bytes occupy 12. The writer
// must make the same choice, and the result is good only until EndLargeData.
const void* GfxDeviceWorker::BeginLargeData(ThreadedStreamBuffer* stream, uint32_t size, bool byPointer)
{
    if (byPointer)
    {
        const void* data = stream->ReadValueType<const void*>();
        stream->ReadReleaseData();
        return data;
    }
    if (size > stream->GetMaxStreamingChunk())
    {
        m_Scratch.resize(size);
        stream->ReadStreamingData(m_Scratch.data(), size, 4, 4096);
        return m_Scratch.data();
    }
    stream->ReadReleaseData();
    return stream->GetReadDataPointer(RoundUpToWord(size));
}

// Call it after the last use of the data, which may lie in the stream itself. The swap frees the
// scratch memory, where clear would keep its capacity.
void GfxDeviceWorker::EndLargeData(ThreadedStreamBuffer* stream)
{
    stream->ReadReleaseData();
    std::vector<uint8_t>().swap(m_Scratch);
}

GfxDeviceWorker::ReplayHandler GfxDeviceWorker::HandlerOf(int32_t code)
{
    using Table = std::array<ReplayHandler, size_t(kGfxCommandLast - kGfxCommandFirst + 1)>;
    // By the code's place after the first; the codes not replayed hold null.
    static constexpr Table kHandlers = [] {
        Table handlers {};
#define COBBLE_GFX_HANDLER(Name, Code) handlers[size_t(Code - kGfxCommandFirst)] = &GfxDeviceWorker::Replay<kGfxCmd_##Name>;
        COBBLE_GFX_COMMANDS(COBBLE_GFX_HANDLER, COBBLE_GFX_IGNORE, COBBLE_GFX_IGNORE)
#undef COBBLE_GFX_HANDLER
        return handlers;
    }();
    // Tested before the subtraction, since a smaller code would become a huge index as size_t.
    // Within range, 10001 maps to 0 and 10202 to 201.
    if (code < kGfxCommandFirst || code > kGfxCommandLast)
        return nullptr;
    return kHandlers[size_t(code - kGfxCommandFirst)];
}

void GfxDeviceWorker::ReplayCommand(int32_t code, ThreadedStreamBuffer& stream)
{
    if (const ReplayHandler handler = HandlerOf(code))
        (this->*handler)(*m_RealDevice, stream);
    else
        ReportUnhandledCommand(code, &stream);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetObjectName>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const auto [argument, name] = ReadNamed<uint32_t>(stream);
    device.SetObjectName(int(argument), name);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_BeginFrame>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.BeginFrame();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_ResetFrameStats>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.ResetFrameStats();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_BeginFrameStats>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.BeginFrameStats();
    s_WorkerIdleTicks.store(0);
}

// The idle time is subtracted in seconds: 2,000,000 ns of waiting adds -0.002. BeginFrameStats
// zeroes the counter, so the pair must enclose the frame.
template<>
void GfxDeviceWorker::Replay<kGfxCmd_EndFrameStats>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.EndFrameStats();
    // Waiting for the main thread's commands is not this thread's work.
    device.GetFrameStats().accumulatedTime += double(TicksToNanoseconds(s_WorkerIdleTicks.load())) * -1e-9;
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SaveDrawStats>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.SaveDrawStats();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_RestoreDrawStats>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.RestoreDrawStats();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SynchronizeStats>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.SynchronizeStats();
    // Held for the copy only; CopyStatsSnapshot takes the same lock, so a reader cannot see a
    // half-written snapshot.
    std::lock_guard<std::mutex> lock(m_StatsMutex);
    *m_StatsSnapshot = device.GetFrameStats();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_EndFrame>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.EndFrame();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_PresentFrameWithValue>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const GfxCmdPresent args = Read<GfxCmdPresent>(stream);
    if (args.value == -1)
        device.PresentFrame();
    else
        device.PresentFrameWithValue(args.value);
    if ((args.signalPresent & 1u) != 0)
    {
        // Counted before the semaphore is signalled, so a woken thread finds the new count.
        m_PresentSignals.fetch_add(1, std::memory_order_seq_cst);
        m_PresentSemaphore.Signal();
    }
    // Stored after the signal, so being woken does not by itself promise that the new frame id is
    // visible.
    m_PresentedFrame.store(args.frameId, std::memory_order_seq_cst);
    stream.ReadReleaseData();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_HandleInvalidState>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    bool* result = Read<bool*>(stream);
    const bool valid = device.HandleInvalidState();
    // A null result is allowed: the caller is still woken but gets no answer.
    if (result != nullptr)
        *result = valid;
    m_CompletionSemaphore.Signal();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_FinishRendering>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.FinishRendering();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_FinishRenderingAndWait>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.FinishRenderingAndWait();
    m_CompletionSemaphore.Signal();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_InsertCPUFence>(GfxDevice&, ThreadedStreamBuffer&)
{
    uint32_t next = m_CompletedFence.load(std::memory_order_relaxed) + 1;
    // Zero is skipped on wrap-around: after 0xFFFFFFFF the next fence is 1.
    if (next == 0)
        ++next;
    m_CompletedFence.store(next, std::memory_order_seq_cst);
    m_FenceSemaphore.Signal();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_CaptureScreenshot>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdCaptureScreenshot args;
    args = Read<decltype(args)>(stream);
    *args.result = device.CaptureScreenshot(args.x, args.y, args.width, args.height, args.destination) ? 1 : 0;
    m_CompletionSemaphore.Signal();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_ReadbackImage>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdReadbackImage args;
    args = Read<decltype(args)>(stream);
    *args.result = device.ReadbackImage(*args.image, args.x, args.y, args.width, args.height, args.destinationX,
                       args.destinationY)
                       ? 1
                       : 0;
    m_CompletionSemaphore.Signal();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_Quit>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    // The device is handed back to the thread that waits for this one to end.
    if (m_OwnsDevice.load(std::memory_order_seq_cst) && m_Thread != nullptr)
        device.ReleaseThreadOwnership();
    // Released here because the loop ends with this command and makes no further batch release.
    stream.ReadReleaseData();
    m_CompletionSemaphore.Signal();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_ReleaseThreadOwnership>(GfxDevice& device, ThreadedStreamBuffer&)
{
    // The command is named from the client's side: the client releases the device, so this thread
    // acquires it. AcquireThreadOwnership below is the mirror image.
    device.AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership(pthread_self());
    m_OwnsDevice.store(true, std::memory_order_seq_cst);
    m_CompletionSemaphore.Signal();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_AcquireThreadOwnership>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.ReleaseThreadOwnership();
    m_OwnsDevice.store(false, std::memory_order_seq_cst);
    m_CompletionSemaphore.Signal();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_IssuePluginEventCallback>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    // Read in separate statements because the order of evaluation of call arguments is
    // unspecified, and the callback comes first in the stream.
    auto callback = Read<void (*)(int)>(stream);
    const int32_t eventId = Read<int32_t>(stream);
    device.IssuePluginEventCallback(callback, eventId);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DisplayList>(GfxDevice&, ThreadedStreamBuffer& stream)
{
    ThreadedDisplayList* list = Read<ThreadedDisplayList*>(stream);
    // The patch values follow the list's address in the calling stream, so they must be consumed
    // before the list runs and before the next code is read.
    list->ApplyPatchValues(stream);
    RunDisplayList(*list);
    // A call from the ring holds a reference for this replay; one inside another list's bytes
    // belongs to that list.
    if (&stream == m_MainStream)
        list->Release();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_NestedStream>(GfxDevice&, ThreadedStreamBuffer& stream)
{
    ThreadedStreamBuffer* nested = Read<ThreadedStreamBuffer*>(stream);
    if (nested != nullptr)
    {
        ThreadedStreamBuffer* previous = m_CurrentReader;
        SetCurrentReader(nested);
        // Ends at a stop command in the nested stream; the outer stream then goes on. Unlike Run,
        // this loop makes no batch releases.
        while (!RunCommand(nested))
        {
        }
        SetCurrentReader(previous);
    }
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DisplayListEnd>(GfxDevice&, ThreadedStreamBuffer& stream)
{
    stream.ReadReleaseData();
}

// Empty because RunCommand ends the loop on the code itself; the handler is still needed, or the
// code would be reported as not handled.
template<>
void GfxDeviceWorker::Replay<kGfxCmd_StopStream>(GfxDevice&, ThreadedStreamBuffer&)
{
}
