/*
 * Runs the audio system from its settings through init, playing and update to close, and keeps the
 * lists that own its sounds, channels, groups and DSP units. The output calls back into a mix
 * function that works under the main lock. Sounds are decoded without that lock: they wait in a
 * list under madeLock until AdoptMade moves them to the owned ones. PlayOn hands out pooled
 * channels; one that ends waits in a list until update runs its callback and frees it. Layout
 * settings such as block length and sample rate must be made before init.
 */
#include "Platform/AudioKit/AudioKitImpl.h"

#include <atomic>

namespace plat::audiokit
{
namespace
{
struct ErrorText
{
    Result code;
    const char* text;
};

// Searched from the top by ErrorString, so the order is free; a code without an entry gets the
// general text there.
const ErrorText kErrorTexts[] = {
    {kOk, "No errors."},
    {kErrBadCommand, "Tried to call a function on a data type that does not allow this type of functionality."},
    {kErrChannelAlloc, "Error trying to allocate a channel."},
    {kErrFileBad, "Error loading file."},
    {kErrFileCouldNotSeek, "Couldn't perform seek operation."},
    {kErrFileEof, "End of file unexpectedly reached while trying to read essential data (truncated data?)."},
    {kErrFileNotFound, "File not found."},
    {kErrFileNoHandle, "A file operation was given no open file."},
    {kErrFormat, "Unsupported file or audio format."},
    {kErrInternal, "An error occured that wasn't supposed to.  Contact support."},
    {kErrInitialization, "Audio kit was not initialized correctly to support this function."},
    {kErrInvalidFloat, "Value passed in was a NaN, Inf or denormalized float."},
    {kErrInvalidHandle, "An invalid object handle was used."},
    {kErrInvalidParam, "An invalid parameter was passed to this function."},
    {kErrMemory, "Not enough memory or resources."},
    {kErrNotReady, "Operation could not be performed because specified sound/DSP connection is not ready."},
    {kErrOutputInit, "Error initializing output device."},
    {kErrUnsupported, "A command issued was not supported by this object.  Possibly a plugin without certain callbacks specified."},
};

// Shared by the whole process: it decides the output of each System left on autodetect, both in
// init and in EffectiveOutputType.
int s_AutodetectType = kOutputAutodetect;
std::string s_AutodetectFile;

MemoryAllocCallback s_Alloc = nullptr;
MemoryFreeCallback s_Free = nullptr;
std::atomic<unsigned> s_DebugLevel {0};
}

// Stays kOutputAutodetect when no process-wide type is set; getNumDrivers then counts one driver.
// After init the stored type is the one in use, so this returns it unchanged.
int System::Impl::EffectiveOutputType() const
{
    return outputType == kOutputAutodetect && s_AutodetectType != kOutputAutodetect ? s_AutodetectType : outputType;
}

// Answers a fixed text for any code, never null, and the caller must not free it. Codes outside 0
// to 95 are told apart from codes in range that lack an entry.
const char* ErrorString(Result result)
{
    if (result < 0 || result > 95)
        return "Unknown error.";
    for (const ErrorText& entry : kErrorTexts)
        if (entry.code == result)
            return entry.text;
    return "Audio kit error.";
}

// The path matters just for the WAV writer, and there only if the system has no output file of its
// own. Null clears an earlier path.
void SetAutodetectOutput(int type, const char* file)
{
    s_AutodetectType = type;
    s_AutodetectFile = file != nullptr ? file : "";
}

Result MemoryInitialize(MemoryAllocCallback alloc, MemoryReallocCallback, MemoryFreeCallback free)
{
    // The kit's own containers use the C++ heap; the callbacks are kept for its large blocks.
    s_Alloc = alloc;
    s_Free = free;
    return kOk;
}

Result DebugGetLevel(unsigned* level)
{
    return GiveOut(level, s_DebugLevel.load());
}

Result DebugSetLevel(unsigned level)
{
    s_DebugLevel = level;
    return kOk;
}

// ---- System ----

Result System::Create(System** system)
{
    // Builds the object without touching a device; that waits for init. The caller gives it back
    // through release, which deletes it.
    if (system == nullptr)
        return kErrInvalidParam;
    System* made = new System();
    made->impl = new Impl();
    made->impl->self = made;
    made->impl->system = made;
    *system = made;
    return kOk;
}

Result System::release()
{
    if (impl == nullptr)
        return kErrInvalidHandle;
    // close comes first: it stops the output, whose mix function holds a pointer to impl, and it
    // frees what the lists in impl own. After delete this the caller's pointer is dead.
    close();
    delete impl;
    impl = nullptr;
    delete this;
    return kOk;
}

Result System::getVersion(unsigned* version)
{
    return GiveOut(version, kVersion);
}

Result System::setOutput(int type)
{
    KIT_OBJECT_ENTRY();
    if (impl->initialized)
        return kErrInitialization;
    if (type != kOutputAutodetect && type != kOutputNoSound && type != kOutputWavWriter && type != kOutputManual && type != kOutputSDL)
        return kErrInvalidParam;
    if (type == kOutputSDL && !IsSdlOutputAvailable())
        return kErrOutputInit;
    impl->outputType = type;
    // The index counted the devices of the former type and may not exist for the new one.
    impl->driver = 0;
    return kOk;
}

Result System::getOutput(int* type)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(type, impl->outputType);
}

Result System::setOutputFile(const char* path)
{
    KIT_OBJECT_ENTRY();
    // A call after init gets the same kErrInvalidParam as a null path, unlike the other setters,
    // which answer kErrInitialization.
    if (path == nullptr || impl->initialized)
        return kErrInvalidParam;
    impl->outputFile = path;
    return kOk;
}

Result System::getNumDrivers(int* count)
{
    KIT_OBJECT_ENTRY();
    if (count == nullptr)
        return kErrInvalidParam;
    // Outputs without a device list count as one driver. A manual output can have none, and then
    // each driver index is refused.
    const int type = impl->EffectiveOutputType();
    *count = type == kOutputSDL ? SdlOutputDeviceCount() : type == kOutputManual ? static_cast<int>(impl->manualDrivers.size())
                                                                                 : 1;
    return kOk;
}

Result System::getDriverInfo(int id, char* name, int nameLength, uint8_t guid[16])
{
    KIT_OBJECT_ENTRY();
    int count = 0;
    getNumDrivers(&count);
    // Also guards the index into manualDrivers below, since count is that list's size for a manual
    // output.
    if (id < 0 || id >= count)
        return kErrInvalidParam;
    const int type = impl->EffectiveOutputType();
    std::string driverName = type == kOutputSDL ? SdlOutputDeviceName(id) : type == kOutputWavWriter ? "WAV file"
                                                                        : type == kOutputManual      ? impl->manualDrivers[static_cast<size_t>(id)]
                                                                                                     : "ZizavAudioRenderer";
    // A long name is cut and still terminated: a buffer of 8 takes 7 characters.
    if (name != nullptr && nameLength > 0)
        snprintf(name, static_cast<size_t>(nameLength), "%s", driverName.c_str());
    if (guid != nullptr)
    {
        // The identifier is the name's bytes, so the same device keeps it across runs.
        memset(guid, 0, 16);
        // "WAV file" fills 8 bytes and leaves 8 zeros; a name longer than 16 bytes is cut.
        memcpy(guid, driverName.data(), std::min<size_t>(16, driverName.size()));
    }
    return kOk;
}

