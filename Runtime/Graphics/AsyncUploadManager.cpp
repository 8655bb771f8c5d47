/*
 * Reads texture data from files in the background and uploads it to the device in time slices.
 * QueueCommand lists a command, IssueRead reserves ring-buffer bytes and starts its read in a
 * slot, ProcessCompletedReads adds any decode or resize job and moves it to the ready list, and
 * AsyncResourceUpload uploads it and calls Finish. This order is first in, first out throughout,
 * because the ring buffer can only give back its oldest bytes. Finish raises the command's
 * sequence number before pooling it, which tells waiting callers that their upload has ended.
 */
#include "Runtime/Graphics/AsyncUploadManager.h"

#include "PlatformDependent/iPhonePlayer/PlatformTime.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/PlayerFolders.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/Cubemap.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Image/TextureDecrunch.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstdlib>
#include <cstring>

namespace
{
// A slot the file reader is not using and that holds no command.
constexpr int32_t kSlotIdle = 3;
constexpr int kPreallocated = 32;

AsyncUploadManager* s_Manager = nullptr;
EngineString* s_DataFolder = nullptr;

// Rounds up to a power of two: 5 gives 8, 16 stays 16, and 0 gives 1.
uint32_t NextPowerOfTwo(uint32_t n)
{
    uint32_t p = 1;
    // The second test stops at the top bit. One more shift would make p zero, and the loop would
    // never end.
    while (p < n && p != 0x80000000u)
        p <<= 1;
    return p;
}

bool IsPow2(int v)
{
    // Clearing the lowest set bit leaves zero only for a power of two: 64 & 63 is 0, but 96 & 95
    // is 64. Zero and negative sizes give false.
    return v > 0 && (v & (v - 1)) == 0;
}
}

// The capacity should be a multiple of the 16-byte alignment, as std::aligned_alloc expects.
// UpdateRingBuffer passes powers of two from 16 up.
AsyncUploadRingBuffer::AsyncUploadRingBuffer(uint32_t capacity)
    : m_Data(static_cast<uint8_t*>(std::aligned_alloc(16, capacity)))
    , m_Capacity(capacity)
{
}

AsyncUploadRingBuffer::~AsyncUploadRingBuffer()
{
    std::free(m_Data);
}

// Returns one unbroken block, or null when there is no room now. With capacity 128, read 40 and
// write 112, a request for 30 does not fit in the last 16 bytes, so the wrap point becomes 112 and
// the block starts at 0. A further request for 10 then fails, because 40 - 30 - 1 leaves 9.
uint8_t* AsyncUploadRingBuffer::Allocate(uint32_t n)
{
    const uint32_t read = m_Read.load(), write = m_Write.load();
    if (m_WrapCount.load() > 0)
    {
        // One byte stays free before the read position, so full and empty differ.
        if (read <= write || read - write - 1 < n)
            return nullptr;
    }
    else if (m_Capacity - write < n)
    {
        if (read < n)
            return nullptr;
        // Marks where the data ends, so that Release skips the unused tail instead of counting it
        // as reserved.
        m_WrapPoint.store(write);
        m_Write.store(0);
        m_WrapCount.fetch_add(1);
    }
    const uint32_t start = m_Write.load();
    m_Write.store(start + n);
    return m_Data + start;
}

// Gives back the oldest n bytes, so calls must come in the order of the allocations. The advance
// is cut at the end of the current stretch; a block never spans the wrap, so releasing a whole
// block loses nothing.
void AsyncUploadRingBuffer::Release(uint32_t n)
{
    const uint32_t read = m_Read.load();
    const bool wrapped = m_WrapCount.load() > 0 && read >= m_Write.load();
    const uint32_t end = wrapped ? m_WrapPoint.load() : m_Write.load();
    const uint32_t advance = std::min(n, end - read);
    m_Read.store(read + advance);
    // Once the read position reaches the wrap point, the old stretch is used up. Reading goes on
    // at 0, and with the count lowered Allocate again measures free space up to the end of the
    // buffer.
    if (wrapped && read + advance >= m_WrapPoint.load())
    {
        m_Read.store(0);
        m_WrapCount.fetch_sub(1);
    }
}

