/*
 * Runs the ads service against a scripted backend and checks what the game sees and what the
 * server receives. The fixture logs a player in and builds services whose state changes are
 * recorded; a test then scripts the backend's ads, content or faults, adds placements and pumps
 * until a state, a request or a log line shows that a step is over. Because requests, tracking
 * calls and log lines arrive separately, the waits name each thing that the following checks read.
 * Later tests drive the video player, the web view, a network's rewarded video, the install
 * tracker and the request configuration, some of them without the service around them.
 * Process-wide hooks such as the URL probe, the clock and the sound output are replaced for a test
 * and put back at its end.
 */
#include "mln/ads/Ads.h"
#include "mln/ads/Config.h"
#include "mln/ads/InstallTracker.h"
#include "mln/ads/VideoTesting.h"
#include "mln/ads/AdsUtils.h"
#include "mln/core/Platform.h"
#include "Platform/Core/queues/Clock.h"
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Faults.h"
#include "mln/ads/WebViewController.h"

#include "Platform/Ads/IronSource.h"
#include "Platform/Core/OpenURL.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Core/ScreenLayers.h"
#include "Platform/Media/MediaClipWriter.h"
#include "Platform/Media/MediaSoundOutput.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Touch.h"
#include "mln/ads/VideoPlayerController.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/util/JSON.h"
#include "Tessel/util/RegistryAccessor.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Exception.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"
#include "Platform/Testing/FunctionRef.h"

#include <cstring>
#include <ctime>

namespace mln
{
namespace
{
bool ProbeSchemes(const char* url)
{
    return std::strcmp(url, "alpha://open") == 0 || std::strcmp(url, "gamma://open") == 0;
}

// Gives each test a session whose registration has been answered, on top of the cloud fixture's
// backend and log.
class AdsServiceTests : public testing::CloudFixture
{
protected:
    std::shared_ptr<Session> session;
    // Filled by the handler that MakeAds installs, in the order the changes are reported. Services
    // made one after the other in a test append to the same list, so a test that cares about a
    // later phase clears it first.
    std::vector<std::pair<std::string, Ads::State>> states;

