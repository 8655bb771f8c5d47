#include "mln/ads/AdsLogging.h"
#include "mln/ads/AnalyticsAggregator.h"

#include "Tessel/lang/Analytics.h"
#include "Tessel/lang/System.h"

#include <cstdio>
#include <ctime>

namespace mln::ads
{
namespace
{
// The counter is the one after its increment; a zero average or counter starts afresh.
void updateTimings(int64_t duration, uint16_t count, int64_t& minimum, int64_t& maximum, int64_t& average)
{
    if (duration > maximum)
        maximum = duration;
    if (duration < minimum || minimum == 0)
        minimum = duration;
    if (average != 0 && count != 0)
        average = average - average / count + duration / count;
    else
        average = duration;
}

std::string seconds(int64_t milliseconds)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(milliseconds) * 0.001);
    return text;
}
}

void AnalyticsAccumulator::onConfigReceived()
{
    if (m_configReceivedTs == 0)
        m_configReceivedTs = static_cast<int64_t>(std::time(nullptr));
}

void AnalyticsAccumulator::onRequested()
{
    if (m_firstRequestMs == 0)
        m_firstRequestMs = logging::nowMs();
    ++m_requestCount;
}

void AnalyticsAccumulator::onReady(int64_t durationMs)
{
    ++m_readyCount;
    if (m_firstReadyMs == 0)
        m_firstReadyMs = logging::nowMs();
    updateTimings(durationMs, m_readyCount, m_minReadyMs, m_maxReadyMs, m_avgReadyMs);
}

void AnalyticsAccumulator::onError(int64_t durationMs, int code, const std::string& message)
{
    ++m_errorCount;
    updateTimings(durationMs, m_errorCount, m_minFailedMs, m_maxFailedMs, m_avgFailedMs);
    m_errorTypes.insert(std::to_string(code) + "[" + message + "]");
}

void AnalyticsAccumulator::onImpression()
{
    ++m_impressionCount;
}

std::map<std::string, std::string> AnalyticsAccumulator::takeSnapshot() const
{
    std::string errorTypes;
    for (const std::string& type : m_errorTypes)
        errorTypes += (errorTypes.empty() ? "" : ",") + type;
    std::map<std::string, std::string> snapshot {
        {"nw_config_received_ts", std::to_string(m_configReceivedTs)},
        {"tot_ads_req", std::to_string(m_requestCount)},
        {"tot_ads_errors", std::to_string(m_errorCount)},
        {"tot_ads_ready", std::to_string(m_readyCount)},
        {"ads_error_types", errorTypes},
        {"tot_ads_impr", std::to_string(m_impressionCount)},
        {"min_ads_req_to_ready_time", seconds(m_minReadyMs)},
        {"max_ads_req_to_ready_time", seconds(m_maxReadyMs)},
        {"avg_ads_req_to_ready_time", seconds(m_avgReadyMs)},
        {"min_ads_req_to_failed_time", seconds(m_minFailedMs)},
        {"max_ads_req_to_failed_time", seconds(m_maxFailedMs)},
        {"avg_ads_req_to_failed_time", seconds(m_avgFailedMs)},
    };
    if (m_firstReadyMs > 0)
        snapshot["sdk_init_to_first_ready_time"] = seconds(m_firstReadyMs - m_firstRequestMs);
    return snapshot;
}

AnalyticsAccumulator& AnalyticsAggregator::group(const std::string& network, const std::string& viewType)
{
    auto [byNetwork, added] = m_groups.try_emplace(network);
    if (added)
        byNetwork->second.max_load_factor(1.0f);
    return byNetwork->second[viewType];
}

void AnalyticsAggregator::onConfigReceived(const std::string& network, const std::string& viewType)
{
    group(network, viewType).onConfigReceived();
}

void AnalyticsAggregator::onRequested(const std::string& network, const std::string& viewType)
{
    group(network, viewType).onRequested();
}

void AnalyticsAggregator::onImpression(const std::string& network, const std::string& viewType)
{
    group(network, viewType).onImpression();
}

void AnalyticsAggregator::onReady(const std::string& network, int64_t durationMs, const std::string& viewType)
{
    group(network, viewType).onReady(durationMs);
}

void AnalyticsAggregator::onError(const std::string& network, int64_t durationMs, int code, const std::string& message,
    const std::string& viewType)
{
    group(network, viewType).onError(durationMs, code, message);
}

void AnalyticsAggregator::flush()
{
    for (const auto& [network, byType] : m_groups)
    {
        for (const auto& [viewType, accumulator] : byType)
        {
            std::map<std::string, std::string> parameters = accumulator.takeSnapshot();
            parameters["ad_type"] = viewType;
            parameters["ad_cat"] = network == "house" || network == "direct" ? network : "network";
            parameters["nw_name"] = network;
            lang::analytics::log("ads_sdk_metrics", parameters);
        }
    }
}
}
