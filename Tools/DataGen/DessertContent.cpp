/*
 * Paints the dessert, sparkle and pickup pictures and assembles the inactive template objects that
 * the game refers to as prefabs. The picture functions draw back to front on a canvas, with
 * lengths given as fractions of the size around the middle m and y pointing up. MakeDessertContent
 * places those pictures on objects, adds colliders and scripts, and stores the references: dessert
 * and pickup in the level, the burst effect in the catalogue. Templates come before whatever
 * points at them, and what is created is gathered in the content passed in.
 */
#include "Tools/DataGen/levels/DessertContent.h"

#include "Content/Manifest/levels/Desserts.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/collectibles/Dessert.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/collectibles/LevelCollectibles.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/engine/ParticleContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace Names = Manifest::Desserts;
// Used both to size the canvases and to attach the pictures, so a picture keeps its intended world
// size whatever value stands here. The two uses have to agree.
constexpr float kDessertPixelsPerUnit = 128.0f;

// A cupcake: a ribbed paper cup under a swirl of pink icing with a cherry on top.
SpriteArt::Canvas CupcakePicture(float size)
{
    // The pixel count is cut to a whole number: a size of 0.7 gives 89.6, hence 89 pixels, while
    // the canvas still measures 0.7 units.
    SpriteArt::Canvas c(int(size * kDessertPixelsPerUnit), size);
    const float m = size * 0.5f;
    SpriteArt::Style cup;
    cup.fill = SpriteArt::VerticalGradient(SpriteArt::Rgb(120, 200, 240), m - size * 0.05f, SpriteArt::Rgb(40, 110, 190), m - size * 0.42f);
    cup.outline = SpriteArt::Rgb(20, 50, 100);
    cup.outlineWidth = size * 0.025f;
    cup.bevelWidth = size * 0.03f;
    cup.bevelStrength = 0.25f;
    cup.shadowOffsetY = -size * 0.02f;
    cup.shadowSoftness = size * 0.03f;
    cup.shadowAlpha = 0.3f;
    // At size 1 the cup runs from y = 0.46 down to 0.08 and narrows from 0.6 to 0.44 wide.
    c.Draw(SpriteArt::Polygon({{m - size * 0.3f, m - size * 0.04f}, {m + size * 0.3f, m - size * 0.04f}, {m + size * 0.22f, m - size * 0.42f}, {m - size * 0.22f, m - size * 0.42f}}), cup);
    // Five ribs that draw together downwards as the cup does: at size 1 the rightmost goes from x
    // = 0.7 to 0.65, while the middle one is upright. They stop short of the cup's top and bottom
    // edges.
    for (int i = -2; i <= 2; ++i)
        c.Draw(SpriteArt::Capsule(m + size * 0.1f * float(i), m - size * 0.08f, m + size * 0.075f * float(i), m - size * 0.38f, size * 0.012f), SpriteArt::Flat(SpriteArt::Rgb(20, 70, 140, 0.7f)));
    SpriteArt::Style icing;
    icing.fill = SpriteArt::RadialGradient(m - size * 0.08f, m + size * 0.16f, size * 0.34f, SpriteArt::Rgb(255, 225, 240), SpriteArt::Rgb(230, 90, 150));
    icing.outline = SpriteArt::Rgb(130, 30, 80);
    icing.outlineWidth = size * 0.025f;
    icing.bevelWidth = size * 0.05f;
    icing.bevelStrength = 0.35f;
    SpriteArt::Shape swirl = SpriteArt::Ellipse(m, m + size * 0.02f, size * 0.34f, size * 0.12f);
    // The three tiers are joined into one shape before drawing, so that a single outline and bevel
    // run round the whole swirl. Drawn one by one, each tier would show its own outline across the
    // icing.
    swirl = SpriteArt::Union(swirl, SpriteArt::Ellipse(m, m + size * 0.14f, size * 0.26f, size * 0.1f));
    swirl = SpriteArt::Union(swirl, SpriteArt::Ellipse(m, m + size * 0.24f, size * 0.15f, size * 0.08f));
    // Drawn after the cup because it hangs over the rim: the lowest tier reaches 0.1 of the size
    // below the middle, and the cup's top edge is at 0.04 below.
    c.Draw(swirl, icing);
    SpriteArt::Style cherry;
    cherry.fill = SpriteArt::RadialGradient(m - size * 0.03f, m + size * 0.36f, size * 0.08f, SpriteArt::Rgb(255, 150, 150), SpriteArt::Rgb(190, 10, 30));
    cherry.outline = SpriteArt::Rgb(90, 0, 10);
    cherry.outlineWidth = size * 0.015f;
    c.Draw(SpriteArt::Disc(m, m + size * 0.34f, size * 0.065f), cherry);
    // The stem starts just inside the cherry, whose top is at 0.405 of the size above the middle,
    // so no gap shows between them.
    c.Draw(SpriteArt::Capsule(m, m + size * 0.4f, m + size * 0.07f, m + size * 0.47f, size * 0.012f), SpriteArt::Flat(SpriteArt::Rgb(60, 110, 30)));
    return c;
}

