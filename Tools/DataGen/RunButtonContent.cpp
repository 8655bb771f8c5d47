/*
 * Builds the run button: a painted texture, a sprite over it and an object with a renderer under
 * the widget root. The picture is drawn in texture pixels, and the sprite's pixels per unit bring
 * it to its world size. The object, its components and its assets are then entered in the content
 * one by one.
 */
#include "Tools/DataGen/parts/RunButtonContent.h"

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/RunButton.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace RB = Manifest::RunButton;

SpriteArt::Colour PlateColour(const unsigned char (&c)[3])
{
    return SpriteArt::Rgb(c[0], c[1], c[2]);
}

// A plate with rounded corners, lit from above, and a small play mark over where its label
// stands; drawn in texture pixels.
Texture2D& MakeRunButtonTexture()
{
    const float size = float(RB::kSize);
    const float half = size * 0.5f;
    // One canvas unit is one pixel, so the bevel, shadow and mark sizes below are pixels.
    SpriteArt::Canvas canvas(RB::kSize, size);
    const SpriteArt::Colour plate = PlateColour(RB::kPlateColour);
    SpriteArt::Style style;
    style.fill = SpriteArt::VerticalGradient(SpriteArt::Shade(plate, 1.15f), size, SpriteArt::Shade(plate, 0.7f), 0.0f);
    style.outline = PlateColour(RB::kOutlineColour);
    style.outlineWidth = RB::kOutline;
    style.bevelWidth = 4.0f;
    style.bevelStrength = 0.35f;
    style.shadowOffsetY = -1.5f;
    style.shadowSoftness = 1.5f;
    style.shadowAlpha = 0.35f;
    // The plate keeps 1.5 pixels free at the sides and top but 3 at the bottom. That is just what
    // the shadow needs with its 1.5 pixels of offset and 1.5 of softness.
    canvas.Draw(SpriteArt::RoundedRect(half, half + 0.75f, half - 1.5f, half - 2.25f, RB::kCornerRadius), style);
    SpriteArt::Style mark;
    mark.fill = SpriteArt::Flat(PlateColour(RB::kMarkColour));
    mark.outline = PlateColour(RB::kOutlineColour);
    mark.outlineWidth = 1.0f;
    // The mark's height follows the texture size, but its width is fixed at 11 pixels. At 64
    // pixels it would be 12.8 high, and a much larger texture would make it tall and narrow.
    const float top = size * 0.86f;
    const float bottom = size * 0.66f;
    canvas.Draw(SpriteArt::Polygon({{half - 5.0f, bottom}, {half + 6.0f, (top + bottom) * 0.5f}, {half - 5.0f, top}}), mark);
    Texture2D& texture = SpriteArt::MakeTexture(RB::kTexture, canvas);
    return texture;
}
}

void AddRunButton(GameLevelContent& content, GameObject& widgetRoot, Material& spriteLook)
{
    Texture2D& texture = MakeRunButtonTexture();
    // The ratio ties the button to its world size, so the texture's resolution can change without
    // resizing it. For example, 64 pixels over 0.8 units give 80 pixels per unit.
    Sprite& sprite = SpriteArt::MakeSprite(RB::kTexture, texture, float(RB::kSize) / RB::kWorldSize);

    const float* at = Manifest::Level::kRunButton;
    GameObject& button = CreateGameObjectWithComponents(RB::kName, "Transform", nullptr);
    button.GetTransform().SetParent(&widgetRoot.GetTransform(), Transform::kKeepLocalValues);
    // Set after the parent, so the position is relative to the widget root.
    button.GetTransform().SetLocalPosition(Vector3f(at[0], at[1], at[2]));
    SpriteRenderer& renderer = SpriteArt::AttachSpriteRenderer(button, sprite, spriteLook);
    content.objects.push_back(&button);
    // Components are listed beside their object, the transform included.
    content.objects.push_back(&button.GetTransform());
    content.objects.push_back(&renderer);
    // The casts give both pointers one common type, which the braced list needs. Both are listed
    // twice, as objects and as assets.
    for (Object* object : {static_cast<Object*>(&texture), static_cast<Object*>(&sprite)})
    {
        content.objects.push_back(object);
        content.assets.push_back(object);
    }
}
