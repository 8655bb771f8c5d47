#include "Scripts/Binding/session/Player.h"

#include "Scripts/Binding/MlnSdkDict.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/session/NetworkCredentials.h"
#include "Scripts/Binding/SwigTools.h"

namespace MlnBinding
{
namespace player_proxy
{
const char* const kTag = "Player";

template<typename Callback>
const Callback& present(const Callback& callback)
{
    if (!callback)
        throw ArgumentNullError("A player answer has no callback to go to", "callback");
    return callback;
}

template<typename Setter>
bool accepted(const Setter& set)
{
    const bool result = set() != 0;
    MlnSdkPendingException::ThrowIfPending();
    return result;
}
}

// PlayerData.

PlayerData::PlayerData()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_PlayerData_0()), true)
{
}

PlayerData::PlayerData(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

std::map<std::string, std::string> PlayerData::GetPublic() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Dictionary(MlnSdkPInvoke::Mln_PlayerData_GetPublic(nativePtr));
}

std::map<std::string, std::string> PlayerData::GetPrivate() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Dictionary(MlnSdkPInvoke::Mln_PlayerData_GetPrivate(nativePtr));
}

bool PlayerData::SetPublic(const std::map<std::string, std::string>& values)
{
    CheckDisposed();
    const StringDict native = SwigTools::ToStringDict(values);
    return player_proxy::accepted([&] { return MlnSdkPInvoke::Mln_PlayerData_SetPublic_0(nativePtr, StringDict::GetNativePtr(&native)); });
}

bool PlayerData::SetPublic(const std::string& key, const std::string& value)
{
    CheckDisposed();
    return player_proxy::accepted([&] { return MlnSdkPInvoke::Mln_PlayerData_SetPublic_1(nativePtr, key.c_str(), value.c_str()); });
}

bool PlayerData::SetPrivate(const std::map<std::string, std::string>& values)
{
    CheckDisposed();
    const StringDict native = SwigTools::ToStringDict(values);
    return player_proxy::accepted([&] { return MlnSdkPInvoke::Mln_PlayerData_SetPrivate_0(nativePtr, StringDict::GetNativePtr(&native)); });
}

bool PlayerData::SetPrivate(const std::string& key, const std::string& value)
{
    CheckDisposed();
    return player_proxy::accepted([&] { return MlnSdkPInvoke::Mln_PlayerData_SetPrivate_1(nativePtr, key.c_str(), value.c_str()); });
}

void PlayerData::SetBirthday(const std::string& birthday)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_PlayerData_SetBirthday(nativePtr, birthday.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

void PlayerData::SetBirthdayFromAge(std::uint32_t age)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_PlayerData_SetBirthdayFromAge(nativePtr, age);
}

std::string PlayerData::GetBirthday() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_PlayerData_GetBirthday(nativePtr);
}

void PlayerData::SetGender(Gender gender)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_PlayerData_SetGender(nativePtr, gender);
}

PlayerData::Gender PlayerData::GetGender() const
{
    CheckDisposed();
    return static_cast<Gender>(MlnSdkPInvoke::Mln_PlayerData_GetGender(nativePtr));
}

// Player.

Player::Player(const std::shared_ptr<void>& owner, void* pointer, bool owns)
    : MlnSdkDirectorProxy(pointer, owns), keepAlive(owner)
{
    MlnSdkPInvoke::Ensure();
    ConnectDirector();
}

Player::Player(const Player& other)
    : Player(other.keepAlive, (MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Player_0(GetNativePtr(&other))), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

Player::~Player()
{
    Dispose();
}

// The owner that keeps a borrowed player goes only after the player's proxy let go of it.
void Player::Dispose()
{
    MlnSdkDirectorProxy::Dispose();
    keepAlive.reset();
}

void Player::ConnectDirector()
{
    if (nativePtr != nullptr)
        MlnSdkPInvoke::Mln_Player_director_connect(nativePtr, &DirectorOnFailureCallback, &DirectorOnSuccessCallback);
}

void Player::CheckDisposed() const
{
    if (isDisposed || nativePtr == nullptr)
        throw ObjectDisposedError(kProxyName);
}

void* Player::RegisterRequest(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    if (!onSuccess)
        throw ArgumentError("A player update needs a success callback", "onSuccess");
    if (!onError)
        throw ArgumentError("A player update needs an error callback", "onError");
    auto group = std::make_shared<MlnSdkCallbackSet>(this);
    group->Add(onSuccess).Add(onError);
    const std::uintptr_t handle = RegisterCallbackSet(std::move(group));
    // A player over no native player (a session without one) has nothing to change.
    if (isDisposed || nativePtr == nullptr)
    {
        UnregisterCallbackSet(handle);
        throw ObjectDisposedError(kProxyName);
    }
    return MlnSdkCallbackTable::AsHandle(handle);
}

void Player::AddNetwork(const NetworkCredentials& credentials, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    void* handle = RegisterRequest(onSuccess, onError);
    MlnSdkPInvoke::Mln_Player_AddNetwork(nativePtr, NetworkCredentials::GetNativePtr(&credentials), handle, handle);
    if (MlnSdkPendingException::Pending())
    {
        // Refused at once: no answer will come for this handle.
        UnregisterCallbackSet(MlnSdkCallbackTable::OfHandle(handle));
        MlnSdkPendingException::ThrowIfPending();
    }
}

void Player::RemoveNetwork(std::int32_t provider, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    void* handle = RegisterRequest(onSuccess, onError);
    MlnSdkPInvoke::Mln_Player_RemoveNetwork(nativePtr, provider, handle, handle);
}

std::string Player::GetPlayerId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Player_GetPlayerId(nativePtr);
}

std::string Player::GetCustomerId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Player_GetCustomerId(nativePtr);
}

std::map<std::int32_t, std::string> Player::GetNetworks() const
{
    CheckDisposed();
    // A copy: a later change of the player leaves it as it was.
    return MlnSdkDictCopy(NetworkProviderDict(MlnSdkPInvoke::Mln_Player_GetNetworks(nativePtr), false), [](const std::string& name) { return name; });
}

PlayerData Player::GetData() const
{
    CheckDisposed();
    return PlayerData(MlnSdkPInvoke::Mln_Player_GetData(nativePtr), true);
}

void Player::SetData(const PlayerData& data, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    void* handle = RegisterRequest(onSuccess, onError);
    MlnSdkPInvoke::Mln_Player_SetData(nativePtr, PlayerData::GetNativePtr(&data), handle, handle);
    if (MlnSdkPendingException::Pending())
    {
        UnregisterCallbackSet(MlnSdkCallbackTable::OfHandle(handle));
        MlnSdkPendingException::ThrowIfPending();
    }
}

bool Player::IsMigrated() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Player_IsMigrated(nativePtr) != 0;
}

void Player::OnFailureCallback(const ErrorCallback& callback, ErrorCode code)
{
    player_proxy::present(callback)(code);
}

void Player::OnSuccessCallback(const SuccessCallback& callback)
{
    player_proxy::present(callback)();
}

void Player::DirectorOnFailureCallback(void* handle, int code)
{
    Dispatch<ErrorCallback>(handle, player_proxy::kTag,
        [code](const ErrorCallback& callback) { OnFailureCallback(callback, static_cast<ErrorCode>(code)); });
}

void Player::DirectorOnSuccessCallback(void* handle)
{
    Dispatch<SuccessCallback>(handle, player_proxy::kTag, [](const SuccessCallback& callback) { OnSuccessCallback(callback); });
}
}
