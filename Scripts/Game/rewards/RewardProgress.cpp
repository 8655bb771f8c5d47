#include "Scripts/Game/rewards/RewardProgress.h"

#include "Content/Manifest.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/common/EventChannel.h"
#include "Scripts/Game/level/GameProgress.h"

namespace Cobblecart
{
namespace Texts = Manifest::Rewards;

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
    EventChannel<CurrencyAChangedEvent>::Send(CurrencyAChangedEvent {amount, balance});
}

bool GameProgress::AddClampedToCounter(std::int32_t amount)
{
    const std::int64_t balance = static_cast<std::int64_t>(GetCurrencyB()) + amount;
    if (balance < 0 || balance > INT32_MAX)
        return false;
    AddToCounterF(amount);
    return true;
}

std::int32_t GameProgress::GetItemCount(const std::string& itemName)
{
    return GetInt(RewardFormat(Texts::kItemCountFormat, itemName), 0);
}

void GameProgress::AddItemCount(const std::string& itemName, std::int32_t amount)
{
    SetInt(RewardFormat(Texts::kItemCountFormat, itemName), GetItemCount(itemName) + amount);
    SetBool(Texts::kCollectiblesUnlockedKey, true);
}

void ObjectNameFlags::Set(ZizavEngine::Object* object, const std::string& label)
{
    if (object == nullptr || object->get_name() == nullptr || IsSet(object))
        return;
    s_CachedCollectedTotal = -1;
    GameProgress::SetString(RewardFormat(Texts::kPartFlagFormat, object->get_name()->ToUtf8()), label);
    SetNewMark(object, true);
    SetRewardMark(object, false);
    EventChannel<ObjectCollectedEvent>::Send(ObjectCollectedEvent {object});
}

bool ObjectNameFlags::IsSet(ZizavEngine::Object* object)
{
    return object != nullptr && object->get_name() != nullptr && IsSetByName(object->get_name()->ToUtf8());
}

bool ObjectNameFlags::IsSetByName(const std::string& name)
{
    return GameProgress::HasKey(RewardFormat(Texts::kPartFlagFormat, name));
}
}
