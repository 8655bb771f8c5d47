/*
 * Checks the audio kit by what it mixes: bytes made in memory become a sound, the sound plays on a
 * channel, and the mixed stereo samples are compared with exact levels, frequencies or positions.
 * The fixture uses a manual output, so sound time moves on when a test mixes and results do not
 * hang on a device or a clock. Callbacks are plain functions, so what they count or serve lives in
 * file-level variables that must be set afresh before a test reads them. Tests needing other
 * settings make a system of their own.
 */
#include "Platform/AudioKit/AudioFileDecoder.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitTesting.h"
#include "Platform/AudioKit/SoundBank.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <tuple>
#include <vorbis/vorbisenc.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

using namespace plat::audiokit;

namespace
{
constexpr int kRate = 48000;

// Encodes a mono sine as a complete Ogg Vorbis file in memory: three header packets, then audio in
// steps of up to 1,024 samples, with finished pages appended to bytes as they come. Vorbis is
// lossy, so callers compare levels and lengths with some tolerance.
std::vector<uint8_t> EncodeOggTone(float frequency, float amplitude, int rate, int seconds)
{
    vorbis_info info;
    vorbis_info_init(&info);
    EXPECT_EQ(0, vorbis_encode_init_vbr(&info, 1, rate, 0.4f));
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    std::vector<uint8_t> bytes;
    auto append = [&bytes](const ogg_page& page) {
        bytes.insert(bytes.end(), page.header, page.header + page.header_len);
        bytes.insert(bytes.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentPacket, codePacket;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codePacket);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codePacket);
    ogg_page page;
    // Flushing here ends the header pages, so that the first audio packet begins on a fresh page,
    // as Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        append(page);
    const int total = rate * seconds;
    // The loop runs once more when done equals total, with a count of 0, because writing 0 samples
    // is how libvorbis learns that the stream has ended. For 44,100 samples it writes 43 full
    // steps (44,032), then 68, then 0; done then becomes 44,101 and the loop stops. With < instead
    // of <= the stream would never be closed.
    for (int done = 0; done <= total;)
    {
        const int count = std::min(1024, total - done);
        if (count > 0)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            // The phase counts from the start of the tone, not of the step, so the sine runs on
            // without a jump between steps.
            for (int i = 0; i < count; ++i)
                buffer[0][i] = amplitude * std::sin(2.0f * 3.14159265f * frequency * (done + i) / rate);
        }
        vorbis_analysis_wrote(&dsp, count);
        done += count > 0 ? count : 1;
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                // pageout gives a page when enough data has gathered, so packets may stay behind
                // in the stream until the flush after the loop.
                while (ogg_stream_pageout(&stream, &page) != 0)
                    append(page);
            }
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        append(page);
    // The block is cleared before the dsp state it was made from, and info goes last because the
    // dsp state still refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return bytes;
}

// Counts end callbacks across the channels of a test; SetUp sets it back to 0, so a test that
// loops over cases must reset it by itself.
int s_EndCallbacks = 0;
Result CountEnd(Channel*, int type, void*, void*)
{
    if (type == kChannelCallbackEnd)
        ++s_EndCallbacks;
    return kOk;
}

// A rolloff that ignores the distance, so the 3D gain it leads to can be worked out by hand.
float HalfGain(Channel*, float)
{
    return 0.5f;
}
}

// Gives each test a fresh system with a manual output at 48 kHz in float samples. The helpers
// chain: MakeSound loads bytes, Play starts them and Mix moves time on by the frames asked for.
// MakeSound, Play and Mix report a failure without stopping the test, so a test that goes on to
// use a pointer may first have to assert that it is not null.
class AudioKitTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(kOk, System::Create(&system));
        ASSERT_EQ(kOk, system->setOutput(kOutputManual));
        ASSERT_EQ(kOk, system->setSoftwareFormat(kRate, kFormatPcmFloat, 0, 8, 0));
        ASSERT_EQ(kOk, system->setDSPBufferSize(1024, 4));
        ASSERT_EQ(kOk, system->init(64, 0, nullptr));
        s_EndCallbacks = 0;
    }
    void TearDown() override { system->release(); }

    // Each byte string is refused as a sound from memory, and no sound is handed out.
    void ExpectRefusedFromMemory(std::initializer_list<const std::vector<uint8_t>*> byteStrings)
    {
        for (const std::vector<uint8_t>* bytes : byteStrings)
        {
            CreateSoundInfo info;
            info.length = static_cast<unsigned>(bytes->size());
            // Starts as a non-null value that is no real sound, so the check below proves that the
            // failed call wrote null and did not just leave the variable alone.
            Sound* sound = reinterpret_cast<Sound*>(1);
            EXPECT_EQ(kErrFormat, system->createSound(reinterpret_cast<const char*>(bytes->data()), kModeOpenMemory | kModeCreateSample, &info, &sound));
            EXPECT_EQ(nullptr, sound);
        }
    }

    // Adds the memory flag to the mode and passes the size through info, since a bare pointer
    // carries none. Several callers pass a temporary vector that is gone when their statement
    // ends, so those sounds must play without it.
    Sound* MakeSound(const std::vector<uint8_t>& bytes, unsigned mode = kModeCreateSample | kModeLoopOff)
    {
        CreateSoundInfo info;
        info.length = static_cast<unsigned>(bytes.size());
        Sound* sound = nullptr;
        EXPECT_EQ(kOk, system->createSound(reinterpret_cast<const char*>(bytes.data()), mode | kModeOpenMemory, &info, &sound));
        return sound;
    }

    // With paused set, a test can give the channel its group, volume or position before a single
    // frame of it is mixed.
    Channel* Play(Sound* sound, bool paused = false)
    {
        Channel* channel = nullptr;
        EXPECT_EQ(kOk, system->playSound(sound, paused, &channel));
        return channel;
    }

    // Returns interleaved stereo, so frame n has its left sample at 2n and its right at 2n + 1;
    // back() is the right side of the last frame. The length may be any number of frames and need
    // not be a multiple of the 1,024 set in SetUp.
    std::vector<float> Mix(unsigned frames)
    {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        EXPECT_EQ(kOk, system->mixManual(out.data(), frames));
        return out;
    }

    System* system = nullptr;
};

// A mono WAV at 44,100 Hz goes to a 48 kHz output, so a wrong resampling step would shift the
// measured 440 Hz. A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354, and a mono
// sound must reach both sides alike.
TEST_F(AudioKitTests, ToneReachesTheOutputWithItsFrequencyAndLevel)
{
    Sound* sound = MakeSound(MakeToneWav(440.0f, 0.5f, 44100, 44100));
    Play(sound);
    const std::vector<float> out = Mix(kRate / 2);
    const BlockMeasure left = MeasureBlock(out, 0);
    const BlockMeasure right = MeasureBlock(out, 1);
    EXPECT_NEAR(440.0, left.frequency, 4.0);
    EXPECT_NEAR(0.5 / std::sqrt(2.0), left.rms, 0.01);
    EXPECT_NEAR(left.rms, right.rms, 1e-4);
}

TEST_F(AudioKitTests, ScheduledStartBeginsAtTheExactOutputSample)
{
    Sound* sound = MakeSound(MakeConstantWav(0.5f, kRate, kRate));
    // Started paused so that the start time is in place before the channel can run.
    Channel* channel = Play(sound, true);
    ASSERT_EQ(kOk, channel->setDelay(kDelayDspClockStart, 0, 1500));
    ASSERT_EQ(kOk, channel->setPaused(false));
    const std::vector<float> out = Mix(3000);
    // The sound is a constant 0.5 from its first sample, so the first non-zero output frame is
    // exactly the frame where the channel began.
    EXPECT_EQ(1500, FirstNonZeroFrame(out));
    // high starts at 1 so that the expected 0 shows that the call wrote it.
    unsigned high = 1, low = 0;
    system->getDSPClock(&high, &low);
    EXPECT_EQ(0u, high);
    EXPECT_EQ(3000u, low);
}

// The second thousand frames are mixed while paused and must not count: the position reads 1,000
// after them and 1,500 after the last 500.
TEST_F(AudioKitTests, PauseHoldsThePositionAndResumeGoesOn)
{
    Sound* sound = MakeSound(MakeConstantWav(0.5f, kRate, kRate));
    Channel* channel = Play(sound);
    Mix(1000);
    ASSERT_EQ(kOk, channel->setPaused(true));
    const std::vector<float> silent = Mix(1000);
    EXPECT_EQ(-1, FirstNonZeroFrame(silent));
    unsigned position = 0;
    channel->getPosition(&position, kTimeUnitPcm);
    EXPECT_EQ(1000u, position);
    channel->setPaused(false);
    Mix(500);
    channel->getPosition(&position, kTimeUnitPcm);
    EXPECT_EQ(1500u, position);
}

