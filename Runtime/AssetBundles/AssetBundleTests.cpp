/*
 * Checks how a bundle resolves asset names, hands out preload data, survives a binary write and
 * read, and reacts to an unload when it has no archive. The name test runs a table of cases over
 * one fixed set of four paths, with results given as positions in that set. The other tests build
 * small bundles of their own.
 */
#include "Runtime/AssetBundles/AssetBundle.h"

#include "Runtime/AssetBundles/AssetBundleTesting.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

namespace
{
class AssetBundleTests : public AssetBundleObjectTest
{
protected:
    // Asset paths as the data tool stores them (lower case) with one part each.
    AssetBundle& MakeBundle(bool explicitLayout, int pathFlags, std::vector<TestPart*>& parts)
    {
        // Layout and path flags are set before the assets are added; callers rebuild the lookup
        // tables afterwards.
        AssetBundle& bundle = *CreateObjectOfType<AssetBundle>();
        bundle.SetExplicitDataLayout(explicitLayout);
        bundle.SetPathFlags(pathFlags);
        // The positions 0 to 3 are what the case table refers to. Position 1 has no extension, so
        // its file name and short name are the same, and position 2 keeps a capital S to show
        // where case counts.
        for (const char* path : {"assets/textures/wood.png", "assets/textures/wood", "assets/textures/Stone.png", "assets/models/wood.fbx"})
        {
            parts.push_back(CreateObjectOfType<TestPart>());
            bundle.AddAsset(path, PPtr<Object>(parts.back()), dynamic_array<PPtr<Object>>());
        }
        return bundle;
    }
};
}

TEST_F(AssetBundleTests, NamesFindFullPathsThenShortNamesThenFileNames)
{
    // One lookup and its expected result: positions of the parts in the order they are returned,
    // empty for no match.
    struct Case
    {
        bool explicitLayout;
        int pathFlags;
        const char* name;
        std::vector<int> parts;
    };
    // Without an explicit layout the name is lowered before the search, so "stone" and the stored
    // "Stone" do not meet; with one it is taken as it stands, and "Stone" finds position 2. Flags
    // 0 leave only full paths. Flags 2 add file names, so "wood" finds just position 1, the file
    // without extension. Flags 3 add short names too, and "Wood" then finds three parts, with
    // models sorted before textures.
    const Case cases[] = {
        {false, 3, "Assets/Textures/Wood.PNG", {0}},
        {true, 3, "Assets/Textures/Wood.PNG", {}},
        {false, 3, "Assets\\Textures\\Wood.png", {0}},
        // Short names are the file names without extension, in container order.
        {false, 3, "Wood", {3, 1, 0}},
        {false, 3, "wood.png", {0}},
        {false, 3, "Textures/Wood", {}},
        {false, 3, "Models/Wood", {}},
        {false, 3, "stone", {}},
        {true, 3, "Stone", {2}},
        {false, 0, "wood.png", {}},
        {false, 0, "assets/textures/wood.png", {0}},
        {false, 2, "wood", {1}},
    };
    for (const Case& entry : cases)
    {
        std::vector<TestPart*> parts;
        AssetBundle& bundle = MakeBundle(entry.explicitLayout, entry.pathFlags, parts);
        bundle.RebuildLookupTables();
        std::vector<int> found;
        // The results are turned back into positions by instance ID, keeping their order, since
        // the order is part of what is checked.
        for (const AssetBundle::AssetInfo* info : bundle.GetPathRange(entry.name))
            for (size_t i = 0; i < parts.size(); ++i)
                if (info->asset.GetInstanceID() == parts[i]->GetInstanceID())
                    found.push_back(int(i));
        // The message names the case, as all of them share this one check.
        EXPECT_EQ(found, entry.parts) << entry.name << " explicit " << entry.explicitLayout << " flags " << entry.pathFlags;
    }
}

