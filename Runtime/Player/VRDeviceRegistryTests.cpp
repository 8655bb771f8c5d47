#include "Runtime/Player/VRDeviceRegistry.h"

#include "Runtime/BaseClasses/ObjectTesting.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Settings/BuildSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class VRDeviceRegistryTests : public ObjectSystemTest
{
protected:
    void RegisterManagers() override { BuildSettings::RegisterClass(); }
    void SetUp() override
    {
        ObjectSystemTest::SetUp();
        RegisterRuntimeInitializeAndCleanup::RunInitializations();
        settings = CreateObjectOfType<BuildSettings>(kMemManager);
        SetGlobalManager(kBuildSettingsSlot, settings);
        settings->enabledVRDevices.push_back(EngineString("Cardboard"));
        settings->enabledVRDevices.push_back(EngineString("Oculus"));
    }
    BuildSettings* settings = nullptr;
};

struct TestDeviceRecord
{
    alignas(16) unsigned char bytes[kVRDeviceRecordSize];
};

TestDeviceRecord DeviceNamed(const char* name, unsigned char marker)
{
    TestDeviceRecord record {};
    std::strcpy(reinterpret_cast<char*>(record.bytes), name);
    record.bytes[kVRDeviceRecordSize - 2] = marker;
    return record;
}

std::vector<std::string> RegisteredNames()
{
    std::vector<std::string> names;
    for (size_t i = 0; i < GetRegisteredVRDeviceCount(); ++i)
        names.push_back(GetRegisteredVRDeviceName(i));
    return names;
}

TEST_F(VRDeviceRegistryTests, OnlyEnabledDevicesAreKeptAndALaterRecordOfTheSameNameReplacesTheEarlier)
{
    auto* vr = static_cast<VRDevicePluginInterface*>(GetPluginInterfaces()->GetPluginInterfaceByHalves(0x3C1FEEFF22F14E65ull, 0x80CCBA4F19682DF3ull));
    ASSERT_NE(vr, nullptr);
    EXPECT_EQ(vr->GetActiveVRModule(), nullptr);
    const std::vector<std::string> before = RegisteredNames();
    const TestDeviceRecord cardboard = DeviceNamed("cardboard", 1);
    const TestDeviceRecord other = DeviceNamed("Daydream", 2);
    const TestDeviceRecord oculus = DeviceNamed("Oculus", 3);
    const TestDeviceRecord cardboardAgain = DeviceNamed("CARDBOARD", 4);
    for (const TestDeviceRecord* record : {&cardboard, &other, &oculus, &cardboardAgain})
        vr->RegisterDevice(record->bytes);
    std::vector<std::string> expected = before;
    expected.push_back("Oculus");
    expected.push_back("CARDBOARD");
    EXPECT_EQ(RegisteredNames(), expected);
}
}