    void SetUp() override
    {
        // The base comes up first and goes down last: the session is created after this call and
        // released before the base's TearDown.
        CloudFixture::SetUp();
        session = std::make_shared<Session>(Parameters());
        bool done = false;
        // Either answer ends the wait, so the flag means that the registration was answered, not
        // that it succeeded. Tests that need the opposite, a session without a login, create their
        // own and never register it.
        session->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }
    void TearDown() override
    {
        session.reset();
        CloudFixture::TearDown();
    }
    std::unique_ptr<Ads> MakeAds()
    {
        auto ads = std::make_unique<Ads>(session);
        // The handler keeps a pointer to the fixture. A test holds the service in a local
        // variable, which is gone before the fixture and its list are.
        ads->setStateChangedHandler([this](const std::string& name, Ads::State state) { states.emplace_back(name, state); });
        return ads;
    }
    // Lists the "ctx" field, the placement's name, of the recorded calls to one ad path. The
    // backend's order is kept and repeats stay in, so a comparison checks order and number
    // together.
    std::vector<std::string> Contexts(const std::string& path)
    {
        std::vector<std::string> contexts;
        for (const auto& call : backend.AdCallsTo(path))
            contexts.push_back(call.Field("ctx"));
        return contexts;
    }
};

// Follows one ad from request to click: the backend serves the ad and its picture, the placement's
// own callback renders the bytes, and the impression and click then go both to the ad server and
// to the ad's tracking links.
TEST_F(AdsServiceTests, ANativePlacementGetsItsAdsContentReportsReadyAndTracksImpressionsAndClicks)
{
    // This address is on the test server but outside its ads paths, so the service treats it as a
    // third party's while the test can still read the request that arrives.
    const std::string outside = backend.ServerUrl() + "/outside/impression";
    util::JSON links(util::JSON::TYPE_OBJECT);
    links["impression"] = util::JSON(util::JSON::array_t {util::JSON(outside)});
    // Nothing listens on port 1: the click link's call fails and is only logged.
    links["click"] = util::JSON(util::JSON::array_t {util::JSON("http://127.0.0.1:1/click")});
    // The link holds two targets separated by a semicolon. The first is an in-game action, and
    // since the handler below accepts it, that action is what the click is expected to produce.
    util::JSON ad(util::JSON::TYPE_OBJECT);
    for (const auto& [key, value] : std::map<std::string, std::string> {{"type", "ad"}, {"adType", "banner"}, {"contentType", "image"},
             {"content", "{content}/banner.png"}, {"adId", "a1"}, {"linkId", "l1"}, {"link", "valmo://open_shop;https://example.com/shop"}})
        ad[key] = value;
    // The tracking links travel as JSON text inside a string field, not as a nested object, hence
    // the conversion before they are stored in the ad.
    ad["trackingLinks"] = links.toString(false);
    backend.SetAd("native_1", ad.toString(false));
    backend.SetAdContent("banner.png", "PNG-BYTES");

    auto ads = MakeAds();
    std::vector<std::string> rendered;
    // Returning true tells the service that the game has drawn the ad. The copied text joins name,
    // content type and bytes, so one comparison covers the three arguments and also shows that the
    // callback ran once.
    ads->addPlacement("native_1", [&](const std::string& name, const std::string& type, const std::vector<uint8_t>& bytes) {
        rendered.push_back(name + " " + type + " " + std::string(bytes.begin(), bytes.end()));
        return true;
    });
    // The state and the ready report are waited for together, because the report is a request of
    // its own and may reach the backend after the state has changed.
    ASSERT_TRUE(PumpUntil([&] { return ads->getState("native_1") == Ads::READY && !backend.AdCallsTo("track/ready").empty(); }));
    EXPECT_EQ((std::vector<std::string> {"native_1 image/png PNG-BYTES"}), rendered);
    // One entry only: the placement's initial FAILED state is not announced as a change.
    EXPECT_EQ((std::vector<std::pair<std::string, Ads::State>> {{"native_1", Ads::READY}}), states);

    // The installed-games list comes first; the request carries the common fields.
    const auto calls = backend.AdCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("gameList", calls.front().path);
    const auto request = backend.AdCallsTo("ad").at(0);
    EXPECT_EQ("native_1", request.Field("ctx"));
    EXPECT_EQ("5.1.1", request.Field("sdk"));
    EXPECT_EQ("1", request.Field("si"));
    EXPECT_FALSE(request.Field("did").empty());
    // Counting the values instead of reading one checks that "ia" is sent exactly once even when
    // its text is empty, which depends on the machine because no probe is installed here.
    EXPECT_EQ(1u, request.Fields("ia").size());
    EXPECT_TRUE(util::toJSON(request.Field("cs")).has("ppi"));
    const auto ready = backend.AdCallsTo("track/ready").at(0);
    EXPECT_EQ("a1", ready.Field("adId"));
    // The conversion throws if "dt" is missing or not a number, so this line checks the format as
    // well as the lower bound.
    EXPECT_GE(std::stoi(ready.Field("dt")), 1);
    EXPECT_TRUE(util::toJSON(ready.Field("cs")).has("width"));

    ads->trackEvent("native_1", Ads::IMPRESSION);
    std::vector<std::string> actions;
    ads->setActionInvokedHandler([&](const std::string& name, const std::string& action) {
        actions.push_back(name + " " + action);
        return true;
    });
    ads->handleClick("native_1");
    // One impression and one click lead to three separate requests with no fixed order among them,
    // so the wait covers the three before any is read with at(0).
    ASSERT_TRUE(PumpUntil([&] { return !backend.AdCallsTo("track/image").empty() && !backend.AdCallsTo("track/link").empty() &&
                                       !backend.RequestsTo("/outside/impression").empty(); }));
    EXPECT_EQ("a1", backend.AdCallsTo("track/image").at(0).Field("adId"));
    EXPECT_EQ("l1", backend.AdCallsTo("track/link").at(0).Field("linkId"));
    EXPECT_EQ((std::vector<std::string> {"native_1 open_shop"}), actions);
    const auto outsideCall = backend.RequestsTo("/outside/impression").at(0);
    EXPECT_EQ("GET", outsideCall.method);
    EXPECT_FALSE(outsideCall.Header("User-Agent").empty());
    // The access token belongs to calls to the own backend; a tracking link's host must never
    // receive it.
    EXPECT_FALSE(outsideCall.HasHeader("Valmo-Access-Token"));
    EXPECT_TRUE(PumpUntil([&] { return Logged("Failed to send 3rd party tracking event") && Logged("URI: http://127.0.0.1:1/click"); }));
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems().front();
}

// Five additions must lead to three requests: the repeated "p_a" and the empty name add none, and
// the others go out in the order b, a, c rather than sorted by name.
TEST_F(AdsServiceTests, PlacementsAddedBeforeTheConfigurationIsReadyAreRequestedOneAtATimeInTheOrderAdded)
{
    auto ads = MakeAds();
    ads->addPlacement("p_b");
    ads->addPlacement("p_a");
    ads->addPlacement("p_c", 0, 0, 320, 50);
    // The repeat brings a size of 5 by 5 that must not replace the first addition. If it did, the
    // second request below would carry a "vw" of 5 instead of none.
    ads->addPlacement("p_a", 1, 1, 5, 5);
    ads->addPlacement("");
    // "p_c" is the last in the queue, so its failure in the log means that the two before it have
    // been answered too.
    ASSERT_TRUE(PumpUntil([&] { return backend.AdCallsTo("ad").size() == 3 && Logged("p_c changed state to FAILED"); }));
    EXPECT_EQ((std::vector<std::string> {"p_b", "p_a", "p_c"}), Contexts("ad"));
    EXPECT_TRUE(Logged("Config ready"));
    const auto calls = backend.AdCallsTo("ad");
    EXPECT_TRUE(calls[0].Fields("vw").empty());
    EXPECT_EQ("", calls[1].Field("vw"));
    EXPECT_EQ((std::vector<std::string> {"320", "50"}), (std::vector<std::string> {calls[2].Field("vw"), calls[2].Field("vh")}));
    // No answer with an ad: the placements stay failed, which the handler never saw change.
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(Ads::FAILED, ads->getState("p_b"));
    // An unknown name gives the same state as a failed placement; the log line checked next is
    // what tells the two apart.
    EXPECT_EQ(Ads::FAILED, ads->getState("unknown"));
    EXPECT_TRUE(Logged("getState() called for an unknown placement"));
    EXPECT_FALSE(ads->show("unknown"));
    EXPECT_TRUE(Logged("show() called for an unknown placement, 'unknown'"));

    // A session start asks again for every failed placement, with the session's age.
    ads->startSession();
    // Three requests from before plus one for each of the three failed placements make six, so the
    // indices 3 to 5 in the loop are the second round.
    ASSERT_TRUE(PumpUntil([&] { return backend.AdCallsTo("ad").size() == 6; }));
    for (size_t i = 3; i < 6; ++i)
    {
        // The ads session began a moment ago, so its age in whole seconds is 0 and its depth is
        // back at the first step.
        EXPECT_EQ("0", backend.AdCallsTo("ad")[i].Field("sd"));
        EXPECT_EQ("1", backend.AdCallsTo("ad")[i].Field("si"));
    }
}

TEST_F(AdsServiceTests, TheInstallIsReportedOncePerInstallationAndTheTrackedGamesAreKeptForTheirTimeToLive)
{
    // The previous probe is kept so that it can be put back when the test ends.
    const plat::URLProbe probeBefore = plat::SetURLProbe(&ProbeSchemes);
    backend.SetTrackedGames(R"({"gameCount": 3, "ttl": 1, "game_0": {"name": "alpha", "scheme": "alpha"},
        "game_1": {"name": "beta", "scheme": "beta"}, "game_2": {"name": "gamma", "scheme": "gamma"}})");
    {
        // The first service lives only in this block. What the second one knows afterwards must
        // therefore come from stored data and not from the object's memory.
        auto ads = MakeAds();
        ads->addPlacement("p");
        ASSERT_TRUE(PumpUntil([&] { return backend.AdCallsTo("ad").size() == 1 && backend.AdCallsTo("track/download").size() == 1; }));
        // Three games are listed and the probe accepts two, so "beta" is left out and the list's
        // order is kept.
        EXPECT_EQ("alpha,gamma", backend.AdCallsTo("ad")[0].Field("ia"));
        // The block waits for the acceptance, not just for the report's arrival. A service
        // destroyed before hearing the answer could not note the install as reported, and the next
        // one would send it again.
        EXPECT_TRUE(PumpUntil([&] { return Logged("Conversion successfully tracked"); }));
    }
    auto again = MakeAds();
    again->addPlacement("p");
    ASSERT_TRUE(PumpUntil([&] { return backend.AdCallsTo("ad").size() == 2; }));
    EXPECT_EQ("alpha,gamma", backend.AdCallsTo("ad")[1].Field("ia"));
    // The counts run over both services: still one list and one install report after two ad
    // requests.
    EXPECT_EQ(1u, backend.AdCallsTo("gameList").size());
    EXPECT_EQ(1u, backend.AdCallsTo("track/download").size());
    EXPECT_TRUE(Logged("Cache is up-to-date"));
    EXPECT_TRUE(Logged("Conversion already tracked, doing nothing"));
    plat::SetURLProbe(probeBefore);
}

// A refused or lost install report is sent again with the next ad request; one under way is not
// sent twice; once accepted it is never sent again.
TEST_F(AdsServiceTests, AnInstallReportThatFailedIsSentAgainWithTheNextAdRequestAndOnlyOneAtATime)
{
    // Every report that reached the server, answered by a fault or not.
    const auto reports = [&] { return backend.RequestsTo("ads/1.0/track/download").size(); };
    backend::Fault refused;
    refused.path = "ads/1.0/track/download";
    refused.count = 1;
    refused.status = 404;
    // The copies keep the path and the count of one, so each fault meets a single report. The
    // status copied along does not matter to the slow one, whose report is accepted in the end.
    backend::Fault lost = refused;
    lost.kind = backend::Fault::Kind::Drop;
    backend::Fault slow = refused;
    slow.kind = backend::Fault::Kind::Slow;
    slow.milliseconds = 1500;
    // The first report goes when the configuration is ready. No placement waits for it: one that
    // did would be dispatched in the same step and send the report again whenever the refusal
    // had already come back, which only the machine's speed decides.
    backend.AddFault(refused);
    auto ads = MakeAds();
    ASSERT_TRUE(PumpUntil([&] { return Logged("Failed with status: 404"); }));
    EXPECT_EQ(1u, reports());
    // No placement has been added, so the refused report went out on its own and without an ad
    // request.
    EXPECT_TRUE(Contexts("ad").empty());
    // Done after each failure that the test waits for and before the next placement is added, so
    // that the backend's limits do not decide whether the following report arrives.
    LiftRateLimits();
    const struct
    {
        const backend::Fault* fault;
        const char* placement;
        const char* logged;
    } rounds[] = {{&lost, "first", "Failed: "}, {&slow, "second", nullptr}};
    // Counts the reports so far, the refused one included. In round "first" it is 1, so 2 reports
    // and 1 ad request are awaited; in round "second" it is 2, so 3 reports and 2 ad requests are.
    size_t sent = 1;
    for (const auto& round : rounds)
    {
        SCOPED_TRACE(round.placement);
        backend.AddFault(*round.fault);
        ads->addPlacement(round.placement);
        ASSERT_TRUE(PumpUntil([&] { return reports() == sent + 1 && Contexts("ad").size() == sent; }))
            << reports() << " reports, " << Contexts("ad").size() << " ad requests";
        ++sent;
        // The slow round names no log line: its report must still be unanswered when the next
        // placement is added, so waiting for its end here would defeat the check.
        if (round.logged != nullptr)
        {
            ASSERT_TRUE(PumpUntil([&] { return Logged(round.logged); }));
            LiftRateLimits();
        }
    }
    // The third report is still on its way: another request sends none.
    ads->addPlacement("third");
    EXPECT_TRUE(PumpUntil([&] { return Logged("Conversion successfully tracked"); }));
    EXPECT_EQ(3u, reports());
    // The report has been accepted by now. The fourth ad request would have triggered another one
    // if the acceptance had not been remembered.
    ads->addPlacement("fourth");
    ASSERT_TRUE(PumpUntil([&] { return Contexts("ad").size() == 4; }));
    // Leaves a wrongly sent report time to arrive before the count is read a last time.
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(3u, reports());
}

// The service goes while its ad request and its install report are still on the wire: their
// late answers reach nothing.
TEST_F(AdsServiceTests, AnAdsServiceDestroyedWhileItsRequestsAreOnTheWireHearsNothingOfThem)
{
    // The placement has both an ad and a callback that accepts it, so an answer that was still
    // heard would have something to act on.
    backend.SetAd("p", R"({"type": "ad", "adType": "banner", "contentType": "image", "content": "x", "adId": "a"})");
    for (const char* path : {"ads/1.0/ad", "ads/1.0/track/download"})
    {
        // One fault for each of the two paths holds its answer back for 700 milliseconds, long
        // enough to destroy the service in between.
        backend::Fault slow;
        slow.kind = backend::Fault::Kind::Slow;
        slow.path = path;
        slow.count = 1;
        slow.milliseconds = 700;
        backend.AddFault(slow);
    }
    auto ads = MakeAds();
    ads->addPlacement("p", [](const std::string&, const std::string&, const std::vector<uint8_t>&) { return true; });
    // A request is recorded when it reaches the server, before its delayed answer, so this wait
    // ends while both are still open.
    ASSERT_TRUE(PumpUntil([&] {
        return backend.RequestsTo("ads/1.0/ad").size() == 1 && backend.RequestsTo("ads/1.0/track/download").size() == 1;
    }));
    states.clear();
    ads.reset();
    // Longer than the 700 millisecond delay, so the late answers come back while events are still
    // being processed. With a shorter wait the checks below would pass without testing anything.
    PumpFor(std::chrono::milliseconds(1200));
    EXPECT_TRUE(states.empty());
    // Both outcomes are ruled out, since a late answer might have been taken as an ad or as a
    // failure.
    EXPECT_FALSE(Logged("p changed state to READY"));
    EXPECT_FALSE(Logged("p changed state to FAILED"));
    EXPECT_FALSE(Logged("Conversion successfully tracked"));
}

TEST_F(AdsServiceTests, AnAdServerAnswerWithoutAnAdOrWithAnUnusableBodyLeavesThePlacementFailed)
{
    backend.SetAd("p_view", R"({"type": "otherSDK", "adType": "video", "adId": "z"})");
    // The override serves one request. Placements are asked for one at a time in the order added,
    // so "p_down" gets the array, which is no ad object, and "p_view" gets the ad set above.
    backend.Override("POST", "/ads/1.0/ad", 200, "[1]", 1);
    auto ads = MakeAds();
    ads->addPlacement("p_down");
    ads->addPlacement("p_view");
    // "p_view" passes through READY before its view cannot be created, because its ad names no
    // network to load. Waiting for both log lines avoids reading the state in between.
    ASSERT_TRUE(PumpUntil([&] { return Logged("p_view changed state to READY") && Logged("Failed to create view for p_view"); }));
    EXPECT_TRUE(Logged("p_down failed: "));
    EXPECT_EQ(Ads::FAILED, ads->getState("p_down"));
    EXPECT_EQ(Ads::FAILED, ads->getState("p_view"));
}

// The stored list of tracked games is used while it is younger than its "ttl" hours and asked
// for again otherwise; a list the server refuses keeps the stored one and reports the games
// known before.
TEST_F(AdsServiceTests, TheStoredTrackedGamesServeForTheirHoursAndARefusedListKeepsWhatWasKnown)
{
    const plat::URLProbe probeBefore = plat::SetURLProbe(&ProbeSchemes);
    backend.SetTrackedGames(R"({"gameCount": 2, "ttl": 1, "game_0": {"name": "alpha", "scheme": "alpha"},
        "game_1": {"name": "beta", "scheme": "beta"}})");
    // The tracker needs only a session and a service to run on, so it is tested here without the
    // ads service.
    core::AsyncServiceBase service("AdsInstallTest");
    // Writes a list that looks as if it had been saved the given number of seconds ago. Its only
    // game is named "stored" but uses the scheme "gamma", which the probe accepts, so a report of
    // "stored" can only come from this list and "alpha" only from the server's.
    const auto store = [](long long age, bool withTtl) {
        util::RegistryAccessor registry(true);
        util::JSON list = util::toJSON(R"({"gameCount": 1, "game_0": {"name": "stored", "scheme": "gamma"}})");
        list["ts"] = static_cast<long long>(std::time(nullptr)) - age;
        if (withTtl)
            list["ttl"] = 1;
        registry.registry()["ads"]["installTracker"] = list;
    };
    // Reads back which list is kept now: "stored" if it was left alone, "alpha" if a downloaded
    // one replaced it.
    const auto storedName = [] {
        util::RegistryAccessor registry(false);
        return registry.registry()["ads"]["installTracker"]["game_0"].getString("name");
    };
    // Runs one refresh and returns its report. After the first report it pumps for another 50
    // milliseconds, so that a second one would be counted, and "(none)" stands for a wait that ran
    // out.
    const auto refresh = [&](ads::InstallTracker& tracker) {
        std::vector<std::string> reports;
        tracker.refreshInstalledAppsList([&](const std::string& apps) { reports.push_back(apps); });
        EXPECT_TRUE(PumpUntil([&] { return !reports.empty(); }));
        PumpFor(std::chrono::milliseconds(50));
        EXPECT_EQ(1u, reports.size());
        return reports.empty() ? std::string("(none)") : reports.front();
    };
    // One hour is 3600 seconds. An age of 1000 is within it; exactly 3600 is no longer younger
    // than the limit and leads to a download; without "ttl" even a list 10 seconds old is not
    // used.
    const struct
    {
        const char* what;
        long long age;
        bool withTtl;
        bool downloaded;
        const char* apps;
    } cases[] = {{"young", 1000, true, false, "stored"}, {"an hour old", 3600, true, true, "alpha"},
        {"without its hours", 10, false, true, "alpha"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        store(c.age, c.withTtl);
        // The backend's record grows from case to case, so the number of downloads is measured
        // against the count just before the refresh.
        const size_t before = backend.AdCallsTo("gameList").size();
        // A new tracker for each case, so that nothing remembered from the case before can answer
        // in place of the stored list.
        ads::InstallTracker tracker(session, service);
        EXPECT_EQ(c.apps, refresh(tracker));
        EXPECT_EQ(before + (c.downloaded ? 1 : 0), backend.AdCallsTo("gameList").size());
        EXPECT_EQ(c.downloaded ? "alpha" : "stored", storedName());
    }
    EXPECT_TRUE(Logged("Failed to read tracked apps: "));

    // Refused: the tracker reports what it knew, and the stored list stays.
    store(1000, true);
    // This tracker is used twice on purpose. The first refresh reads the young list and teaches it
    // "stored"; the second finds a list of 7200 seconds, two hours against a limit of one, and has
    // to ask the server.
    ads::InstallTracker tracker(session, service);
    EXPECT_EQ("stored", refresh(tracker));
    store(7200, true);
    backend::Fault refused;
    refused.path = "ads/1.0/gameList";
    refused.count = 1;
    refused.status = 404;
    backend.AddFault(refused);
    EXPECT_EQ("stored", refresh(tracker));
    EXPECT_TRUE(Logged("Failed to fetch tracked apps: NOK"));
    // The refusal must not overwrite or remove the old list.
    EXPECT_EQ("stored", storedName());
    plat::SetURLProbe(probeBefore);
}

// Uses real time, unlike the tracker's own test further down, to see the delays work through the
// whole service.
TEST_F(AdsServiceTests, WithoutALoginTheInstalledGamesAreAskedForAgainAfterGrowingDelaysAndNoAdIsRequested)
{
    // A second session that is never registered, so its account id stays empty whatever the
    // fixture's session has done.
    auto anonymous = std::make_shared<Session>(Parameters());
    ASSERT_TRUE(anonymous->getAccountId().empty());
    Ads ads(anonymous);
    ads.addPlacement("p");
    // Counts the log lines that contain the message, so that a prefix added by the logger does not
    // matter.
    const auto retries = [&] {
        size_t count = 0;
        for (const std::string& line : log.messages())
            count += line.find("Session login not yet done, retrying later.") != std::string::npos ? 1 : 0;
        return count;
    };
    // The first attempt is made without any pumping in between.
    EXPECT_EQ(1u, retries());
    // The first retry comes two seconds later, the next one four seconds after that.
    PumpFor(std::chrono::milliseconds(1500));
    EXPECT_EQ(1u, retries());
    // About 1.5 seconds have passed, so the retry due at 2 falls well inside the 3 seconds
    // allowed. The following one is due near 6, which the further second of pumping does not
    // reach.
    ASSERT_TRUE(PumpUntil([&] { return retries() == 2; }, std::chrono::seconds(3)));
    PumpFor(std::chrono::milliseconds(1000));
    EXPECT_EQ(2u, retries());
    EXPECT_TRUE(backend.AdCalls().empty());
    EXPECT_EQ(Ads::FAILED, ads.getState("p"));
}

// The ad holds only a wrapper: it points to inline.xml, which in turn names the clip and its
// tracking links. A scripted controller replaces the player's screen, so the test itself plays the
// part of the video.
TEST_F(AdsServiceTests, AVastVideoAdFromTheAdServerIsFetchedThroughItsWrapperShownAndReportsHowMuchWasWatched)
{
    // Keeps the scripted controllers in place for as long as this object lives.
    testing::ScriptedVideoController::Installed screens;
    const std::string content = backend.ServerUrl() + "/adcontent/";
    backend.SetAdContent("clip.mp4", "MP4-BYTES");
    backend.SetAdContent("inline.xml",
        "<VAST><Ad><InLine><Impression>" + content + "imp</Impression><Creatives><Creative><Linear><TrackingEvents>"
                                                     "<Tracking event=\"start\">" +
            content + "start</Tracking></TrackingEvents><MediaFiles>"
                      "<MediaFile type=\"video/mp4\" delivery=\"progressive\">" +
            content + "clip.mp4</MediaFile>"
                      "</MediaFiles></Linear></Creative></Creatives></InLine></Ad></VAST>");
    util::JSON ad(util::JSON::TYPE_OBJECT);
    for (const auto& [key, value] : std::map<std::string, std::string> {{"type", "ad"}, {"adType", "interstitial"},
             {"contentType", "vast"}, {"adId", "v1"},
             {"content", "<VAST><Ad><Wrapper><VASTAdTagURI>" + content + "inline.xml</VASTAdTagURI></Wrapper></Ad></VAST>"}})
        ad[key] = value;
    backend.SetAd("video_1", ad.toString(false));

    auto ads = MakeAds();
    ads->addPlacement("video_1");
    // READY comes only after the chain has been walked, which is why the requests for the document
    // and the clip are checked right away without another wait.
    ASSERT_TRUE(PumpUntil([&] { return ads->getState("video_1") == Ads::READY; }));
    ASSERT_EQ(1u, backend.RequestsTo("/inline.xml").size());
    EXPECT_FALSE(backend.RequestsTo("/inline.xml")[0].Header("User-Agent").empty());
    EXPECT_EQ(1u, backend.RequestsTo("/clip.mp4").size());

    ASSERT_TRUE(ads->show("video_1"));
    // The controller that show() has just created; its last call must be the one that presents it.
    auto* screen = testing::ScriptedVideoController::last;
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ("present", screen->calls.back());
    EXPECT_EQ(Ads::SHOWN, ads->getState("video_1"));
    // From here the test reports to the delegate as a player would: first the start event, then an
    // end at 75 percent, which must appear unchanged as "percentComplete".
    screen->delegate->onVideoTrackEvent("start");
    screen->delegate->onVideoEnded(false, 75.0f);
    // The event goes to the link in the ad's document and the watched share goes to the ad server,
    // as two requests that may arrive in either order.
    ASSERT_TRUE(PumpUntil([&] { return !backend.AdCallsTo("track/video").empty() && !backend.RequestsTo("/start").empty(); }));
    EXPECT_EQ("v1", backend.AdCallsTo("track/video").at(0).Field("adId"));
    EXPECT_EQ("75", backend.AdCallsTo("track/video").at(0).Field("percentComplete"));
    EXPECT_EQ(Ads::HIDDEN, ads->getState("video_1"));
    EXPECT_EQ((std::vector<std::pair<std::string, Ads::State>> {{"video_1", Ads::READY}, {"video_1", Ads::SHOWN}, {"video_1", Ads::HIDDEN}}),
        states);
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems().front();
}

// The game's rewarded video, played for real on the player's screen: the clip from the ad server
// plays through the media player with its overlay, each playback event reaches its tracking link
// once, and the reward is granted when it has played to the end, not when it is skipped.
TEST_F(AdsServiceTests, ARewardedVastVideoPlaysOnTheScreenTracksEachEventOnceAndIsRewardedOnlyWhenWatched)
{
    // The real controller is built here, so the clip is decoded and shown rather than scripted.
    ads::VideoPlayer::setControllerFactory([](ads::AdsVideoPlayerDelegate& delegate) { return ads::makeVideoPlayerController(delegate); });
    // The clip's sound goes to the installed output: a recording one here.
    struct Heard : plat::MediaSoundStream
    {
        // Each frame has two interleaved samples, matching the two channels checked below. Frames
        // are added up and the largest absolute sample is kept.
        void Write(const float* interleaved, int64_t frames) override
        {
            for (int64_t i = 0; i < frames * 2; ++i)
                *peak = std::max(*peak, std::fabs(interleaved[i]));
            *written += frames;
        }
        void Discard() override {}
        // Shared with the test because the player owns the stream and may destroy it before the
        // totals are read.
        std::shared_ptr<int64_t> written;
        std::shared_ptr<float> peak;
    };
    auto written = std::make_shared<int64_t>(0);
    auto peak = std::make_shared<float>(0.0f);
    std::vector<uint32_t> formats;
    // Each opened stream adds two numbers, channels and then rate, so the first stream's format is
    // at the indices 0 and 1.
    plat::SetMediaSoundOutput([&](uint32_t channels, double rate) -> std::unique_ptr<plat::MediaSoundStream> {
        formats.push_back(channels);
        formats.push_back(static_cast<uint32_t>(rate));
        auto heard = std::make_unique<Heard>();
        heard->written = written;
        heard->peak = peak;
        return heard;
    });
    struct Restore
    {
        // A destructor does this so that a failed ASSERT, which returns early, also takes the
        // hooks away. The object is declared before the service and is therefore destroyed after
        // it, so no player is left using them.
        ~Restore()
        {
            ads::VideoPlayer::setControllerFactory(nullptr);
            plat::SetMediaSoundOutput(nullptr);
        }
    } restore;
    std::string error;
    plat::MediaClipLayout layout;
    // The clip is made in memory with 25 frames, about a second of playing time, so the test needs
    // no media file.
    layout.frameCount = 25;
    const std::vector<uint8_t> clip = plat::MediaClipWriter::Encode(layout, &error);
    ASSERT_FALSE(clip.empty()) << error;
    const std::string content = backend.ServerUrl() + "/adcontent/";
    backend.SetAdContent("bars.mp4", std::string(clip.begin(), clip.end()));
    std::string tracking;
    // One link of its own for each event, such as "t-midpoint", lets the backend's record be
    // counted event by event. "skip" is included so that its absence can be checked too.
    for (const char* event : {"start", "firstQuartile", "midpoint", "thirdQuartile", "complete", "skip"})
        tracking += std::string("<Tracking event=\"") + event + "\">" + content + "t-" + event + "</Tracking>";
    backend.SetAdContent("inline.xml", "<VAST><Ad><InLine><Impression>" + content + "t-impression</Impression><Creatives><Creative><Linear><TrackingEvents>" +
                                           tracking + "</TrackingEvents><MediaFiles><MediaFile type=\"video/mp4\" delivery=\"progressive\">" + content +
                                           "bars.mp4</MediaFile></MediaFiles></Linear></Creative></Creatives></InLine></Ad></VAST>");
    util::JSON ad(util::JSON::TYPE_OBJECT);
    for (const auto& [key, value] : std::map<std::string, std::string> {{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "vast"}, {"adId", "v9"},
             {"rewardable", "true"}, {"content", "<VAST><Ad><Wrapper><VASTAdTagURI>" + content + "inline.xml</VASTAdTagURI></Wrapper></Ad></VAST>"}})
        ad[key] = value;
    // Both placements get the same ad and with it the same links, so the counts in the second half
    // include those of the first.
    backend.SetAd("video_reward", ad.toString(false));
    backend.SetAd("video_skipped", ad.toString(false));

    auto ads = MakeAds();
    std::vector<Ads::RewardResult> rewards;
    ads->setRewardResultHandler([&](const std::string&, Ads::RewardResult result, const std::string&) { rewards.push_back(result); });
    ads->addPlacement("video_reward");
    ads->addPlacement("video_skipped");
    // Playback is driven by the platform's run loop, so one turn of it is run each time the
    // condition is tried. Without that the clip would not advance and the waits would run out.
    const auto pump = [&](plat::testing::FunctionRef<bool()> done) {
        return PumpUntil(
            [&] {
                plat::RunLoop::Main().RunTurn();
                return done();
            },
            std::chrono::seconds(30));
    };
    ASSERT_TRUE(pump([&] { return ads->getState("video_reward") == Ads::READY; }));
    ASSERT_TRUE(ads->show("video_reward"));
    ASSERT_EQ(1u, plat::ScreenLayers::Shown().size()) << "the video is over the game";
    ASSERT_TRUE(pump([&] { return !backend.AdCallsTo("track/video").empty(); }));
    // Two results belong to one watched video: the first when it has played to its end, the second
    // when the ad server has confirmed the reward.
    ASSERT_TRUE(pump([&] { return rewards.size() == 2; }));
    EXPECT_EQ((std::vector<Ads::RewardResult> {Ads::COMPLETED, Ads::CONFIRMED}), rewards);
    EXPECT_EQ("100", backend.AdCallsTo("track/video").at(0).Field("percentComplete"));
    ASSERT_TRUE(pump([&] { return !backend.RequestsTo("/t-complete").empty(); }));
    // Gives a doubled tracking call time to arrive, since an exact count of one would otherwise be
    // read too early.
    PumpFor(std::chrono::milliseconds(300));
    for (const char* event : {"impression", "start", "firstQuartile", "midpoint", "thirdQuartile", "complete"})
        EXPECT_EQ(1u, backend.RequestsTo(std::string("/t-") + event).size()) << event;
    EXPECT_TRUE(backend.RequestsTo("/t-skip").empty());
    EXPECT_TRUE(plat::ScreenLayers::Shown().empty());
    // Its sound was played: most of the second of the tone, in the clip's own format.
    ASSERT_GE(formats.size(), 2u);
    EXPECT_EQ(2u, formats[0]);
    EXPECT_EQ(44100u, formats[1]);
    // A full second at 44100 frames per second would be 44100, so more than 22050 frames is asked
    // for; this leaves room for the clip's end being cut short.
    EXPECT_GT(*written, 44100 / 2);
    // The tone's loudest sample must lie between 0.4 and 0.6, which shows that real sound and not
    // silence or noise at full scale was written.
    EXPECT_NEAR(0.5f, *peak, 0.1f);

    // The other placement's ad is skipped at once: no reward.
    rewards.clear();
    ASSERT_TRUE(pump([&] { return ads->getState("video_skipped") == Ads::READY; }));
    ASSERT_TRUE(ads->show("video_skipped"));
    // The first video's start is still on record, so the second one's brings the count to 2.
    // Waiting for it makes sure that the video is running before it is closed.
    ASSERT_TRUE(pump([&] { return !backend.RequestsTo("/t-start").empty() && backend.RequestsTo("/t-start").size() == 2; }));
    // The close button of a rewarded ad, top right of the picture.
    const auto shown = plat::ScreenLayers::Shown();
    ASSERT_EQ(1u, shown.size());
    // The button's place is given in points and the layer's size in pixels. With a scale of 2 and
    // a layer 640 wide, the touch lands at x 606 and y 50; a missing screen or a scale of zero
    // counts as 1.
    const double scale = plat::ui::Screen::Main() != nullptr && plat::ui::Screen::Main()->Scale() > 0 ? plat::ui::Screen::Main()->Scale() : 1.0;
    const double x = shown[0].width - 17 * scale, y = 25 * scale;
    // The press must be taken by the video's layer and not fall through to the game; the release
    // at the same point completes the tap.
    EXPECT_TRUE(plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseBegan, x, y));
    plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseEnded, x, y);
    ASSERT_TRUE(pump([&] { return !rewards.empty() && !backend.RequestsTo("/t-skip").empty(); }));
    EXPECT_EQ(Ads::NOT_COMPLETED, rewards.front());
    // Still the one from the watched video: skipping sends no "complete".
    EXPECT_EQ(1u, backend.RequestsTo("/t-complete").size());
}

