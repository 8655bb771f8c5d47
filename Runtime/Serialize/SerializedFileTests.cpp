/*
 * Checks the reading of serialized files, and the name storage of type trees, against bytes whose
 * meaning is known. A typical test builds an image, passes it to Open, looks at the tables and
 * then reads objects into a fresh holder. The fixture has one file open at a time, so whatever
 * must outlive the next Open is copied first. The order of reads matters too: the first read of a
 * type settles how its later objects are read, and layoutState and the checked flag show the
 * outcome. Open gives 0 for a file that opened, -1 for a refused one and 1 for a format that is
 * too new.
 */
#include "Runtime/Serialize/SerializedFileTesting.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/CommonStringTable.h"

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Files here are built byte by byte from the format's tables, independently of any writer.
namespace
{
// Holds at most one SerializedFile. A refused file stays in the member as well, and is released by
// the next Close like one that opened.
class SerializedFileTests : public SerializeTest
{
protected:
    // Closes the previous file first, since the pointer is overwritten below and its reference
    // would be lost. The result is that of OpenForRead, so a test can tell the kinds of refusal
    // apart.
    int Open(const std::vector<uint8_t>& bytes, uint32_t options = 0)
    {
        Close();
        const std::string path = WriteFile("file" + std::to_string(files.size()), bytes);
        file = new SerializedFile();
        return file->OpenForRead(path.c_str(), nullptr, options);
    }
    // Clearing the pointer after the release lets Open and TearDown both call this without
    // releasing a file twice, and a test that opened nothing passes through.
    void Close()
    {
        if (file != nullptr)
            file->Release();
        file = nullptr;
    }
    // The file goes first, while what the base class set up is still there.
    void TearDown() override
    {
        Close();
        SerializeTest::TearDown();
    }
    // Reads into a new IntHolder whose value is preset to -1, so a result of -1 means that the
    // read stored nothing, as for a path ID the file does not have. The layout used is reported
    // through checked when the caller asks for it.
    int32_t ReadValue(int64_t pathID, bool* checked = nullptr)
    {
        IntHolder* holder = static_cast<IntHolder*>(TypeOf<IntHolder>()->factory(kMemBaseObject, kCreateObjectDefault));
        holder->m_Value = -1;
        file->ReadObject(pathID, false, true, nullptr, checked, *holder);
        // Copied out because the holder is freed before the return.
        const int32_t value = holder->m_Value;
        DestructAndFreeObject(holder);
        return value;
    }
    SerializedFile* file = nullptr;
};
}

TEST(CommonStringTable, OffsetsAreTheFormatsOnes)
{
    // Offsets count bytes with each name's NUL: Array at 49 takes 6 bytes, so Base starts at 55.
    // Stored files refer to names by these numbers, so a name that moved would make them read
    // wrongly. The list is a sample, with gaps between many of its entries.
    const std::pair<int32_t, const char*> kTable[] = {
        {0, "AABB"},
        {5, "AnimationClip"},
        {49, "Array"},
        {55, "Base"},
        {106, "data"},
        {183, "Generic Nubo"},
        {222, "int"},
        {231, "long long"},
        {263, "NuboBehaviour"},
        {288, "m_ByteSize"},
        {307, "m_EditorClassIdentifier"},
        {427, "m_Name"},
        {490, "m_Script"},
        {536, "Object"},
        {633, "PPtr<Object>"},
        {718, "PPtr<Transform>"},
        {741, "Quaternionf"},
        {795, "size"},
        {807, "SInt32"},
        {814, "SInt64"},
        {840, "string"},
        {894, "TypelessData"},
        {928, "UInt8"},
        {934, "unsigned int"},
        {981, "vector"},
        {997, "Vector3f"},
        {1015, "m_ScriptingClassIdentifier"},
        {1042, "Gradient"},
        {1051, "Type*"},
        {1083, "BoundsInt"},
    };
    for (const auto& [offset, name] : kTable)
        EXPECT_EQ(offset, CommonStringLookup(name)) << name;
    EXPECT_EQ(-1, CommonStringLookup("m_Value"));
    // BoundsInt starts at 1083 and has 9 letters, so its own NUL is at 1092 and this one follows
    // it, with no name starting here.
    EXPECT_EQ('\0', GetCommonStringTable()[1093]);
    TypeTree tree;
    // A common name answers its table offset with the top bit set and takes no room in the tree.
    // The first own name therefore still starts at 0, and its 7 letters and NUL put the next one
    // at 8.
    EXPECT_EQ(490u | kCommon, tree.StoreString("m_Script"));
    EXPECT_EQ(0u, tree.StoreString("m_Value"));
    EXPECT_EQ(8u, tree.StoreString("m_Other"));
    // Storing a name again finds the first copy and appends nothing.
    EXPECT_EQ(0u, tree.StoreString("m_Value"));
}

// Every name of the table answers its own place; a prefix, a longer name and the empty name
// are not in it.
TEST(CommonStringTable, EveryNameAnswersItsPlaceAndNothingElseMatches)
{
    const char* table = GetCommonStringTable();
    // Should a name occur twice in the table, only its first offset is expected from the lookup.
    std::set<std::string> seen;
    // Goes on by the length of each name and its NUL. Comparing offset + 1 with the size keeps the
    // closing NUL from being taken for an empty name.
    for (size_t offset = 0; offset + 1 < kCommonStringTableSize; offset += strlen(table + offset) + 1)
    {
        const std::string name(table + offset);
        // A copy: a pointer into the table is its own answer.
        if (seen.insert(name).second)
        {
            EXPECT_EQ(static_cast<int32_t>(offset), CommonStringLookup(name.c_str())) << name;
        }
    }
    // Guards against a walk that ends early and so compares next to nothing.
    EXPECT_GT(seen.size(), 100u);
    for (const char* absent : {"", "PPtr<", "int2", "Vector3", "BoundsInts", "m_Scripts", "zzz", "AAB"})
        EXPECT_EQ(-1, CommonStringLookup(absent)) << absent;
}

