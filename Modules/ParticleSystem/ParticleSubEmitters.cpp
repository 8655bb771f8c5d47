// A system's sub-emitters: the links its update spawns into, the spawns queued on behalf of its
// parents' particles, and the frame's walk over the links.
#include "Modules/ParticleSystem/ParticleSubEmitters.h"

#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemUpdate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A collision or death event spawns the sub-emitter's first burst, its count drawn from a
// generator seeded for the event.
size_t FirstBurstCount(const EmissionModule& emission, uint32_t seed)
{
    EmissionState event;
    event.Reset(seed);
    return static_cast<size_t>(std::max(EmissionModule::EvaluateBurstCount(event, emission.bursts[0].countCurve, 0.0f), 0));
}
} // namespace

void ParticleSubEmitters::PrepareSubEmitters()
{
    // A system of this frame's update may still be running: its list is its job's.
    m_Owner.WaitForUpdateJob();
    m_Links.clear();
    const SubModule& sub = m_Owner.m_Modules->sub;
    if (!sub.enabled)
        return;
    const int capacity = sub.GetSubEmittersCount();
    if (capacity == 0)
        return;
    std::vector<ParticleSystem*> systems(static_cast<size_t>(capacity));
    std::vector<int32_t> properties(static_cast<size_t>(capacity));
    int births = 0, collisions = 0, deaths = 0;
    const int n = sub.GetSubEmitters(systems.data(), properties.data(), births, collisions, deaths);
    for (int i = 0; i < n; ++i)
    {
        ParticleSystem* child = systems[static_cast<size_t>(i)];
        const int32_t type = i < births ? SubEmitterType::Birth : i < births + collisions ? SubEmitterType::Collision
                                                                                          : SubEmitterType::Death;
        // A system spawns into no sub-emitter that is itself or one of its parents.
        if (child == &m_Owner || child->m_SubEmitters->m_InChain)
            continue;
        m_Links.push_back({child, properties[static_cast<size_t>(i)], type});
        if (type == SubEmitterType::Birth)
            m_Owner.m_Particles->SetUsesBirthEmitAccumulators();
    }
}

void ParticleSubEmitters::Forget(const ParticleSystem& system)
{
    std::erase_if(m_Links, [&system](const Link& link) { return link.system == &system; });
}

std::vector<ParticleSubEmitters::Link> ParticleSubEmitters::TakeLinks(ParticleSystem& system)
{
    ParticleSubEmitters& part = *system.m_SubEmitters;
    part.PrepareSubEmitters();
    std::vector<Link> links;
    links.swap(part.m_Links);
    return links;
}

