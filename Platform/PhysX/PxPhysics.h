#pragma once

// Our stand-in for the physics SDK: the names, fields, flag values and callbacks the engine
// uses. Every value is stored as set and read back unchanged; the backend mirrors what it
// needs into the simulation library, which no caller sees. See CONTRACT.md.

#include "Platform/PhysX/PxMath.h"

#include <atomic>
#include <cstddef>
#include <vector>

namespace physx
{
class PxRigidActor;
class PxScene;
class PxShape;
struct SceneBackend;
struct ActorBackend;
struct ShapeBackend;

constexpr PxU32 PX_PHYSICS_VERSION = 0x03030300;

template<class Enum, class Storage>
struct PxFlags
{
    Storage bits = 0;
    PxFlags() = default;
    PxFlags(Enum e)
        : bits(static_cast<Storage>(e)) {}
    explicit PxFlags(Storage b)
        : bits(b) {}
    bool isSet(Enum e) const { return (bits & static_cast<Storage>(e)) == static_cast<Storage>(e); }
    PxFlags operator|(PxFlags o) const { return PxFlags(static_cast<Storage>(bits | o.bits)); }
    PxFlags& operator|=(PxFlags o)
    {
        bits = static_cast<Storage>(bits | o.bits);
        return *this;
    }
    operator Storage() const { return bits; }
};

struct PxShapeFlag
{
    enum Enum : PxU8
    {
        eSIMULATION_SHAPE = 1,
        eSCENE_QUERY_SHAPE = 2,
        eTRIGGER_SHAPE = 4,
        eVISUALIZATION = 8
    };
};
using PxShapeFlags = PxFlags<PxShapeFlag::Enum, PxU8>;

struct PxGeometryType
{
    enum Enum
    {
        eSPHERE = 0,
        ePLANE = 1,
        eCAPSULE = 2,
        eBOX = 3,
        eCONVEXMESH = 4,
        eTRIANGLEMESH = 5,
        eHEIGHTFIELD = 6,
        eINVALID = -1
    };
};

struct PxGeometry
{
    PxGeometryType::Enum getType() const { return m_Type; }

protected:
    explicit PxGeometry(PxGeometryType::Enum type)
        : m_Type(type) {}
    PxGeometryType::Enum m_Type;
};

struct PxBoxGeometry : PxGeometry
{
    PxBoxGeometry()
        : PxGeometry(PxGeometryType::eBOX) {}
    explicit PxBoxGeometry(const PxVec3& h)
        : PxGeometry(PxGeometryType::eBOX), halfExtents(h) {}
    PxVec3 halfExtents;
};

struct PxSphereGeometry : PxGeometry
{
    PxSphereGeometry()
        : PxGeometry(PxGeometryType::eSPHERE) {}
    explicit PxSphereGeometry(float r)
        : PxGeometry(PxGeometryType::eSPHERE), radius(r) {}
    float radius = 0.0f;
};

// Along the local X axis: a cylinder of length 2 x halfHeight capped by two half spheres.
struct PxCapsuleGeometry : PxGeometry
{
    PxCapsuleGeometry()
        : PxGeometry(PxGeometryType::eCAPSULE) {}
    PxCapsuleGeometry(float r, float hh)
        : PxGeometry(PxGeometryType::eCAPSULE), radius(r), halfHeight(hh) {}
    float radius = 0.0f;
    float halfHeight = 0.0f;
};

class PxConvexMesh;
class PxTriangleMesh;

// A mesh geometry's scale, about axes turned by the rotation.
struct PxMeshScale
{
    PxMeshScale() = default;
    explicit PxMeshScale(const PxVec3& s)
        : scale(s) {}
    PxVec3 scale = PxVec3(1.0f);
    PxQuat rotation;
};

struct PxConvexMeshGeometry : PxGeometry
{
    PxConvexMeshGeometry()
        : PxGeometry(PxGeometryType::eCONVEXMESH) {}
    PxConvexMeshGeometry(PxConvexMesh* mesh, const PxMeshScale& s = PxMeshScale())
        : PxGeometry(PxGeometryType::eCONVEXMESH), scale(s), convexMesh(mesh) {}
    PxMeshScale scale;
    PxConvexMesh* convexMesh = nullptr;
};

// Only for static and kinematic actors.
struct PxTriangleMeshGeometry : PxGeometry
{
    PxTriangleMeshGeometry()
        : PxGeometry(PxGeometryType::eTRIANGLEMESH) {}
    PxTriangleMeshGeometry(PxTriangleMesh* mesh, const PxMeshScale& s = PxMeshScale())
        : PxGeometry(PxGeometryType::eTRIANGLEMESH), scale(s), triangleMesh(mesh) {}
    PxMeshScale scale;
    PxTriangleMesh* triangleMesh = nullptr;
};

// Any of the geometries, by value.
class PxGeometryHolder
{
public:
    PxGeometryHolder() = default;
    explicit PxGeometryHolder(const PxGeometry& geometry) { storeAny(geometry); }
    void storeAny(const PxGeometry& geometry);
    PxGeometryType::Enum getType() const { return m_Type; }
    const PxGeometry& any() const;
    const PxBoxGeometry& box() const { return m_Box; }
    const PxSphereGeometry& sphere() const { return m_Sphere; }
    const PxCapsuleGeometry& capsule() const { return m_Capsule; }
    const PxConvexMeshGeometry& convexMesh() const { return m_ConvexMesh; }
    const PxTriangleMeshGeometry& triangleMesh() const { return m_TriangleMesh; }

private:
    PxGeometryType::Enum m_Type = PxGeometryType::eINVALID;
    PxBoxGeometry m_Box;
    PxSphereGeometry m_Sphere;
    PxCapsuleGeometry m_Capsule;
    PxConvexMeshGeometry m_ConvexMesh;
    PxTriangleMeshGeometry m_TriangleMesh;
};

struct PxFilterData
{
    PxU32 word0 = 0, word1 = 0, word2 = 0, word3 = 0;
    PxFilterData() = default;
    PxFilterData(PxU32 w0, PxU32 w1, PxU32 w2, PxU32 w3)
        : word0(w0), word1(w1), word2(w2), word3(w3) {}
    bool operator==(const PxFilterData& o) const { return word0 == o.word0 && word1 == o.word1 && word2 == o.word2 && word3 == o.word3; }
};

struct PxCombineMode
{
    enum Enum
    {
        eAVERAGE = 0,
        eMIN = 1,
        eMULTIPLY = 2,
        eMAX = 3
    };
};

class PxMaterial
{
public:
    void release();
    void setStaticFriction(float v) { m_StaticFriction = v; }
    void setDynamicFriction(float v) { m_DynamicFriction = v; }
    void setRestitution(float v) { m_Restitution = v; }
    void setFrictionCombineMode(PxCombineMode::Enum m) { m_FrictionCombine = m; }
    void setRestitutionCombineMode(PxCombineMode::Enum m) { m_RestitutionCombine = m; }
    float getStaticFriction() const { return m_StaticFriction; }
    float getDynamicFriction() const { return m_DynamicFriction; }
    float getRestitution() const { return m_Restitution; }
    PxCombineMode::Enum getFrictionCombineMode() const { return m_FrictionCombine; }
    PxCombineMode::Enum getRestitutionCombineMode() const { return m_RestitutionCombine; }

