// The IronSource adapters: interstitials and rewarded videos through IronSource's SDK, whose
// one delegate per ad unit is a multiplexer over every loaded adapter.
#include "Platform/Ads/IronSource.h"
#include "mln/ads/AdsError.h"
#include "mln/ads/AdsSdk.h"
#include "mln/ads/AdsUtils.h"

#include <algorithm>
#include <vector>

namespace mln::ads
{
namespace
{
// Fans one SDK callback out to the adapters that have joined. It holds plain pointers and owns
// none of them, so an adapter has to leave before it is destroyed; the adapters' destructors see
// to that through setDelegate(nullptr).
template<class Adapter>
class Multiplexer
{
public:
    // Joining twice keeps one entry, so an adapter that loads repeatedly still gets each event
    // once.
    void addDelegate(Adapter* adapter)
    {
        if (std::find(_delegates.begin(), _delegates.end(), adapter) == _delegates.end())
            _delegates.push_back(adapter);
    }
    void removeDelegate(Adapter* adapter) { _delegates.erase(std::remove(_delegates.begin(), _delegates.end(), adapter), _delegates.end()); }
    // Over a snapshot: an adapter may leave during the call.
    template<class Fn>
    void forEach(Fn fn)
    {
        // The copy keeps the loop valid while the list changes, and the second lookup skips an
        // adapter that left meanwhile. With A and B joined, if A's handler destroys B, B is still
        // in the copy but is not touched. An adapter that joins during the pass gets its first
        // event on the next one.
        const std::vector<Adapter*> snapshot = _delegates;
        for (Adapter* adapter : snapshot)
            if (std::find(_delegates.begin(), _delegates.end(), adapter) != _delegates.end())
                fn(*adapter);
    }

private:
    std::vector<Adapter*> _delegates;
};

// Declared ahead because the delegates name the adapters as template arguments; the delegates'
// methods are defined after the adapters, whose members they call.
class IronSrcSdkInterstitial;
class IronSrcSdkRewardVideo;

// The callbacks do not say which adapter they concern, so they go to all that have joined, and the
// adapters sort out by their own _presented and _completed flags what is theirs.
class IronSrcStaticInterstitialDelegate : public plat::ads::ISInterstitialDelegate, public Multiplexer<IronSrcSdkInterstitial>
{
public:
    void interstitialDidLoad() override;
    void interstitialDidFailToLoadWithError(const plat::ads::ISError& error) override;
    void interstitialDidOpen() override {}
    void interstitialDidShow() override;
    void interstitialDidFailToShowWithError(const plat::ads::ISError& error) override;
    void didClickInterstitial() override;
    void interstitialDidClose() override;
};

// The opening callback is the one that counts as the ad being shown; the start and end of playback
// are ignored.
class IronSrcStaticRewardVideoDelegate : public plat::ads::ISRewardedVideoDelegate, public Multiplexer<IronSrcSdkRewardVideo>
{
public:
    void rewardedVideoHasChangedAvailability(bool available) override;
    void rewardedVideoDidOpen() override;
    void didReceiveRewardForPlacement(const std::string& placement) override;
    void rewardedVideoDidFailToShowWithError(const plat::ads::ISError& error) override;
    void didClickRewardedVideo(const std::string& placement) override;
    void rewardedVideoDidClose() override;
    void rewardedVideoDidStart() override {}
    void rewardedVideoDidEnd() override {}
};

// Made by the first load of each ad unit and kept for the process.
IronSrcStaticInterstitialDelegate* s_interstitialDelegate = nullptr;
IronSrcStaticRewardVideoDelegate* s_rewardVideoDelegate = nullptr;

std::string appIdOf(const std::map<std::string, std::string>& config)
{
    auto found = config.find("appId");
    return found == config.end() ? std::string() : found->second;
}

// What sets the two ad units apart; the rest of an adapter's life is the same for both.
struct InterstitialUnit
{
    using Delegate = IronSrcStaticInterstitialDelegate;
    // Returns a reference to the pointer, so the adapter template can both test it and fill it in.
    static Delegate*& shared() { return s_interstitialDelegate; }
    static void install(Delegate* d) { plat::ads::IronSource::setInterstitialDelegate(d); }
    static constexpr const char* name = "interstitial";
    static bool available() { return plat::ads::IronSource::hasInterstitial(); }
    static void show() { plat::ads::IronSource::showInterstitialWithViewController(AdsUtils::getRootViewController()); }
    static void requestLoad() { plat::ads::IronSource::loadInterstitial(); }
};

struct RewardedVideoUnit
{
    using Delegate = IronSrcStaticRewardVideoDelegate;
    static Delegate*& shared() { return s_rewardVideoDelegate; }
    static void install(Delegate* d) { plat::ads::IronSource::setRewardedVideoDelegate(d); }
    static constexpr const char* name = "rewardedvideo";
    static bool available() { return plat::ads::IronSource::hasRewardedVideo(); }
    static void show() { plat::ads::IronSource::showRewardedVideoWithViewController(AdsUtils::getRootViewController()); }
    // IronSource loads rewarded videos by itself: otherwise its availability callback says.
    static void requestLoad() {}
};

// The common life of an adapter. Unit supplies the SDK calls of one ad unit, and Self is the
// concrete class, the type its multiplexer stores. _presented is true from present until the ad
// closes or fails to show; _completed is true from that close until the next load. Together they
// tell an adapter whether a shared event concerns it.
template<class Unit, class Self>
class IronSrcSdkAdapter : public AdsSdkInterface, protected AdsSdkReporter
{
public:
    // Passing null also leaves the multiplexer, so no more SDK events arrive. Setting a delegate
    // does not join it; load does.
    void setDelegate(AdsSdkInterfaceDelegate* delegate) override
    {
        _delegate = delegate;
        if (delegate == nullptr && Unit::shared())
            Unit::shared()->removeDelegate(self());
    }
    void load(const std::map<std::string, std::string>& config) override
    {
        const std::string appId = appIdOf(config);
        if (appId.empty())
        {
            fail(INVALID_CONFIG);
            return;
        }
        // The first load of an ad unit starts the SDK for it. The adapter joins and the delegate
        // is installed before the SDK is initialised, so that events raised during the start
        // already have a receiver. Later loads only join: their appId must not be empty but is not
        // passed on.
        if (!Unit::shared())
        {
            Unit::shared() = new typename Unit::Delegate();
            Unit::shared()->addDelegate(self());
            Unit::install(Unit::shared());
            plat::ads::IronSource::initWithAppKey(appId, {Unit::name});
        }
        else
            Unit::shared()->addDelegate(self());
        // Ends the completed state of an earlier show, without which didLoad and
        // availabilityChanged would go on ignoring events. An ad that is already there is reported
        // at once and no new load is requested.
        _completed = false;
        if (Unit::available())
            report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(true); });
        else
            Unit::requestLoad();
    }
    // Answers from the SDK's present state: ready if it has an ad, otherwise the WATCHDOG error
    // followed by not ready.
    void poke() override
    {
        if (Unit::available())
            report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(true); });
        else
            report([](AdsSdkInterfaceDelegate& d) {
                d.onAdError(WATCHDOG);
                d.onAdReady(false);
            });
    }
    void present() override
    {
        if (Unit::available())
        {
            // Set before the show call, because the handlers for showing, opening, clicks and
            // rewards ignore events while it is false, even those raised from inside that call.
            _presented = true;
            Unit::show();
        }
        else
        {
            _presented = false;
            report([](AdsSdkInterfaceDelegate& d) {
                d.onAdError(SHOW_FAILED);
                d.onAdHidden(false);
            });
        }
    }
    void dismiss() override {}

    // Adapters that did not present ignore the failure, which reaches all of them. The one that
    // did reports onAdReady(false) here, whereas present ends in onAdHidden(false) when it finds
    // no ad.
    void didFailToShow()
    {
        if (!_presented)
            return;
        _presented = false;
        _completed = false;
        report([](AdsSdkInterfaceDelegate& d) {
            d.onAdError(SHOW_FAILED);
            d.onAdReady(false);
        });
    }
    void didClick()
    {
        if (_presented)
            report([](AdsSdkInterfaceDelegate& d) { d.onClick(); });
    }
    // A close of what was shown completes it, reporting whether it earned its reward.
    void didClose(bool rewarded)
    {
        if (_presented)
        {
            // Both flags change before the report, so a delegate that calls load from onAdHidden
            // has its reset of _completed kept rather than overwritten.
            _presented = false;
            _completed = true;
            report([rewarded](AdsSdkInterfaceDelegate& d) { d.onAdHidden(rewarded); });
        }
        else
            report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(false); });
    }

