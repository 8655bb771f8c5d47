#pragma once

#include <string>
#include <vector>

namespace plat::ui
{
class ViewController;
}

namespace plat::ads
{
// The callbacks of one Facebook Audience Network ad object (interstitial and rewarded video).
class FBAdDelegate
{
public:
    virtual ~FBAdDelegate() = default;
    virtual void adDidLoad() = 0;
    virtual void adDidFail(int code, const std::string& localizedDescription) = 0;
    virtual void adDidClick() = 0;
    virtual void videoDidComplete() {}
    virtual void adWillClose() {}
    virtual void adDidClose() = 0;
};

// One ad object of the network ("FBInterstitialAd" or "FBRewardedVideoAd"). Nothing is fetched
// or drawn; tests play the network and the viewer through the list of live ad objects.
class FBAd
{
public:
    FBAd(std::string className, std::string placementId);
    ~FBAd();
    FBAd(const FBAd&) = delete;
    FBAd& operator=(const FBAd&) = delete;

    void setDelegate(FBAdDelegate* delegate) { m_Delegate = delegate; }
    void loadAd();
    void loadAdWithBidPayload(const std::string& payload);
    bool isAdValid() const { return m_Valid; }
    bool showAdFromRootViewController(plat::ui::ViewController* controller);

    const std::string className;
    const std::string placementId;
    std::string bidPayload;
    int loads = 0;
    plat::ui::ViewController* presenter = nullptr;

    // Test control: the network answers the load; the viewer clicks, watches to the end, closes.
    void Loaded();
    void Failed(int code, const std::string& description);
    void UserClicks();
    void VideoCompletes();
    void UserCloses();

    static std::vector<FBAd*> LiveAds();

private:
    FBAdDelegate* m_Delegate = nullptr;
    bool m_Valid = false;
};

struct FBAdSettings
{
    static std::string testDeviceHash() { return "cobble-test-device"; }
    static void addTestDevice(const std::string& hash);
    static void setLogLevel(int level);
    static void setIsChildDirected(bool childDirected);
    // The bidding token the network gives its bidders (the test's, empty by default).
    static std::string bidderToken() { return token; }
    // For tests.
    static std::string token;
    static std::vector<std::string> testDevices;
    static int logLevel;
    static bool childDirected;
    static void Reset();
};
}
