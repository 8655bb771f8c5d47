/*
 * Checks that the tree build, the write and the reads agree on one layout. TreeOf and BytesOf give
 * the two things a checked read needs, the description and the data, and Swapped uses the first to
 * turn the second into the other byte order. Other tests build trees or bytes by hand to get
 * stored forms that differ from the code's: missing components, other element types, former field
 * names, another root name. Renames are registered globally, so the tests that add them also clear
 * them.
 */
#include "Runtime/Misc/Hash128.h"
#include "Runtime/Serialize/CurveTransfers.h"
#include "Runtime/Serialize/SerializeTesting.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <string>
#include <vector>

namespace
{
// The root is named "Base" because the checked reads in these tests open their root under that
// name; a different one gets reported, as the last test shows.
template<class T>
TypeTree TreeOf(T& value, uint32_t options = 0)
{
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, options);
    build.Transfer(value, "Base");
    return tree;
}

// Options of 0 leave the bytes in the machine's own order, and the fields follow the same sequence
// as in TreeOf's tree.
template<class T>
dynamic_array<uint8_t> BytesOf(T& value)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    write.Transfer(value, "Base");
    return bytes;
}

// The same bytes in the other byte order, leaf by leaf along the tree.
size_t Swapped(const TypeTree& tree, int node, dynamic_array<uint8_t>& bytes, size_t position)
{
    // The result is the position where the next node's data begins, so siblings and array elements
    // chain through it. Positions count from the start of the bytes, which the alignment step
    // relies on.
    const TypeTreeNode& n = tree.Node(node);
    const int first = tree.FirstChild(node);
    if (n.m_IsArray)
    {
        int32_t count;
        // The count is copied out before its bytes are reversed: a count of 2 would afterwards
        // read as 0x02000000 and drive the loop far past the data.
        memcpy(&count, bytes.data() + position, 4);
        std::reverse(bytes.data() + position, bytes.data() + position + 4);
        position += 4;
        // An array node's first child describes the count and the second the element, so that one
        // element node is walked again for each element. An empty array moves on by just the 4
        // count bytes.
        for (int32_t i = 0; i < count; ++i)
            position = Swapped(tree, tree.NextSibling(first), bytes, position);
    }
    else if (first == TypeTree::kNoNode)
    {
        // A leaf of one byte reverses to itself, which leaves the characters of strings as they
        // are.
        std::reverse(bytes.data() + position, bytes.data() + position + n.m_ByteSize);
        position += static_cast<size_t>(n.m_ByteSize);
    }
    else
        for (int child = first; child != TypeTree::kNoNode; child = tree.NextSibling(child))
            position = Swapped(tree, child, bytes, position);
    // Padding is stepped over, not swapped. A position of 9 moves to 12, and 12 stays.
    if (n.m_MetaFlag & kAlignBytesMetaFlag)
        position = (position + 3) & ~size_t(3);
    return position;
}

// The present form of a type whose field was once stored as m_Velocity; OldRenamed produces the
// old data for it.
struct Renamed
{
    DECLARE_SERIALIZE(Renamed)
    int32_t m_Speed = 0;
    template<class T>
    void TransferSpeed(T& transfer, const char* name) { transfer.Transfer(m_Speed, name); }
};
template<class TransferFunction>
void Renamed::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Speed, "m_Speed");
}

struct OldRenamed
{
    // Takes the name Renamed, not the struct's own, since the rename under test is registered for
    // that type name.
    DECLARE_SERIALIZE(Renamed)
    int32_t m_Velocity = 0;
};
template<class TransferFunction>
void OldRenamed::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Velocity, "m_Velocity");
}

// Brings together the layouts most easily misread: strings of varying length, a plain number
// array, an array of structs, a lone byte that needs padding and an eight-byte value behind it.
struct Mixed
{
    DECLARE_SERIALIZE(Mixed)
    dynamic_array<EngineString> m_Names = dynamic_array<EngineString>(kMemTempAlloc);
    dynamic_array<int32_t> m_Values = dynamic_array<int32_t>(kMemTempAlloc);
    dynamic_array<Vector3f> m_Points = dynamic_array<Vector3f>(kMemTempAlloc);
    uint8_t m_Flag = 0;
    uint64_t m_Wide = 0;
};
template<class TransferFunction>
void Mixed::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Names, "m_Names");
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_Points, "m_Points");
    transfer.Transfer(m_Flag, "m_Flag");
    // Has to follow m_Flag directly: the alignment is marked on the field transferred last, and it
    // pads the single byte to 4 so that m_Wide starts aligned.
    transfer.Align();
    // The flag takes effect only in a tree built with kSkipFieldIndexOfFlaggedFields. It sits on
    // the last field, which the index checks of the tree test depend on.
    transfer.Transfer(m_Wide, "m_Wide", kIgnoreInFieldIndexMetaFlag);
}

