/*
 * Edits a machine made of parts on a cell grid and turns it into jointed physics bodies for the
 * run. The grid, the connected components, the joint connections and the recorded layout sit
 * together in one native state object that lives from Awake to OnDestroy. An edit changes the grid
 * first, then copies the records onto the part transforms, and ends in AfterEdit, which refreshes
 * visuals and the connector display. EnterSimulation rebuilds the grid from the object hierarchy,
 * records the layout, makes the joints, builds components and groups, and raises isPhysicsActive
 * last. From then on Update reacts to broken joints, advances a component rebuild, times how long
 * the core part is still, and passes taps and updates to the parts.
 */
#include "Scripts/Game/contraption/ContraptionController.h"

#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/contraption/LevelBuildGrid.h"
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
#include "Scripts/Game/contraption/PartGroups.h"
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
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/level/GameMode.h"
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
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace Cobblecart
{
namespace
{
// Reachable from static data while a controller lives, so a leak check sees every state.
std::set<ContraptionState*>& LiveStates()
{
    static std::set<ContraptionState*> states;
    return states;
}
}

// Maps a grid record back to its part. A null record, one marked not alive and one whose part has
// been destroyed all give null, so callers need only a plain null test on the result.
BasePart* OwnerOf(GridPart* record)
{
    if (record == nullptr || !record->alive)
        return nullptr;
    BasePart* part = static_cast<BasePart*>(record->owner);
    return IsAlive(part) ? part : nullptr;
}

void ContraptionController::Awake()
{
    // An existing state is kept, so a further call does not lose the grid already built.
    if (m_State == nullptr)
    {
        m_State = new ContraptionState;
        LiveStates().insert(m_State);
    }
    // One is the neutral factor: PlacePart adds the boost visual only to power sources placed
    // while the factor is above it.
    powerMultiplier = 1.0f;
    ignoredLayer = ZizavEngine::LayerMask::NameToLayer(System::String::New(Manifest::Level::kNoTapLayerName));
    accessoryPrefab = plat::do2rur::As<ZizavEngine::GameObject>(
        ZizavEngine::Resources::Load(System::String::New(Manifest::Level::kAccessoryResource), TypeOfClass<ZizavEngine::GameObject>()));
}

void ContraptionController::OnDestroy()
{
    // The pointer leaves the set before the state is deleted, so the set never holds a freed
    // state. Setting m_State to null afterwards makes the null tests in the other methods turn
    // late calls away.
    LiveStates().erase(m_State);
    delete m_State;
    m_State = nullptr;
}

// Holds each part once, found by a linear search. The entry stays even when the part leaves the
// grid, since the grid and its helpers work with pointers to records that belong to the parts.
void ContraptionController::Keep(BasePart* part)
{
    for (std::int32_t i = 0; i < keptCount; ++i)
        if ((*keptParts)[i] == part)
            return;
    keptParts = Append(keptParts, keptCount, part);
}

// Copies a part's grid record onto its transform. One cell is one local unit, so a record at x 2,
// y -1 with depth 0.5 puts the part at local (2, -1, 0.5). PlacePartsInCells later reads the cell
// back from this position, so the two must agree on the scale.
void ContraptionController::SyncPartTransform(BasePart* part)
{
    part->SyncFromGrid();
    const GridPart& record = part->Grid();
    ZizavEngine::Transform* own = part->get_transform();
    own->SetParent(get_transform(), false);
    own->set_localPosition(ZizavEngine::Vector3 {static_cast<float>(record.x), static_cast<float>(record.y), record.depth});
}

// The part pushed out of the cell is handed back and not destroyed here. Null can mean that
// nothing was displaced, but also that the call was refused because there is no state or the part
// is not alive.
BasePart* ContraptionController::PlacePart(std::int32_t x, std::int32_t y, BasePart* part, bool notify)
{
    if (m_State == nullptr || !IsAlive(part))
        return nullptr;
    Keep(part);
    part->SetContraption(this);
    RefreshLiveness(m_State->grid);
    // Without notice (a layout being loaded) no neighbour re-examines itself, so every part keeps
    // the orientation it was saved with.
    GridPart* replaced = m_State->grid.PlacePart(x, y, &part->Grid(), notify);
    // The layout changed all the same: the cached layout check must not answer for the old one.
    if (!notify)
        m_State->grid.MarkLayoutDirty();
    // The core component, the boost and the accessory may have been switched on before this part
    // arrived, so each is applied as a matching part comes in.
    if (part->partType == Manifest::PartTypes::kCore && coreComponentEnabled)
        ApplyCoreComponent(part);
    if (part->IsPowerSource() && powerMultiplier > 1.0f)
        AddBoostVisual(part->get_gameObject());
    if (part->partType == Manifest::PartTypes::kCore && accessoryEnabled)
        UpdateAccessory();
    // Neighbours may have turned toward the new part.
    for (GridPart* record : m_State->grid.GetParts())
        if (BasePart* placed = OwnerOf(record))
            SyncPartTransform(placed);
    AfterEdit();
    return OwnerOf(replaced);
}

void ContraptionController::OrientNewPart(BasePart* part)
{
    if (m_State == nullptr || !IsAlive(part))
        return;
    // The grid may change more than this one record, so the transforms of all placed parts are
    // copied again below.
    m_State->grid.OrientNewPart(&part->Grid());
    for (GridPart* record : m_State->grid.GetParts())
        if (BasePart* placed = OwnerOf(record))
            SyncPartTransform(placed);
    AfterEdit();
}

// Takes the part off the grid and returns it undestroyed; what becomes of its object is up to the
// caller. Null means that no live part came out of the cell.
BasePart* ContraptionController::RemovePartAtCell(std::int32_t x, std::int32_t y)
{
    if (m_State == nullptr)
        return nullptr;
    RefreshLiveness(m_State->grid);
    BasePart* removed = OwnerOf(m_State->grid.RemovePartAtCell(x, y));
    for (GridPart* record : m_State->grid.GetParts())
        if (BasePart* placed = OwnerOf(record))
            SyncPartTransform(placed);
    AfterEdit();
    return removed;
}

BasePart* ContraptionController::FindPartAt(std::int32_t x, std::int32_t y)
{
    if (m_State == nullptr)
        return nullptr;
    RefreshLiveness(m_State->grid);
    return OwnerOf(m_State->grid.FindPartAt(x, y));
}

// Live neighbours are packed from index 0 and the array is exactly as long as their number, so an
// index does not tell the direction. With parts only on the left and above, the result has length
// 2 and the upper part is at index 1.
plat::do2rur::Array<BasePart*>* ContraptionController::GetNeighbours(std::int32_t x, std::int32_t y)
{
    // Four cells at most; the parts stay on the stack, where the collector sees them.
    BasePart* live[4] = {};
    std::int32_t count = 0;
    if (m_State != nullptr)
    {
        RefreshLiveness(m_State->grid);
        for (GridPart* record : m_State->grid.GetNeighbours(x, y))
            if (BasePart* part = OwnerOf(record); IsAlive(part) && count < 4)
                live[count++] = part;
    }
    plat::do2rur::Array<BasePart*>* parts = plat::do2rur::NewArray<BasePart*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*parts)[i] = live[i];
    return parts;
}

