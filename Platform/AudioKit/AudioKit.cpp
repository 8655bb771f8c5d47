#include "Platform/AudioKit/AudioKit.h"

#include "Platform/AudioKit/AudioFileDecoder.h"
#include "Platform/AudioKit/AudioOutput.h"
#include "Platform/AudioKit/DspUnits.h"
#include "Platform/AudioKit/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat::audiokit
{
namespace
{
constexpr int kOutputChannels = 2;
constexpr unsigned kVersion = 0x00044464;
constexpr unsigned kStreamWindowFrames = 4096;

struct ErrorText
{
    Result code;
    const char* text;
};

const ErrorText kErrorTexts[] = {
    {kOk, "No errors."},
    {kErrBadCommand, "Tried to call a function on a data type that does not allow this type of functionality."},
    {kErrChannelAlloc, "Error trying to allocate a channel."},
    {kErrFileBad, "Error loading file."},
    {kErrFileCouldNotSeek, "Couldn't perform seek operation."},
    {kErrFileEof, "End of file unexpectedly reached while trying to read essential data (truncated data?)."},
    {kErrFileNotFound, "File not found."},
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

bool IsFinite(float v)
{
    return std::isfinite(v);
}

int s_AutodetectType = kOutputAutodetect;
std::string s_AutodetectFile;

MemoryAllocCallback s_Alloc = nullptr;
MemoryFreeCallback s_Free = nullptr;
}

const char* ErrorString(Result result)
{
    if (result < 0 || result > 95)
        return "Unknown error.";
    for (const ErrorText& entry : kErrorTexts)
        if (entry.code == result)
            return entry.text;
    return "Audio kit error.";
}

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

struct Sound::Impl
{
    System* system = nullptr;
    unsigned mode = 0;
    int type = kSoundTypeUnknown;
    int format = kFormatPcm16;
    int channels = 1;
    int bits = 16;
    float frequency = 44100;
    float volume = 1;
    float pan = 0;
    int priority = 128;
    unsigned lengthFrames = 0;
    unsigned loopStart = 0;
    unsigned loopEnd = 0;   // exclusive
    std::vector<float> pcm; // samples: all frames, interleaved
    // Streams: the encoded bytes and one decoder, or the user's read callback.
    std::vector<uint8_t> encoded;
    std::unique_ptr<AudioStreamDecoder> decoder;
    SoundPcmReadCallback userRead = nullptr;
    SoundPcmSetPosCallback userSetPos = nullptr;
    int userFormat = kFormatPcm16;
    std::vector<float> window; // decoded frames [windowStart, windowStart + windowFrames)
    std::vector<uint8_t> userBytes;
    unsigned windowStart = 0;
    unsigned windowFrames = 0;
    unsigned decodePosition = 0;
    bool stream = false;
    // Non-blocking opens: 1 (opening) until the next System::update, then 0 or 2 (failed,
    // with the open's result in openResult).
    int openState = 0;
    Result openResult = kOk;
    void* userData = nullptr;
    Sound* self = nullptr;
    // A bank holds no audio of its own: its sounds are its sub-sounds, released with it.
    std::vector<Sound*> subSounds;
    Sound* parent = nullptr;
};

struct DSPConnection::Impl
{
    System* system = nullptr;
    DSP* input = nullptr; // added connections only; a chain connection's input follows the chain
    DSP* output = nullptr;
    float mix = 1;
};

struct DSP::Impl
{
    System* system = nullptr;
    DSP* self = nullptr;
    int type = kDspTypeUnknown;
    DspDescription description;
    std::unique_ptr<BuiltInUnit> unit;
    float parameters[kMaxDspParameters] = {};
    int parameterCount = 0;
    bool bypass = false;
    bool active = true;
    void* userData = nullptr;
    DspState state {};
    ChannelGroup* group = nullptr;
    Channel* playingOn = nullptr;
    Channel* attachedTo = nullptr;  // the channel whose own unit this is
    ChannelGroup* headOf = nullptr; // the group whose head this unit is
    ChannelGroup* tailOf = nullptr; // the group whose mix unit this is
    bool isOutputUnit = false;      // the unit above the master group
    int reverbInstance = -1;        // >= 0: a global reverb unit
    // The connection from the unit before it in the chain, and the added ones.
    DSPConnection chainIn {};
    std::vector<DSPConnection*> addedIn;
    std::vector<DSPConnection*> addedOut;
    std::vector<float> lastOutput; // kept for the added connections it feeds

    Impl() { chainIn.impl = new DSPConnection::Impl(); }
    ~Impl() { delete chainIn.impl; }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
};

struct Channel::Impl
{
    System* system = nullptr;
    Channel* self = nullptr;
    bool live = false;
    bool ended = false; // waiting for its end callback at the next update
    Sound* sound = nullptr;
    DSP* dsp = nullptr;
    ChannelGroup* group = nullptr;
    bool paused = false;
    float volume = 1;
    float frequency = 44100;
    float pan = 0;
    bool mute = false;
    int priority = 128;
    unsigned mode = 0;
    double position = 0;
    int loopCount = -1;
    Vector position3D {0, 0, 0};
    Vector velocity3D {0, 0, 0};
    float minDistance = 1;
    float maxDistance = 10000;
    float panLevel3D = 1;
    float spread = 0;
    // Cone: no orientation (zero vector) or a 360-degree outer angle leaves the gain alone.
    Vector coneOrientation {0, 0, 0};
    float coneInsideAngle = 360;
    float coneOutsideAngle = 360;
    float coneOutsideVolume = 1;
    ReverbChannelProperties reverb {};
    DSP* attached = nullptr; // processes the channel's signal before its group mixes it
    uint64_t startClock = 0;
    uint64_t endClock = 0;
    bool isVirtual = false;
    ChannelCallback callback = nullptr;
    void* userData = nullptr;
    // A generator played at another rate than the mixer's: the stereo frames read from it and
    // not yet passed (the first is the one at the integer position), and the position past it.
    std::vector<float> generatorFrames;
    double generatorPhase = 0;
};

struct ChannelGroup::Impl
{
    System* system = nullptr;
    ChannelGroup* self = nullptr;
    std::string name;
    ChannelGroup* parent = nullptr;
    std::vector<ChannelGroup*> children;
    std::vector<DSP*> dsps; // 0 = head, nearest the output
    DSP* head = nullptr;    // the group's own head unit, once asked for
    DSP* tail = nullptr;    // the group's mix unit, once asked for
    std::vector<Channel*> channels;
    float volume = 1;
    float pitch = 1;
    bool mute = false;
    bool paused = false;
    float audibility = 1;
    void* userData = nullptr;
    std::vector<float> buffer;
    std::vector<float> scratch;
};

struct System::Impl
{
    System* self = nullptr;
    System* system = nullptr; // self, so every object's entry finds the lock the same way
    std::recursive_mutex lock;
    int outputType = kOutputAutodetect;
    std::string outputFile;
    int driver = 0;
    int speakerMode = 2;
    unsigned blockLength = 1024;
    int blockCount = 4;
    int sampleRate = 48000;
    int softwareChannels = 32;
    int maxChannels = 0;
    bool initialized = false;
    uint64_t clock = 0;
    FileOpenCallback fileOpen = nullptr;
    FileCloseCallback fileClose = nullptr;
    FileReadCallback fileRead = nullptr;
    FileSeekCallback fileSeek = nullptr;
    SystemCallback systemCallback = nullptr;
    std::vector<std::string> manualDrivers {"ZizavAudioRenderer"};
    std::vector<bool> manualDriverFails {false};
    bool driversChanged = false;
    // Autodetect resolves to the type the test or the player set, for the driver list too.
    int EffectiveOutputType() const { return outputType == kOutputAutodetect && s_AutodetectType != kOutputAutodetect ? s_AutodetectType : outputType; }
    RolloffCallback rolloffCallback = nullptr;
    float dopplerScale = 1;
    float distanceFactor = 1;
    float rolloffScale = 1;
    Vector listenerPosition {0, 0, 0};
    Vector listenerVelocity {0, 0, 0};
    Vector listenerForward {0, 0, 1};
    Vector listenerUp {0, 1, 0};
    ChannelGroup* master = nullptr;
    DSP* outputUnit = nullptr;
    DSP* reverbs[kReverbInstances] = {};
    std::vector<float> reverbSends[kReverbInstances];
    bool reverbsProcessed = false;
    std::vector<ChannelGroup*> groups;
    std::vector<Sound*> sounds;
    std::vector<DSP*> dsps;
    std::vector<Channel*> channels; // every channel object made, live or free
    std::deque<Channel*> freeChannels;
    std::vector<Channel*> ended;
    std::vector<Channel*> playing;
    std::vector<float> block;
    std::vector<float> channelIn, channelOut;
    std::unique_ptr<AudioOutput> output;

    void MixBlock(float* out, unsigned frames);
    void RenderGroup(ChannelGroup* group, float* dest, unsigned frames, float pitch, bool paused);
    void RenderChannel(Channel* channel, float* dest, unsigned frames, float pitch);
    bool SampleFrame(Sound::Impl& sound, unsigned frame, float* out);
    void EndChannel(Channel* channel);
    void FreeChannel(Channel* channel);
    void DetachChannel(Channel* channel);
    void ReleaseGroup(ChannelGroup* group);
    void ReleaseDsp(DSP* dsp);
    void ReleaseSound(Sound* sound);
    void RemoveDsp(DSP* dsp);
    void DisconnectAdded(DSP* dsp, bool inputs, bool outputs);
    void ProcessReverbs(unsigned frames);
    DSP* GroupUnit(ChannelGroup* group, bool head);
    DSP* ChainInput(DSP* dsp);
    DSP* ChainOutput(DSP* dsp);
    int ChainPosition(DSP* dsp, ChannelGroup** group);
    Result PlayOn(Sound* sound, DSP* dsp, bool paused, Channel** out);
    Result ReadFileBytes(const char* name, CreateSoundInfo* info, std::vector<uint8_t>& bytes);
    Result CreateSoundInternal(const char* nameOrData, unsigned mode, CreateSoundInfo* info, Sound** sound);
    // Decodes (or, for a stream, keeps) the encoded bytes of one sound.
    Result DecodeInto(Sound::Impl& sound, std::vector<uint8_t>& bytes, int hint);
    Sound* Adopt(std::unique_ptr<Sound::Impl> sound);
};

namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;

// Every entry of a handle checks its object: a null or dead one answers kErrInvalidHandle.
#define KIT_CHANNEL_ENTRY()               \
    if (impl == nullptr)                  \
        return kErrInvalidHandle;         \
    Lock guard(impl->system->impl->lock); \
    if (!impl->live)                      \
    return kErrInvalidHandle

#define KIT_OBJECT_ENTRY()        \
    if (impl == nullptr)          \
        return kErrInvalidHandle; \
    Lock guard(impl->system->impl->lock)

float Length(const Vector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Full level inside the inner cone, the outside volume beyond the outer one, linear between;
// the angle is the one between the orientation and the way from the channel to the listener.
float ConeGain(const Channel::Impl& c, const Vector& listenerOffset)
{
    const float orientationLength = Length(c.coneOrientation);
    const float offsetLength = Length(listenerOffset);
    if (orientationLength < 1e-6f || offsetLength < 1e-6f || c.coneOutsideAngle >= 360.0f)
        return 1.0f;
    const Vector& o = c.coneOrientation;
    const float cosine = -(o.x * listenerOffset.x + o.y * listenerOffset.y + o.z * listenerOffset.z) / (orientationLength * offsetLength);
    const float angle = 2.0f * std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 57.29578f;
    if (angle <= c.coneInsideAngle)
        return 1.0f;
    if (angle >= c.coneOutsideAngle)
        return c.coneOutsideVolume;
    const float t = (angle - c.coneInsideAngle) / (c.coneOutsideAngle - c.coneInsideAngle);
    return 1.0f + t * (c.coneOutsideVolume - 1.0f);
}

float SampleToFloat(const uint8_t* p, int format)
{
    switch (format)
    {
    case kFormatPcm8: return static_cast<int8_t>(p[0]) / 128.0f;
    case kFormatPcm16:
    {
        int16_t v;
        memcpy(&v, p, 2);
        return v / 32768.0f;
    }
    case kFormatPcm24: return (static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)) >> 8) / 8388608.0f;
    case kFormatPcm32:
    {
        int32_t v;
        memcpy(&v, p, 4);
        return v / 2147483648.0f;
    }
    case kFormatPcmFloat:
    {
        float v;
        memcpy(&v, p, 4);
        return std::isfinite(v) ? v : 0.0f;
    }
    default: return 0.0f;
    }
}

int FormatBytes(int format)
{
    switch (format)
    {
    case kFormatPcm8: return 1;
    case kFormatPcm16: return 2;
    case kFormatPcm24: return 3;
    case kFormatPcm32:
    case kFormatPcmFloat: return 4;
    default: return 0;
    }
}
}

