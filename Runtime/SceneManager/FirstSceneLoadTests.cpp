#include "Runtime/SceneManager/FirstSceneLoad.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"

#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Serialize/SerializeTesting.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Tools/DataGen/PersistentManagerWriteSupport.h"
#include "Tools/DataGen/SerializedFileWriter.h"

#include <gmock/gmock.h>

#include <tuple>

using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace
{
// Records "<game object>.activated" when woken as activated, and refers to a shared asset.
class SceneProbe : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(SceneProbe, Zizav::Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    SceneProbe(MemLabelId label, ObjectCreationMode mode)
        : Zizav::Component(label, mode) {}
    void OnLoaded(int mode) override
    {
        Super::OnLoaded(mode);
        if (mode == 8)
            RecordedEvents().push_back(std::string(GetGameObject().GetName()) + ".activated");
    }
    PPtr<Object> m_Asset;
};

template<class TransferFunction>
void SceneProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Asset, "m_Asset");
}

// A level manager under the name the table's slot 25 expects.
class TestRenderSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(TestRenderSettings, LevelGameManager)
public:
    TestRenderSettings(MemLabelId label, ObjectCreationMode mode)
        : LevelGameManager(label, mode) {}
};
}

RuntimeTypeInfo SceneProbe::s_RuntimeTypeInfo;
RuntimeTypeInfo TestRenderSettings::s_RuntimeTypeInfo;
IMPLEMENT_OBJECT_SERIALIZE(SceneProbe)

namespace
{
struct SceneFiles
{
    bool level = true;
    bool levelReadable = true;
    bool sharedAssets = true;
    int renderSettings = 1;
};

std::vector<std::string>& CallbackLog()
{
    static std::vector<std::string> log;
    return log;
}

void CountCompletion(Object*, void* userData)
{
    ++*static_cast<int*>(userData);
}

// The player's data folder in a temporary folder, written by the data tool's writer: a root
// "Cart" (active, its probe referring to the shared asset) with a child "Wheel", an inactive
// root "Hidden", and level managers. The test then reads it with a fresh persistent manager,
// as the player would.
class FirstSceneLoadTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        BuildSettings::RegisterClass();
        RegisterObjectClass<IntHolder>(kIntHolderClassID, "IntHolder");
        RegisterObjectClass<SceneProbe>(5201, "SceneProbe");
        RegisterObjectClass<TestRenderSettings>(5202, "RenderSettings");
    }

    void SetUp() override
    {
        GameObjectTest::SetUp();
        CurrentThread::SetAsMainThread();
        // The first scene finds no scene before it.
        GetSceneManager().ReleaseScene(scene);
        scene = nullptr;
        char pattern[] = "/tmp/first-scene-tests-XXXXXX";
        folder = mkdtemp(pattern);
        GetSceneManager().SetDataFolder(EngineString(folder.c_str()));
        previous = SetPersistentManager(new PathNamePersistentManager());
    }

    void TearDown() override
    {
        if (GetBackgroundJobQueue() != nullptr)
            CleanupJobSystems();
        GameObjectTest::TearDown();
        delete SetPersistentManager(previous);
        GetSceneManager().SetDataFolder(EngineString());
        for (const char* name : {"level0", "sharedassets0.assets"})
            unlink((folder + "/" + name).c_str());
        rmdir(folder.c_str());
        CallbackLog().clear();
    }

    void WriteFirstScene(const SceneFiles& files = SceneFiles())
    {
        IntHolder* asset = CreateObjectOfType<IntHolder>();
        asset->m_Value = 42;
        GameObject& cart = MakeObject("Cart");
        AddComponentOf<SceneProbe>(cart).m_Asset = PPtr<Object>(asset);
        GameObject& wheel = MakeObject("Wheel", &cart.GetTransform());
        AddComponentOf<SceneProbe>(wheel);
        GameObject& hidden = MakeObject("Hidden");
        AddComponentOf<SceneProbe>(hidden);
        hidden.SetActive(false);

        std::vector<Object*> level;
        for (GameObject* gameObject : {&cart, &wheel, &hidden})
        {
            level.push_back(gameObject);
            for (int i = 0; i < gameObject->GetComponentCount(); ++i)
                level.push_back(&gameObject->GetComponentAtIndex(i));
        }
        for (int i = 0; i < files.renderSettings; ++i)
            level.push_back(CreateObjectOfType<TestRenderSettings>());

        PersistentManager& writer = GetPersistentManager();
        Object* shared[] = {asset};
        PersistentManagerWriteSupport::AssignFileIdentities(writer, "sharedassets0.assets", shared, 1);
        PersistentManagerWriteSupport::AssignFileIdentities(writer, "level0", level.data(), level.size());
        if (files.sharedAssets)
            Write("sharedassets0.assets", shared, 1);
        if (files.level && files.levelReadable)
            Write("level0", level.data(), level.size());
        else if (files.level)
        {
            FILE* file = fopen((folder + "/level0").c_str(), "wb");
            // Shorter than any header.
            fputs("level", file);
            fclose(file);
        }

        dynamic_array<Object*> live;
        Object::FindObjectsOfType(TypeOf<Object>(), live);
        for (Object* object : live)
            DestroySingleObject(object);
        delete SetPersistentManager(new PathNamePersistentManager());
        RecordedEvents().clear();
    }

    void Write(const char* name, Object* const* objects, size_t count)
    {
        std::vector<SerializedFileObject> written;
        for (size_t i = 0; i < count; ++i)
            written.push_back(SerializedFileObject {objects[i], static_cast<int64_t>(i + 1)});
        EngineString error;
        ASSERT_TRUE(WriteSerializedFileToDisk(name, (folder + "/" + name).c_str(), written.data(), written.size(), SerializedFileWriteSettings(), &error)) << error.c_str();
    }

    static GameObject* Find(const char* name)
    {
        dynamic_array<Object*> gameObjects;
        Object::FindObjectsOfType(TypeOf<GameObject>(), gameObjects);
        for (Object* object : gameObjects)
            if (strcmp(object->GetName(), name) == 0)
                return static_cast<GameObject*>(object);
        return nullptr;
    }

    static std::vector<std::string> RootNames(RuntimeScene& loaded)
    {
        std::vector<std::string> names;
        for (ListNode<Transform>* node = loaded.GetRoots().begin(); node != loaded.GetRoots().end(); node = node->GetNext())
            names.push_back(node->GetData()->GetGameObject().GetName());
        return names;
    }

    static void RunFrame() { GetBackgroundJobQueue()->ExecuteMainThreadJobs(); }

    std::string folder;
    PersistentManager* previous = nullptr;
};