Mixed MakeMixed()
{
    Mixed mixed;
    mixed.m_Names.clear();
    mixed.m_Values.clear();
    mixed.m_Points.clear();
    // Five characters need three bytes of padding, while the 24 of the next name need none, so
    // both cases of string alignment occur.
    mixed.m_Names.push_back(EngineString("wheel"));
    mixed.m_Names.push_back(EngineString("motor with a longer name"));
    for (int i = 0; i < 40; ++i)
        mixed.m_Values.push_back(i * i - 100);
    mixed.m_Points.push_back(Vector3f(1.5f, -2, 3));
    mixed.m_Flag = 9;
    // Every byte differs, so a missing or partial swap cannot give the same number.
    mixed.m_Wide = 0x0102030405060708ull;
    return mixed;
}

// Each size is asserted before the array is indexed. A failed ASSERT leaves only this helper, and
// the calling test goes on.
void ExpectMixed(const Mixed& mixed)
{
    ASSERT_EQ(2u, mixed.m_Names.size());
    EXPECT_STREQ("motor with a longer name", mixed.m_Names[1].c_str());
    ASSERT_EQ(40u, mixed.m_Values.size());
    EXPECT_EQ(39 * 39 - 100, mixed.m_Values[39]);
    ASSERT_EQ(1u, mixed.m_Points.size());
    EXPECT_FLOAT_EQ(-2.0f, mixed.m_Points[0].y);
    EXPECT_EQ(9, mixed.m_Flag);
    EXPECT_EQ(0x0102030405060708ull, mixed.m_Wide);
}

class TransferMachineryTests : public SerializeTest
{
};
}

TEST_F(TransferMachineryTests, CheckedReadOfBothByteOrdersGivesTheSameValues)
{
    Mixed stored = MakeMixed();
    TypeTree tree = TreeOf(stored);
    dynamic_array<uint8_t> little = BytesOf(stored);
    dynamic_array<uint8_t> big(little, kMemTempAlloc);
    Swapped(tree, 0, big, 0);
    // Without this check a Swapped that changed nothing would go unnoticed until the swapped read.
    ASSERT_NE(0, memcmp(little.data(), big.data(), little.size()));
    for (bool swap : {false, true})
    {
        // A new object for each pass, so values left by the first cannot satisfy the second.
        Mixed read;
        const dynamic_array<uint8_t>& bytes = swap ? big : little;
        CheckedReadTransfer transfer(tree, bytes.data(), bytes.size(), swap ? static_cast<uint32_t>(kSwapEndianess) : 0u);
        transfer.Transfer(read, "Base");
        ExpectMixed(read);
    }
    Mixed binary;
    // The binary read has no tree to consult, so it takes the bytes in the code's own field order
    // and the machine's byte order.
    BinaryReadTransfer transfer(little.data(), little.size(), 0);
    transfer.Transfer(binary, "Base");
    ExpectMixed(binary);
    EXPECT_FALSE(transfer.HasOverrun());
}

