#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"

#include "Modules/Audio/Public/AudioKitCalls.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioPluginHost.h"

#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
const char* const kMixerRuntimeFile = "Modules/Audio/Public/mixer/audiomixerruntime";
// Kit failures of the sinks are logged as errors under the mixer's own file.
const char* const kMixerFile = "Modules/Audio/Public/AudioMixer";

// Kit failures of the runtime go to the console, and the step goes on.
plat::audiokit::Result MixerKitCall(int line, plat::audiokit::Result result)
{
    if (result != plat::audiokit::kOk)
        ConsolePrintf("FMOD error in %s line %d: code=%s (%d)\n", kMixerRuntimeFile, line, plat::audiokit::ErrorString(result), static_cast<int>(result));
    return result;
}
#define MIXER_KIT_CALL(call) MixerKitCall(__LINE__, (call))

float FastLog2(float v)
{
    int32_t bits;
    std::memcpy(&bits, &v, 4);
    const int e = ((bits >> 23) & 0xFF) - 127;
    const int32_t mantissaBits = (bits & 0x7FFFFF) | 0x3F800000;
    float m;
    std::memcpy(&m, &mantissaBits, 4);
    const float u = m - 1.0f;
    return static_cast<float>(e) + 1.4379071f * u - 0.6322882f * u * u + 0.1943811f * u * u * u;
}

float FastPow2(float x)
{
    x = std::max(x, -127.0f);
    const float i = std::floor(x);
    const float f = x - i;
    return (1.0f + 0.6822701f * f + 0.3177299f * f * f) * std::ldexp(1.0f, static_cast<int>(i));
}

bool IsBuiltInUnit(int32_t type)
{
    return type >= AudioMixerConstant::kEffectDuckVolume && type <= AudioMixerConstant::kEffectEmbeddedFader;
}
}

float SmoothingCoefficient(float p, float t)
{
    if (t <= 0)
        return 1.0f;
    return 1.0f - FastPow2(FastLog2(1.0f - p) / t);
}

void InitFaderRecord(FaderRecord& record, float sampleRate)
{
    record.levelCoefficient = SmoothingCoefficient(0.99f, 0.3f * sampleRate);
    record.peakDecay = 1.0f - SmoothingCoefficient(0.9f, 1.7f * sampleRate);
    record.holdRelease = FastPow2(-0.5f / sampleRate * 3.3229959f);
    record.holdSamples = static_cast<int32_t>(2.0f * sampleRate);
}

