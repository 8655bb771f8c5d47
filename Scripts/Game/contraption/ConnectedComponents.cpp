/*
 * Groups grid parts into connected components by a flood fill over joint records and stacked
 * pairs, sums each group's power, and links groups through coupled gearboxes. A rebuild runs in
 * small steps and publishes its result at the end, so queries go on answering from the previous
 * one meanwhile. Breadth-first searches across gearboxes find the components tied to the core and
 * tell whether two parts are linked; they share one set of buffers, which each search clears
 * first. ComputeMainComponents has to follow a rebuild, since components are renumbered.
 */
#include "Scripts/Game/contraption/ConnectedComponents.h"
#include "Scripts/Game/contraption/GridPart.h"

#include <algorithm>
#include <cmath>

namespace Cobblecart
{
float PowerFactor(float output, float demand)
{
    // Demand of 1 or less is never divided by: any positive output then gives the full factor 1.
    // Above that, output 40 on demand 20 gives 2^0.585, about 1.5, and output 10 gives 0.5^0.75,
    // about 0.59. The cap at ten times keeps the factor under 3.9.
    if (demand > 1.0f)
    {
        const float ratio = std::min(output / demand, 10.0f);
        return ratio > 1.0f ? std::pow(ratio, 0.585f) : std::pow(ratio, 0.75f);
    }
    return output > 0.0f ? 1.0f : 0.0f;
}

bool HasJointRecord(const std::vector<JointConnectionStruct>& joints, const GridPart* part)
{
    return std::any_of(joints.begin(), joints.end(), [part](const JointConnectionStruct& record) { return record.partA == part || record.partB == part; });
}

std::vector<GridPart*> GetJoinedParts(const std::vector<JointConnectionStruct>& joints, const GridPart* part)
{
    // A part held by two records is listed twice, and joint neighbours are added without an alive
    // check.
    std::vector<GridPart*> joined;
    for (const JointConnectionStruct& record : joints)
    {
        if (record.partA == part)
            joined.push_back(record.partB);
        else if (record.partB == part)
            joined.push_back(record.partA);
    }
    if (IsAlive(part->linkedPart))
        joined.push_back(part->linkedPart);
    if (IsAlive(part->pairedPart))
        joined.push_back(part->pairedPart);
    return joined;
}

std::int32_t DropBrokenJointRecords(std::vector<JointConnectionStruct>& joints, std::vector<UnlinkedPair>* unlinked)
{
    // The part carried by the other one is let go.
    const auto unstack = [unlinked](GridPart* part, GridPart* carrier) {
        // Clears both directions of the link, and only when the record's other part is the
        // carrier. With linkedPart then null, a second broken record of the same pair does not
        // report it again.
        if (IsAlive(part) && carrier != nullptr && part->linkedPart == carrier)
        {
            carrier->SetPairedPart(nullptr);
            part->linkedPart = nullptr;
            if (unlinked != nullptr && IsAlive(carrier))
                unlinked->push_back(UnlinkedPair {part, carrier});
        }
    };
    const std::size_t before = joints.size();
    std::erase_if(joints, [&](const JointConnectionStruct& record) {
        if (!record.jointGone && IsAlive(record.partA) && IsAlive(record.partB))
            return false;
        unstack(record.partA, record.partB);
        unstack(record.partB, record.partA);
        return true;
    });
    return static_cast<std::int32_t>(before - joints.size());
}

ConnectedComponents::ComponentBuildState::ComponentBuildState() = default;

void ConnectedComponents::StartComponentRebuild(const std::vector<GridPart*>& parts)
{
    m_Build.emplace();
    for (GridPart* part : parts)
    {
        // -1 marks a part as not yet reached. The list must hold no null, as each entry is written
        // to here.
        part->auxIndex = -1;
        m_Build->unvisited.push_back(part);
    }
    m_Build->parts = parts;
}

bool ConnectedComponents::StepComponentRebuild(const std::vector<JointConnectionStruct>& joints, float powerMultiplier)
{
    if (!m_Build)
        return true;
    ComponentBuildState& state = *m_Build;
    if (state.done)
        return true;
    ++state.steps;
    if (state.frontier.empty())
    {
        // Parts reached through neighbours stay in unvisited until popped here. At six parts a
        // call, a single group of 8 therefore takes three calls: 6 parts, then 2, then one that
        // drains the leftovers and publishes.
        while (!state.unvisited.empty())
        {
            GridPart* seed = state.unvisited.front();
            state.unvisited.pop_front();
            if (IsAlive(seed) && seed->auxIndex == -1)
            {
                state.current = ConnectedComponent();
                state.frontier.push_back(seed);
                break;
            }
        }
    }
    std::int32_t handled = 0;
    while (!state.frontier.empty())
    {
        if (handled == 6)
            return false;
        GridPart* part = state.frontier.front();
        state.frontier.pop_front();
        // A part can be queued by several neighbours before its turn, or die between two calls, so
        // both are tested on taking it out.
        if (!IsAlive(part) || part->auxIndex != -1)
            continue;
        ++handled;
        ConnectedComponent& current = state.current;
        part->auxIndex = state.nextIndex;
        ++current.partCount;
        current.demandSum += part->powerDemand;
        current.outputSum += part->powerOutput * powerMultiplier;
        if (part->powerOutput > 0.0f && part->partType != kCorePartType)
            current.hasSourcePart = true;
        if (part->isGearbox)
        {
            current.hasGearbox = true;
            current.gearbox = part;
        }
        if (part->partType == kComponentTypeA)
            current.typeAParts.push_back(part);
        else if (part->partType == kComponentTypeB)
            current.typeBParts.push_back(part);
        PushJoinedParts(state, part, joints);
    }
    // The frontier ran dry: the component is complete.
    if (state.current.partCount > 0)
    {
        state.result.push_back(std::move(state.current));
        state.current = ConnectedComponent();
        // The next component's number is its future position in the result, which lets ComponentOf
        // use a part's index directly.
        state.nextIndex = static_cast<std::int32_t>(state.result.size());
    }
    if (state.unvisited.empty() && state.frontier.empty())
    {
        // Parts keep their old connectedComponentIndex until this loop; changing it earlier would
        // pair new numbers with the old m_Components.
        for (GridPart* part : state.parts)
        {
            if (IsAlive(part))
                part->connectedComponentIndex = part->auxIndex;
        }
        m_Components = std::move(state.result);
        state.result.clear();
        state.done = true;
    }
    return state.done;
}

void ConnectedComponents::BuildComponentsNow(const std::vector<GridPart*>& parts, const std::vector<JointConnectionStruct>& joints, float powerMultiplier,
    GridPart* core)
{
    StartComponentRebuild(parts);
    while (!StepComponentRebuild(joints, powerMultiplier))
    {
    }
    m_Build.reset();
    ComputeMainComponents(core);
}

void ConnectedComponents::FinishComponentRebuild(const std::vector<JointConnectionStruct>& joints, float powerMultiplier)
{
    if (!m_Build)
        return;
    // A rebuild still unfinished after kMaxFinishSteps calls is dropped, and the earlier
    // components and indices stay in force.
    for (std::int32_t step = 0; step < kMaxFinishSteps && !StepComponentRebuild(joints, powerMultiplier); ++step)
    {
    }
    m_Build.reset();
}

void ConnectedComponents::PushJoinedParts(ComponentBuildState& state, GridPart* part, const std::vector<JointConnectionStruct>& joints)
{
    // The jointGone flag is not looked at, so a flagged record still joins its parts until
    // DropBrokenJointRecords removes it.
    for (const JointConnectionStruct& record : joints)
    {
        if (record.partA == part && record.partB != nullptr && record.partB->auxIndex == -1)
            state.frontier.push_back(record.partB);
        else if (record.partB == part && record.partA != nullptr && record.partA->auxIndex == -1)
            state.frontier.push_back(record.partA);
    }
    if (IsAlive(part->pairedPart) && part->pairedPart->auxIndex == -1)
        state.frontier.push_back(part->pairedPart);
    if (IsAlive(part->linkedPart) && part->linkedPart->auxIndex == -1)
        state.frontier.push_back(part->linkedPart);
}

void ConnectedComponents::ComputeMainComponents(GridPart* core)
{
    m_MainComponents.clear();
    if ((m_Gearboxes.empty() && !IsAlive(core)) || core == nullptr || core->connectedComponentIndex < 0)
        return;
    m_SearchBuffers.Clear();
    m_SearchBuffers.queue.push_back(core->connectedComponentIndex);
    while (!m_SearchBuffers.queue.empty())
    {
        const std::int32_t c = m_SearchBuffers.queue.front();
        m_SearchBuffers.queue.pop_front();
        // Two gearboxes between the same components can queue one twice, and it is then listed
        // twice; IsInMainComponents only asks whether an index is present.
        m_MainComponents.push_back(c);
        m_SearchBuffers.set.insert(c);
        ExpandThroughGearboxes(c);
    }
}

// Queues the components one gearbox away from c. Callers put c into the set first; otherwise a
// gearbox with both sides in c would queue it again.
void ConnectedComponents::ExpandThroughGearboxes(std::int32_t c) const
{
    const auto enqueue = [this](const GridPart* part) {
        if (part->connectedComponentIndex >= 0 && !m_SearchBuffers.set.contains(part->connectedComponentIndex))
            m_SearchBuffers.queue.push_back(part->connectedComponentIndex);
    };
    for (const GearboxLink& link : m_Gearboxes)
    {
        const GridPart* gearbox = link.gearbox;
        if (!IsAlive(gearbox) || gearbox->gearboxDecoupled)
            continue;
        const bool firstAlive = IsAlive(link.first);
        const bool secondAlive = IsAlive(link.second);
        // With the gearbox in component 2 and its sides in 0 and 1, 0 leads to 1 and 1 to 0, while
        // 2 leads to both. The sides never lead to 2 through this link, so queries about a gearbox
        // ask for a neighbour through StandIn.
        if (firstAlive && secondAlive)
        {
            if (link.first->connectedComponentIndex == c)
                enqueue(link.second);
            else if (link.second->connectedComponentIndex == c)
                enqueue(link.first);
            else if (gearbox->connectedComponentIndex == c)
            {
                enqueue(link.second);
                enqueue(link.first);
            }
        }
        else if ((firstAlive || secondAlive) && gearbox->connectedComponentIndex == c)
        {
            if (secondAlive)
                enqueue(link.second);
            if (firstAlive)
                enqueue(link.first);
        }
    }
}

const GridPart* ConnectedComponents::StandIn(const GridPart* part, bool onFirstSide) const
{
    if (!IsAlive(part))
        return part;
    // A linked part (a gearbox or a rope) stands for one of its neighbours.
    for (const GearboxLink& link : m_Gearboxes)
    {
        if (link.gearbox != part)
            continue;
        // Decoupled, the two sides can lie in separate groups, so the caller's side decides, with
        // no fallback to the other. Coupled, either living side will do, because the searches
        // cross between them.
        const GridPart* chosen = part->gearboxDecoupled ? (onFirstSide ? link.first : link.second) : (IsAlive(link.first) ? link.first : link.second);
        return IsAlive(chosen) ? chosen : nullptr;
    }
    return part->isGearbox ? nullptr : part;
}

bool ConnectedComponents::IsInMainComponents(const GridPart* part, bool onFirstSide) const
{
    const GridPart* member = StandIn(part, onFirstSide);
    if (!IsAlive(member))
        return false;
    return std::find(m_MainComponents.begin(), m_MainComponents.end(), member->connectedComponentIndex) != m_MainComponents.end();
}

bool ConnectedComponents::AreConnected(const GridPart* part, const GridPart* target, bool onFirstSide) const
{
    // Only the first part is replaced by a neighbour; a gearbox given as target counts by its own
    // component.
    return IsAlive(part) && AreComponentsLinked(StandIn(part, onFirstSide), target);
}

bool ConnectedComponents::AreComponentsLinked(const GridPart* a, const GridPart* b) const
{
    if (!IsAlive(a) || !IsAlive(b) || a->connectedComponentIndex < 0)
        return false;
    m_SearchBuffers.Clear();
    m_SearchBuffers.queue.push_back(a->connectedComponentIndex);
    while (!m_SearchBuffers.queue.empty())
    {
        const std::int32_t c = m_SearchBuffers.queue.front();
        m_SearchBuffers.queue.pop_front();
        if (c == b->connectedComponentIndex)
            return true;
        if (!m_SearchBuffers.set.insert(c).second)
            continue;
        ExpandThroughGearboxes(c);
    }
    return false;
}

const ConnectedComponent* ConnectedComponents::ComponentOf(const GridPart* part) const
{
    const std::int32_t index = part->connectedComponentIndex;
    if (index < 0 || static_cast<std::size_t>(index) >= m_Components.size())
        return nullptr;
    // The pointer lasts only until a finished rebuild replaces m_Components.
    return &m_Components[static_cast<std::size_t>(index)];
}

float ConnectedComponents::GetComponentPowerFactor(const GridPart* part) const
{
    const ConnectedComponent* component = ComponentOf(part);
    if (component == nullptr)
        return 0.0f;
    float demand = component->demandSum;
    for (const GridPart* member : component->typeAParts)
    {
        // An unflagged type A part counts for a tenth of its demand: with a sum of 30, 20 of it
        // from such a part, 30 - 18 leaves 12. The flag is read on each call, so a change takes
        // effect without a rebuild.
        if (!member->demandFlag)
            demand -= 0.9f * member->powerDemand;
    }
    return PowerFactor(component->outputSum, demand);
}

void ConnectedComponents::StampComponentContact(const GridPart* part, float time)
{
    // The time is kept in the component, so a finished rebuild, which brings in new components,
    // discards it.
    const std::int32_t index = part->connectedComponentIndex;
    if (index >= 0 && static_cast<std::size_t>(index) < m_Components.size())
        m_Components[static_cast<std::size_t>(index)].lastContactTime = time;
}
}