TEST_F(TransferMachineryTests, TypeTreeMarksContainersAlignmentAndIndices)
{
    Mixed mixed;
    TypeTree tree = TreeOf(mixed);
    const int names = tree.FindChild(0, "m_Names");
    const int flag = tree.FindChild(0, "m_Flag");
    const int wide = tree.FindChild(0, "m_Wide");
    // A size of -1 marks data of varying length. It spreads upwards: the array makes m_Names
    // variable, and that makes the root variable too.
    EXPECT_EQ(-1, tree.Node(0).m_ByteSize);
    EXPECT_EQ(-1, tree.Node(names).m_ByteSize);
    EXPECT_EQ(-1, tree.Node(tree.FirstChild(names)).m_ByteSize);
    EXPECT_TRUE(tree.Node(tree.FirstChild(names)).m_IsArray);
    EXPECT_TRUE(tree.Node(flag).m_MetaFlag & kAlignBytesMetaFlag);
    // An aligned field marks its ancestors, so the root carries this flag, while m_Wide, a leaf
    // without alignment, does not.
    EXPECT_TRUE(tree.Node(0).m_MetaFlag & kAnyChildUsesAlignBytesMetaFlag);
    EXPECT_FALSE(tree.Node(wide).m_MetaFlag & kAnyChildUsesAlignBytesMetaFlag);
    // m_Wide is the last field and has no children, so without the skipping option its index is
    // that of the last node.
    EXPECT_EQ(tree.NodeCount() - 1, tree.Node(wide).m_Index);

    TypeTree skipping = TreeOf(mixed, kSkipFieldIndexOfFlaggedFields);
    EXPECT_EQ(-1, skipping.Node(skipping.FindChild(0, "m_Wide")).m_Index);
    // Stops one node short because the last one is m_Wide, whose index is -1. The nodes before it
    // keep consecutive numbers.
    for (int i = 0; i + 1 < skipping.NodeCount(); ++i)
        EXPECT_EQ(i, skipping.Node(i).m_Index);
    // A path to an element's field goes through the container's "Array" and "data" nodes. A part
    // that is not found gives a null iterator, as "q" does below.
    const TypeTreeIterator point = skipping.Root().FindChildPath("m_Points.Array.data.y");
    ASSERT_FALSE(point.IsNull());
    EXPECT_STREQ("float", point.TypeName());
    EXPECT_TRUE(skipping.Root().FindChildPath("m_Points.Array.data.q").IsNull());
    // The two trees differ in m_Wide's index and still compare equal, so the comparison must not
    // take the index into account.
    EXPECT_TRUE(IsEqual(tree.Root(), skipping.Root()));
}

TEST_F(TransferMachineryTests, FormerNamesAndConversions)
{
    OldRenamed old;
    old.m_Velocity = 12;
    TypeTree tree = TreeOf(old);
    dynamic_array<uint8_t> bytes = BytesOf(old);
    Renamed fresh;
    {
        // Read before the rename is registered: no stored field matches m_Speed, so it keeps its
        // 0. The same tree and bytes give 12 once the rename exists.
        CheckedReadTransfer transfer(tree, bytes.data(), bytes.size(), 0);
        transfer.Transfer(fresh, "Base");
    }
    EXPECT_EQ(0, fresh.m_Speed);
    RegisterRenamedField("Renamed", "m_Velocity", "m_Speed");
    {
        CheckedReadTransfer transfer(tree, bytes.data(), bytes.size(), 0);
        transfer.Transfer(fresh, "Base");
    }
    // A registration is not tied to a transfer, so the test withdraws its own.
    ClearRenamedFields();
    EXPECT_EQ(12, fresh.m_Speed);

    // Stored "int" -1 into other integer types, and class IDs into "Type*".
    struct Stored
    {
        int32_t a = -1;
        int32_t b = -1;
        // This is -1 in 16 bits, the mark for no class, and has to come back as a null type.
        uint16_t none = 0xFFFF;
        int16_t id = kIntHolderClassID;
        int32_t f = 3;
    } stored;
    struct Code
    {
        uint32_t a = 0;
        bool b = false;
        // Starts as a real type, so that a null afterwards proves the converter wrote it.
        const RuntimeTypeInfo* none = TypeOf<Sample>();
        const RuntimeTypeInfo* id = nullptr;
        float f = 0;
    } code;
    TypeTree storedTree;
    TypeTreeBuildTransfer build(storedTree, 0);
    // Stored has no Transfer of its own, so its tree is put together field by field. The write
    // below keeps the same order and opens no root, because a root adds no bytes.
    build.BeginTransfer("Base", "Stored", nullptr, 0);
    build.Transfer(stored.a, "a");
    build.Transfer(stored.b, "b");
    build.Transfer(stored.none, "none");
    build.Transfer(stored.id, "id");
    build.Transfer(stored.f, "f");
    build.EndTransfer();
    dynamic_array<uint8_t> storedBytes(kMemTempAlloc);
    BinaryWriteTransfer write(storedBytes, 0);
    write.Transfer(stored.a, "a");
    write.Transfer(stored.b, "b");
    write.Transfer(stored.none, "none");
    write.Transfer(stored.id, "id");
    write.Transfer(stored.f, "f");
    CheckedReadTransfer read(storedTree, storedBytes.data(), storedBytes.size(), 0);
    ASSERT_GT(read.BeginTransfer("Base", "Stored", nullptr, true), 0);
    read.Transfer(code.a, "a");
    read.Transfer(code.b, "b");
    // Does by hand what a converted field goes through: BeginTransfer finds the stored field and
    // hands out the converter, the converter reads the value, EndTransfer closes the field. The
    // ASSERTs return from the lambda only.
    auto readType = [&](const RuntimeTypeInfo*& type, const char* name) {
        TypeConversionFunction converter = nullptr;
        ASSERT_EQ(CheckedReadTransfer::kFieldNeedsConversion, read.BeginTransfer(name, "Type*", &converter));
        ASSERT_NE(nullptr, converter);
        converter(&type, read);
        read.EndTransfer();
    };
    readType(code.none, "none");
    readType(code.id, "id");
    read.Transfer(code.f, "f");
    read.EndTransfer();
    EXPECT_EQ(0xFFFFFFFFu, code.a);
    EXPECT_TRUE(code.b);
    EXPECT_EQ(nullptr, code.none);
    EXPECT_EQ(TypeOf<IntHolder>(), code.id);
    EXPECT_FLOAT_EQ(3.0f, code.f);
    // Being an integer type does not suffice: a pair without a registered entry finds null. The
    // bool row does hold an entry for its own type.
    EXPECT_EQ(nullptr, FindTypeConversion("SInt64", "int"));
    EXPECT_NE(nullptr, FindTypeConversion("bool", "bool"));
}

