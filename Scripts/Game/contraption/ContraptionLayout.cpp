// The machine's bounds and layout check, the boost, the accessory and the core component,
// the part groups, the layout's hash, clones and saved layouts.
#include "Scripts/Game/contraption/ContraptionController.h"

#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/contraption/ContraptionState.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ConnectedComponents.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/contraption/ContraptionGrid.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/contraption/JointPlan.h"
#include "Scripts/Game/contraption/LayoutHash.h"
#include "Scripts/Game/contraption/MachineBounds.h"
#include "Scripts/Game/contraption/PartOrder.h"
#include "Scripts/Game/contraption/SlotCounters.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/parts/GearboxPart.h"
#include "Scripts/Game/parts/MotorWheel.h"
#include "Scripts/Game/parts/ObjectAttractor.h"
#include "Scripts/Game/ui/VisualSwitch.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Game/parts/PartVariants.h"
#include "Scripts/Game/parts/WheelPart.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/contraption/LevelMachineRules.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/saves/ContraptionFiles.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/hanging/BalloonPart.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/ConnectorDisplay.h"
#include "Scripts/Game/parts/SpringLinkPart.h"
#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace Cobblecart
{
namespace
{
// The child of the object named like the prefab, or null.
ZizavEngine::Transform* ChildNamedLike(ZizavEngine::GameObject* object, ZizavEngine::GameObject* prefab)
{
    // Only direct children are looked at, and the first match by name wins. AddBoostVisual and
    // BoostOff both find the boost visual through this search, so it depends on the visual
    // carrying the prefab's exact name.
    if (!IsAlive(object) || !IsAlive(prefab))
        return nullptr;
    const std::string wanted = prefab->get_name()->ToUtf8();
    ZizavEngine::Transform* own = object->get_transform();
    for (std::int32_t i = 0; i < own->get_childCount(); ++i)
        if (ZizavEngine::Transform* child = own->GetChild(i); IsAlive(child) && child->get_name()->ToUtf8() == wanted)
            return child;
    return nullptr;
}
}

// Gives a rectangle as lower corner plus size. With the core in focus it spans the parts in the
// main components; with another focus part it is that part's own cell; with no live focus it is a
// default rectangle. For example, main parts at (0, 0) and (2, 0) span x from -0.5 to 2.5.
BoundsRect ContraptionController::GetMachineBounds()
{
    if (IsAlive(corePart) && focusPart == corePart && m_State != nullptr)
    {
        const ZizavEngine::Vector3 core = corePart->Position();
        // Starts with zero size at the core rather than as an empty rectangle, so the world's
        // origin is not drawn into the bounds of a machine far from it.
        BoundsRect rect {core.x, core.y, 0.0f, 0.0f};
        for (std::int32_t i = 0; i < GetPartCount(); ++i)
        {
            BasePart* part = GetPart(i);
            // Gearboxes and spring links do not stretch the bounds.
            if (part == nullptr || part->partType == Manifest::PartTypes::kGearbox || part->partType == Manifest::PartTypes::kSpringLink)
                continue;
            // More than one component can count as main, so each part's component index is looked
            // up in a list. Parts in other components are left out and do not widen the bounds.
            const auto& main = m_State->components.GetMainComponents();
            if (std::find(main.begin(), main.end(), part->Grid().connectedComponentIndex) == main.end())
                continue;
            const ZizavEngine::Vector3 at = part->Position();
            rect = EncapsulateRect(rect, at.x - 0.5f, at.y - 0.5f, at.x + 0.5f, at.y + 0.5f);
        }
        return rect;
    }
    // Also reached when the core is in focus but there is no native state to list its components.
    if (IsAlive(focusPart))
    {
        const ZizavEngine::Vector3 focus = focusPart->Position();
        return BoundsRect {focus.x - 0.5f, focus.y - 0.5f, 1.0f, 1.0f};
    }
    return BoundsRect {};
}

// Recomputes only when the grid is marked dirty and otherwise returns the stored layoutValid.
// Beyond the result it rewrites awakeDone on the parts, which tells apart those that pass from
// those that hold the layout back. An edit that should change the answer must therefore mark the
// grid dirty.
bool ContraptionController::CheckLayout()
{
    if (m_State == nullptr)
        return false;
    ContraptionGrid& grid = m_State->grid;
    if (!grid.IsLayoutDirty())
        return layoutValid;
    grid.ClearLayoutDirty();
    // Records of destroyed parts are marked as gone before the grid is searched for neighbours
    // below.
    RefreshLiveness(grid);
    bool hasCore = false;
    bool has36 = false;
    bool has42 = false;
    bool hasRaceFlag = false;
    bool incomplete = false;
    std::vector<GridPart*> collected;
    std::set<GridPart*> reached;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
    {
        BasePart* part = GetPart(i);
        if (part == nullptr)
            continue;
        hasCore = hasCore || part->partType == Manifest::PartTypes::kCore;
        has36 = has36 || part->partType == 36;
        has42 = has42 || part->partType == 42;
        hasRaceFlag = hasRaceFlag || part->partType == Manifest::PartTypes::kRaceFlag;
        // Only parts with this flag take part in the connection check. The first one found is the
        // seed from which the others must be reached.
        if (part->IsFlagG())
        {
            collected.push_back(&part->Grid());
            if (collected.size() == 1)
                reached.insert(&part->Grid());
        }
        // Every part starts as passing, which clears a mark left by an earlier check. One part
        // that fails IsFlagH is enough to make the whole layout invalid.
        part->awakeDone = true;
        if (!part->IsFlagH())
        {
            part->awakeDone = false;
            incomplete = true;
        }
    }
    // Spreads from the seed in repeated passes until one adds nothing. Take a row A, B, C
    // collected as A, C, B: the first pass finds C without a reached neighbour, then reaches B;
    // the second reaches C; the third adds nothing and leaves allConnected true. With no collected
    // parts it is true as well.
    bool grew = true;
    bool allConnected = true;
    while (grew)
    {
        grew = false;
        // Reset on each pass because a record missed earlier may be reached later. Only the last
        // pass, in which nothing grew, gives the final answer.
        allConnected = true;
        for (GridPart* record : collected)
        {
            if (reached.count(record) != 0)
                continue;
            // A neighbour that was not collected is never in the reached set, so it cannot bridge
            // two groups of collected parts.
            const std::vector<GridPart*> neighbours = grid.GetNeighbours(record->x, record->y);
            if (std::any_of(neighbours.begin(), neighbours.end(), [&](GridPart* n) { return reached.count(n) != 0; }))
            {
                reached.insert(record);
                grew = true;
            }
            else
            {
                allConnected = false;
            }
        }
    }
    LevelManager* level = LevelManager::Current();
    LevelMachineRules* rules = LevelMachineRules::Of(level);
    // Being apart matters only where the level's rules ask for a connected layout. Then every
    // collected part loses its awakeDone mark, including those joined to the seed, and the other
    // demands are not looked at.
    if (rules != nullptr && rules->requireConnectedLayout && !allConnected)
    {
        for (GridPart* record : collected)
            if (BasePart* part = OwnerOf(record); part != nullptr && part->awakeDone)
                part->awakeDone = false;
        layoutValid = false;
    }
    else
    {
        // A race's machine must carry the race flag.
        const bool race = level != nullptr && plat::do2rur::As<CakeRaceMode>(level->get_GameMode()) != nullptr;
        // Without a rules object nothing is demanded, not even the race flag. If type 36 is
        // required and the machine has only type 42, the layout is refused, but no part's
        // awakeDone changes, since no single part is to blame.
        const bool demandMissing =
            rules != nullptr && ((rules->requirePartType36 && !has36) || (rules->requirePartType42 && !has42) || (race && !hasRaceFlag));
        layoutValid = !incomplete && hasCore && !demandMissing;
    }
    return layoutValid;
}

// Acts only on a change, so setting the same value twice neither repeats the sound nor walks the
// parts again.
void ContraptionController::SetBoostActive(bool value)
{
    if (value == boostActive)
        return;
    boostActive = value;
    if (value)
        BoostOn();
    else
        BoostOff();
}

void ContraptionController::BoostOn()
{
    LevelCatalog* data = LevelManager::Current() != nullptr ? LevelFeedback::GameData() : nullptr;
    if (data == nullptr)
        return;
    // Compared before the multiplier is assigned below; after that assignment the values would be
    // equal and neither the achievement nor the sound would ever come.
    if (powerMultiplier != data->boostFactor)
    {
        if (GenericSingleton<AchievementReporter>::IsInstantiated())
            GenericSingleton<AchievementReporter>::GetInstance()->ReportProgress(System::String::New(Manifest::Achievements::kPowerBoost), 100.0);
        LevelFeedback::PlaySound(SoundLibrary::SharedResult(&SoundLibrary::get_BoostSound));
    }
    powerMultiplier = data->boostFactor;
    // Only power sources get the visual. AddBoostVisual passes over a part that already has one.
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->IsPowerSource())
            AddBoostVisual(part->get_gameObject());
}

