/*
 * Gives audio clips their kit sounds and releases them again. A clip without runtime state loads
 * from its resource: LoadingPreparation may make the sound on the loading thread and OnLoaded then
 * hands it to the sound manager, while CreateSound makes one on the main path. A clip marked as
 * video audio is fed by QueueAudioData instead, and the mixer thread drains its byte queue in
 * VideoAudioRead. Prepared sounds carry the kit's start count, because a restarted kit has already
 * dropped them. One mutex guards the queues and the moment at which a dying clip can no longer be
 * reached.
 */
#include "Modules/Audio/Public/AudioClip.h"

#include "Modules/Audio/Public/AudioKitCalls.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cstring>
#include <mutex>

IMPLEMENT_OBJECT_CLASS(SampleClip)
IMPLEMENT_OBJECT_SERIALIZE(SampleClip)
IMPLEMENT_OBJECT_CLASS(AudioClip)
IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

namespace
{
const char* const kClipFile = "Modules/Audio/Public/AudioClip";

// Returns the manager only if it exists, audio is enabled and the kit system has been created.
// Callers need just one null check before they use the kit.
AudioManager* RunningAudio()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr ? manager : nullptr;
}

// A sound made for the clip but never handed to the sound manager; one of a kit closed since
// went with that kit.
void ReleaseUnintegratedSound(SoundHandle::Instance*& sound, uint32_t kitStart)
{
    if (sound == nullptr)
        return;
    AudioManager* manager = RunningAudio();
    // The start count tells whether the kit that made the sound is still the running one. If not,
    // the kit pointer is dropped before the delete, so that the instance does not act on a sound
    // that is already gone.
    if (manager == nullptr || manager->GetKitStartCount() != kitStart)
        sound->m_FSB = nullptr;
    ZIZAV_DELETE(sound, kMemAudio);
    sound = nullptr;
}
}

void SampleClip::RegisterClass()
{
    RegisterObjectClass<SampleClip>(271, "SampleClip");
}