// 16-bit arrays: stored in the other byte order each element is read by its position and
// swapped; stored with another element type each goes through the conversion.
TEST_F(TransferMachineryTests, SixteenBitArraysReadSwappedOrConvertedElementByElement)
{
    // Stays empty: it supplies the element type from which the tree is built.
    dynamic_array<int16_t> shape(kMemTempAlloc);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(shape, "Base");
    // A count of 3, then 0x0102, 0xFFFE as -2 and 0x7FFF. The last two zeros pad the 6 data bytes
    // to 8.
    const uint8_t bigEndian[] = {0, 0, 0, 3, 0x01, 0x02, 0xFF, 0xFE, 0x7F, 0xFF, 0, 0};
    dynamic_array<int16_t> swapped(kMemTempAlloc);
    CheckedReadTransfer checked(tree, bigEndian, sizeof(bigEndian), kSwapEndianess);
    checked.Transfer(swapped, "Base");
    EXPECT_EQ((std::vector<int16_t> {0x0102, -2, 0x7FFF}), std::vector<int16_t>(swapped.begin(), swapped.end()));

    dynamic_array<int32_t> wide(kMemTempAlloc);
    // The values all fit 16 bits, so the check is about the step between elements: moving on by 2
    // bytes instead of the stored 4 would give 5, 0, -7 on a little-endian machine.
    wide.push_back(5);
    wide.push_back(-7);
    wide.push_back(300);
    TypeTree wideTree;
    TypeTreeBuildTransfer wideBuild(wideTree, 0);
    wideBuild.Transfer(wide, "Base");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    write.Transfer(wide, "Base");
    dynamic_array<int16_t> narrowed(kMemTempAlloc);
    CheckedReadTransfer converted(wideTree, bytes.data(), bytes.size(), 0);
    converted.Transfer(narrowed, "Base");
    EXPECT_EQ((std::vector<int16_t> {5, -7, 300}), std::vector<int16_t>(narrowed.begin(), narrowed.end()));
}

// A stored vector lacking a component: the others are read, that one keeps its value.
TEST_F(TransferMachineryTests, AVectorStoredWithoutYKeepsItsYAndReadsXAndZ)
{
    TypeTree stored;
    stored.SetNodeNames(0, "Vector3f", "Base");
    stored.AddNode(1, "float", "x");
    stored.AddNode(1, "float", "z");
    // Sizes are set by hand, as no build transfer fills them in. The root's 8 is the sum of its
    // two floats.
    stored.Node(0).m_ByteSize = 8;
    stored.Node(1).m_ByteSize = 4;
    stored.Node(2).m_ByteSize = 4;
    // The 6 lies at byte 4, where a full vector would have y. Matching by name sends it to z, and
    // y keeps its 2.
    const float bytes[2] = {4.0f, 6.0f};
    Vector3f value(1.0f, 2.0f, 3.0f);
    CheckedReadTransfer checked(stored, reinterpret_cast<const uint8_t*>(bytes), sizeof(bytes), 0);
    checked.Transfer(value, "Base");
    EXPECT_EQ(Vector3f(4.0f, 2.0f, 6.0f), value);
}

