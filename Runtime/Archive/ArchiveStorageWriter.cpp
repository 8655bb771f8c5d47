/*
 * Writes an archive in one of two layouts chosen at the start. Begin opens the output, BeginBlock
 * must precede the first data, and bytes then run from AddData to WriteOut, through WriteBlock
 * unless the block is streamed; Finish ends the last block and completes the archive. With the
 * blocks info at the end, data goes straight into the final file. With the info after the header,
 * data goes to a temporary file and is later copied behind the info, whose size is unknown until
 * the last block is written. In both cases the header is written last, over reserved zeros.
 */
#include "Runtime/Archive/ArchiveStorageWriter.h"

#include "Platform/Core/storage/AtomicFile.h"

#include "Runtime/Compression/Compression.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <algorithm>
#include <cstring>

namespace
{
void LogWriterError(const EngineString& message)
{
    LogString(message.c_str(), 0, "", 0, kLogModeError);
}

// Appends the low `width` bytes, highest first: 0x1234 with a width of 4 becomes 00 00 12 34.
void PutBigEndian(std::vector<uint8_t>& out, uint64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void PutCString(std::vector<uint8_t>& out, const EngineString& text)
{
    out.insert(out.end(), text.c_str(), text.c_str() + text.size());
    out.push_back(0);
}
}

ArchiveStorageWriter::ArchiveStorageWriter()
    : m_OutputOpen(false)
    , m_OutputPosition(0)
    , m_UncompressedTotal(0)
    , m_StoredTotal(0)
    , m_Crc(0)
    , m_ComputeCrc(false)
    , m_Level(5)
    , m_BlockSize(0)
    , m_Compression(0)
    , m_Streamed(false)
    , m_Compressor(nullptr)
    , m_BlockBegun(false)
{
}

ArchiveStorageWriter::~ArchiveStorageWriter()
{
    CloseOutput();
    DestroyCompressor(m_Compressor, kMemFile);
}

bool ArchiveStorageWriter::OpenOutput(const std::string& path)
{
    GetFileSystem().MakeEntry(m_Output, path.c_str());
    m_OutputOpen = m_Output.accessorHandler != nullptr && m_Output.accessorHandler->Open(m_Output, kFileWritePermission, 0);
    // A failed open may still hold the handler's state.
    if (!m_OutputOpen && m_Output.accessorHandler != nullptr)
        m_Output.accessorHandler->Close(m_Output);
    m_OutputPosition = 0;
    return m_OutputOpen;
}

// Returns true when nothing is open, so callers need not check first. The open flag is cleared
// even if the close fails, so a later call does not close the same output again.
bool ArchiveStorageWriter::CloseOutput()
{
    const bool closed = !m_OutputOpen || m_Output.accessorHandler->Close(m_Output);
    m_OutputOpen = false;
    return closed;
}

// Treats a short write as a failure and moves the position only after a full one, so a failed
// write leaves the position where it was.
bool ArchiveStorageWriter::WriteOut(const void* bytes, uint64_t length)
{
    uint64_t written = 0;
    if (!m_OutputOpen || !m_Output.accessorHandler->WriteAt(m_Output, m_OutputPosition, length, bytes, &written) || written != length)
        return false;
    m_OutputPosition += length;
    return true;
}

bool ArchiveStorageWriter::Begin(const char* path, bool blocksInfoAfterHeader)
{
    CloseOutput();
    m_Header = ArchiveStorageHeader();
    m_Path = path;
    m_NodePaths.clear();
    m_Nodes.clear();
    m_Blocks.clear();
    m_UncompressedTotal = 0;
    m_StoredTotal = 0;
    m_Pending.clear();
    m_BlockBegun = false;
    if (!blocksInfoAfterHeader)
        m_Header.flags |= kArchiveBlocksInfoAtEnd;
    // The CRC is kept only for the layout with the info after the header; with the info at the end
    // Finish hands back 0.
    m_ComputeCrc = blocksInfoAfterHeader;
    m_Crc = blocksInfoAfterHeader ? CRC32Begin() : 0;
    // m_Path stays the final archive; m_OutputPath names the temporary file when there is one, and
    // CopyTemporaryData reads it back through that name.
    m_OutputPath = m_Path;
    if (blocksInfoAfterHeader)
    {
        // On disk the temporary is this writer's own, so two writers of one archive cannot
        // write into each other's; paths of other file handlers keep the fixed name.
        m_OutputPath = plat::ReserveUniqueTemporary(m_Path);
        if (m_OutputPath.empty())
            m_OutputPath = m_Path + ".tmp";
    }
    if (!OpenOutput(m_OutputPath))
    {
        LogWriterError(Format("Unable to open archive file for writing: '%s'", m_OutputPath.c_str()));
        return false;
    }
    if (!blocksInfoAfterHeader)
    {
        // The header is written last, over this space.
        std::vector<uint8_t> zeros(size_t(m_Header.GetHeaderSize()), 0);
        if (!WriteOut(zeros.data(), zeros.size()))
        {
            LogWriterError(Format("Unable to reserve header in the archive file: '%s'", m_Path.c_str()));
            return false;
        }
    }
    return true;
}

bool ArchiveStorageWriter::AddNode(const char* path, uint32_t flags, uint64_t offset, uint64_t size)
{
    if (!m_NodePaths.insert(path).second)
    {
        LogWriterError(Format("Node '%s' already exists in the archive", path));
        return false;
    }
    // Ranges are half open, so neighbours such as 0 to 100 and 100 to 150 pass, while 0 to 100 and
    // 99 to 150 are refused. Empty nodes overlap nothing.
    for (const ArchiveNode& node : m_Nodes)
        if (size != 0 && node.size != 0 && offset < node.offset + node.size && node.offset < offset + size)
        {
            LogWriterError(Format("Node '%s' overlaps with existing node '%s' in the archive", path, node.path.c_str()));
            return false;
        }
    ArchiveNode node;
    node.offset = offset;
    node.size = size;
    node.flags = flags;
    node.path = path;
    m_Nodes.push_back(std::move(node));
    return true;
}

bool ArchiveStorageWriter::BeginBlock(bool streamed, int compression, int level, uint32_t blockSize)
{
    // Flushes the previous block first, while its own compressor, level and size are still set.
    if (m_BlockBegun && !EndBlock(true))
        return false;
    // A compressor of the same kind is kept for the next blocks. Otherwise it is dropped, so for
    // uncompressed blocks m_Compressor is null, which WriteBlock takes as the sign to store bytes
    // as they are.
    if (m_Compressor != nullptr && (int(m_Compressor->GetCompressionType()) != compression || streamed))
    {
        DestroyCompressor(m_Compressor, kMemFile);
        m_Compressor = nullptr;
    }
    m_BlockSize = blockSize;
    m_Level = level;
    m_Compression = compression;
    m_Streamed = streamed;
    if (compression != kCompressionNone && m_Compressor == nullptr)
    {
        m_Compressor = CreateCompressor(compression, kMemFile);
        if (m_Compressor == nullptr)
            return false;
    }
    // No compressor here streams: a streamed compressed block cannot be written.
    void* state = nullptr;
    if (streamed && m_Compressor != nullptr && !m_Compressor->CreateStreamState(&state, level))
        return false;
    m_StreamedBlock = ArchiveStorageBlock();
    m_StreamedBlock.flags = uint16_t(compression | (streamed ? kArchiveBlockStreamed : 0));
    m_BlockBegun = true;
    return true;
}

bool ArchiveStorageWriter::WriteBlock(const uint8_t* bytes, size_t length)
{
    if (length == 0)
        return true;
    // Taken over the uncompressed bytes, so the CRC does not depend on the compression or on how
    // the data is cut into blocks.
    if (m_ComputeCrc)
        m_Crc = CRC32Update(m_Crc, bytes, length);
    ArchiveStorageBlock block;
    block.uncompressedSize = uint32_t(length);
    block.flags = uint16_t(m_Compression);
    const uint8_t* stored = bytes;
    size_t storedSize = length;
    if (m_Compressor != nullptr)
    {
        m_Compressed.resize(std::max(length, m_Compressor->GetMaxCompressedSize(length)));
        size_t compressedSize = length;
        // Compressed bytes are used only when they are fewer. A 5000-byte block that packs to 5000
        // or more is stored as it is and marked uncompressed, so blocks of one BeginBlock call can
        // carry different flags.
        if (m_Compressor->Compress(bytes, length, m_Compressed.data(), &compressedSize, m_Level) && compressedSize < length)
        {
            stored = m_Compressed.data();
            storedSize = compressedSize;
        }
        else
            block.flags = kCompressionNone;
    }
    if (!WriteOut(stored, storedSize))
    {
        LogWriterError(Format("Failed to write compressed chunk to the archive '%s'!", m_Path.c_str()));
        return false;
    }
    block.compressedSize = uint32_t(storedSize);
    m_UncompressedTotal += length;
    m_StoredTotal += storedSize;
    m_Blocks.push_back(block);
    return true;
}

bool ArchiveStorageWriter::AddData(const void* bytes, size_t length)
{
    if (!m_BlockBegun)
    {
        LogWriterError(Format("BeginBlock must be called before adding any data to the archive '%s'!", m_Path.c_str()));
        return false;
    }
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    if (m_Streamed)
    {
        if (!m_Pending.empty())
        {
            LogWriterError(EngineString("Compression buffer must not be used for the streamed block!"));
            return false;
        }
        // Only uncompressed blocks stream here: their bytes go out as they come.
        if (m_ComputeCrc)
            m_Crc = CRC32Update(m_Crc, in, length);
        if (!WriteOut(in, length))
        {
            LogWriterError(Format("Failed to write compressed stream to the archive '%s'!", m_Path.c_str()));
            return false;
        }
        m_StreamedBlock.uncompressedSize += uint32_t(length);
        m_StreamedBlock.compressedSize += uint32_t(length);
        m_UncompressedTotal += length;
        m_StoredTotal += length;
        return true;
    }
    // A size of 0 means no limit: everything up to EndBlock gathers in m_Pending and becomes one
    // block.
    const size_t blockSize = m_BlockSize == 0 ? SIZE_MAX : m_BlockSize;
    // With a block size of 100 and 30 bytes pending, a call with 250 bytes adds 70 and writes that
    // block, writes the next 100 straight from the caller's buffer, and leaves 80 pending.
    while (length > 0)
    {
        if (m_Pending.empty() && length >= blockSize)
        {
            // A whole block of the caller's bytes is compressed where it lies.
            if (!WriteBlock(in, blockSize))
                return false;
            in += blockSize;
            length -= blockSize;
            continue;
        }
        size_t take = std::min(length, blockSize - m_Pending.size());
        m_Pending.insert(m_Pending.end(), in, in + take);
        in += take;
        length -= take;
        if (m_Pending.size() == blockSize)
        {
            if (!WriteBlock(m_Pending.data(), m_Pending.size()))
                return false;
            m_Pending.clear();
        }
    }
    return true;
}

// With `final` false the block settings stay in force and more data may follow: pending bytes go
// out as a short block, while a streamed block just carries on.
bool ArchiveStorageWriter::EndBlock(bool final)
{
    if (!m_BlockBegun)
        return true;
    if (m_Streamed)
    {
        // Its bytes are already in the file and in the totals, so only the list entry is added,
        // once; an empty streamed block leaves none.
        if (final && m_StreamedBlock.uncompressedSize > 0)
            m_Blocks.push_back(m_StreamedBlock);
    }
    else if (!m_Pending.empty())
    {
        if (!WriteBlock(m_Pending.data(), m_Pending.size()))
            return false;
        m_Pending.clear();
    }
    if (final)
        m_BlockBegun = false;
    return true;
}

// With the blocks info ahead of the data, the data went to a temporary file first: the final file opens
// with room for the header (written last, once the sizes are known), then the info, then the data copied.
bool ArchiveStorageWriter::ReserveFinalHeader(uint64_t headerSize)
{
    // The same m_Output serves both files, so the temporary one must be closed before the final
    // one opens.
    if (!CloseOutput())
    {
        LogWriterError(Format("Failed to close temporary archive file: '%s'", m_OutputPath.c_str()));
        return false;
    }
    if (!OpenOutput(m_Path))
    {
        LogWriterError(Format("Unable to open final archive file for writing: %s", m_Path.c_str()));
        return false;
    }
    std::vector<uint8_t> zeros(size_t(headerSize), 0);
    if (!WriteOut(zeros.data(), zeros.size()))
    {
        LogWriterError(Format("Unable to reserve header in the archive file: '%s'", m_Path.c_str()));
        return false;
    }
    m_Crc = CRC32End(m_Crc);
    return true;
}

// Takes 16 + 4 bytes, 10 for each block, 4 for the node count, then 20 plus the path and its
// terminator for each node. Two blocks and a node named CAB-1 give 20 + 20 + 4 + 26 = 70 bytes.
std::vector<uint8_t> ArchiveStorageWriter::BuildBlocksInfo() const
{
    std::vector<uint8_t> info(16, 0);
    PutBigEndian(info, m_Blocks.size(), 4);
    for (const ArchiveStorageBlock& block : m_Blocks)
    {
        PutBigEndian(info, block.uncompressedSize, 4);
        PutBigEndian(info, block.compressedSize, 4);
        PutBigEndian(info, block.flags, 2);
    }
    PutBigEndian(info, m_Nodes.size(), 4);
    for (const ArchiveNode& node : m_Nodes)
    {
        PutBigEndian(info, node.offset, 8);
        PutBigEndian(info, node.size, 8);
        PutBigEndian(info, node.flags, 4);
        PutCString(info, node.path);
    }
    return info;
}

bool ArchiveStorageWriter::CopyTemporaryData()
{
    FileSystemEntry temporary;
    GetFileSystem().MakeEntry(temporary, m_OutputPath.c_str());
    if (temporary.accessorHandler == nullptr || !temporary.accessorHandler->Open(temporary, kFileReadPermission, 0))
    {
        if (temporary.accessorHandler != nullptr)
            temporary.accessorHandler->Close(temporary);
        LogWriterError(Format("Unable to open temporary archive file for reading: '%s'", m_OutputPath.c_str()));
        return false;
    }
    std::vector<uint8_t> piece(32 * 1024);
    uint64_t copied = 0;
    uint64_t read = 0;
    while (temporary.accessorHandler->ReadAt(temporary, copied, piece.size(), piece.data(), &read) && read > 0)
    {
        // A failed write just ends the loop, as a failed read does; the comparison with
        // m_StoredTotal below catches both, and a short file too.
        if (!WriteOut(piece.data(), read))
            break;
        copied += read;
    }
    temporary.accessorHandler->Close(temporary);
    if (copied != m_StoredTotal)
    {
        LogWriterError(Format("Copying data failed when creating archive file: '%s'", m_Path.c_str()));
        return false;
    }
    // Deleted only once it is closed and its whole length has been copied.
    GetFileSystem().Delete(m_OutputPath.c_str(), false);
    return true;
}

bool ArchiveStorageWriter::WriteHeaderAndClose()
{
    // Must come out exactly as long as the reserved space, or it would run into the bytes behind
    // it or leave zeros before them. With the default strings it is 8 + 4 + 6 + 12 + 20 = 50
    // bytes.
    std::vector<uint8_t> header;
    PutCString(header, m_Header.signature);
    PutBigEndian(header, m_Header.version, 4);
    PutCString(header, m_Header.playerVersion);
    PutCString(header, m_Header.engineVersion);
    PutBigEndian(header, m_Header.size, 8);
    PutBigEndian(header, m_Header.compressedBlocksInfoSize, 4);
    PutBigEndian(header, m_Header.uncompressedBlocksInfoSize, 4);
    PutBigEndian(header, m_Header.flags, 4);
    // Writing the header moves the position, so the archive's end is saved before going back to 0.
    const uint64_t end = m_OutputPosition;
    m_OutputPosition = 0;
    if (!WriteOut(header.data(), header.size()))
    {
        LogWriterError(Format("Unable to write header to archive file: '%s'", m_Path.c_str()));
        return false;
    }
    if (end != m_Header.size)
    {
        LogWriterError(Format("Mismatching archive size: '%s'. Expected %llu, got %llu", m_Path.c_str(),
            static_cast<unsigned long long>(m_Header.size), static_cast<unsigned long long>(end)));
        return false;
    }
    if (!CloseOutput())
    {
        LogWriterError(Format("Failed to close archive file: '%s'", m_Path.c_str()));
        return false;
    }
    return true;
}

bool ArchiveStorageWriter::Finish(uint32_t* crc)
{
    // Must come first: it can still add a block, and the info and sizes below depend on the
    // finished list.
    if (!EndBlock(true))
    {
        LogWriterError(Format("Unable to process final block of to archive file: '%s'", m_Path.c_str()));
        return false;
    }
    const bool infoAtEnd = (m_Header.flags & kArchiveBlocksInfoAtEnd) != 0;
    const uint64_t headerSize = m_Header.GetHeaderSize();
    if (!infoAtEnd && !ReserveFinalHeader(headerSize))
        return false;

    const std::vector<uint8_t> info = BuildBlocksInfo();
    // Lands at the current position: behind the data when the info is at the end, otherwise behind
    // the reserved header.
    if (!WriteOut(info.data(), info.size()))
    {
        LogWriterError(Format("Unable to write directory to archive file: '%s'", m_Path.c_str()));
        return false;
    }
    // The info is written uncompressed, so its compression bits are cleared and both of its sizes
    // are the same.
    m_Header.flags = (m_Header.flags & ~kArchiveCompressionMask) | kArchiveDirectoryInBlocksInfo;
    m_Header.compressedBlocksInfoSize = uint32_t(info.size());
    m_Header.uncompressedBlocksInfoSize = uint32_t(info.size());
    // The same sum holds for both layouts, since only the order of data and info differs.
    // WriteHeaderAndClose compares it with the position reached.
    m_Header.size = headerSize + info.size() + m_StoredTotal;

    if (!infoAtEnd && !CopyTemporaryData())
        return false;
    if (!WriteHeaderAndClose())
        return false;
    if (crc != nullptr)
        *crc = m_Crc;
    return true;
}