void ContraptionController::BoostOff()
{
    // Reset ahead of the data check, so the power returns to normal even when there is no level or
    // catalog to find the visuals with.
    powerMultiplier = 1.0f;
    LevelCatalog* data = LevelManager::Current() != nullptr ? LevelFeedback::GameData() : nullptr;
    if (data == nullptr)
        return;
    // One search per part is enough, because AddBoostVisual does not add a second visual beside an
    // existing one.
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->IsPowerSource())
            if (ZizavEngine::Transform* visual = ChildNamedLike(part->get_gameObject(), data->boostPrefab))
                ZizavEngine::Object::Destroy(visual->get_gameObject());
}

// The sound belongs to switching on within a level; the parts are updated for either value.
void ContraptionController::SetAccessoryEnabled(bool value)
{
    if (value == accessoryEnabled)
        return;
    accessoryEnabled = value;
    if (value)
        if (LevelManager::Current() != nullptr)
            LevelFeedback::PlaySound(SoundLibrary::SharedResult(&SoundLibrary::get_AccessorySound));
    UpdateAccessory();
}

// Brings the core part in line with accessoryEnabled: the accessory and the core's usual visuals
// take turns. The prefab is loaded on first need and kept for later calls.
void ContraptionController::UpdateAccessory()
{
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
    {
        BasePart* part = GetPart(i);
        if (part == nullptr || part->partType != Manifest::PartTypes::kCore)
            continue;
        if (!IsAlive(accessoryPrefab))
            accessoryPrefab = plat::do2rur::As<ZizavEngine::GameObject>(
                ZizavEngine::Resources::Load(System::String::New(Manifest::Level::kAccessoryResource), TypeOfClass<ZizavEngine::GameObject>()));
        auto* look = plat::do2rur::As<VisualSwitch>(part->get_gameObject()->GetComponentInChildren(TypeOfClass<VisualSwitch>(), true));
        if (accessoryEnabled)
        {
            // There is a single accessoryInstance, so a live one is kept rather than doubled,
            // whether the method runs again or meets another core. If the prefab did not load, the
            // usual visuals stay as they are.
            if (IsAlive(accessoryInstance) || !IsAlive(accessoryPrefab))
                continue;
            accessoryInstance = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(accessoryPrefab));
            ZizavEngine::Transform* mount = part->get_transform()->Find(System::String::New(Manifest::Level::kAccessoryMount));
            // Without its mount the accessory still goes with the part.
            ZizavEngine::Transform* placed = accessoryInstance->get_transform();
            placed->SetParent(IsAlive(mount) ? mount : part->get_transform(), false);
            // Set after the parenting, so the offset counts from the mount, or from the part when
            // there is no mount.
            placed->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.02f, 0.0f});
            placed->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
            if (IsAlive(look))
                look->SetVisualsShown(false);
        }
        else
        {
            if (IsAlive(accessoryInstance))
                ZizavEngine::Object::Destroy(accessoryInstance);
            // Dropped here so that the next switch on makes a new accessory.
            accessoryInstance = nullptr;
            if (IsAlive(look))
                look->SetVisualsShown(true);
        }
    }
}

