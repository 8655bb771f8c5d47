#pragma once

#include <cstdint>
#include <vector>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

namespace ZizavEngine
{
class Collider;
class Joint;
class Rigidbody;
} // namespace ZizavEngine

// The machine: its parts on the grid, the editing operations the build screen calls, the
// switch into the physics run with rigid bodies and joints, the connected components with
// their power, and the running machine's per-frame update.
namespace Cobblecart
{
struct GridPart;

class BasePart;
class ConnectorDisplay;
class GearboxPart;
class ListContainer;
struct BoundsRect;
struct ContraptionState;
struct GearboxLink;
struct PartGroupSummary;
struct PartSortEntry;

// Sent after a tap on the running machine activated one of its parts.
struct MachineTappedEvent
{
};

class ContraptionController : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ContraptionController, ZizavEngine::NuboBehaviour)
public:
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)

    // Editing (building state). PlacePart returns the part pushed out of the cell, or null; with
    // notify the part and its neighbours re-examine their connections.
    BasePart* PlacePart(std::int32_t x, std::int32_t y, BasePart* part, bool notify);
    BasePart* PlacePart(std::int32_t x, std::int32_t y, BasePart* part) { return PlacePart(x, y, part, true); }
    // A part just dropped by the player turns toward a neighbour it can attach to.
    void OrientNewPart(BasePart* part);
    BasePart* RemovePartAtCell(std::int32_t x, std::int32_t y);
    BasePart* FindPartAt(std::int32_t x, std::int32_t y);
    // The live parts in the four cells next to (x, y): left, right, below, above.
    plat::do2rur::Array<BasePart*>* GetNeighbours(std::int32_t x, std::int32_t y);
    // Takes a part onto the machine without a cell of its own (a balloon split off a cluster).
    void AddPart(BasePart* part);
    // Whether the cell's part supports its neighbours; false for an empty cell.
    bool QueryPartAt(std::int32_t x, std::int32_t y);
    // The parts the run's start collected by their first flag.
    std::int32_t GetFlaggedPartCount() { return flaggedCount; }
    BasePart* GetFlaggedPart(std::int32_t index) { return index >= 0 && index < flaggedCount ? (*flaggedParts)[index] : nullptr; }
    // Whether a part like the prefab's may go into the cell.
    bool CanPlaceAt(std::int32_t x, std::int32_t y, BasePart* prefab);
    bool ReorientPart(BasePart* part);
    std::int32_t GetPartCount();
    BasePart* GetPart(std::int32_t index);
    // The machine's parts in placing order, as a new array: a caller may change the machine
    // while it walks them. A destroyed part reads as null.
    plat::do2rur::Array<BasePart*>* get_Parts();
    BasePart* FindPartOfType10();
    // The first live part of the type, or null; FindAnyPartOfType skips the liveness test.
    BasePart* FindPartOfType(std::int32_t partType);
    BasePart* FindAnyPartOfType(std::int32_t partType);
    bool HasPartOfType(std::int32_t partType) { return FindPartOfType(partType) != nullptr; }
    // A contact of a part, taken (true) when the part is live and one of the machine's own; the
    // typed form takes only a part of that type.
    bool RegisterPart(BasePart* part);
    bool RegisterPartOfType(BasePart* part, std::int32_t partType);
    // A live part of the member's connected component less than kNearDistance from the point, or
    // null; the components are brought up to date before the member's is read.
    BasePart* FindComponentPartNear(BasePart* member, ZizavEngine::Vector3 at);
    static constexpr float kNearDistance = 2.5f;
    // The parts waiting for delivery into the tray (part type and count per entry), or null; a
    // custom level opens on their delivery, which takes them.
    plat::do2rur::Array<std::int32_t>* get_SecondaryObject() { return secondaryObject; }
    void set_SecondaryObject(plat::do2rur::Array<std::int32_t>* value) { secondaryObject = value; }
    bool HasPartsWaiting() { return secondaryObject != nullptr && secondaryObject->Length() >= 2; }
    // A live part of the type whose custom part index is the value.
    bool HasPartOfTypeAndIndex(std::int32_t partType, std::int32_t value);
    std::int32_t CountPartsOfType(std::int32_t partType);
    // The parts of the type the player placed: the level's own (locked) ones are not counted.
    std::int32_t CountUnlockedPartsOfType(std::int32_t partType);
    // The parts on the machine less those counted as lost.
    std::int32_t GetRemainingPartCount() { return GetPartCount() - lostPartCount; }
    void CountLostPart() { ++lostPartCount; }
    // The power the machine's parts ask for, summed when the run starts.
    float GetTotalPowerDemand() { return totalPowerDemand; }
    // The part the machine's bounds are centred on: the core part from the run's start.
    void SetFocusPart(BasePart* part) { focusPart = part; }
    BasePart* GetFocusPart() { return focusPart; }
    void SetPartLostFlag() { partLostFlag = true; }
    bool get_PartLostFlag() { return partLostFlag; }
    std::int32_t get_RunningSwitchableCount() { return runningSwitchableCount; }
    void AddRunningSwitchable(std::int32_t delta) { runningSwitchableCount += delta; }
    void SetMainContactFlag(bool value) { mainContactFlag = value; }
    // Notes the time of a part's contact with the level on its connected component.
    void StampComponentContact(BasePart* part, float time);
    bool get_MainContactFlag() { return mainContactFlag; }
    // Integer marks other game code keeps on the machine: the key's mark is replaced or added.
    void SetMarker(std::int32_t value, std::int32_t key);
    bool HasMarkerOne();
    // An integer other game code keeps on the machine.
    std::int32_t get_StateValue() { return stateValue; }
    void set_StateValue(std::int32_t value) { stateValue = value; }
    bool IsBlocked() { return blockCount > 0; }
    void SetInteractionBlocked(bool blocked) { interactionBlocked = blocked; }
    bool get_IsInteractionBlocked() { return interactionBlocked; }
    // The core part has stayed slower than 0.2 units a second for more than half a second.
    bool IsStill() { return stillTime > 0.5f; }
    // Less than 0.3 s of game time since the last noted event.
    bool IsRecentEvent();
    // Destroys every part the level did not place and empties its cell.
    void ClearUnlockedParts();
    // Destroys every part and forgets them.
    void DestroyAllParts();
    // The layout as the run's start records it.
    void WriteLayout(ListContainer& dataset);
    // The layout the run's start recorded, one unit per part; empty before the first run.
    const ListContainer* GetRecordedLayout();

    // The connector display (styles 2 and 3); shown while the helper is active, rebuilt after
    // every change of the parts.
    void StartConnectorDisplay(std::int32_t style);
    void StopConnectorDisplay();
    ConnectorDisplay* GetConnectorDisplay();
    bool get_IsHelperActive() { return isHelperActive; }
    // The option that the core part shows an accessory in place of its own look; off unless a
    // level sets it. Switching it on sounds.
    bool get_AccessoryEnabled() { return accessoryEnabled; }
    void SetAccessoryEnabled(bool value);
    // Puts the accessory on the core part or takes it off, as the option says.
    void UpdateAccessory();
    ZizavEngine::GameObject* get_AccessoryInstance() { return accessoryInstance; }
    // The option that the core part carries the core component (an object attractor); switching
    // it on sounds.
    bool get_CoreComponentEnabled() { return coreComponentEnabled; }
    void SetCoreComponentEnabled(bool value);
    // The four power-ups the level's commands switch: A the magnet (the core component), B the
    // glue, C the turbo charge (the boost) and D the blueprint.
    static constexpr std::int32_t kPowerUpA = 0;
    static constexpr std::int32_t kPowerUpB = 1;
    static constexpr std::int32_t kPowerUpC = 2;
    static constexpr std::int32_t kPowerUpD = 3;
    bool HasPowerUp(std::int32_t powerUp);
    void SetPowerUp(std::int32_t powerUp, bool on);
    bool IsDisplayStyleA();
    bool IsDisplayStyleB();
    bool HasVisibleConnectors();
    // Every part re-examines its connections (the helper's display follows).
    void NotifyAllConnectionsChanged() { AfterEdit(); }
    // Whether the part joins its neighbour in the direction.
    bool CanConnectInDirection(BasePart* part, std::int32_t direction);
    // Shifts every part by the offset when all stay in the level's build area.
    bool CanShift(std::int32_t dx, std::int32_t dy);
    void ShiftParts(std::int32_t dx, std::int32_t dy);

    // The run.
    void EnterSimulation();
    bool get_IsPhysicsActive() { return isPhysicsActive; }
    // Freezing makes every body of the machine kinematic and keeps its velocity; resuming gives
    // it back.
    void FreezePhysics();
    void ResumePhysics();
    void MakeJointsUnbreakable();
    // Destroys every live joint of the records and forgets them.
    void DestroyAllJoints();
    std::int32_t GetJointCount();
    ZizavEngine::Joint* GetJoint(std::int32_t index);
    BasePart* GetJointPartA(std::int32_t index);
    BasePart* GetJointPartB(std::int32_t index);
    // The part is one end of a recorded connection of the machine.
    bool IsConnectedPart(BasePart* part);

    // Components and power.
    float GetComponentPowerFactor(BasePart* part);
    void UpdateComponentPowered(std::int32_t componentIndex);
    // Whether b's component is reached from a's, also across gearboxes.
    bool AreComponentsLinked(BasePart* a, BasePart* b);
    // The same from the part a gearbox stands for.
    bool AreConnected(BasePart* part, BasePart* target);
    bool IsInMainComponents(BasePart* part);
    // A gearbox stands for the neighbour on the collider's side when it is decoupled.
    bool IsInMainComponents(BasePart* part, ZizavEngine::Collider* collider);
    std::int32_t GetMainComponentCount();
    // The gearboxes the run's start linked to their axis neighbours.
    std::int32_t GetGearboxCount();
    GearboxPart* GetGearbox(std::int32_t index);
    bool PartComponentHasGearbox(BasePart* part);
    BasePart* GetPartComponentGearbox(BasePart* part);
    // The switchable consumers of a component: all on go off, else the ones off go on; answers
    // how many there are.
    std::int32_t ToggleComponentConsumers(std::int32_t componentIndex);
    // Some part of the component is a power consumer and switched on.
    bool ComponentHasActiveConsumer(std::int32_t componentIndex);
    // Whether the component holds a power source other than the core part (false for an index
    // out of range), and the game time it last touched the level.
    bool ComponentHasSourcePart(std::int32_t componentIndex);
    float GetComponentContactTime(std::int32_t componentIndex);
    void SetComponentPowered(std::int32_t componentIndex, bool value);
    // Every power source or consumer that is on goes off.
    void SwitchAllOff();

    // The eight-slot counters: those the part types keep, and those rebuilt from the switchable
    // consumers and other switchable parts after every component rebuild.
    void AddToSlotCounter(std::int32_t key, std::int32_t slot, std::int32_t delta);
    bool HasCount(std::int32_t key, std::int32_t slot);
    std::int32_t GetSlotCount(std::int32_t key, std::int32_t slot);
    bool HasConsumerCount(std::int32_t key, std::int32_t slot);
    bool HasOtherCount(std::int32_t key, std::int32_t slot);
    bool HasAnyCount(std::int32_t key, std::int32_t slot);
    std::int32_t CountConsumerGroups();
    void RebuildActivationCounters();

    // The player's commands to the running machine. Type 16 toggles every consumer, types 1 and
    // 9 fire the farthest part of the type (of type 9 only a ready one); any other switches the
    // type's parts of the slot.
    void ActivatePartGroup(std::int32_t type, std::int32_t slot);
    void ToggleAllConsumers();
    void ActivateFarthest(std::int32_t type);
    // Every live part the predicate holds for is activated (over a copy of the parts).
    template<class Predicate>
    void ActivateWhere(Predicate predicate);
    bool HasActivePowerUser();
    // False at the first switchable power user that is off; false without any.
    bool AllPowerUsersReady();
    bool HasEnabledPartOf(std::int32_t type, std::int32_t slot);
    bool HasEnabledPartOfIndex(std::int32_t type, std::int32_t index, std::int32_t slot);

    // The rectangle around the core part's machine for the camera: its parts but gearboxes and
    // one-sided attachments, each as a unit box; the focus part's own box without the core.
    BoundsRect GetMachineBounds();
    // Whether the machine may start: complete, with its core part, and what the level and its
    // game mode demand.
    bool CheckLayout();

    // The power boost: the level's factor on every power source, with a visual on each.
    void SetBoostActive(bool value);
    bool get_BoostActive() { return boostActive; }
    float get_PowerMultiplier() { return powerMultiplier; }
    // Gives the object one copy of the level's boost visual, named like it.
    static void AddBoostVisual(ZizavEngine::GameObject* object);

    // The per-group summaries the game's controls show, rebuilt when the run starts.
    void RebuildPartGroups();
    std::int32_t GetPartGroupCount();
    PartGroupSummary GetPartGroup(std::int32_t index);
    // Orders the part list with the comparison; an insertion sort, sound also for a comparison
    // that is no strict order (PartOrder::Compare).
    void SortParts(std::int32_t (*comparison)(const PartSortEntry&, const PartSortEntry&));
    // The fingerprint of the layout, kept as the layout hash.
    System::String* ComputeLayoutHash();
    System::String* get_LayoutHash() { return layoutHash; }

    // Snapshots: a copy of the whole machine with every object's active state, switching the
    // machine on and off, and saving the recorded layout.
    ContraptionController* CloneMachine();
    static void CopyActiveState(ZizavEngine::GameObject* source, ZizavEngine::GameObject* target);
    void SetMachineActive(bool active);
    static void SetActiveTree(ZizavEngine::Transform* transform, bool active);
    // Saves the recorded layout as the machine file of the save name and then marks the progress
    // key; false, with nothing marked, when the file cannot be written.
    bool SaveLayout(System::String* key, System::String* saveName);
    std::int32_t GetComponentCount();
    // The number of parts in the component; 0 for none.
    std::int32_t GetComponentPartCount(std::int32_t componentIndex);
    // A rebuild of the components over every live part, advanced a step at a time.
    void StartComponentRebuild();
    // One step of the rebuild under way; once it is done the parts are reset, the counters
    // rebuilt and the main components computed. True when none is under way any more.
    bool StepComponentRebuild();
    // Builds the components to the end at once, with the main components.
    void BuildComponentsNow();
    // Completes a rebuild under way (at most 101 steps) and publishes it.
    void FinishComponentRebuild();
    // A part was lost: the lost flag is set, the joint records are pruned (on the next frame
    // when asked to wait, once the engine has removed what was destroyed) and the components
    // rebuilt over frames.
    void StartPartLossReaction(bool waitOneFrame);
    // Destroys the part's breakable joints at once (not at the frame's end) and forgets them;
    // answers how many.
    std::int32_t DestroyJointsOf(BasePart* part);
    // Dissolves the part's pairing and takes it off the machine; false when it was not on it.
    bool UnpairPart(BasePart* part);
    // The live joints recorded with the part on either end.
    plat::do2rur::Array<ZizavEngine::Joint*>* GetJointsOf(BasePart* part);
    // Records a joint a part made itself toward another.
    void RecordJointOf(BasePart* a, BasePart* b, ZizavEngine::Joint* joint) { RecordJoint(a, b, joint); }
    bool IsRebuilding();
    // The part's activation without a point (templates here cannot see the part's class).
    static void ActivatePart(BasePart* part);

    // The level's break force per strength class 0..4.
    void SetJointStrengths(plat::do2rur::Array<float>* strengths) { jointStrengths = strengths; }
    // The break force the level gives the part's strength class (0 outside the classes).
    float GetBreakForceScale(BasePart* part);

    DO2RUR_FIELD(Private, bool, isPhysicsActive)
    DO2RUR_FIELD(Private, float, powerMultiplier)
    DO2RUR_FIELD(Private, float, stillTime)
    DO2RUR_FIELD(Private, BasePart*, corePart)
    // Every part the machine ever held: keeps their records alive for the grid's pointers.
    DO2RUR_FIELD(Private, plat::do2rur::Array<BasePart*>*, keptParts)
    DO2RUR_FIELD(Private, std::int32_t, keptCount)
    // The engine joints, by the index of their records.
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Joint*>*, joints)
    DO2RUR_FIELD(Private, std::int32_t, jointCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<float>*, jointStrengths)
    DO2RUR_FIELD(Private, bool, partLossPending)
    DO2RUR_FIELD(Private, ConnectorDisplay*, connectorDisplay)
    DO2RUR_FIELD(Private, bool, isHelperActive)
    DO2RUR_FIELD(Private, bool, accessoryEnabled)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, accessoryPrefab)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, accessoryInstance)
    DO2RUR_FIELD(Private, bool, coreComponentEnabled)
    DO2RUR_FIELD(Private, bool, glueEnabled)
    DO2RUR_FIELD(Private, bool, blueprintEnabled)
    DO2RUR_FIELD(Private, BasePart*, focusPart)
    DO2RUR_FIELD(Private, float, totalPowerDemand)
    DO2RUR_FIELD(Private, std::int32_t, blockCount)
    // A dialog over the level keeps the machine from taking taps while it exists.
    DO2RUR_FIELD(Private, bool, interactionBlocked)
    // Parts on this layer take no taps in the run.
    DO2RUR_FIELD(Private, std::int32_t, ignoredLayer)
    DO2RUR_FIELD(Private, std::int32_t, lostPartCount)
    DO2RUR_FIELD(Private, bool, partLostFlag)
    DO2RUR_FIELD(Private, bool, mainContactFlag)
    DO2RUR_FIELD(Private, float, lastEventTime)
    // The marks by key, side by side.
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, markerKeys)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, markerValues)
    DO2RUR_FIELD(Private, std::int32_t, markerCount)
    DO2RUR_FIELD(Private, std::int32_t, stateValue)
    DO2RUR_FIELD(Private, plat::do2rur::Array<BasePart*>*, flaggedParts)
    DO2RUR_FIELD(Private, std::int32_t, flaggedCount)
    DO2RUR_FIELD(Private, bool, boostActive)
    DO2RUR_FIELD(Private, bool, layoutValid)
    DO2RUR_FIELD(Private, System::String*, layoutHash)
    // The gearboxes the run's start linked, in the order of their native links.
    DO2RUR_FIELD(Private, plat::do2rur::Array<GearboxPart*>*, gearboxParts)
    DO2RUR_FIELD(Private, std::int32_t, gearboxCount)
    // The switchable effect parts taking part in the run.
    DO2RUR_FIELD(Private, std::int32_t, runningSwitchableCount)
    // The velocities kept while the machine is frozen, by the bodies at the same index.
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Rigidbody*>*, savedVelocityBodies)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Vector3>*, savedVelocities)
    // The parts waiting to be delivered into the tray: part type and count per entry.
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, secondaryObject)
    DO2RUR_END

