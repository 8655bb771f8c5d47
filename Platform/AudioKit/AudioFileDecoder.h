#pragma once

// Readers of encoded audio: PCM WAV and Ogg Vorbis, from bytes held in memory.

#include "Platform/AudioKit/AudioKit.h"

#include <memory>
#include <vector>

namespace plat::audiokit
{
// Reads frames one after the other; float samples, interleaved.
class AudioStreamDecoder
{
public:
    virtual ~AudioStreamDecoder() {}
    // Frames read (fewer at the end, 0 past it).
    virtual unsigned Read(float* interleaved, unsigned frames) = 0;
    virtual bool Seek(unsigned frame) = 0;

    int channels = 0;
    int frequency = 0;
    int bitsPerSample = 0;
    int soundType = kSoundTypeUnknown;
    unsigned lengthFrames = 0;
};

// The bytes stay owned by the caller while the decoder lives. A hint other than unknown that
// does not match the bytes answers kErrFormat; bytes of no known kind too.
std::unique_ptr<AudioStreamDecoder> OpenAudioDecoder(const uint8_t* data, size_t size, int typeHint, Result* result);

struct DecodedAudio
{
    int channels = 0;
    int frequency = 0;
    int bitsPerSample = 0;
    int soundType = kSoundTypeUnknown;
    std::vector<float> samples; // interleaved
    unsigned Frames() const { return channels > 0 ? static_cast<unsigned>(samples.size() / channels) : 0; }
};

Result DecodeAudio(const uint8_t* data, size_t size, int typeHint, DecodedAudio& out);

// The channel and frame limits every reader keeps.
constexpr int kMaxSoundChannels = 8;
constexpr int kMaxSoundFrequency = 384000;
// Decoding a whole sound stops past this many samples (an hour of 8 channels at 48 kHz).
constexpr size_t kMaxDecodedSamples = size_t(48000) * 3600 * 8;
}