// Renders two ads in the real web engine and judges them by the pixels and by what the page's
// script sends back.
TEST_F(AdsServiceTests, ImageAndRichMediaAdsFromTheAdServerRenderInTheWebViewAndTheirPagesReportBack)
{
    std::string why;
    // Without a working engine nothing here can be judged, so the test is skipped and gives the
    // engine's reason.
    if (!plat::web::WebPage::EngineAvailable(&why))
        GTEST_SKIP() << "the web engine cannot start here: " << why;
    // This test reads the pages' frames itself.
    struct PagesShown
    {
        // Switched on for this test only. The destructor switches it off again on an early return
        // as well.
        PagesShown() { ads::WebView::setDisplayAvailable(true); }
        ~PagesShown() { ads::WebView::setDisplayAvailable(false); }
    } shown;
    // A key window with a root controller is needed first, because the ads are presented over that
    // controller.
    auto window = std::make_shared<plat::ui::Window>(plat::ui::Rect {{0, 0}, {320, 240}});
    window->SetRootViewController(std::make_shared<plat::ui::ViewController>());
    window->MakeKeyAndVisible();
    // A single colour over a very large area, so the centre pixel is red however the picture is
    // scaled or cropped.
    backend.SetAdContent("red.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='4000' height='4000'><rect width='4000' height='4000' fill='#ff0000'/></svg>");
    // The page reports the id "rm1" although its ad is "r1". A call with "rm1" can therefore only
    // come from the page's script, not from the service's own tracking.
    backend.SetAdContent("page.html", "<html><body style='margin:0;background:#00ff00'><script>"
                                      "Valmo.Platform.WebView.onVisibilityChanged = function(v) { if (v) Valmo.Vantor.Ads.trackImpression('rm1'); };"
                                      "</script></body></html>");
    auto set = [&](const std::string& placement, const std::map<std::string, std::string>& fields) {
        util::JSON ad(util::JSON::TYPE_OBJECT);
        for (const auto& [key, value] : fields)
            ad[key] = value;
        backend.SetAd(placement, ad.toString(false));
    };
    set("image_1", {{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "image"}, {"content", "{content}/red.svg"}, {"adId", "i1"},
                       {"link", "https://shop.example/"}});
    set("page_1", {{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "rich-media"}, {"content", "{content}/page.html"},
                      {"adId", "r1"}, {"richMediaStandard", "valmo"}});
    auto ads = MakeAds();
    ads->addPlacement("image_1");
    ads->addPlacement("page_1");
    ASSERT_TRUE(PumpUntil([&] { return ads->getState("image_1") == Ads::READY && ads->getState("page_1") == Ads::READY; },
        std::chrono::seconds(60)));
    EXPECT_EQ(1u, backend.RequestsTo("/red.svg").size());
    EXPECT_EQ(1u, backend.RequestsTo("/page.html").size());

    // The page the game shows: its pixels, read back from the engine's frame.
    auto centre = [] {
        // Gives 0 when no web view is on top or no frame has been drawn yet. That is a fully
        // transparent pixel, so it can never equal the opaque colours waited for, and the waits
        // simply go on.
        auto* controller = dynamic_cast<ads::SignetWebViewController*>(ads::AdsUtils::getCurrentViewController());
        if (controller == nullptr)
            return 0u;
        const plat::web::WebFrame frame = controller->page().LatestFrame();
        return frame.width == 0 ? 0u : frame.Pixel(frame.width / 2, frame.height / 2);
    };
    ASSERT_TRUE(ads->show("image_1"));
    EXPECT_EQ(Ads::SHOWN, ads->getState("image_1"));
    // The pixel reads as alpha, red, green, blue: 0xffff0000 is opaque red, and 0xff00ff00 further
    // down is opaque green.
    ASSERT_TRUE(PumpUntil([&] { return centre() == 0xffff0000u; }, std::chrono::seconds(60))) << std::hex << centre();
    ads->hide("image_1");
    ASSERT_TRUE(PumpUntil([&] { return ads->getState("image_1") == Ads::HIDDEN; }));
    // Beyond the state, the controller itself must be gone, or the next ad would be presented over
    // a leftover one.
    EXPECT_EQ(nullptr, window->RootViewController()->PresentedViewController());

    ASSERT_TRUE(ads->show("page_1"));
    ASSERT_TRUE(PumpUntil([&] { return centre() == 0xff00ff00u; }, std::chrono::seconds(60))) << std::hex << centre();
    // The page's impression, sent when it heard it became visible.
    ASSERT_TRUE(PumpUntil([&] {
        // Looks through the calls by id instead of taking the first, because the image ad shown
        // before may have used the same path.
        for (const auto& call : backend.AdCallsTo("track/image"))
            if (call.Field("adId") == "rm1")
                return true;
        return false;
    },
        std::chrono::seconds(60)));
    // A rich-media interstitial is closed by the user, not by the game.
    ads->hide("page_1");
    EXPECT_EQ(Ads::SHOWN, ads->getState("page_1"));
    auto* controller = dynamic_cast<ads::SignetWebViewController*>(ads::AdsUtils::getCurrentViewController());
    ASSERT_NE(nullptr, controller);
    ASSERT_TRUE(controller->closeButtonShown());
    // Stands for the user's tap. The check before it matters because the handler can be called
    // whether or not the button is visible.
    controller->onCloseClicked();
    ASSERT_TRUE(PumpUntil([&] { return ads->getState("page_1") == Ads::HIDDEN; }));
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems().front();
    // The service goes before the application's windows are reset, so that its controllers do not
    // outlive the screen they were shown on.
    ads.reset();
    plat::ui::Application::Shared().Reset();
}

