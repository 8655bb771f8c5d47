#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Optional engine modules publish one interface object each through these slots when they
// initialize; the core fetches it through the getter and skips the work when it is null,
// so a module left out of a build costs its callers one null test. Slots are written on
// the main thread during start-up and shut-down only. Each module extends its interface
// with the operations its callers need.

#include "Runtime/Scripting/ScriptingTypes.h"

class AnimatedPropertyEvaluator;
class AnimationClip;
class Animator;
class IAnimationBinding;
struct RuntimeTypeInfo;

class IAnimation
{
public:
    virtual ~IAnimation() {}
    // Per bone path hash its node in the avatar skeleton of an animator whose transforms were
    // optimized away, stopping at the first one missing (-1), which is reported; false then, and
    // for any other animator.
    virtual bool GetSkeletonIndicesFromBoneHashes(const Animator& animator, const uint32_t* hashes, uint32_t count, int16_t* indices) = 0;
    // A module's binding for the properties of one component type under its binding kind; the
    // module keeps the object and frees it at its own clean-up.
    virtual void RegisterIAnimationBinding(const RuntimeTypeInfo* type, int kind, IAnimationBinding* binding) = 0;
    // The clip's float curves bound to the object's fields; null for a null clip.
    virtual AnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(AnimationClip* clip, ScriptingObjectPtr object) = 0;
    // Destroys and frees the evaluator the pointer holds, and clears the pointer.
    virtual void DestroyAnimatedPropertyEvaluator(AnimatedPropertyEvaluator*& evaluator) = 0;
};

class Object;

// A legacy Animation's states for network synchronization, as records in the component's order.
class IAnimationStateNetworkProvider
{
public:
    // 12 bytes: the enabled byte, the weight and the time.
    struct StateRecord
    {
        uint8_t enabled;
        float weight;
        float time;
    };
    static_assert(sizeof(StateRecord) == 12, "a state record is 12 bytes");

    virtual ~IAnimationStateNetworkProvider() {}
    // The animation is the legacy Animation component a network view observes.
    virtual int GetNetworkStateCount(Object& animation) = 0;
    virtual void GetNetworkStates(Object& animation, StateRecord* states, int count) = 0;
    virtual void SetNetworkStates(Object& animation, const StateRecord* states, int count) = 0;
};

class AudioCustomFilter;
class Behaviour;
namespace plat::audiokit
{
class DSP;
}

