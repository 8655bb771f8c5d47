// The player booted on the default data set reads paths beginning with "res:" from the app's
// asset catalog through the engine's own file access: the start-up mounted the catalog's handler
// ahead of the others, a catalog asset reads whole under each spelling of the prefix, an asset
// the catalog lacks does not open, the catalog is never written, and the shut-down lets the handler
// go. Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Platform/Core/storage/DataAsset.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/TemporaryCacheDirectory.h"
#include "Runtime/VirtualFileSystem/AssetCatalogFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace asset_catalog_startup_tests
{
namespace
{
TEST(AssetCatalogStartup, ResPathsReadTheCatalogsAssetsThroughTheEnginesFiles)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness));
    ASSERT_TRUE(harness.Frames(2));

    AssetCatalogFileSystemHandler* handler = GetEngineAssetCatalogHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(GetFileSystem().HandlerForPath("res:sounds/tone"), handler);
    EXPECT_NE(GetFileSystem().HandlerForPath("/tmp/sounds/tone"), handler);

    const std::vector<uint8_t> bytes = {'t', 'o', 'n', 'e', 0, 7};
    plat::RegisterDataAssetClass();
    plat::SetDataAsset("sounds/tone", bytes);
    for (const char* path : {"res:sounds/tone", "res:/sounds/tone", "res://sounds/tone"})
    {
        EngineString text;
        ASSERT_TRUE(harness.Step([&] { EXPECT_TRUE(ReadStringFromFile(text, EngineString(path))) << path; }));
        EXPECT_EQ(std::string(text.c_str(), text.size()), std::string(bytes.begin(), bytes.end())) << path;
    }
    ASSERT_TRUE(harness.Step([&] {
        EngineString text;
        EXPECT_FALSE(ReadStringFromFile(text, EngineString("res:sounds/none")));
        File file;
        EXPECT_FALSE(file.Open(EngineString("res:sounds/tone"), File::kWritePermission));
    }));
    plat::RemoveAllDataAssets();

    ASSERT_TRUE(harness.ResignActive());
    harness.Terminate();
    EXPECT_FALSE(harness.AbortReason().has_value());
    EXPECT_EQ(GetEngineAssetCatalogHandler(), nullptr);
}
}
}
