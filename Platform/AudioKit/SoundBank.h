#pragma once

// A sound bank: several encoded sounds (WAV or Ogg Vorbis) in one file, each a sub-sound of
// the kit sound made from it. Layout, little-endian: "ZSBK", the sound count (u32), then per
// sound its offset from the bank's first byte and its size (u32 each), then the sounds.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::audiokit
{
struct SoundBankEntry
{
    size_t offset = 0;
    size_t size = 0;
};

constexpr uint32_t kMaxSoundBankEntries = 4096;

// True for bytes that start with the bank's magic.
bool LooksLikeSoundBank(const uint8_t* data, size_t size);
// The entries of a whole bank: false when the table is cut short, holds no sound or more
// than kMaxSoundBankEntries, or names bytes outside the bank.
bool ReadSoundBank(const uint8_t* data, size_t size, std::vector<SoundBankEntry>& entries);
std::vector<uint8_t> WriteSoundBank(const std::vector<std::vector<uint8_t>>& sounds);
}
