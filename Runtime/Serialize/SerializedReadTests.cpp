#include "Runtime/Serialize/SerializeTesting.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializedFile.h"

#include <memory>

// The declaration-order read over memory-resident data and over one block of a block reader,
// checked against the same file read through tiny blocks, where every value crosses a block
// and takes the block cursor's slow paths.
namespace
{
// A reader over bytes with a chosen block size; resident or not.
class BlockReader : public CacheReaderBase
{
public:
    BlockReader(const std::vector<uint8_t>& bytes, size_t blockSize, bool resident)
        : m_Bytes(bytes), m_BlockSize(blockSize), m_Resident(resident) {}

    void ReadAt(void* destination, uint64_t position, size_t size) override
    {
        if (size != 0)
            memcpy(destination, m_Bytes.data() + position, size);
    }
    void LockBlock(size_t block, const uint8_t*& start, const uint8_t*& end) override
    {
        const size_t offset = block * m_BlockSize;
        ++locks;
        ++lockCalls;
        if (offset >= m_Bytes.size())
        {
            start = end = nullptr;
            return;
        }
        start = m_Bytes.data() + offset;
        end = start + std::min(m_BlockSize, m_Bytes.size() - offset);
    }
    void UnlockBlock(size_t) override { --locks; }
    size_t BlockSize() const override { return m_BlockSize; }
    EngineString SourceName() const override { return EngineString("MemoryStream"); }
    uint64_t Length() const override { return m_Bytes.size(); }
    const uint8_t* ResidentData() const override { return m_Resident && !m_Bytes.empty() ? m_Bytes.data() : nullptr; }

