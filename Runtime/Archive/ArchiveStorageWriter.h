#pragma once

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <set>
#include <string>
#include <vector>

class ICompressor;

// Writes a "ZizavFS" archive: Begin, then AddNode and BeginBlock/AddData in any order, then
// Finish. Every failure is logged and answered with false.
class ArchiveStorageWriter
{
public:
    ArchiveStorageWriter();
    ~ArchiveStorageWriter();
    ArchiveStorageWriter(const ArchiveStorageWriter&) = delete;
    ArchiveStorageWriter& operator=(const ArchiveStorageWriter&) = delete;

    bool Begin(const char* path, bool blocksInfoAfterHeader);
    bool AddNode(const char* path, uint32_t flags, uint64_t offset, uint64_t size);
    // A block size of 0 puts all data into one block.
    bool BeginBlock(bool streamed, int compression, int level, uint32_t blockSize);
    bool AddData(const void* bytes, size_t length);
    bool EndBlock(bool final);
    // The CRC-32 of the uncompressed data when the blocks info follows the header, else 0.
    bool Finish(uint32_t* crc);

    const ArchiveStorageHeader& GetHeader() const { return m_Header; }

private:
    bool WriteBlock(const uint8_t* bytes, size_t length);
    bool WriteOut(const void* bytes, uint64_t length);
    // False when the handler could not close the file.
    bool CloseOutput();
    bool OpenOutput(const std::string& path);
    // The steps of Finish, in order.
    bool ReserveFinalHeader(uint64_t headerSize);
    std::vector<uint8_t> BuildBlocksInfo() const;
    bool CopyTemporaryData();
    bool WriteHeaderAndClose();

    ArchiveStorageHeader m_Header;
    std::string m_Path;
    std::string m_OutputPath;
    FileSystemEntry m_Output;
    bool m_OutputOpen;
    uint64_t m_OutputPosition;
    std::set<std::string> m_NodePaths;
    std::vector<ArchiveStorageBlock> m_Blocks;
    std::vector<ArchiveNode> m_Nodes;
    uint64_t m_UncompressedTotal;
    uint64_t m_StoredTotal;
    uint32_t m_Crc;
    bool m_ComputeCrc;
    int m_Level;
    uint32_t m_BlockSize;
    int m_Compression;
    bool m_Streamed;
    ICompressor* m_Compressor;
    std::vector<uint8_t> m_Pending;
    std::vector<uint8_t> m_Compressed;
    bool m_BlockBegun;
    ArchiveStorageBlock m_StreamedBlock;
};
