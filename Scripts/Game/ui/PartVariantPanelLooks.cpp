/*
 * Dresses the panel's slots: it hangs new badges and hint markers in their marker holders and
 * swaps their shared materials for grey or tinted ones. A holder takes one marker at a time, and
 * markers are found again by object name. Materials are matched by name too: tintedNames runs
 * parallel to tintedCopies, and copyNames to copyOriginals, which leads a slot back to its former
 * look. Switching the filter lays the views out anew and then rebuilds the track's indicators from
 * the new positions.
 */
#include "Scripts/Game/buildtray/PartVariantPanel.h"

#include <cstdint>
#include <string>

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/Variants.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/HierarchyUtil.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/SharedResources.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/tutorial/HintTarget.h"
#include "Scripts/Game/buildtray/PartVariantPanelInternal.h"
#include "Scripts/Game/buildtray/ScrollThumb.h"
#include "Scripts/Game/buildtray/VariantPanelHost.h"
#include "Scripts/Game/buildtray/VariantSlotBinder.h"

// The panel's badges and markers, and the locked, tinted and grey looks of its slots.
namespace Cobblecart
{
namespace
{
using part_variant_panel_internal::NewList;
using part_variant_panel_internal::PanelChild;
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

// The renderers of the object and its children, but not of its markers or lock, which keep their
// own looks.
template<class Apply>
void ForLookRenderers(GameObject* target, const Apply& apply)
{
    if (!IsAlive(target))
        return;
    const std::string name = target->get_name()->ToUtf8();
    // Returning here leaves out the whole subtree, since the descent into the children comes
    // later.
    if (name == Manifest::Variants::NewBadgeName || name == Manifest::Variants::LockedChildName || name == Manifest::Variants::HintMarkerName || name == Manifest::Variants::ExtraMarkerName)
        return;
    plat::do2rur::Array<ZizavEngine::Component*>* renderers = target->GetComponents(TypeOfClass<ZizavEngine::Renderer>());
    for (std::int32_t i = 0; renderers != nullptr && i < renderers->Length(); ++i)
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i]); IsAlive(renderer) && IsAlive(renderer->get_sharedMaterial()))
            apply(renderer);
    ZizavEngine::Transform* transform = target->get_transform();
    for (std::int32_t i = 0; i < transform->get_childCount(); ++i)
        ForLookRenderers(transform->GetChild(i)->get_gameObject(), apply);
}

// Gives the first index with the same text, or -1. A null list counts as empty, so callers may ask
// before the list has been made; its entries must not be null.
std::int32_t IndexOfName(System::Collections::Generic::List<System::String*>* names, System::String* name)
{
    for (std::int32_t i = 0; names != nullptr && i < names->Count(); ++i)
        if ((*names)[i]->Equals(name))
            return i;
    return -1;
}

// As above for materials, but null or destroyed entries are stepped over. They still count as
// places, so the index also fits an array that runs parallel.
std::int32_t IndexOfName(plat::do2rur::Array<ZizavEngine::Material*>* materials, System::String* name)
{
    for (std::int32_t i = 0; materials != nullptr && i < materials->Length(); ++i)
        if (IsAlive((*materials)[i]) && (*materials)[i]->get_name()->Equals(name))
            return i;
    return -1;
}
}

// A badge is free when it is inactive itself, whatever its parents are. It is handed out without
// being switched on, so a caller that leaves it inactive gets the same one again. When none is
// free the pool grows by one.
GameObject* PartVariantPanel::GetPooledBadge()
{
    if (badgePool == nullptr)
        badgePool = NewList<GameObject*>();
    for (std::int32_t i = 0; i < badgePool->Count(); ++i)
        if (GameObject* badge = (*badgePool)[i]; IsAlive(badge) && !badge->get_activeSelf())
            return badge;
    if (!IsAlive(badgePrefab))
        return nullptr;
    auto* badge = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(badgePrefab));
    if (IsAlive(badge))
        badgePool->Add(badge);
    return badge;
}

