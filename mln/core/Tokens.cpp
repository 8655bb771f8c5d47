#include "mln/core/Tokens.h"

#include "Tessel/util/JSON.h"
#include "mln/core/Exception.h"

#include <cstdint>
#include <ctime>

namespace mln
{
namespace
{

int32_t lifetimeOf(const util::JSON& object)
{
    return static_cast<int32_t>(object.get("expiresIn").asNumber().integral);
}

} // namespace

Tokens::Tokens(const util::JSON& document)
{
    const util::JSON& userAuth = document.get("userAuth");
    m_accessToken = userAuth.getString("accessToken");
    m_refreshToken = userAuth.getString("refreshToken");
    m_expiry = static_cast<long>(std::time(nullptr)) + lifetimeOf(userAuth);
}

Tokens JsonAccessParser::parse(const std::string& body) const
{
    std::string accessToken;
    std::string refreshToken;
    int32_t lifetime = 0;
    try
    {
        const util::JSON document = util::toJSON(body);
        accessToken = document.getString("accessToken");
        refreshToken = document.getString("refreshToken");
        lifetime = lifetimeOf(document);
    }
    catch (const util::JSON::JSONException&)
    {
        throw Exception("JSON parse error when parsing access response");
    }
    const long expiry = lifetime < 1 ? 0 : static_cast<long>(std::time(nullptr)) + lifetime;
    if (refreshToken.empty() || accessToken.empty())
        throw Exception("Server responded with empty access token");
    return Tokens(accessToken, refreshToken, expiry);
}

} // namespace mln
