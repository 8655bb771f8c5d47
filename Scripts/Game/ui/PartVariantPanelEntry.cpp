/*
 * Groups one part type's own part and its marked variants into slots, and drives the looks,
 * effects and sounds of the views that the panel builds for them. The constructor fills parallel
 * arrays that share the slot as index, and numbers the variants afresh within each category. Views
 * arrive later through RegisterView, which hands them out by that numbering and names each one
 * after its part. Selection and the unlock effect then find a view by that name, so they do
 * nothing for slots whose view is not registered yet.
 */
#include "Scripts/Game/buildtray/PartVariantPanel.h"

#include <cstdint>
#include <string>

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/Variants.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/HierarchyUtil.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/rewards/RewardProgress.h"

// One part type's group of variants in the panel: its slots, views and effects.
namespace Cobblecart
{
namespace
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;
}

// The part must not be null: it is read at once and takes slot 0 with variant index 0, whatever
// its own custom index says. Without a live level or a variant set, the entry holds just that
// part.
void PartVariantPanelEntry::Ctor(BasePart* part, PartVariantPanel* panel)
{
    s_Panel = panel;
    partType = part->partType;
    LevelManager* level = LevelManager::Current();
    VariantSet* set = IsAlive(level) ? LevelPartPrefabs(*level).GetVariantSet(partType) : nullptr;
    // Room for the case where no variant is filtered out. The arrays can be longer than count, and
    // slots from count upwards hold no part, so loops must stop at count and not at the array
    // length.
    const std::int32_t most = 1 + (set != nullptr ? set->get_Count() : 0);
    variants = plat::do2rur::NewArray<BasePart*>(most);
    variantIndices = plat::do2rur::NewArray<std::int32_t>(most);
    views = plat::do2rur::NewArray<GameObject*>(most);
    categories = plat::do2rur::NewArray<std::int32_t>(most);
    categoryIndices = plat::do2rur::NewArray<std::int32_t>(most);
    (*variants)[0] = part;
    (*variantIndices)[0] = 0;
    (*categories)[0] = part->variantCategory;
    (*categoryIndices)[0] = 0;
    // Must be set before the loop, because CountOf scans the slots below count to number each
    // variant within its category.
    count = 1;
    // Null and unmarked variants are left out without a gap, so a slot is not a position in the
    // set. With the second of three variants unmarked, the third lands in slot 2, and
    // variantIndices keeps its real index.
    for (std::int32_t i = 0; set != nullptr && i < set->get_Count(); ++i)
        if (BasePart* variant = set->GetVariant(i); variant != nullptr && variant->IsMarked())
        {
            (*variants)[count] = variant;
            (*variantIndices)[count] = variant->customPartIndex;
            (*categories)[count] = variant->variantCategory;
            (*categoryIndices)[count] = CountOf(variant->variantCategory);
            // Raised only after the slot is filled: CountOf above must not see the variant being
            // added. If the own part is in category 1, the first variant of category 1 gets
            // category index 1 and the next gets 2.
            ++count;
        }
}

std::int32_t PartVariantPanelEntry::CountOf(std::int32_t category)
{
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < count; ++i)
        n += (*categories)[i] == category ? 1 : 0;
    return n;
}

// The widest category decides the number of columns.
std::int32_t PartVariantPanelEntry::GetColumnCount()
{
    std::int32_t columns = 0;
    for (std::int32_t c = 0; c < PartVariantPanel::kCategoryCount; ++c)
        columns = std::max(columns, CountOf(c));
    // Categories 3 and 4 share a row, laid end to end, so their counts add up. With 2 and 3
    // variants the row needs 5 columns, even if no single category has more than 3. Cell::Fold
    // relies on the same layout.
    if (CountOf(3) > 0 && CountOf(4) > 0)
        columns = std::max(columns, CountOf(3) + CountOf(4));
    return columns;
}

std::int32_t PartVariantPanelEntry::SlotAt(std::int32_t category, std::int32_t index)
{
    for (std::int32_t i = 0; i < count; ++i)
        if ((*categories)[i] == category && (*categoryIndices)[i] == index)
            return i;
    return -1;
}

