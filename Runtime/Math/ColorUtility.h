#pragma once

#include "Runtime/Math/ColorRGBA.h"

#include <string_view>

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hexadecimal, either case) or one of the 22 colour
// names ("red", "cyan", ..., case-insensitive). out is opaque white first and stays so on failure.
bool ParseHtmlColor(std::string_view text, ColorRGBA32& out);

// Tint of a black body at the given temperature (1000 K to 40000 K; lower counts as 1000), alpha 1.
void ColorTemperatureToRGB(ColorRGBAf& out, float kelvin);
