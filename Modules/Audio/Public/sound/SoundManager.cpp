/*
 * Creates kit sounds, shares them between clips and sees them through loading, use and
 * destruction. CreateSound opens a kit sound into a bare instance, and IntegrateFMODSound puts
 * that on the loading or the loaded list; Update moves it on as the kit finishes opening it. An
 * instance has a single m_Node, so it is on one of these lists at a time. DisposeSound marks and
 * queues, while the deleting is left to Update; UnloadClip and the destructor flush the queue to
 * wait for that. Sounds still opening make progress through repeated Update calls, with the kit's
 * own update run alongside.
 */
#include "Modules/Audio/Public/sound/SoundManager.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioKitCalls.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/PlayerFolders.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"

namespace
{
const char* const kSoundManagerFile = "Modules/Audio/Public/sound/SoundManager";
constexpr int kOpenStateError = 2;
}

SoundManager* GetSoundManagerPtr()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetSoundManager() : nullptr;
}

SoundManager::SoundManager(plat::audiokit::System* system)
    : m_System(system)
{
}

SoundManager::~SoundManager()
{
    // A sound the kit is still opening must not be released, so opening is driven to its end
    // first; each pass takes finished or failed instances off the loading list.
    while (!m_LoadingSounds.empty())
    {
        Update();
        m_System->update();
    }
    while (ListNode<SoundHandle::Instance>* node = m_LoadedSounds.first())
    {
        SoundHandle::Instance* instance = node->GetData();
        // Dispose queues the instance if the manager can still be reached, and m_Disposed then
        // turns the second call into a no-op. Either way the node leaves m_LoadedSounds, which is
        // what ends the loop.
        instance->Dispose();
        // Once the audio manager has left its slot the instance cannot reach this manager.
        DisposeSound(instance);
    }
    FlushDisposedSounds();
    // Channels without a sound (generators) are stopped rather than left to the kit.
    while (ListNode<SoundChannelInstance>* node = m_Channels.first())
    {
        SoundChannelInstance* channel = node->GetData();
        channel->Stop();
        if (m_Channels.first() == node)
            node->RemoveFromList();
    }
    m_ModifiedClips.clear();
}

EngineString SoundManager::ResolveResourcePath(const EngineString& path)
{
    // A leading slash or a colon anywhere marks a path that is passed on as it stands. With the
    // folder /data, a relative a/b.res becomes /data/a/b.res, while x:/b.res is returned
    // unchanged.
    if (path.empty() || path[0] == '/' || path.find(':') != EngineString::npos)
        return path;
    // The folder the player loaded its data from; before that, the application's.
    const EngineString& dataFolder = GetSceneManager().GetDataFolder();
    return AppendPathName(dataFolder.empty() ? GetDataPath() : dataFolder, path);
}

// length and fileOffset count only when info is null; a caller's own record is written to, in
// userData and, on a retry, in suggestedSoundType. The new instance is on no list yet, so the
// caller holds it until it is integrated.
plat::audiokit::Result SoundManager::CreateSound(SoundHandle::Instance** instance, const char* nameOrData, unsigned mode, SampleClip* clip, unsigned length, unsigned fileOffset,
    plat::audiokit::CreateSoundInfo* info)
{
    if (instance == nullptr)
        return plat::audiokit::kErrInvalidParam;
    plat::audiokit::CreateSoundInfo local;
    if (info == nullptr)
    {
        local.length = length;
        local.fileOffset = fileOffset;
        if ((mode & plat::audiokit::kModeNonBlocking) == 0)
            local.suggestedSoundType = 8;
        info = &local;
    }
    // The instance has to exist before the kit call, since the creation record carries the address
    // of its m_UserData.
    SoundHandle::Instance* made = new (kMemAudio, 16, __FILE__, __LINE__) SoundHandle::Instance();
    *instance = made;
    made->m_LoadState = (mode & plat::audiokit::kModeNonBlocking) != 0 ? SoundHandle::kLoadingFile : SoundHandle::kLoadingSubSound;
    made->m_Mode = mode;
    if (clip != nullptr)
        made->m_Clip = clip->GetWeakPtr();
    info->userData = &made->m_UserData;
    plat::audiokit::Sound* sound = nullptr;
    plat::audiokit::Result result = m_System->createSound(nameOrData, mode, info, &sound);
    if (result == plat::audiokit::kErrFormat)
    {
        // One retry without a type hint.
        info->suggestedSoundType = plat::audiokit::kSoundTypeUnknown;
        result = m_System->createSound(nameOrData, mode, info, &sound);
    }
    if (result != plat::audiokit::kOk)
    {
        // In these modes nameOrData need not be a printable path, so it must not reach the %s.
        const bool inMemory = (mode & (plat::audiokit::kModeOpenMemory | plat::audiokit::kModeOpenUser)) != 0;
        LogString(Format("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", inMemory ? "(memory)" : nameOrData, plat::audiokit::ErrorString(result)).c_str(), 0, "", __LINE__,
            kLogModeError);
        // Both kit pointers are still null, so the destructor has no kit sound to release.
        ZIZAV_DELETE(made, kMemAudio);
        *instance = nullptr;
        return result;
    }
    // The kit sound counts as a file until integration looks for sub-sounds. A non-blocking open
    // that fails later shows up in UpdateLoadState, not in this result.
    made->m_FSB = sound;
    made->m_Sound = nullptr;
    return plat::audiokit::kOk;
}

SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource, uint32_t flags, int subSoundIndex, SoundHandle::LoadState state)
{
    if (state == SoundHandle::kLoadingFile && (instance->m_Mode & plat::audiokit::kModeNonBlocking) == 0)
    {
        // A blocking open is complete already.
        instance->m_Sound = SoundHandle::Instance::GetSubSound(instance->m_FSB, subSoundIndex);
        if (instance->m_Sound == nullptr)
        {
            instance->m_Sound = instance->m_FSB;
            instance->m_FSB = nullptr;
        }
        state = SoundHandle::kLoaded;
    }
    instance->m_Flags = flags;
    instance->m_SubSoundIndex = subSoundIndex;
    instance->m_LoadState = state;
    instance->m_Resource = resource;
    // A non-blocking sound has no m_Sound yet; UpdateLoadState sets its user data once it is
    // known.
    if (instance->m_Sound != nullptr)
        LogKitResult(kSoundManagerFile, __LINE__, "instance->m_Sound->setUserData(&instance->m_UserData)", instance->m_Sound->setUserData(&instance->m_UserData));
    // GetHandle searches the loaded list alone, so a sound still opening is not shared with a
    // second request.
    if (state == SoundHandle::kLoaded)
        m_LoadedSounds.push_back(instance->m_Node);
    else
        m_LoadingSounds.push_back(instance->m_Node);
    plat::audiokit::Sound* sound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
    if (sound != nullptr)
        if (SampleClip* clip = instance->m_Clip.Get())
            ApplyCompressedLoopPoints(clip, sound);
    return SoundHandle(instance->GetWeakRecord());
}

void SoundManager::ApplyCompressedLoopPoints(SampleClip* clip, plat::audiokit::Sound* sound)
{
    if (clip->m_CompressionFormat != 7)
        return;
    // Both ends are shifted by 2112 samples, which keeps the loop as long as the clip: at 44100 Hz
    // and 2 seconds, end is 88200 + 2112 = 90312.
    const unsigned end = static_cast<unsigned>(static_cast<float>(clip->m_Frequency) * clip->m_Length + 2112.0f);
    LogKitResult(kSoundManagerFile, __LINE__, "sound->setLoopPoints(2112, FMOD_TIMEUNIT_PCM, end, FMOD_TIMEUNIT_PCM)",
        sound->setLoopPoints(2112, plat::audiokit::kTimeUnitPcm, end, plat::audiokit::kTimeUnitPcm));
}

SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subSoundIndex, unsigned mode, uint32_t flags, SampleClip* clip, bool forceNew)
{
    CheckSoundMainThread("SoundHandle SoundManager::GetHandle(const StreamedResource &, int, FMOD_MODE, UInt32, SampleClip *, bool)");
    if (!forceNew)
        for (ListNode<SoundHandle::Instance>* node = m_LoadedSounds.begin(); node != m_LoadedSounds.end(); node = node->GetNext())
        {
            SoundHandle::Instance* existing = node->GetData();
            if (existing->m_Resource == resource && existing->m_SubSoundIndex == subSoundIndex && existing->m_Mode == mode && (existing->m_Flags & SoundHandle::kOneSoundPerChannel) == 0)
                return SoundHandle(existing->GetWeakRecord());
        }
    // The kit reads files of 4 GB at most: larger ranges cannot be given to it.
    if (resource.m_Offset > 0xffffffffu || resource.m_Size > 0xffffffffu)
        return SoundHandle();
    const EngineString path = ResolveResourcePath(resource.m_Source);
    SoundHandle::Instance* instance = nullptr;
    // The range test above keeps these casts from cutting bits off: a size of 0x100000000 would
    // turn into 0.
    if (CreateSound(&instance, path.c_str(), mode, clip, static_cast<unsigned>(resource.m_Size), static_cast<unsigned>(resource.m_Offset)) != plat::audiokit::kOk)
        return SoundHandle();
    return IntegrateFMODSound(instance, resource, flags, subSoundIndex, SoundHandle::kLoadingFile);
}

plat::audiokit::Result SoundManager::CreateSoundInternal(const char* nameOrData, unsigned mode, plat::audiokit::CreateSoundInfo* info, SoundHandle& result, uint32_t flags, SampleClip* clip)
{
    CheckSoundMainThread("FMOD_RESULT SoundManager::CreateSoundInternal(const char *, FMOD_MODE, FMOD_CREATESOUNDEXINFO *, SoundHandle &, UInt32, SampleClip *)");
    SoundHandle::Instance* instance = nullptr;
    const plat::audiokit::Result kitResult = CreateSound(&instance, nameOrData, mode, clip, 0, 0, info);
    if (kitResult != plat::audiokit::kOk)
    {
        result = SoundHandle();
        return kitResult;
    }
    // Moving the pointer to m_Sound before integration skips the sub-sound search, and the
    // destructor then releases the sound from there.
    instance->m_Sound = instance->m_FSB;
    instance->m_FSB = nullptr;
    result = IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandle::kLoaded);
    return kitResult;
}

SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t flags, SampleClip* clip)
{
    if (instance == nullptr)
        return SoundHandle();
    plat::audiokit::Sound* sound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
    if (sound == nullptr)
        return SoundHandle();
    for (ListNode<SoundHandle::Instance>* node = m_LoadedSounds.begin(); node != m_LoadedSounds.end(); node = node->GetNext())
        if (node->GetData() != instance && node->GetData()->m_Sound == sound)
            return SoundHandle(node->GetData()->GetWeakRecord());
    // Puts the sound back in the file position, so that integration looks for sub-sounds whichever
    // field held it.
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    if (clip != nullptr && !instance->m_Clip.IsAlive())
        instance->m_Clip = clip->GetWeakPtr();
    return IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandle::kLoadingFile);
}

SoundChannel SoundManager::AdoptChannel(plat::audiokit::Channel* kitChannel, bool paused)
{
    SoundChannel channel = SoundChannel::Create(SoundHandle(), paused);
    channel.Get()->SetFMODChannel(kitChannel);
    return channel;
}

void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    if (instance == nullptr || instance->m_Disposed)
        return;
    // The mark makes repeated calls harmless and has CreateChannel refuse the sound. Deletion
    // waits for Update, so callers such as LetGo may still hold the pointer.
    instance->m_Disposed = true;
    m_DisposedSounds.push_back(instance->m_Node);
}

void SoundManager::Destroy(SoundHandle::Instance* instance)
{
    ZIZAV_DELETE(instance, kMemAudio);
}

void SoundManager::UpdateChannels()
{
    for (ListNode<SoundChannelInstance>* node = m_Channels.begin(); node != m_Channels.end();)
    {
        ListNode<SoundChannelInstance>* next = node->GetNext();
        node->GetData()->Update();
        node = next;
    }
}

