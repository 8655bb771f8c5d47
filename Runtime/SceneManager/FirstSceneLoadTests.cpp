/*
 * Writes a small scene to a temporary data folder, loads it back through the scene manager and
 * preload manager, and checks the resulting scenes, objects, callbacks and log messages.
 * WriteFirstScene builds live objects, saves them, then destroys them and installs a fresh
 * persistent manager, so what a load brings back comes from disk. Asynchronous loads move only
 * when a test runs frames through RunFrame, while the preload thread reads the files beside them.
 * The later fixtures add a second build scene on top of the first one and exercise single and
 * additive loads, unloads, merges and kept roots. Callbacks are plain function pointers here, so
 * they report through static variables or logs that the tests clear.
 */
#include "Runtime/SceneManager/FirstSceneLoad.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"

#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/SerializeTesting.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Tools/DataGen/writing/PersistentManagerWriteSupport.h"
#include "Tools/DataGen/writing/SerializedFileWriter.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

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
    // Mode 8 is the one that counts as being woken active. Other modes go to the base class and
    // leave no event, which is how the tests see that the inactive "Hidden" was loaded without
    // being activated.
    void OnLoaded(int mode) override
    {
        Super::OnLoaded(mode);
        if (mode == 8)
            RecordedEvents().push_back(std::string(GetGameObject().GetName()) + ".activated");
    }
    // Set on Cart's probe alone. It is the one reference in the scene that crosses from level0
    // into sharedassets0.assets.
    PPtr<Object> m_Asset;
};

template<class TransferFunction>
void SceneProbe::Transfer(TransferFunction& transfer)
{
    // The base class's part goes before this class's own field. The same body serves whichever
    // transfer type is passed in, so the field order and the name "m_Asset" agree between them.
    Super::Transfer(transfer);
    transfer.Transfer(m_Asset, "m_Asset");
}

// Refers strongly to one object, as a script field that keeps what it names.
class SceneLink : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(SceneLink, Zizav::Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    SceneLink(MemLabelId label, ObjectCreationMode mode)
        : Zizav::Component(label, mode) {}
    PPtr<Object> m_Target;
};

template<class TransferFunction>
void SceneLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The strong reference flag is what sets this field apart from SceneProbe's. The kept roots
    // test builds its graph from these links and expects their targets to be reached.
    transfer.Transfer(m_Target, "m_Target", kStrongReferenceMetaFlag);
}

// A level manager under the name the table's slot 25 expects.
class TestRenderSettings : public LevelGameManager
{
    // Adds no fields of its own. RegisterTestClasses registers it as "RenderSettings", and that
    // registered name, not the C++ one, appears in the error about duplicate managers.
    DECLARE_OBJECT_CLASS(TestRenderSettings, LevelGameManager)
public:
    TestRenderSettings(MemLabelId label, ObjectCreationMode mode)
        : LevelGameManager(label, mode) {}
};
}

// Static members need one definition outside their class. Although the classes live in an unnamed
// namespace, the enclosing global namespace may define their members.
RuntimeTypeInfo SceneProbe::s_RuntimeTypeInfo;
RuntimeTypeInfo TestRenderSettings::s_RuntimeTypeInfo;
RuntimeTypeInfo SceneLink::s_RuntimeTypeInfo;
IMPLEMENT_OBJECT_SERIALIZE(SceneProbe)
IMPLEMENT_OBJECT_SERIALIZE(SceneLink)

namespace
{
// Chooses what WriteFirstScene puts on disk; the defaults give a complete scene. kFailureCases
// fills it by position, so changing the field order changes the meaning of those rows without a
// compile error.
struct SceneFiles
{
    // False leaves level0 out altogether, and levelReadable then has no effect.
    bool level = true;
    // False, with level true, writes a level0 that exists but holds just the five bytes "level".
    bool levelReadable = true;
    bool sharedAssets = true;
    // How many TestRenderSettings objects go into the level. With 2, both compete for the same
    // manager slot.
    int renderSettings = 1;
};

// A function-local static, because lambdas turned into plain function pointers cannot capture a
// log of their own. It outlives each test, so TearDown empties it.
std::vector<std::string>& CallbackLog()
{
    static std::vector<std::string> log;
    return log;
}

// The user data must point to an int that is still alive when the operation completes. Counting,
// rather than setting a flag, lets a test notice a second completion.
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
    // The classes must be registered under these ids before objects of them are created, written
    // or read back. BuildSettings and TimeManager register themselves.
    void RegisterTestClasses() override
    {
        BuildSettings::RegisterClass();
        TimeManager::RegisterClass();
        RegisterObjectClass<IntHolder>(kIntHolderClassID, "IntHolder");
        RegisterObjectClass<SceneProbe>(5201, "SceneProbe");
        RegisterObjectClass<TestRenderSettings>(5202, "RenderSettings");
        RegisterObjectClass<SceneLink>(5203, "SceneLink");
    }

    void SetUp() override
    {
        GameObjectTest::SetUp();
        CurrentThread::SetAsMainThread();
        // The first scene finds no scene before it.
        GetSceneManager().ReleaseScene(scene);
        // The pointer is dropped with the release, so nothing in the fixture can reach the old
        // scene through it.
        scene = nullptr;
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/first-scene-tests-XXXXXX";
        folder = mkdtemp(pattern);
        GetSceneManager().SetDataFolder(EngineString(folder.c_str()));
        // The manager that was installed before is kept for TearDown to put back. The new one
        // belongs to the test.
        previous = SetPersistentManager(new PathNamePersistentManager());
    }

    void TearDown() override
    {
        // The preload manager goes first, while the objects, the persistent manager and the folder
        // its operations work with still exist.
        DeletePreloadManager();
        GameObjectTest::TearDown();
        // SetPersistentManager returns the manager it replaces, which is the one SetUp or
        // WriteFirstScene installed last. That one is deleted, and the earlier manager is current
        // again.
        delete SetPersistentManager(previous);
        GetSceneManager().SetDataFolder(EngineString());
        // Some tests do not write both files. Unlinking one that is absent merely fails, and the
        // result is ignored.
        for (const char* name : {"level0", "sharedassets0.assets"})
            unlink((folder + "/" + name).c_str());
        // rmdir removes an empty folder only, so each file has to be unlinked before this. A
        // derived fixture that adds files must remove them before calling this TearDown.
        rmdir(folder.c_str());
        CallbackLog().clear();
    }

