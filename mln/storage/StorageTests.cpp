/*
 * Tests the storage service end to end against a backend process, and its JSON readers and hash
 * cache file directly. The fixture registers a player; its helpers then start a request and pump
 * the event queue until a callback has filled one of the optionals the test looks at. Those
 * optionals are shared by all requests of a test, so they have to be cleared before the next one
 * starts. Server faults are staged with overrides and a second device by writing into the
 * backend's store, while the cache file shows which hash the service remembered.
 */
#include "mln/storage/Storage.h"

#include "Platform/Testing/BackendProcess.h"
#include "Tessel/util/BaseN.h"
#include "mln/core/Compression.h"
#include "mln/core/Exception.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/IdentitySessionBase.h"
#include "mln/session/IdentitySessionParameters.h"
#include "mln/session/Session.h"
#include "mln/storage/LocalStorage.h"
#include "mln/storage/StorageImpl.h"

#include <lzma.h>

#include <filesystem>
#include <optional>

namespace mln
{
namespace
{
// liblzma's own reading of an "SDKv2" value: base64url, then an LZMA-alone stream.
std::string storageTestsInflate(const std::string& stored)
{
    const std::string packed = util::Base64::decode(stored);
    lzma_stream stream = LZMA_STREAM_INIT;
    // UINT64_MAX lifts the decoder's memory limit, so a large dictionary size in the stream header
    // is no reason to fail.
    EXPECT_EQ(LZMA_OK, lzma_alone_decoder(&stream, UINT64_MAX));
    // The single lzma_code call below has these 65536 bytes to write to, so values under test have
    // to stay shorter than that.
    std::string out(1 << 16, '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(packed.data());
    stream.avail_in = packed.size();
    stream.next_out = reinterpret_cast<uint8_t*>(out.data());
    stream.avail_out = out.size();
    const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
    // LZMA_OK means progress without an end of stream being seen. It is accepted here because the
    // caller compares the text itself.
    EXPECT_TRUE(result == LZMA_STREAM_END || result == LZMA_OK);
    // avail_out counts the bytes left unwritten: the 13 characters of "level 3 of 10" leave 65523,
    // and 65536 - 65523 gives 13 again.
    out.resize(out.size() - stream.avail_out);
    lzma_end(&stream);
    return out;
}

// The readers of a single state take an array of exactly one object, the accounts reader an object
// with a "result" array. Good shapes come first, then bodies that each break a rule.
TEST(StorageJsonParser, AnswersOfTheWrongShapeAreInvalidResponses)
{
    EXPECT_EQ("h1", StorageJsonParser::toHash("[{\"hash\":\"h1\"}]"));
    EXPECT_EQ("", StorageJsonParser::toUploadMode("[{\"hash\":\"h1\"}]"));
    // An encoding of the wrong type counts as none, whereas a hash of the wrong type, tried below,
    // throws.
    EXPECT_EQ("", StorageJsonParser::toUploadMode("[{\"encoding\":3}]"));
    EXPECT_EQ("SDKv1", StorageJsonParser::toUploadMode("[{\"encoding\":\"SDKv1\"}]"));
    EXPECT_EQ(std::make_pair(std::string("h"), std::string("v")),
        StorageJsonParser::toHashValuePair("[{\"hash\":\"h\",\"value\":\"v\",\"other\":1}]"));
    // Account "b" comes twice, with "1" and "3"; two entries remain and "b" keeps "1" together
    // with its encoding. Account "a" names no encoding and gets an empty one.
    const auto values = StorageJsonParser::toAccountValueMap(
        "{\"result\":[{\"accountId\":\"b\",\"states\":[{\"value\":\"1\",\"encoding\":\"SDKv1\"}]},"
        "{\"accountId\":\"a\",\"states\":[{\"value\":\"2\"}]},{\"accountId\":\"b\",\"states\":[{\"value\":\"3\"}]}]}");
    ASSERT_EQ(2u, values.size());
    EXPECT_EQ(std::make_pair(std::string("1"), std::string("SDKv1")), values.at("b"));
    EXPECT_EQ(std::make_pair(std::string("2"), std::string()), values.at("a"));
    // An empty "result" is a valid answer, unlike the empty array given to toHash below.
    EXPECT_TRUE(StorageJsonParser::toAccountValueMap("{\"result\":[]}").empty());

    const struct
    {
        const char* body;
        // Null means that the status alone is checked and not the text.
        const char* message;
    } hashCases[] = {
        {"[]", "StorageJsonParser: Invalid JSON response."},
        {"[{\"hash\":\"a\"},{\"hash\":\"b\"}]", "StorageJsonParser: Invalid JSON response."},
        {"{\"hash\":\"a\"}", "StorageJsonParser: Invalid JSON response."},
        {"[{}]", "Key \"hash\" not found"},
        {"[{\"hash\":1}]", nullptr},
        {"not json", nullptr},
        {"", nullptr},
    };
    for (const auto& c : hashCases)
    {
        // The exception is caught by hand because its status and text are checked as well as its
        // type.
        try
        {
            StorageJsonParser::toHash(c.body);
            ADD_FAILURE() << c.body;
        }
        catch (const Exception& e)
        {
            EXPECT_EQ(-2, e.getStatus()) << c.body;
            if (c.message)
            {
                EXPECT_EQ(c.message, std::string(e.what())) << c.body;
            }
        }
    }
    // In order: no "result", a "result" that is no array, an account without states, a value that
    // is a number, an entry without an account id, and an entry with two states. An account may
    // appear in two entries, as above, but a single entry may not hold two states.
    const char* accountCases[] = {"{}", "{\"result\":{}}", "{\"result\":[{\"accountId\":\"a\",\"states\":[]}]}",
        "{\"result\":[{\"accountId\":\"a\",\"states\":[{\"value\":1}]}]}",
        "{\"result\":[{\"states\":[{\"value\":\"1\"}]}]}",
        "{\"result\":[{\"accountId\":\"a\",\"states\":[{\"value\":\"1\"},{\"value\":\"2\"}]}]}"};
    for (const char* body : accountCases)
    {
        try
        {
            StorageJsonParser::toAccountValueMap(body);
            ADD_FAILURE() << body;
        }
        catch (const Exception& e)
        {
            EXPECT_EQ(-2, e.getStatus()) << body;
        }
    }
}

// A session of a given account id, as the server hands ids out.
class StorageTestsAccount : public IdentitySessionBase
{
public:
    explicit StorageTestsAccount(std::string id)
        : m_id(std::move(id))
    {
    }
    // Just enough of a session for cacheFileName: both ids are the string passed in, and headers
    // and token stay empty.
    std::vector<std::string> getRequestHeaders() const override { return {}; }
    std::string getAccountId() const override { return m_id; }
    std::string getSharedAccountId() const override { return m_id; }
    std::string getAccessTokenString() const override { return ""; }
    const IdentitySessionParameters& getParams() const override { return m_params; }

private:
    std::string m_id;
    // A member because getParams returns it by reference.
    IdentitySessionParameters m_params;
};

// Against the backend program over real HTTP, one process for the test program, its state in
// SQLite.
const auto* const s_StorageTestsBackend = ::testing::AddGlobalTestEnvironment(new plat::testing::BackendEnvironment);

// Callbacks fill the three optionals through the captured fixture, and an empty optional means
// that this outcome has not been reported. The helpers wait on them, so a test reads as if the
// requests were synchronous.
class StorageTests : public testing::CloudFixture
{
protected:
    StorageTests()
        : CloudFixture(plat::testing::CloudServicesFake::Mode::Process)
    {
    }
    std::shared_ptr<Session> session;
    std::optional<Storage::ErrorCode> failure;
    std::optional<std::string> written;
    std::optional<std::string> read;

    void SetUp() override
    {
        CloudFixture::SetUp();
        session = std::make_shared<Session>(Parameters());
        bool done = false;
        // Both callbacks set done, so a refused registration ends the wait at once and shows up as
        // an empty account id below.
        session->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        ASSERT_FALSE(session->getAccountId().empty());
    }
    void TearDown() override
    {
        // The session is made after the base class has set up and is dropped before the base class
        // tears down, so it does not outlive what the base provides.
        session.reset();
        CloudFixture::TearDown();
    }
    Storage::SetCallback OnWritten()
    {
        return [this](const std::string& key) { written = key; };
    }
    Storage::GetCallback OnRead()
    {
        return [this](const std::string&, const std::string& value) { read = value; };
    }
    Storage::ErrorCallback OnFailure()
    {
        return [this](const std::string&, Storage::ErrorCode code) { failure = code; };
    }
    // An outcome left over from an earlier request would end the wait of the next one at once,
    // with the wrong answer.
    void Reset()
    {
        failure.reset();
        written.reset();
        read.reset();
    }
    // Starts the write, waits for its outcome and returns whether it succeeded; the code of a
    // failure stays in `failure`. A conflict that was resolved and written again counts as one
    // successful write.
    bool Write(Storage& storage, const std::string& key, const std::string& value,
        const Storage::ConflictCallback& onConflict = nullptr, Storage::UploadMode mode = Storage::SdkV2)
    {
        Reset();
        storage.set(key, value, OnWritten(), OnFailure(), onConflict, mode);
        EXPECT_TRUE(PumpUntil([this] { return written.has_value() || failure.has_value(); }));
        return written.has_value();
    }
    // Gives nothing after a failure, whose code is then in `failure`, so a failed read differs
    // from one that found an empty value.
    std::optional<std::string> Read(Storage& storage, const std::string& key)
    {
        Reset();
        storage.get(key, OnRead(), OnFailure());
        EXPECT_TRUE(PumpUntil([this] { return read.has_value() || failure.has_value(); }));
        return read;
    }
    // Takes the built key, prefix and escapes included, because the file is keyed by it. The file
    // name is put together by hand here, which equals the result of cacheFileName as long as the
    // account id holds nothing to escape.
    std::string CachedHash(const std::string& builtKey)
    {
        return Storage::Impl::loadHash("vantor_storage_hashes_" + session->getAccountId(), builtKey);
    }
};

TEST_F(StorageTests, KeysAreEscapedAndPrefixedByScope)
{
    Storage verbatim(session, Storage::Verbatim);
    Storage mine(session);
    Storage escaped(session, Storage::Escaped);
    Storage::Impl verbatimImpl(session, Storage::Verbatim);
    Storage::Impl mineImpl(session, Storage::MyClient);
    Storage::Impl escapedImpl(session, Storage::Escaped);
    EXPECT_EQ("a/b c", verbatimImpl.buildKey("a/b c"));
    // The slash is byte 0x2F and the space 0x20, hence "_2F" and "_20"; the letters stay.
    EXPECT_EQ("a_2Fb_20c", escapedImpl.buildKey("a/b c"));
    EXPECT_EQ("[my]/[client]/a_2Fb_20c", mineImpl.buildKey("a/b c"));
    EXPECT_EQ("[my]/[client]/level_2D1", mineImpl.buildKey("level-1"));
    // The underscore is escaped too, as "_5F", so a caller's own "_2F" cannot be taken for an
    // escaped slash. A character outside ASCII is escaped byte by byte, here as the UTF-8 bytes C3
    // and A9.
    EXPECT_EQ("x_5Fy_C3_A9", escapedImpl.buildKey("x_y\xC3\xA9"));
    EXPECT_THROW(Storage(nullptr), Exception);
}

TEST_F(StorageTests, AValueOfNoOrAnUnknownEncodingNameIsReadAsCompressedAndOnlySDKv1AsIs)
{
    const Storage::Impl impl(session, Storage::MyClient);
    const std::string packed = impl.applyStorageUploadMode("level 3", "SDKv2");
    EXPECT_NE("level 3", packed);
    // Compressing the same text twice gives the same bytes, which lets the two results be compared
    // directly.
    EXPECT_EQ(packed, impl.applyStorageUploadMode("level 3", ""));
    EXPECT_EQ("level 3", impl.applyStorageUploadMode("level 3", "SDKv1"));
    // The name is matched by case: "sdkv1" is not "SDKv1" and is therefore read as compressed,
    // like an empty name.
    for (const char* name : {"", "SDKv2", "sdkv1"})
        EXPECT_EQ("level 3", impl.revertStorageUploadMode(packed, name)) << name;
    EXPECT_EQ(packed, impl.revertStorageUploadMode(packed, "SDKv1"));
    try
    {
        // Plain text under an empty name is taken for packed data, and failing to unpack it has to
        // throw instead of handing back the text.
        impl.revertStorageUploadMode("level 3", "");
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_EQ(-2, e.getStatus());
    }
}

// Follows a key through two writes: the first sends an empty hash, its answer supplies one, and
// the second write sends that one.
TEST_F(StorageTests, WritesCarryTheCachedHashAndReadsDecodeWhatWasWritten)
{
    Storage storage(session);
    ASSERT_TRUE(Write(storage, "progress", "level 3 of 10"));
    auto sent = backend.RequestsTo("/storage/1.0/state");
    ASSERT_EQ(1u, sent.size());
    EXPECT_NE(std::string::npos, sent[0].body.find("&hash=&force=false")) << sent[0].body;
    const std::string stored = backend.StoredValue(session->getAccountId(), "[my]/[client]/progress");
    EXPECT_EQ("SDKv2", backend.StoredEncoding(session->getAccountId(), "[my]/[client]/progress"));
    // Decoding with liblzma instead of the service's own code catches an encoder and decoder that
    // agree with each other but not with the format.
    EXPECT_EQ("level 3 of 10", storageTestsInflate(stored));
    // Read before the second write, because a successful write stores the hash from its own
    // answer.
    const std::string hash = CachedHash("[my]/[client]/progress");
    EXPECT_FALSE(hash.empty());

    ASSERT_TRUE(Write(storage, "progress", "level 4 of 10"));
    // The "&" after the hash makes the match cover the whole field and not just its beginning.
    EXPECT_NE(std::string::npos, backend.RequestsTo("/storage/1.0/state").back().body.find("&hash=" + hash + "&"));
    EXPECT_EQ("level 4 of 10", Read(storage, "progress"));

    ASSERT_TRUE(Write(storage, "plain", "as is", nullptr, Storage::SdkV1));
    EXPECT_EQ("as is", backend.StoredValue(session->getAccountId(), "[my]/[client]/plain"));
    // Reading takes no upload mode: the encoding stored beside the value decides how it is
    // decoded, so both modes can live side by side in one account.
    EXPECT_EQ("as is", Read(storage, "plain"));
    EXPECT_TRUE(backend.Problems().empty());
}

// Covers requests refused on the device, then the codes made from the server's status, then
// answers of status 200 with unusable content.
TEST_F(StorageTests, RefusedAndEmptyRequestsReportTheirCodes)
{
    Storage storage(session);
    Reset();
    storage.set("", "v", OnWritten(), OnFailure(), nullptr);
    // The error travels through the event queue even when no request is sent, so a caller is not
    // called back while still inside set.
    EXPECT_FALSE(failure.has_value()) << "posted, not called inside";
    ASSERT_TRUE(PumpUntil([this] { return failure.has_value(); }));
    EXPECT_EQ(Storage::BadRequest, failure);
    EXPECT_FALSE(Write(storage, "key", ""));
    EXPECT_EQ(Storage::BadRequest, failure);
    EXPECT_FALSE(Read(storage, "").has_value());
    EXPECT_EQ(Storage::BadRequest, failure);
    // An empty key or value is refused before a request is made, for reads and writes alike.
    EXPECT_TRUE(backend.RequestsTo("/storage/1.0/state").empty());

    // No override is in place here, so the backend's own answer for an unknown key is tested.
    EXPECT_FALSE(Read(storage, "never-written").has_value());
    EXPECT_EQ(Storage::NotFound, failure);
    // Status 204 counts as Other although it is a success status. The last two rows have status
    // 200, one with no state in the body and one whose value does not unpack.
    const struct
    {
        int status;
        const char* body;
        Storage::ErrorCode code;
    } cases[] = {{400, "{}", Storage::BadRequest}, {204, "", Storage::Other}, {500, "{}", Storage::Other},
        {200, "[]", Storage::InvalidResponse}, {200, "[{\"hash\":\"h9\",\"value\":\"not lzma\"}]", Storage::InvalidResponse}};
    for (const auto& c : cases)
    {
        // The last argument is the number of requests the override answers, so the next case
        // starts without it.
        backend.Override("GET", "/storage/1.0/state", c.status, c.body, 1);
        EXPECT_FALSE(Read(storage, "k").has_value());
        EXPECT_EQ(c.code, failure) << c.status << " " << c.body;
        LiftRateLimits();
    }
    EXPECT_EQ("h9", CachedHash("[my]/[client]/k")) << "the hash is kept though the value did not decode";
    // A write answered with 200 but without a state is a failure too, and it must leave the cached
    // "h9" as it was.
    backend.Override("POST", "/storage/1.0/state", 200, "[]", 1);
    EXPECT_FALSE(Write(storage, "k", "v"));
    EXPECT_EQ(Storage::InvalidResponse, failure);
    EXPECT_EQ("h9", CachedHash("[my]/[client]/k"));
}

// A conflict runs through four steps: the refused write, a read of the server's state, the
// callback, and a write with force. The test checks what each step passes to the next.
TEST_F(StorageTests, AConflictingWriteIsResolvedThroughTheCallbackAndForced)
{
    Storage storage(session);
    ASSERT_TRUE(Write(storage, "coins", "100"));
    const std::string builtKey = "[my]/[client]/coins";
    // Changing the stored value gives it another hash, so the one cached on this device is out of
    // date and the next unforced write is refused.
    backend.WriteFromOtherDevice(session->getAccountId(), builtKey, "250", "SDKv1");

    std::vector<std::string> asked;
    // The local value is the 120 of this call and not the 100 written before; the server's 250
    // arrives decoded. The callback keeps 120 + 250 = 370.
    ASSERT_TRUE(Write(storage, "coins", "120", [&](const std::string& key, const std::string& local, const std::string& server) {
        asked = {key, local, server};
        return std::to_string(std::stoi(local) + std::stoi(server));
    }));
    // The callback gets the key as the caller wrote it, without prefix.
    EXPECT_EQ((std::vector<std::string> {"coins", "120", "250"}), asked);
    // The forced write uses the mode of the call, SdkV2, although the server's value was stored as
    // "SDKv1".
    EXPECT_EQ("370", storageTestsInflate(backend.StoredValue(session->getAccountId(), builtKey)));
    const auto writes = backend.RequestsTo("/storage/1.0/state");
    EXPECT_NE(std::string::npos, writes.back().body.find("force=true"));

    backend.WriteFromOtherDevice(session->getAccountId(), builtKey, "1", "SDKv1");
    // Without a callback nobody can choose a value, so the write ends with Conflict and the server
    // keeps its "1".
    EXPECT_FALSE(Write(storage, "coins", "5"));
    EXPECT_EQ(Storage::Conflict, failure) << "no conflict callback";

    // Keeping the server's value still forces a write of it, with the hash its read stored.
    const auto hashSent = [](const std::string& body) {
        // Steps over the six characters of "&hash=": "&hash=ab&force=true" gives "ab", and an
        // empty field gives "".
        const std::size_t from = body.find("&hash=") + 6;
        return body.substr(from, body.find("&force=", from) - from);
    };
    // The failed write above left the outdated hash in the cache, so this one is refused as well
    // and reaches the callback.
    ASSERT_TRUE(Write(storage, "coins", "7", [](const std::string&, const std::string&, const std::string& server) { return server; }));
    // The callback's "1" is stored and not the 7. It is packed now, since it was written again and
    // not just left in place.
    EXPECT_EQ("1", storageTestsInflate(backend.StoredValue(session->getAccountId(), builtKey)));
    std::vector<std::string> bodies;
    // The read between the two writes goes to the same path, so the requests are filtered by
    // method. The last two posts are then the refused write and the forced one.
    for (const auto& request : backend.RequestsTo("/storage/1.0/state"))
        if (request.method == "POST")
            bodies.push_back(request.body);
    ASSERT_GE(bodies.size(), 2u);
    const std::string& refused = bodies[bodies.size() - 2];
    const std::string& forced = bodies.back();
    EXPECT_NE(std::string::npos, refused.find("force=false"));
    EXPECT_NE(std::string::npos, forced.find("force=true"));
    EXPECT_FALSE(hashSent(forced).empty());
    EXPECT_NE(hashSent(refused), hashSent(forced)) << "the read's hash goes with the forced write";
}

TEST_F(StorageTests, AConflictIsResolvedOnceAndAFailedReadEndsTheWrite)
{
    Storage storage(session);
    ASSERT_TRUE(Write(storage, "gems", "1"));
    // A readStatus of 0 lets the backend answer the read itself. In the first row the forced write
    // is refused as well: the callback is not asked again and the write ends with Conflict. In the
    // other rows the read fails, so the callback is not asked at all and the read's own code is
    // reported, not Conflict.
    const struct
    {
        int writeRefusals;
        int readStatus;
        int resolutions;
        Storage::ErrorCode code;
    } cases[] = {
        {2, 0, 1, Storage::Conflict},
        {1, 500, 0, Storage::Other},
        {1, 400, 0, Storage::BadRequest},
    };
    for (const auto& c : cases)
    {
        backend.Override("POST", "/storage/1.0/state", 409, "{}", c.writeRefusals);
        if (c.readStatus)
            backend.Override("GET", "/storage/1.0/state", c.readStatus, "{}", 1);
        int resolutions = 0;
        EXPECT_FALSE(Write(storage, "gems", "2", [&](const std::string&, const std::string& local, const std::string&) {
            ++resolutions;
            return local;
        }));
        EXPECT_EQ(c.code, failure) << c.writeRefusals << " " << c.readStatus;
        EXPECT_EQ(c.resolutions, resolutions) << c.writeRefusals << " " << c.readStatus;
        // Removes overrides that a case did not use up; otherwise they would answer the requests
        // of the next one.
        backend.ClearOverrides();
        LiftRateLimits();
    }
}

// An empty result from the callback accepts the deletion, and any other result creates the key
// again. Both are tried on the same key.
TEST_F(StorageTests, AKeyDeletedOnTheServerStaysDeletedWhenTheResolverSaysSo)
{
    Storage storage(session);
    ASSERT_TRUE(Write(storage, "gone", "v1"));
    const std::string builtKey = "[my]/[client]/gone";
    // The hash of "v1" is still cached on the device after this, so the write of "v2" is refused
    // as a conflict.
    backend.DeleteStored(session->getAccountId(), builtKey);
    // Starts as "unset" so that an empty string handed to the callback can be told from a callback
    // that did not run.
    std::string serverValue = "unset";
    // Write returns true although "v2" is stored nowhere: accepting the deletion counts as
    // success.
    ASSERT_TRUE(Write(storage, "gone", "v2", [&](const std::string&, const std::string&, const std::string& server) {
        serverValue = server;
        return std::string();
    }));
    EXPECT_EQ("", serverValue);
    // The cached hash has to go along with the value, or the next write of this key would send it
    // and be refused again.
    EXPECT_EQ("", CachedHash(builtKey));
    EXPECT_EQ("", backend.StoredValue(session->getAccountId(), builtKey));
    EXPECT_TRUE(Logged("Resolved value is empty, deleting local key"));

    ASSERT_TRUE(Write(storage, "gone", "v3"));
    // With no hash cached the key counts as new, and an unforced write of "v3" goes through
    // without a callback.
    EXPECT_NE(std::string::npos, backend.RequestsTo("/storage/1.0/state").back().body.find("&hash=&force=false"));
    backend.DeleteStored(session->getAccountId(), builtKey);
    // This time the resolver returns "v4" + "!", which is not empty, so the forced write puts the
    // key back.
    ASSERT_TRUE(Write(storage, "gone", "v4", [](const std::string&, const std::string& local, const std::string&) {
        return local + "!";
    }));
    EXPECT_EQ("v4!", storageTestsInflate(backend.StoredValue(session->getAccountId(), builtKey)));
}

TEST_F(StorageTests, ValuesOfSeveralAccountsAtOnce)
{
    Storage storage(session);
    backend.WriteFromOtherDevice("friend-b", "[my]/[client]/score", "7", "SDKv1");
    // This value is packed and the one of "friend-b" is plain, so a single answer mixes both
    // encodings and each value has to be decoded by its own.
    backend.WriteFromOtherDevice(
        "friend-a", "[my]/[client]/score", util::Base64::encode(Compression::compress("9")), "SDKv2");
    std::optional<std::map<std::string, std::string>> values;
    // "friend-b" is listed twice and "nobody" has no value. The result holds "friend-b" once and
    // leaves "nobody" out instead of mapping it to an empty string.
    storage.get(
        {"friend-b", "friend-a", "nobody", "friend-b"}, "score",
        [&](const std::string&, const std::map<std::string, std::string>& found) { values = found; }, OnFailure());
    ASSERT_TRUE(PumpUntil([&] { return values.has_value() || failure.has_value(); }));
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ((std::map<std::string, std::string> {{"friend-a", "9"}, {"friend-b", "7"}}), *values);
    // The ids go out in the caller's order with the duplicate kept, and the key goes out in its
    // built form.
    EXPECT_EQ("{\"accountIds\":[\"friend-b\",\"friend-a\",\"nobody\",\"friend-b\"],\"keys\":[\"[my]/[client]/score\"]}",
        backend.RequestsTo("states/query").back().body);

    Reset();
    storage.get(std::vector<std::string>(), "score", nullptr, OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return failure.has_value(); }));
    EXPECT_EQ(Storage::BadRequest, failure);
    Reset();
    // The state names no encoding, so "@@" is taken for packed data; it cannot be unpacked and the
    // request fails.
    backend.Override("POST", "states/query", 200, "{\"result\":[{\"accountId\":\"a\",\"states\":[{\"value\":\"@@\"}]}]}", 1);
    storage.get(
        {"a"}, "score", [&](const std::string&, const std::map<std::string, std::string>& found) { values = found; },
        OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return failure.has_value(); }));
    EXPECT_EQ(Storage::InvalidResponse, failure);
}

