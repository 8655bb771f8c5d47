// A scene change in the game on the player and the default data set: from the main menu to the
// level, what the "DontDestroyOnLoad" objects keep, what of the menu goes, and the engine's
// report of the unload.
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Platform/Core/threads/UnscannedStatic.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/menus/MainMenu.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

namespace game_scene_change_startup_tests
{
namespace
{
using Cobblecart::IsAlive;

// What went through the engine's console printing, which prints it all the same. Any thread
// prints (the GI workers announce themselves), so the text is read and written under a lock.
std::mutex s_EngineConsoleLock;
std::string s_EngineConsole PLAT_UNSCANNED_STATIC;
std::string EngineConsole()
{
    std::lock_guard<std::mutex> lock(s_EngineConsoleLock);
    return s_EngineConsole;
}
void ClearEngineConsole()
{
    std::lock_guard<std::mutex> lock(s_EngineConsoleLock);
    s_EngineConsole.clear();
}
int NoteEngineConsole(int, const char* format, va_list args)
{
    char line[1024];
    std::vsnprintf(line, sizeof(line), format, args);
    std::lock_guard<std::mutex> lock(s_EngineConsoleLock);
    s_EngineConsole += line;
    return 1;
}

// The messages script data objects heard as the player ended.
std::vector<std::string>& QuitCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// A mark on a "DontDestroyOnLoad" object, and a menu behaviour that looks for it as it goes.
class KeptMark : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(KeptMark, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_END
};

int s_MarksFoundOnDisable = -1;

class MarkFinder : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(MarkFinder, ZizavEngine::NuboBehaviour)
public:
    void OnDisable() { s_MarksFoundOnDisable = IsAlive(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<KeptMark>())) ? 1 : 0; }
    DO2RUR_END
};

class QuitWatcher : public ZizavEngine::ScriptableObject
{
    DO2RUR_CLASS(QuitWatcher, ZizavEngine::ScriptableObject)
public:
    void OnDisable() { QuitCalls().push_back("OnDisable"); }
    void OnDestroy() { QuitCalls().push_back("OnDestroy"); }
    DO2RUR_END
};
}

DO2RUR_DEFINE(KeptMark, "CobblecartTests.dll", "", "KeptMark")
DO2RUR_DEFINE(MarkFinder, "CobblecartTests.dll", "", "MarkFinder")
DO2RUR_DEFINE(QuitWatcher, "CobblecartTests.dll", "", "QuitWatcher")

namespace
{
DO2RUR_ASSEMBLY(RegisterSceneChangeTestScripts, "CobblecartTests.dll")
{
    a.Reg<KeptMark>();
    a.Reg<MarkFinder>();
    a.Reg<QuitWatcher>();
}

class GameSceneChangeStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-scenechange-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness, &RegisterSceneChangeTestScripts));
        ASSERT_NE(nullptr, WaitForMenu(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        SetConsoleHook(nullptr);
        if (!s_Harness->Ended())
            EndPlayer(s_Harness);
        else
        {
            delete s_Harness;
            s_Harness = nullptr;
            DisplayManager::Destroy();
        }
        RemoveBundle(s_Bundle);
    }
    void SetUp() override { ASSERT_NE(nullptr, s_Harness); }

    static ZizavEngine::GameObject* Made(const char* name, ZizavEngine::GameObject* parent = nullptr)
    {
        auto* made = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
        if (parent != nullptr)
            made->get_transform()->set_parent(parent->get_transform());
        return made;
    }
    static ::GameObject* Native(ZizavEngine::GameObject* gameObject)
    {
        return static_cast<::GameObject*>(gameObject->GetCachedPtr());
    }

    static inline std::filesystem::path* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
};