void FaderProcess(FaderRecord& r, const float* in, float* out, unsigned length, int channels)
{
    if ((r.flags & FaderRecord::kFader) != 0 && std::fabs(r.targetGain - 1.0f) >= 0.001f)
    {
        float gain = r.currentGain;
        const float step = length > 0 ? (r.targetGain - gain) / static_cast<float>(length) : 0.0f;
        for (unsigned frame = 0; frame < length; ++frame)
        {
            for (int c = 0; c < channels; ++c)
                out[frame * channels + c] = in[frame * channels + c] * gain;
            gain += step;
        }
        r.currentGain = gain;
    }
    else
    {
        if (in != out)
            std::memcpy(out, in, sizeof(float) * length * channels);
        // Later ramps start from the gain last applied.
        r.currentGain = (r.flags & FaderRecord::kFader) != 0 ? r.targetGain : r.currentGain;
    }
    const int metered = std::min(channels, 8);
    if ((r.flags & FaderRecord::kMeter) != 0)
        for (unsigned frame = 0; frame < length; ++frame)
        {
            float maxPeak = 0, maxPeakHold = 0, maxRms = 0, maxRmsHold = 0;
            for (int c = 0; c < metered; ++c)
            {
                FaderRecord::ChannelMeter& m = r.meters[c];
                const float x = out[frame * channels + c];
                m.rms += (x * x - m.rms) * r.levelCoefficient + 1e-16f;
                if (m.rms > m.rmsHold)
                {
                    m.rmsHold = m.rms;
                    m.rmsHoldCounter = r.holdSamples;
                }
                else if (m.rmsHoldCounter-- <= 0)
                    m.rmsHold = m.rmsHold * r.holdRelease + 1e-16f;
                const float a = std::fabs(x);
                if (a < m.peak)
                    m.peak = m.peak * r.peakDecay + 1e-16f;
                else
                    m.peak = a;
                if (m.peak > m.peakHold)
                {
                    m.peakHold = m.peak;
                    m.peakHoldCounter = r.holdSamples;
                }
                else if (m.peakHoldCounter-- <= 0)
                    m.peakHold = m.peakHold * r.holdRelease + 1e-16f;
                maxPeak = std::max(maxPeak, m.peak);
                maxPeakHold = std::max(maxPeakHold, m.peakHold);
                maxRms = std::max(maxRms, m.rms);
                maxRmsHold = std::max(maxRmsHold, m.rmsHold);
            }
            r.maxPeak = maxPeak;
            r.maxPeakHold = maxPeakHold;
            r.maxRms = maxRms;
            r.maxRmsHold = maxRmsHold;
        }
    if ((r.flags & FaderRecord::kLevel) != 0)
    {
        for (unsigned frame = 0; frame < length; ++frame)
        {
            float m = 0;
            for (int c = 0; c < channels; ++c)
                m = std::max(m, std::fabs(out[frame * channels + c]));
            r.treeLevel += (m * m - r.treeLevel) * r.levelCoefficient + 1e-16f;
        }
        if (r.countdown > 0)
            r.countdown = std::max(0, r.countdown - static_cast<int32_t>(length));
    }
}

float MixerDecibelsToGain(float dB)
{
    if (dB <= -80.0f)
        return 0.0f;
    return FastPow2(dB / 20.0f * 3.3229959f);
}

float MixerTransitionValue(uint32_t type, float a, float b, float t)
{
    if (a == b)
        return b;
    switch (type)
    {
    case 0: return a + t * (b - a);
    case 1:
    {
        const float u = std::clamp(t, 0.0f, 1.0f);
        return a + (3 * u * u - 2 * u * u * u) * (b - a);
    }
    case 2: return a + t * t * (b - a);
    case 3: return a + std::sqrt(std::max(t, 0.0f)) * (b - a);
    case 4: return t > 1e-9f ? b : a;
    case 5: return t < 1.0f ? a : b;
    default: return 0.0f;
    }
}

namespace
{
// A plug-in effect type's name: the (type - first plug-in type)-th plug-in effect name, or "".
const char* PluginEffectName(const AudioMixerConstant& constant, int32_t type)
{
    const size_t index = static_cast<size_t>(type - AudioMixerConstant::kFirstPluginEffect);
    return type >= AudioMixerConstant::kFirstPluginEffect && index < constant.pluginEffectNames.size() ? constant.pluginEffectNames[index].c_str() : "";
}

// The first record of the plug-in registry whose definition name is byte-equal to the type's
// name.
AudioEffectRecord* FindEffectPluginByType(const AudioMixerConstant& constant, int32_t type)
{
    const char* name = PluginEffectName(constant, type);
    AudioManager* manager = GetAudioManagerPtr();
    unsigned count = 0;
    AudioEffectRecord** records = manager != nullptr ? manager->GetEffectPlugins(&count) : nullptr;
    for (unsigned i = 0; i < count; ++i)
        if (records[i]->kitDspType < 0 && records[i]->name == name)
            return records[i];
    return nullptr;
}
} // namespace