namespace
{
// The storing rule walked name by name: the offset of the first equal name of the buffer (its
// last name counted without a NUL too), else the end where the name is appended.
uint32_t FirstEqualNameOrEnd(const dynamic_array<char>& buffer, const char* text)
{
    const size_t length = strlen(text);
    for (size_t offset = 0; offset < buffer.size();)
    {
        // The length is limited to what is left of the buffer, because a last name without a NUL
        // would otherwise be measured past the end.
        const size_t entryLength = strnlen(buffer.data() + offset, buffer.size() - offset);
        if (entryLength == length && memcmp(buffer.data() + offset, text, length) == 0)
            return static_cast<uint32_t>(offset);
        // After a last name without a NUL this lands one past the size: 8 letters at 28 in a
        // buffer of 36 lead to 37. The loop ends there, and the size is returned rather than this
        // offset.
        offset += entryLength + 1;
    }
    return static_cast<uint32_t>(buffer.size());
}
}

// A tree's own names keep the storing rule at every size: each name stored again answers its
// first place, over hundreds of names, after the buffer is replaced by a stored one with
// repeated names and a last name without its NUL (which a name appended after it lengthens),
// after a copy and after a reset.
TEST(CommonStringTable, ATreesOwnNamesAnswerTheirFirstPlaceAtEverySize)
{
    std::vector<std::string> names;
    // Numbers repeat after 250 while the suffix follows a cycle of 3, which gives both kinds of
    // neighbours. Indexes 1 and 251 both give m_Field1x, a true repeat, while 0 and 250 give
    // m_Field0 and m_Field0x, where one name is the start of the other.
    for (int i = 0; i < 400; ++i)
        names.push_back("m_Field" + std::to_string(i % 250) + (i % 3 == 0 ? "" : "x"));
    // The empty name has to follow the same rule as the others.
    names.push_back("");
    // Compares each stored name with the plain walk above. In the second round every name is
    // already there, so nothing may be appended.
    const auto storeAll = [&names](TypeTree& tree, const char* what) {
        for (int round = 0; round < 2; ++round)
            for (const std::string& name : names)
            {
                // Worked out before the call, which may append the name and so change the end. The
                // const buffer is used so that looking at it does not go through the mutable
                // access.
                const uint32_t expected = FirstEqualNameOrEnd(std::as_const(tree).StringBuffer(), name.c_str());
                EXPECT_EQ(expected, tree.StoreString(name.c_str())) << what << ": " << name;
            }
    };
    TypeTree tree;
    storeAll(tree, "built");
    // Two entries of 10 bytes and one of 8 put m_Field9 at 28. Leaving off the literal's own NUL
    // makes 36 bytes, with the last name unterminated.
    static const char kStored[] = "m_Field7x\0m_Field7x\0m_Other\0m_Field9";
    tree.StringBuffer().assign(kStored, kStored + sizeof kStored - 1);
    // Offsets learned while the tree was built no longer hold once the buffer is replaced. The
    // repeated name must answer its first copy, and the last name is found although no NUL ends
    // it.
    EXPECT_EQ(0u, tree.StoreString("m_Field7x"));
    EXPECT_EQ(28u, tree.StoreString("m_Field9"));
    // Appended straight after the unterminated m_Field9, so from 28 on the bytes now read
    // m_Field9m_Tail, and the next line finds that as one name.
    EXPECT_EQ(sizeof kStored - 1, tree.StoreString("m_Tail"));
    EXPECT_EQ(28u, tree.StoreString("m_Field9m_Tail"));
    // m_Field9 is no longer a name of its own after the append above, so storing it here has to
    // add it again.
    storeAll(tree, "stored");
    TypeTree copy(tree);
    storeAll(copy, "copied");
    // The copy already held every name, so storing them all again must leave both buffers the same
    // size.
    EXPECT_EQ(std::as_const(copy).StringBuffer().size(), std::as_const(tree).StringBuffer().size());
    tree.Reset();
    // This name was stored before the reset at another place. It must come back as 0, not as the
    // offset it had in the old buffer.
    EXPECT_EQ(0u, tree.StoreString("m_Field3x"));
    storeAll(tree, "reset");
}

TEST_F(SerializedFileTests, Format17OpensAndReadsInDeclarationOrderWhenTheLayoutMatches)
{
    ASSERT_EQ(0, Open(BuildFile(FileSpec())));
    EXPECT_EQ(9, file->GetTargetPlatform());
    EXPECT_TRUE(file->HasTypeTrees());
    ASSERT_EQ(1u, file->GetObjects().size());
    EXPECT_EQ(5, file->GetObjects()[0].pathID);
    EXPECT_EQ(TypeOf<IntHolder>(), file->StoredClassOf(5));
    ASSERT_EQ(1u, file->GetExternals().size());
    EXPECT_EQ(EngineString("library/other.assets"), file->GetExternals()[0].pathName);
    EXPECT_EQ(3, file->GetExternals()[0].type);
    EXPECT_EQ(9u, file->GetExternals()[0].guid[0]);
    // Preset to the opposite of what is expected, so the false below must have been written by the
    // read.
    bool checked = true;
    EXPECT_EQ(42, ReadValue(5, &checked));
    EXPECT_FALSE(checked);
    // 0 stands for a stored layout equal to the one in the code, which is what allows the read in
    // declaration order.
    EXPECT_EQ(0, file->GetTypes()[0].layoutState);
    // The file has no object 6, so the holder keeps its preset value.
    EXPECT_EQ(-1, ReadValue(6));
}

