#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// The player's social account: the social SDK the game calls (the device's, or the local one
// that has no network: it initialises at once and no login succeeds), the internet check a
// logout waits for, the persistent login manager with its three announcements, and the menu
// button that shows whether the player is connected and opens the login or account dialog.
namespace Cobblecart
{
class Dialog;

class SocialSdk
{
public:
    using Done = void (*)(System::Object* target);
    using LoginDone = void (*)(System::Object* target, bool loggedIn);
    using GraphDone = void (*)(System::Object* target, const std::map<std::string, std::string>* result);
    virtual ~SocialSdk() = default;
    // Answers come later on the main thread, to the target when it is still alive.
    virtual void Init(System::Object* target, Done done) = 0;
    virtual bool IsInitialized() = 0;
    virtual bool IsLoggedIn() = 0;
    virtual void LogIn(const std::vector<std::string>& readPermissions, System::Object* target, LoginDone done) = 0;
    virtual void LogOut() = 0;
    virtual void GraphGet(const std::string& query, System::Object* target, GraphDone done) = 0;
    // The SDK's own state object, read by the social code.
    virtual const void* State() { return this; }
    // The logged-in account's access record; empty texts while logged out.
    virtual std::string AccessToken() { return std::string(); }
    virtual std::string UserId() { return std::string(); }

    static SocialSdk* get_Current();
    static void set_Current(SocialSdk* sdk) { s_Current = sdk; }

private:
    static inline SocialSdk* s_Current = nullptr;
};

// The SDK on this device: the platform's social network login (Platform/Social), answered by
// the backend the player was pointed at; without one no login succeeds.
class LocalSocialSdk : public SocialSdk
{
public:
    void Init(System::Object* target, Done done) override;
    bool IsInitialized() override { return m_Initialized; }
    bool IsLoggedIn() override;
    void LogIn(const std::vector<std::string>& readPermissions, System::Object* target, LoginDone done) override;
    void LogOut() override;
    void GraphGet(const std::string& query, System::Object* target, GraphDone done) override;
    std::string AccessToken() override;
    std::string UserId() override;

private:
    bool m_Initialized = false;
};

struct SocialInitializedEvent
{
};
struct SocialLoginChangedEvent
{
    bool loggedIn;
};
struct SocialLoggedOutEvent
{
};

using SocialNamesHandler = void (*)(System::Object* target, const std::string& firstName, const std::string& lastName);

class FacebookLogin : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FacebookLogin, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, bool, loginInProgress)
    DO2RUR_FIELD(Private, bool, logoutInProgress)
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, nameTargets)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::intptr_t>*, nameHandlers)
    DO2RUR_FIELD(Private, std::int32_t, nameCount)

    void Awake();
    DO2RUR_METHOD(Awake)

    static bool IsLoggedIn();
    static bool IsInitialized();
    // The access record of the logged-in account.
    static std::string get_AccessToken();
    static std::string get_UserId();
    static const void* GetSdkState();
    void Login();
    void Logout();
    void RequestNames(System::Object* target, SocialNamesHandler handler);
    bool get_LoginInProgress() { return loginInProgress; }
    bool get_LogoutInProgress() { return logoutInProgress; }
    DO2RUR_END

private:
    static void OnInitThunk(System::Object* target);
    static void OnLoginResult(System::Object* target, bool loggedIn);
    static void OnInternetChecked(System::Object* target, bool online);
    static void OnNamesResult(System::Object* target, const std::map<std::string, std::string>* result);
    static void LogSocialEvent(const char* name);
};

class FacebookButton : public CachedBehaviour
{
    DO2RUR_CLASS(FacebookButton, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, connectVisualA)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, connectVisualB)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, connectedVisual)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, hideWhileDialog)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, loginDialogPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, accountDialogPrefab)
    DO2RUR_FIELD(Private, Dialog*, loginDialog)
    DO2RUR_FIELD(Private, Dialog*, accountDialog)
    DO2RUR_FIELD(Private, bool, subscribed)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void SetConnectVisuals(bool on);
    void Refresh();
    void OnPressed();
    DO2RUR_METHOD(OnPressed)
    void ShowLoginDialog();
    void ShowAccountDialog();
    void OnDialogClosed();
    Dialog* get_LoginDialog() { return loginDialog; }
    Dialog* get_AccountDialog() { return accountDialog; }
    DO2RUR_END

private:
    Dialog* MakeDialog(ZizavEngine::GameObject* prefab);
    static void OnInitialized(System::Object* target, const SocialInitializedEvent& event);
    static void OnLoginChanged(System::Object* target, const SocialLoginChangedEvent& event);
    static void OnLoggedOut(System::Object* target, const SocialLoggedOutEvent& event);
    static void OnLoginDialogClosed(System::Object* target, Dialog* dialog);
};
}
