#include "Tools/DataGen/creatures/CarrierCreatureContent.h"

#include "Content/Manifest/levels/CarrierCreature.h"
#include "Content/Manifest/engine/Particles.h"
#include "Content/Manifest/menus/SpriteSheet.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/rendering/ParticleSystemRenderer.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/creatures/CarrierCreature.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/SpriteArt.h"
#include "Tools/DataGen/art/SpriteSheetContent.h"

namespace
{
namespace Carrier = Manifest::CarrierCreature;
using namespace SpriteArt;

constexpr float kCarrierPixelsPerUnit = 96.0f;
// The face sits this far above the body's middle.
constexpr float kFaceRaise = 0.1f;
// The lid sprites' scale: a sheet cell spans the face's width.
constexpr float kLidScale = Carrier::kFaceSpan * Cobblecart::ScreenScale::kReferencePixels / 20.0f / float(Manifest::SpriteSheet::kCellPixels);
// The open eyes hold no time of their own, so that a blink queued behind them (the creature
// asks for them again every frame) starts on the next frame; a shut and a half-shut lid stay
// this long before the open eyes come back.
constexpr float kOpenSeconds = 0.0f;
constexpr float kBlinkSeconds = 0.15f;
constexpr float kSquintSeconds = 0.6f;

Style Shaded(Paint fill, Colour outline, float width)
{
    Style style;
    style.fill = std::move(fill);
    style.outline = outline;
    style.outlineWidth = width;
    style.bevelWidth = 0.06f;
    style.bevelStrength = 0.3f;
    style.shadowOffsetY = -0.025f;
    style.shadowSoftness = 0.03f;
    style.shadowAlpha = 0.3f;
    return style;
}

// A lilac puffball with two flapping wings, a small beak and the eye whites the pupils sit on
// (the face's lids cover them when it blinks).
Canvas BodyPicture()
{
    const float w = 1.4f, h = 1.1f;
    Canvas c(int(w * kCarrierPixelsPerUnit), int(h * kCarrierPixelsPerUnit), w, h);
    const Style wing = Shaded(VerticalGradient(Rgb(235, 220, 255), 0.9f, Rgb(150, 120, 200), 0.4f), Rgb(70, 50, 110), 0.03f);
    c.Draw(Ellipse(0.22f, 0.7f, 0.2f, 0.12f), wing);
    c.Draw(Ellipse(1.18f, 0.7f, 0.2f, 0.12f), wing);
    c.Draw(Disc(0.7f, 0.55f, 0.45f), Shaded(RadialGradient(0.58f, 0.72f, 0.5f, Rgb(215, 190, 255), Rgb(120, 80, 180)), Rgb(60, 35, 100), 0.04f));
    c.Draw(Polygon({{0.62f, 0.34f}, {0.78f, 0.34f}, {0.7f, 0.22f}}), Shaded(Flat(Rgb(255, 190, 60)), Rgb(140, 80, 10), 0.02f));
    const float eyeY = 0.55f + kFaceRaise;
    for (const float ex : {Carrier::kEyeLeftX, Carrier::kEyeRightX})
        c.Draw(Disc(0.7f + ex, eyeY, Carrier::kEyeRadius), Shaded(RadialGradient(0.7f + ex - 0.03f, eyeY + 0.04f, 0.14f, Rgb(255, 255, 255), Rgb(210, 215, 230)), Rgb(40, 30, 60), 0.02f));
    return c;
}

Canvas PupilPicture()
{
    const float w = 0.5f, h = 0.14f;
    Canvas c(int(w * kCarrierPixelsPerUnit), int(h * kCarrierPixelsPerUnit), w, h);
    const Style dark = Shaded(RadialGradient(0.08f, 0.09f, 0.06f, Rgb(70, 60, 90), Rgb(10, 5, 20)), Rgb(0, 0, 0), 0.01f);
    c.Draw(Disc(0.11f, 0.07f, 0.055f), dark);
    c.Draw(Disc(0.39f, 0.07f, 0.055f), dark);
    return c;
}

// A wooden crate with planks and a cross brace.
Canvas CratePicture()
{
    const float s = 2.0f * Carrier::kItemHalfSize;
    Canvas c(int(s * kCarrierPixelsPerUnit), int(s * kCarrierPixelsPerUnit), s, s);
    c.Draw(RoundedRect(s / 2, s / 2, s / 2 - 0.02f, s / 2 - 0.02f, 0.04f), Shaded(VerticalGradient(Rgb(220, 170, 100), s, Rgb(150, 95, 45), 0.0f), Rgb(80, 45, 15), 0.03f));
    const Style brace = Shaded(Flat(Rgb(175, 120, 60)), Rgb(90, 50, 20), 0.015f);
    c.Draw(Capsule(0.09f, 0.09f, s - 0.09f, s - 0.09f, 0.035f), brace);
    c.Draw(Capsule(0.06f, s / 2, s - 0.06f, s / 2, 0.012f), Flat(Rgb(110, 65, 25, 0.7f)));
    return c;
}

template<class C>
C& AddTo(GameObject& object, GameLevelContent& content)
{
    auto* component = static_cast<C*>(AddComponent(object, TypeOf<C>()));
    content.objects.push_back(component);
    return *component;
}

System::String* Text(const char* text)
{
    return System::String::New(text);
}
}

