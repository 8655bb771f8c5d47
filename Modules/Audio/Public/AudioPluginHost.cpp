
/*
 * Turns the effect definitions that plug-in libraries offer into reference-counted records and
 * runs instances of them as kit DSP units. GetEffectPlugins polls the registered libraries and
 * keeps m_Records in step; CreateEffectInstance builds an AudioEffectState for one record and
 * passes it to the kit as user data. The kit then calls the Host functions, which find that state
 * again through StateOf and forward to the plug-in's own callback. A record lives while the
 * registry or an instance holds a reference, so an instance can outlast the offer it came from.
 * The library list has a lock; the registry and the reference counts have none.
 */
#include "Modules/Audio/Public/AudioPluginHost.h"

#include "Platform/AudioKit/DspUnits.h"
#include "Platform/Core/threads/UnscannedStatic.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{
std::mutex g_LibrariesMutex;
std::vector<AudioPluginDefinitionsCallback> g_Libraries;

// Bounded copy of a fixed-size text field that a plug-in may not terminate.
std::string FixedText(const char* text, size_t size)
{
    // The bound is tested before the read, so a 32-byte field holding 32 letters and no terminator
    // yields all 32 and nothing beyond.
    size_t length = 0;
    while (length < size && text[length] != 0)
        ++length;
    return std::string(text, length);
}

// Copies at most size - 1 characters and then the terminator, so size must be at least 1: zero
// would wrap to a huge bound. 32 letters going into a 32-byte field are cut to 31.
void CopyFixed(char* to, size_t size, const char* from, size_t fromSize)
{
    const std::string text = FixedText(from, fromSize);
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(to, text.data(), length);
    to[length] = 0;
}

// Finds the instance behind a kit callback. When the return is null, result holds the reason and
// callers pass it on as it is: the kit's own error if the query failed, or kErrInvalidHandle if
// the unit carries no state.
AudioEffectState* StateOf(plat::audiokit::DspState* kitState, plat::audiokit::Result* result)
{
    void* data = nullptr;
    *result = kitState->instance->getUserData(&data);
    if (*result != plat::audiokit::kOk)
        return nullptr;
    if (data == nullptr)
        *result = plat::audiokit::kErrInvalidHandle;
    return static_cast<AudioEffectState*>(data);
}

// Plug-in codes are not kit codes: a 7 passed through unchanged would read as some unrelated kit
// result.
plat::audiokit::Result Answer(int pluginResult) { return pluginResult != 0 ? kAudioEffectPluginFailed : plat::audiokit::kOk; }

void RefreshFromClock(AudioEffectState& state)
{
    const AudioEffectClock& clock = *state.clock;
    // Only the two low bits, running and paused, come from the clock; the others belong to the
    // instance and must survive. Flags 9 with clock bits 2 give (9 & ~3) | 2 = 10: side data stays
    // set and running gives way to paused.
    state.flags = (state.flags & ~3u) | (clock.stateBits & 3u);
    state.sampleRate = clock.sampleRate;
    state.currentPosition = clock.sampleCounter;
    state.blockLength = clock.blockLength;
}

AudioSpatializerData* NewSpatializerData()
{
    AudioSpatializerData* data = new AudioSpatializerData {};
    data->listenerMatrix[0] = 1.0f;
    data->sourceMatrix[0] = 1.0f;
    return data;
}

plat::audiokit::Result HostCreate(plat::audiokit::DspState* kitState)
{
    plat::audiokit::Result result = plat::audiokit::kOk;
    AudioEffectState* state = StateOf(kitState, &result);
    if (state == nullptr)
        return result;
    RefreshFromClock(*state);
    // Made before the plug-in's create runs, so that create can already set its distance callback
    // there. The state owns it.
    if ((state->record->definition.flags & kAudioEffectFlagSpatializer) != 0 && state->spatializerData == nullptr)
        state->spatializerData = NewSpatializerData();
    if (state->record->definition.create == nullptr)
        return plat::audiokit::kOk;
    return Answer(state->record->definition.create(state));
}

plat::audiokit::Result HostRelease(plat::audiokit::DspState* kitState)
{
    plat::audiokit::Result result = plat::audiokit::kOk;
    AudioEffectState* state = StateOf(kitState, &result);
    if (state == nullptr)
        return result;
    // Detached first: a callback arriving later finds no user data and gets kErrInvalidHandle
    // instead of reaching the freed state.
    kitState->instance->setUserData(nullptr);
    const AudioEffectCallback release = state->record->definition.release;
    // The plug-in's release needs state and record whole, so it runs before anything is freed. The
    // state goes last because it holds the pointers to the other two. A failure reported here does
    // not stop the clean-up.
    const int pluginResult = release != nullptr ? release(state) : 0;
    delete state->spatializerData;
    ReleaseEffectRecord(state->record);
    delete state;
    return Answer(pluginResult);
}

