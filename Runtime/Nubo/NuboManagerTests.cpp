/*
 * Checks the script manager and the class, method and wrapper lookups by running them against
 * loaded script assemblies. Tests that need a manager call LoadManager, which builds one, puts it
 * in its global slot and runs its load step; TearDown empties the slot again. The other tests call
 * the lookup functions directly with classes of the core library, the engine and a test recorder.
 * Several tests read the fixture's log, so they clear it first and then judge only the lines their
 * own calls produced.
 */
#include "Runtime/Nubo/NuboTesting.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/NuboManager.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <gtest/gtest.h>

namespace
{
class NuboManagerTests : public NuboTest
{
protected:
    // CreateObjectOfType in LoadManager needs the manager's type, which is added here on top of
    // those the base fixture registers.
    void RegisterTestClasses() override
    {
        NuboTest::RegisterTestClasses();
        NuboManager::RegisterClass();
    }
    // The names are stored before OnLoaded runs, and their order gives the positions that
    // GetAssemblyImage takes.
    NuboManager& LoadManager(std::initializer_list<const char*> assemblies)
    {
        NuboManager* manager = CreateObjectOfType<NuboManager>(kMemManager);
        for (const char* name : assemblies)
            manager->m_AssemblyNames.push_back(name);
        // The slot is filled before OnLoaded, so code that reaches the manager through the slot
        // during loading finds this one.
        SetGlobalManager(kNuboManagerSlot, manager);
        manager->OnLoaded(0);
        return *manager;
    }
    void TearDown() override
    {
        // Emptied before the base fixture tears down, so the slot does not keep pointing at this
        // test's manager.
        SetGlobalManager(kNuboManagerSlot, nullptr);
        NuboTest::TearDown();
    }
};

TEST_F(NuboManagerTests, TheCommonClassesAreFoundWhenTheScriptsLoadAndClearedWhenTheyUnload)
{
    // With no manager loaded the common classes can still be asked for, and the entries are null.
    EXPECT_EQ(GetCommonScriptingClasses().hashtable, nullptr);
    log.Clear();
    NuboManager& manager = LoadManager({});
    for (const std::string& line : log.Messages())
        EXPECT_EQ(line.find("Unable to find"), std::string::npos) << line;
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    struct Case
    {
        ScriptingClassPtr found;
        const char* nameSpace;
        const char* name;
    };
    const Case cases[] = {
        {common.enumType, "System", "Enum"},
        {common.enumerator, "System.Collections", "IEnumerator"},
        {common.systemObject, "System", "Object"},
        {common.valueType, "System", "ValueType"},
        {common.fixedBufferAttribute, "System.Runtime.CompilerServices", "FixedBufferAttribute"},
        {common.uInt16, "System", "UInt16"},
        {common.int64, "System", "Int64"},
        {common.attributeUsage, "System", "AttributeUsageAttribute"},
        {common.hashtable, "System.Collections", "Hashtable"},
        {common.arrayList, "System.Collections", "ArrayList"},
        {common.listInterface, "System.Collections", "IList"},
        {common.character, "System", "Char"},
        {common.doubleType, "System", "Double"},
    };
    for (const Case& c : cases)
    {
        // Asserted first, because two failed lookups would otherwise compare equal as null in the
        // next check.
        ASSERT_NE(c.found, nullptr) << c.name;
        EXPECT_EQ(c.found, FindClassInAssembly("mscorlib.dll", c.nameSpace, c.name)) << c.name;
    }
    EXPECT_EQ(common.singleArray, scripting_array_class_get(common.single, 1));
    // Needed beside the equality above, which two nulls would also satisfy.
    EXPECT_NE(common.singleArray, nullptr);
    EXPECT_EQ(common.coreModuleImage, scripting_class_get_image(FindClass("ZizavEngine.dll", "ZizavEngine", "Object")));
    EXPECT_NE(common.moveNext, nullptr);
    EXPECT_NE(common.getCurrent, nullptr);
    EXPECT_NE(common.dispose, nullptr);

    manager.ClearCommonScriptingClasses();
    EXPECT_EQ(manager.GetCommonClasses().hashtable, nullptr);
    EXPECT_EQ(manager.GetCommonClasses().dispose, nullptr);
}

TEST_F(NuboManagerTests, AnAssemblyImageIsFoundAtItsPositionInTheList)
{
    // The first two entries yield no image but still hold positions 0 and 1, so the core module
    // stays at 2 instead of moving up.
    NuboManager& manager = LoadManager({"Missing.dll", "", "ZizavEngine.CoreModule.dll"});
    ScriptingImagePtr core = manager.GetAssemblyImage(2);
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(manager.GetAssemblyImage(0), nullptr);
    EXPECT_EQ(manager.GetAssemblyImage(1), nullptr);
    EXPECT_EQ(manager.GetAssemblyIndexOfImage(core), 2);
    // Null gives -1 although positions 0 and 1 hold no image: an empty position must not match a
    // null image.
    EXPECT_EQ(manager.GetAssemblyIndexOfImage(nullptr), -1);
    // The core library is loaded but is not in this manager's list, so it has no index.
    EXPECT_EQ(manager.GetAssemblyIndexOfImage(do2rur_get_corlib()), -1);
}

TEST_F(NuboManagerTests, TheCoreLibraryLookupsNameWhatIsMissing)
{
    struct Case
    {
        bool found;
        const char* message;
    };
    log.Clear();
    // The lookups run while this array is filled, so their messages are already in the log when
    // the loop below starts.
    const Case cases[] = {
        {GetCorlibClass("System.Collections", "Hashtable") != nullptr, nullptr},
        {GetCorlibClass("System", "Missing") != nullptr, "Unable to find corlib type System.Missing"},
        {GetCorlibMethod("System", "IDisposable", "Dispose") != nullptr, nullptr},
        {GetCorlibMethod("System", "IDisposable", "Missing") != nullptr, "Unable to find method Missing in corlib System.IDisposable"},
        {GetCorlibMethod("System", "Missing", "Dispose") != nullptr, "Unable to find method Dispose in corlib System.Missing"},
    };
    size_t expected = 0;
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.found, c.message == nullptr);
        if (c.message != nullptr)
        {
            ++expected;
            EXPECT_TRUE(Contains(log.Messages(), c.message)) << c.message;
        }
    }
    // Three of the five lookups fail, so exactly three lines are expected: successes log nothing,
    // and a method sought on a missing class logs one line, not two.
    EXPECT_EQ(log.Messages().size(), expected);
}

