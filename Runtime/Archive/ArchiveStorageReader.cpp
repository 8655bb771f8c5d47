/*
 * Opens an archive from a file, a memory mapping or a growing channel and serves reads by position
 * in its uncompressed data. The signature selects a parser for the current or an older form, and
 * the parsers all fill the same block table and node list, from which running start positions are
 * built. A read finds its blocks in these tables and takes the bytes directly, from a whole
 * decompressed block, or from a window sliding over a streamed block. Decompressed data and
 * decoder state sit in cache entries that a thread claims for the time of one read. One mutex
 * guards the file, another the cache.
 */
#include "Runtime/Archive/ArchiveStorageReader.h"

#include "Runtime/Compression/Compression.h"
#include "Runtime/Files/File.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemPosix.h"
#include "Runtime/VirtualFileSystem/MemoryFileData.h"

#include <algorithm>
#include <cstring>

namespace
{
// Big-endian cursor over bytes read from an archive; every read is bounds-checked.
class ArchiveByteCursor
{
public:
    // Borrows the bytes, so the buffer must outlive the cursor and must not be resized while the
    // cursor is in use.
    ArchiveByteCursor(const uint8_t* bytes, size_t size)
        : m_Bytes(bytes), m_Size(size), m_Position(0), m_Failed(false) {}

    // Failure is sticky: after one read past the end, later reads give 0 or an empty string.
    // Parsers can therefore read a run of fields and check Failed() once. The position never
    // passes the size, so the subtraction in the check cannot wrap.
    uint64_t ReadUInt(size_t width)
    {
        if (m_Failed || m_Size - m_Position < width)
        {
            m_Failed = true;
            return 0;
        }
        uint64_t value = 0;
        // The first byte is the highest: 00 00 01 02 gives 258.
        for (size_t i = 0; i < width; ++i)
            value = (value << 8) | m_Bytes[m_Position + i];
        m_Position += width;
        return value;
    }
    uint32_t ReadU32() { return uint32_t(ReadUInt(4)); }
    uint64_t ReadU64() { return ReadUInt(8); }
    uint16_t ReadU16() { return uint16_t(ReadUInt(2)); }
    EngineString ReadString()
    {
        if (m_Failed)
            return EngineString();
        // The terminator must lie inside the buffer. Text that is cut off counts as failure and is
        // not returned in part.
        const void* end = std::memchr(m_Bytes + m_Position, 0, m_Size - m_Position);
        if (end == nullptr)
        {
            m_Failed = true;
            return EngineString();
        }
        const char* begin = reinterpret_cast<const char*>(m_Bytes + m_Position);
        size_t length = static_cast<const uint8_t*>(end) - (m_Bytes + m_Position);
        // Steps over the terminator too, so the next field starts right behind it.
        m_Position += length + 1;
        return EngineString(begin, length, kMemFile);
    }
    void Skip(size_t count)
    {
        if (m_Failed || m_Size - m_Position < count)
            m_Failed = true;
        else
            m_Position += count;
    }
    void ReadBytes(void* destination, size_t count)
    {
        if (m_Failed || m_Size - m_Position < count)
        {
            m_Failed = true;
            return;
        }
        std::memcpy(destination, m_Bytes + m_Position, count);
        m_Position += count;
    }
    bool Failed() const { return m_Failed; }
    size_t Position() const { return m_Position; }
    // A position equal to the size is allowed and leaves nothing to read. Moving back does not
    // clear an earlier failure.
    void SetPosition(size_t position)
    {
        if (position > m_Size)
            m_Failed = true;
        else
            m_Position = position;
    }
    // Nothing remains after a failure, so the count checks built on this refuse any count above
    // zero.
    size_t Remaining() const { return m_Failed ? 0 : m_Size - m_Position; }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_Position;
    bool m_Failed;
};

// Legacy web archives keep 8 length bytes after the 5 property bytes of their LZMA stream.
constexpr uint64_t kLegacyWebSkipAt = 5;
constexpr uint64_t kLegacyWebSkipBytes = 8;
// Longest header prefix read before the blocks info is located.
constexpr size_t kHeaderProbeSize = 4096;

// The most bytes `stored` compressed bytes of the kind can expand to: LZ4 at most 255 times,
// nothing else here more than 65536 times (an LZMA decision costs at least 1/45 bit, a match is
// at most 273 bytes). A larger claim is damage, refused before a buffer of its size is made.
uint64_t MostExpandedSize(int kind, uint64_t stored)
{
    const uint64_t expansion = kind == kCompressionLz4 || kind == kCompressionLz4HC ? 255 : uint64_t(1) << 16;
    // 100 stored bytes of LZ4 may claim up to 25516. The product is made in 64 bits, and the sizes
    // passed in come from 32-bit fields, so it cannot overflow.
    return stored * expansion + 16;
}

// The node directory: its count, then each node's offset, size, flags and path. False when the
// count claims more nodes than the bytes left can hold (every node takes at least 21 bytes).
bool ReadNodeDirectory(ArchiveByteCursor& cursor, std::vector<ArchiveNode>& nodes)
{
    const uint32_t nodeCount = cursor.ReadU32();
    // Checked before the resize, so a damaged count cannot cause a huge allocation. The 21 bytes
    // are 8 + 8 + 4 and the terminator of an empty path; the product is made in 64 bits so that it
    // cannot wrap.
    if (cursor.Failed() || uint64_t(nodeCount) * 21 > cursor.Remaining())
        return false;
    nodes.resize(nodeCount);
    for (ArchiveNode& node : nodes)
    {
        node.offset = cursor.ReadU64();
        node.size = cursor.ReadU64();
        node.flags = cursor.ReadU32();
        node.path = cursor.ReadString();
    }
    // Paths can still have run past the end here, so the callers check the cursor as well.
    return true;
}

// Judges by the last part of the path: "CAB-parts" has no extension and counts, "CAB-parts.resS"
// does not, and a dot in a folder name plays no part. A name that ends in a dot counts too.
bool IsSerializedFileName(const EngineString& path)
{
    size_t slash = path.rfind('/');
    EngineString last = slash == EngineString::npos ? path : path.substr(slash + 1);
    size_t dot = last.rfind('.');
    if (dot == EngineString::npos)
        return true;
    EngineString extension = last.substr(dot + 1);
    return extension.empty() || extension == "assets" || extension == "sharedAssets";
}
}

