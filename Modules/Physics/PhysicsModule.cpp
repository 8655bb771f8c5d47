/*
 * Brings the PhysX SDK up and down for the engine, and owns the one foundation, physics object,
 * scene and default material that the accessors here hand out. Start-up creates them in that order
 * and hooks three functions into the player loop; clean-up unhooks those first, then releases what
 * depends on the SDK before the SDK itself. During play the loop functions pass control to the
 * physics manager, while RunPhysicsStep advances a given scene and blocks until the step ends. The
 * scene and its transform change handles are made and dropped as a pair, so CreatePhysicsScene and
 * ReleasePhysicsScene must alternate.
 */
#include "Modules/Physics/PhysicsModule.h"

#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Physics/PhysXRaycast.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsBindings.h"
#include "Modules/Physics/CharacterControllerSupport.h"
#include "Modules/Physics/JointBindings.h"
#include "Modules/Physics/MeshCooking.h"
#include "Modules/Physics/PhysicsComponentBindings.h"
#include "Modules/Physics/PhysicsShapeBindings.h"
#include "Modules/Physics/PhysicsModuleInterface.h"
#include "Modules/Physics/ScriptCollision.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"

#include <atomic>
#include <cstdio>
#include <thread>

namespace
{
// Routes the SDK's reports to the engine's log.
class ErrorStream : public physx::PxErrorCallback
{
public:
    void reportError(int code, const char* message, const char* file, int line) override
    {
        // These two codes are masked out again by setErrorLevel at start-up; this test also covers
        // anything reported before that mask is set.
        if (code == physx::PxErrorCode::eDEBUG_WARNING || code == physx::PxErrorCode::ePERF_WARNING)
            return;
        char text[10240];
        // snprintf cuts off what doesn't fit: the prefix takes 16 characters and the terminator
        // one, leaving 10223 for the message.
        snprintf(text, sizeof(text), "[Physics.PhysX] %s", message);
        if (code == physx::PxErrorCode::eDEBUG_INFO)
            LogString(text, 0, file, line, kLogModeLog);
        // Every code other than the two warnings and eDEBUG_INFO ends up here as an error.
        LogString(text, 0, file, line, kLogModeError);
    }
};

class NovodexAllocator : public physx::PxAllocatorCallback
{
public:
    void* allocate(size_t size, const char*, const char* file, int line) override
    {
        // PhysX requires 16-byte aligned memory from its allocator. The label must match the one
        // used in deallocate.
        return MemAlloc(size, 16, kMemPhysics, 0, file, line);
    }
    void deallocate(void* pointer) override { MemFree(pointer, kMemPhysics); }
};

// The scene steps synchronously, so a submitted task runs at once.
class PhysxJobDispatcher : public physx::PxCpuDispatcher
{
public:
    void submitTask(physx::PxBaseTask& task) override
    {
        task.run();
        // Releasing after the run lets go of the task's continuation. If that was its last
        // reference, the continuation is submitted and runs nested inside this call, on the same
        // thread.
        task.release();
    }
    physx::PxU32 getWorkerCount() const override { return 1; }
};

// Marks the end of a simulation step; the SDK may run it on a worker.
class CompletionTask : public physx::PxLightCpuTask
{
public:
    // One reference of the step's own, no continuation, unfinished.
    void Initialize(physx::PxScene& scene)
    {
        // Sets the reference count back to one, which is why the task must be initialized again
        // before each step. That reference keeps it from running until RunPhysicsStep gives it up.
        setContinuation(*scene.getTaskManager(), nullptr);
        m_Scene = &scene;
        m_Done = false;
    }
    void run() override { m_Done = true; }
    const char* getName() const override { return "Completion Task"; }
    // The waiting thread runs the engine's jobs until the step is done.
    void Wait()
    {
        while (!m_Done)
        {
            // Helping with queued jobs avoids a stall when the step depends on one of them. With
            // no queue or no job ready, the thread gives up its time slice instead of spinning
            // hard.
            JobQueue* queue = GetJobQueue();
            if (queue == nullptr || !queue->ExecuteOneJob())
                std::this_thread::yield();
        }
    }
    bool IsDone() const { return m_Done; }

private:
    physx::PxScene* m_Scene = nullptr;
    // Atomic because the thread that runs the task may differ from the one polling in Wait.
    std::atomic<bool> m_Done = false;
};

// The foundation keeps references to the error stream and the allocator, so both must outlive it;
// static storage ensures that.
ErrorStream s_ErrorStream;
NovodexAllocator s_Allocator;
PhysxJobDispatcher s_Dispatcher;
CompletionTask s_CompletionTask;
physx::PxFoundation* s_Foundation = nullptr;
physx::PxPhysics* s_Physics = nullptr;
physx::PxScene* s_Scene = nullptr;
physx::PxMaterial* s_DefaultMaterial = nullptr;
PhysicsChangeHandles s_Handles;

// A collider whose parents changed may now belong to another rigid body.
void OnColliderHierarchyChanged(const TransformRef* transforms, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // A TransformRef is a hierarchy plus an index into its transform array; an entry without a
        // hierarchy yields null and is skipped below.
        Transform* transform = transforms[i].hierarchy != nullptr ? transforms[i].hierarchy->transforms[transforms[i].index] : nullptr;
        if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
            continue;
        GameObject& gameObject = transform->GetGameObject();
        // One game object can carry several colliders, so the loop goes on after the first match.
        for (int c = 0; c < gameObject.GetComponentCount(); ++c)
        {
            Zizav::Component& component = gameObject.GetComponentAtIndex(c);
            if (component.Is<Collider>())
                static_cast<Collider&>(component).OnRigidbodyHierarchyChanged();
        }
    }
}

