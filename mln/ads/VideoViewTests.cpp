/*
 * Drives a video ad view through loading, showing and ending, with a test server for its documents
 * and videos, a scripted player screen and a listener that writes down what the view reports. A
 * typical test loads parameters into the view, pumps the event queue until a first state arrives,
 * then plays the part of the player through the screen's delegate and compares what was recorded.
 * One listener and one cache serve every view a test makes, so the loops that wait for a state
 * clear the recorded ones before loading the next case. Teardown starts with the view, because it
 * was built on the cache and the service.
 */
#include "mln/ads/RichMediaView.h"
#include "mln/ads/VideoView.h"

#include "Tessel/lang/EventProcessor.h"
#include "mln/ads/Ad.h"
#include "mln/ads/AdsError.h"
#include "mln/ads/ViewFactory.h"
#include "mln/ads/VideoTesting.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/ContentCache.h"
#include "mln/session/CloudTestSupport.h"

#include <algorithm>

namespace mln
{
namespace
{
using testing::ScriptedVideoController;

// What the view tells the ads manager, one line per call.
class RecordingViewListener : public ads::ViewListener
{
public:
    // Each callback is flattened into one string, so a single vector comparison checks the calls,
    // their arguments and their order. States are kept in a list of their own because Settled()
    // waits on them.
    std::vector<std::string> calls;
    std::vector<Ads::State> states;

    void stateChanged(ads::View*, Ads::State state, const std::string&) override { states.push_back(state); }
    // Leaves no trace in either list, so tests that compare the whole of calls are not disturbed
    // by size reports.
    void sizeChanged(ads::View*, int, int, const std::string&) override {}
    void linkClicked(ads::View*, const std::string& id, const std::string& placement) override
    {
        calls.push_back("linkClicked " + id + " " + placement);
    }
    // The ad's id arrives here too but is left out of the line: expected lines hold the percentage
    // and the placement, as in "linkClickedVideo 40 video_1".
    void linkClickedVideo(ads::View*, int percent, const std::string&, const std::string& placement) override
    {
        calls.push_back("linkClickedVideo " + std::to_string(percent) + " " + placement);
    }
    void adDisplayed(ads::View*, const std::string& id, const std::string& placement) override
    {
        calls.push_back("adDisplayed " + id + " " + placement);
    }
    void videoAdDisplayed(ads::View*, int percent, const std::string&, const std::string& placement) override
    {
        calls.push_back("videoAdDisplayed " + std::to_string(percent) + " " + placement);
    }
    void track3rdParty(ads::View*, const std::string& url, const std::string&) override { calls.push_back("track " + url); }
    void openUrlRequested(ads::View*, const std::string& url, bool embeddable, const std::string& placement) override
    {
        calls.push_back("open " + url + (embeddable ? " embeddable " : " ") + placement);
    }
    void loadingFailed(ads::View*, int code, const std::string& message) override
    {
        calls.push_back("loadingFailed " + std::to_string(code) + " " + message);
    }
    void openAppStoreRequested(const std::string& storeId) override { calls.push_back("appStore " + storeId); }
};

class VideoViewTests : public testing::CloudFixture
{
protected:
    // Declared first and so destroyed last, after the view and the other members.
    ScriptedVideoController::Installed screens;
    std::unique_ptr<core::AsyncServiceBase> service;
    std::shared_ptr<ContentCache> cache;
    // The view gets a plain pointer to this, so it has to outlive every view; being declared
    // before view ensures that even without TearDown.
    RecordingViewListener listener;
    std::unique_ptr<ads::VideoView> view;