Result System::setDriver(int driver)
{
    KIT_OBJECT_ENTRY();
    int count = 0;
    getNumDrivers(&count);
    if (driver < 0 || driver >= count)
        return kErrInvalidParam;
    // Stored before the check below, so a manual driver set to fail is still the current one after
    // kErrOutputInit.
    impl->driver = driver;
    if (impl->initialized && impl->outputType == kOutputManual && impl->manualDriverFails[static_cast<size_t>(driver)])
        return kErrOutputInit;
    return kOk;
}

// Replaces the device list. The fail flags start over with the same length as the names, because
// setDriver and setManualDriverFails use one index for both.
Result System::setManualDrivers(const char* const* names, int count)
{
    KIT_OBJECT_ENTRY();
    if (count < 0 || (count > 0 && names == nullptr))
        return kErrInvalidParam;
    impl->manualDrivers.clear();
    for (int i = 0; i < count; ++i)
        impl->manualDrivers.emplace_back(names[i] != nullptr ? names[i] : "");
    impl->manualDriverFails.assign(impl->manualDrivers.size(), false);
    // A choice past the end of the new list falls back to the first device: driver 2 with a list
    // of two becomes 0.
    if (impl->driver >= count)
        impl->driver = 0;
    // Just a mark: mixManual reports the change at its next call. Before init there is nothing to
    // report.
    impl->driversChanged = impl->initialized;
    return kOk;
}

Result System::setManualDriverFails(int id, bool fails)
{
    KIT_OBJECT_ENTRY();
    if (id < 0 || static_cast<size_t>(id) >= impl->manualDrivers.size())
        return kErrInvalidParam;
    impl->manualDriverFails[static_cast<size_t>(id)] = fails;
    return kOk;
}

Result System::getDriver(int* driver)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(driver, impl->driver);
}

Result System::getDriverCaps(int id, int* caps, int* minFrequency, int* maxFrequency, int* speakerMode)
{
    KIT_OBJECT_ENTRY();
    int count = 0;
    getNumDrivers(&count);
    if (id < 0 || id >= count)
        return kErrInvalidParam;
    if (caps != nullptr)
        *caps = 0;
    if (minFrequency != nullptr)
        *minFrequency = 8000;
    if (maxFrequency != nullptr)
        *maxFrequency = 96000;
    if (speakerMode != nullptr)
        *speakerMode = 2;
    return kOk;
}

Result System::setSpeakerMode(int mode)
{
    KIT_OBJECT_ENTRY();
    if (impl->initialized)
        return kErrInitialization;
    // The mixer renders stereo; other layouts are refused so callers fall back to stereo.
    if (mode < 1 || mode > 3)
        return kErrUnsupported;
    impl->speakerMode = mode;
    return kOk;
}

Result System::getSpeakerMode(int* mode)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(mode, impl->speakerMode);
}

Result System::setDSPBufferSize(unsigned length, int count)
{
    KIT_OBJECT_ENTRY();
    if (impl->initialized)
        return kErrInitialization;
    // The length also bounds the frames given to MixBlock at a time, and unit buffers are sized
    // for it. This is why it is fixed once init has run.
    if (length < 64 || length > 8192 || count < 2 || count > 16)
        return kErrInvalidParam;
    impl->blockLength = length;
    impl->blockCount = count;
    return kOk;
}

Result System::getDSPBufferSize(unsigned* length, int* count)
{
    KIT_OBJECT_ENTRY();
    if (length != nullptr)
        *length = impl->blockLength;
    if (count != nullptr)
        *count = impl->blockCount;
    return kOk;
}

// Just the rate is taken; the other arguments are ignored, since the mixer works in float with a
// fixed number of output channels. The range is the one getDriverCaps reports.
Result System::setSoftwareFormat(int sampleRate, int, int, int, int)
{
    KIT_OBJECT_ENTRY();
    if (impl->initialized)
        return kErrInitialization;
    if (sampleRate < 8000 || sampleRate > 96000)
        return kErrInvalidParam;
    impl->sampleRate = sampleRate;
    return kOk;
}

Result System::getSoftwareFormat(int* sampleRate, int* format, int* outputChannels, int* maxInputChannels, int* resampler, int* bits)
{
    KIT_OBJECT_ENTRY();
    if (sampleRate != nullptr)
        *sampleRate = impl->sampleRate;
    if (format != nullptr)
        *format = kFormatPcmFloat;
    if (outputChannels != nullptr)
        *outputChannels = kOutputChannels;
    if (maxInputChannels != nullptr)
        *maxInputChannels = kMaxSoundChannels;
    if (resampler != nullptr)
        *resampler = 1;
    if (bits != nullptr)
        *bits = 32;
    return kOk;
}

Result System::setSoftwareChannels(int count)
{
    KIT_OBJECT_ENTRY();
    if (impl->initialized)
        return kErrInitialization;
    if (count < 1 || count > 4095)
        return kErrInvalidParam;
    impl->softwareChannels = count;
    return kOk;
}

Result System::setStreamBufferSize(unsigned size, unsigned timeUnit)
{
    KIT_OBJECT_ENTRY();
    if (size == 0 || (timeUnit != kTimeUnitRawBytes && timeUnit != kTimeUnitMs && timeUnit != kTimeUnitPcm && timeUnit != kTimeUnitPcmBytes))
        return kErrInvalidParam;
    return kOk;
}

Result System::setFileSystem(FileOpenCallback open, FileCloseCallback close, FileReadCallback read, FileSeekCallback seek, int)
{
    KIT_OBJECT_ENTRY();
    // The four pointers change under the lock that CreateSoundInternal copies them under, so a
    // load on another thread gets either the old set or the new one, not a mixture.
    std::lock_guard<std::mutex> made(impl->madeLock);
    impl->fileOpen = open;
    impl->fileClose = close;
    impl->fileRead = read;
    impl->fileSeek = seek;
    return kOk;
}

Result System::setCallback(SystemCallback callback)
{
    KIT_OBJECT_ENTRY();
    impl->systemCallback = callback;
    return kOk;
}

Result System::set3DRolloffCallback(RolloffCallback callback)
{
    KIT_OBJECT_ENTRY();
    impl->rolloffCallback = callback;
    return kOk;
}

Result System::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    KIT_OBJECT_ENTRY();
    // Checked before anything is stored, so a refused call keeps the three old values. The
    // distance factor must be above zero; the other two may be zero.
    if (!IsFinite(dopplerScale) || !IsFinite(distanceFactor) || !IsFinite(rolloffScale) || distanceFactor <= 0)
        return kErrInvalidParam;
    impl->dopplerScale = dopplerScale;
    impl->distanceFactor = distanceFactor;
    impl->rolloffScale = rolloffScale;
    return kOk;
}

// A null vector keeps the value set before, so a caller can move the listener without repeating
// its orientation.
Result System::set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward, const Vector* up)
{
    KIT_OBJECT_ENTRY();
    if (listener != 0)
        return kErrInvalidParam;
    if (position != nullptr)
        impl->listenerPosition = *position;
    if (velocity != nullptr)
        impl->listenerVelocity = *velocity;
    if (forward != nullptr)
        impl->listenerForward = *forward;
    if (up != nullptr)
        impl->listenerUp = *up;
    return kOk;
}