// Reads the same four flags that SetPowerUp writes; an unknown number reads as off.
bool ContraptionController::HasPowerUp(std::int32_t powerUp)
{
    switch (powerUp)
    {
    case kPowerUpA: return coreComponentEnabled;
    case kPowerUpB: return glueEnabled;
    case kPowerUpC: return boostActive;
    case kPowerUpD: return blueprintEnabled;
    default: return false;
    }
}

// Two of the power-ups go through their setters because they also change the parts and play
// sounds. The other two are plain flags, and an unknown number is ignored.
void ContraptionController::SetPowerUp(std::int32_t powerUp, bool on)
{
    switch (powerUp)
    {
    case kPowerUpA: SetCoreComponentEnabled(on); break;
    case kPowerUpB: glueEnabled = on; break;
    case kPowerUpC: SetBoostActive(on); break;
    case kPowerUpD: blueprintEnabled = on; break;
    default: break;
    }
}

void ContraptionController::SetCoreComponentEnabled(bool value)
{
    if (value == coreComponentEnabled)
        return;
    coreComponentEnabled = value;
    if (value)
        if (LevelManager::Current() != nullptr)
            LevelFeedback::PlaySound(SoundLibrary::SharedResult(&SoundLibrary::get_OptionSound));
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->partType == Manifest::PartTypes::kCore)
            ApplyCoreComponent(part);
}