plat::audiokit::Result HostRead(plat::audiokit::DspState* kitState, float* in, float* out, unsigned length, int inChannels, int outChannels)
{
    plat::audiokit::Result result = plat::audiokit::kOk;
    AudioEffectState* state = StateOf(kitState, &result);
    if (state == nullptr)
        return result;
    RefreshFromClock(*state);
    // Position and side data flag are taken before process runs, because the plug-in receives a
    // writable state and could change both.
    const uint64_t position = state->currentPosition;
    const bool hadSideData = (state->flags & kAudioEffectStateSideData) != 0;
    // With a length of 1024 and a previous position of 4096, position 5120 follows and 8192 does
    // not. The subtraction is unsigned, so a clock that stepped back gives a huge difference and
    // does not follow either.
    const bool follows = position - state->previousPosition <= length && (position >> 32) == (state->previousPosition >> 32);
    // A negative channel count becomes 0 instead of an enormous size_t. 1024 frames of 2 channels
    // make 2048 floats, and the side buffer must hold at least that many.
    const size_t sideFloats = static_cast<size_t>(length) * static_cast<size_t>(std::max(outChannels, 0));
    if (state->sideData != nullptr && hadSideData && !follows)
        std::memset(state->sideData, 0, sideFloats * sizeof(float));
    const AudioEffectProcessCallback process = state->record->definition.process;
    const int pluginResult = process != nullptr ? process(state, in, out, length, inChannels, outChannels) : 0;
    if (state->sideData != nullptr && hadSideData && follows)
        std::memset(state->sideData, 0, sideFloats * sizeof(float));
    state->previousPosition = position;
    return Answer(pluginResult);
}

plat::audiokit::Result HostReset(plat::audiokit::DspState* kitState)
{
    plat::audiokit::Result result = plat::audiokit::kOk;
    AudioEffectState* state = StateOf(kitState, &result);
    if (state == nullptr)
        return result;
    const AudioEffectCallback reset = state->record->definition.reset;
    return reset != nullptr ? Answer(reset(state)) : plat::audiokit::kOk;
}

plat::audiokit::Result HostSetPosition(plat::audiokit::DspState* kitState, unsigned position)
{
    plat::audiokit::Result result = plat::audiokit::kOk;
    AudioEffectState* state = StateOf(kitState, &result);
    if (state == nullptr)
        return result;
    const AudioEffectSetPositionCallback setPosition = state->record->definition.setPosition;
    return setPosition != nullptr ? Answer(setPosition(state, position)) : plat::audiokit::kOk;
}

plat::audiokit::Result HostSetParameter(plat::audiokit::DspState* kitState, int index, float value)
{
    plat::audiokit::Result result = plat::audiokit::kOk;
    AudioEffectState* state = StateOf(kitState, &result);
    if (state == nullptr)
        return result;
    const AudioEffectSetFloatParameterCallback set = state->record->definition.setFloatParameter;
    return set != nullptr ? Answer(set(state, index, value)) : plat::audiokit::kOk;
}

plat::audiokit::Result HostGetParameter(plat::audiokit::DspState* kitState, int index, float* value)
{
    plat::audiokit::Result result = plat::audiokit::kOk;
    AudioEffectState* state = StateOf(kitState, &result);
    if (state == nullptr)
        return result;
    const AudioEffectGetFloatParameterCallback get = state->record->definition.getFloatParameter;
    // The text buffer is null because only the number is wanted. Without a callback the kit is
    // answered kOk and nothing is written to value here.
    return get != nullptr ? Answer(get(state, index, value, nullptr)) : plat::audiokit::kOk;
}
} // namespace

// Its address must stay fixed for the whole process, since each state keeps a pointer to it. The
// fields are separate atomics, so a reader may see a new counter beside an old sample rate.
AudioEffectClock& GetAudioEffectClock()
{
    // The mixer thread advances it.
    static AudioEffectClock clock PLAT_UNSCANNED_STATIC;
    return clock;
}

