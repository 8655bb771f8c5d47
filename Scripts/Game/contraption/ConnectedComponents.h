#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "Scripts/Game/contraption/GridPart.h"

// The groups of parts that still hang together through joints and stacking, with their power
// sums. A rebuild does a small fixed amount of work per step, so that it can be spread over
// frames after a joint breaks; the published components change only when it completes.
namespace Cobblecart
{
struct JointRecord
{
    GridPart* partA; // carries the joint
    GridPart* partB;
    // The engine joint broke or was destroyed.
    bool jointGone = false;
};

// After a part was lost: drops every record whose joint or either part is gone, and undoes a
// stacking between the two parts of a dropped record. Returns the number dropped.
std::int32_t DropBrokenJointRecords(std::vector<JointRecord>& joints);

bool HasJointRecord(const std::vector<JointRecord>& joints, const GridPart* part);
// The parts joined to this one, then its stacking partners.
std::vector<GridPart*> GetJoinedParts(const std::vector<JointRecord>& joints, const GridPart* part);

struct ConnectedComponent
{
    bool hasSourcePart = false;
    bool hasGearbox = false;
    GridPart* gearbox = nullptr;
    float outputSum = 0.0f;
    float demandSum = 0.0f;
    std::vector<GridPart*> typeAParts;
    std::vector<GridPart*> typeBParts;
    std::int32_t partCount = 0;
    float lastContactTime = 0.0f;
};

// The part types the components keep lists of, and the core part.
inline constexpr std::int32_t kComponentTypeA = 23;
inline constexpr std::int32_t kComponentTypeB = 35;
inline constexpr std::int32_t kCorePartType = 10;
inline constexpr std::int32_t kGearboxPartType = 30;
// A rebuild finished on demand takes at most this many steps.
inline constexpr std::int32_t kMaxFinishSteps = 101;

// The drive factor of a component with output n and demand d.
float PowerFactor(float output, float demand);

class ConnectedComponents
{
public:
    void StartRebuild(const std::vector<GridPart*>& parts);
    // One step of the rebuild under way; true once it is done (or when none is under way).
    bool Step(const std::vector<JointRecord>& joints, float powerMultiplier);
    void BuildNow(const std::vector<GridPart*>& parts, const std::vector<JointRecord>& joints, float powerMultiplier, GridPart* core);
    // Completes the rebuild under way within the step cap; an unfinished one publishes nothing.
    void FinishRebuild(const std::vector<JointRecord>& joints, float powerMultiplier, GridPart* core);
    bool IsRebuilding() const { return m_Build.has_value(); }
    std::int32_t GetSteps() const { return m_Build ? m_Build->steps : 0; }

    const std::vector<ConnectedComponent>& GetComponents() const { return m_Components; }
    const std::vector<std::int32_t>& GetMainComponents() const { return m_MainComponents; }
    // The components reachable from the core part's one.
    void ComputeMainComponents(GridPart* core);
    bool IsInMainComponents(const GridPart* part) const;
    // The drive factor of the part's component; 0 for a part in none.
    float GetComponentPowerFactor(const GridPart* part) const;
    void StampComponentContact(const GridPart* part, float time);

private:
    struct BuildState
    {
        std::deque<GridPart*> unvisited;
        std::deque<GridPart*> frontier;
        std::int32_t nextIndex = 0;
        ConnectedComponent current;
        std::vector<ConnectedComponent> result;
        std::vector<GridPart*> parts;
        std::int32_t steps = 0;
        bool done = false;
    };

    void PushJoinedParts(BuildState& state, GridPart* part, const std::vector<JointRecord>& joints);
    const ConnectedComponent* ComponentOf(const GridPart* part) const;

    std::vector<ConnectedComponent> m_Components;
    std::vector<std::int32_t> m_MainComponents;
    std::optional<BuildState> m_Build;
};
}
