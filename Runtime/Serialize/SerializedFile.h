#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>
#include <deque>

class BinaryReadTransfer;
class Object;
struct RuntimeTypeInfo;
struct MetadataReader;

// Format versions and the one build target this player reads.
constexpr uint32_t kNewestSerializedFileVersion = 17;
constexpr int32_t kPlayerTargetPlatform = 9;
constexpr uint32_t kSerializedFileHeaderSize = 20;
constexpr size_t kSerializedFileBlockSize = 7168;
constexpr int32_t kNuboBehaviourClassID = 114;

// One stored object: absolute byte start (the data offset already added).
struct ObjectEntry
{
    int64_t pathID;
    uint32_t byteStart;
    uint32_t byteSize;
    int32_t typeIndex;
};

struct TypeRecord
{
    const RuntimeTypeInfo* type = nullptr;
    uint32_t scriptID[4] = {};
    uint32_t typeHash[4] = {};
    uint8_t stripped = 0;
    // Whether the stored tree may be compared with the running class's layout.
    uint8_t compareLayout = 1;
    int16_t scriptTypeIndex = -1;
    TypeTree* tree = nullptr;
    // -1 not yet compared, 0 the stored layout equals the class's, 1 it differs.
    int32_t layoutState = -1;
    // The file's plain-copy plan for the class's records: -2 not yet made, -1 none (read field
    // by field), else its index.
    int32_t plainPlan = -2;
    // Set once the first read of the type found that every later one takes the shared
    // declaration-order read with nothing else to decide: the layout compared equal (or not
    // compared), no plain plan, a little-endian file that is not a built-in resources file.
    uint8_t declarationOrderRoad = 0;
    // A class of per-instance layout (Object::HasPerInstanceLayout) is compared once its first
    // object is read, when that object's layout is known: when equal, the layout key of that
    // object; later objects are read in declaration order while they have the same key.
    const void* layoutKey = nullptr;
};

// One run of bytes of a record of the running layout, copied into the object.
struct PlainFieldRun
{
    uint32_t objectOffset;
    uint32_t recordOffset;
    uint32_t size;
    // A stored bool: any nonzero byte reads as true.
    uint32_t isBool;
};

// How a record of a class whose read only copies its fixed-size fields
// (Object::HasPlainFieldRead) is copied into an object: its runs of bytes, merged where the
// record and the object both keep the fields side by side, and the same runs as moves of one
// width each, grouped by width (8, 4, 2 and 1 bytes, then the bools), for the copy.
struct PlainReadPlan
{
    static constexpr uint32_t kMaxRuns = 16;
    static constexpr uint32_t kMaxMoves = 32;
    enum MoveKind
    {
        kMove8,
        kMove4,
        kMove2,
        kMove1,
        kMoveBool,
        kMoveKinds
    };

    uint32_t typeIndex;
    uint32_t recordSize;
    uint32_t runCount;
    PlainFieldRun runs[kMaxRuns];
    uint8_t moveCounts[kMoveKinds];
    bool hasNarrowMoves;
    // Object offset, record offset.
    uint16_t moves[kMaxMoves][2];
};

// The plan of the fields described by tree (built from an object of the class with its byte
// offsets, objectSize bytes long); false when a field is not a fixed-size value of the object's
// memory (an array, a string, a reference, a bit field) or the runs are too many.
bool MakePlainReadPlan(const TypeTree& tree, uint32_t objectSize, PlainReadPlan& plan);

struct ScriptTypeRef
{
    int32_t fileID;
    int64_t pathID;
};

struct ExternalFileRef
{
    EngineString pathName;
    int32_t type = 0;
    uint32_t guid[4] = {};
};

// An opened serialized file: its header and metadata, read once, and the block reader over its
// object data. Reference-counted; Release at 0 destroys it.
class SerializedFile
{
public:
    static constexpr int kImageCount = 3;

    explicit SerializedFile(MemLabelId label = kMemSerialization, MemLabelId objectLabel = kMemSerialization);
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // -1 invalid, 0 read, 1 of a newer format. Reads the file at path (resource images, each
    // optional, pass to the file); size -1 takes the whole file.
    int OpenForRead(const char* path, dynamic_array<uint8_t>* images[kImageCount], uint32_t options, uint32_t fileOffset = 0, int64_t size = -1);
    // The same over a reader the file takes over.
    int OpenForRead(CacheReaderBase* reader, uint32_t options, uint32_t fileOffset = 0, int64_t size = -1);
    int ReadHeader();