std::vector<ParticleSystem*> ParticleSubEmitters::CollectRoots(const std::vector<ParticleSystem*>& systems)
{
    for (ParticleSystem* system : systems)
        system->m_Playback->updatedAsSubEmitter = false;
    // What a listed system spawns into is updated through it; so is what that spawns into,
    // unless it is listed and so walked in its own turn.
    std::vector<ParticleSystem*> marked;
    std::vector<ParticleSystem*> path;
    const auto mark = [&](auto& self, ParticleSystem& parent) -> void {
        const std::vector<Link> links = TakeLinks(parent);
        path.push_back(&parent);
        for (const Link& link : links)
        {
            ParticleSystem& child = *link.system;
            if (std::find(path.begin(), path.end(), &child) != path.end())
                continue;
            if (std::find(marked.begin(), marked.end(), &child) == marked.end())
                marked.push_back(&child);
            if (child.m_ActiveIndex < 0)
                self(self, child);
        }
        path.pop_back();
    };
    for (ParticleSystem* system : systems)
        mark(mark, *system);
    const auto isMarked = [&marked](const ParticleSystem* system) { return std::find(marked.begin(), marked.end(), system) != marked.end(); };
    std::vector<ParticleSystem*> roots;
    for (ParticleSystem* system : systems)
        if (!isMarked(system))
            roots.push_back(system);
    // Systems that spawn into each other in a loop, with no system above them, would all wait
    // for a parent: the first of them in the list is updated as a root.
    std::vector<ParticleSystem*> reached;
    const auto reach = [&reached](auto& self, ParticleSystem& system) -> void {
        if (std::find(reached.begin(), reached.end(), &system) != reached.end())
            return;
        reached.push_back(&system);
        for (const Link& link : TakeLinks(system))
            self(self, *link.system);
    };
    for (ParticleSystem* root : roots)
        reach(reach, *root);
    bool promoted = false;
    for (ParticleSystem* system : systems)
        if (std::find(reached.begin(), reached.end(), system) == reached.end())
        {
            roots.push_back(system);
            reach(reach, *system);
            promoted = true;
        }
    if (promoted)
        std::sort(roots.begin(), roots.end(), [](const ParticleSystem* a, const ParticleSystem* b) { return a->m_ActiveIndex < b->m_ActiveIndex; });
    for (ParticleSystem* system : marked)
    {
        if (std::find(roots.begin(), roots.end(), system) != roots.end())
            continue;
        ParticleSystemRuntimeState& playback = *system->m_Playback;
        playback.updatedAsSubEmitter = true;
        playback.stopEmitting = true;
        // Its particles come from its parent's: it is never fast-forwarded or culled on its own.
        playback.proceduralBroken = true;
    }
    return roots;
}

void ParticleSubEmitters::AppendScheduleEntries(ParticleSystem& system, int parent, int depth, std::vector<ParticleScheduleEntry>& list, bool& shared, bool skipScheduled)
{
    // Far more than any effect uses: a damaged graph that fans out at every level stops here.
    constexpr size_t kMostEntries = 4096;
    if (list.size() >= kMostEntries)
        return;
    for (ParticleScheduleEntry& entry : list)
        if (entry.system == &system)
        {
            entry.system = nullptr;
            shared = true;
        }
    const int index = static_cast<int>(list.size());
    list.push_back({&system, parent, depth});
    // Updated already in another root's list: it is not walked again.
    if (skipScheduled && system.m_UpdateScheduled)
        return;
    ParticleSubEmitters& part = *system.m_SubEmitters;
    part.PrepareSubEmitters();
    part.m_InChain = true;
    // A copy: the walk below gathers again for systems reached twice.
    const std::vector<Link> links = part.m_Links;
    for (size_t l = 0; l < links.size(); ++l)
    {
        // Listed under two kinds, a system is still updated once.
        bool earlier = false;
        for (size_t k = 0; k < l && !earlier; ++k)
            earlier = links[k].system == links[l].system;
        if (!earlier)
            AppendScheduleEntries(*links[l].system, index, depth + 1, list, shared, skipScheduled);
    }
    part.m_InChain = false;
    part.m_Links = links;
}

Vector3f ParticleSubEmitters::WorldPositionOf(size_t i) const
{
    const ParticleBuffer& p = *m_Owner.m_Particles;
    const Vector3f position(p.position[0][i], p.position[1][i], p.position[2][i]);
    return m_Owner.m_Settings->moveWithTransform == kSimulationSpaceWorld ? position : m_Owner.m_Playback->simulationMatrix.MultiplyPoint3(position);
}

Vector3f ParticleSubEmitters::WorldVelocityOf(size_t i) const
{
    const ParticleBuffer& p = *m_Owner.m_Particles;
    Vector3f velocity;
    for (int a = 0; a < 3; ++a)
        velocity[a] = p.velocity[a][i] + p.animatedVelocity[a][i];
    return m_Owner.m_Settings->moveWithTransform == kSimulationSpaceWorld ? velocity : m_Owner.m_Playback->simulationMatrix.MultiplyVector3(velocity);
}

void ParticleSubEmitters::QueueInto(ParticleSystem& sub, size_t particle, int32_t properties, size_t n) const
{
    sub.m_SubEmitters->QueueSpawn(*this, *m_Owner.m_Particles, particle, WorldPositionOf(particle), WorldVelocityOf(particle), properties, n);
}