// The first read of a type decides its road once; every later object of the type must still
// get what that road gives: the checked read and its flag, the tree used, the persistent flag
// asked for and a built-in file's hide flags.
TEST_F(SerializedFileTests, LaterObjectsOfATypeGetWhatTheFirstOneGot)
{
    // How the file is built and opened, followed by what each read of it must report.
    struct Case
    {
        const char* name;
        bool bigEndian;
        bool typeTrees;
        uint32_t options;
        bool checked;
        uint32_t hideFlags;
    };
    // The big-endian file has the same layout as the first one, yet its reads are checked ones
    // because the bytes have to be swapped. Without type trees there is nothing to compare with,
    // and the object is read in declaration order.
    const Case kCases[] = {
        {"layout as stored", false, true, 0, false, 0},
        {"big-endian", true, true, 0, true, 0},
        {"without type trees", false, false, 0, false, 0},
        {"built-in resources", false, true, kBuiltinResourcesFile, false, 63},
    };
    for (const Case& c : kCases)
    {
        FileSpec fileSpec;
        fileSpec.bigEndian = c.bigEndian;
        fileSpec.typeTrees = c.typeTrees;
        ASSERT_EQ(0, Open(BuildFile(fileSpec), c.options)) << c.name;
        IntHolder* holder = static_cast<IntHolder*>(TypeOf<IntHolder>()->factory(kMemBaseObject, kCreateObjectDefault));
        // The first pass settles the way the type is read and the other three use it. Value and
        // hide flags are put back each time, so that a pass cannot succeed on what the one before
        // left in the shared holder.
        for (int read = 0; read < 4; ++read)
        {
            holder->m_Value = -1;
            holder->SetHideFlags(0);
            // Alternates between reads, so a persistent flag remembered from the first object
            // would show up in the second.
            const bool persistent = read % 2 == 0;
            const TypeTree* tree = nullptr;
            // Starts as the opposite of the expected flag, so a read that leaves it alone fails.
            bool checked = !c.checked;
            file->ReadObject(5, false, persistent, &tree, &checked, *holder);
            EXPECT_EQ(42, holder->m_Value) << c.name << " read " << read;
            EXPECT_EQ(c.checked, checked) << c.name << " read " << read;
            EXPECT_EQ(file->GetTypes()[0].tree, tree) << c.name << " read " << read;
            EXPECT_EQ(persistent, holder->IsPersistent()) << c.name << " read " << read;
            EXPECT_EQ(c.hideFlags, holder->GetHideFlags()) << c.name << " read " << read;
        }
        DestructAndFreeObject(holder);
    }
}

TEST_F(SerializedFileTests, BigEndianFileGivesTheSameTables)
{
    FileSpec fileSpec;
    ASSERT_EQ(0, Open(BuildFile(fileSpec)));
    // Entry and tree are copied by value because the next Open releases the file they come from.
    // The reference further down is enough for the second file, as it is last used before another
    // Open.
    const ObjectEntry little = file->GetObjects()[0];
    const TypeTree littleTree = *file->GetTypes()[0].tree;
    fileSpec.bigEndian = true;
    ASSERT_EQ(0, Open(BuildFile(fileSpec)));
    EXPECT_TRUE(file->IsBigEndian());
    const ObjectEntry& big = file->GetObjects()[0];
    EXPECT_EQ(little.pathID, big.pathID);
    EXPECT_EQ(little.byteStart, big.byteStart);
    EXPECT_EQ(little.byteSize, big.byteSize);
    EXPECT_TRUE(IsEqual(littleTree.Root(), file->GetTypes()[0].tree->Root()));
    EXPECT_EQ(9u, file->GetExternals()[0].guid[0]);
    // Same layout in the other byte order: read field by field, swapped.
    bool checked = false;
    EXPECT_EQ(42, ReadValue(5, &checked));
    EXPECT_TRUE(checked);
    // With no stored tree the byte order alone has to bring about the swapping.
    fileSpec.typeTrees = false;
    ASSERT_EQ(0, Open(BuildFile(fileSpec)));
    EXPECT_EQ(42, ReadValue(5));
}

TEST_F(SerializedFileTests, WithoutTypeTreesTheEngineVersionMustMatch)
{
    // A file without trees can be read only by the layouts in the code, so its engine version has
    // to be the expected one.
    FileSpec fileSpec;
    fileSpec.typeTrees = false;
    ASSERT_EQ(0, Open(BuildFile(fileSpec)));
    EXPECT_EQ(42, ReadValue(5));

    fileSpec.engineVersion = "5.6.1f1";
    {
        // The capture has a block of its own, so it counts only the messages of this one refusal.
        ScopedLogCapture log;
        EXPECT_EQ(-1, Open(BuildFile(fileSpec)));
        ASSERT_EQ(1u, log.Messages().size());
        // The path of the file stands between the two checked parts and changes with the temporary
        // directory, so the message is compared in pieces.
        EXPECT_NE(std::string::npos, log.Messages()[0].find("\". Expected version: 2017.4.26f1. Actual version: 5.6.1f1."));
        EXPECT_EQ(0u, log.Messages()[0].find("Invalid serialized file version. File: \""));
    }
    // The same mismatch is accepted for built-in resources.
    EXPECT_EQ(0, Open(BuildFile(fileSpec), kBuiltinResourcesFile));
    fileSpec.engineVersion = "anything\n2";
    EXPECT_EQ(0, Open(BuildFile(fileSpec)));
}

