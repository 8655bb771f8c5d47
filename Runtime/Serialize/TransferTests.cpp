/*
 * Checks how values become bytes and come back through the transfer classes, and how file blocks
 * and mapped memory behave beneath them. A struct lists its fields once in a templated Transfer
 * method, and the transfer object passed in decides whether that list writes, reads, describes a
 * type tree or remaps ids. Two helpers turn a value into its tree and its bytes; a checked read
 * takes both, so they must come from the same stored value. Type conversions and held mappings
 * outlive the scopes that create them, so the tests that use them end them explicitly.
 */
#include "Runtime/Serialize/TransferFunctions.h"

#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MappedBytes.h"
#include "Runtime/Serialize/MemoryCacheReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
struct Axis
{
    // The serialized type name differs from the struct's: the root node of the tree reads
    // "InputAxis". StoredAxis declares the same name, so the two differ only in their fields.
    DECLARE_SERIALIZE(InputAxis)
    EngineString name;
    float gravity = 0;
    bool invert = false;
    dynamic_array<int32_t> keys;
};

template<class TransferFunction>
void Axis::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the byte order, since a plain binary read has no names to search
    // by. Reordering them changes the format.
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(invert, "invert");
    // The bool takes one byte, so without this the count of keys would start at offset 21 instead
    // of 24.
    transfer.Align();
    transfer.Transfer(keys, "keys");
}

// The same fields in another order, one renamed away and one of another type.
struct StoredAxis
{
    DECLARE_SERIALIZE(InputAxis)
    dynamic_array<int32_t> keys;
    bool invert = false;
    // Stored as an int where Axis wants a float, so a checked read needs a registered conversion
    // to fill that field.
    int32_t gravity = 0;
    EngineString name;
    // Axis has no field of this name, so a checked read into it must cope with stored data that
    // nobody asks for.
    float sensitivity = 0;
};

template<class TransferFunction>
void StoredAxis::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(keys, "keys");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(sensitivity, "sensitivity");
}

// Covers a bool on its own and bools as array elements. The int at the end shows whether the read
// is still in step after them.
struct Switches
{
    DECLARE_SERIALIZE(Switches)
    bool single = false;
    dynamic_array<bool> many;
    int32_t after = 0;
};

template<class TransferFunction>
void Switches::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(single, "single");
    transfer.Align();
    transfer.Transfer(many, "many");
    // No Align is needed before this: the array pads its own elements, so three bools take four
    // bytes.
    transfer.Transfer(after, "after");
}

// Copies the raw byte out of the bool. Comparing the bool itself could not tell a stored 2 from a
// 1, because a bool outside 0 and 1 has no defined value.
uint8_t StoredByteOf(const bool& value)
{
    uint8_t byte = 0;
    memcpy(&byte, &value, 1);
    return byte;
}

// Runs the value's own Transfer with a builder that records names, types and flags, so the tree
// follows the same field list as the bytes. The value is taken by non-const reference because the
// same method also serves reads.
template<class T>
TypeTree TreeOfValue(T& value)
{
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(value, "Base");
    return tree;
}

// Writes the value from offset 0 into a fresh array, so offsets in the result are also the
// alignment offsets.
template<class T>
dynamic_array<uint8_t> BytesOfValue(T& value, uint32_t options = 0)
{
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, options);
    write.Transfer(value, "Base");
    return bytes;
}
}

