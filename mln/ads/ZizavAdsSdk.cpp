// The Zizav Ads adapter: every ad type through one Zizav Ads placement, readiness reported
// once per change, through the network's one process-wide delegate.
#include "Platform/Ads/ZizavAds.h"
#include "mln/ads/AdsError.h"
#include "mln/ads/AdsSdk.h"
#include "mln/ads/AdsUtils.h"
#include "mln/core/Timer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace mln::ads
{
class ZizavAdsSdk;

namespace
{
class ZizavAdsStaticDelegate : public plat::ads::ZizavAdsExtendedDelegate
{
public:
    void addDelegate(ZizavAdsSdk* adapter)
    {
        if (std::find(_delegates.begin(), _delegates.end(), adapter) == _delegates.end())
            _delegates.push_back(adapter);
    }
    void removeDelegate(ZizavAdsSdk* adapter) { _delegates.erase(std::remove(_delegates.begin(), _delegates.end(), adapter), _delegates.end()); }

    void zizavAdsReady(const std::string& placementId) override;
    void zizavAdsDidError(int code, const std::string& message) override;
    void zizavAdsDidStart(const std::string& placementId) override;
    void zizavAdsDidFinish(const std::string& placementId, int finishState) override;
    void zizavAdsDidClick(const std::string& placementId) override;
    void zizavAdsPlacementStateChanged(const std::string&, int, int) override {}

private:
    template<class Fn>
    void forEach(Fn fn)
    {
        const std::vector<ZizavAdsSdk*> snapshot = _delegates;
        for (ZizavAdsSdk* adapter : snapshot)
            if (std::find(_delegates.begin(), _delegates.end(), adapter) != _delegates.end())
                fn(*adapter);
    }
    std::vector<ZizavAdsSdk*> _delegates;
};

ZizavAdsStaticDelegate* s_zizavDelegate = nullptr;
}

class ZizavAdsSdk : public AdsSdkInterface
{
public:
    ZizavAdsSdk()
    {
        _checkStatusTimer.setHandler([this] { onCheckStatusTimeout(); });
    }
    ~ZizavAdsSdk() override
    {
        _checkStatusTimer.cancel();
        setDelegate(nullptr);
    }

    void setDelegate(AdsSdkInterfaceDelegate* delegate) override
    {
        _delegate = delegate;
        if (delegate == nullptr && s_zizavDelegate)
            s_zizavDelegate->removeDelegate(this);
    }

    void load(const std::map<std::string, std::string>& config) override
    {
        auto appId = config.find("appId");
        auto zoneId = config.find("zoneId");
        if (appId == config.end() || zoneId == config.end())
        {
            error(INVALID_CONFIG);
            reportStateChanged(false);
            return;
        }
        _zoneId = zoneId->second;
        auto depth = config.find("sessionDepth");
        _sessionDepth = depth != config.end() && !depth->second.empty() ? static_cast<int>(std::strtol(depth->second.c_str(), nullptr, 10)) : 0;
        _completed = false;
        if (s_zizavDelegate)
        {
            s_zizavDelegate->addDelegate(this);
            if (plat::ads::ZizavAds::isReady(_zoneId))
                reportStateChanged(true);
        }
        else
        {
            s_zizavDelegate = new ZizavAdsStaticDelegate();
            s_zizavDelegate->addDelegate(this);
            plat::ads::UADSMediationMetaData metadata;
            metadata.name = "Valmo";
            auto version = config.find("valmoSdkVersion");
            if (version != config.end() && !version->second.empty())
                metadata.version = version->second;
            metadata.commit();
            plat::ads::ZizavAds::initialize(appId->second, s_zizavDelegate);
        }
        if (!checkPlacementState())
            _checkStatusTimer.start(2);
    }

    void poke() override
    {
        if (plat::ads::ZizavAds::isReady(_zoneId))
            reportStateChanged(true);
        else
        {
            error(WATCHDOG);
            reportStateChanged(false);
        }
    }

    void present() override
    {
        if (plat::ads::ZizavAds::isReady(_zoneId))
        {
            _presented = true;
            if (_sessionDepth > 0)
            {
                plat::ads::UADSMediationMetaData metadata;
                metadata.ordinal = _sessionDepth;
                metadata.commit();
                _sessionDepth = 0;
            }
            plat::ads::ZizavAds::show(AdsUtils::getRootViewController(), _zoneId);
        }
        else
        {
            _presented = false;
            error(SHOW_FAILED);
            if (_delegate)
                _delegate->onAdHidden(false);
        }
    }

    void dismiss() override {}

    void ready(const std::string& placementId)
    {
        if (_presented)
            return;
        if (placementId == _zoneId && !_completed)
            reportStateChanged(true);
    }
    void didError(int code, const std::string& message)
    {
        if (_delegate)
            _delegate->onAdError(code, message);
        if (_presented)
        {
            _presented = false;
            _completed = true;
            if (_delegate)
                _delegate->onAdHidden(false);
        }
        else if (_delegate)
            _delegate->onAdReady(false);
    }
    void didStart(const std::string& placementId)
    {
        if (_presented && placementId == _zoneId && _delegate)
            _delegate->onAdShown();
    }
    void didFinish(const std::string& placementId, int finishState)
    {
        if (placementId != _zoneId)
            return;
        if (_presented)
        {
            _presented = false;
            _completed = true;
            if (_delegate)
                _delegate->onAdHidden(finishState == 2);
        }
        else if (!plat::ads::ZizavAds::isReady(_zoneId))
            reportStateChanged(false);
    }
    void didClick(const std::string& placementId)
    {
        if (placementId == _zoneId && _presented && _delegate)
            _delegate->onClick();
    }

private:
    void error(int code)
    {
        if (_delegate)
            _delegate->onAdError(code);
    }

    void reportStateChanged(bool state)
    {
        if (_stateSent && state == _prevState)
            return;
        _stateSent = true;
        _prevState = state;
        _checkStatusTimer.cancel();
        if (_delegate)
            _delegate->onAdReady(state);
    }

    bool checkPlacementState()
    {
        switch (plat::ads::ZizavAds::getPlacementState(_zoneId))
        {
        case 0:
            reportStateChanged(true);
            return true;
        case 2:
            error(INVALID_CONFIG);
            reportStateChanged(false);
            return true;
        case 4:
            error(NO_FILL);
            reportStateChanged(false);
            return true;
        default:
            return false;
        }
    }

    void onCheckStatusTimeout()
    {
        if (!checkPlacementState())
            _checkStatusTimer.start(2);
    }

    AdsSdkInterfaceDelegate* _delegate = nullptr;
    std::string _zoneId;
    int _sessionDepth = 0;
    bool _presented = false;
    bool _completed = false;
    bool _stateSent = false;
    bool _prevState = false;
    Timer _checkStatusTimer;
};

namespace
{
void ZizavAdsStaticDelegate::zizavAdsReady(const std::string& placementId)
{
    forEach([&](ZizavAdsSdk& a) { a.ready(placementId); });
}
void ZizavAdsStaticDelegate::zizavAdsDidError(int code, const std::string& message)
{
    forEach([&](ZizavAdsSdk& a) { a.didError(code, message); });
}
void ZizavAdsStaticDelegate::zizavAdsDidStart(const std::string& placementId)
{
    forEach([&](ZizavAdsSdk& a) { a.didStart(placementId); });
}
void ZizavAdsStaticDelegate::zizavAdsDidFinish(const std::string& placementId, int finishState)
{
    forEach([&](ZizavAdsSdk& a) { a.didFinish(placementId, finishState); });
}
void ZizavAdsStaticDelegate::zizavAdsDidClick(const std::string& placementId)
{
    forEach([&](ZizavAdsSdk& a) { a.didClick(placementId); });
}
}

void registerZizavAdsSdkClass()
{
    registerAdsSdkClass("ZizavAdsSdk", [](int) -> std::unique_ptr<AdsSdkInterface> { return std::make_unique<ZizavAdsSdk>(); });
}
}