    void* userData = nullptr;

private:
    friend class PxPhysics;
    friend class PxShape;
    friend class PxRigidActor;
    friend struct ActorBackend;
    friend struct SceneBackend;
    PxMaterial() = default;
    void retain() { ++m_References; }
    void releaseReference();
    int m_References = 1;
    float m_StaticFriction = 0.0f;
    float m_DynamicFriction = 0.0f;
    float m_Restitution = 0.0f;
    PxCombineMode::Enum m_FrictionCombine = PxCombineMode::eAVERAGE;
    PxCombineMode::Enum m_RestitutionCombine = PxCombineMode::eAVERAGE;
    class PxPhysics* m_Physics = nullptr;
};

class PxShape
{
public:
    PxGeometryType::Enum getGeometryType() const { return m_Geometry.getType(); }
    const PxGeometryHolder& getGeometry() const { return m_Geometry; }
    bool getBoxGeometry(PxBoxGeometry& out) const;
    bool getSphereGeometry(PxSphereGeometry& out) const;
    bool getCapsuleGeometry(PxCapsuleGeometry& out) const;
    bool getConvexMeshGeometry(PxConvexMeshGeometry& out) const;
    bool getTriangleMeshGeometry(PxTriangleMeshGeometry& out) const;
    void setGeometry(const PxGeometry& geometry);

    // Relative to the actor's frame.
    PxTransform getLocalPose() const { return m_LocalPose; }
    void setLocalPose(const PxTransform& pose);

    PxFilterData getSimulationFilterData() const { return m_SimulationFilter; }
    // Also makes the scene filter this shape's pairs again at the next step.
    void setSimulationFilterData(const PxFilterData& data);
    PxFilterData getQueryFilterData() const { return m_QueryFilter; }
    void setQueryFilterData(const PxFilterData& data) { m_QueryFilter = data; }

    PxShapeFlags getFlags() const { return m_Flags; }
    void setFlags(PxShapeFlags flags);
    void setFlag(PxShapeFlag::Enum flag, bool value);

    float getContactOffset() const { return m_ContactOffset; }
    void setContactOffset(float v);
    float getRestOffset() const { return m_RestOffset; }
    void setRestOffset(float v) { m_RestOffset = v; }

    void setMaterials(PxMaterial* const* materials, PxU16 count);
    PxMaterial* getMaterial() const { return m_Material; }

    PxRigidActor* getActor() const { return m_Actor; }

