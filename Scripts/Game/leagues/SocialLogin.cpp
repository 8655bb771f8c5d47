/*
 * Connects the game to a social account and shows the connection on a menu button. The login
 * manager passes its requests to the current SDK with itself as target, and the answers return
 * through static functions that cast the target back and stop if it is no longer alive. Outcomes
 * are then broadcast as events, which the button listens to. The button must not ask for the login
 * state before the SDK has initialised, so it starts in the unconnected look and refreshes on the
 * initialised event.
 */
#include "Scripts/Game/leagues/SocialLogin.h"

#include "Content/Manifest/services/Social.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/Social/SocialNetwork.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/dialogs/Dialog.h"

namespace Cobblecart
{
namespace
{
namespace SocialTexts = Manifest::Social;

// Built on first use and kept until the program ends, so the pointer handed out stays valid and
// the initialised flag is shared by all callers.
LocalSocialSdk& LocalSdk()
{
    static LocalSocialSdk sdk;
    return sdk;
}
}

SocialSdk* SocialSdk::get_Current()
{
    // Setting the current SDK to null brings the local one back.
    return s_Current != nullptr ? s_Current : &LocalSdk();
}

void LocalSocialSdk::Init(System::Object* target, Done done)
{
    // The flag is set before the callback because the answer comes inside this call: the callback
    // broadcasts the initialised event, a listening button refreshes, and its login query counts
    // as logged out unless the flag is already true.
    m_Initialized = true;
    if (done != nullptr)
        done(target);
}

namespace
{
// A target kept alive by a handle until the platform's answer comes.
std::uint32_t Hold(System::Object* target) { return target != nullptr ? do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(target), 0) : 0u; }

// Gives back the held object and ends the hold. The target is read before the handle is freed,
// since a freed handle can no longer be looked up, and each handle may be released once only.
// Handle 0 stands for a null target.
System::Object* Release(std::uint32_t handle)
{
    if (handle == 0)
        return nullptr;
    auto* target = reinterpret_cast<System::Object*>(do2rur_gchandle_get_target(handle));
    do2rur_gchandle_free(handle);
    return target;
}
}

bool LocalSocialSdk::IsLoggedIn() { return plat::social::SocialNetwork::Shared().IsLoggedIn(); }

std::string LocalSocialSdk::AccessToken() { return plat::social::SocialNetwork::Shared().AccessToken(); }

std::string LocalSocialSdk::UserId() { return plat::social::SocialNetwork::Shared().UserId(); }

void LocalSocialSdk::LogIn(const std::vector<std::string>& readPermissions, System::Object* target, LoginDone done)
{
    const std::uint32_t handle = Hold(target);
    plat::social::SocialNetwork::Shared().LogIn(readPermissions, [handle, done](bool loggedIn) {
        // Released before the callback is tested, so the handle is freed even when nobody wants
        // the answer.
        System::Object* held = Release(handle);
        if (done != nullptr)
            done(held, loggedIn);
    });
}

void LocalSocialSdk::LogOut() { plat::social::SocialNetwork::Shared().LogOut(); }

void LocalSocialSdk::GraphGet(const std::string& query, System::Object* target, GraphDone done)
{
    const std::uint32_t handle = Hold(target);
    // A null result is passed on as it is; the receiver has to handle it.
    plat::social::SocialNetwork::Shared().GraphGet(query, [handle, done](const std::map<std::string, std::string>* result) {
        System::Object* held = Release(handle);
        if (done != nullptr)
            done(held, result);
    });
}

// ---- The login manager.

void FacebookLogin::Awake()
{
    // Registered before Init, because the local SDK answers within that call and listeners then
    // run at once.
    GenericSingleton<FacebookLogin>::SetPersistentInstance(this);
    SocialSdk::get_Current()->Init(this, &FacebookLogin::OnInitThunk);
}

void FacebookLogin::OnInitThunk(System::Object*)
{
    TypedEvent<SocialInitializedEvent>::Send(SocialInitializedEvent {});
}

bool FacebookLogin::IsInitialized()
{
    return SocialSdk::get_Current()->IsInitialized();
}

bool FacebookLogin::IsLoggedIn()
{
    SocialSdk* sdk = SocialSdk::get_Current();
    // The order matters: an SDK that has not initialised is never asked about its login.
    return sdk->IsInitialized() && sdk->IsLoggedIn();
}

std::string FacebookLogin::get_AccessToken()
{
    SocialSdk* sdk = SocialSdk::get_Current();
    // Empty text before initialisation as well as while logged out, whatever the SDK itself would
    // return.
    return IsLoggedIn() ? sdk->AccessToken() : std::string();
}

std::string FacebookLogin::get_UserId()
{
    SocialSdk* sdk = SocialSdk::get_Current();
    return IsLoggedIn() ? sdk->UserId() : std::string();
}

const void* FacebookLogin::GetSdkState()
{
    return SocialSdk::get_Current()->State();
}