// The constant 27 is made of three string terminators, the 4-byte version, the 8-byte size and
// three 4-byte fields. With strings of 7, 5 and 6 characters the header takes 45 bytes. The older
// web form has its own constant because ParseCurrentHeader() replaces its signature, whose length
// then cannot be taken from the field.
uint64_t ArchiveStorageHeader::GetHeaderSize() const
{
    if (flags & kArchiveOldWebSignature)
        return playerVersion.size() + engineVersion.size() + 36;
    return signature.size() + playerVersion.size() + engineVersion.size() + 27;
}

// Holds what one read needs to decompress from a block, and keeps it afterwards so that the next
// read of that block can go on from there. The window covers the block's uncompressed bytes from
// windowStart to windowStart + windowSize.
struct ArchiveStorageReader::ArchiveBlockCacheEntry
{
    // Index of the block the entry belongs to; -1 means that its contents must not be reused.
    int64_t block = -1;
    uint64_t windowStart = 0;
    std::unique_ptr<uint8_t[]> window;
    uint64_t windowSize = 0;
    uint64_t windowCapacity = 0;
    // Set and cleared under the cache mutex. While it is set, the entry belongs to the thread that
    // claimed it, which uses the other fields without a lock.
    bool busy = false;
    uint64_t lastUse = 0;
    void* streamState = nullptr;
    // The decompressor that made streamState, and the one that has to destroy it. It is borrowed
    // from the reader's table.
    IDecompressor* streamDecompressor = nullptr;
    std::vector<uint8_t> stored;
    // How much of `stored` the decoder has used; the remainder is offered to it again on the next
    // call.
    size_t storedConsumed = 0;
    // How many of the block's stored bytes have been fetched so far, including those still waiting
    // in `stored`.
    uint64_t storedRead = 0;
    bool streamEnded = false;
};

ArchiveStorageReader::ArchiveStorageReader(MemLabelId label)
    : ThreadSharedObject<ArchiveStorageReader>(label)
    , m_Path(kMemFile)
    , m_Hash()
    , m_DataStart(0)
    , m_CloseWhenIdle(false)
    , m_LegacySkip(false)
    , m_MountPrefix(kMemFile)
    , m_ArchiveFolder(kMemFile)
    , m_Mapped(nullptr)
    , m_MappedSize(0)
    , m_Channel(nullptr)
    , m_ChannelSize(0)
    , m_ChannelReadEnd(0)
    , m_DirectoryRead(false)
    , m_OpenCount(0)
    , m_NextUse(0)
    , m_Decompressors()
    , m_DecompressorMade()
{
}

ArchiveStorageReader::~ArchiveStorageReader()
{
    // Stream states go first, as the decompressors that must destroy them are themselves destroyed
    // right after.
    for (std::unique_ptr<ArchiveBlockCacheEntry>& entry : m_Cache)
        if (entry->streamState != nullptr)
            entry->streamDecompressor->DestroyStreamState(entry->streamState);
    for (IDecompressor* decompressor : m_Decompressors)
        DestroyDecompressor(decompressor, GetMemoryLabel());
    UnmapFile();
    if (m_File)
        m_File->Close();
    if (m_Channel != nullptr)
        m_Channel->Release();
}

void ArchiveStorageReader::MapFile()
{
    // The mapping holds no descriptor: it stays from the first open to the reader's end.
    if (m_Mapped != nullptr)
        return;
    FileSystem& fileSystem = GetFileSystem();
    LocalFileSystemPosix& local = fileSystem.GetLocalHandler();
    // Only files served by the local file system can be mapped; others are read through the File
    // object.
    if (fileSystem.FindHandler(m_Path.c_str()) != &local)
        return;
    uint64_t size = 0;
    const void* bytes = local.MapForReading(m_Path.c_str(), &size);
    // Only a mapping of the file as it was opened is used.
    if (bytes != nullptr && size != m_File->GetFileLength())
    {
        LocalFileSystemPosix::Unmap(bytes, size);
        return;
    }
    m_Mapped = static_cast<const uint8_t*>(bytes);
    m_MappedSize = size;
}

void ArchiveStorageReader::UnmapFile()
{
    LocalFileSystemPosix::Unmap(m_Mapped, m_MappedSize);
    m_Mapped = nullptr;
    m_MappedSize = 0;
}

// Gives the block's stored bytes in place, or null when they must be read into a buffer: without a
// mapping, or for the legacy form whose stored bytes have a gap of 8 bytes in them. The range
// check subtracts instead of adding, so that damaged sizes cannot wrap it.
const uint8_t* ArchiveStorageReader::MappedStored(size_t block) const
{
    if (m_Mapped == nullptr || m_LegacySkip)
        return nullptr;
    const uint64_t start = m_DataStart + m_StoredStarts[block];
    const uint64_t size = m_Blocks[block].compressedSize;
    return start <= m_MappedSize && size <= m_MappedSize - start ? m_Mapped + start : nullptr;
}

// Takes a reference on the channel that is held until the destructor. The declared size is passed
// in because a channel that is still filling knows only what has arrived. The path set here serves
// for messages, since no file is opened while there is a channel.
int ArchiveStorageReader::OpenChannel(MemoryFileData* channel, uint64_t declaredSize)
{
    if (m_Channel != nullptr)
        m_Channel->Release();
    channel->Retain();
    m_Channel = channel;
    m_ChannelSize = declaredSize;
    m_Path = "<stream>";
    m_CloseWhenIdle = false;
    return Open(m_Path, false);
}