TEST_F(StorageTests, AReadStoresTheServersHashWithOrWithoutACallerAndAnswersWithTheCallersKey)
{
    Storage storage(session);
    const std::string builtKey = "[my]/[client]/level_2F1";
    ASSERT_TRUE(Write(storage, "level/1", "abc"));
    // Kept for the end of the test, where reads answered by the backend itself have to bring this
    // hash back.
    const std::string serverHash = CachedHash(builtKey);
    ASSERT_FALSE(serverHash.empty());

    // Nobody to hear the value: the hash is stored all the same, a bad answer still reported.
    backend.Override("GET", "/storage/1.0/state", 200, "[{\"hash\":\"h-unheard\",\"value\":\"x\",\"encoding\":\"SDKv1\"}]", 1);
    Reset();
    storage.get("level/1", nullptr, OnFailure());
    // Success has no callback here, so the cache file is the one place where the end of the read
    // can be seen.
    ASSERT_TRUE(PumpUntil([&] { return CachedHash(builtKey) == "h-unheard"; }));
    // Leaves time for a late error to arrive before its absence is checked.
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(failure.has_value());
    backend.Override("GET", "/storage/1.0/state", 200, "[]", 1);
    storage.get("level/1", nullptr, OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return failure.has_value(); }));
    EXPECT_EQ(Storage::InvalidResponse, failure);

    // A missing value leaves the stored hash alone.
    backend.Override("GET", "/storage/1.0/state", 404, "{}", 1);
    EXPECT_FALSE(Read(storage, "level/1").has_value());
    EXPECT_EQ(Storage::NotFound, failure);
    EXPECT_EQ("h-unheard", CachedHash(builtKey));
    LiftRateLimits();

    // Two reads at once: one answer each, with the key as the caller wrote it.
    std::vector<std::pair<std::string, std::string>> answers;
    Reset();
    // Both reads start before the queue is pumped, so they are under way together.
    for (int i = 0; i < 2; ++i)
        storage.get(
            "level/1", [&](const std::string& key, const std::string& value) { answers.emplace_back(key, value); },
            OnFailure());
    ASSERT_TRUE(PumpUntil([&] { return answers.size() >= 2 || failure.has_value(); }));
    // The wait above ends at the second answer; pumping on would bring a third one to light.
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>> {{"level/1", "abc"}, {"level/1", "abc"}}), answers);
    EXPECT_FALSE(failure.has_value());
    // These reads had no override, so the server's real hash has replaced "h-unheard".
    EXPECT_EQ(serverHash, CachedHash(builtKey));
}