// Both sounds have 2,000 frames and 5,000 are mixed, so the one-shot ends inside the mix while the
// loop passes its end twice. Only the one-shot may report an end, and its handle is invalid once
// update has delivered it.
TEST_F(AudioKitTests, OneShotEndsWithItsCallbackAtUpdateWhileLoopsGoOn)
{
    Sound* shortSound = MakeSound(MakeConstantWav(0.25f, kRate, 2000));
    Channel* once = Play(shortSound);
    once->setCallback(&CountEnd);
    Sound* loopSound = MakeSound(MakeConstantWav(0.25f, kRate, 2000), kModeCreateSample | kModeLoopNormal);
    Channel* loop = Play(loopSound);
    loop->setCallback(&CountEnd);
    Mix(5000);
    EXPECT_EQ(0, s_EndCallbacks); // delivered only by update
    system->update();
    EXPECT_EQ(1, s_EndCallbacks);
    bool playing = true;
    EXPECT_EQ(kErrInvalidHandle, once->isPlaying(&playing));
    ASSERT_EQ(kOk, loop->isPlaying(&playing));
    EXPECT_TRUE(playing);
    // The level is that of the loop alone; were the ended channel still heard, it would be 0.5.
    const std::vector<float> out = Mix(100);
    EXPECT_NEAR(0.25f, out[0], 1e-3);
}

// The channel's frequency and its group's pitch both scale the tone: 440 Hz at group pitch 2
// becomes 880 Hz, and at channel factor 0.5 it becomes 220 Hz. Even at double speed a quarter of a
// second reads 24,000 of the 48,000 frames, so the sound does not run out while it is measured.
TEST_F(AudioKitTests, PitchScalesTheToneFrequency)
{
    struct Case
    {
        float channelFactor;
        float groupPitch;
        double expected;
    };
    const Case cases[] = {{1.0f, 2.0f, 880.0}, {0.5f, 1.0f, 220.0}, {1.5f, 1.0f, 660.0}};
    for (const Case& c : cases)
    {
        Sound* sound = MakeSound(MakeToneWav(440.0f, 0.5f, kRate, kRate));
        ChannelGroup* group = nullptr;
        ASSERT_EQ(kOk, system->createChannelGroup("pitched", &group));
        group->setPitch(c.groupPitch);
        Channel* channel = Play(sound, true);
        channel->setChannelGroup(group);
        channel->setFrequency(kRate * c.channelFactor);
        channel->setPaused(false);
        const BlockMeasure measure = MeasureBlock(Mix(kRate / 4), 0);
        EXPECT_NEAR(c.expected, measure.frequency, c.expected * 0.02) << c.channelFactor << " " << c.groupPitch;
        // Both are released in each case, so that the next one is mixed alone.
        sound->release();
        group->release();
    }
}

// With a constant 0.5 the output is the gain itself, halved. Pan 0.5 lowers the left side to 0.5 *
// (1 - 0.5) = 0.25 and leaves the right; pan -0.25 lowers the right to 0.5 * 0.75 = 0.375.
TEST_F(AudioKitTests, VolumeAndPanFollowTheBalanceLaw)
{
    struct Case
    {
        float volume;
        float pan;
        float left;
        float right;
    };
    // Centre keeps both sides at full level; a side is lowered linearly as the pan leaves it.
    const Case cases[] = {{1.0f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 0.25f, 0.25f}, {1.0f, -1.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.25f, 0.5f}, {1.0f, -0.25f, 0.5f, 0.375f}};
    for (const Case& c : cases)
    {
        Sound* sound = MakeSound(MakeConstantWav(0.5f, kRate, kRate));
        Channel* channel = Play(sound, true);
        channel->setVolume(c.volume);
        channel->setPan(c.pan);
        channel->setPaused(false);
        const std::vector<float> out = Mix(64);
        // Samples 20 and 21 are the left and right side of frame 10.
        EXPECT_NEAR(c.left, out[20], 1e-4) << c.volume << " " << c.pan;
        EXPECT_NEAR(c.right, out[21], 1e-4) << c.volume << " " << c.pan;
        sound->release();
    }
}

// The pan level blends between no 3D gain and the callback's 0.5. At level 0.5 the gain is
// halfway, 0.75, so the sample 0.5 comes out as 0.375; at level 0 it stays 0.5 and at 1 it is
// 0.25. The sound lies straight ahead, so both sides must match.
TEST_F(AudioKitTests, ThreeDGainComesFromTheRolloffCallbackWeightedByPanLevel)
{
    system->set3DRolloffCallback(&HalfGain);
    struct Case
    {
        float panLevel;
        float expected;
    };
    const Case cases[] = {{1.0f, 0.25f}, {0.0f, 0.5f}, {0.5f, 0.375f}};
    for (const Case& c : cases)
    {
        Sound* sound = MakeSound(MakeConstantWav(0.5f, kRate, kRate), kModeCreateSample | kMode3D);
        Channel* channel = Play(sound, true);
        const Vector ahead {0, 0, 5};
        channel->set3DAttributes(&ahead, nullptr);
        channel->set3DPanLevel(c.panLevel);
        channel->setPaused(false);
        const std::vector<float> out = Mix(64);
        EXPECT_NEAR(c.expected, out[10], 1e-4) << c.panLevel;
        EXPECT_NEAR(c.expected, out[11], 1e-4) << c.panLevel;
        sound->release();
    }
}

// The position is set after an unpaused start, which is fine here because no frame is mixed
// between the two calls. Sample 10 is a left one and 11 a right one.
TEST_F(AudioKitTests, ListenerRightPansAThreeDSoundRight)
{
    Sound* sound = MakeSound(MakeConstantWav(0.5f, kRate, kRate), kModeCreateSample | kMode3D);
    Channel* channel = Play(sound);
    const Vector right {3, 0, 0};
    channel->set3DAttributes(&right, nullptr);
    const std::vector<float> out = Mix(64);
    EXPECT_GT(out[11], 0.0f);
    EXPECT_NEAR(0.0f, out[10], 1e-5);
}

// One filter in a group is tried with a tone well under its 500 Hz cutoff and one far above it. In
// the end the filter is bypassed, and the high tone must come back at full level, which shows that
// the loss was the filter's doing.
TEST_F(AudioKitTests, LowPassLowersAHighToneAndKeepsALowOne)
{
    DSP* lowPass = nullptr;
    ASSERT_EQ(kOk, system->createDSPByType(kDspTypeLowPass, &lowPass));
    ASSERT_EQ(kOk, lowPass->setParameter(LowPass::kCutoff, 500.0f));
    ChannelGroup* group = nullptr;
    system->createChannelGroup("filtered", &group);
    ASSERT_EQ(kOk, group->addDSP(lowPass, 0));
    for (float frequency : {100.0f, 8000.0f})
    {
        Sound* sound = MakeSound(MakeToneWav(frequency, 0.5f, kRate, kRate));
        Channel* channel = Play(sound, true);
        channel->setChannelGroup(group);
        channel->setPaused(false);
        // A tenth of a second is mixed and dropped, so the filter's response to the sudden start
        // is not part of the measured level.
        Mix(4800);
        const double rms = MeasureBlock(Mix(kRate / 4), 0).rms;
        if (frequency < 1000)
            EXPECT_NEAR(0.5 / std::sqrt(2.0), rms, 0.03);
        else
            EXPECT_LT(rms, 0.5 / std::sqrt(2.0) / 100.0); // more than 40 dB down
        sound->release();
    }
    lowPass->setBypass(true);
    Sound* sound = MakeSound(MakeToneWav(8000.0f, 0.5f, kRate, kRate));
    Channel* channel = Play(sound, true);
    channel->setChannelGroup(group);
    channel->setPaused(false);
    EXPECT_NEAR(0.5 / std::sqrt(2.0), MeasureBlock(Mix(kRate / 4), 0).rms, 0.01);
}