    void* userData = nullptr;

private:
    friend class PxRigidActor;
    friend class PxRigidDynamic;
    friend class PxScene;
    friend struct SceneBackend;
    friend struct ActorBackend;
    PxShape() = default;

    PxGeometryHolder m_Geometry;
    PxTransform m_LocalPose;
    PxFilterData m_SimulationFilter;
    PxFilterData m_QueryFilter;
    PxShapeFlags m_Flags;
    float m_ContactOffset = 0.02f;
    float m_RestOffset = 0.0f;
    PxMaterial* m_Material = nullptr;
    PxRigidActor* m_Actor = nullptr;
    struct ShapeBackend* m_Backend = nullptr;
};

struct PxActorType
{
    enum Enum
    {
        eRIGID_STATIC = 0,
        eRIGID_DYNAMIC = 1
    };
};

struct PxActorFlag
{
    enum Enum : PxU8
    {
        eVISUALIZATION = 1,
        eDISABLE_GRAVITY = 2,
        eSEND_SLEEP_NOTIFIES = 4,
        eDISABLE_SIMULATION = 8
    };
};
using PxActorFlags = PxFlags<PxActorFlag::Enum, PxU8>;

struct PxRigidBodyFlag
{
    enum Enum : PxU8
    {
        eKINEMATIC = 1,
        eUSE_KINEMATIC_TARGET_FOR_SCENE_QUERIES = 2,
        eENABLE_CCD = 4
    };
};
using PxRigidBodyFlags = PxFlags<PxRigidBodyFlag::Enum, PxU8>;

struct PxForceMode
{
    enum Enum
    {
        eFORCE = 0,
        eIMPULSE = 1,
        eVELOCITY_CHANGE = 2,
        eACCELERATION = 3
    };
};

class PxRigidActor
{
public:
    virtual ~PxRigidActor();
    // Removes the actor from its scene and frees it with its shapes.
    void release();
    PxActorType::Enum getType() const { return m_Type; }
    PxScene* getScene() const { return m_Scene; }

    // The actor's frame (for a dynamic actor not its centre of mass: see getCMassLocalPose).
    PxTransform getGlobalPose() const;
    void setGlobalPose(const PxTransform& pose, bool autowake = true);

    PxShape* createShape(const PxGeometry& geometry, PxMaterial& material, PxShapeFlags flags);
    // Frees the shape; its lost contacts are reported at the next step.
    void detachShape(PxShape& shape, bool wakeOnLostTouch = true);
    PxU32 getNbShapes() const { return static_cast<PxU32>(m_Shapes.size()); }
    PxU32 getShapes(PxShape** buffer, PxU32 size, PxU32 start = 0) const;

    PxActorFlags getActorFlags() const { return m_ActorFlags; }
    void setActorFlag(PxActorFlag::Enum flag, bool value);

    void* userData = nullptr;

protected:
    friend class PxScene;
    friend class PxShape;
    friend class PxJoint;
    friend struct SceneBackend;
    friend struct ActorBackend;
    friend struct JointBackend;
    explicit PxRigidActor(PxActorType::Enum type, class PxPhysics& physics, const PxTransform& pose);

    PxActorType::Enum m_Type;
    class PxPhysics* m_Physics;
    PxScene* m_Scene = nullptr;
    std::vector<PxShape*> m_Shapes;
    PxActorFlags m_ActorFlags;
    PxTransform m_Pose;
    ActorBackend* m_Backend;
};

class PxRigidStatic : public PxRigidActor
{
private:
    friend class PxPhysics;
    PxRigidStatic(PxPhysics& physics, const PxTransform& pose)
        : PxRigidActor(PxActorType::eRIGID_STATIC, physics, pose) {}
};

class PxRigidDynamic : public PxRigidActor
{
public:
    PxTransform getCMassLocalPose() const { return m_CMassLocalPose; }
    // Keeps the actor's frame where it is; the centre of mass moves.
    void setCMassLocalPose(const PxTransform& pose);
    float getMass() const { return m_Mass; }
    void setMass(float mass);
    PxVec3 getMassSpaceInertiaTensor() const { return m_Inertia; }
    void setMassSpaceInertiaTensor(const PxVec3& inertia);

    float getLinearDamping() const { return m_LinearDamping; }
    void setLinearDamping(float v);
    float getAngularDamping() const { return m_AngularDamping; }
    void setAngularDamping(float v);
    float getMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    void setMaxAngularVelocity(float v) { m_MaxAngularVelocity = v; }
    float getMaxDepenetrationVelocity() const { return m_MaxDepenetrationVelocity; }
    void setMaxDepenetrationVelocity(float v) { m_MaxDepenetrationVelocity = v; }