AsyncUploadManager::AsyncUploadManager()
{
    // ProcessCompletedReads takes any status other than pending or idle for a finished read, so
    // unused slots must start as idle.
    for (AsyncReadCommand& slot : m_Slots)
        slot.status.store(kSlotIdle);
    for (int i = 0; i < kPreallocated; ++i)
    {
        // m_AllCommands owns the commands until the manager is destroyed; m_Pool only lists those
        // free to be handed out.
        m_AllCommands.push_back(new AsyncUploadCommand());
        m_Pool.push_back(m_AllCommands.back());
    }
}

AsyncUploadManager::~AsyncUploadManager()
{
    // Reads still in flight write into the ring buffer: they end before it goes.
    if (AsyncReadManager* reader = GetAsyncReadManager())
        for (AsyncReadCommand& slot : m_Slots)
            if (slot.status.load() == AsyncReadCommand::kReadPending)
                reader->WaitForRequest(slot);
    delete m_RingBuffer;
    for (AsyncUploadCommand* command : m_AllCommands)
        delete command;
}

AsyncUploadCommand* AsyncUploadManager::AcquireCommand()
{
    AsyncUploadCommand* command = nullptr;
    {
        Mutex::AutoLock lock(m_PoolMutex);
        if (!m_Pool.empty())
        {
            command = m_Pool.back();
            m_Pool.pop_back();
        }
        else
        {
            command = new AsyncUploadCommand();
            m_AllCommands.push_back(command);
        }
    }
    // Only the description part is reset. The sequence number carries over from the last use,
    // since callers may still compare it with the one they were given.
    static_cast<AsyncUploadDesc&>(*command) = AsyncUploadDesc();
    command->reservedBytes = 0;
    command->data = nullptr;
    command->scaledData = command->paddedData = nullptr;
    command->readFailed = false;
    // A command is never handed out with sequence 0, neither when new nor after the counter has
    // wrapped.
    if (command->sequence.load() == 0)
        command->sequence.store(1);
    return command;
}

AsyncUploadManager::PendingUpload AsyncUploadManager::GetPendingUpload(const Object& object)
{
    if (!object.Is<Texture>())
        return PendingUpload();
    const Texture& texture = static_cast<const Texture&>(object);
    return PendingUpload {texture.GetAsyncUploadCommand(), texture.GetAsyncUploadSequence()};
}

uint32_t AsyncUploadManager::QueueCommand(AsyncUploadCommand* command)
{
    // Read before the command is listed: from then on it can be finished and its number raised,
    // and the caller would hold the number of a later use.
    const uint32_t sequence = command->sequence.load();
    {
        Mutex::AutoLock lock(m_QueueMutex);
        m_Requests.push_back(command);
    }
    // Counts the commands queued since the last idle reset, not those still waiting.
    // UpdateRingBuffer compares it with the reads issued.
    m_CommandsQueued.fetch_add(1);
    return sequence;
}

AsyncUploadCommand* AsyncUploadManager::DequeueRequest()
{
    Mutex::AutoLock lock(m_QueueMutex);
    if (m_Requests.empty())
        return nullptr;
    AsyncUploadCommand* command = m_Requests.front();
    m_Requests.pop_front();
    return command;
}

// Replaces crunched data by decoded pixels in memory of their own. Size and format go in with the
// crunched values and come back with the decoded ones, so the command's fields are updated to
// match. If decoding fails, decodedData stays null and the fields keep their values.
void DoDeCruncherJob(void* userData)
{
    AsyncUploadCommand& command = *static_cast<AsyncUploadCommand*>(userData);
    int size = int(command.readSize);
    int32_t format = command.format;
    const int faces = command.dimension == kTexDim2D ? 1 : command.dimension == kTexDim2DArray ? std::max(command.depthOrImageCount, 1)
                                                                                               : 6;
    uint8_t* decoded = DecrunchTextureData(command.data, size, format, command.mipCount, command.uploadWidth, command.uploadHeight, faces,
        kMemTexture);
    if (decoded == nullptr)
    {
        LogString("DoDeCruncherJob failed.", 0, "", 0, kLogModeError);
        return;
    }
    command.decodedData = decoded;
    command.readSize = uint32_t(size);
    // The size of one face or layer has to follow the decoded size: 24,576 bytes of cube data make
    // 4,096 per face, and 16,384 bytes in 4 layers make 4,096 per layer.
    if (command.dimension == kTexDimCube)
        command.imageSize = uint32_t(size / 6);
    else if (command.dimension == kTexDim2DArray)
        command.imageSize = command.layerDataSize = uint32_t(size / faces);
    command.format = format;
}

