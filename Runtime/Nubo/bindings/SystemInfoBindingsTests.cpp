/*
 * Calls the script-side SystemInfo methods on a made-up phone and compares what comes back through
 * the bindings. The fixture writes its facts into the process-wide device profile and graphics
 * caps, and the tests then change single flags, the threading mode or the motion hardware before
 * asking again. Because that state is shared with other tests, SetUp saves it before the first
 * write and TearDown puts it back.
 */
#include "Platform/Core/DeviceProfile.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/UI/MotionManager.h"
#include "PlatformDependent/iPhonePlayer/SystemInfo.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <string>
#include <utility>

namespace
{
using ZizavEngine::SystemInfo;

// A null script string becomes a visible "<null>", so a missing text fails the comparison with a
// readable message instead of being dereferenced.
std::string Utf8Of(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("<null>");
}

// The device, the graphics caps and the motion hardware as one phone describes them; put back
// afterwards.
class SystemInfoBindingsTests : public NuboTest
{
protected:
    // Saving comes before the first write, or TearDown would restore the made-up phone. The new
    // profile starts as a copy of the saved one, so fields not set here keep their real values.
    void SetUp() override
    {
        NuboTest::SetUp();
        savedProfile = plat::GetDeviceProfile();
        savedCaps = GetGraphicsCaps();
        savedMode = GetGfxThreadingMode();
        plat::DeviceProfile profile = savedProfile;
        profile.systemName = "iPhone OS";
        profile.systemVersion = "11.2";
        profile.architectureName = "arm64";
        profile.processorCount = 6;
        // The first factor is widened to 64 bits because the product, 3140485120, is beyond the
        // range of a 32-bit int.
        profile.physicalMemoryBytes = uint64_t(2995) * 1024 * 1024;
        profile.deviceName = "Pit Wall";
        profile.hardwareModel = "iPhone10,4";
        // The two identifiers differ on purpose of the check: a getter that returned this one in
        // place of the vendor identifier would fail.
        profile.deviceUniqueIdentifier = "00000000-0000-0000-0000-000000000001";
        profile.vendorIdentifier = "5C0B8E1A-C0DE-4C0B-B1E5-0000000F00D5";
        plat::SetDeviceProfile(profile);
        // Has to follow SetDeviceProfile, so that system info kept from the previous profile does
        // not answer for the new one.
        ClearCachedSystemInfo();
        // A reference to the live caps, so these writes take effect at once; savedCaps is a
        // separate copy.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.rendererString = "Apple A11 GPU";
        caps.versionString = "OpenGL ES 3.0";
        caps.deviceID = 4660;
        caps.videoMemoryMB = 767.9f;
        caps.maxMRTs = 4;
        // Formats 0 and 27 are the two ends of the valid range, so the tests reach both bounds of
        // the index.
        caps.renderTextures.supportsFormat[0] = true;
        caps.renderTextures.supportsFormat[27] = true;
    }
    // The motion hardware is reset here because a test may have replaced it. As in SetUp, the
    // cache is cleared after the profile changes, and the base class finishes last.
    void TearDown() override
    {
        GetGraphicsCaps() = savedCaps;
        SetGfxThreadingMode(savedMode);
        plat::ui::MotionManager::ResetHardware();
        plat::SetDeviceProfile(savedProfile);
        ClearCachedSystemInfo();
        NuboTest::TearDown();
    }
    plat::DeviceProfile savedProfile;
    GraphicsCaps savedCaps;
    int savedMode = 0;
};

TEST_F(SystemInfoBindingsTests, TheDeviceAndGraphicsFactsReachTheScripts)
{
    // Name and version from the profile, joined by one space.
    EXPECT_EQ(Utf8Of(SystemInfo::get_operatingSystem()), "iPhone OS 11.2");
    EXPECT_EQ(SystemInfo::get_operatingSystemFamily(), 0);
    EXPECT_EQ(Utf8Of(SystemInfo::get_processorType()), "arm64");
    EXPECT_EQ(SystemInfo::get_processorCount(), 6);
    EXPECT_EQ(SystemInfo::get_systemMemorySize(), 2995);
    EXPECT_EQ(SystemInfo::get_graphicsMemorySize(), 767); // truncated, not rounded
    EXPECT_EQ(Utf8Of(SystemInfo::get_graphicsDeviceName()), "Apple A11 GPU");
    EXPECT_EQ(SystemInfo::get_graphicsDeviceID(), 4660);
    EXPECT_EQ(Utf8Of(SystemInfo::get_graphicsDeviceVersion()), "OpenGL ES 3.0");
    EXPECT_EQ(Utf8Of(SystemInfo::get_deviceUniqueIdentifier()), "5C0B8E1A-C0DE-4C0B-B1E5-0000000F00D5");
    EXPECT_EQ(Utf8Of(SystemInfo::get_deviceName()), "Pit Wall");
    EXPECT_EQ(Utf8Of(SystemInfo::get_deviceModel()), "iPhone10,4");
    EXPECT_TRUE(SystemInfo::get_supportsRenderTextures());
    EXPECT_TRUE(SystemInfo::get_supportsAccelerometer());
    EXPECT_TRUE(SystemInfo::get_supportsLocationService());
    EXPECT_EQ(SystemInfo::get_deviceType(), 1);
    // No graphics device in this process.
    EXPECT_EQ(SystemInfo::get_graphicsDeviceType(), 0);
    // Unknown architectures are named so.
    plat::DeviceProfile profile = plat::GetDeviceProfile();
    // The cache is not cleared this time: the processor type is expected to follow the profile
    // directly.
    profile.architectureName.clear();
    plat::SetDeviceProfile(profile);
    EXPECT_EQ(Utf8Of(SystemInfo::get_processorType()), "UNKNOWN");
}

TEST_F(SystemInfoBindingsTests, CapabilityAnswersFollowTheirFlags)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    struct Case
    {
        // The first four fields are what the loop sets, the last three what the getters must
        // answer. The third case sets all shader bits except 14, which shows that no other bit can
        // stand in for compute support.
        uint32_t shaderCaps;
        int imageEffectsField;
        int threadingMode;
        bool gyro;
        bool compute, imageEffects, multiThreaded;
    } cases[] = {
        {0, 1, kGfxThreadingModeDirect, false, false, true, false},
        {1u << 14, 0, kGfxThreadingModeThreaded, true, true, false, true},
        {~(1u << 14), 2, kGfxThreadingModeNonThreadedClient, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shaderCaps);
        caps.shaderCaps = c.shaderCaps;
        caps.imageEffects = c.imageEffectsField;
        SetGfxThreadingMode(c.threadingMode);
        plat::ui::MotionManager::SetHardware(true, c.gyro, c.gyro);
        EXPECT_EQ(SystemInfo::get_supportsComputeShaders(), c.compute);
        EXPECT_EQ(SystemInfo::get_supportsImageEffects(), c.imageEffects);
        EXPECT_EQ(SystemInfo::get_graphicsMultiThreaded(), c.multiThreaded);
        EXPECT_EQ(SystemInfo::get_supportsGyroscope(), c.gyro);
    }
    // The shader level is the graphics layer's reading of the same flags.
    const std::pair<uint32_t, int> levels[] = {{1, 20}, {0x21, 25}, {0xFF7, 35}, {0x3DFF7, 50}};
    // Only shaderCaps changes between rounds; the other settings stay as the last case left them.
    // On a failure the flags are printed in hexadecimal, as they are written in the table.
    for (const auto& [flags, level] : levels)
    {
        caps.shaderCaps = flags;
        EXPECT_EQ(SystemInfo::get_graphicsShaderLevel(), level) << std::hex << flags;
    }
}

TEST_F(SystemInfoBindingsTests, RenderTextureFormatsOutsideTheFormatsRaise)
{
    EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(0));
    EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(27));
    EXPECT_FALSE(SystemInfo::SupportsRenderTextureFormat(5));
    // 28 is the first value past the end, -1 lies just below the start, and 1000 is far outside.
    for (std::int32_t format : {28, -1, 1000})
    {
        SCOPED_TRACE(format);
        try
        {
            SystemInfo::SupportsRenderTextureFormat(format);
            // Reached only when the call returns normally, so a missing exception cannot pass
            // unnoticed.
            ADD_FAILURE() << "no exception";
        }
        catch (plat::do2rur::ManagedException& e)
        {
            // One C++ type carries the script exceptions here, so the script type is checked
            // separately. The message is compared in full, and rewording it in the binding means
            // changing it here too.
            EXPECT_NE(e.As<System::ArgumentException>(), nullptr);
            EXPECT_EQ(Utf8Of(e.Get()->get_Message()), "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
        }
    }
}
}