AudioEffectRecord* ConvertEffectDefinition(const AudioEffectDefinition* definition)
{
    // The definition comes from outside: its stated sizes and counts must fit what we read.
    if (definition == nullptr || definition->structSize != kAudioEffectDefinitionSize || definition->parameterStructSize != kAudioEffectParameterDefinitionSize)
        return nullptr;
    if (definition->numParameters > static_cast<uint32_t>(plat::audiokit::kMaxDspParameters) || (definition->numParameters > 0 && definition->parameterDefinitions == nullptr))
        return nullptr;
    const std::string name = FixedText(definition->name, sizeof(definition->name));
    if (name.empty())
        return nullptr;
    AudioEffectRecord* record = new AudioEffectRecord();
    // A shallow copy: the parameter pointer still leads into the library's array until it is
    // redirected to the record's own vector below. The callbacks remain the library's code, which
    // must stay loaded while instances run.
    record->definition = *definition;
    // Keeps up to 32 characters, while the char copy in the definition is cut to 31.
    // GetEffectPlugins matches on this one; with the cut copy a 32-letter name would never match
    // and would be added again at each poll.
    record->name = name;
    CopyFixed(record->definition.name, sizeof(record->definition.name), definition->name, sizeof(definition->name));
    record->parameters.assign(definition->parameterDefinitions, definition->parameterDefinitions + definition->numParameters);
    record->definition.parameterDefinitions = record->parameters.data();
    for (AudioEffectParameterDefinition& parameter : record->parameters)
    {
        AudioEffectKitParameter kit {};
        kit.minimum = parameter.minimum;
        kit.maximum = parameter.maximum;
        kit.defaultValue = parameter.defaultValue;
        CopyFixed(kit.name, sizeof(kit.name), parameter.name, sizeof(parameter.name));
        CopyFixed(kit.label, sizeof(kit.label), parameter.unit, sizeof(parameter.unit));
        if (parameter.description != nullptr)
            kit.description = parameter.description;
        record->kitParameters.push_back(std::move(kit));
        // Our copies stay terminated whatever the plug-in handed over.
        parameter.name[sizeof(parameter.name) - 1] = 0;
        parameter.unit[sizeof(parameter.unit) - 1] = 0;
        parameter.description = record->kitParameters.back().description.c_str();
    }
    plat::audiokit::DspDescription& description = record->description;
    CopyFixed(description.name, sizeof(description.name), name.c_str(), name.size());
    description.create = &HostCreate;
    description.release = &HostRelease;
    description.read = &HostRead;
    description.reset = &HostReset;
    description.setPosition = &HostSetPosition;
    description.setParameter = &HostSetParameter;
    description.getParameter = &HostGetParameter;
    description.numParameters = static_cast<int>(definition->numParameters);
    return record;
}

// A new record starts with a count of 1, which belongs to whoever created it. The count is a plain
// int, so retains and releases must not run on two threads at once.
void RetainEffectRecord(AudioEffectRecord* record)
{
    if (record != nullptr)
        ++record->referenceCount;
}

void ReleaseEffectRecord(AudioEffectRecord* record)
{
    if (record != nullptr && --record->referenceCount == 0)
        delete record;
}

void RegisterAudioPluginLibrary(AudioPluginDefinitionsCallback callback)
{
    std::lock_guard<std::mutex> lock(g_LibrariesMutex);
    if (callback != nullptr && std::find(g_Libraries.begin(), g_Libraries.end(), callback) == g_Libraries.end())
        g_Libraries.push_back(callback);
}

void UnregisterAudioPluginLibrary(AudioPluginDefinitionsCallback callback)
{
    std::lock_guard<std::mutex> lock(g_LibrariesMutex);
    // Records made from this library stay in the registry until its next GetEffectPlugins finds
    // them no longer offered.
    g_Libraries.erase(std::remove(g_Libraries.begin(), g_Libraries.end(), callback), g_Libraries.end());
}

// Marks the records still offered, adds the new ones and then drops the unmarked. The returned
// array is the storage of m_Records itself, so a later call may reorder or grow it under a caller
// that kept the pointer.
AudioEffectRecord** AudioEffectRegistry::GetEffectPlugins(bool disableAudio, unsigned* count)
{
    if (disableAudio)
    {
        if (count != nullptr)
            *count = 0;
        return nullptr;
    }
    if (m_Records.capacity() == 0)
        m_Records.reserve(1024);
    // No library offers the kit types, so they start out marked and survive the sweep.
    for (AudioEffectRecord* record : m_Records)
        record->offered = record->kitDspType >= 0;
    std::vector<AudioPluginDefinitionsCallback> libraries;
    {
        std::lock_guard<std::mutex> lock(g_LibrariesMutex);
        // Copied so that the callbacks run without the lock. The mutex is not recursive, and a
        // library that registered or unregistered from its callback would otherwise lock it twice.
        libraries = g_Libraries;
    }
    for (AudioPluginDefinitionsCallback library : libraries)
    {
        AudioEffectDefinition** definitions = nullptr;
        const int offered = library(&definitions);
        for (int i = 0; definitions != nullptr && i < offered; ++i)
        {
            const AudioEffectDefinition* definition = definitions[i];
            if (definition == nullptr)
                continue;
            const std::string name = FixedText(definition->name, sizeof(definition->name));
            // The name is the identity: the first definition under a name wins, and a changed one
            // is not read again while the name stays offered. Kit records are left out, so they
            // cannot hide a plug-in of the same name.
            auto found = std::find_if(m_Records.begin(), m_Records.end(), [&](AudioEffectRecord* record) { return record->kitDspType < 0 && record->name == name; });
            if (found != m_Records.end())
            {
                (*found)->offered = true;
                continue;
            }
            AudioEffectRecord* record = ConvertEffectDefinition(definition);
            if (record == nullptr)
                continue;
            record->offered = true;
            m_Records.push_back(record);
        }
    }
    // Order is not kept: the last record fills the gap, and i stays put so that the moved record
    // is tested too. With A no longer offered, [A, B, C] becomes [C, B].
    for (size_t i = 0; i < m_Records.size();)
    {
        if (m_Records[i]->offered)
        {
            ++i;
            continue;
        }
        ReleaseEffectRecord(m_Records[i]);
        m_Records[i] = m_Records.back();
        m_Records.pop_back();
    }
    if (count != nullptr)
        *count = static_cast<unsigned>(m_Records.size());
    return m_Records.data();
}

