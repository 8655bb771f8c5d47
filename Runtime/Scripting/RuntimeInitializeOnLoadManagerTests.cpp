#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"

#include "Runtime/BaseClasses/ObjectTesting.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <vector>

namespace
{
class RuntimeInitializeOnLoadManagerTests : public ObjectSystemTest
{
protected:
    void RegisterManagers() override { RuntimeInitializeOnLoadManager::RegisterClass(); }

    RuntimeInitializeOnLoadManager* MakeOneMethod()
    {
        RuntimeInitializeOnLoadManager* manager = CreateObjectOfType<RuntimeInitializeOnLoadManager>();
        manager->m_AssemblyNames.push_back(EngineString("Game"));
        manager->m_NamespaceNames.push_back(EngineString(""));
        RuntimeInitializeOnLoadManager::ClassInfo info;
        info.m_ClassName = "Boot";
        info.m_NumOfMethods = 1;
        info.m_IsZizavClass = true;
        manager->m_ClassInfos.push_back(info);
        RuntimeInitializeOnLoadManager::ClassMethodInfo method;
        method.m_MethodName = "Start";
        method.m_OrderNumber = -3;
        manager->m_ClassMethodInfos.push_back(method);
        manager->m_AfterMethodExecutionOrders.push_back(0);
        return manager;
    }
};

void AppendWord(std::vector<uint8_t>& bytes, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

void AppendText(std::vector<uint8_t>& bytes, const char* text, size_t length)
{
    AppendWord(bytes, static_cast<int32_t>(length));
    bytes.insert(bytes.end(), text, text + length);
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}
}

TEST_F(RuntimeInitializeOnLoadManagerTests, BinaryLayoutAlignsEveryField)
{
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBytes(*MakeOneMethod(), written, 0);

    std::vector<uint8_t> expected;
    AppendWord(expected, 1);
    AppendText(expected, "Game", 4);
    AppendWord(expected, 1);
    AppendText(expected, "", 0);
    AppendWord(expected, 1); // one class: indices, name, method count and index, flag
    AppendWord(expected, 0);
    AppendWord(expected, 0);
    AppendText(expected, "Boot", 4);
    AppendWord(expected, 1);
    AppendWord(expected, 0);
    AppendWord(expected, 1);
    AppendWord(expected, 1); // one method: class index, name, order number
    AppendWord(expected, 0);
    AppendText(expected, "Start", 5);
    AppendWord(expected, -3);
    AppendWord(expected, 0); // the four order lists
    AppendWord(expected, 0);
    AppendWord(expected, 0);
    AppendWord(expected, 1);
    AppendWord(expected, 0);
    EXPECT_EQ(expected, std::vector<uint8_t>(written.begin(), written.end()));
}

TEST_F(RuntimeInitializeOnLoadManagerTests, StoredListsReadBackThroughTheTypeTree)
{
    RuntimeInitializeOnLoadManager* manager = MakeOneMethod();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*manager, bytes, 0);
    TypeTree tree;
    BuildTypeTreeOfObject(*manager, tree, 0);
    const int infos = tree.FindChild(0, "m_ClassInfos");
    ASSERT_NE(TypeTree::kNoNode, infos);
    EXPECT_STREQ("ClassInfo", tree.Type(tree.NextSibling(tree.FirstChild(tree.FirstChild(infos)))));

    RuntimeInitializeOnLoadManager* read = CreateObjectOfType<RuntimeInitializeOnLoadManager>();
    CheckedReadTransfer transfer(tree, bytes.data(), bytes.size(), 0);
    read->TransferSafeRead(transfer);
    ASSERT_EQ(1u, read->m_ClassInfos.size());
    EXPECT_STREQ("Boot", read->m_ClassInfos[0].m_ClassName.c_str());
    EXPECT_TRUE(read->m_ClassInfos[0].m_IsZizavClass);
    ASSERT_EQ(1u, read->m_ClassMethodInfos.size());
    EXPECT_STREQ("Start", read->m_ClassMethodInfos[0].m_MethodName.c_str());
    EXPECT_EQ(-3, read->m_ClassMethodInfos[0].m_OrderNumber);
    ASSERT_EQ(1u, read->m_AfterMethodExecutionOrders.size());
    EXPECT_TRUE(read->m_BeforeZizavMethodExecutionOrders.empty());

    SetGlobalManager(kRuntimeInitializeOnLoadManagerSlot, read);
    EXPECT_EQ(read, GetRuntimeInitializeOnLoadManager());
}
