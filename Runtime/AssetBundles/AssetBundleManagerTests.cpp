/*
 * Checks the registry, the dependency walk and the scene lookup of the manager against bundles
 * built in memory, and the lifetime of an instance in a start-up holder. The fixture has its own
 * manager and builds scene bundles with a small real archive behind them, because the scene lookup
 * refuses a bundle without one. Dependency tests use stored objects that are not loaded, as the
 * walk stops at loaded ones.
 */
#include "Runtime/AssetBundles/AssetBundleManager.h"

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/ArchiveTesting.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Misc/StartupInstanceHolder.h"
#include "Runtime/VirtualFileSystem/MemoryFileData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace ArchiveTesting;

namespace
{
class AssetBundleManagerTests : public AssetBundleObjectTest
{
protected:
    // Made anew for each test, so registrations do not carry over and the process-wide manager is
    // not involved.
    AssetBundleManager manager;
    std::vector<ArchiveStorageReader*> readers;

    void TearDown() override
    {
        // Gives back the reference that SceneBundle took for this list.
        for (ArchiveStorageReader* reader : readers)
            reader->Release();
        AssetBundleObjectTest::TearDown();
    }

    // A scene bundle whose archive holds one node under a "CAB" name.
    AssetBundle& SceneBundle(const char* name, std::initializer_list<const char*> scenes)
    {
        AssetBundle& bundle = *CreateObjectOfType<AssetBundle>();
        bundle.SetName(name);
        bundle.SetStreamedSceneAssetBundle(true);
        for (const char* scene : scenes)
            bundle.AddAsset(scene, PPtr<Object>(CreateObjectOfType<TestPart>()), dynamic_array<PPtr<Object>>());
        ArchiveLayout layout;
        // One uncompressed block of 64 bytes with one node spanning all of it is enough:
        // GetSceneFiles needs a directory with at least one node and does not read the data.
        layout.blocks.push_back(Block {Pattern(64, 1), kCompressionNone, false});
        layout.nodes.push_back(Node {"CAB-scenes", 0, 64, kArchiveNodeSerializedFile});
        const Bytes bytes = BuildArchive(layout);
        SingleBlockMemoryFileData* data = NewSharedObject<SingleBlockMemoryFileData>(kMemFile);
        data->WriteAt(0, bytes.size(), bytes.data());
        ArchiveStorageReader* reader = NewSharedObject<ArchiveStorageReader>(kMemFile);
        EXPECT_EQ(reader->OpenChannel(data, 0), 0);
        data->Release();
        // The expected paths come from this prefix: each begins with "archive:/CAB-scenes/".
        reader->SetMountPrefix("CAB-scenes/");
        // This extra reference belongs to the readers list and is dropped in TearDown.
        reader->Retain();
        readers.push_back(reader);
        bundle.SetArchiveReader(reader);
        return bundle;
    }

    // Drops the order, so that a test can check which objects were collected without fixing their
    // sequence.
    static std::set<int32_t> AsSet(const dynamic_array<int32_t>& ids) { return std::set<int32_t>(ids.begin(), ids.end()); }
};
}

TEST_F(AssetBundleManagerTests, BundlesByNameAreReplacedByALaterOneAndRemovedByEither)
{
    AssetBundle& first = *CreateObjectOfType<AssetBundle>();
    AssetBundle& second = *CreateObjectOfType<AssetBundle>();
    first.SetAssetBundleName("parts");
    second.SetAssetBundleName("parts");
    manager.AddAssetBundle(first);
    EXPECT_EQ(manager.FindBundleByName("parts"), &first);
    manager.AddAssetBundle(second);
    EXPECT_EQ(manager.FindBundleByName("parts"), &second);
    // Bundle names are matched with case.
    EXPECT_EQ(manager.FindBundleByName("Parts"), nullptr);
    manager.RemoveAssetBundle(&first);
    EXPECT_EQ(manager.FindBundleByName("parts"), nullptr);
    // Null is accepted and ignored.
    manager.RemoveAssetBundle(nullptr);
}