    void SetUp() override
    {
        CloudFixture::SetUp();
        service = std::make_unique<core::AsyncServiceBase>("VideoTest");
        cache = std::make_shared<ContentCache>(*service, "videoTestCache", 10485760);
        view = std::make_unique<ads::VideoView>(&listener, cache, *service);
    }
    void TearDown() override
    {
        // The view goes before the cache and the service it was constructed with.
        view.reset();
        // The cache must outlive its downloads' deliveries: the service's delivery ends first.
        service->onShutdown();
        service->stopHttp();
        cache.reset();
        service.reset();
        CloudFixture::TearDown();
    }
    std::string Url(const std::string& name) const { return backend.ServerUrl() + "/adcontent/" + name; }
    // Builds a complete one-ad document. The media text lands inside the MediaFiles element and
    // extra holds whole further Creative elements; both are pasted in unescaped, so a caller whose
    // text contains markup characters has to wrap it in CDATA itself.
    static std::string Inline(const std::string& media, const std::string& extra = "")
    {
        return "<VAST><Ad><InLine><Impression>https://t/imp</Impression><Error>https://t/err</Error><Creatives><Creative><Linear>"
               "<VideoClicks><ClickThrough>https://shop/</ClickThrough></VideoClicks><MediaFiles>" +
               media + "</MediaFiles></Linear></Creative>" + extra + "</Creatives></InLine></Ad></VAST>";
    }
    // Builds a document that only points to the next one. The address sits in CDATA, so a query
    // such as "?w=1&cb=2" can be passed without escaping its ampersand; the impression is pasted
    // in as it is.
    static std::string Wrapper(const std::string& next, const std::string& impression)
    {
        return "<VAST><Ad><Wrapper><Impression>" + impression + "</Impression><VASTAdTagURI><![CDATA[" + next +
               "]]></VASTAdTagURI></Wrapper></Ad></VAST>";
    }
    // Loads a document as an interstitial. map::merge leaves existing keys alone, so the extra
    // parameters can add to the four set here but cannot replace them.
    void LoadVast(const std::string& document, std::map<std::string, std::string> more = {})
    {
        ads::View::Params params {{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "vast"}, {"content", document}};
        params.merge(more);
        view->load(params);
    }
    // True as soon as one state has been recorded, false if the pumping gives up first. A state
    // left over from an earlier view satisfies it at once, so the list must be cleared before it
    // is used for another load.
    bool Settled()
    {
        return PumpUntil([&] { return !listener.states.empty(); });
    }
};

// Follows one ad all the way: document resolved, video downloaded into the cache, view ready,
// shown once and ended.
TEST_F(VideoViewTests, AnInlineDocumentsVideoIsCachedUnderItsTypesExtensionAndTheViewBecomesReady)
{
    backend.SetAdContent("ad.mp4", "MP4-BYTES");
    LoadVast(Inline("<MediaFile type=\"video/mp4\" delivery=\"progressive\">" + Url("ad.mp4") + "</MediaFile>"));
    EXPECT_FALSE(view->isLoading()); // resolved on the next pass of the event queue
    ASSERT_TRUE(Settled());
    EXPECT_EQ(std::vector<Ads::State> {Ads::READY}, listener.states);
    EXPECT_TRUE(view->isReady());
    EXPECT_EQ(Url("ad.mp4"), view->videoUrl);
    EXPECT_EQ("https://shop/", view->clickLink);
    EXPECT_TRUE(view->cacheable);
    const std::string file = cache->get(Url("ad.mp4"));
    // For an empty path size() - 4 wraps around and substr throws, so a video missing from the
    // cache fails here as well.
    EXPECT_EQ(".mp4", file.substr(file.size() - 4));
    EXPECT_TRUE(backend.RequestsTo("/ad.mp4").size() == 1);

    // Shown: played from the cached file; the end of playback reports how much was watched.
    ASSERT_TRUE(view->show("video_1"));
    auto* screen = ScriptedVideoController::last;
    ASSERT_NE(nullptr, screen);
    // Showing ends with two calls to the screen, load and then present; whatever loading the ad
    // recorded earlier stands before them, hence the look from the back.
    EXPECT_EQ("load " + file, screen->calls.at(screen->calls.size() - 2));
    EXPECT_EQ("present", screen->calls.back());
    // An ad that is already on screen cannot be shown a second time.
    EXPECT_FALSE(view->show("video_1"));
    screen->delegate->onVideoTrackEvent("Impression");
    // 99.6 is reported as 100, the nearest whole percentage. The "Impression" event before it is
    // answered with the address the document gave for that key.
    screen->delegate->onVideoEnded(false, 99.6f);
    EXPECT_EQ((std::vector<Ads::State> {Ads::READY, Ads::SHOWN, Ads::HIDDEN}), listener.states);
    EXPECT_EQ((std::vector<std::string> {"track https://t/imp", "videoAdDisplayed 100 video_1"}), listener.calls);
}

// Whatever goes wrong on the way to a media file, the manager sees the same thing: one
// loadingFailed with code -10 and one FAILED state. The cases fail at different points, some in
// the ad's own document and some only after a wrapper's address was tried, and they meet again in
// the view's handling of an empty result.
TEST_F(VideoViewTests, DocumentsThatGiveNoPlayableVideoFailAsAVastLoadFailure)
{
    const struct
    {
        const char* name;
        std::string document;
    } cases[] = {
        {"no media file", Inline("")},
        {"only a type the player cannot play", Inline("<MediaFile type=\"video/3gpp\">https://cdn/a.3gp</MediaFile>")},
        {"not a VAST document", "<html><body>no ad</body></html>"},
        {"not XML at all", "\x01\x02garbage"},
        {"a wrapper whose next document is not there", Wrapper(Url("missing.xml"), "https://t/w")},
        {"a wrapper naming a local file", Wrapper("file:///etc/hostname", "https://t/w")},
    };
    for (const auto& c : cases)
    {
        // The listener is shared by the views of all cases; without clearing, Settled() would
        // return on the previous case's FAILED and the exact comparisons would see two entries.
        listener.calls.clear();
        listener.states.clear();
        view = std::make_unique<ads::VideoView>(&listener, cache, *service);
        LoadVast(c.document);
        ASSERT_TRUE(Settled()) << c.name;
        EXPECT_EQ(std::vector<Ads::State> {Ads::FAILED}, listener.states) << c.name;
        EXPECT_EQ(std::vector<std::string> {"loadingFailed -10 vast load failed"}, listener.calls) << c.name;
        EXPECT_TRUE(Logged("Failed to get video URI: ")) << c.name;
        EXPECT_FALSE(view->isReady()) << c.name;
    }
}

// The chain has three documents: the ad's own wrapper (w1), second.xml (w2) and inline.xml, which
// holds the video. Macros are removed from addresses found in fetched documents, not from the one
// in the ad's own document, so "${KEEP}" reaches the server and "${CACHEBUSTER}" does not.
TEST_F(VideoViewTests, AWrapperChainIsFollowedWithoutUnfilledMacrosAndItsDocumentsEntriesAreCollectedOuterFirst)
{
    backend.SetAdContent("ad.mp4", "MP4-BYTES");
    backend.SetAdContent("second.xml", Wrapper(Url("inline.xml") + "?w=1&cb=${CACHEBUSTER}&x=2", "https://t/w2"));
    backend.SetAdContent("inline.xml", Inline("<MediaFile type=\"video/quicktime\" delivery=\"streaming\">" + Url("ad.mp4") +
                                              "</MediaFile>"));
    // The ad's own document is requested as written, macro included.
    LoadVast(Wrapper(Url("second.xml") + "?p=${KEEP}", "https://t/w1"));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(std::vector<Ads::State> {Ads::READY}, listener.states);
    ASSERT_EQ(1u, backend.RequestsTo("/second.xml").size());
    EXPECT_EQ("/adcontent/second.xml?p=${KEEP}", backend.RequestsTo("/second.xml")[0].target);
    ASSERT_EQ(1u, backend.RequestsTo("/inline.xml").size());
    // Just the macro is cut out: "cb=${CACHEBUSTER}&x=2" becomes "cb=&x=2", with the parameter's
    // name and the separators left in place.
    EXPECT_EQ("/adcontent/inline.xml?w=1&cb=&x=2", backend.RequestsTo("/inline.xml")[0].target);
    EXPECT_TRUE(Logged("removing unfilled macro from VAST URL: ${CACHEBUSTER}"));
    // Equal keys keep their order of insertion, so the range reads from the outermost wrapper to
    // the inline document. This relies on each document's entries being added behind those
    // collected before.
    auto [first, last] = view->trackingLinks.equal_range("Impression");
    std::vector<std::string> impressions;
    for (auto it = first; it != last; ++it)
        impressions.push_back(it->second);
    EXPECT_EQ((std::vector<std::string> {"https://t/w1", "https://t/w2", "https://t/imp"}), impressions);
    // Streamed: never downloaded, played from its URL.
    EXPECT_FALSE(view->cacheable);
    // The document says "streaming" rather than "progressive", which turns caching off; the server
    // must therefore see no request for the video, and the screen is given the address instead of
    // a file.
    EXPECT_TRUE(backend.RequestsTo("/ad.mp4").empty());
    ASSERT_TRUE(view->show("video_1"));
    EXPECT_EQ("load " + Url("ad.mp4"), ScriptedVideoController::last->calls.at(ScriptedVideoController::last->calls.size() - 2));
}

// Checks both the address that reaches the server and the macros named in the log. In the second
// case "$1" and "{2}" are not macros, since only "${" opens one, and the brace closing "{2}" does
// not count for the later "${OPEN". In the third, "${X}" is removed before the search stops at the
// unclosed one.
TEST_F(VideoViewTests, AWrapperAddressLosesEachWholeUnfilledMacroAndKeepsOneThatNeverCloses)
{
    const struct
    {
        const char* query;
        const char* requested;
        std::vector<std::string> removed;
    } cases[] = {
        {"?a=${ONE}${TWO}&b=2", "?a=&b=2", {"${ONE}", "${TWO}"}},
        {"?a=$1&b={2}&c=${OPEN", "?a=$1&b={2}&c=${OPEN", {}},
        {"?a=${X}&c=${OPEN", "?a=&c=${OPEN", {"${X}"}},
    };
    int document = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.query);
        listener.states.clear();
        // Documents of their own, so that each case's requests are told apart.
        const std::string name = "plain" + std::to_string(++document) + ".xml";
        backend.SetAdContent(name, Inline("<MediaFile type=\"video/mp4\" delivery=\"streaming\">https://cdn/a.mp4</MediaFile>"));
        // The query under test has to sit in a fetched wrapper, because the address in the ad's
        // own document is requested without removing macros. Hence the extra hop between the two.
        backend.SetAdContent("hop" + std::to_string(document) + ".xml", Wrapper(Url(name) + c.query, "https://t/w2"));
        // The log keeps growing over the cases; remembering its length here lets the loop below
        // read only the lines this case adds.
        const size_t logged = log.messages().size();
        view = std::make_unique<ads::VideoView>(&listener, cache, *service);
        LoadVast(Wrapper(Url("hop" + std::to_string(document) + ".xml"), "https://t/w1"));
        ASSERT_TRUE(Settled());
        const auto asked = backend.RequestsTo("/" + name);
        ASSERT_EQ(1u, asked.size());
        EXPECT_EQ("/adcontent/" + name + c.requested, asked[0].target);
        std::vector<std::string> removed;
        const auto lines = log.messages();
        const std::string prefix = "removing unfilled macro from VAST URL: ";
        for (size_t i = logged; i < lines.size(); ++i)
        {
            // rfind with position 0 can match only at the start, so this is a test for the prefix;
            // the rest of the line is the macro.
            if (lines[i].rfind(prefix, 0) == 0)
                removed.push_back(lines[i].substr(prefix.size()));
        }
        // Compared in order: adjacent macros such as "${ONE}${TWO}" are removed and logged from
        // left to right.
        EXPECT_EQ(c.removed, removed);
    }
}

