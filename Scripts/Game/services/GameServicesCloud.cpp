/*
 * Runs the player's cloud session from start-up to shutdown and wraps the SDK's services in the
 * interfaces the game calls. Awake creates the session and starts a sign-in that restores,
 * migrates or registers a player. Success passes through SignIn, ContinueSignIn and the backend
 * link to FinishBackendLogin; failure goes to EndSignIn, and both ends set signInDone and raise
 * kSignInEnded. Much of the state is static, and callbacks read s_Session afresh because a restart
 * or a Facebook login replaces it. The services are built on that session, so DisposeServices must
 * run before the session is deleted.
 */
#include "Scripts/Game/services/SectionLoader.h"

#include "Content/Manifest/services/Social.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Binding/commerce/Ads.h"
#include "Scripts/Binding/engagement/Analytics.h"
#include "Scripts/Binding/engagement/Attribution.h"
#include "Scripts/Binding/session/AppConfiguration.h"
#include "Scripts/Binding/storage/Assets.h"
#include "Scripts/Binding/Application.h"
#include "Scripts/Binding/privacy/ErasureDialog.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Binding/session/IdentityToSessionMigration.h"
#include "Scripts/Binding/MlnSdkModule.h"
#include "Scripts/Binding/session/NetworkCredentials.h"
#include "Scripts/Binding/session/NetworkTime.h"
#include "Scripts/Binding/privacy/PrivacyWeb.h"
#include "Scripts/Binding/engagement/PushNotifications.h"
#include "Scripts/Binding/session/SecureText.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/storage/Storage.h"
#include "Scripts/Binding/privacy/TosDialog.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Sync/BackendLoginManager.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/boot/BackendLinkWrapper.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Game/saves/CloudStorage.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/services/PrivacyWeb.h"
#include "Scripts/Game/json/JsonDecoder.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/notify/NotificationScheduler.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/notify/RemoteNotificationBridge.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/shop/Billing.h"
#include "mln/session/IdentitySessionParameters.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Cobblecart
{
namespace
{
// The SDK's two application identifiers.
constexpr const char* kApplicationName = "cobblecart";
constexpr const char* kApplicationVariant = "cobblecart-linux";
constexpr int kRequestTimeoutMilliseconds = 20000;
// Values of signInMode. With 1, ContinueSignIn may store the session's refresh token; with 2,
// OnSocialLoggedOut restarts the session when the player leaves Facebook. Shutdown puts the mode
// back to 0, which does neither.
constexpr std::int32_t kModeSessionLogin = 1;
constexpr std::int32_t kModeFacebook = 2;
// The error of a network link whose account belongs to another player.
constexpr std::int32_t kNetworkOfAnotherPlayer = 1;
// The terms dialog's state once the player accepted.
constexpr std::int32_t kTermsAccepted = 2;
// The network time's failure when the SDK holds no trusted time after an answer.
constexpr std::int32_t kNoServerTime = 500;

// The game backend's server the build names (empty: its settings' own).
std::string& ConfiguredBackendAddress()
{
    // The string is built on first use, so setting the address does not depend on the order in
    // which static objects are constructed.
    static std::string address;
    return address;
}

std::string PreferenceText(const char* key)
{
    // A null from the preferences becomes an empty string, so callers need no null check.
    System::String* value = ZizavEngine::PlayerPrefs::GetString(System::String::New(key), System::String::New(""));
    return value != nullptr ? value->ToUtf8() : std::string();
}

void SetPreferenceText(const char* key, const std::string& value)
{
    ZizavEngine::PlayerPrefs::SetString(System::String::New(key), System::String::New(value.c_str()));
}

// A script object waiting for an SDK answer, held through a handle freed with the last callback
// that holds it.
struct Asker
{
    explicit Asker(System::Object* target)
        : handle(target != nullptr ? do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(target), 0) : 0u)
    {
    }
    ~Asker()
    {
        if (handle != 0u)
            do2rur_gchandle_free(handle);
    }
    // A copy would hold the same handle number and free it a second time. Callbacks therefore
    // share one Asker through a shared pointer.
    Asker(const Asker&) = delete;
    Asker& operator=(const Asker&) = delete;
    // Callbacks call this when they run instead of capturing the raw object pointer, since the
    // handle is what ties the waiting answer to the object. The result is null when the asker was
    // made without a target.
    System::Object* Target() const { return handle != 0u ? reinterpret_cast<System::Object*>(do2rur_gchandle_get_target(handle)) : nullptr; }
    std::uint32_t handle;
};

// The session's signed server time as the game's clock asks for it.
class CloudNetworkTime : public NetworkTimeService
{
public:
    explicit CloudNetworkTime(const MlnBinding::Session& session)
        : m_Proxy(session)
    {
    }

    void Sync(System::Object* target, SuccessHandler onSuccess, ErrorHandler onError) override
    {
        // The asker is a script object: the answer reaches it through a handle, freed with the
        // last of the two callbacks (also when the service goes before answering).
        auto asker = std::make_shared<Asker>(target);
        m_Proxy.Sync(
            [asker, onSuccess, onError](std::uint64_t seconds) {
                // The SDK keeps no time from an answer behind the device's clock and reads 0:
                // the clock is not synchronised.
                if (seconds == 0)
                {
                    if (onError != nullptr)
                        onError(asker->Target(), kNoServerTime, "No trusted server time");
                }
                else if (onSuccess != nullptr)
                    onSuccess(asker->Target(), static_cast<std::int64_t>(seconds));
            },
            [asker, onError](std::int32_t code, const std::string& message) {
                if (onError != nullptr)
                    onError(asker->Target(), code, message);
            });
    }

private:
    MlnBinding::NetworkTime m_Proxy;
};

// The session's assets service as the game's content code calls it.
class CloudAssets : public Assets
{
public:
    explicit CloudAssets(const MlnBinding::Session& session)
        : m_Proxy(session)
    {
    }

    void Load(Names* names, System::Object* target, FilesLoaded loaded, AssetsFailed failed, AssetsProgress progress) override
    {
        auto asker = std::make_shared<Asker>(target);
        const auto onLoaded = [asker, loaded](const std::map<std::string, std::string>& paths) {
            if (loaded == nullptr)
                return;
            // Both lists are filled in the same step, so entry i of one belongs to entry i of the
            // other. The order is the map's, sorted by name, and not the order of the request:
            // asking for b and a answers with the names a, b.
            std::vector<std::string> keys, values;
            for (const auto& [name, path] : paths)
                keys.push_back(name), values.push_back(path);
            loaded(asker->Target(), NamesOf(keys), NamesOf(values));
        };
        // The progress callback is handed to the proxy only when the caller has one. A lambda
        // around a null function pointer would crash at the first report.
        if (progress == nullptr)
        {
            m_Proxy.Load(TextsOf(names), onLoaded, Failure(asker, failed));
            return;
        }
        m_Proxy.Load(TextsOf(names), onLoaded, Failure(asker, failed),
            [asker, progress](const std::map<std::string, std::string>& reported, const std::vector<std::string>& remaining, double total, double done) {
                std::vector<std::string> keys, values;
                for (const auto& [name, path] : reported)
                    keys.push_back(name), values.push_back(path);
                progress(asker->Target(), NamesOf(keys), NamesOf(values), NamesOf(remaining), total, done);
            });
    }

    void LoadMetadata(Names* names, System::Object* target, MetadataLoaded loaded, AssetsFailed failed) override
    {
        auto asker = std::make_shared<Asker>(target);
        // The answer has the same paired form as in Load, with each asset's hash where Load gives
        // its path.
        m_Proxy.LoadMetadata(
            TextsOf(names),
            [asker, loaded](const std::map<std::string, MlnBinding::Assets::Info>& infos) {
                if (loaded == nullptr)
                    return;
                std::vector<std::string> keys, values;
                for (const auto& [name, info] : infos)
                    keys.push_back(name), values.push_back(info.GetHash());
                loaded(asker->Target(), NamesOf(keys), NamesOf(values));
            },
            Failure(asker, failed));
    }

private:
    static std::vector<std::string> TextsOf(Names* names)
    {
        // A null array gives an empty list, and null entries are skipped, so the result can be
        // shorter than the array. Entries a, null, b become the two texts a, b, and positions in
        // the list must not be used to index the original array.
        std::vector<std::string> texts;
        for (std::int32_t i = 0; names != nullptr && i < names->Length(); ++i)
        {
            if (System::String* name = (*names)[i])
                texts.push_back(name->ToUtf8());
        }
        return texts;
    }
    static Names* NamesOf(const std::vector<std::string>& texts)
    {
        // There is one entry for each text, so an empty list gives an array of length 0 and not
        // null. Each text is passed as a C string and ends at its first zero byte.
        Names* names = plat::do2rur::NewArray<System::String*>(static_cast<std::int32_t>(texts.size()));
        for (size_t i = 0; i < texts.size(); ++i)
            (*names)[static_cast<std::int32_t>(i)] = System::String::New(texts[i].c_str());
        return names;
    }

    static MlnBinding::Assets::AssetsCallbackDelegateA Failure(std::shared_ptr<Asker> asker, AssetsFailed failed)
    {
        // This lambda shares its Asker with the success callback of the same request, so the
        // handle stays valid until both callbacks are gone, whichever of them answers.
        return [asker, failed](const std::vector<std::string>& asked, const std::vector<std::string>& missing,
                   MlnBinding::Assets::ErrorCode code, const std::string& message) {
            if (failed != nullptr)
                failed(asker->Target(), NamesOf(asked), NamesOf(missing), static_cast<std::int32_t>(code), System::String::New(message.c_str()));
        };
    }

    MlnBinding::Assets m_Proxy;
};

// The session's ads service as the game's placements call it; hide and click have no answer of
// their own and count as done.
class CloudAds : public AdsService
{
    using Proxy = MlnBinding::Ads;

public:
    explicit CloudAds(const MlnBinding::Session& session)
        : m_Proxy(session)
    {
    }
    void startSession() override { m_Proxy.StartSession(); }
    void addPlacement(const std::string& name) override { m_Proxy.AddPlacement(name); }
    void addPlacement(const std::string& name, ContentHandler onContent) override
    {
        // The renderer stays empty when the caller gives no handler, so the proxy never receives a
        // lambda that would call an empty one. The content is copied by its length and not as a C
        // string, which keeps zero bytes inside it.
        Proxy::RendererHandler renderer;
        if (onContent)
            renderer = [onContent](const std::string& placement, const std::string& type, const std::vector<std::uint8_t>& bytes) {
                return onContent(placement, type, std::string(bytes.begin(), bytes.end()));
            };
        m_Proxy.AddPlacement(name, renderer);
    }
    void addPlacementNormalized(const std::string& name, float x, float y, float width, float height) override
    {
        m_Proxy.AddPlacementNormalized(name, x, y, width, height);
    }
    bool show(const std::string& name) override { return m_Proxy.Show(name); }
    bool hide(const std::string& name) override
    {
        m_Proxy.Hide(name);
        return true;
    }
    // States, event kinds and reward results cross this class as plain integers, cast to or from
    // the SDK's enums. The numbers used by the game must match the SDK's, because the casts check
    // no range.
    std::int32_t getState(const std::string& name) override { return static_cast<std::int32_t>(m_Proxy.GetState(name)); }
    bool handleClick(const std::string& name) override
    {
        m_Proxy.HandleClick(name);
        return true;
    }
    bool trackEvent(const std::string& name, std::int32_t kind) override
    {
        m_Proxy.TrackEvent(name, static_cast<Proxy::EventType>(kind));
        return true;
    }
    bool trackEvent(const std::string& name, std::int32_t kind, const std::string& value) override
    {
        m_Proxy.TrackEvent(name, static_cast<Proxy::EventType>(kind), value);
        return true;
    }
    void setStateChangedHandler(StateHandler handler) override
    {
        // An empty handler is passed on as an empty proxy handler. Wrapping it would give the
        // proxy a callback that looks set but fails when called.
        Proxy::StateChangedHandler call;
        if (handler)
            call = [handler](const std::string& name, Proxy::State state) { handler(name, static_cast<std::int32_t>(state)); };
        m_Proxy.SetStateChangedHandler(call);
    }
    void setRewardResultHandler(RewardHandler handler) override
    {
        Proxy::RewardResultHandler call;
        if (handler)
            call = [handler](const std::string& name, Proxy::RewardResult result, const std::string& detail) {
                handler(name, static_cast<std::int32_t>(result), detail);
            };
        m_Proxy.SetRewardResultHandler(call);
    }
    void setSizeChangedHandler(SizeHandler handler) override { m_Proxy.SetSizeChangedHandler(handler); }
    // The SDK keeps every action handler it was given, but the proxy answers only through the
    // last one set: the earlier ones answer false and the service asks on.
    void setActionInvokedHandler(ActionHandler handler) override { m_Proxy.SetActionInvokedHandler(handler); }

private:
    Proxy m_Proxy;
};

// The SDK's privacy page of the session's player.
class CloudPrivacyPage : public PrivacyWeb
{
public:
    // The session outlives the page: the services go before their session does.
    explicit CloudPrivacyPage(const MlnBinding::IdentitySessionBase& session)
        : m_Session(session)
    {
    }

protected:
    void OpenNative(const std::string& language, const Parameters& parameters) override { MlnBinding::PrivacyWeb::Open(m_Session, language, parameters); }

private:
    const MlnBinding::IdentitySessionBase& m_Session;
};

// Native, as the proxies it holds.
CloudPrivacyPage* s_CloudPrivacyPage = nullptr;
// CreateServices makes these objects and DisposeServices deletes them. The game reaches them
// through other holders, such as AdPlacements or NetworkTimeService, so each pointer is also
// compared with its holder's to tell whether the holder still uses the object made here.
CloudNetworkTime* s_CloudNetworkTime = nullptr;
CloudAssets* s_CloudAssets = nullptr;
CloudAds* s_CloudAds = nullptr;
MlnBinding::Attribution* s_Attribution = nullptr;
}

