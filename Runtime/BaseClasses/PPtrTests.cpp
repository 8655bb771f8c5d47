#include "Runtime/BaseClasses/ObjectTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class PPtrTests : public ObjectSystemTest
{
protected:
    // A part stored in "test.assets" under the local identifier.
    template<class T>
    T* LoadStored(int64_t localIdentifier)
    {
        int32_t id = persistentManager.AddStoredObject("test.assets", localIdentifier, [] { return MakeUnregisteredObject<T>(); });
        return static_cast<T*>(FindObjectOrLoad(id));
    }

    TypeTree BuildTree(TestHolder& holder)
    {
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, kSerializedFileTransfer);
        holder.TransferGenerateTypeTree(build);
        return tree;
    }
};

// Records every ID it is given and maps each to the ID in the table (or keeps it).
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override
    {
        seen.push_back({instanceID, metaFlags});
        for (auto& entry : mapping)
            if (entry.first == instanceID)
                return entry.second;
        return instanceID;
    }
    std::vector<std::pair<int32_t, uint32_t>> seen;
    std::vector<std::pair<int32_t, int32_t>> mapping;
};

void AppendInt32(dynamic_array<uint8_t>& bytes, int32_t value, bool bigEndian = false)
{
    uint8_t raw[4];
    memcpy(raw, &value, 4);
    if (bigEndian)
        std::swap(raw[0], raw[3]), std::swap(raw[1], raw[2]);
    bytes.insert(bytes.end(), raw, raw + 4);
}

void AppendInt64(dynamic_array<uint8_t>& bytes, int64_t value, bool bigEndian = false)
{
    uint8_t raw[8];
    memcpy(raw, &value, 8);
    if (bigEndian)
        for (int i = 0; i < 4; ++i)
            std::swap(raw[i], raw[7 - i]);
    bytes.insert(bytes.end(), raw, raw + 8);
}
}

TEST_F(PPtrTests, ReferenceTypeTreeHasFileAndPathIDs)
{
    TestHolder* holder = CreateObjectOfType<TestHolder>();
    TypeTree tree = BuildTree(*holder);

    struct Node
    {
        int level;
        const char* type;
        const char* name;
        int32_t byteSize;
    };
    const Node expected[] = {
        {0, "TestHolder", "Base", -1},
        {1, "PPtr<TestPart>", "m_Favourite", 12},
        {2, "int", "m_FileID", 4},
        {2, "SInt64", "m_PathID", 8},
        {1, "vector", "m_Component", -1},
        {2, "Array", "Array", -1},
        {3, "int", "size", 4},
        {3, "ComponentPair", "data", 12},
        {4, "PPtr<TestPart>", "component", 12},
        {5, "int", "m_FileID", 4},
        {5, "SInt64", "m_PathID", 8},
    };
    ASSERT_EQ(static_cast<int>(sizeof(expected) / sizeof(expected[0])), tree.NodeCount());
    for (int i = 0; i < tree.NodeCount(); ++i)
    {
        EXPECT_EQ(expected[i].level, tree.Node(i).m_Level) << i;
        EXPECT_STREQ(expected[i].type, tree.Type(i)) << i;
        EXPECT_STREQ(expected[i].name, tree.Name(i)) << i;
        EXPECT_EQ(expected[i].byteSize, tree.Node(i).m_ByteSize) << i;
        // The reference's own fields are marked (besides what their holders pass down).
        if (std::string(expected[i].name) == "m_FileID" || std::string(expected[i].name) == "m_PathID")
        {
            EXPECT_EQ(0x800001u, tree.Node(i).m_MetaFlag & 0x800001u) << i;
        }
    }
    EXPECT_TRUE(tree.Node(5).m_IsArray);
    EXPECT_EQ(kGameObjectLinkMetaFlags, tree.Node(4).m_MetaFlag);
}

