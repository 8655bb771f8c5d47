/*
 * Setters check their arguments and write plain fields in impl, and getters hand those fields back
 * through GiveOut or optional pointers, so most calls here only change state for code elsewhere to
 * read. KIT_CHANNEL_ENTRY stands first in every method, before impl is used. A channel plays
 * either a sound or a generator unit, and the position calls choose their arithmetic by which of
 * the two is set. Stopping and changing group go through the owning System::Impl, because links
 * between channel, group and unit must change together.
 */
#include "Platform/AudioKit/AudioKitImpl.h"

namespace plat::audiokit
{
// ---- Channel ----

Result Channel::stop()
{
    // The system reference is taken first and FreeChannel comes last, so nothing reads impl once
    // the channel has been given up. The callback sits between detaching and freeing: it still
    // receives a channel whose impl exists, but one that is already detached.
    KIT_CHANNEL_ENTRY();
    // The end callback comes at once, on the calling thread.
    System::Impl& system = *impl->system->impl;
    system.DetachChannel(this);
    if (impl->callback != nullptr)
        impl->callback(this, kChannelCallbackEnd, nullptr, nullptr);
    system.FreeChannel(this);
    return kOk;
}

Result Channel::setPaused(bool paused)
{
    // Only the flag changes; the position, the ended flag and the group's own paused flag stay as
    // they were.
    KIT_CHANNEL_ENTRY();
    impl->paused = paused;
    return kOk;
}

Result Channel::getPaused(bool* paused)
{
    KIT_CHANNEL_ENTRY();
    return GiveOut(paused, impl->paused);
}

Result Channel::setVolume(float volume)
{
    KIT_CHANNEL_ENTRY();
    // The finite test has to come before the clamp, since std::clamp returns NaN unchanged. Finite
    // values out of range are pulled in without an error: 1.5 is stored as 1.0, and getVolume then
    // reports 1.0.
    if (!IsFinite(volume))
        return kErrInvalidFloat;
    impl->volume = std::clamp(volume, 0.0f, 1.0f);
    return kOk;
}

Result Channel::getVolume(float* volume)
{
    KIT_CHANNEL_ENTRY();
    return GiveOut(volume, impl->volume);
}

Result Channel::setFrequency(float frequency)
{
    KIT_CHANNEL_ENTRY();
    // Finiteness is the sole condition, so zero and negative rates are stored as given.
    if (!IsFinite(frequency))
        return kErrInvalidFloat;
    impl->frequency = frequency;
    return kOk;
}

Result Channel::getFrequency(float* frequency)
{
    KIT_CHANNEL_ENTRY();
    return GiveOut(frequency, impl->frequency);
}

Result Channel::setPan(float pan)
{
    KIT_CHANNEL_ENTRY();
    if (!IsFinite(pan))
        return kErrInvalidFloat;
    // Out-of-range pans are clamped and not refused: -3 becomes -1.
    impl->pan = std::clamp(pan, -1.0f, 1.0f);
    return kOk;
}

Result Channel::getPan(float* pan)
{
    KIT_CHANNEL_ENTRY();
    return GiveOut(pan, impl->pan);
}

Result Channel::setMute(bool mute)
{
    KIT_CHANNEL_ENTRY();
    impl->mute = mute;
    return kOk;
}

Result Channel::getMute(bool* mute)
{
    KIT_CHANNEL_ENTRY();
    return GiveOut(mute, impl->mute);
}

Result Channel::setPriority(int priority)
{
    KIT_CHANNEL_ENTRY();
    // Both ends are valid, which makes 257 accepted values. Unlike volume and pan, a value outside
    // the range is refused and the old priority stays.
    if (priority < 0 || priority > 256)
        return kErrInvalidParam;
    impl->priority = priority;
    return kOk;
}

Result Channel::getPriority(int* priority)
{
    KIT_CHANNEL_ENTRY();
    return GiveOut(priority, impl->priority);
}

Result Channel::setChannelGroup(ChannelGroup* group)
{
    KIT_CHANNEL_ENTRY();
    // The group is checked before anything is detached, so a bad handle leaves the channel in its
    // present group.
    if (group == nullptr || group->impl == nullptr)
        return kErrInvalidHandle;
    System::Impl& system = *impl->system->impl;
    // DetachChannel works on the channel's links, so the unit is remembered here and put back
    // afterwards, together with its playingOn back pointer. Without this a channel playing a
    // generator could lose its source just by moving to another group.
    DSP* dsp = impl->dsp;
    system.DetachChannel(this);
    impl->dsp = dsp;
    if (dsp != nullptr)
        dsp->impl->playingOn = this;
    impl->group = group;
    group->impl->channels.push_back(this);
    return kOk;
}

Result Channel::getChannelGroup(ChannelGroup** group)
{
    KIT_CHANNEL_ENTRY();
    return GiveOut(group, impl->group);
}

Result Channel::setPosition(unsigned position, unsigned timeUnit)
{
    KIT_CHANNEL_ENTRY();
    // With no sound but a unit present, the channel plays a generator. The request goes to the
    // unit's own callback and impl->position is not written; a unit without that callback ignores
    // the seek and the call still succeeds.
    if (impl->sound == nullptr && impl->dsp != nullptr)
    {
        // A generator has no length of its own: the unit is told where to go, in output frames.
        DSP::Impl& d = *impl->dsp->impl;
        // Milliseconds are converted at the output rate, and in double because the product can
        // exceed 32 bits: 100000 ms at 48000 Hz passes through 4.8 billion before becoming 4800000
        // frames.
        unsigned frames;
        if (timeUnit == kTimeUnitPcm)
            frames = position;
        else if (timeUnit == kTimeUnitMs)
            frames = static_cast<unsigned>(position * static_cast<double>(impl->system->impl->sampleRate) / 1000.0);
        else
            return kErrInvalidParam;
        return d.description.setPosition != nullptr ? d.description.setPosition(&d.state, frames) : kOk;
    }
    if (impl->sound == nullptr)
        return kErrBadCommand;
    const Sound::Impl& s = *impl->sound->impl;
    // Sounds convert at their own rate, not the output rate, and keep fractions: 10 ms at 22050 Hz
    // is 220.5 frames. For bytes, 16-bit stereo has 4 bytes per frame, so 4096 bytes is frame
    // 1024; the floor of 1 prevents division by zero when bits is below 8.
    double frames;
    if (timeUnit == kTimeUnitPcm)
        frames = position;
    else if (timeUnit == kTimeUnitMs)
        frames = position * static_cast<double>(s.frequency) / 1000.0;
    else if (timeUnit == kTimeUnitPcmBytes)
        frames = position / static_cast<double>(std::max(1, s.channels * (s.bits / 8)));
    else
        return kErrInvalidParam;
    // A position equal to the length is accepted, one beyond it is not. A stream whose length is 0
    // has no limit to test against, so any position passes.
    if (frames > s.lengthFrames && !(s.stream && s.lengthFrames == 0))
        return kErrInvalidParam;
    impl->position = frames;
    return kOk;
}

Result Channel::getPosition(unsigned* position, unsigned timeUnit)
{
    KIT_CHANNEL_ENTRY();
    if (position == nullptr)
        return kErrInvalidParam;
    // A negative stored position is reported as 0, which also keeps the cast to unsigned defined.
    const double frames = std::max(0.0, impl->position);
    // The rate matches the one setPosition uses: the sound's own, or the output rate when there is
    // no sound. Frame 22050 at 44100 Hz reads as 500 ms, and fractions are cut off. The floor of 1
    // below prevents division by zero.
    const float frequency = impl->sound != nullptr ? impl->sound->impl->frequency : static_cast<float>(impl->system->impl->sampleRate);
    if (timeUnit == kTimeUnitPcm)
        *position = static_cast<unsigned>(frames);
    else if (timeUnit == kTimeUnitMs)
        *position = static_cast<unsigned>(frames * 1000.0 / std::max(1.0f, frequency));
    else
        return kErrInvalidParam;
    return kOk;
}

Result Channel::setMode(unsigned mode)
{
    KIT_CHANNEL_ENTRY();
    // Bits outside this mask keep their present value whatever the caller passes. Bits inside it
    // are replaced as a set, so one that the caller leaves out is cleared, not kept.
    const unsigned changeable = kModeLoopOff | kModeLoopNormal | kMode2D | kMode3D | kModeSoftware | kModeHardware;
    impl->mode = (impl->mode & ~changeable) | (mode & changeable);
    if (mode & kModeLoopNormal)
        impl->mode &= ~kModeLoopOff;
    if (mode & kModeLoopOff)
        impl->mode &= ~kModeLoopNormal;
    // When both 2D and 3D are requested, 2D wins.
    if (mode & kMode2D)
        impl->mode &= ~kMode3D;
    return kOk;
}

Result Channel::getMode(unsigned* mode)
{
    KIT_CHANNEL_ENTRY();
    return GiveOut(mode, impl->mode);
}

Result Channel::setLoopCount(int count)
{
    KIT_CHANNEL_ENTRY();
    // -1 is the lowest count accepted; 0 and all positive counts are stored as they are.
    if (count < -1)
        return kErrInvalidParam;
    impl->loopCount = count;
    return kOk;
}

Result Channel::set3DAttributes(const Vector* position, const Vector* velocity)
{
    KIT_CHANNEL_ENTRY();
    // Either pointer may be null, and that half then keeps its stored value.
    if (position != nullptr)
        impl->position3D = *position;
    if (velocity != nullptr)
        impl->velocity3D = *velocity;
    return kOk;
}

Result Channel::get3DAttributes(Vector* position, Vector* velocity)
{
    KIT_CHANNEL_ENTRY();
    if (position != nullptr)
        *position = impl->position3D;
    if (velocity != nullptr)
        *velocity = impl->velocity3D;
    return kOk;
}

Result Channel::set3DConeOrientation(const Vector* orientation)
{
    KIT_CHANNEL_ENTRY();
    if (orientation == nullptr || !IsFinite(orientation->x) || !IsFinite(orientation->y) || !IsFinite(orientation->z))
        return kErrInvalidParam;
    impl->coneOrientation = *orientation;
    return kOk;
}

Result Channel::get3DConeOrientation(Vector* orientation)
{
    KIT_CHANNEL_ENTRY();
    return GiveOut(orientation, impl->coneOrientation);
}

Result Channel::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    KIT_CHANNEL_ENTRY();
    // The rule is 0 <= inside <= outside <= 360, with the outside volume from 0 to 1. An inside
    // angle of 90 with an outside angle of 60 fails. All three values are tested before the first
    // is stored, so a refused call changes nothing.
    if (!IsFinite(insideAngle) || !IsFinite(outsideAngle) || !IsFinite(outsideVolume) || insideAngle < 0 || insideAngle > 360 || outsideAngle < insideAngle ||
        outsideAngle > 360 || outsideVolume < 0 || outsideVolume > 1)
        return kErrInvalidParam;
    impl->coneInsideAngle = insideAngle;
    impl->coneOutsideAngle = outsideAngle;
    impl->coneOutsideVolume = outsideVolume;
    return kOk;
}

