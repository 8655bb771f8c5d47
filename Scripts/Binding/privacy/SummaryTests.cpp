/*
 * Tests the summary service proxy and the response record it hands to callbacks. The first test
 * works on records alone: values set, copied, released and then refused. The fixture tests run a
 * signed-in session against a test backend, where a request is registered, the test pumps until
 * its answer is heard, and the pending count falls back to zero. The tests also check that no
 * error stays pending once it has been caught.
 */
#include "Scripts/Binding/privacy/Summary.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
TEST(SummaryRecords, AResponseReadsBackWhatItWasGivenAndAReleasedOneIsRefused)
{
    const Summary::Response blank;
    EXPECT_EQ(Summary::Response::Undefined, blank.GetState());
    EXPECT_EQ(0, blank.GetRequested());
    EXPECT_EQ(0, blank.GetCompleted());
    EXPECT_EQ(0, blank.GetEstimatedCompletion());
    EXPECT_EQ("", blank.GetId());
    EXPECT_EQ("", blank.GetUrl());
    EXPECT_EQ("", blank.GetDetails());

    Summary::Response given(Summary::Response::InProgress, 1, 2, 3, "s-1", "https://summary.example/", "all");
    // Copied before the setters run, so the later checks on the copy show that the two records
    // share no state.
    const Summary::Response copy(given);
    given.SetState(Summary::Response::Failed);
    // -(1LL << 40) is -1099511627776, which does not fit in 32 bits, so a narrowed value or a lost
    // sign would fail the check below.
    given.SetRequested(-(1LL << 40));
    given.SetId("s-2");
    EXPECT_EQ(Summary::Response::Failed, given.GetState());
    EXPECT_EQ(-(1LL << 40), given.GetRequested());
    EXPECT_EQ("s-2", given.GetId());
    EXPECT_EQ(Summary::Response::InProgress, copy.GetState());
    EXPECT_EQ(1, copy.GetRequested());
    EXPECT_EQ(3, copy.GetEstimatedCompletion());
    EXPECT_EQ("s-1", copy.GetId());
    EXPECT_EQ("https://summary.example/", copy.GetUrl());
    EXPECT_EQ("all", copy.GetDetails());

    // A released record refuses every property, and copies as the export's null argument.
    given.Dispose();
    const std::vector<std::function<void()>> refused = {
        [&] { given.GetState(); }, [&] { given.SetState(Summary::Response::Scheduled); },
        [&] { given.SetCompleted(1); }, [&] { given.GetDetails(); }, [&] { given.SetUrl("u"); }};
    for (const auto& use : refused)
        EXPECT_THROW(use(), ObjectDisposedError);
    // Caught by hand instead of with EXPECT_THROW because the message text is checked too.
    try
    {
        Summary::Response fromReleased(given);
        ADD_FAILURE() << "a released record was copied";
    }
    catch (const ArgumentNullError& error)
    {
        EXPECT_STREQ("mln::Summary::Response const & type is null", error.what());
    }
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}

class SummaryProxy : public mln::testing::SignedInFixture<mln::Session>
{
};

TEST_F(SummaryProxy, EachRequestAnswersOnceAndACopyOutlivesTheAnswerAndTheService)
{
    // Held in an optional so the service can be destroyed in the middle of the test while the kept
    // response lives on.
    std::optional<Summary> summary(std::in_place, session);
    std::vector<std::string> heard;
    std::optional<Summary::Response> kept;
    // The response is copied inside the callback, so the later checks do not lean on the reference
    // the callback was given.
    auto record = [&](const Summary::Response& response) {
        heard.push_back("summary " + std::to_string(response.GetState()));
        kept.emplace(response);
    };
    auto failed = [&](Summary::ErrorCode code, const std::string&) { heard.push_back("error " + std::to_string(code)); };
    summary->RequestSummary(record, failed);
    // A request counts once, although it brings two callbacks.
    EXPECT_EQ(1u, summary->PendingCallbackCount());
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 1; }));
    EXPECT_EQ(0u, summary->PendingCallbackCount());
    backend.Override("PUT", "player/summary", 404, "{\"error\":\"none\"}", 1);
    summary->RequestSummary(record, failed);
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 2; }));
    // Pumps on after the expected answers, so that a second answer to either request would show up
    // in the list compared next.
    PumpFor(std::chrono::milliseconds(50));
    // The error answer does not touch the kept record, which therefore still holds the first
    // answer: Scheduled, heard here as 1.
    EXPECT_EQ((std::vector<std::string> {"summary 1", "error 1"}), heard);
    summary.reset();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(Summary::Response::Scheduled, kept->GetState());
    EXPECT_EQ("summary-" + session->getAccountId(), kept->GetId());
    EXPECT_GT(kept->GetRequested(), 0);
}

TEST_F(SummaryProxy, RefusedRequestsSendNothingAndADisposedServiceHearsNothing)
{
    const std::string path = "/summary/1/apps/" + backend.ClientId() + "/player/summary";
    Summary summary(session);
    int heard = 0;
    auto record = [&](const Summary::Response&) { ++heard; };
    auto failed = [&](Summary::ErrorCode, const std::string&) { ++heard; };
    // A missing callback is refused before anything is registered or sent, as the zero pending
    // count and the empty request list confirm.
    EXPECT_THROW(summary.RequestSummary(nullptr, failed), ArgumentError);
    EXPECT_THROW(summary.RequestSummary(record, nullptr), ArgumentError);
    EXPECT_EQ(0u, summary.PendingCallbackCount());
    EXPECT_TRUE(backend.RequestsTo(path).empty());

    summary.RequestSummary(record, failed);
    // Disposed with a request still open, and then a second time, which must not throw.
    summary.Dispose();
    summary.Dispose();
    EXPECT_EQ(0u, summary.PendingCallbackCount());
    EXPECT_THROW(summary.RequestSummary(record, failed), ObjectDisposedError);
    // Gives the abandoned request time to answer; the counter must stay at 0 for both callbacks.
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(0, heard);

    EXPECT_THROW(Summary {std::shared_ptr<mln::IdentitySessionBase>()}, ArgumentNullError);
    // Calls the static invoke step directly, since a request with a null callback would already be
    // refused earlier.
    EXPECT_THROW(Summary::OnErrorCallback(nullptr, Summary::ServerError, ""), ArgumentNullError);
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}
}
}
