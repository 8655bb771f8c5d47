#include "Runtime/BaseClasses/PreloadData.h"

#include "Runtime/BaseClasses/ObjectTesting.h"
#include "Runtime/Serialize/ObjectReading.h"

#include <cstring>

namespace
{
class PreloadDataTests : public ObjectSystemTest
{
protected:
    void RegisterManagers() override
    {
        NamedObject::RegisterClass();
        PreloadData::RegisterClass();
    }

    static dynamic_array<uint8_t> Write(PreloadData& data)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        BinaryWriteTransfer write(bytes, 0);
        data.TransferWrite(write);
        return bytes;
    }
};

class AddHundred : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override { return instanceID + 100; }
};
}

TEST_F(PreloadDataTests, EmptyDataIsTwoZeroCountsAfterTheName)
{
    PreloadData* data = CreateObjectOfType<PreloadData>();
    data->SetName("ab");
    const dynamic_array<uint8_t> bytes = Write(*data);
    const uint8_t expected[] = {2, 0, 0, 0, 'a', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(sizeof(expected), bytes.size());
    EXPECT_EQ(0, memcmp(expected, bytes.data(), bytes.size()));

    PreloadData* read = CreateObjectOfType<PreloadData>();
    BinaryReadTransfer transfer(bytes.data(), bytes.size(), 0);
    read->TransferRead(transfer);
    EXPECT_STREQ("ab", read->GetName());
    EXPECT_TRUE(read->m_Assets.empty());
    EXPECT_TRUE(read->m_Dependencies.empty());
}

TEST_F(PreloadDataTests, AssetsAndDependenciesReadBackThroughEitherReader)
{
    PreloadData* data = CreateObjectOfType<PreloadData>();
    data->m_Assets.push_back(PPtr<Object>::FromInstanceID(12));
    data->m_Assets.push_back(PPtr<Object>::FromInstanceID(-4));
    data->m_Dependencies.push_back(EngineString("sharedassets1.assets"));
    data->m_Dependencies.push_back(EngineString("x"));
    const dynamic_array<uint8_t> bytes = Write(*data);
    // Name, then 2 references of 12 bytes, then 2 strings each padded to 4.
    EXPECT_EQ(4u + 4u + 2u * 12u + 4u + (4u + 20u) + (4u + 4u), bytes.size());

    TypeTree tree;
    BuildTypeTreeOfObject(*data, tree, 0);
    EXPECT_STREQ("PreloadData", tree.Type(0));
    const int assets = tree.FindChild(0, "m_Assets");
    ASSERT_NE(TypeTree::kNoNode, assets);
    EXPECT_STREQ("vector", tree.Type(assets));
    EXPECT_STREQ("PPtr<Object>", tree.Type(tree.NextSibling(tree.FirstChild(tree.FirstChild(assets)))));

    PreloadData* checked = CreateObjectOfType<PreloadData>();
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
    checked->TransferSafeRead(read);
    ASSERT_EQ(2u, checked->m_Assets.size());
    EXPECT_EQ(-4, checked->m_Assets[1].GetInstanceID());
    ASSERT_EQ(2u, checked->m_Dependencies.size());
    EXPECT_EQ(EngineString("sharedassets1.assets"), checked->m_Dependencies[0]);
    EXPECT_EQ(EngineString("x"), checked->m_Dependencies[1]);
}

TEST_F(PreloadDataTests, StoredDataWithoutDependenciesStillReadsTheAssets)
{
    PreloadData* data = CreateObjectOfType<PreloadData>();
    data->m_Assets.push_back(PPtr<Object>::FromInstanceID(8));
    data->m_Dependencies.push_back(EngineString("gone"));
    const dynamic_array<uint8_t> bytes = Write(*data);
    TypeTree tree;
    BuildTypeTreeOfObject(*data, tree, 0);
    // The last field's nodes end the pre-order list.
    tree.Nodes().resize(static_cast<size_t>(tree.FindChild(0, "m_Dependencies")));

    PreloadData* read = CreateObjectOfType<PreloadData>();
    CheckedReadTransfer transfer(tree, bytes.data(), bytes.size(), 0);
    read->TransferSafeRead(transfer);
    ASSERT_EQ(1u, read->m_Assets.size());
    EXPECT_EQ(8, read->m_Assets[0].GetInstanceID());
    EXPECT_TRUE(read->m_Dependencies.empty());
}

TEST_F(PreloadDataTests, RemappingReplacesEveryReferenceIncludingRepeatedOnes)
{
    PreloadData* data = CreateObjectOfType<PreloadData>();
    for (int32_t id : {4, 6, 4})
        data->m_Assets.push_back(PPtr<Object>::FromInstanceID(id));
    AddHundred functor;
    RemapPPtrTransfer remap(0, true, &functor);
    data->TransferRemapPPtr(remap);
    ASSERT_EQ(3u, data->m_Assets.size());
    EXPECT_EQ(104, data->m_Assets[0].GetInstanceID());
    EXPECT_EQ(106, data->m_Assets[1].GetInstanceID());
    EXPECT_EQ(104, data->m_Assets[2].GetInstanceID());
    EXPECT_TRUE(data->IgnoresGarbageDependencyTracking());
}