Result Channel::get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume)
{
    KIT_CHANNEL_ENTRY();
    if (insideAngle != nullptr)
        *insideAngle = impl->coneInsideAngle;
    if (outsideAngle != nullptr)
        *outsideAngle = impl->coneOutsideAngle;
    if (outsideVolume != nullptr)
        *outsideVolume = impl->coneOutsideVolume;
    return kOk;
}

Result Channel::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    KIT_CHANNEL_ENTRY();
    // Equal distances are allowed, and so is a minimum of 0; only a maximum below the minimum is
    // refused.
    if (!IsFinite(minDistance) || !IsFinite(maxDistance) || minDistance < 0 || maxDistance < minDistance)
        return kErrInvalidParam;
    impl->minDistance = minDistance;
    impl->maxDistance = maxDistance;
    return kOk;
}

Result Channel::set3DPanLevel(float level)
{
    KIT_CHANNEL_ENTRY();
    if (!IsFinite(level) || level < 0 || level > 1)
        return kErrInvalidParam;
    impl->panLevel3D = level;
    return kOk;
}

Result Channel::set3DSpread(float degrees)
{
    KIT_CHANNEL_ENTRY();
    if (!IsFinite(degrees) || degrees < 0 || degrees > 360)
        return kErrInvalidParam;
    impl->spread = degrees;
    return kOk;
}

