#include "mln/ads/Config.h"

#include "Platform/Ads/FBAudienceNetwork.h"
#include "Platform/Core/ClassRegistry.h"
#include "Tessel/lang/System.h"
#include "Tessel/pf/DeviceInfo.h"
#include "Tessel/util/JSON.h"
#include "mln/ads/InstallTracker.h"
#include "mln/attribution/AttributionDataCache.h"
#include "mln/core/Exception.h"
#include "mln/ads/AdsLogging.h"
#include "mln/core/Logging.h"
#include "mln/core/Platform.h"

namespace mln::ads
{
namespace
{
constexpr const char* kNullIdentity = "Identity cannot be null when creating Ads manager";

std::recursive_mutex s_staticParamsMutex;
Config::Params s_staticParams;
}

std::string paramsToJson(const std::map<std::string, std::string>& params)
{
    util::JSON object(util::JSON::TYPE_OBJECT);
    for (const auto& [key, value] : params)
        object[key] = value;
    return object.toString(false);
}

Config::Config(std::shared_ptr<IdentitySessionBase> identity, core::AsyncServiceBase& service, const std::function<void()>& onReady)
    : m_identity(std::move(identity))
    , m_onReady(onReady)
{
    if (!m_identity)
    {
        logInternalTag(logging::kError, "Ads/Config", "%s", kNullIdentity);
        throw Exception(kNullIdentity);
    }
    m_screenWidth = core::Platform::getDisplayWidth();
    m_screenHeight = core::Platform::getDisplayHeight();
    m_commonData.append("did", UniqueDeviceIdentifier::getIdentifier());
    m_commonData.append("mn", pf::DeviceInfo().getManufacturer());
    m_commonData.append("sw", std::to_string(m_screenWidth));
    m_commonData.append("sh", std::to_string(m_screenHeight));
    const std::string network = core::Platform::networkType();
    if (!network.empty())
        m_commonData.append("nt", network);
    m_commonData.append("sdk", sdkVersion());
    m_installTracker = std::make_unique<InstallTracker>(m_identity, service);
    m_installTracker->refreshInstalledAppsList([this](const std::string& apps) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_commonData.append("ia", apps);
        m_ready = true;
        if (m_onReady)
            m_onReady();
    });
}

Config::~Config() = default;

std::string AdSupport::getFBAudienceNetworkBiddingToken()
{
    if (plat::LookupClass("FBAdSettings") == nullptr || !plat::RespondsToSelector("FBAdSettings", "bidderToken"))
        return std::string();
    return plat::ads::FBAdSettings::bidderToken();
}

Config::Params Config::staticParams()
{
    std::lock_guard<std::recursive_mutex> lock(s_staticParamsMutex);
    if (!s_staticParams.empty())
        return s_staticParams;
    if (AttributionDataCache::isInitialized())
    {
        const std::string& advertisingId = AttributionDataCache::getAdvertisingID();
        if (!advertisingId.empty())
        {
            s_staticParams["advertisingId"] = advertisingId;
            s_staticParams["advertisingTracking"] = AttributionDataCache::isAdvertisingTrackingEnabled() ? "true" : "false";
        }
        s_staticParams["bundleId"] = AttributionDataCache::getBundleID();
    }
    else
    {
        const std::string advertisingId = core::Platform::advertisingIdentifier();
        if (!advertisingId.empty())
        {
            s_staticParams["advertisingId"] = advertisingId;
            s_staticParams["advertisingTracking"] = core::Platform::advertisingTrackingEnabled() ? "true" : "false";
        }
        const std::string bundleId = core::Platform::bundleIdentifier();
        if (!bundleId.empty())
            s_staticParams["bundleId"] = bundleId;
    }
    s_staticParams["ppi"] = std::to_string(core::Platform::getPPI());
    if (const std::string token = AdSupport::getFBAudienceNetworkBiddingToken(); !token.empty())
        s_staticParams["fbt"] = token;
    return s_staticParams;
}

void Config::setTargetingParams(const Params& params)
{
    if (params.empty())
        return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_staticTargetingMerged)
        m_targetingParams = staticParams();
    for (const auto& entry : params)
        m_targetingParams.insert(entry);
    m_commonData.update("cs", paramsToJson(m_targetingParams));
}

void Config::setTargetingParams(const std::string& placement, const Params& params)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (params.empty())
        m_placementTargetingParams.erase(placement);
    else
        m_placementTargetingParams[placement] = params;
}

void Config::initStaticTargetingParams()
{
    if (m_staticTargetingMerged)
        return;
    Params merged = staticParams();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const auto& entry : m_targetingParams)
        merged.insert(entry);
    m_targetingParams = merged;
    m_commonData.update("cs", paramsToJson(m_targetingParams));
    m_staticTargetingMerged = true;
}

FormData Config::commonRequestData(const std::string& placement) const
{
    FormData data;
    int64_t start = -1;
    int depth = 1;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        data = m_commonData;
        start = m_sessionStartMs;
        depth = m_sessionDepth;
        auto own = m_placementTargetingParams.find(placement);
        if (own != m_placementTargetingParams.end())
        {
            Params params = own->second;
            for (const auto& entry : m_targetingParams)
                params.insert(entry);
            const long long memory = pf::DeviceInfo().getTotalMemory();
            if (memory >= 1)
                params["ram"] = std::to_string(memory >> 10);
            data.update("cs", paramsToJson(params));
        }
    }
    if (start != -1)
        data.append("sd", std::to_string((static_cast<int64_t>(lang::System::currentTimeMillis()) - start) / 1000));
    data.append("si", std::to_string(depth));
    return data;
}

void Config::startSession()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_sessionStartMs = static_cast<int64_t>(lang::System::currentTimeMillis());
    m_sessionDepth = 1;
}

bool Config::isSessionStarted() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_sessionStartMs != -1;
}

void Config::incrementSessionDepth()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ++m_sessionDepth;
}

bool Config::isReady() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_ready;
}
}
