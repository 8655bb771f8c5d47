/*
 * Turns the manifest's particle tables into engine objects: effect prefabs, particle children for
 * existing effects, the sprite and materials they draw with, and a legacy ember emitter. An effect
 * is looked up by name, its values are written into the particle system's modules, and a second
 * table may add shape and over-life changes. The two shared materials sit in file-level pointers
 * that MakeParticleMaterials fills, so it has to run before effects are built, or their renderers
 * get no material. The embers make their own texture and material and don't depend on that order.
 * The builders append what they create to the caller's lists.
 */
#include "Tools/DataGen/engine/ParticleContent.h"

#include "Content/Manifest/engine/ParticleRendering.h"
#include "Content/Manifest/engine/ParticleShapes.h"
#include "Content/Manifest/engine/Particles.h"
#include "Modules/ParticleSystem/legacy/LegacyParticles.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/rendering/ParticleSystemRenderer.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
// Both stay null until MakeParticleMaterials runs, and a second run replaces them.
// AddEffectRenderer reads them when it builds a renderer, so renderers made earlier don't pick up
// a later change.
Material* s_AdditiveMaterial = nullptr;
Material* s_AlphaBlendedMaterial = nullptr;

// A white disc whose alpha falls off smoothly from the centre to the rim, with a faint bright
// core: the look of every particle, tinted by its colour.
Texture2D& MakeSoftRoundTexture()
{
    namespace R = Manifest::ParticleRendering;
    Texture2D& texture = *CreateObjectOfType<Texture2D>();
    texture.Reset();
    texture.SetName(R::kSpriteTexture);
    texture.InitTexture(R::kSpriteSize, R::kSpriteSize, 4, 0, 1, -1, nullptr, 2);
    texture.GetSettings().m_FilterMode = 1;
    texture.GetSettings().m_WrapU = texture.GetSettings().m_WrapV = 1;
    uint8_t* pixels = texture.GetImageData()->pixels;
    const float centre = R::kSpriteSize * 0.5f;
    for (int y = 0; y < R::kSpriteSize; ++y)
        for (int x = 0; x < R::kSpriteSize; ++x)
        {
            // Adding 0.5 measures from the middle of each pixel. The distance is 0 at the centre
            // and 1 at the middle of an edge, but reaches about 1.4 in the corners, which is why
            // the falloff is clamped at 0.
            const float r = std::hypot(float(x) + 0.5f - centre, float(y) + 0.5f - centre) / centre;
            const float falloff = std::clamp(1.0f - r, 0.0f, 1.0f);
            // Smooth to the rim; fully opaque over the inner fifth.
            const float alpha = std::min(1.0f, falloff * falloff * (3.0f - 2.0f * falloff) * 1.6f);
            // The core fades out at r = 0.4. The shade therefore runs from 1.0 (byte 255) at the
            // centre down to 0.85 (byte 217) from there outward.
            const float core = std::clamp(1.0f - r * 2.5f, 0.0f, 1.0f);
            uint8_t* p = pixels + (size_t(y) * R::kSpriteSize + x) * 4;
            const float shade = 0.85f + 0.15f * core;
            p[0] = p[1] = p[2] = uint8_t(std::lround(255.0f * shade));
            // At r = 0.5 the falloff is 0.5, the smooth curve gives 0.5, and the gain of 1.6 makes
            // it 0.8, so the byte is 204. Nearer the centre the gain passes 1, and without the cap
            // the value would not fit in a byte.
            p[3] = uint8_t(std::lround(255.0f * alpha));
        }
    return texture;
}

// Matches the whole name, case included. A name not in the list gets the alpha-blended material.
bool IsAdditiveEffect(const char* name)
{
    for (const char* entry : Manifest::ParticleRendering::kAdditiveEffects)
        if (std::strcmp(entry, name) == 0)
            return true;
    return false;
}

