/*
 * Builds small serialized files in memory, reads their objects over different kinds of reader and
 * expects the same values and log messages from them. BuildFile turns a list of objects into file
 * bytes, BlockReader serves those bytes, and the fixture's Read opens a SerializedFile over it,
 * reads the objects in table order and collects a ReadResult. The later tests use records whose
 * class allows a straight copy, and a counter in their Transfer tells whether the copy or the
 * field-by-field read was taken. A reader is passed to its file and not touched after that file's
 * Release, so lock counts are looked at before it.
 */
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
    // The bytes are copied into the reader and not changed afterwards, so the pointers given out
    // by LockCacheBlock and ResidentData stay valid for as long as the reader lives.
    BlockReader(const std::vector<uint8_t>& bytes, size_t blockSize, bool resident)
        : m_Bytes(bytes), m_BlockSize(blockSize), m_Resident(resident) {}

    void DirectRead(void* destination, uint64_t position, size_t size) override
    {
        // An empty vector may answer null from data(), and memcpy must not be given null even for
        // zero bytes. The position is not checked here, so the caller has to keep the range inside
        // the data.
        if (size != 0)
            memcpy(destination, m_Bytes.data() + position, size);
    }
    void LockCacheBlock(size_t block, const uint8_t*& start, const uint8_t*& end) override
    {
        const size_t offset = block * m_BlockSize;
        // Counted before the range is looked at, so a block past the end counts as locked too. The
        // file must therefore unlock empty blocks as well, or the check for zero locks after a
        // read fails.
        ++locks;
        ++lockCalls;
        if (offset >= m_Bytes.size())
        {
            // A block that starts at or past the end is answered as an empty range of two nulls
            // instead of an error. Whoever locks it has to cope with a block that holds no bytes.
            start = end = nullptr;
            return;
        }
        start = m_Bytes.data() + offset;
        // The last block is cut to the bytes that are left. With 20 bytes and blocks of 8, block 2
        // starts at 16 and holds 4 bytes, and block 3 starts at 24 and is empty.
        end = start + std::min(m_BlockSize, m_Bytes.size() - offset);
    }
    void UnlockCacheBlock(size_t) override { --locks; }
    size_t GetCacheSize() const override { return m_BlockSize; }
    EngineString GetPathName() const override { return EngineString("MemoryStream"); }
    uint64_t GetFileLength() const override { return m_Bytes.size(); }
    // Null sends the file through the blocks. It is also the answer for a resident reader without
    // bytes, so a pointer that is not null has at least one byte behind it.
    const uint8_t* ResidentData() const override { return m_Resident && !m_Bytes.empty() ? m_Bytes.data() : nullptr; }

    // The balance of locks and unlocks, which must be back at zero after a read. lockCalls only
    // grows, apart from the reset in Read, and so tells how often a road went through the blocks.
    int locks = 0;
    int lockCalls = 0;

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_BlockSize;
    bool m_Resident;
};

// One object to be placed by BuildFile. The start and the size can disagree with the bytes, which
// is how the tests damage a file: {2, Int32Bytes(22), -1, 400} stores four bytes right after the
// previous object while the table claims 400.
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
        // Objects are laid out in list order, and gaps are filled with zeros. Two 4-byte objects
        // with starts 1 and 6 give a zero at 0, the first object at 1 to 4, a zero at 5 and the
        // second at 6 to 9.
        const size_t start = object.start >= 0 ? static_cast<size_t>(object.start) : data.Size();
        if (data.Size() < start)
            data.Zeros(start - data.Size());
        // The larger of both sizes is taken so that an object placed inside data already written
        // overwrites that part without cutting off what follows it.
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
    // The header takes 20 bytes, and the data starts at the next multiple of 16 after the
    // metadata. Metadata of 77 bytes ends at 97, so the data starts at 112. As 16 is a multiple of
    // 4, a position has the same 4-byte alignment whether it is counted from the start of the file
    // or of the data, and the alignment tests rely on that.
    const uint32_t dataOffset = static_cast<uint32_t>((20 + metadata.Size() + 15) / 16 * 16);
    ByteWriter file;
    // The header is written big-endian whatever the order of the metadata. The byte after its four
    // numbers tells the order of the rest, and the three zeros bring it to 20 bytes, the size used
    // for the data offset above.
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
    // The fields take 44 bytes: the count at 0, a float at 4, the bool at 8 with padding up to 12,
    // the name's length at 12, the number count at 16, the position at 20 to 31, and the reference
    // as 4 bytes at 32 and 8 bytes at 36. The tests that cut the size or shift the start are
    // worked out from these offsets, so a changed field changes their expected numbers.
    w.I32(3).Value(2.5f).U8(enabled).Zeros(3).I32(0).I32(0).Value(1.0f).Value(2.0f).Value(3.0f).I32(0).I64(0);
    return w.bytes;
}

