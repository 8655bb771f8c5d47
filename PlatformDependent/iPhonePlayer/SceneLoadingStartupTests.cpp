// The player on the default data set loads its second scene asynchronously: the preload
// thread reads it while frames run, the loading step of the player loop integrates it, and it
// replaces the first scene once activation is allowed. The engine starts once per process, so
// CTest runs this suite apart from the others.
#include "Classes/SystemVersionFlags.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Project.h"
#include "Content/Manifest/engine/Workshop.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Graphics/Mesh/LODGroupManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <set>
#include <string>

namespace
{
// Keeps the preload thread busy until its gate is signalled: an operation queued behind it is
// read only after the frames the test runs before opening the gate.
class GateOperation : public PreloadManagerOperation
{
public:
    GateOperation(MemLabelId label, Semaphore& gate)
        : PreloadManagerOperation(label), m_Gate(gate) {}
    void Perform() override { m_Gate.WaitForSignal(); }

private:
    Semaphore& m_Gate;
};

std::set<std::string> RootNames(RuntimeScene& scene)
{
    std::set<std::string> names;
    List<Transform>& list = scene.GetRoots();
    for (ListNode<Transform>* node = list.begin(); node != list.end(); node = node->GetNext())
        names.insert(node->GetData()->GetGameObject().GetName());
    return names;
}

int CountGameObjectsNamed(const char* name)
{
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<GameObject>(), gameObjects);
    int count = 0;
    for (Object* object : gameObjects)
        count += std::string(object->GetName()) == name ? 1 : 0;
    return count;
}