// Two separate guards end a chain. In the looping case loop1 leads to loop2 and loop2 back to
// loop1, which has been collected already, so the repeat is refused. In the other case no address
// comes twice and the limit on wrappers has to stop it.
TEST_F(VideoViewTests, ALoopingOrEndlessWrapperChainIsRefused)
{
    const struct
    {
        const char* name;
        int documents; // wrapper i leads to wrapper i + 1; the last one leads back to the first when looping
        bool loops;
        const char* error;
    } cases[] = {
        {"a document naming the one that led to it", 2, true, "Duplicate URIs found - possible loop detected"},
        {"ever new documents", 8, false, "Too many VAST wrappers"},
    };
    for (const auto& c : cases)
    {
        listener.states.clear();
        const std::string prefix = std::string(c.loops ? "loop" : "deep");
        for (int i = 1; i <= c.documents; ++i)
        {
            // With two looping documents this gives 1 to 2 and 2 to 1. With eight that do not
            // loop, the last leads to number 9, which the server does not have; the limit must
            // strike well before that, or the logged error would be a different one.
            const int next = i == c.documents && c.loops ? 1 : i + 1;
            backend.SetAdContent(prefix + std::to_string(i) + ".xml", Wrapper(Url(prefix + std::to_string(next) + ".xml"), "https://t/w"));
        }
        view = std::make_unique<ads::VideoView>(&listener, cache, *service);
        LoadVast(Wrapper(Url(prefix + "1.xml"), "https://t/w0"));
        ASSERT_TRUE(Settled()) << c.name;
        EXPECT_EQ(std::vector<Ads::State> {Ads::FAILED}, listener.states) << c.name;
        EXPECT_TRUE(Logged(std::string("Failed to get video URI: ") + c.error)) << c.name;
        // Holds the limit down: the sixth wrapper of the long chain must not be requested. The
        // looping case has no sixth document at all.
        EXPECT_TRUE(backend.RequestsTo(prefix + "6.xml").empty()) << c.name;
    }
}