// Creates the output first and changes the running state after that has worked, so a failed init
// can be tried again with other settings. The order below matters: the master group and the output
// unit must exist before the output starts to ask for samples.
Result System::init(int maxChannels, unsigned, void* extraDriverData)
{
    KIT_OBJECT_ENTRY();
    if (impl->initialized)
        return kErrInitialization;
    if (maxChannels < 1 || maxChannels > 4095)
        return kErrInvalidParam;
    // The pointer must lead to a PlatformInitData; it is copied, so it need not outlive the call.
    impl->platformData = extraDriverData != nullptr ? *static_cast<const PlatformInitData*>(extraDriverData) : PlatformInitData {};
    int type = impl->outputType;
    std::string file = impl->outputFile;
    if (type == kOutputAutodetect)
    {
        // The process-wide type wins, then SDL if its video side runs, then silence.
        type = s_AutodetectType != kOutputAutodetect ? s_AutodetectType : IsSdlVideoRunning() ? kOutputSDL
                                                                                              : kOutputNoSound;
        if (s_AutodetectType == kOutputWavWriter && file.empty())
            file = s_AutodetectFile;
    }
    std::unique_ptr<AudioOutput> output;
    AudioOutputFormat format {impl->sampleRate, kOutputChannels, impl->blockLength};
    // The callback holds Impl itself, so Impl must outlive the output; close stops the output
    // before release deletes Impl.
    System::Impl* self = impl;
    // Units get at most one DSP block at a time, whatever the device asks for: their buffers
    // are sized for it.
    auto mix = [self](float* out, unsigned frames) {
        Lock mixGuard(self->lock);
        for (unsigned done = 0; done < frames;)
        {
            // With blocks of 1024, a request for 2500 frames is mixed as 1024, 1024 and 452. The
            // lock is held over all of them, so no setting changes in the middle of a request.
            const unsigned count = std::min(frames - done, self->blockLength);
            self->MixBlock(out + static_cast<size_t>(done) * kOutputChannels, count);
            done += count;
        }
    };
    Result result = CreateAudioOutput(type, format, file, impl->driver, mix, output);
    if (result != kOk)
        return result;
    // Autodetect is replaced by what was found. The type stays after close, so a second init uses
    // the same output unless setOutput is called.
    impl->outputType = type;
    impl->maxChannels = maxChannels;
    impl->clock = 0;
    // The root of the group tree, without a parent. It also stands in groups, which is how close
    // comes to delete it.
    impl->master = new ChannelGroup();
    impl->master->impl = new ChannelGroup::Impl();
    impl->master->impl->system = this;
    impl->master->impl->self = impl->master;
    impl->master->impl->name = "ChannelGroup master";
    impl->groups.push_back(impl->master);
    // Must be set before createDSP below, which refuses to work on a system that is not
    // initialized.
    impl->initialized = true;
    {
        // From here Publish accepts sounds. The flag has its own lock because loading does not
        // take the main one.
        std::lock_guard<std::mutex> made(impl->madeLock);
        impl->takingSounds = true;
    }
    DspDescription outputDescription;
    snprintf(outputDescription.name, sizeof(outputDescription.name), "%s", "Output");
    // The end of the signal flow, fed by the master group's head. If it cannot be made, init still
    // succeeds, but getReverbInstance answers kErrInitialization.
    if (createDSP(&outputDescription, &impl->outputUnit) == kOk)
        impl->outputUnit->impl->isOutputUnit = true;
    impl->output = std::move(output);
    // Last, because the output may call the mix function from here on and needs everything above.
    impl->output->Start();
    return kOk;
}

Result System::getPlatformInitData(PlatformInitData* data)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(data, impl->platformData);
}

// Takes the system back to its state before init, with the settings kept. A system that was not
// initialized gets kOk, so calling it twice does no harm, and release can call it without asking.
Result System::close()
{
    if (impl == nullptr)
        return kErrInvalidHandle;
    // The output thread takes the lock to mix: stop it before taking it here.
    std::unique_ptr<AudioOutput> output;
    {
        Lock guard(impl->lock);
        output = std::move(impl->output);
    }
    if (output != nullptr)
        output->Stop();
    output.reset();
    Lock guard(impl->lock);
    if (!impl->initialized)
        return kOk;
    // Channels let go of their group and units before these are deleted. They end without a
    // callback: with live cleared, ReleaseSound below finds no channel to notify.
    for (Channel* channel : impl->channels)
        if (channel->impl->live)
        {
            impl->DetachChannel(channel);
            channel->impl->live = false;
        }
    impl->ended.clear();
    impl->playing.clear();
    {
        // Refusing new sounds has to come before AdoptMade. A load that finishes later is then
        // dropped by Publish; in the other order it could land in the waiting list after the last
        // look at it.
        std::lock_guard<std::mutex> made(impl->madeLock);
        impl->takingSounds = false;
    }
    impl->AdoptMade();
    // One call can remove several entries, as sub-sounds go with their bank, so the list is asked
    // again each time instead of being walked.
    while (!impl->sounds.empty())
        impl->ReleaseSound(impl->sounds.back());
    // Units go before groups: ReleaseDsp clears the head and tail pointers inside the groups.
    while (!impl->dsps.empty())
        impl->ReleaseDsp(impl->dsps.back());
    for (ChannelGroup* group : impl->groups)
    {
        delete group->impl;
        delete group;
    }
    impl->groups.clear();
    impl->master = nullptr;
    // Deleted after the sounds, because ReleaseSound walks this list.
    for (Channel* channel : impl->channels)
    {
        delete channel->impl;
        delete channel;
    }
    impl->channels.clear();
    impl->freeChannels.clear();
    impl->initialized = false;
    return kOk;
}

// Works in two steps. Under one lock it takes the ended channels out of their groups and settles
// new sounds; then it calls the end callbacks one by one and returns the channels to the pool.
Result System::update()
{
    if (impl == nullptr)
        return kErrInvalidHandle;
    std::vector<Channel*> ended;
    {
        Lock guard(impl->lock);
        if (!impl->initialized)
            return kErrInitialization;
        // Swapped out, so channels that end while the callbacks run wait for the next update.
        ended.swap(impl->ended);
        for (Channel* channel : ended)
            impl->DetachChannel(channel);
        impl->AdoptMade();
        // A non-blocking sound turns from 1 (pending) to 0 (ready) or 2 (failed) here. It follows
        // AdoptMade, so sounds published since the last update are settled too.
        for (Sound* sound : impl->sounds)
            if (sound->impl->openState == 1)
                sound->impl->openState = sound->impl->openResult == kOk ? 0 : 2;
    }
    // Callbacks run without the lock held by this frame's mixing; they may call the kit.
    for (Channel* channel : ended)
    {
        // Taken anew for each channel, so mixing can get in between two callbacks.
        Lock guard(impl->lock);
        // An earlier callback may have freed this channel, for example by releasing its sound.
        if (!channel->impl->live)
            continue;
        ChannelCallback callback = channel->impl->callback;
        if (callback != nullptr)
            callback(channel, kChannelCallbackEnd, nullptr, nullptr);
        impl->FreeChannel(channel);
    }
    return kOk;
}

Result System::getDSPClock(unsigned* high, unsigned* low)
{
    KIT_OBJECT_ENTRY();
    // The 64-bit clock is split in two: 0x100000005 gives high 1 and low 5.
    if (high != nullptr)
        *high = static_cast<unsigned>(impl->clock >> 32);
    if (low != nullptr)
        *low = static_cast<unsigned>(impl->clock & 0xffffffffu);
    return kOk;
}

