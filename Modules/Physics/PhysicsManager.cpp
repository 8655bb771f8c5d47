/*
 * Keeps the global physics settings, drives the simulation step and moves poses between transforms
 * and physics actors in both directions. Setters store a value and, for gravity and bounce
 * threshold, pass it straight to the scene, while OnLoaded applies the stored values to whichever
 * scene currently exists. Simulate pushes changed transforms into the actors, runs the step,
 * writes the resulting poses back and then dispatches the reports. Between steps, InterpolatePoses
 * shows smoothed poses on the transforms and ResetInterpolatedPoses puts the actors' real poses
 * back. Writes made by this code are followed by ClearTransformChanges, so that the next
 * SyncTransforms doesn't take them for outside moves.
 */
#include "Modules/Physics/PhysicsManager.h"

#include "Modules/Physics/CharacterControllerSupport.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectLookups.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Misc/LogOnce.h"
#include "Runtime/Modules/ModuleMessages.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(PhysicsManager)
IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

bool RunPhysicsStep(physx::PxScene& scene, float step);

namespace
{
// Resolves a change record to its transform through the hierarchy's table, giving null for a
// record with no hierarchy.
Transform* TransformOf(const TransformRef& ref)
{
    return ref.hierarchy != nullptr ? ref.hierarchy->transforms[ref.index] : nullptr;
}

// Turns a change-system handle into its mask bit, so handle 3 gives 8. A negative handle gives an
// empty mask, which lets callers OR handles together without checking each one. Handles must stay
// below 64.
uint64_t Bit(int system)
{
    return system >= 0 ? 1ull << system : 0;
}

// Does nothing when the transform has no hierarchy or the handle is negative, so callers need no
// checks of their own.
void SetInterest(Transform& transform, int system, bool interested)
{
    TransformHierarchy* hierarchy = transform.GetHierarchyInternal();
    if (hierarchy != nullptr && system >= 0)
        GetTransformChangeDispatch().SetSystemInterested(*hierarchy, transform.GetHierarchyIndexInternal(), system, interested);
}
}

void PhysicsManager::RegisterClass()
{
    // The module's start-up and shut-down functions are passed as this class's initialize and
    // cleanup hooks.
    ObjectClassOptions options;
    options.initializeClass = &InitializePhysicsModule;
    options.cleanupClass = &CleanupPhysicsModule;
    RegisterObjectClass<PhysicsManager>(55, "PhysicsManager", options);
}

// A default sweep or raycast hit: no shape, face index -1, at distance the largest float.
PhysicsManager::SceneQueryBuffers::SceneQueryBuffers()
{
    physx::PxRaycastHit noHit;
    noHit.faceIndex = 0xFFFFFFFFu;
    noHit.distance = 3.4028235e38f;
    sweepHits.resize_initialized(kBatchSize, noHit);
    raycastHits.resize_initialized(kBatchSize, noHit);
    overlapHits.resize_initialized(kBatchSize, physx::PxOverlapHit());
    // These two only reserve room and start empty, unlike the hit arrays above, which hold
    // kBatchSize ready elements from the start.
    colliders.reserve(kBatchSize);
    hits.reserve(kBatchSize);
}

// The starting values repeat those in Reset, so a changed default has to be changed in both
// places.
PhysicsManager::PhysicsManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Gravity(0.0f, -9.81f, 0.0f)
    , m_BounceThreshold(2.0f)
    , m_SleepThreshold(0.005f)
    , m_DefaultContactOffset(0.01f)
    , m_DefaultSolverIterations(6)
    , m_DefaultSolverVelocityIterations(1)
    , m_QueriesHitBackfaces(false)
    , m_QueriesHitTriggers(true)
    , m_EnableAdaptiveForce(false)
    , m_ClothInterCollisionDistance(0.0f)
    , m_ClothInterCollisionStiffness(0.0f)
    , m_ContactsGeneration(1)
    , m_LayerCollisionMatrix(32, 0xFFFFFFFFu, kMemPhysics)
    , m_AutoSimulation(true)
    , m_AutoSyncTransforms(true)
    , m_ClothInterCollisionSettingsToggle(false)
    , m_ContactPairsMode(0)
    , m_BroadphaseType(0)
    , m_WorldBounds(Vector3f(0, 0, 0), Vector3f(250, 250, 250))
    , m_WorldSubdivisions(8)
    , m_ResolvedDefaultMaterial(nullptr)
    , m_InterpolationEnabled(true)
    , m_Simulating(false)
    , m_LastSimulationTime(0.0)
    , m_LastStepLength(0.0f)
{
    if (physx::PxScene* scene = GetPhysicsScene())
    {
        UpdateDefaultMaterial();
        scene->setSimulationEventCallback(nullptr);
        scene->setSimulationEventCallback(this);
    }
}

