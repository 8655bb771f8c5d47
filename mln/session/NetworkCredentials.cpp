#include "mln/session/NetworkCredentials.h"

#include "Tessel/util/JSON.h"
#include "mln/core/Exception.h"

namespace mln
{
namespace
{
const std::string* const* networkNameTable()
{
    static const std::string facebook("facebook");
    static const std::string gameCenter("gamecenter");
    static const std::string dummy("dummy");
    static const std::string zuvezUdovare("zuvezudovare");
    static const std::string google("google");
    static const std::string* const table[] = {&facebook, &gameCenter, &dummy, &zuvezUdovare, &google};
    return table;
}

std::string compactObject(std::initializer_list<std::pair<const char*, const std::string*>> members)
{
    util::JSON object(util::JSON::TYPE_OBJECT);
    for (const auto& member : members)
        object[member.first] = *member.second;
    return object.toString(false);
}
}

const std::string& getNetworkName(NetworkProvider provider)
{
    const auto index = static_cast<uint32_t>(provider);
    if (index > 4)
        throw Exception("Invalid network");
    return *networkNameTable()[index];
}

struct NetworkCredentials::Impl
{
    NetworkProvider provider;
    std::string credentials;
};

NetworkCredentials::NetworkCredentials(NetworkProvider provider, const std::string& credentials)
    : m_impl(new Impl {provider, credentials})
{
}

NetworkCredentials::NetworkCredentials(const NetworkCredentials& other)
    : m_impl(new Impl(*other.m_impl))
{
}

NetworkCredentials::~NetworkCredentials() = default;

std::string NetworkCredentials::getNetworkName() const
{
    return mln::getNetworkName(m_impl->provider);
}

std::string NetworkCredentials::getCredentials() const
{
    return m_impl->credentials;
}

NetworkProvider NetworkCredentials::getNetworkProvider() const
{
    return m_impl->provider;
}

NetworkCredentials DummyNetworkCredentialsBuilder::create(const std::string& credentials)
{
    return NetworkCredentials(NetworkProvider::Dummy, credentials);
}

NetworkCredentials FacebookNetworkCredentialsBuilder::create(const std::string& token)
{
    return NetworkCredentials(NetworkProvider::Facebook, token);
}

NetworkCredentials ZuvezUdovareNetworkCredentialsBuilder::create(const std::string& email, const std::string& password)
{
    return NetworkCredentials(NetworkProvider::ZuvezUdovare, compactObject({{"email", &email}, {"password", &password}}));
}

NetworkCredentials GoogleNetworkCredentialsBuilder::create(const std::string& applicationClientId,
    const std::string& clientSecret, const std::string& serverAuthCode, const std::string& redirectUri)
{
    return NetworkCredentials(NetworkProvider::Google,
        compactObject({{"applicationClientId", &applicationClientId}, {"clientSecret", &clientSecret},
            {"serverAuthCode", &serverAuthCode}, {"redirectUri", &redirectUri}}));
}

NetworkCredentials GoogleNetworkCredentialsBuilder::create(const std::string& applicationClientId,
    const std::string& accessToken)
{
    return NetworkCredentials(NetworkProvider::Google,
        compactObject({{"accessToken", &accessToken}, {"applicationClientId", &applicationClientId}}));
}

} // namespace mln
