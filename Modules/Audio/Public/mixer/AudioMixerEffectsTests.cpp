// The mixer's own units: ducking against a side chain, sends into receives, the group faders
// and meters, and capture sinks; directly through their callbacks and measured at the manual
// output of a runtime.
#include "Modules/Audio/Public/mixer/AudioMixerEffects.h"
#include "Modules/Audio/Public/mixer/AudioMixerTesting.h"
#include "Runtime/Logging/Console.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using plat::audiokit::MeasureBlock;

namespace
{
// Parameters: 0 master volume, 1 master pitch, 2 voice volume, 3 voice pitch, 4 music volume,
// 5 music pitch, then the effects' own from 6 on.
constexpr uint32_t kMixVoiceVolume = 2;
constexpr uint32_t kMixMusicVolume = 4;
constexpr uint32_t kMixFirstSpare = 6;
// The tests address groups by these when they route sounds and sinks.
const std::array<uint32_t, 4> kMixMasterGUID = {1, 0, 0, 0};
const std::array<uint32_t, 4> kMixVoiceGUID = {2, 0, 0, 0};
const std::array<uint32_t, 4> kMixMusicGUID = {3, 0, 0, 0};
// Indices into the runtime's per-group arrays; they must match the order in which VoiceAndMusic
// lists its groups.
constexpr uint32_t kVoiceGroup = 1;
constexpr uint32_t kMusicGroup = 2;

// Voice renders before music, so what the voice sends reaches the music in the same block.
AudioMixerConstant VoiceAndMusic(const std::vector<float>& spare, const std::vector<AudioMixerConstant::Effect>& effects)
{
    AudioMixerConstant c;
    // The columns are parent, volume parameter, pitch parameter, mute, solo and bypass. Voice and
    // music both hang under group 0, and group g takes its volume from parameter 2g and its pitch
    // from 2g + 1.
    c.groups = {{-1, 0, 1, false, false, false}, {0, 2, 3, false, false, false}, {0, 4, 5, false, false, false}};
    c.groupGUIDs = {kMixMasterGUID, kMixVoiceGUID, kMixMusicGUID};
    c.groupNames = {"Master", "Voice", "Music"};
    AudioMixerConstant::Snapshot snapshot;
    // Pairs of volume in dB and pitch, so each group starts at 0 dB; the spare values follow from
    // index 6.
    snapshot.values = {0, 1, 0, 1, 0, 1};
    snapshot.values.insert(snapshot.values.end(), spare.begin(), spare.end());
    c.snapshots = {snapshot};
    c.effects = effects;
    for (uint32_t p = kMixFirstSpare; p < snapshot.values.size(); ++p)
        c.exposedParameters.push_back(p);
    // The two volumes go in front of the spare parameters, which gives exposed index 0 to the
    // voice volume, 1 to the music volume and 2 to the first spare one. Tests that call
    // SetExposedParameter with 2 rely on this. With three spare values the list is 2, 4, 6, 7, 8.
    c.exposedParameters.insert(c.exposedParameters.begin(), {kMixVoiceVolume, kMixMusicVolume});
    return c;
}

// Builds an effect row with no second effect and no bypass. sendTarget is the position of the
// receiving effect in the effect list, so a send aimed at 0 feeds whatever the test put first.
// wetParameter is an index into the snapshot values.
AudioMixerConstant::Effect Unit(int32_t type, uint32_t group, int32_t sendTarget = -1, int32_t wetParameter = -1, std::vector<uint32_t> parameters = {})
{
    return AudioMixerConstant::Effect {type, group, sendTarget, wetParameter, -1, false, std::move(parameters)};
}

// Maps the ducker's parameter k to value 6 + k, so a test hands its seven settings to
// VoiceAndMusic as spare values in the order of DuckVolumeState::Parameter.
std::vector<uint32_t> DuckParameters()
{
    std::vector<uint32_t> indices;
    for (uint32_t k = 0; k < DuckVolumeState::kParameterCount; ++k)
        indices.push_back(kMixFirstSpare + k);
    return indices;
}

// A missing unit or a failed query gives an empty name, so the comparison in a test fails with a
// message instead of dereferencing null.
std::string UnitName(plat::audiokit::DSP* dsp)
{
    char name[32] = {};
    if (dsp == nullptr || dsp->getInfo(name, nullptr, nullptr) != plat::audiokit::kOk)
        return "";
    return name;
}

// The state the host would hand a unit, for calling its callbacks directly.
struct DirectUnit
{
    // sideData points into this object's own vector and the destructor releases the ducker's
    // state, so a DirectUnit must not be copied. An empty vector stands for no side chain at all,
    // which differs from a silent one: without it the detector listens to the input.
    explicit DirectUnit(const std::vector<float>& side)
        : sideBuffer(side)
    {
        state.sampleRate = 48000;
        state.sideData = sideBuffer.empty() ? nullptr : sideBuffer.data();
        DuckVolumeCreate(&state);
    }
    ~DirectUnit() { DuckVolumeRelease(&state); }
    DuckVolumeState& Duck() { return *static_cast<DuckVolumeState*>(state.effectData); }
    // Runs one block. The input length has to be a multiple of channels, and no longer than the
    // side buffer if there is one, since the unit reads both at the same positions. Envelope, gain
    // and countdown stay in the state, so a second call goes on where the first ended. The
    // const_cast only meets the callback's signature; the unit does not write its input.
    std::vector<float> Process(const std::vector<float>& in, int channels)
    {
        std::vector<float> out(in.size());
        EXPECT_EQ(0, DuckVolumeProcess(&state, const_cast<float*>(in.data()), out.data(), static_cast<unsigned>(in.size() / channels), channels, channels));
        return out;
    }
    std::vector<float> sideBuffer;
    AudioEffectState state {};
};
} // namespace

