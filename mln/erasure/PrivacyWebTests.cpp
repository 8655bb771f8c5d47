#include "mln/erasure/PrivacyWeb.h"

#include "Platform/Core/OpenURL.h"
#include "Platform/Core/ScreenLayers.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/Window.h"
#include "Platform/WebView/WebPage.h"
#include "mln/ads/WebView.h"
#include "mln/ads/WebViewController.h"
#include "Tessel/lang/Analytics.h"
#include "mln/core/Platform.h"
#include "mln/core/Utils.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"

namespace mln
{
namespace
{
std::vector<std::string> s_Opened;
bool RecordOpen(const char* url)
{
    s_Opened.push_back(url != nullptr ? url : "(null)");
    return true;
}

struct PrivacyEvents : lang::analytics::Listener
{
    std::vector<std::map<std::string, std::string>> heard;
    void onAnalyticsEvent(const lang::analytics::Event& event) override
    {
        if (event.name == "gdpr_api")
            heard.push_back(event.parameters);
    }
};

class PrivacyWebTests : public testing::CloudFixture
{
protected:
    std::shared_ptr<Session> session;
    PrivacyEvents events;
    plat::URLOpener openerBefore = nullptr;

    void SetUp() override
    {
        CloudFixture::SetUp();
        session = std::make_shared<Session>(Parameters());
        bool done = false;
        session->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        ASSERT_FALSE(session->getAccessTokenString().empty());
        openerBefore = plat::SetURLOpener(&RecordOpen);
        s_Opened.clear();
        lang::analytics::addListener(&events);
    }
    void TearDown() override
    {
        lang::analytics::removeListener(&events);
        plat::SetURLOpener(openerBefore);
        session.reset();
        CloudFixture::TearDown();
    }
    std::string Page(const std::string& base, const std::string& locale) const
    {
        return base + "/privacyweb/index.html?token=" + Utils::URLEncode(session->getAccessTokenString()) + "&appId=" + Utils::URLEncode(backend.ClientId()) +
               "&locale=" + locale;
    }
};

TEST_F(PrivacyWebTests, ThePageOpensWithTheSessionsTokenClientAndLocaleAndTheCallersPairsInKeyOrder)
{
    PrivacyWeb::open(session, "en GB", {{"b", "2 2"}, {"a", "1"}});
    PrivacyWeb::openCustom(session, "de", "", {});
    PrivacyWeb::openCustom(session, "fr", "http://privacy.example/", {{"k", "v"}});
    PrivacyWeb::open(session, "");
    const std::string device = Utils::URLEncode(core::l10n::getDeviceLocale());
    EXPECT_EQ((std::vector<std::string> {Page(backend.ServerUrl(), "en%20GB") + "&a=1&b=2%202", Page(backend.ServerUrl(), "de"),
                  Page("http://privacy.example/", "fr") + "&k=v", Page(backend.ServerUrl(), device)}),
        s_Opened);
    ASSERT_EQ(4u, events.heard.size());
    EXPECT_EQ((std::map<std::string, std::string> {{"gdpr_event", "privacy_web_opened"}, {"locale", "en GB"}}), events.heard[0]);
    EXPECT_EQ("", events.heard[3].at("locale"));
    // The log names the page but never the token.
    EXPECT_TRUE(Logged("Opening URL = " + backend.ServerUrl() + "/privacyweb/index.html?token="));
    for (const std::string& line : log.messages())
        EXPECT_EQ(std::string::npos, line.find(Utils::URLEncode(session->getAccessTokenString()))) << line;
}

// Over the local backend, whose privacy page reads the account of the token; the game shows
// native views over its frames.
class PrivacyPageTests : public testing::CloudFixture
{
protected:
    PrivacyPageTests()
        : CloudFixture(plat::testing::CloudServicesFake::Mode::Process)
    {
    }
    std::shared_ptr<Session> session;
    std::shared_ptr<plat::ui::Window> window;
    plat::URLOpener openerBefore = nullptr;