// ---- System ----

Result System::Create(System** system)
{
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
    close();
    delete impl;
    impl = nullptr;
    delete this;
    return kOk;
}

Result System::getVersion(unsigned* version)
{
    if (version == nullptr)
        return kErrInvalidParam;
    *version = kVersion;
    return kOk;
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
    impl->driver = 0;
    return kOk;
}

Result System::getOutput(int* type)
{
    KIT_OBJECT_ENTRY();
    if (type == nullptr)
        return kErrInvalidParam;
    *type = impl->outputType;
    return kOk;
}

Result System::setOutputFile(const char* path)
{
    KIT_OBJECT_ENTRY();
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
    if (id < 0 || id >= count)
        return kErrInvalidParam;
    const int type = impl->EffectiveOutputType();
    std::string driverName = type == kOutputSDL ? SdlOutputDeviceName(id) : type == kOutputWavWriter ? "WAV file"
                                                                        : type == kOutputManual      ? impl->manualDrivers[static_cast<size_t>(id)]
                                                                                                     : "ZizavAudioRenderer";
    if (name != nullptr && nameLength > 0)
        snprintf(name, static_cast<size_t>(nameLength), "%s", driverName.c_str());
    if (guid != nullptr)
    {
        // The identifier is the name's bytes, so the same device keeps it across runs.
        memset(guid, 0, 16);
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
    impl->driver = driver;
    if (impl->initialized && impl->outputType == kOutputManual && impl->manualDriverFails[static_cast<size_t>(driver)])
        return kErrOutputInit;
    return kOk;
}

Result System::setManualDrivers(const char* const* names, int count)
{
    KIT_OBJECT_ENTRY();
    if (count < 0 || (count > 0 && names == nullptr))
        return kErrInvalidParam;
    impl->manualDrivers.clear();
    for (int i = 0; i < count; ++i)
        impl->manualDrivers.emplace_back(names[i] != nullptr ? names[i] : "");
    impl->manualDriverFails.assign(impl->manualDrivers.size(), false);
    if (impl->driver >= count)
        impl->driver = 0;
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
    if (driver == nullptr)
        return kErrInvalidParam;
    *driver = impl->driver;
    return kOk;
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
    if (mode == nullptr)
        return kErrInvalidParam;
    *mode = impl->speakerMode;
    return kOk;
}

Result System::setDSPBufferSize(unsigned length, int count)
{
    KIT_OBJECT_ENTRY();
    if (impl->initialized)
        return kErrInitialization;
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
    if (!IsFinite(dopplerScale) || !IsFinite(distanceFactor) || !IsFinite(rolloffScale) || distanceFactor <= 0)
        return kErrInvalidParam;
    impl->dopplerScale = dopplerScale;
    impl->distanceFactor = distanceFactor;
    impl->rolloffScale = rolloffScale;
    return kOk;
}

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

Result System::init(int maxChannels, unsigned, void*)
{
    KIT_OBJECT_ENTRY();
    if (impl->initialized)
        return kErrInitialization;
    if (maxChannels < 1 || maxChannels > 4095)
        return kErrInvalidParam;
    int type = impl->outputType;
    std::string file = impl->outputFile;
    if (type == kOutputAutodetect)
    {
        type = s_AutodetectType != kOutputAutodetect ? s_AutodetectType : IsSdlVideoRunning() ? kOutputSDL
                                                                                              : kOutputNoSound;
        if (s_AutodetectType == kOutputWavWriter && file.empty())
            file = s_AutodetectFile;
    }
    std::unique_ptr<AudioOutput> output;
    AudioOutputFormat format {impl->sampleRate, kOutputChannels, impl->blockLength};
    System::Impl* self = impl;
    // Units get at most one DSP block at a time, whatever the device asks for: their buffers
    // are sized for it.
    auto mix = [self](float* out, unsigned frames) {
        Lock mixGuard(self->lock);
        for (unsigned done = 0; done < frames;)
        {
            const unsigned count = std::min(frames - done, self->blockLength);
            self->MixBlock(out + static_cast<size_t>(done) * kOutputChannels, count);
            done += count;
        }
    };
    Result result = CreateAudioOutput(type, format, file, impl->driver, mix, output);
    if (result != kOk)
        return result;
    impl->outputType = type;
    impl->maxChannels = maxChannels;
    impl->clock = 0;
    impl->master = new ChannelGroup();
    impl->master->impl = new ChannelGroup::Impl();
    impl->master->impl->system = this;
    impl->master->impl->self = impl->master;
    impl->master->impl->name = "ChannelGroup master";
    impl->groups.push_back(impl->master);
    impl->initialized = true;
    DspDescription outputDescription;
    snprintf(outputDescription.name, sizeof(outputDescription.name), "%s", "Output");
    if (createDSP(&outputDescription, &impl->outputUnit) == kOk)
        impl->outputUnit->impl->isOutputUnit = true;
    impl->output = std::move(output);
    impl->output->Start();
    return kOk;
}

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
    for (Channel* channel : impl->channels)
        if (channel->impl->live)
        {
            impl->DetachChannel(channel);
            channel->impl->live = false;
        }
    impl->ended.clear();
    impl->playing.clear();
    while (!impl->sounds.empty())
        impl->ReleaseSound(impl->sounds.back());
    while (!impl->dsps.empty())
        impl->ReleaseDsp(impl->dsps.back());
    for (ChannelGroup* group : impl->groups)
    {
        delete group->impl;
        delete group;
    }
    impl->groups.clear();
    impl->master = nullptr;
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

Result System::update()
{
    if (impl == nullptr)
        return kErrInvalidHandle;
    std::vector<Channel*> ended;
    {
        Lock guard(impl->lock);
        if (!impl->initialized)
            return kErrInitialization;
        ended.swap(impl->ended);
        for (Channel* channel : ended)
            impl->DetachChannel(channel);
        for (Sound* sound : impl->sounds)
            if (sound->impl->openState == 1)
                sound->impl->openState = sound->impl->openResult == kOk ? 0 : 2;
    }
    // Callbacks run without the lock held by this frame's mixing; they may call the kit.
    for (Channel* channel : ended)
    {
        Lock guard(impl->lock);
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
    for (Channel* channel : impl->channels)
        if (channel->impl->live && !channel->impl->ended)
            ++live;
    *count = live;
    return kOk;
}

Result System::Impl::ReadFileBytes(const char* name, CreateSoundInfo* info, std::vector<uint8_t>& bytes)
{
    const unsigned offset = info != nullptr ? info->fileOffset : 0;
    const unsigned wanted = info != nullptr ? info->length : 0;
    FileOpenCallback open = fileOpen;
    FileCloseCallback closeFile = fileClose;
    FileReadCallback read = fileRead;
    FileSeekCallback seek = fileSeek;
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
            const unsigned count = wanted != 0 ? std::min(wanted, size - offset) : size - offset;
            if (seek != nullptr)
                result = seek(handle, offset, userData);
            if (result == kOk)
            {
                bytes.resize(count);
                unsigned got = 0;
                result = count == 0 ? kOk : read(handle, bytes.data(), count, &got, userData);
                if (result == kErrFileEof || (result == kOk && got < count))
                {
                    bytes.resize(got);
                    result = kOk;
                }
            }
        }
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
        bytes.resize(count);
        if (fseek(file, static_cast<long>(offset), SEEK_SET) != 0 || fread(bytes.data(), 1, count, file) != count)
            result = kErrFileBad;
    }
    fclose(file);
    return result;
}

