/*
 * Writes engine objects as a serialized file, for format versions from 2 up to the newest known
 * one. After the request is checked, each object is serialized into its own buffer, the buffers
 * get positions, the metadata is written with those positions, and header, metadata and data are
 * joined. This order is needed: types and externals are known after serialization, and the
 * metadata cannot be written before the positions are. The data is produced little-endian and, for
 * a big-endian file, turned around afterwards with the help of the type trees. The disk variant
 * stores the finished bytes with the C file functions.
 */
#include "Tools/DataGen/writing/SerializedFileWriter.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Tools/DataGen/writing/PersistentManagerWriteSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Appends values in one byte order.
struct ByteSink
{
    // The buffer belongs to the caller, and several sinks may append to the same one, as the
    // header code does to mix byte orders.
    dynamic_array<uint8_t>& out;
    // Reverses each number from the machine's own order, so false gives little-endian output on a
    // little-endian machine.
    bool swap;

    // The argument's type decides how many bytes are written, which is why callers cast. An
    // int16_t of -1 takes two bytes, while a plain -1 would take four and shift everything behind
    // it.
    template<class T>
    void Value(T value)
    {
        uint8_t raw[sizeof(T)];
        memcpy(raw, &value, sizeof(T));
        if (swap)
            std::reverse(raw, raw + sizeof(T));
        out.insert(out.end(), raw, raw + sizeof(T));
    }
    // The closing zero is written too, so an empty string still takes one byte.
    void Text(const char* text) { out.insert(out.end(), reinterpret_cast<const uint8_t*>(text), reinterpret_cast<const uint8_t*>(text) + strlen(text) + 1); }
    void Bytes(const void* data, size_t size) { out.insert(out.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size); }
    void Zeros(size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            out.push_back(0);
    }
    // Pads to a multiple of 4 counted from the start. After 6 bytes it adds 2; after 8 the outer
    // remainder turns the 4 into 0.
    void AlignFrom(size_t start) { Zeros((4 - (out.size() - start) % 4) % 4); }
};

// The flat form of a tree: both sizes, the nodes in order, then the string buffer that serves them
// all. Each number is as wide as its member in the node, so changing a member's type would change
// the file format.
void WriteTreeBlob(ByteSink& sink, const TypeTree& tree)
{
    sink.Value(static_cast<uint32_t>(tree.NodeCount()));
    sink.Value(static_cast<uint32_t>(tree.StringBuffer().size()));
    for (const TypeTreeNode& node : tree.Nodes())
    {
        sink.Value(node.m_Version);
        sink.Value(node.m_Level);
        sink.Value(node.m_IsArray);
        sink.Value(node.m_Type);
        sink.Value(node.m_Name);
        sink.Value(node.m_ByteSize);
        sink.Value(node.m_Index);
        sink.Value(node.m_MetaFlag);
    }
    if (!tree.StringBuffer().empty())
        sink.Bytes(tree.StringBuffer().data(), tree.StringBuffer().size());
}

// The nested form of a tree: each node spells out its type and name and is followed directly by
// its children. Version 2 has one more number per node, and version 3 leaves out the index and the
// flags.
void WriteTreeRecursive(ByteSink& sink, const TypeTree& tree, int node, uint32_t version)
{
    const TypeTreeNode& record = tree.Node(node);
    sink.Text(tree.Type(node));
    sink.Text(tree.Name(node));
    sink.Value(record.m_ByteSize);
    if (version == 2)
        sink.Value(int32_t(0));
    if (version != 3)
        sink.Value(record.m_Index);
    // These two are widened to 32 bits here, while the flat form writes them at their stored
    // width.
    sink.Value(static_cast<int32_t>(record.m_IsArray));
    sink.Value(static_cast<int32_t>(record.m_Version));
    if (version != 3)
        sink.Value(record.m_MetaFlag);
    // There is no end mark, so the count has to come before the children.
    sink.Value(static_cast<uint32_t>(tree.ChildCount(node)));
    for (int child = tree.FirstChild(node); child != TypeTree::kNoNode; child = tree.NextSibling(child))
        WriteTreeRecursive(sink, tree, child, version);
}

