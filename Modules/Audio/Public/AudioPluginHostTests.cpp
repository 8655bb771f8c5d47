/*
 * Exercises the plug-in host end to end: a fake library offers effect definitions, the audio
 * manager turns them into records, and mixed audio is measured to see what the running instances
 * did. Tests steer TestLibrary by filling g_Offered and then look records up through Find, which
 * brings the registry up to date. The callbacks are plain functions, so they report through
 * globals. Later tests reach spatializers and ambisonic decoders through AudioSource and its
 * channel. Where a level is checked after a change, a mix is often thrown away first, because a
 * block queued earlier still carries the old level.
 */
#include "Modules/Audio/Public/AudioPluginHost.h"
#include "Modules/Audio/Public/AudioTesting.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using plat::audiokit::DSP;
using plat::audiokit::kOk;
using plat::audiokit::MeasureBlock;

namespace
{
// A plug-in library of our own: a gain effect with two parameters, the same effect as a
// spatializer, and whatever the test adds.
struct GainData
{
    // Both factors start at 1, so a fresh instance passes its input through and does not disturb
    // the measured level.
    float gain = 1.0f;
    float trim = 1.0f;
};

int g_Creates = 0;
int g_Releases = 0;
int g_Processed = 0;
// The host deletes this state when the unit is released, so it may be read only while that
// instance lives.
AudioEffectState* g_LastCreated = nullptr;

int GainCreate(AudioEffectState* state)
{
    ++g_Creates;
    g_LastCreated = state;
    // Owned by the instance; GainRelease deletes it. A test that replaces create with a callback
    // of its own must not rely on effectData being set.
    state->effectData = new GainData();
    return 0;
}

int GainRelease(AudioEffectState* state)
{
    ++g_Releases;
    delete static_cast<GainData*>(state->effectData);
    return 0;
}

int GainProcess(AudioEffectState* state, float* in, float* out, unsigned length, int inChannels, int outChannels)
{
    // The loop reads one input sample for each output sample, so differing channel counts are
    // refused before anything is written.
    if (inChannels != outChannels)
        return 1;
    ++g_Processed;
    const GainData& data = *static_cast<GainData*>(state->effectData);
    for (size_t i = 0; i < static_cast<size_t>(length) * outChannels; ++i)
        out[i] = in[i] * data.gain * data.trim;
    return 0;
}

int GainSet(AudioEffectState* state, int index, float value)
{
    GainData& data = *static_cast<GainData*>(state->effectData);
    // Index 0 is gain and 1 is trim, in the order of g_GainParameters. Any other index is answered
    // with a failure.
    if (index == 0)
        data.gain = value;
    else if (index == 1)
        data.trim = value;
    else
        return 1;
    return 0;
}

int GainGet(AudioEffectState* state, int index, float* value, char*)
{
    const GainData& data = *static_cast<GainData*>(state->effectData);
    if (index > 1)
        return 1;
    *value = index == 0 ? data.gain : data.trim;
    return 0;
}

int FixedQuarterAttenuation(AudioEffectState*, float, float, float* attenuationOut)
{
    *attenuationOut = 0.25f;
    return 0;
}

// A decoder that attenuates by distance itself, through the record it is given.
int DecoderCreate(AudioEffectState* state)
{
    // Only for instances whose host data really is an AudioAmbisonicData, as when a source plays
    // an ambisonic clip. A test that passes other host data must keep plain GainCreate, which does
    // not look at it.
    static_cast<AudioAmbisonicData*>(state->hostData)->distanceAttenuationCallback = &FixedQuarterAttenuation;
    return GainCreate(state);
}

// The fields run name, unit, description, minimum, maximum, default, display scale, display
// exponent. The defaults match the initial values in GainData.
AudioEffectParameterDefinition g_GainParameters[2] = {
    {"Gain", "dB", "Level of the output", 0.0f, 4.0f, 1.0f, 1.0f, 1.0f},
    {"Trim", "x", "Fine level", 0.0f, 2.0f, 1.0f, 1.0f, 1.0f},
};

AudioEffectDefinition MakeGain(const char* name, uint64_t flags)
{
    // Zero-initialised, so reset, setPosition and getFloatBuffer stay null unless a test fills
    // them in. Tests start from this valid definition and change only the fields they are about.
    AudioEffectDefinition definition {};
    definition.structSize = kAudioEffectDefinitionSize;
    definition.parameterStructSize = kAudioEffectParameterDefinitionSize;
    definition.numParameters = 2;
    definition.flags = flags;
    std::snprintf(definition.name, sizeof(definition.name), "%s", name);
    definition.create = &GainCreate;
    definition.release = &GainRelease;
    definition.process = &GainProcess;
    definition.parameterDefinitions = g_GainParameters;
    definition.setFloatParameter = &GainSet;
    definition.getFloatParameter = &GainGet;
    return definition;
}

// Holds pointers, often to definitions local to a test body. They must outlive each poll made
// while they are listed here.
std::vector<AudioEffectDefinition*> g_Offered;

int g_Polls = 0;
int TestLibrary(AudioEffectDefinition*** definitions)
{
    // Lets a test tell a fresh lookup from a remembered answer.
    ++g_Polls;
    *definitions = g_Offered.data();
    return static_cast<int>(g_Offered.size());
}

std::vector<std::string> Names(AudioEffectRecord** records, unsigned count)
{
    std::vector<std::string> names;
    for (unsigned i = 0; i < count; ++i)
        names.push_back(records[i]->name);
    return names;
}
} // namespace

