// The account erasure on the player, signed in against the backend program: a script reads that
// no erasure is filed, requests one, reads it back as scheduled, cancels it, and is refused the
// cancellation of an erasure already under way. A source of its own, as every booted case.
#include "Scripts/Binding/SignedInStartupTesting.h"
#include "Scripts/Binding/privacy/Eraser.h"
#include "Scripts/Binding/session/Session.h"
#include "Tools/Backend/Database.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eraser_startup_tests
{
namespace
{
using Cobblecart::GameServices;
using MlnBinding::Eraser;

class EraserStartup : public SignedInPlayerStartup
{
protected:
    std::unique_ptr<Eraser> eraser;
    std::vector<std::string> heard;
    std::optional<Eraser::Erasure> kept;

    void SetUp() override { SignIn("/tmp/cobble-eraser-XXXXXX"); }
    void TearDown() override
    {
        SignOut([this] {
            kept.reset();
            eraser.reset();
        });
    }
    std::string StoredState(const std::string& player) const
    {
        std::unique_ptr<backend::Database> database = server->OpenDatabase();
        backend::Database::Transaction reading(*database, false);
        const auto erasure = database->Get("erasures", player);
        return erasure ? erasure->value("state", "") : "";
    }
    // Runs one request of the eraser and waits for its one answer.
    template<class Request>
    bool Answered(Request request)
    {
        const std::size_t before = heard.size();
        return harness->Step([&] {
            const auto record = [this](const Eraser::Erasure& erasure) {
                heard.push_back("record " + std::to_string(erasure.GetState()));
                kept.emplace(erasure);
            };
            const auto cancelled = [this] { heard.push_back("cancelled"); };
            const auto failed = [this](Eraser::ErrorCode code, const std::string&) { heard.push_back("error " + std::to_string(code)); };
            request(*eraser, record, cancelled, failed);
        }) && FramesUntil([&] { return heard.size() > before; });
    }
};

TEST_F(EraserStartup, AScriptRequestsReadsAndCancelsTheErasureOfThePlayersAccount)
{
    const std::string player = GameServices::get_Session()->PlayerId();
    ASSERT_FALSE(player.empty());
    ASSERT_TRUE(harness->Step([&] { eraser = std::make_unique<Eraser>(*GameServices::get_Session()); }));

    ASSERT_TRUE(Answered([](Eraser& e, auto record, auto, auto failed) { e.GetErasureState(record, failed); }));
    ASSERT_TRUE(Answered([](Eraser& e, auto record, auto, auto failed) { e.RequestErasure(record, failed); }));
    EXPECT_EQ("SCHEDULED", StoredState(player));
    ASSERT_TRUE(kept.has_value());
    ASSERT_TRUE(harness->Step([&] {
        // The record is the script's own copy, kept after the answer.
        EXPECT_EQ(Eraser::Erasure::Scheduled, kept->GetState());
        EXPECT_GT(kept->GetScheduledErasure(), kept->GetCreated());
    }));
    ASSERT_TRUE(Answered([](Eraser& e, auto record, auto, auto failed) { e.GetErasureState(record, failed); }));
    ASSERT_TRUE(Answered([](Eraser& e, auto, auto cancelled, auto failed) { e.CancelErasure(cancelled, failed); }));
    EXPECT_EQ("", StoredState(player));

    // An erasure already under way cannot be cancelled.
    server->Control("PUT", "documents",
        backend::json {{"collection", "erasures"}, {"key", player}, {"key2", ""},
            {"value", backend::json {{"state", "IN_PROGRESS"}, {"created", 1}, {"lastModified", 1}, {"scheduledErasure", 0}}}});
    ASSERT_TRUE(Answered([](Eraser& e, auto, auto cancelled, auto failed) { e.CancelErasure(cancelled, failed); }));
    ASSERT_TRUE(harness->Frames(10));
    EXPECT_EQ((std::vector<std::string> {"record 0", "record 1", "record 1", "cancelled", "error 1"}), heard);
    EXPECT_EQ("IN_PROGRESS", StoredState(player));
    ASSERT_TRUE(harness->Step([&] { EXPECT_EQ(0u, eraser->PendingCallbackCount()); }));
}
}
}
