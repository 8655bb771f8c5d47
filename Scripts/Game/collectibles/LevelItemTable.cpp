/*
 * Keeps one item table alive between scenes and answers questions about its entries. A caller
 * turns an episode and level into an index with FindEntry and passes that index to the getters.
 * These read through EntryAt, so the -1 of a failed search can be passed on without a check.
 */
#include "Scripts/Game/collectibles/LevelItemTable.h"

#include "Scripts/Game/common/GenericSingleton.h"

namespace Cobblecart
{
void LevelItemTable::Awake()
{
    // The return keeps a later copy from replacing the registered table.
    if (LevelItemTable* other = GenericSingleton<LevelItemTable>::GetStoredInstance(); other != nullptr && other != this)
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    GenericSingleton<LevelItemTable>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
}

LevelItemTable* LevelItemTable::get_Instance()
{
    return GenericSingleton<LevelItemTable>::GetStoredInstance();
}

bool LevelItemTable::FindEntry(std::int32_t episode, std::int32_t level, std::int32_t& index)
{
    index = -1;
    // Empty entries are skipped and the first match wins: with (1,4), (2,7), (2,7), a search for
    // (2,7) gives index 1.
    for (std::int32_t i = 0; entries != nullptr && i < entries->Length(); ++i)
        if (LevelItemEntry* entry = (*entries)[i]; entry != nullptr && entry->episodeIndex == episode && entry->levelIndex == level)
        {
            index = i;
            return true;
        }
    return false;
}

LevelItemEntry* LevelItemTable::EntryAt(std::int32_t index)
{
    return entries != nullptr && index >= 0 && index < entries->Length() ? (*entries)[index] : nullptr;
}

std::int32_t LevelItemTable::GetKind(std::int32_t index)
{
    LevelItemEntry* entry = EntryAt(index);
    return entry != nullptr ? entry->kind : 0;
}

bool LevelItemTable::GetFlagA(std::int32_t index)
{
    LevelItemEntry* entry = EntryAt(index);
    return entry != nullptr && entry->flagA;
}

bool LevelItemTable::GetFlagB(std::int32_t index)
{
    LevelItemEntry* entry = EntryAt(index);
    return entry != nullptr && entry->flagB;
}
}