void FacebookLogin::Login()
{
    // Set before the call, so that an SDK answering at once can clear it; set afterwards, it would
    // stay true with no login running.
    loginInProgress = true;
    SocialSdk::get_Current()->LogIn({SocialTexts::kReadPermission}, this, &FacebookLogin::OnLoginResult);
}

void FacebookLogin::LogSocialEvent(const char* name)
{
    // Without an enabled reporter the event is dropped silently.
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = AnalyticsParameters::Make();
    values->Set(SocialTexts::kTargetKey, GameDataTable::GetString(SocialTexts::kTargetKey, SocialTexts::kTargetKey, ""));
    reporter->LogEvent(name, values);
}

// Ignores the outcome passed in and asks the SDK again, so the broadcast agrees with what
// IsLoggedIn tells everyone else. A failed login is broadcast too, with false, but only a success
// is logged.
void FacebookLogin::OnLoginResult(System::Object* target, bool)
{
    auto* login = plat::do2rur::As<FacebookLogin>(target);
    if (!IsAlive(login))
        return;
    // Cleared before the broadcast, so a listener that starts another login does not have its flag
    // wiped.
    login->loginInProgress = false;
    const bool loggedIn = IsLoggedIn();
    TypedEvent<SocialLoginChangedEvent>::Send(SocialLoginChangedEvent {loggedIn});
    if (loggedIn)
        LogSocialEvent(SocialTexts::kLoginEvent);
}

void FacebookLogin::Logout()
{
    // A second request while the internet check is still running is ignored.
    if (logoutInProgress)
        return;
    logoutInProgress = true;
    InternetCheck::Request(GameCallbackDelegate::Bind<&FacebookLogin::OnInternetChecked>(this));
}

void FacebookLogin::OnInternetChecked(System::Object* target, bool online)
{
    auto* login = plat::do2rur::As<FacebookLogin>(target);
    if (!IsAlive(login))
        return;
    // Cleared before the online test, so an offline result lets the player try again. In that case
    // the account stays logged in and no event is sent.
    login->logoutInProgress = false;
    if (!online)
        return;
    SocialSdk::get_Current()->LogOut();
    TypedEvent<SocialLoggedOutEvent>::Send(SocialLoggedOutEvent {});
    LogSocialEvent(SocialTexts::kLogoutEvent);
}

void FacebookLogin::RequestNames(System::Object* target, SocialNamesHandler handler)
{
    // Target and handler share one index in two arrays, but each append advances the count. With
    // two waiting, the target goes into slot 2 and the count becomes 3; it is set back to 2 so the
    // handler also lands in slot 2, and ends at 3.
    nameTargets = Append(nameTargets, nameCount, target);
    --nameCount;
    nameHandlers = AppendValue(nameHandlers, nameCount, reinterpret_cast<std::intptr_t>(handler));
    SocialSdk::get_Current()->GraphGet(SocialTexts::kNamesQuery, this, &FacebookLogin::OnNamesResult);
}

// One answer serves everyone waiting. After two requests the first answer calls both handlers and
// empties the queue; the second finds a count of 0 and never touches the null arrays. A failed
// query or a missing key gives empty names, and the handlers still run.
void FacebookLogin::OnNamesResult(System::Object* target, const std::map<std::string, std::string>* result)
{
    auto* login = plat::do2rur::As<FacebookLogin>(target);
    if (!IsAlive(login))
        return;
    auto value = [result](const char* key) {
        if (result == nullptr)
            return std::string();
        const auto found = result->find(key);
        return found != result->end() ? found->second : std::string();
    };
    const std::string first = value(SocialTexts::kFirstNameKey);
    const std::string last = value(SocialTexts::kLastNameKey);
    // Callers may ask again from their handler; those wait for the next answer.
    const std::int32_t n = login->nameCount;
    plat::do2rur::Array<System::Object*>* targets = login->nameTargets;
    plat::do2rur::Array<std::intptr_t>* handlers = login->nameHandlers;
    login->nameTargets = nullptr;
    login->nameHandlers = nullptr;
    login->nameCount = 0;
    // Targets are passed on unchecked, so a handler must cope with one that is null or destroyed.
    for (std::int32_t i = 0; i < n; ++i)
        reinterpret_cast<SocialNamesHandler>((*handlers)[i])((*targets)[i], first, last);
}

// ---- The button.

void FacebookButton::Start()
{
    // An SDK that is already initialised may have sent its event before this button existed, so
    // the state is checked before waiting for it.
    if (!FacebookLogin::IsInitialized())
    {
        TypedEvent<SocialInitializedEvent>::AddListener(this, &FacebookButton::OnInitialized);
        SetConnectVisuals(true);
    }
    else
        Refresh();
}

void FacebookButton::OnDestroy()
{
    TypedEvent<SocialInitializedEvent>::RemoveListener(this, &FacebookButton::OnInitialized);
    TypedEvent<SocialLoginChangedEvent>::RemoveListener(this, &FacebookButton::OnLoginChanged);
    TypedEvent<SocialLoggedOutEvent>::RemoveListener(this, &FacebookButton::OnLoggedOut);
}

