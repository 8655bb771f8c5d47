/*
 * Draws a cookie texture with a white stripe over its left half and registers it as an asset and
 * as a named resource.
 */
#include "Tools/DataGen/engine/CookieContent.h"

#include "Content/Manifest/engine/Cookies.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

using namespace SpriteArt;

void MakeCookieContent(GameLevelContent& content)
{
    namespace C = Manifest::Cookies;
    Canvas canvas(C::kStripesSize, 1.0f);
    // Centre 0.25 with half width 0.25 fills x from 0 to 0.5; the right half stays undrawn.
    canvas.Draw(RoundedRect(0.25f, 0.5f, 0.25f, 0.5f, 0.0f), Flat(Rgb(255, 255, 255)));
    Texture2D& texture = MakeTexture(C::kStripes, canvas, false);
    content.assets.push_back(&texture);
    content.resourceObjects.push_back(&texture);
    content.resources.emplace_back(C::kStripesResource, &texture);
}
