/*
 * Keeps the layout of a level's hidden items in step between three places: the level's table from
 * slot name to item key, the text stored per scene, and the objects placed in the scene. Restoring
 * parses the text into the table and instantiates the catalogue's prefabs at the slots. Recording
 * a found item takes its slot out of the table and writes the text again, so that the item is not
 * put back on the next visit. The counts and the table live in the level, while the achievement
 * flag is shared by all levels.
 */
#include "Scripts/Game/level/LevelHiddenItems.h"

#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/services/Analytics.h"
#include "Content/Manifest/levels/Level.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/collectibles/HiddenItem.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/progress/GameProgress.h"

namespace Cobblecart
{
namespace
{
namespace ItemNames = Manifest::Level;
using ZizavEngine::GameObject;

LevelCatalog* HiddenItemCatalog()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    return flow != nullptr ? flow->get_LevelData() : nullptr;
}

// The first live hidden-item prefab of the catalogue with the key.
GameObject* FindHiddenItemPrefab(const std::string& key)
{
    // The search is linear and the first match wins, so a key used by two prefabs resolves to the
    // earlier one. Without a flow manager, a catalogue or a prefab list nothing resolves.
    LevelCatalog* catalog = HiddenItemCatalog();
    if (catalog == nullptr || catalog->hiddenItemPrefabs == nullptr)
        return nullptr;
    for (std::int32_t i = 0; i < catalog->hiddenItemPrefabs->Length(); ++i)
    {
        GameObject* prefab = (*catalog->hiddenItemPrefabs)[i];
        HiddenItem* item = GetComponentOf<HiddenItem>(prefab);
        if (item != nullptr && Utf8(item->itemKey) == key)
            return prefab;
    }
    return nullptr;
}
}

std::int32_t LevelHiddenItems::GetHiddenItemCount() const
{
    // Zero is a number of the level's own and gives no items; only a negative value falls through
    // to the catalogue. With no catalogue at hand the answer is 0.
    if (m_Level.hiddenItemCount >= 0)
        return m_Level.hiddenItemCount;
    LevelCatalog* catalog = HiddenItemCatalog();
    return catalog != nullptr ? catalog->hiddenItemCount : 0;
}

std::string LevelHiddenItems::HiddenItemKey()
{
    return CurrentSceneNameText() + ItemNames::kHiddenItemSuffix;
}

bool LevelHiddenItems::RestoreHiddenItems(GameObject* root) const
{
    if (!IsAlive(root))
        return false;
    // The table is emptied before the stored text is read, so an early return leaves no entries
    // from a former layout. Taking the first key until none is left avoids walking the table while
    // it shrinks.
    System::Collections::Hashtable* layout = m_Level.get_HiddenItemLayout();
    while (layout->get_Count() > 0)
        layout->Remove(layout->KeyAt(0));
    const std::string stored = GameProgress::GetString(HiddenItemKey(), "", kStorageLocal);
    if (stored.empty())
        return false;

    // Every entry must resolve before anything is placed.
    auto* prefabs = plat::do2rur::New<System::Collections::Generic::List<GameObject*>>();
    auto* slots = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Transform*>>();
    bool good = true;
    std::size_t start = 0;
    // Each round cuts out one entry, a slot name and an item key with the pair separator between
    // them. The steps of one past a separator rely on both separators being a single character.
    // The entry is split at its first pair separator, so a slot name must contain neither
    // separator. An entry with an empty half ends the parse as a failure.
    while (good)
    {
        const std::size_t end = stored.find(ItemNames::kHiddenItemEntrySeparator, start);
        const std::string entry = stored.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::size_t pair = entry.find(ItemNames::kHiddenItemPairSeparator);
        const std::string slotName = pair == std::string::npos ? std::string() : entry.substr(0, pair);
        const std::string key = pair == std::string::npos ? std::string() : entry.substr(pair + 1);
        ZizavEngine::Transform* slot = nullptr;
        GameObject* prefab = nullptr;
        if (!slotName.empty() && !key.empty())
        {
            slot = root->get_transform()->Find(System::String::New(slotName.c_str()));
            prefab = FindHiddenItemPrefab(key);
        }
        if (!IsAlive(slot) || prefab == nullptr)
        {
            good = false;
            break;
        }
        // The two lists run in parallel: index i holds the prefab and the slot of the same entry
        // for the placing loop below.
        prefabs->Add(prefab);
        slots->Add(slot);
        layout->set_Item(System::String::New(slotName.c_str()), System::String::New(key.c_str()));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // An entry that fails after good ones has left those in the table, for example two when the
    // third fails. They are taken out again so that the table never lists items that were not
    // placed.
    if (!good)
    {
        while (layout->get_Count() > 0)
            layout->Remove(layout->KeyAt(0));
        return false;
    }
    for (std::int32_t i = 0; i < prefabs->Count(); ++i)
    {
        GameObject* prefab = (*prefabs)[i];
        ZizavEngine::Transform* slot = (*slots)[i];
        auto* copy = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab, slot->get_position(), slot->get_rotation()));
        if (copy == nullptr)
            continue;
        copy->set_name(prefab->get_name());
        // The catalogue's prefabs wait inactive; the copy shows.
        copy->SetActive(true);
        // The link back to the slot is what lets RecordFoundItem find the table entry later. A
        // slot object without the component leaves the link null, and finding the item then
        // changes no layout.
        if (HiddenItem* item = GetComponentOf<HiddenItem>(copy))
            item->slot = GetComponentOf<HiddenItemSlot>(slot->get_gameObject());
    }
    return true;
}

