#pragma once

// The audio kit's objects behind their handles, shared by its sources: the system and its
// mixing, sounds, channels, channel groups and DSP units each have a source of their own.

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

namespace plat::audiokit
{
inline constexpr int kOutputChannels = 2;
inline constexpr unsigned kVersion = 0x00044464;
inline constexpr unsigned kStreamWindowFrames = 4096;

inline bool IsFinite(float v)
{
    return std::isfinite(v);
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
    // The last frame of the window before this one: a channel slower than the output still
    // reads it after its successor refilled the window.
    std::vector<float> tail;
    unsigned tailIndex = 0xffffffffu;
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
    PlatformInitData platformData;
    // Autodetect resolves to the type the test or the player set, for the driver list too.
    int EffectiveOutputType() const;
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
    // Sounds are made without the lock: the mixer holds it while it runs callers' DSP callbacks,
    // and a callback may wait for a lock the creating thread holds (a loader's). They are
    // published here and join `sounds` at the next update, release or close. The file
    // callbacks and whether sounds are taken are kept here too, under the same small lock,
    // which is never held while waiting for the kit's.
    std::mutex madeLock;
    std::vector<Sound*> made;
    bool takingSounds = false;
    void AdoptMade();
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
    struct ChannelMix
    {
        float left = 0;
        float right = 0;
        float* send = nullptr;
        float sendLeft = 0;
        float sendRight = 0;
    };
    ChannelMix MixLevels(Channel* channel, unsigned frames);
    void RenderGenerator(Channel::Impl& c, const ChannelMix& mix, float* dest, unsigned frames, unsigned first, unsigned last);
    bool SampleFrame(Sound::Impl& sound, unsigned frame, float* out);
    // A sampled channel's frames first to last at its pitch: straight runs of decoded samples, and
    // frame by frame through loop ends and streamed samples. Ends the channel when its sound does.
    void RenderSoundFrames(Channel* channel, const ChannelMix& mix, float* dest, unsigned first, unsigned last, float pitch);
    // The frame at index and the one after it (index's again when the next cannot be read); false
    // when the first cannot be read.
    bool ReadFramePair(Sound::Impl& sound, unsigned index, unsigned next, float* a, float* b);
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
    struct FileCallbacks
    {
        FileOpenCallback open = nullptr;
        FileCloseCallback close = nullptr;
        FileReadCallback read = nullptr;
        FileSeekCallback seek = nullptr;
    };
    // A sound read and decoded but not yet known to the system (a bank's sub-sounds beside it).
    struct DecodedSound
    {
        std::unique_ptr<Sound::Impl> sound;
        std::vector<std::unique_ptr<Sound::Impl>> subSounds;
    };
    static Result ReadFileBytes(const FileCallbacks& files, const char* name, CreateSoundInfo* info, std::vector<uint8_t>& bytes, bool bankOnly);
    // Never takes the kit's lock: reading and decoding run unlocked, so mixing goes on, no
    // caller's file or read callback runs while the kit is held, and a creating thread never
    // waits for the mixer. The sound starts in `openState`.
    Result CreateSoundInternal(const char* nameOrData, unsigned mode, CreateSoundInfo* info, Sound** sound, int openState);
    Result DecodeSound(const FileCallbacks& files, const char* nameOrData, unsigned mode, CreateSoundInfo* info, DecodedSound& out);
    // Decodes (or, for a stream, keeps) the encoded bytes of one sound.
    static Result DecodeInto(Sound::Impl& sound, std::vector<uint8_t>& bytes, int hint);
    // Makes the handle of a decoded sound; Publish hands it (with its sub-sounds) to the system,
    // or deletes them when the system was closed meanwhile.
    static Sound* Wrap(std::unique_ptr<Sound::Impl> sound);
    bool Publish(Sound* sound, int openState);
};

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

// A getter's answer through the caller's pointer; a null one is an invalid parameter.
template<class T, class V>
Result GiveOut(T* out, const V& value)
{
    if (out == nullptr)
        return kErrInvalidParam;
    *out = value;
    return kOk;
}

inline float Length(const Vector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Full level inside the inner cone, the outside volume beyond the outer one, linear between;
// the angle is the one between the orientation and the way from the channel to the listener.
inline float ConeGain(const Channel::Impl& c, const Vector& listenerOffset)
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

inline float SampleToFloat(const uint8_t* p, int format)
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

inline int FormatBytes(int format)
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