private:
    // Steps of entering the run: the parts owning their records, in hierarchy order; the run's
    // counters reset; each part placed in its cell; the parts joined in order.
    std::vector<GridPart*> CollectOwnedParts();
    void ResetRunCounters();
    void PlacePartsInCells(const std::vector<GridPart*>& parts);
    void JoinPartsInOrder(const std::vector<GridPart*>& parts);
    void Keep(BasePart* part);
    void JoinRigid(BasePart* a, BasePart* b);
    void JoinByPart(BasePart* a, BasePart* b);
    // A spring link with nothing to join on its side hangs on an anchor body of its own.
    void AnchorLooseSpringLink(GridPart* record);
    void RecordJoint(BasePart* a, BasePart* b, ZizavEngine::Joint* joint);
    // The run's start tags every part and its direct children as the machine's.
    static void TagAsMachinePart(BasePart* part);
    // The core part's layer, and the parts of types 32 and 45 with their two-row neighbourhood.
    void PrepareSpecialNeighbourhood(BasePart* part);
    // Every balloon's anchor swings by its share of all the machine's balloons.
    void ShareBalloonSwing();
    void SyncPartTransform(BasePart* part);
    void HandleTaps();
    void AfterComponentsBuilt();
    void RebuildAfterPartLoss();
    void PruneJointRecords();
    // After every change of the parts: their visuals, then the connector display.
    void AfterEdit();
    void RefreshConnectorDisplay();
    void BoostOn();
    void BoostOff();
    // Adds the core component to a part of type 10 when the option wants it and it is missing,
    // or removes it when the option is off.
    void ApplyCoreComponent(BasePart* part);
    // Links a gearbox of the run to the neighbours on its axis that pass power.
    void LinkGearbox(GridPart* record, std::vector<GearboxLink>& links);
    // Once the ropes are built: each links the parts at its two ends.
    void LinkRopes();
    // For a gearbox or a rope: whether the collider lies on the side of its first neighbour.
    bool IsOnFirstSide(BasePart* part, ZizavEngine::Collider* collider);
    void ComputeMainComponents();
    // A part outside every component (index -1, or one kept from before a rebuild that
    // published fewer) belongs to none of the per-component operations.
    bool IsComponentIndex(std::int32_t componentIndex);

    ContraptionState* m_State;
};

BasePart* OwnerOf(GridPart* record);

template<class Predicate>
void ContraptionController::ActivateWhere(Predicate predicate)
{
    // A copy: an activation may change the machine's parts.
    plat::do2rur::Array<BasePart*>* parts = get_Parts();
    for (std::int32_t i = 0; i < parts->Length(); ++i)
        if (BasePart* part = (*parts)[i]; part != nullptr && predicate(part))
            ActivatePart(part);
}
}