// Tells a streaming caller how much must arrive before the archive can be opened, without keeping
// any state. A result of 0 in `needed` means the whole input. With the blocks info at the end the
// entire archive is needed; otherwise the header and the info behind it are enough.
int ArchiveStorageReader::LeadingBytesNeeded(const uint8_t* bytes, size_t size, uint64_t* needed, uint64_t* archiveSize)
{
    *archiveSize = 0;
    ArchiveByteCursor cursor(bytes, size);
    EngineString signature = cursor.ReadString();
    if (cursor.Failed())
        return size > kHeaderProbeSize ? kStatusInvalid : kStatusIncomplete;
    const uint32_t version = cursor.ReadU32();
    const bool current = signature == kArchiveSignature || (signature == kArchiveWebSignature && version == kArchiveFormatVersion);
    if (!current)
    {
        if (signature != kArchiveWebSignature && signature != kArchiveRawSignature && signature != kArchiveLegacySignature)
            return kStatusInvalid;
        // The older forms keep their directory inside the data: they are read whole.
        *needed = 0;
        return kStatusOk;
    }
    ArchiveStorageHeader header;
    header.signature = signature;
    header.version = version;
    header.playerVersion = cursor.ReadString();
    header.engineVersion = cursor.ReadString();
    header.size = cursor.ReadU64();
    header.compressedBlocksInfoSize = cursor.ReadU32();
    header.uncompressedBlocksInfoSize = cursor.ReadU32();
    header.flags = cursor.ReadU32();
    if (cursor.Failed())
        return size > kHeaderProbeSize ? kStatusInvalid : kStatusIncomplete;
    *archiveSize = header.size;
    if (header.flags & kArchiveBlocksInfoAtEnd)
        *needed = header.size;
    else
        *needed = header.GetHeaderSize() + header.compressedBlocksInfoSize;
    return kStatusOk;
}

// Streamed blocks that are not compressed do not count: they can be read at any offset without
// decoding what lies before.
bool ArchiveStorageReader::HasCompressedStreamedBlocks() const
{
    for (const ArchiveStorageBlock& block : m_Blocks)
        if ((block.flags & kArchiveBlockStreamed) && (block.flags & kArchiveCompressionMask) != kCompressionNone)
            return true;
    return false;
}

// The file position up to which bytes must be there to read the uncompressed data before
// `position`. The end of the whole block is given, so with a single streamed block it is the end
// of the archive's data.
uint64_t ArchiveStorageReader::StoredEndFor(uint64_t position) const
{
    if (m_UncompressedStarts.size() < 2)
        return m_DataStart;
    // Looks up the last byte wanted, not the one behind it. With blocks starting at 0, 100 and
    // 200, position 100 needs only the first block, while 101 needs the second as well.
    auto after = std::upper_bound(m_UncompressedStarts.begin(), m_UncompressedStarts.end(), position == 0 ? 0 : position - 1);
    size_t block = std::min<size_t>(size_t(after - m_UncompressedStarts.begin()), m_StoredStarts.size() - 1);
    return m_DataStart + m_StoredStarts[block] + (m_LegacySkip ? kLegacyWebSkipBytes : 0);
}

// On success the open count taken here stays with the caller, who has to give it back with
// ReleaseFile(); on failure it is given back here. An incomplete archive is not logged as a
// damaged one, because a caller with a channel may simply try again later.
int ArchiveStorageReader::Open(const EngineString& path, bool closeWhenIdle)
{
    m_Path = path;
    m_DamagedBlocks.clear();
    m_CloseWhenIdle = closeWhenIdle;
    if (!AcquireFile())
        return kStatusIncomplete;
    int status = ParseArchive();
    if (status != kStatusOk)
    {
        if (status == kStatusInvalid)
            LogString(Format("Unable to read header from archive file: %s", m_Path.c_str()).c_str(), 0, "", 0, kLogModeError);
        ReleaseFile();
    }
    return status;
}

// Counts users of the file and opens it only for the first, or again after it was closed when
// idle. With a channel there is nothing to open and only the count goes up.
bool ArchiveStorageReader::AcquireFile()
{
    Mutex::AutoLock lock(m_FileMutex);
    if (m_OpenCount == 0 && !m_File && m_Channel == nullptr)
    {
        std::unique_ptr<File> file(new File());
        if (!file->Open(m_Path, File::kReadPermission))
        {
            LogString(Format("Unable to open archive file: %s", m_Path.c_str()).c_str(), 0, "", 0, kLogModeError);
            return false;
        }
        m_File = std::move(file);
        MapFile();
    }
    ++m_OpenCount;
    return true;
}

void ArchiveStorageReader::ReleaseFile()
{
    Mutex::AutoLock lock(m_FileMutex);
    // The file is closed with its last user only if it was opened that way; otherwise it stays
    // open until the destructor.
    if (m_OpenCount > 0 && --m_OpenCount == 0 && m_CloseWhenIdle && m_File)
    {
        m_File->Close();
        m_File.reset();
    }
}

// All or nothing: true only when `size` bytes were delivered, so a channel that has too little yet
// gives false. The parsers turn that into kStatusIncomplete.
bool ArchiveStorageReader::ReadFileAt(uint64_t position, void* buffer, uint64_t size)
{
    Mutex::AutoLock lock(m_FileMutex);
    if (m_Channel != nullptr)
    {
        const uint64_t read = m_Channel->ReadAt(position, size, buffer);
        // Kept as a maximum, so reading at a lower position later does not move it back.
        if (position + read > m_ChannelReadEnd.load())
            m_ChannelReadEnd = position + read;
        return read == size;
    }
    if (!m_File)
        return false;
    if (m_Mapped != nullptr)
    {
        if (position > m_MappedSize || size > m_MappedSize - position)
            return false;
        std::memcpy(buffer, m_Mapped + position, size_t(size));
        return true;
    }
    return m_File->Read(position, buffer, size_t(size)) == size;
}

int ArchiveStorageReader::ParseArchive()
{
    uint64_t fileSize;
    {
        Mutex::AutoLock lock(m_FileMutex);
        if (m_Channel != nullptr)
            fileSize = m_ChannelSize != 0 ? m_ChannelSize : m_Channel->Size();
        else
            fileSize = m_File->GetFileLength();
    }
    uint8_t probe[16] = {};
    // 13 bytes are the longest signature compared below, terminator included; they also cover the
    // web form's version in bytes 9 to 12.
    if (fileSize < 13)
        return kStatusInvalid;
    if (!ReadFileAt(0, probe, 13))
        return kStatusIncomplete;
    const char* signature = reinterpret_cast<const char*>(probe);
    if (std::memcmp(signature, "ZizavFS\0", 8) == 0)
        return ParseCurrentHeader(fileSize);
    if (std::memcmp(signature, "ZizavWeb\0", 9) == 0)
    {
        uint32_t version = (uint32_t(probe[9]) << 24) | (uint32_t(probe[10]) << 16) | (uint32_t(probe[11]) << 8) | probe[12];
        // The web signature is used by two layouts, and the version tells them apart.
        if (version == kArchiveFormatVersion)
            return ParseCurrentHeader(fileSize);
        return ParseLegacyWebHeader(fileSize, false);
    }
    if (std::memcmp(signature, "ZizavRaw\0", 9) == 0)
        return ParseLegacyWebHeader(fileSize, true);
    if (fileSize >= 13 && std::memcmp(signature, "ZizavArchive\0", 13) == 0)
        return ParseLegacyArchiveHeader(fileSize);
    return kStatusInvalid;
}