TEST_F(StorageTests, AnAccountsReadReportsRefusalsAndIsSilentWithoutAListener)
{
    Storage storage(session);
    Reset();
    // The key is empty, which is refused although three accounts are given. The number of accounts
    // is logged for a refused call too.
    storage.get({"a", "b", "c"}, "", nullptr, OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return failure.has_value(); }));
    EXPECT_EQ(Storage::BadRequest, failure);
    EXPECT_TRUE(Logged("getFromAccounts: accountIds size : 3"));
    Reset();
    storage.get(std::vector<std::string>(), "score", nullptr, OnFailure());
    ASSERT_TRUE(PumpUntil([this] { return failure.has_value(); }));
    EXPECT_TRUE(Logged("getFromAccounts: accountIds size : 0"));
    // Neither the empty key nor the empty account list led to a request.
    EXPECT_TRUE(backend.RequestsTo("states/query").empty());

    // A bad answer that nobody would hear is not read at all.
    backend.Override("POST", "states/query", 200, "not json", 1);
    Reset();
    storage.get({"a"}, "score", nullptr, OnFailure());
    // Neither callback is expected to run, so the wait looks for the request at the backend and
    // the pumping after it gives the answer time to be handled.
    ASSERT_TRUE(PumpUntil([this] { return !backend.RequestsTo("states/query").empty(); }));
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(failure.has_value());

    const struct
    {
        int status;
        Storage::ErrorCode code;
    } cases[] = {{409, Storage::Conflict}, {500, Storage::Other}, {404, Storage::NotFound}, {400, Storage::BadRequest}};
    for (const auto& c : cases)
    {
        backend.Override("POST", "states/query", c.status, "{}", 1);
        Reset();
        // An empty string in `read` marks a success. It ends the wait as well, so a wrongly
        // accepted status fails on the code below and not by running out of time.
        storage.get(
            {"a"}, "score", [this](const std::string&, const std::map<std::string, std::string>&) { read = ""; },
            OnFailure());
        ASSERT_TRUE(PumpUntil([this] { return failure.has_value() || read.has_value(); })) << c.status;
        EXPECT_EQ(c.code, failure) << c.status;
        LiftRateLimits();
    }
}

