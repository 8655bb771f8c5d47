#pragma once

// Our audio kit: a float mixer with its own thread, sounds, channels, channel groups and DSP
// units. CONTRACT.md fixes what the engine may rely on.

#include <cstddef>
#include <cstdint>

namespace plat::audiokit
{
using Result = int;

// Result codes; 0 is success.
enum : Result
{
    kOk = 0,
    kErrBadCommand = 1,
    kErrChannelAlloc = 10,
    kErrFileBad = 19,
    kErrFileCouldNotSeek = 20,
    kErrFileEof = 22,
    kErrFileNotFound = 23,
    kErrFileNoHandle = 33,
    kErrFormat = 25,
    kErrInitialization = 29,
    kErrInvalidFloat = 35,
    kErrInvalidHandle = 36,
    kErrInvalidParam = 37,
    kErrMemory = 43,
    kErrNotReady = 54,
    kErrOutputInit = 60,
    kErrUnsupported = 80,
    kErrInternal = 28,
};

// The kit's text for a result code; "Unknown error." above 95.
const char* ErrorString(Result result);

// Output types.
enum OutputType : int
{
    kOutputAutodetect = 0,
    kOutputNoSound = 2,
    kOutputWavWriter = 3,
    kOutputManual = 4, // the caller pumps blocks with System::mixManual
    kOutputSDL = 5,
};

// What an autodetect output becomes, for the whole process: set by the program before systems
// start (a WAV file from the command line, the manual output of tests). Unset, it is SDL2 while
// SDL's video is up (a window), else no sound.
void SetAutodetectOutput(int type, const char* file);

// Sound mode bits.
enum : unsigned
{
    kModeDefault = 0,
    kModeLoopOff = 0x1,
    kModeLoopNormal = 0x2,
    kMode2D = 0x8,
    kMode3D = 0x10,
    kModeHardware = 0x20,
    kModeSoftware = 0x40,
    kModeCreateStream = 0x80,
    kModeCreateSample = 0x100,
    kModeCreateCompressedSample = 0x200,
    kModeOpenUser = 0x400,
    kModeOpenMemory = 0x800,
    kModeOpenRaw = 0x1000,
    kModeAccurateTime = 0x4000,
    kModeNonBlocking = 0x10000,
};

// Sound types (the creation record's hint and getFormat's answer).
enum : int
{
    kSoundTypeUnknown = 0,
    kSoundTypeBank = 8, // several sounds in one file, each a sub-sound (SoundBank.h)
    kSoundTypeMpeg = 13,
    kSoundTypeOggVorbis = 14,
    kSoundTypeRaw = 16,
    kSoundTypeUser = 18,
    kSoundTypeWav = 20,
};

// Sample formats.
enum : int
{
    kFormatNone = 0,
    kFormatPcm8 = 1,
    kFormatPcm16 = 2,
    kFormatPcm24 = 3,
    kFormatPcm32 = 4,
    kFormatPcmFloat = 5,
};

// Time units.
enum : unsigned
{
    kTimeUnitMs = 1,
    kTimeUnitPcm = 2,
    kTimeUnitPcmBytes = 4,
    kTimeUnitRawBytes = 8,
};

// DSP types.
enum : int
{
    kDspTypeUnknown = 0,
    kDspTypeMixer = 1,
    kDspTypeLowPass = 3,
    kDspTypeHighPass = 5,
    kDspTypeEcho = 6,
    kDspTypeDistortion = 8,
    kDspTypeChorus = 12,
    kDspTypeSfxReverb = 17,
};

// Parameter indices of the built-in units.
namespace LowPass
{
enum
{
    kCutoff = 0,
    kResonance = 1
}; // Hz 10..22000 (5000), Q 1..10 (1)
}
namespace HighPass
{
enum
{
    kCutoff = 0,
    kResonance = 1
}; // Hz 10..22000 (5000), Q 1..10 (1)
}
namespace Echo
{
enum
{
    kDelay = 0,
    kDecay = 1,
    kMaxChannels = 2,
    kDryMix = 3,
    kWetMix = 4
}; // ms (500), 0..1 (0.5), -, 0..1 (1), 0..1 (1)
}
namespace Distortion
{
enum
{
    kLevel = 0
}; // 0..1 (0.5)
}
namespace Chorus
{
enum
{
    kDryMix = 0,
    kWetMix1 = 1,
    kWetMix2 = 2,
    kWetMix3 = 3,
    kDelay = 4,
    kRate = 5,
    kDepth = 6
};
}
namespace SfxReverb
{
// Levels in millibels, times in seconds.
enum
{
    kDryLevel = 0,
    kRoom = 1,
    kRoomHF = 2,
    kDecayTime = 3,
    kDecayHFRatio = 4,
    kReflectionsLevel = 5,
    kReflectionsDelay = 6,
    kReverbLevel = 7,
    kReverbDelay = 8,
    kDiffusion = 9,
    kDensity = 10,
    kHFReference = 11,
    kRoomLF = 12,
    kLFReference = 13,
    kParameterCount = 14
};
}

enum DelayType : int
{
    kDelayDspClockStart = 1,
    kDelayDspClockEnd = 2,
};

enum ChannelCallbackType : int
{
    kChannelCallbackEnd = 0,
};

class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class DSPConnection;

// A channel's reverb record: its dry level (direct) and its send to one global reverb
// instance (room), both in millibels; -10000 is silent.
struct ReverbChannelProperties
{
    int direct = 0;
    int room = 0;
    unsigned flags = 0;
    int instance = 0;
};
constexpr int kReverbInstances = 4;

struct Vector
{
    float x, y, z;
};

// File access given to the kit; it reads through these when they are set.
using FileOpenCallback = Result (*)(const char* name, unsigned* fileSize, void** handle, void** userData);
using FileCloseCallback = Result (*)(void* handle, void* userData);
using FileReadCallback = Result (*)(void* handle, void* buffer, unsigned sizeBytes, unsigned* bytesRead, void* userData);
using FileSeekCallback = Result (*)(void* handle, unsigned position, void* userData);

// Memory given to the kit; the type is the kit's memory type (1..8).
using MemoryAllocCallback = void* (*)(unsigned size, unsigned type);
using MemoryReallocCallback = void* (*)(void* pointer, unsigned size, unsigned type);
using MemoryFreeCallback = void (*)(void* pointer, unsigned type);
Result MemoryInitialize(MemoryAllocCallback alloc, MemoryReallocCallback realloc, MemoryFreeCallback free);
// The kit's process-wide logging switches (a bit mask; 0 is silent).
Result DebugGetLevel(unsigned* level);
Result DebugSetLevel(unsigned level);

// What the player asks of the device's audio session, passed to System::init as its extra
// driver data: category 1 plays alone, 2 silences other apps, 4 also records.
struct PlatformInitData
{
    int category = 1;
    bool forceSpeaker = false;
    bool mixWithOthers = true;
};

// User PCM sounds read through these on the mixer thread (streams) or at creation (samples).
using SoundPcmReadCallback = Result (*)(Sound* sound, void* data, unsigned dataLength);
using SoundPcmSetPosCallback = Result (*)(Sound* sound, int subsound, unsigned position, unsigned timeUnit);

struct CreateSoundInfo
{
    int cbsize = sizeof(CreateSoundInfo);
    unsigned length = 0;     // bytes of an in-memory sound or of a file range; user sounds: bytes of PCM
    unsigned fileOffset = 0; // start of the sound inside the file
    int numChannels = 0;     // user and raw sounds
    int defaultFrequency = 0;
    int format = kFormatNone;
    unsigned decodeBufferSize = 0;
    SoundPcmReadCallback pcmReadCallback = nullptr;
    SoundPcmSetPosCallback pcmSetPosCallback = nullptr;
    void* userData = nullptr;
    int suggestedSoundType = kSoundTypeUnknown;
    FileOpenCallback userOpen = nullptr;
    FileCloseCallback userClose = nullptr;
    FileReadCallback userRead = nullptr;
    FileSeekCallback userSeek = nullptr;
};

// The state a DSP read callback gets.
struct DspState
{
    DSP* instance;
    void* pluginData;
};

using DspReadCallback = Result (*)(DspState* state, float* inBuffer, float* outBuffer, unsigned length, int inChannels, int outChannels);
using DspCreateCallback = Result (*)(DspState* state);
using DspReleaseCallback = Result (*)(DspState* state);
using DspSetParamCallback = Result (*)(DspState* state, int index, float value);
using DspGetParamCallback = Result (*)(DspState* state, int index, float* value);
using DspResetCallback = Result (*)(DspState* state);
using DspSetPositionCallback = Result (*)(DspState* state, unsigned position);

struct DspDescription
{
    char name[32] = {};
    int channels = 0; // 0: the input's channel count
    DspCreateCallback create = nullptr;
    DspReleaseCallback release = nullptr;
    DspReadCallback read = nullptr;
    DspSetParamCallback setParameter = nullptr;
    DspGetParamCallback getParameter = nullptr;
    // Called when the unit starts afresh: played as a generator or added to a chain.
    DspResetCallback reset = nullptr;
    // Called when the channel that plays the unit as a generator is moved (position in frames).
    DspSetPositionCallback setPosition = nullptr;
    int numParameters = 0;
    void* userData = nullptr;
};

using ChannelCallback = Result (*)(Channel* channel, int type, void* data1, void* data2);
// Answers the distance gain of a 3D channel; the kit weights it by the channel's 3D pan level.
using RolloffCallback = float (*)(Channel* channel, float distance);
constexpr int kSystemCallbackDeviceListChanged = 0;
using SystemCallback = Result (*)(System* system, int type, void* data1, void* data2);

class DSP
{
public:
    Result release();
    Result remove();
    Result setParameter(int index, float value);
    Result getParameter(int index, float* value);
    Result getNumParameters(int* count);
    Result setBypass(bool bypass);
    Result getBypass(bool* bypass);
    Result setActive(bool active);
    Result getActive(bool* active);
    Result getType(int* type);
    Result getInfo(char* name, unsigned* version, int* channels);
    Result setUserData(void* userData);
    Result getUserData(void** userData);
    // The group whose chain holds the unit, or null.
    Result getChannelGroup(ChannelGroup** group);