Result System::Impl::CreateSoundInternal(const char* nameOrData, unsigned mode, CreateSoundInfo* info, Sound** out)
{
    if (out == nullptr)
        return kErrInvalidParam;
    *out = nullptr;
    if (!initialized)
        return kErrInitialization;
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
        sound->lengthFrames = info->length / frameBytes;
        sound->userRead = info->pcmReadCallback;
        sound->userSetPos = info->pcmSetPosCallback;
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
            if (info == nullptr || info->length == 0)
                return kErrInvalidParam;
            bytes.assign(reinterpret_cast<const uint8_t*>(nameOrData), reinterpret_cast<const uint8_t*>(nameOrData) + info->length);
        }
        else
        {
            Result result = ReadFileBytes(nameOrData, info, bytes);
            if (result != kOk)
                return result;
        }
        const int hint = info != nullptr ? info->suggestedSoundType : kSoundTypeUnknown;
        if (hint != kSoundTypeUnknown && hint != kSoundTypeWav && hint != kSoundTypeOggVorbis && hint != kSoundTypeBank)
            return kErrFormat;
        std::vector<SoundBankEntry> entries;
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
                std::vector<uint8_t> subBytes(bytes.begin() + static_cast<std::ptrdiff_t>(entry.offset), bytes.begin() + static_cast<std::ptrdiff_t>(entry.offset + entry.size));
                const Result result = DecodeInto(*sub, subBytes, kSoundTypeUnknown);
                if (result != kOk)
                    return result;
                made.push_back(std::move(sub));
            }
            Sound* bank = Adopt(std::move(sound));
            for (std::unique_ptr<Sound::Impl>& sub : made)
            {
                sub->parent = bank;
                bank->impl->subSounds.push_back(Adopt(std::move(sub)));
            }
            *out = bank;
            return kOk;
        }
        if (hint == kSoundTypeBank)
            return kErrFormat;
        const Result result = DecodeInto(*sound, bytes, hint);
        if (result != kOk)
            return result;
    }
    *out = Adopt(std::move(sound));
    return kOk;
}

Sound* System::Impl::Adopt(std::unique_ptr<Sound::Impl> sound)
{
    sound->loopStart = 0;
    sound->loopEnd = sound->lengthFrames;
    Sound* made = new Sound();
    made->impl = sound.release();
    made->impl->self = made;
    sounds.push_back(made);
    return made;
}

Result System::Impl::DecodeInto(Sound::Impl& sound, std::vector<uint8_t>& bytes, int hint)
{
    Result result = kOk;
    std::unique_ptr<AudioStreamDecoder> decoder = OpenAudioDecoder(bytes.data(), bytes.size(), hint, &result);
    if (decoder == nullptr)
        return result;
    sound.type = decoder->soundType;
    sound.channels = decoder->channels;
    sound.bits = decoder->bitsPerSample;
    sound.format = decoder->bitsPerSample == 8 ? kFormatPcm8 : decoder->bitsPerSample == 24 ? kFormatPcm24
                                                           : decoder->bitsPerSample == 32   ? kFormatPcmFloat
                                                                                            : kFormatPcm16;
    sound.frequency = static_cast<float>(decoder->frequency);
    if (sound.stream)
    {
        sound.lengthFrames = decoder->lengthFrames;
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
    sound.lengthFrames = static_cast<unsigned>(sound.pcm.size() / sound.channels);
    return kOk;
}

Result System::createSound(const char* nameOrData, unsigned mode, CreateSoundInfo* info, Sound** sound)
{
    KIT_OBJECT_ENTRY();
    const Result result = impl->CreateSoundInternal(nameOrData, mode, info, sound);
    if ((mode & kModeNonBlocking) == 0 || sound == nullptr || !impl->initialized)
        return result;
    // A non-blocking open answers at once; its outcome shows in the open state after the
    // next update.
    if (result != kOk)
    {
        Sound* failed = new Sound();
        failed->impl = new Sound::Impl();
        failed->impl->system = this;
        failed->impl->self = failed;
        failed->impl->mode = mode;
        failed->impl->openResult = result;
        impl->sounds.push_back(failed);
        *sound = failed;
    }
    (*sound)->impl->openState = 1;
    return kOk;
}

Result System::createStream(const char* nameOrData, unsigned mode, CreateSoundInfo* info, Sound** sound)
{
    KIT_OBJECT_ENTRY();
    return impl->CreateSoundInternal(nameOrData, mode | kModeCreateStream, info, sound);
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
    made->impl->description.name[sizeof(made->impl->description.name) - 1] = 0;
    made->impl->parameterCount = std::clamp(description->numParameters, 0, kMaxDspParameters);
    made->impl->state.instance = made;
    made->impl->chainIn.impl->system = this;
    made->impl->chainIn.impl->output = made;
    made->impl->userData = description->userData;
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
    auto unitImpl = std::make_unique<DSP::Impl>();
    unitImpl->unit = CreateBuiltInUnit(type, unitImpl->parameters, &unitImpl->parameterCount);
    if (unitImpl->unit == nullptr)
        return kErrUnsupported;
    const char* names[] = {"", "", "", "Lowpass", "", "Highpass", "Echo", "", "Distortion", "", "", "", "Chorus", "", "", "", "", "SFX Reverb"};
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
            s.decoder->Seek(0);
            s.decodePosition = 0;
            s.windowFrames = 0;
            s.windowStart = 0;
        }
        else if (s.stream && s.userSetPos != nullptr)
        {
            s.userSetPos(sound, 0, 0, kTimeUnitPcm);
            s.decodePosition = 0;
            s.windowFrames = 0;
            s.windowStart = 0;
        }
    }
    else
    {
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
    impl->RemoveDsp(dsp);
    const Result result = impl->PlayOn(nullptr, dsp, paused, channel);
    // A generator played again starts from a clean state.
    if (result == kOk && dsp->impl->description.reset != nullptr)
        dsp->impl->description.reset(&dsp->impl->state);
    return result;
}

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
    ended.erase(std::remove(ended.begin(), ended.end(), channel), ended.end());
    // Reused oldest first, so a stale pointer meets a new channel as late as possible.
    freeChannels.push_back(channel);
}

void System::Impl::EndChannel(Channel* channel)
{
    if (channel->impl->ended)
        return;
    channel->impl->ended = true;
    ended.push_back(channel);
}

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
    dsp->impl->chainIn.impl->mix = 1;
    auto& list = group->impl->dsps;
    list.erase(std::remove(list.begin(), list.end(), dsp), list.end());
    dsp->impl->group = nullptr;
}

void System::Impl::ReleaseDsp(DSP* dsp)
{
    RemoveDsp(dsp);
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
        channel->impl->dsp = nullptr;
        EndChannel(channel);
    }
    if (dsp->impl->description.release != nullptr)
        dsp->impl->description.release(&dsp->impl->state);
    dsps.erase(std::remove(dsps.begin(), dsps.end(), dsp), dsps.end());
    delete dsp->impl;
    delete dsp;
}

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
    if (*group == nullptr)
        return -2;
    const auto& chain = (*group)->impl->dsps;
    if (d.headOf != nullptr)
        return -1;
    if (d.tailOf != nullptr)
        return static_cast<int>(chain.size());
    return static_cast<int>(std::find(chain.begin(), chain.end(), dsp) - chain.begin());
}

