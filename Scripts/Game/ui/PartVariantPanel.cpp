#include "Scripts/Game/ui/PartVariantPanel.h"

#include "Content/Manifest/PartTypes.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/EventChannel.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/ui/TrayView.h"

#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

bool PanelHit(const Vector3& world, GameObject* target)
{
    if (!IsAlive(target) || !target->get_activeInHierarchy())
        return false;
    const Vector3 at = target->get_transform()->get_position();
    return std::fabs(world.x - at.x) <= PartVariantPanel::kHitHalfSize && std::fabs(world.y - at.y) <= PartVariantPanel::kHitHalfSize;
}

GameObject* PanelChild(GameObject* prefab, ZizavEngine::Transform* parent, const Vector3& local)
{
    if (!IsAlive(prefab))
        return nullptr;
    auto* copy = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab));
    if (!IsAlive(copy))
        return nullptr;
    copy->set_name(prefab->get_name());
    copy->get_transform()->SetParent(parent, false);
    copy->get_transform()->set_localPosition(local);
    copy->SetActive(true);
    return copy;
}

void PlayPanelSound(ZizavEngine::AudioSource* sound)
{
    if (IsAlive(sound) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(sound);
}
}

void PartVariantPanelEntry::Ctor(BasePart* part, LevelManager* level)
{
    partType = part->partType;
    VariantSet* set = IsAlive(level) ? level->GetVariantSet(partType) : nullptr;
    const std::int32_t most = 1 + (set != nullptr ? set->get_Count() : 0);
    variants = plat::do2rur::NewArray<BasePart*>(most);
    variantIndices = plat::do2rur::NewArray<std::int32_t>(most);
    views = plat::do2rur::NewArray<GameObject*>(most);
    (*variants)[0] = part;
    (*variantIndices)[0] = 0;
    count = 1;
    for (std::int32_t i = 0; set != nullptr && i < set->get_Count(); ++i)
        if (BasePart* variant = set->GetVariant(i); variant != nullptr && variant->IsMarked())
        {
            (*variants)[count] = variant;
            (*variantIndices)[count] = variant->customPartIndex;
            ++count;
        }
}

std::int32_t PartVariantPanelEntry::SlotOf(std::int32_t variantIndex)
{
    for (std::int32_t i = 0; i < count; ++i)
        if ((*variantIndices)[i] == variantIndex)
            return i;
    return -1;
}

bool PartVariantPanelEntry::HasNewVariant()
{
    for (std::int32_t i = 1; i < count; ++i)
        if (ObjectNameFlags::IsMarkedNew((*variants)[i]))
            return true;
    return false;
}

void PartVariantPanel::Awake()
{
    s_Instance = this;
    if (IsAlive(board))
        board->SetActive(false);
}

void PartVariantPanel::OnDestroy()
{
    if (opened || closing)
        GuiManager::get_Instance()->UnregisterDialog(this);
    opened = false;
    closing = false;
    if (s_Instance == this)
        s_Instance = nullptr;
}

PartVariantPanel* PartVariantPanel::get_Instance()
{
    return IsAlive(s_Instance) ? s_Instance : nullptr;
}

bool PartVariantPanel::IsPartTypeListed(std::int32_t partType)
{
    return partType != Manifest::PartTypes::kCore;
}

void PartVariantPanel::Initialize()
{
    if (initialized)
        return;
    LevelManager* level = LevelManager::Current();
    plat::do2rur::Array<GameObject*>* prefabs = IsAlive(level) ? level->partPrefabs : nullptr;
    entries = plat::do2rur::NewArray<PartVariantPanelEntry*>(prefabs != nullptr ? prefabs->Length() : 0);
    entryCount = 0;
    // The groups follow the level's part prefabs; a part type without variants has no group.
    for (std::int32_t i = 0; prefabs != nullptr && i < prefabs->Length(); ++i)
        if (BasePart* part = PartOf((*prefabs)[i]); part != nullptr && IsPartTypeListed(part->partType) && level->GetVariantSet(part->partType) != nullptr)
            (*entries)[entryCount++] = plat::do2rur::New<PartVariantPanelEntry>(part, level);
    selections = plat::do2rur::NewArray<GameObject*>(entryCount);
    initialized = true;
}