protected:
    // Valid because Self derives from this template with itself as the argument.
    Self* self() { return static_cast<Self*>(this); }

    bool _presented = false;
    bool _completed = false;
};

class IronSrcSdkInterstitial : public IronSrcSdkAdapter<InterstitialUnit, IronSrcSdkInterstitial>
{
public:
    // Done in the concrete class's destructor, while the object is still a whole adapter that
    // self() may name; it takes the pointer out of the shared list before the memory goes.
    ~IronSrcSdkInterstitial() override { setDelegate(nullptr); }

    // Ignored while this adapter's ad is on screen, and after its close until it loads again, so a
    // load made for another adapter does not mark it ready.
    void didLoad()
    {
        if (!_presented && !_completed)
            report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(true); });
    }
    // Not filtered by the flags: an adapter that has joined passes on the SDK's own code and text,
    // whichever one asked for the load.
    void didFailToLoad(const plat::ads::ISError& error)
    {
        report([&](AdsSdkInterfaceDelegate& d) {
            d.onAdError(error.code, error.localizedDescription);
            d.onAdReady(false);
        });
    }
    void didShow()
    {
        if (_presented)
            report([](AdsSdkInterfaceDelegate& d) { d.onAdShown(); });
    }
    // An interstitial has no reward to earn, so closing a shown one counts as completed.
    void didClose() { IronSrcSdkAdapter::didClose(true); }
};

