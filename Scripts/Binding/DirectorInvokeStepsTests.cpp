/*
 * Calls the static functions that hand a native answer to a script callback, directly and without
 * a running service, and checks what they do before the callback runs. One table lists every step
 * with a flag saying whether it checks for a pending failure, and both tests walk that table. The
 * first test leaves a failure pending and passes a callback that records its run; the second
 * passes no callback. Pending failures are state shared between steps, so each pass of the first
 * loop has to end with none left.
 */
#include "Scripts/Binding/privacy/Eraser.h"
#include "Scripts/Binding/privacy/ErasureDialog.h"
#include "Scripts/Binding/engagement/GameLogs.h"
#include "Scripts/Binding/social/Leaderboard.h"
#include "Scripts/Binding/social/Messaging.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/session/NetworkCredentials.h"
#include "Scripts/Binding/session/NetworkTime.h"
#include "Scripts/Binding/social/OfflineMatchmaker.h"
#include "Scripts/Binding/social/OtherPlayer.h"
#include "Scripts/Binding/commerce/Payment.h"
#include "Scripts/Binding/session/Session.h"
#include "mln/binding/BindingRuntime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
// One invoke step, called with a callback that records its run, or with none.
struct Step
{
    // Added to each expectation's message, since all steps run in one loop and the name is what
    // tells which of them failed.
    const char* name;
    // Whether a failure pending on the answering thread is raised before the callback.
    bool raisesPending;
    // With present true the step gets a callback that sets ran; with present false it gets an
    // empty one. The other arguments are fixed inside the lambda, so both tests can drive steps of
    // different signatures in the same way.
    std::function<void(bool present, bool& ran)> invoke;
};

// Args cannot be deduced from the callback type, so each caller spells out the parameter list
// after it. For a callback without parameters the list is empty, and the lambda takes nothing.
template<class Callback, class... Args>
Callback recording(bool present, bool& ran)
{
    // A null pointer converts to an empty std::function, which is what a step sees when no
    // callback was given.
    if (!present)
        return nullptr;
    // The lambda holds a reference to the caller's flag, so it must not be called after that flag
    // has gone out of scope. It ignores its arguments and records only that it was called.
    return [&ran](Args...) { ran = true; };
}