// Two doubling units stand in one group. Adding at index 0 puts a unit at the head and moves the
// earlier one towards the tail, so the sample 0.125 meets first, leaves as 0.25, meets second and
// comes out as 0.5.
TEST_F(AudioKitTests, FilterChainRunsFromTailToHead)
{
    // Distortion then a gain stage would clip differently from the reverse order: check the
    // head unit is the last to see the signal by a unit that records what it gets.
    struct Recorder
    {
        static Result Read(DspState* state, float* in, float* out, unsigned length, int, int outChannels)
        {
            // pluginData is the pointer given to setUserData, so one callback can serve both units
            // and still write to a separate float for each. It is used unchecked, so the user data
            // must be set before the units are mixed.
            float* seen = static_cast<float*>(state->pluginData);
            *seen = in[0];
            for (unsigned i = 0; i < length * static_cast<unsigned>(outChannels); ++i)
                out[i] = in[i] * 2.0f;
            return kOk;
        }
    };
    float seenByFirst = 0, seenBySecond = 0;
    DspDescription description;
    description.read = &Recorder::Read;
    DSP* first = nullptr;
    DSP* second = nullptr;
    system->createDSP(&description, &first);
    system->createDSP(&description, &second);
    first->setUserData(&seenByFirst);
    second->setUserData(&seenBySecond);
    ChannelGroup* group = nullptr;
    system->createChannelGroup("chain", &group);
    group->addDSP(first, 0);
    group->addDSP(second, 0); // now the head
    Sound* sound = MakeSound(MakeConstantWav(0.125f, kRate, kRate));
    Channel* channel = Play(sound, true);
    channel->setChannelGroup(group);
    channel->setPaused(false);
    const std::vector<float> out = Mix(64);
    EXPECT_FLOAT_EQ(0.125f, seenByFirst);
    EXPECT_FLOAT_EQ(0.25f, seenBySecond);
    EXPECT_FLOAT_EQ(0.5f, out[0]);
}

// The head is a unit the group has from the start: asking twice gives the same pointer, getNumDSPs
// does not count it, and another group may not take it. Switching it off must silence channels in
// child groups too, and freeze them rather than let them run on unheard.
TEST_F(AudioKitTests, AnInactiveGroupHeadStopsItsWholeTree)
{
    ChannelGroup* parent = nullptr;
    ChannelGroup* child = nullptr;
    ASSERT_EQ(kOk, system->createChannelGroup("parent", &parent));
    ASSERT_EQ(kOk, system->createChannelGroup("child", &child));
    ASSERT_EQ(kOk, parent->addGroup(child));
    DSP* head = nullptr;
    ASSERT_EQ(kOk, parent->getDSPHead(&head));
    DSP* again = nullptr;
    ASSERT_EQ(kOk, parent->getDSPHead(&again));
    EXPECT_EQ(head, again);
    int units = -1;
    ASSERT_EQ(kOk, parent->getNumDSPs(&units));
    EXPECT_EQ(0, units);
    EXPECT_EQ(kErrBadCommand, child->addDSP(head, 0));

    Channel* channel = Play(MakeSound(MakeConstantWav(0.25f, kRate, kRate)), true);
    channel->setChannelGroup(child);
    channel->setPaused(false);
    EXPECT_NEAR(0.25f, Mix(480).back(), 1e-3f);
    unsigned before = 0;
    ASSERT_EQ(kOk, channel->getPosition(&before, kTimeUnitPcm));
    ASSERT_EQ(kOk, head->setActive(false));
    EXPECT_EQ(-1, FirstNonZeroFrame(Mix(480)));
    unsigned after = 0;
    ASSERT_EQ(kOk, channel->getPosition(&after, kTimeUnitPcm));
    // The position has to be the same as before the silent 480 frames; a muted channel would have
    // moved on by 480.
    EXPECT_EQ(before, after); // not advanced while stopped
    ASSERT_EQ(kOk, head->setActive(true));
    EXPECT_NEAR(0.25f, Mix(480).back(), 1e-3f);
    // The head goes with its group.
    EXPECT_EQ(kOk, parent->release());
}

// The group's flow is mix, doubler, head. The test adds a second way from the mix straight to the
// head, so the head sums the doubled signal and the plain one, each scaled by the mix of its
// connection.
TEST_F(AudioKitTests, ConnectionsCarryAUnitsInputPastItAtTheirMix)
{
    DspDescription description;
    snprintf(description.name, sizeof(description.name), "%s", "Doubler");
    description.read = [](DspState*, float* in, float* out, unsigned length, int, int outChannels) -> Result {
        for (unsigned i = 0; i < length * static_cast<unsigned>(outChannels); ++i)
            out[i] = in[i] * 2.0f;
        return kOk;
    };
    DSP* doubler = nullptr;
    ASSERT_EQ(kOk, system->createDSP(&description, &doubler));
    DSP* loose = nullptr;
    // A unit outside a group has no input to give, so asking for one is an error and not a null
    // result.
    EXPECT_EQ(kErrInvalidParam, doubler->getInput(0, &loose, nullptr)); // in no chain yet
    ChannelGroup* group = nullptr;
    ASSERT_EQ(kOk, system->createChannelGroup("flow", &group));
    ASSERT_EQ(kOk, group->addDSP(doubler, 0));
    Channel* channel = Play(MakeSound(MakeConstantWav(0.125f, kRate, kRate)), true);
    channel->setChannelGroup(group);
    channel->setPaused(false);

    DSP* mix = nullptr;
    DSP* head = nullptr;
    DSPConnection* wet = nullptr;
    ASSERT_EQ(kOk, doubler->getInput(0, &mix, nullptr));
    ASSERT_EQ(kOk, doubler->getOutput(0, &head, &wet));
    DSP* groupHead = nullptr;
    ASSERT_EQ(kOk, group->getDSPHead(&groupHead));
    EXPECT_EQ(groupHead, head);
    char name[32] = {};
    mix->getInfo(name, nullptr, nullptr);
    EXPECT_STREQ("ChannelGroup mix", name);
    // The head already gets its signal from the doubler, so feeding it back would close a loop in
    // the flow.
    EXPECT_EQ(kErrInvalidParam, doubler->addInput(head, nullptr)); // from later in the flow
    DSPConnection* dry = nullptr;
    ASSERT_EQ(kOk, head->addInput(mix, &dry));
    int inputs = 0;
    ASSERT_EQ(kOk, head->getNumInputs(&inputs));
    EXPECT_EQ(2, inputs);

    struct Case
    {
        const char* what;
        float wetMix, dryMix;
        bool bypass;
        float expected; // times the input
    };
    // The expected factor is 2 * wetMix + dryMix: half wet and a quarter dry give 1 + 0.25 = 1.25.
    // Bypassing the doubler turns its 2 into 1 while the connection mixes still count, hence 0.5 +
    // 0.25 = 0.75.
    const Case cases[] = {{"full wet and dry", 1.0f, 1.0f, false, 3.0f}, {"half wet", 0.5f, 1.0f, false, 2.0f}, {"half wet, quarter dry", 0.5f, 0.25f, false, 1.25f},
        {"bypassed", 0.5f, 0.25f, true, 0.75f}};
    for (const Case& c : cases)
    {
        ASSERT_EQ(kOk, wet->setMix(c.wetMix));
        ASSERT_EQ(kOk, dry->setMix(c.dryMix));
        ASSERT_EQ(kOk, doubler->setBypass(c.bypass));
        EXPECT_NEAR(0.125f * c.expected, Mix(480).back(), 1e-4f) << c.what;
    }

    // Taken out of the chain, the unit loses what was added around it.
    ASSERT_EQ(kOk, doubler->setBypass(false));
    // This drops the added way to the head but not the group's own chain: the doubler is still
    // fed, and 0.125 * 2 * 0.5 gives 0.125 again.
    ASSERT_EQ(kOk, mix->disconnectAll(false, true));
    ASSERT_EQ(kOk, head->getNumInputs(&inputs));
    EXPECT_EQ(1, inputs);
    EXPECT_NEAR(0.125f, Mix(480).back(), 1e-4f); // the head's own connection still at 0.5
    // With the doubler gone the chain closes up, and the head's first input is the mix itself.
    ASSERT_EQ(kOk, doubler->remove());
    ASSERT_EQ(kOk, head->getInput(0, &loose, nullptr));
    EXPECT_EQ(mix, loose);
    doubler->release();
    EXPECT_EQ(kOk, group->release());
}

