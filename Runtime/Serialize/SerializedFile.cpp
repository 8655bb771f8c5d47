/*
 * Parses a serialized file's header and metadata into tables of types, objects, script references
 * and externals, then answers lookups by path ID. OpenForRead installs a reader and runs
 * ReadHeader, which finds the metadata block and hands it to ReadMetadata; the steps there share
 * one MetadataReader and must run in stored order. RemapLegacyClasses comes last and moves objects
 * of retired classes to other type records. Objects refer to types by index and stay sorted by
 * path ID, which the binary search in SearchObject needs. The file owns its reader, images and
 * type trees.
 */
#include "Runtime/Serialize/SerializedFile.h"

#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/TransferBase.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* kEngineVersionText = "2017.4.26f1";
constexpr const char* kEngineRevisionTag = "2";
// Together with kMaxRecursiveLevel this bounds ReadTypeTreeNodeRecursive, so a damaged child count
// or nesting depth ends the parse instead of exhausting the stack or memory.
constexpr uint32_t kMaxRecursiveChildren = 5000;
constexpr int kMaxRecursiveLevel = 50;
// 8 bytes of path ID plus 4 each for start, size and type index.
constexpr size_t kObjectRecordSize17 = 20;

void LogSerializedFileError(const char* message)
{
    LogString(message, 0, "", __LINE__, kLogModeError);
}

// Header numbers are big-endian whatever byte order the metadata uses, so they are assembled byte
// by byte: 00 00 00 11 in hexadecimal gives 17.
uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

}

// Bounded reads of the metadata block in the file's byte order; any read past the end fails
// the whole parse.
struct MetadataReader
{
    const uint8_t* begin;
    const uint8_t* cursor;
    const uint8_t* end;
    bool swap;
    // Once set it stays set, and further reads return false, so a caller may test after several
    // reads.
    bool failed = false;

    size_t Remaining() const { return static_cast<size_t>(end - cursor); }

    // Copies with memcpy because values may lie at unaligned addresses, then reverses the bytes if
    // the file's order differs. On failure the value keeps what it held before, so callers'
    // defaults survive.
    template<class T>
    bool Read(T& value)
    {
        if (failed || Remaining() < sizeof(T))
            return failed = true, false;
        memcpy(&value, cursor, sizeof(T));
        if (swap && sizeof(T) > 1)
        {
            uint8_t* bytes = reinterpret_cast<uint8_t*>(&value);
            std::reverse(bytes, bytes + sizeof(T));
        }
        cursor += sizeof(T);
        return true;
    }
    bool ReadWords(uint32_t (&words)[4])
    {
        // The words are swapped one by one; their order in the array stays as stored.
        for (uint32_t& word : words)
            if (!Read(word))
                return false;
        return true;
    }
    // Takes text up to a zero byte that must lie inside the block. The zero is not part of the
    // text, but the cursor moves past it; an empty text therefore still uses one byte.
    bool ReadText(EngineString& text)
    {
        if (failed || Remaining() == 0)
            return failed = true, false;
        const void* nul = memchr(cursor, 0, Remaining());
        if (nul == nullptr)
            return failed = true, false;
        const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - cursor);
        text.assign(reinterpret_cast<const char*>(cursor), length);
        cursor += length + 1;
        return true;
    }
    bool Skip(size_t count)
    {
        if (failed || Remaining() < count)
            return failed = true, false;
        cursor += count;
        return true;
    }
    // Rounds the position up to a multiple of 4 from the start of the metadata.
    bool AlignFromStart()
    {
        // Measured from begin and not from the memory address, which may be unaligned when the
        // metadata is parsed in place. Offset 5 skips 3 bytes to reach 8; offset 8 skips none.
        const size_t offset = static_cast<size_t>(cursor - begin);
        return Skip(((offset + 3) & ~static_cast<size_t>(3)) - offset);
    }
    // A negative count marks the whole parse as failed, so callers can loop up to it or convert it
    // to size_t without a further check.
    bool ReadCount(int32_t& count) { return Read(count) && (count >= 0 || (failed = true, false)); }
};

namespace
{

void SwapNode(TypeTreeNode& node)
{
    node.m_Version = static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(node.m_Version)));
    node.m_Type = __builtin_bswap32(node.m_Type);
    node.m_Name = __builtin_bswap32(node.m_Name);
    node.m_ByteSize = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(node.m_ByteSize)));
    node.m_Index = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(node.m_Index)));
    node.m_MetaFlag = __builtin_bswap32(node.m_MetaFlag);
}

// Reads the flat form of a type tree: node count, string size, the nodes as one block, then their
// strings. The nodes are copied raw into the tree, which ties the layout of TypeTreeNode to the
// stored format; changing that struct would break reading.
bool ReadTypeTreeBlob(MetadataReader& reader, TypeTree& tree)
{
    uint32_t nodeCount = 0;
    uint32_t stringSize = 0;
    if (!reader.Read(nodeCount) || !reader.Read(stringSize))
        return false;
    // Checked before anything is allocated, and in 64 bits, so that a huge node count cannot wrap
    // around to a small total and pass.
    if (static_cast<uint64_t>(nodeCount) * sizeof(TypeTreeNode) + stringSize > reader.Remaining())
        return reader.failed = true, false;
    dynamic_array<TypeTreeNode>& nodes = tree.Nodes();
    nodes.resize_uninitialized(nodeCount, true);
    if (nodeCount != 0)
        memcpy(nodes.data(), reader.cursor, nodeCount * sizeof(TypeTreeNode));
    reader.cursor += nodeCount * sizeof(TypeTreeNode);
    if (reader.swap)
        for (TypeTreeNode& node : nodes)
            SwapNode(node);
    dynamic_array<char>& strings = tree.StringBuffer();
    strings.clear();
    if (stringSize != 0)
        strings.assign(reinterpret_cast<const char*>(reader.cursor), reinterpret_cast<const char*>(reader.cursor) + stringSize);
    reader.cursor += stringSize;
    return true;
}