// Decodes crunched data first, then wraps the pixels in a temporary image record without copying
// them and writes up to two resized copies into the command's ring-buffer space.
void DoResizeJob(void* userData)
{
    AsyncUploadCommand& command = *static_cast<AsyncUploadCommand*>(userData);
    if (IsCrunchedTextureFormat(command.format))
    {
        DoDeCruncherJob(userData);
        if (command.decodedData == nullptr)
            return;
    }
    const int images = std::max(command.depthOrImageCount, 1);
    // The record wants the size of one image, so the bytes read are divided by the image count,
    // which is at least 1.
    TextureImageData* source = TextureImageData::Create(command.dataWidth, command.dataHeight, command.format,
        int(command.readSize / uint32_t(images)), images, std::max(command.mipCount, 1), false, false, kMemTexture);
    source->pixels = command.decodedData != nullptr ? command.decodedData : command.data;
    // The copies go where the read reserved room for them; one that cannot be written is not
    // uploaded.
    if (command.usageMode == 6 || !WriteScaledCopy(*source, command.scaledLayout, command.scaledData))
        command.scaledData = nullptr;
    // The unscaled copy is made only for a second texture or for usage mode 6. Otherwise its
    // pointer is cleared, which UploadResized reads as no copy.
    if (!(command.secondTexture || command.usageMode == 6) || !WriteUnscaledCopy(*source, command.paddedLayout, command.paddedData))
        command.paddedData = nullptr;
    // The pixels are the command's, not the record's.
    source->pixels = nullptr;
    source->Release();
}

// Ends a command whether its upload worked or not, since its ring-buffer bytes and its place in
// the counts must be given back either way.
void AsyncUploadManager::Finish(AsyncUploadCommand* command)
{
    ++m_CommandsFinished;
    ++m_TotalFinished;
    if (m_RingBuffer != nullptr && command->reservedBytes != 0)
        m_RingBuffer->Release(command->reservedBytes);
    command->reservedBytes = 0;
    command->data = nullptr;
    // Decoded pixels are a separate allocation, unlike the other data pointers, which point into
    // the ring buffer and are only cleared.
    if (command->decodedData != nullptr)
        ZIZAV_FREE(kMemTexture, command->decodedData);
    command->decodedData = nullptr;
    command->scaledData = command->paddedData = nullptr;
    // This marks the upload as done for anyone holding the old number. It has to come before the
    // push below, after which another caller may acquire the command.
    command->sequence.fetch_add(1);
    Mutex::AutoLock lock(m_PoolMutex);
    m_Pool.push_back(command);
}

// Runs one step of the whole pipeline. The time is tested before each command, so a long upload
// can overrun the slice, and a slice of 0 uploads nothing but still collects finished reads and
// issues new ones.
void AsyncUploadManager::AsyncResourceUpload(GfxDevice& device, int timeSliceMs, int bufferMiB, TextureID stopAfter)
{
    const double start = GetTimeSinceStartup();
    ProcessCompletedReads();
    while (GetTimeSinceStartup() - start < double(timeSliceMs) / 1000.0)
    {
        AsyncUploadCommand* command = nullptr;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            if (m_Ready.empty())
                break;
            command = m_Ready.front();
            m_Ready.pop_front();
        }
        // A decode or resize job may still be writing the command's pointers, size and format, so
        // it must end before they are read.
        CompleteFence(command->jobFence);
        // Copied now because Finish returns the command to the pool, where it may be given a new
        // texture before the comparison below.
        const TextureID uploaded = command->textureID;
        if (command->readFailed)
            ConsolePrintf("async texture load: failed to load %s from %s\n", command->textureName.c_str(), command->filePath.c_str());
        else if (!Upload(device, *command))
            LogString("AsyncResourceUpload failed.", 0, "", 0, kLogModeError);
        else if (!command->textureName.empty())
            device.SetTextureName(command->textureID, command->textureName.c_str());
        Finish(command);
        // Stops after the wanted texture even if its read or upload failed. An invalid ID leaves
        // only the time slice and the ready list as limits.
        if (stopAfter.IsValid() && uploaded == stopAfter)
            break;
    }
    // Comes after the uploads, which may have finished the last outstanding reads, and before
    // IssueReads, which does nothing without a ring buffer.
    UpdateRingBuffer(bufferMiB);
    IssueReads();
}

