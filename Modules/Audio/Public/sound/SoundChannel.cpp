#include "Modules/Audio/Public/sound/SoundChannel.h"

#include "Modules/Audio/Public/AudioKitCalls.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundManager.h"

#include <algorithm>

namespace
{
const char* const kChannelFile = "Modules/Audio/Public/sound/SoundChannel";
}

SoundChannelInstance::SoundChannelInstance(const SoundHandle& handle, bool paused)
    : m_Paused(paused)
    , m_Handle(handle)
{
    static const uint32_t hash = SoundUserDataHash(kSoundChannelInstanceUserDataString);
    m_UserData = {hash, this, kSoundChannelInstanceUserDataString};
    if (SoundHandle::Instance* sound = m_Handle.Get())
        sound->m_Channels.push_back(this);
}

SoundChannelInstance::~SoundChannelInstance()
{
    if (m_FMODChannel != nullptr)
    {
        plat::audiokit::Channel* channel = m_FMODChannel;
        m_FMODChannel = nullptr;
        channel->setCallback(nullptr);
        channel->setUserData(nullptr);
        channel->stop();
    }
    if (SoundHandle::Instance* sound = m_Handle.Get())
        sound->m_Channels.erase(std::remove(sound->m_Channels.begin(), sound->m_Channels.end(), this), sound->m_Channels.end());
}

void SoundChannelInstance::SetFMODChannel(plat::audiokit::Channel* channel)
{
    m_FMODChannel = channel;
    if (channel == nullptr)
        return;
    AUDIO_KIT_CALL(kChannelFile, channel->setUserData(&m_UserData));
    AUDIO_KIT_CALL(kChannelFile, channel->setCallback(&SoundChannelEndCallback));
    AUDIO_KIT_CALL(kChannelFile, channel->getFrequency(&m_BaseFrequency));
    // Buffered parameters, in a fixed order.
    const unsigned dirty = m_Buffer.dirty;
    m_Buffer.dirty = 0;
    if (dirty & kDirtyGroup)
        AUDIO_KIT_CALL(kChannelFile, channel->setChannelGroup(m_Buffer.group));
    if (dirty & kDirtyAttributes)
        AUDIO_KIT_CALL(kChannelFile, channel->set3DAttributes(&m_Buffer.position, &m_Buffer.velocity));
    if (dirty & kDirtyMinMax)
        AUDIO_KIT_CALL(kChannelFile, channel->set3DMinMaxDistance(m_Buffer.minDistance, m_Buffer.maxDistance));
    if (dirty & kDirtyPanLevel)
        AUDIO_KIT_CALL(kChannelFile, channel->set3DPanLevel(m_Buffer.panLevel));
    if (dirty & kDirtySpread)
        AUDIO_KIT_CALL(kChannelFile, channel->set3DSpread(m_Buffer.spread));
    if (dirty & kDirtyPan)
        AUDIO_KIT_CALL(kChannelFile, channel->setPan(m_Buffer.pan));
    if (dirty & kDirtyMute)
        AUDIO_KIT_CALL(kChannelFile, channel->setMute(m_Buffer.mute));
    if (dirty & kDirtyPriority)
        AUDIO_KIT_CALL(kChannelFile, channel->setPriority(m_Buffer.priority));
    if (dirty & kDirtyLoop)
        setLoop(m_Buffer.loop);
    if (dirty & kDirtyPosition)
        AUDIO_KIT_CALL(kChannelFile, channel->setPosition(m_Buffer.positionPCM, plat::audiokit::kTimeUnitPcm));
    if (dirty & kDirtyDelay)
        AUDIO_KIT_CALL(kChannelFile, channel->setDelay(plat::audiokit::kDelayDspClockStart, static_cast<unsigned>(m_Buffer.startClock >> 32), static_cast<unsigned>(m_Buffer.startClock)));
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
}

void SoundChannelInstance::set3DAttributes(const plat::audiokit::Vector& position, const plat::audiokit::Vector& velocity)
{
    m_Buffer.position = position;
    m_Buffer.velocity = velocity;
    if (m_FMODChannel != nullptr)
        AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->set3DAttributes(&position, &velocity));
    else
        m_Buffer.dirty |= kDirtyAttributes;
}

void SoundChannelInstance::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    m_Buffer.minDistance = minDistance;
    m_Buffer.maxDistance = maxDistance;
    if (m_FMODChannel != nullptr)
        AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->set3DMinMaxDistance(minDistance, maxDistance));
    else
        m_Buffer.dirty |= kDirtyMinMax;
}

void SoundChannelInstance::set3DPanLevel(float level)
{
    m_Buffer.panLevel = level;
    if (m_FMODChannel != nullptr)
        AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->set3DPanLevel(level));
    else
        m_Buffer.dirty |= kDirtyPanLevel;
}