    // Connections of a unit in a group's chain: input 0 is the unit before it (for the tail,
    // the group's mix unit: its channels and children), output 0 the unit after it (for the
    // chain's head, the group's head unit). Further inputs come from addInput.
    Result getNumInputs(int* count);
    Result getInput(int index, DSP** input, DSPConnection** connection);
    Result getNumOutputs(int* count);
    Result getOutput(int index, DSP** output, DSPConnection** connection);
    // Adds the output of a unit earlier in the same group (or the group's mix unit) to this
    // unit's input, scaled by the new connection's mix (1). Others answer 37.
    Result addInput(DSP* input, DSPConnection** connection);
    // Drops the added connections into and out of the unit; chain connections stay.
    Result disconnectAll(bool inputs, bool outputs);

    struct Impl;
    Impl* impl;
};

// The link from one unit to the next; its mix scales what it carries.
class DSPConnection
{
public:
    Result setMix(float mix);
    Result getMix(float* mix);
    Result getInputUnit(DSP** input);
    Result getOutputUnit(DSP** output);

    struct Impl;
    Impl* impl;
};

class Sound
{
public:
    Result release();
    Result getLength(unsigned* length, unsigned timeUnit);
    Result getFormat(int* type, int* format, int* channels, int* bits);
    Result getDefaults(float* frequency, float* volume, float* pan, int* priority);
    Result setDefaults(float frequency, float volume, float pan, int priority);
    Result setMode(unsigned mode);
    Result getMode(unsigned* mode);
    Result setLoopPoints(unsigned start, unsigned startUnit, unsigned end, unsigned endUnit);
    Result getLoopPoints(unsigned* start, unsigned startUnit, unsigned* end, unsigned endUnit);
    // 0 ready, 1 opening (a non-blocking open until the next System::update), 2 failed.
    Result getOpenState(int* state, unsigned* percentBuffered, bool* starving);
    Result getNumSubSounds(int* count);
    Result getSubSound(int index, Sound** sound);
    Result setUserData(void* userData);
    Result getUserData(void** userData);
    Result getSystemObject(System** system);