Result System::getChannelsPlaying(int* count)
{
    KIT_OBJECT_ENTRY();
    if (count == nullptr)
        return kErrInvalidParam;
    int live = 0;
    // A channel that has ended but still waits for update is not counted.
    for (Channel* channel : impl->channels)
        if (channel->impl->live && !channel->impl->ended)
            ++live;
    *count = live;
    return kOk;
}

// Reads a part of a file: from fileOffset on, length bytes or, when length is 0, up to the end.
// The callbacks in info go first, then those of the system, then the C library. With bankOnly the
// first 4 bytes are read and checked before the rest, so a large file of another kind costs
// little.
Result System::Impl::ReadFileBytes(const FileCallbacks& files, const char* name, CreateSoundInfo* info, std::vector<uint8_t>& bytes, bool bankOnly)
{
    // Bytes that are to be a bank and do not start as one are refused after their first bytes:
    // the caller's next try without the type reads them whole.
    constexpr unsigned kBankHead = 4;
    const unsigned offset = info != nullptr ? info->fileOffset : 0;
    const unsigned wanted = info != nullptr ? info->length : 0;
    FileOpenCallback open = files.open;
    FileCloseCallback closeFile = files.close;
    FileReadCallback read = files.read;
    FileSeekCallback seek = files.seek;
    // The four are replaced together, because a handle opened by one set means nothing to another.
    if (info != nullptr && info->userOpen != nullptr)
    {
        open = info->userOpen;
        closeFile = info->userClose;
        read = info->userRead;
        seek = info->userSeek;
    }
    if (open != nullptr && read != nullptr)
    {
        unsigned size = 0;
        void* handle = nullptr;
        void* userData = nullptr;
        Result result = open(name, &size, &handle, &userData);
        if (result != kOk)
            return result;
        if (offset > size)
            result = kErrFileCouldNotSeek;
        else
        {
            // Held to what the file has: offset 900 in a file of 1000 with 200 wanted gives 100.
            // An offset equal to the size gives no bytes.
            unsigned count = wanted != 0 ? std::min(wanted, size - offset) : size - offset;
            if (seek != nullptr)
                result = seek(handle, offset, userData);
            unsigned head = 0;
            if (result == kOk && bankOnly)
            {
                bytes.resize(std::min(count, kBankHead));
                result = bytes.empty() ? kOk : read(handle, bytes.data(), static_cast<unsigned>(bytes.size()), &head, userData);
                // A file shorter than the head is no failure yet. count drops to what was read,
                // which makes the second read below be skipped, and the bank check decides.
                if (result == kErrFileEof || (result == kOk && head < bytes.size()))
                {
                    bytes.resize(head);
                    result = kOk;
                    count = head;
                }
                if (result == kOk && !LooksLikeSoundBank(bytes.data(), bytes.size()))
                    result = kErrFormat;
            }
            if (result == kOk)
            {
                bytes.resize(count);
                unsigned got = 0;
                // Goes on behind the head already in bytes. Without bankOnly head is 0 and this
                // reads the whole part.
                result = count == head ? kOk : read(handle, bytes.data() + head, count - head, &got, userData);
                // Callbacks may deliver less than they announced: the bytes are cut to what came,
                // and the call succeeds. The C library branch below treats a short read as
                // kErrFileBad.
                if (result == kErrFileEof || (result == kOk && got < count - head))
                {
                    bytes.resize(head + got);
                    result = kOk;
                }
            }
        }
        // Reached from each outcome after a successful open, so the handle is given back on errors
        // too.
        if (closeFile != nullptr)
            closeFile(handle, userData);
        return result;
    }
    FILE* file = fopen(name, "rb");
    if (file == nullptr)
        return kErrFileNotFound;
    Result result = kOk;
    if (fseek(file, 0, SEEK_END) != 0)
        result = kErrFileBad;
    const long size = result == kOk ? ftell(file) : -1;
    if (size < 0 || static_cast<unsigned long>(size) < offset)
        result = kErrFileCouldNotSeek;
    if (result == kOk)
    {
        const unsigned long available = static_cast<unsigned long>(size) - offset;
        const unsigned long count = wanted != 0 ? std::min<unsigned long>(wanted, available) : available;
        // Without bankOnly the head is 0 bytes; reading it gives 0 and passes, and the second read
        // takes the whole part.
        const unsigned long head = bankOnly ? std::min<unsigned long>(count, kBankHead) : 0;
        bytes.resize(head);
        if (fseek(file, static_cast<long>(offset), SEEK_SET) != 0 || fread(bytes.data(), 1, head, file) != head)
            result = kErrFileBad;
        else if (bankOnly && !LooksLikeSoundBank(bytes.data(), bytes.size()))
            result = kErrFormat;
        else
        {
            // Growing the vector keeps the head bytes already in it.
            bytes.resize(count);
            if (fread(bytes.data() + head, 1, count - head, file) != count - head)
                result = kErrFileBad;
        }
    }
    fclose(file);
    return result;
}

// Decodes without the main lock, so mixing goes on while a long file loads; madeLock is held just
// at the start and in Publish. On failure *out is null.
Result System::Impl::CreateSoundInternal(const char* nameOrData, unsigned mode, CreateSoundInfo* info, Sound** out, int openState)
{
    if (out == nullptr)
        return kErrInvalidParam;
    *out = nullptr;
    FileCallbacks files;
    {
        std::lock_guard<std::mutex> guard(madeLock);
        // Asked early to spare a useless decode. Publish asks again, because the system may be
        // closed in the meantime.
        if (!takingSounds)
            return kErrInitialization;
        files = {fileOpen, fileClose, fileRead, fileSeek};
    }
    DecodedSound decoded;
    // Up to here the results are held by unique_ptr, so an error frees them without further work.
    const Result result = DecodeSound(files, nameOrData, mode, info, decoded);
    if (result != kOk)
        return result;
    Sound* sound = Wrap(std::move(decoded.sound));
    for (std::unique_ptr<Sound::Impl>& sub : decoded.subSounds)
    {
        // Each sub-sound knows its parent, so releasing either side can correct the other's list.
        sub->parent = sound;
        sound->impl->subSounds.push_back(Wrap(std::move(sub)));
    }
    // Publish has deleted the sound and its sub-sounds when it answers false; they must not be
    // touched after that.
    if (!Publish(sound, openState))
        return kErrInitialization; // closed while the sound was decoded
    *out = sound;
    return kOk;
}

