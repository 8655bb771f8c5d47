#pragma once

// Test helpers for the audio module: a fresh object system with the audio classes, an audio
// manager in its slot whose kit mixes only when the test pumps it, and clips made from
// generated WAV files.

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioFilter.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Platform/AudioKit/AudioKitTesting.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/GameCode/Behaviour.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

// "Master" with "Music" under it; parameter 2 is Music's volume; snapshot 1 takes "Music" down
// by 6 dB. The groups' GUIDs start at the given word.
inline AudioMixerConstant TwoGroupMixerConstant(uint32_t firstGuidWord)
{
    AudioMixerConstant c;
    c.groups = {{-1, 0, 1, false, false, false}, {0, 2, 3, false, false, false}};
    c.groupGUIDs = {{{firstGuidWord, 0, 0, 0}}, {{firstGuidWord + 1, 0, 0, 0}}};
    c.groupNames = {"Master", "Music"};
    AudioMixerConstant::Snapshot loud;
    loud.values = {0, 1, 0, 1};
    AudioMixerConstant::Snapshot quiet;
    quiet.values = {0, 1, -6.0206f, 1};
    c.snapshots = {loud, quiet};
    return c;
}

class AudioTests : public GameObjectTest
{
protected:
    static constexpr int kRate = 48000;

    void SetUp() override
    {
        char folder[] = "/tmp/cobble-audio-XXXXXX";
        m_Folder = mkdtemp(folder);
        plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputManual, nullptr);
        GameObjectTest::SetUp();
        manager = CreateObjectOfType<AudioManager>();
        SetGlobalManager(kAudioManagerSlot, manager);
        manager->Reset();
        manager->SetSampleRateSetting(kRate);
        ConfigureManager(*manager);
        manager->OnLoaded(0);
    }

    void TearDown() override
    {
        DestroyRootGameObjects();
        for (AudioClip* clip : clips)
            DestroySingleObject(clip);
        SetGlobalManager(kAudioManagerSlot, nullptr);
        DestroySingleObject(manager);
        GameObjectTest::TearDown();
        plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputAutodetect, nullptr);
        std::filesystem::remove_all(m_Folder);
    }

    virtual void ConfigureManager(AudioManager&) {}

    void RegisterTestClasses() override
    {
        Behaviour::RegisterClass();
        AudioManager::RegisterClass();
        SampleClip::RegisterClass();
        AudioClip::RegisterClass();
        AudioBehaviour::RegisterClass();
        AudioListener::RegisterClass();
        AudioSource::RegisterClass();
        AudioFilter::RegisterClass();
        AudioLowPassFilter::RegisterClass();
        AudioHighPassFilter::RegisterClass();
        AudioEchoFilter::RegisterClass();
        AudioDistortionFilter::RegisterClass();
        AudioChorusFilter::RegisterClass();
        AudioReverbFilter::RegisterClass();
        AudioMixer::RegisterClass();
        AudioMixerGroup::RegisterClass();
        AudioMixerSnapshot::RegisterClass();
    }

    // A clip over a WAV file of the given bytes, decompressed on load; woken as a clip loaded on
    // the main thread unless asked not to.
    AudioClip& MakeClip(const std::vector<uint8_t>& wav, int frequency, float length, const std::function<void(AudioClip&)>& configure = {}, bool wake = true)
    {
        const std::string path = m_Folder + "/clip" + std::to_string(clips.size()) + ".resource";
        // A few bytes before the sound: clips point into shared resource files.
        std::vector<uint8_t> bytes(16 + wav.size(), 0xAB);
        std::copy(wav.begin(), wav.end(), bytes.begin() + 16);
        FILE* file = fopen(path.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
        AudioClip* clip = CreateObjectOfType<AudioClip>();
        clip->m_Frequency = frequency;
        clip->m_Channels = 1;
        clip->m_BitsPerSample = 16;
        clip->m_Length = length;
        clip->m_Resource.m_Source = path.c_str();
        clip->m_Resource.m_Offset = 16;
        clip->m_Resource.m_Size = wav.size();
        if (configure)
            configure(*clip);
        if (wake)
            clip->OnLoaded(0);
        clips.push_back(clip);
        return *clip;
    }

    AudioClip& ToneClip(float frequency, float amplitude = 0.5f) { return MakeClip(plat::audiokit::MakeToneWav(frequency, amplitude, kRate, kRate), kRate, 1.0f); }
    AudioClip& ConstantClip(float value) { return MakeClip(plat::audiokit::MakeConstantWav(value, kRate, kRate), kRate, 1.0f); }

    GameObject& ListenerAt(const Vector3f& position)
    {
        GameObject& gameObject = MakeObject("Listener");
        gameObject.GetTransform().SetPosition(position);
        AddComponentOf<AudioListener>(gameObject);
        return gameObject;
    }

    AudioSource& SourceAt(const Vector3f& position, AudioClip& clip)
    {
        GameObject& gameObject = MakeObject("Source");
        gameObject.GetTransform().SetPosition(position);
        AudioSource& source = AddComponentOf<AudioSource>(gameObject);
        source.Reset();
        source.SetAudioClip(&clip);
        return source;
    }

    // Mixes frames of stereo output as the kit's thread would.
    std::vector<float> Mix(unsigned frames)
    {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        EXPECT_EQ(plat::audiokit::kOk, manager->GetFMODSystem()->mixManual(out.data(), frames));
        return out;
    }

    AudioManager* manager = nullptr;
    std::vector<AudioClip*> clips;

private:
    std::string m_Folder;
};