// The ways a file's bytes can reach the object. The resident road offers all bytes in memory, the
// tiny road uses blocks of 8 bytes, and the other two use blocks of 7168 bytes, which a file of a
// few small objects does not fill.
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
    // Starts at a value that is neither the 0 of an opened file nor the -1 of a refused one, so a
    // result that was not filled in cannot pass for either.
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
        // Nothing here deletes the reader: it is handed to the file by OpenForRead. The pointer is
        // kept only to look at the lock counters while the file is still held.
        BlockReader* reader = new BlockReader(bytes, road == Road::kTinyBlocks ? 8 : 7168, road == Road::kResident);
        SerializedFile* file = new SerializedFile();
        result.opened = file->OpenForRead(reader, 0, 0, available);
        if (result.opened == 0)
        {
            // One object takes all the reads in turn, so a value left over from the previous
            // object would show up in the next one. The extract function has to take what it needs
            // before the next read overwrites it.
            T* object = static_cast<T*>(TypeOf<T>()->factory(kMemBaseObject, kCreateObjectDefault));
            // Only the objects' reads count, not the open's.
            reader->lockCalls = 0;
            std::vector<int64_t> pathIDs;
            for (const ObjectEntry& entry : file->GetObjects())
                pathIDs.push_back(entry.pathID);
            for (size_t i = 0; i < pathIDs.size(); ++i)
            {
                // At the start of each group of 256 the next group is read ahead, and the last
                // group is cut to what remains. For 3000 objects the calls come at 0, 256 and so
                // on up to 2816, where 184 are left.
                if (road == Road::kReadAhead && i % kReadAheadObjects == 0)
                    file->ReadAhead(pathIDs.data() + i, std::min(kReadAheadObjects, pathIDs.size() - i));
                file->ReadObject(pathIDs[i], false, true, nullptr, nullptr, *object);
                extract(*object, result.values);
                // Checked after each object and not just at the end, so a lock left behind by one
                // read is not hidden by a later unlock.
                EXPECT_EQ(0, reader->locks) << "a block stays locked after a read";
            }
            DestructAndFreeObject(object);
            file->DropReadAhead();
        }
        // Taken before the release, since the reader must not be used once the file that holds it
        // is gone.
        result.lockCalls = reader->lockCalls;
        file->Release();
        result.messages = log.Messages();
        return result;
    }
    ReadResult ReadInts(const std::vector<uint8_t>& bytes, Road road, int64_t available = -1)
    {
        return Read<IntHolder>(bytes, road, available, [](IntHolder& holder, std::vector<int32_t>& values) {
            values.push_back(holder.m_Value);
            // The same holder is used for the next object. Setting -1 makes a read that writes
            // nothing show up as -1, distinct from the zero that a read past the end delivers.
            holder.m_Value = -1;
        });
    }
    ReadResult ReadSamples(const std::vector<uint8_t>& bytes, Road road)
    {
        return Read<Sample>(bytes, road, -1, [](Sample& sample, std::vector<int32_t>& values) {
            uint8_t enabled;
            // The bool's byte is copied out because looking at a bool that holds anything but 0 or
            // 1 is undefined. The position is compared as its bits for a like reason: bits compare
            // exactly, even where damaged data gives a value that is not equal to itself.
            memcpy(&enabled, &sample.m_Enabled, 1);
            int32_t positionBits;
            memcpy(&positionBits, &sample.m_Position.x, 4);
            const int32_t fields[] = {sample.m_Count, enabled, static_cast<int32_t>(sample.m_Name.size()), static_cast<int32_t>(sample.m_Numbers.size()), positionBits};
            values.insert(values.end(), std::begin(fields), std::end(fields));
        });
    }
};

