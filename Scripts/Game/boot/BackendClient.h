#pragma once

#include <cstdint>
#include <string>
#include <utility>

// The game's view of its signed-in backend player. Backend calls themselves go through the
// backend client's request core (Scripts/Game/Backend).
namespace Cobblecart
{
// The client's signed-in player, as far as the game asks of it: the game backend's identifiers
// and tokens for this player (the cloud session's player id, the cloud customer id, the
// backend's link id, the backend player id, the linked network's token and user id); whether a
// backend player is known. The services holder hands it out once the backend is linked.
class BackendClient
{
public:
    static BackendClient& get_Instance()
    {
        static BackendClient instance;
        return instance;
    }
    bool get_IsPlayerKnown() const { return !m_PlayerId.empty(); }
    const std::string& get_SessionPlayerId() const { return m_SessionPlayerId; }
    void set_SessionPlayerId(std::string value) { m_SessionPlayerId = std::move(value); }
    const std::string& get_CustomerId() const { return m_CustomerId; }
    void set_CustomerId(std::string value) { m_CustomerId = std::move(value); }
    const std::string& get_LinkId() const { return m_LinkId; }
    void set_LinkId(std::string value) { m_LinkId = std::move(value); }
    const std::string& get_PlayerId() const { return m_PlayerId; }
    void SetPlayer(std::string playerId) { m_PlayerId = std::move(playerId); }
    const std::string& get_NetworkToken() const { return m_NetworkToken; }
    void set_NetworkToken(std::string value) { m_NetworkToken = std::move(value); }
    const std::string& get_NetworkUserId() const { return m_NetworkUserId; }
    void set_NetworkUserId(std::string value) { m_NetworkUserId = std::move(value); }
    // The game backend's account texts: the device identifier it signs in with, the player tag
    // display names end with (at least 6 characters), the social profile text and the display
    // name the backend holds.
    const std::string& get_DeviceId() const { return m_DeviceId; }
    void set_DeviceId(std::string value) { m_DeviceId = std::move(value); }
    const std::string& get_PlayerTag() const { return m_PlayerTag; }
    void set_PlayerTag(std::string value) { m_PlayerTag = std::move(value); }
    const std::string& get_ProfileText() const { return m_ProfileText; }
    void set_ProfileText(std::string value) { m_ProfileText = std::move(value); }
    const std::string& get_DisplayName() const { return m_DisplayName; }
    void set_DisplayName(std::string value) { m_DisplayName = std::move(value); }
    void ClearPlayer() { *this = BackendClient(); }

private:
    std::string m_SessionPlayerId;
    std::string m_CustomerId;
    std::string m_LinkId;
    std::string m_PlayerId;
    std::string m_NetworkToken;
    std::string m_NetworkUserId;
    std::string m_DeviceId;
    std::string m_PlayerTag;
    std::string m_ProfileText;
    std::string m_DisplayName;
};

// One 32-bit value kept per type.
template<class T>
class TypedStatic
{
public:
    static void SetValue(std::int32_t value) { s_Value = value; }
    static std::int32_t GetValue() { return s_Value; }

private:
    static inline std::int32_t s_Value = 0;
};
}