Vector3 PartVariantPanel::SlotPosition(std::int32_t entryIndex, std::int32_t slot)
{
    float x = 0.0f;
    for (std::int32_t i = 0; i < entryIndex && i < entryCount; ++i)
        x += static_cast<float>((*entries)[i]->count) * columnSpacing + groupSpacing;
    x += static_cast<float>(slot) * columnSpacing;
    const Vector3 origin = IsAlive(content) ? content->get_position() : Vector3 {0, 0, 0};
    return Vector3 {origin.x + x, origin.y, origin.z};
}

void PartVariantPanel::Open()
{
    if (opened)
        return;
    Initialize();
    opened = true;
    if (IsAlive(board))
        board->SetActive(true);
    if (IsAlive(openButton))
        openButton->SetActive(false);
    // Reopened in the frame it closed: it is still registered.
    if (closing)
        closing = false;
    else
        GuiManager::get_Instance()->RegisterDialog(this);
    BuildViews();
}

void PartVariantPanel::Close()
{
    if (!opened)
        return;
    opened = false;
    ClearViews();
    if (IsAlive(board))
        board->SetActive(false);
    if (IsAlive(openButton))
        openButton->SetActive(true);
    // The build screen gets the pointer back from the next frame: the closing tap is not also
    // a tap on the cell under the close button.
    closing = true;
}

void PartVariantPanel::BuildViews()
{
    for (std::int32_t e = 0; e < entryCount; ++e)
    {
        PartVariantPanelEntry* entry = (*entries)[e];
        for (std::int32_t slot = 0; slot < entry->count; ++slot)
        {
            BasePart* variant = (*entry->variants)[slot];
            const Vector3 at = SlotPosition(e, slot);
            const Vector3 origin = content->get_position();
            GameObject* view = PanelChild(slotPrefab, content, Vector3 {at.x - origin.x, at.y - origin.y, 0.0f});
            if (view == nullptr)
                continue;
            view->set_name(variant->get_gameObject()->get_name());
            if (GameObject* look = TrayView::CopyLook(variant); look != nullptr)
            {
                look->get_transform()->SetParent(view->get_transform(), false);
                look->get_transform()->set_localPosition(Vector3 {0.0f, 0.0f, -0.1f});
                look->get_transform()->set_localScale(Vector3 {slotScale, slotScale, 1.0f});
            }
            const bool unlocked = slot == 0 || ObjectNameFlags::IsSet(variant);
            if (!unlocked)
                PanelChild(lockPrefab, view->get_transform(), Vector3 {0.0f, 0.0f, -0.2f});
            else if (slot > 0 && ObjectNameFlags::IsMarkedNew(variant))
                PanelChild(newBadgePrefab, view->get_transform(), Vector3 {0.35f, 0.35f, -0.3f});
            (*entry->views)[slot] = view;
        }
    }
    RefreshSelections();
}

void PartVariantPanel::ClearViews()
{
    for (std::int32_t e = 0; e < entryCount; ++e)
    {
        PartVariantPanelEntry* entry = (*entries)[e];
        for (std::int32_t slot = 0; slot < entry->count; ++slot)
        {
            if (IsAlive((*entry->views)[slot]))
                ZizavEngine::Object::Destroy((*entry->views)[slot]);
            (*entry->views)[slot] = nullptr;
        }
        if (IsAlive((*selections)[e]))
            ZizavEngine::Object::Destroy((*selections)[e]);
        (*selections)[e] = nullptr;
    }
}

