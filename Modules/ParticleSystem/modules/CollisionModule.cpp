/*
 * Finds particles that hit planes or world colliders, then bends their motion, ages or kills them
 * and reports the hits. PrepareFrame builds the planes in world space, PlanesToLocal turns them
 * into simulation space when that differs, and Collide then runs one kind of detection and hands
 * its records to Respond. World detection queries physics for a window of particles; with a cache,
 * those outside the window reuse earlier hits. Records reach Respond with point and normal in
 * simulation space, while cached hits stay in world space.
 */
#include "Modules/ParticleSystem/modules/CollisionModule.h"

#include "Modules/ParticleSystem/modules/ModuleCurveForms.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBindings.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The direction class of a motion: the axis of its largest component (x before y before z on
// ties), 0/1 for +x/-x (0 only when x > 0), 2/3 for y, 4/5 for z.
uint32_t MotionClass(const Vector3f& m)
{
    const float ax = std::fabs(m.x), ay = std::fabs(m.y), az = std::fabs(m.z);
    if (ax >= ay && ax >= az)
        return m.x > 0.0f ? 0u : 1u;
    if (ay >= az)
        return m.y > 0.0f ? 2u : 3u;
    return m.z > 0.0f ? 4u : 5u;
}

// A plane with a unit normal; a degenerate normal gives (0, 1, 0) and distance 0.
ParticleCollisionPlane NormalizedPlane(const Vector3f& normal, float distance, int32_t id)
{
    const float length = std::sqrt(Dot(normal, normal));
    if (length <= 1e-5f)
        return ParticleCollisionPlane {Vector3f(0, 1, 0), 0.0f, id};
    // Dividing the distance along with the normal keeps the same plane: (0, 2, 0) with -4 becomes
    // (0, 1, 0) with -2, still y = 2.
    return ParticleCollisionPlane {normal / length, distance / length, id};
}

Vector3f ParticleVector(const ParticleBuffer::FloatArray (&channel)[3], size_t i)
{
    return Vector3f(channel[0][i], channel[1][i], channel[2][i]);
}

// Velocity and animated velocity, times the speed modifier when the particles carry one.
Vector3f CollisionVelocity(const ParticleBuffer& p, size_t i)
{
    Vector3f v = ParticleVector(p.velocity, i) + ParticleVector(p.animatedVelocity, i);
    if (p.usesSpeedMultiplier)
        v *= p.speedMultiplier[i];
    return v;
}

float CollisionRadius(const ParticleBuffer& p, size_t i, float halfScale)
{
    const ParticleBuffer::FloatArray* sizes = p.usesCurrentSize ? p.currentSize : p.startSize;
    // A particle with separate axis sizes collides as a sphere of its largest one; size 2 with
    // radiusScale 1 gives radius 1.
    float size = sizes[0][i];
    if (p.uses3DSize)
        size = std::max({size, sizes[1][i], sizes[2][i]});
    return size * halfScale;
}

// Curves of the response are read at time 0.
float CollisionCurveValue(const MinMaxCurve& c, float r)
{
    switch (c.minMaxState)
    {
    case kMMCScalar:
        return c.scalar;
    case kMMCTwoConstants:
        return c.minScalar + (c.scalar - c.minScalar) * r;
    default:
        return c.Evaluate(0.0f, r);
    }
}
}

// Names the cell a motion starts in, v wide in x and z and 4 * v high, together with its main
// direction. With v = 0.5 a start of (1.2, 3, -0.1) falls in cell (2, 1, -1). v must be above
// zero, which Clamp ensures for voxelSize.
uint64_t ParticleCollisionCache::Key(const Vector3f& start, const Vector3f& motion, float v)
{
    const int64_t x = static_cast<int64_t>(std::floor(start.x / v));
    const int64_t y = static_cast<int64_t>(std::floor(start.y / (4.0f * v)));
    const int64_t z = static_cast<int64_t>(std::floor(start.z / v));
    uint64_t h = 1469598103934665603ull;
    for (int64_t c : {x, y, z})
    {
        // The multiply after each xor makes the order count, so cells (1, 0, 0) and (0, 0, 1) get
        // different hashes.
        h ^= static_cast<uint64_t>(c);
        h *= 1099511628211ull;
    }
    return h ^ MotionClass(motion);
}

