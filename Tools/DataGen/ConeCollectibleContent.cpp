/*
 * Draws three small pictures in code and builds from them the lantern item, the spark for its
 * collection and a notice made of a plate and a badge. The spark and the notice come first,
 * because the item's script stores references to both. The finished item is handed to the level
 * through its prefab field, and the objects made on the way go into the shared content. The three
 * top objects end up inactive, so none of them shows in the level until something activates it or
 * a copy.
 */
#include "Tools/DataGen/levels/ConeCollectibleContent.h"

#include "Content/Manifest/levels/LevelItems.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/collectibles/ConeCollectible.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/collectibles/LevelCollectibles.h"
#include "Scripts/Game/screens/ProgressRevealPlate.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/menus/ProgressRevealContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace Lanterns = Manifest::ConeItems;
// Used both to size the canvas and to attach the picture. The two must agree, or a picture would
// show at another size than it was drawn for. The pixel count is cut to a whole number: the
// 1.2-unit spark gets int(153.6) = 153 pixels.
constexpr float kLanternPixelsPerUnit = 128.0f;

// A paper lantern: a glowing body between a dark cap and foot, with its hanging loop.
SpriteArt::Canvas LanternPicture(float size)
{
    // The canvas is given its size in units as well, so the shapes below are placed in units with
    // y growing upward, as fractions of size around the middle m.
    SpriteArt::Canvas c(int(size * kLanternPixelsPerUnit), size);
    const float m = size * 0.5f;
    SpriteArt::Style body;
    body.fill = SpriteArt::RadialGradient(m - size * 0.06f, m + size * 0.04f, size * 0.36f, SpriteArt::Rgb(255, 236, 150), SpriteArt::Rgb(225, 90, 40));
    body.outline = SpriteArt::Rgb(110, 35, 15);
    body.outlineWidth = size * 0.03f;
    body.bevelWidth = size * 0.05f;
    body.bevelStrength = 0.3f;
    body.shadowOffsetY = -size * 0.03f;
    body.shadowSoftness = size * 0.04f;
    body.shadowAlpha = 0.3f;
    // The body reaches from m - 0.28 to m + 0.24 of the size. The cap begins at m + 0.215 and the
    // foot ends at m - 0.26, so both overlap it and have to be drawn after it.
    c.Draw(SpriteArt::RoundedRect(m, m - size * 0.02f, size * 0.25f, size * 0.26f, size * 0.16f), body);
    SpriteArt::Style metal;
    metal.fill = SpriteArt::VerticalGradient(SpriteArt::Rgb(90, 80, 75), m + size * 0.3f, SpriteArt::Rgb(40, 35, 35), m + size * 0.22f);
    metal.outline = SpriteArt::Rgb(20, 18, 18);
    metal.outlineWidth = size * 0.02f;
    c.Draw(SpriteArt::RoundedRect(m, m + size * 0.26f, size * 0.13f, size * 0.045f, size * 0.03f), metal);
    c.Draw(SpriteArt::RoundedRect(m, m - size * 0.3f, size * 0.11f, size * 0.04f, size * 0.03f), metal);
    c.Draw(SpriteArt::Capsule(m - size * 0.06f, m + size * 0.36f, m + size * 0.06f, m + size * 0.36f, size * 0.025f), SpriteArt::Flat(SpriteArt::Rgb(40, 35, 35)));
    return c;
}

// The spark where it is collected: a soft warm star.
SpriteArt::Canvas SparkPicture(float size)
{
    SpriteArt::Canvas c(int(size * kLanternPixelsPerUnit), size);
    const float m = size * 0.5f;
    SpriteArt::Style spark;
    // The outer colour has an alpha of 0.2, so the rays fade towards their tips.
    spark.fill = SpriteArt::RadialGradient(m, m, size * 0.5f, SpriteArt::Rgb(255, 250, 210), SpriteArt::Rgb(255, 140, 40, 0.2f));
    c.Draw(SpriteArt::Star(m, m, size * 0.48f, size * 0.16f, 6), spark);
    return c;
}