class AudioPluginHostTests : public AudioTests
{
protected:
    void SetUp() override
    {
        AudioTests::SetUp();
        g_Creates = g_Releases = g_Processed = g_Polls = 0;
        g_LastCreated = nullptr;
        gain = MakeGain("Test Gain", 0);
        // The same callbacks as the gain; only the flag makes the host allocate spatializer data
        // for it.
        spatializer = MakeGain("Test Spatializer", kAudioEffectFlagSpatializer);
        g_Offered = {&gain, &spatializer};
        RegisterAudioPluginLibrary(&TestLibrary);
    }

    void TearDown() override
    {
        // Unregistered before the base class tears down: definitions local to the test body are
        // gone by now, and a poll would read them through g_Offered.
        UnregisterAudioPluginLibrary(&TestLibrary);
        g_Offered.clear();
        AudioTests::TearDown();
    }

    // Polls the library through the manager, so a change to g_Offered takes effect with the next
    // Find. Null means the name is not offered or its definition was refused.
    AudioEffectRecord* Find(const char* name)
    {
        unsigned count = 0;
        AudioEffectRecord** records = manager->GetEffectPlugins(&count);
        for (unsigned i = 0; i < count; ++i)
            if (records[i]->name == name)
                return records[i];
        return nullptr;
    }

