#include "Scripts/Binding/FailurePathsTesting.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Binding/social/Leaderboard.h"
#include "Scripts/Binding/social/LeaderboardLists.h"
#include "Scripts/Binding/social/Mailbox.h"
#include "Scripts/Binding/social/Messaging.h"
#include "Scripts/Binding/social/MessagingLists.h"
#include "Scripts/Binding/session/Session.h"
#include "mln/session/CloudTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// How the leaderboard lists, the mailbox and the messaging service fail: one row per member and
// condition, with the failure raised and what it left behind.
namespace MlnBinding
{
namespace
{
using testing::AddListRows;
using testing::DisposedOf;
using testing::ExpectFailureTable;
using testing::FailureRow;
using testing::kGoneSession;
using testing::kNoCurrent;
using testing::kNotStarted;
using testing::kNullCallback;
using testing::kNullSession;
using testing::kPending;
using testing::kTooMany;
using testing::NativeNull;
using testing::NativeRange;
using testing::NegativeArgument;
using testing::none;
using testing::TakesLeftPending;
using testing::WithPending;

// The messaging service takes the session's holder itself, before any export.
const std::string kGoneHolder = "null-reference|A disposed session has no session to share";

// The records the rows find released, and the services they make, held so a row's `after` can
// look at them; every service is freed before the fixture's own end checks.
class MessagingFailurePaths : public testing::FailurePathsFixture
{
protected:
    void SetUp() override
    {
        FailurePathsFixture::SetUp();
        releasedMessage.Dispose();
        releasedActor.Dispose();
        releasedPermissions.Dispose();
        releasedInfo.Dispose();
        releasedRequest.Dispose();
    }
    void TearDown() override
    {
        mailbox->reset();
        messaging->reset();
        FailurePathsFixture::TearDown();
    }

    Mailbox* disposedMailbox()
    {
        *mailbox = std::make_unique<Mailbox>(*session);
        (*mailbox)->Dispose();
        return mailbox->get();
    }
    Messaging* liveMessaging()
    {
        *messaging = std::make_unique<Messaging>(*session);
        return messaging->get();
    }
    Messaging* disposedMessaging()
    {
        Messaging* service = liveMessaging();
        service->Dispose();
        return service;
    }
    // Nothing stays registered for a request that never reached a service.
    template<class Held>
    static std::function<void()> noneWaiting(const Held& held)
    {
        return [held] {
            EXPECT_EQ(0u, (*held)->PendingCallbackCount());
            held->reset();
        };
    }

    const Messaging::MessageSentCallback sent = none;
    const Messaging::ErrorCallback failed = none;
    const Messaging::ActorDeletedCallback deleted = none;
    const Messaging::MessagesSentCallback allSent = none;
    const Messaging::MessagesFetchedCallback fetched = none;
    Message releasedMessage = Message("hello");
    Messaging::ActorHandle releasedActor = Messaging::ActorHandle("room", "1");
    const Messaging::ActorHandle actor = Messaging::ActorHandle("room", "1");
    Messaging::ActorPermissions releasedPermissions;
    Messaging::ActorInfo releasedInfo;
    Messaging::FetchRequest releasedRequest = Messaging::FetchRequest(actor, "", Messaging::Backward, 1);

