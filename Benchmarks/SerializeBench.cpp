// Reading a serialized file of 100,000 small objects: objects read from the file's data in
// declaration order, the same objects from a big-endian file (read field by field against the
// stored type tree), and the whole file loaded through the persistent manager from a file of
// the memory file system (objects made, read, registered and awakened). Two hand-written floors
// run beside them in the same run, and each reader's time is printed over its floor's: a walk
// of the object table copying each object's bytes into a plain struct, and the same walk with
// one malloc per object. Two bounds show what the readers' own steps cost at the least: the
// stored class's read alone, and that read into an object made by the class's factory. A memcpy
// of a buffer past the cache gives the machine's scale. A peer runs beside them: the same
// objects' fields, each object a protobuf message of its own, parsed into one reused message
// and into a new heap object each; the engine's reads are printed over the peer's too.
#include "Benchmarks/BestTimeReporter.h"
#include "SerializeBenchPart.pb.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Tools/DataGen/writing/PersistentManagerWriteSupport.h"
#include "Tools/DataGen/writing/SerializedFileWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kObjects = 100000;

// A small part: 28 bytes of fields.
class Part : public Object
{
    DECLARE_OBJECT_CLASS(Part, Object)
    DECLARE_OBJECT_SERIALIZE()
public:
    Part(MemLabelId label, ObjectCreationMode mode)
        : Object(label, mode) {}
    int32_t m_Kind = 0;
    int32_t m_Grid = 0;
    float m_Mass = 1.0f;
    Vector3f m_Offset {0, 0, 0};
    bool m_Flipped = false;
};
RuntimeTypeInfo Part::s_RuntimeTypeInfo;
IMPLEMENT_OBJECT_SERIALIZE(Part)

// The same fields, in a class that tells the reader its read only copies them.
class PlainFieldPart : public Part
{
    DECLARE_OBJECT_CLASS(PlainFieldPart, Part)
public:
    PlainFieldPart(MemLabelId label, ObjectCreationMode mode)
        : Part(label, mode) {}
    bool HasPlainFieldRead() const override { return true; }
};
RuntimeTypeInfo PlainFieldPart::s_RuntimeTypeInfo;

template<class TransferFunction>
void Part::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Kind, "m_Kind");
    transfer.Transfer(m_Grid, "m_Grid");
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Flipped, "m_Flipped");
    transfer.Align();
}

struct Fixture
{
    dynamic_array<uint8_t> little = dynamic_array<uint8_t>(kMemTempAlloc);
    dynamic_array<uint8_t> big = dynamic_array<uint8_t>(kMemTempAlloc);
    dynamic_array<uint8_t> plain = dynamic_array<uint8_t>(kMemTempAlloc);
    std::string path;