// Gives the part's own object, not the view registered for its slot, and null past the end of the
// category.
GameObject* PartVariantPanelEntry::GetIcon(std::int32_t category, std::int32_t index)
{
    const std::int32_t slot = index < CountOf(category) ? SlotAt(category, index) : -1;
    return slot >= 0 ? (*variants)[slot]->get_gameObject() : nullptr;
}

// Views of a category must be registered in category order, since the number already registered
// picks the next slot. With two views in place, the third call takes the slot with category index
// 2. A view beyond the last slot is ignored and keeps its name.
void PartVariantPanelEntry::RegisterView(std::int32_t category, GameObject* view)
{
    std::int32_t registered = 0;
    for (std::int32_t i = 0; i < count; ++i)
        registered += (*categories)[i] == category && (*views)[i] != nullptr ? 1 : 0;
    const std::int32_t slot = SlotAt(category, registered);
    if (slot < 0)
        return;
    // SelectByName and PlayUnlockEffect compare against this name, so it has to match the part
    // object's name exactly.
    view->set_name((*variants)[slot]->get_gameObject()->get_name());
    (*views)[slot] = view;
}

// Only forgets the views and does not destroy them. It also restarts the count in RegisterView, so
// a rebuilt panel fills the slots from the first one again.
void PartVariantPanelEntry::ClearViews()
{
    for (std::int32_t slot = 0; slot < count; ++slot)
        (*views)[slot] = nullptr;
}

// Also refreshes the selection, which reaches only views registered before this call.
void PartVariantPanelEntry::SetHeader(GameObject* value)
{
    header = value;
    SelectCurrent();
}

void PartVariantPanelEntry::SelectCurrent()
{
    LevelManager* level = LevelManager::Current();
    BasePart* chosen = IsAlive(level) ? LevelPartPrefabs(*level).GetSelectedVariant(partType, ObjectNameFlags::GetKindCount(partType)) : nullptr;
    if (chosen != nullptr)
        SelectByName(chosen->get_gameObject()->get_name());
}

// Goes through all live views, not just the named one, so the earlier choice loses its look in the
// same pass. A null name changes nothing, while a name that no view carries leaves every view
// tinted as not chosen.
void PartVariantPanelEntry::SelectByName(System::String* name)
{
    PartVariantPanel* panel = s_Panel;
    for (std::int32_t slot = 0; IsAlive(panel) && name != nullptr && slot < count; ++slot)
    {
        GameObject* view = (*views)[slot];
        if (!IsAlive(view))
            continue;
        const bool named = view->get_name()->Equals(name);
        panel->SetTintedLook(view, !named);
        // Its badge and the bar's marker for it go together.
        if (named)
            panel->DropNewBadge(view);
    }
}

// Takes the first live view with the name. If there is no such view, no live catalogue or no
// prefab for the category, it ends without an effect.
void PartVariantPanelEntry::PlayUnlockEffect(System::String* name)
{
    GameObject* view = nullptr;
    std::int32_t category = 0;
    // The categories in order, each one's views in slot order.
    for (std::int32_t c = 0; view == nullptr && c < PartVariantPanel::kCategoryCount; ++c)
        for (std::int32_t slot = 0; view == nullptr && name != nullptr && slot < count; ++slot)
            if ((*categories)[slot] == c && IsAlive((*views)[slot]) && (*views)[slot]->get_name()->Equals(name))
            {
                view = (*views)[slot];
                category = c;
            }
    LevelCatalog* catalogue = view != nullptr ? CachedBehaviour::get_sceneRef4() : nullptr;
    plat::do2rur::Array<GameObject*>* effects = IsAlive(catalogue) ? catalogue->unlockEffectPrefabs : nullptr;
    // Categories 1, 2 and 3 map to effects 0, 1 and 2, and category 4 shares effect 2 with
    // category 3. Category 0 gives -1, which the range check below turns into no effect.
    const std::int32_t index = category == 4 ? 2 : category - 1;
    GameObject* prefab = effects != nullptr && index >= 0 && index < effects->Length() ? (*effects)[index] : nullptr;
    if (!IsAlive(prefab))
        return;
    const Vector3 at = view->get_transform()->get_position();
    auto* effect = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab, Vector3 {at.x, at.y, at.z - 1.0f}, ZizavEngine::QuaternionMath::get_identity()));
    if (!IsAlive(effect))
        return;
    // Drawn with the slot: its layer, in front of it on its renderer's sorting layer.
    auto* look = GetComponentOf<ZizavEngine::Renderer>(view);
    HierarchyUtil::SetLayerRecursive(effect, view->get_layer(), true);
    HierarchyUtil::SetSortingOrderRecursive(effect, 1, true);
    // The effect's particles and their renderer may stand on a child of it.
    if (IsAlive(look))
    {
        HierarchyUtil::SetSortingLayerRecursive(effect, look->get_sortingLayerName(), true);
        if (auto* drawn = plat::do2rur::As<ZizavEngine::Renderer>(effect->GetComponentInChildren(TypeOfClass<ZizavEngine::Renderer>(), true)); IsAlive(drawn))
            drawn->set_sortingLayerID(look->get_sortingLayerID());
    }
    effect->SetActive(true);
    auto* particles = plat::do2rur::As<ZizavEngine::ParticleSystem>(effect->GetComponentInChildren(TypeOfClass<ZizavEngine::ParticleSystem>(), true));
    // The delayed destroy is the effect's only cleanup here. Without a particle system the delay
    // is 0 and the effect goes at the end of the frame.
    ZizavEngine::Object::Destroy(effect, particles != nullptr ? particles->get_time() + particles->get_startLifetime() : 0.0f);
}