TEST(DuckVolumeUnit, DefinitionOffersTheSevenParametersAndTheirRanges)
{
    const AudioEffectDefinition definition = MixerUnitDefinition(MixerUnit::kDuckVolume);
    // The record belongs to this test until ReleaseEffectRecord below. Checking it rather than the
    // raw definition covers the conversion as well.
    AudioEffectRecord* record = ConvertEffectDefinition(&definition);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ("Duck Volume", record->name);
    EXPECT_EQ(kAudioEffectFlagUsesSideData, record->definition.flags);
    // Has to stop the test on failure, because the loop below indexes seven entries.
    ASSERT_EQ(7u, record->kitParameters.size());
    struct Expected
    {
        const char* name;
        const char* unit;
        float minimum, maximum, defaultValue;
    };
    const Expected expected[] = {{"Threshold", "dB", -80, 0, -10}, {"Ratio", "%", 0.2f, 10, 2}, {"Attack Time", "s", 0, 10, 0.1f}, {"Release Time", "s", 0, 10, 0.3f},
        {"Make-up Gain", "dB", -80, 40, 0}, {"Knee", "dB", 0, 50, 10}, {"Sidechain Mix", "%", 0, 1, 1}};
    for (size_t i = 0; i < 7; ++i)
    {
        const AudioEffectKitParameter& p = record->kitParameters[i];
        EXPECT_STREQ(expected[i].name, p.name) << i;
        EXPECT_STREQ(expected[i].unit, p.label) << i;
        EXPECT_FLOAT_EQ(expected[i].minimum, p.minimum) << i;
        EXPECT_FLOAT_EQ(expected[i].maximum, p.maximum) << i;
        EXPECT_FLOAT_EQ(expected[i].defaultValue, p.defaultValue) << i;
    }
    // Index 6 is kSidechainMix, held as 0 to 1 but labelled in percent; index 2 is kAttackTime.
    EXPECT_FLOAT_EQ(100.0f, record->parameters[6].displayScale);
    EXPECT_FLOAT_EQ(3.0f, record->parameters[2].displayExponent);
    ReleaseEffectRecord(record);
    for (MixerUnit unit : {MixerUnit::kReceive, MixerUnit::kSend, MixerUnit::kEmbeddedFader, MixerUnit::kVUFader, MixerUnit::kSink})
    {
        const AudioEffectDefinition other = MixerUnitDefinition(unit);
        EXPECT_EQ(kAudioEffectDefinitionSize, other.structSize);
        EXPECT_EQ(0u, other.numParameters);
        EXPECT_NE(nullptr, other.process);
        EXPECT_EQ(unit == MixerUnit::kReceive ? uint64_t {kAudioEffectFlagUsesSideData} : uint64_t {0}, other.flags) << other.name;
    }
}