    bool HasObject(int64_t pathID) const { return FindObject(pathID) != nullptr; }
    // Binary search of the table, which the metadata read keeps in strictly ascending path ID
    // order; a walk in table order finds each row next to the one found before.
    const ObjectEntry* FindObject(int64_t pathID) const
    {
        size_t hint = m_FindHint.load(std::memory_order_relaxed);
        const size_t before = hint;
        const ObjectEntry* found = FindObjectNear(m_Objects.data(), m_Objects.size(), pathID, hint);
        if (hint != before)
            m_FindHint.store(hint, std::memory_order_relaxed);
        return found;
    }
    const RuntimeTypeInfo* StoredClassOf(int64_t pathID) const;
    // False when absent; else the class, the script reference of its type ((-1, 0) for none)
    // and the label objects of this file get.
    bool ObjectTypeInfo(int64_t pathID, const RuntimeTypeInfo*& type, ScriptTypeRef& script, MemLabelId& label) const;
    // The same for a row of this file's table.
    void ObjectTypeInfo(const ObjectEntry& entry, const RuntimeTypeInfo*& type, ScriptTypeRef& script, MemLabelId& label) const;
    // Every object whose class exists and has a factory, in table order.
    void CollectProducibleObjects(dynamic_array<int64_t>& pathIDs) const;
    int FindOrAddType(const RuntimeTypeInfo* type, uint8_t stripped, int16_t scriptTypeIndex, int sourceIndex);

    // Reads the stored object into object (see ObjectReading.cpp).
    void ReadObject(int64_t pathID, bool threaded, bool persistent, const TypeTree** treeUsed, bool* readChecked, Object& object);
    void ReadObject(const ObjectEntry& entry, bool threaded, bool persistent, const TypeTree** treeUsed, bool* readChecked, Object& object);
    // Reads entries[i] into *objects[i] for each i < count, as ReadObject does one by one. A run
    // of entries of one stored type whose records are copied by a plain plan (see
    // PlainReadPlan) takes the type's checks once for the run.
    void ReadObjects(const ObjectEntry* entries, Object* const* objects, size_t count, bool threaded, bool persistent);

    void Retain() { m_ReferenceCount.fetch_add(1); }
    void Release();

