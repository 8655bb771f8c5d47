#include "Scripts/Game/contraption/ContraptionController.h"

#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/EventChannel.h"
#include "Scripts/Game/common/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ConnectedComponents.h"
#include "Scripts/Game/contraption/ContraptionDataset.h"
#include "Scripts/Game/contraption/ContraptionGrid.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/contraption/JointPlan.h"
#include "Scripts/Game/contraption/LayoutHash.h"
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
#include "Scripts/Game/level/AchievementReporter.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/parts/BalloonPart.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/ConnectorDisplay.h"
#include "Scripts/Game/parts/SpringLinkPart.h"
#include "Content/Manifest.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace Cobblecart
{
// The machine's native bookkeeping. It holds the parts' records by address; the parts
// themselves stay alive through the controller's kept list.
struct ContraptionState
{
    ContraptionGrid grid;
    // The layout as the last run's start recorded it.
    ContraptionDataset dataset;
    ConnectedComponents components;
    std::vector<JointRecord> joints;
    SlotCounters partCounters;
    SlotCounters consumerCounters;
    SlotCounters otherCounters;
    std::vector<PartGroupSummary> partGroups;
};

namespace
{
// Reachable from static data while a controller lives, so a leak check sees every state.
std::set<ContraptionState*>& LiveStates()
{
    static std::set<ContraptionState*> states;
    return states;
}

std::vector<float> StrengthsOf(plat::do2rur::Array<float>* strengths)
{
    std::vector<float> values;
    if (strengths != nullptr)
        for (std::int32_t i = 0; i < strengths->Length(); ++i)
            values.push_back((*strengths)[i]);
    return values;
}

// A record whose part was destroyed reads as gone.
void RefreshLiveness(ContraptionGrid& grid)
{
    for (GridPart* record : grid.GetParts())
        if (record->alive && !IsAlive(static_cast<BasePart*>(record->owner)))
            record->alive = false;
}
}

BasePart* OwnerOf(GridPart* record)
{
    if (record == nullptr || !record->alive)
        return nullptr;
    BasePart* part = static_cast<BasePart*>(record->owner);
    return IsAlive(part) ? part : nullptr;
}

void ContraptionController::Awake()
{
    if (m_State == nullptr)
    {
        m_State = new ContraptionState;
        LiveStates().insert(m_State);
    }
    powerMultiplier = 1.0f;
    accessoryPrefab = plat::do2rur::As<ZizavEngine::GameObject>(
        ZizavEngine::Resources::Load(System::String::New(Manifest::Level::kAccessoryResource), TypeOfClass<ZizavEngine::GameObject>()));
}

void ContraptionController::OnDestroy()
{
    LiveStates().erase(m_State);
    delete m_State;
    m_State = nullptr;
}

void ContraptionController::Keep(BasePart* part)
{
    for (std::int32_t i = 0; i < keptCount; ++i)
        if ((*keptParts)[i] == part)
            return;
    keptParts = Append(keptParts, keptCount, part);
}

void ContraptionController::SyncPartTransform(BasePart* part)
{
    part->SyncFromGrid();
    const GridPart& record = part->Grid();
    ZizavEngine::Transform* own = part->get_transform();
    own->SetParent(get_transform(), false);
    own->set_localPosition(ZizavEngine::Vector3 {static_cast<float>(record.x), static_cast<float>(record.y), record.depth});
}

BasePart* ContraptionController::PlacePart(std::int32_t x, std::int32_t y, BasePart* part, bool autoOrient)
{
    if (m_State == nullptr || !IsAlive(part))
        return nullptr;
    Keep(part);
    part->SetContraption(this);
    RefreshLiveness(m_State->grid);
    GridPart* replaced = m_State->grid.PlacePart(x, y, &part->Grid());
    if (part->partType == Manifest::PartTypes::kCore && coreComponentEnabled)
        ApplyCoreComponent(part);
    if (part->IsPowerSource() && powerMultiplier > 1.0f)
        AddBoostVisual(part->get_gameObject());
    if (part->partType == Manifest::PartTypes::kCore && accessoryEnabled)
        UpdateAccessory();
    if (autoOrient)
        m_State->grid.OrientNewPart(&part->Grid());
    // Neighbours may have turned toward the new part.
    for (GridPart* record : m_State->grid.GetParts())
        if (BasePart* placed = OwnerOf(record))
            SyncPartTransform(placed);
    AfterEdit();
    return OwnerOf(replaced);
}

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

bool ContraptionController::CanPlaceAt(std::int32_t x, std::int32_t y, BasePart* prefab)
{
    if (m_State == nullptr)
        return false;
    RefreshLiveness(m_State->grid);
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
    if (turned)
    {
        SyncPartTransform(part);
        AfterEdit();
    }
    return turned;
}

ConnectorDisplay* ContraptionController::GetConnectorDisplay()
{
    if (!IsAlive(connectorDisplay))
        connectorDisplay = GetComponentOf<ConnectorDisplay>(get_gameObject());
    return connectorDisplay;
}

void ContraptionController::StartConnectorDisplay(std::int32_t style)
{
    if (GetConnectorDisplay() == nullptr)
    {
        connectorDisplay = AddComponentTo<ConnectorDisplay>(get_gameObject());
        if (LevelManager* level = LevelManager::Current())
            level->PlayLevelSound(level->displaySound);
        if (GenericSingleton<AchievementReporter>::IsInstantiated())
            GenericSingleton<AchievementReporter>::GetInstance()->ReportProgress(System::String::New(Manifest::Achievements::kConnectorDisplay), 100.0);
    }
    isHelperActive = true;
    if (connectorDisplay != nullptr)
        connectorDisplay->Rebuild(this, style);
}

void ContraptionController::StopConnectorDisplay()
{
    if (GetConnectorDisplay() != nullptr)
        ConnectorDisplay::ClearAll(this);
    isHelperActive = false;
}

bool ContraptionController::IsDisplayStyleA()
{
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

bool ContraptionController::CanShift(std::int32_t dx, std::int32_t dy)
{
    LevelManager* level = LevelManager::Current();
    if (m_State == nullptr || level == nullptr)
        return false;
    RefreshLiveness(m_State->grid);
    return m_State->grid.CanShift(dx, dy, level->GetBuildArea());
}

void ContraptionController::ShiftParts(std::int32_t dx, std::int32_t dy)
{
    LevelManager* level = LevelManager::Current();
    if (m_State == nullptr || level == nullptr)
        return;
    RefreshLiveness(m_State->grid);
    m_State->grid.ShiftParts(dx, dy, level->GetBuildArea());
    for (GridPart* record : m_State->grid.GetParts())
        if (BasePart* placed = OwnerOf(record))
            SyncPartTransform(placed);
    AfterEdit();
}

std::int32_t ContraptionController::GetPartCount()
{
    return m_State != nullptr ? static_cast<std::int32_t>(m_State->grid.GetParts().size()) : 0;
}

BasePart* ContraptionController::GetPart(std::int32_t index)
{
    if (m_State == nullptr || index < 0 || index >= GetPartCount())
        return nullptr;
    return OwnerOf(m_State->grid.GetParts()[static_cast<std::size_t>(index)]);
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

void ContraptionController::SetMarker(std::int32_t value, std::int32_t key)
{
    for (std::int32_t i = 0; i < markerCount; ++i)
        if ((*markerKeys)[i] == key)
        {
            (*markerValues)[i] = value;
            return;
        }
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
    for (GridPart* record : std::vector<GridPart*>(m_State->grid.GetParts()))
    {
        if (BasePart* part = OwnerOf(record))
            ZizavEngine::Object::Destroy(part->get_gameObject());
        record->alive = false;
    }
    m_State->grid = ContraptionGrid();
    m_State->components = ConnectedComponents();
    m_State->joints.clear();
    jointCount = 0;
    isPhysicsActive = false;
}

void ContraptionController::WriteLayout(ContraptionDataset& dataset)
{
    if (m_State != nullptr)
        RecordLayout(m_State->grid.GetParts(), dataset);
}

const ContraptionDataset* ContraptionController::GetRecordedLayout()
{
    return m_State != nullptr ? &m_State->dataset : nullptr;
}

void ContraptionController::EnterSimulation()
{
    if (m_State == nullptr)
        return;
    RefreshLiveness(m_State->grid);
    stillTime = 0;
    partLostFlag = false;
    totalPowerDemand = 0;
    blockCount = 0;
    // The run collects its flagged parts afresh: a machine run before holds those of its last run.
    flaggedParts = nullptr;
    flaggedCount = 0;
    LevelManager* level = LevelManager::Current();
    if (boostActive && level != nullptr)
        powerMultiplier = level->boostFactor;
    ContraptionGrid& grid = m_State->grid;
    std::vector<GridPart*> parts;
    for (GridPart* record : grid.GetParts())
        if (OwnerOf(record) != nullptr)
            parts.push_back(record);

    // The cells come from the positions again; the core part is found.
    for (GridPart* record : parts)
    {
        BasePart* part = OwnerOf(record);
        const ZizavEngine::Vector3 local = part->get_transform()->get_localPosition();
        const std::int32_t x = static_cast<std::int32_t>(std::nearbyint(local.x));
        const std::int32_t y = static_cast<std::int32_t>(std::nearbyint(local.y));
        grid.SetPartAt(x, y, record);
        part->x = x;
        part->y = y;
        if (part->IsFlagD())
            flaggedParts = Append(flaggedParts, flaggedCount, part);
        TagAsMachinePart(part);
        if (record->partType == 10)
            focusPart = corePart = part;
        totalPowerDemand += part->powerDemand;
    }
    m_State->dataset.Clear();
    RecordLayout(parts, m_State->dataset);
    for (GridPart* record : parts)
    {
        BasePart* part = OwnerOf(record);
        part->SetContraption(this);
        part->EnsureRigidbody();
    }
    const std::vector<float> strengths = StrengthsOf(jointStrengths);
    for (const PlannedJoint& planned : PlanJoints(grid, strengths))
    {
        BasePart* a = OwnerOf(planned.partA);
        BasePart* b = OwnerOf(planned.partB);
        if (a == nullptr || b == nullptr)
            continue;
        if (planned.choice == JointChoice::kPartOwn)
            JoinByPart(a, b);
        else
            JoinRigid(a, b, planned.choice == JointChoice::kLimitedHinge, planned.breakForce);
    }
    LinkGearboxes(parts);
    AnchorLooseSpringLinks(parts);
    for (GridPart* record : parts)
        PrepareSpecialNeighbourhood(OwnerOf(record));
    // By index: a balloon cluster adds its copies to the machine as it splits.
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i))
        {
            part->SetContraption(this);
            part->set_enabled(true);
            part->OnEnterSimulation();
        }
    parts.clear();
    for (GridPart* record : grid.GetParts())
        if (OwnerOf(record) != nullptr)
            parts.push_back(record);
    m_State->components.BuildNow(parts, m_State->joints, powerMultiplier, corePart != nullptr ? &corePart->Grid() : nullptr);
    RebuildPartGroups();
    AfterComponentsBuilt();
    // With the connector display shown the machine holds together.
    if (isHelperActive)
        MakeJointsUnbreakable();
    for (GridPart* record : parts)
        if (BasePart* part = OwnerOf(record))
            part->CheckSpecial();
    ShareBalloonSwing();
    isPhysicsActive = true;
}

void ContraptionController::AddPart(BasePart* part)
{
    if (m_State == nullptr || !IsAlive(part))
        return;
    Keep(part);
    part->SetContraption(this);
    m_State->grid.AddPart(&part->Grid());
}

void ContraptionController::TagAsMachinePart(BasePart* part)
{
    System::String* tag = System::String::New(Manifest::Level::kMachinePartTag);
    part->get_gameObject()->set_tag(tag);
    ZizavEngine::Transform* own = part->get_transform();
    for (std::int32_t i = 0; i < own->get_childCount(); ++i)
        own->GetChild(i)->get_gameObject()->set_tag(tag);
}

void ContraptionController::PrepareSpecialNeighbourhood(BasePart* part)
{
    if (part == nullptr)
        return;
    LevelManager* level = LevelManager::Current();
    // A core part carrying a partner goes to a layer of its own when the level asks for it.
    if (part->partType == Manifest::PartTypes::kCore && level != nullptr && level->separateCarriedCore && OwnerOf(part->Grid().linkedPart) != nullptr)
        part->get_gameObject()->set_layer(Manifest::Level::kCarriedCoreLayer);
    if (part->partType != 32 && part->partType != 45)
        return;
    const std::vector<float> strengths = StrengthsOf(jointStrengths);
    ZizavEngine::Collider* own = GetComponentOf<ZizavEngine::Collider>(part->get_gameObject());
    const auto ignoreWith = [&](BasePart* other) {
        ZizavEngine::Collider* theirs = GetComponentOf<ZizavEngine::Collider>(other->get_gameObject());
        if (IsAlive(own) && IsAlive(theirs))
            ZizavEngine::Physics::IgnoreCollision(own, theirs, true);
    };
    // Rows y and y + 1: stackable parts two cells aside and the frames and links around it.
    for (std::int32_t row = 0; row < 2; ++row)
    {
        const std::int32_t y = part->y + row;
        for (const std::int32_t dx : {-2, 2})
            if (BasePart* other = FindPartAt(part->x + dx, y); other != nullptr && (other->partType == 14 || other->partType == 20))
            {
                other->EnsureRigidbody();
                ignoreWith(other);
            }
        for (std::int32_t dx = -1; dx <= 1; ++dx)
        {
            if (row == 0 && dx == 0)
                continue;
            BasePart* other = FindPartAt(part->x + dx, y);
            if (other == nullptr)
                continue;
            if (other->partType == 5 || other->partType == 18)
            {
                other->EnsureRigidbody();
                if (row == 0)
                    JoinRigid(part, other, part->jointKind == 1 || other->jointKind == 1,
                        GetJointStrength(strengths, part->GetAuxValue()) + GetJointStrength(strengths, other->GetAuxValue()));
                else
                    ignoreWith(other);
            }
            else if (other->partType == Manifest::PartTypes::kSpringLink)
            {
                other->EnsureRigidbody();
                ignoreWith(other);
            }
        }
    }
}

void ContraptionController::ShareBalloonSwing()
{
    const std::int32_t balloons = m_State->partCounters.Get(BalloonPart::kFlyingType, 0);
    if (balloons <= 0)
        return;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (auto* balloon = plat::do2rur::As<BalloonPart>(GetPart(i)); balloon != nullptr && balloon->partType == BalloonPart::kFlyingType)
            balloon->SetSwingLimit(1.0f / static_cast<float>(balloons));
}

void ContraptionController::LinkGearboxes(const std::vector<GridPart*>& parts)
{
    for (std::int32_t i = 0; i < gearboxCount; ++i)
        (*gearboxParts)[i] = nullptr;
    gearboxCount = 0;
    std::vector<GearboxLink> links;
    for (GridPart* record : parts)
    {
        auto* gearbox = plat::do2rur::As<GearboxPart>(OwnerOf(record));
        if (gearbox == nullptr || record->partType != Manifest::PartTypes::kGearbox)
            continue;
        const bool horizontal = record->EffectiveSecondary() == kKindHorizontal;
        const std::int32_t x = record->x;
        const std::int32_t y = record->y;
        // A neighbour passes power when it is a gearbox turned like this one or a wheel.
        const auto axisNeighbour = [&](std::int32_t nx, std::int32_t ny) -> BasePart* {
            BasePart* neighbour = OwnerOf(m_State->grid.FindPartAt(nx, ny));
            if (neighbour == nullptr)
                return nullptr;
            if (auto* other = plat::do2rur::As<GearboxPart>(neighbour))
                return other->rotation == gearbox->rotation ? neighbour : nullptr;
            if (plat::do2rur::As<MotorWheel>(neighbour) == nullptr && plat::do2rur::As<WheelPart>(neighbour) == nullptr)
                return nullptr;
            return neighbour;
        };
        BasePart* first = horizontal ? axisNeighbour(x - 1, y) : axisNeighbour(x, y + 1);
        BasePart* second = horizontal ? axisNeighbour(x + 1, y) : axisNeighbour(x, y - 1);
        for (BasePart* kept : {first, second})
            if (kept != nullptr)
                kept->EnsureRigidbody();
        gearbox->SetLinkedParts(first, second);
        gearboxParts = Append(gearboxParts, gearboxCount, gearbox);
        links.push_back(GearboxLink {record, first != nullptr ? &first->Grid() : nullptr, second != nullptr ? &second->Grid() : nullptr});
    }
    m_State->components.SetGearboxes(std::move(links));
}

void ContraptionController::JoinRigid(BasePart* a, BasePart* b, bool limitedHinge, float breakForce)
{
    b->EnsureRigidbody();
    ZizavEngine::Joint* joint = nullptr;
    if (limitedHinge)
    {
        auto* hinge = AddComponentTo<ZizavEngine::HingeJoint>(a->get_gameObject());
        if (hinge != nullptr)
        {
            // The hinge sits halfway between the two parts, about the view axis.
            const ZizavEngine::Vector3 pa = a->Position();
            const ZizavEngine::Vector3 pb = b->Position();
            hinge->set_anchor(ZizavEngine::Vector3 {(pb.x - pa.x) * 0.5f, (pb.y - pa.y) * 0.5f, 0.0f});
            ZizavEngine::JointLimits limits = hinge->get_limits();
            limits.set_min(-kRigidHingeLimitDegrees);
            limits.set_max(kRigidHingeLimitDegrees);
            hinge->set_limits(limits);
            hinge->set_axis(ZizavEngine::Vector3 {0, 0, 1});
            hinge->set_useLimits(true);
        }
        joint = hinge;
    }
    else
    {
        joint = AddComponentTo<ZizavEngine::FixedJoint>(a->get_gameObject());
    }
    if (joint != nullptr)
    {
        joint->set_connectedBody(b->GetBody());
        joint->set_breakForce(breakForce);
    }
    RecordJoint(a, b, joint);
}

void ContraptionController::AnchorLooseSpringLinks(const std::vector<GridPart*>& parts)
{
    for (GridPart* record : parts)
    {
        auto* link = plat::do2rur::As<SpringLinkPart>(OwnerOf(record));
        if (link == nullptr || record->partType != Manifest::PartTypes::kSpringLink)
            continue;
        const std::int32_t kind = record->EffectiveSecondary();
        bool joined = false;
        if (IsSingleSideKind(kind))
        {
            const std::int32_t direction = SideToDirection(kind);
            const std::int32_t dx = direction == kRight ? 1 : (direction == kLeft ? -1 : 0);
            const std::int32_t dy = direction == kUp ? 1 : (direction == kDown ? -1 : 0);
            GridPart* neighbour = m_State->grid.FindPartAt(record->x + dx, record->y + dy);
            joined = neighbour != nullptr && ContraptionGrid::CanConnect(record, neighbour, direction);
        }
        if (!joined)
            link->CreateAnchorJoint();
    }
}

plat::do2rur::Array<ZizavEngine::Joint*>* ContraptionController::GetJointsOf(BasePart* part)
{
    // Counted first: the joints go into a collected array, never into a native container.
    std::int32_t count = 0;
    const auto isPartsJoint = [&](std::size_t i, GridPart* own) {
        const JointRecord& record = m_State->joints[i];
        return (record.partA == own || record.partB == own) && !record.jointGone && IsAlive((*joints)[static_cast<std::int32_t>(i)]);
    };
    GridPart* own = m_State != nullptr && IsAlive(part) ? &part->Grid() : nullptr;
    if (own != nullptr)
        for (std::size_t i = 0; i < m_State->joints.size(); ++i)
            count += isPartsJoint(i, own) ? 1 : 0;
    plat::do2rur::Array<ZizavEngine::Joint*>* found = plat::do2rur::NewArray<ZizavEngine::Joint*>(count);
    std::int32_t next = 0;
    if (own != nullptr)
        for (std::size_t i = 0; i < m_State->joints.size() && next < count; ++i)
            if (isPartsJoint(i, own))
                (*found)[next++] = (*joints)[static_cast<std::int32_t>(i)];
    return found;
}

void ContraptionController::JoinByPart(BasePart* a, BasePart* b)
{
    b->EnsureRigidbody();
    RecordJoint(a, b, a->CreateJointTo(b));
}

void ContraptionController::RecordJoint(BasePart* a, BasePart* b, ZizavEngine::Joint* joint)
{
    m_State->joints.push_back(JointRecord {&a->Grid(), &b->Grid(), false});
    if (joints == nullptr || jointCount >= joints->Length())
    {
        auto* grown = plat::do2rur::NewArray<ZizavEngine::Joint*>(jointCount < 4 ? 8 : jointCount * 2);
        for (std::int32_t i = 0; i < jointCount; ++i)
            (*grown)[i] = (*joints)[i];
        joints = grown;
    }
    (*joints)[jointCount++] = joint;
}

std::int32_t ContraptionController::GetJointCount()
{
    return m_State != nullptr ? static_cast<std::int32_t>(m_State->joints.size()) : 0;
}

ZizavEngine::Joint* ContraptionController::GetJoint(std::int32_t index)
{
    return index >= 0 && index < GetJointCount() ? (*joints)[index] : nullptr;
}

BasePart* ContraptionController::GetJointPartA(std::int32_t index)
{
    return index >= 0 && index < GetJointCount() ? OwnerOf(m_State->joints[static_cast<std::size_t>(index)].partA) : nullptr;
}

BasePart* ContraptionController::GetJointPartB(std::int32_t index)
{
    return index >= 0 && index < GetJointCount() ? OwnerOf(m_State->joints[static_cast<std::size_t>(index)].partB) : nullptr;
}

void ContraptionController::MakeJointsUnbreakable()
{
    for (std::int32_t i = 0; i < GetJointCount(); ++i)
        if (ZizavEngine::Joint* joint = GetJoint(i); IsAlive(joint))
            joint->set_breakForce(__builtin_inff());
}

void ContraptionController::DestroyAllJoints()
{
    if (m_State == nullptr)
        return;
    for (std::int32_t i = 0; i < GetJointCount(); ++i)
        if (ZizavEngine::Joint* joint = GetJoint(i); IsAlive(joint))
            ZizavEngine::Object::Destroy(joint);
    for (std::int32_t i = 0; i < jointCount; ++i)
        (*joints)[i] = nullptr;
    jointCount = 0;
    m_State->joints.clear();
}

void ContraptionController::FreezePhysics()
{
    isPhysicsActive = false;
    // Every body under the machine, the parts' own and those they made (pistons, anchors).
    plat::do2rur::Array<ZizavEngine::Component*>* bodies = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::Rigidbody>(), false);
    const std::int32_t count = bodies != nullptr ? bodies->Length() : 0;
    frozenBodies = plat::do2rur::NewArray<ZizavEngine::Rigidbody*>(count);
    frozenVelocities = plat::do2rur::NewArray<ZizavEngine::Vector3>(count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* body = plat::do2rur::As<ZizavEngine::Rigidbody>((*bodies)[i]);
        if (!IsAlive(body))
            continue;
        (*frozenBodies)[i] = body;
        (*frozenVelocities)[i] = body->get_velocity();
        body->set_isKinematic(true);
    }
}