void ParticleCollisionCache::Insert(const Vector3f& start, const Vector3f& motion, const Hit& hit, float voxelSize)
{
    // A newer hit replaces the one held under the same key.
    m_Table[Key(start, motion, voxelSize)] = hit;
}

bool ParticleCollisionCache::Lookup(const Vector3f& start, const Vector3f& motion, float voxelSize, Hit& hit) const
{
    const auto found = m_Table.find(Key(start, motion, voxelSize));
    if (found == m_Table.end())
        return false;
    hit = found->second;
    return true;
}

CollisionModule::CollisionModule(MemLabelId label)
    : m_Dampen(label)
    , m_Bounce(label)
    , m_EnergyLossOnCollision(label)
    , m_Cache(nullptr)
{
    Reset();
}

CollisionModule::~CollisionModule()
{
    // The module owns the cache; deleting null, when none was made, does nothing.
    delete m_Cache;
}

void CollisionModule::Reset()
{
    enabled = false;
    type = kPlanes;
    collisionMode = 0;
    colliderForce = 0.0f;
    multiplyColliderForceByCollisionAngle = true;
    multiplyColliderForceByParticleSpeed = false;
    multiplyColliderForceByParticleSize = false;
    m_Dampen.ResetToMode(kMMCScalar, 0.0f);
    m_Bounce.ResetToMode(kMMCScalar, 1.0f);
    m_EnergyLossOnCollision.ResetToMode(kMMCScalar, 0.0f);
    minKillSpeed = 0.0f;
    maxKillSpeed = 10000.0f;
    radiusScale = 1.0f;
    collidesWithDynamic = true;
    maxCollisionShapes = 256;
    interiorCollisions = false;
    collidesWith.m_Bits = 0xFFFFFFFFu;
    quality = kHigh;
    voxelSize = 0.5f;
    collisionMessages = false;
    for (PPtr<Transform>& plane : planes)
        plane = PPtr<Transform>();
}

void CollisionModule::Clamp()
{
    type = std::clamp(type, 0, 1);
    collisionMode = std::clamp(collisionMode, 0, 1);
    quality = std::clamp(quality, 0, 2);
    colliderForce = std::max(colliderForce, 0.0f);
    minKillSpeed = std::max(minKillSpeed, 0.0f);
    maxKillSpeed = std::max(maxKillSpeed, 0.0f);
    maxCollisionShapes = std::max(maxCollisionShapes, 0);
    radiusScale = std::max(radiusScale, 0.0001f);
    voxelSize = std::max(voxelSize, 0.0001f);
    m_Dampen.ClampScalars(0.0f, 1.0f);
    m_EnergyLossOnCollision.ClampScalars(0.0f, 1.0f);
    // Bounce may go up to 2, which gives back twice the speed along the normal before dampening.
    m_Bounce.ClampScalars(0.0f, 2.0f);
}

void CollisionModule::PrepareFrame()
{
    // The cache is made on first need and then kept; the later stages test this pointer, not the
    // quality, to decide whether to work with cached hits.
    if (type == kWorld && quality != kHigh && m_Cache == nullptr)
        m_Cache = new ParticleCollisionCache();
    m_Planes.clear();
    if (type != kPlanes)
        return;
    for (const PPtr<Transform>& plane : planes)
    {
        const Transform* transform = plane;
        // Empty plane slots are skipped, so m_Planes can be shorter than planes.
        if (transform == nullptr)
            continue;
        const Vector3f normal = transform->GetRotation() * Vector3f(0, 1, 0);
        // A plane holds the points with Dot(normal, p) + distance = 0. An unrotated transform at y
        // = 3 gives distance -3, so a particle at y = 5 measures 2 above it.
        m_Planes.push_back(NormalizedPlane(normal, -Dot(normal, transform->GetPosition()), transform->GetInstanceID()));
    }
}

// Rewrites the planes in place, so it may run only once after each PrepareFrame; a second run
// would apply the inverse matrix again.
void CollisionModule::PlanesToLocal(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback)
{
    if (type != kPlanes || settings.moveWithTransform == kSimulationSpaceWorld)
        return;
    const Matrix4x4f& inverse = playback.inverseSimulationMatrix;
    for (ParticleCollisionPlane& plane : m_Planes)
    {
        // The plane's point nearest the origin carries the distance through the matrix, as a
        // distance can't be transformed by itself; the new one is measured from the moved point.
        const Vector3f point = plane.normal * -plane.distance;
        Vector3f n = inverse.MultiplyVector3(plane.normal);
        const float length = std::sqrt(Dot(n, n));
        n = length > 1e-5f ? n / length : Vector3f(0, 0, 1);
        const Vector3f p = inverse.MultiplyPoint3(point);
        plane = NormalizedPlane(n, -Dot(n, p), plane.transformInstanceID);
    }
}

