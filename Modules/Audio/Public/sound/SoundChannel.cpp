/*
 * Carries one sound's playback from a request, through a period without a kit channel, to its end.
 * Setters store their value in m_Buffer and either call the kit at once or mark dirty bits;
 * SetFMODChannel later hooks the kit channel up and sends what was marked. Volume, pitch and pause
 * state live outside the buffer and are worked out from the instance's own fields. The instance
 * owns itself: it is deleted by Stop or by the kit's end callback, and both paths run the
 * destructor, which expires the weak record that SoundChannel handles look through. Code that
 * holds a raw pointer must therefore not use it after Stop or after playback ends.
 */
#include "Modules/Audio/Public/sound/SoundChannel.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioKitCalls.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioPluginHost.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"

#include <algorithm>

namespace
{
// Name given to the logging helpers beside the line number, so a failed kit call can be traced to
// its place here.
const char* const kChannelFile = "Modules/Audio/Public/sound/SoundChannel";
}

// The instance registers itself with the sound manager when there is one; without a manager it
// still works but is in no channel list.
SoundChannelInstance::SoundChannelInstance(const SoundHandle& handle, bool paused)
    : m_Paused(paused)
    , m_Handle(handle)
    , m_WeakRecord(WeakPtr<SoundChannelInstance>::CreateSharedData(this))
{
    // Computed once and shared, because FMODChannelCallback compares the same hash to recognise
    // records of this type.
    static const uint32_t hash = SoundUserDataHash(kSoundChannelInstanceUserDataString);
    // The record holds this instance's address and the kit later gets the record's address, so the
    // instance must stay where it was built; copying is deleted for that reason.
    m_UserData = {hash, this, kSoundChannelInstanceUserDataString};
    if (SoundManager* manager = GetSoundManagerPtr())
        manager->m_Channels.push_back(m_ManagerNode);
}

// Runs for an instance deleted by Stop, by the end callback, or by leaving scope. The kit channel
// is cut loose first, then the list links, and the sound handle goes last because the stream clip
// still needs it.
SoundChannelInstance::~SoundChannelInstance()
{
    // The unit is this channel's alone.
    if (m_AttachedDSP != nullptr)
        m_AttachedDSP->release();
    // Null when the end callback started the deletion, since that callback clears the field first;
    // the kit is then not called again.
    if (m_FMODChannel != nullptr)
    {
        // Destroyed while the kit channel still plays: it must not call back into this.
        plat::audiokit::Channel* channel = m_FMODChannel;
        m_FMODChannel = nullptr;
        // The callback and user data go before the stop, because the stop raises the end callback,
        // which would delete this instance a second time.
        channel->setCallback(nullptr);
        channel->setUserData(nullptr);
        channel->stop();
    }
    // The nodes are embedded in the instance, so a list would keep links into freed memory if they
    // stayed.
    m_SoundNode.RemoveFromList();
    m_PendingNode.RemoveFromList();
    m_ManagerNode.RemoveFromList();
    // A stream's clip lets go of the sound this channel played, so its next play opens it anew.
    if (SoundHandle::Instance* sound = m_Handle.Get())
        if ((sound->m_Mode & plat::audiokit::kModeCreateStream) != 0 && sound->m_Resource.m_Size != 0)
            if (SampleClip* clip = sound->m_Clip.Get())
                clip->OnStreamChannelDestroyed(m_Handle);
    // From here the weak handles read as empty, before the memory behind them goes.
    m_WeakRecord->Expire();
    m_WeakRecord = nullptr;
    m_Handle.Release();
}

// The caller gets only a weak handle, so dropping it does not end the channel. The memory label
// must match the one used in the ZIZAV_DELETE calls of Stop and FMODChannelCallback.
SoundChannel SoundChannel::Create(const SoundHandle& handle, bool paused)
{
    return SoundChannel(new (kMemAudio, 16, __FILE__, __LINE__) SoundChannelInstance(handle, paused));
}

// Checks the calling thread, then resolves the weak handle. The pointer is not tested here, so
// callers ask IsValid first when the channel may have ended.
SoundChannelInstance* SoundChannel::operator->() const
{
    CheckSoundMainThread("SoundChannelInstance *SoundChannel::operator->() const");
    return Get();
}

