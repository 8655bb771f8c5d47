#pragma once

#include "mln/session/IdentitySessionParameters.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mln
{
class Session;
class IdentitySessionBase;
}

// The SDK's identity session as the game holds it. Results come from CloudApplication::Update.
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
    // Restores the session the SDK keeps, or the one of the refresh token when it is not empty.
    void Restore(const std::string& refreshToken, const Succeeded& succeeded, const Failed& failed);
    void RegisterPlayer(const Succeeded& succeeded, const Failed& failed);

    // Empty while no player is signed in.
    std::string PlayerId() const;
    std::string RefreshToken() const;
    // The session the storage proxies share.
    std::shared_ptr<mln::IdentitySessionBase> Identity() const;

private:
    std::shared_ptr<mln::Session> m_Session;
};
}