// Frees the pooled badges for GetPooledBadge and builds the list anew, so that destroyed ones do
// not pile up in it.
void PartVariantPanel::HidePooledBadges()
{
    if (badgePool == nullptr)
        return;
    System::Collections::Generic::List<GameObject*>* kept = NewList<GameObject*>();
    for (std::int32_t i = 0; i < badgePool->Count(); ++i)
        if (GameObject* badge = (*badgePool)[i]; IsAlive(badge))
        {
            badge->SetActive(false);
            kept->Add(badge);
        }
    badgePool = kept;
}

void PartVariantPanel::ToggleShowAll()
{
    HidePooledBadges();
    showAll = !showAll;
    UpdateFilterBar();
    if (!opened)
        return;
    // The same slots move: the hidden groups' wait, the shown ones stand in a row again.
    LayoutViews(true);
    // UpdateIndicators only adds, so the old pairs and the markers on the track go first;
    // otherwise badges already marked would be marked again. It has to follow LayoutViews because
    // it reads the slots' positions.
    if (indicatorSlots != nullptr)
    {
        indicatorSlots->Clear();
        indicatorMarkers->Clear();
    }
    if (IsAlive(edgeIndicators))
        edgeIndicators->ClearMarkers();
    UpdateIndicators();
}

void PartVariantPanel::UpdateFilterBar()
{
    if (!IsAlive(filterBar))
        return;
    // The two children are shown in turn: the first while showAll is off, the second while it is
    // on. A missing child is skipped.
    for (auto [name, shown] : {std::pair {Manifest::Variants::FilterToggleOnName, !showAll}, std::pair {Manifest::Variants::FilterToggleOffName, showAll}})
        if (ZizavEngine::Transform* child = filterBar->get_transform()->Find(System::String::New(name)); IsAlive(child))
            child->get_gameObject()->SetActive(shown);
    // The bar's badge tells of news in the groups it hides.
    RemoveNewMarkers(filterBar);
    // The old badge had to go first because AddMarker refuses a holder that is in use. One hidden
    // entry with a new variant is enough to bring the badge back.
    bool hiddenNews = false;
    for (std::int32_t e = 0; e < entryCount; ++e)
        hiddenNews = hiddenNews || (!IsShown((*entries)[e]->partType) && (*entries)[e]->HasNewVariant());
    if (hiddenNews)
        AddNewMarker(filterBar);
}

// Gives false, with marker null, when the target or its holder is missing, when no marker could be
// made, or when the holder already has a child of whatever name. A slot with a hint therefore
// takes no new badge until the hint is removed.
bool PartVariantPanel::AddMarker(GameObject* prefab, GameObject* target, const char* name, GameObject*& marker)
{
    marker = nullptr;
    ZizavEngine::Transform* holder = IsAlive(target) ? target->get_transform()->Find(System::String::New(Manifest::Variants::MarkerHolderName)) : nullptr;
    if (!IsAlive(holder) || holder->get_childCount() > 0)
        return false;
    marker = PanelChild(prefab, holder, Vector3 {0.0f, 0.0f, 0.0f});
    if (marker == nullptr)
        return false;
    // RemoveMarkers and FindMarker search for this name, and ForLookRenderers knows by it which
    // objects to leave alone.
    marker->set_name(System::String::New(name));
    HierarchyUtil::SetSortingLayerRecursive(marker, sortingLayerName, true);
    return true;
}

bool PartVariantPanel::AddNewBadge(GameObject* slot, GameObject*& badge)
{
    return AddMarker(newBadgePrefab, slot, Manifest::Variants::NewBadgeName, badge);
}

bool PartVariantPanel::AddNewMarker(GameObject* target)
{
    GameObject* badge = nullptr;
    return AddMarker(newBadgePrefab, target, Manifest::Variants::NewBadgeName, badge);
}

bool PartVariantPanel::AddHintMarker(GameObject* slot, GameObject*& marker)
{
    return AddMarker(hintPrefab, slot, Manifest::Variants::HintMarkerName, marker);
}