class IAudio
{
public:
    virtual ~IAudio() {}
    virtual void SetListenerPause(bool) {}
    virtual void SetPlayerPause(bool) {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual uint64_t GetDSPClock() { return 0; }
    virtual int GetOutputSampleRate() { return 0; }
    virtual int GetDSPBufferSize() { return 0; }
    // The video textures of the audio module's registry: application quit, the per-frame
    // update (render frames only), a single-mode scene load, and two further hooks.
    virtual void VideoTexturesOnQuit() {}
    virtual void UpdateVideoTextures() {}
    virtual void VideoTexturesOnSceneLoad() {}
    virtual void VideoTexturesHookA() {}
    virtual void VideoTexturesHookB() {}
    virtual void ApplyManagerSettings(int) {}
    virtual bool IsFormatSupported(const char*) { return false; }
    // Output devices by the driver's 16-byte identifier (null: the default one).
    virtual bool SelectOutputDevice(const uint8_t*) { return false; }
    virtual void SetRequestedOutputDevice(const uint8_t*) {}
    virtual int GetOutputDriverCount() { return 0; }
    virtual bool IsAudioDisabled() { return true; }
    // Script filters: a behaviour whose script reads audio blocks ("OnAudioFilterRead") owns
    // one, which owns a kit DSP unit that hands the blocks to the script.
    virtual AudioCustomFilter* CreateCustomFilter(Behaviour*) { return nullptr; }
    virtual plat::audiokit::DSP* GetOrCreateCustomFilterDSP(AudioCustomFilter*) { return nullptr; }
    virtual plat::audiokit::DSP* GetCustomFilterDSP(AudioCustomFilter*) { return nullptr; }
    virtual void SetDSPBypass(plat::audiokit::DSP*, bool) {}
    virtual void DestroyCustomFilter(AudioCustomFilter*) {}
};

class EngineString;
class LightmapSettings;
class RuntimeScene;

// The realtime GI runtime as the scene loader, the lightmap settings and the renderer material
// animation reach it; main thread only.
class IEnlighten
{
public:
    virtual ~IEnlighten() {}
    virtual bool SetRendererEmissiveColor(int32_t rendererInstanceID, const float colour[4]) = 0;
    virtual bool QueueMaterialUpdate(int32_t instanceID) = 0;
    virtual void OnSceneLoaded(const RuntimeScene* scene, int loadMode) = 0;
    virtual void LoadScene(const RuntimeScene* scene, bool additive, const EngineString& giFolder) = 0;
    virtual bool IntegrateScene(float budgetMs, const RuntimeScene* scene, LightmapSettings* settings, void* unused) = 0;
    virtual void QueueAllMaterialUpdates() = 0;
    virtual void InvalidateEnvironment() = 0;
    virtual void SetSceneLoadPending() = 0;
    // Whether the realtime lightmaps are kept in the shared-exponent format (read linear).
    virtual bool IsRealtimeLightmapFormatRGB9e5() const { return false; }
    virtual void Reserved() {}
};

struct BehaviourListNode;
struct ControlIDList;
namespace plat::do2rur
{
class Class;
class Method;
}

// What script behaviours with "OnGUI" ask of the immediate-mode GUI module.
class IIMGUI
{
public:
    virtual ~IIMGUI() {}
    // The module's value for a script class, kept by the behaviour when it joins the list.
    virtual int32_t GetGUITargetDisplayMask(plat::do2rur::Class* scriptClass) = 0;
    // Links a behaviour's GUI node into the module's list of GUI behaviours.
    virtual void AddGUIObject(BehaviourListNode& node) = 0;
    // Runs "OnGUI" for one behaviour; the module's result.
    virtual int DoOnGUI(int c, ControlIDList& state, int a, int b, plat::do2rur::Method* onGUI, int32_t instanceID) = 0;
};

// The particle module as the cameras see it: they finish its update jobs before they read the
// particle renderers.
class IParticleSystem
{
public:
    virtual ~IParticleSystem() {}
    virtual void CompleteUpdateJobs() = 0;
};

class Collider;
class CapsuleCollider;
class MeshCollider;
class Matrix4x4f;
class Mesh;
class GameObject;
class Rigidbody;
struct MessageData;
namespace System
{
class Object;
}

// What other modules ask of 3D physics.
class IPhysics
{
public:
    // A rigid body's pose and velocities.
    struct RigidbodyState
    {
        float position[3];
        float rotation[4]; // x, y, z, w
        float velocity[3];
        float angularVelocity[3];
    };

    // A collider's shape in world space: kind 0 mesh, 1 box, 2 sphere, 3 capsule; full extents
    // along the description's axes (a capsule's along its Y axis); the mesh of mesh colliders.
    struct ColliderDescription
    {
        Collider* collider;
        int32_t kind;
        float center[3];
        float rotation[4]; // x, y, z, w
        float size[3];
        Mesh* mesh;
    };
    // Hears of each collider an overlap finds.
    class ColliderCollector
    {
    public:
        virtual ~ColliderCollector() {}
        virtual void Collect(Collider& collider) = 0;
    };

    virtual ~IPhysics() {}
    // Hands every collider overlapping the box to the collector.
    virtual void OverlapBoxCollect(const float center[3], const float rotation[4], const float halfExtents[3], int layerMask, int triggerInteraction,
        ColliderCollector& collector) = 0;
    // False for null, for objects that are no colliders and for a mesh collider without a mesh.
    virtual bool DescribeCollider(Object* collider, ColliderDescription& out) = 0;
    // Every collider of the object and below it; inactive objects and disabled colliders only
    // when asked. Unless disabled ones are asked for, the order is not kept.
    virtual void GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool includeDisabled, std::vector<Collider*>& out) = 0;
    // The network state of a rigid body, given as the object a network view observes (a
    // module without physics knows the body only by its class).
    virtual void SetRigidbodyState(Object& body, const RigidbodyState& state) = 0;
    virtual void GetRigidbodyState(Object& body, RigidbodyState& state) = 0;
    virtual void GetAttachedRigidbodyVelocity(Rigidbody& body, float velocity[3]) = 0;
    virtual void GetGravity(float gravity[3]) = 0;
    virtual bool IsKinematic(Rigidbody& body) = 0;
    // For a caller that found the body by its class.
    virtual bool IsKinematicBody(Object&) { return false; }
    virtual void SetCapsuleHeight(CapsuleCollider& collider, float height) = 0;
    // The script "Collision" object of a collision message's record.
    virtual System::Object* ConvertCollision(const MessageData& data) = 0;
    virtual int GetColliderMaterialID(Collider& collider) = 0;
    // The instance ID of the collider's mesh, 0 without one.
    virtual int GetMeshColliderMeshID(MeshCollider& collider) = 0;
    virtual void SyncTransformsIfAuto() = 0;
    virtual bool GetAutoSyncTransforms() = 0;
    virtual void SetAutoSyncTransforms(bool value) = 0;
    // Mesh cooking: an SDK triangle mesh (convex false) or convex mesh, null on failure. The
    // scale kind's bit 2 marks non-uniform scale, bit 4 mirroring; 0 leaves the vertices as
    // they are.
    virtual void* CookMesh(Mesh& mesh, bool convex, int cookingOptions, const Matrix4x4f& transform, int scaleKind, float skinWidth) = 0;
    // The cooked bytes of the mesh, for baking; false (and empty bytes) when cooking fails.
    virtual bool CookMeshToBuffer(Mesh& mesh, bool convex, bool inflate, bool targetPlatform, std::vector<uint8_t>& out) = 0;
    // An SDK mesh from cooked bytes: convex for kind 1, else a triangle mesh; null when the
    // bytes are not a sound cooked mesh.
    virtual void* CreateMeshFromCookedData(int kind, const void* data, size_t size) = 0;
    virtual void ReleaseTriangleMesh(void* mesh) = 0;
    virtual void ReleaseConvexMesh(void* mesh) = 0;
};

