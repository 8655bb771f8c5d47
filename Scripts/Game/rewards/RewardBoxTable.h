#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// What reward boxes hold: weighted tables that arrive as JSON in the remote configuration, one
// list of entries per box type, each entry drawing one reward by weight, first its kind, then
// its value within the kind's list.
namespace Cobblecart
{
enum RewardBoxType : std::int32_t
{
    kBoxWooden = 0,
    kBoxIron = 1,
    kBoxGolden = 2,
    kBoxSmall = 3,
    kBoxMedium = 4,
    kBoxLarge = 5,
    kBoxAd = 6,
};
// How many values the box-type enumeration has.
inline constexpr std::int32_t kRewardBoxTypeCount = 7;
// The box type's name, or the number as text for a value outside the enumeration.
std::string RewardBoxTypeName(std::int32_t boxType);
// The box type of the name in any case; -1 when no type has it.
std::int32_t ParseRewardBoxType(const std::string& name);

enum RewardKind : std::int32_t
{
    kRewardNothing = 0,
    kRewardPart = 1,
    kRewardPowerUp = 2,
    kRewardCollectible = 3,
    kRewardCurrencyA = 4,
    kRewardCurrencyB = 5,
};
const char* RewardKindName(std::int32_t kind);
const char* PowerUpName(std::int32_t type);
const char* PartCategoryName(std::int32_t category);

struct Reward
{
    std::int32_t Kind = kRewardNothing;
    std::int32_t Value = 0;

    Reward() = default;
    Reward(std::int32_t kind, std::int32_t value)
        : Kind(kind), Value(value) {}
    std::int32_t PartValue() const { return Kind == kRewardPart ? Value : 0; }
    std::int32_t PowerUpValue() const { return Kind == kRewardPowerUp ? Value : 0; }
    std::int32_t CollectibleValue() const { return Kind == kRewardCollectible ? Value : 0; }
    std::int32_t CurrencyAValue() const { return Kind == kRewardCurrencyA ? Value : 0; }
    std::int32_t CurrencyBValue() const { return Kind == kRewardCurrencyB ? Value : 0; }
    bool IsSpecialCollectible() const { return Kind == kRewardCollectible && Value == 0; }
    std::string ToString() const;
    bool operator==(const Reward& other) const { return Kind == other.Kind && Value == other.Value; }
};

// Items of (key, cumulative weight): each weight is the item's own plus the previous item's.
class WeightedList
{
public:
    struct Item
    {
        std::int32_t key;
        std::int32_t cumulative;
    };
    void Add(std::int32_t key, std::int32_t weight);
    std::int32_t TotalWeight() const { return m_Items.empty() ? 0 : m_Items.back().cumulative; }
    // The first item whose cumulative weight is greater than r, or null.
    const Item* Find(std::int32_t r) const;
    const std::vector<Item>& Items() const { return m_Items; }

private:
    std::vector<Item> m_Items;
};

// The draw of the table: an integer in [min, max); the engine's generator unless a test sets
// its own.
using RewardRandom = std::int32_t (*)(std::int32_t min, std::int32_t max);

struct RewardSummary
{
    std::int32_t kind;
    std::int32_t tier;
};

class RewardBoxEntry
{
public:
    // Builds the entry from one decoded JSON object; throws on a value of the wrong shape.
    explicit RewardBoxEntry(const nlohmann::json& object);

    bool IsForBoxType(std::int32_t boxType) const { return ((static_cast<std::uint32_t>(m_Mask) >> (static_cast<std::uint32_t>(boxType) & 31u)) & 1u) != 0; }
    std::int32_t KindWeight(std::int32_t kind) const;
    std::int32_t TotalWeight() const;
    std::int32_t PartCumulativeWeight(std::int32_t category) const;
    Reward Roll(bool playing) const;
    std::optional<RewardSummary> Summarize() const;

    std::int32_t Mask() const { return m_Mask; }
    const std::optional<WeightedList>& List(std::int32_t kind) const;
    const WeightedList& KindTable(bool withCollectibles) const { return withCollectibles ? m_KindsWithCollectibles : m_KindsWithoutCollectibles; }

private:
    std::optional<WeightedList> m_Parts;
    std::optional<WeightedList> m_PowerUps;
    std::optional<WeightedList> m_Collectibles;
    std::optional<WeightedList> m_CurrencyA;
    std::optional<WeightedList> m_CurrencyB;
    WeightedList m_KindsWithCollectibles;
    WeightedList m_KindsWithoutCollectibles;
    std::int32_t m_Spread = 0;
    std::int32_t m_Mask = 0;
};

class RewardBoxTable
{
public:
    using Entries = std::map<std::int32_t, std::vector<RewardBoxEntry>>;

    static bool IsLoaded() { return s_Loaded; }
    // Every box type but the last of the enumeration, each with its list, made on first use.
    static Entries& GetEntries();
    static void SetEntries(const Entries& entries);
    // Reads the configuration text; throws when it is not of the table's shape (the entries
    // read before stay, the table is not marked loaded).
    static void Load(const std::string& configurationText);
    // One reward per entry of the box type, in order; nothing for box type -1.
    static std::optional<std::vector<Reward>> RollRewards(std::int32_t boxType);
    // One summary per entry (none where an entry summarises to nothing), sorted.
    static std::vector<std::optional<RewardSummary>> GetContentSummaries(std::int32_t boxType);
    // Forgets the table (for a new start and the tests).
    static void Reset();
    // Asks once for the contents section of the game's configuration; its answer fills the
    // table unless a table was loaded before it came.
    static void Begin();

    static void set_Random(RewardRandom random) { s_Random = random; }
    static std::int32_t Draw(std::int32_t min, std::int32_t max);
    // While false (the tools) the kind table with collectibles is used without reading the
    // progress store.
    static void set_Playing(bool playing) { s_Playing = playing; }
    static bool get_Playing() { return s_Playing; }

private:
    static inline bool s_Loaded = false;
    static inline bool s_Playing = true;
    static inline RewardRandom s_Random = nullptr;
    static Entries& Storage();
};
}
