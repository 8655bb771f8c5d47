// The whole road of a script's cloud calls on the booted player, against the backend program: a
// player registered and signed in through the session's exports, a value saved to cloud storage
// and loaded back by a second sign-in of the same player, and a score submitted, each kept once
// in the backend's database and each answer delivered to the script during the player's frames.
#include "Scripts/Binding/social/Leaderboard.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/SignedInStartupTesting.h"
#include "Scripts/Binding/storage/Storage.h"

#include "Platform/Testing/BackendProcess.h"
#include "Tools/Backend/Database.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sign_in_save_score_startup_tests
{
using MlnBinding::Leaderboard;
using MlnBinding::Session;
using MlnBinding::Storage;

class SignInSaveScoreStartup : public SignedInPlayerStartup
{
protected:
    Session* session = nullptr;
    Session* again = nullptr;
    Storage* storage = nullptr;
    Storage* againStorage = nullptr;
    Leaderboard* board = nullptr;

    void SetUp() override { SignIn("/tmp/cobble-sign-in-save-score-XXXXXX"); }
    void TearDown() override
    {
        SignOut([this] {
            delete board;
            delete againStorage;
            delete storage;
            delete again;
            delete session;
        });
    }

    // The keys the backend keeps for the player (the service scopes them to the client).
    std::vector<std::string> StoredKeys(const std::string& player)
    {
        auto database = server->OpenDatabase();
        backend::Database::Transaction transaction(*database, false);
        std::vector<std::string> keys;
        for (const auto& document : database->AllOf("storage", player))
            keys.push_back(document.key2);
        return keys;
    }

    size_t StoredScores(const std::string& level)
    {
        auto database = server->OpenDatabase();
        backend::Database::Transaction transaction(*database, false);
        return database->AllOf("scores", level).size();
    }
};

TEST_F(SignInSaveScoreStartup, AScriptSignsInSavesAndLoadsItsProgressAndSubmitsAScore)
{
    // A new player, registered and signed in by the script.
    std::optional<std::int32_t> failed;
    bool signedIn = false;
    ASSERT_TRUE(harness->Step([&] {
        session = new Session(parameters);
        session->RegisterPlayer([&] { signedIn = true; }, [&](std::int32_t code) { failed = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return signedIn || failed; }));
    ASSERT_EQ(std::nullopt, failed);
    std::string player;
    std::string refreshToken;
    ASSERT_TRUE(harness->Step([&] {
        player = session->PlayerId();
        refreshToken = session->GetRefreshToken();
    }));
    ASSERT_FALSE(player.empty());
    ASSERT_FALSE(refreshToken.empty());
    EXPECT_NE(Cobblecart::GameServices::get_Session()->PlayerId(), player);

    // Saved to the player's cloud storage.
    std::optional<std::string> saved;
    std::optional<Storage::ErrorCode> saveFailed;
    ASSERT_TRUE(harness->Step([&] {
        storage = new Storage(*session);
        storage->Set(
            "progress", "level-7", [&](const std::string& key) { saved = key; },
            [&](const std::string&, Storage::ErrorCode code) { saveFailed = code; },
            [](const std::string&, const std::string& local, const std::string&) { return local; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return saved || saveFailed; }));
    ASSERT_EQ(std::nullopt, saveFailed);
    EXPECT_EQ("progress", *saved);
    const std::vector<std::string> keys = StoredKeys(player);
    ASSERT_EQ(1u, keys.size());
    EXPECT_TRUE(keys[0].ends_with("progress")) << keys[0];

    // A second sign-in of the same player, restored from the first one's token, loads it back.
    bool restored = false;
    ASSERT_TRUE(harness->Step([&] {
        again = new Session(parameters);
        again->Restore(
            refreshToken, [&] { restored = true; }, [&](std::int32_t code) { failed = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return restored || failed; }));
    ASSERT_EQ(std::nullopt, failed);
    std::optional<std::pair<std::string, std::string>> loaded;
    std::optional<Storage::ErrorCode> loadFailed;
    ASSERT_TRUE(harness->Step([&] {
        EXPECT_EQ(player, again->PlayerId());
        againStorage = new Storage(*again);
        againStorage->Get(
            "progress", [&](const std::string& key, const std::string& value) { loaded.emplace(key, value); },
            [&](const std::string&, Storage::ErrorCode code) { loadFailed = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return loaded || loadFailed; }));
    ASSERT_EQ(std::nullopt, loadFailed);
    EXPECT_EQ(std::make_pair(std::string("progress"), std::string("level-7")), *loaded);

    // A key never saved is reported as not found, not as an empty value.
    std::optional<Storage::ErrorCode> missing;
    ASSERT_TRUE(harness->Step([&] {
        againStorage->Get(
            "nothing-here", [&](const std::string&, const std::string&) { ADD_FAILURE() << "a value for a key never saved"; },
            [&](const std::string&, Storage::ErrorCode code) { missing = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return missing.has_value(); }));
    EXPECT_EQ(Storage::NotFound, *missing);

    // A score submitted for the signed-in player, kept once.
    const std::string level = "level-7";
    bool submitted = false;
    std::optional<Leaderboard::ErrorCode> submitFailed;
    ASSERT_TRUE(harness->Step([&] {
        board = new Leaderboard(*session);
        Leaderboard::Score score(level);
        score.SetPoints(340);
        board->SubmitScore(
            score, [&] { submitted = true; }, [&](Leaderboard::ErrorCode code) { submitFailed = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return submitted || submitFailed; }));
    ASSERT_EQ(std::nullopt, submitFailed);
    EXPECT_EQ(1u, StoredScores(level));
    std::optional<Leaderboard::Result> own;
    ASSERT_TRUE(harness->Step([&] {
        board->FetchScore(
            level, [&](const Leaderboard::Result& result) { own.emplace(result); }, [](Leaderboard::ErrorCode) {});
    }));
    ASSERT_TRUE(FramesUntil([&] { return own.has_value(); }));
    EXPECT_EQ(player, own->GetScore().GetAccountId());
    EXPECT_EQ(340, own->GetScore().GetPoints());
    ASSERT_TRUE(harness->Step([&] { EXPECT_EQ(0u, board->PendingCallbackCount()); }));
}
}