bool AsyncUploadManager::Upload(GfxDevice& device, AsyncUploadCommand& command)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool hasMips = command.mipCount > 1;
    const bool npot = !IsPow2(command.dataWidth) || !IsPow2(command.dataHeight);
    switch (command.dimension)
    {
    case kTexDim2D:
    {
        // With neither resized copy present, the pixels are uploaded below in their original
        // layout.
        if (command.needsResize && (command.scaledData != nullptr || command.paddedData != nullptr))
            return UploadResized(device, command);
        TextureUploadRecord record;
        record.texture = command.textureID;
        record.pixels = command.decodedData != nullptr ? command.decodedData : command.data;
        record.dataSize = int(command.readSize);
        record.width = command.uploadWidth;
        record.height = command.uploadHeight;
        record.mipCount = command.mipCount;
        record.format = command.format;
        record.uploadFlags = command.uploadFlags;
        record.usageMode = command.usageMode;
        record.colorSpace = command.colorSpace;
        record.masterTextureLimit = Texture::GetMasterTextureLimit();
        if (!UploadTexture2DData(record, device))
            return false;
        if (command.secondTexture && command.secondTextureID.IsValid())
        {
            // The second texture gets the same pixels and description; only the target changes.
            record.texture = command.secondTextureID;
            if (!UploadTexture2DData(record, device))
                return false;
            command.settings.Apply(device, command.secondTextureID, command.dimension, hasMips, npot, 2, command.colorSpace);
        }
        break;
    }
    case kTexDimCube:
        if (!Cubemap::UploadCubeData(command.textureID, command.decodedData != nullptr ? command.decodedData : command.data, int(command.readSize),
                int(command.imageSize), command.uploadWidth, command.uploadHeight, command.mipCount, command.format, command.uploadFlags, command.colorSpace, device))
            return false;
        break;
    // Without the device's support the command completes without an upload.
    case kTexDim3D:
        if (!caps.has3DTextures)
            return true;
        device.UploadTexture3D(command.textureID, command.data, int(command.readSize), command.uploadWidth, command.uploadHeight,
            command.depthOrImageCount, int(TextureFormatToPixelFormat(command.format, false)), command.mipCount, command.uploadFlags);
        break;
    case kTexDim2DArray:
        if ((caps.shaderCaps & kShaderCaps2DArray) == 0)
            return true;
        device.UploadTexture2DArray(command.textureID, command.decodedData != nullptr ? command.decodedData : command.data,
            int(command.layerDataSize), command.uploadWidth, command.uploadHeight, command.depthOrImageCount,
            int(TextureFormatToPixelFormat(command.format, command.colorSpace == 1)), command.mipCount, command.uploadFlags);
        break;
    case kTexDimCubeArray:
        if ((caps.shaderCaps & kShaderCapsCubeArray) == 0)
            return true;
        device.UploadTextureCubeArray(command.textureID, command.decodedData != nullptr ? command.decodedData : command.data,
            int(command.layerDataSize), command.uploadWidth, command.layerCount,
            int(TextureFormatToPixelFormat(command.format, command.colorSpace == 1)), command.mipCount, command.uploadFlags);
        break;
    default:
        return false;
    }
    // Sampler settings are applied only after an upload. The unsupported dimensions above return
    // true without reaching this.
    command.settings.Apply(device, command.textureID, command.dimension, hasMips, npot, 2, command.colorSpace);
    return true;
}