DSP* System::Impl::ChainInput(DSP* dsp)
{
    if (dsp->impl->isOutputUnit)
        return master != nullptr ? GroupUnit(master, true) : nullptr;
    ChannelGroup* group = nullptr;
    const int at = ChainPosition(dsp, &group);
    if (group == nullptr || dsp->impl->tailOf != nullptr)
        return nullptr;
    const auto& chain = group->impl->dsps;
    return at + 1 < static_cast<int>(chain.size()) ? chain[static_cast<size_t>(at + 1)] : GroupUnit(group, false);
}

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
    for (DSP* dsp : g.dsps)
    {
        DisconnectAdded(dsp, true, true);
        dsp->impl->group = nullptr;
    }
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

// ---- Mixing ----

bool System::Impl::SampleFrame(Sound::Impl& s, unsigned frame, float* out)
{
    if (frame >= s.lengthFrames && !(s.stream && s.lengthFrames == 0))
        return false;
    if (!s.stream)
    {
        memcpy(out, &s.pcm[static_cast<size_t>(frame) * s.channels], sizeof(float) * s.channels);
        return true;
    }
    if (frame < s.windowStart || frame >= s.windowStart + s.windowFrames)
    {
        // Refill the window from the frame on, seeking when it is not next in line.
        if (frame != s.decodePosition)
        {
            const bool seeked = s.decoder != nullptr ? s.decoder->Seek(frame) : (s.userSetPos != nullptr && s.userSetPos(s.self, 0, frame, kTimeUnitPcm) == kOk);
            if (!seeked)
                return false;
            s.decodePosition = frame;
        }
        s.window.resize(static_cast<size_t>(kStreamWindowFrames) * s.channels);
        unsigned got = 0;
        if (s.decoder != nullptr)
            got = s.decoder->Read(s.window.data(), kStreamWindowFrames);
        else if (s.userRead != nullptr)
        {
            const int bytes = FormatBytes(s.userFormat);
            s.userBytes.resize(static_cast<size_t>(kStreamWindowFrames) * s.channels * bytes);
            if (s.userRead(s.self, s.userBytes.data(), static_cast<unsigned>(s.userBytes.size())) == kOk)
            {
                got = kStreamWindowFrames;
                for (size_t i = 0; i < s.window.size(); ++i)
                    s.window[i] = SampleToFloat(s.userBytes.data() + i * bytes, s.userFormat);
            }
        }
        s.windowStart = frame;
        s.windowFrames = got;
        s.decodePosition = frame + got;
        if (got == 0)
            return false;
    }
    memcpy(out, &s.window[static_cast<size_t>(frame - s.windowStart) * s.channels], sizeof(float) * s.channels);
    return true;
}

// Reads the generator at its own rate and interpolates its frames linearly to the mixer's.
static void ResampleGenerator(Channel::Impl& c, DSP::Impl& d, float* out, unsigned frames, double step)
{
    std::vector<float>& buffered = c.generatorFrames;
    if (buffered.empty())
        buffered.assign(kOutputChannels, 0.0f);
    const double end = c.generatorPhase + frames * step;
    const size_t needed = static_cast<size_t>(std::floor(end)) + 2;
    const size_t have = buffered.size() / kOutputChannels;
    if (have < needed)
    {
        const unsigned more = static_cast<unsigned>(needed - have);
        std::vector<float> in(static_cast<size_t>(more) * kOutputChannels, 0.0f);
        std::vector<float> read(in.size(), 0.0f);
        d.description.read(&d.state, in.data(), read.data(), more, kOutputChannels, kOutputChannels);
        buffered.insert(buffered.end(), read.begin(), read.end());
    }
    for (unsigned i = 0; i < frames; ++i)
    {
        const double p = c.generatorPhase + i * step;
        const size_t k = static_cast<size_t>(p);
        const float t = static_cast<float>(p - static_cast<double>(k));
        for (int ch = 0; ch < kOutputChannels; ++ch)
        {
            const float a = buffered[k * kOutputChannels + ch];
            const float b = buffered[(k + 1) * kOutputChannels + ch];
            out[i * kOutputChannels + ch] = a + (b - a) * t;
        }
    }
    const size_t passed = static_cast<size_t>(end);
    buffered.erase(buffered.begin(), buffered.begin() + static_cast<std::ptrdiff_t>(passed * kOutputChannels));
    c.generatorPhase = end - static_cast<double>(passed);
}

// Frames of decoded samples that need no wrap, no end and no stream window, interpolated and
// summed exactly as the per-frame loop of RenderChannel would; answers the position after them.
template<int Channels, bool Send>
__attribute__((noinline)) static double MixDecodedRun(const float* pcm, double position, double step, unsigned count, float* __restrict dest, float left, float right,
    float* __restrict send, float sendLeft, float sendRight)
{
    unsigned i = 0;
#if defined(__SSE2__)
    if constexpr (Channels == 1 && !Send)
    {
        // Four frames a step, each with the same operations as one frame below.
        const __m128 sides = _mm_setr_ps(left, right, left, right);
        const auto pair = [pcm](int index) { return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i_u*>(pcm + index))); };
        for (; i + 4 <= count; i += 4)
        {
            const double p0 = position, p1 = p0 + step, p2 = p1 + step, p3 = p2 + step;
            position = p3 + step;
            const __m128d low = _mm_setr_pd(p0, p1), high = _mm_setr_pd(p2, p3);
            const __m128i lowIndex = _mm_cvttpd_epi32(low), highIndex = _mm_cvttpd_epi32(high);
            const __m128 frac = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(low, _mm_cvtepi32_pd(lowIndex))),
                _mm_cvtpd_ps(_mm_sub_pd(high, _mm_cvtepi32_pd(highIndex))));
            const __m128 ab01 = _mm_unpacklo_ps(pair(_mm_cvtsi128_si32(lowIndex)), pair(_mm_cvtsi128_si32(_mm_shuffle_epi32(lowIndex, 1))));
            const __m128 ab23 = _mm_unpacklo_ps(pair(_mm_cvtsi128_si32(highIndex)), pair(_mm_cvtsi128_si32(_mm_shuffle_epi32(highIndex, 1))));
            const __m128 a = _mm_movelh_ps(ab01, ab23);
            const __m128 b = _mm_movehl_ps(ab23, ab01);
            const __m128 l = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), frac));
            float* out = dest + static_cast<size_t>(i) * 2;
            _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), _mm_mul_ps(_mm_unpacklo_ps(l, l), sides)));
            _mm_storeu_ps(out + 4, _mm_add_ps(_mm_loadu_ps(out + 4), _mm_mul_ps(_mm_unpackhi_ps(l, l), sides)));
        }
    }
#endif
    for (; i < count; ++i)
    {
        const unsigned index = static_cast<unsigned>(position);
        const float frac = static_cast<float>(position - index);
        const float* frame = pcm + static_cast<size_t>(index) * Channels;
        const float l = frame[0] + (frame[Channels] - frame[0]) * frac;
        const float r = Channels == 1 ? l : frame[1] + (frame[Channels + 1] - frame[1]) * frac;
        dest[i * 2] += l * left;
        dest[i * 2 + 1] += r * right;
        if constexpr (Send)
        {
            send[i * 2] += l * sendLeft;
            send[i * 2 + 1] += r * sendRight;
        }
        position += step;
    }
    return position;
}