// The system's renderer: camera-facing billboards, no larger than the share of the view the
// manifest gives, in the effect's material.
void AddEffectRenderer(GameObject& holder, const Manifest::Particles::Effect& effect, std::vector<Object*>& objects)
{
    // The system brought its renderer along.
    auto* renderer = holder.QueryComponent<ParticleSystemRenderer>();
    if (renderer == nullptr)
        renderer = static_cast<ParticleSystemRenderer*>(AddComponent(holder, TypeOf<ParticleSystemRenderer>()));
    renderer->SetMaxParticleSize(Manifest::ParticleRendering::kMaxParticleSize);
    // The slots must exist before SetMaterial can fill one. Only slot 0 is assigned here.
    renderer->SetMaterialCount(2);
    Material* material = IsAdditiveEffect(effect.prefab) ? s_AdditiveMaterial : s_AlphaBlendedMaterial;
    if (material != nullptr)
        renderer->SetMaterial(material->GetInstanceID(), 0);
    objects.push_back(renderer);
}

// Returns a pointer into the manifest's own table, so the caller must not free it. Null means the
// effect has no shape entry, and ConfigureEffect then skips ConfigureShape.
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
    // Over a life normalised to 0..1 the slope of the line is just the difference. From 1 to 3
    // both slopes are 2 and the value halfway is 2; other slopes would bend the curve between the
    // keys.
    keys[0].outSlope = keys[1].inSlope = to - from;
    curve.AcquireMaxCurve().curve.Assign(keys, keys + 2);
    // Comes after the keys are assigned, because the polynomial form is built from them.
    curve.BuildPolynomialForm();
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
    // The spin is drawn between two constants, with this call giving the upper end and minScalar
    // the lower. A spin of 2 gives a range of -2 to 2, so particles turn both ways.
    rotation.curve.ResetToMode(kMMCTwoConstants, look.spin);
    rotation.curve.minScalar = -look.spin;
    // From the start colour to its end tint, fading out.
    ColorModule& color = modules.color;
    color.enabled = true;
    color.gradient.ResetToMode(1);
    // The gradient multiplies the start colour, so white at birth leaves it unchanged. Alpha has
    // its own keys: with a start alpha of 0.8 and colorEnd[3] of 0, a particle is at 0.4 halfway
    // through its life.
    const GradientColorKey colors[2] = {{ColorRGBAf(1, 1, 1, 1), 0.0f}, {ColorRGBAf(look.colorEnd[0], look.colorEnd[1], look.colorEnd[2], 1), 1.0f}};
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {look.colorEnd[3], 1.0f}};
    color.gradient.AcquireMaxGradient().SetColorKeys(colors, 2);
    color.gradient.AcquireMaxGradient().SetAlphaKeys(alphas, 2);
}

// Writes one manifest entry into a freshly added system. The renderer is set up separately by
// AddEffectRenderer.
void ConfigureEffect(ParticleSystem& system, const Manifest::Particles::Effect& effect)
{
    ParticleSystemMainSettings& settings = system.GetSettings();
    settings.lengthInSec = effect.duration;
    settings.looping = effect.looping;
    settings.playOnAwake = true;
    // With the automatic seed off and a fixed one set, an effect plays the same random pattern on
    // each run.
    settings.autoRandomSeed = false;
    settings.randomSeed = Manifest::Particles::kRandomSeed;
    // Particles already emitted stay where they are in the world when the emitter moves on, which
    // lets a moving effect leave a trail.
    settings.moveWithTransform = kSimulationSpaceWorld;

    ParticleSystemModuleBlock& modules = system.GetModules();
    InitialModule& initial = modules.initial;
    // Lifetime and speed are each picked between two constants: ResetToMode takes the maximum and
    // minScalar the minimum.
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
    // The starting angle lies between 0 and pi radians, up to half a turn.
    initial.startRotation.minScalar = 0.0f;
    initial.randomizeRotationDirection = 0.5f;
    initial.maxNumParticles = Manifest::Particles::kMaxParticles;

    EmissionModule& emission = modules.emission;
    emission.rateOverTime.ResetToMode(kMMCScalar, effect.rate);
    // A burst of 12 gives one burst of 12 particles at time 0. With no burst the count is 0, so
    // the entry filled in below is not used.
    emission.burstCount = effect.burst > 0 ? 1 : 0;
    emission.bursts[0].time = 0.0f;
    emission.bursts[0].countCurve.ResetToMode(kMMCScalar, static_cast<float>(effect.burst));
    emission.bursts[0].cycleCount = 1;

    if (effect.forceX != 0.0f)
    {
        ForceModule& force = modules.force;
        force.enabled = true;
        force.inWorldSpace = true;
        // The sideways force is spread evenly around zero: a forceX of 2 picks values from -2 to
        // 2. Zero leaves the whole module untouched.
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
        // An emitter moving at 10 units a second passes 3 on to its particles.
        inherit.m_Curve.ResetToMode(kMMCScalar, 0.3f);
    }
    if (const Manifest::ParticleShapes::Shape* look = FindShape(effect.prefab))
        ConfigureShape(modules, *look);
    // Runs last so that it sees the settings of every module, including those from ConfigureShape.
    system.CheckConsistency();
}