// Brings names from the recursive form in line with those that BasicSerializeType gives for the
// same types. Other names return a pointer into the argument, which must outlive its use.
const char* RecursiveFormName(const EngineString& name)
{
    if (name == "SInt32")
        return "int";
    if (name == "UInt32")
        return "unsigned int";
    return name.c_str();
}

// Reads one node and then its children, depth first, into a node that the caller has already
// added. Names are stored as text in the record itself, unlike the flat form with its shared
// string block.
bool ReadTypeTreeNodeRecursive(MetadataReader& reader, TypeTree& tree, int node, uint32_t version)
{
    EngineString type(kMemTempAlloc);
    EngineString name(kMemTempAlloc);
    int32_t byteSize = 0, index = -1, isArray = 0, nodeVersion = 1;
    uint32_t metaFlags = 0, childCount = 0;
    if (!reader.ReadText(type) || !reader.ReadText(name) || !reader.Read(byteSize))
        return false;
    // Version 2 has 4 more bytes here. Version 3 stores neither index nor meta flags, so these
    // keep their defaults of -1 and 0.
    if (version == 2 && !reader.Skip(4))
        return false;
    if (version != 3 && !reader.Read(index))
        return false;
    if (!reader.Read(isArray) || !reader.Read(nodeVersion))
        return false;
    if (version != 3 && !reader.Read(metaFlags))
        return false;
    if (!reader.Read(childCount))
        return false;
    tree.SetNodeNames(node, RecursiveFormName(type), RecursiveFormName(name));
    TypeTreeNode& record = tree.Node(node);
    record.m_ByteSize = byteSize;
    record.m_Index = index;
    record.m_IsArray = static_cast<uint8_t>(isArray & 0xFF);
    record.m_Version = static_cast<int16_t>(nodeVersion);
    record.m_MetaFlag = metaFlags;
    // Copied out before children are added: AddNode can grow the node array and move its nodes,
    // after which the record reference must not be used.
    const int level = record.m_Level;
    // A node at the level limit is refused even when it has no children.
    if (childCount > kMaxRecursiveChildren || level >= kMaxRecursiveLevel)
    {
        LogSerializedFileError("Fatal error while reading file. Header is invalid!");
        return reader.failed = true, false;
    }
    for (uint32_t i = 0; i < childCount; ++i)
    {
        const int child = tree.AddNode(level + 1, "", "");
        TypeTreeNode& added = tree.Node(child);
        added.m_ByteSize = -1;
        if (!ReadTypeTreeNodeRecursive(reader, tree, child, version))
            return false;
    }
    return true;
}

// The returned text belongs to storage, so the caller keeps that string alive while using the
// pointer.
const char* ReaderPath(CacheReaderBase* reader, EngineString& storage)
{
    storage = reader != nullptr ? reader->GetPathName() : EngineString();
    return storage.c_str();
}

// Maps retired class IDs to the ones that replace them, several to one in places: 1011 and 1012
// both become 319. Other IDs come back unchanged, which is how callers see that no remapping is
// needed, except that values below -1 become -1.
int32_t RemappedClassID(int32_t classID)
{
    switch (classID)
    {
    case 241: return 240;
    case 243: return 273;
    case 245: return 272;
    case 1011:
    case 1012: return 319;
    case 1046:
    case 1052:
    case 1053:
    case 1054: return 1055;
    default: return classID < -1 ? -1 : classID;
    }
}
}

// Returns null for -1, meaning no class. An ID that is not registered gets a placeholder type, so
// its objects can stay in the table and ClassIDOf has a type to ask.
const RuntimeTypeInfo* ClassFromClassID(int32_t classID)
{
    if (classID == -1)
        return nullptr;
    if (const RuntimeTypeInfo* type = FindRuntimeTypeByClassID(classID))
        return type;
    return GetPlaceholderRuntimeType(classID);
}

int32_t ClassIDOf(const RuntimeTypeInfo* type)
{
    return type != nullptr ? type->classID : -1;
}

bool IsRemappedClass(const RuntimeTypeInfo* type)
{
    const int32_t classID = ClassIDOf(type);
    return type != nullptr && RemappedClassID(classID) != classID;
}

// The count starts at one reference, held by whoever creates the file and given up through
// Release.
SerializedFile::SerializedFile(MemLabelId label, MemLabelId objectLabel)
    : m_Types(label)
    , m_Label(label)
    , m_ObjectLabel(objectLabel)
    , m_SceneLabel(kMemBaseObject)
    , m_FileOffset(0)
    , m_AvailableSize(0)
    , m_Objects(label)
    , m_BigEndian(0)
    , m_LoadedAsStream(0)
    , m_Options(0)
    , m_HasTypeTrees(0)
    , m_TargetPlatform(-2)
    , m_ScriptTypes(label)
    , m_Reader(nullptr)
    , m_ResidentData(nullptr)
    , m_ResidentLength(0)
    , m_ReadAhead(label)
    , m_ReadAheadStart(0)
    , m_ReadAheadEnd(0)
    , m_Images {}
    , m_ReferenceCount(1)
    , m_FormatVersion(0)
    , m_FindHint(0)
    , m_ReadTransfer(nullptr)
    , m_ReadTransferBusy(false)
    , m_PlainPlans(label)
{
}

SerializedFile::~SerializedFile()
{
    // The transfer's cursor lets go of the reader before the reader goes.
    delete m_ReadTransfer;
    delete m_Reader;
    for (dynamic_array<uint8_t>*& image : m_Images)
    {
        delete image;
        image = nullptr;
    }
    // A tree belongs to exactly one record, so records must not share a tree pointer;
    // FindOrAddType copies the tree for this reason.
    for (TypeRecord& type : m_Types)
        delete type.tree;
}

void SerializedFile::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means that this was the last
    // reference. With an atomic count, just one of several releasing threads sees it.
    if (m_ReferenceCount.fetch_sub(1) == 1)
        delete this;
}

