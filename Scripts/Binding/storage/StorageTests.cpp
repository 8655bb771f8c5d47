/*
 * Runs the Storage proxy against the cloud fixture's backend through writes, reads, conflicts,
 * refused calls and disposal at awkward moments. Every test starts with a newly registered
 * session, and answers arrive through callbacks, so a test issues a request and then pumps until a
 * captured variable changes. Write and Read wrap that cycle, and Read uses a separate storage so
 * that a value is checked apart from the proxy that wrote it. The pending counts show whether an
 * answered, refused or throwing request leaves a registration behind.
 */
#include "Scripts/Binding/storage/Storage.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/IdentitySessionBase.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
// Holds the session that the tests build their storages on. Storages are locals of a test or a
// helper, so they are gone before TearDown releases the session.
class StorageProxy : public mln::testing::CloudFixture
{
protected:
    std::unique_ptr<Session> session;

    void SetUp() override
    {
        CloudFixture::SetUp();
        session = std::make_unique<Session>(Parameters());
        bool registered = false;
        // Success and failure both end the wait; the check for an empty player id then catches a
        // registration that failed.
        session->RegisterPlayer([&] { registered = true; }, [&](std::int32_t) { registered = true; });
        ASSERT_TRUE(PumpUntil([&] { return registered; }));
        ASSERT_FALSE(session->PlayerId().empty());
    }
    void TearDown() override
    {
        // The session was made from the fixture's parameters, so it is released before the base
        // class tears its own state down.
        session.reset();
        CloudFixture::TearDown();
    }
    std::string AccountId() const { return session->Identity()->getAccountId(); }
    // The value stored under the key, read through a storage of its own; "?" when the read failed.
    std::string Read(const std::string& key)
    {
        // The reader has to live until the pumping is over, since a dropped storage does not
        // deliver its answers.
        Storage reader(*session);
        std::optional<std::string> read;
        reader.Get(
            key, [&](const std::string&, const std::string& value) { read = value; },
            [&](const std::string&, Storage::ErrorCode) { read = "?"; });
        // A read that never answers gives "?" as well, so a timeout looks the same as a failure to
        // the caller.
        return PumpUntil([&] { return read.has_value(); }) ? *read : "?";
    }
    // Returns true only for a write answered as stored; a failure or a timeout gives false. The
    // resolver is passed on unchanged, so each test decides how a conflict ends.
    bool Write(Storage& storage, const std::string& key, const std::string& value, const Storage::ConflictCallback& resolve)
    {
        std::optional<bool> written;
        storage.Set(
            key, value, [&](const std::string&) { written = true; }, [&](const std::string&, Storage::ErrorCode) { written = false; },
            resolve);
        return PumpUntil([&] { return written.has_value(); }) && *written;
    }
};

const Storage::ConflictCallback kKeepLocal = [](const std::string&, const std::string& local, const std::string&) { return local; };

// A value stored through the proxy reads back through a new one; a proxy dropped while its
// requests are in flight hears none of their answers.
TEST_F(StorageProxy, AStoredValueReadsBackAndADroppedProxyHearsNothing)
{
    std::vector<std::string> heard;
    // Failures go into the same list as successes, so an unexpected one shows up in the
    // comparisons with its key and code.
    const auto failed = [&](const std::string& key, Storage::ErrorCode code) {
        heard.push_back("failed " + key + " " + std::to_string(code));
    };
    {
        Storage storage(*session);
        storage.Set(
            "progress", "level 3", [&](const std::string& key) { heard.push_back("stored " + key); }, failed, kKeepLocal);
        ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
        // The registration must already be gone once the answer has been heard, while the storage
        // itself is still alive.
        EXPECT_EQ(0u, storage.PendingCallbackCount());
    }
    {
        Storage storage(*session);
        storage.Get(
            "progress", [&](const std::string& key, const std::string& value) { heard.push_back("read " + key + " " + value); }, failed);
        // The list already holds the entry from the write, so the read has answered once there are
        // two.
        ASSERT_TRUE(PumpUntil([&] { return heard.size() > 1; }));
    }
    EXPECT_EQ((std::vector<std::string> {"stored progress", "read progress level 3"}), heard);

    auto dropped = std::make_unique<Storage>(*session);
    dropped->Set(
        "progress", "level 4", [&](const std::string&) { heard.push_back("late stored"); }, failed, kKeepLocal);
    dropped->Get(
        "progress", [&](const std::string&, const std::string&) { heard.push_back("late read"); }, failed);
    // Nothing has been pumped since the two requests were made, so both are still registered when
    // the proxy is dropped.
    EXPECT_EQ(2u, dropped->PendingCallbackCount());
    dropped.reset();
    // Gives late answers time to arrive. The list must keep its two earlier entries, with neither
    // a late success nor a failure added.
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(2u, heard.size());
}

