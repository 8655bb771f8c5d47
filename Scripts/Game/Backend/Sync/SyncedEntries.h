#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The synced progress values: each kind of the player's progress that is kept on the backend is
// held by one entry that knows its storage key, writes its data as a value text, takes a value
// text into its data (reporting what changed as a change text) and carries a dirty flag. Plain
// in-memory data, main thread only.
namespace Cobblecart
{
class ISyncedEntry
{
public:
    virtual ~ISyncedEntry() = default;
    virtual std::string Key() const = 0;
    virtual std::string ValueText() const = 0;
    // A format text with numbered placeholders ("{0}") that builds a value text of this kind.
    virtual std::string ValueFormat() const = 0;
    bool IsDirty() const { return m_Dirty; }
    void ClearDirty() { m_Dirty = false; }
    // Takes the text into the data; the change text it made. Null (no value) where the kind's
    // merge failed without raising.
    virtual std::optional<std::string> MergeText(const std::string& text) = 0;

protected:
    bool m_Dirty = false;
};

class SyncedEntryText
{
public:
    static constexpr const char* kNoOwnText = "Synced entry: no own text to compare";
    static constexpr const char* kNoIncomingText = "Synced entry: no incoming text to compare";
    static constexpr const char* kCountMismatchA = "Synced entry: part counts differ, own ";
    static constexpr const char* kCountMismatchB = ", incoming ";
    // The filler of a position that holds no number.
    static constexpr const char* kFiller = "0";
    // Where the error lines go: the engine's error log unless replaced.
    static inline std::function<void(const std::string&)> errorLog;
    // The per-position differences (incoming - own) of two comma lists of numbers; positions
    // where either part is no 32-bit decimal number give nothing, not even their comma.
    static std::string ComputeChangeText(const std::string& own, const std::string& incoming);
    static std::vector<std::uint8_t> WordsToBytes(const std::vector<std::uint32_t>& words);
    // A 32-bit signed decimal number, optional sign, white space around it allowed.
    static std::optional<std::int32_t> ParseInt(const std::string& text);
    static std::vector<std::string> Split(const std::string& text);
    // Standard Base64 with '=' padding; a text that is no such encoding raises
    // std::invalid_argument.
    static std::string ToBase64(const std::vector<std::uint8_t>& bytes);
    static std::vector<std::uint8_t> FromBase64(const std::string& text);
    // Places the values into the "{n}" placeholders of the format.
    static std::string Format(const std::string& format, const std::vector<std::string>& values);
};

class SlotCountsEntry : public ISyncedEntry
{
public:
    static constexpr const char* kKey = "slotCounts";
    static constexpr const char* kFormat = "{0},{1},{2},{3},{4},{5},{6},{7}";
    SlotCountsEntry(std::int32_t countA, std::int32_t countB, const std::vector<std::int32_t>* slotNumbers);
    std::string Key() const override { return kKey; }
    std::string ValueText() const override;
    std::string ValueFormat() const override { return kFormat; }
    std::optional<std::string> MergeText(const std::string& text) override;
    std::int32_t countA;
    std::int32_t countB;
    std::vector<std::int32_t> slotNumbers;
};

class ExperienceEntry : public ISyncedEntry
{
public:
    static constexpr const char* kKey = "experience";
    static constexpr const char* kFormat = "{0},{1},{2}";
    ExperienceEntry(std::int32_t level, std::int32_t points, std::int32_t overflow);
    std::string Key() const override { return kKey; }
    std::string ValueText() const override;
    std::string ValueFormat() const override { return kFormat; }
    std::optional<std::string> MergeText(const std::string& text) override;
    std::int32_t level;
    std::int32_t points;
    std::int32_t overflow;
};

// The five counters' categories.
enum class CounterCategory : std::int32_t
{
    Coins = 0,
    Gems = 1,
    Keys = 2,
    Tickets = 3,
    Stars = 4,
};
constexpr std::int32_t kCounterCategoryCount = 5;

class FiveCountersEntry : public ISyncedEntry
{
public:
    static constexpr const char* kKey = "counters";
    static constexpr const char* kFormat = "{0},{1},{2},{3},{4}";
    FiveCountersEntry(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e);
    std::string Key() const override { return kKey; }
    std::string ValueText() const override;
    std::string ValueFormat() const override { return kFormat; }
    std::optional<std::string> MergeText(const std::string& text) override;
    std::int32_t GetValue(std::int32_t position) const;
    std::map<std::int32_t, std::int32_t> values;
};

// The profile's flag categories.
enum class ProfileFlag : std::int32_t
{
    Tutorial = 0,
    Rated = 1,
    Notifications = 2,
    Linked = 3,
    Named = 4,
    Shared = 5,
    Subscribed = 6,
};
constexpr std::int32_t kProfileFlagCount = 7;

class ProfileFlagsEntry : public ISyncedEntry
{
public:
    static constexpr const char* kKey = "profileFlags";
    static constexpr const char* kFormat = "{0},{1},{2},{3},{4},{5},{6}";
    std::string Key() const override { return kKey; }
    std::string ValueText() const override;
    std::string ValueFormat() const override { return kFormat; }
    std::optional<std::string> MergeText(const std::string& text) override;
    void Mark(std::int32_t position) { values[position] = 1; }
    bool IsMarked(std::int32_t position) const;
    std::map<std::int32_t, std::int32_t> values;
};

// The shared format of the kinds whose value is one text.
constexpr const char* kSyncedSingleFormat = "{0}";

class ObjectFlagsEntry : public ISyncedEntry
{
public:
    static constexpr const char* kKey = "objectFlags";
    std::string Key() const override { return kKey; }
    std::string ValueText() const override;
    std::string ValueFormat() const override { return kSyncedSingleFormat; }
    // Raises std::invalid_argument for a part that is no Base64; rows before it keep their flags.
    std::optional<std::string> MergeText(const std::string& text) override;
    bool SetFlag(std::int32_t row, std::int32_t index, bool value);
    bool GetFlag(std::int32_t row, std::int32_t index) const;
    // Rows in the order their keys were first added.
    std::vector<std::pair<std::int32_t, std::vector<bool>>> rows;

private:
    std::vector<bool>& Row(std::int32_t key);
};

class LevelWordsEntry : public ISyncedEntry
{
public:
    static constexpr const char* kKey = "levelWords";
    static constexpr const char* kKeyFormat = "levelWords{0}";
    LevelWordsEntry(std::int32_t groupIndex, std::int32_t wordCount);
    // A zeroed entry of the same group and word count.
    static LevelWordsEntry ZeroedLike(const LevelWordsEntry& shape) { return LevelWordsEntry(shape.groupIndex, static_cast<std::int32_t>(shape.words.size())); }
    std::string Key() const override;
    std::string ValueText() const override;
    std::string ValueFormat() const override { return kSyncedSingleFormat; }
    // Null when the text is no Base64 of whole words; the entry is then unchanged.
    std::optional<std::string> MergeText(const std::string& text) override;
    void OrWord(std::int32_t index, std::uint32_t mask);
    bool HasBits(std::int32_t index, std::uint32_t mask) const;
    std::vector<std::uint8_t> GetBytes() const { return SyncedEntryText::WordsToBytes(words); }
    static std::vector<std::uint32_t> BytesToWords(const std::vector<std::uint8_t>& bytes);
    std::int32_t groupIndex;
    std::vector<std::uint32_t> words;
};

class CollectionBitsEntry : public ISyncedEntry
{
public:
    static constexpr const char* kKeyFormat = "collection{0}";
    CollectionBitsEntry(std::string recordId, std::string baseName, std::int32_t itemCount);
    // The same record with zero bits.
    static CollectionBitsEntry ZeroedLike(const CollectionBitsEntry& shape) { return CollectionBitsEntry(shape.recordId, shape.baseName, shape.itemCount); }
    std::string Key() const override;
    std::string ValueText() const override { return SyncedEntryText::ToBase64(bits); }
    std::string ValueFormat() const override { return kSyncedSingleFormat; }
    // Raises std::invalid_argument for a text that is no Base64.
    std::optional<std::string> MergeText(const std::string& text) override;
    void SetBit(std::int32_t bit);
    bool GetBit(std::int32_t bit) const;
    void SetCompleteBit() { SetBit(itemCount); }
    bool IsComplete() const { return GetBit(itemCount); }
    std::string recordId;
    std::string baseName;
    std::int32_t itemCount;
    std::vector<std::uint8_t> bits;
};

class EmptyEntry : public ISyncedEntry
{
public:
    static constexpr const char* kKey = "reserved";
    std::string Key() const override { return kKey; }
    std::string ValueText() const override { return std::string(); }
    std::string ValueFormat() const override { return kSyncedSingleFormat; }
    std::optional<std::string> MergeText(const std::string&) override { return std::string(); }
    std::string texts[4];
};
}
