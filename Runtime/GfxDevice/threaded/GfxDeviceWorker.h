#pragma once

#include "PlatformDependent/iPhonePlayer/PlatformSemaphore.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceTypesThreaded.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include "Runtime/GfxDevice/DynamicVBO.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class GfxDevice;
struct FrameStats;
class Thread;
class ShaderPropertySheet;
class LockFreeQueue;
class ThreadedDisplayList;

// Owns the render thread "ZizavGfxDeviceWorker": reads the client's command stream and replays
// each command on the real device, handing results of synchronous commands back through memory
// the command names and one of its semaphores.
class GfxDeviceWorker
{
public:
    // The render thread's block for temporary allocations; it runs on the system's default stack.
    static constexpr uint32_t kThreadTempAllocatorSize = 0x40000;
    static constexpr int kCommandsPerRelease = 64;

    explicit GfxDeviceWorker(ThreadedStreamBuffer* mainStream);
    virtual ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Replays commands from the stream until one stops it (quit, end of a list).
    virtual void Run(ThreadedStreamBuffer* stream);
    virtual void ReportUnhandledCommand(int32_t code, ThreadedStreamBuffer* stream);
    virtual int GetThreadAffinity() const { return -1; }
    virtual int GetThreadPriority() const { return 5; }

    void SetRealDevice(GfxDevice* device) { m_RealDevice = device; }
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    // Starts the render thread, which takes the real device and replays the main stream.
    void StartThread();
    bool HasThread() const { return m_Thread != nullptr; }
    bool IsRenderThread() const;

    // A new frame of the real dynamic vertex buffer: the chunks received before are gone.
    void ForgetReceivedChunks() { m_ReceivedChunks.clear(); }

    // Replays a display list's recorded bytes up to their end.
    void RunDisplayList(ThreadedDisplayList& list);

    // Reads and replays one command; true when it ends the stream.
    bool RunCommand(ThreadedStreamBuffer* stream);

    // Program requests, served when the render thread reads the program-request command.
    LockFreeQueue& GetRequestQueue() { return *m_Requests; }

    void WaitForSignal() { m_CompletionSemaphore.WaitForSignal(); }
    void WaitForPresent() { m_PresentSemaphore.WaitForSignal(); }
    void WaitForFenceSignal() { m_FenceSemaphore.WaitForSignal(); }
    uint32_t GetCompletedFence() const { return m_CompletedFence.load(std::memory_order_seq_cst); }
    int32_t GetPresentedFrame() const { return m_PresentedFrame.load(std::memory_order_seq_cst); }
    // Signals of the present semaphore so far.
    int32_t GetPresentSignalCount() const { return m_PresentSignals.load(std::memory_order_seq_cst); }
    int32_t GetLastCommand() const { return m_LastCommand; }
    bool OwnsDevice() const { return m_OwnsDevice.load(std::memory_order_seq_cst); }
    // The real device's statistics as of the last statistics-synchronising command replayed.
    FrameStats CopyStatsSnapshot();

private:
    static void* ThreadMain(void* worker);
    void SetCurrentReader(ThreadedStreamBuffer* stream);
    // Bulk data in whichever form the writer chose; valid until EndLargeData.
    const void* BeginLargeData(ThreadedStreamBuffer* stream, uint32_t size, bool byPointer);
    void EndLargeData(ThreadedStreamBuffer* stream);
    void ReplayCommand(int32_t code, ThreadedStreamBuffer& stream);

    // One handler per command the worker replays (the Replayed rows of the command table), found
    // by the command's code; each reads its command's arguments and carries it out on the device.
    // They live by family: GfxDeviceWorker.cpp (frames, synchronisation, lists and streams),
    // GfxDeviceWorkerStates.cpp, GfxDeviceWorkerTextures.cpp, GfxDeviceWorkerBuffers.cpp,
    // GfxDeviceWorkerPrograms.cpp and GfxDeviceWorkerSurfaces.cpp.
    using ReplayHandler = void (GfxDeviceWorker::*)(GfxDevice& device, ThreadedStreamBuffer& stream);
    template<GfxCommand Code>
    void Replay(GfxDevice& device, ThreadedStreamBuffer& stream);
    // Null for a code the worker does not replay.
    static ReplayHandler HandlerOf(int32_t code);
    // The replays that several commands share, told apart by the command's code.
    void ReplayLayeredTextureUpload(int32_t code, GfxDevice& device, ThreadedStreamBuffer& stream);
    void ReplayActiveTargetChange(int32_t code, GfxDevice& device, ThreadedStreamBuffer& stream);
    void ReplayPlatformSurfaceCreation(int32_t code, GfxDevice& device, ThreadedStreamBuffer& stream);
    void ReplaySurfaceResolve(int32_t code, GfxDevice& device, ThreadedStreamBuffer& stream);

    template<class T>
    static T Read(ThreadedStreamBuffer& stream)
    {
        return stream.ReadValueType<T>();
    }

    // A naming command: its object, then the name's bytes padded to whole words.
    template<class T>
    static std::pair<T, const char*> ReadNamed(ThreadedStreamBuffer& stream)
    {
        struct
        {
            T argument;
            uint32_t length;
        } header = stream.ReadValueType<decltype(header)>();
        return {header.argument, static_cast<const char*>(stream.GetReadDataPointer(RoundUpToWord(header.length)))};
    }

    GfxDevice* m_RealDevice = nullptr;
    Thread* m_Thread = nullptr;
    ThreadedStreamBuffer* m_MainStream = nullptr;
    ThreadedStreamBuffer* m_CurrentReader = nullptr;
    PlatformSemaphore m_CompletionSemaphore;
    PlatformSemaphore m_PresentSemaphore;
    PlatformSemaphore m_FenceSemaphore;
    std::atomic<uint32_t> m_CompletedFence {0};
    std::atomic<int32_t> m_PresentedFrame {0};
    std::atomic<int32_t> m_PresentSignals {0};
    std::atomic<bool> m_OwnsDevice {true};
    int32_t m_LastCommand = 0;
    std::vector<uint8_t> m_Scratch;
    std::unique_ptr<LockFreeQueue> m_Requests;
    std::unique_ptr<ShaderPropertySheet> m_PropertyView;
    std::mutex m_StatsMutex;
    std::unique_ptr<FrameStats> m_StatsSnapshot;
    // The real chunk each shipped chunk handle was received into this frame. A display list
    // replayed in a later frame ships a handle of the frame it was recorded in, which the real
    // buffer would judge stale and draw nothing for.
    std::map<std::pair<uint32_t, int32_t>, DynamicVBOChunkHandle> m_ReceivedChunks;
};

#define COBBLE_GFX_REPLAY_DECLARATION(Name, Code) \
    template<>                                    \
    void GfxDeviceWorker::Replay<kGfxCmd_##Name>(GfxDevice & device, ThreadedStreamBuffer & stream);
COBBLE_GFX_COMMANDS(COBBLE_GFX_REPLAY_DECLARATION, COBBLE_GFX_IGNORE, COBBLE_GFX_IGNORE)
#undef COBBLE_GFX_REPLAY_DECLARATION
