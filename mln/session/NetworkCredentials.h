#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace mln
{

// The login networks; the value indexes the network-name table and crosses the binding.
enum class NetworkProvider : int32_t
{
    Facebook = 0,
    GameCenter = 1,
    Dummy = 2,
    ZuvezUdovare = 3,
    Google = 4,
};

// The wire name of a network; throws mln::Exception "Invalid network" outside 0..4.
const std::string& getNetworkName(NetworkProvider provider);

// A login network and its credentials as one opaque text (a token or a compact JSON object).
class NetworkCredentials
{
public:
    NetworkCredentials(NetworkProvider provider, const std::string& credentials);
    NetworkCredentials(const NetworkCredentials& other);
    NetworkCredentials& operator=(const NetworkCredentials&) = delete;
    virtual ~NetworkCredentials();

    std::string getNetworkName() const;
    std::string getCredentials() const;
    NetworkProvider getNetworkProvider() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

class DummyNetworkCredentialsBuilder
{
public:
    static NetworkCredentials create(const std::string& credentials);
};

class FacebookNetworkCredentialsBuilder
{
public:
    static NetworkCredentials create(const std::string& token);
};

// The maker's own account network: e-mail and password.
class ZuvezUdovareNetworkCredentialsBuilder
{
public:
    static NetworkCredentials create(const std::string& email, const std::string& password);
};

class GoogleNetworkCredentialsBuilder
{
public:
    static NetworkCredentials create(const std::string& applicationClientId, const std::string& clientSecret,
        const std::string& serverAuthCode, const std::string& redirectUri);
    static NetworkCredentials create(const std::string& applicationClientId, const std::string& accessToken);
};

} // namespace mln