// Compares the wanted state with what the object has, so a repeated call neither adds a second
// component nor destroys a missing one.
void ContraptionController::ApplyCoreComponent(BasePart* part)
{
    ZizavEngine::GameObject* object = part->get_gameObject();
    ObjectAttractor* present = GetComponentOf<ObjectAttractor>(object);
    if (coreComponentEnabled && !IsAlive(present))
        AddComponentTo<ObjectAttractor>(object);
    else if (!coreComponentEnabled && IsAlive(present))
        ZizavEngine::Object::Destroy(present);
}

void ContraptionController::AddBoostVisual(ZizavEngine::GameObject* object)
{
    LevelCatalog* data = LevelManager::Current() != nullptr ? LevelFeedback::GameData() : nullptr;
    // The last condition keeps each object to one visual, which BoostOff relies on.
    if (data == nullptr || !IsAlive(object) || !IsAlive(data->boostPrefab) || ChildNamedLike(object, data->boostPrefab) != nullptr)
        return;
    auto* visual = plat::do2rur::As<ZizavEngine::GameObject>(
        ZizavEngine::Object::Instantiate(data->boostPrefab, object->get_transform()->get_position(), ZizavEngine::QuaternionMath::get_identity()));
    if (!IsAlive(visual))
        return;
    // ChildNamedLike looks for exactly this name; under another one the visual would be added
    // again and never removed.
    visual->set_name(data->boostPrefab->get_name());
    visual->get_transform()->SetParent(object->get_transform(), true);
    visual->SetActive(true);
}

// The groups are a snapshot: GetPartGroup and GetPartGroupCount show the parts as of the last call
// here. They are cleared first so nothing is counted twice, and finished only after the last part
// is added.
void ContraptionController::RebuildPartGroups()
{
    if (m_State == nullptr)
        return;
    m_State->partGroups.clear();
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i))
        {
            const ZizavEngine::Vector3 at = part->Position();
            AddToPartGroup(m_State->partGroups, part->partType, part->GetCounterSlot(), at.x, at.y, at.z);
        }
    FinishPartGroups(m_State->partGroups);
}

void ContraptionController::SortParts(std::int32_t (*comparison)(const PartSortEntry&, const PartSortEntry&))
{
    if (m_State == nullptr || comparison == nullptr)
        return;
    const auto entryOf = [](GridPart* record) {
        BasePart* part = OwnerOf(record);
        // A record whose part is gone is compared as if it stood at the origin, while its type
        // still comes from the record.
        const ZizavEngine::Vector3 at = IsAlive(part) ? part->Position() : ZizavEngine::Vector3 {0, 0, 0};
        return PartSortEntry {part, record->partType, at, at.x};
    };
    std::vector<GridPart*> parts = m_State->grid.GetParts();
    // An insertion sort that swaps only when the comparison is below zero, so equal parts keep
    // their order. Keys 3, 1, 2 become 1, 3, 2 and then 1, 2, 3.
    for (std::size_t i = 1; i < parts.size(); ++i)
        for (std::size_t j = i; j > 0 && comparison(entryOf(parts[j]), entryOf(parts[j - 1])) < 0; --j)
            std::swap(parts[j], parts[j - 1]);
    // The sort worked on a copy; the grid receives the same records in their new order in one
    // step.
    m_State->grid.ReplaceParts(std::move(parts));
}