// Takes over the images, which the destructor deletes; a null array leaves the slots empty. The
// reading itself goes through a new block-caching reader for the path.
int SerializedFile::OpenForRead(const char* path, dynamic_array<uint8_t>* images[kImageCount], uint32_t options, uint32_t fileOffset, int64_t size)
{
    for (int i = 0; i < kImageCount; ++i)
        m_Images[i] = images != nullptr ? images[i] : nullptr;
    return OpenForRead(new FileCacherRead(m_ObjectLabel, path, kSerializedFileBlockSize), options, fileOffset, size);
}

// Takes ownership of the reader and deletes the one before it. Returns what ReadHeader finds: 0
// for success, -1 for a file that is damaged or refused, 1 for a format newer than this code
// knows.
int SerializedFile::OpenForRead(CacheReaderBase* reader, uint32_t options, uint32_t fileOffset, int64_t size)
{
    delete m_Reader;
    m_Reader = reader;
    // Non-null when the reader has the file's bytes in memory; metadata is then parsed without a
    // copy, and ReadAhead has nothing to fetch.
    m_ResidentData = reader->ResidentData();
    m_ResidentLength = m_ResidentData != nullptr ? reader->GetFileLength() : 0;
    m_FileOffset = fileOffset;
    // A negative size stands for the reader's whole length.
    m_AvailableSize = size >= 0 ? static_cast<uint64_t>(size) : reader->GetFileLength();
    m_Options = options | kReadFromSerializedFile;
    return ReadHeader();
}

// Finds the rows of the given objects and loads the span covering them with one read, gaps
// included. Objects at 100 to 150 and 400 to 480 cause a single read of 380 bytes from 100. The
// entries array is optional and receives the row found for each ID.
void SerializedFile::ReadAhead(const int64_t* pathIDs, size_t count, const ObjectEntry** entries)
{
    // The old window is dropped first, so an early return cannot leave one that belongs to a
    // previous request.
    m_ReadAheadStart = m_ReadAheadEnd = 0;
    const ObjectEntry* const rows = m_Objects.data();
    const size_t rowCount = m_Objects.size();
    const uint64_t fileOffset = static_cast<uint64_t>(m_FileOffset);
    // The shared hint is loaded once, carried locally from search to search, and stored back at
    // the end. Relaxed order is enough because no other data is published through it.
    size_t hint = m_FindHint.load(std::memory_order_relaxed);
    if (m_ResidentData != nullptr || m_Reader == nullptr)
    {
        for (size_t i = 0; entries != nullptr && i < count; ++i)
            entries[i] = FindObjectNear(rows, rowCount, pathIDs[i], hint);
        m_FindHint.store(hint, std::memory_order_relaxed);
        return;
    }
    // These starting values form an empty range: if no ID is found, start stays above end and the
    // check below returns.
    uint64_t start = UINT64_MAX;
    uint64_t end = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const ObjectEntry* entry = FindObjectNear(rows, rowCount, pathIDs[i], hint);
        if (entries != nullptr)
            entries[i] = entry;
        if (entry != nullptr)
        {
            const uint64_t objectStart = fileOffset + entry->byteStart;
            start = std::min(start, objectStart);
            end = std::max(end, objectStart + entry->byteSize);
        }
    }
    m_FindHint.store(hint, std::memory_order_relaxed);
    // Damaged sizes may reach past the reader's end: those bytes stay with the block reads,
    // which report them.
    end = std::min(end, m_Reader->GetFileLength());
    if (start >= end || end - start > kMaxReadAhead)
        return;
    m_ReadAhead.resize_uninitialized(static_cast<size_t>(end - start));
    m_Reader->DirectRead(m_ReadAhead.data(), start, static_cast<size_t>(end - start));
    // The window opens after the bytes are in place. Positions here count from the start of the
    // reader, with m_FileOffset included.
    m_ReadAheadStart = start;
    m_ReadAheadEnd = end;
}

// Empties the window and gives the memory back, whereas ReadAhead keeps its buffer for the next
// request.
void SerializedFile::DropReadAhead()
{
    m_ReadAheadStart = m_ReadAheadEnd = 0;
    m_ReadAhead.clear_dealloc();
}