// Four particles' swept spheres of one collision query.
struct alignas(16) ParticleCollisionQueryBlock
{
    int32_t index[4];
    float start[3][4];
    float end[3][4];
    float radius[4];
};

// One contact found for a particle.
struct ParticleCollisionRecord
{
    int32_t particle;
    float start[3];
    float motion[3];
    float normal[3];
    float point[3]; // the sphere's centre at contact
    int32_t colliderInstanceID;
    int32_t bodyInstanceID; // the attached rigid body's, else the collider's
};

struct ParticleCollisionOptions
{
    uint32_t collidesWith;
    int32_t maxCollisionShapes;
    float colliderForce;
    bool collidesWithDynamic;
    bool multiplyColliderForceByParticleSize;
    bool multiplyColliderForceByParticleSpeed;
    bool multiplyColliderForceByCollisionAngle;
};

namespace Zizav
{
class Component;
}

// Four particles' motions of one trigger query and their results.
struct alignas(16) ParticleTriggerBlock
{
    int32_t index[4];
    float previous[3][4];
    float current[3][4];
    float radius[4];
    int32_t result[4];
};

// A push particles gave a rigid body, applied on the main thread.
struct ParticleColliderForce
{
    int32_t bodyInstanceID;
    float force[3];
    float point[3];
};

struct Ray;
struct RaycastHit;
struct RaycastHit2D;

// What other modules ask of 2D physics. A rigid body is the object a caller found by its class.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() {}
    // The fixed-step slot's step and the per-frame interpolation.
    virtual void FixedUpdate() {}
    virtual void DynamicUpdate() {}
    // The script "Collision2D" object of a 2D collision message's record; null when none.
    virtual System::Object* ConvertCollision2D(const MessageData& data) = 0;
    // Pushes changed transforms into the world when the automatic sync setting is on.
    virtual void AutoSyncTransforms() {}
    virtual void SetAutoSyncTransforms(bool) {}
    virtual bool GetAutoSyncTransforms() const { return false; }
    // Whether the ray, in the xy plane (z ignored), hits a 2D collider of the layer mask within
    // the distance.
    virtual bool RaycastTest(const Ray&, float, int) const { return false; }
    // The first 2D collider a 3D ray meets through the planes at the colliders' depths, in hit.
    virtual bool GetRayIntersection(const Ray&, float, int, RaycastHit2D&) const { return false; }
    // The game object a 2D hit stands for: its collider's rigid body's, else the collider's own.
    virtual GameObject* GetHitGameObject(const RaycastHit2D&) const { return nullptr; }
    virtual bool IsRigidbodyKinematic(Object&) { return false; }
    virtual void GetRigidbodyVelocity(Object&, float velocity[2]) { velocity[0] = velocity[1] = 0.0f; }
    // As IRaycast's query, against the 2D colliders (z is carried through); nothing while the
    // world is stepping.
    virtual void ParticleCollisionQuery(const float[4], const ParticleCollisionQueryBlock*, size_t, int32_t, const ParticleCollisionOptions&,
        std::vector<ParticleCollisionRecord>&, std::vector<ParticleColliderForce>&, bool&) const
    {
    }
    // Main thread.
    virtual void ApplyColliderForces(std::vector<ParticleColliderForce>& forces) { forces.clear(); }
    // Sets bit 0 of a lane's result when its previous position lies in a shape of one of the
    // colliders or the segment to its current position crosses one; the radius is not used.
    virtual void OverlapParticleBlocks(ParticleTriggerBlock*, size_t, const Zizav::Component* const*, int) const {}
};