void GameServices::Ctor()
{
    pushToken = System::String::New("");
    clickQueue = plat::do2rur::New<System::Collections::Generic::List<System::String*>>();
    clickDelay = 0.0f;
    // Starting with a full period makes Update wait that long before it registers by itself.
    // CreateServices registers without waiting for this timer.
    pushRetryTimer = kPushRetrySeconds;
    registerPush = true;
    pushRequested = false;
    pushRetrySuspended = false;
    termsAccepted = false;
    erasureBusy = false;
}

// Has to be set before the holder wakes: without it Awake returns before Initialize, and Update
// then does nothing. SetSessionParameters stores its own copy, so the caller's object may go
// afterwards.
std::unique_ptr<MlnBinding::IdentitySessionParameters> GameServices::sessionParameters;

void GameServices::Initialize(const MlnBinding::IdentitySessionParameters& parameters)
{
    // A second call is ignored together with its parameters until Shutdown has cleared the flag.
    if (s_Initialized)
        return;
    // The module's first use registers the binding's callbacks before any other binding call.
    MlnBinding::MlnSdkModule::Initialize(kApplicationName, kApplicationVariant);
    MlnBinding::Application::DisableInternalLogger();
    MlnBinding::Application::SetRequestTimeout(kRequestTimeoutMilliseconds);
    RaiseNotice(kNewSession);
    // Every session names the build the configuration describes: its version, build id and
    // distribution channel.
    MlnBinding::IdentitySessionParameters forBuild(parameters);
    // The build's values go into the copy, so the caller's parameters stay unchanged. A null text
    // is written as an empty one; without a configuration the values that were passed in remain.
    // ReplaceSession builds later sessions from this session's parameters.
    if (GameConfigData* settings = GameConfig::TryGetSettings())
    {
        const auto text = [](System::String* value) { return value != nullptr ? value->ToUtf8() : std::string(); };
        forBuild.set_ClientVersion(text(settings->ClientVersion));
        forBuild.set_BuildId(text(settings->BuildId));
        forBuild.set_DistributionChannel(text(settings->Text2));
    }
    s_Session = NewSession(forBuild);
    s_Initialized = true;
    // The shop sells through the cloud's billing of this session.
    Billing::set_SessionSource([]() -> Billing* { return SessionBilling(false); });
}

