#include "Runtime/Scripting/PluginInterfaceRegistry.h"

#include <gtest/gtest.h>

#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Scripting/ZizavShaderCompilerExtPluginConfigure.h"

#include <cstring>

namespace
{

int s_Marker = 0;
int s_Other = 0;
void DeviceEventA(int) {}
void DeviceEventB(int) {}

class PluginInterfaceRegistryTests : public testing::Test
{
protected:
    void SetUp() override { RegisterRuntimeInitializeAndCleanup::RunInitializations(); }
};

TEST_F(PluginInterfaceRegistryTests, TheFirstRegistrationStaysAndBothFormsFindTheSameEntries)
{
    PluginInterfaces* interfaces = GetPluginInterfaces();
    ASSERT_NE(interfaces, nullptr);
    const PluginInterfaceGUID guid = {0x1234, 0x5678};
    EXPECT_EQ(interfaces->GetPluginInterface(guid), nullptr);
    interfaces->RegisterPluginInterface(guid, &s_Marker);
    interfaces->RegisterPluginInterfaceByHalves(0x1234, 0x5678, &s_Other);
    EXPECT_EQ(interfaces->GetPluginInterface(guid), &s_Marker);
    EXPECT_EQ(interfaces->GetPluginInterfaceByHalves(0x1234, 0x5678), &s_Marker);
    EXPECT_EQ(interfaces->GetPluginInterfaceByHalves(0x1234, 0x5679), nullptr);
}

TEST_F(PluginInterfaceRegistryTests, TheGraphicsInterfaceAnswersItsRendererReservesIdsAndKeepsCallbacks)
{
    auto* graphics = static_cast<GraphicsPluginInterface*>(GetPluginInterfaces()->GetPluginInterface(kGraphicsPluginInterfaceGUID));
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(graphics->QueryRenderer(), 4);
    const std::int32_t first = graphics->ReserveEventIds(1);
    EXPECT_EQ(graphics->ReserveEventIds(1), first + 1);
    const int before = GetGraphicsDeviceEventCallbackCount();
    graphics->AddDeviceEventCallback(&DeviceEventA);
    graphics->AddDeviceEventCallback(&DeviceEventB);
    graphics->RemoveDeviceEventCallback(&DeviceEventA);
    ASSERT_EQ(GetGraphicsDeviceEventCallbackCount(), before + 1);
    EXPECT_EQ(GetGraphicsDeviceEventCallback(before), &DeviceEventB);
    graphics->RemoveDeviceEventCallback(&DeviceEventB);
    EXPECT_EQ(GetGraphicsDeviceEventCallbackCount(), before);
}

TEST(PluginExtensionHooks, AnswerAsEmpty)
{
    EXPECT_FALSE(QueryRenderingExtension(8, 1));
    EXPECT_TRUE(QueryRenderingExtension(8, 0));
    EXPECT_FALSE(QueryRenderingExtension(8, 2));
    EXPECT_FALSE(QueryRenderingExtension(8, 7));
    EXPECT_FALSE(AnyShaderExtensionMaskHasBit(0, 3));
    const std::uint32_t keywords[8] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
    EXPECT_FALSE(HasReservedShaderKeywords(keywords));
}

int TestKeywordIndex(const char* name)
{
    if (std::strcmp(name, "LOW") == 0)
        return 3;
    if (std::strcmp(name, "HIGH") == 0)
        return 255;
    return 300;
}

TEST_F(PluginInterfaceRegistryTests, TheConfigurationObjectReservesKeywordsByTheirIndexAndOrsItsMasks)
{
    ZizavShaderCompilerExtPluginConfigure* configure = GetShaderCompilerExtPluginConfigure();
    ASSERT_NE(configure, nullptr);
    const std::uint32_t low[8] = {1u << 3};
    const std::uint32_t high[8] = {0, 0, 0, 0, 0, 0, 0, 1u << 31};
    const std::uint32_t others[8] = {~(1u << 3), ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~(1u << 31)};
    EXPECT_FALSE(HasReservedShaderKeywords(low));

    SetShaderKeywordIndexLookup(&TestKeywordIndex);
    IZizavShaderCompilerExtPluginConfigure& plugin = *configure;
    plugin.ReserveKeyword(nullptr);
    plugin.ReserveKeyword("OUT_OF_RANGE");
    EXPECT_FALSE(HasReservedShaderKeywords(others));
    plugin.ReserveKeyword("LOW");
    plugin.ReserveKeyword("HIGH");
    plugin.AddToFirstMask(0x5);
    plugin.AddToFirstMask(0x2);
    plugin.AddToSecondMask(0x10);
    SetShaderKeywordIndexLookup(nullptr);
    EXPECT_TRUE(HasReservedShaderKeywords(low));
    EXPECT_TRUE(HasReservedShaderKeywords(high));
    EXPECT_FALSE(HasReservedShaderKeywords(others));
    EXPECT_EQ(configure->GetFirstMask(), 0x7u);
    EXPECT_EQ(configure->GetSecondMask(), 0x10u);

    // Shut-down frees it; the next start-up makes a zero one.
    RegisterRuntimeInitializeAndCleanup::RunCleanups();
    EXPECT_EQ(GetShaderCompilerExtPluginConfigure(), nullptr);
    EXPECT_FALSE(HasReservedShaderKeywords(low));
    RegisterRuntimeInitializeAndCleanup::RunInitializations();
    ASSERT_NE(GetShaderCompilerExtPluginConfigure(), nullptr);
    EXPECT_FALSE(HasReservedShaderKeywords(low));
}

} // namespace
