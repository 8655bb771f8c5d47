#include "mln/session/Player.h"

#include "mln/session/PlayerImpl.h"

namespace mln
{

Player::Player(PlayerImpl* impl)
    : m_impl(impl)
{
}

Player::Player(const Player& other)
    : m_impl(new PlayerImpl(*other.m_impl))
{
}

Player::~Player()
{
    delete m_impl;
}

void Player::onFailureCallback(FailureCallback*, ErrorCode) {}

void Player::onSuccessCallback(SuccessCallback*) {}

const std::string& Player::getPlayerId() const
{
    return m_impl->getPlayerId();
}

const std::string& Player::getCustomerId() const
{
    return m_impl->getCustomerId();
}

PlayerData Player::getData() const
{
    return m_impl->getData();
}

const std::map<NetworkProvider, std::string>& Player::getNetworks() const
{
    return m_impl->getNetworks();
}

bool Player::isMigrated() const
{
    return m_impl->isMigrated();
}

void Player::setData(const PlayerData& data, const SuccessCallback& onSuccess, const FailureCallback& onFailure)
{
    m_impl->setData(data, onSuccess, onFailure);
}

void Player::addNetwork(const NetworkCredentials& credentials, const SuccessCallback& onSuccess,
    const FailureCallback& onFailure)
{
    m_impl->addNetwork(credentials, onSuccess, onFailure);
}

void Player::removeNetwork(NetworkProvider provider, const SuccessCallback& onSuccess, const FailureCallback& onFailure)
{
    m_impl->removeNetwork(provider, onSuccess, onFailure);
}

OtherPlayerData::OtherPlayerData(const PlayerData& data)
    : m_data(new PlayerData(data))
{
}

OtherPlayerData::OtherPlayerData(const OtherPlayerData& other)
    : m_data(new PlayerData(*other.m_data))
{
}

OtherPlayerData::~OtherPlayerData()
{
    delete m_data;
}

const std::map<std::string, std::string>& OtherPlayerData::getPublic() const
{
    return m_data->getPublic();
}

OtherPlayer::OtherPlayer()
    : m_impl(new PlayerImpl(std::weak_ptr<IdentitySessionBase>(), nullptr))
{
}

OtherPlayer::OtherPlayer(PlayerImpl* impl)
    : m_impl(impl)
{
}

OtherPlayer::OtherPlayer(const OtherPlayer& other)
    : m_impl(new PlayerImpl(*other.m_impl))
{
}

OtherPlayer& OtherPlayer::operator=(const OtherPlayer& other)
{
    if (this != &other)
    {
        PlayerImpl* copy = new PlayerImpl(*other.m_impl);
        delete m_impl;
        m_impl = copy;
    }
    return *this;
}

OtherPlayer::~OtherPlayer()
{
    delete m_impl;
}

const std::string& OtherPlayer::getPlayerId() const
{
    return m_impl->getPlayerId();
}

OtherPlayerData OtherPlayer::getData() const
{
    return m_impl->getOtherPlayerData();
}

const std::map<NetworkProvider, std::string>& OtherPlayer::getNetworks() const
{
    return m_impl->getNetworks();
}

} // namespace mln