MlnBinding::Session* GameServices::NewSession(const MlnBinding::IdentitySessionParameters& parameters)
{
    return new MlnBinding::Session(parameters);
}

Billing* GameServices::SessionBilling(bool simulator)
{
    if (s_Session == nullptr)
        return nullptr;
    // Kept for the process: the shop's services hold it by pointer for their whole life.
    static CloudBilling* made[2] = {nullptr, nullptr};
    // The flag picks the slot: false uses slot 0 and true uses slot 1. Each billing is made at its
    // first request and the same pointer is returned after that, so callers must not delete it.
    CloudBilling*& billing = made[simulator ? 1 : 0];
    if (billing == nullptr)
        billing = new CloudBilling(*s_Session, simulator);
    return billing;
}

void GameServices::SetBackendAddress(const std::string& address)
{
    ConfiguredBackendAddress() = address;
}

void GameServices::SetSessionParameters(const MlnBinding::IdentitySessionParameters& parameters)
{
    sessionParameters = std::make_unique<MlnBinding::IdentitySessionParameters>(parameters);
}

void GameServices::SetSessionParameters(std::nullptr_t)
{
    sessionParameters.reset();
}

void GameServices::Awake()
{
    // One holder is kept across scenes. A second one destroys its own game object and leaves
    // before it can touch the static session state.
    if (GameServices* kept = GenericSingleton<GameServices>::GetStoredInstance(); kept != nullptr && kept != this)
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    // If Initialize has already run, the rest of the start-up is skipped as well, including the
    // listeners and the sign-in below.
    if (s_Initialized)
        return;
    s_StartTime = NotificationTime::UtcNow();
    GenericSingleton<GameServices>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    if (sessionParameters == nullptr)
        return;
    // The address has to be in the settings before the sign-in starts, because the sign-in goes on
    // to log in to the backend.
    if (!ConfiguredBackendAddress().empty())
        BackendClientSettings::set_ServerUrl(System::String::New(ConfiguredBackendAddress().c_str()));
    // The boot waits for the sign-in's end.
    set_HolderPresent(true);
    Initialize(*sessionParameters);
    // The listeners can be added before the sign-in because their handlers ignore events until
    // signInDone is set.
    TypedEvent<SocialLoginChangedEvent>::AddListener(this, &GameServices::OnSocialLoginChanged);
    TypedEvent<SocialLoggedOutEvent>::AddListener(this, &GameServices::OnSocialLoggedOut);
    BeginSignIn();
}