namespace
{
bool IsSideChainTarget(const AudioMixerConstant& constant, const AudioMixerConstant::Effect& e)
{
    if (e.type == AudioMixerConstant::kEffectDuckVolume || e.type == AudioMixerConstant::kEffectReceive)
        return true;
    if (e.type < AudioMixerConstant::kFirstPluginEffect)
        return false;
    const AudioEffectRecord* record = FindEffectPluginByType(constant, e.type);
    return record != nullptr && (record->definition.flags & kAudioEffectFlagUsesSideData) != 0;
}

// One of the mixer's own units through the plug-in host, bypassed until the runtime is built.
plat::audiokit::DSP* CreateMixerUnit(MixerUnit unit, plat::audiokit::System* system, void* hostData, void* sideData)
{
    const AudioEffectDefinition definition = MixerUnitDefinition(unit);
    AudioEffectRecord* record = ConvertEffectDefinition(&definition);
    plat::audiokit::DSP* dsp = CreateEffectInstance(record, system, hostData, sideData, nullptr, nullptr);
    // The instance keeps its own reference.
    ReleaseEffectRecord(record);
    if (dsp != nullptr)
        MIXER_KIT_CALL(dsp->setBypass(true));
    return dsp;
}

MixerUnit BuiltInUnitOf(int32_t type)
{
    switch (type)
    {
    case AudioMixerConstant::kEffectDuckVolume: return MixerUnit::kDuckVolume;
    case AudioMixerConstant::kEffectReceive: return MixerUnit::kReceive;
    case AudioMixerConstant::kEffectSend: return MixerUnit::kSend;
    default: return MixerUnit::kEmbeddedFader;
    }
}

// Side-chain buffers of sideFloats each, counted from the effects themselves, so a constant that
// states too few cannot make two targets share memory or a unit write past the end.
void AllocateSideChains(AudioMixerRuntime& r, size_t sideFloats)
{
    const AudioMixerConstant& constant = *r.constant;
    size_t targets = 0;
    for (const AudioMixerConstant::Effect& e : constant.effects)
        targets += IsSideChainTarget(constant, e) ? 1 : 0;
    const size_t bufferCount = std::max<size_t>(targets, constant.sideChainBufferCount);
    if (bufferCount > 0)
        r.sideChainMemory = std::make_unique<float[]>(bufferCount * sideFloats);
    size_t nextBuffer = 0;
    for (size_t i = 0; i < constant.effects.size(); ++i)
        if (IsSideChainTarget(constant, constant.effects[i]))
            r.effects[i].sideChainBuffer = &r.sideChainMemory[sideFloats * nextBuffer++];
}

// The unit of effect i, added to its group's chain; a unit that cannot be made is logged.
void CreateEffectUnit(AudioMixerRuntime& r, size_t i, plat::audiokit::System* system, int sampleRate)
{
    using namespace plat::audiokit;
    const AudioMixerConstant& constant = *r.constant;
    const AudioMixerConstant::Effect& e = constant.effects[i];
    AudioMixerRuntime::Effect& effect = r.effects[i];
    DSP*& dsp = effect.dsp;
    dsp = nullptr;
    if (IsBuiltInUnit(e.type))
    {
        void* hostData = &effect;
        void* sideData = effect.sideChainBuffer;
        if (e.type == AudioMixerConstant::kEffectSend)
        {
            if (e.sendTarget < 0 || static_cast<size_t>(e.sendTarget) >= r.effects.size() || r.effects[e.sendTarget].sideChainBuffer == nullptr)
                return;
            effect.sideChainBuffer = r.effects[e.sendTarget].sideChainBuffer;
            sideData = effect.sideChainBuffer;
        }
        else if (e.type == AudioMixerConstant::kEffectEmbeddedFader)
        {
            // The group's volume is applied here instead of after all its effects.
            FaderRecord& embedded = r.embeddedFaders[e.group];
            InitFaderRecord(embedded, static_cast<float>(sampleRate));
            embedded.flags |= FaderRecord::kFader;
            r.groupFaders[e.group].flags &= ~static_cast<uint32_t>(FaderRecord::kFader);
            hostData = &embedded;
            sideData = nullptr;
        }
        dsp = CreateMixerUnit(BuiltInUnitOf(e.type), system, hostData, sideData);
        if (dsp != nullptr)
            MIXER_KIT_CALL(r.groups[e.group]->addDSP(dsp, 0));
    }
    else if (e.type >= AudioMixerConstant::kFirstPluginEffect)
    {
        const char* name = PluginEffectName(constant, e.type);
        AudioEffectRecord* record = FindEffectPluginByType(constant, e.type);
        if (record != nullptr)
            dsp = CreateEffectInstance(record, system, nullptr, effect.sideChainBuffer, nullptr, nullptr);
        if (dsp == nullptr)
        {
            const std::string message = std::string("Audio effect ") + (record != nullptr ? record->name.c_str() : name) +
                                        " could not be found. Check that the project contains the correct native audio plugin libraries and that the importer settings are set up correctly.";
            LogString(message.c_str(), 0, "", __LINE__, kLogModeError);
            if (record == nullptr)
                return;
        }
        else
            MIXER_KIT_CALL(r.groups[e.group]->addDSP(dsp, 0));
    }
    else
    {
        const int kitType = e.type >= 1 ? e.type : 1;
        if (system->createDSPByType(kitType, &dsp) != kOk)
        {
            dsp = nullptr;
            LogString("Could not initialise internal audio effect", 0, "", __LINE__, kLogModeError);
        }
        else
            MIXER_KIT_CALL(r.groups[e.group]->addDSP(dsp, 0));
    }
    if (dsp == nullptr)
    {
        const std::string message = "AudioMixer: Instantiation of DSP effect of type " + std::to_string(e.type >= 1 && e.type < AudioMixerConstant::kFirstPluginEffect ? e.type : 0) +
                                    " failed. The target platform does not seem to support it.\n";
        LogString(message.c_str(), 0, "", __LINE__, kLogModeError);
    }
}

// An effect with a wet level runs beside a direct path from its input; the update sets the two mixes.
void ConnectWetPaths(AudioMixerRuntime& r)
{
    using namespace plat::audiokit;
    const AudioMixerConstant& constant = *r.constant;
    for (size_t i = 0; i < constant.effects.size(); ++i)
    {
        const AudioMixerConstant::Effect& e = constant.effects[i];
        AudioMixerRuntime::Effect& effect = r.effects[i];
        effect.wetLevel = effect.dsp != nullptr ? 1.0f : 0.0f;
        const bool sideChainUnit = e.type == AudioMixerConstant::kEffectDuckVolume || e.type == AudioMixerConstant::kEffectReceive || e.type == AudioMixerConstant::kEffectSend;
        if (effect.dsp == nullptr || sideChainUnit || e.wetParameter < 0)
            continue;
        DSP* input = nullptr;
        DSP* output = nullptr;
        if (MIXER_KIT_CALL(effect.dsp->getInput(0, &input, nullptr)) != kOk || MIXER_KIT_CALL(effect.dsp->getOutput(0, &output, &effect.wetConnection)) != kOk)
        {
            effect.wetConnection = nullptr;
            continue;
        }
        if (MIXER_KIT_CALL(output->addInput(input, &effect.dryConnection)) != kOk)
            effect.dryConnection = nullptr;
    }
}
} // namespace