TEST(Transfer, BinaryRoundTripWithAlignment)
{
    Axis axis;
    axis.name = "Horizontal";
    axis.gravity = 3.5f;
    axis.invert = true;
    axis.keys.push_back(7);
    axis.keys.push_back(-9);
    dynamic_array<uint8_t> bytes = BytesOfValue(axis);
    // 4 + 10 + 2 padding, 4 float, 1 bool + 3 padding, 4 count + 8.
    EXPECT_EQ(36u, bytes.size());

    Axis copy;
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    read.Transfer(copy, "Base");
    EXPECT_FALSE(read.HasOverrun());
    EXPECT_STREQ("Horizontal", copy.name.c_str());
    EXPECT_FLOAT_EQ(3.5f, copy.gravity);
    EXPECT_TRUE(copy.invert);
    ASSERT_EQ(2u, copy.keys.size());
    EXPECT_EQ(-9, copy.keys[1]);

    // Twenty bytes end right after gravity (16 for the name, 4 for the float). The bool and the
    // count of keys lie past the end, so the read must flag the overrun and leave the array empty
    // instead of using a made-up count.
    BinaryReadTransfer truncated(bytes.data(), 20, 0);
    Axis partial;
    truncated.Transfer(partial, "Base");
    EXPECT_TRUE(truncated.HasOverrun());
    EXPECT_TRUE(partial.keys.empty());
}

TEST(Transfer, TypeTreeMarksVariableSizesAndAlignment)
{
    Axis axis;
    TypeTree tree = TreeOfValue(axis);
    EXPECT_STREQ("InputAxis", tree.Type(0));
    // A size of -1 means the size varies. The string and the array inside make the whole struct
    // variable too.
    EXPECT_EQ(-1, tree.Node(0).m_ByteSize);
    const int name = tree.FindChild(0, "m_Name");
    const int invert = tree.FindChild(0, "invert");
    const int keys = tree.FindChild(0, "keys");
    EXPECT_STREQ("string", tree.Type(name));
    EXPECT_EQ(-1, tree.Node(name).m_ByteSize);
    EXPECT_EQ(1, tree.Node(invert).m_ByteSize);
    // Align adds no node of its own. It marks the field transferred just before it, and the root
    // carries a flag saying that some child is aligned.
    EXPECT_TRUE(tree.Node(invert).m_MetaFlag & kAlignBytesMetaFlag);
    EXPECT_TRUE(tree.Node(0).m_MetaFlag & kAnyChildUsesAlignBytesMetaFlag);
    EXPECT_STREQ("vector", tree.Type(keys));
    EXPECT_EQ(4, tree.ChildCount(0));
    // Field indices count up in the order the fields were described.
    EXPECT_LT(tree.Node(name).m_Index, tree.Node(invert).m_Index);
}

TEST(Transfer, CheckedReadFindsFieldsInAnyOrderAndKeepsMissingOnes)
{
    StoredAxis stored;
    stored.keys.push_back(11);
    stored.keys.push_back(12);
    stored.invert = true;
    stored.gravity = 4;
    stored.name = "Vertical";
    // The tree and bytes describe StoredAxis while the destination is an Axis, so fields can be
    // matched only by name through the tree.
    TypeTree tree = TreeOfValue(stored);
    dynamic_array<uint8_t> bytes = BytesOfValue(stored);

    // Conversions are registered outside any single transfer, so one left from elsewhere would
    // change the outcome of the first read.
    UnregisterTypeConversion("int", "float");
    Axis axis;
    // Neither the default 0 nor the stored 4, so an untouched field can be told from one that was
    // reset or converted.
    axis.gravity = -1.0f;
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
    read.Transfer(axis, "Base");
    EXPECT_STREQ("Vertical", axis.name.c_str());
    EXPECT_TRUE(axis.invert);
    ASSERT_EQ(2u, axis.keys.size());
    EXPECT_EQ(12, axis.keys[1]);
    // "gravity" is stored as an int and no conversion is registered: left as it was.
    EXPECT_FLOAT_EQ(-1.0f, axis.gravity);

    RegisterTypeConversion("int", "float", [](void* destination, CheckedReadTransfer& transfer) {
        int32_t value = 0;
        // The converter takes the stored int from the transfer itself, then writes a float to the
        // destination, which is untyped here and must match the registered target type.
        transfer.ReadValue(&value, sizeof(value));
        *static_cast<float*>(destination) = static_cast<float>(value);
        return true;
    });
    // A new reader starts again at the first byte. Gravity is still -1 at this point, so a 4
    // afterwards can come only from the converter.
    CheckedReadTransfer converted(tree, bytes.data(), bytes.size(), 0);
    converted.Transfer(axis, "Base");
    UnregisterTypeConversion("int", "float");
    EXPECT_FLOAT_EQ(4.0f, axis.gravity);
}

