/*
 * Sweeps particles as circles through the Box2D world, turns their hits into contact records and
 * body forces, and tests particles against chosen colliders. A collision query collects fixtures
 * once for a box around all particles, narrows them for each lane of four, takes the earliest
 * impact and builds the contact at that pose. Forces are only listed during the query, by instance
 * ID; ApplyParticleForces resolves the IDs later, applies the forces and empties the list. The
 * trigger test is separate: it treats particles as points and walks the given colliders instead of
 * querying the world.
 */
#include "Modules/Physics2D/CapsuleShape2D.h"
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Physics2DTuning.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/ProxyQuery2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/BaseClasses/GameObject.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_time_of_impact.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

namespace
{
// The candidates of one particle query: fixtures whose proxies touch the particles' box.
class FindParticleCollisions : public b2QueryProxyCallback
{
public:
    // One child shape of a fixture with its broad-phase box. The mask has an entry per lane, -1 or
    // 0, and holds only for the block marked last.
    struct Candidate
    {
        b2AABB box;
        b2Fixture* fixture;
        int32 child;
        int32_t mask[4];
    };

    FindParticleCollisions(const ParticleCollisionOptions& options)
        : m_Options(options)
    {
        // A negative limit is raised to 0 first; cast to size_t as it is, it would ask for an
        // enormous reserve.
        m_Candidates.reserve(static_cast<size_t>(std::max(options.maxCollisionShapes, 0)));
    }

    bool ReportProxy(b2FixtureProxy* proxy) override { return Report(proxy->fixture, proxy->childIndex, proxy->aabb); }

    // Appends to records and forces without clearing them, and only ever sets forcesDirty to true,
    // so the caller owns their starting state. The four steps in dt belong to the lanes and are
    // shared by all blocks.
    void Run(const b2World& world, const float dt[4], const ParticleCollisionQueryBlock* blocks, size_t blockCount, int32_t endIndex,
        std::vector<ParticleCollisionRecord>& records, std::vector<ParticleColliderForce>& forces, bool& forcesDirty);

private:
    // One particle lane's sweep from start to end.
    struct Sweep
    {
        b2Vec2 start;
        b2Vec2 end;
        float radius;
    };

    void MarkCandidates(const ParticleCollisionQueryBlock& block, int32_t (&combined)[4]);
    const Candidate* FirstHit(const b2CircleShape& particle, const Sweep& sweep, int lane, float& best) const;
    void AddColliderForce(const Rigidbody2D& rigidbody, const Sweep& sweep, float step, const b2Vec2& normal, const b2Vec2& point,
        std::vector<ParticleColliderForce>& forces) const;

    bool Report(b2Fixture* fixture, int32 child, const b2AABB& box)
    {
        // Returning true for a fixture that is filtered out keeps the query going, and it does not
        // count towards the limit.
        if (fixture->IsSensor() || (fixture->GetBody()->GetType() == b2_dynamicBody && !m_Options.collidesWithDynamic))
            return true;
        const Collider2D* collider = GetFixtureCollider(fixture);
        if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
            return true;
        const uint32_t layer = collider->GetGameObject().GetLayer();
        // The range test must come first, because shifting a 32-bit value by 32 or more is
        // undefined. Layer 5, for example, tests bit value 32.
        if (layer >= 32 || (m_Options.collidesWith & (1u << layer)) == 0)
            return true;
        m_Candidates.push_back({box, fixture, child, {0, 0, 0, 0}});
        // False ends the query once the list is full. With a limit of 2 the first candidate gives
        // 1 < 2 and goes on, the second 2 < 2 and stops. Which fixtures make it then depends on
        // the order of the broad phase, not on distance.
        return static_cast<int32_t>(m_Candidates.size()) < m_Options.maxCollisionShapes;
    }