void SoundChannelInstance::set3DSpread(float spread)
{
    m_Buffer.spread = spread;
    if (m_FMODChannel != nullptr)
        AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->set3DSpread(spread));
    else
        m_Buffer.dirty |= kDirtySpread;
}

void SoundChannelInstance::setPan(float pan)
{
    m_Buffer.pan = pan;
    if (m_FMODChannel != nullptr)
        AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->setPan(pan));
    else
        m_Buffer.dirty |= kDirtyPan;
}

void SoundChannelInstance::setMute(bool mute)
{
    m_Buffer.mute = mute;
    if (m_FMODChannel != nullptr)
        AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->setMute(mute));
    else
        m_Buffer.dirty |= kDirtyMute;
}

void SoundChannelInstance::setPriority(int priority)
{
    m_Buffer.priority = priority;
    if (m_FMODChannel != nullptr)
        AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->setPriority(priority));
    else
        m_Buffer.dirty |= kDirtyPriority;
}

void SoundChannelInstance::setLoop(bool loop)
{
    m_Buffer.loop = loop;
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.dirty |= kDirtyLoop;
        return;
    }
    unsigned mode = 0;
    AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->getMode(&mode));
    mode = (mode & ~(plat::audiokit::kModeLoopOff | plat::audiokit::kModeLoopNormal)) | (loop ? plat::audiokit::kModeLoopNormal : plat::audiokit::kModeLoopOff);
    AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->setMode(mode));
}

void SoundChannelInstance::setChannelGroup(plat::audiokit::ChannelGroup* group)
{
    m_Buffer.group = group;
    if (m_FMODChannel != nullptr && group != nullptr)
        AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->setChannelGroup(group));
    else
        m_Buffer.dirty |= kDirtyGroup;
}

void SoundChannelInstance::SetPositionPCM(unsigned position)
{
    m_Buffer.positionPCM = position;
    if (m_FMODChannel != nullptr)
        AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->setPosition(position, plat::audiokit::kTimeUnitPcm));
    else
        m_Buffer.dirty |= kDirtyPosition;
}

bool SoundChannelInstance::GetPositionPCM(unsigned* position) const
{
    if (m_FMODChannel == nullptr)
        return false;
    return m_FMODChannel->getPosition(position, plat::audiokit::kTimeUnitPcm) == plat::audiokit::kOk;
}

bool SoundChannelInstance::isPlaying() const
{
    bool playing = false;
    return m_FMODChannel != nullptr && m_FMODChannel->isPlaying(&playing) == plat::audiokit::kOk && playing;
}

bool SoundChannelInstance::isVirtual() const
{
    bool isVirtual = true;
    if (m_FMODChannel == nullptr || m_FMODChannel->isVirtual(&isVirtual) != plat::audiokit::kOk)
        return true;
    return isVirtual;
}

plat::audiokit::Result SoundChannelInstance::setDelay(int type, unsigned high, unsigned low)
{
    if (m_FMODChannel != nullptr)
        return m_FMODChannel->setDelay(type, high, low);
    if (type != plat::audiokit::kDelayDspClockStart)
        return plat::audiokit::kErrInvalidParam;
    m_Buffer.startClock = (static_cast<uint64_t>(high) << 32) | low;
    m_Buffer.dirty |= kDirtyDelay;
    return plat::audiokit::kOk;
}

plat::audiokit::Result SoundChannelInstance::getDelay(int type, unsigned* high, unsigned* low) const
{
    if (m_FMODChannel != nullptr)
        return m_FMODChannel->getDelay(type, high, low);
    *high = static_cast<unsigned>(m_Buffer.startClock >> 32);
    *low = static_cast<unsigned>(m_Buffer.startClock);
    return plat::audiokit::kOk;
}

void SoundChannelInstance::UpdateVolume()
{
    if (m_FMODChannel != nullptr)
        AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->setVolume(std::clamp(m_Volume, 0.0f, 1.0f)));
}

void SoundChannelInstance::UpdatePitch()
{
    if (m_FMODChannel != nullptr)
        AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->setFrequency(m_BaseFrequency * m_Pitch * m_DopplerPitch));
}

void SoundChannelInstance::UpdatePauseState()
{
    if (m_FMODChannel != nullptr)
        AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->setPaused(m_Paused));
}

void SoundChannelInstance::Stop()
{
    if (m_FMODChannel != nullptr)
    {
        // The kit's end callback comes at once and ends this instance.
        plat::audiokit::Channel* channel = m_FMODChannel;
        AUDIO_KIT_CALL(kChannelFile, channel->stop());
        return;
    }
    OnKitChannelEnded();
}

void SoundChannelInstance::OnKitChannelEnded()
{
    m_FMODChannel = nullptr;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager != nullptr && manager->GetSoundManager() != nullptr)
        manager->GetSoundManager()->ForgetChannel(this);
}
