/*
 * Exercises the asset service from the metadata listing down to the files on disk. The fixture
 * registers a player with a scripted cloud backend; a test then sets up assets or forced answers,
 * starts a service call and pumps until a callback reports. Callbacks arrive on the test's own
 * thread, so nothing can be checked until that pumping is done. Results are read from several
 * sides: the callback data, the files under assets_service, the stored digests and the requests
 * that the backend recorded. Three plain tests need no session and check JSON parsing and file
 * name handling directly.
 */
#include "mln/assets/AssetFiles.h"
#include "mln/assets/Assets.h"

#include "Platform/Core/storage/ExtendedAttributes.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Platform/Testing/LocalHttpServer.h"
#include "Tessel/io/PathName.h"
#include "Tessel/util/JSON.h"
#include "mln/core/Exception.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"

#include <openssl/evp.h>
#include <strings.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

namespace mln
{
namespace
{
// Parsing is strict about what an entry must hold but tolerant of extra keys. The exact messages
// matter here, because what() is compared as a whole string.
TEST(AssetMetadata, TheAnswersAssetsAndFailedNamesAreReadOrRefusedWithTheirMessages)
{
    // The name "a" is listed twice and the first entry wins, so the map has two keys and "a" keeps
    // h1 and size 5. "b" has no cdnURL, so its url fills that place.
    const auto infos = JsonAssetsParser::toAssetInfo(R"({"assets": [
        {"name": "a", "cdnURL": "http://c/a", "url": "http://u/a", "hash": "h1", "size": 5, "extra": 1},
        {"name": "b", "url": "http://u/b", "hash": "h2", "size": 7},
        {"name": "a", "cdnURL": "http://c/other", "hash": "h3", "size": 9}], "failedAssets": []})");
    ASSERT_EQ(2u, infos.size());
    EXPECT_EQ("a h1 http://c/a", infos.at("a").toString());
    EXPECT_EQ(5, infos.at("a").size);
    EXPECT_EQ("http://u/b", infos.at("b").cdnUrl);
    // Each row breaks one rule. A missing field or a size given as a string is a parse failure,
    // while a field that is present but empty has its own message. An empty cdnURL is refused even
    // with a usable url beside it: the fallback applies only when the key is absent. The last four
    // names contain a parent step, start at the root or have an empty path part.
    const struct
    {
        const char* body;
        const char* message;
    } refused[] = {
        {"not json", "Could not parse Asset info response from server"},
        {R"({"failedAssets": []})", "Could not parse Asset info response from server"},
        {R"({"assets": [{"name": "a", "hash": "h", "size": 1}]})", "Could not parse Asset info response from server"},
        {R"({"assets": [{"name": "a", "cdnURL": "u", "hash": "h", "size": "1"}]})", "Could not parse Asset info response from server"},
        {R"({"assets": [{"name": "", "cdnURL": "u", "hash": "h", "size": 1}]})", "Received empty asset id from server"},
        {R"({"assets": [{"name": "a", "cdnURL": "", "url": "u", "hash": "h", "size": 1}]})", "Received empty asset URL from server"},
        {R"({"assets": [{"name": "a", "cdnURL": "u", "hash": "", "size": 1}]})", "Received empty hash from server"},
        {R"({"assets": [{"name": "../registry", "cdnURL": "u", "hash": "h", "size": 1}]})", "Received unsafe asset id from server"},
        {R"({"assets": [{"name": "a/../../b", "cdnURL": "u", "hash": "h", "size": 1}]})", "Received unsafe asset id from server"},
        {R"({"assets": [{"name": "/etc/x", "cdnURL": "u", "hash": "h", "size": 1}]})", "Received unsafe asset id from server"},
        {R"({"assets": [{"name": "a//b", "cdnURL": "u", "hash": "h", "size": 1}]})", "Received unsafe asset id from server"},
    };
    for (const auto& c : refused)
    {
        try
        {
            JsonAssetsParser::toAssetInfo(c.body);
            // Reached only when the parser accepted the body. ADD_FAILURE does not end the test,
            // so the remaining rows still run.
            ADD_FAILURE() << c.body;
        }
        catch (const Exception& e)
        {
            EXPECT_STREQ(c.message, e.what()) << c.body;
        }
    }
    // Unlike the asset map, the failed names are a plain list that keeps duplicates and order.
    EXPECT_EQ((std::vector<std::string> {"x", "x"}), JsonAssetsParser::toFailedAssets(R"({"failedAssets": ["x", "x"]})"));
    // A missing key, an element that is not a string and a value that is not a list all end in the
    // same message.
    const char* badFailed[] = {R"({"assets": []})", R"({"failedAssets": [1]})", R"({"failedAssets": "x"})"};
    for (const char* body : badFailed)
    {
        try
        {
            JsonAssetsParser::toFailedAssets(body);
            ADD_FAILURE() << body;
        }
        catch (const Exception& e)
        {
            EXPECT_STREQ("Could not parse failed Asset info response from server", e.what()) << body;
        }
    }
}

TEST(AssetFileNames, APartialNameLosesOnlyItsLastPartSuffix)
{
    // Only a suffix at the very end is cut, so "x.part.png" stays as it is. Folder parts survive,
    // and a name that is nothing but the suffix becomes empty.
    const struct
    {
        const char* name;
        const char* file;
    } cases[] = {{"x.part", "x"}, {"x.part.png", "x.part.png"}, {"x", "x"}, {".part", ""}, {"dir/y.part", "dir/y"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.file, assets::FileHelper::partToFileName(c.name)) << c.name;
}

// Computes the expected digest straight from OpenSSL, so that the service's own checksum code is
// not compared with itself. The result is 32 lowercase hex characters.
std::string Md5Of(const std::string& bytes)
{
    unsigned char digest[16];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    // Two hex digits and the terminating null that snprintf writes.
    char pair[3];
    for (unsigned int i = 0; i < length; ++i)
    {
        // The zero padding keeps every byte two digits wide: the value 10 becomes "0a". Without it
        // the text would be shorter than 32 characters and would not match a listed hash.
        std::snprintf(pair, sizeof(pair), "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// Gives each test a registered session and turns the callback interface of the service into plain
// values. Services are created inside the tests, so they are gone before TearDown releases the
// session.
class AssetsServiceTests : public testing::CloudFixture
{
protected:
    std::shared_ptr<Session> session;

    // Everything one load reported. After a success, code and message keep their initial 0 and
    // empty text, which is why tests compare message with "" to see that a load went well.
    struct Outcome
    {
        bool done = false;
        std::map<std::string, std::string> paths;
        std::vector<std::string> names, failed;
        int code = 0;
        std::string message;
        // One progress call. Of the reported map only the size is kept; the remaining names are
        // kept in full so that their order can be checked.
        struct Progress
        {
            size_t reported;
            std::vector<std::string> remaining;
            double total, loaded;
        };
        std::vector<Progress> progress;
    };

    // Registration answers later, so setup pumps until either callback has run. If neither does,
    // the fatal assertion makes googletest skip the test body.
    void SetUp() override
    {
        CloudFixture::SetUp();
        session = std::make_shared<Session>(Parameters());
        bool done = false;
        session->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }
    void TearDown() override
    {
        // Drops the fixture's reference while the base fixture is still set up; the base is torn
        // down last, the reverse of SetUp.
        session.reset();
        CloudFixture::TearDown();
    }
    // Runs one load to its end and returns what it reported. The callbacks write into the local
    // outcome by reference, which is why the helper pumps until one of the two final callbacks has
    // set done.
    Outcome Load(const Assets& service, const std::vector<std::string>& names, bool withProgress = true)
    {
        Outcome outcome;
        // With withProgress off, an empty ProgressCallback is passed instead of a lambda, so the
        // same helper also covers loads that nobody follows.
        service.load(
            names,
            [&](const std::map<std::string, std::string>& paths) {
                outcome.paths = paths;
                outcome.done = true;
            },
            [&](const std::vector<std::string>& asked, const std::vector<std::string>& failed, Assets::ErrorCode code, const std::string& message) {
                outcome.names = asked;
                outcome.failed = failed;
                outcome.code = code;
                outcome.message = message;
                outcome.done = true;
            },
            withProgress ? Assets::ProgressCallback([&](const std::map<std::string, std::string>& reported, const std::vector<std::string>& remaining,
                                                        double total, double loaded) { outcome.progress.push_back({reported.size(), remaining, total, loaded}); })
                         : Assets::ProgressCallback());
        EXPECT_TRUE(PumpUntil([&] { return outcome.done; }));
        return outcome;
    }
    // Reads a file below the fixture's folder byte for byte. A missing file also reads as "", so a
    // test that expects an empty file has to check its existence first.
    std::string FileText(const std::string& relative) const
    {
        std::ifstream in(folder + "/" + relative, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Counts GET requests for one asset and leaves out the HEAD that a resumed load sends first.
    // Requests answered with an error count as well, so the number shows attempts, not successes.
    size_t Downloads(const std::string& name) const
    {
        size_t count = 0;
        for (const auto& request : backend.RequestsTo("/cdn/" + name))
            count += request.method == "GET" ? 1 : 0;
        return count;
    }
};

TEST_F(AssetsServiceTests, AssetsDownloadInNameOrderWithProgressAndValidCopiesAreReused)
{
    backend.SetAsset("sheet.png", std::string(3000, 's'));
    backend.SetAsset("atlas/data.txt", "forty-two");
    backend.SetAsset("unasked", "x");
    const Assets service(session);
    // Nothing has been stored yet, so a lookup gives an empty path instead of an error.
    EXPECT_EQ("", service.get("sheet.png"));
    const Outcome first = Load(service, {"sheet.png", "atlas/data.txt"});
    ASSERT_EQ("", first.message);
    ASSERT_EQ(2u, first.paths.size());
    EXPECT_EQ(folder + "/assets_service/atlas/data.txt", first.paths.at("atlas/data.txt"));
    EXPECT_EQ("forty-two", FileText("assets_service/atlas/data.txt"));
    EXPECT_EQ(std::string(3000, 's'), FileText("assets_service/sheet.png"));
    EXPECT_EQ(Md5Of("forty-two"), service.getChecksum("atlas/data.txt"));
    EXPECT_EQ(first.paths.at("sheet.png"), service.get("sheet.png"));
    // In name order: "atlas/..." before "sheet.png".
    ASSERT_EQ(2u, first.progress.size());
    // A progress call already counts the bytes of the asset just fetched but not yet its path.
    // After atlas/data.txt, 9 bytes are loaded while no path is reported and both names remain. At
    // the second call one path is reported and 9 + 3000 = 3009 bytes are loaded.
    EXPECT_EQ(0u, first.progress[0].reported);
    EXPECT_EQ((std::vector<std::string> {"atlas/data.txt", "sheet.png"}), first.progress[0].remaining);
    EXPECT_EQ(9.0, first.progress[0].loaded);
    EXPECT_EQ(1u, first.progress[1].reported);
    EXPECT_EQ(3009.0, first.progress[1].total);
    EXPECT_EQ(3009.0, first.progress[1].loaded);
    // The backend offers this asset too, but a load stores just the names it was given.
    EXPECT_FALSE(std::filesystem::exists(folder + "/assets_service/unasked"));

    // Stored and unchanged: nothing downloaded again. Without a progress callback, the same paths.
    const Outcome second = Load(service, {"sheet.png", "atlas/data.txt"}, false);
    EXPECT_EQ(first.paths, second.paths);
    EXPECT_TRUE(second.progress.empty());
    // Still the single request of the first load.
    EXPECT_EQ(1u, Downloads("sheet.png"));
    // A changed asset is downloaded again; a damaged local copy too.
    backend.SetAsset("sheet.png", "new sheet");
    // The stream is a temporary that closes at the end of the statement, so the damaged bytes are
    // on disk before the load below looks at them. They differ from the listed asset in length as
    // well, 11 bytes against 9.
    std::ofstream(folder + "/assets_service/atlas/data.txt", std::ios::binary) << "forty-three";
    EXPECT_EQ("", Load(service, {"sheet.png", "atlas/data.txt"}).message);
    EXPECT_EQ("new sheet", FileText("assets_service/sheet.png"));
    EXPECT_EQ("forty-two", FileText("assets_service/atlas/data.txt"));
    // One download from the first load and one for the damaged copy; the second load added none.
    EXPECT_EQ(2u, Downloads("atlas/data.txt"));
    // The streamed part is evaluated only when the check fails, so indexing the first problem
    // never touches an empty list.
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}

TEST_F(AssetsServiceTests, AnUnknownNameOrAFailedDownloadEndsTheLoadWithItsError)
{
    backend.SetAsset("a", "first");
    backend.SetAsset("b", "second");
    backend.SetAsset("c", "third");
    const Assets service(session);
    // One unknown name fails the whole load before any download starts. The error carries the full
    // list that was asked for and, apart from it, the names that were not found.
    const Outcome unknown = Load(service, {"a", "missing"});
    EXPECT_EQ(Assets::AssetsNotFound, unknown.code);
    EXPECT_EQ("Assets not found", unknown.message);
    EXPECT_EQ((std::vector<std::string> {"missing"}), unknown.failed);
    EXPECT_EQ((std::vector<std::string> {"a", "missing"}), unknown.names);
    // "a" is available, yet it was not fetched, because the listing failed first.
    EXPECT_EQ(0u, Downloads("a"));

    // The second of three fails: the first is stored, the third untouched.
    backend.SetAssetDownloadStatus("b", 500);
    // The names are given as c, b, a but handled in name order. So "a" is stored, "b" fails and
    // "c" is never requested.
    const Outcome failed = Load(service, {"c", "b", "a"});
    EXPECT_EQ(Assets::OtherError, failed.code);
    EXPECT_EQ("Unable to load", failed.message);
    EXPECT_EQ((std::vector<std::string> {"b"}), failed.failed);
    EXPECT_EQ("first", FileText("assets_service/a"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/assets_service/b"));
    EXPECT_EQ(0u, Downloads("c"));
    // Its bytes so far wait as a partial file with the listed hash.
    EXPECT_TRUE(std::filesystem::exists(folder + "/assets_service/b.part"));
    // The partial file's digest entry holds the hash of the complete asset, not of the bytes
    // received so far. That ties the partial file to one version of the asset.
    EXPECT_EQ(Md5Of("second"), assets::Checksum().get("b.part"));

    // A body whose MD5 is not the listed one is refused and no digest is stored for it.
    backend.SetAsset("c", "third", std::string(32, '0'));
    // Taken before the load, so that the check below proves exactly one request: a body that fails
    // its check is not fetched a second time within the same load.
    const size_t before = Downloads("c");
    const Outcome mismatch = Load(service, {"c"});
    EXPECT_EQ("Unable to load", mismatch.message);
    EXPECT_EQ("", service.getChecksum("c"));
    EXPECT_TRUE(Logged("differs from expected checksum"));
    EXPECT_EQ(before + 1, Downloads("c"));
}

TEST(AssetsUtils, ASuffixMatchesTheTailAndAnEmptyOneAlways)
{
    // "art" is shorter than the suffix and must give false without comparing beyond its start. An
    // empty suffix matches every text, the empty one included.
    const struct
    {
        const char* text;
        const char* suffix;
        bool ends;
    } cases[] = {{"a.part", ".part", true}, {"a.part.zip", ".part", false}, {"art", ".part", false}, {"", "", true}, {"x", "", true}};
    for (const auto& c : cases)
        EXPECT_EQ(c.ends, assets::AssetsUtils::endsWith(c.text, c.suffix)) << c.text << " " << c.suffix;
}

TEST_F(AssetsServiceTests, ADownloadedAssetIsKeptOutOfBackupsWhereTheAppDataIsTheDocumentsFolder)
{
    // The app data is the home's Documents folder, as on the device.
    const std::string oldHome = plat::GetHomeFolder();
    const std::string home = folder + "/home";
    std::filesystem::create_directories(home + "/Documents");
    plat::SetHomeFolder(home);
    // The app data path has to name the same Documents folder as the home set above, since the
    // backup mark is checked on a file below it.
    io::detail::setAppdataPath(home + "/Documents");
    backend.SetAsset("music/theme.ogg", "notes");
    const Assets service(session);
    const Outcome outcome = Load(service, {"music/theme.ogg"});
    EXPECT_TRUE(outcome.message.empty()) << outcome.message;
    // The size of the attribute's value is checked, which is one byte once the mark is set.
    EXPECT_EQ(1, plat::GetExtendedAttributeSize((home + "/Documents/assets_service/music/theme.ogg").c_str(), "com.apple.MobileBackup"));
    // There is no such file to mark, and the helper reports that with false.
    EXPECT_FALSE(assets::AssetsUtils::addSkipBackupAttributeToFileWithName("assets_service/missing"));
    // Both settings outlive this test's objects, so they are put back for whatever runs next. The
    // checks above are EXPECTs rather than ASSERTs, so a failed one still gets here.
    io::detail::setAppdataPath(folder);
    plat::SetHomeFolder(oldHome);
}

// A fresh body that fails its size or MD5 check is asked for once and the load fails; the file
// stays where it was moved, and no digest vouches for it, not even one an earlier copy left.
TEST_F(AssetsServiceTests, ABodyThatFailsItsCheckStaysWithoutADigestAndTheLoadFails)
{
    // The listed body "good one" has 8 bytes. "XXXXXXXX" has 8 as well, so it passes the size
    // check and fails on the MD5; "good" has 4 and fails on the size.
    const struct
    {
        const char* what;
        const char* firstBody;
        const char* logged;
    } cases[] = {{"other bytes of the same size", "XXXXXXXX", "differs from expected checksum"}, {"a body cut short", "good", "Incorrect file size. Expected 8 but got 4."}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        backend.SetAsset("pack", "good one");
        const Assets service(session);
        // A good copy came earlier, and its file went; its digest entry is still kept.
        ASSERT_TRUE(Load(service, {"pack"}).message.empty());
        // Only the file goes, so the load must fetch it again while the old digest entry still
        // matches the listing. If that entry survived the bad download, the bad file would look
        // valid afterwards.
        std::filesystem::remove(folder + "/assets_service/pack");
        // Measured in each round because requests add up. The first round starts from 1 and ends
        // at 3. The second starts from that 3, since its opening load reuses the copy the first
        // round left.
        const size_t before = Downloads("pack");
        backend.Override("GET", "/cdn/pack", 200, c.firstBody, 1);
        const Outcome outcome = Load(service, {"pack"});
        EXPECT_EQ("Unable to load", outcome.message);
        EXPECT_EQ(before + 1, Downloads("pack"));
        // The rejected bytes are in the final place under the asset's real name. Only the missing
        // digest, checked next, tells them from a valid copy.
        EXPECT_EQ(c.firstBody, FileText("assets_service/pack"));
        EXPECT_EQ("", service.getChecksum("pack"));
        EXPECT_TRUE(Logged(c.logged));
        backend.ClearOverrides();
        // The next load does not take the file as valid: it is downloaded again.
        EXPECT_TRUE(Load(service, {"pack"}).message.empty());
        EXPECT_EQ("good one", FileText("assets_service/pack"));
        // Two requests since the baseline: the rejected body and the good one.
        EXPECT_EQ(before + 2, Downloads("pack"));
    }
}

// Links are tried in three positions: a folder on the way to the asset, the asset's own file, and
// the ".tmp" name beside it. For "temp" the asset's own path is no link, and the load is still
// refused.
TEST_F(AssetsServiceTests, AnAssetPathThroughALinkIsRefused)
{
    const std::filesystem::path outside = std::filesystem::path(folder) / "outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(folder + "/assets_service");
    std::ofstream(outside / "secret") << "kept";
    std::filesystem::create_symlink(outside, folder + "/assets_service/linked");
    std::filesystem::create_symlink(outside / "secret", folder + "/assets_service/file");
    std::filesystem::create_symlink(outside / "secret", folder + "/assets_service/temp.tmp");
    backend.SetAsset("linked/x", "bytes");
    backend.SetAsset("file", "bytes");
    backend.SetAsset("temp", "bytes");
    backend.SetAsset("plain", "bytes");
    const Assets service(session);
    // One load per name, because the first asset that fails ends a load and would hide the others.
    for (const char* name : {"linked/x", "file", "temp"})
    {
        SCOPED_TRACE(name);
        const Outcome outcome = Load(service, {name});
        EXPECT_EQ(Assets::OtherError, outcome.code);
        EXPECT_EQ((std::vector<std::string> {name}), outcome.failed);
        // The refusal comes before the download, so no request reaches the CDN path.
        EXPECT_EQ(0u, Downloads(name));
        EXPECT_EQ("", service.get(name));
    }
    EXPECT_TRUE(Logged("would lead out of the assets folder through a link"));
    // Lists the link target's folder to show that nothing was created through any of the links;
    // "secret" was put there by the test itself.
    EXPECT_EQ((std::vector<std::string> {"secret"}), [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(outside))
            names.push_back(entry.path().filename().string());
        return names;
    }());
    EXPECT_EQ("kept", FileText("outside/secret"));
    // The refusal concerns single paths. An ordinary name in the same folder still loads.
    EXPECT_TRUE(Load(service, {"plain"}).message.empty());

    // The assets folder itself a link: nothing goes through it.
    std::filesystem::remove_all(folder + "/assets_service");
    std::filesystem::create_symlink(outside, folder + "/assets_service");
    EXPECT_EQ(Assets::OtherError, Load(service, {"plain"}).code);
    EXPECT_FALSE(std::filesystem::exists(outside / "plain"));
    bool removed = false;
    // Either callback ends the wait, because what counts here is what remains on disk, not which
    // of the two is called.
    service.removeObsoleteAssets([&](const std::vector<std::string>&) { removed = true; }, [&](Assets::ErrorCode, const std::string&) { removed = true; });
    ASSERT_TRUE(PumpUntil([&] { return removed; }));
    EXPECT_EQ("kept", FileText("outside/secret"));
}

// The service is created with true as its second argument, which lets it continue from a partial
// file.
TEST_F(AssetsServiceTests, AnInterruptedDownloadIsResumedFromItsPartialFileWhenTheServerTakesRanges)
{
    const std::string bytes = "0123456789abcdefghij";
    backend.SetAsset("clip", bytes);
    // An earlier attempt left the first eight bytes for the listed hash.
    std::filesystem::create_directories(folder + "/assets_service");
    std::ofstream(folder + "/assets_service/clip.part", std::ios::binary) << bytes.substr(0, 8);
    // The entry must hold the hash of the full 20 bytes. A digest of the eight bytes on disk would
    // not match the listed hash.
    assets::Checksum().put("clip.part", Md5Of(bytes));
    const Assets service(session, true);
    const Outcome resumed = Load(service, {"clip"});
    ASSERT_EQ("", resumed.message);
    EXPECT_EQ(bytes, FileText("assets_service/clip"));
    EXPECT_EQ(Md5Of(bytes), service.getChecksum("clip"));
    // Success clears both traces of the attempt, the partial file and its digest entry, so a later
    // load has nothing stale to continue from.
    EXPECT_FALSE(std::filesystem::exists(folder + "/assets_service/clip.part"));
    EXPECT_EQ("", assets::Checksum().get("clip.part"));
    const auto requests = backend.RequestsTo("/cdn/clip");
    ASSERT_FALSE(requests.empty());
    // A HEAD request goes out before any bytes are asked for.
    EXPECT_EQ("HEAD", requests.front().method);
    // The range starts at 8, the number of bytes already held, and ends at the asset's size of 20.
    // The last byte has index 19; HTTP lets a server cut a range end that lies beyond the data.
    EXPECT_EQ("bytes=8-20", requests.back().Header("Range"));
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}

TEST_F(AssetsServiceTests, ARefusedRangeLoadsTheWholeFileIntoTheEmptiedPartialFile)
{
    const std::string bytes = "0123456789abcdefghij";
    backend.SetAsset("clip", bytes);
    std::filesystem::create_directories(folder + "/assets_service");
    std::ofstream(folder + "/assets_service/clip.part", std::ios::binary) << bytes.substr(0, 8);
    assets::Checksum().put("clip.part", Md5Of(bytes));
    // Answers the range request with 416, Range Not Satisfiable, which makes the service fall back
    // to the whole file.
    backend.Override("GET", "/cdn/clip", 416, "", 1);
    const Assets service(session, true);
    const Outcome outcome = Load(service, {"clip"});
    ASSERT_EQ("", outcome.message);
    EXPECT_TRUE(Logged("Couldn't resume downloading of clip, trying to load the whole file"));
    EXPECT_EQ(bytes, FileText("assets_service/clip"));
    EXPECT_EQ(Md5Of(bytes), service.getChecksum("clip"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/assets_service/clip.part"));
    EXPECT_EQ("", assets::Checksum().get("clip.part"));
    const auto requests = backend.RequestsTo("/cdn/clip");
    // Guards the index below: with fewer than two requests, size() - 2 would wrap around to a huge
    // number.
    ASSERT_LE(2u, requests.size());
    // The last two requests show the fallback: first the range, then the same asset with no Range
    // header. If the partial file had not been emptied in between, the whole body would have
    // followed the old eight bytes.
    EXPECT_EQ("bytes=8-20", requests[requests.size() - 2].Header("Range"));
    EXPECT_EQ("", requests.back().Header("Range"));
}

TEST_F(AssetsServiceTests, AWholeFileAnsweredToARangeReplacesThePartialFileInsteadOfJoiningIt)
{
    const std::string bytes = "0123456789abcdefghij";
    // A CDN that takes ranges in name only: every answer is the whole file with 200.
    plat::testing::LocalHttpServer cdn;
    // The handler refers to bytes, which is declared before the server and therefore outlives it.
    cdn.HandleStream("GET", "/clip", [&](const plat::testing::LocalHttpServer::Request&) {
        return plat::testing::LocalHttpServer::StreamedResponse {
            200, {{"Accept-Ranges", "bytes"}}, -1, [&](const plat::testing::LocalHttpServer::BodyWriter& write) { write(bytes.data(), bytes.size()); }};
    });
    // The listing is written by hand so that its cdnURL points at the second server. Hash and size
    // are those of the real 20 bytes, so a correctly stored file passes both checks.
    backend.Override("POST", "/assets", 200,
        R"({"assets":[{"name":"clip","hash":")" + Md5Of(bytes) + R"(","size":20,"cdnURL":")" + cdn.URL("/clip") + R"("}],"failedAssets":[]})");
    std::filesystem::create_directories(folder + "/assets_service");
    std::ofstream(folder + "/assets_service/clip.part", std::ios::binary) << bytes.substr(0, 8);
    assets::Checksum().put("clip.part", Md5Of(bytes));
    const Assets service(session, true);
    ASSERT_EQ("", Load(service, {"clip"}).message);
    // Appending the answer to the partial file would give 8 + 20 = 28 bytes, starting with
    // "01234567" twice.
    EXPECT_EQ(bytes, FileText("assets_service/clip"));
    EXPECT_EQ(Md5Of(bytes), service.getChecksum("clip"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/assets_service/clip.part"));
    // Makes sure that a range was really asked for. Without this the test would also pass if the
    // service ignored the partial file and loaded everything from the start.
    bool ranged = false;
    for (const auto& request : cdn.Requests())
        ranged = ranged || request.Header("Range") == "bytes=8-20";
    EXPECT_TRUE(ranged);
    backend.ClearOverrides();
}

TEST_F(AssetsServiceTests, AFreshDownloadRefusedByTheServerLeavesAPartialFileWithoutTheRefusalsBody)
{
    const std::string bytes = "the whole asset";
    backend.SetAsset("pack", bytes);
    backend.SetAssetDownloadStatus("pack", 503);
    const Assets service(session, true);
    EXPECT_EQ(Assets::OtherError, Load(service, {"pack"}).code);
    // Existence is asserted first, because FileText returns "" for a missing file too.
    ASSERT_TRUE(std::filesystem::exists(folder + "/assets_service/pack.part"));
    // The body sent with the 503 must not land here, or the next attempt would continue after
    // bytes that do not belong to the asset.
    EXPECT_EQ("", FileText("assets_service/pack.part"));
    EXPECT_EQ(Md5Of(bytes), assets::Checksum().get("pack.part"));
    // The next attempt asks for the range from its first byte and stores the whole asset.
    backend.SetAssetDownloadStatus("pack", 0);
    ASSERT_EQ("", Load(service, {"pack"}).message);
    // An empty partial file is still resumed, with offset 0. The asset has 15 bytes, so the header
    // reads "bytes=0-15".
    EXPECT_EQ("bytes=0-" + std::to_string(bytes.size()), backend.RequestsTo("/cdn/pack").back().Header("Range"));
    EXPECT_EQ(bytes, FileText("assets_service/pack"));
    EXPECT_EQ(Md5Of(bytes), service.getChecksum("pack"));
}

TEST_F(AssetsServiceTests, ObsoleteFilesGoAndPartialFilesOfListedAssetsStay)
{
    backend.SetAsset("x", "x");
    std::filesystem::create_directories(folder + "/assets_service");
    // Only "x" is listed by the backend. "x.part" belongs to it once the suffix is dropped,
    // "y.part" leads to the unlisted "y", and "x.tmp" has no such mapping, so it counts as a file
    // of its own.
    for (const char* name : {"x", "x.part", "y.part", "x.tmp"})
        std::ofstream(folder + "/assets_service/" + name) << name;
    const Assets service(session);
    // The optional tells a callback that has not run yet from one that ran with an empty list.
    std::optional<std::vector<std::string>> removed;
    service.removeObsoleteAssets([&](const std::vector<std::string>& names) { removed = names; }, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return removed.has_value(); }));
    // Sorted because the order in which a folder is listed is not specified.
    std::vector<std::string> sorted = *removed;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ((std::vector<std::string> {"x.tmp", "y.part"}), sorted);
    EXPECT_TRUE(std::filesystem::exists(folder + "/assets_service/x.part"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/assets_service/x"));

    // A failed listing reports -100 whatever the backend's code, and deletes nothing.
    const struct
    {
        const char* what;
        int status;
        const char* body;
    } failures[] = {
        {"a server error", 500, "{}"},
        {"a listing that names an asset as not found (-1)", 200, R"({"assets": [], "failedAssets": ["x"]})"},
    };
    for (const auto& f : failures)
    {
        SCOPED_TRACE(f.what);
        LiftRateLimits();
        backend.Override("POST", "/assets", f.status, f.body, 1);
        std::optional<int> code;
        // The success callback must not run at all here, so it records a failure by itself.
        service.removeObsoleteAssets([](const std::vector<std::string>&) { ADD_FAILURE() << "removed"; },
            [&](Assets::ErrorCode failed, const std::string&) { code = failed; });
        ASSERT_TRUE(PumpUntil([&] { return code.has_value(); }));
        EXPECT_EQ(Assets::OtherError, *code);
        // The second answer has an empty asset list. Taken as a valid listing it would make every
        // local file obsolete, so the file's survival shows that the failed names are looked at
        // before anything is deleted.
        EXPECT_TRUE(std::filesystem::exists(folder + "/assets_service/x"));
    }
    // A service cannot exist without a session; the constructor throws on null.
    EXPECT_THROW(Assets(nullptr), Exception);
}

// Destroying the service has to silence all three callbacks, since they may refer to objects that
// are gone by the time an answer comes in.
TEST_F(AssetsServiceTests, AServiceTornDownWhileItsLoadIsInFlightReportsNothing)
{
    backend.SetAsset("big", std::string(5000, 'b'));
    // Runs both with and without resumption.
    for (const bool resume : {false, true})
    {
        SCOPED_TRACE(resume);
        // The delay keeps the answer outstanding: the service is destroyed after about 50 ms of
        // pumping, well before the 200 ms are over.
        backend.SetLatencyMilliseconds(200);
        // Declared outside the inner scope so that a late callback would still write to a live
        // variable and be noticed.
        bool reported = false;
        {
            const Assets service(session, resume);
            service.load(
                {"big"}, [&](const std::map<std::string, std::string>&) { reported = true; },
                [&](const std::vector<std::string>&, const std::vector<std::string>&, Assets::ErrorCode, const std::string&) { reported = true; },
                [&](const std::map<std::string, std::string>&, const std::vector<std::string>&, double, double) { reported = true; });
            PumpFor(std::chrono::milliseconds(50));
        }
        backend.SetLatencyMilliseconds(0);
        // Pumps well past the 200 ms delay, so that a late answer has its chance to be reported.
        PumpFor(std::chrono::milliseconds(400));
        EXPECT_FALSE(reported);
    }
}

TEST_F(AssetsServiceTests, AStoredDigestCountsOnlyWhileItsFileIsThere)
{
    const assets::Checksum checksum;
    // Entries are stored for files that were never written, one under a plain name and one under a
    // partial name.
    checksum.put("gone", Md5Of("g"));
    checksum.put("gone.part", Md5Of("g"));
    EXPECT_EQ("", checksum.get("gone"));
    // The given hash equals the stored one, so only the missing file can make the answer false.
    EXPECT_FALSE(assets::AssetsUtils::assetHashUnchanged({"gone", Md5Of("g"), "", 1}));
    try
    {
        // Computing a digest needs the file itself, so a missing one throws, while get merely
        // returns an empty string.
        checksum.calculate("gone");
        ADD_FAILURE() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ("File assets_service/gone does not exist.", e.what());
    }
    std::filesystem::create_directories(folder + "/assets_service");
    // Covers no data, exactly 1024 bytes, and 2504 bytes, which is 2 x 1024 + 456. Code that reads
    // in blocks would show a mistake at a full last block or at a short one.
    const struct
    {
        const char* name;
        std::string bytes;
    } files[] = {{"empty", ""}, {"block", std::string(1024, 'b')}, {"longer", std::string(2500, 'l') + "tail"}};
    for (const auto& f : files)
    {
        std::ofstream(folder + "/assets_service/" + f.name, std::ios::binary) << f.bytes;
        EXPECT_EQ(Md5Of(f.bytes), checksum.calculate(f.name)) << f.name;
    }
    // A literal digest backs up the loop, whose expected values come from the helper in this same
    // file.
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", checksum.calculate("empty"));
}

TEST_F(AssetsServiceTests, ARemovalWithoutCallbacksStillDeletesAndTheRemovedAssetHasNoChecksum)
{
    backend.SetAsset("kept", "k");
    backend.SetAsset("withdrawn", "w");
    const Assets service(session);
    ASSERT_EQ("", Load(service, {"kept", "withdrawn"}).message);
    // Asserted before the removal, so that the empty checksum further down really is a change.
    ASSERT_EQ(Md5Of("w"), service.getChecksum("withdrawn"));
    backend.RemoveAsset("withdrawn");
    service.removeObsoleteAssets(nullptr, nullptr);
    // With both callbacks null, nothing reports the end of the removal; the disappearing file is
    // the only sign to wait for.
    ASSERT_TRUE(PumpUntil([&] { return !std::filesystem::exists(folder + "/assets_service/withdrawn"); }));
    EXPECT_EQ("", service.getChecksum("withdrawn"));
    EXPECT_EQ("", service.get("withdrawn"));
    EXPECT_EQ(Md5Of("k"), service.getChecksum("kept"));
}

TEST_F(AssetsServiceTests, EmptyCallbacksAreSkipped)
{
    backend.SetAsset("a", "first");
    const Assets service(session);
    // Stored first: two loads downloading one asset at once would share its partial file.
    ASSERT_EQ("", Load(service, {"a"}).message);
    // Each call without callbacks is followed by the same call with them: the service's requests
    // run one after another, so the first call's results have been handed out by then.
    service.load({"a"}, nullptr, nullptr, nullptr);
    EXPECT_EQ("", Load(service, {"a"}).message);
    service.load({"missing"}, nullptr, nullptr, nullptr);
    EXPECT_EQ("Assets not found", Load(service, {"missing"}).message);
    // One name succeeds and one fails, so the skipped success callback and the skipped error
    // callback are both covered.
    for (const std::vector<std::string>& names : {std::vector<std::string> {"a"}, std::vector<std::string> {"missing"}})
    {
        service.loadMetadata(names, nullptr, nullptr);
        bool done = false;
        service.loadMetadata(
            names, [&](const std::map<std::string, Assets::Info>&) { done = true; },
            [&](const std::vector<std::string>&, const std::vector<std::string>&, Assets::ErrorCode, const std::string&) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }
}

// Besides the content, this fixes the thread on which callers are answered, which decides whether
// a callback may touch their state without locking.
TEST_F(AssetsServiceTests, MetadataArrivesOnTheUpdateThreadAndAnUnknownNameIsNamedInTheError)
{
    backend.SetAsset("x", "ex");
    backend.SetAsset("y", "why");
    const Assets service(session);
    const std::thread::id updateThread = std::this_thread::get_id();
    // One unknown name is enough for the error callback, and then nothing is listed although "x"
    // exists. An empty request means every asset, so it lists both.
    struct
    {
        std::vector<std::string> names;
        size_t listed = 0;
        std::vector<std::string> failed;
        int code = 0;
        std::string message;
    } cases[] = {{{"x", "missing"}, 0, {"missing"}, Assets::AssetsNotFound, "Assets not found"}, {{"x"}, 1, {}, 0, ""}, {{}, 2, {}, 0, ""}};
    for (const auto& c : cases)
    {
        bool done = false;
        std::map<std::string, Assets::Info> infos;
        std::vector<std::string> failed;
        int code = 0;
        std::string message;
        std::thread::id ranOn;
        service.loadMetadata(
            c.names,
            [&](const std::map<std::string, Assets::Info>& listed) {
                // Copied out, because the references are parameters of the callback and the checks
                // run after it has returned.
                infos = listed;
                ranOn = std::this_thread::get_id();
                done = true;
            },
            [&](const std::vector<std::string>& asked, const std::vector<std::string>& notFound, Assets::ErrorCode failure, const std::string& text) {
                EXPECT_EQ(c.names, asked);
                failed = notFound;
                code = failure;
                message = text;
                ranOn = std::this_thread::get_id();
                done = true;
            });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        // Callbacks must run on the thread that pumps, which is the one running this test.
        EXPECT_EQ(updateThread, ranOn);
        EXPECT_EQ(c.listed, infos.size()) << c.names.size();
        EXPECT_EQ(c.failed, failed);
        EXPECT_EQ(c.code, code);
        EXPECT_EQ(c.message, message);
    }
}
TEST_F(AssetsServiceTests, OnlyA200Or404MetadataAnswerIsReadAndAnyOtherFailsWithItsBody)
{
    backend.SetAsset("x", "ex");
    const Assets service(session);
    // A 404 is parsed like a 200 and gives the not-found error with its names. With other codes
    // the raw body becomes the message and no names are passed. The 201 row has a body that would
    // parse, which shows that the status alone decides.
    const struct
    {
        const char* what;
        int status;
        const char* body;
        Assets::ErrorCode code;
        const char* message;
        std::vector<std::string> failed;
    } cases[] = {
        {"a 404 naming what it lacks", 404, R"({"assets": [], "failedAssets": ["gone"]})", Assets::AssetsNotFound, "Assets not found", {"gone"}},
        {"a 500", 500, "server broke", Assets::OtherError, "server broke", {}},
        {"a 201 with a readable answer", 201, R"({"assets": [], "failedAssets": []})", Assets::OtherError, R"({"assets": [], "failedAssets": []})", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LiftRateLimits();
        backend.Override("POST", "/assets", c.status, c.body, 1);
        // Empty until the error callback runs, so it serves as the signal to stop pumping as well
        // as the result.
        std::optional<Assets::ErrorCode> code;
        std::string message;
        std::vector<std::string> failed;
        service.loadMetadata(
            {"x"}, [&](const std::map<std::string, Assets::Info>&) { ADD_FAILURE() << "listed"; },
            [&](const std::vector<std::string>&, const std::vector<std::string>& notFound, Assets::ErrorCode failure, const std::string& text) {
                code = failure;
                message = text;
                failed = notFound;
            });
        ASSERT_TRUE(PumpUntil([&] { return code.has_value(); }));
        EXPECT_EQ(c.code, *code);
        EXPECT_EQ(c.message, message);
        EXPECT_EQ(c.failed, failed);
    }
    LiftRateLimits();
}

TEST_F(AssetsServiceTests, TheMetadataRequestIsAJsonObjectThatNamesOnlyWhatIsAsked)
{
    backend.SetAsset("x", "ex");
    const Assets service(session);
    // The first request names nothing and the second names one asset. The recorded requests are
    // matched to these entries by position.
    const std::vector<std::string> asked[] = {{}, {"x"}};
    for (const std::vector<std::string>& names : asked)
    {
        bool done = false;
        service.loadMetadata(
            names, [&](const std::map<std::string, Assets::Info>&) { done = true; },
            [&](const std::vector<std::string>&, const std::vector<std::string>&, Assets::ErrorCode, const std::string&) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }
    const auto requests = backend.RequestsTo("/apdrive/2/apps/" + backend.ClientId() + "/assets");
    // Fatal because the loop indexes asked, which has two entries, by request number. It also
    // shows that each call sent one request.
    ASSERT_EQ(2u, requests.size());
    for (size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE(i);
        // All values are collected instead of looking up one header, so a Content-Type sent twice
        // would be caught.
        std::vector<std::string> types;
        for (const auto& [name, value] : requests[i].headers)
        {
            // Header names ignore case in HTTP, so the comparison has to do the same.
            if (strcasecmp(name.c_str(), "Content-Type") == 0)
                types.push_back(value);
        }
        EXPECT_EQ((std::vector<std::string> {"application/json"}), types);
        const util::JSON body = util::toJSON(requests[i].body);
        EXPECT_TRUE(body.get("request").get("variables").has("app"));
        // An empty request leaves out "names" altogether rather than sending an empty list: one
        // top-level key, "request", against two when names are given.
        EXPECT_EQ(asked[i].empty() ? 1u : 2u, body.asObject().size());
        if (!asked[i].empty())
        {
            EXPECT_EQ("x", body.getArray("names").at(0).asString());
        }
    }
}
}
} // namespace mln
