/*
 * Exercises the file systems against a real temporary tree that is rebuilt for each test. The
 * fixture points the application-data and cache roots into that tree and resets them afterwards,
 * since the settings outlive a single test. Listings are compared as sets and failures by their
 * message text. The cases cover listing filters, folder creation, removal and moving, path mapping
 * and cache streams.
 */
#include "Tessel/io/FileSystems.h"
#include "Tessel/io/IOException.h"
#include "Tessel/io/PathName.h"
#include "Platform/Testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using Listing = std::set<std::pair<std::string, int>>;

// A scratch tree: d/a.json, d/b.txt, d/s/c.json; also the application-data and cache roots.
struct FileSystemTreeTests : ::testing::Test
{
    std::string root;
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/tessel-fs-XXXXXX";
        root = mkdtemp(pattern);
        ::mkdir((root + "/d").c_str(), 0777);
        ::mkdir((root + "/d/s").c_str(), 0777);
        // Each temporary stream is destroyed at the end of its statement, so the content is on
        // file before a test reads it.
        std::ofstream(root + "/d/a.json") << "{}";
        std::ofstream(root + "/d/b.txt") << "b";
        std::ofstream(root + "/d/s/c.json") << "c";
        io::detail::setAppdataPath(root);
        // This folder is deliberately not created here, which leaves its creation to the cache
        // calls under test.
        io::detail::setFileCachePath(root + "/cache");
    }
    void TearDown() override
    {
        // The roots are reset before the tree goes, so that they do not keep naming a deleted
        // folder.
        io::detail::setAppdataPath(".");
        io::detail::setFileCachePath("");
        EXPECT_EQ("", plat::testing::RemoveFolder(root));
    }
    // readdir promises no order, so the entries go into a set before they are compared.
    Listing list(const std::string& pattern, int mask, bool recursive) const
    {
        Listing out;
        for (const io::DirEntry& e : io::BasicFileSystem::enumerate(root + "/d", pattern, mask, recursive))
            out.insert({e.name, e.type});
        return out;
    }
};

// Returns the exception text, or an empty string when nothing was thrown, in which case the
// callers' searches for a fragment fail. The plain function pointer accepts static methods and
// lambdas without captures.
std::string failureOf(void (*action)(const std::string&), const std::string& path)
{
    try
    {
        action(path);
    }
    catch (const io::IOException& e)
    {
        return e.what();
    }
    return "";
}

