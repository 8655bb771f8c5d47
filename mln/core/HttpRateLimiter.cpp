/*
 * Keeps one table for the whole process that maps an endpoint to its failure count and the time
 * until which it is blocked. onStatus updates it from each response and limited only reads it,
 * both under the table's mutex.
 */
#include "mln/core/HttpRateLimiter.h"

#include "Tessel/lang/System.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace mln
{
namespace
{

constexpr int kMaxFailures = 6;

struct LimiterEntry
{
    int failures = 0;
    int64_t blockedUntil = 0;
};

struct LimiterTable
{
    LimiterTable() { entries.max_load_factor(1.0f); }
    std::mutex mutex;
    std::unordered_map<std::string, LimiterEntry> entries;
};

LimiterTable& table()
{
    static LimiterTable instance;
    return instance;
}

bool isServerError(int status)
{
    return status >= 500 && status <= 599;
}

} // namespace

void HttpRateLimiter::onStatus(const std::string& endpoint, int status)
{
    LimiterTable& limiter = table();
    std::lock_guard<std::mutex> lock(limiter.mutex);
    const auto now = static_cast<int64_t>(lang::System::currentTimeMillis());
    auto found = limiter.entries.find(endpoint);
    if (found != limiter.entries.end())
    {
        if (isServerError(status))
        {
            LimiterEntry& entry = found->second;
            entry.failures = std::min(entry.failures + 1, kMaxFailures);
            // The first error stores count 0 and blocks for 1 second. The second raises the count
            // to 1 and blocks for 2, and from the seventh on the cap of 6 holds it at 64.
            entry.blockedUntil = now + static_cast<int64_t>(std::pow(2.0, entry.failures)) * 1000;
        }
        else
        {
            limiter.entries.erase(found);
        }
    }
    else if (isServerError(status))
    {
        limiter.entries.emplace(endpoint, LimiterEntry {0, now + 1000});
    }
}

bool HttpRateLimiter::limited(const std::string& endpoint)
{
    LimiterTable& limiter = table();
    std::lock_guard<std::mutex> lock(limiter.mutex);
    auto found = limiter.entries.find(endpoint);
    // An expired entry stays in the table, so a later server error continues the doubling.
    return found != limiter.entries.end() &&
           static_cast<int64_t>(lang::System::currentTimeMillis()) < found->second.blockedUntil;
}

} // namespace mln