void System::Impl::RenderChannel(Channel* channel, float* dest, unsigned frames, float pitch)
{
    Channel::Impl& c = *channel->impl;
    if (!c.live || c.ended || c.paused)
        return;
    unsigned first = 0;
    if (c.startClock > clock)
    {
        if (c.startClock >= clock + frames)
            return;
        first = static_cast<unsigned>(c.startClock - clock);
    }
    unsigned last = frames;
    if (c.endClock != 0 && c.endClock <= clock + frames)
    {
        last = c.endClock > clock ? static_cast<unsigned>(c.endClock - clock) : 0;
        EndChannel(channel);
    }

    float gain = c.mute ? 0.0f : c.volume;
    float pan = c.pan;
    if (c.mode & kMode3D)
    {
        const Vector offset {c.position3D.x - listenerPosition.x, c.position3D.y - listenerPosition.y, c.position3D.z - listenerPosition.z};
        const float distance = Length(offset) / distanceFactor;
        float distanceGain;
        if (rolloffCallback != nullptr)
            distanceGain = rolloffCallback(channel, distance);
        else
            distanceGain = distance <= c.minDistance ? 1.0f : c.minDistance / (c.minDistance + rolloffScale * (distance - c.minDistance));
        distanceGain = std::isfinite(distanceGain) ? std::clamp(distanceGain, 0.0f, 1.0f) : 1.0f;
        // The listener's right is up x forward (left-handed space).
        const Vector& f = listenerForward;
        const Vector& u = listenerUp;
        const Vector right {u.y * f.z - u.z * f.y, u.z * f.x - u.x * f.z, u.x * f.y - u.y * f.x};
        const float length = Length(offset);
        const float rightLength = Length(right);
        float pan3D = 0;
        if (length > 1e-6f && rightLength > 1e-6f)
            pan3D = (offset.x * right.x + offset.y * right.y + offset.z * right.z) / (length * rightLength);
        pan3D *= 1.0f - std::clamp(c.spread, 0.0f, 360.0f) / 360.0f;
        const float level = std::clamp(c.panLevel3D, 0.0f, 1.0f);
        gain *= 1.0f + level * (distanceGain - 1.0f);
        gain *= ConeGain(c, offset);
        pan = (1.0f - level) * pan + level * pan3D;
    }
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Reverb send, before the dry level: the send follows the channel's own gain and pan.
    float* send = nullptr;
    float sendLevel = 0;
    if (reverbs[c.reverb.instance] != nullptr && c.reverb.room > -10000 && !c.isVirtual)
    {
        std::vector<float>& sends = reverbSends[c.reverb.instance];
        if (sends.size() == static_cast<size_t>(frames) * kOutputChannels)
        {
            send = sends.data();
            sendLevel = std::pow(10.0f, static_cast<float>(std::min(c.reverb.room, 0)) / 2000.0f);
        }
    }
    const float sendLeft = gain * std::min(1.0f, 1.0f - pan) * sendLevel;
    const float sendRight = gain * std::min(1.0f, 1.0f + pan) * sendLevel;
    if (c.reverb.direct != 0)
        gain *= c.reverb.direct <= -10000 ? 0.0f : std::pow(10.0f, static_cast<float>(std::min(c.reverb.direct, 0)) / 2000.0f);
    const float left = gain * std::min(1.0f, 1.0f - pan);
    const float right = gain * std::min(1.0f, 1.0f + pan);

    if (c.dsp != nullptr)
    {
        // A DSP played as a generator: its read callback fills the channel.
        DSP::Impl& d = *c.dsp->impl;
        if (d.description.read == nullptr || c.isVirtual)
            return;
        std::vector<float> out(static_cast<size_t>(frames) * kOutputChannels, 0.0f);
        const double step = static_cast<double>(c.frequency) / sampleRate;
        if (std::fabs(step - 1.0) < 1e-9 || !(step > 0))
        {
            std::vector<float> in(out.size(), 0.0f);
            d.description.read(&d.state, in.data(), out.data(), frames, kOutputChannels, kOutputChannels);
        }
        else
            ResampleGenerator(c, d, out.data(), frames, step);
        for (unsigned i = first; i < last; ++i)
        {
            dest[i * 2] += out[i * 2] * left;
            dest[i * 2 + 1] += out[i * 2 + 1] * right;
            if (send != nullptr)
            {
                send[i * 2] += out[i * 2] * sendLeft;
                send[i * 2 + 1] += out[i * 2 + 1] * sendRight;
            }
        }
        return;
    }
    if (c.sound == nullptr)
        return;
    Sound::Impl& s = *c.sound->impl;
    const double step = static_cast<double>(c.frequency) * pitch / sampleRate;
    const bool loop = (c.mode & kModeLoopNormal) && !(c.mode & kModeLoopOff) && c.loopCount != 0 && s.loopEnd > s.loopStart;
    const unsigned end = loop ? s.loopEnd : s.lengthFrames;
    float a[kMaxSoundChannels];
    float b[kMaxSoundChannels];
    // Decoded mono or stereo samples read forward take the straight loop while the next frame
    // lies before the end; the margin of one step covers the rounding of the summed steps. Its
    // frame indices fit 32-bit integers.
    const bool straight = !s.stream && !c.isVirtual && (s.channels == 1 || s.channels == 2) && step > 1e-3 && step < 1e6 && s.lengthFrames < (1u << 31);
    const unsigned limit = std::min(end, s.lengthFrames);
    for (unsigned i = first; i < last; ++i)
    {
        if (straight && c.position >= 0 && c.position + 1 < limit)
        {
            const double room = (static_cast<double>(limit) - 1 - c.position) / step;
            const unsigned run = static_cast<unsigned>(std::min(room, static_cast<double>(last - i)));
            if (run > 1)
            {
                const unsigned count = run - 1;
                float* at = dest + static_cast<size_t>(i) * 2;
                float* sendAt = send != nullptr ? send + static_cast<size_t>(i) * 2 : nullptr;
                const float* pcm = s.pcm.data();
                if (s.channels == 1)
                    c.position = send != nullptr ? MixDecodedRun<1, true>(pcm, c.position, step, count, at, left, right, sendAt, sendLeft, sendRight)
                                                 : MixDecodedRun<1, false>(pcm, c.position, step, count, at, left, right, sendAt, sendLeft, sendRight);
                else
                    c.position = send != nullptr ? MixDecodedRun<2, true>(pcm, c.position, step, count, at, left, right, sendAt, sendLeft, sendRight)
                                                 : MixDecodedRun<2, false>(pcm, c.position, step, count, at, left, right, sendAt, sendLeft, sendRight);
                i += count;
                if (i >= last)
                    break;
            }
        }
        if (c.position < 0)
        {
            if (!loop)
            {
                EndChannel(channel);
                return;
            }
            c.position += end - s.loopStart;
        }
        unsigned index = static_cast<unsigned>(c.position);
        if (index >= end && !(s.stream && s.lengthFrames == 0))
        {
            if (!loop)
            {
                EndChannel(channel);
                return;
            }
            c.position = s.loopStart + std::fmod(c.position - end, static_cast<double>(end - s.loopStart));
            if (c.loopCount > 0)
                --c.loopCount;
            index = static_cast<unsigned>(c.position);
        }
        unsigned next = index + 1;
        if (next >= end && loop)
            next = s.loopStart;
        if (!s.stream && index < s.lengthFrames)
        {
            // Decoded samples: read in place.
            const float* frame = &s.pcm[static_cast<size_t>(index) * s.channels];
            const float* following = next < s.lengthFrames ? &s.pcm[static_cast<size_t>(next) * s.channels] : frame;
            a[0] = frame[0];
            b[0] = following[0];
            if (s.channels > 1)
            {
                a[1] = frame[1];
                b[1] = following[1];
            }
        }
        else
        {
            if (!SampleFrame(s, index, a))
            {
                EndChannel(channel);
                return;
            }
            if (!SampleFrame(s, next, b))
                memcpy(b, a, sizeof(float) * s.channels);
        }
        const float frac = static_cast<float>(c.position - index);
        if (!c.isVirtual)
        {
            float l, r;
            if (s.channels == 1)
                l = r = a[0] + (b[0] - a[0]) * frac;
            else
            {
                l = a[0] + (b[0] - a[0]) * frac;
                r = a[1] + (b[1] - a[1]) * frac;
            }
            dest[i * 2] += l * left;
            dest[i * 2 + 1] += r * right;
            if (send != nullptr)
            {
                send[i * 2] += l * sendLeft;
                send[i * 2 + 1] += r * sendRight;
            }
        }
        c.position += step;
    }
}

// dest += from * gain over distinct buffers, in a loop the compiler can vectorize.
static void AddScaled(float* __restrict dest, const float* __restrict from, float gain, size_t samples)
{
    for (size_t i = 0; i < samples; ++i)
        dest[i] += from[i] * gain;
}

// A unit's input: what the chain brings, scaled by its connection, plus the added connections.
static void TakeInputs(DSP::Impl& d, std::vector<float>& buffer)
{
    const float mix = d.chainIn.impl->mix;
    if (mix != 1.0f)
        for (float& sample : buffer)
            sample *= mix;
    for (DSPConnection* connection : d.addedIn)
    {
        const std::vector<float>& from = connection->impl->input->impl->lastOutput;
        const float addedMix = connection->impl->mix;
        if (from.size() != buffer.size())
            continue;
        if (&from == &buffer)
            for (float& sample : buffer)
                sample += sample * addedMix;
        else
            AddScaled(buffer.data(), from.data(), addedMix, buffer.size());
    }
}

void System::Impl::RenderGroup(ChannelGroup* group, float* dest, unsigned frames, float parentPitch, bool parentPaused)
{
    ChannelGroup::Impl& g = *group->impl;
    // An inactive head stops the whole tree: nothing in it is mixed or advanced.
    if (g.head != nullptr && !g.head->impl->active)
        return;
    const size_t samples = static_cast<size_t>(frames) * kOutputChannels;
    g.buffer.assign(samples, 0.0f);
    const float pitch = parentPitch * g.pitch;
    const bool paused = parentPaused || g.paused;
    if (!paused)
    {
        // Rendering may end channels; the list itself changes only at update.
        for (size_t i = 0; i < g.channels.size(); ++i)
        {
            DSP* attached = g.channels[i]->impl->attached;
            if (attached == nullptr || attached->impl->bypass || !attached->impl->active)
            {
                RenderChannel(g.channels[i], g.buffer.data(), frames, pitch);
                continue;
            }
            // The channel's own unit processes its signal alone.
            DSP::Impl& d = *attached->impl;
            channelIn.assign(samples, 0.0f);
            channelOut.assign(samples, 0.0f);
            RenderChannel(g.channels[i], channelIn.data(), frames, pitch);
            if (d.unit != nullptr)
                d.unit->Process(channelIn.data(), channelOut.data(), frames, kOutputChannels, sampleRate, d.parameters);
            else if (d.description.read != nullptr)
                d.description.read(&d.state, channelIn.data(), channelOut.data(), frames, kOutputChannels, kOutputChannels);
            else
                channelOut = channelIn;
            AddScaled(g.buffer.data(), channelOut.data(), 1.0f, samples);
        }
    }
    for (ChannelGroup* child : g.children)
        RenderGroup(child, g.buffer.data(), frames, pitch, paused);
    if (group == master)
    {
        // Every channel has sent by now: the global reverbs can run before the master chain.
        ProcessReverbs(frames);
        if (g.tail != nullptr && !g.tail->impl->addedIn.empty())
            TakeInputs(*g.tail->impl, g.buffer);
    }
    if (g.tail != nullptr && !g.tail->impl->addedOut.empty())
        g.tail->impl->lastOutput = g.buffer;
    // The chain runs from its tail to its head, the unit nearest the output last.
    for (size_t i = g.dsps.size(); i-- > 0;)
    {
        DSP::Impl& d = *g.dsps[i]->impl;
        TakeInputs(d, g.buffer);
        if (!d.bypass && d.active && (d.unit != nullptr || d.description.read != nullptr))
        {
            // A built-in unit writes every sample; a plugin's read starts from silence.
            if (d.unit != nullptr)
                g.scratch.resize(samples);
            else
                g.scratch.assign(samples, 0.0f);
            if (d.unit != nullptr)
                d.unit->Process(g.buffer.data(), g.scratch.data(), frames, kOutputChannels, sampleRate, d.parameters);
            else
                d.description.read(&d.state, g.buffer.data(), g.scratch.data(), frames, kOutputChannels, kOutputChannels);
            g.buffer.swap(g.scratch);
        }
        if (!d.addedOut.empty())
            d.lastOutput = g.buffer;
    }
    if (g.head != nullptr)
        TakeInputs(*g.head->impl, g.buffer);
    const float gain = g.mute ? 0.0f : g.volume;
    AddScaled(dest, g.buffer.data(), gain, samples);
}