// Parses the current form: header, then blocks info, decompressed if need be, then the layout. Too
// few bytes give kStatusIncomplete, contradictory ones kStatusInvalid; a streaming caller retries
// only the first.
int ArchiveStorageReader::ParseCurrentHeader(uint64_t fileSize)
{
    std::vector<uint8_t> head(size_t(std::min<uint64_t>(fileSize, kHeaderProbeSize)));
    if (!ReadFileAt(0, head.data(), head.size()))
        return kStatusIncomplete;
    ArchiveByteCursor cursor(head.data(), head.size());
    EngineString signature = cursor.ReadString();
    m_Header.version = cursor.ReadU32();
    m_Header.playerVersion = cursor.ReadString();
    m_Header.engineVersion = cursor.ReadString();
    m_Header.size = cursor.ReadU64();
    m_Header.compressedBlocksInfoSize = cursor.ReadU32();
    m_Header.uncompressedBlocksInfoSize = cursor.ReadU32();
    m_Header.flags = cursor.ReadU32();
    if (cursor.Failed() || m_Header.version > kArchiveFormatVersion)
        return kStatusInvalid;
    // Old web archives read like the current form under the current signature.
    m_Header.signature = kArchiveSignature;
    // A foreign signature is accepted only along with the flag for the old web form.
    // GetHeaderSize() below depends on that flag, so it is called after the fields are read.
    if (signature != kArchiveSignature && !(m_Header.flags & kArchiveOldWebSignature))
        return kStatusInvalid;
    if (m_Header.uncompressedBlocksInfoSize < m_Header.compressedBlocksInfoSize)
        return kStatusInvalid;

    const uint64_t headerSize = m_Header.GetHeaderSize();
    uint64_t infoPosition;
    if (m_Header.flags & kArchiveBlocksInfoAtEnd)
    {
        // The size is needed to find the info from the end: a size of 10000 with 300 bytes of info
        // puts the info at 9700 and the data right behind the header. These checks also keep the
        // subtraction below from wrapping.
        if (m_Header.size == 0 || m_Header.size < m_Header.compressedBlocksInfoSize || m_Header.size > fileSize)
            return kStatusInvalid;
        infoPosition = m_Header.size - m_Header.compressedBlocksInfoSize;
        m_DataStart = headerSize;
        if (infoPosition < headerSize)
            return kStatusInvalid;
    }
    else
    {
        // Here the info comes first: a header of 50 bytes and 300 bytes of info put the data at
        // 350.
        infoPosition = headerSize;
        m_DataStart = headerSize + m_Header.compressedBlocksInfoSize;
    }
    if (infoPosition + m_Header.compressedBlocksInfoSize > fileSize)
        return kStatusIncomplete;

    std::vector<uint8_t> stored(m_Header.compressedBlocksInfoSize);
    if (!stored.empty() && !ReadFileAt(infoPosition, stored.data(), stored.size()))
        return kStatusIncomplete;
    const int kind = int(m_Header.flags & kArchiveCompressionMask);
    const bool withDirectory = (m_Header.flags & kArchiveDirectoryInBlocksInfo) != 0;
    // Uncompressed info is parsed straight from the bytes read, with no second buffer.
    if (kind == kCompressionNone)
        return ParseBlocksInfo(stored.data(), stored.size(), withDirectory) == kStatusOk ? FinishLayout(fileSize) : kStatusInvalid;

    if (m_Header.uncompressedBlocksInfoSize > MostExpandedSize(kind, m_Header.compressedBlocksInfoSize))
        return kStatusInvalid;
    IDecompressor* decompressor = CreateDecompressor(kind, kMemTempAlloc);
    if (decompressor == nullptr)
        return kStatusInvalid;
    // Not zero-filled: a damaged size costs address space only.
    std::unique_ptr<uint8_t[]> info(new (std::nothrow) uint8_t[std::max<uint32_t>(m_Header.uncompressedBlocksInfoSize, 1)]);
    size_t sourceSize = stored.size();
    size_t produced = m_Header.uncompressedBlocksInfoSize;
    // `info` is null if the allocation failed, which then counts as undecodable.
    bool decoded = info && decompressor->Decompress(stored.data(), &sourceSize, info.get(), &produced);
    DestroyDecompressor(decompressor, kMemTempAlloc);
    // A decoder that stops short would leave unset bytes at the end of the buffer, so the length
    // must match exactly.
    if (!decoded || produced != m_Header.uncompressedBlocksInfoSize)
        return kStatusInvalid;
    return ParseBlocksInfo(info.get(), produced, withDirectory) == kStatusOk ? FinishLayout(fileSize) : kStatusInvalid;
}

int ArchiveStorageReader::ParseBlocksInfo(const uint8_t* bytes, size_t size, bool withDirectory)
{
    ArchiveByteCursor cursor(bytes, size);
    cursor.ReadBytes(m_Hash, sizeof(m_Hash));
    uint32_t blockCount = cursor.ReadU32();
    // A block record takes 10 bytes (4 + 4 + 2). Checking the count against the bytes left keeps a
    // damaged count from reserving a huge table.
    if (cursor.Failed() || uint64_t(blockCount) * 10 > cursor.Remaining())
        return kStatusInvalid;
    m_Blocks.resize(blockCount);
    for (ArchiveStorageBlock& block : m_Blocks)
    {
        block.uncompressedSize = cursor.ReadU32();
        block.compressedSize = cursor.ReadU32();
        block.flags = cursor.ReadU16();
    }
    m_Nodes.clear();
    if (withDirectory && !ReadNodeDirectory(cursor, m_Nodes))
        return kStatusInvalid;
    // An archive may come without a directory in its info. The node list is then empty, and this
    // flag tells that case from a directory with no nodes.
    m_DirectoryRead = withDirectory && !cursor.Failed();
    return cursor.Failed() ? kStatusInvalid : kStatusOk;
}