// One shared bit is enough, and flags of 0 match nothing. Matches are appended to out without
// clearing it, and the libraries are not polled, so the answer is as fresh as the last
// GetEffectPlugins.
void AudioEffectRegistry::GetEffectPluginsWithFlags(uint64_t flags, std::vector<AudioEffectRecord*>& out) const
{
    for (AudioEffectRecord* record : m_Records)
        if ((record->definition.flags & flags) != 0)
            out.push_back(record);
}

// The type must not be negative, since that marks a plug-in record, which the next poll would drop
// unless a library offers its name.
void AudioEffectRegistry::AddKitDspType(int type, const char* name)
{
    AudioEffectRecord* record = new AudioEffectRecord();
    record->kitDspType = type;
    record->name = name != nullptr ? name : "";
    CopyFixed(record->definition.name, sizeof(record->definition.name), record->name.c_str(), record->name.size());
    record->offered = true;
    m_Records.push_back(record);
}

AudioEffectRecord* AudioEffectRegistry::FindByName(const std::string& name, uint64_t roleFlag) const
{
    std::vector<AudioEffectRecord*> candidates;
    GetEffectPluginsWithFlags(roleFlag, candidates);
    for (AudioEffectRecord* record : candidates)
        if (record->name == name)
            return record;
    return nullptr;
}

void AudioEffectRegistry::Clear()
{
    for (AudioEffectRecord* record : m_Records)
        ReleaseEffectRecord(record);
    m_Records.clear();
}

plat::audiokit::DSP* CreateEffectInstance(AudioEffectRecord* record, plat::audiokit::System* system, void* hostData, void* sideData, void* owner, AudioSpatializerData** spatializerData)
{
    (void)owner;
    if (spatializerData != nullptr)
        *spatializerData = nullptr;
    if (record == nullptr || system == nullptr)
        return nullptr;
    plat::audiokit::DSP* dsp = nullptr;
    // A kit type has no plug-in state, so the host and side data go unused and the spatializer
    // data stays null.
    if (record->kitDspType >= 0)
        return system->createDSPByType(record->kitDspType, &dsp) == plat::audiokit::kOk ? dsp : nullptr;
    AudioEffectState* state = new AudioEffectState {};
    state->structSize = kAudioEffectStateSize;
    state->hostData = hostData;
    state->sideData = sideData;
    state->clock = &GetAudioEffectClock();
    state->apiVersion = kAudioEffectApiVersion;
    if ((record->definition.flags & kAudioEffectFlagUsesSideData) != 0 && sideData != nullptr)
        state->flags |= kAudioEffectStateSideData;
    state->record = record;
    // The instance's own reference, given back by HostRelease or by the failure branch below.
    RetainEffectRecord(record);
    // The kit hands the description's user data to the unit before create runs.
    plat::audiokit::DspDescription description = record->description;
    // Set on a local copy, because the record's description is shared by its instances and each
    // needs its own state.
    description.userData = state;
    if (system->createDSP(&description, &dsp) != plat::audiokit::kOk || dsp == nullptr)
    {
        delete state->spatializerData;
        ReleaseEffectRecord(record);
        delete state;
        return nullptr;
    }
    state->dsp = dsp;
    // HostCreate allocated it during createDSP, so it can be read only now. It stays owned by the
    // state and dies with the unit.
    if (spatializerData != nullptr)
        *spatializerData = state->spatializerData;
    return dsp;
}
