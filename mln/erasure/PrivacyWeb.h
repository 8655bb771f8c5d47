#pragma once

#include <map>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;
namespace ads
{
class SignetWebViewController;
}

// Opens the privacy web page of the player's account, addressed with the session's access
// token, the client id and a locale; the token never reaches the log. The page opens full screen
// in the game's own web view, with a close button, where the game draws native views over its
// frames (in the system browser elsewhere).
class PrivacyWeb
{
public:
    using Params = std::map<std::string, std::string>;

    static void open(std::shared_ptr<IdentitySessionBase> session, const std::string& locale);
    static void open(std::shared_ptr<IdentitySessionBase> session, const std::string& locale, const Params& params);
    // An empty url: the session's server address.
    static void openCustom(std::shared_ptr<IdentitySessionBase> session, const std::string& locale, const std::string& url);
    static void openCustom(std::shared_ptr<IdentitySessionBase> session, const std::string& locale, const std::string& url, const Params& params);

    // The page on screen in the game's web view, or null.
    static ads::SignetWebViewController* shownPage();

    // The page's address; `token` stands in for the access token.
    static std::string pageUrl(const IdentitySessionBase& session, const std::string& locale, const std::string& url, const Params& params,
        const std::string& token);
};
}
