#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/ValueTypeTransfers.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class ParticleBuffer;
struct ParticleColliderForce;
struct ParticleCollisionRecord;
class Transform;
struct ParticleSystemMainSettings;
struct ParticleSystemRuntimeState;

// A plane normal . p + distance = 0 with a unit normal, and its transform's instance ID.
struct ParticleCollisionPlane
{
    Vector3f normal;
    float distance;
    int32_t transformInstanceID;
};

// Remembered world hits by the voxel cell of a start point and the direction class of the
// motion; served to the particles that get no query this frame.
class ParticleCollisionCache
{
public:
    struct Hit
    {
        Vector3f normal;
        Vector3f point;
        int32_t colliderInstanceID;
        int32_t bodyInstanceID;
    };

    static uint64_t Key(const Vector3f& start, const Vector3f& motion, float voxelSize);
    void Insert(const Vector3f& start, const Vector3f& motion, const Hit& hit, float voxelSize);
    bool Lookup(const Vector3f& start, const Vector3f& motion, float voxelSize, Hit& hit) const;
    size_t Size() const { return m_Table.size(); }

private:
    std::unordered_map<uint64_t, Hit> m_Table;
};

// What one collision step needs of its system besides the module.
struct ParticleCollisionStep
{
    const ParticleSystemMainSettings* settings;
    ParticleSystemRuntimeState* playback;
    ParticleBuffer* particles;
    // Fires the collision sub-emitters for a particle; may be null.
    void (*spawn)(void* context, size_t particle, float normalizedAge);
    void* spawnContext;
    // The query's forces for hit rigid bodies, applied on the main thread.
    std::vector<ParticleColliderForce>* colliderForces;
    bool* colliderForcesDirty;
};

// Particles bounce off up to six planes or the world's colliders.
class CollisionModule : public ParticleSystemModule
{
public:
    enum Type
    {
        kPlanes = 0,
        kWorld = 1,
    };
    enum Quality
    {
        kHigh = 0,
        kMedium = 1,
        kLow = 2,
    };
    static constexpr int kPlaneCount = 6;

    explicit CollisionModule(MemLabelId label);
    ~CollisionModule() override;
    CollisionModule(const CollisionModule&) = delete;
    CollisionModule& operator=(const CollisionModule&) = delete;
    void Reset();
    static const char* GetTypeString() { return "CollisionModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void Clamp();

    // Main thread, before the update: the cache when needed, the plane records.
    void PrepareFrame();
    void PlanesToLocal(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback);
    void ReleasePlanes() { m_Planes.clear(); }
    void ReseedRandom(uint32_t seed) { random.Seed(seed); }
    // Detects and answers the collisions of particles [first, count) over a step of dt.
    void Collide(const ParticleCollisionStep& step, size_t first, float dt);
    // Whether a frame's update needs the physics query.
    bool CollidesWithWorld() const { return enabled && type == kWorld; }

    const std::vector<ParticleCollisionPlane>& GetPlanes() const { return m_Planes; }
    const ParticleCollisionCache* GetCache() const { return m_Cache; }

    int32_t type;
    int32_t collisionMode;
    float colliderForce;
    bool multiplyColliderForceByCollisionAngle;
    bool multiplyColliderForceByParticleSpeed;
    bool multiplyColliderForceByParticleSize;
    MinMaxCurve m_Dampen;
    MinMaxCurve m_Bounce;
    MinMaxCurve m_EnergyLossOnCollision;
    float minKillSpeed;
    float maxKillSpeed;
    float radiusScale;
    bool collidesWithDynamic;
    int32_t maxCollisionShapes;
    bool interiorCollisions;
    BitField collidesWith;
    int32_t quality;
    float voxelSize;
    bool collisionMessages;
    PPtr<Transform> planes[kPlaneCount];
    Random4 random;

private:
    void DetectPlanes(const ParticleCollisionStep& step, size_t first, std::vector<ParticleCollisionRecord>& records) const;
    void DetectWorld(const ParticleCollisionStep& step, size_t first, float dt, std::vector<ParticleCollisionRecord>& records);
    // The physics query for the particles [windowStart, windowEnd): from where each was a step
    // ago to where it is (with the cache, a stretch past it), in world space.
    void QueryWorld(const ParticleCollisionStep& step, size_t windowStart, size_t windowEnd, float dt, std::vector<ParticleCollisionRecord>& records) const;
    // The hits from firstNew on go into the cache and back into simulation space.
    void KeepWorldHits(const ParticleCollisionStep& step, size_t firstNew, std::vector<ParticleCollisionRecord>& records) const;
    // The particles [from, to) outside this step's window take their hits from the cache.
    void LookUpCachedHits(const ParticleCollisionStep& step, size_t from, size_t to, float dt, std::vector<ParticleCollisionRecord>& records) const;
    void Respond(const ParticleCollisionStep& step, const std::vector<ParticleCollisionRecord>& records, float dt);

    ParticleCollisionCache* m_Cache;
    std::vector<ParticleCollisionPlane> m_Planes;
};

template<class TransferFunction>
void CollisionModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    TransferEnabled(transfer);
    transfer.Transfer(type, "type");
    transfer.Transfer(collisionMode, "collisionMode");
    transfer.Transfer(colliderForce, "colliderForce");
    transfer.Transfer(multiplyColliderForceByParticleSize, "multiplyColliderForceByParticleSize");
    transfer.Transfer(multiplyColliderForceByParticleSpeed, "multiplyColliderForceByParticleSpeed");
    transfer.Transfer(multiplyColliderForceByCollisionAngle, "multiplyColliderForceByCollisionAngle");
    transfer.Align();
    static const char* const kPlaneNames[kPlaneCount] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
    for (int i = 0; i < kPlaneCount; ++i)
        transfer.Transfer(planes[i], kPlaneNames[i]);
    transfer.Transfer(m_Dampen, "m_Dampen");
    transfer.Transfer(m_Bounce, "m_Bounce");
    transfer.Transfer(m_EnergyLossOnCollision, "m_EnergyLossOnCollision");
    transfer.Transfer(minKillSpeed, "minKillSpeed");
    transfer.Transfer(maxKillSpeed, "maxKillSpeed");
    transfer.Transfer(radiusScale, "radiusScale");
    transfer.Transfer(collidesWith, "collidesWith");
    transfer.Transfer(maxCollisionShapes, "maxCollisionShapes");
    transfer.Transfer(quality, "quality");
    transfer.Transfer(voxelSize, "voxelSize");
    transfer.Transfer(collisionMessages, "collisionMessages");
    transfer.Transfer(collidesWithDynamic, "collidesWithDynamic");
    transfer.Transfer(interiorCollisions, "interiorCollisions");
    transfer.Align();
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        if (transfer.FileVersionAtMost(1))
        {
            MinMaxCurve* const curves[3] = {&m_Dampen, &m_Bounce, &m_EnergyLossOnCollision};
            static const char* const kOldNames[3] = {"dampen", "bounce", "energyLossOnCollision"};
            for (int i = 0; i < 3; ++i)
            {
                float value = curves[i]->scalar;
                transfer.Transfer(value, kOldNames[i]);
                curves[i]->SetScalar(value);
            }
        }
        if (transfer.FileVersionAtMost(2) && type == kWorld && collisionMode == 0)
            radiusScale = 0.01f;
    }
    Clamp();
}
