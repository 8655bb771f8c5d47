/*
 * Connects the game to the cloud SDK: it starts the SDK, signs the player in and runs push
 * registration, notification clicks, storage and billing around that session. Awake keeps one
 * holder alive across scenes and, when session parameters were set beforehand, calls Initialize
 * and StartSession. A session is restored or a player registered, and the callbacks end in SignIn
 * or EndSignIn, which both create the services and raise the same closing notice. Update pumps the
 * SDK, retries push registration and sends queued clicks. The session and its proxies are static
 * state, so Shutdown deletes the proxies before the session and the session before the SDK.
 */
#include "Scripts/Game/common/SectionLoader.h"

#include "Scripts/Binding/CloudApplication.h"
#include "Scripts/Binding/CloudSession.h"
#include "Scripts/Binding/CloudStorageProxy.h"
#include "Scripts/Binding/PushNotificationsProxy.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Game/common/CloudStorage.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/json/JsonDecoder.h"
#include "Scripts/Game/level/AdPlacements.h"
#include "Scripts/Game/level/AnalyticsReporter.h"
#include "Scripts/Game/level/GameClock.h"
#include "Scripts/Game/level/GameConfig.h"
#include "Scripts/Game/level/GameProgress.h"
#include "Scripts/Game/notify/NotificationScheduler.h"
#include "Scripts/Game/level/ServerClock.h"
#include "Scripts/Game/notify/RemoteNotificationBridge.h"
#include "Scripts/Game/shop/Billing.h"
#include "mln/session/IdentitySessionParameters.h"

#include <memory>