// Turns little-endian object data into big-endian data, walking the object's type tree: every
// 2-, 4- and 8-byte leaf is reversed, except a packed colour word, whose bytes keep their order.
size_t SwapByTree(const TypeTree& tree, int node, uint8_t* data, size_t size, size_t position)
{
    // Returns the position just behind this node, where the next sibling begins. One wrong width
    // would therefore misplace everything after it in the object.
    const TypeTreeNode& record = tree.Node(node);
    const int first = tree.FirstChild(node);
    // An array node has two children: the first stands for the count, the second describes one
    // element.
    if (record.m_IsArray)
    {
        int32_t count = 0;
        if (position + 4 <= size)
        {
            // The count is read before its bytes are turned, as the walk still needs the value. A
            // count of 3 read after the reversal would be 50331648.
            memcpy(&count, data + position, 4);
            std::reverse(data + position, data + position + 4);
        }
        position += 4;
        const int element = first != TypeTree::kNoNode ? tree.NextSibling(first) : TypeTree::kNoNode;
        // Elements are walked one by one because they can differ in length, as strings do. A
        // negative count gives no rounds, and the position test ends the loop once the data is
        // used up.
        for (int32_t i = 0; i < count && element != TypeTree::kNoNode && position <= size; ++i)
            position = SwapByTree(tree, element, data, size, position);
    }
    else if (first == TypeTree::kNoNode)
    {
        // A negative size counts as 0, so the position never moves backwards. Single bytes need no
        // reversal but still move it on.
        const size_t width = record.m_ByteSize > 0 ? static_cast<size_t>(record.m_ByteSize) : 0;
        const int parent = tree.Parent(node);
        const bool packedColour = parent != TypeTree::kNoNode && strcmp(tree.Type(parent), "ColorRGBA") == 0 && strcmp(tree.Name(node), "rgba") == 0;
        if ((width == 2 || width == 4 || width == 8) && !packedColour && position + width <= size)
            std::reverse(data + position, data + position + width);
        position += width;
    }
    else
    {
        for (int child = first; child != TypeTree::kNoNode; child = tree.NextSibling(child))
            position = SwapByTree(tree, child, data, size, position);
    }
    // Alignment follows the node's whole content and counts from the object's first byte. A string
    // of 5 characters ends at 9 after its 4-byte count, and the next field starts at 12.
    if (record.m_MetaFlag & kAlignBytesMetaFlag)
        position = (position + 3) & ~static_cast<size_t>(3);
    return position;
}

// A record's place in the list is the type index that the objects refer to. The record owns its
// tree, so it can be moved but not copied.
struct WrittenType
{
    const RuntimeTypeInfo* type;
    std::unique_ptr<TypeTree> tree;
};

// The result is false in every case, so a caller can report and return in one statement. The error
// pointer may be null.
bool Fail(EngineString* error, const char* message)
{
    if (error != nullptr)
        *error = message;
    return false;
}

// One record per written type: its class, hashes zeroed, and its tree where the file keeps trees.
void WriteTypeTable(ByteSink& m, const std::vector<WrittenType>& types, uint32_t v, bool typeTrees)
{
    m.Value(static_cast<int32_t>(types.size()));
    for (const WrittenType& type : types)
    {
        const int32_t classID = type.type->classID;
        m.Value(classID);
        // Each version test adds a field at its place in the record. Their order is the order in
        // the file and must not be changed.
        if (v >= 16)
            m.Value(uint8_t(0));
        if (v >= 17)
            m.Value(int16_t(-1));
        if (v >= 13)
        {
            // Script classes and class -1 carry two 16-byte hashes, 32 bytes in all; other classes
            // have one.
            if (classID == -1 || classID == kNuboBehaviourClassID)
                m.Zeros(16);
            m.Zeros(16);
        }
        if (typeTrees)
        {
            // The flat form is used in version 10 and from 12 on. Version 11 goes back to the
            // nested form of versions 2 to 9.
            if (v == 10 || v >= 12)
                WriteTreeBlob(m, *type.tree);
            else
                WriteTreeRecursive(m, *type.tree, 0, v);
        }
    }
}