// A frame behind the slot of each part type's chosen variant.
void PartVariantPanel::RefreshSelections()
{
    for (std::int32_t e = 0; e < entryCount; ++e)
    {
        PartVariantPanelEntry* entry = (*entries)[e];
        std::int32_t slot = entry->SlotOf(ObjectNameFlags::GetKindCount(entry->partType));
        if (slot < 0)
            slot = 0;
        GameObject* view = (*entry->views)[slot];
        if (!IsAlive(view))
            continue;
        if (!IsAlive((*selections)[e]))
            (*selections)[e] = PanelChild(selectionPrefab, content, Vector3 {0, 0, 0});
        if (IsAlive((*selections)[e]))
        {
            const Vector3 at = view->get_transform()->get_position();
            (*selections)[e]->get_transform()->set_position(Vector3 {at.x, at.y, at.z + 0.05f});
        }
    }
}

PartVariantPanelEntry* PartVariantPanel::FindEntry(std::int32_t partType)
{
    for (std::int32_t e = 0; e < entryCount; ++e)
        if ((*entries)[e]->partType == partType)
            return (*entries)[e];
    return nullptr;
}

GameObject* PartVariantPanel::GetView(std::int32_t partType, std::int32_t variantIndex)
{
    PartVariantPanelEntry* entry = opened ? FindEntry(partType) : nullptr;
    const std::int32_t slot = entry != nullptr ? entry->SlotOf(variantIndex) : -1;
    return slot >= 0 ? (*entry->views)[slot] : nullptr;
}

bool PartVariantPanel::SelectVariant(std::int32_t partType, std::int32_t variantIndex)
{
    Initialize();
    PartVariantPanelEntry* entry = FindEntry(partType);
    const std::int32_t slot = entry != nullptr ? entry->SlotOf(variantIndex) : -1;
    BasePart* variant = slot >= 0 ? (*entry->variants)[slot] : nullptr;
    if (variant == nullptr || (slot > 0 && !ObjectNameFlags::IsSet(variant)))
    {
        PlayPanelSound(refuseSound);
        return false;
    }
    ObjectNameFlags::SetKindCount(partType, variantIndex);
    if (slot > 0)
        ObjectNameFlags::SetNewMark(variant, false);
    if (GameObject* view = (*entry->views)[slot]; IsAlive(view))
        if (ZizavEngine::Transform* badge = view->get_transform()->Find(newBadgePrefab->get_name()); IsAlive(badge))
            ZizavEngine::Object::Destroy(badge->get_gameObject());
    PlayPanelSound(selectSound);
    EventChannel<VariantChosenEvent>::Send(VariantChosenEvent {partType, variantIndex});
    if (opened)
        RefreshSelections();
    return true;
}

void PartVariantPanel::Update()
{
    if (closing)
    {
        closing = false;
        GuiManager::get_Instance()->UnregisterDialog(this);
    }
    LevelManager* level = LevelManager::Current();
    const bool building = IsAlive(level) && level->get_GameState() == kStateBuilding;
    if (!building)
    {
        Close();
        if (IsAlive(openButton) && openButton->get_activeSelf())
            openButton->SetActive(false);
        return;
    }
    if (!opened && IsAlive(openButton) && !openButton->get_activeSelf())
        openButton->SetActive(true);
    HandlePointer();
}

void PartVariantPanel::HandlePointer()
{
    const PointerRecord& pointer = GetPointerInput();
    if (!pointer.pressed)
        return;
    // Another dialog over the build screen takes the pointer first.
    if (!opened && GuiManager::get_OpenDialogCount() > 0)
        return;
    LevelManager* level = LevelManager::Current();
    const Vector3 world = level->ScreenToWorld(pointer);
    if (!opened)
    {
        if (PanelHit(world, openButton))
            Open();
        return;
    }
    if (PanelHit(world, closeButton))
    {
        Close();
        return;
    }
    for (std::int32_t e = 0; e < entryCount; ++e)
    {
        PartVariantPanelEntry* entry = (*entries)[e];
        for (std::int32_t slot = 0; slot < entry->count; ++slot)
            if (PanelHit(world, (*entry->views)[slot]))
            {
                SelectVariant(entry->partType, (*entry->variantIndices)[slot]);
                return;
            }
    }
}
}