    // Of the centre of mass, in world space.
    PxVec3 getLinearVelocity() const;
    void setLinearVelocity(const PxVec3& v, bool autowake = true);
    PxVec3 getAngularVelocity() const;
    void setAngularVelocity(const PxVec3& v, bool autowake = true);
    void addForce(const PxVec3& force, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true);
    void addTorque(const PxVec3& torque, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true);
    void clearForce();
    void clearTorque();

    PxRigidBodyFlags getRigidBodyFlags() const { return m_BodyFlags; }
    void setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value);
    // A kinematic actor reaches the pose at the end of the next step, pushing what it meets.
    void setKinematicTarget(const PxTransform& pose);
    bool getKinematicTarget(PxTransform& target) const;

    bool isSleeping() const;
    void wakeUp();
    void putToSleep();
    float getSleepThreshold() const { return m_SleepThreshold; }
    void setSleepThreshold(float v);
    float getWakeCounter() const { return m_WakeCounter; }
    void setWakeCounter(float v);
    void setSolverIterationCounts(PxU32 position, PxU32 velocity = 1);
    void getSolverIterationCounts(PxU32& position, PxU32& velocity) const;

private:
    friend class PxPhysics;
    friend class PxRigidActor;
    friend class PxJoint;
    friend struct SceneBackend;
    friend struct ActorBackend;
    friend struct JointBackend;
    PxRigidDynamic(PxPhysics& physics, const PxTransform& pose);

    PxTransform m_CMassLocalPose;
    float m_Mass = 1.0f;
    PxVec3 m_Inertia = PxVec3(1.0f);
    float m_LinearDamping = 0.0f;
    float m_AngularDamping = 0.05f;
    float m_MaxAngularVelocity = 7.0f;
    float m_MaxDepenetrationVelocity = 3.4028235e38f;
    PxRigidBodyFlags m_BodyFlags;
    bool m_HasKinematicTarget = false;
    PxTransform m_KinematicTarget;
    float m_SleepThreshold = 0.005f;
    float m_WakeCounter = 0.4f;
    PxU32 m_PositionIterations = 4;
    PxU32 m_VelocityIterations = 1;
};

// Mass helpers over the actor's solid shapes.
namespace PxRigidBodyExt
{
// Sets the mass and computes centre of mass (unless given) and inertia from the shapes that
// simulate; false when there are none.
bool setMassAndUpdateInertia(PxRigidDynamic& body, float mass, const PxVec3* massLocalPose = nullptr, bool includeNonSimShapes = false);
void addForceAtPos(PxRigidDynamic& body, const PxVec3& force, const PxVec3& position, PxForceMode::Enum mode = PxForceMode::eFORCE, bool wakeup = true);
// A force given in the body's frame at a position of the body's frame.
void addLocalForceAtLocalPos(PxRigidDynamic& body, const PxVec3& force, const PxVec3& position, PxForceMode::Enum mode = PxForceMode::eFORCE, bool wakeup = true);
PxVec3 getVelocityAtPos(const PxRigidDynamic& body, const PxVec3& position);
}

namespace PxGeometryQuery
{
PxBounds3 getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, float inflation = 1.01f);
}

// Simulation filtering.
struct PxPairFlag
{
    enum Enum : PxU16
    {
        eSOLVE_CONTACT = 1,
        eMODIFY_CONTACTS = 2,
        eNOTIFY_TOUCH_FOUND = 4,
        eNOTIFY_TOUCH_PERSISTS = 8,
        eNOTIFY_TOUCH_LOST = 16,
        eNOTIFY_CONTACT_POINTS = 0x200,
        eDETECT_DISCRETE_CONTACT = 0x400,
        eDETECT_CCD_CONTACT = 0x800,
    };
};
using PxPairFlags = PxFlags<PxPairFlag::Enum, PxU16>;

struct PxFilterFlag
{
    enum Enum : PxU16
    {
        eKILL = 1,
        eSUPPRESS = 2,
        eCALLBACK = 4,
        eDEFAULT = 0
    };
};
using PxFilterFlags = PxFlags<PxFilterFlag::Enum, PxU16>;

// Bits of the object attributes handed to the filter shader.
struct PxFilterObjectFlag
{
    enum Enum : PxU32
    {
        eKINEMATIC = 0x10,
        eTRIGGER = 0x20
    };
};
struct PxFilterObjectType
{
    enum Enum : PxU32
    {
        eRIGID_STATIC = 0,
        eRIGID_DYNAMIC = 1
    };
};
using PxFilterObjectAttributes = PxU32;

using PxSimulationFilterShader = PxFilterFlags (*)(PxFilterObjectAttributes attributes0, PxFilterData filterData0,
    PxFilterObjectAttributes attributes1, PxFilterData filterData1, PxPairFlags& pairFlags, const void* constantBlock, PxU32 constantBlockSize);

// Simulation events.
struct PxContactPairPoint
{
    PxVec3 position;
    float separation = 0.0f;
    PxVec3 normal; // from shape 1 towards shape 0
    PxU32 internalFaceIndex0 = 0;
    PxVec3 impulse;
    PxU32 internalFaceIndex1 = 0;
};