// Fills out in one of three ways: PCM pulled from a user callback, a bank with one sub-sound per
// entry, or a single encoded file. out is written on success only. Nothing here is visible to
// other threads yet, so no lock is needed.
Result System::Impl::DecodeSound(const FileCallbacks& files, const char* nameOrData, unsigned mode, CreateSoundInfo* info, DecodedSound& out)
{
    auto sound = std::make_unique<Sound::Impl>();
    sound->system = self;
    sound->mode = mode;
    sound->stream = (mode & kModeCreateStream) != 0;
    if (info != nullptr)
        sound->userData = info->userData;

    if (mode & kModeOpenUser)
    {
        // PCM the caller supplies through its read callback.
        if (info == nullptr || info->numChannels < 1 || info->numChannels > kMaxSoundChannels || info->defaultFrequency < 1 ||
            info->defaultFrequency > kMaxSoundFrequency || FormatBytes(info->format) == 0)
            return kErrInvalidParam;
        sound->type = kSoundTypeUser;
        sound->format = info->format;
        sound->userFormat = info->format;
        sound->channels = info->numChannels;
        sound->bits = FormatBytes(info->format) * 8;
        sound->frequency = static_cast<float>(info->defaultFrequency);
        const unsigned frameBytes = static_cast<unsigned>(FormatBytes(info->format) * info->numChannels);
        // The length comes in bytes: 176400 bytes of 16-bit stereo, 4 a frame, make 44100 frames.
        // A partial last frame is dropped.
        sound->lengthFrames = info->length / frameBytes;
        sound->userRead = info->pcmReadCallback;
        sound->userSetPos = info->pcmSetPosCallback;
        // A sound that is no stream is pulled from the callback in one go, here, and kept as
        // floats. A stream just keeps the callback for later.
        if (!sound->stream)
        {
            if (sound->userRead == nullptr)
                return kErrInvalidParam;
            std::vector<uint8_t> bytes(static_cast<size_t>(sound->lengthFrames) * frameBytes);
            Sound handle;
            handle.impl = sound.get();
            sound->self = &handle;
            if (!bytes.empty() && sound->userRead(&handle, bytes.data(), static_cast<unsigned>(bytes.size())) != kOk)
                return kErrFileBad;
            sound->pcm.resize(static_cast<size_t>(sound->lengthFrames) * sound->channels);
            for (size_t i = 0; i < sound->pcm.size(); ++i)
                sound->pcm[i] = SampleToFloat(bytes.data() + i * FormatBytes(info->format), info->format);
        }
        else if (sound->userRead == nullptr)
            return kErrInvalidParam;
    }
    else
    {
        std::vector<uint8_t> bytes;
        if (nameOrData == nullptr)
            return kErrInvalidParam;
        if (mode & kModeOpenMemory)
        {
            // In this mode nameOrData is the data itself, which has no end mark, so the length is
            // required.
            if (info == nullptr || info->length == 0)
                return kErrInvalidParam;
            // Copied, so the caller may drop its bytes after the call even when the sound is a
            // stream.
            bytes.assign(reinterpret_cast<const uint8_t*>(nameOrData), reinterpret_cast<const uint8_t*>(nameOrData) + info->length);
        }
        else
        {
            const bool bankOnly = info != nullptr && info->suggestedSoundType == kSoundTypeBank;
            Result result = ReadFileBytes(files, nameOrData, info, bytes, bankOnly);
            if (result != kOk)
                return result;
        }
        const int hint = info != nullptr ? info->suggestedSoundType : kSoundTypeUnknown;
        if (hint != kSoundTypeUnknown && hint != kSoundTypeWav && hint != kSoundTypeOggVorbis && hint != kSoundTypeBank)
            return kErrFormat;
        std::vector<SoundBankEntry> entries;
        // Tried whatever the hint says. A bank opened under another hint is then refused instead
        // of being passed to the decoders.
        if (ReadSoundBank(bytes.data(), bytes.size(), entries))
        {
            if (hint != kSoundTypeUnknown && hint != kSoundTypeBank)
                return kErrFormat;
            sound->type = kSoundTypeBank;
            std::vector<std::unique_ptr<Sound::Impl>> made;
            for (const SoundBankEntry& entry : entries)
            {
                auto sub = std::make_unique<Sound::Impl>();
                sub->system = self;
                sub->mode = mode;
                sub->stream = sound->stream;
                // Each entry gets bytes of its own, because DecodeInto moves them into the
                // sub-sound when it is a stream. The entry's range must lie inside the bank.
                std::vector<uint8_t> subBytes(bytes.begin() + static_cast<std::ptrdiff_t>(entry.offset), bytes.begin() + static_cast<std::ptrdiff_t>(entry.offset + entry.size));
                // The bank hint would make the decoder refuse the entry, so its own first bytes
                // decide. One bad entry refuses the whole bank; those already made are freed with
                // the vector.
                const Result result = DecodeInto(*sub, subBytes, kSoundTypeUnknown);
                if (result != kOk)
                    return result;
                made.push_back(std::move(sub));
            }
            out.sound = std::move(sound);
            out.subSounds = std::move(made);
            return kOk;
        }
        if (hint == kSoundTypeBank)
            return kErrFormat;
        const Result result = DecodeInto(*sound, bytes, hint);
        if (result != kOk)
            return result;
    }
    out.sound = std::move(sound);
    return kOk;
}

// Moves ownership from the unique_ptr to a plain Sound, which from then on must be deleted
// together with its impl. The loop covers the whole sound, so lengthFrames must be set before.
Sound* System::Impl::Wrap(std::unique_ptr<Sound::Impl> sound)
{
    sound->loopStart = 0;
    sound->loopEnd = sound->lengthFrames;
    Sound* made = new Sound();
    made->impl = sound.release();
    made->impl->self = made;
    return made;
}

// Takes ownership in either case: on true the system has the sound, on false it is gone.
bool System::Impl::Publish(Sound* sound, int openState)
{
    // Set before the sound enters the list, since an update on another thread may adopt it and
    // read the state at once.
    sound->impl->openState = openState;
    {
        std::lock_guard<std::mutex> guard(madeLock);
        if (takingSounds)
        {
            made.push_back(sound);
            // Added under the same lock as the bank, so AdoptMade gets the bank with its
            // sub-sounds, not a part of them.
            made.insert(made.end(), sound->impl->subSounds.begin(), sound->impl->subSounds.end());
            return true;
        }
    }
    // What was made for a system closed meanwhile is dropped with it.
    for (Sound* sub : sound->impl->subSounds)
    {
        delete sub->impl;
        delete sub;
    }
    delete sound->impl;
    delete sound;
    return false;
}

// Moves finished sounds into the owned list. update and close call it with the main lock held,
// which guards sounds; madeLock covers just the swap, so a loading thread waits very briefly.
void System::Impl::AdoptMade()
{
    std::vector<Sound*> adopted;
    {
        std::lock_guard<std::mutex> guard(madeLock);
        adopted.swap(made);
    }
    sounds.insert(sounds.end(), adopted.begin(), adopted.end());
}

// Opens the bytes once to learn their format, then either keeps them for a stream, which decodes
// while it plays, or decodes everything now.
Result System::Impl::DecodeInto(Sound::Impl& sound, std::vector<uint8_t>& bytes, int hint)
{
    Result result = kOk;
    std::unique_ptr<AudioStreamDecoder> decoder = OpenAudioDecoder(bytes.data(), bytes.size(), hint, &result);
    if (decoder == nullptr)
        return result;
    sound.type = decoder->soundType;
    sound.channels = decoder->channels;
    sound.bits = decoder->bitsPerSample;
    // Names the source's sample size; the decoded samples are floats whatever is chosen. Vorbis
    // reports 16 bits and so ends up as kFormatPcm16.
    sound.format = decoder->bitsPerSample == 8 ? kFormatPcm8 : decoder->bitsPerSample == 24 ? kFormatPcm24
                                                           : decoder->bitsPerSample == 32   ? kFormatPcmFloat
                                                                                            : kFormatPcm16;
    sound.frequency = static_cast<float>(decoder->frequency);
    if (sound.stream)
    {
        sound.lengthFrames = decoder->lengthFrames;
        // Leaves the caller's vector without its contents. The stream's decoder points into
        // encoded, so encoded must not change while the decoder is in use.
        sound.encoded = std::move(bytes);
        // The decoder reads the bytes where they now live.
        sound.decoder = OpenAudioDecoder(sound.encoded.data(), sound.encoded.size(), hint, &result);
        return sound.decoder != nullptr ? kOk : result;
    }
    DecodedAudio decoded;
    result = DecodeAudio(bytes.data(), bytes.size(), hint, decoded);
    if (result != kOk)
        return result;
    sound.pcm = std::move(decoded.samples);
    // Counted from the samples, not taken from the header: if the header claims 10000 frames and
    // 8000 could be decoded, the length is 8000.
    sound.lengthFrames = static_cast<unsigned>(sound.pcm.size() / sound.channels);
    return kOk;
}