TEST_F(PPtrTests, ComponentListRoundTripsThroughASerializedFile)
{
    TestWheel* wheel = LoadStored<TestWheel>(5);
    TestMotor* motor = LoadStored<TestMotor>(6);
    TestPart* part = LoadStored<TestPart>(7);
    TestHolder* holder = CreateObjectOfType<TestHolder>();
    holder->favourite = motor;
    for (TestPart* component : {static_cast<TestPart*>(wheel), static_cast<TestPart*>(motor), part, static_cast<TestPart*>(nullptr)})
    {
        ComponentPairT<TestPart> pair;
        pair.component = component;
        holder->parts.push_back(pair);
    }

    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, kSerializedFileTransfer);
    holder->TransferWrite(write);
    // favourite (12) + count (4) + four references (12 each).
    ASSERT_EQ(12u + 4u + 48u, bytes.size());
    int64_t pathID = 0;
    memcpy(&pathID, bytes.data() + 4, 8);
    EXPECT_EQ(6, pathID);

    TestHolder* copy = CreateObjectOfType<TestHolder>();
    BinaryReadTransfer read(bytes.data(), bytes.size(), kSerializedFileTransfer);
    copy->TransferRead(read);
    EXPECT_FALSE(read.HasOverrun());
    EXPECT_EQ(motor, static_cast<TestPart*>(copy->favourite));
    ASSERT_EQ(4u, copy->parts.size());
    const Object* expected[] = {wheel, motor, part};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(expected[i], copy->parts[i].component.Get());
        EXPECT_EQ(static_cast<int32_t>(expected[i]->GetRuntimeTypeIndex()), copy->parts[i].typeIndex);
    }
    EXPECT_EQ(nullptr, copy->parts[3].component.Get());
    EXPECT_EQ(0, copy->parts[3].typeIndex);

    // The checked read of the same data, guided by the holder's type tree, agrees.
    TestHolder* checked = CreateObjectOfType<TestHolder>();
    TypeTree tree = BuildTree(*holder);
    CheckedReadTransfer safeRead(tree, bytes.data(), bytes.size(), kSerializedFileTransfer);
    checked->TransferSafeRead(safeRead);
    ASSERT_EQ(4u, checked->parts.size());
    EXPECT_EQ(part, checked->parts[2].component.Get());
    EXPECT_EQ(static_cast<int32_t>(part->GetRuntimeTypeIndex()), checked->parts[2].typeIndex);
    EXPECT_EQ(motor->GetInstanceID(), checked->favourite.GetInstanceID());
}

TEST_F(PPtrTests, ReferenceToAnotherClassReadsAsNull)
{
    TestHolder* other = LoadStored<TestHolder>(9);
    ASSERT_NE(nullptr, other);
    dynamic_array<uint8_t> bytes;
    AppendInt32(bytes, 1);
    AppendInt32(bytes, 0);
    AppendInt64(bytes, 9);

    TestHolder* holder = CreateObjectOfType<TestHolder>();
    BinaryReadTransfer read(bytes.data(), bytes.size(), kSerializedFileTransfer);
    read.Transfer(holder->parts, "m_Component");
    ASSERT_EQ(1u, holder->parts.size());
    EXPECT_EQ(nullptr, holder->parts[0].component.Get());
    EXPECT_EQ(0, holder->parts[0].typeIndex);
    EXPECT_EQ(nullptr, static_cast<TestPart*>(PPtr<TestPart>(nullptr)));
    EXPECT_EQ(nullptr, static_cast<TestPart*>(PPtr<TestPart>::FromInstanceID(other->GetInstanceID())));
}

TEST_F(PPtrTests, WithoutAFileTheInstanceIDIsTheFileID)
{
    TestMotor* motor = CreateObjectOfType<TestMotor>();
    TestHolder* holder = CreateObjectOfType<TestHolder>();
    holder->favourite = motor;

    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    holder->TransferWrite(write);
    int32_t fileID = 0;
    int64_t pathID = -1;
    memcpy(&fileID, bytes.data(), 4);
    memcpy(&pathID, bytes.data() + 4, 8);
    EXPECT_EQ(motor->GetInstanceID(), fileID);
    EXPECT_EQ(0, pathID);

    // The path ID is ignored when reading back.
    int64_t junk = 12345;
    memcpy(bytes.data() + 4, &junk, 8);
    TestHolder* copy = CreateObjectOfType<TestHolder>();
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    copy->TransferRead(read);
    EXPECT_EQ(motor, static_cast<TestPart*>(copy->favourite));
}

