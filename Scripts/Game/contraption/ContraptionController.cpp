#include "Scripts/Game/contraption/ContraptionController.h"

#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ConnectedComponents.h"
#include "Scripts/Game/contraption/ContraptionDataset.h"
#include "Scripts/Game/contraption/ContraptionGrid.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/contraption/JointPlan.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/AchievementReporter.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/ConnectorDisplay.h"
#include "Scripts/Game/parts/SpringLinkPart.h"
#include "Content/Manifest.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <algorithm>
#include <cmath>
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
    if (autoOrient)
        m_State->grid.OrientNewPart(&part->Grid());
    // Neighbours may have turned toward the new part.
    for (GridPart* record : m_State->grid.GetParts())
        if (BasePart* placed = OwnerOf(record))
            SyncPartTransform(placed);
    RefreshConnectorDisplay();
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
    RefreshConnectorDisplay();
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
        SyncPartTransform(part);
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
    RefreshConnectorDisplay();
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
    RefreshConnectorDisplay();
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
    AnchorLooseSpringLinks(parts);
    for (GridPart* record : parts)
    {
        BasePart* part = OwnerOf(record);
        part->set_enabled(true);
        part->OnEnterSimulation();
    }
    m_State->components.BuildNow(parts, m_State->joints, powerMultiplier, corePart != nullptr ? &corePart->Grid() : nullptr);
    isPhysicsActive = true;
    AfterComponentsBuilt();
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
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && IsAlive(part->GetBody()))
            part->GetBody()->set_isKinematic(true);
}

void ContraptionController::ResumePhysics()
{
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && IsAlive(part->GetBody()))
            part->GetBody()->set_isKinematic(false);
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
    if (!IsAlive(a) || !IsAlive(b))
        return false;
    const std::int32_t first = a->Grid().connectedComponentIndex;
    return first >= 0 && first == b->Grid().connectedComponentIndex;
}

bool ContraptionController::IsInMainComponents(BasePart* part)
{
    return m_State != nullptr && IsAlive(part) && m_State->components.IsInMainComponents(&part->Grid());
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
        if (part == nullptr || IsAlive(part->Grid().pairedPart) || !part->IsWithinReach(point))
            continue;
        part->ActivateAt(point);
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
