/*
 * Makes the small 2D art that needs no image files: a round badge, a soft light cookie and a
 * splash logo. The badge is written pixel by pixel into a texture, then wrapped in a sprite and
 * shown by a renderer on the given object. The cookie and the logo are drawn as shapes on a
 * SpriteArt canvas that is turned into a texture. The functions that return lists include the
 * objects they created, so the caller can keep track of them; the badge's material is the caller's
 * own and is left out.
 */
#include "Tools/DataGen/art/DefaultSprites.h"

#include "Content/Manifest/engine/Cookies.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/Splash.h"
#include "Content/Manifest/engine/Sprites.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cmath>

namespace
{
Texture2D& MakeBadgeTexture()
{
    namespace S = Manifest::Sprites;
    Texture2D& texture = *CreateObjectOfType<Texture2D>();
    texture.Reset();
    texture.SetName(S::kBadgeTexture);
    // RGBA32, readable: the physics outline traces its pixels.
    texture.InitTexture(S::kBadgeSize, S::kBadgeSize, 4, 0, 1, -1, nullptr, 2);
    texture.SetIsReadable(true);
    texture.GetSettings().m_FilterMode = 0;
    uint8_t* pixels = texture.GetImageData()->pixels;
    const float centre = S::kBadgeSize * 0.5f;
    for (int y = 0; y < S::kBadgeSize; ++y)
        for (int x = 0; x < S::kBadgeSize; ++x)
        {
            // Measured from the pixel's middle, hence the 0.5, so the disc is symmetric about the
            // texture's centre and the row order does not matter.
            const float distance = std::hypot(float(x) + 0.5f - centre, float(y) + 0.5f - centre);
            // Four bytes per pixel, rows packed without gaps. The cast makes the row offset a
            // size_t product.
            uint8_t* p = pixels + (size_t(y) * S::kBadgeSize + x) * 4;
            // Null stands for outside the disc and becomes four zero bytes. With a radius of 30
            // and a rim of 4, a distance of 31 is clear, 30 is rim and 26 is already fill. Edges
            // are hard, with no blending between the three.
            const unsigned char* colour = distance > S::kBadgeRadius ? nullptr : distance > S::kBadgeRadius - S::kBadgeRim ? S::kBadgeRimColour
                                                                                                                           : S::kBadgeFill;
            for (int c = 0; c < 4; ++c)
                p[c] = colour != nullptr ? colour[c] : 0;
        }
    return texture;
}
}

std::vector<Object*> MakeBadgeSprite(GameObject& gameObject, Material& material)
{
    namespace S = Manifest::Sprites;
    Texture2D& texture = MakeBadgeTexture();
    Sprite& sprite = *CreateObjectOfType<Sprite>();
    sprite.SetName(S::kBadge);
    // The rect covers the whole texture and the pivot is its middle, so the badge is centred on
    // its object. Its world size is pixels over pixels per unit: 64 pixels at 32 per unit would
    // span 2 units.
    sprite.Initialize(Rectf(0, 0, float(S::kBadgeSize), float(S::kBadgeSize)), Vector2f(0.5f, 0.5f), S::kBadgePixelsPerUnit, Vector4f(0, 0, 0, 0));
    sprite.SetTexture(&texture);
    sprite.GenerateRectMesh();
    SpriteRenderer& renderer = *static_cast<SpriteRenderer*>(AddComponent(gameObject, TypeOf<SpriteRenderer>()));
    // The slot has to exist before a material is put into slot 0.
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(material.GetInstanceID(), 0);
    renderer.SetSprite(&sprite);
    const float* tint = Manifest::Garage::kBadgeTint;
    renderer.SetColor(ColorRGBAf(tint[0], tint[1], tint[2], tint[3]));
    return {&texture, &sprite, &renderer};
}

Texture2D& MakeSoftCookie()
{
    namespace C = Manifest::Cookies;
    // White all over, its alpha falling from the middle to nothing at the rim: what a spot
    // light's cone shows through it.
    const float size = float(C::kSoftCookieSize);
    // The canvas is as many units wide as it has pixels, so one unit is one pixel in the shapes
    // below.
    SpriteArt::Canvas canvas(C::kSoftCookieSize, size);
    SpriteArt::Style spot;
    // Both stops are the same white, so only alpha changes along the gradient. It ends at the
    // middle of each side; the corners, about 0.71 of the size from the centre, lie beyond it.
    spot.fill = SpriteArt::RadialGradient(size * 0.5f, size * 0.5f, size * 0.5f, SpriteArt::Rgb(255, 255, 255), SpriteArt::Rgb(255, 255, 255, 0.0f));
    canvas.Draw(SpriteArt::RoundedRect(size * 0.5f, size * 0.5f, size * 0.5f, size * 0.5f, 0.0f), spot);
    return SpriteArt::MakeTexture(C::kSoftCookie, canvas);
}

std::vector<Object*> MakeSplashEngineLogo()
{
    namespace S = Manifest::Splash;
    // A white tile with rounded corners over the middle half, its edges bevelled, on a
    // transparent ground with a faint shadow; drawn in texture pixels.
    const float size = float(S::kEngineLogoSize);
    // Half the tile's side. A size of 64 with an inset of 16 gives 32 - 16 = 16, so the tile runs
    // from 16 to 48.
    const float half = size * 0.5f - float(S::kEngineLogoInset);
    SpriteArt::Canvas canvas(S::kEngineLogoSize, size);
    SpriteArt::Style tile;
    tile.fill = SpriteArt::Flat(SpriteArt::Rgb(255, 255, 255));
    tile.outline = SpriteArt::Rgb(214, 218, 226);
    // This and the lengths below are fixed pixel counts, so they do not scale when the logo size
    // changes.
    tile.outlineWidth = 1.0f;
    tile.bevelWidth = 3.0f;
    tile.bevelStrength = -0.12f;
    tile.shadowOffsetY = -1.0f;
    tile.shadowSoftness = 1.5f;
    tile.shadowAlpha = 0.25f;
    canvas.Draw(SpriteArt::RoundedRect(size * 0.5f, size * 0.5f, half, half, 4.0f), tile);
    Texture2D& texture = SpriteArt::MakeTexture(S::kEngineLogo, canvas);
    Sprite& sprite = SpriteArt::MakeSprite(S::kEngineLogo, texture, 100.0f);
    return {&texture, &sprite};
}