    int locks = 0;
    int lockCalls = 0;

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_BlockSize;
    bool m_Resident;
};

struct StoredObject
{
    int64_t pathID;
    std::vector<uint8_t> bytes;
    // Where the object starts, counted from the data offset; -1 right after the previous one.
    int64_t start = -1;
    // The size the table gives; -1 the size of the bytes.
    int64_t size = -1;
};

// A format-17 file without type trees (so every object is read in declaration order, or in a
// big-endian file field by field against the class's own tree) holding objects of one class.
std::vector<uint8_t> BuildFile(int32_t classID, const std::vector<StoredObject>& objects, bool bigEndian = false)
{
    ByteWriter data;
    std::vector<std::pair<uint32_t, uint32_t>> placed;
    for (const StoredObject& object : objects)
    {
        const size_t start = object.start >= 0 ? static_cast<size_t>(object.start) : data.Size();
        if (data.Size() < start)
            data.Zeros(start - data.Size());
        data.bytes.resize(std::max(data.Size(), start + object.bytes.size()));
        std::copy(object.bytes.begin(), object.bytes.end(), data.bytes.begin() + static_cast<std::ptrdiff_t>(start));
        placed.emplace_back(static_cast<uint32_t>(start), static_cast<uint32_t>(object.size >= 0 ? object.size : static_cast<int64_t>(object.bytes.size())));
    }
    ByteWriter metadata;
    metadata.bigEndian = bigEndian;
    metadata.Text("2017.4.26f1").I32(9).U8(0).I32(1).I32(classID).U8(0).I16(-1).U32(0).U32(0).U32(0).U32(0);
    metadata.I32(static_cast<int32_t>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
        metadata.AlignFrom(0).I64(objects[i].pathID).U32(placed[i].first).U32(placed[i].second).I32(0);
    metadata.I32(0).I32(0).Text("");
    const uint32_t dataOffset = static_cast<uint32_t>((20 + metadata.Size() + 15) / 16 * 16);
    ByteWriter file;
    file.bigEndian = true;
    file.U32(static_cast<uint32_t>(metadata.Size())).U32(dataOffset + static_cast<uint32_t>(data.Size())).U32(17).U32(dataOffset);
    file.U8(bigEndian ? 1 : 0).Zeros(3).Raw(metadata.bytes);
    file.Zeros(dataOffset - file.Size()).Raw(data.bytes);
    return file.bytes;
}

std::vector<uint8_t> Int32Bytes(int32_t value, bool bigEndian = false)
{
    ByteWriter w;
    w.bigEndian = bigEndian;
    w.I32(value);
    return w.bytes;
}

// A Sample whose bool byte holds the given value.
std::vector<uint8_t> SampleBytes(uint8_t enabled, bool bigEndian = false)
{
    ByteWriter w;
    w.bigEndian = bigEndian;
    w.I32(3).Value(2.5f).U8(enabled).Zeros(3).I32(0).I32(0).Value(1.0f).Value(2.0f).Value(3.0f).I32(0).I64(0);
    return w.bytes;
}

enum class Road
{
    kResident,
    kOneBlock,
    kTinyBlocks,
    // Blocks, with the objects read ahead a few at a time as a bulk load does.
    kReadAhead,
};

struct ReadResult
{
    int opened = -2;
    std::vector<int32_t> values;
    std::vector<std::string> messages;
    int lockCalls = 0;
};

// Objects read ahead at once on the read-ahead road.
constexpr size_t kReadAheadObjects = 256;

class SerializedReadTests : public SerializeTest
{
protected:
    // Opens the bytes over a reader of the road (available size as given, -1 the bytes) and
    // reads every object into one object of class T; values gets what extract answers.
    template<class T, class Extract>
    ReadResult Read(const std::vector<uint8_t>& bytes, Road road, int64_t available, Extract extract)
    {
        ReadResult result;
        ScopedLogCapture log;
        BlockReader* reader = new BlockReader(bytes, road == Road::kTinyBlocks ? 8 : 7168, road == Road::kResident);
        SerializedFile* file = new SerializedFile();
        result.opened = file->OpenForRead(reader, 0, 0, available);
        if (result.opened == 0)
        {
            T* object = static_cast<T*>(TypeOf<T>()->factory(kMemBaseObject, kCreateObjectDefault));
            // Only the objects' reads count, not the open's.
            reader->lockCalls = 0;
            std::vector<int64_t> pathIDs;
            for (const ObjectEntry& entry : file->GetObjects())
                pathIDs.push_back(entry.pathID);
            for (size_t i = 0; i < pathIDs.size(); ++i)
            {
                if (road == Road::kReadAhead && i % kReadAheadObjects == 0)
                    file->ReadAhead(pathIDs.data() + i, std::min(kReadAheadObjects, pathIDs.size() - i));
                file->ReadObject(pathIDs[i], false, true, nullptr, nullptr, *object);
                extract(*object, result.values);
                EXPECT_EQ(0, reader->locks) << "a block stays locked after a read";
            }
            DestructAndFreeObject(object);
            file->DropReadAhead();
        }
        result.lockCalls = reader->lockCalls;
        file->Release();
        result.messages = log.Messages();
        return result;
    }
    ReadResult ReadInts(const std::vector<uint8_t>& bytes, Road road, int64_t available = -1)
    {
        return Read<IntHolder>(bytes, road, available, [](IntHolder& holder, std::vector<int32_t>& values) {
            values.push_back(holder.m_Value);
            holder.m_Value = -1;
        });
    }
    ReadResult ReadSamples(const std::vector<uint8_t>& bytes, Road road)
    {
        return Read<Sample>(bytes, road, -1, [](Sample& sample, std::vector<int32_t>& values) {
            uint8_t enabled;
            memcpy(&enabled, &sample.m_Enabled, 1);
            int32_t positionBits;
            memcpy(&positionBits, &sample.m_Position.x, 4);
            const int32_t fields[] = {sample.m_Count, enabled, static_cast<int32_t>(sample.m_Name.size()), static_cast<int32_t>(sample.m_Numbers.size()), positionBits};
            values.insert(values.end(), std::begin(fields), std::end(fields));
        });
    }
};

void ExpectSameAsTinyBlocks(const ReadResult& tiny, const ReadResult& other, const char* name, const char* road)
{
    EXPECT_EQ(tiny.opened, other.opened) << name << " " << road;
    EXPECT_EQ(tiny.values, other.values) << name << " " << road;
    EXPECT_EQ(tiny.messages, other.messages) << name << " " << road;
}
}

TEST_F(SerializedReadTests, AnObjectTableOutOfOrderIsRefused)
{
    struct Case
    {
        const char* name;
        std::vector<int64_t> pathIDs;
        int opened;
    };
    const Case kCases[] = {
        {"ascending", {5, 9}, 0},
        {"descending", {9, 5}, -1},
        {"one object named twice", {5, 5}, -1},
        {"negative before positive", {-3, 2, 7}, 0},
        {"out of order at the end", {1, 2, 4, 3}, -1},
    };
    for (const Case& c : kCases)
    {
        std::vector<StoredObject> objects;
        for (int64_t pathID : c.pathIDs)
            objects.push_back(StoredObject {pathID, Int32Bytes(static_cast<int32_t>(pathID) * 10)});
        const std::vector<uint8_t> bytes = BuildFile(kIntHolderClassID, objects);
        for (Road road : {Road::kResident, Road::kOneBlock})
        {
            const ReadResult result = ReadInts(bytes, road);
            EXPECT_EQ(c.opened, result.opened) << c.name;
            if (result.opened != 0)
                continue;
            // Every listed object is found again by its path ID.
            ASSERT_EQ(c.pathIDs.size(), result.values.size()) << c.name;
            for (size_t i = 0; i < c.pathIDs.size(); ++i)
                EXPECT_EQ(static_cast<int32_t>(c.pathIDs[i]) * 10, result.values[i]) << c.name;
        }
    }
}

TEST_F(SerializedReadTests, DamagedObjectsReadAsThroughTheBlockCursor)
{
    struct Case
    {
        const char* name;
        std::vector<StoredObject> objects;
        // Bytes cut from the end of the file, with the header's size kept as available size.
        size_t cut;
        int32_t firstValue;
        size_t messageCount;
    };
    const Case kCases[] = {
        {"intact", {{1, Int32Bytes(11)}, {2, Int32Bytes(22)}}, 0, 11, 0},
        {"a block shorter than the object reads", {{1, {0x11, 0x22}, -1, 2}, {2, Int32Bytes(22)}}, 0, 0, 2},
        {"data cut off under the second object", {{1, Int32Bytes(11)}, {2, Int32Bytes(22)}}, 2, 11, 2},
        {"data cut off where the second object starts", {{1, Int32Bytes(11)}, {2, Int32Bytes(22)}}, 4, 11, 2},
        {"an object at an odd start", {{1, Int32Bytes(11), 1}, {2, Int32Bytes(22), 6}}, 0, 11, 0},
        {"a size that is not the class's", {{1, {1, 0, 0, 0, 9, 9, 9}}, {2, Int32Bytes(22), 9}}, 0, 1, 1},
        {"an empty object", {{1, {}, 0, 0}, {2, Int32Bytes(22)}}, 0, 0, 2},
    };
    for (const Case& c : kCases)
    {
        std::vector<uint8_t> bytes = BuildFile(kIntHolderClassID, c.objects);
        const int64_t available = static_cast<int64_t>(bytes.size());
        bytes.resize(bytes.size() - c.cut);
        const ReadResult tiny = ReadInts(bytes, Road::kTinyBlocks, available);
        ASSERT_EQ(0, tiny.opened) << c.name;
        ASSERT_EQ(c.objects.size(), tiny.values.size()) << c.name;
        EXPECT_EQ(c.firstValue, tiny.values[0]) << c.name;
        EXPECT_EQ(c.messageCount, tiny.messages.size()) << c.name;
        ExpectSameAsTinyBlocks(tiny, ReadInts(bytes, Road::kResident, available), c.name, "resident");
        ExpectSameAsTinyBlocks(tiny, ReadInts(bytes, Road::kOneBlock, available), c.name, "one block");
        ExpectSameAsTinyBlocks(tiny, ReadInts(bytes, Road::kReadAhead, available), c.name, "read ahead");
    }
}

TEST_F(SerializedReadTests, AlignmentCountsFromTheStartOfTheDataOnEveryRoad)
{
    const std::vector<uint8_t> sample = SampleBytes(1);
    struct Case
    {
        const char* name;
        std::vector<StoredObject> objects;
    };
    const Case kCases[] = {
        {"aligned starts", {{1, sample, 0}, {2, sample, 48}}},
        {"odd starts", {{1, sample, 1}, {2, sample, 51}, {3, sample, 102}}},
        {"starts two bytes off", {{1, sample, 2}, {2, sample, 50}}},
    };
    for (const Case& c : kCases)
    {
        const std::vector<uint8_t> bytes = BuildFile(kSampleClassID, c.objects);
        const ReadResult tiny = ReadSamples(bytes, Road::kTinyBlocks);
        ASSERT_EQ(0, tiny.opened) << c.name;
        ASSERT_EQ(c.objects.size() * 5, tiny.values.size()) << c.name;
        ExpectSameAsTinyBlocks(tiny, ReadSamples(bytes, Road::kResident), c.name, "resident");
        ExpectSameAsTinyBlocks(tiny, ReadSamples(bytes, Road::kOneBlock), c.name, "one block");
        ExpectSameAsTinyBlocks(tiny, ReadSamples(bytes, Road::kReadAhead), c.name, "read ahead");
    }
    const ReadResult aligned = ReadSamples(BuildFile(kSampleClassID, {{1, sample, 0}}), Road::kResident);
    EXPECT_EQ((std::vector<int32_t> {3, 1, 0, 0, 0x3F800000}), aligned.values);
    EXPECT_TRUE(aligned.messages.empty());
}

TEST_F(SerializedReadTests, ASizeCutInsideTheFieldsStopsAtTheObjectsEnd)
{
    const std::vector<uint8_t> sample = SampleBytes(1);
    struct Case
    {
        const char* name;
        int64_t size;
        int32_t count;
        int32_t read;
    };
    // The alignment after the bool and every later read stay inside the stored size.
    const Case kCases[] = {
        {"cut where the bool is aligned", 9, 3, 9},
        {"cut inside the name's length", 14, 3, 12},
        {"cut inside the reference", 40, 3, 36},
    };
    for (const Case& c : kCases)
        for (Road road : {Road::kResident, Road::kOneBlock, Road::kReadAhead})
        {
            const ReadResult result = ReadSamples(BuildFile(kSampleClassID, {{1, sample, 0, c.size}, {2, sample, 48}}), road);
            ASSERT_EQ(10u, result.values.size()) << c.name;
            EXPECT_EQ(c.count, result.values[0]) << c.name;
            EXPECT_EQ((std::vector<int32_t> {3, 1, 0, 0, 0x3F800000}), std::vector<int32_t>(result.values.begin() + 5, result.values.end())) << c.name;
            ASSERT_EQ(2u, result.messages.size()) << c.name;
            EXPECT_EQ("The file 'MemoryStream' is corrupted! Remove it and launch zizav again!\n[Position out of bounds!]", result.messages[0]) << c.name;
            EXPECT_EQ("Mismatched serialization in the builtin class 'Sample'. (Read " + std::to_string(c.read) + " bytes but expected " + std::to_string(c.size) + " bytes)", result.messages[1]) << c.name;
        }
}

TEST_F(SerializedReadTests, AnObjectPastTheEndOfTheDataIsRefused)
{
    std::vector<StoredObject> objects {{1, Int32Bytes(11)}, {2, Int32Bytes(22), -1, 400}};
    for (Road road : {Road::kResident, Road::kOneBlock, Road::kTinyBlocks})
        EXPECT_EQ(-1, ReadInts(BuildFile(kIntHolderClassID, objects), road).opened);
}

TEST_F(SerializedReadTests, ATruncatedObjectLogsTheCorruptionAndTheSizeMismatch)
{
    const std::vector<uint8_t> bytes = BuildFile(kIntHolderClassID, {{1, {0x11, 0x22}, -1, 2}});
    const ReadResult result = ReadInts(bytes, Road::kResident);
    ASSERT_EQ(1u, result.values.size());
    EXPECT_EQ(0, result.values[0]);
    // The read passes both the object's end and the reader's: one message for each.
    ASSERT_EQ(3u, result.messages.size());
    EXPECT_EQ("The file 'MemoryStream' is corrupted! Remove it and launch zizav again!\n[Position out of bounds!]", result.messages[0]);
    EXPECT_EQ(result.messages[0], result.messages[1]);
    EXPECT_EQ("Mismatched serialization in the builtin class 'IntHolder'. (Read 0 bytes but expected 2 bytes)", result.messages[2]);
}

TEST_F(SerializedReadTests, AStoredBoolOtherThanZeroOrOneReadsAsTrue)
{
    for (bool bigEndian : {false, true})
        for (Road road : {Road::kResident, Road::kOneBlock, Road::kTinyBlocks})
            for (uint8_t stored : {uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(0xFF)})
            {
                const std::vector<uint8_t> bytes = BuildFile(kSampleClassID, {{1, SampleBytes(stored, bigEndian)}}, bigEndian);
                ScopedLogCapture log;
                BlockReader* reader = new BlockReader(bytes, road == Road::kTinyBlocks ? 8 : 7168, road == Road::kResident);
                SerializedFile* file = new SerializedFile();
                ASSERT_EQ(0, file->OpenForRead(reader, 0));
                Sample* sample = static_cast<Sample*>(TypeOf<Sample>()->factory(kMemBaseObject, kCreateObjectDefault));
                bool checked = false;
                file->ReadObject(1, false, true, nullptr, &checked, *sample);
                EXPECT_EQ(bigEndian, checked);
                uint8_t held;
                memcpy(&held, &sample->m_Enabled, 1);
                EXPECT_EQ(stored != 0 ? 1 : 0, held) << int(stored) << (bigEndian ? " big-endian" : "");
                EXPECT_EQ(3, sample->m_Count);
                EXPECT_FLOAT_EQ(3.0f, sample->m_Position.z);
                EXPECT_TRUE(log.Messages().empty());
                DestructAndFreeObject(sample);
                file->Release();
            }
}

TEST_F(SerializedReadTests, ATableWalkReusesOneTransferAndLeavesNothingLocked)
{
    std::vector<StoredObject> objects;
    for (int i = 1; i <= 3000; ++i)
        objects.push_back(StoredObject {i, Int32Bytes(i * 3)});
    const std::vector<uint8_t> bytes = BuildFile(kIntHolderClassID, objects);
    // Objects cross the 7168-byte blocks here and there: those take the block cursor.
    for (Road road : {Road::kResident, Road::kOneBlock, Road::kReadAhead})
    {
        const ReadResult result = ReadInts(bytes, road);
        ASSERT_EQ(3000u, result.values.size());
        for (int i = 0; i < 3000; ++i)
            ASSERT_EQ((i + 1) * 3, result.values[static_cast<size_t>(i)]);
        EXPECT_TRUE(result.messages.empty());
        // Objects read ahead lock no block; the first read, which makes the file's transfer,
        // goes through the blocks.
        if (road == Road::kReadAhead)
        {
            EXPECT_EQ(1, result.lockCalls);
        }
    }
}

TEST_F(SerializedReadTests, ObjectsSpreadTooFarApartAreNotReadAheadAndStillRead)
{
    const int64_t farStart = static_cast<int64_t>(SerializedFile::kMaxReadAhead) + 100;
    struct Case
    {
        const char* name;
        std::vector<StoredObject> objects;
        bool readAhead;
    };
    const Case kCases[] = {
        {"side by side", {{1, Int32Bytes(11)}, {2, Int32Bytes(22)}}, true},
        {"at the span's limit", {{1, Int32Bytes(11), 0}, {2, Int32Bytes(22), static_cast<int64_t>(SerializedFile::kMaxReadAhead) - 4}}, true},
        {"past it", {{1, Int32Bytes(11), 0}, {2, Int32Bytes(22), farStart}}, false},
    };
    for (const Case& c : kCases)
    {
        const ReadResult result = ReadInts(BuildFile(kIntHolderClassID, c.objects), Road::kReadAhead);
        ASSERT_EQ(0, result.opened) << c.name;
        EXPECT_EQ((std::vector<int32_t> {11, 22}), result.values) << c.name;
        EXPECT_TRUE(result.messages.empty()) << c.name;
        // The first read makes the file's transfer through the blocks; the second takes a block
        // only when it was not read ahead.
        EXPECT_EQ(c.readAhead ? 1 : 2, result.lockCalls) << c.name;
    }
}
