#include "Scripts/Game/collectibles/CollectibleOrder.h"

#include <map>
#include <string>

#include "Content/Manifest/SceneComponents.h"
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
    if (s_OnDataReady == nullptr)
        s_OnDataReady = plat::do2rur::NewObject(System::Object::StaticClass());
    GameDataTable::remove_OnLoaded(s_OnDataReady, &CollectibleOrder::OnDataReady);
    GameDataTable::add_OnLoaded(s_OnDataReady, &CollectibleOrder::OnDataReady);
}

void CollectibleOrder::OnDataReady(System::Object* target)
{
    GameDataTable::remove_OnLoaded(target, &CollectibleOrder::OnDataReady);
    Build();
}

void CollectibleOrder::Build()
{
    if (s_IsBuilt)
        return;
    s_Ordered = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::GameObject*>>();
    const std::map<std::string, std::string> table = GameDataTable::GetTableMap(Manifest::SceneComponents::kCollectibleOrderTable);
    plat::do2rur::Array<BasePart*>* candidates = ObjectNameFlags::GetObjects(kCandidateCategory, kCandidateMask);
    // The keys are read as 0, 1, ... up to the table's size: a gap ends what is reachable.
    const std::int32_t count = static_cast<std::int32_t>(table.size());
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
            if (IsAlive(object) && object->get_name() != nullptr && object->get_name()->ToUtf8() == entry->second)
            {
                s_Ordered->Add(object);
                break;
            }
        }
    }
    s_IsBuilt = true;
}

std::int32_t CollectibleOrder::CountUnfound()
{
    if (!s_IsBuilt || s_Ordered == nullptr)
        return 0;
    std::int32_t unfound = 0;
    for (std::int32_t i = 0; i < s_Ordered->Count(); ++i)
        if (!ObjectNameFlags::IsSet((*s_Ordered)[i]))
            ++unfound;
    return unfound;
}

bool CollectibleOrder::TryGetNextUnfound(ZizavEngine::GameObject*& next)
{
    next = nullptr;
    if (s_IsBuilt && s_Ordered != nullptr)
        for (std::int32_t i = 0; i < s_Ordered->Count(); ++i)
            if (!ObjectNameFlags::IsSet((*s_Ordered)[i]))
            {
                next = (*s_Ordered)[i];
                break;
            }
    return IsAlive(next);
}

std::int32_t CollectibleOrder::get_Count()
{
    return s_Ordered != nullptr ? s_Ordered->Count() : 0;
}

ZizavEngine::GameObject* CollectibleOrder::Get(std::int32_t index)
{
    return s_Ordered != nullptr && index >= 0 && index < s_Ordered->Count() ? (*s_Ordered)[index] : nullptr;
}

void CollectibleOrder::Reset()
{
    s_IsBuilt = false;
    s_Ordered = nullptr;
}
}