TEST_F(FirstSceneLoadTests, SynchronousLoadActivatesTheSceneWithItsRootsAndLevelManagers)
{
    WriteFirstScene();
    EXPECT_EQ(nullptr, RequestFirstSceneLoad(false));

    RuntimeScene* loaded = GetSceneManager().GetActiveScene();
    ASSERT_NE(nullptr, loaded);
    EXPECT_STREQ("level0", loaded->GetName().c_str());
    EXPECT_EQ(0, loaded->GetBuildIndex());
    EXPECT_EQ(1u, GetSceneManager().GetLoadedScenes().size());
    EXPECT_THAT(RootNames(*loaded), UnorderedElementsAre("Cart", "Hidden"));
    EXPECT_THAT(RecordedEvents(), UnorderedElementsAre("Cart.activated", "Wheel.activated"));

    GameObject* cart = Find("Cart");
    GameObject* wheel = Find("Wheel");
    GameObject* hidden = Find("Hidden");
    ASSERT_TRUE(cart != nullptr && wheel != nullptr && hidden != nullptr);
    EXPECT_FALSE(cart->IsPersistent());
    EXPECT_TRUE(cart->IsActiveInHierarchy());
    EXPECT_TRUE(wheel->IsActiveInHierarchy());
    EXPECT_FALSE(hidden->IsActiveInHierarchy());
    EXPECT_EQ(loaded, wheel->GetTransform().GetScene());

    Object* asset = cart->QueryComponent<SceneProbe>()->m_Asset;
    ASSERT_NE(nullptr, asset);
    ASSERT_TRUE(asset->Is<IntHolder>());
    EXPECT_EQ(42, static_cast<IntHolder*>(asset)->m_Value);
    EXPECT_TRUE(asset->IsPersistent());

    GameManager* renderSettings = GetGlobalManager(kRenderSettingsSlot);
    ASSERT_NE(nullptr, renderSettings);
    EXPECT_TRUE(renderSettings->Is<TestRenderSettings>());
    EXPECT_EQ(renderSettings, loaded->GetLevelManager(kRenderSettingsSlot - kFirstLevelGameManagerSlot));
    for (int slot : {kOcclusionCullingSettingsSlot, kLightmapSettingsSlot, kNavMeshSettingsSlot})
        EXPECT_EQ(nullptr, GetGlobalManager(slot));
}