// The read through tiny blocks is the reference. The messages are compared as whole texts in their
// order, so a road that logs the same problem with another byte count or twice also fails.
void ExpectSameAsTinyBlocks(const ReadResult& tiny, const ReadResult& other, const char* name, const char* road)
{
    EXPECT_EQ(tiny.opened, other.opened) << name << " " << road;
    EXPECT_EQ(tiny.values, other.values) << name << " " << road;
    EXPECT_EQ(tiny.messages, other.messages) << name << " " << road;
}
}

// The table is accepted only when the path IDs rise strictly as signed numbers: -3, 2, 7 opens,
// while 5, 5 is refused like a descending pair. The value stored for an object is its path ID
// times ten, so -3 must read as -30 and a mixed-up lookup would be seen.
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
            // A refused file yields no values, so the checks below apply only to an opened one.
            if (result.opened != 0)
                continue;
            // Every listed object is found again by its path ID.
            ASSERT_EQ(c.pathIDs.size(), result.values.size()) << c.name;
            for (size_t i = 0; i < c.pathIDs.size(); ++i)
                EXPECT_EQ(static_cast<int32_t>(c.pathIDs[i]) * 10, result.values[i]) << c.name;
        }
    }
}

// Each damaged file is first read through tiny blocks and checked against fixed numbers, then the
// other roads must give the same result. An object with too few bytes reads as 0 and logs two
// messages, one for the position and one for the size. An object with too many, such as 7 bytes
// where 4 are read, keeps its value and logs the size alone.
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
        // The length is taken before the cut and passed as the available size, so that the file
        // still opens and the missing bytes are first met when an object is read. Taken after the
        // cut, it would no longer agree with the size in the header.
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

// A sample at start 1 has its bool at 9. The next position is 10 and aligns to 12, although the
// name's length is stored at 13, so the later fields are read one byte early. The shifted cases
// therefore expect no particular values, only the same ones on all roads; a road that aligned from
// the object's start would differ.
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
    // The last number holds the bits of 1.0f, the position's x. This aligned sample pins the real
    // values, which the comparison between the roads alone would not do.
    EXPECT_EQ((std::vector<int32_t> {3, 1, 0, 0, 0x3F800000}), aligned.values);
    EXPECT_TRUE(aligned.messages.empty());
}

// The first object's table size ends inside its fields while the stored bytes go on, so a road
// that looked only at the end of the file would read on without noticing. The second object at 48
// is whole and must come out intact, which shows that the failed state does not carry over to the
// next read.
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

// The second object starts at 4 and claims 400 bytes where the data has 8. Such an entry must fail
// the open itself, whereas an object that is merely too short for its class opens and is reported
// when it is read.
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
                // The big-endian file has to take the checked read and the little-endian one must
                // not, so the loop covers the conversion of the bool in both kinds of read.
                EXPECT_EQ(bigEndian, checked);
                uint8_t held;
                memcpy(&held, &sample->m_Enabled, 1);
                EXPECT_EQ(stored != 0 ? 1 : 0, held) << int(stored) << (bigEndian ? " big-endian" : "");
                // The count lies before the bool and the position after it, so these two values
                // show that converting the bool neither shifted the cursor nor touched its
                // neighbours.
                EXPECT_EQ(3, sample->m_Count);
                EXPECT_FLOAT_EQ(3.0f, sample->m_Position.z);
                EXPECT_TRUE(log.Messages().empty());
                DestructAndFreeObject(sample);
                file->Release();
            }
}

// The 3000 objects of 4 bytes make 12000 bytes of data, more than one block of 7168, so the walk
// has to move from block to block. The values are the index times three, which shows an object
// read from the wrong place.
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

