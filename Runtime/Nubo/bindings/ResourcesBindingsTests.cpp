/*
 * Exercises the script Resources class against a resource manager filled with a few named game
 * objects. The fixture registers the manager's class, creates the manager and makes it the global
 * one, which is where the bindings look for it. Later tests mark objects as persistent so that
 * they count as stored assets, then unload them one at a time or through the queued operation.
 * Those that use the queue must let the preload manager finish before they look at the result, and
 * they delete it at the end.
 */
#include "Runtime/Nubo/bindings/ResourcesBindings.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/Scripting/ResourceManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Transform.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <set>
#include <string>

namespace
{
using ZizavEngine::Resources;

// Turns a class record into the script type object that the calls expect as their type argument.
System::Type* TypeOfClass(plat::do2rur::Class* klass)
{
    return static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &klass->type));
}

// Gives the raised exception as "class:message", or an empty string when nothing was raised. An
// exception without a message leaves nothing after the colon. The call takes no arguments, so the
// lambdas must capture nothing.
std::string RaisedText(void (*call)())
{
    try
    {
        call();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        System::String* message = e.Get()->get_Message();
        return std::string(do2rur_class_get_name(do2rur_object_get_class(e.Get()))) + ":" + (message != nullptr ? message->ToUtf8() : std::string());
    }
    return "";
}

class ResourcesBindingsTests : public NuboTest
{
protected:
    // The manager's class must be known before SetUp creates an object of it.
    void RegisterTestClasses() override
    {
        NuboTest::RegisterTestClasses();
        ResourceManager::RegisterClass();
    }

    void SetUp() override
    {
        NuboTest::SetUp();
        resources = CreateObjectOfType<ResourceManager>();
        // Each object is named after its path, so a test can tell from the name which entry was
        // found. The paths mix letter cases, and "uiextra" begins with the same letters as "ui"
        // without lying under it.
        for (const char* path : {"ui/a", "UI/b", "uiextra/c", "ui/deep/d"})
        {
            GameObject& gameObject = MakeObject(path);
            resources->AddResource(path, gameObject);
        }
        // From here on the bindings find this manager through the global slot.
        SetGlobalManager(kResourceManagerSlot, resources);
    }

    // The names of the objects LoadAll found, in the order found.
    std::multiset<std::string> NamesUnder(const char* path, plat::do2rur::Class* klass)
    {
        // The cast below holds only for results that are game objects, so a class that gives other
        // objects must not be asked for here.
        plat::do2rur::Array<ZizavEngine::Object*>* found = Resources::LoadAll(System::String::New(path), TypeOfClass(klass));
        // A multiset sorts the names and keeps repeats, so a comparison checks which objects were
        // found and how often.
        std::multiset<std::string> names;
        for (std::int32_t i = 0; i < found->Length(); ++i)
            names.insert(static_cast<GameObject*>(Scripting::GetCachedPtrFromScriptingWrapper((*found)[i]))->GetName());
        return names;
    }

    ResourceManager* resources = nullptr;
};

TEST_F(ResourcesBindingsTests, LoadAllTakesThePathsUnderTheFolderInAnyLetterCase)
{
    plat::do2rur::Class* gameObjects = ZizavEngine::GameObject::StaticClass();
    // The rows cover a plain folder, a trailing slash with other letter case, a backslash, the
    // empty path, a folder sharing a prefix with another, and a prefix that ends inside a name.
    // "u" finds nothing because the next letter in "ui/a" is not a slash.
    struct Case
    {
        const char* path;
        std::multiset<std::string> found;
    } cases[] = {
        {"ui", {"ui/a", "UI/b", "ui/deep/d"}},
        {"UI/", {"ui/a", "UI/b", "ui/deep/d"}},
        {"ui\\deep", {"ui/deep/d"}},
        {"", {"ui/a", "UI/b", "uiextra/c", "ui/deep/d"}},
        {"uiextra", {"uiextra/c"}},
        {"u", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NamesUnder(c.path, gameObjects), c.found) << c.path;
    // A type no entry is: an empty array, not null.
    EXPECT_TRUE(NamesUnder("ui", ZizavEngine::Transform::StaticClass()).empty());
}

TEST_F(ResourcesBindingsTests, LoadAllRefusesANullPathOrType)
{
    // The path is checked first, then the type, and each has its own exception class.
    EXPECT_EQ(RaisedText([] { Resources::LoadAll(nullptr, TypeOfClass(ZizavEngine::GameObject::StaticClass())); }), "ArgumentException:Input path is null.");
    EXPECT_EQ(RaisedText([] { Resources::LoadAll(System::String::New("ui"), nullptr); }), "NullReferenceException:(null)");
}

TEST_F(ResourcesBindingsTests, LoadFindsBackslashedPathsAndTheOneArgumentFormTakesAnyObject)
{
    // The request differs from the stored "ui/a" in both letter case and separator.
    ZizavEngine::Object* found = Resources::Load(System::String::New("UI\\A"));
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(static_cast<GameObject*>(Scripting::GetCachedPtrFromScriptingWrapper(found))->GetName(), "ui/a");
}
}