TEST_F(FirstSceneLoadTests, AsynchronousLoadWithActivationHeldStaysInactiveUntilAllowed)
{
    WriteFirstScene();
    InitializeJobSystems();
    LoadSceneOperation* operation = RequestFirstSceneLoad(true);
    ASSERT_NE(nullptr, operation);
    operation->SetAllowSceneActivation(false);
    int completions = 0;
    IntHolder* owner = CreateObjectOfType<IntHolder>();
    operation->SetCoroutineCallback(CountCompletion, owner, &completions, nullptr);
    EXPECT_EQ(0.0f, operation->GetProgress());
    // The caller's reference and the loader's.
    EXPECT_EQ(2, operation->GetReferenceCount());

    for (int frame = 0; frame < 3; ++frame)
    {
        RunFrame();
        EXPECT_FALSE(operation->IsDone());
        EXPECT_FLOAT_EQ(LoadSceneOperation::kLoadedProgress, operation->GetProgress());
        EXPECT_EQ(nullptr, GetSceneManager().GetActiveScene());
        EXPECT_EQ(nullptr, Find("Cart"));
        EXPECT_TRUE(RecordedEvents().empty());
        EXPECT_EQ(0, completions);
    }

    operation->SetAllowSceneActivation(true);
    EXPECT_FALSE(operation->IsDone());
    RunFrame();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(1.0f, operation->GetProgress());
    RuntimeScene* loaded = GetSceneManager().GetActiveScene();
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(loaded, operation->GetScene());
    EXPECT_THAT(RootNames(*loaded), UnorderedElementsAre("Cart", "Hidden"));
    EXPECT_THAT(RecordedEvents(), UnorderedElementsAre("Cart.activated", "Wheel.activated"));
    EXPECT_NE(nullptr, GetGlobalManager(kRenderSettingsSlot));
    EXPECT_EQ(1, completions);

    RunFrame();
    operation->SetAllowSceneActivation(true);
    RunFrame();
    EXPECT_EQ(1, completions);
    EXPECT_EQ(2u, RecordedEvents().size());

    // Only the caller's reference is left; releasing it frees the operation, which drops its
    // reference to the scene.
    EXPECT_EQ(1, operation->GetReferenceCount());
    EXPECT_EQ(2, loaded->GetReferenceCount());
    operation->Release();
    EXPECT_EQ(1, loaded->GetReferenceCount());
}

TEST_F(FirstSceneLoadTests, AsynchronousLoadWithActivationAllowedIsDoneAfterOneFrame)
{
    WriteFirstScene();
    InitializeJobSystems();
    LoadSceneOperation* operation = RequestFirstSceneLoad(true);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(nullptr, GetSceneManager().GetActiveScene());
    RunFrame();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_NE(nullptr, GetSceneManager().GetActiveScene());
    EXPECT_EQ(1, operation->GetReferenceCount());
    operation->Release();
}

TEST_F(FirstSceneLoadTests, WithoutABackgroundJobQueueTheAsynchronousLoadFinishesAtOnce)
{
    WriteFirstScene();
    LoadSceneOperation* operation = RequestFirstSceneLoad(true);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_NE(nullptr, Find("Cart"));
    EXPECT_EQ(1, operation->GetReferenceCount());
    operation->Release();
}

TEST_F(FirstSceneLoadTests, BeforeFirstSceneCallbacksRunFirstInRegistrationOrder)
{
    WriteFirstScene();
    static const auto first = [] { CallbackLog().push_back(std::string("first, scenes ") + std::to_string(GetSceneManager().GetLoadedScenes().size())); };
    static const auto second = [] { CallbackLog().push_back("second"); };
    static const auto removed = [] { CallbackLog().push_back("removed"); };
    ASSERT_TRUE(RegisterBeforeFirstSceneCallback(first));
    ASSERT_TRUE(RegisterBeforeFirstSceneCallback(removed));
    ASSERT_TRUE(RegisterBeforeFirstSceneCallback(second));
    UnregisterBeforeFirstSceneCallback(removed);

    RequestFirstSceneLoad(false);
    UnregisterBeforeFirstSceneCallback(first);
    UnregisterBeforeFirstSceneCallback(second);
    EXPECT_THAT(CallbackLog(), ElementsAre("first, scenes 0", "second"));
    EXPECT_NE(nullptr, GetSceneManager().GetActiveScene());
}

