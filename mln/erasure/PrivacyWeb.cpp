#include "mln/erasure/PrivacyWeb.h"

#include "Tessel/lang/Analytics.h"
#include "Tessel/lang/Format.h"
#include "Tessel/pf/Launcher.h"
#include "mln/ads/PageBrowser.h"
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
}

ads::SignetWebViewController* PrivacyWeb::shownPage()
{
    return ads::PageBrowser::shownPage();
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
    if (!ads::PageBrowser::open(address))
        pf::Launcher().openURL(address);
}
}
