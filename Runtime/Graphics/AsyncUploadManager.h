#pragma once

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/textures/GLTextureSettings.h"
#include "Runtime/Graphics/textures/TextureImageLayout.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

class GfxDevice;
class Object;
struct TextureImageData;

// Read destination memory used in ring order: a power-of-two capacity, reservations taken at
// the write position and given back in the same order at the read position.
class AsyncUploadRingBuffer
{
public:
    explicit AsyncUploadRingBuffer(uint32_t capacity);
    ~AsyncUploadRingBuffer();
    AsyncUploadRingBuffer(const AsyncUploadRingBuffer&) = delete;
    AsyncUploadRingBuffer& operator=(const AsyncUploadRingBuffer&) = delete;

    // Null when n bytes do not fit behind the reservations still held.
    uint8_t* Allocate(uint32_t n);
    void Release(uint32_t n);
    uint32_t GetCapacity() const { return m_Capacity; }
    int GetWrapCount() const { return m_WrapCount.load(); }
    bool Contains(const uint8_t* p, uint32_t n) const { return p >= m_Data && p + n <= m_Data + m_Capacity; }

private:
    uint8_t* m_Data;
    uint32_t m_Capacity;
    std::atomic<uint32_t> m_Read {0};
    std::atomic<uint32_t> m_Write {0};
    std::atomic<int> m_WrapCount {0};
    std::atomic<uint32_t> m_WrapPoint {0};
};

// What a texture says of its streamed pixels and their upload.
struct AsyncUploadDesc
{
    TextureID textureID;
    // Bytes to read (all images), bytes of one image, bytes of one layer.
    uint32_t readSize = 0;
    uint32_t imageSize = 0;
    uint32_t layerDataSize = 0;
    int layerCount = 1;
    int uploadWidth = 0, uploadHeight = 0;
    // Depth of a volume, slices of an array, images of a cube array.
    int depthOrImageCount = 1;
    int dataWidth = 0, dataHeight = 0;
    uint32_t uploadFlags = 1;
    int32_t format = 0;
    int usageMode = 0;
    int mipCount = 1;
    int dimension = kTexDim2D;
    int colorSpace = 0;
    GLTextureSettings settings;
    uint32_t fileOffset = 0;
    EngineString filePath;
    EngineString textureName;
    // A 2D size the device cannot take: the resize job makes a resampled copy for textureID
    // and, with secondTexture, the pixels padded to the allowed size for secondTextureID, both
    // in the ring buffer behind the read bytes, laid out as given.
    bool needsResize = false;
    bool secondTexture = false;
    TextureID secondTextureID;
    TextureImageLayout scaledLayout;
    TextureImageLayout paddedLayout;
};

// One streamed texture's way from its resource file to the device; pooled, its sequence grows
// each time it completes.
struct AsyncUploadCommand : AsyncUploadDesc
{
    std::atomic<uint32_t> sequence {1};
    uint32_t reservedBytes = 0;
    // The read bytes in the ring buffer.
    uint8_t* data = nullptr;
    bool readFailed = false;
    // Blocks decoded from a crunched stream by the decrunch job; uploaded in place of data.
    uint8_t* decodedData = nullptr;
    // Where the resize job writes its copies (in the ring buffer); null when it did not.
    uint8_t* scaledData = nullptr;
    uint8_t* paddedData = nullptr;
    JobFence jobFence;
};

// Decodes a command's crunched stream into its blocks, replacing its format and sizes; on
// failure the command keeps the stream.
void DoDeCruncherJob(void* command);
// Makes a resize command's copies of its read (decrunched first) pixels.
void DoResizeJob(void* command);

// Reads streamed texture pixels into a ring buffer through the asynchronous file reader and
// uploads them within a per-call time budget. Producers only acquire and queue commands; the
// rest runs on the device's thread.
class AsyncUploadManager
{
public:
    static constexpr int kSlotCount = 32;

    AsyncUploadManager();
    ~AsyncUploadManager();
    AsyncUploadManager(const AsyncUploadManager&) = delete;
    AsyncUploadManager& operator=(const AsyncUploadManager&) = delete;

