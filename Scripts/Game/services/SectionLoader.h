#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/services/Assets.h"
#include "Scripts/Game/saves/SaveDataCipher.h"
#include "Scripts/Game/common/TypedEvent.h"

// Named blocks of JSON configuration (sections), from the document the backend gives at login,
// else from the cloud content service, else from the sealed copy the app carries in its
// streaming-assets folder. Sealed files are a SHA-1 digest of the rest, then AES cipher text.
namespace MlnBinding
{
class AppConfiguration;
class ErasureDialog;
class IdentitySessionBase;
class IdentitySessionParameters;
class IdentityToSessionMigration;
class PushNotifications;
class Session;
class Storage;
class TosDialog;
}

namespace Cobblecart
{
class AdsService;
class BackendClient;
class Billing;
class CloudAnalyticsProxy;
class NetworkTimeService;
class PlatformServiceListener;
class PrivacyWeb;
struct SocialLoginChangedEvent;
struct SocialLoggedOutEvent;

// The game's online services: the persistent behaviour that starts the cloud SDK, signs the
// player in and pumps the SDK each frame; and what the section loader reads of them: the login
// document and the two login events, whether the services are up, and the content service
// (absent here unless installed).
class GameServices : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GameServices, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, System::String*, pushToken)
    // Ids of notifications opened before they could be reported, oldest first.
    DO2RUR_FIELD(Private, System::Collections::Generic::List<System::String*>*, clickQueue)
    DO2RUR_FIELD(Private, float, clickDelay)
    DO2RUR_FIELD(Private, float, pushRetryTimer)
    // Set: the device is registered for pushes; clear: it is removed.
    DO2RUR_FIELD(Public, bool, registerPush)
    DO2RUR_FIELD(Private, bool, pushRequested)
    DO2RUR_FIELD(Public, bool, pushRetrySuspended)
    // Set once the player has accepted the terms of service in this sign-in.
    DO2RUR_FIELD(Private, bool, termsAccepted)
    // Set while the account-erasure dialog is being asked for or shown.
    DO2RUR_FIELD(Private, bool, erasureBusy)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    // Without session parameters (the default) the SDK stays off and the game plays offline.
    void Awake();
    DO2RUR_METHOD(Awake)
    void Update();
    DO2RUR_METHOD(Update)
    void OnApplicationPause(bool paused);
    DO2RUR_METHOD(OnApplicationPause)
    void OnApplicationQuit();
    DO2RUR_METHOD(OnApplicationQuit)
    // A notification's payload: an opened one's id is reported, or queued until it can be.
    void OnNotificationPayload(System::String* payload);
    // Queues an id to report once its delay has run out.
    void QueueClick(System::String* notificationId);
    // Requests a push token while none is known; with one, registers or removes the device.
    void RegisterForPush();
    void OnPushToken(System::String* token, bool granted);
    void OnPushNotification(System::String* payload) { OnNotificationPayload(payload); }
    void OnPushFailed(std::int32_t code, System::String* message);
    std::int32_t get_QueuedClicks() { return clickQueue != nullptr ? clickQueue->Count() : 0; }
    float get_PushRetryTimer() { return pushRetryTimer; }
    bool get_PushRequested() { return pushRequested; }
    bool get_TermsAccepted() { return termsAccepted; }
    // Asks for the terms of service until the player accepts them.
    plat::do2rur::Iterator AskTerms();
    bool get_ErasureBusy() { return erasureBusy; }
    // Shows a scheduled erasure of the player's account, whose button cancels it.
    plat::do2rur::Iterator ShowErasure();
    DO2RUR_END

    static constexpr float kPushRetrySeconds = 20.0f;
    static constexpr float kClickDelaySeconds = 60.0f;
    // The payload's notification id and the key whose true value marks it opened.
    static constexpr const char* kPayloadIdKey = "notification_id";
    static constexpr const char* kPayloadOpenedKey = "opened";
    static constexpr const char* kFixedEnvironment = "production";
    static constexpr const char* kSupportAddress = "https://support.cobblecart.example/";

    using LoginEvent = ZizavEngine::Events::ZizavAction<>;
    using ReadyHandler = void (*)(System::Object* target);

    static System::String* get_LoginData() { return s_LoginData; }
    static bool get_IsReady() { return s_Ready; }
    // The backend client of the signed-in player: none before the backend's login.
    static BackendClient* get_BackendClient() { return backendClient; }
    // A new client is a change of the backend's player link.
    static void set_BackendClient(BackendClient* client);
    static Assets* get_ContentLoader() { return s_ContentLoader; }
    // The cloud services' privacy page; null while no service holder offers one.
    static PrivacyWeb* get_PrivacyPage() { return s_PrivacyPage; }
    static void set_PrivacyPage(PrivacyWeb* page) { s_PrivacyPage = page; }
    static void add_LoginSucceeded(LoginEvent* handler) { ZizavEngine::Events::CombineInto(s_LoginSucceeded, handler); }
    static void remove_LoginSucceeded(LoginEvent* handler) { ZizavEngine::Events::RemoveFrom(s_LoginSucceeded, handler); }
    static void add_LoginFailed(LoginEvent* handler) { ZizavEngine::Events::CombineInto(s_LoginFailed, handler); }
    static void remove_LoginFailed(LoginEvent* handler) { ZizavEngine::Events::RemoveFrom(s_LoginFailed, handler); }
    // The backend's login: stores the document and raises the success event; a failure clears
    // it and raises the failure event.
    static void ReportLogin(System::String* document);
    static void ReportLoginFailure();
    // Becoming ready tells the ready listeners.
    static void set_IsReady(bool ready);
    static void add_Ready(System::Object* target, ReadyHandler handler);
    static void remove_Ready(System::Object* target, ReadyHandler handler);
    static void set_ContentLoader(Assets* loader) { s_ContentLoader = loader; }
    // True while no service holder is up (the default, offline run) or it was marked
    // unavailable: then nothing will become ready.
    static bool get_IsUnavailable() { return !s_HolderPresent || s_MarkedUnavailable; }
    static void set_HolderPresent(bool present) { s_HolderPresent = present; }
    // Marks the services unavailable and tells the failure listeners.
    static void MarkUnavailable();
    static void add_Failed(System::Object* target, ReadyHandler handler);
    static void remove_Failed(System::Object* target, ReadyHandler handler);
    // The holder's notices beside ready (the backend session): the sign-in attempt ended, a new
    // session is about to be made, the identifier was set or cleared, the backend's player link
    // changed, the game backend's login manager signed in.
    enum Notice : std::int32_t
    {
        kSignInEnded = 0,
        kNewSession = 1,
        kIdentifierSet = 2,
        kIdentifierCleared = 3,
        kBackendLinkChanged = 4,
        kGameBackendSignedIn = 5,
        kNoticeCount = 6,
    };
    static void add_Notice(std::int32_t notice, System::Object* target, ReadyHandler handler);
    static void remove_Notice(std::int32_t notice, System::Object* target, ReadyHandler handler);
    static void RaiseNotice(std::int32_t notice);

    // The cloud SDK: started once with the session parameters; its per-frame update delivers
    // every result. Sign-in restores the SDK's stored session, migrates an old identity or
    // registers a new player, then links the backend player; a failure ends with its result
    // code and the game goes on offline.
    static void SetSessionParameters(const MlnBinding::IdentitySessionParameters& parameters);
    // No session parameters: the game starts without the cloud.
    static void SetSessionParameters(std::nullptr_t);
    // The game backend's server (its settings' own when empty), set with the session's.
    static void SetBackendAddress(const std::string& address);
    static void Initialize(const MlnBinding::IdentitySessionParameters& parameters);
    // The SDK session made from the session parameters.
    static MlnBinding::Session* NewSession(const MlnBinding::IdentitySessionParameters& parameters);
    static bool get_IsInitialized() { return s_Initialized; }
    static void Pump();
    static void Pause(bool paused);
    // Disposes of the services and the session and ends the SDK application.
    static void Shutdown();
    // Asks whether the services can be reached: offline ends the attempt, online starts it.
    static void BeginSignIn();
    static void StartSession(const std::string& refreshToken);
    static void RegisterPlayer();
    static void EndSignIn(std::int32_t code);
    // At the end of every sign-in attempt the progress store opens the profile the player
    // preferences name (the default one without a name); that frees the saves a new session held.
    static void OnLogin();
    // After the session's sign-in (online) or its failure: the backend client of the player,
    // the stored refresh token, then the Facebook link or the backend's login.
    static void ContinueSignIn(bool online);
    // Links the Facebook account of the access record to the player, or signs in as the
    // player it already belongs to.
    static void LinkFacebook(const std::string& token, const std::string& userId);
    // A new session from the stored refresh token, else a new player.
    static void RestartSession();
    static void ConnectBackend();
    static void OnBackendLinked(const std::string& backendPlayerId);
    static void FinishBackendLogin();
    // The refresh token in the secure storage (one stored as a player preference moves there).
    static std::string ReadStoredToken();
    static void StoreToken(const std::string& token);
    static bool get_IsSignInOver() { return signInDone; }
    // 0 while no attempt ended with a failure, else the failure's code.
    static std::int32_t get_SignInResult() { return s_SignInResult; }
    static std::int32_t get_SignInMode() { return signInMode; }
    static MlnBinding::Session* get_Session() { return s_Session; }
    static MlnBinding::AppConfiguration* get_AppConfiguration() { return s_AppConfiguration; }
    // The deferred deep link of the install (the link the player followed before installing),
    // as the services' attribution delivered it; empty before it did or when there is none.
    static const std::string& get_DeferredDeepLink() { return s_DeferredDeepLink; }
    // The remote configuration the last fetch delivered; empty before one did.
    static const std::string& get_RemoteConfiguration() { return s_RemoteConfiguration; }
    static MlnBinding::Storage* get_Storage() { return s_Storage; }
    static MlnBinding::PushNotifications* get_PushNotifications() { return s_PushNotifications; }
    // The terms-of-service dialog of the last sign-in; null before one.
    static MlnBinding::TosDialog* get_TermsDialog() { return s_TermsDialog; }
    static MlnBinding::ErasureDialog* get_ErasureDialog() { return s_ErasureDialog; }
    // The rest of the service table, over the layers this build has: null while a service is
    // not up (the offline start has none of them).
    static AdsService* get_Ads();
    static CloudAnalyticsProxy* get_Analytics();
    static Assets* get_Assets() { return s_ContentLoader; }
    static NetworkTimeService* get_NetworkTime();
    static Billing* get_Billing() { return s_Billing; }
    // The session the services share; null without one.
    static const MlnBinding::IdentitySessionBase* get_Identity();
    // The store's billing for this session: false without a session. The flag picks the store
    // kind (3, else 0) and reaches billing's initialisation with the three handlers.
    // The cloud billing of the session (the simulated store of the cloud when `simulator`);
    // null without a session.
    static Billing* SessionBilling(bool simulator);
    static bool CreateBilling(bool flag, std::function<void()> onSuccess, std::function<void()> onFailure, std::function<void(std::int32_t)> onPurchaseUpdate);
    static std::int32_t get_BillingKind() { return s_BillingKind; }
    // The identifier published to listeners: empty when none.
    static System::String* get_PlayerIdentifier();
    static void set_PlayerIdentifier(System::String* identifier) { playerIdentifier = identifier; }
    // Publishes the identifier: its listeners hear that one was set.
    static void SetPlayerIdentifier(System::String* identifier);
    static System::DateTime get_StartTime() { return s_StartTime; }
    // The configuration's server environment is the fixed one.
    static bool IsFixedEnvironment();
    static bool get_ConfigFlag();
    static void OpenSupportPage();
    static void CreateServices();
    static void DisposeServices();

    // Result codes of a failed sign-in.
    static constexpr std::int32_t kNoSession = -1;
    static constexpr std::int32_t kRestoreFailed = -2;
    static constexpr std::int32_t kRegisterFailed = -3;
    static constexpr std::int32_t kNoBackendLink = -4;
    static constexpr std::int32_t kOffline = -5;
    static constexpr std::int32_t kLoginFailed = -6;
    static constexpr std::int32_t kTokenRestoreFailed = -7;