    // Destroys every live object it finds before returning, not just the ones it made. Anything a
    // test needs for itself, such as settings, a time manager or a callback owner, has to be
    // created after this call.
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
            // Each game object is followed by its components, and the position in this list
            // becomes the object's id in the file. Cart comes first and so gets id 1, its first
            // component gets 2, and Wheel starts after Cart's last component.
            level.push_back(gameObject);
            for (int i = 0; i < gameObject->GetComponentCount(); ++i)
                level.push_back(&gameObject->GetComponentAtIndex(i));
        }
        for (int i = 0; i < files.renderSettings; ++i)
            level.push_back(CreateObjectOfType<TestRenderSettings>());

        PersistentManager& writer = GetPersistentManager();
        Object* shared[] = {asset};
        // Both files get their identities before either is written, because Cart's probe in level0
        // refers to an object in the other file. This also happens when the shared file is left
        // out, so level0 still carries a reference into a file that is not there.
        PersistentManagerWriteSupport::AssignFileIdentities(writer, "sharedassets0.assets", shared, 1);
        PersistentManagerWriteSupport::AssignFileIdentities(writer, "level0", level.data(), level.size());
        if (files.sharedAssets)
            Write("sharedassets0.assets", shared, 1);
        // There are three outcomes: a complete level0, a truncated one, or none when files.level
        // is false.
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
        // From here on the files are the only copy. The list already contains children and
        // components, so each object is destroyed singly and not together with its hierarchy.
        Object::FindObjectsOfType(TypeOf<Object>(), live);
        for (Object* object : live)
            DestroySingleObject(object);
        // The manager that assigned the identities is replaced, so a later load cannot find the
        // objects through what that manager remembered and has to read the folder.
        delete SetPersistentManager(new PathNamePersistentManager());
        // Building the scene may have recorded events of its own. Clearing them leaves the tests
        // with what the load records.
        RecordedEvents().clear();
    }

    // Ids are the array index plus one, so the order here must be the order passed to
    // AssignFileIdentities; the single shared asset gets id 1. The function returns void because
    // ASSERT_TRUE returns from the function it stands in.
    void Write(const char* name, Object* const* objects, size_t count)
    {
        std::vector<SerializedFileObject> written;
        for (size_t i = 0; i < count; ++i)
            written.push_back(SerializedFileObject {objects[i], static_cast<int64_t>(i + 1)});
        EngineString error;
        ASSERT_TRUE(WriteSerializedFileToDisk(name, (folder + "/" + name).c_str(), written.data(), written.size(), SerializedFileWriteSettings(), &error)) << error.c_str();
    }

    // Returns the first match, or null when there is none. Inactive objects are found as well,
    // "Hidden" among them. When two scenes hold the same name, the result depends on the search
    // order; CountNamed suits that case better.
    static GameObject* Find(const char* name)
    {
        dynamic_array<Object*> gameObjects;
        Object::FindObjectsOfType(TypeOf<GameObject>(), gameObjects);
        for (Object* object : gameObjects)
            if (strcmp(object->GetName(), name) == 0)
                return static_cast<GameObject*>(object);
        return nullptr;
    }

    // Gives the names in the order of the scene's root list, children left out. Most tests compare
    // them without regard to order, but the merge test relies on it.
    static std::vector<std::string> RootNames(RuntimeScene& loaded)
    {
        std::vector<std::string> names;
        for (ListNode<Transform>* node = loaded.GetRoots().begin(); node != loaded.GetRoots().end(); node = node->GetNext())
            names.push_back(node->GetData()->GetGameObject().GetName());
        return names;
    }

    // The player loop's loading step.
    static void RunFrame() { GetPreloadManager().UpdatePreloading(); }
    // Frames until the preload thread has read the scene's files.
    static void RunFramesUntilRead(LoadSceneOperation& operation)
    {
        // The frame limit turns a load that is never read into a failed assertion instead of a
        // hang. The sleep gives the preload thread time to work between frames.
        for (int frame = 0; frame < 20000 && operation.GetState() == PreloadManagerOperation::kQueued; ++frame)
        {
            RunFrame();
            Thread::Sleep(0.0005);
        }
        ASSERT_NE(PreloadManagerOperation::kQueued, operation.GetState());
    }
    // Frames until the objects read are integrated; each frame integrates for its budget only.
    static void RunFramesUntilIntegrated(LoadSceneOperation& operation)
    {
        RunFramesUntilRead(operation);
        // The state may have changed after the last frame above, during its sleep, so one more
        // frame runs before the count is looked at. When the level could not be read there may be
        // nothing to integrate, and the loop below then ends at once.
        RunFrame();
        for (int frame = 0; frame < 20000 && operation.GetQueuedObjectCount() > 0; ++frame)
            RunFrame();
        ASSERT_EQ(0u, operation.GetQueuedObjectCount());
    }

    std::string folder;
    PersistentManager* previous = nullptr;
};

TEST_F(FirstSceneLoadTests, SynchronousLoadActivatesTheSceneWithItsRootsAndLevelManagers)
{
    WriteFirstScene();
    // Null is the result of a synchronous load whether or not it succeeded, so the checks that
    // follow ask the scene manager what was loaded.
    EXPECT_EQ(nullptr, PlayerLoadFirstScene(false));

    RuntimeScene* loaded = GetSceneManager().GetActiveScene();
    ASSERT_NE(nullptr, loaded);
    // No build settings are installed in this test, so the scene takes the name of its level file.
    // TheBuildSettingsNameTheFirstScene covers the case where they supply a path.
    EXPECT_STREQ("level0", loaded->GetName().c_str());
    EXPECT_EQ(0, loaded->GetBuildIndex());
    EXPECT_EQ(1u, GetSceneManager().GetLoadedScenes().size());
    // Wheel is missing because it is Cart's child. Hidden is present because being inactive does
    // not stop it from being a root, though it records no activation below.
    EXPECT_THAT(RootNames(*loaded), UnorderedElementsAre("Cart", "Hidden"));
    EXPECT_THAT(RecordedEvents(), UnorderedElementsAre("Cart.activated", "Wheel.activated"));

    GameObject* cart = Find("Cart");
    GameObject* wheel = Find("Wheel");
    GameObject* hidden = Find("Hidden");
    ASSERT_TRUE(cart != nullptr && wheel != nullptr && hidden != nullptr);
    // Objects from the level become ordinary scene objects, while the asset from the shared file,
    // checked further down, stays persistent.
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
    // The scene numbers its level managers from zero, so the global slot is reduced by the first
    // level slot. Both lookups must give the same object.
    EXPECT_EQ(renderSettings, loaded->GetLevelManager(kRenderSettingsSlot - kFirstLevelGameManagerSlot));
    // The level file holds no managers for these slots, so activating the scene leaves them empty.
    for (int slot : {kOcclusionCullingSettingsSlot, kLightmapSettingsSlot, kNavMeshSettingsSlot})
        EXPECT_EQ(nullptr, GetGlobalManager(slot));
}