TEST_F(AssetBundleManagerTests, DependenciesPullInPreloadSlicesOfOtherBundlesTransitively)
{
    // Stored objects only: none of them is loaded.
    auto stored = [&](const char* path, int64_t id) { return persistentManager.AddStoredObject(path, id, [] { return CreateObjectOfType<TestPart>(); }); };
    const int32_t asset = stored("b.assets", 1);
    const int32_t material = stored("s.assets", 1);
    const int32_t texture = stored("s.assets", 2);
    // Stored, but added to no bundle, so the walk finds no preload data for it.
    const int32_t unknown = stored("x.assets", 1);
    // Builds the pointers from IDs alone, which leaves the objects unloaded; creating them would
    // end the walk at once.
    auto slice = [](std::initializer_list<int32_t> ids) {
        dynamic_array<PPtr<Object>> pointers;
        for (int32_t id : ids)
        {
            PPtr<Object> pointer;
            pointer.SetInstanceID(id);
            pointers.push_back(pointer);
        }
        return pointers;
    };
    auto pointer = [](int32_t id) {
        PPtr<Object> result;
        result.SetInstanceID(id);
        return result;
    };
    AssetBundle& shared = *CreateObjectOfType<AssetBundle>();
    shared.SetAssetBundleName("shared");
    // The texture is listed only here, so it can be reached from the asset only by way of the
    // material.
    shared.AddAsset("material", pointer(material), slice({texture}));
    shared.AddAsset("texture", pointer(texture), slice({}));
    AssetBundle& main = *CreateObjectOfType<AssetBundle>();
    main.AddDependency("shared");
    main.AddAsset("asset", pointer(asset), slice({material, unknown}));
    // Only the dependency is registered. The main bundle is handed to the call directly and needs
    // no lookup by name.
    manager.AddAssetBundle(shared);

    dynamic_array<int32_t> ids;
    ids.push_back(asset);
    manager.CollectAndSortDependencies(&main, main.GetDependencies(), ids, AssetBundleManager::kSortAllObjects, false);
    // The asset brings in material and unknown from the main bundle; material is not an asset
    // there, so "shared" is asked and adds texture. Unknown is found nowhere and is still listed.
    EXPECT_EQ(AsSet(ids), (std::set<int32_t> {asset, material, texture, unknown}));
    // The set would hide duplicates, so the count is checked as well.
    EXPECT_EQ(ids.size(), 4u);

    // Loaded objects bring nothing further in.
    TestPart* live = CreateObjectOfType<TestPart>();
    dynamic_array<int32_t> loaded;
    loaded.push_back(live->GetInstanceID());
    manager.CollectAndSortDependencies(&main, main.GetDependencies(), loaded, AssetBundleManager::kSortAllObjects, false);
    // The loaded object itself stays in the list; it is only not followed.
    EXPECT_EQ(AsSet(loaded), std::set<int32_t> {live->GetInstanceID()});

    // An explicit layout leaves the list as it is.
    main.SetExplicitDataLayout(true);
    dynamic_array<int32_t> untouched;
    untouched.push_back(asset);
    manager.CollectAndSortDependencies(&main, main.GetDependencies(), untouched, AssetBundleManager::kSortAllObjects, false);
    // The asset has two preload entries, so a walk that ignored the explicit layout would show up
    // as a longer list.
    EXPECT_EQ(std::vector<int32_t>(untouched.begin(), untouched.end()), std::vector<int32_t> {asset});
}