// Validates the fixed header, locates the metadata and object data for the format version, and
// fills the tables. The sums are made in 64 bits so that 32-bit sizes near their maximum do not
// wrap.
int SerializedFile::ReadHeader()
{
    if (m_AvailableSize < kSerializedFileHeaderSize || m_Reader->GetFileLength() < static_cast<uint64_t>(m_FileOffset) + kSerializedFileHeaderSize)
        return -1;
    uint8_t header[kSerializedFileHeaderSize];
    m_Reader->DirectRead(header, m_FileOffset, sizeof(header));
    const uint32_t metadataSize = ReadBigEndian32(header);
    const uint32_t fileSize = ReadBigEndian32(header + 4);
    const uint32_t version = ReadBigEndian32(header + 8);
    uint32_t dataOffset = ReadBigEndian32(header + 12);
    if (metadataSize == 0xFFFFFFFFu || version == 1)
        return -1;
    // Kept apart from -1 so that a caller can tell a newer format from damage.
    if (version > kNewestSerializedFileVersion)
        return 1;
    m_FormatVersion = version;

    const uint64_t fileEnd = static_cast<uint64_t>(m_FileOffset) + fileSize;
    uint64_t metadataStart;
    uint64_t metadataLength;
    uint64_t dataEnd;
    uint8_t endianness;
    // From format 9 the metadata follows the header and the object data comes after it, with the
    // byte order flag in the header. Earlier formats put the objects first and the metadata at the
    // end, starting with that flag.
    if (version >= 9)
    {
        if (dataOffset > fileSize || fileEnd > m_AvailableSize || fileSize == 0 || fileSize == 0xFFFFFFFFu)
            return -1;
        // The metadata block must lie inside the file, before the object data.
        if (kSerializedFileHeaderSize + static_cast<uint64_t>(metadataSize) > fileSize || kSerializedFileHeaderSize + static_cast<uint64_t>(metadataSize) > dataOffset)
            return -1;
        endianness = header[16];
        metadataStart = kSerializedFileHeaderSize;
        metadataLength = metadataSize;
        dataEnd = fileSize;
    }
    else
    {
        if (metadataSize == 0 || metadataSize > fileSize || fileEnd > m_AvailableSize)
            return -1;
        // Object offsets in these formats count from the file's start. With a file size of 1000
        // and a metadata size of 200, the flag is at 800, the metadata takes 199 bytes from 801,
        // and objects must end by 800.
        dataOffset = 0;
        const uint64_t blockStart = fileSize - metadataSize;
        m_Reader->DirectRead(&endianness, m_FileOffset + blockStart, 1);
        metadataStart = blockStart + 1;
        metadataLength = metadataSize - 1;
        dataEnd = blockStart;
    }
    if (endianness > 1)
        return -1;
    // The sizes so far come from the header itself; this compares them with the bytes the reader
    // really has before the block is read or pointed into.
    if (m_Reader->GetFileLength() < m_FileOffset + metadataStart + metadataLength)
        return -1;
    m_BigEndian = endianness;

    // Metadata already in memory is parsed where it lies.
    dynamic_array<uint8_t> metadata(kMemTempAlloc);
    const uint8_t* metadataBytes = m_ResidentData;
    if (metadataBytes != nullptr)
        metadataBytes += m_FileOffset + metadataStart;
    else
    {
        metadata.resize_uninitialized(static_cast<size_t>(metadataLength), true);
        if (metadataLength != 0)
            m_Reader->DirectRead(metadata.data(), m_FileOffset + metadataStart, static_cast<size_t>(metadataLength));
        metadataBytes = metadata.data();
    }
    if (!ReadMetadata(metadataBytes, static_cast<size_t>(metadataLength), dataOffset, dataEnd))
        return -1;
    // Runs after the whole metadata is read, because it needs the objects, the script references
    // and the externals together.
    RemapLegacyClasses();
    return 0;
}

bool SerializedFile::ReadMetadata(const uint8_t* data, size_t size, uint32_t dataOffset, uint64_t dataEnd)
{
    MetadataReader reader {data, data, data + size, m_BigEndian != 0};
    // Below format 16 objects name their type by the stored class ID.
    dynamic_array<int32_t> typeKeys(kMemTempAlloc);
    // Each step starts where the one before left the cursor, and the first failure stops the
    // chain. Object rows need the type records, and the version check needs to know whether there
    // are objects.
    return ReadMetadataHeader(reader) && ReadTypeRecords(reader, typeKeys) &&
           ReadObjectTable(reader, typeKeys, dataOffset, dataEnd) && CheckTypelessEngineVersion() &&
           ReadScriptTypesAndExternals(reader);
}

bool SerializedFile::ReadMetadataHeader(MetadataReader& reader)
{
    const uint32_t version = m_FormatVersion;
    if (version >= 7 && !reader.ReadText(m_EngineVersion))
        return false;
    if (version >= 8)
    {
        if (!reader.Read(m_TargetPlatform))
            return false;
        // Files built for another platform are refused before their types are read. Formats below
        // 8 store no platform and skip this test.
        if (m_TargetPlatform != kPlayerTargetPlatform)
        {
            const EngineString message = Format("The file can not be loaded because it was created for another build target that is not compatible with this platform.\n"
                                                "Please make sure to build RurirIraziza using the build target platform that it is used by.\n"
                                                "File's Build target is: %d\n",
                m_TargetPlatform);
            LogSerializedFileError(message.c_str());
            return false;
        }
    }
    // Formats below 13 have no such flag and carry type trees throughout, so the default is 1.
    m_HasTypeTrees = 1;
    if (version >= 13 && !reader.Read(m_HasTypeTrees))
        return false;
    return true;
}

bool SerializedFile::ReadTypeRecords(MetadataReader& reader, dynamic_array<int32_t>& typeKeys)
{
    const uint32_t version = m_FormatVersion;
    int32_t typeCount = 0;
    if (!reader.Read(typeCount))
        return false;
    // An older row whose type key matches no record falls back to record 0 in ReadLegacyObjectRow,
    // so at least one record must exist.
    if (version < 16 && typeCount < 1)
    {
        LogSerializedFileError("Unable to load type information from this file.");
        return false;
    }
    // Every type record takes at least its 4-byte class ID: a larger count is damage.
    if (typeCount < 0 || static_cast<size_t>(typeCount) > reader.Remaining() / 4)
        return false;
    m_Types.resize_initialized(static_cast<size_t>(typeCount));
    for (int32_t i = 0; i < typeCount; ++i)
    {
        TypeRecord& type = m_Types[static_cast<size_t>(i)];
        int32_t classID = 0;
        if (!reader.Read(classID))
            return false;
        // Keeps the ID as stored, negative values included, because older rows are matched against
        // it. A stored -3 stays -3 here while the record's class becomes null through -1.
        typeKeys.push_back(classID);
        const int32_t effectiveID = version < 16 && classID < 0 ? -1 : classID;
        type.type = ClassFromClassID(effectiveID);
        if (version >= 16 && !reader.Read(type.stripped))
            return false;
        if (version >= 17 && !reader.Read(type.scriptTypeIndex))
            return false;
        if (version >= 13)
        {
            // Script ID words are present just for these two kinds of record; reading them for
            // others would shift the rest of the table.
            if ((effectiveID == -1 || effectiveID == kNuboBehaviourClassID) && !reader.ReadWords(type.scriptID))
                return false;
            if (!reader.ReadWords(type.typeHash))
                return false;
        }
        if (m_HasTypeTrees)
        {
            // Attached to the record before it is filled, so the destructor frees it even if
            // reading fails halfway.
            type.tree = new TypeTree(kMemTypeTree);
            // Formats 10 and 12 onward use the flat form; 11 and those below 10 use the recursive
            // one.
            const bool read = version == 10 || version >= 12 ? ReadTypeTreeBlob(reader, *type.tree) : ReadTypeTreeNodeRecursive(reader, *type.tree, 0, version);
            if (!read)
                return false;
        }
    }
    if (version >= 7 && version <= 13 && !reader.Skip(4))
        return false;
    return true;
}

