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
}
