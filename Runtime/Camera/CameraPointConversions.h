#pragma once

#include "Runtime/Math/Vector3f.h"

class Matrix4x4f;
struct RectInt;

// The camera's point kernels over its matrices and integer pixel rectangle. Screen z is the
// distance along the camera's forward axis. Each answers (0, 0, 0) and false where the point
// has no image (on the camera plane, or a clip w within 1e-7 of zero).
Vector3f ProjectWorldToScreen(const Vector3f& world, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip, const RectInt& rect, bool& ok);
Vector3f UnprojectScreenToWorld(const Vector3f& screen, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld, const RectInt& rect, bool& ok);