bool SerializedFile::ReadObjectTable(MetadataReader& reader, const dynamic_array<int32_t>& typeKeys, uint32_t dataOffset, uint64_t dataEnd)
{
    const uint32_t version = m_FormatVersion;
    int32_t objectCount = 0;
    if (!reader.ReadCount(objectCount))
        return false;
    // A row takes more than one byte, so the bytes left are an upper bound on the rows. A damaged
    // count then cannot reserve memory out of proportion to the file.
    m_Objects.reserve(static_cast<size_t>(std::min<int64_t>(objectCount, static_cast<int64_t>(reader.Remaining()))));
    dynamic_array<uint8_t> typeSeen(kMemTempAlloc);
    // One mark per type record, set once a legacy row has given the record its stripped flag and
    // script index.
    typeSeen.resize_initialized(m_Types.size(), 0);
    // Dividing the remaining bytes avoids the overflow that multiplying the count could bring, and
    // comes before the table is sized. The rows are then written by index, not appended.
    if (version >= 17)
    {
        // Format 17 rows are fixed: aligned 64-bit path ID, start, size and type index.
        if (static_cast<size_t>(objectCount) > reader.Remaining() / kObjectRecordSize17)
            return false;
        m_Objects.resize_uninitialized(static_cast<size_t>(objectCount), true);
    }
    if (version >= 17 && objectCount > 0)
    {
        // The rows follow each other without gaps once the first is aligned: one bound for the
        // whole table, then a plain walk.
        const size_t tableBytes = static_cast<size_t>(objectCount) * kObjectRecordSize17;
        if (!reader.AlignFromStart() || reader.Remaining() < tableBytes)
            return false;
        if (!ReadObjectRows17(reader.cursor, static_cast<size_t>(objectCount), reader.swap, dataOffset, dataEnd))
            return false;
        reader.cursor += tableBytes;
    }
    for (int32_t i = 0; i < objectCount && version < 17; ++i)
        if (!ReadLegacyObjectRow(reader, typeKeys, typeSeen, dataOffset, dataEnd))
            return false;
    return true;
}

// One row of a table before format 17: rows of variable layout whose type records are matched,
// and split where the rows disagree, as they are read.
bool SerializedFile::ReadLegacyObjectRow(MetadataReader& reader, const dynamic_array<int32_t>& typeKeys, dynamic_array<uint8_t>& typeSeen, uint32_t dataOffset, uint64_t dataEnd)
{
    const uint32_t version = m_FormatVersion;
    EngineString path;
    ObjectEntry entry {};
    // Path IDs are 64 bits wide and aligned from format 14; before that they are 32 bits,
    // sign-extended here.
    if (version >= 14)
    {
        if (!reader.AlignFromStart() || !reader.Read(entry.pathID))
            return false;
    }
    else
    {
        int32_t pathID = 0;
        if (!reader.Read(pathID))
            return false;
        entry.pathID = pathID;
    }
    int16_t objectClassID = -1;
    int16_t scriptTypeIndex = -1;
    uint8_t stripped = 0;
    if (!reader.Read(entry.byteStart) || !reader.Read(entry.byteSize) || !reader.Read(entry.typeIndex))
        return false;
    // The fields after the type key depend on the format: a class ID up to 15, two unused bytes up
    // to 10, a script index from 11 to 16, and a stripped flag in 15 and 16. Absent fields keep
    // the defaults above.
    if (version <= 15 && !reader.Read(objectClassID))
        return false;
    if (version <= 10 && !reader.Skip(2))
        return false;
    if (version >= 11 && version <= 16 && !reader.Read(scriptTypeIndex))
        return false;
    if ((version == 15 || version == 16) && !reader.Read(stripped))
        return false;

    if (version < 16)
    {
        int record = 0;
        // Searches backwards, so the last record with the same key wins. From here on typeIndex is
        // an index into m_Types and no longer a stored key.
        for (size_t k = typeKeys.size(); k-- > 0;)
            if (typeKeys[k] == entry.typeIndex)
            {
                record = static_cast<int>(k);
                break;
            }
        entry.typeIndex = record;
        TypeRecord& type = m_Types[static_cast<size_t>(record)];
        // A record without a class takes that of the first row using it. A later row with a
        // different class is moved to another record by the branch below.
        if (type.type == nullptr || ClassIDOf(type.type) == -1)
        {
            type.type = ClassFromClassID(objectClassID);
            type.compareLayout = 0;
        }
        else if (ClassIDOf(type.type) != objectClassID)
        {
            entry.typeIndex = FindOrAddType(ClassFromClassID(objectClassID), stripped, scriptTypeIndex, record);
            m_Types[static_cast<size_t>(entry.typeIndex)].compareLayout = 0;
        }
    }
    else if (entry.typeIndex < 0 || static_cast<size_t>(entry.typeIndex) >= m_Types.size())
        return false;

    // Must come before the script lookup, which reads the object's bytes and needs the start
    // already turned into a file position. The previous row is the last one accepted, so order is
    // checked as the table grows.
    if (!PlaceObjectRow(entry, m_Objects.empty() ? nullptr : &m_Objects.back(), dataOffset, dataEnd))
        return false;

    if (version <= 16)
    {
        // These formats store no script index in the row. The reference is read out of the object
        // itself with the help of its type tree, and the script table is built here from the
        // references found.
        if (version <= 10 && ClassIDOf(m_Types[static_cast<size_t>(entry.typeIndex)].type) == kNuboBehaviourClassID)
        {
            ScriptTypeRef script {};
            if (m_Types[static_cast<size_t>(entry.typeIndex)].tree == nullptr || !FindScriptReference(entry, m_Types[static_cast<size_t>(entry.typeIndex)], script))
            {
                LogSerializedFileError("Script extraction failure");
                return false;
            }
            scriptTypeIndex = -1;
            for (size_t k = 0; k < m_ScriptTypes.size(); ++k)
                if (m_ScriptTypes[k].fileID == script.fileID && m_ScriptTypes[k].pathID == script.pathID)
                    scriptTypeIndex = static_cast<int16_t>(k);
            if (scriptTypeIndex < 0)
            {
                scriptTypeIndex = static_cast<int16_t>(m_ScriptTypes.size());
                m_ScriptTypes.push_back(script);
            }
        }
        // The row may have added a type record just now, and the marks must cover it before they
        // are indexed.
        if (typeSeen.size() < m_Types.size())
            typeSeen.resize_initialized(m_Types.size(), 0);
        TypeRecord& type = m_Types[static_cast<size_t>(entry.typeIndex)];
        // The first row of a record sets its stripped flag and script index. Later rows must agree
        // on the flag, while a differing script index moves the row to another record.
        if (!typeSeen[static_cast<size_t>(entry.typeIndex)])
        {
            typeSeen[static_cast<size_t>(entry.typeIndex)] = 1;
            type.stripped = stripped;
            type.scriptTypeIndex = scriptTypeIndex;
        }
        else if (type.stripped != stripped)
        {
            const EngineString message = Format("Invalid serialized file. File: \"%s\"", ReaderPath(m_Reader, path));
            LogSerializedFileError(message.c_str());
            return false;
        }
        else if (type.scriptTypeIndex != scriptTypeIndex)
        {
            // The type reference must not be used after this call, since adding a record can move
            // the array.
            const int added = FindOrAddType(type.type, type.stripped, scriptTypeIndex, entry.typeIndex);
            entry.typeIndex = added;
            if (typeSeen.size() < m_Types.size())
                typeSeen.resize_initialized(m_Types.size(), 0);
            // Marks the record as settled, so the next row using it is compared with it and does
            // not overwrite its values.
            typeSeen[static_cast<size_t>(added)] = 1;
        }
    }
    m_Objects.push_back(entry);
    return true;
}

