/*
 * Finds the prefab that stands for a part type and makes live copies of it. Plain lookups search
 * the level's part library in array order, and variant lookups try the type's variant set first
 * and fall back to the plain prefab. Spawning builds on that choice. The lookups return prefabs,
 * not copies, so a change made to such a result changes what later spawns start from.
 */
#include "Scripts/Game/level/LevelPartPrefabs.h"

#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelPartLibrary.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/parts/BasePart.h"

namespace Cobblecart
{
using ZizavEngine::GameObject;

BasePart* LevelPartPrefabs::PrefabFor(std::int32_t partType) const
{
    if (LevelPartLibrary::Of(&m_Level)->partPrefabs == nullptr)
        return nullptr;
    // Entries without a part are skipped. If two prefabs share a type, the first in the array is
    // used.
    for (std::int32_t i = 0; i < LevelPartLibrary::Of(&m_Level)->partPrefabs->Length(); ++i)
    {
        BasePart* part = PartOf((*LevelPartLibrary::Of(&m_Level)->partPrefabs)[i]);
        if (part != nullptr && part->partType == partType)
            return part;
    }
    return nullptr;
}

// With prefabs for types 3, 5 and 7 and allowances for 5 and then 3, the order is 5, 3, 7. The
// array is as long as the prefab list, so a prefab listed there twice leaves an unfilled slot at
// the end.
plat::do2rur::Array<GameObject*>* LevelPartPrefabs::GetTrayPrefabs() const
{
    const std::int32_t total = LevelPartLibrary::Of(&m_Level)->partPrefabs != nullptr ? LevelPartLibrary::Of(&m_Level)->partPrefabs->Length() : 0;
    auto* ordered = plat::do2rur::NewArray<GameObject*>(total);
    std::int32_t count = 0;
    const auto listed = [&](GameObject* prefab) {
        for (std::int32_t i = 0; i < count; ++i)
            if ((*ordered)[i] == prefab)
                return true;
        return false;
    };
    // An empty allowance or a type without a prefab adds nothing. The listed check keeps a type
    // with two allowances from appearing twice.
    for (std::int32_t t = 0; m_Level.partAllowances != nullptr && t < m_Level.partAllowances->Length(); ++t)
        if (BasePart* prefab = (*m_Level.partAllowances)[t] != nullptr ? PrefabFor((*m_Level.partAllowances)[t]->partType) : nullptr; prefab != nullptr && !listed(prefab->get_gameObject()))
            (*ordered)[count++] = prefab->get_gameObject();
    for (std::int32_t i = 0; i < total; ++i)
        if (!listed((*LevelPartLibrary::Of(&m_Level)->partPrefabs)[i]))
            (*ordered)[count++] = (*LevelPartLibrary::Of(&m_Level)->partPrefabs)[i];
    return ordered;
}

BasePart* LevelPartPrefabs::SpawnPartObject(std::int32_t partType) const
{
    return SpawnPartObject(partType, 0);
}

BasePart* LevelPartPrefabs::SpawnPartObject(std::int32_t partType, std::int32_t variantIndex) const
{
    BasePart* prefab = GetSelectedVariant(partType, variantIndex);
    if (prefab == nullptr)
        return nullptr;
    auto* copy = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab->get_gameObject()));
    if (!IsAlive(copy))
        return nullptr;
    // Switches the copy on even if the prefab is kept inactive.
    copy->SetActive(true);
    return PartOf(copy);
}

VariantSet* LevelPartPrefabs::GetVariantSet(std::int32_t partType) const
{
    for (std::int32_t i = 0; LevelPartLibrary::Of(&m_Level)->variantSets != nullptr && i < LevelPartLibrary::Of(&m_Level)->variantSets->Length(); ++i)
        if ((*LevelPartLibrary::Of(&m_Level)->variantSets)[i] != nullptr && (*LevelPartLibrary::Of(&m_Level)->variantSets)[i]->partType == partType)
            return (*LevelPartLibrary::Of(&m_Level)->variantSets)[i];
    return nullptr;
}

BasePart* LevelPartPrefabs::GetSelectedVariant(std::int32_t partType, std::int32_t variantIndex) const
{
    // The variant index is a custom part index, not a place in the set, so PositionOf translates
    // it first. An index of zero or less goes straight to the plain prefab.
    if (variantIndex > 0)
        if (VariantSet* set = GetVariantSet(partType))
            if (BasePart* variant = set->GetVariant(set->PositionOf(variantIndex)))
                return variant;
    return PrefabFor(partType);
}

std::int32_t LevelPartPrefabs::GetVariantIndex(std::int32_t partType, System::String* objectName) const
{
    if (objectName == nullptr)
        return -1;
    // The type's own prefab is tried before its variants, so it wins with 0 if a variant bears the
    // same name.
    if (BasePart* own = PrefabFor(partType); own != nullptr && own->get_gameObject()->get_name()->Equals(objectName))
        return 0;
    VariantSet* set = GetVariantSet(partType);
    for (std::int32_t i = 0; set != nullptr && i < set->get_Count(); ++i)
        if (BasePart* variant = set->GetVariant(i); variant != nullptr && variant->get_gameObject()->get_name()->Equals(objectName))
            return variant->customPartIndex;
    return -1;
}
}