struct PxContactPairFlag
{
    enum Enum : PxU16
    {
        eREMOVED_SHAPE_0 = 1,
        eREMOVED_SHAPE_1 = 2,
        eACTOR_PAIR_HAS_FIRST_TOUCH = 4,
        eACTOR_PAIR_LOST_TOUCH = 8,
        eINTERNAL_HAS_IMPULSES = 0x20
    };
};

struct PxContactPair
{
    PxShape* shapes[2] = {nullptr, nullptr};
    PxU16 contactCount = 0;
    PxU16 flags = 0;
    PxU16 events = 0; // PxPairFlag touch bits
    // Copies up to size points; answers the number copied.
    PxU32 extractContacts(PxContactPairPoint* buffer, PxU32 size) const;

    const PxContactPairPoint* points = nullptr;
};

struct PxContactPairHeaderFlag
{
    enum Enum : PxU16
    {
        eREMOVED_ACTOR_0 = 1,
        eREMOVED_ACTOR_1 = 2
    };
};

struct PxContactPairHeader
{
    PxRigidActor* actors[2] = {nullptr, nullptr};
    PxU16 flags = 0;
};

struct PxTriggerPairFlag
{
    enum Enum : PxU8
    {
        eREMOVED_SHAPE_TRIGGER = 1,
        eREMOVED_SHAPE_OTHER = 2
    };
};

struct PxTriggerPair
{
    PxShape* triggerShape = nullptr;
    PxRigidActor* triggerActor = nullptr;
    PxShape* otherShape = nullptr;
    PxRigidActor* otherActor = nullptr;
    PxPairFlag::Enum status = PxPairFlag::eNOTIFY_TOUCH_FOUND;
    PxU8 flags = 0;
};

struct PxConstraintInfo
{
    void* constraint = nullptr;
    void* externalReference = nullptr;
    PxU32 type = 0;
};

class PxActor;
class PxSimulationEventCallback
{
public:
    virtual void onConstraintBreak(PxConstraintInfo* constraints, PxU32 count) = 0;
    virtual void onWake(PxActor** actors, PxU32 count) = 0;
    virtual void onSleep(PxActor** actors, PxU32 count) = 0;
    virtual void onContact(const PxContactPairHeader& header, const PxContactPair* pairs, PxU32 count) = 0;
    virtual void onTrigger(PxTriggerPair* pairs, PxU32 count) = 0;
    virtual ~PxSimulationEventCallback() = default;
};

// Tasks: the scene runs its step synchronously, then lets go of its continuation. A task that
// counts no references runs (then is released) as soon as it is let go of.
class PxBaseTask
{
public:
    virtual ~PxBaseTask() = default;
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    virtual void addReference() {}
    virtual void removeReference()
    {
        run();
        release();
    }
    virtual PxI32 getReference() const { return 1; }
    virtual void release() {}
};

class PxCpuDispatcher
{
public:
    virtual void submitTask(PxBaseTask& task) = 0;
    virtual PxU32 getWorkerCount() const = 0;
    virtual ~PxCpuDispatcher() = default;
};

class PxLightCpuTask;

// Counts the references of light tasks; a task whose count reaches zero goes to the dispatcher
// (run and released on the spot without one).
class PxTaskManager
{
public:
    explicit PxTaskManager(PxCpuDispatcher* dispatcher = nullptr)
        : m_Dispatcher(dispatcher) {}
    PxCpuDispatcher* getCpuDispatcher() const { return m_Dispatcher; }
    void addReference(PxLightCpuTask& task);
    void decrReference(PxLightCpuTask& task);
    PxI32 getReference(const PxLightCpuTask& task) const;

private:
    PxCpuDispatcher* m_Dispatcher;
};

// A task run once its last reference goes; releasing it lets go of its continuation.
class PxLightCpuTask : public PxBaseTask
{
public:
    PxLightCpuTask() = default;
    // The task no longer belongs to a task manager.
    ~PxLightCpuTask() override { mTm = nullptr; }
    // One reference for the caller; the continuation, when given, is held until this task is
    // released.
    void setContinuation(PxTaskManager& tm, PxBaseTask* continuation)
    {
        mTm = &tm;
        mRefCount.store(1);
        mCont = continuation;
        if (mCont != nullptr)
            mCont->addReference();
    }
    PxBaseTask* getContinuation() const { return mCont; }
    PxTaskManager* getTaskManager() const { return mTm; }
    void addReference() override
    {
        if (mTm != nullptr)
            mTm->addReference(*this);
    }
    void removeReference() override
    {
        if (mTm != nullptr)
            mTm->decrReference(*this);
    }
    PxI32 getReference() const override { return mRefCount.load(); }
    void release() override
    {
        if (mCont != nullptr)
            mCont->removeReference();
    }

protected:
    PxI16 mEventID = -1;
    PxU16 mProfileStat = 0;
    PxTaskManager* mTm = nullptr;
    PxBaseTask* mCont = nullptr;
    std::atomic<PxI32> mRefCount {0};

