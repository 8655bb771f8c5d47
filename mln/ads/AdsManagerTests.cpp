/*
 * Runs the ads manager against a scripted ad server and checks what the game, the views and the
 * server get to see. The fixture registers a player, builds the manager and records its state
 * changes. Most tests then register a placement, wait for its first answer, which holds no ad, and
 * put parameters and a scripted view into the record by hand. Requests and answers move only while
 * events are pumped: PumpUntil waits for what must happen, PumpFor gives time to what must not.
 * Tests that replace the clock release the manager before they restore it.
 */
#include "mln/ads/AdsImpl.h"

#include "Platform/Ads/StoreProductView.h"
#include "Platform/Core/queues/Clock.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/OpenURL.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Window.h"

#include "Tessel/lang/Analytics.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/util/JSON.h"
#include "mln/ads/AdRequester.h"
#include "mln/ads/AdsLogging.h"
#include "mln/ads/Config.h"
#include "mln/core/Cloud.h"
#include "mln/core/Platform.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <set>

namespace mln::testing
{
// As a friend of the manager it can set up by hand what otherwise takes server answers or earlier
// hides, such as a cached view or the time of the last hide. Record returns a reference into the
// manager's own map and throws for a name that was never registered.
struct AdsManagerProbe
{
    static ads::Ad& Record(Ads::Impl& impl, const std::string& name) { return impl.m_placements.at(name); }
    static bool HasStorePage(const Ads::Impl& impl) { return impl.m_appStoreView != nullptr; }
    static void Cache(Ads::Impl& impl, const std::string& adId, std::shared_ptr<ads::View> view) { impl.m_cachedViews[adId] = std::move(view); }
    static size_t Placements(const Ads::Impl& impl) { return impl.m_placements.size(); }
    static void SetLastHideTime(Ads::Impl& impl, int64_t ms) { impl.m_lastHideTime = ms; }
};

namespace
{
// A view that shows and hides as told, reporting nothing by itself.
class ScriptedView : public ads::View
{
public:
    explicit ScriptedView(ads::ViewListener* listener)
        : View(listener, [](const Params&) { return true; })
    {
    }
    void load(const Params&) override {}
    bool show(const std::string& name) override
    {
        // The base class is called too, so its own part of showing still runs. The visible flag is
        // just what isVisible answers, and a test may set it without any show.
        View::show(name);
        shows.push_back(name);
        visible = true;
        return true;
    }
    bool hide(const std::string& name) override
    {
        View::hide(name);
        hides.push_back(name);
        // With hideAnswer false the call is recorded but the view stays up, which is how a test
        // plays a view that refuses to hide.
        if (hideAnswer)
            visible = false;
        return hideAnswer;
    }
    bool isVisible() const override { return visible; }
    void reset() override {}
    // Never loading and always ready: neither the refresh check nor the path for a cached answer
    // is held back by this view.
    bool isLoading() const override { return false; }
    bool isReady() const override { return true; }

    bool visible = false;
    bool hideAnswer = true;
    std::vector<std::string> shows;
    std::vector<std::string> hides;
};

class AdsManagerTests : public CloudFixture
{
protected:
    std::shared_ptr<Session> session;
    std::unique_ptr<Ads::Impl> impl;
    // The calls of the state handler in order, as placement and state. The manager reports changes
    // only, so setting a state twice leaves one entry.
    std::vector<std::pair<std::string, Ads::State>> states;

