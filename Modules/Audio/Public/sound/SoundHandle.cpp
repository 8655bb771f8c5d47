/*
 * Counts references to kit sounds, follows their opening and starts channels on them. An instance
 * holds one count on its own weak record, so when the last outside handle goes, a count of one
 * remains and the instance is queued with the sound manager, not deleted on the spot. Opening
 * advances by polling from the manager's update, and channels asked for earlier wait in
 * m_PendingChannels until then. Disposal stops the channels and expires the record, while the kit
 * sound itself is released in the destructor.
 */
#include "Modules/Audio/Public/sound/SoundHandle.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioKitCalls.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Threads/CurrentThread.h"

namespace
{
const char* const kHandleFile = "Modules/Audio/Public/sound/SoundManager";
}

// The hash of this text is the type tag in user data, so writer and reader have to use the same
// constant and the two texts have to differ.
const char* const kSoundChannelInstanceUserDataString = "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
const char* const kSoundHandleInstanceUserDataString = "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";

uint32_t SoundUserDataHash(const char* text)
{
    // CRC-32, reflected polynomial 0xEDB88320.
    uint32_t crc = 0xFFFFFFFFu;
    for (const char* p = text; *p != 0; ++p)
    {
        crc ^= static_cast<uint8_t>(*p);
        // The subtraction gives an all-ones mask when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch. The text "123456789" hashes to 0xCBF43926.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void CheckSoundMainThread(const char* signature)
{
    // Before a main thread is recorded there is nothing to compare with.
    if (CurrentThread::IsMainThread() || CurrentThread::GetMainThreadID() == CurrentThread::ThreadID())
        return;
    LogString(Format("Function %s may only be called from main thread!", signature).c_str(), 0, "", __LINE__, kLogModeError);
}

// ---- SoundHandle ----

SoundHandle::SoundHandle(WeakPtr<Instance>::SharedData* record)
    : m_Record(record)
{
    if (m_Record != nullptr)
        m_Record->Retain();
}

SoundHandle::SoundHandle(const SoundHandle& other)
    : SoundHandle(other.m_Record)
{
}

SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    if (other.m_Record == m_Record)
        return *this;
    // The new record is counted before the old one is dropped, so nothing LetGo sets off can take
    // its count to zero.
    if (other.m_Record != nullptr)
        other.m_Record->Retain();
    LetGo();
    m_Record = other.m_Record;
    return *this;
}

SoundHandle::~SoundHandle()
{
    LetGo();
}

void SoundHandle::LetGo()
{
    WeakPtr<Instance>::SharedData* record = m_Record;
    if (record == nullptr)
        return;
    m_Record = nullptr;
    // The target is read before Release, which may free the record. The pointer stays usable
    // afterwards because ReleaseIfNotReferenced at most queues the instance for a later update.
    Instance* instance = record->GetTarget();
    record->Release();
    if (instance != nullptr)
        instance->ReleaseIfNotReferenced();
}

void SoundHandle::Release()
{
    LetGo();
}

SoundHandle::Instance* SoundHandle::operator->() const
{
    CheckSoundMainThread("SoundHandleAPI *SoundHandle::operator->() const");
    return Get();
}

SoundChannel SoundHandle::CreateChannel(bool paused)
{
    CheckSoundMainThread("SoundChannel SoundHandle::CreateChannel(bool)");
    Instance* instance = Get();
    if (instance == nullptr || instance->m_LoadState == kFailed)
        return SoundChannel();
    return instance->CreateChannel(*this, paused);
}

// ---- SoundHandle::Instance ----

SoundHandle::Instance::Instance()
    : m_WeakRecord(WeakPtr<Instance>::CreateSharedData(this))
{
    m_Node.SetData(this);
    static const uint32_t hash = SoundUserDataHash(kSoundHandleInstanceUserDataString);
    m_UserData = {hash, this, kSoundHandleInstanceUserDataString};
}

void SoundHandle::Instance::Detach()
{
    // Each stop unlinks its channel: at once without kit channel, else through the end
    // callback the kit delivers from within the stop.
    while (ListNode<SoundChannelInstance>* node = m_Channels.first())
    {
        SoundChannelInstance* channel = node->GetData();
        channel->Stop();
        // The node is compared by address and not read, in case the stop has freed its channel.
        // One that is still first has to go here, or the loop would meet it again without end.
        if (m_Channels.first() == node)
            ZIZAV_DELETE(channel, kMemAudio);
    }
    if (m_WeakRecord != nullptr)
    {
        // From here the remaining handles find no target. Clearing the pointer lets the destructor
        // run Detach again after Dispose without expiring the record twice.
        m_WeakRecord->Expire();
        m_WeakRecord = nullptr;
    }
    LeaveStreamRing();
}

SoundHandle::Instance::~Instance()
{
    Detach();
    // While m_FSB is set, m_Sound is a sub-sound taken from it and goes with its parent, so just
    // one of the two is released.
    if (m_FSB != nullptr)
        AUDIO_KIT_CALL(kHandleFile, m_FSB->release());
    else if (m_Sound != nullptr)
        AUDIO_KIT_CALL(kHandleFile, m_Sound->release());
    m_Node.RemoveFromList();
    m_PendingChannels.clear();
}

float SoundHandle::Instance::GetLengthMS() const
{
    unsigned length = 0;
    if (m_LoadState != kLoaded || m_Sound == nullptr || m_Sound->getLength(&length, plat::audiokit::kTimeUnitMs) != plat::audiokit::kOk)
        return 0.0f;
    return static_cast<float>(length);
}

float SoundHandle::Instance::GetFrequency() const
{
    float frequency = 0;
    if (m_LoadState != kLoaded || m_Sound == nullptr || m_Sound->getDefaults(&frequency, nullptr, nullptr, nullptr) != plat::audiokit::kOk)
        return 0.0f;
    return frequency;
}

void SoundHandle::Instance::LinkIntoStreamRingBefore(Instance& other)
{
    // Leaving first joins the old neighbours. Putting B before a lone A then gives A.next = B,
    // A.previous = B, B.next = A and B.previous = A.
    LeaveStreamRing();
    m_StreamRing.next = &other;
    m_StreamRing.previous = other.m_StreamRing.previous;
    other.m_StreamRing.previous->m_StreamRing.next = this;
    other.m_StreamRing.previous = this;
}

void SoundHandle::Instance::LeaveStreamRing()
{
    // An instance on its own is its own neighbour, so these writes change nothing and a repeated
    // call does no harm.
    m_StreamRing.previous->m_StreamRing.next = m_StreamRing.next;
    m_StreamRing.next->m_StreamRing.previous = m_StreamRing.previous;
    m_StreamRing.next = this;
    m_StreamRing.previous = this;
}

plat::audiokit::Sound* SoundHandle::Instance::GetSubSound(plat::audiokit::Sound* sound, int index)
{
    int numSubSounds = 0;
    if (sound == nullptr || AUDIO_KIT_CALL(kHandleFile, sound->getNumSubSounds(&numSubSounds)) != plat::audiokit::kOk || numSubSounds < 1)
        return nullptr;
    plat::audiokit::Sound* subSound = nullptr;
    if (sound->getSubSound(index, &subSound) != plat::audiokit::kOk)
        return nullptr;
    return subSound;
}

// Moves at most one stage per call. A file with sub-sounds needs two finished polls, kLoadingFile
// to kLoadingSubSound and then to kLoaded; one without gets to kLoaded in the first. A failed
// query leaves the state alone, to be polled again.
void SoundHandle::Instance::UpdateLoadState()
{
    if (m_LoadState != kLoadingFile && m_LoadState != kLoadingSubSound)
        return;
    plat::audiokit::Sound* polled = m_LoadState == kLoadingFile ? m_FSB : m_Sound;
    int openState = 0;
    if (polled == nullptr || polled->getOpenState(&openState, nullptr, nullptr) != plat::audiokit::kOk)
        return;
    if (openState == 2)
    {
        m_LoadState = kFailed;
        return;
    }
    if (openState != 0)
        return;
    if (m_LoadState == kLoadingSubSound)
    {
        AUDIO_KIT_CALL(kHandleFile, m_Sound->setUserData(&m_UserData));
        m_LoadState = kLoaded;
        return;
    }
    m_Sound = GetSubSound(m_FSB, m_SubSoundIndex);
    if (m_Sound != nullptr)
    {
        m_LoadState = kLoadingSubSound;
        return;
    }
    // No sub-sounds: the file's sound is the playable one.
    m_Sound = m_FSB;
    // With m_FSB cleared, the destructor releases the sound through m_Sound and no longer takes it
    // for a parent file.
    m_FSB = nullptr;
    AUDIO_KIT_CALL(kHandleFile, m_Sound->setUserData(&m_UserData));
    m_LoadState = kLoaded;
}

plat::audiokit::Result SoundHandle::Instance::StartChannel(SoundChannelInstance& channel, bool logDeferral)
{
    SoundManager* manager = GetSoundManagerPtr();
    SampleClip* clip = m_Clip.Get();
    const int context = clip != nullptr ? clip->GetInstanceID() : 0;
    plat::audiokit::Channel* kitChannel = nullptr;
    plat::audiokit::Result result = plat::audiokit::kErrInvalidHandle;
    if (manager != nullptr && m_Sound != nullptr)
        result = manager->GetSystem()->playSound(m_Sound, true, &kitChannel);
    if (result == plat::audiokit::kOk)
    {
        channel.SetFMODChannel(kitChannel);
        return result;
    }
    if (result == plat::audiokit::kErrChannelAlloc)
        LogString("Ran out of virtual channels. Sound will not be played.", 0, "", __LINE__, kLogModeWarning, context);
    else if (result == plat::audiokit::kErrNotReady)
    {
        if (logDeferral)
            LogString(Format("Streaming system overload -- deferring playback. FMOD Error: %s", plat::audiokit::ErrorString(result)).c_str(), 0, "", __LINE__, kLogModeWarning, context);
    }
    else
        LogString(Format("Sound could not be played. FMOD Error: %s", plat::audiokit::ErrorString(result)).c_str(), 0, "", __LINE__, kLogModeError, context);
    return result;
}

SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    if (m_LoadState == kFailed)
        return SoundChannel();
    if (m_Disposed)
    {
        LogString("Error: Trying to play disposed sound!\n", 0, "", __LINE__, kLogModeError);
        return SoundChannel();
    }
    SoundManager* manager = GetSoundManagerPtr();
    if (manager == nullptr)
        return SoundChannel();
    Instance* target = this;
    if ((m_Flags & kOneSoundPerChannel) != 0 && !m_Channels.empty())
    {
        // A stream plays once: a sibling with a kit sound of its own plays this time.
        SoundHandle sibling = manager->GetHandle(m_Resource, m_SubSoundIndex, m_Mode, m_Flags, m_Clip.Get(), true);
        target = sibling.Get();
        if (target == nullptr)
            return SoundChannel();
        target->LinkIntoStreamRingBefore(*this);
        if (target->m_LoadState == kFailed)
        {
            manager->DisposeSound(target);
            return SoundChannel();
        }
        // This may drop the last outside handle to this instance, which is then queued and not
        // deleted; from here on the code works with target alone.
        handle = sibling;
    }
    SoundChannel channel = SoundChannel::Create(handle, paused);
    SoundChannelInstance* instance = channel.Get();
    if (target->m_LoadState != kLoaded)
    {
        // In m_PendingChannels the channel waits for SoundManager::Update to start it; in
        // m_Channels it is also found by Detach if the sound is disposed first.
        target->m_PendingChannels.push_back(instance->m_PendingNode);
        target->m_Channels.push_back(instance->m_SoundNode);
        return channel;
    }
    const plat::audiokit::Result result = target->StartChannel(*instance, true);
    if (result == plat::audiokit::kOk || result == plat::audiokit::kErrNotReady)
    {
        if (result == plat::audiokit::kErrNotReady)
            target->m_PendingChannels.push_back(instance->m_PendingNode);
        target->m_Channels.push_back(instance->m_SoundNode);
        return channel;
    }
    ZIZAV_DELETE(instance, kMemAudio);
    return SoundChannel();
}

void SoundHandle::Instance::Dispose()
{
    // Channels stopped in Detach may drop their handles. This extra count keeps the total above
    // one, so ReleaseIfNotReferenced does not queue the instance halfway, and it keeps the record
    // alive until Detach has expired it.
    SoundHandle keep(m_WeakRecord);
    Detach();
    if (SoundManager* manager = GetSoundManagerPtr())
        manager->DisposeSound(this);
}

void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    // The one count left is the instance's own: with two outside handles the count goes 3, 2, 1,
    // and the second drop passes this test.
    if (m_Disposed || m_WeakRecord == nullptr || m_WeakRecord->GetReferenceCount() != 1)
        return;
    if (m_LoadState != kLoaded && m_LoadState != kFailed)
        return;
    if (SoundManager* manager = GetSoundManagerPtr())
        manager->DisposeSound(this);
}