TEST_F(AssetBundleManagerTests, ScenesAreFoundByExactShortNameOrByPath)
{
    AssetBundle& bundle = SceneBundle("levels", {"Assets/Scenes/Level1.zizav"});
    manager.AddAssetBundle(bundle);
    EngineString path, scene, shared;
    ASSERT_TRUE(manager.GetSceneFiles("Level1", path, scene, shared));
    EXPECT_STREQ(path.c_str(), "Assets/Scenes/Level1.zizav");
    // No scene hash is set yet, so the file name is built from the scene name.
    EXPECT_STREQ(scene.c_str(), "archive:/CAB-scenes/BuildPlayer-Level1");
    EXPECT_STREQ(shared.c_str(), "archive:/CAB-scenes/BuildPlayer-Level1.sharedAssets");
    // The short name table is keyed with case, so the lower-case name misses.
    EXPECT_FALSE(manager.GetSceneFiles("level1", path, scene, shared));
    // A slash makes this a path, which is completed with folder and extension before the lookup.
    ASSERT_TRUE(manager.GetSceneFiles("Scenes/Level1", path, scene, shared));
    EXPECT_STREQ(path.c_str(), "Assets/Scenes/Level1.zizav");
    EXPECT_FALSE(manager.GetSceneFiles("Scenes/Level2", path, scene, shared));

    // From here on the hash names the scene file, and the shared file takes the name of the mount
    // folder instead of the scene.
    bundle.AddSceneHash("Assets/Scenes/Level1.zizav", "a1b2");
    ASSERT_TRUE(manager.GetSceneFiles("Assets/Scenes/Level1.zizav", path, scene, shared));
    EXPECT_STREQ(scene.c_str(), "archive:/CAB-scenes/a1b2");
    EXPECT_STREQ(shared.c_str(), "archive:/CAB-scenes/CAB-scenes.sharedAssets");
    manager.RemoveAssetBundle(&bundle);
    // Removal has to clear the short name as well as the path.
    EXPECT_FALSE(manager.GetSceneFiles("Level1", path, scene, shared));
}

TEST_F(AssetBundleManagerTests, ASceneRegisteredTwiceKeepsTheFirstBundleAndWarns)
{
    AssetBundle& first = SceneBundle("first", {"Assets/Scenes/Level1.zizav"});
    AssetBundle& second = SceneBundle("second", {"Assets/Scenes/Level1.zizav"});
    manager.AddAssetBundle(first);
    // Opened after the first registration, so the comparison covers only what the second one logs.
    ScopedLogCapture log;
    manager.AddAssetBundle(second);
    EXPECT_EQ(log.Messages(), std::vector<std::string> {"Scene 'Assets/Scenes/Level1.zizav' from AssetBundle 'second' is already registered with another AssetBundle 'first'."});
    // The second bundle never became the owner of the scene, so removing it must leave the first
    // one's entries alone.
    manager.RemoveAssetBundle(&second);
    EngineString path, scene, shared;
    EXPECT_TRUE(manager.GetSceneFiles("Level1", path, scene, shared));
}

TEST(StartupInstanceHolder, NamesAreCutTo31CharactersAndTheInstanceLivesBetweenThePasses)
{
    struct Counted
    {
        int value = 7;
    };
    // The object name has 41 characters; keeping 31 cuts off exactly "Characters".
    StartupInstanceHolder<Counted> holder("AssetBundle", "AnObjectNameLongerThanThirtyOneCharacters", StartupInstanceHolder<Counted>::kCreateAtStartup, 0);
    EXPECT_STREQ(holder.GetAreaName(), "AssetBundle");
    EXPECT_STREQ(holder.GetObjectName(), "AnObjectNameLongerThanThirtyOne");
    // Constructing the holder creates no instance; that is left to the initialization pass.
    EXPECT_EQ(holder.Get(), nullptr);
    // The pass is not given the holder, so this also shows that the holder registered itself.
    RegisterRuntimeInitializeAndCleanup::RunInitializations();
    ASSERT_NE(holder.Get(), nullptr);
    EXPECT_EQ(holder.Get()->value, 7);
    RegisterRuntimeInitializeAndCleanup::RunCleanups();
    // After the cleanup the holder must report null again and not the old pointer.
    EXPECT_EQ(holder.Get(), nullptr);
}
