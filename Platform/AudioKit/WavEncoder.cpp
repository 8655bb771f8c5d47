/*
 * Turns float samples into 16-bit PCM bytes behind a 44-byte WAV header, assembling each field
 * byte by byte so the result is little-endian on any host.
 */
#include "Platform/AudioKit/WavEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat::audiokit
{
namespace
{
void PutLE32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutLE16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
}

void WriteWavHeader(uint8_t* header, int channels, int sampleRate, uint32_t dataBytes)
{
    memcpy(header, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    PutLE32(header + 4, 36 + dataBytes);
    memcpy(header + 8, "WAVEfmt ", 8);
    PutLE32(header + 16, 16);
    PutLE16(header + 20, 1);
    PutLE16(header + 22, static_cast<uint16_t>(channels));
    PutLE32(header + 24, static_cast<uint32_t>(sampleRate));
    PutLE32(header + 28, static_cast<uint32_t>(sampleRate * channels * 2));
    PutLE16(header + 32, static_cast<uint16_t>(channels * 2));
    PutLE16(header + 34, 16);
    memcpy(header + 36, "data", 4);
    PutLE32(header + 40, dataBytes);
}

void AppendPcm16(const float* samples, size_t count, std::vector<uint8_t>& bytes)
{
    const size_t start = bytes.size();
    bytes.resize(start + count * 2);
    for (size_t i = 0; i < count; ++i)
    {
        // NaN and infinities become silence; clamp would let a NaN through to lround, which has no
        // defined result for it.
        const float v = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 keeps both ends symmetric: -1 gives -32767, and 0.5 gives 16383.5,
        // rounded to 16384.
        PutLE16(&bytes[start + i * 2], static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f))));
    }
}

std::vector<uint8_t> EncodeWav16(const float* samples, size_t frames, int channels, int sampleRate)
{
    std::vector<uint8_t> bytes(kWavHeaderBytes);
    AppendPcm16(samples, frames * channels, bytes);
    // The header goes in last, when the data size is known and appending can no longer move the
    // buffer.
    WriteWavHeader(bytes.data(), channels, sampleRate, static_cast<uint32_t>(bytes.size() - kWavHeaderBytes));
    return bytes;
}
}