void CollisionModule::Collide(const ParticleCollisionStep& step, size_t first, float dt)
{
    ParticleBuffer& p = *step.particles;
    // Set ahead of the early returns so that the buffer follows collisionMessages even in a step
    // without hits.
    p.SetUsesCollisionEvents(collisionMessages);
    if (first >= p.Count())
        return;
    std::vector<ParticleCollisionRecord> records;
    records.reserve(std::min<size_t>(p.Count(), 32));
    if (type == kPlanes)
        DetectPlanes(step, first, records);
    else if ((collisionMode == 0 && GetIRaycast() != nullptr) || (collisionMode == 1 && GetIPhysics2D() != nullptr))
        DetectWorld(step, first, dt, records);
    if (records.empty())
        return;
    Respond(step, records, dt);
    // Brings the events of one body together; the stable sort keeps the order in which Respond
    // added them.
    if (p.UsesCollisionEvents())
        std::stable_sort(p.collisionEvents.begin(), p.collisionEvents.end(),
            [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) { return a.bodyInstanceID < b.bodyInstanceID; });
}

void CollisionModule::DetectPlanes(const ParticleCollisionStep& step, size_t first, std::vector<ParticleCollisionRecord>& records) const
{
    const ParticleBuffer& p = *step.particles;
    const float halfScale = radiusScale * 0.5f;
    for (size_t i = first; i < p.Count(); ++i)
    {
        const Vector3f position = ParticleVector(p.position, i);
        const Vector3f velocity = CollisionVelocity(p, i);
        const float radius = CollisionRadius(p, i, halfScale);
        for (const ParticleCollisionPlane& plane : m_Planes)
        {
            const float u = Dot(plane.normal, position) + plane.distance;
            // u is the signed distance of the centre from the plane; a particle farther out than
            // its radius doesn't touch.
            if (u > radius)
                continue;
            const float vn = Dot(velocity, plane.normal);
            if (vn == 0.0f)
                continue;
            // Solves for the moment the centre is exactly one radius from the plane. With u = 0.2,
            // radius 0.5 and vn = -3, t is -0.1, so the contact lies back along the path, at 0.2 +
            // 0.3 = 0.5. A vn of zero has no such moment and was skipped above.
            const float t = (radius - u) / vn;
            const Vector3f contact = position + velocity * t;
            ParticleCollisionRecord record;
            record.particle = static_cast<int32_t>(i);
            for (int a = 0; a < 3; ++a)
            {
                record.start[a] = position[a];
                record.motion[a] = velocity[a];
                record.normal[a] = plane.normal[a];
                record.point[a] = contact[a];
            }
            record.colliderInstanceID = record.bodyInstanceID = plane.transformInstanceID;
            records.push_back(record);
            // A particle gets at most one record, from the first plane in list order that takes
            // it.
            break;
        }
    }
}

namespace
{
// The particles a step queries the world for: every one from the first, or with the cache a
// budget's worth from the cursor on; a window cut short by the end pads the next step's budget.
struct QueryWindow
{
    size_t start;
    size_t end;
};

QueryWindow NextQueryWindow(ParticleSystemRuntimeState& playback, size_t count, size_t first, bool cached)
{
    const size_t budget = static_cast<size_t>(std::max(playback.collisionBudgetPadded, 0));
    const size_t cursor = static_cast<size_t>(std::max(playback.collisionCursor, 0));
    // A cursor at or past the count starts over at first. With count 100, cursor 90 and budget 24
    // the window is 90 to 100 and the stored cursor 114, so a next step with the same count begins
    // at first again.
    const size_t windowStart = cached ? (cursor < count ? std::max(cursor, first) : first) : first;
    const size_t windowEnd = cached ? std::min(count, windowStart + budget) : count;
    playback.collisionCursor = static_cast<int>(windowStart + budget);
    const size_t windowLength = windowEnd > windowStart ? windowEnd - windowStart : 0;
    // What the window couldn't use is carried over, rounded up to a multiple of four: 24 - 10 = 14
    // becomes 16.
    playback.collisionBudgetPadded = budget > windowLength ? static_cast<int>((budget - windowLength + 3) & ~size_t(3)) : 0;
    return {windowStart, windowEnd};
}

Vector3f UnitOrUp(const Vector3f& normal)
{
    const float q = Dot(normal, normal);
    return q > 1e-30f ? normal / std::sqrt(q) : Vector3f(0, 0, 1);
}
}

