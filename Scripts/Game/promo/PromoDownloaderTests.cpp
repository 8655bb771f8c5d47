/*
 * Runs the cache half of the downloader against real files in a temporary folder; no test starts a
 * Download. The fixture gives each test its own folder and its own PromoDownloader, so files and
 * use lists do not carry over. Results are checked both through return values and on the disk.
 */
#include "Scripts/Game/promo/PromoDownloader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
using Cobblecart::PromoDownloader;

class PromoDownloaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/cobble-promo-cache-XXXXXX";
        root = mkdtemp(folder);
        // The "promo" folder is not made here, so the first write in a test has to create it.
        cache = std::make_unique<PromoDownloader>((root / "promo").string());
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::filesystem::path root;
    std::unique_ptr<PromoDownloader> cache;
};

TEST_F(PromoDownloaderTest, NamesAreTheBase64OfTheUrlAndReadBack)
{
    // "a" and "ab" leave one and two bytes in the last Base64 group, which covers both lengths of
    // padding; the last URL has bytes outside ASCII.
    for (const char* url : {"http://127.0.0.1:8080/promo/content.json", "a", "ab", "http://x/?q=\xc3\xa9"})
    {
        const std::string name = PromoDownloader::FileNameForUrl(url);
        EXPECT_EQ(std::string::npos, name.find('/')) << url;
        EXPECT_EQ(url, PromoDownloader::UrlForFileName(name));
    }
    EXPECT_EQ("YWI=", PromoDownloader::FileNameForUrl("ab"));
}

TEST_F(PromoDownloaderTest, WritesReadBackAndADamagedFileIsRefusedAndRemoved)
{
    const std::string name = PromoDownloader::FileNameForUrl("http://host/sheet.png");
    EXPECT_EQ("", cache->ReadCachedText(name));
    ASSERT_TRUE(cache->WriteCachedText(name, "picture bytes"));
    EXPECT_EQ("picture bytes", cache->ReadCachedText(name));
    EXPECT_FALSE(std::filesystem::exists(cache->PathOf(name) + ".part"));
    struct Damage
    {
        const char* what;
        std::function<void(const std::string& path)> apply;
    };
    // Written whole, the file is 32 + 13 = 45 bytes, so a cut to 10 leaves less than the digest.
    const Damage damages[] = {
        {"a changed byte",
            [](const std::string& path) {
                // Only the last content byte changes, so the size is still right and the digest
                // alone can tell.
                std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
                file.seekp(-1, std::ios::end);
                file.put('X');
            }},
        {"cut short", [](const std::string& path) { std::filesystem::resize_file(path, 10); }},
        {"emptied", [](const std::string& path) { std::filesystem::resize_file(path, 0); }},
    };
    for (const Damage& damage : damages)
    {
        // Written anew for each case, as the refused read before it removed the file.
        ASSERT_TRUE(cache->WriteCachedText(name, "picture bytes"));
        damage.apply(cache->PathOf(name));
        std::vector<std::uint8_t> bytes;
        EXPECT_FALSE(cache->Read(name, bytes)) << damage.what;
        EXPECT_FALSE(std::filesystem::exists(cache->PathOf(name))) << damage.what;
    }
}

TEST_F(PromoDownloaderTest, PruneKeepsOnlyTheFilesTheCurrentContentUsed)
{
    ASSERT_TRUE(cache->WriteCachedText("old", "1"));
    ASSERT_TRUE(cache->WriteCachedText("kept", "2"));
    cache->PruneCache();
    // The writes marked both names as used, so the first prune keeps them.
    EXPECT_TRUE(std::filesystem::exists(cache->PathOf("old")));
    // The next content uses only one of them.
    EXPECT_EQ("2", cache->ReadCachedText("kept"));
    ASSERT_TRUE(cache->WriteCachedText("new", "3"));
    cache->PruneCache();
    EXPECT_FALSE(std::filesystem::exists(cache->PathOf("old")));
    EXPECT_TRUE(std::filesystem::exists(cache->PathOf("kept")));
    EXPECT_TRUE(std::filesystem::exists(cache->PathOf("new")));
    EXPECT_TRUE(cache->get_UsedNames().empty());
}

TEST_F(PromoDownloaderTest, AFolderThatCannotBeMadeFailsTheWrite)
{
    // A plain file in the path makes create_directories fail, so Write returns before opening
    // anything.
    std::ofstream(root / "blocked") << "a file where the folder should be";
    PromoDownloader blocked((root / "blocked" / "promo").string());
    EXPECT_FALSE(blocked.WriteCachedText("x", "y"));
}
}