void ContraptionController::ResumePhysics()
{
    plat::do2rur::Array<ZizavEngine::Component*>* bodies = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::Rigidbody>(), false);
    for (std::int32_t i = 0; bodies != nullptr && i < bodies->Length(); ++i)
    {
        auto* body = plat::do2rur::As<ZizavEngine::Rigidbody>((*bodies)[i]);
        if (!IsAlive(body))
            continue;
        body->set_isKinematic(false);
        // A body made after the freeze keeps its own velocity.
        for (std::int32_t j = 0; frozenBodies != nullptr && j < frozenBodies->Length(); ++j)
            if ((*frozenBodies)[j] == body)
            {
                body->set_velocity((*frozenVelocities)[j]);
                break;
            }
    }
    isPhysicsActive = true;
}

float ContraptionController::GetComponentPowerFactor(BasePart* part)
{
    if (m_State == nullptr || !IsAlive(part))
        return 0.0f;
    return m_State->components.GetComponentPowerFactor(&part->Grid());
}

void ContraptionController::UpdateComponentPowered(std::int32_t componentIndex)
{
    std::int32_t switchedOn = 0;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->Grid().connectedComponentIndex == componentIndex)
            if (part->IsSwitchable() && part->IsPowerEnabled() && part->IsPowerConsumer())
                ++switchedOn;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->Grid().connectedComponentIndex == componentIndex && part->powerOutput > 0.0f)
            part->SetPowered(switchedOn > 0);
}