void CollisionModule::DetectWorld(const ParticleCollisionStep& step, size_t first, float dt, std::vector<ParticleCollisionRecord>& records)
{
    const size_t count = step.particles->Count();
    const QueryWindow window = NextQueryWindow(*step.playback, count, first, m_Cache != nullptr);
    const size_t firstNew = records.size();
    if (window.end > window.start)
        QueryWorld(step, window.start, window.end, dt, records);
    // Runs ahead of the lookups so that hits found just now already serve the particles outside
    // the window. The lookups convert their own records, which must not pass through here as well.
    KeepWorldHits(step, firstNew, records);
    if (m_Cache == nullptr)
        return;
    LookUpCachedHits(step, first, window.start, dt, records);
    LookUpCachedHits(step, window.end, count, dt, records);
}

void CollisionModule::QueryWorld(const ParticleCollisionStep& step, size_t windowStart, size_t windowEnd, float dt, std::vector<ParticleCollisionRecord>& records) const
{
    const ParticleBuffer& p = *step.particles;
    const bool world = step.settings->moveWithTransform == kSimulationSpaceWorld;
    const Matrix4x4f& toWorld = step.playback->simulationMatrix;
    const float halfScale = radiusScale * 0.5f;
    const float extension = std::max(voxelSize, 4.0f * voxelSize);
    const auto endpoints = [&](size_t i, Vector3f& start, Vector3f& end) {
        const Vector3f position = ParticleVector(p.position, i);
        start = position - CollisionVelocity(p, i) * dt;
        end = position;
        if (m_Cache != nullptr)
        {
            // With a cache the path runs to a fixed length, 2 units for a voxelSize of 0.5, so
            // that the hit can serve other particles that start in the same cell. Respond later
            // checks whether a particle really reaches it in its step.
            const Vector3f d = position - start;
            const float q = Dot(d, d);
            end = start + (q > 1e-30f ? d / std::sqrt(q) : Vector3f(0, 0, 0)) * extension;
        }
        if (!world)
        {
            start = toWorld.MultiplyPoint3(start);
            end = toWorld.MultiplyPoint3(end);
        }
    };
    // Rounds up to whole blocks of four, so five particles take two. The last block then always
    // has a real particle in lane 0, which the padding copies.
    std::vector<ParticleCollisionQueryBlock> blocks((windowEnd - windowStart + 3) / 4);
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        ParticleCollisionQueryBlock& block = blocks[b];
        for (int lane = 0; lane < 4; ++lane)
        {
            const size_t i = windowStart + 4 * b + static_cast<size_t>(lane);
            if (i >= windowEnd)
            {
                // Past the window: lane 0's values under the end index.
                block.index[lane] = static_cast<int32_t>(windowEnd);
                for (int a = 0; a < 3; ++a)
                {
                    block.start[a][lane] = block.start[a][0];
                    block.end[a][lane] = block.end[a][0];
                }
                block.radius[lane] = block.radius[0];
                continue;
            }
            Vector3f start, end;
            endpoints(i, start, end);
            block.index[lane] = static_cast<int32_t>(i);
            for (int a = 0; a < 3; ++a)
            {
                block.start[a][lane] = start[a];
                block.end[a][lane] = end[a];
            }
            block.radius[lane] = CollisionRadius(p, i, halfScale);
        }
    }
    const float steps[4] = {dt, dt, dt, dt};
    ParticleCollisionOptions options;
    options.collidesWith = collidesWith.m_Bits;
    options.maxCollisionShapes = maxCollisionShapes;
    options.colliderForce = colliderForce;
    options.collidesWithDynamic = quality == kHigh && collidesWithDynamic;
    options.multiplyColliderForceByParticleSize = multiplyColliderForceByParticleSize;
    options.multiplyColliderForceByParticleSpeed = multiplyColliderForceByParticleSpeed;
    options.multiplyColliderForceByCollisionAngle = multiplyColliderForceByCollisionAngle;
    // Collide enters this path only when the interface for the mode exists, so the pointers are
    // used without another check.
    if (collisionMode == 1)
        GetIPhysics2D()->ParticleCollisionQuery(steps, blocks.data(), blocks.size(), static_cast<int32_t>(windowEnd), options, records,
            *step.colliderForces, *step.colliderForcesDirty);
    else
        GetIRaycast()->CollideParticles(steps, blocks.data(), blocks.size(), static_cast<int32_t>(windowEnd), options, records,
            *step.colliderForces, *step.colliderForcesDirty);
}