void SoundManager::Update()
{
    CheckSoundMainThread("void SoundManager::Update()");
    UpdateChannels();
    int32_t loading = 0;
    for (ListNode<SoundHandle::Instance>* node = m_LoadingSounds.begin(); node != m_LoadingSounds.end();)
    {
        // Moving the instance to another list relinks its node, so the successor is read first.
        ListNode<SoundHandle::Instance>* next = node->GetNext();
        SoundHandle::Instance* instance = node->GetData();
        ++loading;
        ++instance->m_LoadingFrames;
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandle::kLoaded)
        {
            for (ListNode<SoundChannelInstance>* pending = instance->m_PendingChannels.begin(); pending != instance->m_PendingChannels.end();)
            {
                ListNode<SoundChannelInstance>* nextPending = pending->GetNext();
                // A started channel leaves the pending list; a refused one stays there.
                instance->StartChannel(*pending->GetData(), true);
                pending = nextPending;
            }
            m_LoadedSounds.push_back(instance->m_Node);
        }
        else if (instance->m_LoadState == SoundHandle::kFailed)
            DisposeSound(instance);
        node = next;
    }
    // Disposals come after the loading pass, so a sound found to have failed above is queued and
    // destroyed within the same update.
    int32_t disposals = 0, deferred = 0;
    for (ListNode<SoundHandle::Instance>* node = m_DisposedSounds.begin(); node != m_DisposedSounds.end();)
    {
        ListNode<SoundHandle::Instance>* next = node->GetNext();
        SoundHandle::Instance* instance = node->GetData();
        ++disposals;
        // A sound disposed while opening has left the loading list and is polled here instead.
        // Disposed in kLoadingFile, a file with sub-sounds takes two updates to reach kLoaded and
        // is destroyed in the third at the earliest.
        if (instance->m_LoadState == SoundHandle::kLoaded || instance->m_LoadState == SoundHandle::kFailed)
            Destroy(instance);
        else
        {
            // Never released while the kit is still opening it.
            instance->UpdateLoadState();
            ++deferred;
        }
        node = next;
    }
    m_LoadingCount = loading;
    m_LoadedCount = static_cast<int32_t>(m_LoadedSounds.size_slow());
    m_DisposalCount = disposals;
    m_DeferredDisposalCount = deferred;
}

void SoundManager::FlushDisposedSounds()
{
    if (m_DisposedSounds.empty())
        return;
    // This first pass destroys what is ready without waiting; the loop then pauses between polls
    // for sounds the kit is still opening.
    Update();
    m_System->update();
    while (!m_DisposedSounds.empty())
    {
        Thread::Sleep(0.01);
        Update();
        m_System->update();
    }
}

void SoundManager::RegisterModifiedClip(SampleClip* clip)
{
    // A clip has one node for this list, so a second registration leaves it in its place.
    if (clip != nullptr && !clip->m_ModifiedClipNode.IsInList())
        m_ModifiedClips.push_back(clip->m_ModifiedClipNode);
}

void SoundManager::UnloadClip(SampleClip* clip)
{
    for (List<SoundHandle::Instance>* list : {&m_LoadingSounds, &m_LoadedSounds})
        for (ListNode<SoundHandle::Instance>* node = list->begin(); node != list->end();)
        {
            ListNode<SoundHandle::Instance>* next = node->GetNext();
            SoundHandle::Instance* instance = node->GetData();
            SampleClip* owner = instance->m_Clip.Get();
            // A sound of another live clip is left alone even if it plays the same resource; the
            // resource decides just when the owner is gone.
            if (owner == clip || (owner == nullptr && instance->m_Resource == clip->m_Resource))
            {
                // Stopping its channels may dispose other instances too: walk again from the
                // start of what is left.
                instance->Dispose();
                next = list->begin();
            }
            node = next;
        }
    // Blocks until the disposed sounds are destroyed, so the kit holds none of them when this
    // returns.
    FlushDisposedSounds();
    clip->m_ModifiedClipNode.RemoveFromList();
}

SoundChannelInstance* SoundChannelInstanceFromKit(plat::audiokit::Channel* channel)
{
    void* userData = nullptr;
    if (channel == nullptr || channel->getUserData(&userData) != plat::audiokit::kOk || userData == nullptr)
        return nullptr;
    static const uint32_t hash = SoundUserDataHash(kSoundChannelInstanceUserDataString);
    // Non-null user data has to point to a SoundUserDataGeneric, since the hash is read before the
    // type is known. The record of a sound instance carries a different hash and gives null.
    const SoundUserDataGeneric& record = *static_cast<const SoundUserDataGeneric*>(userData);
    return record.typeHash == hash ? static_cast<SoundChannelInstance*>(record.owner) : nullptr;
}