// Last step of the parsers. Builds the running start positions of the blocks, one entry more than
// there are blocks: uncompressed sizes of 100 and 50 give 0, 100, 150. Read() and StoredEndFor()
// search these tables, so they must be rebuilt whenever the blocks change.
int ArchiveStorageReader::FinishLayout(uint64_t fileSize)
{
    m_UncompressedStarts.assign(1, 0);
    m_StoredStarts.assign(1, 0);
    for (const ArchiveStorageBlock& block : m_Blocks)
    {
        m_UncompressedStarts.push_back(m_UncompressedStarts.back() + block.uncompressedSize);
        m_StoredStarts.push_back(m_StoredStarts.back() + block.compressedSize);
    }
    // Blocks must lie inside the file, and nodes inside the uncompressed data.
    const uint64_t skip = m_LegacySkip ? kLegacyWebSkipBytes : 0;
    // The data start is compared first, which keeps the subtraction after it from wrapping.
    if (m_DataStart > fileSize || m_StoredStarts.back() + skip > fileSize - m_DataStart)
        return kStatusInvalid;
    const uint64_t total = m_UncompressedStarts.back();
    // Written as a subtraction as well, since offset + size of a damaged node could overflow 64
    // bits.
    for (const ArchiveNode& node : m_Nodes)
        if (node.offset > total || node.size > total - node.offset)
            return kStatusInvalid;
    return kStatusOk;
}

// Presents the older web form as one streamed block, LZMA or uncompressed, so that the general
// reading code can serve it. The layout must be finished before the directory is parsed, because
// the directory is fetched through Read().
int ArchiveStorageReader::ParseLegacyWebHeader(uint64_t fileSize, bool raw)
{
    std::vector<uint8_t> head(size_t(std::min<uint64_t>(fileSize, kHeaderProbeSize)));
    if (!ReadFileAt(0, head.data(), head.size()))
        return kStatusIncomplete;
    ArchiveByteCursor cursor(head.data(), head.size());
    m_Header.signature = cursor.ReadString();
    m_Header.version = cursor.ReadU32();
    m_Header.playerVersion = cursor.ReadString();
    m_Header.engineVersion = cursor.ReadString();
    if (m_Header.version >= 4)
        cursor.Skip(16 + 4);
    cursor.ReadU32();
    uint32_t headerSize = cursor.ReadU32();
    uint32_t levelsBeforeStreaming = cursor.ReadU32();
    uint32_t levelCount = cursor.ReadU32();
    if (cursor.Failed() || levelsBeforeStreaming > levelCount || uint64_t(levelCount) * 8 > cursor.Remaining())
        return kStatusInvalid;
    uint32_t storedSize = 0;
    uint32_t uncompressedSize = 0;
    // Each pass overwrites the pair, so the last level's sizes remain and describe the block.
    for (uint32_t i = 0; i < levelCount; ++i)
    {
        storedSize = cursor.ReadU32();
        uncompressedSize = cursor.ReadU32();
    }
    m_Header.size = 0;
    if (m_Header.version >= 2)
        m_Header.size = cursor.ReadU32();
    if (m_Header.version >= 3)
        cursor.ReadU32();
    if (cursor.Failed())
        return kStatusInvalid;
    m_DataStart = headerSize;
    m_Header.flags = 0;
    ArchiveStorageBlock block;
    block.uncompressedSize = uncompressedSize;
    block.compressedSize = storedSize;
    block.flags = uint16_t((raw ? kCompressionNone : kCompressionLzma) | kArchiveBlockStreamed);
    if (!raw && storedSize >= 9)
    {
        // The 8 extra bytes are taken off the block's size and stepped over by ReadStored(): 1000
        // bytes in the file become 992 for the decoder. FinishLayout() adds them back when it
        // checks the block against the file.
        m_LegacySkip = true;
        block.compressedSize = storedSize - uint32_t(kLegacyWebSkipBytes);
    }
    m_Blocks.assign(1, block);
    m_Nodes.clear();
    int status = FinishLayout(fileSize);
    if (status != kStatusOk)
        return status;
    return ParseLegacyDirectory() ? kStatusOk : kStatusInvalid;
}

bool ArchiveStorageReader::ParseLegacyDirectory()
{
    // The directory sits at the start of the uncompressed data; it is read in growing pieces
    // until it parses.
    const uint64_t total = GetUncompressedSize();
    std::vector<uint8_t> bytes;
    while (bytes.size() < total)
    {
        const size_t have = bytes.size();
        // The buffer grows to 4096, 8192, 16384 bytes and so on, up to the whole data. Each read
        // begins where the last one ended, so a streamed block is decoded onwards and not from its
        // start again.
        const uint64_t piece = std::min<uint64_t>(total - have, std::max<size_t>(4096, have));
        bytes.resize(size_t(have + piece));
        uint64_t read = 0;
        if (!Read(have, piece, bytes.data() + have, &read) || read != piece)
            return false;
        // Parsing starts from the beginning with each larger buffer; a failed cursor here means
        // only that the directory is longer than what has been read.
        ArchiveByteCursor cursor(bytes.data(), bytes.size());
        uint32_t count = cursor.ReadU32();
        // Every node takes at least 9 bytes.
        if (!cursor.Failed() && uint64_t(count) * 9 > total)
            return false;
        std::vector<ArchiveNode> nodes;
        for (uint32_t i = 0; i < count && !cursor.Failed(); ++i)
        {
            ArchiveNode node;
            node.path = cursor.ReadString();
            node.offset = cursor.ReadU32();
            node.size = cursor.ReadU32();
            node.flags = IsSerializedFileName(node.path) ? kArchiveNodeSerializedFile : 0;
            nodes.push_back(std::move(node));
        }
        if (!cursor.Failed())
        {
            // FinishLayout() ran before these nodes existed, so their bounds are checked here.
            for (const ArchiveNode& node : nodes)
                if (node.offset > total || node.size > total - node.offset)
                    return false;
            m_Nodes = std::move(nodes);
            m_DirectoryRead = true;
            return true;
        }
    }
    return false;
}

