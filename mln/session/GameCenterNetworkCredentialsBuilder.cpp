#include "mln/session/GameCenterNetworkCredentialsBuilder.h"

#include "Platform/GameKit/LocalPlayer.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "Tessel/util/BaseN.h"
#include "Tessel/util/JSON.h"
#include "mln/core/Logging.h"
#include "mln/core/Platform.h"

#include <mutex>
#include <optional>
#include <vector>

namespace mln
{
namespace
{
const char* const CREDENTIALS_TAG = "Session/NetworkCredentials";

// Standard Base64 with "=" padding: the URL-safe text with its two letters swapped back.
std::string standardBase64(const std::string& bytes)
{
    std::string text = util::Base64::encode(bytes);
    for (char& c : text)
    {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
    }
    return text;
}

void askForVerification()
{
    plat::gamekit::LocalPlayer::Local().GenerateIdentityVerificationSignature(
        [](const plat::gamekit::IdentityVerification* verification, const plat::ui::Error* error) {
            GameCenterAuthenticator& authenticator = GameCenterAuthenticator::shared();
            if (error || !verification)
            {
                const std::string message = error ? error->localizedDescription : std::string();
                logInternalTag(4, CREDENTIALS_TAG, "Failed to authenticate. Error: %s", message.c_str());
                authenticator.invokeErrorCallbacks(message);
                return;
            }
            const NetworkCredentials credentials = GameCenterNetworkCredentialsBuilder::create(
                plat::gamekit::LocalPlayer::Local().PlayerID(), core::Platform::bundleIdentifier(),
                standardBase64(verification->salt), verification->publicKeyUrl, standardBase64(verification->signature),
                verification->timestamp);
            logInternalTag(4, CREDENTIALS_TAG, "Successfully authenticated");
            authenticator.invokeSuccessCallbacks(credentials);
        });
}

std::unique_ptr<GameCenterAuthenticator> s_authenticator;
std::once_flag s_authenticatorOnce;
}

struct GameCenterNetworkCredentialsBuilder::Impl
{
    Impl()
    {
        std::call_once(s_authenticatorOnce, [] { s_authenticator.reset(new GameCenterAuthenticator()); });
    }
    ~Impl() { GameCenterAuthenticator::shared().unsubscribe(this); }

    void authenticate(const SuccessCallback& onSuccess, const ErrorCallback& onError)
    {
        if (inProgress)
        {
            onError("Authentication in progress");
            return;
        }
        inProgress = true;
        GameCenterAuthenticator::shared().subscribe(
            this,
            [this, onSuccess](const NetworkCredentials& credentials) {
                inProgress = false;
                onSuccess(credentials);
            },
            [this, onError](const std::string& message) {
                inProgress = false;
                onError(std::string(message));
            });
        GameCenterAuthenticator::shared().startAuthenticating();
    }

    bool inProgress = false;
};

GameCenterNetworkCredentialsBuilder::GameCenterNetworkCredentialsBuilder()
    : m_impl(std::make_unique<Impl>())
{
}

GameCenterNetworkCredentialsBuilder::~GameCenterNetworkCredentialsBuilder() = default;

void GameCenterNetworkCredentialsBuilder::onAuthenticateSuccessCallback(SuccessCallback*, const NetworkCredentials&) {}

void GameCenterNetworkCredentialsBuilder::onAuthenticateFailureCallback(ErrorCallback*, const std::string&) {}

NetworkCredentials GameCenterNetworkCredentialsBuilder::create(const std::string& playerId, const std::string& bundleId,
    const std::string& salt, const std::string& publicKeyUrl, const std::string& signature, uint64_t timestamp)
{
    util::JSON object(util::JSON::TYPE_OBJECT);
    object["bundleId"] = bundleId;
    object["playerId"] = playerId;
    object["publicKeyUrl"] = publicKeyUrl;
    object["salt"] = salt;
    object["signature"] = signature;
    object["timestamp"] = static_cast<long long>(timestamp);
    return NetworkCredentials(NetworkProvider::GameCenter, object.toString(false));
}

void GameCenterNetworkCredentialsBuilder::authenticate(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    m_impl->authenticate(onSuccess, onError);
}

GameCenterAuthenticator& GameCenterAuthenticator::shared()
{
    std::call_once(s_authenticatorOnce, [] { s_authenticator.reset(new GameCenterAuthenticator()); });
    return *s_authenticator;
}

void GameCenterAuthenticator::subscribe(void* key, SuccessCallback onSuccess, ErrorCallback onError)
{
    m_subscribers.emplace(key, std::make_pair(std::move(onSuccess), std::move(onError)));
}

void GameCenterAuthenticator::unsubscribe(void* key)
{
    m_subscribers.erase(key);
}

std::optional<std::pair<GameCenterAuthenticator::SuccessCallback, GameCenterAuthenticator::ErrorCallback>>
GameCenterAuthenticator::takeSubscriber(void* key)
{
    auto found = m_subscribers.find(key);
    if (found == m_subscribers.end())
        return std::nullopt;
    std::pair<SuccessCallback, ErrorCallback> taken = std::move(found->second);
    m_subscribers.erase(found);
    return taken;
}

void GameCenterAuthenticator::invokeSuccessCallbacks(const NetworkCredentials& credentials)
{
    // Each waiter is taken out just before its call: one destroyed by an earlier callback has
    // left the table and is not called, and one subscribing again waits for the next outcome.
    for (void* key : subscriberKeys())
    {
        if (auto callbacks = takeSubscriber(key))
            callbacks->first(credentials);
    }
}

void GameCenterAuthenticator::invokeErrorCallbacks(const std::string& message)
{
    for (void* key : subscriberKeys())
    {
        if (auto callbacks = takeSubscriber(key))
            callbacks->second(message);
    }
}

std::vector<void*> GameCenterAuthenticator::subscriberKeys() const
{
    std::vector<void*> keys;
    keys.reserve(m_subscribers.size());
    for (const auto& entry : m_subscribers)
        keys.push_back(entry.first);
    return keys;
}

void GameCenterAuthenticator::startAuthenticating()
{
    plat::gamekit::LocalPlayer& player = plat::gamekit::LocalPlayer::Local();
    if (player.IsAuthenticated())
    {
        askForVerification();
        return;
    }
    player.SetAuthenticateHandler([](const std::shared_ptr<plat::ui::ViewController>& controller, const plat::ui::Error* error) {
        if (GameCenterAuthenticator::shared().m_subscribers.empty())
            return;
        if (controller)
        {
            plat::ui::Window* window = plat::ui::Application::Shared().KeyWindow();
            if (window && window->RootViewController())
                window->RootViewController()->PresentViewController(controller);
            return;
        }
        if (plat::gamekit::LocalPlayer::Local().IsAuthenticated())
        {
            askForVerification();
            return;
        }
        GameCenterAuthenticator::shared().invokeErrorCallbacks(
            error ? error->localizedDescription : std::string("Game center disabled"));
    });
}

} // namespace mln
