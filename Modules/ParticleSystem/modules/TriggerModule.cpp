/*
 * Finds which particles overlap the referenced colliders in a step and turns that into kills,
 * callback lists and a remembered inside flag per particle. ProcessTriggers gathers the colliders,
 * has the 3D and 2D physics test the particles in blocks of four, and passes the packed results to
 * ApplyTriggerActions. Entering and leaving are found by comparing a result with the flag kept
 * from the step before, so the flags may be overwritten only after those comparisons. Kills just
 * set a particle's age, so indices stay valid throughout.
 */
#include "Modules/ParticleSystem/modules/TriggerModule.h"

#include "Modules/ParticleSystem/modules/ModuleCurveForms.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBindings.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <vector>

namespace
{
// The first 3D or 2D collider among the components of a referenced component's game object;
// is2D tells which.
const Zizav::Component* TriggerColliderOf(const PPtr<Zizav::Component>& reference, bool& is2D)
{
    // The reference may lead to no object or to one that is not a component; both count as an
    // empty slot.
    Object* object = Object::IDToPointer(reference.GetInstanceID());
    if (object == nullptr || !object->Is<Zizav::Component>())
        return nullptr;
    GameObject* owner = static_cast<Zizav::Component*>(object)->GetGameObjectPtr();
    if (owner == nullptr)
        return nullptr;
    // The collider types are looked up by name, and either may be absent, in which case its kind
    // is never matched.
    const RuntimeTypeInfo* colliderType = FindRuntimeTypeByName("Collider");
    const RuntimeTypeInfo* collider2DType = FindRuntimeTypeByName("Collider2D");
    // Component order decides: an object with both kinds yields only the earlier one. is2D is
    // written only on a match.
    for (int i = 0; i < owner->GetComponentCount(); ++i)
    {
        Zizav::Component& component = owner->GetComponentAtIndex(i);
        if (colliderType != nullptr && component.IsDerivedFromType(colliderType))
        {
            is2D = false;
            return &component;
        }
        if (collider2DType != nullptr && component.IsDerivedFromType(collider2DType))
        {
            is2D = true;
            return &component;
        }
    }
    return nullptr;
}
}

TriggerModule::TriggerModule(MemLabelId)
{
    Reset();
}

// Leaves the collider references as they are; only the actions, the scale and the enabled flag
// return to defaults.
void TriggerModule::Reset()
{
    enabled = false;
    inside = kKill;
    outside = kIgnore;
    enter = kIgnore;
    exit = kIgnore;
    radiusScale = 1.0f;
}

void TriggerModule::Clamp()
{
    // The limits 0 and 2 are the first and last TriggerAction, so a new action needs a wider range
    // here.
    for (int32_t* action : {&inside, &outside, &enter, &exit})
        *action = std::clamp(*action, 0, 2);
    radiusScale = std::max(radiusScale, 0.0001f);
}

