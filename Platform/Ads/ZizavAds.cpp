/*
 * Simulates the network through a table of placement states, a shared record of what is on screen
 * and one process-wide delegate. A show needs state 0 and a free screen, and otherwise reports an
 * error through the delegate.
 */
#include "Platform/Ads/ZizavAds.h"

#include <map>

namespace plat::ads
{
namespace
{
ZizavAdsExtendedDelegate* s_Delegate = nullptr;
std::map<std::string, int>& Placements()
{
    static std::map<std::string, int> placements;
    return placements;
}
}

void UADSMediationMetaData::commit()
{
    // Stores a snapshot, so later edits to the object do not reach the committed entry.
    ZizavAds::State().committed.push_back(*this);
}

ZizavAds::Network& ZizavAds::State()
{
    static Network network;
    return network;
}

void ZizavAds::Reset()
{
    State() = Network();
    // The table lives outside Network, so replacing the state would not empty it.
    Placements().clear();
}

void ZizavAds::initialize(const std::string& gameId, ZizavAdsExtendedDelegate* delegate)
{
    State().gameIds.push_back(gameId);
    s_Delegate = delegate;
}

int ZizavAds::getPlacementState(const std::string& placementId)
{
    auto found = Placements().find(placementId);
    // A placement with no entry reads as 1, not available.
    return found == Placements().end() ? 1 : found->second;
}

bool ZizavAds::isReady(const std::string& placementId)
{
    return getPlacementState(placementId) == 0;
}

void ZizavAds::show(plat::ui::ViewController* controller, const std::string& placementId)
{
    if (!isReady(placementId) || !State().showing.empty())
    {
        if (s_Delegate)
            s_Delegate->zizavAdsDidError(9, "Placement " + placementId + " is not ready");
        return;
    }
    // Moves the placement from ready to waiting without a state-change callback; it must be set to
    // 0 again before another show.
    Placements()[placementId] = 3;
    State().showing = placementId;
    State().presenter = controller;
    if (s_Delegate)
        s_Delegate->zizavAdsDidStart(placementId);
}

void ZizavAds::SetPlacementState(const std::string& placementId, int state)
{
    // Read before the write so the delegate gets both values. A first change to 0 reports 1 to 0,
    // then ready; setting 0 again reports 0 to 0 and ready once more.
    const int old = getPlacementState(placementId);
    Placements()[placementId] = state;
    if (!s_Delegate)
        return;
    s_Delegate->zizavAdsPlacementStateChanged(placementId, old, state);
    if (state == 0)
        s_Delegate->zizavAdsReady(placementId);
}

void ZizavAds::UserClicks()
{
    if (!State().showing.empty() && s_Delegate)
        s_Delegate->zizavAdsDidClick(State().showing);
}

void ZizavAds::UserFinishes(int finishState)
{
    const std::string placement = State().showing;
    // Cleared ahead of the callback, so the delegate can show another ready placement from it.
    State().showing.clear();
    State().presenter = nullptr;
    if (!placement.empty() && s_Delegate)
        s_Delegate->zizavAdsDidFinish(placement, finishState);
}

void ZizavAds::FailWith(int code, const std::string& message)
{
    if (s_Delegate)
        s_Delegate->zizavAdsDidError(code, message);
}
}
