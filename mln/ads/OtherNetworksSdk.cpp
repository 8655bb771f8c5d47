// The Vungle, Facebook Audience Network and AdColony adapters.
#include "Platform/Ads/AdColony.h"
#include "Platform/Ads/FBAudienceNetwork.h"
#include "Platform/Ads/Vungle.h"
#include "mln/ads/AdsError.h"
#include "mln/ads/AdsSdk.h"
#include "mln/ads/AdsUtils.h"
#include "mln/core/Logging.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace mln::ads
{
namespace
{
// A missing key and an empty value both come back as an empty string, so callers need a single
// test for either.
std::string configValue(const std::map<std::string, std::string>& config, const char* key)
{
    auto found = config.find(key);
    return found == config.end() ? std::string() : found->second;
}

// A zone list: split at every comma and space, empty pieces dropped.
std::vector<std::string> zoneList(const std::string& text)
{
    std::vector<std::string> zones;
    std::string piece;
    // The added comma closes the last piece. For "a, b" the comma stores "a", the space finds an
    // empty piece and drops it, and the added comma stores "b". A text of separators alone gives
    // an empty list, which is why callers test the result as well as the text.
    for (const char c : text + ",")
    {
        if (c == ',' || c == ' ')
        {
            if (!piece.empty())
                zones.push_back(piece);
            piece.clear();
        }
        else
            piece += c;
    }
    return zones;
}

class VungleSdk;

// The one delegate the Vungle SDK talks to. Start-up and playability events go to every adapter
// that has joined, while show and close events go only to the active one, the adapter that called
// present. It holds plain pointers and owns no adapter.
class GlobalVungleDelegate : public plat::ads::VungleSDKDelegate
{
public:
    void addDelegate(VungleSdk* adapter)
    {
        if (std::find(_delegates.begin(), _delegates.end(), adapter) == _delegates.end())
            _delegates.push_back(adapter);
    }
    void removeDelegate(VungleSdk* adapter) { _delegates.erase(std::remove(_delegates.begin(), _delegates.end(), adapter), _delegates.end()); }
    void setActiveDelegate(VungleSdk* adapter)
    {
        // The first adapter keeps the slot: while one is active, another's request is ignored
        // until the slot is cleared.
        if (adapter != nullptr && _activeDelegate == nullptr)
            _activeDelegate = adapter;
    }
    void clearActiveDelegate(VungleSdk* adapter)
    {
        // Only the adapter holding the slot can free it, so one that goes away does not cut off
        // another whose ad is showing.
        if (_activeDelegate == adapter)
            _activeDelegate = nullptr;
    }

    void vungleSDKDidInitialize() override;
    void vungleSDKFailedToInitializeWithError(const std::string& description) override;
    void vungleAdPlayabilityUpdate(bool playable, const std::string& placementId) override;
    void vungleWillShowAdForPlacementID(const std::string& placementId) override;
    void vungleWillCloseAdWithViewInfo(const plat::ads::VungleViewInfo& info, const std::string& placementId) override;

    // Decides in VungleSdk::load whether the SDK still has to be started or a placement can be
    // asked for directly.
    bool initialized = false;

private:
    template<class Fn>
    void forEach(Fn fn)
    {
        // An adapter's report may lead its owner to destroy or detach adapters, so the loop runs
        // over a copy and calls only those still in the list.
        const std::vector<VungleSdk*> snapshot = _delegates;
        for (VungleSdk* adapter : snapshot)
            if (std::find(_delegates.begin(), _delegates.end(), adapter) != _delegates.end())
                fn(*adapter);
    }
    std::vector<VungleSdk*> _delegates;
    VungleSdk* _activeDelegate = nullptr;
};

// Created by the first load whose zones can be parsed, and shared by the loads after it.
GlobalVungleDelegate* s_vungleDelegate = nullptr;

// One placement of the Vungle SDK. load starts the SDK or asks for the placement,
// playabilityUpdate reports the outcome, and present leads to willShow and willClose through the
// shared delegate. The callbacks that carry a placement id are ignored unless it is this adapter's
// own.
class VungleSdk : public AdsSdkInterface, protected AdsSdkReporter
{
public:
    ~VungleSdk() override { setDelegate(nullptr); }
    void setDelegate(AdsSdkInterfaceDelegate* delegate) override
    {
        _delegate = delegate;
        // Leaves both the list and the active slot, since either would otherwise keep a pointer to
        // an adapter that may be about to go.
        if (delegate == nullptr && s_vungleDelegate)
        {
            s_vungleDelegate->removeDelegate(this);
            s_vungleDelegate->clearActiveDelegate(this);
        }
    }
    void load(const std::map<std::string, std::string>& config) override
    {
        _isAdVisible = false;
        if (_vungleSdk == nullptr)
            _vungleSdk = &plat::ads::VungleSDK::sharedSDK();
        const std::string depth = configValue(config, "sessionDepth");
        // A missing or non-numeric depth becomes 0; "12" gives 12. present hands it to the SDK as
        // the play ordinal.
        _sessionDepth = depth.empty() ? 0 : static_cast<int>(std::strtol(depth.c_str(), nullptr, 10));
        const std::string appId = configValue(config, "appId");
        const std::string zoneText = configValue(config, "zoneId");
        if (appId.empty() || zoneText.empty())
        {
            fail(INVALID_CONFIG);
            return;
        }
        const std::vector<std::string> zones = zoneList(zoneText);
        if (zones.empty())
        {
            logInternalTag(1, "Ads/Vungle", "Failed to parse zones");
            fail(PARSE_ERROR);
            return;
        }
        // The adapter works with the first zone only, though the SDK is started with all of them:
        // "z1,z2" starts with both and loads z1.
        _zoneId = zones.front();
        if (!s_vungleDelegate)
            s_vungleDelegate = new GlobalVungleDelegate();
        // Joined before the SDK is started, so that the result of the start reaches this adapter.
        s_vungleDelegate->addDelegate(this);
        // With the SDK running, a cached ad is reported at once and an uncached one is requested.
        // Otherwise the request waits for didInitialize.
        if (s_vungleDelegate->initialized)
        {
            if (_vungleSdk->isAdCachedForPlacementID(_zoneId))
                report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(true); });
            else
                loadPlacement();
            return;
        }
        _vungleSdk->setDelegate(s_vungleDelegate);
        // The SDK calls used here return an error text, and an empty one means success.
        const std::string error = _vungleSdk->startWithAppId(appId, zones);
        if (!error.empty())
        {
            logInternalTag(1, "Ads/Vungle", "Failed to start, error: %s", error.c_str());
            fail(INVALID_CONFIG);
        }
    }
    void poke() override
    {
        // The SDK pointer is null until the first load, so a poke before that ends in WATCHDOG.
        if (_vungleSdk && _vungleSdk->isAdCachedForPlacementID(_zoneId))
            report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(true); });
        else
            fail(WATCHDOG);
    }
    void present() override
    {
        if (!_vungleSdk || !_vungleSdk->isAdCachedForPlacementID(_zoneId))
        {
            fail(SHOW_FAILED);
            return;
        }
        // Takes the slot before playing, because the show and close events are passed on only to
        // the active adapter.
        s_vungleDelegate->setActiveDelegate(this);
        const std::string error = _vungleSdk->playAd(AdsUtils::getRootViewController(), {{"VunglePlayAdOptionKeyOrdinal", _sessionDepth}}, _zoneId);
        if (!error.empty())
        {
            report([](AdsSdkInterfaceDelegate& d) { d.onAdError(SHOW_FAILED); });
            logInternalTag(1, "Ads/Vungle", "Error when presenting ad: %s", error.c_str());
            _isAdVisible = false;
            report([](AdsSdkInterfaceDelegate& d) { d.onAdHidden(false); });
            return;
        }
        _isAdVisible = true;
    }
    void dismiss() override {}

    // Runs for each adapter that joined before the SDK was ready, so each asks for its own
    // placement.
    void didInitialize() { loadPlacement(); }
    void failedToInitialize() { fail(LOADING_FAILED); }
    void playabilityUpdate(bool playable, const std::string& placementId)
    {
        // Updates for other placements are skipped, and so are those during a show, which would
        // otherwise be reported as a new ready ad or as NO_FILL while the ad is still on screen.
        if (placementId != _zoneId || _isAdVisible)
            return;
        if (playable)
            report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(true); });
        else
            fail(NO_FILL);
    }
    void willShow(const std::string& placementId)
    {
        if (placementId != _zoneId)
            return;
        _isAdVisible = true;
        report([](AdsSdkInterfaceDelegate& d) { d.onAdShown(); });
    }
    void willClose(const plat::ads::VungleViewInfo& info, const std::string& placementId)
    {
        if (placementId != _zoneId)
            return;
        // The click is taken from the closing information, so it is reported just before
        // onAdHidden rather than at the moment of the tap. completedView then tells whether the
        // view counts as completed.
        if (info.didDownload)
            report([](AdsSdkInterfaceDelegate& d) { d.onClick(); });
        _isAdVisible = false;
        report([&](AdsSdkInterfaceDelegate& d) { d.onAdHidden(info.completedView); });
    }