// A file without type trees can only be read by the engine version that wrote it.
bool SerializedFile::CheckTypelessEngineVersion()
{
    EngineString path;
    // Files with no objects, with type trees, or opened as built-in resources pass without a
    // comparison.
    if (!m_Objects.empty() && !m_HasTypeTrees && (m_Options & kBuiltinResourcesFile) == 0)
    {
        const char* text = m_EngineVersion.c_str();
        const char* lineFeed = strchr(text, '\n');
        // A version text with a line feed is judged by what follows it alone: "2017.4.26f1\n2"
        // matches the tag "2", while "2017.4.26f1\n3" does not. Without a line feed the whole text
        // must match.
        const bool matches = lineFeed != nullptr ? strcmp(lineFeed + 1, kEngineRevisionTag) == 0 : strcmp(text, kEngineVersionText) == 0;
        if (!matches)
        {
            const EngineString message = Format("Invalid serialized file version. File: \"%s\". Expected version: 2017.4.26f1. Actual version: %s.", ReaderPath(m_Reader, path), text);
            LogSerializedFileError(message.c_str());
            return false;
        }
    }
    return true;
}

bool SerializedFile::ReadScriptTypesAndExternals(MetadataReader& reader)
{
    const uint32_t version = m_FormatVersion;
    // Formats below 11 have no such table; their references were gathered from the objects while
    // the rows were read.
    if (version >= 11)
    {
        int32_t scriptCount = 0;
        if (!reader.ReadCount(scriptCount))
            return false;
        for (int32_t i = 0; i < scriptCount; ++i)
        {
            ScriptTypeRef script {};
            if (!reader.Read(script.fileID))
                return false;
            if (version >= 14)
            {
                if (!reader.AlignFromStart() || !reader.Read(script.pathID))
                    return false;
            }
            else
            {
                int32_t pathID = 0;
                if (!reader.Read(pathID))
                    return false;
                script.pathID = pathID;
            }
            m_ScriptTypes.push_back(script);
        }
    }

    int32_t externalCount = 0;
    if (!reader.ReadCount(externalCount))
        return false;
    for (int32_t i = 0; i < externalCount; ++i)
    {
        ExternalFileRef external;
        EngineString ignored(kMemTempAlloc);
        // Present from format 6 but not kept; it has to be read so that the cursor reaches the
        // GUID.
        if (version >= 6 && !reader.ReadText(ignored))
            return false;
        if (version >= 5 && (!reader.ReadWords(external.guid) || !reader.Read(external.type)))
            return false;
        if (!reader.ReadText(external.pathName))
            return false;
        m_Externals.push_back(external);
    }
    if (version >= 5)
    {
        EngineString userInformation(kMemTempAlloc);
        if (!reader.ReadText(userInformation))
            return false;
    }
    // The block must be used up exactly. Bytes left over mean that the layout was misread
    // somewhere, even though no single read failed.
    return !reader.failed && reader.cursor == reader.end;
}