TEST_F(SerializedFileTests, RefusalCases)
{
    // One capture covers the whole test: only the wrong build target logs a message, and the count
    // at the end shows that the other refusals are silent.
    ScopedLogCapture log;
    FileSpec other;
    other.platform = 7;
    EXPECT_EQ(-1, Open(BuildFile(other)));
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ("The file can not be loaded because it was created for another build target that is not compatible with this platform.\n"
              "Please make sure to build RurirIraziza using the build target platform that it is used by.\n"
              "File's Build target is: 7\n",
        log.Messages()[0]);

    std::vector<uint8_t> tooNew = BuildFile(FileSpec());
    // The header is big-endian and the version takes bytes 8 to 11, so byte 11 is its low byte. A
    // newer format gives 1 instead of -1, which lets a caller tell it from a damaged file.
    tooNew[11] = 18;
    EXPECT_EQ(1, Open(tooNew));
    std::vector<uint8_t> one = BuildFile(FileSpec());
    one[11] = 1;
    EXPECT_EQ(-1, Open(one));
    // One byte short of the 20-byte header.
    EXPECT_EQ(-1, Open(std::vector<uint8_t>(19, 0)));
    std::vector<uint8_t> badEndianness = BuildFile(FileSpec());
    // Byte 16 is the byte order flag, for which only 0 and 1 are valid.
    badEndianness[16] = 2;
    EXPECT_EQ(-1, Open(badEndianness));
    std::vector<uint8_t> invalidSize = BuildFile(FileSpec());
    // The first four bytes are the metadata size, here the largest 32-bit value.
    invalidSize[0] = invalidSize[1] = invalidSize[2] = invalidSize[3] = 0xFF;
    EXPECT_EQ(-1, Open(invalidSize));
    FileSpec spare;
    // The tables then end one byte before the metadata block does, and they have to fill it
    // exactly.
    spare.spareBytes = 1;
    EXPECT_EQ(-1, Open(BuildFile(spare)));
    // The metadata block reaching past the file.
    std::vector<uint8_t> longMetadata = BuildFile(FileSpec());
    // Second lowest byte of the metadata size. It was 0, so the size grows by 0x1000, or 4096
    // bytes, far more than the file holds.
    longMetadata[2] = 0x10;
    EXPECT_EQ(-1, Open(longMetadata));
    // An object reaching past the data.
    std::vector<uint8_t> truncated = BuildFile(FileSpec());
    // Low byte of the file size in the header. It is lowered together with the real size so that
    // the two still agree, and only the 4-byte object is left reaching one byte too far.
    truncated[7] -= 1;
    truncated.pop_back();
    EXPECT_EQ(-1, Open(truncated));
    EXPECT_EQ(1u, log.Messages().size());
}

// Before format 16 a file must list at least one type.
TEST_F(SerializedFileTests, AnOldFileWithoutTypesIsRefusedWithTheTypeMessage)
{
    // typeCountAt is the low byte of the little-endian type count: 20 header bytes, 12 for the
    // version text with its NUL and 4 for the platform make 36, and the flag from format 13 on
    // makes 37.
    struct Case
    {
        uint32_t version;
        size_t typeCountAt;
    };
    // The header, the engine version text and the platform, then the type-tree flag from 13 on.
    for (const Case& c : {Case {9, 36}, Case {13, 37}, Case {15, 37}})
    {
        SCOPED_TRACE(c.version);
        FileSpec layout;
        layout.version = c.version;
        std::vector<uint8_t> bytes = BuildFile(layout);
        // The untouched file has to open first, so that the later refusal can only come from the
        // changed count.
        ASSERT_EQ(0, Open(bytes));
        // Makes sure that the offset really meets the count before it is overwritten.
        ASSERT_EQ(1u, bytes[c.typeCountAt]);
        bytes[c.typeCountAt] = 0;
        ScopedLogCapture log;
        EXPECT_EQ(-1, Open(bytes));
        ASSERT_EQ(1u, log.Messages().size());
        EXPECT_EQ("Unable to load type information from this file.", log.Messages()[0]);
    }
}

// Formats 15 and 16 store the stripped flag with each object: two objects of one type must agree.
TEST_F(SerializedFileTests, ObjectsOfOneTypeThatDisagreeOnStrippingRefuseTheFile)
{
    // Builds a format 15 file with objects 5 and 6 of one type, each 4 bytes long and with its own
    // stripped flag. The metadata is written by hand because Metadata lists a single object.
    auto build = [](uint8_t firstStripped, uint8_t secondStripped) {
        ByteWriter m;
        m.Text("2017.4.26f1").I32(9).U8(1).I32(1).I32(kIntHolderClassID).U32(1).U32(2).U32(3).U32(4);
        WriteIntHolderBlob(m);
        m.I32(2);
        const uint8_t stripped[] = {firstStripped, secondStripped};
        for (int i = 0; i < 2; ++i)
        {
            // Aligned for each object, since an entry ends with a single byte and leaves the next
            // one at an uneven place.
            m.AlignFrom(0).I64(5 + i);
            m.U32(static_cast<uint32_t>(4 * i)).U32(4).I32(kIntHolderClassID).I16(static_cast<int16_t>(kIntHolderClassID)).I16(-1).U8(stripped[i]);
        }
        m.I32(0).I32(1).Text("").U32(9).U32(8).U32(7).U32(6).I32(3).Text("library/other.assets").Text("");
        ByteWriter f;
        f.bigEndian = true;
        const uint32_t dataOffset = static_cast<uint32_t>((20 + m.Size() + 15) / 16 * 16);
        f.U32(static_cast<uint32_t>(m.Size())).U32(dataOffset + 8).U32(15).U32(dataOffset).U8(0).Zeros(3).Raw(m.bytes);
        f.Zeros(dataOffset - f.Size());
        // Only the header is big-endian; the object data follows the file's flag, which says
        // little-endian here.
        f.bigEndian = false;
        f.I32(41).I32(42);
        return f.bytes;
    };
    // Flags that agree are accepted even when set, and reading object 6 shows that the second
    // entry was understood.
    ASSERT_EQ(0, Open(build(1, 1)));
    EXPECT_EQ(42, ReadValue(6));
    ScopedLogCapture log;
    EXPECT_EQ(-1, Open(build(0, 1)));
    ASSERT_EQ(1u, log.Messages().size());
    // Searching backwards from position 0 can match only at the start, so this tests how the
    // message begins.
    EXPECT_EQ(0u, log.Messages()[0].rfind("Invalid serialized file. File: \"", 0)) << log.Messages()[0];
}