// Ends the instance's life when the kit reports the end of playback. The channel's user data leads
// back to the owner; channels without user data, records of another type and other callback types
// are answered with kOk and left alone.
plat::audiokit::Result SoundChannelInstance::FMODChannelCallback(plat::audiokit::Channel* channel, int type, void*, void*)
{
    void* userData = nullptr;
    if (channel == nullptr || AUDIO_KIT_CALL(kChannelFile, channel->getUserData((void**)&userData)) != plat::audiokit::kOk || userData == nullptr)
        return plat::audiokit::kOk;
    static const uint32_t hash = SoundUserDataHash(kSoundChannelInstanceUserDataString);
    const SoundUserDataGeneric& record = *static_cast<const SoundUserDataGeneric*>(userData);
    // The hash is checked before the owner is cast, since user data of another type would make the
    // cast below point at the wrong class.
    if (record.typeHash != hash || type != plat::audiokit::kChannelCallbackEnd)
        return plat::audiokit::kOk;
    SoundChannelInstance* owner = static_cast<SoundChannelInstance*>(record.owner);
    // The user data points into the instance, so the kit must forget it before the delete.
    AUDIO_KIT_CALL(kChannelFile, channel->setUserData(NULL));
    // Cleared so that the destructor skips its own stop of a channel that is already ending.
    owner->m_FMODChannel = nullptr;
    ZIZAV_DELETE(owner, kMemAudio);
    return plat::audiokit::kOk;
}

// Hands over the kit channel, in an order that matters: user data before the callback that reads
// it, and the base frequency before the pitch that multiplies it. Null only detaches, after which
// setters go back to buffering.
void SoundChannelInstance::SetFMODChannel(plat::audiokit::Channel* channel)
{
    m_FMODChannel = channel;
    if (channel == nullptr)
        return;
    // The instance no longer waits for a kit channel, so it leaves the pending list.
    m_PendingNode.RemoveFromList();
    // A unit made by AttachDSP before the kit channel existed could not be added then, so it is
    // added now.
    if (m_AttachedDSP != nullptr)
        LogKitResult(kChannelFile, __LINE__, "fmodchannel->addDSP(m_AttachedDSP, NULL)", channel->addDSP(m_AttachedDSP));
    LogKitResult(kChannelFile, __LINE__, "fmodchannel->setUserData(&m_UserData)", channel->setUserData(&m_UserData));
    LogKitResult(kChannelFile, __LINE__, "fmodchannel->setCallback(FMODChannelCallback)", channel->setCallback(&FMODChannelCallback));
    // The kit channel's own rate is the reference for UpdatePitch; reading it after a pitch was
    // applied would count that pitch twice.
    LogKitResult(kChannelFile, __LINE__, "fmodchannel->getFrequency(&m_BaseFrequency)", channel->getFrequency(&m_BaseFrequency));
    ApplyBufferedParameters();
}

