#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_set>
#include <vector>

// The groups of parts that still hang together through joints and stacking, with their power
// sums. A rebuild does a small fixed amount of work per step, so that it can be spread over
// frames after a joint breaks; the published components change only when it completes.
namespace Cobblecart
{
struct GridPart;

struct JointConnectionStruct
{
    GridPart* partA; // carries the joint
    GridPart* partB;
    // The engine joint broke or was destroyed.
    bool jointGone = false;
};

// A carried part let go of by its live carrier when their joint record was dropped.
struct UnlinkedPair
{
    GridPart* part;
    GridPart* carrier;
};

// After a part was lost: drops every record whose joint or either part is gone, and undoes a
// stacking between the two parts of a dropped record. Returns the number dropped; the pairs
// let go of with a live carrier, in record order, go to unlinked when given.
std::int32_t DropBrokenJointRecords(std::vector<JointConnectionStruct>& joints, std::vector<UnlinkedPair>* unlinked = nullptr);

bool HasJointRecord(const std::vector<JointConnectionStruct>& joints, const GridPart* part);
// The parts joined to this one, then its stacking partners.
std::vector<GridPart*> GetJoinedParts(const std::vector<JointConnectionStruct>& joints, const GridPart* part);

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

// A gearbox or a rope of the running machine and the two neighbours it was linked to (either may
// be null); one that is not decoupled (or cut) carries the machine across into their components.
struct GearboxLink
{
    GridPart* gearbox;
    GridPart* first;
    GridPart* second;
};

// The queue and set the component searches reuse; cleared before each search.
struct ComponentSearchBuffers
{
    std::deque<std::int32_t> queue;
    std::unordered_set<std::int32_t> set;

    void Clear()
    {
        queue.clear();
        set.clear();
    }
};

// The drive factor of a component with output n and demand d.
float PowerFactor(float output, float demand);

class ConnectedComponents
{
public:
    void StartComponentRebuild(const std::vector<GridPart*>& parts);
    // One step of the rebuild under way; true once it is done (or when none is under way).
    bool StepComponentRebuild(const std::vector<JointConnectionStruct>& joints, float powerMultiplier);
    void BuildComponentsNow(const std::vector<GridPart*>& parts, const std::vector<JointConnectionStruct>& joints, float powerMultiplier, GridPart* core);
    // Completes the rebuild under way within the step cap; an unfinished one publishes nothing.
    // The main components are the caller's to compute afterwards.
    void FinishComponentRebuild(const std::vector<JointConnectionStruct>& joints, float powerMultiplier);
    bool IsRebuilding() const { return m_Build.has_value(); }
    std::int32_t GetSteps() const { return m_Build ? m_Build->steps : 0; }

    const std::vector<ConnectedComponent>& GetComponents() const { return m_Components; }
    const std::vector<std::int32_t>& GetMainComponents() const { return m_MainComponents; }
    // The run's gearboxes, linked when it starts.
    void SetGearboxes(std::vector<GearboxLink> gearboxes) { m_Gearboxes = std::move(gearboxes); }
    const std::vector<GearboxLink>& GetGearboxes() const { return m_Gearboxes; }
    // The components reachable from the core part's one, also across gearboxes. A core part
    // destroyed since keeps its last index; it counts only while the machine has gearboxes.
    void ComputeMainComponents(GridPart* core);
    // A gearbox stands for one of its neighbours: the one on the side asked about when it is
    // decoupled, else the first while alive.
    bool IsInMainComponents(const GridPart* part, bool onFirstSide = true) const;
    // Whether b's component is reached from a's across the gearboxes; false for a part in none.
    bool AreComponentsLinked(const GridPart* a, const GridPart* b) const;
    // The same from the part a gearbox stands for (the side as for IsInMainComponents).
    bool AreConnected(const GridPart* part, const GridPart* target, bool onFirstSide) const;
    // The drive factor of the part's component; 0 for a part in none.
    float GetComponentPowerFactor(const GridPart* part) const;
    void StampComponentContact(const GridPart* part, float time);

private:
    struct ComponentBuildState
    {
        // Declared, so that std::optional can ask whether it is default-constructible while
        // the enclosing class is still being defined.
        ComponentBuildState();

        std::deque<GridPart*> unvisited;
        std::deque<GridPart*> frontier;
        std::int32_t nextIndex = 0;
        ConnectedComponent current;
        std::vector<ConnectedComponent> result;
        std::vector<GridPart*> parts;
        std::int32_t steps = 0;
        bool done = false;
    };

    void PushJoinedParts(ComponentBuildState& state, GridPart* part, const std::vector<JointConnectionStruct>& joints);
    // Queues the components a gearbox carries the search into from component c.
    void ExpandThroughGearboxes(std::int32_t c) const;
    const GridPart* StandIn(const GridPart* part, bool onFirstSide) const;
    const ConnectedComponent* ComponentOf(const GridPart* part) const;

    std::vector<ConnectedComponent> m_Components;
    std::vector<std::int32_t> m_MainComponents;
    std::vector<GearboxLink> m_Gearboxes;
    std::optional<ComponentBuildState> m_Build;
    // The searches are queries: their scratch is not part of the components' state.
    mutable ComponentSearchBuffers m_SearchBuffers;
};
}
