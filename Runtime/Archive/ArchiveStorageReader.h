#pragma once

#include "Runtime/Misc/ThreadSharedObject.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class File;
class IDecompressor;
class MemoryFileData;

// Header flags.
constexpr uint32_t kArchiveCompressionMask = 0x3f;
constexpr uint32_t kArchiveDirectoryInBlocksInfo = 0x40;
constexpr uint32_t kArchiveBlocksInfoAtEnd = 0x80;
constexpr uint32_t kArchiveOldWebSignature = 0x100;
// Block flags.
constexpr uint16_t kArchiveBlockStreamed = 0x40;
// Node flags.
constexpr uint32_t kArchiveNodeDirectory = 1;
constexpr uint32_t kArchiveNodeSerializedFile = 4;

constexpr uint32_t kArchiveFormatVersion = 6;
constexpr const char* kArchiveSignature = "ZizavFS";
constexpr const char* kArchiveWebSignature = "ZizavWeb";
constexpr const char* kArchiveRawSignature = "ZizavRaw";
constexpr const char* kArchiveLegacySignature = "ZizavArchive";

struct ArchiveStorageHeader
{
    EngineString signature {kArchiveSignature};
    uint32_t version = kArchiveFormatVersion;
    EngineString playerVersion {"5.x.x"};
    EngineString engineVersion {"2017.4.26f1"};
    uint64_t size = 0;
    uint32_t compressedBlocksInfoSize = 0;
    uint32_t uncompressedBlocksInfoSize = 0;
    uint32_t flags = 0;

    // The bytes this header takes in the file.
    uint64_t GetHeaderSize() const;
};

struct ArchiveStorageBlock
{
    uint32_t uncompressedSize = 0;
    uint32_t compressedSize = 0;
    uint16_t flags = 0;
};

struct ArchiveNode
{
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t flags = 0;
    EngineString path;
};

// Parses an archive of any readable form and serves reads of its uncompressed data (the
// blocks' bytes back to back) through a small cache of decompressed blocks. Reads may come
// from several threads.
class ArchiveStorageReader : public ThreadSharedObject<ArchiveStorageReader>
{
public:
    enum Status
    {
        kStatusOk = 0,
        kStatusIncomplete = 1,
        kStatusInvalid = -1,
    };

    explicit ArchiveStorageReader(MemLabelId label);
    ~ArchiveStorageReader() override;

    // On success the file stays acquired until the caller releases it.
    int Open(const EngineString& path, bool closeWhenIdle);
    // Reads the archive from memory data that may still be arriving (a converter's channel);
    // `declaredSize` stands for the file's length when known, else the data's size counts.
    int OpenChannel(MemoryFileData* channel, uint64_t declaredSize);
    // How many leading bytes of an archive must be present before it can be opened from a
    // channel, judged from its first bytes: kStatusOk with the count (0: all of it, whose size
    // is not known yet), kStatusIncomplete when more bytes are needed to tell.
    // `archiveSize` is the size the header gives (0 when it gives none).
    static int LeadingBytesNeeded(const uint8_t* bytes, size_t size, uint64_t* needed, uint64_t* archiveSize);
    bool AcquireFile();
    void ReleaseFile();

    // Reads uncompressed bytes; false when a block cannot be read or decompressed.
    bool Read(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead);

    const ArchiveStorageHeader& GetHeader() const { return m_Header; }
    const std::vector<ArchiveStorageBlock>& GetBlocks() const { return m_Blocks; }
    const std::vector<ArchiveNode>& GetNodes() const { return m_Nodes; }
    uint64_t GetUncompressedSize() const { return m_UncompressedStarts.empty() ? 0 : m_UncompressedStarts.back(); }
    const EngineString& GetPath() const { return m_Path; }
    bool HasDirectory() const { return m_DirectoryRead; }
    // A block that is compressed as one stream cannot be read at random.
    bool HasCompressedStreamedBlocks() const;
    // The file position through which the stored blocks must be present to read the
    // uncompressed bytes before `position`.
    uint64_t StoredEndFor(uint64_t position) const;
    // The furthest position of the channel read so far.
    uint64_t GetChannelReadEnd() const { return m_ChannelReadEnd.load(); }

    const EngineString& GetMountPrefix() const { return m_MountPrefix; }
    void SetMountPrefix(const EngineString& prefix) { m_MountPrefix = prefix; }
    const EngineString& GetArchiveFolder() const { return m_ArchiveFolder; }
    void SetArchiveFolder(const EngineString& folder) { m_ArchiveFolder = folder; }

    // The window a streamed block is decoded in.
    static constexpr uint32_t kStreamWindowSize = 64 * 1024;

private:
    struct ArchiveBlockCacheEntry;

    int ParseArchive();
    int ParseCurrentHeader(uint64_t fileSize);
    int ParseBlocksInfo(const uint8_t* bytes, size_t size, bool withDirectory);
    int ParseLegacyWebHeader(uint64_t fileSize, bool raw);
    int ParseLegacyArchiveHeader(uint64_t fileSize);
    bool ParseLegacyDirectory();
    int FinishLayout(uint64_t fileSize);

    bool ReadFileAt(uint64_t position, void* buffer, uint64_t size);
    // The stored bytes of a whole block in the mapped file, or null.
    const uint8_t* MappedStored(size_t block) const;
    void MapFile();
    void UnmapFile();
    bool ReadStored(size_t block, uint64_t offset, void* buffer, uint64_t size);
    bool ReadFromBlock(size_t block, uint64_t offset, uint64_t size, uint8_t* buffer);
    IDecompressor* GetDecompressor(int kind);
    ArchiveBlockCacheEntry* ClaimEntry(size_t block);
    void ReturnEntry(ArchiveBlockCacheEntry* entry);
    // With a direct buffer the block is decompressed into it and not kept.
    bool FillWholeBlock(ArchiveBlockCacheEntry& entry, size_t block, uint8_t* direct);
    // 0 window full, 1 no further progress, -2 stored read failed, -1 decompression failed.
    int FillStreamWindow(ArchiveBlockCacheEntry& entry, size_t block);

    EngineString m_Path;
    ArchiveStorageHeader m_Header;
    uint8_t m_Hash[16];
    std::vector<ArchiveStorageBlock> m_Blocks;
    // Whole blocks whose bytes did not decompress to their size: refused at once from then on,
    // not decompressed again for every read.
    std::vector<bool> m_DamagedBlocks;
    std::vector<ArchiveNode> m_Nodes;
    std::vector<uint64_t> m_UncompressedStarts;
    std::vector<uint64_t> m_StoredStarts;
    uint64_t m_DataStart;
    bool m_CloseWhenIdle;
    bool m_LegacySkip;

    EngineString m_MountPrefix;
    EngineString m_ArchiveFolder;

    Mutex m_FileMutex;
    std::unique_ptr<File> m_File;
    // A local archive is read from its mapped bytes while the file is acquired.
    const uint8_t* m_Mapped;
    uint64_t m_MappedSize;
    MemoryFileData* m_Channel;
    uint64_t m_ChannelSize;
    std::atomic<uint64_t> m_ChannelReadEnd;
    bool m_DirectoryRead;
    int m_OpenCount;

    Mutex m_CacheMutex;
    std::vector<std::unique_ptr<ArchiveBlockCacheEntry>> m_Cache;
    uint64_t m_NextUse;
    IDecompressor* m_Decompressors[5];
    bool m_DecompressorMade[5];
};
