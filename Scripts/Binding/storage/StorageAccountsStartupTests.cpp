// A script on the player, signed in against the backend program, reads one key of several
// accounts at once through the storage proxy: its own and a rival's value, each decoded, and
// nothing for an account without one. A source of its own, as every booted case.
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/boot/BackendLinkWrapper.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Binding/SignedInStartupTesting.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/storage/Storage.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace storage_accounts_startup_tests
{
namespace
{
using Cobblecart::GameServices;
using MlnBinding::Storage;

// The two storages and the rival session are raw pointers made inside harness steps by the test,
// so they stay null if it stops early. TearDown frees them, and deleting a null pointer does
// nothing.
class StorageAccountsStartup : public SignedInPlayerStartup
{
protected:
    MlnBinding::Session* rival = nullptr;
    Storage* mine = nullptr;
    Storage* theirs = nullptr;

    void SetUp() override { SignIn("/tmp/cobble-storage-accounts-XXXXXX"); }
    void TearDown() override
    {
        // Both storages go before the rival session, because theirs was built on it.
        SignOut([this] {
            delete mine;
            delete theirs;
            delete rival;
        });
    }
    // Writes the value through the storage and waits for its answer.
    bool Write(Storage& storage, const std::string& key, const std::string& value)
    {
        // Empty means no answer yet, true means stored and false means refused, so the wait below
        // can end on either answer.
        std::optional<bool> stored;
        EXPECT_TRUE(harness->Step([&] {
            // The last argument settles a conflict by keeping the local value, the one being
            // written.
            storage.Set(
                key, value, [&](const std::string&) { stored = true; }, Storage::SetFailedCallback([&](const std::string&, Storage::ErrorCode) { stored = false; }),
                [](const std::string&, const std::string& local, const std::string&) { return local; });
        }));
        // False covers both a failed write and frames that ran out before an answer came.
        return FramesUntil([&] { return stored.has_value(); }) && stored.value_or(false);
    }
};

TEST_F(StorageAccountsStartup, OneKeyOfSeveralAccountsReadsBackEachAccountsOwnValue)
{
    bool registered = false;
    ASSERT_TRUE(harness->Step([&] {
        rival = new MlnBinding::Session(parameters);
        // Both callbacks set the same flag, so a failed registration ends the wait too. The checks
        // on the account ids below tell a usable session from a failed one.
        rival->RegisterPlayer([&] { registered = true; }, [&](std::int32_t) { registered = true; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return registered; }));
    std::string myAccount, rivalAccount;
    ASSERT_TRUE(harness->Step([&] {
        myAccount = GameServices::get_Session()->GetAccountId();
        rivalAccount = rival->GetAccountId();
        mine = new Storage(*GameServices::get_Session());
        theirs = new Storage(*rival);
    }));
    ASSERT_FALSE(myAccount.empty());
    ASSERT_FALSE(rivalAccount.empty());
    // With one shared account the second write would replace the first, and the expected map would
    // shrink to a single entry.
    ASSERT_NE(myAccount, rivalAccount);
    ASSERT_TRUE(Write(*mine, "score", "9"));
    ASSERT_TRUE(Write(*theirs, "score", "7"));

    std::optional<std::map<std::string, std::string>> values;
    std::optional<Storage::ErrorCode> failed;
    ASSERT_TRUE(harness->Step([&] {
        // The account called "nobody" was never written to, and the rival's value is asked for
        // through the player's own storage.
        mine->Get(
            {rivalAccount, myAccount, "nobody"}, "score",
            [&](const std::string&, const std::map<std::string, std::string>& found) { values = found; },
            Storage::GetErrorCallback([&](const std::string&, Storage::ErrorCode code) { failed = code; }));
    }));
    ASSERT_TRUE(FramesUntil([&] { return values.has_value() || failed.has_value(); }));
    ASSERT_FALSE(failed.has_value()) << *failed;
    // The whole map is compared, so an entry for "nobody", even with an empty value, would fail
    // the test.
    EXPECT_EQ((std::map<std::string, std::string> {{myAccount, "9"}, {rivalAccount, "7"}}), *values);

    // No accounts is a bad request, answered as such.
    values.reset();
    // The old values were just cleared and no failure had been recorded, so the next wait can end
    // only on this request's answer.
    ASSERT_TRUE(harness->Step([&] {
        mine->Get(
            std::vector<std::string>(), "score",
            [&](const std::string&, const std::map<std::string, std::string>& found) { values = found; },
            Storage::GetErrorCallback([&](const std::string&, Storage::ErrorCode code) { failed = code; }));
    }));
    ASSERT_TRUE(FramesUntil([&] { return values.has_value() || failed.has_value(); }));
    EXPECT_EQ(std::optional<Storage::ErrorCode>(Storage::BadRequest), failed);
}
}
}
