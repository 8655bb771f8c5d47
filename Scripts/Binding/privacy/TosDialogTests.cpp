/*
 * Tests the terms dialog from loading to acceptance against a test backend and the platform's
 * alert view. A test sets the backend's consents, initializes a dialog, pumps until the answer is
 * heard, then shows the alert and taps its button. Answers are collected in a list or a counter,
 * so both their order and their number are checked. Other tests build a dialog from a held consent
 * and cover refused calls and disposal.
 */
#include "Scripts/Binding/privacy/TosDialog.h"

#include "Platform/UI/AlertView.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Player.h"
#include "mln/session/Session.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
// The id matches the identifier the dialog looks for, and no answer is included, so loading it
// yields NotAccepted.
const char* const kTerms = R"([{"consentId": "tos", "version": "7", "consent": {"sections": [
    {"id": "title", "text": "Terms"}, {"id": "body", "text": "Please accept."}, {"id": "button-accept", "text": "Accept"}]}}])";

// Gives each test a registered session and a screen without alerts.
class TosDialogProxy : public mln::testing::CloudFixture
{
protected:
    std::shared_ptr<mln::Session> session;

    void SetUp() override
    {
        CloudFixture::SetUp();
        // The visible alerts are static state shared between tests; one left over could be
        // mistaken by ShownAlert for the dialog's own.
        plat::ui::AlertView::DismissAll();
        session = std::make_shared<mln::Session>(Parameters());
        ASSERT_TRUE(Registered(*session));
    }
    void TearDown() override
    {
        plat::ui::AlertView::DismissAll();
        // The session goes before the base fixture is torn down, the reverse of the order in
        // SetUp.
        session.reset();
        CloudFixture::TearDown();
    }
    // Returns the last of the visible alerts, or null when there is none, so callers assert on it
    // before tapping.
    static std::shared_ptr<plat::ui::AlertView> ShownAlert()
    {
        auto visible = plat::ui::AlertView::Visible();
        return visible.empty() ? nullptr : visible.back();
    }
};

TEST(TosDialogStatics, TheTermsConsentAndTheSupportAreKnownWithoutADialog)
{
    EXPECT_EQ("tos", TosDialog::TosConsentIdentifier());
    EXPECT_TRUE(TosDialog::IsSupported());
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}

TEST_F(TosDialogProxy, TheTermsAreLoadedShownAndTheAcceptanceReachesTheDismissedCallbackOnce)
{
    backend.SetConsents(kTerms);
    TosDialog dialog(session);
    EXPECT_EQ(TosDialog::NotLoaded, dialog.GetTosState());
    std::vector<std::string> heard;
    dialog.Initialize([&](TosDialog::TosState state) { heard.push_back("loaded " + std::to_string(state)); },
        [&](TosDialog::ErrorCode code, const std::string& message) {
            heard.push_back("error " + std::to_string(code) + " " + message);
        });
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 1; }));
    EXPECT_EQ(TosDialog::NotAccepted, dialog.GetTosState());

    // A dismissed callback that throws is forgotten all the same; the next show answers.
    dialog.Show([&](TosDialog::TosState) {
        heard.push_back("threw");
        // Thrown after the entry is recorded, so the test can wait for the list to grow to 2 and
        // then see that the request was still dropped.
        throw std::runtime_error("script failure");
    });
    // Checked without pumping: Show must have put the alert up by the time it returns.
    ASSERT_NE(nullptr, ShownAlert());
    ASSERT_TRUE(ShownAlert()->TapButton(0));
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(0u, dialog.PendingCallbackCount());
    dialog.Show([&](TosDialog::TosState state) { heard.push_back("dismissed " + std::to_string(state)); });
    ASSERT_NE(nullptr, ShownAlert());
    ASSERT_TRUE(ShownAlert()->TapButton(0));
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 3; }));
    PumpFor(std::chrono::milliseconds(50));
    // The numbers are TosState values: 1 is NotAccepted after loading, 2 is Accepted after the
    // tap. The throwing callback appears once, so it was not called again.
    EXPECT_EQ((std::vector<std::string> {"loaded 1", "threw", "dismissed 2"}), heard);
    EXPECT_EQ(TosDialog::Accepted, dialog.GetTosState());
    // The acceptance must also have reached the backend, stored under the current player.
    EXPECT_EQ("YES", backend.ConsentAnswer(session->getCurrentPlayer()->getPlayerId(), "tos"));
    EXPECT_EQ(0u, dialog.PendingCallbackCount());

    backend.Override("GET", "player/consents", 400, "refused");
    // A new dialog is used because the first is already Accepted; this one must stay NotLoaded
    // after its failed load.
    TosDialog refused(session, "en_GB");
    refused.Initialize([&](TosDialog::TosState) { heard.push_back("loaded"); },
        [&](TosDialog::ErrorCode code, const std::string&) { heard.push_back("error " + std::to_string(code)); });
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 4; }));
    EXPECT_EQ("error 1", heard.back());
    EXPECT_EQ(TosDialog::NotLoaded, refused.GetTosState());
}

