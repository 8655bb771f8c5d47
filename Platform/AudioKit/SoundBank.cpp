/*
 * Packs several sounds into one byte buffer and reads back where each one lies. Reading yields
 * only offsets and sizes, so the caller keeps the bank's bytes to reach the sounds. A refused bank
 * leaves the entry list empty.
 */
#include "Platform/AudioKit/SoundBank.h"

#include <cstring>

namespace plat::audiokit
{
namespace
{
constexpr uint8_t kMagic[4] = {'Z', 'S', 'B', 'K'};
constexpr size_t kHeaderSize = 8;
constexpr size_t kEntrySize = 8;

uint32_t Word(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
}

bool LooksLikeSoundBank(const uint8_t* data, size_t size)
{
    return data != nullptr && size >= sizeof(kMagic) && std::memcmp(data, kMagic, sizeof(kMagic)) == 0;
}

bool ReadSoundBank(const uint8_t* data, size_t size, std::vector<SoundBankEntry>& entries)
{
    entries.clear();
    if (!LooksLikeSoundBank(data, size) || size < kHeaderSize)
        return false;
    const uint32_t count = Word(data + 4);
    // The size check above keeps this subtraction from wrapping. A 24-byte bank has room for (24 -
    // 8) / 8 = 2 entries, so a count of 3 is refused.
    if (count == 0 || count > kMaxSoundBankEntries || (size - kHeaderSize) / kEntrySize < count)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* entry = data + kHeaderSize + i * kEntrySize;
        const size_t offset = Word(entry);
        const size_t length = Word(entry + 4);
        // Testing the offset first keeps size - offset from wrapping; adding offset and length is
        // avoided altogether.
        if (offset > size || size - offset < length || length == 0)
        {
            entries.clear();
            return false;
        }
        entries.push_back(SoundBankEntry {offset, length});
    }
    return true;
}

std::vector<uint8_t> WriteSoundBank(const std::vector<std::vector<uint8_t>>& sounds)
{
    std::vector<uint8_t> out(kMagic, kMagic + sizeof(kMagic));
    PutWord(out, static_cast<uint32_t>(sounds.size()));
    // Sounds start right after the table: two of 10 and 5 bytes get offsets 8 + 2 * 8 = 24 and 34.
    size_t offset = kHeaderSize + sounds.size() * kEntrySize;
    for (const std::vector<uint8_t>& sound : sounds)
    {
        PutWord(out, static_cast<uint32_t>(offset));
        PutWord(out, static_cast<uint32_t>(sound.size()));
        offset += sound.size();
    }
    for (const std::vector<uint8_t>& sound : sounds)
        out.insert(out.end(), sound.begin(), sound.end());
    return out;
}
}
