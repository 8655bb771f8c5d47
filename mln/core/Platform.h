#pragma once

#include <string>

namespace mln::core
{

// The SDK's view of the device and the app; every call asks the platform again unless noted.
class Platform
{
public:
    static std::string carrierName();
    // Logs "AppleSearchAdsAttribution" once per process when the attribution client answers.
    static void reportAppInstallAttribution();
    // Seconds since 1970 of the documents folder's creation; cached once known, 0 until then.
    static int getInstallationTime();
    // Seconds since 1970 of the bundle's "Info.plist" modification; cached once known.
    static int getUpdateTime();
    // Forgets both cached times, as at the start of a process (tests).
    static void forgetInstallTimes();
    // "cellular", "wifi", or "" when the reachability flags are unavailable.
    static std::string networkType();
    static bool advertisingTrackingEnabled();
    static std::string advertisingIdentifier();
    static std::string vendorIdentifier();
    static std::string bundleIdentifier();
    static bool providesUserAgent() { return true; }
    static std::string userAgentString();
    // Pixels of the main screen, width the longer side in landscape.
    static int getDisplayWidth();
    static int getDisplayHeight();
    static int getPPI();
    // The store receipt as Base64 text; "" when missing, unreadable or over 65,536 bytes.
    static std::string getInstallReceipt();
    // Blocks until the platform answers on systems 10 and later: not from that answer's thread.
    static bool areRemoteNotificationsEnabled();
    // Whether the device's system version is older than major.minor.
    static bool systemVersionBelow(int major, int minor);
};

// The language and locale the SDK sends to its backend.
class l10n
{
public:
    static std::string getLanguage();
    static std::string getLanguageForiOS9AndAbove(const std::string& language);
    static std::string getLanguageForiOS8AndBelow(const std::string& language);
    // The text before the last "-", or all of it.
    static std::string removeRegionCodeFromLocale(const std::string& locale);
    static std::string getDeviceLocale();
    // Medium date and short time in the preferred language's locale; "" when nothing results.
    static std::string getLocalDateAndTime(long long secondsSince1970);
};

} // namespace mln::core

namespace mln
{

// The device ID hash: 40 upper-case hexadecimal characters.
class UniqueDeviceIdentifier
{
public:
    static std::string getIdentifier();
};

} // namespace mln
