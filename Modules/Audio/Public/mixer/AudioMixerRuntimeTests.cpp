// The mixer runtime over the kit with the manual output: groups route and scale what plays
// into them, snapshots move the parameters, solo and mute re-route, effects filter.
#include "Modules/Audio/Public/AudioPluginHost.h"
#include "Modules/Audio/Public/AudioTesting.h"
#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"
#include "Modules/Audio/Public/mixer/AudioMixerTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <cmath>
#include <functional>
#include <limits>

using plat::audiokit::MeasureBlock;

namespace
{
// Parameters: 0 master volume, 1 master pitch, 2 music volume, 3 music pitch, 4 effects volume,
// 5 effects pitch, 6 a spare one for effect parameters.
constexpr uint32_t kMusicVolume = 2;
// Both snapshots start it at 0. One test binds it to a filter's parameter, another to an effect's
// wet level in dB, so no group's volume or pitch moves with it.
constexpr uint32_t kSpare = 6;
const std::array<uint32_t, 4> kMasterGUID = {1, 0, 0, 0};
const std::array<uint32_t, 4> kMusicGUID = {2, 0, 0, 0};
const std::array<uint32_t, 4> kEffectsGUID = {3, 0, 0, 0};

// Builds the valid mixer that the tests alter before Build: a master with two child groups, two
// snapshots and one exposed parameter. Effects are left out, so a test that needs one adds its
// own.
AudioMixerConstant ThreeGroupMixer()
{
    AudioMixerConstant c;
    // Each entry starts with the parent's index (-1 for the master), then the volume and pitch
    // parameters. Groups, GUIDs and names are matched by position, so a group added here needs an
    // entry in all three lists.
    c.groups = {{-1, 0, 1, false, false, false}, {0, 2, 3, false, false, false}, {0, 4, 5, false, false, false}};
    c.groupGUIDs = {kMasterGUID, kMusicGUID, kEffectsGUID};
    c.groupNames = {"Master", "Music", "Effects"};
    AudioMixerConstant::Snapshot loud;
    // One value per parameter index, seven in all: volumes are in dB, so 0 passes the signal
    // unchanged, and pitches are factors, so 1 is neutral.
    loud.values = {0, 1, 0, 1, 0, 1, 0};
    AudioMixerConstant::Snapshot quiet;
    // Only the music volume differs from the first snapshot: -6.0206 dB is a gain of 10^(-6.0206 /
    // 20) = 0.5.
    quiet.values = {0, 1, -6.0206f, 1, 0, 1, 0};
    c.snapshots = {loud, quiet};
    // Exposed index 0 therefore means parameter 2, the music volume. The calls below that pass 0
    // do not touch parameter 0, the master volume.
    c.exposedParameters = {kMusicVolume};
    return c;
}
}

using AudioMixerRuntimeTests = AudioMixerTests;

TEST_F(AudioMixerRuntimeTests, AGroupPassesWhatPlaysIntoItAtItsVolume)
{
    Build(ThreeGroupMixer());
    PlayInto(kMusicGUID, plat::audiokit::MakeConstantWav(0.5f, kRate, kRate));
    EXPECT_NEAR(0.5f, Level(), 1e-3);
    SetExposedParameter(*runtime, 0, -6.0206f);
    // An override reaches the fader through an update. Zero elapsed time is enough, as no
    // transition has to advance. The gain is then 0.5, so 0.5 becomes 0.25.
    UpdateAudioMixerRuntime(*runtime, 0.0f);
    Mix(480); // the fader ramps over one block
    EXPECT_NEAR(0.25f, Level(), 2e-3);
    SetExposedParameter(*runtime, 0, -80.0f);
    UpdateAudioMixerRuntime(*runtime, 0.0f);
    Mix(480);
    EXPECT_NEAR(0.0f, Level(), 1e-6);
    // With the override gone, the parameter falls back to the starting snapshot's 0 dB, and the
    // level returns to 0.5.
    SetExposedParameter(*runtime, 0, -std::numeric_limits<float>::infinity());
    UpdateAudioMixerRuntime(*runtime, 0.0f);
    Mix(480);
    EXPECT_NEAR(0.5f, Level(), 1e-3);
}