void GameServices::Update()
{
    if (!s_Initialized)
        return;
    Pump();
    const float step = GameTime::get_CurrentTime();
    // The timer runs only while no request to the platform is open. RegisterForPush sets
    // pushRequested when it asks for a token, and OnPushFailed clears it, which starts the
    // countdown again.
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
    // The check comes before the subtraction, so the update that uses up the delay still sends
    // nothing. With 0.5 left and steps of 0.2, three updates bring it to 0.3, 0.1 and -0.1, and
    // the fourth sends the first click.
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
    // The shortened queue is put in place before the click is reported, so an id is sent once
    // whatever the answer is. A null entry is dropped unsent. One entry leaves the queue per
    // update, which keeps the clicks in their order of arrival.
    clickQueue = rest;
    if (first != nullptr)
        s_PushNotifications->NotificationClicked(
            first->ToUtf8(), [] {}, [](std::int32_t, const std::string&) {});
}

void GameServices::QueueClick(System::String* notificationId)
{
    if (clickQueue == nullptr)
        clickQueue = plat::do2rur::New<System::Collections::Generic::List<System::String*>>();
    clickQueue->Add(notificationId);
    // Each new click restarts the wait for the whole queue, so ids that were already waiting are
    // held back with it.
    clickDelay = kClickDelaySeconds;
}

void GameServices::OnNotificationPayload(System::String* payload)
{
    // A payload that is no table, or lacks either of the two keys, is ignored without a report.
    JsonTable* table = JsonExtensions::DecodeTable(payload);
    if (table == nullptr)
        return;
    System::String* idKey = System::String::New(kPayloadIdKey);
    System::String* openedKey = System::String::New(kPayloadOpenedKey);
    if (!table->Contains(idKey) || !table->Contains(openedKey))
        return;
    // The decoded text must be exactly True; true in small letters does not count as opened.
    System::String* opened = JsonDecoder::TextOf(table->get_Item(openedKey));
    if (opened == nullptr || opened->ToUtf8() != "True")
        return;
    System::String* id = JsonDecoder::TextOf(table->get_Item(idKey));
    if (id == nullptr || id->ToUtf8().empty())
        return;
    // With a push service the click is reported at once. Before there is one, the id waits in the
    // queue, which Update empties after a session and a token have produced the service.
    if (s_PushNotifications != nullptr)
        s_PushNotifications->NotificationClicked(
            id->ToUtf8(), [] {}, [](std::int32_t, const std::string&) {});
    else
        QueueClick(id);
}

void GameServices::RegisterForPush()
{
    // Registration takes two passes. Without a token this asks the platform and returns; the token
    // then arrives in OnPushToken, which stores it and calls this method again to register the
    // device with the session.
    if (pushToken == nullptr || pushToken->ToUtf8().empty())
    {
        RemoteNotificationBridge::Register(RegistrationSucceeded::Bind<&GameServices::OnPushToken>(this),
            NotificationReceived::Bind<&GameServices::OnPushNotification>(this), RegistrationFailed::Bind<&GameServices::OnPushFailed>(this));
        pushRequested = true;
        return;
    }
    // The token is kept even when there is no session. CreateServices calls this method again once
    // it has built the services, and the second pass can then finish.
    if (s_Session == nullptr)
        return;
    // The push service is bound to one session and one token, so it is made anew on each pass and
    // not reused. registerPush then decides whether the device is registered or taken off.
    delete s_PushNotifications;
    s_PushNotifications = new MlnBinding::PushNotifications(*s_Session, pushToken->ToUtf8());
    if (registerPush)
        s_PushNotifications->RegisterDevice([] {}, [](std::int32_t, const std::string&) {});
    else
        s_PushNotifications->UnregisterDevice([] {}, [](std::int32_t, const std::string&) {});
}

void GameServices::OnPushToken(System::String* token, bool)
{
    // An empty token must stop here. Passing it on would make RegisterForPush ask the platform
    // again straight away.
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
    return playerIdentifier != nullptr ? playerIdentifier : System::String::New("");
}

