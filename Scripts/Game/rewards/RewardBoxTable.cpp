/*
 * Turns the JSON of the box contents into lists of entries per box type, and draws rewards or
 * sorted summaries from them. Begin registers a listener whose text goes to Load, which builds one
 * RewardBoxEntry per element and copies it into the list of each box type its mask selects.
 * RollRewards later asks each entry of a box type for one reward, and GetContentSummaries
 * describes the same entries without drawing. The entries, the loaded flag, the playing flag and
 * the random function are static; Reset clears just the first two.
 */
#include "Scripts/Game/rewards/RewardBoxTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <strings.h>

#include "Platform/Core/values/Json.h"

#include "Content/Manifest/services/Rewards.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Content/Manifest/services/Sections.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/services/SectionLoader.h"

namespace Cobblecart
{
namespace Texts = Manifest::Rewards;

std::string RewardBoxTypeName(std::int32_t boxType)
{
    if (boxType >= 0 && boxType < kRewardBoxTypeCount)
        return Texts::kBoxTypeNames[boxType];
    return std::to_string(boxType);
}

std::int32_t ParseRewardBoxType(const std::string& name)
{
    // The text is compared with the names alone, so digits are not read as a type number.
    for (std::int32_t i = 0; i < kRewardBoxTypeCount; ++i)
        if (strcasecmp(name.c_str(), Texts::kBoxTypeNames[i]) == 0)
            return i;
    return -1;
}

const char* RewardKindName(std::int32_t kind)
{
    // The kind is the index into this array, so the names must stay in the order of RewardKind,
    // and a kind added at the end also needs the bound below moved.
    static const char* const names[] = {"None", "Part", "PowerUp", "Collectible", "CurrencyA", "CurrencyB"};
    return kind >= 0 && kind <= kRewardCurrencyB ? names[kind] : "None";
}

const char* PowerUpName(std::int32_t type)
{
    static const char* const names[] = {"None", "SuperGlue", "Magnet", "TurboCharge", "NightVision", "Blueprint"};
    // The literal 5 is the last index of the array above; both have to change together when a
    // power-up is added.
    return type >= 0 && type <= 5 ? names[type] : "None";
}

const char* PartCategoryName(std::int32_t category)
{
    static const char* const names[] = {"None", "Common", "Rare", "Epic"};
    return category >= 0 && category <= 3 ? names[category] : "None";
}

std::string Reward::ToString() const
{
    std::string text = "Reward kind: ";
    text += RewardKindName(Kind);
    text += ", ";
    // Kind decides how Value is read: as a part category, a power-up type or an amount. Kind 4
    // with value 250 gives "Reward kind: CurrencyA, amount: 250".
    switch (Kind)
    {
    case kRewardPart:
        text += "part: ";
        text += PartCategoryName(Value);
        break;
    case kRewardPowerUp:
        text += "power-up: ";
        text += PowerUpName(Value);
        break;
    case kRewardCollectible:
    case kRewardCurrencyA:
    case kRewardCurrencyB:
        text += "amount: " + std::to_string(Value);
        break;
    default:
        break;
    }
    return text;
}

void WeightedList::Add(std::int32_t key, std::int32_t weight)
{
    // TotalWeight is still the sum before this item, which makes the stored number a running
    // total: weights 10, 30 and 60 are kept as 10, 40 and 100.
    m_Items.push_back(Item {key, weight + TotalWeight()});
}

const WeightedList::Item* WeightedList::Find(std::int32_t r) const
{
    // With running totals 10, 40 and 100, draws 0 to 9 pick the first item, 10 to 39 the second
    // and 40 to 99 the third; 100 finds nothing. An item of weight 0 repeats the total before it
    // and is never picked by a draw from 0 up.
    for (const Item& item : m_Items)
        if (item.cumulative > r)
            return &item;
    return nullptr;
}

namespace
{
std::int32_t RewardNumber(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    // A missing or null number counts as 0, which lets an entry leave out the weights it does not
    // use; a value of another type throws.
    if (it == object.end() || it->is_null())
        return 0;
    if (!it->is_number())
        throw std::runtime_error(std::string("reward box entry: ") + key + " is not a number");
    // Only a number the 32-bit field holds is taken: a cast of one beyond it (or of a NaN) has no
    // defined value.
    const double value = it->get<double>();
    // The test is written as a negation so that NaN, which fails both comparisons, throws as well.
    // The upper bound is exclusive at 2147483648, so 2147483647.5 still passes and is cut to
    // 2147483647.
    if (!(value >= static_cast<double>(INT32_MIN) && value < static_cast<double>(INT32_MAX) + 1.0))
        throw std::runtime_error(std::string("reward box entry: ") + key + " is out of range");
    return static_cast<std::int32_t>(value);
}

// Every element supplies its key and weight; the list accumulates the weights.
WeightedList RewardWeightedList(const nlohmann::json& object, const char* key)
{
    WeightedList list;
    const auto it = object.find(key);
    // A missing list becomes an empty one with total 0. If the kind still has a weight, Roll can
    // choose it, finds no item and returns the empty reward.
    if (it == object.end() || it->is_null())
        return list;
    if (!it->is_array())
        throw std::runtime_error(std::string("reward box entry: ") + key + " is not a list");
    for (const nlohmann::json& item : *it)
    {
        // Looking up a key in a JSON value that is not an object simply finds nothing, so without
        // this test a stray number would pass as an item with key 0 and weight 0.
        if (!item.is_object())
            throw std::runtime_error(std::string("reward box entry: an item of ") + key + " is not an object");
        list.Add(RewardNumber(item, Texts::kItemKey), RewardNumber(item, Texts::kItemWeight));
    }
    return list;
}
}

RewardBoxEntry::RewardBoxEntry(const nlohmann::json& object)
{
    if (!object.is_object())
        throw std::runtime_error("reward box entry: not an object");
    const std::int32_t w1 = RewardNumber(object, Texts::kPartWeightKey);
    const std::int32_t w2 = RewardNumber(object, Texts::kPowerUpWeightKey);
    const std::int32_t w3 = RewardNumber(object, Texts::kCollectibleWeightKey);
    const std::int32_t w4 = RewardNumber(object, Texts::kCurrencyAWeightKey);
    const std::int32_t w5 = RewardNumber(object, Texts::kCurrencyBWeightKey);
    const std::int32_t w6 = RewardNumber(object, Texts::kSpecialWeightKey);
    m_Spread = RewardNumber(object, Texts::kSpreadKey);
    m_Mask = RewardNumber(object, Texts::kMaskKey);
    // Each kind's list is read only when its weight is positive. Otherwise the optional stays
    // unset, KindWeight reports 0, and a malformed list under that key goes unnoticed.
    if (w1 > 0)
    {
        m_Parts = RewardWeightedList(object, Texts::kPartsKey);
        m_KindsWithCollectibles.Add(kRewardPart, w1);
        m_KindsWithoutCollectibles.Add(kRewardPart, w1);
    }
    if (w2 > 0)
    {
        m_PowerUps = RewardWeightedList(object, Texts::kPowerUpsKey);
        m_KindsWithCollectibles.Add(kRewardPowerUp, w2);
        m_KindsWithoutCollectibles.Add(kRewardPowerUp, w2);
    }
    // Collectibles go into just one of the two kind tables. With parts at 70 and collectibles at
    // 30, one table totals 100 and the other 70, so without collectibles the remaining kinds share
    // the whole range.
    if (w3 > 0)
    {
        m_Collectibles = RewardWeightedList(object, Texts::kCollectiblesKey);
        m_KindsWithCollectibles.Add(kRewardCollectible, w3);
    }
    if (w4 > 0)
    {
        m_CurrencyA = RewardWeightedList(object, Texts::kCurrencyAKey);
        m_KindsWithCollectibles.Add(kRewardCurrencyA, w4);
        m_KindsWithoutCollectibles.Add(kRewardCurrencyA, w4);
    }
    if (w5 > 0)
    {
        m_CurrencyB = RewardWeightedList(object, Texts::kCurrencyBKey);
        m_KindsWithCollectibles.Add(kRewardCurrencyB, w5);
        m_KindsWithoutCollectibles.Add(kRewardCurrencyB, w5);
    }
    if (w6 > 0)
    {
        // The list does not exist yet when the collectible weight was not positive, and adding
        // through an unset optional is undefined.
        if (!m_Collectibles)
            m_Collectibles.emplace();
        // Key 0 is what Reward::IsSpecialCollectible looks for. The weight competes with the other
        // collectibles, not with the other kinds: after items totalling 90, a special weight of 10
        // takes draws 90 to 99.
        m_Collectibles->Add(0, w6);
    }
}

const std::optional<WeightedList>& RewardBoxEntry::List(std::int32_t kind) const
{
    // The function returns a reference, so the answer for an unknown kind must be an object that
    // outlives the call.
    static const std::optional<WeightedList> none;
    switch (kind)
    {
    case kRewardPart:
        return m_Parts;
    case kRewardPowerUp:
        return m_PowerUps;
    case kRewardCollectible:
        return m_Collectibles;
    case kRewardCurrencyA:
        return m_CurrencyA;
    case kRewardCurrencyB:
        return m_CurrencyB;
    default:
        return none;
    }
}

std::int32_t RewardBoxEntry::KindWeight(std::int32_t kind) const
{
    // This is the sum of the weights inside the kind's own list, not the weight the kind has in
    // the kind tables: a part weight of 70 with list weights 1 and 2 gives 3.
    const std::optional<WeightedList>& list = List(kind);
    return list ? list->TotalWeight() : 0;
}

std::int32_t RewardBoxEntry::TotalWeight() const
{
    std::int32_t total = 0;
    // Relies on the kinds being numbered without gaps from kRewardPart to kRewardCurrencyB. The
    // sum is over the value lists, so it is not the range Roll uses to choose a kind.
    for (std::int32_t kind = kRewardPart; kind <= kRewardCurrencyB; ++kind)
        total += KindWeight(kind);
    return total;
}

std::int32_t RewardBoxEntry::PartCumulativeWeight(std::int32_t category) const
{
    // Returns the running total up to and including the category, so the result depends on list
    // order: weights 0, 5 and 5 for categories 1, 2 and 3 give 0, 5 and 10. The first match wins
    // if a category is repeated.
    if (m_Parts)
        for (const WeightedList::Item& item : m_Parts->Items())
            if (item.key == category)
                return item.cumulative;
    return 0;
}

Reward RewardBoxEntry::Roll(bool playing) const
{
    const bool withCollectibles = !playing || GameProgress::GetBool(Texts::kCollectiblesUnlockedKey, false);
    const WeightedList& kinds = KindTable(withCollectibles);
    // Draws happen in a fixed order: the kind, then the value, then the spread for currency A
    // alone. A function given to set_Random that replays numbers must supply them in this order.
    // An empty kind table finds no item whatever is drawn.
    const WeightedList::Item* kindItem = kinds.Find(RewardBoxTable::Draw(0, kinds.TotalWeight()));
    if (kindItem == nullptr)
        return Reward();
    const std::int32_t kind = kindItem->key;
    if (kind < kRewardPart || kind > kRewardCurrencyB)
        return Reward();
    const std::optional<WeightedList>& list = List(kind);
    if (!list)
        return Reward();
    const WeightedList::Item* item = list->Find(RewardBoxTable::Draw(0, list->TotalWeight()));
    if (item == nullptr)
        return Reward();
    std::int32_t value = item->key;
    if (kind == kRewardCurrencyA)
    {
        // The spread is a percentage and the upper end is exclusive: a spread of 20 draws -20 to
        // 19, so an amount of 500 ends between 400 and 595.
        const std::int32_t s = RewardBoxTable::Draw(-m_Spread, m_Spread);
        // The product is then rounded to nearest, with ties going to the even number in the
        // default rounding mode: 25 at -50 percent is 12.5 and becomes 12.
        const float scaled = (static_cast<float>(s) / 100.0f + 1.0f) * static_cast<float>(value);
        // A large amount spread upwards stops at the largest value rather than overflowing.
        value = static_cast<std::int32_t>(std::clamp(std::nearbyint(static_cast<double>(scaled)), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
    }
    return Reward(kind, value);
}

std::optional<RewardSummary> RewardBoxEntry::Summarize() const
{
    // An entry with no weight at all gives nothing, not parts.
    if (KindWeight(kRewardPart) > 0 && KindWeight(kRewardPart) == TotalWeight())
    {
        // Picks the lowest category whose running total has reached 1. Totals of 0, 5 and 10 give
        // tier 2; tier 3 is what remains when neither of the first two qualifies.
        const std::int32_t tier = PartCumulativeWeight(1) >= 1 ? 1 : PartCumulativeWeight(2) >= 1 ? 2
                                                                                                  : 3;
        return RewardSummary {kRewardPart, tier};
    }
    // The order of this list is the priority, and the first kind with weight wins. Parts are
    // absent, so an entry with parts at 50 and power-ups at 1 is summarised as power-ups.
    for (const std::int32_t kind : {kRewardCollectible, kRewardCurrencyA, kRewardPowerUp, kRewardCurrencyB})
        if (KindWeight(kind) >= 1)
            return RewardSummary {kind, 0};
    return std::nullopt;
}

RewardBoxTable::Entries& RewardBoxTable::Storage()
{
    static Entries entries;
    return entries;
}

RewardBoxTable::Entries& RewardBoxTable::GetEntries()
{
    Entries& entries = Storage();
    // Indexing the map creates an empty list for each type from 0 to 5; type 6 gets none. A map
    // that already holds something is left as it is.
    if (entries.empty())
        for (std::int32_t type = 0; type <= kRewardBoxTypeCount - 2; ++type)
            entries[type];
    return entries;
}

void RewardBoxTable::SetEntries(const Entries& entries)
{
    // Replaces the whole map with a copy and leaves the loaded flag unchanged.
    Storage() = entries;
}

namespace
{
// Static data is a root of the collector: the listener lives as long as the process.
PlatformServiceListener* s_ContentsListener = nullptr;

void OnContentsSection(System::String* text)
{
    // Load appends to the lists, so taking a second answer after a successful one would double
    // each entry and with it the rewards per box.
    if (RewardBoxTable::IsLoaded())
        return;
    // Parser errors and the errors thrown by Load both derive from std::exception, so malformed
    // text ends as a log line instead of escaping into the listener.
    try
    {
        RewardBoxTable::Load(Utf8(text));
    }
    catch (const std::exception& error)
    {
        ZizavEngine::Debug::LogError(System::String::New((std::string("Reward box contents: ") + error.what()).c_str()));
    }
}

// A failed request changes nothing; box types whose lists are empty then roll an empty set of
// rewards.
void OnContentsFailed(System::String*) {}
}

void RewardBoxTable::Begin()
{
    // The listener pointer doubles as the mark that the section was already requested.
    if (s_ContentsListener != nullptr)
        return;
    s_ContentsListener = plat::do2rur::New<PlatformServiceListener>(System::String::New(Texts::kBoxContentsSection), System::String::New(Manifest::Sections::kPassword));
    s_ContentsListener->Begin(PlatformServiceListener::TextCallback::Bind<&OnContentsSection>(), PlatformServiceListener::TextCallback::Bind<&OnContentsFailed>());
}

void RewardBoxTable::Reset()
{
    Storage().clear();
    s_Loaded = false;
}

std::int32_t RewardBoxTable::Draw(std::int32_t min, std::int32_t max)
{
    // The kind, value and spread draws all pass through here, so one replacement function controls
    // a whole roll.
    if (s_Random != nullptr)
        return s_Random(min, max);
    return ZizavEngine::Random::Range(min, max);
}

void RewardBoxTable::Load(const std::string& configurationText)
{
    const nlohmann::json decoded = nlohmann::json::parse(configurationText);
    if (!decoded.is_object())
        throw std::runtime_error("reward box table: the configuration is not an object");
    const auto list = decoded.find(Texts::kEntriesKey);
    if (list == decoded.end() || !list->is_array())
        throw std::runtime_error("reward box table: the configuration has no list of entries");
    // This is the live table, not a copy. The parsing and shape checks above come first, so text
    // that fails them leaves the table untouched.
    Entries& entries = GetEntries();
    for (const nlohmann::json& element : *list)
    {
        if (!element.is_object())
            throw std::runtime_error("reward box table: an entry is not an object");
        // The entry is complete before it joins a list, so an element that throws here adds
        // nothing.
        const RewardBoxEntry entry(element);
        // Each set bit of the mask from 0 to 5 puts a separate copy in that type's list: mask 5,
        // binary 101, serves types 0 and 2.
        for (std::int32_t type = 0; type <= kRewardBoxTypeCount - 2; ++type)
            if (entry.IsForBoxType(type))
                entries[type].push_back(entry);
    }
    // Set last, so an exception on the way leaves the table marked as not loaded.
    s_Loaded = true;
}

std::optional<std::vector<Reward>> RewardBoxTable::RollRewards(std::int32_t boxType)
{
    // Type -1 gives no value at all, while another type without a list gives an empty vector;
    // callers can tell the two apart.
    if (boxType == -1)
        return std::nullopt;
    std::vector<Reward> rewards;
    Entries& entries = GetEntries();
    const auto it = entries.find(boxType);
    if (it != entries.end())
        for (const RewardBoxEntry& entry : it->second)
            rewards.push_back(entry.Roll(s_Playing));
    return rewards;
}

std::vector<std::optional<RewardSummary>> RewardBoxTable::GetContentSummaries(std::int32_t boxType)
{
    std::vector<std::optional<RewardSummary>> summaries;
    Entries& entries = GetEntries();
    const auto it = entries.find(boxType);
    if (it != entries.end())
        for (const RewardBoxEntry& entry : it->second)
            summaries.push_back(entry.Summarize());
    // Nothing first, then by kind and tier.
    std::stable_sort(summaries.begin(), summaries.end(), [](const std::optional<RewardSummary>& a, const std::optional<RewardSummary>& b) {
        // Answers before either optional is dereferenced. Two empty summaries compare as equal,
        // which the sort requires; being stable, it keeps equal ones in entry order.
        if (!a || !b)
            return !a && b.has_value();
        return a->kind != b->kind ? a->kind < b->kind : a->tier < b->tier;
    });
    return summaries;
}
}
