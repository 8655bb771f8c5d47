#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Which grid neighbours a run joins, and how: the decisions of entering the simulation, made
// over the grid alone so that the engine side only creates what is listed.
namespace Cobblecart
{
struct GridPart;

class ContraptionGrid;

enum class JointChoice
{
    // The two bodies locked together.
    kFixed,
    // A hinge held within kRigidHingeLimitDegrees either way about the view axis.
    kLimitedHinge,
    // The first part's own type makes the joint toward the second.
    kPartOwn,
};

inline constexpr float kRigidHingeLimitDegrees = 0.1f;

struct PlannedJoint
{
    GridPart* partA; // carries the joint
    GridPart* partB;
    JointChoice choice;
    // For the rigid choices: the two parts' strengths summed; the part's own joint sets its own.
    float breakForce;
    bool enablePreprocessing;
};

// The level's break force of a strength class 0..4; 0 for any other class.
float GetJointStrength(std::span<const float> strengths, std::int32_t strengthClass);

// The rigid joint of a pair: a tight hinge when either part asks for one, else fixed.
PlannedJoint PlanRigidJoint(GridPart* a, GridPart* b, std::span<const float> strengths);

// The joints a part makes toward its right and lower neighbours, in that order.
std::vector<PlannedJoint> PlanJointsOf(const ContraptionGrid& grid, GridPart* p, std::span<const float> strengths);

// Every part looks right and down only, so each neighbour pair is examined once.
std::vector<PlannedJoint> PlanJoints(const ContraptionGrid& grid, std::span<const float> strengths);
}
