#include "mln/binding/PlayerWrappers.h"

#include "mln/binding/CallbackAdapter.h"

#include "mln/binding/BindingRuntime.h"
#include "mln/session/PlayerFactory.h"

using mln::NetworkCredentials;
using mln::Player;
using mln::PlayerData;
using mln::SwigDirector_Player;
using mln::binding::BindingArgumentExceptionKind;
using mln::binding::reportArgumentException;
using mln::binding::toScriptString;

namespace player_wrappers
{
const char* const kNullPlayer = "mln::Player const & type is null";
const char* const kNullCredentials = "mln::NetworkCredentials const & type is null";
const char* const kNullData = "mln::PlayerData const & type is null";
const char* const kNullString = "null string";
const char* const kNullMap = "std::map< std::string,std::string,std::less< std::string > > const & type is null";
const char* const kNullOtherData = "mln::OtherPlayerData const & type is null";
const char* const kNullOther = "mln::OtherPlayer const & type is null";

using Texts = std::map<std::string, std::string>;

PlayerData* data(void* address)
{
    return static_cast<PlayerData*>(address);
}

mln::OtherPlayer* other(void* address)
{
    return static_cast<mln::OtherPlayer*>(address);
}

bool given(const void* argument, const char* message)
{
    if (argument != nullptr)
        return true;
    reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, message, nullptr);
    return false;
}

Player* player(void* address)
{
    return static_cast<Player*>(address);
}

// The completions call the player's hooks virtually, so a director's override answers the script.
Player::SuccessCallback successOf(Player* self, void* handle)
{
    return mln::binding::adapt(self, &Player::onSuccessCallback, handle);
}

Player::FailureCallback failureOf(Player* self, void* handle)
{
    return mln::binding::adapt(self, &Player::onFailureCallback, handle);
}
}