Result Channel::setDelay(int type, unsigned high, unsigned low)
{
    KIT_CHANNEL_ENTRY();
    // The cast must come before the shift, because shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301. An unknown type stores nothing.
    const uint64_t clock = (static_cast<uint64_t>(high) << 32) | low;
    if (type == kDelayDspClockStart)
        impl->startClock = clock;
    else if (type == kDelayDspClockEnd)
        impl->endClock = clock;
    else
        return kErrInvalidParam;
    return kOk;
}

Result Channel::getDelay(int type, unsigned* high, unsigned* low)
{
    KIT_CHANNEL_ENTRY();
    uint64_t clock;
    if (type == kDelayDspClockStart)
        clock = impl->startClock;
    else if (type == kDelayDspClockEnd)
        clock = impl->endClock;
    else
        return kErrInvalidParam;
    // This splits the clock just as setDelay joined it, so the pair reads back unchanged. A caller
    // who needs one half may pass null for the other.
    if (high != nullptr)
        *high = static_cast<unsigned>(clock >> 32);
    if (low != nullptr)
        *low = static_cast<unsigned>(clock & 0xffffffffu);
    return kOk;
}

Result Channel::isPlaying(bool* playing)
{
    KIT_CHANNEL_ENTRY();
    // The answer rests on the ended flag alone, so a paused channel still counts as playing.
    return GiveOut(playing, !impl->ended);
}