    struct Impl;
    Impl* impl;
};

class Channel
{
public:
    Result stop();
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setFrequency(float frequency);
    Result getFrequency(float* frequency);
    Result setPan(float pan);
    Result getPan(float* pan);
    Result setMute(bool mute);
    Result getMute(bool* mute);
    Result setPriority(int priority);
    Result getPriority(int* priority);
    Result setChannelGroup(ChannelGroup* group);
    Result getChannelGroup(ChannelGroup** group);
    Result setPosition(unsigned position, unsigned timeUnit);
    Result getPosition(unsigned* position, unsigned timeUnit);
    Result setMode(unsigned mode);
    Result getMode(unsigned* mode);
    Result setLoopCount(int count);
    Result set3DAttributes(const Vector* position, const Vector* velocity);
    Result get3DAttributes(Vector* position, Vector* velocity);
    // The cone's axis in world space and its angles in degrees: full level inside the inner
    // angle, the outside volume beyond the outer one.
    Result set3DConeOrientation(const Vector* orientation);
    Result get3DConeOrientation(Vector* orientation);
    Result set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    Result get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume);
    Result set3DMinMaxDistance(float minDistance, float maxDistance);
    Result set3DPanLevel(float level);
    Result set3DSpread(float degrees);
    Result setDelay(int type, unsigned high, unsigned low);
    Result getDelay(int type, unsigned* high, unsigned* low);
    Result isPlaying(bool* playing);
    Result isVirtual(bool* isVirtual);
    Result getCurrentSound(Sound** sound);
    Result setCallback(ChannelCallback callback);
    Result setUserData(void* userData);
    Result getUserData(void** userData);
    Result setReverbProperties(const ReverbChannelProperties* properties);
    Result getReverbProperties(ReverbChannelProperties* properties);
    // One unit of the channel's own, processing its signal before its group mixes it; a unit
    // in a chain, played or attached elsewhere answers 37. `DSP::remove` takes it off.
    Result addDSP(DSP* dsp);

