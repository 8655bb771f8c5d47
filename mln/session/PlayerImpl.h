#pragma once

#include "Tessel/util/JSON.h"
#include "mln/session/Player.h"

#include <memory>
#include <mutex>

namespace mln
{
class IdentitySessionBase;
namespace core
{
class AsyncServiceBase;
}

// One player record of the session service. The networks and data live in a shared record:
// a profile update applies its answer there under a lock, and an update whose player is gone
// by then changes nothing.
class PlayerImpl
{
public:
    // From the members of a player record; throws std::out_of_range "No value with given key"
    // without "id" and util::JSON::BadType for a member of the wrong type.
    PlayerImpl(const util::JSON::object_t& record, std::weak_ptr<IdentitySessionBase> session,
        core::AsyncServiceBase* service);
    PlayerImpl(std::weak_ptr<IdentitySessionBase> session, core::AsyncServiceBase* service);
    PlayerImpl(const PlayerImpl& other);
    PlayerImpl& operator=(const PlayerImpl&) = delete;
    ~PlayerImpl();

    const std::string& getPlayerId() const { return m_playerId; }
    const std::string& getCustomerId() const { return m_customerId; }
    // Read, and changed only, on the thread that runs the SDK's events: callers keep the reference.
    const std::map<NetworkProvider, std::string>& getNetworks() const { return m_values->networks; }
    bool isMigrated() const { return m_migrated; }
    PlayerData getData() const;
    OtherPlayerData getOtherPlayerData() const;

    void setData(const PlayerData& data, const Player::SuccessCallback& onSuccess,
        const Player::FailureCallback& onFailure);
    void addNetwork(const NetworkCredentials& credentials, const Player::SuccessCallback& onSuccess,
        const Player::FailureCallback& onFailure);
    void removeNetwork(NetworkProvider provider, const Player::SuccessCallback& onSuccess,
        const Player::FailureCallback& onFailure);

    static Player::ErrorCode errorFromStatus(int status);

private:
    struct Values
    {
        std::mutex mutex;
        std::map<NetworkProvider, std::string> networks;
        PlayerData data;
    };
    // Null after logging when the player cannot send; the failure was reported at once.
    std::shared_ptr<IdentitySessionBase> sendingSession(const char* serviceMessage, const char* sessionMessage,
        const Player::FailureCallback& onFailure) const;

    std::string m_playerId;
    std::string m_customerId;
    bool m_migrated = false;
    std::shared_ptr<Values> m_values;
    core::AsyncServiceBase* m_service;
    std::weak_ptr<IdentitySessionBase> m_session;
};

} // namespace mln