void PartVariantPanel::RemoveMarkers(GameObject* target, const char* name)
{
    ZizavEngine::Transform* holder = IsAlive(target) ? target->get_transform()->Find(System::String::New(Manifest::Variants::MarkerHolderName)) : nullptr;
    for (std::int32_t i = 0; IsAlive(holder) && i < holder->get_childCount(); ++i)
    {
        ZizavEngine::Transform* marker = holder->GetChild(i);
        if (marker->get_gameObject()->get_name()->ToUtf8() != name)
            continue;
        // Detaching empties the holder at once, whenever Destroy takes effect, so an AddMarker
        // right after finds it free.
        marker->SetParent(nullptr, false);
        ZizavEngine::Object::Destroy(marker->get_gameObject());
        // The next child has moved into this index.
        --i;
    }
}

void PartVariantPanel::RemoveNewMarkers(GameObject* target)
{
    RemoveMarkers(target, Manifest::Variants::NewBadgeName);
}

void PartVariantPanel::RemoveHintMarkers(GameObject* target)
{
    RemoveMarkers(target, Manifest::Variants::HintMarkerName);
}

GameObject* PartVariantPanel::FindMarker(GameObject* target, const char* name)
{
    ZizavEngine::Transform* holder = IsAlive(target) ? target->get_transform()->Find(System::String::New(Manifest::Variants::MarkerHolderName)) : nullptr;
    ZizavEngine::Transform* marker = IsAlive(holder) ? holder->Find(System::String::New(name)) : nullptr;
    return IsAlive(marker) ? marker->get_gameObject() : nullptr;
}

bool PartVariantPanel::ShouldShowHint(BasePart* variant)
{
    if (LevelManager* level = get_sceneRef3(); IsAlive(level) && plat::do2rur::As<StandardGameMode>(level->get_GameMode()) == nullptr)
        return false;
    if (!GameProgress::GetBool(Manifest::Variants::HintSeenKey, false))
        return false;
    HintTarget* hint = GenericSingleton<HintTarget>::GetInstance();
    GameObject* target = IsAlive(hint) ? hint->target : nullptr;
    // The objects are compared by name, so the hint's target can be another instance than this
    // variant's object.
    return IsAlive(target) && IsAlive(variant) && target->get_name()->Equals(variant->get_gameObject()->get_name());
}

// The binder is handed its own onVariantChosen back, so choices keep going to the same receiver.
void PartVariantPanel::RebindSlots()
{
    // The slots are new: the host's binder wires them as at its opening.
    if (VariantPanelHost* host = IsAlive(openButton) ? GetComponentOf<VariantPanelHost>(openButton) : nullptr; host != nullptr && IsAlive(host->binder))
        host->binder->BindPanel(this, host->binder->onVariantChosen);
}

void PartVariantPanel::SetLockedLook(GameObject* slot, bool locked)
{
    ForLookRenderers(slot, [&](ZizavEngine::Renderer* renderer) {
        ZizavEngine::Material* material = renderer->get_sharedMaterial();
        // Greying a grey material could record the grey one as an original, and unlocking would
        // then bring back grey.
        if (locked && IsGreyMaterial(material))
            return;
        renderer->set_sharedMaterial(locked ? GetGreyMaterial(material) : GetOriginalMaterial(material));
    });
}

void PartVariantPanel::SetTintedLook(GameObject* view, bool tinted)
{
    ForLookRenderers(view, [&](ZizavEngine::Renderer* renderer) {
        ZizavEngine::Material* material = renderer->get_sharedMaterial();
        renderer->set_sharedMaterial(tinted ? GetTintedMaterial(material) : GetOriginalMaterial(material));
    });
}