// Decoding takes place inside the call in the non-blocking mode too. What differs is the report:
// the sound starts as pending, and a failure is handed out as a sound that carries the error.
Result System::createSound(const char* nameOrData, unsigned mode, CreateSoundInfo* info, Sound** sound)
{
    if (impl == nullptr)
        return kErrInvalidHandle;
    // A non-blocking open answers at once; its outcome shows in the open state after the
    // next update.
    const bool nonBlocking = (mode & kModeNonBlocking) != 0 && sound != nullptr;
    const Result result = impl->CreateSoundInternal(nameOrData, mode, info, sound, nonBlocking ? 1 : 0);
    // A system that takes no sounds cannot hold a failed one either, so this error is answered at
    // once.
    if (!nonBlocking || result == kOk || result == kErrInitialization)
        return result;
    // Has no samples, just the error. The next update moves it to state 2, and playSound then
    // answers openResult.
    Sound* failed = new Sound();
    failed->impl = new Sound::Impl();
    failed->impl->system = this;
    failed->impl->self = failed;
    failed->impl->mode = mode;
    failed->impl->openResult = result;
    if (!impl->Publish(failed, 1))
        return kErrInitialization;
    *sound = failed;
    return kOk;
}

Result System::createStream(const char* nameOrData, unsigned mode, CreateSoundInfo* info, Sound** sound)
{
    if (impl == nullptr)
        return kErrInvalidHandle;
    // The open state is 0 from the start, so a failure is answered directly, even if the mode asks
    // for a non-blocking open.
    return impl->CreateSoundInternal(nameOrData, mode | kModeCreateStream, info, sound, 0);
}

Result System::createChannelGroup(const char* name, ChannelGroup** group)
{
    KIT_OBJECT_ENTRY();
    if (group == nullptr)
        return kErrInvalidParam;
    if (!impl->initialized)
        return kErrInitialization;
    ChannelGroup* made = new ChannelGroup();
    made->impl = new ChannelGroup::Impl();
    made->impl->system = this;
    made->impl->self = made;
    made->impl->name = name != nullptr ? name : "";
    made->impl->parent = impl->master;
    // Two lists with different jobs: children forms the tree, groups is what close deletes from.
    impl->master->impl->children.push_back(made);
    impl->groups.push_back(made);
    *group = made;
    return kOk;
}

Result System::getMasterChannelGroup(ChannelGroup** group)
{
    KIT_OBJECT_ENTRY();
    if (group == nullptr)
        return kErrInvalidParam;
    if (!impl->initialized)
        return kErrInitialization;
    *group = impl->master;
    return kOk;
}

// Makes a unit from the caller's callbacks. The description is copied, so the caller's structure
// may go away, but userData is kept as a pointer.
Result System::createDSP(const DspDescription* description, DSP** dsp)
{
    KIT_OBJECT_ENTRY();
    if (description == nullptr || dsp == nullptr)
        return kErrInvalidParam;
    if (!impl->initialized)
        return kErrInitialization;
    DSP* made = new DSP();
    made->impl = new DSP::Impl();
    made->impl->system = this;
    made->impl->self = made;
    made->impl->description = *description;
    // Forces an end mark in case the caller filled the whole name array.
    made->impl->description.name[sizeof(made->impl->description.name) - 1] = 0;
    // A negative count becomes 0, and a large one stops at what the parameter store can hold.
    made->impl->parameterCount = std::clamp(description->numParameters, 0, kMaxDspParameters);
    made->impl->state.instance = made;
    made->impl->chainIn.impl->system = this;
    made->impl->chainIn.impl->output = made;
    made->impl->userData = description->userData;
    // The unit is fully wired before the callback sees it. If the callback fails, the unit is not
    // in dsps yet and is deleted by hand, without its release callback.
    if (description->create != nullptr && description->create(&made->impl->state) != kOk)
    {
        delete made->impl;
        delete made;
        return kErrInternal;
    }
    impl->dsps.push_back(made);
    *dsp = made;
    return kOk;
}

Result System::createDSPByType(int type, DSP** dsp)
{
    KIT_OBJECT_ENTRY();
    if (dsp == nullptr)
        return kErrInvalidParam;
    if (!impl->initialized)
        return kErrInitialization;
    // Held by unique_ptr until the type is known to exist, so an unknown type frees it on return.
    auto unitImpl = std::make_unique<DSP::Impl>();
    unitImpl->unit = CreateBuiltInUnit(type, unitImpl->parameters, &unitImpl->parameterCount);
    if (unitImpl->unit == nullptr)
        return kErrUnsupported;
    const char* names[] = {"", "", "", "Lowpass", "", "Highpass", "Echo", "", "Distortion", "", "", "", "Chorus", "", "", "", "", "SFX Reverb"};
    // The type is the index into the 18 names, 0 to 17. A built-in unit with a higher number would
    // need a longer table.
    snprintf(unitImpl->description.name, sizeof(unitImpl->description.name), "%s", names[type]);
    DSP* made = new DSP();
    made->impl = unitImpl.release();
    made->impl->system = this;
    made->impl->self = made;
    made->impl->type = type;
    made->impl->state.instance = made;
    made->impl->chainIn.impl->system = this;
    made->impl->chainIn.impl->output = made;
    impl->dsps.push_back(made);
    *dsp = made;
    return kOk;
}

// Makes a reverb at its first request and gives out the same unit from then on. It hangs directly
// on the output unit, outside of any group's chain.
Result System::getReverbInstance(int instance, DSP** reverb)
{
    KIT_OBJECT_ENTRY();
    if (reverb == nullptr || instance < 0 || instance >= kReverbInstances)
        return kErrInvalidParam;
    if (!impl->initialized || impl->outputUnit == nullptr)
        return kErrInitialization;
    if (impl->reverbs[instance] == nullptr)
    {
        DSP* made = nullptr;
        const Result result = createDSPByType(kDspTypeSfxReverb, &made);
        if (result != kOk)
            return result;
        // Lets ReleaseDsp find the slot and empty it, also on the failure path just below; the
        // next request then makes a new one.
        made->impl->reverbInstance = instance;
        impl->reverbs[instance] = made;
        if (impl->outputUnit->addInput(made, nullptr) != kOk)
        {
            impl->ReleaseDsp(made);
            return kErrMemory;
        }
    }
    *reverb = impl->reverbs[instance];
    return kOk;
}

