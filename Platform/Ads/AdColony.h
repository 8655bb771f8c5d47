#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat::ui
{
class ViewController;
}

namespace plat::ads
{
struct AdColonyZone
{
    std::string identifier;
};

struct AdColonyError
{
    int code = 0;
    std::string localizedDescription;
    std::string localizedRecoverySuggestion;
};

// One interstitial the network gave for a request; its handlers are the app's.
class AdColonyInterstitial : public std::enable_shared_from_this<AdColonyInterstitial>
{
public:
    std::function<void()> open, close, expire, click;
    bool expired = false;
    bool cancelled = false;
    plat::ui::ViewController* presenter = nullptr;
    bool showWithPresentingViewController(plat::ui::ViewController* controller);
    void cancel();
    // Test control.
    void UserClicks();
    void UserCloses();
    void Expire();
};

// The AdColony network's SDK: configured once with its zones, interstitials requested per zone.
// Nothing is fetched or drawn; tests answer the configuration and the requests.
class AdColony
{
public:
    using Configured = std::function<void(const std::vector<AdColonyZone>&)>;
    using Success = std::function<void(const std::shared_ptr<AdColonyInterstitial>&)>;
    using Failure = std::function<void(const AdColonyError&)>;
    static void configureWithAppID(const std::string& appId, const std::vector<std::string>& zoneIds, Configured completion);
    static void requestInterstitialInZone(const std::string& zoneId, Success success, Failure failure);

    // Test control: the pending configuration completes with these zones; the pending requests
    // are answered with an interstitial, or fail.
    struct Network
    {
        std::vector<std::string> appIds;
        std::vector<std::string> configuredZones;
        std::vector<std::string> requests;
        std::vector<Configured> pendingConfigurations;
        std::vector<std::pair<Success, Failure>> pendingRequests;
        std::shared_ptr<AdColonyInterstitial> last;
    };
    static Network& State();
    static void Reset();
    static void CompleteConfiguration(const std::vector<std::string>& zones);
    static void Fill();
    static void FailRequests(const AdColonyError& error);
};
}