namespace
{
// Exactly 100: the next ageing step removes it. A particle already past its end (one held for
// its trail) is left as it is, or it would die a second time.
void KillParticle(ParticleBuffer& p, size_t i)
{
    // Repeated calls change nothing more, so several actions may kill the same particle in one
    // step.
    if (p.agePercent[i] <= 100.0f)
        p.agePercent[i] = 100.0f;
}

// The 3D and 2D colliders the referenced shapes stand for.
void GatherTriggerColliders(const PPtr<Zizav::Component>* shapes, int shapeCount, std::vector<const Zizav::Component*>& colliders,
    std::vector<const Zizav::Component*>& colliders2D)
{
    for (int s = 0; s < shapeCount; ++s)
    {
        bool is2D = false;
        // Empty slots are dropped, but two slots that lead to the same collider list it twice.
        if (const Zizav::Component* collider = TriggerColliderOf(shapes[s], is2D))
            (is2D ? colliders2D : colliders).push_back(collider);
    }
}

// Which of the particles [first, count) overlap the colliders this step, each as its index
// shifted left by one with the overlap in the lowest bit. The physics sees each particle from
// where it was a step ago to where it is, in world space, as a sphere of its size.
std::vector<uint32_t> OverlapTriggerColliders(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, const ParticleBuffer& p,
    size_t first, float dt, float radiusScale, const std::vector<const Zizav::Component*>& colliders,
    const std::vector<const Zizav::Component*>& colliders2D)
{
    const size_t count = p.Count();
    const bool world = settings.moveWithTransform == kSimulationSpaceWorld;
    const Matrix4x4f& toWorld = playback.simulationMatrix;
    // Rounds up to whole blocks: 6 particles make (6 + 3) / 4 = 2 blocks with two spare lanes. The
    // caller ensures first < count, as the unsigned difference would otherwise wrap.
    std::vector<ParticleTriggerBlock> blocks((count - first + 3) / 4);
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        ParticleTriggerBlock& block = blocks[b];
        for (int lane = 0; lane < 4; ++lane)
        {
            const size_t i = first + 4 * b + static_cast<size_t>(lane);
            // Stays 0, meaning outside, if neither physics call below runs.
            block.result[lane] = 0;
            block.index[lane] = static_cast<int32_t>(i);
            // Spare lanes repeat lane 0, which always holds a real particle because no block is
            // wholly spare. Their index is at or beyond count, which keeps them out of the
            // results.
            if (i >= count)
            {
                for (int a = 0; a < 3; ++a)
                {
                    block.previous[a][lane] = block.previous[a][0];
                    block.current[a][lane] = block.current[a][0];
                }
                block.radius[lane] = block.radius[0];
                continue;
            }
            Vector3f current(p.position[0][i], p.position[1][i], p.position[2][i]);
            // Steps back along the total velocity: at x = 5 with velocity 2 and dt 0.5, the
            // particle came from x = 4. This happens before the transform because velocity is in
            // simulation space like the position.
            Vector3f previous = current - Vector3f(p.velocity[0][i] + p.animatedVelocity[0][i], p.velocity[1][i] + p.animatedVelocity[1][i],
                                              p.velocity[2][i] + p.animatedVelocity[2][i]) *
                                              dt;
            if (!world)
            {
                current = toWorld.MultiplyPoint3(current);
                previous = toWorld.MultiplyPoint3(previous);
            }
            for (int a = 0; a < 3; ++a)
            {
                block.current[a][lane] = current[a];
                block.previous[a][lane] = previous[a];
            }
            const ParticleBuffer::FloatArray* sizes = p.usesCurrentSize ? p.currentSize : p.startSize;
            float size = sizes[0][i];
            if (p.uses3DSize)
                size = std::max({size, sizes[1][i], sizes[2][i]});
            // Size is a diameter, hence the half. With 3D sizes the largest axis counts: 1, 3 and
            // 2 at scale 1 give a radius of 1.5.
            block.radius[lane] = 0.5f * radiusScale * size;
        }
    }
    IRaycast* raycast = GetIRaycast();
    if (raycast != nullptr && !colliders.empty())
        raycast->TestParticleTriggers(blocks.data(), blocks.size(), colliders.data(), static_cast<int>(colliders.size()));
    IPhysics2D* physics2D = GetIPhysics2D();
    if (physics2D != nullptr && !colliders2D.empty())
        physics2D->OverlapParticleBlocks(blocks.data(), blocks.size(), colliders2D.data(), static_cast<int>(colliders2D.size()));
    // Particle 5 packs to 11 when inside and 10 when outside. Each particle from first on appears
    // once, in rising order.
    std::vector<uint32_t> results;
    for (const ParticleTriggerBlock& block : blocks)
        for (int lane = 0; lane < 4; ++lane)
            if (static_cast<size_t>(block.index[lane]) < count)
                results.push_back((static_cast<uint32_t>(block.index[lane]) << 1) | static_cast<uint32_t>(block.result[lane] & 1));
    return results;
}
}