// Starts either a sound or a generator unit; the caller passes one and null for the other. The
// channel begins in the master group with the settings of its source.
Result System::Impl::PlayOn(Sound* sound, DSP* dsp, bool paused, Channel** out)
{
    if (out == nullptr)
        return kErrInvalidParam;
    *out = nullptr;
    if (!initialized)
        return kErrInitialization;
    // A stream has one read position: it plays on one channel at a time.
    if (sound != nullptr && sound->impl->stream)
        for (Channel* other : channels)
            if (other->impl->live && other->impl->sound == sound)
                return kErrNotReady;
    Channel* channel = nullptr;
    // Freed channels are used before new ones are made, so the pool grows to maxChannels at most.
    // The objects are kept between uses and deleted by close.
    if (!freeChannels.empty())
    {
        channel = freeChannels.front();
        freeChannels.pop_front();
    }
    else if (static_cast<int>(channels.size()) < maxChannels)
    {
        channel = new Channel();
        channel->impl = new Channel::Impl();
        channel->impl->system = self;
        channel->impl->self = channel;
        channels.push_back(channel);
    }
    else
        return kErrChannelAlloc;
    Channel::Impl& c = *channel->impl;
    // Wipes the former use, its callback and links included; system and self are lost with it and
    // must be set again.
    c = Channel::Impl();
    c.system = self;
    c.self = channel;
    c.live = true;
    c.paused = paused;
    c.sound = sound;
    c.dsp = dsp;
    if (sound != nullptr)
    {
        Sound::Impl& s = *sound->impl;
        c.frequency = s.frequency;
        c.volume = s.volume;
        c.pan = s.pan;
        c.priority = s.priority;
        c.mode = s.mode;
        if (s.stream && s.decoder != nullptr)
        {
            // A stream may have played before, so it starts over: back to frame 0, and the window
            // is emptied so that old samples are not heard.
            s.decoder->Seek(0);
            s.decodePosition = 0;
            s.windowFrames = 0;
            s.windowStart = 0;
        }
        else if (s.stream && s.userSetPos != nullptr)
        {
            // A user stream has no decoder to seek; its source is told to go back to the start, if
            // it has a callback for that.
            s.userSetPos(sound, 0, 0, kTimeUnitPcm);
            s.decodePosition = 0;
            s.windowFrames = 0;
            s.windowStart = 0;
        }
    }
    else
    {
        // A generator has no rate of its own and runs at the mixer's.
        c.frequency = static_cast<float>(sampleRate);
        dsp->impl->playingOn = channel;
    }
    c.group = master;
    master->impl->channels.push_back(channel);
    *out = channel;
    return kOk;
}

Result System::playSound(Sound* sound, bool paused, Channel** channel)
{
    KIT_OBJECT_ENTRY();
    if (sound == nullptr || sound->impl == nullptr)
        return kErrInvalidHandle;
    // State 1 means the outcome is not settled until the next update; state 2 answers the error
    // kept from the failed open.
    if (sound->impl->openState != 0)
    {
        if (channel != nullptr)
            *channel = nullptr;
        return sound->impl->openState == 1 ? kErrNotReady : sound->impl->openResult;
    }
    // A bank plays through its sub-sounds.
    if (sound->impl->type == kSoundTypeBank)
    {
        if (channel != nullptr)
            *channel = nullptr;
        return kErrInvalidParam;
    }
    return impl->PlayOn(sound, nullptr, paused, channel);
}

Result System::playDSP(DSP* dsp, bool paused, Channel** channel)
{
    KIT_OBJECT_ENTRY();
    if (dsp == nullptr || dsp->impl == nullptr)
        return kErrInvalidHandle;
    // A unit about to play on a channel must first leave the chain or channel it was attached to.
    impl->RemoveDsp(dsp);
    const Result result = impl->PlayOn(nullptr, dsp, paused, channel);
    // A generator played again starts from a clean state.
    if (result == kOk && dsp->impl->description.reset != nullptr)
        dsp->impl->description.reset(&dsp->impl->state);
    return result;
}

// Lets the caller's thread do what an output thread does elsewhere, block by block with the same
// length limit. A null buffer is accepted when no frames are asked, which still delivers a pending
// device change.
Result System::mixManual(float* interleaved, unsigned frames)
{
    KIT_OBJECT_ENTRY();
    if (!impl->initialized)
        return kErrInitialization;
    if (impl->outputType != kOutputManual || (interleaved == nullptr && frames != 0))
        return kErrBadCommand;
    // The device list changed: the callback runs on the thread that mixes, as a device's would.
    if (impl->driversChanged)
    {
        // Cleared before the callback, so a list changed inside it is reported at the next call
        // instead of being lost.
        impl->driversChanged = false;
        if (impl->systemCallback != nullptr)
            impl->systemCallback(this, kSystemCallbackDeviceListChanged, nullptr, nullptr);
    }
    unsigned done = 0;
    while (done < frames)
    {
        const unsigned count = std::min(frames - done, impl->blockLength);
        impl->MixBlock(interleaved + static_cast<size_t>(done) * kOutputChannels, count);
        done += count;
    }
    return kOk;
}

// Takes the channel out of its group and cuts the pointers its units hold to it. sound and dsp
// stay set here; FreeChannel clears them.
void System::Impl::DetachChannel(Channel* channel)
{
    Channel::Impl& c = *channel->impl;
    if (c.group != nullptr)
    {
        auto& list = c.group->impl->channels;
        list.erase(std::remove(list.begin(), list.end(), channel), list.end());
        c.group = nullptr;
    }
    if (c.dsp != nullptr)
        c.dsp->impl->playingOn = nullptr;
    if (c.attached != nullptr)
        c.attached->impl->attachedTo = nullptr;
    c.attached = nullptr;
}

void System::Impl::FreeChannel(Channel* channel)
{
    DetachChannel(channel);
    channel->impl->live = false;
    channel->impl->ended = false;
    channel->impl->sound = nullptr;
    channel->impl->dsp = nullptr;
    // It may still wait for update; left in the list, it could be freed again after a new sound
    // has taken it.
    ended.erase(std::remove(ended.begin(), ended.end(), channel), ended.end());
    // Reused oldest first, so a stale pointer meets a new channel as late as possible.
    freeChannels.push_back(channel);
}

// Just queues the channel; callback and freeing follow in update. The flag keeps a channel from
// being queued twice.
void System::Impl::EndChannel(Channel* channel)
{
    if (channel->impl->ended)
        return;
    channel->impl->ended = true;
    ended.push_back(channel);
}

// Takes a unit from its place, be it a channel or a group's chain, but does not delete it.
void System::Impl::RemoveDsp(DSP* dsp)
{
    if (Channel* channel = dsp->impl->attachedTo)
    {
        channel->impl->attached = nullptr;
        dsp->impl->attachedTo = nullptr;
    }
    ChannelGroup* group = dsp->impl->group;
    if (group == nullptr)
        return;
    // Added connections only make sense in the chain they were made in.
    DisconnectAdded(dsp, true, true);
    // The level belonged to the old place; in a new chain the unit starts at full level.
    dsp->impl->chainIn.impl->mix = 1;
    auto& list = group->impl->dsps;
    list.erase(std::remove(list.begin(), list.end(), dsp), list.end());
    dsp->impl->group = nullptr;
}