    void SetUp() override
    {
        CloudFixture::SetUp();
        std::string why;
        if (!plat::web::WebPage::EngineAvailable(&why))
            GTEST_SKIP() << "the web engine cannot start here: " << why;
        session = std::make_shared<Session>(Parameters());
        bool done = false;
        session->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        ASSERT_FALSE(session->getAccountId().empty());
        window = std::make_shared<plat::ui::Window>(plat::ui::Rect {{0, 0}, {320, 240}});
        window->SetRootViewController(std::make_shared<plat::ui::ViewController>());
        window->MakeKeyAndVisible();
        ads::WebView::setDisplayAvailable(true);
        openerBefore = plat::SetURLOpener(&RecordOpen);
        s_Opened.clear();
    }
    void TearDown() override
    {
        plat::SetURLOpener(openerBefore);
        ads::WebView::setDisplayAvailable(false);
        window.reset();
        plat::ui::Application::Shared().Reset();
        session.reset();
        CloudFixture::TearDown();
    }
    // The top-most picture over the game, or null.
    static std::shared_ptr<const plat::LayerImage> Picture()
    {
        const auto shown = plat::ScreenLayers::Shown();
        return shown.empty() ? nullptr : shown.back().image;
    }
};

TEST_F(PrivacyPageTests, ThePageOfThePlayersAccountOpensOverTheGameInItsWebViewAndItsCloseButtonTakesItAway)
{
    PrivacyWeb::open(session, "de");
    EXPECT_TRUE(s_Opened.empty()) << "not in the system browser";
    ads::SignetWebViewController* page = PrivacyWeb::shownPage();
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(page->visible());
    EXPECT_TRUE(page->screenLayer().modal) << "the game underneath hears nothing while it is open";
    // The page's picture: the backend's page of a signed-in account is green.
    ASSERT_TRUE(PumpUntil(
        [&] {
            const auto picture = Picture();
            return picture && picture->height > 10 && picture->pixels[size_t(picture->height - 5) * picture->width + 5] == 0xFF14532Du;
        },
        std::chrono::seconds(60)));
    std::string shown;
    bool done = false;
    page->page().RunScript("document.getElementById('player').textContent + ' ' + document.getElementById('locale').textContent",
        [&](bool, const std::string& result) {
            shown = result;
            done = true;
        });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(session->getAccountId() + " de", shown);
    // The player clicks the close button where it is drawn.
    ASSERT_TRUE(page->closeButtonShown());
    const double s = plat::ui::Screen::Main()->Scale() > 0 ? plat::ui::Screen::Main()->Scale() : 1.0;
    const plat::ui::Rect button = page->closeButton()->Frame();
    const double x = (button.origin.x + button.size.width / 2) * s, y = (button.origin.y + button.size.height / 2) * s;
    const uint32_t drawn = Picture()->pixels[size_t(y) * Picture()->width + size_t(x)];
    EXPECT_NE(0xFF14532Du, drawn) << "the close control is on the picture";
    EXPECT_TRUE(plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseBegan, x, y));
    EXPECT_TRUE(plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseEnded, x, y));
    EXPECT_TRUE(plat::ScreenLayers::Shown().empty());
    ASSERT_TRUE(PumpUntil([&] { return PrivacyWeb::shownPage() == nullptr; }));
}

TEST_F(PrivacyPageTests, WithoutAScreenForNativeViewsThePageOpensInTheSystemBrowser)
{
    ads::WebView::setDisplayAvailable(false);
    PrivacyWeb::open(session, "de");
    EXPECT_EQ(nullptr, PrivacyWeb::shownPage());
    ASSERT_EQ(1u, s_Opened.size());
    EXPECT_NE(std::string::npos, s_Opened[0].find("/privacyweb/index.html?token="));
}
}
}
