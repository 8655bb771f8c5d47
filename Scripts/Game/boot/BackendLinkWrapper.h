#pragma once

#include <functional>
#include <string>
#include <vector>

// The game backend's link for the signed-in cloud player: a login with the player's backend
// client record answers the backend's player id (empty when it gave none) through the link
// event, after which the backend session exists. The backend is reached through the linker the
// build installs, else through the game backend's own device sign-in where its settings hold an
// address; without either (the offline default) a login links nobody.
namespace System
{
class String;
}

namespace Cobblecart
{
class BackendClient;

class BackendLinkWrapper
{
public:
    using Handler = void (*)(const std::string& backendPlayerId);
    using SessionHandler = void (*)();
    // Answers the backend's player id for the record, now or later on the main thread.
    using Linker = std::function<void(const BackendClient& client, std::function<void(const std::string& backendPlayerId)> answer)>;

    static BackendLinkWrapper& get_Instance();
    static void set_Linker(Linker linker);

    // Forgets the backend session and any login under way.
    void Reset();
    void Login(BackendClient& client);
    bool get_SessionExists() const { return m_SessionExists; }
    // The document of the last login that linked a player (JSON text), empty otherwise.
    const std::string& get_LoginDocument() const { return m_LoginDocument; }
    // Whether the last login signed the game backend's login manager in itself.
    bool get_SignedInByLink() const { return m_SignedInByLink; }
    // Whether the game backend's settings name a server of their own.
    static bool get_HasBackendAddress();

    static void add_Linked(Handler handler);
    static void remove_Linked(Handler handler);
    void add_SessionCreated(SessionHandler handler);
    void remove_SessionCreated(SessionHandler handler);

private:
    void Answer(unsigned generation, const std::string& backendPlayerId);
    static void OnSignedIn(System::String* accountId, System::String* secondName);

    bool m_SessionExists = false;
    // An answer to a login before the last reset is dropped.
    unsigned m_Generation = 0;
    std::vector<SessionHandler> m_SessionHandlers;
    bool m_LoginPending = false;
    bool m_SignedInByLink = false;
    unsigned m_LoginGeneration = 0;
    std::string m_LoginDocument;
};
}
