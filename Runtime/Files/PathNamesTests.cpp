#include "Runtime/Files/PathNames.h"

#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FilesTesting.h"
#include "Runtime/Files/TemporaryCacheDirectory.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace
{
struct PathCase
{
    const char* path;
    const char* expected;
};

TEST(PathNames, DeleteLastPathNameComponent)
{
    const PathCase cases[] = {{"a/b/", "a"}, {"/a", "/"}, {"name", ""}, {"a//b", "a"}, {"///", ""}, {"/a/b/c", "/a/b"}, {"", ""}};
    for (const PathCase& c : cases)
        EXPECT_STREQ(c.expected, DeleteLastPathNameComponent(EngineString(c.path)).c_str()) << c.path;
}

TEST(PathNames, ExtensionsBelongToTheLastComponent)
{
    const PathCase extensions[] = {{"dir.d/file", ""}, {"dir/file.txt", "txt"}, {"a.b.c", "c"}, {"noext", ""}};
    for (const PathCase& c : extensions)
        EXPECT_STREQ(c.expected, GetPathNameExtension(EngineString(c.path)).c_str()) << c.path;
    const PathCase deleted[] = {{"dir.d/file", "dir.d/file"}, {"dir/file.txt", "dir/file"}, {"a.b.c", "a.b"}};
    for (const PathCase& c : deleted)
        EXPECT_STREQ(c.expected, DeletePathNameExtension(EngineString(c.path)).c_str()) << c.path;
    EXPECT_STREQ("file.bak", AppendPathNameExtension(EngineString("file"), EngineString("bak")).c_str());
    EXPECT_STREQ("file", AppendPathNameExtension(EngineString("file"), EngineString()).c_str());
}

TEST(PathNames, ComponentsAndSeparators)
{
    EXPECT_STREQ("c", GetLastPathNameComponent(EngineString("/a/b/c")).c_str());
    EXPECT_STREQ("name", GetLastPathNameComponent(EngineString("name")).c_str());
    EXPECT_STREQ("b/c", GetPathAfterFirstSeparator(EngineString("a/b/c")).c_str());
    EXPECT_STREQ("", GetPathAfterFirstSeparator(EngineString("abc")).c_str());
    const PathCase stripped[] = {{"/a", "a"}, {"/", "/"}, {"//a", "//a"}, {"a", "a"}};
    for (const PathCase& c : stripped)
        EXPECT_STREQ(c.expected, StripLeadingSeparator(EngineString(c.path)).c_str()) << c.path;
    EngineString windows("a\\b\\c");
    ConvertBackslashesToSlashes(windows);
    EXPECT_STREQ("a/b/c", windows.c_str());
    EXPECT_STREQ("/new/sub/file", RebasePath(EngineString("C:\\old\\sub\\file"), EngineString("C:\\old"), EngineString("/new")).c_str());
    const std::vector<EngineString> parts = SplitString(EngineString("/a//b/"), '/');
    ASSERT_EQ(2u, parts.size());
    EXPECT_STREQ("a", parts[0].c_str());
    EXPECT_STREQ("b", parts[1].c_str());
}

TEST(PathNames, AppendPathNameKeepsTheSlashesItIsGiven)
{
    EXPECT_STREQ("a///b", AppendPathName(EngineString("a//"), EngineString("//b")).c_str());
}

TEST(TemporaryCacheDirectory, NamesAFreshFolderAfterThePrefix)
{
    FilesTesting::TempFolder folder;
    EngineString path;
    const EngineString prefix((folder.path + "/Temp").c_str());
    ASSERT_TRUE(CreateTemporaryCacheDirectory(path, prefix, 100));
    EXPECT_EQ(prefix.size() + 32, path.size());
    EXPECT_EQ(0, std::string(path.c_str()).rfind(prefix.c_str(), 0));
    EXPECT_TRUE(std::filesystem::is_directory(path.c_str()));
    EXPECT_EQ(std::string::npos, std::string(path.c_str() + prefix.size()).find_first_not_of("0123456789abcdef"));

    // Each failed attempt is a warning naming the folder it tried.
    const std::string missing = folder.path + "/missing/";
    ScopedLogCapture log;
    EXPECT_FALSE(CreateTemporaryCacheDirectory(path, EngineString(missing.c_str()), 3));
    EXPECT_TRUE(path.empty());
    ASSERT_EQ(3u, log.Logs().size());
    std::set<std::string> tried;
    for (const CapturedLog& entry : log.Logs())
    {
        EXPECT_EQ(kLogModeWarning, entry.mode);
        const std::string head = "Failed to create temporary cache directory '" + missing;
        ASSERT_EQ(0u, entry.message.rfind(head, 0)) << entry.message;
        EXPECT_EQ(head.size() + 32 + 1, entry.message.size());
        EXPECT_EQ('\'', entry.message.back());
        tried.insert(entry.message);
    }
    // A new name for every attempt.
    EXPECT_EQ(3u, tried.size());
}

TEST(TemporaryCacheDirectory, ReadStringFromFileReadsAllOrNothing)
{
    FilesTesting::TempFolder folder;
    EngineString text("old");
    EXPECT_TRUE(ReadStringFromFile(text, EngineString(folder.Write("empty", "").c_str())));
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(ReadStringFromFile(text, EngineString(folder.Write("full", "contents").c_str())));
    EXPECT_STREQ("contents", text.c_str());
    EXPECT_FALSE(ReadStringFromFile(text, EngineString((folder.path + "/none").c_str())));
    EXPECT_TRUE(text.empty());
}
}
