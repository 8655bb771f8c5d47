/*
 * Turns progress data into value texts and merges incoming texts back into it, reporting what
 * differed as a change text. The numeric kinds share one path: the text is compared with the
 * entry's current ValueText, split at commas, and the parts that parse go to a per-kind callback
 * that stores them and sets the dirty flag. The bit and word kinds travel as Base64 instead.
 * Merging sets the dirty flag but does not clear it; that is left to ClearDirty. Conflicts are
 * settled per kind: some take the incoming value, profile flags keep the larger number, and
 * collection bits form a union.
 */
#include "Scripts/Game/Backend/Sync/SyncedEntries.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/Debug.h"

namespace Cobblecart
{
namespace
{
// Reads the static errorLog on each call, so a replacement takes effect at once and clearing it
// brings the engine log back.
void LogError(const std::string& text)
{
    if (SyncedEntryText::errorLog)
        SyncedEntryText::errorLog(text);
    else
        ZizavEngine::Debug::LogError(System::String::New(text.c_str()));
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet: the ranges start at 0, 26 and 52, so 'Q' gives 16. Anything else, '='
// included, gives -1, which is how FromBase64 notices misplaced padding.
int Sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Flag j goes to bit j % 8 of byte j / 8, lowest bit first, the layout ObjectFlagsEntry::MergeText
// unpacks. Nine flags with 0 and 8 set become the bytes 01 01. The spare high bits of the last
// byte stay zero, so the exact flag count is not kept.
std::vector<std::uint8_t> PackFlags(const std::vector<bool>& flags)
{
    std::vector<std::uint8_t> bytes((flags.size() + 7) / 8, 0);
    for (std::size_t j = 0; j < flags.size(); ++j)
        if (flags[j])
            bytes[j / 8] |= static_cast<std::uint8_t>(1u << (j % 8));
    return bytes;
}

// The per-position merges: each part that is a number goes through `take`.
template<class F>
std::optional<std::string> MergeNumbers(ISyncedEntry& entry, const std::string& text, F take)
{
    // An empty text is a quiet no-op: returning here keeps ComputeChangeText from logging
    // kNoIncomingText.
    if (text.empty())
        return std::string();
    // The difference has to be taken before the loop, because `take` overwrites the numbers
    // ValueText reads. Differing part counts make it empty and log an error, yet the loop still
    // stores the parts that parse.
    const std::string change = SyncedEntryText::ComputeChangeText(entry.ValueText(), text);
    const std::vector<std::string> parts = SyncedEntryText::Split(text);
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (const std::optional<std::int32_t> value = SyncedEntryText::ParseInt(parts[i]))
            take(static_cast<std::int32_t>(i), *value);
    return change;
}
}

std::optional<std::int32_t> SyncedEntryText::ParseInt(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // The cast matters: std::isspace is undefined for negative char values other than EOF.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    std::size_t digits = begin;
    if (digits < end && (text[digits] == '+' || text[digits] == '-'))
        ++digits;
    // Covers empty and all-blank texts as well as a lone sign.
    if (digits == end)
        return std::nullopt;
    std::int64_t value = 0;
    for (std::size_t i = digits; i < end; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // Stopping here keeps the 64-bit accumulator from overflowing on long digit runs. The
        // limit is one above the int32 maximum so that -2147483648 gets through; the range check
        // after the sign then rejects +2147483648.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (text[begin] == '-')
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Keeps empty parts so that positions stay aligned: "1,,3" gives three parts, a trailing comma
// adds an empty last one, and an empty text gives one empty part.
std::vector<std::string> SyncedEntryText::Split(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

// Differences only make sense position against position, so an empty side or unequal part counts
// are logged and give an empty text.
std::string SyncedEntryText::ComputeChangeText(const std::string& own, const std::string& incoming)
{
    if (own.empty())
    {
        LogError(kNoOwnText);
        return std::string();
    }
    if (incoming.empty())
    {
        LogError(kNoIncomingText);
        return std::string();
    }
    const std::vector<std::string> ownParts = Split(own);
    const std::vector<std::string> incomingParts = Split(incoming);
    if (ownParts.size() != incomingParts.size())
    {
        LogError(std::string(kCountMismatchA) + std::to_string(ownParts.size()) + kCountMismatchB + std::to_string(incomingParts.size()));
        return std::string();
    }
    std::string change;
    for (std::size_t i = 0; i < ownParts.size(); ++i)
    {
        const std::optional<std::int32_t> a = ParseInt(ownParts[i]);
        const std::optional<std::int32_t> b = ParseInt(incomingParts[i]);
        if (!a || !b)
            continue;
        // The comma depends on the position, not on what was written so far. "1,2,3" against
        // "4,x,9" gives "3,6", while a skipped first position leaves a leading comma: "0,0"
        // against "2147483648,1" gives ",1".
        if (i != 0)
            change += ',';
        // In 64 bits: the difference of two 32-bit numbers does not always fit 32.
        change += std::to_string(static_cast<std::int64_t>(*b) - static_cast<std::int64_t>(*a));
    }
    return change;
}

// Writes the low byte first whatever the machine's byte order, so 0x12345678 becomes 78 56 34 12.
// LevelWordsEntry::BytesToWords reverses it.
std::vector<std::uint8_t> SyncedEntryText::WordsToBytes(const std::vector<std::uint32_t>& words)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(words.size() * 4);
    for (std::uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    return bytes;
}

std::string SyncedEntryText::ToBase64(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3)
    {
        // Missing bytes of the last group count as zero here and appear as '=' below. For {1, 2},
        // n is 0x010200, whose sextets 0, 16 and 8 give "AQI=".
        const std::uint32_t n = (static_cast<std::uint32_t>(bytes[i]) << 16) | (i + 1 < bytes.size() ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        text += kAlphabet[(n >> 18) & 63];
        text += kAlphabet[(n >> 12) & 63];
        text += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return text;
}

std::vector<std::uint8_t> SyncedEntryText::FromBase64(const std::string& text)
{
    // The loop reads four characters at a time and relies on this check for its bounds. An empty
    // text passes and decodes to no bytes.
    if (text.size() % 4 != 0)
        throw std::invalid_argument("The text is not a Base64 text: its length is not a multiple of 4");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4)
    {
        const bool last = i + 4 == text.size();
        // Only the final group may be padded: pad is 1 for "AQI=" and 2 for "AQ==". In earlier
        // groups it is 0, so a '=' there reaches Sextet and is refused.
        const int pad = last ? (text[i + 3] == '=' ? (text[i + 2] == '=' ? 2 : 1) : 0) : 0;
        std::uint32_t n = 0;
        for (int k = 0; k < 4; ++k)
        {
            const int value = k >= 4 - pad ? 0 : Sextet(text[i + static_cast<std::size_t>(k)]);
            if (value < 0)
                throw std::invalid_argument("The text is not a Base64 text: it holds a character outside the alphabet");
            n = (n << 6) | static_cast<std::uint32_t>(value);
        }
        bytes.push_back(static_cast<std::uint8_t>(n >> 16));
        if (pad < 2)
            bytes.push_back(static_cast<std::uint8_t>(n >> 8));
        if (pad < 1)
            bytes.push_back(static_cast<std::uint8_t>(n));
    }
    return bytes;
}

// Makes one pass, so braces inside an inserted value are not expanded again. A placeholder that is
// unclosed, not a number or outside `values` is copied as it stands.
std::string SyncedEntryText::Format(const std::string& format, const std::vector<std::string>& values)
{
    std::string text;
    for (std::size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] == '{')
        {
            const std::size_t close = format.find('}', i);
            if (close != std::string::npos)
            {
                const std::optional<std::int32_t> index = ParseInt(format.substr(i + 1, close - i - 1));
                if (index && *index >= 0 && static_cast<std::size_t>(*index) < values.size())
                {
                    text += values[static_cast<std::size_t>(*index)];
                    // Moves to the closing brace; the loop's ++i then steps past it.
                    i = close;
                    continue;
                }
            }
        }
        text += format[i];
    }
    return text;
}

// ---------------------------------------------------------------------------------------------

SlotCountsEntry::SlotCountsEntry(std::int32_t a, std::int32_t b, const std::vector<std::int32_t>* slots)
    : countA(a)
    , countB(b)
    , slotNumbers(slots != nullptr ? *slots : std::vector<std::int32_t>())
{
    // Pads to six because ValueText and MergeText index slots 0 to 5 without a check, so later
    // code must not shorten the vector. A longer list is kept whole, though only its first six
    // numbers are written or merged.
    while (slotNumbers.size() < 6)
        slotNumbers.push_back(0);
}

std::string SlotCountsEntry::ValueText() const
{
    std::vector<std::string> values = {std::to_string(countA), std::to_string(countB)};
    for (std::size_t i = 0; i < 6; ++i)
        values.push_back(std::to_string(slotNumbers[i]));
    return SyncedEntryText::Format(kFormat, values);
}

std::optional<std::string> SlotCountsEntry::MergeText(const std::string& text)
{
    return MergeNumbers(*this, text, [this](std::int32_t i, std::int32_t v) {
        // Follows the order ValueText writes: positions 0 and 1 are the counts, 2 to 7 are slots 0
        // to 5. Later positions have no field and are ignored.
        std::int32_t* field = i == 0 ? &countA : i == 1 ? &countB
                                             : i < 8    ? &slotNumbers[static_cast<std::size_t>(i - 2)]
                                                        : nullptr;
        // Only a real difference sets the flag, so repeating a merge leaves a cleared entry clear.
        if (field != nullptr && *field != v)
        {
            *field = v;
            m_Dirty = true;
        }
    });
}

ExperienceEntry::ExperienceEntry(std::int32_t l, std::int32_t p, std::int32_t o)
    : level(l)
    , points(p)
    , overflow(o)
{
}

std::string ExperienceEntry::ValueText() const { return SyncedEntryText::Format(kFormat, {std::to_string(level), std::to_string(points), std::to_string(overflow)}); }

std::optional<std::string> ExperienceEntry::MergeText(const std::string& text)
{
    return MergeNumbers(*this, text, [this](std::int32_t i, std::int32_t v) {
        // The order has to match ValueText, since the change text compares the same positions. The
        // incoming number replaces the own one even when it is lower.
        std::int32_t* field = i == 0 ? &level : i == 1 ? &points
                                            : i == 2   ? &overflow
                                                       : nullptr;
        if (field != nullptr && *field != v)
        {
            *field = v;
            m_Dirty = true;
        }
    });
}

FiveCountersEntry::FiveCountersEntry(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e)
    : values {{0, a}, {1, b}, {2, c}, {3, d}, {4, e}}
{
}

// Uses find because operator[] would insert missing positions and is not available on a const map.
std::int32_t FiveCountersEntry::GetValue(std::int32_t position) const
{
    const auto found = values.find(position);
    return found != values.end() ? found->second : 0;
}

// Both lists write exactly one text per category, separated by commas: a position the entry does
// not hold writes the filler.
std::string FiveCountersEntry::ValueText() const
{
    std::string text;
    // The loop runs over the categories rather than the map, so positions above 4 taken by a merge
    // stay out of the text and the part count remains five.
    for (std::int32_t p = 0; p < kCounterCategoryCount; ++p)
    {
        if (p != 0)
            text += ',';
        const auto found = values.find(p);
        text += found != values.end() ? std::to_string(found->second) : SyncedEntryText::kFiller;
    }
    return text;
}

std::optional<std::string> FiveCountersEntry::MergeText(const std::string& text)
{
    return MergeNumbers(*this, text, [this](std::int32_t i, std::int32_t v) {
        const auto found = values.find(i);
        // A position not yet held is stored and counts as a change even when its number is 0.
        // Positions above 4 are accepted too: a sixth part ends up at key 5.
        if (found == values.end() || found->second != v)
        {
            values[i] = v;
            m_Dirty = true;
        }
    });
}

// Tests for above zero rather than for the 1 that Mark writes, since a merge can store larger
// numbers.
bool ProfileFlagsEntry::IsMarked(std::int32_t position) const
{
    const auto found = values.find(position);
    return found != values.end() && found->second > 0;
}

std::string ProfileFlagsEntry::ValueText() const
{
    std::string text;
    for (std::int32_t p = 0; p < kProfileFlagCount; ++p)
    {
        if (p != 0)
            text += ',';
        const auto found = values.find(p);
        text += found != values.end() ? std::to_string(found->second) : SyncedEntryText::kFiller;
    }
    return text;
}

std::optional<std::string> ProfileFlagsEntry::MergeText(const std::string& text)
{
    return MergeNumbers(*this, text, [this](std::int32_t i, std::int32_t v) {
        const auto found = values.find(i);
        // With nothing held to compare against, the incoming number is taken as it is.
        if (found == values.end())
        {
            values[i] = v;
            m_Dirty = true;
            return;
        }
        // A difference in either direction sets the flag, but only a larger number is stored. With
        // 5 held and 3 incoming, the entry keeps 5 and turns dirty, and the change text reports
        // -2.
        if (found->second != v)
            m_Dirty = true;
        if (found->second < v)
            found->second = v;
    });
}

// Appends an empty row for an unknown key. The reference points into `rows`, so adding another row
// can invalidate it.
std::vector<bool>& ObjectFlagsEntry::Row(std::int32_t key)
{
    for (auto& [rowKey, flags] : rows)
        if (rowKey == key)
            return flags;
    rows.emplace_back(key, std::vector<bool>());
    return rows.back().second;
}

// Returns the flag's former value, which MergeText compares with the new one to detect a change. A
// flag past the end counts as false.
bool ObjectFlagsEntry::SetFlag(std::int32_t row, std::int32_t index, bool value)
{
    std::vector<bool>& flags = Row(row);
    if (index < 0)
        return false;
    const auto at = static_cast<std::size_t>(index);
    if (at < flags.size())
    {
        const bool previous = flags[at];
        flags[at] = value;
        return previous;
    }
    // Grows just far enough and fills the gap with false: index 8 on an empty row leaves nine
    // flags.
    flags.resize(at + 1, false);
    flags[at] = value;
    return false;
}

// Searches without Row, so asking for an unknown row does not add it.
bool ObjectFlagsEntry::GetFlag(std::int32_t row, std::int32_t index) const
{
    for (const auto& [rowKey, flags] : rows)
        if (rowKey == row)
            return index >= 0 && static_cast<std::size_t>(index) < flags.size() && flags[static_cast<std::size_t>(index)];
    return false;
}

// The Base64 alphabet has no comma, so commas can separate the rows.
std::string ObjectFlagsEntry::ValueText() const
{
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        if (r != 0)
            text += ',';
        text += SyncedEntryText::ToBase64(PackFlags(rows[r].second));
    }
    return text;
}

std::optional<std::string> ObjectFlagsEntry::MergeText(const std::string& text)
{
    if (text.empty())
        return std::string();
    const std::vector<std::string> parts = SyncedEntryText::Split(text);
    std::string change;
    for (std::size_t j = 0; j < parts.size(); ++j)
    {
        // Rows are decoded one at a time, so when this raises, earlier rows are already merged and
        // their change text is lost.
        const std::vector<std::uint8_t> bytes = SyncedEntryText::FromBase64(parts[j]);
        std::vector<std::uint8_t> mask(bytes.size(), 0);
        for (std::size_t i = 0; i < bytes.size() * 8; ++i)
        {
            const bool flag = (bytes[i / 8] >> (i % 8)) & 1;
            // SetFlag stores the incoming flag and hands back the old one, so incoming zeros clear
            // set flags. Whole bytes are walked: a nine-flag row grows to 16, which is no change
            // because the added flags are false.
            if (SetFlag(static_cast<std::int32_t>(j), static_cast<std::int32_t>(i), flag) != flag)
            {
                m_Dirty = true;
                mask[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
            }
        }
        if (j != 0)
            change += ',';
        change += SyncedEntryText::ToBase64(mask);
    }
    return change;
}

// A negative word count becomes zero; cast to size_t it would ask for an enormous vector.
LevelWordsEntry::LevelWordsEntry(std::int32_t group, std::int32_t wordCount)
    : groupIndex(group)
    , words(static_cast<std::size_t>(wordCount > 0 ? wordCount : 0), 0u)
{
}

// Group -1 uses the bare key, while group 3 gives "levelWords3".
std::string LevelWordsEntry::Key() const { return groupIndex == -1 ? std::string(kKey) : SyncedEntryText::Format(kKeyFormat, {std::to_string(groupIndex)}); }

std::string LevelWordsEntry::ValueText() const { return SyncedEntryText::ToBase64(GetBytes()); }

std::vector<std::uint32_t> LevelWordsEntry::BytesToWords(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() % 4 != 0)
        throw std::invalid_argument("The byte count is not a multiple of 4");
    std::vector<std::uint32_t> result(bytes.size() / 4, 0u);
    // Low byte first: byte 5 lands in word 1, shifted left by 8.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        result[i / 4] |= static_cast<std::uint32_t>(bytes[i]) << (8 * (i % 4));
    return result;
}

std::optional<std::string> LevelWordsEntry::MergeText(const std::string& text)
{
    std::vector<std::uint32_t> incoming;
    try
    {
        // Decoding into a local keeps the entry untouched if either step raises. Both raise the
        // same type, so bad Base64 and partial words end in the same null result.
        incoming = BytesToWords(SyncedEntryText::FromBase64(text));
    }
    catch (const std::invalid_argument&)
    {
        return std::nullopt;
    }
    if (words.size() == incoming.size())
    {
        std::vector<std::uint32_t> change(words.size(), 0u);
        for (std::size_t i = 0; i < words.size(); ++i)
            if (words[i] != incoming[i])
            {
                // The XOR must be taken before the assignment below, which would otherwise make it
                // zero. Equal words stay 0 in the change.
                change[i] = words[i] ^ incoming[i];
                words[i] = incoming[i];
                m_Dirty = true;
            }
        return SyncedEntryText::ToBase64(SyncedEntryText::WordsToBytes(change));
    }
    // Different lengths cannot be compared word by word, so the incoming words replace the own
    // ones and serve as the change text themselves.
    words = incoming;
    m_Dirty = true;
    return SyncedEntryText::ToBase64(SyncedEntryText::WordsToBytes(incoming));
}

void LevelWordsEntry::OrWord(std::int32_t index, std::uint32_t mask)
{
    // An index outside the words is ignored; the vector does not grow.
    if (index < 0 || static_cast<std::size_t>(index) >= words.size())
        return;
    const std::uint32_t before = words[static_cast<std::size_t>(index)];
    words[static_cast<std::size_t>(index)] |= mask;
    if (words[static_cast<std::size_t>(index)] != before)
        m_Dirty = true;
}

// The whole mask must be set, so a word of 0x10 fails 0x11. An index out of range gives false even
// for mask 0.
bool LevelWordsEntry::HasBits(std::int32_t index, std::uint32_t mask) const
{
    return index >= 0 && static_cast<std::size_t>(index) < words.size() && (words[static_cast<std::size_t>(index)] & mask) == mask;
}

// Bit itemCount is the completion bit, so one bit more than the items is needed: 7 items fit in
// one byte, 8 take two. `bits` is sized from the clamped member, which relies on itemCount being
// declared before it.
CollectionBitsEntry::CollectionBitsEntry(std::string record, std::string base, std::int32_t count)
    : recordId(std::move(record))
    , baseName(std::move(base))
    , itemCount(count > 0 ? count : 0)
    , bits(static_cast<std::size_t>(itemCount) / 8 + 1, 0)
{
}

std::string CollectionBitsEntry::Key() const { return SyncedEntryText::Format(kKeyFormat, {recordId}); }

void CollectionBitsEntry::SetBit(std::int32_t bit)
{
    // The sign test is needed because -1 / 8 is 0 and would pass the size test.
    if (bit < 0 || static_cast<std::size_t>(bit / 8) >= bits.size())
        return;
    const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
    if ((bits[static_cast<std::size_t>(bit / 8)] & mask) == 0)
    {
        bits[static_cast<std::size_t>(bit / 8)] |= mask;
        m_Dirty = true;
    }
}

bool CollectionBitsEntry::GetBit(std::int32_t bit) const
{
    return bit >= 0 && static_cast<std::size_t>(bit / 8) < bits.size() && ((bits[static_cast<std::size_t>(bit / 8)] >> (bit % 8)) & 1) != 0;
}

std::optional<std::string> CollectionBitsEntry::MergeText(const std::string& text)
{
    // Decoded before anything is touched, so a raise leaves the entry as it was.
    const std::vector<std::uint8_t> incoming = SyncedEntryText::FromBase64(text);
    std::vector<std::uint8_t> change(incoming.size(), 0);
    for (std::size_t i = 0; i < incoming.size() && i < bits.size(); ++i)
        if (bits[i] != incoming[i])
        {
            // The XOR also reports bits that only this entry holds, although the OR below does not
            // clear them. Own 0x80 and incoming 0x01 give a change of 0x81 and leave 0x81.
            // Incoming bytes beyond `bits` stay 0 in the change.
            change[i] = bits[i] ^ incoming[i];
            bits[i] |= incoming[i];
            m_Dirty = true;
        }
    return SyncedEntryText::ToBase64(change);
}
}