// Exact, case-sensitive search. The pointer refers to the manifest's table, and null means the
// name has no entry, which both callers accept.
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

// Builds a standalone effect, left inactive. A name without a manifest entry still yields a
// prefab, with the system's default settings and whatever renderer came with it.
GameObject& MakeParticlePrefab(const char* name, std::vector<Object*>& objects)
{
    GameObject& prefab = CreateGameObjectWithComponents(name, "Transform", nullptr);
    Transform& transform = prefab.GetTransform();
    transform.SetLocalPosition(Vector3f(0, -20, 0));
    // The quaternion is a turn of -90 degrees about x, which takes forward (0, 0, 1) to up (0, 1,
    // 0).
    transform.SetLocalRotation(kForwardToUp);
    // Switched off before the system is added, since the system is set to play on awake and would
    // otherwise start in the template itself.
    prefab.SetActive(false);
    auto* system = static_cast<ParticleSystem*>(AddComponent(prefab, TypeOf<ParticleSystem>()));
    if (const Manifest::Particles::Effect* entry = FindEffect(name))
        ConfigureEffect(*system, *entry);
    // Set for names with and without an entry: the spawned object removes itself once its system
    // has stopped. A looping effect doesn't end by itself, so it stays until something stops it.
    system->GetSettings().stopAction = kStopActionDestroy;
    objects.push_back(&prefab);
    objects.push_back(&transform);
    objects.push_back(system);
    if (const Manifest::Particles::Effect* entry = FindEffect(name))
        AddEffectRenderer(prefab, *entry, objects);
    else if (ParticleSystemRenderer* renderer = prefab.QueryComponent<ParticleSystemRenderer>())
        objects.push_back(renderer);
    return prefab;
}

// Hangs a particle system under an existing effect object, found by that object's name. An object
// whose name isn't in the table is left as it was. Unlike MakeParticlePrefab, it sets no stop
// action, so the child's removal is left to others.
void AddEffectParticles(GameObject& effect, std::vector<Object*>& objects)
{
    const Manifest::Particles::Effect* entry = FindEffect(effect.GetName());
    if (entry == nullptr)
        return;
    const std::string name = std::string(entry->prefab) + "Particles";
    GameObject& holder = CreateGameObjectWithComponents(name.c_str(), "Transform", nullptr);
    Transform& transform = holder.GetTransform();
    // Keeping the local values puts the holder at the parent's origin instead of preserving its
    // world position. The turn to up is then relative to the parent.
    transform.SetParent(&effect.GetTransform(), Transform::kKeepLocalValues);
    transform.SetLocalRotation(kForwardToUp);
    auto* system = static_cast<ParticleSystem*>(AddComponent(holder, TypeOf<ParticleSystem>()));
    ConfigureEffect(*system, *entry);
    objects.push_back(&holder);
    objects.push_back(&transform);
    objects.push_back(system);
    AddEffectRenderer(holder, *entry, objects);
}

// Makes the one sprite that both shared materials use, and lists all three as objects and as
// assets. Call it before MakeParticlePrefab and AddEffectParticles.
void MakeParticleMaterials(const ParticleMaterialMaker& makeMaterial, std::vector<Object*>& objects, std::vector<Object*>& assets)
{
    namespace R = Manifest::ParticleRendering;
    Texture2D& texture = MakeSoftRoundTexture();
    objects.push_back(&texture);
    assets.push_back(&texture);
    const float white[4] = {1, 1, 1, 1};
    const int mainTex = ShaderLab::GetPropertyID("_MainTex");
    s_AdditiveMaterial = &makeMaterial(R::kAdditiveMaterial, R::kAdditiveShader, white);
    s_AlphaBlendedMaterial = &makeMaterial(R::kAlphaBlendedMaterial, R::kAlphaBlendedShader, white);
    for (Material* material : {s_AdditiveMaterial, s_AlphaBlendedMaterial})
    {
        // The material refers to the texture by instance ID, so the texture has to exist first.
        material->GetSavedProperties().texEnvs[mainTex].texture = texture.GetInstanceID();
        objects.push_back(material);
        assets.push_back(material);
    }
}

