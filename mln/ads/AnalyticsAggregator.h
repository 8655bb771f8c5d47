#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

namespace mln::ads
{
// Delivery metrics of one ad network and view type since the manager started.
class AnalyticsAccumulator
{
public:
    void onConfigReceived();
    void onRequested();
    void onReady(int64_t durationMs);
    void onError(int64_t durationMs, int code, const std::string& message);
    void onImpression();
    std::map<std::string, std::string> takeSnapshot() const;

private:
    int64_t m_configReceivedTs = 0;
    int64_t m_firstRequestMs = 0;
    int64_t m_firstReadyMs = 0;
    int64_t m_minReadyMs = 0;
    int64_t m_maxReadyMs = 0;
    int64_t m_avgReadyMs = 0;
    int64_t m_minFailedMs = 0;
    int64_t m_maxFailedMs = 0;
    int64_t m_avgFailedMs = 0;
    uint16_t m_requestCount = 0;
    uint16_t m_readyCount = 0;
    uint16_t m_errorCount = 0;
    uint16_t m_impressionCount = 0;
    std::set<std::string> m_errorTypes;
};

// One accumulator per network and view type, reported as "ads_sdk_metrics" events on flush.
class AnalyticsAggregator
{
public:
    AnalyticsAggregator() { m_groups.max_load_factor(1.0f); }
    void onConfigReceived(const std::string& network, const std::string& viewType);
    void onRequested(const std::string& network, const std::string& viewType);
    void onImpression(const std::string& network, const std::string& viewType);
    void onReady(const std::string& network, int64_t durationMs, const std::string& viewType);
    void onError(const std::string& network, int64_t durationMs, int code, const std::string& message, const std::string& viewType);
    // Totals since construction; nothing is reset.
    void flush();

private:
    AnalyticsAccumulator& group(const std::string& network, const std::string& viewType);

    std::unordered_map<std::string, std::unordered_map<std::string, AnalyticsAccumulator>> m_groups;
};
}
