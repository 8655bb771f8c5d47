/*
 * Checks the eraser proxy on bare records and then as a service against a test backend. Records
 * must read back what was set, and copies must be independent. The service tests send a request,
 * pump until the heard list has grown, and only then send the next, which keeps the order of
 * answers fixed.
 */
#include "Scripts/Binding/privacy/Eraser.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Player.h"
#include "mln/session/Session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
TEST(EraserRecords, ARecordReadsBackWhatItWasGivenAndACopyIsItsOwn)
{
    const Eraser::Erasure blank;
    EXPECT_EQ(Eraser::Erasure::Unknown, blank.GetState());
    EXPECT_EQ(0, blank.GetCreated());
    EXPECT_EQ(0, blank.GetLastModified());
    EXPECT_EQ(0, blank.GetScheduledErasure());

    Eraser::Erasure given(Eraser::Erasure::Scheduled, 1, 2, 3);
    Eraser::Erasure copy(given);
    given.SetState(Eraser::Erasure::Failed);
    given.SetCreated(10);
    given.SetLastModified(20);
    given.SetScheduledErasure(30);
    // Pairs a record with the values it should hold. It keeps a reference, so the checks read the
    // original objects and not further copies.
    struct Read
    {
        const Eraser::Erasure& record;
        std::int32_t state;
        std::int64_t created, lastModified, scheduled;
    };
    // The source must show 10, 20, 30 and the copy its original 1, 2, 3; if they shared a native
    // record, both would show the same values.
    for (const Read& read : {Read {given, Eraser::Erasure::Failed, 10, 20, 30}, Read {copy, Eraser::Erasure::Scheduled, 1, 2, 3}})
    {
        EXPECT_EQ(read.state, read.record.GetState());
        EXPECT_EQ(read.created, read.record.GetCreated());
        EXPECT_EQ(read.lastModified, read.record.GetLastModified());
        EXPECT_EQ(read.scheduled, read.record.GetScheduledErasure());
    }

    // A released record refuses reads and writes, and copies as the export's null argument.
    given.Dispose();
    EXPECT_THROW(given.GetState(), ObjectDisposedError);
    EXPECT_THROW(given.GetScheduledErasure(), ObjectDisposedError);
    EXPECT_THROW(given.SetState(Eraser::Erasure::Scheduled), ObjectDisposedError);
    EXPECT_THROW(given.SetScheduledErasure(5), ObjectDisposedError);
    try
    {
        Eraser::Erasure fromReleased(given);
        ADD_FAILURE() << "a released record was copied";
    }
    catch (const ArgumentNullError& error)
    {
        EXPECT_STREQ("mln::Eraser::Erasure const & type is null", error.what());
    }
    EXPECT_FALSE(MlnSdkPendingException::Pending());
    // Releasing the source must not touch the copy, which still holds the 3 it was made with.
    EXPECT_EQ(3, copy.GetScheduledErasure());
}

class EraserProxy : public mln::testing::SignedInFixture<mln::Session>
{
protected:
    std::string PlayerId() const { return session->getCurrentPlayer()->getPlayerId(); }
};

// Each answer adds one entry to heard, so waiting for sizes 1 to 4 steps through the four requests
// in turn.
TEST_F(EraserProxy, EachRequestAnswersOnceThroughOneOfItsCallbacks)
{
    Eraser eraser(session);
    std::vector<std::string> heard;
    std::optional<Eraser::Erasure> kept;
    auto record = [&](const Eraser::Erasure& erasure) {
        heard.push_back("record " + std::to_string(erasure.GetState()));
        // Replaces any earlier record with a copy of this one, so kept holds the latest answer.
        kept.emplace(erasure);
    };
    auto cancelled = [&] { heard.push_back("cancelled"); };
    auto failed = [&](Eraser::ErrorCode code, const std::string&) { heard.push_back("error " + std::to_string(code)); };

    // No erasure has been requested yet, so this answers with state 0, Unknown, and not with an
    // error.
    eraser.GetErasureState(record, failed);
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 1; }));
    eraser.RequestErasure(record, failed);
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 2; }));
    ASSERT_TRUE(kept.has_value());
    // The copy outlives the answer's record.
    EXPECT_EQ(Eraser::Erasure::Scheduled, kept->GetState());
    EXPECT_GT(kept->GetScheduledErasure(), kept->GetCreated());
    EXPECT_EQ("SCHEDULED", backend.ErasureState(PlayerId()));
    eraser.CancelErasure(cancelled, failed);
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 3; }));
    // Moves the erasure to a state in which cancelling is refused: the first cancellation was
    // heard as "cancelled", this next one as "error 1".
    backend.SetErasure(PlayerId(), "IN_PROGRESS", 0);
    eraser.CancelErasure(cancelled, failed);
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 4; }));
    // Extra pumping gives a second answer to any request time to appear before the list is
    // compared.
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ((std::vector<std::string> {"record 0", "record 1", "cancelled", "error 1"}), heard);
    EXPECT_EQ(0u, eraser.PendingCallbackCount());
}

// The counter is shared by the record and error callbacks, so it must stay 0 through refusals and
// disposal alike.
TEST_F(EraserProxy, RefusedRequestsSendNothingAndADisposedEraserHearsNothing)
{
    const std::string erase = "erasure/1/apps/" + backend.ClientId() + "/player/erase";
    Eraser eraser(session);
    int heard = 0;
    auto record = [&](const Eraser::Erasure&) { ++heard; };
    auto failed = [&](Eraser::ErrorCode, const std::string&) { ++heard; };
    // nullptr becomes an empty std::function, which is refused whether it stands for the success
    // or the error callback.
    EXPECT_THROW(eraser.RequestErasure(nullptr, failed), ArgumentNullError);
    EXPECT_THROW(eraser.RequestErasure(record, nullptr), ArgumentNullError);
    EXPECT_THROW(eraser.CancelErasure(nullptr, failed), ArgumentNullError);
    EXPECT_EQ(0u, eraser.PendingCallbackCount());
    // The backend's log for the erase path is empty, so the refusals came before anything was
    // sent.
    EXPECT_TRUE(backend.RequestsTo(erase).empty());

    eraser.RequestErasure(record, failed);
    eraser.GetErasureState(record, failed);
    EXPECT_EQ(2u, eraser.PendingCallbackCount());
    // Disposal forgets both callbacks at once, and repeating it changes nothing.
    eraser.Dispose();
    eraser.Dispose();
    EXPECT_EQ(0u, eraser.PendingCallbackCount());
    EXPECT_THROW(eraser.GetErasureState(record, failed), ObjectDisposedError);
    // Replies to the two requests may still arrive in these 300 ms and must find no callback to
    // run.
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(0, heard);

    EXPECT_THROW(Eraser {std::shared_ptr<mln::IdentitySessionBase>()}, ArgumentNullError);
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}
}
}