// A dialog made from a consent the caller holds is loaded from it, without asking the service.
TEST_F(TosDialogProxy, ADialogOfAHeldTermsConsentIsLoadedFromItAndAReleasedOneIsRefused)
{
    // The consent already carries the answer Yes, so the dialog reads Accepted straight away,
    // without Initialize or pumping.
    Consents::Consent terms("tos", "7", Consents::Yes, {Consents::Section("title", "Terms", "", "")}, {}, {}, 0);
    TosDialog dialog(session, terms);
    EXPECT_EQ(TosDialog::Accepted, dialog.GetTosState());
    // Released only after the first dialog was made from it, so the next construction is the one
    // that meets a released consent.
    terms.Dispose();
    try
    {
        TosDialog fromReleased(session, terms);
        ADD_FAILURE() << "a released consent was taken";
    }
    catch (const ArgumentNullError& error)
    {
        EXPECT_STREQ("mln::Consents::Consent const & type is null", error.what());
    }
    EXPECT_THROW(TosDialog {std::shared_ptr<mln::IdentitySessionBase>()}, ArgumentNullError);
    EXPECT_TRUE(backend.RequestsTo("player/consents").empty());
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}

TEST_F(TosDialogProxy, RefusedCallsSendNothingAndADisposedDialogHearsNothing)
{
    backend.SetConsents(kTerms);
    TosDialog dialog(session);
    int heard = 0;
    // One lambda serves both Initialize and Show: it converts to either delegate type, although
    // those do not stand in for each other.
    auto state = [&](TosDialog::TosState) { ++heard; };
    auto failed = [&](TosDialog::ErrorCode, const std::string&) { ++heard; };
    EXPECT_THROW(dialog.Initialize(nullptr, failed), ArgumentError);
    EXPECT_THROW(dialog.Initialize(state, nullptr), ArgumentError);
    EXPECT_THROW(dialog.Show(nullptr), ArgumentError);
    EXPECT_EQ(0u, dialog.PendingCallbackCount());
    EXPECT_TRUE(backend.RequestsTo("player/consents").empty());

    dialog.Initialize(state, failed);
    // One pending entry for two callbacks, because Initialize registers them as a group.
    EXPECT_EQ(1u, dialog.PendingCallbackCount());
    dialog.Dispose();
    dialog.Dispose();
    EXPECT_EQ(0u, dialog.PendingCallbackCount());
    EXPECT_THROW(dialog.Show(state), ObjectDisposedError);
    EXPECT_THROW(dialog.Initialize(state, failed), ObjectDisposedError);
    EXPECT_THROW(dialog.GetTosState(), ObjectDisposedError);
    // Leaves time for the load begun before the disposal to answer; neither callback may run.
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(0, heard);
    EXPECT_EQ(nullptr, ShownAlert());
}
}
}