// Builds the table anew on each call. A step added here is covered by both tests, provided its
// flag is right. In the present table the flag follows the callback's parameters: it is true where
// the callback takes a text, a record or a list, and false where it takes nothing or only plain
// numbers and enum values.
std::vector<Step> steps()
{
    return {
        {"NetworkTime sync success", false,
            [](bool present, bool& ran) { NetworkTime::OnSyncSuccessCallback(recording<NetworkTime::SyncSuccessCallback, std::uint64_t>(present, ran), 5); }},
        {"NetworkTime sync error", true,
            [](bool present, bool& ran) {
                // The code and the text are not checked anywhere, because the recording callback
                // drops its arguments. This step has the flag set while the sync success step,
                // which passes a bare number, does not.
                NetworkTime::OnSyncErrorCallback(recording<NetworkTime::SyncErrorCallback, std::int32_t, const std::string&>(present, ran), 400, "x");
            }},
        {"Eraser success", true,
            [](bool present, bool& ran) {
                // A default record is enough, as only the order of failure and callback is tested
                // and not the contents. The local outlives the call, so the reference given to the
                // step stays valid throughout.
                const Eraser::Erasure erasure;
                Eraser::OnSuccessCallback(recording<Eraser::SuccessCallback, const Eraser::Erasure&>(present, ran), erasure);
            }},
        {"Eraser error", true,
            [](bool present, bool& ran) {
                Eraser::OnErrorCallback(recording<Eraser::ErrorCallback, Eraser::ErrorCode, const std::string&>(present, ran), 1, "x");
            }},
        {"Eraser cancelled", false,
            [](bool present, bool& ran) { Eraser::OnCancelSuccessCallback(recording<Eraser::CancelSuccessCallback>(present, ran)); }},
        {"ErasureDialog ready", false,
            [](bool present, bool& ran) { ErasureDialog::OnInitSuccessCallback(recording<ErasureDialog::InitSuccessCallback>(present, ran)); }},
        {"ErasureDialog dismissed", false,
            [](bool present, bool& ran) { ErasureDialog::OnDialogDismissedCallback(recording<ErasureDialog::DialogDismissedCallback>(present, ran)); }},
        {"ErasureDialog error", true,
            [](bool present, bool& ran) {
                ErasureDialog::OnErrorCallback(recording<ErasureDialog::ErrorCallback, ErasureDialog::ErrorCode, const std::string&>(present, ran), 1, "x");
            }},
        {"GameLogs success", false,
            [](bool present, bool& ran) { GameLogs::OnSuccessCallback(recording<GameLogs::SuccessCallback, std::int64_t>(present, ran), 9); }},
        {"GameLogs error", true,
            [](bool present, bool& ran) {
                GameLogs::OnErrorCallback(recording<GameLogs::ErrorCallback, GameLogs::ErrorCode, const std::string&>(present, ran), 1, "x");
            }},
        {"GameCenter success", true,
            [](bool present, bool& ran) {
                const NetworkCredentials credentials(2, "player");
                GameCenterNetworkCredentialsBuilder::OnAuthenticateSuccessCallback(
                    recording<GameCenterNetworkCredentialsBuilder::SuccessCallback, const NetworkCredentials&>(present, ran), credentials);
            }},
        {"GameCenter failure", true,
            [](bool present, bool& ran) {
                GameCenterNetworkCredentialsBuilder::OnAuthenticateFailureCallback(
                    recording<GameCenterNetworkCredentialsBuilder::FailureCallback, const std::string&>(present, ran), "x");
            }},
        {"Leaderboard scores fetched", true,
            [](bool present, bool& ran) {
                // The braces make an empty list. The callback must still be reached, or held back,
                // exactly as it would be with entries in the list.
                Leaderboard::OnScoresFetchedCallback(recording<Leaderboard::ScoresFetchedCallback, const std::vector<Leaderboard::Result>&>(present, ran), {});
            }},
        {"Leaderboard score submitted", false,
            [](bool present, bool& ran) { Leaderboard::OnScoreSubmittedCallback(recording<Leaderboard::ScoreSubmittedCallback>(present, ran)); }},
        {"Leaderboard score fetched", true,
            [](bool present, bool& ran) {
                const Leaderboard::Result result;
                Leaderboard::OnScoreFetchedCallback(recording<Leaderboard::ScoreFetchedCallback, const Leaderboard::Result&>(present, ran), result);
            }},
        {"Leaderboard error", false,
            [](bool present, bool& ran) {
                // This error answer carries a code and no text, so unlike the Eraser or GameLogs
                // errors it does not check for a pending failure. Being an error step does not
                // decide the flag.
                Leaderboard::OnErrorCallback(recording<Leaderboard::FailureCallback, Leaderboard::ErrorCode>(present, ran), Leaderboard::NetworkError);
            }},
        {"Matchmaker users matched", true,
            [](bool present, bool& ran) {
                OfflineMatchmaker::OnMatchUsersCallback(
                    recording<OfflineMatchmaker::MatchUsersCallback, OfflineMatchmaker::ResultCode, const std::vector<std::string>&>(present, ran),
                    OfflineMatchmaker::Success, {});
            }},
        {"Matchmaker attributes set", false,
            [](bool present, bool& ran) {
                // Only the result code is passed on, so the flag is false, while the matching get
                // step also hands over attributes and has it true.
                OfflineMatchmaker::OnSetAttributesCallback(recording<OfflineMatchmaker::SetAttributesCallback, OfflineMatchmaker::ResultCode>(present, ran),
                    OfflineMatchmaker::Success);
            }},
        {"Matchmaker attributes got", true,
            [](bool present, bool& ran) {
                OfflineMatchmaker::OnGetAttributesCallback(
                    recording<OfflineMatchmaker::GetAttributesCallback, OfflineMatchmaker::ResultCode, const OfflineMatchmaker::Attributes&>(present, ran),
                    OfflineMatchmaker::Success, {});
            }},
        {"Messaging message sent", true,
            [](bool present, bool& ran) {
                const Message message;
                Messaging::OnMessageSentCallback(recording<Messaging::MessageSentCallback, const Message&>(present, ran), message);
            }},
        {"Messaging reply received", true,
            [](bool present, bool& ran) {
                const Message reply;
                Messaging::OnMessageResponseReceivedCallback(recording<Messaging::MessageResponseReceivedCallback, const Message&>(present, ran), reply);
            }},
        {"Messaging messages sent", true,
            [](bool present, bool& ran) {
                Messaging::OnMessagesSentCallback(recording<Messaging::MessagesSentCallback, const std::vector<Message>&>(present, ran), {});
            }},
        {"Messaging actor created", true,
            [](bool present, bool& ran) {
                const Messaging::ActorHandle actor("room", "1");
                Messaging::OnActorCreatedCallback(recording<Messaging::ActorCreatedCallback, const Messaging::ActorHandle&>(present, ran), actor);
            }},
        {"Messaging actor queried", true,
            [](bool present, bool& ran) {
                const Messaging::ActorInfo info;
                Messaging::OnActorQueriedCallback(recording<Messaging::ActorQueriedCallback, const Messaging::ActorInfo&>(present, ran), info);
            }},
        {"Messaging permissions modified", false,
            [](bool present, bool& ran) {
                Messaging::OnActorPermissionsModifiedCallback(recording<Messaging::ActorPermissionsModifiedCallback>(present, ran));
            }},
        {"Messaging message deleted", false,
            [](bool present, bool& ran) { Messaging::OnMessageDeletedCallback(recording<Messaging::MessageDeletedCallback>(present, ran)); }},
        {"Messaging error", false,
            [](bool present, bool& ran) {
                // Value-initialised, because the test does not depend on which error is reported.
                Messaging::OnErrorCallback(recording<Messaging::ErrorCallback, Messaging::ErrorCode>(present, ran), Messaging::ErrorCode {});
            }},
        {"Mailbox messages received", true,
            [](bool present, bool& ran) {
                Mailbox::OnMessagesReceivedCallback(recording<Mailbox::MessagesReceivedCallback, const std::vector<Message>&>(present, ran), {});
            }},
        {"Mailbox state changed", false,
            [](bool present, bool& ran) {
                Mailbox::OnStateChangedCallback(recording<Mailbox::StateChangedCallback, Mailbox::StateType>(present, ran), Mailbox::Synced);
            }},
        {"Mailbox sent", false,
            [](bool present, bool& ran) { Mailbox::OnSendSuccessCallback(recording<Mailbox::SucceededCallback>(present, ran)); }},
        // The record steps raise before they copy the record, so a released one serves.
        {"Payment success", true,
            [](bool present, bool& ran) { Payment::OnSuccessCallback(recording<Payment::SuccessCallback, const std::string&>(present, ran), "x"); }},
        {"Payment progress", true,
            [](bool present, bool& ran) {
                // The null record works only while the step throws before reading it. That holds
                // in both tests: in the first the pending failure is raised, and in the second the
                // missing callback is refused.
                Payment::OnProgressCallback(recording<Payment::ProgressCallback, const Payment::Info&>(present, ran), Payment::Info(nullptr, false));
            }},
        {"Payment purchase error", true,
            [](bool present, bool& ran) {
                Payment::OnPurchaseErrorCallback(recording<Payment::PurchaseErrorCallback, Payment::ErrorCode, const Payment::Info&>(present, ran),
                    Payment::Failed, Payment::Info(nullptr, false));
            }},
        {"Payment external purchase", true,
            [](bool present, bool& ran) {
                Payment::OnExternalPurchaseCallback(
                    recording<Payment::ExternalPurchaseCallback, const Payment::Product&, const std::string&>(present, ran),
                    Payment::Product(nullptr, false), "x");
            }},
        {"Payment purchase success", true,
            [](bool present, bool& ran) {
                Payment::OnPurchaseSuccessCallback(
                    recording<Payment::PurchaseSuccessCallback, const Payment::Info&>(present, ran), Payment::Info(nullptr, false));
            }},
        {"Payment error", true,
            [](bool present, bool& ran) {
                Payment::OnErrorCallback(recording<Payment::ErrorCallback, Payment::ErrorCode, const std::string&>(present, ran), Payment::Failed, "x");
            }},
        {"Session failure", false,
            [](bool present, bool& ran) {
                Session::OnFailureCallback(recording<Session::ErrorCallback, Session::ErrorCode>(present, ran), Session::NetworkFailure);
            }},
        {"Session players found", true,
            [](bool present, bool& ran) {
                // The braces are an empty set of players, which still counts as a successful
                // answer that goes to the callback.
                Session::OnFindPlayersSuccessCallback(recording<Session::FindPlayersCallback, const Session::Players&>(present, ran), {});
            }},
        {"Session signed in", false,
            [](bool present, bool& ran) { Session::OnNewSessionSuccessCallback(recording<Session::SuccessCallback>(present, ran)); }},
        {"Mailbox send failed", false,
            [](bool present, bool& ran) {
                Mailbox::OnSendErrorCallback(recording<Mailbox::FailedCallback, Mailbox::ErrorCode>(present, ran), Mailbox::Other);
            }},
    };
}

