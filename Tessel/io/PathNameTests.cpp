/*
 * Checks path splitting, dot collapsing, joining, parents, copying and overflow, then the storage
 * roots. The path tests build short-lived objects and compare their strings. The roots test
 * changes process-wide state instead, so its steps depend on their order and it ends by restoring
 * the defaults.
 */
#include "Tessel/io/IOException.h"
#include "Tessel/io/PathName.h"

#include <gtest/gtest.h>

namespace
{

// One input with the full path and the four parts expected from it; an absent part is "" and not
// null.
struct Parts
{
    const char* input;
    const char* full;
    const char* drive;
    const char* directory;
    const char* base;
    const char* extension;
};

TEST(PathName, SplitsComponents)
{
    // Only the last dot splits off an extension, a trailing slash leaves the name empty, and a
    // lower-case drive letter comes back in upper case.
    const Parts cases[] = {
        {"a\\b\\c.txt", "a/b/c.txt", "", "a/b/", "c", ".txt"},
        {"archive.tar.gz", "archive.tar.gz", "", "", "archive.tar", ".gz"},
        {"README", "README", "", "", "README", ""},
        {"dir/", "dir/", "", "dir/", "", ""},
        {"c:foo/bar.txt", "C:foo/bar.txt", "C:", "foo/", "bar", ".txt"},
        {"", "", "", "", "", ""},
        {"/x/.hidden", "/x/.hidden", "", "/x/", "", ".hidden"},
    };
    for (const Parts& c : cases)
    {
        io::PathName p(c.input);
        EXPECT_STREQ(p.fullPath(), c.full) << c.input;
        EXPECT_STREQ(p.drive(), c.drive) << c.input;
        EXPECT_STREQ(p.directory(), c.directory) << c.input;
        EXPECT_STREQ(p.baseName(), c.base) << c.input;
        EXPECT_STREQ(p.extension(), c.extension) << c.input;
    }
}

TEST(PathName, CollapsesDotSegments)
{
    // Dot segments count only when whole and followed by a slash, so "a/b/.." and "..x" survive.
    // In "a/../../b" the first ".." removes "a/"; the second finds nothing to remove and stays,
    // giving "../b".
    const std::pair<const char*, const char*> cases[] = {
        {"./a", "a"},
        {"a/./b", "a/b"},
        {"a/b/../c", "a/c"},
        {"/a/../b", "/b"},
        {"a/b/../", "a/"},
        {"a/b/..", "a/b/.."},
        {"a/.", "a/."},
        {"../a/./b", "../a/./b"},
        {"a/b/../../c", "c"},
        {"a/../../b", "../b"},
        {"a..b/name./..x", "a..b/name./..x"},
        {"a\\.\\b", "a/b"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_STREQ(io::PathName(input).fullPath(), expected) << input;
}

TEST(PathName, Joins)
{
    // Exactly one slash joins the two, whichever side brings it; an empty base adds none.
    EXPECT_STREQ(io::PathName("dir", "/file").fullPath(), "dir/file");
    EXPECT_STREQ(io::PathName("dir/", "file").fullPath(), "dir/file");
    EXPECT_STREQ(io::PathName("", "/file").fullPath(), "/file");
    EXPECT_STREQ(io::PathName("", "file").fullPath(), "file");
    EXPECT_STREQ(io::PathName(io::PathName("a"), io::PathName("b.c")).fullPath(), "a/b.c");
}

TEST(PathName, Parent)
{
    EXPECT_STREQ(io::PathName("a/b/c.txt").parent().fullPath(), "a/b");
    EXPECT_STREQ(io::PathName("a/b/").parent().fullPath(), "a");
    EXPECT_STREQ(io::PathName("a").parent().fullPath(), "");
    // The only slash is at index 0, so cutting there leaves nothing.
    EXPECT_STREQ(io::PathName("/a").parent().fullPath(), "");
}

TEST(PathName, CopiesPointIntoTheirOwnBuffer)
{
    io::PathName copy("x");
    {
        io::PathName original("dir/name.ext");
        // The source dies at the end of this block, so pointers still aimed at its buffer would
        // dangle in the checks below.
        copy = original;
    }
    io::PathName second(copy);
    EXPECT_STREQ(second.fullPath(), "dir/name.ext");
    EXPECT_STREQ(second.extension(), ".ext");
    EXPECT_STREQ(copy.baseName(), "name");
}

TEST(PathName, OverlongPathThrows)
{
    // 600 characters fit the buffer once but not twice: the full path goes in and the base name
    // copy overflows.
    std::string path(600, 'p');
    try
    {
        io::PathName p(path);
        FAIL();
    }
    catch (const io::IOException& e)
    {
        // 1 + 602 for the joined path, then 601 for the base name.
        EXPECT_EQ(std::string(e.what()), "Path name buffer overflow, 1204 bytes. Initial path name was \"" + path + "\".");
    }
    // The joined path brings usage to 603 bytes and the directory to 905; the 301 for the base
    // name would make 1206, past 1024.
    std::string half(300, 'q');
    EXPECT_THROW(io::PathName(half, half), io::IOException);
}

TEST(StorageRoots, DefaultsAndSetters)
{
    // Holds only while nothing earlier in the process has left other roots behind.
    EXPECT_EQ(io::detail::bundlePath(), ".");
    EXPECT_EQ(io::detail::appdataPath(), ".");
    // The default cache folder sits under the application data root (here "./").
    EXPECT_EQ(io::detail::fileCachePath(), "Tessel-Cache/");
    io::detail::setAppdataPath("/data");
    EXPECT_EQ(io::detail::fileCachePath(), "Tessel-Cache/"); // fixed by the first call
    io::detail::setFileCachePath("/x/Caches/");
    EXPECT_EQ(io::detail::fileCachePath(), "/x/Caches/");
    // Clearing the cache root makes the next call pick up "/data", which was set earlier without
    // effect.
    io::detail::setFileCachePath("");
    EXPECT_EQ(io::detail::fileCachePath(), "/data/Tessel-Cache/");
    // Restores the defaults; clearing the cache root also drops the value derived from "/data".
    io::detail::setAppdataPath(".");
    io::detail::setFileCachePath("");
}

} // namespace
