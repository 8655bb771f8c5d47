#include "Tools/DataGen/DefaultDataSet.h"

#include "Content/Manifest/engine/Bundles.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Project.h"
#include "Platform/Core/queues/Clock.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Player/CorePlayerLoopCallbacks.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/SceneManager/FirstSceneLoad.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/NuboManager.h"
#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Content/CartHeartbeat.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::vector<char> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Where the object with the local identifier lies in the file: first byte and size.
std::pair<size_t, size_t> StoredObjectRange(const std::string& path, int64_t pathID)
{
    SerializedFile* file = new SerializedFile();
    std::pair<size_t, size_t> range(0, 0);
    if (file->OpenForRead(path.c_str(), nullptr, kBuiltinResourcesFile) == 0)
        for (const ObjectEntry& entry : file->GetObjects())
            if (entry.pathID == pathID)
                range = {entry.byteStart, entry.byteSize};
    file->Release();
    return range;
}

class DefaultDataSetTests : public testing::Test
{
protected:
    void SetUp() override
    {
        plat::SetClock(&clock);
        Object::ShutdownObjectSystem();
        StartAuthoringEngine();
        ResetPlayerEngineSteps();
        first = MakeFolder();
        second = MakeFolder();
    }
    void TearDown() override
    {
        UnregisterCorePlayerLoopCallbacks();
        ResetPlayerEngineSteps();
        StopAuthoringEngine();
        if (GetPersistentManagerPtr() != nullptr)
            CleanupPersistentManager();
        // The whole folder: the data set has subfolders (the stored solutions) as well.
        for (const std::string& folder : {first, second})
            std::filesystem::remove_all(folder);
        if (!m_Application.empty())
            std::filesystem::remove_all(m_Application);
        plat::SetClock(nullptr);
    }
    static std::string MakeFolder()
    {
        char pattern[] = "/tmp/cobble-data-XXXXXX";
        return mkdtemp(pattern);
    }
    void WriteInto(const std::string& folder)
    {
        EngineString error;
        ASSERT_TRUE(WriteDefaultDataSet(folder.c_str(), &error)) << error.c_str();
    }
    // The data set as the player finds it: written once per process (the tool's own output does
    // not change between tests), then copied into the folder.
    void CopyInto(const std::string& folder)
    {
        std::string& s_Written = WrittenFolder();
        if (s_Written.empty())
        {
            const std::string written = MakeFolder();
            WriteInto(written);
            if (testing::Test::HasFatalFailure())
                return;
            s_Written = written;
            std::atexit([] { std::filesystem::remove_all(WrittenFolder()); });
        }
        std::filesystem::copy(s_Written, folder, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    // Where CopyInto's data set was written; empty before its first call.
    static std::string& WrittenFolder()
    {
        static std::string folder;
        return folder;
    }
    // The player's own start over the written folder.
    // The application folder holds the data folder as "Data" (a link to the written folder),
    // where the built-in resources are found.
    void StartPlayerOn(const std::string& folder)
    {
        m_Application = folder + "-app";
        std::filesystem::create_directory(m_Application);
        std::filesystem::create_directory_symlink(folder, m_Application + "/Data");
        ASSERT_TRUE(PlayerInitEngineNoGraphics(EngineString(folder.c_str()), EngineString(m_Application.c_str())));
        ASSERT_TRUE(PlayerInitEngineGraphics());
    }
    std::string m_Application;
    template<class T>
    T* Slot(int slot)
    {
        GameManager* manager = GetGlobalManager(slot);
        return manager != nullptr && manager->Is<T>() ? static_cast<T*>(manager) : nullptr;
    }

    // Changes one stored byte of the file in the folder, after checking what it held.
    static void PatchByte(const std::string& path, size_t offset, char expected, char value)
    {
        std::vector<char> bytes = ReadBytes(path);
        ASSERT_LT(offset, bytes.size());
        ASSERT_EQ(expected, bytes[offset]) << path << " at " << offset;
        bytes[offset] = value;
        WriteBytes(path, bytes);
    }

    plat::ManualClock clock {100.0};
    std::string first;
    std::string second;
};
}

// The process's first write (CopyInto's) against a second one: the build's own, written by the
// tool in a process of its own, where ctest names its folder (a second write here otherwise).
TEST_F(DefaultDataSetTests, WritingTwiceGivesTheSameBytes)
{
    CopyInto(first);
    ASSERT_FALSE(HasFatalFailure());
    // Not `second`: the tear-down removes that folder.
    const char* built = std::getenv("COBBLE_BUILT_DATA");
    const std::string other = built != nullptr ? std::string(built) : second;
    if (built == nullptr)
        WriteInto(second);
    for (const char* name : kDefaultDataSetFiles)
    {
        const std::vector<char> a = ReadBytes(first + "/" + name);
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, ReadBytes(other + "/" + name)) << name;
        EXPECT_NE(0, access((first + "/" + name + ".tmp").c_str(), F_OK)) << name;
    }
}