// The cache is a JSON file with a "hashes" object from built key to hash. Losing it costs no more
// than the remembered hashes, so unreadable content is logged and treated as empty.
TEST_F(StorageTests, ABrokenHashCacheBehavesAsEmptyAndIsReplaced)
{
    // No file yet: nothing cached, nothing logged, and the first hash makes the file.
    const std::string fresh = "vantor_storage_hashes_fresh-" + session->getAccountId();
    // A missing file is the normal state of a new account and is not logged as an error, unlike
    // the broken file further down.
    EXPECT_EQ("", Storage::Impl::loadHash(fresh, "k"));
    EXPECT_FALSE(Logged("Failed to load hash"));
    Storage::Impl::saveHash(fresh, "k", "h0");
    EXPECT_EQ("{\"hashes\":{\"k\":\"h0\"}}", storage::LocalStorage(fresh).content());
    EXPECT_EQ("h0", Storage::Impl::loadHash(fresh, "k"));

    const std::string file = "vantor_storage_hashes_" + session->getAccountId();
    {
        // The block ends this object before loadHash opens the same file.
        storage::LocalStorage cache(file);
        cache.setContent("not json");
    }
    EXPECT_EQ("", Storage::Impl::loadHash(file, "k"));
    EXPECT_TRUE(Logged("Failed to load hash"));
    // The broken text cannot be merged with, so the file is written anew with "h1" as its single
    // hash.
    Storage::Impl::saveHash(file, "k", "h1");
    EXPECT_TRUE(Logged("Failed to get hashes"));
    EXPECT_EQ("{\"hashes\":{\"k\":\"h1\"}}", storage::LocalStorage(file).content());
    {
        storage::LocalStorage cache(file);
        // "kept" stands for a member the service does not use; saving a hash has to carry it over.
        cache.setContent("{\"hashes\":{\"k\":\"h1\"},\"kept\":true}");
    }
    Storage::Impl::saveHash(file, "j", "h2");
    // "j" comes before "k" although it was added later: the names are written in sorted order.
    EXPECT_EQ("{\"hashes\":{\"j\":\"h2\",\"k\":\"h1\"},\"kept\":true}", storage::LocalStorage(file).content());
    Storage::Impl::deleteLocalKey(file, "k");
    EXPECT_TRUE(Logged("Key deleted from local cache"));
    // Deleting a key that is already gone does not throw and just logs another message.
    Storage::Impl::deleteLocalKey(file, "k");
    EXPECT_TRUE(Logged("Key not deleted because it doesn't exist in the local cache"));
}

