#include "Runtime/Nubo/bindings/SceneBindings.h"

#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/ZizavAction.h"

#include <string>
#include <vector>

namespace
{
using ZizavEngine::SceneManagement::LoadSceneMode;
using ZizavEngine::SceneManagement::Scene;
using ZizavEngine::SceneManagement::SceneManager;

std::vector<std::string>& SceneEvents()
{
    static std::vector<std::string> events;
    return events;
}

void NoteLoaded(Scene scene, LoadSceneMode mode)
{
    System::String* name = scene.get_name();
    SceneEvents().push_back("loaded " + (name != nullptr ? name->ToUtf8() : std::string("<none>")) + " mode " + std::to_string(static_cast<int>(mode)));
}

void NoteUnloaded(Scene scene)
{
    SceneEvents().push_back("unloaded " + std::to_string(scene.get_handle()));
}

void NoteActiveChanged(Scene previous, Scene next)
{
    SceneEvents().push_back("active " + std::to_string(previous.get_handle()) + " to " + std::to_string(next.get_handle()));
}

Scene SceneOf(int32_t handle)
{
    Scene scene {};
    scene.handle = handle;
    return scene;
}

class SceneBindingsTests : public NuboTest
{
protected:
    void SetUp() override
    {
        NuboTest::SetUp();
        // The scene manager lives for the process: no scene of an earlier test stays active.
        GetSceneManager().SetActiveScene(nullptr);
        SceneEvents().clear();
        SceneManager::sceneLoaded = nullptr;
        SceneManager::sceneUnloaded = nullptr;
        SceneManager::activeSceneChanged = nullptr;
    }

    void TearDown() override
    {
        for (RuntimeScene* scene : made)
            GetSceneManager().ReleaseScene(scene);
        SceneManager::sceneLoaded = nullptr;
        SceneManager::sceneUnloaded = nullptr;
        SceneManager::activeSceneChanged = nullptr;
        NuboTest::TearDown();
    }

    RuntimeScene& MakeScene(const char* path)
    {
        RuntimeScene* scene = GetSceneManager().CreateScene(path);
        made.push_back(scene);
        return *scene;
    }

    std::vector<RuntimeScene*> made;
};

TEST_F(SceneBindingsTests, WithoutAnActiveSceneTheHandleIsZeroAndNamesAreNull)
{
    const Scene active = SceneManager::GetActiveScene();
    EXPECT_EQ(active.get_handle(), 0);
    EXPECT_EQ(active.get_name(), nullptr);
    EXPECT_EQ(SceneOf(123456).get_name(), nullptr);
    RuntimeScene& scene = MakeScene("Assets/Scenes/Depot.zizav");
    System::String* name = SceneOf(scene.GetHandle()).get_name();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->ToUtf8(), "Depot");
}

TEST_F(SceneBindingsTests, ScenesAreEqualByHandleAndOnlyToBoxedScenes)
{
    const Scene three = SceneOf(3);
    Scene other = SceneOf(3);
    EXPECT_TRUE(three.Equals(plat::do2rur::Box(Scene::StaticClass(), &other)));
    other.handle = 4;
    EXPECT_FALSE(three.Equals(plat::do2rur::Box(Scene::StaticClass(), &other)));
    int32_t sameNumber = 3;
    EXPECT_FALSE(three.Equals(plat::do2rur::Box(plat::do2rur::ClassOf<int32_t>(), &sameNumber)));
    EXPECT_FALSE(three.Equals(nullptr));
    EXPECT_EQ(three.GetHashCode(), 3);
}

TEST_F(SceneBindingsTests, ScenesOutsideTheBuildAreRefusedWithTheirErrors)
{
    struct Case
    {
        const char* name;
        int32_t buildIndex;
        const char* logged;
    } cases[] = {
        {"Nowhere", -1,
            "Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings or the AssetBundle has not been loaded.\nTo add a scene to the "
            "build settings use the menu File->Build Settings..."},
        {"", -1, "Cannot load scene: Invalid scene name (empty string) and invalid build index -1"},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        // Asking first logs nothing; only the load says why.
        if (c.buildIndex == -1)
        {
            EXPECT_FALSE(ZizavEngine::Application::CanStreamedLevelBeLoaded(System::String::New(c.name))) << c.name;
        }
        EXPECT_EQ(SceneManager::LoadSceneAsyncNameIndexInternal(System::String::New(c.name), c.buildIndex, false, false), nullptr) << c.name;
        EXPECT_EQ(log.Messages(), (std::vector<std::string> {c.logged})) << c.name;
    }
}

TEST_F(SceneBindingsTests, TheEnginesSceneEventsReachTheHandlersInTheOrderAdded)
{
    RuntimeScene& depot = MakeScene("Assets/Scenes/Depot.zizav");
    SceneManager::SceneLoadedAction* loaded = SceneManager::SceneLoadedAction::Bind<&NoteLoaded>();
    SceneManager::add_sceneLoaded(loaded);
    SceneManager::add_sceneLoaded(loaded);
    SceneManager::sceneUnloaded = SceneManager::SceneUnloadedAction::Bind<&NoteUnloaded>();
    SceneManager::activeSceneChanged = SceneManager::ActiveSceneChangedAction::Bind<&NoteActiveChanged>();

    GetSceneManager().InvokeSceneLoaded(depot, RuntimeSceneManager::kLoadAdditive);
    ASSERT_TRUE(GetSceneManager().SetActiveScene(&depot));
    EXPECT_EQ(SceneEvents(), (std::vector<std::string> {"loaded Depot mode 1", "loaded Depot mode 1", "active 0 to " + std::to_string(depot.GetHandle())}));

    SceneEvents().clear();
    RuntimeScene* yard = GetSceneManager().CreateScene("Assets/Scenes/Yard.zizav");
    const int32_t yardHandle = yard->GetHandle();
    ASSERT_TRUE(GetSceneManager().UnloadScene(yard));
    EXPECT_EQ(SceneEvents(), (std::vector<std::string> {"unloaded " + std::to_string(yardHandle)}));

    SceneEvents().clear();
    SceneManager::remove_sceneLoaded(loaded);
    GetSceneManager().InvokeSceneLoaded(depot, RuntimeSceneManager::kLoadFirstScene);
    EXPECT_EQ(SceneEvents(), (std::vector<std::string> {"loaded Depot mode 0"}));
    GetSceneManager().SetActiveScene(nullptr);
}
}