void ParticleSubEmitters::EmitOnCollision(void* context, size_t particle, float)
{
    const ParticleSubEmitters& self = *static_cast<const ParticleSubEmitters*>(context);
    const ParticleBuffer& p = *self.m_Owner.m_Particles;
    for (const Link& link : self.m_Links)
    {
        if (link.type != SubEmitterType::Collision)
            continue;
        ParticleSystem& sub = *link.system;
        const EmissionModule& emission = sub.m_Modules->emission;
        if (!emission.enabled || emission.burstCount == 0)
            continue;
        // Drawn from the particle's own generator for this event.
        const size_t n = FirstBurstCount(emission, p.randomSeed[particle] + static_cast<uint32_t>(self.m_Owner.m_Settings->randomSeed));
        self.QueueInto(sub, particle, link.properties, n);
    }
}

void ParticleSubEmitters::EmitBirthSubEmitters(size_t first, size_t end, float dt, bool fromBirth)
{
    if (first >= end)
        return;
    ParticleBuffer& p = *m_Owner.m_Particles;
    const uint32_t generator = m_Owner.m_Playback->emission.random.x;
    int birth = -1;
    for (const Link& link : m_Links)
    {
        if (link.type != SubEmitterType::Birth)
            continue;
        ++birth;
        ParticleSystem& sub = *link.system;
        const ParticleSystemMainSettings& settings = *sub.m_Settings;
        const float period = settings.looping ? std::numeric_limits<float>::max() : settings.lengthInSec;
        const EmissionModule& emission = sub.m_Modules->emission;
        const float rate = emission.rateOverTime.scalar + emission.rateOverDistance.scalar;
        // Later birth sub-emitters keep no fraction of their own: they take it from the time.
        float* carried = birth < 2 && p.UsesBirthEmitAccumulators() ? p.birthEmitAccumulator[birth].data() : nullptr;
        for (size_t block = first; block < end; block += 4)
        {
            float delay[4], u[4], now[4];
            bool active[4];
            bool anyActive = false;
            for (size_t lane = 0; lane < 4; ++lane)
            {
                const size_t i = block + lane;
                active[lane] = false;
                if (i >= end)
                    continue;
                const float inverse = p.invStartLifetime[i];
                delay[lane] = settings.startDelay.Evaluate(0.0f, ParticleRandom01(p.randomSeed[i], kSaltSubEmitterDelay));
                u[lane] = p.agePercent[i] * 0.01f - delay[lane] * inverse;
                now[lane] = u[lane] / inverse;
                active[lane] = u[lane] >= 0.0f && u[lane] < 1.0f && now[lane] < period;
                anyActive = anyActive || active[lane];
            }
            if (!anyActive)
                continue;
            for (size_t lane = 0; lane < 4; ++lane)
            {
                if (!active[lane])
                    continue;
                const size_t i = block + lane;
                const float inverse = p.invStartLifetime[i];
                // A group just emitted covers its particles' whole life so far.
                const float previousAge = fromBirth ? 0.0f : p.agePercent[i] - dt * 100.0f * inverse;
                const float before = (previousAge * 0.01f - delay[lane] * inverse) / inverse;
                const float frac = now[lane] * rate - std::floor(now[lane] * rate);
                EmissionState state;
                state.Reset(generator + p.randomSeed[i]);
                state.accumulator = carried != nullptr ? carried[i] : frac;
                const size_t n = BirthSpawnCount(sub, state, before, now[lane], Magnitude(WorldVelocityOf(i)));
                if (carried != nullptr)
                    carried[i] = state.accumulator;
                QueueInto(sub, i, link.properties, n);
            }
        }
    }
}

