#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/contraption/GridPart.h"

namespace ZizavEngine
{
class AudioSource;
class Collider;
class Collision;
class Joint;
class Rigidbody;
} // namespace ZizavEngine

// The base behaviour of every machine part: its cell, type, orientation, joining rule and power
// share, the rigid body it gets for the run, and the virtual operations the part types
// override. The grid's view of the part is the record it carries.
namespace Cobblecart
{
class ContraptionController;

class BasePart : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(BasePart, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, jointFlag)
    DO2RUR_FIELD(Public, bool, rotatesInEighths)
    DO2RUR_FIELD(Public, std::int32_t, x)
    DO2RUR_FIELD(Public, std::int32_t, y)
    DO2RUR_FIELD(Public, float, mass)
    DO2RUR_FIELD(Public, float, reach)
    DO2RUR_FIELD(Public, float, powerDemand)
    DO2RUR_FIELD(Public, float, powerOutput)
    DO2RUR_FIELD(Public, float, zOffset)
    DO2RUR_FIELD(Public, std::int32_t, savedIndex)
    // Both must be set for IsMarked when the part's object has no saved flag: a locked variant
    // marked by both is offered all the same.
    DO2RUR_FIELD(Public, bool, flagA)
    DO2RUR_FIELD(Public, bool, flagB)
    DO2RUR_FIELD(Public, std::int32_t, jointKind)
    DO2RUR_FIELD(Public, std::int32_t, customPartIndex)
    DO2RUR_FIELD(Public, std::int32_t, partType)
    DO2RUR_FIELD(Public, std::int32_t, autoOrientMode)
    DO2RUR_FIELD(Public, bool, flipped)
    DO2RUR_FIELD(Public, std::int32_t, rotation)
    // Placement data the machine writes and reads.
    DO2RUR_FIELD(Public, std::int32_t, placement0)
    DO2RUR_FIELD(Public, std::int32_t, placement1)
    DO2RUR_FIELD(Public, std::int32_t, placement2)
    DO2RUR_FIELD(Public, std::int32_t, placement3)
    DO2RUR_FIELD(Public, bool, locked)
    DO2RUR_FIELD(Public, std::int32_t, jointStrengthClass)
    DO2RUR_FIELD(Public, std::int32_t, connectionRule)
    DO2RUR_FIELD(Public, std::int32_t, primaryConnection)
    DO2RUR_FIELD(Public, std::int32_t, secondaryConnection)
    // The cell's support query: balloons tie to such parts.
    DO2RUR_FIELD(Public, bool, supportsParts)
    // The cells the part covers beside its own, as column and row offsets from its cell.
    DO2RUR_FIELD(Public, std::int32_t, footprintMinX)
    DO2RUR_FIELD(Public, std::int32_t, footprintMaxX)
    DO2RUR_FIELD(Public, std::int32_t, footprintMinY)
    DO2RUR_FIELD(Public, std::int32_t, footprintMaxY)
    // Names the part answers to (HasTag); null for none.
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, tags)
    // Impact speed along the contact normal above which OnHardImpact runs once; 0 turns it off.
    DO2RUR_FIELD(Public, float, hardImpactThreshold)
    // The sound set of the part's impacts and break: 1 the first, 2 the second, else silent.
    DO2RUR_FIELD(Public, std::int32_t, collisionSoundKind)
    // A variant's category among the part type's looks (0: the part's own prefab).
    DO2RUR_FIELD(Public, std::int32_t, variantCategory)
    DO2RUR_FIELD(Private, ContraptionController*, contraption)
    DO2RUR_FIELD(Private, std::int32_t, connectedComponentIndex)
    DO2RUR_FIELD(Private, bool, awakeDone)
    DO2RUR_FIELD(Private, ZizavEngine::Rigidbody*, body)
    DO2RUR_FIELD(Private, float, lastContactTime)
    // Touching the level's contact surface A; touching its rolling surface B.
    DO2RUR_FIELD(Private, bool, inContactA)
    DO2RUR_FIELD(Private, bool, touchingB)
    // The looping rolling sound, made on demand.
    DO2RUR_FIELD(Private, ZizavEngine::AudioSource*, rollingSource)
    DO2RUR_FIELD(Private, bool, hardImpactReported)
    // The air's velocity a force area left on the part for its next physics step.
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, wind)
    // The part's own collider, fetched when it wakes.
    DO2RUR_FIELD(Private, ZizavEngine::Collider*, cachedComponent)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, placementOffset)

    // Contact layers A and B by number, resolved from their names when the first part wakes.
    static std::int32_t layerA;
    static std::int32_t layerB;

    void Ctor();
    DO2RUR_METHOD(Ctor)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    // The contact bookkeeping, impact sounds and effects; part types with collision handlers of
    // their own call these first.
    void OnCollisionEnter(ZizavEngine::Collision* collision);
    DO2RUR_METHOD(OnCollisionEnter)
    void OnCollisionStay(ZizavEngine::Collision* collision);
    DO2RUR_METHOD(OnCollisionStay)
    void OnCollisionExit(ZizavEngine::Collision* collision);
    DO2RUR_METHOD(OnCollisionExit)

    // The grid's record of the part, kept in step with the fields above.
    GridPart& Grid();
    // Copies the fields into the record (a prefab that never woke fills a caller's record).
    void FillGrid(GridPart& record);
    // The record's cell, rotation and mirror back into the fields and the transform.
    void SyncFromGrid();

    ContraptionController* get_Contraption() { return contraption; }
    void SetContraption(ContraptionController* owner) { contraption = owner; }
    std::int32_t get_ConnectedComponentIndex() { return Grid().connectedComponentIndex; }
    ZizavEngine::Rigidbody* GetBody() { return body; }
    ZizavEngine::Collider* get_CachedComponent() { return cachedComponent; }
    ZizavEngine::Vector3 get_PlacementOffset() { return placementOffset; }
    void set_PlacementOffset(ZizavEngine::Vector3 value) { placementOffset = value; }
    void SetPlacementOffset(float px, float py, float pz) { placementOffset = ZizavEngine::Vector3 {px, py, pz}; }
    std::int32_t get_AuxIndex() { return Grid().auxIndex; }
    void set_AuxIndex(std::int32_t value) { Grid().auxIndex = value; }
    bool get_AwakeDone() { return awakeDone; }
    void set_AwakeDone(bool value) { awakeDone = value; }
    bool get_JointFlag() { return jointFlag; }
    // The part that carries this one; null when none carries it or the carrier is gone.
    BasePart* get_LinkedPart();
    // Called on a part's carrier when effect code, or a broken joint, dissolves the pairing.
    void OnUnlinked() {}
    // Offered to the player: unlocked (the saved flag named after its object), or both marks set.
    bool IsMarked();
    ZizavEngine::Vector3 get_Wind() { return wind; }
    void set_Wind(ZizavEngine::Vector3 value) { wind = value; }
    void SetBody(ZizavEngine::Rigidbody* value) { body = value; }

    ZizavEngine::Vector3 Position();
    virtual void SetRotation(std::int32_t index);
    void SetFlipped(bool value);
    bool IsWithinReach(ZizavEngine::Vector3 point);
    // Whether the part, in cell (ownX, ownY), covers cell (x, y).
    bool Covers(std::int32_t ownX, std::int32_t ownY, std::int32_t x, std::int32_t y)
    {
        return footprintMinX + ownX <= x && x <= footprintMaxX + ownX && footprintMinY + ownY <= y && y <= footprintMaxY + ownY;
    }
    bool HasTag(const char* name);
    // On a level, tagged special and with its collider enabled.
    bool IsSpecialPart();
    // Taps on the running machine reach the part here; nothing happens outside the run.
    void Activate();
    void ActivateAt(ZizavEngine::Vector3 point);

    // The part type operations.
    virtual std::int32_t GetAuxValue() { return jointStrengthClass; }
    // What the part is worth; only valued parts carry one.
    virtual std::int32_t GetPartValue() { return 0; }
    virtual void OnEnterSimulation() {}
    // Asked of every part at the run's start.
    virtual bool CheckSpecial() { return IsSpecialPart(); }
    virtual void OnReset() {}
    virtual bool IsSwitchable() { return false; }
    // Summed over a group's parts by the group command: a positive sum marks some as off.
    virtual std::int32_t GetStateValue() { return 0; }
    // The part's slot in the machine's eight-slot counters and its group of controls.
    virtual std::int32_t GetCounterSlot() { return 0; }
    virtual bool IsPowerEnabled() { return false; }
    // What a group command's part filter asks: the part's slot, whether it is switched on, and
    // whether it holds a state value.
    virtual std::int32_t GetFilterValue() { return GetCounterSlot(); }
    virtual bool GetFilterFlagA() { return IsPowerEnabled(); }
    virtual bool GetFilterFlagB() { return GetStateValue() != 0; }
    virtual void SetPowered(bool) {}
    virtual bool IsPowerConsumer() { return powerDemand > 0.0f; }
    bool IsPowerSource() { return powerOutput > 0.0f; }
    std::int32_t GetConnectionRule() { return connectionRule; }
    virtual void OnPowerChanged() {}
    virtual void OnActivated() {}
    virtual void OnActivatedAt(bool, ZizavEngine::Vector3) {}
    // Answers the machine asks of each part type: collected at the run's start (D), can carry
    // another part (E), can be carried (F), supports its neighbours (G), and H.
    virtual bool IsFlagD() { return true; }
    virtual bool IsFlagE() { return false; }
    virtual bool IsFlagF() { return false; }
    // The data marks the part types that support their neighbours.
    virtual bool IsFlagG() { return supportsParts; }
    // A part answering false leaves the layout incomplete (the run may not start).
    virtual bool IsFlagH() { return true; }
    // The gearbox class: the machine links it to its axis neighbours.
    virtual bool IsGearbox() { return false; }
    // Asked by what is tied to the part when it wakes: true has it go with its holder.
    virtual bool ShouldRemoveAttachments() { return false; }
    virtual void UpdatePart() { UpdateRollingSound(); }
    // The rolling sound of a part sliding or rolling on the level's rolling surface.
    virtual void UpdateRollingSound();
    virtual std::int32_t GetCollisionSoundKind() { return collisionSoundKind; }
    // Runs once, on the first impact harder than hardImpactThreshold.
    virtual void OnHardImpact() {}
    bool get_InContactA() { return inContactA; }
    bool get_TouchingB() { return touchingB; }
    float get_LastContactTime() { return lastContactTime; }
    bool get_HardImpactReported() { return hardImpactReported; }
    ZizavEngine::AudioSource* GetRollingSource() { return rollingSource; }
    // Keeps a running part's looping sound in step with its motion.
    virtual void UpdateRunningSound() {}
    virtual void EnsureRigidbody();
    // The part's own joint toward a neighbour; null when it makes none.
    virtual ZizavEngine::Joint* CreateJointTo(BasePart*) { return nullptr; }
    virtual void OnFlipped() {}
    // Right after the tray places the part: the level's decoration on each of its tags that asks
    // for one.
    virtual void AddDecorations();
    // The part types' own body set-up (continuous collision for fast parts, say) ends here.
    // It runs again when a broken joint sets the part free of the part that carried it.
    virtual void ConfigurePhysics() {}
    // Let go by the joint that held it, with that joint's force.
    virtual void Detach(float breakForce) { Break(breakForce, true); }

    // The machine's parts around it changed.
    virtual void RefreshVisual() {}
    // Breaking loose: the machine starts its part-loss reaction.
    virtual void Break(float breakForce, bool withEffects);

    // The impact sound of a collision: none below kSoftImpactSpeed of relative speed; over the
    // contacts, the largest normal speed picks the hard set above kHardImpactSpeed, else the
    // soft set above kSoftImpactSpeed at volume (speed - 2) x 0.125.
    enum class ImpactSound
    {
        kNone,
        kSoft,
        kHard,
    };
    static ImpactSound ImpactSoundFor(float relativeSpeed, float normalSpeed);
    static float SoftImpactVolume(float normalSpeed) { return (normalSpeed - 2.0f) * 0.125f; }
    static constexpr float kSoftImpactSpeed = 2.5f;
    static constexpr float kHardImpactSpeed = 8.0f;
    // The rolling sound's volume at a speed on the surface, and t seconds after the last contact.
    static float RollingVolume(float speed);
    static float RollingFadeVolume(float sinceContact);
    // Impact effects come at most this often, over all parts.
    static constexpr float kImpactEffectInterval = 0.25f;

    // Rigid-body constraints of a part: z position and x/y rotation frozen.
    static constexpr std::int32_t kConstraints = 56;
    DO2RUR_END

private:
    void PlayImpactSound(ZizavEngine::Collision* collision);
    void StartRollingSound();
    // Counts a break in the saved progress while a level is played, and reports the break
    // achievement of the highest threshold the count has reached.
    static void CountBreak();
    static float lastImpactEffectTime;
    // Lives in the part's own collected object, so the grid's pointers stay valid as long as
    // the machine keeps the part (ContraptionController holds every part it had).
    GridPart m_Record;
    bool m_RecordReady;
};

// The part behaviour of a game object, or null.
BasePart* PartOf(ZizavEngine::GameObject* gameObject);
}