    AsyncUploadCommand* AcquireCommand();
    // Answers the sequence the upload is done after.
    uint32_t QueueCommand(AsyncUploadCommand* command);
    static bool IsUploadDone(const AsyncUploadCommand* command, uint32_t sequence) { return command->sequence.load() != sequence; }
    // The command a texture queued and the sequence it is done after; a null command for other
    // objects and for textures that queued none. Loading waits on it before integrating a texture.
    struct PendingUpload
    {
        const AsyncUploadCommand* command = nullptr;
        uint32_t sequence = 0;
    };
    static PendingUpload GetPendingUpload(const Object& object);

    // Processes finished reads, uploads ready commands for up to the slice and issues new reads;
    // stops after the command of `stopAfter` when it is valid.
    void AsyncResourceUpload(GfxDevice& device, int timeSliceMs, int bufferMiB, TextureID stopAfter);
    // Works with 2 ms slices until the command's upload is done, with the buffer size of the
    // last frame's step.
    void AwaitAsyncResourceUpload(GfxDevice& device, TextureID texture, const AsyncUploadCommand* command, uint32_t sequence);
    // The per-frame step with the quality level's slice and buffer size.
    void ScheduleFrameUpload(int timeSliceMs, int bufferMiB);
    void WaitForHeadRead();
    // False (and logged) while a read of that file is in flight.
    bool CloseFile(const EngineString& path);

    // Counters since the manager was last idle.
    int GetReadsIssued() const { return m_ReadsIssued; }
    int GetCommandsFinished() const { return m_CommandsFinished; }
    int GetCommandsQueued() const { return m_CommandsQueued.load(); }
    uint32_t GetBufferSize() const { return m_BufferSize; }
    uint32_t GetPeakBufferSize() const { return m_PeakBufferSize; }
    // Null while idle.
    const AsyncUploadRingBuffer* GetRingBuffer() const { return m_RingBuffer; }
    // Commands finished in the manager's whole life.
    int GetTotalCommandsFinished() const { return m_TotalFinished; }

private:
    void ProcessCompletedReads();
    bool Upload(GfxDevice& device, AsyncUploadCommand& command);
    bool UploadResized(GfxDevice& device, AsyncUploadCommand& command);
    void UpdateRingBuffer(int bufferMiB);
    void IssueReads();
    bool IssueRead(AsyncUploadCommand* command);
    void Finish(AsyncUploadCommand* command);
    AsyncUploadCommand* DequeueRequest();

    int m_ReadsIssued = 0;
    int m_CommandsFinished = 0;
    std::atomic<int> m_CommandsQueued {0};
    uint32_t m_BufferSize = 0;
    uint32_t m_RequestedSize = 0;
    uint32_t m_PeakBufferSize = 0;
    int m_OldestBusySlot = 0;
    int m_NextFreeSlot = 0;
    int m_TotalFinished = 0;
    int m_BufferMiB = 4;
    Mutex m_QueueMutex;
    std::deque<AsyncUploadCommand*> m_Requests;
    std::deque<AsyncUploadCommand*> m_Ready;
    AsyncUploadCommand* m_Deferred = nullptr;
    Mutex m_SlotMutex;
    AsyncReadCommand m_Slots[kSlotCount];
    AsyncUploadCommand* m_SlotCommands[kSlotCount] = {};
    AsyncUploadRingBuffer* m_RingBuffer = nullptr;
    Mutex m_PoolMutex;
    std::vector<AsyncUploadCommand*> m_Pool;
    std::vector<AsyncUploadCommand*> m_AllCommands;
};

// Null before creation and after destruction.
AsyncUploadManager* GetAsyncUploadManagerPtr();
AsyncUploadManager& GetAsyncUploadManager();
// Also makes the file reader when there is none.
void CreateAsyncUploadManager();
void DestroyAsyncUploadManager();

// Relative resource-stream paths are found in this folder (the player's data folder).
void SetStreamingDataFolder(const EngineString& folder);
EngineString ResolveStreamingPath(const EngineString& path);