bool ContraptionController::CanPlaceAt(std::int32_t x, std::int32_t y, BasePart* prefab)
{
    if (m_State == nullptr)
        return false;
    RefreshLiveness(m_State->grid);
    // The prefab describes itself into a temporary record, so the question is answered without
    // placing anything. Without a prefab the grid gets null and judges the cell alone.
    GridPart candidate;
    if (prefab != nullptr)
        prefab->FillGrid(candidate);
    return m_State->grid.CanPlaceAt(x, y, prefab != nullptr ? &candidate : nullptr);
}

bool ContraptionController::ReorientPart(BasePart* part)
{
    if (m_State == nullptr || !IsAlive(part))
        return false;
    const bool turned = m_State->grid.ReorientPart(&part->Grid());
    // Only a part that really turned needs its transform, the visuals and the connector display
    // refreshed.
    if (turned)
    {
        SyncPartTransform(part);
        AfterEdit();
    }
    return turned;
}

// Looks the component up again when the cached one is missing or destroyed, but never adds one.
// Null therefore means that the display has not been started on this object, or is gone.
ConnectorDisplay* ContraptionController::GetConnectorDisplay()
{
    if (!IsAlive(connectorDisplay))
        connectorDisplay = GetComponentOf<ConnectorDisplay>(get_gameObject());
    return connectorDisplay;
}