TEST_F(FirstSceneLoadTests, AsynchronousLoadWithActivationHeldStaysInactiveUntilAllowed)
{
    WriteFirstScene();
    LoadSceneOperation* operation = PlayerLoadFirstScene(true);
    ASSERT_NE(nullptr, operation);
    // Set before the first frame runs, so the load has no chance to activate in between.
    operation->SetAllowSceneActivation(false);
    int completions = 0;
    IntHolder* owner = CreateObjectOfType<IntHolder>();
    operation->SetCoroutineCallback(CountCompletion, owner, &completions, nullptr);
    EXPECT_EQ(0.0f, operation->GetProgress());
    // The caller's reference and the preload manager's.
    EXPECT_EQ(2, operation->GetReferenceCount());

    // Everything is read and integrated after this, so the hold on activation is the one thing
    // left that keeps the operation from finishing.
    RunFramesUntilIntegrated(*operation);
    for (int frame = 0; frame < 3; ++frame)
    {
        // Several frames run to show that the hold lasts. The progress stays at kLoadedProgress,
        // and the objects, though integrated, are not yet found by a type search.
        RunFrame();
        EXPECT_FALSE(operation->IsDone());
        EXPECT_FLOAT_EQ(LoadSceneOperation::kLoadedProgress, operation->GetProgress());
        EXPECT_EQ(nullptr, GetSceneManager().GetActiveScene());
        EXPECT_EQ(nullptr, Find("Cart"));
        EXPECT_TRUE(RecordedEvents().empty());
        EXPECT_EQ(0, completions);
    }

    operation->SetAllowSceneActivation(true);
    // Allowing activation does not activate anything by itself; the next frame does that work.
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

    // A further frame and a repeated permission must not complete the operation again. The counter
    // stays at 1 and no third activation event appears.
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

// Keeps the preload thread in its Perform until the gate is signalled.
class GateOperation : public PreloadManagerOperation
{
public:
    // Holds a reference to the semaphore, not a copy, so the semaphore must outlive the time the
    // preload thread spends in Perform.
    GateOperation(MemLabelId label, Semaphore& gate)
        : PreloadManagerOperation(label)
        , m_Gate(gate)
    {
    }
    void Perform() override { m_Gate.WaitForSignal(); }

private:
    Semaphore& m_Gate;
};

TEST_F(FirstSceneLoadTests, AsynchronousLoadIsDoneOneFrameAfterItsObjectsAreIntegrated)
{
    WriteFirstScene();
    // The preload thread starts with a frame that finds work queued. A gate queued first starts
    // it and holds it, so the scene is read after the frame, while no frame runs.
    Semaphore gate;
    GateOperation* held = NewSharedObject<GateOperation>(kMemFile, gate);
    GetPreloadManager().AddToQueue(held);
    RunFrame();
    // Stored rather than asserted here. A fatal assertion at this point would leave the test while
    // the preload thread still waits on a semaphore that lives on this stack frame.
    const bool threadStarted = GetPreloadManager().IsThreadRunning();
    LoadSceneOperation* operation = PlayerLoadFirstScene(true);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(nullptr, GetSceneManager().GetActiveScene());
    // Signalled before the first ASSERT, so no early return can leave the thread blocked. The
    // EXPECT checks above are harmless in this respect because they do not return.
    gate.Signal();
    ASSERT_TRUE(threadStarted);
    // No frame runs while the preload thread reads: frames integrate what the thread has read
    // so far, so on a busy machine a frame run during the read could take every object in.
    // Read without frames, every object waits in the queue.
    for (int wait = 0; wait < 20000 && operation->GetState() == PreloadManagerOperation::kQueued; ++wait)
        Thread::Sleep(0.0005);
    ASSERT_NE(PreloadManagerOperation::kQueued, operation->GetState());
    ASSERT_GT(operation->GetQueuedObjectCount(), 0u);
    EXPECT_FALSE(operation->IsDone());
    // Integration works to a budget for each frame, so the number of frames varies. What is fixed
    // is that activation takes one more frame after the queue becomes empty.
    for (int frame = 0; frame < 20000 && operation->GetQueuedObjectCount() > 0; ++frame)
        RunFrame();
    // The frame that integrated the last object did not activate the scene.
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(nullptr, GetSceneManager().GetActiveScene());
    RunFrame();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_NE(nullptr, GetSceneManager().GetActiveScene());
    EXPECT_EQ(1, operation->GetReferenceCount());
    operation->Release();
    EXPECT_TRUE(held->IsDone());
    // Releases the reference the test got when it created the gate, separate from the one the
    // preload manager held while the gate was queued.
    held->Release();
}

TEST_F(FirstSceneLoadTests, WaitingForAllOperationsActivatesAHeldLoad)
{
    WriteFirstScene();
    LoadSceneOperation* operation = PlayerLoadFirstScene(true);
    operation->SetAllowSceneActivation(false);
    // Activation is still forbidden here. Waiting for everything has to override that, because no
    // frame or later call in this test would lift the hold.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(GetPreloadManager().HasPendingOperations());
    EXPECT_NE(nullptr, Find("Cart"));
    EXPECT_EQ(operation->GetScene(), GetSceneManager().GetActiveScene());
    operation->Release();
}

TEST_F(FirstSceneLoadTests, TheFirstSceneRequestResetsTheTime)
{
    WriteFirstScene();
    TimeManager* time = CreateObjectOfType<TimeManager>();
    SetGlobalManager(kTimeManagerSlot, time);
    // Time reset outside play mode stands still; the request resets it for playing.
    time->ResetTime(false);
    ASSERT_EQ(0.0f, time->GetDeltaTime());
    // The delta goes from 0, the standing state, to 0.02. The load is synchronous and runs no
    // frame, so the change comes from the request itself.
    PlayerLoadFirstScene(false);
    EXPECT_FLOAT_EQ(0.02f, time->GetDeltaTime());
    SetGlobalManager(kTimeManagerSlot, nullptr);
}

TEST_F(FirstSceneLoadTests, BeforeFirstSceneCallbacksRunFirstInRegistrationOrder)
{
    WriteFirstScene();
    // The entry records how many scenes are loaded when the callback runs. The expected "scenes 0"
    // shows that the callbacks come before the first scene is listed as loaded.
    static const auto first = [] { CallbackLog().push_back(std::string("first, scenes ") + std::to_string(GetSceneManager().GetLoadedScenes().size())); };
    static const auto second = [] { CallbackLog().push_back("second"); };
    static const auto removed = [] { CallbackLog().push_back("removed"); };
    CallbackArray& started = GlobalCallbacks::Get().firstSceneLoadStarted;
    started.Register(+first, nullptr, nullptr);
    started.Register(+removed, nullptr, nullptr);
    started.Register(+second, nullptr, nullptr);
    // The plus sign turns a lambda without captures into a function pointer, which is the key for
    // unregistering. Removing the middle one of three must leave the other two in their order.
    started.Unregister(reinterpret_cast<void*>(+removed), nullptr);

    PlayerLoadFirstScene(false);
    started.Unregister(reinterpret_cast<void*>(+first), nullptr);
    started.Unregister(reinterpret_cast<void*>(+second), nullptr);
    EXPECT_THAT(CallbackLog(), ElementsAre("first, scenes 0", "second"));
    EXPECT_NE(nullptr, GetSceneManager().GetActiveScene());
}

// The global array of a loading scene runs once its objects are read, with the scene and the
// first scene's load mode.
TEST_F(FirstSceneLoadTests, TheSceneObjectsLoadedArrayRunsWithTheSceneAndItsLoadMode)
{
    WriteFirstScene();
    // A lambda without captures can use static locals but not automatic ones. Statics keep their
    // values if the test is repeated in one process, hence the reset below.
    static RuntimeScene* s_Scene;
    static std::vector<int> s_Modes;
    s_Scene = nullptr;
    s_Modes.clear();
    const auto record = +[](RuntimeScene* scene, int mode) {
        s_Scene = scene;
        s_Modes.push_back(mode);
    };
    CallbackArrayWith<RuntimeScene*, int>& loaded = GlobalCallbacks::Get().sceneObjectsLoaded;
    loaded.Register(record, nullptr, nullptr);
    PlayerLoadFirstScene(false);
    loaded.Unregister(reinterpret_cast<void*>(record), nullptr);
    // Comparing the whole vector checks the mode and also that the callback ran exactly once.
    EXPECT_EQ(std::vector<int> {RuntimeSceneManager::kLoadFirstScene}, s_Modes);
    EXPECT_NE(nullptr, s_Scene);
    EXPECT_EQ(GetSceneManager().GetActiveScene(), s_Scene);
}

TEST_F(FirstSceneLoadTests, TheBuildSettingsNameTheFirstScene)
{
    WriteFirstScene();
    BuildSettings* settings = CreateObjectOfType<BuildSettings>();
    // Entry 0 supplies the path and the name "Track" for the scene, while its objects still come
    // from level0. The position in this list, not the name, picks the file.
    settings->scenes.push_back(EngineString("Assets/Scenes/Track.zizav"));
    settings->scenes.push_back(EngineString("Assets/Scenes/Garage.zizav"));
    settings->OnLoaded(0);
    SetGlobalManager(kBuildSettingsSlot, settings);

    PlayerLoadFirstScene(false);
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
    PlayerLoadFirstScene(false);
    EXPECT_THAT(log.Errors(), ElementsAre("Multiple managers are loaded of type: RenderSettings"));

    dynamic_array<Object*> managers;
    Object::FindObjectsOfType(TypeOf<TestRenderSettings>(), managers);
    // The rejected manager is kept out of the slot but still exists as an object, so two are
    // found.
    ASSERT_EQ(2u, managers.size());
    // The search promises no order, so the instance ids decide which of the two came first. The
    // one with the lower id holds the slot.
    Object* first = managers[0]->GetInstanceID() < managers[1]->GetInstanceID() ? managers[0] : managers[1];
    EXPECT_EQ(first, GetGlobalManager(kRenderSettingsSlot));
}

struct FailureCase
{
    // Becomes part of the generated test name, where GoogleTest accepts letters, digits and
    // underscores and needs each name to be unique.
    const char* name;
    SceneFiles files;
    // %s stands for the data folder.
    const char* error;
    // The scene always loads, with what could be read.
    bool levelObjectsLoad;
};

std::vector<std::string>& FailedLoads()
{
    static std::vector<std::string> failed;
    return failed;
}

// Joins both arguments into one string, so a single comparison checks the scene and the reason, as
// in "level0: The scene file ... was not found."
void NoteFailedLoad(const char* scenePath, const char* reason)
{
    FailedLoads().push_back(std::string(scenePath) + ": " + reason);
}

// The braces follow the field order of SceneFiles: level, levelReadable, sharedAssets,
// renderSettings. {true, false, true, 1} therefore writes a level0 that cannot be parsed.
const FailureCase kFailureCases[] = {
    {"LevelMissing", {false, true, true, 1}, "The scene file '%s/level0' was not found.", false},
    {"LevelUnreadable", {true, false, true, 1}, "Unknown error occurred while loading 'level0'.", false},
    {"SharedAssetsMissing", {true, true, false, 1}, "The shared assets file '%s/sharedassets0.assets' was not found.", true},
};

// Each parameter pairs a failure with a flag for asynchronous loading. Three failures times two
// modes give six tests.
class FirstSceneLoadFailureTests : public FirstSceneLoadTests, public testing::WithParamInterface<std::tuple<FailureCase, bool>>
{
};

TEST_P(FirstSceneLoadFailureTests, MissingOrUnreadableFilesAreLoggedAndFinishTheOperation)
{
    const FailureCase& c = std::get<0>(GetParam());
    const bool asynchronous = std::get<1>(GetParam());
    WriteFirstScene(c.files);
    ScopedLogCapture log;
    FailedLoads().clear();
    SetSceneLoadFailedCallback(NoteFailedLoad);
    if (asynchronous)
    {
        LoadSceneOperation* operation = PlayerLoadFirstScene(true);
        // A load that could not read its files still obeys the hold on activation. It finishes
        // through the same path as a good one and completes its callback once.
        operation->SetAllowSceneActivation(false);
        int completions = 0;
        IntHolder* owner = CreateObjectOfType<IntHolder>();
        operation->SetCoroutineCallback(CountCompletion, owner, &completions, nullptr);
        RunFramesUntilIntegrated(*operation);
        RunFrame();
        EXPECT_FALSE(operation->IsDone());
        operation->SetAllowSceneActivation(true);
        RunFrame();
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(1, completions);
        EXPECT_EQ(1, operation->GetReferenceCount());
        operation->Release();
    }
    else
        EXPECT_EQ(nullptr, PlayerLoadFirstScene(false));

    SetSceneLoadFailedCallback(nullptr);
    // The row without %s leaves the folder argument unused. Matching the whole list also shows
    // that one missing file produces one error and not a series of them.
    EXPECT_THAT(log.Errors(), ElementsAre(std::string(Format(c.error, folder.c_str()).c_str())));
    // A level file that could not be read is reported to whoever runs the engine; a scene
    // without its shared assets still has its own objects.
    if (c.levelObjectsLoad)
        EXPECT_THAT(FailedLoads(), testing::IsEmpty());
    else
        EXPECT_THAT(FailedLoads(), ElementsAre("level0: " + std::string(Format(c.error, folder.c_str()).c_str())));
    // Even with nothing read from level0, a scene is created and made active, so code that asks
    // for the active scene gets one.
    EXPECT_NE(nullptr, GetSceneManager().GetActiveScene());
    EXPECT_EQ(1u, GetSceneManager().GetLoadedScenes().size());
    GameObject* cart = Find("Cart");
    EXPECT_EQ(c.levelObjectsLoad, cart != nullptr);
    if (cart != nullptr)
    {
        EXPECT_TRUE(cart->IsActiveInHierarchy());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FirstSceneLoadFailureTests, testing::Combine(testing::ValuesIn(kFailureCases), testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<FailureCase, bool>>& info) {
        // Gives names such as "LevelMissingAsynchronous", so a failing run shows the case and the
        // mode directly.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Asynchronous" : "Synchronous");
    });

// Two build scenes, "Garage" (level0) and "Track" (level1), with the same content.
class RuntimeSceneManagerTests : public FirstSceneLoadTests
{
protected:
    void SetUp() override
    {
        FirstSceneLoadTests::SetUp();
        // Comes before the build settings are created, since WriteFirstScene destroys all live
        // objects at its end.
        WriteFirstScene();
        // The copies are byte for byte, so ids and references in level1 are the same as in level0.
        // Both scenes therefore bring their own "Cart", "Wheel" and "Hidden", and tests tell them
        // apart by counting or by scene.
        std::filesystem::copy_file(folder + "/level0", folder + "/level1");
        std::filesystem::copy_file(folder + "/sharedassets0.assets", folder + "/sharedassets1.assets");
        settings = CreateObjectOfType<BuildSettings>();
        settings->scenes.push_back(EngineString("Assets/Scenes/Garage.zizav"));
        settings->scenes.push_back(EngineString("Assets/Scenes/Track.zizav"));
        settings->OnLoaded(0);
        SetGlobalManager(kBuildSettingsSlot, settings);
        PlayerLoadFirstScene(false);
        first = GetSceneManager().GetActiveScene();
        // Drops the activations recorded by loading Garage, so each test starts with an empty
        // event list.
        RecordedEvents().clear();
    }

    void TearDown() override
    {
        // These two files must go before the base TearDown, which removes the folder and needs it
        // empty.
        for (const char* name : {"level1", "sharedassets1.assets"})
            unlink((folder + "/" + name).c_str());
        FirstSceneLoadTests::TearDown();
    }

    // Loads to the end through the player loop's loading step.
    RuntimeScene* LoadToEnd(const char* name, int buildIndex, RuntimeSceneManager::LoadMode mode)
    {
        // Null means that the request was refused at once, for instance for a scene outside the
        // build, and no operation has to be released.
        LoadSceneOperation* operation = GetSceneManager().LoadScene(EngineString(name), buildIndex, mode, false);
        if (operation == nullptr)
            return nullptr;
        RunFramesUntilRead(*operation);
        for (int frame = 0; frame < 20000 && !operation->IsDone(); ++frame)
            RunFrame();
        EXPECT_TRUE(operation->IsDone());
        // The scene is fetched before the release, after which the operation may be gone. The
        // caller gets a plain pointer without a reference of its own.
        RuntimeScene* scene = operation->GetScene();
        operation->Release();
        return scene;
    }

    // Counts across all scenes, inactive objects and kept roots included. After an additive load
    // of Track there are 2 carts, and after a single load there is 1.
    static int CountNamed(const char* name)
    {
        dynamic_array<Object*> gameObjects;
        Object::FindObjectsOfType(TypeOf<GameObject>(), gameObjects);
        int count = 0;
        for (Object* object : gameObjects)
            count += strcmp(object->GetName(), name) == 0 ? 1 : 0;
        return count;
    }

    BuildSettings* settings = nullptr;
    RuntimeScene* first = nullptr;
};

struct UnknownSceneCase
{
    const char* name;
    int buildIndex;
    const char* error;
};

// A negative index counts as no index, so with an empty name the request names nothing. A path has
// to match in full: "Assets/Track.zizav" fails although a scene file called Track is in the build.
// Index 2 is one past the last of the two scenes.
TEST_F(RuntimeSceneManagerTests, ScenesNotInTheBuildAreReportedAndNotCreated)
{
    const UnknownSceneCase cases[] = {
        {"", -1, "Cannot load scene: Invalid scene name (empty string) and invalid build index -1"},
        {"", -3, "Cannot load scene: Invalid scene name (empty string) and invalid build index -3"},
        {"Nowhere", -1, "Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings or the AssetBundle has not been loaded.\nTo add a scene to the build settings use the menu File->Build Settings..."},
        {"Assets/Track.zizav", -1, "Scene 'Assets/Track.zizav' couldn't be loaded because it has not been added to the build settings or the AssetBundle has not been loaded.\nTo add a scene to the build settings use the menu File->Build Settings..."},
        {"", 2, "Scene with build index: 2 couldn't be loaded because it has not been added to the build settings.\nTo add a scene to the build settings use the menu File->Build Settings..."},
    };
    for (const UnknownSceneCase& c : cases)
    {
        ScopedLogCapture log;
        EXPECT_EQ(nullptr, GetSceneManager().LoadScene(EngineString(c.name), c.buildIndex, RuntimeSceneManager::kLoadSingle, false));
        EXPECT_THAT(log.Errors(), ElementsAre(c.error)) << c.name << " " << c.buildIndex;
        EXPECT_EQ(1u, GetSceneManager().GetLoadedScenes().size());
        // The refusal comes before anything is queued, so no operation is left behind for a later
        // frame.
        EXPECT_FALSE(GetPreloadManager().HasPendingOperations());
    }
}

TEST_F(RuntimeSceneManagerTests, ScenesResolveByFileNameByPathAndByIndex)
{
    // A name comes with index -1, and an index comes with an empty name. Track is reached in three
    // ways and gives index 1 each time; Garage gives 0.
    const std::pair<const char*, int> requests[] = {{"Track", -1}, {"Assets/Scenes/Track.zizav", -1}, {"", 1}, {"Garage", -1}};
    const int expected[] = {1, 1, 1, 0};
    for (size_t i = 0; i < 4; ++i)
    {
        EngineString path, level, shared;
        // A value that no scene has, so an index the call leaves unwritten cannot pass for an
        // expected 0 or 1.
        int index = -7;
        ASSERT_TRUE(GetSceneManager().ResolveScene(EngineString(requests[i].first), requests[i].second, path, level, shared, index));
        EXPECT_EQ(expected[i], index);
        EXPECT_STREQ(Format("level%d", expected[i]).c_str(), level.c_str());
        EXPECT_STREQ(Format("sharedassets%d.assets", expected[i]).c_str(), shared.c_str());
        EXPECT_STREQ(settings->GetScenePathAt(expected[i]).c_str(), path.c_str());
    }
}

TEST_F(RuntimeSceneManagerTests, ASingleLoadReplacesTheLoadedScenes)
{
    int32_t loadedHandle = 0;
    int loadedMode = -1;
    static int32_t* s_Handle;
    static int* s_Mode;
    // The callback cannot capture, so the statics point it at this call's locals. It has to be
    // unregistered before the function returns, or the pointers would dangle.
    s_Handle = &loadedHandle;
    s_Mode = &loadedMode;
    const SceneLoadedCallback callback = [](int32_t handle, int mode) {
        *s_Handle = handle;
        *s_Mode = mode;
    };
    ASSERT_TRUE(RegisterSceneLoadedCallback(callback));
    static std::vector<std::string> s_Timings;
    s_Timings.clear();
    using TimingCallback = void (*)(const SceneLoadTimings&, const char*);
    const TimingCallback timing = [](const SceneLoadTimings& timings, const char* name) {
        // Real durations vary from run to run, so they are reduced to one word: no part is
        // negative and the total is at least the time spent performing.
        const bool ordered = timings.performMs >= 0.0f && timings.timeSlicedMs >= 0.0f && timings.totalMs >= timings.performMs;
        s_Timings.push_back(std::string(name) + ":" + std::to_string(timings.buildIndex) + (ordered ? ":ordered" : ":unordered"));
    };
    GetSceneLoadTimingCallbacks().Register(timing, nullptr, nullptr);
    RuntimeScene* track = LoadToEnd("Track", -1, RuntimeSceneManager::kLoadSingle);
    GetSceneLoadTimingCallbacks().Unregister(reinterpret_cast<void*>(timing), nullptr);
    // Both callbacks are removed before the ASSERT checks that follow the load, because a failed
    // one would return and leave them registered.
    UnregisterSceneLoadedCallback(callback);
    EXPECT_THAT(s_Timings, ElementsAre("Track:1:ordered"));

    ASSERT_NE(nullptr, track);
    EXPECT_EQ(track, GetSceneManager().GetActiveScene());
    EXPECT_STREQ("Track", track->GetName().c_str());
    EXPECT_EQ(1, track->GetBuildIndex());
    ASSERT_EQ(1u, GetSceneManager().GetLoadedScenes().size());
    EXPECT_EQ(track, GetSceneManager().GetLoadedScenes()[0]);
    EXPECT_TRUE(GetSceneManager().GetLoadingScenes().empty());
    // One cart in total means that Garage's objects went when Track replaced it.
    EXPECT_EQ(1, CountNamed("Cart"));
    EXPECT_THAT(RootNames(*track), UnorderedElementsAre("Cart", "Hidden"));
    EXPECT_EQ(track->GetHandle(), loadedHandle);
    EXPECT_EQ(RuntimeSceneManager::kLoadSingle, loadedMode);
    EXPECT_EQ(track->GetLevelManager(kRenderSettingsSlot - kFirstLevelGameManagerSlot), GetGlobalManager(kRenderSettingsSlot));
}

TEST_F(RuntimeSceneManagerTests, AnAdditiveLoadKeepsTheActiveSceneAndUnloadingRemovesIt)
{
    RuntimeScene* track = LoadToEnd("", 1, RuntimeSceneManager::kLoadAdditive);
    ASSERT_NE(nullptr, track);
    EXPECT_EQ(first, GetSceneManager().GetActiveScene());
    EXPECT_EQ(2u, GetSceneManager().GetLoadedScenes().size());
    EXPECT_EQ(2, CountNamed("Cart"));
    EXPECT_EQ(track, GetSceneManager().GetSceneByHandle(track->GetHandle()));

    static std::vector<int32_t> s_Unloaded;
    s_Unloaded.clear();
    const SceneUnloadedCallback callback = [](int32_t handle) { s_Unloaded.push_back(handle); };
    RegisterSceneUnloadedCallback(callback);
    // The handle is copied while the scene still exists; after the unload the pointer may no
    // longer be valid, and the handle must resolve to null.
    const int32_t trackHandle = track->GetHandle();
    EXPECT_TRUE(GetSceneManager().UnloadScene(track));
    EXPECT_EQ(1u, GetSceneManager().GetLoadedScenes().size());
    EXPECT_EQ(1, CountNamed("Cart"));
    EXPECT_EQ(nullptr, GetSceneManager().GetSceneByHandle(trackHandle));

    // The last loaded scene stays.
    ScopedLogCapture log;
    EXPECT_FALSE(GetSceneManager().UnloadScene(first));
    // Unregistered after the refused unload, so the list of handles also proves that a refusal
    // does not run the hook.
    UnregisterSceneUnloadedCallback(callback);
    EXPECT_THAT(log.Messages(), ElementsAre("Unloading the last loaded scene Assets/Scenes/Garage.zizav(build index: 0), is not supported. Please use SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene."));
    EXPECT_THAT(s_Unloaded, ElementsAre(trackHandle));
    EXPECT_EQ(first, GetSceneManager().GetActiveScene());
}

// The scene hooks are callback arrays: the count is read again after each call, so a hook that
// a running hook registers is called in the same pass; a full array refuses the 66th.
TEST_F(RuntimeSceneManagerTests, AHookRegisteredWhileTheSceneHooksRunIsCalledInTheSamePassAndAFullArrayRefusesMore)
{
    RuntimeScene* track = LoadToEnd("", 1, RuntimeSceneManager::kLoadAdditive);
    ASSERT_NE(nullptr, track);
    static std::vector<std::string> s_Calls;
    s_Calls.clear();
    static const SceneUnloadedCallback s_Late = [](int32_t handle) { s_Calls.push_back("late " + std::to_string(handle)); };
    const SceneUnloadedCallback early = [](int32_t handle) {
        s_Calls.push_back("early " + std::to_string(handle));
        // The running hook adds another to the array being walked. One unload yields both entries,
        // "early" and then "late", with the same handle.
        RegisterSceneUnloadedCallback(s_Late);
    };
    ASSERT_TRUE(RegisterSceneUnloadedCallback(early));
    const int32_t handle = track->GetHandle();
    EXPECT_TRUE(GetSceneManager().UnloadScene(track));
    UnregisterSceneUnloadedCallback(early);
    UnregisterSceneUnloadedCallback(s_Late);
    EXPECT_THAT(s_Calls, ElementsAre("early " + std::to_string(handle), "late " + std::to_string(handle)));

    const ActiveSceneChangedCallback filler = [](int32_t, int32_t) {};
    int taken = 0;
    // The bound of 65 ends the loop even if the array never refused. Hooks registered elsewhere
    // would take places too, so the number actually accepted is kept for the removal below.
    while (taken < 65 && RegisterActiveSceneChangedCallback(filler))
        ++taken;
    // Starts after the loop, so a refusal that ended the loop early is not counted with the one
    // expected here.
    ScopedLogCapture log;
    EXPECT_FALSE(RegisterActiveSceneChangedCallback(filler));
    for (int i = 0; i < taken; ++i)
        UnregisterActiveSceneChangedCallback(filler);
    EXPECT_THAT(log.Messages(), ElementsAre("Callback registration failed. Increase kMaxCallback."));
    // Removing the fillers has to free their places, so the same callback is accepted again.
    EXPECT_TRUE(RegisterActiveSceneChangedCallback(filler));
    UnregisterActiveSceneChangedCallback(filler);
}

TEST_F(RuntimeSceneManagerTests, UnloadingTheActiveSceneActivatesAnotherAndLoadingScenesCannotBeActivated)
{
    LoadSceneOperation* operation = GetSceneManager().LoadScene(EngineString("Track"), -1, RuntimeSceneManager::kLoadAdditive, false);
    ASSERT_NE(nullptr, operation);
    // The scene object exists as soon as the load is requested, before any of its content is read.
    // In that state it can be neither activated nor unloaded.
    RuntimeScene* track = operation->GetScene();
    EXPECT_EQ(RuntimeScene::kLoading, track->GetLoadingState());
    EXPECT_FALSE(GetSceneManager().SetActiveScene(track));
    EXPECT_FALSE(GetSceneManager().CanUnloadScene(track));
    RunFramesUntilRead(*operation);
    while (!operation->IsDone())
        RunFrame();
    operation->Release();

    static std::vector<std::pair<int32_t, int32_t>> s_Changes;
    s_Changes.clear();
    const ActiveSceneChangedCallback callback = [](int32_t previous, int32_t next) { s_Changes.emplace_back(previous, next); };
    RegisterActiveSceneChangedCallback(callback);
    const int32_t firstHandle = first->GetHandle();
    // Garage is active and Track is the other loaded scene, so Track takes over. The single
    // recorded pair shows that one unload causes one change.
    EXPECT_TRUE(GetSceneManager().UnloadScene(first));
    UnregisterActiveSceneChangedCallback(callback);
    EXPECT_EQ(track, GetSceneManager().GetActiveScene());
    // Activating the scene that is already active reports false, as no change takes place.
    EXPECT_FALSE(GetSceneManager().SetActiveScene(track));
    // The scripts learn which scene stopped being active.
    EXPECT_THAT(s_Changes, ElementsAre(std::make_pair(firstHandle, track->GetHandle())));
}

TEST_F(RuntimeSceneManagerTests, RootsMarkedDontDestroyOnLoadSurviveASingleLoad)
{
    GameObject* cart = Find("Cart");
    GameObject* wheel = Find("Wheel");
    ASSERT_TRUE(cart != nullptr && wheel != nullptr);
    ScopedLogCapture log;
    // Wheel is a child, so the request is refused with a message and the object stays in its
    // scene. The same call on a component of the root Cart moves the root together with Wheel.
    GetSceneManager().DontDestroyOnLoad(wheel->QueryComponent<SceneProbe>());
    EXPECT_THAT(log.Messages(), ElementsAre("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects."));
    EXPECT_EQ(first, wheel->GetTransform().GetScene());

    GetSceneManager().DontDestroyOnLoad(cart->QueryComponent<SceneProbe>());
    RuntimeScene& kept = GetSceneManager().GetDontDestroyOnLoadScene();
    EXPECT_EQ(&kept, cart->GetTransform().GetScene());
    EXPECT_EQ(&kept, wheel->GetTransform().GetScene());
    EXPECT_EQ(&kept, GetSceneManager().GetSceneByHandle(kept.GetHandle()));
    EXPECT_THAT(RootNames(*first), ElementsAre("Hidden"));

    RuntimeScene* track = LoadToEnd("Track", -1, RuntimeSceneManager::kLoadSingle);
    ASSERT_NE(nullptr, track);
    // One cart is the kept one and the other comes from Track. There is one Hidden because
    // Garage's went with its scene.
    EXPECT_EQ(2, CountNamed("Cart"));
    EXPECT_EQ(1, CountNamed("Hidden"));
    EXPECT_EQ(&kept, cart->GetTransform().GetScene());
    // The scene for kept roots can be found by its handle but is not counted among the loaded
    // scenes.
    EXPECT_EQ(1u, GetSceneManager().GetLoadedScenes().size());
}

// What the kept roots reach is what the reference collector reaches from each: their
// hierarchies, and through strong links a game object's hierarchy, a transform's game object
// and children (not its parent), a plain object, a derived transform's class, and cycles.
TEST_F(RuntimeSceneManagerTests, TheKeptRootsReachWhatTheReferenceCollectorReaches)
{
    GameObject& crane = MakeObject("Crane");
    GameObject& hook = MakeObject("Hook", &crane.GetTransform());
    GameObject& chain = MakeObject("Chain", &hook.GetTransform(), "RectTransform");
    GameObject& truck = MakeObject("Truck");
    GameObject& cab = MakeObject("Cab", &truck.GetTransform());
    GameObject& seat = MakeObject("Seat", &cab.GetTransform());
    GameObject& cargo = MakeObject("Cargo");
    GameObject& crate = MakeObject("Crate", &cargo.GetTransform(), "RectTransform");
    GameObject& lid = MakeObject("Lid", &crate.GetTransform());
    GameObject& loose = MakeObject("Loose");
    GameObject& other = MakeObject("Other");
    IntHolder* plain = CreateObjectOfType<IntHolder>();
    // Enters the Truck hierarchy halfway down. Cab and its child Seat are reached through this
    // link, while Truck above them must not be.
    AddComponentOf<SceneLink>(crane).m_Target = PPtr<Object>(&cab.GetTransform());
    AddComponentOf<SceneLink>(hook).m_Target = PPtr<Object>(&cargo);
    AddComponentOf<SceneLink>(chain).m_Target = PPtr<Object>(plain);
    // Closes a loop: Crane leads to Cab, Cab to Seat, and Seat back to Crane. The collection must
    // end all the same.
    AddComponentOf<SceneLink>(seat).m_Target = PPtr<Object>(&crane);
    // A second, smaller loop, from Crate to Lid and back to Crate's RectTransform, reached by way
    // of Hook's link to Cargo.
    AddComponentOf<SceneLink>(lid).m_Target = PPtr<Object>(&crate.GetTransform());
    GetSceneManager().DontDestroyOnLoad(&crane);
    GetSceneManager().DontDestroyOnLoad(&loose);

    InstanceIDSet reached;
    GetSceneManager().CollectDontDestroyOnLoadReferences(reached);
    InstanceIDSet expected;
    RuntimeScene& kept = GetSceneManager().GetDontDestroyOnLoadScene();
    for (ListNode<Transform>* node = kept.GetRoots().begin(); node != kept.GetRoots().end(); node = node->GetNext())
        CollectReferencedObjects(node->GetData()->GetGameObject(), expected);
    // Equal sizes together with every expected id being present mean that the two sets are the
    // same.
    EXPECT_EQ(expected.Size(), reached.Size());
    for (const auto& bucket : expected)
        EXPECT_TRUE(reached.Contains(bucket.key)) << Object::IDToPointer(bucket.key)->GetName();

    // The sets could agree and both be wrong, so the outcome is also listed by hand. Component 1
    // is the SceneLink, behind the transform at index 0. Truck tests that parents are not
    // followed, and Other is neither kept nor linked.
    const std::vector<std::pair<Object*, bool>> cases = {
        {&chain.GetTransform(), true}, {&chain.GetComponentAtIndex(1), true}, {&cab, true}, {&seat.GetTransform(), true},
        {&seat.GetComponentAtIndex(1), true}, {plain, true}, {&lid, true}, {&crate, true}, {&loose, true},
        {&truck, false}, {&truck.GetTransform(), false}, {&other, false}};
    for (const auto& [object, reachable] : cases)
        EXPECT_EQ(reachable, reached.Contains(object->GetInstanceID())) << object->GetName();
}

TEST_F(RuntimeSceneManagerTests, AnOperationThatMustCompleteNextFrameLoadsInTheNextFrame)
{
    LoadSceneOperation* operation = GetSceneManager().LoadScene(EngineString("Track"), -1, RuntimeSceneManager::kLoadSingle, true);
    ASSERT_NE(nullptr, operation);
    // A single frame without any sleep has to suffice, so the frame itself must wait for the files
    // to be read, integrated and activated.
    RunFrame();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->GetScene(), GetSceneManager().GetActiveScene());
    operation->Release();
}

// The probes record "<game object>.level <build index>" when told a level was loaded.
class LevelLoadedMessageTests : public RuntimeSceneManagerTests
{
protected:
    void RegisterMessageCallbacks() override
    {
        RuntimeSceneManagerTests::RegisterMessageCallbacks();
        // The message is registered with an int payload, and RecordLevelLoaded must read it as the
        // same type.
        GetMessageHandler().RegisterMessageCallback(TypeOf<SceneProbe>(), kOnLevelWasLoaded, &RecordLevelLoaded, &PlainTypes::Int);
    }
    static void RecordLevelLoaded(Object* receiver, int, MessageData& data)
    {
        const Zizav::Component& probe = *static_cast<Zizav::Component*>(receiver);
        RecordedEvents().push_back(std::string(probe.GetGameObject().GetName()) + ".level " + std::to_string(data.GetData<int>()));
    }
};

// A single load tells every active game object, those kept across it too, the new build index,
// and is followed by an unload of what nothing uses; an additive load does neither.
TEST_F(LevelLoadedMessageTests, ASingleLoadTellsTheActiveGameObjectsTheBuildIndexAndUnloadsUnusedAssets)
{
    struct Case
    {
        RuntimeSceneManager::LoadMode mode;
        std::vector<std::string> events;
        bool looseAssetStays;
    };
    // The order matters, as the scenes carry over from one case to the next. The additive case
    // leaves Garage and Track loaded beside the kept Cart. The single load then replaces both,
    // leaving the kept Cart and Wheel and the new pair: four messages, none from the inactive
    // Hidden.
    const Case cases[] = {
        {RuntimeSceneManager::kLoadAdditive, {}, true},
        {RuntimeSceneManager::kLoadSingle, {"Cart.level 1", "Cart.level 1", "Wheel.level 1", "Wheel.level 1"}, false},
    };
    GameObject* kept = Find("Cart");
    ASSERT_NE(nullptr, kept);
    GetSceneManager().DontDestroyOnLoad(kept);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Only the id is kept, so no serialized reference holds this object and it counts as
        // unused. Looking the id up later shows whether it survived.
        const int32_t loose = CreateObjectOfType<IntHolder>()->GetInstanceID();
        RecordedEvents().clear();
        ASSERT_NE(nullptr, LoadToEnd("Track", -1, c.mode));
        // LoadToEnd stops when the load is done, but the unload of unused objects may still be
        // pending, so frames go on until the queue is empty.
        for (int frame = 0; frame < 100 && GetPreloadManager().HasPendingOperations(); ++frame)
            RunFrame();
        std::vector<std::string> events;
        for (const std::string& event : RecordedEvents())
            if (event.find(".level ") != std::string::npos)
                events.push_back(event);
        // The check does not depend on the order in which the objects receive the message.
        // Activation events share the same log and were filtered out above.
        std::sort(events.begin(), events.end());
        EXPECT_EQ(c.events, events);
        EXPECT_EQ(c.looseAssetStays, Object::IDToPointer(loose) != nullptr);
    }
}
}

