/*
 * Wraps native records of other players and hands out their contents as strings, maps and owning
 * objects. Each getter checks for disposal before it touches the native pointer, and native
 * dictionaries are wrapped without ownership and copied out entry by entry.
 */
#include "Scripts/Binding/social/OtherPlayer.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/session/Player.h"

namespace MlnBinding
{
OtherPlayerData::OtherPlayerData(const PlayerData& data)
{
    MlnSdkPInvoke::Ensure();
    // Adopted in the body, not in an initializer, so that Ensure runs before this first native
    // call.
    Adopt(MlnSdkPInvoke::Mln_new_OtherPlayerData_0(PlayerData::GetNativePtr(&data)));
}

// Adopted records may be the first thing a script touches, so the texts they hand out need the
// runtime's callbacks in place.
OtherPlayerData::OtherPlayerData(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
    MlnSdkPInvoke::Ensure();
}

std::map<std::string, std::string> OtherPlayerData::GetPublic() const
{
    CheckDisposed();
    return MlnSdkDictCopy(StringDict(MlnSdkPInvoke::Mln_OtherPlayerData_GetPublic(nativePtr), false), [](const std::string& value) { return value; });
}

OtherPlayer::OtherPlayer(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
    MlnSdkPInvoke::Ensure();
}

std::string OtherPlayer::GetPlayerId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_OtherPlayer_GetPlayerId(nativePtr);
}

OtherPlayerData OtherPlayer::GetData() const
{
    CheckDisposed();
    // Passing true makes the returned record own the native object, so it's freed with the record
    // and doesn't depend on this player.
    return OtherPlayerData(MlnSdkPInvoke::Mln_OtherPlayer_GetData(nativePtr), true);
}

std::map<std::int32_t, std::string> OtherPlayer::GetNetworks() const
{
    CheckDisposed();
    return MlnSdkDictCopy(NetworkProviderDict(MlnSdkPInvoke::Mln_OtherPlayer_GetNetworks(nativePtr), false), [](const std::string& name) { return name; });
}

std::map<std::string, OtherPlayer> OtherPlayersOf(void* players)
{
    // The lambda's copy turns each borrowed view into a player that owns its native object.
    return MlnSdkDictCopy(OtherPlayerDict(players, false), [](const OtherPlayer& view) { return OtherPlayer(view); });
}
}