    struct Impl;
    Impl* impl;
};

class ChannelGroup
{
public:
    Result release();
    Result addGroup(ChannelGroup* child);
    Result getParentGroup(ChannelGroup** parent);
    Result getNumGroups(int* count);
    Result getGroup(int index, ChannelGroup** group);
    Result getName(char* name, int length);
    // index 0 puts the unit at the head of the chain, nearest the output; a null index
    // pointer likewise. Units process in the order tail to head.
    Result addDSP(DSP* dsp, int index = 0);
    Result getNumDSPs(int* count);
    Result getDSP(int index, DSP** dsp); // 0 = head
    // The group's own head unit, made on first use: it passes the group's output on, and while
    // it is inactive nothing of the group's tree is processed (channels, children, units).
    // It is not one of the chain's units and goes with the group.
    Result getDSPHead(DSP** head);
    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setPitch(float pitch);
    Result getPitch(float* pitch);
    Result setMute(bool mute);
    Result getMute(bool* mute);
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    Result setAudibilityFactor(float factor);
    Result getAudibilityFactor(float* factor);
    Result getNumChannels(int* count);
    Result setUserData(void* userData);
    Result getUserData(void** userData);

    struct Impl;
    Impl* impl;
};

class System
{
public:
    static Result Create(System** system);
    Result release();

    Result getVersion(unsigned* version);
    Result setOutput(int type);
    Result getOutput(int* type);
    // File the WAV writer output writes (before init).
    Result setOutputFile(const char* path);
    Result getNumDrivers(int* count);
    Result getDriverInfo(int id, char* name, int nameLength, uint8_t guid[16]);
    Result setDriver(int driver);
    Result getDriver(int* driver);
    Result getDriverCaps(int id, int* caps, int* minFrequency, int* maxFrequency, int* speakerMode);
    // The manual output's device list (one "ZizavAudioRenderer" until set). A change after
    // init reaches the system callback (kSystemCallbackDeviceListChanged) at the next mix.
    Result setManualDrivers(const char* const* names, int count);
    // A failing manual device: selecting it after init answers kErrOutputInit.
    Result setManualDriverFails(int id, bool fails);
    Result setSpeakerMode(int mode);
    Result getSpeakerMode(int* mode);
    Result setDSPBufferSize(unsigned length, int count);
    Result getDSPBufferSize(unsigned* length, int* count);
    Result setSoftwareFormat(int sampleRate, int format, int outputChannels, int maxInputChannels, int resampler);
    Result getSoftwareFormat(int* sampleRate, int* format, int* outputChannels, int* maxInputChannels, int* resampler, int* bits);
    Result setSoftwareChannels(int count);
    Result setStreamBufferSize(unsigned size, unsigned timeUnit);
    Result setFileSystem(FileOpenCallback open, FileCloseCallback close, FileReadCallback read, FileSeekCallback seek, int blockAlign);
    Result setCallback(SystemCallback callback);
    Result set3DRolloffCallback(RolloffCallback callback);
    Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward, const Vector* up);
    // extraDriverData, when given, is a PlatformInitData; the system keeps a copy.
    Result init(int maxChannels, unsigned flags, void* extraDriverData);
    Result getPlatformInitData(PlatformInitData* data);
    Result close();
    // Delivers end-of-playback callbacks; the engine calls it once per frame.
    Result update();
    Result getDSPClock(unsigned* high, unsigned* low);
    Result getChannelsPlaying(int* count);

    Result createSound(const char* nameOrData, unsigned mode, CreateSoundInfo* info, Sound** sound);
    Result createStream(const char* nameOrData, unsigned mode, CreateSoundInfo* info, Sound** sound);
    Result createChannelGroup(const char* name, ChannelGroup** group);
    Result getMasterChannelGroup(ChannelGroup** group);
    Result createDSP(const DspDescription* description, DSP** dsp);
    Result createDSPByType(int type, DSP** dsp);
    // The global reverb unit of an instance ("SFX Reverb"), made on first use: the channels'
    // reverb sends are its input, and it feeds the output unit above the master group.
    Result getReverbInstance(int instance, DSP** reverb);
    // Plays on any free channel; the channel starts in the master group unless given one.
    Result playSound(Sound* sound, bool paused, Channel** channel);
    Result playDSP(DSP* dsp, bool paused, Channel** channel);

    // Manual output: mixes frames of interleaved output samples and advances the clock.
    Result mixManual(float* interleaved, unsigned frames);

    struct Impl;
    Impl* impl;
};
}