private:
    // Success reports nothing here; the outcome arrives later as a playability update.
    void loadPlacement()
    {
        const std::string error = _vungleSdk->loadPlacementWithID(_zoneId);
        if (!error.empty())
        {
            logInternalTag(1, "Ads/Vungle", "Failed to load placement, error: %s", error.c_str());
            fail(LOADING_FAILED);
        }
    }

    plat::ads::VungleSDK* _vungleSdk = nullptr;
    bool _isAdVisible = false;
    std::string _zoneId;
    int _sessionDepth = 0;
};

void GlobalVungleDelegate::vungleSDKDidInitialize()
{
    // Set before the adapters are told, so a load made in response already takes the running-SDK
    // branch.
    initialized = true;
    forEach([](VungleSdk& a) { a.didInitialize(); });
}
void GlobalVungleDelegate::vungleSDKFailedToInitializeWithError(const std::string& description)
{
    // Kept false so that a later load tries to start the SDK again.
    initialized = false;
    logInternalTag(1, "Ads/Vungle", "Failed to initialize SDK: %s", description.c_str());
    forEach([](VungleSdk& a) { a.failedToInitialize(); });
}
void GlobalVungleDelegate::vungleAdPlayabilityUpdate(bool playable, const std::string& placementId)
{
    forEach([&](VungleSdk& a) { a.playabilityUpdate(playable, placementId); });
}
void GlobalVungleDelegate::vungleWillShowAdForPlacementID(const std::string& placementId)
{
    // With no active adapter the event is dropped.
    if (_activeDelegate)
        _activeDelegate->willShow(placementId);
}
void GlobalVungleDelegate::vungleWillCloseAdWithViewInfo(const plat::ads::VungleViewInfo& info, const std::string& placementId)
{
    VungleSdk* active = _activeDelegate;
    if (active)
        active->willClose(info, placementId);
    // Each close frees the slot, so that the next present can take it.
    _activeDelegate = nullptr;
}