// The scene's renderers use the shared assets' materials: the stored reference names the file
// as the player finds it in its data folder, never the folder the tool wrote into.
TEST_F(DefaultDataSetTests, ReferencesToOtherFilesNameThemAsTheDataFolderHoldsThem)
{
    CopyInto(first);
    ASSERT_FALSE(WrittenFolder().empty());
    for (const char* name : kDefaultDataSetFiles)
    {
        // The bundle is an archive; its serialized file is read through the bundle's tests.
        if (std::string(name) == Manifest::Bundles::kPartsFile)
            continue;
        SerializedFile* file = new SerializedFile();
        ASSERT_EQ(0, file->OpenForRead((first + "/" + name).c_str(), nullptr, kBuiltinResourcesFile)) << name;
        std::vector<std::string> externals;
        for (const ExternalFileRef& external : file->GetExternals())
            externals.push_back(external.pathName.c_str());
        file->Release();
        for (const std::string& external : externals)
            EXPECT_EQ(std::string::npos, external.find(WrittenFolder())) << name << " refers to " << external;
        if (std::string(name) == Manifest::kTestSceneFile)
        {
            EXPECT_NE(externals.end(), std::find(externals.begin(), externals.end(), Manifest::kTestSceneAssets));
        }
    }
}

TEST_F(DefaultDataSetTests, PlayerStartLoadsEveryManagerWithTheWrittenValues)
{
    CopyInto(first);
    StartPlayerOn(first);

    const int filled[] = {kPlayerSettingsSlot, kInputManagerSlot, kTagManagerSlot, kGraphicsSettingsSlot, kTimeManagerSlot,
        kDelayedCallManagerSlot, kBuildSettingsSlot, kQualitySettingsSlot, kRuntimeInitializeOnLoadManagerSlot};
    for (int slot : filled)
    {
        ASSERT_TRUE(HasGlobalManager(slot)) << GetGlobalManagerClassName(slot);
        EXPECT_TRUE(GetGlobalManager(slot)->IsDerivedFromType(GetGlobalManagerTable().expectedTypes[slot])) << slot;
    }
    EXPECT_TRUE(HasGlobalManager(kAudioManagerSlot));

    PlayerSettings* player = Slot<PlayerSettings>(kPlayerSettingsSlot);
    ASSERT_NE(nullptr, player);
    EXPECT_FALSE(player->m_ShowZizavSplashScreen);
    BuildSettings* build = Slot<BuildSettings>(kBuildSettingsSlot);
    ASSERT_NE(nullptr, build);
    ASSERT_EQ(static_cast<int>(std::size(Manifest::kScenePaths)), build->GetSceneCount());
    EXPECT_EQ(EngineString(Manifest::kScenePaths[0]), build->GetScenePathAt(0));
    EXPECT_EQ(EngineString("level0"), build->GetLevelFileNames()[0]);
    EXPECT_EQ(EngineString(Manifest::kScenePaths[1]), build->GetScenePathAt(1));
    EXPECT_EQ(EngineString("level1"), build->GetLevelFileNames()[1]);
    TagManager* tags = Slot<TagManager>(kTagManagerSlot);
    ASSERT_NE(nullptr, tags);
    EXPECT_EQ(TagManager::kFirstUserTag, tags->TagNameToNumber(Manifest::kTags[0]));
    EXPECT_EQ(static_cast<int>(TagManager::kFirstUserLayer), tags->LayerNameToIndex(Manifest::kLayers[0]));
    QualitySettings* quality = Slot<QualitySettings>(kQualitySettingsSlot);
    ASSERT_NE(nullptr, quality);
    EXPECT_EQ(Manifest::kQualityLevel, quality->GetCurrentIndex());
    EXPECT_EQ(0, quality->GetCurrent().antiAliasing);
    EXPECT_EQ(1.0f, quality->GetCurrent().resolutionScalingFixedDPIFactor);
    EXPECT_NE(nullptr, Slot<GraphicsSettings>(kGraphicsSettingsSlot));
    EXPECT_NE(nullptr, Slot<RuntimeInitializeOnLoadManager>(kRuntimeInitializeOnLoadManagerSlot));
}