namespace
{
// A stored prefab asked for by the type of one of its components gives that component.
TEST_F(ResourcesBindingsTests, LoadAndLoadAllGiveAStoredGameObjectsComponentOfTheRequestedType)
{
    GameObject& enemy = MakeObject("Enemy");
    // The script is attached to the prefab, so the stored entry is the game object and the
    // recorder can be reached only through it.
    NuboBehaviour& recorder = AddScript(enemy, MakeScript("Recorder"));
    resources->AddResource("prefabs/enemy", enemy);
    System::Type* recorderType = TypeOfClass(nubotest::Recorder::StaticClass());

    // The game object is not a Recorder itself, so the load falls back to its component and gives
    // the very instance made above.
    EXPECT_EQ(Resources::Load(System::String::New("Prefabs\\Enemy"), recorderType), recorder.GetInstance());
    plat::do2rur::Array<ZizavEngine::Object*>* found = Resources::LoadAll(System::String::New("prefabs"), recorderType);
    ASSERT_EQ(found->Length(), 1);
    EXPECT_EQ((*found)[0], recorder.GetInstance());
    // A game object without such a component still gives nothing.
    EXPECT_EQ(Resources::Load(System::String::New("ui/a"), recorderType), nullptr);
    EXPECT_EQ(Resources::LoadAll(System::String::New("ui"), recorderType)->Length(), 0);
}

TEST_F(ResourcesBindingsTests, LoadTakesANullPathAsEmptyAndRefusesANullType)
{
    // An entry stored under the empty path gives the null path something to find.
    resources->AddResource("", MakeObject("unnamed"));
    ZizavEngine::Object* found = Resources::Load(nullptr, TypeOfClass(ZizavEngine::GameObject::StaticClass()));
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(static_cast<GameObject*>(Scripting::GetCachedPtrFromScriptingWrapper(found))->GetName(), "unnamed");
    EXPECT_EQ(RaisedText([] { Resources::Load(System::String::New("ui/a"), nullptr); }), "NullReferenceException:(null)");
}

// The type is checked before the path.
TEST_F(ResourcesBindingsTests, GetBuiltinResourceRefusesANullTypeBeforeLookingAtThePath)
{
    // An empty and a usable name give the same exception while the type is null. Only with a type
    // given does the empty name raise its own.
    EXPECT_EQ(RaisedText([] { Resources::GetBuiltinResource(nullptr, System::String::New("")); }), "NullReferenceException:(null)");
    EXPECT_EQ(RaisedText([] { Resources::GetBuiltinResource(nullptr, System::String::New("Arial.ttf")); }), "NullReferenceException:(null)");
    EXPECT_EQ(RaisedText([] { Resources::GetBuiltinResource(TypeOfClass(ZizavEngine::GameObject::StaticClass()), System::String::New("")); }),
        "ArgumentException:Invalid path");
}
}

