/*
 * Simulates the network with one shared object that records calls and relays events to its
 * delegate. SetPlayable marks a placement as cached, playAd consumes that mark and puts the
 * placement on screen, and UserCloses ends it.
 */
#include "Platform/Ads/Vungle.h"

namespace plat::ads
{
VungleSDK& VungleSDK::sharedSDK()
{
    static VungleSDK sdk;
    return sdk;
}

std::string VungleSDK::startWithAppId(const std::string& appId, const std::vector<std::string>&)
{
    starts.push_back(appId);
    return appId.empty() ? "no app id" : "";
}

std::string VungleSDK::loadPlacementWithID(const std::string& placementId)
{
    loads.push_back(placementId);
    return "";
}

bool VungleSDK::isAdCachedForPlacementID(const std::string& placementId) const
{
    auto found = m_Cached.find(placementId);
    // A placement never marked counts as not cached, and the lookup adds no entry for it.
    return found != m_Cached.end() && found->second;
}

std::string VungleSDK::playAd(plat::ui::ViewController* controller, const std::map<std::string, int>& options, const std::string& placementId)
{
    if (!isAdCachedForPlacementID(placementId) || !showing.empty())
        return "no ad to play";
    plays.push_back(options);
    // Each play uses up the cached ad, so playing the placement again needs another SetPlayable
    // with true.
    m_Cached[placementId] = false;
    showing = placementId;
    presenter = controller;
    if (m_Delegate)
        m_Delegate->vungleWillShowAdForPlacementID(placementId);
    return "";
}

void VungleSDK::Reset()
{
    starts.clear();
    loads.clear();
    plays.clear();
    showing.clear();
    presenter = nullptr;
    // The delegate is left registered.
    m_Cached.clear();
}

void VungleSDK::Initialize()
{
    if (m_Delegate)
        m_Delegate->vungleSDKDidInitialize();
}

void VungleSDK::SetPlayable(const std::string& placementId, bool playable)
{
    m_Cached[placementId] = playable;
    if (m_Delegate)
        m_Delegate->vungleAdPlayabilityUpdate(playable, placementId);
}

void VungleSDK::UserCloses(bool completedView, bool didDownload)
{
    // Copied because showing is cleared before the callback, which lets the delegate play another
    // ad from it. With nothing on screen the copy is empty and no callback is made.
    const std::string placement = showing;
    showing.clear();
    presenter = nullptr;
    if (!placement.empty() && m_Delegate)
        m_Delegate->vungleWillCloseAdWithViewInfo(VungleViewInfo {completedView, didDownload}, placement);
}
}
