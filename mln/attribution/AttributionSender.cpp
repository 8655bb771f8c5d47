#include "mln/attribution/AttributionSender.h"

#include "Tessel/lang/Analytics.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/Link.h"
#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/JSON.h"
#include "Tessel/util/RegistryAccessor.h"
#include "mln/attribution/AttributionDataCache.h"
#include "mln/core/Exception.h"
#include "mln/core/Logging.h"
#include "mln/core/Platform.h"
#include "mln/core/WebRequest.h"
#include "mln/session/IdentitySessionBase.h"
#include "mln/session/IdentitySessionParameters.h"

#include <ctime>
#include <exception>
#include <map>

namespace mln
{
namespace
{
constexpr const char* kSenderTag = "AttributionSender";
constexpr int kSenderWarning = 2;
constexpr int kSenderDebug = 4;
constexpr const char* kRecordKey = "mln::Attribution";
constexpr int kMaxLaunchAttempts = 3;

std::recursive_mutex s_enabledMutex;
bool s_sendPlatformIdsEnabled = true;

std::unique_ptr<AttributionSender>& instanceSlot()
{
    static std::unique_ptr<AttributionSender> instance;
    return instance;
}
}

AttributionSender* AttributionSender::getInstance()
{
    static std::mutex creation;
    std::lock_guard<std::mutex> lock(creation);
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new AttributionSender());
    return slot.get();
}

void AttributionSender::resetInstance()
{
    instanceSlot().reset();
    std::lock_guard<std::recursive_mutex> lock(s_enabledMutex);
    s_sendPlatformIdsEnabled = true;
}

AttributionSender::AttributionSender()
    : AsyncServiceBase("Attribution")
{
}

AttributionSender::~AttributionSender()
{
    onShutdown();
    stopHttp();
    m_sendReadyLink = nullptr;
    m_deepLinkReadyLink = nullptr;
    m_deferredDeepLink.clear();
    m_session.reset();
}

void AttributionSender::initialize(const std::shared_ptr<IdentitySessionBase>& session)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_session = session;
}

std::shared_ptr<IdentitySessionBase> AttributionSender::liveSession()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_session.lock();
}

std::string AttributionSender::currentDeepLink()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_deferredDeepLink;
}

bool AttributionSender::canRequestDeferredDeepLink()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (!m_httpAllowed)
        {
            logInternalTag(kSenderWarning, kSenderTag, "%s", "HTTP connection is not allowed");
            return false;
        }
    }
    util::RegistryAccessor registry(false);
    const util::JSON& values = registry.registry();
    if (!values.has(kRecordKey) || values.get(kRecordKey).getType() != util::JSON::TYPE_OBJECT)
        return true;
    const util::JSON& record = values.get(kRecordKey);
    if (record.has("deeplink_received") && record.get("deeplink_received").getType() == util::JSON::TYPE_BOOL &&
        record.get("deeplink_received").asBool())
        return false;
    if (record.has("retry_attempts") && record.get("retry_attempts").getType() == util::JSON::TYPE_NUMBER)
        return record.getInteger<long long>("retry_attempts") < kMaxLaunchAttempts;
    return true;
}

void AttributionSender::setDeferredDeepLinkHandler(const std::function<void(const std::string&)>& handler)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_deferredDeepLink.clear();
    }
    if (!liveSession() || !canRequestDeferredDeepLink())
    {
        logInternalTag(kSenderDebug, kSenderTag, "%s", "deferred deep link is not available");
        postEvent([this, handler] {
            if (handler)
                handler(currentDeepLink());
        });
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(s_enabledMutex);
        s_sendPlatformIdsEnabled = false;
    }
    AttributionDataCache::requestAttributionData();
    // Only the latest handler's request is made: storing the link drops the one before.
    lang::Ptr<lang::event::Link> link = lang::event::getGlobalEventProcessor().doListen(AttributionDataCache::ATTRIBUTION_DATA_READY, [this, handler] {
        requestDeepLink(buildRequestBody(), handler);
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_deepLinkReadyLink = nullptr;
    });
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_deepLinkReadyLink = link;
}

util::JSON AttributionSender::buildRequestBody()
{
    util::JSON body(util::JSON::TYPE_OBJECT);
    body["carrierName"] = AttributionDataCache::getCarrierName();
    body["connectionType"] = AttributionDataCache::getConnectionType();
    body["manufacturer"] = AttributionDataCache::getManufacturer();
    body["bundleId"] = AttributionDataCache::getBundleID();
    body["installTime"] = AttributionDataCache::getInstallTime();
    body["updateTime"] = AttributionDataCache::getUpdateTime();
    body["currentTime"] = static_cast<long long>(std::time(nullptr));
    body["limitAdsTrackingEnabled"] = AttributionDataCache::isAdvertisingTrackingEnabled() ? "false" : "true";
    body["idfv"] = AttributionDataCache::getVendorID();
    body["idfa"] = AttributionDataCache::getAdvertisingID();
    if (!AttributionDataCache::getInstallReceipt().empty())
        body["installReceipt"] = AttributionDataCache::getInstallReceipt();
    return body;
}