TEST_F(RuntimeSceneManagerTests, MergingMovesTheSourcesRootsToTheEndOfTheDestinationAndUnloadsTheSource)
{
    RuntimeScene* track = LoadToEnd("", 1, RuntimeSceneManager::kLoadAdditive);
    ASSERT_NE(nullptr, track);
    // The destination's own roots come first and the source's follow, each in their existing
    // order. Two scenes with two roots each give four names.
    std::vector<std::string> expected = RootNames(*first);
    for (const std::string& name : RootNames(*track))
        expected.push_back(name);
    ASSERT_EQ(4u, expected.size());

    static std::vector<std::string> s_Calls;
    s_Calls.clear();
    const ScenesMergedCallback merged = [](int32_t source, int32_t destination) {
        s_Calls.push_back("merged " + std::to_string(source) + " " + std::to_string(destination));
    };
    const SceneUnloadedCallback unloaded = [](int32_t handle) { s_Calls.push_back("unloaded " + std::to_string(handle)); };
    ASSERT_TRUE(RegisterScenesMergedCallback(merged));
    ASSERT_TRUE(RegisterSceneUnloadedCallback(unloaded));
    const int32_t trackHandle = track->GetHandle();
    // The result is stored so that both hooks are unregistered before anything is checked.
    const bool done = GetSceneManager().MergeScenes(track, first);
    UnregisterScenesMergedCallback(merged);
    UnregisterSceneUnloadedCallback(unloaded);

    EXPECT_TRUE(done);
    EXPECT_EQ(expected, RootNames(*first));
    EXPECT_EQ(2, CountNamed("Cart"));
    dynamic_array<Object*> gameObjects;
    Object::FindObjectsOfType(TypeOf<GameObject>(), gameObjects);
    // Covers children as well as roots: moving a root has to change the scene reported by its
    // whole hierarchy.
    for (Object* object : gameObjects)
        EXPECT_EQ(first, static_cast<GameObject*>(object)->GetTransform().GetScene()) << object->GetName();
    EXPECT_EQ(nullptr, GetSceneManager().GetSceneByHandle(trackHandle));
    EXPECT_EQ(1u, GetSceneManager().GetLoadedScenes().size());
    const std::string pair = std::to_string(trackHandle) + " " + std::to_string(first->GetHandle());
    // The merged hook runs before the unloaded one, so listeners learn where the roots went before
    // they hear that the source is gone.
    EXPECT_THAT(s_Calls, ElementsAre("merged " + pair, "unloaded " + std::to_string(trackHandle)));
}