TEST_F(SerializedFileTests, EveryFormatVersionOpensInBothByteOrders)
{
    // Covers both tree forms and each change of the tables on the way, with the same expected
    // result for all formats.
    for (uint32_t version = 2; version <= 17; ++version)
        for (bool bigEndian : {false, true})
        {
            FileSpec fileSpec;
            fileSpec.version = version;
            fileSpec.bigEndian = bigEndian;
            ASSERT_EQ(0, Open(BuildFile(fileSpec))) << version << " " << bigEndian;
            ASSERT_EQ(1u, file->GetObjects().size());
            EXPECT_EQ(5, file->GetObjects()[0].pathID);
            EXPECT_EQ(TypeOf<IntHolder>(), file->StoredClassOf(5)) << version;
            // The start is relative to the data in the stored entry but absolute here. Data begins
            // on a multiple of 16 from format 9 on, and right behind the 20-byte header before
            // that.
            EXPECT_EQ(version >= 9 ? 0u : 20u, version >= 9 ? file->GetObjects()[0].byteStart % 16 : file->GetObjects()[0].byteStart) << version;
            // Externals carry a type only from format 5 on, so older files give 0.
            EXPECT_EQ(version >= 5 ? 3 : 0, file->GetExternals()[0].type);
            EXPECT_TRUE(IsEqual(file->GetTypes()[0].tree->Root(), file->GetTypes()[0].tree->Root()));
            EXPECT_STREQ("m_Value", file->GetTypes()[0].tree->Name(1)) << version;
            EXPECT_EQ(42, ReadValue(5)) << version;
        }
}

TEST_F(SerializedFileTests, Format14AlignsPathIDsFromTheMetadataStart)
{
    FileSpec fileSpec;
    fileSpec.version = 14;
    // Each text is one byte shorter than the one before, which moves the object entry and changes
    // the padding in front of its path ID.
    for (const char* engineVersion : {"2017.4.26f1", "2017.4.26f", "2017.4.26"})
    {
        fileSpec.engineVersion = engineVersion;
        // Needs more than 32 bits: cut to its low half it would come back as 2.
        fileSpec.pathID = 0x100000002ll;
        ASSERT_EQ(0, Open(BuildFile(fileSpec))) << engineVersion;
        EXPECT_EQ(0x100000002ll, file->GetObjects()[0].pathID);
    }
}

TEST_F(SerializedFileTests, RecursiveTreesAreLimitedInDepthAndWidth)
{
    // With depth 49 and one child the chain fills levels 0 to 48 and the leaf is at 49.
    auto build = [](int depth, uint32_t children) {
        ByteWriter w;
        // A chain of nested nodes, the last one with the given number of leaf children.
        for (int level = 0; level < depth; ++level)
        {
            w.Text(level == 0 ? "IntHolder" : "Inner").Text(level == 0 ? "Base" : "inner").I32(-1).I32(0).I32(0).I32(1).U32(0);
            // The child count ends a node and its children follow at once, so each link announces
            // one child and the last one announces the leaves.
            w.U32(level + 1 < depth ? 1 : children);
        }
        for (uint32_t i = 0; i < children; ++i)
            w.Text("int").Text("leaf").I32(4).I32(0).I32(0).I32(1).U32(0).U32(0);
        return w.bytes;
    };
    // Wraps a tree in a format 9 file without objects or externals. The data offset is then also
    // the file size, and nothing but the tree can decide whether the file opens.
    auto file9 = [&](const std::vector<uint8_t>& tree) {
        ByteWriter m;
        m.Text("2017.4.26f1").I32(9).I32(1).I32(kIntHolderClassID).Raw(tree).I32(0).I32(0).I32(0).Text("");
        ByteWriter f;
        f.bigEndian = true;
        const uint32_t dataOffset = static_cast<uint32_t>(20 + m.Size());
        f.U32(static_cast<uint32_t>(m.Size())).U32(dataOffset).U32(9).U32(dataOffset).U8(0).Zeros(3).Raw(m.bytes);
        return f.bytes;
    };
    ScopedLogCapture log;
    // Levels 0 to 49 read; a node at level 50 does not.
    ASSERT_EQ(0, Open(file9(build(49, 1))));
    EXPECT_EQ(50, file->GetTypes()[0].tree->NodeCount());
    EXPECT_EQ(49, file->GetTypes()[0].tree->Node(49).m_Level);
    EXPECT_TRUE(log.Messages().empty());
    // One more link puts the leaf at level 50.
    EXPECT_EQ(-1, Open(file9(build(50, 1))));
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ("Fatal error while reading file. Header is invalid!", log.Messages()[0]);
    // The width is limited for each node: 5000 children are read and one more refuses the file.
    ASSERT_EQ(0, Open(file9(build(1, 5000))));
    EXPECT_EQ(-1, Open(file9(build(1, 5001))));
    // One message from the tree that was too deep and one from the tree that was too wide.
    EXPECT_EQ(2u, log.Messages().size());
}

TEST_F(SerializedFileTests, RecursiveFormRenamesSInt32AndBlobFormKeepsIt)
{
    ByteWriter tree;
    // The recursive form stores type names as text, and SInt32 is turned into int while it is
    // read.
    WriteIntHolderRecursive(tree, 9, "SInt32");
    ByteWriter m;
    m.Text("2017.4.26f1").I32(9).I32(1).I32(kIntHolderClassID).Raw(tree.bytes).I32(0).I32(0).I32(0).Text("");
    ByteWriter f;
    f.bigEndian = true;
    const uint32_t dataOffset = static_cast<uint32_t>(20 + m.Size());
    f.U32(static_cast<uint32_t>(m.Size())).U32(dataOffset).U32(9).U32(dataOffset).U8(0).Zeros(3).Raw(m.bytes);
    ASSERT_EQ(0, Open(f.bytes));
    EXPECT_STREQ("int", file->GetTypes()[0].tree->Type(1));

    // In the blob form the stored offset (here the common "SInt32") is used as read.
    std::vector<uint8_t> blob = BuildFile(FileSpec());
    // Offset 222 of int with the common bit, as its four little-endian bytes, used to find the
    // place in the blob.
    const uint8_t intOffset[4] = {222, 0, 0, 0x80};
    const size_t at = std::search(blob.begin(), blob.end(), intOffset, intOffset + 4) - blob.begin();
    // A search without a hit gives the size of the blob, and the writes below would then be out of
    // range.
    ASSERT_LT(at, blob.size());
    // 807 is 3 * 256 + 39, so the two low bytes become 39 and 3. The top byte stays 0x80, which
    // keeps the offset pointing into the common table.
    blob[at] = 807 & 0xFF;
    blob[at + 1] = 807 >> 8;
    ASSERT_EQ(0, Open(blob));
    EXPECT_STREQ("SInt32", file->GetTypes()[0].tree->Type(1));
}