TEST_F(StorageTests, AConflictCallbackThatDestroysTheServiceEndsTheWrite)
{
    // The rows cover three ways on from the callback: a forced write over a server value, a forced
    // write of a deleted key, and the removal of the cached hash when the result is empty. None of
    // them may be taken once the service is gone.
    const struct
    {
        const char* key;
        bool deletedOnServer;
        const char* resolved;
    } cases[] = {{"kept", false, "mine"}, {"reset", true, "mine"}, {"dropped", true, ""}};
    for (const auto& c : cases)
    {
        // Held by pointer so that the callback can destroy it in the middle of the write.
        auto storage = std::make_unique<Storage>(session);
        ASSERT_TRUE(Write(*storage, c.key, "100")) << c.key;
        const std::string builtKey = std::string("[my]/[client]/") + c.key;
        if (c.deletedOnServer)
            backend.DeleteStored(session->getAccountId(), builtKey);
        else
            backend.WriteFromOtherDevice(session->getAccountId(), builtKey, "250", "SDKv1");
        const std::string hashBefore = CachedHash(builtKey);
        bool asked = false;
        Reset();
        storage->set(c.key, "120", OnWritten(), OnFailure(),
            [&](const std::string&, const std::string&, const std::string&) {
                asked = true;
                // The service's own code is still on the stack below this call. When the callback
                // returns, that code has to find its lifetime pointer expired and leave without
                // touching a member.
                storage.reset();
                return std::string(c.resolved);
            });
        // The callback running is the one event to wait for, as neither success nor failure may be
        // reported after it.
        ASSERT_TRUE(PumpUntil([&] { return asked; })) << c.key;
        PumpFor(std::chrono::milliseconds(200));
        EXPECT_FALSE(written.has_value()) << c.key;
        EXPECT_FALSE(failure.has_value()) << c.key;
        for (const auto& sent : backend.RequestsTo("/storage/1.0/state"))
            EXPECT_EQ(std::string::npos, sent.body.find("force=true")) << c.key;
        // Checked for deleted keys alone: in the "kept" row the read stores the server's hash
        // before the callback runs, so the hash differs from the one noted earlier.
        if (c.deletedOnServer)
        {
            EXPECT_EQ(hashBefore, CachedHash(builtKey)) << c.key;
        }
    }
}

