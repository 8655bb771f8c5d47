#pragma once

#include <string>
#include <vector>

namespace plat::ui
{
class ViewController;
}

namespace plat::ads
{
// Placement states 0 ready, 1 not available, 2 disabled, 3 waiting, 4 no fill; finish states
// 0 error, 1 skipped, 2 completed.
class ZizavAdsExtendedDelegate
{
public:
    virtual ~ZizavAdsExtendedDelegate() = default;
    virtual void zizavAdsReady(const std::string& placementId) = 0;
    virtual void zizavAdsDidError(int code, const std::string& message) = 0;
    virtual void zizavAdsDidStart(const std::string& placementId) = 0;
    virtual void zizavAdsDidFinish(const std::string& placementId, int finishState) = 0;
    virtual void zizavAdsDidClick(const std::string& placementId) = 0;
    virtual void zizavAdsPlacementStateChanged(const std::string& placementId, int oldState, int newState) = 0;
};

// The mediation metadata a mediator commits to Zizav Ads.
struct UADSMediationMetaData
{
    std::string name;
    std::string version;
    int ordinal = -1;
    void commit();
};

// The Zizav Ads network's SDK as the app sees it: one delegate for the whole process. Nothing is
// fetched or drawn; tests play the network and the viewer.
class ZizavAds
{
public:
    static void initialize(const std::string& gameId, ZizavAdsExtendedDelegate* delegate);
    static bool isReady(const std::string& placementId);
    static int getPlacementState(const std::string& placementId);
    static void show(plat::ui::ViewController* controller, const std::string& placementId);

    struct Network
    {
        std::vector<std::string> gameIds;
        std::vector<UADSMediationMetaData> committed;
        std::string showing;
        plat::ui::ViewController* presenter = nullptr;
    };
    static Network& State();
    // Forgets the network's state and placements; the delegate stays registered.
    static void Reset();
    // The network changes a placement's state; ready (0) tells the delegate.
    static void SetPlacementState(const std::string& placementId, int state);
    static void UserClicks();
    // The ad on screen ends with this finish state.
    static void UserFinishes(int finishState);
    static void FailWith(int code, const std::string& message);
};
}