void System::Impl::ProcessReverbs(unsigned frames)
{
    const size_t samples = static_cast<size_t>(frames) * kOutputChannels;
    for (int i = 0; i < kReverbInstances; ++i)
    {
        DSP* reverb = reverbs[i];
        if (reverb == nullptr)
            continue;
        DSP::Impl& d = *reverb->impl;
        std::vector<float>& sends = reverbSends[i];
        sends.resize(samples, 0.0f);
        d.lastOutput.assign(samples, 0.0f);
        if (!d.active)
            continue;
        if (d.bypass)
            d.lastOutput = sends;
        else
            d.unit->Process(sends.data(), d.lastOutput.data(), frames, kOutputChannels, sampleRate, d.parameters);
    }
    reverbsProcessed = true;
}

void System::Impl::MixBlock(float* out, unsigned frames)
{
    if (!initialized || master == nullptr)
    {
        std::fill(out, out + static_cast<size_t>(frames) * kOutputChannels, 0.0f);
        return;
    }
    // Only the most important channels are mixed; the rest run on silently (virtual).
    playing.clear();
    for (Channel* channel : channels)
        if (channel->impl->live && !channel->impl->ended && !channel->impl->paused)
            playing.push_back(channel);
    std::stable_sort(playing.begin(), playing.end(), [](Channel* a, Channel* b) { return a->impl->priority < b->impl->priority; });
    for (size_t i = 0; i < playing.size(); ++i)
        playing[i]->impl->isVirtual = static_cast<int>(i) >= softwareChannels;

    const size_t samples = static_cast<size_t>(frames) * kOutputChannels;
    for (int i = 0; i < kReverbInstances; ++i)
        if (reverbs[i] != nullptr)
            reverbSends[i].assign(samples, 0.0f);
        else
            reverbSends[i].clear();
    reverbsProcessed = false;
    std::fill(out, out + samples, 0.0f);
    RenderGroup(master, out, frames, 1.0f, false);
    if (!reverbsProcessed)
        for (DSP* reverb : reverbs)
            if (reverb != nullptr)
                reverb->impl->lastOutput.assign(samples, 0.0f);
    // The output unit: the master group's output through its connection, plus what else
    // feeds it (the global reverbs not routed into the master group).
    if (outputUnit != nullptr)
    {
        std::vector<float>& mixed = outputUnit->impl->lastOutput;
        mixed.assign(out, out + samples);
        TakeInputs(*outputUnit->impl, mixed);
        std::copy(mixed.begin(), mixed.end(), out);
    }
    clock += frames;
}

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
    case kTimeUnitMs: *length = static_cast<unsigned>(static_cast<uint64_t>(impl->lengthFrames) * 1000 / std::max(1.0f, impl->frequency)); return kOk;
    case kTimeUnitPcm: *length = impl->lengthFrames; return kOk;
    case kTimeUnitPcmBytes: *length = impl->lengthFrames * impl->channels * (impl->bits / 8); return kOk;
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
    impl->mode = (impl->mode & ~changeable) | (mode & changeable);
    return kOk;
}

Result Sound::getMode(unsigned* mode)
{
    KIT_OBJECT_ENTRY();
    if (mode == nullptr)
        return kErrInvalidParam;
    *mode = impl->mode;
    return kOk;
}

Result Sound::setLoopPoints(unsigned start, unsigned startUnit, unsigned end, unsigned endUnit)
{
    KIT_OBJECT_ENTRY();
    if (startUnit != kTimeUnitPcm || endUnit != kTimeUnitPcm)
        return kErrUnsupported;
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
    if (count == nullptr)
        return kErrInvalidParam;
    *count = static_cast<int>(impl->subSounds.size());
    return kOk;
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
    if (userData == nullptr)
        return kErrInvalidParam;
    *userData = impl->userData;
    return kOk;
}

Result Sound::getSystemObject(System** system)
{
    KIT_OBJECT_ENTRY();
    if (system == nullptr)
        return kErrInvalidParam;
    *system = impl->system;
    return kOk;
}

// ---- Channel ----

Result Channel::stop()
{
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
    KIT_CHANNEL_ENTRY();
    impl->paused = paused;
    return kOk;
}

Result Channel::getPaused(bool* paused)
{
    KIT_CHANNEL_ENTRY();
    if (paused == nullptr)
        return kErrInvalidParam;
    *paused = impl->paused;
    return kOk;
}

Result Channel::setVolume(float volume)
{
    KIT_CHANNEL_ENTRY();
    if (!IsFinite(volume))
        return kErrInvalidFloat;
    impl->volume = std::clamp(volume, 0.0f, 1.0f);
    return kOk;
}

Result Channel::getVolume(float* volume)
{
    KIT_CHANNEL_ENTRY();
    if (volume == nullptr)
        return kErrInvalidParam;
    *volume = impl->volume;
    return kOk;
}

Result Channel::setFrequency(float frequency)
{
    KIT_CHANNEL_ENTRY();
    if (!IsFinite(frequency))
        return kErrInvalidFloat;
    impl->frequency = frequency;
    return kOk;
}

Result Channel::getFrequency(float* frequency)
{
    KIT_CHANNEL_ENTRY();
    if (frequency == nullptr)
        return kErrInvalidParam;
    *frequency = impl->frequency;
    return kOk;
}

Result Channel::setPan(float pan)
{
    KIT_CHANNEL_ENTRY();
    if (!IsFinite(pan))
        return kErrInvalidFloat;
    impl->pan = std::clamp(pan, -1.0f, 1.0f);
    return kOk;
}

Result Channel::getPan(float* pan)
{
    KIT_CHANNEL_ENTRY();
    if (pan == nullptr)
        return kErrInvalidParam;
    *pan = impl->pan;
    return kOk;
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
    if (mute == nullptr)
        return kErrInvalidParam;
    *mute = impl->mute;
    return kOk;
}

Result Channel::setPriority(int priority)
{
    KIT_CHANNEL_ENTRY();
    if (priority < 0 || priority > 256)
        return kErrInvalidParam;
    impl->priority = priority;
    return kOk;
}

Result Channel::getPriority(int* priority)
{
    KIT_CHANNEL_ENTRY();
    if (priority == nullptr)
        return kErrInvalidParam;
    *priority = impl->priority;
    return kOk;
}

Result Channel::setChannelGroup(ChannelGroup* group)
{
    KIT_CHANNEL_ENTRY();
    if (group == nullptr || group->impl == nullptr)
        return kErrInvalidHandle;
    System::Impl& system = *impl->system->impl;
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
    if (group == nullptr)
        return kErrInvalidParam;
    *group = impl->group;
    return kOk;
}