    // The unit at the head of the master group, a 2D constant playing through it.
    DSP* PlayThrough(AudioEffectRecord* record)
    {
        DSP* dsp = CreateEffectInstance(record, manager->GetFMODSystem(), nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(nullptr, dsp);
        plat::audiokit::ChannelGroup* master = nullptr;
        EXPECT_EQ(kOk, manager->GetFMODSystem()->getMasterChannelGroup(&master));
        EXPECT_EQ(kOk, master->addDSP(dsp, 0));
        return dsp;
    }

    // Each call moves the mix on by 4800 frames. That is why a call with its result dropped is
    // enough to get past audio mixed before a change.
    double MixedLevel() { return MeasureBlock(Mix(4800), 0).rms; }

    // A constant source playing two units from the listener, where the logarithmic roll-off
    // gives 0.5.
    AudioSource& PlayConstantTwoUnitsAway()
    {
        ListenerAt(Vector3f(0, 0, 2));
        ConstantClip(0.5f);
        AudioSource& source = SourceAt(Vector3f(0, 0, 0), *clips.back());
        source.Play();
        manager->Update();
        return source;
    }

    AudioEffectDefinition gain {};
    AudioEffectDefinition spatializer {};
};

TEST_F(AudioPluginHostTests, OfferedDefinitionsBecomeRecordsWithKitDescriptions)
{
    unsigned count = 0;
    AudioEffectRecord** records = manager->GetEffectPlugins(&count);
    // Records appear in the order the library lists them, which is what lets the lines below take
    // records[0] for the gain.
    EXPECT_EQ((std::vector<std::string> {"Test Gain", "Test Spatializer"}), Names(records, count));
    AudioEffectRecord* record = records[0];
    EXPECT_STREQ("Test Gain", record->description.name);
    EXPECT_EQ(2, record->description.numParameters);
    ASSERT_EQ(2u, record->kitParameters.size());
    EXPECT_STREQ("Trim", record->kitParameters[1].name);
    EXPECT_STREQ("x", record->kitParameters[1].label);
    EXPECT_EQ("Fine level", record->kitParameters[1].description);
    EXPECT_FLOAT_EQ(2.0f, record->kitParameters[1].maximum);
    EXPECT_FLOAT_EQ(1.0f, record->kitParameters[1].defaultValue);
    // The record holds its own copies, not the library's.
    EXPECT_NE(g_GainParameters, record->definition.parameterDefinitions);

    // Asking again adds nothing twice.
    manager->GetEffectPlugins(&count);
    // The second poll finds both names in the registry and only marks them as offered.
    EXPECT_EQ(2u, count);

    std::vector<AudioEffectRecord*> spatializers;
    manager->GetEffectPluginsWithFlags(kAudioEffectFlagSpatializer, spatializers);
    ASSERT_EQ(1u, spatializers.size());
    EXPECT_EQ("Test Spatializer", spatializers[0]->name);
}

TEST_F(AudioPluginHostTests, DefinitionsThatCannotBeReadAreDropped)
{
    struct Case
    {
        const char* what;
        void (*spoil)(AudioEffectDefinition&);
    };
    // Each entry breaks one check of ConvertEffectDefinition and leaves the rest valid: 99 instead
    // of 100 bytes, 64 instead of 56, 17 parameters, a null array with a count of 2, and a name
    // whose first byte is zero.
    const Case cases[] = {
        {"definition size", [](AudioEffectDefinition& d) { d.structSize = 99; }},
        {"parameter size", [](AudioEffectDefinition& d) { d.parameterStructSize = 64; }},
        {"more parameters than the kit carries", [](AudioEffectDefinition& d) { d.numParameters = 17; }},
        {"parameters without definitions", [](AudioEffectDefinition& d) { d.parameterDefinitions = nullptr; }},
        {"empty name", [](AudioEffectDefinition& d) { d.name[0] = 0; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AudioEffectDefinition bad = MakeGain("Spoiled", 0);
        c.spoil(bad);
        // A good definition is offered beside the bad one, so the test also shows that one refusal
        // does not cost the library its other effects.
        g_Offered = {&gain, &bad};
        unsigned count = 0;
        AudioEffectRecord** records = manager->GetEffectPlugins(&count);
        EXPECT_EQ((std::vector<std::string> {"Test Gain"}), Names(records, count));
    }
}

TEST_F(AudioPluginHostTests, AnUnterminatedNameIsReadWithinItsField)
{
    AudioEffectDefinition longName = MakeGain("", 0);
    // All 32 bytes are letters, leaving no terminator. The callback pointers follow the name in
    // the struct, so a read past the field would add stray characters and the lookup below would
    // miss.
    std::memset(longName.name, 'N', sizeof(longName.name));
    g_Offered = {&longName};
    AudioEffectRecord* record = Find(std::string(32, 'N').c_str());
    ASSERT_NE(nullptr, record);
    // The record's name keeps 32 letters, but the kit's field needs one byte for the terminator,
    // leaving 31.
    EXPECT_EQ(31u, std::strlen(record->description.name));
}

TEST_F(AudioPluginHostTests, TheProcessCallbackChangesTheMixedSamplesAndParametersGoThroughTheKit)
{
    ConstantClip(0.5f);
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), *clips.back());
    source.Play();
    manager->Update();
    const double plain = MixedLevel();
    ASSERT_GT(plain, 0.1);

    DSP* dsp = PlayThrough(Find("Test Gain"));
    EXPECT_EQ(1, g_Creates);
    ASSERT_NE(nullptr, g_LastCreated);
    EXPECT_EQ(kAudioEffectStateSize, g_LastCreated->structSize);
    EXPECT_EQ(kAudioEffectApiVersion, g_LastCreated->apiVersion);
    // The rate is already there because HostCreate copies the clock into the state before it calls
    // the plug-in.
    EXPECT_EQ(static_cast<uint32_t>(kRate), g_LastCreated->sampleRate);
    EXPECT_EQ(nullptr, g_LastCreated->spatializerData);
    // No mix is dropped first here: with both factors at 1 a queued block and a processed one have
    // the same level.
    EXPECT_NEAR(plain, MixedLevel(), 1e-4);
    EXPECT_GT(g_Processed, 0);

    ASSERT_EQ(kOk, dsp->setParameter(0, 0.5f));
    ASSERT_EQ(kOk, dsp->setParameter(1, 0.5f));
    float value = 0;
    ASSERT_EQ(kOk, dsp->getParameter(0, &value));
    EXPECT_FLOAT_EQ(0.5f, value);
    MixedLevel(); // the block already queued
    // Gain 0.5 times trim 0.5 gives 0.25 of the plain level, so both parameters must have reached
    // the plug-in.
    EXPECT_NEAR(plain * 0.25, MixedLevel(), 1e-3);

    EXPECT_EQ(kOk, dsp->release());
    EXPECT_EQ(1, g_Releases);
    EXPECT_NEAR(plain, MixedLevel(), 1e-3);
}

TEST_F(AudioPluginHostTests, APluginFailureIsAnsweredAsUnsupportedAndAMissingCallbackAsSuccess)
{
    AudioEffectDefinition refusing = MakeGain("Refusing", 0);
    // The 7 stands for any non-zero answer; the kit must see kAudioEffectPluginFailed in its
    // place.
    refusing.setFloatParameter = [](AudioEffectState*, int, float) { return 7; };
    refusing.getFloatParameter = nullptr;
    g_Offered = {&refusing};
    DSP* dsp = CreateEffectInstance(Find("Refusing"), manager->GetFMODSystem(), nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, dsp);
    EXPECT_EQ(kAudioEffectPluginFailed, dsp->setParameter(1, 0.5f));
    float value = -1.0f;
    EXPECT_EQ(kOk, dsp->getParameter(1, &value));
    EXPECT_EQ(plat::audiokit::kErrInvalidParam, dsp->setParameter(2, 0.5f)); // the kit's own bound
    dsp->release();
}

TEST_F(AudioPluginHostTests, ACreateThatFailsLeavesNoInstanceAndNoReference)
{
    AudioEffectDefinition failing = MakeGain("Failing", 0);
    failing.create = [](AudioEffectState*) { return 1; };
    g_Offered = {&failing};
    AudioEffectRecord* record = Find("Failing");
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(nullptr, CreateEffectInstance(record, manager->GetFMODSystem(), nullptr, nullptr, nullptr, nullptr));
    // The registry holds 1, creation raised it to 2, and the failure branch gave that one back. A
    // higher count here would mean a record that is never deleted.
    EXPECT_EQ(1, record->referenceCount);
}

TEST_F(AudioPluginHostTests, ADefinitionNoLongerOfferedLeavesTheRegistryButNotItsInstances)
{
    AudioEffectRecord* record = Find("Test Gain");
    ASSERT_NE(nullptr, record);
    DSP* dsp = CreateEffectInstance(record, manager->GetFMODSystem(), nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, dsp);
    // One reference is the registry's and one the instance's.
    EXPECT_EQ(2, record->referenceCount);

    g_Offered = {&spatializer};
    unsigned count = 0;
    AudioEffectRecord** records = manager->GetEffectPlugins(&count);
    EXPECT_EQ((std::vector<std::string> {"Test Spatializer"}), Names(records, count));
    // The instance still runs on its own reference.
    EXPECT_EQ(1, record->referenceCount);
    ASSERT_EQ(kOk, dsp->setParameter(0, 2.0f));
    float value = 0;
    ASSERT_EQ(kOk, dsp->getParameter(0, &value));
    EXPECT_FLOAT_EQ(2.0f, value);
    // This gives back the last reference and deletes the record, so record must not be read from
    // here on.
    EXPECT_EQ(kOk, dsp->release());
    EXPECT_EQ(1, g_Releases);

    // Offered again, it comes back as a new record.
    g_Offered = {&spatializer, &gain};
    EXPECT_NE(nullptr, Find("Test Gain"));
}

TEST_F(AudioPluginHostTests, RecordsWrappingAKitTypeStayAndCreateThatType)
{
    AudioEffectRegistry registry;
    registry.AddKitDspType(plat::audiokit::kDspTypeLowPass, "Low Pass");
    // TestLibrary is still registered and is polled by this separate registry too. Offering
    // nothing leaves the kit record as the only entry.
    g_Offered.clear();
    unsigned count = 0;
    AudioEffectRecord** records = registry.GetEffectPlugins(false, &count);
    ASSERT_EQ(1u, count);
    DSP* dsp = CreateEffectInstance(records[0], manager->GetFMODSystem(), nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, dsp);
    int type = 0;
    ASSERT_EQ(kOk, dsp->getType(&type));
    EXPECT_EQ(plat::audiokit::kDspTypeLowPass, type);
    dsp->release();
    // Disabled audio answers null and zero without touching the records, so the registry still
    // owns its kit record and frees it at the end of the test.
    EXPECT_EQ(nullptr, registry.GetEffectPlugins(true, &count));
    EXPECT_EQ(0u, count);
}

TEST_F(AudioPluginHostTests, TheSpatializerSettingNamesAnInstanceWithSpatializerData)
{
    // The name exists, but the lookup also asks for the spatializer flag, which the plain gain
    // lacks.
    manager->SetSpatializerPluginSetting("Test Gain"); // not a spatializer
    EXPECT_EQ(nullptr, manager->GetSpatializerPlugin());
    manager->SetSpatializerPluginSetting("Test Spatializer");
    AudioEffectRecord* record = manager->GetSpatializerPlugin();
    ASSERT_NE(nullptr, record);
    EXPECT_EQ("Test Spatializer", record->name);
    EXPECT_EQ(nullptr, manager->GetAmbisonicDecoderPlugin());

    AudioSpatializerData* data = nullptr;
    DSP* dsp = CreateEffectInstance(record, manager->GetFMODSystem(), nullptr, nullptr, nullptr, &data);
    ASSERT_NE(nullptr, dsp);
    ASSERT_NE(nullptr, data);
    // The caller gets the same block the plug-in sees through its state, not a copy, so what one
    // side writes the other can read.
    EXPECT_EQ(data, g_LastCreated->spatializerData);
    EXPECT_FLOAT_EQ(1.0f, data->listenerMatrix[0]);
    EXPECT_FLOAT_EQ(0.0f, data->listenerMatrix[1]);
    EXPECT_FLOAT_EQ(1.0f, data->sourceMatrix[0]);
    EXPECT_EQ(nullptr, data->distanceAttenuationCallback);
    EXPECT_FLOAT_EQ(0.0f, data->spread);
    dsp->release();
}

TEST_F(AudioPluginHostTests, SideDataIsClearedAroundEachBlock)
{
    AudioEffectDefinition sided = MakeGain("Sided", kAudioEffectFlagUsesSideData);
    // The plug-in marks its side buffer while it processes.
    sided.process = [](AudioEffectState* state, float* in, float* out, unsigned length, int, int outChannels) {
        float* side = static_cast<float*>(state->sideData);
        EXPECT_FLOAT_EQ(0.0f, side[0]);
        side[0] = 1.0f;
        std::memcpy(out, in, sizeof(float) * length * outChannels);
        return 0;
    };
    g_Offered = {&sided};
    // Generously sized: the host clears block length times output channels in floats, so this
    // covers blocks of up to 8192 frames with 8 channels.
    std::vector<float> side(8192 * 8, 0.0f);
    DSP* dsp = CreateEffectInstance(Find("Sided"), manager->GetFMODSystem(), nullptr, side.data(), nullptr, nullptr);
    ASSERT_NE(nullptr, dsp);
    // The state's flag is set only when the definition asks for side data and a buffer was passed;
    // either one alone leaves it clear.
    EXPECT_EQ(kAudioEffectStateSideData, g_LastCreated->flags & kAudioEffectStateSideData);
    plat::audiokit::ChannelGroup* master = nullptr;
    ASSERT_EQ(kOk, manager->GetFMODSystem()->getMasterChannelGroup(&master));
    ASSERT_EQ(kOk, master->addDSP(dsp, 0));
    Mix(4800);
    EXPECT_FLOAT_EQ(0.0f, side[0]);
    dsp->release();
}

namespace
{
// Separate from the globals that SetUp resets, so the test using them clears them itself.
int g_Resets = 0;
std::vector<unsigned> g_Positions;
}

TEST_F(AudioPluginHostTests, AnEffectIsResetWhenItStartsAgainAndToldWhereASeekGoes)
{
    g_Resets = 0;
    g_Positions.clear();
    AudioEffectDefinition generator = MakeGain("Generator", 0);
    generator.reset = [](AudioEffectState*) {
        ++g_Resets;
        return 0;
    };
    generator.setPosition = [](AudioEffectState*, unsigned position) {
        g_Positions.push_back(position);
        // Position 7 is the one the plug-in refuses, which lets the test follow a failure back
        // through channel->setPosition.
        return position == 7u ? 1 : 0;
    };
    generator.process = [](AudioEffectState*, float*, float* out, unsigned length, int, int outChannels) {
        std::fill(out, out + static_cast<size_t>(length) * outChannels, 0.25f);
        return 0;
    };
    AudioEffectDefinition plain = MakeGain("Plain", 0);
    g_Offered = {&generator, &plain};
    plat::audiokit::System* system = manager->GetFMODSystem();
    DSP* dsp = CreateEffectInstance(Find("Generator"), system, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, dsp);
    // Creating a unit does not reset it; the first reset comes with the first play.
    EXPECT_EQ(0, g_Resets);

    plat::audiokit::Channel* channel = nullptr;
    ASSERT_EQ(kOk, system->playDSP(dsp, false, &channel));
    EXPECT_EQ(1, g_Resets);
    EXPECT_NEAR(0.25, MeasureBlock(Mix(480), 0).rms, 1e-6);
    EXPECT_EQ(kOk, channel->setPosition(4800, plat::audiokit::kTimeUnitPcm));
    EXPECT_EQ(kOk, channel->setPosition(500, plat::audiokit::kTimeUnitMs));
    EXPECT_EQ(kAudioEffectPluginFailed, channel->setPosition(7, plat::audiokit::kTimeUnitPcm));
    EXPECT_EQ(plat::audiokit::kErrInvalidParam, channel->setPosition(7, plat::audiokit::kTimeUnitRawBytes));
    // Positions arrive in frames whatever unit was asked for: 500 ms becomes half of kRate. The
    // raw bytes request is turned down by the kit before the callback, so 7 is listed once, from
    // the call the plug-in itself refused.
    EXPECT_EQ((std::vector<unsigned> {4800, static_cast<unsigned>(kRate / 2), 7}), g_Positions);

    // Played again after a stop, and moved into a chain: each a fresh start.
    ASSERT_EQ(kOk, channel->stop());
    ASSERT_EQ(kOk, system->playDSP(dsp, false, &channel));
    EXPECT_EQ(2, g_Resets);
    ASSERT_EQ(kOk, channel->stop());
    plat::audiokit::ChannelGroup* master = nullptr;
    ASSERT_EQ(kOk, system->getMasterChannelGroup(&master));
    ASSERT_EQ(kOk, master->addDSP(dsp, 0));
    EXPECT_EQ(3, g_Resets);
    dsp->release();

    // Without the callbacks the kit is answered success.
    DSP* quiet = CreateEffectInstance(Find("Plain"), system, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, quiet);
    ASSERT_EQ(kOk, system->playDSP(quiet, false, &channel));
    EXPECT_EQ(kOk, channel->setPosition(10, plat::audiokit::kTimeUnitPcm));
    // The count stays at 3 although a unit was just played, because this effect has no reset
    // callback.
    EXPECT_EQ(3, g_Resets);
    ASSERT_EQ(kOk, channel->stop());
    quiet->release();
}

TEST_F(AudioPluginHostTests, TheMasterUnitCountsTheMixedFrames)
{
    ASSERT_NE(nullptr, manager->GetMasterDSP());
    // The clock is shared by the whole process, so only the difference counts; the counter may
    // already stand above zero.
    const uint64_t before = GetAudioEffectClock().sampleCounter;
    Mix(4800);
    EXPECT_EQ(before + 4800, GetAudioEffectClock().sampleCounter.load());
}

// Keeps the library and its offers from the base fixture, so an empty answer comes from the
// disabled audio and not from a lack of plug-ins.
class AudioPluginHostDisabledTests : public AudioPluginHostTests
{
protected:
    void ConfigureManager(AudioManager& configured) override { configured.SetDisableAudio(true); }
};

TEST_F(AudioPluginHostDisabledTests, DisabledAudioOffersNoPlugins)
{
    // Starts at 5 to show that the call writes the count even when it returns null.
    unsigned count = 5;
    EXPECT_EQ(nullptr, manager->GetEffectPlugins(&count));
    EXPECT_EQ(0u, count);
}

TEST_F(AudioPluginHostTests, ASpatializedSourceRunsTheSelectedSpatializer)
{
    manager->SetSpatializerPluginSetting("Test Spatializer");
    EXPECT_EQ("Test Spatializer", std::string(manager->GetSpatializerPluginName().c_str()));
    ConstantClip(0.5f);
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), *clips.back());
    source.Play();
    manager->Update();
    const double plain = MixedLevel();
    ASSERT_GT(plain, 0.1);

    source.SetSpatialize(true);
    ASSERT_NE(nullptr, source.GetSpatializerDSP());
    ASSERT_NE(nullptr, g_LastCreated);
    // The plug-in's host data is the source itself, and the instance exists as soon as
    // SetSpatialize returns, without an update in between.
    EXPECT_EQ(&source, g_LastCreated->hostData);
    ASSERT_EQ(kOk, source.GetSpatializerDSP()->setParameter(0, 0.5f));
    MixedLevel(); // the block already queued
    EXPECT_GT(g_Processed, 0);
    EXPECT_NEAR(plain * 0.5, MixedLevel(), 1e-3);

    source.SetSpatialize(false);
    EXPECT_EQ(nullptr, source.GetSpatializerDSP());
    // Turning spatialization off releases the unit at once, which is why g_LastCreated is not read
    // after this.
    EXPECT_EQ(1, g_Releases);
    MixedLevel();
    EXPECT_NEAR(plain, MixedLevel(), 1e-3);
}

