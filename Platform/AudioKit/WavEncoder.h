#pragma once

// 16-bit PCM WAV files: the WAV writer output and the data tool's generated sounds.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::audiokit
{
constexpr size_t kWavHeaderBytes = 44;

// The 44-byte header of a 16-bit PCM file holding dataBytes of samples.
void WriteWavHeader(uint8_t* header, int channels, int sampleRate, uint32_t dataBytes);

// Interleaved float samples (clamped to [-1, 1]) as a whole 16-bit PCM WAV file.
std::vector<uint8_t> EncodeWav16(const float* samples, size_t frames, int channels, int sampleRate);

// The samples as 16-bit little-endian PCM, appended to bytes.
void AppendPcm16(const float* samples, size_t count, std::vector<uint8_t>& bytes);
}
