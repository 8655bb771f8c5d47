/*
 * Drives mailboxes against a fake backend and checks the message lists, the reported states and
 * the requests that were made. Tests register players through the fixture, start an operation and
 * then pump until its callback or a state change shows that the answer came. Some use what the
 * fake stores, others plant answers or faults to force a certain order, duplicate or failure.
 * Request counts matter as much as contents, since they show which phase of a synchronisation ran.
 * Timer ticks are brought on by processing a minute of event time instead of waiting for it.
 */
#include "mln/messaging/Mailbox.h"

#include "mln/core/Exception.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"
#include "Tessel/lang/EventProcessor.h"

#include <memory>
#include <optional>

namespace mln
{
namespace
{
class MailboxTests : public testing::CloudFixture
{
protected:
    MailboxTests()
        : CloudFixture(plat::testing::CloudServicesFake::Mode::Process)
    {
    }
    // Either outcome ends the wait, so a true PumpUntil means that an answer came, not that the
    // registration was accepted. The callbacks refer to a local flag, so the wait has to finish
    // before this returns.
    std::shared_ptr<Session> Register()
    {
        auto player = std::make_shared<Session>(Parameters());
        bool done = false;
        player->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return player;
    }
    // Another signed-in session of the same player, as on a second device.
    std::shared_ptr<Session> SecondSession(const Session& first)
    {
        auto player = std::make_shared<Session>(Parameters());
        bool done = false;
        player->restore(
            first.getRefreshToken(), [&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        // Shows that the restore really led to the same player, which the done flag alone would
        // not, as the error callback sets it too.
        EXPECT_EQ(first.getAccountId(), player->getAccountId());
        return player;
    }
    // The error callback records the failure and also ends the wait, so a refused send fails at
    // once with its code instead of running into the pump's limit.
    void Send(Mailbox& from, const std::string& to, const std::string& text)
    {
        bool done = false;
        from.send(
            to, text, [&] { done = true; }, [&](Mailbox::ErrorCode code) { ADD_FAILURE() << code; done = true; });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
    }
    // Waiting for the state to leave StateSyncing works because sync enters it before returning;
    // an older StateSynced cannot end the wait early. It ends on failure as well, so a test that
    // needs success checks the state or the contents itself.
    void Sync(Mailbox& mailbox)
    {
        mailbox.sync();
        EXPECT_TRUE(PumpUntil([&] { return mailbox.getState() != Mailbox::StateSyncing; }));
    }
    // A queued event runs at the processing call after its delay is used up.
    static void PassAMinute()
    {
        // One second more than the mailbox's interval of 60, so the delay is surely used up; the
        // call with zero then runs the event without adding time.
        lang::event::process(61.0f);
        lang::event::process(0.0f);
    }
    // Copies the texts out, because getMessages returns the live list, which later
    // synchronisations and erases change.
    static std::vector<std::string> Contents(const Mailbox& mailbox)
    {
        std::vector<std::string> contents;
        for (const Message& message : mailbox.getMessages())
            contents.push_back(message.getContent());
        return contents;
    }
};

TEST_F(MailboxTests, TheMailboxesOfTwoSessionsOfOnePlayerConverge)
{
    const auto alice = Register();
    const auto bob = Register();
    const auto bobElsewhere = SecondSession(*bob);
    Mailbox alicesBox(alice);
    Send(alicesBox, bob->getAccountId(), "one");
    Send(alicesBox, bob->getAccountId(), "two");

    Mailbox first(bob);
    std::vector<Mailbox::StateType> states;
    std::vector<std::vector<std::string>> reported;
    first.setStateChangedCallback([&](Mailbox::StateType state) { states.push_back(state); });
    first.setMessagesReceivedCallback([&](const std::vector<Message>& messages) {
        reported.emplace_back();
        for (const Message& message : messages)
            reported.back().push_back(message.getContent());
    });
    EXPECT_EQ(Mailbox::StateNotSynced, first.getState());
    first.startMonitoring();
    // The second start must change nothing: the states below would show a further StateSyncing if
    // it ran a synchronisation of its own.
    first.startMonitoring();
    // Holds before any pumping, as startMonitoring synchronises at once and not at the first tick.
    EXPECT_EQ(Mailbox::StateSyncing, first.getState());
    ASSERT_TRUE(PumpUntil([&] { return first.getState() == Mailbox::StateSynced; }));
    EXPECT_EQ((std::vector<Mailbox::StateType> {Mailbox::StateSyncing, Mailbox::StateSynced}), states);
    EXPECT_EQ((std::vector<std::vector<std::string>> {{"one", "two"}}), reported);
    EXPECT_EQ((std::vector<std::string> {"one", "two"}), Contents(first));
    // Phase 2 read backwards from the first unread message's cursor.
    const auto reads = backend.RequestsTo("actor/u/message/" + first.getMessages()[0].getCursor());
    ASSERT_EQ(1u, reads.size());
    EXPECT_NE(std::string::npos, reads[0].target.find("backwards=true"));
    // Without this, a tick could add reads of its own to the explicit ones that follow.
    first.stopMonitoring();

    Mailbox second(bobElsewhere);
    Sync(second);
    EXPECT_EQ(Contents(first), Contents(second));

    Send(alicesBox, bob->getAccountId(), "three");
    Sync(first);
    Sync(second);
    EXPECT_EQ((std::vector<std::string> {"one", "two", "three"}), Contents(first));
    EXPECT_EQ(Contents(first), Contents(second));
    // One report for the block of "one" and "two" and one for "three". Reads that bring no unread
    // messages, and the older block of phase 2, add none.
    EXPECT_EQ(2u, reported.size());

    // An erase on one device: the other's next full read agrees.
    bool erased = false;
    // Index 1 is "two". The local list loses it only when the backend has confirmed, hence the
    // wait before the contents are compared.
    first.erase(
        first.getMessages()[1].getId(), [&] { erased = true; }, [](Mailbox::ErrorCode) {});
    ASSERT_TRUE(PumpUntil([&] { return erased; }));
    EXPECT_EQ((std::vector<std::string> {"one", "three"}), Contents(first));
    // A new mailbox starts at phase 0 and reads everything again. The existing second one would
    // still list "two", since its later reads only append.
    Mailbox restarted(bobElsewhere);
    Sync(restarted);
    EXPECT_EQ(Contents(first), Contents(restarted));
    EXPECT_TRUE(backend.Problems().empty());
}

// Answers of the backend made up here: a fetch answer of messages named by their ids, each
// with the cursor "c" and its id and the content `text` and its id.
std::string FetchAnswer(const std::vector<std::string>& ids, const std::string& text = "text")
{
    std::string items;
    for (const std::string& id : ids)
    {
        items += items.empty() ? "" : ",";
        items += R"({"cursor":"c)" + id + R"(","message":{"class":"text","id":")" + id + R"(","from":"u-sender","content":")" + text + " " + id + R"("}})";
    }
    return R"({"messages":[)" + items + "]}";
}

TEST_F(MailboxTests, AFullReadPutsTheOlderBlockBeforeTheUnreadOnesAndLaterReadsAppendWhatComes)
{
    const auto bob = Register();
    Mailbox mailbox(bob);
    EXPECT_EQ(Mailbox::StateNotSynced, mailbox.getState());
    EXPECT_TRUE(mailbox.getMessages().empty());
    backend.Override("GET", "actor/u/message/unread", 200, FetchAnswer({"u1", "u2", "u3"}), 1);
    // The path ends in cu1 because phase 2 starts from the cursor of the first unread message, u1.
    // A mailbox that took the cursor of the last one would ask for cu3 and miss this answer.
    backend.Override("GET", "actor/u/message/cu1", 200, FetchAnswer({"o1", "o2", "o3", "o4", "o5"}), 1);
    std::vector<Mailbox::StateType> states;
    std::vector<std::vector<std::string>> reported;
    mailbox.setStateChangedCallback([&](Mailbox::StateType state) { states.push_back(state); });
    mailbox.setMessagesReceivedCallback([&](const std::vector<Message>& messages) {
        reported.emplace_back();
        for (const Message& message : messages)
            reported.back().push_back(message.getId());
    });
    const auto ids = [&] {
        std::vector<std::string> listed;
        for (const Message& message : mailbox.getMessages())
            listed.push_back(message.getId());
        return listed;
    };
    mailbox.sync();
    // A second start while one runs changes nothing.
    mailbox.sync();
    ASSERT_TRUE(PumpUntil([&] { return mailbox.getState() == Mailbox::StateSynced; }));
    EXPECT_EQ((std::vector<Mailbox::StateType> {Mailbox::StateSyncing, Mailbox::StateSynced}), states);
    // Only the unread block is reported; o1 to o5 show up in the list alone.
    EXPECT_EQ((std::vector<std::vector<std::string>> {{"u1", "u2", "u3"}}), reported);
    EXPECT_EQ((std::vector<std::string> {"o1", "o2", "o3", "o4", "o5", "u1", "u2", "u3"}), ids());
    EXPECT_EQ(1u, backend.RequestsTo("actor/u/message/unread").size());
    const auto older = backend.RequestsTo("actor/u/message/cu1");
    ASSERT_EQ(1u, older.size());
    EXPECT_NE(std::string::npos, older[0].target.find("backwards=true"));

    // Later reads are one forward read each; what comes again is listed again.
    backend.Override("GET", "actor/u/message/unread", 200, FetchAnswer({"u3"}, "again"), 1);
    Sync(mailbox);
    EXPECT_EQ(2u, backend.RequestsTo("actor/u/message/unread").size());
    EXPECT_EQ(1u, backend.RequestsTo("actor/u/message/cu1").size());
    EXPECT_EQ((std::vector<std::string> {"o1", "o2", "o3", "o4", "o5", "u1", "u2", "u3", "u3"}), ids());
    EXPECT_EQ((std::vector<std::string> {"u3"}), reported.back());
    EXPECT_EQ("again u3", Contents(mailbox).back());

    // An erase takes out the copy nearest the back; one of an id not listed still succeeds.
    const struct
    {
        const char* id;
        std::vector<std::string> after;
    } erases[] = {
        {"u3", {"o1", "o2", "o3", "o4", "o5", "u1", "u2", "u3"}},
        {"o2", {"o1", "o3", "o4", "o5", "u1", "u2", "u3"}},
        {"gone", {"o1", "o3", "o4", "o5", "u1", "u2", "u3"}},
    };
    // The first copy of u3 stays.
    const std::string kept = "text u3";
    for (const auto& e : erases)
    {
        SCOPED_TRACE(e.id);
        // The planted success covers "gone" too: the mailbox asks the backend without looking the
        // id up in its list, then finds nothing to remove and still calls onSuccess.
        backend.Override("DELETE", "actor/u/message", 200, "", 1);
        bool erased = false;
        mailbox.erase(
            e.id, [&] { erased = true; }, [](Mailbox::ErrorCode code) { ADD_FAILURE() << code; });
        ASSERT_TRUE(PumpUntil([&] { return erased; }));
        EXPECT_EQ(e.after, ids());
        EXPECT_EQ(kept, Contents(mailbox).back());
    }
}

TEST_F(MailboxTests, ACallbackMayDestroyItsMailbox)
{
    const auto alice = Register();
    const auto bob = Register();
    Mailbox outbox(alice);
    // Gives the third case its unread message; the messages callback is not called for an empty
    // answer, and that mailbox would never be destroyed.
    Send(outbox, bob->getAccountId(), "one");
    const struct
    {
        const char* what;
        bool byMessages;
        Mailbox::StateType state;
        bool monitoring;
    } cases[] = {
        {"the state callback as syncing begins", false, Mailbox::StateSyncing, false},
        {"the state callback as monitoring syncs", false, Mailbox::StateSyncing, true},
        {"the messages callback of the unread block", true, Mailbox::StateSyncing, false},
        {"the state callback once synced", false, Mailbox::StateSynced, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LiftRateLimits();
        auto mailbox = std::make_unique<Mailbox>(bob);
        if (c.byMessages)
            mailbox->setMessagesReceivedCallback([&](const std::vector<Message>&) { mailbox.reset(); });
        else
            mailbox->setStateChangedCallback([&, wanted = c.state](Mailbox::StateType state) {
                // The filter matters for the last row, whose callback first sees StateSyncing and
                // has to let it pass.
                if (state == wanted)
                    mailbox.reset();
            });
        if (c.monitoring)
            mailbox->startMonitoring();
        else
            mailbox->sync();
        // In the first two rows the pointer is already null here, as the callback ran inside the
        // call above; the other two need the backend's answers.
        EXPECT_TRUE(PumpUntil([&] { return mailbox == nullptr; }));
        // Pumping goes on after the destruction, to give an answer still under way the time to
        // arrive when the mailbox is gone.
        PumpFor(std::chrono::milliseconds(20));
    }
}

TEST_F(MailboxTests, FailuresLeaveTheStepToRepeatAndReachTheCallers)
{
    const auto bob = Register();
    Mailbox mailbox(bob);
    // Nothing unread: phase 2 reads backwards with an empty cursor, and fails once.
    backend.AddFault([] {
        backend::Fault fault;
        fault.kind = backend::Fault::Kind::Status;
        fault.method = "GET";
        // Meant for the read of phase 2, which has no cursor to add to the path. Had the fault hit
        // the unread read instead, the states would look the same, but the repeated sync would
        // read unread again and the count below would differ.
        fault.path = "actor/u/message";
        fault.count = 1;
        fault.status = 503;
        return fault;
    }());
    std::vector<Mailbox::StateType> states;
    mailbox.setStateChangedCallback([&](Mailbox::StateType state) { states.push_back(state); });
    Sync(mailbox);
    // The failure goes back to StateNotSynced, which lets the next sync start; the phase stays at
    // 1.
    EXPECT_EQ((std::vector<Mailbox::StateType> {Mailbox::StateSyncing, Mailbox::StateNotSynced}), states);
    LiftRateLimits();
    const size_t unreadReads = backend.RequestsTo("actor/u/message/unread").size();
    Sync(mailbox);
    EXPECT_EQ(Mailbox::StateSynced, mailbox.getState());
    EXPECT_EQ(unreadReads, backend.RequestsTo("actor/u/message/unread").size()) << "the failed step repeats, not the first";

    std::optional<Mailbox::ErrorCode> failed;
    // An empty id is refused inside the call, before any request, so the code can be checked
    // without pumping. The success callback is left empty, which erase allows because it tests a
    // callback before calling it.
    mailbox.erase("", {}, [&](Mailbox::ErrorCode code) { failed = code; });
    EXPECT_EQ(Mailbox::ErrorInvalidParameters, failed);
    // Empty content reaches the caller as an exception and not through onError, unlike the empty
    // id above.
    EXPECT_THROW(mailbox.send(bob->getAccountId(), "", {}, {}), Exception);

    // Cleared so that the code left by the erase cannot satisfy the wait below before the send has
    // been answered.
    failed.reset();
    mailbox.send(
        "nobody", "hello?", [] { ADD_FAILURE(); }, [&](Mailbox::ErrorCode code) { failed = code; });
    ASSERT_TRUE(PumpUntil([&] { return failed.has_value(); }));
    EXPECT_EQ(Mailbox::ErrorOther, *failed);
    EXPECT_THROW(Mailbox(nullptr), Exception);
}
TEST_F(MailboxTests, MonitoringStoppedByTheStateCallbackAsASyncBeginsTicksNoMore)
{
    const auto bob = Register();
    const struct
    {
        const char* what;
        // Stopped in the sync that starting runs at once, or in the sync of the first tick.
        bool atStart;
    } cases[] = {{"as monitoring starts", true}, {"at a tick", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LiftRateLimits();
        Mailbox mailbox(bob);
        // When true from the start, the callback stops monitoring while startMonitoring is still
        // inside its first sync, before the timer is armed. Otherwise it is switched on later, so
        // that the stop falls into the sync run by the timer's handler.
        bool stopOnSyncing = c.atStart;
        mailbox.setStateChangedCallback([&](Mailbox::StateType state) {
            if (state == Mailbox::StateSyncing && stopOnSyncing)
                mailbox.stopMonitoring();
        });
        const auto reads = [&] { return backend.RequestsTo("actor/u/message/unread").size(); };
        // Both rows count requests on the same backend, so each measures from its own starting
        // value.
        const size_t before = reads();
        mailbox.startMonitoring();
        // Stopping ends only the ticks: the synchronisation already begun still runs to
        // StateSynced and makes its one read.
        ASSERT_TRUE(PumpUntil([&] { return mailbox.getState() == Mailbox::StateSynced; }));
        EXPECT_EQ(before + 1, reads());
        if (!c.atStart)
        {
            stopOnSyncing = true;
            PassAMinute();
            // The state was StateSynced before the tick too, so this wait alone does not prove
            // that a tick came; the read count after it does.
            ASSERT_TRUE(PumpUntil([&] { return mailbox.getState() == Mailbox::StateSynced; }));
            EXPECT_EQ(before + 2, reads()) << "the tick synchronised once";
        }
        const size_t stopped = reads();
        // Two rounds process 122 seconds of event time, enough for a tick armed by mistake to
        // fire, and the pumping after each gives its request time to reach the backend and be
        // counted.
        for (int minute = 0; minute < 2; ++minute)
        {
            PassAMinute();
            PumpFor(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(stopped, reads()) << "no tick after stopMonitoring";
        EXPECT_EQ(Mailbox::StateSynced, mailbox.getState());
    }
}
TEST_F(MailboxTests, ASendOrEraseTheBackendRefusesReachesItsCallerAsTheMailboxsCode)
{
    const auto alice = Register();
    const auto bob = Register();
    Mailbox mailbox(alice);
    // A send addresses the recipient's actor, "u-" and the account id, while the mailbox's own
    // requests use plain "u". Faults for sends and erases therefore need different paths.
    const std::string toBob = "actor/u-" + bob->getAccountId() + "/message";
    const auto fault = [](backend::Fault::Kind kind, const std::string& method, const std::string& path, int status) {
        backend::Fault made;
        made.kind = kind;
        made.method = method;
        made.path = path;
        // Limits the fault to one request, so that it is spent in its own row and does not spill
        // into the next.
        made.count = 1;
        made.status = status;
        return made;
    };
    const struct
    {
        const char* what;
        bool erase;
        backend::Fault fault;
        // The code expected after both translations, from the backend's answer to Messaging's code
        // and from that to the mailbox's. A dropped connection and a 503 both end as ErrorOther,
        // so callers cannot tell them apart.
        Mailbox::ErrorCode code;
    } cases[] = {
        {"a send refused with 403", false, fault(backend::Fault::Kind::Status, "POST", toBob, 403), Mailbox::ErrorPermissionDenied},
        {"a send refused with 400", false, fault(backend::Fault::Kind::Status, "POST", toBob, 400), Mailbox::ErrorInvalidParameters},
        {"a send whose connection drops", false, fault(backend::Fault::Kind::Drop, "POST", toBob, 0), Mailbox::ErrorOther},
        {"a send failing with 503", false, fault(backend::Fault::Kind::Status, "POST", toBob, 503), Mailbox::ErrorOther},
        {"an erase refused with 403", true, fault(backend::Fault::Kind::Status, "DELETE", "actor/u/message", 403), Mailbox::ErrorPermissionDenied},
        {"an erase whose connection drops", true, fault(backend::Fault::Kind::Drop, "DELETE", "actor/u/message", 0), Mailbox::ErrorOther},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LiftRateLimits();
        backend.AddFault(c.fault);
        // Empty until the error callback runs, which keeps "no answer yet" distinct from
        // ErrorUnknown, whose value is 0.
        std::optional<Mailbox::ErrorCode> failed;
        const auto onError = [&](Mailbox::ErrorCode code) { failed = code; };
        if (c.erase)
            mailbox.erase(
                "some-id", [] { ADD_FAILURE(); }, onError);
        else
            mailbox.send(
                bob->getAccountId(), "hello", [] { ADD_FAILURE(); }, onError);
        ASSERT_TRUE(PumpUntil([&] { return failed.has_value(); }));
        EXPECT_EQ(c.code, *failed);
    }
}
}
} // namespace mln