bool ContraptionController::AreComponentsLinked(BasePart* a, BasePart* b)
{
    return m_State != nullptr && IsAlive(a) && IsAlive(b) && m_State->components.AreComponentsLinked(&a->Grid(), &b->Grid());
}

bool ContraptionController::AreConnected(BasePart* part, BasePart* target)
{
    if (m_State == nullptr || !IsAlive(part) || !IsAlive(target))
        return false;
    auto* gearbox = plat::do2rur::As<GearboxPart>(part);
    const bool onFirstSide = gearbox == nullptr || gearbox->IsOnFirstSide(plat::do2rur::As<ZizavEngine::Collider>(get_gameObject()->GetComponent(TypeOfClass<ZizavEngine::Collider>())));
    return m_State->components.AreConnected(&part->Grid(), &target->Grid(), onFirstSide);
}

bool ContraptionController::IsInMainComponents(BasePart* part)
{
    return m_State != nullptr && IsAlive(part) && m_State->components.IsInMainComponents(&part->Grid());
}

bool ContraptionController::IsInMainComponents(BasePart* part, ZizavEngine::Collider* collider)
{
    if (m_State == nullptr || !IsAlive(part))
        return false;
    auto* gearbox = plat::do2rur::As<GearboxPart>(part);
    return m_State->components.IsInMainComponents(&part->Grid(), gearbox == nullptr || gearbox->IsOnFirstSide(collider));
}