Result Channel::addDSP(DSP* dsp)
{
    KIT_CHANNEL_ENTRY();
    // A channel holds one attached unit at a time, and the unit must belong to the same system.
    if (dsp == nullptr || dsp->impl == nullptr || dsp->impl->system != impl->system || impl->attached != nullptr)
        return kErrInvalidParam;
    DSP::Impl& d = *dsp->impl;
    // The unit must have no other role at this point. It is not taken out of a group on the
    // caller's behalf, as ChannelGroup::addDSP does; the caller has to remove it first.
    if (d.group != nullptr || d.playingOn != nullptr || d.attachedTo != nullptr || d.headOf != nullptr || d.tailOf != nullptr || d.reverbInstance >= 0)
        return kErrInvalidParam;
    impl->attached = dsp;
    d.attachedTo = this;
    // The reset callback runs once both pointers are set, so the unit starts in its new place
    // without state from earlier use.
    if (d.description.reset != nullptr)
        d.description.reset(&d.state);
    return kOk;
}

Result Channel::setReverbProperties(const ReverbChannelProperties* properties)
{
    KIT_CHANNEL_ENTRY();
    if (properties == nullptr || properties->instance < 0 || properties->instance >= kReverbInstances)
        return kErrInvalidParam;
    // There is one record per channel, not one per reverb instance: setting instance 1 after
    // instance 0 replaces the earlier settings.
    impl->reverb = *properties;
    return kOk;
}

Result Channel::getReverbProperties(ReverbChannelProperties* properties)
{
    KIT_CHANNEL_ENTRY();
    return GiveOut(properties, impl->reverb);
}

Result Channel::isVirtual(bool* isVirtual)
{
    KIT_CHANNEL_ENTRY();
    return GiveOut(isVirtual, impl->isVirtual);
}

Result Channel::getCurrentSound(Sound** sound)
{
    KIT_CHANNEL_ENTRY();
    return GiveOut(sound, impl->sound);
}

Result Channel::setCallback(ChannelCallback callback)
{
    KIT_CHANNEL_ENTRY();
    // Null is a valid value and turns the callback off, since stop() tests for it before calling.
    impl->callback = callback;
    return kOk;
}

Result Channel::setUserData(void* userData)
{
    KIT_CHANNEL_ENTRY();
    impl->userData = userData;
    return kOk;
}

Result Channel::getUserData(void** userData)
{
    KIT_CHANNEL_ENTRY();
    return GiveOut(userData, impl->userData);
}
}
