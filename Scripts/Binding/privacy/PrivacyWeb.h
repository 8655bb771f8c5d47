#pragma once

#include <map>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;
}

// The privacy web page of the session's player, opened by the SDK with the session's access
// token, its client id and a locale (empty: the device's). The extra pairs are further query
// parameters; an empty page address is the session's server. A null session raises the
// null-argument error before anything is opened.
namespace MlnBinding
{
class IdentitySessionBase;

class PrivacyWeb
{
public:
    using Parameters = std::map<std::string, std::string>;

    PrivacyWeb() = delete;
    static void Open(const std::shared_ptr<mln::IdentitySessionBase>& session, const std::string& locale);
    static void Open(const std::shared_ptr<mln::IdentitySessionBase>& session, const std::string& locale,
        const Parameters& parameters);
    // The page of a session proxy's session; a disposed proxy raises the null-reference error.
    static void Open(const IdentitySessionBase& session, const std::string& locale, const Parameters& parameters);
    static void OpenCustom(const std::shared_ptr<mln::IdentitySessionBase>& session, const std::string& locale,
        const std::string& url);
    static void OpenCustom(const std::shared_ptr<mln::IdentitySessionBase>& session, const std::string& locale,
        const std::string& url, const Parameters& parameters);
};
}