std::int32_t ContraptionController::GetMainComponentCount()
{
    return m_State != nullptr ? static_cast<std::int32_t>(m_State->components.GetMainComponents().size()) : 0;
}

std::int32_t ContraptionController::GetGearboxCount()
{
    return gearboxCount;
}

GearboxPart* ContraptionController::GetGearbox(std::int32_t index)
{
    return index >= 0 && index < gearboxCount ? (*gearboxParts)[index] : nullptr;
}

bool ContraptionController::PartComponentHasGearbox(BasePart* part)
{
    if (m_State == nullptr || !IsAlive(part))
        return false;
    const std::int32_t c = part->Grid().connectedComponentIndex;
    return c >= 0 && c < GetComponentCount() && m_State->components.GetComponents()[static_cast<std::size_t>(c)].hasGearbox;
}

BasePart* ContraptionController::GetPartComponentGearbox(BasePart* part)
{
    if (!PartComponentHasGearbox(part))
        return nullptr;
    return OwnerOf(m_State->components.GetComponents()[static_cast<std::size_t>(part->Grid().connectedComponentIndex)].gearbox);
}

std::int32_t ContraptionController::GetComponentCount()
{
    return m_State != nullptr ? static_cast<std::int32_t>(m_State->components.GetComponents().size()) : 0;
}

