/*
 * Builds the reward popup: a gold plate, a star at each upper corner and two text labels, all
 * under one root that carries the popup's script. The plate and star are painted in pixels, turned
 * into sprites and registered as assets. The labels start out empty, and their text components are
 * handed to the script. The order base of the shared authoring object is set for the length of the
 * build and put back to 0 at the end.
 */
#include "Tools/DataGen/services/RewardPopupContent.h"

#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/menus/RewardPopupLook.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/rewards/RewardPopup.h"
#include "Tools/DataGen/services/ShopContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace Look = Manifest::RewardPopupLook;
using SpriteArt::Rgb;

// Both sprites are painted in pixels and scaled to units by this number; the 32-pixel star comes
// out about 1.33 units wide.
constexpr float kPopupPixelsPerUnit = 24.0f;
constexpr unsigned char kPopupDark[4] = {80, 40, 10, 255};
// Nearly white, since the value stands on the dark band, whereas the title's dark brown stands on
// the gold.
constexpr unsigned char kPopupValue[4] = {255, 255, 245, 255};

// The parameter is a reference to exactly three bytes, so passing one of the four-byte text
// colours does not compile.
SpriteArt::Colour LookColour(const unsigned char (&c)[3])
{
    return Rgb(c[0], c[1], c[2]);
}

// A rounded gold plate, lighter at its top, outlined, bevelled and casting a soft shadow; a
// darker band behind the value.
Sprite& PopupPlateSprite(ShopAuthoring& a)
{
    const int wide = int(Look::kPlateWidth * kPopupPixelsPerUnit);
    const int high = int(Look::kPlateHeight * kPopupPixelsPerUnit);
    // One canvas unit equals one pixel here, so the widths, offsets and radii below are pixels and
    // do not grow with the plate.
    SpriteArt::Canvas canvas(wide, high, float(wide), float(high));
    SpriteArt::Style plate;
    plate.fill = SpriteArt::VerticalGradient(LookColour(Look::kPlateTop), float(high), LookColour(Look::kPlateFoot), 0.0f);
    plate.outline = LookColour(Look::kOutline);
    plate.outlineWidth = 3.0f;
    plate.bevelWidth = 4.0f;
    plate.bevelStrength = 0.3f;
    plate.shadowOffsetX = 2.0f;
    plate.shadowOffsetY = -2.0f;
    plate.shadowSoftness = 2.5f;
    plate.shadowAlpha = 0.4f;
    // The plate sits one pixel above the middle. That leaves 5 pixels below and 3 above, and gives
    // the downward shadow more room.
    canvas.Draw(SpriteArt::RoundedRect(wide * 0.5f, high * 0.5f + 1.0f, wide * 0.5f - 4.0f, high * 0.5f - 4.0f, 14.0f), plate);
    SpriteArt::Style band;
    // The gradient's ends at 0.5 and 0.2 of the height match the band, which covers 0.22 to 0.50.
    band.fill = SpriteArt::VerticalGradient(Rgb(200, 110, 30), high * 0.5f, Rgb(150, 70, 20), high * 0.2f);
    band.outline = LookColour(Look::kOutline);
    band.outlineWidth = 1.5f;
    band.bevelWidth = 2.0f;
    // Negative where the plate's bevel is positive, so the band looks pressed in.
    band.bevelStrength = -0.25f;
    canvas.Draw(SpriteArt::RoundedRect(wide * 0.5f, high * 0.36f, wide * 0.22f, high * 0.14f, 8.0f), band);
    Texture2D& texture = SpriteArt::MakeTexture(Look::kPlateSprite, canvas);
    Sprite& sprite = SpriteArt::MakeSprite(Look::kPlateSprite, texture, kPopupPixelsPerUnit);
    // The sprite draws from the texture, so both have to be registered.
    a.Asset(texture);
    a.Asset(sprite);
    return sprite;
}

// A five-pointed star, radially shaded from white gold, outlined.
Sprite& PopupStarSprite(ShopAuthoring& a)
{
    const int size = 32;
    SpriteArt::Canvas canvas(size, float(size));
    SpriteArt::Style star;
    star.fill = SpriteArt::RadialGradient(size * 0.5f, size * 0.55f, size * 0.5f, Rgb(255, 250, 210), Rgb(240, 170, 30));
    star.outline = LookColour(Look::kOutline);
    star.outlineWidth = 1.5f;
    star.bevelWidth = 1.5f;
    star.bevelStrength = 0.3f;
    // The points reach 14.7 of the 16 pixels to the edge, which leaves a little space around the
    // star.
    canvas.Draw(SpriteArt::Star(size * 0.5f, size * 0.5f, size * 0.46f, size * 0.2f, 5), star);
    Texture2D& texture = SpriteArt::MakeTexture("RewardPopupStar", canvas);
    Sprite& sprite = SpriteArt::MakeSprite("RewardPopupStar", texture, kPopupPixelsPerUnit);
    a.Asset(texture);
    a.Asset(sprite);
    return sprite;
}

// The holder must carry a text mesh itself, as its children are not searched. The result is the
// script-side wrapper that the popup's fields expect.
ZizavEngine::TextMesh* PopupText(GameObject& holder)
{
    return static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(holder.QueryComponent<TextRenderingPrivate::TextMesh>()));
}
}

void MakeRewardPopupContent(ShopAuthoring& a)
{
    a.SetOrderBase(Look::kOrderBase);
    // Active in the scene so that it registers itself; it hides itself at once.
    GameObject& root = a.Make(Look::kObject, Vector3f(0, 0, -1.5f), nullptr);
    // The script is attached first, and its two text fields are filled at the end, once the labels
    // exist.
    auto* popup = static_cast<Cobblecart::RewardPopup*>(a.Attach(root, *Cobblecart::RewardPopup::StaticClass()));
    GameObject& plate = a.Make(Look::kPlate, Vector3f(0, 0, 0), &root);
    a.Picture(plate, PopupPlateSprite(a), 0);
    Sprite& star = PopupStarSprite(a);
    // The two positions mirror each other, 0.6 in from the plate's sides, and both corners use the
    // same sprite.
    for (float x : {-Look::kPlateWidth * 0.5f + 0.6f, Look::kPlateWidth * 0.5f - 0.6f})
    {
        GameObject& corner = a.Make("Star", Vector3f(x, Look::kPlateHeight * 0.5f - 0.5f, -0.05f), &root);
        a.Picture(corner, star, 1);
    }
    // Depth falls from 0 for the plate to -0.05 for the stars and -0.1 for the labels, which puts
    // the text in front.
    GameObject& title = a.Label(Look::kTitleChild, "", Vector3f(0, 0.75f, -0.1f), &root, Manifest::Menus::kLabelCharacterSize * 1.1f, kPopupDark);
    // The band's centre lies 0.14 of the plate's height below the middle, about 0.56 for a height
    // of 4. The label's -0.55 is fixed, so a new plate height moves the band away from it.
    GameObject& value = a.Label(Look::kValueChild, "", Vector3f(0, -0.55f, -0.1f), &root, Manifest::Menus::kLabelCharacterSize * 1.3f, kPopupValue);
    popup->titleText = PopupText(title);
    popup->valueText = PopupText(value);
    // Without this, whatever is built next with the same authoring object would inherit the
    // popup's order base.
    a.SetOrderBase(0);
}