// Fills m_Objects in place. The caller has sized the table and checked that the rows hold count
// times 20 bytes, so there is no bound test per field.
bool SerializedFile::ReadObjectRows17(const uint8_t* rows, size_t count, bool swap, uint32_t dataOffset, uint64_t dataEnd)
{
    ObjectEntry* entries = m_Objects.data();
    const uint32_t typeCount = static_cast<uint32_t>(m_Types.size());
    // A row must end inside the object data and within 32 bits.
    const uint64_t limit = std::min<uint64_t>(dataEnd, 0xFFFFFFFFu);
    for (size_t i = 0; i < count; ++i, rows += kObjectRecordSize17)
    {
        ObjectEntry& entry = entries[i];
        uint64_t pathID;
        uint32_t byteStart, byteSize, typeIndex;
        // Copied because 20-byte rows put the 64-bit path ID at addresses that are not multiples
        // of 8.
        memcpy(&pathID, rows, 8);
        memcpy(&byteStart, rows + 8, 4);
        memcpy(&byteSize, rows + 12, 4);
        memcpy(&typeIndex, rows + 16, 4);
        if (swap)
        {
            pathID = __builtin_bswap64(pathID);
            byteStart = __builtin_bswap32(byteStart);
            byteSize = __builtin_bswap32(byteSize);
            typeIndex = __builtin_bswap32(typeIndex);
        }
        const uint64_t absoluteStart = static_cast<uint64_t>(dataOffset) + byteStart;
        // As an unsigned number a negative type index becomes huge and fails the same comparison.
        // With a data offset of 4096, a row starting at 100 with 50 bytes spans 4196 to 4246, and
        // 4246 must not exceed the limit.
        if (typeIndex >= typeCount || absoluteStart + byteSize > limit)
            return false;
        // Lookups rely on the stored ascending order; a table out of order (or naming an
        // object twice) is damage.
        if (i > 0 && static_cast<int64_t>(pathID) <= entries[i - 1].pathID)
            return false;
        entry.pathID = static_cast<int64_t>(pathID);
        entry.byteStart = static_cast<uint32_t>(absoluteStart);
        entry.byteSize = byteSize;
        entry.typeIndex = static_cast<int32_t>(typeIndex);
    }
    return true;
}

// Turns the row's start from an offset into the object data into one from the file's start, so it
// must run once per row. Rows ending outside the data or beyond 32 bits are refused.
bool SerializedFile::PlaceObjectRow(ObjectEntry& entry, const ObjectEntry* previous, uint32_t dataOffset, uint64_t dataEnd)
{
    const uint64_t absoluteStart = static_cast<uint64_t>(dataOffset) + entry.byteStart;
    if (absoluteStart > 0xFFFFFFFFu || absoluteStart + entry.byteSize > 0xFFFFFFFFu || absoluteStart + entry.byteSize > dataEnd)
        return false;
    entry.byteStart = static_cast<uint32_t>(absoluteStart);
    // Lookups rely on the stored ascending order; a table out of order (or naming an object
    // twice) is damage.
    return previous == nullptr || entry.pathID > previous->pathID;
}

// Finds the position of m_Script by adding up the sizes of the root's children before it. From
// 100, a 12-byte field and an aligned 1-byte field lead to 112, then 113, rounded up to 116.
bool SerializedFile::FindScriptReference(const ObjectEntry& entry, const TypeRecord& type, ScriptTypeRef& script)
{
    const TypeTree& tree = *type.tree;
    uint64_t position = static_cast<uint64_t>(m_FileOffset) + entry.byteStart;
    for (int child = tree.FirstChild(0); child != TypeTree::kNoNode; child = tree.NextSibling(child))
    {
        if (strcmp(tree.Name(child), "m_Script") == 0)
        {
            if (position + 8 > m_Reader->GetFileLength())
                return false;
            uint8_t bytes[8];
            m_Reader->DirectRead(bytes, position, sizeof(bytes));
            int32_t fileID;
            int32_t pathID;
            memcpy(&fileID, bytes, 4);
            memcpy(&pathID, bytes + 4, 4);
            if (m_BigEndian)
            {
                fileID = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(fileID)));
                pathID = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(pathID)));
            }
            script.fileID = fileID;
            script.pathID = pathID;
            return true;
        }
        const TypeTreeNode& node = tree.Node(child);
        // A size of -1 means that the length depends on the stored data, so the position of what
        // follows cannot be worked out from the tree.
        if (node.m_ByteSize == -1)
            return false;
        position += static_cast<uint64_t>(node.m_ByteSize);
        if (node.m_MetaFlag & kAlignBytesMetaFlag)
            position = (position + 3) & ~static_cast<uint64_t>(3);
    }
    return false;
}

void SerializedFile::RemapLegacyClasses()
{
    // Decided once per stored type: most files hold no retired class at all.
    dynamic_array<uint8_t> mayRemap(kMemTempAlloc);
    mayRemap.resize_initialized(m_Types.size(), 0);
    bool any = false;
    for (size_t i = 0; i < m_Types.size(); ++i)
    {
        const int32_t classID = ClassIDOf(m_Types[i].type);
        mayRemap[i] = m_Types[i].type != nullptr && (classID == kNuboBehaviourClassID || RemappedClassID(classID) != classID);
        any = any || mayRemap[i];
    }
    if (!any)
        return;
    // Every row is visited once, so its index still refers to a type that existed when mayRemap
    // was sized, even though FindOrAddType adds records during the loop.
    for (ObjectEntry& entry : m_Objects)
    {
        if (!mayRemap[static_cast<size_t>(entry.typeIndex)])
            continue;
        const TypeRecord& type = m_Types[static_cast<size_t>(entry.typeIndex)];
        const int32_t classID = ClassIDOf(type.type);
        if (classID == kNuboBehaviourClassID)
        {
            if (type.scriptTypeIndex < 0 || static_cast<size_t>(type.scriptTypeIndex) >= m_ScriptTypes.size())
                continue;
            const ScriptTypeRef& script = m_ScriptTypes[static_cast<size_t>(type.scriptTypeIndex)];
            // File IDs count from 1: ID 1 is the first external, and lower values name none of
            // them.
            if (script.fileID < 1 || static_cast<size_t>(script.fileID) > m_Externals.size())
                continue;
            const ExternalFileRef& external = m_Externals[static_cast<size_t>(script.fileID - 1)];
            const bool builtinGUID = external.guid[0] == 0 && external.guid[1] == 0 && external.guid[2] == 14 && external.guid[3] == 0;
            // An object of this class moves to class 218 if its script is number 12000 in the
            // built-in resources, recognised by GUID or by path name. Other scripts keep their
            // class.
            if (script.pathID == 12000 && (builtinGUID || external.pathName == "library/zizav default resources"))
                entry.typeIndex = FindOrAddType(ClassFromClassID(218), type.stripped, -1, entry.typeIndex);
            continue;
        }
        const int32_t remapped = RemappedClassID(classID);
        if (remapped != classID)
            entry.typeIndex = FindOrAddType(ClassFromClassID(remapped), type.stripped, -1, entry.typeIndex);
    }
}

