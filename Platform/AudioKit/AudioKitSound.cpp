/*
 * Reads and changes the stored state of one sound through its impl. Lengths are worked out at the
 * time of the call from the frame count, channels, bits and frequency, so a new default frequency
 * also changes the length in milliseconds. Getters with several results skip the pointers that are
 * null. Releasing is handed to the owning system, and sub-sounds are reached through their bank.
 */
#include "Platform/AudioKit/AudioKitImpl.h"

namespace plat::audiokit
{
// ---- Sound ----

Result Sound::release()
{
    KIT_OBJECT_ENTRY();
    // A sub-sound goes with its bank.
    if (impl->parent != nullptr)
        return kErrInvalidParam;
    System::Impl* system = impl->system->impl;
    system->ReleaseSound(this);
    return kOk;
}

Result Sound::getLength(unsigned* length, unsigned timeUnit)
{
    KIT_OBJECT_ENTRY();
    if (length == nullptr)
        return kErrInvalidParam;
    switch (timeUnit)
    {
    // The product is widened because frames * 1000 passes 32 bits above 4,294,967 frames. The
    // divisor is held at 1 or more, as setDefaults takes zero and negative frequencies. 22,050
    // frames at 44,100 Hz give 500 ms.
    case kTimeUnitMs: *length = static_cast<unsigned>(static_cast<uint64_t>(impl->lengthFrames) * 1000 / std::max(1.0f, impl->frequency)); return kOk;
    case kTimeUnitPcm: *length = impl->lengthFrames; return kOk;
    case kTimeUnitPcmBytes: *length = impl->lengthFrames * impl->channels * (impl->bits / 8); return kOk;
    // A stream reports its encoded size; otherwise this is the PCM size, so 1,000 stereo 16-bit
    // frames give 4,000.
    case kTimeUnitRawBytes: *length = impl->stream ? static_cast<unsigned>(impl->encoded.size()) : impl->lengthFrames * impl->channels * (impl->bits / 8); return kOk;
    default: return kErrInvalidParam;
    }
}

Result Sound::getFormat(int* type, int* format, int* channels, int* bits)
{
    KIT_OBJECT_ENTRY();
    if (type != nullptr)
        *type = impl->type;
    if (format != nullptr)
        *format = impl->format;
    if (channels != nullptr)
        *channels = impl->channels;
    if (bits != nullptr)
        *bits = impl->bits;
    return kOk;
}

Result Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    KIT_OBJECT_ENTRY();
    if (frequency != nullptr)
        *frequency = impl->frequency;
    if (volume != nullptr)
        *volume = impl->volume;
    if (pan != nullptr)
        *pan = impl->pan;
    if (priority != nullptr)
        *priority = impl->priority;
    return kOk;
}

// The floats are checked before the first write, so a refused call changes nothing. Pan and
// priority are clamped, 1.5 to 1 and 300 to 256; frequency and volume are stored as given.
Result Sound::setDefaults(float frequency, float volume, float pan, int priority)
{
    KIT_OBJECT_ENTRY();
    if (!IsFinite(frequency) || !IsFinite(volume) || !IsFinite(pan))
        return kErrInvalidFloat;
    impl->frequency = frequency;
    impl->volume = volume;
    impl->pan = std::clamp(pan, -1.0f, 1.0f);
    impl->priority = std::clamp(priority, 0, 256);
    return kOk;
}

Result Sound::setMode(unsigned mode)
{
    KIT_OBJECT_ENTRY();
    const unsigned changeable = kModeLoopOff | kModeLoopNormal | kMode2D | kMode3D;
    // Bits outside changeable keep their old value whatever the caller passes.
    impl->mode = (impl->mode & ~changeable) | (mode & changeable);
    return kOk;
}

Result Sound::getMode(unsigned* mode)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(mode, impl->mode);
}

Result Sound::setLoopPoints(unsigned start, unsigned startUnit, unsigned end, unsigned endUnit)
{
    KIT_OBJECT_ENTRY();
    if (startUnit != kTimeUnitPcm || endUnit != kTimeUnitPcm)
        return kErrUnsupported;
    // end is the last frame of the loop, so it must lie inside the sound, and an empty sound has
    // no valid points. It is stored one past: 0 to 999 is kept as 0 and 1,000.
    if (start > end || end >= impl->lengthFrames)
        return kErrInvalidParam;
    impl->loopStart = start;
    impl->loopEnd = end + 1;
    return kOk;
}

Result Sound::getLoopPoints(unsigned* start, unsigned startUnit, unsigned* end, unsigned endUnit)
{
    KIT_OBJECT_ENTRY();
    if (startUnit != kTimeUnitPcm || endUnit != kTimeUnitPcm)
        return kErrUnsupported;
    if (start != nullptr)
        *start = impl->loopStart;
    // Undoes the + 1 of setLoopPoints; a stored 0 stays 0 instead of wrapping.
    if (end != nullptr)
        *end = impl->loopEnd > 0 ? impl->loopEnd - 1 : 0;
    return kOk;
}

Result Sound::getOpenState(int* state, unsigned* percentBuffered, bool* starving)
{
    KIT_OBJECT_ENTRY();
    if (state != nullptr)
        *state = impl->openState;
    if (percentBuffered != nullptr)
        *percentBuffered = impl->openState == 0 ? 100 : 0;
    if (starving != nullptr)
        *starving = false;
    return kOk;
}

Result Sound::getNumSubSounds(int* count)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(count, static_cast<int>(impl->subSounds.size()));
}

Result Sound::getSubSound(int index, Sound** sound)
{
    KIT_OBJECT_ENTRY();
    if (sound == nullptr)
        return kErrInvalidParam;
    *sound = index >= 0 && static_cast<size_t>(index) < impl->subSounds.size() ? impl->subSounds[static_cast<size_t>(index)] : nullptr;
    return *sound != nullptr ? kOk : kErrInvalidParam;
}

Result Sound::setUserData(void* userData)
{
    KIT_OBJECT_ENTRY();
    impl->userData = userData;
    return kOk;
}

Result Sound::getUserData(void** userData)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(userData, impl->userData);
}

Result Sound::getSystemObject(System** system)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(system, impl->system);
}
}