    friend class PxTaskManager;
};

inline void PxTaskManager::addReference(PxLightCpuTask& task)
{
    task.mRefCount.fetch_add(1);
}

inline void PxTaskManager::decrReference(PxLightCpuTask& task)
{
    if (task.mRefCount.fetch_sub(1) != 1)
        return;
    if (m_Dispatcher != nullptr)
        m_Dispatcher->submitTask(task);
    else
    {
        task.run();
        task.release();
    }
}

inline PxI32 PxTaskManager::getReference(const PxLightCpuTask& task) const
{
    return task.mRefCount.load();
}

// Scene queries.
struct PxHitFlag
{
    enum Enum : PxU16
    {
        ePOSITION = 1,
        eDISTANCE = 2,
        eNORMAL = 4,
        eDEFAULT = 7,
        eUV = 8,
        eMESH_MULTIPLE = 0x20,
        eMESH_BOTH_SIDES = 0x80
    };
};
using PxHitFlags = PxFlags<PxHitFlag::Enum, PxU16>;

struct PxQueryHitType
{
    enum Enum
    {
        eNONE = 0,
        eTOUCH = 1,
        eBLOCK = 2
    };
};

struct PxQueryFlag
{
    enum Enum : PxU16
    {
        eSTATIC = 1,
        eDYNAMIC = 2,
        ePREFILTER = 4,
        ePOSTFILTER = 8,
        eANY_HIT = 0x10,
        eNO_BLOCK = 0x20
    };
};
using PxQueryFlags = PxFlags<PxQueryFlag::Enum, PxU16>;

struct PxQueryFilterData
{
    PxFilterData data;
    PxQueryFlags flags = PxQueryFlags(static_cast<PxU16>(PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC));
};

struct PxOverlapHit
{
    PxShape* shape = nullptr;
    PxRigidActor* actor = nullptr;
};
// What a post-filter is shown: a raycast or sweep hit is a PxRaycastHit.
using PxQueryHit = PxOverlapHit;

class PxQueryFilterCallback
{
public:
    virtual PxQueryHitType::Enum preFilter(const PxFilterData& filterData, const PxShape* shape, const PxRigidActor* actor, PxHitFlags& queryFlags) = 0;
    // Called with ePOSTFILTER for each hit the pre-filter kept; its answer replaces the hit's
    // type (eNONE drops the hit, and a farther one may then be the nearest).
    virtual PxQueryHitType::Enum postFilter(const PxFilterData& filterData, const PxQueryHit& hit) = 0;
    virtual ~PxQueryFilterCallback() = default;
};

struct PxRaycastHit : PxOverlapHit
{
    PxVec3 position;
    PxVec3 normal;
    float distance = 0.0f;
    PxU32 faceIndex = 0;
    // Barycentric coordinates on a mesh triangle of a raycast asking for them: the hit is
    // (1 - u - v) times its first corner plus u times the second plus v times the third.
    float u = 0.0f;
    float v = 0.0f;
};

using PxSweepHit = PxRaycastHit;

// A block (the nearest blocking hit) and the touching hits nearer than it, reported in batches
// of the touch buffer's size: each time the buffer is full, and once more at the end of the
// query when it holds touches.
template<class Hit>
struct PxHitCallback
{
    PxHitCallback(Hit* touchBuffer, PxU32 touchCount)
        : touches(touchBuffer), maxNbTouches(touchCount) {}
    virtual ~PxHitCallback() = default;
    // True to go on with an emptied buffer; false ends the query, keeping the buffer's touches.
    virtual bool processTouches(const Hit* buffer, PxU32 nbHits) = 0;
    virtual void finalizeQuery() {}

    Hit block;
    bool hasBlock = false;
    Hit* touches;
    PxU32 maxNbTouches;
    PxU32 nbTouches = 0;
};

// Keeps the first touch buffer's worth of touches.
template<class Hit>
struct PxHitBuffer : PxHitCallback<Hit>
{
    PxHitBuffer(Hit* touchBuffer = nullptr, PxU32 touchCount = 0)
        : PxHitCallback<Hit>(touchBuffer, touchCount) {}
    bool processTouches(const Hit*, PxU32) override { return false; }
};
using PxRaycastCallback = PxHitCallback<PxRaycastHit>;
using PxSweepCallback = PxHitCallback<PxSweepHit>;
using PxOverlapCallback = PxHitCallback<PxOverlapHit>;
using PxRaycastBuffer = PxHitBuffer<PxRaycastHit>;
using PxSweepBuffer = PxHitBuffer<PxSweepHit>;
using PxOverlapBuffer = PxHitBuffer<PxOverlapHit>;

