/*
 * Checks the two sides of a sound channel: parameters buffered before a kit channel exists, and
 * the reverb send of a source that plays. The first test drives a bare instance and reads the kit
 * channel directly; the second goes through an audio source and measures the mixed output. The
 * fixture holds the one sound the first test creates and releases it ahead of the base teardown.
 */
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/AudioTesting.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"

using namespace plat::audiokit;

class SoundChannelTests : public AudioTests
{
protected:
    // Started paused, so the play position does not move by itself and can be compared exactly
    // after the buffer is applied.
    Channel* PausedKitChannel()
    {
        const std::vector<uint8_t> bytes = MakeConstantWav(0.25f, kRate, kRate);
        CreateSoundInfo info;
        info.length = static_cast<unsigned>(bytes.size());
        EXPECT_EQ(kOk, manager->GetFMODSystem()->createSound(reinterpret_cast<const char*>(bytes.data()), kModeCreateSample | kModeOpenMemory, &info, &sound));
        Channel* channel = nullptr;
        EXPECT_EQ(kOk, manager->GetFMODSystem()->playSound(sound, true, &channel));
        return channel;
    }
    void TearDown() override
    {
        // Null in tests that never ask for the kit channel.
        if (sound != nullptr)
            sound->release();
        AudioTests::TearDown();
    }
    Sound* sound = nullptr;
};

TEST_F(SoundChannelTests, ParametersSetBeforeTheKitChannelExistsReachItWhenAttached)
{
    // The instance is on the stack, so Stop must not be called on it, as that would delete it. Its
    // destructor removes the callback before stopping the kit channel, so the end callback cannot
    // delete it either.
    SoundChannelInstance instance(SoundHandle(), true);
    EXPECT_FALSE(instance.HasBufferedParameters());
    instance.setPan(0.5f);
    instance.setPriority(7);
    instance.setMute(true);
    instance.SetPositionPCM(100);
    instance.set3DPanLevel(0.25f);
    ASSERT_EQ(kOk, instance.setDelay(kDelayDspClockStart, 0, 1234));
    EXPECT_EQ(kErrInvalidParam, instance.setDelay(0, 0, 1)); // not a delay type
    ReverbChannelProperties reverb;
    reverb.room = -602;
    ASSERT_EQ(kOk, instance.setReverbProperties(&reverb));
    EXPECT_TRUE(instance.HasBufferedParameters());
    // Seeded with 9 so that the expected 0 proves the call wrote the value.
    unsigned high = 9, low = 9;
    ASSERT_EQ(kOk, instance.getDelay(kDelayDspClockStart, &high, &low));
    EXPECT_EQ(0u, high);
    EXPECT_EQ(1234u, low);
    ReverbChannelProperties read;
    ASSERT_EQ(kOk, instance.getReverbProperties(&read));
    EXPECT_EQ(-602, read.room);
    EXPECT_TRUE(instance.isVirtual()); // no kit channel to ask

    Channel* kit = PausedKitChannel();
    ASSERT_NE(nullptr, kit);
    instance.SetFMODChannel(kit);
    EXPECT_FALSE(instance.HasBufferedParameters());
    float pan = 0;
    ASSERT_EQ(kOk, kit->getPan(&pan));
    EXPECT_FLOAT_EQ(0.5f, pan);
    int priority = 0;
    ASSERT_EQ(kOk, kit->getPriority(&priority));
    EXPECT_EQ(7, priority);
    bool mute = false;
    ASSERT_EQ(kOk, kit->getMute(&mute));
    EXPECT_TRUE(mute);
    unsigned position = 0;
    ASSERT_EQ(kOk, kit->getPosition(&position, kTimeUnitPcm));
    EXPECT_EQ(100u, position);
    ASSERT_EQ(kOk, kit->getDelay(kDelayDspClockStart, &high, &low));
    EXPECT_EQ(1234u, low);
    ReverbChannelProperties kitReverb;
    ASSERT_EQ(kOk, kit->getReverbProperties(&kitReverb));
    EXPECT_EQ(-602, kitReverb.room);

    // Attached, a setter goes to the kit at once; the delay reads back from the buffer.
    ASSERT_EQ(kOk, instance.setDelay(kDelayDspClockStart, 0, 99));
    ASSERT_EQ(kOk, kit->getDelay(kDelayDspClockStart, &high, &low));
    EXPECT_EQ(99u, low);
    ASSERT_EQ(kOk, instance.getDelay(kDelayDspClockStart, &high, &low));
    EXPECT_EQ(99u, low);
    EXPECT_FALSE(instance.HasBufferedParameters());
}

TEST_F(SoundChannelTests, APlayingSourceSendsToTheGlobalReverbAtItsRoomLevel)
{
    DSP* reverb = nullptr;
    ASSERT_EQ(kOk, manager->GetFMODSystem()->getReverbInstance(0, &reverb));
    // With the reverb passing its input through unchanged, the wet part equals the send and the
    // output can be predicted exactly.
    ASSERT_EQ(kOk, reverb->setBypass(true)); // it passes the send on
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.25f));
    source.Play();
    manager->Update();
    ASSERT_TRUE(source.m_Channel.IsValid());
    ReverbChannelProperties read;
    ASSERT_EQ(kOk, source.m_Channel->getReverbProperties(&read));
    EXPECT_EQ(0, read.room); // the default mix of 1
    // This block's result is dropped; the level is taken from the last sample of the next one.
    Mix(480);
    // The clip's constant 0.25 arrives twice, dry and through the reverb: 0.25 + 0.25 = 0.5.
    EXPECT_NEAR(0.5f, Mix(480).back(), 1e-3f); // dry and a full send

    // The source's update writes its own room level over whatever the kit channel had.
    ReverbChannelProperties silent;
    silent.room = -10000;
    // Written straight to the kit channel, so the instance's stored record does not change. With
    // the send silenced only the dry 0.25 remains.
    ASSERT_EQ(kOk, source.m_Channel->GetFMODChannel()->setReverbProperties(&silent));
    EXPECT_NEAR(0.25f, Mix(480).back(), 1e-3f);
    manager->Update();
    Mix(480);
    EXPECT_NEAR(0.5f, Mix(480).back(), 1e-3f);
}
