#pragma once

#include <cstdint>

namespace plat
{
// Draws the shown screen layers (Platform/Core/ScreenLayers.h) over the bound framebuffer of
// the current context, a frame of width x height pixels whose first row is its top. Each new
// image of a layer is uploaded once into a texture of the context; textures of layers that
// went are deleted. Every GL state it touches is as before when it returns. Answers how many
// layers it drew.
int DrawScreenLayersGLES(uint32_t width, uint32_t height);
// Deletes the textures and programs of the current context (before it goes).
void ReleaseScreenLayersGLES();
}