// Booleans stored as any nonzero byte read as true, and every bool read holds 0 or 1.
TEST(Transfer, StoredBooleansReadAsZeroOrOneInEveryRead)
{
    Switches stored;
    stored.single = true;
    stored.many.push_back(true);
    stored.many.push_back(false);
    stored.many.push_back(true);
    stored.after = 99;
    TypeTree tree = TreeOfValue(stored);
    dynamic_array<uint8_t> bytes = BytesOfValue(stored);
    // single + 3 padding, count, 3 elements + 1 padding, after.
    ASSERT_EQ(16u, bytes.size());
    // Offset 0 is the single bool, 4 to 7 the count, 8 to 10 the elements and 12 the int. The
    // values 0x02 and 0x80 have their lowest bit clear, so testing only that bit would read them
    // as false.
    bytes[0] = 0x02;
    bytes[8] = 0xff;
    bytes[10] = 0x80;

    auto expectNormalised = [](const Switches& read, const char* kind) {
        EXPECT_EQ(1, StoredByteOf(read.single)) << kind;
        // The size check comes before the indexing. A failure here leaves only this lambda, so the
        // other kind of read is still tried.
        ASSERT_EQ(3u, read.many.size()) << kind;
        EXPECT_EQ(1, StoredByteOf(read.many[0])) << kind;
        EXPECT_EQ(0, StoredByteOf(read.many[1])) << kind;
        EXPECT_EQ(1, StoredByteOf(read.many[2])) << kind;
        EXPECT_EQ(99, read.after) << kind;
    };
    Switches binary;
    BinaryReadTransfer binaryRead(bytes.data(), bytes.size(), 0);
    binaryRead.Transfer(binary, "Base");
    expectNormalised(binary, "binary");

    Switches checked;
    CheckedReadTransfer checkedRead(tree, bytes.data(), bytes.size(), 0);
    checkedRead.Transfer(checked, "Base");
    expectNormalised(checked, "checked");
}

// An Axis holds no object references, so walking it must not call the id functor at all. The rest
// checks how nested meta flags combine.
TEST(Transfer, RemapVisitsNothingInPlainFields)
{
    struct Counter : GenerateIDFunctor
    {
        int32_t GenerateInstanceID(int32_t id, uint32_t) override
        {
            ++calls;
            return id;
        }
        int calls = 0;
    } counter;
    Axis axis;
    RemapPPtrTransfer remap(0, true, &counter);
    remap.Transfer(axis, "Base");
    EXPECT_EQ(0, counter.calls);
    remap.PushMetaFlag(0x40);
    remap.PushMetaFlag(0x1);
    // Pushed flags add to those already in force: 0x40 and then 0x1 give 0x41, and one pop returns
    // to 0x40.
    EXPECT_EQ(0x41u, remap.GetMetaFlags());
    remap.PopMetaFlag();
    EXPECT_EQ(0x40u, remap.GetMetaFlags());
    remap.PopMetaFlag();
    // One pop more than there were pushes: with nothing left to undo, the flags stay at 0.
    remap.PopMetaFlag();
    EXPECT_EQ(0u, remap.GetMetaFlags());
}