void FacebookButton::OnInitialized(System::Object* target, const SocialInitializedEvent&)
{
    if (auto* button = plat::do2rur::As<FacebookButton>(target); IsAlive(button))
        button->Refresh();
}

void FacebookButton::OnLoginChanged(System::Object* target, const SocialLoginChangedEvent& event)
{
    // Only a failure changes the look: a press has already hidden the connect visuals, so success
    // leaves them as they are.
    if (auto* button = plat::do2rur::As<FacebookButton>(target); IsAlive(button) && !event.loggedIn)
        button->SetConnectVisuals(true);
}

void FacebookButton::OnLoggedOut(System::Object* target, const SocialLoggedOutEvent&)
{
    auto* button = plat::do2rur::As<FacebookButton>(target);
    if (!IsAlive(button))
        return;
    button->SetConnectVisuals(true);
    if (IsAlive(button->accountDialog))
        button->accountDialog->Close();
}

void FacebookButton::Refresh()
{
    if (!subscribed)
    {
        // Subscribed once, however often the SDK announces itself.
        subscribed = true;
        TypedEvent<SocialLoginChangedEvent>::AddListener(this, &FacebookButton::OnLoginChanged);
        TypedEvent<SocialLoggedOutEvent>::AddListener(this, &FacebookButton::OnLoggedOut);
    }
    SetConnectVisuals(!FacebookLogin::IsLoggedIn());
}

// The two connect visuals and the connected one are opposites: true shows the first two and hides
// the third. Any of them may be unset.
void FacebookButton::SetConnectVisuals(bool on)
{
    for (ZizavEngine::GameObject* visual : {connectVisualA, connectVisualB})
        if (IsAlive(visual))
            visual->SetActive(on);
    if (IsAlive(connectedVisual))
        connectedVisual->SetActive(!on);
}

void FacebookButton::OnPressed()
{
    if (!FacebookLogin::IsInitialized())
        return;
    if (FacebookLogin::IsLoggedIn())
    {
        ShowAccountDialog();
        return;
    }
    // Hidden as soon as the dialog is requested; closing it sets them again from the real login
    // state.
    SetConnectVisuals(false);
    ShowLoginDialog();
}

// Null when the prefab is unset or its instance has no Dialog component, so callers test the
// result.
Dialog* FacebookButton::MakeDialog(ZizavEngine::GameObject* prefab)
{
    if (!IsAlive(prefab))
        return nullptr;
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    return made != nullptr ? GetComponentOf<Dialog>(made) : nullptr;
}

void FacebookButton::ShowLoginDialog()
{
    if (!IsAlive(loginDialogPrefab))
        return;
    // A dialog that is still alive is reused; a destroyed one is made anew.
    if (!IsAlive(loginDialog))
        loginDialog = MakeDialog(loginDialogPrefab);
    if (!IsAlive(loginDialog))
        return;
    // Removing first keeps a single subscription if a reused dialog is opened again without having
    // closed.
    loginDialog->remove_OnClose(this, &FacebookButton::OnLoginDialogClosed);
    loginDialog->add_OnClose(this, &FacebookButton::OnLoginDialogClosed);
    loginDialog->Open();
    ZizavEngine::Camera* camera = get_taggedCamera();
    // The offset is along the world z axis, whatever way the camera faces: a camera at (1, 2, -10)
    // puts the dialog at (1, 2, -5).
    if (IsAlive(camera))
        loginDialog->get_transform()->set_position(camera->get_transform()->get_position() + ZizavEngine::Vector3 {0.0f, 0.0f, 5.0f});
    if (IsAlive(hideWhileDialog))
        hideWhileDialog->SetActive(false);
}

void FacebookButton::ShowAccountDialog()
{
    if (!IsAlive(accountDialogPrefab))
        return;
    if (!IsAlive(accountDialog))
        accountDialog = MakeDialog(accountDialogPrefab);
    if (!IsAlive(accountDialog))
        return;
    accountDialog->Open();
    ZizavEngine::Camera* camera = get_taggedCamera();
    if (IsAlive(camera))
        accountDialog->get_transform()->set_position(camera->get_transform()->get_position() + ZizavEngine::Vector3 {0.0f, 0.0f, 5.0f});
    if (IsAlive(hideWhileDialog))
        hideWhileDialog->SetActive(false);
}

void FacebookButton::OnLoginDialogClosed(System::Object* target, Dialog*)
{
    if (auto* button = plat::do2rur::As<FacebookButton>(target); IsAlive(button))
        button->OnDialogClosed();
}

void FacebookButton::OnDialogClosed()
{
    // Read afresh, since the dialog may close after a login or after the player gave up.
    SetConnectVisuals(!FacebookLogin::IsLoggedIn());
    if (IsAlive(hideWhileDialog))
        hideWhileDialog->SetActive(true);
    if (IsAlive(loginDialog))
        loginDialog->remove_OnClose(this, &FacebookButton::OnLoginDialogClosed);
}
}