TEST(DuckVolumeUnit, TheGainFollowsTheCurveInEightFrameSteps)
{
    // Threshold, knee and make-up are in dB, side is an amplitude and the envelope a power. In the
    // last case 0.1 gives a power of 0.01, which the -20 dB threshold scales to x = 1, the middle
    // of the knee: over is 10, the exponent -0.25 x 0.025 / 10 x 100 = -0.0625 and the gain 0.866.
    // A side of 0.01 gives x = 0.01, under the knee's lower limit of 0.1, so just the make-up gain
    // applies.
    struct Case
    {
        const char* what;
        float threshold, knee, makeup, side;
        float envelopeAfterOneFrame; // attack 0: the detector follows a rise at once
        float settledGain;
    };
    // Ratio 2 gives the slope -1/4 on power above the knee.
    const Case cases[] = {
        {"a silent side chain", -20, 10, 0, 0.0f, 1e-11f, 1.0f},
        {"a silent side chain with make-up", -20, 10, 6, 0.0f, 1e-11f, std::pow(10.0f, 0.3f)},
        {"at the threshold without a knee", 0, 0, 6, 1.0f, 1.0f, std::pow(10.0f, 0.3f)},
        {"20 dB over without a knee", -20, 0, 0, 1.0f, 1.0f, std::pow(100.0f, -0.25f)},
        {"below the knee", -20, 10, 0, 0.01f, 1e-4f, 1.0f},
        {"inside the knee", -20, 10, 0, 0.1f, 0.01f, std::pow(10.0f, -0.25f * 0.025f / 10.0f * 100.0f)},
    };
    for (const Case& c : cases)
    {
        // 64 stereo frames hold eight gain computations, at frames 0, 8 and so on up to 56.
        DirectUnit unit(std::vector<float>(64 * 2, c.side));
        float* p = unit.Duck().parameters;
        p[DuckVolumeState::kThreshold] = c.threshold;
        p[DuckVolumeState::kRatio] = 2;
        p[DuckVolumeState::kAttackTime] = 0;
        p[DuckVolumeState::kMakeupGain] = c.makeup;
        p[DuckVolumeState::kKnee] = c.knee;
        p[DuckVolumeState::kSidechainMix] = 1;
        // With the mix at 1 the input is scaled but not measured, so the output divided by 0.5 is
        // the gain itself.
        const std::vector<float> out = unit.Process(std::vector<float>(64 * 2, 0.5f), 2);
        // The tolerance is relative because the expected powers run from 1e-11 to 1.
        EXPECT_NEAR(c.envelopeAfterOneFrame, unit.Duck().envelope, c.envelopeAfterOneFrame * 1e-3f) << c.what;
        // From 0 the first target is reached linearly over 8 frames, then held.
        const float target = c.settledGain;
        // The step is added before the frame is scaled, so frame 0 already has an eighth of the
        // target and frame 7 all of it.
        for (int frame = 0; frame < 8; ++frame)
            EXPECT_NEAR(0.5f * target * (frame + 1) / 8.0f, out[frame * 2], 1e-5f) << c.what << " frame " << frame;
        // Reads the right channel where the loop above read the left, so both are shown to follow
        // the same gain.
        for (int frame = 8; frame < 64; ++frame)
            ASSERT_NEAR(0.5f * target, out[frame * 2 + 1], 1e-5f) << c.what << " frame " << frame;
        // The last computation was at frame 56; the count carries into the next block.
        EXPECT_EQ(1, unit.Duck().countdown) << c.what;
        float readings[2] = {};
        EXPECT_EQ(0, DuckVolumeGetFloatBuffer(&unit.state, "anything", readings, 0));
        EXPECT_NEAR(10.0f * std::log10(c.envelopeAfterOneFrame), readings[0], 1e-2f) << c.what;
        EXPECT_NEAR(20.0f * std::log10(target), readings[1], 1e-3f) << c.what;
    }
}

TEST(DuckVolumeUnit, SidechainMixBlendsTheOwnInputIntoTheDetectorAndParametersOutsideAreIgnored)
{
    // A silent side buffer rather than none: with no side data the mix would have no effect.
    DirectUnit unit(std::vector<float>(16 * 2, 0.0f));
    // Points into the live state, so it shows what the setter stored.
    float* p = unit.Duck().parameters;
    p[DuckVolumeState::kAttackTime] = 0;
    EXPECT_EQ(0, DuckVolumeSetFloatParameter(&unit.state, DuckVolumeState::kSidechainMix, 0.5f));
    // 7 is one past the last parameter. Both stray calls report success and store nothing.
    EXPECT_EQ(0, DuckVolumeSetFloatParameter(&unit.state, 7, 99.0f));
    EXPECT_EQ(0, DuckVolumeSetFloatParameter(&unit.state, -1, 99.0f));
    EXPECT_FLOAT_EQ(0.5f, p[DuckVolumeState::kSidechainMix]);
    EXPECT_FLOAT_EQ(-10.0f, p[DuckVolumeState::kThreshold]); // the default, untouched
    unit.Process(std::vector<float>(16 * 2, 0.8f), 2);
    // d = 0.8 + (0 - 0.8) x 0.5
    EXPECT_NEAR(0.16f, unit.Duck().envelope, 1e-6f);
}

TEST(FaderUnit, RecordsAreInitialisedForTheRateAndGainRampsOverABlock)
{
    FaderRecord record;
    InitFaderRecord(record, 48000.0f);
    // The fast power functions keep each per-frame step within a tenth of the exact one.
    const double level = 1.0 - std::pow(0.01, 1.0 / 14400.0);
    // In exact terms, at 48000 Hz the level closes 99% of a gap in 14400 frames (0.3 s), the peak
    // falls to a tenth in 81600 frames (1.7 s) and the hold falls by a factor of 10^0.5 each
    // second.
    const double decay = 1.0 - std::pow(0.1, 1.0 / 81600.0);
    const double release = 1.0 - std::pow(10.0, -0.5 / 48000.0);
    EXPECT_NEAR(level, record.levelCoefficient, 0.1 * level);
    // Compared as distances from 1: the decay factors lie so close to 1 that a relative check on
    // the factors themselves would hardly notice a wrong time.
    EXPECT_NEAR(decay, 1.0 - record.peakDecay, 0.1 * decay);
    EXPECT_NEAR(release, 1.0 - record.holdRelease, 0.1 * release);
    EXPECT_EQ(96000, record.holdSamples);
    EXPECT_EQ(1.0f, SmoothingCoefficient(0.5f, 0.0f));
    EXPECT_EQ(0u, record.flags);

    FaderRecord fader;
    fader.flags = FaderRecord::kFader;
    fader.targetGain = 0.5f;
    const std::vector<float> in(8, 1.0f);
    std::vector<float> out(8);
    // Four frames from gain 0 to 0.5 make steps of 0.125. Here a frame is scaled before the step
    // is added, the reverse of DuckVolumeProcess, so the block begins at the old gain, ends at
    // 0.375 and leaves 0.5 for the next one.
    FaderProcess(fader, in.data(), out.data(), 4, 2);
    const float ramp[] = {0.0f, 0.125f, 0.25f, 0.375f};
    for (int frame = 0; frame < 4; ++frame)
    {
        EXPECT_FLOAT_EQ(ramp[frame], out[frame * 2]);
        EXPECT_FLOAT_EQ(ramp[frame], out[frame * 2 + 1]);
    }
    EXPECT_FLOAT_EQ(0.5f, fader.currentGain);

    // At gain 1 the block passes bit for bit.
    std::vector<float> noise(2048);
    // The tiny second term varies the low bits of the samples, so that rounding in the copy would
    // show up in the memcmp.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = std::sin(static_cast<float>(i) * 0.37f) * 0.9f + 1e-7f * static_cast<float>(i % 7);
    std::vector<float> copied(noise.size());
    fader.targetGain = 1.0f;
    fader.currentGain = 1.0f;
    FaderProcess(fader, noise.data(), copied.data(), 1024, 2);
    EXPECT_EQ(0, std::memcmp(noise.data(), copied.data(), noise.size() * sizeof(float)));
}