// The notice: an amber badge with a drawn flame.
SpriteArt::Canvas LanternNoticePicture(float size)
{
    SpriteArt::Canvas c(int(size * kLanternPixelsPerUnit), size);
    const float m = size * 0.5f;
    SpriteArt::Style badge;
    badge.fill = SpriteArt::RadialGradient(m - size * 0.1f, m + size * 0.1f, size * 0.55f, SpriteArt::Rgb(255, 220, 150), SpriteArt::Rgb(200, 90, 30));
    badge.outline = SpriteArt::Rgb(100, 40, 10);
    badge.outlineWidth = size * 0.04f;
    badge.bevelWidth = size * 0.06f;
    badge.bevelStrength = 0.35f;
    // The inner radius is close to the outer one, 0.38 against 0.46, which gives a scalloped rim
    // instead of long rays.
    c.Draw(SpriteArt::Star(m, m, size * 0.46f, size * 0.38f, 10), badge);
    SpriteArt::Style flame;
    flame.fill = SpriteArt::VerticalGradient(SpriteArt::Rgb(255, 250, 200), m + size * 0.2f, SpriteArt::Rgb(240, 120, 30), m - size * 0.15f);
    // Disc and capsule are joined before drawing, so one gradient runs through the whole flame.
    c.Draw(SpriteArt::Union(SpriteArt::Disc(m, m - size * 0.06f, size * 0.12f), SpriteArt::Capsule(m, m - size * 0.04f, m, m + size * 0.18f, size * 0.05f)), flame);
    return c;
}
}

void MakeConeCollectibleContent(Cobblecart::LevelCollectibles& level, Material& spriteLook, GameLevelContent& content)
{
    // Parked 30 units below the origin, as are the notice and the item.
    GameObject& spark = MakeContentObject(Lanterns::kEffect, nullptr, Vector3f(0, -30, -0.3f), content);
    AttachContentPicture(spark, Lanterns::kEffect, SparkPicture(1.2f), kLanternPixelsPerUnit, spriteLook, content);
    spark.SetActive(false);

    // The notice's plate, and its badge on the child that slides up through it.
    GameObject& notice = MakeContentObject(Lanterns::kNotice, nullptr, Vector3f(0, -30, 0), content);
    // The child names come from the plate script's own constants, so both sides keep using the
    // same ones. The plate lies 0.1 behind the slider in depth.
    GameObject& plate = MakeContentObject(Cobblecart::ProgressRevealPlate::kPictureChild, &notice, Vector3f(0, 0, 0.1f), content);
    AttachContentPicture(plate, Lanterns::kNoticePlate, ProgressRevealPlatePicture(Lanterns::kNoticePlateSize[0], Lanterns::kNoticePlateSize[1], kLanternPixelsPerUnit),
        kLanternPixelsPerUnit, spriteLook, content);
    GameObject& slider = MakeContentObject(Cobblecart::ProgressRevealPlate::kSliderChild, &notice, Vector3f(0, 0, 0), content);
    AttachContentPicture(slider, Lanterns::kNotice, LanternNoticePicture(1.4f), kLanternPixelsPerUnit, spriteLook, content);

    GameObject& item = MakeContentObject(Lanterns::kPrefab, nullptr, Vector3f(0, -30, -0.2f), content);
    AttachContentPicture(item, Lanterns::kPrefab, LanternPicture(Lanterns::kSize), kLanternPixelsPerUnit, spriteLook, content);
    SphereCollider* trigger = static_cast<SphereCollider*>(AddComponent(item, TypeOf<SphereCollider>()));
    // Slightly smaller than the picture, whose half width is 0.5 of the size. As a trigger it
    // reports contact without blocking movement.
    trigger->SetRadius(Lanterns::kSize * 0.45f);
    trigger->SetIsTrigger(true);
    // AddComponent is not given the content, so the collider has to be listed by hand.
    content.objects.push_back(trigger);
    // Its own area, lit once it is collected.
    auto& area = AttachContentScript<Cobblecart::CurveEffect>(item, MakeContentScript(*Cobblecart::CurveEffect::StaticClass(), content), content);
    area.kind = 0;
    area.range = Lanterns::kSize;
    area.borderWidth = 0.1f;
    area.angle = 45.0f;
    area.inactiveRadius = 0.2f;
    area.animate = true;
    auto& collectible = AttachContentScript<Cobblecart::ConeCollectible>(item, MakeContentScript(*Cobblecart::ConeCollectible::StaticClass(), content), content);
    // Script fields hold script-side wrappers, not the native objects, hence ContentWrap.
    collectible.collectEffectPrefab = ContentWrap(spark);
    collectible.noticePrefab = ContentWrap(notice);
    // Switched off at the root alone. The plate and slider keep their own active flags and appear
    // together once the root is activated.
    notice.SetActive(false);
    item.SetActive(false);
    level.coneCollectiblePrefab = ContentWrap(item);
}
