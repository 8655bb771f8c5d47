/*
 * Checks how a file and arguments combine in the process-wide store, what a missing file does, and
 * that a longer file arrives complete. The fixture gives each test a temporary folder with a Data
 * subfolder and clears the store before and after, because the store outlives the tests.
 */
#include "Runtime/Misc/BootConfigInit.h"

#include "Runtime/Misc/BootConfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>

namespace
{
class BootConfigInitTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array is needed, since mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/cobble-bootconfig-XXXXXX";
        folder = mkdtemp(pattern);
        std::filesystem::create_directory(folder + "/Data");
        GetBootConfig().Clear();
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The error_code overload reports failure through its argument instead of throwing out of
        // the clean-up.
        std::filesystem::remove_all(folder, ignored);
        GetBootConfig().Clear();
    }
    void WriteBootConfig(const std::string& text)
    {
        // Binary mode keeps line endings as given, and the temporary stream closes at the end of
        // the statement, so the file is complete before it is read.
        std::ofstream(folder + "/Data/boot.config", std::ios::binary) << text;
    }

    std::string folder;
};
}

TEST_F(BootConfigInitTests, FileEntriesThenArguments)
{
    // Covers a carriage return before the newline, an empty line, a bare key with spaces around
    // it, spaces around '=', and a last line with an empty key and no newline.
    WriteBootConfig("gfx-enable-gfx-jobs=1\r\n\n  wait-for-native-debugger \nplayer-connection-ip = 10.0.0.1\n=orphan");
    const char* argv[] = {"stray", "-screen-width", "800", "-batchmode", "-gfx-enable-gfx-jobs", "0", "-5"};
    ASSERT_EQ(1, BootConfigInitFromFile(argv, 7, "%s/%s/%s", folder.c_str(), "Data", "boot.config"));

    BootConfigStore& store = GetBootConfig();
    EXPECT_STREQ("1", store.GetValue("gfx-enable-gfx-jobs", 0));
    // The file supplied "1" at index 0, so the argument "0" lands at index 1 and "-5" at index 2.
    EXPECT_STREQ("0", store.GetValue("gfx-enable-gfx-jobs", 1));
    EXPECT_TRUE(store.HasKey("wait-for-native-debugger"));
    EXPECT_EQ(0, store.GetValueCount("wait-for-native-debugger"));
    EXPECT_STREQ("10.0.0.1", store.GetValue("player-connection-ip"));
    EXPECT_STREQ("800", store.GetValue("screen-width"));
    EXPECT_TRUE(store.HasKey("batchmode"));
    EXPECT_FALSE(store.HasKey("orphan"));
    EXPECT_FALSE(store.HasKey("stray"));
    // A dash before a digit is a value, not a key.
    EXPECT_STREQ("-5", store.GetValue("gfx-enable-gfx-jobs", 2));
}

TEST_F(BootConfigInitTests, MissingFileLeavesTheStoreForTheArgumentsAlone)
{
    GetBootConfig().Append("kept", nullptr);
    const char* argv[] = {"-force-gles20"};
    // The Data folder exists but boot.config was not written, so opening it fails before the store
    // is cleared.
    EXPECT_EQ(0, BootConfigInitFromFile(argv, 1, "%s/%s/%s", folder.c_str(), "Data", "boot.config"));
    EXPECT_TRUE(GetBootConfig().HasKey("kept"));

    BootConfigInitFromArguments(argv, 1);
    EXPECT_FALSE(GetBootConfig().HasKey("kept"));
    EXPECT_TRUE(GetBootConfig().HasKey("force-gles20"));
}

TEST_F(BootConfigInitTests, LargeFileIsReadWhole)
{
    // Ten 7-byte, ninety 8-byte and three hundred 9-byte lines make 3490 bytes; checking the first
    // and last key shows both ends were read.
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "key" + std::to_string(i) + "=v\n";
    WriteBootConfig(text);
    ASSERT_EQ(1, BootConfigInitFromFile(nullptr, 0, "%s/Data/boot.config", folder.c_str()));
    EXPECT_STREQ("v", GetBootConfig().GetValue("key0"));
    EXPECT_STREQ("v", GetBootConfig().GetValue("key399"));
}
