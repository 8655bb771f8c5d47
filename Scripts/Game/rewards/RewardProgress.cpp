/*
 * Holds the parts of GameProgress and ObjectNameFlags that save currency, item counts and part
 * unlocks. Each value lives in the progress store under a key that is fixed, prefixed or built by
 * RewardFormat from a name. Item changes keep three numbers in step: the count per item, the total
 * held and the total used. Unlocking a part saves its flag first and then informs achievements,
 * listeners and analytics.
 */
#include "Scripts/Game/rewards/RewardProgress.h"

#include "Content/Manifest/menus/Items.h"
#include "Content/Manifest/services/Rewards.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Content/Manifest/services/AnalyticsEvents.h"
#include "Scripts/Game/analytics/AnalyticsEvents.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/progress/GameProgress.h"

#include <algorithm>
#include <iterator>

namespace Cobblecart
{
namespace Texts = Manifest::Rewards;

// Fills {0} throughout the text and then {1}, each time resuming behind the inserted value, so a
// value that contains its own marker cannot cause an endless loop. With a and b, the format
// {0}_{1} gives a_b; if second is left out, {1} is replaced by nothing.
std::string RewardFormat(const char* format, const std::string& first, const std::string& second)
{
    std::string text = format;
    for (const auto& [marker, value] : {std::pair<std::string, const std::string*> {"{0}", &first}, {"{1}", &second}})
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value->size()))
            text.replace(at, marker.size(), *value);
    return text;
}

std::int32_t GameProgress::GetCurrencyA()
{
    return GetInt(PrefixedKey(Texts::kCurrencyAKeyName), 0);
}

void GameProgress::AddToCounterAndNotify(std::int32_t amount)
{
    const std::int32_t balance = GetCurrencyA() + amount;
    SetInt(PrefixedKey(Texts::kCurrencyAKeyName), balance);
    // Raised after saving, so a listener that reads the balance gets the new one.
    RaiseCurrencyAChanged();
}

std::int32_t GameProgress::GetItemCount(const std::string& itemName)
{
    return GetInt(RewardFormat(Texts::kItemCountFormat, itemName), 0);
}

void GameProgress::SetItemCount(const std::string& itemName, std::int32_t count)
{
    SetInt(RewardFormat(Texts::kItemCountFormat, itemName), count);
}

void GameProgress::AddItems(const std::string& itemName, std::int32_t amount)
{
    // Zero and negative amounts are ignored, so this cannot be used to take items away;
    // ConsumeItems does that.
    if (amount < 1)
        return;
    if (!GetBool(Manifest::Items::kFirstItemsKey, false))
        SetBool(Manifest::Items::kFirstItemsKey, true);
    SetItemCount(itemName, GetItemCount(itemName) + amount);
    SetInt(Manifest::Items::kHeldTotalKey, GetItemsHeldTotal() + amount);
    SetBool(Texts::kCollectiblesUnlockedKey, true);
}

void GameProgress::ConsumeItems(const std::string& itemName, std::int32_t amount)
{
    if (amount < 1)
        return;
    const std::int32_t have = GetItemCount(itemName);
    // Never below zero: only what is there counts as used.
    const std::int32_t used = have - amount >= 0 ? amount : std::max(have, 0);
    RecordItemsUsed(used);
    SetItemCount(itemName, have - used >= 0 ? have - used : 0);
}

void GameProgress::RecordItemsUsed(std::int32_t amount)
{
    SetItemsUsedTotal(GetItemsUsedTotal() + amount);
    // The held total is a separate number from the counts per item, so it has its own floor at
    // zero.
    SetInt(Manifest::Items::kHeldTotalKey, std::max(GetItemsHeldTotal() - amount, 0));
}

std::int32_t GameProgress::GetItemsHeldTotal()
{
    return GetInt(Manifest::Items::kHeldTotalKey, 0);
}

std::int32_t GameProgress::GetItemsUsedTotal()
{
    return GetInt(Manifest::Items::kUsedTotalKey, 0);
}

void GameProgress::SetItemsUsedTotal(std::int32_t total)
{
    SetInt(Manifest::Items::kUsedTotalKey, total);
}

void ObjectNameFlags::Set(ZizavEngine::Object* object, const std::string& label)
{
    if (object == nullptr || object->get_name() == nullptr || IsSet(object))
        return;
    // The cached total no longer fits once another part is unlocked; -1 is also its starting
    // value.
    cachedCollectedTotal = -1;
    // Saved ahead of everything below, so that the achievement check and the ObjectCollected
    // listeners find the part unlocked.
    GameProgress::SetString(RewardFormat(Texts::kPartFlagFormat, object->get_name()->ToUtf8()), label);
    SetNewMark(object, true);
    SetRewardMark(object, false);
    CheckAchievements();
    TypedEvent<ObjectCollected>::Send(ObjectCollected {object});
    AnalyticsEvents::LogCollectionProgress();
    AnalyticsEvents::LogCollectEvent(object, label);
    namespace Events = Manifest::AnalyticsEvents;
    AnalyticsParameters* map = AnalyticsParameters::Make();
    BasePart* part = plat::do2rur::As<BasePart>(object);
    const std::int32_t category = part != nullptr ? part->variantCategory : 0;
    // An object that is no BasePart is reported as category 0. A category outside the name table
    // is sent as its number, so -1 becomes the text -1.
    map->Set(Events::kCategoryKey, category >= 0 && category < static_cast<std::int32_t>(std::size(Events::kCategoryNames)) ? Events::kCategoryNames[category] : std::to_string(category));
    map->Set(Events::kContextKey, label);
    for (const auto& fixed : Events::kUnlockFixed)
        map->Set(fixed[0], fixed[1]);
    AnalyticsEvents::LogUnlockEvent(map);
}

bool ObjectNameFlags::IsSet(ZizavEngine::Object* object)
{
    return object != nullptr && object->get_name() != nullptr && IsSetByName(object->get_name()->ToUtf8());
}

bool ObjectNameFlags::IsSetByName(const std::string& name)
{
    // Only the key's existence counts, not the label stored under it, so an empty label still
    // means unlocked.
    return GameProgress::HasKey(RewardFormat(Texts::kPartFlagFormat, name));
}
}