// The request is under way when the view goes. Its answer then finds the view gone from the shared
// chain state and must end without reporting anything.
TEST_F(VideoViewTests, AViewDestroyedWhileAWrapperIsFetchedIsNeverReached)
{
    backend.SetAdContent("inline.xml", Inline("<MediaFile type=\"video/mp4\">https://cdn/a.mp4</MediaFile>"));
    LoadVast(Wrapper(Url("inline.xml"), "https://t/w"));
    view.reset();
    // Pumping first until the request has reached the server, and then a little longer, gives the
    // answer time to arrive after the view's destruction.
    PumpUntil([&] { return !backend.RequestsTo("/inline.xml").empty(); });
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(listener.states.empty());
}

// Checks which companion is chosen, the page made of it, the tracking entries added with it, and
// that the view waits for the card before it is ready.
TEST_F(VideoViewTests, TheBestImageCompanionBecomesTheEndCardWithItsTrackingLinks)
{
    // The name goes into every address of the companion, so the expected addresses can be built
    // from the chosen name alone. The size is raw attribute text, so an empty one makes a
    // companion without width or height; click set to false drops the click-through but keeps the
    // click tracking.
    auto companion = [](const char* size, const char* type, const std::string& name, bool click = true) {
        return std::string("<Companion ") + size + "><StaticResource creativeType=\"" + type + "\">https://cdn/" + name +
               "</StaticResource><TrackingEvents><Tracking event=\"creativeView\">https://t/view-" + name +
               "</Tracking></TrackingEvents>" + (click ? "<CompanionClickThrough>https://shop/" + name + "</CompanionClickThrough>" : "") +
               "<CompanionClickTracking>https://t/click-" + name + "</CompanionClickTracking></Companion>";
    };
    const struct
    {
        const char* name;
        std::string companions;
        std::string chosen; // empty: no end card
    } cases[] = {
        {"the larger one", companion("width=\"300\" height=\"250\"", "image/png", "a") + companion("width=\"320\" height=\"480\"", "image/jpeg", "b"), "b"},
        {"ties go to the later", companion("width=\"320\" height=\"480\"", "image/png", "a") + companion("width=\"320\" height=\"480\"", "image/png", "b"), "b"},
        {"html and sizeless ones never win", companion("width=\"320\" height=\"480\"", "text/html", "a") + companion("", "image/png", "b"), ""},
        {"no click-through, no end card", companion("width=\"320\" height=\"480\"", "image/png", "a", false), ""},
    };
    for (const auto& c : cases)
    {
        listener.states.clear();
        view = std::make_unique<ads::VideoView>(&listener, cache, *service);
        LoadVast(Inline("<MediaFile type=\"video/mp4\" delivery=\"streaming\">https://cdn/a.mp4</MediaFile>",
            "<Creative><CompanionAds>" + c.companions + "</CompanionAds></Creative>"));
        // With an end card the view stays in loading until the screen reports the card; without
        // one it becomes ready by itself. Waiting for either covers both kinds of case.
        ASSERT_TRUE(PumpUntil([&] { return view->isLoading() || !listener.states.empty(); })) << c.name;
        auto* screen = ScriptedVideoController::last;
        // Without a card there is nothing more to wait for, since the video is streamed: the view
        // is ready already, and no companion impression may have been added to the tracking links.
        if (c.chosen.empty())
        {
            EXPECT_TRUE(view->endCard.empty()) << c.name;
            EXPECT_EQ(0u, view->trackingLinks.count("companionImpression")) << c.name;
            EXPECT_EQ(std::vector<Ads::State> {Ads::READY}, listener.states) << c.name;
            continue;
        }
        // 1093 is the page's length with both placeholders still in it. Taking off their 17
        // characters and adding the two addresses gives the expected size: for "b" that is 1076 +
        // 13 + 14 = 1103. Any edit to the page's text changes the 1093.
        EXPECT_EQ(1093u - std::string("@imageUrl@linkUrl").size() + ("https://cdn/" + c.chosen).size() + ("https://shop/" + c.chosen).size(),
            view->endCard.size())
            << c.name;
        EXPECT_NE(std::string::npos, view->endCard.find("background-image: url(\"https://cdn/" + c.chosen + "\")")) << c.name;
        EXPECT_NE(std::string::npos, view->endCard.find("href=\"https://shop/" + c.chosen + "\"></a> </div></body></html>")) << c.name;
        EXPECT_EQ(view->endCard, screen->endCard) << c.name;
        EXPECT_EQ("https://t/view-" + c.chosen, view->trackingLinks.find("companionImpression")->second) << c.name;
        // Ready only once the end card has loaded too.
        EXPECT_TRUE(listener.states.empty()) << c.name;
        // The video is streamed, so the card is the last thing missing and its report alone makes
        // the view ready.
        screen->delegate->onEndCardReady(true);
        EXPECT_EQ(std::vector<Ads::State> {Ads::READY}, listener.states) << c.name;
    }
}