size_t ParticleSubEmitters::BirthSpawnCount(const ParticleSystem& sub, EmissionState& state, float before, float now, float speed)
{
    const EmissionModule& emission = sub.m_Modules->emission;
    if (!emission.enabled)
        return 0;
    // The sub-emitter's rates over the distance and over its own time since it started, with
    // the fraction the state carries from the parent particle's last step.
    const float span = std::max(now - std::max(before, 0.0f), 0.0f);
    size_t n = emission.rateOverDistance.scalar > 0.0f ? EmissionModule::AccumulateCount(state, span * speed * emission.rateOverDistance.scalar) : 0;
    const float amount = span * std::max(emission.rateOverTime.scalar, 0.0f);
    n += EmissionModule::AccumulateCount(state, amount);
    for (int b = 0; b < emission.burstCount; ++b)
    {
        // A burst at the sub-emitter's start fires in the step the particle starts it.
        const float at = emission.bursts[b].time;
        if (at >= (before < 0.0f ? -INFINITY : before) && at < now)
            n += static_cast<size_t>(std::max(EmissionModule::EvaluateBurstCount(state, emission.bursts[b].countCurve, at / sub.m_Settings->lengthInSec), 0));
    }
    return n;
}

void ParticleSubEmitters::EmitDeaths(size_t first)
{
    const ParticleBuffer& p = *m_Owner.m_Particles;
    for (const Link& link : m_Links)
    {
        if (link.type != SubEmitterType::Death)
            continue;
        ParticleSystem& sub = *link.system;
        const EmissionModule& emission = sub.m_Modules->emission;
        if (!emission.enabled || emission.burstCount == 0)
            continue;
        for (size_t i = first; i < p.Count(); ++i)
        {
            if (p.agePercent[i] <= 100.0f || p.agePercent[i] == ParticleBuffer::kHeldForTrail)
                continue;
            // Drawn from a generator of the particle and the parent's emission generator.
            const size_t n = FirstBurstCount(emission, p.randomSeed[i] + m_Owner.m_Playback->emission.random.x);
            QueueInto(sub, i, link.properties, n);
        }
    }
}

void ParticleSubEmitters::QueueSpawn(const ParticleSubEmitters& from, const ParticleBuffer& parent, size_t i, const Vector3f& worldPosition, const Vector3f& worldVelocity,
    int32_t properties, size_t n)
{
    if (n == 0 || m_Owner.m_Playback->playState != 1)
        return;
    Spawn spawn;
    InheritedStartValues& inherited = spawn.inherited;
    if ((properties & SubEmitterProperties::InheritColor) != 0)
        inherited.color = parent.color[i];
    if ((properties & SubEmitterProperties::InheritSize) != 0)
    {
        const ParticleBuffer::FloatArray* size = parent.usesCurrentSize ? parent.currentSize : parent.startSize;
        for (int a = 0; a < 3; ++a)
            inherited.sizeScale[a] = size[parent.uses3DSize ? a : 0][i];
    }
    if ((properties & SubEmitterProperties::InheritRotation) != 0)
    {
        for (int a = parent.uses3DRotation ? 0 : 2; a < 3; ++a)
            inherited.rotationOffset[a] = parent.rotation[a][i];
        if (parent.UsesAxisOfRotation())
            for (int a = 0; a < 3; ++a)
                inherited.axisOfRotation[a] = parent.axisOfRotation[a][i];
    }
    if ((properties & SubEmitterProperties::InheritLifetime) != 0)
        inherited.lifetimeScale = parent.RemainingLifetime(i);
    spawn.position = worldPosition;
    spawn.velocity = worldVelocity;
    spawn.parentSeed = parent.randomSeed[i];
    spawn.count = n;
    spawn.time = from.m_Clock;
    spawn.from = &from;
    m_QueuedSpawns.push_back(spawn);
}

void ParticleSubEmitters::CloseSpawns()
{
    for (const Link& link : m_Links)
        for (Spawn& spawn : link.system->m_SubEmitters->m_QueuedSpawns)
            if (spawn.from == this)
            {
                spawn.time = std::max(m_Clock - spawn.time, 0.0f);
                spawn.from = nullptr;
            }
    m_Clock = 0.0f;
}