TEST_F(RuntimeSceneManagerTests, MergingRefusesASceneIntoItselfAMissingSceneAndOneStillLoading)
{
    // No frame runs between this request and the end of the loop below, so Track stays in its
    // loading state for the last two cases.
    LoadSceneOperation* operation = GetSceneManager().LoadScene(EngineString("Track"), -1, RuntimeSceneManager::kLoadAdditive, false);
    ASSERT_NE(nullptr, operation);
    RuntimeScene* loading = operation->GetScene();
    const std::vector<std::string> roots = RootNames(*first);
    const std::pair<RuntimeScene*, RuntimeScene*> cases[] = {{first, first}, {nullptr, first}, {first, nullptr}, {loading, first}, {first, loading}};
    for (const auto& [source, destination] : cases)
    {
        ScopedLogCapture log;
        EXPECT_FALSE(GetSceneManager().MergeScenes(source, destination));
        EXPECT_THAT(log.Messages(), ElementsAre("MergeScenes needs two different loaded scenes, the source one that can be unloaded."));
        EXPECT_EQ(roots, RootNames(*first));
        EXPECT_EQ(first, GetSceneManager().GetActiveScene());
    }
    // The load is finished and released, so it does not remain pending when the fixture is torn
    // down.
    RunFramesUntilRead(*operation);
    while (!operation->IsDone())
        RunFrame();
    operation->Release();
}