// The forms without a scope or an upload mode store under the player's client prefix with the
// current encoding; the explicit ones pass theirs on.
TEST_F(StorageProxy, TheShortFormsWriteForTheClientScopeWithTheCurrentEncoding)
{
    // In both rows the space of "best time" is stored as "_20". The first row leaves out scope and
    // mode and expects the client prefix; the second names both and expects the bare key with the
    // older encoding.
    const struct
    {
        std::optional<Storage::Scope> scope;
        std::optional<Storage::UploadMode> mode;
        const char* storedKey;
        const char* encoding;
    } cases[] = {
        {std::nullopt, std::nullopt, "[my]/[client]/best_20time", "SDKv2"},
        {Storage::Escaped, Storage::SdkV1, "best_20time", "SDKv1"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.storedKey);
        std::unique_ptr<Storage> storage = entry.scope ? std::make_unique<Storage>(*session, *entry.scope) : std::make_unique<Storage>(*session);
        std::optional<bool> written;
        const auto stored = [&](const std::string&) { written = true; };
        const auto failed = [&](const std::string&, Storage::ErrorCode) { written = false; };
        // The call without a mode is a form of its own and has to be made as such; passing a
        // default mode here would leave it untested.
        if (entry.mode)
            storage->Set("best time", "42", stored, failed, kKeepLocal, *entry.mode);
        else
            storage->Set("best time", "42", stored, failed, kKeepLocal);
        ASSERT_TRUE(PumpUntil([&] { return written.has_value(); }));
        EXPECT_TRUE(*written);
        // The encoding is looked up under the expected stored key, so this one check covers both
        // the key's form and the mode.
        EXPECT_EQ(entry.encoding, backend.StoredEncoding(AccountId(), entry.storedKey));
    }
}

// A conflict asks the write's callback for the value to keep while the write stays registered;
// the write's own answer then ends it. A resolver that throws keeps the value being written.
TEST_F(StorageProxy, AConflictKeepsTheResolvedValueAndTheWriteWaitsForItsAnswer)
{
    const std::string builtKey = "[my]/[client]/coins";
    Storage storage(*session, Storage::MyClient);
    ASSERT_TRUE(Write(storage, "coins", "100", kKeepLocal));
    // Changes the stored value behind the storage's back, so that its next write of this key runs
    // into a conflict.
    backend.WriteFromOtherDevice(AccountId(), builtKey, "250", "SDKv1");
    std::vector<std::string> asked;
    size_t pendingWhileAsked = 0;
    // The resolver gets 120 as the local value and 250 as the server's, and answers 370. It also
    // notes the pending count while it runs, which must be 1 because the write has not been
    // answered yet.
    ASSERT_TRUE(Write(storage, "coins", "120", [&](const std::string& key, const std::string& local, const std::string& server) {
        asked = {key, local, server};
        pendingWhileAsked = storage.PendingCallbackCount();
        return std::to_string(std::stoi(local) + std::stoi(server));
    }));
    EXPECT_EQ((std::vector<std::string> {"coins", "120", "250"}), asked);
    EXPECT_EQ(1u, pendingWhileAsked);
    EXPECT_EQ(0u, storage.PendingCallbackCount());
    EXPECT_EQ("370", Read("coins"));

    // In the second conflict the server holds 1 and the write carries 7. The resolver throws, so
    // reading back 7 shows that the local value won and that the write still completed.
    backend.WriteFromOtherDevice(AccountId(), builtKey, "1", "SDKv1");
    EXPECT_TRUE(Write(storage, "coins", "7", [](const std::string&, const std::string&, const std::string&) -> std::string {
        throw std::runtime_error("script failure");
    }));
    EXPECT_EQ("7", Read("coins"));
    EXPECT_EQ(0u, storage.PendingCallbackCount());
}

