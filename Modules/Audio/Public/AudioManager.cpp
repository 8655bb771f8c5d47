/*
 * Starts, runs, restarts and shuts down the FMOD system, and keeps the lists of sources, listeners
 * and mixers that are driven from it. OnLoaded brings the kit up through InitializeAudio and
 * InitializeOutput, and restarts it when the loaded settings differ from those in m_Active. Update
 * then runs the frame in a fixed order: mixers, scheduled starts, listeners, sources, the kit
 * itself, and last a requested restart and its notices. A null m_FMODSystem means there is no
 * audio, which most entry points test first. Device changes arrive from the kit's callback and
 * leave flags that Update picks up.
 */
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/VideoAudioData.h"
#include "Platform/Core/threads/ThreadStops.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioFilter.h"
#include "Modules/Audio/Public/AudioKitCalls.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioModule.h"
#include "Modules/Audio/Public/AudioScriptClasses.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Runtime/Input/TimeManager.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/File.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/WorkClock.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Settings/PlayerSettings.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <memory>
#include <mutex>

namespace
{
// Declared ahead because InitializeAudio needs it, while the definition stands further down beside
// its process function.
const AudioEffectDefinition& MasterEffectDefinition();
}

IMPLEMENT_OBJECT_CLASS(AudioManager)
IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

namespace
{
const char* const kManagerFile = "Modules/Audio/Public/AudioManager";
// Errors and warnings of the kit's own logging switches.
constexpr unsigned kKitDebugLevel = 0x9000000;

// The kit reads through the engine's files, so resource paths of mounted file systems work.
struct KitFile
{
    File file;
    uint64_t position = 0;
    bool failed = false;
};

plat::audiokit::Result KitFileOpen(const char* name, unsigned* fileSize, void** handle, void**)
{
    workclock::Scope timed(workclock::kDataRead);
    // Owned here until the very end, so both error returns close and free the file by themselves.
    auto opened = std::make_unique<KitFile>();
    if (!opened->file.Open(EngineString(name)))
        return plat::audiokit::kErrFileNotFound;
    // A sound is often a short stretch of a large resource file: its handler's size answers
    // without reading it. Only a handler that knows no size (it answers 0) is read to the end.
    uint64_t size = opened->file.GetFileLength();
    // Reads 64 KiB blocks until one comes back short: a file of 150000 bytes gives 65536, 65536
    // and 18928, which add up to its size. The offset is passed with each read, so the handle's
    // own position stays 0 for the kit's first read.
    if (size == 0)
    {
        std::vector<uint8_t> probe(1 << 16);
        for (;;)
        {
            const size_t got = opened->file.Read(size, probe.data(), probe.size());
            size += got;
            if (got < probe.size() || size > 0xffffffffu)
                break;
        }
    }
    // The kit takes a 32-bit size, so a file of 4 GiB or more is refused instead of having its
    // length cut off.
    if (size > 0xffffffffu)
        return plat::audiokit::kErrFileBad;
    *fileSize = static_cast<unsigned>(size);
    *handle = opened.release();
    // From here the kit holds the KitFile, and KitFileClose is what deletes it.
    return plat::audiokit::kOk;
}

plat::audiokit::Result KitFileClose(void* handle, void*)
{
    KitFile* file = static_cast<KitFile*>(handle);
    if (file == nullptr)
        return plat::audiokit::kErrFileBad;
    // The result is taken before the delete, and the object is freed even when closing fails, so
    // the kit must not use the handle again.
    const bool failed = file->failed || !file->file.Close();
    delete file;
    return failed ? plat::audiokit::kErrFileBad : plat::audiokit::kOk;
}

plat::audiokit::Result KitFileRead(void* handle, void* buffer, unsigned sizeBytes, unsigned* bytesRead, void*)
{
    KitFile* file = static_cast<KitFile*>(handle);
    if (file == nullptr)
        return plat::audiokit::kErrFileNoHandle;
    // A sound's bytes are the loading's data reads as much as the scene's are.
    workclock::Scope timed(workclock::kDataRead);
    // A short read still hands over its bytes and moves the position: with 1000 bytes left and
    // 4096 asked for, bytesRead is 1000 and the answer is kErrFileEof.
    const size_t got = file->file.Read(file->position, buffer, sizeBytes);
    workclock::RecordRead(file->file.GetPath().c_str(), got);
    file->position += got;
    *bytesRead = static_cast<unsigned>(got);
    return got < sizeBytes ? plat::audiokit::kErrFileEof : plat::audiokit::kOk;
}

plat::audiokit::Result KitFileSeek(void* handle, unsigned position, void*)
{
    KitFile* file = static_cast<KitFile*>(handle);
    if (file == nullptr)
        return plat::audiokit::kErrFileNoHandle;
    // Just notes the offset, as reads pass their position explicitly. A seek past the end is not
    // refused here; it shows up as a short read.
    file->position = position;
    return plat::audiokit::kOk;
}

void* KitAlloc(unsigned size, unsigned type)
{
    // The three memory hooks map the kit's type to a label in the same way, so a block is freed
    // under the label it was allocated with as long as the kit passes the same type.
    return MemAlloc(size, 16, AudioKitMemoryLabel(type), kAllocateOptionNone, __FILE__, __LINE__);
}

void* KitRealloc(void* pointer, unsigned size, unsigned type)
{
    return MemRealloc(pointer, size, 16, AudioKitMemoryLabel(type), kAllocateOptionNone, __FILE__, __LINE__);
}

void KitFree(void* pointer, unsigned type)
{
    MemFree(pointer, AudioKitMemoryLabel(type));
}

// The kit's 3D roll-off asks for the distance gain the source computed for the channel.
float KitRolloffCallback(plat::audiokit::Channel* channel, float)
{
    SoundChannelInstance* instance = SoundChannelInstanceFromKit(channel);
    // The distance the kit passes is ignored. The gain is an atomic because the mixer may ask
    // while a source is writing it; relaxed order is enough, since no other data depends on it. A
    // channel the engine does not know plays unattenuated, at 1.0.
    return instance != nullptr ? instance->m_DistanceAttenuation.load(std::memory_order_relaxed) : 1.0f;
}

// The kit's system callback, on its thread: a changed device list is followed by the manager.
plat::audiokit::Result KitSystemCallback(plat::audiokit::System*, int type, void* data1, void*)
{
    if (type == 7)
        return data1 != nullptr ? plat::audiokit::kErrInvalidParam : plat::audiokit::kOk;
    if (type == plat::audiokit::kSystemCallbackDeviceListChanged)
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->OnOutputDeviceListChanged();
    return plat::audiokit::kOk;
}

// A function-local static is built on first use, so callbacks can be registered before a manager
// exists and stay registered when one is destroyed.
std::vector<AudioManager::ConfigurationChangedCallback>& ConfigurationCallbacks()
{
    static std::vector<AudioManager::ConfigurationChangedCallback> callbacks;
    return callbacks;
}

// Null and sixteen zero bytes both mean the default device, which is also the state Reset leaves
// the stored ids in.
bool IsDefaultDevice(const uint8_t* id)
{
    if (id == nullptr)
        return true;
    for (int i = 0; i < 16; ++i)
        if (id[i] != 0)
            return false;
    return true;
}

// The audio session the player settings ask for.
plat::audiokit::PlatformInitData PlatformAudioSessionData()
{
    plat::audiokit::PlatformInitData data;
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    if (settings == nullptr)
        return data;
    // Recording wins over muting for the category, but mixing follows the mute setting alone: with
    // both set, the category is 4 and mixWithOthers is false. Without player settings the struct
    // keeps its defaults.
    data.category = settings->prepareIOSForRecording ? 4 : settings->muteOtherAudioSources ? 2
                                                                                           : 1;
    data.forceSpeaker = settings->forceIOSSpeakersWhenRecording;
    data.mixWithOthers = !settings->muteOtherAudioSources;
    return data;
}

// Removes every occurrence, keeps the order of the rest, and does nothing when the item is absent.
template<class T>
void RemoveFrom(std::vector<T*>& list, const T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}

MemLabelId AudioKitMemoryLabel(unsigned kitMemoryType)
{
    static const MemLabelId kLabels[] = {kMemFMODStream, kMemFMODStream, kMemFMOD, kMemFMODSample, kMemFMOD, kMemFMOD, kMemFMOD, kMemFMODExtraDSP};
    // Types count from 1, hence the shift: type 4 reads entry 3, kMemFMODSample, while 0 or 9
    // falls back to kMemFMOD.
    return kitMemoryType >= 1 && kitMemoryType <= 8 ? kLabels[kitMemoryType - 1] : kMemFMOD;
}

void AudioManager::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeAudioModule;
    options.cleanupClass = &CleanupAudioModule;
    RegisterObjectClass<AudioManager>(11, "AudioManager", options);
}