void ContraptionController::StartConnectorDisplay(std::int32_t style)
{
    // Sound and achievement progress belong to the creation of the component. Later calls find it
    // present and only rebuild it with the new style.
    if (GetConnectorDisplay() == nullptr)
    {
        connectorDisplay = AddComponentTo<ConnectorDisplay>(get_gameObject());
        if (LevelManager::Current() != nullptr)
            LevelFeedback::PlaySound(SoundLibrary::SharedResult(&SoundLibrary::get_DisplaySound));
        if (GenericSingleton<AchievementReporter>::IsInstantiated())
            GenericSingleton<AchievementReporter>::GetInstance()->ReportProgress(System::String::New(Manifest::Achievements::kConnectorDisplay), 100.0);
    }
    isHelperActive = true;
    if (connectorDisplay != nullptr)
        connectorDisplay->Rebuild(this, style);
}

// Clears what is shown but leaves the component in place, so a later start does not sound or
// report progress again. For that reason isHelperActive, and not the component's presence, tells
// whether the display is on.
void ContraptionController::StopConnectorDisplay()
{
    if (GetConnectorDisplay() != nullptr)
        ConnectorDisplay::ClearAll(this);
    isHelperActive = false;
}

bool ContraptionController::IsDisplayStyleA()
{
    // GetConnectorDisplay comes first because it refreshes the cached pointer that the last
    // operand reads. The helper flag is needed too, as the component outlives a stop.
    return GetConnectorDisplay() != nullptr && isHelperActive && connectorDisplay->get_Mode() == 2;
}

bool ContraptionController::IsDisplayStyleB()
{
    return GetConnectorDisplay() != nullptr && isHelperActive && connectorDisplay->get_Mode() == 3;
}

bool ContraptionController::HasVisibleConnectors()
{
    return isHelperActive && ConnectorDisplay::HasConnectors(this);
}

void ContraptionController::AfterEdit()
{
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i))
            part->RefreshVisual();
    RefreshConnectorDisplay();
}

bool ContraptionController::CanConnectInDirection(BasePart* part, std::int32_t direction)
{
    return m_State != nullptr && IsAlive(part) && m_State->grid.CanConnectInDirection(&part->Grid(), direction);
}

void ContraptionController::RefreshConnectorDisplay()
{
    if (isHelperActive && GetConnectorDisplay() != nullptr)
        connectorDisplay->Rebuild(this, connectorDisplay->get_Mode());
}

// The build area comes from the current level, so without a level no shift is possible and the
// answer is false.
bool ContraptionController::CanShift(std::int32_t dx, std::int32_t dy)
{
    LevelManager* level = LevelManager::Current();
    if (m_State == nullptr || level == nullptr)
        return false;
    RefreshLiveness(m_State->grid);
    return m_State->grid.CanShift(dx, dy, LevelBuildGrid(*level).GetBuildArea());
}

void ContraptionController::ShiftParts(std::int32_t dx, std::int32_t dy)
{
    LevelManager* level = LevelManager::Current();
    if (m_State == nullptr || level == nullptr)
        return;
    RefreshLiveness(m_State->grid);
    m_State->grid.ShiftParts(dx, dy, LevelBuildGrid(*level).GetBuildArea());
    for (GridPart* record : m_State->grid.GetParts())
        if (BasePart* placed = OwnerOf(record))
            SyncPartTransform(placed);
    AfterEdit();
}

std::int32_t ContraptionController::GetPartCount()
{
    return m_State != nullptr ? static_cast<std::int32_t>(m_State->grid.GetParts().size()) : 0;
}

