#pragma once

#include <string>
#include <vector>

namespace plat::ui
{
class ViewController;
}

namespace plat::ads
{
struct ISError
{
    int code = 0;
    std::string localizedDescription;
};

class ISInterstitialDelegate
{
public:
    virtual ~ISInterstitialDelegate() = default;
    virtual void interstitialDidLoad() = 0;
    virtual void interstitialDidFailToLoadWithError(const ISError& error) = 0;
    virtual void interstitialDidOpen() = 0;
    virtual void interstitialDidShow() = 0;
    virtual void interstitialDidFailToShowWithError(const ISError& error) = 0;
    virtual void didClickInterstitial() = 0;
    virtual void interstitialDidClose() = 0;
};

class ISRewardedVideoDelegate
{
public:
    virtual ~ISRewardedVideoDelegate() = default;
    virtual void rewardedVideoHasChangedAvailability(bool available) = 0;
    virtual void rewardedVideoDidOpen() = 0;
    virtual void didReceiveRewardForPlacement(const std::string& placement) = 0;
    virtual void rewardedVideoDidFailToShowWithError(const ISError& error) = 0;
    virtual void didClickRewardedVideo(const std::string& placement) = 0;
    virtual void rewardedVideoDidClose() = 0;
    virtual void rewardedVideoDidStart() = 0;
    virtual void rewardedVideoDidEnd() = 0;
};

// The IronSource ad network's SDK as the app sees it: one delegate per ad unit for the whole
// process. Nothing is fetched or drawn; tests play the network and the viewer.
class IronSource
{
public:
    static void setInterstitialDelegate(ISInterstitialDelegate* delegate);
    static void setRewardedVideoDelegate(ISRewardedVideoDelegate* delegate);
    static void initWithAppKey(const std::string& appKey, const std::vector<std::string>& adUnits);
    static bool hasInterstitial();
    static void loadInterstitial();
    static void showInterstitialWithViewController(plat::ui::ViewController* controller);
    static bool hasRewardedVideo();
    static void showRewardedVideoWithViewController(plat::ui::ViewController* controller);

    // The network, for tests.
    struct Network
    {
        std::vector<std::string> appKeys;
        std::vector<std::string> adUnits;
        // Whether the next interstitial load fills (else it fails with code 509, "No ads to show").
        bool interstitialFill = true;
        bool interstitialLoaded = false;
        bool rewardedAvailable = false;
        // "interstitial" or "rewardedVideo" while an ad is on screen, over `presenter`.
        std::string showing;
        plat::ui::ViewController* presenter = nullptr;
        int loads = 0;
    };
    static Network& State();
    // Forgets the network's state; the delegates stay registered, as for the process.
    static void Reset();
    // The network has a rewarded video, or no longer.
    static void SetRewardedAvailable(bool available);
    // The viewer taps the ad on screen.
    static void UserClicks();
    // The viewer closes the ad on screen; a rewarded video watched to its end earns the reward first.
    static void UserCloses(bool watchedToEnd);
};
}