// Clears the pointers to the unit held by its group, its reverb slot, the output and its channel
// before it is deleted, so nothing is left pointing at it.
void System::Impl::ReleaseDsp(DSP* dsp)
{
    RemoveDsp(dsp);
    // RemoveDsp returns early for a unit outside a chain and leaves its added connections, so they
    // are cut here. After a full removal the lists are empty and this does nothing.
    DisconnectAdded(dsp, true, true);
    if (ChannelGroup* owner = dsp->impl->headOf)
        owner->impl->head = nullptr;
    if (ChannelGroup* owner = dsp->impl->tailOf)
        owner->impl->tail = nullptr;
    if (dsp->impl->reverbInstance >= 0)
        reverbs[dsp->impl->reverbInstance] = nullptr;
    if (dsp == outputUnit)
        outputUnit = nullptr;
    if (Channel* channel = dsp->impl->playingOn)
    {
        // Cleared before the channel is queued, because the unit is gone by the time update runs
        // its callback.
        channel->impl->dsp = nullptr;
        EndChannel(channel);
    }
    // Called after the unit is out of the flow and before its impl is deleted, since the state it
    // gets lives in there.
    if (dsp->impl->description.release != nullptr)
        dsp->impl->description.release(&dsp->impl->state);
    dsps.erase(std::remove(dsps.begin(), dsps.end(), dsp), dsps.end());
    delete dsp->impl;
    delete dsp;
}

// A connection stands in two lists, addedOut of its input and addedIn of its output, and must
// leave both before it is deleted.
void System::Impl::DisconnectAdded(DSP* dsp, bool inputs, bool outputs)
{
    DSP::Impl& d = *dsp->impl;
    auto drop = [](std::vector<DSPConnection*>& list, DSPConnection* connection) { list.erase(std::remove(list.begin(), list.end(), connection), list.end()); };
    if (inputs)
        for (DSPConnection* connection : std::vector<DSPConnection*>(d.addedIn))
        {
            drop(connection->impl->input->impl->addedOut, connection);
            drop(d.addedIn, connection);
            delete connection->impl;
            delete connection;
        }
    if (outputs)
        for (DSPConnection* connection : std::vector<DSPConnection*>(d.addedOut))
        {
            drop(connection->impl->output->impl->addedIn, connection);
            drop(d.addedOut, connection);
            delete connection->impl;
            delete connection;
        }
}

// Makes a group's head or mix unit at its first use. unit refers to the field in the group, so
// createDSP stores the result right there. Answers null if the system is not initialized.
DSP* System::Impl::GroupUnit(ChannelGroup* group, bool head)
{
    ChannelGroup::Impl& g = *group->impl;
    DSP*& unit = head ? g.head : g.tail;
    if (unit == nullptr)
    {
        DspDescription description;
        snprintf(description.name, sizeof(description.name), "%s", head ? "ChannelGroup head" : "ChannelGroup mix");
        if (self->createDSP(&description, &unit) != kOk)
            return nullptr;
        (head ? unit->impl->headOf : unit->impl->tailOf) = group;
    }
    return unit;
}

// Places in a group's flow: the mix unit first (the chain's length), the head last (-1).
int System::Impl::ChainPosition(DSP* dsp, ChannelGroup** group)
{
    DSP::Impl& d = *dsp->impl;
    *group = d.headOf != nullptr ? d.headOf : d.tailOf != nullptr ? d.tailOf
                                                                  : d.group;
    // A unit outside of any group has no place; -2 keeps it apart from the head's -1.
    if (*group == nullptr)
        return -2;
    // With a chain of three, the mix unit has place 3, the chain 2, 1 and 0, and the head -1, so
    // sound flows from high to low.
    const auto& chain = (*group)->impl->dsps;
    if (d.headOf != nullptr)
        return -1;
    if (d.tailOf != nullptr)
        return static_cast<int>(chain.size());
    return static_cast<int>(std::find(chain.begin(), chain.end(), dsp) - chain.begin());
}

// Finds the unit that feeds this one. In a chain of two, the head gets 0, 0 gets 1, and 1 gets the
// mix unit; in an empty chain the head gets the mix unit directly.
DSP* System::Impl::ChainInput(DSP* dsp)
{
    if (dsp->impl->isOutputUnit)
        return master != nullptr ? GroupUnit(master, true) : nullptr;
    ChannelGroup* group = nullptr;
    const int at = ChainPosition(dsp, &group);
    // The mix unit is where a chain starts, so it has no input inside it.
    if (group == nullptr || dsp->impl->tailOf != nullptr)
        return nullptr;
    const auto& chain = group->impl->dsps;
    return at + 1 < static_cast<int>(chain.size()) ? chain[static_cast<size_t>(at + 1)] : GroupUnit(group, false);
}

// The opposite way of ChainInput: the mix unit leads to the last entry of the chain, entry 0 to
// the head. Only the master's head goes on to the output unit; other heads answer null.
DSP* System::Impl::ChainOutput(DSP* dsp)
{
    if (dsp->impl->headOf != nullptr && dsp->impl->headOf == master)
        return outputUnit;
    ChannelGroup* group = nullptr;
    const int at = ChainPosition(dsp, &group);
    if (group == nullptr || dsp->impl->headOf != nullptr)
        return nullptr;
    const auto& chain = group->impl->dsps;
    return at > 0 ? chain[static_cast<size_t>(at - 1)] : GroupUnit(group, true);
}

void System::Impl::ReleaseSound(Sound* sound)
{
    // The sound may still be in the waiting list, which would keep a pointer to it after the
    // delete; adopting first brings it into sounds, where it is removed below.
    AdoptMade();
    // Walks a copy, because each sub-sound takes itself out of this list while it is released.
    for (Sound* sub : std::vector<Sound*>(sound->impl->subSounds))
        ReleaseSound(sub);
    if (Sound* parent = sound->impl->parent)
    {
        std::vector<Sound*>& siblings = parent->impl->subSounds;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), sound), siblings.end());
    }
    for (Channel* channel : channels)
        if (channel->impl->live && channel->impl->sound == sound)
        {
            // The sound goes away at once: its channels end now, with their callbacks.
            if (channel->impl->callback != nullptr)
                channel->impl->callback(channel, kChannelCallbackEnd, nullptr, nullptr);
            FreeChannel(channel);
        }
    sounds.erase(std::remove(sounds.begin(), sounds.end(), sound), sounds.end());
    delete sound->impl;
    delete sound;
}

// Dissolves a group and leaves its members playing. It must not be given the master group, as the
// members are moved there.
void System::Impl::ReleaseGroup(ChannelGroup* group)
{
    ChannelGroup::Impl& g = *group->impl;
    // Channels and child groups move to the master group.
    for (Channel* channel : g.channels)
    {
        channel->impl->group = master;
        master->impl->channels.push_back(channel);
    }
    for (ChannelGroup* child : g.children)
    {
        child->impl->parent = master;
        master->impl->children.push_back(child);
    }
    // The units of the chain are unlinked, not deleted: they stay in dsps and can be put into
    // another group.
    for (DSP* dsp : g.dsps)
    {
        DisconnectAdded(dsp, true, true);
        dsp->impl->group = nullptr;
    }
    // Head and mix unit belong to the group and go with it. ReleaseDsp sets g.head and g.tail to
    // null, so the group must still exist here.
    if (g.head != nullptr)
        ReleaseDsp(g.head);
    if (g.tail != nullptr)
        ReleaseDsp(g.tail);
    if (g.parent != nullptr)
    {
        auto& siblings = g.parent->impl->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), group), siblings.end());
    }
    groups.erase(std::remove(groups.begin(), groups.end(), group), groups.end());
    delete group->impl;
    delete group;
}
}