    dynamic_array<TypeRecord>& GetTypes() { return m_Types; }
    const dynamic_array<TypeRecord>& GetTypes() const { return m_Types; }
    const dynamic_array<ObjectEntry>& GetObjects() const { return m_Objects; }
    const dynamic_array<ScriptTypeRef>& GetScriptTypes() const { return m_ScriptTypes; }
    const std::deque<ExternalFileRef>& GetExternals() const { return m_Externals; }
    // Appends an external; its file ID is the new count.
    int32_t AddExternal(const ExternalFileRef& external);
    bool IsBigEndian() const { return m_BigEndian != 0; }
    bool HasTypeTrees() const { return m_HasTypeTrees != 0; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    uint32_t GetFormatVersion() const { return m_FormatVersion; }
    const EngineString& GetEngineVersion() const { return m_EngineVersion; }
    uint32_t GetOptions() const { return m_Options; }
    uint32_t GetFileOffset() const { return m_FileOffset; }
    MemLabelId GetObjectMemoryLabel() const { return m_ObjectLabel; }
    MemLabelId GetSceneMemoryLabel() const { return m_SceneLabel; }
    void SetSceneMemoryLabel(MemLabelId label) { m_SceneLabel = label; }
    bool IsLoadedAsStream() const { return m_LoadedAsStream != 0; }
    void SetLoadedAsStream(bool stream) { m_LoadedAsStream = stream ? 1 : 0; }
    CacheReaderBase* GetReader() const { return m_Reader; }
    // Reads the bytes of the objects of the path IDs into memory at once (unless the reader's
    // data is resident already or they span more than kMaxReadAhead bytes), so that reading
    // them one by one locks no block each time. Replaces the previous read-ahead. With entries,
    // entries[i] is set to the row of pathIDs[i] (null for none), found on the way.
    void ReadAhead(const int64_t* pathIDs, size_t count, const ObjectEntry** entries = nullptr);
    void DropReadAhead();
    static constexpr uint64_t kMaxReadAhead = 1 << 20;
    const dynamic_array<uint8_t>* GetResourceImage(int index) const { return m_Images[index]; }

private:
    ~SerializedFile();
    // The metadata block in its order: header, type records, object table, script types,
    // externals. Each step is false for damage.
    bool ReadMetadata(const uint8_t* data, size_t size, uint32_t dataOffset, uint64_t dataEnd);
    bool ReadMetadataHeader(MetadataReader& reader);
    bool ReadTypeRecords(MetadataReader& reader, dynamic_array<int32_t>& typeKeys);
    bool ReadObjectTable(MetadataReader& reader, const dynamic_array<int32_t>& typeKeys, uint32_t dataOffset, uint64_t dataEnd);
    bool ReadLegacyObjectRow(MetadataReader& reader, const dynamic_array<int32_t>& typeKeys, dynamic_array<uint8_t>& typeSeen, uint32_t dataOffset, uint64_t dataEnd);
    bool CheckTypelessEngineVersion();
    bool ReadScriptTypesAndExternals(MetadataReader& reader);
    // The fixed rows of a format-17 table into the entries already sized for them; false for
    // damage, as PlaceObjectRow.
    bool ReadObjectRows17(const uint8_t* rows, size_t count, bool swap, uint32_t dataOffset, uint64_t dataEnd);
    // Makes the row's start absolute; false for a row outside the object data or not after
    // the previous row in path ID order.
    static bool PlaceObjectRow(ObjectEntry& entry, const ObjectEntry* previous, uint32_t dataOffset, uint64_t dataEnd);
    bool FindScriptReference(const ObjectEntry& entry, const TypeRecord& type, ScriptTypeRef& script);
    // Defined beside ReadObject, its one caller, and kept inside it: the call with its register
    // saves costs a tenth of a small object's read.
    // False (nothing reported) when the object refused the record's layout key: it is then to
    // be read field by field.
    [[gnu::always_inline]] inline bool ReadInDeclarationOrder(const ObjectEntry& entry, const TypeRecord& type, uint32_t options, Object& object);
    // Aims the transfer at the object's bytes: in memory when they are resident or read ahead.
    // The record copied run by run when the class's plan applies to it; false (nothing read)
    // when the record is not wholly in memory, not of the plan's size or not 4-aligned.
    [[gnu::always_inline]] inline bool ReadPlain(const ObjectEntry& entry, TypeRecord& type, Object& object);
    // Where the record at start lies in memory, when all of its size bytes do; else null.
    [[gnu::always_inline]] inline const uint8_t* RecordInMemory(uint64_t start, uint64_t size) const;
    // Makes the type's plan (or none) for the class of object.
    void MakePlainPlan(TypeRecord& type, Object& object);
    [[gnu::always_inline]] inline void AimTransfer(BinaryReadTransfer& transfer, uint64_t start, uint64_t size, uint32_t options, MemLabelId label);
    // FindObject in the count rows of the table at rows, from the row at hint: a caller walking
    // the table in order asks for the row found last or the one after. hint is left at the row
    // found. The table's fields come as arguments, so that a loop keeps them in registers.
    const ObjectEntry* FindObjectNear(const ObjectEntry* rows, size_t count, int64_t pathID, size_t& hint) const
    {
        if (hint < count && rows[hint].pathID == pathID)
            return &rows[hint];
        if (hint + 1 < count && rows[hint + 1].pathID == pathID)
            return &rows[++hint];
        const ObjectEntry* found = SearchObject(pathID);
        if (found != nullptr)
            hint = static_cast<size_t>(found - rows);
        return found;
    }
    // FindObject's binary search.
    const ObjectEntry* SearchObject(int64_t pathID) const;
    // ReadObject for a type whose road is not yet known or is not the declaration-order one.
    void ReadObjectFirstOrChecked(const ObjectEntry& entry, TypeRecord& type, bool threaded, bool persistent, const TypeTree** treeUsed, bool* readChecked, Object& object);
    // The rare roads of ReadObject, kept out of its common one.
    bool ReadInDeclarationOrderOwnTransfer(const ObjectEntry& entry, const TypeRecord& type, uint32_t options, Object& object);
    void CompareStoredLayout(TypeRecord& type, Object& object);
    // The comparison for a class of per-instance layout, after its first object was read.
    void CompareInstanceLayout(TypeRecord& type, Object& object);
    void ReadChecked(const ObjectEntry& entry, const TypeRecord& type, const TypeTree* tree, uint32_t options, Object& object);
    void RemapLegacyClasses();

    dynamic_array<TypeRecord> m_Types;
    MemLabelId m_Label;
    MemLabelId m_ObjectLabel;
    MemLabelId m_SceneLabel;
    uint32_t m_FileOffset;
    uint64_t m_AvailableSize;
    dynamic_array<ObjectEntry> m_Objects;
    uint8_t m_BigEndian;
    uint8_t m_LoadedAsStream;
    uint32_t m_Options;
    uint8_t m_HasTypeTrees;
    int32_t m_TargetPlatform;
    dynamic_array<ScriptTypeRef> m_ScriptTypes;
    std::deque<ExternalFileRef> m_Externals;
    CacheReaderBase* m_Reader;
    // The reader's data when it lies in memory as one piece (asked once at open), else null.
    const uint8_t* m_ResidentData;
    uint64_t m_ResidentLength;
    // The reader's bytes [m_ReadAheadStart, m_ReadAheadEnd), read ahead.
    dynamic_array<uint8_t> m_ReadAhead;
    uint64_t m_ReadAheadStart;
    uint64_t m_ReadAheadEnd;
    dynamic_array<uint8_t>* m_Images[kImageCount];
    std::atomic<int32_t> m_ReferenceCount;
    uint32_t m_FormatVersion;
    EngineString m_EngineVersion;
    // The row FindObject answered last.
    mutable std::atomic<size_t> m_FindHint;
    // One declaration-order transfer serves every object of the file; a read that starts
    // while it is in use (from inside another read) gets its own.
    BinaryReadTransfer* m_ReadTransfer;
    bool m_ReadTransferBusy;
    dynamic_array<PlainReadPlan> m_PlainPlans;
};

// The class of a persistent class ID: none for -1, the placeholder class for an unknown ID.
const RuntimeTypeInfo* ClassFromClassID(int32_t classID);
int32_t ClassIDOf(const RuntimeTypeInfo* type);
// Whether a retired class is read as another one.
bool IsRemappedClass(const RuntimeTypeInfo* type);
