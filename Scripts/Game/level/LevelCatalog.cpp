#include "Scripts/Game/level/LevelCatalog.h"

#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/parts/BasePart.h"

namespace Cobblecart
{
LevelRecord* EpisodeData::GetLevel(std::int32_t index)
{
    return levels != nullptr && index >= 0 && index < levels->Length() ? (*levels)[index] : nullptr;
}

EpisodeData* LevelCatalog::GetEpisode(std::int32_t index)
{
    return episodes != nullptr && index >= 0 && index < episodes->Length() ? (*episodes)[index] : nullptr;
}

ZizavEngine::GameObject* LevelCatalog::GetPartPrefab(std::int32_t partType, std::int32_t)
{
    for (std::int32_t i = 0; partPrefabs != nullptr && i < partPrefabs->Length(); ++i)
        if (BasePart* part = PartOf((*partPrefabs)[i]); part != nullptr && part->partType == partType)
            return (*partPrefabs)[i];
    return nullptr;
}

LevelRecord* LevelCatalog::FindByName(plat::do2rur::Array<LevelRecord*>* records, System::String* name)
{
    for (std::int32_t i = 0; records != nullptr && name != nullptr && i < records->Length(); ++i)
        if ((*records)[i] != nullptr && (*records)[i]->name != nullptr && (*records)[i]->name->ToUtf8() == name->ToUtf8())
            return (*records)[i];
    return nullptr;
}
}