void CollisionModule::KeepWorldHits(const ParticleCollisionStep& step, size_t firstNew, std::vector<ParticleCollisionRecord>& records) const
{
    const bool world = step.settings->moveWithTransform == kSimulationSpaceWorld;
    const Matrix4x4f& toLocal = step.playback->inverseSimulationMatrix;
    for (size_t r = firstNew; r < records.size(); ++r)
    {
        ParticleCollisionRecord& record = records[r];
        // Stored before the conversion below, because the cache holds world-space hits, which
        // LookUpCachedHits can still use after the system has moved.
        if (m_Cache != nullptr)
            m_Cache->Insert(Vector3f(record.start[0], record.start[1], record.start[2]), Vector3f(record.motion[0], record.motion[1], record.motion[2]),
                ParticleCollisionCache::Hit {Vector3f(record.normal[0], record.normal[1], record.normal[2]),
                    Vector3f(record.point[0], record.point[1], record.point[2]), record.colliderInstanceID, record.bodyInstanceID},
                voxelSize);
        if (world)
            continue;
        const Vector3f point = toLocal.MultiplyPoint3(Vector3f(record.point[0], record.point[1], record.point[2]));
        const Vector3f normal = UnitOrUp(toLocal.MultiplyVector3(Vector3f(record.normal[0], record.normal[1], record.normal[2])));
        for (int a = 0; a < 3; ++a)
        {
            record.point[a] = point[a];
            record.normal[a] = normal[a];
        }
    }
}

void CollisionModule::LookUpCachedHits(const ParticleCollisionStep& step, size_t from, size_t to, float dt, std::vector<ParticleCollisionRecord>& records) const
{
    const ParticleBuffer& p = *step.particles;
    const bool world = step.settings->moveWithTransform == kSimulationSpaceWorld;
    const Matrix4x4f& toWorld = step.playback->simulationMatrix;
    const Matrix4x4f& toLocal = step.playback->inverseSimulationMatrix;
    for (size_t i = from; i < to; ++i)
    {
        const Vector3f position = ParticleVector(p.position, i);
        // Start and motion are rebuilt from the particle and taken to world space, the space in
        // which the hits were keyed; simulation-space values would lead to other cells.
        Vector3f start = position - CollisionVelocity(p, i) * dt;
        Vector3f motion = position - start;
        if (!world)
        {
            start = toWorld.MultiplyPoint3(start);
            motion = toWorld.MultiplyVector3(motion);
        }
        ParticleCollisionCache::Hit hit;
        if (!m_Cache->Lookup(start, motion, voxelSize, hit))
            continue;
        Vector3f point = hit.point, normal = hit.normal;
        if (!world)
        {
            point = toLocal.MultiplyPoint3(point);
            normal = UnitOrUp(toLocal.MultiplyVector3(normal));
        }
        ParticleCollisionRecord record;
        record.particle = static_cast<int32_t>(i);
        for (int a = 0; a < 3; ++a)
        {
            record.start[a] = start[a];
            record.motion[a] = motion[a];
            record.normal[a] = normal[a];
            record.point[a] = point[a];
        }
        record.colliderInstanceID = hit.colliderInstanceID;
        record.bodyInstanceID = hit.bodyInstanceID;
        records.push_back(record);
    }
}