// The same bytes are loaded in three modes, which must sound alike. Length and level have wider
// margins than in the WAV tests because the codec is lossy. Half a second of output reads 22,050
// of about 44,100 frames, so the end is not reached.
TEST_F(AudioKitTests, OggVorbisSoundsDecodeAsSamplesAndAsStreams)
{
    const std::vector<uint8_t> ogg = EncodeOggTone(440.0f, 0.5f, 44100, 1);
    for (unsigned mode : {kModeCreateSample, kModeCreateCompressedSample, kModeCreateStream})
    {
        Sound* sound = MakeSound(ogg, mode);
        ASSERT_NE(nullptr, sound);
        int type = 0, channels = 0;
        sound->getFormat(&type, nullptr, &channels, nullptr);
        EXPECT_EQ(kSoundTypeOggVorbis, type);
        EXPECT_EQ(1, channels);
        unsigned length = 0;
        sound->getLength(&length, kTimeUnitPcm);
        EXPECT_NEAR(44100u, length, 2048u);
        Play(sound);
        const BlockMeasure measure = MeasureBlock(Mix(kRate / 2), 0);
        EXPECT_NEAR(440.0, measure.frequency, 4.0) << mode;
        EXPECT_NEAR(0.5 / std::sqrt(2.0), measure.rms, 0.03) << mode;
        sound->release();
    }
}

namespace
{
// A live feed of a constant half level, or nothing while it is not ready.
std::atomic<bool> s_FeedReady {true};
// Fills the buffer with 16-bit samples. length is in bytes, so it holds length / 2 of them, and
// 16384 / 32768 is the level 0.5.
Result FeedRead(Sound*, void* data, unsigned length)
{
    if (!s_FeedReady)
        return kErrNotReady;
    int16_t* samples = static_cast<int16_t*>(data);
    for (unsigned i = 0; i < length / 2; ++i)
        samples[i] = 16384;
    return kOk;
}
}

// The first pass has a feed that always delivers, the second one that always says not ready. Both
// must leave the channel playing: a feed with no data yet means silence, not the end of the sound.
TEST_F(AudioKitTests, AUserStreamSlowerThanTheOutputPlaysAcrossItsReadWindowsAndWaitsInSilenceWhenNotReady)
{
    for (bool ready : {true, false})
    {
        s_FeedReady = ready;
        CreateSoundInfo info;
        info.numChannels = 1;
        info.defaultFrequency = 22050;
        info.format = kFormatPcm16;
        info.length = 0xffffffffu;
        info.pcmReadCallback = &FeedRead;
        Sound* sound = nullptr;
        ASSERT_EQ(kOk, system->createSound(nullptr, kModeOpenUser | kModeCreateStream | kModeLoopNormal, &info, &sound));
        Channel* channel = Play(sound);
        // Half a second at 48 kHz reads five windows of 4,096 frames at 22,050 Hz.
        const std::vector<float> mixed = Mix(kRate / 2);
        bool playing = false;
        channel->isPlaying(&playing);
        EXPECT_TRUE(playing) << ready;
        const float expected = ready ? 0.5f : 0.0f;
        // Every sample on both sides is compared, so a gap or click where one read ends and the
        // next begins is counted, as is a wrong first sample.
        const size_t off = static_cast<size_t>(std::count_if(mixed.begin(), mixed.end(), [&](float v) { return std::fabs(v - expected) > 0.01f; }));
        EXPECT_EQ(0u, off) << ready;
        channel->stop();
        sound->release();
    }
    // The flag is shared by the whole file and is put back to its starting value.
    s_FeedReady = true;
}

// The first channel still plays when the second start is tried; the refusal is kErrNotReady, not
// an invalid parameter.
TEST_F(AudioKitTests, AStreamPlaysOnOneChannelAtATime)
{
    Sound* sound = MakeSound(MakeToneWav(440.0f, 0.5f, kRate, kRate), kModeCreateStream);
    Play(sound);
    Channel* second = nullptr;
    EXPECT_EQ(kErrNotReady, system->playSound(sound, false, &second));
}

// A valid WAV is spoiled in one place at a time. In a plain WAV header byte 20 begins the format
// tag and byte 22 the channel count, so the changes give a format that does not fit its 16 bits
// and a sound with no channels. Thirty bytes end inside the format chunk.
TEST_F(AudioKitTests, BadSoundBytesAreRefusedAsUnsupportedFormat)
{
    std::vector<uint8_t> wav = MakeToneWav(440.0f, 0.5f, kRate, 100);
    std::vector<uint8_t> noChannels = wav;
    noChannels[22] = 0;
    std::vector<uint8_t> floatBits = wav;
    floatBits[20] = 3; // IEEE float with 16 bits per sample
    std::vector<uint8_t> truncated(wav.begin(), wav.begin() + 30);
    std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', '!', '!', '!'};
    ExpectRefusedFromMemory({&noChannels, &floatBits, &truncated, &text});
    // A hint that does not match the bytes is refused too; without it they load.
    CreateSoundInfo info;
    info.length = static_cast<unsigned>(wav.size());
    info.suggestedSoundType = kSoundTypeOggVorbis;
    Sound* sound = nullptr;
    EXPECT_EQ(kErrFormat, system->createSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory, &info, &sound));
    info.suggestedSoundType = kSoundTypeUnknown;
    EXPECT_EQ(kOk, system->createSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory, &info, &sound));
}

// Unlike a sound that runs out, a channel stopped by the caller reports its end inside stop
// itself. The update afterwards must not report it a second time.
TEST_F(AudioKitTests, StopDeliversTheEndCallbackAtOnceAndTheHandleDies)
{
    Sound* sound = MakeSound(MakeConstantWav(0.5f, kRate, kRate));
    Channel* channel = Play(sound);
    channel->setCallback(&CountEnd);
    EXPECT_EQ(kOk, channel->stop());
    EXPECT_EQ(1, s_EndCallbacks);
    EXPECT_EQ(kErrInvalidHandle, channel->setVolume(1.0f));
    system->update();
    EXPECT_EQ(1, s_EndCallbacks);
}

// The system has one real voice for two channels, and the lower priority number wins it: 10 beats
// 200. The loser is unheard but keeps its place in time, so it reads position 64 after 64 frames.
TEST_F(AudioKitTests, ChannelsBeyondTheRealVoicesRunVirtual)
{
    System* small = nullptr;
    System::Create(&small);
    small->setOutput(kOutputManual);
    small->setSoftwareChannels(1);
    small->init(8, 0, nullptr);
    CreateSoundInfo info;
    const std::vector<uint8_t> wav = MakeConstantWav(0.25f, kRate, kRate);
    info.length = static_cast<unsigned>(wav.size());
    Sound* sound = nullptr;
    small->createSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory, &info, &sound);
    Channel* important = nullptr;
    Channel* minor = nullptr;
    small->playSound(sound, false, &minor);
    minor->setPriority(200);
    small->playSound(sound, false, &important);
    important->setPriority(10);
    std::vector<float> out(128);
    small->mixManual(out.data(), 64);
    // One voice gives 0.25; both together would give 0.5.
    EXPECT_NEAR(0.25f, out[0], 1e-4);
    bool isVirtual = false;
    minor->isVirtual(&isVirtual);
    EXPECT_TRUE(isVirtual);
    unsigned position = 0;
    minor->getPosition(&position, kTimeUnitPcm);
    EXPECT_EQ(64u, position);
    small->release();
}

// The count given to init limits the channels that exist at once, heard or not. Nothing is mixed
// between the plays, so the first two are still alive when the third is refused.
TEST_F(AudioKitTests, ChannelAllocationFailsPastTheVirtualVoiceCount)
{
    System* small = nullptr;
    System::Create(&small);
    small->setOutput(kOutputManual);
    small->init(2, 0, nullptr);
    const std::vector<uint8_t> wav = MakeConstantWav(0.25f, kRate, 100);
    CreateSoundInfo info;
    info.length = static_cast<unsigned>(wav.size());
    Sound* sound = nullptr;
    small->createSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory, &info, &sound);
    Channel* channel = nullptr;
    EXPECT_EQ(kOk, small->playSound(sound, false, &channel));
    EXPECT_EQ(kOk, small->playSound(sound, false, &channel));
    EXPECT_EQ(kErrChannelAlloc, small->playSound(sound, false, &channel));
    small->release();
}