namespace
{
// The kit's output thread mixes into memory of the engine's: it stops before the memory
// manager's tear-down when the program ends with the audio still open.
void StopMixerThread(void* data)
{
    // The data is the manager given at registration. The system is closed but not released here,
    // so the pointer the manager holds stays valid for ReleaseSystem.
    if (plat::audiokit::System* system = static_cast<AudioManager*>(data)->GetFMODSystem())
        system->close();
}
} // namespace

// Starts from the same setting defaults as Reset. No kit is created yet; that waits for OnLoaded,
// when the stored settings are known.
AudioManager::AudioManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Volume(1.0f)
    , m_RolloffScale(1.0f)
    , m_DopplerFactor(1.0f)
    , m_SpeakerMode(2)
    , m_SampleRate(0)
    , m_DSPBufferSize(0)
    , m_VirtualVoiceCount(512)
    , m_RealVoiceCount(32)
    , m_DisableAudio(false)
    , m_VirtualizeEffects(true)
    , m_AppliedVolume(1.0f)
    , m_ListenerPause(0)
    , m_PlayerPause(0)
    , m_FMODSystem(nullptr)
    , m_ChannelGroup_FMODMaster(nullptr)
    , m_ChannelGroup_FX_IgnoreVol(nullptr)
    , m_ChannelGroup_FX_UseVol(nullptr)
    , m_ChannelGroup_NoFX_IgnoreVol(nullptr)
    , m_ChannelGroup_NoFX_UseVol(nullptr)
    , m_DriverSpeakerMode(2)
    , m_LastErrorCode(0)
    , m_PausedTime(0)
    , m_PauseStart(0)
    , m_PauseRunning(false)
    , m_DefaultDSPBufferLength(0)
{
}

// Restores the stored settings and device ids but leaves a running kit alone. The running state
// catches up at the next OnLoaded, which compares the settings with m_Active.
void AudioManager::Reset()
{
    Super::Reset();
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_SpeakerMode = 2;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_AmbisonicDecoderPlugin.clear();
    m_DisableAudio = false;
    m_VirtualizeEffects = true;
    std::memset(m_RequestedOutputDevice, 0, sizeof(m_RequestedOutputDevice));
    std::memset(m_SelectedOutputDevice, 0, sizeof(m_SelectedOutputDevice));
}

// Brings settings into the ranges the start code relies on, for example a sample rate of 192000
// down to 96000. Zero stays legal for the sample rate and the buffer size, where it means the
// kit's own value.
void AudioManager::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_RolloffScale = std::clamp(m_RolloffScale, 0.0f, 10.0f);
    m_DopplerFactor = std::clamp(m_DopplerFactor, 0.0f, 10.0f);
    m_SpeakerMode = std::clamp(m_SpeakerMode, 1, 7);
    m_SampleRate = std::clamp(m_SampleRate, 0, 96000);
    m_DSPBufferSize = std::clamp(m_DSPBufferSize, 0, 8192);
    m_VirtualVoiceCount = std::clamp(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = std::clamp(m_RealVoiceCount, 1, 255);
}

void AudioManager::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if (m_DisableAudio)
        return;
    // Creates the kit on the first load. A failed start leaves the pointer null, and nothing
    // further down may run then.
    if (m_FMODSystem == nullptr)
    {
        InitializeAudio(true);
        m_ListenerPause = 0;
        if (m_FMODSystem == nullptr)
            return;
    }
    // These five are handed to the kit before its init, so a change needs a full restart. Right
    // after a fresh start they equal m_Active and no second start follows.
    if (m_SampleRate != m_Active.sampleRate || m_DSPBufferSize != m_Active.dspBufferSize || m_SpeakerMode != m_Active.speakerMode ||
        m_VirtualVoiceCount != m_Active.virtualVoices || m_RealVoiceCount != m_Active.realVoices)
    {
        ReloadAudio(true);
        if (m_FMODSystem == nullptr)
            return;
    }
    // Volume and roll-off can change on a running kit, so they are applied at every load, with or
    // without a restart.
    m_AppliedVolume = m_Volume;
    ApplyVolume();
    // The kit's own Doppler stays off: the sources compute theirs.
    AUDIO_KIT_CALL(kManagerFile, m_FMODSystem->set3DSettings(0.0f, 1.0f, m_RolloffScale));
}