namespace Cobblecart
{
namespace
{
// The SDK's two application identifiers.
constexpr const char* kApplicationName = "cobblecart";
constexpr const char* kApplicationVariant = "cobblecart-linux";
constexpr int kRequestTimeoutMilliseconds = 20000;
constexpr std::int32_t kModeSessionLogin = 1;

// Native: the parameters are no script object.
std::unique_ptr<mln::IdentitySessionParameters>& ConfiguredParameters()
{
    // Built on first use, so SetSessionParameters can be called before Awake without depending on
    // static initialisation order. A null pointer means that Awake starts no session.
    static std::unique_ptr<mln::IdentitySessionParameters> parameters;
    return parameters;
}
}

void GameServices::Ctor()
{
    pushToken = System::String::New("");
    clickQueue = plat::do2rur::New<System::Collections::Generic::List<System::String*>>();
    clickDelay = 0.0f;
    // The timer starts at a full interval, so Update makes its first attempt one interval later.
    // CreateServices can ask earlier, when the sign-in ends.
    pushRetryTimer = kPushRetrySeconds;
    registerPush = true;
    pushRequested = false;
    pushRetrySuspended = false;
}

void GameServices::Initialize(const mln::IdentitySessionParameters& parameters)
{
    // A second call changes nothing, and its parameters are ignored until Shutdown has cleared the
    // flag.
    if (s_Initialized)
        return;
    MlnBinding::CloudApplication::Initialize(kApplicationName, kApplicationVariant);
    MlnBinding::CloudApplication::DisableInternalLogger();
    MlnBinding::CloudApplication::SetRequestTimeout(kRequestTimeoutMilliseconds);
    RaiseNotice(kNewSession);
    // The session is made after the SDK has been set up, and s_Initialized is set last, so Update,
    // Pump and Pause stay idle until both exist.
    s_Session = new MlnBinding::CloudSession(parameters);
    s_Initialized = true;
}

// Stores a copy, so the caller's object may go away afterwards. Null forgets the stored
// parameters. Awake reads them once, so a later call does not start a session by itself.
void GameServices::SetSessionParameters(const mln::IdentitySessionParameters* parameters)
{
    if (parameters == nullptr)
        ConfiguredParameters().reset();
    else
        ConfiguredParameters() = std::make_unique<mln::IdentitySessionParameters>(*parameters);
}

void GameServices::Awake()
{
    // A second holder removes its own object and touches no shared state, so the sign-in of the
    // kept one goes on undisturbed.
    if (GameServices* kept = GenericSingleton<GameServices>::GetStoredInstance(); kept != nullptr && kept != this)
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    if (s_Initialized)
        return;
    s_StartTime = NotificationTime::UtcNow();
    GenericSingleton<GameServices>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    if (ConfiguredParameters() == nullptr)
        return;
    // The boot waits for the sign-in's end.
    set_HolderPresent(true);
    // The empty token sends StartSession to the session restorable on the device, or to a new
    // player when there is none.
    Initialize(*ConfiguredParameters());
    StartSession(std::string());
}

void GameServices::Update()
{
    if (!s_Initialized)
        return;
    Pump();
    const float step = GameTime::get_CurrentTime();
    // The timer runs only while no request is pending. A request sets pushRequested and stops the
    // countdown; OnPushFailed clears it, and the countdown goes on from the full interval set
    // below.
    if (!pushRetrySuspended && !pushRequested)
    {
        pushRetryTimer -= step;
        if (pushRetryTimer <= 0.0f)
        {
            RegisterForPush();
            pushRetryTimer = kPushRetrySeconds;
        }
    }
    if (s_PushNotifications == nullptr || clickQueue == nullptr || clickQueue->Count() == 0)
        return;
    // The delay is spent in whole updates, and the one that uses it up still sends nothing. With
    // 0.5 left and steps of 0.2 it goes to 0.3, 0.1 and -0.1, and the fourth update sends the
    // first click. After that one click goes out per update.
    if (clickDelay > 0.0f)
    {
        clickDelay -= step;
        return;
    }
    System::String* first = (*clickQueue)[0];
    // The list has no removal: the rest goes into a new one.
    auto* rest = plat::do2rur::New<System::Collections::Generic::List<System::String*>>();
    for (std::int32_t i = 1; i < clickQueue->Count(); ++i)
        rest->Add((*clickQueue)[i]);
    clickQueue = rest;
    if (first != nullptr)
        s_PushNotifications->NotificationClicked(
            first->ToUtf8(), [] {}, [](std::int32_t) {});
}

// Each new click restarts the delay for the whole queue, so clicks already waiting are held back
// with it.
void GameServices::QueueClick(System::String* notificationId)
{
    if (clickQueue == nullptr)
        clickQueue = plat::do2rur::New<System::Collections::Generic::List<System::String*>>();
    clickQueue->Add(notificationId);
    clickDelay = kClickDelaySeconds;
}

void GameServices::OnNotificationPayload(System::String* payload)
{
    JsonTable* table = JsonExtensions::DecodeTable(payload);
    if (table == nullptr)
        return;
    System::String* idKey = System::String::New(kPayloadIdKey);
    System::String* openedKey = System::String::New(kPayloadOpenedKey);
    if (!table->Contains(idKey) || !table->Contains(openedKey))
        return;
    System::String* opened = JsonDecoder::TextOf(table->get_Item(openedKey));
    // The comparison is exact: "True" passes, while "true" or "1" leaves the payload unhandled, as
    // does a missing key or an empty identifier.
    if (opened == nullptr || opened->ToUtf8() != "True")
        return;
    System::String* id = JsonDecoder::TextOf(table->get_Item(idKey));
    if (id == nullptr || id->ToUtf8().empty())
        return;
    if (s_PushNotifications != nullptr)
        s_PushNotifications->NotificationClicked(
            id->ToUtf8(), [] {}, [](std::int32_t) {});
    else
        QueueClick(id);
}

// Works in two passes. Without a token it asks the bridge for one and returns; OnPushToken stores
// the token and calls this again, and the second pass builds the proxy from session and token.
// With a token but no session it does nothing.
void GameServices::RegisterForPush()
{
    if (pushToken == nullptr || pushToken->ToUtf8().empty())
    {
        RemoteNotificationBridge::Register(RegistrationSucceeded::Bind<&GameServices::OnPushToken>(this),
            NotificationReceived::Bind<&GameServices::OnPushNotification>(this), RegistrationFailed::Bind<&GameServices::OnPushFailed>(this));
        pushRequested = true;
        return;
    }
    if (s_Session == nullptr)
        return;
    // The proxy is bound to one token, so a new pass replaces it. Deleting null on the first pass
    // is harmless.
    delete s_PushNotifications;
    s_PushNotifications = new MlnBinding::PushNotificationsProxy(*s_Session, pushToken->ToUtf8());
    if (registerPush)
        s_PushNotifications->RegisterDevice([] {}, [](std::int32_t) {});
    else
        s_PushNotifications->UnregisterDevice([] {}, [](std::int32_t) {});
}

void GameServices::OnPushToken(System::String* token, bool)
{
    if (token == nullptr || token->ToUtf8().empty())
        return;
    pushToken = token;
    RegisterForPush();
}

void GameServices::OnPushFailed(std::int32_t, System::String*)
{
    // The retry asks again later.
    pushRequested = false;
}

System::String* GameServices::get_PlayerIdentifier()
{
    return s_PlayerIdentifier != nullptr ? s_PlayerIdentifier : System::String::New("");
}

void GameServices::set_PlayerIdentifier(System::String* identifier)
{
    // The identifier is stored before the notice, so a listener that reads it back gets the new
    // value. Null and empty text both count as cleared.
    s_PlayerIdentifier = identifier;
    RaiseNotice(identifier != nullptr && identifier->get_Length() > 0 ? kIdentifierSet : kIdentifierCleared);
}

AdsService* GameServices::get_Ads()
{
    return AdPlacements::get_Service();
}

CloudAnalyticsProxy* GameServices::get_Analytics()
{
    return CloudAnalytics::GetProxy();
}

NetworkTimeService* GameServices::get_NetworkTime()
{
    return NetworkTimeService::get_Current();
}

std::shared_ptr<mln::IdentitySessionBase> GameServices::get_Identity()
{
    return s_Session != nullptr ? s_Session->Identity() : nullptr;
}

// Returns false without a session, and then none of the callbacks is kept or called. A true result
// says that the store was asked to initialise, not that it succeeded; that comes through the
// callbacks.
bool GameServices::CreateBilling(bool flag, std::function<void()> onSuccess, std::function<void()> onFailure, std::function<void(std::int32_t)> onPurchaseUpdate)
{
    if (s_Session == nullptr)
        return false;
    // The cloud SDK's billing is not in this build: the simulated store stands in for it.
    if (Billing::get_Current() == nullptr)
        Billing::set_Current(&SimulatedBilling::Default());
    s_Billing = Billing::get_Current();
    s_BillingKind = flag ? 3 : 0;
    s_Billing->Initialize(flag, std::move(onSuccess), std::move(onFailure), std::move(onPurchaseUpdate));
    return true;
}

bool GameServices::IsFixedEnvironment()
{
    GameConfigData* settings = GameConfig::TryGetSettings();
    return settings != nullptr && settings->ServerEnvironment != nullptr && settings->ServerEnvironment->ToUtf8() == kFixedEnvironment;
}

bool GameServices::get_ConfigFlag()
{
    // On platforms 5 and 1 the answer is false whatever the settings say. Elsewhere missing
    // settings also give false.
    const std::int32_t platform = GamePlatform::get_Current();
    if (platform == 5 || platform == 1)
        return false;
    GameConfigData* settings = GameConfig::TryGetSettings();
    return settings != nullptr && settings->Flag11;
}

void GameServices::OpenSupportPage()
{
    ZizavEngine::Application::OpenURL(System::String::New(kSupportAddress));
}

void GameServices::OnApplicationPause(bool paused)
{
    Pause(paused);
}

void GameServices::OnApplicationQuit()
{
    Shutdown();
}

void GameServices::Pump()
{
    if (s_Initialized)
        MlnBinding::CloudApplication::Update();
}

void GameServices::Pause(bool paused)
{
    if (!s_Initialized)
        return;
    if (paused)
        MlnBinding::CloudApplication::Suspend();
    else
        MlnBinding::CloudApplication::Activate();
}

void GameServices::Shutdown()
{
    if (!s_Initialized)
        return;
    // The storage and push proxies were made from *s_Session, so they go before it.
    DisposeServices();
    delete s_PushNotifications;
    s_PushNotifications = nullptr;
    delete s_Session;
    s_Session = nullptr;
    MlnBinding::CloudApplication::Destroy();
    s_Initialized = false;
    s_SignInDone = false;
    s_SignInMode = 0;
    s_SignInResult = 0;
}

// Resets the outcome first, so a repeated attempt does not show the result of the last one.
// Without a session it ends at once with kNoSession, so whoever waits for the end still gets the
// notice.
void GameServices::StartSession(const std::string& refreshToken)
{
    s_Ready = false;
    s_SignInDone = false;
    s_SignInResult = 0;
    if (s_Session == nullptr)
    {
        EndSignIn(kNoSession);
        return;
    }
    if (!refreshToken.empty())
    {
        s_SignInMode = kModeSessionLogin;
        // A token the backend no longer knows gives a new player; other failures end the attempt.
        s_Session->Restore(refreshToken, OnSessionReady, [](std::int32_t code) {
            if (code == 1 || code == 2 || code == 4)
                RegisterPlayer();
            else
                EndSignIn(kTokenRestoreFailed);
        });
        return;
    }
    if (MlnBinding::CloudSession::HasRestorableSession())
    {
        s_Session->Restore(std::string(), OnSessionReady, [](std::int32_t code) {
            // The codes are read differently here than after a token restore: 0 leads to a new
            // player, and 1, which would do so there, ends the attempt with kRestoreFailed.
            if (code == 0)
                RegisterPlayer();
            else
                EndSignIn(kRestoreFailed);
        });
        return;
    }
    s_SignInMode = kModeSessionLogin;
    RegisterPlayer();
}

void GameServices::RegisterPlayer()
{
    if (s_Session == nullptr)
    {
        EndSignIn(kNoSession);
        return;
    }
    s_Session->RegisterPlayer(OnSessionReady, [](std::int32_t) { EndSignIn(kRegisterFailed); });
}

void GameServices::OnSessionReady()
{
    SignIn();
}

void GameServices::SignIn()
{
    // Must come before the storage is made: on its first run CreateServices calls DisposeServices,
    // which would delete a storage created earlier.
    CreateServices();
    // The player's storage needs a signed-in session.
    if (s_Storage == nullptr && s_Session != nullptr)
        s_Storage = new MlnBinding::CloudStorageProxy(*s_Session);
    s_SignInDone = true;
    set_IsReady(true);
    RaiseNotice(kSignInEnded);
}

// The failure counterpart of SignIn. It creates the services too but no storage, and sets the
// result before raising the notice, so listeners can read the code. After a success s_SignInResult
// keeps the 0 from StartSession.
void GameServices::EndSignIn(std::int32_t code)
{
    CreateServices();
    s_SignInResult = code;
    s_SignInDone = true;
    ReportLoginFailure();
    MarkUnavailable();
    RaiseNotice(kSignInEnded);
}

void GameServices::CreateServices()
{
    // Makes a repeated sign-in keep the services it has. The flag is set at the end because
    // DisposeServices clears it.
    if (s_ServicesCreated)
        return;
    DisposeServices();
    if (GameServices* holder = GenericSingleton<GameServices>::GetStoredInstance(); holder != nullptr)
        holder->RegisterForPush();
    s_ServicesCreated = true;
}

void GameServices::DisposeServices()
{
    // CloudStorage is told to forget while the proxy still exists, before the delete on the next
    // line.
    CloudStorage::Forget();
    delete s_Storage;
    s_Storage = nullptr;
    // The billing is the build's store, not owned here.
    s_Billing = nullptr;
    s_ServicesCreated = false;
}
}