extern "C"
{
    void* _Mln_new_Player_0(void* player)
    {
        if (!player_wrappers::given(player, player_wrappers::kNullPlayer))
            return nullptr;
        return static_cast<Player*>(new SwigDirector_Player(*player_wrappers::player(player)));
    }

    void* _Mln_new_Player_1(void* impl)
    {
        return static_cast<Player*>(new SwigDirector_Player(static_cast<mln::PlayerImpl*>(impl)));
    }

    void _Mln_delete_Player(void* player)
    {
        delete player_wrappers::player(player);
    }

    void _Mln_Player_AddNetwork(void* player, void* credentials, void* success, void* failure)
    {
        if (!player_wrappers::given(credentials, player_wrappers::kNullCredentials))
            return;
        Player* self = player_wrappers::player(player);
        self->addNetwork(*static_cast<const NetworkCredentials*>(credentials), player_wrappers::successOf(self, success),
            player_wrappers::failureOf(self, failure));
    }

    void _Mln_Player_RemoveNetwork(void* player, int provider, void* success, void* failure)
    {
        Player* self = player_wrappers::player(player);
        self->removeNetwork(static_cast<mln::NetworkProvider>(provider), player_wrappers::successOf(self, success),
            player_wrappers::failureOf(self, failure));
    }

    void _Mln_Player_SetData(void* player, void* data, void* success, void* failure)
    {
        if (!player_wrappers::given(data, player_wrappers::kNullData))
            return;
        Player* self = player_wrappers::player(player);
        self->setData(*static_cast<const PlayerData*>(data), player_wrappers::successOf(self, success),
            player_wrappers::failureOf(self, failure));
    }

    char* _Mln_Player_GetPlayerId(void* player)
    {
        return toScriptString(player_wrappers::player(player)->getPlayerId());
    }

    char* _Mln_Player_GetCustomerId(void* player)
    {
        return toScriptString(player_wrappers::player(player)->getCustomerId());
    }

    void* _Mln_Player_GetNetworks(void* player)
    {
        return const_cast<std::map<mln::NetworkProvider, std::string>*>(&player_wrappers::player(player)->getNetworks());
    }

    void* _Mln_Player_GetData(void* player)
    {
        PlayerData data;
        data = player_wrappers::player(player)->getData();
        return new PlayerData(data);
    }

    unsigned int _Mln_Player_IsMigrated(void* player)
    {
        return player_wrappers::player(player)->isMigrated() ? 1 : 0;
    }

    void _Mln_Player_OnFailureCallback(void* player, void* handle, int code)
    {
        player_wrappers::player(player)->onFailureCallback(static_cast<Player::FailureCallback*>(handle),
            static_cast<Player::ErrorCode>(code));
    }

    void _Mln_Player_OnFailureCallbackSwigExplicitPlayer(void* player, void* handle, int code)
    {
        player_wrappers::player(player)->Player::onFailureCallback(static_cast<Player::FailureCallback*>(handle),
            static_cast<Player::ErrorCode>(code));
    }

    void _Mln_Player_OnSuccessCallback(void* player, void* handle)
    {
        player_wrappers::player(player)->onSuccessCallback(static_cast<Player::SuccessCallback*>(handle));
    }

    void _Mln_Player_OnSuccessCallbackSwigExplicitPlayer(void* player, void* handle)
    {
        player_wrappers::player(player)->Player::onSuccessCallback(static_cast<Player::SuccessCallback*>(handle));
    }

    void _Mln_Player_director_connect(void* player, MlnPlayerFailureEntry failure, MlnPlayerSuccessEntry success)
    {
        if (auto* director = dynamic_cast<SwigDirector_Player*>(player_wrappers::player(player)))
            director->swig_connect_director(failure, success);
    }

    void* _Mln_new_PlayerData_0()
    {
        return new PlayerData();
    }

    void* _Mln_new_PlayerData_1(void* data)
    {
        if (!player_wrappers::given(data, player_wrappers::kNullData))
            return nullptr;
        return new PlayerData(*player_wrappers::data(data));
    }

    void _Mln_delete_PlayerData(void* data)
    {
        delete player_wrappers::data(data);
    }

    void* _Mln_PlayerData_GetPublic(void* data)
    {
        return const_cast<player_wrappers::Texts*>(&player_wrappers::data(data)->getPublic());
    }

    void* _Mln_PlayerData_GetPrivate(void* data)
    {
        return const_cast<player_wrappers::Texts*>(&player_wrappers::data(data)->getPrivate());
    }

    unsigned int _Mln_PlayerData_SetPublic_0(void* data, void* map)
    {
        if (!player_wrappers::given(map, player_wrappers::kNullMap))
            return 0;
        return player_wrappers::data(data)->setPublic(*static_cast<const player_wrappers::Texts*>(map)) ? 1 : 0;
    }

    unsigned int _Mln_PlayerData_SetPrivate_0(void* data, void* map)
    {
        if (!player_wrappers::given(map, player_wrappers::kNullMap))
            return 0;
        return player_wrappers::data(data)->setPrivate(*static_cast<const player_wrappers::Texts*>(map)) ? 1 : 0;
    }

    unsigned int _Mln_PlayerData_SetPublic_1(void* data, const char* key, const char* value)
    {
        if (!player_wrappers::given(key, player_wrappers::kNullString) ||
            !player_wrappers::given(value, player_wrappers::kNullString))
            return 0;
        return player_wrappers::data(data)->setPublic(std::string(key), std::string(value)) ? 1 : 0;
    }

    unsigned int _Mln_PlayerData_SetPrivate_1(void* data, const char* key, const char* value)
    {
        if (!player_wrappers::given(key, player_wrappers::kNullString) ||
            !player_wrappers::given(value, player_wrappers::kNullString))
            return 0;
        return player_wrappers::data(data)->setPrivate(std::string(key), std::string(value)) ? 1 : 0;
    }

    void _Mln_PlayerData_SetBirthday(void* data, const char* birthday)
    {
        if (player_wrappers::given(birthday, player_wrappers::kNullString))
            player_wrappers::data(data)->setBirthday(birthday);
    }

    void _Mln_PlayerData_SetBirthdayFromAge(void* data, unsigned int age)
    {
        player_wrappers::data(data)->setBirthdayFromAge(age);
    }

    char* _Mln_PlayerData_GetBirthday(void* data)
    {
        return toScriptString(player_wrappers::data(data)->getBirthday());
    }

    void _Mln_PlayerData_SetGender(void* data, int gender)
    {
        player_wrappers::data(data)->setGender(static_cast<PlayerData::Gender>(gender));
    }

    int _Mln_PlayerData_GetGender(void* data)
    {
        return static_cast<int>(player_wrappers::data(data)->getGender());
    }

    void* _Mln_new_OtherPlayerData_0(void* data)
    {
        if (!player_wrappers::given(data, player_wrappers::kNullData))
            return nullptr;
        return new mln::OtherPlayerData(*player_wrappers::data(data));
    }

    void* _Mln_new_OtherPlayerData_1(void* other)
    {
        if (!player_wrappers::given(other, player_wrappers::kNullOtherData))
            return nullptr;
        return new mln::OtherPlayerData(*static_cast<const mln::OtherPlayerData*>(other));
    }

    void _Mln_delete_OtherPlayerData(void* data)
    {
        delete static_cast<mln::OtherPlayerData*>(data);
    }

    void* _Mln_OtherPlayerData_GetPublic(void* data)
    {
        return const_cast<player_wrappers::Texts*>(&static_cast<mln::OtherPlayerData*>(data)->getPublic());
    }

    void* _Mln_new_OtherPlayer_0()
    {
        return new mln::OtherPlayer();
    }

    void* _Mln_new_OtherPlayer_1(void* other)
    {
        if (!player_wrappers::given(other, player_wrappers::kNullOther))
            return nullptr;
        return new mln::OtherPlayer(*player_wrappers::other(other));
    }

    void _Mln_delete_OtherPlayer(void* player)
    {
        delete player_wrappers::other(player);
    }

    char* _Mln_OtherPlayer_GetPlayerId(void* player)
    {
        return toScriptString(player_wrappers::other(player)->getPlayerId());
    }

    void* _Mln_OtherPlayer_GetData(void* player)
    {
        return new mln::OtherPlayerData(player_wrappers::other(player)->getData());
    }

    void* _Mln_OtherPlayer_GetNetworks(void* player)
    {
        return const_cast<std::map<mln::NetworkProvider, std::string>*>(&player_wrappers::other(player)->getNetworks());
    }
}
