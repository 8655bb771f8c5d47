#include "mln/erasure/PrivacyWeb.h"

#include "Tessel/lang/Analytics.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/Format.h"
#include "Tessel/pf/Launcher.h"
#include "mln/ads/AdsUtils.h"
#include "mln/ads/WebView.h"
#include "mln/ads/WebViewController.h"
#include "mln/core/Logging.h"
#include "mln/core/Platform.h"
#include "mln/core/Utils.h"
#include "mln/session/IdentitySessionBase.h"
#include "mln/session/IdentitySessionParameters.h"

namespace mln
{
namespace
{
// What the log shows in place of the access token.
constexpr const char* kHiddenToken = "***";

// The page on screen in the game's own web view, kept until the player closes it.
class PrivacyPage : public ads::SignetWebViewControllerDelegate
{
public:
    static PrivacyPage& shared()
    {
        static PrivacyPage* page = new PrivacyPage();
        return *page;
    }
    bool open(const std::string& address)
    {
        if (!ads::WebView::isDisplayAvailable())
            return false;
        close();
        controller = ads::SignetWebViewController::initWithStandard("", this);
        controller->load(address);
        controller->present();
        if (controller->visible())
            return true;
        // No screen to present on.
        close();
        return false;
    }
    void close()
    {
        if (!controller)
            return;
        std::shared_ptr<ads::SignetWebViewController> going = std::move(controller);
        going->setDelegate(nullptr);
        if (going->visible())
            going->dismissAnimated(false);
    }

    void onWebViewHidden() override
    {
        // Released once its own call is over.
        if (controller)
            lang::event::getGlobalEventProcessor().addQueue(0, 0.0f, [keep = std::move(controller)] {});
    }
    void onWebViewExpanded() override {}
    void onWebViewCollapsed() override {}
    // A link the player follows leaves the game for the browser; only web links do.
    void onWebViewLinkClicked(const std::string& url) override
    {
        if (ads::utils::isWebLink(url))
            pf::Launcher().openURL(url);
    }
    void onValmoTrackEvent(const std::string&, const std::string&) override {}
    void onVideoEnded(const std::string&, float) override {}
    void onVideoStarted() override {}
    void onWebViewPageLoaded(bool ok) override
    {
        if (!ok)
            logInternalTag(2, "PrivacyWeb", "The privacy page did not load");
    }
    void onOpenAppStore(const std::string&) override {}

    std::shared_ptr<ads::SignetWebViewController> controller;
};
}

ads::SignetWebViewController* PrivacyWeb::shownPage()
{
    return PrivacyPage::shared().controller.get();
}

std::string PrivacyWeb::pageUrl(const IdentitySessionBase& session, const std::string& locale, const std::string& url, const Params& params,
    const std::string& token)
{
    const IdentitySessionParameters& parameters = session.getParams();
    const std::string base = url.empty() ? parameters.ServerUrl : url;
    const std::string language = locale.empty() ? core::l10n::getDeviceLocale() : locale;
    std::string address = lang::Format("{0}/privacyweb/index.html?token={1}&appId={2}&locale={3}", base, Utils::URLEncode(token),
        Utils::URLEncode(parameters.ClientId), Utils::URLEncode(language))
                              .format();
    for (const auto& [key, value] : params)
        address += "&" + Utils::URLEncode(key) + "=" + Utils::URLEncode(value);
    return address;
}

void PrivacyWeb::open(std::shared_ptr<IdentitySessionBase> session, const std::string& locale)
{
    openCustom(std::move(session), locale, std::string(), Params());
}

void PrivacyWeb::open(std::shared_ptr<IdentitySessionBase> session, const std::string& locale, const Params& params)
{
    openCustom(std::move(session), locale, std::string(), params);
}

void PrivacyWeb::openCustom(std::shared_ptr<IdentitySessionBase> session, const std::string& locale, const std::string& url)
{
    openCustom(std::move(session), locale, url, Params());
}

void PrivacyWeb::openCustom(std::shared_ptr<IdentitySessionBase> session, const std::string& locale, const std::string& url, const Params& params)
{
    const std::string address = pageUrl(*session, locale, url, params, session->getAccessTokenString());
    lang::analytics::log("gdpr_api", {{"gdpr_event", "privacy_web_opened"}, {"locale", locale}});
    logInternalTag(4, "PrivacyWeb", "Opening URL = %s", pageUrl(*session, locale, url, params, kHiddenToken).c_str());
    // In the game's own web view where the game shows one; the system browser otherwise.
    if (!PrivacyPage::shared().open(address))
        pf::Launcher().openURL(address);
}
}