// Unlinks what other objects have registered here before the base class cleans up.
void PhysicsManager::PreDestroyCleanup()
{
    m_Interpolated.clear();
    for (List<Rigidbody>& list : m_BodyOrder)
        list.clear();
    m_Diagnostics.clear();
    // The callback is removed only if it is still this object. Another manager may have installed
    // itself on the shared scene, and its events must keep flowing.
    if (physx::PxScene* scene = GetPhysicsScene())
        if (scene->getSimulationEventCallback() == this)
            scene->setSimulationEventCallback(nullptr);
    Super::PreDestroyCleanup();
}

void PhysicsManager::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    physx::PxScene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    // PhysX accepts iteration counts from 1 to 255, so a loaded 0 becomes 1 and 300 becomes 255.
    m_DefaultSolverIterations = std::clamp(m_DefaultSolverIterations, 1, 255);
    m_DefaultSolverVelocityIterations = std::clamp(m_DefaultSolverVelocityIterations, 1, 255);
    scene->setGravity(ToPx(m_Gravity));
    scene->setBounceThresholdVelocity(m_BounceThreshold);
    scene->setSimulationEventCallback(this);
    // The SDK's default material is shared, so only the manager in the global slot may write its
    // settings into it.
    if (GetPhysicsManagerPtr() == this)
        UpdateDefaultMaterial();
}

// Restores the stored defaults, provided the SDK exists. Broadphase type, world bounds,
// subdivisions and the interpolation switch keep their values. Gravity and bounce threshold change
// only in the fields here; OnLoaded is what hands them to the scene.
void PhysicsManager::Reset()
{
    Super::Reset();
    if (GetPhysicsSDK() == nullptr)
        return;
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_BounceThreshold = 2.0f;
    m_ClothInterCollisionDistance = 0.0f;
    m_ClothInterCollisionStiffness = 0.0f;
    m_ClothInterCollisionSettingsToggle = false;
    m_LayerCollisionMatrix.clear();
    m_LayerCollisionMatrix.resize(32, 0xFFFFFFFFu);
    m_DefaultSolverIterations = 6;
    m_DefaultSolverVelocityIterations = 1;
    m_SleepThreshold = 0.005f;
    m_DefaultContactOffset = 0.01f;
    m_QueriesHitTriggers = true;
    m_QueriesHitBackfaces = false;
    m_EnableAdaptiveForce = false;
    m_AutoSimulation = true;
    m_AutoSyncTransforms = true;
    m_ContactsGeneration = 1;
    m_ContactPairsMode = 0;
    m_LastSimulationTime = 0.0;
    m_LastStepLength = 0.0f;
    m_DefaultMaterial = PPtr<PhysicMaterial>();
    // Runs after the material reference is emptied, so the SDK default falls back to its built-in
    // friction and restitution.
    UpdateDefaultMaterial();
    ClearTriggerPairs();
}

// The field is set even when there is no scene, and OnLoaded applies it once one exists.
void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    m_Gravity = gravity;
    if (physx::PxScene* scene = GetPhysicsScene())
        scene->setGravity(ToPx(gravity));
}

void PhysicsManager::SetBounceThreshold(float value)
{
    m_BounceThreshold = value;
    if (physx::PxScene* scene = GetPhysicsScene())
        scene->setBounceThresholdVelocity(value);
}

