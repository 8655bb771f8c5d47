/*
 * Tests component searches, object searches and lookups by name against one small scene. The
 * fixture loads a scripting manager, then builds an active root with a Recorder and a Derived
 * script and an inactive child with a second Recorder. As Derived is a subclass of Recorder, the
 * expected counts follow from this: a Recorder search from the root gives two matches, or three
 * with inactive objects. Results are compared by wrapper or by native pointer, and the internal
 * list call is reached through its registered name, as a script would reach it.
 */
#include "Runtime/Nubo/ComponentQueries.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/Scripting/NuboManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Scripts/Engine/Transform.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The type searches take a System.Type object, so the class metadata is turned into one here.
ScriptingObjectPtr TypeObject(plat::do2rur::Class* klass)
{
    return do2rur_type_get_object(do2rur_domain_get(), &klass->type);
}

class ComponentQueriesTests : public NuboTest
{
protected:
    void RegisterTestClasses() override
    {
        NuboTest::RegisterTestClasses();
        NuboManager::RegisterClass();
    }
    // The match kinds read the scripting manager's type and class tables, built as it loads.
    void SetUp() override
    {
        NuboTest::SetUp();
        // The manager has to be in its global slot and loaded before a test runs a query, or
        // engine classes would not be recognised as such.
        manager = CreateObjectOfType<NuboManager>(kMemManager);
        SetGlobalManager(kNuboManagerSlot, manager);
        manager->OnLoaded(0);
        root = &MakeObject("Root");
        child = &MakeObject("Child", &root->GetTransform());
        recorder = &AddScript(*root, MakeScript("Recorder"));
        derived = &AddScript(*root, MakeScript("Derived"));
        inactive = &AddScript(*child, MakeScript("Recorder"));
        // Deactivated last, so the child is complete, script included, before it turns inactive.
        child->SetActive(false);
    }

    // The default query runs from the root down through its descendants, leaves out inactive
    // children and returns an array; tests change single fields from there.
    ComponentQuery Query(plat::do2rur::Class* klass)
    {
        ComponentQuery query;
        query.gameObject = root;
        query.type = TypeObject(klass);
        query.recursive = true;
        return query;
    }

    void TearDown() override
    {
        // The slot is emptied before the base teardown, so that this test's manager is no longer
        // found through it.
        SetGlobalManager(kNuboManagerSlot, nullptr);
        NuboTest::TearDown();
    }

    NuboManager* manager = nullptr;
    GameObject* root = nullptr;
    GameObject* child = nullptr;
    NuboBehaviour* recorder = nullptr;
    NuboBehaviour* derived = nullptr;
    NuboBehaviour* inactive = nullptr;
};

// The root is searched before its children, so the child's Recorder comes last, at index 2, once
// inactive objects are included.
TEST_F(ComponentQueriesTests, AScriptClassFindsItsSubclassesAndInactiveChildrenOnlyWhenAsked)
{
    ComponentQuery query = Query(nubotest::Recorder::StaticClass());
    auto* all = static_cast<System::Array*>(Scripting::QueryComponents(query));
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->length, 2u);
    EXPECT_EQ(scripting_array_get_ref(all, 0), recorder->GetInstance());
    EXPECT_EQ(scripting_array_get_ref(all, 1), derived->GetInstance());

    query.includeInactive = true;
    all = static_cast<System::Array*>(Scripting::QueryComponents(query));
    ASSERT_EQ(all->length, 3u);
    EXPECT_EQ(scripting_array_get_ref(all, 2), inactive->GetInstance());

    query.firstOnly = true;
    // The same query now returns a bare wrapper instead of an array, and it is the first of the
    // three matches.
    EXPECT_EQ(Scripting::QueryComponents(query), recorder->GetInstance());
    EXPECT_EQ(Scripting::GetComponentFastPath(*root, TypeObject(nubotest::Derived::StaticClass())), derived->GetInstance());
    // No component has the Walker class, and a first-only search without a match gives null, not
    // an exception.
    EXPECT_EQ(Scripting::GetComponentFastPath(*root, TypeObject(nubotest::Walker::StaticClass())), nullptr);
}

