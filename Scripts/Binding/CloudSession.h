#pragma once

#include "mln/session/IdentitySessionParameters.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;
class IdentityToSessionMigration;
class Session;
}

// The SDK's identity session as the game holds it. Results come from Application::Update.
// Callers hand only native callbacks: a managed pointer must never live in a stored function.
namespace MlnBinding
{
class CloudSession
{
public:
    using Succeeded = std::function<void()>;
    using Failed = std::function<void(std::int32_t code)>;

    explicit CloudSession(const mln::IdentitySessionParameters& parameters);
    ~CloudSession();
    CloudSession(const CloudSession&) = delete;
    CloudSession& operator=(const CloudSession&) = delete;

    static bool HasRestorableSession();
    // A new session of the same parameters takes this one's place.
    void Renew();
    // Restores the session the SDK keeps, or the one of the refresh token when it is not empty.
    void Restore(const std::string& refreshToken, const Succeeded& succeeded, const Failed& failed);
    void RegisterPlayer(const Succeeded& succeeded, const Failed& failed);
    // An identity of the older service that can become this session's player.
    bool HasMigratableIdentity() const;
    // On success the migrated session replaces this one's.
    void RestoreMigratableIdentity(const Succeeded& succeeded, const Failed& failed);
    void LoginWithFacebook(const std::string& token, const Succeeded& succeeded, const Failed& failed);
    // Links the Facebook account of the token to the signed-in player; code 1: it belongs to
    // another player.
    void AddFacebookNetwork(const std::string& token, const Succeeded& succeeded, const Failed& failed);
    // The player's Facebook user id; empty when none is linked.
    std::string FacebookUserId() const;
    std::string CustomerId() const;
    // A value of the player's private data; empty when absent.
    std::string PrivateValue(const std::string& key) const;
    void SavePrivateValue(const std::string& key, const std::string& value, const Succeeded& succeeded, const Failed& failed);

    // Empty while no player is signed in.
    std::string PlayerId() const;
    std::string RefreshToken() const;
    // The session the storage proxies share.
    std::shared_ptr<mln::IdentitySessionBase> Identity() const;

private:
    std::shared_ptr<mln::Session> m_Session;
    mln::IdentitySessionParameters m_Parameters;
    std::unique_ptr<mln::IdentityToSessionMigration> m_Migration;
    // The session before the last renewal: kept while a call of it may still be answering.
    std::shared_ptr<mln::Session> m_Retired;
};
}