std::int32_t ContraptionController::GetPartGroupCount()
{
    return m_State != nullptr ? static_cast<std::int32_t>(m_State->partGroups.size()) : 0;
}

PartGroupSummary ContraptionController::GetPartGroup(std::int32_t index)
{
    // The count is zero without native state, so this check also guards the access to the state
    // below.
    if (index < 0 || index >= GetPartGroupCount())
        return PartGroupSummary {};
    return m_State->partGroups[static_cast<std::size_t>(index)];
}

System::String* ContraptionController::ComputeLayoutHash()
{
    std::vector<GridPart*> parts;
    if (m_State != nullptr)
        parts = m_State->grid.GetParts();
    // The namespace is needed: unqualified, the name would mean this method. Without native state
    // the hash is that of an empty part list.
    layoutHash = System::String::New(Cobblecart::ComputeLayoutHash(parts).c_str());
    return layoutHash;
}

ContraptionController* ContraptionController::CloneMachine()
{
    ZizavEngine::GameObject* own = get_gameObject();
    auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(own));
    if (!IsAlive(copy))
        return nullptr;
    CopyActiveState(own, copy);
    return GetComponentOf<ContraptionController>(copy);
}

// Pairs the children of both trees by index, so it relies on the copy having them in the same
// order. It copies each object's own flag, not whether it shows in the scene, so a child switched
// on under an inactive parent stays that way.
void ContraptionController::CopyActiveState(ZizavEngine::GameObject* source, ZizavEngine::GameObject* target)
{
    if (!IsAlive(source) || !IsAlive(target))
        return;
    target->SetActive(source->get_activeSelf());
    ZizavEngine::Transform* from = source->get_transform();
    ZizavEngine::Transform* to = target->get_transform();
    // Trees of different size are matched only as far as both go: with three children against two,
    // the third is left alone.
    const std::int32_t count = std::min(from->get_childCount(), to->get_childCount());
    for (std::int32_t i = 0; i < count; ++i)
        CopyActiveState(from->GetChild(i)->get_gameObject(), to->GetChild(i)->get_gameObject());
}

void ContraptionController::SetMachineActive(bool active)
{
    SetActiveTree(get_transform(), active);
}

// Switches on from the top down and off from the leaves up. Every object's own flag is
// overwritten, so switching off and on again also activates objects that were inactive before.
void ContraptionController::SetActiveTree(ZizavEngine::Transform* transform, bool active)
{
    if (!IsAlive(transform))
        return;
    if (active)
        transform->get_gameObject()->SetActive(true);
    for (std::int32_t i = 0; i < transform->get_childCount(); ++i)
        SetActiveTree(transform->GetChild(i), active);
    if (!active)
        transform->get_gameObject()->SetActive(false);
}

// Writes the layout recorded when the last run started, not later edits to the grid. The save name
// picks the file and the key picks the progress mark. If the file cannot be written the mark is
// left as it was.
bool ContraptionController::SaveLayout(System::String* key, System::String* saveName)
{
    if (m_State == nullptr || key == nullptr || saveName == nullptr || key->get_Length() == 0)
        return false;
    // The file's name is a digest of the save name, so no name reaches outside the folder.
    if (!ContraptionFiles::SaveDataset(saveName->ToUtf8(), m_State->dataset))
        return false;
    // Marked only once the file is synced in place, so the mark never promises a layout that is
    // missing.
    GameProgress::SetInt(key->ToUtf8(), 1);
    // Written now: a game that stops before the next automatic save keeps the mark.
    GameProgress::Save();
    return true;
}
}