TEST_F(AdsServiceTests, ANetworksRewardedVideoFromTheAdServerShowsOverTheGameAndOnlyAWatchedOneIsRewarded)
{
    // The network's state is shared by the whole process, so it is cleared before the test and
    // again at its end.
    plat::ads::IronSource::Reset();
    auto window = std::make_shared<plat::ui::Window>(plat::ui::Rect {{0, 0}, {320, 240}});
    window->SetRootViewController(std::make_shared<plat::ui::ViewController>());
    window->MakeKeyAndVisible();
    util::JSON ad(util::JSON::TYPE_OBJECT);
    // The networks are given as JSON text in "sdkConfig", an array whose single entry names the
    // network, its settings and the ad's id.
    for (const auto& [key, value] : std::map<std::string, std::string> {{"type", "otherSDK"}, {"adType", "interstitial"}, {"rewardable", "true"},
             {"adId", "n1"}, {"sdkConfig", R"([{"sdk": "IronSrc", "config": {"appId": "key-9"}, "adId": "n1"}])"}})
        ad[key] = value;
    backend.SetAd("reward_1", ad.toString(false));
    auto ads = MakeAds();
    std::vector<std::string> rewards;
    ads->setRewardResultHandler(
        [&](const std::string& placement, Ads::RewardResult result, const std::string&) { rewards.push_back(placement + " " + std::to_string(result)); });
    ads->addPlacement("reward_1");
    ASSERT_TRUE(PumpUntil([&] { return Logged("Load sdk IronSrc"); }));
    // Loading the network is not enough; the placement turns READY only once the network says that
    // it has a video.
    EXPECT_NE(Ads::READY, ads->getState("reward_1"));
    plat::ads::IronSource::SetRewardedAvailable(true);
    ASSERT_TRUE(PumpUntil([&] { return ads->getState("reward_1") == Ads::READY; }));
    ASSERT_TRUE(ads->show("reward_1"));
    // The video must be presented from the window's root controller, which puts it over the game.
    EXPECT_EQ(window->RootViewController(), plat::ads::IronSource::State().presenter);
    EXPECT_EQ(Ads::SHOWN, ads->getState("reward_1"));
    // Passing true stands for a user who watched to the end before closing, which is why 100
    // percent is reported below.
    plat::ads::IronSource::UserCloses(true);
    ASSERT_TRUE(PumpUntil([&] { return rewards.size() == 2; }));
    // The results are written as their enumeration numbers, 1 and then 2.
    EXPECT_EQ((std::vector<std::string> {"reward_1 1", "reward_1 2"}), rewards) << "completed, then confirmed by the ad server";
    EXPECT_EQ("100", backend.AdCallsTo("track/video").at(0).Field("percentComplete"));
    EXPECT_EQ(Ads::HIDDEN, ads->getState("reward_1"));
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems().front();
    ads.reset();
    plat::ui::Application::Shared().Reset();
    plat::ads::IronSource::Reset();
}

