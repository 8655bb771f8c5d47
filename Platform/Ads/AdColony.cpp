/*
 * Parks the app's callbacks in queues until a test answers them. Configuring and requesting only
 * record their arguments in one shared Network; CompleteConfiguration, Fill and FailRequests later
 * drain a queue and run its callbacks on the caller's stack. Fill gives each request its own
 * interstitial, whose handlers then carry open, click, close and expire back to the app.
 */
#include "Platform/Ads/AdColony.h"

namespace plat::ads
{
bool AdColonyInterstitial::showWithPresentingViewController(plat::ui::ViewController* controller)
{
    if (expired)
        return false;
    presenter = controller;
    // The app may let go of the interstitial from its handlers.
    const std::shared_ptr<AdColonyInterstitial> self = shared_from_this();
    if (open)
        open();
    return true;
}

void AdColonyInterstitial::cancel()
{
    cancelled = true;
    UserCloses();
}

void AdColonyInterstitial::UserClicks()
{
    // Needs a shared_ptr owner, which Fill provides; without one this call throws
    // std::bad_weak_ptr.
    const std::shared_ptr<AdColonyInterstitial> self = shared_from_this();
    if (click)
        click();
}

void AdColonyInterstitial::UserCloses()
{
    // Cleared before the handler runs, so the handler already sees the ad as off screen.
    presenter = nullptr;
    const std::shared_ptr<AdColonyInterstitial> self = shared_from_this();
    if (close)
        close();
}

void AdColonyInterstitial::Expire()
{
    expired = true;
    const std::shared_ptr<AdColonyInterstitial> self = shared_from_this();
    if (expire)
        expire();
}

AdColony::Network& AdColony::State()
{
    static Network network;
    return network;
}

void AdColony::Reset()
{
    State() = Network();
}

void AdColony::configureWithAppID(const std::string& appId, const std::vector<std::string>& zoneIds, Configured completion)
{
    State().appIds.push_back(appId);
    State().configuredZones = zoneIds;
    State().pendingConfigurations.push_back(std::move(completion));
}

void AdColony::requestInterstitialInZone(const std::string& zoneId, Success success, Failure failure)
{
    State().requests.push_back(zoneId);
    State().pendingRequests.emplace_back(std::move(success), std::move(failure));
}

void AdColony::CompleteConfiguration(const std::vector<std::string>& zones)
{
    std::vector<AdColonyZone> result;
    for (const std::string& zone : zones)
        result.push_back(AdColonyZone {zone});
    // The queue is emptied before any callback runs, so a completion that configures again is held
    // for the next call instead of changing the vector being looped over.
    auto pending = std::move(State().pendingConfigurations);
    State().pendingConfigurations.clear();
    for (auto& completion : pending)
        completion(result);
}

void AdColony::Fill()
{
    auto pending = std::move(State().pendingRequests);
    State().pendingRequests.clear();
    for (auto& [success, failure] : pending)
    {
        // Keeps just the newest interstitial: with two requests pending, the second one's ends up
        // here.
        State().last = std::make_shared<AdColonyInterstitial>();
        success(State().last);
    }
}

void AdColony::FailRequests(const AdColonyError& error)
{
    auto pending = std::move(State().pendingRequests);
    State().pendingRequests.clear();
    for (auto& [success, failure] : pending)
        failure(error);
}
}