// A rectangle stored without its height reads the other three and keeps its height.
TEST_F(TransferMachineryTests, ARectangleStoredWithoutHeightKeepsItsHeight)
{
    TypeTree stored;
    stored.SetNodeNames(0, "Rectf", "Base");
    stored.AddNode(1, "float", "x");
    stored.AddNode(1, "float", "y");
    stored.AddNode(1, "float", "width");
    stored.Node(0).m_ByteSize = 12;
    for (int i = 1; i <= 3; ++i)
        stored.Node(i).m_ByteSize = 4;
    const float bytes[3] = {4.0f, 5.0f, 6.0f};
    // The height of 9 occurs nowhere in the stored floats, so a height taken from the data would
    // show.
    Rectf value(1.0f, 2.0f, 3.0f, 9.0f);
    CheckedReadTransfer checked(stored, reinterpret_cast<const uint8_t*>(bytes), sizeof(bytes), 0);
    checked.Transfer(value, "Base");
    EXPECT_EQ(4.0f, value.x);
    EXPECT_EQ(5.0f, value.y);
    EXPECT_EQ(6.0f, value.width);
    EXPECT_EQ(9.0f, value.height);
}

// The small value types' own forms: their nodes, fields and flags, the matrix's element order
// on a checked read, the hash byte by byte and a vector array as a count and a block.
TEST_F(TransferMachineryTests, SmallValueTypesKeepTheirFieldsFlagsAndByteOrder)
{
    struct Case
    {
        TypeTree tree;
        const char* typeName;
        std::vector<std::string> fields;
        const char* fieldType;
    };
    Quaternionf rotation {0, 0, 0, 1};
    int3_storage cell {1, 2, 3};
    Vector3f point(1, 2, 3);
    Case cases[] = {{TreeOf(rotation), "Quaternionf", {"x", "y", "z", "w"}, "float"}, {TreeOf(cell), "int3_storage", {"x", "y", "z"}, "int"},
        {TreeOf(point), "Vector3f", {"x", "y", "z"}, "float"}};
    for (Case& c : cases)
    {
        const TypeTreeIterator root = c.tree.Root();
        EXPECT_STREQ(c.typeName, root.TypeName());
        // Masked to the one bit, so other flags on the root do not matter.
        EXPECT_EQ(kVectorValueMetaFlag, root.GetNode().m_MetaFlag & 0x200000u) << c.typeName;
        std::vector<std::string> fields;
        for (TypeTreeIterator child = root.Children(); !child.IsNull(); child = child.Next())
        {
            fields.push_back(child.Name());
            EXPECT_STREQ(c.fieldType, child.TypeName()) << c.typeName;
        }
        // Comparing the whole lists checks the number and the order of the fields as well as their
        // names.
        EXPECT_EQ(c.fields, fields) << c.typeName;
    }

    // A stored "e01" of 5 lands in row 0, column 1: the first element of the second column.
    Matrix4x4f matrix;
    for (float& f : matrix.m_Data)
        f = 0;
    const TypeTree matrixTree = TreeOf(matrix);
    float stored[16] = {};
    stored[1] = 5;
    CheckedReadTransfer checked(matrixTree, reinterpret_cast<const uint8_t*>(stored), sizeof(stored), 0);
    checked.Transfer(matrix, "Base");
    // Memory is laid out by columns: row 0, column 1 is element 1 * 4 + 0 = 4. Copying the stored
    // floats straight through would put the 5 in element 1, which is row 1, column 0.
    EXPECT_FLOAT_EQ(5.0f, matrix.m_Data[4]);
    EXPECT_FLOAT_EQ(0.0f, matrix.m_Data[1]);

    Hash128 hash;
    // Sixteen different values, so a hash written as larger words with their bytes reordered would
    // fail the comparison.
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = static_cast<uint8_t>(0xA0 + i);
    const dynamic_array<uint8_t> hashBytes = BytesOf(hash);
    ASSERT_EQ(16u, hashBytes.size());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0xA0 + i, hashBytes[i]);

    dynamic_array<Vector3f> points(kMemTempAlloc);
    points.push_back(Vector3f(1, 2, 3));
    points.push_back(Vector3f(4, 5, 6));
    const dynamic_array<uint8_t> pointBytes = BytesOf(points);
    // The count takes 4 bytes and two vectors of three floats take 24, with nothing between the
    // elements.
    ASSERT_EQ(4u + 24u, pointBytes.size());
    int32_t count = 0;
    memcpy(&count, pointBytes.data(), 4);
    EXPECT_EQ(2, count);
    dynamic_array<Vector3f> read(kMemTempAlloc);
    // Starts with more elements than are stored, so the read has to shrink the array and replace
    // its contents, not append to them.
    read.push_back(Vector3f(9, 9, 9));
    read.push_back(Vector3f(9, 9, 9));
    read.push_back(Vector3f(9, 9, 9));
    BinaryReadTransfer binary(pointBytes.data(), pointBytes.size(), 0);
    binary.Transfer(read, "Base");
    ASSERT_EQ(2u, read.size());
    EXPECT_EQ(Vector3f(4, 5, 6), read[1]);
}