void LevelHiddenItems::StoreHiddenItemLayout() const
{
    std::string text;
    System::Collections::Hashtable* layout = m_Level.get_HiddenItemLayout();
    // Separators go only between entries, never after the last one, because RestoreHiddenItems
    // would read a trailing one as an empty entry and reject the whole layout.
    for (std::int32_t i = 0; i < layout->get_Count(); ++i)
    {
        if (i > 0)
            text += ItemNames::kHiddenItemEntrySeparator;
        text += Utf8(plat::do2rur::As<System::String>(layout->KeyAt(i)));
        text += ItemNames::kHiddenItemPairSeparator;
        text += Utf8(plat::do2rur::As<System::String>(layout->ValueAt(i)));
    }
    GameProgress::SetString(HiddenItemKey(), text, kStorageLocal);
}

void LevelHiddenItems::AddFoundItem(const std::string& key, const char* source) const
{
    GameProgress::AddItems(key, 1);
    // Reporting is optional: without an enabled reporter the item is still added to the player's
    // items and counted.
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
    {
        AnalyticsParameters* values = AnalyticsParameters::Make();
        values->Set(Manifest::Analytics::kLevelKey, CurrentSceneNameText());
        values->Set(ItemNames::kItemKey, key);
        values->Set(ItemNames::kItemSourceKey, std::string(source));
        values->Set(ItemNames::kItemCountKey, std::string("1"));
        reporter->LogEvent(ItemNames::kFoundItemEvent, values);
    }
    // This changes the level even though the method is const, since the view holds only a
    // reference to it.
    ++m_Level.foundItemsCount;
}

void LevelHiddenItems::RecordFoundItem(HiddenItem* item) const
{
    if (!IsAlive(item))
        return;
    AddFoundItem(Utf8(item->itemKey), ItemNames::kFoundItemSource);

    if (IsAlive(item->slot))
    {
        System::Collections::Hashtable* layout = m_Level.get_HiddenItemLayout();
        // The name of the slot's object is the table key, the same name the restore looked up
        // under the root. Renaming slot objects therefore breaks the match with layouts already
        // stored.
        System::String* slotName = item->slot->get_gameObject()->get_name();
        // The layout is written again only when an entry really went, so items without a recorded
        // slot cause no write.
        if (layout->Contains(slotName))
        {
            layout->Remove(slotName);
            StoreHiddenItemLayout();
        }
    }

    // The item has been added to the player's items by now, so the total is read after it. The
    // test is strict: for a limit of 9 a total of 9 fails and 10 passes. The flag is set only on a
    // successful report, so a later find tries again, and once set it stops further reports from
    // every level.
    if (!s_AchievementReported && GenericSingleton<AchievementReporter>::IsInstantiated())
    {
        AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetInstance();
        const bool reported = reporter->TryReportProgress(System::String::New(Manifest::Achievements::kHiddenItems), 100.0,
            [](std::int32_t n) { return GameProgress::GetItemsHeldTotal() > n; });
        if (reported)
            s_AchievementReported = true;
    }
}

std::int32_t LevelHiddenItems::get_FoundItemsCount() const
{
    return m_Level.foundItemsCount;
}
}