// The limit applies to the span from the first object to the end of the last, not to the sum of
// their sizes. A 4-byte object starting 4 below the limit ends exactly on it and is still read
// ahead; one starting 100 past it is not, though both objects together hold just 8 bytes.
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

namespace
{
// Fixed-size fields of every width, side by side in memory, then a bool. The class tells the
// reader that its read only copies them; reads counts the field-by-field reads, so a test can
// tell which road a record took.
class PlainRecord : public Object
{
    DECLARE_OBJECT_CLASS(PlainRecord, Object)
    DECLARE_OBJECT_SERIALIZE()
public:
    PlainRecord(MemLabelId label, ObjectCreationMode mode)
        : Object(label, mode) {}
    bool HasPlainFieldRead() const override { return true; }
    // The order from here to m_On leaves no padding: offsets 0, 8, 12, 24, 26 and 27 from m_Big,
    // 28 bytes in all, the same as in the stored record. The plan test expects exactly this, so a
    // reordered or added field changes its runs and moves.
    int64_t m_Big = 0;
    int32_t m_Count = 0;
    Vector3f m_Where {0, 0, 0};
    int16_t m_Small = 0;
    uint8_t m_Tiny = 0;
    bool m_On = false;
    // Shared with the derived records, which inherit Transfer. It keeps counting until it is
    // reset, so a test has to clear it before the reads it wants to count.
    static inline int reads = 0;
};

template<class TransferFunction>
void PlainRecord::Transfer(TransferFunction& transfer)
{
    // Counts the binary read alone. Building a type tree also runs through Transfer and would
    // otherwise be taken for a read. A record copied by the plan does not come through here at
    // all.
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead)
        ++reads;
    transfer.Transfer(m_Big, "m_Big");
    transfer.Transfer(m_Count, "m_Count");
    transfer.Transfer(m_Where, "m_Where");
    transfer.Transfer(m_Small, "m_Small");
    transfer.Transfer(m_Tiny, "m_Tiny");
    transfer.Transfer(m_On, "m_On");
    transfer.Align();
}

inline RuntimeTypeInfo PlainRecord::s_RuntimeTypeInfo;
IMPLEMENT_OBJECT_SERIALIZE_WITH(inline, PlainRecord)
constexpr int32_t kPlainRecordClassID = 1110;

// The same fields read field by field.
class FieldRecord : public PlainRecord
{
    DECLARE_OBJECT_CLASS(FieldRecord, PlainRecord)
public:
    FieldRecord(MemLabelId label, ObjectCreationMode mode)
        : PlainRecord(label, mode) {}
    // Turns off the plan and changes nothing else, which makes this class the reference: it has
    // the same fields and the same Transfer, but its records go through that Transfer.
    bool HasPlainFieldRead() const override { return false; }
};
inline RuntimeTypeInfo FieldRecord::s_RuntimeTypeInfo;
constexpr int32_t kFieldRecordClassID = 1111;

// The same fields in a class whose layout is each instance's own (as a script component's).
class PerInstanceRecord : public PlainRecord
{
    DECLARE_OBJECT_CLASS(PerInstanceRecord, PlainRecord)
public:
    PerInstanceRecord(MemLabelId label, ObjectCreationMode mode)
        : PlainRecord(label, mode) {}
    // The parent's answer that the read is plain is still inherited, so this class gives both
    // answers at once. The per-instance layout must win, because a plan made from one object would
    // not hold for the next.
    bool HasPerInstanceLayout() const override { return true; }
};
inline RuntimeTypeInfo PerInstanceRecord::s_RuntimeTypeInfo;
constexpr int32_t kPerInstanceRecordClassID = 1112;