// Works on the tracker alone and moves the event queue by hand, so the 14 seconds of delays take
// no real time.
TEST_F(AdsServiceTests, WithoutALoginTheTrackedGamesAreAskedForAgainAfterTwoThenFourThenEightSeconds)
{
    auto anonymous = std::make_shared<Session>(Parameters());
    ASSERT_TRUE(anonymous->getAccountId().empty());
    core::AsyncServiceBase service("AdsInstallTest");
    ads::InstallTracker tracker(anonymous, service);
    // Compares whole lines here, so only the bare message counts.
    const auto retries = [&] {
        int count = 0;
        for (const std::string& line : log.messages())
            count += line == "Session login not yet done, retrying later.";
        return count;
    };
    bool reported = false;
    tracker.refreshInstalledAppsList([&](const std::string&) { reported = true; });
    EXPECT_EQ(1, retries());
    // One attempt has been made by the call itself; each round below adds one, which makes four in
    // the end.
    int expected = 1;
    for (const float delay : {2.0f, 4.0f, 8.0f})
    {
        SCOPED_TRACE(delay);
        // A queued event runs at the processing call after its delay is used up.
        lang::event::process(delay - 0.5f);
        // A call with no time added gives a due event its chance to run. For the 2 second delay
        // the steps are 1.5 and 0, where nothing may happen, then 0.5 and 0, where the retry must
        // come.
        lang::event::process(0.0f);
        EXPECT_EQ(expected, retries()) << "not before its delay";
        lang::event::process(0.5f);
        lang::event::process(0.0f);
        EXPECT_EQ(++expected, retries());
    }
    EXPECT_FALSE(reported);
    EXPECT_TRUE(backend.AdCallsTo("gameList").empty());
    // The refresh has never finished, so the service is shut down explicitly before the tracker
    // and the session go away.
    service.onShutdown();
}

