/*
 * Checks the web ad view from outside: which ads it takes, how it builds its page, what it reports
 * while loading, showing and hiding, and which view the factory makes for an ad. A listener turns
 * the view's reports into text lines, so a test compares a whole list and fails on a missing,
 * extra or misplaced call. The fixture tests drive real views in a window, and they are skipped
 * where the web engine cannot start. Page events are mostly played by calling the view's callbacks
 * directly, which keeps their order fixed. Listener lines are cleared between steps so that each
 * expectation covers one step.
 */
#include "mln/ads/RichMediaView.h"

#include "Platform/UI/Application.h"
#include "Platform/Core/ScreenLayers.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/Window.h"
#include "Tessel/lang/Analytics.h"
#include "mln/ads/Ad.h"
#include "mln/ads/AdsSdkView.h"
#include "mln/ads/AdsUtils.h"
#include "mln/ads/RendererView.h"
#include "mln/ads/VideoTesting.h"
#include "mln/ads/VideoView.h"
#include "mln/ads/ViewFactory.h"
#include "mln/ads/WebViewController.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/ContentCache.h"
#include "mln/session/CloudTestSupport.h"

#include <climits>
#include <cmath>

namespace mln::ads
{
namespace
{
// Writes a call as one line of text, with the placement last. The callbacks with empty bodies
// leave no line, so a failed load, for one, cannot be seen in the list and shows up only as
// readiness that never comes.
struct RichListener : ViewListener
{
    std::vector<std::string> calls;
    // The state goes in as its number. The tests below see 3 when an ad is ready, 1 when it is
    // shown and 0 when it is hidden. Readiness has no placement, so its line is "state 3 " with
    // the space at the end.
    void stateChanged(View*, Ads::State state, const std::string& placement) override
    {
        calls.push_back("state " + std::to_string(state) + " " + placement);
    }
    void sizeChanged(View*, int w, int h, const std::string& placement) override
    {
        calls.push_back("size " + std::to_string(w) + "x" + std::to_string(h) + " " + placement);
    }
    void linkClicked(View*, const std::string& linkId, const std::string& placement) override { calls.push_back("click " + linkId + " " + placement); }
    void linkClickedVideo(View*, int, const std::string&, const std::string&) override {}
    void adDisplayed(View*, const std::string& adId, const std::string& placement) override { calls.push_back("displayed " + adId + " " + placement); }
    void videoAdDisplayed(View*, int percent, const std::string& id, const std::string& placement) override
    {
        calls.push_back("video " + std::to_string(percent) + " " + id + " " + placement);
    }
    void track3rdParty(View*, const std::string&, const std::string&) override {}
    void openUrlRequested(View*, const std::string& url, bool embeddable, const std::string& placement) override
    {
        calls.push_back("open " + url + (embeddable ? " embeddable " : " ") + placement);
    }
    void loadingFailed(View*, int, const std::string&) override {}
    void openAppStoreRequested(const std::string& storeId) override { calls.push_back("store " + storeId); }
};

TEST(RichMediaView, ItTakesImageAndPageAdsOfBannersExpandablesAndInterstitials)
{
    using P = View::Params;
    // Three values decide together, and they are matched by case: "Banner" is refused where
    // "banner" is taken. The last row leaves adType out altogether, which refuses the ad rather
    // than falling back to some kind.
    const struct
    {
        P params;
        bool taken;
    } cases[] = {{{{"type", "ad"}, {"adType", "expandable"}, {"contentType", "image"}}, true},
        {{{"type", "ad"}, {"adType", "banner"}, {"contentType", "inline-rich-media"}}, true},
        {{{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "rich-media"}}, true},
        {{{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "video"}}, false},
        {{{"type", "otherSDK"}, {"adType", "banner"}, {"contentType", "image"}}, false},
        {{{"type", "ad"}, {"adType", "Banner"}, {"contentType", "image"}}, false}, {{{"type", "ad"}, {"contentType", "image"}}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.taken, RichMediaView::canHandle(c.params)) << c.params.size();
}

TEST(RichMediaView, ThePageTemplateHoldsTheBodyExactlyAndAFullPageCentresIt)
{
    // The plain page is compared to the letter, so any change to the template's markup or styles
    // has to be made here too. The full page is checked by the parts that centre the body: sizes
    // of 100%, the middle alignment and the table cell around the "x".
    const std::string plain = RichMediaView::generateHtmlPage("x", false);
    EXPECT_EQ("<html><head><meta name=\"viewport\" content=\"initial-scale=1, user-scalable=no\" /><style type=\"text/css\">"
              "html{margin:0;padding:0;border:0;}body{margin:0;padding:0;border:0;-webkit-user-select:none;-webkit-touch-callout:none;"
              "-webkit-tap-highlight-color: rgba(0,0,0,0);}</style></head><body>x</body></html>",
        plain);
    const std::string full = RichMediaView::generateHtmlPage("x", true);
    EXPECT_NE(std::string::npos, full.find("html{height:100%;width:100%;margin:0"));
    EXPECT_NE(std::string::npos, full.find("body{height:100%;width:100%;margin:0"));
    EXPECT_NE(std::string::npos, full.find("vertical-align:middle"));
    EXPECT_NE(std::string::npos, full.find(">x</td></tr></table></body></html>"));

    // The script counts as included when a script tag names it as its source, in either kind of
    // quotes. The same name in running text, inside a script's own code or as the source of an
    // image does not count.
    const struct
    {
        const char* content;
        bool includes;
    } scripts[] = {{"<script src=\"mraid.js\"></script><div>ad</div>", true}, {"<script type='text/javascript' src='mraid.js'></script>", true},
        {"<p>this ad uses mraid.js</p>", false}, {"<script>var s = 'mraid.js';</script>", false}, {"<img src='mraid.js'>", false},
        {"no script at all", false}};
    for (const auto& c : scripts)
        EXPECT_EQ(c.includes, RichMediaView::includesMraidScript(c.content)) << c.content;
}

// Gives each test a window on screen and a fresh listener. The listener is a member while the
// views are locals of the test bodies, so a view is gone before the listener it reports to.
class RichMediaViewTests : public testing::CloudFixture
{
protected:
    RichListener listener;
    std::shared_ptr<plat::ui::Window> window;

    void SetUp() override
    {
        CloudFixture::SetUp();
        // A skip leaves SetUp at once with the window still null. TearDown runs all the same, and
        // resetting a null pointer there does nothing.
        std::string why;
        if (!plat::web::WebPage::EngineAvailable(&why))
            GTEST_SKIP() << "the web engine cannot start here: " << why;
        window = std::make_shared<plat::ui::Window>(plat::ui::Rect {{0, 0}, {320, 240}});
        window->SetRootViewController(std::make_shared<plat::ui::ViewController>());
        window->MakeKeyAndVisible();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the window goes before the application it was
        // shown in is reset, and the base fixture goes last.
        window.reset();
        plat::ui::Application::Shared().Reset();
        CloudFixture::TearDown();
    }
    bool Has(const std::string& call) const { return std::find(listener.calls.begin(), listener.calls.end(), call) != listener.calls.end(); }
};

TEST_F(RichMediaViewTests, ABannerIsShownUntilItsDisplaysAreUsedUpAndItsPageReportsClicksStoreLinksAndCustomEvents)
{
    RichMediaView view(&listener, 10, 20, 320, 50, 1.0f);
    EXPECT_FALSE(view.show("banner_1")) << "nothing loaded";
    // The fragment fills its 320x50 with blue so that the pixel check further down has a known
    // colour to find. With adDisplayTimes at 2, the second show below is the last one this load
    // allows.
    view.load({{"type", "ad"}, {"adType", "banner"}, {"contentType", "inline-rich-media"}, {"richMediaStandard", "valmo"}, {"track", "true"},
        {"adDisplayTimes", "2"}, {"storeId", "42"}, {"content", "<div style='background:#0000ff;width:320px;height:50px'>ad</div>"}});
    EXPECT_TRUE(view.isLoading());
    // Loading ends in a later event, so the test has to pump until the view is ready. The listener
    // must then hold exactly one line, which shows that nothing was reported as displayed before
    // show().
    ASSERT_TRUE(PumpUntil([&] { return view.isReady(); }, std::chrono::seconds(60)));
    EXPECT_EQ((std::vector<std::string> {"state 3 "}), listener.calls);
    EXPECT_NE(std::string::npos, view.content.find("<body><div style")) << "a banner's fragment is not centred in a full page";

    listener.calls.clear();
    ASSERT_TRUE(view.show("banner_1"));
    // Showing reports the size first, then the state, then the display. The two spaces in
    // "displayed  banner_1" surround the ad's id, which these parameters do not give.
    EXPECT_EQ((std::vector<std::string> {"size 320x50 banner_1", "state 1 banner_1", "displayed  banner_1"}), listener.calls);
    EXPECT_FALSE(view.show("banner_1")) << "already visible";
    // Its picture is over the game where the placement puts it, in screen pixels: the page's
    // blue, and the game's own input outside it.
    {
        // Falls back to 1 when there is no main screen or its scale is not positive, because the
        // scale is a divisor below.
        const double s = plat::ui::Screen::Main() != nullptr && plat::ui::Screen::Main()->Scale() > 0 ? plat::ui::Screen::Main()->Scale() : 1.0;
        const plat::ScreenLayer& layer = view.webView->controller().screenLayer();
        EXPECT_FALSE(layer.modal) << "a banner leaves the game its input";
        ASSERT_TRUE(PumpUntil(
            [&] {
                // The picture arrives some time after show(), hence the wait. The size test comes
                // first so that an image still empty is not indexed. The pixel lies in the fifth
                // row from the bottom, ten from the right end: for 320x50 that is 45 * 320 + 310 =
                // 14710. The ad's text starts at the top left, away from it. The value is opaque
                // blue.
                const auto shown = plat::ScreenLayers::Shown();
                return shown.size() == 1 && shown[0].image->pixels.size() > 100 && shown[0].image->pixels[(shown[0].image->height - 5) * shown[0].image->width + shown[0].image->width - 10] == 0xFF0000FFu;
            },
            std::chrono::seconds(30)));
        const auto shown = plat::ScreenLayers::Shown();
        // The expected corner is the placement rounded down to whole points and taken back to
        // pixels. With a scale of 2, 10 stays 10 and 20 stays 20; with a scale of 3, 10 becomes 3
        // points or 9 pixels, and 20 becomes 6 points or 18 pixels.
        EXPECT_EQ(static_cast<int>(std::lround(std::floor(10 / s) * s)), shown[0].x);
        EXPECT_EQ(static_cast<int>(std::lround(std::floor(20 / s) * s)), shown[0].y);
        // The touch begins five pixels to the right of the banner, and false means that no layer
        // took it. The end sent afterwards closes that touch, so none stays open for later steps.
        EXPECT_FALSE(plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseBegan, shown[0].x + shown[0].width + 5, shown[0].y + 5)) << "outside the banner";
        plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseEnded, 0, 0);
    }

