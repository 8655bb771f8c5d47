// Remote assets on the player, signed in against the backend program: a script loads two assets
// with progress, finds their local files and checksums, reads one's metadata, and after the
// service stopped listing the other, removes the obsolete file while the listed one stays. A
// source of its own, as every booted case.
#include "Scripts/Binding/SignedInStartupTesting.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/storage/Assets.h"
#include "Tools/Backend/Codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace assets_files_startup_tests
{
namespace
{
using Cobblecart::GameServices;
using MlnBinding::Assets;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as empty
// text, so the comparisons below fail rather than throw.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AssetsFilesStartup : public SignedInPlayerStartup
{
protected:
    // Made inside the test, once the session exists, and destroyed through the sign-out step.
    std::unique_ptr<Assets> assets;
    // Every callback appends one line here, so the order of the answers can be checked along with
    // their content.
    std::vector<std::string> heard;

    void SetUp() override { SignIn("/tmp/cobble-assets-files-XXXXXX"); }
    void TearDown() override
    {
        SignOut([this] { assets.reset(); });
    }
    void PutAsset(const std::string& name, const std::string& bytes)
    {
        // Size and hash describe the raw bytes, not their Base64 form: "forty-two" is listed with
        // size 9, the number the metadata check expects later.
        server->Control("PUT", "documents",
            backend::json {{"collection", "assets"}, {"key", name}, {"key2", ""},
                {"value", backend::json {{"bytes", backend::Base64Url(bytes, true)}, {"size", bytes.size()}, {"hash", backend::Md5Hex(bytes)}, {"downloadStatus", 0}}}});
    }
    // Gives the two list sizes and the code, so one failed name, none missing and code -1 would
    // read "failed 1 0 -1".
    Assets::AssetsCallbackDelegateA Failed()
    {
        return [this](const Assets::Names& failed, const Assets::Names& missing, Assets::ErrorCode code, const std::string&) {
            heard.push_back("failed " + std::to_string(failed.size()) + " " + std::to_string(missing.size()) + " " + std::to_string(static_cast<int>(code)));
        };
    }
};

TEST_F(AssetsFilesStartup, AScriptLoadsAssetsFindsTheirFilesAndRemovesTheOneTheServiceNoLongerLists)
{
    const std::string kept = "booted-kept.txt";
    const std::string old = "booted-old.txt";
    PutAsset(kept, "forty-two");
    PutAsset(old, std::string(3000, 'o'));

    ASSERT_TRUE(harness->Step([&] {
        assets = std::make_unique<Assets>(*GameServices::get_Session());
        // Nothing has been downloaded yet, so there is no local path.
        EXPECT_EQ("", assets->Get(kept.c_str()));
        assets->Load(
            {kept, old},
            [&](const Assets::Paths& paths) {
                std::string line = "loaded";
                // The paths come in a map sorted by name, which makes the line predictable: the
                // kept asset stands before the old one.
                for (const auto& [name, path] : paths)
                    line += " " + name;
                heard.push_back(line);
            },
            Failed(), [&](const Assets::Paths&, const Assets::Names&, double, double) { heard.push_back("progress"); });
    }));
    // Waits until the newest line is something other than progress. An error line ends the wait
    // too, so the comparison below shows the failure instead of the loop running on.
    ASSERT_TRUE(FramesUntil([&] { return !heard.empty() && heard.back().rfind("progress", 0) != 0; }));
    EXPECT_EQ("loaded " + kept + " " + old, heard.back());
    // At least one progress report must have come before the final answer, and it must not have
    // used up the request.
    EXPECT_EQ("progress", heard.front());

    std::string keptPath;
    std::string oldPath;
    ASSERT_TRUE(harness->Step([&] {
        keptPath = assets->Get(kept.c_str());
        oldPath = assets->Get(old.c_str());
        EXPECT_EQ(backend::Md5Hex("forty-two"), assets->GetChecksum(kept.c_str()));
    }));
    EXPECT_EQ("forty-two", FileText(keptPath));
    EXPECT_EQ(std::string(3000, 'o'), FileText(oldPath));

    // The metadata of one asset, read while its answer runs.
    heard.clear();
    // The records are turned into text inside the callback, because they view the service's data
    // and are valid only while it runs.
    ASSERT_TRUE(harness->Step([&] {
        assets->LoadMetadata(
            {kept},
            [&](const std::map<std::string, Assets::Info>& infos) {
                for (const auto& [name, info] : infos)
                    heard.push_back("info " + name + " " + std::to_string(info.GetSize()) + " " + info.GetHash());
            },
            Failed());
    }));
    ASSERT_TRUE(FramesUntil([&] { return !heard.empty(); }));
    // Comparing the whole list shows that there was one answer with one record, though two assets
    // were loaded.
    EXPECT_EQ((std::vector<std::string> {"info " + kept + " 9 " + backend::Md5Hex("forty-two")}), heard);

    // The service no longer lists the old asset: its file goes, the listed one stays.
    server->Control("DELETE", "documents", backend::json {{"collection", "assets"}, {"key", old}, {"key2", ""}});
    // Cleared so that the wait below cannot be satisfied by the metadata line.
    heard.clear();
    ASSERT_TRUE(harness->Step([&] {
        assets->RemoveObsoleteAssets(
            [&](const Assets::Names& removed) {
                std::string line = "removed";
                for (const std::string& name : removed)
                    line += " " + name;
                heard.push_back(line);
            },
            [&](Assets::ErrorCode code, const std::string&) { heard.push_back("removal failed " + std::to_string(static_cast<int>(code))); });
    }));
    // Either callback ends the wait; a failure line lacks the old name and so fails the check
    // after it.
    ASSERT_TRUE(FramesUntil([&] { return !heard.empty(); }));
    ASSERT_EQ(1u, heard.size());
    // The leading space matches the separator put before each name in the line.
    EXPECT_NE(std::string::npos, heard[0].find(" " + old)) << heard[0];
    EXPECT_EQ(std::string::npos, heard[0].find(" " + kept)) << heard[0];
    ASSERT_TRUE(harness->Step([&] {
        EXPECT_EQ("", assets->Get(old.c_str()));
        EXPECT_EQ(keptPath, assets->Get(kept.c_str()));
        // No group is left registered, which includes the load that stayed registered through its
        // progress reports.
        EXPECT_EQ(0u, assets->PendingCallbackCount());
    }));
    // The path was saved before the removal, since the service no longer gives one for this asset.
    // The disk is checked directly, so forgetting the name without deleting the file would not
    // pass.
    EXPECT_FALSE(std::filesystem::exists(oldPath));
    EXPECT_EQ("forty-two", FileText(keptPath));
}
}
}