TEST_F(ComponentQueriesTests, AnEngineTypeFindsEveryComponentDerivedFromIt)
{
    ComponentQuery query = Query(ZizavEngine::Component::StaticClass());
    // Confines the search to the root, so the child's transform does not add to the count.
    query.recursive = false;
    auto* all = static_cast<System::Array*>(Scripting::QueryComponents(query));
    ASSERT_NE(all, nullptr);
    // The transform and the two script components.
    ASSERT_EQ(all->length, 3u);
    EXPECT_EQ(Scripting::GetCachedPtrFromScriptingWrapper(scripting_array_get_ref(all, 0)), &root->GetTransform());
    EXPECT_EQ(scripting_array_get_ref(all, 1), recorder->GetInstance());
}

TEST_F(ComponentQueriesTests, AnEngineBaseTypePairedByTheScriptingManagerFindsItsDerivedTypesOnly)
{
    // The pairing is asserted first because a script class match could give the same two scripts;
    // with it, the query is known to take the engine type path.
    ASSERT_EQ(manager->FindEngineTypeForClass(ZizavEngine::Behaviour::StaticClass()), TypeOf<::Behaviour>());
    ComponentQuery query = Query(ZizavEngine::Behaviour::StaticClass());
    auto* all = static_cast<System::Array*>(Scripting::QueryComponents(query));
    ASSERT_NE(all, nullptr);
    // The two script components, not the transform.
    ASSERT_EQ(all->length, 2u);
    EXPECT_EQ(scripting_array_get_ref(all, 0), recorder->GetInstance());
    EXPECT_EQ(scripting_array_get_ref(all, 1), derived->GetInstance());
    // The child is inactive, yet its transform is found: the fast path does not look at the active
    // state.
    EXPECT_EQ(Scripting::GetComponentFastPath(*child, TypeObject(ZizavEngine::Transform::StaticClass())), Scripting::ScriptingWrapperFor(&child->GetTransform()));
}

// An interface has no engine type paired with it, so each component's class is tested instead. The
// Disposing script sits on the inactive child, hence the inactive flag on the query.
TEST_F(ComponentQueriesTests, AnInterfaceFindsTheComponentsWhoseClassImplementsIt)
{
    NuboBehaviour* disposing = &AddScript(*child, MakeScript("Disposing"));
    ComponentQuery query = Query(System::IDisposable::StaticClass());
    query.includeInactive = true;
    auto* all = static_cast<System::Array*>(Scripting::QueryComponents(query));
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->length, 1u);
    EXPECT_EQ(scripting_array_get_ref(all, 0), disposing->GetInstance());
    // No engine component's class implements it.
    query.type = TypeObject(System::Collections::IEnumerator::StaticClass());
    EXPECT_EQ(static_cast<System::Array*>(Scripting::QueryComponents(query))->length, 0u);
}

// The child's own Recorder is passed over because the child is inactive, but the climb goes on to
// the root and finds its two scripts. With inactive objects included there would be three, the
// child's first.
TEST_F(ComponentQueriesTests, ParentsAreSearchedFromAnInactiveObjectUpwards)
{
    ComponentQuery query = Query(nubotest::Recorder::StaticClass());
    query.gameObject = child;
    query.direction = 1;
    auto* all = static_cast<System::Array*>(Scripting::QueryComponents(query));
    ASSERT_EQ(all->length, 2u);
    EXPECT_EQ(scripting_array_get_ref(all, 0), recorder->GetInstance());
}

// The first fill allocates an array for two matches. The Walker search then finds none, so the
// same array stays, the size drops to 0 and the version still goes from 1 to 2.
TEST_F(ComponentQueriesTests, AResultListKeepsALongEnoughArray)
{
    auto* list = plat::do2rur::New<System::Collections::Generic::ListDefinition>();
    ComponentQuery query = Query(nubotest::Recorder::StaticClass());
    query.resultList = list;
    EXPECT_EQ(Scripting::QueryComponents(query), nullptr);
    ASSERT_NE(list->_items, nullptr);
    EXPECT_EQ(list->_size, 2);
    EXPECT_EQ(list->_version, 1);
    plat::do2rur::Array<System::Object*>* items = list->_items;
    query.type = TypeObject(nubotest::Walker::StaticClass());
    Scripting::QueryComponents(query);
    EXPECT_EQ(list->_items, items);
    EXPECT_EQ(list->_size, 0);
    EXPECT_EQ(list->_version, 2);
}