// Sends the scaled copy to the main texture and the unscaled one to the second texture, if there
// is one. In usage mode 6, or without a scaled copy, the unscaled one goes to the main texture
// instead.
bool AsyncUploadManager::UploadResized(GfxDevice& device, AsyncUploadCommand& command)
{
    const auto send = [&](const TextureImageLayout& image, const uint8_t* pixels, TextureID texture) {
        TextureUploadRecord record;
        record.texture = texture;
        record.pixels = pixels;
        record.dataSize = image.imageSize;
        record.width = image.width;
        record.height = image.height;
        record.mipCount = image.mipCount;
        record.format = image.format;
        record.uploadFlags = command.uploadFlags;
        record.usageMode = command.usageMode;
        record.colorSpace = command.colorSpace;
        record.masterTextureLimit = Texture::GetMasterTextureLimit();
        // Set only for the unscaled copy when its layout exceeds the source: 100 by 60 data in a
        // 128 by 64 image sets it.
        record.imageLargerThanData =
            pixels == command.paddedData && (image.width > command.dataWidth || image.height > command.dataHeight);
        if (!UploadTexture2DData(record, device))
            return false;
        command.settings.Apply(device, texture, command.dimension, image.mipCount > 1, !IsPow2(image.width) || !IsPow2(image.height), 2, command.colorSpace);
        return true;
    };
    if (command.usageMode == 6 || command.scaledData == nullptr)
        return command.paddedData != nullptr && send(command.paddedLayout, command.paddedData, command.textureID);
    if (!send(command.scaledLayout, command.scaledData, command.textureID))
        return false;
    // A missing unscaled copy leaves the second texture without an upload, and the call still
    // succeeds.
    if (command.secondTexture && command.paddedData != nullptr && command.secondTextureID.IsValid())
        return send(command.paddedLayout, command.paddedData, command.secondTextureID);
    return true;
}

// Collects finished reads from the oldest slot on and stops at the first that is pending or idle.
// If slot 0 is pending and slot 1 is done, neither is taken, which keeps the ready list in
// reservation order.
void AsyncUploadManager::ProcessCompletedReads()
{
    for (int n = 0; n < kSlotCount; ++n)
    {
        AsyncReadCommand& slot = m_Slots[m_OldestBusySlot];
        const int status = slot.status.load();
        if (status == AsyncReadCommand::kReadPending || status == kSlotIdle)
            return;
        AsyncUploadCommand* command = nullptr;
        {
            // CloseFile scans status and file name under the same lock, so it never sees a slot
            // that is half cleared.
            Mutex::AutoLock lock(m_SlotMutex);
            command = m_SlotCommands[m_OldestBusySlot];
            m_SlotCommands[m_OldestBusySlot] = nullptr;
            slot.status.store(kSlotIdle);
            slot.buffer = nullptr;
            slot.size = 0;
            slot.fileName.clear();
            m_OldestBusySlot = (m_OldestBusySlot + 1) % kSlotCount;
        }
        // A failed read finishes in its turn too: ring-buffer bytes go back in reservation order,
        // or a later reservation could take those of a read still waiting for its upload.
        command->readFailed = status != AsyncReadCommand::kReadDone;
        const bool resize = command->needsResize && command->dimension == kTexDim2D;
        if (!command->readFailed && (resize || IsCrunchedTextureFormat(command->format)))
        {
            // One job is enough, because the resize job decodes crunched data itself.
            JobFunc* job = resize ? DoResizeJob : DoDeCruncherJob;
            if (GetJobQueueWorkerCount() > 0)
                ScheduleJob(command->jobFence, job, command);
            else
                job(command);
        }
        // The command is listed while its job may still be running. This keeps its turn, and
        // AsyncResourceUpload waits on the fence.
        Mutex::AutoLock lock(m_QueueMutex);
        m_Ready.push_back(command);
    }
}

