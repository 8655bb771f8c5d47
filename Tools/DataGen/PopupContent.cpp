/*
 * Draws a gold star and makes the rising pop-up of it: one root object with a picture and a
 * script, registered as a resource. Everything is first collected in a local content, then merged
 * into the caller's lists.
 */
#include "Tools/DataGen/menus/PopupContent.h"

#include "Content/Manifest/menus/Popups.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/screens/RisingPopup.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace Popups = Manifest::Popups;
using namespace SpriteArt;

constexpr float kPixelsPerUnit = 64.0f;

Canvas StarPicture(float size)
{
    // Canvas size is in pixels, drawing coordinates in units: a size of 1.5 gives 96 by 96 pixels.
    // The int cast drops any fraction.
    Canvas c(int(size * kPixelsPerUnit), int(size * kPixelsPerUnit), size, size);
    const Colour gold = Rgb(250, 200, 60);
    Style glow;
    glow.fill = RadialGradient(size * 0.5f, size * 0.5f, size * 0.5f, WithAlpha(Rgb(255, 240, 170), 0.7f), WithAlpha(Rgb(255, 240, 170), 0.0f));
    // The glow goes first, so the star covers its middle. Its gradient ends at 0.5 of the size and
    // the disc at 0.48, so the glow has nearly faded out at the rim.
    c.Draw(Disc(size * 0.5f, size * 0.5f, size * 0.48f), glow);
    Style star;
    star.fill = RadialGradient(size * 0.45f, size * 0.58f, size * 0.4f, Shade(gold, 1.3f), Shade(gold, 0.8f));
    star.outline = Shade(gold, 0.45f);
    star.outlineWidth = size * 0.035f;
    star.bevelWidth = size * 0.05f;
    star.bevelStrength = 0.4f;
    star.shadowOffsetY = -size * 0.03f;
    star.shadowSoftness = size * 0.03f;
    star.shadowAlpha = 0.35f;
    // Even with the full outline outside its points, the star reaches 0.4 + 0.035 = 0.435 of the
    // size and stays within the glow.
    c.Draw(Star(size * 0.5f, size * 0.5f, size * 0.4f, size * 0.18f, 5), star);
    return c;
}
}

void MakePopupContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial)
{
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("RisingPopupLook", Manifest::Shaders::kSprite, white);
    GameLevelContent made;
    // The material comes from the caller's maker, so it is listed here by hand.
    made.objects.push_back(&look);
    made.assets.push_back(&look);
    GameObject& root = MakeContentObject(Popups::kRisingPopupObject, nullptr, Vector3f(0, 0, -1.0f), made);
    AttachContentPicture(root, Popups::kRisingPopupPicture, StarPicture(Popups::kRisingPopupSize), kPixelsPerUnit, look, made);
    AttachContentScript<Cobblecart::RisingPopup>(root, MakeContentScript(*Cobblecart::RisingPopup::StaticClass(), made), made);
    made.resources.emplace_back(Popups::kRisingPopupResource, &root);

    // The objects go to resourceObjects, not to the caller's objects, which is why they were
    // collected apart. Just these four lists are carried over; content put in another list of made
    // would need its own line here.
    content.resourceObjects.insert(content.resourceObjects.end(), made.objects.begin(), made.objects.end());
    content.assets.insert(content.assets.end(), made.assets.begin(), made.assets.end());
    content.roots.insert(content.roots.end(), made.roots.begin(), made.roots.end());
    content.resources.insert(content.resources.end(), made.resources.begin(), made.resources.end());
}
