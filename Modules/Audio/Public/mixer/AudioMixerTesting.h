#pragma once

// A mixer runtime over the audio test manager's kit with the manual output: the test writes a
// constant, builds the runtime from the block read back, plays sounds into its groups and mixes.

#include "Modules/Audio/Public/AudioTesting.h"
#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

class AudioMixerTests : public AudioTests
{
protected:
    void TearDown() override
    {
        DestroyAudioMixerRuntime(runtime, manager->GetFMODSystem());
        for (plat::audiokit::Sound* made : sounds)
            made->release();
        AudioTests::TearDown();
    }

    // Reads the constant back from its block, builds the runtime and connects it to the device.
    void Build(const AudioMixerConstant& written)
    {
        const std::vector<uint8_t> block = WriteAudioMixerConstant(written);
        std::string error;
        ASSERT_TRUE(ReadAudioMixerConstant(block.data(), block.size(), constant, &error)) << error;
        runtime = CreateAudioMixerRuntime(constant, manager->GetFMODSystem(), 0);
        ASSERT_NE(nullptr, runtime);
        ConnectRuntimeOutput(*runtime, manager->GetChannelGroup_FX_UseVolume());
    }

    // A kit channel playing a looped sound in the mixer group, paused when asked.
    plat::audiokit::Channel* PlayInto(const std::array<uint32_t, 4>& guid, const std::vector<uint8_t>& wav, bool paused = false)
    {
        using namespace plat::audiokit;
        CreateSoundInfo info;
        info.length = static_cast<unsigned>(wav.size());
        Sound* made = nullptr;
        EXPECT_EQ(kOk, manager->GetFMODSystem()->createSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory | kModeLoopNormal | kMode2D | kModeSoftware, &info, &made));
        if (made == nullptr)
            return nullptr;
        sounds.push_back(made);
        Channel* channel = nullptr;
        EXPECT_EQ(kOk, manager->GetFMODSystem()->playSound(made, true, &channel));
        if (channel == nullptr)
            return nullptr;
        EXPECT_EQ(kOk, channel->setChannelGroup(GetRuntimeGroupChannelGroup(*runtime, guid)));
        EXPECT_EQ(kOk, channel->setPaused(paused));
        return channel;
    }

    float Level(unsigned frames = 480) { return Mix(frames).back(); }

    AudioMixerConstant constant;
    AudioMixerRuntime* runtime = nullptr;
    std::vector<plat::audiokit::Sound*> sounds;
};
