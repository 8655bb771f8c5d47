#pragma once

#include "Modules/Physics/RaycastHit.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <map>
#include <utility>
#include <vector>

class Collider;
class PhysicMaterial;
class Rigidbody;

// One contact point of a contact record.
struct ContactPointRecord
{
    Collider* colliders[2];
    Vector3f position;
    Vector3f normal; // from side 1 towards side 0
    float separation;
};

// What a collision message carries: both sides of a touching pair. The receiver side tells a
// receiver which side is its own.
struct ContactRecord
{
    uint32_t events = 0; // 4 touch found, 8 touch persists, 16 touch lost
    uint8_t receiverSide = 0;
    Rigidbody* bodies[2] = {nullptr, nullptr};
    Collider* colliders[2] = {nullptr, nullptr};
    Vector3f impulse = Vector3f(0, 0, 0);
    Vector3f relativeVelocity = Vector3f(0, 0, 0); // body 0 minus body 1
    std::vector<ContactPointRecord> points;

    // The other side's collider and body, from the receiver's view.
    Collider* GetOtherCollider() const { return colliders[1 - receiverSide]; }
    Rigidbody* GetOtherRigidbody() const { return bodies[1 - receiverSide]; }
    // Relative velocity and normals as the receiver sees them.
    Vector3f GetRelativeVelocity() const { return receiverSide == 1 ? relativeVelocity : -relativeVelocity; }
    Vector3f GetNormal(size_t point) const { return receiverSide == 0 ? points[point].normal : -points[point].normal; }
};

// A rigid body's entry in the interpolation list.
struct InterpolationRecord
{
    explicit InterpolationRecord(Rigidbody* owner)
        : node(this), body(owner) {}
    ListNode<InterpolationRecord> node;
    Vector3f previousPosition = Vector3f(0, 0, 0);
    Quaternionf previousRotation = Quaternionf::identity();
    Rigidbody* body;
    int32_t reset = 1;
};