void AsyncUploadManager::UpdateRingBuffer(int bufferMiB)
{
    // Commands hold raw pointers into the ring buffer, so it may be replaced only when each issued
    // read has been finished.
    if (m_ReadsIssued != m_CommandsFinished)
        return;
    // With 5 queued, 5 issued and 5 finished the exchange succeeds and everything is reset. If
    // another thread has queued a sixth command, the exchange fails, the counts stay and the
    // buffer is kept or made for that command.
    int expected = m_ReadsIssued;
    if (m_CommandsQueued.compare_exchange_strong(expected, 0))
    {
        // Idle: nothing queued, read or waiting for upload.
        delete m_RingBuffer;
        m_RingBuffer = nullptr;
        m_BufferSize = m_RequestedSize = 0;
        m_ReadsIssued = m_CommandsFinished = 0;
        return;
    }
    // The request only grows until the idle reset, and IssueRead may have raised it for a large
    // texture. A setting of 4 asks for 4,194,304 bytes; a negative one counts as 0.
    m_RequestedSize = std::max(m_RequestedSize, uint32_t(std::max(bufferMiB, 0)) << 20);
    if (m_RequestedSize > m_BufferSize || m_RingBuffer == nullptr)
    {
        delete m_RingBuffer;
        // A request for 5,000,000 bytes becomes a buffer of 8,388,608.
        const uint32_t capacity = NextPowerOfTwo(std::max(m_RequestedSize, 16u));
        m_RingBuffer = new AsyncUploadRingBuffer(capacity);
        m_BufferSize = capacity;
        m_PeakBufferSize = std::max(m_PeakBufferSize, m_BufferSize);
    }
}

void AsyncUploadManager::IssueReads()
{
    if (m_RingBuffer == nullptr)
        return;
    // A command that could not start earlier goes first, or later requests would overtake it.
    AsyncUploadCommand* command = m_Deferred != nullptr ? m_Deferred : DequeueRequest();
    while (command != nullptr)
    {
        if (!IssueRead(command))
        {
            m_Deferred = command;
            return;
        }
        m_Deferred = nullptr;
        command = DequeueRequest();
    }
}

// Starts the read for one command, or returns false when the next slot is busy or the ring buffer
// has no room. A refusal leaves the command and the slot untouched, so the same call can be
// repeated later.
bool AsyncUploadManager::IssueRead(AsyncUploadCommand* command)
{
    AsyncReadCommand& slot = m_Slots[m_NextFreeSlot];
    if (slot.status.load() != kSlotIdle)
        return false;
    // Rounds up to a multiple of 4: 13 gives 16, and 16 stays 16.
    const auto align = [](uint32_t n) { return (n + 3u) & ~3u; };
    uint32_t needed = command->readSize;
    // Uncompressed data gets room for one extra pixel: 300 bytes at 3 bytes per pixel need 303,
    // rounded to 304. A scaled copy of 100 bytes then starts at 304 and an unscaled copy of 50 at
    // 404, for 456 bytes in all.
    if (!IsCompressedTextureFormat(command->format))
        needed += uint32_t(GetBytesPerPixel(command->format));
    needed = align(needed);
    // The resize job's copies follow the read bytes in the same reservation, each on a 4-byte
    // boundary for the blitters.
    const bool resize = command->needsResize && command->dimension == kTexDim2D;
    const uint32_t scaledOffset = needed;
    const uint32_t paddedOffset = resize ? scaledOffset + align(command->scaledLayout.GetBufferSize()) : needed;
    if (resize)
        needed = paddedOffset + align(command->paddedLayout.GetBufferSize());
    // A reservation larger than the whole buffer can never be granted. Raising the request lets
    // UpdateRingBuffer build a larger one when the outstanding reads are finished; until then the
    // command waits in m_Deferred.
    if (needed >= m_BufferSize)
        m_RequestedSize = std::max(m_RequestedSize, needed);
    uint8_t* data = m_RingBuffer->Allocate(needed);
    if (data == nullptr)
        return false;
    {
        // The lock covers both filling the slot and requesting the read, so CloseFile sees the
        // slot before or after the two, not in between.
        Mutex::AutoLock lock(m_SlotMutex);
        command->reservedBytes = needed;
        command->data = data;
        command->scaledData = resize ? data + scaledOffset : nullptr;
        command->paddedData = resize ? data + paddedOffset : nullptr;
        slot.buffer = data;
        slot.size = command->readSize;
        slot.offset = command->fileOffset;
        slot.fileName = command->filePath;
        m_SlotCommands[m_NextFreeSlot] = command;
        ++m_ReadsIssued;
        GetAsyncReadManager()->Request(slot);
    }
    m_NextFreeSlot = (m_NextFreeSlot + 1) % kSlotCount;
    return true;
}