PhysicsManager* ActivePhysicsManager()
{
    return GetPhysicsManagerPtr();
}
}

// Returned by reference. The handles are valid only between CreatePhysicsScene and
// ReleasePhysicsScene.
PhysicsChangeHandles& GetPhysicsChangeHandles()
{
    return s_Handles;
}

physx::PxPhysics* GetPhysicsSDK()
{
    return s_Physics;
}

// Null before the first scene is created and after ReleasePhysicsScene. The pointer changes when
// the scene is recreated, so callers shouldn't hold on to it.
physx::PxScene* GetPhysicsScene()
{
    return s_Scene;
}

physx::PxMaterial* GetDefaultSDKMaterial()
{
    return s_DefaultMaterial;
}

// Uses the single shared completion task, so steps can't overlap or nest. It only waits for the
// simulation; PhysX still needs fetchResults on the scene before the new state is readable or
// another step starts.
bool RunPhysicsStep(physx::PxScene& scene, float step)
{
    s_CompletionTask.Initialize(scene);
    // Null and zero mean no scratch memory is supplied. The final true lets the scene start and
    // stop its own task manager for this step.
    scene.simulate(step, &s_CompletionTask, nullptr, 0, true);
    // The step lets go of its own reference; the task runs once the scene is done with it too.
    s_CompletionTask.removeReference();
    s_CompletionTask.Wait();
    return s_CompletionTask.IsDone();
}

