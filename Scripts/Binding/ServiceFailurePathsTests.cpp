#include "Scripts/Binding/session/AccessToken.h"
#include "Scripts/Binding/commerce/Ads.h"
#include "Scripts/Binding/engagement/Analytics.h"
#include "Scripts/Binding/session/AppConfiguration.h"
#include "Scripts/Binding/Application.h"
#include "Scripts/Binding/storage/Assets.h"
#include "Scripts/Binding/engagement/Attribution.h"
#include "Scripts/Binding/commerce/Billing.h"
#include "Scripts/Binding/privacy/Consents.h"
#include "Scripts/Binding/FailurePathsTesting.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Binding/MlnSdkServiceChecks.h"
#include "Scripts/Binding/session/Session.h"
#include "mln/binding/BillingWrappers.h"
#include "mln/session/CloudTestSupport.h"
#include "Scripts/Binding/MlnSdkList.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// How the session services of the binding fail: a disposed proxy, a missing session, text,
// dictionary, record or callback, and an answer that cannot be delivered. One row per member and
// condition, each with the failure expected as its kind and text.
namespace MlnBinding
{
namespace service_failure_paths
{
namespace
{
using testing::DisposedOf;
using testing::ExpectFailureTable;
using testing::FailureAfter;
using testing::kNoFailure;
using testing::kNullString;

const std::string kNullSession = "argument-null||Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const std::string kNullReference = std::string("null-reference|") + kMlnSdkNullReference;
const std::string kNullCallback = std::string("argument||") + kMlnSdkNullCallback;
const std::map<std::string, std::string> kParameters {{"level", "3"}};
const std::string kNoCallbackToDeliver = std::string("argument-null|callback|") + kMlnSdkNoCallbackToDeliver;
const std::string kLeftPending = std::string("application|") + testing::kLeftPending;

// One invoke step, given a callback that records its run, or none.
struct InvokeStep
{
    const char* name;
    bool checksPending;
    std::function<void(bool present, bool& ran)> invoke;
};

template<class Callback, class... Args>
Callback Recording(bool present, bool& ran)
{
    if (!present)
        return nullptr;
    return [&ran](Args...) { ran = true; };
}

template<class Callback, class Result, class... Args>
Callback Answering(bool present, bool& ran)
{
    if (!present)
        return nullptr;
    return [&ran](Args...) {
        ran = true;
        return Result();
    };
}

std::vector<InvokeStep> InvokeSteps()
{
    using Info = Assets::Info;
    return {
        {"Ads.OnSizeChangedHandler", true,
            [](bool present, bool& ran) { Ads::OnSizeChangedHandler(Recording<Ads::SizeChangedHandler, const std::string&, std::int32_t, std::int32_t>(present, ran), "top", 1, 2); }},
        {"Ads.OnActionInvokedHandler", true,
            [](bool present, bool& ran) {
                Ads::OnActionInvokedHandler(Answering<Ads::ActionInvokedHandler, bool, const std::string&, const std::string&>(present, ran), "top", "open");
            }},
        {"Ads.OnRendererHandler", true,
            [](bool present, bool& ran) {
                ByteList content;
                Ads::OnRendererHandler(Answering<Ads::RendererHandler, bool, const std::string&, const std::string&, const std::vector<std::uint8_t>&>(present, ran),
                    "top", "image", ByteList::GetNativePtr(&content));
            }},
        {"Ads.OnStateChangedHandler", true,
            [](bool present, bool& ran) { Ads::OnStateChangedHandler(Recording<Ads::StateChangedHandler, const std::string&, Ads::State>(present, ran), "top", Ads::State::Shown); }},
        {"Ads.OnNewContentHandler", true,
            [](bool present, bool& ran) { Ads::OnNewContentHandler(Recording<Ads::NewContentHandler, const std::string&, std::int32_t>(present, ran), "top", 1); }},
        {"Ads.OnRewardResultHandler", true,
            [](bool present, bool& ran) {
                Ads::OnRewardResultHandler(Recording<Ads::RewardResultHandler, const std::string&, Ads::RewardResult, const std::string&>(present, ran), "top",
                    Ads::RewardResult::Completed, "");
            }},
        {"AppConfiguration.OnSuccessCallback", true,
            [](bool present, bool& ran) { AppConfiguration::OnSuccessCallback(Recording<AppConfiguration::SuccessCallback, const std::string&>(present, ran), "{}"); }},
        {"AppConfiguration.OnErrorCallback", true,
            [](bool present, bool& ran) {
                AppConfiguration::OnErrorCallback(Recording<AppConfiguration::ErrorCallback, AppConfiguration::ErrorCode, const std::string&>(present, ran),
                    AppConfiguration::ErrorCode::FetchFailed, "x");
            }},
        {"Assets.OnRemoveObsoleteAssetsFailedCallback", true,
            [](bool present, bool& ran) {
                Assets::OnRemoveObsoleteAssetsFailedCallback(Recording<Assets::AssetsCallbackDelegateF, Assets::ErrorCode, const std::string&>(present, ran),
                    Assets::ErrorCode::OtherError, "x");
            }},
        {"Assets.OnProgressCallback", true,
            [](bool present, bool& ran) {
                Assets::OnProgressCallback(Recording<Assets::AssetsCallbackDelegateD, const Assets::Paths&, const Assets::Names&, double, double>(present, ran), {}, {}, 1, 2);
            }},
        {"Assets.OnLoadMetadataSuccessCallback", true,
            [](bool present, bool& ran) { Assets::OnLoadMetadataSuccessCallback(Recording<Assets::AssetsCallbackDelegateC, const std::map<std::string, Info>&>(present, ran), {}); }},
        {"Assets.OnSuccessCallback", true,
            [](bool present, bool& ran) { Assets::OnSuccessCallback(Recording<Assets::AssetsCallbackDelegateB, const Assets::Paths&>(present, ran), {}); }},
        {"Assets.OnErrorCallback", true,
            [](bool present, bool& ran) {
                Assets::OnErrorCallback(Recording<Assets::AssetsCallbackDelegateA, const Assets::Names&, const Assets::Names&, Assets::ErrorCode, const std::string&>(present, ran),
                    {}, {}, Assets::ErrorCode::AssetsNotFound, "x");
            }},
        {"Assets.OnRemoveObsoleteAssetsCompleteCallback", true,
            [](bool present, bool& ran) { Assets::OnRemoveObsoleteAssetsCompleteCallback(Recording<Assets::AssetsCallbackDelegateE, const Assets::Names&>(present, ran), {}); }},
        {"Attribution.OnDeferredDeepLinkHandler", true,
            [](bool present, bool& ran) { Attribution::OnDeferredDeepLinkHandler(Recording<Attribution::DeferredDeepLinkHandler, const std::string&>(present, ran), "x"); }},
        {"Billing.OnConsumeSuccessCallback", true,
            [](bool present, bool& ran) {
                Billing::OnConsumeSuccessCallback(Recording<Billing::ConsumeSuccessCallback, const std::map<std::string, std::uint32_t>&>(present, ran), {});
            }},
        {"Billing.OnPurchaseSuccessCallback", true,
            [](bool present, bool& ran) {
                Billing::OnPurchaseSuccessCallback(Recording<Billing::PurchaseSuccessCallback, const Billing::PurchaseInfo&>(present, ran), Billing::PurchaseInfo(nullptr, false));
            }},
        {"Billing.OnSuccessCallback", false, [](bool present, bool& ran) { Billing::OnSuccessCallback(Recording<Billing::SuccessCallback>(present, ran)); }},
        {"Billing.OnPurchaseErrorCallback", true,
            [](bool present, bool& ran) {
                Billing::OnPurchaseErrorCallback(Recording<Billing::PurchaseErrorCallback, Billing::ErrorCode, const Billing::PurchaseInfo&>(present, ran),
                    Billing::ErrorFailed, Billing::PurchaseInfo(nullptr, false));
            }},
        {"Billing.OnPromotedPurchaseCallback", true,
            [](bool present, bool& ran) {
                Billing::OnPromotedPurchaseCallback(Recording<Billing::PromotedPurchaseCallback, const Billing::Product&, const std::string&>(present, ran),
                    Billing::Product(nullptr, false), "id");
            }},
        {"Billing.OnErrorCallback", true,
            [](bool present, bool& ran) { Billing::OnErrorCallback(Recording<Billing::ErrorCallback, Billing::ErrorCode, const std::string&>(present, ran), Billing::ErrorNetwork, "x"); }},
        {"Consents.OnGetConsentsSuccessCallback", true,
            [](bool present, bool& ran) { Consents::OnGetConsentsSuccessCallback(Recording<Consents::GetConsentsSuccessCallback, std::vector<Consents::Consent>>(present, ran), {}); }},
        {"Consents.OnUpdateAnswerSuccessCallback", false,
            [](bool present, bool& ran) { Consents::OnUpdateAnswerSuccessCallback(Recording<Consents::UpdateAnswerSuccessCallback>(present, ran)); }},
        {"Consents.OnErrorCallback", true,
            [](bool present, bool& ran) { Consents::OnErrorCallback(Recording<Consents::ErrorCallback, Consents::ErrorCode, const std::string&>(present, ran), Consents::OtherFailure, "x"); }},
    };
}

// Over the local backend; every table ends with nothing pending and no callback handle registered.
class ServiceFailurePaths : public mln::testing::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        session = std::make_unique<Session>(IdentitySessionParameters(Parameters()));
    }
    void TearDown() override
    {
        session.reset();
        PumpFor(std::chrono::milliseconds(20));
        EXPECT_FALSE(MlnSdkPendingException::Pending());
        MlnSdkPendingException::Clear();
        EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
        CloudFixture::TearDown();
    }