AudioMixerRuntime* CreateAudioMixerRuntime(const AudioMixerConstant& constant, plat::audiokit::System* system, int startSnapshot, bool enableSuspend)
{
    using namespace plat::audiokit;
    if (system == nullptr || constant.groups.empty() || constant.snapshots.empty())
        return nullptr;
    auto runtime = std::make_unique<AudioMixerRuntime>();
    AudioMixerRuntime& r = *runtime;
    r.constant = &constant;
    const size_t groupCount = constant.groups.size();
    r.groups.assign(groupCount, nullptr);
    r.meterUnits.assign(groupCount, nullptr);
    r.groupFaders = std::make_unique<FaderRecord[]>(groupCount);
    r.embeddedFaders = std::make_unique<FaderRecord[]>(groupCount);
    r.groupMuted.assign(groupCount, 0);
    r.effects.assign(constant.effects.size(), AudioMixerRuntime::Effect());

    if (MIXER_KIT_CALL(system->createChannelGroup("MuteGroup", &r.muteGroup)) != kOk)
        return nullptr;
    MIXER_KIT_CALL(r.muteGroup->setMute(true));
    int sampleRate = 0;
    int outputChannels = 0;
    if (system->getSoftwareFormat(&sampleRate, nullptr, &outputChannels, nullptr, nullptr, nullptr) != kOk || sampleRate <= 0)
        sampleRate = 48000;
    if (outputChannels <= 0)
        outputChannels = 8;
    r.sampleRate = sampleRate;
    unsigned blockLength = 0;
    if (system->getDSPBufferSize(&blockLength, nullptr) != kOk || blockLength == 0)
        blockLength = 1024;

    for (size_t i = 0; i < groupCount; ++i)
    {
        if (i == 0)
        {
            InitFaderRecord(r.groupFaders[0], static_cast<float>(sampleRate));
            r.groupFaders[0].flags |= FaderRecord::kMeter;
        }
        r.groupFaders[i].flags |= FaderRecord::kFader;
        const std::string& name = i < constant.groupNames.size() ? constant.groupNames[i] : std::string();
        if (MIXER_KIT_CALL(system->createChannelGroup(name.c_str(), &r.groups[i])) != kOk)
        {
            DestroyAudioMixerRuntime(runtime.release(), system);
            return nullptr;
        }
    }
    // Silent until its output is connected.
    MIXER_KIT_CALL(r.muteGroup->addGroup(r.groups[0]));
    for (size_t i = 1; i < groupCount; ++i)
        MIXER_KIT_CALL(r.groups[constant.groups[i].parent]->addGroup(r.groups[i]));

    AllocateSideChains(r, static_cast<size_t>(blockLength) * static_cast<size_t>(outputChannels));

    for (size_t i = 0; i < constant.effects.size(); ++i)
        CreateEffectUnit(r, i, system, sampleRate);

    for (size_t i = 0; i < groupCount; ++i)
    {
        if ((r.groupFaders[i].flags & (FaderRecord::kFader | FaderRecord::kMeter)) == 0)
            continue;
        r.meterUnits[i] = CreateMixerUnit(MixerUnit::kVUFader, system, &r.groupFaders[i], nullptr);
        // After all of the group's effects: at the head of its chain.
        if (r.meterUnits[i] != nullptr)
            MIXER_KIT_CALL(r.groups[i]->addDSP(r.meterUnits[i], 0));
    }
    ConnectWetPaths(r);

    r.targetSnapshot = static_cast<uint32_t>(std::clamp(startSnapshot, 0, static_cast<int>(constant.snapshots.size()) - 1));
    const uint32_t parameterCount = constant.ParameterCount();
    r.startValues = constant.snapshots[0].values;
    r.currentValues.assign(parameterCount, 0.0f);
    r.appliedValues.assign(parameterCount, -std::numeric_limits<float>::infinity());
    r.changed.assign(parameterCount, 0);
    r.customTargets.assign(parameterCount, 0.0f);
    r.exposedOverrides.assign(constant.exposedParameters.size(), -std::numeric_limits<float>::infinity());
    for (AudioMixerRuntime::Effect& effect : r.effects)
        if (effect.dsp != nullptr)
            MIXER_KIT_CALL(effect.dsp->setBypass(false));
    for (DSP* meter : r.meterUnits)
        if (meter != nullptr)
            MIXER_KIT_CALL(meter->setBypass(false));
    UpdateEffectBypass(r);
    if (enableSuspend)
        r.groupFaders[0].flags |= FaderRecord::kLevel;
    // A new mixer that nothing plays into yet suspends at once.
    UpdateAudioMixerRuntime(r, 0.0f, 10000.0f);
    return runtime.release();
}

