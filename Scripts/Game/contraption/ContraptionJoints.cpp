// The machine's joints at the run's start, their records, freezing and resuming the bodies,
// and the connected components the joints make, rebuilt when a part is lost.
#include "Scripts/Game/contraption/ContraptionController.h"

#include "Scripts/Engine/modules/PhysicsModule.h"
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
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/hanging/BalloonPart.h"
#include "Scripts/Game/hanging/RopePart.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/ConnectorDisplay.h"
#include "Scripts/Game/parts/SpringLinkPart.h"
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
// Keeps two parallel lists in step, the joint records in m_State and the engine joints in the
// joints array, where one index means the same joint in both. Joining methods add to both through
// RecordJoint, and PruneJointRecords drops dead entries from both. The connected components come
// from those records: after a loss the records are pruned first, then a rebuild is started,
// stepped and finished, and the parts are told last. Freezing and resuming work on the rigidbodies
// under the machine and leave joints and components alone.
void ContraptionController::AddPart(BasePart* part)
{
    if (m_State == nullptr || !IsAlive(part))
        return;
    Keep(part);
    part->SetContraption(this);
    m_State->grid.AddPart(&part->Grid());
}

// Tags the part and its direct children; objects nested deeper keep the tag they had.
void ContraptionController::TagAsMachinePart(BasePart* part)
{
    System::String* tag = System::String::New(Manifest::Level::kMachinePartTag);
    part->get_gameObject()->set_tag(tag);
    ZizavEngine::Transform* own = part->get_transform();
    for (std::int32_t i = 0; i < own->get_childCount(); ++i)
        own->GetChild(i)->get_gameObject()->set_tag(tag);
}

