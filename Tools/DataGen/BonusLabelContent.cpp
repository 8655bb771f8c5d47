/*
 * Adds a bonus ribbon to a shop product: a drawn sprite on a child object, a text below that, and
 * a script on the ribbon that is pointed at the product's offer. The ribbon and its text hang
 * under the product and so move with it.
 */
#include "Tools/DataGen/menus/BonusLabelContent.h"

#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/menus/SceneComponents.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/ui/BonusPercentLabel.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Tools/DataGen/services/ShopContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace Bonus = Manifest::BonusLabel;
using SpriteArt::Rgb;

const unsigned char kRibbonText[4] = {255, 252, 235, 255};

// A ribbon with notched ends, green shading to dark at its foot, outlined and bevelled; as wide
// as its card allows, so that its text stays between the notches.
Sprite& BonusRibbonSprite(ShopAuthoring& a)
{
    // The canvas has one unit to the pixel, so the sizes below are in pixels.
    const int wide = 116;
    const int high = 22;
    SpriteArt::Canvas canvas(wide, high, float(wide), float(high));
    SpriteArt::Style style;
    style.fill = SpriteArt::VerticalGradient(Rgb(120, 215, 90), float(high), Rgb(40, 130, 45), 0.0f);
    style.outline = Rgb(20, 70, 25);
    style.outlineWidth = 1.8f;
    style.bevelWidth = 2.0f;
    style.bevelStrength = 0.3f;
    style.shadowOffsetY = -1.0f;
    style.shadowSoftness = 1.5f;
    style.shadowAlpha = 0.35f;
    // Two pixels stay free above and below for the outline and shadow.
    const float top = high - 2.0f;
    const float foot = 2.0f;
    const float middle = high * 0.5f;
    // The corners run clockwise from the upper left. The end points at 9 and 107 lie 7 pixels
    // inside the corners at 2 and 114, which cuts the notches.
    canvas.Draw(SpriteArt::Polygon({{2.0f, top}, {wide - 2.0f, top}, {wide - 9.0f, middle}, {wide - 2.0f, foot}, {2.0f, foot}, {9.0f, middle}}), style);
    Texture2D& texture = SpriteArt::MakeTexture("ShopBonusRibbon", canvas);
    // At 26 pixels to the unit the ribbon is about 4.5 units wide and 0.85 high.
    Sprite& sprite = SpriteArt::MakeSprite("ShopBonusRibbon", texture, 26.0f);
    a.Asset(texture);
    a.Asset(sprite);
    return sprite;
}
}

void AddShopBonusLabel(ShopAuthoring& a, GameObject& product, Cobblecart::ShopProductButton& offer)
{
    GameObject& ribbon = a.Make(Bonus::kObject, Vector3f(0, -0.7f, -0.15f), &product);
    a.Picture(ribbon, BonusRibbonSprite(a), 3);
    GameObject& text = a.Label(Manifest::Menus::kButtonLabel, Bonus::kTextKey, Vector3f(0, 0, -0.1f), &ribbon, Manifest::Menus::kLabelCharacterSize * 0.6f, kRibbonText);
    a.Attach(text, *Cobblecart::LocalizedText::StaticClass());
    auto* label = static_cast<Cobblecart::BonusPercentLabel*>(a.Attach(ribbon, *Cobblecart::BonusPercentLabel::StaticClass()));
    // Ties the label to this product's own offer.
    label->offer = &offer;
}