std::int32_t ContraptionController::GetComponentPartCount(std::int32_t componentIndex)
{
    if (m_State == nullptr || componentIndex < 0 || componentIndex >= GetComponentCount())
        return 0;
    return m_State->components.GetComponents()[static_cast<std::size_t>(componentIndex)].partCount;
}

bool ContraptionController::IsRebuilding()
{
    return m_State != nullptr && m_State->components.IsRebuilding();
}

void ContraptionController::FinishComponentSearch()
{
    if (m_State == nullptr || !m_State->components.IsRebuilding())
        return;
    m_State->components.FinishRebuild(m_State->joints, powerMultiplier, corePart != nullptr ? &corePart->Grid() : nullptr);
    AfterComponentsBuilt();
}

void ContraptionController::StartPartLossReaction()
{
    // The loss is taken up on the next frame, when the engine has removed what was destroyed.
    partLossPending = true;
}

void ContraptionController::PruneJointRecords()
{
    RefreshLiveness(m_State->grid);
    for (std::size_t i = 0; i < m_State->joints.size(); ++i)
        if (!IsAlive((*joints)[static_cast<std::int32_t>(i)]))
            m_State->joints[i].jointGone = true;
    // The engine joints follow their records as they are dropped.
    std::int32_t kept = 0;
    for (std::size_t i = 0; i < m_State->joints.size(); ++i)
    {
        const JointRecord& record = m_State->joints[i];
        if (!record.jointGone && IsAlive(record.partA) && IsAlive(record.partB))
            (*joints)[kept++] = (*joints)[static_cast<std::int32_t>(i)];
    }
    for (std::int32_t i = kept; i < jointCount; ++i)
        (*joints)[i] = nullptr;
    DropBrokenJointRecords(m_State->joints);
    jointCount = kept;
}

void ContraptionController::RebuildAfterPartLoss()
{
    partLossPending = false;
    if (m_State == nullptr)
        return;
    PruneJointRecords();
    std::vector<GridPart*> parts;
    for (GridPart* record : m_State->grid.GetParts())
        if (record->alive)
            parts.push_back(record);
    m_State->components.StartRebuild(parts);
}

std::int32_t ContraptionController::DestroyJointsOf(BasePart* part)
{
    if (m_State == nullptr || !IsAlive(part))
        return 0;
    GridPart* own = &part->Grid();
    GridPart* partner = IsAlive(own->linkedPart) ? own->linkedPart : (IsAlive(own->pairedPart) ? own->pairedPart : nullptr);
    std::int32_t destroyed = 0;
    for (std::size_t i = 0; i < m_State->joints.size(); ++i)
    {
        JointRecord& record = m_State->joints[i];
        const bool involved = record.partA == own || record.partB == own || (partner != nullptr && (record.partA == partner || record.partB == partner));
        ZizavEngine::Joint* joint = (*joints)[static_cast<std::int32_t>(i)];
        if (!involved || record.jointGone || !IsAlive(joint) || !std::isfinite(joint->get_breakForce()))
            continue;
        // At once: the blast that loosens the parts pushes them in this same step.
        ZizavEngine::Object::DestroyImmediate(joint);
        record.jointGone = true;
        ++destroyed;
    }
    PruneJointRecords();
    return destroyed;
}

