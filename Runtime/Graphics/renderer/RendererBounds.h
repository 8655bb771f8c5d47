#pragma once

#include "Runtime/Geometry/AABB.h"

class GameObject;
class Renderer;

// The bounds of a renderer, for components that size themselves to the renderer on their game
// object. Each answers false with the zero box when there is nothing drawn to take bounds from.

// The renderer's local box in the space of its game object's transform; false when there is no
// renderer or its local box has no extent.
bool GetRendererBoundsInTransformSpace(Renderer* renderer, AABB& out);
// The same for the game object's first renderer.
bool GetRendererBoundsInTransformSpace(GameObject& gameObject, AABB& out);