TEST_F(AudioPluginHostTests, ASpatializerIsFedTheDistanceGainBeforeItOrThroughTheSourceVolume)
{
    struct Case
    {
        const char* name;
        bool postEffects;
        uint64_t extraFlags;
        double level;   // of the plain level, at distance gain 0.5
        float inputMix; // of the spatializer's input connection
    };
    AudioEffectDefinition before = MakeGain("Before Effects", kAudioEffectFlagSpatializer);
    AudioEffectDefinition after = MakeGain("After Effects", kAudioEffectFlagSpatializer);
    AudioEffectDefinition itself = MakeGain("Attenuating Itself", kAudioEffectFlagSpatializer | kAudioEffectFlagSpatializerAttenuates);
    g_Offered = {&before, &after, &itself};
    // The source is two units away, a distance gain of 0.5. Before the effects the gain is not on
    // the input connection, so its mix stays 1 while the level halves; after them the connection
    // carries the 0.5. A plug-in that attenuates itself gets neither, and as this one only applies
    // its gain of 1, the plain level remains.
    const Case cases[] = {{"Before Effects", false, 0, 0.5, 1.0f}, {"After Effects", true, 0, 0.5, 0.5f}, {"Attenuating Itself", true, 0, 1.0, 1.0f}};
    AudioSource& source = PlayConstantTwoUnitsAway();
    const double plain = MixedLevel();
    ASSERT_GT(plain, 0.1);
    for (const Case& c : cases)
    {
        // The plug-in is named before SetSpatialize, which creates the instance there and then.
        // Turning it off at the end of the pass makes the next case build a new one.
        manager->SetSpatializerPluginSetting(c.name);
        source.SetSpatializePostEffects(c.postEffects);
        source.SetSpatialize(true);
        ASSERT_NE(nullptr, source.GetSpatializerDSP()) << c.name;
        ASSERT_NE(nullptr, g_LastCreated->spatializerData) << c.name;
        // Full blend, so the distance gain applies whole. It is written before the update because
        // the update weighs by the value it finds here.
        g_LastCreated->spatializerData->spatialBlend = 1.0f;
        manager->Update();
        MixedLevel(); // the block already queued
        EXPECT_NEAR(plain * c.level, MixedLevel(), 2e-3) << c.name;
        plat::audiokit::DSPConnection* input = nullptr;
        ASSERT_EQ(kOk, source.GetSpatializerDSP()->getInput(0, nullptr, &input)) << c.name;
        float mix = 0;
        ASSERT_EQ(kOk, input->getMix(&mix));
        EXPECT_FLOAT_EQ(c.inputMix, mix) << c.name;
        source.SetSpatialize(false);
        manager->Update();
    }
}