// Facebook Audience Network: one ad object per adapter.
constexpr const char* kFacebookTestAppId = "620137452061938";

// Serves interstitials and rewarded videos through the same ad class, told apart by
// _rewardedVideoKind. The adapter is itself the delegate of the ad it owns, so it has to unhook
// itself from that ad when it is detached or destroyed.
class FBAudienceNetworkAdapter : public AdsSdkInterface, public plat::ads::FBAdDelegate, protected AdsSdkReporter
{
public:
    explicit FBAudienceNetworkAdapter(bool rewarded)
        : _rewardedVideoKind(rewarded)
    {
    }
    ~FBAudienceNetworkAdapter() override
    {
        if (_ad)
            _ad->setDelegate(nullptr);
    }
    void setDelegate(AdsSdkInterfaceDelegate* delegate) override
    {
        // Detaching also silences the current ad. Setting a delegate again does not hook the ad up
        // again; only load does, for the new ad it makes.
        _delegate = delegate;
        if (delegate == nullptr && _ad)
            _ad->setDelegate(nullptr);
    }
    void load(const std::map<std::string, std::string>& config) override
    {
        std::string placement = configValue(config, "zoneId");
        std::string tested = configValue(config, "appId");
        // Accepts the placement in either field. zoneId "testing" with appId "123" is swapped to
        // placement "123" with test mode on. An empty zoneId with appId "123" also gives placement
        // "123", but with test mode off. If both are empty, the load fails with INVALID_CONFIG.
        if (placement.empty() || placement == "testing")
            std::swap(placement, tested);
        if (placement.empty())
        {
            logInternalTag(1, _rewardedVideoKind ? "Ads/FBAudienceNetworkSdkRewardVideo" : "Ads/FBAudienceNetworkSdkInterstitial", "Invalid zoneId");
            fail(INVALID_CONFIG);
            return;
        }
        // These are static settings of the SDK, so they reach beyond the ad being loaded here.
        if (tested == kFacebookTestAppId || tested == "testing")
        {
            plat::ads::FBAdSettings::addTestDevice(plat::ads::FBAdSettings::testDeviceHash());
            plat::ads::FBAdSettings::setLogLevel(6);
        }
        if (_rewardedVideoKind)
        {
            // Only the exact text "true" turns the flag on; a missing key or other text turns it
            // off. Interstitials leave the setting as it is.
            plat::ads::FBAdSettings::setIsChildDirected(configValue(config, "coppaEnabled") == "true");
            _videoFinished = false;
        }
        // Each load makes a new ad and destroys the previous one, so a validity check in poke or
        // present refers to the latest load. The kind is chosen by class name, and the delegate is
        // set before loading so that no result is missed.
        _ad = std::make_unique<plat::ads::FBAd>(_rewardedVideoKind ? "FBRewardedVideoAd" : "FBInterstitialAd", placement);
        _ad->setDelegate(this);
        // With markup the ad is loaded from that bid; without it the SDK makes an ordinary
        // request.
        const std::string markup = configValue(config, "markup");
        if (!markup.empty())
            _ad->loadAdWithBidPayload(markup);
        else
            _ad->loadAd();
    }
    void poke() override
    {
        if (_ad && _ad->isAdValid())
            report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(true); });
        else
            report([](AdsSdkInterfaceDelegate& d) {
                d.onAdError(WATCHDOG);
                d.onAdReady(false);
            });
    }
    void present() override
    {
        if (_ad && _ad->isAdValid())
        {
            // None of the ad callbacks handled here tells that the ad has appeared, so it is
            // reported as shown just before the call.
            report([](AdsSdkInterfaceDelegate& d) { d.onAdShown(); });
            _ad->showAdFromRootViewController(AdsUtils::getRootViewController());
        }
        else
            report([](AdsSdkInterfaceDelegate& d) {
                d.onAdError(SHOW_FAILED);
                d.onAdHidden(false);
            });
    }
    void dismiss() override {}

    void adDidLoad() override
    {
        report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(true); });
    }
    // The SDK's code and text are passed on unchanged, not turned into one of the AdsError values.
    void adDidFail(int code, const std::string& description) override
    {
        report([&](AdsSdkInterfaceDelegate& d) {
            d.onAdError(code, description);
            d.onAdReady(false);
        });
    }
    void adDidClick() override
    {
        report([](AdsSdkInterfaceDelegate& d) { d.onClick(); });
    }
    void videoDidComplete() override
    {
        if (_rewardedVideoKind)
            _videoFinished = true;
    }
    void adDidClose() override
    {
        // An interstitial counts as completed whenever it closes; a rewarded video only if
        // videoDidComplete came before the close.
        const bool completed = _rewardedVideoKind ? _videoFinished : true;
        report([completed](AdsSdkInterfaceDelegate& d) { d.onAdHidden(completed); });
    }