TEST_F(PPtrTests, RemappingWithoutWriteBackLeavesTheListAlone)
{
    TestWheel* wheel = CreateObjectOfType<TestWheel>();
    TestMotor* motor = CreateObjectOfType<TestMotor>();
    TestHolder* holder = CreateObjectOfType<TestHolder>();
    for (TestPart* component : {static_cast<TestPart*>(wheel), static_cast<TestPart*>(nullptr)})
    {
        ComponentPairT<TestPart> pair;
        pair.component = component;
        pair.typeIndex = component != nullptr ? static_cast<int32_t>(component->GetRuntimeTypeIndex()) : 0;
        holder->parts.push_back(pair);
    }

    RecordingFunctor functor;
    functor.mapping.push_back({wheel->GetInstanceID(), motor->GetInstanceID()});
    RemapPPtrTransfer visit(0x4080, false, &functor);
    holder->TransferRemapPPtr(visit);
    ASSERT_EQ(3u, functor.seen.size());
    EXPECT_EQ(std::make_pair(0, 0u), functor.seen[0]);
    EXPECT_EQ(std::make_pair(wheel->GetInstanceID(), 65u), functor.seen[1]);
    EXPECT_EQ(std::make_pair(0, 65u), functor.seen[2]);
    EXPECT_EQ(wheel, holder->parts[0].component.Get());

    RemapPPtrTransfer remap(0x4080, true, &functor);
    holder->TransferRemapPPtr(remap);
    EXPECT_EQ(motor, holder->parts[0].component.Get());
    EXPECT_EQ(static_cast<int32_t>(motor->GetRuntimeTypeIndex()), holder->parts[0].typeIndex);
    EXPECT_EQ(0u, remap.GetMetaFlags());
}

TEST_F(PPtrTests, CheckedReadHandlesMissingFieldsBigEndianAndConversions)
{
    TestPart* part = LoadStored<TestPart>(3);
    TestHolder* holder = CreateObjectOfType<TestHolder>();

    // Stored layout: Base { m_Favourite: PPtr { m_FileID int, m_PathID int } } in big-endian;
    // the int path ID needs a conversion to SInt64, and "m_Component" is absent.
    TypeTree stored;
    stored.SetNodeNames(0, "TestHolder", "Base");
    stored.AddNode(1, "PPtr<TestPart>", "m_Favourite");
    stored.AddNode(2, "int", "m_FileID");
    stored.AddNode(2, "int", "m_PathID");
    stored.Node(0).m_ByteSize = 8;
    stored.Node(1).m_ByteSize = 8;
    stored.Node(2).m_ByteSize = 4;
    stored.Node(3).m_ByteSize = 4;
    dynamic_array<uint8_t> bytes;
    AppendInt32(bytes, 0, true);
    AppendInt32(bytes, 3, true);

    holder->parts.push_back(ComponentPairT<TestPart>());
    CheckedReadTransfer withoutConversion(stored, bytes.data(), bytes.size(), kSerializedFileTransfer | kSwapEndianess);
    holder->TransferSafeRead(withoutConversion);
    EXPECT_TRUE(holder->favourite.IsNull());
    EXPECT_EQ(1u, holder->parts.size());

    RegisterTypeConversion("int", "SInt64", [](void* destination, CheckedReadTransfer& transfer) {
        int32_t value = 0;
        transfer.ReadValue(&value, sizeof(value));
        *static_cast<int64_t*>(destination) = value;
        return true;
    });
    CheckedReadTransfer converted(stored, bytes.data(), bytes.size(), kSerializedFileTransfer | kSwapEndianess);
    holder->TransferSafeRead(converted);
    UnregisterTypeConversion("int", "SInt64");
    EXPECT_EQ(part, static_cast<TestPart*>(holder->favourite));
}

TEST_F(PPtrTests, LoadingThreadReadsResolveThroughThePersistentManager)
{
    TestWheel* wheel = LoadStored<TestWheel>(4);
    dynamic_array<uint8_t> bytes;
    AppendInt32(bytes, 1);
    AppendInt32(bytes, 0);
    AppendInt64(bytes, 4);

    TestHolder* holder = CreateObjectOfType<TestHolder>();
    BinaryReadTransfer read(bytes.data(), bytes.size(), kSerializedFileTransfer | kLoadingThreadTransfer);
    read.Transfer(holder->parts, "m_Component");
    EXPECT_EQ(1, persistentManager.loadingThreadLookups);
    EXPECT_EQ(wheel, holder->parts[0].component.Get());
}