// The search climbs from the recorder class and leaves out the stop class itself. With the
// recorder as stop nothing is searched; with the engine's Object as stop, NuboBehaviour is still
// included and its method is found.
TEST_F(NuboManagerTests, AMethodIsFoundOnlyBelowTheStopClass)
{
    ScriptingClassPtr recorder = nubotest::Recorder::StaticClass();
    ScriptingClassPtr behaviour = ZizavEngine::NuboBehaviour::StaticClass();
    ScriptingClassPtr engineObject = FindClass("ZizavEngine.dll", "ZizavEngine", "Object");
    struct Case
    {
        const char* name;
        ScriptingClassPtr stop;
        ScriptingClassPtr declaring; // null: not found
    };
    const Case cases[] = {
        {"OnTestPing", behaviour, recorder},
        {"OnTestPing", recorder, nullptr},
        {"StartCoroutine_Auto_Internal", behaviour, nullptr},
        {"StartCoroutine_Auto_Internal", engineObject, behaviour},
        {"Missing", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        ScriptingMethodPtr method = FindMethodBelow(c.name, recorder, c.stop);
        EXPECT_EQ(method, c.declaring != nullptr ? FindMethodWithFlags(c.declaring, c.name, -1, kSearchThisClassOnly) : nullptr) << c.name;
        // Catches the case where both lookups above return null and so agree by accident.
        EXPECT_EQ(method != nullptr, c.declaring != nullptr) << c.name;
    }
}

// List`1 is generic and its parent is System.Object, so the walk takes one step. A class that is
// not generic is returned as it is, and a generic one is returned too when it is the stop class.
TEST_F(NuboManagerTests, TheFirstNonGenericAncestorStopsAtTheStopClass)
{
    ScriptingClassPtr list = FindClassInAssembly("mscorlib.dll", "System.Collections.Generic", "List`1");
    ScriptingClassPtr systemObject = FindClassInAssembly("mscorlib.dll", "System", "Object");
    ScriptingClassPtr int32 = FindClassInAssembly("mscorlib.dll", "System", "Int32");
    ASSERT_TRUE(list != nullptr && scripting_class_is_generic(list));
    EXPECT_EQ(FindFirstNonGenericAncestor(list, nullptr), scripting_class_get_parent(list));
    EXPECT_EQ(FindFirstNonGenericAncestor(list, nullptr), systemObject);
    EXPECT_EQ(FindFirstNonGenericAncestor(list, list), list);
    EXPECT_EQ(FindFirstNonGenericAncestor(int32, nullptr), int32);
    EXPECT_EQ(FindFirstNonGenericAncestor(nullptr, nullptr), nullptr);
}

using ScriptReferenceTests = NuboManagerTests;

// Runs on the same fixture through the alias but loads no manager. The wrapper is compared by
// identity, so the ID lookup must give the very object that ScriptingWrapperFor gives.
TEST_F(ScriptReferenceTests, AnInstanceIDGivesTheWrapperOfItsObjectOrNull)
{
    GameObject& cart = MakeObject("Cart");
    const int32_t id = cart.GetInstanceID();
    ScriptingObjectPtr wrapper = Scripting::InstanceIDToScriptObject(id);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper, Scripting::ScriptingWrapperFor(&cart));
    EXPECT_EQ(Scripting::GetInstanceIDFromScriptingWrapper(wrapper), id);
    EXPECT_EQ(Scripting::InstanceIDToScriptObject(0), nullptr);
    EXPECT_EQ(Scripting::InstanceIDToScriptObject(id + 1000000), nullptr);
    DestroyGameObjectHierarchy(cart);
    // The same ID that resolved above must give null once its object is destroyed.
    EXPECT_EQ(Scripting::InstanceIDToScriptObject(id), nullptr);
}
}