// An index out of range and a part that is no longer alive both give null. A valid index can thus
// still yield nothing, which is why the loops here test each result.
BasePart* ContraptionController::GetPart(std::int32_t index)
{
    if (m_State == nullptr || index < 0 || index >= GetPartCount())
        return nullptr;
    return OwnerOf(m_State->grid.GetParts()[static_cast<std::size_t>(index)]);
}

plat::do2rur::Array<BasePart*>* ContraptionController::get_Parts()
{
    const std::int32_t count = GetPartCount();
    plat::do2rur::Array<BasePart*>* parts = plat::do2rur::NewArray<BasePart*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*parts)[i] = GetPart(i);
    return parts;
}

BasePart* ContraptionController::FindPartOfType10()
{
    if (m_State == nullptr)
        return nullptr;
    RefreshLiveness(m_State->grid);
    return OwnerOf(m_State->grid.FindPartOfType(10));
}

BasePart* ContraptionController::FindPartOfType(std::int32_t partType)
{
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); IsAlive(part) && part->partType == partType)
            return part;
    return nullptr;
}

// Stores nothing: it only compares the part's contraption with this one, so it can be called
// repeatedly for the same part.
bool ContraptionController::RegisterPart(BasePart* part)
{
    return IsAlive(part) && part->get_Contraption() == this;
}

bool ContraptionController::RegisterPartOfType(BasePart* part, std::int32_t partType)
{
    return RegisterPart(part) && part->partType == partType;
}

// Gives the first match in part order, not the nearest: a part 2.0 away that comes earlier wins
// over one 0.5 away. The member must not be null, and it can itself be the answer when it lies
// near the point.
BasePart* ContraptionController::FindComponentPartNear(BasePart* member, ZizavEngine::Vector3 at)
{
    // Component indices can change when a rebuild is published, so the rebuild is completed before
    // the member's index is read and compared.
    FinishComponentRebuild();
    const std::int32_t componentIndex = member->get_ConnectedComponentIndex();
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); IsAlive(part) && part->get_ConnectedComponentIndex() == componentIndex && ZizavEngine::Magnitude(part->Position() - at) < kNearDistance)
            return part;
    return nullptr;
}

BasePart* ContraptionController::FindAnyPartOfType(std::int32_t partType)
{
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->partType == partType)
            return part;
    return nullptr;
}

bool ContraptionController::HasPartOfTypeAndIndex(std::int32_t partType, std::int32_t value)
{
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); IsAlive(part) && part->partType == partType && part->customPartIndex == value)
            return true;
    return false;
}

std::int32_t ContraptionController::CountPartsOfType(std::int32_t partType)
{
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); IsAlive(part) && part->partType == partType)
            ++count;
    return count;
}

std::int32_t ContraptionController::CountUnlockedPartsOfType(std::int32_t partType)
{
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); IsAlive(part) && part->partType == partType && !part->Grid().locked)
            ++count;
    return count;
}

// The value comes before the key in the argument list. A known key has its value overwritten in
// place, so each key occurs once.
void ContraptionController::SetMarker(std::int32_t value, std::int32_t key)
{
    for (std::int32_t i = 0; i < markerCount; ++i)
        if ((*markerKeys)[i] == key)
        {
            (*markerValues)[i] = value;
            return;
        }
    // Each append advances the count it is given. The first one works on a copy so that key and
    // value land at the same index: with two markers stored, both go to index 2 and markerCount
    // ends at 3.
    std::int32_t count = markerCount;
    markerKeys = AppendValue(markerKeys, count, key);
    markerValues = AppendValue(markerValues, markerCount, value);
}

bool ContraptionController::HasMarkerOne()
{
    for (std::int32_t i = 0; i < markerCount; ++i)
        if ((*markerValues)[i] == 1)
            return true;
    return false;
}

bool ContraptionController::IsRecentEvent()
{
    return ZizavEngine::Time::get_time() - lastEventTime < 0.3f;
}