private:
    static void OnSessionReady();
    static void SignIn();
    static void OnInternetAnswer(System::Object* target, bool online);
    static void OnSocialLoginChanged(System::Object* target, const SocialLoginChangedEvent& event);
    static void OnSocialLoggedOut(System::Object* target, const SocialLoggedOutEvent& event);
    static void LoginWithFacebook(const std::string& token);
    // The session starts anew from its parameters; the services of the old one go.
    static void ReplaceSession();
    // `session` takes the current one's place, which is retired.
    static void TakeSession(MlnBinding::Session* session);
    static void OnBackendSessionCreated();
    // The terms' state after loading or a showing: accepted ends the asking, else they come back.
    static void OnTermsState(std::int32_t state);
    static inline MlnBinding::TosDialog* s_TermsDialog = nullptr;
    static void SetErasureIdle();
    static inline MlnBinding::ErasureDialog* s_ErasureDialog = nullptr;
    static inline MlnBinding::AppConfiguration* s_AppConfiguration = nullptr;
    static inline std::string s_RemoteConfiguration;
    static inline std::string s_DeferredDeepLink;
    // Native objects, no script ones: the collector need not see them.
    static inline MlnBinding::Session* s_Session = nullptr;
    // The session before the last replacement: kept while a call of it may still be answering.
    static inline MlnBinding::Session* s_RetiredSession = nullptr;
    // Made once from the session's parameters; an answer may still be on its way at any time.
    static inline MlnBinding::IdentityToSessionMigration* s_Migration = nullptr;
    static inline MlnBinding::Storage* s_Storage = nullptr;
    static inline MlnBinding::PushNotifications* s_PushNotifications = nullptr;
    static inline Billing* s_Billing = nullptr;
    static inline std::int32_t s_BillingKind = 0;
    static inline System::DateTime s_StartTime {};
    static inline System::String* playerIdentifier = nullptr;
    // Native: the parameters are no script object.
    static std::unique_ptr<MlnBinding::IdentitySessionParameters> sessionParameters;
    static inline bool s_Initialized = false;
    static inline bool s_ServicesCreated = false;
    static inline bool signInDone = false;
    static inline std::int32_t signInMode = 0;
    static inline std::int32_t s_SignInResult = 0;
    // Static data is a root of the collector.
    static inline System::String* s_LoginData = nullptr;
    static inline LoginEvent* s_LoginSucceeded = nullptr;
    static inline LoginEvent* s_LoginFailed = nullptr;
    static inline bool s_Ready = false;
    static inline BackendClient* backendClient = nullptr;
    static inline Assets* s_ContentLoader = nullptr;
    static inline PrivacyWeb* s_PrivacyPage = nullptr;
    // Each handler is listed once, however often it is added.
    static inline HandlerList<> s_ReadyHandlers;
    static inline bool s_HolderPresent = false;
    static inline bool s_MarkedUnavailable = false;
    static inline HandlerList<> s_NoticeHandlers[kNoticeCount];
    static inline HandlerList<> s_FailedHandlers;
};

