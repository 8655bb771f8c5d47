#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class AABB;
class Material;
class Renderer;

// The engine side of the script properties of a renderer's materials and bounds.

// The renderer's own material of slot 0 (a per-renderer copy, made on first request).
Material* RendererGetMaterial(Renderer& renderer);
// The material slot 0 names; null without slots or when the slot is empty.
Material* RendererGetSharedMaterial(Renderer& renderer);
// Slot 0 takes the material (null empties it); a renderer without slots gets one.
void RendererSetMaterial(Renderer& renderer, Material* material);
// The instance IDs of the slots, in order.
dynamic_array<int32_t> RendererGetSharedMaterialArray(const Renderer& renderer);
// The renderer gets exactly the count slots, slot i the material i (null empties it).
void RendererSetMaterialArray(Renderer& renderer, Material* const* materials, int count);
void RendererGetBounds(Renderer& renderer, AABB& bounds);