    ParticleCollisionOptions m_Options;
    std::vector<Candidate> m_Candidates;
};

bool Overlaps(const b2AABB& a, const b2AABB& b)
{
    // Boxes that merely share an edge count as overlapping; a NaN bound fails the comparisons and
    // overlaps nothing.
    return a.lowerBound.x <= b.upperBound.x && b.lowerBound.x <= a.upperBound.x && a.lowerBound.y <= b.upperBound.y && b.lowerBound.y <= a.upperBound.y;
}

// The contact of a circle at xfB with a collider's shape at xfA, normal from the shape outwards.
bool CollideWithParticle(const b2Shape& shape, int32 child, const b2Transform& xfA, const b2CircleShape& particle, const b2Transform& xfB, b2WorldManifold& out,
    float& separation)
{
    b2Manifold manifold;
    // On false, out and separation are left as they were, so the caller must not read them.
    if (!CollideShapes2D(manifold, shape, child, xfA, particle, 0, xfB))
        return false;
    out.Initialize(&manifold, xfA, shape.m_radius, xfB, particle.m_radius);
    // A circle touches in one point at most, so the first separation is the only one; it is
    // negative when the shapes overlap.
    separation = out.separations[0];
    return true;
}

// Bounds of every lane, live or not, grown by the largest radius.
b2AABB BlocksBounds(const ParticleCollisionQueryBlock* blocks, size_t blockCount)
{
    // The extremes start inside out, so that the first lane replaces them. Without blocks the box
    // would stay inverted; Run returns before that can happen.
    float lowX = INFINITY, lowY = INFINITY, highX = -INFINITY, highY = -INFINITY, radius = 0.0f;
    for (size_t b = 0; b < blockCount; ++b)
        for (int lane = 0; lane < 4; ++lane)
        {
            const ParticleCollisionQueryBlock& block = blocks[b];
            lowX = std::min({lowX, block.start[0][lane], block.end[0][lane]});
            highX = std::max({highX, block.start[0][lane], block.end[0][lane]});
            lowY = std::min({lowY, block.start[1][lane], block.end[1][lane]});
            highY = std::max({highY, block.start[1][lane], block.end[1][lane]});
            radius = std::max(radius, block.radius[lane]);
        }
    const float margin = radius + 0.00001f;
    b2AABB box;
    box.lowerBound.Set(lowX - margin, lowY - margin);
    box.upperBound.Set(highX + margin, highY + margin);
    return box;
}

// Which candidates each lane's swept box touches; combined says whether any does.
void FindParticleCollisions::MarkCandidates(const ParticleCollisionQueryBlock& block, int32_t (&combined)[4])
{
    // All four lanes grow by the largest radius: with 0.1, 0.1, 0.5 and 0.2 each uses 0.5. This
    // can only mark too many candidates, which the exact sweep then rejects, not too few.
    const float r = std::max({block.radius[0], block.radius[1], block.radius[2], block.radius[3]});
    b2AABB lanes[4];
    for (int lane = 0; lane < 4; ++lane)
    {
        lanes[lane].lowerBound.Set(std::min(block.start[0][lane], block.end[0][lane]) - r, std::min(block.start[1][lane], block.end[1][lane]) - r);
        lanes[lane].upperBound.Set(std::max(block.start[0][lane], block.end[0][lane]) + r, std::max(block.start[1][lane], block.end[1][lane]) + r);
    }
    for (Candidate& candidate : m_Candidates)
        for (int lane = 0; lane < 4; ++lane)
        {
            // The mask is overwritten, so nothing is left from the block before, but combined is
            // only added to and has to arrive as zeros.
            candidate.mask[lane] = Overlaps(lanes[lane], candidate.box) ? -1 : 0;
            combined[lane] |= candidate.mask[lane];
        }
}

// The marked candidate the sweep meets first, with the time of impact along it; null when none.
const FindParticleCollisions::Candidate* FindParticleCollisions::FirstHit(const b2CircleShape& particle, const Sweep& sweep, int lane, float& best) const
{
    b2TOIInput input;
    // The proxy takes the circle's radius here, so the caller must set it before the call.
    input.proxyA.Set(&particle, 0);
    input.sweepB = b2Sweep();
    input.sweepA.localCenter.SetZero();
    input.sweepA.c0 = sweep.start;
    input.sweepA.c = sweep.end;
    input.sweepA.a0 = input.sweepA.a = 0.0f;
    input.sweepA.alpha0 = 0.0f;
    // Times are fractions of the particle's path: 0 is its start, 1 its end.
    input.tMax = 1.0f;
    best = 1.0f;
    const Candidate* hit = nullptr;
    for (const Candidate& candidate : m_Candidates)
    {
        if (candidate.mask[lane] == 0)
            continue;
        const b2Body* body = candidate.fixture->GetBody();
        input.proxyB.Set(candidate.fixture->GetShape(), candidate.child);
        input.sweepB.localCenter = body->GetLocalCenter();
        // Start and end are equal, so the collider stands still at its present pose and only the
        // particle moves.
        input.sweepB.c0 = input.sweepB.c = body->GetWorldCenter();
        input.sweepB.a0 = input.sweepB.a = body->GetAngle();
        input.sweepB.alpha0 = 0.0f;
        b2TOIOutput output;
        b2TimeOfImpact(&output, &input);
        // An overlap at the start or a touch on the way counts; separated and failed results do
        // not. Each hit shortens the search: after one at 0.6, a shape first met at 0.8 is no
        // longer reached, while one at 0.4 takes over. Since equal times are accepted, an impact
        // at exactly 1 counts and the later candidate wins a tie.
        if ((output.state == b2TOIOutput::e_overlapped || output.state == b2TOIOutput::e_touching) && output.t <= best)
        {
            hit = &candidate;
            best = output.t;
            input.tMax = output.t;
        }
    }
    return hit;
}

// The push of the particle on the dynamic body it hit, along its motion, at its edge.
void FindParticleCollisions::AddColliderForce(const Rigidbody2D& rigidbody, const Sweep& sweep, float step, const b2Vec2& normal, const b2Vec2& point,
    std::vector<ParticleColliderForce>& forces) const
{
    // A step of zero or less gives no velocity, and with it a zero direction and a zero force,
    // instead of a division by zero.
    const b2Vec2 v = step > 0.0f ? (1.0f / step) * (sweep.end - sweep.start) : b2Vec2(0.0f, 0.0f);
    const float speed = v.Length();
    const b2Vec2 dir = speed > 0.0f ? (1.0f / speed) * v : b2Vec2(0.0f, 0.0f);
    float force = m_Options.colliderForce;
    // The normal points out of the shape, so an approaching particle has a negative dot product.
    // Straight on, (0, -1) against (0, 1) gives the factor 1; at 60 degrees from the normal it is
    // 0.5, and moving away gives 0.
    if (m_Options.multiplyColliderForceByCollisionAngle)
        force *= std::max(0.0f, -b2Dot(dir, normal));
    float magnitude = m_Options.multiplyColliderForceByParticleSpeed ? force * speed : force;
    // Size means the area of the circle: a radius of 0.5 scales by about 0.785.
    if (m_Options.multiplyColliderForceByParticleSize)
        magnitude *= b2_pi * sweep.radius * sweep.radius;
    ParticleColliderForce out;
    out.bodyInstanceID = rigidbody.GetInstanceID();
    out.force[0] = dir.x * magnitude;
    out.force[1] = dir.y * magnitude;
    out.force[2] = 0.0f;
    // The point passed in is the particle's centre; going back along the normal by the radius
    // reaches the edge that faces the collider. A centre at y = 1 with normal (0, 1) and radius
    // 0.25 gives y = 0.75.
    out.point[0] = point.x - normal.x * sweep.radius;
    out.point[1] = point.y - normal.y * sweep.radius;
    out.point[2] = 0.0f;
    forces.push_back(out);
}

// The particle's contact: where it touches the collider, pushed out of any overlap.
ParticleCollisionRecord MakeCollisionRecord(const ParticleCollisionQueryBlock& block, int lane, const FindParticleCollisions::Candidate& hit, const b2Vec2& normal,
    const b2Vec2& point)
{
    const b2Vec2 start(block.start[0][lane], block.start[1][lane]);
    const b2Vec2 end(block.end[0][lane], block.end[1][lane]);
    // Used without a null test, because Report admits only fixtures that have a collider.
    const Collider2D* collider = GetFixtureCollider(hit.fixture);
    const Rigidbody2D* rigidbody = collider->GetAttachedRigidbody();
    ParticleCollisionRecord record;
    record.particle = block.index[lane];
    b2Vec2 motion = end - start;
    const float length = motion.Length();
    // A path of almost no length has no usable direction, so its motion is recorded as zero.
    motion = length > 0.00001f ? (1.0f / length) * motion : b2Vec2(0.0f, 0.0f);
    for (int a = 0; a < 3; ++a)
        record.start[a] = block.start[a][lane];
    record.motion[0] = motion.x;
    record.motion[1] = motion.y;
    record.motion[2] = 0.0f;
    record.normal[0] = normal.x;
    record.normal[1] = normal.y;
    record.normal[2] = 0.0f;
    record.point[0] = point.x;
    record.point[1] = point.y;
    // The simulation is flat, so the contact takes its depth from the particle's start, while
    // motion and normal have none.
    record.point[2] = block.start[2][lane];
    record.colliderInstanceID = collider->GetInstanceID();
    // A collider without a rigidbody stands in with its own ID, so the field is filled either way.
    record.bodyInstanceID = rigidbody != nullptr ? rigidbody->GetInstanceID() : record.colliderInstanceID;
    return record;
}

void FindParticleCollisions::Run(const b2World& world, const float dt[4], const ParticleCollisionQueryBlock* blocks, size_t blockCount, int32_t endIndex,
    std::vector<ParticleCollisionRecord>& records, std::vector<ParticleColliderForce>& forces, bool& forcesDirty)
{
    // A limit of 0 has to stop here: Report adds a candidate before it compares, so one would slip
    // in.
    if (m_Options.maxCollisionShapes <= 0 || blockCount == 0)
        return;
    QueryProxyAABB(world, *this, BlocksBounds(blocks, blockCount));
    if (m_Candidates.empty())
        return;

    b2CircleShape particle;
    // Centred on the origin, so that a pose's position is the particle's centre.
    particle.m_p.SetZero();
    for (size_t b = 0; b < blockCount; ++b)
    {
        const ParticleCollisionQueryBlock& block = blocks[b];
        int32_t combined[4] = {0, 0, 0, 0};
        MarkCandidates(block, combined);
        for (int lane = 0; lane < 4; ++lane)
        {
            const float laneRadius = block.radius[lane];
            // Indices are unsigned: one that reads as negative lies past every live count.
            const bool live = endIndex > 0 && static_cast<uint32_t>(block.index[lane]) < static_cast<uint32_t>(endIndex);
            // Written as a negated comparison so that a NaN radius is skipped along with the tiny
            // ones.
            if (!live || combined[lane] == 0 || !(laneRadius > 0.0001f))
                continue;
            const Sweep sweep {b2Vec2(block.start[0][lane], block.start[1][lane]), b2Vec2(block.end[0][lane], block.end[1][lane]), laneRadius};
            particle.m_radius = laneRadius;
            float best = 1.0f;
            // The hit points into the candidate list, which stays valid because the list no longer
            // grows once the query is done.
            const Candidate* hit = FirstHit(particle, sweep, lane, best);
            if (hit == nullptr)
                continue;
            b2Transform pose;
            // The centre at the moment of impact: from (0, 0) to (2, 0) with an impact at 0.25 it
            // is (0.5, 0).
            pose.Set(b2Vec2((1.0f - best) * sweep.start.x + best * sweep.end.x, (1.0f - best) * sweep.start.y + best * sweep.end.y), 0.0f);
            const b2Transform& bodyPose = hit->fixture->GetBody()->GetTransform();
            b2WorldManifold manifold;
            float separation = 0.0f;
            // A sweep can report a hit although the shapes yield no contact at that pose; the lane
            // then gets no record.
            if (!CollideWithParticle(*hit->fixture->GetShape(), hit->child, bodyPose, particle, pose, manifold, separation))
                continue;
            const b2Vec2 normal = manifold.normal;
            b2Vec2 point = pose.p;
            if (separation < 1.1920929e-06f)
            {
                const Physics2DTuning& tuning = GetPhysics2DTuning();
                // The correction is partial and bounded. With a separation of -0.105 and a factor
                // of 0.2, k is -0.1 * 0.2 = -0.02, which moves the point 0.02 along the normal if
                // the maximum allows it. Overlaps up to 0.005 clamp to 0 and leave the point
                // alone.
                const float k = std::clamp((separation + 0.005f) * tuning.baumgarte, -tuning.maxLinearCorrection, 0.0f);
                point -= k * normal;
            }
            records.push_back(MakeCollisionRecord(block, lane, *hit, normal, point));
            const Rigidbody2D* rigidbody = GetFixtureCollider(hit->fixture)->GetAttachedRigidbody();
            // The record above is made in any case; a force needs play mode, a dynamic body and a
            // positive setting.
            if (IsPlaying() && rigidbody != nullptr && rigidbody->GetBodyType() == Rigidbody2D::kDynamic && m_Options.colliderForce > 0.0f)
            {
                AddColliderForce(*rigidbody, sweep, dt[lane], normal, point, forces);
                forcesDirty = true;
            }
        }
    }
}
}