namespace
{
TEST_F(ResourcesBindingsTests, UnloadAssetFreesAssetsAndRefusesSceneObjectsGameObjectsAndComponents)
{
    // A null argument passes without an exception.
    Resources::UnloadAsset(nullptr);
    GameObject& sceneObject = MakeObject("Scene Crate");
    Resources::UnloadAsset(static_cast<ZizavEngine::Object*>(Scripting::ScriptingWrapperFor(&sceneObject)));
    // An object that isn't persistent is taken for a scene object: the call logs a message and
    // leaves it alive.
    EXPECT_TRUE(Contains(log.Messages(), "UnloadAsset can only be used on assets;"));
    EXPECT_NE(Object::IDToPointer(sceneObject.GetInstanceID()), nullptr);

    // The flag makes both the game object and its transform count as stored, so the refusal below
    // is for their kind and not for being in a scene.
    GameObject& prefab = MakeObject("Prefab");
    Object::SetPersistentFlag(&prefab, true);
    Object::SetPersistentFlag(&prefab.GetTransform(), true);
    for (Object* refused : {static_cast<Object*>(&prefab), static_cast<Object*>(&prefab.GetTransform())})
    {
        // The count is taken anew for each object, so each refusal must log exactly one message,
        // tied to that object's id.
        const size_t before = log.Count();
        Resources::UnloadAsset(static_cast<ZizavEngine::Object*>(Scripting::ScriptingWrapperFor(refused)));
        ASSERT_EQ(log.Count(), before + 1);
        EXPECT_EQ(log.Logs().back().message, "UnloadAsset may only be used on individual assets and can not be used on GameObject's / Components or RurirIraziza");
        EXPECT_EQ(log.Logs().back().instanceID, refused->GetInstanceID());
    }
    // Both flags are taken back, so the pair leaves the test as ordinary scene objects.
    Object::SetPersistentFlag(&prefab, false);
    Object::SetPersistentFlag(&prefab.GetTransform(), false);

    // A stored script data object is an asset: it goes, and its wrapper reads as destroyed.
    ScriptingObjectPtr data = Scripting::CreateScriptableObjectFromType(do2rur_type_get_object(do2rur_domain_get(), &nubotest::Settings::StaticClass()->type), false);
    ASSERT_NE(data, nullptr);
    Object* native = Scripting::GetCachedPtrFromScriptingWrapper(data);
    ASSERT_NE(native, nullptr);
    Object::SetPersistentFlag(native, true);
    // The id is read while the object still exists; afterwards the native pointer must not be
    // used.
    const int32_t id = native->GetInstanceID();
    Resources::UnloadAsset(static_cast<ZizavEngine::Object*>(data));
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    // The script wrapper outlives the native object, and its cleared pointer is what marks it as
    // destroyed.
    EXPECT_EQ(static_cast<ZizavEngine::Object*>(data)->GetCachedPtr(), nullptr);
}
}

namespace
{
// A script static.
ScriptingObjectPtr s_HeldByScript;

TEST_F(ResourcesBindingsTests, UnloadUnusedAssetsKeepsWhatScriptsHoldAndDeletesTheRest)
{
    // The three ways differ in what the script side has: a wrapper held by a static, a wrapper
    // nobody holds any more, or no wrapper at all.
    enum Hold
    {
        kInAStatic,
        kWrappedThenDropped,
        kNothing
    };
    struct Case
    {
        const char* name;
        Hold hold;
    };
    const Case cases[] = {{"script-held", kInAStatic}, {"wrapped, then dropped by the script", kWrappedThenDropped}, {"unreferenced", kNothing}};
    // Ids are kept instead of pointers because two of the three objects are gone by the time they
    // are checked.
    int32_t prefabs[3] = {0, 0, 0};
    for (size_t i = 0; i < 3; ++i)
    {
        GameObject& prefab = MakeObject(cases[i].name);
        // Both parts of the prefab are marked as stored, which makes them candidates for the
        // unload.
        Object::SetPersistentFlag(&prefab, true);
        Object::SetPersistentFlag(&prefab.GetTransform(), true);
        if (cases[i].hold != kNothing)
        {
            // Two of the cases get a wrapper, but only one stores it where it stays reachable.
            // Having once been wrapped must not be enough to keep an asset.
            ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(&prefab);
            ASSERT_NE(wrapper, nullptr);
            if (cases[i].hold == kInAStatic)
                s_HeldByScript = wrapper;
        }
        prefabs[i] = prefab.GetInstanceID();
    }

    ZizavEngine::AsyncOperation* operation = Resources::UnloadUnusedAssets();
    ASSERT_NE(operation, nullptr);
    // Queuing does no unloading yet; the operation finishes only when the preload manager has run
    // it.
    EXPECT_FALSE(operation->get_isDone());
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->get_isDone());
    // Only the prefab held by the static may still be found by its id.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Object::IDToPointer(prefabs[i]) != nullptr, cases[i].hold == kInAStatic) << cases[i].name;
    // Released so that the static does not keep the wrapper alive in later tests.
    s_HeldByScript = nullptr;
    DeletePreloadManager();
}