void GameServices::SetPlayerIdentifier(System::String* identifier)
{
    playerIdentifier = identifier;
    RaiseNotice(kIdentifierSet);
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

const MlnBinding::IdentitySessionBase* GameServices::get_Identity()
{
    return s_Session;
}

bool GameServices::CreateBilling(bool flag, std::function<void()> onSuccess, std::function<void()> onFailure, std::function<void(std::int32_t)> onPurchaseUpdate)
{
    // Without a session the answer is false and neither callback is called. True means that the
    // initialization was started; its outcome comes through onSuccess or onFailure.
    if (s_Session == nullptr)
        return false;
    Billing::set_Current(SessionBilling(flag));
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
    const std::int32_t platform = GamePlatform::get_Current();
    // Platforms 5 and 1 answer false whatever the configuration says. Elsewhere a missing
    // configuration also gives false.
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
        MlnBinding::Application::Update();
}

void GameServices::Pause(bool paused)
{
    if (!s_Initialized)
        return;
    // Suspend and Activate form a pair around the time in the background. Both are skipped before
    // Initialize and after Shutdown.
    if (paused)
        MlnBinding::Application::Suspend();
    else
        MlnBinding::Application::Activate();
}

void GameServices::Shutdown()
{
    if (!s_Initialized)
        return;
    // A backend answer still on its way has no session to reach.
    BackendLinkWrapper::remove_Linked(&GameServices::OnBackendLinked);
    BackendLinkWrapper::get_Instance().remove_SessionCreated(&GameServices::OnBackendSessionCreated);
    BackendLinkWrapper::get_Instance().Reset();
    // The order matters: the services, the push service and the migration go first, then the
    // current and the retired session, and the SDK itself last. The privacy page, for one, holds a
    // plain reference to the session and must not outlive it.
    DisposeServices();
    delete s_PushNotifications;
    s_PushNotifications = nullptr;
    delete s_Migration;
    s_Migration = nullptr;
    delete s_Session;
    s_Session = nullptr;
    delete s_RetiredSession;
    s_RetiredSession = nullptr;
    MlnBinding::Application::Destroy();
    // With the flag cleared, Initialize can build a new session later, and Update, Pump and Pause
    // do nothing until then.
    s_Initialized = false;
    s_Ready = false;
    signInDone = false;
    signInMode = 0;
    s_SignInResult = 0;
}

void GameServices::BeginSignIn()
{
    s_Ready = false;
    signInDone = false;
    // The connection is checked first. Without one the attempt goes straight to EndSignIn with
    // kOffline and no session call is made. The answer is bound to the stored holder.
    InternetCheck::Request(GameCallbackDelegate::Bind<&GameServices::OnInternetAnswer>(GenericSingleton<GameServices>::GetStoredInstance()));
}

void GameServices::OnInternetAnswer(System::Object*, bool online)
{
    if (online)
        StartSession(std::string());
    else
        EndSignIn(kOffline);
}

// Tries the ways to a player in a fixed order: the given refresh token, a session the SDK can
// restore, an identity that can be migrated, and last a new registration. Each way returns after
// starting its request, and its callbacks lead to OnSessionReady or EndSignIn. Registering comes
// last because it makes a new player and would pass over an existing one.
void GameServices::StartSession(const std::string& refreshToken)
{
    s_Ready = false;
    signInDone = false;
    s_SignInResult = 0;
    if (s_Session == nullptr)
    {
        EndSignIn(kNoSession);
        return;
    }
    if (!refreshToken.empty())
    {
        signInMode = kModeSessionLogin;
        // A token the backend no longer knows gives a new player; other failures end the attempt.
        s_Session->Restore(refreshToken, OnSessionReady, [](std::int32_t code) {
            // Codes 1, 2 and 4 lead to a new registration. A code such as 3 ends the attempt with
            // kTokenRestoreFailed and does not replace the player.
            if (code == 1 || code == 2 || code == 4)
                RegisterPlayer();
            else
                EndSignIn(kTokenRestoreFailed);
        });
        return;
    }
    if (MlnBinding::Session::HasRestorableSession())
    {
        // This restore has its own rule: code 0 registers a new player and other codes end the
        // attempt with kRestoreFailed. signInMode keeps its earlier value on this way.
        s_Session->Restore(OnSessionReady, [](std::int32_t code) {
            if (code == 0)
                RegisterPlayer();
            else
                EndSignIn(kRestoreFailed);
        });
        return;
    }
    // The migration object is made once from the session's parameters and kept until Shutdown, so
    // it is still there when its answer comes back.
    if (s_Migration == nullptr)
        s_Migration = new MlnBinding::IdentityToSessionMigration(s_Session->GetParams());
    if (s_Migration->HasMigratableIdentity())
    {
        s_Migration->RestoreMigratableIdentity(
            [](std::unique_ptr<MlnBinding::Session> migrated) {
                // release hands the ownership to TakeSession, which stores the session in
                // s_Session. This has to come before OnSessionReady, since the services are then
                // built on s_Session.
                TakeSession(migrated.release());
                OnSessionReady();
            },
            [](std::int32_t) { EndSignIn(kLoginFailed); });
        return;
    }
    signInMode = kModeSessionLogin;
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
    // The services must exist before ContinueSignIn, which may go on to the backend. They are
    // built here on the session that has just signed in; if they already exist, the call changes
    // nothing.
    CreateServices();
    // The player's storage needs a signed-in session.
    if (s_Storage == nullptr && s_Session != nullptr)
        s_Storage = new MlnBinding::Storage(*s_Session);
    ContinueSignIn(true);
    if (GameServices* holder = GenericSingleton<GameServices>::GetStoredInstance(); holder != nullptr)
    {
        // Both dialogs run as coroutines on the holder, so the sign-in does not wait for the
        // player to answer them.
        holder->StartCoroutine(holder->ShowErasure());
        holder->StartCoroutine(holder->AskTerms());
    }
}

plat::do2rur::Iterator GameServices::ShowErasure()
{
    delete s_ErasureDialog;
    s_ErasureDialog = nullptr;
    if (s_Session == nullptr)
        co_return;
    System::String* language = GenericSingleton<Localization>::GetInstance()->get_CurrentLanguage();
    s_ErasureDialog = new MlnBinding::ErasureDialog(*s_Session, language != nullptr ? language->ToUtf8() : std::string());
    // Set before Initialize, so that a callback which answers at once can clear it. Set
    // afterwards, it would overwrite that answer and the loop below would go on waiting.
    erasureBusy = true;
    // Nothing scheduled (or no answer) ends the wait at once.
    s_ErasureDialog->Initialize(
        [] {
            // DisposeServices may have removed the dialog before this answer, so the pointer is
            // checked again. Show reports its end through SetErasureIdle, which ends the wait.
            if (s_ErasureDialog != nullptr)
                s_ErasureDialog->Show(SetErasureIdle);
        },
        [](std::int32_t, const std::string&) { SetErasureIdle(); });
    while (erasureBusy)
        co_yield nullptr;
}

void GameServices::SetErasureIdle()
{
    if (GameServices* holder = GenericSingleton<GameServices>::GetStoredInstance(); holder != nullptr)
        holder->erasureBusy = false;
}

plat::do2rur::Iterator GameServices::AskTerms()
{
    termsAccepted = false;
    delete s_TermsDialog;
    s_TermsDialog = s_Session != nullptr ? new MlnBinding::TosDialog(*s_Session) : nullptr;
    if (s_TermsDialog == nullptr)
        co_return;
    // A failed load leaves the terms unasked for this sign-in.
    s_TermsDialog->Initialize(OnTermsState, [](std::int32_t, const std::string&) {});
    while (!termsAccepted)
        co_yield nullptr;
}

void GameServices::OnTermsState(std::int32_t state)
{
    GameServices* holder = GenericSingleton<GameServices>::GetStoredInstance();
    if (holder == nullptr || s_TermsDialog == nullptr)
        return;
    // Any other state shows the dialog with this same function as its callback, so a player who
    // closes it without accepting sees it again.
    if (state == kTermsAccepted)
        holder->termsAccepted = true;
    else
        s_TermsDialog->Show(OnTermsState);
}

void GameServices::EndSignIn(std::int32_t code)
{
    // A failed sign-in still gets its services, so the game can use them offline as far as they
    // work there. The call does nothing if SignIn has already built them.
    CreateServices();
    s_SignInResult = code;
    ReportLoginFailure();
    MarkUnavailable();
    ContinueSignIn(false);
    // Offline play keeps the last backend player.
    if (code == kOffline)
        GameProgress::set_BackendPlayer(PreferenceText(Manifest::Social::kBackendPlayerKey));
    OnLogin();
    // Set after the player and the profile are in place and before the notice, so a listener that
    // reacts to kSignInEnded finds the attempt finished.
    signInDone = true;
    RaiseNotice(kSignInEnded);
}

void GameServices::OnLogin()
{
    // A store not open yet is opened by the progress component's own start-up.
    if (GameProgress::get_Store() != nullptr)
        GameProgress::SetProfile(PreferenceText(Manifest::Social::kProgressProfileKey));
}

void GameServices::ContinueSignIn(bool online)
{
    const std::string sessionPlayer = s_Session != nullptr ? s_Session->PlayerId() : std::string();
    // The client's record is filled again only when the session's player has changed. ClearPlayer
    // comes first so that the backend player of the former session does not stay with the new one.
    // Without a session both identifiers are empty.
    if (backendClient == nullptr || backendClient->get_SessionPlayerId() != sessionPlayer)
    {
        BackendClient& client = BackendClient::get_Instance();
        client.ClearPlayer();
        client.set_CustomerId(s_Session != nullptr ? s_Session->CustomerId() : std::string());
        client.set_SessionPlayerId(sessionPlayer);
        // Its link to a backend player is told once the backend links it.
        backendClient = &client;
    }
    // The token is stored when the mode is the session login and nothing is stored yet. A token
    // that is already there is not overwritten, and an empty one from the session is not written.
    if (signInMode == kModeSessionLogin && s_Session != nullptr && ReadStoredToken().empty() && !s_Session->GetRefreshToken().empty())
        StoreToken(s_Session->GetRefreshToken());
    // The failure path stops here with an empty identifier. The code below relies on a signed-in
    // session and uses s_Session without a null check.
    if (!online)
    {
        playerIdentifier = System::String::New("");
        RaiseNotice(kIdentifierCleared);
        return;
    }
    // A Facebook login decides first, and LinkFacebook then chooses between connecting, linking
    // and restarting. Without one, a session that has no Facebook user goes straight on to the
    // backend.
    if (FacebookLogin::IsLoggedIn())
    {
        LinkFacebook(FacebookLogin::get_AccessToken(), FacebookLogin::get_UserId());
        return;
    }
    BackendLinkWrapper::get_Instance().Reset();
    // A linked Facebook user the player has since logged out of: back to the stored session.
    if (s_Session->FacebookUserId().empty())
        ConnectBackend();
    else
        RestartSession();
}

// Compares the Facebook user of the session with the one now logged in. With 42 linked and 42
// logged in it connects to the backend; with 42 linked and 77 logged in it restarts the session;
// with none linked it asks the SDK to add the network.
void GameServices::LinkFacebook(const std::string& token, const std::string& userId)
{
    if (s_Session == nullptr)
        return;
    const std::string linked = s_Session->FacebookUserId();
    // Token and user id are captured by value, because the success callback of AddFacebookNetwork
    // can run after this method has returned. The mode changes to Facebook only when the account
    // is confirmed as the session's own.
    const auto keepRecord = [token, userId] {
        if (backendClient != nullptr)
        {
            backendClient->set_NetworkToken(token);
            backendClient->set_NetworkUserId(userId);
        }
        signInMode = kModeFacebook;
    };
    if (!linked.empty() && linked == userId)
    {
        keepRecord();
        ConnectBackend();
        return;
    }
    if (!linked.empty())
    {
        RestartSession();
        return;
    }
    s_Session->AddFacebookNetwork(
        token,
        [keepRecord] {
            keepRecord();
            // The stored token is emptied once the player is tied to Facebook. When the player
            // logs out later, RestartSession reads the token again, and if it finds none it
            // registers a new player.
            StoreToken(std::string());
            ConnectBackend();
        },
        [token](std::int32_t code) {
            // The account belongs to another player: sign in as that player.
            if (code == kNetworkOfAnotherPlayer)
            {
                // The former backend link is reset before the other player signs in. After that
                // login the session comes back through SignIn and ContinueSignIn to LinkFacebook,
                // this time with the matching user already linked.
                BackendLinkWrapper::get_Instance().Reset();
                signInMode = kModeFacebook;
                LoginWithFacebook(token);
            }
            else
                RestartSession();
        });
}

void GameServices::LoginWithFacebook(const std::string& token)
{
    if (s_Session == nullptr)
    {
        EndSignIn(kNoSession);
        return;
    }
    s_Ready = false;
    signInDone = false;
    // The notice goes out before ReplaceSession, so listeners hear of the change while the old
    // session and its services still exist.
    RaiseNotice(kNewSession);
    ReplaceSession();
    const MlnBinding::NetworkCredentials credentials = MlnBinding::FacebookNetworkCredentialsBuilder::Create(token);
    s_Session->Login(&credentials, OnSessionReady, [](std::int32_t) { EndSignIn(kLoginFailed); });
}

void GameServices::RestartSession()
{
    if (s_Session == nullptr)
    {
        EndSignIn(kNoSession);
        return;
    }
    s_Ready = false;
    signInDone = false;
    RaiseNotice(kNewSession);
    ReplaceSession();
    signInMode = kModeSessionLogin;
    // A stored token brings back the player it belongs to; without one a new player is registered.
    // ReplaceSession has put a fresh session in place by now, and both ways use it.
    const std::string token = ReadStoredToken();
    if (token.empty())
        RegisterPlayer();
    else
        StartSession(token);
}

void GameServices::ReplaceSession()
{
    // The services and the push service are built on the current session, so they go before it is
    // replaced. DisposeServices does not cover the push service, which is why it is deleted
    // separately. SignIn or EndSignIn builds the services again on the new session.
    DisposeServices();
    delete s_PushNotifications;
    s_PushNotifications = nullptr;
    // A new session of the same parameters.
    if (s_Session != nullptr)
        TakeSession(new MlnBinding::Session(s_Session->GetParams()));
}

void GameServices::TakeSession(MlnBinding::Session* session)
{
    // The replaced session is kept for one more change, because the swap can happen inside one of
    // its own callbacks, as when AddFacebookNetwork fails. Deleting it there would remove the
    // object whose call is still running. With sessions A, B and C, taking B retires A, and taking
    // C deletes A and retires B.
    delete s_RetiredSession;
    s_RetiredSession = s_Session;
    s_Session = session;
}

void GameServices::ConnectBackend()
{
    // The listener is added before Login so that an early answer is not missed. OnBackendLinked
    // takes it off again.
    BackendLinkWrapper::add_Linked(&GameServices::OnBackendLinked);
    BackendLinkWrapper::get_Instance().Login(backendClient != nullptr ? *backendClient : BackendClient::get_Instance());
}

void GameServices::OnBackendLinked(const std::string& backendPlayerId)
{
    // Taken off at once, so one login attempt is answered once and the next ConnectBackend does
    // not leave two listeners behind.
    BackendLinkWrapper::remove_Linked(&GameServices::OnBackendLinked);
    if (s_Session == nullptr)
        return;
    if (backendPlayerId.empty())
    {
        EndSignIn(kNoBackendLink);
        return;
    }
    RaiseNotice(kBackendLinkChanged);
    // If the player's private data already names this backend player, nothing has to be saved and
    // the login finishes directly. Otherwise the link is written first, and FinishBackendLogin
    // runs only after the save has succeeded.
    if (s_Session->PrivateValue(Manifest::Social::kBackendPrivateKey) == backendPlayerId)
    {
        if (backendClient != nullptr)
            backendClient->SetPlayer(backendPlayerId);
        FinishBackendLogin();
        return;
    }
    if (backendClient != nullptr)
        backendClient->SetPlayer(backendPlayerId);
    s_Session->SavePrivateValue(Manifest::Social::kBackendPrivateKey, backendPlayerId, FinishBackendLogin, [](std::int32_t) {
        // The link stays unsaved in the player's data; the next sign-in writes it again.
        EndSignIn(kNoBackendLink);
    });
}

void GameServices::FinishBackendLogin()
{
    BackendLinkWrapper& wrapper = BackendLinkWrapper::get_Instance();
    // Without a backend session the method subscribes and returns. OnBackendSessionCreated then
    // removes that subscription and calls this method again, so the steps below run once the
    // session exists.
    if (!wrapper.get_SessionExists())
    {
        wrapper.add_SessionCreated(&GameServices::OnBackendSessionCreated);
        return;
    }
    const std::string player = backendClient != nullptr ? backendClient->get_PlayerId() : std::string();
    GameProgress::set_BackendPlayer(player);
    // The player is also written to the preferences, where EndSignIn reads it back for an offline
    // start.
    SetPreferenceText(Manifest::Social::kBackendPlayerKey, player);
    set_IsReady(true);
    // The game backend's login manager signs in with the account the link settled on, under the
    // device's own identifier while the account has none (the backend refuses an empty one);
    // a link made through its own sign-in has signed it in already.
    if (BackendLoginManager* login = GenericSingleton<BackendLoginManager>::GetStoredInstance();
        login != nullptr && !(wrapper.get_SignedInByLink() && login->get_IsSignedIn()))
    {
        BackendClient& account = backendClient != nullptr ? *backendClient : BackendClient::get_Instance();
        if (account.get_DeviceId().empty())
            account.set_DeviceId(BackendClientSettings::get_DeviceUniqueId()->ToUtf8());
        login->SignIn(&account);
    }
    // The login's document, once the services are up: the sections that wait for it go on to
    // the content service when it lacks theirs.
    const std::string& document = wrapper.get_LoginDocument();
    // An empty document is reported as an empty JSON object, so the receivers still get valid JSON
    // to decode.
    ReportLogin(System::String::New(document.empty() ? "{}" : document.c_str()));
    // The attempt is over once the backend is linked, as it is when it fails.
    OnLogin();
    signInDone = true;
    RaiseNotice(kSignInEnded);
}

void GameServices::OnBackendSessionCreated()
{
    BackendLinkWrapper::get_Instance().remove_SessionCreated(&GameServices::OnBackendSessionCreated);
    FinishBackendLogin();
}

std::string GameServices::ReadStoredToken()
{
    // The secure storage is asked first, so a value left in the preferences cannot replace a newer
    // one there.
    std::string token = MlnBinding::SecureText::Read(Manifest::Social::kRefreshTokenKey);
    if (!token.empty())
        return token;
    // A token an older release kept among the player preferences moves to the secure storage.
    token = PreferenceText(Manifest::Social::kRefreshTokenKey);
    // The old copy is deleted only after the secure write has succeeded. If the write fails, the
    // token stays in the preferences and the next read tries the move again; the caller gets the
    // token in both cases.
    if (!token.empty() && MlnBinding::SecureText::Write(Manifest::Social::kRefreshTokenKey, token))
        ZizavEngine::PlayerPrefs::DeleteKey(System::String::New(Manifest::Social::kRefreshTokenKey));
    return token;
}

void GameServices::StoreToken(const std::string& token)
{
    MlnBinding::SecureText::Write(Manifest::Social::kRefreshTokenKey, token);
}

void GameServices::OnSocialLoginChanged(System::Object*, const SocialLoginChangedEvent& event)
{
    // A login after the sign-in links the account; one during it is seen by the sign-in itself.
    if (event.loggedIn && s_Session != nullptr && signInDone)
        LinkFacebook(FacebookLogin::get_AccessToken(), FacebookLogin::get_UserId());
}

void GameServices::OnSocialLoggedOut(System::Object*, const SocialLoggedOutEvent&)
{
    // A Facebook logout matters only to a session that came to its player through Facebook. In
    // mode 1 the player does not depend on that login and keeps the session.
    if (s_Session != nullptr && signInDone && signInMode == kModeFacebook)
        RestartSession();
}

void GameServices::CreateServices()
{
    // SignIn and EndSignIn both call this, and the flag makes the later call do nothing.
    // DisposeServices clears the flag, which is why the services are built anew after each change
    // of session.
    if (s_ServicesCreated)
        return;
    DisposeServices();
    // Without a session no cloud service is made, but the push registration below still runs and
    // can fetch the token for later.
    if (s_Session != nullptr)
    {
        // The deferred deep link is asked for before analytics starts dispatching, which would
        // report the install without it and allow no launch request after.
        s_Attribution = new MlnBinding::Attribution(*s_Session);
        s_Attribution->SetDeferredDeepLinkHandler([](const std::string& link) { s_DeferredDeepLink = link; });
        CloudAnalytics::SetService(new MlnBinding::Analytics(*s_Session));
        CloudAnalytics::SetProxy(CloudAnalyticsProxy::MakeForService());
        // A content service a test put in place stays.
        s_CloudAssets = new CloudAssets(*s_Session);
        // The cloud object is made in either case, but it takes the shared place only when that
        // place is empty. DisposeServices makes the matching check before it clears the place.
        if (s_ContentLoader == nullptr)
            s_ContentLoader = s_CloudAssets;
        s_CloudNetworkTime = new CloudNetworkTime(*s_Session);
        NetworkTimeService::set_Current(s_CloudNetworkTime);
        // A page or an ads service a test put in place stays.
        s_CloudPrivacyPage = new CloudPrivacyPage(*s_Session);
        if (get_PrivacyPage() == nullptr)
            set_PrivacyPage(s_CloudPrivacyPage);
        s_CloudAds = new CloudAds(*s_Session);
        if (AdPlacements::get_Service() == nullptr)
            AdPlacements::set_Service(s_CloudAds);
        s_AppConfiguration = new MlnBinding::AppConfiguration(*s_Session);
    }
    // Comes after the session's services because the push service is built from s_Session. With no
    // token yet, this call asks the platform for one.
    if (GameServices* holder = GenericSingleton<GameServices>::GetStoredInstance(); holder != nullptr)
        holder->RegisterForPush();
    s_ServicesCreated = true;
    // A failed fetch leaves s_RemoteConfiguration as it was, so an earlier configuration stays in
    // use.
    if (s_AppConfiguration != nullptr)
        s_AppConfiguration->Fetch([](const std::string& configuration) { s_RemoteConfiguration = configuration; }, [](MlnBinding::AppConfiguration::ErrorCode, const std::string&) {});
}

// Takes the services down in the same way one after another: the shared place is cleared if it
// still points at the object made here, then the object is deleted and its own pointer set to
// null. That makes a second call harmless, and CreateServices relies on this when it calls here
// first. The session must still exist at this point.
void GameServices::DisposeServices()
{
    if (MlnBinding::Analytics* analytics = CloudAnalytics::GetService())
    {
        // A proxy that was not made for the service stays in place; one that was would be left
        // pointing at the analytics object deleted below.
        if (CloudAnalyticsProxy* proxy = CloudAnalytics::GetProxy(); proxy != nullptr && proxy->get_IsForService())
            CloudAnalytics::SetProxy(nullptr);
        // The service is taken out of its holder before it is deleted, so nobody can fetch a
        // pointer to a destroyed object in between.
        CloudAnalytics::SetService(nullptr);
        delete analytics;
    }
    delete s_Attribution;
    s_Attribution = nullptr;
    if (get_PrivacyPage() == s_CloudPrivacyPage)
        set_PrivacyPage(nullptr);
    delete s_CloudPrivacyPage;
    s_CloudPrivacyPage = nullptr;
    if (AdPlacements::get_Service() == s_CloudAds)
        AdPlacements::set_Service(nullptr);
    delete s_CloudAds;
    s_CloudAds = nullptr;
    if (s_ContentLoader == s_CloudAssets)
        s_ContentLoader = nullptr;
    delete s_CloudAssets;
    s_CloudAssets = nullptr;
    // Called before the storage is deleted, while s_Storage is still a valid object.
    CloudStorage::Forget();
    delete s_Storage;
    s_Storage = nullptr;
    if (NetworkTimeService::get_Current() == s_CloudNetworkTime)
        NetworkTimeService::set_Current(nullptr);
    delete s_CloudNetworkTime;
    s_CloudNetworkTime = nullptr;
    delete s_AppConfiguration;
    s_AppConfiguration = nullptr;
    delete s_TermsDialog;
    s_TermsDialog = nullptr;
    // A dialog that goes is no longer waited for.
    if (s_ErasureDialog != nullptr)
        SetErasureIdle();
    delete s_ErasureDialog;
    s_ErasureDialog = nullptr;
    // The billing lives on for the shop's services, which hold it.
    s_Billing = nullptr;
    s_ServicesCreated = false;
}
}