TEST_F(AudioMixerRuntimeTests, ASnapshotTransitionMovesTheVolumeAlongItsCurve)
{
    Build(ThreeGroupMixer());
    PlayInto(kMusicGUID, plat::audiokit::MakeConstantWav(0.5f, kRate, kRate));
    TransitionToSnapshot(*runtime, 1, 1.0f);
    UpdateAudioMixerRuntime(*runtime, 0.5f); // halfway in dB: -3 dB
    Mix(480);
    EXPECT_NEAR(0.5f * 0.7071f, Level(), 3e-3);
    // The two half-second steps add up to the full second, so the volume lands on the snapshot's
    // -6.0206 dB and 0.5 x 0.5 = 0.25.
    UpdateAudioMixerRuntime(*runtime, 0.5f);
    Mix(480);
    EXPECT_NEAR(0.25f, Level(), 2e-3);
}

TEST_F(AudioMixerRuntimeTests, ACustomTargetIsReachedLinearlyAndASnapshotTakesOverAgain)
{
    Build(ThreeGroupMixer());
    PlayInto(kMusicGUID, plat::audiokit::MakeConstantWav(0.5f, kRate, kRate));
    // Starting from the first snapshot's values gives every parameter a target and leaves the
    // music volume as the only one that moves.
    std::vector<float> target = constant.snapshots[0].values;
    // -12.0412 dB is a gain of 0.25, so the level should end at 0.5 x 0.25 = 0.125. Halfway,
    // -6.0206 dB gives 0.25.
    target[kMusicVolume] = -12.0412f;
    TransitionToCustomTarget(*runtime, target, 2.0f);
    UpdateAudioMixerRuntime(*runtime, 1.0f); // linear in dB, whatever the snapshots' types
    EXPECT_FLOAT_EQ(-6.0206f, GetExposedParameter(*runtime, 0));
    Mix(480);
    EXPECT_NEAR(0.25f, Level(), 2e-3);
    UpdateAudioMixerRuntime(*runtime, 1.0f);
    Mix(480);
    EXPECT_NEAR(0.125f, Level(), 2e-3);

    // A target without a value for every parameter is refused.
    TransitionToCustomTarget(*runtime, {0.0f}, 0.0f);
    // Were the one-value target taken, its zero duration would make it show at this update. The
    // value staying at -12.0412 dB shows that the earlier target is still in force.
    UpdateAudioMixerRuntime(*runtime, 0.0f);
    EXPECT_NEAR(-12.0412f, GetExposedParameter(*runtime, 0), 1e-4);

    TransitionToSnapshot(*runtime, 0, 0.0f);
    UpdateAudioMixerRuntime(*runtime, 0.0f);
    Mix(480);
    EXPECT_NEAR(0.5f, Level(), 2e-3);
    // The getter reports an override at once, without an update in between; only the sound has to
    // wait for one.
    SetExposedParameter(*runtime, 0, -3.0f);
    EXPECT_FLOAT_EQ(-3.0f, GetExposedParameter(*runtime, 0));
}