void PhysicsManager2D::ParticleCollisionQuery(const float dt[4], const ParticleCollisionQueryBlock* blocks, size_t blockCount, int32_t endIndex,
    const ParticleCollisionOptions& options, std::vector<ParticleCollisionRecord>& records, std::vector<ParticleColliderForce>& forces, bool& forcesDirty) const
{
    // In either case the outputs stay untouched, so the caller sees no new hits.
    if (IsWorldEmpty() || m_World->IsLocked())
        return;
    FindParticleCollisions query(options);
    query.Run(*m_World, dt, blocks, blockCount, endIndex, records, forces, forcesDirty);
}

void PhysicsManager2D::ApplyParticleForces(std::vector<ParticleColliderForce>& forces)
{
    // By instance ID: a body destroyed since the query is skipped.
    for (const ParticleColliderForce& force : forces)
    {
        Object* object = Object::IDToPointer(force.bodyInstanceID);
        // The type test is what makes the cast below valid.
        if (object == nullptr || !object->Is<Rigidbody2D>())
            continue;
        b2Body* body = static_cast<Rigidbody2D*>(object)->GetBody();
        // The body may have lost its Box2D body or stopped being dynamic since the query.
        if (body == nullptr || body->GetType() != b2_dynamicBody)
            continue;
        // Applied at the contact point, a force off the centre of mass also turns the body; the
        // last argument wakes a sleeping one.
        body->ApplyForce(b2Vec2(force.force[0], force.force[1]), b2Vec2(force.point[0], force.point[1]), true);
    }
    // Emptied so that a second call does not apply the same forces again.
    forces.clear();
}

