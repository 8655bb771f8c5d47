#include "mln/erasure/PrivacyWeb.h"

#include "Platform/Core/OpenURL.h"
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
}
}