    Fixture()
    {
        Object::InitializeObjectSystem();
        RegisterObjectClass<Part>(1500, "Part");
        RegisterObjectClass<PlainFieldPart>(1501, "PlainFieldPart");
        InitializeRuntimeTypes();
        InitPersistentManager();
        WriteParts<Part>("parts.assets", &little, &big);
        WriteParts<PlainFieldPart>("plain-parts.assets", &plain, nullptr);
        // The whole-file load reads a file of the memory file system, so that its time is the
        // code's and not the disk's.
        GetFileSystem().AcquireMemoryFileSystem();
        path = "mem:/serialize-bench-" + std::to_string(getpid()) + ".assets";
        FileSystemEntry entry;
        GetFileSystem().MakeEntry(entry, path.c_str());
        uint64_t written = 0;
        if (entry.accessorHandler == nullptr || !entry.accessorHandler->Open(entry, kFileWritePermission, 0))
            std::abort();
        const bool complete = entry.accessorHandler->Write(entry, little.size(), little.data(), &written) && written == little.size();
        entry.accessorHandler->Close(entry);
        if (!complete)
            std::abort();
    }
    template<class PartClass>
    static void WriteParts(const char* name, dynamic_array<uint8_t>* little, dynamic_array<uint8_t>* big)
    {
        std::vector<Object*> parts;
        std::vector<SerializedFileObject> objects;
        for (int i = 0; i < kObjects; ++i)
        {
            PartClass* part = CreateObjectOfType<PartClass>();
            part->m_Kind = i % 17;
            part->m_Grid = i;
            part->m_Offset = Vector3f(float(i), 1, 2);
            parts.push_back(part);
            objects.push_back(SerializedFileObject {part, i + 1});
        }
        PersistentManagerWriteSupport::AssignFileIdentities(GetPersistentManager(), name, parts.data(), parts.size());
        WriteSerializedFile(name, objects.data(), objects.size(), SerializedFileWriteSettings(), *little);
        if (big != nullptr)
        {
            SerializedFileWriteSettings bigEndian;
            bigEndian.bigEndian = true;
            WriteSerializedFile(name, objects.data(), objects.size(), bigEndian, *big);
        }
        for (Object* part : parts)
            DestroySingleObject(part);
    }
    ~Fixture()
    {
        FileSystemEntry entry;
        GetFileSystem().MakeEntry(entry, path.c_str());
        if (entry.handler != nullptr)
            entry.handler->Delete(entry, false);
        GetFileSystem().ReleaseMemoryFileSystem();
    }
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

// Every object of the file read into one reused object of the stored class.
template<class PartClass = Part>
void ReadAllObjects(benchmark::State& state, const dynamic_array<uint8_t>& bytes)
{
    Part* part = static_cast<Part*>(TypeOf<PartClass>()->factory(kMemBaseObject, kCreateObjectDefault));
    int64_t sum = 0;
    for (auto _ : state)
    {
        SerializedFile* file = new SerializedFile();
        if (file->OpenForRead(new MemoryCacheReader(bytes), 0) != 0)
            state.SkipWithError("file does not open");
        for (const ObjectEntry& entry : file->GetObjects())
        {
            file->ReadObject(entry, false, true, nullptr, nullptr, *part);
            sum += part->m_Grid;
        }
        file->Release();
    }
    benchmark::DoNotOptimize(sum);
    DestructAndFreeObject(part);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

void ReadObjects_InDeclarationOrder(benchmark::State& state)
{
    ReadAllObjects(state, GetFixture().little);
}

void ReadObjects_BigEndianFieldByField(benchmark::State& state)
{
    ReadAllObjects(state, GetFixture().big);
}

// The same records, of a class whose read only copies its fields, read by one call for the
// whole table into the one reused object.
void ReadObjects_PlainFieldCopy(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = GetFixture().plain;
    Part* part = static_cast<Part*>(TypeOf<PlainFieldPart>()->factory(kMemBaseObject, kCreateObjectDefault));
    std::vector<Object*> targets(kObjects, part);
    int64_t sum = 0;
    for (auto _ : state)
    {
        SerializedFile* file = new SerializedFile();
        if (file->OpenForRead(new MemoryCacheReader(bytes), 0) != 0 || file->GetObjects().size() != targets.size())
            state.SkipWithError("file does not open");
        file->ReadObjects(file->GetObjects().data(), targets.data(), targets.size(), false, true);
        sum += part->m_Grid;
        file->Release();
    }
    benchmark::DoNotOptimize(sum);
    DestructAndFreeObject(part);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

// Between loads the objects are destroyed in the order the instance-ID table lists them (scattered,
// as when unused assets are unloaded), or, as the malloc floor frees its blocks, in the order
// they were loaded; either way the heap hands the next load its blocks lowest address first,
// but for the few the thread's own list keeps.
void LoadWholeFile(benchmark::State& state, bool destroyInLoadOrder)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        PathNamePersistentManager manager;
        PersistentManager* previous = SetPersistentManager(&manager);
        manager.LoadWholeFile(fixture.path.c_str());
        state.PauseTiming();
        dynamic_array<Object*> loaded(kMemTempAlloc);
        Object::FindObjectsOfType(TypeOf<Part>(), loaded);
        if (destroyInLoadOrder)
            std::sort(loaded.begin(), loaded.end(), [](Object* a, Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
        for (Object* object : loaded)
            DestroySingleObject(object);
        SetPersistentManager(previous);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(fixture.little.size()));
}

void LoadWholeFile_PersistentManager(benchmark::State& state)
{
    LoadWholeFile(state, false);
}

void LoadWholeFile_PersistentManager_FreedInLoadOrder(benchmark::State& state)
{
    LoadWholeFile(state, true);
}

// The fields of a Part as stored: 28 bytes, no padding.
struct PlainPart
{
    int32_t kind;
    int32_t grid;
    float mass;
    float offset[3];
    uint8_t flipped;
    uint8_t padding[3];
};
static_assert(sizeof(PlainPart) == 28);

uint32_t BigEndianWord(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// Calls visit (pathID, data, size) for every row of a little-endian format-17 file's object
// table, found by scanning the metadata's one type record for the table's start.
template<class Visit>
void WalkObjectTable(const dynamic_array<uint8_t>& bytes, const uint8_t* table, Visit visit)
{
    const uint8_t* data = bytes.data();
    const uint32_t dataOffset = BigEndianWord(data + 12);
    int32_t count = 0;
    memcpy(&count, table, 4);
    const uint8_t* row = table + 4;
    for (int32_t i = 0; i < count; ++i)
    {
        row = data + 20 + ((row - (data + 20) + 3) & ~size_t(3));
        int64_t pathID;
        uint32_t start, size;
        memcpy(&pathID, row, 8);
        memcpy(&start, row + 8, 4);
        memcpy(&size, row + 12, 4);
        row += 20;
        visit(pathID, data + dataOffset + start, size);
    }
}

// Where the object table of the fixture's file starts: the count is followed by a row whose
// path ID is 1 and whose start is 0, aligned to 4 from the metadata's start.
const uint8_t* FindObjectTable(const dynamic_array<uint8_t>& bytes)
{
    const uint8_t* metadata = bytes.data() + 20;
    for (size_t offset = 0; offset + 16 < bytes.size(); ++offset)
    {
        int32_t count;
        memcpy(&count, metadata + offset, 4);
        if (count != kObjects)
            continue;
        const size_t rowOffset = (offset + 4 + 3) & ~size_t(3);
        int64_t pathID;
        uint32_t start;
        memcpy(&pathID, metadata + rowOffset, 8);
        memcpy(&start, metadata + rowOffset + 8, 4);
        if (pathID == 1 && start == 0)
            return metadata + offset;
    }
    return nullptr;
}

void HandFloor_TableWalkMemcpy(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = GetFixture().little;
    const uint8_t* table = FindObjectTable(bytes);
    if (table == nullptr)
        state.SkipWithError("object table not found");
    PlainPart part {};
    int64_t sum = 0;
    for (auto _ : state)
    {
        WalkObjectTable(bytes, table, [&](int64_t, const uint8_t* data, uint32_t size) {
            memcpy(&part, data, size < sizeof(part) ? size : sizeof(part));
            benchmark::DoNotOptimize(part);
            sum += part.grid;
        });
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

void HandFloor_MallocPerObject(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = GetFixture().little;
    const uint8_t* table = FindObjectTable(bytes);
    if (table == nullptr)
        state.SkipWithError("object table not found");
    std::vector<PlainPart*> parts;
    parts.reserve(kObjects);
    for (auto _ : state)
    {
        WalkObjectTable(bytes, table, [&](int64_t, const uint8_t* data, uint32_t size) {
            PlainPart* part = static_cast<PlainPart*>(malloc(sizeof(PlainPart)));
            memcpy(part, data, size < sizeof(PlainPart) ? size : sizeof(PlainPart));
            parts.push_back(part);
        });
        benchmark::DoNotOptimize(parts.data());
        state.PauseTiming();
        for (PlainPart* part : parts)
            free(part);
        parts.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

// The rows of the fixture's file, read once.
std::vector<ObjectEntry> StoredEntries(uint64_t& fileOffset)
{
    SerializedFile* file = new SerializedFile();
    if (file->OpenForRead(new MemoryCacheReader(GetFixture().little), 0) != 0)
        std::abort();
    std::vector<ObjectEntry> entries(file->GetObjects().begin(), file->GetObjects().end());
    fileOffset = file->GetFileOffset();
    file->Release();
    return entries;
}

// Aims the transfer at the entry's record, reads it with the class's read and checks its size:
// the steps no declaration-order read of the class can go without.
[[gnu::always_inline]] inline void ReadRecord(BinaryReadTransfer& transfer, MemoryCacheReader& reader, uint64_t fileOffset, const ObjectEntry& entry, Part& part)
{
    const dynamic_array<uint8_t>& bytes = GetFixture().little;
    const uint64_t start = fileOffset + entry.byteStart;
    transfer.ResetResident(reader, bytes.data(), 0, bytes.size(), start, entry.byteSize, kSerializedFileTransfer, kMemBaseObject);
    part.TransferRead(transfer);
    if (transfer.Finish() - start != entry.byteSize || transfer.HasOverrun())
        std::abort();
}

// The least a declaration-order read costs: per object only the aim, the class's read and the
// size check, into one reused object, over rows read before the timing.
void Bound_ClassReadOnly(benchmark::State& state)
{
    uint64_t fileOffset = 0;
    const std::vector<ObjectEntry> entries = StoredEntries(fileOffset);
    MemoryCacheReader reader(GetFixture().little);
    BinaryReadTransfer transfer(reader, 0, 0, kSerializedFileTransfer, kMemBaseObject);
    Part* part = static_cast<Part*>(TypeOf<Part>()->factory(kMemBaseObject, kCreateObjectDefault));
    int64_t sum = 0;
    for (auto _ : state)
    {
        for (const ObjectEntry& entry : entries)
        {
            ReadRecord(transfer, reader, fileOffset, entry, *part);
            sum += part->m_Grid;
        }
    }
    benchmark::DoNotOptimize(sum);
    DestructAndFreeObject(part);
    state.SetBytesProcessed(state.iterations() * int64_t(GetFixture().little.size()));
}

// The least a load costs: each record read as above into a new object of its class from the
// class's factory (no ID, no registration, no awakening). The objects are freed outside the
// timing in a scattered order, as the load's objects are between its runs.
void Bound_MadeAndRead(benchmark::State& state)
{
    uint64_t fileOffset = 0;
    const std::vector<ObjectEntry> entries = StoredEntries(fileOffset);
    MemoryCacheReader reader(GetFixture().little);
    BinaryReadTransfer transfer(reader, 0, 0, kSerializedFileTransfer, kMemBaseObject);
    const RuntimeTypeInfo* type = TypeOf<Part>();
    std::vector<Object*> made;
    made.reserve(entries.size());
    for (auto _ : state)
    {
        for (const ObjectEntry& entry : entries)
        {
            Part* part = static_cast<Part*>(type->factory(kMemSerialization, kCreateObjectFromNonMainThread));
            ReadRecord(transfer, reader, fileOffset, entry, *part);
            made.push_back(part);
        }
        benchmark::DoNotOptimize(made.data());
        state.PauseTiming();
        for (size_t i = 0; i < made.size(); ++i)
            std::swap(made[i], made[(i * 7919) % made.size()]);
        for (Object* object : made)
            DestructAndFreeObject(object);
        made.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(GetFixture().little.size()));
}

// The file's bytes repeated over a buffer far past any processor's last-level cache, copied
// whole: the machine's memory bandwidth, for scale only (a file that fits in the cache copies
// at the cache's speed, which differs from machine to machine).
void Memcpy_PastTheCache(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = GetFixture().little;
    const size_t size = size_t(BenchmarkSmokeRun() ? 1 : 128) << 20;
    std::vector<uint8_t> source(size), copy(size);
    for (size_t at = 0; at < size; at += bytes.size())
        memcpy(source.data() + at, bytes.data(), std::min(bytes.size(), size - at));
    for (auto _ : state)
    {
        memcpy(copy.data(), source.data(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(size));
    state.counters["bytes"] = double(size);
}

// The fixture's objects as protobuf messages, one after another, each with its size: what the
// file's object table and data are to the engine's reads.
struct ProtobufParts
{
    std::string bytes;
    std::vector<std::pair<uint32_t, uint32_t>> rows; // start, size

    ProtobufParts()
    {
        serialize_bench::Part part;
        for (int i = 0; i < kObjects; ++i)
        {
            part.set_kind(i % 17);
            part.set_grid(i);
            part.set_mass(1.0f);
            part.set_offset_x(float(i));
            part.set_offset_y(1.0f);
            part.set_offset_z(2.0f);
            part.set_flipped(false);
            const size_t start = bytes.size();
            if (!part.AppendToString(&bytes))
                std::abort();
            rows.emplace_back(uint32_t(start), uint32_t(bytes.size() - start));
        }
    }
};

const ProtobufParts& GetProtobufParts()
{
    static const ProtobufParts parts;
    return parts;
}

// Every message parsed into one reused message: the peer of the declaration-order read.
void Peer_ProtobufIntoOneMessage(benchmark::State& state)
{
    const ProtobufParts& parts = GetProtobufParts();
    serialize_bench::Part part;
    int64_t sum = 0;
    for (auto _ : state)
    {
        for (const auto& [start, size] : parts.rows)
        {
            if (!part.ParseFromArray(parts.bytes.data() + start, int(size)))
                std::abort();
            sum += part.grid();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * int64_t(GetFixture().little.size()));
}

// Every message parsed into a new heap object, freed outside the timing in a scattered order:
// the peer of the whole-file load (which also gives each object its ID, registers and wakes it).
// The C library keeps small freed blocks unmerged until a large request merges them, so without
// the trim the peer's next messages came scattered or in a row as other cases' allocations
// fell, 6.5 or 15 ms a file from run to run: trimmed, every iteration parses into merged
// memory, protobuf's best case.
void Peer_ProtobufIntoHeapObjects(benchmark::State& state)
{
    const ProtobufParts& parts = GetProtobufParts();
    std::vector<serialize_bench::Part*> made;
    made.reserve(parts.rows.size());
    for (auto _ : state)
    {
        for (const auto& [start, size] : parts.rows)
        {
            auto* part = new serialize_bench::Part();
            if (!part->ParseFromArray(parts.bytes.data() + start, int(size)))
                std::abort();
            made.push_back(part);
        }
        benchmark::DoNotOptimize(made.data());
        state.PauseTiming();
        for (size_t i = 0; i < made.size(); ++i)
            std::swap(made[i], made[(i * 7919) % made.size()]);
        for (serialize_bench::Part* part : made)
            delete part;
        made.clear();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(GetFixture().little.size()));
}

// The reads and their floor are short: more repetitions (run with
// --benchmark_enable_random_interleaving=true on a shared machine) give a steadier best time.
BENCHMARK(Memcpy_PastTheCache)->UseRealTime()->Repetitions(BenchRepetitions(3));
BENCHMARK(HandFloor_TableWalkMemcpy)->UseRealTime()->Repetitions(BenchRepetitions(5));
BENCHMARK(HandFloor_MallocPerObject)->UseRealTime()->Repetitions(BenchRepetitions(3));
BENCHMARK(Bound_ClassReadOnly)->UseRealTime()->Repetitions(BenchRepetitions(5));
BENCHMARK(Bound_MadeAndRead)->UseRealTime()->Repetitions(BenchRepetitions(3));
BENCHMARK(ReadObjects_InDeclarationOrder)->UseRealTime()->Repetitions(BenchRepetitions(5));
BENCHMARK(ReadObjects_PlainFieldCopy)->UseRealTime()->Repetitions(BenchRepetitions(5));
BENCHMARK(ReadObjects_BigEndianFieldByField)->UseRealTime()->Repetitions(BenchRepetitions(3));
BENCHMARK(LoadWholeFile_PersistentManager)->UseRealTime()->Repetitions(BenchRepetitions(3));
BENCHMARK(LoadWholeFile_PersistentManager_FreedInLoadOrder)->UseRealTime()->Repetitions(BenchRepetitions(3));
BENCHMARK(Peer_ProtobufIntoOneMessage)->UseRealTime()->Repetitions(BenchRepetitions(5));
BENCHMARK(Peer_ProtobufIntoHeapObjects)->UseRealTime()->Repetitions(BenchRepetitions(3));

// Keeps each case's best time for the rates printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const double seconds = run.real_accumulated_time / double(run.iterations);
            const std::string name = run.run_name.function_name;
            if (m_Best.count(name) == 0 || seconds < m_Best[name])
                m_Best[name] = seconds;
            if (name == "Memcpy_PastTheCache" && run.counters.count("bytes") != 0)
                m_CopyBytes = run.counters.at("bytes").value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Rates of the file's bytes, and each reader's time over the hand floor it is held to,
    // both measured in this run.
    void PrintRates(size_t bytes) const
    {
        auto rate = [&](const char* name) { return m_Best.count(name) ? double(bytes) / m_Best.at(name) / 1e6 : 0.0; };
        auto over = [&](const char* name, const char* floor) {
            return m_Best.count(name) && m_Best.count(floor) ? m_Best.at(name) / m_Best.at(floor) : 0.0;
        };
        std::printf("\nfile of %d objects, %zu bytes\n", kObjects, bytes);
        if (m_Best.count("Memcpy_PastTheCache") != 0)
            std::printf("memcpy of %.0f MiB (past the cache): %.0f MB/s\n", m_CopyBytes / 1048576.0,
                m_CopyBytes / m_Best.at("Memcpy_PastTheCache") / 1e6);
        for (const char* name : {"HandFloor_TableWalkMemcpy", "ReadObjects_InDeclarationOrder", "ReadObjects_PlainFieldCopy", "ReadObjects_BigEndianFieldByField", "HandFloor_MallocPerObject", "LoadWholeFile_PersistentManager", "LoadWholeFile_PersistentManager_FreedInLoadOrder", "Bound_ClassReadOnly", "Bound_MadeAndRead", "Peer_ProtobufIntoOneMessage", "Peer_ProtobufIntoHeapObjects"})
            std::printf("%s: %.1f MB/s\n", name, rate(name));
        // Beside each ratio to its floor, the reader's time over copying the file's bytes at the
        // bandwidth of the copy past the cache: the memory's scale, the same on any cache size.
        auto overCopy = [&](const char* name) {
            const auto copy = m_Best.find("Memcpy_PastTheCache");
            if (m_Best.count(name) == 0 || copy == m_Best.end() || m_CopyBytes <= 0)
                return 0.0;
            return m_Best.at(name) / (copy->second * double(bytes) / m_CopyBytes);
        };
        const auto ratios = [&](const char* name, const char* floor, const char* floorName, const char* goal) {
            std::printf("%s / %s floor: %.2fx%s; / memcpy past the cache: %.1fx\n", name, floorName, over(name, floor), goal, overCopy(name));
        };
        ratios("ReadObjects_InDeclarationOrder", "HandFloor_TableWalkMemcpy", "table-walk", " (goal: at most 2x)");
        ratios("ReadObjects_PlainFieldCopy", "HandFloor_TableWalkMemcpy", "table-walk", " (goal: at most 2x)");
        ratios("LoadWholeFile_PersistentManager", "HandFloor_MallocPerObject", "malloc-per-object", " (goal: at most 5x)");
        ratios("LoadWholeFile_PersistentManager_FreedInLoadOrder", "HandFloor_MallocPerObject", "malloc-per-object", "");
        // What the goals leave room for: each bound over the floor its reader is held to.
        ratios("Bound_ClassReadOnly", "HandFloor_TableWalkMemcpy", "table-walk", " (the declaration-order read's least)");
        ratios("Bound_MadeAndRead", "HandFloor_MallocPerObject", "malloc-per-object", " (the load's least)");
        // The engine's reads over the protobuf peer's parse of the same objects' fields.
        const auto overPeer = [&](const char* name, const char* peer, const char* peerName) {
            std::printf("%s / protobuf %s: %.2fx (goal: at most 1x)\n", name, peerName, over(name, peer));
        };
        overPeer("ReadObjects_InDeclarationOrder", "Peer_ProtobufIntoOneMessage", "into one reused message");
        overPeer("ReadObjects_PlainFieldCopy", "Peer_ProtobufIntoOneMessage", "into one reused message");
        overPeer("LoadWholeFile_PersistentManager", "Peer_ProtobufIntoHeapObjects", "into a heap object each");
    }

private:
    std::map<std::string, double> m_Best;
    double m_CopyBytes = 0;
};
}

int main(int argc, char** argv)
{
    GetMemoryManager().AttachMainThread();
    benchmark::Initialize(&argc, argv);
    GetFixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRates(GetFixture().little.size());
    benchmark::Shutdown();
    return 0;
}