bool ContraptionController::UnpairPart(BasePart* part)
{
    if (m_State == nullptr || !IsAlive(part))
        return false;
    GridPart* own = &part->Grid();
    if (IsAlive(own->pairedPart))
    {
        own->pairedPart->linkedPart = nullptr;
        own->pairedPart = nullptr;
    }
    const auto& parts = m_State->grid.GetParts();
    if (std::find(parts.begin(), parts.end(), own) == parts.end())
        return false;
    if (m_State->grid.FindPartAt(own->x, own->y) == own)
        m_State->grid.RemovePartAt(own->x, own->y);
    else
        m_State->grid.RemoveFromList(own);
    return true;
}

void ContraptionController::AfterComponentsBuilt()
{
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i))
            part->OnReset();
    RebuildActivationCounters();
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i))
            part->OnPowerChanged();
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
    if (m_State->components.IsRebuilding() && m_State->components.Step(m_State->joints, powerMultiplier))
    {
        m_State->components.FinishRebuild(m_State->joints, powerMultiplier, corePart != nullptr ? &corePart->Grid() : nullptr);
        AfterComponentsBuilt();
    }
    if (IsAlive(corePart) && IsAlive(corePart->GetBody()))
    {
        const ZizavEngine::Vector3 v = corePart->GetBody()->get_velocity();
        if (std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) < 0.2f)
            stillTime += ZizavEngine::Time::get_deltaTime();
        else
            stillTime = 0;
    }
    HandleTaps();
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i))
            part->UpdatePart();
}

void ContraptionController::HandleTaps()
{
    const PointerRecord& pointer = GetPointerInput();
    LevelManager* level = LevelManager::Current();
    if (!pointer.pressed || pointer.overGui || level == nullptr)
        return;
    const ZizavEngine::Vector3 point = level->ScreenToWorld(pointer);
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
    {
        BasePart* part = GetPart(i);
        if (part == nullptr || IsAlive(part->Grid().pairedPart) || !part->IsWithinReach(point) ||
            part->get_gameObject()->get_layer() == Manifest::Level::kNoTapLayer)
            continue;
        part->ActivateAt(point);
        EventChannel<MachineTappedEvent>::Send(MachineTappedEvent {});
        return;
    }
}
}

namespace Cobblecart
{
bool ContraptionController::QueryPartAt(std::int32_t x, std::int32_t y)
{
    BasePart* part = FindPartAt(x, y);
    return IsAlive(part) && part->IsFlagG();
}
}

namespace Cobblecart
{
namespace
{
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

// The child of the object named like the prefab, or null.
ZizavEngine::Transform* ChildNamedLike(ZizavEngine::GameObject* object, ZizavEngine::GameObject* prefab)
{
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

void ContraptionController::ActivatePart(BasePart* part)
{
    part->Activate();
}

std::int32_t ContraptionController::ToggleComponentConsumers(std::int32_t componentIndex)
{
    std::int32_t count = 0;
    bool anyOff = false;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->Grid().connectedComponentIndex == componentIndex && part->IsSwitchable() && part->IsPowerConsumer())
        {
            ++count;
            anyOff = anyOff || !part->IsPowerEnabled();
        }
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->Grid().connectedComponentIndex == componentIndex && part->IsSwitchable() && part->IsPowerConsumer())
            if (part->IsPowerEnabled() != anyOff)
                part->SetPowered(anyOff);
    return count;
}

bool ContraptionController::ComponentHasActiveConsumer(std::int32_t componentIndex)
{
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->Grid().connectedComponentIndex == componentIndex && part->IsPowerEnabled() && part->IsPowerConsumer())
            return true;
    return false;
}

void ContraptionController::SetComponentPowered(std::int32_t componentIndex, bool value)
{
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->Grid().connectedComponentIndex == componentIndex && part->IsPowerSource())
            part->SetPowered(value);
}

void ContraptionController::SwitchAllOff()
{
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && (part->IsPowerConsumer() || part->IsPowerSource()) && part->IsPowerEnabled())
            part->SetPowered(false);
}

void ContraptionController::AddToSlotCounter(std::int32_t key, std::int32_t slot, std::int32_t delta)
{
    if (m_State != nullptr)
        m_State->partCounters.AddToSlotCounter(key, slot, delta);
}

bool ContraptionController::HasCount(std::int32_t key, std::int32_t slot)
{
    return m_State != nullptr && m_State->partCounters.HasCount(key, slot);
}

void ContraptionController::StampComponentContact(BasePart* part, float time)
{
    if (m_State != nullptr && IsAlive(part))
        m_State->components.StampComponentContact(&part->Grid(), time);
}

std::int32_t ContraptionController::GetSlotCount(std::int32_t key, std::int32_t slot)
{
    return m_State != nullptr ? m_State->partCounters.Get(key, slot) : 0;
}

bool ContraptionController::HasConsumerCount(std::int32_t key, std::int32_t slot)
{
    return m_State != nullptr && m_State->consumerCounters.HasCount(key, slot);
}

bool ContraptionController::HasOtherCount(std::int32_t key, std::int32_t slot)
{
    return m_State != nullptr && m_State->otherCounters.HasCount(key, slot);
}

bool ContraptionController::HasAnyCount(std::int32_t key, std::int32_t slot)
{
    return m_State != nullptr && Cobblecart::HasAnyCount(m_State->partCounters, m_State->consumerCounters, m_State->otherCounters, key, slot);
}

std::int32_t ContraptionController::CountConsumerGroups()
{
    return m_State != nullptr ? m_State->consumerCounters.CountConsumerGroups() : 0;
}

void ContraptionController::RebuildActivationCounters()
{
    if (m_State == nullptr)
        return;
    m_State->consumerCounters.ZeroAll();
    m_State->otherCounters.ZeroAll();
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
    {
        BasePart* part = GetPart(i);
        if (part == nullptr || !part->IsSwitchable() || part->IsPowerSource())
            continue;
        SlotCounters& counters = part->IsPowerConsumer() ? m_State->consumerCounters : m_State->otherCounters;
        counters.AddToSlotCounter(part->partType, part->GetCounterSlot(), 1);
    }
}