// Does nothing without the SDK object. Otherwise it also registers six change handles, overwriting
// the stored ones, so an earlier scene must be released first.
void CreatePhysicsScene(bool adaptiveForce, int contactsGeneration, int broadphaseType, int contactPairsMode, const AABB& worldBounds, int subdivisions)
{
    if (s_Physics == nullptr)
        return;
    physx::PxSceneDesc desc(s_Physics->getTolerancesScale());
    desc.gravity = physx::PxVec3(0.0f, -9.81f, 0.0f);
    // PhysX rejects a scene description that lacks a filter shader or a CPU dispatcher.
    desc.filterShader = &PhysicsFilterShader;
    desc.cpuDispatcher = &s_Dispatcher;
    physx::PxU32 flags = physx::PxSceneFlag::eENABLE_CCD;
    if (adaptiveForce)
        flags |= physx::PxSceneFlag::eADAPTIVE_FORCE;
    // contactPairsMode is a bit mask: 1 adds kinematic-kinematic pairs, 2 adds kinematic-static
    // pairs, 3 adds both and 0 neither.
    if (contactPairsMode & 1)
        flags |= physx::PxSceneFlag::eENABLE_KINEMATIC_PAIRS;
    if (contactPairsMode & 2)
        flags |= physx::PxSceneFlag::eENABLE_KINEMATIC_STATIC_PAIRS;
    if (contactsGeneration == 1)
        flags |= physx::PxSceneFlag::eENABLE_PCM;
    desc.flags = physx::PxSceneFlags(flags);
    desc.broadPhaseType = broadphaseType == 1 ? physx::PxBroadPhaseType::eMBP : physx::PxBroadPhaseType::eSAP;
    s_Scene = s_Physics->createScene(desc);
    // Only the MBP broad phase works with regions; for sweep and prune the world bounds and
    // subdivisions go unused.
    if (broadphaseType == 1 && subdivisions > 0)
    {
        const Vector3f low = worldBounds.GetMin();
        const Vector3f high = worldBounds.GetMax();
        const physx::PxBounds3 world {physx::PxVec3(low.x, low.y, low.z), physx::PxVec3(high.x, high.y, high.z)};
        // The grid splits the two horizontal axes, the last argument below naming Y as up. With 4
        // subdivisions that makes 4 * 4 = 16 regions, each spanning the full height.
        const physx::PxU32 count = static_cast<physx::PxU32>(subdivisions) * static_cast<physx::PxU32>(subdivisions);
        dynamic_array<physx::PxBounds3> regions(count, kMemTempAlloc);
        physx::PxBroadPhaseExt::createRegionsFromWorldBounds(regions.data(), world, static_cast<physx::PxU32>(subdivisions), 1);
        for (const physx::PxBounds3& bounds : regions)
            s_Scene->addBroadPhaseRegion(physx::PxBroadPhaseRegion {bounds, nullptr}, false);
    }
    s_Scene->setGravity(physx::PxVec3(0.0f, -9.81f, 0.0f));

    // The default material outlives ReleasePhysicsScene. A later scene resets its values in place,
    // so pointers already handed out stay valid and no second material is made.
    if (s_DefaultMaterial != nullptr)
    {
        s_DefaultMaterial->setStaticFriction(1.0f);
        s_DefaultMaterial->setDynamicFriction(1.0f);
        s_DefaultMaterial->setRestitution(0.01f);
    }
    else
        s_DefaultMaterial = s_Physics->createMaterial(1.0f, 1.0f, 0.01f);

    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    // Each handle watches its own set of bits, so a pure rotation matches colliderPose and
    // bodyRotation but neither colliderScale nor bodyPosition.
    s_Handles.colliderScale = dispatch.RegisterSystem("gColliderChangeHandle_S", TransformChangeDispatch::kScaleBit);
    s_Handles.colliderPose = dispatch.RegisterSystem("gColliderChangeHandle_TR", TransformChangeDispatch::kPositionBit | TransformChangeDispatch::kRotationBit);
    s_Handles.bodyPosition = dispatch.RegisterSystem("gBodyChangeHandleT", TransformChangeDispatch::kPositionBit);
    s_Handles.bodyRotation = dispatch.RegisterSystem("gBodyChangeHandleR", TransformChangeDispatch::kRotationBit);
    s_Handles.bodyAnimation = dispatch.RegisterSystem("gBodyPhysicsAnimationHandle", TransformChangeDispatch::kAnimatedBit);
    s_Handles.colliderHierarchy = GetTransformHierarchyChangeDispatch().RegisterSystem("gColliderHierarchyChangeHandle",
        TransformHierarchyChangeDispatch::kInterestedInParentHierarchy, &OnColliderHierarchyChanged);
}

// Drops the change handles as well as the scene, but keeps the SDK object and the default material
// for the next scene.
void ReleasePhysicsScene()
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dispatch.UnregisterSystem(s_Handles.colliderScale);
    dispatch.UnregisterSystem(s_Handles.colliderPose);
    dispatch.UnregisterSystem(s_Handles.bodyPosition);
    dispatch.UnregisterSystem(s_Handles.bodyRotation);
    dispatch.UnregisterSystem(s_Handles.bodyAnimation);
    GetTransformHierarchyChangeDispatch().UnregisterSystem(s_Handles.colliderHierarchy);
    if (s_Scene != nullptr)
        s_Scene->release();
    s_Scene = nullptr;
}

// The callback's argument is ignored. Whether the scene really is empty is left to the manager.
void RecreatePhysicsSceneIfEmpty(int32_t)
{
    if (PhysicsManager* manager = ActivePhysicsManager(); manager != nullptr && s_Physics != nullptr)
        manager->RecreateSceneIfEmpty();
}