TEST_F(StorageTests, AServiceDestroyedWhileItsRequestIsInFlightReportsNothing)
{
    // One entry for each kind of request, since each brings its own answer handler that has to
    // notice that the service is gone.
    const std::function<void(Storage&)> starts[] = {
        [this](Storage& storage) { storage.set("k", "v", OnWritten(), OnFailure(), nullptr); },
        [this](Storage& storage) { storage.get("k", OnRead(), OnFailure()); },
        [this](Storage& storage) {
            storage.get(
                {"a"}, "k", [this](const std::string&, const std::map<std::string, std::string>&) { read = ""; },
                OnFailure());
        },
    };
    // With 150 ms of delay the request is still open when the service goes out of scope, and the
    // 300 ms of pumping below outlast the answer.
    backend.SetLatencyMilliseconds(150);
    for (const auto& start : starts)
    {
        Reset();
        {
            // The callbacks capture the fixture and not this object, so a late report would be
            // recorded and seen by the check below.
            Storage storage(session);
            start(storage);
        }
        PumpFor(std::chrono::milliseconds(300));
        EXPECT_FALSE(written.has_value() || read.has_value() || failure.has_value());
    }
}

TEST_F(StorageTests, TheHashCacheOfAnyAccountIdStaysOneFileOfTheAppDataFolder)
{
    const std::filesystem::path outside = std::filesystem::path(folder).parent_path();
    // Put unescaped behind the file name's prefix, "/../../x" would lead out of the folder to its
    // parent, which is where the loop looks for a stray file.
    const std::string escapee = std::filesystem::path(folder).filename().string() + "-escaped";
    // "/" becomes "%2F" and "\" becomes "%5C", while dots, dashes and underscores stay. Without
    // separators the ".." is just part of a longer name.
    const struct
    {
        std::string id;
        std::string fileName;
    } cases[] = {
        {"0f3a-b1_c.d", "vantor_storage_hashes_0f3a-b1_c.d"},
        {"/../../" + escapee, "vantor_storage_hashes_%2F..%2F..%2F" + escapee},
        {"..\\..\\" + escapee, "vantor_storage_hashes_..%5C..%5C" + escapee},
        {"a/b", "vantor_storage_hashes_a%2Fb"},
    };
    for (const auto& c : cases)
    {
        const StorageTestsAccount account(c.id);
        const std::string file = Storage::Impl::cacheFileName(&account);
        EXPECT_EQ(c.fileName, file) << c.id;
        // Really writes the file, because the name alone does not show where the file ends up on
        // disk.
        Storage::Impl::saveHash(file, "k", "h-" + c.id);
        EXPECT_EQ("h-" + c.id, Storage::Impl::loadHash(file, "k")) << c.id;
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(folder) / c.fileName)) << c.id;
        EXPECT_FALSE(std::filesystem::exists(outside / escapee)) << c.id;
    }
    // Clears away what a failing run would have left outside the test folder; when nothing is
    // there, remove just returns false.
    std::filesystem::remove(outside / escapee);
}
}
}