    // What the page reports.
    listener.calls.clear();
    struct Events : lang::analytics::Listener
    {
        std::vector<std::string> lines;
        // The lookup with at() throws if an event comes without its placement, so a missing one
        // cannot pass unnoticed.
        void onAnalyticsEvent(const lang::analytics::Event& event) override { lines.push_back(event.name + " " + event.parameters.at("placement")); }
    } events;
    // The listener is registered by address and lives on this test's stack, so it has to be
    // removed before the scope ends.
    lang::analytics::addListener(&events);
    WebView& web = *view.webView;
    view.onWebViewLinkClicked(web, "https://itunes.apple.com/app/id42");
    view.onWebViewLinkClicked(web, "https://shop.example/");
    view.onWebViewLinkClicked(web, "");
    view.onValmoTrackEvent(web, "click", "L1");
    view.onValmoTrackEvent(web, "custom", "spun_wheel");
    view.onValmoTrackEvent(web, "other", "x");
    view.onVideoEnded(web, "v9", 49.5f);
    lang::analytics::removeListener(&events);
    // The store link gives a click and then "store 42", the other link a click and then "open",
    // and the empty link nothing. Of the track events, "click" reaches this listener, "custom"
    // goes to analytics instead, and "other" is dropped. The video's 49.5 percent is rounded to
    // 50, where cutting it off would give 49, and the view then reports its shown state again.
    EXPECT_EQ((std::vector<std::string> {"click  banner_1", "store 42", "click  banner_1", "open https://shop.example/ banner_1",
                  "click L1 banner_1", "video 50 v9 banner_1", "state 1 banner_1"}),
        listener.calls);
    EXPECT_EQ((std::vector<std::string> {"spun_wheel banner_1"}), events.lines);