    // A session that lost its holder, or whose holder released its shared reference.
    std::unique_ptr<Session> DisposedSession() const
    {
        auto gone = std::make_unique<Session>(IdentitySessionParameters(Parameters()));
        gone->Dispose();
        return gone;
    }
    std::unique_ptr<Session> ReleasedHolder() const
    {
        auto released = std::make_unique<Session>(IdentitySessionParameters(Parameters()));
        released->get_SharedPtr()->Dispose();
        return released;
    }
    template<class Service>
    std::unique_ptr<Service> Disposed() const
    {
        auto service = std::make_unique<Service>(*session);
        service->Dispose();
        return service;
    }
    // The row leaves the service to look at: no request it refused stays registered.
    template<class Service>
    static void NoneRegistered(FailureAfter& after, const std::shared_ptr<Service>& service)
    {
        after.check = [service] { EXPECT_EQ(0u, service->PendingCallbackCount()); };
    }

    std::unique_ptr<Session> session;
    // The callbacks the rows hand over; those of requests a row refuses must never run.
    const Ads::StateChangedHandler onState = [](const std::string&, Ads::State) {};
    const AppConfiguration::SuccessCallback fetched = [](const std::string&) { ADD_FAILURE() << "answered"; };
    const AppConfiguration::ErrorCallback fetchFailed = [](AppConfiguration::ErrorCode, const std::string&) {};
    const Assets::AssetsCallbackDelegateB loaded = [](const Assets::Paths&) {};
    const Assets::AssetsCallbackDelegateA loadFailed = [](const Assets::Names&, const Assets::Names&, Assets::ErrorCode, const std::string&) {};
    const Assets::AssetsCallbackDelegateC described = [](const std::map<std::string, Assets::Info>&) {};
    const Assets::AssetsCallbackDelegateE removed = [](const Assets::Names&) {};
    const Attribution::DeferredDeepLinkHandler linked = [](const std::string&) {};
    const Billing::SuccessCallback done = [] {};
    const Billing::ErrorCallback failed = [](Billing::ErrorCode, const std::string&) {};
    const Billing::PurchaseSuccessCallback bought = [](const Billing::PurchaseInfo&) { ADD_FAILURE() << "answered"; };
    const Billing::PurchaseErrorCallback notBought = [](Billing::ErrorCode, const Billing::PurchaseInfo&) { ADD_FAILURE() << "answered"; };
    const Billing::ConsumeSuccessCallback consumed = [](const std::map<std::string, std::uint32_t>&) { ADD_FAILURE() << "answered"; };
    // Records that arrive as address 0.
    const Billing::Product noProduct = Billing::Product(nullptr, false);
    const Billing::Consumable noConsumable = Billing::Consumable(nullptr, false);
    const Consents::GetConsentsSuccessCallback listed = [](std::vector<Consents::Consent>) { ADD_FAILURE() << "answered"; };
    const Consents::UpdateAnswerSuccessCallback answered = [] { ADD_FAILURE() << "answered"; };
    const Consents::ErrorCallback consentFailed = [](Consents::ErrorCode, const std::string&) {};
};

TEST_F(ServiceFailurePaths, TheAccessTokenAndTheAdsServiceFailAsListed)
{
    ExpectFailureTable({
        {"AccessToken.GetToken", "disposed", DisposedOf("AccessToken"), [](auto&) {
             AccessToken token("t", 1);
             token.Dispose();
             token.GetToken();
         }},
        {"AccessToken.IsExpired", "disposed", DisposedOf("AccessToken"), [](auto&) {
             AccessToken token("t", 1);
             token.Dispose();
             token.IsExpired();
         }},
        {"AccessToken.ExpiresInMillis", "disposed", DisposedOf("AccessToken"), [](auto&) {
             AccessToken token("t", 1);
             token.Dispose();
             token.ExpiresInMillis();
         }},
        {"AccessToken constructor (token, expiry)", "null token", kNullString, [](auto&) { AccessToken token(MlnSdkText(nullptr), 1); }},
        {"AccessToken constructor (other)", "null other", "argument-null||mln::AccessToken const & type is null", [](auto&) { AccessToken copy(static_cast<const AccessToken*>(nullptr)); }},
        {"AccessToken constructor (other)", "released other", "argument-null||mln::AccessToken const & type is null", [](auto&) {
             AccessToken token("t", 1);
             token.Dispose();
             AccessToken copy(&token);
         }},

        {"Ads constructor", "no session", kNullReference, [](auto&) { Ads ads {std::shared_ptr<mln::IdentitySessionBase>()}; }},
        {"Ads constructor", "disposed session", kNullReference, [this](auto&) { Ads ads(*DisposedSession()); }},
        {"Ads constructor", "session holder released", kNullSession, [this](auto&) { Ads ads(*ReleasedHolder()); }},
        {"Ads.AddPlacement (placement)", "null placement", kNullString, [this](auto&) { Ads(*session).AddPlacement(nullptr); }},
        {"Ads.AddPlacement (renderer)", "null placement", kNullString, [this](FailureAfter& after) {
             auto ads = std::make_shared<Ads>(*session);
             after.check = [ads] { EXPECT_EQ(0u, ads->HandleCount()); };
             ads->AddPlacement(nullptr, [](const std::string&, const std::string&, const std::vector<std::uint8_t>&) { return true; });
         }},
        {"Ads.AddPlacement (renderer)", "null renderer", kNoFailure, [this](auto&) { Ads(*session).AddPlacement("top", Ads::RendererHandler()); }},
        {"Ads.AddPlacement (rectangle)", "null placement", kNullString, [this](auto&) { Ads(*session).AddPlacement(nullptr, 0, 0, 10, 10); }},
        {"Ads.AddPlacementNormalized", "null placement", kNullString, [this](auto&) { Ads(*session).AddPlacementNormalized(nullptr, 0, 0, 1, 1); }},
        {"Ads.Show", "null placement", kNullString, [this](auto&) { Ads(*session).Show(nullptr); }},
        {"Ads.Hide", "null placement", kNullString, [this](auto&) { Ads(*session).Hide(nullptr); }},
        {"Ads.HandleClick", "null placement", kNullString, [this](auto&) { Ads(*session).HandleClick(nullptr); }},
        {"Ads.RefreshNativePlacement", "null placement", kNullString, [this](auto&) { Ads(*session).RefreshNativePlacement(nullptr); }},
        {"Ads.GetState", "null placement", kNullString, [this](auto&) { Ads(*session).GetState(nullptr); }},
        {"Ads.TrackEvent", "null placement", kNullString, [this](auto&) { Ads(*session).TrackEvent(nullptr, Ads::EventType::Click); }},
        {"Ads.TrackEvent (extra)", "null extra", kNullString, [this](auto&) { Ads(*session).TrackEvent("top", Ads::EventType::Click, nullptr); }},
        {"Ads.SetTargetingParams", "null dictionary", kNullReference, [this](auto&) { Ads(*session).SetTargetingParams(nullptr); }},
        // The dictionary is converted before the call that would report the placement.
        {"Ads.SetTargetingParams (placement)", "null dictionary and placement", kNullReference, [this](auto&) { Ads(*session).SetTargetingParams(nullptr, nullptr); }},
        {"Ads.SetTargetingParams (placement)", "null placement", kNullString, [this](auto&) { Ads(*session).SetTargetingParams(nullptr, &kParameters); }},
        {"Ads.SetTrackingParams", "null dictionary and placement", kNullReference, [this](auto&) { Ads(*session).SetTrackingParams(nullptr, nullptr); }},
        {"Ads.SetTrackingParams", "null placement", kNullString, [this](auto&) { Ads(*session).SetTrackingParams(nullptr, &kParameters); }},
        // Clearing a handler is no failure and forgets its handle.
        {"Ads.SetStateChangedHandler", "null handler", kNoFailure, [&](FailureAfter& after) {
             auto ads = std::make_shared<Ads>(*session);
             ads->SetStateChangedHandler(onState);
             after.check = [ads] { EXPECT_EQ(0u, ads->HandleCount()); };
             ads->SetStateChangedHandler(nullptr);
         }},
        // The disposed check is the first step: it comes before the argument the call would report.
        {"Ads.Show", "disposed, null placement", DisposedOf("Ads"), [this](auto&) { Disposed<Ads>()->Show(nullptr); }},
        {"Ads.SetTargetingParams", "disposed, null dictionary", DisposedOf("Ads"), [this](auto&) { Disposed<Ads>()->SetTargetingParams(nullptr); }},
        {"Ads.StartSession", "disposed", DisposedOf("Ads"), [this](auto&) { Disposed<Ads>()->StartSession(); }},
        {"Ads.AddPlacement (renderer)", "disposed", DisposedOf("Ads"), [&](FailureAfter& after) {
             std::shared_ptr<Ads> ads = Disposed<Ads>();
             after.check = [ads] { EXPECT_EQ(0u, ads->HandleCount()); };
             ads->AddPlacement("top", [](const std::string&, const std::string&, const std::vector<std::uint8_t>&) { return true; });
         }},
        {"Ads.SetStateChangedHandler", "disposed", DisposedOf("Ads"), [&](auto&) { Disposed<Ads>()->SetStateChangedHandler(onState); }},
    });
}

TEST_F(ServiceFailurePaths, TheAnalyticsTheApplicationAndTheAppConfigurationFailAsListed)
{
    ExpectFailureTable({
        {"Analytics constructor", "no session", kNullReference, [](auto&) { Analytics made {std::shared_ptr<mln::IdentitySessionBase>()}; }},
        {"Analytics constructor", "disposed session", kNullReference, [this](auto&) { Analytics made(*DisposedSession()); }},
        {"Analytics constructor", "session holder released", kNullSession, [this](auto&) { Analytics made(*ReleasedHolder()); }},
        {"Analytics.Log (dictionary)", "null dictionary and name", kNullReference, [this](auto&) { Analytics(*session).Log(nullptr, nullptr); }},
        {"Analytics.Log (dictionary)", "null name", kNullString, [this](auto&) { Analytics(*session).Log(nullptr, &kParameters); }},
        {"Analytics.Log", "null name", kNullString, [this](auto&) { Analytics(*session).Log(nullptr); }},
        {"Analytics.Log", "disposed, null name", DisposedOf("Analytics"), [this](auto&) { Disposed<Analytics>()->Log(nullptr); }},

        {"Application.Initialize (two)", "null second text", kNullString, [](auto&) { Application::Initialize("app", nullptr); }},
        {"Application.Initialize (one)", "null text", kNullString, [](auto&) { Application::Initialize(MlnSdkText(nullptr)); }},
        {"Application.InitializeWithPath", "null path", kNullString, [](auto&) { Application::InitializeWithPath(MlnSdkText(nullptr)); }},
        {"Application.UrlOpened (two)", "null url", kNullString, [](auto&) { Application::UrlOpened(nullptr, "store"); }},
        {"Application.UrlOpened (one)", "null url", kNullString, [](auto&) { Application::UrlOpened(MlnSdkText(nullptr)); }},
        {"Application.OverwriteServiceConfiguration", "null dictionary and texts", kNullReference, [](auto&) { Application::OverwriteServiceConfiguration(nullptr, nullptr, nullptr); }},
        {"Application.OverwriteServiceConfiguration", "null service", kNullString, [](auto&) { Application::OverwriteServiceConfiguration(nullptr, "{}", &kParameters); }},
        {"Application.StartFlurrySession", "null key", kNullString, [](auto&) { Application::StartFlurrySession(nullptr); }},
        {"Application.LogRemote", "null tag", kNullString, [](auto&) { Application::LogRemote(Application::LogLevel::Info, nullptr, "m"); }},
        {"Application.Update", "any time", kNoFailure, [](auto&) { Application::Update(); }},
        {"AppConfiguration constructor", "no session", kNullReference, [](auto&) { AppConfiguration made {std::shared_ptr<mln::IdentitySessionBase>()}; }},
        {"AppConfiguration constructor", "disposed session", kNullReference, [this](auto&) { AppConfiguration made(*DisposedSession()); }},
        {"AppConfiguration constructor", "session holder released", kNullSession, [this](auto&) { AppConfiguration made(*ReleasedHolder()); }},
        {"AppConfiguration.Fetch", "null success callback", kNullCallback, [&](FailureAfter& after) {
             auto configuration = std::make_shared<AppConfiguration>(*session);
             NoneRegistered(after, configuration);
             configuration->Fetch(nullptr, fetchFailed);
         }},
        // A refused request is checked for its callbacks first, then for the disposal.
        {"AppConfiguration.Fetch", "disposed, null error callback", kNullCallback, [&](auto&) { Disposed<AppConfiguration>()->Fetch(fetched, nullptr); }},
        {"AppConfiguration.Fetch", "disposed", DisposedOf("AppConfiguration"), [&](FailureAfter& after) {
             std::shared_ptr<AppConfiguration> configuration = Disposed<AppConfiguration>();
             NoneRegistered(after, configuration);
             configuration->Fetch(fetched, fetchFailed);
         }},
        {"AppConfiguration.GetSignature", "disposed", DisposedOf("AppConfiguration"), [this](auto&) { Disposed<AppConfiguration>()->GetSignature(); }},
    });
}

TEST_F(ServiceFailurePaths, TheAssetsServiceFailsAsListed)
{
    ExpectFailureTable({
        {"Assets constructor", "no session", kNullReference, [](auto&) { Assets made {std::shared_ptr<mln::IdentitySessionBase>()}; }},
        {"Assets constructor (resume)", "no session", kNullReference, [](auto&) { Assets made(std::shared_ptr<mln::IdentitySessionBase>(), true); }},
        {"Assets constructor", "disposed session", kNullReference, [this](auto&) { Assets made(*DisposedSession()); }},
        {"Assets constructor", "session holder released", kNullSession, [this](auto&) { Assets made(*ReleasedHolder()); }},
        {"Assets constructor (resume)", "session holder released", kNullSession, [this](auto&) { Assets made(*ReleasedHolder(), false); }},
        {"Assets.Get", "null name", kNullString, [this](auto&) { Assets(*session).Get(nullptr); }},
        {"Assets.GetChecksum", "null name", kNullString, [this](auto&) { Assets(*session).GetChecksum(nullptr); }},
        {"Assets.Get", "disposed, null name", DisposedOf("Assets"), [this](auto&) { Disposed<Assets>()->Get(nullptr); }},
        {"Assets.Load", "null success callback", kNullCallback, [&](FailureAfter& after) {
             auto assets = std::make_shared<Assets>(*session);
             NoneRegistered(after, assets);
             assets->Load({"a.txt"}, nullptr, loadFailed);
         }},
        {"Assets.Load (flags, progress)", "null progress callback", kNullCallback, [&](auto&) { Assets(*session).Load({"a.txt"}, 0, loaded, loadFailed, nullptr); }},
        {"Assets.Load", "disposed", DisposedOf("Assets"), [&](FailureAfter& after) {
             std::shared_ptr<Assets> assets = Disposed<Assets>();
             NoneRegistered(after, assets);
             assets->Load({"a.txt"}, loaded, loadFailed);
         }},
        {"Assets.LoadMetadata (names)", "null error callback", kNullCallback, [&](auto&) { Assets(*session).LoadMetadata({"a.txt"}, described, nullptr); }},
        {"Assets.LoadMetadata", "null success callback", kNullCallback, [&](auto&) { Assets(*session).LoadMetadata(nullptr, loadFailed); }},
        {"Assets.RemoveObsoleteAssets (two)", "null failed callback", kNullCallback, [&](auto&) { Assets(*session).RemoveObsoleteAssets(removed, nullptr); }},
        {"Assets.RemoveObsoleteAssets (one)", "null callback", kNullCallback, [&](auto&) { Assets(*session).RemoveObsoleteAssets(nullptr); }},
        {"Assets.RemoveObsoleteAssets (one)", "disposed", DisposedOf("Assets"), [&](auto&) { Disposed<Assets>()->RemoveObsoleteAssets(removed); }},
        {"Assets.RemoveObsoleteAssets ()", "disposed", DisposedOf("Assets"), [&](auto&) { Disposed<Assets>()->RemoveObsoleteAssets(); }},
    });
}

TEST_F(ServiceFailurePaths, TheAttributionAndTheBillingServiceFailAsListed)
{
    ExpectFailureTable({
        {"Attribution constructor", "no session", kNullReference, [](auto&) { Attribution made {std::shared_ptr<mln::IdentitySessionBase>()}; }},
        {"Attribution constructor", "disposed session", kNullReference, [this](auto&) { Attribution made(*DisposedSession()); }},
        {"Attribution constructor", "session holder released", kNullSession, [this](auto&) { Attribution made(*ReleasedHolder()); }},
        {"Attribution.SetDeferredDeepLinkHandler", "null handler", kNullCallback, [&](FailureAfter& after) {
             auto attribution = std::make_shared<Attribution>(*session);
             NoneRegistered(after, attribution);
             attribution->SetDeferredDeepLinkHandler(nullptr);
         }},
        {"Attribution.SetDeferredDeepLinkHandler", "disposed", DisposedOf("Attribution"), [&](FailureAfter& after) {
             std::shared_ptr<Attribution> attribution = Disposed<Attribution>();
             NoneRegistered(after, attribution);
             attribution->SetDeferredDeepLinkHandler(linked);
         }},
        {"Attribution.SendPostInstallEvent", "null event", kNullString, [](auto&) { Attribution::SendPostInstallEvent(nullptr); }},
        {"Billing constructor", "disposed session", kNullReference, [this](auto&) { Billing made(*DisposedSession()); }},
        {"Billing constructor (provider)", "session holder released", kNullSession, [this](auto&) { Billing made(*ReleasedHolder(), Billing::GooglePlay); }},
        {"Billing constructor (provider, migration)", "session holder released", kNullSession, [this](auto&) { Billing made(*ReleasedHolder(), Billing::GooglePlay, true); }},
        {"Billing.Initialize", "null purchase callback", kNullCallback, [&](FailureAfter& after) {
             auto billing = std::make_shared<Billing>(*session);
             NoneRegistered(after, billing);
             billing->Initialize(done, failed, nullptr);
         }},
        {"Billing.Purchase", "released product", "argument-null||mln::Billing::Product const & type is null", [&](FailureAfter& after) {
             auto billing = std::make_shared<Billing>(*session);
             NoneRegistered(after, billing);
             billing->Purchase(noProduct, bought, notBought);
         }},
        {"Billing.Purchase", "null error callback", kNullCallback, [&](FailureAfter& after) {
             auto billing = std::make_shared<Billing>(*session);
             NoneRegistered(after, billing);
             billing->Purchase(noProduct, bought, nullptr);
         }},
        {"Billing.RestorePurchases", "disposed", DisposedOf("Billing"), [&](FailureAfter& after) {
             std::shared_ptr<Billing> billing = Disposed<Billing>();
             NoneRegistered(after, billing);
             billing->RestorePurchases(done, failed);
         }},
        {"Billing.Consume (record)", "released consumable", "argument-null||mln::Billing::Consumable const & type is null", [&](FailureAfter& after) {
             auto billing = std::make_shared<Billing>(*session);
             NoneRegistered(after, billing);
             billing->Consume(noConsumable, consumed, failed);
         }},
        {"Billing.Consume (name)", "null name", kNullString, [&](FailureAfter& after) {
             auto billing = std::make_shared<Billing>(*session);
             NoneRegistered(after, billing);
             billing->Consume(nullptr, 1, consumed, failed);
         }},
        {"Billing.Consume (name)", "null success callback", kNullCallback, [&](auto&) { Billing(*session).Consume("gems", 1, nullptr, failed); }},
        {"Billing.CompletePromotedPurchase", "null id", kNullString, [this](auto&) { Billing(*session).CompletePromotedPurchase(nullptr, true); }},
        {"Billing.CompletePromotedPurchase", "disposed, null id", DisposedOf("Billing"), [this](auto&) { Disposed<Billing>()->CompletePromotedPurchase(nullptr, true); }},
        {"Billing.IsInitialized", "disposed", DisposedOf("Billing"), [this](auto&) { Disposed<Billing>()->IsInitialized(); }},
        {"Billing.GetProducts", "disposed", DisposedOf("Billing"), [this](auto&) { Disposed<Billing>()->GetProducts(); }},
        {"Billing.SetHeadlessMode", "disposed", DisposedOf("Billing"), [this](auto&) { Disposed<Billing>()->SetHeadlessMode(true); }},
        {"Billing.IsSupported", "every proxy disposed", kNoFailure, [](auto&) { Billing::IsSupported(); }},
        // An answer whose handle the runtime rejects is logged and dropped.
        {"Billing onSuccessCallback", "handle 0", kNoFailure, [&](FailureAfter& after) {
             auto billing = std::make_shared<Billing>(*session);
             after.check = [this] { EXPECT_TRUE(Logged("An answer came without a callback handle")); };
             _Mln_Billing_OnSuccessCallback(Billing::GetNativePtr(billing.get()), nullptr);
         }},
    });
}

TEST_F(ServiceFailurePaths, TheConsentsServiceFailsAsListed)
{
    ExpectFailureTable({
        {"Consents constructor", "no session", kNullReference, [](auto&) { Consents made {std::shared_ptr<mln::IdentitySessionBase>()}; }},
        {"Consents constructor", "disposed session", kNullReference, [this](auto&) { Consents made(*DisposedSession()); }},
        {"Consents constructor", "session holder released", kNullSession, [this](auto&) { Consents made(*ReleasedHolder()); }},
        {"Consents.GetConsents", "null locale", kNullString, [&](FailureAfter& after) {
             auto consents = std::make_shared<Consents>(*session);
             NoneRegistered(after, consents);
             consents->GetConsents(nullptr, listed, consentFailed);
         }},
        {"Consents.GetConsents", "null success callback", kNullCallback, [&](auto&) { Consents(*session).GetConsents("en", nullptr, consentFailed); }},
        {"Consents.UpdateAnswer", "null version", kNullString, [&](FailureAfter& after) {
             auto consents = std::make_shared<Consents>(*session);
             NoneRegistered(after, consents);
             consents->UpdateAnswer("tos", nullptr, Consents::Yes, answered, consentFailed);
         }},
        {"Consents.UpdateAnswer", "null error callback", kNullCallback, [&](auto&) { Consents(*session).UpdateAnswer("tos", "1", Consents::Yes, answered, nullptr); }},
        {"Consents.GetConsents", "disposed", DisposedOf("Consents"), [&](auto&) { Disposed<Consents>()->GetConsents("en", listed, consentFailed); }},
    });
}

TEST_F(ServiceFailurePaths, AnAnswerWithoutItsCallbackOrWithAFailurePendingFailsAsListed)
{
    std::vector<testing::FailureRow> rows;
    // Each invoke step with no callback, and with a failure left pending on the answering thread:
    // the steps that hand on a payload raise it before their callback, the two without one run it.
    for (const InvokeStep& step : InvokeSteps())
    {
        rows.push_back({step.name, "missing callback", kNoCallbackToDeliver, [step](auto&) {
                            bool ran = false;
                            step.invoke(false, ran);
                        }});
        rows.push_back({step.name, "failure pending", step.checksPending ? kLeftPending : kNoFailure, [step](auto&) {
                            bool ran = false;
                            testing::LeaveFailurePending();
                            step.invoke(true, ran);
                            EXPECT_TRUE(ran);
                            EXPECT_TRUE(MlnSdkPendingException::Pending());
                            MlnSdkPendingException::Clear();
                        }});
    }
    ExpectFailureTable(rows);
}

// Which members refuse a disposed proxy and which raise, after their one native call, a failure
// left on their thread: the services whose own tests hold no member table.
TEST_F(ServiceFailurePaths, TheMembersThatRaiseALeftFailure)
{
    using testing::Disposed;
    using testing::ExpectMemberTable;
    using A = AccessToken;
    ExpectMemberTable<A>("AccessToken", [] { return std::make_unique<A>("t", 1); },
        {
            {"constructor", Disposed::Works, true, [](A&) { A made("u", 2); }},
            {"constructor (other)", Disposed::Unchecked, true, [](A& a) { A copy(&a); }},
            {"GetToken", Disposed::Refused, false, [](A& a) { EXPECT_EQ("t", a.GetToken()); }},
            {"IsExpired", Disposed::Refused, false, [](A& a) { a.IsExpired(); }},
            {"ExpiresInMillis", Disposed::Refused, false, [](A& a) { a.ExpiresInMillis(); }},
        });
    using N = Analytics;
    ExpectMemberTable<N>("Analytics", [this] { return std::make_unique<N>(*session); },
        {
            {"constructor", Disposed::Works, true, [this](N&) { N made(*session); }},
            {"Log (dictionary)", Disposed::Refused, true, [](N& n) { n.Log("level_done", &kParameters); }},
            {"Log", Disposed::Refused, true, [](N& n) { n.Log("level_done"); }},
        });
    using C = AppConfiguration;
    ExpectMemberTable<C>("AppConfiguration", [this] { return std::make_unique<C>(*session); },
        {
            {"constructor", Disposed::Works, true, [this](C&) { C made(*session); }},
            {"Fetch", Disposed::Refused, false,
                [](C& c) { c.Fetch([](const std::string&) {}, [](AppConfiguration::ErrorCode, const std::string&) {}); }},
            {"GetSignature", Disposed::Refused, false, [](C& c) { c.GetSignature(); }},
        });
    // The SDK's process-wide members that leave its state as it was.
    using P = Application;
    ExpectMemberTable<P>("Application", [] { return std::make_unique<P>(); },
        {
            {"constructor", Disposed::Works, false, [](P&) { P made; }},
            {"ServerProduction", Disposed::Works, false, [](P&) { P::ServerProduction(); }},
            {"ServerStaging", Disposed::Works, false, [](P&) { P::ServerStaging(); }},
            {"ServerDevelopment", Disposed::Works, false, [](P&) { P::ServerDevelopment(); }},
            {"IsInternalLoggerEnabled", Disposed::Works, false, [](P&) { P::IsInternalLoggerEnabled(); }},
            {"IsRatingsPromptSupported", Disposed::Works, false, [](P&) { P::IsRatingsPromptSupported(); }},
        });
    using B = Billing;
    const Billing::ErrorCallback failed = [](Billing::ErrorCode, const std::string&) {};
    ExpectMemberTable<B>("Billing", [this] { return std::make_unique<B>(*session); },
        {
            {"constructor", Disposed::Works, true, [this](B&) { B made(*session); }},
            {"IsSupported", Disposed::Works, false, [](B&) { B::IsSupported(); }},
            {"Initialize", Disposed::Refused, false, [&](B& b) { b.Initialize([] {}, failed, [](const Billing::PurchaseInfo&) {}); }},
            {"IsInitialized", Disposed::Refused, false, [](B& b) { b.IsInitialized(); }},
            {"IsEnabled", Disposed::Refused, false, [](B& b) { b.IsEnabled(); }},
            {"PurchasesRestoredAutomatically", Disposed::Refused, false, [](B& b) { b.PurchasesRestoredAutomatically(); }},
            {"GetProducts", Disposed::Refused, false, [](B& b) { b.GetProducts(); }},
            {"GetConsumables", Disposed::Refused, false, [](B& b) { b.GetConsumables(); }},
            {"RestorePurchases", Disposed::Refused, false, [&](B& b) { b.RestorePurchases([] {}, failed); }},
            {"Consume (name)", Disposed::Refused, true, [&](B& b) { b.Consume(
                                                                        "gems", 1, [](const std::map<std::string, std::uint32_t>&) {}, failed); }},
            {"SetHeadlessMode", Disposed::Refused, false, [](B& b) { b.SetHeadlessMode(true); }},
            {"CompletePromotedPurchase", Disposed::Refused, true, [](B& b) { b.CompletePromotedPurchase("gems", false); }},
        });
}
}
}
}
