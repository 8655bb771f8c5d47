#include "mln/session/PlayerFactory.h"

#include "mln/session/PlayerImpl.h"

namespace mln
{

InstantiablePlayer* PlayerFactory::parseJSON(const util::JSON::object_t& record,
    const std::shared_ptr<IdentitySessionBase>& session, core::AsyncServiceBase& service)
{
    std::unique_ptr<PlayerImpl> impl(new PlayerImpl(record, session, &service));
    auto* player = new InstantiablePlayer(impl.get());
    impl.release();
    return player;
}

InstantiablePlayer* PlayerFactory::createDummyPlayer()
{
    return new InstantiablePlayer(new PlayerImpl(std::weak_ptr<IdentitySessionBase>(), nullptr));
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
