#include "Runtime/Files/File.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/PlayerFolders.h"

#include "Platform/Core/DeviceProfile.h"
#include "Runtime/Files/FilesTesting.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using FilesTesting::TempFolder;

class PlayerFoldersTests : public ::testing::Test
{
protected:
    void TearDown() override
    {
        plat::ResetDeviceProfile();
        SetApplicationContentsPath(EngineString());
    }

    void UseFolders(const std::string& documents, const std::string& caches)
    {
        plat::DeviceProfile profile = plat::GetDeviceProfile();
        profile.documentsPath = documents;
        profile.cachesPath = caches;
        plat::SetDeviceProfile(profile);
    }

    TempFolder folder;
};

TEST_F(PlayerFoldersTests, DataFoldersLieInTheApplicationContents)
{
    SetApplicationContentsPath(EngineString("/apps/Cobblecart.app"));
    EXPECT_STREQ("/apps/Cobblecart.app/Data", GetDataPath().c_str());
    EXPECT_STREQ("/apps/Cobblecart.app/Data/Raw", GetStreamingAssetsPath().c_str());
    EXPECT_STREQ("Shared", GetSharedFolder().c_str());
}

TEST_F(PlayerFoldersTests, DocumentsAndCachesAreCreatedWhenMissing)
{
    std::string documents = folder.path + "/home/Documents";
    std::string caches = folder.path + "/home/Library/Caches";
    UseFolders(documents, caches);
    EXPECT_STREQ(documents.c_str(), GetPersistentDataPath().c_str());
    EXPECT_STREQ(caches.c_str(), GetTemporaryCachePath().c_str());
    EXPECT_TRUE(IsDirectoryCreated(EngineString(documents.c_str())));
    EXPECT_TRUE(IsDirectoryCreated(EngineString(caches.c_str())));
}

TEST_F(PlayerFoldersTests, MissingOrUnusableFoldersGiveEmptyPaths)
{
    std::string blocker = folder.Write("blocker", "");
    UseFolders("", blocker + "/Caches");
    EXPECT_TRUE(GetPersistentDataPath().empty());
    EXPECT_TRUE(GetTemporaryCachePath().empty());
}
}