TEST_F(TransferMachineryTests, ValueTypeNodes)
{
    struct Values
    {
        Matrix4x4f matrix;
        ColorRGBA32 packed {1, 2, 3, 4};
        ColorRGBAf color {0.5f, 0.25f, 1, 1};
        Rectf rect {1, 2, 3, 4};
        AABB box;
        Quaternionf rotation {0, 0, 0, 1};
        Gradient gradient;
        AnimationCurve curve;
    };
    Values values;
    for (float& f : values.matrix.m_Data)
        f = 0;
    values.matrix.m_Data[4] = 5;
    values.box.m_Center = Vector3f(1, 2, 3);
    values.box.m_Extent = Vector3f(4, 5, 6);
    // The curve holds no keys, yet the tree below still has a node for the key type: it describes
    // types, not contents.
    values.curve.Assign(nullptr, nullptr);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.BeginTransfer("Base", "Values", nullptr, 0);
    build.Transfer(values.matrix, "matrix");
    build.Transfer(values.packed, "packed");
    build.Transfer(values.color, "color");
    build.Transfer(values.rect, "rect");
    build.Transfer(values.box, "box");
    build.Transfer(values.rotation, "rotation");
    build.Transfer(values.gradient, "gradient");
    build.Transfer(values.curve, "curve");
    build.EndTransfer();
    const TypeTreeIterator root = tree.Root();
    EXPECT_EQ(64, root.FindChildPath("matrix").GetNode().m_ByteSize);
    // Neighbouring nodes for e00 and e01 mean the tree lists the matrix row by row.
    EXPECT_EQ(1, root.FindChildPath("matrix.e01").index - root.FindChildPath("matrix.e00").index);
    EXPECT_EQ(2, root.FindChildPath("packed").GetNode().m_Version);
    EXPECT_STREQ("ColorRGBA", root.FindChildPath("packed").TypeName());
    EXPECT_STREQ("unsigned int", root.FindChildPath("packed.rgba").TypeName());
    EXPECT_EQ(1, root.FindChildPath("color").GetNode().m_Version);
    EXPECT_TRUE(root.FindChildPath("color").GetNode().m_MetaFlag & kVectorValueMetaFlag);
    EXPECT_EQ(2, root.FindChildPath("rect").GetNode().m_Version);
    EXPECT_EQ(24, root.FindChildPath("box").GetNode().m_ByteSize);
    EXPECT_STREQ("Vector3f", root.FindChildPath("box.m_Extent").TypeName());
    // The tree's size counts the fields without their trailing padding. The written gradient below
    // takes 168 bytes, since 166 is rounded up to a multiple of 4.
    EXPECT_EQ(166, root.FindChildPath("gradient").GetNode().m_ByteSize);
    EXPECT_EQ(2, root.FindChildPath("curve").GetNode().m_Version);
    EXPECT_EQ(2, root.FindChildPath("curve.m_Curve.Array.data").GetNode().m_Version);

    // The matrix is stored row by row: e01 is the second float and holds float 4 of memory.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    write.Transfer(values.matrix, "matrix");
    write.Transfer(values.packed, "packed");
    float second;
    memcpy(&second, bytes.data() + 4, 4);
    EXPECT_FLOAT_EQ(5.0f, second);
    // The matrix fills bytes 0 to 63, so the colour follows at 64 to 67, with r first and a last.
    EXPECT_EQ(1, bytes[64]);
    EXPECT_EQ(4, bytes[67]);

    // A big-endian checked read leaves the packed colour's bytes in their stored order.
    TypeTree packedTree;
    TypeTreeBuildTransfer packedBuild(packedTree, 0);
    packedBuild.Transfer(values.packed, "Base");
    const uint8_t stored[4] = {9, 8, 7, 6};
    ColorRGBA32 read {0, 0, 0, 0};
    CheckedReadTransfer checked(packedTree, stored, 4, kSwapEndianess);
    checked.Transfer(read, "Base");
    // Its node is a single "unsigned int", which an ordinary swap would reverse, giving 6 for r
    // and 9 for a.
    EXPECT_EQ(9, read.r);
    EXPECT_EQ(6, read.a);

    Gradient copy;
    // Differs from the mode stored below, so a read that skipped the field would be seen.
    copy.m_Mode = 5;
    dynamic_array<uint8_t> gradientBytes(kMemTempAlloc);
    BinaryWriteTransfer gradientWrite(gradientBytes, 0);
    values.gradient.m_Mode = 1;
    values.gradient.m_NumColorKeys = 3;
    gradientWrite.Transfer(values.gradient, "gradient");
    EXPECT_EQ(168u, gradientBytes.size());
    BinaryReadTransfer gradientRead(gradientBytes.data(), gradientBytes.size(), 0);
    gradientRead.Transfer(copy, "gradient");
    EXPECT_EQ(1, copy.m_Mode);
    EXPECT_EQ(3, copy.m_NumColorKeys);
}