void ContraptionController::ActivatePartGroup(std::int32_t type, std::int32_t slot)
{
    if (type == 16)
    {
        ToggleAllConsumers();
        return;
    }
    if (type == 1 || type == 9)
    {
        ActivateFarthest(type);
        return;
    }
    std::int32_t offSum = 0;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->partType == type && part->GetCounterSlot() == slot && !part->IsPowerEnabled() && part->IsSwitchable())
            offSum += part->GetStateValue();
    const bool anyOff = offSum > 0;
    ActivateWhere([&](BasePart* part) {
        return part->partType == type && part->GetCounterSlot() == slot && (part->IsPowerEnabled() != anyOff || part->GetStateValue() == 0);
    });
}

void ContraptionController::ToggleAllConsumers()
{
    bool anyOff = false;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->IsSwitchable() && part->IsPowerConsumer())
            anyOff = anyOff || !part->IsPowerEnabled();
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->IsSwitchable() && part->IsPowerConsumer() && part->IsPowerEnabled() != anyOff)
            part->SetPowered(anyOff);
}

void ContraptionController::ActivateFarthest(std::int32_t type)
{
    ZizavEngine::Vector3 centre {0, 0, 0};
    std::int32_t members = 0;
    if (IsAlive(corePart))
        for (std::int32_t i = 0; i < GetPartCount(); ++i)
            if (BasePart* part = GetPart(i); part != nullptr && part->Grid().connectedComponentIndex == corePart->Grid().connectedComponentIndex)
            {
                const ZizavEngine::Vector3 at = part->Position();
                centre = ZizavEngine::Vector3 {centre.x + at.x, centre.y + at.y, centre.z + at.z};
                ++members;
            }
    if (members > 0)
        centre = ZizavEngine::Vector3 {centre.x / members, centre.y / members, centre.z / members};
    BasePart* chosen = nullptr;
    float farthest = 0.0f;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
    {
        BasePart* part = GetPart(i);
        if (part == nullptr || part->partType != type)
            continue;
        if (type == 9)
            if (auto* nine = plat::do2rur::As<PartType9>(part); nine == nullptr || !nine->get_IsReady())
                continue;
        const ZizavEngine::Vector3 at = part->Position();
        const float distance = std::sqrt((at.x - centre.x) * (at.x - centre.x) + (at.y - centre.y) * (at.y - centre.y) + (at.z - centre.z) * (at.z - centre.z));
        if (distance > farthest)
        {
            farthest = distance;
            chosen = part;
        }
    }
    if (chosen != nullptr)
        chosen->Activate();
}

bool ContraptionController::HasActivePowerUser()
{
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->powerDemand > 0.0f && part->IsPowerEnabled())
            return true;
    return false;
}

bool ContraptionController::AllPowerUsersReady()
{
    bool ready = false;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
    {
        BasePart* part = GetPart(i);
        if (part == nullptr || part->powerDemand <= 0.0f)
            continue;
        if (!part->IsPowerEnabled() && part->IsSwitchable())
            return false;
        ready = true;
    }
    return ready;
}

bool ContraptionController::HasEnabledPartOf(std::int32_t type, std::int32_t slot)
{
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->partType == type && part->GetCounterSlot() == slot && part->IsPowerEnabled())
            return true;
    return false;
}

bool ContraptionController::HasEnabledPartOfIndex(std::int32_t type, std::int32_t index, std::int32_t slot)
{
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i);
            part != nullptr && part->partType == type && part->customPartIndex == index && part->GetCounterSlot() == slot && part->IsPowerEnabled())
            return true;
    return false;
}

BoundsRect ContraptionController::GetMachineBounds()
{
    if (IsAlive(corePart) && focusPart == corePart && m_State != nullptr)
    {
        const ZizavEngine::Vector3 core = corePart->Position();
        BoundsRect rect {core.x, core.y, 0.0f, 0.0f};
        for (std::int32_t i = 0; i < GetPartCount(); ++i)
        {
            BasePart* part = GetPart(i);
            if (part == nullptr || part->partType == Manifest::PartTypes::kGearbox || part->partType == Manifest::PartTypes::kSpringLink)
                continue;
            const auto& main = m_State->components.GetMainComponents();
            if (std::find(main.begin(), main.end(), part->Grid().connectedComponentIndex) == main.end())
                continue;
            const ZizavEngine::Vector3 at = part->Position();
            rect = EncapsulateRect(rect, at.x - 0.5f, at.y - 0.5f, at.x + 0.5f, at.y + 0.5f);
        }
        return rect;
    }
    if (IsAlive(focusPart))
    {
        const ZizavEngine::Vector3 focus = focusPart->Position();
        return BoundsRect {focus.x - 0.5f, focus.y - 0.5f, 1.0f, 1.0f};
    }
    return BoundsRect {};
}