    void SetUp() override
    {
        CloudFixture::SetUp();
        session = std::make_shared<Session>(Parameters());
        bool done = false;
        // Success and failure both end the wait, so a refused registration does not have to run
        // into the timeout.
        session->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        impl = std::make_unique<Ads::Impl>(session);
        impl->m_stateChangedHandler = [this](const std::string& name, Ads::State state) { states.emplace_back(name, state); };
    }
    void TearDown() override
    {
        // The manager was built on the session and goes first. A test may have released it
        // already, and resetting an empty pointer does nothing.
        impl.reset();
        session.reset();
        CloudFixture::TearDown();
    }
    // Registers the placements and waits until the ad server, which has no ad for them, answered.
    ads::Ad& Placement(const std::string& name, const std::map<std::string, std::string>& params)
    {
        impl->addPlacement(name);
        // Waits for the log and not for the state, because a record reads FAILED from its creation
        // and would satisfy the wait before any answer came.
        EXPECT_TRUE(PumpUntil([&] { return Logged(name + " changed state to FAILED"); }));
        ads::Ad& ad = AdsManagerProbe::Record(*impl, name);
        // Replaced only after the answer, whose handling overwrites the record's parameters. That
        // failed answer also leaves the 60-second retry armed, so tests that look at the fetch
        // timer may have to cancel it first.
        ad.params = params;
        return ad;
    }
    // Puts the view straight into the record. The manager is not told and the placement's state
    // does not change, so nothing happens until the view reports something or the test calls the
    // manager.
    std::shared_ptr<ScriptedView> ViewOf(ads::Ad& ad)
    {
        auto view = std::make_shared<ScriptedView>(impl.get());
        ad.view = view;
        return view;
    }
};

// A fetch the ad server answers without an ad asks again after the answer's
// "nextAvailableSeconds", 60 by default; zero, a negative number or text arms no retry.
TEST_F(AdsManagerTests, AFailedFetchAsksAgainAfterTheAnswersWaitOrAMinuteAndNeverForAWaitThatIsNoNumber)
{
    // Starts at the present time, so the times taken during SetUp are neither far ahead of it nor
    // far behind.
    plat::ManualClock clock {plat::Now()};
    plat::SetClock(&clock);
    const struct
    {
        const char* placement;
        const char* answer;
        // The expected wait; 0 means that no retry may be armed.
        int seconds;
    } cases[] = {{"default", "{}", 60}, {"five", R"({"nextAvailableSeconds": "5"})", 5}, {"zero", R"({"nextAvailableSeconds": "0"})", 0},
        {"negative", R"({"nextAvailableSeconds": "-3"})", 0}, {"text", R"({"nextAvailableSeconds": "soon"})", 0}};
    // The framework's timers move by at most 0.2 s an update: the clock goes in tenths.
    const auto advance = [&](double seconds) {
        // The small tolerance absorbs rounding: ten additions of 0.1 give slightly less than 1.0,
        // and without it one more tiny step would run.
        for (double done = 0.0; done < seconds - 1e-9; done += 0.1)
        {
            // The last step is cut to what is left, so 0.25 s would go as 0.1, 0.1 and 0.05.
            clock.Advance(std::min(0.1, seconds - done));
            Application::update();
        }
    };
    const auto asked = [&](const std::string& placement) {
        size_t count = 0;
        for (const auto& call : backend.AdCallsTo("ad"))
            count += call.Field("ctx") == placement ? 1 : 0;
        return count;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.placement);
        // The answer has to be in place before the placement is added, because adding it sends the
        // request.
        backend.SetAd(c.placement, c.answer);
        impl->addPlacement(c.placement);
        ASSERT_TRUE(PumpUntil([&] { return Logged(std::string(c.placement) + " changed state to FAILED"); }));
        EXPECT_EQ(Ads::FAILED, impl->getState(c.placement));
        EXPECT_EQ(c.seconds > 0, AdsManagerProbe::Record(*impl, c.placement).fetchTimer.isActive());
        EXPECT_EQ(1u, asked(c.placement));
        if (c.seconds > 0)
        {
            // For a wait of 5 s the clock stops at 4.5 s, where no second request may exist, and
            // then goes to 5.1 s, past the wait.
            advance(c.seconds - 0.5);
            // Gives a request that was sent too early the time to reach the backend, where the
            // count would show it.
            PumpFor(std::chrono::milliseconds(100));
            EXPECT_EQ(1u, asked(c.placement)) << "asked again before its wait";
            advance(0.6);
            EXPECT_TRUE(PumpUntil([&] { return asked(c.placement) == 2; }));
        }
        else
        {
            // Twice the default minute, so a wait of "0" or "soon" that fell back to 60 s would be
            // noticed.
            advance(120.0);
            PumpFor(std::chrono::milliseconds(100));
            EXPECT_EQ(1u, asked(c.placement)) << "asked again without a wait";
        }
    }
    // The manager and its timers go while the clock still exists, and the clock is unset before
    // the local object leaves scope.
    impl.reset();
    plat::SetClock(nullptr);
}

// Only a strictly higher priority takes the screen: 7 over 5 is shown, while 5 over 7 and 5 over 5
// are refused and leave the shown view untouched.
TEST_F(AdsManagerTests, AHigherPriorityPlacementHidesTheShownOneAndALowerOneIsRefused)
{
    const struct
    {
        const char* shownPriority;
        const char* askingPriority;
        bool shown;
    } cases[] = {{"5", "7", true}, {"7", "5", false}, {"5", "5", false}};
    int round = 0;
    for (const auto& c : cases)
    {
        // Each round needs fresh names, since a name can be registered only once and would bring
        // its old record along.
        const std::string low = "shown" + std::to_string(round);
        const std::string high = "asking" + std::to_string(round++);
        auto shownView = ViewOf(Placement(low, {{"priority", c.shownPriority}}));
        // Set by hand, so the manager finds the view on screen although it never asked for the
        // show.
        shownView->visible = true;
        auto askingView = ViewOf(Placement(high, {{"priority", c.askingPriority}}));
        EXPECT_EQ(c.shown, impl->show(high)) << c.askingPriority;
        // Hidden through its view and then through the manager, which asks the view again.
        const std::vector<std::string> hidden = c.shown ? std::vector<std::string> {low, low} : std::vector<std::string> {};
        EXPECT_EQ(hidden, shownView->hides);
        EXPECT_EQ(c.shown ? std::vector<std::string> {high} : std::vector<std::string> {}, askingView->shows);
        impl->hide(high);
        impl->hide(low);
        // Clears the screen for the next round, where a view left visible would compete with the
        // new pair.
        shownView->visible = askingView->visible = false;
    }
    // A view that refuses to hide keeps its place.
    auto stubborn = ViewOf(Placement("stubborn", {{"priority", "1"}}));
    stubborn->visible = true;
    stubborn->hideAnswer = false;
    auto asking = ViewOf(Placement("eager", {{"priority", "9"}}));
    // Priority 9 against 1 would win, so the refusal comes from the hide that failed, and the
    // asking view is never told to show.
    EXPECT_FALSE(impl->show("eager"));
    EXPECT_TRUE(asking->shows.empty());
}

// A configCounter of 2 allows two hides. The first leaves one and only arms the timer; the second
// leaves none and sends a request at once, with the passback as "pi" and the note that the
// previous ad was shown as "ps".
TEST_F(AdsManagerTests, TheLastHideOfAConfigurationsCountFetchesAtOnceWithThePassback)
{
    ads::Ad& ad = Placement("p", {{"configCounter", "2"}, {"adId", "x"}, {"nextAvailableSeconds", "30"}});
    impl->setConfigCounter(ad, ad.params);
    EXPECT_EQ(2, ad.configCounter);
    auto view = ViewOf(ad);
    ad.requester->setNextPassback("pb1");
    // The placement's own first request is already in the list, so later requests are counted from
    // here.
    const size_t before = backend.AdCallsTo("ad").size();
    states.clear();

    // The first hide only arms the refresh timer.
    impl->stateChanged(view.get(), Ads::HIDDEN, "p");
    EXPECT_EQ((std::vector<std::pair<std::string, Ads::State>> {{"p", Ads::HIDDEN}}), states);
    EXPECT_TRUE(ad.fetchTimer.isActive());
    // Without this flag the armed timer would do nothing when it fires, because the record still
    // holds its view.
    EXPECT_TRUE(ad.refreshPending);
    EXPECT_FALSE(Logged("config counter reached zero. moving on..."));

    impl->stateChanged(view.get(), Ads::HIDDEN, "p");
    EXPECT_TRUE(Logged("config counter reached zero. moving on..."));
    // The second hide's fetch sets FAILED before HIDDEN is set again, so the game hears both. Had
    // HIDDEN come first, it would have been no change and gone unreported.
    EXPECT_EQ((std::vector<std::pair<std::string, Ads::State>> {{"p", Ads::HIDDEN}, {"p", Ads::FAILED}, {"p", Ads::HIDDEN}}), states);
    // Both hides are tracked as closed, yet together they lead to a single new ad request.
    ASSERT_TRUE(PumpUntil([&] { return backend.AdCallsTo("ad").size() == before + 1 && backend.AdCallsTo("track/close").size() == 2; }));
    const auto request = backend.AdCallsTo("ad").back();
    EXPECT_EQ("pb1", request.Field("pi"));
    EXPECT_EQ("true", request.Field("ps"));
    EXPECT_EQ("x", backend.AdCallsTo("track/close").at(0).Field("adId"));
    EXPECT_GE(std::stoi(backend.AdCallsTo("track/close").at(0).Field("dt")), 1);
}

// A view reports to the manager once, however many placements hold it, and the manager passes the
// report on to its holders. Tracking goes out for one of them only.
TEST_F(AdsManagerTests, AViewSharedByTwoPlacementsIsReportedReadyOnceAndBothBecomeReady)
{
    ads::Ad& a = Placement("a", {{"adId", "shared"}, {"unseenAds", "2"}});
    ads::Ad& b = Placement("b", {{"adId", "shared"}});
    auto view = ViewOf(a);
    b.view = view;
    std::vector<std::pair<std::string, int>> unseen;
    impl->m_newContentHandler = [&](const std::string& name, int count) { unseen.emplace_back(name, count); };
    states.clear();
    view->reportState(Ads::READY);
    EXPECT_EQ((std::vector<std::pair<std::string, Ads::State>> {{"a", Ads::READY}, {"b", Ads::READY}}), states);
    // Only the first record has "unseenAds", so the new-content handler is called once, with 2.
    EXPECT_EQ((std::vector<std::pair<std::string, int>> {{"a", 2}}), unseen);
    ASSERT_TRUE(PumpUntil([&] { return !backend.AdCallsTo("track/ready").empty(); }));
    // Leaves time for a second ready call to arrive, which the count of one would then reveal.
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(1u, backend.AdCallsTo("track/ready").size());
    EXPECT_EQ("a", backend.AdCallsTo("track/ready").at(0).Field("ctx"));

    // Hidden by one, the view leaves the other, which asks for a new ad at once.
    const size_t before = backend.AdCallsTo("ad").size();
    // Names the holder that the next reports are for. READY was reported before this was set and
    // reached both placements.
    view->placement = "a";
    view->reportState(Ads::SHOWN);
    EXPECT_EQ(Ads::SHOWN, a.state);
    view->reportState(Ads::HIDDEN);
    EXPECT_EQ(Ads::HIDDEN, a.state);
    EXPECT_EQ(Ads::FAILED, b.state);
    ASSERT_TRUE(PumpUntil([&] { return backend.AdCallsTo("ad").size() == before + 1; }));
    EXPECT_EQ("b", backend.AdCallsTo("ad").back().Field("ctx"));
}

TEST_F(AdsManagerTests, RewardVideoPlacementsOfferTheirCachedVideosAndACachedAnswerReusesTheReadyView)
{
    // One name has the prefix that offers cached ads and the other does not. Both are failed after
    // their first answer, which the session start below relies on.
    Placement("RewardVideoA", {});
    Placement("Other", {});
    const struct
    {
        const char* id;
        std::map<std::string, std::string> params;
        bool visible;
    } cached[] = {{"a", {{"type", "ad"}, {"contentType", "video"}, {"passback", "pp"}, {"extra", "1"}}, false},
        {"b", {{"type", "otherSDK"}, {"adType", "interstitial"}}, false}, {"c", {{"contentType", "vast"}}, true},
        {"d", {{"contentType", "image"}}, false}};
    std::map<std::string, std::shared_ptr<ScriptedView>> views;
    for (const auto& c : cached)
    {
        auto view = std::make_shared<ScriptedView>(impl.get());
        view->params = c.params;
        view->visible = c.visible;
        views[c.id] = view;
        AdsManagerProbe::Cache(*impl, c.id, view);
    }
    // "a" passes as a video and "b" as another network's interstitial. "c" is a video too but on
    // screen, and "d" is an image. The order is that of the ids in the cache's map.
    EXPECT_EQ((std::vector<std::string> {"a", "b"}), impl->getCachedAdIds("RewardVideoA"));
    EXPECT_TRUE(impl->getCachedAdIds("Other").empty());
    // A session start asks again for the failed placements, offering the cached ids.
    const size_t before = backend.AdCallsTo("ad").size();
    impl->startSession();
    // Both placements are failed, so the session start asks once for each of them.
    ASSERT_TRUE(PumpUntil([&] { return backend.AdCallsTo("ad").size() == before + 2; }));
    std::map<std::string, std::vector<std::string>> offered;
    for (const auto& call : backend.AdCallsTo("ad"))
    {
        // Requests without an "sd" value are passed over. A later request of the same placement
        // would replace an earlier one, so the map ends with the last offer of each.
        if (!call.Field("sd").empty())
            offered[call.Field("ctx")] = call.Fields("cad");
    }
    EXPECT_EQ((std::map<std::string, std::vector<std::string>> {{"Other", {}}, {"RewardVideoA", {"a", "b"}}}), offered);

    // The server names a cached ad: its parameters join the answer's, and the ready view is the
    // placement's at once.
    states.clear();
    // Handed straight to the manager in the form the requester's event would have, which leaves
    // out the server and the wait.
    impl->adRequesterStateChanged("RewardVideoA", ads::AdRequester::READY, {{"type", "cached"}, {"adId", "a"}, {"rewardable", "true"}});
    const ads::Ad& ad = AdsManagerProbe::Record(*impl, "RewardVideoA");
    EXPECT_EQ(views["a"], ad.view);
    // "type" comes from the cached view, since the answer's "cached" says nothing about the ad.
    // "adId" and "rewardable" are the answer's own, and the remaining entries are filled in from
    // the view.
    EXPECT_EQ((std::map<std::string, std::string> {{"type", "ad"}, {"adId", "a"}, {"rewardable", "true"}, {"contentType", "video"},
                  {"passback", "pp"}, {"extra", "1"}}),
        ad.params);
    // No load and no report take place here: the view says that it is ready, so the manager sets
    // the state itself.
    EXPECT_EQ((std::vector<std::pair<std::string, Ads::State>> {{"RewardVideoA", Ads::READY}}), states);
    // One no longer cached is asked for again a second later.
    impl->adRequesterStateChanged("RewardVideoA", ads::AdRequester::READY, {{"type", "cached"}, {"adId", "gone"}});
    EXPECT_TRUE(Logged("RewardVideoA was not found as cached ad .. fetching again"));
    // The handling of an answer drops the former view first, so the placement is empty until the
    // next answer.
    EXPECT_EQ(nullptr, AdsManagerProbe::Record(*impl, "RewardVideoA").view);
}

// A new answer can leave a view on screen that only the ad-id cache holds; its own hide or
// failure report takes it out of the cache, and it must outlive that report.
TEST_F(AdsManagerTests, AViewOnlyTheCacheHoldsOutlivesItsOwnHideOrFailureReport)
{
    for (const Ads::State report : {Ads::HIDDEN, Ads::FAILED})
    {
        const std::string name = report == Ads::HIDDEN ? "hidden" : "failed";
        SCOPED_TRACE(name);
        ads::Ad& ad = Placement(name, {{"adId", name}});
        // The weak pointer tells when the last owner lets go, and the raw one lets the test call
        // the view without being an owner itself.
        std::weak_ptr<ScriptedView> watched;
        ScriptedView* raw = nullptr;
        {
            // Held in a block of its own: at its end only the record and the cache own the view.
            auto view = ViewOf(ad);
            view->params = ad.params;
            view->visible = true;
            AdsManagerProbe::Cache(*impl, name, view);
            watched = view;
            raw = view.get();
        }
        // An answer without a usable ad releases the record's view.
        impl->adRequesterStateChanged(name, ads::AdRequester::READY, {{"adType", "none"}});
        ASSERT_EQ(nullptr, ad.view);
        // The cache is now the only owner. The raw pointer may be used below only because this
        // holds.
        ASSERT_FALSE(watched.expired());
        raw->visible = false;
        raw->placement = name;
        raw->reportState(report);
        EXPECT_TRUE(Logged("remove view with id " + name));
        // The report has returned, but no events were pumped since, so the posted event has not
        // yet emptied the manager's list of retired views.
        EXPECT_FALSE(watched.expired()) << "released inside its own report";
        EXPECT_EQ(report == Ads::HIDDEN ? Ads::HIDDEN : Ads::FAILED, ad.state);
        // Released once the report is over, not kept.
        EXPECT_TRUE(PumpUntil([&] { return watched.expired(); }));
    }
    // A manager that goes first takes such a view with it, not leaving it to the event queue.
    ads::Ad& ad = Placement("last", {{"adId", "last"}});
    std::weak_ptr<ScriptedView> watched;
    {
        auto view = ViewOf(ad);
        AdsManagerProbe::Cache(*impl, "last", view);
        // A shorter way to the same situation: the record lets go directly, without an answer from
        // the server.
        ad.view.reset();
        watched = view;
        view->placement = "last";
        view->reportState(Ads::HIDDEN);
    }
    ASSERT_FALSE(watched.expired());
    // Still no events were pumped, so the view sits in the retired list and only the manager's
    // destruction can free it.
    impl.reset();
    EXPECT_TRUE(watched.expired());
}

// Empty and repeated names add no record. Fractions of the screen are turned into pixels, with
// halves rounded away from zero and unusable values brought into the range of an int.
TEST_F(AdsManagerTests, APlacementIsRegisteredOnceUnderANameAndItsNormalizedGeometryIsRoundedScreenPixels)
{
    plat::DeviceProfile device;
    // The screen's size in points; the expected values below belong to twice that, 1136 x 640
    // pixels.
    device.mainScreen->width = 568.0;
    device.mainScreen->height = 320.0;
    plat::SetDeviceProfile(device);
    // The order counts: the screen is reset once the new profile is in place, and the manager is
    // built after both, as its configuration supplies the screen size.
    plat::ui::Screen::Reset();
    // This manager has no state handler, so the recorded states play no part in the test.
    impl = std::make_unique<Ads::Impl>(session);
    impl->addPlacement("");
    impl->addPlacement("", 1, 2, 3, 4);
    EXPECT_EQ(0u, AdsManagerProbe::Placements(*impl));
    impl->addPlacement("native");
    impl->addPlacement("native", [](const std::string&, const std::string&, const std::vector<uint8_t>&) { return true; });
    impl->addPlacement("native", 1, 2, 3, 4);
    EXPECT_EQ(1u, AdsManagerProbe::Placements(*impl));
    const ads::Ad& first = AdsManagerProbe::Record(*impl, "native");
    // The plain registration came first, so neither the renderer nor the rectangle of the later
    // calls was taken over.
    EXPECT_FALSE(first.renderer);
    EXPECT_EQ((std::vector<int> {0, 0, 0, 0}), (std::vector<int> {first.x, first.y, first.width, first.height}));
    EXPECT_EQ(Ads::FAILED, impl->getState("native"));
    // The registered placement and the unknown one read the same; the error in the log is the only
    // difference.
    EXPECT_EQ(Ads::FAILED, impl->getState("never"));
    EXPECT_TRUE(Logged("getState() called for an unknown placement"));

    const struct
    {
        const char* name;
        float x, y, width, height;
        // Worked from the products: 0.1 x 1136 = 113.6 gives 114 and 0.1 x 640 gives 64. The
        // halves are exact in binary: -0.09375 x 1136 = -106.5 gives -107, and 0.00390625 x 640 =
        // 2.5 gives 3.
        std::vector<int> stored;
    } cases[] = {{"quarter", 0.5f, 0.25f, 0.1f, 0.1f, {568, 160, 114, 64}}, {"whole", 0.0f, 0.0f, 1.0f, 1.0f, {0, 0, 1136, 640}},
        {"halves", -0.09375f, 0.0f, 0.09375f, 0.00390625f, {-107, 0, 107, 3}}, {"below", -0.25f, 0.0f, 0.0f, 0.0f, {-284, 0, 0, 0}},
        // Fractions no screen has: no number is 0, and what no int holds saturates.
        {"unusable", std::nanf(""), 0.5f, std::numeric_limits<float>::infinity(), -1e30f, {0, 320, INT_MAX, INT_MIN}},
        {"huge", 1e30f, -std::numeric_limits<float>::infinity(), std::nanf(""), 0.0f, {INT_MAX, INT_MIN, 0, 0}}};
    for (const auto& c : cases)
    {
        impl->addPlacementNormalized(c.name, c.x, c.y, c.width, c.height);
        const ads::Ad& ad = AdsManagerProbe::Record(*impl, c.name);
        EXPECT_EQ(c.stored, (std::vector<int> {ad.x, ad.y, ad.width, ad.height})) << c.name;
    }
    impl.reset();
    plat::ResetDeviceProfile();
    plat::ui::Screen::Reset();
}

// The application's pre-suspend and activate events restart the ads session after more than
// ten minutes away, through one subscription however often the game starts a session; a
// session start asks again for failed placements and for ready ones older than an hour.
TEST_F(AdsManagerTests, ASessionRestartsAfterTenMinutesAwayAndAsksAgainForFailedAndHourOldAds)
{
    plat::ManualClock clock {1000.0};
    plat::SetClock(&clock);
    // Each start writes one such entry to the log, so counting them counts the restarts as well.
    const auto starts = [&] {
        size_t count = 0;
        for (const std::string& line : log.messages())
            count += line.find("Starting a session") != std::string::npos ? 1 : 0;
        return count;
    };
    impl->startSession();
    // If the second start subscribed again, one activate would write two entries and the expected
    // single restarts below would fail.
    impl->startSession();
    EXPECT_EQ(2u, starts());
    auto& processor = lang::event::getGlobalEventProcessor();
    const struct
    {
        double awaySeconds;
        size_t restarts;
    } away[] = {{600.0, 0}, {600.001, 1}, {0.0, 0}, {3600.0, 1}};
    // 600 s is exactly the limit and not past it, while one millisecond more restarts. The row
    // with 0 s follows a restart and shows that each suspend replaces the stored time.
    for (const auto& c : away)
    {
        const size_t before = starts();
        processor.dispatch(Cloud::SIGNET_PRE_SUSPEND);
        clock.Advance(c.awaySeconds);
        processor.dispatch(Cloud::SIGNET_ACTIVATE);
        EXPECT_EQ(before + c.restarts, starts()) << c.awaySeconds;
    }

    const auto asked = [&](const std::string& placement) {
        size_t count = 0;
        for (const auto& call : backend.AdCallsTo("ad"))
            count += call.Field("ctx") == placement ? 1 : 0;
        return count;
    };
    const struct
    {
        const char* placement;
        const char* answer;
        int64_t ageMs;
        // At 3600000 ms an answer is exactly an hour old and is kept; at 3600001 ms it is asked
        // for again. The "unknown" type makes the requester ready without giving the record a
        // view.
        bool askedAgain;
    } ages[] = {{"failed", "{}", 0, true}, {"fresh", R"({"type": "unknown"})", 3600000, false},
        {"stale", R"({"type": "unknown"})", 3600001, true}};
    for (const auto& c : ages)
    {
        backend.SetAd(c.placement, c.answer);
        impl->addPlacement(c.placement);
        ASSERT_TRUE(PumpUntil([&] { return Logged(std::string(c.placement) + " changed state to"); }));
    }
    // Requests go out one at a time in the order of registration, so once the last placement is
    // ready the two before it have been answered too.
    ASSERT_TRUE(PumpUntil([&] { return Logged("stale changed state to READY"); }));
    for (const auto& c : ages)
    {
        ads::Ad& ad = AdsManagerProbe::Record(*impl, c.placement);
        // Stops the retry that a failed answer arms, so a second request can only come from the
        // session start.
        ad.fetchTimer.cancel();
        // The stored time is moved back instead of moving the clock forward, which would also set
        // off timers.
        ad.configReceivedTime = ads::logging::nowMs() - c.ageMs;
    }
    impl->startSession();
    PumpFor(std::chrono::milliseconds(300));
    for (const auto& c : ages)
        EXPECT_EQ(c.askedAgain ? 2u : 1u, asked(c.placement)) << c.placement;
    impl.reset();
    plat::SetClock(nullptr);
}

// The display timer: a banner with a display interval waits out the rest of the interval since
// the last hide, then stays up for its display time and down for its interval; another ad with a
// display time is hidden once after it; videos and ads without a display time get no timer.
TEST_F(AdsManagerTests, TheDisplayTimerCyclesBannersWithAnIntervalAndHidesOtherTimedAdsOnce)
{
    plat::ManualClock clock {plat::Now()};
    plat::SetClock(&clock);
    const auto advance = [&](double seconds) {
        for (double done = 0.0; done < seconds - 1e-9; done += 0.1)
        {
            clock.Advance(std::min(0.1, seconds - done));
            Application::update();
        }
    };
    const struct
    {
        const char* name;
        std::map<std::string, std::string> params;
        bool shownAtOnce;
        bool timer;
        // Whether the view is up after each of these steps, in seconds after the show (a timer
        // fires at the first update past its time, and a restart counts from there).
        std::vector<std::pair<double, bool>> timeline;
    } cases[] = {
        {"cycling", {{"adType", "banner"}, {"adDisplaySeconds", "30"}, {"adDisplayIntervalSeconds", "60"}}, false, true,
            {{39.5, false}, {1.0, true}, {29.0, true}, {1.0, false}, {59.0, false}, {1.5, true}}},
        {"timed", {{"adType", "interstitial"}, {"adDisplaySeconds", "30"}, {"adDisplayIntervalSeconds", "60"}}, true, true,
            {{29.5, true}, {1.0, false}, {120.0, false}}},
        {"video", {{"adType", "banner"}, {"contentType", "video"}, {"adDisplaySeconds", "30"}}, true, false, {{60.0, true}}},
        {"untimed", {{"adType", "banner"}, {"adDisplayIntervalSeconds", "60"}}, true, false, {{90.0, true}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ads::Ad& ad = Placement(c.name, c.params);
        auto view = ViewOf(ad);
        // The last hide of any view was 20 s ago.
        AdsManagerProbe::SetLastHideTime(*impl, ads::logging::nowMs() - 20000);
        // False for the cycling banner even though the request is accepted: it is down for now and
        // the timer will bring it up.
        EXPECT_EQ(c.shownAtOnce, impl->show(c.name));
        EXPECT_EQ(c.shownAtOnce, view->visible);
        EXPECT_EQ(c.timer, ad.displayTimer.isActive());
        double at = 0.0;
        // The cycling banner is down at 39.5 s, up at 40.5 s and 69.5 s, down at 70.5 s and 129.5
        // s, and up again at 131 s. That is 40 s of waiting, 30 s of display and 60 s of interval.
        // The interstitial has an interval too, but goes down once and stays down.
        for (const auto& [seconds, up] : c.timeline)
        {
            advance(seconds);
            at += seconds;
            EXPECT_EQ(up, view->visible) << "at " << at << " s";
        }
        // An explicit hide ends the cycle, whether the view is up or down at that moment: no timer
        // is left to show it again.
        impl->hide(c.name);
        EXPECT_FALSE(ad.displayTimer.isActive());
        EXPECT_FALSE(ad.bannerCycling);
    }
    impl.reset();
    plat::SetClock(nullptr);
}

// The display counter of a configuration: "configCounter" caps the hides left, a running count
// below the cap goes on, and a configuration of another network starts it afresh.
TEST_F(AdsManagerTests, TheDisplayCounterKeepsARunningCountBelowItsCapAndRestartsForAnotherNetwork)
{
    ads::Ad& ad = Placement("counted", {});
    const struct
    {
        const char* counter;
        int running;
        int max;
        int left;
    } caps[] = {{"3", 5, 3, 3}, {"3", 2, 3, 2}, {"3", 0, 3, 3}, {"3", -1, 3, 3}, {"0", 2, 0, 0}, {"-4", 2, 0, 0}, {"x", 2, 0, 0},
        {nullptr, 2, 0, 0}};
    // With a cap of 3, a count of 5 is cut to 3, 2 goes on, and 0 or -1 is refilled. A cap of "0",
    // "-4" or "x" switches counting off and clears a count of 2.
    for (const auto& c : caps)
    {
        Ads::Params params;
        // The row with a null counter leaves the key out, which must clear the count just as an
        // unusable cap does.
        if (c.counter != nullptr)
            params["configCounter"] = c.counter;
        ad.configCounter = c.running;
        // No row expects 7, so a cap that was left unchanged would fail the check.
        ad.configCounterMax = 7;
        impl->setConfigCounter(ad, params);
        EXPECT_EQ(c.max, ad.configCounterMax) << (c.counter ? c.counter : "absent") << " from " << c.running;
        EXPECT_EQ(c.left, ad.configCounter) << (c.counter ? c.counter : "absent") << " from " << c.running;
    }

    // Through the ad server's answers, on a native placement whose view loads on its own.
    impl->addPlacement("native", [](const std::string&, const std::string&, const std::vector<uint8_t>&) { return true; });
    ASSERT_TRUE(PumpUntil([&] { return Logged("native changed state to FAILED"); }));
    ads::Ad& native = AdsManagerProbe::Record(*impl, "native");
    // Gives the manager an answer as the requester's event would. The network's name sits in the
    // first object of the "sdkConfig" array, and without an "adId" the view is not cached.
    const auto answer = [&](const char* sdk) {
        impl->adRequesterStateChanged("native", ads::AdRequester::READY,
            {{"type", "ad"}, {"adType", "banner"}, {"contentType", "image"}, {"content", backend.ServerUrl() + "/none"}, {"configCounter", "3"},
                {"sdkConfig", std::string(R"([{"sdk": ")") + sdk + R"("}])"}});
    };
    answer("first");
    // An answer that yields no view clears the count, so the values below mean something only if
    // this holds.
    ASSERT_NE(nullptr, native.view);
    EXPECT_EQ("first", native.sdkName);
    EXPECT_EQ(3, native.configCounter);
    // Counts one hide by hand. The same network's next answer must keep the 2 although its cap is
    // 3, and only the other network's answer brings it back to 3.
    native.configCounter = 2;
    answer("first");
    EXPECT_EQ(2, native.configCounter);
    answer("second");
    EXPECT_EQ("second", native.sdkName);
    EXPECT_EQ("second", native.adSource);
    EXPECT_EQ(3, native.configCounter);
}

// Stores each event as its name and placement, such as "ads_placement_available plain". at()
// throws for an event without a placement, so such an event cannot go unnoticed.
struct HeardEvents : lang::analytics::Listener
{
    void onAnalyticsEvent(const lang::analytics::Event& event) override { events.push_back(event.name + " " + event.parameters.at("placement")); }
    std::vector<std::string> events;
};

// The game's reports of a placement: availability goes to analytics for any registered placement;
// impressions and clicks only for one it draws itself, where an impression arms the refresh once.
TEST_F(AdsManagerTests, TheGamesReportsOfAPlacementAreTakenOnlyWhereTheyApply)
{
    Placement("plain", {{"adId", "p1"}});
    impl->addPlacement("native", [](const std::string&, const std::string&, const std::vector<uint8_t>&) { return true; });
    ASSERT_TRUE(PumpUntil([&] { return Logged("native changed state to FAILED"); }));
    ads::Ad& native = AdsManagerProbe::Record(*impl, "native");
    // Stops the retry of the failed first fetch, so that an active timer later on can only be the
    // impression's work.
    native.fetchTimer.cancel();
    native.params = {{"adId", "n1"}, {"linkId", "l1"}, {"nextAvailableSeconds", "30"}};
    const auto lines = [&](const std::string& text) {
        size_t count = 0;
        for (const std::string& line : log.messages())
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    };
    HeardEvents heard;
    // The listener is a local object and must be removed again before it leaves scope.
    lang::analytics::addListener(&heard);
    const struct
    {
        const char* placement;
        Ads::EventType type;
        // Null means that no event may be heard; a null error below means that the log is not
        // checked.
        const char* event;
        const char* error;
    } reports[] = {{"never", Ads::PLACEMENT_AVAILABLE, nullptr, "trackEvent() called for an unknown placement"},
        {"plain", Ads::PLACEMENT_AVAILABLE, "ads_placement_available plain", nullptr},
        {"plain", Ads::PLACEMENT_UNAVAILABLE, "ads_placement_unavailable plain", nullptr},
        {"plain", Ads::IMPRESSION, nullptr, "trackEvent() called for a placement w/o a renderer"},
        {"plain", Ads::CLICK, nullptr, "trackEvent() called for a placement w/o a renderer"},
        {"native", Ads::PLACEMENT_UNAVAILABLE, "ads_placement_unavailable native", nullptr}};
    for (const auto& r : reports)
    {
        heard.events.clear();
        // Two rows produce the same error text, so the growth of the count is compared and not
        // just the presence of the text.
        const size_t before = r.error ? lines(r.error) : 0;
        impl->trackEvent(r.placement, r.type, "");
        EXPECT_EQ(r.event ? std::vector<std::string> {r.event} : std::vector<std::string> {}, heard.events) << r.placement << " " << r.type;
        if (r.error)
        {
            EXPECT_EQ(before + 1, lines(r.error)) << r.placement << " " << r.type;
        }
    }
    lang::analytics::removeListener(&heard);
    impl->handleClick("never");
    EXPECT_TRUE(Logged("handleClick() called for an unknown placement"));
    impl->handleClick("plain");
    EXPECT_TRUE(Logged("handleClick() called for a placement w/o a renderer"));

    // Impressions of the native placement: the first arms the refresh timer, a later one leaves it.
    impl->trackEvent("native", Ads::IMPRESSION, "");
    EXPECT_TRUE(native.refreshPending);
    EXPECT_TRUE(native.fetchTimer.isActive());
    // Cancelled by hand: a timer found active after the second impression would be one that this
    // impression had armed.
    native.fetchTimer.cancel();
    impl->trackEvent("native", Ads::IMPRESSION, "given");
    EXPECT_FALSE(native.fetchTimer.isActive());
    impl->trackEvent("native", Ads::CLICK, "");
    ASSERT_TRUE(PumpUntil([&] { return backend.AdCallsTo("track/image").size() == 2 && backend.AdCallsTo("track/link").size() == 1; }));
    PumpFor(std::chrono::milliseconds(100));
    std::vector<std::string> images;
    for (const auto& call : backend.AdCallsTo("track/image"))
    {
        EXPECT_EQ("native", call.Field("ctx"));
        images.push_back(call.Field("adId"));
    }
    // The two calls may arrive in either order, so the ids are sorted. The empty id was replaced
    // by the record's "n1" and the given one was sent as it is.
    std::sort(images.begin(), images.end());
    EXPECT_EQ((std::vector<std::string> {"given", "n1"}), images);
    // The click had no id either, so the record's "linkId" was used.
    EXPECT_EQ("l1", backend.AdCallsTo("track/link").at(0).Field("linkId"));
}

// A configuration's outside tracking links: read for every ad but videos, kept up to the first
// fault of the text, which is logged.
TEST_F(AdsManagerTests, OutsideTrackingLinksAreReadUpToTheFirstFaultOfTheirText)
{
    ads::Ad& ad = Placement("links", {});
    const struct
    {
        const char* what;
        std::map<std::string, std::string> params;
        std::vector<std::string> impressions;
        std::vector<std::string> clicks;
        bool logged;
    } cases[] = {
        {"both", {{"contentType", "image"}, {"trackingLinks", R"({"impression":["https://a/1"],"click":["https://c/1"]})"}},
            {"https://a/1"}, {"https://c/1"}, false},
        {"a click that is no list",
            {{"contentType", "rich-media"}, {"trackingLinks", R"({"impression":["https://a/1","https://a/2"],"click":"https://c/1"})"}},
            {"https://a/1", "https://a/2"}, {}, true},
        {"a video", {{"contentType", "video"}, {"trackingLinks", R"({"impression":["https://a/1"]})"}}, {}, {}, false},
        {"none", {{"contentType", "image"}}, {}, {}, false},
        {"no JSON", {{"contentType", "image"}, {"trackingLinks", "impression=https://a/1"}}, {}, {}, true},
    };
    for (const auto& c : cases)
    {
        // Marks where this case's log entries start; an error left by an earlier case would
        // otherwise be counted again.
        const size_t before = log.messages().size();
        ad.params = c.params;
        // Reading appends to the two lists, so links from the case before have to go first.
        ad.impressionLinks.clear();
        ad.clickLinks.clear();
        impl->parse3rdPartyTrackingLinks(ad);
        // Where "click" is a plain string, both impression links are kept, as they were read
        // before the fault, and the click list stays empty.
        EXPECT_EQ(c.impressions, ad.impressionLinks) << c.what;
        EXPECT_EQ(c.clicks, ad.clickLinks) << c.what;
        bool logged = false;
        for (size_t i = before; i < log.messages().size(); ++i)
            logged = logged || log.messages()[i].find("Error parsing tracking links: ") != std::string::npos;
        EXPECT_EQ(c.logged, logged) << c.what;
    }
}

// A tracking call carries only the numbers its kind gives, none without an id, and a context in
// which the service's own values win over the placement's and the screen gives the size.
TEST_F(AdsManagerTests, TrackingCallsCarryTheirOwnNumbersAndAContextWhereTheServicesValuesWin)
{
    const ads::Config::Params fixed = ads::Config::staticParams();
    ASSERT_TRUE(fixed.count("ppi"));
    std::shared_ptr<ads::AdRequester> requester = Placement("calls", {}).requester;
    // "ppi" and "width" clash with values that the service sets itself, so they must be overruled.
    // "level" clashes with nothing and has to arrive as given.
    requester->setTrackingParams({{"ppi", "1"}, {"width", "1"}, {"level", "3"}});
    // An empty id is only logged. The other calls are sent after it, so once they have arrived a
    // start call would most likely show as well.
    requester->sendShow("");
    requester->sendReady("a1", 1500);
    // A negative number means that there is nothing to tell, and the field is left out; 1500 and
    // 40 in the calls around it are sent as they are.
    requester->sendImpressionImage("a2", -1);
    requester->sendImpressionVideo("a3", 40);
    ASSERT_TRUE(PumpUntil([&] {
        return backend.AdCallsTo("track/ready").size() == 1 && backend.AdCallsTo("track/image").size() == 1 &&
               backend.AdCallsTo("track/video").size() == 1;
    }));
    EXPECT_TRUE(Logged("track/start called with an empty id"));
    EXPECT_TRUE(backend.AdCallsTo("track/start").empty());
    const struct
    {
        const char* path;
        const char* idName;
        const char* id;
        std::map<std::string, std::string> numbers;
    } calls[] = {{"track/ready", "adId", "a1", {{"dt", "1500"}}}, {"track/image", "adId", "a2", {}},
        {"track/video", "adId", "a3", {{"percentComplete", "40"}}}};
    for (const auto& c : calls)
    {
        const auto call = backend.AdCallsTo(c.path).at(0);
        EXPECT_EQ("calls", call.Field("ctx")) << c.path;
        EXPECT_EQ(c.id, call.Field(c.idName)) << c.path;
        EXPECT_EQ("5.1.1", call.Field("sdk")) << c.path;
        // All three names are checked for each call. For a number that was not given the list of
        // fields must be empty, so even a field sent without a value would fail.
        for (const char* number : {"percentComplete", "unseenAds", "dt"})
        {
            auto given = c.numbers.find(number);
            if (given == c.numbers.end())
                EXPECT_TRUE(call.Fields(number).empty()) << c.path << " " << number;
            else
                EXPECT_EQ(given->second, call.Field(number)) << c.path << " " << number;
        }
        // The context travels as JSON text inside a single field and has to be parsed before its
        // entries can be compared.
        const util::JSON context = util::toJSON(call.Field("cs"));
        EXPECT_EQ(fixed.at("ppi"), context.getString("ppi")) << c.path;
        EXPECT_EQ("3", context.getString("level")) << c.path;
        EXPECT_EQ(std::to_string(core::Platform::getDisplayWidth()), context.getString("width")) << c.path;
    }
}

// A direct ad deepens the ads session by one, a category in other letters does not, and a fetch
// asked for while one is on the wire sends nothing.
TEST_F(AdsManagerTests, ADirectAdDeepensTheSessionAndAFetchWhileOneIsOnTheWireSendsNothing)
{
    // Collects the session depth that each request for this placement carried, in the order of
    // arrival.
    const auto asked = [&] {
        std::vector<std::string> depths;
        for (const auto& call : backend.AdCallsTo("ad"))
        {
            if (call.Field("ctx") == "deep")
                depths.push_back(call.Field("si"));
        }
        return depths;
    };
    const auto fetching = [&] {
        size_t count = 0;
        for (const std::string& line : log.messages())
            count += line.find("Fetching configuration for deep") != std::string::npos ? 1 : 0;
        return count;
    };
    backend.SetAd("deep", R"({"type": "unknown", "category": "direct-ad"})");
    impl->addPlacement("deep");
    ASSERT_TRUE(PumpUntil([&] { return Logged("deep changed state to READY"); }));
    std::shared_ptr<ads::AdRequester> requester = AdsManagerProbe::Record(*impl, "deep").requester;
    backend.SetAd("deep", R"({"type": "unknown", "category": "Direct-Ad"})");
    const size_t before = fetching();
    // Called on the requester itself, because the manager's queue would hold the second request
    // back and the requester's own check would never be reached.
    requester->fetch(0, 0, false, false, {});
    requester->fetch(0, 0, false, false, {});
    // Both calls write this entry, though only one of them sends a request; the number of requests
    // is checked separately below.
    EXPECT_EQ(before + 2, fetching());
    // Waits for the requester as well as for the backend, since a fetch made before the answer was
    // handled would send nothing.
    ASSERT_TRUE(PumpUntil([&] { return asked().size() == 2 && requester->state() == ads::AdRequester::READY; }));
    requester->fetch(0, 0, false, false, {});
    ASSERT_TRUE(PumpUntil([&] { return asked().size() == 3; }));
    PumpFor(std::chrono::milliseconds(100));
    // The first request carries 1, and its "direct-ad" answer raises the depth to 2. The second
    // answer, spelled "Direct-Ad", leaves it there, so the third request carries 2 again.
    EXPECT_EQ((std::vector<std::string> {"1", "2", "2"}), asked());
}

// A show asked for before the placement has a view waits; once the view is ready it is carried
// out only for a banner that cycles (a display time and an interval), and dropped otherwise.
TEST_F(AdsManagerTests, AShowAskedForBeforeTheViewIsCarriedOutOnceReadyOnlyForACyclingBanner)
{
    const struct
    {
        const char* name;
        std::map<std::string, std::string> params;
        bool shown;
    } cases[] = {{"cycling", {{"adType", "banner"}, {"adDisplaySeconds", "30"}, {"adDisplayIntervalSeconds", "60"}}, true},
        {"timed", {{"adType", "interstitial"}, {"adDisplaySeconds", "30"}, {"adDisplayIntervalSeconds", "60"}}, false},
        {"banner", {{"adType", "banner"}, {"adDisplaySeconds", "30"}}, false}, {"plain", {}, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The ad server answers with an ad no view takes: the requester is ready, the record has no view.
        backend.SetAd(c.name, R"({"type": "unknown"})");
        impl->addPlacement(c.name);
        ASSERT_TRUE(PumpUntil([&] { return Logged(std::string(c.name) + " changed state to READY"); }));
        ads::Ad& ad = AdsManagerProbe::Record(*impl, c.name);
        ASSERT_EQ(nullptr, ad.view);
        // Set after the answer, which would have overwritten them.
        ad.params = c.params;
        // Nothing can be shown yet, so the answer is false, but the wish is kept in showPending.
        EXPECT_FALSE(impl->show(c.name));
        EXPECT_TRUE(ad.showPending);
        auto view = ViewOf(ad);
        view->reportState(Ads::READY);
        EXPECT_EQ(Ads::READY, ad.state);
        EXPECT_EQ(c.shown ? std::vector<std::string> {c.name} : std::vector<std::string> {}, view->shows);
        // For the cycling banner the wish stays recorded while the cycle runs, until the hide
        // below clears it. The others have lost it by now and need a new show.
        EXPECT_EQ(c.shown, ad.showPending);
        EXPECT_EQ(c.shown, ad.displayTimer.isActive());
        impl->hide(c.name);
        EXPECT_FALSE(ad.showPending);
    }
}

// A view that fails: with a passback the placement asks again at once with it, without one the
// refresh timer is armed; either way the game sees FAILED and the display counter is gone.
TEST_F(AdsManagerTests, AFailedViewAsksAgainAtOnceWithItsPassbackOrArmsTheRefresh)
{
    const struct
    {
        const char* name;
        std::map<std::string, std::string> params;
        bool askedAtOnce;
    } cases[] = {{"passback", {{"passback", "next"}, {"configCounter", "2"}, {"nextAvailableSeconds", "30"}}, true},
        {"refresh", {{"configCounter", "2"}, {"nextAvailableSeconds", "30"}}, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ads::Ad& ad = Placement(c.name, c.params);
        // The failed first fetch left a retry armed, which would hide whether the failing view
        // arms one.
        ad.fetchTimer.cancel();
        impl->setConfigCounter(ad, ad.params);
        // This value is what the next request sends. The "passback" among the parameters only
        // decides whether to ask at once, so "next" itself never reaches the server here.
        ad.requester->setNextPassback("pb-" + std::string(c.name));
        auto view = ViewOf(ad);
        // Brings the placement to READY first, so that the failure is a real change of state.
        impl->setViewStateReady(ad, c.name);
        const size_t before = backend.AdCallsTo("ad").size();
        view->reportState(Ads::FAILED);
        EXPECT_EQ(Ads::FAILED, ad.state);
        EXPECT_EQ(0, ad.configCounterMax);
        EXPECT_EQ(0, ad.configCounter);
        // The flag serves one request only and is already cleared again, so a later refresh goes
        // without the passback.
        EXPECT_FALSE(ad.usePassback);
        // Allows the next fetch to replace a view that the record may still hold.
        EXPECT_TRUE(ad.refreshPending);
        EXPECT_EQ(!c.askedAtOnce, ad.fetchTimer.isActive());
        if (c.askedAtOnce)
        {
            ASSERT_TRUE(PumpUntil([&] { return backend.AdCallsTo("ad").size() == before + 1; }));
            EXPECT_EQ("pb-passback", backend.AdCallsTo("ad").back().Field("pi"));
        }
        else
        {
            // Long enough for a request that should not have been sent to reach the backend.
            PumpFor(std::chrono::milliseconds(150));
            EXPECT_EQ(before, backend.AdCallsTo("ad").size());
        }
    }
}

// Load and display times are sent in whole milliseconds, at least 1.
TEST_F(AdsManagerTests, ReadyAndCloseReportsCarryTheirTimesAndAtLeastOneMillisecond)
{
    ads::Ad& ad = Placement("timed", {{"adId", "t1"}});
    auto view = ViewOf(ad);
    // A start one minute ahead makes the load time negative, about -60000 ms, and that has to be
    // sent as 1.
    view->loadStartTime = ads::logging::nowMs() + 60000;
    view->reportState(Ads::READY);
    view->placement = "timed";
    view->reportState(Ads::SHOWN);
    // Moved ahead only after the SHOWN report, so nothing done in that report can replace it.
    view->shownTime = ads::logging::nowMs() + 60000;
    view->placement = "timed";
    view->reportState(Ads::HIDDEN);
    ASSERT_TRUE(PumpUntil([&] { return !backend.AdCallsTo("track/ready").empty() && !backend.AdCallsTo("track/close").empty(); }));
    EXPECT_EQ("1", backend.AdCallsTo("track/ready").at(0).Field("dt"));
    EXPECT_EQ("1", backend.AdCallsTo("track/close").at(0).Field("dt"));
    EXPECT_EQ("t1", backend.AdCallsTo("track/close").at(0).Field("adId"));
}

// Kept outside the fixture because RecordOpen is a plain function that cannot capture a test's
// locals. A test has to clear it before use.
std::vector<std::string> s_Opened;
// Answers true as if the address had opened, without leaving the test. Null is recorded as text,
// because building a std::string from a null pointer is undefined.
bool RecordOpen(const char* url)
{
    s_Opened.push_back(url != nullptr ? url : "(null)");
    return true;
}

// A reward passes through two stages: the manager signals the result as soon as the ad reports,
// and a completed one is confirmed once the tracking call has been answered.
TEST_F(AdsManagerTests, RewardsAreSignalledAtTheCompletionThresholdAndConfirmedByTheTrackingAnswer)
{
    std::vector<std::pair<std::string, Ads::RewardResult>> rewards;
    impl->m_rewardResultHandler = [&](const std::string& name, Ads::RewardResult result, const std::string& data) {
        EXPECT_TRUE(data.empty());
        rewards.emplace_back(name, result);
    };
    ads::Ad& video = Placement("video", {{"rewardable", "true"}, {"adId", "v"}, {"contentType", "video"}});
    auto videoView = ViewOf(video);
    impl->videoAdDisplayed(videoView.get(), 95, "", "video");
    // 95 is just below the default threshold of 96 and 96 just reaches it, so only the second
    // report completes the reward.
    impl->videoAdDisplayed(videoView.get(), 96, "", "video");
    EXPECT_EQ((std::vector<std::pair<std::string, Ads::RewardResult>> {{"video", Ads::NOT_COMPLETED}, {"video", Ads::COMPLETED}}), rewards);
    // The two calls travel side by side: the confirming answer may come before the other call
    // has reached the backend.
    ASSERT_TRUE(PumpUntil([&] { return rewards.size() == 3 && backend.AdCallsTo("track/video").size() >= 2; }));
    // Only the completed report is confirmed; the one at 95 percent is tracked but brings no third
    // kind of result.
    EXPECT_EQ(Ads::CONFIRMED, rewards[2].second);
    const auto tracked = backend.AdCallsTo("track/video");
    ASSERT_EQ(2u, tracked.size());
    // Compared as sets, since either call may arrive first.
    EXPECT_EQ((std::set<std::string> {"95", "96"}), (std::set<std::string> {tracked[0].Field("percentComplete"), tracked[1].Field("percentComplete")}));
    EXPECT_EQ("v", tracked[1].Field("adId"));

    // A rewardable rich-media ad counts its impression only when it is closed.
    rewards.clear();
    ads::Ad& rich = Placement("rich", {{"rewardable", "true"}, {"adId", "r"}, {"contentType", "inline-rich-media"}});
    auto richView = ViewOf(rich);
    // Displaying the ad neither tracks nor rewards it yet: both wait for the close reported below.
    impl->adDisplayed(richView.get(), "", "rich");
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(backend.AdCallsTo("track/image").empty());
    EXPECT_TRUE(rewards.empty());
    richView->placement = "rich";
    richView->reportState(Ads::HIDDEN);
    EXPECT_EQ((std::vector<std::pair<std::string, Ads::RewardResult>> {{"rich", Ads::COMPLETED}}), rewards);
    ASSERT_TRUE(PumpUntil([&] { return rewards.size() == 2; }));
    EXPECT_EQ(Ads::CONFIRMED, rewards[1].second);
    EXPECT_EQ("r", backend.AdCallsTo("track/image").at(0).Field("adId"));
}

// The completion threshold of a rewardable video: 96 % unless the ad gives its own, a negative
// share (the player could not tell) counts as completed, and a threshold that is no number is 0.
TEST_F(AdsManagerTests, AVideosRewardThresholdIsItsOwnOrNinetySixPercent)
{
    std::vector<Ads::RewardResult> rewards;
    impl->m_rewardResultHandler = [&](const std::string&, Ads::RewardResult result, const std::string&) { rewards.push_back(result); };
    ads::Ad& video = Placement("video", {});
    auto view = ViewOf(video);
    const struct
    {
        std::map<std::string, std::string> params;
        int percent;
        std::vector<Ads::RewardResult> expected;
    } cases[] = {
        {{{"rewardable", "true"}}, -1, {Ads::COMPLETED}},
        {{{"rewardable", "true"}, {"videoCompletePercentage", ""}}, 95, {Ads::NOT_COMPLETED}},
        {{{"rewardable", "true"}, {"videoCompletePercentage", "50"}}, 49, {Ads::NOT_COMPLETED}},
        {{{"rewardable", "true"}, {"videoCompletePercentage", "50"}}, 50, {Ads::COMPLETED}},
        {{{"rewardable", "true"}, {"videoCompletePercentage", "most"}}, 0, {Ads::COMPLETED}},
        {{{"rewardable", "false"}}, 100, {}},
    };
    for (const auto& c : cases)
    {
        // Every row starts without results, so the comparison covers exactly one report.
        rewards.clear();
        video.params = c.params;
        video.params["adId"] = "v";
        // A completed row leaves the flag set, and the next row must not inherit it.
        video.rewardPending = false;
        impl->videoAdDisplayed(view.get(), c.percent, "", "video");
        EXPECT_EQ(c.expected, rewards) << c.percent;
        // Only a completed reward waits for the server's confirmation. At 49 percent against a
        // threshold of 50 nothing is pending; at 50 the flag is set.
        EXPECT_EQ(c.expected == std::vector<Ads::RewardResult> {Ads::COMPLETED}, video.rewardPending) << c.percent;
    }
}

// A "valmo" address names an action and, after a semicolon, an address to open when no handler
// takes the action. "shop" is taken, so nothing opens and the view is hidden; "other" is refused,
// so its address opens and the view stays.
TEST_F(AdsManagerTests, ActionLinksGoToTheGamesHandlersOrOpenTheirFallbackAddress)
{
    ads::Ad& ad = Placement("p", {});
    auto view = ViewOf(ad);
    view->visible = true;
    std::vector<std::string> asked;
    impl->m_actionInvokedHandlers.push_back([&](const std::string&, const std::string& action) {
        asked.push_back(action);
        return action == "shop";
    });
    // The former opener is kept and put back after the loop, so later tests do not record into
    // this list.
    const plat::URLOpener before = plat::SetURLOpener(&RecordOpen);
    s_Opened.clear();
    const struct
    {
        const char* url;
        const char* opened;
        bool hidden;
    } cases[] = {{"valmo://shop;https://example.com/a", nullptr, true}, {"valmo://other;https://example.com/b", "https://example.com/b", false},
        {"valmo://", nullptr, false}, {"valmo://other", nullptr, false}, {"https://example.com/c", "https://example.com/c", false}};
    for (const auto& c : cases)
    {
        s_Opened.clear();
        view->hides.clear();
        // Goes through the same entry for both kinds of address; the plain one is opened directly
        // and asks no handler.
        impl->handleUrl("p", c.url);
        EXPECT_EQ(c.opened ? std::vector<std::string> {c.opened} : std::vector<std::string> {}, s_Opened) << c.url;
        EXPECT_EQ(c.hidden, !view->hides.empty()) << c.url;
    }
    plat::SetURLOpener(before);
    // Five addresses but three questions: the one without an action and the plain web address
    // never reach the handler.
    EXPECT_EQ((std::vector<std::string> {"shop", "other", "other"}), asked);
    // Without a placement name the action is refused before any handler is asked, which the
    // unchanged count confirms.
    EXPECT_FALSE(impl->invokeAction("", "shop"));
    EXPECT_EQ(3u, asked.size());
}
// Follows two store pages through their whole life: an empty store id opens none, a second page
// opens on top of the first, and closing it frees the manager's reference.
TEST_F(AdsManagerTests, AStorePageAskedForByAViewOpensOverTheGameAndItsCloseReleasesIt)
{
    // A page needs something to open over, so the test sets up a key window with a root view
    // controller.
    auto window = std::make_shared<plat::ui::Window>(plat::ui::Rect {{0, 0}, {40, 20}});
    window->SetRootViewController(std::make_shared<plat::ui::ViewController>());
    window->MakeKeyAndVisible();
    impl->openAppStoreRequested("");
    EXPECT_TRUE(plat::ads::OpenStorePages().empty());
    EXPECT_FALSE(AdsManagerProbe::HasStorePage(*impl));
    impl->openAppStoreRequested("1234");
    impl->openAppStoreRequested("5678");
    // The second page opens over the first, which nobody listens to any more.
    ASSERT_EQ(2u, plat::ads::OpenStorePages().size());
    plat::ads::StoreProductViewController* first = plat::ads::OpenStorePages().front();
    plat::ads::StoreProductViewController* page = plat::ads::OpenStorePages().back();
    EXPECT_EQ((std::vector<long long> {5678}), page->LoadedProducts());
    // The controllers form a chain: the root presents the first page, and that one presents the
    // second.
    EXPECT_EQ(first, window->RootViewController()->PresentedViewController());
    EXPECT_EQ(page, first->PresentedViewController());
    // True means that somebody was told about the close. The manager is, and it drops its page in
    // response.
    EXPECT_TRUE(page->Finish());
    EXPECT_FALSE(AdsManagerProbe::HasStorePage(*impl));
    EXPECT_EQ(nullptr, first->PresentedViewController());
    // The manager replaced its reference when the second page opened, so closing the first one
    // reaches nobody.
    EXPECT_FALSE(first->Finish());
    // The first page is no longer the manager's, so the test itself has to take it off the window.
    window->RootViewController()->DismissViewController();
    // The window was registered with the shared application, whose state would otherwise carry
    // over into other tests.
    plat::ui::Application::Shared().Reset();
}
}
}