// Applies each record to its particle. Particles are killed through their age and not removed
// here, so the indices held in the remaining records stay valid.
void CollisionModule::Respond(const ParticleCollisionStep& step, const std::vector<ParticleCollisionRecord>& records, float dt)
{
    ParticleBuffer& p = *step.particles;
    const size_t countBefore = p.Count();
    const bool world = step.settings->moveWithTransform == kSimulationSpaceWorld;
    const Matrix4x4f& toWorld = step.playback->simulationMatrix;
    const size_t n = records.size();
    // 1 - bounce, energy loss and 1 - dampen per record, four records per random step.
    std::vector<float> a(n), b(n), c(n);
    // Each block of four draws bounce, energy loss and dampen in this order, and a short last
    // block still draws all four lanes: five records use 24 numbers. Another order would change
    // the results for a given random state.
    for (size_t block = 0; block < n; block += 4)
    {
        float r[3][4];
        for (float(&lanes)[4] : r)
            random.NextFloat(lanes);
        for (size_t k = block; k < std::min(block + 4, n); ++k)
        {
            a[k] = 1.0f - CollisionCurveValue(m_Bounce, r[0][k - block]);
            b[k] = CollisionCurveValue(m_EnergyLossOnCollision, r[1][k - block]);
            c[k] = 1.0f - CollisionCurveValue(m_Dampen, r[2][k - block]);
        }
    }
    // Squared to match the squared speed below, which saves a root per record.
    const float minKill = minKillSpeed * minKillSpeed;
    const float maxKill = maxKillSpeed * maxKillSpeed;
    for (size_t k = n; k-- > 0;)
    {
        const ParticleCollisionRecord& record = records[k];
        const size_t i = static_cast<size_t>(record.particle);
        const Vector3f P = ParticleVector(p.position, i);
        const Vector3f V = CollisionVelocity(p, i);
        const Vector3f N(record.normal[0], record.normal[1], record.normal[2]);
        Vector3f H(record.point[0], record.point[1], record.point[2]);
        if (m_Cache != nullptr)
        {
            const Vector3f motion = V * dt;
            const float s = Dot(N, motion);
            // Only a motion against the normal counts as a hit; the size test keeps the division
            // below away from zero, and the negated form also turns away NaN.
            if (!(s < 0.0f && std::fabs(s) >= 1.1920929e-7f))
                continue;
            const Vector3f previous = P - motion;
            // Fraction of this step at which the path crosses the hit plane. With N up, H at y =
            // 1, a start at y = 1.5 and a motion of -2, t is -0.5 / -2 = 0.25. Outside 0 to 1 the
            // particle doesn't cross in this step; otherwise its own crossing replaces the cached
            // point, which may come from another particle.
            const float t = (Dot(N, H) - Dot(N, previous)) / s;
            if (!(t >= 0.0f && t <= 1.0f))
                continue;
            H = previous + motion * t;
        }
        float& age = p.agePercent[i];
        const float before = age;
        // Energy loss is a share of the whole lifetime: 0.25 adds 25 to the age percentage.
        age += b[k] * 100.0f;
        const float speed = Dot(V, V);
        // Only an age above 100 counts as spent, and exactly 100 doesn't, hence the value just
        // past it.
        if (age > 100.0f || speed < minKill || speed > maxKill)
            age = 100.00001f;
        // The stretch of path beyond the hit point gets the same treatment as the velocity, so the
        // position follows the rebound too.
        const Vector3f d = P - H;
        const Vector3f R = (d - N * (2.0f * Dot(d, N))) * c[k];
        const Vector3f position = H + R - N * (a[k] * Dot(N, R));
        // Mirrors and scales by 1 - dampen; the next line scales the part along the normal by
        // bounce. V = (3, -4, 0) with N up, dampen 0.5 and bounce 0.5 gives (1.5, 2, 0) and then
        // (1.5, 1, 0).
        const Vector3f reflected = (V - N * (2.0f * Dot(V, N))) * c[k];
        Vector3f velocity = reflected - N * (a[k] * Dot(N, reflected));
        // Undoes the factor and then the animated part that CollisionVelocity put in; otherwise
        // they'd count twice at the next read.
        if (p.usesSpeedMultiplier)
            velocity /= p.speedMultiplier[i];
        for (int axis = 0; axis < 3; ++axis)
        {
            p.position[axis][i] = position[axis];
            p.velocity[axis][i] = velocity[axis] - p.animatedVelocity[axis][i];
        }
        // A particle that was already past its age still moves, but triggers no spawn or event.
        if (before > 100.0f)
            continue;
        if (step.spawn != nullptr)
            step.spawn(step.spawnContext, i, std::min(age / 100.0f, 1.0f));
        // Events carry the incoming velocity V, not the rebound, and are given in world space; a
        // collider id of 0 yields none.
        if (p.UsesCollisionEvents() && record.colliderInstanceID != 0)
        {
            Vector3f eventPoint = H, eventNormal = N, eventVelocity = V;
            if (!world)
            {
                eventPoint = toWorld.MultiplyPoint3(H);
                eventNormal = toWorld.MultiplyVector3(N);
                eventVelocity = toWorld.MultiplyVector3(V);
            }
            ParticleCollisionEvent event;
            for (int axis = 0; axis < 3; ++axis)
            {
                event.intersection[axis] = eventPoint[axis];
                event.normal[axis] = eventNormal[axis];
                event.velocity[axis] = eventVelocity[axis];
            }
            event.colliderInstanceID = record.colliderInstanceID;
            event.bodyInstanceID = record.bodyInstanceID;
            p.collisionEvents.push_back(event);
        }
    }
    // Restores the count from entry, in case the spawn callback changed it.
    p.Resize(countBefore);
}

