#pragma once

#include "mln/core/WebRequest.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace mln
{
class IdentitySessionBase;
namespace core
{
class AsyncServiceBase;
}
}

namespace mln::ads
{
class InstallTracker;

// Other networks' SDKs the ad requests may carry a value of.
struct AdSupport
{
    // The Audience Network SDK's bidding token; empty when its settings class is not there (the
    // SDK is optional at run time) or does not answer the token's selector.
    static std::string getFBAudienceNetworkBiddingToken();
};

// What every ad request has in common: the session, the screen, the common form fields, the
// targeting parameters and the ads session's start and depth. Ready once the install tracker
// has reported the installed games.
class Config
{
public:
    using Params = std::map<std::string, std::string>;

    // Throws mln::Exception for a null session.
    Config(std::shared_ptr<IdentitySessionBase> identity, core::AsyncServiceBase& service, const std::function<void()>& onReady);
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    static std::string sdkVersion() { return "5.1.1"; }
    // Built once per process: the advertising identifier and tracking flag, bundle id, density.
    static Params staticParams();

    void setTargetingParams(const Params& params);
    void setTargetingParams(const std::string& placement, const Params& params);
    void initStaticTargetingParams();
    FormData commonRequestData(const std::string& placement) const;
    void startSession();
    bool isSessionStarted() const;
    void incrementSessionDepth();
    std::shared_ptr<IdentitySessionBase> id() const { return m_identity; }
    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }
    bool isReady() const;

private:
    std::shared_ptr<IdentitySessionBase> m_identity;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    int64_t m_sessionStartMs = -1;
    int m_sessionDepth = 1;
    FormData m_commonData;
    Params m_targetingParams;
    std::map<std::string, Params> m_placementTargetingParams;
    bool m_staticTargetingMerged = false;
    bool m_ready = false;
    mutable std::recursive_mutex m_mutex;
    std::unique_ptr<InstallTracker> m_installTracker;
    std::function<void()> m_onReady;
};

// The compact JSON object of a string map, keys sorted.
std::string paramsToJson(const std::map<std::string, std::string>& params);
}