// A prefab of the managers' file that a scene points at is read with the scene: its script must
// be loaded already, or its behaviour gets no class.
TEST_F(DefaultDataSetTests, ThePlayersStartLoadsEveryScriptTheScriptingManagerLists)
{
    CopyInto(first);
    StartPlayerOn(first);
    NuboManager* scripting = FindNuboManager();
    ASSERT_NE(nullptr, scripting);
    ASSERT_FALSE(scripting->m_Scripts.scripts.empty());
    for (const PPtr<Object>& script : scripting->m_Scripts.scripts)
    {
        Object* loaded = Object::IDToPointer(script.GetInstanceID());
        EXPECT_TRUE(loaded != nullptr && loaded->Is<NuboScript>()) << "script " << script.GetInstanceID();
    }
}

TEST_F(DefaultDataSetTests, FirstSceneHoldsTheManifestObjects)
{
    CopyInto(first);
    StartPlayerOn(first);
    const std::string level = first + "/" + Manifest::kTestSceneFile;
    ASSERT_TRUE(GetPersistentManager().LoadWholeFile(level.c_str()));
    auto gameObjectAt = [&](int64_t pathID) {
        Object* object = FindObjectOrLoad(GetPersistentManager().InstanceIDForPathAndPathID(level.c_str(), pathID));
        return object != nullptr && object->Is<GameObject>() ? static_cast<GameObject*>(object) : nullptr;
    };
    const char* const names[] = {Manifest::Garage::kGround, Manifest::Garage::kCart, Manifest::Garage::kChassis, Manifest::Garage::kGoal};
    std::vector<GameObject*> objects;
    for (int i = 0; i < 4; ++i)
    {
        GameObject* gameObject = gameObjectAt(1 + 2 * i);
        ASSERT_NE(nullptr, gameObject) << names[i];
        EXPECT_STREQ(names[i], gameObject->GetName());
        ASSERT_NE(nullptr, gameObject->QueryTransform()) << names[i];
        objects.push_back(gameObject);
    }
    EXPECT_EQ(&objects[1]->GetTransform(), objects[2]->GetTransform().GetParent());
    ASSERT_EQ(1, objects[1]->GetTransform().GetChildCount());
    EXPECT_EQ(nullptr, objects[0]->GetTransform().GetParent());
    EXPECT_EQ(TagManager::kFirstUserTag, objects[1]->GetTag());
    EXPECT_EQ(TagManager::kFirstUserLayer, objects[1]->GetLayer());
    EXPECT_TRUE(objects[3]->IsSelfActive());

    // The cart carries the script component of the game's script content.
    NuboBehaviour* script = objects[1]->QueryComponent<NuboBehaviour>();
    ASSERT_NE(nullptr, script);
    ASSERT_NE(nullptr, script->GetScript());
    const plat::do2rur::Class* klass = Garage::CartHeartbeat::StaticClass();
    EXPECT_EQ(EngineString(klass->name), script->GetScript()->GetClassName());
    EXPECT_EQ(EngineString(klass->nameSpace), script->GetScript()->GetNamespace());
    EXPECT_EQ(EngineString(klass->image->fileName.c_str()), script->GetScript()->GetAssemblyName());
}