// Each object's path ID, position, size and type.
void WriteObjectTable(ByteSink& m, const SerializedFileObject* objects, size_t count, const std::vector<WrittenType>& types,
    const std::vector<int>& objectTypes, const std::vector<uint32_t>& starts, uint32_t objectBase,
    const std::vector<dynamic_array<uint8_t>>& data, uint32_t v)
{
    // The types, starts and data lists run parallel to the objects: entry i of each belongs to
    // object i.
    m.Value(static_cast<int32_t>(count));
    for (size_t i = 0; i < count; ++i)
    {
        if (v >= 14)
        {
            // Aligning from 0 is right because this buffer starts with the metadata, so the
            // padding counts from the metadata's first byte.
            m.AlignFrom(0);
            m.Value(objects[i].pathID);
        }
        else
            m.Value(static_cast<int32_t>(objects[i].pathID));
        m.Value(objectBase + starts[i]);
        m.Value(static_cast<uint32_t>(data[i].size()));
        const WrittenType& type = types[static_cast<size_t>(objectTypes[i])];
        // From version 16 the field is an index into the type table; before that it is the class
        // ID.
        m.Value(v >= 16 ? static_cast<int32_t>(objectTypes[i]) : type.type->classID);
        if (v <= 15)
            m.Value(static_cast<int16_t>(type.type->classID));
        // Behind the type field come 4 more bytes up to version 14, 5 in version 15, 3 in version
        // 16 and none from 17 on.
        if (v <= 10)
            m.Zeros(2);
        if (v >= 11 && v <= 16)
            m.Value(int16_t(-1));
        if (v == 15 || v == 16)
            m.Value(uint8_t(0));
    }
}

// The order must stay as collected, since object data refers to an external by its place in this
// list.
void WriteExternals(ByteSink& m, const std::deque<ExternalFileRef>& externals, uint32_t v)
{
    m.Value(static_cast<int32_t>(externals.size()));
    for (const ExternalFileRef& external : externals)
    {
        // From version 6 an empty string, a single zero byte, stands before the GUID.
        if (v >= 6)
            m.Text("");
        if (v >= 5)
        {
            for (uint32_t word : external.guid)
                m.Value(word);
            m.Value(external.type);
        }
        m.Text(external.pathName.c_str());
    }
}
}