Result Channel::setPosition(unsigned position, unsigned timeUnit)
{
    KIT_CHANNEL_ENTRY();
    if (impl->sound == nullptr && impl->dsp != nullptr)
    {
        // A generator has no length of its own: the unit is told where to go, in output frames.
        DSP::Impl& d = *impl->dsp->impl;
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
    double frames;
    if (timeUnit == kTimeUnitPcm)
        frames = position;
    else if (timeUnit == kTimeUnitMs)
        frames = position * static_cast<double>(s.frequency) / 1000.0;
    else if (timeUnit == kTimeUnitPcmBytes)
        frames = position / static_cast<double>(std::max(1, s.channels * (s.bits / 8)));
    else
        return kErrInvalidParam;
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
    const double frames = std::max(0.0, impl->position);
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
    const unsigned changeable = kModeLoopOff | kModeLoopNormal | kMode2D | kMode3D | kModeSoftware | kModeHardware;
    impl->mode = (impl->mode & ~changeable) | (mode & changeable);
    if (mode & kModeLoopNormal)
        impl->mode &= ~kModeLoopOff;
    if (mode & kModeLoopOff)
        impl->mode &= ~kModeLoopNormal;
    if (mode & kMode2D)
        impl->mode &= ~kMode3D;
    return kOk;
}

Result Channel::getMode(unsigned* mode)
{
    KIT_CHANNEL_ENTRY();
    if (mode == nullptr)
        return kErrInvalidParam;
    *mode = impl->mode;
    return kOk;
}

Result Channel::setLoopCount(int count)
{
    KIT_CHANNEL_ENTRY();
    if (count < -1)
        return kErrInvalidParam;
    impl->loopCount = count;
    return kOk;
}

Result Channel::set3DAttributes(const Vector* position, const Vector* velocity)
{
    KIT_CHANNEL_ENTRY();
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
    if (orientation == nullptr)
        return kErrInvalidParam;
    *orientation = impl->coneOrientation;
    return kOk;
}

Result Channel::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    KIT_CHANNEL_ENTRY();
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
    if (high != nullptr)
        *high = static_cast<unsigned>(clock >> 32);
    if (low != nullptr)
        *low = static_cast<unsigned>(clock & 0xffffffffu);
    return kOk;
}

Result Channel::isPlaying(bool* playing)
{
    KIT_CHANNEL_ENTRY();
    if (playing == nullptr)
        return kErrInvalidParam;
    *playing = !impl->ended;
    return kOk;
}

Result Channel::addDSP(DSP* dsp)
{
    KIT_CHANNEL_ENTRY();
    if (dsp == nullptr || dsp->impl == nullptr || dsp->impl->system != impl->system || impl->attached != nullptr)
        return kErrInvalidParam;
    DSP::Impl& d = *dsp->impl;
    if (d.group != nullptr || d.playingOn != nullptr || d.attachedTo != nullptr || d.headOf != nullptr || d.tailOf != nullptr || d.reverbInstance >= 0)
        return kErrInvalidParam;
    impl->attached = dsp;
    d.attachedTo = this;
    if (d.description.reset != nullptr)
        d.description.reset(&d.state);
    return kOk;
}

Result Channel::setReverbProperties(const ReverbChannelProperties* properties)
{
    KIT_CHANNEL_ENTRY();
    if (properties == nullptr || properties->instance < 0 || properties->instance >= kReverbInstances)
        return kErrInvalidParam;
    impl->reverb = *properties;
    return kOk;
}

Result Channel::getReverbProperties(ReverbChannelProperties* properties)
{
    KIT_CHANNEL_ENTRY();
    if (properties == nullptr)
        return kErrInvalidParam;
    *properties = impl->reverb;
    return kOk;
}

Result Channel::isVirtual(bool* isVirtual)
{
    KIT_CHANNEL_ENTRY();
    if (isVirtual == nullptr)
        return kErrInvalidParam;
    *isVirtual = impl->isVirtual;
    return kOk;
}

Result Channel::getCurrentSound(Sound** sound)
{
    KIT_CHANNEL_ENTRY();
    if (sound == nullptr)
        return kErrInvalidParam;
    *sound = impl->sound;
    return kOk;
}

Result Channel::setCallback(ChannelCallback callback)
{
    KIT_CHANNEL_ENTRY();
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
    if (userData == nullptr)
        return kErrInvalidParam;
    *userData = impl->userData;
    return kOk;
}

// ---- ChannelGroup ----

Result ChannelGroup::release()
{
    KIT_OBJECT_ENTRY();
    System::Impl& system = *impl->system->impl;
    if (this == system.master)
        return kErrBadCommand;
    system.ReleaseGroup(this);
    return kOk;
}

Result ChannelGroup::addGroup(ChannelGroup* child)
{
    KIT_OBJECT_ENTRY();
    if (child == nullptr || child->impl == nullptr || child == this)
        return kErrInvalidParam;
    // A group may not become its own ancestor.
    for (ChannelGroup* up = impl->parent; up != nullptr; up = up->impl->parent)
        if (up == child)
            return kErrInvalidParam;
    if (child->impl->parent != nullptr)
    {
        auto& siblings = child->impl->parent->impl->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
    }
    child->impl->parent = this;
    impl->children.push_back(child);
    return kOk;
}

Result ChannelGroup::getParentGroup(ChannelGroup** parent)
{
    KIT_OBJECT_ENTRY();
    if (parent == nullptr)
        return kErrInvalidParam;
    *parent = impl->parent;
    return kOk;
}

Result ChannelGroup::getNumGroups(int* count)
{
    KIT_OBJECT_ENTRY();
    if (count == nullptr)
        return kErrInvalidParam;
    *count = static_cast<int>(impl->children.size());
    return kOk;
}

Result ChannelGroup::getGroup(int index, ChannelGroup** group)
{
    KIT_OBJECT_ENTRY();
    if (group == nullptr || index < 0 || index >= static_cast<int>(impl->children.size()))
        return kErrInvalidParam;
    *group = impl->children[static_cast<size_t>(index)];
    return kOk;
}

Result ChannelGroup::getName(char* name, int length)
{
    KIT_OBJECT_ENTRY();
    if (name == nullptr || length <= 0)
        return kErrInvalidParam;
    snprintf(name, static_cast<size_t>(length), "%s", impl->name.c_str());
    return kOk;
}

Result ChannelGroup::addDSP(DSP* dsp, int index)
{
    KIT_OBJECT_ENTRY();
    if (dsp == nullptr || dsp->impl == nullptr)
        return kErrInvalidHandle;
    if (dsp->impl->playingOn != nullptr || dsp->impl->attachedTo != nullptr || dsp->impl->headOf != nullptr || dsp->impl->tailOf != nullptr)
        return kErrBadCommand;
    impl->system->impl->RemoveDsp(dsp);
    const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(impl->dsps.size())));
    impl->dsps.insert(impl->dsps.begin() + static_cast<std::ptrdiff_t>(at), dsp);
    dsp->impl->group = this;
    if (dsp->impl->description.reset != nullptr)
        dsp->impl->description.reset(&dsp->impl->state);
    return kOk;
}

Result ChannelGroup::getDSPHead(DSP** head)
{
    KIT_OBJECT_ENTRY();
    if (head == nullptr)
        return kErrInvalidParam;
    *head = impl->system->impl->GroupUnit(this, true);
    return *head != nullptr ? kOk : kErrMemory;
}

Result ChannelGroup::getNumDSPs(int* count)
{
    KIT_OBJECT_ENTRY();
    if (count == nullptr)
        return kErrInvalidParam;
    *count = static_cast<int>(impl->dsps.size());
    return kOk;
}

Result ChannelGroup::getDSP(int index, DSP** dsp)
{
    KIT_OBJECT_ENTRY();
    if (dsp == nullptr || index < 0 || index >= static_cast<int>(impl->dsps.size()))
        return kErrInvalidParam;
    *dsp = impl->dsps[static_cast<size_t>(index)];
    return kOk;
}

Result ChannelGroup::setVolume(float volume)
{
    KIT_OBJECT_ENTRY();
    if (!IsFinite(volume))
        return kErrInvalidFloat;
    impl->volume = std::max(0.0f, volume);
    return kOk;
}

Result ChannelGroup::getVolume(float* volume)
{
    KIT_OBJECT_ENTRY();
    if (volume == nullptr)
        return kErrInvalidParam;
    *volume = impl->volume;
    return kOk;
}

Result ChannelGroup::setPitch(float pitch)
{
    KIT_OBJECT_ENTRY();
    if (!IsFinite(pitch))
        return kErrInvalidFloat;
    impl->pitch = pitch;
    return kOk;
}

Result ChannelGroup::getPitch(float* pitch)
{
    KIT_OBJECT_ENTRY();
    if (pitch == nullptr)
        return kErrInvalidParam;
    *pitch = impl->pitch;
    return kOk;
}

Result ChannelGroup::setMute(bool mute)
{
    KIT_OBJECT_ENTRY();
    impl->mute = mute;
    return kOk;
}

Result ChannelGroup::getMute(bool* mute)
{
    KIT_OBJECT_ENTRY();
    if (mute == nullptr)
        return kErrInvalidParam;
    *mute = impl->mute;
    return kOk;
}

Result ChannelGroup::setPaused(bool paused)
{
    KIT_OBJECT_ENTRY();
    impl->paused = paused;
    return kOk;
}

Result ChannelGroup::getPaused(bool* paused)
{
    KIT_OBJECT_ENTRY();
    if (paused == nullptr)
        return kErrInvalidParam;
    *paused = impl->paused;
    return kOk;
}

Result ChannelGroup::setAudibilityFactor(float factor)
{
    KIT_OBJECT_ENTRY();
    if (!IsFinite(factor))
        return kErrInvalidFloat;
    impl->audibility = factor;
    return kOk;
}

Result ChannelGroup::getAudibilityFactor(float* factor)
{
    KIT_OBJECT_ENTRY();
    if (factor == nullptr)
        return kErrInvalidParam;
    *factor = impl->audibility;
    return kOk;
}

Result ChannelGroup::getNumChannels(int* count)
{
    KIT_OBJECT_ENTRY();
    if (count == nullptr)
        return kErrInvalidParam;
    *count = static_cast<int>(impl->channels.size());
    return kOk;
}

