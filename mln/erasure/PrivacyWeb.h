#pragma once

#include <map>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;

// Opens the privacy web page of the player's account in the system browser, addressed with the
// session's access token, the client id and a locale; the token never reaches the log.
class PrivacyWeb
{
public:
    using Params = std::map<std::string, std::string>;

    static void open(std::shared_ptr<IdentitySessionBase> session, const std::string& locale);
    static void open(std::shared_ptr<IdentitySessionBase> session, const std::string& locale, const Params& params);
    // An empty url: the session's server address.
    static void openCustom(std::shared_ptr<IdentitySessionBase> session, const std::string& locale, const std::string& url);
    static void openCustom(std::shared_ptr<IdentitySessionBase> session, const std::string& locale, const std::string& url, const Params& params);

    // The page's address; `token` stands in for the access token.
    static std::string pageUrl(const IdentitySessionBase& session, const std::string& locale, const std::string& url, const Params& params,
        const std::string& token);
};
}