TEST(SceneLoadingStartup, ThePlayerLoadsTheSecondSceneAsynchronouslyOverSeveralFrames)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(3));

        RuntimeScene* garage = GetSceneManager().GetActiveScene();
        ASSERT_NE(garage, nullptr);
        EXPECT_EQ(garage->GetBuildIndex(), Manifest::kTestSceneIndex);
        EXPECT_EQ(CountGameObjectsNamed(Manifest::Garage::kCart), 1);

        // A scene that is not in the build is reported and nothing is queued.
        {
            ScopedLogCapture log;
            ASSERT_TRUE(harness.Step([] { EXPECT_EQ(GetSceneManager().LoadScene(EngineString("Attic"), -1, RuntimeSceneManager::kLoadSingle, false), nullptr); }));
            EXPECT_THAT(log.Errors(), testing::ElementsAre("Scene 'Attic' couldn't be loaded because it has not been added to the build settings or the AssetBundle has not been loaded.\nTo add a scene to the build settings use the menu File->Build Settings..."));
        }

        // The preload thread may read a small scene before the next frame: a gate ahead of it in
        // the queue makes the read come after at least one frame, as a scene of any size does.
        Semaphore gate;
        // A failed step still lets the preload thread go, or it would hold the shutdown.
        struct OpenAtExit
        {
            Semaphore& gate;
            bool open = false;
            void Open()
            {
                if (!open)
                    gate.Signal();
                open = true;
            }
            ~OpenAtExit() { Open(); }
        } opener {gate};
        GateOperation* held = nullptr;
        LoadSceneOperation* operation = nullptr;
        // An asset nothing references: the unload that follows a single load deletes it.
        int32_t strayID = 0;
        ASSERT_TRUE(harness.Step([&] {
            Mesh* stray = CreateObjectOfType<Mesh>();
            Object::SetPersistentFlag(stray, true);
            strayID = stray->GetInstanceID();
        }));
        ASSERT_TRUE(harness.Step([&] {
            held = NewSharedObject<GateOperation>(kMemFile, gate);
            GetPreloadManager().AddToQueue(held);
            operation = GetSceneManager().LoadScene(EngineString("Workshop"), -1, RuntimeSceneManager::kLoadSingle, false);
            ASSERT_NE(operation, nullptr);
            operation->SetAllowSceneActivation(false);
        }));
        ASSERT_NE(operation, nullptr);
        const int startFrame = GetTimeManager().GetFrameCount();
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(operation->GetState(), PreloadManagerOperation::kQueued);
        opener.Open();

        // The preload thread reads the scene while frames run.
        for (int i = 0; i < 20000 && operation->GetState() == PreloadManagerOperation::kQueued; ++i)
        {
            ASSERT_TRUE(harness.Frames(1));
            Thread::Sleep(0.0005);
        }
        ASSERT_NE(operation->GetState(), PreloadManagerOperation::kQueued);
        ASSERT_TRUE(harness.Frames(3));
        EXPECT_FALSE(operation->IsDone());
        EXPECT_FLOAT_EQ(operation->GetProgress(), LoadOperation::kLoadedProgress);
        EXPECT_EQ(GetSceneManager().GetActiveScene(), garage);
        EXPECT_EQ(CountGameObjectsNamed(Manifest::Workshop::kWorkbench), 0);

        // A temporary texture given back just before the scene replaces the others, and a LOD
        // bias that is not the quality level's: the load's clean-up drops the one and applies
        // the level again.
        int32_t temporaryID = 0;
        ASSERT_TRUE(harness.Step([&] {
            RenderTextureDesc desc;
            desc.width = 16;
            desc.height = 16;
            RenderTexture* temporary = GetRenderBufferManager().GetTempBuffer(desc);
            ASSERT_NE(temporary, nullptr);
            temporaryID = temporary->GetInstanceID();
            GetRenderBufferManager().ReleaseTempBuffer(temporary);
            GetLODGroupManager().SetLODBias(5.0f);
            operation->SetAllowSceneActivation(true);
        }));
        const int activationFrame = GetTimeManager().GetFrameCount();
        for (int i = 0; i < 1000 && !operation->IsDone(); ++i)
            ASSERT_TRUE(harness.Frames(1));
        EXPECT_TRUE(operation->IsDone());
        // Well within the frames the pool keeps a given-back texture.
        EXPECT_LT(GetTimeManager().GetFrameCount() - activationFrame, 10);
        EXPECT_EQ(Object::IDToPointer(temporaryID), nullptr);
        EXPECT_FLOAT_EQ(GetLODGroupManager().GetLODBias(), GetQualitySettings().GetCurrent().lodBias);
        EXPECT_NE(GetQualitySettings().GetCurrent().lodBias, 5.0f);
        EXPECT_EQ(operation->GetProgress(), 1.0f);
        // The frame before the read, the three frames it was held, and one to activate.
        EXPECT_GE(GetTimeManager().GetFrameCount() - startFrame, 5);
        EXPECT_TRUE(held->IsDone());
        ASSERT_TRUE(harness.Step([&] { held->Release(); }));

        RuntimeScene* workshop = GetSceneManager().GetActiveScene();
        ASSERT_NE(workshop, nullptr);
        EXPECT_EQ(workshop, operation->GetScene());
        EXPECT_EQ(workshop->GetBuildIndex(), 1);
        EXPECT_EQ(workshop->GetPath(), EngineString(Manifest::kScenePaths[1]));
        EXPECT_EQ(RootNames(*workshop), (std::set<std::string> {Manifest::Workshop::kWorkbench, Manifest::Workshop::kLamp}));
        EXPECT_EQ(GetSceneManager().GetLoadedScenes().size(), 1u);
        EXPECT_EQ(CountGameObjectsNamed(Manifest::Workshop::kVise), 1);
        // The first scene's objects went with it.
        EXPECT_EQ(CountGameObjectsNamed(Manifest::Garage::kCart), 0);
        EXPECT_FALSE(GetPreloadManager().HasPendingOperations());
        ASSERT_TRUE(harness.Step([&] { operation->Release(); }));

        ASSERT_TRUE(harness.Frames(2));
        EXPECT_EQ(Object::IDToPointer(strayID), nullptr);
        ASSERT_TRUE(harness.ResignActive());
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
        EXPECT_EQ(GetPreloadManagerPtr(), nullptr);
    }
}
}
