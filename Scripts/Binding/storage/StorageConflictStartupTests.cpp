// The game's cloud key-value road on the player, signed in against the backend program: a value
// written through the game's cloud storage requests (over the storage proxy of its services) is
// changed by another device, and the game's next write meets the conflict, asks the game's
// resolver with the local and the stored value, and stores what the resolver answered, which the
// game then reads back. A source of its own, as every booted case.
#include "Scripts/Binding/SignedInStartupTesting.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Game/saves/CloudStorage.h"
#include "Tools/Backend/Database.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace storage_conflict_startup_tests
{
namespace
{
using Cobblecart::CloudStorage;
using Cobblecart::GameServices;

std::string Utf8(System::String* text) { return text != nullptr ? text->ToUtf8() : std::string(); }

std::vector<std::string> s_Heard;
std::vector<std::string> s_Asked;

void Stored(System::String* key) { s_Heard.push_back("stored " + Utf8(key)); }
void Failed(System::String* key, std::int32_t code) { s_Heard.push_back("failed " + Utf8(key) + " " + std::to_string(code)); }
void Read(System::String* key, System::String* value) { s_Heard.push_back("read " + Utf8(key) + " " + Utf8(value)); }
System::String* Sum(System::String* key, System::String* first, System::String* second)
{
    s_Asked = {Utf8(key), Utf8(first), Utf8(second)};
    return System::String::New(std::to_string(std::stoi(Utf8(first)) + std::stoi(Utf8(second))).c_str());
}

class StorageConflictStartup : public SignedInPlayerStartup
{
protected:
    void SetUp() override
    {
        s_Heard.clear();
        s_Asked.clear();
        SignIn("/tmp/cobble-storage-conflict-XXXXXX");
    }
    void TearDown() override
    {
        SignOut([] {});
    }
    std::optional<backend::json> StoredValue(const std::string& account, const std::string& key) const
    {
        std::unique_ptr<backend::Database> database = server->OpenDatabase();
        backend::Database::Transaction reading(*database, false);
        return database->Get("storage", account, key);
    }
    bool HeardOneMore(std::size_t before)
    {
        return FramesUntil([before] { return s_Heard.size() > before; });
    }
};

TEST_F(StorageConflictStartup, TheGamesWriteMeetsAnotherDevicesValueAndStoresWhatItsResolverAnswers)
{
    ASSERT_NE(nullptr, GameServices::get_Storage());
    const std::string account = GameServices::get_Session()->GetAccountId();
    ASSERT_FALSE(account.empty());
    // The game's storage is of the player's own client: its keys are stored under this prefix.
    const std::string storedKey = "[my]/[client]/coins";

    ASSERT_TRUE(harness->Step([] { CloudStorage::Set(System::String::New("coins"), System::String::New("100"), &Stored, &Failed, &Sum); }));
    ASSERT_TRUE(HeardOneMore(0));
    ASSERT_EQ((std::vector<std::string> {"stored coins"}), s_Heard);
    EXPECT_TRUE(s_Asked.empty());
    // Stored under the client's key (in the storage's own encoding).
    ASSERT_TRUE(StoredValue(account, storedKey).has_value());

    // Another device of the player changes the value.
    server->Control("PUT", "documents",
        backend::json {{"collection", "storage"}, {"key", account}, {"key2", storedKey},
            {"value", backend::json {{"value", "250"}, {"encoding", "SDKv1"}, {"hash", "hash-other-device"}}}});
    ASSERT_TRUE(harness->Step([] { CloudStorage::Set(System::String::New("coins"), System::String::New("120"), &Stored, &Failed, &Sum); }));
    ASSERT_TRUE(HeardOneMore(1));
    ASSERT_TRUE(harness->Frames(10));
    EXPECT_EQ((std::vector<std::string> {"stored coins", "stored coins"}), s_Heard);
    EXPECT_EQ((std::vector<std::string> {"coins", "120", "250"}), s_Asked);
    // The other device's value was replaced.
    EXPECT_NE("hash-other-device", StoredValue(account, storedKey)->value("hash", ""));

    ASSERT_TRUE(harness->Step([] { CloudStorage::Get(System::String::New("coins"), &Read, &Failed); }));
    ASSERT_TRUE(HeardOneMore(2));
    EXPECT_EQ("read coins 370", s_Heard.back());
}
}
}