void AttributionSender::requestDeepLink(const util::JSON& body, const std::function<void(const std::string&)>& handler)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_launchRequested = true;
    }
    const std::shared_ptr<IdentitySessionBase> session = liveSession();
    if (!session)
        return;
    QuarnRequest request(session->getParams(), "attribution", "1", "attribution/launch");
    request.setJsonBody(body);
    httpPost(
        session, request,
        [this, handler](net::HttpResponse response) {
            try
            {
                if (response.status == 200)
                {
                    {
                        std::lock_guard<std::recursive_mutex> lock(m_mutex);
                        m_launchSucceeded = true;
                    }
                    parseResponse(response.body);
                }
                else
                {
                    {
                        std::lock_guard<std::recursive_mutex> lock(m_mutex);
                        m_launchSucceeded = false;
                    }
                    throw Exception("HTTP error: " + response.body, response.status);
                }
            }
            catch (const std::exception& e)
            {
                logInternalTag(kSenderDebug, kSenderTag, "Error requesting referred deep link: %s", e.what());
            }
            postEvent([this, handler] {
                if (handler)
                    handler(currentDeepLink());
            });
            updateDeeplinkStatus(response.status == 200);
            sendAttributionData();
        },
        [this, handler](net::HttpError error) {
            logInternalTag(kSenderDebug, kSenderTag, "Connection error requesting referred deep link: %s", error.message.c_str());
            postEvent([handler] {
                if (handler)
                    handler(std::string());
            });
            {
                std::lock_guard<std::recursive_mutex> lock(m_mutex);
                m_launchSucceeded = false;
            }
            updateDeeplinkStatus(false);
            sendAttributionData();
        });
}

void AttributionSender::parseResponse(const std::string& body)
{
    logInternalTag(kSenderDebug, kSenderTag, "received deep link: %s", body.c_str());
    const util::JSON answer = util::toJSON(body);
    if (answer.getType() != util::JSON::TYPE_OBJECT)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (answer.has("deferredDeepLink") && answer.get("deferredDeepLink").getType() == util::JSON::TYPE_STRING)
        m_deferredDeepLink = answer.get("deferredDeepLink").asString();
    if (answer.has("callFiltered") && answer.get("callFiltered").getType() == util::JSON::TYPE_BOOL && answer.get("callFiltered").asBool())
        m_launchSucceeded = false;
}

void AttributionSender::sendAttributionData()
{
    if (!liveSession())
    {
        logInternalTag(kSenderDebug, kSenderTag, "%s", "Error: attribution object is not initialized");
        return;
    }
    if (AttributionDataCache::isInitialized())
    {
        sendCachedAttributionData();
        return;
    }
    AttributionDataCache::requestAttributionData();
    lang::Ptr<lang::event::Link> link = lang::event::getGlobalEventProcessor().doListen(AttributionDataCache::ATTRIBUTION_DATA_READY, [this] {
        sendCachedAttributionData();
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_sendReadyLink = nullptr;
    });
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_sendReadyLink = link;
}

void AttributionSender::sendCachedAttributionData()
{
    std::map<std::string, std::string> parameters;
    if (const std::shared_ptr<IdentitySessionBase> session = liveSession())
        parameters["APP_VERSION"] = session->getParams().ClientVersion;
    parameters["BUNDLE_ID"] = AttributionDataCache::getBundleID();
    parameters["LOCALE"] = AttributionDataCache::getLocale();
    parameters["MANUFACTURER"] = AttributionDataCache::getManufacturer();
    parameters["CARRIER_NAME"] = AttributionDataCache::getCarrierName();
    parameters["CONNECTION_TYPE"] = AttributionDataCache::getConnectionType();
    parameters["INSTALL_TIME"] = std::to_string(AttributionDataCache::getInstallTime());
    parameters["UPDATE_TIME"] = std::to_string(AttributionDataCache::getUpdateTime());
    parameters["IOS_IDFV"] = AttributionDataCache::getVendorID();
    parameters["IOS_IDFA"] = AttributionDataCache::getAdvertisingID();
    parameters["ADS_TRACKING_DISABLED"] = AttributionDataCache::isAdvertisingTrackingEnabled() ? "false" : "true";
    if (!AttributionDataCache::getInstallReceipt().empty())
        parameters["installReceipt"] = AttributionDataCache::getInstallReceipt();
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_launchRequested)
        {
            parameters["deferred_deeplink"] = m_deferredDeepLink;
            parameters["launch_called"] = m_launchSucceeded ? "true" : "false";
            m_launchRequested = false;
        }
    }
    for (const auto& [key, value] : parameters)
        logInternalTag(kSenderDebug, kSenderTag, "platform id %s: %s", key.c_str(), value.c_str());
    lang::analytics::log("PlatformIDs", parameters);
    lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, lang::event::RUN, std::function<void()>(&core::Platform::reportAppInstallAttribution));
}

void AttributionSender::sendPlatformIDs()
{
    {
        std::lock_guard<std::recursive_mutex> lock(s_enabledMutex);
        if (!s_sendPlatformIdsEnabled)
            return;
    }
    AttributionSender* sender = getInstance();
    sender->stopHttp();
    {
        std::lock_guard<std::recursive_mutex> lock(sender->m_mutex);
        sender->m_httpAllowed = false;
    }
    sender->sendAttributionData();
}

void AttributionSender::setSendPlatformIdsEnabled(bool enabled)
{
    getInstance();
    std::lock_guard<std::recursive_mutex> lock(s_enabledMutex);
    s_sendPlatformIdsEnabled = enabled;
}

void AttributionSender::updateDeeplinkStatus(bool received)
{
    util::RegistryAccessor registry(true);
    util::JSON& values = registry.registry();
    util::JSON record = values.has(kRecordKey) && values.get(kRecordKey).getType() == util::JSON::TYPE_OBJECT ? values.get(kRecordKey)
                                                                                                              : util::JSON(util::JSON::TYPE_OBJECT);
    long long attempts = 0;
    if (record.has("retry_attempts") && record.get("retry_attempts").getType() == util::JSON::TYPE_NUMBER)
        attempts = record.getInteger<long long>("retry_attempts");
    record["deeplink_received"] = received;
    record["retry_attempts"] = attempts + 1;
    values[kRecordKey] = record;
}

} // namespace mln