namespace
{
// What QuarterAttenuation was given and what it shall answer. The -1 values cannot be mistaken for
// a real distance or gain.
struct AttenuationCall
{
    int calls = 0;
    float distance = -1;
    float attenuationIn = -1;
    int answer = 0;
    float attenuationOut = 0.25f;
};
AttenuationCall g_Attenuation;

int QuarterAttenuation(AudioEffectState* state, float distanceIn, float attenuationIn, float* attenuationOut)
{
    EXPECT_NE(nullptr, state);
    ++g_Attenuation.calls;
    g_Attenuation.distance = distanceIn;
    g_Attenuation.attenuationIn = attenuationIn;
    *attenuationOut = g_Attenuation.attenuationOut;
    return g_Attenuation.answer;
}
} // namespace

TEST_F(AudioPluginHostTests, TheSpatializersAttenuationCallbackReplacesTheDistanceGainWhenItSucceeds)
{
    struct Case
    {
        int answer;
        double level; // of the plain level
    };
    // With answer 0 the callback's 0.25 is used; with 3 the 0.25 is dropped and the roll-off's 0.5
    // at two units stays.
    const Case cases[] = {{0, 0.25}, {3, 0.5}};
    manager->SetSpatializerPluginSetting("Test Spatializer");
    AudioSource& source = PlayConstantTwoUnitsAway();
    const double plain = MixedLevel();
    ASSERT_GT(plain, 0.1);
    source.SetSpatializePostEffects(false);
    source.SetSpatialize(true);
    ASSERT_NE(nullptr, g_LastCreated);
    ASSERT_NE(nullptr, g_LastCreated->spatializerData);
    // Each update hands the spatializer the source's blend, which the next one weighs by.
    source.SetSpatialBlend(1.0f);
    manager->Update();
    // Set from outside here, in the data the host made for this instance. It comes after the
    // update above, which had no blend in the data yet.
    g_LastCreated->spatializerData->distanceAttenuationCallback = &QuarterAttenuation;
    for (const Case& c : cases)
    {
        // Fresh counters for each case, so that the call count and arguments below cannot be left
        // over from the one before.
        g_Attenuation = AttenuationCall {};
        g_Attenuation.answer = c.answer;
        manager->Update();
        MixedLevel(); // the block already queued
        EXPECT_NEAR(plain * c.level, MixedLevel(), 2e-3) << c.answer;
        EXPECT_GE(g_Attenuation.calls, 1) << c.answer;
        EXPECT_FLOAT_EQ(2.0f, g_Attenuation.distance) << c.answer;
        // The callback receives the roll-off's own result, 0.5 at distance 2, and may build on it.
        EXPECT_FLOAT_EQ(0.5f, g_Attenuation.attenuationIn) << c.answer;
    }
}