// Header, directory and block tables must all lie within the first 1 MiB. The two stored positions
// add up: the directory's is relative to the header's.
int ArchiveStorageReader::ParseLegacyArchiveHeader(uint64_t fileSize)
{
    std::vector<uint8_t> head(size_t(std::min<uint64_t>(fileSize, 1u << 20)));
    if (!ReadFileAt(0, head.data(), head.size()))
        return kStatusIncomplete;
    ArchiveByteCursor cursor(head.data(), head.size());
    m_Header.signature = cursor.ReadString();
    uint64_t headerPosition = cursor.ReadU64();
    if (cursor.Failed() || headerPosition > head.size())
        return kStatusInvalid;
    cursor.SetPosition(size_t(headerPosition));
    m_Header.version = cursor.ReadU32();
    if (cursor.Failed() || m_Header.version != 5)
        return kStatusInvalid;
    m_Header.playerVersion = cursor.ReadString();
    m_Header.engineVersion = cursor.ReadString();
    cursor.Skip(16 + 4 + 4);
    uint64_t directoryPosition = cursor.ReadU32();
    if (cursor.Failed() || headerPosition + directoryPosition > head.size())
        return kStatusInvalid;
    cursor.SetPosition(size_t(headerPosition + directoryPosition));
    m_DataStart = cursor.ReadU32();
    if (!ReadNodeDirectory(cursor, m_Nodes))
        return kStatusInvalid;
    uint32_t blockCount = cursor.ReadU32();
    // There is one boundary more than there are blocks, and each takes 24 bytes: 8 in the first
    // table, 8 + 4 + 4 in the second. The check also rules out a count for which blockCount + 1
    // below would wrap to 0.
    if (cursor.Failed() || (blockCount != 0 && (uint64_t(blockCount) + 1) * 24 > cursor.Remaining()))
        return kStatusInvalid;
    m_Blocks.assign(blockCount, ArchiveStorageBlock());
    if (blockCount != 0)
    {
        std::vector<uint64_t> ends(blockCount + 1);
        for (uint64_t& end : ends)
            end = cursor.ReadU64();
        std::vector<uint64_t> storedEnds(blockCount + 1);
        for (uint32_t i = 0; i <= blockCount; ++i)
        {
            storedEnds[i] = cursor.ReadU64();
            uint32_t kind = cursor.ReadU32();
            uint32_t streamed = cursor.ReadU32();
            // The last boundary has flags too, but no block starts there, so they are read and
            // dropped.
            if (i < blockCount)
                m_Blocks[i].flags = uint16_t((kind & kArchiveCompressionMask) | (streamed ? kArchiveBlockStreamed : 0));
        }
        for (uint32_t i = 0; i < blockCount; ++i)
        {
            // Sizes are the gaps between boundaries: 0, 100, 250 give blocks of 100 and 150.
            // Falling boundaries would wrap the subtraction, and a gap beyond 32 bits would not
            // fit the block's fields.
            if (ends[i + 1] < ends[i] || ends[i + 1] - ends[i] > UINT32_MAX || storedEnds[i + 1] < storedEnds[i] || storedEnds[i + 1] - storedEnds[i] > UINT32_MAX)
                return kStatusInvalid;
            m_Blocks[i].uncompressedSize = uint32_t(ends[i + 1] - ends[i]);
            m_Blocks[i].compressedSize = uint32_t(storedEnds[i + 1] - storedEnds[i]);
        }
    }
    if (cursor.Failed())
        return kStatusInvalid;
    // Sets the header fields to what the current form would say, for callers that look at them
    // without knowing the form.
    m_Header.flags = kArchiveDirectoryInBlocksInfo;
    m_Header.size = fileSize;
    m_DirectoryRead = true;
    return FinishLayout(fileSize);
}

// Makes one decompressor per kind on first use and keeps it until the destructor. A null result is
// remembered too, so the factory is asked once per kind. It takes the cache mutex itself.
IDecompressor* ArchiveStorageReader::GetDecompressor(int kind)
{
    if (kind < 0 || kind > 4)
        return nullptr;
    Mutex::AutoLock lock(m_CacheMutex);
    if (!m_DecompressorMade[kind])
    {
        m_Decompressors[kind] = CreateDecompressor(kind, GetMemoryLabel());
        m_DecompressorMade[kind] = true;
    }
    return m_Decompressors[kind];
}

// Reads stored bytes of a block by their offset in it and hides the legacy form's gap, so that
// decoders see one unbroken stream.
bool ArchiveStorageReader::ReadStored(size_t block, uint64_t offset, void* buffer, uint64_t size)
{
    uint64_t position = m_StoredStarts[block] + offset;
    if (!m_LegacySkip)
        return ReadFileAt(m_DataStart + position, buffer, size);
    // Stored positions from 5 on lie 8 bytes further in the file.
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (position < kLegacyWebSkipAt)
    {
        // Part before the gap. With the data starting at 0, 10 bytes from position 3 are read as 2
        // bytes at 3 and then 8 bytes at 13.
        uint64_t head = std::min(size, kLegacyWebSkipAt - position);
        if (!ReadFileAt(m_DataStart + position, out, head))
            return false;
        out += head;
        position += head;
        size -= head;
    }
    return size == 0 || ReadFileAt(m_DataStart + position + kLegacyWebSkipBytes, out, size);
}

// Finds a free entry, by preference the one that already holds the block, otherwise the one unused
// for longest. Entries in use are passed over even if they hold the right block, so two threads
// reading one block get an entry each. The caller must hand the entry back with ReturnEntry().
ArchiveStorageReader::ArchiveBlockCacheEntry* ArchiveStorageReader::ClaimEntry(size_t block)
{
    Mutex::AutoLock lock(m_CacheMutex);
    ArchiveBlockCacheEntry* best = nullptr;
    for (std::unique_ptr<ArchiveBlockCacheEntry>& entry : m_Cache)
    {
        if (entry->busy)
            continue;
        if (entry->block == int64_t(block))
        {
            best = entry.get();
            break;
        }
        if (best == nullptr || entry->lastUse < best->lastUse)
            best = entry.get();
    }
    // The cache grows only when no entry is free, so it becomes as large as the number of reads
    // that ran at once. Entries are held by pointer, which keeps claimed ones in place when the
    // vector moves.
    if (best == nullptr)
    {
        m_Cache.push_back(std::make_unique<ArchiveBlockCacheEntry>());
        best = m_Cache.back().get();
    }
    if (best->block != int64_t(block))
    {
        // A stream of another block cannot go on here.
        if (best->streamState != nullptr)
            best->streamDecompressor->DestroyStreamState(best->streamState);
        best->streamState = nullptr;
        best->block = int64_t(block);
        best->windowSize = 0;
        best->windowStart = 0;
        best->storedRead = 0;
        best->storedConsumed = 0;
        best->stored.clear();
        best->streamEnded = false;
        best->lastUse = 0;
    }
    best->busy = true;
    best->lastUse = ++m_NextUse;
    return best;
}