TEST(FaderUnit, MetersHoldPeaksAndLevelsAndTheCountdownRunsDownToZero)
{
    FaderRecord record;
    InitFaderRecord(record, 48000.0f);
    record.flags = FaderRecord::kMeter | FaderRecord::kLevel;
    // The count drops by one a frame: 480 frames leave 520, and the next 48000 stop at 0 instead
    // of going below it.
    record.countdown = 1000;
    std::vector<float> loud(48000 * 2);
    for (size_t frame = 0; frame < 48000; ++frame)
    {
        // The channels differ, so meters that were swapped or merged would be noticed.
        loud[frame * 2] = 0.5f;
        loud[frame * 2 + 1] = 0.25f;
    }
    std::vector<float> out(loud.size());
    FaderProcess(record, loud.data(), out.data(), 480, 2);
    EXPECT_EQ(520, record.countdown);
    FaderProcess(record, loud.data(), out.data(), 48000, 2);
    EXPECT_EQ(0, record.countdown);
    EXPECT_FLOAT_EQ(0.5f, record.meters[0].peak);
    EXPECT_FLOAT_EQ(0.25f, record.meters[1].peak);
    // rms holds the mean square without the root: 0.5 x 0.5 = 0.25 and 0.25 x 0.25 = 0.0625. The
    // maximum and the tree level below match the louder channel.
    EXPECT_NEAR(0.25f, record.meters[0].rms, 1e-3f);
    EXPECT_NEAR(0.0625f, record.meters[1].rms, 1e-3f);
    EXPECT_FLOAT_EQ(0.5f, record.maxPeak);
    EXPECT_NEAR(0.25f, record.maxRms, 1e-3f);
    EXPECT_NEAR(0.25f, record.treeLevel, 1e-3f);
    // A steady peak set the hold once and has counted down since.
    EXPECT_EQ(record.holdSamples - 48479, record.meters[0].peakHoldCounter);

    // Silence: the peak falls by its decay each frame while the hold keeps the loudest value.
    const std::vector<float> silence(480 * 2, 0.0f);
    FaderProcess(record, silence.data(), out.data(), 480, 2);
    // In silence the decay alone acts, once a frame, hence the power of 480. The hold does not
    // move yet, because its counter still has tens of thousands of frames to go.
    EXPECT_NEAR(0.5 * std::pow(record.peakDecay, 480.0), record.meters[0].peak, 1e-4);
    EXPECT_FLOAT_EQ(0.5f, record.meters[0].peakHold);
    EXPECT_FLOAT_EQ(0.5f, record.maxPeakHold);
    EXPECT_EQ(0, record.countdown);
    EXPECT_LT(record.treeLevel, 0.25f);
}

TEST(MixerSinkUnit, CapturesUntilFullAndMutesWhenAsked)
{
    std::vector<float> captured(6, -1.0f);
    MixerSink sink;
    sink.captureBuffer = captured.data();
    // Capacity counts samples, not frames. Each call below brings 2 stereo frames, or 4 samples,
    // so the second block is stored by half but still passes through whole.
    sink.capacity = 6;
    AudioEffectState state {};
    state.hostData = &sink;
    std::vector<float> in = {1, 2, 3, 4};
    std::vector<float> out(4);
    EXPECT_EQ(0, MixerSinkProcess(&state, in.data(), out.data(), 2, 2, 2));
    EXPECT_EQ(in, out);
    EXPECT_EQ(0, MixerSinkProcess(&state, in.data(), out.data(), 2, 2, 2));
    EXPECT_EQ(in, out);
    EXPECT_EQ((std::vector<float> {1, 2, 3, 4, 1, 2}), captured);
    EXPECT_EQ(6u, sink.written);
    // Muting does not depend on room in the buffer, which has been full since the second block.
    sink.muteOutput = 1;
    EXPECT_EQ(0, MixerSinkProcess(&state, in.data(), out.data(), 2, 2, 2));
    EXPECT_EQ((std::vector<float> {0, 0, 0, 0}), out);
    EXPECT_EQ(6u, sink.written);
}