TEST_F(FileSystemTreeTests, EnumerateByMaskPatternAndRecursion)
{
    struct Case
    {
        const char* pattern;
        int mask;
        bool recursive;
        Listing expected;
    };
    const Case cases[] = {
        {"", 1, false, {{"a.json", 1}, {"b.txt", 1}}},
        {"", 3, false, {{"a.json", 1}, {"b.txt", 1}, {"s", 2}}},
        {"", 3, true, {{"a.json", 1}, {"b.txt", 1}, {"s", 2}, {"s/c.json", 1}}},
        {"*.json", 1, false, {{"a.json", 1}}},
        {"*.json", 1, true, {{"a.json", 1}, {"s/c.json", 1}}},
        {"s*/c*", 3, false, {{"s/c.json", 1}}},
        {"", 2, false, {{"s", 2}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, list(c.pattern, c.mask, c.recursive)) << c.pattern << " " << c.mask;
    EXPECT_TRUE(io::BasicFileSystem::enumerate(root + "/missing", "", 3, true).empty());
}

TEST_F(FileSystemTreeTests, CreateDirectoryRecursiveAndIdempotent)
{
    const std::string deep = root + "/a/b/c";
    io::BasicFileSystem::createDirectory(deep, true);
    EXPECT_TRUE(io::BasicFileSystem::isDirectory(root + "/a/b"));
    EXPECT_TRUE(io::BasicFileSystem::isDirectory(deep));
    // The second call finds the folder present and must succeed as well.
    io::BasicFileSystem::createDirectory(deep, true);
    // An existing plain file also counts as success and has to remain a file.
    io::BasicFileSystem::createDirectory(root + "/d/a.json", false);
    EXPECT_TRUE(io::BasicFileSystem::isFile(root + "/d/a.json"));
    // The parent "x" is missing and recursion is off, so mkdir cannot create "y".
    EXPECT_THROW(io::BasicFileSystem::createDirectory(root + "/x/y", false), io::IOException);
}

TEST_F(FileSystemTreeTests, RemoveMoveRenameTouch)
{
    io::BasicFileSystem::remove(root + "/d/s");
    EXPECT_FALSE(io::BasicFileSystem::exists(root + "/d/s"));
    const std::string missing = failureOf(io::BasicFileSystem::remove, root + "/nothing");
    // 2 is ENOENT, the value remove starts from when the path has no mode.
    EXPECT_NE(std::string::npos, missing.find("with errno 2 (")) << missing;

    io::BasicFileSystem::touch(root + "/t");
    EXPECT_TRUE(io::BasicFileSystem::isFile(root + "/t"));
    EXPECT_EQ(0u, io::BasicFileSystem::getSize(root + "/t"));
    EXPECT_EQ(2u, io::BasicFileSystem::getSize(root + "/d/a.json"));
    EXPECT_GT(io::BasicFileSystem::getLastModifiedTime(root + "/t"), 1600000000LL);
    EXPECT_NE(std::string::npos,
        failureOf([](const std::string& p) { io::BasicFileSystem::getSize(p); }, root + "/none")
            .find("Failed to stat file"));

    ::mkdir((root + "/y").c_str(), 0777);
    // This file makes the destination non-empty, so a bare rename would fail; its absence
    // afterwards shows that move cleared the folder first.
    std::ofstream(root + "/y/old") << "old";
    ::mkdir((root + "/x").c_str(), 0777);
    io::BasicFileSystem::move(root + "/x", root + "/y", false);
    EXPECT_TRUE(io::BasicFileSystem::isDirectory(root + "/y"));
    EXPECT_FALSE(io::BasicFileSystem::exists(root + "/y/old"));
    // "d" still holds a.json and b.txt, and rename alone does not replace a folder with content.
    EXPECT_THROW(io::BasicFileSystem::rename(root + "/y", root + "/d"), io::IOException);
}

TEST_F(FileSystemTreeTests, RootedPaths)
{
    io::detail::setAppdataPath("/r");
    EXPECT_EQ("/r/x/y", io::AppDataFileSystem::abspath("x/y"));
    EXPECT_EQ("/r/x", io::AppDataFileSystem::abspath("/x"));
    // A path already under the root must not get it a second time.
    EXPECT_EQ("/r/x", io::AppDataFileSystem::abspath("/r/x"));
    // An empty root makes abspath throw before it looks at the path.
    io::detail::setAppdataPath("");
    try
    {
        io::AppDataFileSystem::abspath("x");
        ADD_FAILURE();
    }
    catch (const io::IOException& e)
    {
        EXPECT_STREQ("AppDataFileSystem::abspath() not supported; application data is not accessible through "
                     "the file system",
            e.what());
    }
    io::detail::setAppdataPath(root);
    EXPECT_TRUE(io::AppDataFileSystem::exists("d/a.json"));
    // The two matches are "a.json" and, one folder down, "s/c.json".
    EXPECT_EQ(2u, io::AppDataFileSystem::enumerate("d", "*.json", 1, true).size());
}

TEST_F(FileSystemTreeTests, CacheOutputStreamCreatesRootAndParents)
{
    {
        // The inner block destroys the stream, which flushes and closes the file before its size
        // is checked.
        lang::Ptr<io::OutputStream> out = io::CacheFileSystem::createOutputStream("a/b/c.bin", true);
        out->write("xyz", 3);
    }
    EXPECT_TRUE(io::BasicFileSystem::isDirectory(root + "/cache/a/b"));
    EXPECT_EQ(3u, io::CacheFileSystem::getSize("a/b/c.bin"));
    lang::Ptr<io::InputStream> in = io::CacheFileSystem::createInputStream("a/b/c.bin");
    // One byte more than is read, and zeroed, so the three bytes end as a string for the
    // comparison.
    char buffer[4] = {};
    EXPECT_EQ(3u, in->read(buffer, 3));
    EXPECT_STREQ("xyz", buffer);
}

} // namespace
