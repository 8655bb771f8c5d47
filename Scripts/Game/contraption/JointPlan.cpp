/*
 * Turns the neighbour relations of a grid into a list of joints without creating them. PlanJoints
 * walks the parts and collects what PlanJointsOf finds to the right and below, which covers each
 * adjacent pair from one end. For a connected pair, a secondary connection facing the partner
 * takes precedence over a rigid joint. The plan holds raw part pointers, so it is usable only
 * while the parts exist.
 */
#include "Scripts/Game/contraption/JointPlan.h"

#include "Scripts/Game/contraption/ContraptionGrid.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/contraption/GridPart.h"

namespace Cobblecart
{
float GetJointStrength(std::span<const float> strengths, std::int32_t strengthClass)
{
    // A table shorter than five entries is allowed; classes beyond its end count as 0.
    if (strengthClass < 0 || strengthClass > 4 || static_cast<std::size_t>(strengthClass) >= strengths.size())
        return 0.0f;
    return strengths[static_cast<std::size_t>(strengthClass)];
}

PlannedJoint PlanRigidJoint(GridPart* a, GridPart* b, std::span<const float> strengths)
{
    // One part asking for a hinge is enough, whereas preprocessing below needs both.
    const JointChoice choice = a->jointKind == 1 || b->jointKind == 1 ? JointChoice::kLimitedHinge : JointChoice::kFixed;
    const float breakForce = GetJointStrength(strengths, a->jointStrengthClass) + GetJointStrength(strengths, b->jointStrengthClass);
    return PlannedJoint {a, b, choice, breakForce, a->jointFlag && b->jointFlag};
}

namespace
{
PlannedJoint JoinByPart(GridPart* a, GridPart* b)
{
    // The zero break force and false flag are fillers, not limits for the part's own joint.
    return PlannedJoint {a, b, JointChoice::kPartOwn, 0.0f, false};
}
}

std::vector<PlannedJoint> PlanJointsOf(const ContraptionGrid& grid, GridPart* p, std::span<const float> strengths)
{
    std::vector<PlannedJoint> joints;
    if (!IsAlive(p) || p->connectionRule == 0)
        return joints;
    GridPart* right = grid.FindPartAt(p->x + 1, p->y);
    GridPart* below = grid.FindPartAt(p->x, p->y - 1);
    const std::int32_t own = p->EffectiveSecondary();
    // The neighbour is dereferenced inside with no further check, so CanConnect must refuse a
    // missing one.
    if (ContraptionGrid::CanConnect(p, right, kRight))
    {
        const std::int32_t other = right->EffectiveSecondary();
        // Sides here are effective kinds: 1 faces right from p, and 3 faces left from the
        // neighbour. When both qualify p wins, so the pair still gets a single joint.
        if (own == 1 || own == kKindHorizontal)
            joints.push_back(JoinByPart(p, right));
        else if (other == 3 || other == kKindHorizontal)
            joints.push_back(JoinByPart(right, p));
        else
            joints.push_back(PlanRigidJoint(p, right, strengths));
    }
    if (ContraptionGrid::CanConnect(p, below, kDown))
    {
        const std::int32_t other = below->EffectiveSecondary();
        // The vertical counterparts: 4 faces down from p, and 2 faces up from the part below.
        if (own == 4 || own == kKindVertical)
            joints.push_back(JoinByPart(p, below));
        else if (other == 2 || other == kKindVertical)
            joints.push_back(JoinByPart(below, p));
        else
            joints.push_back(PlanRigidJoint(p, below, strengths));
    }
    return joints;
}

std::vector<PlannedJoint> PlanJoints(const ContraptionGrid& grid, std::span<const float> strengths)
{
    std::vector<PlannedJoint> joints;
    for (GridPart* p : grid.GetParts())
        for (const PlannedJoint& joint : PlanJointsOf(grid, p, strengths))
            joints.push_back(joint);
    return joints;
}
}