void SoundChannelInstance::ApplyBufferedParameters()
{
    if (m_FMODChannel == nullptr)
        return;
    m_Buffer.Apply(m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    // Pause state goes last, so a kit channel handed over paused starts to sound only once its
    // position, group, volume and pitch are in place.
    UpdatePauseState();
}

// Sends just the marked parameters, in the order written here. Values that were never set stay as
// the kit has them, so the zero defaults of the buffer do not overwrite the kit's own.
void SoundChannelInstance::ParameterBuffer::Apply(plat::audiokit::Channel* channel)
{
    using namespace plat::audiokit;
    if ((dirty & kDirtyAny) == 0)
        return;
    dirty &= ~kDirtyAny;
    // Each bit is cleared after its call, whatever the kit answers.
    auto take = [this](unsigned bits) {
        // Tests and clears in one step: true if one or more of the given bits were set, with the
        // other bits untouched.
        const bool marked = (dirty & bits) != 0;
        dirty &= ~bits;
        return marked;
    };
    if (take(kDirtyMute))
        LogKitResult(kChannelFile, __LINE__, "channel->setMute(mute)", channel->setMute(mute));
    if (take(kDirtyLoop))
    {
        // Only the two loop bits are replaced; the mode is read first so that the channel's other
        // mode bits survive.
        unsigned mode = 0;
        channel->getMode(&mode);
        channel->setMode((mode & ~(kModeLoopOff | kModeLoopNormal)) | (loop ? kModeLoopNormal : kModeLoopOff));
    }
    if (take(kDirtyPositionPCM))
        LogKitResult(kChannelFile, __LINE__, "channel->setPosition(position_pcm, FMOD_TIMEUNIT_PCM)", channel->setPosition(positionPCM, kTimeUnitPcm));
    if (take(kDirtyGroup))
        LogKitResult(kChannelFile, __LINE__, "channel->setChannelGroup(group)", channel->setChannelGroup(group));
    if (take(kDirtyPriority))
        LogKitResult(kChannelFile, __LINE__, "channel->setPriority(priority)", channel->setPriority(priority));
    if (take(kDirtyReverb))
        LogKitResult(kChannelFile, __LINE__, "channel->setReverbProperties(&reverbproperties)", channel->setReverbProperties(&reverb));
    static const char* const kDelayTexts[kDelayTypes] = {nullptr,
        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, delayhi[FMOD_DELAYTYPE_DSPCLOCK_START], delaylo[FMOD_DELAYTYPE_DSPCLOCK_START])",
        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, delayhi[FMOD_DELAYTYPE_DSPCLOCK_END], delaylo[FMOD_DELAYTYPE_DSPCLOCK_END])",
        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_PAUSE, delayhi[FMOD_DELAYTYPE_DSPCLOCK_PAUSE], delaylo[FMOD_DELAYTYPE_DSPCLOCK_PAUSE])"};
    // Type 0 is not a delay type, so the loop starts at 1. The high bit alone is tested because
    // setDelay marks both words together. For type 1 the bits are 1 << 13 for high and 1 << 17 for
    // low; for type 3 they are 1 << 15 and 1 << 19.
    for (int type = 1; type < kDelayTypes; ++type)
        if ((dirty & (kDirtyDelayHigh << type)) != 0)
        {
            dirty &= ~((kDirtyDelayHigh | kDirtyDelayLow) << type);
            LogKitResult(kChannelFile, __LINE__, kDelayTexts[type], channel->setDelay(type, delayHigh[type], delayLow[type]));
        }
    if (take(kDirtyPan))
        LogKitResult(kChannelFile, __LINE__, "channel->setPan(pan)", channel->setPan(pan));
    // The kit takes position and velocity in one call, and set3DAttributes marks them as a pair,
    // so one bit stands for both. The cone settings and the distances below work the same way.
    if ((dirty & kDirtyPosition3D) != 0)
    {
        dirty &= ~(kDirtyPosition3D | kDirtyVelocity);
        LogKitResult(kChannelFile, __LINE__, "channel->set3DAttributes(&pos, &vel)", channel->set3DAttributes(&position, &velocity));
    }
    if (take(kDirtyConeOrientation))
        LogKitResult(kChannelFile, __LINE__, "channel->set3DConeOrientation(&orientation)", channel->set3DConeOrientation(&coneOrientation));
    if ((dirty & kDirtyConeInside) != 0)
    {
        dirty &= ~(kDirtyConeInside | kDirtyConeOutside | kDirtyConeOutsideVolume);
        LogKitResult(kChannelFile, __LINE__, "channel->set3DConeSettings(insideconeangle, outsideconeangle, outsidevolume)",
            channel->set3DConeSettings(coneInsideAngle, coneOutsideAngle, coneOutsideVolume));
    }
    if ((dirty & kDirtyMinDistance) != 0)
    {
        dirty &= ~(kDirtyMinDistance | kDirtyMaxDistance);
        LogKitResult(kChannelFile, __LINE__, "channel->set3DMinMaxDistance(minDist, maxDist)", channel->set3DMinMaxDistance(minDistance, maxDistance));
    }
    if (take(kDirtyPanLevel))
        LogKitResult(kChannelFile, __LINE__, "channel->set3DPanLevel(panlevel)", channel->set3DPanLevel(panLevel));
    if (take(kDirtySpread))
        LogKitResult(kChannelFile, __LINE__, "channel->set3DSpread(spread)", channel->set3DSpread(spread));
}

// The pattern of the setters that follow: the value is stored in either case, then sent if there
// is a kit channel, or marked for Apply if not.
void SoundChannelInstance::set3DAttributes(const plat::audiokit::Vector& position, const plat::audiokit::Vector& velocity)
{
    m_Buffer.position = position;
    m_Buffer.velocity = velocity;
    if (m_FMODChannel != nullptr)
    {
        // A value still waiting is older than this one, so its bits are dropped and a later Apply
        // does not send it again.
        m_Buffer.dirty &= ~(kDirtyPosition3D | kDirtyVelocity);
        LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->set3DAttributes(pos, vel)", m_FMODChannel->set3DAttributes(&position, &velocity));
    }
    else
        m_Buffer.Mark(kDirtyPosition3D | kDirtyVelocity);
}

