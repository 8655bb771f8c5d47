#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"

#include <gtest/gtest.h>

namespace onloadtest
{
// Static methods the run-on-load lists name.
class Boot : public System::Object
{
    DO2RUR_CLASS(Boot, System::Object)
public:
    static void Early() { RecordScriptCall(1, "Early"); }
    DO2RUR_METHOD(Early)
    static void Late() { RecordScriptCall(2, "Late"); }
    DO2RUR_METHOD(Late)
    static void Throws()
    {
        RecordScriptCall(3, "Throws");
        plat::do2rur::RaiseNullReference();
    }
    DO2RUR_METHOD(Throws)
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterOnLoadTests, "OnLoadTests.dll")
{
    a.Reg<Boot>();
}
}

DO2RUR_DEFINE(onloadtest::Boot, "OnLoadTests.dll", "OnLoadTests", "Boot")

namespace
{
class RuntimeInitializeOnLoadMethodsTests : public NuboTest
{
protected:
    void RegisterTestClasses() override
    {
        NuboTest::RegisterTestClasses();
        RuntimeInitializeOnLoadManager::RegisterClass();
    }

    void SetUp() override
    {
        onloadtest::RegisterOnLoadTests();
        NuboTest::SetUp();
        manager = CreateObjectOfType<RuntimeInitializeOnLoadManager>(kMemManager);
        manager->m_AssemblyNames.push_back(EngineString("OnLoadTests.dll"));
        manager->m_NamespaceNames.push_back(EngineString("OnLoadTests"));
        AddClass("Boot");
        AddClass("Vanished");
        AddMethod(0, "Early");   // 0
        AddMethod(0, "Late");    // 1
        AddMethod(1, "Gone");    // 2
        AddMethod(0, "Throws");  // 3
        AddMethod(0, "Missing"); // 4
        AddMethod(7, "Early");   // 5: a class index past the table
        SetGlobalManager(kRuntimeInitializeOnLoadManagerSlot, manager);
        ScriptCalls().clear();
    }

    void AddClass(const char* name)
    {
        RuntimeInitializeOnLoadManager::ClassInfo info;
        info.m_ClassName = name;
        manager->m_ClassInfos.push_back(info);
    }

    void AddMethod(int32_t classIndex, const char* name)
    {
        RuntimeInitializeOnLoadManager::ClassMethodInfo method;
        method.m_ClassIndex = classIndex;
        method.m_MethodName = name;
        manager->m_ClassMethodInfos.push_back(method);
    }

    RuntimeInitializeOnLoadManager* manager = nullptr;
};

TEST_F(RuntimeInitializeOnLoadMethodsTests, EngineListsRunBeforeGameListsAndMissingEntriesAreSkipped)
{
    manager->m_BeforeMethodExecutionOrders = {0, 2, 3, 4, 5, 9, 1};
    manager->m_BeforeZizavMethodExecutionOrders = {1};
    manager->m_AfterMethodExecutionOrders = {0};
    manager->ExecuteMethods(true);
    // The exception is logged and the next method still runs.
    EXPECT_EQ(ScriptCalls(), (ScriptLines {"2.Late@" + std::to_string(CurrentTestFrame()), "1.Early@" + std::to_string(CurrentTestFrame()), "3.Throws@" + std::to_string(CurrentTestFrame()), "2.Late@" + std::to_string(CurrentTestFrame())}));
    EXPECT_GT(log.Count(), 0u);
}

TEST_F(RuntimeInitializeOnLoadMethodsTests, OnlyTheFirstSceneAndMode4LoadsRunTheMethods)
{
    manager->m_BeforeMethodExecutionOrders = {0};
    manager->m_AfterMethodExecutionOrders = {1};
    const struct
    {
        int mode;
        size_t calls;
    } cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 0}, {4, 2}};
    for (const auto& c : cases)
    {
        ScriptCalls().clear();
        RuntimeInitializeOnLoadManager::OnBeforeSceneLoad(nullptr, c.mode);
        RuntimeInitializeOnLoadManager::OnAfterSceneLoad(nullptr, c.mode);
        EXPECT_EQ(ScriptCalls().size(), c.calls) << c.mode;
        if (c.calls == 2)
        {
            EXPECT_EQ(ScriptCalls()[0].substr(0, 7), "1.Early");
        }
    }
}

TEST_F(RuntimeInitializeOnLoadMethodsTests, EmptyListsCallNothing)
{
    RuntimeInitializeOnLoadManager::OnBeforeSceneLoad(nullptr, 2);
    RuntimeInitializeOnLoadManager::OnAfterSceneLoad(nullptr, 2);
    EXPECT_TRUE(ScriptCalls().empty());
}
}