struct PxSceneFlag
{
    enum Enum : PxU32
    {
        eENABLE_CCD = 0x4,
        eADAPTIVE_FORCE = 0x10,
        eENABLE_KINEMATIC_STATIC_PAIRS = 0x20,
        eENABLE_KINEMATIC_PAIRS = 0x40,
        eENABLE_PCM = 0x200,
    };
};
using PxSceneFlags = PxFlags<PxSceneFlag::Enum, PxU32>;

struct PxBroadPhaseType
{
    enum Enum
    {
        eSAP = 0,
        eMBP = 1
    };
};

struct PxTolerancesScale
{
    float length = 1.0f;
    float mass = 1000.0f;
    float speed = 10.0f;
};

struct PxSceneDesc
{
    explicit PxSceneDesc(const PxTolerancesScale& scale)
        : tolerancesScale(scale) {}
    PxTolerancesScale tolerancesScale;
    PxVec3 gravity;
    PxSimulationFilterShader filterShader = nullptr;
    PxSimulationEventCallback* simulationEventCallback = nullptr;
    PxCpuDispatcher* cpuDispatcher = nullptr;
    PxSceneFlags flags;
    PxBroadPhaseType::Enum broadPhaseType = PxBroadPhaseType::eSAP;
    float bounceThresholdVelocity = 2.0f;
};

// An area of the multi-box-pruning broad phase.
struct PxBroadPhaseRegion
{
    PxBounds3 bounds;
    void* userData = nullptr;
};

struct PxBroadPhaseRegionInfo
{
    PxBroadPhaseRegion region;
    PxU32 nbStaticObjects = 0;
    PxU32 nbDynamicObjects = 0;
    bool active = true;
    bool overlap = false;
};

struct PxBroadPhaseExt
{
    // Splits the box into nbSubdiv x nbSubdiv regions across the two axes other than upAxis
    // (each region spans the whole box along upAxis); returns the number written.
    static PxU32 createRegionsFromWorldBounds(PxBounds3* regions, const PxBounds3& globalBounds, PxU32 nbSubdiv, PxU32 upAxis = 1);
};

struct PxActorTypeSelectionFlag
{
    enum Enum : PxU16
    {
        eRIGID_STATIC = 1,
        eRIGID_DYNAMIC = 2
    };
};

struct PxSimulationStatistics
{
    PxU32 nbStaticBodies = 0;
    PxU32 nbDynamicBodies = 0;
};

class PxScene
{
public:
    ~PxScene();
    void release();

    PxVec3 getGravity() const { return m_Gravity; }
    void setGravity(const PxVec3& gravity);
    float getBounceThresholdVelocity() const { return m_BounceThreshold; }
    void setBounceThresholdVelocity(float v);
    PxSceneFlags getFlags() const { return m_Flags; }
    PxBroadPhaseType::Enum getBroadPhaseType() const { return m_BroadPhaseType; }
    // Regions are kept as added (a sweep-and-prune scene refuses them with 0xFFFFFFFF); the
    // broad phase itself stays Bullet's dynamic tree.
    PxU32 addBroadPhaseRegion(const PxBroadPhaseRegion& region, bool populateRegion = false);
    PxU32 getNbBroadPhaseRegions() const { return static_cast<PxU32>(m_Regions.size()); }
    PxU32 getBroadPhaseRegions(PxBroadPhaseRegionInfo* userBuffer, PxU32 bufferSize, PxU32 startIndex = 0) const;
    PxSimulationFilterShader getFilterShader() const { return m_FilterShader; }

    void addActor(PxRigidActor& actor);
    void removeActor(PxRigidActor& actor, bool wakeOnLostTouch = true);
    PxU32 getNbActors(PxU16 selection) const;
    void getSimulationStatistics(PxSimulationStatistics& stats) const;

    void setSimulationEventCallback(PxSimulationEventCallback* callback) { m_EventCallback = callback; }
    PxSimulationEventCallback* getSimulationEventCallback() const { return m_EventCallback; }
    // Counts the references of the scene's light tasks; hands finished ones to the scene's
    // dispatcher.
    PxTaskManager* getTaskManager() { return &m_TaskManager; }

    // Holds a reference of the completion task while it runs the whole step, then lets go of
    // it (a task counting no other reference then runs and is released).
    void simulate(float elapsedTime, PxBaseTask* completionTask = nullptr, void* scratch = nullptr, PxU32 scratchSize = 0, bool controlSimulation = true);
    // Delivers the step's events to the callback; false when no step is pending.
    bool fetchResults(bool block = true);