// The 28 stored bytes of a PlainRecord.
std::vector<uint8_t> PlainRecordBytes(int i, uint8_t on)
{
    ByteWriter w;
    // Record 2 holds -2000000014, 6, the floats 2, -2.5 and 0.5, then -2 and 202. From record 3 on
    // the first value no longer fits into 32 bits, and the byte from 200 up would come out
    // negative if read as signed, so a wrong width or sign shows in the comparison.
    w.I64(-1000000007LL * i).I32(i * 3).Value(float(i)).Value(-2.5f).Value(0.25f * float(i));
    w.I16(static_cast<int16_t>(-i)).U8(static_cast<uint8_t>(200 + i)).U8(on);
    return w.bytes;
}

// The bool and the floats are taken as their raw bytes, so the comparison is exact. Tests pick
// values by position: 1 is the count and 7 the bool.
std::vector<int64_t> PlainRecordValues(const PlainRecord& record)
{
    uint8_t on;
    memcpy(&on, &record.m_On, 1);
    int32_t where[3];
    memcpy(where, &record.m_Where, sizeof(where));
    return {record.m_Big, record.m_Count, where[0], where[1], where[2], record.m_Small, record.m_Tiny, on};
}

class PlainReadTests : public SerializedReadTests
{
protected:
    void SetUp() override
    {
        SerializedReadTests::SetUp();
        // The object system is started afresh so that the record classes are registered together
        // with the two older ones. The registrations come before InitializeRuntimeTypes, and a
        // class added to these tests belongs there too.
        Object::ShutdownObjectSystem();
        Object::InitializeObjectSystem();
        RegisterObjectClass<IntHolder>(kIntHolderClassID, "IntHolder");
        RegisterObjectClass<Sample>(kSampleClassID, "Sample");
        RegisterObjectClass<PlainRecord>(kPlainRecordClassID, "PlainRecord");
        RegisterObjectClass<FieldRecord>(kFieldRecordClassID, "FieldRecord");
        RegisterObjectClass<PerInstanceRecord>(kPerInstanceRecordClassID, "PerInstanceRecord");
        InitializeRuntimeTypes();
        PlainRecord::reads = 0;
    }
};
}

TEST_F(PlainReadTests, APlanCopiesOnlyFixedSizeFieldsOfTheObjectsMemory)
{
    PlainRecord* record = static_cast<PlainRecord*>(TypeOf<PlainRecord>()->factory(kMemBaseObject, kCreateObjectDefault));
    TypeTree tree(kMemTempAlloc);
    BuildTypeTreeOfObject(*record, tree, 0);
    PlainReadPlan plan;
    ASSERT_TRUE(MakePlainReadPlan(tree, sizeof(PlainRecord), plan));
    // The distance of the first field from the start of the object, that is, whatever the base
    // class takes up. The plan's object offsets count from the object's start and its record
    // offsets from the stored record, so they differ by this base.
    const uint32_t base = static_cast<uint32_t>(reinterpret_cast<uint8_t*>(&record->m_Big) - reinterpret_cast<uint8_t*>(record));
    EXPECT_EQ(28u, plan.recordSize);
    // The fields before the bool lie side by side in both: one run, then the bool.
    ASSERT_EQ(2u, plan.runCount);
    EXPECT_EQ(base, plan.runs[0].objectOffset);
    // The fields of 8, 4, 12, 2 and 1 bytes join into one run of 27. The bool stays out of it
    // although it is the next byte in both places, because a stored value such as 0x80 has to
    // become 1 and cannot simply be copied.
    EXPECT_EQ(27u, plan.runs[0].size);
    EXPECT_EQ(0u, plan.runs[0].isBool);
    EXPECT_EQ(base + 27, plan.runs[1].objectOffset);
    EXPECT_EQ(27u, plan.runs[1].recordOffset);
    EXPECT_EQ(1u, plan.runs[1].isBool);
    // 27 bytes: three words, then two bytes and one, then the bool.
    const uint8_t kCounts[PlainReadPlan::kMoveKinds] = {3, 0, 1, 1, 1};
    const uint16_t kRecordOffsets[] = {0, 8, 16, 24, 26, 27};
    for (int kind = 0; kind < PlainReadPlan::kMoveKinds; ++kind)
        EXPECT_EQ(kCounts[kind], plan.moveCounts[kind]) << kind;
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(kRecordOffsets[i], plan.moves[i][1]) << i;
        EXPECT_EQ(base + kRecordOffsets[i], plan.moves[i][0]) << i;
    }
    // Fields outside the object's memory have none (a tree built without it has no offsets),
    // nor have fields past the size given.
    TypeTree unplaced(kMemTempAlloc);
    TypeTreeBuildTransfer transfer(unplaced, 0);
    record->TransferGenerateTypeTree(transfer);
    EXPECT_FALSE(MakePlainReadPlan(unplaced, sizeof(PlainRecord), plan));
    // The fields end 28 bytes after the base, so a size of base + 20 ends inside the vector. The
    // whole plan is refused then, not cut to the fields that fit.
    EXPECT_FALSE(MakePlainReadPlan(tree, base + 20, plan));
    DestructAndFreeObject(record);

    // A string, an array and a reference have no plan.
    Sample* sample = static_cast<Sample*>(TypeOf<Sample>()->factory(kMemBaseObject, kCreateObjectDefault));
    BuildTypeTreeOfObject(*sample, tree, 0);
    EXPECT_FALSE(MakePlainReadPlan(tree, sizeof(Sample), plan));
    DestructAndFreeObject(sample);
}

