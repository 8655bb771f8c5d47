/*
 * Runs the messaging service against a fake backend and checks both what callers get and what went
 * over the wire. Each test registers players, issues calls and pumps until a callback has run;
 * Outcome, Fetch and Tell wrap that wait. Some answers come from the backend's own behaviour,
 * others are replaced for a set number of requests with Override or AddFault, so that a single
 * status or body can be tried. The recorded requests are then read back for path, headers and
 * body. Callbacks capture locals by reference, so a test has to wait for them before those go out
 * of scope.
 */
#include "mln/messaging/Messaging.h"

#include "Platform/Testing/BackendProcess.h"
#include "mln/messaging/MessagingImpl.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"

#include <optional>

namespace mln
{
namespace
{
using Handle = Messaging::ActorHandle;

// path is the part of the request path the fault applies to, and count is how many requests it
// hits: one by default, ten in the test of endless redirects.
backend::Fault MessagingFault(backend::Fault::Kind kind, const std::string& path, int status = 500, const std::string& body = "",
    int count = 1)
{
    backend::Fault fault;
    fault.kind = kind;
    fault.path = path;
    fault.count = count;
    fault.status = status;
    fault.body = body;
    fault.milliseconds = 300;
    return fault;
}

class MessagingServiceTests : public testing::CloudFixture
{
protected:
    MessagingServiceTests()
        : CloudFixture(plat::testing::CloudServicesFake::Mode::Process)
    {
    }
    std::shared_ptr<Session> Register()
    {
        auto player = std::make_shared<Session>(Parameters());
        bool done = false;
        player->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        // Either callback ends the wait, so a refused registration is not reported here and shows
        // up later in the test that uses the player; only silence fails this expectation.
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return player;
    }
    // Waits for one of the callbacks a call was given: the error, or nullopt for its result.
    struct Outcome
    {
        bool done = false;
        std::optional<Messaging::ErrorCode> error;
        Messaging::ErrorCallback onError()
        {
            // The callback holds this, so an Outcome must stay in place until it has run. The
            // success callback of a call sets done itself and leaves error empty, which makes
            // nullopt mean success.
            return [this](Messaging::ErrorCode code) {
                error = code;
                done = true;
            };
        }
    };
    // Asks with amount 0, which sets no limit in the request. An error fails the test at the
    // expectation below and gives an empty list back, so a caller that expects an empty list is
    // still told of it.
    std::vector<Message> Fetch(Messaging& messaging, const Handle& handle, const std::string& cursor = "",
        Messaging::FetchDirection direction = Messaging::Forwards)
    {
        Outcome outcome;
        std::vector<Message> fetched;
        messaging.fetch(
            handle, cursor, direction, 0,
            [&](const std::vector<Message>& messages) {
                fetched = messages;
                outcome.done = true;
            },
            outcome.onError());
        EXPECT_TRUE(PumpUntil([&] { return outcome.done; }));
        EXPECT_EQ(std::nullopt, outcome.error);
        return fetched;
    }
    // Returns nullopt once the message is sent. The caller's message is passed by address, so its
    // new id can be read after the call.
    std::optional<Messaging::ErrorCode> Tell(Messaging& messaging, const Handle& to, Message& message)
    {
        Outcome outcome;
        messaging.tell(
            to, &message, [&](Message&) { outcome.done = true; }, outcome.onError());
        EXPECT_TRUE(PumpUntil([&] { return outcome.done; }));
        return outcome.error;
    }
};

// Follows messages between two players through the service without replaced answers: what Alice
// sends must be what Bob finds, and each of them is held to their own rights.
TEST_F(MessagingServiceTests, OnePlayerTellsAndAsksAnotherWhoFetchesAndDeletes)
{
    const auto alice = Register();
    const auto bob = Register();
    Messaging fromAlice(alice, "messaging");
    Messaging toBob(bob, "messaging");
    const Handle bobsActor("u", bob->getAccountId());
    // With an empty id the actor is that of the player who asks, so toBob reads Bob's messages
    // through this handle.
    const Handle own("u", "");

    Message hello("hello bob");
    EXPECT_EQ(std::nullopt, Tell(fromAlice, bobsActor, hello));
    EXPECT_FALSE(hello.getId().empty());

    std::vector<Message> batch = {Message(R"({"text":"one"})"), Message(R"({"text":"two"})")};
    Outcome told;
    fromAlice.tell(
        bobsActor, &batch, [&](std::vector<Message>&) { told.done = true; }, told.onError());
    ASSERT_TRUE(PumpUntil([&] { return told.done; }));
    EXPECT_EQ(std::nullopt, told.error);
    EXPECT_FALSE(batch[0].getId().empty());
    EXPECT_NE(batch[0].getId(), batch[1].getId());

    Message question("are you there?");
    std::optional<Message> reply;
    // Set inside the sent callback from whether the reply was there yet, so true means that onSent
    // ran, and ran first.
    bool sentFirst = false;
    fromAlice.ask(
        bobsActor, &question, [&](Message&) { sentFirst = !reply.has_value(); }, [&](const Message& answer) { reply = answer; },
        [](Messaging::ErrorCode code) { ADD_FAILURE() << code; });
    ASSERT_TRUE(PumpUntil([&] { return reply.has_value(); }));
    EXPECT_TRUE(sentFirst);
    // The backend answers an ask with the question's own text, as if from Bob's actor.
    EXPECT_EQ("are you there?", reply->getContent());
    EXPECT_EQ("u-" + bob->getAccountId(), reply->getSenderId());
    EXPECT_FALSE(question.getId().empty());
    const auto asked = backend.RequestsTo("actor/u-" + bob->getAccountId() + "/message");
    // One request for the tell, one for the whole batch and one for the ask, in that order, so
    // asked[2] is the ask.
    ASSERT_EQ(3u, asked.size());
    EXPECT_EQ(std::string::npos, asked[0].target.find("wait")) << asked[0].target;
    EXPECT_NE(std::string::npos, asked[2].target.find("?wait=true")) << asked[2].target;
    // No redirect has come for Bob's actor yet, so the cache has no node for it and the header
    // holds the default.
    EXPECT_EQ("Node-Key: _index", "Node-Key: " + asked[2].Header("Node-Key"));

    // Alice may not read Bob's messages.
    Outcome denied;
    fromAlice.fetch(
        bobsActor, "", Messaging::Forwards, 0, [&](const std::vector<Message>&) { denied.done = true; }, denied.onError());
    ASSERT_TRUE(PumpUntil([&] { return denied.done; }));
    EXPECT_EQ(Messaging::ErrorPermissionDenied, denied.error);

    // Bob reads his unread messages once, in order; the older ones backwards from the first.
    const auto unread = Fetch(toBob, own, "unread");
    // These are hello, the two of the batch and the question; the reply went to Alice and is not
    // among them.
    ASSERT_EQ(4u, unread.size());
    EXPECT_EQ(hello.getId(), unread[0].getId());
    EXPECT_EQ("hello bob", unread[0].getContent());
    EXPECT_EQ(R"({"text":"one"})", unread[1].getContent());
    EXPECT_EQ("u-" + alice->getAccountId(), unread[0].getSenderId());
    // Reading with the "unread" cursor uses the messages up for that cursor, though not for
    // others: the fetch from unread[2] below still finds two.
    EXPECT_TRUE(Fetch(toBob, own, "unread").empty());
    const auto before = Fetch(toBob, own, unread[2].getCursor(), Messaging::Backwards);
    ASSERT_EQ(2u, before.size());
    // Messages read backwards still come oldest first: hello at 0 and "one" at 1.
    EXPECT_EQ(unread[1].getId(), before[1].getId());

    Outcome deleted;
    toBob.deleteMessage(
        own, hello.getId(), [&] { deleted.done = true; }, deleted.onError());
    ASSERT_TRUE(PumpUntil([&] { return deleted.done; }));
    EXPECT_EQ(std::nullopt, deleted.error);
    // Four were stored and one is gone. An empty cursor reads from the start, whether or not a
    // message has been read before.
    EXPECT_EQ(3u, Fetch(toBob, own).size());

    std::optional<std::vector<Messaging::FetchResponse>> responses;
    // Two requests in one batch, one that Bob may make and one that he may not: the refusal for
    // Alice's actor must come as text in its own response and leave the two messages of the other
    // in place.
    toBob.fetchMany(
        {{own, "", Messaging::Backwards, 2}, {Handle("u", alice->getAccountId()), "", Messaging::Forwards, 0}},
        [&](const std::vector<Messaging::FetchResponse>& answer) { responses = answer; }, [](Messaging::ErrorCode) {});
    ASSERT_TRUE(PumpUntil([&] { return responses.has_value(); }));
    ASSERT_EQ(2u, responses->size());
    for (const auto& response : *responses)
    {
        // Responses are told apart by id and not by position. Bob's request went out without an
        // id, but its answer names him.
        if (response.getActorHandle().getId() == bob->getAccountId())
            EXPECT_EQ(2u, response.getMessages().size());
        else
            EXPECT_FALSE(response.getErrorMessage().empty());
    }

    struct Refused
    {
        const char* what;
        std::function<void(Messaging::ErrorCallback)> call;
    };
    // Calls that lack something they need. Each has to report ErrorInvalidParameters without
    // sending a request, which the counts taken before and after the loop show. The result
    // callbacks are empty, as no result may come.
    const Refused refused[] = {
        {"no message", [&](auto onError) { fromAlice.tell(bobsActor, static_cast<Message*>(nullptr), {}, onError); }},
        {"no actor type", [&](auto onError) { fromAlice.tell(Handle("", "x"), &hello, {}, onError); }},
        {"an empty batch", [&](auto onError) {
             // Static because the call gets a pointer, and the lambda may have returned before the
             // error callback runs.
             static std::vector<Message> none;
             fromAlice.ask(bobsActor, &none, {}, {}, onError);
         }},
        {"a fetch without type", [&](auto onError) { toBob.fetch(Handle("", "1"), "", Messaging::Forwards, 0, {}, onError); }},
        {"no fetch requests", [&](auto onError) { toBob.fetchMany({}, {}, onError); }},
        {"no message id", [&](auto onError) { toBob.deleteMessage(own, "", {}, onError); }},
        {"deleting an actor without id", [&](auto onError) { toBob.deleteActor(Handle("g", ""), {}, onError); }},
        {"creating without type", [&](auto onError) { toBob.createActor("", Messaging::ActorPermissions(), "", {}, onError); }},
    };
    auto messagingRequests = [&] {
        size_t count = 0;
        // rfind with position 0 tests for a prefix, so requests to other services, such as those
        // of a registration, are not counted.
        for (const auto& request : backend.Requests())
            count += request.path.rfind("/messaging/", 0) == 0 ? 1 : 0;
        return count;
    };
    const size_t sent = messagingRequests();
    for (const Refused& r : refused)
    {
        SCOPED_TRACE(r.what);
        Outcome outcome;
        r.call(outcome.onError());
        ASSERT_TRUE(PumpUntil([&] { return outcome.done; }));
        EXPECT_EQ(Messaging::ErrorInvalidParameters, outcome.error);
    }
    EXPECT_EQ(sent, messagingRequests());
    EXPECT_TRUE(backend.Problems().empty());
}

// A reply of an ask answer made up here: the told message's id and the actor's reply.
std::string AskPiece(const std::string& id, const std::string& content)
{
    // "class", "id" and "from" are the fields the parser insists on. content goes in unescaped, so
    // it must hold nothing that JSON would need escaped. AskPiece("m1", "hi") has "m1" as the id
    // of the sent message and "r-m1" as that of the reply.
    return R"({"id":")" + id + R"(","response":{"class":"text","id":"r-)" + id + R"(","from":"u-bob","content":")" + content + R"("}})";
}

TEST_F(MessagingServiceTests, AcceptedTellsAndAsksWriteTheIdsTheirCallbacksAskForAndReadEachReply)
{
    const auto alice = Register();
    const auto bob = Register();
    Messaging messaging(alice, "messaging");
    const Handle to("u", bob->getAccountId());
    const std::string path = "actor/u-" + bob->getAccountId() + "/message";
    // back() needs at least one request to the path, so this is called only after an answer has
    // come.
    const auto lastRequest = [&] { return backend.RequestsTo(path).back(); };

    // Each form accepts its own status only.
    const struct
    {
        const char* what;
        bool ask;
        int status;
    } wrong[] = {{"a tell answered 200", false, 200}, {"an ask answered 202", true, 202}};
    for (const auto& w : wrong)
    {
        SCOPED_TRACE(w.what);
        // The body is one that either form could read, so the status alone makes the difference.
        backend.Override("POST", path, w.status, AskPiece("m1", "hi"), 1);
        Message message("plain text");
        Outcome outcome;
        if (w.ask)
            messaging.ask(
                to, &message, [&](Message&) { outcome.done = true; }, [&](const Message&) { outcome.done = true; }, outcome.onError());
        else
            messaging.tell(
                to, &message, [&](Message&) { outcome.done = true; }, outcome.onError());
        ASSERT_TRUE(PumpUntil([&] { return outcome.done; }));
        EXPECT_EQ(Messaging::ErrorOther, outcome.error);
        // A refused answer must not write its id into the message, though it had one: "m1".
        EXPECT_EQ("", message.getId());
        // A single message goes as plain text exactly as it stands, while the batch further down
        // goes as JSON.
        EXPECT_EQ("plain text", lastRequest().body);
        EXPECT_NE(std::string::npos, lastRequest().Header("Content-Type").find("text/plain"));
    }

    // A tell without a sent callback is sent, and its message keeps its id.
    {
        // Without callbacks nothing tells when the call is done, so its arrival at the backend is
        // awaited by count.
        const size_t before = backend.RequestsTo(path).size();
        backend.Override("POST", path, 202, R"({"id":"m2"})", 1);
        Message message("unheard");
        messaging.tell(to, &message, {}, {});
        ASSERT_TRUE(PumpUntil([&] { return backend.RequestsTo(path).size() > before; }));
        // The request has arrived, but its answer may not have: this gives the answer time to come
        // in, so that the check of the id means something.
        PumpFor(std::chrono::milliseconds(50));
        EXPECT_EQ("", message.getId());
    }
    // An ask with only a response callback gets the reply; the message keeps its id.
    {
        backend.Override("POST", path, 200, AskPiece("m3", "yes"), 1);
        Message message("well?");
        std::optional<Message> reply;
        messaging.ask(to, &message, {}, [&](const Message& answer) { reply = answer; }, {});
        // The error callback is empty too, so a failure would show only as this wait running out.
        ASSERT_TRUE(PumpUntil([&] { return reply.has_value(); }));
        EXPECT_EQ("yes", reply->getContent());
        EXPECT_EQ("", message.getId());
    }
    // A told batch goes back to back as JSON, each message taking its id.
    {
        backend.Override("POST", path, 202, R"({"id":"a"} {"id":"b"} {"id":"c"})", 1);
        std::vector<Message> batch = {Message(R"({"n":1})"), Message(R"({"n":2})"), Message(R"({"n":3})")};
        Outcome outcome;
        messaging.tell(
            to, &batch, [&](std::vector<Message>&) { outcome.done = true; }, outcome.onError());
        ASSERT_TRUE(PumpUntil([&] { return outcome.done; }));
        EXPECT_EQ(std::nullopt, outcome.error);
        EXPECT_EQ(R"({"n":1}{"n":2}{"n":3})", lastRequest().body);
        EXPECT_NE(std::string::npos, lastRequest().Header("Content-Type").find("application/json"));
        EXPECT_EQ(std::string::npos, lastRequest().target.find("wait"));
        EXPECT_EQ("a", batch[0].getId());
        EXPECT_EQ("c", batch[2].getId());
    }
    // An asked batch reads one reply per answer object, without white space; a short answer
    // leaves the rest of the messages as they were.
    const struct
    {
        const char* what;
        std::string answer;
        std::vector<std::string> ids;
        std::vector<std::string> replies;
    } asks[] = {
        {"two objects on two lines", AskPiece("i1", "a b") + "\n" + AskPiece("i2", "c"), {"i1", "i2", ""}, {"ab", "c"}},
        {"an empty answer", "", {"", "", ""}, {}},
        {"one object", AskPiece("i1", "x"), {"i1", "", ""}, {"x"}},
    };
    // Three messages are sent in each case. In the first, two replies come back, so the ids are
    // "i1", "i2" and an untouched empty one, and the content "a b" arrives as "ab" because white
    // space is taken out inside strings too.
    for (const auto& a : asks)
    {
        SCOPED_TRACE(a.what);
        LiftRateLimits();
        backend.Override("POST", path, 200, a.answer, 1);
        std::vector<Message> batch = {Message(R"({"q":1})"), Message(R"({"q":2})"), Message(R"({"q":3})")};
        bool sent = false;
        // Optional, so that a callback with no replies can be told from no callback at all: the
        // case of the empty answer needs the former.
        std::optional<std::vector<std::string>> replies;
        messaging.ask(
            to, &batch, [&](std::vector<Message>&) { sent = true; },
            [&](const std::vector<Message>& answers) {
                replies.emplace();
                for (const Message& answer : answers)
                    replies->push_back(answer.getContent());
            },
            [](Messaging::ErrorCode code) { ADD_FAILURE() << code; });
        ASSERT_TRUE(PumpUntil([&] { return replies.has_value(); }));
        EXPECT_TRUE(sent);
        EXPECT_EQ(a.replies, *replies);
        std::vector<std::string> ids;
        for (const Message& message : batch)
            ids.push_back(message.getId());
        EXPECT_EQ(a.ids, ids);
        EXPECT_NE(std::string::npos, lastRequest().target.find("?wait=true"));
    }
    LiftRateLimits();
}

// Pins down the form of fetch, delete and batch requests and the statuses that fetch and delete
// take for success, using replaced answers.
TEST_F(MessagingServiceTests, FetchesBatchesAndDeletesSendTheirRequestsAndReadOnlyTheirAcceptedStatuses)
{
    const auto bob = Register();
    Messaging messaging(bob, "messaging");
    const Handle own("u", "");
    const std::string path = "actor/u/message";

    // What each fetch puts in its request: the node header always, the cursor as a path segment,
    // the amount and the direction as query parameters, in that order, only when set.
    const struct
    {
        const char* cursor;
        Messaging::FetchDirection direction;
        unsigned int amount;
        const char* target;
    } shapes[] = {
        {"", Messaging::Forwards, 0, "/actor/u/message"},
        {"abc", Messaging::Backwards, 20, "/actor/u/message/abc?amount=20&backwards=true"},
    };
    for (const auto& shape : shapes)
    {
        SCOPED_TRACE(shape.target);
        // For the cursor "abc" this is /actor/u/message/abc; an empty cursor adds neither a
        // segment nor a slash.
        const std::string asked = std::string("/") + path + (*shape.cursor ? std::string("/") + shape.cursor : std::string());
        backend.Override("GET", asked, 204, "", 1);
        Outcome outcome;
        messaging.fetch(
            own, shape.cursor, shape.direction, shape.amount, [&](const std::vector<Message>&) { outcome.done = true; }, outcome.onError());
        ASSERT_TRUE(PumpUntil([&] { return outcome.done; }));
        const auto requests = backend.RequestsTo(asked);
        ASSERT_EQ(1u, requests.size());
        const std::string& target = requests.back().target;
        // The target begins with the service's own path, so only its end is compared. The size
        // check comes first because the subtraction would wrap round for a shorter target.
        ASSERT_GE(target.size(), std::string(shape.target).size());
        EXPECT_EQ(shape.target, target.substr(target.size() - std::string(shape.target).size()));
        EXPECT_EQ("_index", requests.back().Header("Node-Key"));
    }

    // Of the accepted statuses a fetch reads 200 and 204, a delete only 200.
    struct Answer
    {
        const char* what;
        bool erase;
        int status;
        std::optional<Messaging::ErrorCode> error;
    };
    const Answer answers[] = {
        {"a fetch answered 204", false, 204, std::nullopt},
        {"a fetch answered 205", false, 205, Messaging::ErrorCursorReset},
        // With a body that reads as messages.
        {"a fetch answered 201", false, 201, Messaging::ErrorOther},
        {"a delete answered 200", true, 200, std::nullopt},
        {"a delete answered 204", true, 204, Messaging::ErrorOther},
    };
    for (const Answer& a : answers)
    {
        SCOPED_TRACE(a.what);
        LiftRateLimits();
        // A delete answered 200 and a fetch answered 204 must succeed with an empty body.
        backend.Override(a.erase ? "DELETE" : "GET", path, a.status, a.status == 201 ? R"({"messages":[]})" : "", 1);
        Outcome outcome;
        std::optional<size_t> fetched;
        if (a.erase)
            messaging.deleteMessage(
                own, "some-id", [&] { outcome.done = true; }, outcome.onError());
        else
            messaging.fetch(
                own, "", Messaging::Forwards, 0,
                [&](const std::vector<Message>& messages) {
                    fetched = messages.size();
                    outcome.done = true;
                },
                outcome.onError());
        ASSERT_TRUE(PumpUntil([&] { return outcome.done; }));
        EXPECT_EQ(a.error, outcome.error);
        // A 204 must still deliver a list, though an empty one; fetched stays unset if the
        // callback never gave it.
        if (!a.erase && !a.error)
        {
            EXPECT_EQ(std::optional<size_t>(0), fetched);
        }
    }
    EXPECT_NE(std::string::npos, backend.RequestsTo(path).back().target.find("?id=some-id"));

    // A batch goes to one path with its JSON and no node header, also when it is resent after
    // a redirect (a backend that always redirects is met by a tell's test below).
    LiftRateLimits();
    // Two redirects and then the backend's own answer make the three requests expected below.
    backend.Override("POST", "batch/message", 410, R"({"node":"node-3"})", 2);
    Outcome batch;
    messaging.fetchMany(
        {{own, "", Messaging::Forwards, 0}}, [&](const std::vector<Messaging::FetchResponse>&) { batch.done = true; }, batch.onError());
    ASSERT_TRUE(PumpUntil([&] { return batch.done; }));
    EXPECT_EQ(std::nullopt, batch.error);
    const auto batches = backend.RequestsTo("batch/message");
    ASSERT_EQ(3u, batches.size());
    for (const auto& request : batches)
    {
        EXPECT_EQ("POST", request.method);
        // A batch may span several actors, so it belongs to no single node, and node-3 must not
        // appear in the resends either.
        EXPECT_EQ("", request.Header("Node-Key"));
        EXPECT_EQ(batches.front().body, request.body);
        EXPECT_NE(std::string::npos, request.Header("Content-Type").find("application/json"));
    }
    // Amount and cursor are absent, as neither was set, while "backwards" is written even when
    // false; the handle without an id is "u" without a dash.
    EXPECT_EQ(R"({"requests":[{"actor":"u","backwards":false}]})", batches.front().body);
    LiftRateLimits();
}

// Takes one actor from creation to deletion, with a second player whose rights change on the way
// from write only to read and write.
TEST_F(MessagingServiceTests, ActorsAreCreatedQueriedGivenPermissionsAndDeleted)
{
    const auto owner = Register();
    const auto other = Register();
    Messaging messaging(owner, "messaging");
    Messaging others(other, "messaging");
    Messaging::ActorPermissions permissions;
    // 2 is write without read: the other player may tell the actor something but not query it, as
    // the next two calls show.
    permissions.setPermission(other->getAccountId(), 2);
    std::optional<Handle> created;
    messaging.createActor(
        "g", permissions, "guild of cobblers", 3600, 60, [&](const Handle& handle) { created = handle; },
        [](Messaging::ErrorCode code) { ADD_FAILURE() << code; });
    ASSERT_TRUE(PumpUntil([&] { return created.has_value(); }));
    EXPECT_EQ("g", created->getActorType());
    EXPECT_FALSE(created->getId().empty());

    Message note("for the guild");
    EXPECT_EQ(std::nullopt, Tell(others, *created, note));
    Outcome cannotRead;
    others.queryActor(
        *created, [&](const Messaging::ActorInfo&) { cannotRead.done = true; }, cannotRead.onError());
    ASSERT_TRUE(PumpUntil([&] { return cannotRead.done; }));
    EXPECT_EQ(Messaging::ErrorPermissionDenied, cannotRead.error);

    std::optional<Messaging::ActorInfo> info;
    messaging.queryActor(
        *created, [&](const Messaging::ActorInfo& answer) { info = answer; }, [](Messaging::ErrorCode) {});
    ASSERT_TRUE(PumpUntil([&] { return info.has_value(); }));
    EXPECT_EQ(owner->getAccountId(), info->getOwnerAccountId());
    EXPECT_EQ("guild of cobblers", info->getMetadata());
    // The one message is the note the other player told before this query.
    EXPECT_EQ(1, info->getMessageCount());
    // The right went out as "w" and has to come back as 2.
    EXPECT_EQ(2, info->getPermissions().getPermissions().at(other->getAccountId()));

    Messaging::ActorPermissions readers;
    readers.setPermission(other->getAccountId(), 3);
    Outcome modified;
    messaging.modifyActorPermissions(
        *created, readers, "", [&] { modified.done = true; }, modified.onError());
    ASSERT_TRUE(PumpUntil([&] { return modified.done; }));
    EXPECT_EQ(std::nullopt, modified.error);
    // An empty cursor is not left out of a change but sent as "0".
    EXPECT_NE(std::string::npos, backend.RequestsTo("/modify").back().body.find(R"("cursor":"0")"));
    // Possible only since the change to 3; the note told earlier is still there.
    EXPECT_EQ(1u, Fetch(others, *created).size());

    std::optional<Handle> gone;
    messaging.deleteActor(
        *created, [&](const Handle& handle) { gone = handle; }, [](Messaging::ErrorCode) {});
    ASSERT_TRUE(PumpUntil([&] { return gone.has_value(); }));
    EXPECT_EQ(created->getId(), gone->getId());
    Outcome afterwards;
    messaging.queryActor(
        *created, [&](const Messaging::ActorInfo&) { afterwards.done = true; }, afterwards.onError());
    ASSERT_TRUE(PumpUntil([&] { return afterwards.done; }));
    // The actor no longer exists, so even its owner gets an error, and not the one for a missing
    // right.
    EXPECT_EQ(Messaging::ErrorOther, afterwards.error);
    EXPECT_TRUE(backend.Problems().empty());
}

// Tries each actor operation with a success status that is not its own, then follows a node from
// the redirect of one operation to a later, different one.
TEST_F(MessagingServiceTests, EachActorOperationAcceptsItsOwnStatusAndKeepsTheNodeItWasSentTo)
{
    const auto owner = Register();
    Messaging messaging(owner, "messaging");
    // A creation of type "u" with nothing else: the node of the type alone, only its permissions.
    backend.Override("POST", "actor/u", 201, R"({"id":"42"})", 1);
    std::optional<Handle> created;
    messaging.createActor(
        "u", Messaging::ActorPermissions(), "", [&](const Handle& handle) { created = handle; },
        [](Messaging::ErrorCode code) { ADD_FAILURE() << code; });
    ASSERT_TRUE(PumpUntil([&] { return created.has_value(); }));
    // The type comes from the call and the id from the answer, which holds nothing else.
    EXPECT_EQ("u", created->getActorType());
    EXPECT_EQ("42", created->getId());
    const auto creation = backend.RequestsTo("/messaging/1.0/actor/u");
    ASSERT_EQ(1u, creation.size());
    EXPECT_EQ("POST", creation[0].method);
    EXPECT_EQ("_index", creation[0].Header("Node-Key"));
    EXPECT_EQ(R"({"permissions":[]})", creation[0].body);

    struct Case
    {
        const char* what;
        const char* method;
        const char* path;
        int status;
        std::function<void(Outcome&)> call;
    };
    // Each status in these cases counts as success in HTTP, yet is not the one the operation
    // takes: a creation wants 201, as above, and a deletion 205, as below.
    const Handle some("g", "7");
    const Case cases[] = {
        {"a creation answered 200", "POST", "actor/g", 200,
            [&](Outcome& o) { messaging.createActor(
                                  "g", Messaging::ActorPermissions(), "", [&](const Handle&) { o.done = true; }, o.onError()); }},
        {"a deletion answered 200", "DELETE", "actor/g-7", 200, [&](Outcome& o) { messaging.deleteActor(
                                                                                      some, [&](const Handle&) { o.done = true; }, o.onError()); }},
        {"a query answered 204", "GET", "actor/g-7", 204,
            [&](Outcome& o) { messaging.queryActor(
                                  some, [&](const Messaging::ActorInfo&) { o.done = true; }, o.onError()); }},
        {"a change answered 201", "POST", "actor/g-7/modify", 201,
            [&](Outcome& o) { messaging.modifyActorPermissions(
                                  some, Messaging::ActorPermissions(), "", [&] { o.done = true; }, o.onError()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LiftRateLimits();
        // A creation could read an id from this body, so in its case it is the status that
        // refuses.
        backend.Override(c.method, c.path, c.status, R"({"id":"1"})", 1);
        Outcome outcome;
        c.call(outcome);
        ASSERT_TRUE(PumpUntil([&] { return outcome.done; }));
        EXPECT_EQ(Messaging::ErrorOther, outcome.error);
    }

    // A deletion answered 205 gives back the handle it was given.
    backend.Override("DELETE", "actor/g-7", 205, "", 1);
    std::optional<Handle> deleted;
    messaging.deleteActor(
        some, [&](const Handle& handle) { deleted = handle; }, [](Messaging::ErrorCode code) { ADD_FAILURE() << code; });
    ASSERT_TRUE(PumpUntil([&] { return deleted.has_value(); }));
    // The answer was empty, so type and id can only come from the handle that was passed in.
    EXPECT_EQ("g", deleted->getActorType());
    EXPECT_EQ("7", deleted->getId());

    // A query of the own actor redirected to node-7: its resend and every later request to it go
    // there.
    LiftRateLimits();
    backend.Override("GET", "/messaging/1.0/actor/u", 410, R"({"node":"node-7"})", 1);
    std::optional<Messaging::ActorInfo> info;
    messaging.queryActor(
        Handle("u", ""), [&](const Messaging::ActorInfo& answer) { info = answer; }, [](Messaging::ErrorCode code) { ADD_FAILURE() << code; });
    ASSERT_TRUE(PumpUntil([&] { return info.has_value(); }));
    Outcome changed;
    messaging.modifyActorPermissions(
        Handle("u", ""), Messaging::ActorPermissions(), "", [&] { changed.done = true; }, changed.onError());
    ASSERT_TRUE(PumpUntil([&] { return changed.done; }));
    const auto queries = backend.RequestsTo("/messaging/1.0/actor/u");
    // At least the creation above, the redirected query and its resend; the last two are picked
    // from the end.
    ASSERT_LE(3u, queries.size());
    EXPECT_EQ("_index", queries[queries.size() - 2].Header("Node-Key"));
    EXPECT_EQ("node-7", queries.back().Header("Node-Key"));
    // The node was learnt by the query but serves the change as well: the cache is kept by actor,
    // not by operation.
    EXPECT_EQ("node-7", backend.RequestsTo("actor/u/modify").back().Header("Node-Key"));
    LiftRateLimits();
}

// Sends to an actor that lives on another node and then through a row of failures, and compares
// the receiver's inbox with what each outcome promised.
TEST_F(MessagingServiceTests, RedirectsAndFailuresLoseNoMessageAndDeliverNoneTwice)
{
    const auto sender = Register();
    const auto receiver = Register();
    Messaging messaging(sender, "messaging");
    Messaging inbox(receiver, "messaging");
    const std::string key = "u-" + receiver->getAccountId();
    const Handle to("u", receiver->getAccountId());

    // The actor lives on another node: the first request is redirected, the node kept.
    backend.SetMessagingNode(key, "node-7");
    Message first("first");
    EXPECT_EQ(std::nullopt, Tell(messaging, to, first));
    const auto toActor = backend.RequestsTo("actor/" + key + "/message");
    // The redirected request and its resend. The first must not have stored the message, or the
    // inbox read below would hold it twice.
    ASSERT_EQ(2u, toActor.size());
    EXPECT_EQ("_index", toActor[0].Header("Node-Key"));
    EXPECT_EQ("node-7", toActor[1].Header("Node-Key"));
    EXPECT_EQ("Node-Key: node-7", messaging.impl().loadNodeKeyHeader(to));

    struct Case
    {
        const char* what;
        backend::Fault fault;
        std::optional<Messaging::ErrorCode> error;
        // Whether the message must be in the inbox. This can be true together with an error, when
        // the backend took the message but its answer was lost or unreadable.
        bool stored;
    };
    const Case cases[] = {
        {"a slow answer", MessagingFault(backend::Fault::Kind::Slow, key + "/message"), std::nullopt, true},
        {"a 503", MessagingFault(backend::Fault::Kind::Status, key + "/message", 503), Messaging::ErrorOther, false},
        {"a 400", MessagingFault(backend::Fault::Kind::Status, key + "/message", 400), Messaging::ErrorInvalidParameters, false},
        {"a 403", MessagingFault(backend::Fault::Kind::Status, key + "/message", 403), Messaging::ErrorPermissionDenied, false},
        {"a 404", MessagingFault(backend::Fault::Kind::Status, key + "/message", 404), Messaging::ErrorOther, false},
        {"a 409", MessagingFault(backend::Fault::Kind::Status, key + "/message", 409), Messaging::ErrorOther, false},
        {"a 302", MessagingFault(backend::Fault::Kind::Status, key + "/message", 302), Messaging::ErrorOther, false},
        {"a redirect without node", MessagingFault(backend::Fault::Kind::Status, key + "/message", 410, R"({"node":5})"),
            Messaging::ErrorInvalidParameters, false},
        {"a redirect with an empty body", MessagingFault(backend::Fault::Kind::Status, key + "/message", 410, ""),
            Messaging::ErrorInvalidParameters, false},
        {"a redirect that is not JSON", MessagingFault(backend::Fault::Kind::Status, key + "/message", 410, "node-8"),
            Messaging::ErrorInvalidParameters, false},
        // The node goes into a header line: one that would break the line is no node.
        {"a redirect to a node with a line break",
            MessagingFault(backend::Fault::Kind::Status, key + "/message", 410, R"({"node":"node-8\r\nX-Injected: 1"})"),
            Messaging::ErrorInvalidParameters, false},
        // The backend kept it but the answer never came: told once, reported as lost in transit.
        {"a dropped connection", MessagingFault(backend::Fault::Kind::Drop, key + "/message"), Messaging::ErrorNetworkFailure, true},
        {"an unreadable accepted answer", MessagingFault(backend::Fault::Kind::Malformed, key + "/message"), Messaging::ErrorOther, true},
    };
    // Starts with the message told before the cases, which is still unread as well.
    std::vector<std::string> expected = {"first"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LiftRateLimits();
        backend.AddFault(c.fault);
        // The case's name is the text of its message, so a difference in the inbox names the case
        // behind it.
        Message message(c.what);
        EXPECT_EQ(c.error, Tell(messaging, to, message));
        if (c.stored)
            expected.push_back(c.what);
    }
    // The unusable redirects have to leave this line in the log.
    EXPECT_TRUE(Logged("Error! Failed to save actor url!"));
    // A node that was refused must not replace the one in the cache.
    EXPECT_EQ("Node-Key: node-7", messaging.impl().loadNodeKeyHeader(to));
    for (const auto& request : backend.RequestsTo(key + "/message"))
        EXPECT_EQ("", request.Header("X-Injected"));
    LiftRateLimits();
    std::vector<std::string> received;
    for (const Message& message : Fetch(inbox, Handle("u", ""), "unread"))
        received.push_back(message.getContent());
    // Comparing whole lists catches a lost, a doubled and a reordered message alike. Four are
    // expected: "first" and the three cases marked as stored.
    EXPECT_EQ(expected, received);

    // A backend that redirects every time gets ten requests for one operation, then ErrorOther.
    const size_t before = backend.RequestsTo(key + "/message").size();
    // A count of ten covers the first send and the nine redirects that are followed, so each of
    // the ten requests is redirected and the operation ends there.
    backend.AddFault(MessagingFault(backend::Fault::Kind::Status, key + "/message", 410, R"({"node":"node-9"})", 10));
    Message bounced("bounced");
    EXPECT_EQ(Messaging::ErrorOther, Tell(messaging, to, bounced));
    EXPECT_EQ(before + 10, backend.RequestsTo(key + "/message").size());
}
}
} // namespace mln