// Drives the pipeline from the calling thread until the command's sequence has moved on. Earlier
// commands are uploaded on the way, because the wanted one cannot pass them.
void AsyncUploadManager::AwaitAsyncResourceUpload(GfxDevice& device, TextureID texture, const AsyncUploadCommand* command, uint32_t sequence)
{
    while (!IsUploadDone(command, sequence))
    {
        AsyncResourceUpload(device, 2, m_BufferMiB, texture);
        if (!IsUploadDone(command, sequence))
            WaitForHeadRead();
    }
}

void AsyncUploadManager::ScheduleFrameUpload(int timeSliceMs, int bufferMiB)
{
    // Remembered for AwaitAsyncResourceUpload, which has no buffer size of its own to pass.
    m_BufferMiB = bufferMiB;
    if (IsGfxDevice())
        AsyncResourceUpload(GetGfxDevice(), timeSliceMs, bufferMiB, TextureID());
}

// Blocks on the oldest read only, since no later one can be collected before it. Returns at once
// if nothing is queued or that read has already ended.
void AsyncUploadManager::WaitForHeadRead()
{
    if (m_CommandsQueued.load() == 0)
        return;
    AsyncReadCommand& head = m_Slots[m_OldestBusySlot];
    if (head.status.load() == AsyncReadCommand::kReadPending)
        GetAsyncReadManager()->WaitForRequest(head);
}

// Refuses with false while a slot still holds a read of this file; otherwise it lets the reader
// close its cached handle, if there is a reader.
bool AsyncUploadManager::CloseFile(const EngineString& path)
{
    if (m_CommandsQueued.load() != 0)
    {
        Mutex::AutoLock lock(m_SlotMutex);
        // Slots are filled and emptied in ring order, so the busy ones follow each other from the
        // oldest and the first idle slot ends the search.
        for (int n = 0, i = m_OldestBusySlot; n < kSlotCount; ++n, i = (i + 1) % kSlotCount)
        {
            if (m_Slots[i].status.load() == kSlotIdle)
                break;
            if (m_Slots[i].fileName == path)
            {
                char message[1200];
                std::snprintf(message, sizeof(message),
                    "AsyncUploadManager: Failed to close file %s. Ensure all async operations are complete before unloading bundles.", path.c_str());
                LogString(message, 0, "", 0, kLogModeError);
                return false;
            }
        }
    }
    if (AsyncReadManager* reader = GetAsyncReadManager())
        reader->CloseCachedFile(path);
    return true;
}

AsyncUploadManager* GetAsyncUploadManagerPtr()
{
    return s_Manager;
}

AsyncUploadManager& GetAsyncUploadManager()
{
    if (s_Manager == nullptr)
        CreateAsyncUploadManager();
    return *s_Manager;
}

void CreateAsyncUploadManager()
{
    // The reader must exist before the manager issues reads, as IssueRead uses it without a null
    // test.
    if (GetAsyncReadManager() == nullptr)
        CreateAsyncReadManager();
    if (s_Manager == nullptr)
        s_Manager = new AsyncUploadManager();
}

void DestroyAsyncUploadManager()
{
    delete s_Manager;
    // Cleared so that GetAsyncUploadManager makes a new manager if it is called again.
    s_Manager = nullptr;
}

void SetStreamingDataFolder(const EngineString& folder)
{
    if (s_DataFolder == nullptr)
        s_DataFolder = new EngineString(kMemManager);
    *s_DataFolder = folder;
}

// Absolute paths and those with a colon come back unchanged, as does an empty one. Any other is
// appended to the streaming folder, or to the data path while no folder is set.
EngineString ResolveStreamingPath(const EngineString& path)
{
    if (path.empty() || path[0] == '/' || path.find(':') != EngineString::npos)
        return path;
    const bool hasFolder = s_DataFolder != nullptr && !s_DataFolder->empty();
    return AppendPathName(hasFolder ? *s_DataFolder : GetDataPath(), path);
}