Result ChannelGroup::setUserData(void* userData)
{
    KIT_OBJECT_ENTRY();
    impl->userData = userData;
    return kOk;
}

Result ChannelGroup::getUserData(void** userData)
{
    KIT_OBJECT_ENTRY();
    if (userData == nullptr)
        return kErrInvalidParam;
    *userData = impl->userData;
    return kOk;
}

// ---- DSP ----

Result DSP::release()
{
    KIT_OBJECT_ENTRY();
    impl->system->impl->ReleaseDsp(this);
    return kOk;
}

Result DSP::remove()
{
    KIT_OBJECT_ENTRY();
    impl->system->impl->RemoveDsp(this);
    return kOk;
}

Result DSP::setParameter(int index, float value)
{
    KIT_OBJECT_ENTRY();
    if (index < 0 || index >= impl->parameterCount)
        return kErrInvalidParam;
    if (!IsFinite(value))
        return kErrInvalidFloat;
    if (impl->description.setParameter != nullptr)
        return impl->description.setParameter(&impl->state, index, value);
    impl->parameters[index] = value;
    return kOk;
}

Result DSP::getParameter(int index, float* value)
{
    KIT_OBJECT_ENTRY();
    if (value == nullptr || index < 0 || index >= impl->parameterCount)
        return kErrInvalidParam;
    if (impl->description.getParameter != nullptr)
        return impl->description.getParameter(&impl->state, index, value);
    *value = impl->parameters[index];
    return kOk;
}

Result DSP::getNumParameters(int* count)
{
    KIT_OBJECT_ENTRY();
    if (count == nullptr)
        return kErrInvalidParam;
    *count = impl->parameterCount;
    return kOk;
}

Result DSP::setBypass(bool bypass)
{
    KIT_OBJECT_ENTRY();
    impl->bypass = bypass;
    return kOk;
}

Result DSP::getBypass(bool* bypass)
{
    KIT_OBJECT_ENTRY();
    if (bypass == nullptr)
        return kErrInvalidParam;
    *bypass = impl->bypass;
    return kOk;
}

Result DSP::setActive(bool active)
{
    KIT_OBJECT_ENTRY();
    impl->active = active;
    return kOk;
}

Result DSP::getActive(bool* active)
{
    KIT_OBJECT_ENTRY();
    if (active == nullptr)
        return kErrInvalidParam;
    *active = impl->active;
    return kOk;
}

Result DSP::getType(int* type)
{
    KIT_OBJECT_ENTRY();
    if (type == nullptr)
        return kErrInvalidParam;
    *type = impl->type;
    return kOk;
}

Result DSP::getInfo(char* name, unsigned* version, int* channels)
{
    KIT_OBJECT_ENTRY();
    if (name != nullptr)
        snprintf(name, 32, "%s", impl->description.name);
    if (version != nullptr)
        *version = kVersion;
    if (channels != nullptr)
        *channels = impl->description.channels;
    return kOk;
}

Result DSP::setUserData(void* userData)
{
    KIT_OBJECT_ENTRY();
    impl->userData = userData;
    impl->state.pluginData = userData;
    return kOk;
}

Result DSP::getUserData(void** userData)
{
    KIT_OBJECT_ENTRY();
    if (userData == nullptr)
        return kErrInvalidParam;
    *userData = impl->userData;
    return kOk;
}

Result DSP::getChannelGroup(ChannelGroup** group)
{
    KIT_OBJECT_ENTRY();
    if (group == nullptr)
        return kErrInvalidParam;
    *group = impl->group;
    return kOk;
}

Result DSP::getNumInputs(int* count)
{
    KIT_OBJECT_ENTRY();
    if (count == nullptr)
        return kErrInvalidParam;
    ChannelGroup* group = nullptr;
    impl->system->impl->ChainPosition(this, &group);
    if (impl->isOutputUnit)
        *count = 1 + static_cast<int>(impl->addedIn.size());
    else if (impl->tailOf != nullptr)
        *count = static_cast<int>(impl->addedIn.size());
    else
        *count = group == nullptr ? 0 : 1 + static_cast<int>(impl->addedIn.size());
    return kOk;
}

Result DSP::getInput(int index, DSP** input, DSPConnection** connection)
{
    KIT_OBJECT_ENTRY();
    DSP* found = nullptr;
    DSPConnection* link = nullptr;
    if (impl->tailOf != nullptr)
    {
        // A mix unit has no chain input; what was added to it comes first.
        if (index >= 0 && static_cast<size_t>(index) < impl->addedIn.size())
        {
            link = impl->addedIn[static_cast<size_t>(index)];
            found = link->impl->input;
        }
    }
    else if (index == 0)
    {
        found = impl->system->impl->ChainInput(this);
        link = &impl->chainIn;
    }
    else if (index > 0 && static_cast<size_t>(index) <= impl->addedIn.size() && impl->system->impl->ChainInput(this) != nullptr)
    {
        link = impl->addedIn[static_cast<size_t>(index - 1)];
        found = link->impl->input;
    }
    if (found == nullptr)
        return kErrInvalidParam;
    if (input != nullptr)
        *input = found;
    if (connection != nullptr)
        *connection = link;
    return kOk;
}

Result DSP::getNumOutputs(int* count)
{
    KIT_OBJECT_ENTRY();
    if (count == nullptr)
        return kErrInvalidParam;
    ChannelGroup* group = nullptr;
    impl->system->impl->ChainPosition(this, &group);
    if (impl->reverbInstance >= 0)
        *count = static_cast<int>(impl->addedOut.size());
    else
        *count = impl->system->impl->ChainOutput(this) == nullptr ? 0 : 1 + static_cast<int>(impl->addedOut.size());
    return kOk;
}

Result DSP::getOutput(int index, DSP** output, DSPConnection** connection)
{
    KIT_OBJECT_ENTRY();
    DSP* next = impl->system->impl->ChainOutput(this);
    DSP* found = nullptr;
    DSPConnection* link = nullptr;
    if (impl->reverbInstance >= 0)
    {
        // A global reverb has no chain: its outputs are its connections.
        if (index >= 0 && static_cast<size_t>(index) < impl->addedOut.size())
        {
            link = impl->addedOut[static_cast<size_t>(index)];
            found = link->impl->output;
        }
    }
    else if (next != nullptr && index == 0)
    {
        found = next;
        link = &next->impl->chainIn;
    }
    else if (next != nullptr && index > 0 && static_cast<size_t>(index) <= impl->addedOut.size())
    {
        link = impl->addedOut[static_cast<size_t>(index - 1)];
        found = link->impl->output;
    }
    if (found == nullptr)
        return kErrInvalidParam;
    if (output != nullptr)
        *output = found;
    if (connection != nullptr)
        *connection = link;
    return kOk;
}

Result DSP::addInput(DSP* input, DSPConnection** connection)
{
    KIT_OBJECT_ENTRY();
    if (input == nullptr || input->impl == nullptr || input == this)
        return kErrInvalidParam;
    System::Impl& system = *impl->system->impl;
    ChannelGroup* group = nullptr;
    ChannelGroup* inputGroup = nullptr;
    const int at = system.ChainPosition(this, &group);
    const int from = system.ChainPosition(input, &inputGroup);
    // Only from earlier in the same flow: the chain is processed in one pass. A global reverb
    // is ready before the master group's chain runs, so it may feed any unit of that flow or
    // the output unit.
    if (input->impl->reverbInstance >= 0)
    {
        const bool inMasterFlow = group != nullptr && group == system.master;
        if (!inMasterFlow && !impl->isOutputUnit)
            return kErrInvalidParam;
        for (DSPConnection* existing : impl->addedIn)
            if (existing->impl->input == input)
                return kErrInvalidParam;
    }
    else if (group == nullptr || group != inputGroup || from <= at || impl->tailOf != nullptr)
        return kErrInvalidParam;
    DSPConnection* made = new DSPConnection();
    made->impl = new DSPConnection::Impl();
    made->impl->system = impl->system;
    made->impl->input = input;
    made->impl->output = this;
    impl->addedIn.push_back(made);
    input->impl->addedOut.push_back(made);
    if (connection != nullptr)
        *connection = made;
    return kOk;
}

Result DSP::disconnectAll(bool inputs, bool outputs)
{
    KIT_OBJECT_ENTRY();
    impl->system->impl->DisconnectAdded(this, inputs, outputs);
    return kOk;
}

Result DSPConnection::setMix(float mix)
{
    KIT_OBJECT_ENTRY();
    if (!IsFinite(mix))
        return kErrInvalidFloat;
    impl->mix = mix;
    return kOk;
}

Result DSPConnection::getMix(float* mix)
{
    KIT_OBJECT_ENTRY();
    if (mix == nullptr)
        return kErrInvalidParam;
    *mix = impl->mix;
    return kOk;
}

Result DSPConnection::getInputUnit(DSP** input)
{
    KIT_OBJECT_ENTRY();
    if (input == nullptr)
        return kErrInvalidParam;
    *input = impl->input != nullptr ? impl->input : impl->system->impl->ChainInput(impl->output);
    return kOk;
}

Result DSPConnection::getOutputUnit(DSP** output)
{
    KIT_OBJECT_ENTRY();
    if (output == nullptr)
        return kErrInvalidParam;
    *output = impl->output;
    return kOk;
}
}