    listener.calls.clear();
    EXPECT_TRUE(view.hide("banner_1"));
    EXPECT_EQ((std::vector<std::string> {"size 0x0 banner_1", "state 0 banner_1"}), listener.calls);
    // This is display two of two. Being used up takes effect on the hide that follows, not on the
    // show itself, so the last display still runs its full course. The reset then destroys the web
    // view, and the reference "web" taken above must not be used from there on.
    ASSERT_TRUE(view.show("banner_1"));
    EXPECT_TRUE(view.hide("banner_1"));
    // The second display used it up: reset, and not shown again until loaded.
    EXPECT_FALSE(view.isReady());
    EXPECT_EQ(nullptr, view.webView);
    EXPECT_FALSE(view.show("banner_1"));
}

TEST_F(RichMediaViewTests, EachLoadKeepsItsPageOrWrapsItAndAnswersHideByItsKind)
{
    // The first two rows load this same text and differ only in richMediaStandard, so the standard
    // alone decides whether it is wrapped. A whole page is kept under "valmo", while the banner
    // test above shows that a mere fragment is wrapped under it.
    const std::string page = "<html><body>whole</body></html>";
    const struct
    {
        const char* what;
        View::Params params;
        std::string content;
        // What hide() has to answer. Both interstitial rows differ in their contentType:
        // "rich-media" refuses to be hidden and "image" agrees.
        bool hides;
    } cases[] = {
        {"a whole page of the maker's standard, unchanged",
            {{"adType", "banner"}, {"contentType", "inline-rich-media"}, {"richMediaStandard", "valmo"}, {"content", page}}, page, true},
        {"the same page as plain html, wrapped",
            {{"adType", "banner"}, {"contentType", "inline-rich-media"}, {"richMediaStandard", "html"}, {"content", page}},
            RichMediaView::generateHtmlPage(page, false), true},
        {"a page interstitial, which the game does not hide", {{"adType", "interstitial"}, {"contentType", "rich-media"}, {"content", "about:blank"}},
            "about:blank", false},
        {"an image interstitial, which it does", {{"adType", "interstitial"}, {"contentType", "image"}, {"content", "https://cdn/ad.png"}},
            "https://cdn/ad.png", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RichMediaView view(&listener, 0, 0, 320, 50, 1.0f);
        View::Params params = c.params;
        params["type"] = "ad";
        view.load(params);
        EXPECT_EQ(c.content, view.content);
        // Nothing has been shown at this point, so the answer follows from the kind of ad and not
        // from whether it is visible. The clear that follows drops whatever this call reported.
        EXPECT_EQ(c.hides, view.hide("spot"));
        // However often the page says it loaded, one load is reported once (readiness names no
        // placement).
        listener.calls.clear();
        ASSERT_NE(nullptr, view.webView);
        view.onWebViewPageLoaded(*view.webView, true);
        view.onWebViewPageLoaded(*view.webView, true);
        EXPECT_EQ((std::vector<std::string> {"state 3 "}), listener.calls);
    }
}

TEST_F(RichMediaViewTests, OnlyAStoreAddressWithTheAdsStoreIdOpensTheStoreAndACustomEventAlwaysNamesItsPlacement)
{
    // Two things are needed to open the store: an address on the store's host and a store id in
    // the ad. Rows two and three each lack one of them, and the link is then opened as an ordinary
    // address.
    const struct
    {
        const char* what;
        const char* storeId;
        const char* url;
        const char* call;
    } cases[] = {
        {"the store with a store id", "42", "https://itunes.apple.com/app/id42", "store 42"},
        {"another host with a store id", "42", "https://apps.example/app/id42", "open https://apps.example/app/id42 spot"},
        {"the store without a store id", nullptr, "https://itunes.apple.com/app/id42", "open https://itunes.apple.com/app/id42 spot"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RichMediaView view(&listener, 0, 0, 320, 50, 1.0f);
        View::Params params {{"type", "ad"}, {"adType", "banner"}, {"contentType", "rich-media"}, {"content", "about:blank"}};
        // A null leaves the parameter out entirely, which is a different input from an empty id.
        if (c.storeId)
            params["storeId"] = c.storeId;
        view.load(params);
        // The view is never shown here. This call is what gives it the placement name "spot" that
        // the "open" lines must end with.
        view.hide("spot");
        listener.calls.clear();
        view.onWebViewLinkClicked(*view.webView, c.url);
        // Here the list holds the link's own line alone. The banner test, which sets "track" and
        // shows its ad, expects a click line ahead of it.
        EXPECT_EQ((std::vector<std::string> {c.call}), listener.calls);
    }
    struct Events : lang::analytics::Listener
    {
        // Whole events are kept, so the check below compares the complete parameter map and an
        // additional parameter would fail it.
        std::vector<lang::analytics::Event> heard;
        void onAnalyticsEvent(const lang::analytics::Event& event) override { heard.push_back(event); }
    } events;
    RichMediaView view(&listener, 0, 0, 320, 50, 1.0f);
    view.load({{"type", "ad"}, {"adType", "banner"}, {"contentType", "rich-media"}, {"content", "about:blank"}});
    lang::analytics::addListener(&events);
    view.onValmoTrackEvent(*view.webView, "custom", "spun_wheel");
    lang::analytics::removeListener(&events);
    ASSERT_EQ(1u, events.heard.size());
    EXPECT_EQ("spun_wheel", events.heard[0].name);
    // This view was neither shown nor hidden, so it knows no placement. The key must be present
    // even so, with an empty value.
    EXPECT_EQ((std::map<std::string, std::string> {{"placement", ""}}), events.heard[0].parameters);
}

TEST_F(RichMediaViewTests, TheFactoryPicksEachAdsViewAndSizesRichMediaByThePlacementOrTheAd)
{
    // The switch is static and so applies to views made from here on, not to one object. The table
    // needs it on, and the end of the test turns it off to see creation refused.
    WebView::setDisplayAvailable(true);
    core::AsyncServiceBase service("AdsFactoryTest");
    auto cache = std::make_shared<ContentCache>(service, "factoryCache", 1048576);
    mln::testing::ScriptedVideoController::Installed screens;
    // An ad's own size is multiplied by this scale and rounded. With a scale of 2, the 320x50
    // banner becomes 640x100, and centred on (500, 300) its corner is at (180, 250).
    const float d = utils::getDisplayScale();
    // For the image banner the mere presence of a renderer turns the choice from "rich-media" to
    // "native". The video row has one as well and keeps its own type.
    const Ads::RendererHandler renderer = [](const std::string&, const std::string&, const std::vector<uint8_t>&) { return true; };
    using P = View::Params;
    const P banner = {{"type", "ad"}, {"adType", "banner"}, {"contentType", "image"}, {"content", "x"}, {"width", "320"}, {"height", "50"}};
    // An ex of -1 marks a row where viewType() names "rich-media" but no view may be made. That
    // covers a banner without any size and one whose width is "320px", which is refused rather
    // than read as 320. The interstitial needs no size and gets a rectangle of zeros.
    const struct
    {
        const char* name;
        P params;
        bool withRenderer;
        // The placement. With a width and height of 0, x and y are the point the banner is centred
        // on; with a size given, they are its corner and the size is used as it stands.
        int x, y, w, h;
        const char* type;
        // Expected rich-media rectangle and scale, when one is made.
        int ex, ey, ew, eh;
        // The smaller ratio wins, so the ad fits in both directions: 320x50 in 480x100 gives 1.5
        // across and 2 down, hence 1.5.
        float scale;
    } cases[] = {
        {"image banner with a renderer", banner, true, 0, 0, 0, 0, "native", 0, 0, 0, 0, 0},
        {"image banner centred on its point", banner, false, 500, 300, 0, 0, "rich-media", 500 - static_cast<int>(std::lround(320 * d)) / 2,
            300 - static_cast<int>(std::lround(50 * d)) / 2, static_cast<int>(std::lround(320 * d)), static_cast<int>(std::lround(50 * d)), 1.0f},
        // A point at the end of what an int holds: the edge stops there.
        {"image banner centred below the top", banner, false, 500, INT_MIN, 0, 0, "rich-media", 500 - static_cast<int>(std::lround(320 * d)) / 2,
            INT_MIN, static_cast<int>(std::lround(320 * d)), static_cast<int>(std::lround(50 * d)), 1.0f},
        {"image banner scaled into its placement", banner, false, 0, 0, 480, 100, "rich-media", 0, 0, 480, 100, std::min(480.0f / 320, 100.0f / 50)},
        {"rich-media interstitial", {{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "rich-media"}, {"content", "x"}}, false, 0, 0, 0, 0,
            "rich-media", 0, 0, 0, 0, 1.0f},
        {"banner without a size", {{"type", "ad"}, {"adType", "banner"}, {"contentType", "image"}, {"content", "x"}}, false, 0, 0, 0, 0, "rich-media",
            -1, 0, 0, 0, 0},
        {"width with letters", {{"type", "ad"}, {"adType", "banner"}, {"contentType", "image"}, {"width", "320px"}, {"height", "50"}}, false, 5, 5, 0, 0,
            "rich-media", -1, 0, 0, 0, 0},
        {"vast interstitial", {{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "vast"}, {"content", "x"}}, false, 0, 0, 0, 0, "vast", 0, 0, 0,
            0, 0},
        {"video interstitial", {{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "video"}, {"content", "x"}}, true, 0, 0, 0, 0, "video", 0, 0,
            0, 0, 0},
        {"network interstitial", {{"type", "otherSDK"}, {"adType", "interstitial"}, {"sdkConfig", "[]"}}, true, 0, 0, 0, 0, "sdk", 0, 0, 0, 0, 0},
        {"not an ad", {{"type", "house"}, {"adType", "banner"}, {"contentType", "image"}}, true, 0, 0, 0, 0, "unknown", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        Ad ad;
        ad.params = c.params;
        if (c.withRenderer)
            ad.renderer = renderer;
        ad.x = c.x;
        ad.y = c.y;
        ad.width = c.w;
        ad.height = c.h;
        EXPECT_EQ(c.type, viewType(ad)) << c.name;
        const std::shared_ptr<View> view = createView(service, "p", &listener, ad, nullptr, cache);
        // The type picks the class to look for by dynamic_cast. Rows marked -1 and the "unknown"
        // row fall through to the last branch, where the view must be null.
        const std::string type = c.type;
        if (type == "native")
            EXPECT_NE(nullptr, dynamic_cast<RendererView*>(view.get())) << c.name;
        else if (type == "sdk")
            EXPECT_NE(nullptr, dynamic_cast<AdsSdkView*>(view.get())) << c.name;
        else if (type == "vast" || type == "video")
            EXPECT_NE(nullptr, dynamic_cast<VideoView*>(view.get())) << c.name;
        else if (type == "rich-media" && c.ex >= 0)
        {
            auto* rich = dynamic_cast<RichMediaView*>(view.get());
            ASSERT_NE(nullptr, rich) << c.name;
            EXPECT_EQ(c.ex, rich->x) << c.name;
            EXPECT_EQ(c.ey, rich->y) << c.name;
            EXPECT_EQ(c.ew, rich->width) << c.name;
            EXPECT_EQ(c.eh, rich->height) << c.name;
            EXPECT_FLOAT_EQ(c.scale, rich->scale) << c.name;
        }
        else
            EXPECT_EQ(nullptr, view) << c.name;
    }
    EXPECT_TRUE(Logged("Failed to create view for p"));
    // Where nothing shows the pages, web ads get no view.
    WebView::setDisplayAvailable(false);
    Ad interstitial;
    interstitial.params = {{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "rich-media"}, {"content", "x"}};
    // The type is still named with the display off; it is the creation that refuses. The placement
    // "unseen" differs from the table's "p", so the logged line cannot come from an earlier row.
    EXPECT_EQ("rich-media", viewType(interstitial));
    EXPECT_EQ(nullptr, createView(service, "unseen", &listener, interstitial, nullptr, cache));
    EXPECT_TRUE(Logged("Failed to create view for unseen"));
    service.onShutdown();
    service.stopHttp();
}
}
}
