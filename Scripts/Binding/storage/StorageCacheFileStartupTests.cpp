// A script on the player, signed in against the backend program, writes a value through the
// storage proxy: the hash the write leaves is kept in one encrypted file of the player's app-data
// folder, read whole when opened and replaced whole by the next write. A source of its own, as
// every booted case.
#include "Scripts/Binding/SignedInStartupTesting.h"
#include "Scripts/Binding/storage/Storage.h"
#include "Tessel/io/PathName.h"
#include "Tessel/util/JSON.h"
#include "mln/storage/LocalStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace storage_cache_file_startup_tests
{
namespace
{
using Cobblecart::GameServices;
using MlnBinding::Storage;

// CacheFiles picks the cache files out of the app-data folder by this start of their names.
const char* const kCachePrefix = "vantor_storage_hashes_";

class StorageCacheFileStartup : public SignedInPlayerStartup
{
protected:
    Storage* storage = nullptr;

    void SetUp() override { SignIn("/tmp/cobble-storage-cache-XXXXXX"); }
    void TearDown() override
    {
        // The storage was built on the signed-in session, so it is deleted in the callback handed
        // to SignOut.
        SignOut([this] { delete storage; });
    }
    bool Write(const std::string& key, const std::string& value)
    {
        std::optional<bool> stored;
        EXPECT_TRUE(harness->Step([&] {
            storage->Set(
                key, value, [&](const std::string&) { stored = true; }, Storage::SetFailedCallback([&](const std::string&, Storage::ErrorCode) { stored = false; }),
                [](const std::string&, const std::string& local, const std::string&) { return local; });
        }));
        return FramesUntil([&] { return stored.has_value(); }) && stored.value_or(false);
    }
    // Lists the names, without their folder, of the entries that begin with the prefix. The order
    // is the one the directory iterator gives.
    static std::vector<std::string> CacheFiles()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(io::detail::appdataPath()))
        {
            const std::string name = entry.path().filename().string();
            if (name.rfind(kCachePrefix, 0) == 0)
                names.push_back(name);
        }
        return names;
    }
    // Reads the file through LocalStorage, since its raw bytes are not readable JSON, and returns
    // the object under "hashes". The inner block destroys the LocalStorage before parsing, so the
    // reader is gone before the next write replaces the file.
    static util::JSON::object_t Hashes(const std::string& name)
    {
        std::string content;
        {
            mln::storage::LocalStorage file(name);
            content = file.content();
        }
        return util::toJSON(content).get("hashes").asObject();
    }
};

TEST_F(StorageCacheFileStartup, AWritesHashIsKeptInOneEncryptedFileReplacedWhole)
{
    ASSERT_TRUE(harness->Step([&] { storage = new Storage(*GameServices::get_Session()); }));
    // Taken before the first write, because the folder may already hold a cache file by then.
    const std::vector<std::string> before = CacheFiles();
    ASSERT_TRUE(Write("cache-score", "9"));
    std::vector<std::string> files = CacheFiles();
    ASSERT_FALSE(files.empty());
    std::string name;
    for (const std::string& file : files)
    {
        // Picks the file that the write made, or one that was there already if the count did not
        // change. With none before and one after, the new name is taken; with the same single file
        // before and after, the equal sizes let it through.
        if (std::find(before.begin(), before.end(), file) == before.end() || before.size() == files.size())
            name = file;
    }
    ASSERT_FALSE(name.empty());
    std::ifstream in(io::detail::appdataPath() + "/" + name, std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(stored.empty());
    // The raw size has to be a multiple of 16: 32 or 48 bytes would pass and 40 would not.
    EXPECT_EQ(0u, stored.size() % 16);
    // The decoded JSON does have a "hashes" key, as the Hashes helper relies on, so finding that
    // word in the raw bytes would mean plain text.
    EXPECT_EQ(std::string::npos, stored.find("hashes")) << "kept encrypted";
    const util::JSON::object_t first = Hashes(name);
    ASSERT_FALSE(first.empty());

    // The same key with another value should change a hash without adding an entry.
    ASSERT_TRUE(Write("cache-score", "10"));
    EXPECT_EQ(files, CacheFiles()) << "the same files, no temporary left beside them";
    const util::JSON::object_t second = Hashes(name);
    EXPECT_EQ(first.size(), second.size());
    bool changed = false;
    for (const auto& [key, hash] : second)
    {
        const auto earlier = first.find(key);
        // Every key of the second read must be in the first. Together with the equal sizes this
        // proves that both reads hold the same keys.
        ASSERT_TRUE(earlier != first.end()) << key;
        // Stays true once a differing hash has been met, so one changed entry among several is
        // enough.
        changed = changed || earlier->second.asString() != hash.asString();
    }
    EXPECT_TRUE(changed) << "the written key's hash is the new value's";
}
}
}