    std::shared_ptr<std::unique_ptr<Mailbox>> mailbox = std::make_shared<std::unique_ptr<Mailbox>>();
    std::shared_ptr<std::unique_ptr<Messaging>> messaging = std::make_shared<std::unique_ptr<Messaging>>();
    int answered = 0;
};

TEST_F(MessagingFailurePaths, TheMessagingRecordsFailAsListed)
{
    ExpectFailureTable({
        // Records.
        {"Message copy constructor", "source disposed", NativeNull("mln::Message const & type is null"), [&] { Message copy(releasedMessage); }},
        {"Message.GetId", "disposed", DisposedOf("Message"), [&] { releasedMessage.GetId(); }},
        {"Message.GetCustom (key)", "disposed", DisposedOf("Message"), [&] { releasedMessage.GetCustom("k"); }},
        {"Message.SetId", "disposed", DisposedOf("Message"), [&] { releasedMessage.SetId("1"); }},
        {"Messaging.ActorHandle copy constructor", "source disposed", NativeNull("mln::Messaging::ActorHandle const & type is null"),
            [&] { Messaging::ActorHandle copy(releasedActor); }},
        {"Messaging.ActorHandle.GetId", "disposed", DisposedOf("ActorHandle"), [&] { releasedActor.GetId(); }},
        {"Messaging.ActorHandle.SetId", "disposed", DisposedOf("ActorHandle"), [&] { releasedActor.SetId("2"); }},
        {"Messaging.ActorPermissions copy constructor", "source disposed",
            NativeNull("mln::Messaging::ActorPermissions const & type is null"), [&] { Messaging::ActorPermissions copy(releasedPermissions); }},
        {"Messaging.ActorPermissions.SetPermission", "disposed", DisposedOf("ActorPermissions"),
            [&] { releasedPermissions.SetPermission("a", 1); }},
        {"Messaging.ActorInfo copy constructor", "source disposed", NativeNull("mln::Messaging::ActorInfo const & type is null"),
            [&] { Messaging::ActorInfo copy(releasedInfo); }},
        {"Messaging.ActorInfo.GetMetadata", "disposed", DisposedOf("ActorInfo"), [&] { releasedInfo.GetMetadata(); }},
        {"Messaging.FetchRequest constructor", "released actor", NativeNull("mln::Messaging::ActorHandle const & type is null"),
            [&] { Messaging::FetchRequest made(releasedActor, "", Messaging::Backward, 1); }},
        {"Messaging.FetchRequest.GetCursor", "disposed", DisposedOf("FetchRequest"), [&] { releasedRequest.GetCursor(); }},
        {"Messaging.FetchResponse constructor", "released actor", NativeNull("mln::Messaging::ActorHandle const & type is null"),
            [&] { Messaging::FetchResponse made(releasedActor, {}, ""); }},

    });
}

TEST_F(MessagingFailurePaths, TheMailboxFailsAsListed)
{
    ExpectFailureTable({
        // Mailbox.
        {"Mailbox constructor", "session disposed", kGoneSession, [&] { Mailbox made(*gone); }},
        {"Mailbox.Send", "disposed", DisposedOf("Mailbox"), [&] { disposedMailbox()->Send("rival", "hi", none, none); }, noneWaiting(mailbox)},
        {"Mailbox.Send", "null error callback, disposed", kNullCallback, [&] { disposedMailbox()->Send("rival", "hi", none, nullptr); },
            noneWaiting(mailbox)},
        {"Mailbox.Erase", "disposed", DisposedOf("Mailbox"), [&] { disposedMailbox()->Erase("1", none, none); }, noneWaiting(mailbox)},
        {"Mailbox.GetState", "disposed", DisposedOf("Mailbox"), [&] { disposedMailbox()->GetState(); }, noneWaiting(mailbox)},
        {"Mailbox.GetMessages", "disposed", DisposedOf("Mailbox"), [&] { disposedMailbox()->GetMessages(); }, noneWaiting(mailbox)},
        {"Mailbox.Sync", "disposed", DisposedOf("Mailbox"), [&] { disposedMailbox()->Sync(); }, noneWaiting(mailbox)},
        {"Mailbox.StartMonitoring", "disposed", DisposedOf("Mailbox"), [&] { disposedMailbox()->StartMonitoring(); }, noneWaiting(mailbox)},
        {"Mailbox.StopMonitoring", "disposed", DisposedOf("Mailbox"), [&] { disposedMailbox()->StopMonitoring(); }, noneWaiting(mailbox)},
        {"Mailbox.SetStateChangedCallback", "disposed", DisposedOf("Mailbox"),
            [&] { disposedMailbox()->SetStateChangedCallback([](Mailbox::StateType) {}); }, noneWaiting(mailbox)},
        {"Mailbox.SetMessagesReceivedCallback", "disposed", DisposedOf("Mailbox"),
            [&] { disposedMailbox()->SetMessagesReceivedCallback([](const std::vector<Message>&) {}); }, noneWaiting(mailbox)},
        {"Mailbox.OnMessagesReceivedCallback", "failure pending", kPending,
            WithPending([] { Mailbox::OnMessagesReceivedCallback(nullptr, {}); })},
        {"Mailbox.OnMessagesReceivedCallback", "no callback", "argument-null|callback|A mailbox answer has no callback to go to",
            [] { Mailbox::OnMessagesReceivedCallback(nullptr, {}); }},
        {"Mailbox.OnSendErrorCallback", "no callback, failure pending", "argument-null|callback|A mailbox answer has no callback to go to",
            WithPending([] { Mailbox::OnSendErrorCallback(nullptr, Mailbox::ErrorCode {}); }), TakesLeftPending},
        {"Mailbox.OnStateChangedCallback", "no callback, failure pending", "argument-null|callback|A mailbox answer has no callback to go to",
            WithPending([] { Mailbox::OnStateChangedCallback(nullptr, Mailbox::StateType {}); }), TakesLeftPending},

        {"Mailbox callback entry", "handle 0", "none",
            AnsweredWithoutHandle([&] {
                *mailbox = std::make_unique<Mailbox>(*session);
                MlnSdkPInvoke::Mln_Mailbox_Send(Mailbox::GetNativePtr(mailbox->get()), "rival", "hi", nullptr, nullptr);
            }),
            noneWaiting(mailbox)},
        // No standing callback: every state change still reaches the entry, with handle 0.
        {"Mailbox state-changed entry", "no standing callback", "none",
            [&] {
                *mailbox = std::make_unique<Mailbox>(*session);
                (*mailbox)->SetStateChangedCallback(nullptr);
                const size_t before = Warned(kNoHandle);
                (*mailbox)->Sync();
                EXPECT_TRUE(PumpUntil([&] { return Warned(kNoHandle) > before; }, std::chrono::seconds(5)));
            },
            noneWaiting(mailbox)},
        {"Mailbox.Send", "disposed before its answer", "none",
            [&] {
                *mailbox = std::make_unique<Mailbox>(*session);
                (*mailbox)->Send(
                    "rival", "hi", [&] { ++answered; }, [&](Mailbox::ErrorCode) { ++answered; });
                (*mailbox)->Dispose();
                PumpFor(std::chrono::milliseconds(300));
            },
            [&] {
                EXPECT_EQ(0, answered);
                noneWaiting(mailbox)();
            }},

    });
}

TEST_F(MessagingFailurePaths, TheMessagingServiceFailsAsListed)
{
    ExpectFailureTable({
        // Messaging.
        {"Messaging callback entry", "handle 0", "none",
            AnsweredWithoutHandle([&] {
                MlnSdkPInvoke::Mln_Messaging_QueryActor_0(
                    Messaging::GetNativePtr(liveMessaging()), Messaging::ActorHandle::GetNativePtr(&actor), nullptr, nullptr);
            }),
            noneWaiting(messaging)},
        {"Messaging.QueryActor", "disposed before its answer", "none",
            [&] {
                liveMessaging()->QueryActor(actor, Messaging::ActorQueriedCallback([&](const Messaging::ActorInfo&) { ++answered; }),
                    Messaging::ErrorCallback([&](Messaging::ErrorCode) { ++answered; }));
                (*messaging)->Dispose();
                PumpFor(std::chrono::milliseconds(300));
            },
            [&] {
                EXPECT_EQ(0, answered);
                noneWaiting(messaging)();
            }},
        {"Messaging constructor (session)", "session disposed", kGoneHolder, [&] { Messaging made(*gone); }},
        {"Messaging constructor (session, name)", "session disposed", kGoneHolder, [&] { Messaging made(*gone, "messaging"); }},
        {"Messaging.GetServiceName", "disposed", DisposedOf("Messaging"), [&] { disposedMessaging()->GetServiceName(); }, noneWaiting(messaging)},
        {"Messaging.Tell (message, callbacks)", "disposed", DisposedOf("Messaging"),
            [&] { disposedMessaging()->Tell(actor, Message("hi"), sent, failed); }, noneWaiting(messaging)},
        {"Messaging.Tell (message, callbacks)", "null error callback, disposed", kNullCallback,
            [&] { disposedMessaging()->Tell(actor, Message("hi"), sent, Messaging::ErrorCallback()); }, noneWaiting(messaging)},
        {"Messaging.Tell (message)", "disposed", DisposedOf("Messaging"), [&] { disposedMessaging()->Tell(actor, Message("hi")); },
            noneWaiting(messaging)},
        {"Messaging.Tell (messages)", "disposed, a released message", DisposedOf("Messaging"),
            [&] {
                std::vector<Message> messages;
                messages.emplace_back(nullptr, false);
                disposedMessaging()->Tell(actor, messages, allSent, failed);
            },
            noneWaiting(messaging)},
        {"Messaging.Tell (messages)", "a released message", NativeNull("mln::Message const & type is null"),
            [&] {
                std::vector<Message> messages;
                messages.emplace_back("hi");
                messages.emplace_back(nullptr, false);
                liveMessaging()->Tell(actor, messages, allSent, failed);
            },
            noneWaiting(messaging)},
        {"Messaging.Ask (messages)", "a released message", NativeNull("mln::Message const & type is null"),
            [&] {
                std::vector<Message> messages;
                messages.emplace_back(nullptr, false);
                liveMessaging()->Ask(actor, messages);
            },
            noneWaiting(messaging)},
        {"Messaging.Tell (message, callbacks)", "released message", NativeNull("mln::Message const & type is null"),
            [&] { liveMessaging()->Tell(actor, releasedMessage, sent, failed); }, noneWaiting(messaging)},
        {"Messaging.DeleteActor (callbacks)", "released actor", NativeNull("mln::Messaging::ActorHandle const & type is null"),
            [&] { liveMessaging()->DeleteActor(releasedActor, deleted, failed); }, noneWaiting(messaging)},
        {"Messaging.DeleteActor", "released actor", NativeNull("mln::Messaging::ActorHandle const & type is null"),
            [&] { liveMessaging()->DeleteActor(releasedActor); }, noneWaiting(messaging)},
        {"Messaging.CreateActor (callbacks)", "released permissions", NativeNull("mln::Messaging::ActorPermissions const & type is null"),
            [&] { liveMessaging()->CreateActor("room", releasedPermissions, "", Messaging::ActorCreatedCallback(none), failed); },
            noneWaiting(messaging)},
        {"Messaging.FetchMany (callbacks)", "a released request", NativeNull("mln::Messaging::FetchRequest const & type is null"),
            [&] {
                std::vector<Messaging::FetchRequest> requests;
                requests.emplace_back(nullptr, false);
                liveMessaging()->FetchMany(requests, fetched, failed);
            },
            noneWaiting(messaging)},
        {"Messaging.FetchMany", "disposed", DisposedOf("Messaging"), [&] { disposedMessaging()->FetchMany({}); }, noneWaiting(messaging)},
        {"Messaging.OnMessageSentCallback", "failure pending", kPending, WithPending([&] { Messaging::OnMessageSentCallback(nullptr, releasedMessage); })},
        {"Messaging.OnActorCreatedCallback", "no callback", "argument-null|callback|A messaging answer has no callback to go to",
            [&] { Messaging::OnActorCreatedCallback(nullptr, actor); }},
        {"Messaging.OnErrorCallback", "no callback, failure pending", "argument-null|callback|A messaging answer has no callback to go to",
            WithPending([] { Messaging::OnErrorCallback(nullptr, Messaging::ErrorCode {}); }), TakesLeftPending},
        {"Messaging.OnMessageDeletedCallback", "no callback, failure pending", "argument-null|callback|A messaging answer has no callback to go to",
            WithPending([] { Messaging::OnMessageDeletedCallback(nullptr); }), TakesLeftPending},
    });
}

// The lists every record list's rows cover, one list of each record kind.
TEST_F(MessagingFailurePaths, TheLeaderboardAndMessageListsFailAsListed)
{
    std::vector<FailureRow> rows;
    AddListRows<LeaderboardResults>(
        rows, "LeaderboardResults", [] { return Leaderboard::Result(3, Leaderboard::Score("level-1")); },
        "mln::Leaderboard::Result const & type is null", "std::vector< mln::Leaderboard::Result > const & type is null");
    AddListRows<LeaderboardScores>(
        rows, "LeaderboardScores", [] { return Leaderboard::Score("level-1"); },
        "mln::Leaderboard::Score const & type is null", "std::vector< mln::Leaderboard::Score > const & type is null");
    AddListRows<Messages>(
        rows, "Messages", [] { return Message("hello"); }, "mln::Message const & type is null",
        "std::vector< mln::Message > const & type is null");
    rows.push_back({"MessagingFetchRequests collection constructor", "null collection", "argument-null|c|",
        [] { MessagingFetchRequests made(static_cast<const std::vector<Messaging::FetchRequest>*>(nullptr)); }});
    ExpectFailureTable(rows);
}
}
}
