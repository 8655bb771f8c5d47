#include "mln/ads/VideoTesting.h"
#include "mln/ads/WebView.h"
#include "mln/ads/WebViewController.h"

#include "Platform/UI/Application.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Window.h"
#include "mln/session/CloudTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mln::ads
{
namespace
{
// Records every listener call as one line.
struct Calls : WebView::Listener
{
    std::vector<std::string> lines;
    void onWebViewPageLoaded(WebView&, bool ok) override { lines.push_back(ok ? "loaded" : "load failed"); }
    void onWebViewLinkClicked(WebView&, const std::string& url) override { lines.push_back("link " + url); }
    void onValmoTrackEvent(WebView&, const std::string& type, const std::string& id) override { lines.push_back("track " + type + " " + id); }
    void onVideoEnded(WebView&, const std::string& id, float percent) override { lines.push_back("video ended " + id + " " + std::to_string(percent)); }
    void onVideoStarted(WebView&) override { lines.push_back("video started"); }
    void onAppStoreOpened(WebView&, const std::string& id) override { lines.push_back("app store " + id); }
    void onWebViewExpanded(WebView&) override { lines.push_back("expanded"); }
    void onWebViewCollapsed(WebView&) override { lines.push_back("collapsed"); }
    void onWebViewHidden(WebView&) override { lines.push_back("hidden"); }
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

class WebViewTests : public testing::CloudFixture
{
protected:
    std::shared_ptr<plat::ui::Window> window;

    void SetUp() override
    {
        CloudFixture::SetUp();
        std::string why;
        if (!plat::web::WebPage::EngineAvailable(&why))
            GTEST_SKIP() << "the web engine cannot start here: " << why;
        window = std::make_shared<plat::ui::Window>(plat::ui::Rect {{0, 0}, {320, 240}});
        window->SetRootViewController(std::make_shared<plat::ui::ViewController>());
        window->MakeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        plat::ui::Application::Shared().Reset();
        CloudFixture::TearDown();
    }
    // The script's result, waited for.
    std::string Run(WebView& view, const std::string& script)
    {
        std::string result;
        bool done = false;
        view.controller().page().RunScript(script, [&](bool, const std::string& text) {
            result = text;
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }, std::chrono::seconds(60)));
        return result;
    }
    static uint32_t Centre(WebView& view)
    {
        const plat::web::WebFrame frame = view.controller().page().LatestFrame();
        return frame.width == 0 ? 0 : frame.Pixel(frame.width / 2, frame.height / 2);
    }
};

TEST_F(WebViewTests, TheMakersBridgeReachesTheListenerAndAFullScreenPageShowsWithItsCloseButtonAndHearsItIsVisible)
{
    Calls calls;
    WebView view("valmo");
    view.setListener(&calls);
    view.setListener(nullptr);
    view.loadHTML("<html><body style='margin:0;background:#00ff00'><script>"
                  "Valmo.Platform.WebView.onVisibilityChanged = function(v) { document.title = 'visible:' + v; };"
                  "Valmo.Vantor.Ads.trackImpression('A1'); Valmo.Vantor.Ads.trackClick('L%201'); Valmo.Vantor.Ads.openAppStore('123');"
                  "Valmo.Vantor.Ads.trackCustom('c9');"
                  "</script></body></html>");
    ASSERT_TRUE(PumpUntil([&] { return calls.has("loaded") && calls.has("track custom c9") && Centre(view) == 0xff00ff00u; },
        std::chrono::seconds(60)))
        << std::hex << Centre(view);
    EXPECT_TRUE(calls.has("track impression A1"));
    EXPECT_TRUE(calls.has("track click L 1")) << "the id is percent-decoded";
    EXPECT_TRUE(calls.has("app store 123"));
    EXPECT_EQ(1, std::count(calls.lines.begin(), calls.lines.end(), "loaded"));

    view.show();
    SignetWebViewController& controller = view.controller();
    EXPECT_EQ(&controller, window->RootViewController()->PresentedViewController());
    EXPECT_TRUE(controller.visible());
    ASSERT_TRUE(controller.closeButtonShown()) << "no delay: the close button is there at once";
    EXPECT_EQ("ads_close", controller.closeButton()->normalImage);
    EXPECT_EQ("ads_close_down", controller.closeButton()->highlightedImage);
    ASSERT_TRUE(PumpUntil([&] { return Run(view, "document.title") == "visible:true"; }, std::chrono::seconds(60)));

    // The page closes itself: hidden, and it hears it.
    view.controller().page().RunScript("Valmo.Vantor.Ads.close()");
    ASSERT_TRUE(PumpUntil([&] { return calls.has("hidden"); }, std::chrono::seconds(60)));
    EXPECT_EQ(nullptr, window->RootViewController()->PresentedViewController());
    EXPECT_FALSE(controller.visible());
    EXPECT_EQ("visible:false", Run(view, "document.title"));
    // Hidden again while not shown: at once.
    calls.lines.clear();
    view.hide(true);
    EXPECT_EQ((std::vector<std::string> {"hidden"}), calls.lines);
}

TEST_F(WebViewTests, APlainPageIsNotBridgedItsTappedLinksGoToTheListenerAndItsScriptCannotSendItOutOfTheWeb)
{
    Calls calls;
    WebView view("html");
    view.setListener(&calls);
    view.loadHTML("<html><body style='margin:0'><a href='https://shop.example/item' style='display:block;width:100%;height:2000px;"
                  "background:#0000ff'>buy</a><iframe src='js-call:track?type=click&id=L1'></iframe></body></html>");
    ASSERT_TRUE(PumpUntil([&] { return calls.has("loaded") && Centre(view) == 0xff0000ffu; }, std::chrono::seconds(60)));
    const plat::web::WebFrame frame = view.controller().page().LatestFrame();
    view.controller().page().PointerButton(static_cast<int>(frame.width / 2), static_cast<int>(frame.height / 2), true);
    view.controller().page().PointerButton(static_cast<int>(frame.width / 2), static_cast<int>(frame.height / 2), false);
    ASSERT_TRUE(PumpUntil([&] { return calls.has("link https://shop.example/item"); }, std::chrono::seconds(60)));
    for (const std::string& line : calls.lines)
        EXPECT_EQ(std::string::npos, line.find("track")) << line;

    // Sent by its script to an app's scheme, the page is stopped; a local file the engine
    // itself never loads from a page.
    view.controller().page().RunScript("location.href = 'intent://evil.example/x'");
    ASSERT_TRUE(PumpUntil([&] { return Logged("Refused navigation of the page to intent://evil.example/x"); }, std::chrono::seconds(60)));
    view.controller().page().RunScript("location.href = 'file:///etc/passwd'");
    EXPECT_EQ("https://shop.example/item", Run(view, "document.querySelector('a').href"));
    EXPECT_EQ(0xff0000ffu, Centre(view));
    EXPECT_TRUE(view.controller().decidePolicyForRequest("https://cdn.example/next.html", false)) << "the page's own script may load the web";
    EXPECT_FALSE(view.controller().decidePolicyForRequest("valmo://shop", false));
}

// The addresses a web view is told to open come from outside: only the web's (and pages given
// whole) are opened.
TEST_F(WebViewTests, AnAddressOutsideTheWebIsNeverOpenedAndFailsTheLoad)
{
    backend.SetAdContent("page.html", "<html><body>ad</body></html>");
    const struct
    {
        std::string address;
        bool loads;
    } cases[] = {{backend.ServerUrl() + "/adcontent/page.html", true}, {"data:text/html,%3Cbody%3Ead%3C/body%3E", true},
        {"/etc/hostname", false}, {"file:///etc/hostname", false},
        {"javascript:document.title='x'", false}, {"intent://evil.example/x", false}, {"not an address", false}};
    for (const auto& c : cases)
    {
        Calls calls;
        WebView view("html");
        view.setListener(&calls);
        view.load(c.address);
        ASSERT_TRUE(PumpUntil([&] { return !calls.lines.empty(); }, std::chrono::seconds(60))) << c.address;
        EXPECT_EQ(std::vector<std::string> {c.loads ? "loaded" : "load failed"}, calls.lines) << c.address;
        if (!c.loads)
        {
            EXPECT_TRUE(Logged("webView didFailLoadOrNavigation: ") && Logged(c.address)) << c.address;
        }
    }
}

// A video a page asks for is played only from the web.
TEST_F(WebViewTests, APagesVideoIsPlayedOnlyFromTheWeb)
{
    mln::testing::ScriptedVideoController::Installed screens;
    const struct
    {
        const char* url;
        bool played;
    } cases[] = {{"%2Fetc%2Fhostname", false}, {"file%3A%2F%2F%2Fetc%2Fhostname", false}, {"javascript%3Ax", false}, {"rtsp%3A%2F%2Fcdn%2Fv.mp4", false},
        {"https%3A%2F%2Fcdn.example%2Fv.mp4", true}};
    for (const auto& c : cases)
    {
        WebView view("mraid");
        view.controller().mraidProcessCommand(std::string("playVideo?url=") + c.url);
        EXPECT_EQ(c.played, view.controller().videoPlaying()) << c.url;
    }
    EXPECT_TRUE(Logged("Refused video address of another scheme: /etc/hostname"));
}

TEST_F(WebViewTests, UiPropertiesSetTheCloseButtonsDelayClosingScrollingAnimationAndAutoHide)
{
    const struct
    {
        const char* json;
        int animation;
        double closeDelay;
        bool closable;
        bool scrollable;
        double autoHide;
    } cases[] = {{"", 0, 0, true, false, 0}, {"{\"minViewTimeSeconds\": 5}", 0, 5, true, false, 0},
        {"{\"userClosable\": false, \"animation\": \"fade\"}", 1, 0, false, false, 0}, {"{\"scrollable\": false}", 0, 0, true, true, 0},
        {"{\"autoHideSeconds\": 10, \"animation\": \"none\"}", 3, 0, true, false, 10}, {"{\"animation\": \"fade-in\"}", 2, 0, true, false, 0},
        {"{\"animation\": \"spin\"}", 0, 0, true, false, 0}, {"{\"minViewTimeSeconds\": 3, \"userClosable\": \"no\"}", 0, 3, true, false, 0}};
    for (const auto& c : cases)
    {
        WebView view("valmo");
        view.setUIProperties(c.json);
        const SignetWebViewController& controller = view.controller();
        EXPECT_EQ(c.animation, controller.animation()) << c.json;
        EXPECT_EQ(c.closeDelay, controller.closeButtonTimeoutSeconds()) << c.json;
        EXPECT_EQ(c.closable, controller.closable()) << c.json;
        EXPECT_EQ(c.scrollable, controller.scrollable()) << c.json;
        EXPECT_EQ(c.autoHide, controller.hideTimeoutSeconds()) << c.json;
    }
    EXPECT_TRUE(Logged("Failed to read properties")) << "a value of the wrong type is logged; what came before stays";

    // The close button waits out its delay; an unclosable page shows none.
    Calls calls;
    {
        WebView view("valmo");
        view.setListener(&calls);
        view.setUIProperties("{\"minViewTimeSeconds\": 1}");
        view.show();
        EXPECT_FALSE(view.controller().closeButtonShown());
        EXPECT_TRUE(view.controller().closeButtonTimerRunning());
        ASSERT_TRUE(PumpUntil([&] { return view.controller().closeButtonShown(); }, std::chrono::seconds(10)));
        // Top right on a phone: 50 points square.
        const plat::ui::Rect frame = view.controller().closeButton()->Frame();
        EXPECT_EQ(50.0, frame.size.width);
        EXPECT_EQ(view.controller().getSafeBounds().size.width - 50.0, frame.origin.x);
        EXPECT_EQ(0.0, frame.origin.y);
        view.controller().onCloseClicked();
        EXPECT_TRUE(calls.has("hidden"));
    }
    {
        WebView view("valmo");
        view.setUIProperties("{\"userClosable\": false}");
        view.show();
        EXPECT_FALSE(view.controller().closeButtonShown());
        EXPECT_FALSE(view.controller().closeButtonTimerRunning());
        view.hide(false);
    }
    // Auto-hide dismisses after its delay, unless the user taps the page first.
    calls.lines.clear();
    {
        WebView view("valmo");
        view.setListener(&calls);
        view.setUIProperties("{\"autoHideSeconds\": 1}");
        view.show();
        EXPECT_TRUE(view.controller().hideTimerRunning());
        view.controller().handleTap();
        PumpFor(std::chrono::milliseconds(1500));
        EXPECT_TRUE(view.controller().visible());
        EXPECT_TRUE(calls.lines.empty());
        view.hide(false);
        view.show();
        ASSERT_TRUE(PumpUntil([&] { return calls.lines.size() == 2; }, std::chrono::seconds(10)));
        EXPECT_FALSE(view.controller().visible());
    }
}

TEST_F(WebViewTests, AnInlinePageTakesItsRectangleInPointsAndIsAddedToAndRemovedFromTheGamesView)
{
    Calls calls;
    WebView view("html");
    view.setListener(&calls);
    view.setGeometry(20, 41, 200, 100);
    SignetWebViewController& controller = view.controller();
    EXPECT_FALSE(controller.fullScreen());
    EXPECT_FALSE(controller.closable());
    const plat::ui::Rect frame = controller.GetView()->Frame();
    const double s = plat::ui::Screen::Main()->Scale();
    EXPECT_EQ(std::floor(20 / s), frame.origin.x);
    EXPECT_EQ(std::floor(41 / s), frame.origin.y);
    EXPECT_EQ(std::ceil(220 / s) - std::floor(20 / s), frame.size.width);
    view.loadHTML("<html><body style='margin:0;background:#ff00ff'></body></html>");
    ASSERT_TRUE(PumpUntil([&] {
        const plat::web::WebFrame page = controller.page().LatestFrame();
        return calls.has("loaded") && page.width == 200 && page.height == 100 && Centre(view) == 0xffff00ffu;
    },
        std::chrono::seconds(60)));
    view.show();
    EXPECT_EQ(window->RootViewController()->GetView(), controller.GetView()->Superview());
    EXPECT_EQ(nullptr, window->RootViewController()->PresentedViewController());
    EXPECT_FALSE(controller.closeButtonShown());
    view.hide(true);
    EXPECT_EQ(nullptr, controller.GetView()->Superview());
    EXPECT_TRUE(calls.has("hidden"));
}
}
}