TEST_F(SerializedFileTests, RetiredClassIsReadAsItsSuccessorWithACopyOfTheTree)
{
    FileSpec fileSpec;
    // The stored record stays at index 0 as it was read. A second record for the successor is
    // added behind it, and the object is pointed at that one.
    fileSpec.classID = 241;
    ASSERT_EQ(0, Open(BuildFile(fileSpec)));
    ASSERT_EQ(2u, file->GetTypes().size());
    const TypeRecord& added = file->GetTypes()[1];
    EXPECT_EQ(240, added.type->classID);
    EXPECT_EQ(1, file->GetObjects()[0].typeIndex);
    // The added record needs a tree and a hash of its own, because objects are read through it and
    // no longer through the stored record.
    ASSERT_NE(nullptr, added.tree);
    EXPECT_TRUE(IsEqual(added.tree->Root(), file->GetTypes()[0].tree->Root()));
    EXPECT_EQ(1u, added.typeHash[0]);
    // The stored record keeps the retired class, which is how it can still be told from the record
    // added for it.
    EXPECT_TRUE(IsRemappedClass(file->GetTypes()[0].type));
    EXPECT_FALSE(IsRemappedClass(added.type));
}

TEST_F(SerializedFileTests, EveryRetiredClassIsReadAsItsOwnSuccessorAndOthersStay)
{
    // {stored class, class read}; -1 reads as no class at all.
    const std::pair<int32_t, int32_t> cases[] = {
        {241, 240},
        {243, 273},
        {245, 272},
        {1011, 319},
        {1012, 319},
        {1046, 1055},
        {1052, 1055},
        {1053, 1055},
        {1054, 1055},
        {-5, -1},
        {-2, -1},
        {242, 242},
        {1047, 1047},
    };
    // Several retired classes share a successor, and two negative IDs lead to no class. The last
    // two pairs are ordinary IDs next to retired ones and must be left alone.
    for (const auto& [stored, read] : cases)
    {
        SCOPED_TRACE(stored);
        FileSpec fileSpec;
        fileSpec.classID = stored;
        ASSERT_EQ(0, Open(BuildFile(fileSpec)));
        // Reached through the object's index, since record 0 is still the stored class when a
        // successor was added.
        const TypeRecord& type = file->GetTypes()[static_cast<size_t>(file->GetObjects()[0].typeIndex)];
        EXPECT_EQ(read, ClassIDOf(type.type));
        EXPECT_EQ(read != stored, IsRemappedClass(file->GetTypes()[0].type));
        // Being read as no class adds a record too, just as a successor does.
        EXPECT_EQ(read != stored ? 2u : 1u, file->GetTypes().size());
    }
}

TEST_F(SerializedFileTests, AStoredLayoutThatDiffersIsReadFieldByField)
{
    // The stored class has a second field the code does not know: the checked read skips it.
    ByteWriter tree;
    // Three nodes and 26 bytes of names: IntHolder takes 10 bytes, m_Ratio starts at 10 and
    // m_Value at 18.
    tree.U32(3).U32(26);
    tree.I16(1).U8(0).U8(0).U32(0).U32(55 | kCommon).I32(8).I32(0).U32(0);
    tree.I16(1).U8(1).U8(0).U32(161 | kCommon).U32(10).I32(4).I32(1).U32(0);
    tree.I16(1).U8(1).U8(0).U32(222 | kCommon).U32(18).I32(4).I32(2).U32(0);
    const char strings[] = "IntHolder\0m_Ratio\0m_Value";
    tree.bytes.insert(tree.bytes.end(), strings, strings + sizeof(strings));
    for (bool bigEndian : {false, true})
    {
        ByteWriter m;
        m.bigEndian = bigEndian;
        m.Text("2017.4.26f1").I32(9).U8(1).I32(1).I32(kIntHolderClassID).U8(0).I16(-1).Zeros(16);
        ByteWriter t = tree;
        if (bigEndian)
        {
            // The blob's words in the other byte order.
            t.bytes.clear();
            // Counts, offsets and sizes are written again in the other order, while the names are
            // plain bytes and stay the same.
            t.bigEndian = true;
            t.U32(3).U32(26);
            t.I16(1).U8(0).U8(0).U32(0).U32(55 | kCommon).I32(8).I32(0).U32(0);
            t.I16(1).U8(1).U8(0).U32(161 | kCommon).U32(10).I32(4).I32(1).U32(0);
            t.I16(1).U8(1).U8(0).U32(222 | kCommon).U32(18).I32(4).I32(2).U32(0);
            t.bytes.insert(t.bytes.end(), strings, strings + sizeof(strings));
        }
        m.Raw(t.bytes).I32(1).AlignFrom(0).I64(1).U32(0).U32(8).I32(0).I32(0).I32(0).Text("");
        ByteWriter data;
        data.bigEndian = bigEndian;
        // The unknown field comes first, so a read in declaration order would take the bytes of
        // 2.5 for m_Value. Getting 1234 shows that the field was found by name.
        data.Value(2.5f).I32(1234);
        ByteWriter f;
        f.bigEndian = true;
        const uint32_t dataOffset = static_cast<uint32_t>((20 + m.Size() + 3) / 4 * 4);
        f.U32(static_cast<uint32_t>(m.Size())).U32(dataOffset + 8).U32(17).U32(dataOffset).U8(bigEndian).Zeros(3).Raw(m.bytes);
        f.Zeros(dataOffset - f.Size()).Raw(data.bytes);
        ASSERT_EQ(0, Open(f.bytes));
        bool checked = false;
        EXPECT_EQ(1234, ReadValue(1, &checked)) << bigEndian;
        EXPECT_TRUE(checked);
        // 1 records that the stored layout differs from the one in the code.
        EXPECT_EQ(1, file->GetTypes()[0].layoutState);
    }
}