// Leaves a null-argument failure pending on the calling thread through the binding's own reporting
// function. It returns normally instead of throwing, which is why the test can call it outside its
// try block.
void reportFailure()
{
    mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentNull, "left by an earlier call", "earlier");
}

// An invoke step that checks for a pending failure raises it before the callback runs; the others
// run the callback and leave the failure for the next check.
TEST(DirectorInvokeSteps, APendingFailureIsRaisedFirstWhereTheStepChecksForIt)
{
    // Comes before the first reported failure and before any step builds a native record.
    MlnSdkPInvoke::Ensure();
    for (const Step& step : steps())
    {
        // Declared inside the loop so that each step starts from false; a run recorded by one step
        // cannot count for the next.
        bool ran = false;
        // Must come before the step is invoked, so that the failure is already waiting when the
        // step starts.
        reportFailure();
        try
        {
            step.invoke(true, ran);
            // Reached only when the step threw nothing, which is right just for the steps that do
            // not check.
            EXPECT_FALSE(step.raisesPending) << step.name;
        }
        catch (const ArgumentNullError& error)
        {
            EXPECT_TRUE(step.raisesPending) << step.name;
            // A missing callback raises the same error type, so the text is compared to prove that
            // the error is the one reported above.
            EXPECT_STREQ("left by an earlier call", error.what()) << step.name;
        }
        // Exactly one of the two must hold: the step raised, or the callback ran. For "Eraser
        // success" the flag is true and ran must be false; for "Eraser cancelled" the flag is
        // false and ran must be true.
        EXPECT_NE(step.raisesPending, ran) << step.name;
        // Raising a failure also uses it up. After "Eraser success" nothing may be pending,
        // whereas after "Eraser cancelled" the reported failure must still be there.
        EXPECT_NE(step.raisesPending, MlnSdkPendingException::Pending()) << step.name;
        // Steps that do not check leave the failure behind. Without this it would stay pending
        // into the next pass, and after the last step into the other test, which expects none.
        MlnSdkPendingException::Clear();
    }
}

// Holds for every step whatever its flag, because no failure is reported here and the empty
// callback is the one reason left to throw.
TEST(DirectorInvokeSteps, AMissingCallbackIsTheNullArgumentError)
{
    MlnSdkPInvoke::Ensure();
    for (const Step& step : steps())
    {
        bool ran = false;
        // The flag ran is needed only to fit the signature; an empty callback never sets it.
        EXPECT_THROW(step.invoke(false, ran), ArgumentNullError) << step.name;
        // The error has to reach the caller as an exception and must not also be left pending,
        // where a later check would raise it a second time.
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << step.name;
    }
}
}
}