void SoundChannelInstance::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    m_Buffer.minDistance = minDistance;
    m_Buffer.maxDistance = maxDistance;
    if (m_FMODChannel != nullptr)
    {
        m_Buffer.dirty &= ~(kDirtyMinDistance | kDirtyMaxDistance);
        // The minimum is raised to 0 first and the maximum then to at least that minimum, so the
        // kit gets an ordered pair: 5 and 2 become 5 and 5, and -1 and 10 become 0 and 10. The
        // buffer keeps the values as given.
        const float minDist = std::max(minDistance, 0.0f);
        const float maxDist = std::max(maxDistance, minDist);
        LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->set3DMinMaxDistance(minDist, maxDist)", m_FMODChannel->set3DMinMaxDistance(minDist, maxDist));
    }
    else
        m_Buffer.Mark(kDirtyMinDistance | kDirtyMaxDistance);
}

void SoundChannelInstance::set3DPanLevel(float level)
{
    m_Buffer.panLevel = level;
    if (m_FMODChannel != nullptr)
    {
        m_Buffer.dirty &= ~kDirtyPanLevel;
        LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->set3DPanLevel(panlevel)", m_FMODChannel->set3DPanLevel(std::clamp(level, 0.0f, 1.0f)));
    }
    else
        m_Buffer.Mark(kDirtyPanLevel);
}

void SoundChannelInstance::set3DConeOrientation(const plat::audiokit::Vector& orientation)
{
    m_Buffer.coneOrientation = orientation;
    if (m_FMODChannel != nullptr)
    {
        m_Buffer.dirty &= ~kDirtyConeOrientation;
        LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->set3DConeOrientation(&orientation)", m_FMODChannel->set3DConeOrientation(&orientation));
    }
    else
        m_Buffer.Mark(kDirtyConeOrientation);
}

void SoundChannelInstance::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    m_Buffer.coneInsideAngle = insideAngle;
    m_Buffer.coneOutsideAngle = outsideAngle;
    m_Buffer.coneOutsideVolume = outsideVolume;
    const unsigned bits = kDirtyConeInside | kDirtyConeOutside | kDirtyConeOutsideVolume;
    if (m_FMODChannel != nullptr)
    {
        m_Buffer.dirty &= ~bits;
        LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->set3DConeSettings(insideconeangle, outsideconeangle, outsidevolume)",
            m_FMODChannel->set3DConeSettings(insideAngle, outsideAngle, outsideVolume));
    }
    else
        m_Buffer.Mark(bits);
}

void SoundChannelInstance::RefreshConeOrientation(int32_t changeCount)
{
    if (changeCount != m_ConeChangeCount && m_FMODChannel != nullptr)
    {
        plat::audiokit::Vector vec {0, 0, 0};
        LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->get3DConeOrientation(&vec)", m_FMODChannel->get3DConeOrientation(&vec));
        LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->set3DConeOrientation(&vec)", m_FMODChannel->set3DConeOrientation(&vec));
    }
    // Recorded even without a kit channel, so a change seen before the channel was attached does
    // not cause a rewrite later.
    m_ConeChangeCount = changeCount;
}

void SoundChannelInstance::set3DSpread(float spread)
{
    m_Buffer.spread = spread;
    if (m_FMODChannel != nullptr)
    {
        m_Buffer.dirty &= ~kDirtySpread;
        LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->set3DSpread(spread)", m_FMODChannel->set3DSpread(std::clamp(spread, 0.0f, 360.0f)));
    }
    else
        m_Buffer.Mark(kDirtySpread);
}

void SoundChannelInstance::setPan(float pan)
{
    m_Buffer.pan = pan;
    if (m_FMODChannel != nullptr)
    {
        m_Buffer.dirty &= ~kDirtyPan;
        LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->setPan(pan)", m_FMODChannel->setPan(pan));
    }
    else
        m_Buffer.Mark(kDirtyPan);
}

void SoundChannelInstance::setMute(bool mute)
{
    m_Buffer.mute = mute;
    if (m_FMODChannel != nullptr)
    {
        m_Buffer.dirty &= ~kDirtyMute;
        LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->setMute(mute)", m_FMODChannel->setMute(mute));
    }
    else
        m_Buffer.Mark(kDirtyMute);
}

void SoundChannelInstance::setPriority(int priority)
{
    m_Buffer.priority = priority;
    if (m_FMODChannel != nullptr)
    {
        m_Buffer.dirty &= ~kDirtyPriority;
        LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->setPriority(priority)", m_FMODChannel->setPriority(priority));
    }
    else
        m_Buffer.Mark(kDirtyPriority);
}

