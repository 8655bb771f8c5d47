/*
 * Simulates the network as one shared state record plus two process-wide delegates. Loads and
 * shows are answered synchronously, inside the app's own call. Both ad kinds share the single
 * showing field, so one ad at a time can be on screen, and UserClicks and UserCloses use that
 * field to choose the delegate to notify.
 */
#include "Platform/Ads/IronSource.h"

namespace plat::ads
{
namespace
{
// Not owned, and kept outside Network so that replacing the state leaves them alone; a delegate
// must be unregistered before it is destroyed.
ISInterstitialDelegate* s_Interstitial = nullptr;
ISRewardedVideoDelegate* s_Rewarded = nullptr;
constexpr const char* kPlacement = "DefaultRewardedVideo";
}

IronSource::Network& IronSource::State()
{
    static Network network;
    return network;
}

void IronSource::Reset()
{
    State() = Network();
}

void IronSource::setInterstitialDelegate(ISInterstitialDelegate* delegate)
{
    s_Interstitial = delegate;
}

void IronSource::setRewardedVideoDelegate(ISRewardedVideoDelegate* delegate)
{
    s_Rewarded = delegate;
}

void IronSource::initWithAppKey(const std::string& appKey, const std::vector<std::string>& adUnits)
{
    State().appKeys.push_back(appKey);
    // Units accumulate over calls: starting with one unit and later with another leaves both
    // listed.
    State().adUnits.insert(State().adUnits.end(), adUnits.begin(), adUnits.end());
}

bool IronSource::hasInterstitial()
{
    return State().interstitialLoaded;
}

void IronSource::loadInterstitial()
{
    Network& network = State();
    ++network.loads;
    if (network.interstitialFill)
    {
        // Set before the callback, so a delegate may show the ad from within interstitialDidLoad.
        // A load that does not fill leaves this flag as it was.
        network.interstitialLoaded = true;
        if (s_Interstitial)
            s_Interstitial->interstitialDidLoad();
    }
    else if (s_Interstitial)
        s_Interstitial->interstitialDidFailToLoadWithError(ISError {509, "No ads to show"});
}

void IronSource::showInterstitialWithViewController(plat::ui::ViewController* controller)
{
    Network& network = State();
    // A rewarded video on screen also blocks an interstitial; the failed show then leaves
    // interstitialLoaded true for a later try.
    if (!network.interstitialLoaded || !network.showing.empty())
    {
        if (s_Interstitial)
            s_Interstitial->interstitialDidFailToShowWithError(ISError {509, "No ads to show"});
        return;
    }
    network.interstitialLoaded = false;
    network.showing = "interstitial";
    network.presenter = controller;
    if (s_Interstitial)
    {
        s_Interstitial->interstitialDidOpen();
        s_Interstitial->interstitialDidShow();
    }
}

bool IronSource::hasRewardedVideo()
{
    return State().rewardedAvailable;
}

void IronSource::showRewardedVideoWithViewController(plat::ui::ViewController* controller)
{
    Network& network = State();
    if (!network.rewardedAvailable || !network.showing.empty())
    {
        if (s_Rewarded)
            s_Rewarded->rewardedVideoDidFailToShowWithError(ISError {509, "No ads to show"});
        return;
    }
    // Spent by the show without an availability callback; only SetRewardedAvailable sends that
    // one.
    network.rewardedAvailable = false;
    network.showing = "rewardedVideo";
    network.presenter = controller;
    if (s_Rewarded)
    {
        s_Rewarded->rewardedVideoDidOpen();
        s_Rewarded->rewardedVideoDidStart();
    }
}

void IronSource::SetRewardedAvailable(bool available)
{
    State().rewardedAvailable = available;
    if (s_Rewarded)
        s_Rewarded->rewardedVideoHasChangedAvailability(available);
}

void IronSource::UserClicks()
{
    const std::string showing = State().showing;
    if (showing == "interstitial" && s_Interstitial)
        s_Interstitial->didClickInterstitial();
    else if (showing == "rewardedVideo" && s_Rewarded)
        s_Rewarded->didClickRewardedVideo(kPlacement);
}

void IronSource::UserCloses(bool watchedToEnd)
{
    Network& network = State();
    const std::string showing = network.showing;
    // The screen is freed before the delegate hears of it, so a close handler can show the next ad
    // at once. The local copy still tells which kind was closed.
    network.showing.clear();
    network.presenter = nullptr;
    if (showing == "interstitial" && s_Interstitial)
        s_Interstitial->interstitialDidClose();
    else if (showing == "rewardedVideo" && s_Rewarded)
    {
        // Watched to the end, the delegate gets end, reward, close in that order; closed early, it
        // gets close alone.
        if (watchedToEnd)
        {
            s_Rewarded->rewardedVideoDidEnd();
            s_Rewarded->didReceiveRewardForPlacement(kPlacement);
        }
        s_Rewarded->rewardedVideoDidClose();
    }
}
}
