/*
 * Checks the way an analytics event travels: from the logging entry point into the queue, from
 * there into a sealed log file, and on to a test gatherer that records what it receives. The early
 * tests take the queue, the listener and the message format alone, without a network. The later
 * ones build on fixtures layered over one another: a signed-in session with a backend, then a
 * listener for the whole service, or a clock stepped by hand. Network answers arrive while frames
 * are pumped, so work that waits for them runs on a second thread while the test thread pumps.
 * Process-wide state, such as the time zone, the clock and attribution, is put back between tests.
 */
#include "mln/analytics/Analytics.h"
#include "mln/analytics/EventDispatcher.h"
#include "mln/analytics/EventLog.h"
#include "mln/analytics/EventQueue.h"
#include "mln/attribution/AttributionDataCache.h"
#include "mln/attribution/AttributionSender.h"

#include "Platform/Core/queues/Clock.h"
#include "Tessel/io/AppDataStreams.h"
#include "Tessel/lang/Analytics.h"
#include "Tessel/util/RegistryAccessor.h"
#include "mln/core/Exception.h"
#include "Tools/Backend/Codec.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Player.h"
#include "mln/core/Application.h"
#include "mln/core/Cloud.h"
#include "mln/session/IdentitySessionParameters.h"
#include "mln/session/Session.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace mln
{
namespace
{
// The defaults serve tests that look at names alone: timestamp 0 and no parameters. The parameters
// are taken by value and moved, so a braced list at the call costs no second copy.
lang::analytics::Event MakeEvent(const std::string& name, std::int64_t timestamp = 0, std::map<std::string, std::string> parameters = {})
{
    lang::analytics::Event event;
    event.timestamp = timestamp;
    event.name = name;
    event.parameters = std::move(parameters);
    return event;
}

// Compresses with zlib directly instead of the serializer under test, so that the reader can be
// fed bytes the serializer would not write, such as damaged or unknown fields.
std::string Gzip(const std::string& plain)
{
    // The bound is meant for zlib's own wrapper, and a gzip header and trailer are larger, hence
    // the 32 spare bytes. The single deflate call below can finish the stream because all its
    // output fits.
    std::string out(compressBound(plain.size()) + 32, '\0');
    z_stream stream {};
    // Adding 16 to the window bits makes zlib write a gzip wrapper in place of its own.
    deflateInit2(&stream, 9, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer to the bytes produced. Without this the unused zeros would follow the gzip
    // trailer.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Counts the notifications of a queue and insists that each is of the one kind that pushes cause.
struct CountingListener : analytics::EventQueueListener
{
    int calls = 0;
    void onEventQueueChanged(ChangeType type) override
    {
        EXPECT_EQ(EventsAdded, type);
        ++calls;
    }
};

// The interval of 30 counts pushes over the queue's life, not events held: after 29, 30, 59 and 60
// pushes the listeners have heard 0, 1, 1 and 2 calls.
TEST(AnalyticsEventQueue, AFullQueueDropsItsOldestAndListenersHearEveryThirtiethPush)
{
    analytics::EventQueue queue(30);
    CountingListener first, second, removed;
    queue.addListener(&first);
    // Adding a listener a second time must not double its calls: first is expected to count the
    // same as second.
    queue.addListener(&first);
    queue.addListener(&second);
    queue.addListener(&removed);
    queue.removeListener(&removed);
    const struct
    {
        int pushes;
        int calls;
    } steps[] = {{29, 0}, {1, 1}, {29, 1}, {1, 2}};
    int pushed = 0;
    for (const auto& step : steps)
    {
        for (int i = 0; i < step.pushes; ++i)
            queue.pushLoggedEvent(MakeEvent("e" + std::to_string(pushed++)));
        EXPECT_EQ(step.calls, first.calls) << pushed;
        EXPECT_EQ(step.calls, second.calls) << pushed;
    }
    EXPECT_EQ(0, removed.calls);
    // Names run from e0 to e1000, which is one event more than the queue holds. The push of e1000
    // drops e0, so the first pop gives e1.
    while (pushed < 1001)
        queue.pushLoggedEvent(MakeEvent("e" + std::to_string(pushed++)));
    EXPECT_EQ(1000u, queue.size());
    EXPECT_EQ("e1", queue.popLoggedEvent().name);
    // Empties the queue so that the next pop has nothing to return and must throw.
    while (!queue.isEmpty())
        queue.popLoggedEvent();
    try
    {
        queue.popLoggedEvent();
        FAIL() << "an empty queue popped";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ("Tried to pop empty queue", e.what());
    }
    // The failed pop must leave the queue usable and still empty.
    EXPECT_TRUE(queue.isEmpty());
}

TEST(AnalyticsLogListener, QueuesEachEventWithTheCommonParametersItLacksKeepingItsOwnValues)
{
    auto queue = std::make_shared<analytics::EventQueue>(30);
    analytics::AnalyticsLogListener listener(queue);
    // This event comes before any common parameters are known, so it is queued with its own alone.
    // They are not added to it afterwards.
    listener.onAnalyticsEvent(MakeEvent("plain", 7, {{"a", "own"}}));
    // Common parameters are remembered, not queued as an event, which is why the queue holds two
    // events and not three. Their "a" loses to the event's own "a", while "b" is filled in.
    listener.onAnalyticsCommonParameters(MakeEvent("common", 1, {{"a", "common"}, {"b", "shared"}}));
    listener.onAnalyticsEvent(MakeEvent("tap", 1501592602045, {{"a", "own"}}));
    ASSERT_EQ(2u, queue->size());
    EXPECT_EQ((std::map<std::string, std::string> {{"a", "own"}}), queue->popLoggedEvent().parameters);
    const lang::analytics::Event queued = queue->popLoggedEvent();
    EXPECT_EQ("tap", queued.name);
    EXPECT_EQ(1501592602045, queued.timestamp);
    EXPECT_EQ((std::map<std::string, std::string> {{"a", "own"}, {"b", "shared"}}), queued.parameters);
}

// Fixes the local time zone for tests of local timestamps and restores the previous one. The zone
// belongs to the process, so leaving it changed would reach later tests.
class ZoneOfOneHour : public ::testing::Test
{
protected:
    std::string saved;
    // Tells an unset variable from one set to an empty string, since the two are restored
    // differently.
    bool had = false;
    void SetUp() override
    {
        // The value is copied at once, because the setenv below may invalidate the pointer that
        // getenv returned.
        if (const char* zone = std::getenv("TZ"))
            saved = zone, had = true;
        // POSIX zone offsets count westward, so -1 means one hour east of UTC, which prints as
        // +0100.
        setenv("TZ", "XXX-1", 1);
        tzset();
    }
    void TearDown() override
    {
        if (had)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps the zone it last read, so changing the variable has to be followed
        // by tzset here as well.
        tzset();
    }
};

TEST_F(ZoneOfOneHour, AnEventsTimeIsLocalWithItsMillisecondsAndOffset)
{
    // 2017-08-01 13:03:22.045 UTC.
    const std::int64_t at = 1501592602045;
    // The offset is in seconds and is added to the event's time: 14:03:22 local becomes 15:03:22
    // with 3600 and 14:03:21 with -1. The 45 milliseconds stay as they are, also for a negative
    // offset.
    const struct
    {
        int offset;
        const char* text;
    } cases[] = {{0, "2017-08-01T14:03:22.045+0100"}, {3600, "2017-08-01T15:03:22.045+0100"}, {-1, "2017-08-01T14:03:21.045+0100"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.text, analytics::EventConverter::eventToGathererEvent(MakeEvent("n", at), c.offset).timestamp()) << c.offset;
    // The parameters come out in the map's key order, so "a" is first although "b" was given
    // first, and index 1 holds the value of "b".
    const analytics::Event converted = analytics::EventConverter::eventToGathererEvent(MakeEvent("", at, {{"b", "2"}, {"a", "1"}}), 0);
    // An empty name still has to count as set, because the format tells a field that is absent
    // from one that is empty.
    EXPECT_TRUE(converted.has_name());
    EXPECT_EQ("", converted.name());
    ASSERT_EQ(2, converted.parameters_size());
    EXPECT_EQ("a", converted.parameters(0).key());
    EXPECT_EQ("2", converted.parameters(1).value());
}

TEST(AnalyticsEventLog, StoredLogsNestTheirMessagesAndReadBackKeepingUnknownFields)
{
    analytics::StoredLogs logs;
    analytics::Event* event = logs.add_logs()->add_events();
    logs.mutable_logs(0)->set_identity_token("tok");
    event->set_name("nm");
    event->set_timestamp("ts");
    analytics::Parameter* parameter = event->add_parameters();
    parameter->set_key("k");
    parameter->set_value("v");
    // The lengths nest: the parameter takes 6 bytes (0x06), the event 4 + 4 + 8 = 16 (0x10), and
    // the log 5 for its token plus 18 for the event with its header, 23 (0x17). Files already
    // stored depend on these field numbers, so a change to them fails here.
    const std::string expected = std::string("\x0A\x17") + "\x0A\x03tok" + "\x12\x10" + "\x0A\x02nm" + "\x12\x02ts" + "\x1A\x06" + "\x0A\x01k" + "\x12\x01v";
    EXPECT_EQ(expected, logs.SerializeAsString());

    // A varint field 9 the reader does not know, at the end of the log: read, kept, written back.
    const std::string withUnknown = std::string("\x0A\x19") + expected.substr(2) + std::string("\x48\x07", 2);
    analytics::StoredLogs read;
    ASSERT_TRUE(analytics::parseGzipped(Gzip(withUnknown), read));
    ASSERT_EQ(1, read.logs_size());
    EXPECT_EQ("tok", read.logs(0).identity_token());
    EXPECT_EQ("v", read.logs(0).events(0).parameters(0).value());
    // The added bytes are tag 0x48, which is field 9 as a varint, and the value 7. They raise the
    // log's length from 0x17 to 0x19, and both must come back unchanged.
    EXPECT_EQ(withUnknown, read.SerializeAsString());

    // A second log cut short: the first stays.
    std::string damaged = logs.SerializeAsString() + logs.SerializeAsString();
    // Serialized messages can be joined end to end, and their repeated fields then add up. Each
    // log takes 25 bytes, so of the 50 only 47 remain and the second log announces 23 bytes where
    // 20 follow. Parsing reports failure yet keeps what it had completed.
    damaged.resize(damaged.size() - 3);
    analytics::StoredLogs partial;
    EXPECT_FALSE(analytics::parseGzipped(Gzip(damaged), partial));
    EXPECT_EQ(1, partial.logs_size());
    // An event without its timestamp is not a message of the format.
    analytics::StoredLogs missing;
    // The log holds the token "t" and an event with a name alone. The failure takes the whole log
    // with it, so none is added, not even one without events.
    EXPECT_FALSE(analytics::parseGzipped(Gzip(std::string("\x0A\x09\x0A\x01t\x12\x04\x0A\x02nm", 11)), missing));
    EXPECT_EQ(0, missing.logs_size());
    // Bytes that are not a compressed stream read as nothing.
    analytics::StoredLogs garbage;
    EXPECT_FALSE(analytics::parseGzipped("not compressed", garbage));
    EXPECT_EQ(0, garbage.logs_size());
}

TEST(AnalyticsEventLog, TheFramingIsGzipAtLevelNineAndReadsZlibToo)
{
    analytics::EventLog log;
    // A long run of one letter compresses to far less than its own size, and the token is later
    // compared across both framings.
    log.set_identity_token(std::string(5000, 'x'));
    const std::string plain = log.SerializeAsString();
    const std::string framed = analytics::serializeGzipped(log);
    // A gzip header is ten bytes long, so this guards the indexing below. The first two bytes
    // checked are the gzip signature.
    ASSERT_GE(framed.size(), 10u);
    EXPECT_EQ('\x1f', framed[0]);
    EXPECT_EQ('\x8b', framed[1]);
    // The deflate header's extra flags byte says "maximum compression".
    EXPECT_EQ(2, framed[8]);
    // zlib's own reader takes it.
    std::string out(plain.size(), '\0');
    z_stream stream {};
    ASSERT_EQ(Z_OK, inflateInit2(&stream, MAX_WBITS + 16));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(framed.data()));
    stream.avail_in = static_cast<uInt>(framed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // Reaching the end of the stream means that zlib also accepted the checksum and length in the
    // trailer. The output buffer is exactly as long as the plain bytes, so a longer result could
    // not finish.
    EXPECT_EQ(Z_STREAM_END, inflate(&stream, Z_FINISH));
    inflateEnd(&stream);
    EXPECT_EQ(plain, out);

    std::string zlibStream(compressBound(plain.size()), '\0');
    uLongf length = zlibStream.size();
    // The length goes in as the room available and comes back as the bytes written, which the
    // resize then applies.
    ASSERT_EQ(Z_OK, compress2(reinterpret_cast<Bytef*>(zlibStream.data()), &length, reinterpret_cast<const Bytef*>(plain.data()), plain.size(), 9));
    zlibStream.resize(length);
    analytics::EventLog fromZlib;
    ASSERT_TRUE(analytics::parseGzipped(zlibStream, fromZlib));
    EXPECT_EQ(log.identity_token(), fromZlib.identity_token());
    analytics::EventLog cut;
    // Half a stream has no trailer and must be refused, even if some of its bytes can be unpacked.
    EXPECT_FALSE(analytics::parseGzipped(framed.substr(0, framed.size() / 2), cut));
}

// Gives the dispatcher tests a registered player, an access token and a queue, along with helpers
// to run a pass and to look at the stored file.
class AnalyticsDispatcherTests : public testing::CloudFixture
{
protected:
    std::shared_ptr<Session> session;
    // Never wakes the dispatcher's thread: the tests run the passes.
    std::shared_ptr<analytics::EventQueue> queue = std::make_shared<analytics::EventQueue>(1000000);

    void SetUp() override
    {
        CloudFixture::SetUp();
        // Attribution is the process's: each test starts as a fresh process would.
        AttributionSender::resetInstance();
        AttributionDataCache::resetForTesting();
        session = std::make_shared<Session>(Parameters());
        bool done = false;
        // Failure sets the flag too, so a refused registration ends the wait at once and the token
        // check below reports it.
        session->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        ASSERT_FALSE(session->getAccessTokenString().empty());
    }
    void TearDown() override
    {
        // The session is let go before the base fixture tears down the backend it talks to.
        session.reset();
        AttributionSender::resetInstance();
        CloudFixture::TearDown();
    }
    std::string GathererPath() const { return "/gatherer/1/events/apps/" + backend.ClientId(); }
    // Returns the file as it lies on the disk, without unsealing it. A missing file gives an empty
    // string as well, so a test that must tell the two apart checks for existence separately.
    std::string FileBytes() const
    {
        std::ifstream in(folder + "/" + analytics::EventDispatcher::kLogFileName, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Reads the file afresh through the dispatcher, which undoes the sealing. The result of
    // loading is ignored: a file that cannot be read shows as no logs.
    analytics::StoredLogs StoredFile(analytics::EventDispatcher& dispatcher)
    {
        analytics::StoredLogs logs;
        dispatcher.loadStoredLogs(logs);
        return logs;
    }
    // One pass on a thread of its own while the frames run (the network time answers in them).
    // A started dispatcher's own thread first passes ten seconds on.
    void Pass(analytics::EventDispatcher& dispatcher)
    {
        // A stopped dispatcher stores events without sending them, so a pass meant to upload needs
        // the start. Tests call this helper several times on one dispatcher, so starting one that
        // is already started has to be harmless.
        dispatcher.start();
        bool done = false;
        std::thread pass([&] {
            dispatcher.processPendingEvents(0.8f, 0);
            done = true;
        });
        // Pumping comes before the join. Joining first would block the thread that runs the
        // frames, and the pass would wait for a network time that never arrives.
        PumpUntil([&] { return done; });
        pass.join();
    }
};

TEST_F(AnalyticsDispatcherTests, APassUploadsTheQueuedEventsAsOneLogOfTheTokenAndEmptiesTheFile)
{
    analytics::EventDispatcher dispatcher(session, queue, 60000, 5000000);
    // The timestamps are a millisecond apart and the levels run from 0 to 4, so index 4 below
    // shows that the order was kept.
    for (int i = 0; i < 5; ++i)
        queue->pushLoggedEvent(MakeEvent("level_done", 1501592602045 + i, {{"level", std::to_string(i)}}));
    Pass(dispatcher);
    const auto received = backend.AnalyticsEvents();
    ASSERT_EQ(5u, received.size());
    EXPECT_EQ(session->getCurrentPlayer()->getPlayerId(), received[0].playerId);
    // The identity token is the access token and the encoded environment joined by a comma. The
    // backend keeps a digest of it, so the expected value is digested the same way.
    EXPECT_EQ(::backend::SecretDigest(session->getAccessTokenString() + "," + session->getEncodedAppEnv()), received[0].identityTokenDigest);
    EXPECT_EQ("level_done", received[4].name);
    EXPECT_EQ("4", received[4].parameters.at("level"));
    // The length of a form such as 2017-08-01T14:03:22.045+0100: ten for the date, one for the T,
    // twelve for the time and five for the offset.
    EXPECT_EQ(28u, received[0].timestamp.size());
    EXPECT_TRUE(queue->isEmpty());
    EXPECT_TRUE(FileBytes().empty());
    EXPECT_TRUE(Logged("Sent 1 logs. Failed to send 0 logs"));
    EXPECT_TRUE(backend.Problems().empty());
    const auto requests = backend.RequestsTo(GathererPath());
    // Five events in one request: the pass sends a log as a whole, not event by event.
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("application/protobuf", requests[0].Header("Content-Type"));
    // The log never shows the upload's body.
    ExpectNowhere(session->getAccessTokenString() + "," + session->getEncodedAppEnv());
}

TEST_F(AnalyticsDispatcherTests, AServerClockMoreThanAnHourOffCorrectsTheEventsTimes)
{
    // The device's second may tick between the server's answer and its own reading. (A server
    // behind the device is the core's to refuse, and the process keeps the offset it learnt.)
    const std::int64_t at = 1501592602045;
    // Exactly 3600 seconds ahead is left uncorrected and 3602 is corrected by the full difference.
    // 3601 is not tried, because a tick could turn it into 3600 and change the outcome. The pairs
    // of corrections allow for that same tick.
    const struct
    {
        int serverAhead;
        std::set<int> corrections;
    } cases[] = {{3600, {0}}, {3602, {3601, 3602}}, {86400, {86399, 86400}}};
    for (const auto& c : cases)
    {
        backend.SetClockOffsetSeconds(c.serverAhead);
        analytics::EventDispatcher dispatcher(session, queue, 60000, 5000000);
        queue->pushLoggedEvent(MakeEvent("timed", at));
        Pass(dispatcher);
        const auto received = backend.AnalyticsEvents();
        // The backend gathers the events of all the rounds, so the newest one belongs to this
        // case.
        ASSERT_FALSE(received.empty());
        std::set<std::string> expected;
        for (int correction : c.corrections)
            expected.insert(analytics::EventConverter::eventToGathererEvent(MakeEvent("timed", at), correction).timestamp());
        EXPECT_EQ(1u, expected.count(received.back().timestamp)) << c.serverAhead << " " << received.back().timestamp;
    }
    // The learnt offset outlives this test, so the server time is set back to the device's own for
    // the tests that follow.
    Cloud::setServerTime(static_cast<unsigned long long>(std::time(nullptr)));
}

TEST_F(AnalyticsDispatcherTests, ALogIsKeptOrDroppedByTheGatherersAnswer)
{
    // A refusal that sending again cannot cure, 400 or 404, drops the log. The server errors and
    // 401 keep it for a later pass.
    const struct
    {
        int status;
        bool kept;
    } answers[] = {{503, true}, {401, true}, {404, false}, {400, false}, {500, true}};
    for (const auto& answer : answers)
    {
        analytics::EventDispatcher dispatcher(session, queue, 60000, 5000000);
        // Starts each answer from an empty file, so the count below is of this round's log alone.
        dispatcher.clear();
        backend.Override("POST", GathererPath(), answer.status, "{\"error\":\"x\"}");
        queue->pushLoggedEvent(MakeEvent("e" + std::to_string(answer.status)));
        Pass(dispatcher);
        // The override has to go before the second pass below, or the kept log would be refused
        // again.
        backend.ClearOverrides();
        LiftRateLimits();
        const analytics::StoredLogs stored = StoredFile(dispatcher);
        EXPECT_EQ(answer.kept ? 1 : 0, stored.logs_size()) << answer.status;
        if (answer.kept && stored.logs_size() > 0)
        {
            EXPECT_EQ("e" + std::to_string(answer.status), stored.logs(0).events(0).name());
            // The next pass sends the kept log, though no event is queued.
            Pass(dispatcher);
            EXPECT_EQ(0, StoredFile(dispatcher).logs_size()) << answer.status;
        }
    }
    EXPECT_TRUE(Logged("Discarding the current batch due to a bad request"));
    // The events of the two dropped logs never appear, neither in their own round nor with a later
    // one. A set is compared because what matters here is which events arrived.
    std::set<std::string> names;
    for (const auto& event : backend.AnalyticsEvents())
        names.insert(event.name);
    EXPECT_EQ((std::set<std::string> {"e503", "e401", "e500"}), names);
}

TEST_F(AnalyticsDispatcherTests, ALogWhoseAnswerWasLostIsSentAgainAndTakenOnce)
{
    analytics::EventDispatcher dispatcher(session, queue, 60000, 5000000);
    backend::Fault drop;
    drop.kind = backend::Fault::Kind::Drop;
    drop.method = "POST";
    drop.path = GathererPath();
    // One fault, so the first answer is lost and the second attempt gets through.
    drop.count = 1;
    backend.AddFault(drop);
    queue->pushLoggedEvent(MakeEvent("once"));
    Pass(dispatcher);
    // The gatherer has it; the device, without its answer, keeps it.
    ASSERT_EQ(1u, backend.AnalyticsEvents().size());
    ASSERT_EQ(1, StoredFile(dispatcher).logs_size());
    Pass(dispatcher);
    EXPECT_EQ(0, StoredFile(dispatcher).logs_size());
    // Two requests but one event: the gatherer recognises the repeated log, which makes it
    // possible for the device to resend when it cannot know whether the first attempt arrived.
    EXPECT_EQ(2u, backend.RequestsTo(GathererPath()).size());
    EXPECT_EQ(1u, backend.AnalyticsEvents().size());
}

TEST_F(AnalyticsDispatcherTests, TheLogFileIsSealedSoItsAccessTokensAreNotStoredInTheClear)
{
    // The refusal keeps the log in the file, so there is something to inspect.
    backend.Override("POST", GathererPath(), 503, "{}");
    {
        analytics::EventDispatcher dispatcher(session, queue, 60000, 5000000);
        queue->pushLoggedEvent(MakeEvent("kept"));
        Pass(dispatcher);
    }
    backend.ClearOverrides();
    LiftRateLimits();
    const std::string bytes = FileBytes();
    ASSERT_FALSE(bytes.empty());
    // Compression alone would also hide the token from a plain search, so the next check adds that
    // the bytes do not read as gzip either.
    EXPECT_EQ(std::string::npos, bytes.find(session->getAccessTokenString()));
    analytics::StoredLogs unsealed;
    EXPECT_FALSE(analytics::parseGzipped(bytes, unsealed));
    // The next run of the installation reads it and sends it.
    analytics::EventDispatcher later(session, queue, 60000, 5000000);
    // A second dispatcher has nothing in memory from the first, so what it finds must come from
    // the file.
    ASSERT_EQ(1, StoredFile(later).logs_size());
    EXPECT_EQ("kept", StoredFile(later).logs(0).events(0).name());
    Pass(later);
    ASSERT_EQ(1u, backend.AnalyticsEvents().size());
    EXPECT_EQ(0, StoredFile(later).logs_size());
}

TEST_F(AnalyticsDispatcherTests, NewEventsJoinTheStoredLogOfTheirTokenOnlyWhenTheQueueIsOverFourFifthsFull)
{
    analytics::EventDispatcher dispatcher(session, queue, 60000, 5000000);
    // Refuses one request, so the log stays stored. While a stored log waits, a pass normally
    // leaves new events in the queue.
    backend.Override("POST", GathererPath(), 503, "{}", 1);
    queue->pushLoggedEvent(MakeEvent("first"));
    Pass(dispatcher);
    LiftRateLimits();
    ASSERT_EQ(1, StoredFile(dispatcher).logs_size());
    // The queue holds at most 1000 events, and four fifths of that is 800. Exactly 800 events stay
    // queued, while 801 are over the limit and all move to the file.
    const struct
    {
        int queued;
        unsigned left;
    } cases[] = {{800, 800}, {801, 0}};
    for (const auto& c : cases)
    {
        // Each pass uses up the single refusal, so it is set again for every case. Without it the
        // stored log would be sent and there would be nothing to join.
        backend.Override("POST", GathererPath(), 503, "{}", 1);
        // Tops the queue up to the wanted size: 800 pushes in the first case and just one in the
        // second, as the first case left its 800 in place.
        while (queue->size() < static_cast<unsigned long>(c.queued))
            queue->pushLoggedEvent(MakeEvent("more"));
        Pass(dispatcher);
        LiftRateLimits();
        EXPECT_EQ(c.left, queue->size()) << c.queued;
        const analytics::StoredLogs stored = StoredFile(dispatcher);
        ASSERT_EQ(1, stored.logs_size()) << c.queued;
        // 802 is the one event stored at the start plus the 801 moved from the queue.
        EXPECT_EQ(c.left == 0 ? 802 : 1, stored.logs(0).events_size()) << c.queued;
    }
}

TEST_F(AnalyticsDispatcherTests, AFlushJoinsTheStoredLogOfTheCurrentTokenAndStartsANewOneAfterAnotherTokensLog)
{
    analytics::EventDispatcher dispatcher(session, queue, 60000, 5000000);
    analytics::StoredLogs others;
    analytics::EventLog* other = others.add_logs();
    other->set_identity_token("someone-else,env");
    other->add_events()->set_name("theirs");
    other->mutable_events(0)->set_timestamp("ts");
    // Writes the other player's log through the dispatcher itself, so the file is in the form that
    // its own loading expects.
    dispatcher.writeSerializedEventsToDisk(dispatcher.serializeToCodedString(&others));

    queue->pushLoggedEvent(MakeEvent("mine1"));
    dispatcher.flushPendingEvents();
    queue->pushLoggedEvent(MakeEvent("mine2"));
    dispatcher.flushPendingEvents();
    // An empty queue leaves the file as it is.
    dispatcher.flushPendingEvents();

    const analytics::StoredLogs stored = StoredFile(dispatcher);
    // The first flush finds a log of a different token and adds one of its own, and the second
    // flush joins that. Events must not go under another player's token, because the token says
    // whose they are.
    ASSERT_EQ(2, stored.logs_size());
    EXPECT_EQ("someone-else,env", stored.logs(0).identity_token());
    EXPECT_EQ(1, stored.logs(0).events_size());
    EXPECT_EQ(session->getAccessTokenString() + "," + session->getEncodedAppEnv(), stored.logs(1).identity_token());
    ASSERT_EQ(2, stored.logs(1).events_size());
    EXPECT_EQ("mine1", stored.logs(1).events(0).name());
    EXPECT_EQ("mine2", stored.logs(1).events(1).name());
    EXPECT_TRUE(queue->isEmpty());
}

// Removal works on the parsed logs, and the second argument is the share of their present size to
// keep.
TEST_F(AnalyticsDispatcherTests, TheFileDropsItsOldestLogsThenEventsToStayUnderItsLimit)
{
    analytics::EventDispatcher dispatcher(session, queue, 60000, 5000000);
    analytics::StoredLogs logs;
    for (int l = 0; l < 4; ++l)
    {
        analytics::EventLog* log = logs.add_logs();
        log->set_identity_token("token" + std::to_string(l));
        for (int e = 0; e < 10; ++e)
        {
            analytics::Event* event = log->add_events();
            event->set_name("event" + std::to_string(l * 10 + e));
            event->set_timestamp("ts");
        }
    }
    // The token0 log takes 151 bytes and the other three 161 each, 634 in all, so the target is
    // about 380. Dropping token0 leaves 483, and the rest has to come from the events of token1,
    // at 15 bytes each.
    const float total = static_cast<float>(logs.ByteSizeLong());
    dispatcher.removeOldEvents(logs, 0.6f);
    // The oldest log went whole, then the oldest events of the next; the newer logs are whole.
    ASSERT_EQ(3, logs.logs_size());
    EXPECT_EQ("token1", logs.logs(0).identity_token());
    // At least one event must remain, or the index of the last one below would be out of range.
    ASSERT_GT(logs.logs(0).events_size(), 0);
    EXPECT_LT(logs.logs(0).events_size(), 10);
    // The newest event of the trimmed log is still at its end, so the removal took events from the
    // front.
    EXPECT_EQ("event19", logs.logs(0).events(logs.logs(0).events_size() - 1).name());
    EXPECT_EQ(10, logs.logs(1).events_size());
    EXPECT_EQ(10, logs.logs(2).events_size());
    // Near the target: sizes are counted without the tag and length bytes of what goes.
    const float left = static_cast<float>(logs.ByteSizeLong());
    EXPECT_LT(left, total * 0.6f + 20.0f);
    EXPECT_GT(left, total * 0.6f - 40.0f);
    // Asked for little, it keeps all.
    analytics::StoredLogs small = logs;
    // About 360 bytes are left, so one percent is under four bytes. That is less than the smallest
    // event, and nothing is taken.
    dispatcher.removeOldEvents(small, 0.99f);
    EXPECT_EQ(logs.SerializeAsString(), small.SerializeAsString());
}

TEST_F(AnalyticsDispatcherTests, EventsLoggedWhileStoppedWaitInTheFileAndGoAfterTheNextStart)
{
    // The interval is 100 here, not 60000, so the dispatcher's own thread comes round during the
    // waits below without a helper to run its passes.
    auto dispatcher = std::make_unique<analytics::EventDispatcher>(session, queue, 100, 5000000);
    dispatcher->start();
    dispatcher->stop();
    queue->pushLoggedEvent(MakeEvent("in_background"));
    // Stopping ends the uploads, not the thread: it still moves queued events to the file, which
    // keeps them if the app is ended in the background.
    ASSERT_TRUE(PumpUntil([&] { return StoredFile(*dispatcher).logs_size() > 0; }));
    EXPECT_TRUE(backend.AnalyticsEvents().empty());
    dispatcher->start();
    ASSERT_TRUE(PumpUntil([&] { return !backend.AnalyticsEvents().empty(); }));
    EXPECT_EQ("in_background", backend.AnalyticsEvents()[0].name);
    // Destroying the dispatcher first ends its thread, so the list of problems is read when no
    // more requests can be added.
    dispatcher.reset();
    EXPECT_TRUE(backend.Problems().empty());
}

TEST_F(AnalyticsDispatcherTests, WithoutAnAccessTokenTheLogStaysInTheFile)
{
    // This session is never registered, so it has no access token. The fixture's own session is
    // not used here.
    auto unsigned_ = std::make_shared<Session>(Parameters());
    analytics::EventDispatcher dispatcher(unsigned_, queue, 60000, 5000000);
    queue->pushLoggedEvent(MakeEvent("early"));
    Pass(dispatcher);
    EXPECT_TRUE(Logged("Cannot send analytics events without a valid access token"));
    ASSERT_EQ(1, StoredFile(dispatcher).logs_size());
    // Without an access token the identity token is stored empty, not as a lone comma with the
    // environment after it.
    EXPECT_EQ("", StoredFile(dispatcher).logs(0).identity_token());
    EXPECT_TRUE(backend.AnalyticsEvents().empty());
}

TEST_F(AnalyticsDispatcherTests, AMissingLogFileWarnsAndAClearedOneLoadsAsNoLogs)
{
    analytics::EventDispatcher dispatcher(session, queue, 60000, 5000000);
    // Removed after the dispatcher is built, so the load that follows meets a missing file
    // whatever the constructor did.
    std::filesystem::remove(folder + "/" + analytics::EventDispatcher::kLogFileName);
    EXPECT_EQ(0, StoredFile(dispatcher).logs_size());
    EXPECT_TRUE(Logged("Could not read persisted events: "));
    // This has to be checked before the second load, which does write that line.
    EXPECT_FALSE(Logged("Loaded logs from log file."));

    dispatcher.clear();
    // Clearing leaves an empty file instead of deleting it. That is what separates "no logs",
    // loaded without a warning, from "could not read".
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + analytics::EventDispatcher::kLogFileName));
    EXPECT_TRUE(FileBytes().empty());
    EXPECT_EQ(0, StoredFile(dispatcher).logs_size());
    EXPECT_TRUE(Logged("Loaded logs from log file. 0 logs found in file mln_analog.pb"));
}

// Runs the whole service beside a second listener that records what the framework hands out, so
// events can be checked without waiting for an upload.
class AnalyticsServiceTests : public AnalyticsDispatcherTests
{
protected:
    struct Heard : lang::analytics::Listener
    {
        // Events may be logged from a thread other than the test's, so the list is guarded both
        // when it grows and when it is read.
        std::mutex mutex;
        std::vector<lang::analytics::Event> events;
        void onAnalyticsEvent(const lang::analytics::Event& event) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            events.push_back(event);
        }
        // Hands over the names heard since the last call and empties the list, so each check sees
        // just its own step. A session start has its number appended, as in "session_started 1".
        std::vector<std::string> Names()
        {
            std::lock_guard<std::mutex> lock(mutex);
            std::vector<std::string> names;
            for (const auto& event : events)
                names.push_back(event.name == "session_started" ? "session_started " + event.parameters.at("session_id") : event.name);
            events.clear();
            return names;
        }
    } heard;
    void SetUp() override
    {
        AnalyticsDispatcherTests::SetUp();
        // Added after the base has set up the session, so the recorded list holds nothing from the
        // sign-in.
        lang::analytics::addListener(&heard);
    }
    void TearDown() override
    {
        // The listener is a member of the fixture and must be unregistered before it is destroyed,
        // or the framework would be left calling a dead object.
        lang::analytics::removeListener(&heard);
        AnalyticsDispatcherTests::TearDown();
    }
};

TEST_F(AnalyticsServiceTests, TheSessionNumberGoesOnAcrossRunsAndAQuickReturnContinuesIt)
{
    using Names = std::vector<std::string>;
    auto service = std::make_unique<Analytics>(session);
    // A fresh installation begins at session 0, and the start of the session is logged before the
    // foreground event.
    EXPECT_EQ((Names {"session_started 0", "App Comes Foreground"}), heard.Names());
    // An activate without a suspend before it.
    Application::activate();
    EXPECT_EQ(Names {}, heard.Names());
    Application::suspend();
    Application::activate();
    EXPECT_EQ((Names {"App Goes Background", "App Comes Foreground"}), heard.Names());
    // The old service is destroyed before the new one is built. A plain reassignment would
    // construct the new one first, and both would listen at the same time.
    service.reset();
    // The next run continues from the saved number.
    service = std::make_unique<Analytics>(session);
    EXPECT_EQ((Names {"session_started 1", "App Comes Foreground"}), heard.Names());
    service.reset();
    // A damaged number is no number: the service still starts.
    {
        util::RegistryAccessor registry(true);
        // Puts text where a number is expected. The numbering falls back to 0 instead of going on
        // from 1.
        registry.registry()["Analytics::Impl.session_id"] = "seven";
    }
    service = std::make_unique<Analytics>(session);
    EXPECT_EQ((Names {"session_started 0", "App Comes Foreground"}), heard.Names());
    service.reset();
}

TEST_F(AnalyticsServiceTests, TheGamesEventsReachTheGathererWithTheServicesOwn)
{
    auto service = std::make_unique<Analytics>(session);
    // Thirty events wake the dispatcher before its first interval; the platform identifiers'
    // report follows once the attribution facts are read, in the first update.
    for (int i = 0; i < 28; ++i)
        service->log("tap", {{"n", std::to_string(i)}});
    // The service's own two events plus the 28 taps make 30, the count at which the queue notifies
    // the dispatcher.
    ASSERT_TRUE(PumpUntil([&] { return backend.AnalyticsEvents().size() >= 30; }));
    const auto received = backend.AnalyticsEvents();
    EXPECT_EQ("session_started", received[0].name);
    EXPECT_EQ("0", received[0].parameters.at("session_id"));
    EXPECT_EQ("App Comes Foreground", received[1].name);
    EXPECT_EQ("tap", received[29].name);
    EXPECT_EQ("27", received[29].parameters.at("n"));
    // The loop above pushes all its taps before any frame is pumped, so this event is the
    // thirty-first and cannot displace the indexes checked before it.
    ASSERT_TRUE(PumpUntil([&] { return backend.AnalyticsEvents().size() >= 31; }));
    EXPECT_EQ("PlatformIDs", backend.AnalyticsEvents()[30].name);
    EXPECT_EQ(0u, backend.AnalyticsEvents()[30].parameters.count("deferred_deeplink"));
    service.reset();
    EXPECT_TRUE(backend.Problems().empty());
}

// The time in the background on a stepped clock: ten seconds or more starts the next session.
class AnalyticsGraceTests : public AnalyticsServiceTests
{
protected:
    // Whole seconds, so that ten seconds on are ten thousand milliseconds on.
    plat::ManualClock clock {std::floor(plat::Now())};
    void SetUp() override
    {
        // The stepped clock is put in before the base makes anything that reads the time, and
        // taken out after all of that is gone. It is a member of the fixture, so leaving it
        // installed would leave a dangling pointer.
        plat::SetClock(&clock);
        AnalyticsServiceTests::SetUp();
    }
    void TearDown() override
    {
        AnalyticsServiceTests::TearDown();
        plat::SetClock(nullptr);
    }
};

TEST_F(AnalyticsGraceTests, AReturnBeforeTenSecondsContinuesTheSessionAndOneAtOrAfterStartsTheNext)
{
    using Names = std::vector<std::string>;
    // One service goes through all the cases, so their order matters: the number rises to 1 after
    // 10.0 seconds, stays there for 0.5 and reaches 2 after an hour. On a return the foreground
    // event comes before the new session, the reverse of the order at launch.
    const struct
    {
        double away;
        Names heard;
    } cases[] = {
        {9.999, {"App Goes Background", "App Comes Foreground"}},
        {10.0, {"App Goes Background", "App Comes Foreground", "session_started 1"}},
        {0.5, {"App Goes Background", "App Comes Foreground"}},
        {3600.0, {"App Goes Background", "App Comes Foreground", "session_started 2"}},
    };
    auto service = std::make_unique<Analytics>(session);
    // Also empties the list, so the first case does not hear the launch events.
    EXPECT_EQ((Names {"session_started 0", "App Comes Foreground"}), heard.Names());
    for (const auto& c : cases)
    {
        Application::suspend();
        clock.Advance(c.away);
        Application::activate();
        EXPECT_EQ(c.heard, heard.Names()) << c.away;
    }
    service.reset();
}
}
} // namespace mln

namespace mln
{
namespace
{
// The dispatcher's own thread on a stepped clock, with the queue's notification interval of the
// service: each timing rule, and every event reaching the gatherer once and in order.
class SteppedDispatcherTests : public AnalyticsDispatcherTests
{
protected:
    plat::ManualClock clock {plat::Now()};
    std::shared_ptr<analytics::EventQueue> notifying = std::make_shared<analytics::EventQueue>(30);

    void SetUp() override
    {
        // Installed before the base's set-up and removed after its tear-down, so no part of the
        // session sees the time jump between two clocks.
        plat::SetClock(&clock);
        AnalyticsDispatcherTests::SetUp();
    }
    void TearDown() override
    {
        AnalyticsDispatcherTests::TearDown();
        plat::SetClock(nullptr);
    }
    // The dispatcher's thread waits for its next pass, its time fixed.
    bool Waiting()
    {
        // A waiting thread registers itself with the clock. The tests need this before they
        // advance: a thread still busy would fix its next time from the moved clock and the pass
        // would come late.
        return PumpUntil([] { return plat::ClockMovedListenerCount() == 1; });
    }
    size_t Uploads() { return backend.RequestsTo(GathererPath()).size(); }
    // Waits for at least this many events. A surplus or a split over several uploads is caught by
    // the upload counts and the final list.
    bool Received(size_t count)
    {
        return PumpUntil([&] { return backend.AnalyticsEvents().size() >= count; });
    }
};

TEST_F(SteppedDispatcherTests, PassesComeEveryTenSecondsInTheFirstMinuteThenEveryMinuteAndEveryThirtiethEventWakesOne)
{
    analytics::EventDispatcher dispatcher(session, notifying, 60000, 5000000);
    dispatcher.start();
    ASSERT_TRUE(Waiting());
    // First minute: one pass at ten seconds takes what came before it.
    notifying->pushLoggedEvent(MakeEvent("e1"));
    // One millisecond short of the first pass, so e2 can still join e1. The single upload counted
    // below shows that no pass came early.
    clock.Advance(9.999);
    notifying->pushLoggedEvent(MakeEvent("e2"));
    clock.Advance(0.001);
    ASSERT_TRUE(Received(2));
    EXPECT_EQ(1u, Uploads());
    ASSERT_TRUE(Waiting());
    // Passes at 20, 30 ... 60 s; the one at 60 s sends e3 and sets the minute's interval.
    notifying->pushLoggedEvent(MakeEvent("e3"));
    clock.Advance(50.0);
    ASSERT_TRUE(Received(3));
    EXPECT_EQ(2u, Uploads());
    ASSERT_TRUE(Waiting());
    notifying->pushLoggedEvent(MakeEvent("e4"));
    // Goes ten seconds on by itself, to where a pass would come if the short interval still held.
    // Such a pass would send e4 apart from e5 and raise the count of uploads above three.
    clock.Advance(10.0);
    clock.Advance(49.999);
    notifying->pushLoggedEvent(MakeEvent("e5"));
    clock.Advance(0.001);
    ASSERT_TRUE(Received(5));
    EXPECT_EQ(3u, Uploads());
    ASSERT_TRUE(Waiting());
    // With the clock still, the thirtieth push since the queue was made wakes a pass: 25 more.
    for (int i = 0; i < 24; ++i)
        notifying->pushLoggedEvent(MakeEvent("t" + std::to_string(i)));
    // Five events came before and 24 in the loop, so this is push number 30. No time has passed,
    // which leaves the notification as the sole reason for a pass.
    notifying->pushLoggedEvent(MakeEvent("t24"));
    ASSERT_TRUE(Received(30));
    EXPECT_EQ(4u, Uploads());

    std::vector<std::string> names;
    for (const auto& event : backend.AnalyticsEvents())
        names.push_back(event.name);
    std::vector<std::string> expected = {"e1", "e2", "e3", "e4", "e5"};
    for (int i = 0; i < 25; ++i)
        expected.push_back("t" + std::to_string(i));
    // Comparing the full list in order shows that no event was lost, repeated or overtaken across
    // the four uploads.
    EXPECT_EQ(expected, names);
    EXPECT_TRUE(backend.Problems().empty());
}
}
} // namespace mln

namespace mln
{
namespace
{
// A run of the app that is killed: started by the test below as a process of its own (this
// program, with the child's settings in its environment), skipped otherwise.
TEST(AnalyticsKilledRun, StoresEventsThenWaitsToBeKilled)
{
    // The parent sets the directory together with the address, id and secret, so its presence
    // stands for all four, and the later reads rely on that.
    const char* dir = std::getenv("COBBLE_ANALYTICS_CHILD_DIR");
    if (dir == nullptr)
        GTEST_SKIP() << "started only by the kill-and-restart test";
    // Shares the parent's folder, so the registry and the log file written here are the ones the
    // next run opens.
    io::detail::setAppdataPath(dir);
    IdentitySessionParameters parameters;
    parameters.ServerUrl = std::getenv("COBBLE_ANALYTICS_CHILD_URL");
    parameters.ClientId = std::getenv("COBBLE_ANALYTICS_CHILD_ID");
    parameters.ClientSecret = std::getenv("COBBLE_ANALYTICS_CHILD_SECRET");
    parameters.ClientVersion = "1.4.0";
    auto session = std::make_shared<Session>(parameters);
    bool signedIn = false;
    // A failed sign-in ends the process at once. The parent then reads to the end of the pipe
    // without seeing "ready" and fails its check instead of waiting on.
    session->registerPlayer([&] { signedIn = true; }, [&](Session::ErrorCode) { std::_Exit(3); });
    while (!signedIn)
    {
        Application::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The eight events pushed below stay under the interval of 30, so no notification wakes the
    // dispatcher and the last three are not written behind the test's back.
    auto queue = std::make_shared<analytics::EventQueue>(30);
    auto dispatcher = std::make_unique<analytics::EventDispatcher>(session, queue, 60000, 5000000);
    // In the background: the events go to the file, none is sent.
    dispatcher->start();
    dispatcher->stop();
    for (int i = 0; i < 5; ++i)
        queue->pushLoggedEvent(MakeEvent("stored" + std::to_string(i), 1000 + i));
    // The conversion asks for the network time, answered in the updates.
    std::atomic<bool> flushed {false};
    // Flushing blocks until the network time is known, and that answer needs the updates of the
    // loop below, so the two cannot share a thread.
    std::thread flush([&] {
        dispatcher->flushPendingEvents();
        flushed = true;
    });
    while (!flushed)
    {
        Application::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    flush.join();
    // Logged after the last write: still in memory when the process goes.
    for (int i = 0; i < 3; ++i)
        queue->pushLoggedEvent(MakeEvent("unwritten" + std::to_string(i)));
    std::printf("ready\n");
    // Output to a pipe is buffered in full, so without the flush the line would stay in this
    // process and the parent would wait for it.
    std::fflush(stdout);
    // A handled signal makes pause return, hence the loop. The process is meant to end by the kill
    // alone.
    for (;;)
        pause();
}

TEST_F(AnalyticsDispatcherTests, EventsInTheFileSurviveAKillAndAreSentOnceByTheNextRun)
{
    int out[2];
    ASSERT_EQ(0, pipe(out));
    std::vector<std::string> environment;
    // The child gets the parent's whole environment plus the four settings.
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back(*entry);
    environment.push_back("COBBLE_ANALYTICS_CHILD_DIR=" + folder);
    environment.push_back("COBBLE_ANALYTICS_CHILD_URL=" + backend.ServerUrl());
    environment.push_back("COBBLE_ANALYTICS_CHILD_ID=" + backend.ClientId());
    environment.push_back("COBBLE_ANALYTICS_CHILD_SECRET=" + backend.ClientSecret());
    // The pointers are taken after the last string has been added, because a growing vector moves
    // its strings and would leave earlier pointers invalid. The list ends with a null, as the
    // spawn call requires.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    // The running program's own path, by way of Linux's process directory. The filter then limits
    // the child to the one test that acts as the killed run.
    std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=AnalyticsKilledRun.StoresEventsThenWaitsToBeKilled";
    char* argv[] = {program.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Turns the child's standard output into the write end of the pipe.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    ASSERT_EQ(0, posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data()));
    posix_spawn_file_actions_destroy(&actions);
    // As long as the parent holds a write end, the pipe never reports its end, and the loop below
    // would hang if the child died early.
    close(out[1]);
    // Its "ready" line comes once the file holds the stored events.
    std::string said;
    char c = 0;
    // Reads byte by byte and searches all that was said, since the test framework prints lines of
    // its own before "ready".
    while (said.find("ready\n") == std::string::npos && read(out[0], &c, 1) == 1)
        said += c;
    close(out[0]);
    // The child is killed and collected before any assertion can leave the test, so a failure does
    // not leave it running.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_NE(std::string::npos, said.find("ready\n")) << said;
    // Confirms that the kill ended it, not an exit of its own such as the one after a failed
    // sign-in. A clean exit could have run destructors and written more.
    ASSERT_TRUE(WIFSIGNALED(status));
    // The stopped dispatcher of the killed run sent nothing, so whatever arrives later comes from
    // the next run.
    EXPECT_TRUE(backend.AnalyticsEvents().empty());

    // The next run: the same player from the registry the killed run left.
    auto restored = std::make_shared<Session>(Parameters());
    bool done = false;
    restored->restore([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    {
        // The queue is the fixture's and is empty, so all that this dispatcher sends must come
        // from the file.
        analytics::EventDispatcher dispatcher(restored, queue, 60000, 5000000);
        Pass(dispatcher);
        LiftRateLimits();
        // A further pass has nothing left to send.
        Pass(dispatcher);
        EXPECT_EQ(0, StoredFile(dispatcher).logs_size());
    }
    std::vector<std::string> names;
    for (const auto& event : backend.AnalyticsEvents())
        names.push_back(event.name);
    // The three events named "unwritten" are absent: what had not reached the file goes with the
    // process.
    EXPECT_EQ((std::vector<std::string> {"stored0", "stored1", "stored2", "stored3", "stored4"}), names);
    // Two passes but one request: once the file is empty, a pass does not contact the gatherer.
    EXPECT_EQ(1u, backend.RequestsTo(GathererPath()).size());
    EXPECT_TRUE(backend.Problems().empty());
}
}
} // namespace mln
