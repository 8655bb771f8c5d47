/*
 * Draws the flare texture, a soft white glow above eight coloured rings, and registers it as an
 * asset and as a named resource.
 */
#include "Tools/DataGen/engine/FlareContent.h"

#include "Content/Manifest/engine/Flares.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

using namespace SpriteArt;

void MakeFlareContent(GameLevelContent& content)
{
    namespace F = Manifest::Flares;
    // One unit across; y up from the bottom, so the upper half is image 0.
    Canvas canvas(F::kTextureSize, 1.0f);
    // The gradient reaches zero alpha at 0.24, the disc's own radius, so the glow fades out
    // without a visible edge.
    canvas.Draw(Disc(0.5f, 0.75f, 0.24f), RadialGradient(0.5f, 0.75f, 0.24f, Rgb(255, 255, 255), Rgb(255, 240, 200, 0.0f)));
    const Colour rings[8] = {Rgb(255, 180, 90), Rgb(120, 200, 255), Rgb(180, 255, 140), Rgb(255, 120, 200), Rgb(255, 230, 120), Rgb(140, 160, 255),
        Rgb(255, 150, 120), Rgb(200, 255, 240)};
    for (int k = 0; k < 8; ++k)
    {
        // Even k goes to x 0.25 and odd k to 0.75; k / 2 is a whole-number division, so k 0 and 1
        // share a height.
        const float cx = 0.25f + 0.5f * float(k % 2), cy = 0.5f - 0.125f - 0.25f * float(k / 2) * 0.5f;
        canvas.Draw(Difference(Disc(cx, cy, 0.11f), Disc(cx, cy, 0.07f)), Flat(WithAlpha(rings[k], 0.8f)));
    }
    Texture2D& texture = MakeTexture(F::kTexture, canvas);
    content.assets.push_back(&texture);
    content.resourceObjects.push_back(&texture);
    content.resources.emplace_back(F::kTextureResource, &texture);
}
