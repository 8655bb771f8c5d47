#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkProxy.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

// The SDK's current player as scripts hold it: its identifiers and login networks, read at once,
// and its data, read as a copy and written back asynchronously. Each update answers once,
// inside Application::Update. Callers hand only native callbacks.
namespace MlnBinding
{
class NetworkCredentials;

// Two small maps of texts (public and private), a birthday and a gender. A copy of the player's,
// so edits reach the player only through Player::SetData.
class PlayerData : public MlnSdkProxy<PlayerData, &MlnSdkPInvoke::Mln_delete_PlayerData, &MlnSdkPInvoke::Mln_new_PlayerData_1>
{
public:
    static constexpr const char* kProxyName = "PlayerData";
    enum Gender : std::int32_t
    {
        Unspecified = 0,
        Male = 1,
        Female = 2,
    };
    PlayerData();
    PlayerData(void* nativePtr, bool ownsNative);

    std::map<std::string, std::string> GetPublic() const;
    std::map<std::string, std::string> GetPrivate() const;
    // False, and nothing changed, for data the service would refuse: more than 20 entries, or
    // (public maps, and single entries) a key over 20 bytes or a value over 100.
    bool SetPublic(const std::map<std::string, std::string>& values);
    bool SetPublic(const std::string& key, const std::string& value);
    bool SetPrivate(const std::map<std::string, std::string>& values);
    bool SetPrivate(const std::string& key, const std::string& value);
    // Kept as given.
    void SetBirthday(const std::string& birthday);
    // Today's date that many years back (at most 100), as "%Y-%m-%d"; 0 changes nothing.
    void SetBirthdayFromAge(std::uint32_t age);
    std::string GetBirthday() const;
    void SetGender(Gender gender);
    Gender GetGender() const;
};

class Player : public MlnSdkDirectorProxy<Player, &MlnSdkPInvoke::Mln_delete_Player>
{
public:
    static constexpr const char* kProxyName = "Player";

    // The service's codes, passed on unchanged.
    enum ErrorCode : std::int32_t
    {
        BadRequest = 0,
        Conflict = 1,
        Rejected = 2,
        NetworkFailure = 3,
        Unauthorized = 4,
        Other = 5,
    };
    using SuccessCallback = std::function<void()>;
    using ErrorCallback = std::function<void(ErrorCode code)>;

    // Over a native player: owned, or borrowed from the session that keeps it (`keepAlive`, which
    // must outlive this proxy).
    Player(const std::shared_ptr<void>& keepAlive, void* nativePtr, bool ownsNative);
    // An owning copy of the other's native player, kept alive by the same owner.
    explicit Player(const Player& other);
    ~Player();
    Player& operator=(const Player&) = delete;
    // Deletes an owned native player, then forgets every callback still waiting for it; a
    // borrowed player stays connected, and its later answers find no callback.
    void Dispose();

    // The login networks: a released credentials record raises the null-argument error.
    void AddNetwork(const NetworkCredentials& credentials, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    // Facebook 0, GameCenter 1, Dummy 2, ZuvezUdovare 3, Google 4.
    void RemoveNetwork(std::int32_t provider, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    std::string GetPlayerId() const;
    std::string GetCustomerId() const;
    std::map<std::int32_t, std::string> GetNetworks() const;
    PlayerData GetData() const;
    void SetData(const PlayerData& data, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    bool IsMigrated() const;

    // What the answers run; a missing callback raises the null-argument error.
    static void OnFailureCallback(const ErrorCallback& callback, ErrorCode code);
    static void OnSuccessCallback(const SuccessCallback& callback);

private:
    void ConnectDirector();
    void CheckDisposed() const;
    void* RegisterRequest(const SuccessCallback& onSuccess, const ErrorCallback& onError);

    static void DirectorOnFailureCallback(void* handle, int code);
    static void DirectorOnSuccessCallback(void* handle);

    std::shared_ptr<void> keepAlive;
};
}