// Renderers whose materials share a name share one copy. The source decides its colour:
// greyTintColor for a grey material, tintColor for others.
ZizavEngine::Material* PartVariantPanel::GetTintedMaterial(ZizavEngine::Material* material)
{
    if (tintedNames == nullptr)
    {
        tintedNames = NewList<System::String*>();
        tintedCopies = NewList<ZizavEngine::Material*>();
    }
    System::String* name = material->get_name();
    // A copy keeps its source's name: asked again for it, the copy is its own tinted look.
    if (const std::int32_t cached = IndexOfName(tintedNames, name); cached >= 0 && IsAlive((*tintedCopies)[cached]))
        return (*tintedCopies)[cached];
    auto* copy = plat::do2rur::New<ZizavEngine::Material>(material);
    copy->set_name(name);
    // The shared manager keeps the copy: it goes with the manager if the panel never releases it.
    SharedResources::get_Instance()->TrackMaterial(copy);
    copy->set_color(IsGreyMaterial(material) ? greyTintColor : tintColor);
    tintedNames->Add(name);
    tintedCopies->Add(copy);
    // The name leads back to the untinted material. An entry that is already there stays: for a
    // grey material it may come from GetGreyMaterial and point at the normal one.
    if (IndexOfName(copyNames, name) < 0)
    {
        if (copyNames == nullptr)
        {
            copyNames = NewList<System::String*>();
            copyOriginals = NewList<ZizavEngine::Material*>();
        }
        copyNames->Add(name);
        copyOriginals->Add(material);
    }
    return copy;
}

// A name without an entry, or one whose original is gone, gives the material back as it came, so
// this can be called on slots that were never changed.
ZizavEngine::Material* PartVariantPanel::GetOriginalMaterial(ZizavEngine::Material* material)
{
    const std::int32_t at = IndexOfName(copyNames, material->get_name());
    return at >= 0 && IsAlive((*copyOriginals)[at]) ? (*copyOriginals)[at] : material;
}

bool PartVariantPanel::IsGreyMaterial(ZizavEngine::Material* material)
{
    if (SharedResources::get_Exists() && IndexOfName(SharedResources::get_Instance()->get_GreyMaterials(), material->get_name()) >= 0)
        return true;
    return material->get_name()->ToUtf8().find(Manifest::Variants::GreyMaterialMark) != std::string::npos;
}

// The grey array runs parallel to both NormalMaterials and AltMaterials: a material at index 2 of
// either takes grey 2. If its name is in neither, or there are only two greys, lockedMaterial
// stands in; without that too, the material is returned as it is.
ZizavEngine::Material* PartVariantPanel::GetGreyMaterial(ZizavEngine::Material* material)
{
    ZizavEngine::Material* grey = lockedMaterial;
    if (SharedResources::get_Exists())
    {
        SharedResources* shared = SharedResources::get_Instance();
        plat::do2rur::Array<ZizavEngine::Material*>* greys = shared->get_GreyMaterials();
        std::int32_t at = IndexOfName(shared->get_NormalMaterials(), material->get_name());
        if (at < 0)
            at = IndexOfName(shared->get_AltMaterials(), material->get_name());
        if (at >= 0 && greys != nullptr && at < greys->Length() && IsAlive((*greys)[at]))
            grey = (*greys)[at];
    }
    if (!IsAlive(grey))
        return material;
    // Recorded under the grey material's name, as that is what GetOriginalMaterial is asked with
    // when the slot unlocks.
    if (IndexOfName(copyNames, grey->get_name()) < 0)
    {
        if (copyNames == nullptr)
        {
            copyNames = NewList<System::String*>();
            copyOriginals = NewList<ZizavEngine::Material*>();
        }
        copyNames->Add(grey->get_name());
        copyOriginals->Add(material);
    }
    return grey;
}

void PartVariantPanel::ReleaseMaterialCopies()
{
    // Without the manager (gone before the panel) the copies went with it.
    for (std::int32_t i = 0; SharedResources::get_Exists() && tintedCopies != nullptr && i < tintedCopies->Count(); ++i)
        SharedResources::get_Instance()->ReleaseMaterial((*tintedCopies)[i]);
    // Both lists are emptied together, since an index found in one is used on the other.
    if (tintedCopies != nullptr)
    {
        tintedNames->Clear();
        tintedCopies->Clear();
    }
}
}
