/*
 * Maps each piece of saved progress to a text key and reads or writes it through the GetInt,
 * GetBool and GetString family of GameProgress. Nothing is cached here: a change reads the stored
 * value, works out the new one and writes it back. Keys are glued together from a name, a
 * separator and an id, so a getter and its setter must build exactly the same text. Several
 * methods keep two entries in step, such as an objective and its star count, or a found mark and
 * its found count. Both currencies refuse a spend the balance can't cover.
 */
#include "Content/Manifest/menus/PageBook.h"
#include "Content/Manifest/services/Progress.h"
#include "Content/Manifest/services/ProgressUpgrade.h"
#include "Content/Manifest/services/Rewards.h"
#include "Content/Manifest/parts/Variants.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/rewards/RewardProgress.h"

#include <algorithm>
#include <climits>

namespace Cobblecart
{
namespace
{
namespace Keys = Manifest::Progress;

// Fills the first {0} with `first`, then the first {1} with `second`; a marker absent from the
// pattern is skipped. The pattern is taken by value because it is edited in place.
std::string AccessorFormat(std::string pattern, const std::string& first, const std::string& second = std::string())
{
    for (const auto& [marker, value] : {std::pair<std::string, const std::string*> {"{0}", &first}, {"{1}", &second}})
        if (const std::size_t at = pattern.find(marker); at != std::string::npos)
            pattern.replace(at, marker.size(), *value);
    return pattern;
}

// `letter` is a direct index into the name table and isn't range-checked, so callers must pass an
// index the table has.
std::string AccessorCounterKey(std::int32_t letter)
{
    return GameProgress::PrefixedKey(Keys::kCounterNames[letter]);
}

// Saturating instead of wrapping: a total never jumps from the largest value to a negative one.
std::int32_t AddSaturatedInt(const std::string& key, std::int64_t delta, std::int64_t low, std::int64_t high)
{
    // The sum is made in 64 bits so it can pass the 32-bit range before being clamped: 2147483647
    // plus 1 becomes 2147483648, then returns to 2147483647. `low` and `high` must themselves fit
    // 32 bits, or the cast below would change the value.
    const std::int64_t sum = std::clamp(static_cast<std::int64_t>(GameProgress::GetInt(key, 0)) + delta, low, high);
    GameProgress::SetInt(key, static_cast<std::int32_t>(sum));
    return static_cast<std::int32_t>(sum);
}

std::string AccessorObjectiveKey(const std::string& name, std::int32_t id)
{
    return name + Keys::kObjectiveSeparator + std::to_string(id);
}

std::string AccessorFoundKey(const std::string& name, std::int32_t id)
{
    return name + Keys::kFoundSeparator + std::to_string(id);
}
}

std::int32_t GameProgress::GetCounter(std::int32_t letter)
{
    return GetInt(AccessorCounterKey(letter), 0);
}

void GameProgress::SetCounter(std::int32_t letter, std::int32_t value)
{
    SetInt(AccessorCounterKey(letter), value);
}

std::int32_t GameProgress::CheckedSum(std::int32_t value, std::int32_t amount)
{
    // A sum past either end of the stored width stops there instead of wrapping.
    const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

void GameProgress::AddToCounter(std::int32_t letter, std::int32_t amount)
{
    // A counter at its limit stays put: 2147483647 plus 5 is stored as 2147483647.
    SetCounter(letter, CheckedSum(GetCounter(letter), amount));
}

// The same coin entry is raised by AddToCounterF and lowered by AddClampedToCounter, so a change
// to its key has to reach the setter as well.
std::int32_t GameProgress::GetCurrencyB()
{
    return GetInt(PrefixedKey(Keys::kCoinsName), 0);
}

void GameProgress::SetCurrencyB(std::int32_t value)
{
    SetInt(PrefixedKey(Keys::kCoinsName), value);
}

// Pays into the currency B balance. Zero and negative amounts are dropped without a write, and so
// is every payment while the config reports a fixed value.
void GameProgress::AddToCounterF(std::int32_t amount)
{
    // Coins are paid in, never taken out here: spending goes through AddClampedToCounter.
    if (GameConfig::get_Text2IsFixedValue() || amount <= 0)
        return;
    SetCurrencyB(CheckedSum(GetCurrencyB(), amount));
}

// Spends coins, all or nothing: with a balance of 50, an amount of 50 leaves 0 and returns true,
// while 51 returns false and leaves the 50 untouched.
bool GameProgress::AddClampedToCounter(std::int32_t amount)
{
    // A negative price would pay the player.
    const std::int32_t balance = GetCurrencyB();
    if (amount < 0 || balance < amount)
        return false;
    // The test above guarantees 0 <= amount <= balance, so this subtraction can't overflow or go
    // below zero.
    SetCurrencyB(balance - amount);
    return true;
}

void GameProgress::SetCurrencyA(std::int32_t value)
{
    SetInt(PrefixedKey(Manifest::Rewards::kCurrencyAKeyName), value);
    // Raised after the write, so that whatever reacts to the change finds the new balance in the
    // store.
    RaiseCurrencyAChanged();
}

// Works like the coin spend but also announces the change. A refused spend writes nothing and
// raises nothing, so the return value is the one sign of it.
bool GameProgress::SpendCurrencyA(std::int32_t amount)
{
    // As with the coins: a negative price would pay the player.
    const std::int32_t balance = GetCurrencyA();
    if (amount < 0 || balance < amount)
        return false;
    SetInt(PrefixedKey(Manifest::Rewards::kCurrencyAKeyName), balance - amount);
    RaiseCurrencyAChanged();
    return true;
}

std::int32_t GameProgress::GetBonusCounter() { return GetInt(Manifest::Variants::kBonusProgressKey, 0); }
void GameProgress::AddToBonusCounter(std::int32_t amount) { SetInt(Manifest::Variants::kBonusProgressKey, GetBonusCounter() + amount); }

std::int32_t GameProgress::GetHighestPage() { return GetInt(Manifest::PageBook::kHighestKey, 0); }
void GameProgress::SetHighestPage(std::int32_t spread) { SetInt(Manifest::PageBook::kHighestKey, spread); }
// A missing entry reads as kNoLowestPage, whereas the highest page falls back to 0; callers must
// test for that constant before using the result as a page.
std::int32_t GameProgress::GetLowestPage() { return GetInt(Manifest::PageBook::kLowestKey, kNoLowestPage); }
void GameProgress::SetLowestPage(std::int32_t spread) { SetInt(Manifest::PageBook::kLowestKey, spread); }
std::int32_t GameProgress::GetCounterG() { return GetInt(Keys::kCounterGKey, 0); }
void GameProgress::IncrementCounterG() { SetInt(Keys::kCounterGKey, GetCounterG() + 1); }
std::int32_t GameProgress::GetCounterH() { return GetInt(Keys::kCounterHKey, 0); }
void GameProgress::IncrementCounterH() { AddToCounterH(1); }
void GameProgress::AddToCounterH(std::int32_t amount) { SetInt(Keys::kCounterHKey, GetCounterH() + amount); }
std::int32_t GameProgress::GetCounterI() { return GetInt(Keys::kCounterIKey, 0); }
void GameProgress::IncrementCounterI() { SetInt(Keys::kCounterIKey, GetCounterI() + 1); }
std::int32_t GameProgress::GetCounterJ() { return GetInt(Keys::kCounterJKey, 0); }
void GameProgress::SetCounterJ(std::int32_t value) { SetInt(Keys::kCounterJKey, value); }
// The fallback comes from the manifest instead of the 0 used by the neighbouring counters, so a
// store without this key doesn't necessarily read as zero.
std::int32_t GameProgress::GetCounterK() { return GetInt(Keys::kCounterKKey, Keys::kCounterKDefault); }
void GameProgress::SetCounterK(std::int32_t value) { SetInt(Keys::kCounterKKey, value); }
std::int32_t GameProgress::GetCounterL() { return GetInt(Keys::kCounterLKey, 0); }
void GameProgress::SetCounterL(std::int32_t value) { SetInt(Keys::kCounterLKey, value); }
void GameProgress::AddToCounterL(std::int32_t amount) { SetInt(Keys::kCounterLKey, GetCounterL() + amount); }
// -1 stands for "nothing saved", which keeps it distinct from a saved index of 0.
std::int32_t GameProgress::GetSavedIndex() { return GetInt(Keys::kSavedIndexKey, -1); }
void GameProgress::SetSavedIndex(std::int32_t index) { SetInt(Keys::kSavedIndexKey, index); }

// Writes whatever GetPickupCount2 returns under the second pickup key; the number itself isn't
// raised here.
void GameProgress::TouchPickupCount2()
{
    SetInt(Manifest::ProgressUpgrade::kPickupCountKeys[1], GetPickupCount2());
}

std::int32_t GameProgress::get_PickupTotal1() { return Manifest::ProgressUpgrade::kPickupTotals[0]; }
std::int32_t GameProgress::get_PickupTotal2() { return Manifest::ProgressUpgrade::kPickupTotals[1]; }

bool GameProgress::GetFlagB() { return GetBool(Keys::kFlagBKey, false); }
bool GameProgress::GetFlagC() { return GetBool(Keys::kFlagCKey, false); }
void GameProgress::SetFlagC(bool value) { SetBool(Keys::kFlagCKey, value); }

void GameProgress::SetFlagB(bool value)
{
    // Flag C follows B until it has been true once. After SetFlagB(true), a later SetFlagB(false)
    // finds C already set and leaves it, so C still tells that B was on.
    if (!GetFlagC())
        SetFlagC(value);
    // The unlock mark makes this step run once: switching B off and on again doesn't touch the
    // level a second time.
    if (value && !GetPrefixedBool(Keys::kFlagBUnlockName))
    {
        SetPrefixedBool(Keys::kFlagBUnlockName, true);
        // Gives the level its starting value if it still reads 0, and keeps a level that is
        // already there.
        EnsurePrefixedInt(Keys::kFlagBLevelName);
    }
    SetBool(Keys::kFlagBKey, value);
}

// Splits the stored text at its commas and keeps empty parts: "a,,b" gives "a", "" and "b". Empty
// text returns early, since the loop would otherwise turn it into a list with one empty item.
std::vector<std::string> GameProgress::GetStringList()
{
    const std::string joined = GetString(Keys::kStringListKey, std::string());
    std::vector<std::string> items;
    if (joined.empty())
        return items;
    std::size_t start = 0;
    for (std::size_t comma = joined.find(',');; comma = joined.find(',', start))
    {
        // For "ab,c" the first pass takes two characters from 0 and moves `start` to 3; the second
        // finds no comma, takes the rest, "c", and stops.
        items.push_back(joined.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return items;
}

// Items must not contain a comma, as nothing is escaped and GetStringList would split them. The
// separator goes before every item but the first, so no trailing comma adds an empty item on
// reading.
void GameProgress::SetStringList(const std::vector<std::string>& items)
{
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i)
        joined += (i == 0 ? "" : ",") + items[i];
    SetString(Keys::kStringListKey, joined);
}

bool GameProgress::GetPrefixedBoolB(const std::string& name) { return GetBool(Keys::kBoolBPrefix + name, false); }
void GameProgress::SetPrefixedBoolB(const std::string& name, bool value) { SetBool(Keys::kBoolBPrefix + name, value); }

// Treats 0 as "not set yet" and replaces it with 2; a stored 1 or 5 stays as it is.
void GameProgress::EnsurePrefixedInt(const std::string& name)
{
    if (GetPrefixedInt2(name) == 0)
        SetPrefixedInt(name, 2);
}

// Kept as a number, not a bool: exactly 1 reads as set, and the setter below can't clear it.
bool GameProgress::GetSuffixFlagB(const std::string& name) { return GetInt(name + Keys::kSuffixFlagBSuffix, 0) == 1; }
void GameProgress::SetSuffixFlagB(const std::string& name) { SetInt(name + Keys::kSuffixFlagBSuffix, 1); }
bool GameProgress::GetSuffixBool(const std::string& name) { return GetBool(name + Keys::kSuffixBoolSuffix, false); }
void GameProgress::SetSuffixBool(const std::string& name, bool value) { SetBool(name + Keys::kSuffixBoolSuffix, value); }

void GameProgress::MarkIndexedState(const std::string& name, std::int32_t index)
{
    SetInt(name + Keys::kIndexSeparator + std::to_string(index), 1);
}

std::int32_t GameProgress::GetObjectiveState(const std::string& name, std::int32_t id) { return GetInt(AccessorObjectiveKey(name, id), 0); }
bool GameProgress::IsObjectiveComplete(const std::string& name, std::int32_t id) { return GetObjectiveState(name, id) > 0; }

// The state runs 0 for open, 1 for complete and 2 for complete with bonus, and moves only upwards
// here. A plain completion stores 1 and adds a star; a later bonus completion lifts it to 2
// without another star; repeating either changes nothing.
void GameProgress::CompleteObjective(const std::string& name, std::int32_t id, bool bonus)
{
    const std::int32_t state = GetObjectiveState(name, id);
    if (state == 0)
    {
        SetInt(AccessorObjectiveKey(name, id), bonus ? 2 : 1);
        // Counted only when leaving state 0, so an objective gives one star however often it is
        // completed.
        SetInt(name + Keys::StarCountSuffix, GetInt(name + Keys::StarCountSuffix, 0) + 1);
    }
    else if (state == 1 && bonus)
        SetInt(AccessorObjectiveKey(name, id), 2);
}

bool GameProgress::IsFound(const std::string& name, std::int32_t id) { return GetInt(AccessorFoundKey(name, id), 0) > 0; }

// Repeated calls are harmless to the count: the mark is tested first, so each id adds to the found
// count once.
void GameProgress::MarkFound(const std::string& name, std::int32_t id)
{
    if (GetInt(AccessorFoundKey(name, id), 0) != 0)
        return;
    SetInt(AccessorFoundKey(name, id), 1);
    SetInt(name + Keys::kFoundCountSuffix, GetInt(name + Keys::kFoundCountSuffix, 0) + 1);
}

std::int32_t GameProgress::GetFoundCount(const std::string& name) { return GetInt(name + Keys::kFoundCountSuffix, 0); }

// The order of the two numbers is part of the key: (1, 2) and (2, 1) are separate flags.
bool GameProgress::GetGridFlag(std::int32_t i, std::int32_t j)
{
    return GetBool(Keys::kGridPrefix + std::to_string(i) + Keys::kGridSeparator + std::to_string(j), false);
}

void GameProgress::SetGridFlag(std::int32_t i, std::int32_t j, bool value)
{
    SetBool(Keys::kGridPrefix + std::to_string(i) + Keys::kGridSeparator + std::to_string(j), value);
}

bool GameProgress::GetPairFlag(const std::string& a, const std::string& b) { return GetBool(Keys::kPairPrefix + a + Keys::kPairSeparator + b, false); }
void GameProgress::SetPairFlag(const std::string& a, const std::string& b, bool value) { SetBool(Keys::kPairPrefix + a + Keys::kPairSeparator + b, value); }
// This key comes from a format string, while the pair getter and setter join a prefix and a
// separator. The two spellings must agree for the delete to reach the flag that was set.
void GameProgress::DeletePairKey(const std::string& a, const std::string& b) { DeleteKey(AccessorFormat(Keys::kPairDeleteFormat, a, b)); }

std::int32_t GameProgress::GetTypeCountA(const std::string& type) { return GetInt(Keys::kTypeCountAPrefix + type, 0); }
void GameProgress::SetTypeCountA(const std::string& type, std::int32_t count) { SetInt(Keys::kTypeCountAPrefix + type, count); }
std::int32_t GameProgress::GetTypeCountB(const std::string& type) { return GetInt(Keys::kTypeCountBPrefix + type, 0); }

// Count B always moves, count A only with `both`, and the result is the new B. From A 10 and B 10,
// a delta of 5 without `both` leaves A at 10 and returns 15.
std::int32_t GameProgress::AddTypeCounts(const std::string& type, std::int32_t delta, bool both)
{
    if (both)
        AddSaturatedInt(Keys::kTypeCountAPrefix + type, delta, INT32_MIN, INT32_MAX);
    return AddSaturatedInt(Keys::kTypeCountBPrefix + type, delta, INT32_MIN, INT32_MAX);
}

std::int32_t GameProgress::GetNamedTypeCountA(const std::string& name, const std::string& type) { return GetInt(name + Keys::kNamedTypeSeparator + type, 0); }
void GameProgress::SetNamedTypeCountA(const std::string& name, const std::string& type, std::int32_t count) { SetInt(name + Keys::kNamedTypeSeparator + type, count); }
// Uses the separator of the found marks, so under one name the type "3" and the found id 3 are the
// same entry.
std::int32_t GameProgress::GetNamedTypeCountB(const std::string& name, const std::string& type) { return GetInt(name + Keys::kFoundSeparator + type, 0); }

std::int32_t GameProgress::AddNamedTypeCounts(const std::string& name, const std::string& type, std::int32_t delta, bool both)
{
    if (both)
        AddSaturatedInt(name + Keys::kNamedTypeSeparator + type, delta, INT32_MIN, INT32_MAX);
    return AddSaturatedInt(name + Keys::kFoundSeparator + type, delta, INT32_MIN, INT32_MAX);
}

std::int32_t GameProgress::GetTypeTotal(const std::string& type) { return GetInt(AccessorFormat(Keys::kTypeTotalFormat, type), 0); }
void GameProgress::AddTypeTotal(const std::string& type, std::int32_t delta) { AddSaturatedInt(AccessorFormat(Keys::kTypeTotalFormat, type), delta, INT32_MIN, INT32_MAX); }
// The lower bound is 0 here, unlike in AddTypeTotal: a total of 1 drops to 0 and then stays there.
void GameProgress::DecrementTypeTotal(const std::string& type) { AddSaturatedInt(AccessorFormat(Keys::kTypeTotalFormat, type), -1, 0, INT32_MAX); }
}