// Nesting deeper than the flags the transfer keeps in itself comes back out level by level.
TEST(Transfer, RemapMetaFlagsNestedTwentyDeepUnwindInOrder)
{
    struct Identity : GenerateIDFunctor
    {
        int32_t GenerateInstanceID(int32_t id, uint32_t) override { return id; }
    } identity;
    RemapPPtrTransfer remap(0, false, &identity);
    std::vector<uint32_t> seen;
    for (uint32_t level = 0; level < 20; ++level)
    {
        // Each level adds a bit of its own, so the combined value identifies the depth: after
        // level 2 it is 7, after level 19 it is 0xFFFFF.
        remap.PushMetaFlag(1u << level);
        seen.push_back(remap.GetMetaFlags());
    }
    EXPECT_EQ((1u << 20) - 1, remap.GetMetaFlags());
    // The decrement sits in the condition because the counter is unsigned: the body sees 19 down
    // to 0, and the loop ends without testing for a negative value.
    for (uint32_t level = 20; level-- > 0;)
    {
        EXPECT_EQ(seen[level], remap.GetMetaFlags()) << level;
        remap.PopMetaFlag();
    }
    EXPECT_EQ(0u, remap.GetMetaFlags());
    remap.PopMetaFlag();
    EXPECT_EQ(0u, remap.GetMetaFlags());
}
// A layer mask stored in its first (16-bit) form widens when bit 5 is set; the current form reads
// as stored.
TEST(Transfer, AFirstFormLayerMaskWithBitFiveReadsItsUpperHalfSet)
{
    struct Case
    {
        int16_t version;
        uint32_t stored;
        uint32_t read;
    };
    // Version 1 with bit 5 (0x20) gains the upper half, version 1 with only bit 4 (0x10) does not,
    // and version 2 keeps 0x20 unchanged. Both the version and the bit must match for the
    // widening.
    const Case cases[] = {{1, 0x20u, 0xFFFF0020u}, {1, 0x10u, 0x10u}, {2, 0x20u, 0x20u}};
    for (const Case& c : cases)
    {
        BitField stored;
        stored.m_Bits = c.stored;
        TypeTree tree = TreeOfValue(stored);
        // The tree is built with the current version, so it is overwritten at the root to present
        // the data as older. The reader learns the version from the tree, not from the bytes.
        tree.Node(0).m_Version = c.version;
        dynamic_array<uint8_t> bytes = BytesOfValue(stored);
        BitField mask;
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
        read.Transfer(mask, "Base");
        EXPECT_EQ(c.read, mask.m_Bits) << c.version << " " << c.stored;
    }
}

namespace
{
// The adopter of the mapped-bytes read: keeps what it is handed, or refuses.
struct Adopter
{
    bool takes = true;
    MappedBytes bytes;
    std::vector<uint8_t> placed;

    // The return value says whether the bytes are taken. When they are, the mapping changes hands:
    // it is copied here and the caller's copy is cleared, so only one side will release it.
    static bool Adopt(void* context, uint32_t, MappedBytes* bytes)
    {
        Adopter& adopter = *static_cast<Adopter*>(context);
        if (adopter.takes && bytes != nullptr)
        {
            adopter.bytes = *bytes;
            *bytes = MappedBytes {};
        }
        return adopter.takes;
    }
    // Supplies the buffer for the route without a mapping. The pointer stays valid only until the
    // vector is resized again.
    static void* Place(void* context, uint32_t count)
    {
        Adopter& adopter = *static_cast<Adopter*>(context);
        adopter.placed.resize(count);
        return adopter.placed.data();
    }
};
}

