#pragma once

// The session's player: its ids and networks, its three profile updates, and its director's
// two script entry points (failure, success). A null credentials or data record reports its
// "type is null" message and starts nothing.
extern "C"
{
    typedef void (*MlnPlayerFailureEntry)(void* handle, int code);
    typedef void (*MlnPlayerSuccessEntry)(void* handle);

    void* _Mln_new_Player_0(void* player);
    void* _Mln_new_Player_1(void* impl);
    void _Mln_delete_Player(void* player);
    void _Mln_Player_AddNetwork(void* player, void* credentials, void* success, void* failure);
    void _Mln_Player_RemoveNetwork(void* player, int provider, void* success, void* failure);
    void _Mln_Player_SetData(void* player, void* data, void* success, void* failure);
    char* _Mln_Player_GetPlayerId(void* player);
    char* _Mln_Player_GetCustomerId(void* player);
    // The player's own map, valid while the player lives.
    void* _Mln_Player_GetNetworks(void* player);
    // A new record the caller frees with its delete export.
    void* _Mln_Player_GetData(void* player);
    unsigned int _Mln_Player_IsMigrated(void* player);
    void _Mln_Player_OnFailureCallback(void* player, void* handle, int code);
    void _Mln_Player_OnFailureCallbackSwigExplicitPlayer(void* player, void* handle, int code);
    void _Mln_Player_OnSuccessCallback(void* player, void* handle);
    void _Mln_Player_OnSuccessCallbackSwigExplicitPlayer(void* player, void* handle);
    void _Mln_Player_director_connect(void* player, MlnPlayerFailureEntry failure, MlnPlayerSuccessEntry success);

    // Player records: views are addresses inside the record, valid while it lives; records
    // returned by value are new heap copies the caller frees with their delete export.
    void* _Mln_new_PlayerData_0();
    void* _Mln_new_PlayerData_1(void* data);
    void _Mln_delete_PlayerData(void* data);
    void* _Mln_PlayerData_GetPublic(void* data);
    void* _Mln_PlayerData_GetPrivate(void* data);
    unsigned int _Mln_PlayerData_SetPublic_0(void* data, void* map);
    unsigned int _Mln_PlayerData_SetPrivate_0(void* data, void* map);
    unsigned int _Mln_PlayerData_SetPublic_1(void* data, const char* key, const char* value);
    unsigned int _Mln_PlayerData_SetPrivate_1(void* data, const char* key, const char* value);
    void _Mln_PlayerData_SetBirthday(void* data, const char* birthday);
    void _Mln_PlayerData_SetBirthdayFromAge(void* data, unsigned int age);
    char* _Mln_PlayerData_GetBirthday(void* data);
    void _Mln_PlayerData_SetGender(void* data, int gender);
    int _Mln_PlayerData_GetGender(void* data);

    void* _Mln_new_OtherPlayerData_0(void* data);
    void* _Mln_new_OtherPlayerData_1(void* other);
    void _Mln_delete_OtherPlayerData(void* data);
    void* _Mln_OtherPlayerData_GetPublic(void* data);
    void* _Mln_new_OtherPlayer_0();
    void* _Mln_new_OtherPlayer_1(void* other);
    void _Mln_delete_OtherPlayer(void* player);
    char* _Mln_OtherPlayer_GetPlayerId(void* player);
    void* _Mln_OtherPlayer_GetData(void* player);
    void* _Mln_OtherPlayer_GetNetworks(void* player);
}