void ContraptionController::ClearUnlockedParts()
{
    if (m_State == nullptr)
        return;
    // The objects are destroyed while the grid still lists their records. Once the grid has
    // cleared them, this walk could no longer reach them.
    RefreshLiveness(m_State->grid);
    for (GridPart* record : m_State->grid.GetParts())
        if (BasePart* part = OwnerOf(record); part != nullptr && !record->locked)
            ZizavEngine::Object::Destroy(part->get_gameObject());
    m_State->grid.ClearUnlockedParts();
    AfterEdit();
}

void ContraptionController::DestroyAllParts()
{
    if (m_State == nullptr)
        return;
    // Walks a copy of the list, so the loop does not depend on the grid's own list staying
    // unchanged.
    for (GridPart* record : std::vector<GridPart*>(m_State->grid.GetParts()))
    {
        if (BasePart* part = OwnerOf(record))
            ZizavEngine::Object::Destroy(part->get_gameObject());
        // This must follow the OwnerOf call: a record marked not alive yields no owner, and its
        // object would then be left undestroyed.
        record->alive = false;
    }
    // Fresh values replace the grid and the components, so no cell or index from the old machine
    // remains. A zero jointCount makes the entries in the joints array unreachable for the loops,
    // and clearing isPhysicsActive stops Update.
    m_State->grid = ContraptionGrid();
    m_State->components = ConnectedComponents();
    m_State->jointConnections.clear();
    jointCount = 0;
    isPhysicsActive = false;
}

// Records the parts as the grid holds them now, while GetRecordedLayout gives the layout stored at
// the last start of a run.
void ContraptionController::WriteLayout(ListContainer& dataset)
{
    if (m_State != nullptr)
        RecordLayout(m_State->grid.GetParts(), dataset);
}

// The pointer leads into the controller's own state: it ends with OnDestroy, and the contents are
// replaced at the next EnterSimulation.
const ListContainer* ContraptionController::GetRecordedLayout()
{
    return m_State != nullptr ? &m_State->dataset : nullptr;
}

std::vector<GridPart*> ContraptionController::CollectOwnedParts()
{
    // The parts are those under the machine's object now, in hierarchy order.
    std::vector<GridPart*> parts;
    plat::do2rur::Array<ZizavEngine::Component*>* found = get_gameObject()->GetComponentsInChildren(TypeOfClass<BasePart>(), false);
    for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        // A copy made by cloning still carries its original's record until it is placed: only a
        // part that owns its record is taken.
        if (auto* part = plat::do2rur::As<BasePart>((*found)[i]); IsAlive(part) && OwnerOf(&part->Grid()) == part)
        {
            // A part found in the hierarchy need not have come through PlacePart, so it is kept
            // here before a pointer to its record is handed on.
            Keep(part);
            parts.push_back(&part->Grid());
        }
    return parts;
}

// Has to run before PlacePartsInCells, which adds to the power demand and the flagged parts. Run
// later it would wipe those sums; left out, a second run would add to the first one's.
void ContraptionController::ResetRunCounters()
{
    for (std::int32_t i = 0; i < gearboxCount; ++i)
        (*gearboxParts)[i] = nullptr;
    gearboxCount = 0;
    totalPowerDemand = 0;
    blockCount = 0;
    // The run collects its flagged parts afresh: a machine run before holds those of its last run.
    flaggedParts = nullptr;
    flaggedCount = 0;
    // Its switchable effect parts count themselves in again as the run starts.
    runningSwitchableCount = 0;
}