// The contents stay, so that a following read of the same block finds its window or stream where
// it was left.
void ArchiveStorageReader::ReturnEntry(ArchiveBlockCacheEntry* entry)
{
    Mutex::AutoLock lock(m_CacheMutex);
    entry->busy = false;
}

// Decompresses a complete block, into `direct` if given and otherwise into the entry's window. The
// result must have exactly the size in the block table.
bool ArchiveStorageReader::FillWholeBlock(ArchiveBlockCacheEntry& entry, size_t block, uint8_t* direct)
{
    const ArchiveStorageBlock& info = m_Blocks[block];
    IDecompressor* decompressor = GetDecompressor(info.flags & kArchiveCompressionMask);
    if (decompressor == nullptr)
        return false;
    // A block found damaged is refused at once, without decoding it or logging again. Open()
    // clears these marks.
    if (block < m_DamagedBlocks.size() && m_DamagedBlocks[block])
        return false;
    // Used only for bad contents. A failed read of the stored bytes is not marked, since on a
    // channel they may still arrive. It returns false so that it can end a return expression.
    auto damaged = [&] {
        m_DamagedBlocks.resize(m_Blocks.size());
        m_DamagedBlocks[block] = true;
        return false;
    };
    if (info.uncompressedSize > MostExpandedSize(decompressor->GetCompressionType(), info.compressedSize))
    {
        damaged();
        LogString(Format("Archive block %zu of %s claims %u bytes from %u stored bytes; the block is damaged", block, m_Path.c_str(),
                      info.uncompressedSize, info.compressedSize)
                      .c_str(),
            0, "", 0, kLogModeError);
        return false;
    }
    // A mapped archive is decompressed where it lies; otherwise the entry's stored-bytes buffer
    // is reused from block to block.
    const uint8_t* source = MappedStored(block);
    if (source == nullptr)
    {
        std::vector<uint8_t>& stored = entry.stored;
        stored.resize(info.compressedSize);
        if (!ReadStored(block, 0, stored.data(), stored.size()))
            return false;
        source = stored.data();
    }
    if (direct != nullptr)
    {
        size_t sourceSize = info.compressedSize;
        size_t produced = info.uncompressedSize;
        return (decompressor->Decompress(source, &sourceSize, direct, &produced) && produced == info.uncompressedSize) || damaged();
    }
    // A window that is large enough is kept from block to block, and the unused room behind
    // windowSize is ignored.
    if (entry.windowCapacity < info.uncompressedSize || !entry.window)
    {
        entry.window.reset(new (std::nothrow) uint8_t[std::max<uint32_t>(info.uncompressedSize, 1)]);
        entry.windowCapacity = entry.window ? info.uncompressedSize : 0;
        if (!entry.window)
            return false;
    }
    size_t sourceSize = info.compressedSize;
    size_t produced = info.uncompressedSize;
    if (!decompressor->Decompress(source, &sourceSize, entry.window.get(), &produced) || produced != info.uncompressedSize)
    {
        // The window may hold part of a failed block, so the entry must not be found for this
        // block again.
        entry.block = -1;
        return damaged();
    }
    entry.windowStart = 0;
    entry.windowSize = produced;
    return true;
}

// Moves the window on to the bytes that follow it in a streamed block. Returns 0 when the window
// holds new bytes, 1 when there are none left or the decoder makes no progress, -1 for a decoding
// error and -2 for stored bytes that cannot be read. ReadFromBlock() treats anything but 0 as
// failure.
int ArchiveStorageReader::FillStreamWindow(ArchiveBlockCacheEntry& entry, size_t block)
{
    const ArchiveStorageBlock& info = m_Blocks[block];
    IDecompressor* decompressor = GetDecompressor(info.flags & kArchiveCompressionMask);
    if (!entry.window)
    {
        entry.window.reset(new uint8_t[kStreamWindowSize]);
        entry.windowCapacity = kStreamWindowSize;
    }
    // The old contents are given up here, which is why reading backwards means restarting the
    // stream.
    entry.windowStart += entry.windowSize;
    entry.windowSize = 0;
    const uint64_t blockEnd = info.uncompressedSize;
    const uint64_t wanted = std::min<uint64_t>(kStreamWindowSize, blockEnd - entry.windowStart);
    if (wanted == 0)
        return 1;
    if (decompressor == nullptr)
    {
        // Stored as it is: the window is the stored bytes.
        if (entry.windowStart + wanted > info.compressedSize)
            return -2;
        if (!ReadStored(block, entry.windowStart, entry.window.get(), wanted))
            return -2;
        entry.windowSize = wanted;
        return 0;
    }
    while (entry.windowSize < wanted)
    {
        // New stored bytes are fetched only when the decoder has used up the last ones, because
        // the buffer is overwritten.
        if (entry.storedConsumed == entry.stored.size() && entry.storedRead < info.compressedSize)
        {
            uint64_t piece = std::min<uint64_t>(kStreamWindowSize, info.compressedSize - entry.storedRead);
            entry.stored.resize(size_t(piece));
            if (!ReadStored(block, entry.storedRead, entry.stored.data(), piece))
                return -2;
            entry.storedRead += piece;
            entry.storedConsumed = 0;
        }
        size_t sourceSize = entry.stored.size() - entry.storedConsumed;
        size_t produced = size_t(wanted - entry.windowSize);
        // Tells the decoder that no more input follows this piece and that the window reaches the
        // block's end.
        bool last = entry.storedRead == info.compressedSize && entry.windowStart + wanted == blockEnd;
        if (!decompressor->DecompressStream(entry.streamState, entry.stored.data() + entry.storedConsumed, &sourceSize,
                entry.window.get() + entry.windowSize, &produced, last))
            return -1;
        // The decoder reports through the two sizes how much it took and produced; either may be
        // less than offered, hence the loop.
        entry.storedConsumed += sourceSize;
        entry.windowSize += produced;
        // Neither input used nor output made: going round again would change nothing, so the loop
        // ends here. Bytes already in the window are still delivered.
        if (sourceSize == 0 && produced == 0)
            return entry.windowSize > 0 ? 0 : 1;
    }
    return 0;
}