// Returns the index of a record with this class, flag and script index. Existing records are
// considered if there is no source or the source has the same class; otherwise a new one is
// appended. Indexes already held stay valid, but references into m_Types may not.
int SerializedFile::FindOrAddType(const RuntimeTypeInfo* type, uint8_t stripped, int16_t scriptTypeIndex, int sourceIndex)
{
    const int32_t classID = ClassIDOf(type);
    if (sourceIndex == -1 || ClassIDOf(m_Types[static_cast<size_t>(sourceIndex)].type) == classID)
    {
        for (size_t i = 0; i < m_Types.size(); ++i)
        {
            const TypeRecord& candidate = m_Types[i];
            if (ClassIDOf(candidate.type) == classID && candidate.stripped == stripped && candidate.scriptTypeIndex == scriptTypeIndex)
                return static_cast<int>(i);
        }
    }
    TypeRecord added;
    added.type = type;
    added.stripped = stripped;
    added.compareLayout = 1;
    added.scriptTypeIndex = scriptTypeIndex;
    if (sourceIndex != -1)
    {
        const TypeRecord& source = m_Types[static_cast<size_t>(sourceIndex)];
        // A source without a hash passes on neither its hash nor its tree.
        const bool zeroHash = source.typeHash[0] == 0 && source.typeHash[1] == 0 && source.typeHash[2] == 0 && source.typeHash[3] == 0;
        if (!zeroHash)
        {
            // A deep copy, since the destructor deletes the tree of every record.
            if (source.tree != nullptr)
                added.tree = new TypeTree(*source.tree);
            memcpy(added.typeHash, source.typeHash, sizeof(added.typeHash));
        }
    }
    m_Types.push_back(added);
    return static_cast<int>(m_Types.size()) - 1;
}

// Binary search over the ascending path IDs that the table readers enforce. A hit is remembered as
// the hint from which ReadAhead starts its searches; a miss leaves the hint alone.
const ObjectEntry* SerializedFile::SearchObject(int64_t pathID) const
{
    const ObjectEntry* found = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
        [](const ObjectEntry& entry, int64_t id) { return entry.pathID < id; });
    if (found == m_Objects.end() || found->pathID != pathID)
        return nullptr;
    m_FindHint.store(static_cast<size_t>(found - m_Objects.begin()), std::memory_order_relaxed);
    return found;
}

// Null means either that the ID has no row or that its type has no class. For a remapped object
// this is the new class, not the one in the file.
const RuntimeTypeInfo* SerializedFile::StoredClassOf(int64_t pathID) const
{
    const ObjectEntry* entry = FindObject(pathID);
    return entry != nullptr ? m_Types[static_cast<size_t>(entry->typeIndex)].type : nullptr;
}

// For an unknown ID it returns false and leaves the outputs as they were.
bool SerializedFile::ObjectTypeInfo(int64_t pathID, const RuntimeTypeInfo*& type, ScriptTypeRef& script, MemLabelId& label) const
{
    const ObjectEntry* entry = FindObject(pathID);
    if (entry == nullptr)
        return false;
    ObjectTypeInfo(*entry, type, script, label);
    return true;
}

void SerializedFile::ObjectTypeInfo(const ObjectEntry& entry, const RuntimeTypeInfo*& type, ScriptTypeRef& script, MemLabelId& label) const
{
    const TypeRecord& record = m_Types[static_cast<size_t>(entry.typeIndex)];
    type = record.type;
    // File ID -1 with path ID 0 tells the caller that the object has no script, which is also the
    // answer when the stored index lies outside the table.
    script = ScriptTypeRef {-1, 0};
    if (record.scriptTypeIndex >= 0 && static_cast<size_t>(record.scriptTypeIndex) < m_ScriptTypes.size())
        script = m_ScriptTypes[static_cast<size_t>(record.scriptTypeIndex)];
    label = m_ObjectLabel;
}

void SerializedFile::CollectProducibleObjects(dynamic_array<int64_t>& pathIDs) const
{
    // Sized once for every row and cut to those taken: doubling copied the list about as many
    // times over as it holds. Rows come in runs of one type, whose test is made once per run.
    const size_t first = pathIDs.size();
    pathIDs.resize_uninitialized(first + m_Objects.size());
    // Taken after the resize, which may move the array. IDs already in the list stay in front of
    // the new ones.
    int64_t* const start = pathIDs.data();
    int64_t* taken = start + first;
    const TypeRecord* const types = m_Types.data();
    // Stored type indexes are not negative, so the first row differs from -1 and starts a run.
    int32_t runType = -1;
    bool producible = false;
    for (const ObjectEntry& entry : m_Objects)
    {
        if (entry.typeIndex != runType)
        {
            runType = entry.typeIndex;
            const RuntimeTypeInfo* type = types[static_cast<size_t>(runType)].type;
            producible = type != nullptr && type->factory != nullptr && type->typeIndex != RuntimeTypeInfo::kUndefinedTypeIndex;
        }
        if (producible)
            *taken++ = entry.pathID;
    }
    pathIDs.resize_uninitialized(static_cast<size_t>(taken - start));
}

// Returns the new size, which is the file ID counted from 1 that script references use. Equal
// entries are not merged: adding the same external twice gives two IDs.
int32_t SerializedFile::AddExternal(const ExternalFileRef& external)
{
    m_Externals.push_back(external);
    return static_cast<int32_t>(m_Externals.size());
}
