/*
 * Builds the prefabs behind a level's collectible: a burst effect, a notice and the item itself,
 * with pictures painted in code. The burst and the notice are made before the item's script,
 * because that script is handed references to both; the item then goes to the level's collectibles
 * as their prefab. The painting functions work in units and share one pixel density with the step
 * that attaches their pictures, so each shows at the size it was drawn for. All three templates
 * are left switched off.
 */
#include "Tools/DataGen/levels/LevelCollectibleContent.h"

#include "Content/Manifest/levels/LevelItems.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/collectibles/LevelCollectible.h"
#include "Scripts/Game/collectibles/LevelCollectibles.h"
#include "Scripts/Game/screens/ProgressRevealPlate.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/menus/ProgressRevealContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace Items = Manifest::LevelItems;
using namespace SpriteArt;
// Used both to size each canvas and to attach its picture. The pixel count is cut to a whole
// number, so the notice of 1.4 units gets 179 pixels from 179.2.
constexpr float kItemPixelsPerUnit = 128.0f;

// A glossy acorn: a brown nut under a scaled cap with its stalk.
Canvas AcornPicture(float size)
{
    Canvas c(int(size * kItemPixelsPerUnit), size);
    const float m = size * 0.5f;
    Style nut;
    nut.fill = RadialGradient(m - size * 0.1f, m - size * 0.02f, size * 0.4f, Rgb(235, 170, 90), Rgb(150, 80, 25));
    nut.outline = Rgb(70, 35, 10);
    nut.outlineWidth = size * 0.035f;
    nut.bevelWidth = size * 0.05f;
    nut.bevelStrength = 0.35f;
    nut.shadowOffsetY = -size * 0.03f;
    nut.shadowSoftness = size * 0.04f;
    nut.shadowAlpha = 0.35f;
    // One union of two discs, so the outline runs round the nut as a whole. The small disc reaches
    // 0.42 of the size below the middle where the large one ends at 0.37, which draws the nut out
    // at its lower end.
    c.Draw(Union(Disc(m, m - size * 0.1f, size * 0.27f), Disc(m, m - size * 0.26f, size * 0.16f)), nut);
    Style cap;
    cap.fill = VerticalGradient(Rgb(150, 110, 60), m + size * 0.2f, Rgb(95, 65, 30), m);
    cap.outline = Rgb(55, 35, 12);
    cap.outlineWidth = size * 0.03f;
    cap.bevelWidth = size * 0.04f;
    cap.bevelStrength = 0.3f;
    c.Draw(RoundedRect(m, m + size * 0.1f, size * 0.3f, size * 0.11f, size * 0.1f), cap);
    c.Draw(Capsule(m, m + size * 0.2f, m + size * 0.05f, m + size * 0.36f, size * 0.03f), Flat(Rgb(80, 50, 20)));
    return c;
}

// The notice: a golden badge with a drawn exclamation mark.
Canvas NoticePicture(float size)
{
    Canvas c(int(size * kItemPixelsPerUnit), size);
    const float m = size * 0.5f;
    Style badge;
    badge.fill = RadialGradient(m - size * 0.1f, m + size * 0.1f, size * 0.55f, Rgb(255, 240, 140), Rgb(220, 140, 20));
    badge.outline = Rgb(110, 60, 10);
    badge.outlineWidth = size * 0.04f;
    badge.bevelWidth = size * 0.06f;
    badge.bevelStrength = 0.35f;
    c.Draw(Star(m, m, size * 0.46f, size * 0.36f, 12), badge);
    const Colour mark = Rgb(120, 50, 10);
    // The bar ends 0.04 of the size below the middle and the dot's top lies 0.125 below it, which
    // keeps the two apart.
    c.Draw(Capsule(m, m + size * 0.2f, m, m - size * 0.04f, size * 0.05f), Flat(mark));
    c.Draw(Disc(m, m - size * 0.18f, size * 0.055f), Flat(mark));
    return c;
}

// The burst where it is collected: a ring of small gold sparks.
Canvas BurstPicture(float size)
{
    Canvas c(int(size * kItemPixelsPerUnit), size);
    const float m = size * 0.5f;
    Style spark;
    // The colour fades from opaque at the middle to a fifth of that at the tips of a single
    // eight-pointed star.
    spark.fill = RadialGradient(m, m, size * 0.5f, Rgb(255, 255, 220), Rgb(255, 200, 60, 0.2f));
    c.Draw(Star(m, m, size * 0.48f, size * 0.14f, 8), spark);
    return c;
}
}

void MakeLevelCollectibleContent(Cobblecart::LevelCollectibles& level, Material& spriteLook, GameLevelContent& content)
{
    GameObject& burst = MakeContentObject(Items::kEffect, nullptr, Vector3f(0, -30, -0.3f), content);
    AttachContentPicture(burst, Items::kEffect, BurstPicture(1.2f), kItemPixelsPerUnit, spriteLook, content);
    burst.SetActive(false);

    // The notice's plate, and its badge on the child that slides up through it.
    GameObject& notice = MakeContentObject(Items::kNotice, nullptr, Vector3f(0, -30, 0), content);
    // The plate lies 0.1 behind the slider. Both child names come from the reveal plate's own
    // constants, so a renaming there is followed here.
    GameObject& plate = MakeContentObject(Cobblecart::ProgressRevealPlate::kPictureChild, &notice, Vector3f(0, 0, 0.1f), content);
    AttachContentPicture(plate, Items::kNoticePlate, ProgressRevealPlatePicture(Items::kNoticePlateSize[0], Items::kNoticePlateSize[1], kItemPixelsPerUnit), kItemPixelsPerUnit, spriteLook, content);
    GameObject& slider = MakeContentObject(Cobblecart::ProgressRevealPlate::kSliderChild, &notice, Vector3f(0, 0, 0), content);
    AttachContentPicture(slider, Items::kNotice, NoticePicture(1.4f), kItemPixelsPerUnit, spriteLook, content);

    GameObject& item = MakeContentObject(Items::kPrefab, nullptr, Vector3f(0, -30, -0.2f), content);
    AttachContentPicture(item, Items::kPrefab, AcornPicture(Items::kSize), kItemPixelsPerUnit, spriteLook, content);
    SphereCollider* trigger = static_cast<SphereCollider*>(AddComponent(item, TypeOf<SphereCollider>()));
    // A little under half the picture's width, so the empty corners of the picture don't collect
    // the item.
    trigger->SetRadius(Items::kSize * 0.45f);
    trigger->SetIsTrigger(true);
    content.objects.push_back(trigger);
    auto& collectible = AttachContentScript<Cobblecart::LevelCollectible>(item, MakeContentScript(*Cobblecart::LevelCollectible::StaticClass(), content), content);
    collectible.collectEffectPrefab = ContentWrap(burst);
    collectible.noticePrefab = ContentWrap(notice);
    notice.SetActive(false);
    item.SetActive(false);
    level.collectiblePrefab = ContentWrap(item);
}