void PhysicsManager::SetDefaultContactOffset(float value)
{
    if (GetPhysicsSDK() == nullptr)
        return;
    // Written as a negated comparison so that NaN is rejected along with zero and negative values;
    // the old offset then stays in force.
    if (!(value > 0.0f))
    {
        LogString("The default contact offset must be greater than zero", 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    m_DefaultContactOffset = value;
}

// Takes over settings that were read from data, applying the same limits as the normal paths.
void PhysicsManager::StoreReadSettings(const ReadSettings& read)
{
    // Goes through the setter only on a real change, so a bad offset is logged and refused there
    // while an equal one costs nothing.
    if (read.contactOffset != m_DefaultContactOffset)
        SetDefaultContactOffset(read.contactOffset);
    if (GetPhysicsSDK() == nullptr)
        return;
    m_SleepThreshold = read.sleepThreshold;
    m_DefaultSolverIterations = std::clamp(read.solverIterations, 1, 255);
    m_DefaultSolverVelocityIterations = std::clamp(read.solverVelocityIterations, 1, 255);
}

void PhysicsManager::SetDefaultMaterial(PhysicMaterial* material)
{
    m_DefaultMaterial = material;
    UpdateDefaultMaterial();
}

// Resolves the material reference into a cached raw pointer and copies the result into the SDK's
// default material. The pointer is refreshed even when the SDK default doesn't exist yet.
void PhysicsManager::UpdateDefaultMaterial()
{
    m_ResolvedDefaultMaterial = m_DefaultMaterial;
    physx::PxMaterial* sdkDefault = GetDefaultSDKMaterial();
    if (sdkDefault == nullptr)
        return;
    if (m_ResolvedDefaultMaterial != nullptr)
    {
        m_ResolvedDefaultMaterial->ApplyToSdkMaterial(sdkDefault);
        return;
    }
    sdkDefault->setDynamicFriction(0.6f);
    sdkDefault->setStaticFriction(0.6f);
    sdkDefault->setRestitution(0.0f);
}

// Drops the cached raw pointer if it refers to this material, so it can't be used after the
// material is gone. The m_DefaultMaterial setting itself is left alone.
void PhysicsManager::ForgetDefaultMaterial(const PhysicMaterial& material)
{
    if (m_ResolvedDefaultMaterial != &material)
        return;
    // As when the setting no longer resolves: the SDK's default goes back to its own values.
    m_ResolvedDefaultMaterial = nullptr;
    if (physx::PxMaterial* sdkDefault = GetDefaultSDKMaterial())
    {
        sdkDefault->setDynamicFriction(0.6f);
        sdkDefault->setStaticFriction(0.6f);
        sdkDefault->setRestitution(0.0f);
    }
}

// Stores a message for the next ReportDiagnostics. The same text for the same object is kept once,
// and the first entry's severity wins. Messages without an object share the id 0.
void PhysicsManager::QueueDiagnostic(const char* message, Object* object, bool warning)
{
    const int32_t id = object != nullptr ? object->GetInstanceID() : 0;
    for (const Diagnostic& queued : m_Diagnostics)
        if (queued.instanceID == id && queued.message == message)
            return;
    // The object is remembered by instance ID and not by pointer, so it may be destroyed before
    // the message is reported.
    m_Diagnostics.push_back({EngineString(message), id, warning});
}

void PhysicsManager::DropDiagnostics(const Object& object)
{
    const int32_t id = object.GetInstanceID();
    std::erase_if(m_Diagnostics, [id](const Diagnostic& queued) { return queued.instanceID == id; });
}

void PhysicsManager::DropDiagnostic(const char* message, const Object& object)
{
    const int32_t id = object.GetInstanceID();
    std::erase_if(m_Diagnostics, [id, message](const Diagnostic& queued) { return queued.instanceID == id && queued.message == message; });
}

void PhysicsManager::ReportDiagnostics()
{
    for (const Diagnostic& diagnostic : m_Diagnostics)
    {
        EngineString text = diagnostic.message;
        // Gives null if the object has gone in the meantime; the message is then logged without a
        // scene path or mesh details.
        Object* object = Object::IDToPointer(diagnostic.instanceID);
        const EngineString path = object != nullptr ? GetSceneHierarchyPathText(object) : EngineString();
        EngineString details = path.empty() ? EngineString() : EngineString("Scene hierarchy path \"") + path + "\"";
        if (object != nullptr && object->Is<MeshCollider>())
            if (Mesh* mesh = static_cast<MeshCollider*>(object)->GetSharedMesh())
            {
                details += EngineString(details.empty() ? "" : ", ") + "Mesh asset path \"\"";
                details += EngineString(" Mesh name \"") + mesh->GetName() + "\"";
            }
        if (!details.empty())
            text += " " + details;
        LogOnce(text.c_str(), diagnostic.warning ? kLogModeWarning : kLogModeError, diagnostic.instanceID);
    }
    m_Diagnostics.clear();
}

// Runs one step of the given length in seconds. The order inside matters: outside moves go in
// first, then the snapshot, the step, the write-back and finally the reports.
void PhysicsManager::Simulate(float step)
{
    // The negated test refuses zero and NaN as well as negative steps.
    if (!(step > 0.0f))
    {
        LogString("Physics.Simulate(...) was called with a negative time. This is not supported therefore the simulation was not run.", 0, __FILE__, __LINE__,
            kLogModeWarning, GetInstanceID());
        return;
    }
    // The flag stays set through the velocity messages and report dispatch, where callbacks can
    // run. A nested call would otherwise step the scene while its lists and reports are being
    // walked.
    if (m_Simulating)
    {
        LogString("Physics.Simulate(...) was called from a physics callback. This is not supported as it can cause many side effects therefore the simulation "
                  "was not run.",
            0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    // Comes before the scene check, so queued messages are reported even when there is no scene to
    // step.
    ReportDiagnostics();
    physx::PxScene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    SyncTransforms();
    physx::PxSimulationStatistics stats;
    scene->getSimulationStatistics(stats);
    // With no bodies at all the step is skipped, and the time and length of the last step stay as
    // they were.
    if (stats.nbStaticBodies == 0 && stats.nbDynamicBodies == 0)
        return;

    // The interpolation snapshot: the poses before this step.
    for (ListNode<InterpolationRecord>* node = m_Interpolated.begin(); node != m_Interpolated.end(); node = node->GetNext())
    {
        InterpolationRecord& record = *node->GetData();
        // Makes the record usable again: InterpolatePoses skips a record whose reset flag is set,
        // because its previous pose wouldn't match the body.
        record.reset = 0;
        if (record.body->GetInterpolation() == 1 && record.body->GetActor() != nullptr)
        {
            const physx::PxTransform pose = record.body->GetActor()->getGlobalPose();
            record.previousPosition = FromPx(pose.p);
            record.previousRotation = FromPx(pose.q);
        }
    }
    m_Simulating = true;
    TimeManager* time = GetTimeManagerPtr();
    m_LastSimulationTime = time != nullptr ? time->GetCurTime() : 0.0;
    m_LastStepLength = step;
    // Skips 0 when the counter wraps, so 0 never labels a real step.
    if (++m_StepNumber == 0)
        m_StepNumber = 1;
    // Saves each moving body's velocity before the solver changes it, tagged with the step number
    // so that a value from an older step can be told apart.
    for (List<Rigidbody>& list : m_BodyOrder)
        for (ListNode<Rigidbody>* node = list.begin(); node != list.end(); node = node->GetNext())
            if (Rigidbody* body = node->GetData(); body->GetActor() != nullptr && !body->GetIsKinematic())
                body->SetStepStartVelocity(m_StepNumber, body->GetVelocity());

    RunPhysicsStep(*scene, step);
    // Blocks until the results are in; the actors' new poses can't be read before this.
    scene->fetchResults(true);

    WriteBackPoses();
    // Must come after the write-back and before the reports. Clearing later would also discard
    // moves made by callbacks, which the next sync has to see.
    ClearTransformChanges();
    DispatchReports();
    EraseDroppedTriggerPairs();
    m_Simulating = false;
}

// Copies poses from actors to transforms, list by list in increasing depth. A parent's move drags
// its children along, so a nested body has to be written after its parent to end at its own world
// pose.
void PhysicsManager::WriteBackPoses()
{
    for (List<Rigidbody>& list : m_BodyOrder)
    {
        for (ListNode<Rigidbody>* node = list.begin(); node != list.end();)
        {
            // Fetched before the body is handled, because the message sent below may run code that
            // takes this body out of the list.
            ListNode<Rigidbody>* next = node->GetNext();
            Rigidbody& body = *node->GetData();
            node = next;
            physx::PxRigidDynamic* actor = body.GetActor();
            if (actor == nullptr || body.GetGameObjectPtr() == nullptr)
                continue;
            if (body.GetKinematicMoved() && body.GetIsKinematic())
            {
                // Moved through its transform: the transform holds the pose, once.
                body.TransformChanged(true);
                body.ClearKinematicMoved();
                continue;
            }
            // A sleeping actor hasn't moved, so its transform is left untouched and no change is
            // raised.
            if (actor->isSleeping())
                continue;
            if (body.GetConstraints() != 0)
                body.UpdateConstraints();
            const physx::PxTransform pose = actor->getGlobalPose();
            GameObject& gameObject = body.GetGameObject();
            gameObject.GetTransform().SetPositionAndRotation(FromPx(pose.p), FromPx(pose.q));
            const int id = kDidVelocityChange.messageID;
            // The range test keeps the shift within the 32-bit mask, and the mask test avoids
            // building a message that no component on the object listens for.
            if (id >= 0 && id < 32 && (gameObject.GetMessageMask() & (1u << id)) != 0)
            {
                Vector3f velocity = FromPx(actor->getLinearVelocity());
                MessageData data;
                data.type = &PlainTypes::Vector3f;
                // Points at a local variable, so the data is valid only while SendMessage runs.
                data.data = reinterpret_cast<intptr_t>(&velocity);
                gameObject.SendMessage(kDidVelocityChange, data);
            }
        }
    }
}

// Pushes transform changes made since the last collection into the physics side. Bodies are
// handled before colliders, each with their own set of change systems.
void PhysicsManager::SyncTransforms()
{
    if (GetPhysicsScene() == nullptr)
        return;
    const PhysicsChangeHandles& handles = GetPhysicsChangeHandles();
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dynamic_array<TransformRef> refs(kMemTempAlloc);
    dynamic_array<uint64_t> masks(kMemTempAlloc);

    const uint64_t bodySystems = Bit(handles.bodyPosition) | Bit(handles.bodyRotation) | Bit(handles.bodyAnimation);
    dispatch.GetChangedTransformsAndMasks(bodySystems, refs, masks);
    for (size_t i = 0; i < refs.size(); ++i)
    {
        Transform* transform = TransformOf(refs[i]);
        Rigidbody* body = transform != nullptr ? transform->GetGameObject().QueryComponent<Rigidbody>() : nullptr;
        if (body == nullptr)
            continue;
        const bool position = (masks[i] & Bit(handles.bodyPosition)) != 0;
        const bool rotation = (masks[i] & Bit(handles.bodyRotation)) != 0;
        const bool animated = (masks[i] & Bit(handles.bodyAnimation)) != 0;
        // Only a kinematic body moved by animation is moved without teleporting; other changes
        // place the body directly. The animation bit alone moves nothing, as a position or
        // rotation bit is needed below.
        const bool teleport = !body->GetIsKinematic() || !animated;
        if (position && rotation)
            body->TransformChanged(teleport);
        else if (position)
            body->SetPositionInternal(transform->GetPosition(), teleport);
        else if (rotation)
            body->SetRotationInternal(transform->GetRotation(), teleport);
    }

    refs.clear();
    masks.clear();
    const uint64_t colliderSystems = Bit(handles.colliderScale) | Bit(handles.colliderPose);
    dispatch.GetChangedTransformsAndMasks(colliderSystems, refs, masks);
    for (size_t i = 0; i < refs.size(); ++i)
    {
        Transform* transform = TransformOf(refs[i]);
        if (transform == nullptr)
            continue;
        GameObject& gameObject = transform->GetGameObject();
        // An object can carry several colliders, and each one must hear of the change.
        for (int c = 0; c < gameObject.GetComponentCount(); ++c)
        {
            Zizav::Component& component = gameObject.GetComponentAtIndex(c);
            if (component.Is<Collider>())
                static_cast<Collider&>(component).OnTransformChanged((masks[i] & Bit(handles.colliderPose)) != 0, (masks[i] & Bit(handles.colliderScale)) != 0, false);
        }
    }
}

void PhysicsManager::AutoSyncTransforms()
{
    if (m_AutoSyncTransforms)
        SyncTransforms();
}

void PhysicsManager::ClearTransformChanges()
{
    const PhysicsChangeHandles& handles = GetPhysicsChangeHandles();
    // Collecting the changes clears them; counting them is enough, no list is wanted.
    GetTransformChangeDispatch().AnyTransformChanged(Bit(handles.colliderScale) | Bit(handles.colliderPose) | Bit(handles.bodyPosition) | Bit(handles.bodyRotation));
}

// Replaces the smoothed poses on the transforms with the bodies' actual ones. Outside moves are
// synced in first, since they would otherwise be overwritten here.
void PhysicsManager::ResetInterpolatedPoses()
{
    if (m_Interpolated.empty())
        return;
    SyncTransforms();
    for (ListNode<InterpolationRecord>* node = m_Interpolated.begin(); node != m_Interpolated.end(); node = node->GetNext())
    {
        Rigidbody& body = *node->GetData()->body;
        if (body.IsSleeping() || body.GetGameObjectPtr() == nullptr)
            continue;
        Vector3f position;
        Quaternionf rotation;
        body.GetPose(position, rotation);
        body.GetGameObject().GetTransform().SetPositionAndRotation(position, rotation);
    }
    ClearTransformChanges();
}

// Sets transforms to a pose between or beyond steps, without touching the actors. Mode 1 blends
// from the snapshot to the current pose, mode 2 extrapolates from the current velocities, and
// other modes are left alone.
void PhysicsManager::InterpolatePoses()
{
    if (!m_InterpolationEnabled || m_Interpolated.empty())
        return;
    SyncTransforms();
    TimeManager* time = GetTimeManagerPtr();
    const double elapsed = time != nullptr ? time->GetCurTime() - m_LastSimulationTime : 0.0;
    // Fraction of the last step that has passed. With a step of 0.02 and 0.005 elapsed, t is 0.25,
    // so mode 1 shows three quarters of the old pose and one quarter of the new. Before the first
    // step the length is 0 and t is 1, the current pose.
    const float t = m_LastStepLength > 0.0f ? std::clamp(static_cast<float>(elapsed / m_LastStepLength), 0.0f, 1.0f) : 1.0f;
    // Parents before children.
    std::vector<std::pair<int, InterpolationRecord*>> records;
    for (ListNode<InterpolationRecord>* node = m_Interpolated.begin(); node != m_Interpolated.end(); node = node->GetNext())
    {
        InterpolationRecord* record = node->GetData();
        if (record->body->GetGameObjectPtr() != nullptr)
            records.emplace_back(record->body->GetGameObject().GetTransform().GetHierarchyDepth(), record);
    }
    // Setting a parent moves its children, so going by depth lets each nested body have the last
    // word on its own pose.
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, record] : records)
    {
        Rigidbody& body = *record->body;
        if (record->reset != 0 || body.IsSleeping())
            continue;
        Vector3f position;
        Quaternionf rotation;
        body.GetPose(position, rotation);
        if (body.GetInterpolation() == 1)
        {
            position = record->previousPosition * (1.0f - t) + position * t;
            Quaternionf blended;
            QuaternionSlerp(blended, record->previousRotation, rotation, t);
            rotation = blended;
        }
        else if (body.GetInterpolation() == 2)
        {
            // Uses the unclamped elapsed time, so the prediction keeps running past one step
            // length.
            const float dt = static_cast<float>(elapsed);
            position = position + body.GetVelocity() * dt;
            const Vector3f w = body.GetAngularVelocity();
            const float length = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
            // A near-zero spin has no usable axis, and dividing by its length would blow up.
            if (length > 0.00001f)
            {
                const float half = length * dt * 0.5f;
                const float s = std::sin(half) / length;
                // Axis-angle to quaternion: w / length is the axis and half is half the turned
                // angle. For w = (0, 2, 0) and dt = 0.01, half is 0.01 and the delta is about (0,
                // 0.01, 0, 0.99995).
                Quaternionf delta(w.x * s, w.y * s, w.z * s, std::cos(half));
                const float deltaLength = Magnitude(delta);
                delta = deltaLength < 0.00001f ? Quaternionf::identity() : delta / deltaLength;
                // The delta goes on the left because the angular velocity is given in world space.
                rotation = delta * rotation;
            }
        }
        else
            continue;
        body.GetGameObject().GetTransform().SetPositionAndRotation(position, rotation);
    }
    ClearTransformChanges();
}

// Files a body under its depth for the parent-first walks. Depths 0 to 62 have a list each, deeper
// ones share list 63 and lose their mutual order, and negative depths go to list 0.
void PhysicsManager::AddRigidbodyToOrder(int depth, ListNode<Rigidbody>& node)
{
    if (depth > 62)
    {
        LogString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange", 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        depth = 63;
    }
    m_BodyOrder[std::max(depth, 0)].push_back(node);
}

// When removing, the collider must no longer report itself as registered; otherwise it is counted
// below and the interest stays on.
void PhysicsManager::SetColliderTransformInterest(Collider& collider, bool add)
{
    GameObject* gameObject = collider.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    Transform& transform = gameObject->GetTransform();
    const PhysicsChangeHandles& handles = GetPhysicsChangeHandles();
    // Several colliders of one object share the transform's interest.
    int count = 0;
    for (int c = 0; c < gameObject->GetComponentCount(); ++c)
    {
        Zizav::Component& component = gameObject->GetComponentAtIndex(c);
        if (component.Is<Collider>() && static_cast<Collider&>(component).IsRegistered())
            ++count;
    }
    // Interest ends only when no registered collider is left on the object. Removing one of two
    // colliders leaves a count of 1, so the other still receives changes.
    const bool interested = add || count > 0;
    SetInterest(transform, handles.colliderScale, interested);
    SetInterest(transform, handles.colliderPose, interested);
    TransformHierarchy* hierarchy = transform.GetHierarchyInternal();
    if (hierarchy != nullptr && handles.colliderHierarchy >= 0)
        GetTransformHierarchyChangeDispatch().SetSystemInterested(*hierarchy, transform.GetHierarchyIndexInternal(), handles.colliderHierarchy, interested);
}

void PhysicsManager::SetRigidbodyTransformInterest(Rigidbody& body, bool interested)
{
    GameObject* gameObject = body.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    const PhysicsChangeHandles& handles = GetPhysicsChangeHandles();
    Transform& transform = gameObject->GetTransform();
    SetInterest(transform, handles.bodyPosition, interested);
    SetInterest(transform, handles.bodyRotation, interested);
    SetInterest(transform, handles.bodyAnimation, interested);
}

PhysicsManager* GetPhysicsManagerPtr()
{
    return static_cast<PhysicsManager*>(GetGlobalManager(kPhysicsManagerSlot));
}

// Dereferences without a check, so it is for callers that know the manager exists; others use the
// pointer form.
PhysicsManager& GetPhysicsManager()
{
    return *GetPhysicsManagerPtr();
}

// Rebuilds the scene so that settings fixed at creation, such as the broadphase type and world
// bounds, take effect. It goes ahead only if the scene holds no static or dynamic actors, as those
// would be lost with it.
void PhysicsManager::RecreateSceneIfEmpty()
{
    physx::PxScene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    ClearTriggerPairs();
    scene->fetchResults(true);
    if (scene->getNbActors(physx::PxActorTypeSelectionFlag::eRIGID_STATIC | physx::PxActorTypeSelectionFlag::eRIGID_DYNAMIC) != 0)
        return;
    dynamic_array<Object*> materials(kMemTempAlloc);
    // The list is collected once and used twice: the materials give up their SDK objects before
    // the scene is released and are loaded again after the new one stands.
    Object::FindObjectsOfType(TypeOf<PhysicMaterial>(), materials);
    for (Object* material : materials)
        static_cast<PhysicMaterial*>(material)->ReleaseSdkMaterial();
    scene->setSimulationEventCallback(nullptr);
    ReleasePhysicsScene();
    CreatePhysicsScene(m_EnableAdaptiveForce, m_ContactsGeneration == 1 ? 1 : 0, m_BroadphaseType, m_ContactPairsMode, m_WorldBounds, m_WorldSubdivisions);
    RecreateControllerManager();
    // Creation may fail, so the new scene is looked up again; the old pointer is no longer valid
    // after the release.
    if (physx::PxScene* created = GetPhysicsScene())
        created->setSimulationEventCallback(this);
    for (Object* material : materials)
        material->OnLoaded(0);
    // Gives the new scene the stored gravity and bounce threshold, which it doesn't inherit from
    // the old one.
    OnLoaded(0);
}