void SoundChannelInstance::setLoop(bool loop)
{
    m_Buffer.loop = loop;
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.Mark(kDirtyLoop);
        return;
    }
    m_Buffer.dirty &= ~kDirtyLoop;
    unsigned mode = 0;
    AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->getMode(&mode));
    mode = (mode & ~(plat::audiokit::kModeLoopOff | plat::audiokit::kModeLoopNormal)) | (loop ? plat::audiokit::kModeLoopNormal : plat::audiokit::kModeLoopOff);
    AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->setMode(mode));
}

// A null group is not passed to the kit from here; it is stored and marked like a buffered value.
void SoundChannelInstance::setChannelGroup(plat::audiokit::ChannelGroup* group)
{
    m_Buffer.group = group;
    if (m_FMODChannel != nullptr && group != nullptr)
    {
        m_Buffer.dirty &= ~kDirtyGroup;
        LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->setChannelGroup(group)", m_FMODChannel->setChannelGroup(group));
    }
    else
        m_Buffer.Mark(kDirtyGroup);
}

void SoundChannelInstance::SetPositionPCM(unsigned position)
{
    m_Buffer.positionPCM = position;
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.Mark(kDirtyPositionPCM);
        return;
    }
    m_Buffer.dirty &= ~kDirtyPositionPCM;
    const plat::audiokit::Result result = m_FMODChannel->setPosition(position, plat::audiokit::kTimeUnitPcm);
    // A stream not ready yet takes the position at a later update.
    if (result == plat::audiokit::kErrNotReady)
        m_Buffer.Mark(kDirtyPositionPCM);
    else
        LogKitResult(kChannelFile, __LINE__, "result", result);
}

// Without a kit channel the answer is the position set last, or 0 if none was set, and counts as
// known. With one, the kit's answer decides.
bool SoundChannelInstance::GetPositionPCM(unsigned* position) const
{
    if (m_FMODChannel == nullptr)
    {
        *position = m_Buffer.positionPCM;
        return true;
    }
    return m_FMODChannel->getPosition(position, plat::audiokit::kTimeUnitPcm) == plat::audiokit::kOk;
}

bool SoundChannelInstance::isPlaying() const
{
    bool playing = false;
    return m_FMODChannel != nullptr && m_FMODChannel->isPlaying(&playing) == plat::audiokit::kOk && playing;
}

// Starts from true and answers true when there is no kit channel or the query fails, so an unknown
// state counts as not audible.
bool SoundChannelInstance::isVirtual() const
{
    bool isVirtual = true;
    if (m_FMODChannel == nullptr || m_FMODChannel->isVirtual(&isVirtual) != plat::audiokit::kOk)
        return true;
    return isVirtual;
}

// Types outside 1 to 3 are refused before the arrays are indexed or the bits shifted. A buffered
// delay answers kOk at once; with a kit channel the caller gets the kit's own result.
plat::audiokit::Result SoundChannelInstance::setDelay(int type, unsigned high, unsigned low)
{
    if (type <= 0 || type >= kDelayTypes)
        return plat::audiokit::kErrInvalidParam;
    m_Buffer.delayHigh[type] = high;
    m_Buffer.delayLow[type] = low;
    const unsigned bits = (kDirtyDelayHigh | kDirtyDelayLow) << type;
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.Mark(bits);
        return plat::audiokit::kOk;
    }
    m_Buffer.dirty &= ~bits;
    const unsigned delaytype = static_cast<unsigned>(type), delayhi = high, delaylo = low;
    return LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->setDelay(delaytype, delayhi, delaylo)", m_FMODChannel->setDelay(static_cast<int>(delaytype), delayhi, delaylo));
}

plat::audiokit::Result SoundChannelInstance::getDelay(int type, unsigned* high, unsigned* low) const
{
    if (type <= 0 || type >= kDelayTypes || high == nullptr || low == nullptr)
        return plat::audiokit::kErrInvalidParam;
    *high = m_Buffer.delayHigh[type];
    *low = m_Buffer.delayLow[type];
    return plat::audiokit::kOk;
}

// Null means send the stored record again, which puts back the channel's own reverb settings
// without changing them.
plat::audiokit::Result SoundChannelInstance::setReverbProperties(const plat::audiokit::ReverbChannelProperties* properties)
{
    if (properties != nullptr)
        m_Buffer.reverb = *properties;
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.Mark(kDirtyReverb);
        return plat::audiokit::kOk;
    }
    m_Buffer.dirty &= ~kDirtyReverb;
    return LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->setReverbProperties(reverbproperties)", m_FMODChannel->setReverbProperties(&m_Buffer.reverb));
}