void UpdateAudioMixerRuntime(AudioMixerRuntime& r, float deltaTime, float suspendLevel)
{
    const AudioMixerConstant& c = *r.constant;
    r.progress = r.transitionTime <= 0 ? 1.0f : std::min(1.0f, r.progress + deltaTime / r.transitionTime);
    if (r.customTargetInUse)
        for (size_t p = 0; p < r.currentValues.size(); ++p)
            r.currentValues[p] = MixerTransitionValue(0, r.startValues[p], r.customTargets[p], r.progress);
    else
    {
        const AudioMixerConstant::Snapshot& target = c.snapshots[r.targetSnapshot];
        for (size_t p = 0; p < r.currentValues.size(); ++p)
            r.currentValues[p] = MixerTransitionValue(target.transition, r.startValues[p], target.values[p], r.progress);
        for (size_t k = 0; k < target.overrideParameters.size(); ++k)
        {
            const uint32_t p = target.overrideParameters[k];
            r.currentValues[p] = MixerTransitionValue(target.overrideTypes[k], r.startValues[p], target.values[p], r.progress);
        }
    }
    for (size_t k = 0; k < c.exposedParameters.size(); ++k)
        if (r.exposedOverrides[k] != -std::numeric_limits<float>::infinity())
            r.currentValues[c.exposedParameters[k]] = r.exposedOverrides[k];
    for (size_t p = 0; p < r.currentValues.size(); ++p)
        r.changed[p] = r.currentValues[p] != r.appliedValues[p] ? 1 : 0;

    for (size_t i = 0; i < c.groups.size(); ++i)
    {
        const AudioMixerConstant::Group& g = c.groups[i];
        if (r.changed[g.volumeParameter] != 0)
        {
            const float gain = MixerDecibelsToGain(r.currentValues[g.volumeParameter]);
            for (FaderRecord* record : {&r.groupFaders[i], &r.embeddedFaders[i]})
                if ((record->flags & FaderRecord::kFader) != 0)
                {
                    record->targetGain = gain;
                    MIXER_KIT_CALL(r.groups[i]->setAudibilityFactor(gain));
                }
        }
        if (r.changed[g.pitchParameter] != 0)
            MIXER_KIT_CALL(r.groups[i]->setPitch(r.currentValues[g.pitchParameter]));
    }
    bool bypassChanged = false;
    for (size_t i = 0; i < c.effects.size(); ++i)
    {
        const AudioMixerConstant::Effect& e = c.effects[i];
        AudioMixerRuntime::Effect& effect = r.effects[i];
        if (effect.dsp == nullptr)
            continue;
        if (e.wetParameter >= 0 && r.changed[e.wetParameter] != 0)
        {
            effect.wetLevel = MixerDecibelsToGain(r.currentValues[e.wetParameter]);
            if (effect.wetConnection != nullptr)
            {
                MIXER_KIT_CALL(effect.wetConnection->setMix(effect.wetLevel));
                // What a second effect stands for is not settled: its direct path is not
                // weighted by it.
                if (effect.dryConnection != nullptr)
                    MIXER_KIT_CALL(effect.dryConnection->setMix(1.0f - effect.wetLevel));
            }
            bypassChanged = true;
        }
        for (size_t k = 0; k < e.parameters.size(); ++k)
            if (r.changed[e.parameters[k]] != 0)
            {
                const plat::audiokit::Result result = effect.dsp->setParameter(static_cast<int>(k), r.currentValues[e.parameters[k]]);
                // A value the unit refuses as not finite is not reported.
                if (result != plat::audiokit::kErrInvalidFloat)
                    MixerKitCall(__LINE__, result);
            }
    }
    if (bypassChanged)
        UpdateEffectBypass(r);
    r.appliedValues = r.currentValues;

    FaderRecord& master = r.groupFaders[0];
    if (IsGroupPlaying(r.groups[0]))
        SetMixerSuspended(r, false);
    else if ((master.flags & FaderRecord::kLevel) != 0 && master.treeLevel < suspendLevel && master.countdown == 0)
    {
        master.countdown = -1;
        SetMixerSuspended(r, true);
    }
}