TEST_F(AudioPluginHostTests, ASpatializerSettingThatNamesNoPluginLeavesTheSourcePlain)
{
    manager->SetSpatializerPluginSetting("Nobody's Spatializer");
    // An unknown setting resolves to an empty name and does not stop playback: the source is still
    // heard, just without a spatializer.
    EXPECT_EQ("", std::string(manager->GetSpatializerPluginName().c_str()));
    ConstantClip(0.5f);
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), *clips.back());
    source.Play();
    manager->Update();
    source.SetSpatialize(true);
    EXPECT_EQ(nullptr, source.GetSpatializerDSP());
    EXPECT_GT(MixedLevel(), 0.1);
}

TEST_F(AudioPluginHostTests, AChannelAttachesTheNamedDecoderOnceAndStopReleasesIt)
{
    AudioEffectDefinition decoder = MakeGain("Test Decoder", kAudioEffectFlagAmbisonicDecoder);
    g_Offered.push_back(&decoder);
    ConstantClip(0.5f);
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), *clips.back());
    source.Play();
    manager->Update();
    const double plain = MixedLevel();
    ASSERT_GT(plain, 0.1);
    ASSERT_TRUE(source.m_Channel.IsValid());
    SoundChannelInstance& channel = *source.m_Channel.Get();
    // Any address serves as host data here, because GainCreate never reads it; DecoderCreate
    // would.
    int pluginData = 0;
    EXPECT_EQ(nullptr, channel.AttachDSP(kAudioEffectFlagAmbisonicDecoder, &pluginData)); // none named yet

    manager->SetAmbisonicDecoderPluginSetting("Test Decoder");
    DSP* attached = channel.AttachDSP(kAudioEffectFlagAmbisonicDecoder, &pluginData);
    ASSERT_NE(nullptr, attached);
    EXPECT_EQ(&pluginData, g_LastCreated->hostData);
    // Asking again hands back the attached unit, so callers may repeat the request without
    // stacking decoders.
    EXPECT_EQ(attached, channel.AttachDSP(kAudioEffectFlagAmbisonicDecoder, &pluginData));
    EXPECT_EQ(1, g_Creates);
    ASSERT_EQ(kOk, attached->setParameter(0, 0.5f));
    MixedLevel(); // the block already queued
    EXPECT_NEAR(plain * 0.5, MixedLevel(), 1e-3);

    // The channel's attached unit goes with the playback, so attached must not be used after this.
    source.Stop();
    EXPECT_EQ(1, g_Releases);
}