// The sparkle where a dessert is taken: a soft sugary star.
SpriteArt::Canvas SparklePicture(float size)
{
    SpriteArt::Canvas c(int(size * kDessertPixelsPerUnit), size);
    const float m = size * 0.5f;
    SpriteArt::Style spark;
    spark.fill = SpriteArt::RadialGradient(m, m, size * 0.5f, SpriteArt::Rgb(255, 250, 250), SpriteArt::Rgb(255, 120, 190, 0.2f));
    // The points reach 0.48 of the size, just inside the canvas edge at 0.5. The gradient ends at
    // 0.5, so the tips are nearly down to its faint outer colour.
    c.Draw(SpriteArt::Star(m, m, size * 0.48f, size * 0.14f, 8), spark);
    return c;
}

// A sweet in twisted wrapping: a striped round body between two fanned ends.
SpriteArt::Canvas WrappedSweetPicture(float size)
{
    SpriteArt::Canvas c(int(size * kDessertPixelsPerUnit), size);
    const float m = size * 0.5f;
    SpriteArt::Style wrap;
    wrap.fill = SpriteArt::VerticalGradient(SpriteArt::Rgb(255, 240, 150), m + size * 0.15f, SpriteArt::Rgb(230, 160, 30), m - size * 0.15f);
    wrap.outline = SpriteArt::Rgb(120, 70, 10);
    wrap.outlineWidth = size * 0.02f;
    wrap.bevelWidth = size * 0.02f;
    wrap.bevelStrength = 0.25f;
    // The wrapping goes down before the body: its inner tips at 0.2 of the size are hidden under
    // the disc of radius 0.24. The outer edge is notched, at 0.43 between corners at 0.47, which
    // gives the fan.
    c.Draw(SpriteArt::Polygon({{m - size * 0.2f, m}, {m - size * 0.47f, m + size * 0.16f}, {m - size * 0.43f, m}, {m - size * 0.47f, m - size * 0.16f}}), wrap);
    c.Draw(SpriteArt::Polygon({{m + size * 0.2f, m}, {m + size * 0.47f, m + size * 0.16f}, {m + size * 0.43f, m}, {m + size * 0.47f, m - size * 0.16f}}), wrap);
    SpriteArt::Style body;
    body.fill = SpriteArt::RadialGradient(m - size * 0.08f, m + size * 0.08f, size * 0.3f, SpriteArt::Rgb(255, 200, 230), SpriteArt::Rgb(210, 40, 110));
    body.outline = SpriteArt::Rgb(110, 10, 50);
    body.outlineWidth = size * 0.025f;
    body.bevelWidth = size * 0.05f;
    body.bevelStrength = 0.4f;
    body.shadowOffsetY = -size * 0.02f;
    body.shadowSoftness = size * 0.03f;
    body.shadowAlpha = 0.3f;
    c.Draw(SpriteArt::Disc(m, m, size * 0.24f), body);
    // Three slanted stripes, each clipped to a disc a little smaller than the body. Unclipped they
    // would stick out: the middle one ends about 0.27 of the size from the centre, and the body's
    // radius is 0.24.
    for (int i = -1; i <= 1; ++i)
        c.Draw(SpriteArt::Intersection(SpriteArt::Disc(m, m, size * 0.22f), SpriteArt::Capsule(m + size * 0.12f * float(i) - size * 0.1f, m - size * 0.25f, m + size * 0.12f * float(i) + size * 0.1f, m + size * 0.25f, size * 0.025f)),
            SpriteArt::Flat(SpriteArt::Rgb(255, 255, 255, 0.75f)));
    return c;
}
}