using AudioMixerEffectsTests = AudioMixerTests;

TEST_F(AudioMixerEffectsTests, ASendCarriesAToneIntoAReceiveOfAnotherGroupAtItsLevel)
{
    // The voice's own output is silenced by its fader; the send taps it before the fader.
    const uint32_t sendLevel = kMixFirstSpare;
    // -6.0206 dB is a linear level of 0.5. The receive stands at index 0 of the list, which is the
    // target the send names.
    AudioMixerConstant c = VoiceAndMusic({-6.0206f}, {Unit(AudioMixerConstant::kEffectReceive, kMusicGroup), Unit(AudioMixerConstant::kEffectSend, kVoiceGroup, 0, sendLevel)});
    c.snapshots[0].values[kMixVoiceVolume] = -80.0f;
    Build(c);
    EXPECT_EQ("Receive", UnitName(runtime->effects[0].dsp));
    EXPECT_EQ("Send", UnitName(runtime->effects[1].dsp));
    // Sharing one buffer is what connects the two units; the send adds to it and the receive reads
    // it.
    EXPECT_EQ(runtime->effects[0].sideChainBuffer, runtime->effects[1].sideChainBuffer);
    ASSERT_NE(nullptr, runtime->effects[0].sideChainBuffer);

    PlayInto(kMixVoiceGUID, plat::audiokit::MakeToneWav(440.0f, 0.5f, kRate, kRate));
    Mix(1024); // the send level ramps up over the first block
    const plat::audiokit::BlockMeasure heard = MeasureBlock(Mix(kRate / 2), 0);
    EXPECT_NEAR(440.0, heard.frequency, 2.0);
    // The tone's peak of 0.5 times the send level of 0.5 is 0.25, and a sine's rms is its peak
    // divided by the square root of 2.
    EXPECT_NEAR(0.25 / std::sqrt(2.0), heard.rms, 3e-3);

    // A send level of -80 dB bypasses the send at once; its ramp resumes where it stood.
    SetExposedParameter(*runtime, 2, -80.0f);
    UpdateAudioMixerRuntime(*runtime, 0.0f);
    bool bypassed = false;
    ASSERT_EQ(plat::audiokit::kOk, runtime->effects[1].dsp->getBypass(&bypassed));
    EXPECT_TRUE(bypassed);
    // Nothing reaches the receive while the send is bypassed, and the voice's direct path is still
    // closed by its -80 dB fader.
    EXPECT_EQ(-1, plat::audiokit::FirstNonZeroFrame(Mix(4096)));
    // SendProcess is what moves this level, so it stays at 0.5 while the unit is bypassed.
    EXPECT_NEAR(0.5f, runtime->effects[1].currentSendLevel, 1e-3f);
    SetExposedParameter(*runtime, 2, 0.0f);
    UpdateAudioMixerRuntime(*runtime, 0.0f);
    // The level climbs from 0.5 to 1 within this block, so the tone's peak grows from 0.25 to 0.5.
    // The upper bound rules out a jump to the new level, the lower one a level that stays put.
    const double rising = MeasureBlock(Mix(1024), 0).rms;
    EXPECT_GT(rising, 0.26 / std::sqrt(2.0));
    EXPECT_LT(rising, 0.49 / std::sqrt(2.0));
    EXPECT_NEAR(1.0f, runtime->effects[1].currentSendLevel, 1e-3f);
    EXPECT_NEAR(0.5 / std::sqrt(2.0), MeasureBlock(Mix(kRate / 2), 0).rms, 5e-3);
}