TEST_F(TransferMachineryTests, ObjectsCopyAndRoundTripThroughBytes)
{
    Sample* source = CreateObjectOfType<Sample>();
    source->m_Count = 5;
    source->m_Name = "source";
    Sample* destination = CreateObjectOfType<Sample>();
    CopyObjectFields(*source, *destination);
    EXPECT_EQ(5, destination->m_Count);
    EXPECT_STREQ("source", destination->m_Name.c_str());
    EXPECT_EQ(0, destination->awakenedWith);

    IntHolder* other = CreateObjectOfType<IntHolder>();
    {
        // The capture covers this one copy, so the count of 1 concerns its message alone.
        ScopedLogCapture log;
        CopyObjectFields(*source, *other);
        ASSERT_EQ(1u, log.Messages().size());
        EXPECT_EQ("Source and Destination Types do not match", log.Messages()[0]);
    }
    // Nothing in this test assigns the 7: it is there from creation, and a refused copy must leave
    // it.
    EXPECT_EQ(7, other->m_Value);

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*source, bytes, 0);
    // Read into another new object, so the name can only come from the bytes.
    Sample* back = CreateObjectOfType<Sample>();
    ReadObjectFromBytes(*back, bytes, 0);
    EXPECT_STREQ("source", back->m_Name.c_str());
}

TEST_F(TransferMachineryTests, ReferenceCollectorFollowsStrongReferencesOnceEach)
{
    Sample* a = CreateObjectOfType<Sample>();
    Sample* b = CreateObjectOfType<Sample>();
    Sample* c = CreateObjectOfType<Sample>();
    a->m_Other = PPtr<Object>(b);
    // Closes a cycle between a and b. The collector has to stop at objects it already holds, and
    // the set ends with these two; c, which nothing refers to, stays out.
    b->m_Other = PPtr<Object>(a);
    InstanceIDSet ids;
    CollectReferencedObjects(*a, ids);
    EXPECT_EQ(2u, ids.Size());
    EXPECT_TRUE(ids.Contains(a->GetInstanceID()));
    EXPECT_TRUE(ids.Contains(b->GetInstanceID()));
    EXPECT_FALSE(ids.Contains(c->GetInstanceID()));
}