void MakeDessertContent(Cobblecart::LevelCollectibles& level, Cobblecart::LevelCatalog& catalog, GameObject& flowObject, Material& spriteLook, GameLevelContent& content)
{
    GameObject& visual = MakeContentObject(Names::kDessertVisual, nullptr, Vector3f(0, 0, -0.2f), content);
    AttachContentPicture(visual, Names::kDessertVisual, CupcakePicture(Names::kDessertSize), kDessertPixelsPerUnit, spriteLook, content);
    // The templates are switched off once built, so they do not appear or act in the scene
    // themselves.
    visual.SetActive(false);
    GameObject& sparkle = MakeContentObject(Names::kDessertSparkle, nullptr, Vector3f(0, -30, -0.3f), content);
    AttachContentPicture(sparkle, Names::kDessertSparkle, SparklePicture(Names::kDessertSize), kDessertPixelsPerUnit, spriteLook, content);
    sparkle.SetActive(false);

    // The dessert carries no picture of its own, only a collider and a script; what is seen comes
    // through the two prefab references set below.
    GameObject& dessertObject = MakeContentObject(Names::kDessertPrefab, nullptr, Vector3f(0, -30, 0), content);
    SphereCollider* trigger = static_cast<SphereCollider*>(AddComponent(dessertObject, TypeOf<SphereCollider>()));
    // The trigger spans 0.8 of the picture's width. As a trigger it reports overlaps without
    // blocking anything.
    trigger->SetRadius(Names::kDessertSize * 0.4f);
    trigger->SetIsTrigger(true);
    // AddComponent is not given the content, so the collider has to be listed by hand, unlike the
    // parts made by helpers that take content.
    content.objects.push_back(trigger);
    auto& dessert = AttachContentScript<Cobblecart::Dessert>(dessertObject, MakeContentScript(*Cobblecart::Dessert::StaticClass(), content), content);
    dessert.visualPrefab = ContentWrap(visual);
    dessert.collectEffectPrefab = ContentWrap(sparkle);
    dessertObject.SetActive(false);
    level.dessertPrefab = ContentWrap(dessertObject);

    // Unlike the dessert, the pickup wears its picture directly, and its collider is never made a
    // trigger, so it stays solid. At size 1 the collider's radius is 0.3, slightly more than the
    // 0.24 of the drawn body.
    GameObject& pickupObject = MakeContentObject(Names::kPickupPrefab, nullptr, Vector3f(0, -30, -0.2f), content);
    AttachContentPicture(pickupObject, Names::kPickupPrefab, WrappedSweetPicture(Names::kPickupSize), kDessertPixelsPerUnit, spriteLook, content);
    SphereCollider* body = static_cast<SphereCollider*>(AddComponent(pickupObject, TypeOf<SphereCollider>()));
    body->SetRadius(Names::kPickupSize * 0.3f);
    content.objects.push_back(body);
    auto& pickup = AttachContentScript<Cobblecart::TapBurstPickup>(pickupObject, MakeContentScript(*Cobblecart::TapBurstPickup::StaticClass(), content), content);
    pickup.anchorValue = 1.0f;
    pickupObject.SetActive(false);
    level.tapBurstPickupPrefab = ContentWrap(pickupObject);

    // Under the flow object, which outlives the level, as the catalogue does.
    GameObject& crumbs = MakeContentObject(Names::kBurstEffect, &flowObject, Vector3f(0, -30, -0.3f), content);
    // Takes the object list itself, so nothing is pushed by hand here.
    AddEffectParticles(crumbs, content.objects);
    crumbs.SetActive(false);
    catalog.burstEffectPrefab = ContentWrap(crumbs);
}