namespace
{
struct PlainReadResult
{
    std::vector<std::vector<int64_t>> values;
    std::vector<std::string> messages;
    int fieldByFieldReads = 0;
};

// Reads every object of the file, of class T, on the road, one by one or with one call.
template<class T>
PlainReadResult ReadRecords(const std::vector<uint8_t>& bytes, Road road, bool batched)
{
    PlainReadResult result;
    // The counter is shared by all record classes and calls, so it starts from zero here and
    // covers this one file.
    PlainRecord::reads = 0;
    ScopedLogCapture log;
    BlockReader* reader = new BlockReader(bytes, road == Road::kTinyBlocks ? 8 : 7168, road == Road::kResident);
    SerializedFile* file = new SerializedFile();
    EXPECT_EQ(0, file->OpenForRead(reader, 0));
    // One object for each table entry, in table order, because the batched call pairs entry i with
    // object i. Unlike in Read, nothing is reused, so all objects live until their values are
    // taken below.
    std::vector<Object*> records;
    for (size_t i = 0; i < file->GetObjects().size(); ++i)
        records.push_back(TypeOf<T>()->factory(kMemBaseObject, kCreateObjectDefault));
    if (road == Road::kReadAhead)
    {
        std::vector<int64_t> pathIDs;
        for (const ObjectEntry& entry : file->GetObjects())
            pathIDs.push_back(entry.pathID);
        file->ReadAhead(pathIDs.data(), pathIDs.size());
    }
    if (batched)
        file->ReadObjects(file->GetObjects().data(), records.data(), records.size(), false, true);
    else
        for (size_t i = 0; i < records.size(); ++i)
            file->ReadObject(file->GetObjects()[i], false, true, nullptr, nullptr, *records[i]);
    for (Object* record : records)
    {
        // The values are taken before the object is freed. Both ways of reading must also leave
        // the object marked persistent, which a copy of the fields alone would not do.
        result.values.push_back(PlainRecordValues(*static_cast<PlainRecord*>(record)));
        EXPECT_TRUE(record->IsPersistent());
        DestructAndFreeObject(record);
    }
    EXPECT_EQ(0, reader->locks);
    file->DropReadAhead();
    file->Release();
    result.fieldByFieldReads = PlainRecord::reads;
    result.messages = log.Messages();
    return result;
}
}