private:
    bool _rewardedVideoKind;
    std::unique_ptr<plat::ads::FBAd> _ad;
    bool _videoFinished = false;
};

// AdColony: configured once per process with its zones.
std::unique_ptr<std::vector<plat::ads::AdColonyZone>> s_adColonyZones;

// An interstitial from one AdColony zone. The first usable load configures the SDK and then
// requests an ad; once the configured zones are known, later loads go straight to the request. The
// SDK's callbacks may come after the adapter is gone, so they reach it only through _alive.
class AdColonySdk : public AdsSdkInterface, protected AdsSdkReporter
{
public:
    AdColonySdk()
        : _alive(std::make_shared<AdColonySdk*>(this))
    {
    }
    // Callbacks hold a weak pointer to this small box. Once the adapter is gone the lock fails,
    // and if something still holds the box at that moment, the null inside tells it to stop. That
    // is why callbacks test both the lock and the pointer in it.
    ~AdColonySdk() override { *_alive = nullptr; }
    void setDelegate(AdsSdkInterfaceDelegate* delegate) override { _delegate = delegate; }
    void load(const std::map<std::string, std::string>& config) override
    {
        // Cleared first, so a load that fails its checks does not leave the previous zone behind.
        _zoneId.clear();
        const std::string appId = configValue(config, "appId");
        const std::string zoneText = configValue(config, "zoneId");
        if (appId.empty() || zoneText.empty())
        {
            logInternalTag(1, "Ads/AdColony", "appId/zoneId absent or empty");
            fail(INVALID_CONFIG);
            return;
        }
        const std::vector<std::string> zones = zoneList(zoneText);
        if (zones.empty())
        {
            logInternalTag(1, "Ads/AdColony", "Failed to parse zones");
            fail(PARSE_ERROR);
            return;
        }
        _zoneId = zones.front();
        if (s_adColonyZones)
        {
            request();
            return;
        }
        std::weak_ptr<AdColonySdk*> alive = _alive;
        plat::ads::AdColony::configureWithAppID(appId, zones, [alive](const std::vector<plat::ads::AdColonyZone>& configured) {
            // Stored even if the adapter that asked has gone, so the next adapter can skip the
            // configuration.
            s_adColonyZones = std::make_unique<std::vector<plat::ads::AdColonyZone>>(configured);
            if (auto self = alive.lock(); self && *self)
                (*self)->request();
        });
    }
    void poke() override
    {
        if (_ad)
            report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(true); });
        else
            fail(WATCHDOG);
    }
    void present() override
    {
        // Holding an ad is not enough, as it may have expired since it was received.
        if (!_ad || _ad->expired)
        {
            _presented = false;
            report([](AdsSdkInterfaceDelegate& d) {
                d.onAdError(SHOW_FAILED);
                d.onAdHidden(false);
            });
            return;
        }
        // Set before the show call, because the open handler reports nothing without it and the
        // close handler would report not ready instead of hidden.
        _presented = true;
        _ad->showWithPresentingViewController(AdsUtils::getRootViewController());
    }
    // Cancels the ad that is held, whereas the Vungle and Facebook adapters ignore dismiss.
    void dismiss() override
    {
        if (_ad)
            _ad->cancel();
    }