using ForListCall = void(ScriptingObjectPtr self, ScriptingObjectPtr type, ScriptingObjectPtr list);
// Looks the internal call up by its full name. The cast checks nothing, so ForListCall has to
// agree with the signature of the registered function.
ForListCall* GetComponentsForList()
{
    return reinterpret_cast<ForListCall*>(const_cast<void*>(do2rur_resolve_internal_call("ZizavEngine.Component::GetComponentsForListInternal")));
}

TEST_F(ComponentQueriesTests, AComponentFillsAListWithTheComponentsOfItsOwnGameObjectOnly)
{
    ForListCall* call = GetComponentsForList();
    ASSERT_NE(call, nullptr);
    auto* list = plat::do2rur::New<System::Collections::Generic::ListDefinition>();
    // Asked of the inactive child's script: the child itself, not its parent.
    call(inactive->GetInstance(), TypeObject(nubotest::Recorder::StaticClass()), list);
    // One match shows both limits of the call: the inactive child's own script is included, while
    // the two on the parent are not.
    ASSERT_EQ(list->_size, 1);
    EXPECT_EQ((*list->_items)[0], inactive->GetInstance());
    call(recorder->GetInstance(), TypeObject(nubotest::Recorder::StaticClass()), list);
    // The array made for one match is too short for two, so this call allocates another; the class
    // check below looks at that second array.
    ASSERT_EQ(list->_size, 2);
    EXPECT_EQ((*list->_items)[0], recorder->GetInstance());
    EXPECT_EQ((*list->_items)[1], derived->GetInstance());
    EXPECT_EQ(list->_version, 2);
    // The element class of a new array is the core component class.
    EXPECT_EQ(do2rur_object_get_class(reinterpret_cast<Do2rurObject*>(list->_items)), do2rur_array_class_get(ZizavEngine::Component::StaticClass(), 1));
}

// Both refusals must come before the list is touched, which the size and version checks after the
// loop confirm: a completed fill would have raised the version even with no matches.
TEST_F(ComponentQueriesTests, TheListCallRefusesANullTypeAndAComponentWithoutAGameObject)
{
    ForListCall* call = GetComponentsForList();
    ASSERT_NE(call, nullptr);
    auto* list = plat::do2rur::New<System::Collections::Generic::ListDefinition>();
    // Created on its own instead of through AddScript, so it belongs to no game object although it
    // has a valid wrapper.
    NuboBehaviour* loose = CreateObjectOfType<NuboBehaviour>();
    ScriptingObjectPtr looseWrapper = Scripting::ScriptingWrapperFor(loose);
    struct Case
    {
        const char* name;
        ScriptingObjectPtr self;
        ScriptingObjectPtr type;
        const char* exception;
        const char* message;
    };
    const Case cases[] = {
        {"null type", recorder->GetInstance(), nullptr, "ArgumentException", "Type cannot be null."},
        {"no game object", looseWrapper, TypeObject(nubotest::Recorder::StaticClass()), "ZizavException", "The component is not attached to any game object!"},
    };
    for (const Case& c : cases)
    {
        try
        {
            call(c.self, c.type, list);
            // Records the failure without leaving the function, so the remaining case still runs.
            ADD_FAILURE() << c.name << ": no exception";
        }
        catch (plat::do2rur::ManagedException& e)
        {
            EXPECT_STREQ(do2rur_class_get_name(do2rur_object_get_class(e.Get())), c.exception) << c.name;
            EXPECT_EQ(e.Get()->get_Message()->ToUtf8(), c.message) << c.name;
        }
    }
    EXPECT_EQ(list->_size, 0);
    EXPECT_EQ(list->_version, 0);
}

TEST_F(ComponentQueriesTests, ANullTypeRaisesBeforeSearching)
{
    // `type` keeps its null default; the game object is valid, so the exception can only concern
    // the type.
    ComponentQuery query;
    query.gameObject = root;
    try
    {
        Scripting::QueryComponents(query);
        FAIL() << "no exception";
    }
    catch (plat::do2rur::ManagedException& e)
    {
        EXPECT_EQ(e.Get()->get_Message()->ToUtf8(), "Type cannot be null.");
    }
}
}