void SetMixerSuspended(AudioMixerRuntime& r, bool suspended)
{
    plat::audiokit::DSP* head = nullptr;
    if (r.groups.empty() || r.groups[0] == nullptr || MIXER_KIT_CALL(r.groups[0]->getDSPHead(&head)) != plat::audiokit::kOk || head == nullptr)
        return;
    bool active = false;
    MIXER_KIT_CALL(head->getActive(&active));
    // Seen playing: at least a second more before it may suspend.
    if (!suspended && active)
        r.groupFaders[0].countdown = r.sampleRate;
    MIXER_KIT_CALL(head->setActive(!suspended));
}

bool IsGroupPlaying(plat::audiokit::ChannelGroup* group)
{
    if (group == nullptr)
        return false;
    int count = 0;
    if (group->getNumChannels(&count) == plat::audiokit::kOk && count > 0)
        return true;
    int children = 0;
    group->getNumGroups(&children);
    for (int i = 0; i < children; ++i)
    {
        plat::audiokit::ChannelGroup* child = nullptr;
        if (group->getGroup(i, &child) == plat::audiokit::kOk && IsGroupPlaying(child))
            return true;
    }
    return false;
}

float MixerSuspendLevel(float thresholdDecibels, bool enableSuspend)
{
    return enableSuspend ? FastPow2(thresholdDecibels / 10.0f * 3.3229959f) : 0.0f;
}