namespace
{
// A class whose layout is each object's own, known once its first field is read (as a script
// component's is once its script is): kind 1 holds m_Value, kind 2 m_Ratio before it.
class KeyedHolder : public Object
{
    DECLARE_OBJECT_CLASS(KeyedHolder, Object)
    DECLARE_OBJECT_SERIALIZE()
public:
    KeyedHolder(MemLabelId label, ObjectCreationMode mode)
        : Object(label, mode) {}
    // Tells the reader that one comparison for the class is not enough and that each object's key
    // has to be asked for.
    bool HasPerInstanceLayout() const override { return true; }
    // The key is the address of a static member, so all objects of one kind share it and the two
    // kinds differ; the values stored there play no part. It is null while the kind is neither 1
    // nor 2, as before the first field is read.
    const void* GetInstanceLayoutKey() const override { return m_Kind == 1 ? &kKindOne : m_Kind == 2 ? &kKindTwo
                                                                                                     : nullptr; }
    int32_t m_Kind = 0;
    float m_Ratio = 0.5f;
    int32_t m_Value = -1;
    static constexpr char kKindOne = 1, kKindTwo = 2;
};

template<class TransferFunction>
void KeyedHolder::Transfer(TransferFunction& transfer)
{
    // Has to come first, since the key and the fields that follow depend on it.
    transfer.Transfer(m_Kind, "m_Kind");
    // Only the read in declaration order asks, because it cannot cope with another layout. When
    // the key is not accepted it stops after m_Kind, and the object is then read field by field
    // instead. The other transfers go on regardless.
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead)
        if (!transfer.AcceptsLayout(GetInstanceLayoutKey()))
            return;
    if (m_Kind == 2)
        transfer.Transfer(m_Ratio, "m_Ratio");
    transfer.Transfer(m_Value, "m_Value");
}

inline RuntimeTypeInfo KeyedHolder::s_RuntimeTypeInfo;
IMPLEMENT_OBJECT_SERIALIZE_WITH(inline, KeyedHolder)
constexpr int32_t kKeyedHolderClassID = 1120;

class KeyedLayoutTests : public SerializedFileTests
{
protected:
    void SetUp() override
    {
        SerializedFileTests::SetUp();
        // The object system is started afresh so that the class can be registered after it is up
        // and before the runtime types are initialized.
        Object::ShutdownObjectSystem();
        Object::InitializeObjectSystem();
        RegisterObjectClass<KeyedHolder>(kKeyedHolderClassID, "KeyedHolder");
        InitializeRuntimeTypes();
    }
};
}

// One stored record "Base" (KeyedHolder) { m_Kind int, m_Value int } holds objects of either
// kind: its first object is read field by field and then compared, once; the later objects of
// the compared layout are read in declaration order, one of another layout field by field.
TEST_F(KeyedLayoutTests, AClassOfPerInstanceLayoutIsComparedOnceAfterItsFirstRead)
{
    struct Case
    {
        int32_t firstKind;
        // Per object, after the first: its kind, and whether it is read field by field.
        std::vector<std::pair<int32_t, bool>> later;
        int32_t layoutState;
    };
    // In the first case kind 1 matches the record, so later objects of kind 1 take the fast read
    // even after one of kind 2 came between them. Kind 0 has no key and is read field by field.
    const Case kCases[] = {
        {1, {{1, false}, {2, true}, {1, false}, {0, true}}, 0},
        // The first object's layout differs from the stored one: every object field by field.
        {2, {{1, true}, {2, true}}, 1},
        // Not known after the read: the record stays with the field-by-field read.
        {0, {{1, true}}, 1},
    };
    for (const Case& c : kCases)
    {
        ByteWriter m;
        m.Text("2017.4.26f1").I32(9).U8(1).I32(1).I32(kKeyedHolderClassID).U8(0).I16(-1).Zeros(16);
        // Three nodes and 27 bytes of names: KeyedHolder takes 12 bytes, m_Kind starts at 12 and
        // m_Value at 19.
        m.U32(3).U32(27);
        m.I16(1).U8(0).U8(0).U32(0).U32(55 | kCommon).I32(8).I32(0).U32(0);
        m.I16(1).U8(1).U8(0).U32(222 | kCommon).U32(12).I32(4).I32(1).U32(0);
        m.I16(1).U8(1).U8(0).U32(222 | kCommon).U32(19).I32(4).I32(2).U32(0);
        const char strings[] = "KeyedHolder\0m_Kind\0m_Value";
        m.bytes.insert(m.bytes.end(), strings, strings + sizeof(strings));
        std::vector<int32_t> kinds {c.firstKind};
        for (const auto& [kind, checked] : c.later)
            kinds.push_back(kind);
        m.I32(static_cast<int32_t>(kinds.size()));
        ByteWriter data;
        for (size_t i = 0; i < kinds.size(); ++i)
        {
            // Object i has path ID i + 1 and 8 bytes of data at i * 8, a kind and the value 100 +
            // i. No m_Ratio is stored even for kind 2, whose declared layout would need 12 bytes.
            m.AlignFrom(0).I64(static_cast<int64_t>(i) + 1).U32(static_cast<uint32_t>(i * 8)).U32(8).I32(0);
            data.I32(kinds[i]).I32(100 + static_cast<int32_t>(i));
        }
        m.I32(0).I32(0).Text("");
        ByteWriter f;
        f.bigEndian = true;
        const uint32_t dataOffset = static_cast<uint32_t>((20 + m.Size() + 3) / 4 * 4);
        f.U32(static_cast<uint32_t>(m.Size())).U32(dataOffset + static_cast<uint32_t>(data.Size())).U32(17).U32(dataOffset).U8(0).Zeros(3).Raw(m.bytes);
        f.Zeros(dataOffset - f.Size()).Raw(data.bytes);
        ASSERT_EQ(0, Open(f.bytes)) << c.firstKind;
        ScopedLogCapture log;
        for (size_t i = 0; i < kinds.size(); ++i)
        {
            KeyedHolder* holder = static_cast<KeyedHolder*>(TypeOf<KeyedHolder>()->factory(kMemBaseObject, kCreateObjectDefault));
            bool checked = false;
            file->ReadObject(static_cast<int64_t>(i) + 1, false, true, nullptr, &checked, *holder);
            EXPECT_EQ(kinds[i], holder->m_Kind) << c.firstKind << " object " << i;
            EXPECT_EQ(100 + static_cast<int32_t>(i), holder->m_Value) << c.firstKind << " object " << i;
            // The field is missing from the file, so the default from the class must remain. A
            // read in declaration order would have put the bytes of m_Value here for kind 2.
            EXPECT_EQ(0.5f, holder->m_Ratio) << c.firstKind << " object " << i;
            // The first object is read field by field in each case, since its layout is unknown
            // until its first field has been read.
            EXPECT_EQ(i == 0 || c.later[i - 1].second, checked) << c.firstKind << " object " << i;
            if (i == 0)
            {
                EXPECT_EQ(c.layoutState, file->GetTypes()[0].layoutState) << c.firstKind;
            }
            DestructAndFreeObject(holder);
        }
        // An object of another layout is an ordinary case and reports no error.
        EXPECT_TRUE(log.Messages().empty()) << c.firstKind;
    }
}