// The global manager of 3D physics (slot 9): its settings, the simulation step with pose
// write-back and interpolation, and the contact and trigger reports.
class PhysicsManager : public GlobalGameManager, public physx::PxSimulationEventCallback
{
    DECLARE_OBJECT_CLASS(PhysicsManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kOrderLists = 64;

    PhysicsManager(MemLabelId label, ObjectCreationMode mode);

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    void Reset() override;

    // One simulation step (refused with a warning when not positive or from a callback).
    void Simulate(float step);
    void SyncTransforms();
    void AutoSyncTransforms();
    void ClearTransformChanges();
    // Slot 33: back to the true poses before a frame's fixed steps.
    void ResetInterpolatedPoses();
    // Slot 52: interpolated and extrapolated poses for rendering.
    void InterpolatePoses();

    void AddRigidbodyToOrder(int depth, ListNode<Rigidbody>& node);
    void AddInterpolationRecord(InterpolationRecord& record) { m_Interpolated.push_back(record.node); }
    void SetColliderTransformInterest(Collider& collider, bool add);
    void SetRigidbodyTransformInterest(Rigidbody& body, bool interested);

    // Filtering and reports.
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    static bool IsCollisionIgnored(const physx::PxFilterData& a, const physx::PxFilterData& b);
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    void MoveTriggerPairsToStaySet(Collider& collider);
    void MoveTriggerPairsToStaySet(Rigidbody& body);
    void DropTriggerPairs(Collider& collider);
    void DropTriggerPairs(Rigidbody& body);
    // A collider or body being destroyed leaves the step's queued reports: none of their
    // messages is sent and nothing reads it afterwards.
    void DropPendingReports(const Object& gone);

    // A new scene from the settings (with its controller manager, the materials' and this
    // manager's SDK state) when the current one holds no actors.
    void RecreateSceneIfEmpty();

    // Warnings found while shapes are built, logged at the next step.
    void QueueDiagnostic(const char* message, Object* object, bool warning);
    // The object goes: what it queued is not reported.
    void DropDiagnostics(const Object& object);
    // One queued message of the object is no longer true: it is not reported.
    void DropDiagnostic(const char* message, const Object& object);

    // Settings.
    Vector3f GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    float GetBounceThreshold() const { return m_BounceThreshold; }
    void SetBounceThreshold(float value);
    float GetSleepThreshold() const { return m_SleepThreshold; }
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    void SetDefaultContactOffset(float value);
    int GetDefaultSolverIterations() const { return m_DefaultSolverIterations; }
    int GetDefaultSolverVelocityIterations() const { return m_DefaultSolverVelocityIterations; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    int GetContactsGeneration() const { return m_ContactsGeneration; }
    void SetQueriesHitTriggers(bool value) { m_QueriesHitTriggers = value; }
    void SetQueriesHitBackfaces(bool value) { m_QueriesHitBackfaces = value; }
    bool GetQueriesHitBackfaces() const { return m_QueriesHitBackfaces; }
    bool GetAutoSimulation() const { return m_AutoSimulation; }
    void SetAutoSimulation(bool value) { m_AutoSimulation = value; }
    bool GetAutoSyncTransforms() const { return m_AutoSyncTransforms; }
    void SetAutoSyncTransforms(bool value) { m_AutoSyncTransforms = value; }
    void SetDefaultMaterial(PhysicMaterial* material);
    PhysicMaterial* GetResolvedDefaultMaterial() const { return m_ResolvedDefaultMaterial; }
    void UpdateDefaultMaterial();
    // A material being destroyed stops being the resolved default, which would dangle.
    void ForgetDefaultMaterial(const PhysicMaterial& material);
    bool IsSimulating() const { return m_Simulating; }

    // The scene queries' reusable arrays: touch buffers of one batch of hits, and the result
    // arrays, valid until the next query of the same kind.
    struct SceneQueryBuffers
    {
        static constexpr size_t kBatchSize = 128;
        SceneQueryBuffers();
        dynamic_array<physx::PxSweepHit> sweepHits;
        dynamic_array<physx::PxRaycastHit> raycastHits;
        dynamic_array<physx::PxOverlapHit> overlapHits;
        dynamic_array<Collider*> colliders;
        dynamic_array<RaycastHit> hits;
    };
    SceneQueryBuffers& GetSceneQueryBuffers() { return m_SceneQueryBuffers; }

    // SDK simulation events: queue only.
    void onConstraintBreak(physx::PxConstraintInfo* constraints, physx::PxU32 count) override;
    void onWake(physx::PxActor**, physx::PxU32) override {}
    void onSleep(physx::PxActor**, physx::PxU32) override {}
    void onContact(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs, physx::PxU32 count) override;
    // The body's velocity before the step under way; its current one when it had none then.
    Vector3f StepStartVelocity(const Rigidbody& body) const;
    void onTrigger(physx::PxTriggerPair* pairs, physx::PxU32 count) override;

private:
    struct TriggerEvent
    {
        uint32_t status;
        Collider* trigger;
        Collider* other;
    };
    using ShapePair = std::pair<physx::PxShape*, physx::PxShape*>;
    struct TriggerPair
    {
        bool removed;
        Collider* trigger;
        Collider* other;
    };
    struct TriggerPairSet
    {
        std::map<ShapePair, TriggerPair> pairs;
        std::vector<ShapePair> eraseQueue;
        void Clear()
        {
            pairs.clear();
            eraseQueue.clear();
        }
        void MarkRemoved(const ShapePair& key, TriggerPair& pair)
        {
            pair.removed = true;
            eraseQueue.push_back(key);
        }
    };
    struct Diagnostic
    {
        EngineString message;
        int32_t instanceID;
        bool warning;
    };

    struct ReadSettings
    {
        float sleepThreshold;
        float contactOffset;
        int32_t solverIterations;
        int32_t solverVelocityIterations;
    };
    void StoreReadSettings(const ReadSettings& read);

    void WriteBackPoses();
    void ReportDiagnostics();
    void DispatchReports();
    void DispatchJointBreaks();
    void EraseDroppedTriggerPairs();
    void SendTriggerMessage(Collider& trigger, Collider& other, const struct MessageIdentifier& message);
    bool HandlesTriggerStay(Collider& trigger, Collider& other) const;
    void ClearTriggerPairs();

    // Settings, in serialized order.
    Vector3f m_Gravity;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    float m_BounceThreshold;
    float m_SleepThreshold;
    float m_DefaultContactOffset;
    int32_t m_DefaultSolverIterations;
    int32_t m_DefaultSolverVelocityIterations;
    bool m_QueriesHitBackfaces;
    bool m_QueriesHitTriggers;
    bool m_EnableAdaptiveForce;
    float m_ClothInterCollisionDistance;
    float m_ClothInterCollisionStiffness;
    int32_t m_ContactsGeneration;
    dynamic_array<uint32_t> m_LayerCollisionMatrix;
    bool m_AutoSimulation;
    bool m_AutoSyncTransforms;
    bool m_ClothInterCollisionSettingsToggle;
    int32_t m_ContactPairsMode;
    int32_t m_BroadphaseType;
    AABB m_WorldBounds;
    int32_t m_WorldSubdivisions;

    PhysicMaterial* m_ResolvedDefaultMaterial;
    std::vector<TriggerEvent> m_TriggerEvents;
    std::vector<ContactRecord> m_Contacts;
    // The bodies' velocities before the step under way: a contact reports the velocity the
    // bodies met with, not the one the solver left them.
    // Numbers the steps for the velocities the bodies keep from before each; 0 is never used.
    uint32_t m_StepNumber = 0;
    std::vector<int32_t> m_BrokenJoints;
    TriggerPairSet m_StayPairs;
    TriggerPairSet m_ExitOnlyPairs;
    List<InterpolationRecord> m_Interpolated;
    List<Rigidbody> m_BodyOrder[kOrderLists];
    std::vector<Diagnostic> m_Diagnostics;
    SceneQueryBuffers m_SceneQueryBuffers;
    bool m_InterpolationEnabled;
    bool m_Simulating;
    double m_LastSimulationTime;
    float m_LastStepLength;
};

// The manager in global slot 9, or null.
PhysicsManager* GetPhysicsManagerPtr();
PhysicsManager& GetPhysicsManager();

template<class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(7);
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold");
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        // Read values pass the same checks as set ones; an absent field keeps the current value.
        ReadSettings read {m_SleepThreshold, m_DefaultContactOffset, m_DefaultSolverIterations, m_DefaultSolverVelocityIterations};
        transfer.Transfer(read.sleepThreshold, "m_SleepThreshold");
        transfer.Transfer(read.contactOffset, "m_DefaultContactOffset");
        transfer.Transfer(read.solverIterations, "m_DefaultSolverIterations");
        transfer.Transfer(read.solverVelocityIterations, "m_DefaultSolverVelocityIterations");
        StoreReadSettings(read);
    }
    else
    {
        transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
        transfer.Transfer(m_DefaultContactOffset, "m_DefaultContactOffset");
        transfer.Transfer(m_DefaultSolverIterations, "m_DefaultSolverIterations");
        transfer.Transfer(m_DefaultSolverVelocityIterations, "m_DefaultSolverVelocityIterations");
    }
    transfer.Transfer(m_QueriesHitBackfaces, "m_QueriesHitBackfaces");
    transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Align();
    transfer.Transfer(m_ClothInterCollisionDistance, "m_ClothInterCollisionDistance");
    transfer.Transfer(m_ClothInterCollisionStiffness, "m_ClothInterCollisionStiffness");
    transfer.Transfer(m_ContactsGeneration, "m_ContactsGeneration");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kHideInEditorMetaFlag);
    transfer.Align();
    transfer.Transfer(m_AutoSimulation, "m_AutoSimulation");
    transfer.Transfer(m_AutoSyncTransforms, "m_AutoSyncTransforms");
    transfer.Transfer(m_ClothInterCollisionSettingsToggle, "m_ClothInterCollisionSettingsToggle", kReferenceFieldMetaFlag);
    transfer.Align();
    transfer.Transfer(m_ContactPairsMode, "m_ContactPairsMode");
    transfer.Transfer(m_BroadphaseType, "m_BroadphaseType");
    transfer.Transfer(m_WorldBounds, "m_WorldBounds");
    transfer.Transfer(m_WorldSubdivisions, "m_WorldSubdivisions");
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        // Older settings under their former names and types.
        if (transfer.FileVersionEquals(1))
            transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
        if (transfer.FileVersionEquals(3))
        {
            bool persistentManifold = false;
            transfer.Transfer(persistentManifold, "m_EnablePCM");
            m_ContactsGeneration = persistentManifold ? 1 : 0;
        }
    }
}