void UpdateEffectBypass(AudioMixerRuntime& r)
{
    const AudioMixerConstant& c = *r.constant;
    for (size_t i = 0; i < c.effects.size(); ++i)
    {
        const AudioMixerConstant::Effect& e = c.effects[i];
        AudioMixerRuntime::Effect& effect = r.effects[i];
        if (effect.dsp == nullptr)
            continue;
        const bool cause = effect.wetLevel == 0 || c.groups[e.group].bypassEffects || e.bypass;
        const bool bypass = cause && (e.type >= 0 || (effect.wetLevel == 0 && e.type == AudioMixerConstant::kEffectSend));
        bool current = false;
        effect.dsp->getBypass(&current);
        if (current != bypass)
            MIXER_KIT_CALL(effect.dsp->setBypass(bypass));
    }
}

void DestroyAudioMixerRuntime(AudioMixerRuntime* runtime, plat::audiokit::System* system)
{
    if (runtime == nullptr)
        return;
    ReleaseMixerSinks(*runtime);
    for (AudioMixerRuntime::Effect& effect : runtime->effects)
        if (effect.dsp != nullptr)
            MIXER_KIT_CALL(effect.dsp->release());
    for (size_t i = 0; i < runtime->groups.size(); ++i)
    {
        if (runtime->meterUnits[i] != nullptr)
            MIXER_KIT_CALL(runtime->meterUnits[i]->release());
        if (runtime->groups[i] != nullptr)
            MIXER_KIT_CALL(runtime->groups[i]->release());
    }
    if (runtime->muteGroup != nullptr)
        MIXER_KIT_CALL(runtime->muteGroup->release());
    if (system != nullptr)
        MIXER_KIT_CALL(system->update());
    delete runtime;
}

plat::audiokit::ChannelGroup* GetRuntimeGroupChannelGroup(const AudioMixerRuntime& r, const std::array<uint32_t, 4>& guid)
{
    const int index = r.constant->FindGroupIndex(guid);
    if (index < 0)
        return nullptr;
    return r.groupMuted[index] != 0 ? r.muteGroup : r.groups[index];
}

void UpdateMixerSinks(AudioMixerRuntime& r, plat::audiokit::System* system)
{
    for (size_t i = 0; i < r.sinks.size();)
    {
        MixerSink& sink = *r.sinks[i];
        if (sink.captureBuffer == nullptr)
        {
            if (sink.dsp != nullptr)
                LogKitResult(kMixerFile, __LINE__, "sink->m_DSP->release()", sink.dsp->release());
            r.sinks[i] = std::move(r.sinks.back());
            r.sinks.pop_back();
            continue;
        }
        ++i;
    }
    for (std::unique_ptr<MixerSink>& held : r.sinks)
    {
        MixerSink& sink = *held;
        if (sink.dsp != nullptr)
            continue;
        plat::audiokit::ChannelGroup* group = GetRuntimeGroupChannelGroup(r, sink.group);
        if (group == nullptr)
            continue;
        sink.dsp = CreateMixerUnit(MixerUnit::kSink, system, &sink, nullptr);
        if (sink.dsp == nullptr)
            continue;
        MIXER_KIT_CALL(sink.dsp->setBypass(false));
        LogKitResult(kMixerFile, __LINE__, "outputGroup->addDSP(sink->m_DSP, NULL)", group->addDSP(sink.dsp, 0));
    }
}