// A companion's addresses come from whatever server the wrapper chain reached: in the end card's
// page they stay addresses, whatever they hold.
TEST_F(VideoViewTests, ACompanionsAddressesCannotWriteIntoTheEndCardsPage)
{
    // The image address tries to close the url(), the rule and the style element, and ends in the
    // link's placeholder, which would be filled with the link if the image went into the page
    // first. The link tries to close the href and add an attribute.
    const std::string image = R"(https://cdn/a.png"); } </style><script>alert(1)</script><style>@linkUrl)";
    const std::string link = R"(https://shop/x" onclick="alert(2)'>é)";
    LoadVast(Inline("<MediaFile type=\"video/mp4\" delivery=\"streaming\">https://cdn/a.mp4</MediaFile>",
        "<Creative><CompanionAds><Companion width=\"320\" height=\"480\"><StaticResource creativeType=\"image/png\"><![CDATA[" + image +
            "]]></StaticResource><CompanionClickThrough><![CDATA[" + link + "]]></CompanionClickThrough></Companion></CompanionAds></Creative>"));
    ASSERT_TRUE(PumpUntil([&] { return view->isLoading() || !listener.states.empty(); }));
    const std::string& page = view->endCard;
    ASSERT_FALSE(page.empty());
    // An encoded "<" can open no tag, and an encoded quote can end no attribute value, so neither
    // text may appear in the page.
    EXPECT_EQ(std::string::npos, page.find("<script"));
    EXPECT_EQ(std::string::npos, page.find("onclick=\""));
    // Quotes, spaces, brackets and angle brackets come out as percent codes, while ";", "}" and
    // "/" stay as they are, because the quote that would end the value is encoded. The "@linkUrl"
    // inside the address survives as plain text.
    EXPECT_NE(std::string::npos, page.find("background-image: url(\"https://cdn/a.png%22%29;%20}%20%3C/style%3E%3Cscript%3Ealert%281%29%3C/script%3E"
                                           "%3Cstyle%3E@linkUrl\")"))
        << page;
    // The "é" is two bytes in UTF-8 and each is encoded by itself, giving "%C3%A9".
    EXPECT_NE(std::string::npos, page.find("href=\"https://shop/x%22%20onclick=%22alert%282%29%27%3E%C3%A9\"></a> </div></body></html>")) << page;
}