TEST_F(AudioMixerRuntimeTests, TransitionTypesShapeTheWayBetweenTwoValues)
{
    struct Case
    {
        uint32_t type;
        float t;
        float expected;
    };
    // With a = 0 and b = 10: type 0 is linear (0.25 gives 2.5), type 1 stops at b when t passes 1,
    // type 2 fits t squared (0.5 gives 2.5) and type 3 the square root (0.25 gives 5). Type 4
    // jumps to b as soon as t leaves 0, type 5 holds a until t reaches 1, and the unknown type 9
    // gives 0.
    const Case cases[] = {{0, 0.25f, 2.5f}, {1, 0.5f, 5.0f}, {1, 2.0f, 10.0f}, {2, 0.5f, 2.5f}, {3, 0.25f, 5.0f}, {4, 0.0f, 0.0f}, {4, 1e-6f, 10.0f}, {5, 0.99f, 0.0f},
        {5, 1.0f, 10.0f}, {9, 0.5f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, MixerTransitionValue(c.type, 0.0f, 10.0f, c.t), 1e-4) << "type " << c.type << " at " << c.t;
    // Equal ends return their value even for an unknown type, so a parameter that does not change
    // between snapshots is not pulled to 0.
    EXPECT_EQ(3.0f, MixerTransitionValue(9, 3.0f, 3.0f, 0.5f));
    EXPECT_EQ(0.0f, MixerDecibelsToGain(-80.0f));
    // The cut to silence is a step at -80 dB: just above it the gain is still about 0.0001, not 0.
    EXPECT_GT(MixerDecibelsToGain(-79.9f), 0.0f);
    EXPECT_NEAR(1.0f, MixerDecibelsToGain(0.0f), 1e-3);
}

TEST_F(AudioMixerRuntimeTests, SoloAndMuteSendTheOtherGroupsToTheMuteGroup)
{
    AudioMixerConstant c = ThreeGroupMixer();
    c.groups[1].solo = true;
    Build(c);
    ApplyRuntimeMuteSolo(*runtime);
    EXPECT_EQ(runtime->groups[1], GetRuntimeGroupChannelGroup(*runtime, kMusicGUID));
    EXPECT_EQ(runtime->muteGroup, GetRuntimeGroupChannelGroup(*runtime, kEffectsGUID));
    EXPECT_EQ(runtime->muteGroup, GetRuntimeGroupChannelGroup(*runtime, kMasterGUID));
    EXPECT_EQ(nullptr, GetRuntimeGroupChannelGroup(*runtime, {9, 9, 9, 9}));

    // The solo flag has to go first, since any solo decides the muting by itself. The runtime
    // reads the flags from this constant, so an edit followed by ApplyRuntimeMuteSolo takes effect
    // without a rebuild.
    constant.groups[1].solo = false;
    constant.groups[0].mute = true;
    ApplyRuntimeMuteSolo(*runtime);
    // Music has no mute flag of its own; it is muted because its parent, the master, is.
    EXPECT_EQ(runtime->muteGroup, GetRuntimeGroupChannelGroup(*runtime, kMusicGUID));
    PlayInto(kMusicGUID, plat::audiokit::MakeConstantWav(0.5f, kRate, kRate));
    EXPECT_EQ(0.0f, Level());
}

TEST_F(AudioMixerRuntimeTests, AKitEffectOnAGroupFiltersItWithItsSnapshotParameters)
{
    AudioMixerConstant c = ThreeGroupMixer();
    AudioMixerConstant::Effect lowPass;
    lowPass.type = plat::audiokit::kDspTypeLowPass;
    lowPass.group = 1;
    // The list holds mixer parameter indexes, not values: the filter takes its setting from
    // parameter 6, which lets a snapshot change it.
    lowPass.parameters = {kSpare};
    c.effects = {lowPass};
    c.snapshots[0].values[kSpare] = 22000.0f;
    c.snapshots[1].values[kSpare] = 300.0f;
    // Undoes this snapshot's -6 dB on the music group, so that any drop in level comes from the
    // filter alone.
    c.snapshots[1].values[kMusicVolume] = 0.0f;
    Build(c);
    // The 6000 Hz tone lies well below the first snapshot's 22000 and well above the second's 300.
    // Unfiltered, a sine of amplitude 0.5 has an RMS of about 0.354, hence the bound of 0.3 for
    // the open filter.
    PlayInto(kMusicGUID, plat::audiokit::MakeToneWav(6000.0f, 0.5f, kRate, kRate));
    const double open = MeasureBlock(Mix(kRate / 10), 0).rms;
    TransitionToSnapshot(*runtime, 1, 0.0f);
    UpdateAudioMixerRuntime(*runtime, 0.0f);
    // This block is thrown away so that the measurement after it does not include the filter's
    // change from one setting to the other.
    Mix(kRate / 20);
    const double closed = MeasureBlock(Mix(kRate / 10), 0).rms;
    EXPECT_GT(open, 0.3);
    EXPECT_LT(closed, open * 0.2);
}

TEST_F(AudioMixerRuntimeTests, EffectsThatCannotBeMadeSayWhyOrNothingAsTheyShould)
{
    AudioMixerConstant c = ThreeGroupMixer();
    AudioMixerConstant::Effect send;
    send.type = AudioMixerConstant::kEffectSend;
    AudioMixerConstant::Effect plugin;
    plugin.type = AudioMixerConstant::kFirstPluginEffect;
    c.effects = {send, plugin};
    c.pluginEffectNames = {"Granulator"};
    // The capture has to exist before Build, because the message is printed while the effects are
    // being made.
    ScopedLogCapture log;
    Build(c);
    // Only the plug-in effect reports a failure; the send, which is given no target here, stays
    // silent. The assertion also stops the test before it would read the first message of an empty
    // list.
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ("Audio effect Granulator could not be found. Check that the project contains the correct native audio plugin libraries and that the importer "
              "settings are set up correctly.",
        log.Messages()[0]);
    // An effect that could not be made keeps its slot with a null unit, so runtime indexes still
    // match those of the constant.
    EXPECT_EQ(nullptr, runtime->effects[0].dsp);
    EXPECT_EQ(nullptr, runtime->effects[1].dsp);
}

namespace
{
// A plug-in library offering one effect that halves its input.
int HalveProcess(AudioEffectState*, float* in, float* out, unsigned length, int, int outChannels)
{
    // Length counts frames, so the loop covers length x channels interleaved samples. It reads one
    // input sample per output sample and so relies on both sides having the same channel count.
    for (size_t i = 0; i < static_cast<size_t>(length) * outChannels; ++i)
        out[i] = in[i] * 0.5f;
    return 0;
}

AudioEffectDefinition g_Halver = [] {
    // Zero-initialised, so every callback except process stays null.
    AudioEffectDefinition d {};
    d.structSize = kAudioEffectDefinitionSize;
    d.parameterStructSize = kAudioEffectParameterDefinitionSize;
    // The mixer finds the effect by this name, so it must equal the entry in pluginEffectNames.
    std::snprintf(d.name, sizeof(d.name), "%s", "Granulator");
    d.process = &HalveProcess;
    return d;
}();

int HalverLibrary(AudioEffectDefinition*** definitions)
{
    // Static, because the caller receives a pointer to this array and may use it after the
    // function has returned. The return value is the number of definitions in it.
    static AudioEffectDefinition* offered[] = {&g_Halver};
    *definitions = offered;
    return 1;
}
} // namespace

TEST_F(AudioMixerRuntimeTests, APlugInEffectNamedByTheMixerRunsInItsGroup)
{
    // Registration comes before Build, which looks the effect up by name.
    RegisterAudioPluginLibrary(&HalverLibrary);
    AudioMixerConstant c = ThreeGroupMixer();
    AudioMixerConstant::Effect plugin;
    plugin.type = AudioMixerConstant::kFirstPluginEffect;
    plugin.group = 1;
    c.effects = {plugin};
    c.pluginEffectNames = {"Granulator"};
    ScopedLogCapture log;
    Build(c);
    EXPECT_EQ(0u, log.Count());
    EXPECT_NE(nullptr, runtime->effects[0].dsp);
    PlayInto(kMusicGUID, plat::audiokit::MakeConstantWav(0.5f, kRate, kRate));
    EXPECT_NEAR(0.25f, Level(), 1e-3);

    // A muted group tells its plug-in effects through their state.
    void* data = nullptr;
    ASSERT_EQ(plat::audiokit::kOk, runtime->effects[0].dsp->getUserData(&data));
    // A reference to the live state, not a copy, so the checks below see each flag change without
    // fetching it again.
    const AudioEffectState& state = *static_cast<AudioEffectState*>(data);
    EXPECT_EQ(0u, state.flags & kAudioEffectStateMuted);
    constant.groups[0].mute = true;
    ApplyRuntimeMuteSolo(*runtime);
    EXPECT_EQ(kAudioEffectStateMuted, state.flags & kAudioEffectStateMuted);
    Mix(480); // the host keeps the flag while it refreshes the running bits
    EXPECT_EQ(kAudioEffectStateMuted, state.flags & kAudioEffectStateMuted);
    constant.groups[0].mute = false;
    ApplyRuntimeMuteSolo(*runtime);
    EXPECT_EQ(0u, state.flags & kAudioEffectStateMuted);
    // Leaving the library registered would let the test that expects Granulator to be missing find
    // it.
    UnregisterAudioPluginLibrary(&HalverLibrary);
}

TEST_F(AudioMixerRuntimeTests, AnEffectWithAWetLevelRunsBesideADirectPath)
{
    RegisterAudioPluginLibrary(&HalverLibrary);
    AudioMixerConstant c = ThreeGroupMixer();
    AudioMixerConstant::Effect plugin;
    plugin.type = AudioMixerConstant::kFirstPluginEffect;
    plugin.group = 1;
    plugin.wetParameter = static_cast<int32_t>(kSpare);
    c.effects = {plugin};
    c.pluginEffectNames = {"Granulator"};
    // Replaces the list from ThreeGroupMixer, so exposed index 0 is now the wet level instead of
    // the music volume.
    c.exposedParameters = {kSpare};
    Build(c);
    ASSERT_NE(nullptr, runtime->effects[0].wetConnection);
    ASSERT_NE(nullptr, runtime->effects[0].dryConnection);
    PlayInto(kMusicGUID, plat::audiokit::MakeConstantWav(0.5f, kRate, kRate));
    struct Case
    {
        float wetDecibels;
        float expected; // wet x (0.5 halved) + (1 - wet) x 0.5
    };
    // For -12.0412 dB the wet gain is 0.25: 0.25 x 0.25 + 0.75 x 0.5 = 0.0625 + 0.375 = 0.4375. At
    // -80 dB the wet part is 0 and the direct path alone gives 0.5.
    const Case cases[] = {{0.0f, 0.25f}, {-6.0206f, 0.375f}, {-80.0f, 0.5f}, {-12.0412f, 0.4375f}};
    for (const Case& k : cases)
    {
        SetExposedParameter(*runtime, 0, k.wetDecibels);
        UpdateAudioMixerRuntime(*runtime, 0.0f);
        EXPECT_NEAR(k.expected, Level(), 1e-3) << k.wetDecibels << " dB";
    }
    UnregisterAudioPluginLibrary(&HalverLibrary);
}

TEST(AudioMixerConstant, BlocksThatBreakTheirOwnRulesAreRefused)
{
    struct Case
    {
        const char* what;
        std::function<void(AudioMixerConstant&)> damage;
    };
    const Case cases[] = {
        {"a second master", [](AudioMixerConstant& c) { c.groups[1].parent = -1; }},
        {"a parent outside", [](AudioMixerConstant& c) { c.groups[1].parent = 7; }},
        {"its own parent", [](AudioMixerConstant& c) { c.groups[2].parent = 2; }},
        {"a cycle", [](AudioMixerConstant& c) {
             // Both parents are in range and neither group is its own parent, so the rules tested
             // by the cases above do not cover this one.
             c.groups[1].parent = 2;
             c.groups[2].parent = 1;
         }},
        {"a volume parameter outside", [](AudioMixerConstant& c) { c.groups[1].volumeParameter = 70; }},
        {"a short snapshot", [](AudioMixerConstant& c) { c.snapshots[1].values.pop_back(); }},
        {"an override outside", [](AudioMixerConstant& c) {
             // Type and parameter lists stay equally long, which leaves the index 99 as the only
             // thing wrong.
             c.snapshots[1].overrideTypes = {0};
             c.snapshots[1].overrideParameters = {99};
         }},
        {"an exposed parameter outside", [](AudioMixerConstant& c) { c.exposedParameters = {99}; }},
        {"an effect of type 0", [](AudioMixerConstant& c) { c.effects = {AudioMixerConstant::Effect {0, 0, -1, -1, -1, false, {}}}; }},
        {"an effect in no group", [](AudioMixerConstant& c) { c.effects = {AudioMixerConstant::Effect {3, 5, -1, -1, -1, false, {}}}; }},
        {"a send to no effect", [](AudioMixerConstant& c) { c.effects = {AudioMixerConstant::Effect {-3, 0, 4, -1, -1, false, {}}}; }},
        {"an effect parameter outside", [](AudioMixerConstant& c) { c.effects = {AudioMixerConstant::Effect {3, 0, -1, -1, -1, false, {40}}}; }},
        {"no snapshot", [](AudioMixerConstant& c) { c.snapshots.clear(); }},
    };
    AudioMixerConstant read;
    const std::vector<uint8_t> good = WriteAudioMixerConstant(ThreeGroupMixer());
    // The undamaged block must read first; otherwise the refusals below could come from something
    // other than the damage. A null error pointer is accepted.
    ASSERT_TRUE(ReadAudioMixerConstant(good.data(), good.size(), read, nullptr));
    EXPECT_EQ(3u, read.groups.size());
    EXPECT_EQ("Effects", read.groupNames[2]);
    EXPECT_EQ(7u, read.ParameterCount());
    EXPECT_FLOAT_EQ(-6.0206f, read.snapshots[1].values[kMusicVolume]);
    EXPECT_EQ(1, read.FindGroupIndex(kMusicGUID));
    for (const Case& c : cases)
    {
        // Each case damages a fresh copy, so exactly one rule is broken at a time.
        AudioMixerConstant damaged = ThreeGroupMixer();
        c.damage(damaged);
        const std::vector<uint8_t> block = WriteAudioMixerConstant(damaged);
        // Declared inside the loop, so a message left by an earlier case cannot satisfy the check
        // for this one.
        std::string error;
        EXPECT_FALSE(ReadAudioMixerConstant(block.data(), block.size(), read, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Covers an empty block, one cut near its start, one cut in half and one that lacks only its
    // last byte.
    for (size_t cut : {size_t {0}, size_t {40}, good.size() / 2, good.size() - 1})
        EXPECT_FALSE(ReadAudioMixerConstant(good.data(), cut, read, nullptr)) << "cut at " << cut;
}
