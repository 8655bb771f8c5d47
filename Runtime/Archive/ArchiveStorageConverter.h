#pragma once

#include "Runtime/Threads/Semaphore.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class ArchiveStorageConverter;
class ArchiveStorageReader;
class ArchiveStorageWriter;
class MemoryFile;
class RingBufferMemoryFileData;
class Thread;
struct ArchiveNode;

// Told when an incoming archive's header and directory are known; false stops the conversion.
class IArchiveStorageConverterListener
{
public:
    virtual ~IArchiveStorageConverterListener() = default;
    virtual bool OnHeaderReady(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;
    virtual bool OnDirectoryReady(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;
};

// Writes an archive that arrives as a stream of bytes into a target file while it arrives:
// copied as it is when its blocks already have the wanted compression, otherwise decompressed
// and written anew as a "ZizavFS" archive. Optionally converts on a worker thread of its own,
// which meets the producer only in the ring buffer between them.
class ArchiveStorageConverter
{
public:
    enum Status
    {
        kStatusDone = 0,
        kStatusNeedsInput = 1,
        kStatusFailed = -1,
    };

    ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool useThread);
    ~ArchiveStorageConverter();
    ArchiveStorageConverter(const ArchiveStorageConverter&) = delete;
    ArchiveStorageConverter& operator=(const ArchiveStorageConverter&) = delete;

    // Once the header is known and before any output exists.
    bool BeginOutput(const char* path, int compression, uint32_t chunkSize);
    int AddInput(const void* bytes, size_t length);
    // The CRC the writer computed (0 when the bytes were copied as they were).
    bool Finish(uint32_t* crc);

    // Empty until the directory is known.
    const std::vector<ArchiveNode>& GetNodes() const;
    uint64_t GetExpectedOutputSize() const;
    float GetProgress() const;
    void SetThreadPriority(int priority);
    bool IsRecompressing() const { return m_Writer != nullptr; }

private:
    int Step();
    int ParseHeader();
    int CopyStep();
    int RecompressStep();
    bool NeedsRecompression(int compression) const;
    void StopThread();
    static void* ThreadMain(void* self);

    IArchiveStorageConverterListener* m_Listener;
    RingBufferMemoryFileData* m_Channel;
    ArchiveStorageReader* m_Reader;
    uint64_t m_LeadingBytesNeeded;
    bool m_LeadingBytesKnown;
    uint64_t m_ArchiveSize;
    std::atomic<uint64_t> m_BytesReceived;
    // Written by the converting thread, read for the progress by the thread that feeds the data.
    std::atomic<uint64_t> m_ConvertedPosition;
    std::atomic<uint64_t> m_TotalToConvert;
    bool m_HeaderParsed;
    bool m_DirectoryReported;

    FileSystemEntry m_Output;
    bool m_OutputOpen;
    std::unique_ptr<ArchiveStorageWriter> m_Writer;
    std::vector<uint8_t> m_WorkBuffer;
    uint32_t m_ChunkSize;

    // Made with the converter; held by pointer so that users of the header need only its
    // declaration.
    std::unique_ptr<Thread> m_Thread;
    bool m_UseThread;
    bool m_ThreadStarted;
    std::atomic<bool> m_Failed;
    std::atomic<bool> m_Stop;
    Semaphore m_InputArrived;
};