namespace
{
// A file served by the caller's own callbacks; its read lets another thread mix meanwhile.
const std::vector<uint8_t>* s_ServedFile = nullptr;
System* s_ServingSystem = nullptr;
bool s_MixedDuringRead = false;

Result ServedOpen(const char*, unsigned* size, void** handle, void**)
{
    *size = static_cast<unsigned>(s_ServedFile->size());
    *handle = const_cast<std::vector<uint8_t>*>(s_ServedFile);
    return kOk;
}
Result ServedClose(void*, void*)
{
    return kOk;
}
// Only a return to the start is accepted, which matches ServedRead, where no position is kept.
Result ServedSeek(void*, unsigned position, void*)
{
    return position == 0 ? kOk : kErrFileCouldNotSeek;
}
// Each call copies from the first byte of the file, so a second read would get the same bytes
// again; the test needs the file to be fetched in a single read.
Result ServedRead(void* handle, void* buffer, unsigned size, unsigned* got, void*)
{
    // An engine's file callbacks take locks of their own: the output thread mixing (and
    // taking the kit's lock) must not wait for them, nor they for it.
    std::thread output([] {
        std::vector<float> out(512);
        s_MixedDuringRead = s_ServingSystem->mixManual(out.data(), 256) == kOk;
    });
    // The read does not return until the other thread has mixed. If the kit held its lock while
    // calling here, neither could go on, and the test would hang instead of failing. The join also
    // makes the plain bool s_MixedDuringRead ready to be read afterwards.
    output.join();
    const auto& bytes = *static_cast<const std::vector<uint8_t>*>(handle);
    *got = std::min<unsigned>(size, static_cast<unsigned>(bytes.size()));
    memcpy(buffer, bytes.data(), *got);
    return kOk;
}
}

// The sound is loaded by name through the four callbacks, with no memory flag and no length given:
// the size comes from ServedOpen. The final length check shows that all 48,000 frames arrived.
TEST_F(AudioKitTests, TheKitMixesOnWhileASoundIsReadThroughTheCallersCallbacks)
{
    const std::vector<uint8_t> wav = MakeToneWav(440.0f, 0.5f, kRate, kRate);
    s_ServedFile = &wav;
    s_ServingSystem = system;
    s_MixedDuringRead = false;
    CreateSoundInfo info;
    info.userOpen = &ServedOpen;
    info.userClose = &ServedClose;
    info.userRead = &ServedRead;
    info.userSeek = &ServedSeek;
    Sound* sound = nullptr;
    ASSERT_EQ(kOk, system->createSound("served.wav", kModeCreateSample | kModeLoopOff, &info, &sound));
    EXPECT_TRUE(s_MixedDuringRead);
    unsigned length = 0;
    ASSERT_EQ(kOk, sound->getLength(&length, kTimeUnitPcm));
    EXPECT_EQ(static_cast<unsigned>(kRate), length);
    sound->release();
}

TEST_F(AudioKitTests, CreatingASoundNeverWaitsForTheMixersCallbacks)
{
    // The mixer runs a DSP callback with the kit held; the callback waits for a lock the
    // creating thread holds while it creates a sound. Creating must not wait for the kit.
    const DspDescription description = MixerWaitsForLoader::Description();
    DSP* waiter = nullptr;
    ASSERT_EQ(kOk, system->createDSP(&description, &waiter));
    ChannelGroup* master = nullptr;
    ASSERT_EQ(kOk, system->getMasterChannelGroup(&master));
    // On the master group the unit's callback runs for a mix even though no channel plays yet.
    ASSERT_EQ(kOk, master->addDSP(waiter, 0));
    MixerWaitsForLoader::Arm();
    const std::vector<uint8_t> wav = MakeToneWav(440.0f, 0.5f, kRate, kRate / 10);
    Sound* sound = nullptr;
    std::thread mixing;
    {
        // The lock must be taken before the mixing thread starts, or the callback could get it at
        // once and prove nothing. WaitUntilWaiting then makes sure the mixer is inside the
        // callback before the sound is created.
        std::lock_guard<std::timed_mutex> loader(MixerWaitsForLoader::loaderLock);
        mixing = std::thread([this] { Mix(256); });
        MixerWaitsForLoader::WaitUntilWaiting();
        CreateSoundInfo info;
        info.length = static_cast<unsigned>(wav.size());
        EXPECT_EQ(kOk, system->createSound(reinterpret_cast<const char*>(wav.data()), kModeCreateSample | kModeOpenMemory, &info, &sound));
    }
    // Joined after the block has given the lock back. Joining inside it would keep the callback
    // waiting for its full three seconds and leave gotLoader false.
    mixing.join();
    EXPECT_TRUE(MixerWaitsForLoader::gotLoader) << "the sound was made only after the callback gave up waiting";
    // The sound made meanwhile is the system's like any other.
    ASSERT_NE(nullptr, sound);
    ASSERT_EQ(kOk, system->update());
    Channel* channel = Play(sound);
    ASSERT_NE(nullptr, channel);
    // The waiting unit is still on the master group, but it was armed for one callback only and
    // now just copies its input.
    EXPECT_GT(MeasureBlock(Mix(480), 0).rms, 0.1);
    EXPECT_EQ(kOk, sound->release());
}

TEST(AudioKitErrorString, KnownCodesHaveTextsAndCodesAbove95AreUnknown)
{
    EXPECT_STREQ("An invalid object handle was used.", ErrorString(kErrInvalidHandle));
    EXPECT_STREQ("Unknown error.", ErrorString(96));
    EXPECT_STREQ("Unknown error.", ErrorString(-1));
    EXPECT_STRNE("Unknown error.", ErrorString(kErrFormat));
}

// Runs a whole system with the WAV writer as output, then reads the file back with the kit's own
// decoder. The file is opened after release.
TEST(AudioKitWavOutput, WritesWhatItMixedAsAWavFileReadableAgain)
{
    char path[] = "/tmp/audiokit-wav-XXXXXX";
    // mkstemp creates a file with a unique name; the descriptor is not needed, as the kit gets the
    // path.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    System* system = nullptr;
    System::Create(&system);
    system->setOutput(kOutputWavWriter);
    system->setOutputFile(path);
    ASSERT_EQ(kOk, system->init(8, 0, nullptr));
    system->release();
    FILE* file = fopen(path, "rb");
    ASSERT_NE(nullptr, file);
    std::vector<uint8_t> bytes(1 << 20);
    // The buffer is cut down to what fread returned, so the decoder sees the file and not the
    // zeros behind it.
    bytes.resize(fread(bytes.data(), 1, bytes.size(), file));
    fclose(file);
    remove(path);
    DecodedAudio decoded;
    ASSERT_EQ(kOk, DecodeAudio(bytes.data(), bytes.size(), kSoundTypeWav, decoded));
    EXPECT_EQ(2, decoded.channels);
    EXPECT_EQ(48000, decoded.frequency);
    EXPECT_EQ(0u, decoded.Frames() % 1024); // whole blocks
}