// Null until MakeParticleMaterials has run.
Material* AdditiveParticleMaterial()
{
    return s_AdditiveMaterial;
}

// Builds a glowing ember emitter from the legacy particle components: an emitter spawns, an
// animator changes the particles over time, and a renderer draws them. It leaves the shared
// material pointers alone.
GameObject& MakeLegacyEmbers(const ParticleMaterialMaker& makeMaterial, std::vector<Object*>& sceneObjects, std::vector<Object*>& assets)
{
    namespace R = Manifest::ParticleRendering;
    // The sprite and the material live in the scene's file beside the embers.
    Texture2D& texture = MakeSoftRoundTexture();
    Material& material = makeMaterial(R::kEmbersMaterial, R::kAdditiveShader, R::kEmbersColor);
    material.GetSavedProperties().texEnvs[ShaderLab::GetPropertyID("_MainTex")].texture = texture.GetInstanceID();
    for (Object* asset : {static_cast<Object*>(&texture), static_cast<Object*>(&material)})
    {
        assets.push_back(asset);
        sceneObjects.push_back(asset);
    }

    GameObject& embers = CreateGameObjectWithComponents(R::kEmbers, "Transform", nullptr);
    embers.GetTransform().SetLocalPosition(Vector3f(R::kEmbersPosition[0], R::kEmbersPosition[1], R::kEmbersPosition[2]));
    auto* emitter = static_cast<EllipsoidParticleEmitter*>(AddComponent(embers, TypeOf<EllipsoidParticleEmitter>()));
    emitter->m_Ellipsoid = Vector3f(0.25f, 0.1f, 0.25f);
    emitter->minSize = 0.25f;
    emitter->maxSize = 0.4f;
    // Energy is the lifetime in seconds. At about 30 particles a second living about 1.5 seconds,
    // some 45 embers are alive at once.
    emitter->minEnergy = 1.2f;
    emitter->maxEnergy = 1.8f;
    emitter->minEmission = 25.0f;
    emitter->maxEmission = 35.0f;
    emitter->localVelocity = Vector3f(0.0f, 1.2f, 0.0f);
    emitter->rndVelocity = Vector3f(0.3f, 0.2f, 0.0f);
    emitter->rndRotation = true;
    emitter->rndAngularVelocity = 90.0f;
    auto* animator = static_cast<ParticleAnimator*>(AddComponent(embers, TypeOf<ParticleAnimator>()));
    // Bright yellow at birth, through orange to a dark red that fades out.
    const uint8_t keys[5][4] = {{255, 240, 150, 40}, {255, 200, 80, 220}, {255, 140, 40, 255}, {220, 70, 20, 200}, {120, 20, 10, 0}};
    // The five colours are spread evenly over the life, a quarter apart. Alpha climbs from 40 to
    // 255 at the midpoint and falls to 0 at the end, so embers don't pop in or out.
    for (int i = 0; i < 5; ++i)
        animator->colorAnimation[i] = ColorRGBA32(keys[i][0], keys[i][1], keys[i][2], keys[i][3]);
    animator->force = Vector3f(0.0f, 0.4f, 0.0f);
    animator->damping = 0.8f;
    // A negative growth makes the embers shrink as they age.
    animator->sizeGrow = -0.3f;
    auto* renderer = static_cast<ParticleRenderer*>(AddComponent(embers, TypeOf<ParticleRenderer>()));
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material.GetInstanceID(), 0);
    // The glow goes over the scene's sprites, after them.
    renderer->SetSortingOrder(1);
    // The object, its transform and its three components go into the scene list only; assets
    // received just the texture and the material.
    for (Object* object : {static_cast<Object*>(&embers), static_cast<Object*>(&embers.GetTransform()), static_cast<Object*>(emitter),
             static_cast<Object*>(animator), static_cast<Object*>(renderer)})
        sceneObjects.push_back(object);
    return embers;
}