namespace mln::ads
{
namespace
{
TEST_F(WebViewTests, AnMraidCreativeExpandsResizesOpensAndClosesAndHearsItsStateSizeAndVisibility)
{
    Calls calls;
    WebView view("mraid");
    view.setListener(&calls);
    view.setGeometry(0, 0, 320, 50);
    view.loadHTML("<html><body style='margin:0;background:#ffff00'><script>"
                  "var seen = []; var early = mraid.getState();"
                  "mraid.addEventListener('ready', function() { seen.push('ready:' + mraid.getState() + ':' + mraid.getPlacementType()); });"
                  "mraid.addEventListener('stateChange', function(s) { seen.push('state:' + s); });"
                  "mraid.addEventListener('viewableChange', function(v) { seen.push('viewable:' + v); });"
                  "mraid.addEventListener('error', function(m, a) { seen.push('error:' + a + ':' + m); });"
                  "</script></body></html>");
    ASSERT_TRUE(PumpUntil([&] { return calls.has("loaded"); }, std::chrono::seconds(60)));
    SignetWebViewController& controller = view.controller();
    EXPECT_EQ(SignetWebViewController::MRAID_DEFAULT, controller.mraid().state);
    EXPECT_EQ("loading", Run(view, "early"));
    const plat::ui::Size screen = SignetWebViewController::mainScreenSize();
    EXPECT_EQ(std::to_string(static_cast<int>(screen.width)) + "x" + std::to_string(static_cast<int>(screen.height)),
        Run(view, "mraid.getScreenSize().width + 'x' + mraid.getScreenSize().height"));
    EXPECT_EQ("ready:default:inline", Run(view, "seen.join(',')"));

    view.show();
    ASSERT_TRUE(PumpUntil([&] { return Run(view, "String(mraid.isViewable())") == "true"; }, std::chrono::seconds(60)));

    // One-part expansion: over the game's view, half-transparent, with the close button.
    view.controller().page().RunScript("mraid.expand()");
    ASSERT_TRUE(PumpUntil([&] { return calls.has("expanded"); }, std::chrono::seconds(60)));
    EXPECT_EQ(SignetWebViewController::MRAID_EXPANDED, controller.mraid().state);
    EXPECT_EQ(2, controller.background());
    EXPECT_EQ(window->RootViewController()->GetView()->Bounds(), controller.GetView()->Frame());
    EXPECT_TRUE(controller.closeButtonShown());
    EXPECT_EQ("expanded", Run(view, "mraid.getState()"));
    view.controller().page().RunScript("mraid.expand()");
    // The page's close collapses it back to its banner.
    view.controller().page().RunScript("mraid.close()");
    ASSERT_TRUE(PumpUntil([&] { return calls.has("collapsed"); }, std::chrono::seconds(60)));
    EXPECT_EQ(SignetWebViewController::MRAID_DEFAULT, controller.mraid().state);
    EXPECT_EQ(0, controller.background());
    EXPECT_FALSE(controller.closeButtonShown());

    // Resize: refused before its properties, clamped to the screen, with an invisible close region.
    view.controller().page().RunScript("mraid.resize(); mraid.setResizeProperties({width: 40, height: 60});"
                                       "mraid.setResizeProperties({width: 5000, height: 60, offsetX: 100, offsetY: 0, allowOffscreen: false,"
                                       " customClosePosition: 'bottom-left'}); mraid.resize();");
    ASSERT_TRUE(PumpUntil([&] { return controller.mraid().state == SignetWebViewController::MRAID_RESIZED; }, std::chrono::seconds(60)));
    const plat::ui::Rect resized = controller.GetView()->Frame();
    EXPECT_EQ(0.0, resized.origin.x);
    EXPECT_EQ(static_cast<double>(static_cast<int>(screen.width)), resized.size.width);
    EXPECT_EQ(60.0, resized.size.height);
    ASSERT_TRUE(controller.closeButtonShown());
    EXPECT_TRUE(controller.closeButton()->normalImage.empty());
    EXPECT_EQ(0.0, controller.closeButton()->Frame().origin.x);
    EXPECT_EQ(60.0 - controller.closeButton()->Frame().size.height, controller.closeButton()->Frame().origin.y);
    // The page's numbers are read as C's intValue reads them: leading digits, saturating.
    const struct
    {
        const char* height;
        double resizedTo;
    } heights[] = {{"4294967297", static_cast<double>(static_cast<int>(screen.height))}, {"-4294967297", 1.0}, {"70px", 70.0},
        {" 80", 80.0}, {"tall", 1.0}};
    for (const auto& h : heights)
    {
        controller.mraidProcessCommand(std::string("resize?width=40&height=") + h.height +
                                       "&offsetX=0&offsetY=0&customClosePosition=top-right&allowOffscreen=false");
        EXPECT_EQ(h.resizedTo, controller.GetView()->Frame().size.height) << h.height;
        EXPECT_EQ(40.0, controller.GetView()->Frame().size.width) << h.height;
    }

    // Open: the link goes to the listener.
    view.controller().page().RunScript("mraid.open('https://shop.example/a b'); mraid.open('');");
    ASSERT_TRUE(PumpUntil([&] { return calls.has("link https://shop.example/a b"); }, std::chrono::seconds(60)));

    // Close from a resized state hides the ad.
    view.controller().page().RunScript("mraid.close()");
    ASSERT_TRUE(PumpUntil([&] { return calls.has("hidden"); }, std::chrono::seconds(60)));
    EXPECT_EQ(SignetWebViewController::MRAID_HIDDEN, controller.mraid().state);
    // Each of the five resizes by command above is heard as well.
    EXPECT_EQ("viewable:true,state:expanded,state:default,state:resized,state:resized,state:resized,state:resized,state:resized,state:resized,"
              "state:hidden,viewable:false",
        Run(view, "seen.filter(function(s) { return s.indexOf('error') != 0 && s.indexOf('ready') != 0; }).join(',')"));
    EXPECT_EQ("error:expand:Ad is already expanded,error:resize:Resize properties are not set,"
              "error:setResizeProperties:Value of property width<40> is not valid type.,error:open:URL is required.",
        Run(view, "seen.filter(function(s) { return s.indexOf('error') == 0; }).join(',')"));
}

TEST_F(WebViewTests, AnMraidExpansionWithAnAddressShowsItsSecondPartFullScreenAndItsCloseReturnsTheBanner)
{
    Calls calls;
    WebView view("mraid");
    view.setListener(&calls);
    view.setGeometry(0, 0, 320, 50);
    view.loadHTML("<html><body style='margin:0;background:#ffff00'></body></html>");
    ASSERT_TRUE(PumpUntil([&] { return calls.has("loaded"); }, std::chrono::seconds(60)));
    view.show();
    view.controller().page().RunScript("mraid.expand('data:text/html,' + encodeURIComponent('<body style=\"margin:0;background:#00ffff\"></body>'))");
    ASSERT_TRUE(PumpUntil([&] { return calls.has("expanded"); }, std::chrono::seconds(60)));
    auto* second = dynamic_cast<SignetWebViewController*>(window->RootViewController()->PresentedViewController());
    ASSERT_NE(nullptr, second);
    ASSERT_TRUE(PumpUntil([&] { return second->mraid().state == SignetWebViewController::MRAID_EXPANDED; }, std::chrono::seconds(60)));
    EXPECT_TRUE(second->mraid().secondPart);
    EXPECT_TRUE(second->closeButtonShown());
    ASSERT_TRUE(PumpUntil([&] {
        const plat::web::WebFrame frame = second->page().LatestFrame();
        return frame.width != 0 && frame.Pixel(frame.width / 2, frame.height / 2) == 0xff00ffffu;
    },
        std::chrono::seconds(60)));
    second->onCloseClicked();
    EXPECT_TRUE(calls.has("collapsed"));
    EXPECT_EQ(nullptr, window->RootViewController()->PresentedViewController());
    EXPECT_EQ(SignetWebViewController::MRAID_DEFAULT, view.controller().mraid().state);
    // An interstitial does not expand.
    WebView interstitial("mraid");
    interstitial.controller().mraidHandleExpand({});
    EXPECT_NE(SignetWebViewController::MRAID_EXPANDED, interstitial.controller().mraid().state);
}
}
}
