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
template<class Adapter>
class Multiplexer
{
public:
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
        const std::vector<Adapter*> snapshot = _delegates;
        for (Adapter* adapter : snapshot)
            if (std::find(_delegates.begin(), _delegates.end(), adapter) != _delegates.end())
                fn(*adapter);
    }

private:
    std::vector<Adapter*> _delegates;
};

class IronSrcSdkInterstitial;
class IronSrcSdkRewardVideo;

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

class IronSrcSdkInterstitial : public AdsSdkInterface, protected AdsSdkReporter
{
public:
    ~IronSrcSdkInterstitial() override { setDelegate(nullptr); }
    void setDelegate(AdsSdkInterfaceDelegate* delegate) override
    {
        _delegate = delegate;
        if (delegate == nullptr && s_interstitialDelegate)
            s_interstitialDelegate->removeDelegate(this);
    }
    void load(const std::map<std::string, std::string>& config) override
    {
        const std::string appId = appIdOf(config);
        if (appId.empty())
        {
            fail(INVALID_CONFIG);
            return;
        }
        if (!s_interstitialDelegate)
        {
            s_interstitialDelegate = new IronSrcStaticInterstitialDelegate();
            s_interstitialDelegate->addDelegate(this);
            plat::ads::IronSource::setInterstitialDelegate(s_interstitialDelegate);
            plat::ads::IronSource::initWithAppKey(appId, {"interstitial"});
        }
        else
            s_interstitialDelegate->addDelegate(this);
        _completed = false;
        if (plat::ads::IronSource::hasInterstitial())
            report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(true); });
        else
            plat::ads::IronSource::loadInterstitial();
    }
    void poke() override
    {
        if (plat::ads::IronSource::hasInterstitial())
            report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(true); });
        else
            report([](AdsSdkInterfaceDelegate& d) {
                d.onAdError(WATCHDOG);
                d.onAdReady(false);
            });
    }
    void present() override
    {
        if (plat::ads::IronSource::hasInterstitial())
        {
            _presented = true;
            plat::ads::IronSource::showInterstitialWithViewController(AdsUtils::getRootViewController());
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

    void didLoad()
    {
        if (!_presented && !_completed)
            report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(true); });
    }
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
    void didClose()
    {
        if (_presented)
        {
            _presented = false;
            _completed = true;
            report([](AdsSdkInterfaceDelegate& d) { d.onAdHidden(true); });
        }
        else
            report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(false); });
    }

private:
    bool _presented = false;
    bool _completed = false;
};

class IronSrcSdkRewardVideo : public AdsSdkInterface, protected AdsSdkReporter
{
public:
    ~IronSrcSdkRewardVideo() override { setDelegate(nullptr); }
    void setDelegate(AdsSdkInterfaceDelegate* delegate) override
    {
        _delegate = delegate;
        if (delegate == nullptr && s_rewardVideoDelegate)
            s_rewardVideoDelegate->removeDelegate(this);
    }
    void load(const std::map<std::string, std::string>& config) override
    {
        const std::string appId = appIdOf(config);
        if (appId.empty())
        {
            fail(INVALID_CONFIG);
            return;
        }
        if (!s_rewardVideoDelegate)
        {
            s_rewardVideoDelegate = new IronSrcStaticRewardVideoDelegate();
            s_rewardVideoDelegate->addDelegate(this);
            plat::ads::IronSource::setRewardedVideoDelegate(s_rewardVideoDelegate);
            plat::ads::IronSource::initWithAppKey(appId, {"rewardedvideo"});
        }
        else
            s_rewardVideoDelegate->addDelegate(this);
        _completed = false;
        // IronSource loads rewarded videos by itself: otherwise its availability callback says.
        if (plat::ads::IronSource::hasRewardedVideo())
            report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(true); });
    }
    void poke() override
    {
        if (plat::ads::IronSource::hasRewardedVideo())
            report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(true); });
        else
            report([](AdsSdkInterfaceDelegate& d) {
                d.onAdError(WATCHDOG);
                d.onAdReady(false);
            });
    }
    void present() override
    {
        if (plat::ads::IronSource::hasRewardedVideo())
        {
            _presented = true;
            plat::ads::IronSource::showRewardedVideoWithViewController(AdsUtils::getRootViewController());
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

    void availabilityChanged(bool available)
    {
        if (!_presented && !_completed)
            report([available](AdsSdkInterfaceDelegate& d) { d.onAdReady(available); });
    }
    void didOpen()
    {
        if (!_presented)
            return;
        _rewarded = false;
        report([](AdsSdkInterfaceDelegate& d) { d.onAdShown(); });
    }
    void didReceiveReward()
    {
        if (_presented)
            _rewarded = true;
    }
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
    void didClose()
    {
        if (_presented)
        {
            _presented = false;
            _completed = true;
            const bool rewarded = _rewarded;
            report([rewarded](AdsSdkInterfaceDelegate& d) { d.onAdHidden(rewarded); });
        }
        else
            report([](AdsSdkInterfaceDelegate& d) { d.onAdReady(false); });
    }

private:
    bool _presented = false;
    bool _completed = false;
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
        return nullptr;
    });
}
}