// Unlike LogKitResult this also keeps the error's text and code, and turns the result into a bool
// for the start code. A later success does not clear them, so they describe the last failure.
bool AudioManager::CheckKitResult(plat::audiokit::Result result, const char* message)
{
    if (result == plat::audiokit::kOk)
        return true;
    m_LastErrorString = plat::audiokit::ErrorString(result);
    m_LastErrorCode = result;
    const EngineString text = EngineString(message) + m_LastErrorString;
    LogString(text.c_str(), 0, "", __LINE__, kLogModeError);
    return false;
}

// Can start from nothing or from a system that ShutdownAudio closed. Once the system exists, each
// failing step goes through ReleaseSystem, so callers need to test only m_FMODSystem afterwards.
bool AudioManager::InitializeAudio(bool useDevice)
{
    using namespace plat::audiokit;
    if (m_DisableAudio)
        return false;
    unsigned debugLevel = 0;
    // The level is set when it cannot be read or differs; a kit built without logging answers
    // kErrUnsupported, which is reported but does not stop the start.
    if (DebugGetLevel(&debugLevel) != kOk || debugLevel != kKitDebugLevel)
        if (DebugSetLevel(kKitDebugLevel) == kErrUnsupported)
            LogString("This version of FMOD does not support debug output. Please rebuild Zizav with the Debug (-D postfixed) version of the FMOD libraries, or turn off the FMOD logging switches.", 0, "", __LINE__, kLogModeError);
    // On a restart the closed system object is reused, so memory hooks, thread stop and file
    // callbacks are set up once per object.
    if (m_FMODSystem == nullptr)
    {
        // Must come before the system is created: the kit accepts its allocator only before its
        // first allocation.
        MemoryInitialize(&KitAlloc, &KitRealloc, &KitFree);
        plat::audiokit::System* system = nullptr;
        if (!CheckKitResult(plat::audiokit::System::Create(&system), "FMOD failed to initialize ... "))
            return false;
        m_FMODSystem = system;
        // Paired with the unregistering in ReleaseSystem, which has to pass the same function and
        // the same manager.
        RegisterAllocatorThreadStop(&StopMixerThread, this);
        AUDIO_KIT_CALL(kManagerFile, m_FMODSystem->setFileSystem(&KitFileOpen, &KitFileClose, &KitFileRead, &KitFileSeek, -1));
    }
    unsigned version = 0;
    AUDIO_KIT_CALL(kManagerFile, m_FMODSystem->getVersion(&version));
    // The chain stops at the first failure, so one message is logged for it. Like the output
    // settings, these are made before the kit's init.
    if (!CheckKitResult(m_FMODSystem->setStreamBufferSize(64000, kTimeUnitRawBytes), "FMOD failed to initialize ... ") ||
        !CheckKitResult(m_FMODSystem->setCallback(&KitSystemCallback), "FMOD failed to setup system callbacks ... ") ||
        !CheckKitResult(m_FMODSystem->set3DRolloffCallback(&KitRolloffCallback), "FMOD failed to setup channel callbacks ... "))
    {
        ReleaseSystem();
        return false;
    }
    if (!InitializeOutput(useDevice))
    {
        ReleaseSystem();
        // A device that cannot be opened even with the null output switches audio off, so later
        // loads return early instead of trying again. The other failures leave the flag alone.
        m_DisableAudio = true;
        return false;
    }
    if (!CheckKitResult(m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster), "FMOD failed to setup channel groups ... "))
    {
        ReleaseSystem();
        return false;
    }
    // The clock is seeded from the kit before the master unit joins the graph, because
    // MasterProcess adds the length of each mixed block to sampleCounter from then on.
    AudioEffectClock& effectClock = GetAudioEffectClock();
    int rate = 0;
    unsigned blockLength = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    m_FMODSystem->getDSPBufferSize(&blockLength, nullptr);
    effectClock.sampleRate = static_cast<uint32_t>(rate);
    effectClock.blockLength = blockLength;
    effectClock.sampleCounter = GetDSPClock();
    effectClock.dspClock = effectClock.sampleCounter.load();
    // The master unit is optional: when it cannot be made, the start goes on without it.
    if (AudioEffectRecord* master = ConvertEffectDefinition(&MasterEffectDefinition()))
    {
        m_MasterDSP = CreateEffectInstance(master, m_FMODSystem, nullptr, nullptr, this, nullptr);
        ReleaseEffectRecord(master); // the instance holds its own reference
        if (m_MasterDSP != nullptr)
            LogKitResult(kManagerFile, __LINE__, "m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, NULL)", m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, 0));
    }
    struct GroupStep
    {
        const char* name;
        ChannelGroup** group;
        ChannelGroup** parent;
    };
    // Order matters: a step's parent is read when the step runs, so FX_IgnoreVol has to be created
    // before FX_UseVol can join it. The master volume is set on the two UseVol groups, while
    // listener filters sit on FX_IgnoreVol and so also cover FX_UseVol below it. The NoFX branch
    // bypasses those filters.
    const GroupStep steps[] = {
        {"FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVol, &m_ChannelGroup_FMODMaster},
        {"FX_UseVol", &m_ChannelGroup_FX_UseVol, &m_ChannelGroup_FX_IgnoreVol},
        {"NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVol, &m_ChannelGroup_FMODMaster},
        {"NoFX_UseVol", &m_ChannelGroup_NoFX_UseVol, &m_ChannelGroup_NoFX_IgnoreVol},
    };
    for (const GroupStep& step : steps)
    {
        if (!CheckKitResult(m_FMODSystem->createChannelGroup(step.name, step.group), "FMOD failed to setup channel groups ... ") ||
            !CheckKitResult((*step.parent)->addGroup(*step.group), "FMOD failed to setup channel groups ... "))
        {
            ReleaseSystem();
            return false;
        }
    }
    RouteReverbThroughMaster();
    // Keeps the settings as asked for, not what the device granted. A sample rate of 0 stays 0
    // here, otherwise OnLoaded would see a difference each time and restart the kit.
    m_Active = {m_SpeakerMode, m_SampleRate, m_DSPBufferSize, m_VirtualVoiceCount, m_RealVoiceCount};
    // Taken exclusively so that a thread holding the shared side never sees the sound manager
    // change halfway. The count rises in ShutdownAudio too, so a restart moves it by two, and a
    // count remembered from before no longer matches.
    std::unique_lock<std::shared_mutex> kitLifetime(m_KitLifetime);
    m_SoundManager = std::make_unique<SoundManager>(m_FMODSystem);
    ++m_KitStartCount;
    return true;
}

// Moves the kit's reverb units from beside the master group to below it, so their output passes
// through the master's units as well. It finds the parent one step above the master's head and the
// target two inputs below it. If any of these is absent, the graph is left as it was.
void AudioManager::RouteReverbThroughMaster()
{
    using namespace plat::audiokit;
    if (m_FMODSystem == nullptr || m_ChannelGroup_FMODMaster == nullptr)
        return;
    LogKitResult(kManagerFile, __LINE__, "m_FMODSystem->update()", m_FMODSystem->update());
    DSP* head = nullptr;
    if (LogKitResult(kManagerFile, __LINE__, "m_ChannelGroup_FMODMaster->getDSPHead(&dspMaster)", m_ChannelGroup_FMODMaster->getDSPHead(&head)) != kOk || head == nullptr)
        return;
    DSP* parent = nullptr;
    if (LogKitResult(kManagerFile, __LINE__, "dspMaster->getOutput(0, &dspMasterParent, NULL)", head->getOutput(0, &parent, nullptr)) != kOk || parent == nullptr)
        return;
    DSP* below = nullptr;
    if (LogKitResult(kManagerFile, __LINE__, "dspMaster->getInput(0, &dspTarget, NULL)", head->getInput(0, &below, nullptr)) != kOk || below == nullptr)
        return;
    DSP* target = nullptr;
    if (LogKitResult(kManagerFile, __LINE__, "dspTarget->getInput(0, &dspTarget, NULL)", below->getInput(0, &target, nullptr)) != kOk || target == nullptr)
        return;
    int count = 0;
    if (LogKitResult(kManagerFile, __LINE__, "dspMasterParent->getNumInputs(&numInputs)", parent->getNumInputs(&count)) != kOk)
        return;
    // Collected first: moving a unit renumbers the parent's inputs.
    std::vector<DSP*> reverbs;
    for (int i = 0; i < count; ++i)
    {
        DSP* input = nullptr;
        // An error while collecting returns before anything has been moved.
        if (LogKitResult(kManagerFile, __LINE__, "dspMasterParent->getInput(n, &dspToBeRerouted, NULL)", parent->getInput(i, &input, nullptr)) != kOk || input == nullptr)
            return;
        char name[32] = {};
        if (LogKitResult(kManagerFile, __LINE__, "dspToBeRerouted->getInfo(namebuf, NULL, NULL, NULL, NULL)", input->getInfo(name, nullptr, nullptr)) != kOk)
            return;
        // The units are recognised by the name the kit reports, which must match exactly.
        if (std::strcmp(name, "SFX Reverb") == 0)
            reverbs.push_back(input);
    }
    for (DSP* reverb : reverbs)
    {
        // Cuts just the outputs, so whatever feeds the reverb stays connected while it is given
        // its new place.
        if (LogKitResult(kManagerFile, __LINE__, "dspToBeRerouted->disconnectAll(false, true)", reverb->disconnectAll(false, true)) != kOk)
            return;
        if (LogKitResult(kManagerFile, __LINE__, "dspTarget->addInput(dspToBeRerouted, NULL)", target->addInput(reverb, nullptr)) != kOk)
            return;
    }
}

// Makes all choices the kit accepts only before init, then calls init. The order counts: the
// output type comes before the driver query, and the driver's speaker mode before the mode is set.
bool AudioManager::InitializeOutput(bool useDevice)
{
    using namespace plat::audiokit;
    // Clamps first, because the values below go straight to the kit.
    CheckConsistency();
    if (!useDevice || m_DisableAudio)
    {
        if (!CheckKitResult(m_FMODSystem->setOutput(kOutputNoSound), "FMOD failed to initialize nosound device ... "))
            return false;
    }
    // A failed count is treated like a machine without devices, and both end up on the null
    // output.
    int drivers = 0;
    if (LogKitResult(kManagerFile, __LINE__, "m_FMODSystem->getNumDrivers(&numDrivers)", m_FMODSystem->getNumDrivers(&drivers)) != kOk)
        drivers = 0;
    if (drivers == 0 && !CheckKitResult(m_FMODSystem->setOutput(kOutputNoSound), "FMOD failed to initialize nosound device ... "))
        return false;
    int driver = 0;
    m_FMODSystem->getDriver(&driver);
    int caps = 0;
    if (!CheckKitResult(m_FMODSystem->getDriverCaps(driver, &caps, nullptr, nullptr, &m_DriverSpeakerMode), "FMOD failed to get driver capabilities ... "))
        return false;
    // The driver's mode is an upper limit, compared by number: a setting of 6 on a driver with 2
    // gives 2, while 7 is exempt. The local copy leaves m_SpeakerMode as loaded, so the comparison
    // in OnLoaded still holds.
    int speakerMode = m_SpeakerMode;
    if (m_DriverSpeakerMode < speakerMode && speakerMode != 7)
        speakerMode = m_DriverSpeakerMode;
    if (m_FMODSystem->setSpeakerMode(speakerMode) != kOk)
    {
        LogString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.", 0, "", __LINE__, kLogModeWarning);
        if (!CheckKitResult(m_FMODSystem->setSpeakerMode(2), "FMOD failed to set speaker mode ... "))
            return false;
    }
    // The kit's own block size is noted once, before the first setDSPBufferSize. Read later, it
    // could be a size set here: after a run with 256, going back to 0 would keep 256 instead of
    // the original default.
    if (m_DefaultDSPBufferLength == 0)
    {
        unsigned blockSize = 0;
        if (LogKitResult(kManagerFile, __LINE__, "m_FMODSystem->getDSPBufferSize(&blockSize, NULL)", m_FMODSystem->getDSPBufferSize(&blockSize, nullptr)) == kOk)
            m_DefaultDSPBufferLength = blockSize;
    }
    // Asks for the number of buffers so that it can be passed back unchanged; just the length is
    // altered.
    int count = 0;
    if (!CheckKitResult(m_FMODSystem->getDSPBufferSize(nullptr, &count), "FMOD failed to get number of DSP buffers"))
        return false;
    const unsigned wanted = m_DSPBufferSize != 0 ? static_cast<unsigned>(m_DSPBufferSize) : m_DefaultDSPBufferLength;
    if (!CheckKitResult(m_FMODSystem->setDSPBufferSize(wanted, count), "FMOD failed to set DSP Buffer size ... "))
        return false;
    int rate = 0, format = 0, resampler = 0;
    if (!CheckKitResult(m_FMODSystem->getSoftwareFormat(&rate, &format, nullptr, nullptr, &resampler, nullptr), "FMOD failed to get driver capabilities ... "))
        return false;
    // A sample rate of 0 keeps the kit's rate. If the kit rejects the configured rate as invalid,
    // the call is repeated with its own, so an odd setting does not cost the sound.
    Result result = m_FMODSystem->setSoftwareFormat(m_SampleRate != 0 ? m_SampleRate : rate, format, 0, 8, resampler);
    if (result == kErrInvalidParam)
        result = m_FMODSystem->setSoftwareFormat(rate, format, 0, 8, resampler);
    if (!CheckKitResult(result, "FMOD failed to get driver capabilities ... "))
        return false;
    // Real voices are the ones mixed, virtual voices the ones tracked: with the defaults up to 512
    // sounds can play, of which 32 are heard at a time.
    if (!CheckKitResult(m_FMODSystem->setSoftwareChannels(m_RealVoiceCount), "FMOD failed to set software channel count ... "))
        return false;
    PlatformInitData platform = PlatformAudioSessionData();
    result = m_FMODSystem->init(m_VirtualVoiceCount, 0, &platform);
    if (result != kOk)
    {
        LogString("FMOD failed to initialize the output device, attempting to initialize the null output.", 0, "", __LINE__, kLogModeError);
        // The null output keeps channels and clocks running without sound. Only when this second
        // init fails as well does the method report failure.
        m_FMODSystem->setOutput(kOutputNoSound);
        result = m_FMODSystem->init(m_VirtualVoiceCount, 0, &platform);
    }
    return CheckKitResult(result, "FMOD failed to initialize ... ");
}

// Takes down everything made from the kit and closes it, but keeps the system object so that
// InitializeAudio can open it again. The order runs from users to owners: sources, filters,
// mixers, clips, groups, master unit, sound manager, system.
void AudioManager::ShutdownAudio()
{
    if (m_FMODSystem == nullptr)
        return;
    // Sources, listeners and filters drop their kit objects before the groups and the system go.
    StopMediaSoundStreams();
    dynamic_array<Object*> sources(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<AudioSource>(), sources);
    for (Object* source : sources)
        static_cast<AudioSource*>(source)->ReleaseResources();
    // Covers the script filters on listeners too, which the search for AudioFilter objects below
    // does not find.
    for (AudioListener* listener : m_Listeners)
        listener->RemoveFilters();
    dynamic_array<Object*> filters(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<AudioFilter>(), filters);
    for (Object* filter : filters)
        static_cast<AudioFilter*>(filter)->ReleaseDSP();
    // The loop runs over a copy, so it stays valid if a mixer calls RemoveMixer during its
    // cleanup.
    for (AudioMixer* mixer : std::vector<AudioMixer*>(m_Mixers))
        mixer->Cleanup();
    m_Mixers.clear();
    // Clips go after the sources, so no channel is still playing the data when it is unloaded.
    dynamic_array<Object*> clips(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<AudioClip>(), clips);
    for (Object* clip : clips)
        static_cast<AudioClip*>(clip)->UnloadAudioData();
    // Children come before parents: each UseVol group is released ahead of the IgnoreVol group
    // that holds it. Pointers are cleared as well, because ApplyVolume and ApplyFilters test them.
    for (plat::audiokit::ChannelGroup** group : {&m_ChannelGroup_NoFX_UseVol, &m_ChannelGroup_NoFX_IgnoreVol, &m_ChannelGroup_FX_UseVol, &m_ChannelGroup_FX_IgnoreVol})
    {
        if (*group != nullptr)
            (*group)->release();
        *group = nullptr;
    }
    if (m_MasterDSP != nullptr)
        m_MasterDSP->release();
    m_MasterDSP = nullptr;
    // Just forgotten, not released, since the master group belongs to the system.
    m_ChannelGroup_FMODMaster = nullptr;
    // Waits for threads holding the shared side and keeps new ones out until the sound manager is
    // gone, the kit is closed and the count has moved on.
    std::unique_lock<std::shared_mutex> kitLifetime(m_KitLifetime);
    // Its teardown disposes sounds through the audio manager, so it must stay reachable.
    delete m_SoundManager.get();
    (void)m_SoundManager.release();
    m_FMODSystem->close();
    // Sounds prepared for clips before now went with the closed kit, restarted or not.
    ++m_KitStartCount;
}

// A failed start leaves no system behind: a closed one would pass every "is there a system" check.
void AudioManager::ReleaseSystem()
{
    // Shutdown needs the system pointer, so it runs first. The thread stop is withdrawn before the
    // release, or it could later reach for a system that is gone. Calling this without a system is
    // harmless, as PreDestroyCleanup may do.
    ShutdownAudio();
    UnregisterAllocatorThreadStop(&StopMixerThread, this);
    if (m_FMODSystem != nullptr)
        m_FMODSystem->release();
    m_FMODSystem = nullptr;
}

// Restarts the kit and then rebuilds what the shutdown took away. It may end without a system, so
// a caller that goes on to use the kit has to test m_FMODSystem again.
void AudioManager::ReloadAudio(bool useDevice)
{
    if (m_FMODSystem == nullptr)
        return;
    ShutdownAudio();
    InitializeAudio(useDevice);
    // Clips reload before sources, because a source needs its clip's data. Listener filters come
    // last, once the new groups exist.
    dynamic_array<Object*> clips(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<AudioClip>(), clips);
    for (Object* clip : clips)
        static_cast<AudioClip*>(clip)->OnLoaded(0);
    dynamic_array<Object*> sources(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<AudioSource>(), sources);
    for (Object* source : sources)
        static_cast<AudioSource*>(source)->OnLoaded(0);
    for (AudioListener* listener : m_Listeners)
        listener->ApplyFilters();
    // Raised by hand so that the notice goes out even though no device was switched;
    // m_DeviceChanged keeps whatever it held.
    m_ConfigurationChanged = true;
    NotifyConfigurationChanged();
}

bool AudioManager::SelectOutputDevice(const uint8_t* id)
{
    using namespace plat::audiokit;
    // While deferred, the id is only remembered. True then means the request was accepted, not
    // that the device has been switched.
    if (m_DeviceDeferred)
    {
        if (id != nullptr)
            std::memcpy(m_DeferredDevice, id, sizeof(m_DeferredDevice));
        else
            std::memset(m_DeferredDevice, 0, sizeof(m_DeferredDevice));
        m_DeviceRequestPending = true;
        return true;
    }
    if (m_FMODSystem == nullptr)
        return false;
    // The default is driver 0, and the stored id is zeroed before the switch is tried.
    if (IsDefaultDevice(id))
    {
        std::memset(m_SelectedOutputDevice, 0, sizeof(m_SelectedOutputDevice));
        return m_FMODSystem->setDriver(0) == kOk;
    }
    // The caller's bytes may be our own selected device: compare against a copy.
    uint8_t wanted[16];
    std::memcpy(wanted, id, sizeof(wanted));
    int count = 0;
    int current = 0;
    if (m_FMODSystem->getNumDrivers(&count) != kOk || m_FMODSystem->getDriver(&current) != kOk)
        return false;
    // If the wanted device is already in use, nothing is switched and no change is flagged.
    uint8_t guid[16] = {};
    if (m_FMODSystem->getDriverInfo(current, nullptr, 0, guid) == kOk && std::memcmp(guid, wanted, sizeof(guid)) == 0)
        return true;
    // Devices are matched by their 16-byte id, because an index can mean another device once the
    // list has changed. An entry whose info cannot be read is passed over.
    for (int i = 0; i < count; ++i)
    {
        if (m_FMODSystem->getDriverInfo(i, nullptr, 0, guid) != kOk || std::memcmp(guid, wanted, sizeof(guid)) != 0)
            continue;
        const Result result = m_FMODSystem->setDriver(i);
        if (result == kOk)
        {
            m_ConfigurationChanged = true;
            m_DeviceChanged = true;
            std::memcpy(m_SelectedOutputDevice, wanted, sizeof(m_SelectedOutputDevice));
            return true;
        }
        // The former driver is put back when the new one cannot open its output, so sound goes on
        // there; the answer is still false.
        if (result == kErrOutputInit)
            m_FMODSystem->setDriver(current);
        return false;
    }
    return false;
}

void AudioManager::SetRequestedOutputDevice(const uint8_t* id)
{
    if (id != nullptr)
        std::memcpy(m_RequestedOutputDevice, id, sizeof(m_RequestedOutputDevice));
    else
        std::memset(m_RequestedOutputDevice, 0, sizeof(m_RequestedOutputDevice));
}

// Tries the selected device again on the changed list. When there are no drivers or the selection
// fails, it asks for a restart instead.
void AudioManager::OnOutputDeviceListChanged()
{
    int drivers = 0;
    if (m_FMODSystem != nullptr && m_FMODSystem->getNumDrivers(&drivers) != plat::audiokit::kOk)
        drivers = 0;
    // A copy is passed because SelectOutputDevice may overwrite m_SelectedOutputDevice while it
    // works.
    uint8_t selected[16];
    std::memcpy(selected, m_SelectedOutputDevice, sizeof(selected));
    if (drivers > 0 && SelectOutputDevice(selected))
    {
        m_ConfigurationChanged = true;
        m_DeviceChanged = true;
        return;
    }
    LogString("Default audio device was changed, but the audio system failed to initialize it. Attempting to reset sound system.", 0, "", __LINE__, kLogModeWarning);
    // Only a flag is set, as this can run on the kit's callback; Update carries out the restart
    // after its own kit work.
    m_ResetRequested = true;
}

void AudioManager::AddConfigurationChangedCallback(ConfigurationChangedCallback callback)
{
    ConfigurationCallbacks().push_back(callback);
}

void AudioManager::RemoveConfigurationChangedCallback(ConfigurationChangedCallback callback)
{
    auto& callbacks = ConfigurationCallbacks();
    callbacks.erase(std::remove(callbacks.begin(), callbacks.end(), callback), callbacks.end());
}

void AudioManager::NotifyConfigurationChanged()
{
    // The flag is cleared before the callbacks run, so a change made by one of them raises it
    // again and is not lost.
    if (!m_ConfigurationChanged.exchange(false))
        return;
    // Cleared ahead of the depth test, so an aborted notice is dropped rather than repeated in the
    // next frame.
    const bool deviceWasChanged = m_DeviceChanged.exchange(false);
    // Callbacks may change the configuration, which restarts the kit and lands here again. The
    // first call runs at depth 1 and a nested one at depth 2; a third finds the depth at 2 and
    // stops the chain.
    if (m_NotificationDepth >= 2)
    {
        LogString("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been aborted after two recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration in response to device changes.", 0, "", __LINE__, kLogModeError);
        return;
    }
    ++m_NotificationDepth;
    // Runs over a copy, so a callback can add or remove callbacks without upsetting the loop.
    for (ConfigurationChangedCallback callback : std::vector<ConfigurationChangedCallback>(ConfigurationCallbacks()))
        callback(deviceWasChanged);
    ScriptInvokeOnAudioConfigurationChanged(deviceWasChanged);
    --m_NotificationDepth;
}

void AudioManager::PreDestroyCleanup()
{
    // The lists are emptied first, so the shutdown inside ReleaseSystem does not call into
    // listeners that may be on their way out. Sources are still reached there through the object
    // search.
    m_ActiveSources.clear();
    m_ScheduledSources.clear();
    m_Listeners.clear();
    ReleaseSystem();
    m_EffectPlugins.reset();
    Super::PreDestroyCleanup();
}

namespace
{
// The master unit passes its input through and counts the frames mixed.
int MasterProcess(AudioEffectState* state, float* in, float* out, unsigned length, int inChannels, int outChannels)
{
    // Samples are interleaved: in a stereo buffer frame 3, channel 1 is index 3 * 2 + 1 = 7.
    // Output channels without an input get silence, and surplus input channels are dropped.
    for (unsigned frame = 0; frame < length; ++frame)
        for (int channel = 0; channel < outChannels; ++channel)
            out[frame * outChannels + channel] = channel < inChannels ? in[frame * inChannels + channel] : 0.0f;
    state->clock->sampleCounter += length;
    return 0;
}

const AudioEffectDefinition& MasterEffectDefinition()
{
    // Built once and zeroed first, so callbacks that are not set stay null. Being static, its
    // address stays valid after InitializeAudio has passed it on.
    static const AudioEffectDefinition definition = [] {
        AudioEffectDefinition made {};
        made.structSize = kAudioEffectDefinitionSize;
        made.parameterStructSize = kAudioEffectParameterDefinitionSize;
        std::snprintf(made.name, sizeof(made.name), "%s", "MasterDSP");
        made.process = &MasterProcess;
        return made;
    }();
    return definition;
}
} // namespace

AudioEffectRecord** AudioManager::GetEffectPlugins(unsigned* count)
{
    // The registry is made on first request. GetEffectPluginsWithFlags does not make one, so
    // before any request it leaves its output list untouched.
    if (m_EffectPlugins == nullptr)
        m_EffectPlugins = std::make_unique<AudioEffectRegistry>();
    return m_EffectPlugins->GetEffectPlugins(m_DisableAudio, count);
}

void AudioManager::GetEffectPluginsWithFlags(uint64_t flags, std::vector<AudioEffectRecord*>& out)
{
    if (m_EffectPlugins != nullptr)
        m_EffectPlugins->GetEffectPluginsWithFlags(flags, out);
}

AudioEffectRecord* AudioManager::GetSpatializerPlugin()
{
    // Called for its side effect: it makes sure the registry exists before the next line uses it.
    // GetAmbisonicDecoderPlugin relies on the same step.
    GetEffectPlugins(nullptr);
    return m_EffectPlugins->FindByName(m_SpatializerPlugin.c_str(), kAudioEffectFlagSpatializer);
}

AudioEffectRecord* AudioManager::GetAmbisonicDecoderPlugin()
{
    GetEffectPlugins(nullptr);
    return m_EffectPlugins->FindByName(m_AmbisonicDecoderPlugin.c_str(), kAudioEffectFlagAmbisonicDecoder);
}

EngineString AudioManager::GetSpatializerPluginName()
{
    if (m_SpatializerPlugin.empty())
        return EngineString();
    // The cache holds the plugin's name once it is found. A missing plugin caches an empty name,
    // which differs from the setting, so the next call looks again and finds one registered in the
    // meantime. The decoder's name below works the same way.
    if (m_CachedSpatializerName != m_SpatializerPlugin)
    {
        AudioEffectRecord* record = GetSpatializerPlugin();
        m_CachedSpatializerName = record != nullptr ? EngineString(record->name.c_str()) : EngineString();
    }
    return m_CachedSpatializerName;
}

EngineString AudioManager::GetAmbisonicDecoderPluginName()
{
    if (m_AmbisonicDecoderPlugin.empty())
        return EngineString();
    if (m_CachedDecoderName != m_AmbisonicDecoderPlugin)
    {
        AudioEffectRecord* record = GetAmbisonicDecoderPlugin();
        m_CachedDecoderName = record != nullptr ? EngineString(record->name.c_str()) : EngineString();
    }
    return m_CachedDecoderName;
}

void AudioManager::AddMixer(AudioMixer* mixer)
{
    if (std::find(m_Mixers.begin(), m_Mixers.end(), mixer) == m_Mixers.end())
        m_Mixers.push_back(mixer);
}

void AudioManager::RemoveMixer(AudioMixer* mixer)
{
    m_Mixers.erase(std::remove(m_Mixers.begin(), m_Mixers.end(), mixer), m_Mixers.end());
}

void AudioManager::RerouteMixerDependents(AudioMixer* mixer)
{
    // A null mixer selects everything, including sources without an output group; otherwise the
    // group has to belong to the given mixer.
    auto feeds = [mixer](AudioMixerGroup* group) { return mixer == nullptr || (group != nullptr && group->GetAudioMixer() == mixer); };
    for (AudioSource* source : std::vector<AudioSource*>(m_ActiveSources))
        if (feeds(source->GetOutputAudioMixerGroup()))
            source->AssignOutputGroups();
    for (AudioMixer* other : std::vector<AudioMixer*>(m_Mixers))
        if (other != mixer && feeds(other->GetOutputAudioMixerGroup()))
            other->ConnectOutput();
}

// The order within the frame is deliberate: positions and volumes are pushed before the kit's own
// update so that they count in this frame, and a restart waits until no loop over sources is
// running.
void AudioManager::Update()
{
    if (m_FMODSystem == nullptr)
        return;
    if (!m_Mixers.empty())
    {
        const TimeManager* time = GetTimeManagerPtr();
        for (AudioMixer* mixer : std::vector<AudioMixer*>(m_Mixers))
            mixer->Update(time == nullptr ? 0.0f : mixer->UsesUnscaledTime() ? time->GetUnscaledDeltaTime()
                                                                             : time->GetDeltaTime());
    }
    // Read once, so sources scheduled by delay in the same frame share one base and stay in step.
    const uint64_t clock = GetDSPClock();
    const double rate = GetOutputSampleRate();
    for (AudioSource* source : m_ScheduledSources)
    {
        // The sign selects the meaning, and 0 means no delay at all. A positive time lies on a
        // clock that stands still during pauses, so the paused samples are added: 10 s at 48000
        // with 96000 paused starts at 576000. A negative time counts from now: -0.5 at clock
        // 1000000 starts at 1024000.
        const double t = source->m_ScheduledTime;
        if (!source->m_Channel.IsValid() || t == 0.0)
            continue;
        const uint64_t samples = static_cast<uint64_t>(std::fabs(t) * rate);
        const uint64_t start = samples + (t > 0 ? m_PausedTime : clock);
        // The kit takes the 64-bit clock as two 32-bit halves, the high one first.
        AUDIO_KIT_CALL(kManagerFile, source->m_Channel->setDelay(plat::audiokit::kDelayDspClockStart, static_cast<unsigned>(start >> 32), static_cast<unsigned>(start)));
        source->m_HasScheduledStart = true;
    }
    // Swapped out before the sources are touched, so one that is scheduled again meanwhile lands
    // in the emptied list and waits for the next frame. The delay is already set when
    // UpdatePauseState runs.
    std::vector<AudioSource*> started;
    started.swap(m_ScheduledSources);
    for (AudioSource* source : started)
    {
        AddActiveSource(source);
        source->UpdatePauseState();
    }
    for (AudioListener* listener : std::vector<AudioListener*>(m_Listeners))
        listener->Update();
    for (AudioSource* source : std::vector<AudioSource*>(m_ActiveSources))
        source->CallUpdate();
    AudioEffectClock& effectClock = GetAudioEffectClock();
    effectClock.sampleRate = static_cast<uint32_t>(rate);
    // Follows the player's pause alone; a listener pause leaves the bits at 1.
    effectClock.stateBits = m_PlayerPause != 0 ? 3u : 1u;
    AUDIO_KIT_CALL(kManagerFile, m_FMODSystem->update());
    // Reading and clearing in one step means a request from the kit's thread during the restart is
    // kept for the next frame.
    if (m_ResetRequested.exchange(false))
        ReloadAudio(true);
    NotifyConfigurationChanged();
    // Last: the scripts' hook sees the frame's restart and notices already done.
    ScriptInvokeOnAudioManagerUpdate();
}

void AudioManager::FixedUpdate()
{
    if (m_FMODSystem == nullptr)
        return;
    // Copies again, so a component may leave the lists from within its own update.
    for (AudioListener* listener : std::vector<AudioListener*>(m_Listeners))
        listener->FixedUpdate();
    for (AudioSource* source : std::vector<AudioSource*>(m_ActiveSources))
        source->CallFixedUpdate();
}

void AudioManager::ScheduleSource(AudioSource* source, double time)
{
    // Leaves both lists before joining the scheduled one, so a source is never held twice and is
    // not updated as active before its start. Update explains how the sign of the time is read.
    UnscheduleSource(source);
    RemoveFrom(m_ActiveSources, source);
    source->m_ScheduledTime = time;
    m_ScheduledSources.push_back(source);
}

void AudioManager::UnscheduleSource(AudioSource* source)
{
    RemoveFrom(m_ScheduledSources, source);
}

bool AudioManager::IsScheduled(const AudioSource* source) const
{
    return std::find(m_ScheduledSources.begin(), m_ScheduledSources.end(), source) != m_ScheduledSources.end();
}

void AudioManager::AddActiveSource(AudioSource* source)
{
    // A duplicate entry would have the source updated twice in a frame.
    if (std::find(m_ActiveSources.begin(), m_ActiveSources.end(), source) == m_ActiveSources.end())
        m_ActiveSources.push_back(source);
}

void AudioManager::RemoveActiveSource(AudioSource* source)
{
    // Clears both lists, so no pointer to the source stays behind whichever state it was in.
    RemoveFrom(m_ActiveSources, source);
    RemoveFrom(m_ScheduledSources, source);
}

void AudioManager::AddListener(AudioListener* listener)
{
    if (std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end())
        m_Listeners.push_back(listener);
}

void AudioManager::RemoveListener(AudioListener* listener)
{
    RemoveFrom(m_Listeners, listener);
}

void AudioManager::StopAllSources()
{
    // Both loops use copies, because stopping a source may take it off the very list being walked.
    for (AudioSource* source : std::vector<AudioSource*>(m_ScheduledSources))
        source->Stop();
    for (AudioSource* source : std::vector<AudioSource*>(m_ActiveSources))
        source->Stop();
}

void AudioManager::SetListenerPause(bool pause)
{
    if (m_ListenerPause == static_cast<uint8_t>(pause))
        return;
    m_ListenerPause = pause;
    UpdatePauseState();
}

void AudioManager::SetPlayerPause(bool pause)
{
    if (m_PlayerPause == static_cast<uint8_t>(pause))
        return;
    m_PlayerPause = pause;
    UpdatePauseState();
}

bool AudioManager::IsPausedFor(int flags) const
{
    // Bit 0 of the flags exempts a source from the listener's pause but not from the player's:
    // flags 1 plays on under the first and stops under the second.
    return m_PlayerPause != 0 || (m_ListenerPause != 0 && (flags & 1) == 0);
}

// Keeps the total of paused samples that Update adds to scheduled times, then passes the new state
// to the active sources. Scheduled ones get it when Update starts them.
void AudioManager::UpdatePauseState()
{
    if (m_FMODSystem == nullptr)
        return;
    const uint64_t clock = GetDSPClock();
    const bool paused = m_ListenerPause != 0 || m_PlayerPause != 0;
    // A flag of its own marks the pause: a pause that starts at clock 0 counts too.
    if (paused && !m_PauseRunning)
    {
        m_PauseStart = clock;
        m_PauseRunning = true;
    }
    else if (!paused && m_PauseRunning)
    {
        // Overlapping pauses count once: listener paused at 48000, player at 60000, listener
        // resumed at 70000, player resumed at 96000 adds 96000 - 48000 = 48000 samples.
        m_PausedTime += clock - m_PauseStart;
        m_PauseStart = 0;
        m_PauseRunning = false;
    }
    for (AudioSource* source : std::vector<AudioSource*>(m_ActiveSources))
        source->UpdatePauseState();
}

void AudioManager::SetVolume(float volume)
{
    if (m_FMODSystem == nullptr)
        return;
    // Changes the applied volume and not the stored setting, so the next OnLoaded returns to
    // m_Volume.
    m_AppliedVolume = volume;
    ApplyVolume();
}

// The IgnoreVol groups are left out on purpose of their routing: sounds attached to them directly
// keep their level. Null groups are skipped.
void AudioManager::ApplyVolume()
{
    if (m_ChannelGroup_FX_UseVol != nullptr)
        AUDIO_KIT_CALL(kManagerFile, m_ChannelGroup_FX_UseVol->setVolume(m_AppliedVolume));
    if (m_ChannelGroup_NoFX_UseVol != nullptr)
        AUDIO_KIT_CALL(kManagerFile, m_ChannelGroup_NoFX_UseVol->setVolume(m_AppliedVolume));
}

uint64_t AudioManager::GetDSPClock() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    unsigned high = 0, low = 0;
    if (m_FMODSystem->getDSPClock(&high, &low) != plat::audiokit::kOk)
        return 0;
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and low 5
    // give 4294967301. A failed query answers 0, just like a missing system.
    return (static_cast<uint64_t>(high) << 32) | low;
}