class IronSrcSdkRewardVideo : public IronSrcSdkAdapter<RewardedVideoUnit, IronSrcSdkRewardVideo>
{
public:
    ~IronSrcSdkRewardVideo() override { setDelegate(nullptr); }

    // Availability can change at any moment, so it is passed on only between a load and the show
    // that follows.
    void availabilityChanged(bool available)
    {
        if (!_presented && !_completed)
            report([available](AdsSdkInterfaceDelegate& d) { d.onAdReady(available); });
    }
    void didOpen()
    {
        if (!_presented)
            return;
        // Cleared at each opening, so a reward from an earlier show is not counted for this one.
        _rewarded = false;
        report([](AdsSdkInterfaceDelegate& d) { d.onAdShown(); });
    }
    void didReceiveReward()
    {
        if (_presented)
            _rewarded = true;
    }
    // Reports the flag as it stands at the close: open, reward, close gives onAdHidden(true),
    // while open, close gives onAdHidden(false).
    void didClose() { IronSrcSdkAdapter::didClose(_rewarded); }

private:
    bool _rewarded = false;
};

void IronSrcStaticInterstitialDelegate::interstitialDidLoad()
{
    forEach([](IronSrcSdkInterstitial& a) { a.didLoad(); });
}
void IronSrcStaticInterstitialDelegate::interstitialDidFailToLoadWithError(const plat::ads::ISError& error)
{
    forEach([&](IronSrcSdkInterstitial& a) { a.didFailToLoad(error); });
}
void IronSrcStaticInterstitialDelegate::interstitialDidShow()
{
    forEach([](IronSrcSdkInterstitial& a) { a.didShow(); });
}
// The SDK's error is dropped here; the presenting adapter reports SHOW_FAILED in its place.
void IronSrcStaticInterstitialDelegate::interstitialDidFailToShowWithError(const plat::ads::ISError&)
{
    forEach([](IronSrcSdkInterstitial& a) { a.didFailToShow(); });
}
void IronSrcStaticInterstitialDelegate::didClickInterstitial()
{
    forEach([](IronSrcSdkInterstitial& a) { a.didClick(); });
}
void IronSrcStaticInterstitialDelegate::interstitialDidClose()
{
    // This is the concrete adapter's didClose without arguments, which picks the reward flag and
    // hides the base's version that takes one.
    forEach([](IronSrcSdkInterstitial& a) { a.didClose(); });
}

void IronSrcStaticRewardVideoDelegate::rewardedVideoHasChangedAvailability(bool available)
{
    forEach([available](IronSrcSdkRewardVideo& a) { a.availabilityChanged(available); });
}
void IronSrcStaticRewardVideoDelegate::rewardedVideoDidOpen()
{
    forEach([](IronSrcSdkRewardVideo& a) { a.didOpen(); });
}
// The placement name is not needed: the adapter with _presented set is the one that takes the
// reward.
void IronSrcStaticRewardVideoDelegate::didReceiveRewardForPlacement(const std::string&)
{
    forEach([](IronSrcSdkRewardVideo& a) { a.didReceiveReward(); });
}
void IronSrcStaticRewardVideoDelegate::rewardedVideoDidFailToShowWithError(const plat::ads::ISError&)
{
    forEach([](IronSrcSdkRewardVideo& a) { a.didFailToShow(); });
}
void IronSrcStaticRewardVideoDelegate::didClickRewardedVideo(const std::string&)
{
    forEach([](IronSrcSdkRewardVideo& a) { a.didClick(); });
}
void IronSrcStaticRewardVideoDelegate::rewardedVideoDidClose()
{
    forEach([](IronSrcSdkRewardVideo& a) { a.didClose(); });
}
}

void registerZizavAdsSdkClass();
void registerOtherNetworksSdkClasses();

// The adapter classes this SDK brings, found by name as the platform's runtime finds them.
void registerBuiltInAdsSdkClasses()
{
    registerZizavAdsSdkClass();
    registerOtherNetworksSdkClasses();
    registerAdsSdkClass("IronSrcSdk", [](int adType) -> std::unique_ptr<AdsSdkInterface> {
        if (adType == AdsSdk::INTERSTITIAL)
            return std::make_unique<IronSrcSdkInterstitial>();
        if (adType == AdsSdk::REWARDED_VIDEO)
            return std::make_unique<IronSrcSdkRewardVideo>();
        // Other ad types get a null pointer, so the caller has to be ready for no adapter.
        return nullptr;
    });
}
}