void ParticleSubEmitters::EmitQueuedSpawns()
{
    if (m_QueuedSpawns.empty())
        return;
    const ParticleBuffer& p = *m_Owner.m_Particles;
    const float lifetime = m_Owner.m_Modules->initial.startLifetime.scalar;
    // A spawn whose update has not ended (an emission between updates) happened just now.
    for (Spawn& spawn : m_QueuedSpawns)
        if (spawn.from != nullptr)
        {
            spawn.time = 0.0f;
            spawn.from = nullptr;
        }
    // The earliest events first: what they spawned moves on as the later spawns join it, so
    // every new particle is stepped from its event to the end of this update once.
    std::stable_sort(m_QueuedSpawns.begin(), m_QueuedSpawns.end(), [](const Spawn& a, const Spawn& b) { return a.time > b.time; });
    const size_t first = p.Count();
    for (size_t s = 0; s < m_QueuedSpawns.size(); ++s)
    {
        const float elapsed = m_QueuedSpawns[s].time;
        // Particles that would be dead by now are not made, unless their own sub-emitters were
        // to hear of them on the way.
        if (elapsed < lifetime || HasLinks())
            EmitSpawn(m_QueuedSpawns[s]);
        const float next = s + 1 < m_QueuedSpawns.size() ? m_QueuedSpawns[s + 1].time : 0.0f;
        if (next != elapsed)
        {
            m_Clock = -elapsed;
            ParticleSystemUpdate(m_Owner).CatchUp(first, elapsed - next);
        }
    }
    m_QueuedSpawns.clear();
    m_Clock = 0.0f;
    CloseSpawns();
    m_Owner.RecomputeBounds();
}

void ParticleSubEmitters::EmitSpawn(const Spawn& spawn)
{
    ParticleBuffer& p = *m_Owner.m_Particles;
    const ParticleSystemRuntimeState& playback = *m_Owner.m_Playback;
    InitialModule& initial = m_Owner.m_Modules->initial;
    const bool world = m_Owner.m_Settings->moveWithTransform == kSimulationSpaceWorld;
    // Started at the parent particle, facing its motion, turned further as the sub-emitter's
    // emitter is turned in its parent.
    Matrix4x4f look = Matrix4x4f::identity;
    const float speed = std::sqrt(Dot(spawn.velocity, spawn.velocity));
    if (speed > 0.00001f)
    {
        const Vector3f forward = spawn.velocity / speed;
        Vector3f right = Cross(Vector3f(0, 1, 0), forward);
        const float rightLength = std::sqrt(Dot(right, right));
        if (rightLength > 0.00001f)
        {
            right = right / rightLength;
            const Vector3f up = Cross(forward, right);
            for (int a = 0; a < 3; ++a)
            {
                look.Get(a, 0) = right[a];
                look.Get(a, 1) = up[a];
                look.Get(a, 2) = forward[a];
            }
        }
    }
    Matrix4x4f local;
    local.SetTR(Vector3f(0, 0, 0), playback.emitterLocalRotation);
    Matrix4x4f frame = look * local;
    if (!world)
        frame = playback.inverseSimulationMatrix * frame;
    const Vector3f origin = world ? spawn.position : playback.inverseSimulationMatrix.MultiplyPoint3(spawn.position);
    for (int a = 0; a < 3; ++a)
        frame.Get(a, 3) = origin[a];
    initial.SetInheritedStartValues(spawn.inherited);
    const size_t before = p.Count();
    const size_t emitted = ParticleSystemUpdate(m_Owner).EmitParticles(spawn.count, playback.time, 0.0f, 0.0f, &frame);
    initial.SetInheritedStartValues(InheritedStartValues());
    if (p.UsesSubEmitterParent())
        for (size_t k = before; k < before + emitted && k < p.Count(); ++k)
            p.subEmitterParent[k] = spawn.parentSeed;
}
