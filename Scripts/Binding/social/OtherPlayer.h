#pragma once

#include "Scripts/Binding/MlnSdkDict.h"
#include "Scripts/Binding/MlnSdkProxy.h"

#include <cstdint>
#include <map>
#include <string>

// Another player as a search of the session finds it: its id, the data it made public and its
// linked networks. Maps come back as copies of the native ones, so changing them changes nothing.
namespace MlnBinding
{
class PlayerData;

// A read-only record of a player's data showing only its public part.
class OtherPlayerData : public MlnSdkProxy<OtherPlayerData, &MlnSdkPInvoke::Mln_delete_OtherPlayerData, &MlnSdkPInvoke::Mln_new_OtherPlayerData_1>
{
public:
    static constexpr const char* kProxyName = "OtherPlayerData";
    // A copy of all of the data; a released data record raises the null-argument error.
    explicit OtherPlayerData(const PlayerData& data);
    OtherPlayerData(void* nativePtr, bool ownsNative);

    std::map<std::string, std::string> GetPublic() const;
};

// Made by copying another (a dictionary's view included) or adopted from the native side; a
// view is valid while the dictionary's map holds its entry.
class OtherPlayer : public MlnSdkProxy<OtherPlayer, &MlnSdkPInvoke::Mln_delete_OtherPlayer, &MlnSdkPInvoke::Mln_new_OtherPlayer_1>
{
public:
    static constexpr const char* kProxyName = "OtherPlayer";
    OtherPlayer(void* nativePtr, bool ownsNative);

    std::string GetPlayerId() const;
    // A new record of its own on each call.
    OtherPlayerData GetData() const;
    // Facebook 0, GameCenter 1, Dummy 2, ZuvezUdovare 3, Google 4.
    std::map<std::int32_t, std::string> GetNetworks() const;
};

// The players of a search answer, each an owning copy: the SDK lends its map only while the
// answer runs, so nothing handed on may point into it.
std::map<std::string, OtherPlayer> OtherPlayersOf(void* players);
}
