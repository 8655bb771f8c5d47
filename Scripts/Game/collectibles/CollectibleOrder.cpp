/*
 * Resolves a table of numbered object names into a list of level objects, then answers from that
 * list how many are unfound and which comes first. Initialize builds at once when the game data is
 * loaded; otherwise OnDataReady builds when it arrives. The list is static and stays until Reset,
 * while the found flags are asked for on every call, so a new find counts without a rebuild.
 */
#include "Scripts/Game/collectibles/CollectibleOrder.h"

#include <map>
#include <string>

#include "Content/Manifest/menus/SceneComponents.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/rewards/RewardProgress.h"

namespace Cobblecart
{
void CollectibleOrder::Initialize()
{
    if (GameDataTable::get_IsLoaded())
    {
        Build();
        return;
    }
    if (onDataReady == nullptr)
        onDataReady = plat::do2rur::NewObject(System::Object::StaticClass());
    // Removing before adding leaves one subscription even when Initialize runs several times
    // before the data arrives.
    GameDataTable::remove_OnLoaded(onDataReady, &CollectibleOrder::OnDataReady);
    GameDataTable::add_OnLoaded(onDataReady, &CollectibleOrder::OnDataReady);
}

void CollectibleOrder::OnDataReady(System::Object* target)
{
    GameDataTable::remove_OnLoaded(target, &CollectibleOrder::OnDataReady);
    Build();
}

void CollectibleOrder::Build()
{
    if (isBuilt)
        return;
    ordered = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::GameObject*>>();
    const std::map<std::string, std::string> table = GameDataTable::GetTableMap(Manifest::SceneComponents::kCollectibleOrderTable);
    plat::do2rur::Array<BasePart*>* candidates = ObjectNameFlags::GetObjects(kCandidateCategory, kCandidateMask);
    // The keys are read as 0, 1, ... up to the table's size: a gap ends what is reachable.
    const std::int32_t count = static_cast<std::int32_t>(table.size());
    // With keys 0, 1 and 3 the size is 3: 0 and 1 are looked up, 2 is skipped as missing and 3 is
    // never tried.
    for (std::int32_t i = 0; i < count; ++i)
    {
        const auto entry = table.find(std::to_string(i));
        if (entry == table.end())
            continue;
        for (std::int32_t c = 0; candidates != nullptr && c < candidates->Length(); ++c)
        {
            BasePart* candidate = (*candidates)[c];
            if (!IsAlive(candidate))
                continue;
            ZizavEngine::GameObject* object = candidate->get_gameObject();
            // The first live candidate with the name is taken, so a table entry adds at most one
            // object; a name without a match adds none, which can leave the list shorter than the
            // table.
            if (IsAlive(object) && object->get_name() != nullptr && object->get_name()->ToUtf8() == entry->second)
            {
                ordered->Add(object);
                break;
            }
        }
    }
    // Set even when nothing matched: an empty list is a finished result too.
    isBuilt = true;
}

std::int32_t CollectibleOrder::CountUnfound()
{
    if (!isBuilt || ordered == nullptr)
        return 0;
    std::int32_t unfound = 0;
    for (std::int32_t i = 0; i < ordered->Count(); ++i)
        if (!ObjectNameFlags::IsSet((*ordered)[i]))
            ++unfound;
    return unfound;
}

bool CollectibleOrder::TryGetNextUnfound(ZizavEngine::GameObject*& next)
{
    next = nullptr;
    if (isBuilt && ordered != nullptr)
        for (std::int32_t i = 0; i < ordered->Count(); ++i)
            if (!ObjectNameFlags::IsSet((*ordered)[i]))
            {
                next = (*ordered)[i];
                break;
            }
    return IsAlive(next);
}

std::int32_t CollectibleOrder::get_Count()
{
    return ordered != nullptr ? ordered->Count() : 0;
}

ZizavEngine::GameObject* CollectibleOrder::Get(std::int32_t index)
{
    return ordered != nullptr && index >= 0 && index < ordered->Count() ? (*ordered)[index] : nullptr;
}

void CollectibleOrder::Reset()
{
    isBuilt = false;
    ordered = nullptr;
}
}