int AudioManager::GetOutputSampleRate() const
{
    int rate = 0;
    if (m_FMODSystem == nullptr || m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr) != plat::audiokit::kOk)
        return 0;
    return rate;
}

int AudioManager::GetDSPBufferSize() const
{
    unsigned length = 0;
    if (m_FMODSystem == nullptr || m_FMODSystem->getDSPBufferSize(&length, nullptr) != plat::audiokit::kOk)
        return 0;
    return static_cast<int>(length);
}

int AudioManager::GetOutputDriverCount() const
{
    int count = 0;
    if (m_FMODSystem == nullptr || m_FMODSystem->getNumDrivers(&count) != plat::audiokit::kOk)
        return 0;
    return count;
}

int AudioManager::GetSpeakerModeChannelCount() const
{
    static const int kChannels[] = {1, 2, 4, 5, 6, 8};
    // Modes count from 1, so mode 4 reads entry 3 and gives 5 channels, and mode 6 gives 8. Mode 7
    // has no entry and answers 2, as does a missing system.
    if (m_FMODSystem == nullptr || m_Active.speakerMode < 1 || m_Active.speakerMode > 6)
        return 2;
    return kChannels[m_Active.speakerMode - 1];
}

AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(GetGlobalManager(kAudioManagerSlot));
}

// Dereferences without a test, so the manager has to exist; code that may run earlier or later
// uses GetAudioManagerPtr and checks for null.
AudioManager& GetAudioManager()
{
    return *GetAudioManagerPtr();
}