void ReleaseMixerSinks(AudioMixerRuntime& r)
{
    for (std::unique_ptr<MixerSink>& sink : r.sinks)
        if (sink->dsp != nullptr)
            LogKitResult(kMixerFile, __LINE__, "sink->m_DSP->release()", sink->dsp->release());
    r.sinks.clear();
}

void ConnectRuntimeOutput(AudioMixerRuntime& r, plat::audiokit::ChannelGroup* parent)
{
    if (parent != nullptr)
        MIXER_KIT_CALL(parent->addGroup(r.groups[0]));
}

void ApplyRuntimeMuteSolo(AudioMixerRuntime& r)
{
    const AudioMixerConstant& c = *r.constant;
    bool anySolo = false;
    for (const AudioMixerConstant::Group& g : c.groups)
        anySolo = anySolo || g.solo;
    for (size_t i = 0; i < c.groups.size(); ++i)
    {
        bool flagged = false;
        for (int32_t at = static_cast<int32_t>(i); at >= 0 && !flagged; at = c.groups[at].parent)
            flagged = anySolo ? c.groups[at].solo : c.groups[at].mute;
        SetGroupMuted(r, i, anySolo ? !flagged : flagged);
    }
}

void SetGroupMuted(AudioMixerRuntime& r, size_t group, bool muted)
{
    const AudioMixerConstant& c = *r.constant;
    if (group >= r.groupMuted.size())
        return;
    r.groupMuted[group] = muted ? 1 : 0;
    for (size_t i = 0; i < c.effects.size(); ++i)
    {
        // Only plug-in units carry a host state; the kit's own have none.
        if (c.effects[i].group != group || c.effects[i].type < AudioMixerConstant::kFirstPluginEffect || r.effects[i].dsp == nullptr)
            continue;
        void* data = nullptr;
        if (r.effects[i].dsp->getUserData(&data) != plat::audiokit::kOk || data == nullptr)
            continue;
        AudioEffectState& state = *static_cast<AudioEffectState*>(data);
        state.flags = muted ? (state.flags | kAudioEffectStateMuted) : (state.flags & ~static_cast<uint32_t>(kAudioEffectStateMuted));
    }
}

void TransitionToSnapshot(AudioMixerRuntime& r, uint32_t snapshot, float seconds)
{
    if (snapshot >= r.constant->snapshots.size())
        return;
    r.startValues = r.currentValues;
    r.targetSnapshot = snapshot;
    r.customTargetInUse = false;
    r.transitionTime = seconds;
    r.progress = 0;
}

void TransitionToCustomTarget(AudioMixerRuntime& r, const std::vector<float>& targets, float seconds)
{
    if (targets.size() != r.customTargets.size())
        return;
    r.startValues = r.currentValues;
    r.customTargets = targets;
    r.customTargetInUse = true;
    r.transitionTime = seconds;
    r.progress = 0;
}

float GetExposedParameter(const AudioMixerRuntime& r, uint32_t exposedIndex)
{
    if (exposedIndex >= r.exposedOverrides.size())
        return 0.0f;
    const float value = r.exposedOverrides[exposedIndex];
    return value != -std::numeric_limits<float>::infinity() ? value : r.currentValues[r.constant->exposedParameters[exposedIndex]];
}

void SetExposedParameter(AudioMixerRuntime& r, uint32_t exposedIndex, float value)
{
    if (exposedIndex < r.exposedOverrides.size())
        r.exposedOverrides[exposedIndex] = value;
}