TEST_F(GameSceneChangeStartup, LeavingTheMenuForALevelKeepsTheDontDestroyOnLoadHierarchiesAndDestroysEveryOtherObjectOfTheMenu)
{
    s_MarksFoundOnDisable = -1;
    Cobblecart::MainMenu* menu = BackToMenu(*s_Harness);
    ASSERT_NE(nullptr, menu);
    ZizavEngine::GameObject* kept = nullptr;
    ZizavEngine::GameObject* keptChild = nullptr;
    ZizavEngine::GameObject* menuRoot = nullptr;
    ZizavEngine::GameObject* menuChild = nullptr;
    int32_t bare = 0;
    int32_t unsaved = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        kept = Made("SceneChangeKept");
        keptChild = Made("SceneChangeKeptChild", kept);
        ZizavEngine::Object::DontDestroyOnLoad(kept);
        Cobblecart::AddComponentTo<KeptMark>(kept);
        menuRoot = Made("SceneChangeMenuRoot");
        Cobblecart::AddComponentTo<MarkFinder>(menuRoot);
        menuChild = Made("SceneChangeMenuChild", menuRoot);
        // In no scene: no transform links it to one.
        bare = CreateGameObject("SceneChangeBare", 1, 0, static_cast<const char*>(nullptr), nullptr).GetInstanceID();
        // Hide flag 4: the engine's unloads leave it.
        // Hide flags 52 (4, 16, 32): neither the scene's unload nor the unused-asset unload
        // takes it.
        unsaved = CreateGameObject("SceneChangeUnsaved", 1, 52, "Transform", nullptr).GetInstanceID();
    }));
    ClearEngineConsole();
    SetConsoleHook(&NoteEngineConsole);

    Cobblecart::LevelManager* level = PointerTesting::OpenLevelScene(*s_Harness);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(Manifest::Level::kSceneName, ActiveScene());

    // The "DontDestroyOnLoad" hierarchy stays whole and in its scene, its protection taken off.
    ASSERT_TRUE(IsAlive(kept));
    ASSERT_TRUE(IsAlive(keptChild));
    EXPECT_EQ(kept->get_transform(), keptChild->get_transform()->get_parent());
    EXPECT_EQ(&GetSceneManager().GetDontDestroyOnLoadScene(), Native(kept)->GetTransform().GetScene());
    EXPECT_EQ(0u, Native(kept)->GetHideFlags());
    EXPECT_FALSE(GetSceneManager().IsProtectedFromUnload(Native(kept)->GetInstanceID()));
    // While the unload ran, the menu's scripts still found the kept objects.
    EXPECT_EQ(1, s_MarksFoundOnDisable);
    EXPECT_NE(nullptr, Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance());
    // The menu's objects are gone: its own, one made in it, and one in no scene at all.
    EXPECT_FALSE(IsAlive(menu));
    EXPECT_FALSE(IsAlive(menuRoot));
    EXPECT_FALSE(IsAlive(menuChild));
    EXPECT_EQ(nullptr, Object::IDToPointer(bare));
    EXPECT_EQ(nullptr, FirstOf<Cobblecart::MainMenu>());
    // A protected object stays; the level's own objects all woke.
    Object* stillUnsaved = Object::IDToPointer(unsaved);
    EXPECT_NE(nullptr, stillUnsaved);
    EXPECT_NE(nullptr, level->get_Contraption());

    SetConsoleHook(nullptr);
    EXPECT_TRUE(std::regex_search(EngineConsole(), std::regex("UnloadTime: [0-9]+\\.[0-9]{6} ms\n"))) << EngineConsole();

    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(kept);
        if (Object* object = Object::IDToPointer(unsaved))
            DestroyObjectImmediate(object);
    }));
}
}

// The level's script components are stored as their scripts lay them out: each stored record of
// one is compared once, with its first object, and its other objects read in declaration order.
TEST_F(GameSceneChangeStartup, TheLevelsScriptComponentsAreReadInDeclarationOrderAfterTheirFirst)
{
    ASSERT_NE(nullptr, BackToMenu(*s_Harness));
    ASSERT_NE(nullptr, PointerTesting::OpenLevelScene(*s_Harness));
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    ASSERT_NE(nullptr, scene);
    const std::string path = "level" + std::to_string(scene->GetBuildIndex());
    SerializedFile* file = GetPersistentManager().SerializedFileForPath(path.c_str());
    ASSERT_NE(nullptr, file) << path;
    int compared = 0;
    for (const TypeRecord& type : file->GetTypes())
    {
        if (type.type != TypeOf<NuboBehaviour>() || type.tree == nullptr || type.layoutState == -1)
            continue;
        ++compared;
        EXPECT_EQ(0, type.layoutState) << path << " record of script " << type.scriptTypeIndex;
        EXPECT_NE(nullptr, type.layoutKey) << path << " record of script " << type.scriptTypeIndex;
    }
    EXPECT_GT(compared, 1) << path;
}

// Runs last: it ends the player. A script data object lives outside every manager, so only the
// clean-up's own pass over such behaviours tells it that it goes.
TEST_F(GameSceneChangeStartup, AtTheEndOfThePlayerAScriptDataObjectHearsOnDisableAndOnDestroyOnce)
{
    QuitWatcher* watcher = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { watcher = plat::do2rur::As<QuitWatcher>(ZizavEngine::ScriptableObject::CreateInstance(Cobblecart::TypeOfClass<QuitWatcher>())); }));
    ASSERT_NE(nullptr, watcher);
    QuitCalls().clear();
    s_Harness->Terminate();
    EXPECT_FALSE(s_Harness->AbortReason().has_value());
    EXPECT_EQ((std::vector<std::string> {"OnDisable", "OnDestroy"}), QuitCalls());
}
}
