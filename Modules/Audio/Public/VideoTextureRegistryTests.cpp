/*
 * Drives two registered textures through the audio module and compares the order of their calls as
 * text. Each recording texture appends its name and the call to a log shared by the fixture, so a
 * single string shows which textures were reached and in what order. The tests call the module's
 * operations directly or through its player loop entry, with the graphics device and the rendering
 * flag switched per case.
 */
#include "Modules/Audio/Public/AudioModule.h"
#include "Modules/Audio/Public/VideoTextureRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class RecordingVideoTexture : public VideoTexture
{
public:
    RecordingVideoTexture(std::string& log, const char* name)
        : m_Log(log)
        , m_Name(name)
    {
    }
    void Stop() override { Note("stop"); }
    void UnloadFromGfxDevice() override { Note("unload"); }
    void CloseDecoder() override { Note("close"); }
    void Update() override
    {
        Note("update");
        // Does what a texture does after an upload, so the test can tell a cleared flag from one
        // set again.
        m_DidUpdateThisFrame = true;
    }
    void OnLevelChange() override
    {
        Note("level");
        if (leaveOnLevelChange != nullptr)
            UnregisterVideoTexture(leaveOnLevelChange);
    }
    void HookA() override { Note("a"); }
    void HookB() override { Note("b"); }

    // When set, the level change unregisters this texture in the middle of the walk.
    VideoTexture* leaveOnLevelChange = nullptr;

private:
    void Note(const char* what) { m_Log += m_Name + ":" + what + " "; }

    std::string& m_Log;
    std::string m_Name;
};

class ValidityDevice : public GfxDevice
{
public:
    bool IsValidState() override { return valid; }
    bool valid = true;
};

class VideoTextureRegistryTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeAudioModule();
        RegisterVideoTexture(&first);
        RegisterVideoTexture(&second);
    }
    // The textures leave the list before the fixture destroys them, and the global device and
    // rendering flag go back to their defaults for the next test.
    void TearDown() override
    {
        UnregisterVideoTexture(&first);
        UnregisterVideoTexture(&second);
        SetGfxDevice(nullptr);
        SetRenderingThisFrame(true);
        CleanupAudioModule();
    }

    // Declared before the textures, which hold a reference to it.
    std::string log;
    RecordingVideoTexture first {log, "1"};
    RecordingVideoTexture second {log, "2"};
};
}

TEST_F(VideoTextureRegistryTests, EachModuleOperationReachesEveryTextureInOrder)
{
    struct Case
    {
        void (IAudio::*operation)();
        const char* expected;
    };
    const Case cases[] = {
        {&IAudio::VideoTexturesOnQuit, "1:stop 1:unload 1:close 2:stop 2:unload 2:close "},
        {&IAudio::VideoTexturesOnSceneLoad, "1:level 2:level "},
        {&IAudio::VideoTexturesHookA, "1:a 2:a "},
        {&IAudio::VideoTexturesHookB, "1:b 2:b "},
        {&IAudio::UpdateVideoTextures, "2:update "},
    };
    // The first texture stays stopped, so the update case expects a call on the second alone.
    second.m_IsPlaying = true;
    for (const Case& c : cases)
    {
        log.clear();
        // Set again for each case, so the update has something to clear.
        first.m_DidUpdateThisFrame = true;
        (GetIAudio()->*c.operation)();
        EXPECT_EQ(c.expected, log);
    }
    // The update clears the flag of a texture that is not playing and leaves it to the update.
    EXPECT_FALSE(first.m_DidUpdateThisFrame);
    EXPECT_TRUE(second.m_DidUpdateThisFrame);
}

TEST_F(VideoTextureRegistryTests, ATextureThatLeavesDuringAWalkIsNotCalledAgain)
{
    // The first texture removes the second, which is still in the walk's copy but must be skipped.
    first.leaveOnLevelChange = &second;
    GetIAudio()->VideoTexturesOnSceneLoad();
    EXPECT_EQ("1:level ", log);
    EXPECT_EQ(1, GetVideoTextureCount());
}

TEST_F(VideoTextureRegistryTests, TheFrameSlotUpdatesOnlyRenderFramesWithAValidDevice)
{
    ASSERT_NE(nullptr, gPlayerLoopCallbacks.entries[92]);
    first.m_IsPlaying = true;
    ValidityDevice device;
    struct Case
    {
        bool hasDevice;
        bool valid;
        bool rendering;
        const char* expected;
    };
    const Case cases[] = {
        {true, true, true, "1:update "},
        {true, false, true, ""},
        {true, true, false, ""},
        {false, true, true, ""},
    };
    for (const Case& c : cases)
    {
        log.clear();
        device.valid = c.valid;
        SetGfxDevice(c.hasDevice ? &device : nullptr);
        SetRenderingThisFrame(c.rendering);
        CallPlayerLoopEntry(92);
        EXPECT_EQ(c.expected, log) << c.hasDevice << c.valid << c.rendering;
    }
    // TearDown cleans up once more, so the module has to bear a second cleanup.
    CleanupAudioModule();
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.entries[92]);
}