void ContraptionController::PlacePartsInCells(const std::vector<GridPart*>& parts)
{
    // The cells come from the positions again; the core part is found.
    ContraptionGrid& grid = m_State->grid;
    for (GridPart* record : parts)
    {
        // The owner is used without a null test: the list must hold only records that
        // CollectOwnedParts accepted.
        BasePart* part = OwnerOf(record);
        const ZizavEngine::Vector3 local = part->get_transform()->get_localPosition();
        // Rounds to the nearest cell where a plain cast would cut toward zero: 2.98 gives 3 and
        // -0.6 gives -1, while the cast would give 2 and 0.
        const std::int32_t x = static_cast<std::int32_t>(std::nearbyint(local.x));
        const std::int32_t y = static_cast<std::int32_t>(std::nearbyint(local.y));
        grid.SetPartAt(x, y, record);
        // A linked part shares the cell of its partner, so it is entered at the same coordinates
        // right after it.
        if (IsAlive(record->linkedPart))
            grid.SetPartAt(x, y, record->linkedPart);
        part->x = x;
        part->y = y;
        if (part->IsFlagD())
            flaggedParts = Append(flaggedParts, flaggedCount, part);
        TagAsMachinePart(part);
        // With several parts of type 10, the last one in the list becomes both the core part and
        // the focus part.
        if (record->partType == 10)
            focusPart = corePart = part;
        totalPowerDemand += part->powerDemand;
    }
}

// Looking only right and down visits each adjacent pair once. For parts at (0, 0) and (1, 0) the
// pair is planned from the first; the second looks at (2, 0) and (1, -1) and does not meet it
// again. The cells must all be filled before this runs, because neighbours are found through the
// grid.
void ContraptionController::JoinPartsInOrder(const std::vector<GridPart*>& parts)
{
    // Each part joins its right and lower neighbours, then links its gearbox, anchors its spring
    // link and sets up its neighbourhood, so the joints come in the parts' order.
    ContraptionGrid& grid = m_State->grid;
    const std::vector<float> strengths = StrengthsOf(jointStrengths);
    std::vector<GearboxLink> gearboxLinks;
    for (GridPart* record : parts)
    {
        BasePart* part = OwnerOf(record);
        part->SetContraption(this);
        part->EnsureRigidbody();
        if (record->connectionRule != 0)
        {
            // A neighbour may have its own turn later in the list, so it learns its machine now,
            // before a joint is made with it.
            for (GridPart* neighbour : {grid.FindPartAt(record->x + 1, record->y), grid.FindPartAt(record->x, record->y - 1)})
                if (BasePart* near = OwnerOf(neighbour))
                    near->SetContraption(this);
            for (const PlannedJoint& planned : PlanJointsOf(grid, record, strengths))
            {
                BasePart* a = OwnerOf(planned.partA);
                BasePart* b = OwnerOf(planned.partB);
                if (a == nullptr || b == nullptr)
                    continue;
                if (planned.choice == JointChoice::kPartOwn)
                    JoinByPart(a, b);
                else
                    JoinRigid(a, b);
            }
            LinkGearbox(record, gearboxLinks);
        }
        AnchorLooseSpringLink(record);
        PrepareSpecialNeighbourhood(part);
    }
    // The links are handed over once, after every part has had its turn, and are moved out of the
    // local list.
    m_State->components.SetGearboxes(std::move(gearboxLinks));
}

// The order of steps matters: cells before layout and joints, joints before the parts enter the
// run, ropes before the components, and components before the groups and the special checks.
void ContraptionController::EnterSimulation()
{
    if (m_State == nullptr)
        return;
    partLostFlag = false;
    // The machine's own body carries nothing of the run's motion: it follows smoothly, unpulled.
    if (auto* own = GetComponentOf<ZizavEngine::Rigidbody>(get_gameObject()); IsAlive(own))
    {
        own->set_isKinematic(false);
        own->set_useGravity(false);
        own->set_interpolation(1);
    }
    stillTime = 0;
    std::vector<GridPart*> parts = CollectOwnedParts();
    ContraptionGrid& grid = m_State->grid;
    grid.ReplaceParts(parts);
    ResetRunCounters();
    LevelCatalog* data = LevelManager::Current() != nullptr ? LevelFeedback::GameData() : nullptr;
    // The factor comes from the level's data. With the boost off or no current level,
    // powerMultiplier keeps the value it had.
    if (boostActive && data != nullptr)
        powerMultiplier = data->boostFactor;
    PlacePartsInCells(parts);
    // The old record is cleared first so that it holds this run only. Recording happens after the
    // cells are set and before the balloons split, so the copies are not part of the saved layout.
    m_State->dataset.Clear();
    RecordLayout(parts, m_State->dataset);
    JoinPartsInOrder(parts);
    // By index: a balloon cluster adds its copies to the machine as it splits.
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i))
        {
            part->SetContraption(this);
            part->set_enabled(true);
            part->OnEnterSimulation();
        }
    LinkRopes();
    // With the copies split off as the parts entered the run.
    parts.clear();
    // The list is filled again from the grid, so the special checks below also reach parts added
    // since it was first collected.
    for (GridPart* record : grid.GetParts())
        if (OwnerOf(record) != nullptr)
            parts.push_back(record);
    BuildComponentsNow();
    RebuildPartGroups();
    AfterComponentsBuilt();
    // With the connector display shown the machine holds together.
    if (isHelperActive)
        MakeJointsUnbreakable();
    for (GridPart* record : parts)
        if (BasePart* part = OwnerOf(record))
            part->CheckSpecial();
    ShareBalloonSwing();
    // Raised last: Update returns at once until this is set, so it never works on a half-built
    // machine.
    isPhysicsActive = true;
}

