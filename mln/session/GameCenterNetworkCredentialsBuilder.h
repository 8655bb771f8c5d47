#pragma once

#include "mln/core/ErasedCall.h"
#include "mln/session/NetworkCredentials.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include <optional>
#include <utility>

namespace mln
{

// Turns the local Game Center player's identity verification into login credentials.
class GameCenterNetworkCredentialsBuilder
{
public:
    using SuccessCallback = core::ErasedCall<const NetworkCredentials&>;
    using ErrorCallback = core::ErasedCall<std::string>;

    GameCenterNetworkCredentialsBuilder();
    GameCenterNetworkCredentialsBuilder(const GameCenterNetworkCredentialsBuilder&) = delete;
    GameCenterNetworkCredentialsBuilder& operator=(const GameCenterNetworkCredentialsBuilder&) = delete;
    // A builder gone while authenticating never calls back.
    virtual ~GameCenterNetworkCredentialsBuilder();

    // Hooks for the script binding; nothing here.
    virtual void onAuthenticateSuccessCallback(SuccessCallback* callback, const NetworkCredentials& credentials);
    virtual void onAuthenticateFailureCallback(ErrorCallback* callback, const std::string& message);

    // The compact JSON credential of the provider GameCenter; salt and signature as given.
    static NetworkCredentials create(const std::string& playerId, const std::string& bundleId, const std::string& salt,
        const std::string& publicKeyUrl, const std::string& signature, uint64_t timestamp);
    // Both callbacks run on the main thread; a second call while one runs is refused at once
    // with "Authentication in progress".
    void authenticate(const SuccessCallback& onSuccess, const ErrorCallback& onError);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// The one process-wide link to the game service: every waiting builder hears the first outcome.
class GameCenterAuthenticator
{
public:
    using SuccessCallback = core::ErasedCall<const NetworkCredentials&>;
    using ErrorCallback = core::ErasedCall<const std::string&>;

    static GameCenterAuthenticator& shared();

    // An existing key keeps its earlier pair.
    void subscribe(void* key, SuccessCallback onSuccess, ErrorCallback onError);
    void unsubscribe(void* key);
    void invokeSuccessCallbacks(const NetworkCredentials& credentials);
    void invokeErrorCallbacks(const std::string& message);
    void startAuthenticating();

private:
    std::vector<void*> subscriberKeys() const;
    std::optional<std::pair<SuccessCallback, ErrorCallback>> takeSubscriber(void* key);

    std::unordered_map<void*, std::pair<SuccessCallback, ErrorCallback>> m_subscribers;
};

} // namespace mln