void InitializePhysicsModule()
{
    // The old names are lookup keys and must keep their exact spelling, "Treshold" included.
    RegisterRenamedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    RegisterRenamedField("PhysicsManager", "m_SolverIterationCount", "m_DefaultSolverIterations");
    RegisterRenamedField("PhysicsManager", "m_SolverVelocityIterationCount", "m_DefaultSolverVelocityIterations");
    // Two old names lead to the same current field.
    RegisterRenamedField("PhysicsManager", "m_SolverVelocityIterations", "m_DefaultSolverVelocityIterations");
    CreatePhysXRaycast();
    SetCollisionScriptConverter(&ConvertCollisionMessage);
    RegisterPhysicsInternalCalls();
    RegisterPhysicsShapeInternalCalls();
    RegisterJointInternalCalls();
    RegisterPhysicsComponentInternalCalls();
    RegisterPhysicsModuleInterface();

    s_Foundation = physx::PxCreateFoundation(physx::PX_PHYSICS_VERSION, s_Allocator, s_ErrorStream);
    if (s_Foundation == nullptr)
        LogString("Couldn't load physics", 0, __FILE__, __LINE__, kLogModeError);
    else
    {
        // Error codes are bit flags, so the inverted mask lets everything through except these two
        // warnings.
        s_Foundation->setErrorLevel(~static_cast<physx::PxU32>(physx::PxErrorCode::eDEBUG_WARNING | physx::PxErrorCode::ePERF_WARNING));
        s_Physics = physx::PxCreateBasePhysics(physx::PX_PHYSICS_VERSION, *s_Foundation, physx::PxTolerancesScale(), false, nullptr);
        if (s_Physics == nullptr)
            LogString("Couldn't load physics", 0, __FILE__, __LINE__, kLogModeError);
        else if (!physx::PxInitExtensions(*s_Physics))
            LogString("PxInitExtensions failed!", 0, __FILE__, __LINE__, kLogModeError);
    }
    // Cooking gets the same length scale as the SDK object, so both judge mesh sizes alike.
    if (s_Physics != nullptr)
        CreateMeshCooking(s_Physics->getTolerancesScale().length);
    // Start-up scene: PCM contacts, no kinematic pairs, and sweep and prune, which is why empty
    // bounds are acceptable here.
    CreatePhysicsScene(false, 1, 0, 0, AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), 1);
    CreateControllerManager();
    RegisterSceneUnloadedCallback(&RecreatePhysicsSceneIfEmpty);

    // CleanupPhysicsModule clears these same three slots; keep the indices in step.
    gPlayerLoopCallbacks.entries[33] = &PhysicsFixedStepPreparation;
    gPlayerLoopCallbacks.entries[45] = &PhysicsFixedUpdate;
    gPlayerLoopCallbacks.entries[52] = &PhysicsUpdateInterpolation;
}

void CleanupPhysicsModule()
{
    // The loop entries go first so that no frame can call into physics while it is being torn
    // down.
    gPlayerLoopCallbacks.entries[33] = nullptr;
    gPlayerLoopCallbacks.entries[45] = nullptr;
    gPlayerLoopCallbacks.entries[52] = nullptr;
    DestroyPhysXRaycast();
    UnregisterSceneUnloadedCallback(&RecreatePhysicsSceneIfEmpty);
    ReleaseMeshCooking();
    SetCollisionScriptConverter(nullptr);
    UnregisterPhysicsModuleInterface();
    // Without the SDK object no scene was created and no handles were registered, so at most the
    // foundation remains to be released.
    if (s_Physics == nullptr)
    {
        if (s_Foundation != nullptr)
            s_Foundation->release();
        s_Foundation = nullptr;
        return;
    }
    ReleaseControllerManager();
    ReleaseAllPhysicMaterials();
    // Detaches the event receiver so the scene can't report to it while being released.
    if (s_Scene != nullptr)
        s_Scene->setSimulationEventCallback(nullptr);
    ReleasePhysicsScene();
    // The extensions must be closed while the SDK object still exists.
    physx::PxCloseExtensions();
    if (s_DefaultMaterial != nullptr)
        s_DefaultMaterial->release();
    s_DefaultMaterial = nullptr;
    s_Physics->release();
    s_Physics = nullptr;
    // The foundation goes last, because PhysX requires the objects built on it to be released
    // before it.
    s_Foundation->release();
    s_Foundation = nullptr;
}

void PhysicsFixedStepPreparation()
{
    PhysicsManager* manager = ActivePhysicsManager();
    TimeManager* time = GetTimeManagerPtr();
    // Frames without a due fixed step leave the interpolated poses alone.
    if (manager == nullptr || time == nullptr || !time->IsFixedStepDue() || !IsPlaying())
        return;
    manager->ResetInterpolatedPoses();
}

void PhysicsFixedUpdate()
{
    PhysicsManager* manager = ActivePhysicsManager();
    if (manager == nullptr)
        return;
    // Outside play mode transform changes still reach physics, but time doesn't advance.
    if (!IsPlaying())
    {
        manager->SyncTransforms();
        return;
    }
    // With auto simulation off, no step is taken here.
    if (manager->GetAutoSimulation())
        manager->Simulate(GetTimeManager().GetFixedDeltaTime());
}

void PhysicsUpdateInterpolation()
{
    PhysicsManager* manager = ActivePhysicsManager();
    // Unlike the fixed-step functions, this doesn't depend on a step being due or on auto
    // simulation.
    if (manager != nullptr && IsPlaying())
        manager->InterpolatePoses();
}