// Sounds are placed at the main camera, or at the world origin when there is none. Matching uses
// the parts' names and not the views, so this works with no views registered.
void PartVariantPanelEntry::PlaySoundFor(System::String* name)
{
    LevelCatalog* catalogue = CachedBehaviour::get_sceneRef4();
    plat::do2rur::Array<ZizavEngine::AudioSource*>* sounds = IsAlive(catalogue) ? catalogue->variantSounds : nullptr;
    if (sounds == nullptr || sounds->Length() == 0 || name == nullptr || !GenericSingleton<GameSoundManager>::IsInstantiated())
        return;
    ZizavEngine::Camera* eye = CachedBehaviour::get_mainCamera();
    const Vector3 at = IsAlive(eye) ? eye->get_transform()->get_position() : Vector3 {0, 0, 0};
    GameSoundManager* manager = GenericSingleton<GameSoundManager>::GetInstance();
    for (std::int32_t slot = 0; slot < count; ++slot)
    {
        BasePart* variant = (*variants)[slot];
        if (!variant->get_gameObject()->get_name()->Equals(name) || variant->tags == nullptr)
            continue;
        // Each tag is handled on its own, so a variant with two sound tags starts two sounds.
        for (std::int32_t t = 0; t < variant->tags->Length(); ++t)
        {
            const std::string tag = (*variant->tags)[t] != nullptr ? (*variant->tags)[t]->ToUtf8() : std::string();
            std::int32_t pick = -1;
            if (tag == Manifest::Variants::SoundTagA)
                pick = 0;
            else if (tag == Manifest::Variants::SoundTagB)
                pick = ZizavEngine::Random::Range(0, sounds->Length());
            else if (tag == Manifest::Variants::SoundTagC)
                pick = 2;
            // A clip the catalogue lacks is skipped.
            if (pick >= 0 && pick < sounds->Length() && IsAlive((*sounds)[pick]))
                manager->PlaySoundAt((*sounds)[pick], at);
        }
    }
}

// Turns a column of the shared row into a category and an index within it. With 2 variants in
// category 3, column 1 stays as it is and column 3 becomes index 1 of category 4. A second call
// changes nothing, because the category is then no longer 3.
void PartVariantPanel::Cell::Fold(PartVariantPanelEntry* entry)
{
    if (category == 3 && index >= entry->CountOf(3))
    {
        index -= entry->CountOf(3);
        category = 4;
    }
}

// The lowest slot wins if an index occurs twice, so index 0 always gives the part's own slot.
std::int32_t PartVariantPanelEntry::SlotOf(std::int32_t variantIndex)
{
    for (std::int32_t i = 0; i < count; ++i)
        if ((*variantIndices)[i] == variantIndex)
            return i;
    return -1;
}

// The part's own slot counts too, not just the variants added from the set.
bool PartVariantPanelEntry::HasNewVariant()
{
    for (std::int32_t i = 0; i < count; ++i)
        if (ObjectNameFlags::IsMarkedNew((*variants)[i]))
            return true;
    return false;
}
}