// Large typeless bytes of a file on disk may come as its mapped pages, their tail inside the
// file; everything else (small bytes, a refusing adopter, a tail past the file's end, bytes in
// memory) is placed and read. Either way the fields after them read the same.
TEST(Transfer, LargeTypelessBytesOfAFileComeMappedOrPlacedAndTheReadGoesOn)
{
    struct Case
    {
        const char* name;
        uint32_t size;
        bool takes;
        // Bytes that must still lie inside the file after the data. With 40000 bytes the data ends
        // at 40007 and the file at 40012, so a tail of 4 fits and one of 64 does not.
        size_t tail;
        bool fromMemory;
        bool mapped;
    };
    const Case cases[] = {
        {"large", 40000, true, 0, false, true},
        {"large with a tail inside the file", 40000, true, 4, false, true},
        {"small", 1000, true, 0, false, false},
        {"refused", 40000, false, 0, false, false},
        {"tail past the end", 40000, true, 64, false, false},
        {"in memory", 40000, true, 0, true, false},
    };
    // The process id keeps runs going on at the same time from sharing one file.
    const std::string path = (std::filesystem::temp_directory_path() / ("typeless-map-" + std::to_string(::getpid()))).string();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // 3 bytes before, the count, the bytes padded to a multiple of 4 from the file's start, a marker.
        std::vector<uint8_t> data(3, 0xEE);
        const uint8_t* count = reinterpret_cast<const uint8_t*>(&c.size);
        data.insert(data.end(), count, count + 4);
        // The product alone repeats every 256 bytes. The second term shifts it for each 4096-byte
        // stretch, so a page taken from the wrong place shows up.
        for (uint32_t i = 0; i < c.size; ++i)
            data.push_back(uint8_t(i * 13 + i / 4096));
        // Padding counts from the start of the file, not from offset 3 where the read begins: 3 +
        // 4 + 40000 is 40007, so one byte is added.
        while (data.size() % 4 != 0)
            data.push_back(0);
        const uint32_t marker = 0xC0FFEE42;
        data.insert(data.end(), reinterpret_cast<const uint8_t*>(&marker), reinterpret_cast<const uint8_t*>(&marker) + 4);
        {
            // The inner scope closes the stream, so the bytes are flushed before the reader opens
            // the file.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        }
        const std::vector<uint8_t> expected(data.begin() + 7, data.begin() + 7 + c.size);
        Adopter adopter;
        adopter.takes = c.takes;
        FileCacherRead file(kMemTempAlloc, path.c_str(), 4096);
        ASSERT_TRUE(file.IsOpen());
        dynamic_array<uint8_t> held(kMemTempAlloc);
        held.assign(data.data(), data.data() + data.size());
        MemoryCacheReader memory(held);
        // The cast gives both branches the common base type, so the same read runs over either
        // source.
        CacheReaderBase& reader = c.fromMemory ? static_cast<CacheReaderBase&>(memory) : file;
        BinaryReadTransfer read(reader, 3, data.size() - 3, 0);
        // The count is returned whichever route the bytes took, including when the adopter
        // refuses.
        EXPECT_EQ(read.TransferTypelessDataAdopted(&Adopter::Adopt, c.tail, &Adopter::Place, &adopter), c.size);
        uint32_t after = 0;
        // Reads correctly only if the transfer moved past both the bytes and their padding.
        read.Transfer(after, "marker");
        EXPECT_EQ(after, marker);
        EXPECT_FALSE(read.HasOverrun());
        read.Finish();
        EXPECT_EQ(adopter.bytes.base != nullptr, c.mapped);
        if (c.mapped)
        {
            EXPECT_EQ(std::vector<uint8_t>(adopter.bytes.data, adopter.bytes.data + c.size), expected);
            // A write stays in this process: the file keeps its bytes.
            adopter.bytes.data[0] ^= 0xFF;
            std::ifstream in(path, std::ios::binary);
            const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(stored, data);
            // The adopter owns the mapping, so it has to be released here. Releasing also clears
            // the base, which marks the record as empty.
            ReleaseMappedBytes(adopter.bytes);
            EXPECT_EQ(adopter.bytes.base, nullptr);
        }
        else
            EXPECT_EQ(adopter.placed, expected);
    }
    std::remove(path.c_str());
}

