#include "mln/core/Cloud.h"

#include "mln/core/Version.h"

#include <gtest/gtest.h>

#include <chrono>

namespace mln
{
namespace
{
TEST(Cloud, RequestTimeoutDefaultsTo30SecondsForNonPositiveValues)
{
    const std::pair<int, int> cases[] = {{0, 30000}, {-5, 30000}, {1, 1}, {45000, 45000}};
    for (const auto& [given, stored] : cases)
    {
        Cloud::setRequestTimeout(given);
        EXPECT_EQ(stored, Cloud::requestTimeout()) << given;
    }
}

// A server on the device's own machine agrees with its clock to the second: its time is known.
TEST(Cloud, AServerTimeEqualToTheDevicesIsKnown)
{
    const auto deviceNow = [] {
        return static_cast<unsigned long long>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    };
    // Set within one second of the device's clock (again when the second turned meanwhile).
    unsigned long long now = 0;
    do
    {
        now = deviceNow();
        Cloud::setServerTime(now);
    } while (deviceNow() != now);
    EXPECT_GE(Cloud::getServerTime(), now);
    EXPECT_LE(Cloud::getServerTime(), now + 2);
}

TEST(Cloud, ServerTimeKeepsTheOffsetOfAClockAhead)
{
    // Server times are seconds since the epoch, read against the device's wall clock.
    const unsigned long long now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
                                       .count();
    Cloud::setServerTime(now + 10);
    const unsigned long long server = Cloud::getServerTime();
    EXPECT_GE(server, now + 10);
    EXPECT_LE(server, now + 12);
    // A clock behind the device's is ignored.
    Cloud::setServerTime(now - 100);
    EXPECT_GE(Cloud::getServerTime(), now + 10);
}

TEST(Version, RecordsAndTheirText)
{
    EXPECT_EQ("5.1.1.0", sdkVersion.String);
    EXPECT_EQ(5, sdkVersion.Major);
    EXPECT_EQ("1.6.33.0", engineVersion.String);
    EXPECT_EQ(33, engineVersion.Revision);
}
}
}