void PhysicsManager2D::TestParticleTriggers(ParticleTriggerBlock* blocks, size_t blockCount, const Zizav::Component* const* colliders, int colliderCount) const
{
    if (m_World == nullptr)
        return;
    for (size_t b = 0; b < blockCount; ++b)
        for (int lane = 0; lane < 4; ++lane)
        {
            ParticleTriggerBlock& block = blocks[b];
            const b2Vec2 previous(block.previous[0][lane], block.previous[1][lane]);
            const b2Vec2 current(block.current[0][lane], block.current[1][lane]);
            b2RayCastInput ray;
            ray.p1 = previous;
            ray.p2 = current;
            ray.maxFraction = 1.0f;
            // A resting particle gives a ray without direction, so it is tested as a point only.
            const bool moved = previous.x != current.x || previous.y != current.y;
            bool touched = false;
            for (int c = 0; c < colliderCount && !touched; ++c)
            {
                // A collider without fixtures (disabled, inactive) is not usable; triggers never count.
                if (colliders[c] == nullptr || !colliders[c]->Is<Collider2D>())
                    continue;
                const Collider2D& collider = *static_cast<const Collider2D*>(colliders[c]);
                if (collider.GetIsTrigger())
                    continue;
                for (b2Fixture* fixture : collider.GetFixtures())
                {
                    const b2Transform& pose = fixture->GetBody()->GetTransform();
                    b2RayCastOutput output;
                    // The point test covers a particle that starts inside, the ray one that enters
                    // or passes through. From (0, 2) to (0, 0) against a box with its top at y =
                    // 1, the start lies outside but the ray hits at 0.5.
                    if (TestShapePoint2D(*fixture->GetShape(), pose, previous) || (moved && RayCastShape2D(*fixture->GetShape(), &output, ray, pose, 0)))
                    {
                        touched = true;
                        // Leaves the fixture loop; the condition on touched then ends the collider
                        // loop as well.
                        break;
                    }
                }
            }
            // Only sets the bit: other bits survive, and an untouched lane keeps its old value, so
            // clearing is up to the caller.
            if (touched)
                block.result[lane] |= 1;
        }
}