// Follows one reverb through its life in the flow: beside the master under the output unit, fed by
// channel sends, then moved into the master's mix. The steps build on each other, with one channel
// playing throughout, so properties, pan and volume set in one part carry over until they are
// changed.
TEST_F(AudioKitTests, AGlobalReverbIsFedByChannelSendsAndFeedsTheOutputUnitAboveTheMaster)
{
    ChannelGroup* master = nullptr;
    ASSERT_EQ(kOk, system->getMasterChannelGroup(&master));
    DSP* head = nullptr;
    ASSERT_EQ(kOk, master->getDSPHead(&head));
    DSP* output = nullptr;
    ASSERT_EQ(kOk, head->getOutput(0, &output, nullptr));
    char name[32] = {};
    output->getInfo(name, nullptr, nullptr);
    EXPECT_STREQ("Output", name);

    DSP* reverb = nullptr;
    EXPECT_EQ(kErrInvalidParam, system->getReverbInstance(kReverbInstances, &reverb));
    ASSERT_EQ(kOk, system->getReverbInstance(0, &reverb));
    DSP* again = nullptr;
    ASSERT_EQ(kOk, system->getReverbInstance(0, &again));
    EXPECT_EQ(reverb, again);
    reverb->getInfo(name, nullptr, nullptr);
    EXPECT_STREQ("SFX Reverb", name);
    int inputs = 0;
    ASSERT_EQ(kOk, output->getNumInputs(&inputs));
    // The output unit has the master's head as its first input and the reverb as its second;
    // asking for the reverb twice must not add a third.
    ASSERT_EQ(2, inputs);
    DSP* input = nullptr;
    ASSERT_EQ(kOk, output->getInput(0, &input, nullptr));
    EXPECT_EQ(head, input);
    ASSERT_EQ(kOk, output->getInput(1, &input, nullptr));
    EXPECT_EQ(reverb, input);

    // Bypassed, the reverb passes the sends on, so levels are exact.
    ASSERT_EQ(kOk, reverb->setBypass(true));
    Channel* channel = Play(MakeSound(MakeConstantWav(0.125f, kRate, kRate)));
    struct Case
    {
        const char* what;
        int direct, room;
        float expected;
    };
    // Levels are in hundredths of a decibel: 0 is full, -10000 is silence and -602 is about half.
    // With the reverb bypassed the output is 0.125 * (direct + room), so a half send gives 0.125 *
    // 1.5 = 0.1875.
    const Case cases[] = {{"full send", 0, 0, 0.25f}, {"no send", 0, -10000, 0.125f}, {"send only", -10000, 0, 0.125f}, {"half send", 0, -602, 0.1875f}};
    for (const Case& c : cases)
    {
        ReverbChannelProperties properties;
        properties.direct = c.direct;
        properties.room = c.room;
        ASSERT_EQ(kOk, channel->setReverbProperties(&properties));
        ReverbChannelProperties read;
        ASSERT_EQ(kOk, channel->getReverbProperties(&read));
        EXPECT_EQ(c.room, read.room);
        EXPECT_NEAR(c.expected, Mix(480).back(), 1e-3f) << c.what;
    }

    // A panned channel sends each side what it plays on that side (pan 0.5: half on the left,
    // all on the right), so each side of the output doubles with a full send.
    ASSERT_EQ(kOk, channel->setPan(0.5f));
    for (const auto& [room, left, right] : {std::tuple {0, 0.125f, 0.25f}, std::tuple {-10000, 0.0625f, 0.125f}})
    {
        ReverbChannelProperties properties;
        properties.room = room;
        ASSERT_EQ(kOk, channel->setReverbProperties(&properties));
        const std::vector<float> mixed = Mix(480);
        EXPECT_NEAR(left, mixed[mixed.size() - 2], 1e-3f) << room;
        EXPECT_NEAR(right, mixed.back(), 1e-3f) << room;
    }
    ASSERT_EQ(kOk, channel->setPan(0.0f));

    // Beside the master group the reverb ignores its volume; routed into it, it follows.
    ReverbChannelProperties full;
    ASSERT_EQ(kOk, channel->setReverbProperties(&full));
    ASSERT_EQ(kOk, master->setVolume(0.5f));
    // The master halves the direct sound to 0.0625, while the send reaches the output at its full
    // 0.125.
    EXPECT_NEAR(0.0625f + 0.125f, Mix(480).back(), 1e-4f);
    DSP* masterMix = nullptr;
    ASSERT_EQ(kOk, head->getInput(0, &masterMix, nullptr));
    // The reverb is first taken off the output unit; otherwise it would feed both places and be
    // heard twice.
    ASSERT_EQ(kOk, reverb->disconnectAll(false, true));
    ASSERT_EQ(kOk, masterMix->addInput(reverb, nullptr));
    EXPECT_EQ(kErrInvalidParam, masterMix->addInput(reverb, nullptr)); // once only
    ASSERT_EQ(kOk, output->getNumInputs(&inputs));
    EXPECT_EQ(1, inputs);
    int outputs = 0;
    ASSERT_EQ(kOk, reverb->getNumOutputs(&outputs));
    ASSERT_EQ(1, outputs);
    DSP* fed = nullptr;
    ASSERT_EQ(kOk, reverb->getOutput(0, &fed, nullptr));
    EXPECT_EQ(masterMix, fed);
    // Both parts now pass the master's volume: (0.125 + 0.125) * 0.5 = 0.125.
    EXPECT_NEAR(0.125f, Mix(480).back(), 1e-4f);

    // Running, it is a reverb: its output is not its input.
    ASSERT_EQ(kOk, reverb->setBypass(false));
    ASSERT_EQ(kOk, master->setVolume(1.0f));
    double wet = 0;
    // Sums how far the last sample of ten blocks lies from 0.25, the level a bypassed reverb would
    // give. Ten blocks leave time for the reverb's delayed sound to show.
    for (int i = 0; i < 10; ++i)
        wet += std::fabs(Mix(480).back() - 0.25f);
    EXPECT_GT(wet, 1e-3);
}

// The mix of a group outside the master's flow may not take a reverb as input. After a release the
// same index gives a working reverb again, already connected to one output.
TEST_F(AudioKitTests, AReverbOnlyFeedsTheMasterFlowOrTheOutputUnit)
{
    DSP* reverb = nullptr;
    ASSERT_EQ(kOk, system->getReverbInstance(1, &reverb));
    ChannelGroup* group = nullptr;
    ASSERT_EQ(kOk, system->createChannelGroup("other", &group));
    DSP* groupHead = nullptr;
    ASSERT_EQ(kOk, group->getDSPHead(&groupHead));
    DSP* groupMix = nullptr;
    ASSERT_EQ(kOk, groupHead->getInput(0, &groupMix, nullptr));
    EXPECT_EQ(kErrInvalidParam, groupMix->addInput(reverb, nullptr));
    ASSERT_EQ(kOk, reverb->release());
    DSP* remade = nullptr;
    ASSERT_EQ(kOk, system->getReverbInstance(1, &remade));
    int outputs = 0;
    ASSERT_EQ(kOk, remade->getNumOutputs(&outputs));
    EXPECT_EQ(1, outputs);
}

namespace
{
// Counts list changes only, since the system callback is also called with other types.
int s_DeviceListChanges = 0;
Result CountDeviceListChanges(System*, int type, void*, void*)
{
    if (type == kSystemCallbackDeviceListChanged)
        ++s_DeviceListChanges;
    return kOk;
}
}

// Starts from the single driver a manual output has by default, then replaces the list. The change
// is noted when it is made but reported by the next mix, and once: a further mix adds no second
// report.
TEST_F(AudioKitTests, TheManualOutputsDeviceListNamesItsDriversAndReportsItsChangesAtTheNextMix)
{
    int count = 0;
    ASSERT_EQ(kOk, system->getNumDrivers(&count));
    EXPECT_EQ(1, count);
    char name[64] = {};
    ASSERT_EQ(kOk, system->getDriverInfo(0, name, sizeof(name), nullptr));
    EXPECT_STREQ("ZizavAudioRenderer", name);

    s_DeviceListChanges = 0;
    ASSERT_EQ(kOk, system->setCallback(&CountDeviceListChanges));
    const char* names[] = {"Speakers", "Headphones with a long name"};
    ASSERT_EQ(kOk, system->setManualDrivers(names, 2));
    EXPECT_EQ(0, s_DeviceListChanges); // not before the mixer runs
    Mix(16);
    EXPECT_EQ(1, s_DeviceListChanges);
    Mix(16);
    EXPECT_EQ(1, s_DeviceListChanges);

    ASSERT_EQ(kOk, system->getNumDrivers(&count));
    ASSERT_EQ(2, count);
    uint8_t guid[16] = {};
    ASSERT_EQ(kOk, system->getDriverInfo(1, name, sizeof(name), guid));
    EXPECT_STREQ("Headphones with a long name", name);
    // The id of a manual driver is the first 16 bytes of its name, here "Headphones with " with
    // its last space. Names that share those 16 bytes would share an id.
    EXPECT_EQ(0, memcmp(guid, "Headphones with ", 16));
    EXPECT_EQ(kErrInvalidParam, system->getDriverInfo(2, name, sizeof(name), guid));

    ASSERT_EQ(kOk, system->setDriver(1));
    ASSERT_EQ(kOk, system->setManualDriverFails(0, true));
    // A driver that cannot be opened makes setDriver fail, yet the selection has already moved to
    // it.
    EXPECT_EQ(kErrOutputInit, system->setDriver(0));
    int driver = -1;
    ASSERT_EQ(kOk, system->getDriver(&driver));
    EXPECT_EQ(0, driver); // the failed one stays selected until the caller goes back
    EXPECT_EQ(kOk, system->setDriver(1));
    EXPECT_EQ(kErrInvalidParam, system->setManualDriverFails(2, true));
}