TEST_F(AudioMixerEffectsTests, DuckingLowersAGroupWhileItsSideChainPlaysWithTheAttackAndReleaseTimes)
{
    // Threshold -20 dB, ratio 2, attack 0.1 s, release 0.3 s, no make-up, no knee, all side chain.
    AudioMixerConstant c = VoiceAndMusic({-20, 2, 0.1f, 0.3f, 0, 0, 1}, {Unit(AudioMixerConstant::kEffectDuckVolume, kMusicGroup, -1, -1, DuckParameters())});
    // The send's target is the ducker itself at index 0, with no receive between them. Without a
    // wet parameter it sends at full level, so a voice of 0.5 arrives as a power of 0.25.
    c.effects.push_back(Unit(AudioMixerConstant::kEffectSend, kVoiceGroup, 0));
    // Closes the voice's own path, so that the output carries the ducked music alone.
    c.snapshots[0].values[kMixVoiceVolume] = -80.0f;
    Build(c);
    ASSERT_EQ("Duck Volume", UnitName(runtime->effects[0].dsp));
    // The mixing below is done in whole blocks, so the spans are rounded to this size.
    unsigned block = 0;
    ASSERT_EQ(plat::audiokit::kOk, manager->GetFMODSystem()->getDSPBufferSize(&block, nullptr));

    PlayInto(kMixMusicGUID, plat::audiokit::MakeConstantWav(0.5f, kRate, kRate));
    // Created paused: the level without ducking has to be measured before the side chain starts.
    plat::audiokit::Channel* voice = PlayInto(kMixVoiceGUID, plat::audiokit::MakeConstantWav(0.5f, kRate, kRate), true);
    const float undisturbed = Mix(block).back();
    ASSERT_NEAR(0.5f, undisturbed, 1e-3f);

    // Power 0.25 in the side chain: the detector closes 99% of the way in attack x rate x 2
    // samples; the gain is x^(1/ratio - 1)/2 of the power over the threshold.
    const double attackFrames = 0.1 * kRate * 2;
    const double releaseFrames = 0.3 * kRate * 2;
    // The expected curve written out: the -20 dB threshold scales power by 100 and ratio 2 gives
    // the exponent -0.25. A settled envelope of 0.25 makes x = 25 and the gain 0.447, about -7 dB.
    auto gainAt = [](double envelope) {
        const double x = envelope * 100.0;
        return x < 1.0 ? 1.0 : std::pow(x, -0.25);
    };
    ASSERT_EQ(plat::audiokit::kOk, voice->setPaused(false));
    // After one and a half attack times 0.01^1.5, or a thousandth, of the gap is left.
    const unsigned attackSpan = static_cast<unsigned>(attackFrames * 1.5);
    const std::vector<float> attack = Mix((attackSpan / block + 1) * block);
    for (unsigned frame : {480u, 960u, 4800u, static_cast<unsigned>(attackFrames)})
    {
        // The closed form of the detector's per-frame steps, starting from an envelope near 0.
        const double envelope = 0.25 * (1.0 - std::pow(0.01, frame / attackFrames));
        EXPECT_NEAR(undisturbed * gainAt(envelope), attack[frame * 2], 0.01 * undisturbed) << "attack frame " << frame;
    }
    Mix(kRate / block * block); // settles at 0.25
    const float ducked = Mix(block).back();
    EXPECT_NEAR(undisturbed * gainAt(0.25), ducked, 0.005f);
    float readings[2] = {};
    AudioEffectState* state = nullptr;
    void* userData = nullptr;
    // The unit's user data is its AudioEffectState, which gives the test the same readings as a
    // direct call.
    ASSERT_EQ(plat::audiokit::kOk, runtime->effects[0].dsp->getUserData(&userData));
    state = static_cast<AudioEffectState*>(userData);
    ASSERT_NE(nullptr, state);
    DuckVolumeGetFloatBuffer(state, "", readings, 2);
    EXPECT_NEAR(10.0 * std::log10(0.25), readings[0], 0.05);
    EXPECT_NEAR(20.0 * std::log10(gainAt(0.25)), readings[1], 0.05);

    ASSERT_EQ(plat::audiokit::kOk, voice->setPaused(true));
    const std::vector<float> release = Mix((static_cast<unsigned>(releaseFrames) / block + 1) * block);
    for (unsigned frame : {960u, 7200u, 14400u})
    {
        // The envelope now falls from 0.25 towards the floor, down to a hundredth over the release
        // time.
        const double envelope = 0.25 * std::pow(0.01, frame / releaseFrames);
        EXPECT_NEAR(undisturbed * gainAt(envelope), release[frame * 2], 0.01 * undisturbed) << "release frame " << frame;
    }
    // Below the threshold again well before the release time is over.
    EXPECT_NEAR(undisturbed, release[static_cast<size_t>(releaseFrames) * 2], 1e-3f);
}

TEST_F(AudioMixerEffectsTests, AnEmbeddedFaderAppliesTheGroupVolumeAtItsPointOfTheChain)
{
    struct Case
    {
        const char* what;
        bool embedded;
        float expected; // voice 0.5 at -6 dB plus what its send carried to the music group
    };
    // The direct path gives 0.5 x 0.5 = 0.25 in both cases. The send carries the full 0.5 when it
    // stands before the fader and 0.25 when it stands after it, which makes 0.75 against 0.5.
    const Case cases[] = {{"the fader after all effects", false, 0.25f + 0.5f}, {"the fader before the send", true, 0.25f + 0.25f}};
    for (const Case& k : cases)
    {
        std::vector<AudioMixerConstant::Effect> effects = {Unit(AudioMixerConstant::kEffectReceive, kMusicGroup)};
        // The order of a group's entries in this list is their order in the chain, so the fader
        // must be added before the send.
        if (k.embedded)
            effects.push_back(Unit(AudioMixerConstant::kEffectEmbeddedFader, kVoiceGroup));
        effects.push_back(Unit(AudioMixerConstant::kEffectSend, kVoiceGroup, 0));
        AudioMixerConstant c = VoiceAndMusic({}, effects);
        c.snapshots[0].values[kMixVoiceVolume] = -6.0206f;
        DestroyAudioMixerRuntime(runtime, manager->GetFMODSystem());
        runtime = nullptr;
        Build(c);
        PlayInto(kMixVoiceGUID, plat::audiokit::MakeConstantWav(0.5f, kRate, kRate));
        Mix(4096);
        EXPECT_NEAR(k.expected, Level(1024), 2e-3f) << k.what;
        // Only one of the two records applies the volume.
        EXPECT_EQ(!k.embedded, (runtime->groupFaders[kVoiceGroup].flags & FaderRecord::kFader) != 0) << k.what;
        EXPECT_EQ(k.embedded, (runtime->embeddedFaders[kVoiceGroup].flags & FaderRecord::kFader) != 0) << k.what;
        if (k.embedded)
        {
            EXPECT_EQ("EmbeddedFader", UnitName(runtime->effects[1].dsp));
        }
        // Released and cleared for each case, so that the next one hears its own sound alone and
        // no released pointer stays in the list.
        for (plat::audiokit::Sound* made : sounds)
            made->release();
        sounds.clear();
    }
}