TEST_F(AudioPluginHostTests, AnAmbisonicClipPlaysThroughTheNamedDecoderWhichTakesOverItsPlacementAndDistanceGain)
{
    AudioEffectDefinition decoder = MakeGain("Test Decoder", kAudioEffectFlagAmbisonicDecoder);
    // The decoder installs its callback while it is created, which works because the source's
    // record is already its host data at that point.
    decoder.create = &DecoderCreate;
    g_Offered.push_back(&decoder);
    manager->SetAmbisonicDecoderPluginSetting("Test Decoder");
    ListenerAt(Vector3f(0, 0, 2));
    AudioClip& clip = ConstantClip(0.5f);
    clip.m_Ambisonic = true;
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), clip);
    // At full blend the callback's 0.25 is taken whole.
    source.SetSpatialBlend(1.0f);
    source.Play();
    manager->Update();
    ASSERT_TRUE(source.m_Channel.IsValid());
    SoundChannelInstance& channel = *source.m_Channel.Get();
    ASSERT_NE(nullptr, channel.GetAttachedDSP());
    ASSERT_NE(nullptr, source.GetAmbisonicData());
    EXPECT_EQ(source.GetAmbisonicData(), g_LastCreated->hostData);
    // The decoder's parameters were read from it.
    ASSERT_EQ(2u, source.GetAmbisonicParameters()->size());
    // This is the gain as GainGet reports it, not the default from the parameter table, though
    // both are 1 here.
    EXPECT_EQ(1.0f, (*source.GetAmbisonicParameters())[0]);

    // The kit neither pans nor attenuates; the decoder's callback gives the distance gain,
    // weighted by the spatial blend; the plug-in sends to the reverb itself.
    EXPECT_EQ(1.0f, channel.m_DistanceAttenuation.load());
    EXPECT_FLOAT_EQ(0.25f, channel.m_AmbisonicAttenuation);
    float pan = 1;
    ASSERT_EQ(kOk, channel.GetFMODChannel()->getPan(&pan));
    EXPECT_EQ(0.0f, pan);
    plat::audiokit::ReverbChannelProperties reverb;
    ASSERT_EQ(kOk, channel.GetFMODChannel()->getReverbProperties(&reverb));
    EXPECT_EQ(-10000, reverb.room);
    MixedLevel(); // the block already queued
    // The clip's constant 0.5 times the decoder's 0.25 gives 0.125. The roll-off's 0.5 at two
    // units must not be multiplied in as well.
    EXPECT_NEAR(0.125, MixedLevel(), 1e-3);

    // Each update hands the decoder where things are.
    const AudioAmbisonicData& record = *source.GetAmbisonicData();
    EXPECT_EQ(2, record.outputChannelCount);
    EXPECT_EQ(1.0f, record.spatialBlend);
    EXPECT_EQ(0.0f, record.sourceMatrix[14]);
    // Element 14 is the z translation. The source's matrix holds its own position, 0, while the
    // listener's takes world positions to the listener: standing at z = 2 gives -2.
    EXPECT_EQ(-2.0f, record.listenerMatrix[14]);
}

