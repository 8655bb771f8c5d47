/*
 * Checks the system queries against device profiles made up by each test. A test edits the
 * fixture's copy of the profile, installs it with Use and compares the answers, often over a table
 * of cases. Use also clears the cached values, and the tests of the cache itself bypass it by
 * calling plat::SetDeviceProfile directly.
 */
#include "PlatformDependent/iPhonePlayer/SystemInfo.h"

#include "Platform/Core/DeviceProfile.h"

#include <gtest/gtest.h>

namespace
{
class SystemInfoTests : public testing::Test
{
protected:
    void SetUp() override
    {
        // Starting from the current profile lets a test set just the fields it is about.
        m_Profile = plat::GetDeviceProfile();
        ClearCachedSystemInfo();
    }
    void TearDown() override
    {
        // The profile and the cached values both outlive a test, so both are put back.
        plat::ResetDeviceProfile();
        ClearCachedSystemInfo();
    }
    void Use(const plat::DeviceProfile& profile)
    {
        plat::SetDeviceProfile(profile);
        // Without this the second and later cases of a table would get the first case's cached
        // answer.
        ClearCachedSystemInfo();
    }
    plat::DeviceProfile m_Profile;
};

TEST_F(SystemInfoTests, OperatingSystemNameAndDeviceTexts)
{
    m_Profile.systemName = "iPhone OS";
    m_Profile.systemVersion = "10.3.1";
    m_Profile.hardwareModel = "iPhone9,3";
    m_Profile.deviceName = "Test phone";
    m_Profile.deviceUniqueIdentifier = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
    m_Profile.architectureName = "arm64";
    m_Profile.processorCount = 6;
    Use(m_Profile);
    EXPECT_STREQ("iPhone OS 10.3.1", GetOperatingSystemName().c_str());
    EXPECT_STREQ("iPhone9,3", GetDeviceModel().c_str());
    EXPECT_STREQ("Test phone", GetDeviceName().c_str());
    EXPECT_STREQ("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", GetDeviceUniqueIdentifier().c_str());
    EXPECT_STREQ("arm64", GetProcessorType().c_str());
    EXPECT_EQ(6, GetProcessorCount());
    // An empty architecture name is what selects the "UNKNOWN" answer.
    m_Profile.architectureName = "";
    Use(m_Profile);
    EXPECT_STREQ("UNKNOWN", GetProcessorType().c_str());
}

TEST_F(SystemInfoTests, VersionNumberFromTheVersionText)
{
    struct Case
    {
        const char* version;
        int32_t number;
    };
    // Parsing stops at the first text that does not fit: "6.1.0-18-amd64" yields 6, 1 and 0, hence
    // 60100, and "11" leaves minor and patch at zero.
    const Case cases[] = {{"10.3.1", 100301}, {"9.0", 90000}, {"11", 110000}, {"6.1.0-18-amd64", 60100}, {"beta 2", 0}};
    for (const Case& c : cases)
    {
        m_Profile.systemVersion = c.version;
        Use(m_Profile);
        EXPECT_EQ(c.number, GetOSVersionNumber()) << c.version;
    }
}

TEST_F(SystemInfoTests, VersionThatDoesNotParseIsReadAgainOnEveryCall)
{
    m_Profile.systemVersion = "unknown";
    Use(m_Profile);
    EXPECT_EQ(0, GetOSVersionNumber());
    m_Profile.systemVersion = "8.4";
    // Set without clearing the cache: the earlier 0 was not kept, so the new version is parsed.
    plat::SetDeviceProfile(m_Profile);
    EXPECT_EQ(80400, GetOSVersionNumber());
    // Once computed, the value is kept.
    m_Profile.systemVersion = "12.0";
    // Again without clearing, but now 80400 is cached and hides version 12.0.
    plat::SetDeviceProfile(m_Profile);
    EXPECT_EQ(80400, GetOSVersionNumber());
}

TEST_F(SystemInfoTests, LanguageNumbers)
{
    struct Case
    {
        const char* language;
        int32_t number;
    };
    // Covers the Chinese prefixes before the plain "zh", codes sharing a number, a region suffix
    // that is ignored, and tags too short or unknown, which give 42. "af" checks that 0 is a valid
    // answer.
    const Case cases[] = {
        {"zh-Hant-TW", 41},
        {"zh-Hans-CN", 40},
        {"zh-HK", 41},
        {"zh-TW", 41},
        {"zh", 6},
        {"pt-BR", 28},
        {"e", 42},
        {"", 42},
        {"en-US", 10},
        {"hr", 31},
        {"sr", 31},
        {"iw", 17},
        {"nb-NO", 26},
        {"in", 20},
        {"vi", 39},
        {"af", 0},
        {"xx", 42},
    };
    for (const Case& c : cases)
    {
        m_Profile.preferredLanguage = c.language;
        Use(m_Profile);
        EXPECT_EQ(c.number, GetSystemLanguage()) << c.language;
    }
}

TEST_F(SystemInfoTests, SystemMemoryFromThePhysicalSizeElseTheHostStatistics)
{
    // The extra 1000 bytes are less than a megabyte and are cut off.
    m_Profile.physicalMemoryBytes = 2000ull * 1048576 + 1000;
    Use(m_Profile);
    EXPECT_EQ(2000, GetSystemMemoryMB());
    EXPECT_EQ(512, GetGraphicsMemoryMBEstimate());

    // The page statistics are read only when the physical size is absent. Here 64000 pages of
    // 16384 bytes make 1000 MB, which rounds up to 1024 for an estimate of 256.
    m_Profile.physicalMemoryBytes.reset();
    m_Profile.vmStatistics = plat::VmStatistics {16384, 20000, 20000, 10000, 14000};
    Use(m_Profile);
    EXPECT_EQ(1000, GetSystemMemoryMB());
    EXPECT_EQ(256, GetGraphicsMemoryMBEstimate());

    // More than 4 GiB of pages does not wrap.
    m_Profile.vmStatistics = plat::VmStatistics {16384, 300000, 0, 0, 0};
    Use(m_Profile);
    // 300000 pages of 16 KiB are 4687.5 MB, cut to 4687; a product wrapped at 32 bits would give
    // 591.
    EXPECT_EQ(4687, GetSystemMemoryMB());

    // With neither source present both answers are zero.
    m_Profile.vmStatistics.reset();
    Use(m_Profile);
    EXPECT_EQ(0, GetSystemMemoryMB());
    EXPECT_EQ(0, GetGraphicsMemoryMBEstimate());
}

TEST_F(SystemInfoTests, GraphicsMemoryEstimate)
{
    struct Case
    {
        uint64_t megabytes;
        int32_t estimate;
    };
    // Includes an exact power of two (1024), sizes just below and well below the next one, and 1
    // MB, whose quarter is cut to zero.
    const Case cases[] = {{1024, 256}, {2000, 512}, {3000, 1024}, {1000, 256}, {1, 0}};
    for (const Case& c : cases)
    {
        m_Profile.physicalMemoryBytes = c.megabytes * 1048576;
        Use(m_Profile);
        EXPECT_EQ(c.estimate, GetGraphicsMemoryMBEstimate()) << c.megabytes;
    }
}

TEST_F(SystemInfoTests, InternetReachability)
{
    struct Case
    {
        std::optional<uint32_t> flags;
        int32_t reachability;
    };
    // 0x2 is reachable, 0x4 connection required and 0x40000 cellular. The cellular bit overrides
    // 0x4 but does not help when 0x2 is missing.
    const Case cases[] = {
        {std::nullopt, 0},
        {0x0, 0},
        {0x2, 2},
        {0x2 | 0x4, 0},
        {0x2 | 0x40000, 1},
        {0x2 | 0x4 | 0x40000, 1},
        {0x40000, 0},
    };
    for (const Case& c : cases)
    {
        m_Profile.reachabilityFlags = c.flags;
        Use(m_Profile);
        // Absent flags print as 0xFFFFFFFF in the failure message.
        EXPECT_EQ(c.reachability, GetInternetReachability()) << (c.flags ? *c.flags : 0xFFFFFFFF);
    }
}
}