// Does two separate things: moves a core that carries a partner to another layer, then, for types
// 32 and 45, joins the part to its side frames and switches off collisions with other parts close
// by. For such a part at (4, 3) the cells looked at are (2, 3), (6, 3), (3, 3), (5, 3) in its own
// row and (2, 4), (6, 4), (3, 4), (4, 4), (5, 4) in the row above.
void ContraptionController::PrepareSpecialNeighbourhood(BasePart* part)
{
    if (part == nullptr)
        return;
    LevelManager* level = LevelManager::Current();
    // A core part carrying a partner goes to a layer of its own when the level asks for it.
    if (part->partType == Manifest::PartTypes::kCore && level != nullptr && LevelMachineRules::Of(level)->separateCarriedCore && OwnerOf(part->Grid().linkedPart) != nullptr)
        part->get_gameObject()->set_layer(Manifest::Level::kCarriedCoreLayer);
    if (part->partType != 32 && part->partType != 45)
        return;
    ZizavEngine::Collider* own = GetComponentOf<ZizavEngine::Collider>(part->get_gameObject());
    const auto ignoreWith = [&](BasePart* other) {
        ZizavEngine::Collider* theirs = GetComponentOf<ZizavEngine::Collider>(other->get_gameObject());
        // Either part may have no collider, and then there is no pair to ignore.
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
            // This cell is the part's own; without the skip it could be handled as its own
            // neighbour.
            if (row == 0 && dx == 0)
                continue;
            BasePart* other = FindPartAt(part->x + dx, y);
            if (other == nullptr)
                continue;
            if (other->partType == 5 || other->partType == 18)
            {
                other->EnsureRigidbody();
                // A frame in the part's own row is held by a joint, while one in the row above
                // merely stops colliding with it.
                if (row == 0)
                    JoinRigid(part, other);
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

// Gives each flying balloon an equal share of one full swing limit, so 4 balloons get 0.25 each
// and a single one gets 1.0.
void ContraptionController::ShareBalloonSwing()
{
    const std::int32_t balloons = m_State->partCounters.Get(BalloonPart::kFlyingType, 0);
    // Also keeps the division below from having a zero divisor.
    if (balloons <= 0)
        return;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (auto* balloon = plat::do2rur::As<BalloonPart>(GetPart(i)); balloon != nullptr && balloon->partType == BalloonPart::kFlyingType)
            balloon->SetSwingLimit(1.0f / static_cast<float>(balloons));
}

// Finds the two neighbours on the gearbox's axis and stores them with the gearbox and in the
// links. A gearbox at (5, 2) looks at (4, 2) and (6, 2) when horizontal, otherwise at (5, 3) and
// (5, 1). Left or upper is the first side, right or lower the second.
void ContraptionController::LinkGearbox(GridPart* record, std::vector<GearboxLink>& links)
{
    auto* gearbox = plat::do2rur::As<GearboxPart>(OwnerOf(record));
    if (gearbox == nullptr || record->partType != Manifest::PartTypes::kGearbox)
        return;
    const bool horizontal = record->EffectiveSecondary() == kKindHorizontal;
    const std::int32_t x = record->x;
    const std::int32_t y = record->y;
    // A neighbour passes power when it is a gearbox turned like this one or a wheel.
    const auto axisNeighbour = [&](std::int32_t nx, std::int32_t ny) -> BasePart* {
        BasePart* neighbour = OwnerOf(m_State->grid.FindPartAt(nx, ny));
        if (neighbour == nullptr)
            return nullptr;
        // Gearboxes are settled here in full: one with another rotation breaks the line and never
        // reaches the wheel test.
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
    // A gearbox with one neighbour or none is still listed, with null for the empty side.
    links.push_back(GearboxLink {record, first != nullptr ? &first->Grid() : nullptr, second != nullptr ? &second->Grid() : nullptr});
}

// Ropes are stored as links of the same form as gearboxes, the rope's record in the middle and its
// two end neighbours at the sides. The list starts as a copy of the gearbox links already held, so
// those must be set before this runs; the extended list then goes back as a whole.
void ContraptionController::LinkRopes()
{
    std::vector<GearboxLink> links = m_State->components.GetGearboxes();
    for (GridPart* record : m_State->grid.GetParts())
        if (auto* rope = plat::do2rur::As<RopePart>(OwnerOf(record)))
        {
            BasePart* start = rope->get_StartNeighbour();
            BasePart* end = rope->get_EndNeighbour();
            links.push_back(GearboxLink {record, IsAlive(start) ? &start->Grid() : nullptr, IsAlive(end) ? &end->Grid() : nullptr});
        }
    m_State->components.SetGearboxes(std::move(links));
}

namespace
{
// The world point in the transform's local space.
ZizavEngine::Vector3 LocalPointOf(ZizavEngine::Transform* transform, const ZizavEngine::Vector3& p)
{
    const ZizavEngine::Matrix4x4 m = transform->get_worldToLocalMatrix();
    return ZizavEngine::Vector3 {m.m00 * p.x + m.m01 * p.y + m.m02 * p.z + m.m03, m.m10 * p.x + m.m11 * p.y + m.m12 * p.z + m.m13,
        m.m20 * p.x + m.m21 * p.y + m.m22 * p.z + m.m23};
}

// A part's own position is the origin of its local space, so half of another part's local position
// is the midpoint between the two. The point (1, 0, 0) gives (0.5, 0, 0).
ZizavEngine::Vector3 Half(const ZizavEngine::Vector3& v)
{
    return ZizavEngine::Vector3 {v.x * 0.5f, v.y * 0.5f, v.z * 0.5f};
}
}

// Joins two parts with a hinge held to a narrow angle if either has jointKind 1, else with a fixed
// joint. The joint component sits on a and points at b's body, so b must have a body before it is
// connected.
void ContraptionController::JoinRigid(BasePart* a, BasePart* b)
{
    b->EnsureRigidbody();
    const std::vector<float> strengths = StrengthsOf(jointStrengths);
    ZizavEngine::Joint* joint = nullptr;
    if (a->jointKind == 1 || b->jointKind == 1)
    {
        auto* hinge = AddComponentTo<ZizavEngine::HingeJoint>(a->get_gameObject());
        if (hinge != nullptr)
        {
            // Both anchors at the midpoint of the two parts, each in its own part's space, so that
            // turned and mirrored parts meet where they touch.
            hinge->set_autoConfigureConnectedAnchor(false);
            hinge->set_anchor(Half(LocalPointOf(a->get_transform(), b->Position())));
            hinge->set_connectedAnchor(Half(LocalPointOf(b->get_transform(), a->Position())));
            ZizavEngine::JointLimits limits = hinge->get_limits();
            limits.set_min(-kRigidHingeLimitDegrees);
            limits.set_max(kRigidHingeLimitDegrees);
            // The limits were changed in a local value, so they take effect when written back
            // here.
            hinge->set_limits(limits);
            // Turning about z keeps the hinge's play in the plane of the grid.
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
        // Preprocessing stays on if both parts allow it; one part refusing is enough to turn it
        // off.
        joint->set_connectedBody(b->GetBody());
        joint->set_enablePreprocessing(a->get_JointFlag() && b->get_JointFlag());
        // The part types may answer their strength class themselves.
        joint->set_breakForce(GetJointStrength(strengths, a->GetAuxValue()) + GetJointStrength(strengths, b->GetAuxValue()));
    }
    // Recorded even when no joint could be made, with null in the engine list. The next prune
    // finds that entry not alive and drops it.
    RecordJoint(a, b, joint);
}

// Gives a spring link an anchor joint unless its one open side meets a neighbour it can connect
// to. A neighbour that is there but cannot connect counts as none, and so does any kind that is
// not single-sided.
void ContraptionController::AnchorLooseSpringLink(GridPart* record)
{
    auto* link = plat::do2rur::As<SpringLinkPart>(OwnerOf(record));
    if (link == nullptr || record->partType != Manifest::PartTypes::kSpringLink)
        return;
    const std::int32_t kind = record->EffectiveSecondary();
    bool joined = false;
    if (IsSingleSideKind(kind))
    {
        const std::int32_t direction = SideToDirection(kind);
        GridPart* neighbour = m_State->grid.GetNeighbour(record, direction);
        joined = IsAlive(neighbour) && ContraptionGrid::CanConnect(record, neighbour, direction);
    }
    if (!joined)
        link->CreateAnchorJoint();
}

// Collects the live fixed and configurable joints of the part and of the partner it is linked or
// paired with. For a dead part or with no state the result is an empty array, not null.
plat::do2rur::Array<ZizavEngine::Joint*>* ContraptionController::GetJointsOf(BasePart* part)
{
    // Counted first: the joints go into a collected array, never into a native container.
    std::int32_t count = 0;
    GridPart* partner = nullptr;
    // The lambda holds partner by reference, so the value assigned below, before the first call,
    // is the one it tests.
    const auto isPartsJoint = [&](std::size_t i, GridPart* own) {
        const JointConnectionStruct& record = m_State->jointConnections[i];
        ZizavEngine::Joint* joint = (*joints)[static_cast<std::int32_t>(i)];
        // The rigid joints and the parts' own sprung ones; the tight hinges are left out.
        const bool listedClass = plat::do2rur::As<ZizavEngine::FixedJoint>(joint) != nullptr || plat::do2rur::As<ZizavEngine::ConfigurableJoint>(joint) != nullptr;
        return (record.partA == own || record.partB == own || (partner != nullptr && (record.partA == partner || record.partB == partner))) && !record.jointGone &&
               IsAlive(joint) && listedClass;
    };
    GridPart* own = m_State != nullptr && IsAlive(part) ? &part->Grid() : nullptr;
    // The part's carrier, else the part it carries, stands with it.
    partner = own == nullptr ? nullptr : (IsAlive(own->linkedPart) ? own->linkedPart : (IsAlive(own->pairedPart) ? own->pairedPart : nullptr));
    if (own != nullptr)
        for (std::size_t i = 0; i < m_State->jointConnections.size(); ++i)
            count += isPartsJoint(i, own) ? 1 : 0;
    plat::do2rur::Array<ZizavEngine::Joint*>* found = plat::do2rur::NewArray<ZizavEngine::Joint*>(count);
    std::int32_t next = 0;
    // The second pass uses the same test as the count, and the bound on next keeps writes inside
    // the array.
    if (own != nullptr)
        for (std::size_t i = 0; i < m_State->jointConnections.size() && next < count; ++i)
            if (isPartsJoint(i, own))
                (*found)[next++] = (*joints)[static_cast<std::int32_t>(i)];
    return found;
}

// One part's share of the break force that JoinRigid adds up from two parts; 0 for a part that is
// gone.
float ContraptionController::GetBreakForceScale(BasePart* part)
{
    return IsAlive(part) ? GetJointStrength(StrengthsOf(jointStrengths), part->GetAuxValue()) : 0.0f;
}

// Here part a chooses and builds the joint itself, unlike in JoinRigid; b gets its body first so
// that there is something to attach to.
void ContraptionController::JoinByPart(BasePart* a, BasePart* b)
{
    b->EnsureRigidbody();
    RecordJoint(a, b, a->CreateJointTo(b));
}

// The one place that adds a joint, pushing to both lists together so that their indexes stay
// equal. The record points at the parts' own grid records and does not copy them.
void ContraptionController::RecordJoint(BasePart* a, BasePart* b, ZizavEngine::Joint* joint)
{
    m_State->jointConnections.push_back(JointConnectionStruct {&a->Grid(), &b->Grid(), false});
    if (joints == nullptr || jointCount >= joints->Length())
    {
        // The first array has 8 slots and a full one doubles: the 9th joint moves 8 entries into
        // an array of 16.
        auto* grown = plat::do2rur::NewArray<ZizavEngine::Joint*>(jointCount < 4 ? 8 : jointCount * 2);
        for (std::int32_t i = 0; i < jointCount; ++i)
            (*grown)[i] = (*joints)[i];
        joints = grown;
    }
    (*joints)[jointCount++] = joint;
}

// Counts records, not live joints: a broken joint is included until PruneJointRecords has run.
std::int32_t ContraptionController::GetJointCount()
{
    return m_State != nullptr ? static_cast<std::int32_t>(m_State->jointConnections.size()) : 0;
}

// Null is returned for an index out of range, and may also be returned for a valid index whose
// record has no joint, so callers test the result with IsAlive.
ZizavEngine::Joint* ContraptionController::GetJoint(std::int32_t index)
{
    return index >= 0 && index < GetJointCount() ? (*joints)[index] : nullptr;
}

BasePart* ContraptionController::GetJointPartA(std::int32_t index)
{
    return index >= 0 && index < GetJointCount() ? OwnerOf(m_State->jointConnections[static_cast<std::size_t>(index)].partA) : nullptr;
}

BasePart* ContraptionController::GetJointPartB(std::int32_t index)
{
    return index >= 0 && index < GetJointCount() ? OwnerOf(m_State->jointConnections[static_cast<std::size_t>(index)].partB) : nullptr;
}

bool ContraptionController::IsConnectedPart(BasePart* part)
{
    return m_State != nullptr && IsAlive(part) && HasJointRecord(m_State->jointConnections, &part->Grid());
}

// An infinite break force also exempts these joints from DestroyJointsOf, which skips any force
// that is not finite.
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
    // The engine joints go first, since GetJointCount reads the records that are cleared at the
    // end.
    for (std::int32_t i = 0; i < GetJointCount(); ++i)
        if (ZizavEngine::Joint* joint = GetJoint(i); IsAlive(joint))
            ZizavEngine::Object::Destroy(joint);
    // Emptied slots no longer hold references to destroyed joints, and the array itself is kept
    // for reuse.
    for (std::int32_t i = 0; i < jointCount; ++i)
        (*joints)[i] = nullptr;
    jointCount = 0;
    m_State->jointConnections.clear();
}

// Stops all bodies by making them kinematic and remembers each one's velocity at the same index in
// two arrays. Entries for bodies that are not alive stay null and match nothing on resuming.
void ContraptionController::FreezePhysics()
{
    isPhysicsActive = false;
    // Every body under the machine, the parts' own and those they made (pistons, anchors).
    plat::do2rur::Array<ZizavEngine::Component*>* bodies = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::Rigidbody>(), false);
    const std::int32_t count = bodies != nullptr ? bodies->Length() : 0;
    savedVelocityBodies = plat::do2rur::NewArray<ZizavEngine::Rigidbody*>(count);
    savedVelocities = plat::do2rur::NewArray<ZizavEngine::Vector3>(count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* body = plat::do2rur::As<ZizavEngine::Rigidbody>((*bodies)[i]);
        if (!IsAlive(body))
            continue;
        (*savedVelocityBodies)[i] = body;
        (*savedVelocities)[i] = body->get_velocity();
        body->set_isKinematic(true);
    }
}

// Gathers the bodies anew and looks up each saved velocity by the body itself, not by index, since
// bodies may have been added or lost while frozen.
void ContraptionController::ResumePhysics()
{
    plat::do2rur::Array<ZizavEngine::Component*>* bodies = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::Rigidbody>(), false);
    for (std::int32_t i = 0; bodies != nullptr && i < bodies->Length(); ++i)
    {
        auto* body = plat::do2rur::As<ZizavEngine::Rigidbody>((*bodies)[i]);
        if (!IsAlive(body))
            continue;
        // Comes before the velocity, which a kinematic body would not take.
        body->set_isKinematic(false);
        // A body made after the freeze keeps its own velocity.
        for (std::int32_t j = 0; savedVelocityBodies != nullptr && j < savedVelocityBodies->Length(); ++j)
            if ((*savedVelocityBodies)[j] == body)
            {
                body->set_velocity((*savedVelocities)[j]);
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

// Powers the producers of one component as long as at least one of its switchable consumers is on.
// With two consumers on, switching one off leaves the producers running; switching off the second
// brings the count to 0 and stops them.
void ContraptionController::UpdateComponentPowered(std::int32_t componentIndex)
{
    if (!IsComponentIndex(componentIndex))
        return;
    // The count is finished before any producer is told, so all of them get the same answer.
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

// The side matters for parts that split power or hold in two, ropes and gearboxes; see
// IsOnFirstSide.
bool ContraptionController::AreConnected(BasePart* part, BasePart* target)
{
    if (m_State == nullptr || !IsAlive(part) || !IsAlive(target))
        return false;
    const bool onFirstSide = IsOnFirstSide(part, plat::do2rur::As<ZizavEngine::Collider>(get_gameObject()->GetComponent(TypeOfClass<ZizavEngine::Collider>())));
    return m_State->components.AreConnected(&part->Grid(), &target->Grid(), onFirstSide);
}

// Tells which side of a two-sided part a collider belongs to. A part that is neither rope nor
// gearbox has one side, so the answer is true whatever the collider.
bool ContraptionController::IsOnFirstSide(BasePart* part, ZizavEngine::Collider* collider)
{
    // A cut rope's first side is the piece still hanging on its start.
    if (auto* rope = plat::do2rur::As<RopePart>(part))
        return rope->IsAttachedCollider(collider);
    auto* gearbox = plat::do2rur::As<GearboxPart>(part);
    return gearbox == nullptr || gearbox->IsOnFirstSide(collider);
}

bool ContraptionController::IsInMainComponents(BasePart* part)
{
    return m_State != nullptr && IsAlive(part) && m_State->components.IsInMainComponents(&part->Grid());
}

// Unlike the overload without a collider, this one asks about the side of the rope or gearbox that
// the collider belongs to, as its two sides may lie in different components.
bool ContraptionController::IsInMainComponents(BasePart* part, ZizavEngine::Collider* collider)
{
    if (m_State == nullptr || !IsAlive(part))
        return false;
    return m_State->components.IsInMainComponents(&part->Grid(), IsOnFirstSide(part, collider));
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

// The part's component index is checked against the present list, so a part whose index lies
// outside it answers false instead of reading past the end.
bool ContraptionController::PartComponentHasGearbox(BasePart* part)
{
    if (m_State == nullptr || !IsAlive(part))
        return false;
    const std::int32_t c = part->Grid().connectedComponentIndex;
    return c >= 0 && c < GetComponentCount() && m_State->components.GetComponents()[static_cast<std::size_t>(c)].hasGearbox;
}

BasePart* ContraptionController::GetPartComponentGearbox(BasePart* part)
{
    // This test also proves the index valid for the lookup below.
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

// Starts a rebuild over the records flagged alive and returns; the work is done by
// StepComponentRebuild or FinishComponentRebuild. The flags must be fresh, which PruneJointRecords
// sees to on the way from a part loss.
void ContraptionController::StartComponentRebuild()
{
    if (m_State == nullptr)
        return;
    std::vector<GridPart*> parts;
    for (GridPart* record : m_State->grid.GetParts())
        if (record->alive)
            parts.push_back(record);
    m_State->components.StartComponentRebuild(parts);
}

// Builds everything in one call, with no stepping. It does not run AfterComponentsBuilt, so parts
// get no OnReset or OnPowerChanged from here.
void ContraptionController::BuildComponentsNow()
{
    if (m_State == nullptr)
        return;
    std::vector<GridPart*> parts;
    for (GridPart* record : m_State->grid.GetParts())
        if (OwnerOf(record) != nullptr)
            parts.push_back(record);
    m_State->components.BuildComponentsNow(parts, m_State->jointConnections, powerMultiplier, corePart != nullptr ? &corePart->Grid() : nullptr);
}

// Does one step and returns true when nothing is left to do, including when no rebuild was
// running. False means it has to be called again.
bool ContraptionController::StepComponentRebuild()
{
    if (m_State == nullptr || !m_State->components.IsRebuilding())
        return true;
    if (!m_State->components.StepComponentRebuild(m_State->jointConnections, powerMultiplier))
        return false;
    FinishComponentRebuild();
    return true;
}

// Completes a running rebuild and then informs the parts. With none running it does nothing, so
// the parts are not reset without new components.
void ContraptionController::FinishComponentRebuild()
{
    if (m_State == nullptr || !m_State->components.IsRebuilding())
        return;
    m_State->components.FinishComponentRebuild(m_State->jointConnections, powerMultiplier);
    AfterComponentsBuilt();
}

void ContraptionController::ComputeMainComponents()
{
    if (m_State != nullptr)
        m_State->components.ComputeMainComponents(corePart != nullptr ? &corePart->Grid() : nullptr);
}

// With waitOneFrame the loss is only noted, and several losses noted before the rebuild share one
// flag and so one rebuild. Otherwise the rebuild starts at once.
void ContraptionController::StartPartLossReaction(bool waitOneFrame)
{
    partLostFlag = true;
    if (waitOneFrame)
        partLossPending = true;
    else
        RebuildAfterPartLoss();
}

// Removes joints that broke or lost a part, from both lists, and keeps the order of the rest.
// Callers must have checked m_State. If joint 1 of 4 is gone, joints 0, 2 and 3 move to slots 0, 1
// and 2, slot 3 becomes null and jointCount is 3.
void ContraptionController::PruneJointRecords()
{
    // Liveness comes first, because the tests on partA and partB below depend on it.
    RefreshLiveness(m_State->grid);
    for (std::size_t i = 0; i < m_State->jointConnections.size(); ++i)
        if (!IsAlive((*joints)[static_cast<std::int32_t>(i)]))
            m_State->jointConnections[i].jointGone = true;
    // The engine joints follow their records as they are dropped.
    std::int32_t kept = 0;
    // Runs while the records still have their old indexes. Since kept never exceeds i, no joint is
    // overwritten before it has been read. The condition has to agree with what
    // DropBrokenJointRecords removes, or the lists would drift apart.
    for (std::size_t i = 0; i < m_State->jointConnections.size(); ++i)
    {
        const JointConnectionStruct& record = m_State->jointConnections[i];
        if (!record.jointGone && IsAlive(record.partA) && IsAlive(record.partB))
            (*joints)[kept++] = (*joints)[static_cast<std::int32_t>(i)];
    }
    for (std::int32_t i = kept; i < jointCount; ++i)
        (*joints)[i] = nullptr;
    std::vector<UnlinkedPair> unlinked;
    DropBrokenJointRecords(m_State->jointConnections, &unlinked);
    jointCount = kept;
    // The carrier hears of the lost link, and the part set free sets up its own physics again.
    for (const UnlinkedPair& pair : unlinked)
    {
        if (BasePart* carrier = OwnerOf(pair.carrier); IsAlive(carrier))
            carrier->OnUnlinked();
        if (BasePart* part = OwnerOf(pair.part); IsAlive(part))
            part->ConfigurePhysics();
    }
}

// Pruning has to precede the rebuild: it refreshes the alive flags that choose the parts and drops
// the records that would still connect lost ones. The rebuild is only started here, not completed.
void ContraptionController::RebuildAfterPartLoss()
{
    partLossPending = false;
    if (m_State == nullptr)
        return;
    partLostFlag = true;
    PruneJointRecords();
    StartComponentRebuild();
}

// Destroys the breakable joints of the part and its partner and returns how many. It does not
// start a component rebuild; that is left to the caller.
std::int32_t ContraptionController::DestroyJointsOf(BasePart* part)
{
    if (m_State == nullptr || !IsAlive(part))
        return 0;
    GridPart* own = &part->Grid();
    GridPart* partner = IsAlive(own->linkedPart) ? own->linkedPart : (IsAlive(own->pairedPart) ? own->pairedPart : nullptr);
    std::int32_t destroyed = 0;
    for (std::size_t i = 0; i < m_State->jointConnections.size(); ++i)
    {
        JointConnectionStruct& record = m_State->jointConnections[i];
        const bool involved = record.partA == own || record.partB == own || (partner != nullptr && (record.partA == partner || record.partB == partner));
        ZizavEngine::Joint* joint = (*joints)[static_cast<std::int32_t>(i)];
        // Joints made unbreakable have an infinite force and stay, as do entries already gone.
        if (!involved || record.jointGone || !IsAlive(joint) || !std::isfinite(joint->get_breakForce()))
            continue;
        // At once: the blast that loosens the parts pushes them in this same step.
        ZizavEngine::Object::DestroyImmediate(joint);
        record.jointGone = true;
        ++destroyed;
    }
    // Runs even when nothing was destroyed, so joints that broke earlier are cleared out too and
    // are not part of the returned count.
    PruneJointRecords();
    return destroyed;
}

// Frees the part from the one it is paired with and takes it out of the grid. False can still mean
// that the pairing was undone, for a part the grid did not list.
bool ContraptionController::UnpairPart(BasePart* part)
{
    if (m_State == nullptr || !IsAlive(part))
        return false;
    GridPart* own = &part->Grid();
    if (IsAlive(own->pairedPart))
    {
        // The other part's pointer is cleared first, as it is reached through the one cleared
        // next.
        own->pairedPart->linkedPart = nullptr;
        own->pairedPart = nullptr;
    }
    const auto& parts = m_State->grid.GetParts();
    if (std::find(parts.begin(), parts.end(), own) == parts.end())
        return false;
    // Paired parts may share a cell. If the cell holds another part, removing by position would
    // take out that one, so this part is removed from the list alone.
    if (m_State->grid.FindPartAt(own->x, own->y) == own)
        m_State->grid.RemovePartAt(own->x, own->y);
    else
        m_State->grid.RemoveFromList(own);
    return true;
}

// The order counts: every part is reset, then the counters and main components are brought up to
// date, and OnPowerChanged comes last so that parts react to the finished state. Merging the two
// loops would let early parts react to old values.
void ContraptionController::AfterComponentsBuilt()
{
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i))
            part->OnReset();
    RebuildActivationCounters();
    ComputeMainComponents();
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i))
            part->OnPowerChanged();
}
}
