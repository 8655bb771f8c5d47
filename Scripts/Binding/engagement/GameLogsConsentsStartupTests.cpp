// A script on the player, signed in against the backend program, posts a game log with its items
// through the GameLogs proxy and learns the stored log's id, then reads the player's consents in a
// locale through the Consents proxy and records an answer. Both in one boot: a source of its own,
// as every booted case.
#include "Scripts/Binding/SignedInStartupTesting.h"
#include "Scripts/Binding/engagement/GameLogs.h"
#include "Scripts/Binding/privacy/Consents.h"
#include "Scripts/Binding/session/Session.h"
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Database.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game_logs_consents_startup_tests
{
namespace
{
using Cobblecart::GameServices;
using MlnBinding::Consents;
using MlnBinding::GameLogs;

class GameLogsConsentsStartup : public SignedInPlayerStartup
{
protected:
    std::unique_ptr<GameLogs> logs;
    std::unique_ptr<Consents> consents;
    std::vector<Consents::Consent> read;

    void SetUp() override { SignIn("/tmp/cobble-logs-consents-XXXXXX"); }
    void TearDown() override
    {
        SignOut([this] {
            read.clear();
            logs.reset();
            consents.reset();
        });
        EXPECT_EQ(0u, MlnBinding::MlnSdkCallbackTable::Count());
    }
    std::optional<backend::json> Stored(const std::string& collection, const std::string& key, const std::string& key2 = "") const
    {
        std::unique_ptr<backend::Database> database = server->OpenDatabase();
        backend::Database::Transaction reading(*database, false);
        return key2.empty() ? database->Get(collection, key) : database->Get(collection, key, key2);
    }
};

TEST_F(GameLogsConsentsStartup, AScriptPostsAGameLogReadsTheConsentsInItsLocaleAndRecordsAnAnswer)
{
    const std::string player = GameServices::get_Session()->PlayerId();
    ASSERT_FALSE(player.empty());

    // The game log: two items, the first freed before the answer (the upload holds copies).
    std::vector<std::string> heard;
    std::optional<std::int64_t> logId;
    const std::string text = "frame 1\nframe 2\n";
    ASSERT_TRUE(harness->Step([&] {
        logs = std::make_unique<GameLogs>(*GameServices::get_Session());
        auto item = std::make_unique<GameLogs::Item>("the player log", "player.log", "text/plain", std::vector<unsigned char>(text.begin(), text.end()));
        const GameLogs::Item blank("nothing", "empty.bin", "application/octet-stream", {});
        logs->Post(
            "stuck on the first level", {item.get(), &blank},
            [&](std::int64_t id) {
                heard.push_back("stored");
                logId = id;
            },
            [&](GameLogs::ErrorCode code, const std::string& message) { heard.push_back("error " + std::to_string(code) + " " + message); });
    }));
    ASSERT_TRUE(FramesUntil([&] { return !heard.empty(); }));
    ASSERT_TRUE(harness->Frames(10));
    ASSERT_EQ((std::vector<std::string> {"stored"}), heard);
    ASSERT_TRUE(logId.has_value());
    const auto log = Stored("gameLogs", std::to_string(*logId));
    ASSERT_TRUE(log.has_value());
    EXPECT_EQ(player, log->value("playerId", ""));
    EXPECT_EQ("stuck on the first level", log->value("description", ""));
    ASSERT_EQ(2u, (*log)["logItems"].size());
    EXPECT_EQ(text, backend::Base64UrlDecode((*log)["logItems"][0].value("content", "")));
    EXPECT_EQ("empty.bin", (*log)["logItems"][1].value("fileName", ""));
    EXPECT_EQ(0u, logs->PendingCallbackCount());

    // The consents: published after the sign-in (none the game's terms dialog asks for), read in
    // a locale, and one of them answered.
    server->Control("PUT", "documents",
        backend::json {{"collection", "consents"}, {"key", ""}, {"key2", ""},
            {"value", backend::json::parse(R"([{"consentId": "privacy", "version": "3", "consent": {"sections": []}},
                {"consentId": "newsletter", "version": "2", "consent": {"sections": [
                    {"id": "title", "text": "News"}, {"id": "body", "text": "Cobblecart's letters.", "url": "https://letters.example/"}]}}])")}});
    heard.clear();
    const auto failed = [&](Consents::ErrorCode code, const std::string& message) { heard.push_back("error " + std::to_string(code) + " " + message); };
    ASSERT_TRUE(harness->Step([&] {
        consents = std::make_unique<Consents>(*GameServices::get_Session());
        consents->GetConsents(
            "en_GB",
            [&](std::vector<Consents::Consent> consentsRead) {
                heard.push_back("read " + std::to_string(consentsRead.size()));
                read = std::move(consentsRead);
            },
            failed);
    }));
    ASSERT_TRUE(FramesUntil([&] { return !heard.empty(); }));
    ASSERT_EQ((std::vector<std::string> {"read 2"}), heard);
    std::string id;
    std::string version;
    ASSERT_TRUE(harness->Step([&] {
        ASSERT_EQ(2u, read.size());
        EXPECT_EQ("privacy", read[0].GetId());
        id = read[1].GetId();
        version = read[1].GetVersion();
        EXPECT_EQ(Consents::NotAnswered, read[1].GetAnswer());
        const std::vector<Consents::Section> sections = read[1].GetSections();
        ASSERT_EQ(2u, sections.size());
        EXPECT_EQ("Cobblecart's letters.", sections[1].GetText());
        EXPECT_EQ("https://letters.example/", sections[1].GetUrl());
        consents->UpdateAnswer(
            id, version, Consents::No, [&] { heard.push_back("answered"); }, failed);
    }));
    EXPECT_EQ("newsletter", id);
    ASSERT_TRUE(FramesUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ("answered", heard[1]);
    const auto answer = Stored("consentAnswers", player, "newsletter");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ("NO", answer->value("answer", ""));
    EXPECT_EQ("2", answer->value("version", ""));

    // Read again, the answer is the player's own.
    heard.clear();
    ASSERT_TRUE(harness->Step([&] {
        consents->GetConsents(
            "en_GB",
            [&](std::vector<Consents::Consent> consentsRead) {
                heard.push_back(consentsRead.size() == 2 && consentsRead[1].GetAnswer() == Consents::No ? "read answered" : "read other");
            },
            failed);
    }));
    ASSERT_TRUE(FramesUntil([&] { return !heard.empty(); }));
    EXPECT_EQ((std::vector<std::string> {"read answered"}), heard);
    EXPECT_EQ(0u, consents->PendingCallbackCount());
}
}
}