TEST_F(AudioMixerEffectsTests, EveryGroupEndsInAVUFaderAndTheMasterOneMeters)
{
    Build(VoiceAndMusic({}, {}));
    for (uint32_t g = 0; g < 3; ++g)
    {
        plat::audiokit::DSP* head = nullptr;
        // Index 0 is the unit at the output end of the group, behind all its effects.
        ASSERT_EQ(plat::audiokit::kOk, runtime->groups[g]->getDSP(0, &head));
        EXPECT_EQ(runtime->meterUnits[g], head);
        EXPECT_EQ("VUFader", UnitName(head));
    }
    PlayInto(kMixMusicGUID, plat::audiokit::MakeConstantWav(0.5f, kRate, kRate));
    Mix(kRate);
    EXPECT_NEAR(0.5f, runtime->groupFaders[0].maxPeak, 1e-3f);
    // A mean square again: 0.5 x 0.5 = 0.25.
    EXPECT_NEAR(0.25f, runtime->groupFaders[0].maxRms, 2e-3f);
    EXPECT_EQ(0.0f, runtime->groupFaders[kMusicGroup].maxPeak); // only the master's record meters
}

TEST_F(AudioMixerEffectsTests, ASinkCapturesItsGroupUntilFullAndIsDroppedWhenFinished)
{
    Build(VoiceAndMusic({}, {}));
    PlayInto(kMixMusicGUID, plat::audiokit::MakeConstantWav(0.5f, kRate, kRate));
    // 4800 samples are 2400 stereo frames, so the buffer is full before the level measurement
    // below ends.
    std::vector<float> captured(4800, 0.0f);
    auto sink = std::make_unique<MixerSink>();
    sink->group = kMixMusicGUID;
    sink->captureBuffer = captured.data();
    sink->capacity = static_cast<uint32_t>(captured.size());
    // A plain pointer kept for the checks, since the runtime takes ownership next. It is valid
    // until the sink is dropped from runtime->sinks and must not be used after that.
    MixerSink* tap = sink.get();
    runtime->sinks.push_back(std::move(sink));
    UpdateMixerSinks(*runtime, manager->GetFMODSystem());
    ASSERT_NE(nullptr, tap->dsp);
    EXPECT_EQ("Mixer", UnitName(tap->dsp));

    EXPECT_NEAR(0.5f, Level(4800), 1e-3f);
    EXPECT_EQ(4800u, tap->written);
    EXPECT_NEAR(0.5f, captured.front(), 1e-3f);
    EXPECT_NEAR(0.5f, captured.back(), 1e-3f);
    tap->muteOutput = 1;
    EXPECT_EQ(-1, plat::audiokit::FirstNonZeroFrame(Mix(1024)));

    // A null buffer marks the sink as finished. The next update removes it, and its muting goes
    // with it, so the group is audible again.
    tap->captureBuffer = nullptr;
    UpdateMixerSinks(*runtime, manager->GetFMODSystem());
    EXPECT_TRUE(runtime->sinks.empty());
    EXPECT_NEAR(0.5f, Level(1024), 1e-3f);
}

TEST_F(AudioMixerEffectsTests, APlugInSideChainTargetHearsWhatASendFeedsIt)
{
    // Static, because the process callback is a plain function pointer and its lambda cannot
    // capture.
    static float s_Heard = 0;
    static AudioEffectDefinition s_Listener = [] {
        AudioEffectDefinition d {};
        d.structSize = kAudioEffectDefinitionSize;
        d.parameterStructSize = kAudioEffectParameterDefinitionSize;
        d.flags = kAudioEffectFlagUsesSideData;
        std::snprintf(d.name, sizeof(d.name), "%s", "Side Listener");
        d.process = [](AudioEffectState* state, float* in, float* out, unsigned length, int, int outChannels) {
            const float* side = static_cast<const float*>(state->sideData);
            // -1 tells a call without side data apart from the initial 0, which would mean that
            // the callback never ran or heard silence.
            s_Heard = side != nullptr ? side[0] : -1.0f;
            std::memcpy(out, in, sizeof(float) * length * outChannels);
            return 0;
        };
        return d;
    }();
    auto library = [](AudioEffectDefinition*** definitions) {
        // Static, because the caller keeps using the array after the lambda has returned; the
        // return value is the number of entries.
        static AudioEffectDefinition* offered[] = {&s_Listener};
        *definitions = offered;
        return 1;
    };
    // Registered before Build, so that the runtime can find the plug-in by the name given in
    // pluginEffectNames.
    RegisterAudioPluginLibrary(library);
    AudioMixerConstant c = VoiceAndMusic({}, {Unit(AudioMixerConstant::kFirstPluginEffect, kMusicGroup), Unit(AudioMixerConstant::kEffectSend, kVoiceGroup, 0)});
    c.pluginEffectNames = {"Side Listener"};
    c.sideChainBufferCount = 0; // counted from the effects whatever the block says
    Build(c);
    ASSERT_NE(nullptr, runtime->effects[1].dsp);
    PlayInto(kMixVoiceGUID, plat::audiokit::MakeConstantWav(0.5f, kRate, kRate));
    Mix(4096);
    EXPECT_NEAR(0.5f, s_Heard, 1e-3f);
    UnregisterAudioPluginLibrary(library);
}

