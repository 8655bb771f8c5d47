// A script on the player, signed in against the backend program, requests the player's data
// summary through the Summary proxy, then loads, shows and answers the terms of service through
// the TosDialog proxy. Both in one boot: a source of its own, as every booted case.
#include "Platform/UI/AlertView.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/SignedInStartupTesting.h"
#include "Scripts/Binding/privacy/Summary.h"
#include "Scripts/Binding/privacy/TosDialog.h"
#include "Tools/Backend/Database.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace summary_terms_startup_tests
{
namespace
{
using Cobblecart::GameServices;
using MlnBinding::Summary;
using MlnBinding::TosDialog;

class SummaryTermsStartup : public SignedInPlayerStartup
{
protected:
    std::unique_ptr<Summary> summary;
    std::unique_ptr<TosDialog> dialog;

    void SetUp() override { SignIn("/tmp/cobble-summary-XXXXXX"); }
    void TearDown() override
    {
        SignOut([this] {
            summary.reset();
            dialog.reset();
        });
        plat::ui::AlertView::DismissAll();
        EXPECT_EQ(0u, MlnBinding::MlnSdkCallbackTable::Count());
    }
    std::string ConsentAnswer(const std::string& player) const
    {
        std::unique_ptr<backend::Database> database = server->OpenDatabase();
        backend::Database::Transaction reading(*database, false);
        const auto answered = database->Get("consentAnswers", player, "tos");
        return answered ? answered->value("answer", "") : "";
    }
    static std::shared_ptr<plat::ui::AlertView> Shown()
    {
        auto visible = plat::ui::AlertView::Visible();
        return visible.empty() ? nullptr : visible.back();
    }
};

TEST_F(SummaryTermsStartup, TheSummaryIsScheduledAndTheTermsAreShownAndAccepted)
{
    const std::string player = GameServices::get_Session()->PlayerId();
    ASSERT_FALSE(player.empty());

    // The summary: the backend schedules one and names it after the player.
    struct Heard
    {
        std::optional<Summary::Response::SummaryState> state;
        std::string id;
        std::string url;
        std::int64_t requested = 0;
        std::optional<Summary::ErrorCode> error;
    };
    Heard heard;
    ASSERT_TRUE(harness->Step([&] {
        summary = std::make_unique<Summary>(*GameServices::get_Session());
        summary->RequestSummary(
            [&](const Summary::Response& response) {
                heard.state = response.GetState();
                heard.id = response.GetId();
                heard.url = response.GetUrl();
                heard.requested = response.GetRequested();
            },
            [&](Summary::ErrorCode code, const std::string&) { heard.error = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return heard.state || heard.error; }));
    ASSERT_FALSE(heard.error.has_value()) << *heard.error;
    EXPECT_EQ(Summary::Response::Scheduled, *heard.state);
    EXPECT_EQ("summary-" + player, heard.id);
    EXPECT_EQ("https://summary.example/" + player, heard.url);
    EXPECT_GT(heard.requested, 0);
    EXPECT_EQ(0u, summary->PendingCallbackCount());

    // The terms: published after the sign-in, loaded, shown, and accepted by a tap.
    server->Control("PUT", "documents",
        backend::json {{"collection", "consents"}, {"key", ""}, {"key2", ""},
            {"value", backend::json::parse(R"([{"consentId": "tos", "version": "4", "consent": {"sections": [
                {"id": "title", "text": "Terms of service"}, {"id": "body", "text": "Cobblecart's terms."},
                {"id": "button-accept", "text": "Accept"}]}}])")}});
    std::optional<TosDialog::TosState> loaded;
    std::optional<TosDialog::TosState> dismissed;
    std::optional<TosDialog::ErrorCode> failed;
    ASSERT_TRUE(harness->Step([&] {
        dialog = std::make_unique<TosDialog>(*GameServices::get_Session());
        dialog->Initialize(TosDialog::InitSuccessCallback([&](TosDialog::TosState state) { loaded = state; }),
            [&](TosDialog::ErrorCode code, const std::string&) { failed = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return loaded || failed; }));
    ASSERT_FALSE(failed.has_value()) << *failed;
    EXPECT_EQ(TosDialog::NotAccepted, *loaded);
    EXPECT_EQ("", ConsentAnswer(player));

    ASSERT_TRUE(harness->Step([&] { dialog->Show(TosDialog::DialogDismissedCallback([&](TosDialog::TosState state) { dismissed = state; })); }));
    ASSERT_TRUE(FramesUntil([&] { return Shown() != nullptr; }));
    EXPECT_EQ("Terms of service", Shown()->Title());
    EXPECT_EQ("Cobblecart's terms.", Shown()->Message());
    ASSERT_TRUE(harness->Step([&] { ASSERT_TRUE(Shown()->TapButton(0)); }));
    ASSERT_TRUE(FramesUntil([&] { return dismissed.has_value(); }));
    EXPECT_EQ(TosDialog::Accepted, *dismissed);
    EXPECT_EQ(TosDialog::Accepted, dialog->GetTosState());
    ASSERT_TRUE(FramesUntil([&] { return ConsentAnswer(player) == "YES"; }));
    EXPECT_EQ(0u, dialog->PendingCallbackCount());
}
}
}
