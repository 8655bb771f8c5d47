/*
 * Searches the level and extra records by name and gives access to the catalogue held by the
 * running level flow. Both searches skip null records and return the first match, so a duplicate
 * name hides later records.
 */
#include "Scripts/Game/flow/LevelCatalogue.h"

#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"

namespace Cobblecart
{
void LevelCatalogue::Ctor()
{
    levels = plat::do2rur::NewArray<LevelRecord*>(0);
    extraRecords = plat::do2rur::NewArray<ExtraRecord*>(0);
}

std::int32_t LevelCatalogue::IndexOfLevel(System::String* name)
{
    for (std::int32_t i = 0; name != nullptr && levels != nullptr && i < levels->Length(); ++i)
        if (LevelRecord* record = (*levels)[i]; record != nullptr && name->Equals(record->name))
            return i;
    return -1;
}

LevelRecord* LevelCatalogue::FindLevel(System::String* name)
{
    const std::int32_t index = IndexOfLevel(name);
    // IndexOfLevel has already checked the array, the range and the record, so a non-negative
    // index can be used directly.
    return index >= 0 ? (*levels)[index] : nullptr;
}

ExtraRecord* LevelCatalogue::FindExtraRecord(System::String* name)
{
    for (std::int32_t i = 0; name != nullptr && extraRecords != nullptr && i < extraRecords->Length(); ++i)
        if (ExtraRecord* record = (*extraRecords)[i]; record != nullptr && name->Equals(record->name))
            return record;
    return nullptr;
}

LevelCatalogue* LevelCatalogue::OfFlow()
{
    // IsInstantiated is asked first, so with no flow manager yet this returns null without calling
    // GetInstance.
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::IsInstantiated() ? GenericSingleton<LevelFlowManager>::GetInstance() : nullptr;
    LevelCatalog* catalog = flow != nullptr ? flow->get_LevelData() : nullptr;
    return catalog != nullptr ? catalog->get_LevelCatalogue() : nullptr;
}
}
