#pragma once

#include "Platform/Core/ScreenLayers.h"

#include <cstdint>
#include <string>

namespace mln::ads
{
// The pictures of the ad screens' own controls (close and skip buttons, countdown, progress
// bar, link button), drawn into a screen layer's image: premultiplied 0xAARRGGBB, rows from the
// top. Everything is clipped to the image.
namespace picture
{
// Covers the rectangle with the colour, blended over what is there.
void fill(plat::LayerImage& image, int x, int y, int width, int height, uint32_t argb);
// Another image stretched over the rectangle (nearest pixel), blended over what is there.
void blit(plat::LayerImage& image, int x, int y, int width, int height, const uint32_t* pixels, uint32_t sourceWidth, uint32_t sourceHeight);
// A dark disc-like square with a white cross: the close control.
void closeGlyph(plat::LayerImage& image, int x, int y, int size);
// A dark square with a white double arrow: the skip control.
void skipGlyph(plat::LayerImage& image, int x, int y, int size);
// Digits and ':' in white on what is there, each cell 3 x 5 blocks of `block` pixels.
void text(plat::LayerImage& image, int x, int y, int block, const std::string& digits);
// The blended colour of a premultiplied source over a premultiplied destination.
uint32_t over(uint32_t destination, uint32_t source);
}
}