// Serves a range that must lie inside one block. Uncompressed data is read directly, an ordinary
// block is decompressed whole, and a streamed block is decoded forward to the wanted offset. From
// the claim on, the paths all lead to ReturnEntry(), as an entry left busy could not be used
// again.
bool ArchiveStorageReader::ReadFromBlock(size_t block, uint64_t offset, uint64_t size, uint8_t* buffer)
{
    const ArchiveStorageBlock& info = m_Blocks[block];
    const int kind = info.flags & kArchiveCompressionMask;
    // Kind 4 asks the factory (which reports it); kinds above it have no decompressor slot.
    if (kind > 4)
        return false;
    // Needs no cache entry, and the range is held against the stored size because that is what is
    // read.
    if (kind == kCompressionNone)
        return offset + size <= info.compressedSize && ReadStored(block, offset, buffer, size);

    ArchiveBlockCacheEntry* entry = ClaimEntry(block);
    bool ok = true;
    // Taken only if the entry does not hold the block already; a cached block is copied in the
    // branch below instead.
    if (!(info.flags & kArchiveBlockStreamed) && offset == 0 && size == info.uncompressedSize && (entry->windowSize != info.uncompressedSize || entry->streamState != nullptr))
    {
        // The whole block is wanted: decompressed straight into the caller's buffer.
        ok = FillWholeBlock(*entry, block, buffer);
        // The bytes went to the caller and the window does not hold them, so the entry must not
        // pass for this block.
        entry->block = -1;
        entry->windowSize = 0;
    }
    else if (!(info.flags & kArchiveBlockStreamed))
    {
        // Filled once, then further partial reads of the same block are mere copies until the
        // entry goes to another block.
        if (entry->windowSize != info.uncompressedSize || entry->windowStart != 0 || entry->streamState != nullptr)
        {
            if (entry->streamState != nullptr)
            {
                entry->streamDecompressor->DestroyStreamState(entry->streamState);
                entry->streamState = nullptr;
            }
            ok = FillWholeBlock(*entry, block, nullptr);
        }
        if (ok)
            std::memcpy(buffer, entry->window.get() + offset, size_t(size));
    }
    else
    {
        IDecompressor* decompressor = GetDecompressor(kind);
        ok = decompressor != nullptr;
        // Backwards, or a fresh entry: restart the stream from the block's start.
        if (ok && (entry->streamState == nullptr || offset < entry->windowStart))
        {
            if (entry->streamState != nullptr && entry->streamDecompressor != decompressor)
            {
                entry->streamDecompressor->DestroyStreamState(entry->streamState);
                entry->streamState = nullptr;
            }
            // A claimed size the stored bytes could never expand to bounds nothing: no stream
            // here expands its input more than 65536 times (an LZMA decision costs at least
            // 1/45 bit, a match is at most 273 bytes), so its buffers need no more.
            const uint64_t reachable = std::min<uint64_t>(info.uncompressedSize, uint64_t(info.compressedSize) << 16);
            ok = decompressor->CreateStreamState(&entry->streamState, reachable);
            entry->streamDecompressor = decompressor;
            entry->windowStart = 0;
            entry->windowSize = 0;
            entry->storedRead = 0;
            entry->storedConsumed = 0;
            entry->stored.clear();
            if (!ok)
                entry->block = -1;
            else if (FillStreamWindow(*entry, block) != 0)
                ok = false;
        }
        // Alternates between copying what the window covers and sliding it onwards. If the offset
        // lies far ahead, the windows in between are decoded and dropped, so reading a streamed
        // block in order is much cheaper than jumping about in it.
        while (ok && size > 0)
        {
            if (offset >= entry->windowStart && offset < entry->windowStart + entry->windowSize)
            {
                uint64_t inWindow = std::min(size, entry->windowStart + entry->windowSize - offset);
                std::memcpy(buffer, entry->window.get() + (offset - entry->windowStart), size_t(inWindow));
                buffer += inWindow;
                offset += inWindow;
                size -= inWindow;
                continue;
            }
            if (FillStreamWindow(*entry, block) != 0)
                ok = false;
        }
        if (!ok)
        {
            // After a failure the decoder and the count of bytes fetched may no longer agree, so
            // the state is destroyed and the next read starts the block afresh.
            if (entry->streamState != nullptr)
                entry->streamDecompressor->DestroyStreamState(entry->streamState);
            entry->streamState = nullptr;
            entry->block = -1;
            entry->windowSize = 0;
        }
    }
    ReturnEntry(entry);
    return ok;
}

// Reads across blocks, and cuts a request that goes past the end of the data down to what is
// there. On failure `bytesRead` holds the bytes of the blocks completed before, and the buffer
// behind them is undefined.
bool ArchiveStorageReader::Read(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    const uint64_t total = GetUncompressedSize();
    // Reading exactly at the end succeeds with 0 bytes; starting beyond it is an error unless
    // nothing is asked for.
    if (position >= total)
        return size == 0 || position == total;
    size = std::min(size, total - position);
    uint8_t* out = static_cast<uint8_t*>(buffer);
    // Finds the last block that starts at or before the position. With starts 0, 32768 and 65536,
    // position 40000 lies in block 1 at offset 7232. Of several blocks with the same start, the
    // empty ones are passed over.
    size_t block = size_t(std::upper_bound(m_UncompressedStarts.begin(), m_UncompressedStarts.end(), position) - m_UncompressedStarts.begin()) - 1;
    while (size > 0 && block < m_Blocks.size())
    {
        uint64_t offset = position - m_UncompressedStarts[block];
        uint64_t piece = std::min(size, uint64_t(m_Blocks[block].uncompressedSize) - offset);
        // An empty block gives a piece of 0 and is stepped over without being decoded.
        if (piece > 0 && !ReadFromBlock(block, offset, piece, out))
            return false;
        out += piece;
        position += piece;
        size -= piece;
        *bytesRead += piece;
        ++block;
    }
    return true;
}