TEST_F(AudioKitTests, AChannelsOwnUnitProcessesOnlyThatChannel)
{
    DspDescription description;
    snprintf(description.name, sizeof(description.name), "%s", "Halver");
    description.read = [](DspState*, float* in, float* out, unsigned length, int, int outChannels) -> Result {
        for (unsigned i = 0; i < length * static_cast<unsigned>(outChannels); ++i)
            out[i] = in[i] * 0.5f;
        return kOk;
    };
    DSP* halver = nullptr;
    ASSERT_EQ(kOk, system->createDSP(&description, &halver));
    Sound* sound = MakeSound(MakeConstantWav(0.25f, kRate, kRate));
    Channel* treated = Play(sound);
    Channel* plain = Play(sound);
    ASSERT_EQ(kOk, treated->addDSP(halver));
    EXPECT_EQ(kErrInvalidParam, plain->addDSP(halver)); // one channel at a time
    ChannelGroup* master = nullptr;
    ASSERT_EQ(kOk, system->getMasterChannelGroup(&master));
    EXPECT_NE(kOk, master->addDSP(halver, 0));
    EXPECT_NEAR(0.125f + 0.25f, Mix(480).back(), 1e-4f);
    ASSERT_EQ(kOk, halver->setBypass(true));
    EXPECT_NEAR(0.5f, Mix(480).back(), 1e-4f);
    ASSERT_EQ(kOk, halver->setBypass(false));
    ASSERT_EQ(kOk, halver->remove());
    EXPECT_NEAR(0.5f, Mix(480).back(), 1e-4f);
    ASSERT_EQ(kOk, plain->addDSP(halver));
    ASSERT_EQ(kOk, plain->stop()); // the unit is free again when its channel ends
    ASSERT_EQ(kOk, master->addDSP(halver, 0));
}

// A non-blocking create succeeds even for bytes that are no sound; the verdict comes with the next
// update. The open state is 1 while waiting, 0 when ready and 2 when failed. Playing too early
// gives kErrNotReady, and playing the failed sound gives the error of its load.
TEST_F(AudioKitTests, ANonBlockingOpenIsReadyOrFailedAfterTheNextUpdate)
{
    // Both byte strings are locals that stay alive past the update, since the loading may not be
    // over when createSound returns.
    const std::vector<uint8_t> wav = MakeConstantWav(0.5f, kRate, kRate);
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', '!', '!', '!'};
    Sound* good = MakeSound(wav, kModeCreateSample | kModeNonBlocking);
    Sound* bad = MakeSound(text, kModeCreateSample | kModeNonBlocking);
    ASSERT_NE(nullptr, good);
    ASSERT_NE(nullptr, bad);
    int state = -1;
    for (Sound* sound : {good, bad})
    {
        ASSERT_EQ(kOk, sound->getOpenState(&state, nullptr, nullptr));
        EXPECT_EQ(1, state);
        Channel* channel = reinterpret_cast<Channel*>(1);
        EXPECT_EQ(kErrNotReady, system->playSound(sound, false, &channel));
        EXPECT_EQ(nullptr, channel);
    }
    ASSERT_EQ(kOk, system->update());
    ASSERT_EQ(kOk, good->getOpenState(&state, nullptr, nullptr));
    EXPECT_EQ(0, state);
    ASSERT_EQ(kOk, bad->getOpenState(&state, nullptr, nullptr));
    EXPECT_EQ(2, state);
    Channel* channel = nullptr;
    EXPECT_EQ(kErrFormat, system->playSound(bad, false, &channel));
    Play(good);
    EXPECT_NEAR(0.5f, Mix(64)[10], 1e-4);
    good->release();
    bad->release();
}

TEST_F(AudioKitTests, AConeLowersTheLevelTowardsItsOutsideVolumeBehindIt)
{
    // The listener sits at the origin; the channel 5 units ahead, facing along its orientation.
    struct Case
    {
        Vector orientation;
        float expected;
    };
    // The angle counts across the whole cone, so 90 degrees off the axis is 180. That is halfway
    // from 90 to 270, and the gain is halfway from 1 to 0.2, which is 0.6.
    const Case cases[] = {
        {{0, 0, -1}, 0.5f},       // facing the listener: inside the cone
        {{0, 0, 1}, 0.5f * 0.2f}, // facing away: the outside volume
        {{1, 0, 0}, 0.5f * 0.6f}, // sideways: 180 degrees, halfway between 90 and 270
        {{0, 0, 0}, 0.5f},        // no orientation: no cone
    };
    for (const Case& c : cases)
    {
        Sound* sound = MakeSound(MakeConstantWav(0.5f, kRate, kRate), kModeCreateSample | kMode3D);
        Channel* channel = Play(sound, true);
        const Vector ahead {0, 0, 5};
        channel->set3DAttributes(&ahead, nullptr);
        // The channel is 5 units away, inside the minimum distance of 10, so distance takes
        // nothing off and the cone alone sets the level.
        channel->set3DMinMaxDistance(10, 100);
        ASSERT_EQ(kOk, channel->set3DConeSettings(90, 270, 0.2f));
        ASSERT_EQ(kOk, channel->set3DConeOrientation(&c.orientation));
        Vector read {9, 9, 9};
        ASSERT_EQ(kOk, channel->get3DConeOrientation(&read));
        EXPECT_EQ(c.orientation.z, read.z);
        channel->setPaused(false);
        const std::vector<float> out = Mix(64);
        EXPECT_NEAR(c.expected, out[10], 1e-3) << c.orientation.x << " " << c.orientation.z;
        sound->release();
    }
    Sound* sound = MakeSound(MakeConstantWav(0.5f, kRate, kRate), kModeCreateSample | kMode3D);
    Channel* channel = Play(sound, true);
    // The inside angle may not be larger than the outside one, and the outside volume may not pass
    // 1.
    EXPECT_EQ(kErrInvalidParam, channel->set3DConeSettings(100, 90, 0.5f));
    EXPECT_EQ(kErrInvalidParam, channel->set3DConeSettings(0, 90, 1.5f));
    sound->release();
}

// The bank holds a 440 Hz WAV and an 880 Hz Ogg tone, so hearing 880 Hz shows that the second
// entry was chosen and decoded by its own type. This is done once with samples and once with
// streams.
TEST_F(AudioKitTests, ABanksSoundsAreItsSubSoundsPlayedOnTheirOwnAndReleasedWithIt)
{
    const std::vector<uint8_t> bank = WriteSoundBank({MakeToneWav(440.0f, 0.5f, kRate, kRate), EncodeOggTone(880.0f, 0.5f, kRate, 1)});
    for (unsigned mode : {static_cast<unsigned>(kModeCreateSample), static_cast<unsigned>(kModeCreateStream)})
    {
        Sound* sound = MakeSound(bank, mode | kModeLoopNormal);
        ASSERT_NE(nullptr, sound);
        int type = 0;
        ASSERT_EQ(kOk, sound->getFormat(&type, nullptr, nullptr, nullptr));
        EXPECT_EQ(kSoundTypeBank, type);
        int count = 0;
        ASSERT_EQ(kOk, sound->getNumSubSounds(&count));
        ASSERT_EQ(2, count);
        Sound* second = nullptr;
        ASSERT_EQ(kOk, sound->getSubSound(1, &second));
        ASSERT_NE(nullptr, second);
        Sound* none = reinterpret_cast<Sound*>(1);
        EXPECT_EQ(kErrInvalidParam, sound->getSubSound(2, &none));
        EXPECT_EQ(nullptr, none);
        int subCount = -1;
        ASSERT_EQ(kOk, second->getNumSubSounds(&subCount));
        EXPECT_EQ(0, subCount);

        // The bank itself holds no audio; its sub-sound plays as a sound of its own.
        Channel* refused = reinterpret_cast<Channel*>(1);
        EXPECT_EQ(kErrInvalidParam, system->playSound(sound, false, &refused));
        EXPECT_EQ(nullptr, refused);
        Channel* channel = Play(second);
        ASSERT_NE(nullptr, channel);
        ASSERT_EQ(kOk, channel->setCallback(&CountEnd));
        const BlockMeasure heard = MeasureBlock(Mix(kRate / 4), 0);
        EXPECT_NEAR(880.0, heard.frequency, 4.0) << "mode " << mode;
        EXPECT_NEAR(0.5 / std::sqrt(2.0), heard.rms, 0.02);

        // A sub-sound is not released on its own; the bank takes it and its channel along.
        EXPECT_EQ(kErrInvalidParam, second->release());
        // Releasing the bank ends the sub-sound's channel, which must report its end right away,
        // with no update in between.
        ASSERT_EQ(kOk, sound->release());
        EXPECT_EQ(1, s_EndCallbacks);
        bool playing = true;
        EXPECT_EQ(kErrInvalidHandle, channel->isPlaying(&playing));
        // SetUp runs once per test and not per mode, so the count is cleared here for the second
        // pass.
        s_EndCallbacks = 0;
    }
}