TEST_F(AudioPluginHostTests, AnAmbisonicClipWithoutADecoderPlaysWithAWarning)
{
    AudioClip& clip = ConstantClip(0.5f);
    clip.m_Ambisonic = true;
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), clip);
    // Capturing starts before Play so that a warning given during the play itself is counted.
    ScopedLogCapture log;
    source.Play();
    manager->Update();
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ(kLogModeWarning, log.Logs()[0].mode);
    EXPECT_EQ(source.GetInstanceID(), log.Logs()[0].instanceID);
    // A find result of 0 means the message begins with this text; what follows it is left open.
    EXPECT_EQ(0u, log.Messages()[0].find("Audio source is playing an ambisonic audio clip, but an ambisonic decoder could not be created successfully."));
    EXPECT_TRUE(source.m_Channel.IsValid());
    EXPECT_EQ(nullptr, source.m_Channel->GetAttachedDSP());
    EXPECT_GT(MixedLevel(), 0.1);
}

TEST_F(AudioPluginHostTests, ADecoderKnowsWhereThingsAreFromThePlayOnAndItsRecordGoesWithTheSourcesResources)
{
    AudioEffectDefinition decoder = MakeGain("Test Decoder", kAudioEffectFlagAmbisonicDecoder);
    g_Offered.push_back(&decoder);
    manager->SetAmbisonicDecoderPluginSetting("Test Decoder");
    ListenerAt(Vector3f(0, 0, 2));
    AudioClip& clip = ConstantClip(0.5f);
    clip.m_Ambisonic = true;
    AudioSource& source = SourceAt(Vector3f(0, 0, 3), clip);
    source.Play(); // no update yet: the decoder runs from the manager's next mix on
    ASSERT_NE(nullptr, source.GetAmbisonicData());
    const AudioAmbisonicData& record = *source.GetAmbisonicData();
    EXPECT_EQ(2, record.outputChannelCount);
    // The source stands at z = 3 and the listener at 2. Both values must be there straight after
    // Play, or the first mixed block would be decoded from an unset placement.
    EXPECT_EQ(3.0f, record.sourceMatrix[14]);
    EXPECT_EQ(-2.0f, record.listenerMatrix[14]);

    // Disabling frees the record, so the reference taken above is dangling from here on.
    source.SetEnabled(false);
    EXPECT_EQ(nullptr, source.GetAmbisonicData());
    EXPECT_EQ(1, g_Releases);
}

TEST_F(AudioPluginHostTests, ALoadedSpatializedSourceTakesTheSpatializerSelectedSince)
{
    ConstantClip(0.5f);
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), *clips.back());
    // The wish is kept even though no instance can be made yet; loading the source acts on it once
    // a spatializer is named.
    source.SetSpatialize(true);
    ASSERT_EQ(nullptr, source.GetSpatializerDSP()); // none selected yet
    manager->SetSpatializerPluginSetting("Test Spatializer");
    source.OnLoaded(0);
    ASSERT_NE(nullptr, source.GetSpatializerDSP());
    EXPECT_EQ(&source, g_LastCreated->hostData);
}

TEST_F(AudioPluginHostTests, APluginNameIsLookedUpAgainOnlyForAnotherSetting)
{
    AudioEffectDefinition decoder = MakeGain("Test Decoder", kAudioEffectFlagAmbisonicDecoder);
    g_Offered.push_back(&decoder);
    struct Case
    {
        const char* spatializerSetting;
        const char* decoderSetting;
        const char* spatializer;
        const char* decoder;
        bool looksUp;
    };
    // The rows run in order against one manager and build on each other: the second repeats the
    // first's settings and expects no poll. In the third the name exists but has the wrong role,
    // so the lookup runs and finds nothing.
    const Case cases[] = {
        {"Test Spatializer", "Test Decoder", "Test Spatializer", "Test Decoder", true},
        {"Test Spatializer", "Test Decoder", "Test Spatializer", "Test Decoder", false}, // both resolved before
        {"Test Decoder", "Test Decoder", "", "Test Decoder", true},                      // not a spatializer
        {"", "Test Decoder", "", "Test Decoder", false},
        {"", "Nobody's Plugin", "", "", true},
    };
    for (const Case& c : cases)
    {
        manager->SetSpatializerPluginSetting(c.spatializerSetting);
        manager->SetAmbisonicDecoderPluginSetting(c.decoderSetting);
        // Reset after the settings are stored, so only polls made by the two name getters are
        // counted.
        g_Polls = 0;
        EXPECT_EQ(c.spatializer, std::string(manager->GetSpatializerPluginName().c_str())) << c.spatializerSetting;
        EXPECT_EQ(c.decoder, std::string(manager->GetAmbisonicDecoderPluginName().c_str())) << c.decoderSetting;
        EXPECT_EQ(c.looksUp, g_Polls > 0) << c.spatializerSetting << " / " << c.decoderSetting;
    }
}