bool ContraptionController::CheckLayout()
{
    if (m_State == nullptr)
        return false;
    ContraptionGrid& grid = m_State->grid;
    if (!grid.IsLayoutDirty())
        return layoutValid;
    grid.ClearLayoutDirty();
    RefreshLiveness(grid);
    bool hasCore = false;
    bool has36 = false;
    bool has42 = false;
    bool has48 = false;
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
        has48 = has48 || part->partType == ChallengeGameMode::kDemandedPartType;
        if (part->IsFlagG())
        {
            collected.push_back(&part->Grid());
            if (collected.size() == 1)
                reached.insert(&part->Grid());
        }
        part->awakeDone = true;
        if (!part->IsFlagH())
        {
            part->awakeDone = false;
            incomplete = true;
        }
    }
    bool grew = true;
    bool allConnected = true;
    while (grew)
    {
        grew = false;
        allConnected = true;
        for (GridPart* record : collected)
        {
            if (reached.count(record) != 0)
                continue;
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
    if (level != nullptr && level->requireConnectedLayout && !allConnected)
    {
        for (GridPart* record : collected)
            if (BasePart* part = OwnerOf(record); part != nullptr && part->awakeDone)
                part->awakeDone = false;
        layoutValid = false;
    }
    else
    {
        const bool challenge = level != nullptr && plat::do2rur::As<ChallengeGameMode>(level->get_GameMode()) != nullptr;
        const bool demandMissing =
            level != nullptr && ((level->requirePartType36 && !has36) || (level->requirePartType42 && !has42) || (challenge && !has48));
        layoutValid = !incomplete && hasCore && !demandMissing;
    }
    return layoutValid;
}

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
    LevelManager* level = LevelManager::Current();
    if (level == nullptr)
        return;
    if (powerMultiplier != level->boostFactor)
    {
        if (GenericSingleton<AchievementReporter>::IsInstantiated())
            GenericSingleton<AchievementReporter>::GetInstance()->ReportProgress(System::String::New(Manifest::Achievements::kPowerBoost), 100.0);
        level->PlayLevelSound(level->boostSound);
    }
    powerMultiplier = level->boostFactor;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->IsPowerSource())
            AddBoostVisual(part->get_gameObject());
}

void ContraptionController::BoostOff()
{
    powerMultiplier = 1.0f;
    LevelManager* level = LevelManager::Current();
    if (level == nullptr)
        return;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->IsPowerSource())
            if (ZizavEngine::Transform* visual = ChildNamedLike(part->get_gameObject(), level->boostPrefab))
                ZizavEngine::Object::Destroy(visual->get_gameObject());
}

void ContraptionController::SetAccessoryEnabled(bool value)
{
    if (value == accessoryEnabled)
        return;
    accessoryEnabled = value;
    if (value)
        if (LevelManager* level = LevelManager::Current())
            level->PlayLevelSound(level->accessorySound);
    UpdateAccessory();
}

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
            if (IsAlive(accessoryInstance) || !IsAlive(accessoryPrefab))
                continue;
            accessoryInstance = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(accessoryPrefab));
            ZizavEngine::Transform* mount = part->get_transform()->Find(System::String::New(Manifest::Level::kAccessoryMount));
            // Without its mount the accessory still goes with the part.
            ZizavEngine::Transform* placed = accessoryInstance->get_transform();
            placed->SetParent(IsAlive(mount) ? mount : part->get_transform(), false);
            placed->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.02f, 0.0f});
            placed->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
            if (IsAlive(look))
                look->SetVisualsShown(false);
        }
        else
        {
            if (IsAlive(accessoryInstance))
                ZizavEngine::Object::Destroy(accessoryInstance);
            accessoryInstance = nullptr;
            if (IsAlive(look))
                look->SetVisualsShown(true);
        }
    }
}

void ContraptionController::SetCoreComponentEnabled(bool value)
{
    if (value == coreComponentEnabled)
        return;
    coreComponentEnabled = value;
    if (value)
        if (LevelManager* level = LevelManager::Current())
            level->PlayLevelSound(level->optionSound);
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->partType == Manifest::PartTypes::kCore)
            ApplyCoreComponent(part);
}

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
    LevelManager* level = LevelManager::Current();
    if (level == nullptr || !IsAlive(object) || !IsAlive(level->boostPrefab) || ChildNamedLike(object, level->boostPrefab) != nullptr)
        return;
    auto* visual = plat::do2rur::As<ZizavEngine::GameObject>(
        ZizavEngine::Object::Instantiate(level->boostPrefab, object->get_transform()->get_position(), ZizavEngine::QuaternionMath::Identity()));
    if (!IsAlive(visual))
        return;
    visual->set_name(level->boostPrefab->get_name());
    visual->get_transform()->SetParent(object->get_transform(), true);
    visual->SetActive(true);
}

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

std::int32_t ContraptionController::GetPartGroupCount()
{
    return m_State != nullptr ? static_cast<std::int32_t>(m_State->partGroups.size()) : 0;
}

PartGroupSummary ContraptionController::GetPartGroup(std::int32_t index)
{
    if (index < 0 || index >= GetPartGroupCount())
        return PartGroupSummary {};
    return m_State->partGroups[static_cast<std::size_t>(index)];
}

System::String* ContraptionController::ComputeLayoutHash()
{
    std::vector<GridPart*> parts;
    if (m_State != nullptr)
        parts = m_State->grid.GetParts();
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

void ContraptionController::CopyActiveState(ZizavEngine::GameObject* source, ZizavEngine::GameObject* target)
{
    if (!IsAlive(source) || !IsAlive(target))
        return;
    target->SetActive(source->get_activeSelf());
    ZizavEngine::Transform* from = source->get_transform();
    ZizavEngine::Transform* to = target->get_transform();
    const std::int32_t count = std::min(from->get_childCount(), to->get_childCount());
    for (std::int32_t i = 0; i < count; ++i)
        CopyActiveState(from->GetChild(i)->get_gameObject(), to->GetChild(i)->get_gameObject());
}

void ContraptionController::SetMachineActive(bool active)
{
    SetActiveTree(get_transform(), active);
}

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

bool ContraptionController::SaveLayout(System::String* key, System::String* fileName)
{
    if (m_State == nullptr || key == nullptr || fileName == nullptr)
        return false;
    // Game code names the file; it may not reach outside the persistent folder.
    const std::string name = fileName->ToUtf8();
    const std::string folder = ZizavEngine::Application::get_persistentDataPath()->ToUtf8();
    if (!IsPlainFileName(name) || folder.empty())
        return false;
    const std::filesystem::path target = std::filesystem::path(folder) / name;
    const std::filesystem::path partial = std::filesystem::path(folder) / (name + ".partial");
    bool written = false;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        const std::string text = m_State->dataset.ToXml();
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        written = static_cast<bool>(out.flush());
    }
    std::error_code error;
    const bool moved = written && (std::filesystem::rename(partial, target, error), !error);
    if (!moved)
    {
        std::filesystem::remove(partial, error);
        return false;
    }
    // Marked only once the file is there, so the mark never promises a layout that is missing.
    ZizavEngine::PlayerPrefs::SetInt(key, 1);
    ZizavEngine::PlayerPrefs::Save();
    return true;
}
}