void ContraptionController::Update()
{
    if (!isPhysicsActive || m_State == nullptr)
        return;
    // A joint that broke since the last frame starts the part-loss reaction.
    for (std::int32_t i = 0; i < jointCount; ++i)
        if (!IsAlive((*joints)[i]))
        {
            partLossPending = true;
            break;
        }
    if (partLossPending)
        RebuildAfterPartLoss();
    // A rebuild under way advances one step a frame.
    StepComponentRebuild();
    if (IsAlive(corePart) && IsAlive(corePart->GetBody()))
    {
        const ZizavEngine::Vector3 v = corePart->GetBody()->get_velocity();
        // Compares speed, not its square. A velocity of (0.1, 0.1, 0) has speed 0.14 and adds the
        // frame's time; (0.15, 0.15, 0) has 0.21 and sets the timer back to zero. IsStill thus
        // needs an unbroken stretch of slow frames. Without a live core body the timer keeps its
        // last value.
        if (std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) < 0.2f)
            stillTime += ZizavEngine::Time::get_deltaTime();
        else
            stillTime = 0;
    }
    // Taps are handled before the parts update, so a part activated by a tap already has its
    // update in the same frame.
    HandleTaps();
    // The count is read again on every pass, as a part's update may change the number of parts.
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i))
            part->UpdatePart();
}

// Does nothing without a current level, whose build grid turns the contact into a world point, or
// while interaction is blocked.
void ContraptionController::HandleTaps()
{
    LevelManager* level = LevelManager::Current();
    if (level == nullptr || interactionBlocked)
        return;
    // Each finger that came down this frame taps one part: two fingers on two parts work both.
    for (const PointerRecord& contact : GetBeganContacts())
    {
        // A contact that lies over the interface is left to it and does not reach the machine.
        if (contact.overGui)
            continue;
        const ZizavEngine::Vector3 point = LevelBuildGrid(*level).ScreenToWorld(contact);
        for (std::int32_t i = 0; i < GetPartCount(); ++i)
        {
            BasePart* part = GetPart(i);
            // Parts with a live paired partner, out of reach or on the ignored layer are passed
            // over, and the search goes on to the next part for the same contact.
            if (part == nullptr || IsAlive(part->Grid().pairedPart) || !part->IsWithinReach(point) ||
                part->get_gameObject()->get_layer() == ignoredLayer)
                continue;
            part->ActivateAt(point);
            TypedEvent<MachineTappedEvent>::Send(MachineTappedEvent {});
            // The first suitable part in part order takes the tap, even if a later one lies
            // closer, so a contact activates one part at most and sends one event.
            break;
        }
    }
}
}

namespace Cobblecart
{
bool ContraptionController::QueryPartAt(std::int32_t x, std::int32_t y)
{
    BasePart* part = FindPartAt(x, y);
    // An empty cell gives a null part, which the liveness test turns into false before the flag is
    // read.
    return IsAlive(part) && part->IsFlagG();
}
}