class IRaycast
{
public:
    virtual ~IRaycast() {}
    // For each lane below endIndex, at most one record of its sphere swept from start to end
    // against the layers of collidesWith; forces for hit non-kinematic bodies when
    // colliderForce > 0 (forcesDirty then set).
    virtual void CollideParticles(const float dt[4], const ParticleCollisionQueryBlock* blocks, size_t blockCount, int32_t endIndex,
        const ParticleCollisionOptions& options, std::vector<ParticleCollisionRecord>& records, std::vector<ParticleColliderForce>& forces,
        bool& forcesDirty) const = 0;
    // Main thread.
    virtual void AddForcesAtPositions(std::vector<ParticleColliderForce>& forces) = 0;
    // Whether a ray of unit direction hits a collider of the layer mask within the distance;
    // trigger mode as the script queries take it. False without a world.
    virtual bool RaycastTest(const Ray&, float, int, int) const { return false; }
    // A lane's result becomes 1 when its sphere, swept from the previous to the current
    // position, touches one of the colliders, else 0; blocks near none of them keep theirs.
    virtual void TestParticleTriggers(ParticleTriggerBlock* blocks, size_t blockCount, const Zizav::Component* const* colliders, int colliderCount) const = 0;
    // The closest hit of a collider of the layer mask; the output is untouched without one.
    virtual bool Raycast(const Ray& ray, float maxDistance, int layerMask, int triggerInteraction, RaycastHit& hit) const = 0;
    // Appends every hit, in the order the scene reports them.
    virtual void RaycastAll(const Ray& ray, float maxDistance, int layerMask, int triggerInteraction, std::vector<RaycastHit>& hits) const = 0;
    // The game object of the hit collider's attached rigid body, else the collider's; null
    // without a collider.
    virtual GameObject* GetHitGameObject(const RaycastHit& hit) const = 0;
};

namespace TextRendering
{
class ITextRendering
{
public:
    virtual ~ITextRendering() {}
};
}

class IUISystem
{
public:
    virtual ~IUISystem() {}
};

// Modules this system never has: their getters always answer null.
class ITerrainModule
{
public:
    virtual ~ITerrainModule() {}
};

class Camera;

// The stereo module: an active device makes the display's cameras render once per eye, with the
// eye's matrices, between the module's begin and end of that eye.
class IVRModule
{
public:
    virtual ~IVRModule() {}
    virtual bool IsActive() const = 0;
    virtual float GetAspect(const Camera& camera) const = 0;
    virtual void BeginCamera(Camera& camera) = 0;
    // Eye 0 left, 1 right.
    virtual void GetEyeMatrices(const Camera& camera, int eye, Matrix4x4f& view, Matrix4x4f& projection) const = 0;
    // One view and projection whose frustum holds both eyes'.
    virtual void GetCullingMatrices(const Camera& camera, Matrix4x4f& view, Matrix4x4f& projection) const = 0;
    virtual void BeginEye(Camera& camera, int eye, int stereoMode) = 0;
    virtual void EndEye(Camera& camera, int eye) = 0;
    // How the cameras draw both eyes: 0 one render per eye, 1 one pass switching eyes per draw,
    // 2 one pass with each draw instanced for both eyes, 3 multiview.
    virtual int GetStereoMode() const { return 0; }
};

IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* animation);
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider);
IAudio* GetIAudio();
void SetIAudio(IAudio* audio);
IEnlighten* GetIEnlighten();
void SetIEnlighten(IEnlighten* enlighten);
IIMGUI* GetIIMGUI();
void SetIIMGUI(IIMGUI* imgui);
IParticleSystem* GetIParticleSystem();
void SetIParticleSystem(IParticleSystem* particleSystem);
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* physics);
IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* physics2D);
IRaycast* GetIRaycast();
void SetIRaycast(IRaycast* raycast);
TextRendering::ITextRendering* GetITextRendering();
void SetITextRendering(TextRendering::ITextRendering* textRendering);
void SetIUISystem(IUISystem* uiSystem);
ITerrainModule* GetTerrainModule();
IVRModule* GetVRModule();
void SetVRModule(IVRModule* module);
