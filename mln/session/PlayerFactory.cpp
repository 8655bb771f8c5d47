#include "mln/session/PlayerFactory.h"

#include "mln/session/PlayerImpl.h"

namespace mln
{

Player* PlayerFactory::parseJSON(const util::JSON::object_t& record, std::weak_ptr<IdentitySessionBase> session,
    core::AsyncServiceBase& service)
{
    // Held until the player owns it, so a failed allocation of the player frees it.
    std::unique_ptr<PlayerImpl> impl(new PlayerImpl(record, std::move(session), &service));
    auto* player = new InstantiablePlayer(impl.get());
    impl.release();
    return player;
}

Player* PlayerFactory::createDummyPlayer()
{
    std::unique_ptr<PlayerImpl> impl(new PlayerImpl(std::weak_ptr<IdentitySessionBase>(), nullptr));
    auto* player = new InstantiablePlayer(impl.get());
    impl.release();
    return player;
}

OtherPlayer OtherPlayerFactory::parseJSON(const util::JSON::object_t& record)
{
    InstantiableOtherPlayer player(new PlayerImpl(record, std::weak_ptr<IdentitySessionBase>(), nullptr));
    return OtherPlayer(player);
}

Session* MigratedSessionFactory::createSession(const IdentitySessionParameters& parameters)
{
    return new SwigDirector_Session(parameters);
}

} // namespace mln