TEST_F(SerializedFileTests, OldScriptComponentsFindTheirScriptInTheirData)
{
    // Builds a format 10 file with one script component. Its metadata has no list of scripts, so
    // the reference has to be taken from the object's data, behind a field whose stored size is
    // enabledSize.
    auto build = [](int32_t enabledSize) {
        ByteWriter m;
        m.Text("2017.4.26f1").I32(9).I32(1).I32(kNuboBehaviourClassID);
        m.U32(5).U32(18);
        m.I16(1).U8(0).U8(0).U32(263 | kCommon).U32(55 | kCommon).I32(-1).I32(0).U32(0);
        m.I16(1).U8(1).U8(0).U32(928 | kCommon).U32(349 | kCommon).I32(enabledSize).I32(1).U32(0x4000);
        m.I16(1).U8(1).U8(0).U32(616 | kCommon).U32(490 | kCommon).I32(8).I32(2).U32(0);
        m.I16(1).U8(2).U8(0).U32(222 | kCommon).U32(0).I32(4).I32(3).U32(0);
        m.I16(1).U8(2).U8(0).U32(222 | kCommon).U32(9).I32(4).I32(4).U32(0);
        const char strings[] = "m_FileID\0m_PathID";
        m.bytes.insert(m.bytes.end(), strings, strings + sizeof(strings));
        m.I32(0);
        m.I32(1).I32(3).U32(0).U32(12).I32(kNuboBehaviourClassID).I16(kNuboBehaviourClassID).I16(0);
        m.I32(1).Text("").U32(0).U32(0).U32(0).U32(0).I32(0).Text("library/zizav default resources");
        m.Text("");
        ByteWriter data;
        // The flag byte is padded to 4, so m_Script starts at 4 and holds file 1 and path 12000.
        // With a size of -1 for the field before it, that place cannot be worked out from the
        // tree.
        data.U8(1).Zeros(3).I32(1).I32(12000);
        ByteWriter f;
        f.bigEndian = true;
        const uint32_t dataOffset = static_cast<uint32_t>((20 + m.Size() + 3) / 4 * 4);
        f.U32(static_cast<uint32_t>(m.Size())).U32(dataOffset + 12).U32(10).U32(dataOffset).U8(0).Zeros(3).Raw(m.bytes);
        f.Zeros(dataOffset - f.Size()).Raw(data.bytes);
        return f.bytes;
    };
    ASSERT_EQ(0, Open(build(1)));
    ASSERT_EQ(1u, file->GetScriptTypes().size());
    // File 1 is the first external, the default resources listed in the metadata.
    EXPECT_EQ(1, file->GetScriptTypes()[0].fileID);
    EXPECT_EQ(12000, file->GetScriptTypes()[0].pathID);
    EXPECT_EQ(0, file->GetTypes()[0].scriptTypeIndex);
    // The built-in script of the default resources makes the object one of class 218.
    const ObjectEntry& entry = file->GetObjects()[0];
    EXPECT_EQ(218, file->GetTypes()[static_cast<size_t>(entry.typeIndex)].type->classID);
    const RuntimeTypeInfo* type = nullptr;
    ScriptTypeRef script {};
    // Preset to another label, so the one checked below must come from the call.
    MemLabelId label = kMemDefault;
    ASSERT_TRUE(file->ObjectTypeInfo(3, type, script, label));
    // Having become an object of class 218, it no longer refers to a script.
    EXPECT_EQ(-1, script.fileID);
    EXPECT_EQ(kMemSerialization, label);

    ScopedLogCapture log;
    EXPECT_EQ(-1, Open(build(-1)));
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ("Script extraction failure", log.Messages()[0]);
}

TEST_F(SerializedFileTests, DamagedFilesAreRefusedOrReadWithoutHarm)
{
    ScopedLogCapture log;
    // Format 9 stores the tree in the recursive form and format 17 as a blob, so both tree readers
    // meet the damage.
    for (uint32_t version : {9u, 17u})
        for (bool bigEndian : {false, true})
        {
            FileSpec fileSpec;
            fileSpec.version = version;
            fileSpec.bigEndian = bigEndian;
            const std::vector<uint8_t> good = BuildFile(fileSpec);
            // Puts four values in turn at each byte of the file, header included, among them the
            // smallest and largest that a sign or size byte can take.
            for (size_t position = 0; position < good.size(); ++position)
                for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x80), uint8_t(0x7F)})
                {
                    std::vector<uint8_t> damaged = good;
                    damaged[position] = value;
                    // Some changes do no harm to the tables, for example in the object's value or
                    // where the byte already had that value, so opening is allowed.
                    if (Open(damaged) != 0)
                        continue;
                    // The values read are not compared, since damaged data may give any number.
                    // The test asks only that opening and reading come back.
                    for (const ObjectEntry& entry : file->GetObjects())
                        ReadValue(entry.pathID);
                }
        }
}