// The stored record is copied out first, so it is the answer without a kit channel; with one, the
// kit is asked to write its current values over the copy.
plat::audiokit::Result SoundChannelInstance::getReverbProperties(plat::audiokit::ReverbChannelProperties* properties) const
{
    if (properties == nullptr)
        return plat::audiokit::kErrInvalidParam;
    *properties = m_Buffer.reverb;
    if (m_FMODChannel == nullptr)
        return plat::audiokit::kOk;
    return LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->getReverbProperties(reverbproperties)", m_FMODChannel->getReverbProperties(properties));
}

void SoundChannelInstance::UpdateVolume()
{
    if (m_FMODChannel == nullptr)
        return;
    // For example, gains of 1 and 0.5 with a volume of 0.8 give 0.4; with kApplyGainD set and
    // m_GainD at 0.5 the kit gets 0.2. The product is clamped to 0 to 1, so gains above 1 cannot
    // lift the channel past full volume.
    float mixVolume = m_GainB * (m_GainA * m_Volume);
    if ((m_Flags & kApplyGainD) != 0)
        mixVolume *= m_GainD;
    LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->setVolume(mixVolume)", m_FMODChannel->setVolume(std::clamp(mixVolume, 0.0f, 1.0f)));
}

void SoundChannelInstance::UpdatePitch()
{
    // The fields are factors on the base rate: 44100 with a pitch of 1.5 and a Doppler factor of 1
    // gives 66150.
    if (m_FMODChannel != nullptr)
        LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->setFrequency(m_Pitch * m_DopplerPitch * m_BaseFrequency)", m_FMODChannel->setFrequency(m_Pitch * m_DopplerPitch * m_BaseFrequency));
}

void SoundChannelInstance::UpdatePauseState()
{
    if (m_FMODChannel != nullptr)
        LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->setPaused(paused)", m_FMODChannel->setPaused(m_Paused));
}

void SoundChannelInstance::Update()
{
    if (m_FMODChannel == nullptr || (m_Buffer.dirty & kDirtyPositionPCM) == 0)
        return;
    // The bit is cleared only on success, so a stream that is still not ready is tried again at
    // the next update.
    if (m_FMODChannel->setPosition(m_Buffer.positionPCM, plat::audiokit::kTimeUnitPcm) == plat::audiokit::kOk)
        m_Buffer.dirty &= ~kDirtyPositionPCM;
}

plat::audiokit::DSP* SoundChannelInstance::AttachDSP(uint64_t kind, void* pluginData)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetFMODSystem() == nullptr)
        return m_AttachedDSP;
    // A kind other than these two, or one with no plug-in, leaves the record null and no unit is
    // made.
    AudioEffectRecord* record = kind == kAudioEffectFlagAmbisonicDecoder ? manager->GetAmbisonicDecoderPlugin() : kind == kAudioEffectFlagSpatializer ? manager->GetSpatializerPlugin()
                                                                                                                                                      : nullptr;
    // A channel has at most one unit: once one is attached it is returned again, even when a
    // different kind is asked for.
    if (record == nullptr || m_AttachedDSP != nullptr)
        return m_AttachedDSP;
    m_AttachedDSP = CreateEffectInstance(record, manager->GetFMODSystem(), pluginData, nullptr, this, nullptr);
    // Without a kit channel the unit just waits in m_AttachedDSP until SetFMODChannel adds it.
    if (m_AttachedDSP != nullptr && m_FMODChannel != nullptr)
        LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->addDSP(m_AttachedDSP, NULL)", m_FMODChannel->addDSP(m_AttachedDSP));
    return m_AttachedDSP;
}

void SoundChannelInstance::Stop()
{
    if (m_AttachedDSP != nullptr)
    {
        m_AttachedDSP->release();
        // Cleared because the destructor, which runs before Stop is done, would release the unit
        // again.
        m_AttachedDSP = nullptr;
    }
    if (m_FMODChannel != nullptr)
    {
        // The kit's end callback comes from within the stop and destroys this instance.
        const plat::audiokit::Result result = m_FMODChannel->stop();
        // The instance is already gone here, so no member may be read on this path.
        if (result == plat::audiokit::kOk)
            return;
        LogKitResult(kChannelFile, __LINE__, "m_FMODChannel->stop()", result);
        m_FMODChannel = nullptr;
    }
    ZIZAV_DELETE(this, kMemAudio);
}