namespace
{
// What the format version can hold: type trees, the objects' order and their path IDs' width.
bool CheckWritable(const SerializedFileObject* objects, size_t count, const SerializedFileWriteSettings& settings, EngineString* error)
{
    const uint32_t v = settings.version;
    if (v < 2 || v > kNewestSerializedFileVersion)
        return Fail(error, "Unsupported serialized file version");
    if (!settings.typeTrees && v < 13)
        return Fail(error, "Files before format 13 always carry type trees");
    // Equal IDs fail as well, so this also keeps duplicates out. Lists of no or one object pass.
    for (size_t i = 1; i < count; ++i)
        if (objects[i].pathID <= objects[i - 1].pathID)
            return Fail(error, "Objects must be in ascending path ID order");
    if (v < 14)
        for (size_t i = 0; i < count; ++i)
            if (objects[i].pathID != static_cast<int32_t>(objects[i].pathID))
                return Fail(error, "Path IDs before format 14 are 32-bit");
    return true;
}

// The objects' type records and their data in the file's byte order.
struct SerializedObjects
{
    // The other two lists have one entry per object, while several objects can share a record
    // here.
    std::vector<WrittenType> types;
    std::vector<int> objectTypes;
    std::vector<dynamic_array<uint8_t>> data;
};

// One type record per class, in order of first appearance; objects whose layout depends
// on the instance (script components) get one record per layout.
int TypeRecordOf(Object& object, std::vector<WrittenType>& types)
{
    const RuntimeTypeInfo* type = object.GetRuntimeType();
    std::unique_ptr<TypeTree> own;
    // The tree of such an object is built before the search, because the search compares it. For
    // other classes the type alone decides, and a tree is built when the class first appears.
    if (object.HasPerInstanceLayout())
    {
        own = std::make_unique<TypeTree>(kMemTempAlloc);
        BuildTypeTreeOfObject(object, *own, kSerializedFileTransfer);
    }
    int index = -1;
    for (size_t t = 0; t < types.size(); ++t)
        if (types[t].type == type && (own == nullptr || IsEqual(types[t].tree->Root(), own->Root())))
            index = static_cast<int>(t);
    if (index < 0)
    {
        WrittenType written {type, own != nullptr ? std::move(own) : std::make_unique<TypeTree>(kMemTempAlloc)};
        // The object is asked again because the tree built above may already have been moved into
        // the record.
        if (!object.HasPerInstanceLayout())
            BuildTypeTreeOfObject(object, *written.tree, kSerializedFileTransfer);
        types.push_back(std::move(written));
        index = static_cast<int>(types.size()) - 1;
    }
    return index;
}

void SerializeObjects(const SerializedFileObject* objects, size_t count, bool bigEndian, SerializedObjects& out)
{
    for (size_t i = 0; i < count; ++i)
    {
        Object& object = *objects[i].object;
        const int index = TypeRecordOf(object, out.types);
        out.objectTypes.push_back(index);
        out.data.emplace_back(kMemTempAlloc);
        MemoryCacheWriter writer(out.data.back());
        // The same transfer flag built the type tree. The two must agree, or the tree would not
        // describe these bytes and the swap below would go wrong.
        BinaryWriteTransfer transfer(writer, kSerializedFileTransfer);
        object.TransferWrite(transfer);
        // The transfer is finished before the buffer's size is used for swapping and layout.
        transfer.Finish();
        if (bigEndian)
            SwapByTree(*out.types[static_cast<size_t>(index)].tree, 0, out.data.back().data(), out.data.back().size(), 0);
    }
}

// Object positions, 4-aligned, from the start of the data; returns the data's size.
uint32_t LayOutObjects(const std::vector<dynamic_array<uint8_t>>& data, std::vector<uint32_t>& starts)
{
    uint32_t cursor = 0;
    for (const dynamic_array<uint8_t>& objectData : data)
    {
        // Padding goes in front of an object, not behind it. Sizes 5 and 8 give starts 0 and 8 and
        // a total of 16, while 8 and 5 give 0 and 8 and a total of 13.
        cursor = (cursor + 3) & ~3u;
        starts.push_back(cursor);
        cursor += static_cast<uint32_t>(objectData.size());
    }
    return cursor;
}

void WriteMetadata(ByteSink& m, const SerializedFileObject* objects, size_t count, const SerializedFileWriteSettings& settings, const SerializedObjects& serialized,
    const std::vector<uint32_t>& starts, uint32_t objectBase, const std::deque<ExternalFileRef>& externals)
{
    const uint32_t v = settings.version;
    if (v >= 7)
        m.Text(settings.engineVersion);
    if (v >= 8)
        m.Value(settings.targetPlatform);
    // Before version 13 there is no flag to say that trees are absent, so they are written in any
    // case.
    const bool typeTrees = settings.typeTrees || v < 13;
    if (v >= 13)
        m.Value(static_cast<uint8_t>(typeTrees ? 1 : 0));
    WriteTypeTable(m, serialized.types, v, typeTrees);
    if (v >= 7 && v <= 13)
        m.Zeros(4);
    WriteObjectTable(m, objects, count, serialized.types, serialized.objectTypes, starts, objectBase, serialized.data, v);
    if (v >= 11)
        m.Value(int32_t(0));
    WriteExternals(m, externals, v);
    if (v >= 5)
        m.Text("");
}

// From format 9 the header, the metadata and then the data 16-aligned; before that the
// header, the data and the metadata last, after the byte-order flag.
void WriteFileBytes(const SerializedFileWriteSettings& settings, const dynamic_array<uint8_t>& metadata, const std::vector<dynamic_array<uint8_t>>& data,
    const std::vector<uint32_t>& starts, uint32_t dataSize, uint32_t objectBase, dynamic_array<uint8_t>& bytes)
{
    const uint32_t v = settings.version;
    const size_t count = data.size();
    bytes.clear();
    ByteSink out {bytes, false};
    // The four header numbers are big-endian in each file, whatever the settings say; the flag
    // byte behind them gives the order of the rest. Together with the three zeros that makes 20
    // bytes, and kSerializedFileHeaderSize has to match, as the offsets below rest on it.
    auto header = [&](uint32_t metadataSize, uint32_t fileSize, uint32_t dataOffset) {
        ByteSink big {bytes, true};
        big.Value(metadataSize);
        big.Value(fileSize);
        big.Value(v);
        big.Value(dataOffset);
        out.Value(static_cast<uint8_t>(settings.bigEndian ? 1 : 0));
        out.Zeros(3);
    };
    if (v >= 9)
    {
        // Rounds up to the next multiple of 16: with a 20-byte header, 100 bytes of metadata end
        // at 120 and the data starts at 128.
        const uint32_t dataOffset = (kSerializedFileHeaderSize + static_cast<uint32_t>(metadata.size()) + 15) & ~15u;
        header(static_cast<uint32_t>(metadata.size()), dataOffset + dataSize, dataOffset);
        out.Bytes(metadata.data(), metadata.size());
        out.Zeros(dataOffset - bytes.size());
        for (size_t i = 0; i < count; ++i)
        {
            // Fills the gap up to the position already written in the object table. The starts
            // rise without overlap, so this unsigned difference does not fall below zero.
            out.Zeros(dataOffset + starts[i] - bytes.size());
            out.Bytes(data[i].data(), data[i].size());
        }
    }
    else
    {
        // The extra byte is the byte-order flag that stands directly before the metadata in this
        // layout.
        const uint32_t metadataSize = static_cast<uint32_t>(metadata.size()) + 1;
        const uint32_t dataEnd = kSerializedFileHeaderSize + dataSize;
        // The data offset is 0 because the object table of these versions holds positions from the
        // start of the file.
        header(metadataSize, dataEnd + metadataSize, 0);
        for (size_t i = 0; i < count; ++i)
        {
            out.Zeros(objectBase + starts[i] - bytes.size());
            out.Bytes(data[i].data(), data[i].size());
        }
        // The data size ends with the last object's last byte, so this adds nothing as long as the
        // layout does not pad its end.
        out.Zeros(dataEnd - bytes.size());
        out.Value(static_cast<uint8_t>(settings.bigEndian ? 1 : 0));
        out.Bytes(metadata.data(), metadata.size());
    }
}
}