namespace
{
using ObjectQueryTests = ComponentQueriesTests;

// Sorts by address, as NativeObjectsOf does, so comparing two vectors ignores the order of the
// search but still shows a missing or doubled object.
std::vector<Object*> Sorted(std::vector<Object*> objects)
{
    std::sort(objects.begin(), objects.end());
    return objects;
}

// A null array gives an empty vector, so tests that care about null compare the returned array
// directly.
std::vector<Object*> NativeObjectsOf(ScriptingArrayPtr array)
{
    std::vector<Object*> objects;
    for (uintptr_t i = 0; array != nullptr && i < scripting_array_length(array); ++i)
        objects.push_back(Scripting::GetCachedPtrFromScriptingWrapper(scripting_array_get_ref(array, i)));
    // In instance ID order; the tests compare sets.
    std::sort(objects.begin(), objects.end());
    return objects;
}

TEST_F(ObjectQueryTests, FindObjectsOfTypeKeepsActiveSceneObjectsOfTheScriptType)
{
    GameObject& stored = MakeObject("Stored");
    NuboBehaviour& storedScript = AddScript(stored, MakeScript("Recorder"));
    // Marks the script, not its game object, as persistent, which is enough to keep it out of the
    // results.
    Object::SetPersistentFlag(&storedScript, true);
    // Recorder, its subclass Derived; the child's recorder is inactive, the stored one an asset.
    EXPECT_EQ(NativeObjectsOf(Scripting::FindObjectsOfType(TypeObject(nubotest::Recorder::StaticClass()))), Sorted({recorder, derived}));
    EXPECT_EQ(NativeObjectsOf(Scripting::FindObjectsOfType(TypeObject(nubotest::Derived::StaticClass()))), (std::vector<Object*> {derived}));
    // Cleared so that the comparison below sees the messages of the next two calls alone. Here a
    // null or unsuitable type is logged and answered with null, whereas QueryComponents raises an
    // exception for a null type.
    log.Clear();
    EXPECT_EQ(Scripting::FindObjectsOfType(nullptr), nullptr);
    EXPECT_EQ(Scripting::FindObjectsOfType(TypeObject(plat::do2rur::ClassOf<System::String>())), nullptr);
    EXPECT_EQ(log.Messages(), (std::vector<std::string> {"FindAllObjectsOfType: Invalid Type", "FindAllObjectsOfType: The type has to be derived from ZizavEngine.Object. Type is String"}));
}

// Covers the forms a name can take: an engine type, a script class with its namespace and the bare
// class name. A wrong namespace, a class no component on the root has and an empty name all give
// null.
TEST_F(ObjectQueryTests, GetComponentByNameFindsEngineTypesAndScriptClasses)
{
    EXPECT_EQ(Scripting::GetCachedPtrFromScriptingWrapper(Scripting::GetComponentByName(*root, "Transform")), &root->GetTransform());
    // Without script assets a script component's class answers to its full name and its name.
    EXPECT_EQ(Scripting::GetComponentByName(*root, "NuboTests.Recorder"), recorder->GetInstance());
    EXPECT_EQ(Scripting::GetComponentByName(*root, "NuboTests.Derived"), derived->GetInstance());
    EXPECT_EQ(Scripting::GetComponentByName(*root, "Recorder"), recorder->GetInstance());
    EXPECT_EQ(Scripting::GetComponentByName(*root, "Derived"), derived->GetInstance());
    EXPECT_EQ(Scripting::GetComponentByName(*root, "Elsewhere.Recorder"), nullptr);
    EXPECT_EQ(Scripting::GetComponentByName(*root, "NuboTests.Walker"), nullptr);
    EXPECT_EQ(Scripting::GetComponentByName(*root, ""), nullptr);
}

// The build's script assets name classes with their namespace too; the first behaviour of that
// class or a subclass answers.
TEST_F(ObjectQueryTests, GetComponentByNameFindsAScriptAssetsClassByItsQualifiedName)
{
    // With a script asset in the manager's list, the qualified name must still lead to the
    // component, and a wrong namespace must still fail although the class name fits.
    manager->m_Scripts.scripts.push_back(PPtr<Object>(&MakeScript("Recorder")));
    EXPECT_EQ(Scripting::GetComponentByName(*root, "NuboTests.Recorder"), recorder->GetInstance());
    EXPECT_EQ(Scripting::GetComponentByName(*root, "Elsewhere.Recorder"), nullptr);
    // The lookup starts at the inactive child and returns its Recorder, so the active state does
    // not matter and the parent's scripts are not considered.
    EXPECT_EQ(Scripting::GetComponentByName(*child, "Recorder"), inactive->GetInstance());
}
}