TEST_F(DefaultDataSetTests, ManagerAssetsFailWithoutTheirPreloadData)
{
    CopyInto(first);
    ASSERT_TRUE(PlayerInitEngineNoGraphics(EngineString(first.c_str()), EngineString("/app")));
    const std::string managers = first + "/globalgamemanagers";
    // A cleared mask bit leaves its slot as it was.
    EXPECT_STREQ("", LoadGlobalGameManagerAssets(managers.c_str(), (first + "/globalgamemanagers.assets").c_str(), ~(1u << kTagManagerSlot)).c_str());
    EXPECT_FALSE(HasGlobalManager(kTagManagerSlot));
    EXPECT_TRUE(HasGlobalManager(kTimeManagerSlot));
    // The scene file holds no preload data at local identifier 1.
    EXPECT_STREQ("PreloadData is missing. It should always be there.", LoadGlobalGameManagerAssets(managers.c_str(), (first + "/level0").c_str(), ~0u).c_str());
    EXPECT_STREQ("PreloadData is missing. It should always be there.", LoadGlobalGameManagerAssets(managers.c_str(), (first + "/absent.assets").c_str(), ~0u).c_str());
}

TEST_F(DefaultDataSetTests, UnwritableFolderFailsWithItsPath)
{
    EngineString error;
    const std::string folder = first + "/no-such-folder";
    EXPECT_FALSE(WriteDefaultDataSet(folder.c_str(), &error));
    EXPECT_EQ(EngineString(("Could not write " + folder + "/globalgamemanagers").c_str()), error);
}

// The scene's game objects and transforms alternate from local identifier 1: the cart's
// transform (4) holds the chassis's (6) as its child, and the goal (7) is active.
TEST_F(DefaultDataSetTests, AStoredFlagByteOtherThanOneReadsAsTrue)
{
    CopyInto(first);
    const std::string level = first + "/" + Manifest::kTestSceneFile;
    const std::pair<size_t, size_t> goal = StoredObjectRange(level, 7);
    ASSERT_NE(0u, goal.second);
    // m_IsActive is the game object's last byte.
    PatchByte(level, goal.first + goal.second - 1, 1, 2);
    StartPlayerOn(first);
    ASSERT_TRUE(GetPersistentManager().LoadWholeFile(level.c_str()));
    Object* object = FindObjectOrLoad(GetPersistentManager().InstanceIDForPathAndPathID(level.c_str(), 7));
    ASSERT_TRUE(object != nullptr && object->Is<GameObject>());
    EXPECT_TRUE(static_cast<GameObject*>(object)->IsSelfActive());
}

// Script components written without an instance share a layout (no script fields) while their
// scripts differ; the reader compares a record's layout once, from its first object, so a
// record that mixed scripts read the later ones past their bytes.
TEST_F(DefaultDataSetTests, TheTestSceneReadsEveryScriptComponentWithinItsBytes)
{
    CopyInto(first);
    StartPlayerOn(first);
    ScopedLogCapture log;
    SetFirstSceneName(Manifest::kTestScene);
    EXPECT_EQ(nullptr, PlayerLoadFirstScene(false));
    SetFirstSceneName("");
    ASSERT_NE(nullptr, GetSceneManager().GetActiveScene());
    for (const CapturedLog& entry : log.Logs())
    {
        EXPECT_EQ(std::string::npos, entry.message.find("is corrupted")) << entry.message;
        EXPECT_EQ(std::string::npos, entry.message.find("Mismatched serialization")) << entry.message;
    }
}

TEST_F(DefaultDataSetTests, ASceneTransformChildThatDoesNotResolveIsDropped)
{
    CopyInto(first);
    const std::string level = first + "/" + Manifest::kTestSceneFile;
    const std::pair<size_t, size_t> cart = StoredObjectRange(level, 4);
    ASSERT_EQ(80u, cart.second);
    // After the game object reference (12), rotation, position and scale (40) and the child
    // count (4): the child's file identifier (4), then its local identifier.
    // The identifier put in must name no stored object: its second byte set makes it 16390,
    // far past the level's count, however the level grows.
    ASSERT_EQ(0u, StoredObjectRange(level, 6 + 0x4000).second);
    PatchByte(level, cart.first + 61, 0, static_cast<char>(0x40));
    StartPlayerOn(first);
    ScopedLogCapture log;
    // The test scene, by name, as the first scene.
    SetFirstSceneName(Manifest::kTestScene);
    EXPECT_EQ(nullptr, PlayerLoadFirstScene(false));
    SetFirstSceneName("");
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    ASSERT_NE(nullptr, scene);
    bool sawCart = false;
    for (ListNode<Transform>* node = scene->GetRoots().begin(); node != scene->GetRoots().end(); node = node->GetNext())
    {
        Transform* root = node->GetData();
        if (strcmp(root->GetGameObject().GetName(), Manifest::Garage::kCart) != 0)
            continue;
        sawCart = true;
        // The chassis, which still names the cart as its parent, joins it again; no
        // unresolved child is left to walk into, and the storage holds what the links reach.
        ASSERT_EQ(1, root->GetChildCount());
        EXPECT_EQ(root->GetHierarchyInternal(), root->GetChild(0).GetHierarchyInternal());
        EXPECT_EQ(static_cast<uint32_t>(root->CountTransformsInSubtree()), root->GetHierarchyInternal()->subtreeSize[0]);
    }
    EXPECT_TRUE(sawCart);
    const std::vector<std::string> errors = log.Errors();
    EXPECT_NE(errors.end(), std::find(errors.begin(), errors.end(), "Transform child can't be loaded"));
}