TEST_F(ResourcesBindingsTests, AnUnusedScriptDataObjectIsDisabledBeforeItIsUnloaded)
{
    ScriptingObjectPtr data = Scripting::CreateScriptableObjectFromType(do2rur_type_get_object(do2rur_domain_get(), &nubotest::Settings::StaticClass()->type), false);
    ASSERT_NE(data, nullptr);
    Object* native = Scripting::GetCachedPtrFromScriptingWrapper(data);
    ASSERT_NE(native, nullptr);
    Object::SetPersistentFlag(native, true);
    const int32_t id = native->GetInstanceID();
    // The local reference is dropped so that it doesn't count as a script still holding the
    // object.
    data = nullptr;
    // Calls recorded while the object was created are cleared, so the OnDisable found below comes
    // from the unload.
    ScriptCalls().clear();

    // The returned operation isn't needed, since waiting for the whole queue covers it.
    Resources::UnloadUnusedAssets();
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    // The object is already gone here, so the recorded call is the evidence that its script was
    // told first.
    EXPECT_TRUE(Contains(ScriptCalls(), At("0.Settings.OnDisable", CurrentTestFrame())));
    DeletePreloadManager();
}
}

namespace
{
// The engine finds the bundle operations by name and reads their operation address where the
// core operation keeps it.
TEST_F(ResourcesBindingsTests, BundleRequestsAreOperationsWithTheOperationsFields)
{
    ScriptingClassPtr operation = FindClass("ZizavEngine.CoreModule.dll", "ZizavEngine", "AsyncOperation");
    ASSERT_NE(operation, nullptr);
    ScriptingFieldPtr nativeOperation = scripting_class_get_field_from_name(operation, "nativeOperation");
    ScriptingFieldPtr completeCallback = scripting_class_get_field_from_name(operation, "completeCallback");
    ASSERT_NE(nativeOperation, nullptr);
    ASSERT_NE(completeCallback, nullptr);
    // The native side takes the operation's address from the first field, so nothing may be
    // declared ahead of it.
    EXPECT_EQ(scripting_field_get_offset(nativeOperation), static_cast<std::int32_t>(plat::do2rur::layout::kFirstFieldOffset));
    EXPECT_GT(scripting_field_get_offset(completeCallback), scripting_field_get_offset(nativeOperation));
    // Both request classes must derive from the operation and inherit its two fields at the same
    // offsets. A field declared again under the same name in a derived class would sit elsewhere
    // and fail the comparison.
    for (const char* name : {"AssetBundleCreateRequest", "AssetBundleRequest"})
    {
        ScriptingClassPtr request = FindClass("ZizavEngine.CoreModule.dll", "ZizavEngine", name);
        ASSERT_NE(request, nullptr) << name;
        EXPECT_TRUE(scripting_class_is_subclass_of(request, operation)) << name;
        EXPECT_EQ(scripting_field_get_offset(scripting_class_get_field_from_name(request, "nativeOperation")), scripting_field_get_offset(nativeOperation)) << name;
        EXPECT_EQ(scripting_field_get_offset(scripting_class_get_field_from_name(request, "completeCallback")), scripting_field_get_offset(completeCallback)) << name;
    }
}
}