// Released under a hold, mappings stay readable until they are unmapped together; adjacent ones
// (a length short of whole pages still covers its last page) go with their run, a lone one alone.
// Without a hold, or on a thread that holds none, a release unmaps at once.
TEST(Transfer, HeldMappedReleasesStayMappedUntilUnmappedTogether)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // msync fails for an address range that is not mapped, so this probes a page without touching
    // it and risking a crash.
    auto mapped = [page](void* at) { return msync(at, page, MS_ASYNC) == 0; };
    auto map = [](size_t length) {
        void* bytes = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return bytes == MAP_FAILED ? nullptr : static_cast<uint8_t*>(bytes);
    };
    // A single mapping of three pages guarantees that its pieces are adjacent, which separate
    // mappings would not.
    uint8_t* run = map(3 * page);
    uint8_t* lone = map(page);
    ASSERT_NE(run, nullptr);
    ASSERT_NE(lone, nullptr);
    // The pieces of the run are listed out of order, and the first page is given 100 bytes short.
    // Joining them therefore needs both sorting and rounding up to whole pages.
    std::vector<MappedBytes> pieces = {{run + 2 * page, page, run + 2 * page}, {run, page - 100, run}, {run + page, page, run + page}, {lone, page, lone}};
    {
        const MappedReleaseHold held;
        for (MappedBytes& piece : pieces)
        {
            ReleaseMappedBytes(piece);
            EXPECT_EQ(piece.base, nullptr);
        }
        MappedBytes elsewhere {map(page), page, nullptr};
        // The address is saved first because the release clears the base.
        void* other = elsewhere.base;
        // The hold belongs to the thread that created it, so a release on another thread unmaps at
        // once. The join makes sure it has happened before the probe.
        std::thread([&elsewhere] { ReleaseMappedBytes(elsewhere); }).join();
        EXPECT_FALSE(mapped(other));
    }
    // The hold has already gone out of scope, yet the pages remain: ending a hold does not unmap
    // them, only the explicit call below does.
    for (uint8_t* at : {run, run + page, run + 2 * page, lone})
        EXPECT_TRUE(mapped(at));
    UnmapHeldReleases();
    for (uint8_t* at : {run, run + page, run + 2 * page, lone})
        EXPECT_FALSE(mapped(at));
    MappedBytes plain {map(page), page, nullptr};
    void* at = plain.base;
    ReleaseMappedBytes(plain);
    EXPECT_FALSE(mapped(at));
}

// The file reader of serialized files, with the loader's 7168-byte blocks: a value across the
// edge of two blocks reads whole, the last block is short and a block past the end is empty.
TEST(FileCacherRead, AValueAcrossTheBlockEdgeReadsWholeAndABlockPastTheEndIsEmpty)
{
    constexpr size_t kBlock = 7168;
    // One full block and 100 bytes more, so the second block is short.
    std::vector<uint8_t> data(kBlock + 100);
    // Block 1 starts 28 higher than block 0 because of the second term (7168 / 256). Without it
    // both blocks would begin with the same bytes and a mix-up could go unnoticed.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7 + i / 256);
    const uint32_t straddling = 0x11223344;
    // Two bytes fall at the end of block 0 and two at the start of block 1. The copy goes through
    // memcpy because the offset, 7166, is not aligned for a 32-bit value.
    std::memcpy(data.data() + kBlock - 2, &straddling, 4);
    const std::string path = (std::filesystem::temp_directory_path() / ("file-cacher-" + std::to_string(::getpid()))).string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    }
    {
        FileCacherRead file(kMemTempAlloc, path.c_str(), kBlock);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(data.size(), file.GetFileLength());
        // The range is exactly the four bytes of the value, so reading even one byte more would
        // count as an overrun.
        BinaryReadTransfer read(file, kBlock - 2, 4, 0);
        uint32_t value = 0;
        read.Transfer(value, "value");
        EXPECT_FALSE(read.HasOverrun());
        read.Finish();
        EXPECT_EQ(straddling, value);

        const uint8_t* start = nullptr;
        const uint8_t* end = nullptr;
        file.LockCacheBlock(1, start, end);
        // The length is asserted first so that the comparison below cannot run past a shorter
        // block.
        ASSERT_EQ(100, end - start);
        EXPECT_EQ(0, std::memcmp(start, data.data() + kBlock, 100));
        file.UnlockCacheBlock(1);
        file.LockCacheBlock(0, start, end);
        ASSERT_EQ(ptrdiff_t(kBlock), end - start);
        EXPECT_EQ(0, std::memcmp(start, data.data(), kBlock));
        file.UnlockCacheBlock(0);
        // Block 2 would begin at 14336, beyond the 7268 bytes of the file. Locking it gives an
        // empty range, and the lock is still paired with an unlock.
        file.LockCacheBlock(2, start, end);
        EXPECT_EQ(start, end);
        file.UnlockCacheBlock(2);
    }
    std::remove(path.c_str());
}