    bool raycast(const PxVec3& origin, const PxVec3& unitDir, float distance, PxRaycastCallback& hits, PxHitFlags hitFlags = PxHitFlags(PxHitFlag::eDEFAULT),
        const PxQueryFilterData& filterData = PxQueryFilterData(), PxQueryFilterCallback* filterCall = nullptr) const;
    bool sweep(const PxGeometry& geometry, const PxTransform& pose, const PxVec3& unitDir, float distance, PxSweepCallback& hits,
        PxHitFlags hitFlags = PxHitFlags(PxHitFlag::eDEFAULT), const PxQueryFilterData& filterData = PxQueryFilterData(), PxQueryFilterCallback* filterCall = nullptr) const;
    bool overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hits, const PxQueryFilterData& filterData = PxQueryFilterData(),
        PxQueryFilterCallback* filterCall = nullptr) const;

    void* userData = nullptr;

private:
    friend class PxPhysics;
    friend class PxRigidActor;
    friend class PxRigidDynamic;
    friend class PxShape;
    friend class PxJoint;
    friend struct ActorBackend;
    friend struct SceneBackend;
    explicit PxScene(const PxSceneDesc& desc);

    PxVec3 m_Gravity;
    float m_BounceThreshold;
    PxSceneFlags m_Flags;
    PxSimulationFilterShader m_FilterShader;
    PxSimulationEventCallback* m_EventCallback;
    PxCpuDispatcher* m_Dispatcher;
    PxTaskManager m_TaskManager;
    PxBroadPhaseType::Enum m_BroadPhaseType;
    std::vector<PxRigidActor*> m_Actors;
    std::vector<PxBroadPhaseRegion> m_Regions;
    SceneBackend* m_Backend;
};

class PxErrorCallback
{
public:
    virtual void reportError(int code, const char* message, const char* file, int line) = 0;
    virtual ~PxErrorCallback() = default;
};

class PxAllocatorCallback
{
public:
    virtual void* allocate(size_t size, const char* typeName, const char* file, int line) = 0;
    virtual void deallocate(void* pointer) = 0;
    virtual ~PxAllocatorCallback() = default;
};

struct PxErrorCode
{
    enum Enum
    {
        eNO_ERROR = 0,
        eDEBUG_INFO = 1,
        eDEBUG_WARNING = 2,
        eINVALID_PARAMETER = 4,
        eINVALID_OPERATION = 8,
        eOUT_OF_MEMORY = 16,
        eINTERNAL_ERROR = 32,
        eABORT = 64,
        ePERF_WARNING = 128
    };
};

class PxFoundation
{
public:
    void release();
    PxErrorCallback& getErrorCallback() const { return *m_Error; }
    PxAllocatorCallback& getAllocatorCallback() const { return *m_Allocator; }
    void setErrorLevel(PxU32 mask) { m_ErrorLevel = mask; }
    PxU32 getErrorLevel() const { return m_ErrorLevel; }
    // Reports through the error callback when the code is in the error level.
    void error(PxErrorCode::Enum code, const char* message, const char* file, int line) const;

private:
    friend PxFoundation* PxCreateFoundation(PxU32, PxAllocatorCallback&, PxErrorCallback&);
    PxFoundation(PxAllocatorCallback& allocator, PxErrorCallback& error)
        : m_Allocator(&allocator), m_Error(&error) {}
    PxAllocatorCallback* m_Allocator;
    PxErrorCallback* m_Error;
    PxU32 m_ErrorLevel = 0xFFFFFFFFu;
};

class PxPhysics
{
public:
    // Actors that outlive it keep it until they are released.
    void release();
    const PxTolerancesScale& getTolerancesScale() const { return m_Scale; }
    PxFoundation& getFoundation() const { return *m_Foundation; }
    PxScene* createScene(const PxSceneDesc& desc);
    PxRigidStatic* createRigidStatic(const PxTransform& pose);
    PxRigidDynamic* createRigidDynamic(const PxTransform& pose);
    PxMaterial* createMaterial(float staticFriction, float dynamicFriction, float restitution);
    PxU32 getNbMaterials() const { return static_cast<PxU32>(m_Materials.size()); }
    PxU32 getMaterials(PxMaterial** buffer, PxU32 size, PxU32 start = 0) const;
    PxU32 getNbShapes() const { return m_ShapeCount; }

private:
    friend PxPhysics* PxCreateBasePhysics(PxU32, PxFoundation&, const PxTolerancesScale&, bool, void*);
    friend class PxMaterial;
    friend class PxRigidActor;
    PxPhysics(PxFoundation& foundation, const PxTolerancesScale& scale)
        : m_Foundation(&foundation), m_Scale(scale) {}
    PxFoundation* m_Foundation;
    PxTolerancesScale m_Scale;
    std::vector<PxMaterial*> m_Materials;
    PxU32 m_ShapeCount = 0;
    // Released while actors lived on: freed with the last of them.
    PxU32 m_ActorCount = 0;
    bool m_Released = false;
};

// Null (with an error through the callback) when the version is not ours.
PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& error);
PxPhysics* PxCreateBasePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale, bool trackAllocations = false, void* profileZoneManager = nullptr);
bool PxInitExtensions(PxPhysics& physics);
void PxCloseExtensions();
}