void MakeCarrierCreatureContent(Material& spriteLook, GameLevelContent& content)
{
    GameLevelContent carrier;
    GameObject& crate = MakeContentObject(Carrier::kItemPrefab, nullptr, Vector3f(0, 0, 0), carrier);
    AttachContentPicture(crate, Carrier::kItemPrefab, CratePicture(), kCarrierPixelsPerUnit, spriteLook, carrier);
    AddTo<BoxCollider>(crate, carrier).SetSize(Vector3f(2.0f * Carrier::kItemHalfSize, 2.0f * Carrier::kItemHalfSize, 2.0f * Carrier::kItemHalfSize));
    Rigidbody& crateBody = AddTo<Rigidbody>(crate, carrier);
    crateBody.SetIsKinematic(true);

    GameObject& root = MakeContentObject(Carrier::kPrefab, nullptr, Vector3f(0, 0, 0), carrier);
    SphereCollider& reach = AddTo<SphereCollider>(root, carrier);
    reach.SetRadius(Carrier::kRadius);
    reach.SetIsTrigger(true);
    AddTo<Rigidbody>(root, carrier).SetIsKinematic(true);
    MakeContentObject(Carrier::kHolder, &root, Vector3f(0, -Carrier::kRadius, 0), carrier);
    GameObject& body = MakeContentObject(Carrier::kBody, &root, Vector3f(0, 0, 0), carrier);
    AttachContentPicture(body, "CarrierCreatureBody", BodyPicture(), kCarrierPixelsPerUnit, spriteLook, carrier);
    // The lids over the pupils, which sit in front of the eye whites of the body.
    GameObject& face = MakeContentObject(Carrier::kFace, &body, Vector3f(0, kFaceRaise, -0.02f), carrier);
    namespace Sheet = Manifest::SpriteSheet;
    const char* open = Sheet::kEntries[Sheet::kPictureCarrierOpen];
    auto& lids = AddSheetSprite(face, open,
        {{Carrier::kDefaultFace, open, true, kOpenSeconds}, {Carrier::kFirstFace, Sheet::kEntries[Sheet::kPictureCarrierBlink], false, kBlinkSeconds},
            {Carrier::kSecondFace, Sheet::kEntries[Sheet::kPictureCarrierSquint], false, kSquintSeconds}},
        FindSheetMaterial(content), carrier, kLidScale);
    lids.startAnimation = Text(Carrier::kDefaultFace);
    // The pupils move on the face's own plane, so the lids go over them by their order.
    if (auto* renderer = face.QueryComponent<MeshRenderer>())
        renderer->SetSortingOrder(1);
    GameObject& pupil = MakeContentObject(Carrier::kPupil, &face, Vector3f(0, 0, 0), carrier);
    AttachContentPicture(pupil, "CarrierCreaturePupil", PupilPicture(), kCarrierPixelsPerUnit, spriteLook, carrier);
    GameObject& burst = MakeContentObject(Carrier::kBurst, &root, Vector3f(0, 0, -0.05f), carrier);
    ParticleSystemMainSettings& puff = AddTo<ParticleSystem>(burst, carrier).GetSettings();
    // A short puff on the knock-out only, the same in every written data set.
    puff.lengthInSec = 0.5f;
    puff.looping = false;
    puff.playOnAwake = false;
    puff.autoRandomSeed = false;
    puff.randomSeed = Manifest::Particles::kRandomSeed;
    // The particle system brings its renderer along.
    if (auto* renderer = burst.QueryComponent<ParticleSystemRenderer>())
        carrier.objects.push_back(renderer);
    auto& creature = AttachContentScript<Cobblecart::CarrierCreature>(root, MakeContentScript(*Cobblecart::CarrierCreature::StaticClass(), carrier), carrier);
    creature.itemPrefab = ContentWrap(crate);

    carrier.resources.emplace_back(Carrier::kResource, &root);
    content.resourceObjects.insert(content.resourceObjects.end(), carrier.objects.begin(), carrier.objects.end());
    content.assets.insert(content.assets.end(), carrier.assets.begin(), carrier.assets.end());
    content.roots.insert(content.roots.end(), carrier.roots.begin(), carrier.roots.end());
    content.resources.insert(content.resources.end(), carrier.resources.begin(), carrier.resources.end());
}