TEST_F(TransferMachineryTests, TypelessDataIsCountBytesAndAlignment)
{
    const uint8_t payload[5] = {1, 2, 3, 4, 5};
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    // Writes 4 bytes of count, 5 of data and 3 of padding, 12 in all. The empty array after it
    // adds its count alone, which makes 16, and has no source to read from.
    write.TransferTypelessData(5, payload);
    write.TransferTypelessData(0, nullptr);
    ASSERT_EQ(16u, bytes.size());
    uint8_t out[8] = {};
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    EXPECT_EQ(5u, read.TransferTypelessData(out, sizeof(out)));
    EXPECT_EQ(5, out[4]);
    // Gets the right count only if the first read also passed the padding: it starts at 12, not at
    // 9.
    EXPECT_EQ(0u, read.TransferTypelessData(out, sizeof(out)));
    EXPECT_EQ(16u, read.GetPosition());

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.BeginTransfer("Base", "Image", nullptr, 0);
    build.TransferTypelessData("image data");
    build.EndTransfer();
    const TypeTreeIterator data = tree.Root().FindChildPath("image data");
    EXPECT_STREQ("TypelessData", data.TypeName());
    // The bytes' node hangs directly below the typeless node, without the "Array" level that other
    // containers have.
    EXPECT_STREQ("UInt8", tree.Root().FindChildPath("image data.data").TypeName());
    EXPECT_TRUE(data.GetNode().m_MetaFlag & kAlignBytesMetaFlag);
    CheckedReadTransfer checked(tree, bytes.data(), bytes.size(), 0);
    ASSERT_GT(checked.BeginTransfer("Base", "Image", nullptr, true), 0);
    uint8_t again[8] = {};
    EXPECT_EQ(5u, checked.TransferTypelessData(again, sizeof(again), "image data"));
    EXPECT_EQ(3, again[2]);
}

TEST_F(TransferMachineryTests, StreamingInfoIsOffsetSizeAndPath)
{
    StreamingInfo info;
    info.offset = 16;
    info.size = 4096;
    info.path = "sharedassets0.resS";
    TypeTree tree = TreeOf(info);
    EXPECT_STREQ("StreamingInfo", tree.Type(0));
    EXPECT_STREQ("unsigned int", tree.Root().FindChildPath("offset").TypeName());
    EXPECT_STREQ("unsigned int", tree.Root().FindChildPath("size").TypeName());
    EXPECT_STREQ("string", tree.Root().FindChildPath("path").TypeName());
    dynamic_array<uint8_t> bytes = BytesOf(info);
    // Offset, size and the string's length take 4 bytes each, and the 18 characters of the path
    // are padded to 20.
    EXPECT_EQ(4u + 4u + 4u + 20u, bytes.size());
    StreamingInfo back;
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
    read.Transfer(back, "Base");
    EXPECT_EQ(4096u, back.size);
    EXPECT_STREQ("sharedassets0.resS", back.path.c_str());
}

TEST_F(TransferMachineryTests, RenamesForABaseClassReachEveryDerivedClass)
{
    // Takes the former name before the present one, while IsFormerFieldName takes the present name
    // first. Both classes asked about below derive from "Object".
    RegisterRenamedFieldForDerived("Object", "m_CollideConnected", "m_EnableCollision");
    EXPECT_TRUE(IsFormerFieldName("Sample", "m_EnableCollision", "m_CollideConnected"));
    EXPECT_TRUE(IsFormerFieldName("IntHolder", "m_EnableCollision", "m_CollideConnected"));
    EXPECT_FALSE(IsFormerFieldName("Sample", "m_EnableCollision", "m_Other"));
    ClearRenamedFields();
    EXPECT_FALSE(IsFormerFieldName("Sample", "m_EnableCollision", "m_CollideConnected"));
}

TEST_F(TransferMachineryTests, AnotherRootNameIsReportedAndReadingGoesOn)
{
    IntHolder stored(kMemBaseObject, kCreateObjectDefault);
    stored.m_Value = 31;
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    // Opens the root as "Root" where the checked read asks for "Base". The type name agrees, so
    // only the root's name is at odds.
    build.BeginTransfer("Root", "IntHolder", nullptr, 0);
    build.Transfer(stored.m_Value, "m_Value");
    build.EndTransfer();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(stored, bytes, 0);
    IntHolder* read = CreateObjectOfType<IntHolder>();
    // Begins after the bytes are written, so the messages counted are those of the read.
    ScopedLogCapture log;
    CheckedReadTransfer transfer(tree, bytes.data(), bytes.size(), 0);
    read->TransferSafeRead(transfer);
    EXPECT_EQ(31, read->m_Value);
    ASSERT_EQ(1u, log.Messages().size());
    // The message is the text of the failed condition and is compared exactly, so rewording that
    // condition means changing this string too.
    EXPECT_EQ("name != m_OldBaseType.Name()", log.Messages()[0]);
}
