#pragma once

#include "mln/core/ErasedCall.h"
#include "mln/session/NetworkCredentials.h"
#include "mln/session/PlayerData.h"

#include <functional>
#include <map>
#include <string>

namespace mln
{
class PlayerImpl;

// The signed-in player of a session: its ids, networks and profile, and the three profile
// updates. Results of the updates arrive on the SDK event queue.
class Player
{
public:
    enum ErrorCode : int32_t
    {
        BadRequest = 0,
        Conflict = 1,
        Rejected = 2,
        NetworkFailure = 3,
        Unauthorized = 4,
        Other = 5,
    };
    using SuccessCallback = core::ErasedCall<>;
    using FailureCallback = core::ErasedCall<ErrorCode>;

    // Takes ownership.
    explicit Player(PlayerImpl* impl);
    Player(const Player& other);
    Player& operator=(const Player&) = delete;
    virtual ~Player();

    // Hooks for the script binding; nothing here.
    virtual void onFailureCallback(FailureCallback* callback, ErrorCode code);
    virtual void onSuccessCallback(SuccessCallback* callback);

    const std::string& getPlayerId() const;
    const std::string& getCustomerId() const;
    PlayerData getData() const;
    const std::map<NetworkProvider, std::string>& getNetworks() const;
    bool isMigrated() const;

    void setData(const PlayerData& data, const SuccessCallback& onSuccess, const FailureCallback& onFailure);
    void addNetwork(const NetworkCredentials& credentials, const SuccessCallback& onSuccess,
        const FailureCallback& onFailure);
    void removeNetwork(NetworkProvider provider, const SuccessCallback& onSuccess, const FailureCallback& onFailure);

    PlayerImpl& impl() const { return *m_impl; }

private:
    PlayerImpl* m_impl;
};

// What other players may see of a player's data.
class OtherPlayerData
{
public:
    explicit OtherPlayerData(const PlayerData& data);
    OtherPlayerData(const OtherPlayerData& other);
    OtherPlayerData& operator=(const OtherPlayerData&) = delete;
    ~OtherPlayerData();

    const std::map<std::string, std::string>& getPublic() const;

private:
    PlayerData* m_data;
};

// A read-only record of another player, as found by a players query.
class OtherPlayer
{
public:
    OtherPlayer();
    // Takes ownership.
    explicit OtherPlayer(PlayerImpl* impl);
    OtherPlayer(const OtherPlayer& other);
    OtherPlayer& operator=(const OtherPlayer& other);
    virtual ~OtherPlayer();

    const std::string& getPlayerId() const;
    OtherPlayerData getData() const;
    const std::map<NetworkProvider, std::string>& getNetworks() const;

private:
    PlayerImpl* m_impl;
};

class InstantiableOtherPlayer : public OtherPlayer
{
public:
    using OtherPlayer::OtherPlayer;
    ~InstantiableOtherPlayer() override = default;
};

} // namespace mln