TEST_F(FirstSceneLoadTests, TheBuildSettingsNameTheFirstScene)
{
    WriteFirstScene();
    BuildSettings* settings = CreateObjectOfType<BuildSettings>();
    settings->scenes.push_back(EngineString("Assets/Scenes/Track.zizav"));
    settings->scenes.push_back(EngineString("Assets/Scenes/Garage.zizav"));
    settings->OnLoaded(0);
    SetGlobalManager(kBuildSettingsSlot, settings);

    RequestFirstSceneLoad(false);
    RuntimeScene* loaded = GetSceneManager().GetActiveScene();
    ASSERT_NE(nullptr, loaded);
    EXPECT_STREQ("Assets/Scenes/Track.zizav", loaded->GetPath().c_str());
    EXPECT_STREQ("Track", loaded->GetName().c_str());
    EXPECT_NE(nullptr, Find("Cart"));
}

TEST_F(FirstSceneLoadTests, ASecondLevelManagerOfOneClassIsReportedAndLeftOut)
{
    SceneFiles files;
    files.renderSettings = 2;
    WriteFirstScene(files);
    ScopedLogCapture log;
    RequestFirstSceneLoad(false);
    EXPECT_THAT(log.Errors(), ElementsAre("Multiple managers are loaded of type: RenderSettings"));

    dynamic_array<Object*> managers;
    Object::FindObjectsOfType(TypeOf<TestRenderSettings>(), managers);
    ASSERT_EQ(2u, managers.size());
    Object* first = managers[0]->GetInstanceID() < managers[1]->GetInstanceID() ? managers[0] : managers[1];
    EXPECT_EQ(first, GetGlobalManager(kRenderSettingsSlot));
}

struct FailureCase
{
    const char* name;
    SceneFiles files;
    // %s stands for the data folder.
    const char* error;
    bool sceneLoads;
};

const FailureCase kFailureCases[] = {
    {"LevelMissing", {false, true, true, 1}, "The scene file '%s/level0' was not found.", false},
    {"LevelUnreadable", {true, false, true, 1}, "Unknown error occurred while loading 'level0'.", false},
    {"SharedAssetsMissing", {true, true, false, 1}, "The shared assets file '%s/sharedassets0.assets' was not found.", true},
};

class FirstSceneLoadFailureTests : public FirstSceneLoadTests, public testing::WithParamInterface<std::tuple<FailureCase, bool>>
{
};

TEST_P(FirstSceneLoadFailureTests, MissingOrUnreadableFilesAreLoggedAndFinishTheOperation)
{
    const FailureCase& c = std::get<0>(GetParam());
    const bool asynchronous = std::get<1>(GetParam());
    WriteFirstScene(c.files);
    ScopedLogCapture log;
    if (asynchronous)
    {
        InitializeJobSystems();
        LoadSceneOperation* operation = RequestFirstSceneLoad(true);
        operation->SetAllowSceneActivation(false);
        int completions = 0;
        IntHolder* owner = CreateObjectOfType<IntHolder>();
        operation->SetCoroutineCallback(CountCompletion, owner, &completions, nullptr);
        RunFrame();
        EXPECT_EQ(!c.sceneLoads, operation->IsDone());
        operation->SetAllowSceneActivation(true);
        RunFrame();
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(1, completions);
        EXPECT_EQ(1, operation->GetReferenceCount());
        operation->Release();
    }
    else
        EXPECT_EQ(nullptr, RequestFirstSceneLoad(false));

    EXPECT_THAT(log.Errors(), ElementsAre(std::string(Format(c.error, folder.c_str()).c_str())));
    EXPECT_EQ(c.sceneLoads, GetSceneManager().GetActiveScene() != nullptr);
    EXPECT_EQ(c.sceneLoads ? 1u : 0u, GetSceneManager().GetLoadedScenes().size());
    GameObject* cart = Find("Cart");
    EXPECT_EQ(c.sceneLoads, cart != nullptr);
    if (cart != nullptr)
    {
        EXPECT_TRUE(cart->IsActiveInHierarchy());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FirstSceneLoadFailureTests, testing::Combine(testing::ValuesIn(kFailureCases), testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<FailureCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Asynchronous" : "Synchronous");
    });
}