TEST_F(AudioMixerEffectsTests, ANonFiniteEffectParameterIsNotReported)
{
    Build(VoiceAndMusic({5000}, {Unit(plat::audiokit::kDspTypeLowPass, kMusicGroup, -1, -1, {kMixFirstSpare})}));
    static int s_Lines = 0;
    // Reset on each run, since a static keeps its count when the test is repeated in one process.
    s_Lines = 0;
    SetConsoleHook([](int, const char*, va_list) {
        ++s_Lines;
        return 0;
    });
    SetExposedParameter(*runtime, 2, std::nanf(""));
    UpdateAudioMixerRuntime(*runtime, 0.0f);
    // Removed before the check, so that later console output is not counted.
    SetConsoleHook(nullptr);
    EXPECT_EQ(0, s_Lines);
}

TEST_F(AudioMixerEffectsTests, AnIdleMixerSuspendsASecondAfterItLastPlayedOnlyWhenAllowed)
{
    // Both settings run through the same steps; wherever suspension matters, the expected value
    // depends on enableSuspend.
    for (const bool enableSuspend : {true, false})
    {
        DestroyAudioMixerRuntime(runtime, manager->GetFMODSystem());
        const std::vector<uint8_t> block = WriteAudioMixerConstant(VoiceAndMusic({}, {}));
        ASSERT_TRUE(ReadAudioMixerConstant(block.data(), block.size(), constant, nullptr));
        runtime = CreateAudioMixerRuntime(constant, manager->GetFMODSystem(), 0, enableSuspend);
        ASSERT_NE(nullptr, runtime);
        ConnectRuntimeOutput(*runtime, manager->GetChannelGroup_FX_UseVolume());
        plat::audiokit::DSP* head = nullptr;
        ASSERT_EQ(plat::audiokit::kOk, runtime->groups[0]->getDSPHead(&head));
        // A failed query leaves the value false and so reads as inactive.
        auto active = [&] {
            bool value = false;
            head->getActive(&value);
            return value;
        };
        // Nothing played into the new mixer yet.
        EXPECT_EQ(!enableSuspend, active()) << enableSuspend;
        // -1 marks a mixer that starts suspended, while 0 is a count that has run out.
        EXPECT_EQ(enableSuspend ? -1 : 0, runtime->groupFaders[0].countdown) << enableSuspend;

        plat::audiokit::Channel* channel = PlayInto(kMixMusicGUID, plat::audiokit::MakeConstantWav(0.5f, kRate, kRate));
        const float suspendLevel = MixerSuspendLevel(-60.0f, enableSuspend);
        UpdateAudioMixerRuntime(*runtime, 0.0f, suspendLevel);
        EXPECT_TRUE(active()) << enableSuspend;
        UpdateAudioMixerRuntime(*runtime, 0.0f, suspendLevel);
        // The updates have set the count to kRate frames, one second of sound; it runs down as the
        // mixer renders.
        EXPECT_EQ(kRate, runtime->groupFaders[0].countdown) << enableSuspend;
        EXPECT_NEAR(0.5f, Level(1024), 1e-3f) << enableSuspend;

        ASSERT_EQ(plat::audiokit::kOk, channel->stop());
        // Half a second uses up part of the count, so the mixer has to be still awake. The full
        // second mixed after that is enough to run it out.
        Mix(kRate / 2);
        UpdateAudioMixerRuntime(*runtime, 0.0f, suspendLevel);
        EXPECT_TRUE(active()) << "half a second after it played, " << enableSuspend;
        Mix(kRate);
        UpdateAudioMixerRuntime(*runtime, 0.0f, suspendLevel);
        EXPECT_EQ(!enableSuspend, active()) << enableSuspend;

        // A source routed to it wakes it at the next update.
        channel = PlayInto(kMixMusicGUID, plat::audiokit::MakeConstantWav(0.5f, kRate, kRate));
        UpdateAudioMixerRuntime(*runtime, 0.0f, suspendLevel);
        EXPECT_TRUE(active()) << enableSuspend;
        EXPECT_NEAR(0.5f, Level(1024), 1e-3f) << enableSuspend;
        // Stopped here so that no channel goes on playing into a runtime that the next pass
        // destroys.
        ASSERT_EQ(plat::audiokit::kOk, channel->stop());
    }
}