TEST_F(DefaultDataSetTests, AStoredStackTraceSettingOutOfRangeTakesTheDefault)
{
    CopyInto(first);
    const std::string managers = first + "/globalgamemanagers";
    std::vector<char> bytes = ReadBytes(managers);
    // The six stack-trace settings: their count, then six times "script only".
    const int32_t stored[] = {6, 1, 1, 1, 1, 1, 1};
    const char* pattern = reinterpret_cast<const char*>(stored);
    auto found = std::search(bytes.begin(), bytes.end(), pattern, pattern + sizeof(stored));
    ASSERT_NE(bytes.end(), found);
    const size_t offset = static_cast<size_t>(found - bytes.begin());
    bytes[offset + 4] = 7;
    bytes[offset + 8] = static_cast<char>(0xff);
    bytes[offset + 11] = static_cast<char>(0xff);
    WriteBytes(managers, bytes);
    SetAllStackTraceLogTypes(kStackTraceLogFull);
    StartPlayerOn(first);
    EXPECT_EQ(kStackTraceLogScriptOnly, GetStackTraceLogType(0));
    EXPECT_EQ(kStackTraceLogScriptOnly, GetStackTraceLogType(1));
    EXPECT_EQ(kStackTraceLogScriptOnly, GetStackTraceLogType(2));
    SetAllStackTraceLogTypes(kStackTraceLogScriptOnly);
}

TEST_F(DefaultDataSetTests, ThePlayersCleanUpDestroysThePreloadData)
{
    CopyInto(first);
    StartPlayerOn(first);
    EXPECT_EQ(nullptr, PlayerLoadFirstScene(false));
    dynamic_array<Object*> preloads(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<PreloadData>(), preloads);
    // The manager assets' and the shared assets'.
    EXPECT_EQ(2u, preloads.size());
    ASSERT_TRUE(PlayerCleanup(true));
    preloads.clear();
    Object::FindObjectsOfType(TypeOf<PreloadData>(), preloads);
    EXPECT_EQ(0u, preloads.size());
}

// The resources file is open from the start, the scenes' files only while their scene is: a
// resource prefab pointing into a scene's file would find nothing before that scene was loaded.
TEST_F(DefaultDataSetTests, TheResourcesReferToNoFileOfAScene)
{
    CopyInto(first);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> sceneFiles;
    for (const char* name : kDefaultDataSetFiles)
        if (std::strncmp(name, "level", 5) == 0 || std::strncmp(name, "sharedassets", 12) == 0)
            sceneFiles.emplace_back(name);
    ASSERT_NE(sceneFiles.end(), std::find(sceneFiles.begin(), sceneFiles.end(), "level2"));
    SerializedFile* file = new SerializedFile();
    ASSERT_EQ(0, file->OpenForRead((first + "/globalgamemanagers").c_str(), nullptr, kBuiltinResourcesFile));
    std::vector<std::string> externals;
    for (const ExternalFileRef& external : file->GetExternals())
        externals.push_back(external.pathName.c_str());
    file->Release();
    EXPECT_FALSE(externals.empty());
    for (const std::string& external : externals)
        EXPECT_TRUE(std::find(sceneFiles.begin(), sceneFiles.end(), external) == sceneFiles.end()) << "the resources refer to " << external;
}