class SealedFileReader
{
public:
    explicit SealedFileReader(const std::string& password)
        : m_Cipher(password)
    {
    }
    // The file's plain text; empty when it is missing, shorter than a digest or fails it.
    std::string ReadVerified(const std::string& path) const;

private:
    SaveDataCipher m_Cipher;
};

class PlatformServiceListener : public System::Object
{
    DO2RUR_CLASS(PlatformServiceListener, System::Object)
public:
    using TextCallback = ZizavEngine::Events::ZizavAction<System::String*>;

    DO2RUR_FIELD(Public, System::String*, sectionName)
    DO2RUR_FIELD(Private, System::String*, password)
    DO2RUR_FIELD(Private, TextCallback*, onLoaded)
    DO2RUR_FIELD(Private, TextCallback*, onFailed)
    DO2RUR_FIELD(Private, GameServices::LoginEvent*, loginHandler)
    DO2RUR_FIELD(Private, GameServices::LoginEvent*, failureHandler)

    void Ctor(System::String* name, System::String* passwordText);
    void Begin(TextCallback* loaded, TextCallback* failed);
    void ClearCallbacks();
    void UseLoginData();
    void UseContentService();
    void RequestSection(bool offline);
    void OnSectionFiles(plat::do2rur::Array<System::String*>* names, plat::do2rur::Array<System::String*>* paths);
    void OnSectionError(plat::do2rur::Array<System::String*>* first, plat::do2rur::Array<System::String*>* second, std::int32_t code, System::String* message);
    void OnSectionProgress() {}
    // Takes the listener off the login events (as its destruction does).
    void RemoveLoginHandlers();
    // The content service's answers, to the listener they were asked for.
    static void SectionFilesAnswer(System::Object* target, Assets::Names* names, Assets::Names* paths);
    static void SectionErrorAnswer(System::Object* target, Assets::Names* first, Assets::Names* second, std::int32_t code, System::String* message);
    static void SectionProgressAnswer(System::Object* target, Assets::Names*, Assets::Names*, Assets::Names*, double, double);
    // Where the sealed copy of a section lies in the streaming-assets folder.
    static std::string LocalCopyPath(const std::string& section);
    static const char* get_OfflineMessage();
    DO2RUR_END
};
}
