#pragma once

#include <map>
#include <string>
#include <vector>

namespace plat::ui
{
class ViewController;
}

namespace plat::ads
{
struct VungleViewInfo
{
    bool completedView = false;
    bool didDownload = false;
};

class VungleSDKDelegate
{
public:
    virtual ~VungleSDKDelegate() = default;
    virtual void vungleSDKDidInitialize() = 0;
    virtual void vungleSDKFailedToInitializeWithError(const std::string& description) = 0;
    virtual void vungleAdPlayabilityUpdate(bool playable, const std::string& placementId) = 0;
    virtual void vungleWillShowAdForPlacementID(const std::string& placementId) = 0;
    virtual void vungleWillCloseAdWithViewInfo(const VungleViewInfo& info, const std::string& placementId) = 0;
};

// The Vungle network's SDK: one shared object with one delegate. Nothing is fetched or drawn;
// tests play the network and the viewer. A call's error is its description, empty when none.
class VungleSDK
{
public:
    static VungleSDK& sharedSDK();
    void setDelegate(VungleSDKDelegate* delegate) { m_Delegate = delegate; }
    std::string startWithAppId(const std::string& appId, const std::vector<std::string>& placements);
    std::string loadPlacementWithID(const std::string& placementId);
    bool isAdCachedForPlacementID(const std::string& placementId) const;
    std::string playAd(plat::ui::ViewController* controller, const std::map<std::string, int>& options, const std::string& placementId);

    // The network, for tests.
    std::vector<std::string> starts;
    std::vector<std::string> loads;
    std::vector<std::map<std::string, int>> plays;
    std::string showing;
    plat::ui::ViewController* presenter = nullptr;
    void Reset();
    // The SDK finishes starting; a placement's ad becomes playable or not.
    void Initialize();
    void SetPlayable(const std::string& placementId, bool playable);
    // The viewer closes the ad on screen.
    void UserCloses(bool completedView, bool didDownload);

private:
    VungleSDKDelegate* m_Delegate = nullptr;
    std::map<std::string, bool> m_Cached;
};
}
