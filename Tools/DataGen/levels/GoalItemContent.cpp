/*
 * Builds the gem a level can place as its goal item and the burst for a pick-up, both as
 * switched-off root objects parked at height -30. MakeGoalItemContent draws the gem, gives it a
 * trigger sphere and its script, then stores the burst's wrapper on the collectibles script.
 * AddGoalItemToLoader finds the gem again by name among the content's roots, so it needs the same
 * content and has to run after MakeGoalItemContent. Components added by hand here are listed in
 * content.objects, whose order sets their local identifiers.
 */
#include "Tools/DataGen/levels/GoalItemContent.h"

#include "Content/Manifest/levels/GoalItems.h"
#include "Modules/ParticleSystem/legacy/LegacyParticles.h"
#include "Modules/Physics/SphereCollider.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/collectibles/LevelCollectibles.h"
#include "Scripts/Game/collectibles/PickupEffect.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/engine/ParticleContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace Goal = Manifest::GoalItems;
constexpr float kGemPixelsPerUnit = 96.0f;

// A cut ruby: a six-sided outline, a lit crown above a darker pavilion, and a glint.
SpriteArt::Canvas GemPicture(float size)
{
    using namespace SpriteArt;
    // Adding 0.5 before the cast rounds to the nearest pixel: a size of 0.8 gives 76.8, then 77.3,
    // so 77 pixels, where the bare cast would give 76.
    Canvas canvas(static_cast<int>(size * kGemPixelsPerUnit + 0.5f), size);
    const float c = size * 0.5f;
    const float w = size * 0.42f;
    const float top = c + size * 0.3f;
    const float girdle = c + size * 0.1f;
    const float tip = c - size * 0.4f;
    Style body;
    body.fill = VerticalGradient(Rgb(255, 120, 150), top, Rgb(150, 10, 40), tip);
    body.outline = Rgb(80, 0, 20);
    body.outlineWidth = 0.035f;
    body.bevelWidth = 0.05f;
    body.bevelStrength = 0.3f;
    body.shadowOffsetY = -0.05f;
    body.shadowSoftness = 0.06f;
    body.shadowAlpha = 0.35f;
    // Heights grow upwards. At size 1 the top edge runs from x 0.248 to 0.752 at height 0.8, the
    // widest points are 0.08 and 0.92 at height 0.6, and the tip is at 0.1.
    canvas.Draw(Polygon({{c - w * 0.6f, top}, {c + w * 0.6f, top}, {c + w, girdle}, {c, tip}, {c - w, girdle}}), body);
    Style crown;
    crown.fill = VerticalGradient(Rgb(255, 200, 215), top, Rgb(230, 70, 100), girdle);
    crown.outline = Rgb(120, 10, 40);
    crown.outlineWidth = 0.02f;
    canvas.Draw(Polygon({{c - w * 0.3f, top}, {c + w * 0.3f, top}, {c + w * 0.5f, girdle}, {c - w * 0.5f, girdle}}), crown);
    canvas.Draw(Polygon({{c - w * 0.5f, girdle}, {c + w * 0.5f, girdle}, {c, tip + size * 0.08f}}), Flat(Rgb(200, 30, 70, 0.6f)));
    canvas.Draw(Star(c - w * 0.35f, top - size * 0.08f, size * 0.09f, size * 0.025f, 4), Flat(Rgb(255, 255, 255, 0.9f)));
    return canvas;
}

GameObject& MakeBurst(GameLevelContent& content)
{
    GameObject& burst = MakeContentObject(Goal::kBurstEffect, nullptr, Vector3f(0, -30, 0), content);
    auto* emitter = static_cast<EllipsoidParticleEmitter*>(AddComponent(burst, TypeOf<EllipsoidParticleEmitter>()));
    emitter->m_Ellipsoid = Vector3f(0.3f, 0.3f, 0.05f);
    emitter->minSize = 0.15f;
    emitter->maxSize = 0.35f;
    emitter->minEnergy = 0.5f;
    emitter->maxEnergy = 1.0f;
    emitter->minEmission = 60.0f;
    emitter->maxEmission = 90.0f;
    emitter->rndVelocity = Vector3f(4.0f, 4.0f, 0.0f);
    emitter->rndRotation = true;
    emitter->SetEmit(false);
    auto* animator = static_cast<ParticleAnimator*>(AddComponent(burst, TypeOf<ParticleAnimator>()));
    // White-hot sparks cooling through gold and rose to nothing.
    const uint8_t keys[5][4] = {{255, 255, 230, 255}, {255, 230, 120, 240}, {255, 170, 60, 200}, {240, 90, 120, 120}, {160, 30, 60, 0}};
    // The alpha falls 255, 240, 200, 120, 0 over the five keys, so a spark fades out before its
    // life ends instead of vanishing at once.
    for (int i = 0; i < 5; ++i)
        animator->colorAnimation[i] = ColorRGBA32(keys[i][0], keys[i][1], keys[i][2], keys[i][3]);
    animator->force = Vector3f(0.0f, -3.0f, 0.0f);
    animator->damping = 0.7f;
    auto* renderer = static_cast<ParticleRenderer*>(AddComponent(burst, TypeOf<ParticleRenderer>()));
    renderer->SetMaterialCount(1);
    // The material slot has to exist before it can be set. Without an additive material the burst
    // is still built and its slot stays unassigned.
    if (Material* additive = AdditiveParticleMaterial())
        renderer->SetMaterial(additive->GetInstanceID(), 0);
    renderer->SetSortingOrder(1);
    for (Object* object : {static_cast<Object*>(emitter), static_cast<Object*>(animator), static_cast<Object*>(renderer)})
        content.objects.push_back(object);
    burst.SetActive(false);
    return burst;
}
}

// The gem goes into the content before the burst, so the gem's objects get the lower identifiers.
// The collectibles script is given the burst; the gem itself is reached later through its root
// name.
void MakeGoalItemContent(Cobblecart::LevelCollectibles& collectibles, Material& spriteLook, GameLevelContent& content)
{
    GameObject& gem = MakeContentObject(Goal::kPrefab, nullptr, Vector3f(0, -30, 0), content);
    AttachContentPicture(gem, Goal::kPrefab, GemPicture(Goal::kSize), kGemPixelsPerUnit, spriteLook, content);
    auto* trigger = static_cast<SphereCollider*>(AddComponent(gem, TypeOf<SphereCollider>()));
    // Half the picture's side makes the sphere touch the picture's edges, a little outside the
    // drawn gem, whose half width is 0.42 of the size.
    trigger->SetRadius(Goal::kSize * 0.5f);
    trigger->SetIsTrigger(true);
    content.objects.push_back(trigger);
    AttachContentScript<Cobblecart::PickupEffect>(gem, MakeContentScript(*Cobblecart::PickupEffect::StaticClass(), content), content);
    gem.SetActive(false);
    collectibles.pickupBurstEffect = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&MakeBurst(content)));
}

// Leaves the loader untouched when the gem was not built, when there is no prefab array, or when
// the array is too short: index kGoalGem needs a length of at least kGoalGem + 1.
void AddGoalItemToLoader(Cobblecart::LevelLoader& loader, GameLevelContent& content)
{
    GameObject* gem = FindContentRoot(content, Goal::kPrefab);
    if (gem == nullptr || loader.prefabs == nullptr || loader.prefabs->Length() <= EpisodeLevels::kGoalGem)
        return;
    (*loader.prefabs)[EpisodeLevels::kGoalGem] = ContentWrap(*gem);
}
