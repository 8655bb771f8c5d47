#pragma once

#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

class Collider;

// One hit of a raycast or sweep.
struct RaycastHit
{
    Vector3f point = Vector3f(0, 0, 0);
    Vector3f normal = Vector3f(0, 0, 0);
    int32_t faceID = -1;
    float distance = 0.0f;
    Vector2f uv = Vector2f(0, 0);
    Collider* collider = nullptr;
};