// A video's address comes from outside: only the web's is played; any other fails the ad as a
// failed download does.
TEST_F(VideoViewTests, AVideoAddressOutsideTheWebIsNeverPlayedAndFailsTheAd)
{
    // The address arrives by both routes, directly as the ad's content and as a document's media
    // file, and must be refused on either.
    const struct
    {
        const char* what;
        std::string address;
        bool vast;
    } cases[] = {{"a local path", "/etc/hostname", false}, {"a file", "file:///etc/hostname", false},
        {"a document's local file", "file:///etc/hostname", true}, {"a document's other scheme", "rtsp://cdn/a.mp4", true}};
    for (const auto& c : cases)
    {
        listener.states.clear();
        listener.calls.clear();
        view = std::make_unique<ads::VideoView>(&listener, cache, *service);
        if (c.vast)
            LoadVast(Inline("<MediaFile type=\"video/mp4\" delivery=\"streaming\">" + c.address + "</MediaFile>"));
        else
            view->load({{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "video"}, {"content", c.address}, {"cacheable", "false"}});
        ASSERT_TRUE(Settled()) << c.what;
        EXPECT_EQ(std::vector<Ads::State> {Ads::FAILED}, listener.states) << c.what;
        // Code -6 rather than -10: a document that names such a video still resolves, and the
        // failure comes when the video is loaded. The line is searched for instead of comparing
        // the whole list, which leaves room for other calls beside it.
        EXPECT_NE(listener.calls.end(), std::find(listener.calls.begin(), listener.calls.end(), "loadingFailed -6 loading failed")) << c.what;
        EXPECT_FALSE(view->isReady()) << c.what;
        EXPECT_FALSE(view->show("p")) << c.what;
    }
    EXPECT_TRUE(Logged("Refused video address of another scheme: /etc/hostname"));
}

