/*
 * Builds an explosive keg for the level loader and adds impact dust to a bump already in the
 * level. The keg is drawn in code, given a collider, a frozen body and an explosive script, then
 * stored inactive in the loader's prefab table under its own index. The dust path first asks for
 * an effect child and, when it gets one, attaches a collision script that plays the effect on hits
 * by the part layer.
 */
#include "Tools/DataGen/levels/ReachPlacementsH.h"

#include "Content/Manifest/levels/BumpDust.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/PowderKeg.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/parts/ExplosivePart.h"
#include "Scripts/Game/screens/CollisionFeedback.h"
#include "Tools/DataGen/parts/CharacterContent.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
using namespace SpriteArt;

// A red barrel with dark hoops and a fuse on its lid, drawn over a unit the level scales.
Canvas KegPicture()
{
    // The canvas is 96 pixels across one unit, which has to agree with the 96 pixels per unit
    // given when the picture is attached. Shapes drawn later cover earlier ones, so the body comes
    // first.
    Canvas c(96, 1.0f);
    c.Draw(RoundedRect(0.5f, 0.47f, 0.4f, 0.44f, 0.12f), Bevelled(VerticalGradient(Rgb(215, 60, 45), 0.9f, Rgb(140, 30, 25), 0.05f), Rgb(70, 20, 15), 0.03f));
    Style hoop;
    hoop.fill = Flat(Rgb(60, 50, 45));
    hoop.outline = Rgb(30, 25, 20);
    hoop.outlineWidth = 0.015f;
    // The hoops are slightly wider than the body, 0.41 against 0.4, so they stand out at its
    // sides.
    for (float y : {0.2f, 0.74f})
        c.Draw(RoundedRect(0.5f, y, 0.41f, 0.04f, 0.02f), hoop);
    Style label;
    label.fill = Flat(Rgb(245, 220, 120));
    label.outline = Rgb(120, 80, 30);
    label.outlineWidth = 0.015f;
    c.Draw(Star(0.5f, 0.47f, 0.16f, 0.07f, 8), label);
    Style fuse;
    fuse.fill = Flat(Rgb(90, 70, 50));
    c.Draw(Capsule(0.5f, 0.9f, 0.58f, 0.98f, 0.02f), fuse);
    return c;
}
}

// The loader's prefabs array must already exist and reach past kPowderKeg, because the last step
// writes to that slot unchecked. The explosion effect may be null; the keg's effectPrefab is then
// not assigned here.
void AddPowderKegToLoader(Cobblecart::LevelLoader& loader, GameObject* explosionEffect, Material& spriteLook, GameLevelContent& content)
{
    namespace K = Manifest::PowderKeg;
    GameObject& keg = CreateGameObjectWithComponents(K::kPrefab, "Transform", nullptr);
    keg.GetTransform().SetLocalPosition(Vector3f(0, -30, 0));
    // The keg is created directly, so its object, transform, collider and body are added to the
    // content lists by hand, one by one. A component added here later needs the same.
    content.roots.push_back(&keg);
    content.objects.push_back(&keg);
    content.objects.push_back(&keg.GetTransform());
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(keg, TypeOf<BoxCollider>()));
    content.objects.push_back(box);
    // Fixed where the level stands it: no gravity, every motion frozen, so only its blast moves things.
    Rigidbody* body = static_cast<Rigidbody*>(AddComponent(keg, TypeOf<Rigidbody>()));
    body->SetUseGravity(false);
    body->SetConstraints(126);
    content.objects.push_back(body);
    AttachContentPicture(keg, K::kPrefab, KegPicture(), 96.0f, spriteLook, content);
    auto& explosive = AttachContentScript<Cobblecart::LevelExplosive>(keg, MakeContentScript(*Cobblecart::LevelExplosive::StaticClass(), content), content);
    explosive.force = K::kForce;
    explosive.radius = K::kRadius;
    explosive.triggerSpeed = K::kTriggerSpeed;
    if (explosionEffect != nullptr)
        explosive.effectPrefab = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(explosionEffect));
    // The template is switched off before it goes into the table, so the keg parked at y = -30
    // takes no part in the scene itself.
    keg.SetActive(false);
    (*loader.prefabs)[EpisodeLevels::kPowderKeg] = ContentWrap(keg);
}

// The offset is in the bump's own units: half a unit up is its top, and -0.075 times the depth of
// 4 puts the dust 0.3 units nearer the view. Without an effect child the bump is left with no
// feedback script.
void AddBumpDust(GameObject& bump, GameLevelContent& content)
{
    namespace D = Manifest::BumpDust;
    // On the bump's top, toward the view; the bump's depth of 4 scales it.
    if (CharacterContent::EffectChild(bump, D::kEffect, Vector3f(0.0f, 0.5f, -0.075f), content) == nullptr)
        return;
    auto& feedback = AttachContentScript<Cobblecart::CollisionFeedback>(bump, MakeContentScript(*Cobblecart::CollisionFeedback::StaticClass(), content), content);
    feedback.actions = plat::do2rur::New<System::Collections::Generic::List<std::int32_t>>();
    feedback.actions->Add(static_cast<std::int32_t>(Cobblecart::FeedbackAction::ParticleBurst));
    // The burst plays from the system's own object, the effect's first child.
    Transform& effect = bump.GetTransform().GetChild(bump.GetTransform().GetChildCount() - 1);
    // The effect is looked up as the bump's last child, so nothing may add another child between
    // EffectChild and this lookup.
    feedback.effectObject = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&effect.GetChild(0).GetGameObject()));
    // The mask has one bit set, at the part layer's number: layer 3, for example, would give 8.
    feedback.layerMask = ZizavEngine::LayerMask::op_Implicit(1 << Manifest::Level::kPartLayer);
    feedback.minImpactSpeed = D::kMinImpactSpeed;
    feedback.cooldown = D::kCooldown;
}