private:
    // Needs s_adColonyZones to be filled, which both callers make sure of.
    void request()
    {
        // Compared with the zones the SDK returned, not with those in the config, so a zone it did
        // not configure fails here without a request.
        const bool known = std::any_of(
            s_adColonyZones->begin(), s_adColonyZones->end(), [&](const plat::ads::AdColonyZone& zone) { return zone.identifier == _zoneId; });
        if (!known)
        {
            fail(INVALID_CONFIG);
            return;
        }
        std::weak_ptr<AdColonySdk*> alive = _alive;
        plat::ads::AdColony::requestInterstitialInZone(
            _zoneId,
            [alive](const std::shared_ptr<plat::ads::AdColonyInterstitial>& ad) {
                auto self = alive.lock();
                if (self && *self)
                    (*self)->received(ad);
            },
            [alive](const plat::ads::AdColonyError& error) {
                logInternalTag(1, "ads/AdColony", "Request failed with error: %s and suggestion: %s", error.localizedDescription.c_str(),
                    error.localizedRecoverySuggestion.c_str());
                auto self = alive.lock();
                if (!self || !*self)
                    return;
                AdColonySdk& adapter = **self;
                // Code 2 is reported as NO_FILL, and other codes go out with their own number and
                // text. Either way onAdReady(false) follows.
                if (error.code == 2)
                    adapter.report([](AdsSdkInterfaceDelegate& d) { d.onAdError(NO_FILL); });
                else
                    adapter.report([&](AdsSdkInterfaceDelegate& d) { d.onAdError(error.code, error.localizedDescription); });
                adapter.report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(false); });
            });
    }
    void received(const std::shared_ptr<plat::ads::AdColonyInterstitial>& ad)
    {
        std::weak_ptr<AdColonySdk*> alive = _alive;
        // Wraps each handler in the same check that the adapter still exists. The handlers capture
        // only the weak pointer, not the ad, so an ad does not keep itself alive through its own
        // handlers.
        auto with = [alive](auto fn) {
            return [alive, fn] {
                auto self = alive.lock();
                if (self && *self)
                    fn(**self);
            };
        };
        // The handlers are set before the ad is reported ready, since the delegate may present it
        // straight away.
        ad->open = with([](AdColonySdk& a) {
            if (a._presented)
                a.report([](AdsSdkInterfaceDelegate& d) { d.onAdShown(); });
        });
        // The ad is used up either way, so it is dropped, and a poke before the next one arrives
        // ends in WATCHDOG. A shown ad is reported as hidden and completed; one that was not
        // presented is only reported as no longer ready.
        ad->close = with([](AdColonySdk& a) {
            a._ad.reset();
            if (a._presented)
            {
                a._presented = false;
                a.report([](AdsSdkInterfaceDelegate& d) { d.onAdHidden(true); });
            }
            else
                a.report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(false); });
        });
        // An expired ad is dropped at once, so a later present is refused instead of trying to
        // show it.
        ad->expire = with([](AdColonySdk& a) {
            a._ad.reset();
            a.fail(EXPIRED);
        });
        ad->click = with([](AdColonySdk& a) { a.report([](AdsSdkInterfaceDelegate& d) { d.onClick(); }); });
        _ad = ad;
        report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(true); });
    }

    std::shared_ptr<AdColonySdk*> _alive;
    std::string _zoneId;
    std::shared_ptr<plat::ads::AdColonyInterstitial> _ad;
    bool _presented = false;
};
}

void registerOtherNetworksSdkClasses()
{
    // The ad type is ignored here and for AdColony: one adapter class serves whichever type is
    // asked for.
    registerAdsSdkClass("VungleSdk", [](int) -> std::unique_ptr<AdsSdkInterface> { return std::make_unique<VungleSdk>(); });
    // The ad type becomes the adapter's rewarded flag; types other than these two yield a null
    // pointer.
    registerAdsSdkClass("FBAudienceNetworkSdk", [](int adType) -> std::unique_ptr<AdsSdkInterface> {
        if (adType == AdsSdk::INTERSTITIAL)
            return std::make_unique<FBAudienceNetworkAdapter>(false);
        if (adType == AdsSdk::REWARDED_VIDEO)
            return std::make_unique<FBAudienceNetworkAdapter>(true);
        return nullptr;
    });
    registerAdsSdkClass("AdColonySdk", [](int) -> std::unique_ptr<AdsSdkInterface> { return std::make_unique<AdColonySdk>(); });
}
}