// Takes a video given directly, without a document, through its settings, the link button, the end
// card's clicks and the end of its only display.
TEST_F(VideoViewTests, APlainVideosControlsAndEndCardReachTheManager)
{
    backend.SetAdContent("plain.mp4", "MP4");
    view->load({{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "video"}, {"content", Url("plain.mp4")},
        {"link", "https://shop/x"}, {"linkEmbeddable", "true"}, {"storeId", "id42"}, {"adDisplayTimes", "1"},
        {"landingPage", "https://landing/"}, {"rewardable", "true"}, {"uiProperties", "{\"minViewTimeSeconds\":5}"},
        {"trackingLinks", "{\"ClickTracking\":[\"https://t/click\"],\"companionClickTracking\":[\"https://t/card\"],\"zbad\":[1]}"}});
    auto* screen = ScriptedVideoController::last;
    // The mode text combines the ad's parameters: minViewTimeSeconds comes from uiProperties and
    // rewardable from its own parameter, while the other two values appear although the ad did not
    // give them.
    EXPECT_EQ("setMode 2 {\"linkDisabled\":false,\"minViewTimeSeconds\":5,\"rewardable\":true,\"videoCompletePercentage\":-1}",
        screen->calls.at(0));
    // The text after the space is the rich media standard, empty here because the ad names none.
    EXPECT_EQ("loadEndCard ", screen->calls.at(1));
    // "zbad" holds a number where an address belongs. That is logged, yet the two valid keys
    // remain in use, as the tracked addresses further down show.
    EXPECT_TRUE(Logged("Error parsing tracking links: "));
    screen->delegate->onEndCardReady(true);
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(view->show("video_1"));
    // The link button opens the ad's link; only during that request may the ad be hidden.
    EXPECT_FALSE(view->hide("video_1"));
    // One click gives three calls in a fixed order: the click tracking address, the click itself
    // with 40.4 rounded to 40, and the request to open the link.
    screen->delegate->onCustomControlClicked("link", 40.4f);
    screen->delegate->onEndCardTrackEvent("impression", "e1");
    // An app store address reaches the manager as a store request with the id, any other address
    // as a request to open it. Both clicks first track the companion's click address.
    screen->delegate->onEndCardClick("https://itunes.apple.com/app/id42");
    screen->delegate->onEndCardClick("https://elsewhere/");
    // The watched share goes out as the nearest whole percentage.
    screen->delegate->onVideoEnded(false, 95.5f);
    EXPECT_EQ((std::vector<std::string> {"track https://t/click", "linkClickedVideo 40 video_1", "open https://shop/x embeddable video_1",
                  "adDisplayed e1 video_1", "track https://t/card", "appStore id42", "track https://t/card",
                  "open https://elsewhere/ embeddable video_1", "videoAdDisplayed 96 video_1"}),
        listener.calls);
    // The one allowed display is over: the cached file is let go and the view is no longer ready.
    EXPECT_FALSE(view->isReady());
    // adDisplayTimes was 1, so the ended display used up the ad and another show is refused.
    EXPECT_FALSE(view->show("video_1"));
}

// A video played from its address needs no download: it is ready once its end card is, and
// without a display limit it can be shown again after every end.
TEST_F(VideoViewTests, AVideoThatIsNotCachedIsReadyWithItsEndCardAndCanBeShownAgainAndAgain)
{
    // The server is given no content under this name; the video can become ready only because
    // nothing tries to download it.
    const std::string address = Url("streamed.mp4");
    view->load({{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "video"}, {"content", address},
        {"cacheable", "false"}, {"landingPage", "https://landing/"}});
    auto* screen = ScriptedVideoController::last;
    ASSERT_NE(nullptr, screen);
    EXPECT_TRUE(listener.states.empty());
    // Nothing is reported yet: the landing page has gone to the screen as the end card and its
    // result is still open.
    EXPECT_TRUE(view->isLoading());
    screen->delegate->onEndCardReady(true);
    EXPECT_EQ(std::vector<Ads::State> {Ads::READY}, listener.states);
    // In each round the screen gets the address again, a second show is refused while the ad is
    // up, and the end leaves the view ready for the next round.
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE(view->show("video_1")) << round;
        EXPECT_EQ("load " + address, screen->calls.at(screen->calls.size() - 2)) << round;
        EXPECT_FALSE(view->show("video_1")) << round;
        screen->delegate->onVideoEnded(false, 50.0f);
        EXPECT_TRUE(view->isReady()) << round;
    }
    EXPECT_TRUE(backend.RequestsTo("/adcontent/streamed.mp4").empty());
}