TEST_F(AssetBundleTests, PreloadSlicesComeFromTheSharedTable)
{
    AssetBundle& bundle = *CreateObjectOfType<AssetBundle>();
    TestPart* first = CreateObjectOfType<TestPart>();
    TestPart* second = CreateObjectOfType<TestPart>();
    TestPart* shared = CreateObjectOfType<TestPart>();
    dynamic_array<PPtr<Object>> preload;
    preload.push_back(PPtr<Object>(shared));
    bundle.AddAsset("a", PPtr<Object>(first), preload);
    // The list is reused, so "b" preloads shared and first while "a" preloads only shared. A slice
    // with a wrong start or length would give other IDs.
    preload.push_back(PPtr<Object>(first));
    bundle.AddAsset("b", PPtr<Object>(second), preload);
    dynamic_array<int32_t> slice;
    EXPECT_TRUE(bundle.GetPreloadDataForAsset(second->GetInstanceID(), slice));
    EXPECT_EQ(std::vector<int32_t>(slice.begin(), slice.end()), (std::vector<int32_t> {shared->GetInstanceID(), first->GetInstanceID()}));
    slice.clear();
    // The shared part is preloaded by others but is no asset of the container itself, so there is
    // no slice for it and the output stays empty.
    EXPECT_FALSE(bundle.GetPreloadDataForAsset(shared->GetInstanceID(), slice));
    EXPECT_TRUE(slice.empty());
    // The asset added first is the main asset.
    EXPECT_EQ(bundle.GetMainAsset().asset.GetInstanceID(), first->GetInstanceID());
}

TEST_F(AssetBundleTests, ANewBundleIsCompatibleAndReadsDefaultBeforeEveryRead)
{
    AssetBundle& bundle = *CreateObjectOfType<AssetBundle>();
    // A new bundle starts with 1, and the copy below must still have 1 after its read.
    EXPECT_EQ(bundle.GetRuntimeCompatibility(), 1u);
    bundle.SetAssetBundleName("parts");
    bundle.AddDependency("shared");
    bundle.AddSceneHash("Assets/Scenes/Level1.zizav", "3fa2");
    TestPart* part = CreateObjectOfType<TestPart>();
    bundle.AddAsset("assets/part.asset", PPtr<Object>(part), dynamic_array<PPtr<Object>>());

    AssetBundle& copy = *CreateObjectOfType<AssetBundle>();
    // The copy has nothing set by hand, so the values checked below came through the written
    // bytes.
    RoundTrip(bundle, copy);
    EXPECT_EQ(copy.GetRuntimeCompatibility(), 1u);
    EXPECT_STREQ(copy.GetAssetBundleName().c_str(), "parts");
    ASSERT_EQ(copy.GetDependencies().size(), 1u);
    EngineString hashed;
    EXPECT_TRUE(copy.FindSceneHash("Assets/Scenes/Level1.zizav", hashed));
    EXPECT_STREQ(hashed.c_str(), "3fa2");
    // Scene hashes are looked up with case, unlike asset paths in a bundle without explicit
    // layout.
    EXPECT_FALSE(copy.FindSceneHash("assets/scenes/level1.zizav", hashed));
    // No rebuild is called on the copy: reading a bundle has to leave its lookup tables ready for
    // use.
    ASSERT_EQ(copy.GetPathRange("part").size(), 1u);
    EXPECT_EQ(copy.GetPathRange("part")[0]->asset.GetInstanceID(), part->GetInstanceID());
}

// A bundle whose archive is gone was unloaded already: the second unload only says so and
// leaves the object as it is.
TEST_F(AssetBundleTests, UnloadingABundleAlreadyUnloadedIsReportedAndChangesNothing)
{
    // The bundle never gets an archive reader, which is the state UnloadAssetBundle takes for
    // already unloaded.
    AssetBundle& bundle = *CreateObjectOfType<AssetBundle>();
    const int32_t id = bundle.GetInstanceID();
    // Both rounds use the same bundle, so the second also depends on the first having left it
    // alive.
    for (const bool unloadAll : {false, true})
    {
        ScopedLogCapture log;
        UnloadAssetBundle(&bundle, unloadAll, unloadAll);
        EXPECT_EQ(std::vector<std::string> {"Resource file has already been unloaded."}, log.Errors());
        EXPECT_EQ(&bundle, Object::IDToPointer(id));
    }
}