// The spoiled banks are one whose first sound claims more bytes than there are, one with no
// sounds, one that ends just after the first size begins, and one whose entry is plain text.
TEST_F(AudioKitTests, BanksThatDoNotHoldWholeSoundsAreRefused)
{
    const std::vector<uint8_t> tone = MakeToneWav(440.0f, 0.5f, kRate, 100);
    std::vector<uint8_t> pastTheEnd = WriteSoundBank({tone});
    pastTheEnd[12] = 0xFF; // the size of the first sound
    std::vector<uint8_t> empty = WriteSoundBank({});
    std::vector<uint8_t> cut = WriteSoundBank({tone, tone});
    cut.resize(14);
    std::vector<uint8_t> notASound = WriteSoundBank({{'h', 'e', 'l', 'l', 'o', '!', '!', '!'}});
    ExpectRefusedFromMemory({&pastTheEnd, &empty, &cut, &notASound});
    // The bank hint takes only banks, and a bank only the bank hint or none.
    CreateSoundInfo info;
    info.length = static_cast<unsigned>(tone.size());
    info.suggestedSoundType = kSoundTypeBank;
    Sound* sound = nullptr;
    EXPECT_EQ(kErrFormat, system->createSound(reinterpret_cast<const char*>(tone.data()), kModeOpenMemory, &info, &sound));
    const std::vector<uint8_t> bank = WriteSoundBank({tone});
    info.length = static_cast<unsigned>(bank.size());
    info.suggestedSoundType = kSoundTypeWav;
    EXPECT_EQ(kErrFormat, system->createSound(reinterpret_cast<const char*>(bank.data()), kModeOpenMemory, &info, &sound));
    info.suggestedSoundType = kSoundTypeBank;
    EXPECT_EQ(kOk, system->createSound(reinterpret_cast<const char*>(bank.data()), kModeOpenMemory, &info, &sound));
}

namespace
{
// A file served from memory that counts the bytes its reader asks for.
struct CountedFile
{
    // position is the read place and read the total handed out. CountedOpen resets the first but
    // not the second, so a file opened and read twice shows up as twice the bytes.
    const std::vector<uint8_t>* bytes = nullptr;
    size_t position = 0;
    size_t read = 0;
};
CountedFile s_Counted;
Result CountedOpen(const char*, unsigned* size, void** handle, void**)
{
    s_Counted.position = 0;
    *size = static_cast<unsigned>(s_Counted.bytes->size());
    *handle = &s_Counted;
    return kOk;
}
Result CountedClose(void*, void*)
{
    return kOk;
}
Result CountedSeek(void*, unsigned position, void*)
{
    s_Counted.position = position;
    return kOk;
}
Result CountedRead(void*, void* buffer, unsigned size, unsigned* got, void*)
{
    // Clamping the position keeps this unsigned subtraction from wrapping after a seek past the
    // end; left is then 0.
    const size_t left = s_Counted.bytes->size() - std::min(s_Counted.position, s_Counted.bytes->size());
    *got = static_cast<unsigned>(std::min<size_t>(size, left));
    memcpy(buffer, s_Counted.bytes->data() + s_Counted.position, *got);
    s_Counted.position += *got;
    s_Counted.read += *got;
    // A short read still delivers its bytes along with the end-of-file result: at position 90 of
    // 100, asking for 20 gives 10 bytes and kErrFileEof.
    return *got < size ? kErrFileEof : kOk;
}
}

TEST_F(AudioKitTests, AFileAskedForAsABankIsRefusedAfterItsFirstBytesWhenItIsNone)
{
    // The sound manager asks for a bank first and, refused, for any type: a sound that is no
    // bank must not be read whole twice. A bank read this way is read whole, once.
    const std::vector<uint8_t> tone = MakeToneWav(440.0f, 0.5f, kRate, kRate / 10);
    const std::vector<uint8_t> bank = WriteSoundBank({tone, tone});
    CreateSoundInfo info;
    info.userOpen = &CountedOpen;
    info.userClose = &CountedClose;
    info.userRead = &CountedRead;
    info.userSeek = &CountedSeek;
    struct Case
    {
        const std::vector<uint8_t>* file;
        int hint;
        Result result;
        size_t read;
    };
    // With the bank hint a plain tone costs 4 bytes before it is refused. Without a hint it is
    // read exactly once, and so is a bank with its hint.
    for (const Case& c : {Case {&tone, kSoundTypeBank, kErrFormat, 4}, Case {&tone, kSoundTypeUnknown, kOk, tone.size()},
             Case {&bank, kSoundTypeBank, kOk, bank.size()}})
    {
        // A fresh CountedFile sets position and read back to 0 for the case.
        s_Counted = CountedFile {c.file};
        info.suggestedSoundType = c.hint;
        Sound* sound = nullptr;
        EXPECT_EQ(c.result, system->createSound("counted", kModeCreateSample | kModeLoopOff, &info, &sound)) << c.hint;
        EXPECT_EQ(c.read, s_Counted.read) << c.hint;
        if (sound != nullptr)
        {
            int subSounds = 0;
            EXPECT_EQ(kOk, sound->getNumSubSounds(&subSounds));
            EXPECT_EQ(c.file == &bank ? 2 : 0, subSounds);
            sound->release();
        }
    }
}

// Looping sounds read at other rates than the output's: every frame, across blocks and loop
// ends alike, is the linear interpolation of the decoded samples the per-frame rules give.
TEST_F(AudioKitTests, ResampledLoopMatchesTheInterpolatedSamplesFrameByFrame)
{
    // At 48,000 Hz the 5,000 mixed frames pass the loop end five times, at frames 997, 1,994 and
    // so on up to 4,985, so the wrap is tried at several places within the mixer's blocks.
    constexpr unsigned kFrames = 997;
    for (int channels : {1, 2})
        for (int rate : {44100, 48000, 30000, 96000})
        {
            std::vector<float> samples(static_cast<size_t>(kFrames) * channels);
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = 0.9f * static_cast<float>(std::sin(0.37 * static_cast<double>(i)));
            // Repeats what the trip through a 16-bit WAV does to each sample, so that the
            // comparison can be strict. 0.9 becomes 29490 and is read back as 29490 / 32768, about
            // 0.89996, which is already further off than the 1e-6 allowed below.
            std::vector<float> decoded(samples.size());
            for (size_t i = 0; i < samples.size(); ++i)
                decoded[i] = static_cast<int16_t>(std::lround(samples[i] * 32767.0f)) / 32768.0f;
            Sound* sound = MakeSound(EncodeWav16(samples.data(), kFrames, channels, rate), kModeCreateSample | kModeLoopNormal);
            Play(sound);
            const std::vector<float> out = Mix(5000);
            // Source frames per output frame: 0.625 for 30,000 Hz and 2 for 96,000 Hz.
            const double step = static_cast<double>(rate) / kRate;
            double position = 0;
            int mismatches = 0;
            for (unsigned i = 0; i < 5000; ++i)
            {
                unsigned index = static_cast<unsigned>(position);
                if (index >= kFrames)
                {
                    // The part beyond the end is carried over instead of starting again at 0. At a
                    // step of 2 the position goes from 996 to 998 and wraps to 1, so the second
                    // round reads the odd frames.
                    position = std::fmod(position - kFrames, static_cast<double>(kFrames));
                    index = static_cast<unsigned>(position);
                }
                // The last frame blends towards the first, since that is what follows it in a
                // loop: after index 996 comes 0.
                const unsigned next = index + 1 >= kFrames ? 0 : index + 1;
                const float frac = static_cast<float>(position - index);
                for (int side = 0; side < 2; ++side)
                {
                    // A mono sound is expected on both sides. In stereo the two sides hold
                    // different samples, so swapped channels would be counted as mismatches.
                    const int c = channels == 1 ? 0 : side;
                    const float a = decoded[static_cast<size_t>(index) * channels + c];
                    const float b = decoded[static_cast<size_t>(next) * channels + c];
                    if (std::fabs(out[i * 2 + side] - (a + (b - a) * frac)) > 1e-6f)
                        ++mismatches;
                }
                position += step;
            }
            EXPECT_EQ(0, mismatches) << channels << " channels at " << rate << " Hz";
            sound->release();
        }
}
