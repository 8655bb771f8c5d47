#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat::social
{
// The login sheet: an alert titled kLoginSheetTitle whose buttons are "Cancel" (0) and
// "Continue" (1).
inline constexpr const char* kLoginSheetTitle = "Log In With Facebook";
// The keychain item of the app's session (its service; the account is kSessionAccount).
inline constexpr const char* kSessionService = "cobble-social";
inline constexpr const char* kSessionAccount = "session";
// The person's account file in the account folder (owner-only).
inline constexpr const char* kAccountFile = "account.json";

// The social network's login on this machine: the person's account lives in an account folder
// shared by every home of the machine's user, as the network's own app holds it on a phone; the
// app's session (its access token) lives in the home's keychain. The local backend answers the
// network's calls. See CONTRACT.md. Main thread only; answers come on the main run loop.
class SocialNetwork
{
public:
    using LoginDone = std::function<void(bool loggedIn)>;
    using GraphDone = std::function<void(const std::map<std::string, std::string>* result)>;

    static SocialNetwork& Shared();

    // The network's server (the local backend's address; "" is no network: no login succeeds),
    // the app's id, and the folder of the person's account.
    void Configure(std::string serverUrl, std::string appId, std::string accountFolder);
    bool HasNetwork() const { return !m_Server.empty(); }

    // The session of the home's keychain, read once on first use.
    bool IsLoggedIn();
    std::string AccessToken();
    std::string UserId();

    // Shows the login sheet; "Continue" signs the person's account in (made on the network at
    // its first login) and keeps the app's session. Without a network, or on "Cancel", or when
    // the network refuses, answers false.
    void LogIn(const std::vector<std::string>& readPermissions, LoginDone done);
    // Forgets the app's session; the person's account stays.
    void LogOut();
    // A graph query of the logged-in account (its "me"), as text fields; null when it fails.
    void GraphGet(const std::string& query, GraphDone done);

    // Tests: forget what is in memory (a new start of the app).
    void Reset();

private:
    struct Account
    {
        std::string id, secret, name;
    };
    void LoadSession();
    bool ReadAccount(Account& account) const;
    bool WriteAccount(const Account& account) const;
    void MakeAccount(const std::string& name, LoginDone done);
    void SignIn(const Account& account, const std::string& name, bool mayRemake, LoginDone done);
    void StoreSession(const std::string& token, const std::string& userId);

    std::string m_Server, m_AppId, m_AccountFolder;
    bool m_Loaded = false;
    bool m_LoginRunning = false;
    std::string m_Token, m_UserId;
};

// One HTTP exchange with the network's server: its status (0 when no answer came) and body,
// on the main run loop.
void Exchange(const std::string& method, const std::string& url, const std::string& body,
    std::function<void(int status, const std::string& body)> done);
}