TEST_F(PlainReadTests, RecordsCopiedByThePlanReadAsFieldByField)
{
    // Misplaced records and a reader without the bytes in memory take the field-by-field read.
    struct Case
    {
        const char* name;
        Road road;
        // The start of the third record, -1 after the second; its stored size, -1 its bytes'.
        int64_t thirdStart;
        int64_t thirdSize;
        int fieldByFieldReads;
    };
    const Case kCases[] = {
        {"resident", Road::kResident, -1, -1, 0},
        {"read ahead", Road::kReadAhead, -1, -1, 0},
        {"one record not 4-aligned", Road::kResident, 2 * 28 + 2, -1, 1},
        {"one record of another size", Road::kResident, -1, 24, 1},
        {"in blocks", Road::kOneBlock, -1, -1, 5},
        {"in tiny blocks", Road::kTinyBlocks, -1, -1, 5},
    };
    for (const Case& c : kCases)
    {
        std::vector<StoredObject> objects;
        // The second record stores 0 in its bool, the fourth 0x80 and the others 1, so the copy
        // has to show a false, a true and a true stored as another value.
        for (int i = 1; i <= 5; ++i)
            objects.push_back(StoredObject {i, PlainRecordBytes(i, static_cast<uint8_t>(i == 2 ? 0 : i == 4 ? 0x80
                                                                                                            : 1))});
        objects[2].start = c.thirdStart;
        objects[2].size = c.thirdSize;
        if (c.thirdStart >= 0)
            for (size_t i = 3; i < objects.size(); ++i)
                objects[i].start = c.thirdStart + 28 * static_cast<int64_t>(i - 2) + 2;
        const PlainReadResult fieldByField = ReadRecords<FieldRecord>(BuildFile(kFieldRecordClassID, objects), c.road, false);
        EXPECT_EQ(5, fieldByField.fieldByFieldReads) << c.name;
        ASSERT_EQ(5u, fieldByField.values.size()) << c.name;
        EXPECT_EQ(1, fieldByField.values[3][7]) << c.name << ": a stored 0x80 reads as true";
        for (bool batched : {false, true})
        {
            const PlainReadResult plain = ReadRecords<PlainRecord>(BuildFile(kPlainRecordClassID, objects), c.road, batched);
            const std::string name = std::string(c.name) + (batched ? ", batched" : ", one by one");
            EXPECT_EQ(fieldByField.values, plain.values) << name;
            // Only the number of messages is compared, because a size mismatch names the class and
            // the two files hold different ones.
            EXPECT_EQ(fieldByField.messages.size(), plain.messages.size()) << name;
            EXPECT_EQ(c.fieldByFieldReads, plain.fieldByFieldReads) << name;
        }
    }
}

TEST_F(PlainReadTests, AClassThatDoesNotAnswerForItsReadHasNoPlan)
{
    // IntHolder's single int would make a plan, but the class does not say its read is plain.
    const std::vector<uint8_t> bytes = BuildFile(kIntHolderClassID, {{1, Int32Bytes(5)}, {2, Int32Bytes(6)}});
    const ReadResult result = ReadInts(bytes, Road::kResident);
    EXPECT_EQ((std::vector<int32_t> {5, 6}), result.values);
    SerializedFile* file = new SerializedFile();
    ASSERT_EQ(0, file->OpenForRead(new BlockReader(bytes, 7168, true), 0));
    IntHolder* holder = static_cast<IntHolder*>(TypeOf<IntHolder>()->factory(kMemBaseObject, kCreateObjectDefault));
    file->ReadObject(1, false, true, nullptr, nullptr, *holder);
    // Looked at after a read, so the type has been used once and still holds -1, which stands for
    // no plan.
    EXPECT_EQ(-1, file->GetTypes()[0].plainPlan);
    DestructAndFreeObject(holder);
    file->Release();

    // Nor does a class whose layout is each instance's own, whatever it answers.
    const std::vector<uint8_t> perInstance = BuildFile(kPerInstanceRecordClassID, {{1, PlainRecordBytes(1, 1)}, {2, PlainRecordBytes(2, 1)}});
    const PlainReadResult read = ReadRecords<PerInstanceRecord>(perInstance, Road::kResident, true);
    // Both records go through Transfer even though the bytes are resident, aligned and read in one
    // batch, the conditions under which PlainRecord is copied. The count of the second record, 2 *
    // 3 = 6, shows that they were really read.
    EXPECT_EQ(2, read.fieldByFieldReads);
    ASSERT_EQ(2u, read.values.size());
    EXPECT_EQ(6, read.values[1][1]);
}