// Checks the reading of a list by itself, with no session, server or registry.
TEST(TrackedGames, AListIsReadOnlyWithItsCountAndEveryGamesNameAndScheme)
{
    const plat::URLProbe probeBefore = plat::SetURLProbe(&ProbeSchemes);
    EXPECT_EQ("alpha,gamma", ads::InstallTracker::installedAppsOf(util::toJSON(R"({"gameCount": 3, "game_0": {"name": "alpha", "scheme": "alpha"},
        "game_1": {"name": "beta", "scheme": "beta"}, "game_2": {"name": "gamma", "scheme": "gamma"}})")));
    // A count of zero is a valid list without games, unlike a missing count, which is refused
    // below.
    EXPECT_EQ("", ads::InstallTracker::installedAppsOf(util::toJSON(R"({"gameCount": 0})")));
    // In order: no count, a count of 2 with one game, a game without a scheme, a name that is a
    // number, and an array in place of an object. One bad entry rejects the whole list rather than
    // being passed over.
    const char* refused[] = {R"({"game_0": {"name": "alpha", "scheme": "alpha"}})", R"({"gameCount": 2, "game_0": {"name": "alpha", "scheme": "alpha"}})",
        R"({"gameCount": 1, "game_0": {"name": "alpha"}})", R"({"gameCount": 1, "game_0": {"name": 7, "scheme": "alpha"}})", R"([1])"};
    for (const char* list : refused)
        EXPECT_ANY_THROW(ads::InstallTracker::installedAppsOf(util::toJSON(list))) << list;
    plat::SetURLProbe(probeBefore);
}

// The fields of one ad request's common data, decoded, in order.
std::vector<std::pair<std::string, std::string>> RequestFields(const ads::Config& config, const std::string& placement)
{
    // Goes through the encoded form and back, so what is compared is what the server would read.
    // Pairs keep the order and any repeated field, which a map would lose.
    return backend::FormPairs(config.commonRequestData(placement).toString());
}

// Keeps only the names, in order, for comparing which fields a request has when their values
// depend on the machine.
std::vector<std::string> FieldNames(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::vector<std::string> names;
    for (const auto& field : fields)
        names.push_back(field.first);
    return names;
}

// The targeting text "cs" of a placement's request, as a map.
ads::Config::Params Targeting(const ads::Config& config, const std::string& placement)
{
    // A request without "cs" gives an empty map, the same as an empty targeting text; the test
    // checks the field's absence by name instead.
    ads::Config::Params params;
    for (const auto& [name, value] : RequestFields(config, placement))
    {
        if (name != "cs")
            continue;
        const util::JSON object = util::toJSON(value);
        for (const auto& [key, member] : object.asObject())
            params[key] = member.asString();
    }
    return params;
}

// Lays the second map over a copy of the first, so the second wins where both have a key. The
// order of the arguments thus states which values are expected to win.
ads::Config::Params With(ads::Config::Params params, const ads::Config::Params& more)
{
    for (const auto& [key, value] : more)
        params[key] = value;
    return params;
}

// A request carries the listed common fields and nothing else, and the targeting text follows
// its rules: static values win over the game's, the game's accumulate until the first request
// and restart from the static ones after it, a placement's own win over the global ones.
TEST_F(AdsServiceTests, ARequestCarriesTheCommonFieldsAndTheTargetingItsRulesGive)
{
    // Time stands still unless the test moves it, so the session's age can be checked exactly. It
    // starts at 500 and not at zero.
    plat::ManualClock clock {500.0};
    plat::SetClock(&clock);
    core::AsyncServiceBase service("AdsConfigTest");
    int readies = 0;
    {
        // The configuration lives in an inner block, so it is destroyed before the clock it reads
        // is taken away.
        ads::Config config(session, service, [&] { ++readies; });
        ASSERT_TRUE(PumpUntil([&] { return config.isReady(); }));
        EXPECT_EQ(1, readies);

        // Before any targeting: no "cs"; no "sd" before the ads session starts; "si" 1.
        std::vector<std::string> expected = {"did", "mn", "sw", "sh"};
        if (!core::Platform::networkType().empty())
            expected.push_back("nt");
        expected.insert(expected.end(), {"sdk", "ia", "si"});
        auto fields = RequestFields(config, "p");
        EXPECT_EQ(expected, FieldNames(fields));
        // The last three fields are "sdk", "ia" and "si", so the version is third from the end
        // whether or not "nt" is present.
        EXPECT_EQ("5.1.1", fields[expected.size() - 3].second);
        EXPECT_EQ("1", fields.back().second);

        const ads::Config::Params statics = ads::Config::staticParams();
        ASSERT_EQ(1u, statics.count("ppi"));
        // The static values differ between platforms. Only "ppi" is required; the others may be
        // missing, but a key outside this list fails the test.
        for (const auto& [key, value] : statics)
        {
            const char* known[] = {"advertisingId", "advertisingTracking", "bundleId", "ppi", "fbt"};
            EXPECT_TRUE(std::find(std::begin(known), std::end(known), key) != std::end(known)) << key;
        }

        // Before the first request the game's targeting accumulates, an earlier value staying.
        config.setTargetingParams(ads::Config::Params {{"a", "1"}});
        config.setTargetingParams(ads::Config::Params {{"a", "2"}, {"b", "3"}});
        EXPECT_EQ((ads::Config::Params {{"a", "1"}, {"b", "3"}}), Targeting(config, "p"));
        // An empty map changes nothing.
        config.setTargetingParams(ads::Config::Params {});
        EXPECT_EQ((ads::Config::Params {{"a", "1"}, {"b", "3"}}), Targeting(config, "p"));

        // The first request merges the static values in; they win over the game's.
        config.setTargetingParams(ads::Config::Params {{"bundleId", "x"}});
        config.initStaticTargetingParams();
        ads::Config::Params merged = With(ads::Config::Params {{"a", "1"}, {"b", "3"}, {"bundleId", "x"}}, statics);
        EXPECT_EQ(merged, Targeting(config, "p"));
        // After it each call starts again from the static values.
        config.setTargetingParams(ads::Config::Params {{"a", "2"}, {"b", "3"}, {"bundleId", "x"}});
        const ads::Config::Params global = With(ads::Config::Params {{"a", "2"}, {"b", "3"}, {"bundleId", "x"}}, statics);
        EXPECT_EQ(global, Targeting(config, "p"));
        // Merging a second time must change nothing, since the static values are already in.
        config.initStaticTargetingParams();
        EXPECT_EQ(global, Targeting(config, "p"));

        // A placement's own values win for it alone; an empty map takes them away.
        config.setTargetingParams("own", ads::Config::Params {{"a", "9"}});
        ads::Config::Params own = Targeting(config, "own");
        // A placement with its own values may also carry this entry, which the global map does not
        // have, so it is removed before comparing. Erasing a missing key does nothing.
        own.erase("ram");
        EXPECT_EQ(With(global, {{"a", "9"}}), own);
        EXPECT_EQ(global, Targeting(config, "p"));
        config.setTargetingParams("own", ads::Config::Params {});
        EXPECT_EQ(global, Targeting(config, "own"));

        // The ads session: "sd" in whole seconds since its start, "si" its depth.
        config.startSession();
        // 2.9 seconds are cut down to "2", not rounded up to 3, and the depth goes from 1 to 2.
        clock.Advance(2.9);
        config.incrementSessionDepth();
        fields = RequestFields(config, "p");
        // Guards the index two from the end, which would wrap around on a shorter list.
        ASSERT_GE(fields.size(), 2u);
        EXPECT_EQ((std::pair<std::string, std::string> {"sd", "2"}), fields[fields.size() - 2]);
        EXPECT_EQ((std::pair<std::string, std::string> {"si", "2"}), fields.back());
        // A new session puts the depth back to 1.
        config.startSession();
        EXPECT_EQ("1", RequestFields(config, "p").back().second);
        // The list of games was fetched once for the configuration; building requests from it asks
        // for no more.
        EXPECT_EQ(1u, backend.AdCallsTo("gameList").size());
    }
    plat::SetClock(nullptr);
}

TEST(AdsConfig, ANullSessionIsRefused)
{
    // The refusal has to come from the constructor itself, so reaching the line after it counts as
    // a failure, and the exact message is compared.
    core::AsyncServiceBase service("AdsTest");
    try
    {
        ads::Config config(nullptr, service, [] {});
        ADD_FAILURE();
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ("Identity cannot be null when creating Ads manager", e.what());
    }
    // The service refuses a null session as well, when it is constructed and before any placement
    // could be added.
    EXPECT_THROW(Ads(nullptr), Exception);
}
}
}