SampleClip::SampleClip(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Frequency(0)
    , m_Channels(0)
    , m_BitsPerSample(0)
    , m_IsTrackerFormat(false)
    , m_Ambisonic(false)
    , m_Length(0)
    , m_LoadType(0)
    , m_SubsoundIndex(0)
    , m_PreloadAudioData(true)
    , m_LoadInBackground(false)
    , m_Legacy3D(false)
    , m_CompressionFormat(0)
    , m_WeakRecord(WeakPtr<SampleClip>::CreateSharedData(this))
{
}

SampleClip::~SampleClip()
{
    m_ModifiedClipNode.RemoveFromList();
    ClearWeakPtr();
}

void SampleClip::ClearWeakPtr()
{
    // Runs twice for a clip that goes through PreDestroyCleanup and then the destructor; the
    // second call ends here.
    if (m_WeakRecord == nullptr)
        return;
    m_WeakRecord->Expire();
    m_WeakRecord = nullptr;
}

void SampleClip::OnStreamChannelDestroyed(const SoundHandle& handle)
{
    // The channel may have played another sound than the one the clip holds now. The clip gives up
    // its reference only if the two are the same.
    if (m_Sound == handle)
        m_Sound.Release();
}

namespace
{
// Guards every runtime clip's byte queue against the mixer thread.
std::mutex& QueueMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The clip a kit sound was made for, through its typed user data.
AudioClip* ClipOfKitSound(plat::audiokit::Sound* sound)
{
    void* data = nullptr;
    if (sound == nullptr || sound->getUserData(&data) != plat::audiokit::kOk || data == nullptr)
        return nullptr;
    const SoundUserDataGeneric* typed = static_cast<const SoundUserDataGeneric*>(data);
    // User data is untyped, so the hash is checked before the owner is cast to a sound instance.
    if (typed->typeHash != SoundUserDataHash(kSoundHandleInstanceUserDataString))
        return nullptr;
    const SoundHandle::Instance* instance = static_cast<const SoundHandle::Instance*>(typed->owner);
    // The instance refers to its clip weakly: once ClearWeakPtr has run, this gives null.
    return static_cast<AudioClip*>(instance->m_Clip.Get());
}
}

// Turns the clip into a mono 16-bit one at 22050 Hz, fed from a queue. Having runtime state is
// what sends the other methods down their runtime paths, and a second call keeps the existing
// state.
void AudioClip::MarkAsVideoAudio()
{
    if (m_Runtime == nullptr)
        m_Runtime = std::make_unique<RuntimeState>();
    m_Channels = 1;
    m_Frequency = 22050;
    m_BitsPerSample = 16;
    m_Runtime->sampleFormat = plat::audiokit::kFormatPcm16;
    m_Runtime->state = 3;
    m_Runtime->videoAudio = true;
    m_Runtime->pending = true;
    std::lock_guard<std::mutex> lock(QueueMutex());
    // Reserves about 1.5 seconds ahead: 22050 samples × 2 bytes is 44100 bytes a second. The queue
    // can still grow beyond that.
    m_Runtime->queue.reserve(65536);
}

void AudioClip::QueueAudioData(const void* bytes, size_t size)
{
    if (m_Runtime == nullptr || bytes == nullptr)
        return;
    std::lock_guard<std::mutex> lock(QueueMutex());
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    // The bytes are copied, so the caller may reuse its buffer after the call.
    m_Runtime->queue.insert(m_Runtime->queue.end(), first, first + size);
}

size_t AudioClip::GetQueuedAudioBytes() const
{
    if (m_Runtime == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(QueueMutex());
    return m_Runtime->queue.size();
}

float AudioClip::GetLength() const
{
    if (m_Runtime == nullptr)
        return m_Length;
    // Video audio has no fixed end, so its length reads as 0, as does that of a runtime clip
    // without a sound.
    if (m_Runtime->videoAudio || m_Sound.IsNull())
        return 0.0f;
    return m_Sound->GetLengthMS() * 0.001f;
}

int AudioClip::GetFrequency() const
{
    if (m_Runtime == nullptr || m_Sound.IsNull())
        return m_Frequency;
    return static_cast<int>(m_Sound->GetFrequency());
}

void AudioClip::CreateUserPCMSound()
{
    AudioManager* manager = RunningAudio();
    if (manager == nullptr || manager->GetSoundManager() == nullptr)
        return;
    plat::audiokit::CreateSoundInfo info;
    // Channels, rate and format repeat what MarkAsVideoAudio sets on the clip and have to stay in
    // step with it.
    info.numChannels = 1;
    info.defaultFrequency = 22050;
    info.format = plat::audiokit::kFormatPcm16;
    info.decodeBufferSize = 4096;
    info.length = 0xffffffffu; // endless
    info.pcmReadCallback = &VideoAudioRead;
    const unsigned mode = plat::audiokit::kModeOpenUser | plat::audiokit::kModeCreateStream | plat::audiokit::kModeLoopNormal | plat::audiokit::kMode3D | plat::audiokit::kModeSoftware;
    SoundHandle made;
    // On failure the clip keeps an empty sound, so a later CreateSound can try again.
    if (manager->GetSoundManager()->CreateSoundInternal(GetName(), mode, &info, made, 0, this) != plat::audiokit::kOk)
        return;
    m_Sound = made;
    m_Runtime->state = 0;
}

// On the mixer thread: a request is served whole from the front of the queue, or not at all.
plat::audiokit::Result AudioClip::VideoAudioRead(plat::audiokit::Sound* sound, void* data, unsigned length)
{
    // Taken before the clip is looked up, not just before the queue is touched. PreDestroyCleanup
    // expires the weak record under the same lock, so the clip found here stays valid until the
    // read is done.
    std::lock_guard<std::mutex> lock(QueueMutex());
    AudioClip* clip = ClipOfKitSound(sound);
    if (clip == nullptr || clip->m_Runtime == nullptr)
        return plat::audiokit::kErrNotReady;
    std::vector<uint8_t>& queue = clip->m_Runtime->queue;
    // With 3000 bytes queued and 4096 asked for, nothing is copied and the 3000 bytes stay for a
    // later request.
    if (queue.size() < length)
        return plat::audiokit::kErrNotReady;
    std::memcpy(data, queue.data(), length);
    queue.erase(queue.begin(), queue.begin() + length);
    return plat::audiokit::kOk;
}

void AudioClip::RegisterClass()
{
    RegisterObjectClass<AudioClip>(83, "AudioClip");
}

AudioClip::AudioClip(MemLabelId label, ObjectCreationMode mode)
    : SampleClip(label, mode)
{
}

AudioClip::~AudioClip()
{
    ReleasePreparedSound();
    ReleaseReplacedSounds();
}

unsigned AudioClip::GetSoundMode() const
{
    using namespace plat::audiokit;
    unsigned mode = (m_CompressionFormat == 4 || m_CompressionFormat == 5 || m_CompressionFormat == 8) ? (kModeLoopNormal | kMode3D | kModeHardware)
                                                                                                       : (kModeLoopNormal | kMode3D | kModeSoftware);
    if (m_IsTrackerFormat)
    {
        mode |= kModeAccurateTime;
        // Tracker music never gets the non-blocking flag. The problem is logged, and the clip
        // still loads, blocking the caller.
        if (m_LoadInBackground)
            LogString("At present background loading of tracked music files is not supported and will therefore block the system. Consider changing the load type of the AudioClip such that it is loaded when the scene is initialized.", 0, "",
                __LINE__, kLogModeError);
    }
    else if (m_LoadInBackground)
        mode |= kModeNonBlocking;
    // The adjustments apply to this local copy and leave the stored load type alone. A stereo clip
    // of 0.3 s set to stream is loaded compressed into memory instead. A clip of six channels set
    // to stay compressed in memory is streamed, unless its compression format is 0.
    int loadType = m_LoadType;
    if (m_Channels <= 2 && loadType == kStreaming && m_Length < 0.5f)
        loadType = kCompressedInMemory;
    else if (m_Channels >= 3 && loadType == kCompressedInMemory && m_CompressionFormat != 0)
        loadType = kStreaming;
    mode |= loadType == kDecompressOnLoad ? kModeCreateSample : loadType == kCompressedInMemory ? kModeCreateCompressedSample
                                                                                                : kModeCreateStream;
    return mode;
}

void AudioClip::CreateSound()
{
    // A runtime clip never loads from a resource, so it leaves here whether or not a sound was
    // made.
    if (m_Runtime != nullptr)
    {
        if (m_Runtime->pending && m_Runtime->videoAudio)
            CreateUserPCMSound();
        return;
    }
    AudioManager* manager = RunningAudio();
    if (manager == nullptr || m_Resource.m_Source.empty() || manager->GetSoundManager() == nullptr)
        return;
    const unsigned mode = GetSoundMode();
    // A stream has a single read position, so streamed clips ask for one sound per channel.
    m_Sound = manager->GetSoundManager()->GetHandle(m_Resource, m_SubsoundIndex, mode, IsStreamed() ? SoundHandle::kOneSoundPerChannel : 0u, this);
}

bool AudioClip::LoadAudioData()
{
    if (RunningAudio() == nullptr)
        return true;
    if (m_Sound.IsNull())
        CreateSound();
    // A clip that does not preload now differs from its default state, so it is registered as
    // modified. UnloadAudioData does the reverse and registers clips that do preload.
    if (!m_PreloadAudioData)
        RunningAudio()->GetSoundManager()->RegisterModifiedClip(this);
    return true;
}

bool AudioClip::UnloadAudioData()
{
    AudioManager* manager = RunningAudio();
    if (manager == nullptr)
    {
        m_Sound.Release();
        return true;
    }
    // Read before the release below, after which the handle no longer tells how far the load had
    // come.
    const int state = m_Sound.GetLoadState();
    if (!m_Sound.IsNull() && state != SoundHandle::kLoaded && state != SoundHandle::kFailed)
        LogString("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a lot, some scripts may be doing too many dynamic load/unload operations which will negatively affect performance.", 0, "",
            __LINE__, kLogModeWarning, GetInstanceID());
    m_Sound.Release();
    if (manager->GetSoundManager() != nullptr)
    {
        manager->GetSoundManager()->UnloadClip(this);
        if (m_PreloadAudioData)
            manager->GetSoundManager()->RegisterModifiedClip(this);
    }
    return true;
}

int AudioClip::GetLoadState() const
{
    if (RunningAudio() == nullptr)
        return SoundHandle::kNotLoaded;
    return m_Sound.GetLoadState();
}

SoundChannel AudioClip::CreateChannel(bool paused, uint64_t startTime)
{
    AudioManager* manager = RunningAudio();
    if (manager == nullptr || manager->GetSoundManager() == nullptr)
        return SoundChannel();
    if (m_Sound.IsNull())
        CreateSound();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    // A start time of 0 means no delay. Otherwise the 64-bit clock value is passed as two 32-bit
    // halves, high one first: 0x100000002 becomes 1 and 2.
    if (channel.IsValid() && startTime != 0)
        LogKitResult(kClipFile, 134, "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, Zizav_HiWord(startTime), Zizav_LoWord(startTime))",
            channel->setDelay(plat::audiokit::kDelayDspClockStart, static_cast<unsigned>(startTime >> 32), static_cast<unsigned>(startTime)));
    return channel;
}

void AudioClip::LoadingPreparation(int mode)
{
    Super::LoadingPreparation(mode);
    AudioManager* manager = RunningAudio();
    if (manager == nullptr)
        return;
    // On the loading thread: the main thread may restart the kit meanwhile.
    std::shared_lock<std::shared_mutex> kitLifetime(manager->GetKitLifetimeLock());
    SoundManager* sounds = manager->GetSoundManager();
    // Clips skipped here, such as streamed ones, get their sound on demand through CreateSound.
    if (sounds == nullptr || !m_PreloadAudioData || m_LoadType == kStreaming || m_Resource.m_Source.empty())
        return;
    // The kit reads files of 4 GB at most.
    if (m_Resource.m_Offset > 0xffffffffu || m_Resource.m_Size > 0xffffffffu)
        return;
    // The clip was loaded again before OnLoaded took the earlier sound. That one is set aside with
    // its own kit start count and released in OnLoaded or on destruction, not on this thread.
    if (m_PreparedSound != nullptr)
    {
        m_ReplacedSounds.push_back({m_PreparedSound, m_PreparedKitStart});
        m_PreparedSound = nullptr;
    }
    const EngineString path = SoundManager::ResolveResourcePath(m_Resource.m_Source);
    // Read while the lifetime lock is held, so the count belongs to the kit that makes the sound
    // below.
    const uint32_t kitStart = manager->GetKitStartCount();
    if (sounds->CreateSound(&m_PreparedSound, path.c_str(), GetSoundMode(), this, static_cast<unsigned>(m_Resource.m_Size), static_cast<unsigned>(m_Resource.m_Offset)) ==
        plat::audiokit::kOk)
        m_PreparedKitStart = kitStart;
}

void AudioClip::ReleasePreparedSound()
{
    ReleaseUnintegratedSound(m_PreparedSound, m_PreparedKitStart);
}

void AudioClip::ReleaseReplacedSounds()
{
    for (ReplacedSound& replaced : m_ReplacedSounds)
        ReleaseUnintegratedSound(replaced.sound, replaced.kitStart);
    m_ReplacedSounds.clear();
}

void AudioClip::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    ReleaseReplacedSounds();
    AudioManager* manager = RunningAudio();
    // The prepared sound is used only if it comes from the kit running now; after a restart the
    // code below drops it and loads afresh.
    if (manager != nullptr && (mode & 2) != 0 && m_PreparedSound != nullptr && m_PreparedKitStart == manager->GetKitStartCount() &&
        manager->GetSoundManager() != nullptr)
    {
        m_Sound = manager->GetSoundManager()->IntegrateFMODSound(m_PreparedSound, m_Resource, IsStreamed() ? SoundHandle::kOneSoundPerChannel : 0u, m_SubsoundIndex, SoundHandle::kLoadingFile);
        // The sound manager has taken the sound over, so the pointer is cleared without a release.
        m_PreparedSound = nullptr;
        return;
    }
    ReleasePreparedSound();
    if (manager != nullptr && m_PreloadAudioData && m_LoadType != kStreaming)
    {
        // The old sound has to go first, so that CreateSound replaces it with one from the
        // reloaded resource.
        UnloadAudioData();
        CreateSound();
    }
}

void AudioClip::PreDestroyCleanup()
{
    ReleasePreparedSound();
    ReleaseReplacedSounds();
    UnloadAudioData();
    // Has to follow UnloadAudioData, which puts a preloading clip back on the modified list.
    m_ModifiedClipNode.RemoveFromList();
    {
        // A mixer-thread read resolves the clip under this lock: after it, none reaches it.
        std::lock_guard<std::mutex> lock(QueueMutex());
        ClearWeakPtr();
    }
    Super::PreDestroyCleanup();
}