bool WriteSerializedFile(const char* pathName, const SerializedFileObject* objects, size_t count, const SerializedFileWriteSettings& settings, dynamic_array<uint8_t>& bytes, EngineString* error)
{
    if (!CheckWritable(objects, count, settings, error))
        return false;
    PersistentManager& manager = GetPersistentManager();
    // An open file has its own numbering of externals, which the written file would not match.
    if (manager.IsStreamLoaded(pathName))
        return Fail(error, "The file is open for reading");
    // The path name is how the manager knows the file, not a place on disk; the disk variant takes
    // a separate path for that.
    const int fileIndex = manager.PathToFileIndex(pathName, true);
    // Serves only to collect the externals met during serialization; no file is opened through it.
    SerializedFile* collector = new SerializedFile(kMemTempAlloc, kMemTempAlloc);
    // Serialization has to happen between the begin and end calls, and no return may come between
    // them, or the manager would stay in its writing state.
    PersistentManagerWriteSupport::BeginWriting(manager, fileIndex, *collector);
    SerializedObjects serialized;
    SerializeObjects(objects, count, settings.bigEndian, serialized);
    PersistentManagerWriteSupport::EndWriting(manager);

    // From format 9 positions are relative to the data offset, before that absolute from the
    // start of the file (after the header).
    std::vector<uint32_t> starts;
    const uint32_t dataSize = LayOutObjects(serialized.data, starts);
    const uint32_t objectBase = settings.version >= 9 ? 0 : kSerializedFileHeaderSize;
    dynamic_array<uint8_t> metadata(kMemTempAlloc);
    ByteSink m {metadata, settings.bigEndian};
    WriteMetadata(m, objects, count, settings, serialized, starts, objectBase, collector->GetExternals());
    // Released after the metadata, which still reads the externals from it.
    collector->Release();
    // Replaces what the caller's buffer held. On the failures above the buffer has not been
    // touched.
    WriteFileBytes(settings, metadata, serialized.data, starts, dataSize, objectBase, bytes);
    return true;
}

bool WriteSerializedFileToDisk(const char* pathName, const char* fileSystemPath, const SerializedFileObject* objects, size_t count, const SerializedFileWriteSettings& settings, EngineString* error)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // The whole file is built in memory first, so a refused request leaves an existing file on
    // disk as it was.
    if (!WriteSerializedFile(pathName, objects, count, settings, bytes, error))
        return false;
    FILE* file = fopen(fileSystemPath, "wb");
    if (file == nullptr)
        return Fail(error, "Could not create the file");
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing can fail too, when buffered bytes cannot be stored, so its result counts. It runs
    // after a failed write as well, and the handle is not left open.
    const bool closed = fclose(file) == 0;
    if (!written || !closed)
        return Fail(error, "Could not write the file");
    return true;
}