namespace
{
// Odd indices are the scalar and even ones the minScalar of a curve: 3 is m_Bounce.scalar, 4 its
// minScalar.
MinMaxCurve* CollisionCurveOf(CollisionModule& m, int index)
{
    switch (index)
    {
    case 1:
    case 2:
        return &m.m_Dampen;
    case 3:
    case 4:
        return &m.m_Bounce;
    case 5:
    case 6:
        return &m.m_EnergyLossOnCollision;
    default:
        return nullptr;
    }
}
}

void CollisionModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    // The position in this array is the index that the read and write methods switch on, so an
    // entry can't be moved alone; 0 and 9 are the on/off values.
    const char* const paths[12] = {"CollisionModule.enabled", "CollisionModule.m_Dampen.scalar", "CollisionModule.m_Dampen.minScalar",
        "CollisionModule.m_Bounce.scalar", "CollisionModule.m_Bounce.minScalar", "CollisionModule.m_EnergyLossOnCollision.scalar",
        "CollisionModule.m_EnergyLossOnCollision.minScalar", "CollisionModule.minKillSpeed", "CollisionModule.maxKillSpeed",
        "CollisionModule.collidesWithDynamic", "CollisionModule.radiusScale", "CollisionModule.colliderForce"};
    for (int i = 0; i < 12; ++i)
        AddPropertyBinding(table, paths[i], i == 0 || i == 9, i);
}

float CollisionModulePropertyBindings::ReadModuleValue(CollisionModule& m, int index) const
{
    switch (index)
    {
    case 0:
        return m.enabled ? 1.0f : 0.0f;
    case 7:
        return m.minKillSpeed;
    case 8:
        return m.maxKillSpeed;
    case 9:
        return m.collidesWithDynamic ? 1.0f : 0.0f;
    case 10:
        return m.radiusScale;
    case 11:
        return m.colliderForce;
    default:
        break;
    }
    if (MinMaxCurve* curve = CollisionCurveOf(m, index))
        return index % 2 == 0 ? curve->minScalar : curve->scalar;
    return 0.0f;
}

void CollisionModulePropertyBindings::WriteModuleValue(CollisionModule& m, int index, float value) const
{
    switch (index)
    {
    case 0:
        m.enabled = BoundBool(value);
        return;
    case 7:
        m.minKillSpeed = std::max(value, 0.0f);
        return;
    case 8:
        m.maxKillSpeed = std::max(value, 0.0f);
        return;
    case 9:
        m.collidesWithDynamic = BoundBool(value);
        return;
    case 10:
        m.radiusScale = std::max(value, 0.0001f);
        return;
    case 11:
        m.colliderForce = std::max(value, 0.0f);
        return;
    default:
        break;
    }
    MinMaxCurve* curve = CollisionCurveOf(m, index);
    if (curve == nullptr)
        return;
    (index % 2 == 0 ? curve->minScalar : curve->scalar) = value;
    // Same ranges as Clamp: 3 and 4 are bounce, up to 2, and the other curves stop at 1.
    curve->ClampScalars(0.0f, index <= 4 && index >= 3 ? 2.0f : 1.0f);
}
