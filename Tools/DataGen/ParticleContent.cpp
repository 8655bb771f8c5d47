#include "Tools/DataGen/ParticleContent.h"

#include "Content/Manifest.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"

#include <cstring>
#include <string>

namespace
{
const Manifest::ParticleShapes::Shape* FindShape(const char* name)
{
    for (const Manifest::ParticleShapes::Shape& entry : Manifest::ParticleShapes::kShapes)
        if (std::strcmp(entry.prefab, name) == 0)
            return &entry;
    return nullptr;
}

// A straight line from one value at birth to another at the end of the life.
void SetLine(MinMaxCurve& curve, float from, float to)
{
    curve.ResetToMode(kMMCCurve, 1.0f);
    Keyframe keys[2] = {Keyframe(0.0f, from), Keyframe(1.0f, to)};
    keys[0].outSlope = keys[1].inSlope = to - from;
    curve.AcquireMaxCurve().curve.Assign(keys, keys + 2);
    curve.UpdateSplitCubic();
}

// Where the particles start, and how they grow, spin and fade as they live.
void ConfigureShape(ParticleSystemModuleBlock& modules, const Manifest::ParticleShapes::Shape& look)
{
    ShapeModule& shape = modules.shape;
    shape.enabled = true;
    shape.type = look.kind;
    shape.radius.value = look.radius;
    shape.angle = look.angle;
    shape.radiusThickness = look.thickness;
    SizeModule& size = modules.size;
    size.enabled = true;
    SetLine(size.curve, look.sizeStart, look.sizeEnd);
    RotationModule& rotation = modules.rotation;
    rotation.enabled = true;
    rotation.curve.ResetToMode(kMMCTwoConstants, look.spin);
    rotation.curve.minScalar = -look.spin;
    // From the start colour to its end tint, fading out.
    ColorModule& color = modules.color;
    color.enabled = true;
    color.gradient.ResetToMode(1);
    const GradientColorKey colors[2] = {{ColorRGBAf(1, 1, 1, 1), 0.0f}, {ColorRGBAf(look.colorEnd[0], look.colorEnd[1], look.colorEnd[2], 1), 1.0f}};
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {look.colorEnd[3], 1.0f}};
    color.gradient.AcquireMaxGradient().SetColorKeys(colors, 2);
    color.gradient.AcquireMaxGradient().SetAlphaKeys(alphas, 2);
}

void ConfigureEffect(ParticleSystem& system, const Manifest::Particles::Effect& effect)
{
    ParticleSystemSettings& settings = system.GetSettings();
    settings.lengthInSec = effect.duration;
    settings.looping = effect.looping;
    settings.playOnAwake = true;
    settings.autoRandomSeed = false;
    settings.randomSeed = Manifest::Particles::kRandomSeed;
    settings.moveWithTransform = kSimulationSpaceWorld;

    ParticleSystemModuleBlock& modules = system.GetModules();
    InitialModule& initial = modules.initial;
    initial.startLifetime.ResetToMode(kMMCTwoConstants, effect.lifetimeMax);
    initial.startLifetime.minScalar = effect.lifetimeMin;
    initial.startSpeed.ResetToMode(kMMCTwoConstants, effect.speedMax);
    initial.startSpeed.minScalar = effect.speedMin;
    initial.startSize.ResetToMode(kMMCScalar, effect.size);
    initial.gravityModifier.ResetToMode(kMMCScalar, effect.gravity);
    initial.startColor.ResetToMode(0);
    initial.startColor.maxColor = ColorRGBAf(effect.color[0], effect.color[1], effect.color[2], effect.color[3]);
    // Particles spin either way as they fly.
    initial.startRotation.ResetToMode(kMMCTwoConstants, 3.1415927f);
    initial.startRotation.minScalar = 0.0f;
    initial.randomizeRotationDirection = 0.5f;
    initial.maxNumParticles = Manifest::Particles::kMaxParticles;

    EmissionModule& emission = modules.emission;
    emission.rateOverTime.ResetToMode(kMMCScalar, effect.rate);
    emission.burstCount = effect.burst > 0 ? 1 : 0;
    emission.bursts[0].time = 0.0f;
    emission.bursts[0].countCurve.ResetToMode(kMMCScalar, static_cast<float>(effect.burst));
    emission.bursts[0].cycleCount = 1;

    if (effect.forceX != 0.0f)
    {
        ForceModule& force = modules.force;
        force.enabled = true;
        force.inWorldSpace = true;
        force.x.ResetToMode(kMMCTwoConstants, effect.forceX);
        force.x.minScalar = -effect.forceX;
        force.y.ResetToMode(kMMCTwoConstants, 0.0f);
        force.z.ResetToMode(kMMCTwoConstants, 0.0f);
    }
    // A trail behind a moving emitter keeps a share of its motion.
    if (effect.looping)
    {
        InheritVelocityModule& inherit = modules.inheritVelocity;
        inherit.enabled = true;
        inherit.m_Mode = 0;
        inherit.m_Curve.ResetToMode(kMMCScalar, 0.3f);
    }
    if (const Manifest::ParticleShapes::Shape* look = FindShape(effect.prefab))
        ConfigureShape(modules, *look);
    system.CheckConsistency();
}

const Manifest::Particles::Effect* FindEffect(const char* name)
{
    for (const Manifest::Particles::Effect& entry : Manifest::Particles::kEffects)
        if (std::strcmp(entry.prefab, name) == 0)
            return &entry;
    return nullptr;
}

// The start direction is the emitter's forward axis: turned to up.
const Quaternionf kForwardToUp(-0.70710677f, 0.0f, 0.0f, 0.70710677f);
}

GameObject& MakeParticlePrefab(const char* name, std::vector<Object*>& objects)
{
    GameObject& prefab = CreateGameObjectWithComponents(name, "Transform", nullptr);
    Transform& transform = prefab.GetTransform();
    transform.SetLocalPosition(Vector3f(0, -20, 0));
    transform.SetLocalRotation(kForwardToUp);
    prefab.SetActive(false);
    auto* system = static_cast<ParticleSystem*>(AddComponent(prefab, TypeOf<ParticleSystem>()));
    if (const Manifest::Particles::Effect* entry = FindEffect(name))
        ConfigureEffect(*system, *entry);
    system->GetSettings().stopAction = kStopActionDestroy;
    objects.push_back(&prefab);
    objects.push_back(&transform);
    objects.push_back(system);
    return prefab;
}

void AddEffectParticles(GameObject& effect, std::vector<Object*>& objects)
{
    const Manifest::Particles::Effect* entry = FindEffect(effect.GetName());
    if (entry == nullptr)
        return;
    const std::string name = std::string(entry->prefab) + "Particles";
    GameObject& holder = CreateGameObjectWithComponents(name.c_str(), "Transform", nullptr);
    Transform& transform = holder.GetTransform();
    transform.SetParent(&effect.GetTransform(), Transform::kKeepLocalValues);
    transform.SetLocalRotation(kForwardToUp);
    auto* system = static_cast<ParticleSystem*>(AddComponent(holder, TypeOf<ParticleSystem>()));
    ConfigureEffect(*system, *entry);
    objects.push_back(&holder);
    objects.push_back(&transform);
    objects.push_back(system);
}