TEST_F(StorageProxy, AReadOverAccountsAnswersTheirValuesAndAThrowingCallbackIsStillForgotten)
{
    Storage storage(*session);
    ASSERT_TRUE(Write(storage, "name", "Ada", kKeepLocal));
    std::optional<std::map<std::string, std::string>> values;
    // The list of accounts selects the form that answers with a map from account to value, even
    // for a single account.
    storage.Get(
        {AccountId()}, "name", [&](const std::string&, const std::map<std::string, std::string>& read) { values = read; },
        [&](const std::string&, Storage::ErrorCode code) { ADD_FAILURE() << code; });
    ASSERT_TRUE(PumpUntil([&] { return values.has_value(); }));
    EXPECT_EQ((std::map<std::string, std::string> {{AccountId(), "Ada"}}), *values);

    bool threw = false;
    storage.Get(
        "name",
        [&](const std::string&, const std::string&) {
            threw = true;
            // The flag is set before the throw, so the test can see that the callback ran. The
            // exception must neither escape the pumping nor keep the registration alive.
            throw std::runtime_error("script failure");
        },
        [](const std::string&, Storage::ErrorCode) {});
    ASSERT_TRUE(PumpUntil([&] { return threw; }));
    EXPECT_EQ(0u, storage.PendingCallbackCount());
}

// A script that drops its storage inside the storage's own answer: the native storage, still
// running below the callback, goes only after the answer, and the next write of a new storage works.
TEST_F(StorageProxy, AStorageDisposedInsideItsOwnAnswerIsDeletedAfterTheAnswer)
{
    auto storage = std::make_unique<Storage>(*session);
    bool stored = false;
    // The callbacks capture the owning pointer by reference, which lets the success callback
    // destroy the storage that is calling it. A failure would end the wait too, but would leave
    // the pointer set and fail the null check below.
    storage->Set(
        "inside", "1",
        [&](const std::string&) {
            stored = true;
            storage.reset();
        },
        [&](const std::string&, Storage::ErrorCode) { stored = true; }, kKeepLocal);
    ASSERT_TRUE(PumpUntil([&] { return stored; }));
    EXPECT_EQ(nullptr, storage);
    // Gives the postponed deletion time to run before the value is read and the callback table is
    // counted.
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ("1", Read("inside"));
    // This count is of the whole table rather than one storage, because the storage that made the
    // request no longer exists.
    EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
}

TEST_F(StorageProxy, RefusedRequestsKeepNothingAndADisposedStorageHearsNothing)
{
    Storage storage(*session);
    int heard = 0;
    auto set = [&](const std::string&) { ++heard; };
    auto get = [&](const std::string&, const std::string&) { ++heard; };
    auto failed = [&](const std::string&, Storage::ErrorCode) { ++heard; };
    // A missing success, conflict or failure callback is refused with a throw, and the count
    // afterwards shows that nothing was registered for the refused calls.
    EXPECT_THROW(storage.Set("k", "v", nullptr, failed, kKeepLocal), ArgumentError);
    EXPECT_THROW(storage.Set("k", "v", set, failed, nullptr, Storage::SdkV1), ArgumentError);
    EXPECT_THROW(storage.Get("k", get, nullptr), ArgumentError);
    EXPECT_EQ(0u, storage.PendingCallbackCount());
    // Disposing twice must be harmless. Later requests throw, while the pending count can still be
    // asked for and is zero.
    storage.Dispose();
    storage.Dispose();
    EXPECT_THROW(storage.Get("k", get, failed), ObjectDisposedError);
    EXPECT_EQ(0u, storage.PendingCallbackCount());
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(0, heard);

    // An empty session is refused by the export instead of a storage that throws at once.
    try
    {
        Storage none {std::shared_ptr<mln::IdentitySessionBase>()};
        ADD_FAILURE() << "an empty session was taken";
    }
    catch (const ArgumentNullError& error)
    {
        EXPECT_STREQ("Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >", error.what());
    }
    EXPECT_THROW(Storage::OnDataSetCallback(nullptr, "k"), ArgumentNullError);
    // The errors above reached their callers as exceptions, so none may remain pending for a later
    // call to pick up.
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}
}
}