// The shared cache tells every view of every download: a view takes only its own video's.
TEST_F(VideoViewTests, ACacheReadyReportForAnotherVideoChangesNothing)
{
    backend.SetAdContent("mine.mp4", "MP4");
    view->load({{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "video"}, {"content", Url("mine.mp4")}});
    // Both outcomes are reported for the other address, because taking either one for its own
    // would settle the view too early, as failed or as ready.
    lang::event::getGlobalEventProcessor().dispatch(cache->downloadedEvent, Url("theirs.mp4"), false);
    lang::event::getGlobalEventProcessor().dispatch(cache->downloadedEvent, Url("theirs.mp4"), true);
    EXPECT_TRUE(listener.states.empty());
    EXPECT_FALSE(view->isReady());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(std::vector<Ads::State> {Ads::READY}, listener.states);
    // Once the view has settled, a late report of its own video changes nothing either.
    lang::event::getGlobalEventProcessor().dispatch(cache->downloadedEvent, Url("mine.mp4"), false);
    // Even an unsuccessful report for the view's own video must not turn READY into FAILED at this
    // point.
    EXPECT_EQ(std::vector<Ads::State> {Ads::READY}, listener.states);
    EXPECT_TRUE(view->isReady());
}

// The screen receives the card's text and the name of its standard. Only for "mraid" is the text
// first put into the rich media page; "valmo" and no standard leave it untouched.
TEST_F(VideoViewTests, AnMraidEndCardGoesToThePlayerInTheRichMediaPageAndOthersAsTheyCame)
{
    const struct
    {
        const char* standard;
        bool wrapped;
    } cases[] = {{"mraid", true}, {"valmo", false}, {"", false}};
    for (const auto& c : cases)
    {
        view->load({{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "video"}, {"content", Url("card.mp4")},
            {"landingPage", "<div>card</div>"}, {"richMediaStandard", c.standard}});
        auto* screen = ScriptedVideoController::last;
        ASSERT_NE(nullptr, screen);
        EXPECT_EQ(c.wrapped ? ads::RichMediaView::generateHtmlPage("<div>card</div>", false) : "<div>card</div>", screen->endCard) << c.standard;
        // Searched from the back, so the latest card counts if this screen has recorded more than
        // one.
        auto card = std::find_if(screen->calls.rbegin(), screen->calls.rend(), [](const std::string& call) { return call.rfind("loadEndCard", 0) == 0; });
        ASSERT_NE(screen->calls.rend(), card);
        EXPECT_EQ(std::string("loadEndCard ") + c.standard, *card) << c.standard;
        // The same view serves every case here, so it is reset before the next load.
        view->reset();
    }
}

// A view needs two things: the interstitial type, as a banner with the same content gets none, and
// a controller factory that can supply a screen.
TEST_F(VideoViewTests, TheFactoryMakesAVideoViewForVideoAndVastAdsOnlyWhereAScreenCanPlayThem)
{
    for (const char* type : {"video", "vast"})
    {
        ads::Ad ad;
        ad.params = {{"type", "ad"}, {"adType", "interstitial"}, {"contentType", type}, {"content", "x"}};
        EXPECT_NE(nullptr, dynamic_cast<ads::VideoView*>(ads::createView(*service, "video_1", &listener, ad, nullptr, cache).get())) << type;
        EXPECT_EQ(type, ads::viewType(ad));
        ad.params["adType"] = "banner";
        EXPECT_EQ(nullptr, ads::createView(*service, "video_1", &listener, ad, nullptr, cache)) << type;
    }
    // Removing the factory leaves no screen to play on. It has to come after the loop, whose views
    // depend on it.
    ads::VideoPlayer::setControllerFactory(nullptr);
    ads::Ad ad;
    ad.params = {{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "vast"}, {"content", "x"}};
    EXPECT_EQ(nullptr, ads::createView(*service, "video_2", &listener, ad, nullptr, cache));
    EXPECT_TRUE(Logged("Failed to create view for video_2"));
}
}
}
