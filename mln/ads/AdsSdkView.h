/*
 * Declares a view that passes load, show and hide down to one network adapter through AdsSdk and
 * takes the adapter's reports back as AdsSdk::Listener, keeping the ad's progress in a few flags.
 */
#pragma once

#include "mln/ads/AdsSdk.h"
#include "mln/ads/View.h"
#include "mln/core/Timer.h"

#include <memory>
#include <string>

namespace mln::ads
{
// An ad served by an outside network's SDK, through that network's adapter.
class AdsSdkView : public View, public AdsSdk::Listener
{
public:
    // One element of the sdkConfig array; config holds JSON text.
    struct SdkEntry
    {
        std::string sdk;
        std::string config;
        std::string adId;
        std::string linkId;
    };

    explicit AdsSdkView(ViewListener* listener);
    ~AdsSdkView() override;

    static bool canHandle(const Params& params);

    void load(const Params& params) override;
    bool show(const std::string& name) override;
    bool hide(const std::string& name) override;
    bool isVisible() const override { return visible; }
    void reset() override;
    bool isLoading() const override { return loading; }
    bool isReady() const override { return ready; }

    void onAdReady(AdsSdk& sdk, bool ok) override;
    void onAdError(AdsSdk& sdk, int code, const std::string& message) override;
    void onAdShown(AdsSdk& sdk) override;
    void onAdHidden(AdsSdk& sdk, bool completed) override;
    void onClick(AdsSdk& sdk) override;
    void onAdSizeChanged(AdsSdk& sdk, int width, int height) override;

    bool ready = false;
    // The adapter has reported the ad on screen; visible is set earlier, when show() asks for it.
    bool shown = false;
    bool loading = false;
    bool visible = false;
    // A shown ad has closed; readiness is ignored until reset().
    bool dismissed = false;
    bool rewardable = false;
    SdkEntry entry;
    std::unique_ptr<AdsSdk> adsSdk;
    AdsSdk::AdType adType = AdsSdk::INTERSTITIAL;
    Timer watchdog;
};
}