void TriggerModule::ProcessTriggers(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& p, size_t first, float dt) const
{
    // These two lists describe one step, so they are emptied even when nothing is tested. The
    // enter and exit lists are only appended to in this class.
    p.triggerInsideParticles.clear();
    p.triggerOutsideParticles.clear();
    const size_t count = p.Count();
    if (first >= count || (inside == kIgnore && outside == kIgnore && enter == kIgnore && exit == kIgnore))
        return;
    // Must come before either path below, since both ask the buffer whether it keeps inside flags.
    p.SetUsesTriggerInside(NeedsInsideState());
    std::vector<const Zizav::Component*> colliders, colliders2D;
    GatherTriggerColliders(collisionShapes, kShapeCount, colliders, colliders2D);
    // With no collider only the exit action applies; the outside action is not run.
    if (colliders.empty() && colliders2D.empty())
    {
        ExitEveryParticle(p);
        return;
    }
    ApplyTriggerActions(p, OverlapTriggerColliders(settings, playback, p, first, dt, radiusScale, colliders, colliders2D));
}

void TriggerModule::ExitEveryParticle(ParticleBuffer& p) const
{
    if (!p.UsesTriggerInside())
        return;
    for (size_t i = 0; i < p.Count(); ++i)
    {
        if (p.triggerWasInside[i] == 0)
            continue;
        if (exit == kCallback)
            p.triggerExitParticles.push_back(static_cast<int32_t>(i));
        else if (exit == kKill)
            KillParticle(p, i);
    }
    // Clearing the flags makes the exit happen once rather than on every step without colliders.
    std::fill(p.triggerWasInside.begin(), p.triggerWasInside.end(), 0u);
}

// Callbacks are listed before any kill, and a particle can be both listed and killed. For example,
// result 11 with a clear flag puts particle 5 on the enter list and sets its flag; a later 10 puts
// it on the exit list and clears the flag.
void TriggerModule::ApplyTriggerActions(ParticleBuffer& p, const std::vector<uint32_t>& results) const
{
    const bool bits = p.UsesTriggerInside();
    const auto each = [&](auto&& f) {
        for (uint32_t r : results)
            f(static_cast<size_t>(r >> 1), (r & 1) != 0);
    };
    // Without kept flags every particle counts as having been outside.
    const auto was = [&](size_t i) { return bits && p.triggerWasInside[i] != 0; };
    const auto kill = [&](size_t i) { KillParticle(p, i); };
    if (inside == kCallback)
        each([&](size_t i, bool in) {
            if (in)
                p.triggerInsideParticles.push_back(static_cast<int32_t>(i));
        });
    if (outside == kCallback)
        each([&](size_t i, bool in) {
            if (!in)
                p.triggerOutsideParticles.push_back(static_cast<int32_t>(i));
        });
    if (enter == kCallback)
        each([&](size_t i, bool in) {
            if (in && !was(i))
                p.triggerEnterParticles.push_back(static_cast<int32_t>(i));
        });
    if (exit == kCallback)
        each([&](size_t i, bool in) {
            if (!in && was(i))
                p.triggerExitParticles.push_back(static_cast<int32_t>(i));
        });
    if (exit == kKill)
        each([&](size_t i, bool in) {
            if (!in && was(i))
                kill(i);
        });
    // Must follow the enter and exit tests above, which need the previous step's flags.
    if (bits)
        each([&](size_t i, bool in) { p.triggerWasInside[i] = in ? 1u : 0u; });
    // A kill on entering takes every particle now inside, whatever its flag, which is why
    // NeedsInsideState does not ask for flags in that case.
    if (inside == kKill || enter == kKill)
        each([&](size_t i, bool in) {
            if (in)
                kill(i);
        });
    if (outside == kKill)
        each([&](size_t i, bool in) {
            if (!in)
                kill(i);
        });
}

void TriggerModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    AddPropertyBinding(table, "TriggerModule.enabled", true, 0);
    AddPropertyBinding(table, "TriggerModule.radiusScale", false, 1);
}

float TriggerModulePropertyBindings::ReadModuleValue(TriggerModule& m, int index) const
{
    return index == 0 ? (m.enabled ? 1.0f : 0.0f) : index == 1 ? m.radiusScale
                                                               : 0.0f;
}

void TriggerModulePropertyBindings::WriteModuleValue(TriggerModule& m, int index, float value) const
{
    if (index == 0)
        m.enabled = BoundBool(value);
    else if (index == 1)
        m.radiusScale = std::max(value, 0.0001f);
}
